// The main menu's action component: its menus, the states and texts of its entries, and the
// actions it carries out itself. The larger document and selection flows are in
// inKOVAUIActionComponentFlows.cpp.
#include "inKOVAUIActionComponent.h"

#include <memory>
#include <optional>

#include "IinKOVALogicCmd.h"
#include "IinKOVALogicDocCmd.h"
#include "IinKOVAUISuite.h"
#include "goxAttrTreeController.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVATreeViewUtils.h"
#include "goxKOVAURL.h"
#include "goxKOVAUtils.h"
#include "goxLayerVersionController.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxSearchResultModel.h"
#include "goxTreeController.h"
#include "goxTreeModel.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"
#include "host/PlugInManager.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "host/UIDRef.h"
#include "host/ui/Selection.h"
#include "host/ui/UIDriver.h"
#include "inKOVAStructurePanel.h"
#include "inKOVAUICVDialogController.h"
#include "inKOVAUIUtils.h"

namespace inKOVAUIActionSupport {

// Null without a context or a selection manager, and also when the manager has no such suite, so
// every caller has to test the result.
IinKOVAUISuite* querySuite(host::ActiveContext* context)
{
    host::ui::SelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    return selection ? selection->QueryIntegratorSuite<IinKOVAUISuite>() : nullptr;
}

// The command is asked for only when the context has a document. Null thus also stands for "no
// document open", which some callers pass over in silence and doUpdateDocument reports with an
// assertion.
IinKOVALogicDocCmd* documentCommand(host::ActiveContext* context)
{
    return context && context->GetContextDocument() ? inKOVAUIUtils::queryDocCommand(context) : nullptr;
}

} // namespace inKOVAUIActionSupport

namespace inKOVAUIActionComponentLocal {

bool hasDocument(host::ActiveContext* context)
{
    return context && context->GetContextDocument();
}

// The first structure-tree selection read into a default holder.
goxKOVAPageItemDataHolder firstTreeSelection()
{
    goxKOVAPageItemDataHolder holder;
    goxKOVATreeViewUtils::getFirstSelection(holder);
    return holder;
}

// For entries that carry out an action: either enabled or greyed out, never with a check mark.
int16_t enabledIf(bool condition)
{
    return condition ? host::ui::kEnabledAction : host::ui::kDisabled_Unselected;
}

// For entries that show a setting. The off state is still enabled, so that the user can switch the
// setting on; an entry that must be greyed out needs kDisabled_Unselected from its caller.
int16_t checkedIf(bool condition)
{
    return condition ? host::ui::kEnabledAndSelected : host::ui::kEnabledAction;
}

// The user types of documents and templates that can be opened from the server.
bool isOpenableDocumentType(const std::wstring& userType)
{
    return userType == goxKOVAStringSupport::INDESIGN_DOCUMENT || userType == goxKOVAStringSupport::PRODUCT_TEMPLATE_STR ||
           userType == goxKOVAStringSupport::PRICE_TEMPLATE_STR || userType == goxKOVAStringSupport::PAGE_TEMPLATE_STR ||
           userType == goxKOVAStringSupport::MASTER_DOCUMENT_STR;
}

// Whether the action came from a node of the structure tree.
bool invokedFromTreeNode(host::ui::Widget* widget)
{
    const auto* view = widget ? widget->query<host::ui::ControlView>() : nullptr;
    // The comparison works for any row because it tests the widget ID that the tree's rows have in
    // common, not one particular node. Which node is meant has to come from the tree's selection.
    return view && view->GetWidgetID() == kinKOVAStructureRowWidgetType;
}

} // namespace inKOVAUIActionComponentLocal

// ---- the menus ----

