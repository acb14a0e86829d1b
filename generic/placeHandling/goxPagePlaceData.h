#pragma once
// One page as placement and pagination see it: its spread and index, its edges (points,
// pasteboard coordinates, y growing downwards), its side and its columns from left to right.
// A plain value; copies are deep.
#include <cstdint>
#include <vector>

#include "goxColumnData.h"

class goxPageItem;

class goxPagePlaceData {
public:
    goxPagePlaceData() = default;
    goxPagePlaceData(const goxPagePlaceData&) = default;
    goxPagePlaceData& operator=(const goxPagePlaceData&) = default;
    goxPagePlaceData(goxPagePlaceData&&) = default;
    goxPagePlaceData& operator=(goxPagePlaceData&&) = default;
    ~goxPagePlaceData() = default;

    // Drops the columns; spread, page, edges and side stay.
    void clear() { fColumns.clear(); }
    // Column edits by 0-based index; an index past the columns changes nothing and is logged.
    void setColumnTop(uint32_t index, double top);
    void setColumnBottom(uint32_t index, double bottom);
    // Removes, in the column numbered from 1, every used range that starts below y or holds y
    // strictly inside; a number outside 1..count changes nothing.
    void emptyUsageBelowPoint(double y, uint32_t column);
    // Whether the item lies in the column (0-based) by its left and right edges, a gutter of
    // play on either side; every item lies in every column of a page with one column or none.
    bool isInColumn(const goxPageItem* item, uint32_t index) const;
    // Same number of columns, each no more than a point wider or narrower than its counterpart.
    bool columnModelMatches(const goxPagePlaceData& other) const;
    // Records the frame's vertical extent in every column its box meets (edges included).
    void addToUsage(const goxPageItem* item);
    // Records a group as one block per column: from its highest top to its lowest bottom.
    void addToUsage(const std::vector<goxPageItem*>& items);
    // Per column, the span of the items that meet it; [0, 0] for a column no item meets.
    std::vector<goxColumnData::UsedRange> mergeItemsIntoUsedRange(const std::vector<goxPageItem*>& items) const;

    int32_t fSpreadIndex = 0;
    int32_t fPageIndex = 0;  // counted from 0
    double fLeft = 0.0;
    double fRight = 0.0;
    double fTop = 0.0;
    double fBottom = 0.0;
    bool fLeftPage = true;  // false only for a right-hand page
    std::vector<goxColumnData> fColumns;
};
