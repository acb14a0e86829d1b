#pragma once
// A point in page coordinates (points, y growing downwards): where a place request puts its next
// item and where placed frames stand.
#include <string>

class goxLocation {
public:
    goxLocation() = default;
    goxLocation(double x, double y) : x(x), y(y) {}

    bool operator==(const goxLocation& other) const { return x == other.x && y == other.y; }
    bool operator!=(const goxLocation& other) const { return !(*this == other); }

    // "X: <x> Y: <y>", numbers in a wide stream's default format.
    std::wstring toString() const;

    double x = 0.0;
    double y = 0.0;
};
