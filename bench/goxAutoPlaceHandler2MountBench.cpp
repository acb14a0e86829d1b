// A pagination run over the stand-in host and the sample server: the generated section GSEC
// paginated from its first product into a new document from the sample publication template,
// N = 1,000 and 2N = 2,000 products in one run each (the section's minimum pages keep the run
// from being cut), the parts saved as files only ("goxAutopage:writeback"). Both sizes run side
// by side in each round, alternating which goes first, with the caches emptied before each run.
// Reported: the mounting time (until the run's afterAutopage) of each size and the smallest and
// largest time(2N)/time(N) over the rounds, the smallest and largest pages per second of the 2N
// run, the save step's time apart, the pages, the server's
// round trips per product by operation and what the engine did per product (rollbacks,
// re-requests, reflows, page and document walks, frames those walks visited), all of the 2N run.
// A run that ends after two pages (as each run of automatic placement below does) fetches the
// section's object list again: reported are the section's detail requests per page and the time
// of one fetch of the list next to the mounting time of two pages, and every object list request
// naming the section in the 2N run (its list and its values).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "HostLayerBench.h"
#include "Observer.h"
#include "SampleServerBench.h"
#include "goxAutoPlaceHandler2.h"
#include "goxCachedDoc.h"
#include "goxDBInterface.h"
#include "goxDocumentCache.h"
#include "goxKOVALogicEvent.h"
#include "goxLogConfigReader.h"
#include "goxVersionInterface.h"
#include "goxXMLElement.h"
#include "host/Session.h"
#include "BenchOnce.h"