const std::vector<inKOVAUIActionComponent::MenuItem>& inKOVAUIActionComponent::menuItems()
{
    // Server and version, the document, the layout selection, tables, the structure tree's
    // object, placing preferences, the plug-in's dialogs, about.
    static const std::vector<MenuItem> items = {
        {kinKOVAUIConnectActionID, u"0xa7b00kinKOVAUIConnectMenuKey", 1.0},
        {kinKOVAUIChangeVersionActionID, u"0xa7b00kinKOVAUIChangeVersionMenuKey", 1.1},
        {kinKOVAUIReloadActionID, u"0xa7b00kinKOVAUIReloadMenuKey", 1.2},
        {kinKOVAUISearchActionID, u"0xa7b00kinKOVASearchKey", 1.3},
        {kinKOVAUIServerURLActionID, u"0xa7b00kinKOVAUIServerURLMenuKey", 1.4},
        {kinKOVAUIUpdateDocumentActionID, u"0xa7b00kinKOVAUIUpdateDocumentMenuKey", 2.0},
        {kinKOVAUISaveToServerActionID, u"0xa7b00kinKOVAUISaveToServerMenuKey", 2.1},
        {kinKOVAUIDBUpdateDialogActionID, u"0xa7b00kinKOVAUIDBUpdateDialogMenuKey", 2.2},
        {kinKOVAUIWritebackDialogActionID, u"0xa7b00kinKOVAUIWritebackDialogMenuKey", 2.3},
        {kinKOVAUILayerVersionsActionID, u"0xa7b00kinKOVAUILayerVersionsMenuKey", 2.4},
        {kinKOVAUIUnlockItemsActionID, u"0xa7b00kinKOVAUIUnlockItemsMenuKey", 2.5},
        {kinKOVAUIRemountItemsActionID, u"0xa7b00kinKOVAUIRemountItemsMenuKey", 2.6},
        {kinKOVAUITidyTagsActionID, u"0xa7b00kinKOVAUITidyTagsMenuKey", 2.7},
        {kinKOVAUIRelinkAssetsActionID, u"0xa7b00kinKOVAUIRelinkAssetsMenuKey", 2.8},
        {kinKOVAUIExportDocumentXMLActionID, u"0xa7b00kinKOVAUIExportDocumentXMLMenuKey", 2.9},
        {kinKOVAUISaveTemplateAsDocumentActionID, u"0xa7b00kinKOVAUISaveTemplateAsDocumentMenuKey", 2.95},
        {kinKOVAUIShowSelectionInTreeActionID, u"0xa7b00kinKOVAUIShowSelectionInTreeMenuKey", 3.0},
        {kinKOVAUISelectionToWorkbenchActionID, u"0xa7b00kinKOVAUISelectionToWorkbenchMenuKey", 3.1},
        {kinKOVAUIUpdateSelectionActionID, u"0xa7b00kinKOVAUIUpdateSelectionMenuKey", 3.2},
        {kinKOVAUIForceUpdateSelectionActionID, u"0xa7b00kinKOVAUIForceUpdateSelectionMenuKey", 3.3},
        {kinKOVAUIWritebackSelectionActionID, u"0xa7b00kinKOVAUIWritebackSelectionMenuKey", 3.4},
        {kinKOVAUIMarkAsPlaceActionID, u"0xa7b00kinKOVAUIMarkAsPlaceMenuKey", 3.5},
        {kinKOVAUIDisplayStatusActionID, u"0xa7b00kinKOVAUIDisplayStatusTrueKey", 3.6},
        {kinKOVAUISetStatusActionID, u"0xa7b00kinKOVAUISetStatusTrueKey", 3.7},
        {kinKOVAUIUpdateTableActionID, u"0xa7b00kinKOVAUIUpdateTableMenuKey", 4.0},
        {kinKOVAUIForceUpdateTableActionID, u"0xa7b00kinKOVAUIForceUpdateTableMenuKey", 4.1},
        {kinKOVAUIUpdateTableContentActionID, u"0xa7b00kinKOVAUIUpdateTableContentMenuKey", 4.2},
        {kinKOVAUIForceUpdateTableContentActionID, u"0xa7b00kinKOVAUIForceUpdateTableContentMenuKey", 4.3},
        {kinKOVAUITreeSelectionToWorkbenchActionID, u"0xa7b00kinKOVAUITreeSelectionToWorkbenchMenuKey", 5.0},
        {kinKOVAUIOpenServerDocumentActionID, u"0xa7b00kinKOVAUIOpenServerDocumentMenuKey", 5.1},
        {kinKOVAUIChangePlacedItemActionID, u"0xa7b00kinKOVAUIChangePlacedItemMenuKey", 5.2},
        {kinKOVAUIUnplaceItemActionID, u"0xa7b00kinKOVAUIUnplaceItemMenuKey", 5.3},
        {kinKOVAUIAutoPlaceBelowActionID, u"0xa7b00kinKOVAUIAutoPlaceBelowMenuKey", 5.4},
        {kinKOVAUIConvertToKOVALinksActionID, u"0xa7b00kinKOVAUIConvertToKOVATagsKey", 5.5},
        {kinKOVAUIMarkMountedItemsActionID, u"0xa7b00kinKOVAUIMarkMountedItemsMenuKey", 5.6},
        {kinKOVAUIRefreshMountedItemsActionID, u"0xa7b00kinKOVAUIRefreshMountedItemsMenuKey", 5.7},
        {kinKOVAUIRefreshTemplatesActionID, u"0xa7b00kinKOVAUIRefreshTemplatesMenuKey", 5.8},
        {kinKOVAUISnapToColumnActionID, u"0xa7b00kinKOVAUISnapToColumnMenuKey", 6.0},
        {kinKOVAUIPlaceInGalleyActionID, u"0xa7b00kinKOVAUIPlaceInGalleyMenuKey", 6.1},
        {kinKOVAUIUseFreeSpaceActionID, u"0xa7b00kinKOVAUIUseFreeSpaceMenuKey", 6.2},
        // Dialog 2320 has no layout yet: its action stays out of the menu.
        {kinKOVAUIDialog2320ActionID, u"0xa7b00kinKOVAUIDialog2320MenuKey", -1},
        {kinKOVAUIDialog4200ActionID, u"0xa7b00kinKOVAUIDialog4200MenuKey", 7.1},
        {kinKOVAUIAboutMenuActionID, u"0xa7b00kinKOVAUIAboutMenuKey", 8.0},
        {kinKOVAUIAboutActionID, u"0xa7b00kinKOVAUIAboutMenuKey", 8.1},
    };
    // The list is built on the first call and lives until the program ends, so the reference stays
    // valid. The positions give the order within the menu, which is why an entry can be slotted in
    // between two others, as 2.95 is between 2.9 and 3.0. A negative position means the action is
    // registered without a menu entry.
    return items;
}

