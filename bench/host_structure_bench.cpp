// The stand-in host's structure and tables: finding the element at a text index costs the same in
// a story of N and 2N tagged ranges; filling a table cell by cell (text, strokes, one attribute
// list per cell) and composing once follows the number of cells; adding a row to a table that runs
// over many parcels composes its last part only, so it costs the same for N and 2N rows.
#include <benchmark/benchmark.h>

#include "host/CmdUtils.h"
#include "host/FunctionCommand.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "host/Structure.h"
#include "host/Table.h"
#include "host/TextCommands.h"
#include "host/TextComposer.h"
#include "host/TextModel.h"
#include "BenchOnce.h"

namespace host_structure_bench {

using namespace host;

// The element at an index in the middle of a story of N tagged words.
void ElementAtIndex(benchmark::State& state)
{
    Session& session = Session::current();
    Database* db = session.newDocument();
    const int64_t n = state.range(0);
    std::u16string text;
    for (int64_t i = 0; i < n; ++i)
        text += u"word ";
    const UID story = TextCommands::NewStory(*db, text);
    const XMLElementCommands& elements = *QueryUtils<XMLElementCommands>();
    // Each word gets its element; the markers move the later words by two.
    for (int64_t i = 0; i < n; ++i) {
        const int32_t at = static_cast<int32_t>(i * 7);
        elements.CreateElement(u"KOVAREF", kInvalidUID, UIDRef(db, story), at, at + 4);
    }
    const XMLUtils& utils = *QueryUtils<XMLUtils>();
    const int32_t middle = static_cast<int32_t>(n / 2 * 7 + 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(utils.GetElementAt(UIDRef(db, story), middle));
    state.counters["ranges"] = static_cast<double>(n);
    session.closeDocument(db);
}
BENCHMARK(ElementAtIndex)->Arg(1000)->Arg(2000);

// A rows × 20 table filled cell by cell, then composed once.
void FillTable(benchmark::State& state)
{
    Session& session = Session::current();
    const int32_t rows = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        Database* db = session.newDocument();
        const UID story = TextCommands::NewStory(*db, u"x");
        QueryUtils<TableUtils>()->InsertTable(UIDRef(db, story), 0, rows, 20, 1, 0, 0, 0);
        const UID table = QueryUtils<TableUtils>()->GetTableModel(UIDRef(db, story), 0).GetUID();
        const TableCommands& cmds = *db->query<TableCommands>(table);
        const TableTextContainer& container = *db->query<TableTextContainer>(table);
        const TextModelCmds& text = *db->query<TextModelCmds>(story);
        CellStrokeData stroke;
        stroke.sides = kCellSidesAll;
        stroke.mask = kStrokeWeight;
        stroke.stroke.weight = 0.5;
        TableAttrList list;
        TableAttr inset = *TableAttr::Create(kCellAttrTopInsetBoss);
        inset.real = 2;
        list.Add(inset);
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < 20; ++c) {
                const CellThread t = *container.GetCellThread({r, c});
                auto insert = text.InsertCmd(UIDRef(db, story), t.start, u"cell");
                CmdUtils::ProcessCommand(insert.get());
                cmds.ApplyCellStrokes(GridArea(r, c, r + 1, c + 1), stroke);
                cmds.ApplyCellOverrides(GridArea(r, c, r + 1, c + 1), list);
            }
        TextEngine::current().setParcels(*db, story, {Parcel{PMRect{0, 0, 2000, 100000}, 0, 0}});
        TextEngine::current().recompose(*db, story);
        session.closeDocument(db);
    }
    state.counters["cells"] = rows * 20.0;
}
BENCHMARK(FillTable)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(kovabench::iterations(1));

// A rows × 5 table with a header row over parcels that hold five rows each (the header and four
// body rows), every cell with text. With 200, 400 or 1600 rows the last part holds three body
// rows, so a row added at the end joins it in each case.
struct LongTable {
    Database* db = nullptr;
    UID story = kInvalidUID;
    UID table = kInvalidUID;
    explicit LongTable(int32_t rows)
    {
        db = Session::current().newDocument();
        story = TextCommands::NewStory(*db, u"x");
        QueryUtils<TableUtils>()->InsertTable(UIDRef(db, story), 0, rows, 5, 1, 0, 0, 0);
        table = QueryUtils<TableUtils>()->GetTableModel(UIDRef(db, story), 0).GetUID();
        const TableTextContainer& container = *db->query<TableTextContainer>(table);
        const TextModelCmds& text = *db->query<TextModelCmds>(story);
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < 5; ++c) {
                auto insert = text.InsertCmd(UIDRef(db, story), container.GetCellThread({r, c})->start, u"cell text");
                CmdUtils::ProcessCommand(insert.get());
            }
        std::vector<Parcel> parcels;
        for (int32_t p = 0; p < rows / 4 + 40; ++p)
            parcels.push_back(Parcel{PMRect{0, 0, 400, 125}, p, p});
        TextEngine::current().setParcels(*db, story, parcels);
        TextEngine::current().recompose(*db, story);
    }
    ~LongTable() { Session::current().closeDocument(db); }
};

// Adds a row at the table's end (not timed) and composes (timed); then takes the row away again
// and composes (not timed), so that every round starts from the same table.
void AddRowToLongTable(benchmark::State& state)
{
    LongTable t(static_cast<int32_t>(state.range(0)));
    const TableCommands& commands = *t.db->query<TableCommands>(t.table);
    uint64_t timedLines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int32_t rows = t.db->query<TableModel>(t.table)->rows;
        commands.InsertRows({rows - 1, 1}, 1, 0);
        const uint64_t before = TextEngine::current().counters().lines;
        state.ResumeTiming();
        TextEngine::current().recompose(*t.db, t.story);
        state.PauseTiming();
        timedLines += TextEngine::current().counters().lines - before;
        commands.DeleteRows({rows, 1});
        TextEngine::current().recompose(*t.db, t.story);
        state.ResumeTiming();
    }
    state.counters["lines/compose"] = static_cast<double>(timedLines) / static_cast<double>(state.iterations());
}
BENCHMARK(AddRowToLongTable)->Arg(200)->Arg(400)->Arg(1600)->Unit(benchmark::kMicrosecond);

// For comparison: composing the whole table again.
void ComposeLongTable(benchmark::State& state)
{
    LongTable t(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        TextEngine::current().damageAll(*t.db);
        TextEngine::current().recompose(*t.db, t.story);
    }
}
BENCHMARK(ComposeLongTable)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace host_structure_bench
