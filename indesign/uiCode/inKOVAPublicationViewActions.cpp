/*
 * Runs the popup menu of the publication view: it registers the entries, works out which are
 * enabled or checked, and carries out the chosen one. The commands take the page selected in the
 * tree, and for cells the selection in the grid, and hand the work on the document to its logic
 * command. The variant dialogs leave their answer in the shared goxVariantHierarchyModel, so
 * setOptions comes before a dialog and getSelectedVariants after it. Preference changes are made
 * on a copy in DoAction and stored once at its end.
 */
#include "inKOVAPublicationViewActions.h"

#include <algorithm>
#include <map>
#include <set>

#include "IinKOVALogicCmd.h"
#include "IinKOVALogicDocCmd.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAPlannedPageData.h"
#include "goxKOVAPublicationViewUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxPublicationTreeController.h"
#include "goxReportError.h"
#include "goxUIDBFacade.h"
#include "goxUIGOXAdaptor.h"
#include "goxVariantHierarchyModel.h"
#include "goxVersionMappingModel.h"
#include "host/DocumentCommands.h"
#include "host/PlugInManager.h"
#include "host/Session.h"
#include "host/WaitCursor.h"
#include "host/ui/Dialog.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAPlannedPageData.h"
#include "inKOVAPublicationViewPanel.h"
#include "inKOVAPublicationViewPanelObserver.h"
#include "inKOVAUIUtils.h"
#include "inKOVAWidget.h"

namespace ids = inKOVAPublicationViewActionIDs;

namespace inKOVAPublicationViewActionsLocal {

// A widget of the publication view panel, searched through all its levels; null without the panel.
host::ui::Widget* panelWidget(host::ui::WidgetID id)
{
    host::ui::Widget* panel = inKOVAPublicationViewPanel::find();
    const auto* data = panel ? panel->query<host::ui::PanelControlData>() : nullptr;
    return data ? data->FindWidget(id, 9999) : nullptr;
}

// The workspace of the facade's current version.
goxWorkspaceID currentWorkspace()
{
    // Without a facade the result is a default-constructed ID; the absence is not reported here.
    const goxUIDBFacade* facade = goxUIDBFacade::it();
    return facade ? facade->getCurrentVersion().workspaceID : goxWorkspaceID();
}

IinKOVALogicDocCmd* docCommand(host::ActiveContext* ac)
{
    // A missing command is asserted here, so the callers just return on null without a report of
    // their own.
    IinKOVALogicDocCmd* logicDocCmd = inKOVAUIUtils::queryDocCommand(ac);
    if (!logicDocCmd)
        goxAssert::method(GOX_SITE, "logicDocCmd");
    return logicDocCmd;
}

// Every version the mounted mount object filters on is among the current one's.
bool mountObjectsMatch(const goxPagePlan::MountObject& mounted, const goxPagePlan::MountObject& current)
{
    // The objects must be equal, but the filter versions are compared one way only. Mounted {A}
    // matches current {A, B}, while mounted {A, B} does not match current {A}. An empty mounted
    // list matches any current one, since all_of over nothing is true.
    if (!(mounted.object == current.object) || !(mounted.placeObject == current.placeObject))
        return false;
    return std::all_of(mounted.filterVersionObjectIDs.begin(), mounted.filterVersionObjectIDs.end(),
                       [&](const std::wstring& version) {
                           return std::find(current.filterVersionObjectIDs.begin(), current.filterVersionObjectIDs.end(),
                                            version) != current.filterVersionObjectIDs.end();
                       });
}

// Every mount object of the mounted plan matches one anywhere in the current plan.
bool planUnchangedSinceMount(const goxPagePlan& mounted, const goxPagePlan& current)
{
    // Position does not count: a mount that has moved to another cell is still found, and mounts
    // added to the plan since are not noticed. The result is false only when some mounted object
    // has no match left in the current plan. A mounted plan without mounts gives true.
    for (const goxPagePlan::CellArea& cell : mounted.cells)
        for (const goxPagePlan::MountObject& mount : cell.mounts) {
            bool found = false;
            for (const goxPagePlan::CellArea& currentCell : current.cells) {
                for (const goxPagePlan::MountObject& currentMount : currentCell.mounts)
                    if (mountObjectsMatch(mount, currentMount)) {
                        found = true;
                        break;
                    }
                // The break above leaves only the loop over one cell's mounts; this one ends the
                // search through the remaining cells.
                if (found)
                    break;
            }
            if (!found)
                return false;
        }
    return true;
}

std::u16string translated(const char16_t* key)
{
    return host::Session::current().translate(key);
}

} // namespace inKOVAPublicationViewActionsLocal

// ---- shared operations ----

inKOVAPublicationViewPanelActionComponent::hideStructureView::hideStructureView()
{
    // The host call is a toggle, so it may run only when the view is shown; otherwise it would
    // open it. fWasShown records that this object did the hiding, so a view the user had closed
    // stays closed. Guards can be nested: the inner one finds the view hidden and does nothing,
    // and the outer one brings it back.
    if (inKOVAUIUtils::structureViewShown()) {
        fWasShown = true;
        inKOVAUIUtils::toggleStructureView();
    }
}

inKOVAPublicationViewPanelActionComponent::hideStructureView::~hideStructureView()
{
    // Runs on every way out of the guarded scope, so an early return, such as after a cancelled
    // alert, restores the view too.
    if (fWasShown)
        inKOVAUIUtils::toggleStructureView();
}

IinKOVAPlannedPageData* inKOVAPublicationViewPanelActionComponent::getPlannedPageData() const
{
    // A missing panel is asserted, while a missing grid or grid data gives a plain null. A
    // non-null result can still hold no model, so callers have to check getPlannedPageData() on it
    // as well.
    if (!inKOVAPublicationViewPanel::find()) {
        goxAssert::method(GOX_SITE, "panelData");
        return nullptr;
    }
    host::ui::Widget* grid = inKOVAPublicationViewActionsLocal::panelWidget(kinKOVAPlannedPageViewWidgetID);
    return grid ? grid->query<IinKOVAPlannedPageData>() : nullptr;
}

