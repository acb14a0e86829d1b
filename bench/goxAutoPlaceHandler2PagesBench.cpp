// Pages of a pagination run over the stand-in host and the sample publication template, every
// page holding 30 mounted frames.
// `AutopagePagesAddedP_2P`: P = 200 and 400 pages added at the end one after another, each given
// the template's design through the engine's afterAddPage handling (the frames of each new page
// are put on it untimed); both sizes timed side by side in each round, alternating which goes
// first; reported are the smallest and largest time(2P)/time(P) over the rounds.
// `AutopageRollback200_400`: one rollback of a ten-frame mount on the last page of documents of
// 200 and 400 pages, five of each per round, alternating, medians compared; reported are the
// smallest and largest time(400)/time(200) over the rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "AutopageBenchPeer.h"
#include "BenchMedian.h"
#include "HostLayerBench.h"
#include "SampleServerBench.h"
#include "goxAutoPlaceHandler2.h"
#include "goxCachedDoc.h"
#include "goxKOVAPageItemDataHolder.h"
#include "host/Geometry.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/TextFrames.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemHelper.h"
#include "BenchOnce.h"

namespace goxAutoPlaceHandler2PagesBench {

using Engine = goxAutoPlaceHandler2;
using Peer = goxAutoPlaceHandler2TestPeer;
using namespace host;

constexpr int kFramesPerPage = 30;

// The engine of a run of V-100 (its publication template opened), without a window.
std::unique_ptr<Engine> engine(goxDocument* destination)
{
    return std::make_unique<Engine>(Engine::Params(L"<autopage2 V=\"V-100\"/>"), false, destination, 0);
}

using autopagebench::databaseOf;
using autopagebench::mountFrames;

// Seconds to add `pages` pages at the end of a document made from the template, each given the
// template's design; every new page then gets its frames, untimed.
double addPages(int pages)
{
    std::unique_ptr<Engine> e = engine(nullptr);
    Peer::startSection(*e, 3);
    // No window for the document.
    Session::current().setServerEdition(true);
    Peer::createDocFromPubTemplate(*e);
    Session::current().setServerEdition(false);
    Peer::mounting(*e);
    goxDocument& document = Peer::destination(*e);
    if (!document.getHelper())
        return -1;
    Database* d = databaseOf(document);
    mountFrames(d, 0, kFramesPerPage, L"SEC1", 1, L"G0");
    double seconds = 0;
    goxPagePlaceData model;
    for (int page = 1; page < pages; ++page) {
        document.getHelper()->getColumnData(model, page - 1, false, {});
        bool created = false;
        const auto start = std::chrono::steady_clock::now();
        document.getNextColumnData(model, false, {}, created);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        mountFrames(d, page, kFramesPerPage, L"SEC1", static_cast<unsigned long>(page + 1), L"G0");
    }
    document.close(true);
    return seconds;
}

void BM_AutopagePagesAddedP_2P(benchmark::State& state)
{
    kovabench::HostLayer hostLayer;
    kovabench::GeneratedServer generated(2);
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    if (addPages(20) < 0) {  // warm-up
        state.SkipWithError("no document from the publication template");
        return;
    }
    std::vector<double> ratios;
    double small = 0, large = 0;
    for (auto _ : state) {
        if (ratios.size() % 2 == 0) {
            small = addPages(200);
            large = addPages(400);
        } else {
            large = addPages(400);
            small = addPages(200);
        }
        ratios.push_back(large / small);
        state.counters["s@200"] = small;
        state.counters["s@400"] = large;
    }
    state.counters["2P/P min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["2P/P max"] = *std::max_element(ratios.begin(), ratios.end());
}

// A document of `pages` pages of mounted frames and an engine for it.
struct Paginated {
    explicit Paginated(int pages)
        : db(Session::current().newDocument()), document(new inKOVADocumentHelper(db->GetRootRef()))
    {
        document.getHelper()->insertPages(static_cast<unsigned long>(pages - 1), 0);
        for (int page = 0; page < pages; ++page)
            mountFrames(db, page, kFramesPerPage, L"SEC1", static_cast<unsigned long>(page + 1), L"G0");
        run = engine(&document);
        request.object = goxKOVAObjectRef(L"G1", L"Product");
        request.section = goxKOVAObjectRef::Factory::createPublicationSection(L"SEC9");
        request.nthInSection = 1;
        request.pageNumber = document.getHelper()->getPageNumber(pages - 1);
    }
    ~Paginated()
    {
        run.reset();
        Session::current().closeDocument(db);
    }
    // Seconds of one rollback of a ten-frame mount on the last page (the frames put there untimed).
    double rollback()
    {
        const int pages = document.getHelper()->getNumPages();
        mountFrames(db, pages - 1, 10, L"SEC9", 1, L"G1");
        const auto start = std::chrono::steady_clock::now();
        Peer::rollbackDocument(*run, pages, request);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    Database* db;
    goxDocument document;
    std::unique_ptr<Engine> run;
    goxMount::Request request;
};

void BM_AutopageRollback200_400(benchmark::State& state)
{
    kovabench::HostLayer hostLayer;
    kovabench::GeneratedServer generated(2);
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    Paginated small(200), large(400);
    small.rollback();  // warm-up
    large.rollback();
    std::vector<double> ratios;
    for (auto _ : state) {
        std::vector<double> smallTimes, largeTimes;
        for (int r = 0; r < 5; ++r) {
            if ((ratios.size() + static_cast<size_t>(r)) % 2 == 0) {
                smallTimes.push_back(small.rollback());
                largeTimes.push_back(large.rollback());
            } else {
                largeTimes.push_back(large.rollback());
                smallTimes.push_back(small.rollback());
            }
        }
        const double s = kovabench::median(smallTimes), l = kovabench::median(largeTimes);
        ratios.push_back(l / s);
        state.counters["ms@200"] = s * 1000;
        state.counters["ms@400"] = l * 1000;
    }
    state.counters["400/200 min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["400/200 max"] = *std::max_element(ratios.begin(), ratios.end());
}

BENCHMARK(BM_AutopagePagesAddedP_2P)->Iterations(kovabench::iterations(5))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutopageRollback200_400)->Iterations(kovabench::iterations(9))->Unit(benchmark::kMillisecond);

}  // namespace goxAutoPlaceHandler2PagesBench
