/*
 * Shows what differs between a document and the database as trees of tickable rows, then carries
 * out the ticked differences, on the document or, in write-back mode, on the database. The items
 * and their ticks live in two static models, not in widgets: row observers write ticks there, and
 * the tree adaptors and the counts read them back, so after a change the trees' roots are changed
 * to make the rows again. Opening the dialog fetches the data, fills the model, then builds the
 * rows. Selecting a row shows its place in the document, which may switch layers; that browsing
 * runs inside a command sequence, which is dropped before OK or Cancel calls on the logic plug-in.
 */
#include "inKOVAUIDBUpdateDialog.h"

#include "IinKOVALogicDocCmd.h"
#include "goxDBUpdateModel.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxObjectListDBUpdateModel.h"
#include "goxReportError.h"
#include "goxUIGOXAdaptor.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/Hierarchy.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/PlugInManager.h"
#include "host/Session.h"
#include "host/Table.h"
#include "host/TextFrames.h"
#include "host/ui/Layout.h"
#include "host/ui/Selection.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "inKOVABaseCommandSequence.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAUIDocumentSelection.h"
#include "inKOVAUIListTreeDialogController.h"
#include "inKOVAUIMWRDialogController.h"
#include "inKOVAUITreeNodeObserverBridge.h"
#include "inKOVAUIUtils.h"

using host::ui::NodeID;
using host::ui::Widget;
using UpdateModel = goxDBUpdateModel;
using ObjectListModel = goxObjectListDBUpdateModel;

