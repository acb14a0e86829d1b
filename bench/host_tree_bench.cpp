// Tree views cost by the rows they show, not by the size of the model: the same 50 visible rows
// (10 groups, the first open with 40 products) over models of 10,000 and 100,000 nodes, the rest
// under collapsed products. ChangeRoot rebuilds every row from the adapter; rows() reads them.
// BM_TreeVisibleRowsRatio times both models alternately in each iteration and reports the ratio
// of the large model's time to the small one's (near 1 when the cost follows the visible rows).
#include <benchmark/benchmark.h>

#include <chrono>

#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "tools/ui-gallery/SampleTree.h"

namespace host_tree_bench {

using namespace host::ui;
using namespace uigallery;

struct TreeUnderTest {
    TreeUnderTest()
    {
        std::string error;
        panel = makeSampleTreePanel(error);
        mgr = panel->findWidget(kSampleTreeID)->query<TreeViewMgr>();
    }
    std::unique_ptr<Widget> panel;
    TreeViewMgr* mgr = nullptr;
};

// One rebuild and one reading of the rows; answers the rows read.
size_t rebuildAndRead(TreeViewMgr* mgr)
{
    mgr->ChangeRoot(true);
    const std::vector<TreeRow> rows = mgr->rows();
    benchmark::DoNotOptimize(rows.data());
    return rows.size();
}

void BM_TreeChangeRootAndRows(benchmark::State& state)
{
    sampleTree() = SampleTreeModel::generated(static_cast<int>(state.range(0)), 40);
    TreeUnderTest tree;
    tree.mgr->ExpandNode(SampleNodeID::Create("g0"));
    size_t rows = 0;
    for (auto _ : state)
        rows = rebuildAndRead(tree.mgr);
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["nodes"] = static_cast<double>(sampleTree().nodes.size());
}
BENCHMARK(BM_TreeChangeRootAndRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TreeVisibleRowsRatio(benchmark::State& state)
{
    SampleTreeModel small = SampleTreeModel::generated(10000, 40);
    SampleTreeModel large = SampleTreeModel::generated(100000, 40);
    TreeUnderTest tree;
    sampleTree() = SampleTreeModel::generated(10, 1);
    tree.mgr->ExpandNode(SampleNodeID::Create("g0"));
    using Clock = std::chrono::steady_clock;
    double smallSeconds = 0, largeSeconds = 0;
    size_t smallRows = 0, largeRows = 0;
    for (auto _ : state) {
        std::swap(sampleTree(), small);
        auto start = Clock::now();
        smallRows = rebuildAndRead(tree.mgr);
        smallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        std::swap(sampleTree(), small);

        std::swap(sampleTree(), large);
        start = Clock::now();
        largeRows = rebuildAndRead(tree.mgr);
        largeSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        std::swap(sampleTree(), large);
    }
    state.counters["rows_10k"] = static_cast<double>(smallRows);
    state.counters["rows_100k"] = static_cast<double>(largeRows);
    state.counters["us_10k"] = smallSeconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["us_100k"] = largeSeconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["ratio"] = smallSeconds > 0 ? largeSeconds / smallSeconds : 0;
}
BENCHMARK(BM_TreeVisibleRowsRatio)->Unit(benchmark::kMicrosecond);

} // namespace host_tree_bench
