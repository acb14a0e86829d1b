// Galley cells of planned pages over the stand-in host and the sample server: one cell of N mount
// objects flowing into the page template's galley frame (D31, its keyletter frames left out).
// `FlatPlanGalleyTemplateScaling`: N = 25 and 50 generated products through the galley template
// D30, timed side by side, interleaved and alternating in each round; reported are the smallest
// and largest time(50)/time(25), the opens of the template and the getObjectList calls per
// object. `FlatPlanGalleyLayoutScaling`: the same for N objects picked up from the laid-out
// document D32 (each object scans the layout once).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "HostLayerBench.h"
#include "SampleServerBench.h"
#include "goxCachedDoc.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanGalley.h"
#include "host/Session.h"
#include "inKOVADocumentHelper.h"
#include "BenchOnce.h"

namespace goxFlatPlanGalleyBench {

constexpr int kProducts = 50;

// A planned page with one galley cell of `objects` mount objects: generated products through the
// galley template, or P100 again and again from the laid-out document.
goxObjectDetail galleyPage(int objects, bool layout)
{
    goxObjectDetail page;
    page.object = goxKOVAObjectRef(L"PPG", L"Planned Page");
    page.context = goxContextID(L"1");
    page.workspace = goxWorkspaceID(L"Main");
    page.name = L"1";
    page.pagePlan.versionObjectIDs = {L"V-100"};
    goxPagePlan::CellArea cell;
    cell.left = 12.7;
    cell.top = 12.7;
    cell.right = 105.8;
    cell.bottom = 246.9;
    cell.mode = goxPagePlan::CellArea::kGalleyCell;
    cell.cellID = L"g";
    for (int i = 0; i < objects; ++i) {
        goxPagePlan::MountObject mount;
        mount.object = goxKOVAObjectRef(layout ? L"P100" : L"G" + std::to_wstring(i % kProducts), L"Product");
        mount.placeObject = goxKOVAObjectRef(layout ? L"D32" : L"D30", L"GOXDocument");
        mount.isTemplate = !layout;
        cell.mounts.push_back(mount);
    }
    page.pagePlan.cells.push_back(cell);
    return page;
}

// The page template's frame data without keyletter frames, so that every object is mounted.
goxPageTemplateFrameData galleyFramesOnly(const goxCachedDoc& pageTemplate)
{
    goxPageTemplateFrameData frames = goxPageTemplateFrameData::getPageTemplateFrameData(*pageTemplate.getHelper(), 0);
    std::vector<goxPageTemplateFrameData> kept;
    for (const goxPageTemplateFrameData& frame : frames.fChildren)
        if (frame.fFrameType == goxKOVAPageItemDataHolder::GALLEY_TEXT)
            kept.push_back(frame);
    frames.fChildren = kept;
    return frames;
}

struct Mount {
    double seconds = 0;
    int getObjectList = 0;
    int sourceOpens = 0;
    bool mounted = false;
};

Mount mount(kovabench::GeneratedServer& generated, const goxObjectDetail& page, const goxCachedDoc& pageTemplate,
            const goxPageTemplateFrameData& frames, const std::string& source)
{
    host::Database* db = host::Session::current().newDocument();
    goxDocument destination(new inKOVADocumentHelper(db->GetRootRef()));
    goxFlatPlanHandler handler(destination);
    goxLocation corner(0, 0);
    destination.getHelper()->getPageNCoordinates(1, corner);
    const goxPlaceData placeData = handler.initPlaceData(page, 0, corner);
    generated.server.reset();
    Mount result;
    const auto start = std::chrono::steady_clock::now();
    {
        FlatPlanGalleyHandler galley(destination, frames, &pageTemplate, page, 0, placeData);
        result.mounted = galley.mount();
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.getObjectList = generated.server.count("op getObjectList");
    result.sourceOpens = generated.detailRequestsFor(source);
    host::Session::current().closeDocument(db);
    return result;
}

void scaling(benchmark::State& state, bool layout)
{
    kovabench::HostLayer hostLayer;
    kovabench::GeneratedServer generated(kProducts);
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    std::unique_ptr<goxCachedDoc> pageTemplate = goxCachedDoc::Factory::open(
        goxContextID(L"1"), goxWorkspaceID(L"Main"), goxKOVAObjectRef(L"D31", L"GOXDocument"),
        goxCachedDoc::Factory::Template);
    if (!pageTemplate) {
        state.SkipWithError("no page template");
        return;
    }
    const goxPageTemplateFrameData frames = galleyFramesOnly(*pageTemplate);
    const std::string source = layout ? "D32" : "D30";
    const goxObjectDetail small = galleyPage(25, layout);
    const goxObjectDetail large = galleyPage(50, layout);
    mount(generated, small, *pageTemplate, frames, source);  // warm-up
    std::vector<double> ratios;
    Mount m25, m50;
    bool ok = true;
    for (auto _ : state) {
        if (ratios.size() % 2 == 0) {
            m25 = mount(generated, small, *pageTemplate, frames, source);
            m50 = mount(generated, large, *pageTemplate, frames, source);
        } else {
            m50 = mount(generated, large, *pageTemplate, frames, source);
            m25 = mount(generated, small, *pageTemplate, frames, source);
        }
        ok = ok && m25.mounted && m50.mounted;
        ratios.push_back(m50.seconds / m25.seconds);
        state.counters["s@25"] = m25.seconds;
        state.counters["s@50"] = m50.seconds;
    }
    state.counters["50/25 min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["50/25 max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["sourceOpens@50"] = m50.sourceOpens;
    state.counters["getObjectList/object@50"] = m50.getObjectList / 50.0;
    if (!ok)
        state.SkipWithError("an object was not mounted");
}

void BM_FlatPlanGalleyTemplateScaling(benchmark::State& state) { scaling(state, false); }
void BM_FlatPlanGalleyLayoutScaling(benchmark::State& state) { scaling(state, true); }

BENCHMARK(BM_FlatPlanGalleyTemplateScaling)->Iterations(kovabench::iterations(5))->Unit(benchmark::kSecond);
BENCHMARK(BM_FlatPlanGalleyLayoutScaling)->Iterations(kovabench::iterations(5))->Unit(benchmark::kSecond);

}  // namespace goxFlatPlanGalleyBench
