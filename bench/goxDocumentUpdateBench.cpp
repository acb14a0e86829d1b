// A whole document updated from the server: N frames (half asset frames showing the main image
// of a product, half frames of a test kind reading the product's name) over N/10 generated
// products of the sample server. `update` and `getUpdateData(false)` each fetch everything in one
// getObjectList call (the server's count is reported); the time should grow linearly with N.
// `DocumentUpdateScaling` times 1,000, 2,000, 4,000 and 8,000 frames side by side against one
// server, the sizes interleaved in each round, and reports for each doubling the ratio of the
// sizes' median times over the rounds ("med") and the smallest and largest ratio within one round
// ("min", "max"): of the wall time, and of the processor time of the thread that runs the update
// ("cpu med", "cpu min", "cpu max"), which leaves out the server's share and moves far less when
// other work loads the machine. A single round's ratio divides two single timings of 0.01-0.1 s,
// so one hiccup moves it; the ratio of medians is the run's figure. GOX_UPDATE_BENCH_SIZES (such as "8000" or
// "4000,8000") times only those sizes, for a profiler run on one size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchMedian.h"
#include "SampleServerBench.h"
#include "goxPageFactory.h"
#include "generic/document/DocumentFixture.h"
#include "host/Session.h"
#include "BenchOnce.h"

namespace goxDocumentUpdateBench {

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

// Empties what the doubles recorded of the last update (the frames updated and resynchronised,
// the mounts), as the server's request record is emptied: those records grow with every update
// and are the tests', not the document's; an update times what a host would keep.
void forgetRecords(BenchDocument& document)
{
    document.log.updated.clear();
    document.log.resynced.clear();
    document.log.layerActions.clear();
    document.log.ranges.clear();
    for (auto& mounts : document.assets.mounts)
        mounts.second.clear();
}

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
        forgetRecords(document);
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

// The processor time of the calling thread, in seconds: on a loaded machine it moves far less
// than the wall time, which also counts the time the thread waits for a processor.
double threadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One round of the scaling benchmark: each size's update (or update data) once, in seconds of
// wall time and of the client thread's processor time.
struct Times {
    std::vector<double> wall, thread;
};

Times timeSizes(kovabench::GeneratedServer& generated, std::vector<std::unique_ptr<BenchDocument>>& documents,
                bool updateData, bool& ok)
{
    goxUpdateOptions options = goxUpdateOptions::everything(false);
    options.displayUpdateCount = false;
    Times times;
    for (auto& document : documents) {
        // The page factory is the process's: each document's own serves its update.
        goxPageFactory::install(&document->factory);
        generated.server.reset();
        forgetRecords(*document);
        const double threadStart = threadSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (updateData) {
            benchmark::DoNotOptimize(document->document.getUpdateData(false).size());
            goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        } else {
            ok = document->document.update(options) && ok;
        }
        times.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        times.thread.push_back(threadSeconds() - threadStart);
    }
    return times;
}

using kovabench::median;

// The sizes of the scaling benchmark: 1k to 8k frames, or those GOX_UPDATE_BENCH_SIZES lists.
std::vector<int> scalingSizes()
{
    std::vector<int> sizes;
    if (const char* listed = std::getenv("GOX_UPDATE_BENCH_SIZES")) {
        std::istringstream in(listed);
        std::string size;
        while (std::getline(in, size, ','))
            if (const int frames = std::atoi(size.c_str()); frames >= 10)
                sizes.push_back(frames);
    }
    if (sizes.empty())
        sizes = kovabench::once() ? std::vector<int>{1000} : std::vector<int>{1000, 2000, 4000, 8000};
    return sizes;
}

void scaling(benchmark::State& state, bool updateData)
{
    const std::vector<int> sizes = scalingSizes();
    kovabench::GeneratedServer generated(sizes.back() / 10);
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    std::vector<std::unique_ptr<BenchDocument>> documents;
    for (int frames : sizes)
        documents.push_back(std::make_unique<BenchDocument>(frames, frames / 10));
    bool ok = true;
    // Two rounds of warm-up: the first update of each places everything; the first update after
    // it still grows the heap of the largest document by some megabytes (about a thousand page
    // faults, at some 16 microseconds each on a virtual machine), the later ones do not. The
    // rounds timed are those every later update is like.
    for (int warmUp = 0; warmUp < 2; ++warmUp)
        timeSizes(generated, documents, updateData, ok);
    // Each size's timings over the rounds, of the wall and of the client thread's processor time.
    std::vector<std::vector<double>> wall(sizes.size()), thread(sizes.size());
    for (auto _ : state) {
        const Times times = timeSizes(generated, documents, updateData, ok);
        for (size_t i = 0; i < sizes.size(); ++i) {
            wall[i].push_back(times.wall[i]);
            thread[i].push_back(times.thread[i]);
        }
    }
    // "ms@Nk": each size's median wall time.
    for (size_t i = 0; i < sizes.size() && !wall[i].empty(); ++i)
        state.counters["ms@" + std::to_string(sizes[i] / 1000) + "k"] = 1000 * median(wall[i]);
    // Per doubling, "med": the ratio of the medians; "min"/"max": the extremes of the ratio within
    // one round. Of the wall time, and with "cpu" of the client thread's processor time.
    auto doubling = [&state](const std::string& name, const std::vector<double>& small,
                             const std::vector<double>& large) {
        std::vector<double> rounds;
        for (size_t r = 0; r < small.size(); ++r)
            rounds.push_back(large[r] / small[r]);
        state.counters[name + " med"] = median(large) / median(small);
        state.counters[name + " min"] = *std::min_element(rounds.begin(), rounds.end());
        state.counters[name + " max"] = *std::max_element(rounds.begin(), rounds.end());
    };
    for (size_t i = 1; i < sizes.size() && !wall[i].empty(); ++i) {
        const std::string name = std::to_string(sizes[i] / 1000) + "k/" + std::to_string(sizes[i - 1] / 1000) + "k";
        doubling(name, wall[i - 1], wall[i]);
        doubling(name + " cpu", thread[i - 1], thread[i]);
    }
    // Each document's factory puts back the one before it: the last made goes first.
    goxPageFactory::install(&documents.back()->factory);
    while (!documents.empty())
        documents.pop_back();
    if (!ok)
        state.SkipWithError("update failed");
}

void BM_DocumentUpdateScaling(benchmark::State& state)
{
    scaling(state, false);
}

void BM_DocumentUpdateDataScaling(benchmark::State& state)
{
    scaling(state, true);
}

BENCHMARK(BM_DocumentUpdate)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentUpdateData)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentUpdateScaling)->Iterations(kovabench::iterations(21))->Unit(benchmark::kSecond);
BENCHMARK(BM_DocumentUpdateDataScaling)->Iterations(kovabench::iterations(21))->Unit(benchmark::kSecond);

}  // namespace goxDocumentUpdateBench
