// The text page item's backward walk over a story of N flat conditions, and the collection walk
// over nested conditions.
//
// processInReverse records every top-level tag, then finds each again from the last to the
// first. Finding a tag with an iterator that scans from the story's start makes the second pass
// quadratic; the walk starts each search where the text before the tag begins instead (the same
// tag is found). Both are measured: compare time(2N)/time(N) of the two, and the iterators made
// per tag. The nested benchmark counts how often the references of a nesting are asked for
// their queries in one collection (the dispatch climbs to the top-level reference, so inner
// references are walked again for each level above them).
#include <benchmark/benchmark.h>

#include "generic/reftags/RefTestSupport.h"
#include "goxPageFactory.h"
#include "goxQueryHolder.h"

namespace goxPageItemTextBench {

std::wstring flatConditions(int n)
{
    std::wstring text;
    for (int i = 0; i < n; ++i)
        text += L"ab[[<KOVACOND RA=\"1\">x]]";
    return text;
}

// Runs the walk over a story of state.range(0) flat conditions and reports the iterators made per tag.
template <class Walk>
void runFlat(benchmark::State& state, Walk&& walk)
{
    kovatest::StoryFixture fixture;
    fixture.story->append(flatConditions(static_cast<int>(state.range(0))));
    auto text = fixture.item();
    int runs = 0;
    fixture.story->iteratorsCreated = 0;
    for (auto _ : state) {
        walk(*text);
        ++runs;
    }
    state.counters["iteratorsPerTag"] =
        static_cast<double>(fixture.story->iteratorsCreated) / (static_cast<double>(state.range(0)) * runs);
}

void BM_ProcessInReverse(benchmark::State& state)
{
    runFlat(state, [](goxPageItemText& text) { text.processInReverse(); });
}
BENCHMARK(BM_ProcessInReverse)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// The second pass with an iterator that scans from the story's start for every tag.
void BM_ProcessInReverseFromStoryStart(benchmark::State& state)
{
    runFlat(state, [](goxPageItemText& text) {
        std::vector<std::pair<long, long>> recorded;
        goxKOVATextIteratorPtr it = goxPageFactory::createKOVATextIterator(text.getPageItemTextHelper());
        while (it->next() != 0) {
            bool skip = false;
            if (text.getRefHandler(it, skip, nullptr))
                recorded.emplace_back(it->getLocation(), it->getEndLocation());
        }
        for (auto r = recorded.rbegin(); r != recorded.rend(); ++r) {
            goxKOVATextIteratorPtr found = text.getIteratorForRange(r->first, r->second);
            bool skip = false;
            if (std::unique_ptr<goxRef> ref = found ? text.getRefHandler(found, skip, nullptr) : nullptr)
                ref->process(found, &text, false);
        }
    });
}
BENCHMARK(BM_ProcessInReverseFromStoryStart)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_NestedCollection(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    kovatest::StoryFixture fixture;
    std::wstring text;
    for (int i = 0; i < depth; ++i)
        text += L"[[<KOVACOND>";
    text += L"[[<KOVAREF V=\"v\">v]]";
    for (int i = 0; i < depth; ++i)
        text += L"]]";
    fixture.story->append(text);
    auto item = fixture.item();
    int runs = 0;
    kovatest::CountingCondRef::dispatched = 0;
    kovatest::ValueRef::queried = 0;
    for (auto _ : state) {
        goxKOVATextIteratorPtr it = goxPageFactory::createKOVATextIterator(item->getPageItemTextHelper());
        it->next();
        bool skip = false;
        std::unique_ptr<goxRef> top = item->getRefHandler(it, skip, nullptr);
        goxQueryHolder query;
        top->addDBQueryTo(query, it, item.get(), false);
        ++runs;
    }
    state.counters["dispatchesPerCollection"] =
        static_cast<double>(kovatest::CountingCondRef::dispatched + kovatest::ValueRef::queried - runs) / runs;
}
BENCHMARK(BM_NestedCollection)->DenseRange(1, 4);

}  // namespace goxPageItemTextBench
