// Planned pages mounted by the flat plan handler into new documents over the stand-in host, their
// cells mounting generated products of the sample server through the module template D10.
// `FlatPlanCells`: one planned page of C object cells; reported per size are the getObjectList
// calls (one per cell expected, plus the template's one open) and the opens of the template.
// `FlatPlanCellScaling` times C = 20 and 40 side by side, interleaved and alternating in each
// round; `FlatPlanPageScaling` does the same for P = 10 and 20 planned pages of four cells each
// into one document. Both report the smallest and largest time(2N)/time(N) by wall time and by
// this process's processor time (the client's share, which the machine's load disturbs less).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "HostLayerBench.h"
#include "SampleServerBench.h"
#include "goxDocument.h"
#include "goxFlatPlanHandler.h"
#include "goxVersionInterface.h"
#include "host/Session.h"
#include "inKOVADocumentHelper.h"
#include "BenchOnce.h"

namespace goxFlatPlanHandlerBench {

constexpr int kProducts = 40;

// A planned page numbered `number` with `cells` object cells in a grid, each mounting its own
// product (products cycle through the generated ones from `firstProduct`).
goxObjectDetail plannedPage(int cells, int number = 1, int firstProduct = 0)
{
    goxObjectDetail page;
    page.object = goxKOVAObjectRef(L"PPB" + std::to_wstring(number), L"Planned Page");
    page.context = goxContextID(L"1");
    page.workspace = goxWorkspaceID(L"Main");
    page.name = std::to_wstring(number);
    page.pagePlan.versionObjectIDs = {L"V-100"};
    for (int i = 0; i < cells; ++i) {
        goxPagePlan::CellArea cell;
        cell.left = 10 + (i % 4) * 50;
        cell.top = 10 + (i / 4) * 25;
        cell.right = cell.left + 45;
        cell.bottom = cell.top + 20;
        cell.cellID = L"c" + std::to_wstring(i);
        goxPagePlan::MountObject mount;
        mount.object = goxKOVAObjectRef(L"G" + std::to_wstring((firstProduct + i) % kProducts), L"Product");
        mount.placeObject = goxKOVAObjectRef(L"D10", L"GOXDocument");
        mount.isTemplate = true;
        cell.mounts.push_back(mount);
        page.pagePlan.cells.push_back(cell);
    }
    return page;
}

struct Mount {
    double seconds = 0;
    double cpuSeconds = 0;  // this process's processor time: the client's share, less load-bound
    int getObjectList = 0;
    int templateOpens = 0;
    bool mounted = false;
};

// Mounts the planned pages one after another into a new document, one handler (one action) each.
Mount mount(kovabench::GeneratedServer& generated, const std::vector<goxObjectDetail>& pages)
{
    host::Database* db = host::Session::current().newDocument();
    goxDocument destination(new inKOVADocumentHelper(db->GetRootRef()));
    const goxVersionDetailList versions =
        goxVersionInterface::it()->getMapping(pages.front().pagePlan.versionObjectIDs);
    generated.server.reset();
    Mount result;
    result.mounted = true;
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    for (const goxObjectDetail& page : pages) {
        goxFlatPlanHandler handler(destination);
        result.mounted = handler.mountPlannedPage(page, nullptr, versions, false) && result.mounted;
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    result.getObjectList = generated.server.count("op getObjectList");
    result.templateOpens = generated.detailRequestsFor("D10");
    host::Session::current().closeDocument(db);
    return result;
}

Mount mount(kovabench::GeneratedServer& generated, const goxObjectDetail& page)
{
    return mount(generated, std::vector<goxObjectDetail>{page});
}

// `count` planned pages numbered 1.. of four cells each.
std::vector<goxObjectDetail> plannedPages(int count)
{
    std::vector<goxObjectDetail> pages;
    for (int number = 1; number <= count; ++number)
        pages.push_back(plannedPage(4, number, number * 4));
    return pages;
}

void BM_FlatPlanCells(benchmark::State& state)
{
    kovabench::HostLayer hostLayer;
    kovabench::GeneratedServer generated(kProducts);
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
    state.counters["templateOpens"] = last.templateOpens;
    if (!ok)
        state.SkipWithError("a cell was not mounted");
}

void BM_FlatPlanCellScaling(benchmark::State& state)
{
    kovabench::HostLayer hostLayer;
    kovabench::GeneratedServer generated(kProducts);
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    const goxObjectDetail small = plannedPage(20);
    const goxObjectDetail large = plannedPage(40);
    mount(generated, small);  // warm-up
    mount(generated, large);
    std::vector<double> ratios, cpuRatios;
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
        cpuRatios.push_back(m40.cpuSeconds / m20.cpuSeconds);
        state.counters["s@20"] = m20.seconds;
        state.counters["s@40"] = m40.seconds;
    }
    state.counters["40/20 min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["40/20 max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["cpu 40/20 min"] = *std::min_element(cpuRatios.begin(), cpuRatios.end());
    state.counters["cpu 40/20 max"] = *std::max_element(cpuRatios.begin(), cpuRatios.end());
    state.counters["getObjectList@40"] = m40.getObjectList;
    if (!ok)
        state.SkipWithError("a cell was not mounted");
}

void BM_FlatPlanPageScaling(benchmark::State& state)
{
    kovabench::HostLayer hostLayer;
    kovabench::GeneratedServer generated(kProducts);
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    const std::vector<goxObjectDetail> small = plannedPages(10);
    const std::vector<goxObjectDetail> large = plannedPages(20);
    mount(generated, small);  // warm-up
    std::vector<double> ratios, cpuRatios;
    Mount m10, m20;
    bool ok = true;
    for (auto _ : state) {
        if (ratios.size() % 2 == 0) {
            m10 = mount(generated, small);
            m20 = mount(generated, large);
        } else {
            m20 = mount(generated, large);
            m10 = mount(generated, small);
        }
        ok = ok && m10.mounted && m20.mounted;
        ratios.push_back(m20.seconds / m10.seconds);
        cpuRatios.push_back(m20.cpuSeconds / m10.cpuSeconds);
        state.counters["s@10"] = m10.seconds;
        state.counters["s@20"] = m20.seconds;
    }
    state.counters["20/10 min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["20/10 max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["cpu 20/10 min"] = *std::min_element(cpuRatios.begin(), cpuRatios.end());
    state.counters["cpu 20/10 max"] = *std::max_element(cpuRatios.begin(), cpuRatios.end());
    state.counters["getObjectList@20"] = m20.getObjectList;
    if (!ok)
        state.SkipWithError("a planned page was not mounted");
}

BENCHMARK(BM_FlatPlanCells)->Arg(20)->Arg(40)->UseManualTime()->Iterations(kovabench::iterations(3))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatPlanCellScaling)->Iterations(kovabench::iterations(5))->Unit(benchmark::kSecond);
BENCHMARK(BM_FlatPlanPageScaling)->Iterations(kovabench::iterations(5))->Unit(benchmark::kSecond);

}  // namespace goxFlatPlanHandlerBench
