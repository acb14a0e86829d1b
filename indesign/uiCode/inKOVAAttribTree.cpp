/*
 * Shows the attribute tree model as rows of a host tree view and carries clicks and drags on those
 * rows back to the controller. Node IDs hold filtered paths, so code that needs the model or
 * controller first builds the filter from the tree's persisted flags and maps each path to its
 * real one. The hierarchy adaptor answers the host's questions about structure, and the row
 * manager then fills a row widget for each node. The row observer and the drag source sit on the
 * rows and find the tree through their parents. Model and controller are single shared instances,
 * so trees differ only in their flags, place data and selection. Panels must activate the widget
 * wrapper before using it and deactivate it afterwards.
 */
#include "inKOVAAttribTree.h"
#include "inKOVAUIUpdateDialog.h"

#include <functional>

#include "goxLogMessage.h"
#include "host/PlugInManager.h"
#include "host/WaitCursor.h"
#include "host/ui/Dialog.h"
#include "host/ui/Layout.h"
#include "host/ui/UIIDs.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAStructurePanel.h"
#include "inKOVAStructureTree.h"
#include "inKOVATreeDDDataExHandler.h"
#include "inKOVATreeViewDragDropSource.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUITreeNodeObserverBridge.h"

namespace inKOVAAttribTreeLocal {

// Wraps the default constructor of T as a factory, so registration builds nothing; each call hands
// its caller a new instance to own.
template <class T>
std::function<std::unique_ptr<host::ui::WidgetInterface>()> make()
{
    return [] { return std::make_unique<T>(); };
}

// A row: expander, type icon, check box and name; the widgets after the expander are placed from
// the indent when the row is filled. The expander is the structure tree's: opening a node loads
// its children through the hierarchy adaptor first.
host::ui::WidgetEntry attribRowLayout()
{
    host::ui::WidgetEntry row(kinKOVAAttribTreeRowBoss, kinKOVAAttribTreeRowWidgetType, {0, 0, 260, 20});
    // Only the expander, icon and name are moved when a row is filled. The check box keeps the
    // place given here, at 240 to 256, just right of the name's 36 to 236.
    row.with({
        {kinKOVAStructureExpanderBoss, host::ui::kTreeNodeExpanderWidgetID, {0, 3, 14, 17}},
        {kinKOVAObjTypeIconBoss, kinKOVAAttribTreeRowIconWidgetID, {16, 2, 32, 18}},
        {host::ui::kCheckBoxWidgetBoss, kinKOVAAttribTreeRowCheckWidgetID, {240, 2, 256, 18}},
        {host::ui::kStaticTextWidgetBoss, kinKOVAAttribTreeRowNameWidgetID, {36, 0, 236, 20}},
    });
    return row;
}

// The tree view above a row: its controller, or null after the assertion "treeController".
const IinKOVAUIAttribTreeData* treeDataAbove(const host::ui::TreeViewController* tree)
{
    // A null tree gives null silently, since the caller reports that case itself; only a tree that
    // lacks its data raises the assertion here.
    const auto* data = tree ? tree->query<IinKOVAUIAttribTreeData>() : nullptr;
    if (tree && !data)
        goxAssert::method(GOX_SITE, "treeData");
    return data;
}

// The real path of a node of the tree; false for a node that is not an integer-path node.
bool realPathOf(const host::ui::NodeID& node, const goxAttrTreeFilter& filter, goxIntPath& real)
{
    const inKOVAUIIntNodeID* intNode = inKOVAUIIntNodeID::of(node);
    if (!intNode) {
        goxAssert::method(GOX_SITE, "nodeID");
        return false;
    }
    // `real` is written only on success, so after a false return it still holds whatever the
    // caller put there.
    real = filter.getRealKey(intNode->getPath());
    return true;
}

}  // namespace inKOVAAttribTreeLocal

using inKOVAAttribTreeLocal::realPathOf;
using inKOVAAttribTreeLocal::treeDataAbove;

// ---- tree data ----

