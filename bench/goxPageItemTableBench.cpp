// Filling and sizing placed tables at scale, over the table and story doubles.
//
// BM_SetEmptyTable: a new table part of N rows and 20 columns filled from a table value whose
// row heights come in runs of 8 equal rows. Counters: host resize calls per run of equal rows
// (expected: 1) and per table for the columns (expected: 1, one run of equal widths).
//
// BM_SetVariableSizes: the widths of 20 automatic columns of an N-row table worked out by
// measuring every cell's text in a scratch text frame. Counter: scratch frames per automatic
// column (expected: 1).
//
// Both run for 200 and 400 rows side by side; compare time(400)/time(200) (at most 2.2). Run with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true and report the range.
#include <benchmark/benchmark.h>

#include "goxPageFactory.h"
#include "goxPageItemTable.h"
#include "goxTableRef.h"
#include "TableBenchSupport.h"
#include "support/TableHelperDouble.h"

namespace goxPageItemTableBench {

constexpr int kColumns = 20;
constexpr int kRowsPerRun = 8;

// Row heights in runs of kRowsPerRun equal rows.
goxTable makeTable(int rows, double columnWidth)
{
    return kovabench::textTable(rows, kColumns, columnWidth, [](int r) { return 10.0 + (r / kRowsPerRun) % 2; });
}

void BM_SetEmptyTable(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    kovabench::TableStory doubles;
    auto& [store, factory, tables, story, frame] = doubles;
    const goxTable value = makeTable(n, 20);
    double rowResizes = 0, columnResizes = 0, tablesFilled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto host = tables.addTable(goxXMLElement(), story);
        host->setRows(std::vector<double>(static_cast<size_t>(n), 0.0));
        for (auto& cells : host->cells)
            cells.resize(kColumns);
        host->columnWidths.assign(kColumns, 0.0);
        std::unique_ptr<goxPageItemTable> item = tables.table(tables.addPart(host, frame, 0, 0, 300, 4000));
        state.ResumeTiming();

        item->setEmptyTable(value, host->tag, static_cast<unsigned long>(n));

        state.PauseTiming();
        rowResizes += static_cast<double>(host->callsOf("resize rows").size());
        columnResizes += static_cast<double>(host->callsOf("resize columns").size());
        ++tablesFilled;
        state.ResumeTiming();
    }
    const double runs = static_cast<double>((n + kRowsPerRun - 1) / kRowsPerRun);
    state.counters["resizesPerRowRun"] = rowResizes / (runs * tablesFilled);
    state.counters["columnResizesPerTable"] = columnResizes / tablesFilled;
    state.counters["usPerRow"] = benchmark::Counter(static_cast<double>(n) * tablesFilled,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SetEmptyTable)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_SetVariableSizes(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    kovabench::TableStory doubles;
    auto& [store, factory, tables, story, frame] = doubles;
    story->frameWidth = 300;
    factory.textFrames.usedWidthPerCharacter = 1;
    std::unique_ptr<goxPageItemText> text = tables.text(frame);
    const goxTable automatic = makeTable(n, 0);
    double tablesSized = 0;
    for (auto _ : state) {
        state.PauseTiming();
        goxTable table = automatic;
        state.ResumeTiming();

        goxTableRef::setVariableSizes(table, text.get());
        benchmark::DoNotOptimize(table.fColumns.back().fWidth.fSize);

        state.PauseTiming();
        ++tablesSized;
        state.ResumeTiming();
    }
    state.counters["scratchFramesPerColumn"] =
        static_cast<double>(factory.textFrames.made.size()) / (kColumns * tablesSized);
    state.counters["usPerCell"] = benchmark::Counter(static_cast<double>(n) * kColumns * tablesSized,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SetVariableSizes)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace goxPageItemTableBench
