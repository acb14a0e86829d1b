// The stand-in host's layout model at scale: documents of `items` page items, 100 frames on each
// one-page spread.
// - Moving one item in a sequence, then aborting: the same cost with 1,000 and 100,000 items.
// - The item visit and the items on a page: their cost follows the spread's items, not the
//   document's.
// - Saving and opening: time(2N) / time(N) near 2.
#include <map>
#include <memory>

#include <benchmark/benchmark.h>

#include "host/CmdUtils.h"
#include "host/DocumentFile.h"
#include "host/FunctionCommand.h"
#include "host/LayoutCommands.h"
#include "host/LayoutEngine.h"
#include "host/Session.h"

namespace host_layout_bench {

using namespace host;

// Fixed for all document sizes, so a larger document has more spreads, not fuller ones. The
// comparisons between sizes rest on this.
constexpr int64_t kItemsPerSpread = 100;

// Builds a document the first time its size is asked for and hands out the same one afterwards,
// also to other benchmarks. A benchmark must therefore leave it as it found it.
Database* documentOf(int64_t items)
{
    static std::map<int64_t, Database*> documents;
    // A reference to the map's slot: a new size gets a null pointer here, and the assignment below
    // stores the document in the map through it.
    Database*& db = documents[items];
    if (db)
        return db;
    Session& session = Session::current();
    db = session.newDocument();
    FunctionCommand fill([&](Command&) {
        const UID layer = db->query<LayerList>(db->GetRootUID())->GetNthLayerUID(1);
        for (int64_t made = 0; made < items; made += kItemsPerSpread) {
            // The first hundred items go on the spread that a new document already has; a spread
            // with one page is added for each further hundred. 1,000 items thus make nine new
            // spreads, ten in total.
            UID spread = db->query<SpreadList>(db->GetRootUID())->GetNthSpreadUID(0);
            if (made > 0) {
                spread = LayoutEngine::createSpread(*db, -1);
                LayoutEngine::createPages(*db, spread, 0, 1, kPMPageSizeNeighbor);
            }
            const UID spreadLayer = db->query<Spread>(spread)->QueryLayer(layer)->GetUID();
            // The second condition ends a partly filled last spread: 250 items would put 50 on the
            // third.
            for (int64_t i = 0; i < kItemsPerSpread && made + i < items; ++i) {
                // Ten columns 54 apart and rows 72 apart, so frames of 50 by 60 don't overlap.
                // Item 37 is in column 7, row 3, at x = 36 + 378 = 414 and y = 36 + 216 = 252. The
                // row relies on i / 10 being an integer division before the cast.
                const double x = 36 + static_cast<double>(i % 10) * 54, y = 36 + static_cast<double>(i / 10) * 72;
                PageItemOps::createSpline(*db, spreadLayer, {x, y, x + 50, y + 60});
            }
        }
        LayoutEngine::layoutAll(*db);
    });
    session.commands().process(fill);
    return db;
}

// Needs a document with at least one item, since front() has no answer for an empty list. The
// layer index must be the one documentOf fills.
UID firstItem(Database* db)
{
    const Spread* spread = db->query<SpreadList>(db->GetRootUID())->QueryNthSpread(0);
    const UID layer = db->query<LayerList>(db->GetRootUID())->GetNthLayerUID(1);
    return db->query<Hierarchy>(spread->QueryLayer(layer)->GetUID())->children.front();
}

// The abort is part of what is measured, and it also puts the item back, so the next iteration and
// other benchmarks on this document meet the same layout.
void BM_MoveOneItemThenAbort(benchmark::State& state)
{
    Database* db = documentOf(state.range(0));
    const UID item = firstItem(db);
    for (auto _ : state) {
        CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
        auto move = CmdUtils::CreateCommand(kTransformPageItemsCmdBoss);
        move->SetItemList(UIDList(db, {item}));
        // The matrix is the identity with a shift of 10 and 5, so the item moves without being
        // scaled or turned.
        move->query<TransformCmdData>()->Set(CoordinateSpace{0, {}}, {}, PMMatrix{1, 0, 0, 1, 10, 5}, 2);
        CmdUtils::ProcessCommand(move.get());
        CmdUtils::AbortCommandSequence(sequence);
    }
    state.counters["items"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_MoveOneItemThenAbort)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ItemVisitOfOneSpread(benchmark::State& state)
{
    Database* db = documentOf(state.range(0));
    // Looked up ahead of the loop, so that only the visit is timed.
    const Spread* spread = db->query<SpreadList>(db->GetRootUID())->QueryNthSpread(0);
    struct Count : ItemManipulator {
        int64_t seen = 0;
        bool ManipulateItem(const Hierarchy*) override
        {
            ++seen;
            return true;
        }
    } count;
    for (auto _ : state) {
        spread->VisitItems(count);
        benchmark::DoNotOptimize(count.seen);
    }
    state.counters["items"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ItemVisitOfOneSpread)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ItemsOnAPage(benchmark::State& state)
{
    Database* db = documentOf(state.range(0));
    const Spread* spread = db->query<SpreadList>(db->GetRootUID())->QueryNthSpread(0);
    for (auto _ : state) {
        // A new list in each iteration keeps the results from piling up in one that grows with the
        // iteration count.
        UIDList items(db);
        spread->GetItemsOnPage(0, &items, false, false, true);
        benchmark::DoNotOptimize(items.size());
    }
    state.counters["items"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ItemsOnAPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_Save(benchmark::State& state)
{
    Database* db = documentOf(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentFile::toText(*db).size());
    // With linear cost, items per second stay level from 5,000 to 20,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Save)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state)
{
    // The text is made once, before timing starts, from the document that BM_Save also uses for
    // this size.
    const std::string text = DocumentFile::toText(*documentOf(state.range(0)));
    Session& session = Session::current();
    for (auto _ : state) {
        std::string error;
        auto db = DocumentFile::fromText(text, session.registry(), session.commands().journal(), error);
        if (!db)
            state.SkipWithError(error.c_str());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Open)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace host_layout_bench