void inKOVAUIAttribTreeDataPersist::ReadWrite(host::IPMStream& stream)
{
    // One loop serves both directions: the field is loaded into `value`, which the transfer either
    // writes out or overwrites. The order of the fields is the stored format and must not change.
    // On reading, a bad stream or a value other than 1 gives false, so a stored 2 reads as false.
    // The dirty flag is left alone.
    for (bool* field : {&fValues.canDrag, &fValues.hasCheck, &fValues.showTableGroup}) {
        uint16_t value = *field ? 1 : 0;
        stream.XferInt16(value);
        if (stream.IsReading())
            *field = stream.GetStreamState() == host::IPMStream::kStreamGood && value == 1;
    }
}

goxAttrTreeFilter attribTreeFilter(const host::ui::WidgetInterface& onTree)
{
    const auto* data = onTree.query<IinKOVAUIAttribTreeData>();
    if (!data) {
        goxAssert::method(GOX_SITE, "treeData");
        return goxAttrTreeFilter(false, false);
    }
    return goxAttrTreeFilter(data->getShowTableGroup(), false);
}

// ---- hierarchy adaptor ----

host::ui::NodeID inKOVAAttribTreeHierarchyAdaptor::GetRootNode() const
{
    // The returned root is not used: the ID below is built from the node type alone, with no path,
    // so it does not depend on what the tree holds.
    goxAttrTreeController::it().getRoot();
    return inKOVAUIIntNodeID::Create(getNodeType());
}

// The path is a filtered one, so validity and child count are both asked of the filter, not of the
// model. An invalid path counts as childless before its node data is read.
unsigned long inKOVAAttribTreeHierarchyAdaptor::getNumChildren(const goxIntPath& path) const
{
    const goxAttrTreeFilter filter = getFilter();
    if (!filter.isValid(path))
        return 0;
    return static_cast<unsigned long>(filter.getNodeData(path).childCount);
}

// The answer depends only on whether the controller reports a change. The interface checks that
// follow may assert, but they still return true, because the children have already changed by
// then. A node that is not an integer-path node gives false without an assertion.
bool inKOVAAttribTreeHierarchyAdaptor::nodeExpanded(const host::ui::NodeID& node) const
{
    const inKOVAUIIntNodeID* intNode = inKOVAUIIntNodeID::of(node);
    if (!intNode)
        return false;
    // The wait cursor lasts until the method returns, so it covers the loading of the children in
    // the next call.
    host::AcquireWaitCursor wait;
    const bool changed = goxAttrTreeController::it().nodeExpanded(getFilter().getRealKey(intNode->getPath()));
    if (!changed)
        return false;
    const auto* view = query<host::ui::ControlView>();
    if (!view) {
        goxAssert::method(GOX_SITE, "controlView");
        return true;
    }
    if (!view->query<host::ui::WidgetParent>()) {
        goxAssert::method(GOX_SITE, "widgetParent");
        return true;
    }
    // An update dialog hearing of the change would be told here; no such dialog is built yet.
    return true;
}

// ---- rows ----

inKOVAAttribTreeViewWidgetMgr::inKOVAAttribTreeViewWidgetMgr()
{
    // These two numbers are the key under which registerWith registers attribRowLayout; both
    // places must change together or the manager would ask for a layout that is not there.
    setRowLayout(kinKOVAUIPrefix, kinKOVAAttribTreeRowRsrcID);
}

host::ui::WidgetID inKOVAAttribTreeViewWidgetMgr::GetWidgetTypeForNode(const host::ui::NodeID&) const
{
    // Every node uses the same row, so this must stay the widget type that attribRowLayout gives
    // its outer widget.
    return kinKOVAAttribTreeRowWidgetType;
}

double inKOVAAttribTreeViewWidgetMgr::GetIndentForNode(const host::ui::NodeID& node) const
{
    return inKOVATreeViewWidgetMgr::pathIndent(node);
}

