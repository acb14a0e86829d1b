// The UI plug-in's bodies of the adaptor of the host-independent UI models: the choose dialogs
// through their controller, the front document's commands, the logic plug-in's document opening
// and the application preferences.
#include "goxUIGOXAdaptor.h"

#include <memory>
#include <set>

#include "IinKOVALogicCmd.h"
#include "IinKOVALogicDocCmd.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"
#include "goxVariantHierarchyModel.h"
#include "host/CmdUtils.h"
#include "host/Session.h"
#include "inKOVAUICVDialogController.h"
#include "inKOVAUIID.h"
#include "inKOVAUIUtils.h"

namespace {

// The front document's command interface; without one an assertion "logicDocCmd" at the caller.
IinKOVALogicDocCmd* frontDocCommand(const char* file, int line, const char* function)
{
    IinKOVALogicDocCmd* logicDocCmd = host::Session::current().frontDocument() ? inKOVAUIUtils::queryDocCommand() : nullptr;
    if (!logicDocCmd)
        goxAssert::method(file, line, function, "logicDocCmd");
    return logicDocCmd;
}

// The logic plug-in's application commands, or null after the assertion "logicCmd".
IinKOVALogicCmd* logicCommand(const char* file, int line, const char* function)
{
    IinKOVALogicCmd* logicCmd = IinKOVALogicCmd::query();
    if (!logicCmd)
        goxAssert::method(file, line, function, "logicCmd");
    return logicCmd;
}

// The question about a page whose plans are not the publication's, as the user reads it.
std::wstring badPlanQuestion(int pageNumber)
{
    return goxKOVAStringSupport::getLocalisedString("0xa7b00kinKOVALayerVersionUpdatesBadPlan1Key") + L" " +
           std::to_wstring(pageNumber) + L" " +
           goxKOVAStringSupport::getLocalisedString("0xa7b00kinKOVALayerVersionUpdatesBadPlan2Key");
}

// A plan chosen below the publication: its path starts with the publication's name and goes on.
bool isBelowPublication(const std::wstring& planPath, const std::wstring& publicationName)
{
    return planPath.size() > publicationName.size() && planPath.compare(0, publicationName.size(), publicationName) == 0;
}

}  // namespace

void goxUIGOXAdaptor::openChooseVersionDialog()
{
    inKOVAUICVDialogController::openChooseVersion();
}

void goxUIGOXAdaptor::openLayerVersionDialog()
{
    inKOVAUIUtils::showDialog(kinKOVALayerVersionUpdateDialogRsrcID, true,
                              host::Session::current().translate(u"0xa7b00kinKOVAUILVUDialogTitleKey"));
}

void goxUIGOXAdaptor::choosePublication(goxObjectDetail* publication)
{
    inKOVAUICVDialogController::openChoosePublication(publication);
}

bool goxUIGOXAdaptor::choosePlan(const goxKOVAObjectRef& publication, goxPagePlanState& state)
{
    return inKOVAUICVDialogController::openChoosePlan(publication, state);
}

bool goxUIGOXAdaptor::openChooseMountVersionDialog(goxPlaceData& placeData, const std::vector<goxIntPath>& paths)
{
    return inKOVAUICVDialogController::openChooseMountVersion(placeData, paths);
}

bool goxUIGOXAdaptor::isShiftKeyPressed()
{
    return host::Session::current().shiftKeyDown();
}

void goxUIGOXAdaptor::importNotes()
{
    if (IinKOVALogicDocCmd* logicDocCmd = frontDocCommand(GOX_SITE))
        logicDocCmd->importNotes();
}

bool goxUIGOXAdaptor::openDBDocument(const goxKOVAObjectRef& document)
{
    IinKOVALogicCmd* logicCmd = logicCommand(GOX_SITE);
    if (!logicCmd)
        return false;
    return logicCmd->openDBDocument(document, goxUIDBFacade::it()->getCurrentVersion().contextID) != host::UIDRef::gNull;
}

bool goxUIGOXAdaptor::openDBDocumentForActualPage(const goxObjectDetail& page)
{
    IinKOVALogicCmd* logicCmd = logicCommand(GOX_SITE);
    return logicCmd && logicCmd->openDBDocumentForActualPage(page) != host::UIDRef::gNull;
}

bool goxUIGOXAdaptor::performLayerVersionUpdates(const goxLayerMap& layers, bool first,
                                                 goxPageItem::DataUpdateRule rule, bool second)
{
    IinKOVALogicDocCmd* logicDocCmd = frontDocCommand(GOX_SITE);
    if (!logicDocCmd)
        return false;
    const bool updated = logicDocCmd->layerAction(layers, first, rule, second);
    // The structure view shows the layers' content: it is refreshed whatever the update did.
    std::unique_ptr<host::Command> refresh = host::CmdUtils::CreateCommand(kinKOVAUIToggleXMLViewCmdBoss);
    if (!refresh) {
        goxAssert::method(GOX_SITE, "toggleXMLView");
        return false;
    }
    host::Session::current().commands().schedule(std::move(refresh), 0);
    return updated;
}

