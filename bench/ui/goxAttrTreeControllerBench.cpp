// The attribute tree's check boxes on large trees: the root checked and unchecked (every node's
// state set, the ancestors recomputed), then the update options built from the states (the whole
// tree walked, nothing checked, so nothing is asked of the server). Trees of N = 10,000 and
// 20,000 nodes (the six branches, the server's groups holding nearly all the nodes in groups of
// twenty attributes) are built afresh and timed side by side in every iteration; the counters
// give the range over the iterations of each size's processor time per round and of their ratio
// (2N / N), which should stay at or below 2.2. The model keeps the check states side by side, one
// byte per node in path order, with each node's subtree a run of them: the three walks of a round
// fill and read 10 or 20 KB, not every node's map entry, so both trees' states stay in the
// first-level cache. The first click after the tree was built orders the states (one pass over
// the map); it is done untimed, as the tree's first touch.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "../BenchMedian.h"
#include "UIBenchPlugIns.h"
#include "goxAttrTreeController.h"
#include "goxAttrTreeModel.h"
#include "BenchOnce.h"

namespace goxAttrTreeControllerBench {

using Node = goxAttrTreeNodeValue;

constexpr int32_t kAttributesPerGroup = 20;
// Rounds on each tree; an iteration reports their mean. A cold round is timed alone (the caches
// are evicted between rounds); the warm rounds are timed together, a round taking microseconds.
constexpr int kColdRounds = 10;
constexpr int kWarmRounds = 200;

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

// Checking and unchecking the root, then the update options.
void checkUncheckAndCollect(size_t& collected)
{
    goxAttrTreeController& controller = goxAttrTreeController::it();
    controller.setCheckedState(goxIntPath(), true);
    controller.setCheckedState(goxIntPath(), false);
    const goxUpdateOptions& options = controller.getUpdateOptions();
    collected = options.attributes.size() + options.assets.size() + options.tables.size();
}

// The processor seconds of that many rounds, each timed alone after the caches were evicted
// (cold) or all timed together (warm); their mean.
double timeRounds(bool cold, size_t& collected)
{
    if (!cold) {
        const double before = kovabench::threadSeconds();
        for (int round = 0; round < kWarmRounds; ++round)
            checkUncheckAndCollect(collected);
        return (kovabench::threadSeconds() - before) / kWarmRounds;
    }
    double took = 0;
    for (int round = 0; round < kColdRounds; ++round) {
        evictCaches();
        const double before = kovabench::threadSeconds();
        checkUncheckAndCollect(collected);
        took += kovabench::threadSeconds() - before;
    }
    return took / kColdRounds;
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
            took[i] = timeRounds(cold, collected);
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

BENCHMARK(BM_AttrTreeCheckRootCold)->Iterations(kovabench::iterations(20))->Repetitions(kovabench::repetitions(3))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttrTreeCheckRootWarm)->Iterations(kovabench::iterations(20))->Repetitions(kovabench::repetitions(3))->Unit(benchmark::kMillisecond);

}  // namespace goxAttrTreeControllerBench
