// Text frames on the sample catalogue: making them, their columns, threading, composition into
// their columns, deleting and copying frames with their stories, and inline objects.
#include "LayoutFixture.h"

#include <nlohmann/json.hpp>

#include "host/HostText.h"
#include "host/SpreadDrawing.h"
#include "host/TextCommands.h"
#include "host/TextComposer.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/TransformUtils.h"

namespace TextFrameTest {

using namespace layout_test;
namespace {

// Each test gets its own copy of the sample catalogue from SetUp and builds frames on it through
// commands. The helpers take the UID of a spline, the outer page item, and go from it to the text
// frame inside and on to the story that runs through it. Text and geometry edits are not composed
// at once, so a test edits, calls compose, and only then reads text spans, lines or the
// composition. Refusals are checked by comparing the document's saved text before and after, next
// to the error that was left.
class TextFrameTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        db = catalogue();
    }
    // A text frame on spread 1's "Layer 1" (pasteboard = spread coordinates there); the spline.
    UID frame(const PMRect& bounds, int32_t columns = 1)
    {
        // A failed creation returns kInvalidUID and leaves its reason for takeError. EXPECT is
        // used because gtest's ASSERT macros return without a value and so cannot stand in a
        // function that returns a UID.
        const UID spline = TextFrames::CreateTextFrame(UIDRef(db, cat::kSpread1Layer1), bounds, columns);
        EXPECT_NE(spline, kInvalidUID) << HostText::toUTF8(takeError());
        return spline;
    }
    UID story(UID spline) const { return TextFrames::storyOf(*db, spline); }
    UID textFrame(UID spline) const { return TextFrames::textFrameOf(*db, spline); }
    // The query result is dereferenced unchecked, so this may be called only with a spline that
    // holds a text frame.
    const MultiColumnTextFrame& mc(UID spline) const { return *db->query<MultiColumnTextFrame>(textFrame(spline)); }
    std::u16string storyText(UID story) const { return toUTF16(db->query<TextModel>(story)->text); }
    // A failing ASSERT leaves only this helper, not the test that called it; the test then goes on
    // with the text unchanged.
    void insert(UID story, int32_t at, const std::u16string& s)
    {
        auto command = db->query<TextModelCmds>(story)->InsertCmd(UIDRef(db, story), at, s);
        ASSERT_EQ(process(command.get()), kSuccess);
    }
    // Composes through the last frame of the thread. Call it after inserting text or changing
    // bounds and before reading TextStart, TextSpan or the composition, since those describe the
    // last composition made.
    void compose(UID story) { db->query<FrameListComposer>(story)->RecomposeThruLastFrame(); }
    // Needs an earlier compose of the same story, because the pointer is dereferenced unchecked.
    // Fetch the composition again after composing again instead of keeping the old reference.
    const StoryComposition& composition(UID story) { return *TextEngine::current().composition(*db, story); }
    bool inStoryList(UID story) const
    {
        const auto& stories = db->query<StoryList>(db->GetRootUID())->stories;
        return std::find(stories.begin(), stories.end(), story) != stories.end();
    }
    ErrorCode deleteItems(const std::vector<UID>& items)
    {
        auto command = CmdUtils::CreateCommand(kDeleteCmdBoss);
        command->SetItemList(UIDList(db, items));
        return process(command.get());
    }
    // The rectangle is given in pasteboard space, which is what CoordinateSpace{0, {}} selects,
    // and means the path's bounds. The list holds one rectangle for the one item. The error code
    // is returned so that callers can decide what to expect.
    ErrorCode setBounds(UID item, const PMRect& r)
    {
        auto command = CmdUtils::CreateCommand(kSetBoundingBoxCmdBoss);
        command->SetItemList(UIDList(db, {item}));
        command->query<BoundsCmdData>()->Set({r}, CoordinateSpace{0, {}}, BoundsUtils::kPathBounds);
        return process(command.get());
    }
    // After processing, the command's item list holds the copies, and these are what is returned.
    // By default they land 300 lower than the originals; a test copying to another document passes
    // {} for no offset.
    std::vector<UID> copy(const std::vector<UID>& items, Database& to, UID target, const PMPoint& offset = {0, 300})
    {
        auto command = CmdUtils::CreateCommand(kCopyCmdBoss);
        command->query<CopyCmdData>()->Set(command.get(), new UIDList(db, items), UIDRef(&to, target), &handler);
        command->query<CopyCmdData>()->SetOffset(offset);
        EXPECT_EQ(process(command.get()), kSuccess) << HostText::toUTF8(takeError());
        return command->GetItemList().uids();
    }

