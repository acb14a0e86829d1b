#include "inKOVAUIBosses.h"

#include <memory>

#include "host/Session.h"
#include "inKOVAUIID.h"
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
    return ok;
}
