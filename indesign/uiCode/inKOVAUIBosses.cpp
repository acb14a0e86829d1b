#include "inKOVAUIBosses.h"

#include <memory>

#include "host/Session.h"
#include "inKOVAUIID.h"
#include "inKOVAUIStartupCmd.h"
#include "inKOVAUIStrings.h"

bool inKOVAUIBosses::registerWith(host::Session& session)
{
    inKOVAUIStrings::registerWith(session);
    host::ClassRegistry& registry = session.registry();
    if (registry.findClass(kinKOVAUIStartupCmdBoss))
        return true;
    return registry.registerCommand(kinKOVAUIStartupCmdBoss, "inKOVAUIStartupCmd",
                                       [] { return std::make_unique<inKOVAUIStartupCmd>(); });
}