    Database* db = nullptr;
    DataExchangeHandler handler;
};

// Follows the links between spline, text frame, columns and story in both directions, then checks
// that they survive saving and loading.
TEST_F(TextFrameTest, NewFrameIsASplineWithAMultiColumnItemAndAStory)
{
    const UID spline = frame({100, 100, 400, 300}, 3);
    const UID tf = textFrame(spline);
    // The spline names its text frame twice, as its content and as its first child, and both must
    // give the same UID.
    EXPECT_EQ(db->query<GraphicFrameData>(spline)->GetTextContentUID(), tf);
    EXPECT_EQ(db->query<Hierarchy>(spline)->children.front(), tf);
    EXPECT_TRUE(QueryUtils<PageItemTypeUtils>()->IsTextFrame(UIDRef(db, spline)));
    EXPECT_FALSE(QueryUtils<PageItemTypeUtils>()->IsGraphicFrame(UIDRef(db, spline)));
    const UID s = story(spline);
    EXPECT_TRUE(inStoryList(s));
    // A new story is not empty: it holds one paragraph end. Text inserted at index 0 therefore
    // goes in front of that final character.
    EXPECT_EQ(storyText(s), u"\r");
    EXPECT_EQ(db->query<FrameList>(s)->frames, std::vector<UID>{tf});
    // GetFrameCount counts columns, not text frames: the list above holds one frame, yet the count
    // is 3, one for each child of the text frame.
    EXPECT_EQ(db->query<FrameList>(s)->GetFrameCount(), 3);
    EXPECT_EQ(db->query<Hierarchy>(tf)->children.size(), 3u);
    // The document file keeps it all.
    std::string error;
    auto loaded = DocumentFile::fromText(text(*db), session.registry(), session.commands().journal(), error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_TRUE(db->sameContent(*loaded));

    // Refused: a locked layer, no columns; nothing changes.
    const std::string made = text(*db);
    // Creation on a locked layer must fail before anything is made. The comparison with the saved
    // text below would also show a leftover story or frame.
    EXPECT_EQ(TextFrames::CreateTextFrame(UIDRef(db, cat::kSpread2Products), {0, 0, 10, 10}), kInvalidUID);
    EXPECT_NE(takeError().find(u"locked"), std::u16string::npos);
    EXPECT_EQ(TextFrames::CreateTextFrame(UIDRef(db, cat::kSpread1Layer1), {0, 0, 10, 10}, 0), kInvalidUID);
    EXPECT_NE(takeError().find(u"columns"), std::u16string::npos);
    EXPECT_TRUE(sameAs(*db, made));
}

// Each column gets an equal share of the width left after the insets and gutters. With three
// columns and a gutter of 15 that is (300 - 2 * 15) / 3 = 90, so the columns start at 0, 105 and
// 210.
TEST_F(TextFrameTest, ColumnsShareTheFrameLessInsetsAndGutters)
{
    struct Case {
        const char* what;
        int32_t columns;
        // A fixed width of 0 means that the columns share the frame. Any other value here sets the
        // width of each column: with 50 and a gutter of 10 they cover 0 to 50 and 60 to 110, and
        // the rest of the frame stays free.
        double gutter, fixed;
        // Given as left, top, right, bottom. For 5, 10, 15, 20 and a gutter of 10, each of two
        // columns is (300 - 5 - 15 - 10) / 2 = 135 wide and reaches from 10 to 200 - 20 = 180.
        PMRect insets;
        std::vector<PMRect> expected;
    };
    // The frame is 300 wide and 200 high; column rectangles in its inner coordinates.
    const Case cases[] = {
        {"one column", 1, 12, 0, {}, {{0, 0, 300, 200}}},
        {"three columns", 3, 15, 0, {}, {{0, 0, 90, 200}, {105, 0, 195, 200}, {210, 0, 300, 200}}},
        {"insets", 2, 10, 0, {5, 10, 15, 20}, {{5, 10, 140, 180}, {150, 10, 285, 180}}},
        {"fixed width", 2, 10, 50, {}, {{0, 0, 50, 200}, {60, 0, 110, 200}}},
    };
    // One frame serves all cases, so each case also tests the change from the column count before
    // it, both adding and removing columns.
    const UID spline = frame({100, 100, 400, 300});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(TextFrames::SetOptions(*db, spline, c.columns, c.gutter, c.fixed, c.insets), kSuccess);
        // Read after SetOptions, since a new column count changes the text frame's children.
        const std::vector<UID>& columns = db->query<Hierarchy>(textFrame(spline))->children;
        ASSERT_EQ(columns.size(), c.expected.size());
        for (size_t i = 0; i < columns.size(); ++i)
            EXPECT_EQ(db->query<TextParcel>(columns[i])->GetBounds(), c.expected[i]) << i;
        EXPECT_DOUBLE_EQ(TextFrames::columnWidth(*db, spline), c.expected[0].Width());
    }
    EXPECT_NE(TextFrames::SetOptions(*db, spline, 1, -1, 0, {}), kSuccess);
    EXPECT_NE(takeError().find(u"out of range"), std::u16string::npos);
}

