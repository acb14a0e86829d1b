// The logic plug-in's entry: the host calls GetPlugIn once after loading the module, and the
// plug-in registers what the host creates for it.
#include <memory>

#include "host/PlugInManager.h"
#include "inKOVALogicBosses.h"
#include "inKOVALogicID.h"
#include "inKOVALogicStartupShutdown.h"

extern "C" __attribute__((visibility("default"))) bool GetPlugIn(host::PlugInRegistrar& registrar)
{
    registrar.setName(kinKOVALogicPlugInName, kinKOVALogicPrefix);
    if (!registrar.registerImplementation(kinKOVALogicStartupShutdownImpl, "kinKOVALogicStartupShutdownImpl")) {
        registrar.setError("implementation kinKOVALogicStartupShutdownImpl is registered already");
        return false;
    }
    registrar.addStartupShutdownService(kinKOVALogicStartupShutdownImpl, std::make_unique<inKOVALogicStartupShutdown>());
    if (!inKOVALogicBosses::registerWith(registrar.session())) {
        registrar.setError("the logic plug-in's data interfaces and commands could not be registered");
        return false;
    }
    return true;
}
