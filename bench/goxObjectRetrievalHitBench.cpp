// What a cache hit costs: lookups of values, tables and assets answered from caches holding 10^3
// and 10^5 entries. Each lookup builds its key and searches an ordered map; the answer is a
// reference into the cache, never a copy, so the time should grow with the logarithm of the size.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "goxObjectRetrievalInterface.h"

namespace goxObjectRetrievalHitBench {

using Key = goxObjectRetrievalInterface::AttrAssetKey;

const goxContextID kContext(L"1");
const goxWorkspaceID kWorkspace(L"Main");

goxKOVAObjectRef object(int64_t i) { return goxKOVAObjectRef(L"P" + std::to_wstring(i), L"Product"); }
goxAttribID attribute(const wchar_t* id) { return goxAttribID(id, 0, goxTransformation::ID()); }

// Fills the three caches with `entries` objects, one value, table and asset list each.
void fill(int64_t entries)
{
    goxObjectRetrievalInterface* service = goxObjectRetrievalInterface::it();
    service->clearPrefetchCache(false);
    goxAttributeValue value;
    value.attribute = attribute(L"attr.name");
    value.values = {L"A name long enough to live on the heap"};
    goxTable table;
    table.fTableType = attribute(L"tbl.specs");
    goxAssetDetail asset;
    asset.referenceType = attribute(L"ref.mainImage");
    asset.name = L"image.jpg";
    const goxObjectDetailSelector nothing;
    for (int64_t i = 0; i < entries; ++i) {
        service->addToAttrCache(Key(kContext, kWorkspace, object(i), value.attribute, L"", L""), value);
        service->addToTableCache(Key(kContext, kWorkspace, object(i), goxAttribID(), L"", L""), {table}, nothing);
        service->addToAssetCache(Key(kContext, kWorkspace, object(i), asset.referenceType, L"", L""), asset);
    }
}

// The objects looked up, spread over the whole cache.
std::vector<goxKOVAObjectRef> probes(int64_t entries)
{
    std::vector<goxKOVAObjectRef> result;
    for (int64_t i = 0; i < 1024; ++i)
        result.push_back(object((i * 7919) % entries));
    return result;
}

// Times `lookup` (object → address of the answer) over objects spread across a filled cache.
template <class Lookup>
void timeHits(benchmark::State& state, Lookup lookup)
{
    fill(state.range(0));
    const std::vector<goxKOVAObjectRef> objects = probes(state.range(0));
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lookup(objects[i++ & 1023]));
    state.SetComplexityN(state.range(0));
}

void BM_AttributeValueHit(benchmark::State& state)
{
    const goxAttribID name = attribute(L"attr.name");
    timeHits(state, [&](const goxKOVAObjectRef& object) {
        return &goxObjectRetrievalInterface::it()->getAttributeValue(kContext, kWorkspace, object, name, L"", L"");
    });
}

void BM_TableValueHit(benchmark::State& state)
{
    const goxAttribID specs = attribute(L"tbl.specs");
    timeHits(state, [&](const goxKOVAObjectRef& object) {
        return &goxObjectRetrievalInterface::it()->getTableValue(kContext, kWorkspace, object, specs, L"", L"");
    });
}

void BM_AssetDetailHit(benchmark::State& state)
{
    const goxAttribID image = attribute(L"ref.mainImage");
    timeHits(state, [&](const goxKOVAObjectRef& object) {
        return &goxObjectRetrievalInterface::it()->getAssetDetail(kContext, kWorkspace, object, image,
                                                                  goxKOVAObjectRef(), L"");
    });
}

BENCHMARK(BM_AttributeValueHit)->RangeMultiplier(100)->Range(1000, 100000)->Complexity(benchmark::oLogN);
BENCHMARK(BM_TableValueHit)->RangeMultiplier(100)->Range(1000, 100000)->Complexity(benchmark::oLogN);
BENCHMARK(BM_AssetDetailHit)->RangeMultiplier(100)->Range(1000, 100000)->Complexity(benchmark::oLogN);

}  // namespace goxObjectRetrievalHitBench
