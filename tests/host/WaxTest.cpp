// The composition read as the host hands it out: text parcel lists of text frames, their damage
// and composer, and the wax strand's lines, runs and glyphs in line coordinates.
#include "LayoutFixture.h"

#include "host/HostText.h"
#include "host/TextCommands.h"
#include "host/TextComposer.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/Wax.h"

namespace WaxTest {

using namespace layout_test;
namespace {

// At 12 pt a glyph advances 6, a space 3, and a line is 14.4 high.
class WaxTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        db = catalogue();
    }
    UID frame(const PMRect& bounds, const PMRect& insets = {})
    {
        const UID spline = TextFrames::CreateTextFrame(UIDRef(db, cat::kSpread1Layer1), bounds);
        EXPECT_NE(spline, kInvalidUID) << HostText::toUTF8(takeError());
        EXPECT_EQ(TextFrames::SetOptions(*db, spline, 1, 12, 0, insets), kSuccess);
        return spline;
    }
    UID textFrame(UID spline) const { return TextFrames::textFrameOf(*db, spline); }
    UID storyOf(UID spline) const { return TextFrames::storyOf(*db, spline); }
    void insert(UID story, int32_t at, const std::u16string& s)
    {
        auto command = db->query<TextModelCmds>(story)->InsertCmd(UIDRef(db, story), at, s);
        ASSERT_EQ(process(command.get()), kSuccess);
    }
    void compose(UID story) { db->query<FrameListComposer>(story)->RecomposeThruLastFrame(); }
    const TextParcelList& parcelList(UID spline) const { return *db->query<TextParcelList>(textFrame(spline)); }
    std::unique_ptr<WaxLineIterator> lines(UID story) const { return db->query<WaxStrand>(story)->NewWaxLineIterator(); }
    // The pasteboard point of a point in line coordinates.
    static PMPoint at(const WaxLineRef& line, double x, double y) { return line.GetTransform().transform(PMPoint{x, y}); }
    ErrorCode setBounds(UID item, const PMRect& r)
    {
        auto command = CmdUtils::CreateCommand(kSetBoundingBoxCmdBoss);
        command->SetItemList(UIDList(db, {item}));
        command->query<BoundsCmdData>()->Set({r}, CoordinateSpace{0, {}}, BoundsUtils::kPathBounds);
        return process(command.get());
    }

    Database* db = nullptr;
};