namespace inKOVAUIDBUpdateLocal {

// Names the command sequence that covers the browsing. The dialog's registered layout spells the
// same key out for its title, so a change here has to be made there too.
constexpr const char16_t* kTitleKey = u"0xa7b00kinKOVAUIDBUDialogTitleKey";

// The layout of the trees: the limit above the select-all box, the middle half-way down from the
// write-back tree's top.
struct TreeLayout {
    double limit;
    double middle;
};

// Both numbers come from the top edges of the tree and of the select-all box, so the result stays
// the same while the bottoms of the trees are being changed. With the registered layout the tree
// starts at 40 and the box at 335: the limit is 330 and the middle 40 + 290 * 0.5 = 185, which is
// where the object list tree is registered to start.
TreeLayout treeLayout(const inKOVAWidget& tree, const inKOVAWidget& selectAll)
{
    const double limit = selectAll.getTop() - 5;
    return {limit, tree.getTop() + (limit - tree.getTop()) * 0.5};
}

// ---- Document operations ----

host::Database* frontDocument()
{
    return host::Session::current().frontDocument();
}

// The document layer an item lies on; the null reference when it cannot be found.
host::UIDRef layerOf(const host::UIDRef& item)
{
    host::Database* db = item.GetDataBase();
    if (!db || item.GetUID() == host::kInvalidUID)
        return host::UIDRef::gNull;
    const auto* hier = db->query<host::Hierarchy>(item.GetUID());
    if (!hier) {
        goxAssert::method(GOX_SITE, "hier");
        return host::UIDRef::gNull;
    }
    const host::LayerUtils* layerUtils = host::QueryUtils<host::LayerUtils>();
    // Two steps are needed: the item's hierarchy leads to its spread layer, and that in turn names
    // the document layer. showOnlyLayer compares this UID with the entries of the document's layer
    // list, so the spread layer's own UID would match none of them.
    const auto* spreadLayer = layerUtils ? db->query<host::SpreadLayer>(layerUtils->GetLayerUID(hier)) : nullptr;
    if (!spreadLayer) {
        goxAssert::method(GOX_SITE, "spreadLayer");
        return host::UIDRef::gNull;
    }
    return host::UIDRef(db, spreadLayer->GetDocLayerUID());
}

// Leaves only the layer visible: every other user layer of its document is hidden with the host's
// show/hide layer command, only layers whose visibility differs being switched.
void showOnlyLayer(const host::UIDRef& layer)
{
    host::Database* db = layer.GetDataBase();
    // A reference without a database names no layer. Leaving here keeps the visibility as it is;
    // going on would match no entry and hide every user layer.
    if (!db)
        return;
    const auto* layerList = db->query<host::LayerList>(db->GetRootUID());
    if (!layerList) {
        goxAssert::method(GOX_SITE, "layerList");
        return;
    }
    // Example: of the user layers A (visible), B (hidden) and C (visible), B is wanted. A and C
    // are switched off and B on, three commands in all; a second call for B finds each layer as
    // wanted and issues none.
    for (int32_t i = 0; i < layerList->GetCount(); ++i) {
        const host::DocumentLayer* docLayer = layerList->QueryLayer(i);
        if (!docLayer) {
            goxAssert::method(GOX_SITE, "docLayer");
            return;
        }
        // The pages layer is the host's own, not one the user shows or hides.
        if (!docLayer->IsUserLayer())
            continue;
        const bool show = layerList->GetNthLayerUID(i) == layer.GetUID();
        if (show == docLayer->IsVisible())
            continue;
        std::unique_ptr<host::Command> showHideLayerCmd = host::CmdUtils::CreateCommand(host::kShowLayerCmdBoss);
        if (!showHideLayerCmd) {
            goxAssert::method(GOX_SITE, "showHideLayerCmd");
            return;
        }
        auto* showHideData = showHideLayerCmd->query<host::BoolData>();
        if (!showHideData) {
            goxAssert::method(GOX_SITE, "showHideData");
            return;
        }
        // The same command shows and hides; this flag chooses the direction, so it has to be set
        // before the command is processed.
        showHideData->Set(show);
        showHideLayerCmd->SetItemList(host::UIDList(host::UIDRef(db, layerList->GetNthLayerUID(i))));
        // A layer that cannot be switched does not stop the others. The error code is global and
        // would otherwise still be set when later commands run, so it is put back to success here.
        if (host::CmdUtils::ProcessCommand(showHideLayerCmd.get()) != host::kSuccess)
            host::Session::current().SetGlobalErrorCode(host::kSuccess);
    }
}

// The frame that holds the item: for a table, the graphic frame two levels above the text frame
// in which the table's anchor lies; any other item itself; without a reference, the null one.
host::UIDRef frameHolding(const goxPageItemIDData& item)
{
    const host::UIDRef* reference = item.getReference();
    if (!reference || !reference->GetDataBase())
        return host::UIDRef::gNull;
    host::Database* db = reference->GetDataBase();
    const auto* table = db->query<host::TableTextContainer>(reference->GetUID());
    // Whatever is not a table is taken to be a frame already and is returned without a look at its
    // hierarchy.
    if (!table)
        return *reference;
    const host::UIDRef story = table->GetTextModel();
    const auto* frameList = db->query<host::FrameList>(story.GetUID());
    if (!frameList) {
        goxAssert::method(GOX_SITE, "frameList");
        return host::UIDRef::gNull;
    }
    host::UID at = frameList->QueryFrameContaining(table->GetAnchorTextIndex());
    // Climbs from the text frame to its parent and from there to the graphic frame. An invalid
    // parent ends the climb early and gives the null reference below. storyOfFrame goes the
    // opposite way, from the graphic frame down to its first child.
    for (int level = 0; level < 2 && at != host::kInvalidUID; ++level) {
        const auto* hier = db->query<host::Hierarchy>(at);
        if (!hier) {
            goxAssert::method(GOX_SITE, "textHier");
            return host::UIDRef::gNull;
        }
        at = hier->GetParentUID();
    }
    return at == host::kInvalidUID ? host::UIDRef::gNull : host::UIDRef(db, at);
}

// The story of the text frame below the frame's first child; the null reference when none.
host::UIDRef storyOfFrame(const host::UIDRef& frame)
{
    host::Database* db = frame.GetDataBase();
    const auto* hier = db ? db->query<host::Hierarchy>(frame.GetUID()) : nullptr;
    // Expects the graphic frame, not the text frame inside it, because the text frame is looked
    // for at child 0. A reference without a database ends here as well, like a frame that has no
    // children.
    if (!hier || hier->GetChildCount() == 0) {
        goxAssert::method(GOX_SITE, "splineHier");
        return host::UIDRef::gNull;
    }
    const auto* textFrame = db->query<host::MultiColumnTextFrame>(hier->GetChildUID(0));
    if (!textFrame) {
        goxAssert::method(GOX_SITE, "textFrame");
        return host::UIDRef::gNull;
    }
    return host::UIDRef(db, textFrame->GetTextModelUID());
}

// The story a table entry lies in: the table's own, or, when the entry names the frame that holds
// the table's anchor (as the document's update data does), that frame's story.
host::UIDRef storyOfTable(const goxPageItemIDData& item)
{
    const host::UIDRef* reference = item.getReference();
    host::Database* db = reference ? reference->GetDataBase() : nullptr;
    if (!db) {
        goxAssert::method(GOX_SITE, "tableTextContainer");
        return host::UIDRef::gNull;
    }
    if (const auto* table = db->query<host::TableTextContainer>(reference->GetUID()))
        return table->GetTextModel();
    // Not a table, so the reference is treated as the graphic frame around it. The range of such
    // an entry then counts in that frame's story.
    return storyOfFrame(*reference);
}

// Selects the range of the story with the type tool, leaving only the layer of `layerItem` visible.
void showText(const host::UIDRef& story, const host::UIDRef& layerItem, int32_t start, int32_t end)
{
    host::ui::SelectionManager* selection = inKOVAUIDocumentSelection::activeSelection();
    // Tested before the tool is changed, so an entry whose story could not be found leaves the
    // user's current tool alone.
    if (!selection || story == host::UIDRef::gNull)
        return;
    inKOVAUIDocumentSelection::activateTypeTool();
    if (!selection->QueryIntegratorSuite<host::ui::TextSelectionSuite>()) {
        goxAssert::method(GOX_SITE, "textSelectionSuite");
        return;
    }
    // The layer is switched before the range is selected, so that the text already lies on a
    // visible layer when the selection is made. The layer item is passed apart from the story
    // because layerOf needs something with a hierarchy, which is the frame.
    showOnlyLayer(layerOf(layerItem));
    inKOVAUIDocumentSelection::selectTextRange(*selection, story, start, end);
}

// Selects the frame holding the item with the selection tool, leaving only its layer visible.
void showFrame(const goxPageItemIDData& item)
{
    host::ui::SelectionManager* selection = inKOVAUIDocumentSelection::activeSelection();
    if (!selection)
        return;
    inKOVAUIDocumentSelection::activateLayoutSelectionTool();
    const host::UIDRef frame = frameHolding(item);
    if (frame == host::UIDRef::gNull)
        return;
    auto* layoutSelectionSuite = selection->QueryIntegratorSuite<host::ui::LayoutSelectionSuite>();
    if (!layoutSelectionSuite) {
        goxAssert::method(GOX_SITE, "layoutSelectionSuite");
        return;
    }
    showOnlyLayer(layerOf(frame));
    // Replaces the previous selection instead of adding to it, and scrolls the layout to the
    // frame, which may lie on another spread than the one in view.
    layoutSelectionSuite->SelectPageItems(host::UIDList(frame), host::ui::LayoutSelectionSuite::kReplace,
                                          host::ui::LayoutSelectionSuite::kScrollIntoView);
}

void clearDocumentSelection()
{
    if (host::ui::SelectionManager* selection = inKOVAUIDocumentSelection::activeSelection())
        selection->DeselectAll();
}

// The path of the single selected node of a tree; false when not exactly one node is selected
// (or, after "nodeID", it is not an integer-path node).
bool singleSelectedPath(const inKOVATreeViewWidget& tree, goxIntPath& path)
{
    // The path is written only when the answer is true; on false the caller's value stays
    // untouched and must not be used.
    host::ui::NodeIDList nodes;
    tree.getSelectedNodes(nodes);
    if (nodes.size() != 1)
        return false;
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(nodes.front());
    if (!id) {
        goxAssert::method(GOX_SITE, "nodeID");
        return false;
    }
    path = id->getPath();
    return true;
}

// Wraps the default constructor of T in a factory for the registrar. Each call of the factory
// makes a new object, so two widgets of one class do not share an observer or controller.
template <class T>
std::function<std::unique_ptr<host::ui::WidgetInterface>()> make()
{
    return [] { return std::make_unique<T>(); };
}

} // namespace inKOVAUIDBUpdateLocal

