// Saving stand-in documents to the sample server: the page save information of documents of
// N = 100 and 2N = 200 pages, each page with 25 frames of five layer versions (five frames a
// version, each version on a layer of its own), timed side by side in each iteration; the
// counters give both times, their ratio (which should stay near 2) and the page number reads per
// page of each (which must not grow with the document: a page's planned page is found without
// reading the earlier pages again). The save of the 200-page document counts what it asked of
// the server: one document write and at most one version lookup per page.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "SampleServerBench.h"
#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxSaveDocToDBHandler.h"
#include "host/CmdUtils.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "HostLayerBench.h"
#include "inKOVADocumentHelper.h"
#include "inKOVAPageItemHelper.h"
#include "support/SampleServerProcess.h"
#include "BenchOnce.h"

namespace goxSaveDocToDBHandlerBench {

using namespace host;

const wchar_t* const kVersions[] = {L"V-100", L"V-110", L"V-200", L"V-300", L"V-500"};

// The host document helper, counting the page number reads.
class CountingHelper : public inKOVADocumentHelper {
public:
    CountingHelper(const UIDRef& document, long& reads) : inKOVADocumentHelper(document), fReads(reads) {}
    int getPageNumber(int page) const override
    {
        ++fReads;
        return inKOVADocumentHelper::getPageNumber(page);
    }

private:
    long& fReads;
};

// A saved document of one-page spreads, 25 frames a page: five per version, each version's frames
// on its own layer "Layer V-...".
Database* makeDocument(int pages, const std::string& folder)
{
    Database* db = Session::current().newDocument();
    CommandSequence* sequence = CmdUtils::BeginCommandSequence();
    auto more = CmdUtils::CreateCommand(kNewSpreadCmdBoss);
    more->query<NewSpreadCmdData>()->Set(db->GetRootRef(), pages - 1, -1, 0, 1, 0, 0, 0, kPMPageSizeNeighbor);
    CmdUtils::ProcessCommand(more.get());
    const UID root = db->GetRootUID();
    for (const wchar_t* version : kVersions) {
        auto layer = CmdUtils::CreateCommand(kNewLayerCmdBoss);
        const std::wstring name = std::wstring(L"Layer ") + version;
        layer->query<NewLayerCmdData>()->Set(db->query<LayerList>(root)->GetUIDRef(), std::u16string(name.begin(), name.end()));
        CmdUtils::ProcessCommand(layer.get());
    }
    for (int32_t s = 0; s < pages; ++s) {
        const Spread* spread = db->query<SpreadList>(root)->QueryNthSpread(s);
        for (int v = 0; v < 5; ++v) {
            const std::wstring name = std::wstring(L"Layer ") + kVersions[v];
            const UID layer = spread->QueryLayer(db->query<LayerList>(root)->FindByName(std::u16string(name.begin(), name.end())))->GetUID();
            for (int i = 0; i < 5; ++i) {
                auto command = CmdUtils::CreateCommand(kNewPageItemCmdBoss);
                const double x = 36.0 + 100 * i, y = 36.0 + 100 * v;
                command->query<NewPageItemCmdData>()->Set(kSplineItemBoss, UIDRef(db, layer), PMRect{x, y, x + 80, y + 80});
                CmdUtils::ProcessCommand(command.get());
                goxKOVAPageItemDataHolder data;
                data.objectRef = goxKOVAObjectRef(L"P10" + std::to_wstring(i % 3), L"Product");
                data.appliedVersions.insert(kVersions[v]);
                inKOVAPageItemHelper(UIDRef(db, command->GetItemList()[0])).setKOVAPageItemData(data);
            }
        }
    }
    CmdUtils::EndCommandSequence(sequence);
    const std::wstring path = goxKOVAStringUtils::fromUTF8(folder + "/Save" + std::to_string(pages) + ".indd");
    inKOVADocumentHelper(db->GetRootRef()).saveDocumentAs(path, false);
    return db;
}

// A folder of its own for the documents' files.
std::string benchFolder()
{
    return (std::filesystem::temp_directory_path() / ("kova-save-bench-" + std::to_string(::getpid()))).string();
}

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The sample server with a fifth version (no layer mappings of its own), logged in as "demo".
struct VersionServer {
    VersionServer() : server(prepare(data))
    {
        loggedIn = server.running() &&
                   goxDBInterface::it()->authenticate(
                       goxKOVAStringUtils::fromUTF8(server.httpServer()), L"demo",
                       goxBase64Utils::encode(reinterpret_cast<const unsigned char*>("demo"), 4), L"", 0, L"", "");
    }
    ~VersionServer() { goxDBInterface::it()->clearUserDetailForTesting(); }
    static kovatest::SampleServerProcess::Options prepare(kovatest::DataSetCopy& copy)
    {
        kovabench::initialiseLog();
        copy.edit("versions.xml", "</versions>",
                  "<version id=\"V-500\" name=\"Outlet\" context=\"1\" workspace=\"Main\"/></versions>");
        kovatest::SampleServerProcess::Options options;
        options.dataDir = copy.path();
        return options;
    }

