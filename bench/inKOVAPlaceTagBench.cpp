// Place tags of stand-in documents with 1,000, 5,000 and 10,000 placements (one graphic frame
// each, in a plan cell of its own) on 100 pages: marking one more placement, the two find-only
// lookups of the last placement, unplacing it, the mounted items of its object and the mounted
// cells of the whole document. Each iteration times one call on each document side by side; the
// counters give the time per call and the ratio of 10,000 over 5,000, which stays near 2 while
// every call walks the placements once. Changes are made in a sequence that is aborted afterwards,
// so every call sees the same document.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "goxKOVAPlaceDataHolder.h"
#include "goxPageItem.h"
#include "goxPlaceData.h"
#include "host/CmdUtils.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "host/Structure.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicBosses.h"
#include "inKOVALogicUtils.h"
#include "BenchOnce.h"

namespace inKOVAPlaceTagBench {

using namespace host;

constexpr std::array<int, 3> kSizes{1000, 5000, 10000};
constexpr int kPages = 100;

goxKOVAObjectRef objectOf(int i)
{
    return goxKOVAObjectRef(L"O" + std::to_wstring(i), L"10");
}

// The request of placement i: its own object, plan "P1", a cell of its own.
goxPlaceData requestOf(int i)
{
    goxPlaceData data;
    data.appendItem(objectOf(i));
    data.plan = goxKOVAObjectRef(L"P1", L"Planned Page");
    data.cell = goxCell(i, 0, i + 10, 10, L"C" + std::to_wstring(i));
    return data;
}

UID layerOf(Database* db, int32_t spread)
{
    const UID root = db->GetRootUID();
    const Spread* s = db->query<SpreadList>(root)->QueryNthSpread(spread);
    return s->QueryLayer(db->query<LayerList>(root)->FindByName(u"Layer 1"))->GetUID();
}

UID newFrame(Database* db, int32_t spread, int slot)
{
    auto command = CmdUtils::CreateCommand(kNewPageItemCmdBoss);
    const double x = 36.0 + 50 * (slot % 10), y = 36.0 + 70 * ((slot / 10) % 10);
    command->query<NewPageItemCmdData>()->Set(kSplineItemBoss, UIDRef(db, layerOf(db, spread)), PMRect{x, y, x + 40, y + 60});
    CmdUtils::ProcessCommand(command.get());
    return command->GetItemList().empty() ? kInvalidUID : command->GetItemList()[0];
}

// A document of 100 one-page spreads with the placements, built through the element commands (a
// marking per placement would walk all earlier ones).
Database* makeDocument(int placements)
{
    inKOVALogicBosses::ensureRegistered();
    Database* db = Session::current().newDocument();
    auto more = CmdUtils::CreateCommand(kNewSpreadCmdBoss);
    more->query<NewSpreadCmdData>()->Set(db->GetRootRef(), kPages - 1, -1, 0, 1, 0, 0, 0, kPMPageSizeNeighbor);
    CmdUtils::ProcessCommand(more.get());
    const UID tag = inKOVADocumentHelper(db->GetRootRef()).getPlaceTag();
    const XMLReference root = QueryUtils<XMLUtils>()->QueryRootElement(db);
    const XMLElementCommands* elements = QueryUtils<XMLElementCommands>();
    for (int i = 0; i < placements; ++i) {
        const UID frame = newFrame(db, i % kPages, i / kPages);
        XMLReference place;
        elements->CreateElementForContent(u"", tag, UIDRef(db, kInvalidUID), root, -1, &place);
        inKOVALogicUtils::setElementAttributes(place.Instantiate(), goxKOVAPlaceDataHolder(requestOf(i), 0, 0).toXMLElement());
        elements->CreateElementForContent(u"", tag, UIDRef(db, frame), place, 0);
    }
    return db;
}

// The three documents, made once for all the benchmarks.
const std::array<Database*, 3>& documents()
{
    static const std::array<Database*, 3> made{makeDocument(kSizes[0]), makeDocument(kSizes[1]), makeDocument(kSizes[2])};
    return made;
}

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Times the call on each document (given the document's helper and its number of placements),
// side by side in every iteration; with `undo`, inside a sequence aborted after the timing.
void timeSideBySide(benchmark::State& state, bool undo, const std::function<void(inKOVADocumentHelper&, int)>& call)
{
    const std::array<Database*, 3>& docs = documents();
    std::array<double, 3> total{};
    for (auto _ : state) {
        for (size_t d = 0; d < docs.size(); ++d) {
            inKOVADocumentHelper helper(docs[d]->GetRootRef());
            CommandSequence* sequence = undo ? CmdUtils::BeginAbortableCmdSeq() : nullptr;
            total[d] += millisecondsOf([&] { call(helper, kSizes[d]); });
            if (sequence)
                CmdUtils::AbortCommandSequence(sequence);
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_1k"] = total[0] / n;
    state.counters["ms_5k"] = total[1] / n;
    state.counters["ms_10k"] = total[2] / n;
    state.counters["ratio_10k_5k"] = total[2] / total[1];
}

void MarkPlacedItems(benchmark::State& state)
{
    timeSideBySide(state, true, [](inKOVADocumentHelper& helper, int placements) {
        const UID frame = newFrame(helper.getDocumentRef().GetDataBase(), 0, 99);
        std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(UIDRef(helper.getDocumentRef().GetDataBase(), frame));
        std::vector<goxPageItem*> items{item.get()};
        helper.markPlacedItems(requestOf(placements), items, {});
    });
}
BENCHMARK(MarkPlacedItems)->Unit(benchmark::kMillisecond)->Repetitions(kovabench::repetitions(5))->Iterations(kovabench::iterations(3));

void QueryPlaceElementByObject(benchmark::State& state)
{
    timeSideBySide(state, false, [](inKOVADocumentHelper& helper, int placements) {
        benchmark::DoNotOptimize(helper.queryPlaceElement(objectOf(placements - 1), kInvalidUID));
    });
}
BENCHMARK(QueryPlaceElementByObject)->Unit(benchmark::kMillisecond)->Repetitions(kovabench::repetitions(5))->Iterations(kovabench::iterations(3));

void QueryPlaceElementByPlanCell(benchmark::State& state)
{
    timeSideBySide(state, false, [](inKOVADocumentHelper& helper, int placements) {
        const goxKOVAPlaceDataHolder holder(requestOf(placements - 1), 0, 0);
        benchmark::DoNotOptimize(helper.queryPlaceElement(holder.toPlanMountRef(), kInvalidUID, 0));
    });
}
BENCHMARK(QueryPlaceElementByPlanCell)->Unit(benchmark::kMillisecond)->Repetitions(kovabench::repetitions(5))->Iterations(kovabench::iterations(3));

void UnplaceItem(benchmark::State& state)
{
    timeSideBySide(state, true, [](inKOVADocumentHelper& helper, int placements) {
        goxPlaceData data;
        data.appendItem(objectOf(placements - 1));
        benchmark::DoNotOptimize(helper.unplaceItem(data));
    });
}
BENCHMARK(UnplaceItem)->Unit(benchmark::kMillisecond)->Repetitions(kovabench::repetitions(5))->Iterations(kovabench::iterations(3));

void GetMountedItems(benchmark::State& state)
{
    timeSideBySide(state, false, [](inKOVADocumentHelper& helper, int placements) {
        std::set<goxPageItem*> items;
        helper.getMountedItems(items, objectOf(placements - 1));
        for (goxPageItem* item : items)
            delete item;
    });
}
BENCHMARK(GetMountedItems)->Unit(benchmark::kMillisecond)->Repetitions(kovabench::repetitions(5))->Iterations(kovabench::iterations(3));

void GetMountedCells(benchmark::State& state)
{
    timeSideBySide(state, false, [](inKOVADocumentHelper& helper, int) {
        benchmark::DoNotOptimize(helper.getMountedCells().size());
    });
}
BENCHMARK(GetMountedCells)->Unit(benchmark::kMillisecond)->Repetitions(kovabench::repetitions(5))->Iterations(kovabench::iterations(3));

}  // namespace inKOVAPlaceTagBench
