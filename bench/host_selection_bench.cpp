// Selecting one frame in a layout window, then asking the layout target for the selected items:
// documents of 5,000 and 50,000 frames (100 on each one-page spread), measured side by side in
// each iteration. The counters give each document's time per selection and their ratio (50,000 /
// 5,000), which should stay near 1: a selection costs what it selects, not the document's size.
#include <chrono>
#include <map>

#include <benchmark/benchmark.h>

#include "FramedDocumentBench.h"
#include "host/CmdUtils.h"
#include "host/FunctionCommand.h"
#include "host/LayoutCommands.h"
#include "host/LayoutEngine.h"
#include "host/Session.h"
#include "host/ui/Selection.h"

namespace host_selection_bench {

using namespace host;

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
    const kovabench::FramedDocument document = kovabench::framedDocument(frames);
    Database* db = document.db;
    windowed.frame = document.lastFrame;
    windowed.db = db;
    windowed.selection = &Session::current().openLayoutWindow(db)->selectionManager();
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