// Two threaded frames: the first (insets 4) holds one line, the second the rest. The first line
// ends in a space that hangs, in a run of its own after an italic run.
TEST_F(WaxTest, LinesRunsAndGlyphsOfAThreadedStoryInLineCoordinates)
{
    const UID first = frame({100, 100, 220, 130}, {4, 4, 4, 4});  // column 112 × 22: one line
    const UID second = frame({300, 100, 420, 200});
    ASSERT_EQ(TextFrames::Link(*db, textFrame(first), textFrame(second)), kSuccess);
    const UID story = storyOf(first);
    insert(story, 0, u"aaaaaaaa bbbbbbbb cc");
    ASSERT_EQ(process(db->query<TextModelCmds>(story)
                          ->ApplyOverridesCmd(UIDRef(db, story), 9, 8, kCharStrandBoss,
                                              {{kTextAttrFontStyleBoss, std::u16string(u"Italic")}})
                          .get()),
              kSuccess);
    compose(story);

    // Which frame's text parcel list shows an index; text no frame shows belongs to the last.
    const TextModel& model = *db->query<TextModel>(story);
    EXPECT_EQ(model.QueryTextParcelList(0).GetUID(), textFrame(first));
    EXPECT_EQ(model.QueryTextParcelList(19).GetUID(), textFrame(second));
    EXPECT_EQ(model.QueryTextParcelList(500).GetUID(), textFrame(second));
    const TextParcelList& list = parcelList(first);
    EXPECT_EQ(list.GetWaxStrandUID(), story);
    EXPECT_EQ(list.GetTextStart(0), 0);
    EXPECT_EQ(list.GetTextSpan(0), 18);
    EXPECT_EQ(parcelList(second).GetTextStart(0), 18);
    EXPECT_EQ(parcelList(second).GetTextSpan(0), 3);
    const ParcelList& parcels = *db->query<ParcelList>(textFrame(first));
    const UID column = parcels.GetNthParcelUID(0);
    EXPECT_EQ(parcels.GetParcelCount(), 1);
    EXPECT_EQ(parcels.GetParcelIndex(column), 0);
    EXPECT_EQ(parcels.GetParcelIndex(db->query<ParcelList>(textFrame(second))->GetNthParcelUID(0)), -1);
    EXPECT_EQ(db->query<TextParcel>(column)->GetParcelListUID(), textFrame(first));
    EXPECT_FALSE(db->query<MultiColumnTextFrame>(textFrame(first))->IsMultiColumn());
    ASSERT_EQ(TextFrames::SetOptions(*db, second, 2, 12, 0, {}), kSuccess);
    EXPECT_TRUE(db->query<MultiColumnTextFrame>(textFrame(second))->IsMultiColumn());
    ASSERT_EQ(TextFrames::SetOptions(*db, second, 1, 12, 0, {}), kSuccess);
    compose(story);

    EXPECT_EQ(db->query<WaxStrand>(story)->GetLineCount(), 2);
    auto it = lines(story);
    const WaxLineRef* line = it->GetFirstWaxLine(5);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetTextModelRef(), UIDRef(db, story));
    EXPECT_EQ(line->GetTextIndex(), 0);
    EXPECT_EQ(line->GetTextSpan(), 18);
    EXPECT_DOUBLE_EQ(line->GetLineHeight(), 14.4);
    EXPECT_DOUBLE_EQ(line->GetTopOffset(), 14.4);
    EXPECT_DOUBLE_EQ(line->GetYPosition(), 14.4);
    EXPECT_DOUBLE_EQ(line->GetXPosition(), 0);
    EXPECT_DOUBLE_EQ(line->GetWidth(), 102);
    EXPECT_EQ(line->GetParcelUID(), column);
    // The origin is the column's top left: the frame's top left within its insets.
    const PMRect firstBounds = pasteboard(*db, first);
    EXPECT_EQ(at(*line, 0, 0), (PMPoint{firstBounds.left + 4, firstBounds.top + 4}));

    struct Run {
        int32_t start, span;
        double x, width0, width1;
    };
    const Run expected[] = {{0, 9, 0, 51, 51}, {9, 8, 51, 48, 48}, {17, 1, 99, 0, 3}};
    ASSERT_EQ(line->GetRunCount(), 3);
    for (int32_t r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        const WaxRun& run = *line->GetRun(r);
        EXPECT_EQ(run.GetTextIndex(), expected[r].start);
        EXPECT_EQ(run.GetTextSpan(), expected[r].span);
        EXPECT_DOUBLE_EQ(run.GetXPosition(), expected[r].x);
        EXPECT_DOUBLE_EQ(run.GetYPosition(), 14.4);
        EXPECT_DOUBLE_EQ(run.GetWidth(0), expected[r].width0);
        EXPECT_DOUBLE_EQ(run.GetWidth(1), expected[r].width1);
        const WaxGlyphs* glyphs = run.QueryGlyphs();
        ASSERT_EQ(glyphs->GetGlyphCount(), expected[r].span);
        double sum = 0;
        for (int32_t g = 0; g < glyphs->GetGlyphCount(); ++g)
            sum += glyphs->GetGlyphWidth(g);
        EXPECT_DOUBLE_EQ(sum, expected[r].width1);
    }
    EXPECT_EQ(line->GetRun(3), nullptr);

    // The next line is in the second frame, at its top left.
    line = it->GetNextWaxLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetTextIndex(), 18);
    EXPECT_EQ(line->GetTextSpan(), 3);
    EXPECT_DOUBLE_EQ(line->GetWidth(), 12);
    const PMRect secondBounds = pasteboard(*db, second);
    EXPECT_EQ(at(*line, 0, line->GetYPosition()), (PMPoint{secondBounds.left, secondBounds.top + 14.4}));
    EXPECT_EQ(it->GetNextWaxLine(), nullptr);
    EXPECT_EQ(it->GetPrevWaxLine(), nullptr);  // past the end the iterator holds no line
    EXPECT_EQ(it->GetFirstWaxLine(20)->GetTextIndex(), 18);
    EXPECT_EQ(it->GetPrevWaxLine()->GetTextIndex(), 0);
    EXPECT_EQ(it->GetFirstWaxLine(21), nullptr);  // past the story
    EXPECT_EQ(it->GetFirstWaxLine(-1), nullptr);
}

