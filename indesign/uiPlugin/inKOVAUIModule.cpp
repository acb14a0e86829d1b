// The UI plug-in module's one export: the host finds GetPlugIn by name after loading the module.
#include "host/PlugInManager.h"
#include "inKOVAUIPlugIn.h"

extern "C" __attribute__((visibility("default"))) bool GetPlugIn(host::PlugInRegistrar& registrar)
{
    return inKOVAUIGetPlugIn(registrar);
}