// The component is added first because each action is registered under its ID. The first failure
// ends the registration with false, and the entries after it are neither registered nor added to a
// menu.
bool inKOVAUIActionComponent::registerWith(host::PlugInRegistrar&)
{
    host::ui::ActionManager& actions = host::ui::ActionManager::current();
    if (!actions.AddComponent(kinKOVAUIActionComponentImpl, std::make_unique<inKOVAUIActionComponent>()))
        return false;
    host::ui::MenuManager& menus = actions.GetMenuManager();
    for (const MenuItem& item : menuItems()) {
        // Registration covers the whole table, whatever the position: the entry with -1 gets its
        // action here but fails the position test below, while the one with 6.2 passes both.
        if (!actions.RegisterAction(item.action, kinKOVAUIActionComponentImpl, item.nameKey))
            return false;
        // The about entry of the host's help menu stays out of the plug-in's own menu.
        if (item.action != kinKOVAUIAboutActionID && item.position >= 0)
            menus.AddMenuItem(item.action, kinKOVAUIMainMenuPath, item.position);
    }
    // The about box has two action IDs, one for the plug-in's own menu and one for the help menu.
    // This call gives the second its place, so its position 8.1 in the table is not used for a
    // menu.
    menus.AddMenuItem(kinKOVAUIAboutActionID, u"Main:Help", 100.0);
    // The structure panel's menu: what acts on the tree's selection, which its rows pop up.
    const host::ui::ActionID treeEntries[] = {
        kinKOVAUISearchActionID,           kinKOVAUIServerURLActionID,        kinKOVAUITreeSelectionToWorkbenchActionID,
        kinKOVAUIOpenServerDocumentActionID, kinKOVAUIChangePlacedItemActionID, kinKOVAUIUnplaceItemActionID,
        kinKOVAUIAutoPlaceBelowActionID,   kinKOVAUIConvertToKOVALinksActionID, kinKOVAUIMarkAsPlaceActionID,
        kinKOVAUIMarkMountedItemsActionID, kinKOVAUIRefreshMountedItemsActionID, kinKOVAUIRefreshTemplatesActionID,
    };
    // Positions count up from 1.0 to 12.0, so the order of the array is the order in the panel's
    // menu. The actions were registered in the loop above; here they only gain a second entry, and
    // both entries share one state and one name.
    double position = 1.0;
    for (host::ui::ActionID action : treeEntries) {
        menus.AddMenuItem(action, kinKOVAStructurePanelMenuPath, position);
        position += 1.0;
    }
    return true;
}

// ---- states ----

