#pragma once

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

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

// The calling thread's processor time, in seconds.
inline double threadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Smallest, median and largest of the values, as counters under the name.
inline void reportRange(benchmark::State& state, const std::string& name, const std::vector<double>& values)
{
    if (values.empty())
        return;
    state.counters[name + " min"] = *std::min_element(values.begin(), values.end());
    state.counters[name + " med"] = median(values);
    state.counters[name + " max"] = *std::max_element(values.begin(), values.end());
}

}  // namespace kovabench
