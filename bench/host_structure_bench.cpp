// The stand-in host's structure and tables: finding the element at a text index costs the same in
// a story of N and 2N tagged ranges; filling a table cell by cell (text, strokes, one attribute
// list per cell) and composing once follows the number of cells.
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

namespace {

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
BENCHMARK(FillTable)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