int inKOVAPublicationViewPanelActionComponent::getCurrentPage(host::ActiveContext* ac, std::u16string* pageText) const
{
    // Returns the page shown by the context's view, or -1 without a document, a view or a layout
    // view. The first two are asserted; another kind of view, such as a story editor, is an
    // ordinary case and stays silent. pageText is written only when there is a page, so after a
    // failure the caller's string is as it was.
    if (!ac || !ac->GetContextDocument()) {
        goxAssert::method(GOX_SITE, "doc");
        return -1;
    }
    host::LayoutView* view = ac->GetContextView();
    if (!view) {
        goxAssert::method(GOX_SITE, "cv");
        return -1;
    }
    if (view->viewClass() != host::LayoutView::ViewClass::Layout)
        return -1;
    const int32_t page = view->pageIndex();
    if (page >= 0 && pageText)
        *pageText = view->pageNumberText();
    return page;
}

std::wstring inKOVAPublicationViewPanelActionComponent::getSelectedVariant(const goxPagePlan& plan) const
{
    // Gives the version object ID of the variant chosen in the panel's drop-down, or an empty
    // string when none can be told. Callers use the empty result as "no variant chosen".
    host::ui::Widget* panel = inKOVAPublicationViewPanel::find();
    auto* panelData = panel ? panel->query<host::ui::PanelControlData>() : nullptr;
    if (!panelData) {
        goxAssert::method(GOX_SITE, "panelData");
        return L"";
    }
    inKOVADropDownListWidget dropDown(kinKOVAVariantDropDownWidgetID, inKOVAPanelControlDataAdaptor(panelData));
    // A hidden drop-down counts as no choice, whatever text it still holds.
    const std::wstring text = dropDown.isVisible() ? dropDown.getString() : std::wstring();
    if (text.empty())
        return L"";
    // The observer's entries name the variant of each drop-down entry, so a chosen entry is
    // resolved by its index: one variant's name may be part of another's.
    const auto* variants = panel->query<IinKOVAPublicationViewVariants>();
    const int32_t index = dropDown.getSelection();
    // The index is used only while the observer's list is as long as the drop-down. If the lengths
    // differ, the two are out of step and the same index could name another variant.
    if (variants && index >= 0 && static_cast<size_t>(index) < variants->getEntries().size() &&
        static_cast<int32_t>(variants->getEntries().size()) == dropDown.getLength())
        return variants->getEntries()[static_cast<size_t>(index)].variant.versionObjectID;
    // The fallback takes the first variant, in plan order, whose name occurs in the entry's text.
    // Empty names are passed over, because find reports an empty string as found in any text and
    // the first such variant would be taken.
    for (const goxPagePlan::Variant& variant : plan.variants)
        if (!variant.name.empty() && text.find(variant.name) != std::wstring::npos)
            return variant.versionObjectID;
    return L"";
}

void inKOVAPublicationViewPanelActionComponent::mountSelectedVariants(goxObjectDetail& planDetail,
                                                                      IinKOVALogicDocCmd* logicDocCmd) const
{
    // The caller must have called setOptions before, as the dialog's mode is not set here. The
    // selection is read straight after showDialog, and an empty one ends the command before the
    // structure view is hidden or anything is mounted. The workspace is filled in here, so callers
    // need not do it.
    inKOVAUIUtils::showDialog(kinKOVAVariantDialogRsrcID, true);
    const std::vector<goxPagePlan::Variant> variants = goxVariantHierarchyModel::getSelectedVariants();
    if (variants.empty())
        return;
    planDetail.workspace = inKOVAPublicationViewActionsLocal::currentWorkspace();
    hideStructureView hidden;
    logicDocCmd->mountPlanVariants(planDetail, variants);
}

// ---- states ----

