// The host table helper measured across the frames of its story (room below the table, the last
// frame, room below one row's part, the limits of a page column) and working on single parts
// (rows shown, row heights, page, deleting to the table's end, the owning frame).
#include <gtest/gtest.h>

#include "TableDocs.h"
#include "goxPageItemText.h"
#include "goxTableRef.h"
#include "host/TextCommands.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemTableHelper.h"
#include "inKOVAPageFactory.h"
#include "inKOVAPageItemTextHelper.h"
#include "inKOVAPageItemTextTableCellHelper.h"
#include "support/CachedLog.h"

namespace inKOVATablePartsTest {

using namespace tabledocs;

namespace {

constexpr double kRow = 22.4;  // a default row

class TablePartsTest : public TableDocTest {
protected:
    // `count` frames 300 x 100 stacked 150 apart from (50, 50), threaded; the story.
    UID threadFrames(int count)
    {
        frames.clear();
        for (int i = 0; i < count; ++i)
            frames.push_back(frameAt(50, 50 + 150 * i));
        for (int i = 1; i < count; ++i)
            link(frames[static_cast<size_t>(i) - 1], frames[static_cast<size_t>(i)]);
        first = frames.front();
        story = storyOf(first);
        return story;
    }
    PMRect frameBoard(size_t i) const { return layout_test::pasteboard(*db, frames.at(i)); }
    void setPlaceholderFlag(inKOVAPageItemTableHelper& helper, bool flag)
    {
        goxXMLElement element;
        element.setString(L"<KOVATABLE TT=\"Specs\" O=\"P1\" OT=\"Product\"/>");
        goxTableRef tag(element, nullptr);
        tag.setHasEmptyLastRow(flag);
        helper.setXMLElement(tag);
    }

