#pragma once
// A stand-in document of many empty frames for the benchmarks that measure a cost against the
// document's size: 100 frames on each one-page spread, laid out.
#include <cstdint>

#include "host/CmdUtils.h"
#include "host/FunctionCommand.h"
#include "host/LayoutCommands.h"
#include "host/LayoutEngine.h"
#include "host/Session.h"

namespace kovabench {

struct FramedDocument {
    host::Database* db = nullptr;
    host::UID lastFrame = host::kInvalidUID;         // the last frame made
    host::UID firstSpreadLayer = host::kInvalidUID;  // the first spread's layer of "Layer 1"
};

inline FramedDocument framedDocument(int64_t frames)
{
    constexpr int64_t kFramesPerSpread = 100;
    FramedDocument made;
    host::Session& session = host::Session::current();
    host::Database* db = session.newDocument();
    host::FunctionCommand fill([&](host::Command&) {
        using namespace host;
        const UID layer = db->query<LayerList>(db->GetRootUID())->GetNthLayerUID(1);
        for (int64_t count = 0; count < frames; count += kFramesPerSpread) {
            UID spread = db->query<SpreadList>(db->GetRootUID())->GetNthSpreadUID(0);
            if (count > 0) {
                spread = LayoutEngine::createSpread(*db, -1);
                LayoutEngine::createPages(*db, spread, 0, 1, kPMPageSizeNeighbor);
            }
            const UID spreadLayer = db->query<Spread>(spread)->QueryLayer(layer)->GetUID();
            if (count == 0)
                made.firstSpreadLayer = spreadLayer;
            for (int64_t i = 0; i < kFramesPerSpread && count + i < frames; ++i) {
                const double x = 36 + static_cast<double>(i % 10) * 54, y = 36 + static_cast<double>(i / 10) * 72;
                made.lastFrame = PageItemOps::createSpline(*db, spreadLayer, {x, y, x + 50, y + 60});
            }
        }
        LayoutEngine::layoutAll(*db);
    });
    session.commands().process(fill);
    made.db = db;
    return made;
}

} // namespace kovabench
