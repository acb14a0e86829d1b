// The attribute tree's check boxes on large trees: the root checked and unchecked (every node's
// state set, the ancestors recomputed), then the update options built from the states (the whole
// tree walked, nothing checked, so nothing is asked of the server). Trees of N = 10,000 and
// 20,000 nodes (the six branches, the server's groups holding nearly all the nodes in groups of
// twenty attributes) are built afresh and timed side by side in every iteration (after one untimed
// round, the mean of ten rounds); the counters give the range over the iterations of each size's
// processor time and of their ratio (2N / N), which should stay at or below 2.2: each step is
// linear in the nodes (the subtree runs of the model's ordered map, not a lookup per node; the
// instructions of a round grow by exactly 2.0 from N to 2N and nothing is allocated in it).
// The rest is memory. Each of the three walks of a round reads one 64-byte line per node (the map
// entry's links, key and check state; the model's pool lays the entries out in path order, one
// such line each, also when the tree is built where the other size's tree was freed). So the
// walks touch 640 KB of a tree of 10,000 nodes, which stays in a 1 MB second-level cache from one
// round to the next, and 1.3 MB of one of 20,000, which does not: on such a processor the warm
// ratio stays above 2 whatever the layout. The cold rounds read both trees from memory in their
// first walk, which scales with the nodes; their second and third walks re-read what the first
// brought in and meet the same limit, which keeps the cold ratio near 2.2.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "../BenchMedian.h"
#include "UIBenchPlugIns.h"
#include "goxAttrTreeController.h"
#include "goxAttrTreeModel.h"

namespace goxAttrTreeControllerBench {

using Node = goxAttrTreeNodeValue;

constexpr int32_t kAttributesPerGroup = 20;
// Rounds timed on each tree; an iteration reports their mean.
constexpr int kRounds = 10;

// The UI plug-in beside the logic module (no server: the tree is made here); once per program.
struct Loaded {
    Loaded() { ready = kovabench::loadUIPlugIns(home); }
    TempHome home;
    bool ready = false;
};

Loaded& loaded()
{
    static Loaded l;
    return l;
}

goxAttribID attr(const std::wstring& id)
{
    return goxAttribID(id, 0, goxTransformation::ID());
}

// A tree of about `nodes` nodes in place of whatever the model held.
void buildTree(int32_t nodes)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (model.isValid(model.rootPath))
        model.deleteChild(model.rootPath);
    model.setRootNode(6);
    const int32_t groups = nodes / (kAttributesPerGroup + 1);
    model.setNode({0}, attr(L"grp.root"), L"Attributes", Node::kGroupNode, groups);
    for (int32_t g = 0; g < groups; ++g) {
        model.setNode({0, g}, attr(L"grp." + std::to_wstring(g)), L"Group " + std::to_wstring(g), Node::kGroupNode,
                      kAttributesPerGroup);
        for (int32_t a = 0; a < kAttributesPerGroup; ++a)
            model.setNode({0, g, a}, attr(L"attr." + std::to_wstring(g) + L"." + std::to_wstring(a)),
                          L"Attribute " + std::to_wstring(a), Node::kAttributeNode, 0);
    }
    for (int32_t branch = 1; branch < 6; ++branch)
        model.setNode({branch}, attr(L"branch." + std::to_wstring(branch)), L"Branch", Node::kGroupNode, 0);
}

// Checking and unchecking the root, then the update options; the processor seconds.
double checkUncheckAndCollect(size_t& collected)
{
    goxAttrTreeController& controller = goxAttrTreeController::it();
    const double before = kovabench::threadSeconds();
    controller.setCheckedState(goxIntPath(), true);
    controller.setCheckedState(goxIntPath(), false);
    const goxUpdateOptions& options = controller.getUpdateOptions();
    const double took = kovabench::threadSeconds() - before;
    collected = options.attributes.size() + options.assets.size() + options.tables.size();
    return took;
}

// Writes a buffer far larger than the processor's caches, so that the next round finds none of
// the tree in them.
void evictCaches()
{
    static std::vector<char> buffer(64u << 20);
    static char value = 0;
    ++value;
    for (size_t i = 0; i < buffer.size(); i += 64)
        buffer[i] = value;
    benchmark::DoNotOptimize(buffer.data());
}

// cold: the caches are evicted before every round (a tree the user comes back to after other
// work); warm: the rounds follow each other (the tree stays cached as far as it fits).
void measure(benchmark::State& state, bool cold, int32_t n)
{
    if (!loaded().ready) {
        state.SkipWithError("the UI plug-in or the logic module did not load");
        return;
    }
    const int32_t sizes[2] = {n, 2 * n};
    std::vector<double> small, large, ratio;
    size_t collected = 0;
    for (auto _ : state) {
        double took[2];
        for (int i = 0; i < 2; ++i) {
            state.PauseTiming();
            buildTree(sizes[i]);
            checkUncheckAndCollect(collected);  // once untimed: the fresh tree's first touch
            took[i] = 0;
            for (int round = 0; round < kRounds; ++round) {
                if (cold)
                    evictCaches();
                took[i] += checkUncheckAndCollect(collected) / kRounds;
            }
            state.ResumeTiming();
        }
        small.push_back(took[0] * 1e3);
        large.push_back(took[1] * 1e3);
        ratio.push_back(took[1] / took[0]);
    }
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    state.counters["nodes 2N"] = static_cast<double>(model.getNodes().size());
    state.counters["collected"] = static_cast<double>(collected);
    model.deleteChild(model.rootPath);
    kovabench::reportRange(state, "cpu ms N", small);
    kovabench::reportRange(state, "cpu ms 2N", large);
    kovabench::reportRange(state, "cpu ratio", ratio);
}

void BM_AttrTreeCheckRootCold(benchmark::State& state)
{
    measure(state, true, 10000);
}

void BM_AttrTreeCheckRootWarm(benchmark::State& state)
{
    measure(state, false, 10000);
}

BENCHMARK(BM_AttrTreeCheckRootCold)->Iterations(20)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttrTreeCheckRootWarm)->Iterations(20)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace goxAttrTreeControllerBench
