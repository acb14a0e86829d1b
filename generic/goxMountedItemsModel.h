#pragma once
// The mounted plan cells of a document, one row per cell in cell order, as the host document
// lists them and the mounted-items dialog shows them. The record's layout is shared by both
// plug-ins (the document model only passes it through); the rows are the UI's one process-wide
// copy, replaced at each opening of the dialog.
#include <cstddef>
#include <map>
#include <set>
#include <string>

#include "goxCell.h"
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
    using CellMap = std::map<goxCell, MountedItems>;

    static goxMountedItemsModel& it();

    // Replaces every row with a copy of the map.
    void setData(const CellMap& data);
    size_t size() const;
    bool isValid(size_t index) const;
    // The accessors answer shared empty values past the last row; the setter ignores such a row.
    bool getItemSelected(size_t index) const;
    void setItemSelected(size_t index, bool selected);
    const std::wstring& getProduceName(size_t index) const;
    const std::wstring& getMountSource(size_t index) const;
    bool isLocked(size_t index) const;
    const std::set<goxPageItemIDData>& getPageItems(size_t index) const;
    const goxCell& getCell(size_t index) const;
    const MountedItems& getMountedItems(size_t index) const;

private:
    goxMountedItemsModel() = default;
    const CellMap::value_type* row(size_t index) const;
};
