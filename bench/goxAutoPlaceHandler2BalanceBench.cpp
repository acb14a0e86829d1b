// Column balancing of a run of 30 products on the last page (three columns) of a paginated
// document over the stand-in host, the document holding N = 2,000 or 4,000 mounted frames before
// the run. The run is mounted, then balanced: each attempt of the search removes the balance area
// (a walk of the whole document) and the bench mounts what was removed again against the trial
// bottom, as the placement handler would (frame by frame down the columns, out of space when one
// does not fit); each of those mounts asks the page's placed objects (`getPlacedItems`), as the
// decision before every mount does while column model 3 holds (timed once per attempt, counted
// per mount).
// `AutopageBalance2000_4000`: both sizes per round, alternating which goes first; reported are
// the attempts per column, the milliseconds per attempt at N and 2N, the share of an attempt
// spent removing and the share spent in getPlacedItems, and the smallest and largest
// removal time(2N)/time(N) over the rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "AutopageBenchPeer.h"
#include "HostLayerBench.h"
#include "SampleServerBench.h"
#include "host/FunctionCommand.h"
#include "host/CmdUtils.h"
#include "host/Session.h"
#include "BenchOnce.h"

namespace goxAutoPlaceHandler2BalanceBench {

using Engine = goxAutoPlaceHandler2;
using Peer = goxAutoPlaceHandler2TestPeer;
using namespace host;
using Clock = std::chrono::steady_clock;

constexpr int kFramesPerPage = 30;
constexpr int kProducts = 30;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// What one balanced run cost.
struct RunFigures {
    int attempts = 0;
    int columns = 0;
    double attemptSeconds = 0;   // removals and remounts
    double removeSeconds = 0;    // the search's own steps, the removals in them
    double placedSeconds = 0;    // getPlacedItems
};

// A document of N mounted frames before a last page of three columns, and the run on it.
class Paginated {
public:
    explicit Paginated(int frames) : fDb(Session::current().newDocument()), fDocument(new inKOVADocumentHelper(fDb->GetRootRef()))
    {
        const int pages = frames / kFramesPerPage + 1;
        fDocument.getHelper()->insertPages(static_cast<unsigned long>(pages - 1), 0);
        for (int page = 0; page + 1 < pages; ++page)
            autopagebench::mountFrames(fDb, page, kFramesPerPage, L"SEC1", static_cast<unsigned long>(page + 1), L"G0");
        fLast = pages - 1;
        const UID pageUID = fDb->query<PageList>(fDb->GetRootUID())->GetNthPageUID(fLast);
        FunctionCommand columns([&](Command&) { fDb->modify<Columns>(pageUID)->edges = {0, 172, 184, 356, 368, 540}; });
        CmdUtils::ProcessCommand(&columns);
        for (int i = 0; i < kProducts; ++i)
            fHeights.push_back(20 + (i * 13) % 40);
    }
    ~Paginated() { Session::current().closeDocument(fDb); }

