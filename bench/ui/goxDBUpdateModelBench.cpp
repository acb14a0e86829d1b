// The write-back model as a tree view uses it: N and 2N attribute entries over N/4 frames and
// N/8 objects loaded, then the number of children and the selection state of every node asked
// for, and every frame node ticked, in both perspectives. The two sizes are timed interleaved in
// one process; the counters give time(2N)/time(N) over the runs (min, median, max) and the
// median seconds of each size.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchMedian.h"
#include "goxDBUpdateModel.h"
#include "host/UIDRef.h"
#include "BenchOnce.h"

namespace goxDBUpdateModelBench {

using Model = goxDBUpdateModel;

Model::UpdateDataMap differences(int n)
{
    Model::UpdateDataMap updates;
    const int frames = n / 4, objects = n / 8;
    for (int i = 0; i < n; ++i) {
        const goxFrameUpdateData::ObjectData object(goxContextID(L"1"), goxWorkspaceID(L"Main"),
                                                    goxKOVAObjectRef(L"P" + std::to_wstring(i % objects), L"Product"),
                                                    L"V-100");
        goxFrameUpdateData::UpdateData update(goxAttribID(L"attr." + std::to_wstring(i), 0, goxTransformation::ID()), 0,
                                              5, L"placed " + std::to_wstring(i), L"", L"");
        update.dbValue = L"server " + std::to_wstring(i);
        updates[goxPageItemIDData(host::UIDRef(nullptr, static_cast<host::UID>(100 + i % frames)))].add(object, update);
    }
    return updates;
}

// Asks every node below the path what a tree view asks; collects the frame nodes' paths.
void walk(goxIntPath& path, std::vector<goxIntPath>& frames, int64_t& sink)
{
    const uint32_t children = Model::getNumChildren(path);
    sink += children + Model::getSelectionState(path);
    if (Model::getUpdateItem(path).nodeKind == Model::goxDBUpdateItem::kFrame)
        frames.push_back(path);
    for (uint32_t i = 0; i < children; ++i) {
        path.push_back(static_cast<int32_t>(i));
        walk(path, frames, sink);
        path.pop_back();
    }
}

double timeOnce(const Model::UpdateDataMap& updates, Model::Perspective perspective, int64_t& sink)
{
    Model::setUpdateData({});  // the last size's model goes outside the timing
    Model::setPerspective(perspective);
    const double start = kovabench::threadSeconds();
    Model::setUpdateData(updates);
    goxIntPath path;
    std::vector<goxIntPath> frames;
    walk(path, frames, sink);
    for (const goxIntPath& frame : frames)
        Model::selectPath(frame, true);
    sink += Model::getNumSelected();
    return kovabench::threadSeconds() - start;
}

void BM_WritebackTreeScaling(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Model::Perspective perspective = static_cast<Model::Perspective>(state.range(1));
    const Model::UpdateDataMap single = differences(n), twice = differences(2 * n);
    std::vector<double> ratios, small, large;
    int64_t sink = 0;
    for (auto _ : state) {
        const double a = timeOnce(single, perspective, sink);
        const double b = timeOnce(twice, perspective, sink);
        small.push_back(a);
        large.push_back(b);
        ratios.push_back(b / a);
    }
    benchmark::DoNotOptimize(sink);
    Model::setUpdateData({});
    kovabench::reportRange(state, "ratio", ratios);
    state.counters["N s"] = kovabench::median(small);
    state.counters["2N s"] = kovabench::median(large);
}
BENCHMARK(BM_WritebackTreeScaling)->Args({4000, 0})->Args({4000, 1})->Iterations(kovabench::iterations(15))->Unit(benchmark::kMillisecond);

}  // namespace goxDBUpdateModelBench
