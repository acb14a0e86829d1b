// The text and table selection suites over stand-in documents: where a caret or a range is, what a
// new text tag covers, replacing the range, the story's frames as the template target, and the
// selected table as a whole with its server tag.
#include <gtest/gtest.h>

#include "IinKOVALogicCmd.h"
#include "IinKOVAUISuite.h"
#include "UIDocumentFixture.h"
#include "host/Structure.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVAPageItemDataPersist.h"

namespace inKOVAUITextTableSuiteTest {

using host::UID;
using host::UIDRef;
using host::ui::SelectionKind;

class TextTableSuiteTest : public kovatest::UIDocumentFixture {
protected:
    void SetUp() override
    {
        UIDocumentFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A story through three threaded frames, a table in the middle of it.
        first = textFrame({10, 10, 210, 60}, u"First paragraph of the story.\rSecond one.\rThird.");
        second = textFrame({10, 100, 210, 150});
        third = textFrame({10, 200, 210, 250});
        ASSERT_EQ(host::TextFrames::Link(*db, first, second), host::kSuccess);
        ASSERT_EQ(host::TextFrames::Link(*db, second, third), host::kSuccess);
        story = storyOf(first);
        host::TextFrames::compose(*db, story);
    }
    IinKOVAUISuite* suite() { return selection().QueryIntegratorSuite<IinKOVAUISuite>(); }
    struct Reported {
        UIDRef item;
        int32_t start = 0;
        int32_t end = 0;
        friend bool operator==(const Reported&, const Reported&) = default;
    };
    Reported textSelection(bool preferTable)
    {
        Reported out;
        suite()->getTextSelection(preferTable, out.item, out.start, out.end);
        return out;
    }
    Reported createTextTag()
    {
        Reported out;
        suite()->getCreateTextTag(out.item, out.start, out.end);
        return out;
    }
    const host::ui::TextTarget& textTarget()
    {
        return *selection().concreteSelection(SelectionKind::Text).query<host::ui::TextTarget>();
    }
    host::ErrorCode tag(const UIDRef& table, const std::u16string& tableTag)
    {
        return host::QueryUtils<host::XMLElementCommands>()->CreateTableElement(tableTag, u"Cell", table);
    }

