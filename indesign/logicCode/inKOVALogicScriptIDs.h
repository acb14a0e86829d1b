#pragma once
// Parameter IDs that several of the logic plug-in's script providers read, and the host's general
// failure answer, which the providers report as kScriptFailure.
#include "host/scripting/Scripting.h"

namespace inKOVALogicScriptIDs {

using host::scriptID;

inline constexpr host::ScriptID kXMLActionString = scriptID("iKxs"), kContextID = scriptID("iKcD"),
                                kWorkspaceID = scriptID("iKwD"), kObjectID = scriptID("iKoD"),
                                kObjectTypeID = scriptID("iKot"), kVersionID = scriptID("iKvD"),
                                kAttributeID = scriptID("iKaD"), kX = scriptID("iKxc"), kY = scriptID("iKyc"),
                                kUseFreeSpace = scriptID("iKfo"), kPlaceInGalley = scriptID("iKpG"),
                                kMountSource = scriptID("iKtn"), kSnippet = scriptID("iKst");

inline constexpr host::ErrorCode kHostFailure = 1;

}  // namespace inKOVALogicScriptIDs