// The text frame has no geometry of its own: a query on it answers with the spline's, and a change
// of its bounds lands on the spline.
TEST_F(TextFrameTest, TheTextFrameAnswersWithItsSplinesGeometryAndResizesIt)
{
    const UID spline = frame({100, 100, 400, 300});
    const UID tf = textFrame(spline);
    const Geometry* own = db->query<Geometry>(spline);
    const Geometry* shared = db->query<Geometry>(tf);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetBoundingBox(), own->GetBoundingBox());
    EXPECT_EQ(shared->GetInnerToPasteboardMatrix(), own->GetInnerToPasteboardMatrix());
    EXPECT_EQ(TransformUtils::InnerToPasteboardMatrix(UIDRef(db, tf)), own->GetInnerToPasteboardMatrix());
    const CoordinateSpace pasteboardSpace{0, {}};
    EXPECT_EQ(QueryUtils<BoundsUtils>()->GetBounds(UIDRef(db, tf), pasteboardSpace, BoundsUtils::kPathBounds),
              QueryUtils<BoundsUtils>()->GetBounds(UIDRef(db, spline), pasteboardSpace, BoundsUtils::kPathBounds));
    // Nothing of it is stored: the saved multi-column item carries no geometry.
    const nlohmann::json saved = nlohmann::json::parse(text(*db));  // kept alive for the loop
    for (const auto& object : saved["objects"])
        if (object["uid"] == tf) {
            // The first test guards the second: indexing a const JSON object with a key it lacks
            // is not allowed, and an object without components has no geometry to look for.
            EXPECT_FALSE(object.contains("components") && object["components"].contains("Geometry")) << object.dump();
        }

    // Setting the text frame's bounds resizes the spline, and the story composes into the new size.
    insert(story(spline), 0, std::u16string(200, u'x'));
    compose(story(spline));
    // At 6 a glyph, 200 glyphs fill four lines of 50, about 58 high, so the text already fits in
    // 200. The larger frame can then hold no more of it, which is why the later check asks for at
    // least this span and not for a larger one.
    const int32_t before = mc(spline).TextSpan();
    const PMRect pasteboardBefore = pasteboard(*db, spline);
    const PMRect taller{pasteboardBefore.left, pasteboardBefore.top, pasteboardBefore.right,
                        pasteboardBefore.bottom + 100};
    // The command is given the text frame, while the result is read from the spline.
    ASSERT_EQ(setBounds(tf, taller), kSuccess) << HostText::toUTF8(takeError());
    EXPECT_EQ(pasteboard(*db, spline), taller);
    compose(story(spline));
    EXPECT_GE(mc(spline).TextSpan(), before);

    // Hidden on the text frame, it is missing there only.
    db->hideComponent(tf, IID_IGEOMETRY);
    EXPECT_EQ(db->query<Geometry>(tf), nullptr);
    EXPECT_NE(db->query<Geometry>(spline), nullptr);
    db->clearHiddenComponents();
}