void inKOVAPublicationViewPanelActionComponent::UpdateActionStates(host::ActiveContext* ac,
                                                                   host::ui::ActionStateList* list,
                                                                   const host::PMPoint&, host::ui::Widget*)
{
    // The facts are gathered once, ahead of the loop, which then only combines them for each
    // entry. Without a selected page the plan stays empty, and the flags read from it stay false.
    const bool planSelected = goxKOVAPublicationViewUtils::selectionIsPage();
    const bool document = ac && ac->GetContextDocument();
    const bool oneAsset = planSelected && goxKOVAPublicationViewUtils::getSelectionActual().assets.size() == 1;
    const bool inCopy = inKOVAUIUtils::isUnderInCopy();
    goxObjectDetail plan;
    bool hasTemplate = false;
    bool usesMarkets = false;
    bool variantChosen = false;
    if (planSelected) {
        plan = goxKOVAPublicationViewUtils::getSelectionPlan();
        hasTemplate = !plan.pagePlan.publicationTemplate.getObjectID().empty();
        usesMarkets = plan.pagePlan.useMarkets;
        variantChosen = !getSelectedVariant(plan.pagePlan).empty();
    }
    const bool layoutView = ac && ac->GetContextView() &&
                            ac->GetContextView()->viewClass() == host::LayoutView::ViewClass::Layout;
    std::set<int> cells;
    const goxKOVAPlannedPageData* model = nullptr;
    if (IinKOVAPlannedPageData* data = getPlannedPageData()) {
        model = data->getPlannedPageData();
        if (model)
            cells = model->getSelectedCells();
    }
    bool cellOnPlanOnly = false;
    bool cellOnPageOnly = false;
    bool cellsOnBoth = false;
    // For a plan with markets the cell entries stay off until a variant is chosen, because
    // doSelectedCellAction passes that variant on to the document.
    if (!(usesMarkets && !variantChosen) && model) {
        // A single cell is sorted by where it exists: on the plan only it can be mounted, on the
        // page only it can be unmounted, and on both it can be remounted. So at most one of the
        // three cell entries is enabled for it.
        if (cells.size() == 1) {
            const auto c = static_cast<unsigned long>(*cells.begin());
            cellOnPlanOnly = model->cellOnPlan(c) && !model->cellOnPage(c);
            cellOnPageOnly = !model->cellOnPlan(c) && model->cellOnPage(c);
            cellsOnBoth = model->cellOnPlan(c) && model->cellOnPage(c);
        } else if (cells.size() > 1) {
            // Several cells are not looked at one by one. Two or more offer remounting only, and
            // doSelectedCellAction later leaves out the plan side of those that have no cell on
            // the plan.
            cellsOnBoth = true;
        }
    }
    bool planMounted = false;
    if (planSelected && document) {
        // queryDocCommand is asked directly, not through docCommand: a document without the logic
        // command is no error while states are worked out, so it leaves planMounted false with no
        // assert.
        if (IinKOVALogicDocCmd* logicDocCmd = inKOVAUIUtils::queryDocCommand(ac)) {
            const std::wstring& id = plan.object.getObjectID();
            // The map goes from page to plan, so the plan's ID is searched among the values, and
            // one hit on any page is enough.
            for (const auto& [page, planID] : logicDocCmd->getPageToPlanMap())
                if (planID == id) {
                    planMounted = true;
                    break;
                }
        }
    }

    const int32_t layout = goxKOVAUtils::getKOVAAppDataHolder().pubView;
    const bool scroll = goxKOVAUtils::getKOVAAppDataHolder().pubViewScroll;
    // Adds the InCopy rule to a condition: entries that go through it are disabled under InCopy
    // even when the condition holds. The scroll, layout and template entries set their states
    // directly and are not bound by it.
    const auto state = [inCopy](bool enabled) {
        return enabled && !inCopy ? host::ui::kEnabledAction : host::ui::kDisabled_Unselected;
    };
    const bool mountedPlan = planSelected && document && planMounted;
    for (int32_t i = 0; i < list->Length(); ++i) {
        const host::ui::ActionID action = list->GetNthAction(i);
        switch (action) {
        case ids::kMountAction:
            list->SetNthActionState(i, state(planSelected && document && !planMounted));
            break;
        case ids::kUnmountAction:
        case ids::kRemountAction:
            list->SetNthActionState(i, state(mountedPlan));
            break;
        case ids::kRemountCellsAction:
            list->SetNthActionState(i, state(mountedPlan && cellsOnBoth));
            break;
        case ids::kOpenActualPageAction:
            list->SetNthActionState(i, state(oneAsset));
            break;
        case ids::kMountOnCurrentPageAction:
            // Needs a layout view on top of what plain mounting needs, since getCurrentPage gives
            // no page for other views.
            list->SetNthActionState(i, state(planSelected && document && layoutView && !planMounted));
            break;
        case ids::kUnmountCellsAction:
            list->SetNthActionState(i, state(mountedPlan && cellOnPageOnly));
            break;
        case ids::kMountCellsAction:
            list->SetNthActionState(i, state(mountedPlan && cellOnPlanOnly));
            break;
        case ids::kScrollAction:
            list->SetNthActionState(i, scroll ? host::ui::kEnabledAndSelected : host::ui::kEnabledAction);
            break;
        case ids::kPagePickupAction:
            list->SetNthActionState(i, host::ui::kDisabled_Unselected);
            break;
        case ids::kCreateDocFromPlanAction:
            list->SetNthActionState(i, state(planSelected && hasTemplate));
            break;
        case ids::kMountAnotherVariantAction:
        case ids::kRemoveCopiedVariantContentAction:
        case ids::kRemoveCommonSiblingVariantContentAction:
        case ids::kCopyVariantContentAction:
        case ids::kCopySiblingVariantContentAction:
            list->SetNthActionState(i, state(mountedPlan && usesMarkets));
            break;
        case ids::kImportNotesAction:
            list->SetNthActionState(i, state(document));
            break;
        case ids::kSaveTemplateAsDocumentAction:
            list->SetNthActionState(i, document ? host::ui::kEnabledAction : host::ui::kDisabled_Unselected);
            break;
        default:
            // The six layout entries have consecutive IDs, and the offset from kLayoutAction is
            // the stored pubView value. With pubView 2, only kLayoutAction + 2 of the six is
            // checked. An ID outside this range, such as the refresh entry, keeps the state it
            // came with.
            if (action >= ids::kLayoutAction && action <= ids::kLayoutAction + 5)
                list->SetNthActionState(i, layout == static_cast<int32_t>(action - ids::kLayoutAction)
                                               ? host::ui::kEnabledAndSelected
                                               : host::ui::kEnabledAction);
            break;
        }
    }
}

// ---- dispatch ----

