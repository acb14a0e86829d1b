// "relinkAssets" over a document of image frames (each showing two server images) against the
// sample server: every frame asks the server once for its images' current files, so the time
// should grow linearly with the frames. `RelinkScaling` times 250 and 500 frames side by side,
// interleaved in each round, and reports the ratio of the sizes' median times ("500/250 med") and
// the smallest and largest ratio within one round, with the getObjectList calls per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "BenchMedian.h"
#include "SampleServerBench.h"
#include "generic/document/DocumentFixture.h"
#include "goxPageFactory.h"
#include "goxRelinkAssetHandler.h"
#include "host/Session.h"
#include "BenchOnce.h"

namespace goxRelinkAssetHandlerBench {

struct RelinkDocument : kovatest::DocumentOfFrames {
    explicit RelinkDocument(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            kovatest::Frame& frame = asset(L"G" + std::to_wstring(i % 10), L"ref.mainImage");
            frame.page = i / 20;
            assets.shown[frame.uid] = {kovatest::shownAsset(L"AS100", L"1"), kovatest::shownAsset(L"AS101", L"1")};
        }
    }
};

// The processor time of the calling thread: it leaves out the server's share and the waits.
double threadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Per round the ratio of the two sizes' times; the counters: median ratio, smallest, largest.
void report(benchmark::State& state, const std::string& name, const std::vector<std::vector<double>>& times)
{
    std::vector<double> ratios;
    for (size_t r = 0; r < times[0].size(); ++r)
        ratios.push_back(times[1][r] / times[0][r]);
    state.counters[name + " med"] = kovabench::median(times[1]) / kovabench::median(times[0]);
    state.counters[name + " min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters[name + " max"] = *std::max_element(ratios.begin(), ratios.end());
}

void BM_RelinkScaling(benchmark::State& state)
{
    kovabench::GeneratedServer generated(10);
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    const std::vector<int> sizes{250, 500};
    std::vector<std::unique_ptr<RelinkDocument>> documents;
    for (int frames : sizes)
        documents.push_back(std::make_unique<RelinkDocument>(frames));
    std::vector<std::vector<double>> wall(sizes.size()), thread(sizes.size());
    std::vector<double> callsPerFrame;
    bool complete = true;
    const auto round = [&](bool timed) {
        for (size_t i = 0; i < documents.size(); ++i) {
            goxPageFactory::install(&documents[i]->factory);
            generated.server.reset();
            documents[i]->assets.relinked.clear();
            host::Session::current().clearAlerts();
            const double threadStart = threadSeconds();
            const auto start = std::chrono::steady_clock::now();
            const std::wstring reply = goxRelinkAssetHandler::it().perform(documents[i]->document, false);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double cpu = threadSeconds() - threadStart;
            complete = complete && reply == L"<relinkAssets DoneCount=\"" + std::to_wstring(2 * sizes[i]) + L"\" />";
            if (!timed)
                continue;
            wall[i].push_back(seconds);
            thread[i].push_back(cpu);
            callsPerFrame.push_back(static_cast<double>(generated.server.count("op getObjectList")) / sizes[i]);
        }
    };
    round(false);
    for (auto _ : state)
        round(true);
    state.counters["ms@250"] = 1000 * kovabench::median(wall[0]);
    state.counters["ms@500"] = 1000 * kovabench::median(wall[1]);
    report(state, "500/250", wall);
    report(state, "500/250 cpu", thread);
    state.counters["getObjectList/frame"] = *std::max_element(callsPerFrame.begin(), callsPerFrame.end());
    goxPageFactory::install(&documents.back()->factory);
    while (!documents.empty())
        documents.pop_back();
    if (!complete)
        state.SkipWithError("not every image was relinked");
}

BENCHMARK(BM_RelinkScaling)->Iterations(kovabench::iterations(21))->Unit(benchmark::kSecond);

}  // namespace goxRelinkAssetHandlerBench