TEST_F(TextFrameTest, ThreadedFramesComposeColumnByColumnAndOverset)
{
    // Two frames of two columns 30 wide (five glyphs) and 30 high (two lines of 14.4).
    const UID a = frame({0, 0, 70, 30}, 2);
    const UID b = frame({0, 100, 70, 130}, 2);
    for (UID f : {a, b})
        ASSERT_EQ(TextFrames::SetOptions(*db, f, 2, 10, 0, {}), kSuccess);
    const UID s = story(a);
    insert(s, 0, u"aaaaabbbbbcccccdddddeeeeefffffggggghhhhhiiiii");
    // Frame b gives up its own empty story and continues the story of a.
    ASSERT_EQ(TextFrames::Link(*db, textFrame(a), textFrame(b)), kSuccess);
    EXPECT_EQ(story(b), s);
    EXPECT_EQ(db->query<FrameList>(s)->GetFrameCount(), 4);
    EXPECT_EQ(mc(a).GetNextFrame(), textFrame(b));
    EXPECT_EQ(mc(b).GetPreviousFrame(), textFrame(a));
    EXPECT_TRUE(mc(b).IsLastFrame());
    compose(s);
    const StoryComposition& c = composition(s);
    EXPECT_EQ(c.parcels.size(), 4u);
    // Parcels are the columns numbered through the whole thread. Number 2 is the first column of
    // the second frame, whose index is 1.
    EXPECT_EQ(c.parcels[2].frame, 1);
    EXPECT_EQ(c.parcels[0].page, 0);
    EXPECT_EQ(mc(a).TextStart(), 0);
    EXPECT_EQ(mc(a).TextSpan(), 20);
    EXPECT_EQ(mc(b).TextStart(), 20);
    EXPECT_EQ(mc(b).TextSpan(), 20);
    EXPECT_TRUE(c.overset());
    // The answer is the column, not the text frame: character 12 lies in a's second column, which
    // holds 10 to 19. Character 44 is overset and lies in no column.
    EXPECT_EQ(db->query<FrameList>(s)->QueryFrameContaining(12), db->query<Hierarchy>(textFrame(a))->children[1]);
    EXPECT_EQ(db->query<FrameList>(s)->QueryFrameContaining(44), kInvalidUID);
    EXPECT_EQ(db->query<TextParcel>(db->query<Hierarchy>(textFrame(b))->children[1])->GetTextStart(), 30);
    // Hit tests in pasteboard points: spread 1 lies at x 144 on the pasteboard. Frame b's second
    // column starts at x 40 of the frame; its second line holds "hhhhh" (35 to 39).
    const PMRect bBoard = pasteboard(*db, b);
    // The point is 13 into the column, and 13 / 6 is nearest to the gap after two glyphs; 20 down
    // falls in the second line, between 14.4 and 28.8. That line starts at 35, so the index is 37.
    EXPECT_EQ(TextFrames::hitTest(*db, b, {bBoard.left + 40 + 13, bBoard.top + 20}), 37);
    // Points outside the frame go to the nearest text position: left of b's first line gives its
    // start, 20. Far below and to the right of a, the next check gets the end of a's last line,
    // which is also 20.
    EXPECT_EQ(TextFrames::hitTest(*db, b, {bBoard.left - 50, bBoard.top + 2}), 20);
    EXPECT_EQ(TextFrames::hitTest(*db, a, {pasteboard(*db, a).right + 100, pasteboard(*db, a).bottom + 100}), 20);

    // A taller last frame takes the rest.
    const uint64_t lines = TextEngine::current().counters().lines;
    ASSERT_EQ(setBounds(b, {0, 100, 70, 160}), kSuccess);
    compose(s);
    // At 60 high a column takes four lines, since 4 * 14.4 is 57.6. Frame b now holds four lines
    // in its first column and the last one in its second.
    EXPECT_FALSE(composition(s).overset());
    // From frame a's last line on: it ends in no paragraph end and might take more text.
    EXPECT_EQ(TextEngine::current().counters().lines - lines, 1u + 5u);
    // All 46 characters less the 20 in frame a. The sum also shows that linking b's empty story
    // added no second paragraph end.
    EXPECT_EQ(mc(b).TextSpan(), 26);

    // The idle task composes stories with frames too.
    insert(s, 0, u"zzzzz");
    // Inserting text only marks the story as damaged. No compose is called here, so it must be the
    // idle task that clears the mark.
    EXPECT_TRUE(TextEngine::current().isDamaged(*db, s));
    session.runIdleTasks();
    EXPECT_FALSE(TextEngine::current().isDamaged(*db, s));
    // Five more letters move the text along, but frame a still holds 20 characters, so b starts at
    // the same index.
    EXPECT_EQ(mc(b).TextStart(), 20);
}

