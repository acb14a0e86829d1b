// A holder fed by N frames over N/10 objects: each frame is entered, adds five attributes and a
// repeat with one attribute, and is left. Requests are merged by identity, so the work grows
// with N and the holder ends with one request per object.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "goxQueryHolder.h"

namespace goxQueryHolderBench {

void BM_QueryHolderFrames(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    const int objects = frames / 10;
    const goxContextID context(L"ctx");
    const goxWorkspaceID workspace(L"ws");
    std::vector<goxKOVAPageItemDataHolder> frameData(static_cast<size_t>(objects));
    for (int o = 0; o < objects; ++o) {
        goxKOVAPageItemDataHolder& data = frameData[static_cast<size_t>(o)];
        data.objectRef = goxKOVAObjectRef(L"obj" + std::to_wstring(o), L"Product");
        data.attribID.setSourceRef(goxAttribID::SourceRefID(L"accessories"), L"");
        data.templateContextID = context;
        data.workspaceID = workspace;
    }
    std::vector<goxAttribID> attributes;
    for (int a = 0; a < 6; ++a)
        attributes.emplace_back(L"attr" + std::to_wstring(a), 0, goxTransformation::ID());
    const goxKOVAObjectRef none;

    size_t requests = 0;
    for (auto _ : state) {
        goxQueryHolder holder;
        for (int f = 0; f < frames; ++f) {
            const goxKOVAPageItemDataHolder& data = frameData[static_cast<size_t>(f % objects)];
            holder.enter(data, L"");
            for (int a = 0; a < 5; ++a)
                holder.addAttrib(attributes[static_cast<size_t>(a)], context, workspace, none, L"", L"");
            holder.enterRepeat(L"children");
            holder.addAttrib(attributes[5], context, workspace, none, L"", L"");
            holder.leaveRepeat();
            holder.leave(data);
        }
        const std::vector<goxObjectDetailRequest> result = holder.getQueryRequests();
        requests = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    if (requests != static_cast<size_t>(objects))
        state.SkipWithError("not one request per object");
    state.counters["requests"] = static_cast<double>(requests);
}

BENCHMARK(BM_QueryHolderFrames)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace goxQueryHolderBench