int16_t inKOVAUIActionComponent::convertState(host::ActiveContext* context, bool canApplyAsset, bool canApplyText)
{
    // Besides returning the state, this method sets fConvertMode, but only on the paths that
    // enable the entry. Each disabled result leaves the mode of an earlier call in place. The
    // caller must therefore call it before it picks the entry's text from the mode.
    if (!inKOVAUIActionComponentLocal::hasDocument(context))
        return host::ui::kDisabled_Unselected;
    const std::vector<goxNodeValue> nodes = goxKOVATreeViewUtils::getSelected();
    // Converting works on exactly one node; with none or several selected there is no single type
    // to choose the mode by.
    if (nodes.size() != 1)
        return host::ui::kDisabled_Unselected;
    switch (nodes.front().type) {
    // An object node needs no suitable frame in the layout, so neither of the two flags is tested
    // and an open document is enough.
    case goxNodeValue::objectNode:
        fConvertMode = false;
        return host::ui::kEnabledAction;
    // Attributes and tables end up in text, so they depend on the text frame answer. With
    // canApplyText false and canApplyAsset true an attribute node stays disabled, while an asset
    // node in the same situation is enabled.
    case goxNodeValue::attributeNode:
    case goxNodeValue::tableNode:
        if (!canApplyText)
            return host::ui::kDisabled_Unselected;
        fConvertMode = true;
        return host::ui::kEnabledAction;
    case goxNodeValue::assetNode:
        if (!canApplyAsset)
            return host::ui::kDisabled_Unselected;
        fConvertMode = true;
        return host::ui::kEnabledAction;
    default:
        return host::ui::kDisabled_Unselected;
    }
}

