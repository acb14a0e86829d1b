#pragma once
// A module template over the stand-in host for the benchmarks that mount one: a page tall enough
// for N text frames of 20 points, 4 apart, down its left column, each showing the object's name.
#include "goxLocation.h"
#include "host/CmdUtils.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVADocumentHelper.h"

namespace kovabench {

// The spread layer of "Layer 1" on the spread.
inline host::UID layerOf(host::Database& db, int32_t spread = 0)
{
    const host::UID root = db.GetRootUID();
    const host::Spread* s = db.query<host::Spread>(db.query<host::SpreadList>(root)->GetNthSpreadUID(spread));
    return s->QueryLayer(db.query<host::LayerList>(root)->FindByName(u"Layer 1"))->GetUID();
}

inline host::Database* makeNameTemplate(int items)
{
    host::Database* db = host::Session::current().newDocument();
    inKOVADocumentHelper helper(db->GetRootRef());
    helper.setPageHeight(goxLocation(), 72 + items * 24.0);
    const host::UID layer = layerOf(*db);
    for (int i = 0; i < items; ++i) {
        const double top = 36 + i * 24.0;
        const host::UID frame = host::TextFrames::CreateTextFrame(host::UIDRef(db, layer), {36, top, 200, top + 20}, 1);
        const host::UID story = host::TextFrames::storyOf(*db, frame);
        auto insert = db->query<host::TextModelCmds>(story)->InsertCmd(host::UIDRef(db, story), 0,
                                                                         u"<KOVAREF A=\"attr.name\"/>");
        host::CmdUtils::ProcessCommand(insert.get());
    }
    return db;
}

}  // namespace kovabench
