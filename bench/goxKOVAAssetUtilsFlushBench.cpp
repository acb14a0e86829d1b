// What the shared file writer's flushes to disk cost the roads the server-mode runner repeats:
// a place of P100 through the module template D10 into the modular catalogue and the update
// after it, by script as the runner's soak runs them, and a pagination run of 20 generated
// products into a new document whose parts are stored back into their section (caches emptied
// before each run, as a new run finds them). Each round runs the three in turn, once with the
// writer as it is and once as the writer was before it had its flags ("before": every write
// flushed and made, downloads kept in memory until copied into place; it flushes what that build
// flushed, 4 a place and none an update), the two interleaved, which goes first alternating
// between rounds. Counted are the flushes (of a file or a folder) that each step
// asked for, the most over the rounds after a warm-up round (steady state: every copy that a
// place needs was fetched before), and its median wall time ("before": every write flushed).
// A place and an update flush nothing in steady state: their working copies in "tmp" are moved
// into place without a flush, and a copy whose bytes are unchanged is not written again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchMedian.h"
#include "HostLayerBench.h"
#include "SampleServerBench.h"
#include "goxAutoPlaceHandler2.h"
#include "goxCachedDoc.h"
#include "goxDBInterface.h"
#include "goxDocumentCache.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAUtils.h"
#include "host/DocumentCommands.h"
#include "host/HostText.h"
#include "host/LayoutUtils.h"
#include "host/PlugInManager.h"
#include "host/ScriptRunner.h"
#include "host/Session.h"
#include "inKOVALogicCmdScriptProvider.h"
#include "BenchOnce.h"

namespace goxKOVAAssetUtilsFlushBench {

using Clock = std::chrono::steady_clock;

bool entry(host::PlugInRegistrar& registrar)
{
    registrar.setName("inKOVALogicScripting", 0xa7a00);
    return inKOVALogicCmdScriptProvider::registerWith(registrar);
}

bool runScript(const std::string& script)
{
    const host::ScriptManager* manager =
        host::QueryUtils<host::ScriptUtils>()->QueryScriptManager(host::kJavaScriptLanguage);
    std::unique_ptr<host::IScriptRunner> runner = manager->QueryDefaultEngine()->QueryScriptRunner();
    host::RunScriptParams params;
    params.SetShowErrorAlert(false);
    return runner->RunScript(host::HostText::fromUTF8(script), params) == host::kSuccess;
}

// One step's flushes and wall time.
struct Step {
    uint64_t flushes = 0;
    double seconds = 0;
    bool ok = false;
};

Step measure(const std::function<bool()>& step)
{
    Step result;
    const uint64_t before = goxKOVAAssetUtils::flushCount();
    const Clock::time_point start = Clock::now();
    result.ok = step();
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.flushes = goxKOVAAssetUtils::flushCount() - before;
    return result;
}

const char* const kPlace = "var d = app.activeDocument; d.pages[0].placeObject('1', 'Main', 'P100', 'Product', false, "
                           "false, 'D10', true, 0, 10, 'V-100');";
const char* const kUpdate =
    "app.activeDocument.update(true, true, true, false, [], [], [], false, false, false, false, false);";

// The generated section again as "FSEC", whose pages are stored into the section itself, as a
// catalogue's are: a run into a new document saves its parts back to the server.
std::string storedSection(int products)
{
    std::string xml = kovabench::generatedSection(products);
    for (size_t at = xml.find("GSEC"); at != std::string::npos; at = xml.find("GSEC", at))
        xml.replace(at, 4, "FSEC");
    const std::string settings = "<mountSettings ";
    for (size_t at = xml.find(settings); at != std::string::npos; at = xml.find(settings, at + 1))
        xml.insert(at + settings.size(), "docStoreSectionID=\"FSEC\" ");
    return xml;
}

bool paginate()
{
    goxDocumentCache::it().flush(false);
    goxCachedDoc::flushCache();
    goxDBInterface::it()->clearCache();
    goxAutoPlaceHandler2 engine(goxAutoPlaceHandler2::Params(L"<autopage2 V=\"V-100\" firstPage=\"1\" "
                                                             L"processInternalID=\"BENCH\"><mount sectionID=\"FSEC\" "
                                                             L"untilNth=\"20\"/></autopage2>"),
                                false, nullptr, 0);
    host::Session::current().setServerEdition(true);
    engine.perform();
    host::Session::current().setServerEdition(false);
    return !engine.getParams().fMounts.empty() && engine.getParams().fMounts.front().fMountNth == 20;
}

void BM_FlushesPerPlaceUpdateAndPagination(benchmark::State& state)
{
    kovabench::HostLayer hostLayer;
    kovabench::GeneratedServer generated(20, storedSection(20));
    std::string error;
    if (!generated.loggedIn || !host::Session::current().plugIns().loadLinked("inKOVALogicScripting", &entry, error)) {
        state.SkipWithError("no sample server or no script provider");
        return;
    }
    // Images are downloaded into the process folder, as the soak's runner has them.
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    const goxKOVAAppDataHolder original = preferences;
    preferences.useDefaultAssetPath = false;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);

    auto placeAndUpdate = [](Step& place, Step& update) {
        host::Session& session = host::Session::current();
        std::string failure;
        host::Database* db = session.openDocument(KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json", failure, true);
        if (!db)
            return false;
        place = measure([] { return runScript(kPlace); });
        update = measure([] { return runScript(kUpdate); });
        session.closeDocument(db);
        return place.ok && update.ok;
    };
    // The three roads under one policy: [0] the writer as it is, [1] every write flushed and
    // made (setFlushEveryWrite), as the writer did before it had its flags.
    struct Round {
        Step place, update, run;
    };
    auto round = [&](bool everyWrite, Round& r) {
        goxKOVAAssetUtils::setFlushEveryWrite(everyWrite);
        const bool ok = placeAndUpdate(r.place, r.update) && (r.run = measure(paginate)).ok;
        goxKOVAAssetUtils::setFlushEveryWrite(false);
        return ok;
    };
    Round last[2];
    bool ok = round(false, last[0]) && round(true, last[1]);  // warm-up
    std::vector<double> seconds[2][3];
    uint64_t most[2][3] = {};
    int n = 0;
    for (auto _ : state) {
        // Which policy goes first alternates between rounds.
        for (int i = 0; i < 2; ++i) {
            const int policy = (i + n) % 2;
            ok = round(policy == 1, last[policy]) && ok;
            const Step* steps[3] = {&last[policy].place, &last[policy].update, &last[policy].run};
            for (int k = 0; k < 3; ++k) {
                seconds[policy][k].push_back(steps[k]->seconds);
                most[policy][k] = std::max(most[policy][k], steps[k]->flushes);
            }
        }
        ++n;
    }
    goxKOVAUtils::setKOVAAppDataHolder(original);
    if (!ok) {
        state.SkipWithError("a place, an update or a pagination run failed");
        return;
    }
    const char* const names[3] = {"place", "update", "run"};
    for (int policy = 0; policy < 2; ++policy) {
        const std::string suffix = policy == 0 ? "" : " before";
        for (int k = 0; k < 3; ++k) {
            state.counters[std::string("flushes/") + names[k] + suffix] = static_cast<double>(most[policy][k]);
            state.counters[std::string(names[k]) + " ms med" + suffix] = 1000 * kovabench::median(seconds[policy][k]);
        }
    }
}

BENCHMARK(BM_FlushesPerPlaceUpdateAndPagination)->Iterations(kovabench::iterations(20))->Unit(benchmark::kMillisecond);

}  // namespace goxKOVAAssetUtilsFlushBench
