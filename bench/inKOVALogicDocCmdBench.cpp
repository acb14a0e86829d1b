// The document command facade over stand-in documents. `FacadeUpdateN_2N`: the whole-document
// update through the facade (busy cursor, abortable sequence, prefetch cache emptied, a document
// model made for the call) against goxDocument::update on the same document, for documents of
// N = 2,000 and 2N = 4,000 placed frames (each showing a generated product's name, mounted through
// the modular handler from a template of 40 frames). Both sizes and both ways are timed in every
// round, interleaved, in the updating thread's processor time; the counters give the smallest,
// median and largest ratio over the rounds of facade/direct for each size and of 2N/N for the
// facade, and the getObjectList requests of one update (one each). `FacadeAdornWalkN_2N`: the
// walk that collects every frame for the adornment, over 10,000 and 20,000 graphic frames.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BenchMedian.h"
#include "HostLayerBench.h"
#include "IinKOVALogicDocCmd.h"
#include "NameTemplateBench.h"
#include "SampleServerBench.h"
#include "goxDocument.h"
#include "goxModularPlaceHandler.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxPlaceData.h"
#include "host/CmdUtils.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVADocumentHelper.h"
#include "BenchOnce.h"

namespace inKOVALogicDocCmdBench {

constexpr int kTemplateFrames = 40;

// A document of at least `frames` placed frames: the template mounted once per product, one
// after another down three-column pages, one page per spread as a catalogue has them.
host::Database* placedDocument(host::Database* templ, int frames, int products)
{
    host::Database* db = host::Session::current().newDocument();
    auto more = host::CmdUtils::CreateCommand(host::kNewSpreadCmdBoss);
    more->query<host::NewSpreadCmdData>()->Set(db->GetRootRef(), frames / 80 + 1, -1, 0, 1, 0, 0, 0,
                                               host::kPMPageSizeNeighbor);
    host::CmdUtils::ProcessCommand(more.get());
    const host::PageList* pages = db->query<host::PageList>(db->GetRootUID());
    host::UIDList all(db);
    for (int32_t i = 0; i < pages->GetPageCount(); ++i)
        all.Append(pages->GetNthPageUID(i));
    auto columns = host::CmdUtils::CreateCommand(host::kSetPageColumnsCmdBoss);
    columns->query<host::PageColumnsCmdData>()->Set({0, 166, 187, 353, 374, 540}, false, 1, 0);
    columns->SetItemList(all);
    host::CmdUtils::ProcessCommand(columns.get());
    goxDocument source(new inKOVADocumentHelper(templ->GetRootRef()));
    goxDocument destination(new inKOVADocumentHelper(db->GetRootRef()));
    goxLocation next(180, 36);
    for (int mounted = 0; mounted * kTemplateFrames < frames; ++mounted) {
        goxPlaceData placeData;
        placeData.appendItem(goxKOVAObjectRef(L"G" + std::to_wstring(mounted % products), L"Product"));
        placeData.context = goxContextID(L"1");
        placeData.workspace = goxWorkspaceID(L"Main");
        placeData.versionDetail.contextID = placeData.context;
        placeData.versionDetail.workspaceID = placeData.workspace;
        placeData.layerMismatchState = goxPlaceData::Match;
        placeData.destLocation = next;
        goxModularPlaceHandler handler(&source, &destination, placeData);
        handler.place();
        next = placeData.destLocation;
    }
    return db;
}

size_t frameCount(host::Database* db)
{
    goxDocument document(new inKOVADocumentHelper(db->GetRootRef()));
    const goxPageItemFilter filter(true, true, false, false, true, false, false, false, false, false);
    std::unique_ptr<goxPageItemIterator> it = goxPageFactory::createPageItemIterator(filter, &document);
    size_t count = 0;
    while (it && it->hasNext())
        count += it->get() ? 1 : 0;
    return count;
}

void FacadeUpdateN_2N(benchmark::State& state)
{
    kovabench::initialiseLog();
    kovabench::HostLayer hostLayer;
    kovabench::GeneratedServer generated(50);
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    host::Database* templ = kovabench::makeNameTemplate(kTemplateFrames);
    host::Database* docs[2] = {placedDocument(templ, 2000, 50), placedDocument(templ, 4000, 50)};
    goxUpdateOptions options = goxUpdateOptions::everything(false);
    options.displayUpdateCount = false;
    std::vector<double> facadeOverDirect[2], growth;
    int requests = 0;
    bool ok = true;
    for (auto _ : state) {
        double facade[2] = {0, 0};
        for (int size = 0; size < 2; ++size) {
            IinKOVALogicDocCmd* cmd = IinKOVALogicDocCmd::query(docs[size]->GetRootRef());
            double direct = 0;
            // Alternate which way goes first.
            for (int way = 0; way < 2; ++way) {
                const bool viaFacade = (way == 0) == (state.iterations() % 2 == 0);
                generated.server.reset();
                const double start = kovabench::threadSeconds();
                if (viaFacade) {
                    ok = cmd && cmd->update(options, host::UIDRef::gNull) && ok;
                    facade[size] = kovabench::threadSeconds() - start;
                } else {
                    goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
                    goxDocument document(new inKOVADocumentHelper(docs[size]->GetRootRef()));
                    ok = document.update(options) && ok;
                    direct = kovabench::threadSeconds() - start;
                }
                requests = std::max(requests, generated.server.count("op getObjectList"));
            }
            facadeOverDirect[size].push_back(facade[size] / direct);
        }
        growth.push_back(facade[1] / facade[0]);
    }
    state.counters["frames N"] = static_cast<double>(frameCount(docs[0]));
    state.counters["frames 2N"] = static_cast<double>(frameCount(docs[1]));
    state.counters["getObjectList per update"] = requests;
    state.counters["pages 2N"] = inKOVADocumentHelper(docs[1]->GetRootRef()).getNumPages();
    state.counters["spreads 2N"] = inKOVADocumentHelper(docs[1]->GetRootRef()).getNumSpreads();
    kovabench::reportRange(state, "facade/direct N", facadeOverDirect[0]);
    kovabench::reportRange(state, "facade/direct 2N", facadeOverDirect[1]);
    kovabench::reportRange(state, "2N/N", growth);
    for (host::Database* db : {docs[0], docs[1], templ})
        host::Session::current().closeDocument(db);
    if (!ok)
        state.SkipWithError("an update failed");
}
BENCHMARK(FacadeUpdateN_2N)->Unit(benchmark::kMillisecond)->Iterations(kovabench::iterations(9));

// A document of `spreads` spreads with ten graphic frames each.
host::Database* framesDocument(int spreads)
{
    host::Database* db = host::Session::current().newDocument();
    host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
    auto more = host::CmdUtils::CreateCommand(host::kNewSpreadCmdBoss);
    more->query<host::NewSpreadCmdData>()->Set(db->GetRootRef(), spreads - 1, -1, 0, 1, 0, 0, 0, host::kPMPageSizeNeighbor);
    host::CmdUtils::ProcessCommand(more.get());
    for (int32_t s = 0; s < spreads; ++s) {
        const host::UID layer = kovabench::layerOf(*db, s);
        for (int i = 0; i < 10; ++i) {
            auto command = host::CmdUtils::CreateCommand(host::kNewPageItemCmdBoss);
            command->query<host::NewPageItemCmdData>()->Set(host::kSplineItemBoss, host::UIDRef(db, layer),
                                                            host::PMRect{36.0 + 50 * i, 36, 80.0 + 50 * i, 80});
            host::CmdUtils::ProcessCommand(command.get());
        }
    }
    host::CmdUtils::EndCommandSequence(sequence);
    return db;
}

void FacadeAdornWalkN_2N(benchmark::State& state)
{
    kovabench::HostLayer hostLayer;
    host::Database* docs[2] = {framesDocument(1000), framesDocument(2000)};
    // One walk of each first: the rounds then time walks of documents already in memory.
    for (host::Database* db : docs)
        IinKOVALogicDocCmd::query(db->GetRootRef())->adornPageItems(true);
    std::vector<double> growth;
    for (auto _ : state) {
        double seconds[2] = {0, 0};
        for (int size = 0; size < 2; ++size) {
            IinKOVALogicDocCmd* cmd = IinKOVALogicDocCmd::query(docs[size]->GetRootRef());
            const double start = kovabench::threadSeconds();
            if (cmd)
                cmd->adornPageItems(true);
            seconds[size] = kovabench::threadSeconds() - start;
        }
        growth.push_back(seconds[1] / seconds[0]);
        state.counters["ms N"] = seconds[0] * 1000;
        state.counters["ms 2N"] = seconds[1] * 1000;
    }
    kovabench::reportRange(state, "2N/N", growth);
    for (host::Database* db : docs)
        host::Session::current().closeDocument(db);
}
BENCHMARK(FacadeAdornWalkN_2N)->Unit(benchmark::kMillisecond)->Iterations(kovabench::iterations(9));

}  // namespace inKOVALogicDocCmdBench
