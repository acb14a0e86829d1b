#pragma once

#include <cstdint>
#include <cstdlib>

namespace kovabench {

// Whether the benchmarks run once at their smallest size (KOVA_BENCH_ONCE set, as the tests run
// them): a pass that checks that every benchmark still runs through, times nothing and reports no
// figure worth reading. Registrations ask it for their iteration and repetition counts, and
// benchmarks that pick sizes of their own take only the smallest.
inline bool once()
{
    static const bool on = std::getenv("KOVA_BENCH_ONCE") != nullptr;
    return on;
}

// The iterations (or repetitions) a registration asks for: one in a pass that runs them once.
inline int64_t iterations(int64_t n)
{
    return once() ? 1 : n;
}

inline int repetitions(int n)
{
    return once() ? 1 : n;
}

}  // namespace kovabench
