// A module template of N stacked text frames (each showing a product's name) placed through the
// modular handler into a new document of three-column pages over the stand-in host, the values
// from the sample server. Each mount fetches the whole tree in one getObjectList call (the
// server's count is reported), adjusts it after applying and after each move (the adjust runs are
// reported), and carries the rest on column by column: every column pass visits the items still
// left, so the passes grow with N and the work with N times the passes (reported as the column
// passes). `ModularPlaceScaling` times N = 250 and 500 side by side, interleaved in each round,
// and reports the smallest and largest time(2N)/time(N) over the rounds, also divided by the
// growth of items times column passes ("normalised": about 1 when nothing grows faster than the
// column passes), in wall time and in the mounting thread's processor time (which a loaded
// machine disturbs far less). `ModularPlaceAnchorReads` does the same with the covered anchors
// left unread in each adjust run and with every anchor read.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "NameTemplateBench.h"
#include "SampleServerBench.h"
#include "goxDocument.h"
#include "goxKOVALogicEvent.h"
#include "goxLocation.h"
#include "goxModularPlaceHandler.h"
#include "goxPageFactory.h"
#include "goxPlaceData.h"
#include "goxTemplateItem.h"
#include "host/CmdUtils.h"
#include "host/HostIDs.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/TextFrames.h"
#include "host/TextCommands.h"
#include "host/TextModel.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicBosses.h"
#include "inKOVAPageFactory.h"
#include "support/LogicEventDoubles.h"
#include "BenchOnce.h"

namespace goxModularPlaceHandlerBench {

// A new destination of one page with three columns; placing adds the pages it needs.
host::Database* makeDestination()
{
    host::Database* db = host::Session::current().newDocument();
    auto command = host::CmdUtils::CreateCommand(host::kSetPageColumnsCmdBoss);
    command->query<host::PageColumnsCmdData>()->Set({0, 166, 187, 353, 374, 540}, false, 1, 0);
    command->SetItemList(host::UIDList(host::UIDRef(db, db->query<host::PageList>(db->GetRootUID())->GetNthPageUID(0))));
    host::CmdUtils::ProcessCommand(command.get());
    return db;
}

// The processor time of the calling thread, in seconds.
double threadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Mount {
    double seconds = 0;
    double threadSeconds = 0;
    int getObjectList = 0;
    size_t adjustRuns = 0;
    size_t columnPasses = 0;
    int pages = 0;
    bool placed = false;
};

// One mount of the template into a new destination, timed.
Mount mount(kovabench::GeneratedServer& generated, host::Database* templ)
{
    host::Database* db = makeDestination();
    goxDocument source(new inKOVADocumentHelper(templ->GetRootRef()));
    goxDocument destination(new inKOVADocumentHelper(db->GetRootRef()));
    goxPlaceData placeData;
    placeData.appendItem(goxKOVAObjectRef(L"G0", L"Product"));
    placeData.context = goxContextID(L"1");
    placeData.workspace = goxWorkspaceID(L"Main");
    placeData.versionDetail.contextID = placeData.context;
    placeData.versionDetail.workspaceID = placeData.workspace;
    placeData.layerMismatchState = goxPlaceData::Match;
    placeData.destLocation = goxLocation(180, 36);
    kovatest::EventObserverDouble events;
    generated.server.reset();
    Mount result;
    const auto start = std::chrono::steady_clock::now();
    const double threadStart = threadSeconds();
    {
        goxModularPlaceHandler handler(&source, &destination, placeData);
        result.placed = handler.place();
    }
    result.threadSeconds = threadSeconds() - threadStart;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.getObjectList = generated.server.count("op getObjectList");
    result.adjustRuns = static_cast<size_t>(std::count(events.seen.begin(), events.seen.end(), L"beforeMountAdjust"));
    result.columnPasses =
        1 + static_cast<size_t>(std::count(events.seen.begin(), events.seen.end(), L"beforeRelocateMountItems"));
    result.pages = destination.getHelper()->getNumPages();
    host::Session::current().closeDocument(db);
    return result;
}

struct Setup {
    Setup()
    {
        inKOVALogicBosses::ensureRegistered();
        before = goxPageFactory::install(&inKOVAPageFactory::instance());
    }
    ~Setup() { goxPageFactory::install(before); }
    goxPageFactory::Implementation* before = nullptr;
};

void report(benchmark::State& state, const Mount& m)
{
    state.counters["getObjectList"] = m.getObjectList;
    state.counters["adjustRuns"] = static_cast<double>(m.adjustRuns);
    state.counters["columnPasses"] = static_cast<double>(m.columnPasses);
    state.counters["pages"] = m.pages;
}

void BM_ModularPlace(benchmark::State& state)
{
    Setup setup;
    kovabench::GeneratedServer generated(1);
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    host::Database* templ = kovabench::makeNameTemplate(static_cast<int>(state.range(0)));
    Mount last;
    bool ok = true;
    for (auto _ : state) {
        last = mount(generated, templ);
        state.SetIterationTime(last.seconds);
        ok = ok && last.placed;
    }
    report(state, last);
    host::Session::current().closeDocument(templ);
    if (!ok)
        state.SkipWithError("not everything was placed");
}

// The smallest and largest of a series of values, as two counters.
class Range {
public:
    void add(double value) { fValues.push_back(value); }
    void report(benchmark::State& state, const std::string& name) const
    {
        if (fValues.empty())
            return;
        state.counters[name + " min"] = *std::min_element(fValues.begin(), fValues.end());
        state.counters[name + " max"] = *std::max_element(fValues.begin(), fValues.end());
    }

private:
    std::vector<double> fValues;
};

// The times of N = 250 and 500 over the rounds of one rule: each size's range, and the ranges of
// time(500)/time(250) as measured and divided by the growth of items times column passes, in wall
// time and in thread processor time.
struct ScalingSeries {
    Range s250, s500, ratio, normalised, cpuRatio, cpuNormalised;
    size_t passes250 = 0, passes500 = 0;
    size_t adjustRuns500 = 0;
    int getObjectList500 = 0;

