// A host table, or one of its cells, as a page item: the anchor frame and what it answers, the
// table's and a cell's location, the box, locks, and the operations that do nothing for tables.
#include <gtest/gtest.h>

#include "TableDocs.h"
#include "goxKOVAPageItemDataHolder.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVATablePageItemHelper.h"

namespace inKOVATablePageItemHelperTest {

using namespace tabledocs;

class TablePageItemTest : public TableDocTest {};

TEST_F(TablePageItemTest, ATableInTheSecondFrameAnswersThatFramesDataButTheFirstFramesPage)
{
    // The second frame lies on another layer, off the page, with item data of its own.
    const UID notes = inKOVALogicUtils::getLayerUID(UIDRef(db, db->GetRootUID()), L"Notes", true);
    ASSERT_NE(notes, kInvalidUID);
    const UID notesLayer = spreadLayer(*db, 0, u"Notes");
    const UID table = threadedTable(8, 2, 2, notesLayer, 700);
    goxKOVAPageItemDataHolder data;
    data.fitHeightToContent = true;
    inKOVAPageItemHelper(UIDRef(db, second)).setKOVAPageItemData(data);

    for (const UIDRef& ref : {UIDRef(db, table), frameOfPart(table, 0)}) {
        inKOVATablePageItemHelper helper(ref);
        EXPECT_EQ(helper.getFrameUIDRef(), UIDRef(db, second));
        EXPECT_EQ(helper.getLayerName(), L"Notes");
        EXPECT_TRUE(helper.getKOVAPageItemData() == data);
        EXPECT_EQ(helper.getPageIndex(), inKOVAPageItemHelper(UIDRef(db, first)).getPageIndex());
        EXPECT_EQ(helper.getPageIndex(), 0);
        EXPECT_EQ(helper.getSpreadNumber(), 0);
        EXPECT_EQ(inKOVAPageItemHelper(UIDRef(db, second)).getPageIndex(), -1);
    }
}

TEST_F(TablePageItemTest, AnAnchorInOversetTextCountsAsShownInTheLastFrame)
{
    // Twenty lines overfill both frames: the anchor lies in overset text.
    const UID table = threadedTable(20, 2, 2);
    EXPECT_TRUE(parts(table).empty());
    const TableTextContainer& container = *db->query<TableTextContainer>(table);
    const FrameList& frames = *db->query<FrameList>(story);
    EXPECT_EQ(inKOVATablePageItemHelper::getFrameIndex(container, frames), 1);
    EXPECT_EQ(inKOVATablePageItemHelper(UIDRef(db, table)).getFrameUIDRef(), UIDRef(db, second));
    // Without parts the table has no bounds and no box.
    EXPECT_EQ(inKOVATablePageItemHelper(UIDRef(db, table)).getLocation(), PMRect());
    EXPECT_FALSE(inKOVATablePageItemHelper(UIDRef(db, table)).isInItemBox(60, 60));
}

TEST_F(TablePageItemTest, ASplitTableAnswersItsFirstPartsBoundsAndBothPartsBox)
{
    // Two lines, then eight rows of 22.4: three rows fit in the first frame, the rest go on.
    const UID table = threadedTable(2, 8, 2);
    const std::vector<TableLayoutPart> split = parts(table);
    ASSERT_EQ(split.size(), 2u);
    const PMRect firstPart = board(split[0]), secondPart = board(split[1]);

    inKOVATablePageItemHelper whole(UIDRef(db, table));
    EXPECT_EQ(whole.getKind(), 1);
    EXPECT_EQ(whole.getLocation(), firstPart);
    EXPECT_TRUE(whole.isInItemBox(secondPart.left + 1, secondPart.bottom - 1));
    EXPECT_TRUE(whole.isInItemBox(firstPart.left - 1e-9, firstPart.top));
    EXPECT_FALSE(whole.isInItemBox(firstPart.left - 1e-7, firstPart.top));

    inKOVATablePageItemHelper part(split[1].frameRef);
    EXPECT_EQ(part.getKind(), 2);
    EXPECT_EQ(part.getModelUIDRef(), UIDRef(db, table));
    EXPECT_EQ(part.getLocation(), secondPart);

    // A cell the part shows answers its own bounds; one it does not show, none.
    const GridAddress shown{split[1].bodyRows.start, 1};
    inKOVATablePageItemHelper cell(split[1].frameRef, shown);
    PMRect expected = split[1].frame()->GetCellBounds(shown);
    expected = split[1].frame()->GetInnerToPasteboardMatrix().transform(expected);
    EXPECT_EQ(cell.getLocation(), expected);
    EXPECT_LT(cell.getLocation().right, secondPart.right + 1e-8);
    EXPECT_EQ(inKOVATablePageItemHelper(split[1].frameRef, {0, 0}).getLocation(), PMRect());
    // A clone stands for the whole part again.
    const std::unique_ptr<goxPageItemHelper> copy = cell.clone();
    EXPECT_EQ(static_cast<const inKOVATablePageItemHelper&>(*copy).getLocation(), secondPart);
}

TEST_F(TablePageItemTest, MovingResizingDeletingAndItemDataDoNothing)
{
    const UID table = threadedTable(2, 2, 2);
    inKOVATablePageItemHelper helper(UIDRef(db, table));
    const std::string before = text(*db);
    markCommands();
    goxKOVAPageItemDataHolder data;
    data.fitHeightToContent = true;
    helper.setKOVAPageItemData(data);
    EXPECT_FALSE(helper.move(10, 10));
    EXPECT_EQ(helper.setBottom(500), 0.0);
    helper.destroy();
    EXPECT_EQ(commandsSinceMark(), 0u);
    EXPECT_TRUE(sameAs(*db, before));
    EXPECT_TRUE(db->IsValidUID(table));
}

TEST_F(TablePageItemTest, LocksOfTheFramesAndTheirLayer)
{
    const UID table = threadedTable(2, 2, 2);
    inKOVATablePageItemHelper helper(UIDRef(db, table));
    EXPECT_TRUE(helper.canMove());
    EXPECT_TRUE(helper.canModify());
    lockPosition(*db, first);
    EXPECT_FALSE(helper.canMove());
    lockPosition(*db, first, false);
    change([&] { db->modify<DocumentLayer>(layers(*db).FindByName(u"Layer 1"))->locked = true; });
    EXPECT_TRUE(helper.canMove());
    EXPECT_FALSE(helper.canModify());
}

TEST_F(TablePageItemTest, AnythingButATableGivesNeutralAnswers)
{
    const UID spline = frameAt(50, 50);
    inKOVATablePageItemHelper helper(UIDRef(db, spline));
    EXPECT_EQ(helper.getKind(), 0);
    EXPECT_EQ(helper.getModelUIDRef(), UIDRef::gNull);
    EXPECT_EQ(helper.getFrameUIDRef(), UIDRef::gNull);
    EXPECT_EQ(helper.getPageIndex(), -1);
    EXPECT_EQ(helper.getSpreadNumber(), -1);
    EXPECT_EQ(helper.getLayerName(), L"");
    EXPECT_FALSE(helper.canModify());
    EXPECT_TRUE(&helper.getKOVAPageItemData() == &inKOVATablePageItemHelper(UIDRef::gNull).getKOVAPageItemData());

    // Rebinding to a table detects the kind again.
    const UID table = threadedTable(0, 1, 1);
    helper.setPageItemIDData(goxPageItemIDData(UIDRef(db, table)));
    EXPECT_EQ(helper.getKind(), 1);
    EXPECT_EQ(helper.getFrameUIDRef(), UIDRef(db, first));
}

} // namespace inKOVATablePageItemHelperTest
