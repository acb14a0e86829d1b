// The cells of host tables walked as page items (firstItem, nextItem) and one column fitted to the
// width its cells use (setColumnWidthToUsed), over tables of N = 200 and 2N = 400 rows of 20
// columns, each in a frame tall enough to show it, the first column's cells holding text. Each
// iteration times both tables side by side; the counters give the times and their ratio, which
// should stay near 2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

#include "goxPageItem.h"
#include "host/CmdUtils.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "host/Table.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVALogicBosses.h"
#include "inKOVAPageItemTableHelper.h"
#include "BenchOnce.h"

namespace inKOVATableWalkBench {

using namespace host;

constexpr int32_t kColumns = 20;

// A table of the rows in its own tall frame on the document's first spread; the table model.
UID makeTable(Database* db, int32_t rows, double left)
{
    const UID root = db->GetRootUID();
    const Spread* spread = db->query<SpreadList>(root)->QueryNthSpread(0);
    const UID layer = spread->QueryLayer(db->query<LayerList>(root)->FindByName(u"Layer 1"))->GetUID();
    const UID frame = TextFrames::CreateTextFrame(UIDRef(db, layer), {left, 0, left + kColumns * 72.0, rows * 40.0}, 1);
    const UID story = TextFrames::storyOf(*db, frame);
    QueryUtils<TableUtils>()->InsertTable(UIDRef(db, story), 0, rows, kColumns, 0, 0, 0, 0);
    const UID table = QueryUtils<TableUtils>()->GetTableModel(UIDRef(db, story), 0).GetUID();
    const TableTextContainer& container = *db->query<TableTextContainer>(table);
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t at = container.GetCellThread({r, 0})->start;
        auto insert = db->query<TextModelCmds>(story)->InsertCmd(UIDRef(db, story), at,
                                                                 u"cell " + std::u16string(static_cast<size_t>(r % 7), u'x'));
        CmdUtils::ProcessCommand(insert.get());
    }
    db->query<FrameListComposer>(story)->RecomposeThruLastFrame();
    return table;
}

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

size_t walk(const inKOVAPageItemTableHelper& helper)
{
    size_t cells = 0;
    for (std::unique_ptr<goxPageItem> item = helper.firstItem(); item; item = helper.nextItem()) {
        benchmark::DoNotOptimize(helper.getIteratorNthCell());
        ++cells;
    }
    return cells;
}

struct Tables {
    Database* db = nullptr;
    UID small = kInvalidUID, large = kInvalidUID;
    Tables()
    {
        inKOVALogicBosses::ensureRegistered();
        db = Session::current().newDocument();
        small = makeTable(db, 200, 0);
        large = makeTable(db, 400, 2000);
    }
    ~Tables() { Session::current().closeDocument(db); }
};

void TableCellWalkN_2N(benchmark::State& state)
{
    Tables tables;
    const inKOVAPageItemTableHelper small(UIDRef(tables.db, tables.small)), large(UIDRef(tables.db, tables.large));
    double smallMs = 0, largeMs = 0;
    size_t cells = 0;
    for (auto _ : state) {
        smallMs += millisecondsOf([&] { cells = walk(small); });
        largeMs += millisecondsOf([&] { walk(large); });
    }
    state.counters["cells_N"] = static_cast<double>(cells);
    state.counters["ms_N"] = smallMs / static_cast<double>(state.iterations());
    state.counters["ms_2N"] = largeMs / static_cast<double>(state.iterations());
    state.counters["ratio"] = largeMs / smallMs;
}
BENCHMARK(TableCellWalkN_2N)->Unit(benchmark::kMillisecond)->Repetitions(kovabench::repetitions(5))->Iterations(kovabench::iterations(3));

void ColumnWidthToUsedN_2N(benchmark::State& state)
{
    Tables tables;
    inKOVAPageItemTableHelper small(UIDRef(tables.db, tables.small)), large(UIDRef(tables.db, tables.large));
    double smallMs = 0, largeMs = 0, width = 0;
    for (auto _ : state) {
        smallMs += millisecondsOf([&] { width = small.setColumnWidthToUsed(0); });
        largeMs += millisecondsOf([&] { large.setColumnWidthToUsed(0); });
    }
    state.counters["width"] = width;
    state.counters["ms_N"] = smallMs / static_cast<double>(state.iterations());
    state.counters["ms_2N"] = largeMs / static_cast<double>(state.iterations());
    state.counters["ratio"] = largeMs / smallMs;
}
BENCHMARK(ColumnWidthToUsedN_2N)->Unit(benchmark::kMillisecond)->Repetitions(kovabench::repetitions(5))->Iterations(kovabench::iterations(3));

}  // namespace inKOVATableWalkBench
