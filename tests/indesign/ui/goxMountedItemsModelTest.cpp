// The mounted items model: rows in cell order, the accessors in range, and the shared empty
// values past the last row.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "goxMountedItemsModel.h"
#include "IinKOVALogicCmd.h"
#include "IinKOVALogicDocCmd.h"
#include "PlanDocument.h"
#include "UIServerFixture.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAStringSupport.h"
#include "host/Session.h"
#include "host/UIDRef.h"

namespace goxMountedItemsModelTest {

namespace {

// The mount source is made from the name, so a mix-up of rows shows in either accessor. The flag
// keeps its default, which the test later reads as not selected, and the null database will do
// because the frames are merely counted.
goxMountedItemsModel::MountedItems items(const std::wstring& name, bool locked, std::initializer_list<host::UID> uids)
{
    goxMountedItemsModel::MountedItems record;
    record.productName = name;
    record.mountSource = L"source of " + name;
    record.locked = locked;
    for (host::UID uid : uids)
        record.frames.insert(goxPageItemIDData(host::UIDRef(nullptr, uid)));
    return record;
}

TEST(MountedItemsModel, RowsFollowCellOrderAndPastTheEndAreSharedEmpties)
{
    // Entered out of order: the rows follow the cells' coordinates, then their identifiers.
    const goxCell lower(10, 50, 90, 80, L"c2"), upper(10, 10, 90, 40, L"c1"), twin(10, 10, 90, 40, L"c0");
    // twin and upper share their coordinates, so c0 precedes c1 by identifier; lower has 50
    // against their 10 in the second number and comes last. The rows are therefore c0, c1, c2,
    // whatever the order of entry.
    goxMountedItemsModel::CellMap cells{
        {lower, items(L"P2", true, {7})}, {upper, items(L"P1", false, {3, 4})}, {twin, items(L"P0", false, {9})}};
    goxMountedItemsModel& model = goxMountedItemsModel::it();
    model.setData(cells);
    cells.clear();
    ASSERT_EQ(model.size(), 3u) << "the model keeps its own copy";
    EXPECT_EQ(model.getCell(0), twin);
    EXPECT_EQ(model.getCell(1), upper);
    EXPECT_EQ(model.getCell(2), lower);
    EXPECT_EQ(model.getProduceName(1), L"P1");
    EXPECT_EQ(model.getMountSource(2), L"source of P2");
    EXPECT_TRUE(model.isLocked(2));
    EXPECT_FALSE(model.isLocked(1));
    EXPECT_EQ(model.getPageItems(1).size(), 2u);
    EXPECT_EQ(model.getMountedItems(0).productName, L"P0");
    EXPECT_FALSE(model.getItemSelected(1));
    model.setItemSelected(1, true);
    EXPECT_TRUE(model.getItemSelected(1));
    EXPECT_TRUE(model.getMountedItems(1).flag);

    const size_t end = model.size();
    EXPECT_TRUE(model.isValid(end - 1));
    EXPECT_FALSE(model.isValid(end));
    // Writing past the end has to be dropped: if it marked the shared empty record, the rows past
    // the end would read as selected.
    model.setItemSelected(end, true);
    EXPECT_FALSE(model.getItemSelected(end));
    EXPECT_TRUE(model.getProduceName(end).empty());
    EXPECT_TRUE(model.getMountSource(end).empty());
    EXPECT_FALSE(model.isLocked(end));
    EXPECT_TRUE(model.getPageItems(end).empty());
    EXPECT_EQ(model.getCell(end), goxCell());
    // Addresses are compared, not values: two different indexes past the end have to lead to the
    // same object.
    EXPECT_EQ(&model.getMountedItems(end), &model.getMountedItems(end + 7)) << "one shared empty record";
    EXPECT_EQ(&model.getCell(end), &model.getCell(end + 1));

    // The model outlives the test, so its rows are taken out again.
    model.setData({});
    EXPECT_EQ(model.size(), 0u);
    EXPECT_FALSE(model.isValid(0));
}

// The rows of a document made from PP1, as the logic plug-in lists its mounted cells: the page
// template's items (no cell) first, then c1 to c3 in cell order; c4 and c5 mount nothing.
class MountedItemsOnServer : public kovatest::UIServerFixture {};

TEST_F(MountedItemsOnServer, TheCellsOfADocumentMadeFromAPlanAreTheRows)
{
    // The logic plug-in has to run first, since the document is asked for its cells through that
    // plug-in's interface.
    plugIns().startup();
    host::Database* db = kovatest::documentFromPlan(L"PP1");
    ASSERT_NE(db, nullptr);
    const host::UIDRef made = db->GetRootRef();
    IinKOVALogicDocCmd* document = IinKOVALogicDocCmd::query(made);
    ASSERT_NE(document, nullptr);

    goxMountedItemsModel& model = goxMountedItemsModel::it();
    model.setData(document->getMountedCells());
    ASSERT_EQ(model.size(), 4u);
    const std::wstring fromTemplate = goxKOVAStringSupport::getLocalisedString("0xa7b00kKOVAMountSourceTemplate");
    struct Row {
        const wchar_t* cell;
        const wchar_t* product;
    };
    // The name of a row is what its cell mounts: the product's ID for c1, the text itself for c2
    // and c3, and nothing for the template's own items.
    const Row rows[] = {{L"", L""}, {L"c1", L"P100"}, {L"c2", L"Summer sale"}, {L"c3", L"Check prices"}};
    // Collects the frames of all four rows; insert reports false for one already met, so a frame
    // listed twice fails at its second row.
    std::set<goxPageItemIDData> frames;
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(model.isValid(i));
        EXPECT_EQ(model.getCell(i).cellID, rows[i].cell);
        EXPECT_EQ(model.getProduceName(i), rows[i].product);
        EXPECT_EQ(model.getMountSource(i), fromTemplate);
        EXPECT_FALSE(model.isLocked(i));
        EXPECT_FALSE(model.getItemSelected(i));
        ASSERT_FALSE(model.getPageItems(i).empty());
        for (const goxPageItemIDData& frame : model.getPageItems(i))
            EXPECT_TRUE(frames.insert(frame).second) << "a frame is listed in one row only";
    }
    EXPECT_EQ(model.getPageItems(1).size(), 13u) << "c1's product frames";
    model.setItemSelected(2, true);
    EXPECT_TRUE(model.getItemSelected(2));
    EXPECT_FALSE(model.getItemSelected(3));

    // Past the last row: nothing is selected and every accessor answers the shared empties.
    model.setItemSelected(4, true);
    EXPECT_FALSE(model.isValid(4));
    EXPECT_FALSE(model.getItemSelected(4));
    EXPECT_EQ(model.getCell(4), goxCell());
    EXPECT_TRUE(model.getProduceName(4).empty());
    EXPECT_TRUE(model.getMountSource(4).empty());
    EXPECT_FALSE(model.isLocked(4));
    EXPECT_TRUE(model.getPageItems(4).empty());
    EXPECT_EQ(&model.getMountedItems(4), &model.getMountedItems(40));
    host::Session::current().closeDocument(made.GetDataBase());
    // The rows name frames of the document just closed, so they must not stay behind in the shared
    // model.
    model.setData({});
}

}  // namespace

}  // namespace goxMountedItemsModelTest
