#pragma once
// One page as placement and pagination see it: its spread and index, its edges (points,
// pasteboard coordinates, y growing downwards), its side and its columns from left to right.
// A plain value; copies are deep.
#include <cstdint>
#include <vector>

#include "goxColumnData.h"

class goxPagePlaceData {
public:
    goxPagePlaceData() = default;
    goxPagePlaceData(const goxPagePlaceData&) = default;
    goxPagePlaceData& operator=(const goxPagePlaceData&) = default;
    goxPagePlaceData(goxPagePlaceData&&) = default;
    goxPagePlaceData& operator=(goxPagePlaceData&&) = default;
    ~goxPagePlaceData() = default;

    int32_t fSpreadIndex = 0;
    int32_t fPageIndex = 0;  // counted from 0
    double fLeft = 0.0;
    double fRight = 0.0;
    double fTop = 0.0;
    double fBottom = 0.0;
    bool fLeftPage = true;  // false only for a right-hand page
    std::vector<goxColumnData> fColumns;
};
