/*
 * Serves the mounted cells by row number from one map shared by the whole process. setData fills
 * the map, row turns an index into the entry at that position in cell order, and the getters read
 * through it. After another setData an index may mean a different cell, and references handed out
 * earlier must not be used.
 */
#include "goxMountedItemsModel.h"

#include <iterator>

namespace {

goxMountedItemsModel::CellMap sMountedCells;

// The getters return references, so an index past the end needs objects that outlive the call.
const goxMountedItemsModel::MountedItems kNoItems;
const goxCell kNoCell;

}  // namespace

goxMountedItemsModel& goxMountedItemsModel::it()
{
    static goxMountedItemsModel model;
    return model;
}

void goxMountedItemsModel::setData(const CellMap& data)
{
    sMountedCells = data;
}

size_t goxMountedItemsModel::size() const
{
    return sMountedCells.size();
}

bool goxMountedItemsModel::isValid(size_t index) const
{
    return index < sMountedCells.size();
}

const goxMountedItemsModel::CellMap::value_type* goxMountedItemsModel::row(size_t index) const
{
    if (!isValid(index))
        return nullptr;
    // A map has no random access, so this steps from the first entry and costs time proportional
    // to the index. With three cells, index 2 is the last entry and index 3 has already given
    // null.
    return &*std::next(sMountedCells.begin(), static_cast<std::ptrdiff_t>(index));
}

bool goxMountedItemsModel::getItemSelected(size_t index) const
{
    return getMountedItems(index).flag;
}

void goxMountedItemsModel::setItemSelected(size_t index, bool selected)
{
    // Looks the entry up itself because row only gives const access.
    if (isValid(index))
        std::next(sMountedCells.begin(), static_cast<std::ptrdiff_t>(index))->second.flag = selected;
}

const std::wstring& goxMountedItemsModel::getProduceName(size_t index) const
{
    return getMountedItems(index).productName;
}

const std::wstring& goxMountedItemsModel::getMountSource(size_t index) const
{
    return getMountedItems(index).mountSource;
}

bool goxMountedItemsModel::isLocked(size_t index) const
{
    return getMountedItems(index).locked;
}

const std::set<goxPageItemIDData>& goxMountedItemsModel::getPageItems(size_t index) const
{
    return getMountedItems(index).frames;
}

const goxCell& goxMountedItemsModel::getCell(size_t index) const
{
    const CellMap::value_type* entry = row(index);
    return entry ? entry->first : kNoCell;
}

const goxMountedItemsModel::MountedItems& goxMountedItemsModel::getMountedItems(size_t index) const
{
    const CellMap::value_type* entry = row(index);
    return entry ? entry->second : kNoItems;
}
