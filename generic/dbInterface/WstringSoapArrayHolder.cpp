/*
 * Makes one adaptor per string, each given the address of the caller's string.
 */
#include "WstringSoapArrayHolder.h"

WstringSoapArrayHolder::WstringSoapArrayHolder(const std::vector<std::wstring>& values) {
    adaptors.reserve(values.size());
    for (const std::wstring& value : values)
        adaptors.push_back(new WstringSoapDataAdaptor(&value));
}
