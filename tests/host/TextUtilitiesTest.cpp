// Story options and new text frames through the layout helper, the story's thread dictionaries,
// the text, inset and text wrap utilities, and sending items backward.
#include "LayoutFixture.h"

#include "host/DocumentCommands.h"
#include "host/FunctionCommand.h"
#include "host/HostText.h"
#include "host/Table.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/TextStrands.h"
#include "host/TextUtilities.h"

namespace TextUtilitiesTest {

using namespace layout_test;
namespace {

// Each test works on its own sample catalogue, or on a new document where it needs simple text,
// and calls the helper and utility classes as a client would. Changes go through commands, so a
// test can wrap them in an abortable sequence and compare the saved text afterwards to show that
// everything was undone. Refused calls are checked for their error code, their message and an
// unchanged document.
class TextUtilitiesTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        db = catalogue();
    }
    const std::vector<UID>& children(UID parent) const { return db->query<Hierarchy>(parent)->children; }
    // Returns the error code instead of checking it, because several callers expect a refusal.
    ErrorCode sendBackward(const std::vector<UID>& items)
    {
        auto command = CmdUtils::CreateCommand(kSendBackwardCmdBoss);
        command->SetItemList(UIDList(db, items));
        return process(command.get());
    }
    const TextWrapSettings& wrap(UID item) const { return *db->query<TextWrapSettings>(item); }

    Database* db = nullptr;
};

