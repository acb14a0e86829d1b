// The update pass over a document of S template sections of 5 parts each: every frame is
// updated in turn, each section's last part finds the section's parts and keeps them (the
// reference objects, cached, are the parts' own). Report time(2S)/time(S), with the pass's index
// of section parts open (as the document's passes run) and without it (every search walks the
// document).
#include <benchmark/benchmark.h>

#include <optional>

#include "goxObjectRetrievalInterface.h"
#include "goxPageItem.h"
#include "goxSectionPartIndex.h"
#include "goxUpdateCounts.h"
#include "support/PageItemDoubles.h"
#include "support/RefObjectsCache.h"

namespace goxTemplateSectionUpdateBench {

using kovatest::Frame;

const goxAttribID::SourceRefID kSource(L"ref.accessory");
constexpr int kParts = 5;

goxKOVAObjectRef product(const std::wstring& id)
{
    return goxKOVAObjectRef(id, L"Product");
}

void updateSections(benchmark::State& state)
{
    const int sections = static_cast<int>(state.range(0));
    const bool indexed = state.range(1) != 0;
    kovatest::FrameStore store;
    kovatest::PageFactoryDouble factory{store};
    goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
    for (int s = 1; s <= sections; ++s) {
        const std::wstring parent = L"PAR" + std::to_wstring(s);
        std::vector<std::wstring> ids;
        for (int k = 0; k < kParts; ++k) {
            const std::wstring id = parent + L"-" + std::to_wstring(k);
            ids.push_back(id);
            const double top = 20.0 * k;
            store.add(Frame::Asset, L"Products", 100.0 * s, top, 100.0 * s + 10, top + 10)
                .setData(kovatest::sectionPartData(kSource, s, product(parent), id));
        }
        kovatest::cacheRefObjects(product(parent), kSource, ids);
    }
    goxUpdateOptions options = goxUpdateOptions::everything(false);
    options.templateSection = true;
    const std::vector<host::UID> uids = store.uids();
    const unsigned long walksBefore = goxSectionPartIndex::walks();
    for (auto _ : state) {
        std::optional<goxSectionPartIndex::Pass> pass;
        if (indexed)
            pass.emplace();
        goxUpdateCounts::it()->reset();
        for (host::UID uid : uids)
            store.item(uid)->update(options);
    }
    state.counters["sections"] = sections;
    state.counters["indexWalksPerPass"] =
        static_cast<double>(goxSectionPartIndex::walks() - walksBefore) / static_cast<double>(state.iterations());
    state.counters["frames"] = static_cast<double>(uids.size());
    if (store.uids().size() != uids.size())
        state.SkipWithError("the update changed the sections");
    goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
}

BENCHMARK(updateSections)
    ->ArgNames({"sections", "indexed"})
    ->Args({50, 0})
    ->Args({100, 0})
    ->Args({50, 1})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace goxTemplateSectionUpdateBench