// ---- Controller ----

inKOVAUIDBUpdateDialogController::inKOVAUIDBUpdateDialogController()
    : fTree(kinKOVADBUTreeWidgetID),
      fObjectListTree(kinKOVADBUObjectListTreeWidgetID),
      fPerspective(kinKOVADBUPerspectiveWidgetID),
      fWorkspaceLabel(kinKOVADBUWorkspaceLabelWidgetID),
      fWorkspace(kinKOVADBUWorkspaceWidgetID, L" "),
      fObjectListBox(kinKOVADBUObjectListBoxWidgetID),
      fHideTablesBox(kinKOVADBUHideTablesBoxWidgetID),
      fSelectAll(kinKOVADBUSelectAllWidgetID),
      fCount(kinKOVADBUCountWidgetID),
      fInheritedBox(kinKOVADBUInheritedBoxWidgetID)
{
}

// Deleting the sequence aborts it, undoing the browsing.
inKOVAUIDBUpdateDialogController::~inKOVAUIDBUpdateDialogController() = default;

// The workspace list is left out on purpose: InitializeDialogFields activates it itself, because
// in write-back mode it must first be told to hide terminated workspaces.
void inKOVAUIDBUpdateDialogController::bindWidgets()
{
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    for (inKOVAWidget* widget : std::initializer_list<inKOVAWidget*>{&fTree, &fObjectListTree, &fPerspective, &fWorkspaceLabel,
                                                                     &fObjectListBox, &fHideTablesBox, &fSelectAll, &fCount,
                                                                     &fInheritedBox})
        widget->activate(adaptor);
}

void inKOVAUIDBUpdateDialogController::InitializeDialogFields(host::ui::ActiveContext* context)
{
    using namespace inKOVAUIDBUpdateLocal;
    const Widget* panel = GetWidget();
    // The mode comes from a flag on the dialog's panel and is read anew at each opening. A missing
    // panel or flag means updating the document, not writing back.
    const auto* flag = panel ? panel->query<host::ui::BoolData>() : nullptr;
    fWriteBack = flag && flag->Get();
    // The old sequence has to end before the next one begins. With the assignment alone the new
    // sequence would be made first and the old one deleted afterwards, so the two would overlap.
    fSequence.reset();
    fSequence = std::make_unique<inKOVABaseCommandSequence>(
        host::PMString(host::Session::current().translate(kTitleKey)), true);
    bindWidgets();

    // One dialog serves both modes, and each branch sets every widget that depends on the mode,
    // shown or hidden. The inherited box lies on the same line as the object list and hide-tables
    // boxes, so the two groups must not be visible together.
    if (fWriteBack) {
        fWorkspaceLabel.show();
        fWorkspace.setHideTerminatedWorkspaces(true);
        fWorkspace.activate(DialogControllerIPanelControlDataAdaptor(this));
        fWorkspace.select(0, false);
        fWorkspace.show();
        fObjectListBox.hide();
        fHideTablesBox.hide();
        fInheritedBox.show();
    } else {
        fWorkspaceLabel.hide();
        // Activated even though it is hidden in this mode, because OK and Cancel deactivate the
        // list in either mode.
        fWorkspace.activate(DialogControllerIPanelControlDataAdaptor(this));
        fWorkspace.hide();
        fObjectListBox.show();
        fHideTablesBox.show();
        fInheritedBox.hide();
    }

    const TreeLayout layout = treeLayout(fTree, fSelectAll);
    fObjectListTree.setBottom(layout.limit);
    // The object list is offered only when updating the document. With its box ticked the trees
    // share the height, in the registered layout 40 to 185 and 185 to 330; otherwise the update
    // tree takes all of it, 40 to 330.
    if (!fWriteBack && fObjectListBox.getState()) {
        fTree.setBottom(layout.middle);
        fObjectListTree.show();
        fObjectListTree.shiftTopTo(layout.middle);
    } else {
        fObjectListTree.hide();
        fTree.setBottom(layout.limit);
    }
    // The perspective is kept in the static model, not in the dialog, so the list is set from
    // there and shows the choice by which the rows are arranged.
    fPerspective.select(UpdateModel::getPerspective(), false);

    IinKOVALogicDocCmd* logicDocCmd = inKOVAUIUtils::queryDocCommand(context);
    if (!logicDocCmd) {
        goxAssert::method(GOX_SITE, "logicDocCmd");
        fTree.changeRoot(true);
        fObjectListTree.changeRoot(true);
        return;
    }
    // A fetch that failed is told once, and the dialog opens empty rather than claiming that
    // nothing differs.
    std::wstring failure;
    const UpdateModel::UpdateDataMap updates = logicDocCmd->getUpdateData(fWriteBack, &failure);
    if (!failure.empty())
        goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVAUIDBUFetchFailedKey", failure, goxLog::error);
    // Only updating changes the document's frames, so only then does a layer that cannot be
    // updated matter. The alert is a warning: the loop ends at the first such frame, so the user
    // sees it once, and the data is loaded into the dialog all the same.
    if (!fWriteBack) {
        for (const auto& [frame, data] : updates) {
            const host::UIDRef* reference = frame.getReference();
            const std::wstring layer = logicDocCmd->getLayerName(reference ? *reference : host::UIDRef::gNull);
            if (!goxUIGOXAdaptor::canUpdateLayer(layer)) {
                goxShowAlert::method(GOX_SITE, "0xa7a00kKOVALayerIsLocked", goxLog::error);
                break;
            }
        }
    }
    // The order counts: the trees ask the model for their rows as soon as the root changes, and
    // the counts below are taken from it too, so the data has to be in place first.
    UpdateModel::setUpdateData(updates);
    fTree.changeRoot(true);
    fObjectListTree.changeRoot(true);
    selectionsUpdated();
}

