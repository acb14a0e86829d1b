// Server tables placed into a stand-in story by fragments, and the room below a composed table
// measured across its story's frames.
//
// BM_PlaceTableByFragments/200 and /400: a table value of 200 or 400 rows of 20 columns, with a
// merged cell every tenth row, rules from two line styles and fills, placed 50 rows at a time
// (the first fragment inserted, the others appended). Compare the two times: the work should grow
// with the rows (time(400) / time(200) near 2). The counters show the host commands per cell
// (constant) and the swatch lookups per placing (one per name and document).
//
// BM_DistanceToFrameEnd/10 and /20: a table running through 10 or 20 threaded frames, measured to
// the story's end; the compositions per call must stay 0 and the time at most double.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>

#include "SwatchNameCache.h"
#include "goxKOVADocDataHolder.h"
#include "goxPageItemTable.h"
#include "host/CmdUtils.h"
#include "host/FunctionCommand.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/TextCommands.h"
#include "host/Session.h"
#include "host/Table.h"
#include "host/TableLayout.h"
#include "host/TextComposer.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVALogicBosses.h"
#include "inKOVALogicDocPersistData.h"
#include "inKOVAPageItemTableHelper.h"
#include "inKOVAPageItemTextHelper.h"

namespace inKOVAStoryTableBench {

using namespace host;

constexpr size_t kColumns = 20;
constexpr unsigned long kFragment = 50;

goxTable tableValue(size_t rows)
{
    goxTable t;
    t.fColumns.resize(kColumns);
    for (goxTable::Column& c : t.fColumns)
        c.fWidth = {3, 24, false};
    for (size_t r = 0; r < rows; ++r) {
        goxTable::Row row;
        row.fHeight = {3, 16, false};
        for (size_t c = 0; c < kColumns; ++c) {
            if (r % 10 == 0 && c == 1)
                continue;  // covered by the merged cell before it
            goxTable::Row::Cell cell;
            cell.fContent = std::to_wstring(r % 100);
            cell.fColSpan = r % 10 == 0 && c == 0 ? 2 : 1;
            cell.fRuleAbove = cell.fRuleLeft = L"Thick";
            cell.fRuleBelow = cell.fRuleRight = L"Thin";
            cell.fBackgroundColour = c % 2 ? L"[Paper]" : L"";
            row.fCells.push_back(cell);
        }
        t.fRows.push_back(row);
    }
    // Which cell covers each grid position, as a table read from the server carries it.
    t.mergeEmpties();
    return t;
}

goxXMLElement tableTag()
{
    goxXMLElement element;
    element.setString(L"<KOVATABLE C=\"1\" O=\"P1\" OT=\"Product\" TT=\"Bench\"/>");
    return element;
}

// A new document whose one text frame holds "ab", with two line styles; the frame's spline.
UID documentWithFrame(Database*& db)
{
    inKOVALogicBosses::ensureRegistered();
    db = Session::current().newDocument();
    const UID root = db->GetRootUID();
    const Spread* spread = db->query<SpreadList>(root)->QueryNthSpread(0);
    const UID layer = spread->QueryLayer(db->query<LayerList>(root)->FindByName(u"Layer 1"))->GetUID();
    const UID spline = TextFrames::CreateTextFrame(UIDRef(db, layer), {36, 36, 576, 756}, 1);
    const UID story = TextFrames::storyOf(*db, spline);
    FunctionCommand setUp([&](Command&) {
        auto* data = db->modify<IinKOVALogicDocPersistData>(root);
        goxKOVADocDataHolder holder = data->getData();
        for (const auto& [name, weight, colour] : {std::tuple{L"Thick", 2.0, L"[Black]"}, std::tuple{L"Thin", 0.5, L"[Black]"}}) {
            holder.lineStyles.insert(name);
            holder.lineStyles.set(name, goxLineStyleMap::LineStyle::Weight, weight);
            holder.lineStyles.set(name, goxLineStyleMap::LineStyle::Colour, std::wstring(colour));
        }
        data->setData(holder);
    });
    CmdUtils::ProcessCommand(&setUp);
    auto insert = db->query<TextModelCmds>(story)->InsertCmd(UIDRef(db, story), 0, u"ab");
    CmdUtils::ProcessCommand(insert.get());
    return spline;
}

void BM_PlaceTableByFragments(benchmark::State& state)
{
    const size_t rows = static_cast<size_t>(state.range(0));
    const goxTable value = tableValue(rows);
    const goxXMLElement tag = tableTag();
    size_t cells = 0;
    for (const goxTable::Row& row : value.fRows)
        cells += row.fCells.size();
    double commands = 0, lookups = 0, placings = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Database* db = nullptr;
        const UID spline = documentWithFrame(db);
        const uint64_t commandsBefore = Session::current().commands().processedCount();
        const size_t lookupsBefore = SwatchNameCache::forTableCells().lookups();
        state.ResumeTiming();
        CommandSequence* sequence = CmdUtils::BeginCommandSequence();
        inKOVAPageItemTextHelper helper(UIDRef(db, spline));
        std::unique_ptr<goxPageItemTable> part = helper.insertTableFragment(value, tag, 1, kFragment, false, 1);
        for (unsigned long first = kFragment; part && first < rows; first += kFragment) {
            const unsigned long end = std::min<unsigned long>(first + kFragment, rows);
            part->addToTableFragment(value, tag, first, end, end == rows);
        }
        CmdUtils::EndCommandSequence(sequence);
        state.PauseTiming();
        commands += static_cast<double>(Session::current().commands().processedCount() - commandsBefore);
        lookups += static_cast<double>(SwatchNameCache::forTableCells().lookups() - lookupsBefore);
        ++placings;
        Session::current().commands().clearLog();
        Session::current().closeDocument(db);
        state.ResumeTiming();
    }
    state.counters["commandsPerCell"] = commands / placings / static_cast<double>(cells);
    state.counters["swatchLookups"] = lookups / placings;
}
BENCHMARK(BM_PlaceTableByFragments)->Arg(200)->Arg(400)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_DistanceToFrameEnd(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    inKOVALogicBosses::ensureRegistered();
    Database* db = Session::current().newDocument();
    const UID root = db->GetRootUID();
    const Spread* spread = db->query<SpreadList>(root)->QueryNthSpread(0);
    const UID layer = spread->QueryLayer(db->query<LayerList>(root)->FindByName(u"Layer 1"))->GetUID();
    UID previous = kInvalidUID, story = kInvalidUID;
    for (int i = 0; i < frames; ++i) {
        const double left = 36 + (i % 4) * 140, top = 36 + (i / 4) * 140;
        const UID spline = TextFrames::CreateTextFrame(UIDRef(db, layer), {left, top, left + 130, top + 100}, 1);
        if (previous != kInvalidUID)
            TextFrames::Link(*db, TextFrames::textFrameOf(*db, previous), TextFrames::textFrameOf(*db, spline));
        else
            story = TextFrames::storyOf(*db, spline);
        previous = spline;
    }
    // Four default rows fill a frame: the table ends in the last frame but one.
    QueryUtils<TableUtils>()->InsertTable(UIDRef(db, story), 0, 4 * (frames - 1) - 1, 2, 0, 0, 0, 0);
    const UIDRef table = QueryUtils<TableUtils>()->GetTableModel(UIDRef(db, story), 0);
    db->query<FrameListComposer>(story)->RecomposeThruLastFrame();
    inKOVAPageItemTableHelper helper(table);
    const uint64_t composedBefore = TextEngine::current().counters().compositions;
    double distance = 0;
    for (auto _ : state) {
        distance = helper.getDistanceToFrameEnd(true);
        benchmark::DoNotOptimize(distance);
    }
    state.counters["compositionsPerCall"] =
        static_cast<double>(TextEngine::current().counters().compositions - composedBefore) /
        static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["distance"] = distance;
    Session::current().closeDocument(db);
}
BENCHMARK(BM_DistanceToFrameEnd)->Arg(10)->Arg(20)->Arg(10)->Arg(20);

} // namespace inKOVAStoryTableBench