// Answers the host's question about a list of entries in two stages: first what is common to many
// of them is gathered, then the loop sets a state, and for some entries a text, by action ID. The
// list can hold any subset of the actions in any order, so no case may rely on another having run
// before it.
void inKOVAUIActionComponent::UpdateActionStates(host::ActiveContext* context, host::ui::ActionStateList* list,
                                                 const host::PMPoint&, host::ui::Widget* widget)
{
    if (!list)
        return;
    // The suite is asked once; its six answers are read in this order. With nothing selected in
    // the layout there is no suite to ask: its "all" answers would hold for no selection at all.
    bool gotoPossible = false, canEdit = false, varloTable = false, canMarkAsPlace = false, canApplyAsset = false,
         canApplyText = false;
    IinKOVAUISuite* suite = inKOVAUIActionSupport::querySuite(context);
    const host::ui::SelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    // Dropping the suite here leaves the six flags at false, which disables the entries that
    // depend on them without a separate test in each case.
    if (!selection || !selection->SelectionExists())
        suite = nullptr;
    if (suite) {
        gotoPossible = suite->isGotoSelectionPossible();
        canEdit = suite->canEdit();
        varloTable = suite->isVarloTable();
        canMarkAsPlace = suite->canMarkAsPlaceOf();
        canApplyAsset = suite->canApplyinKOVATemplateAssetFrameData();
        canApplyText = suite->canApplyinKOVATemplateTextFrameData();
    }
    const goxKOVAAppDataHolder& preferences = goxKOVAUtils::getKOVAAppDataHolder(false);
    // The selection's frame data, read once for both status entries when one asks.
    std::optional<goxKOVAPageItemDataHolder> frameData;

    for (int32_t i = 0; i < list->Length(); ++i) {
        const host::ui::ActionID action = list->GetNthAction(i);
        switch (action) {
        case kinKOVAUIReloadActionID:
            list->SetNthActionState(i, inKOVAUIActionComponentLocal::enabledIf(goxUIDBInterface::isConnected()));
            break;
        case kinKOVAUISearchActionID: {
            // The same two conditions as in doSearch, so that the text of the entry matches the
            // search it will start. Change them together.
            const bool below = inKOVAUIActionComponentLocal::invokedFromTreeNode(widget) &&
                               goxKOVATreeViewUtils::getSelected().size() == 1;
            list->SetNthActionState(i, host::ui::kEnabledAction);
            // The text is set in both cases, because the action may still carry the "below" text
            // from the last time the menu was opened on a row.
            list->SetNthActionName(i, below ? u"0xa7b00kinKOVASearchBelowKey" : u"0xa7b00kinKOVASearchKey");
            break;
        }
        case kinKOVAUISnapToColumnActionID:
            list->SetNthActionState(i, inKOVAUIActionComponentLocal::checkedIf(preferences.snapColumn));
            break;
        // Galley placing and the use of free space exclude each other: whichever is on greys out
        // the other. With galleyPlace true and freeSpace false, this entry is checked and the next
        // one disabled; the user has to switch galley placing off before free space can be chosen.
        // With both off, both are enabled and unchecked.
        case kinKOVAUIPlaceInGalleyActionID:
            list->SetNthActionState(i, preferences.freeSpace
                                           ? host::ui::kDisabled_Unselected
                                           : inKOVAUIActionComponentLocal::checkedIf(preferences.galleyPlace));
            break;
        case kinKOVAUIUseFreeSpaceActionID:
            list->SetNthActionState(i, preferences.galleyPlace
                                           ? host::ui::kDisabled_Unselected
                                           : inKOVAUIActionComponentLocal::checkedIf(preferences.freeSpace));
            break;
        // These entries leave the layout as it is from the menu's point of view: they need a
        // selection that leads to an object, but not one that can be edited.
        case kinKOVAUIShowSelectionInTreeActionID:
        case kinKOVAUISelectionToWorkbenchActionID:
        case kinKOVAUIWritebackSelectionActionID:
            list->SetNthActionState(i, inKOVAUIActionComponentLocal::enabledIf(gotoPossible));
            break;
        // Updating needs both answers. For a selection with gotoPossible true and canEdit false,
        // the three entries above are enabled and these two are not.
        case kinKOVAUIUpdateSelectionActionID:
        case kinKOVAUIForceUpdateSelectionActionID:
            list->SetNthActionState(i, inKOVAUIActionComponentLocal::enabledIf(gotoPossible && canEdit));
            break;
        case kinKOVAUIUpdateTableActionID:
        case kinKOVAUIForceUpdateTableActionID:
        case kinKOVAUIUpdateTableContentActionID:
        case kinKOVAUIForceUpdateTableContentActionID:
            list->SetNthActionState(i, inKOVAUIActionComponentLocal::enabledIf(varloTable));
            break;
        case kinKOVAUIMarkAsPlaceActionID: {
            const std::vector<goxNodeValue> nodes = goxKOVATreeViewUtils::getSelected();
            int16_t state = host::ui::kDisabled_Unselected;
            // The order of the tests matters. The size is checked before front() is used, and
            // canEdit can be true only when the suite was there to answer, so the suite is not
            // null when it is asked about the mark. The check mark then tells whether the
            // selection is already marked as the place of this tree object.
            if (nodes.size() == 1 && !nodes.front().objectRef.empty() && canEdit && canMarkAsPlace)
                state = inKOVAUIActionComponentLocal::checkedIf(suite->isMarkedPlaceOf(nodes.front().objectRef));
            list->SetNthActionState(i, state);
            break;
        }
        case kinKOVAUIDisplayStatusActionID:
        case kinKOVAUISetStatusActionID: {
            // This also guards the use of the suite below: canEdit stays false when there is no
            // suite.
            if (!canEdit) {
                list->SetNthActionState(i, host::ui::kDisabled_Unselected);
                break;
            }
            // The first of the two status entries in the list reads the frame data and the second
            // finds it already there. The optional lives for one call only, so a changed selection
            // is read afresh the next time the states are asked for.
            if (!frameData) {
                frameData.emplace();
                suite->getinKOVAPageItemData(*frameData);
            }
            const goxKOVAPageItemDataHolder& holder = *frameData;
            // Records 1 and 3 count as one case for the texts and all other values as the other.
            // Record 0 disables both status entries; the set entry then also keeps the text it
            // had, whereas the display entry still gets one.
            const bool setToFalse = holder.statusRecord == 1 || holder.statusRecord == 3;
            list->SetNthActionState(i, inKOVAUIActionComponentLocal::enabledIf(holder.statusRecord != 0));
            if (action == kinKOVAUIDisplayStatusActionID)
                list->SetNthActionName(i, setToFalse ? u"0xa7b00kinKOVAUIDisplayStatusFalseKey"
                                                     : u"0xa7b00kinKOVAUIDisplayStatusTrueKey");
            else if (holder.statusRecord != 0)
                list->SetNthActionName(i, setToFalse ? u"0xa7b00kinKOVAUISetStatusTrueKey"
                                                     : u"0xa7b00kinKOVAUISetStatusFalseKey");
            break;
        }
        case kinKOVAUITreeSelectionToWorkbenchActionID:
        case kinKOVAUIUnplaceItemActionID:
        case kinKOVAUIChangePlacedItemActionID:
            // A selected node alone is not enough: these three work on an object, so the first
            // selected node must yield an object reference.
            list->SetNthActionState(i, inKOVAUIActionComponentLocal::enabledIf(
                                           !inKOVAUIActionComponentLocal::firstTreeSelection().objectRef.empty()));
            break;
        case kinKOVAUIOpenServerDocumentActionID: {
            // This overload also delivers the user type, which alone decides here. Only the first
            // selected node counts, even when several are selected.
            goxKOVAPageItemDataHolder holder;
            std::wstring userType;
            goxKOVATreeViewUtils::getFirstSelection(holder, userType);
            list->SetNthActionState(i, inKOVAUIActionComponentLocal::enabledIf(
                                           inKOVAUIActionComponentLocal::isOpenableDocumentType(userType)));
            break;
        }
        case kinKOVAUIConvertToKOVALinksActionID:
            list->SetNthActionState(i, convertState(context, canApplyAsset, canApplyText));
            // Set last, also for a disabled entry: the mode as it now stands.
            list->SetNthActionName(i, fConvertMode ? u"0xa7b00kinKOVAUIConvertToKOVATagsKey"
                                                   : u"0xa7b00kinKOVAUIConvertToKOVAProductTemplateKey");
            break;
        case kinKOVAUIAutoPlaceBelowActionID:
            // Any single node enables the entry, whatever its type. doAutoPlaceBelow then looks
            // for the object on the selection's path and does nothing when there is none.
            list->SetNthActionState(
                i, inKOVAUIActionComponentLocal::enabledIf(goxKOVATreeViewUtils::getSelected().size() == 1));
            break;
        case kinKOVAUIMarkMountedItemsActionID:
            // Without a document the entry is greyed out even while marking is switched on, since
            // the marks show what is placed in the document.
            list->SetNthActionState(i,
                                    inKOVAUIActionComponentLocal::hasDocument(context)
                                        ? inKOVAUIActionComponentLocal::checkedIf(goxTreeModel::it().markMountedItems)
                                        : host::ui::kDisabled_Unselected);
            break;
        case kinKOVAUIRefreshMountedItemsActionID:
            // Refreshing needs a document and marking switched on. With marking off there are no
            // marks to renew, and doMarkMountedItems would otherwise hand the tree a list nobody
            // asked to see.
            list->SetNthActionState(
                i, inKOVAUIActionComponentLocal::enabledIf(inKOVAUIActionComponentLocal::hasDocument(context) &&
                                                           goxTreeModel::it().markMountedItems));
            break;
        case kinKOVAUIRefreshTemplatesActionID:
            list->SetNthActionState(i, host::ui::kEnabledAction);
            break;
        case kinKOVAUISaveTemplateAsDocumentActionID:
            list->SetNthActionState(
                i, inKOVAUIActionComponentLocal::enabledIf(inKOVAUIActionComponentLocal::hasDocument(context)));
            break;
        default:
            // The host's state stands (its own enabling, or an ID none of the rules names).
            break;
        }
    }
}

