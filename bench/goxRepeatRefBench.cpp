// A repeat of N children (N = 500 and 1000), built once, then updated again and again while the
// server's children swap between two lists that differ in every tenth child: each update reuses
// a tenth of the copies for new children and processes the rest in place. Compare
// time(2N)/time(N) (linear: about 2) and the story edits per update (they grow with the replaced
// copies, not with the list: about N/10 reuses, each rewriting one copy's tags and name). The
// children are read from the cache once per update (the sample server test counts the fetches).
// Run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true and report the
// range of the ratio over the repetitions.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "generic/reftags/TagValues.h"
#include "goxUpdateOptions.h"
#include "support/RefObjectsCache.h"

namespace goxRepeatRefBench {

const goxKOVAObjectRef kParent(L"CL", L"Classification");

// The children of one of the two lists: every tenth child differs between them.
std::vector<std::wstring> children(int n, int list)
{
    std::vector<std::wstring> ids;
    for (int i = 0; i < n; ++i)
        ids.push_back(i % 10 == 5 ? L"R" + std::to_wstring(list) + L"-" + std::to_wstring(i) : L"C" + std::to_wstring(i));
    return ids;
}

void serve(const std::vector<std::wstring>& ids)
{
    kovatest::cacheRefObjects(kParent, goxAttribID::Factory::createChildrenSource(L"").getSourceRef(), ids);
}

bool edits(const std::string& call)
{
    for (const char* edit : {"insertText", "deleteText", "duplicateText", "markRange", "replaceText",
                             "modifyResolvedAttrib", "insertResolvedAttrib"})
        if (call.rfind(edit, 0) == 0)
            return true;
    return false;
}

void BM_RepeatUpdate(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    kovatest::TagFixture fixture;
    kovatest::TagValues::clear();
    const std::vector<std::wstring> lists[] = {children(n, 0), children(n, 1)};
    for (const auto& list : lists)
        for (const std::wstring& id : list)
            kovatest::TagValues::set(id, L"attr.name", {id + L" name"});
    serve(lists[0]);
    fixture.story->append(L"<KOVAREPEAT C=\"1\" O=\"CL\" OT=\"Classification\" RS=\"\\n\" W=\"Main\">"
                          L"<KOVAREF A=\"attr.name\" C=\"1\"/></KOVAREPEAT>");
    fixture.processAll();

    const goxUpdateOptions options = goxUpdateOptions::everything(false);
    int list = 0;
    long storyEdits = 0;
    long updates = 0;
    for (auto _ : state) {
        list = 1 - list;
        serve(lists[list]);
        fixture.story->calls.clear();
        goxUpdateCounts::it()->reset();
        fixture.text->update(options);
        for (const std::string& call : fixture.story->calls)
            storyEdits += edits(call) ? 1 : 0;
        updates += goxUpdateCounts::it()->repeatAreaCount;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["storyEditsPerUpdate"] = static_cast<double>(storyEdits) / runs;
    state.counters["copiesReusedPerUpdate"] = static_cast<double>(updates) / runs;
    kovatest::TagValues::clear();
}
BENCHMARK(BM_RepeatUpdate)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace goxRepeatRefBench
