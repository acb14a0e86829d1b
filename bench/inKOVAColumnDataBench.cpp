// The columns of a page with their used space, over a stand-in document whose page of six
// columns holds 1,000 or 2,000 frames with page item data. Compare the two times: the work should
// grow with the number of frames times the columns, plus the sort of the events.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/CmdUtils.h"
#include "host/FunctionCommand.h"
#include "host/LayoutCommands.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicBosses.h"
#include "placeHandling/goxPagePlaceData.h"

namespace inKOVAColumnDataBench {

using namespace host;

// A new document whose page has six columns and the given number of frames, laid out in rows
// that overlap one another, each frame crossing one or two columns.
Database* documentWithFrames(int frames)
{
    inKOVALogicBosses::ensureRegistered();
    Session& session = Session::current();
    Database* db = session.newDocument();
    const UID root = db->GetRootUID();
    const UID page = db->query<PageList>(root)->GetNthPageUID(0);
    FunctionCommand columns([&](Command&) {
        db->modify<Columns>(page)->edges = {0, 80, 92, 172, 184, 264, 276, 356, 368, 448, 460, 540};
    });
    CmdUtils::ProcessCommand(&columns);
    const Spread* spread = db->query<SpreadList>(root)->QueryNthSpread(0);
    const UID layer = spread->QueryLayer(db->query<LayerList>(root)->FindByName(u"Layer 1"))->GetUID();
    const PMMatrix toSpread = db->query<Geometry>(spread->GetUID())->GetInnerToPasteboardMatrix().inverse();
    const PMRect pageBounds = LayoutEngine::pasteboardBounds(*db, page);
    CommandSequence* sequence = CmdUtils::BeginCommandSequence();
    for (int i = 0; i < frames; ++i) {
        const double left = pageBounds.left + 36 + (i * 37) % 500;
        const double top = 36 + (i * 13) % 700;
        auto command = CmdUtils::CreateCommand(kNewPageItemCmdBoss);
        command->query<NewPageItemCmdData>()->Set(kSplineItemBoss, UIDRef(db, layer),
                                                  toSpread.transform(PMRect{left, top, left + 60, top + 24}));
        CmdUtils::ProcessCommand(command.get());
    }
    CmdUtils::EndCommandSequence(sequence);
    return db;
}

void ColumnDataWithUsedSpace(benchmark::State& state)
{
    Database* db = documentWithFrames(static_cast<int>(state.range(0)));
    inKOVADocumentHelper helper(db->GetRootRef());
    size_t ranges = 0;
    for (auto _ : state) {
        goxPagePlaceData data;
        helper.getColumnData(data, 0, true, {});
        ranges = 0;
        for (const goxColumnData& column : data.fColumns)
            ranges += column.fUsedRanges.size();
        benchmark::DoNotOptimize(ranges);
    }
    state.counters["ranges"] = static_cast<double>(ranges);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ColumnDataWithUsedSpace)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace inKOVAColumnDataBench
