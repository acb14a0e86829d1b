// Layout pickup and galley placing over the stand-in host against the sample server.
// LayoutPickup: a source document whose one spread holds 150 or 300 text frames of one product
// (each with a reference tag) is picked up into a new destination; both sizes side by side in
// every iteration. The counters give the time per pickup, the ratio of 300 over 150 (near 2 while
// every frame is examined, copied and updated once) and the object list requests per pickup (one
// prefetch batch for all copies).
// GalleyPlace: 50 or 100 products appended one after another to one galley frame; the counters
// give the time per run, the ratio of 100 over 50 (near 2 while an append costs the same however
// long the galley has grown) and the object list requests per product.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "SampleServerBench.h"
#include "goxDocument.h"
#include "goxGalleyPlaceHandler.h"
#include "goxLayoutPlaceHandler.h"
#include "goxPageFactory.h"
#include "goxPlaceData.h"
#include "goxVersionDetailList.h"
#include "goxVersionInterface.h"
#include "host/CmdUtils.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "host/Structure.h"
#include "host/TextFrames.h"
#include "host/TextCommands.h"
#include "host/TextModel.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicBosses.h"
#include "inKOVAPageFactory.h"
#include "inKOVAPageItemHelper.h"
#include "BenchOnce.h"

namespace goxLayoutPlaceHandlerBench {

using namespace host;

UID layerOf(Database* db)
{
    const UID root = db->GetRootUID();
    const Spread* s = db->query<SpreadList>(root)->QueryNthSpread(0);
    return s->QueryLayer(db->query<LayerList>(root)->FindByName(u"Layer 1"))->GetUID();
}

// A text frame at the slot of a grid, its story "Name: ?" with a reference tag over the "?"
// (naming the object, its context, workspace and version when an object is given).
UID taggedFrame(Database* db, int slot, const std::u16string& object)
{
    const double x = 20.0 + 38 * (slot % 15), y = 20.0 + 36 * (slot / 15 % 20);
    const UID spline = TextFrames::CreateTextFrame(UIDRef(db, layerOf(db)), PMRect{x, y, x + 36, y + 34}, 1);
    const UID story = TextFrames::storyOf(*db, spline);
    auto insert = db->query<TextModelCmds>(story)->InsertCmd(UIDRef(db, story), 0, u"Name: ?");
    CmdUtils::ProcessCommand(insert.get());
    XMLReference tag;
    QueryUtils<XMLElementCommands>()->CreateElement(u"KOVAREF", kInvalidUID, UIDRef(db, story), 6, 7,
                                                    kInvalidXMLReference, true, 0, &tag);
    const XMLAttributeCommands* attributes = QueryUtils<XMLAttributeCommands>();
    attributes->CreateAttribute(tag, u"A", u"attr.name");
    if (!object.empty()) {
        // As a mount leaves it: the object with its context, workspace and version.
        for (const auto& [key, value] : {std::pair{u"O", object.c_str()}, {u"OT", u"Product"}, {u"C", u"3"},
                                         {u"W", u"Main"}, {u"VO", u"V-300"}})
            attributes->CreateAttribute(tag, key, value);
    }
    return spline;
}

// A layout document whose frames all belong to product G0.
Database* layoutDocument(int frames)
{
    Database* db = Session::current().newDocument();
    goxKOVAPageItemDataHolder data;
    data.objectRef = goxKOVAObjectRef(L"G0", L"Product");
    data.appliedVersions.insert(L"V-300");
    for (int i = 0; i < frames; ++i)
        inKOVAPageItemHelper(UIDRef(db, taggedFrame(db, i, u"G0"))).setKOVAPageItemData(data);
    return db;
}

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The sample server with 100 generated products that know the draft version V-300, logged in.
struct Setup {
    Setup()
    {
        inKOVALogicBosses::ensureRegistered();
        goxPageFactory::install(&inKOVAPageFactory::instance());
        kovabench::initialiseLog();
        std::string products = kovabench::generatedProducts(100);
        for (size_t at = products.find("</object>"); at != std::string::npos; at = products.find("</object>", at + 60))
            products.insert(at, "<version id=\"V-300\" context=\"3\" workspace=\"Main\"/>");
        data.edit("objects.xml", "</objects>", products + "</objects>");
        kovatest::SampleServerProcess::Options options;
        options.dataDir = data.path();
        server = std::make_unique<kovatest::SampleServerProcess>(options);
        goxDBInterface::it()->authenticate(goxKOVAStringUtils::fromUTF8(server->httpServer()), L"demo",
                                           goxBase64Utils::encode(reinterpret_cast<const unsigned char*>("demo"), 4),
                                           L"", 0, L"", "");
    }
    int objectLists() const { return server->count("op getObjectList"); }