TEST_F(TextUtilitiesTest, NewTextFrameTakesColumnsAndTheStoryOptionsFlag)
{
    UIDRef story;
    // A column count of 0 still gives a frame with one column, as checked below. The true flag
    // ends up in the story's options, and the last argument receives the new story.
    const UIDRef spline = SDKLayoutHelper::CreateTextFrame(UIDRef(db, cat::kSpread1Layer1), {10, 10, 210, 110}, 0, true, &story);
    ASSERT_NE(spline.GetUID(), kInvalidUID) << HostText::toUTF8(takeError());
    EXPECT_EQ(story.GetUID(), TextFrames::storyOf(*db, spline.GetUID()));
    EXPECT_TRUE(db->query<StoryOptions>(story.GetUID())->GetIsVertical());
    EXPECT_EQ(db->query<TextColumnSizer>(TextFrames::textFrameOf(*db, spline.GetUID()))->GetNumberOfColumns(), 1);

    // The story argument can be left out; the story is then found through the frame.
    const UIDRef three = SDKLayoutHelper::CreateTextFrame(UIDRef(db, cat::kSpread1Layer1), {10, 200, 310, 300}, 3, false);
    ASSERT_NE(three.GetUID(), kInvalidUID);
    EXPECT_FALSE(db->query<StoryOptions>(TextFrames::storyOf(*db, three.GetUID()))->GetIsVertical());
    EXPECT_EQ(db->query<TextColumnSizer>(TextFrames::textFrameOf(*db, three.GetUID()))->GetNumberOfColumns(), 3);
    // The sample story (written before story options existed) takes the default.
    EXPECT_FALSE(db->query<StoryOptions>(cat::kStory)->GetIsVertical());

    // The flag is saved.
    std::string error;
    auto loaded = DocumentFile::fromText(text(*db), session.registry(), session.commands().journal(), error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_TRUE(loaded->query<StoryOptions>(story.GetUID())->GetIsVertical());

    // On a locked layer nothing is made and the story stays unset.
    const std::string before = text(*db);
    // Set to a valid story first, so that the check below proves the failed call resets it and
    // does not just leave it alone.
    story = UIDRef(db, cat::kStory);
    EXPECT_EQ(SDKLayoutHelper::CreateTextFrame(UIDRef(db, cat::kSpread2Products), {0, 0, 50, 50}, 1, true, &story).GetUID(),
              kInvalidUID);
    EXPECT_EQ(story.GetUID(), kInvalidUID);
    EXPECT_NE(takeError().find(u"locked"), std::u16string::npos);
    EXPECT_TRUE(sameAs(*db, before));
}

TEST_F(TextUtilitiesTest, ThreadDictionariesChainTheStoryThenItsTablesInAnchorOrder)
{
    Database* doc = newDocument();
    const UID story = TextCommands::NewStory(*doc, u"abcdef");
    const TextStoryThreadDictHier* hier = doc->query<TextStoryThreadDictHier>(story);
    ASSERT_NE(hier, nullptr);
    EXPECT_EQ(hier->NextUID(story), kInvalidUID);  // no tables: the story alone

    // Inserts a 2 by 2 table at the index and returns the UID of the table model found there. The
    // checks are EXPECT because the lambda returns a value.
    auto table = [&](int32_t at) {
        EXPECT_EQ(QueryUtils<TableUtils>()->InsertTable(UIDRef(doc, story), at, 2, 2, 0, 0, 0, 0), kSuccess);
        return QueryUtils<TableUtils>()->GetTableModel(UIDRef(doc, story), at).GetUID();
    };
    // Inserted first, while index 5 still counts in the plain text. The table at 1 is made later
    // but must come first in the chain, so an order by creation would fail here.
    const UID late = table(5);
    const UID early = table(1);  // anchored before the first one
    std::vector<UID> chain;
    // The limit of 5 ends the loop if the chain ever runs in a circle; the comparison then fails
    // instead of the test hanging.
    for (UID uid = story; uid != kInvalidUID && chain.size() < 5; uid = hier->NextUID(uid))
        chain.push_back(uid);
    EXPECT_EQ(chain, (std::vector<UID>{story, early, late}));
    for (UID uid : chain) {
        const TextStoryThreadDict* dict = doc->query<TextStoryThreadDict>(uid);
        ASSERT_NE(dict, nullptr) << uid;
        // Every link of the chain, the story itself as well as its tables, leads back to the one
        // text model.
        EXPECT_EQ(dict->GetTextModelUID(), story);
    }
    // Only the tables carry a table model; a UID outside the chain ends it.
    EXPECT_EQ(doc->query<TableModel>(story), nullptr);
    EXPECT_NE(doc->query<TableModel>(early), nullptr);
    EXPECT_EQ(hier->NextUID(doc->GetRootUID()), kInvalidUID);
}

TEST_F(TextUtilitiesTest, TextFrameAndInsetsThroughTheUtilities)
{
    const UID textFrame = TextFrames::textFrameOf(*db, cat::kStoryFrameA);
    const TextUtils* textUtils = QueryUtils<TextUtils>();
    ASSERT_NE(textUtils, nullptr);
    // A spline is answered with the text frame inside it, and a text frame with itself, so callers
    // may pass either.
    EXPECT_EQ(textUtils->QueryTextFrame(UIDRef(db, cat::kStoryFrameA)).GetUID(), textFrame);
    EXPECT_EQ(textUtils->QueryTextFrame(UIDRef(db, textFrame)).GetUID(), textFrame);
    EXPECT_EQ(textUtils->QueryTextFrame(UIDRef(db, cat::kFrame)).GetUID(), kInvalidUID);  // a graphic frame

    const TextInsetUtils* insetUtils = QueryUtils<TextInsetUtils>();
    ASSERT_NE(insetUtils, nullptr);
    // Starts with values that neither call returns, so a call that leaves the rectangle untouched
    // cannot pass.
    PMRect insets{1, 1, 1, 1};
    EXPECT_TRUE(insetUtils->GetFrameInsets(db->query<GraphicFrameData>(cat::kStoryFrameA), &insets));
    EXPECT_EQ(insets, (PMRect{4, 4, 4, 4}));
    // Without frame data the call reports false and also clears the insets; the 4s from the call
    // before must not remain.
    EXPECT_FALSE(insetUtils->GetFrameInsets(nullptr, &insets));
    EXPECT_EQ(insets, PMRect{});

    // A utility that is switched off is answered with null, so code that asks for one has to check
    // the pointer before using it.
    session.setUtilityAvailable(IID_ITEXTUTILS, false);
    session.setUtilityAvailable(IID_ITEXTINSETUTILS, false);
    session.setUtilityAvailable(IID_ITEXTWRAPUTILS, false);
    EXPECT_EQ(QueryUtils<TextUtils>(), nullptr);
    EXPECT_EQ(QueryUtils<TextInsetUtils>(), nullptr);
    EXPECT_EQ(QueryUtils<TextWrapUtils>(), nullptr);
}

TEST_F(TextUtilitiesTest, TextWrapIsSetAndCopiedByCommandsAndUndoneByAborting)
{
    const TextWrapUtils* utils = QueryUtils<TextWrapUtils>();
    ASSERT_NE(utils, nullptr);
    const UID textFrame = TextFrames::textFrameOf(*db, cat::kStoryFrameA);
    const std::string before = text(*db);

    // A text frame stands for its spline.
    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    // The command gets the text frame, but the setting is read from the spline that holds it. The
    // second story frame shows that the rest of the thread is not touched.
    ASSERT_EQ(utils->SetIgnoreTextWrap(UIDList(db, {textFrame}), true), kSuccess) << HostText::toUTF8(takeError());
    EXPECT_TRUE(wrap(cat::kStoryFrameA).GetIgnoreWrap());
    EXPECT_FALSE(wrap(cat::kStoryFrameB).GetIgnoreWrap());
    // Copying gives the second item the first one's settings.
    FunctionCommand setMode([&](Command&) { db->modify<TextWrapSettings>(cat::kFrame)->mode = 2; });
    ASSERT_EQ(process(&setMode), kSuccess);
    ASSERT_EQ(utils->CopyTextWrap(UIDRef(db, cat::kFrame), UIDRef(db, cat::kStoryFrameB)), kSuccess);
    EXPECT_EQ(wrap(cat::kStoryFrameB), wrap(cat::kFrame));
    // Saved with the document.
    std::string error;
    auto loaded = DocumentFile::fromText(text(*db), session.registry(), session.commands().journal(), error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_TRUE(db->sameContent(*loaded));
    // Everything since the sequence began goes back together: the ignore flag, the mode and the
    // copied settings.
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_TRUE(sameAs(*db, before));

    // Refused, changing nothing: an item on a locked layer, an item without text wrap (a page),
    // no item to copy to, items of two documents.
    struct Refusal {
        const char* what;
        // Kept as a function so that each call runs inside the loop, after its trace is set. The
        // lambdas refer to local variables and so must not outlive this test.
        std::function<ErrorCode()> run;
        const char16_t* says;
    };
    Database* other = newDocument();
    // In the first case the list begins with a frame that was accepted above and ends with an item
    // on a locked layer. One refused item refuses the whole list, so the first must not change
    // either.
    const Refusal refusals[] = {
        {"locked layer", [&] { return utils->SetIgnoreTextWrap(UIDList(db, {cat::kStoryFrameA, cat::kGroupA}), true); }, u"locked"},
        {"no text wrap", [&] { return utils->SetIgnoreTextWrap(UIDList(db, {cat::kPage0}), true); }, u"no text wrap"},
        {"copy to itself only", [&] { return utils->CopyTextWrap(UIDRef(db, cat::kFrame), UIDRef(db, cat::kPage0)); }, u"no text wrap"},
        {"two documents", [&] { return utils->CopyTextWrap(UIDRef(db, cat::kFrame), UIDRef(other, 1)); }, u"two documents"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.run(), kFailure);
        EXPECT_NE(takeError().find(r.says), std::u16string::npos);
        EXPECT_TRUE(sameAs(*db, before));
    }
}

TEST_F(TextUtilitiesTest, SendBackwardMovesItemsOnePlaceKeepingRunsTogether)
{
    const UID a = makeFrame(*db, cat::kSpread1Layer1, {0, 0, 10, 10});
    const UID b = makeFrame(*db, cat::kSpread1Layer1, {0, 20, 10, 30});
    const UID c = makeFrame(*db, cat::kSpread1Layer1, {0, 40, 10, 50});
    const UID f = cat::kFrame;
    // Children are listed from back to front: the sample frame f lies at the back and each new
    // frame is added at the front.
    ASSERT_EQ(children(cat::kSpread1Layer1), (std::vector<UID>{f, a, b, c}));
    const std::string before = text(*db);

    struct Step {
        std::vector<UID> items;
        ErrorCode code;
        std::vector<UID> after;
    };
    // Each step starts from the order the one before it left. In the last, c and b are not
    // neighbours: from a, c, f, b, first c passes a, then b passes f, giving c, a, b, f.
    const Step steps[] = {
        {{c}, kSuccess, {f, a, c, b}},
        {{c, a}, kSuccess, {a, c, f, b}},  // a run of two moves together
        {{a}, kFailure, {a, c, f, b}},     // at the back already
        {{a, c}, kFailure, {a, c, f, b}},  // the run lies at the back
        {{c, b}, kSuccess, {c, a, b, f}},  // c moves, b passes f
    };
    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::PrintToString(s.items));
        EXPECT_EQ(sendBackward(s.items), s.code);
        // Taken at every step, so that an error from one step is not seen in the next. An error
        // must be there exactly when the step fails.
        const std::u16string error = takeError();
        EXPECT_EQ(error.empty(), s.code == kSuccess) << HostText::toUTF8(error);
        EXPECT_EQ(children(cat::kSpread1Layer1), s.after);
    }
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_TRUE(sameAs(*db, before));

    // Refused: an item of a group on a locked layer, an item without parent.
    EXPECT_EQ(sendBackward({cat::kGroupB}), kFailure);
    EXPECT_NE(takeError().find(u"locked"), std::u16string::npos);
    // The inline object is held by its anchor in the text and is not a child of another item, so
    // there is no order to move it in.
    EXPECT_EQ(sendBackward({cat::kInline}), kFailure);
    EXPECT_NE(takeError().find(u"no item in a parent"), std::u16string::npos);
    EXPECT_TRUE(sameAs(*db, before));
}