// To be called after each change of ticks in either model, since nothing here listens to the
// models. Both trees are counted together, whether or not the object list is shown.
void inKOVAUIDBUpdateDialogController::selectionsUpdated()
{
    const uint32_t total = UpdateModel::getTotalNum() + ObjectListModel::getTotalNum();
    const uint32_t ticked = UpdateModel::getNumSelected() + ObjectListModel::getNumSelected();
    // The box knows 2 for on, 0 for off and 1 for mixed. Of 5 items, 5 ticked give 2, none gives 0
    // and 3 give 1, with a count that begins "3 / 5". An empty list, 0 of 0, counts as all ticked.
    fSelectAll.setTriState(ticked == total ? 2 : ticked == 0 ? 0 : 1, false);
    fCount.setString(std::to_wstring(ticked) + L" / " + std::to_wstring(total) + L" " +
                         goxKOVAStringSupport::getLocalisedString("0xa7b00kinKOVAUIDBUNumSelectedTextKey"),
                     false);
}

void inKOVAUIDBUpdateDialogController::ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID)
{
    // The browsing is undone before any real work starts. Were the sequence still open, the
    // updates below would run inside it and be undone together with the layer switching when it is
    // deleted.
    fSequence.reset();
    if (fWriteBack) {
        const bool inherited = fInheritedBox.getState();
        // Writes first and opens the results dialog afterwards, so that dialog appears once the
        // write call has returned.
        UpdateModel::writeUpdatesToDB(fWorkspace.getSelectedWorkspaceID(), inherited);
        inKOVAUIUtils::showDialog(kinKOVAWriteResultsDialogRsrcID, true,
                                  host::Session::current().translate(u"0xa7b00kinKOVAUIMWRDialogTitleKey"));
    } else if (IinKOVALogicDocCmd* logicDocCmd = inKOVAUIUtils::queryDocCommand(context)) {
        // The hide-tables box is read again here and handed to the model, so the choice applies to
        // the updates that are carried out and not just to the rows on show.
        UpdateModel::UpdateDataMap updates = UpdateModel::getUpdateData(fHideTablesBox.getState());
        logicDocCmd->performUpdates(updates);
    } else {
        goxAssert::method(GOX_SITE, "logicDocCmd");
    }
    // Comes last because the write-back above still reads the chosen workspace from this list.
    fWorkspace.deactivate();
}

void inKOVAUIDBUpdateDialogController::UserCancelled()
{
    fWorkspace.deactivate();
    // As on OK, the browsing is undone before the logic plug-in is called.
    fSequence.reset();
    // Nothing changes in the document; the logic plug-in resets its counts and prefetched data.
    IinKOVALogicDocCmd* logicDocCmd = inKOVAUIUtils::queryDocCommand();
    if (!logicDocCmd) {
        goxAssert::method(GOX_SITE, "logicDocCmd");
        return;
    }
    UpdateModel::UpdateDataMap none;
    logicDocCmd->performUpdates(none);
}

// ---- Control view ----

void inKOVAUIDBUpdateDialogControlView::Resize(const host::PMPoint& size, bool invalidate)
{
    // The base class resizes first, so that the positions measured below belong to the new size.
    ControlView::Resize(size, invalidate);
    const IControlViewIPanelControlDataAdaptor adaptor(this);
    inKOVAWidget tree(kinKOVADBUTreeWidgetID, adaptor);
    inKOVAWidget objectListTree(kinKOVADBUObjectListTreeWidgetID, adaptor);
    const inKOVAWidget selectAll(kinKOVADBUSelectAllWidgetID, adaptor);
    // The layout is worked out from these two widgets, so without either of them there is nothing
    // to compute and the trees stay as they are.
    if (!tree.isBound() || !selectAll.isBound())
        return;
    const inKOVAUIDBUpdateLocal::TreeLayout layout = inKOVAUIDBUpdateLocal::treeLayout(tree, selectAll);
    // Goes by whether the second tree is visible, not by its box, so the same code fits write-back
    // mode, where that tree is hidden. If the select-all box moves from 335 to 435, the limit
    // becomes 430 and the middle 40 + 390 * 0.5 = 235.
    tree.setBottom(objectListTree.isVisible() ? layout.middle : layout.limit);
    // The object list tree is placed even while hidden. The observer takes its top and bottom as
    // the measure for the update tree when the object list box is clicked, so they have to follow
    // the dialog's size.
    objectListTree.shiftTopTo(layout.middle);
    objectListTree.setBottom(layout.limit);
}

