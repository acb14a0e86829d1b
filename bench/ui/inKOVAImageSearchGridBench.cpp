// One paint of the image search palette's grid, scrolled to the middle of its rows, over 1,000 and
// over 10,000 items whose previews are cached: only the visible rows are drawn and registered, so
// the two should take about the same time. The sizes are painted side by side in every iteration;
// the counters give the range of each size's processor time and of their ratio (10,000 / 1,000),
// which should stay near 1, and the items each paint registered (the same for both).
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "../BenchMedian.h"
#include "UIBenchPlugIns.h"
#include "host/ui/Dialog.h"
#include "host/ui/GraphicsPort.h"
#include "host/ui/WidgetData.h"
#include "indesign/ui/ImageSearchFakeData.h"
#include "inKOVAImageSearchPalette.h"
#include "inKOVAImageSearchView.h"
#include "support/TempHome.h"
#include "BenchOnce.h"

namespace inKOVAImageSearchGridBench {

// The palette shown with a grid 250 × 150 at the scale 50 (four columns, rows 72 high) over
// 10,000 stand-in items with previews, of which the first `count` are shown.
struct ShownGrid {
    ShownGrid()
    {
        if (!kovabench::loadUIPlugIns(home))
            return;
        host::ui::PanelMgr& panels = host::ui::PanelMgr::current();
        if (!panels.ShowPanelByWidgetID(kinKOVAImageSearchPaletteWidgetID))
            return;
        host::ui::Widget* palette = inKOVAImageSearchPalette::find();
        host::ui::Widget* grid = palette ? palette->findWidget(kinKOVAISGridWidgetID) : nullptr;
        view = grid ? grid->query<host::ui::ControlView>() : nullptr;
        scroll = palette ? palette->findWidget(kinKOVAISScrollBarWidgetID)->query<host::ui::CounterControlData>() : nullptr;
        auto* scale = palette ? palette->findWidget(kinKOVAISScaleWidgetID)->query<host::ui::TextValue>() : nullptr;
        if (!view || !scroll || !scale)
            return;
        auto items = std::make_unique<kovatest::ImageSearchFakeData>(10000, true);
        data = items.get();
        grid->setInterface(IinKOVAImageSearchWidgetData::kIID, std::move(items));
        const host::PMRect frame = view->GetFrame();
        view->SetFrame({frame.left, frame.top, frame.left + 250, frame.top + 150});
        scale->SetTextValue(50);
        ready = true;
    }
    ~ShownGrid()
    {
        host::ui::PanelMgr::current().HidePanelByWidgetID(kinKOVAImageSearchPaletteWidgetID);
        host::Session::current().plugIns().unloadAll();
    }
    // One paint of `count` items scrolled to the middle row; its processor time.
    double paint(int32_t count)
    {
        data->setCount(count);
        const int32_t rows = (count + 3) / 4;
        scroll->SetMaximum(rows);
        scroll->SetValue(rows / 2);
        host::ui::GraphicsPort port;
        const double start = kovabench::threadSeconds();
        view->Draw(&port);
        const double seconds = kovabench::threadSeconds() - start;
        registered += data->locations.size();
        return seconds;
    }

    TempHome home;
    host::ui::ControlView* view = nullptr;
    host::ui::CounterControlData* scroll = nullptr;
    kovatest::ImageSearchFakeData* data = nullptr;
    size_t registered = 0;
    bool ready = false;
};

void BM_ImageSearchGridPaint(benchmark::State& state)
{
    ShownGrid shown;
    if (!shown.ready) {
        state.SkipWithError("the image search palette could not be shown");
        return;
    }
    std::vector<double> small, large, ratios;
    size_t registeredSmall = 0, registeredLarge = 0;
    for (auto _ : state) {
        shown.registered = 0;
        const double thousand = shown.paint(1000);
        registeredSmall = shown.registered;
        shown.registered = 0;
        const double tenThousand = shown.paint(10000);
        registeredLarge = shown.registered;
        small.push_back(thousand);
        large.push_back(tenThousand);
        ratios.push_back(tenThousand / thousand);
    }
    kovabench::reportRange(state, "ratio", ratios);
    kovabench::reportRange(state, "1000 s", small);
    kovabench::reportRange(state, "10000 s", large);
    state.counters["registered 1000"] = static_cast<double>(registeredSmall);
    state.counters["registered 10000"] = static_cast<double>(registeredLarge);
}
BENCHMARK(BM_ImageSearchGridPaint)->Iterations(kovabench::iterations(100))->Unit(benchmark::kMicrosecond);

}  // namespace inKOVAImageSearchGridBench
