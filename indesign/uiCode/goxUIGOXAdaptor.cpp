// The UI plug-in's bodies of the adaptor of the host-independent UI models. The choose dialogs,
// the layer version and plan operations and the server documents answer their neutral values
// (nothing, false, empty) until the dialogs and models that need them are built.
#include "goxUIGOXAdaptor.h"

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "host/Session.h"
#include "inKOVAUIID.h"
#include "inKOVAUIUtils.h"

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

bool goxUIGOXAdaptor::performLayerVersionUpdates(const goxLayerMap&, bool, goxPageItem::DataUpdateRule, bool)
{
    return false;
}

bool goxUIGOXAdaptor::canUpdateLayer(const std::wstring&)
{
    return false;
}

goxLayerMap goxUIGOXAdaptor::getLayerMap()
{
    return {};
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
