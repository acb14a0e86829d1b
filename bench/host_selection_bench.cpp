// Selecting one frame in a layout window, then asking the layout target for the selected items:
// documents of 5,000 and 50,000 frames (100 on each one-page spread), measured side by side in
// each iteration. The counters give each document's time per selection and their ratio (50,000 /
// 5,000), which should stay near 1: a selection costs what it selects, not the document's size.
#include <chrono>
#include <map>

#include <benchmark/benchmark.h>

#include "host/CmdUtils.h"
#include "host/FunctionCommand.h"
#include "host/LayoutCommands.h"
#include "host/LayoutEngine.h"
#include "host/Session.h"
#include "host/ui/Selection.h"

namespace host_selection_bench {

using namespace host;

constexpr int64_t kFramesPerSpread = 100;

// A document of `frames` frames in a window of its own; the frame to select is the last one made.
struct Windowed {
    Database* db = nullptr;
    ui::SelectionManager* selection = nullptr;
    UID frame = kInvalidUID;
};

Windowed windowOf(int64_t frames)
{
    static std::map<int64_t, Windowed> made;
    Windowed& windowed = made[frames];
    if (windowed.db)
        return windowed;
    Session& session = Session::current();
    Database* db = session.newDocument();
    FunctionCommand fill([&](Command&) {
        const UID layer = db->query<LayerList>(db->GetRootUID())->GetNthLayerUID(1);
        for (int64_t count = 0; count < frames; count += kFramesPerSpread) {
            UID spread = db->query<SpreadList>(db->GetRootUID())->GetNthSpreadUID(0);
            if (count > 0) {
                spread = LayoutEngine::createSpread(*db, -1);
                LayoutEngine::createPages(*db, spread, 0, 1, kPMPageSizeNeighbor);
            }
            const UID spreadLayer = db->query<Spread>(spread)->QueryLayer(layer)->GetUID();
            for (int64_t i = 0; i < kFramesPerSpread && count + i < frames; ++i) {
                const double x = 36 + static_cast<double>(i % 10) * 54, y = 36 + static_cast<double>(i / 10) * 72;
                windowed.frame = PageItemOps::createSpline(*db, spreadLayer, {x, y, x + 50, y + 60});
            }
        }
        LayoutEngine::layoutAll(*db);
    });
    session.commands().process(fill);
    windowed.db = db;
    windowed.selection = &session.openLayoutWindow(db)->selectionManager();
    return windowed;
}

// One selection and the question after it; the time it took, in microseconds.
double selectAndAsk(const Windowed& windowed)
{
    const auto start = std::chrono::steady_clock::now();
    auto* suite = windowed.selection->QueryIntegratorSuite<ui::LayoutSelectionSuite>();
    suite->SelectPageItems(UIDList(windowed.db, {windowed.frame}), ui::LayoutSelectionSuite::kReplace,
                           ui::LayoutSelectionSuite::kDontScroll);
    const UIDList items =
        windowed.selection->concreteSelection(ui::SelectionKind::Layout).query<ui::LayoutTarget>()->GetUIDList();
    benchmark::DoNotOptimize(items.size());
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_SelectOneFrameThenAskTheLayoutTarget(benchmark::State& state)
{
    const Windowed small = windowOf(5000);
    const Windowed large = windowOf(50000);
    double smallTime = 0, largeTime = 0;
    for (auto _ : state) {
        smallTime += selectAndAsk(small);
        largeTime += selectAndAsk(large);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["us_5000"] = smallTime / n;
    state.counters["us_50000"] = largeTime / n;
    state.counters["ratio"] = smallTime > 0 ? largeTime / smallTime : 0;
}
BENCHMARK(BM_SelectOneFrameThenAskTheLayoutTarget)->Unit(benchmark::kMicrosecond);

} // namespace host_selection_bench