namespace goxAutoPlaceHandler2MountBench {

using Engine = goxAutoPlaceHandler2;
using Clock = std::chrono::steady_clock;

// The run's last afterAutopage: when mounting ended (the save step follows).
class AfterAutopage : public Observer {
public:
    AfterAutopage() { addSubject(&goxKOVALogicEvent::it()); }
    void update(Subject* subject) override
    {
        goxKOVALogicEvent& hub = goxKOVALogicEvent::it();
        if (subject == &hub && hub.getEvent() == goxKOVALogicEvent::kAfterAutopage)
            at = Clock::now();
    }
    Clock::time_point at;
};

struct Run {
    double mountSeconds = 0;
    double saveSeconds = 0;
    int pages = 0;
    int mounted = 0;
    int sectionFetches = 0;   // detail requests naming the section (its values)
    int sectionRequests = 0;  // every getObjectList naming the section (its list too)
    Engine::RunCounts counts;
    std::map<std::string, int> operations;
};

Run paginate(kovabench::GeneratedServer& generated, int products)
{
    goxDocumentCache::it().flush(false);
    goxCachedDoc::flushCache();
    goxDBInterface::it()->clearCache();
    generated.server.reset();
    Engine engine(Engine::Params(L"<autopage2 V=\"V-100\" firstPage=\"1\" processInternalID=\"BENCH\"><mount "
                                 L"sectionID=\"GSEC\" untilNth=\"" + std::to_wstring(products) + L"\"/></autopage2>"),
                  false, nullptr, 0);
    AfterAutopage after;
    host::Session::current().setServerEdition(true);
    const Clock::time_point start = Clock::now();
    engine.perform();
    const Clock::time_point end = Clock::now();
    host::Session::current().setServerEdition(false);
    Run run;
    run.mountSeconds = std::chrono::duration<double>(after.at - start).count();
    run.saveSeconds = std::chrono::duration<double>(end - after.at).count();
    // The run started at page 1; the first page after it is the next run's.
    run.pages = engine.getParams().fFirstPage - 1;
    run.mounted = engine.getParams().fMounts.empty() ? 0 : engine.getParams().fMounts.front().fMountNth;
    run.counts = engine.getRunCounts();
    run.sectionFetches = generated.detailRequestsFor("GSEC");
    run.sectionRequests = generated.objectListRequestsFor("GSEC");
    for (const auto& [name, count] : generated.server.counts())
        if (name.rfind("op ", 0) == 0)
            run.operations[name.substr(3)] = count;
    return run;
}

// The median time of fetching the section's object list afresh (caches emptied), in seconds.
double sectionListSeconds()
{
    bool fetched = true;
    const goxVersionDetail version = goxVersionInterface::it()->getVersionDetail(L"V-100", &fetched);
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        goxDBInterface::it()->clearCache();
        const Clock::time_point start = Clock::now();
        const Engine::SectionData section(version, goxKOVAObjectRef(L"GSEC", L"PublicationSection"),
                                          Engine::Params::Mount::kSection);
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (section.fObjects.empty())
            return 0;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void BM_AutopageMountN_2N(benchmark::State& state)
{
    // KOVA_AUTOPAGE_BENCH_N sets N for a quicker look (default 1,000; 25 in a pass run once).
    const char* given = std::getenv("KOVA_AUTOPAGE_BENCH_N");
    const int kN = given && std::atoi(given) > 0 ? std::atoi(given) : kovabench::once() ? 25 : 1000;
    kovabench::HostLayer hostLayer;
    kovabench::GeneratedServer generated(2 * kN);
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    goxXMLElement writeback;
    writeback.parseHierarchy(L"<goxDynamicConfig name=\"goxAutopage:writeback\" value=\"1\"/>");
    goxLogConfigReader(*goxLog::it()).startElement(writeback.getElementName(), writeback);
    if (paginate(generated, 20).mounted != 20) {  // warm-up
        state.SkipWithError("the warm-up run did not mount its products");
        return;
    }
    std::vector<double> ratios, pagesPerSecond;
    Run small, large;
    for (auto _ : state) {
        if (ratios.size() % 2 == 0) {
            small = paginate(generated, kN);
            large = paginate(generated, 2 * kN);
        } else {
            large = paginate(generated, 2 * kN);
            small = paginate(generated, kN);
        }
        ratios.push_back(large.mountSeconds / small.mountSeconds);
        pagesPerSecond.push_back(large.pages / large.mountSeconds);
        state.counters["s@N"] = small.mountSeconds;
        state.counters["s@2N"] = large.mountSeconds;
        state.counters["save s@N"] = small.saveSeconds;
        state.counters["save s@2N"] = large.saveSeconds;
    }
    state.counters["2N/N min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["2N/N max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["pages/s@2N min"] = *std::min_element(pagesPerSecond.begin(), pagesPerSecond.end());
    state.counters["pages/s@2N max"] = *std::max_element(pagesPerSecond.begin(), pagesPerSecond.end());
    state.counters["N"] = kN;
    state.counters["pages@N"] = small.pages;
    state.counters["pages@2N"] = large.pages;
    state.counters["mounted@2N"] = large.mounted;
    for (const auto& [name, count] : large.operations)
        state.counters["rt/product " + name] = static_cast<double>(count) / (2 * kN);
    const double products = 2.0 * kN;
    state.counters["rollbacks/product"] = large.counts.rollbacks / products;
    state.counters["re-requests/product"] = large.counts.reRequests / products;
    state.counters["reflows@2N"] = large.counts.reflows;
    state.counters["page walks/product"] = large.counts.pageWalks / products;
    state.counters["document walks@2N"] = large.counts.documentWalks;
    state.counters["frames visited/product"] = static_cast<double>(large.counts.framesVisited) / products;
    state.counters["section detail fetches/page"] = static_cast<double>(large.sectionFetches) / large.pages;
    // The run paginates one section.
    state.counters["getObjectList/section"] = large.sectionRequests;
    state.counters["section list s"] = sectionListSeconds();
    state.counters["two pages' mounting s"] = large.mountSeconds * 2 / large.pages;
    goxLog::it()->removeDynamicConfigSetting("goxAutopage:writeback");
}

BENCHMARK(BM_AutopageMountN_2N)->Iterations(kovabench::iterations(3))->Unit(benchmark::kSecond);

}  // namespace goxAutoPlaceHandler2MountBench
