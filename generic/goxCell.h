#pragma once
// A plan cell: its bounds (left, top, right, bottom, in millimetres as the page plan gives them)
// and its cell ID. Ordered by the four bounds in turn, then the ID, where cells key ordered maps.
#include <string>

class goxCell {
public:
    goxCell() = default;
    goxCell(double left, double top, double right, double bottom, const std::wstring& cellID)
        : left(left), top(top), right(right), bottom(bottom), cellID(cellID)
    {
    }

    bool operator<(const goxCell& other) const;
    bool operator==(const goxCell& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom &&
               cellID == other.cellID;
    }
    bool operator!=(const goxCell& other) const { return !(*this == other); }

    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    std::wstring cellID;
};
