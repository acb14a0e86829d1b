// Server round trips of a document update: N placed values (about five per product: the name, a
// plain value, a price term, a table and an image; every fifth name read through a reference; one
// export text) are asked for through a query holder, fetched with one prefetchData call and then
// looked up. Runs against the sample server on a copy of its data set with a generated catalogue
// of N/5 products. The counters are the server's: getObjectList calls, other requests and
// connections for one update, and the lookups that reached the server.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxObjectDetailAdaptor.h"
#include "goxObjectRetrievalInterface.h"
#include "goxQueryHolder.h"
#include "SampleServerBench.h"

namespace goxPrefetchRoundTripBench {

const goxContextID kContext(L"1");
const goxWorkspaceID kWorkspace(L"Main");

goxAttribID attribute(const wchar_t* id) { return goxAttribID(id, 0, goxTransformation::ID()); }
// The first price term: asked for by price number, answered with the term's value property.
goxAttribID priceTerm(bool answered)
{
    goxAttribID price(L"attr.price", 1, goxTransformation::ID());
    if (answered)
        price.setTermProperty(goxAttribID::TERM_VALUE);
    return price;
}
goxKOVAObjectRef product(int i) { return goxKOVAObjectRef(L"G" + std::to_wstring(i), L"Product"); }

void noPause(int) {}

struct Update {
    std::vector<goxObjectDetailRequest> requests;
    int lookups = 0;
};

// The requests as the frames of the document would add them.
Update buildRequests(int products)
{
    goxQueryHolder holder;
    const goxAttribID name = attribute(L"attr.name");
    goxAttribID accessoryName = name;
    accessoryName.setSourceRef(goxAttribID::SourceRefID(L"ref.accessory"), L"");
    Update update;
    for (int i = 0; i < products; ++i) {
        goxKOVAPageItemDataHolder image;
        image.objectRef = product(i);
        image.attribID = goxAttribID::Factory::createAsset(goxAttribID::SourceRefID());
        image.templateContextID = kContext;
        image.workspaceID = kWorkspace;
        holder.enter(image, L"");
        holder.leave(image);
        holder.addAttrib(i % 5 == 0 ? accessoryName : name, kContext, kWorkspace, product(i), L"", L"");
        holder.addAttrib(attribute(L"attr.description"), kContext, kWorkspace, product(i), L"", L"");
        holder.addAttrib(priceTerm(false), kContext, kWorkspace, product(i), L"", L"");
        holder.addTable(attribute(L"TechSpecs"), kContext, kWorkspace, product(i), L"", L"");
        update.lookups += 5;
    }
    holder.addAttrib(goxAttribID::Factory::createExportData(), kContext, kWorkspace, product(0), L"", L"");
    ++update.lookups;
    update.requests = holder.getQueryRequests();
    return update;
}

// Looks every value up; answers how many lookups found something.
int lookUp(int products)
{
    goxObjectRetrievalInterface* service = goxObjectRetrievalInterface::it();
    const goxAttribID name = attribute(L"attr.name");
    goxAttribID accessoryName = name;
    accessoryName.setSourceRef(goxAttribID::SourceRefID(L"ref.accessory"), L"");
    int found = 0;
    for (int i = 0; i < products; ++i) {
        const goxKOVAObjectRef object = product(i);
        found += !service->getAttributeValue(kContext, kWorkspace, object, i % 5 == 0 ? accessoryName : name, L"", L"")
                      .empty();
        found += !service->getAttributeValue(kContext, kWorkspace, object, attribute(L"attr.description"), L"", L"")
                      .empty();
        found += !service->getAttributeValue(kContext, kWorkspace, object, priceTerm(true), L"", L"").empty();
        found += !service->getTableValue(kContext, kWorkspace, object, attribute(L"TechSpecs"), L"", L"").fRows.empty();
        found += !service->getAssetDetail(kContext, kWorkspace, object, attribute(L"ref.mainImage"), goxKOVAObjectRef(),
                                          L"")
                      .empty();
    }
    found += !service->getExportResult(product(0), kContext, kWorkspace).empty();
    return found;
}

void BM_PrefetchRoundTrips(benchmark::State& state)
{
    const int values = static_cast<int>(state.range(0));
    const int assetForm = static_cast<int>(state.range(1));
    const int products = values / 5;
    kovabench::GeneratedServer generated(products);
    const kovatest::SampleServerProcess& server = generated.server;
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder(false);
    preferences.useDefaultAssetPath = false;
    preferences.assetLocation = assetForm == 4 ? L"/Volumes/Assets" : L"";
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    const auto pause = goxObjectDetailAdaptor::setPollPause(noPause);
    const Update update = buildRequests(products);

    int found = 0;
    bool fetched = false;
    for (auto _ : state) {
        state.PauseTiming();
        server.reset();
        server.control("export?polls=1");
        state.ResumeTiming();
        fetched = goxObjectRetrievalInterface::it()->prefetchData(update.requests, true);
        state.PauseTiming();
        state.counters["getObjectList"] = server.count("op getObjectList");
        const int afterPrefetch = server.count("requests");
        state.ResumeTiming();
        found = lookUp(products);
        state.PauseTiming();
        state.counters["otherRequests"] = afterPrefetch - state.counters["getObjectList"];
        state.counters["lookupRequests"] = server.count("requests") - afterPrefetch;
        state.counters["connections"] = server.count("connections");
        state.ResumeTiming();
    }
    state.counters["requests"] = static_cast<double>(update.requests.size());
    state.counters["found"] = found;
    state.counters["lookups"] = update.lookups;
    if (!fetched)
        state.SkipWithError("prefetch failed");
    goxObjectDetailAdaptor::setPollPause(pause);
}

BENCHMARK(BM_PrefetchRoundTrips)
    ->ArgNames({"values", "assetForm"})
    ->Args({10, 4})
    ->Args({1000, 4})
    ->Args({10, 3})
    ->Args({1000, 3})
    ->Unit(benchmark::kMillisecond);

}  // namespace goxPrefetchRoundTripBench