    kovatest::DataSetCopy data;
    std::unique_ptr<kovatest::SampleServerProcess> server;
};

Setup& setup()
{
    static Setup made;
    return made;
}

void LayoutPickup(benchmark::State& state)
{
    Setup& s = setup();
    constexpr std::array<int, 2> sizes{150, 300};
    static const std::array<Database*, 2> sources{layoutDocument(sizes[0]), layoutDocument(sizes[1])};
    std::array<double, 2> total{};
    int lists = 0, pickups = 0;
    for (auto _ : state) {
        for (size_t d = 0; d < sources.size(); ++d) {
            goxDocument source(new inKOVADocumentHelper(sources[d]->GetRootRef()));
            Database* target = Session::current().newDocument();
            goxDocument destination(new inKOVADocumentHelper(target->GetRootRef()));
            goxPlaceData data;
            data.appendItem(goxKOVAObjectRef(L"G0", L"Product"));
            data.versionObjectIDs = {L"V-300"};
            data.destLocation = goxLocation(20, 20);
            const int before = s.objectLists();
            total[d] += millisecondsOf([&] {
                goxLayoutPlaceHandler handler(source, destination, data, false);
                benchmark::DoNotOptimize(handler.place());
            });
            lists += s.objectLists() - before;
            ++pickups;
            Session::current().closeDocument(target);
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_150"] = total[0] / n;
    state.counters["ms_300"] = total[1] / n;
    state.counters["ratio_300_150"] = total[1] / total[0];
    state.counters["objectLists_per_pickup"] = static_cast<double>(lists) / pickups;
}
BENCHMARK(LayoutPickup)->Unit(benchmark::kMillisecond)->Repetitions(kovabench::repetitions(5))->Iterations(kovabench::iterations(2));

void GalleyPlace(benchmark::State& state)
{
    Setup& s = setup();
    constexpr std::array<int, 2> sizes{50, 100};
    static Database* const galleyTemplate = [] {
        Database* db = Session::current().newDocument();
        taggedFrame(db, 0, u"");
        return db;
    }();
    // The version's details, as the panel sends them with each request.
    static const goxVersionDetailList versions = goxVersionInterface::it()->getMapping({L"V-300"});
    std::array<double, 2> total{};
    int lists = 0, placed = 0;
    for (auto _ : state) {
        for (size_t d = 0; d < sizes.size(); ++d) {
            goxDocument source(new inKOVADocumentHelper(galleyTemplate->GetRootRef()));
            Database* target = Session::current().newDocument();
            const UID root = target->GetRootUID();
            const Spread* spread = target->query<SpreadList>(root)->QueryNthSpread(0);
            const UID layer = spread->QueryLayer(target->query<LayerList>(root)->FindByName(u"Layer 1"))->GetUID();
            const UID galley = TextFrames::CreateTextFrame(UIDRef(target, layer), PMRect{20, 20, 500, 700}, 1);
            const PMRect bounds = LayoutEngine::pasteboardBounds(*target, galley);
            goxDocument destination(new inKOVADocumentHelper(target->GetRootRef()));
            const int before = s.objectLists();
            total[d] += millisecondsOf([&] {
                for (int i = 0; i < sizes[d]; ++i) {
                    goxPlaceData data;
                    data.appendItem(goxKOVAObjectRef(L"G" + std::to_wstring(i), L"Product"));
                    data.versionObjectIDs = {L"V-300"};
                    data.versionDetails = versions;
                    if (!versions.empty()) {
                        data.versionDetail = versions.front();
                        data.context = data.versionDetail.contextID;
                    }
                    data.destLocation = goxLocation(bounds.left + 10, bounds.top + 10);
                    data.placeInGalley = true;
                    goxGalleyPlaceHandler handler(source, destination, data);
                    benchmark::DoNotOptimize(handler.place());
                }
            });
            lists += s.objectLists() - before;
            placed += sizes[d];
            Session::current().closeDocument(target);
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_50"] = total[0] / n;
    state.counters["ms_100"] = total[1] / n;
    state.counters["ratio_100_50"] = total[1] / total[0];
    state.counters["objectLists_per_product"] = static_cast<double>(lists) / placed;
}
BENCHMARK(GalleyPlace)->Unit(benchmark::kMillisecond)->Repetitions(kovabench::repetitions(5))->Iterations(kovabench::iterations(2));

}  // namespace goxLayoutPlaceHandlerBench
