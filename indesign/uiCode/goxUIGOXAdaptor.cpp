// The UI plug-in's bodies of the adaptor of the host-independent UI models. The layer members
// work on the front document; the choose dialogs, the plan operations and the server documents
// answer their neutral values (nothing, false, empty) until the dialogs that need them are built.
#include "goxUIGOXAdaptor.h"

#include <memory>

#include "IinKOVALogicDocCmd.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "host/CmdUtils.h"
#include "host/Session.h"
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

}  // namespace

void goxUIGOXAdaptor::openChooseVersionDialog()
{
    inKOVAUIUtils::showDialog(kinKOVAChooseVersionDialogRsrcID, true,
                              host::Session::current().translate(u"0xa7b00kinKOVAUICVChangeDialogTitleKey"));
}

void goxUIGOXAdaptor::openLayerVersionDialog()
{
    inKOVAUIUtils::showDialog(kinKOVALayerVersionUpdateDialogRsrcID, true,
                              host::Session::current().translate(u"0xa7b00kinKOVAUILVUDialogTitleKey"));
}

void goxUIGOXAdaptor::choosePublication(goxObjectDetail*) {}

bool goxUIGOXAdaptor::choosePlan(const goxKOVAObjectRef&, goxPagePlanState&)
{
    return false;
}

bool goxUIGOXAdaptor::isShiftKeyPressed()
{
    return host::Session::current().shiftKeyDown();
}

void goxUIGOXAdaptor::importNotes() {}

bool goxUIGOXAdaptor::openDBDocument(const goxKOVAObjectRef&)
{
    return false;
}

bool goxUIGOXAdaptor::openDBDocumentForActualPage(const goxObjectDetail&)
{
    return false;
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
    return {};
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

bool goxUIGOXAdaptor::openChooseMountVariantDialog(const goxLocation&, std::vector<goxPagePlan::Variant>&)
{
    return false;
}

void goxUIGOXAdaptor::verifyPlansForPublication(const goxObjectDetail&) {}
