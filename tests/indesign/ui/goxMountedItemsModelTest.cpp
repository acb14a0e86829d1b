// The mounted items model: rows in cell order, the accessors in range, and the shared empty
// values past the last row.
#include <gtest/gtest.h>

#include "goxMountedItemsModel.h"
#include "host/UIDRef.h"

namespace goxMountedItemsModelTest {

namespace {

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
    model.setItemSelected(end, true);
    EXPECT_FALSE(model.getItemSelected(end));
    EXPECT_TRUE(model.getProduceName(end).empty());
    EXPECT_TRUE(model.getMountSource(end).empty());
    EXPECT_FALSE(model.isLocked(end));
    EXPECT_TRUE(model.getPageItems(end).empty());
    EXPECT_EQ(model.getCell(end), goxCell());
    EXPECT_EQ(&model.getMountedItems(end), &model.getMountedItems(end + 7)) << "one shared empty record";
    EXPECT_EQ(&model.getCell(end), &model.getCell(end + 1));

    model.setData({});
    EXPECT_EQ(model.size(), 0u);
    EXPECT_FALSE(model.isValid(0));
}

}  // namespace

}  // namespace goxMountedItemsModelTest