// Checks the node and the tree's interfaces before touching the row, so a false from these checks
// leaves the row as it was. After that the answer is the base's own result, whatever is set on the
// row's widgets.
bool inKOVAAttribTreeViewWidgetMgr::ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row,
                                                         int32_t message)
{
    if (!inKOVAUIIntNodeID::of(node)) {
        goxAssert::method(GOX_SITE, "nodeID");
        return false;
    }
    const auto* treeData = query<IinKOVAUIAttribTreeData>();
    if (!treeData) {
        goxAssert::method(GOX_SITE, "treeData");
        return false;
    }
    const auto* controller = query<host::ui::TreeViewController>();
    if (!controller) {
        goxAssert::method(GOX_SITE, "treeController");
        return false;
    }
    // The base indents the row and sets its expander; the row's own widgets are set after it.
    const bool applied = CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
    goxIntPath real;
    // The result can be ignored because the node was already found to be an integer-path node at
    // the top of the method.
    realPathOf(node, attribTreeFilter(*this), real);
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    auto* rowView = row ? row->query<host::ui::ControlView>() : nullptr;
    // With no row view, or for a path the model does not hold, only the base's work is done;
    // reading the node's data further down relies on this check.
    if (!rowView || !model.isValid(real))
        return applied;

    const IControlViewIPanelControlDataAdaptor adaptor(rowView);
    inKOVAWidget expander(host::ui::kTreeNodeExpanderWidgetID, adaptor);
    inKOVAObjectIconWidget icon(kinKOVAAttribTreeRowIconWidgetID, adaptor);
    inKOVACheckBoxWidget check(kinKOVAAttribTreeRowCheckWidgetID, adaptor);
    inKOVATextWidget name(kinKOVAAttribTreeRowNameWidgetID, adaptor);
    goxAttrTreeController& tree = goxAttrTreeController::it();
    const goxAttrTreeNodeValue& value = model.getNodeData(real);

    icon.setIconName(tree.getIconFileName(real));
    // Set after the base has dealt with the expander, so the controller's answer wins; that answer
    // also takes into account whether the tree allows drags.
    expander.setVisible(tree.isExpandable(real, treeData->getCanDrag()));
    if (treeData->getHasCheck()) {
        check.show();
        const int32_t state = model.getCheckState(real);
        // Model and check box number their states differently: 1 and 2 change places and
        // everything else becomes 0. A model state of 1 is thus shown as 2, and a model state of 2
        // as 1.
        check.setTriState(state == 1 ? 2 : state == 2 ? 1 : 0, false);
        check.setEnable(value.enabled);
    } else {
        check.hide();
    }
    name.setString(value.getNodeName(), false);

    // The row spans the tree and its widgets carry the indent: the expander at the indent, the
    // icon right of it, the name from the icon's right edge.
    host::PMRect frame = rowView->GetFrame();
    // The base has indented the row's frame. Without this reset the indent would count twice, once
    // in the frame and again in the expander's position.
    frame.left = 0;
    rowView->SetFrame(frame, true);
    // The order matters, because each widget starts at the right edge of the one just placed. With
    // the layout's widths and an indent of 20, the expander covers 20 to 34, the icon 34 to 50,
    // and the name starts at 50.
    expander.shiftLeftTo(GetIndentForNode(node));
    icon.shiftLeftTo(expander.getRight());
    name.setLeft(icon.getRight());
    // The highlight is set from the selection each time, so a row that is given another node does
    // not keep the highlight of the previous one.
    rowView->SetHilite(controller->IsSelected(node));
    return applied;
}

// ---- row observer ----

inKOVAAttribTreeViewObserver::inKOVAAttribTreeViewObserver() : fCheck(kinKOVAAttribTreeRowCheckWidgetID) {}

void inKOVAAttribTreeViewObserver::AutoAttach()
{
    // Only the tri-state data is observed, which is where a click on the check box shows up.
    fCheck.attachObserver(TreeViewNodeObserverIPanelControlDataAdaptor(this), host::ui::IID_ITRISTATECONTROLDATA);
}

