#pragma once
// Removal of the parts of a repeated text area (repeats, attribute groups): each part is a story
// range [start, end), parts in story order, separated by what lies between one part's end and the
// next part's start.

#include <cstddef>
#include <vector>

#include "goxPageItemTextHelper.h"

struct goxTextPartRemoval {
    size_t removed = 0;     // parts deleted
    bool failed = false;    // the host refused a deletion; the parts before it stay
    long failedStart = 0;   // the range it refused
    long failedEnd = 0;
};

// Deletes every part that `drop(part)` selects, from the last to the first, so that the places of
// the parts still to be handled stay valid. A part goes with the separator before it; the first
// part, having none, goes with what lies between it and the next part that stays (whose place has
// moved back by what was deleted between them), so that the area's markers and the other parts
// stay whole. Stops at the first deletion the host refuses.
template <class Part, class Drop>
goxTextPartRemoval removeTextParts(const std::vector<Part>& parts, Drop drop, goxPageItemTextHelper& helper)
{
    goxTextPartRemoval result;
    for (size_t i = parts.size(); i-- > 0;) {
        if (!drop(parts[i]))
            continue;
        long start = 0, end = 0;
        if (i > 0) {
            start = parts[i - 1].end;
            end = parts[i].end;
        } else {
            size_t next = 1;
            while (next < parts.size() && drop(parts[next]))
                ++next;
            start = parts[0].start;
            end = next < parts.size() ? parts[next].start - (parts[next - 1].end - parts[0].end) : parts[0].end;
        }
        if (!helper.deleteText(start, end)) {
            result.failed = true;
            result.failedStart = start;
            result.failedEnd = end;
            break;
        }
        ++result.removed;
    }
    return result;
}