    kovatest::DataSetCopy data;
    kovatest::SampleServerProcess server;
    bool loggedIn = false;
};

void PageSaveInfoN_2N(benchmark::State& state)
{
    const kovabench::HostLayer hostLayer;
    VersionServer server;
    const std::string folder = benchFolder();
    std::filesystem::create_directories(folder);
    Database* small = makeDocument(100, folder);
    Database* large = makeDocument(200, folder);
    long smallReads = 0, largeReads = 0;
    goxDocument smallDoc(new CountingHelper(small->GetRootRef(), smallReads));
    goxDocument largeDoc(new CountingHelper(large->GetRootRef(), largeReads));
    const goxKOVAObjectRef parent;
    const goxContextID context(L"1");
    double smallMs = 0, largeMs = 0;
    size_t details = 0;
    for (auto _ : state) {
        smallReads = largeReads = 0;
        smallMs += millisecondsOf([&] {
            goxSaveDocToDBHandler handler(smallDoc, goxKOVADocDataHolder::PAGE_DATA, parent, context, true,
                                          goxSaveDocToDBHandler::NO_CHECK, false);
            details = handler.getPageSaveInfo(10).size();
        });
        largeMs += millisecondsOf([&] {
            goxSaveDocToDBHandler handler(largeDoc, goxKOVADocDataHolder::PAGE_DATA, parent, context, true,
                                          goxSaveDocToDBHandler::NO_CHECK, false);
            benchmark::DoNotOptimize(handler.getPageSaveInfo(10));
        });
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["loggedIn"] = server.loggedIn ? 1 : 0;
    state.counters["text_N"] = static_cast<double>(details);
    state.counters["ms_N"] = smallMs / iterations;
    state.counters["ms_2N"] = largeMs / iterations;
    state.counters["ratio"] = largeMs / smallMs;
    state.counters["pageNumberReads_per_page_N"] = static_cast<double>(smallReads) / 100;
    state.counters["pageNumberReads_per_page_2N"] = static_cast<double>(largeReads) / 200;
    Session::current().closeDocument(small);
    Session::current().closeDocument(large);
    std::filesystem::remove_all(folder);
}
BENCHMARK(PageSaveInfoN_2N)->Unit(benchmark::kMillisecond)->Repetitions(kovabench::repetitions(5))->Iterations(kovabench::iterations(2));

void PerformSave200Pages(benchmark::State& state)
{
    const kovabench::HostLayer hostLayer;
    VersionServer server;
    const std::string folder = benchFolder();
    std::filesystem::create_directories(folder);
    // A pass that runs the benchmarks once saves 20 pages.
    const int pages = kovabench::once() ? 20 : 200;
    Database* db = makeDocument(pages, folder);
    goxDocument document(new inKOVADocumentHelper(db->GetRootRef()));
    const goxKOVAObjectRef section(L"SEC1", L"PublicationSection");
    const goxContextID context(L"1");
    bool saved = true;
    int writes = 0, mappings = 0;
    for (auto _ : state) {
        goxDBInterface::it()->clearCache();  // the version details are asked for again
        server.server.reset();
        goxSaveDocToDBHandler handler(document, goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, section, context, false,
                                      goxSaveDocToDBHandler::NO_CHECK, false);
        saved = handler.performSave(L"", {}) && saved;
        writes = server.server.count("op documentWrite");
        mappings = server.server.count("op getMapping");
    }
    state.counters["saved"] = saved ? 1 : 0;
    state.counters["documentWrites"] = writes;
    state.counters["getMappings_per_page"] = mappings / static_cast<double>(pages);
    Session::current().closeDocument(db);
    std::filesystem::remove_all(folder);
}
BENCHMARK(PerformSave200Pages)->Unit(benchmark::kMillisecond)->Repetitions(kovabench::repetitions(3))->Iterations(kovabench::iterations(1));

}  // namespace goxSaveDocToDBHandlerBench
