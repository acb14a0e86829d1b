// A planned page of C object cells, each mounting a generated product through the module template
// D10 of the sample server, mounted by the flat plan handler into a new document over the stand-in
// host. Reported per size: the getObjectList calls (one per cell expected) and the document cache
// opens of the template. `FlatPlanCellScaling` times C = 20 and 40 side by side, interleaved and
// alternating in each round, and reports the smallest and largest time(2C)/time(C).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "SampleServerBench.h"
#include "goxCachedDocHelper.h"
#include "goxDocument.h"
#include "goxDocumentCache.h"
#include "goxFlatPlanHandler.h"
#include "goxPageFactory.h"
#include "goxVersionInterface.h"
#include "host/Session.h"
#include "inKOVACachedDocHelper.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicBosses.h"
#include "inKOVAPageFactory.h"

namespace goxFlatPlanHandlerBench {

struct Setup {
    Setup()
    {
        inKOVALogicBosses::ensureRegistered();
        pages = goxPageFactory::install(&inKOVAPageFactory::instance());
        cached = goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
    }
    ~Setup()
    {
        goxDocumentCache::it().flush(false);
        goxPageFactory::install(pages);
        goxCachedDocHelper::Factory::install(cached);
    }
    goxPageFactory::Implementation* pages = nullptr;
    goxCachedDocHelper::Factory::Implementation* cached = nullptr;
};

// A planned page numbered 1 with `cells` object cells in a grid, each mounting its own product.
goxObjectDetail plannedPage(int cells)
{
    goxObjectDetail page;
    page.object = goxKOVAObjectRef(L"PPB", L"Planned Page");
    page.context = goxContextID(L"1");
    page.workspace = goxWorkspaceID(L"Main");
    page.name = L"1";
    page.pagePlan.versionObjectIDs = {L"V-100"};
    for (int i = 0; i < cells; ++i) {
        goxPagePlan::CellArea cell;
        cell.left = 10 + (i % 4) * 50;
        cell.top = 10 + (i / 4) * 25;
        cell.right = cell.left + 45;
        cell.bottom = cell.top + 20;
        cell.cellID = L"c" + std::to_wstring(i);
        goxPagePlan::MountObject mount;
        mount.object = goxKOVAObjectRef(L"G" + std::to_wstring(i), L"Product");
        mount.placeObject = goxKOVAObjectRef(L"D10", L"GOXDocument");
        mount.isTemplate = true;
        cell.mounts.push_back(mount);
        page.pagePlan.cells.push_back(cell);
    }
    return page;
}

struct Mount {
    double seconds = 0;
    int getObjectList = 0;
    int templateFetches = 0;
    bool mounted = false;
};

Mount mount(kovabench::GeneratedServer& generated, const goxObjectDetail& page)
{
    host::Database* db = host::Session::current().newDocument();
    goxDocument destination(new inKOVADocumentHelper(db->GetRootRef()));
    const goxVersionDetailList versions = goxVersionInterface::it()->getMapping(page.pagePlan.versionObjectIDs);
    generated.server.reset();
    Mount result;
    const auto start = std::chrono::steady_clock::now();
    {
        goxFlatPlanHandler handler(destination);
        result.mounted = handler.mountPlannedPage(page, nullptr, versions, false);
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.getObjectList = generated.server.count("op getObjectList");
    result.templateFetches = generated.server.count("op getAssetDetail");
    host::Session::current().closeDocument(db);
    return result;
}

void BM_FlatPlanCells(benchmark::State& state)
{
    Setup setup;
    kovabench::GeneratedServer generated(40);
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    const goxObjectDetail page = plannedPage(static_cast<int>(state.range(0)));
    Mount last;
    bool ok = true;
    for (auto _ : state) {
        last = mount(generated, page);
        state.SetIterationTime(last.seconds);
        ok = ok && last.mounted;
    }
    state.counters["getObjectList"] = last.getObjectList;
    state.counters["templateFetches"] = last.templateFetches;
    if (!ok)
        state.SkipWithError("a cell was not mounted");
}

void BM_FlatPlanCellScaling(benchmark::State& state)
{
    Setup setup;
    kovabench::GeneratedServer generated(40);
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    const goxObjectDetail small = plannedPage(20);
    const goxObjectDetail large = plannedPage(40);
    mount(generated, small);  // warm-up
    mount(generated, large);
    std::vector<double> ratios;
    Mount m20, m40;
    bool ok = true;
    for (auto _ : state) {
        if (ratios.size() % 2 == 0) {
            m20 = mount(generated, small);
            m40 = mount(generated, large);
        } else {
            m40 = mount(generated, large);
            m20 = mount(generated, small);
        }
        ok = ok && m20.mounted && m40.mounted;
        ratios.push_back(m40.seconds / m20.seconds);
        state.counters["s@20"] = m20.seconds;
        state.counters["s@40"] = m40.seconds;
    }
    state.counters["40/20 min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["40/20 max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["getObjectList@40"] = m40.getObjectList;
    if (!ok)
        state.SkipWithError("a cell was not mounted");
}

BENCHMARK(BM_FlatPlanCells)->Arg(20)->Arg(40)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatPlanCellScaling)->Iterations(5)->Unit(benchmark::kSecond);

}  // namespace goxFlatPlanHandlerBench
