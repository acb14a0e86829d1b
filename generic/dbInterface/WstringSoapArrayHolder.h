#pragma once
// A vector of wide strings as the vector of UTF-8 strings a request carries: one element per
// entry, in order, none skipped, duplicates kept.
#include <string>
#include <vector>

#include "WstringSoapDataAdaptor.h"

class WstringSoapArrayHolder : public SoapArrayHolder<std::wstring, std::string> {
public:
    // The vector must outlive the holder, unchanged.
    explicit WstringSoapArrayHolder(const std::vector<std::wstring>& values);
};
