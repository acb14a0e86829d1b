#pragma once
// Edits of plain lists of UIDs (children, stories).
#include <algorithm>
#include <iterator>
#include <vector>

#include "host/HostTypes.h"

namespace host {

// Removes the UID from a list that holds each UID at most once, searching from the end: what is
// removed is mostly what was made last, so that removing it costs the same in a long list as in a
// short one. False when the list does not hold it.
inline bool eraseNewest(std::vector<UID>& list, UID uid)
{
    const auto found = std::find(list.rbegin(), list.rend(), uid);
    if (found == list.rend())
        return false;
    list.erase(std::next(found).base());
    return true;
}

} // namespace host