void inKOVAPublicationViewPanelActionComponent::DoAction(host::ActiveContext* ac, host::ui::ActionID action,
                                                         const host::PMPoint&, host::ui::Widget*)
{
    // This is a copy. The scroll and layout cases change only the copy, and the comparison at the
    // end tells whether there is anything to store.
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    switch (action) {
    case ids::kMountAction:
        doMountPlannedPage(ac, false);
        break;
    case ids::kUnmountAction:
        doUnmountPlannedPage(ac);
        break;
    case ids::kRemountAction:
        doRemountPlannedPage(ac);
        break;
    case ids::kRemountCellsAction:
        doSelectedCellAction(ac, kRemountCells);
        break;
    // The braces give the wait cursor a scope of its own, so it ends with this case. They are also
    // needed by the language, which does not let a later case label jump past its construction.
    case ids::kOpenActualPageAction: {
        host::AcquireWaitCursor cursor;
        goxUIGOXAdaptor::openDBDocumentForActualPage(goxKOVAPublicationViewUtils::getSelectionActual());
        break;
    }
    case ids::kMountOnCurrentPageAction:
        doMountPlannedPage(ac, true);
        break;
    case ids::kUnmountCellsAction:
        doSelectedCellAction(ac, kUnmountCells);
        break;
    case ids::kMountCellsAction:
        doSelectedCellAction(ac, kMountCells);
        break;
    case ids::kScrollAction:
        preferences.pubViewScroll = !preferences.pubViewScroll;
        break;
    case ids::kRefreshAction:
        goxPublicationTreeController::it().refreshTree();
        break;
    case ids::kPagePickupAction:
        doPagePickup(ac);
        break;
    case ids::kCreateDocFromPlanAction:
        doCreateDocFromPlan(ac);
        break;
    case ids::kMountAnotherVariantAction:
        doMountAnotherVariant(ac);
        break;
    case ids::kRemoveCopiedVariantContentAction:
        doRemoveCopiedVariantContent(ac);
        break;
    case ids::kRemoveCommonSiblingVariantContentAction:
        doRemoveCommonSiblingVariantContent(ac);
        break;
    case ids::kCopyVariantContentAction:
        doCopyVariantContent(ac);
        break;
    case ids::kCopySiblingVariantContentAction:
        doCopySiblingVariantContent(ac);
        break;
    case ids::kImportNotesAction: {
        host::AcquireWaitCursor cursor;
        goxUIGOXAdaptor::importNotes();
        break;
    }
    case ids::kSaveTemplateAsDocumentAction:
        inKOVAUIUtils::saveTemplateAsDocument(ac);
        break;
    default:
        // The reverse of the mapping in UpdateActionStates: kLayoutAction + 3 stores pubView 3.
        // Choosing the layout already in use leaves the copy equal to the stored preferences.
        if (action >= ids::kLayoutAction && action <= ids::kLayoutAction + 5)
            preferences.pubView = static_cast<int32_t>(action - ids::kLayoutAction);
        break;
    }
    // No preference changed, which is the usual end of the commands on plans and documents. The
    // view is brought up to date, because such a command may have changed what is mounted, and
    // nothing is stored.
    if (preferences == goxKOVAUtils::getKOVAAppDataHolder()) {
        goxKOVAPublicationViewUtils::frontDocumentChanged();
        return;
    }
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    // The frame is set to the value it already has, for the effect of the call alone: the pages
    // panel is laid out again. The preferences have to be stored before this, so that the new
    // layout is the one in force.
    if (host::ui::Widget* pages = inKOVAPublicationViewActionsLocal::panelWidget(kinKOVAPagesPanelWidgetID))
        if (auto* view = pages->query<host::ui::ControlView>())
            view->SetFrame(view->GetFrame(), true);
}

// ---- planned pages ----

void inKOVAPublicationViewPanelActionComponent::doMountPlannedPage(host::ActiveContext* ac, bool onCurrentPage) const
{
    IinKOVALogicDocCmd* logicDocCmd = inKOVAPublicationViewActionsLocal::docCommand(ac);
    if (!logicDocCmd)
        return;
    goxObjectDetail detail = goxKOVAPublicationViewUtils::getSelectionPlan();
    // Read while detail still has the plan's own name, because the current page's number text may
    // replace it below. The value is needed later, when the already-mounted question is answered
    // with OK.
    const int pageNumber = goxKOVAPublicationViewUtils::getPageNumberForPlannedPage(detail);
    if (onCurrentPage) {
        std::u16string pageText;
        if (getCurrentPage(ac, &pageText) == -1)
            return;
        // The name carries the target page, so putting the current page's number text here
        // redirects the mount. The plan itself is still identified by detail.object.
        detail.name = goxKOVAStringUtils::fromUTF16(pageText);
    }
    // Plans with markets are mounted by variant and leave here, so the already-mounted question
    // below is not asked for them. The guard hides the structure view before the dialog opens; the
    // second guard inside mountSelectedVariants then finds nothing to do.
    if (detail.pagePlan.useMarkets) {
        goxVariantHierarchyModel::setOptions(true, goxVariantHierarchyModel::kMountVariants);
        hideStructureView hidden;
        mountSelectedVariants(detail, logicDocCmd);
        return;
    }
    hideStructureView hidden;
    if (goxKOVAPublicationViewUtils::getPagePlanMountedOn(detail) != -1) {
        // The answer is the number of the button counted from 1: 1 for OK, 2 for Cancel. Cancel
        // returns before any change to the document, and the guard puts the structure view back.
        const int answer = host::ui::Alerts::ModalAlert(
            inKOVAPublicationViewActionsLocal::translated(u"0xa7b00kinKOVAPublicationViewAlreadyMountedKey"),
            {u"OK", u"Cancel"}, 1, host::ui::AlertIcon::Caution);
        if (answer == 2)
            return;
        // A plan whose name is no page number has no page of its own to clear.
        if (answer == 1 && pageNumber != -1)
            logicDocCmd->unmountPlanFromPage(pageNumber);
    }
    detail.workspace = inKOVAPublicationViewActionsLocal::currentWorkspace();
    logicDocCmd->mountPlannedPage(detail);
}

void inKOVAPublicationViewPanelActionComponent::doUnmountPlannedPage(host::ActiveContext* ac) const
{
    IinKOVALogicDocCmd* logicDocCmd = inKOVAPublicationViewActionsLocal::docCommand(ac);
    if (!logicDocCmd)
        return;
    const goxObjectDetail detail = goxKOVAPublicationViewUtils::getSelectionPlan();
    // Asked again here although the menu enables the entry only for a mounted plan. A result of -1
    // means that the plan is on no page, and the user is told so.
    if (goxKOVAPublicationViewUtils::getPagePlanMountedOn(detail) == -1) {
        goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVAPublicationViewNotMountedKey", goxLog::info);
        return;
    }
    hideStructureView hidden;
    logicDocCmd->unmountPlannedPage(detail);
}