void inKOVAAttribTreeViewObserver::AutoDetach()
{
    // A row whose check box was never bound has no attachment to undo.
    if (fCheck.isBound())
        fCheck.detachObserver(TreeViewNodeObserverIPanelControlDataAdaptor(this));
}

void inKOVAAttribTreeViewObserver::Update(host::ClassID, host::ui::Subject* subject, host::InterfaceID, void*)
{
    // A tree without check boxes: the hidden box takes no clicks that count.
    if (!fCheck.isVisible())
        return;
    const auto* view = subject ? subject->query<host::ui::ControlView>() : nullptr;
    if (!view) {
        goxAssert::method(GOX_SITE, "controlView");
        return;
    }
    // Changes from other widgets are ignored; only the row's own check box may alter the model.
    if (view->GetWidgetID() != kinKOVAAttribTreeRowCheckWidgetID)
        return;
    if (!inKOVAUITreeNodeObserverBridge::rowNode(this))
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
    // Only the presence of the adapter is checked; the filter below is read through the tree's
    // manager, which reaches the tree's flags.
    if (!treeViewMgr->query<host::ui::TreeViewHierarchyAdapter>()) {
        goxAssert::method(GOX_SITE, "tvha");
        return;
    }
    // The tree's own filter, so that a tree showing the table group checks the node clicked.
    goxIntPath real;
    realPathOf(query<host::ui::NodeIDData>()->Get(), attribTreeFilter(*treeViewMgr), real);
    // Must come before the refresh and the dialog's count, which show its outcome. All visible
    // rows are refreshed because one click also changes the nodes below the one clicked.
    goxAttrTreeController::it().setCheckedState(real, fCheck.getState());
    // Every row shows its node's check state anew.
    treeViewMgr->RefreshVisibleNodeWidgets();
    // The update dialog, when the tree is its, counts the ticks anew.
    auto* dialogController = dynamic_cast<inKOVAUIUpdateDialogController*>(parent->QueryParentFor<host::ui::DialogController>());
    if (!dialogController) {
        goxAssert::method(GOX_SITE, "dialogController");
        return;
    }
    dialogController->selectionsUpdated();
}

// ---- drag source ----

host::ui::TreeViewController* inKOVAAttribTreeViewDragDropSource::queryTreeController() const
{
    return inKOVATreeDrag::queryTreeController(*this);
}

void inKOVAAttribTreeViewDragDropSource::triggerPanelUpdate() const
{
    inKOVATreeDrag::triggerPanelUpdate(*this);
}

// A drag is all or nothing: one selected node that the filter refuses stops it for the whole
// selection. An empty selection is not refused here, as the loop then has nothing to check.
bool inKOVAAttribTreeViewDragDropSource::WillDrag(host::ui::Event*) const
{
    const host::ui::TreeViewController* tree = queryTreeController();
    if (!tree) {
        goxAssert::method(GOX_SITE, "treeController");
        return false;
    }
    const IinKOVAUIAttribTreeData* treeData = treeDataAbove(tree);
    if (!treeData || !treeData->getCanDrag())
        return false;
    const goxAttrTreeFilter filter = attribTreeFilter(*tree);
    for (const host::ui::NodeID& node : tree->selected()) {
        const inKOVAUIIntNodeID* intNode = inKOVAUIIntNodeID::of(node);
        if (!intNode) {
            goxAssert::method(GOX_SITE, "nodeID");
            return false;
        }
        // The filter takes its own filtered path here, so the path is not mapped to the real one
        // first.
        if (!filter.allowDrag(intNode->getPath()))
            return false;
    }
    return true;
}