// ---- Dialog observer ----

inKOVAUIDBUpdateDialogObserver::inKOVAUIDBUpdateDialogObserver()
    : fPerspective(kinKOVADBUPerspectiveWidgetID),
      fObjectListBox(kinKOVADBUObjectListBoxWidgetID),
      fHideTablesBox(kinKOVADBUHideTablesBoxWidgetID),
      fSelectAll(kinKOVADBUSelectAllWidgetID),
      fTree(kinKOVADBUTreeWidgetID),
      fObjectListTree(kinKOVADBUObjectListTreeWidgetID)
{
}

void inKOVAUIDBUpdateDialogObserver::AutoAttach()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    for (inKOVAWidget* widget : std::initializer_list<inKOVAWidget*>{&fPerspective, &fObjectListBox, &fHideTablesBox, &fSelectAll,
                                                                     &fTree, &fObjectListTree})
        widget->attachObserver(adaptor);
    CDialogObserver::AutoAttach();
    // Brings the model in line with the box before the trees are made again, since the rows depend
    // on this setting. Without it the model could keep a setting from an earlier dialog that the
    // box does not show.
    UpdateModel::setHideMatchNoChangeTables(fHideTablesBox.getState());
    refreshTree();
}

// Names the same widgets as AutoAttach. A widget added to one list has to be added to the other,
// or its observer stays attached after the dialog is gone or is detached without having been
// attached.
void inKOVAUIDBUpdateDialogObserver::AutoDetach()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    for (inKOVAWidget* widget : std::initializer_list<inKOVAWidget*>{&fPerspective, &fObjectListBox, &fHideTablesBox, &fSelectAll,
                                                                     &fTree, &fObjectListTree})
        widget->detachObserver(adaptor);
    CDialogObserver::AutoDetach();
}

// Makes both trees again from the models. The nodes selected so far are gone afterwards, so the
// document's selection, which followed them, is cleared too.
void inKOVAUIDBUpdateDialogObserver::refreshTree()
{
    for (inKOVATreeViewWidget* tree : {&fTree, &fObjectListTree}) {
        tree->emptyTree();
        tree->changeRoot(true);
    }
    inKOVAUIDBUpdateLocal::clearDocumentSelection();
    // Toggling twice closes the structure view and opens it again, so it ends as the user had it.
    // A closed view is left closed.
    if (inKOVAUIUtils::structureViewShown()) {
        inKOVAUIUtils::toggleStructureView();
        inKOVAUIUtils::toggleStructureView();
    }
}

void inKOVAUIDBUpdateDialogObserver::handleSelectionChanged()
{
    using namespace inKOVAUIDBUpdateLocal;
    goxIntPath path;
    if (!singleSelectedPath(fTree, path))
        return;
    clearDocumentSelection();
    // Resolves the tree path under the current perspective to a frame and, for a row that stands
    // for a single change, to that update. A row without a frame has no place in the document; it
    // just leaves the selection cleared.
    const UpdateModel::goxDBUpdateFilter filter(path);
    if (!filter.hasFrame)
        return;
    // Type 1 is a range in the frame's own story and type 3 a range in the story that storyOfTable
    // finds. Any other type, and a row that has a frame but no update, selects the whole frame.
    // The start and end are read only for the two text cases.
    if (filter.hasUpdate && filter.update.type == 1) {
        const host::UIDRef* frame = filter.frame.getReference();
        showText(frame ? storyOfFrame(*frame) : host::UIDRef::gNull, frame ? *frame : host::UIDRef::gNull, filter.update.start,
                 filter.update.end);
    } else if (filter.hasUpdate && filter.update.type == 3) {
        showText(storyOfTable(filter.frame), frameHolding(filter.frame), filter.update.start, filter.update.end);
    } else {
        showFrame(filter.frame);
    }
}

// Answers false only when there is a selection that lacks the suite needed; Update then returns
// without passing the message on to the base class. No single selected node, or no active
// selection at all, is not a failure.
bool inKOVAUIDBUpdateDialogObserver::handleObjectListSelectionChanged()
{
    using namespace inKOVAUIDBUpdateLocal;
    goxIntPath path;
    if (!singleSelectedPath(fObjectListTree, path))
        return true;
    clearDocumentSelection();
    const ObjectListModel::goxObjectListDBUpdateItem& item = ObjectListModel::getUpdateItem(path);
    host::ui::SelectionManager* selection = inKOVAUIDocumentSelection::activeSelection();
    // In this tree type 6 is the one shown as a text range; every other type selects the frame.
    if (item.entry.update.type == 6) {
        if (selection && !selection->QueryIntegratorSuite<host::ui::TextSelectionSuite>()) {
            goxAssert::method(GOX_SITE, "textSelectionSuite");
            return false;
        }
        const host::UIDRef* frame = item.entry.pageItem.getReference();
        showText(frame ? storyOfFrame(*frame) : host::UIDRef::gNull, frame ? *frame : host::UIDRef::gNull, item.entry.update.start,
                 item.entry.update.end);
        return true;
    }
    if (selection && !selection->QueryIntegratorSuite<host::ui::LayoutSelectionSuite>()) {
        goxAssert::method(GOX_SITE, "layoutSelectionSuite");
        return false;
    }
    showFrame(item.entry.pageItem);
    return true;
}

