// Scripting in the stand-in host:
// - 100,000 calls of a provider method that does nothing, from one script: the cost per call of
//   dispatch (request, provider, return) through the JavaScript engine.
// - `allPageItems` of a document of 10,000 and of 20,000 page items (100 on each one-page
//   spread), read from a script: time(20,000) / time(10,000) near 2.
// Run them interleaved with repetitions, e.g.
//   kova-bench --benchmark_filter=BM_Script --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "host/DocumentCommands.h"
#include "host/FunctionCommand.h"
#include "host/LayoutCommands.h"
#include "host/LayoutEngine.h"
#include "host/LayoutUtils.h"
#include "host/ScriptRunner.h"
#include "host/Session.h"
#include "support/ScriptTestModule.h"

namespace host_scripting_bench {

constexpr int64_t kCalls = 100000;
constexpr int64_t kItemsPerSpread = 100;

host::Database* documentOf(int64_t items)
{
    static std::map<int64_t, host::Database*> documents;
    host::Database*& db = documents[items];
    if (db)
        return db;
    host::Session& session = host::Session::current();
    db = session.newDocument();
    host::FunctionCommand fill([&](host::Command&) {
        const host::UID layer = db->query<host::LayerList>(db->GetRootUID())->GetNthLayerUID(1);
        for (int64_t made = 0; made < items; made += kItemsPerSpread) {
            host::UID spread = db->query<host::SpreadList>(db->GetRootUID())->GetNthSpreadUID(0);
            if (made > 0) {
                spread = host::LayoutEngine::createSpread(*db, -1);
                host::LayoutEngine::createPages(*db, spread, 0, 1, host::kPMPageSizeNeighbor);
            }
            const host::UID spreadLayer = db->query<host::Spread>(spread)->QueryLayer(layer)->GetUID();
            for (int64_t i = 0; i < kItemsPerSpread && made + i < items; ++i) {
                const double x = 36 + static_cast<double>(i % 10) * 54, y = 36 + static_cast<double>(i / 10) * 72;
                host::PageItemOps::createSpline(*db, spreadLayer, {x, y, x + 50, y + 60});
            }
        }
        host::LayoutEngine::layoutAll(*db);
    });
    session.commands().process(fill);
    return db;
}

// Runs the script and answers its completion value as a number (-1 when it failed).
double runScript(const std::u16string& script)
{
    const host::ScriptManager* manager =
        host::QueryUtils<host::ScriptUtils>()->QueryScriptManager(host::kJavaScriptLanguage);
    std::unique_ptr<host::IScriptRunner> runner = manager->QueryDefaultEngine()->QueryScriptRunner();
    host::RunScriptParams params;
    params.SetShowErrorAlert(false);
    if (runner->RunScript(script, params) != host::kSuccess)
        return -1;
    host::ScriptData value;
    double number = -1;
    if (params.QueryScriptRequestData()->GetFirstReturnData(*params.QueryTarget(), value) == host::kSuccess)
        value.GetPMReal(&number);
    host::ScriptHost::current().clearRuns();
    return number;
}

void BM_ScriptProviderCall(benchmark::State& state)
{
    if (!scriptTestModule::load()) {
        state.SkipWithError("the script test module did not load");
        return;
    }
    const std::u16string script = u"var test = app.kovaTest, n = 0;"
                                  u"for (var i = 0; i < " + host::HostText::fromUTF8(std::to_string(kCalls)) +
                                  u"; i++) { test.noop(); n++; } n";
    for (auto _ : state) {
        if (runScript(script) != static_cast<double>(kCalls))
            state.SkipWithError("the script failed");
    }
    // Seconds per call (the heap's start and the loop included).
    state.counters["per_call"] =
        benchmark::Counter(static_cast<double>(kCalls), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScriptProviderCall)->Unit(benchmark::kMillisecond);

void BM_ScriptAllPageItems(benchmark::State& state)
{
    host::Database* db = documentOf(state.range(0));
    host::Session::current().setFrontDocument(db);
    for (auto _ : state) {
        if (runScript(u"app.activeDocument.allPageItems.length") != static_cast<double>(state.range(0)))
            state.SkipWithError("allPageItems missed items");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScriptAllPageItems)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace host_scripting_bench
