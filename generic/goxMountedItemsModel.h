#pragma once
// The record of one mounted plan cell, as the host document lists the mounted cells and the
// mounted-items dialog shows them. The document model only passes it through.
#include <set>
#include <string>

#include "goxPageItemIDData.h"

class goxMountedItemsModel {
public:
    class MountedItems {
    public:
        const std::wstring& getProduceName() const { return productName; }

        std::wstring productName;
        std::wstring mountSource;
        bool locked = false;
        bool flag = false;  // a second state of the record; the host document lists every cell with false
        std::set<goxPageItemIDData> frames;  // the frames mounted in the cell
    };
};