void inKOVAUIDBUpdateDialogObserver::Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol,
                                            void* changedBy)
{
    const auto* view = subject ? subject->query<host::ui::ControlView>() : nullptr;
    if (!view) {
        goxAssert::method(GOX_SITE, "controlView");
        return;
    }
    const host::ui::WidgetID id = view->GetWidgetID();
    // Needed for the trees and the perspective list, which are handled only when their selection
    // changes. The check boxes are recognised by widget ID alone.
    const bool selectionChange = change == host::ui::kPopupChangeStateMessage;
    if (id == kinKOVADBUPerspectiveWidgetID && selectionChange) {
        UpdateModel::setPerspective(fPerspective.getSelection());
        refreshTree();
    } else if (id == kinKOVADBUObjectListTreeWidgetID && selectionChange) {
        if (!handleObjectListSelectionChanged())
            return;
    } else if (id == kinKOVADBUObjectListBoxWidgetID) {
        if (fObjectListBox.getState()) {
            fObjectListTree.show();
            // The trees meet at the object list's top. With the registered sizes the update tree
            // ends at 185 while the list is shown and at 330, the list's bottom, once it is
            // hidden.
            fTree.setBottom(fObjectListTree.getTop());
        } else {
            fObjectListTree.hide();
            fTree.setBottom(fObjectListTree.getBottom());
        }
    } else if (id == kinKOVADBUHideTablesBoxWidgetID) {
        if (UpdateModel::setHideMatchNoChangeTables(fHideTablesBox.getState()))
            refreshTree();
    } else if (id == kinKOVADBUSelectAllWidgetID) {
        // The controller sits on the dialog's panel beside this observer.
        auto* controller = dynamic_cast<inKOVAUIDBUpdateDialogController*>(query<host::ui::DialogController>());
        if (!controller) {
            goxAssert::method(GOX_SITE, "dialogController");
            return;
        }
        // The ticks are set in both models first; the counts and the rows that follow only read
        // them. Both models change even while the object list is hidden, because the count covers
        // both.
        if (fSelectAll.getState()) {
            UpdateModel::selectAll();
            ObjectListModel::selectAll();
        } else {
            UpdateModel::deselectAll();
            ObjectListModel::deselectAll();
        }
        controller->selectionsUpdated();
        fTree.changeRoot(true);
        if (fObjectListBox.getState())
            fObjectListTree.changeRoot(true);
    } else if (id == kinKOVADBUTreeWidgetID && selectionChange) {
        handleSelectionChanged();
    }
    CDialogObserver::Update(change, subject, protocol, changedBy);
}

// ---- Row observer ----

inKOVAUIDBUpdateTreeNodeWidgetObserver::inKOVAUIDBUpdateTreeNodeWidgetObserver() : fCheck(kinKOVADBURowCheckWidgetID) {}

void inKOVAUIDBUpdateTreeNodeWidgetObserver::AutoAttach()
{
    // Each row has its own observer, which listens to that row's check box and nothing else.
    // Clicks on the row itself reach the dialog's observer as a selection change of the tree.
    fCheck.attachObserver(TreeViewNodeObserverIPanelControlDataAdaptor(this));
}

void inKOVAUIDBUpdateTreeNodeWidgetObserver::AutoDetach()
{
    fCheck.detachObserver(TreeViewNodeObserverIPanelControlDataAdaptor(this));
}

// Carries a click on a row's box into the model: the row gives the node's path, the tree around it
// tells which model is meant, and the whole tree is then made again, because a tick can also
// change the state shown by rows above and below.
void inKOVAUIDBUpdateTreeNodeWidgetObserver::Update(host::ClassID, host::ui::Subject* subject, host::InterfaceID, void*)
{
    const auto* view = subject ? subject->query<host::ui::ControlView>() : nullptr;
    if (!view) {
        goxAssert::method(GOX_SITE, "controlView");
        return;
    }
    if (view->GetWidgetID() != kinKOVADBURowCheckWidgetID)
        return;
    const inKOVAUIIntNodeID* node = inKOVAUITreeNodeObserverBridge::rowNode(this);
    if (!node)
        return;
    const auto* parent = query<host::ui::WidgetParent>();
    if (!parent) {
        goxAssert::method(GOX_SITE, "widgetParent");
        return;
    }
    auto* treeViewMgr = parent->QueryParentFor<host::ui::TreeViewMgr>();
    if (!treeViewMgr) {
        goxAssert::method(GOX_SITE, "treeViewMgr");
        return;
    }
    const auto* treeViewCV = treeViewMgr->query<host::ui::ControlView>();
    if (!treeViewCV) {
        goxAssert::method(GOX_SITE, "treeViewCV");
        return;
    }
    // Read before the tree is made again, while this row and its box still belong to it. Both
    // trees use the same row class, so the tree's widget ID decides which model takes the tick.
    const bool state = fCheck.getState();
    if (treeViewCV->GetWidgetID() == kinKOVADBUTreeWidgetID)
        UpdateModel::selectPath(node->getPath(), state);
    else if (treeViewCV->GetWidgetID() == kinKOVADBUObjectListTreeWidgetID)
        ObjectListModel::selectPath(node->getPath(), state);
    // Found before the rows are made again: this row then leaves the tree.
    auto* controller = dynamic_cast<inKOVAUIDBUpdateDialogController*>(parent->QueryParentFor<host::ui::DialogController>());
    // Every shown row reads its tick anew.
    treeViewMgr->ChangeRoot(true);
    if (!controller) {
        goxAssert::method(GOX_SITE, "dialogController");
        return;
    }
    // The controller belongs to the dialog, not to the row, so the pointer found above still holds
    // after the rows were replaced.
    controller->selectionsUpdated();
}

