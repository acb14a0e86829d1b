// The UI plug-in's entry: the host calls it once after loading the plug-in, and the plug-in
// registers what the host creates for it (inKOVAUIModule.cpp exports it as GetPlugIn).
#include <memory>

#include "host/PlugInManager.h"
#include "inKOVAPlugInEntry.h"
#include "inKOVAUIBosses.h"
#include "inKOVAUIID.h"
#include "inKOVAUILayouts.h"
#include "inKOVAUIPlugIn.h"
#include "inKOVAUIStartupShutdown.h"

namespace inKOVAUIPlugIn {

// Every implementation the plug-in has so far (besides the start-up service), registered under
// its ID so that the host can create each one; none may be left out because no code names it.
constexpr inKOVAImplementation kImplementations[] = {
    {kinKOVAUIStartupCmdImpl, "kinKOVAUIStartupCmdImpl"},
    {kinKOVAUICommandInterceptorImpl, "kinKOVAUICommandInterceptorImpl"},
    {kinKOVAUIToggleXMLViewCmdImpl, "kinKOVAUIToggleXMLViewCmdImpl"},
    {kinKOVAUICloseableDialogObserverImpl, "kinKOVAUICloseableDialogObserverImpl"},
    {kinKOVAUIWidgetDblClickCloseDialogEHImpl, "kinKOVAUIWidgetDblClickCloseDialogEHImpl"},
    {kinKOVAUIServicesImpl, "kinKOVAUIServicesImpl"},
};

} // namespace inKOVAUIPlugIn

bool inKOVAUIGetPlugIn(host::PlugInRegistrar& registrar)
{
    registrar.setName(kinKOVAUIPlugInName, kinKOVAUIPrefix);
    if (!registrar.registerImplementation(kinKOVAUIStartupShutdownImpl, "kinKOVAUIStartupShutdownImpl")) {
        registrar.setError("implementation kinKOVAUIStartupShutdownImpl is registered already");
        return false;
    }
    registrar.addStartupShutdownService(kinKOVAUIStartupShutdownImpl, std::make_unique<inKOVAUIStartupShutdown>());
    if (!inKOVARegisterImplementations(registrar, inKOVAUIPlugIn::kImplementations))
        return false;
    if (!inKOVAUIBosses::registerWith(registrar.session())) {
        registrar.setError("the UI plug-in's commands could not be registered");
        return false;
    }
    if (!inKOVAUILayouts::registerWith(registrar)) {
        registrar.setError("the UI plug-in's dialog layouts could not be registered");
        return false;
    }
    return true;
}
