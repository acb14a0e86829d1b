#pragma once
// One text column of a page as placement sees it: its box (points, pasteboard coordinates, y
// growing downwards) and the vertical ranges that frames already occupy, in increasing order of
// start. A plain value; copies are deep.
#include <vector>

class goxColumnData {
public:
    class UsedRange {
    public:
        UsedRange() = default;
        UsedRange(double start, double end) : fStart(start), fEnd(end) {}
        double fStart = 0.0;  // top of the occupied range
        double fEnd = 0.0;    // its bottom
    };

    goxColumnData() = default;
    goxColumnData(double left, double right, double top, double bottom)
        : fLeft(left), fRight(right), fTop(top), fBottom(bottom)
    {
    }
    goxColumnData(const goxColumnData&) = default;
    goxColumnData& operator=(const goxColumnData&) = default;
    goxColumnData(goxColumnData&&) = default;
    goxColumnData& operator=(goxColumnData&&) = default;
    ~goxColumnData() = default;

    // Where the free area from `top` down ends: at the column bottom, or at the start of the first
    // used range that begins at `top` or below it; a range that begins right at `top` leaves no room.
    double freeAreaEnd(double top) const
    {
        double end = fBottom;
        for (const UsedRange& range : fUsedRanges)
            if (range.fStart >= top && range.fStart < end)
                end = range.fStart;
        return end;
    }

    double fLeft = 0.0;
    double fRight = 0.0;
    double fTop = 0.0;
    double fBottom = 0.0;
    std::vector<UsedRange> fUsedRanges;
};
