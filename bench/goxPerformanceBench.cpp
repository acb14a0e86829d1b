// Cost of timing an operation: starting and ending one item at a nesting depth, with the log
// initialised on its default options (trace lines and record logging off), as in production.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "goxLog.h"
#include "goxPerformance.h"
#include "BenchOnce.h"

namespace goxPerformanceBench {

void initialiseLogOnce()
{
    static bool done = false;
    if (done)
        return;
    // Keep the log's folders out of the user's home.
    char pattern[] = "/tmp/kovabenchXXXXXX";
    if (const char* home = ::mkdtemp(pattern))
        ::setenv("HOME", home, 1);
    goxLog::it()->initialise();
    goxPerformance::setRecordLimit(10);
    done = true;
}

void BM_ItemAtDepth(benchmark::State& state)
{
    initialiseLogOnce();
    const auto depth = static_cast<size_t>(state.range(0));
    std::vector<std::unique_ptr<goxPerformance::Item>> enclosing;
    for (size_t i = 0; i < depth; ++i)
        enclosing.push_back(std::make_unique<goxPerformance::Item>(goxPerformance::SCRIPT_ACTION, L"level", L""));
    for (auto _ : state) {
        goxPerformance::Item item(goxPerformance::FUNCTION_STATE, L"measured", L"");
        benchmark::DoNotOptimize(&item);
    }
    while (!enclosing.empty())
        enclosing.pop_back();
}
// Every finished item stays as a child of the enclosing record, so the runs are bounded.
BENCHMARK(BM_ItemAtDepth)->Arg(1)->Arg(8)->Arg(32)->Iterations(kovabench::iterations(200000));

void BM_AddInfo(benchmark::State& state)
{
    initialiseLogOnce();
    goxPerformance::Item outer(goxPerformance::SCRIPT_ACTION, L"outer", L"");
    for (auto _ : state) {
        goxPerformance::Item item(goxPerformance::FUNCTION_STATE, L"measured", L"");
        item.addInfo(42);
    }
}
BENCHMARK(BM_AddInfo)->Iterations(kovabench::iterations(200000));

// The floor: one processor-time reading, two of which every item takes.
void BM_ClockReading(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(std::clock());
}
BENCHMARK(BM_ClockReading);

}  // namespace goxPerformanceBench
