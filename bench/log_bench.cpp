// The cost of the log's hot paths: the level question for a category already met (every
// front-end asks it before formatting), a debug message whose level is off, and a line written
// (the target file is opened, examined and closed for every message).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "goxLog.h"
#include "goxLogMessage.h"

namespace log_bench {

struct LogSetUp {
    LogSetUp()
    {
        char pattern[] = "/tmp/kovabenchXXXXXX";
        folder = ::mkdtemp(pattern);
        ::setenv("HOME", folder.c_str(), 1);
        goxLog::it()->initialise();
    }
    ~LogSetUp() { std::filesystem::remove_all(folder); }
    std::string folder;
};

LogSetUp& setUp()
{
    static LogSetUp instance;
    return instance;
}

void BM_IsOnKnownCategory(benchmark::State& state)
{
    setUp();
    goxLog* log = goxLog::it();
    log->isOn(goxLog::debug, "bench/category");
    for (auto _ : state)
        benchmark::DoNotOptimize(log->isOn(goxLog::debug, "bench/category"));
}
BENCHMARK(BM_IsOnKnownCategory);

void BM_DebugMessageOff(benchmark::State& state)
{
    setUp();
    for (auto _ : state)
        goxLogMessage::debug(GOX_SITE, "not formatted %d %s", 42, "at all");
}
BENCHMARK(BM_DebugMessageOff);

void BM_WarningWritten(benchmark::State& state)
{
    setUp();
    for (auto _ : state)
        goxLogMessage::warning(GOX_SITE, "a written line %d", 42);
}
BENCHMARK(BM_WarningWritten);

}  // namespace log_bench