    std::vector<UID> frames;
};

TEST_F(TablePartsTest, RoomBelowATableThatEndsInItsFirstFrame)
{
    threadFrames(2);
    const UID t = table(story, 0, 2, 2);
    inKOVAPageItemTableHelper helper(UIDRef(db, t));
    double distance = -1;
    bool isLast = true;
    ASSERT_TRUE(helper.getDistanceToFrameEnd(false, distance, isLast));
    // From the table's bottom less its last row to the frame's bottom (above the margin line).
    const PMRect part = board(parts(t).at(0));
    EXPECT_NEAR(distance, frameBoard(0).bottom - (part.bottom - kRow), 1e-8);
    EXPECT_NEAR(part.bottom - part.top, 2 * kRow, 1e-8);
    EXPECT_FALSE(isLast) << "the story goes on in a second frame";
    EXPECT_NEAR(helper.getDistanceToFrameEnd(false), distance, 1e-8);
    EXPECT_FALSE(helper.isLastFrame());
    EXPECT_FALSE(helper.isFilledToEndOfLastFrame());
}

TEST_F(TablePartsTest, WithToStoryEndTheLaterFramesHeightsAreAdded)
{
    threadFrames(4);
    insert(story, 0, u"a\rb\rc\rd\re\rf\r");  // six lines fill the first frame
    const UID t = table(story, length(story) - 1, 2, 1);
    ASSERT_EQ(parts(t).size(), 1u);
    inKOVAPageItemTableHelper helper(UIDRef(db, t));
    double toFrame = 0, toStory = 0;
    bool isLast = true;
    ASSERT_TRUE(helper.getDistanceToFrameEnd(false, toFrame, isLast));
    ASSERT_TRUE(helper.getDistanceToFrameEnd(true, toStory, isLast));
    EXPECT_FALSE(isLast);
    EXPECT_NEAR(toStory - toFrame, 200, 1e-8) << "frames 3 and 4";
    const PMRect part = board(parts(t).at(0));
    EXPECT_NEAR(toFrame, frameBoard(1).bottom - (part.bottom - kRow), 1e-8);
}

TEST_F(TablePartsTest, APartHoldingNoMoreThanThePlaceholderRowIsMeasuredByThePartBeforeIt)
{
    threadFrames(2);
    const UID t = table(story, 0, 5, 1);  // four rows fill the first frame, the fifth goes on
    const std::vector<TableLayoutPart> p = parts(t);
    ASSERT_EQ(p.size(), 2u);
    ASSERT_EQ(p[1].bodyRows, (RowRange{4, 1}));
    inKOVAPageItemTableHelper helper(UIDRef(db, t));
    double distance = 0;
    bool isLast = false;
    ASSERT_TRUE(helper.getDistanceToFrameEnd(false, distance, isLast));
    EXPECT_NEAR(distance, frameBoard(0).bottom - board(p[0]).bottom, 1e-8) << "the first part, whole";
    EXPECT_FALSE(isLast);

    // With a row more, the last part holds two rows: the table is measured where it ends, its
    // last row left out.
    ASSERT_EQ(db->query<TableCommands>(t)->InsertRows({4, 1}, 1, 0), kSuccess);
    compose(story);
    ASSERT_EQ(parts(t).at(1).bodyRows, (RowRange{4, 2}));
    ASSERT_TRUE(helper.getDistanceToFrameEnd(false, distance, isLast));
    EXPECT_TRUE(isLast);
    EXPECT_NEAR(distance, frameBoard(1).bottom - (board(parts(t).at(1)).bottom - kRow), 1e-8);
}

TEST_F(TablePartsTest, AMeasureThatFailsLeavesTheTableInTheLastFrame)
{
    const UID loose = TextCommands::NewStory(*db, u"ab");  // a story without frames
    ASSERT_EQ(QueryUtils<TableUtils>()->InsertTable(UIDRef(db, loose), 1, 2, 2, 0, 0, 0, 0), kSuccess);
    inKOVAPageItemTableHelper helper(QueryUtils<TableUtils>()->GetTableModel(UIDRef(db, loose), 1));
    double distance = 5;
    bool isLast = false;
    EXPECT_FALSE(helper.getDistanceToFrameEnd(true, distance, isLast));
    EXPECT_EQ(distance, 0);
    EXPECT_TRUE(isLast);
    EXPECT_TRUE(helper.isLastFrame());
    EXPECT_TRUE(helper.isFilledToEndOfLastFrame());
    EXPECT_EQ(helper.getDistanceToFrameEnd(true), 0);
    EXPECT_EQ(helper.getPartPageIndex(), -1);
    EXPECT_EQ(helper.getOwner(), nullptr);
}

TEST_F(TablePartsTest, RoomBelowOneRowsPart)
{
    threadFrames(3);
    const UID t = table(story, 0, 9, 1);  // rows 0-3, 4-7, 8
    const std::vector<TableLayoutPart> p = parts(t);
    ASSERT_EQ(p.size(), 3u);
    ASSERT_EQ(p[2].bodyRows, (RowRange{8, 1}));
    inKOVAPageItemTableHelper helper(UIDRef(db, t));
    const double limit = 1000;
    EXPECT_EQ(helper.getRemainingSpace(20, limit, false), -1) << "a row in no part";
    EXPECT_EQ(helper.getRemainingSpace(1, limit, true), -1) << "complete, and the table goes on";
    EXPECT_EQ(helper.getRemainingSpace(1, limit, false), -1) << "the next part holds four rows";
    // The next part holds only the placeholder row: this part's room.
    EXPECT_NEAR(helper.getRemainingSpace(5, limit, false), limit - board(p[1]).bottom, 1e-8);
    // The last part: its placeholder row left out unless the table is complete.
    EXPECT_NEAR(helper.getRemainingSpace(8, limit, false), limit - (board(p[2]).bottom - kRow), 1e-8);
    EXPECT_NEAR(helper.getRemainingSpace(8, limit, true), limit - board(p[2]).bottom, 1e-8);
}

TEST_F(TablePartsTest, RowsOfAPartAndTheirHeights)
{
    threadFrames(2);
    const UID t = table(story, 0, 3, 1);  // every row in the first frame, tagged too
    inKOVAPageItemTableHelper model(UIDRef(db, t));
    kovatest::CachedLog log;
    EXPECT_EQ(model.getPartRowCount(), 3u);
    EXPECT_EQ(log.count("Asked for part row count, but working with table model"), 1u);
    // The placeholder flag lives on the table's element.
    goxXMLElement element;
    element.setString(L"<KOVATABLE TT=\"Specs\" O=\"P1\" OT=\"Product\"/>");
    ASSERT_TRUE(inKOVAPageItemTextTableCellHelper(UIDRef(db, t), {0, 0}).tagTable(element));
    compose(story);
    inKOVAPageItemTableHelper part(frameOfPart(t, 0));
    EXPECT_EQ(part.getPartRowCount(), 3u);
    setPlaceholderFlag(model, true);
    EXPECT_EQ(part.getPartRowCount(), 2u) << "the placeholder row is no row of the part";
    EXPECT_NEAR(part.getPartRowHeight(2), kRow, 1e-8);
    EXPECT_EQ(part.getPartPageIndex(), 0);
    EXPECT_EQ(model.getPartPageIndex(), 0);
    unsigned long start = 0, end = 0;
    ASSERT_TRUE(model.getPositionRange(start, end));
    EXPECT_EQ(start, 1u) << "after the element's marker";
    EXPECT_EQ(end, 1 + static_cast<unsigned long>(db->query<TableTextContainer>(t)->GetSpan()));
    std::unique_ptr<goxPageItemText> owner = part.getOwner();
    ASSERT_NE(owner, nullptr);
    const auto* ownerHelper = dynamic_cast<const inKOVAPageItemHelper*>(owner->getHelper());
    ASSERT_NE(ownerHelper, nullptr);
    EXPECT_EQ(ownerHelper->getFrameUIDRef().GetUID(), first);
}

TEST_F(TablePartsTest, DeletingToTheTablesEndFromThePartOrTheWholeTable)
{
    threadFrames(2);
    const UID t = table(story, 0, 6, 1);  // rows 0-3, 4-5
    ASSERT_EQ(parts(t).size(), 2u);
    inKOVAPageItemTableHelper second(frameOfPart(t, 1));
    second.deleteToTableEnd();
    ASSERT_NE(db->GetClass(t), kInvalidClass);
    EXPECT_EQ(db->query<TableModel>(t)->rows, 4);

    compose(story);
    inKOVAPageItemTableHelper firstPart(frameOfPart(t, 0));
    markCommands();
    firstPart.deleteToTableEnd();
    EXPECT_EQ(db->GetClass(t), kInvalidClass);
    EXPECT_EQ(commandsSinceMark(), 1u);
    EXPECT_TRUE(db->query<StoryTables>(story)->tables.empty());
}

TEST_F(TablePartsTest, LimitsOfATextItemAreCutAtThePagesFirstColumn)
{
    goxPageFactory::Implementation* installed = goxPageFactory::install(&inKOVAPageFactory::instance());
    const UID tall = textFrame({50, 400, 350, 900});  // runs below the page's margin (756)
    goxPageItemText text(new inKOVAPageItemHelper(UIDRef(db, tall)), new inKOVAPageItemTextHelper(UIDRef(db, tall)), nullptr);
    threadFrames(1);
    const UID t = table(story, 0, 2, 1);
    inKOVAPageItemTableHelper helper(UIDRef(db, t));
    double bottom = 0, height = 0;
    ASSERT_TRUE(helper.getLimits(text, bottom, height));
    double l = 0, top = 0, r = 0, b = 0;
    text.getLocation(l, top, r, b, true, false);
    EXPECT_LT(bottom, b);
    EXPECT_GT(height, 0);
    EXPECT_FALSE(helper.isGreaterThanColumnHeight(100));
    EXPECT_TRUE(helper.isGreaterThanColumnHeight(2000));
    goxPageFactory::install(installed);
}

} // namespace

} // namespace inKOVATablePartsTest
