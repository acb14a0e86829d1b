// What asking for a placed object in every version of the place costs, against the sample server
// (a generated product G0 held in V-100 and V-300, not in V-200). Three ways are timed in every
// round, interleaved, in wall-clock time (the server's round trips are the cost): `one`, the one
// request in the place's own version that a place made before every version was asked; `batch`,
// goxPlaceVersionCheck::ask, all versions in one getObjectList call; `each`, one call per version.
// The counters give the smallest, median and largest microseconds of each way over the rounds,
// and the getObjectList calls of one round of each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "BenchMedian.h"
#include "SampleServerBench.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPlaceData.h"
#include "goxPlaceVersionCheck.h"
#include "goxVersionInterface.h"
#include "BenchOnce.h"

namespace goxPlaceVersionCheckBench {

double microsecondsOf(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_PlaceVersionCheck(benchmark::State& state)
{
    const int versionCount = static_cast<int>(state.range(0));
    kovabench::GeneratedServer generated(1);
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    const std::vector<std::wstring> all = {L"V-100", L"V-200", L"V-300", L"V-110"};
    goxPlaceData placeData;
    placeData.appendItem(goxKOVAObjectRef(L"G0", L"Product"));
    for (int i = 0; i < versionCount; ++i)
        placeData.addVersionObjectID(all[static_cast<size_t>(i) % all.size()]);
    const goxVersionDetailList details = goxVersionInterface::it()->getMapping(placeData.versionObjectIDs);
    if (details.empty()) {
        state.SkipWithError("no versions");
        return;
    }
    placeData.versionDetail = details.front();
    goxObjectRetrievalInterface* retrieval = goxObjectRetrievalInterface::it();

    std::vector<double> one, batch, each;
    int oneCalls = 0, batchCalls = 0, eachCalls = 0;
    size_t without = 0;
    for (auto _ : state) {
        generated.server.reset();
        auto start = std::chrono::steady_clock::now();
        const goxObjectDetailRequest own(placeData.versionDetail, placeData.getObjectRef());
        benchmark::DoNotOptimize(retrieval->getObjectDetail(own, true));
        one.push_back(microsecondsOf(start));
        oneCalls = generated.server.count("op getObjectList");

        generated.server.reset();
        start = std::chrono::steady_clock::now();
        goxObjectDetail reply;
        without = goxPlaceVersionCheck::ask(placeData, &reply).without.size();
        batch.push_back(microsecondsOf(start));
        batchCalls = generated.server.count("op getObjectList");

        generated.server.reset();
        start = std::chrono::steady_clock::now();
        for (const goxVersionDetail& version : details)
            benchmark::DoNotOptimize(
                retrieval->getObjectDetail(goxObjectDetailRequest(version, placeData.getObjectRef()), true));
        each.push_back(microsecondsOf(start));
        eachCalls = generated.server.count("op getObjectList");
    }
    kovabench::reportRange(state, "one us", one);
    kovabench::reportRange(state, "batch us", batch);
    kovabench::reportRange(state, "each us", each);
    state.counters["one calls"] = oneCalls;
    state.counters["batch calls"] = batchCalls;
    state.counters["each calls"] = eachCalls;
    state.counters["versions without"] = static_cast<double>(without);
}

BENCHMARK(BM_PlaceVersionCheck)
    ->ArgName("versions")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Iterations(kovabench::iterations(200))
    ->Unit(benchmark::kMillisecond);

}  // namespace goxPlaceVersionCheckBench
