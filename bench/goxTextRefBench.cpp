// Text references and attribute groups at scale.
//
// BM_TextRefStory: a story of N "KOVAREF" tags of 100 generated products on the sample server,
// queried (one prefetch) and then processed. The sample server counts the getObjectList calls
// per story (expected: one); compare time(2N)/time(N).
//
// BM_GroupExpand and BM_GroupUpdate: an attribute group of N attributes expanded from its literal
// tag, and an expanded group updated after 10 % of its attributes were replaced, over the story
// double with the values in the caches. Edits per attribute should stay constant and
// time(2N)/time(N) at most 2.5.
#include <benchmark/benchmark.h>

#include "SampleServerBench.h"
#include "generic/reftags/TagValues.h"
#include "goxPageFactory.h"
#include "goxQueryHolder.h"

namespace goxTextRefBench {

// This is both the size of the sample server and the modulus of the object numbers in
// textRefStory, so a story names G0 to G99 whatever its length. Changing it changes how often a
// story repeats a product: 1,000 tags name each one ten times.
constexpr int kProducts = 100;

// Tag i takes its attribute from the parity of i and its product from i % kProducts. As kProducts
// is even, a product keeps the same attribute throughout: tags 1, 101 and 201 all ask for
// attr.description of G1. A story of 100 tags or more thus holds 100 distinct references, and
// longer ones add only repeats.
std::wstring textRefStory(int n)
{
    std::wstring text;
    for (int i = 0; i < n; ++i)
        text += L"<KOVAREF A=\"" + std::wstring(i % 2 ? L"attr.description" : L"attr.name") + L"\" C=\"1\" O=\"G" +
                std::to_wstring(i % kProducts) + L"\" OT=\"Product\"/> ";
    return text;
}

void BM_TextRefStory(benchmark::State& state)
{
    // Static, so the server starts once, ahead of the timed loop, and serves both story sizes.
    static kovabench::GeneratedServer server(kProducts);
    if (!server.loggedIn) {
        state.SkipWithError("the sample server did not start");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    kovatest::StoryFixture fixture;
    auto text = fixture.item();
    text->standIns = false;
    int stories = 0;
    int lists = 0;
    for (auto _ : state) {
        state.PauseTiming();
        *fixture.story = kovatest::Story(textRefStory(n));
        // Without this, a later iteration could be answered from what an earlier one prefetched,
        // and its list calls would go missing from the count.
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        // The count read after processing is added to a running sum, so it must cover this story
        // alone.
        server.server.reset();
        text->setProcessToIndex(0);
        state.ResumeTiming();

        // The first pass only collects: each reference found adds its needs to one shared query,
        // and positions without a handler are passed over. Prefetching inside this loop instead
        // would cost a request per tag. The prefetch has to come before processText, which is
        // meant to find its values already there.
        goxQueryHolder query;
        goxKOVATextIteratorPtr it = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
        while (it->next() != 0) {
            bool skip = false;
            if (std::unique_ptr<goxRef> ref = text->getRefHandler(it, skip, nullptr))
                ref->addDBQueryTo(query, it, text.get(), false);
        }
        goxObjectRetrievalInterface::it()->prefetchData(query.getQueryRequests(), true);
        benchmark::DoNotOptimize(text->processText(goxPageItemText::kProcessAll));

        state.PauseTiming();
        lists += server.server.count("op getObjectList");
        ++stories;
        state.ResumeTiming();
    }
    state.counters["getObjectListPerStory"] = static_cast<double>(lists) / stories;
    // kIsRate divides the tag count by the measured time and kInvert turns the quotient over,
    // which leaves time per tag. Equal values for 1,000 and 2,000 tags mean linear cost.
    state.counters["usPerTag"] = benchmark::Counter(static_cast<double>(n) * stories,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TextRefStory)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// Passing 0 for replacedEvery replaces nothing, and the test for it comes first so that the modulo
// never divides by zero. With 10, the ids at 9, 19, 29 and so on become new.9, new.19, new.29,
// while the others keep their name and place; 100 ids then hold 10 replaced ones.
std::vector<std::wstring> attributeIDs(int n, int replacedEvery)
{
    std::vector<std::wstring> ids;
    for (int i = 0; i < n; ++i)
        ids.push_back((replacedEvery && i % replacedEvery == replacedEvery - 1 ? L"new." : L"attr.") +
                      std::to_wstring(i));
    return ids;
}

// P1 and grp must match the arguments of the TagValues::group calls below, which supply this
// group's attributes.
const std::wstring GROUP = L"<KOVAGROUP AG=\"grp\" C=\"1\" O=\"P1\" OT=\"Product\" RS=\", \">"
                           L"<KOVAREF A=\"varlo.pseudoAttrValue\" C=\"1\"/></KOVAGROUP>";

// Two text items work on one story: `text` expands the literal tag and `updating`, made with
// update options, refreshes the result. Members are initialised in the order declared, so the
// fixture must stay ahead of both items and the options ahead of `updating`, which takes their
// address.
struct GroupRun {
    kovatest::StoryFixture fixture;
    std::unique_ptr<kovatest::TestTextItem> text = fixture.item();
    goxUpdateOptions options = goxUpdateOptions::everything(false);
    std::unique_ptr<kovatest::TestTextItem> updating = fixture.item(0, &options);

    GroupRun()
    {
        text->standIns = false;
        updating->standIns = false;
    }
    // Starts over from the literal tag whatever the story held before, so BM_GroupUpdate can call
    // it in each iteration.
    void expand(int n)
    {
        kovatest::TagValues::clear();
        kovatest::TagValues::group(L"P1", L"grp", attributeIDs(n, 0));
        *fixture.story = kovatest::Story(L"x" + GROUP + L"y");
        process(*text);
    }
    // The whole story from its start (a walk remembers where it stopped).
    static void process(goxPageItemText& item)
    {
        item.setProcessToIndex(0);
        item.processText(goxPageItemText::kProcessAll);
    }
};

void BM_GroupExpand(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    GroupRun run;
    size_t edits = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kovatest::TagValues::clear();
        kovatest::TagValues::group(L"P1", L"grp", attributeIDs(n, 0));
        *run.fixture.story = kovatest::Story(L"x" + GROUP + L"y");
        state.ResumeTiming();
        GroupRun::process(*run.text);
        state.PauseTiming();
        // The story was replaced in this iteration, so its calls are those of this expansion and
        // can simply be added up.
        edits += run.fixture.story->calls.size();
        ++runs;
        state.ResumeTiming();
    }
    // Edits are averaged over attributes and runs: 1,200 edits in 3 runs of 100 attributes give 4.
    state.counters["editsPerAttribute"] = static_cast<double>(edits) / (static_cast<double>(n) * runs);
}
BENCHMARK(BM_GroupExpand)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_GroupUpdate(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    GroupRun run;
    size_t edits = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Expanding again, untimed, gives the update a group with the old attributes; a second
        // update of the same story would find nothing replaced.
        run.expand(n);
        kovatest::TagValues::clear();
        kovatest::TagValues::group(L"P1", L"grp", attributeIDs(n, 10));
        // Drops the edits that the expansion recorded, so that only those of the update are
        // counted.
        run.fixture.story->calls.clear();
        state.ResumeTiming();
        GroupRun::process(*run.updating);
        state.PauseTiming();
        edits += run.fixture.story->calls.size();
        ++runs;
        state.ResumeTiming();
    }
    state.counters["editsPerAttribute"] = static_cast<double>(edits) / (static_cast<double>(n) * runs);
}
BENCHMARK(BM_GroupUpdate)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace goxTextRefBench
