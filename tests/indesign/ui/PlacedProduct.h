#pragma once
// P100 placed through the module template D10 into a copy of the modular catalogue, the story
// showing its name found, and that name edited as a user types it.
#include <gtest/gtest.h>

#include <string>

#include "IinKOVALogicDocCmd.h"
#include "goxPlaceData.h"
#include "host/CmdUtils.h"
#include "host/Session.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/UIDRef.h"

namespace kovatest {

// P100 placed through the module template D10 into a copy of the modular catalogue.
struct PlacedName {
    host::Database* db = nullptr;
    host::UID story = host::kInvalidUID;
    int32_t at = -1;  // where the name starts in its story
    host::UIDRef frame;
};

// Places P100 in `version` (empty: outside any version, the object's own value) and finds the
// story that shows `name`.
inline void placeP100(const wchar_t* version, const std::u32string& name, PlacedName& placed)
{
    std::string error;
    placed.db = host::Session::current().openDocument(KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json",
                                                      error, true);
    ASSERT_NE(placed.db, nullptr) << error;
    goxPlaceData placeData;
    placeData.appendItem(goxKOVAObjectRef(L"P100", L"Product"));
    placeData.mountType = 2;
    placeData.mountSource = L"D10";
    placeData.overrideDefaultTemplate = true;
    placeData.context = goxContextID(L"1");
    placeData.workspace = goxWorkspaceID(L"Main");
    placeData.versionDetail.versionID = version;
    placeData.versionDetail.contextID = goxContextID(L"1");
    placeData.versionDetail.workspaceID = goxWorkspaceID(L"Main");
    placeData.destLocation = goxLocation(180, 36);
    IinKOVALogicDocCmd* document = IinKOVALogicDocCmd::query(placed.db->GetRootRef());
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->place(placeData));
    for (host::UID uid : placed.db->liveUIDs()) {
        const host::TextModel* model = placed.db->query<host::TextModel>(uid);
        const size_t found = model ? model->text.str().find(name) : std::u32string::npos;
        if (found != std::u32string::npos) {
            placed.story = uid;
            placed.at = static_cast<int32_t>(found);
            break;
        }
    }
    ASSERT_NE(placed.story, host::kInvalidUID) << "no story shows the name";
    const host::UID column = placed.db->query<host::FrameList>(placed.story)->frames.front();
    placed.frame = host::UIDRef(placed.db, placed.db->query<host::MultiColumnTextFrame>(column)->GetSplineUID());
}

// Replaces `count` characters of the name from `offset` on with `text`, as a user types it.
inline void edit(const PlacedName& placed, int32_t offset, int32_t count, const std::u16string& text)
{
    const host::UIDRef storyRef(placed.db, placed.story);
    const auto* edits = placed.db->query<host::TextModelCmds>(placed.story);
    ASSERT_EQ(host::CmdUtils::ProcessCommand(edits->DeleteCmd(storyRef, placed.at + offset, count).get()),
              host::kSuccess);
    ASSERT_EQ(host::CmdUtils::ProcessCommand(edits->InsertCmd(storyRef, placed.at + offset, text).get()),
              host::kSuccess);
}

} // namespace kovatest