void inKOVAPublicationViewPanelActionComponent::doRemountPlannedPage(host::ActiveContext* ac) const
{
    IinKOVALogicDocCmd* logicDocCmd = inKOVAPublicationViewActionsLocal::docCommand(ac);
    if (!logicDocCmd)
        return;
    goxObjectDetail detail = goxKOVAPublicationViewUtils::getSelectionPlan();
    // The page has to be looked up before the unmounting below, which takes the plan off it.
    const int page = goxKOVAPublicationViewUtils::getPagePlanMountedOn(detail);
    if (page == -1) {
        goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVAPublicationViewNotMountedKey", goxLog::info);
        return;
    }
    // The plan goes back to the page it was on, not to the one it is named for: a plan named 12
    // that is mounted on page 14 gets 14 as its name for the rest of the command.
    detail.name = goxKOVAStringUtils::toStdWstring(static_cast<int32_t>(page), false);
    hideStructureView hidden;
    logicDocCmd->unmountPlannedPage(detail);
    // With markets the user chooses the variants anew. mountSelectedVariants fills in the
    // workspace itself, so only the other branch has to set it.
    if (detail.pagePlan.useMarkets) {
        goxVariantHierarchyModel::setOptions(true, goxVariantHierarchyModel::kMountVariants);
        mountSelectedVariants(detail, logicDocCmd);
    } else {
        detail.workspace = inKOVAPublicationViewActionsLocal::currentWorkspace();
        logicDocCmd->mountPlannedPage(detail);
    }
}

void inKOVAPublicationViewPanelActionComponent::doMountAnotherVariant(host::ActiveContext* ac) const
{
    goxObjectDetail detail = goxKOVAPublicationViewUtils::getSelectionPlan();
    IinKOVALogicDocCmd* logicDocCmd = inKOVAPublicationViewActionsLocal::docCommand(ac);
    if (!logicDocCmd)
        return;
    // Exactly one mounted plan is expected, stored under the selected plan's own ID. None,
    // several, or a single one with another ID is reported with the count, and the command ends
    // before the dialog.
    const std::map<std::wstring, goxPagePlan> mounted = logicDocCmd->getMountedPlanData(detail.object.getObjectID());
    if (mounted.size() != 1 || mounted.begin()->first != detail.object.getObjectID()) {
        goxReportError::method(GOX_SITE, "Mount another variant, problem finding mounted plan %d",
                               static_cast<int>(mounted.size()));
        return;
    }
    // The plan as it was at mounting is compared with the one selected now. If a mounted object is
    // gone from the plan, adding a variant would put content from two states of the plan side by
    // side, so the user is told and nothing is mounted.
    if (!inKOVAPublicationViewActionsLocal::planUnchangedSinceMount(mounted.begin()->second, detail.pagePlan)) {
        goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVAUIPlanChangeSinceMountKey", goxLog::info);
        return;
    }
    goxVariantHierarchyModel::setOptions(true, goxVariantHierarchyModel::kMountVariants);
    mountSelectedVariants(detail, logicDocCmd);
}

// ---- variant content, documents from plans, page pickup, cells ----

void inKOVAPublicationViewPanelActionComponent::doVariantContent(host::ActiveContext* ac, int32_t mode,
                                                                 uint32_t dialog, const char16_t* title, bool sibling,
                                                                 bool remove) const
{
    // The common body of the four variant content commands: mode sets up the dialog, sibling
    // chooses the call made on the document, and remove turns copying into removing. The selection
    // is checked before the document command is fetched, so an empty one ends the command without
    // an assert.
    goxObjectDetail detail = goxKOVAPublicationViewUtils::getSelectionPlan();
    goxVariantHierarchyModel::setOptions(true, static_cast<goxVariantHierarchyModel::Mode>(mode));
    inKOVAUIUtils::showDialog(dialog, true, inKOVAPublicationViewActionsLocal::translated(title));
    const std::vector<goxPagePlan::Variant> variants = goxVariantHierarchyModel::getSelectedVariants();
    if (variants.empty())
        return;
    detail.workspace = inKOVAPublicationViewActionsLocal::currentWorkspace();
    hideStructureView hidden;
    IinKOVALogicDocCmd* logicDocCmd = inKOVAPublicationViewActionsLocal::docCommand(ac);
    if (!logicDocCmd)
        return;
    // The sibling commands work from a source variant to target variants, so the source chosen in
    // their dialog is passed as well. The plain ones know only the chosen variants.
    if (sibling)
        logicDocCmd->processCopySiblingVariantContent(detail, goxVariantHierarchyModel::getSelectedSourceVariant(),
                                                      variants, remove);
    else
        logicDocCmd->processVariantContent(detail, variants, remove);
}

void inKOVAPublicationViewPanelActionComponent::doCopyVariantContent(host::ActiveContext* ac) const
{
    // The last two arguments are sibling and remove. The four wrappers cover the combinations:
    // false and false here, then false and true, true and false, and true and true.
    doVariantContent(ac, goxVariantHierarchyModel::kCopyVariantContent, kinKOVAVariantDialogRsrcID,
                     u"0xa7b00kinKOVACopyVariantContentTitleKey", false, false);
}

void inKOVAPublicationViewPanelActionComponent::doRemoveCopiedVariantContent(host::ActiveContext* ac) const
{
    doVariantContent(ac, goxVariantHierarchyModel::kRemoveCopiedVariantContent, kinKOVAVariantDialogRsrcID,
                     u"0xa7b00kinKOVARemoveCopiedVariantContentTitleKey", false, true);
}

void inKOVAPublicationViewPanelActionComponent::doCopySiblingVariantContent(host::ActiveContext* ac) const
{
    doVariantContent(ac, goxVariantHierarchyModel::kCopySiblingVariantContent, kinKOVAVariantSourceTargetDialogRsrcID,
                     u"0xa7b00kinKOVAUISiblingVariantDialogTitleKey", true, false);
}

void inKOVAPublicationViewPanelActionComponent::doRemoveCommonSiblingVariantContent(host::ActiveContext* ac) const
{
    doVariantContent(ac, goxVariantHierarchyModel::kRemoveCommonSiblingVariantContent,
                     kinKOVAVariantSourceTargetDialogRsrcID, u"0xa7b00kinKOVARemoveCommonSiblingVariantContentTitleKey",
                     true, true);
}

