// The logic plug-in's entry: the host calls GetPlugIn once after loading the module, and the
// plug-in registers what the host creates for it.
#include <memory>

#include "host/PlugInManager.h"
#include "inKOVAPlugInEntry.h"
#include "inKOVALogicBosses.h"
#include "inKOVALogicCmdScriptProvider.h"
#include "inKOVALogicID.h"
#include "inKOVALogicResponder.h"
#include "inKOVALogicStartupShutdown.h"
#include "inKOVALogicStrings.h"

namespace inKOVALogicPlugIn {

// Every implementation the plug-in has so far, registered under its ID so that the host can
// create each one (none may be left out because no code names it).
constexpr inKOVAImplementation kImplementations[] = {
    {kinKOVASetPageItemDataCmdImpl, "kinKOVASetPageItemDataCmdImpl"},
    {kinKOVAPageItemDataPersistImpl, "kinKOVAPageItemDataPersistImpl"},
    {kinKOVATextImportCmdImpl, "kinKOVATextImportCmdImpl"},
    {kinKOVATextImportDataImpl, "kinKOVATextImportDataImpl"},
    {kinKOVASetTTExportPrefsCmdImpl, "kinKOVASetTTExportPrefsCmdImpl"},
    {kinKOVALogicDocPersistDataImpl, "kinKOVALogicDocPersistDataImpl"},
    {kinKOVASetDocDataCmdImpl, "kinKOVASetDocDataCmdImpl"},
    {kinKOVALogicAppPersistDataImpl, "kinKOVALogicAppPersistDataImpl"},
    {kinKOVASetAppDataCmdImpl, "kinKOVASetAppDataCmdImpl"},
    {kinKOVALogicDeleteFileCmdImpl, "kinKOVALogicDeleteFileCmdImpl"},
    {kinKOVALogicPlaceDataHolderPersistImpl, "kinKOVALogicPlaceDataHolderPersistImpl"},
    {kinKOVALogicSetPlaceDataHolderCmdImpl, "kinKOVALogicSetPlaceDataHolderCmdImpl"},
    {kinKOVALogicUICmdImpl, "kinKOVALogicUICmdImpl"},
    {kinKOVALogicDocCmdImpl, "kinKOVALogicDocCmdImpl"},
    {kinKOVALogicAdornmentImpl, "kinKOVALogicAdornmentImpl"},
    {kinKOVAPlaceDataImpl, "kinKOVAPlaceDataImpl"},
    {kinKOVALogicDocResponderImpl, "kinKOVALogicDocResponderImpl"},
    {kinKOVALogicServiceProviderImpl, "kinKOVALogicServiceProviderImpl"},
    {kinKOVALogicResponderImpl, "kinKOVALogicResponderImpl"},
};

} // namespace inKOVALogicPlugIn

// Runs the registrations in sequence and stops at the first that fails, returning false; what was
// registered before that point is not undone here. C linkage keeps the exported name unmangled, so
// the host can find it by that name.
extern "C" __attribute__((visibility("default"))) bool GetPlugIn(host::PlugInRegistrar& registrar)
{
    registrar.setName(kinKOVALogicPlugInName, kinKOVALogicPrefix);
    // This ID is absent from kImplementations because it is registered here on its own, ahead of
    // the service that uses it. Listing it there as well would register the same ID twice.
    if (!registrar.registerImplementation(kinKOVALogicStartupShutdownImpl, "kinKOVALogicStartupShutdownImpl")) {
        registrar.setError("implementation kinKOVALogicStartupShutdownImpl is registered already");
        return false;
    }
    registrar.addStartupShutdownService(kinKOVALogicStartupShutdownImpl, std::make_unique<inKOVALogicStartupShutdown>());
    // Goes through the whole table in one call, so a new implementation needs only its entry
    // there, with an ID not yet taken.
    if (!inKOVARegisterImplementations(registrar, inKOVALogicPlugIn::kImplementations))
        return false;
    // The data interfaces and commands go to the registrar's session, not to the registrar itself,
    // so this is a separate step from the table above.
    if (!inKOVALogicBosses::registerWith(registrar.session())) {
        registrar.setError("the logic plug-in's data interfaces and commands could not be registered");
        return false;
    }
    inKOVALogicStrings::registerWith(registrar.session());
    // Ownership of the provider passes to the registrar, while the responder is handed over as a
    // shared pointer.
    registrar.addServiceProvider(std::make_unique<inKOVALogicServiceProvider>(), std::make_shared<inKOVALogicResponder>());
    // This responder is tied directly to the signal sent during the opening of a document, with no
    // service provider of its own.
    registrar.addResponder(host::kDuringOpenDocSignalResponderService, std::make_shared<inKOVALogicDocResponder>());
    if (!inKOVALogicCmdScriptProvider::registerWith(registrar)) {
        registrar.setError("the logic plug-in's script provider and error strings could not be registered");
        return false;
    }
    // Reached only when every step that reports a result has succeeded.
    return true;
}
