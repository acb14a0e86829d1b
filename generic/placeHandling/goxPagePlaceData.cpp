#include "goxPagePlaceData.h"

#include <algorithm>
#include <cmath>

#include "goxLogMessage.h"
#include "goxPageItem.h"

namespace {

// Whether the column's box meets the item's box, touching edges included.
bool meets(const goxColumnData& column, double left, double top, double right, double bottom)
{
    return column.fRight >= left && right >= column.fLeft && column.fBottom >= top && bottom >= column.fTop;
}

// Merges [start, end] into the column's ranges: before the first range that starts below it,
// into the first range it overlaps or touches (widening only that one, never joining it with the
// ranges after it), or at the end. The ranges being in order of start, those that start below
// the new one come after it; of those before, the first whose end reaches its start takes it in.
void insertRange(goxColumnData& column, double start, double end)
{
    goxColumnData::UsedRanges& ranges = column.fUsedRanges;
    const goxColumnData::UsedRanges& read = ranges;
    // Frames are mostly placed down the column: the new range then comes last, and no search
    // is needed.
    const size_t before =
        read.empty() || read.back().fStart <= end
            ? read.size()
            : static_cast<size_t>(std::partition_point(read.begin(), read.end(),
                                                       [end](const goxColumnData::UsedRange& r) { return r.fStart <= end; }) -
                                  read.begin());
    const size_t first = read.maxEnd(before) < start ? before : read.firstReaching(start, before);
    if (first < before)
        ranges.widen(first, start, end);
    else
        ranges.insertAt(before, goxColumnData::UsedRange(start, end));
}

}  // namespace

void goxPagePlaceData::setColumnTop(uint32_t index, double top)
{
    if (index >= fColumns.size()) {
        goxLogMessage::error(GOX_SITE, "setColumnTop illegal column index");
        return;
    }
    fColumns[index].fTop = top;
}

void goxPagePlaceData::setColumnBottom(uint32_t index, double bottom)
{
    if (index >= fColumns.size()) {
        goxLogMessage::error(GOX_SITE, "setColumnBottom illegal column index");
        return;
    }
    fColumns[index].fBottom = bottom;
}

void goxPagePlaceData::emptyUsageBelowPoint(double y, uint32_t column)
{
    if (column < 1 || column > fColumns.size())
        return;
    goxColumnData::UsedRanges& ranges = fColumns[column - 1].fUsedRanges;
    ranges.erase(std::remove_if(ranges.begin(), ranges.end(),
                                [y](const goxColumnData::UsedRange& range) {
                                    return range.fStart > y || (range.fStart < y && range.fEnd > y);
                                }),
                 ranges.end());
}

bool goxPagePlaceData::isInColumn(const goxPageItem* item, uint32_t index) const
{
    if (fColumns.size() <= 1)
        return true;
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    if (item)
        item->getLocation(left, top, right, bottom, true, false);
    const double gutter = fColumns[1].fLeft - fColumns[0].fRight;
    const size_t last = fColumns.size() - 1;
    for (size_t i = 0; i < fColumns.size(); ++i) {
        const goxColumnData& column = fColumns[i];
        const bool leftInside = i == 0 || left >= column.fLeft - gutter;
        const bool rightInside = i == last || right <= column.fRight + gutter;
        if (leftInside && rightInside)
            return i == index;
    }
    return false;
}

bool goxPagePlaceData::columnModelMatches(const goxPagePlaceData& other) const
{
    if (fColumns.size() != other.fColumns.size())
        return false;
    for (size_t i = 0; i < fColumns.size(); ++i) {
        const double width = fColumns[i].fRight - fColumns[i].fLeft;
        const double otherWidth = other.fColumns[i].fRight - other.fColumns[i].fLeft;
        if (std::abs(width - otherWidth) > 1.0)
            return false;
    }
    return true;
}

void goxPagePlaceData::addToUsage(const goxPageItem* item)
{
    if (!item || fColumns.empty())
        return;
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    if (!item->getLocation(left, top, right, bottom, false, true))
        return;
    for (goxColumnData& column : fColumns)
        if (meets(column, left, top, right, bottom))
            insertRange(column, top, bottom);
}

std::vector<goxColumnData::UsedRange> goxPagePlaceData::mergeItemsIntoUsedRange(
    const std::vector<goxPageItem*>& items) const
{
    std::vector<goxColumnData::UsedRange> merged(fColumns.size());
    for (const goxPageItem* item : items) {
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
        if (!item || !item->getLocation(left, top, right, bottom, true, false))
            continue;
        for (size_t i = 0; i < fColumns.size(); ++i) {
            if (!meets(fColumns[i], left, top, right, bottom))
                continue;
            goxColumnData::UsedRange& range = merged[i];
            if (range.fStart == 0.0 && range.fEnd == 0.0) {
                range = goxColumnData::UsedRange(top, bottom);
            } else {
                range.fStart = std::min(range.fStart, top);
                range.fEnd = std::max(range.fEnd, bottom);
            }
        }
    }
    return merged;
}

void goxPagePlaceData::addToUsage(const std::vector<goxPageItem*>& items)
{
    const std::vector<goxColumnData::UsedRange> merged = mergeItemsIntoUsedRange(items);
    for (size_t i = 0; i < merged.size(); ++i)
        if (merged[i].fStart != 0.0 || merged[i].fEnd != 0.0)
            insertRange(fColumns[i], merged[i].fStart, merged[i].fEnd);
}
