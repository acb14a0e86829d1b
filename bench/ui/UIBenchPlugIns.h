#pragma once
// The UI benches' start: the built logic plug-in module loaded, then the UI plug-in linked into the
// program entered as a module is, both started as in the host (the start-up brings the plug-ins'
// logs up: a log that is not up keeps every message, the server traffic included).
#include <filesystem>
#include <string>

#include "host/Session.h"
#include "inKOVAUIPlugIn.h"
#include "support/TempHome.h"

namespace kovabench {

// Whether both loaded; the process folder is made under the home first.
inline bool loadUIPlugIns(const TempHome& home)
{
    std::filesystem::create_directories(home.processFolder());
    host::PlugInManager& plugIns = host::Session::current().plugIns();
    std::string error;
    const bool loaded =
        plugIns.load(KOVA_LOGIC_PLUGIN, error) && plugIns.loadLinked("inKOVAUICS6", &inKOVAUIGetPlugIn, error);
    if (loaded)
        plugIns.startup();
    return loaded;
}

}  // namespace kovabench
