// The "FilteredTable" exchange with a script mount plug-in at scale.
//
// BM_FilteredTableXml: the XML of an N-row, 20-column table written while a part is mounted.
// BM_FilteredTableAnswer: a script's answer that filters 5 of the 20 columns applied to the same
// table (parsed, cells taken over, the filtered table rebuilt).
//
// Both run for 200 and 400 rows side by side; compare time(400)/time(200) (at most 2.2). Run with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true and report the range.
#include <benchmark/benchmark.h>

#include "goxFilteredTable.h"

namespace goxFilteredTableBench {

constexpr int kColumns = 20;
constexpr int kFiltered = 5;

goxTable makeTable(int rows)
{
    goxTable table;
    table.fTableType = goxAttribID(L"SizeChart", 0, goxTransformation::ID());
    table.fMountPlugin = L"Pager";
    for (int c = 0; c < kColumns; ++c) {
        goxTable::Column column;
        column.fWidth = {3, 20, false};
        column.fColumnTypeID = L"type" + std::to_wstring(c % 3);
        table.fColumns.push_back(column);
    }
    for (int r = 0; r < rows; ++r) {
        goxTable::Row row;
        row.fRowTypeID = r == 0 ? L"Head" : L"Body";
        for (int c = 0; c < kColumns; ++c) {
            goxTable::Row::Cell cell;
            cell.fContent = L"cell " + std::to_wstring(r) + L"/" + std::to_wstring(c);
            cell.fRuleBelow = L"Thin";
            row.fCells.push_back(cell);
            row.fColumnCells.push_back({r, c});
        }
        table.fRows.push_back(row);
    }
    return table;
}

goxTableMount::Request measures(int rows)
{
    goxTableMount::Request request;
    request.colWidths.assign(kColumns, 7.0);
    request.rowHeights.assign(static_cast<size_t>(rows / 2), 4.2);
    return request;
}

// The table's own XML with every fourth column filtered and the cells changed, as a script
// would answer.
std::wstring makeAnswer(const goxTable& table)
{
    goxFilteredTable filtered(table);
    std::wstring xml = filtered.getPluginXMLString();
    xml.insert(xml.find(L" >"), L" action=\"3\" useScriptMountPlugin=\"1\"");
    size_t at = 0;
    for (int c = 0; c < kColumns; ++c) {
        at = xml.find(L"<FilteredColumn ", at) + 16;
        if (c % (kColumns / kFiltered) == 1)
            xml.insert(at, L"isFiltered=\"1\" ");
    }
    return xml;
}

void BM_FilteredTableXml(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    goxFilteredTable filtered(makeTable(rows));
    goxTableMount::Response response;
    filtered.setMountInfo(measures(rows), &response);
    size_t length = 0;
    for (auto _ : state) {
        const std::wstring xml = filtered.getPluginXMLString();
        length = xml.size();
        benchmark::DoNotOptimize(xml.data());
    }
    state.counters["characters"] = static_cast<double>(length);
}
BENCHMARK(BM_FilteredTableXml)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_FilteredTableAnswer(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const goxTable table = makeTable(rows);
    const std::wstring answer = makeAnswer(table);
    goxFilteredTable filtered(table);
    goxTableMount::Response response;
    for (auto _ : state) {
        filtered.setMountInfo(measures(rows), &response);
        filtered.updateTablePluginXML(answer);
        benchmark::DoNotOptimize(response.table.fColumns.size());
    }
    state.counters["columns"] = static_cast<double>(filtered.getTable().fColumns.size());
    state.counters["action"] = response.action;
}
BENCHMARK(BM_FilteredTableAnswer)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace goxFilteredTableBench