    void add(const Mount& m250, const Mount& m500)
    {
        const double growth = (static_cast<double>(m500.columnPasses) * 500) / (static_cast<double>(m250.columnPasses) * 250);
        s250.add(m250.seconds);
        s500.add(m500.seconds);
        ratio.add(m500.seconds / m250.seconds);
        normalised.add(m500.seconds / m250.seconds / growth);
        cpuRatio.add(m500.threadSeconds / m250.threadSeconds);
        cpuNormalised.add(m500.threadSeconds / m250.threadSeconds / growth);
        passes250 = m250.columnPasses;
        passes500 = m500.columnPasses;
        adjustRuns500 = m500.adjustRuns;
        getObjectList500 = m500.getObjectList;
    }
    void report(benchmark::State& state, const std::string& prefix) const
    {
        s250.report(state, prefix + "s@250");
        s500.report(state, prefix + "s@500");
        ratio.report(state, prefix + "500/250");
        normalised.report(state, prefix + "normalised");
        cpuRatio.report(state, prefix + "cpu 500/250");
        cpuNormalised.report(state, prefix + "cpu normalised");
    }
};

// The templates of 250 and 500 items over the sample server, each mounted once before the rounds;
// a round mounts both, the order alternating from one round to the next.
class ScalingRounds {
public:
    explicit ScalingRounds(benchmark::State& state) : fState(state), fGenerated(1)
    {
        if (!fGenerated.loggedIn) {
            state.SkipWithError("no sample server");
            return;
        }
        fSmall = kovabench::makeNameTemplate(250);
        fLarge = kovabench::makeNameTemplate(500);
        mount(fGenerated, fSmall);
        mount(fGenerated, fLarge);
    }
    ~ScalingRounds()
    {
        if (fSmall)
            host::Session::current().closeDocument(fSmall);
        if (fLarge)
            host::Session::current().closeDocument(fLarge);
        if (fSmall && !fOk)
            fState.SkipWithError("not everything was placed");
    }
    ScalingRounds(const ScalingRounds&) = delete;
    ScalingRounds& operator=(const ScalingRounds&) = delete;

    bool ready() const { return fSmall != nullptr; }
    // Mounts N = 250 and 500 into the series; the larger first in every other round.
    void round(ScalingSeries& series, size_t index)
    {
        const bool largeFirst = index % 2 == 1;
        const Mount first = mount(fGenerated, largeFirst ? fLarge : fSmall);
        const Mount second = mount(fGenerated, largeFirst ? fSmall : fLarge);
        const Mount& m250 = largeFirst ? second : first;
        const Mount& m500 = largeFirst ? first : second;
        fOk = fOk && m250.placed && m500.placed;
        series.add(m250, m500);
    }

private:
    Setup fSetup;
    benchmark::State& fState;
    kovabench::GeneratedServer fGenerated;
    host::Database* fSmall = nullptr;
    host::Database* fLarge = nullptr;
    bool fOk = true;
};

void BM_ModularPlaceScaling(benchmark::State& state)
{
    ScalingRounds rounds(state);
    if (!rounds.ready())
        return;
    ScalingSeries series;
    size_t index = 0;
    for (auto _ : state)
        rounds.round(series, index++);
    series.report(state, "");
    state.counters["passes@250"] = static_cast<double>(series.passes250);
    state.counters["passes@500"] = static_cast<double>(series.passes500);
    state.counters["getObjectList@500"] = series.getObjectList500;
    state.counters["adjustRuns@500"] = static_cast<double>(series.adjustRuns500);
}

// The covered anchors left unread within an adjust run against every anchor read on every adjust:
// N = 250 and 500 under both rules in each round, the rule first in one round second in the next,
// and the sizes' order changing every two rounds.
void BM_ModularPlaceAnchorReads(benchmark::State& state)
{
    ScalingRounds rounds(state);
    if (!rounds.ready())
        return;
    std::map<bool, ScalingSeries> rules;
    size_t index = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < 2; ++i) {
            const bool skip = (i + index) % 2 == 0;
            goxTemplateItem::setSkipCoveredAnchorReads(skip);
            rounds.round(rules[skip], index / 2);
        }
        ++index;
    }
    goxTemplateItem::setSkipCoveredAnchorReads(true);
    rules[true].report(state, "skip ");
    rules[false].report(state, "full ");
}

BENCHMARK(BM_ModularPlace)->Arg(250)->Arg(500)->UseManualTime()->Iterations(kovabench::iterations(3))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModularPlaceScaling)->Iterations(kovabench::iterations(5))->Unit(benchmark::kSecond);
BENCHMARK(BM_ModularPlaceAnchorReads)->Iterations(kovabench::iterations(4))->Unit(benchmark::kSecond);

}  // namespace goxModularPlaceHandlerBench
