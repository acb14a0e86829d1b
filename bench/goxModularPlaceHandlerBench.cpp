// A module template of N stacked text frames (each showing a product's name) placed through the
// modular handler into a new document of three-column pages over the stand-in host, the values
// from the sample server. Each mount fetches the whole tree in one getObjectList call (the
// server's count is reported), adjusts it after applying and after each move (the adjust runs are
// reported), and carries the rest on column by column: every column pass visits the items still
// left, so the passes grow with N and the work with N squared (reported as the column passes).
// `ModularPlaceScaling` times N = 250 and 500 side by side, interleaved in each round, and reports
// the smallest and largest time(2N)/time(N) over the rounds. `ModularPlaceAnchorReads` does the
// same with the covered anchors left unread in each adjust run and with every anchor read.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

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

namespace goxModularPlaceHandlerBench {

// The first spread layer of "Layer 1".
host::UID layerOf(host::Database& db)
{
    const host::Spread* spread = db.query<host::Spread>(db.query<host::SpreadList>(db.GetRootUID())->GetNthSpreadUID(0));
    return spread->QueryLayer(db.query<host::LayerList>(db.GetRootUID())->FindByName(u"Layer 1"))->GetUID();
}

// A template page tall enough for N frames of 20 points, 4 apart, down its left column.
host::Database* makeTemplate(int items)
{
    host::Database* db = host::Session::current().newDocument();
    inKOVADocumentHelper helper(db->GetRootRef());
    helper.setPageHeight(goxLocation(), 72 + items * 24.0);
    const host::UID layer = layerOf(*db);
    for (int i = 0; i < items; ++i) {
        const double top = 36 + i * 24.0;
        const host::UID frame = host::TextFrames::CreateTextFrame(host::UIDRef(db, layer), {36, top, 200, top + 20}, 1);
        const host::UID story = host::TextFrames::storyOf(*db, frame);
        auto insert = db->query<host::TextModelCmds>(story)->InsertCmd(host::UIDRef(db, story), 0,
                                                                         u"<KOVAREF A=\"attr.name\"/>");
        host::CmdUtils::ProcessCommand(insert.get());
    }
    return db;
}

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

struct Mount {
    double seconds = 0;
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
    {
        goxModularPlaceHandler handler(&source, &destination, placeData);
        result.placed = handler.place();
    }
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
    host::Database* templ = makeTemplate(static_cast<int>(state.range(0)));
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

void BM_ModularPlaceScaling(benchmark::State& state)
{
    Setup setup;
    kovabench::GeneratedServer generated(1);
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    host::Database* small = makeTemplate(250);
    host::Database* large = makeTemplate(500);
    mount(generated, small);  // warm-up
    mount(generated, large);
    std::vector<double> ratios;
    Mount m250, m500;
    bool ok = true;
    for (auto _ : state) {
        // The order of the sizes alternates from round to round.
        if (ratios.size() % 2 == 0) {
            m250 = mount(generated, small);
            m500 = mount(generated, large);
        } else {
            m500 = mount(generated, large);
            m250 = mount(generated, small);
        }
        ok = ok && m250.placed && m500.placed;
        ratios.push_back(m500.seconds / m250.seconds);
        state.counters["s@500"] = m500.seconds;
        state.counters["s@250"] = m250.seconds;
    }
    state.counters["500/250 min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["500/250 max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["passes@250"] = static_cast<double>(m250.columnPasses);
    state.counters["passes@500"] = static_cast<double>(m500.columnPasses);
    state.counters["getObjectList@500"] = m500.getObjectList;
    state.counters["adjustRuns@500"] = static_cast<double>(m500.adjustRuns);
    host::Session::current().closeDocument(small);
    host::Session::current().closeDocument(large);
    if (!ok)
        state.SkipWithError("not everything was placed");
}

// The covered anchors left unread within an adjust run against every anchor read on every adjust:
// N = 250 and 500 under both rules in each round, the order changing from round to round; the
// time ranges and the smallest and largest time(500)/time(250) for each rule.
void BM_ModularPlaceAnchorReads(benchmark::State& state)
{
    Setup setup;
    kovabench::GeneratedServer generated(1);
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    host::Database* small = makeTemplate(250);
    host::Database* large = makeTemplate(500);
    mount(generated, small);  // warm-up
    mount(generated, large);
    struct Rule {
        const char* name;
        bool skip;
        std::vector<double> t250, t500, ratios;
    };
    Rule rules[] = {{"skip", true, {}, {}, {}}, {"full", false, {}, {}, {}}};
    bool ok = true;
    size_t round = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < 2; ++i) {
            Rule& rule = rules[(i + round) % 2];
            goxTemplateItem::setSkipCoveredAnchorReads(rule.skip);
            const bool largeFirst = (round / 2) % 2 == 1;
            const Mount first = mount(generated, largeFirst ? large : small);
            const Mount second = mount(generated, largeFirst ? small : large);
            const Mount& m250 = largeFirst ? second : first;
            const Mount& m500 = largeFirst ? first : second;
            ok = ok && m250.placed && m500.placed;
            rule.t250.push_back(m250.seconds);
            rule.t500.push_back(m500.seconds);
            rule.ratios.push_back(m500.seconds / m250.seconds);
        }
        ++round;
    }
    goxTemplateItem::setSkipCoveredAnchorReads(true);
    for (const Rule& rule : rules) {
        const std::string name = rule.name;
        state.counters[name + " s@250 min"] = *std::min_element(rule.t250.begin(), rule.t250.end());
        state.counters[name + " s@250 max"] = *std::max_element(rule.t250.begin(), rule.t250.end());
        state.counters[name + " s@500 min"] = *std::min_element(rule.t500.begin(), rule.t500.end());
        state.counters[name + " s@500 max"] = *std::max_element(rule.t500.begin(), rule.t500.end());
        state.counters[name + " 500/250 min"] = *std::min_element(rule.ratios.begin(), rule.ratios.end());
        state.counters[name + " 500/250 max"] = *std::max_element(rule.ratios.begin(), rule.ratios.end());
    }
    host::Session::current().closeDocument(small);
    host::Session::current().closeDocument(large);
    if (!ok)
        state.SkipWithError("not everything was placed");
}

BENCHMARK(BM_ModularPlace)->Arg(250)->Arg(500)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModularPlaceScaling)->Iterations(5)->Unit(benchmark::kSecond);
BENCHMARK(BM_ModularPlaceAnchorReads)->Iterations(4)->Unit(benchmark::kSecond);

}  // namespace goxModularPlaceHandlerBench
