// Mounting 1, 10 and 50 server images into one graphic frame through the host asset helper,
// tiled across and down, over the stand-in host: the host commands per image (from the command
// processor's log) and the time per image. The documents and frames are made outside the timing.
// Run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true and report the
// range over the repetitions.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "goxUpdateCounts.h"
#include "host/CmdUtils.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "inKOVALogicBosses.h"
#include "inKOVAPageItemAssetHelper.h"
#include "inKOVAPageItemHelper.h"
#include "support/PngFile.h"
#include "support/TempHome.h"

namespace inKOVAAssetMountBench {

// Builds the list once per run. Every asset carries the same 40 by 20 PNG bytes and differs only
// in name and object ID, both taken from the index, so the per-image figures for 1, 10 and 50
// assets compare like with like.
std::vector<goxAssetDetail> assets(int count)
{
    std::vector<goxAssetDetail> out;
    const std::string bytes = kovatest::pngBytes(40, 20);
    for (int i = 0; i < count; ++i) {
        goxAssetDetail asset;
        asset.name = L"bench" + std::to_wstring(i) + L".png";
        asset.object = goxKOVAObjectRef(std::to_wstring(i), L"10");
        asset.version = L"1";
        asset.content.assign(bytes.begin(), bytes.end());
        asset.editDate.tm_year = 2025;
        asset.editDate.tm_mday = 1;
        out.push_back(asset);
    }
    return out;
}

// A document with one 500 × 700 frame on "Layer 1" carrying the tiling settings.
host::UIDRef makeFrame(host::Database*& db, bool across)
{
    host::Session& session = host::Session::current();
    // Handed back through the reference parameter, and the caller has to close it: BM_MountImages
    // does so at the end of each iteration.
    db = session.newDocument();
    const auto* spreads = db->query<host::SpreadList>(db->GetRootUID());
    const auto* layers = db->query<host::LayerList>(db->GetRootUID());
    // The new item's parent is the first spread's own layer, reached through the document layer's
    // index, not the document layer itself.
    const host::UID layer = spreads->QueryNthSpread(0)->QueryLayer(layers->FindByName(u"Layer 1"))->GetUID();
    auto command = host::CmdUtils::CreateCommand(host::kNewPageItemCmdBoss);
    command->query<host::NewPageItemCmdData>()->Set(host::kSplineItemBoss, host::UIDRef(db, layer), host::PMRect{50, 50, 550, 750});
    host::CmdUtils::ProcessCommand(command.get());
    // The command's item list names the created frame only once the command has been processed.
    const host::UIDRef frame(db, command->GetItemList()[0]);
    goxKOVAPageItemDataHolder data;
    data.assetSizeOption = goxKOVAPageItemDataHolder::FIXED_SCALE_FIT_FRAME;  // 100 %, the frame fitted after
    data.multiAcross = across;
    data.gap = 5;
    data.imageAlignment = 1;
    // Stored on the frame itself, from where BM_MountImages reads the settings back before it
    // mounts.
    inKOVAPageItemHelper(frame).setKOVAPageItemData(data);
    return frame;
}

void BM_MountImages(benchmark::State& state)
{
    // Static, so one home serves every argument pair and repetition that calls this function.
    static TempHome home;
    inKOVALogicBosses::ensureRegistered();
    const int count = static_cast<int>(state.range(0));
    const bool across = state.range(1) != 0;
    const std::vector<goxAssetDetail> list = assets(count);
    host::Session& session = host::Session::current();
    goxUpdateCounts::Suspension quiet;
    size_t commands = 0;
    for (auto _ : state) {
        state.PauseTiming();
        host::Database* db = nullptr;
        // A new document per iteration, so that each mount starts from an empty frame and not from
        // the previous round's images.
        const host::UIDRef frame = makeFrame(db, across);
        goxKOVAPageItemDataHolder data = inKOVAPageItemHelper(frame).getKOVAPageItemData();
        // Read after makeFrame, whose own commands would otherwise count towards the images.
        const uint64_t before = session.commands().processedCount();
        state.ResumeTiming();
        const bool ok = inKOVAPageItemAssetHelper(frame).mountAssets(list, data, nullptr, false, false);
        state.PauseTiming();
        commands += session.commands().processedCount() - before;
        if (!ok)
            state.SkipWithError("mounting failed");
        // The difference is already taken above, so emptying the log here cannot disturb the
        // count.
        session.commands().clearLog();
        session.closeDocument(db);
        state.ResumeTiming();
    }
    // For example, 3 iterations of 10 images with 90 commands in all give 3.
    state.counters["commands/image"] = static_cast<double>(commands) / static_cast<double>(state.iterations() * count);
    // kIsRate divides the images by the elapsed seconds and kInvert turns that over: 100 images in
    // 0.002 s are 50,000 per second, inverted 0.00002 s, or 20 µs each.
    state.counters["us/image"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * count);
}

// The product gives six runs: each image count with across 1, then 0.
BENCHMARK(BM_MountImages)
    ->ArgNames({"images", "across"})
    ->ArgsProduct({{1, 10, 50}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace inKOVAAssetMountBench
