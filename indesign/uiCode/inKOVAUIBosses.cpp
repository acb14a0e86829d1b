#include "inKOVAUIBosses.h"

#include <memory>

#include "host/Session.h"
#include "inKOVAUIID.h"
#include "inKOVAUIPlaceCmd.h"
#include "inKOVAUIStartupCmd.h"
#include "inKOVAUIStrings.h"
#include "inKOVAUIToggleXMLViewCmd.h"

bool inKOVAUIBosses::registerWith(host::Session& session)
{
    inKOVAUIStrings::registerWith(session);
    host::ClassRegistry& registry = session.registry();
    if (registry.findClass(kinKOVAUIStartupCmdBoss))
        return true;
    bool ok = registry.registerCommand(kinKOVAUIStartupCmdBoss, "inKOVAUIStartupCmd",
                                       [] { return std::make_unique<inKOVAUIStartupCmd>(); });
    ok = registry.registerCommand(kinKOVAUIToggleXMLViewCmdBoss, "inKOVAUIToggleXMLViewCmd",
                                  [] { return std::make_unique<inKOVAUIToggleXMLViewCmd>(); }) && ok;
    // The place command makes the place data it carries itself: the UI plug-in loads without the
    // logic plug-in, which registers that data interface.
    ok = registry.registerCommand(kinKOVAUIPlaceCmdBoss, "inKOVAUIPlaceCmd",
                                  [] { return std::make_unique<inKOVAUIPlaceCmd>(); }) && ok;
    return ok;
}
