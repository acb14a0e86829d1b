// Recording placed frames in a page's column model and finding the next column with room, over
// 10,000 and 20,000 frames on one page of three columns. Compare the two sizes: the ratio of the
// times shows how the work grows with the frames on the page. Run with repetitions and random
// interleaving to see both sizes side by side:
//   goxPlaceHandlerBench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "goxDocument.h"
#include "goxPlaceHandler.h"
#include "support/PageItemDoubles.h"

namespace goxPlaceHandlerBench {

using kovatest::Frame;

goxPagePlaceData threeColumns()
{
    goxPagePlaceData page;
    page.fRight = 600;
    page.fBottom = 1e9;
    for (int i = 0; i < 3; ++i)
        page.fColumns.emplace_back(50 + i * 170.0, 200 + i * 170.0, 0, 1e9);
    return page;
}

// Frames down the page, each in one or two columns, 20 points high with 5 points between them.
struct Frames {
    explicit Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            const double left = 60 + (i % 5) * 100.0;
            const double top = (i / 3) * 25.0;
            items.push_back(store.item(store.add(Frame::Text, L"Layer 1", left, top, left + 60, top + 20)));
        }
    }
    kovatest::FrameStore store;
    kovatest::PageFactoryDouble factory{store};
    std::vector<std::unique_ptr<goxPageItem>> items;
};

void AddToUsage(benchmark::State& state)
{
    Frames frames(static_cast<int>(state.range(0)));
    size_t ranges = 0;
    for (auto _ : state) {
        goxPagePlaceData page = threeColumns();
        for (const auto& item : frames.items)
            page.addToUsage(item.get());
        ranges = page.fColumns[0].fUsedRanges.size();
        benchmark::DoNotOptimize(ranges);
    }
    state.counters["ranges"] = static_cast<double>(ranges);
}
BENCHMARK(AddToUsage)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

class Handler : public goxPlaceHandler {
public:
    using goxPlaceHandler::goxPlaceHandler;
    bool place() override { return true; }
    void start(const goxPagePlaceData& page)
    {
        fPageModel = page;
        fCurrentColumn = 0;
    }
};

// From the top of the first column, whose frames leave no room, to the first place with room.
void NextActiveColumn(benchmark::State& state)
{
    Frames frames(static_cast<int>(state.range(0)));
    goxPagePlaceData page = threeColumns();
    for (const auto& item : frames.items)
        page.addToUsage(item.get());
    page.fColumns[0].fBottom = page.fColumns[0].fUsedRanges.back().fEnd;  // the first column is full
    goxDocument source(new kovatest::DocumentHelperDouble());
    goxDocument destination(new kovatest::DocumentHelperDouble());
    goxPlaceData placeData;
    Handler handler(&source, &destination, placeData);
    for (auto _ : state) {
        state.PauseTiming();
        handler.start(page);
        state.ResumeTiming();
        // One range is skipped per check: walk down the ranges of the column as a handler does.
        double y = 0;
        while (handler.getNextActiveColumnData(y, false, -1.0, false) && handler.getCurrentColumn() == 0)
            y = placeData.destLocation.y + 1;
        benchmark::DoNotOptimize(placeData.destLocation.y);
    }
}
BENCHMARK(NextActiveColumn)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace goxPlaceHandlerBench
