#pragma once

#include <algorithm>
#include <vector>

namespace kovabench {

// The upper median of the timings (0 for none): the figure a run of interleaved timings reports,
// which one slow repetition does not move.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

}  // namespace kovabench