// ---- actions ----

void inKOVAUIActionComponent::DoAction(host::ActiveContext* context, host::ui::ActionID action, const host::PMPoint&,
                                       host::ui::Widget* widget)
{
    // The states from UpdateActionStates are not tested again here. A handler must therefore cope
    // by itself with a missing document or an empty selection, as the ones below do by testing for
    // null or an empty path.
    switch (action) {
    case kinKOVAUIAboutActionID:
    case kinKOVAUIAboutMenuActionID:
        goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVAUIAboutBoxStringKey", goxLog::info);
        break;
    case kinKOVAUIConnectActionID:
        inKOVAUIUtils::showDialog(kinKOVAConnectDialogRsrcID, true);
        break;
    case kinKOVAUIChangeVersionActionID:
        inKOVAUICVDialogController::openChooseVersion();
        break;
    case kinKOVAUIUpdateDocumentActionID:
        doUpdateDocument(context);
        break;
    case kinKOVAUILayerVersionsActionID:
        goxLayerVersionController::it().openDialog(false);
        break;
    case kinKOVAUIDBUpdateDialogActionID:
        // The update and the write-back entry open the same dialog; the flag alone tells it which
        // of the two is wanted.
        inKOVAUIUtils::showDBUpdateDialog(false);
        break;
    case kinKOVAUIWritebackDialogActionID:
        inKOVAUIUtils::showDBUpdateDialog(true);
        break;
    case kinKOVAUISaveToServerActionID:
        doSaveToDoc(context);
        break;
    case kinKOVAUIDialog2320ActionID:
        inKOVAUIUtils::showDialog(2320, true);
        break;
    case kinKOVAUIDialog4200ActionID:
        inKOVAUIUtils::showDialog(kinKOVALineStylesDialogRsrcID, true);
        break;
    case kinKOVAUIReloadActionID:
        goxUIDBFacade::it()->reload();
        break;
    case kinKOVAUIServerURLActionID:
        doServerURL(widget);
        break;
    case kinKOVAUIUnlockItemsActionID:
        // Unlocking and remounting share one dialog as well, with false for unlocking and true for
        // remounting.
        inKOVAUIUtils::showMountedItemsDialog(false);
        break;
    case kinKOVAUIRemountItemsActionID:
        inKOVAUIUtils::showMountedItemsDialog(true);
        break;
    case kinKOVAUISearchActionID:
        doSearch(widget);
        break;
    case kinKOVAUISnapToColumnActionID:
    case kinKOVAUIPlaceInGalleyActionID:
    case kinKOVAUIUseFreeSpaceActionID:
        // The action ID is passed on because it is the only thing that says which of the three
        // settings is to be switched.
        togglePersitantState(context, action);
        break;
    case kinKOVAUIShowSelectionInTreeActionID:
    case kinKOVAUISelectionToWorkbenchActionID:
    case kinKOVAUIWritebackSelectionActionID:
    case kinKOVAUIUpdateSelectionActionID:
    case kinKOVAUIForceUpdateSelectionActionID:
    case kinKOVAUIUpdateTableActionID:
    case kinKOVAUIForceUpdateTableActionID:
    case kinKOVAUIUpdateTableContentActionID:
    case kinKOVAUIForceUpdateTableContentActionID:
    case kinKOVAUIMarkAsPlaceActionID:
    case kinKOVAUISetStatusActionID:
    case kinKOVAUITreeSelectionToWorkbenchActionID:
        // One method serves all of these, and the ID tells it what to do with the selection. An
        // entry added here needs its own state rule in UpdateActionStates, or else the host's
        // state stands.
        doSelectionAction(context, action);
        break;
    case kinKOVAUIUnplaceItemActionID:
    case kinKOVAUIChangePlacedItemActionID:
        changePlacedItemAction(context, action);
        break;
    case kinKOVAUIOpenServerDocumentActionID:
        doOpenDoc(context);
        break;
    case kinKOVAUIConvertToKOVALinksActionID:
        doConvertToKOVALinks(context);
        break;
    case kinKOVAUIAutoPlaceBelowActionID:
        doAutoPlaceBelow();
        break;
    case kinKOVAUIMarkMountedItemsActionID:
        // The flag separates switching from refreshing: true flips the marking first, false keeps
        // it and only fetches the placed objects again.
        doMarkMountedItems(context, true);
        break;
    case kinKOVAUIRefreshMountedItemsActionID:
        doMarkMountedItems(context, false);
        break;
    case kinKOVAUIRefreshTemplatesActionID:
        goxKOVATreeViewUtils::buildTemplateDropDown();
        break;
    case kinKOVAUITidyTagsActionID:
        // With no document the command is null and the action ends without a message.
        if (IinKOVALogicDocCmd* logicDocCmd = inKOVAUIActionSupport::documentCommand(context))
            logicDocCmd->tidyTags();
        break;
    case kinKOVAUIExportDocumentXMLActionID:
        doExportDocumentXML(context);
        break;
    case kinKOVAUIRelinkAssetsActionID:
        // This goes through the host's scripting and so works on the active document, not on the
        // context passed in. The inner quotation marks are escaped because the XML is a string
        // argument within the script.
        handleScript(L"app.activeDocument.xmlAction(\"<relinkAssets/>\");");
        break;
    case kinKOVAUISaveTemplateAsDocumentActionID:
        inKOVAUIUtils::saveTemplateAsDocument(context);
        break;
    default:
        // The display-status entry (0xa7b4f) and IDs of no rule do nothing.
        break;
    }
}

