#pragma once
// The one point through which the UI's host-independent models reach what needs the host or the
// logic plug-in: the plug-in's modal choose dialogs, the shift key, the front document's command
// interface, documents opened from the server and the stored choice of version and display
// context. Every member is static and keeps no state. Declared for the generic UI models; the
// bodies are the UI plug-in's. Without a front document the members that need its command
// interface report the assertion "logicDocCmd" and answer their neutral value.
#include <string>
#include <vector>

#include "goxDocumentNS.h"
#include "goxIntPath.h"
#include "goxKOVAObjectRef.h"
#include "goxLayerMap.h"
#include "goxObjectDetail.h"
#include "goxPageItem.h"
#include "goxPagePlan.h"
#include "goxPagePlanState.h"
#include "goxPlaceData.h"

class goxLocation;

class goxUIGOXAdaptor {
public:
    // The choose-version dialog, preselecting the facade's current version.
    static void openChooseVersionDialog();
    static void openLayerVersionDialog();
    // The choose-publication dialog preselecting the publication (none when null); a confirmed
    // choice is copied into it.
    static void choosePublication(goxObjectDetail* publication);
    // True when the plan ID in the state changed.
    static bool choosePlan(const goxKOVAObjectRef& publication, goxPagePlanState& state);
    // True when versions were chosen for the drop and applied to the place data.
    static bool openChooseMountVersionDialog(goxPlaceData& placeData, const std::vector<goxIntPath>& paths);
    static bool isShiftKeyPressed();
    static void importNotes();
    // The server document opened in the current version's context; false when none was opened (or
    // the logic plug-in is not there).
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
    // Before a drop at the location: the variants of the page's plan to place. One mounted variant
    // is taken as it is, several are offered in the variant dialog; false when the user chose none
    // there (the drop does not go on). A page without a plan, a plan without markets or a failed
    // request: true, the list unchanged.
    static bool openChooseMountVariantDialog(const goxLocation& location, std::vector<goxPagePlan::Variant>& variants);
    // Page by page, in page order: when the page holds plans that are not the publication's, asks
    // the user whether to choose one of the publication's plans for it, and gives the page's items
    // the chosen plan.
    static void verifyPlansForPublication(const goxObjectDetail& publication);
};
