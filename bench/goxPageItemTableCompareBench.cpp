// Comparing a placed table with the server's at scale, over the table and story doubles.
//
// BM_PositionMapScan / BM_PositionMapIndexed: the map from each page cell to the first server cell
// with the same references, for an N x 20 table whose server rows come in reverse order. Scan is
// the search that looks through the server table for every page cell (kept here as the baseline);
// Indexed is goxPageItemTable::getCellPositionMap, which indexes the server cells by their
// references once. Both give the same map (checked before timing).
//
// BM_CompareTableToPage: the page table built from the placed cells and compared with the
// server's, cell by cell.
//
// All run for 100 and 200 rows; compare time(200)/time(100) (near 4 for a search per cell, near 2
// for the index). Run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// and report the range.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "goxPageFactory.h"
#include "goxPageItemTable.h"
#include "TableBenchSupport.h"
#include "support/TableHelperDouble.h"

namespace goxPageItemTableCompareBench {

constexpr int kColumns = 20;

// Each cell names its own attribute of one object; in the server table the rows are reversed.
goxTable::Row::Cell makeCell(int row, int column)
{
    goxTable::Row::Cell cell;
    cell.fContent = L"cell " + std::to_wstring(row) + L"/" + std::to_wstring(column);
    goxReference reference;
    reference.refType = 1;
    reference.attribute = goxAttribID(L"attr." + std::to_wstring(row) + L"." + std::to_wstring(column), 0,
                                      goxTransformation::ID());
    reference.object = goxKOVAObjectRef(L"P100", L"Product");
    cell.addReference(reference);
    return cell;
}

goxTable makeTable(int rows, bool reversed)
{
    goxTable table;
    table.fTableType = goxAttribID(L"TechSpecs", 0, goxTransformation::ID());
    for (int i = 0; i < rows; ++i) {
        const int r = reversed ? rows - 1 - i : i;
        goxTable::Row row;
        for (int c = 0; c < kColumns; ++c)
            row.fCells.push_back(makeCell(r, c));
        table.fRows.push_back(row);
    }
    return table;
}

bool sameReferences(const goxTable::Row::Cell& a, const goxTable::Row::Cell& b)
{
    if (a.fReferences.size() != b.fReferences.size())
        return false;
    for (size_t k = 0; k < a.fReferences.size(); ++k) {
        const goxReference& x = a.fReferences[k];
        const goxReference& y = b.fReferences[k];
        if (x.refType != y.refType || x.object != y.object || x.attribute.getID() != y.attribute.getID())
            return false;
        if (x.refType == 1 && x.attribute.getValueMode() != y.attribute.getValueMode())
            return false;
        if (x.refType == 5 && x.attribute.getTermProperty() != y.attribute.getTermProperty())
            return false;
    }
    return true;
}

// The search per page cell through the whole server table: the baseline.
goxPageItemTable::CellPositionMap scanPositionMap(const goxTable& page, const goxTable& server)
{
    goxPageItemTable::CellPositionMap map;
    for (size_t i = 0; i < page.fRows.size(); ++i)
        for (size_t j = 0; j < page.fRows[i].fCells.size(); ++j) {
            bool found = false;
            for (size_t k = 0; k < server.fRows.size() && !found; ++k)
                for (size_t l = 0; l < server.fRows[k].fCells.size() && !found; ++l)
                    if (sameReferences(page.fRows[i].fCells[j], server.fRows[k].fCells[l])) {
                        map.emplace(goxPageItemTable::CellPosition{static_cast<int32_t>(i), static_cast<int32_t>(j)},
                                    goxPageItemTable::CellPosition{static_cast<int32_t>(k), static_cast<int32_t>(l)});
                        found = true;
                    }
        }
    return map;
}

void BM_PositionMapScan(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const goxTable page = makeTable(n, false);
    const goxTable server = makeTable(n, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(scanPositionMap(page, server));
    state.counters["usPerCell"] = benchmark::Counter(static_cast<double>(n) * kColumns * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PositionMapScan)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_PositionMapIndexed(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const goxTable page = makeTable(n, false);
    const goxTable server = makeTable(n, true);
    const goxPageItemTable item(nullptr, nullptr);
    if (item.getCellPositionMap(page, server) != scanPositionMap(page, server))
        throw std::logic_error("the indexed map differs from the scanned one");
    for (auto _ : state)
        benchmark::DoNotOptimize(item.getCellPositionMap(page, server));
    state.counters["usPerCell"] = benchmark::Counter(static_cast<double>(n) * kColumns * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PositionMapIndexed)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_CompareTableToPage(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    kovabench::TableStory doubles;
    auto& [store, factory, tables, story, frame] = doubles;
    goxXMLElement tag;
    tag.setString(L"<KOVATABLE TT=\"TechSpecs\" O=\"P100\" OT=\"Product\"/>");
    auto host = tables.addTable(tag, story);
    host->setRows(std::vector<double>(static_cast<size_t>(n), 10.0));
    const goxTable placed = makeTable(n, false);
    for (int r = 0; r < n; ++r) {
        host->cells[static_cast<size_t>(r)].resize(kColumns);
        for (int c = 0; c < kColumns; ++c)
            host->cells[static_cast<size_t>(r)][static_cast<size_t>(c)].content =
                placed.fRows[static_cast<size_t>(r)].fCells[static_cast<size_t>(c)];
    }
    std::unique_ptr<goxPageItemTable> item = tables.table(tables.addPart(host, frame, 0, 0, 300, 4000));
    const goxTable server = makeTable(n, false);
    const goxUpdateOptions options(true, true, true, -1, -1);
    for (auto _ : state) {
        goxTable page;
        int pageNumber = -1;
        benchmark::DoNotOptimize(item->compareTableToPage(server, options, page, pageNumber, false, nullptr));
    }
    state.counters["usPerCell"] = benchmark::Counter(static_cast<double>(n) * kColumns * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CompareTableToPage)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace goxPageItemTableCompareBench