void inKOVAPublicationViewPanelActionComponent::doCreateDocFromPlan(host::ActiveContext* ac) const
{
    // Needs no open document up to the variant mounting at the end: the document is created
    // through IinKOVALogicCmd, which is queried without one. This is why the menu entry asks only
    // for a selected plan with a template.
    goxObjectDetail detail = goxKOVAPublicationViewUtils::getSelectionPlan();
    const goxUIDBFacade* facade = goxUIDBFacade::it();
    if (!facade) {
        goxAssert::method(GOX_SITE, "facade");
        return;
    }
    // Read once, so that the context and the workspace passed on belong to the same version.
    const goxVersionDetail version = facade->getCurrentVersion();
    detail.workspace = version.workspaceID;
    IinKOVALogicCmd* logicCmd = IinKOVALogicCmd::query();
    if (!logicCmd) {
        goxAssert::method(GOX_SITE, "logicCmd");
        return;
    }
    // A plan without markets is created in a single call, with no dialog. The wait cursor is held
    // only in this branch and not while the user chooses variants.
    if (!detail.pagePlan.useMarkets) {
        host::AcquireWaitCursor cursor;
        logicCmd->createDocFromPlan(detail, version.contextID, version.workspaceID);
        return;
    }
    goxVariantHierarchyModel::setOptions(false, goxVariantHierarchyModel::kMountVariants);
    inKOVAUIUtils::showDialog(
        kinKOVAVariantDialogRsrcID, true,
        inKOVAPublicationViewActionsLocal::translated(u"0xa7b00kinKOVAUICreateDocFromPlanTitleKey"));
    std::vector<goxPagePlan::Variant> variants = goxVariantHierarchyModel::getSelectedVariants();
    if (variants.empty())
        return;
    // The first chosen variant makes the document and the others are mounted into it: for A, B and
    // C the document is created for A, then mountPlanVariants gets B and C. The erase has to
    // follow this call, which still reads the first element.
    logicCmd->createDocForVariant(detail, variants.front().versionObjectID);
    variants.erase(variants.begin());
    hideStructureView hidden;
    // The new document is the front one by now.
    host::ActiveContext front = host::ActiveContext::current();
    (void)ac;
    // Taken from the new front context, because ac still describes the one the menu entry was
    // chosen in and would lead to the earlier document.
    IinKOVALogicDocCmd* logicDocCmd = inKOVAPublicationViewActionsLocal::docCommand(&front);
    if (!logicDocCmd)
        return;
    logicDocCmd->mountPlanVariants(detail, variants);
}

void inKOVAPublicationViewPanelActionComponent::doPagePickup(host::ActiveContext* ac) const
{
    // Takes the content of the plans mounted in a chosen document over into the current one. The
    // pickup document is opened, its versions are mapped to those of the selected plan, its plans
    // are paired with plans of the publication, and only then are items picked up and the document
    // relinked. The calls that change the current document come last, so each return before the
    // pickup loop leaves it as it was.
    host::Session& session = host::Session::current();
    const std::vector<host::ui::FileFilter> filters = {
        {u"indd", inKOVAPublicationViewActionsLocal::translated(u"0xa7b00kinKOVAXMLFileFilterKey")}};
    std::string path;
    if (!host::ui::Alerts::ChooseDocument(u"", filters, path))
        return;
    // A document that is open already is the user's: it is read from its file as a copy, so that
    // closing the pickup document never closes (and loses) it.
    host::Database* front = session.frontDocument();
    std::string error;
    host::Database* pickup = session.openDocument(path, error, session.findDocument(path) != nullptr);
    if (!pickup) {
        goxAssert::method(GOX_SITE, "pickupDoc");
        session.setFrontDocument(front);
        return;
    }
    // Opening made the pickup document the front one. The earlier front document is put back at
    // once, so that whatever asks the session for it below finds the user's document and not the
    // pickup file.
    session.setFrontDocument(front);
    // Closes the pickup document on each return from here on. It is set up only after the null
    // check, so the pointer it holds is valid, and it stands ahead of the code that reads the
    // document, which therefore stays open until that code is done.
    struct Closer {
        host::Database* document;
        ~Closer()
        {
            // Opening it made it the front document; the front one stays what it was.
            host::SDKLayoutHelper::CloseDocument(document->GetRootRef(), false, 0, true, 1);
        }
    } closer{pickup};
    IinKOVALogicDocCmd* pickupDocCmd = IinKOVALogicDocCmd::query(pickup->GetRootRef());
    if (!pickupDocCmd) {
        goxAssert::method(GOX_SITE, "pickupDocCmd");
        return;
    }
    IinKOVALogicDocCmd* logicDocCmd = inKOVAPublicationViewActionsLocal::docCommand(ac);
    const goxObjectDetail detail = goxKOVAPublicationViewUtils::getSelectionPlan();
    const goxKOVAObjectRef parent = goxKOVAPublicationViewUtils::getSelectionParent();
    const goxUIDBFacade* facade = goxUIDBFacade::it();
    if (!logicDocCmd || !facade)
        return;
    // The parent is fetched with its children because the plans that follow the selected one are
    // needed too, as targets for the further plans of the pickup document.
    goxObjectDetailRequest request = facade->createPublicationObjectDetailRequest(parent);
    request.setGetChildren();
    const goxObjectDetail parentDetail = facade->getObjectDetail(request);

    // Tells a failed fetch from a document that uses no versions, as the set below could be empty
    // in both cases.
    bool fetched = true;
    std::set<std::wstring> documentVersions;
    // The layers are dropped and the versions merged into one set, so a version used on three
    // layers has to be mapped only once.
    for (const auto& [layer, versions] : pickupDocCmd->getLayerVersionUsage(&fetched))
        documentVersions.insert(versions.begin(), versions.end());
    if (!fetched)
        return;  // reported by the logic plug-in; nothing is changed
    const std::set<std::wstring> publicationVersions(detail.pagePlan.versionObjectIDs.begin(),
                                                     detail.pagePlan.versionObjectIDs.end());
    goxVersionMappingModel::setVersions(documentVersions, publicationVersions);

    std::map<std::wstring, goxObjectDetail> planDetails;
    std::map<std::wstring, std::wstring> planMap;
    const std::vector<goxObjectDetail> children = parentDetail.getChildren();
    // Pairing starts at the selected plan and goes on through its following siblings. With the
    // children A, B and C, B selected, and the pickup plans P1, P2 and P3, P1 goes to B and P2 to
    // C, while P3 is left out because the children have run out. If the selected plan is not among
    // the children, nothing is paired.
    auto child = std::find_if(children.begin(), children.end(),
                              [&](const goxObjectDetail& c) { return c.object == detail.object; });
    for (const auto& [page, pickupPlanID] : pickupDocCmd->getPageToPlanMap()) {
        if (child == children.end())
            break;
        planDetails[child->object.getObjectID()] = *child;
        planMap[pickupPlanID] = child->object.getObjectID();
        ++child;
    }
    // The dialog appears only when some version is still without a mapping after setVersions.
    // applyMappings runs in either case, and a false result ends the command before the document
    // is changed.
    if (!goxVersionMappingModel::allVersionsMapped())
        inKOVAUIUtils::showDialog(kinKOVAPagePickupDialogRsrcID, true);
    if (!goxVersionMappingModel::applyMappings())
        return;

    host::AcquireWaitCursor cursor;
    const std::map<std::wstring, std::wstring> versionMap(goxVersionMappingModel::begin(), goxVersionMappingModel::end());
    // Only the from side of the mapping is passed to the pickup. The versions they are mapped to
    // come in with versionMap when the document is relinked.
    std::vector<std::wstring> versions;
    for (const auto& [from, to] : versionMap)
        versions.push_back(from);
    int page = getCurrentPage(ac);
    if (page == -1) {
        // Plans are picked up from the page the layout view shows; without one there is none.
        goxLogMessage::warning(GOX_SITE, "Page pickup: no page shown in a layout view, nothing picked up");
        return;
    }
    // Each planID here is also a key of planDetails, since both maps were filled in the same step
    // above. So operator[] finds the plan's detail and does not insert an empty one.
    for (const auto& [pickupPlanID, planID] : planMap) {
        if (!logicDocCmd->pickupPlanItems(pickup->GetRootRef(),
                                          goxKOVAObjectRef::Factory::createPlannedPageObjectRef(pickupPlanID), versions,
                                          planDetails[planID], page))
            return;  // reported by the logic plug-in; later plans and the relink are left alone
        ++page;
    }
    // Relinking is done once, after the last plan has been picked up, with both maps leading from
    // the pickup document's IDs to those of the publication.
    logicDocCmd->relinkDocument(versionMap, planMap);
}

