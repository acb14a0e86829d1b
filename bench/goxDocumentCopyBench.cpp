// Template frames copied onto a destination page with their layer versions brought into line:
// N frames, half showing version V1 and half V2, each agreed copy moved to the destination's
// version of its layer. The time should grow linearly with N, and every call asks the user
// exactly two questions (one per version).
#include <benchmark/benchmark.h>

#include "generic/plans/PlanDocument.h"
#include "host/Session.h"

namespace goxDocumentCopyBench {

using kovatest::Frame;

size_t questionsAsked()
{
    size_t n = 0;
    for (const host::AlertRecord& alert : host::Session::current().alerts())
        n += alert.kind == host::AlertKind::Question;
    return n;
}

void copyFrames(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    kovatest::PlanDocument source;
    std::vector<std::unique_ptr<goxPageItem>> owned;
    std::set<goxPageItem*> items;
    for (int i = 0; i < frames; ++i) {
        Frame& frame = source.store.add(Frame::Text, L"Texts", i, 0, i + 10, 10);
        goxKOVAPageItemDataHolder data;
        data.masterVersionObjectID = i % 2 ? L"V1" : L"V2";
        frame.setData(data);
        owned.push_back(source.store.item(frame));
        items.insert(owned.back().get());
    }
    const goxVersionDetailList versions = {kovatest::version(L"VA", {{L"T", L"Texts"}})};
    size_t questions = 0;
    size_t kept = 0;
    for (auto _ : state) {
        // A fresh destination page for every call, so that earlier copies do not pile up.
        state.PauseTiming();
        host::Session::current().clearAlerts();
        auto destination = std::make_unique<kovatest::PlanDocument>();
        destination->makeVersionedCopies();
        state.ResumeTiming();
        std::vector<goxPageItem*> copies;
        source.document.copyToDestination(destination->document, 0, 0, 0, items, versions, {}, copies);
        state.PauseTiming();
        questions = questionsAsked();
        kept = copies.size();
        for (goxPageItem* copy : copies)
            delete copy;
        destination.reset();
        state.ResumeTiming();
    }
    host::Session::current().clearAlerts();
    state.counters["frames"] = frames;
    state.counters["questions"] = static_cast<double>(questions);
    state.counters["kept"] = static_cast<double>(kept);
    if (questions != 2)
        state.SkipWithError("expected exactly two questions");
}

BENCHMARK(copyFrames)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace goxDocumentCopyBench
