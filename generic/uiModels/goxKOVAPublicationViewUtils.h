#pragma once
// The publication view panel as the rest of the plug-in reaches it: its tree view emptied, rebuilt
// and read, objects shown from their server path, the planned-page grid kept in line with the
// front document, the pages of open documents a plan is mounted on, and the panel's cache of
// object names. The UI plug-in supplies the bodies; each finds the panel afresh and does nothing
// while the panel does not exist. Main thread only.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "goxKOVAObjectRef.h"
#include "goxObjectDetail.h"
#include "goxPublicationTreeNodeValue.h"

class goxKOVAPublicationViewUtils {
public:
    // Empties the panel's tree view.
    static void emptyTree();
    // Clears the name cache, rebuilds the tree view from its root, keeps the last selected node
    // in view and sets the caption ("parent / version").
    static void createView();
    // Fetches, in one request, the names of the objects not yet cached; plan notes and cell texts
    // are never asked for, their object ID is their text.
    static void loadObjectNames(const std::set<goxKOVAObjectRef>& objects);
    // The cached name, or the object ID when none is cached.
    static std::wstring getObjectName(const goxKOVAObjectRef& object);
    // The lowest page number of the front document holding the plan; -1 when none (or no front
    // document).
    static int getPagePlanMountedOn(const goxObjectDetail& plan);
    // The number at the start of the planned page's name; -1 when the name does not start with
    // one (no page).
    static int getPageNumberForPlannedPage(const goxObjectDetail& plannedPage);
    // Scrolls every window of every open document holding the plan to its lowest page with it.
    static void scrollDocumentsToPageForPlan(const goxKOVAObjectRef& plan);
    // Shows the panel, opens its tree along the path (from a top object down), skipping what the
    // tree does not show, and selects the last object; an alert naming it when it is not found.
    // An empty path does nothing.
    static void gotoObject(const std::vector<goxObjectDetail>& path);
    // Hands the front document's settings and mounted plans to the planned-page grid and redraws
    // it; without a front document, default settings and no plans.
    static void frontDocumentChanged();
    // The first selected node of the tree: the object above it (from the path the view shows),
    // whether it is a planned page, its object (object and planned-page nodes), its actual page
    // and its plan (planned pages); empty answers otherwise.
    static goxKOVAObjectRef getSelectionParent();
    static bool selectionIsPage();
    static goxKOVAObjectRef getSelection();
    static goxObjectDetail getSelectionActual();
    static goxObjectDetail getSelectionPlan();

private:
    // Display names by object, filled by loadObjectNames, emptied by createView.
    static std::map<goxKOVAObjectRef, std::wstring> fObjectNames;
};

// A copy of the model node of the tree's first selected node; an empty value when none.
goxPublicationTreeNodeValue getSelectionNodeValue();