TEST_F(TextFrameTest, LinkingAppendsTheSecondStoryAndUnlinkingGivesTheRestANewOne)
{
    const UID a = frame({0, 0, 100, 100});
    const UID b = frame({0, 200, 100, 300});
    const UID c = frame({0, 400, 100, 500});
    insert(story(a), 0, u"one");
    insert(story(b), 0, u"two\rthree");
    // Kept before linking, because story(b) answers with a's story afterwards.
    const UID gone = story(b);
    const UID styled = TextCommands::CreateStyle(*db, kParaStyleBoss, u"Last", nullptr);
    // Index 4 is the first letter of "three". Styling one character with a paragraph style styles
    // its whole paragraph, so this style must arrive with the last paragraph of the joined story.
    auto apply = db->query<TextModelCmds>(gone)->ApplyStyleCmd(UIDRef(db, gone), 4, 1, styled, kParaStrandBoss, false);
    ASSERT_EQ(process(apply.get()), kSuccess);
    ASSERT_EQ(TextFrames::Link(*db, textFrame(a), textFrame(b)), kSuccess);
    EXPECT_EQ(storyText(story(a)), u"one\rtwo\rthree\r");
    EXPECT_FALSE(inStoryList(gone));
    EXPECT_FALSE(db->IsValidUID(gone));
    ASSERT_TRUE(db->query<TextModel>(story(a))->consistent());
    EXPECT_EQ(db->query<TextModel>(story(a))->paragraphs.size(), 3u);
    EXPECT_EQ(db->query<TextModel>(story(a))->paragraphs.back().style, styled);
    EXPECT_NE(db->query<TextModel>(story(a))->paragraphs.front().style, styled);

    struct Refusal {
        const char* what;
        UID from, to;
        const char16_t* error;
    };
    // Each refusal has its own reason: b already shares a's story, b already follows another
    // frame, and the last target holds no text. The document must stay the same each time.
    const Refusal refusals[] = {
        {"same story", textFrame(a), textFrame(b), u"share"},
        {"threaded from another", textFrame(c), textFrame(b), u"threaded from"},
        {"not a text frame", textFrame(a), cat::kFrame, u"text frames"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        const std::string now = text(*db);
        EXPECT_NE(TextFrames::Link(*db, r.from, r.to), kSuccess);
        EXPECT_NE(takeError().find(r.error), std::u16string::npos);
        EXPECT_TRUE(sameAs(*db, now));
    }

    ASSERT_EQ(TextFrames::Link(*db, textFrame(b), textFrame(c)), kSuccess);
    // Cuts the thread behind a. All the text stays with a, even what b and c had shown, while b
    // and c stay linked to each other and share a new empty story.
    ASSERT_EQ(TextFrames::Unlink(*db, textFrame(a)), kSuccess);
    EXPECT_EQ(db->query<FrameList>(story(a))->frames, std::vector<UID>{textFrame(a)});
    EXPECT_EQ(story(b), story(c));
    EXPECT_NE(story(b), story(a));
    EXPECT_EQ(storyText(story(b)), u"\r");
    EXPECT_EQ(storyText(story(a)), u"one\rtwo\rthree\r");
    // Unlinking cuts the link to the next frame, so the last frame of a thread has nothing to cut
    // and is refused.
    EXPECT_NE(TextFrames::Unlink(*db, textFrame(c)), kSuccess);
    EXPECT_NE(takeError().find(u"last"), std::u16string::npos);
}

TEST_F(TextFrameTest, DeletingFramesAndStories)
{
    const UID a = frame({0, 0, 100, 100});
    const UID b = frame({0, 200, 100, 300});
    const UID c = frame({0, 400, 100, 500});
    // Linking keeps the story of the first frame, so this UID stays valid through both links.
    const UID s = story(a);
    insert(s, 0, u"text");
    ASSERT_EQ(TextFrames::Link(*db, textFrame(a), textFrame(b)), kSuccess);
    ASSERT_EQ(TextFrames::Link(*db, textFrame(b), textFrame(c)), kSuccess);
    const std::string threaded = text(*db);

    // Frames leave the thread; the last takes the story with it. All undone with the sequence.
    auto sequence = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(deleteItems({b}), kSuccess);
    // The thread closes over the gap: a is now followed by c, and the story lives on.
    EXPECT_EQ(db->query<FrameList>(s)->frames, (std::vector<UID>{textFrame(a), textFrame(c)}));
    ASSERT_EQ(deleteItems({a, c}), kSuccess);
    EXPECT_FALSE(db->IsValidUID(s));
    EXPECT_FALSE(inStoryList(s));
    // Aborting brings back the frames, the thread and the story under their old UIDs; the story
    // deletion below relies on that.
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_TRUE(sameAs(*db, threaded));

    // Deleting the story deletes its frames.
    ASSERT_EQ(TextCommands::DeleteStory(*db, s), kSuccess);
    for (UID f : {a, b, c})
        EXPECT_FALSE(db->IsValidUID(f));
    EXPECT_FALSE(db->IsValidUID(s));
}

TEST_F(TextFrameTest, CopiedFramesCopyTheirStoryAndStayThreaded)
{
    const UID a = frame({0, 0, 100, 100});
    const UID b = frame({0, 200, 100, 300});
    const UID c = frame({0, 400, 100, 500});
    insert(story(a), 0, u"threaded text");
    ASSERT_EQ(TextFrames::Link(*db, textFrame(a), textFrame(b)), kSuccess);
    ASSERT_EQ(TextFrames::Link(*db, textFrame(b), textFrame(c)), kSuccess);
    const UID s = story(a);

    // Copied together: one new story through the copies, in thread order.
    const std::vector<UID> both = copy({c, a}, *db, cat::kSpread1Layer1);
    ASSERT_EQ(both.size(), 2u);
    const UID copied = story(both[0]);
    EXPECT_NE(copied, s);
    EXPECT_EQ(story(both[1]), copied);
    // The copy takes the whole story, not just the part shown in the copied frames.
    EXPECT_EQ(storyText(copied), u"threaded text\r");
    EXPECT_EQ(db->query<FrameList>(copied)->frames, (std::vector<UID>{textFrame(both[0]), textFrame(both[1])}));
    // The copied spline must name its own text frame and not the original's.
    EXPECT_EQ(db->query<GraphicFrameData>(both[0])->GetTextContentUID(), textFrame(both[0]));
    EXPECT_EQ(db->query<FrameList>(s)->frames.size(), 3u);

    // Into another document: the styles travel by name.
    Database* other = newDocument();
    const UID otherLayer = other->query<Hierarchy>(other->query<SpreadList>(other->GetRootUID())->spreads[0])->children[1];
    const std::vector<UID> one = copy({b}, *other, otherLayer, {});
    ASSERT_EQ(one.size(), 1u);
    // The story helper reads from db, so the other document has to be asked directly.
    const UID there = TextFrames::storyOf(*other, one[0]);
    EXPECT_EQ(toUTF16(other->query<TextModel>(there)->text), u"threaded text\r");
    EXPECT_EQ(other->query<FrameList>(there)->frames.size(), 1u);
    std::string error;
    EXPECT_TRUE(LayoutEngine::checkStructure(*other, error)) << error;
}

TEST_F(TextFrameTest, InlineObjectsTakeTheirPlaceFromComposition)
{
    const UID spline = frame({100, 50, 300, 250});
    const UID s = story(spline);
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // break, c and d would become part of the character number. The anchor stands at index 2.
    insert(s, 0, u"ab\xfffc" u"cd");
    // Made without a parent, since an inline frame gets its place from the text and not from a
    // layer.
    const UIDRef made = QueryUtils<PathUtils>()->CreateRectangleSpline(UIDRef(db, kInvalidUID), {0, 0, 40, 30});
    ASSERT_NE(made.GetUID(), kInvalidUID);
    // The result is the inline object that ties the frame to its anchor; the frame keeps its own
    // UID. Both exist from here on, and both must go when the anchor is deleted.
    const UID object = TextFrames::MakeInline(*db, s, 2, made.GetUID());
    ASSERT_NE(object, kInvalidUID) << HostText::toUTF8(takeError());
    EXPECT_EQ(db->query<InlineData>(object)->GetAnchorIndex(), 2);
    EXPECT_EQ(db->query<OwnedItem>(object)->GetTextIndex(), 2);
    compose(s);
    // Two glyphs of 6 before it; the line is as high as the frame (30 > 14.4).
    const StoryComposition& c = composition(s);
    EXPECT_DOUBLE_EQ(c.lines[0].height, 30);
    EXPECT_DOUBLE_EQ(c.lines[0].width, 6 + 6 + 40 + 6 + 6);
    const PMRect board = pasteboard(*db, made.GetUID());
    const PMRect frameBoard = pasteboard(*db, spline);
    EXPECT_DOUBLE_EQ(board.left, frameBoard.left + 12);
    // The frame is exactly as high as the first line, so its top meets the top of the text frame.
    EXPECT_DOUBLE_EQ(board.top, frameBoard.top);
    EXPECT_DOUBLE_EQ(board.Width(), 40);

    // Refused: no anchor there, or an anchor taken already.
    const UIDRef second = QueryUtils<PathUtils>()->CreateRectangleSpline(UIDRef(db, kInvalidUID), {0, 0, 5, 5});
    EXPECT_EQ(TextFrames::MakeInline(*db, s, 0, second.GetUID()), kInvalidUID);
    EXPECT_NE(takeError().find(u"anchor"), std::u16string::npos);
    EXPECT_EQ(TextFrames::MakeInline(*db, s, 2, second.GetUID()), kInvalidUID);
    takeError();

    // Deleting the anchor deletes the object and its frame; a pasted anchor brings a copy.
    auto copyText = CopyText(*db, s, 2, 1);
    // Index 5 is the place before the final paragraph end. The pasted anchor must carry a new
    // object, because each object belongs to one anchor.
    auto paste = db->query<TextModelCmds>(s)->PasteCmd(UIDRef(db, s), 5, copyText);
    ASSERT_EQ(process(paste.get()), kSuccess);
    const UID pasted = db->query<TextModel>(s)->inlineAt(5);
    ASSERT_NE(pasted, kInvalidUID);
    EXPECT_NE(pasted, object);
    EXPECT_EQ(db->query<InlineData>(pasted)->GetAnchorIndex(), 5);
    auto remove = db->query<TextModelCmds>(s)->DeleteCmd(UIDRef(db, s), 2, 1);
    ASSERT_EQ(process(remove.get()), kSuccess);
    EXPECT_FALSE(db->IsValidUID(object));
    EXPECT_FALSE(db->IsValidUID(made.GetUID()));
    // Deleting the first anchor at 2 moves all later text back by one, and the copy's anchor index
    // follows from 5 to 4.
    EXPECT_EQ(db->query<InlineData>(pasted)->GetAnchorIndex(), 4);
}

TEST_F(TextFrameTest, TheSampleStoryRunsThroughBothFramesAndDraws)
{
    compose(cat::kStory);
    const StoryComposition& c = composition(cat::kStory);
    EXPECT_FALSE(c.overset());
    // Two frames of two columns 260 wide and 156 high; the body's 10 pt lines are 12 high.
    ASSERT_EQ(c.parcels.size(), 4u);
    // The inset of 4 and the first column's 260 end at 264; a gutter of 12 puts the second column
    // at 276, and 276 + 260 is 536.
    EXPECT_EQ(c.parcels[1].bounds, (PMRect{276, 4, 536, 160}));
    EXPECT_EQ(c.parcels[2].page, 4);
    EXPECT_GT(mc(cat::kStoryFrameB).TextSpan(), 0);
    // The spans add up to the full length only if nothing is skipped between the frames and
    // nothing is left over, the final paragraph end included.
    EXPECT_EQ(mc(cat::kStoryFrameA).TextSpan() + mc(cat::kStoryFrameB).TextSpan(), db->query<TextModel>(cat::kStory)->TotalLength());
    EXPECT_EQ(db->query<TextModel>(cat::kStory)->paragraphs.front().style, cat::kHeadingStyle);
    // A line is 1.2 times the point size high: 21.6 for the 18 pt heading, as it is 12 for the 10
    // pt body.
    EXPECT_DOUBLE_EQ(c.lines[0].height, 18 * 1.2);
    // The inline frame's line is as high as the frame (30); the frame sits on its baseline.
    const int32_t anchor = db->query<InlineData>(cat::kInline)->GetAnchorIndex();
    // A line covers its start up to, but not including, start plus length, so exactly one line can
    // hold the anchor.
    const auto line = std::find_if(c.lines.begin(), c.lines.end(), [&](const WaxLine& l) { return l.start <= anchor && anchor < l.start + l.length; });
    ASSERT_NE(line, c.lines.end());
    EXPECT_DOUBLE_EQ(line->height, 30);
    // The 4 is the frame's top inset, and the line's y is its baseline measured from the top of
    // the column.
    EXPECT_DOUBLE_EQ(pasteboard(*db, cat::kInlineFrame).bottom, pasteboard(*db, cat::kStoryFrameA).top + 4 + line->y);

    const std::string svg = SpreadDrawing::toSVG(*db, cat::kSpread3);
    EXPECT_NE(svg.find("<text class=\"line\" xml:space=\"preserve\" x=\"4 9 14"), std::string::npos);
    EXPECT_NE(svg.find("<rect class=\"inline\""), std::string::npos);
    EXPECT_EQ(svg.find("class=\"overset\""), std::string::npos);
    // A shorter last frame oversets the story, which the drawing marks.
    PMRect shorter = pasteboard(*db, cat::kStoryFrameB);
    // At a height of 30, no column can hold more than two of the 12 high body lines.
    shorter.bottom = shorter.top + 30;
    ASSERT_EQ(setBounds(cat::kStoryFrameB, shorter), kSuccess);
    compose(cat::kStory);
    EXPECT_TRUE(composition(cat::kStory).overset());
    EXPECT_NE(SpreadDrawing::toSVG(*db, cat::kSpread3).find("class=\"overset\""), std::string::npos);
}

// Closing a document drops the compositions of its stories and only those: the documents opened
// before and after it keep theirs.
TEST_F(TextFrameTest, ClosingADocumentDropsItsCompositionsAndKeepsTheOthers)
{
    // The third document is closed, so others opened before and after it remain. The story has the
    // same UID in all four, which means a composition must be found by document and UID together.
    Database* documents[] = {db, catalogue(), catalogue(), catalogue()};
    for (Database* d : documents) {
        ASSERT_NE(d, nullptr);
        d->query<FrameListComposer>(cat::kStory)->RecomposeThruLastFrame();
        ASSERT_NE(TextEngine::current().composition(*d, cat::kStory), nullptr);
    }
    ASSERT_TRUE(session.closeDocument(documents[2]));
    // Takes the closed document out of the fixture's list, so that it is not reached through there
    // again.
    std::erase(opened, documents[2]);
    for (Database* d : {documents[0], documents[1], documents[3]})
        EXPECT_NE(TextEngine::current().composition(*d, cat::kStory), nullptr);
}

TEST_F(TextFrameTest, APageNumberCharacterIsDrawnAsItsPagesNumber)
{
    const UID spline = frame({100, 100, 400, 300});
    // The control character at the end of the text stands for the page number and is replaced only
    // when the page is drawn.
    insert(story(spline), 0, u"Page \u0019");
    compose(story(spline));
    const UID page = LayoutEngine::owningPage(*db, spline);
    ASSERT_NE(page, kInvalidUID);
    const std::string number = HostText::toUTF8(LayoutEngine::pageString(*db, page, false));
    // With an empty number the search below would also accept a drawing that leaves the number
    // out.
    ASSERT_FALSE(number.empty());
    const std::string svg = SpreadDrawing::toSVG(*db, cat::kSpread1);
    // The closing tag right after the number shows that nothing else is drawn on that line,
    // neither the control character nor the paragraph end.
    EXPECT_NE(svg.find(">Page " + number + "</text>"), std::string::npos) << svg;
}

} // namespace

} // namespace TextFrameTest