// The dialog and this method communicate through the updateOptions of the attribute tree
// controller: the dialog writes them, and they are read once showDialog has returned. That works
// only as long as the call returns after the dialog is closed.
void inKOVAUIActionComponent::doUpdateDocument(host::ActiveContext* context)
{
    inKOVAUIUtils::showDialog(kinKOVAUpdateDialogRsrcID, true);
    // The options as the dialog left them (getUpdateOptions would make them anew from the tree,
    // without the dialog's apply flag and choices).
    const goxUpdateOptions options = goxAttrTreeController::it().updateOptions;
    // Tested before the command is asked for, so that leaving the dialog without confirming
    // neither touches the document nor raises the assertion.
    if (!options.confirmed)
        return;
    IinKOVALogicDocCmd* logicDocCmd = inKOVAUIActionSupport::documentCommand(context);
    if (!logicDocCmd) {
        goxAssert::method(GOX_SITE, "logicDocCmd");
        return;
    }
    logicDocCmd->update(options, host::UIDRef::gNull);
}

// Two ways lead to the fetching of the placed objects. If marking is off and toggle is true, the
// flag becomes true and the list is fetched. If marking is on and toggle is true, the flag becomes
// false and the method ends early. With toggle false the flag is left alone and the list is always
// fetched.
void inKOVAUIActionComponent::doMarkMountedItems(host::ActiveContext* context, bool toggle)
{
    if (toggle) {
        // Must come before the flag is read, since the test below is about the new value and not
        // the old one.
        goxTreeController::it().toggleMarkingMountedItems();
        // Switched off, the controller has rebuilt the tree without marks.
        if (!goxTreeModel::it().markMountedItems)
            return;
    }
    IinKOVALogicDocCmd* logicDocCmd = inKOVAUIActionSupport::documentCommand(context);
    // Without a document command an empty list is passed instead of skipping the call, so that the
    // tree does not go on showing marks from a list set earlier.
    goxTreeController::it().setMountedItems(logicDocCmd ? logicDocCmd->getPlacedObjects()
                                                        : std::vector<goxObjectDetailRequest>());
}