void inKOVAPublicationViewPanelActionComponent::doSelectedCellAction(host::ActiveContext* ac, CellActionMode mode) const
{
    IinKOVALogicDocCmd* logicDocCmd = inKOVAPublicationViewActionsLocal::docCommand(ac);
    if (!logicDocCmd)
        return;
    goxObjectDetail detail = goxKOVAPublicationViewUtils::getSelectionPlan();
    IinKOVAPlannedPageData* data = getPlannedPageData();
    if (!data || !data->getPlannedPageData()) {
        goxAssert::method(GOX_SITE, "pageData");
        return;
    }
    // A copy of the grid's model, so that the selected cells, plan cells and mounts read below all
    // belong to one state, even if the grid's data is replaced meanwhile.
    const goxKOVAPlannedPageData model = *data->getPlannedPageData();
    const std::set<int> selected = model.getSelectedCells();
    if (selected.empty())
        return;
    // The cells belong to the page the plan is mounted on, which need not be the page it is named
    // for. As in doRemountPlannedPage, that page goes into detail.name below.
    const int page = goxKOVAPublicationViewUtils::getPagePlanMountedOn(detail);
    if (page == -1) {
        goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVAPublicationViewNotMountedKey", goxLog::info);
        return;
    }
    detail.name = goxKOVAStringUtils::toStdWstring(static_cast<int32_t>(page), false);
    detail.workspace = inKOVAPublicationViewActionsLocal::currentWorkspace();
    // The two lists tell cellAction what to do. Mounting fills only planCells, unmounting only
    // mounted, and remounting both, so that the old content is named along with the plan cells to
    // place again.
    std::vector<int32_t> planCells;
    if (mode == kMountCells || mode == kRemountCells)
        for (int cell : selected) {
            // The grid's cell numbers are not the plan's, so each is translated. A result of -1
            // means that the cell is not on the plan, and it is skipped: with cells 2 and 5
            // selected and -1 for 5, only the plan cell of 2 is passed.
            const int planCell = model.getPlanCell(static_cast<unsigned long>(cell));
            if (planCell != -1)
                planCells.push_back(planCell);
        }
    std::vector<goxPlanMountRef> mounted;
    if (mode == kUnmountCells || mode == kRemountCells)
        for (int cell : selected) {
            // One cell can hold several mounts, so they are appended to a single list for all
            // selected cells.
            const std::vector<goxPlanMountRef> held = model.getMounted(cell);
            mounted.insert(mounted.end(), held.begin(), held.end());
        }
    hideStructureView hidden;
    // The variant is empty when none is chosen. For a plan with markets the menu enables the cell
    // entries only once there is one.
    logicDocCmd->cellAction(detail, mounted, planCells, getSelectedVariant(detail.pagePlan));
}

// ---- the dynamic menu ----

