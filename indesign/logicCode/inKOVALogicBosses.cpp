/*
 * Makes the plug-in known to the host in two steps. The command utility and the page item
 * adornment are put in place on every call of registerWith; the interfaces and commands behind
 * them go in once per registry, with the application data command serving as the mark that this
 * has been done. In that second step an interface is registered before any class is given its ID
 * and before any command lists it, so the order of the lines matters. ensureRegistered runs the
 * same path against the current session for programs in which no plug-in entry does it.
 */
#include "inKOVALogicBosses.h"

#include <memory>

#include "host/HostIDs.h"
#include "host/Interactive.h"
#include "host/Session.h"
#include "inKOVALogicAdornment.h"
#include "inKOVALogicAppPersistData.h"
#include "inKOVALogicCmd.h"
#include "inKOVALogicDocCmd.h"
#include "inKOVALogicDeleteFileCmd.h"
#include "inKOVALogicDocPersistData.h"
#include "inKOVALogicID.h"
#include "inKOVALogicPlaceDataPersist.h"
#include "inKOVAPlaceData.h"
#include "inKOVALogicSetPlaceDataHolderCmd.h"
#include "inKOVAPageItemDataPersist.h"
#include "inKOVASetAppDataCmd.h"
#include "inKOVASetDocDataCmd.h"
#include "inKOVASetPageItemDataCmd.h"
#include "inKOVASetTTExportPrefsCmd.h"
#include "inKOVATextImportCmd.h"
#include "inKOVATextImportData.h"

bool inKOVALogicBosses::registerWith(host::Session& session)
{
    // The application-level commands are offered while the plug-in is there (again after a
    // plug-in that offered them went away).
    session.installUtility(IinKOVALogicCmd::kIID, &inKOVALogicCmd::instance());
    // Sits ahead of the check below, so it runs again on a repeated call. The registry gets a
    // factory and not a shape, and the shapes are made on demand.
    host::AdornmentRegistry::registerAdornment(kinKOVALogicAdornmentBoss, &inKOVALogicAdornment::make);
    host::ClassRegistry& registry = session.registry();
    // A known command class means the steps below were already taken for this registry; going on
    // would register the same IDs a second time.
    if (registry.findClass(kinKOVASetAppDataCmdBoss))
        return true;
    // The call stands to the left of && from here on, so it still runs after an earlier failure:
    // if the document data fails, ok stays false but the page item data on the next line is
    // registered all the same. Written as ok && call, the first failure would skip the rest. The
    // second argument is true for data that is saved and false for what lives in memory.
    bool ok = registry.registerInterface<inKOVALogicAppPersistData>("IinKOVALogicAppPersistData", true);
    ok = registry.registerInterface<inKOVALogicDocPersistData>("IinKOVALogicDocPersistData", true) && ok;
    ok = registry.registerInterface<inKOVAPageItemDataPersist>("IinKOVAPageItemData", true) && ok;
    ok = session.addInterfaces(host::kSessionWorkspaceBoss, {IID_IINKOVALOGICAPPPERSISTDATA}) && ok;
    ok = session.addInterfaces(host::kDocBoss, {IID_IINKOVALOGICDOCPERSISTDATA}) && ok;
    // The document commands: every document answers them; nothing of them is saved.
    ok = registry.registerInterface<inKOVALogicDocCmd>("IinKOVALogicDocCmd", false) && ok;
    ok = session.addInterfaces(host::kDocBoss, {IinKOVALogicDocCmd::kIID}) && ok;
    // Pages laid out from a page plan keep their plan marking.
    ok = registry.registerInterface<inKOVALogicPlaceDataPersist>("IinKOVALogicPlaceDataHolder", true) && ok;
    ok = session.addInterfaces(host::kPageBoss, {IID_IINKOVALOGICPLACEDATAHOLDER}) && ok;
    // A kind of item can carry server data only if its class is listed here or in one of the calls
    // after the loop; a new kind has to be added too.
    for (host::ClassID item : {host::kSplineItemBoss, host::kGroupItemBoss, host::kButtonItemBoss, host::kMultiStateObjectBoss,
                               host::kAppearanceItemBoss})
        ok = session.addInterfaces(item, {IID_IINKOVAPAGEITEMDATA}) && ok;
    // A table's model carries the data of the server table as a whole.
    ok = session.addInterfaces(host::kTableModelBoss, {IID_IINKOVAPAGEITEMDATA}) && ok;
    // Placed images carry the data naming the server asset they show.
    ok = session.addInterfaces(host::kImageItemBoss, {IID_IINKOVAPAGEITEMDATA}) && ok;
    ok = session.addInterfaces(host::kPlacedNonGraphicItemBoss, {IID_IINKOVAPAGEITEMDATA}) && ok;
    // A command is registered with its class ID, its name, a factory giving a fresh instance, and
    // the interfaces it carries. This one lists the same data interface as the session workspace.
    ok = registry.registerCommand(kinKOVASetAppDataCmdBoss, "inKOVASetAppDataCmd",
                                  [] { return std::make_unique<inKOVASetAppDataCmd>(); },
                                  {IID_IINKOVALOGICAPPPERSISTDATA}) && ok;
    ok = registry.registerCommand(kinKOVASetDocDataCmdBoss, "inKOVASetDocDataCmd",
                                  [] { return std::make_unique<inKOVASetDocDataCmd>(); },
                                  {IID_IINKOVALOGICDOCPERSISTDATA}) && ok;
    ok = registry.registerCommand(kinKOVASetPageItemDataCmdBoss, "inKOVASetPageItemDataCmd",
                                  [] { return std::make_unique<inKOVASetPageItemDataCmd>(); },
                                  {IID_IINKOVAPAGEITEMDATA}) && ok;
    // Its argument travels in one of the host's own interfaces, so nothing had to be registered
    // for it above.
    ok = registry.registerCommand(kinKOVALogicDeleteFileCmdBoss, "inKOVALogicDeleteFileCmd",
                                  [] { return std::make_unique<inKOVALogicDeleteFileCmd>(); },
                                  {host::IID_ISTRINGDATA}) && ok;
    ok = registry.registerCommand(kinKOVASetTTExportPrefsCmdBoss, "inKOVASetTTExportPrefsCmd",
                                  [] { return std::make_unique<inKOVASetTTExportPrefsCmd>(); }) && ok;
    ok = registry.registerCommand(kinKOVALogicSetPlaceDataHolderCmdBoss, "inKOVALogicSetPlaceDataHolderCmd",
                                  [] { return std::make_unique<inKOVALogicSetPlaceDataHolderCmd>(); },
                                  {IID_IINKOVALOGICPLACEDATAHOLDER}) && ok;
    // Place data in memory, for drag data and place commands.
    ok = registry.registerInterface<inKOVAPlaceData>("IinKOVAPlaceData", false) && ok;
    ok = registry.registerInterface<inKOVATextImportData>("IinKOVATextImportData", false) && ok;
    ok = registry.registerCommand(kinKOVATextImportCmdBoss, "inKOVATextImportCmd",
                                  [] { return std::make_unique<inKOVATextImportCmd>(); },
                                  {IID_IINKOVATEXTIMPORTDATA}) && ok;
    return ok;
}

// The static is initialised by the first call, and by one thread if several arrive together; later
// calls return at once and do not try again, whatever the first result was. A current session must
// exist by then.
void inKOVALogicBosses::ensureRegistered()
{
    static const bool registered = registerWith(host::Session::current());
    (void)registered;
}