void inKOVAUIActionComponent::doExportDocumentXML(host::ActiveContext* context)
{
    IinKOVALogicDocCmd* logicDocCmd = inKOVAUIActionSupport::documentCommand(context);
    if (!logicDocCmd)
        return;
    const std::u16string name =
        inKOVAUIActionComponentLocal::hasDocument(context) ? context->GetContextDocument()->name() : u"document";
    host::Session& session = host::Session::current();
    std::string path;
    const std::vector<host::ui::FileFilter> filters = {{u"xml", session.translate(u"0xa7b00kinKOVAXMLFileFilterKey")}};
    // Cancelling ends the export before the question about the frame IDs is asked, and nothing is
    // written.
    if (!host::ui::Alerts::ChooseSaveFile(u"", name, filters, path))
        return;
    // Buttons are counted from 1, so the 1 after the texts makes "Yes" the default and an answer
    // of 1 means "Yes". Swapping the two texts would reverse the meaning of the comparison below.
    const int answer = host::ui::Alerts::ModalAlert(session.translate(u"0xa7b00kinKOVAUIIncludeFrameIDKey"),
                                                    {u"Yes", u"No"}, 1, host::ui::AlertIcon::Question);
    logicDocCmd->dumpDocument(goxKOVAStringUtils::fromUTF8(path), answer == 1);
}

// Places what lies below the selected object in the version currently set in the facade. A
// selection without an object ends quietly, because the menu entry is enabled for any single node;
// a missing command is reported with an assertion.
void inKOVAUIActionComponent::doAutoPlaceBelow()
{
    std::vector<goxKOVAObjectRef> path;
    goxKOVATreeViewUtils::getFirstObjectSelectionPath(path);
    if (path.empty())
        return;
    IinKOVALogicCmd* logicCmd = IinKOVALogicCmd::query();
    if (!logicCmd) {
        goxAssert::method(GOX_SITE, "logicCmd");
        return;
    }
    // The last element of the path is the selected object itself; the ones before it are the
    // objects above it.
    logicCmd->autoPlaceBelow(path.back(), goxUIDBFacade::it()->getCurrentVersion());
}

// The dialog edits the shared URL object in place, so the method has to keep the earlier state
// itself in order to apply only afterwards what has changed.
void inKOVAUIActionComponent::doServerURL(host::ui::Widget* widget)
{
    const std::wstring editor = getEditor(widget);
    goxKOVAURL& url = goxKOVAURL::uiURL();
    url.setGOXUrl(editor);
    // A copy by value, taken after the editor is set and before the dialog opens. As a reference
    // it would follow the dialog's edits, and applyChanges would compare the URL with itself.
    // Taken before setGOXUrl, it would make the editor look like a change by the user.
    const goxKOVAURL previous = url;
    inKOVAUIUtils::showDialog(kinKOVAURLDialogRsrcID, true);
    goxKOVAURL::uiURL().applyChanges(previous, editor);
}

// The search model is shared and outlives the dialog, so its settings are put in place before the
// dialog opens and its result is read after it has closed.
void inKOVAUIActionComponent::doSearch(host::ui::Widget* widget)
{
    goxSearchResultModel* model = goxSearchResultModel::it();
    model->templateSearch = false;
    // Reset on each call; otherwise the root of an earlier search below a node would still narrow
    // a search started from the main menu.
    model->searchRoot = goxKOVAObjectRef();
    const char16_t* title = u"0xa7b00kinKOVASearchKey";
    // The origin has to be checked as well as the selection: from the main menu the search covers
    // everything, even when one node happens to be selected in the tree.
    if (inKOVAUIActionComponentLocal::invokedFromTreeNode(widget)) {
        const std::vector<goxNodeValue> nodes = goxKOVATreeViewUtils::getSelected();
        if (nodes.size() == 1) {
            model->searchRoot = nodes.front().objectRef;
            title = u"0xa7b00kinKOVASearchBelowKey";
        }
    }
    inKOVAUIUtils::showDialog(kinKOVASearchDialogRsrcID, true, host::Session::current().translate(title));
    const std::vector<goxKOVAObjectRef> path = model->selectedTypeAheadResult.path;
    // The tree moves only when the path ends in a real object. The emptiness test has to come
    // first, as back() on an empty vector is undefined.
    if (!path.empty() && !path.back().getObjectID().empty())
        goxKOVATreeViewUtils::showObject(path);
}
