// A module place as a user makes it: P111 (a module, paginated through its rules with the template
// D10) in V-100 at the top of page 1, through the place action (goxXMLActionHandler::performPlace,
// the road of a script's and a page's place), over the stand-in host and the sample server. The
// document has P pages, and each page after the first holds 30 placed frames, so that what the
// place costs beyond its own page shows against P.
// `ModulePlace/P`: one place into a document of P pages (made untimed for each iteration); the
// time is the place's, and the counters are its processor milliseconds and the server requests it
// made (all of them, and getPathsToObject). Counting its instructions:
//   valgrind --tool=callgrind --toggle-collect='goxXMLActionHandler::performPlace*'
//     build/bench/kova-bench --benchmark_filter='ModulePlace/200$'
// `ModulePlacePages`: P = 1, 50 and 200 side by side in each round, in a rotating order; reported
// are the smallest and largest processor time(50)/time(1) and time(200)/time(1) over the rounds.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "AutopageBenchPeer.h"
#include "HostLayerBench.h"
#include "SampleServerBench.h"
#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxPlaceData.h"
#include "goxSpaceUsageModel.h"
#include "goxXMLActionHandler.h"
#include "host/Session.h"
#include "inKOVADocumentHelper.h"
#include "BenchOnce.h"

namespace goxModulePlaceActionBench {

constexpr int kFramesPerPage = 30;

double threadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Place {
    double seconds = 0;
    double threadSeconds = 0;
    int requests = 0;
    int pathRequests = 0;
    bool placed = false;
};

// A new document of `pages` pages, every page after the first holding placed frames; then P111
// placed at the top of its first page's first column, timed.
Place placeModule(kovabench::GeneratedServer& generated, int pages)
{
    host::Session& session = host::Session::current();
    host::Database* db = session.newDocument();
    goxDocument destination(new inKOVADocumentHelper(db->GetRootRef()));
    Place result;
    goxDocumentHelper* helper = destination.getHelper();
    if (pages > 1)
        helper->insertPages(pages - 1, 0);
    for (int page = 1; page < pages; ++page)
        autopagebench::mountFrames(db, page, kFramesPerPage, L"SEC1", static_cast<unsigned long>(page), L"G0");
    goxSpaceUsageModel::PageInfo info;
    if (helper->getNumPages() != pages || !helper->getPageInfo(info, 0) || info.fColumns.empty()) {
        session.closeDocument(db);
        return result;
    }
    goxPlaceData placeData;
    placeData.appendItem(goxKOVAObjectRef(L"P111", L"Product"));
    placeData.mountType = 2;
    placeData.mountSource = L"D10";
    placeData.overrideDefaultTemplate = true;
    placeData.addVersionObjectID(L"V-100");
    placeData.versionDetail.versionID = L"V-100";
    placeData.versionDetail.contextID = goxContextID(L"1");
    placeData.versionDetail.workspaceID = goxDBInterface::getMainWorkspaceID();
    placeData.destLocation = goxLocation(info.fColumns.front().fLeft, info.fMargin.fTop);

    generated.server.reset();
    const auto start = std::chrono::steady_clock::now();
    const double threadStart = threadSeconds();
    result.placed = goxXMLActionHandler::performPlace(destination, placeData, L"");
    result.threadSeconds = threadSeconds() - threadStart;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.requests = generated.server.count("requests");
    result.pathRequests = generated.server.count("op getPathsToObject");
    destination.close(false);
    session.closeDocument(db);
    return result;
}

void BM_ModulePlace(benchmark::State& state)
{
    kovabench::HostLayer host;
    kovabench::GeneratedServer generated(1);
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    const int pages = static_cast<int>(state.range(0));
    // The first place fills the caches a user's session has filled by then.
    placeModule(generated, 1);
    Place last;
    double threadTotal = 0;
    bool ok = true;
    for (auto _ : state) {
        last = placeModule(generated, pages);
        state.SetIterationTime(last.seconds);
        threadTotal += last.threadSeconds;
        ok = ok && last.placed;
    }
    state.counters["cpu_ms"] = 1000 * threadTotal / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["requests"] = last.requests;
    state.counters["getPathsToObject"] = last.pathRequests;
    if (!ok)
        state.SkipWithError("the module was not placed");
}

void BM_ModulePlacePages(benchmark::State& state)
{
    kovabench::HostLayer host;
    kovabench::GeneratedServer generated(1);
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    const std::vector<int> sizes = kovabench::once() ? std::vector<int>{1, 2} : std::vector<int>{1, 50, 200};
    placeModule(generated, 1);
    std::vector<std::vector<double>> ratios(sizes.size());
    bool ok = true;
    size_t round = 0;
    for (auto _ : state) {
        std::vector<double> cpu(sizes.size());
        for (size_t i = 0; i < sizes.size(); ++i) {
            const size_t at = (i + round) % sizes.size();
            const Place place = placeModule(generated, sizes[at]);
            cpu[at] = place.threadSeconds;
            ok = ok && place.placed;
        }
        for (size_t i = 1; i < sizes.size(); ++i)
            ratios[i].push_back(cpu[i] / cpu[0]);
        ++round;
    }
    for (size_t i = 1; i < sizes.size(); ++i) {
        const auto [low, high] = std::minmax_element(ratios[i].begin(), ratios[i].end());
        const std::string name = std::to_string(sizes[i]) + "_1";
        state.counters["min_" + name] = *low;
        state.counters["max_" + name] = *high;
    }
    if (!ok)
        state.SkipWithError("the module was not placed");
}

BENCHMARK(BM_ModulePlace)->Arg(1)->Arg(50)->Arg(200)->UseManualTime()->Iterations(kovabench::iterations(5))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModulePlacePages)->Iterations(kovabench::iterations(7))->Unit(benchmark::kSecond);

}  // namespace goxModulePlaceActionBench