    // Mounts the run, balances it, then takes it off the page again.
    RunFigures balance()
    {
        RunFigures figures;
        Engine engine(Engine::Params(L"<autopage2 V=\"V-100\"/>"), false, &fDocument, 0);
        goxPlaceData& placeData = Peer::placeData(engine);
        goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
        const goxPagePlaceData first = page();
        balancing.currentColumnModel = 3;
        placeData.initialiseColumnBalancing(fLast);
        balancing.balanceStartX = first.fColumns[0].fLeft;
        balancing.balanceStartY = first.fColumns[0].fTop;
        balancing.balanceObject = goxKOVAObjectRef(L"R0", L"Product");
        balancing.balanceMountSource = L"D10";
        balancing.balanceSectionObjectID = L"SEC2";
        fUIDs.assign(kProducts, kInvalidUID);
        placeData.setDestLocation(goxLocation(balancing.balanceStartX, balancing.balanceStartY));
        mountMissing(engine, figures);

        goxPagePlaceData model = page();
        auto start = Clock::now();
        bool done = Peer::doColumnBalancing(engine, model);
        figures.removeSeconds += seconds(start);
        figures.attemptSeconds += seconds(start);
        while (!done && figures.attempts < 1000) {
            ++figures.attempts;
            start = Clock::now();
            mountMissing(engine, figures);
            model = page();
            const auto step = Clock::now();
            done = Peer::doColumnBalancing(engine, model);
            figures.removeSeconds += seconds(step);
            figures.attemptSeconds += seconds(start);
        }
        figures.columns = std::max(1, Peer::balance(engine).fColumnToBalanceFrom - 1);
        // The run goes again for the next round.
        for (UID uid : fUIDs)
            if (uid != kInvalidUID && fDb->GetClass(uid) != kInvalidClass)
                inKOVALogicUtils::createPageItem(UIDRef(fDb, uid))->destroy();
        return figures;
    }

private:
    goxPagePlaceData page() const
    {
        goxPagePlaceData model;
        fDocument.getHelper()->getColumnData(model, fLast, false, {});
        return model;
    }
    // Mounts, from the place location on, every product of the run that has no frame: down the
    // columns, the balanced ones ending at the trial bottom; out of space past the last column.
    void mountMissing(Engine& engine, RunFigures& figures)
    {
        goxPlaceData& placeData = Peer::placeData(engine);
        goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
        const goxPagePlaceData model = page();
        const int balanceFrom = std::max(1, Peer::balance(engine).fColumnToBalanceFrom);
        size_t column = 0;
        while (column + 1 < model.fColumns.size() && model.fColumns[column + 1].fLeft <= placeData.destLocation.x + 0.5)
            ++column;
        double y = placeData.destLocation.y;
        int mounts = 0;
        double askSeconds = 0;
        // The calls not made are added to the attempt's time as they would have cost.
        struct Count {
            RunFigures& figures;
            const int& mounts;
            const double& askSeconds;
            ~Count()
            {
                figures.placedSeconds += askSeconds * mounts;
                if (mounts > 1)
                    figures.attemptSeconds += askSeconds * (mounts - 1);
            }
        } count{figures, mounts, askSeconds};
        for (int i = 0; i < kProducts; ++i) {
            if (fUIDs[static_cast<size_t>(i)] != kInvalidUID && fDb->GetClass(fUIDs[static_cast<size_t>(i)]) != kInvalidClass)
                continue;
            // Asked once per attempt and counted for every mount: each call walks every frame of
            // the document alike, and asking it per mount would make the bench run for minutes.
            if (mounts++ == 0) {
                const auto asked = Clock::now();
                fDocument.getHelper()->getPlacedItems(fDocument.getHelper()->getPageNumber(fLast));
                askSeconds = seconds(asked);
            }
            const double height = fHeights[static_cast<size_t>(i)];
            for (;;) {
                const goxColumnData& c = model.fColumns[column];
                const bool lowered = balancing.balancingActive && static_cast<int>(column) + 1 >= balanceFrom;
                const double bottom = lowered ? balancing.balancePageBottom : c.fBottom;
                if (y + height <= bottom)
                    break;
                if (column + 1 >= model.fColumns.size()) {
                    balancing.outOfSpace = true;
                    return;
                }
                ++column;
                y = model.fColumns[column].fTop;
            }
            const goxColumnData& c = model.fColumns[column];
            goxKOVAPlaceDataHolder place;
            place.object = goxKOVAObjectRef(L"R" + std::to_wstring(i), L"Product");
            place.autopageMountObject = place.object;
            place.mountSource = L"D10";
            place.sectionObjectID = L"SEC2";
            place.sectionNth = 1;
            const UID uid = autopagebench::mountBoxes(fDb, fLast, {PMRect(c.fLeft, y, c.fLeft + 150, y + height)}, place).front();
            fUIDs[static_cast<size_t>(i)] = uid;
            goxPlaceData::PlacePositionData position;
            position.x = c.fLeft;
            position.y = y;
            position.extent = 150;
            position.limit = y + height;
            position.pageItems.insert(goxPageItemIDData(UIDRef(fDb, uid)));
            position.sectionObjectID = L"SEC2";
            position.object = place.object;
            position.mountObject = place.object;
            position.mountSource = L"D10";
            placeData.addPlacePositionData(fLast, position);
            y += height + 4;
            placeData.setDestLocation(goxLocation(c.fLeft, y));
        }
    }

    Database* fDb;
    goxDocument fDocument;
    int fLast = 0;
    std::vector<double> fHeights;
    std::vector<UID> fUIDs;
};

void BM_AutopageBalance2000_4000(benchmark::State& state)
{
    kovabench::HostLayer hostLayer;
    kovabench::GeneratedServer generated(2);
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    Paginated small(2000), large(4000);
    small.balance();  // warm-up
    large.balance();
    std::vector<double> ratios;
    RunFigures s, l;
    for (auto _ : state) {
        if (ratios.size() % 2 == 0) {
            s = small.balance();
            l = large.balance();
        } else {
            l = large.balance();
            s = small.balance();
        }
        ratios.push_back(l.removeSeconds / s.removeSeconds);
        state.counters["attempts/column"] = static_cast<double>(s.attempts) / s.columns;
        state.counters["ms/attempt@2000"] = s.attemptSeconds * 1000 / std::max(1, s.attempts);
        state.counters["ms/attempt@4000"] = l.attemptSeconds * 1000 / std::max(1, l.attempts);
        state.counters["remove share@4000"] = l.removeSeconds / l.attemptSeconds;
        state.counters["getPlacedItems share@4000"] = l.placedSeconds / l.attemptSeconds;
    }
    state.counters["2N/N min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["2N/N max"] = *std::max_element(ratios.begin(), ratios.end());
}

BENCHMARK(BM_AutopageBalance2000_4000)->Iterations(kovabench::iterations(5))->Unit(benchmark::kMillisecond);

}  // namespace goxAutoPlaceHandler2BalanceBench