TEST_F(TextUtilitiesTest, StrandsAnswerRunsStylesOverridesAndOwnedItems)
{
    Database* doc = newDocument();
    // The first paragraph covers 0 to 3 with its paragraph end, "two two" covers 4 to 11, and
    // "three" starts at 12.
    const UID story = TextCommands::NewStory(*doc, u"one\rtwo two\rthree");
    const UID body = TextCommands::CreateStyle(*doc, kParaStyleBoss, u"Body", nullptr);
    const TextModelCmds& cmds = *doc->query<TextModelCmds>(story);
    const UIDRef ref(doc, story);
    ASSERT_EQ(process(cmds.ApplyStyleCmd(ref, 4, 8, body, kParaStrandBoss, false).get()), kSuccess);
    ASSERT_EQ(process(cmds.ApplyOverridesCmd(ref, 4, 8, kParaStrandBoss, {{kTextAttrPointSizeBoss, 10.0}}).get()), kSuccess);
    // Covers only the first "two", 4 to 6, so the character runs have borders inside the
    // paragraph.
    ASSERT_EQ(process(cmds.ApplyOverridesCmd(ref, 4, 3, kCharStrandBoss,
                                             {{kTextAttrFontStyleBoss, std::u16string(u"Italic")}}).get()),
              kSuccess);
    const TextModel& model = *doc->query<TextModel>(story);

    // Run lengths: from the index to the end of its paragraph ("two two\r" is 4..11) or character run.
    auto paragraphs = model.QueryStrand(kParaStrandBoss);
    ASSERT_NE(paragraphs, nullptr);
    // Counted from the index asked for and not from the start of the run: 12 - 5 is 7. From the
    // paragraph's first character it is the full 8.
    EXPECT_EQ(paragraphs->GetRunLength(5), 7);
    EXPECT_EQ(paragraphs->GetRunLength(4), 8);
    // An index before the text or at its end has no run, which gives 0 and not an error.
    EXPECT_EQ(paragraphs->GetRunLength(-1), 0);
    EXPECT_EQ(paragraphs->GetRunLength(model.TotalLength()), 0);
    EXPECT_EQ(model.QueryStrand(kCharStrandBoss)->GetRunLength(4), 3);

    // Styles and overrides with the run's start.
    auto paraAttributes = model.QueryAttributeStrand(kParaStrandBoss);
    // Starts at -1 so that a start of 4 can only come from the call. The argument may be left out,
    // as the call for index 0 does.
    int32_t start = -1;
    EXPECT_EQ(paraAttributes->GetStyleUID(9, &start), body);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(paraAttributes->GetLocalOverrides(9).count(kTextAttrPointSizeBoss), 1u);
    EXPECT_NE(paraAttributes->GetStyleUID(0), body);
    auto charAttributes = model.QueryAttributeStrand(kCharStrandBoss);
    // No character style is set here, yet the start of the run is still reported, because the
    // local override alone makes it a run.
    EXPECT_EQ(charAttributes->GetStyleUID(5, &start), kInvalidUID);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(charAttributes->GetLocalOverrides(5).count(kTextAttrFontStyleBoss), 1u);
    EXPECT_TRUE(charAttributes->GetLocalOverrides(8).empty());

    // Other strand classes give nothing.
    EXPECT_EQ(model.QueryStrand(kOwnedItemStrandBoss), nullptr);
    EXPECT_EQ(model.QueryAttributeStrand(0x999), nullptr);
    EXPECT_EQ(model.QueryOwnedItemStrand(kParaStrandBoss), nullptr);

    // The text target's paragraph style suite: the style at the range's start.
    auto target = CreateObject<TextTarget>(kTextTargetBoss);
    ASSERT_NE(target, nullptr);
    // Without a range there is no paragraph to ask about, so the target has no suite yet.
    EXPECT_EQ(target->QueryParaStyleSuite(), nullptr);
    // The range is empty, like a text cursor, and still finds the style of the paragraph it stands
    // in.
    target->SetRange(ref, 6, 6);
    EXPECT_EQ(target->QueryParaStyleSuite()->GetParagraphStyleUID(), body);
    target->SetRange(ref, 0, 2);
    EXPECT_NE(target->QueryParaStyleSuite()->GetParagraphStyleUID(), body);
}

TEST_F(TextUtilitiesTest, OwnedItemStrandListsTheInlineObjectsOfARange)
{
    const TextModel& model = *db->query<TextModel>(cat::kStory);
    const int32_t anchor = db->query<InlineData>(cat::kInline)->GetAnchorIndex();
    // An anchor at 0 would make the range in front of it empty, and the check that this range
    // holds no item would then prove nothing.
    ASSERT_GT(anchor, 0);
    auto strand = model.QueryOwnedItemStrand();
    ASSERT_NE(strand, nullptr);
    using Item = OwnedItemStrand::OwnedItem;
    // The items come with their UID, class and anchor index. The arguments are a start and a
    // length, so a range of length anchor from 0 stops just before the anchor.
    EXPECT_EQ(strand->CollectOwnedItems(0, model.TotalLength()), (std::vector<Item>{{cat::kInline, kInlineBoss, anchor}}));
    EXPECT_EQ(strand->CollectOwnedItems(anchor, 1).size(), 1u);
    EXPECT_TRUE(strand->CollectOwnedItems(0, anchor).empty());  // the end is not in the range
    EXPECT_TRUE(strand->CollectOwnedItems(anchor + 1, 100).empty());
}

} // namespace

} // namespace TextUtilitiesTest
