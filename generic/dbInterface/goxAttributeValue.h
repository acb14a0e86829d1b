#pragma once
// The values of one attribute of one server object: the value texts of a (possibly
// multi-valued) attribute or the assets the value refers to, with its paragraph style.
#include <string>
#include <vector>

#include "goxAssetDetail.h"
#include "goxAttribID.h"

class goxAttributeValue {
public:
    goxAttributeValue() = default;
    goxAttributeValue(const goxAttributeValue&) = default;
    goxAttributeValue& operator=(const goxAttributeValue&) = default;
    goxAttributeValue(goxAttributeValue&&) = default;
    goxAttributeValue& operator=(goxAttributeValue&&) = default;
    ~goxAttributeValue() = default;

    // The value as one text: the assets' text forms when there are assets, else the value texts,
    // with the separator between two of them.
    std::wstring getValueString(const wchar_t* separator) const;
    // Neither value texts nor assets.
    bool empty() const { return values.empty() && assets.empty(); }

    // Sorts the values with the longest text (separator ", ") first.
    struct ValueLengthCompare {
        bool operator()(const goxAttributeValue& a, const goxAttributeValue& b) const;
    };

    goxAttribID attribute;
    std::vector<std::wstring> values;
    std::vector<goxAssetDetail> assets;
    std::wstring paraStyleName;
};