TEST_F(WaxTest, TextParcelListsReportDamageFromTheEditedFrameAndTheirComposerMendsIt)
{
    const UID first = frame({100, 100, 220, 130}, {4, 4, 4, 4});
    const UID second = frame({300, 100, 420, 200});
    ASSERT_EQ(TextFrames::Link(*db, textFrame(first), textFrame(second)), kSuccess);
    const UID story = storyOf(first);
    insert(story, 0, u"aaaaaaaa bbbbbbbb cc");
    // Never composed: everything waits.
    EXPECT_EQ(parcelList(first).GetFirstDamagedParcel(), 0);
    compose(story);
    EXPECT_FALSE(parcelList(first).IsDamaged());
    EXPECT_FALSE(parcelList(second).IsDamaged());

    // An edit inside the second frame's text leaves the first frame's composed.
    insert(story, 19, u"c");
    EXPECT_FALSE(parcelList(first).IsDamaged());
    EXPECT_EQ(parcelList(second).GetFirstDamagedParcel(), 0);
    db->query<TextParcelListComposer>(textFrame(second))->RecomposeThruParcel(0);
    EXPECT_FALSE(parcelList(second).IsDamaged());
    EXPECT_EQ(parcelList(second).GetTextSpan(0), 4);

    // An edit at the second frame's first index may pull text back into the first frame's line.
    insert(story, 18, u"c");
    EXPECT_EQ(parcelList(first).GetFirstDamagedParcel(), 0);
    db->query<TextParcelListComposer>(textFrame(first))->RecomposeThruLastParcel();
    EXPECT_FALSE(parcelList(first).IsDamaged());

    // A layout change: both wait until composed again.
    ASSERT_EQ(setBounds(second, {300, 100, 430, 200}), kSuccess);
    EXPECT_EQ(parcelList(first).GetFirstDamagedParcel(), 0);
    EXPECT_EQ(parcelList(second).GetFirstDamagedParcel(), 0);
    compose(story);
    EXPECT_FALSE(parcelList(second).IsDamaged());
}

// The depth a fitting frame needs comes from the first and last lines: with a top inset the first
// line's top lies below the frame's top, so the depth is the last line's baseline; that depth plus
// the insets is the smallest height that shows the whole story.
TEST_F(WaxTest, LastBaselinePlusInsetsIsTheSmallestHeightThatHoldsTheText)
{
    const UID spline = frame({100, 300, 220, 500}, {4, 4, 4, 4});
    const UID story = storyOf(spline);
    insert(story, 0, u"aaaa\rbbbb\rcccc");
    compose(story);
    const TextParcelList& list = parcelList(spline);
    auto firstIt = lines(story);
    auto lastIt = lines(story);
    const WaxLineRef* firstLine = firstIt->GetFirstWaxLine(list.GetTextStart(0));
    const WaxLineRef* lastLine = lastIt->GetFirstWaxLine(list.GetTextStart(0) + list.GetTextSpan(0) - 1);
    ASSERT_TRUE(firstLine && lastLine);
    const double frameTop = pasteboard(*db, spline).top;
    EXPECT_DOUBLE_EQ(at(*firstLine, 0, firstLine->GetYPosition() - firstLine->GetTopOffset()).y, frameTop + 4);
    const double depth = lastLine->GetYPosition();
    EXPECT_DOUBLE_EQ(depth, 3 * 14.4);

    const int32_t length = db->query<TextModel>(story)->TotalLength();
    auto shownWithHeight = [&](double height) {
        EXPECT_EQ(setBounds(spline, {100, 300, 220, 300 + height}), kSuccess);
        compose(story);
        return list.GetTextSpan(0);
    };
    EXPECT_EQ(shownWithHeight(depth + 8), length);
    EXPECT_LT(shownWithHeight(depth + 8 - 0.01), length);
}

TEST_F(WaxTest, StoriesComposedIntoGivenParcelsHaveLinesWithoutFrames)
{
    Database* doc = newDocument();
    const UID story = TextCommands::NewStory(*doc, u"abc");
    TextEngine::current().setParcels(*doc, story, {Parcel{{10, 20, 110, 220}, 0, 0}});
    ASSERT_TRUE(TextEngine::current().recompose(*doc, story));
    EXPECT_EQ(doc->query<TextModel>(story)->QueryTextParcelList(0), UIDRef());
    auto it = doc->query<WaxStrand>(story)->NewWaxLineIterator();
    const WaxLineRef* line = it->GetFirstWaxLine(0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetParcelUID(), kInvalidUID);
    EXPECT_EQ(line->GetParcelIndex(), 0);
    EXPECT_EQ(at(*line, 0, 0), (PMPoint{10, 20}));
    EXPECT_EQ(line->GetTextSpan(), 4);
}

} // namespace

} // namespace WaxTest
