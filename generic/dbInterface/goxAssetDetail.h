#pragma once
// One asset of a server object, or one asset that a value or a table reference points to.
// A plain value: copies are deep, nothing refers back to the reply it was converted from.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "goxAttribID.h"
#include "goxKOVAObjectRef.h"

class goxAssetDetail {
public:
    goxAssetDetail();
    goxAssetDetail(const goxAssetDetail&) = default;
    goxAssetDetail& operator=(const goxAssetDetail&) = default;
    goxAssetDetail(goxAssetDetail&&) = default;
    goxAssetDetail& operator=(goxAssetDetail&&) = default;
    ~goxAssetDetail() = default;

    // One line for traces and object dumps: every item followed by ", ", the last one too.
    std::wstring toString() const;

    // Equal when the reference types, the objects, the names and the relative paths are equal;
    // content, version, dates, sizes and the rest take no part.
    bool operator==(const goxAssetDetail& other) const;
    bool operator!=(const goxAssetDetail& other) const { return !(*this == other); }
    // Order for ordered sets: reference type, object, name, relative path.
    bool operator<(const goxAssetDetail& other) const;

    std::wstring name;
    goxAttribID referenceType;
    std::vector<uint8_t> content;
    goxKOVAObjectRef object;
    std::wstring version;
    // Broken-down calendar time; the reply conversion fills seconds to year (month 1 to 12,
    // full year) and leaves the rest zero.
    std::tm editDate;
    std::wstring relativePath;
    bool extraFlag = true;
    std::wstring extraText;
    double width = 0.0;
    double height = 0.0;
    std::wstring transformation;

private:
    // Negative, 0 or positive over the four members that identify an asset.
    int compareKey(const goxAssetDetail& other) const;
};
