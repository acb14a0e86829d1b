/*
 * Orders ID texts; the base's <, == and != all go through the virtual compare, so an override
 * changes them too.
 */
#include "goxDB_ID.h"

#include <algorithm>

int goxDB_ID::compareText(const std::wstring& a, const std::wstring& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compare as code points (unsigned), never as signed units.
        const auto ca = static_cast<uint32_t>(a[i]);
        const auto cb = static_cast<uint32_t>(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // Signed, so sizes 2 and 3 give -1 rather than an unsigned wrap.
    const auto diff = static_cast<long long>(a.size()) - static_cast<long long>(b.size());
    return diff < 0 ? -1 : (diff > 0 ? 1 : 0);
}

int goxDB_ID::compare(const goxDB_ID& other) const
{
    return compareText(fID, other.fID);
}