    UID first = host::kInvalidUID, second = host::kInvalidUID, third = host::kInvalidUID;
    UID story = host::kInvalidUID;
};

TEST_F(TextTableSuiteTest, ACaretAndARangeInAStoryOfThreeFrames)
{
    // A caret: reported, never a new tag.
    ASSERT_TRUE(selection().selectText(ref(story), 3, 3));
    EXPECT_TRUE(suite()->canGetTextSelection());
    EXPECT_EQ(textSelection(false), (Reported{ref(first), 3, 3}));
    EXPECT_FALSE(suite()->canCreateTextTag());
    // Text frame data fits; the target is the story's three page items, whichever holds the caret.
    EXPECT_TRUE(suite()->canApplyinKOVATemplateTextFrameData());
    EXPECT_FALSE(suite()->canApplyinKOVATemplateAssetFrameData());
    EXPECT_TRUE(suite()->canMarkAsPlaceOf());
    EXPECT_TRUE(suite()->canEdit());

    // Data applied through the text suite goes to all three frames; read back from the first.
    goxKOVAPageItemDataHolder holder;
    holder.objectRef = goxKOVAObjectRef(L"P100", L"Product");
    holder.statusRecord = 2;
    ASSERT_EQ(suite()->applyinKOVAPageItemData(holder), host::kSuccess);
    for (UID frame : {first, second, third})
        EXPECT_EQ(db->query<IinKOVAPageItemData>(frame)->getData().objectRef, holder.objectRef) << frame;
    goxKOVAPageItemDataHolder read;
    suite()->getinKOVAPageItemData(read);
    EXPECT_EQ(read.statusRecord, 2);

    // A range: a new tag may cover it when the logic plug-in says the range is valid.
    ASSERT_TRUE(selection().selectText(ref(story), 0, 5));
    EXPECT_EQ(createTextTag(), (Reported{ref(first), 0, 5}));
    EXPECT_EQ(suite()->canCreateTextTag(), IinKOVALogicCmd::query()->isValidTagRange(ref(first), 0, 5));
    // Untagged text shows no server object.
    EXPECT_FALSE(suite()->isGotoSelectionPossible());
    EXPECT_FALSE(suite()->isVarloTable());

    // Replacing the range: a negative start from 0, an end before the start a caret.
    EXPECT_TRUE(suite()->canSetSelectedText());
    suite()->setSelectedText(-4, 7);
    EXPECT_EQ(textTarget().GetRangeStart(), 0);
    EXPECT_EQ(textTarget().GetRangeEnd(), 7);
    suite()->setSelectedText(9, 2);
    EXPECT_EQ(textTarget().GetRangeStart(), 9);
    EXPECT_EQ(textTarget().GetRangeEnd(), 9);
}

TEST_F(TextTableSuiteTest, TextInATableReportsTheTableWhenAskedAndTheServerTableByItsTag)
{
    const UIDRef model = table(story, 30, 2, 2);
    ASSERT_TRUE(model.GetDataBase());
    host::TextFrames::compose(*db, story);
    const auto* container = db->query<host::TableTextContainer>(model.GetUID());
    const int32_t inCell = container->GetCellThread({0, 0})->start;
    ASSERT_TRUE(selection().selectText(ref(story), inCell, inCell + 1));

    // Any table with the flag; untagged: no server table, and the new tag covers the text.
    EXPECT_EQ(textSelection(true), (Reported{model, -1, -1}));
    EXPECT_FALSE(suite()->isVarloTable());
    const Reported text = textSelection(false);
    EXPECT_EQ(text.start, inCell);
    EXPECT_EQ(createTextTag(), text);

    // A tag that merely contains "KOVATABLE" counts (case-sensitive).
    ASSERT_EQ(tag(model, u"kovatable"), host::kSuccess);
    EXPECT_FALSE(suite()->isVarloTable());
    const auto* element = db->query<host::XMLReferenceData>(model.GetUID())->GetReference().Instantiate();
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(host::QueryUtils<host::XMLElementCommands>()->SetElementTag(element->GetXMLReference(), u"KOVATABLE_Prices"),
              host::kSuccess);
    EXPECT_TRUE(suite()->isVarloTable());
    EXPECT_EQ(createTextTag(), (Reported{model, -1, -1}));
    // canCreateTextTag still asks about the text range.
    EXPECT_EQ(suite()->canCreateTextTag(), IinKOVALogicCmd::query()->isValidTagRange(text.item, text.start, text.end));

    // The cells selected: the table suite, on the table model.
    ASSERT_TRUE(selection().selectCells(model, {{0, 0}, {0, 1}}));
    EXPECT_TRUE(suite()->isVarloTable());
    EXPECT_FALSE(suite()->canApplyinKOVATemplateTextFrameData());
    EXPECT_FALSE(suite()->canApplyinKOVATemplateAssetFrameData());
    EXPECT_FALSE(suite()->canApplyinKOVATemplateGroupFrameData());
    EXPECT_FALSE(suite()->canApplyinKOVATemplateActiveItemData());
    EXPECT_FALSE(suite()->canGetTextSelection());
    EXPECT_FALSE(suite()->isGotoSelectionPossible());
    EXPECT_TRUE(suite()->canEdit());
    goxKOVAPageItemDataHolder holder;
    holder.objectRef = goxKOVAObjectRef(L"T1", L"PriceTable");
    holder.statusRecord = 1;
    ASSERT_EQ(suite()->applyinKOVAPageItemData(holder), host::kSuccess);
    EXPECT_EQ(db->query<IinKOVAPageItemData>(model.GetUID())->getData().objectRef, holder.objectRef);
    EXPECT_NE(db->query<IinKOVAPageItemData>(first)->getData().objectRef, holder.objectRef);
    goxKOVAPageItemDataHolder read;
    suite()->getinKOVAPageItemData(read);
    EXPECT_EQ(read.objectRef, holder.objectRef);
    // Outputs of the text operations stay as the caller set them.
    Reported untouched{ref(4711), 8, 9};
    suite()->getSelectionProperties(true, untouched.item, untouched.start, untouched.end);
    EXPECT_EQ(untouched, (Reported{ref(4711), 8, 9}));
}

TEST_F(TextTableSuiteTest, TextBeyondTheComposedFramesIsNoTextSelection)
{
    // Overset text: no frame holds the caret.
    const UID small = textFrame({300, 10, 340, 20}, u"A story far too long for its one small frame to show all of it.");
    host::TextFrames::compose(*db, storyOf(small));
    ASSERT_TRUE(selection().selectText(ref(storyOf(small)), 60, 60));
    EXPECT_FALSE(suite()->canGetTextSelection());
    Reported untouched{ref(4711), 8, 9};
    suite()->getTextSelection(false, untouched.item, untouched.start, untouched.end);
    EXPECT_EQ(untouched, (Reported{ref(4711), 8, 9}));
    // Its frame is still the template target.
    EXPECT_TRUE(suite()->canApplyinKOVATemplateTextFrameData());
}

}  // namespace inKOVAUITextTableSuiteTest