void inKOVAUIPublicationViewDynamicMenu::RebuildMenu(host::ui::ActionID, host::ui::Widget*)
{
    // May run any number of times, since addAction passes over entries that exist already. The
    // positions 1.8 to 1.84 place the variant entries after the remounting of cells at 1.6 and
    // before the creation of a document at 2.0.
    host::ui::ActionManager* actionMgr = &host::ui::ActionManager::current();
    host::ui::MenuManager* menuMgr = &actionMgr->GetMenuManager();
    addAction(u"0xa7b00kinKOVAUIMountAnotherVariantKey", ids::kMountAnotherVariantAction, 1.8, menuMgr, actionMgr);
    addAction(u"0xa7b00kinKOVARemoveCopiedVariantContentKey", ids::kRemoveCopiedVariantContentAction, 1.81, menuMgr,
              actionMgr);
    addAction(u"0xa7b00kinKOVARemoveCommonSiblingVariantContentKey", ids::kRemoveCommonSiblingVariantContentAction,
              1.82, menuMgr, actionMgr);
    addAction(u"0xa7b00kinKOVACopyVariantContentKey", ids::kCopyVariantContentAction, 1.83, menuMgr, actionMgr);
    addAction(u"0xa7b00kinKOVACopySiblingVariantContentKey", ids::kCopySiblingVariantContentAction, 1.84, menuMgr,
              actionMgr);
}

void inKOVAUIPublicationViewDynamicMenu::addAction(const std::u16string& nameKey, host::ui::ActionID action,
                                                   double position, host::ui::MenuManager* menuMgr,
                                                   host::ui::ActionManager* actionMgr) const
{
    // The action and its menu item are added together below, so a registered action means that the
    // item is there too. Without this test each rebuild would add the entry once more.
    if (actionMgr->IsActionRegistered(action))
        return;
    // The action is registered under this component's ID, and its calls go there. registerWith
    // adds the component before the dynamic menu, so it is normally found.
    if (!actionMgr->QueryComponent(kinKOVAPublicationViewPanelActionComponentImpl)) {
        goxAssert::method(GOX_SITE, "actionComponent");
        return;
    }
    actionMgr->RegisterAction(action, kinKOVAPublicationViewPanelActionComponentImpl, nameKey);
    menuMgr->AddMenuItem(action, kinKOVAPublicationViewPopupMenuPath, position, false, 0);
}

// ---- registration ----

bool inKOVAPublicationViewActions::registerWith(host::PlugInRegistrar&)
{
    // Static, because the menu manager is given its address and calls RebuildMenu on it after this
    // function has returned.
    static inKOVAUIPublicationViewDynamicMenu dynamicMenu;
    host::ui::ActionManager& actions = host::ui::ActionManager::current();
    // The component comes first, as each action below is registered under its ID. If it cannot be
    // added, no entry is made.
    if (!actions.AddComponent(kinKOVAPublicationViewPanelActionComponentImpl,
                              std::make_unique<inKOVAPublicationViewPanelActionComponent>()))
        return false;
    // The fixed entries: the plan, its cells, the document, then the view.
    const std::tuple<host::ui::ActionID, const char16_t*, double> entries[] = {
        {ids::kMountAction, u"0xa7b00kinKOVAPublicationViewMountKey", 1.0},
        {ids::kMountOnCurrentPageAction, u"0xa7b00kinKOVAPublicationViewMountOnCurrentPageKey", 1.1},
        {ids::kUnmountAction, u"0xa7b00kinKOVAPublicationViewUnmountKey", 1.2},
        {ids::kRemountAction, u"0xa7b00kinKOVAPublicationViewRemountKey", 1.3},
        {ids::kMountCellsAction, u"0xa7b00kinKOVAPublicationViewMountCellKey", 1.4},
        {ids::kUnmountCellsAction, u"0xa7b00kinKOVAPublicationViewUnmountCellKey", 1.5},
        {ids::kRemountCellsAction, u"0xa7b00kinKOVAPublicationViewRemountCellsKey", 1.6},
        {ids::kCreateDocFromPlanAction, u"0xa7b00kinKOVAPublicationViewCreateDocFromPlanKey", 2.0},
        {ids::kPagePickupAction, u"0xa7b00kinKOVAPublicationViewPagePickupKey", 2.1},
        {ids::kOpenActualPageAction, u"0xa7b00kinKOVAPublicationViewOpenActualPageKey", 2.2},
        {ids::kImportNotesAction, u"0xa7b00kinKOVAPublicationViewImportNotesKey", 2.3},
        {ids::kSaveTemplateAsDocumentAction, u"0xa7b00kinKOVAPublicationViewSaveTemplateAsDocumentKey", 2.4},
        {ids::kLayoutAction + 0, u"0xa7b00kinKOVAPublicationViewPlanOnlyKey", 3.0},
        {ids::kLayoutAction + 1, u"0xa7b00kinKOVAPublicationViewActualOnlyKey", 3.1},
        {ids::kLayoutAction + 2, u"0xa7b00kinKOVAPublicationViewPlanOnTopKey", 3.2},
        {ids::kLayoutAction + 3, u"0xa7b00kinKOVAPublicationViewActualOnTopKey", 3.3},
        {ids::kLayoutAction + 4, u"0xa7b00kinKOVAPublicationViewPlanLeftKey", 3.4},
        {ids::kLayoutAction + 5, u"0xa7b00kinKOVAPublicationViewActualLeftKey", 3.5},
        {ids::kScrollAction, u"0xa7b00kinKOVAPublicationViewScrollKey", 3.6},
        {ids::kRefreshAction, u"0xa7b00kinKOVAPublicationViewRefreshKey", 4.0},
    };
    // An action is registered before its menu item refers to it. A refused registration ends the
    // function with false, and the entries added up to then stay. The positions give the order in
    // the menu, with the whole number as the group: 3.0 to 3.6 hold the layouts and scrolling, 4.0
    // the refresh.
    for (const auto& [action, key, position] : entries) {
        if (!actions.RegisterAction(action, kinKOVAPublicationViewPanelActionComponentImpl, key))
            return false;
        actions.GetMenuManager().AddMenuItem(action, kinKOVAPublicationViewPopupMenuPath, position);
    }
    // Reached only when all the fixed entries are in place. The variant entries are not registered
    // here but by RebuildMenu on this object.
    actions.GetMenuManager().AddDynamicMenu(kinKOVAPublicationViewPopupMenuPath, ids::kDynamicMenuAction, &dynamicMenu);
    return true;
}
