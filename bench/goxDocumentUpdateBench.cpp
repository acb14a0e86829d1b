// A whole document updated from the server: N frames (half asset frames showing the main image
// of a product, half frames of a test kind reading the product's name) over N/10 generated
// products of the sample server. `update` and `getUpdateData(false)` each fetch everything in one
// getObjectList call (the server's count is reported); the time should grow linearly with N.
#include <benchmark/benchmark.h>

#include "SampleServerBench.h"
#include "generic/document/DocumentFixture.h"
#include "host/Session.h"

namespace {

using kovatest::Frame;

// A document of `frames` frames over `products` products.
struct BenchDocument : kovatest::DocumentOfFrames {
    BenchDocument(int frames, int products)
    {
        for (int i = 0; i < frames; ++i) {
            const std::wstring product = L"G" + std::to_wstring(i % products);
            Frame& frame = i % 2 ? asset(product, L"ref.mainImage") : text(product);
            frame.page = i / 20;
        }
    }
};

void run(benchmark::State& state, bool updateData)
{
    const int frames = static_cast<int>(state.range(0));
    kovabench::GeneratedServer generated(frames / 10);
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    BenchDocument document(frames, frames / 10);
    goxUpdateOptions options = goxUpdateOptions::everything(false);
    options.displayUpdateCount = false;
    bool ok = true;
    size_t listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        generated.server.reset();
        state.ResumeTiming();
        if (updateData) {
            listed = document.document.getUpdateData(false).size();
            goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        } else {
            ok = document.document.update(options) && ok;
        }
        state.PauseTiming();
        state.counters["getObjectList"] = generated.server.count("op getObjectList");
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    if (updateData)
        state.counters["changedFrames"] = static_cast<double>(listed);
    if (!ok)
        state.SkipWithError("update failed");
}

void BM_DocumentUpdate(benchmark::State& state)
{
    run(state, false);
}

void BM_DocumentUpdateData(benchmark::State& state)
{
    run(state, true);
}

}  // namespace

BENCHMARK(BM_DocumentUpdate)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentUpdateData)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