// Fills the handler's place request from the tree's source request and then adds each selected
// node to it. Every interface needed is looked up before the request is changed, so a missing one
// leaves it untouched.
bool inKOVAAttribTreeViewDragDropSource::DoAddDragContent(host::ui::DragDropController* controller)
{
    host::ui::DataExchangeHandler* handler = nullptr;
    host::ui::NodeIDList nodes;
    const host::ui::TreeViewController* tree = inKOVATreeDrag::startDrag(*this, controller, handler, nodes);
    if (!tree)
        return false;
    // With no nodes the request and the source handler are left alone, and the method goes
    // straight to promising the flavour.
    if (!nodes.empty()) {
        auto* data = handler->query<inKOVATreeDDPlaceData>();
        if (!data) {
            goxAssert::method(GOX_SITE, "inKOVAPlaceData");
            return false;
        }
        const auto* source = tree->query<inKOVAAttribTreePlaceData>();
        if (!source) {
            goxAssert::method(GOX_SITE, "srcData");
            return false;
        }
        const auto* treeParent = tree->query<host::ui::WidgetParent>();
        if (!treeParent) {
            goxAssert::method(GOX_SITE, "treeParent");
            return false;
        }
        if (!treeParent->QueryParentFor<host::ui::PanelControlData>()) {
            goxAssert::method(GOX_SITE, "pcd");
            return false;
        }
        // A reference, so everything below writes directly into the handler's own request.
        goxPlaceData& placeData = data->getData();
        placeData = source->getData();
        // The order counts: the copy brings over the settings, init then runs with the source's
        // context, and the version details and object IDs are emptied last, so that none from the
        // source remain when the nodes are added. The context is read from the source, not from
        // the object being initialised.
        placeData.init(source->getData().context);
        placeData.clearVersionDetail();
        placeData.versionObjectIDs.clear();
        // The tree's own filter, so that a tree showing the table group drags the node selected.
        const goxAttrTreeFilter filter = attribTreeFilter(*tree);
        for (const host::ui::NodeID& node : nodes) {
            goxIntPath real;
            if (!realPathOf(node, filter, real))
                return false;
            // All nodes go into the same request, one call each, in the order of the list.
            goxAttrTreeController::it().assignPlaceData(placeData, real, goxKOVAObjectRef());
        }
        // Reached only when every node could be mapped; an earlier return leaves the controller
        // without this handler.
        controller->SetSourceHandler(handler);
    }
    return inKOVATreeDrag::promiseFlavor(controller);
}

// ---- widget ----

inKOVAAttribTreeWidget::~inKOVAAttribTreeWidget() = default;

// The base runs first because the control view it binds is needed to find the place data. Without
// place data the view adaptor is not registered, so the tree is not told when the controller
// rebuilds.
void inKOVAAttribTreeWidget::activate(const inKOVAPanelControlDataAdaptor& adaptor)
{
    inKOVATreeViewWidget::activate(adaptor);
    fSourcePlaceData = fControlView ? fControlView->query<inKOVAAttribTreePlaceData>() : nullptr;
    if (!fSourcePlaceData) {
        goxAssert::method(GOX_SITE, "spd");
        return;
    }
    // The controller gets a plain pointer while this widget keeps ownership. The adaptor must
    // therefore be set before activation to be registered here, and must not be replaced or
    // destroyed until deactivate has removed it.
    if (fViewAdaptor)
        goxAttrTreeController::it().views.insert(fViewAdaptor.get());
}

void inKOVAAttribTreeWidget::deactivate()
{
    inKOVATreeViewWidget::deactivate();
    fSourcePlaceData = nullptr;
    if (fViewAdaptor)
        goxAttrTreeController::it().views.erase(fViewAdaptor.get());
}

goxAttrTreeFilter inKOVAAttribTreeWidget::getFilter() const
{
    if (!fControlView) {
        goxAssert::method(GOX_SITE, "treeData");
        return goxAttrTreeFilter(false, false);
    }
    return attribTreeFilter(*fControlView);
}

std::vector<goxIntPath> inKOVAAttribTreeWidget::getSelectedNodes() const
{
    host::ui::NodeIDList nodes;
    inKOVATreeViewWidget::getSelectedNodes(nodes);
    const goxAttrTreeFilter filter = getFilter();
    std::vector<goxIntPath> paths;
    for (const host::ui::NodeID& node : nodes) {
        goxIntPath real;
        if (!realPathOf(node, filter, real))
            return {};
        if (goxAttrTreeModel::it().isValid(real))
            paths.push_back(real);
    }
    return paths;
}