bool goxUIGOXAdaptor::canUpdateLayer(const std::wstring& layerName)
{
    IinKOVALogicDocCmd* logicDocCmd = frontDocCommand(GOX_SITE);
    return logicDocCmd && logicDocCmd->canUpdateLayer(layerName);
}

goxLayerMap goxUIGOXAdaptor::getLayerMap()
{
    IinKOVALogicDocCmd* logicDocCmd = frontDocCommand(GOX_SITE);
    return logicDocCmd ? logicDocCmd->getMountedLayerVersionData() : goxLayerMap();
}

goxDocumentNS::DocumentToPlanMap goxUIGOXAdaptor::getDocumentToPlanMap()
{
    IinKOVALogicDocCmd* logicDocCmd = frontDocCommand(GOX_SITE);
    return logicDocCmd ? logicDocCmd->getDocumentToPlanMap() : goxDocumentNS::DocumentToPlanMap();
}

void goxUIGOXAdaptor::saveChosenUIVersion(const std::wstring& versionID)
{
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder(false);
    preferences.displayVersion = versionID;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
}

void goxUIGOXAdaptor::saveChosenUIContext(const std::wstring& contextID)
{
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder(false);
    preferences.displayContext = contextID;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
}

bool goxUIGOXAdaptor::openChooseMountVariantDialog(const goxLocation& location,
                                                   std::vector<goxPagePlan::Variant>& variants)
{
    goxVariantHierarchyModel::setOptions(false, goxVariantHierarchyModel::kChooseMountedVariant);
    IinKOVALogicDocCmd* logicDocCmd = frontDocCommand(GOX_SITE);
    if (!logicDocCmd)
        return false;
    const IinKOVALogicDocCmd::PageToPlanMap plans = logicDocCmd->getPageToPlanMap(location);
    const std::wstring planID = plans.empty() ? std::wstring() : plans.begin()->second;
    if (planID.empty())
        return true;
    const goxKOVADocDataHolder docData = logicDocCmd->getDocData();
    const goxObjectDetailRequest request(
        docData.workspaceID, docData.contextID,
        goxKOVAObjectRef::Factory::createAssetObjectRef(planID, goxKOVAObjectRef::Factory::PLANNED_PAGE),
        docData.contextID, L"", L"");
    const goxObjectDetail plan = goxUIDBFacade::it()->getObjectDetail(request);
    // A plan the server does not give, or one without markets: the drop goes on without variants.
    if (!goxUIDBInterface::isOK(plan) || !plan.pagePlan.useMarkets)
        return true;
    const std::vector<goxPagePlan::Variant> mounted = logicDocCmd->getMountedVariants(plan);
    if (mounted.size() <= 1) {
        if (!mounted.empty())
            variants = mounted;
        return true;
    }
    const std::vector<goxPagePlan::Variant> toMount = logicDocCmd->getToMountVariants(plan);
    goxVariantHierarchyModel::setVariantData(mounted, &toMount);
    inKOVAUIUtils::showDialog(kinKOVAVariantDialogRsrcID, true,
                              host::Session::current().translate(u"0xa7b00kinKOVAUIVariantDDDialogTitleKey"));
    variants = goxVariantHierarchyModel::getSelectedVariants();
    return !variants.empty();
}

void goxUIGOXAdaptor::verifyPlansForPublication(const goxObjectDetail& publication)
{
    IinKOVALogicDocCmd* logicDocCmd = frontDocCommand(GOX_SITE);
    if (!logicDocCmd)
        return;
    // Pages in ascending number; each page's plans are checked in one request.
    for (const auto& [pageNumber, pagePlans] : logicDocCmd->getDocumentToPlanMap()) {
        std::set<std::wstring> planIDs;
        for (const auto& plan : pagePlans)
            planIDs.insert(plan.first);
        if (logicDocCmd->checkPlansForPublication(planIDs, publication.object).empty())
            continue;
        const auto askToChoose = [number = pageNumber] { return goxShowQuestion::method(GOX_SITE, "", badPlanQuestion(number)); };
        if (!askToChoose())
            continue;
        while (true) {
            goxPagePlanState state;
            state.status.clear();
            inKOVAUICVDialogController::openChoosePlan(publication.object, state);
            if (!inKOVAUICVDialogController::getUserCancelled()) {
                // Not applied: the user is asked again and leaves the page with Cancel. Where no
                // choice can ever be applied, asking again could only repeat itself (an unattended
                // host answers OK each time): the page is left as Cancel leaves it.
                if (!inKOVAUICVDialogController::canApplyChoices() || !askToChoose())
                    break;
                continue;
            }
            if (isBelowPublication(state.planPath, publication.name)) {
                logicDocCmd->modifyPlansOnPage(pageNumber, state);
                break;
            }
            goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVALayerVersionUpdatesBadPlanChosenKey", goxLog::error);
        }
    }
}
