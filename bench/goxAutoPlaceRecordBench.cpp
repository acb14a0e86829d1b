// The page mount record of a pagination run fed N items over N/6 pages (three columns, two items
// a column, every object in two frames), N = 5,000 and 10,000, timed side by side, interleaved
// and alternating in each round (the median of five recordings of each size); reported are the
// smallest and largest time(2N)/time(N) over the rounds.
// `PageMountRecordN_2N` scans from the item's section instance's first page;
// `PageMountRecordFullScanN_2N` scans every page from the first (the same answers), for
// comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchMedian.h"
#include "goxAutoPlaceHandler2.h"
#include "support/PageItemDoubles.h"
#include "BenchOnce.h"

namespace goxAutoPlaceRecordBench {

using Engine = goxAutoPlaceHandler2;

// N; a pass that runs the benchmarks once takes a few hundred, enough to run every road through.
int items()
{
    return kovabench::once() ? 300 : 5000;
}

// Pages of 600 points side by side, each with columns 0-180, 200-380 and 400-580.
class PagesHelper : public kovatest::DocumentHelperDouble {
public:
    explicit PagesHelper(int pages) { state().pages.resize(static_cast<size_t>(pages)); }
    bool getPageInfo(goxSpaceUsageModel::PageInfo& info, int page) const override
    {
        const double x = page * 600.0;
        info.fPageNumber = page + 1;
        info.fPage = {x, 0, x + 600, 800};
        info.fColumns.clear();
        for (double left : {0.0, 200.0, 400.0})
            info.fColumns.push_back({x + left, 20, x + left + 180, 780});
        return true;
    }
};

// One history of n items: frames and their page items, made once.
struct History {
    explicit History(int n) : helper(n / 6 + 1)
    {
        for (int i = 0; i < n; ++i) {
            const int page = i / 6, column = (i % 6) / 2, row = i % 2;
            const double x = page * 600.0 + column * 200.0 + 10, top = 20 + row * 380.0;
            kovatest::Frame& f = store.add(kovatest::Frame::Text, L"Layer 1", x, top, x + 160, top + 300, page);
            goxKOVAPlaceDataHolder holder;
            holder.sectionObjectID = L"S" + std::to_wstring(i / 60);
            holder.sectionNth = static_cast<unsigned long>(i / 2 % 30);
            f.placeData = holder.toString();
            holders.push_back(holder);
            items.push_back(store.item(f));
        }
    }
    // Seconds to record every item into a fresh record; interrupted counts the run-ins.
    double record(bool fullScan, int& interrupted)
    {
        Engine::ItemColumnLocation locator(&helper, L"", -1);
        Engine::PageMountRecord record(&locator);
        record.fScanFromFirstPage = fullScan;
        interrupted = 0;
        const int pages = helper.getNumPages();
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < items.size(); ++i)
            interrupted += record.recordItem(items[i].get(), holders[i], false, pages);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    kovatest::FrameStore store;
    PagesHelper helper;
    std::vector<goxKOVAPlaceDataHolder> holders;
    std::vector<std::unique_ptr<goxPageItem>> items;
};

void scaling(benchmark::State& state, bool fullScan)
{
    History small(items()), large(2 * items());
    int interrupted = 0;
    small.record(fullScan, interrupted);  // warm-up
    std::vector<double> ratios;
    double sSmall = 0, sLarge = 0;
    // Each round records both sizes `repeats` times, alternating, and compares their medians.
    const int repeats = fullScan ? 1 : 5;
    for (auto _ : state) {
        std::vector<double> smallTimes, largeTimes;
        for (int r = 0; r < repeats; ++r) {
            if ((ratios.size() + static_cast<size_t>(r)) % 2 == 0) {
                smallTimes.push_back(small.record(fullScan, interrupted));
                largeTimes.push_back(large.record(fullScan, interrupted));
            } else {
                largeTimes.push_back(large.record(fullScan, interrupted));
                smallTimes.push_back(small.record(fullScan, interrupted));
            }
        }
        sSmall = kovabench::median(smallTimes);
        sLarge = kovabench::median(largeTimes);
        ratios.push_back(sLarge / sSmall);
        state.counters["s@N"] = sSmall;
        state.counters["s@2N"] = sLarge;
    }
    state.counters["2N/N min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["2N/N max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["run-ins@2N"] = interrupted;
}

void BM_PageMountRecordN_2N(benchmark::State& state) { scaling(state, false); }
void BM_PageMountRecordFullScanN_2N(benchmark::State& state) { scaling(state, true); }

BENCHMARK(BM_PageMountRecordN_2N)->Iterations(kovabench::iterations(9))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageMountRecordFullScanN_2N)->Iterations(kovabench::iterations(1))->Unit(benchmark::kMillisecond);

}  // namespace goxAutoPlaceRecordBench