// Every selected node must qualify, and an empty selection does not: without the check for it, the
// loop would end in true. A node that cannot be mapped counts as a refusal.
bool inKOVAAttribTreeWidget::isReferenceSourceAllowed() const
{
    host::ui::NodeIDList nodes;
    inKOVATreeViewWidget::getSelectedNodes(nodes);
    if (nodes.empty())
        return false;
    const goxAttrTreeFilter filter = getFilter();
    for (const host::ui::NodeID& node : nodes) {
        goxIntPath real;
        if (!realPathOf(node, filter, real) || !goxAttrTreeController::it().isReferenceSourceAllowed(real))
            return false;
    }
    return true;
}

// Here one matching node is enough, unlike isReferenceSourceAllowed, and the search stops at it.
// An empty selection gives false, as does a node that cannot be mapped if it comes before a match.
bool inKOVAAttribTreeWidget::isPriceNumberNeeded() const
{
    host::ui::NodeIDList nodes;
    inKOVATreeViewWidget::getSelectedNodes(nodes);
    const goxAttrTreeFilter filter = getFilter();
    for (const host::ui::NodeID& node : nodes) {
        goxIntPath real;
        if (!realPathOf(node, filter, real))
            return false;
        if (goxAttrTreeController::it().priceWithNEntry(real))
            return true;
    }
    return false;
}

// ---- registration ----

bool inKOVAAttribTree::registerWith(host::PlugInRegistrar& registrar)
{
    // Each step runs only if all earlier ones succeeded, and a class is defined before interfaces
    // are added to it. After a failure the rest is skipped, but what was already registered is not
    // taken back here.
    bool ok = registrar.defineWidgetClass(kinKOVAAttribTreeBoss, host::ui::kTreeViewWidgetBoss, "inKOVAAttribTree");
    ok = ok && registrar.addWidgetInterface(kinKOVAAttribTreeBoss, host::ui::IID_ITREEVIEWHIERARCHYADAPTER,
                                            inKOVAAttribTreeLocal::make<inKOVAAttribTreeHierarchyAdaptor>());
    ok = ok && registrar.addWidgetInterface(kinKOVAAttribTreeBoss, host::ui::IID_ITREEVIEWWIDGETMGR,
                                            inKOVAAttribTreeLocal::make<inKOVAAttribTreeViewWidgetMgr>());
    // Needs its own factory because the default constructor would leave all three flags false,
    // while a new tree starts with drags allowed.
    ok = ok && registrar.addWidgetInterface(kinKOVAAttribTreeBoss, IinKOVAUIAttribTreeData::kIID, [] {
        return std::make_unique<inKOVAUIAttribTreeDataPersist>(inKOVAUIAttribTreeDataPersist::Values{true, false, false});
    });
    ok = ok && registrar.addWidgetInterface(kinKOVAAttribTreeBoss, inKOVAAttribTreePlaceData::kIID,
                                            inKOVAAttribTreeLocal::make<inKOVAAttribTreePlaceData>());
    ok = ok && registrar.defineWidgetClass(kinKOVAAttribTreeRowBoss, host::ui::kGenericPanelWidgetBoss, "inKOVAAttribTreeRow");
    ok = ok && registrar.addWidgetInterface(kinKOVAAttribTreeRowBoss, host::ui::IID_IOBSERVER,
                                            inKOVAAttribTreeLocal::make<inKOVAAttribTreeViewObserver>());
    ok = ok && registrar.addWidgetInterface(kinKOVAAttribTreeRowBoss, host::ui::IID_IDRAGDROPSOURCE,
                                            inKOVAAttribTreeLocal::make<inKOVAAttribTreeViewDragDropSource>());
    ok = ok && registrar.registerLayout({{"", kinKOVAUIPrefix, host::ui::kViewRsrcType, kinKOVAAttribTreeRowRsrcID},
                                         inKOVAAttribTreeLocal::attribRowLayout()});
    return ok;
}
