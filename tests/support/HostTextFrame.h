#pragma once
// A text frame of a new stand-in document, for tests and benchmarks that write and read host
// stories through the host layer: the document, the frame's spline and its story, the logic
// plug-in's classes registered.
#include <cstdint>
#include <string>

#include "host/CmdUtils.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "inKOVALogicBosses.h"

namespace kovatest {

struct HostTextFrame {
    host::Database* db = nullptr;
    host::UID spline = host::kInvalidUID;
    host::UID story = host::kInvalidUID;
};

// A new document with one text frame of the bounds (spread coordinates) and columns on "Layer 1".
inline HostTextFrame newHostTextFrame(const host::PMRect& bounds, int32_t columns = 1)
{
    inKOVALogicBosses::ensureRegistered();
    HostTextFrame frame;
    frame.db = host::Session::current().newDocument();
    const auto* spreads = frame.db->query<host::SpreadList>(frame.db->GetRootUID());
    const auto* layers = frame.db->query<host::LayerList>(frame.db->GetRootUID());
    const host::UID layer = spreads->QueryNthSpread(0)->QueryLayer(layers->FindByName(u"Layer 1"))->GetUID();
    frame.spline = host::TextFrames::CreateTextFrame(host::UIDRef(frame.db, layer), bounds, columns);
    frame.story = host::TextFrames::storyOf(*frame.db, frame.spline);
    return frame;
}

// Inserts text into the frame's story with the host's insert command; the command's result.
inline host::ErrorCode insertHostText(const HostTextFrame& frame, int32_t at, const std::u16string& text)
{
    auto command = frame.db->query<host::TextModelCmds>(frame.story)->InsertCmd(host::UIDRef(frame.db, frame.story), at, text);
    return host::CmdUtils::ProcessCommand(command.get());
}

}  // namespace kovatest