// ---- Trees ----

unsigned long inKOVAUIDBUpdateTreeViewHierarchyAdaptor::getNumChildren(const goxIntPath& path) const
{
    // The adaptor keeps no data and asks the static model at each call. Changing the tree's root
    // is therefore enough to show new data.
    return UpdateModel::getNumChildren(path);
}

unsigned long inKOVAUIObjectListDBUpdateTreeViewHierarchyAdaptor::getNumChildren(const goxIntPath& path) const
{
    return ObjectListModel::getNumChildren(path);
}

std::unique_ptr<Widget> inKOVAUIDBUpdateTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const
{
    return inKOVAUIMakeRowWidget(kinKOVADBUpdateRowRsrcID, __func__);
}

host::ui::WidgetID inKOVAUIDBUpdateTreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const
{
    // All nodes share one row type, so a row made for one node can serve another.
    // ApplyNodeIDToWidget therefore has to set each widget both ways, shown and hidden, and not
    // rely on how it finds the row.
    return kinKOVAUIPrefix + 0xe0;
}

double inKOVAUIDBUpdateTreeViewWidgetMgr::GetIndentForNode(const NodeID& node) const
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    // Ten units for each step of the path: a node with the path 2, 0 is indented by 20. A node
    // without an integer path is not indented.
    return id ? 10.0 * static_cast<double>(id->getPath().size()) : 0.0;
}

bool inKOVAUIDBUpdateTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, Widget* row, int32_t message)
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id) {
        goxAssert::method(GOX_SITE, "nodeID");
        return false;
    }
    const goxIntPath& path = id->getPath();
    bool selectable = false;
    int32_t selection = 0;
    bool hasChildren = false;
    std::wstring text;
    std::wstring icon;
    // Only this part differs between the two trees. It gathers the values from the right model,
    // and the widget code below is common to both.
    if (objectList()) {
        const auto& item = ObjectListModel::getUpdateItem(path);
        selectable = ObjectListModel::isPathSelectable(path);
        selection = ObjectListModel::getSelectionState(path);
        hasChildren = !item.children.empty();
        text = item.getDisplayString();
        icon = item.getIconName();
    } else {
        const auto& item = UpdateModel::getUpdateItem(path);
        selectable = UpdateModel::isPathSelectable(path);
        selection = UpdateModel::getSelectionState(path);
        hasChildren = item.getNumChildren() != 0;
        text = item.getDisplayString();
        icon = item.getIconName();
    }
    auto* rowView = row ? row->query<host::ui::ControlView>() : nullptr;
    const IControlViewIPanelControlDataAdaptor adaptor(rowView);
    inKOVACheckBoxWidget check(kinKOVADBURowCheckWidgetID, adaptor);
    inKOVAWidget expander(host::ui::kTreeNodeExpanderWidgetID, adaptor);
    inKOVAObjectIconWidget iconWidget(kinKOVADBURowIconWidgetID, adaptor);
    inKOVATextWidget textWidget(kinKOVADBURowTextWidgetID, adaptor);

    check.setVisible(selectable);
    // The model's 1 (all ticked) is the box's on, its 2 (some, or none below) the box's mixed.
    check.setTriState(selection == 1 ? 2 : selection == 2 ? 1 : 0, false);
    // A row without children hides its expander but still gives it room, so the texts of siblings
    // line up whether or not they can be opened.
    expander.setVisible(hasChildren);
    textWidget.setString(text, false);
    // Placed from left to right, each widget starting at the edge of the one before, so the order
    // must stay. For a path of two steps the expander, 14 wide, goes to 20, the icon, 16 wide, to
    // 34 and the text starts at 50. Without an icon the text starts at 34, the expander's right
    // edge.
    expander.shiftLeftTo(GetIndentForNode(node));
    if (!icon.empty()) {
        iconWidget.shiftLeftTo(expander.getRight());
        iconWidget.setIconName(icon);
        iconWidget.show();
    } else {
        iconWidget.shiftLeftTo(expander.getLeft());
        iconWidget.hide();
    }
    textWidget.setLeft(iconWidget.isVisible() ? iconWidget.getRight() : expander.getRight());
    // The row spans the tree; its widgets carry the indent.
    const bool applied = CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
    if (rowView) {
        // Done after the base class has applied the node, so that its placing of the row cannot
        // undo the left edge set here.
        host::PMRect frame = rowView->GetFrame();
        frame.left = 0;
        rowView->SetFrame(frame, true);
    }
    return applied;
}

// ---- Registration ----

bool inKOVAUIDBUpdateDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    using inKOVAUIDBUpdateLocal::make;
    // Each class is defined before interfaces are added to it, and the first failure skips the
    // remaining steps. The layouts below name these classes, so they are registered only when all
    // of this succeeded.
    bool ok = registrar.defineWidgetClass(kinKOVADBUDialogBoss, kDialogPanelBoss, "inKOVAUIDBUpdateDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVADBUDialogBoss, IID_IDIALOGCONTROLLER, make<inKOVAUIDBUpdateDialogController>());
    ok = ok && registrar.addWidgetInterface(kinKOVADBUDialogBoss, IID_IOBSERVER, make<inKOVAUIDBUpdateDialogObserver>());
    ok = ok && registrar.addWidgetInterface(kinKOVADBUDialogBoss, IID_ICONTROLVIEW, make<inKOVAUIDBUpdateDialogControlView>());
    ok = ok && registrar.defineWidgetClass(kinKOVADBUTreeBoss, kTreeViewWidgetBoss, "inKOVAUIDBUpdateTree");
    ok = ok && registrar.addWidgetInterface(kinKOVADBUTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER, make<inKOVAUIDBUpdateTreeViewHierarchyAdaptor>());
    ok = ok && registrar.addWidgetInterface(kinKOVADBUTreeBoss, IID_ITREEVIEWWIDGETMGR, make<inKOVAUIDBUpdateTreeViewWidgetMgr>());
    ok = ok && registrar.defineWidgetClass(kinKOVADBUObjectListTreeBoss, kTreeViewWidgetBoss, "inKOVAUIObjectListDBUpdateTree");
    ok = ok && registrar.addWidgetInterface(kinKOVADBUObjectListTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER,
                                            make<inKOVAUIObjectListDBUpdateTreeViewHierarchyAdaptor>());
    ok = ok && registrar.addWidgetInterface(kinKOVADBUObjectListTreeBoss, IID_ITREEVIEWWIDGETMGR,
                                            make<inKOVAUIObjectListDBUpdateTreeViewWidgetMgr>());
    ok = ok && registrar.defineWidgetClass(kinKOVADBURowBoss, kGenericPanelWidgetBoss, "inKOVAUIDBUpdateRow");
    ok = ok && registrar.addWidgetInterface(kinKOVADBURowBoss, IID_IOBSERVER, make<inKOVAUIDBUpdateTreeNodeWidgetObserver>());
    if (!ok)
        return false;

    WidgetEntry perspective(kDropDownListWidgetBoss, kinKOVADBUPerspectiveWidgetID, {10, 10, 200, 30});
    // The order of the entries matters: the list's selection is passed to the model as the
    // perspective just as it is, so swapping the two would swap their meaning.
    perspective.withEntries({u"0xa7b00kinKOVAUIDBUByFrameKey", u"0xa7b00kinKOVAUIDBUByObjectKey"});
    // Frames are given as left, top, right, bottom. The two trees overlap here, 40 to 330 and 185
    // to 330, because the split depends on the mode and the object list box and is settled when
    // the dialog opens.
    WidgetEntry dialog(kinKOVADBUDialogBoss, kinKOVADBUpdateDialogRsrcID, {0, 0, 480, 430}, u"0xa7b00kinKOVAUIDBUDialogTitleKey");
    dialog.with({
        std::move(perspective),
        {kStaticTextWidgetBoss, kinKOVADBUWorkspaceLabelWidgetID, {215, 10, 290, 30}, u"0xa7b00kinKOVAUIDBUWorkspaceLabelKey"},
        {kDropDownListWidgetBoss, kinKOVADBUWorkspaceWidgetID, {295, 10, 470, 30}},
        {kinKOVADBUTreeBoss, kinKOVADBUTreeWidgetID, {10, 40, 470, 330}},
        {kinKOVADBUObjectListTreeBoss, kinKOVADBUObjectListTreeWidgetID, {10, 185, 470, 330}},
        {kCheckBoxWidgetBoss, kinKOVADBUSelectAllWidgetID, {10, 335, 150, 355}, u"0xa7b00kinKOVAUIDBUSelectAllKey"},
        {kStaticTextWidgetBoss, kinKOVADBUCountWidgetID, {160, 335, 470, 355}},
        {kCheckBoxWidgetBoss, kinKOVADBUObjectListBoxWidgetID, {10, 360, 200, 380}, u"0xa7b00kinKOVAUIDBUObjectListKey"},
        {kCheckBoxWidgetBoss, kinKOVADBUHideTablesBoxWidgetID, {210, 360, 470, 380}, u"0xa7b00kinKOVAUIDBUHideTablesKey"},
        {kCheckBoxWidgetBoss, kinKOVADBUInheritedBoxWidgetID, {10, 360, 250, 380}, u"0xa7b00kinKOVAUIDBUInheritedKey"},
        {kButtonWidgetBoss, kCancelButton_WidgetID, {300, 395, 380, 420}, u"Cancel"},
        {kButtonWidgetBoss, kOKButtonWidgetID, {390, 395, 470, 420}, u"OK"},
    });
    // One row layout for both trees. The tick box keeps its place at the right, clear of the text
    // that ends at 420, while the left positions of the expander, icon and text are worked out for
    // each node when it is applied.
    WidgetEntry row(kinKOVADBURowBoss, kinKOVADBUTreeWidgetID, {0, 0, 450, 20});
    row.with({
        {kTreeExpanderWidgetBoss, kTreeNodeExpanderWidgetID, {0, 3, 14, 17}},
        {kIconWidgetBoss, kinKOVADBURowIconWidgetID, {16, 2, 32, 18}},
        {kStaticTextWidgetBoss, kinKOVADBURowTextWidgetID, {16, 0, 420, 20}},
        {kCheckBoxWidgetBoss, kinKOVADBURowCheckWidgetID, {428, 2, 446, 18}},
    });
    ok = registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVADBUpdateDialogRsrcID}, std::move(dialog)});
    // The earlier result is tested last, so the row layout is registered even when the dialog's
    // layout was refused; the answer is still false in that case.
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVADBUpdateRowRsrcID}, std::move(row)}) && ok;
}
