#include "inKOVAUIBosses.h"

#include <memory>

#include "host/Session.h"
#include "inKOVALogicDataIDs.h"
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
    // The place command carries the place data it places.
    ok = registry.registerCommand(kinKOVAUIPlaceCmdBoss, "inKOVAUIPlaceCmd", [] { return std::make_unique<inKOVAUIPlaceCmd>(); },
                                  {IID_IINKOVAPLACEDATA}) && ok;
    return ok;
}
