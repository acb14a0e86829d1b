#pragma once
// The one point through which the UI's host-independent models reach what needs the host or the
// logic plug-in: the plug-in's modal choose dialogs, the shift key, the front document's command
// interface, documents opened from the server and the stored choice of version and display
// context. Every member is static and keeps no state. Declared for the generic UI models; the
// bodies are the UI plug-in's, and those of the choose dialogs answer their neutral values until
// those dialogs are built.
#include <string>
#include <vector>

#include "goxDocumentNS.h"
#include "goxKOVAObjectRef.h"
#include "goxLayerMap.h"
#include "goxObjectDetail.h"
#include "goxPageItem.h"
#include "goxPagePlan.h"
#include "goxPagePlanState.h"

class goxLocation;

class goxUIGOXAdaptor {
public:
    // The choose-version dialog, preselecting the facade's current version.
    static void openChooseVersionDialog();
    static void openLayerVersionDialog();
    static void choosePublication(goxObjectDetail* publication);
    // True when the plan ID in the state changed.
    static bool choosePlan(const goxKOVAObjectRef& publication, goxPagePlanState& state);
    static bool isShiftKeyPressed();
    static void importNotes();
    static bool openDBDocument(const goxKOVAObjectRef& document);
    static bool openDBDocumentForActualPage(const goxObjectDetail& page);
    // The front document's layer action, then the structure view's refresh is scheduled; the
    // action's result (false without a front document).
    static bool performLayerVersionUpdates(const goxLayerMap& layers, bool first, goxPageItem::DataUpdateRule rule,
                                           bool second);
    static bool canUpdateLayer(const std::wstring& layerName);
    static goxLayerMap getLayerMap();
    static goxDocumentNS::DocumentToPlanMap getDocumentToPlanMap();
    // Store the chosen version (key "V") and display context (key "DC") in the preferences.
    static void saveChosenUIVersion(const std::wstring& versionID);
    static void saveChosenUIContext(const std::wstring& contextID);
    static bool openChooseMountVariantDialog(const goxLocation& location, std::vector<goxPagePlan::Variant>& variants);
    static void verifyPlansForPublication(const goxObjectDetail& publication);
};
