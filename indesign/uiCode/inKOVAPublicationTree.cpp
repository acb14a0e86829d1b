/*
 * Feeds a tree widget from the shared publication tree model: the adaptor answers the tree's
 * questions about nodes, and the widget manager fills a row for a node. Both read the depth limit
 * from the data on their own widget, so two trees over the same model can be cut at different
 * depths. Both also have the controller adapt a node's path to that limit before the model is
 * asked about it. Children are loaded by nodeExpanded. The observer sets up the view when the
 * widget attaches and listens to the tree's controller until it detaches.
 */
#include "inKOVAPublicationTree.h"

#include <sstream>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAPublicationViewUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxPublicationTreeController.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"
#include "host/PMString.h"
#include "host/ui/UIIDs.h"
#include "inKOVAAssetPreview.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAPublicationViewPanel.h"
#include "inKOVAStructureTree.h"
#include "inKOVAWidget.h"

using Model = goxPublicationTreeModel;

namespace inKOVAPublicationTreeLocal {

// The depth limit of the widget carrying the interface; 0 when it has no depth-limit data.
Model::DepthLimit depthLimitOf(const host::ui::WidgetInterface& on)
{
    const auto* data = on.query<IinKOVAUIPublicationTreeData>();
    return data ? data->getDepthLimit() : Model::kNoDepthLimit;
}

} // namespace inKOVAPublicationTreeLocal

// ---- depth limit ----

void inKOVAUIPublicationTreeDataPersist::setDepthLimit(Model::DepthLimit limit)
{
    if (fDepthLimit == limit)
        return;
    PreDirty();
    fDepthLimit = limit;
}

Model::DepthLimit inKOVAUIPublicationTreeDataPersist::getDepthLimit() const
{
    return static_cast<Model::DepthLimit>(fDepthLimit);
}

void inKOVAUIPublicationTreeDataPersist::ReadWrite(host::IPMStream& stream)
{
    // The same code serves reading and writing: XferInt16 sends the value out or replaces it, and
    // the result is stored either way. The cast back through int16_t restores the sign, so a
    // stored 0xFFFF becomes -1 and not 65535. Limits outside -32768 to 32767 would not survive the
    // round trip.
    uint16_t value = static_cast<uint16_t>(static_cast<int16_t>(fDepthLimit));
    stream.XferInt16(value);
    fDepthLimit = static_cast<int16_t>(value);
}

// ---- hierarchy adaptor ----

host::ui::NodeID inKOVAPublicationTreeViewHierarchyAdaptor::GetRootNode() const
{
    // Called for its effect, with the result dropped: the root level has to be there before the
    // tree gets the root node and asks for its children.
    goxPublicationTreeController::it().getRoot();
    return inKOVAUIIntNodeHierarchyAdaptor::GetRootNode();
}

Model::DepthLimit inKOVAPublicationTreeViewHierarchyAdaptor::getDepthLimit() const
{
    return inKOVAPublicationTreeLocal::depthLimitOf(*this);
}

int32_t inKOVAPublicationTreeViewHierarchyAdaptor::getNodeType() const
{
    const host::ui::Widget* tree = GetWidget();
    return tree ? static_cast<int32_t>(tree->GetClass()) : static_cast<int32_t>(kinKOVAPublicationTreeBoss);
}

unsigned long inKOVAPublicationTreeViewHierarchyAdaptor::getNumChildren(const goxIntPath& path) const
{
    // The path is copied because adaptPath changes it in place. A path it refuses has no children.
    // A negative count also becomes 0 before the cast, since -1 as an unsigned long would be a
    // huge number of children.
    const Model::DepthLimit limit = getDepthLimit();
    goxPublicationTreeController& controller = goxPublicationTreeController::it();
    goxIntPath adapted = path;
    if (!controller.adaptPath(adapted, limit))
        return 0;
    const int32_t count = controller.getNumChildren(adapted, limit);
    return count > 0 ? static_cast<unsigned long>(count) : 0;
}

host::ui::NodeID inKOVAPublicationTreeViewHierarchyAdaptor::GetNthChild(const host::ui::NodeID& parent, int32_t nth) const
{
    // The bound is the count under this widget's depth limit, so no ID is built for a child beyond
    // the cut: with 3 children, 0 to 2 pass and 3 gives the invalid ID.
    const inKOVAUIIntNodeID* node = inKOVAUIIntNodeID::of(parent);
    if (!node || nth < 0 || static_cast<unsigned long>(nth) >= getNumChildren(node->getPath()))
        return host::ui::kInvalidNodeID;
    return inKOVAUIIntNodeHierarchyAdaptor::GetNthChild(parent, nth);
}

int32_t inKOVAPublicationTreeViewHierarchyAdaptor::GetChildIndex(const host::ui::NodeID& parent,
                                                                 const host::ui::NodeID& child) const
{
    // A negative index from the base class is passed on unchanged. When the model does not hold
    // the parent's path as valid, the answer is 0, whatever position the base class found.
    const int32_t index = inKOVAUIIntNodeHierarchyAdaptor::GetChildIndex(parent, child);
    if (index < 0)
        return index;
    const inKOVAUIIntNodeID* node = inKOVAUIIntNodeID::of(parent);
    return node && Model::it().isValid(node->getPath()) ? index : 0;
}

bool inKOVAPublicationTreeViewHierarchyAdaptor::nodeExpanded(const host::ui::NodeID& node) const
{
    const inKOVAUIIntNodeID* intNode = inKOVAUIIntNodeID::of(node);
    if (!intNode)
        return false;
    const Model::DepthLimit limit = getDepthLimit();
    goxPublicationTreeController& controller = goxPublicationTreeController::it();
    // When the path cannot be adapted, the && stops there: the controller is not asked to load
    // anything and the node counts as unchanged.
    goxIntPath adapted = intNode->getPath();
    return controller.adaptPath(adapted, limit) && controller.nodeExpanded(adapted, limit);
}

// ---- observer ----

void inKOVAPublicationTreeViewObserver::AutoAttach()
{
    goxUIDBFacade::it();
    // With a connection the whole view is built; without one only the controller is fetched, and
    // its result is dropped.
    if (goxUIDBInterface::isConnected())
        goxKOVAPublicationViewUtils::createView();
    else
        goxPublicationTreeController::it();
    auto* subject = query<host::ui::Subject>();
    if (!subject) {
        goxAssert::method(GOX_SITE, "subj");
        return;
    }
    subject->AttachObserver(this, host::ui::IID_ITREEVIEWCONTROLLER);
}

void inKOVAPublicationTreeViewObserver::AutoDetach()
{
    // The counterpart of AutoAttach. It has to name the same interface ID, because the host tells
    // attachments apart by it.
    auto* subject = query<host::ui::Subject>();
    if (!subject) {
        goxAssert::method(GOX_SITE, "subj");
        return;
    }
    subject->DetachObserver(this, host::ui::IID_ITREEVIEWCONTROLLER);
}

// ---- rows ----

inKOVAPublicationTreeViewWidgetMgr::inKOVAPublicationTreeViewWidgetMgr()
{
    setRowLayout(kinKOVAUIPrefix, kinKOVAPublicationRowRsrcID);
    // Every row's expander is placed here; closed nodes are never counted (counting loads them).
    setExpanderByChildCount(false);
}

host::ui::WidgetID inKOVAPublicationTreeViewWidgetMgr::GetWidgetTypeForNode(const host::ui::NodeID&) const
{
    // All kinds of node share one row type; the differences between them are made in
    // ApplyNodeIDToWidget.
    return kinKOVAPublicationRowWidgetType;
}

double inKOVAPublicationTreeViewWidgetMgr::GetIndentForNode(const host::ui::NodeID& node) const
{
    return inKOVATreeViewWidgetMgr::pathIndent(node);
}

bool inKOVAPublicationTreeViewWidgetMgr::ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row,
                                                              int32_t message)
{
    const inKOVAUIIntNodeID* intNode = inKOVAUIIntNodeID::of(node);
    if (!intNode) {
        goxAssert::method(GOX_SITE, "nodeID");
        return false;
    }
    // From here on path is the adapted one, used for the model. The node keeps its own path, and
    // it is the node that the indent, the selection and the base class work with.
    goxIntPath path = intNode->getPath();
    const Model::DepthLimit limit = inKOVAPublicationTreeLocal::depthLimitOf(*this);
    if (!goxPublicationTreeController::it().adaptPath(path, limit))
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
    Model& model = Model::it();
    const goxPublicationTreeNodeValue& value = model.getNodeData(path);
    const auto* controller = query<host::ui::TreeViewController>();
    if (!controller) {
        goxAssert::method(GOX_SITE, "treeController");
        return false;
    }
    const IControlViewIPanelControlDataAdaptor adaptor(row ? row->query<host::ui::ControlView>() : nullptr);
    inKOVAWidget expander(host::ui::kTreeNodeExpanderWidgetID, adaptor);
    inKOVAObjectIconWidget icon(kinKOVAPublicationRowIconWidgetID, adaptor);
    inKOVATextWidget name(kinKOVAPublicationRowNameWidgetID, adaptor);

    std::wostringstream text;
    std::wstring suffix;
    bool hasExpander = model.hasOpenClose(path, limit);
    if (value.type == goxPublicationTreeNodeValue::kObjectNode ||
        value.type == goxPublicationTreeNodeValue::kPlannedPageNode) {
        if (value.type == goxPublicationTreeNodeValue::kPlannedPageNode) {
            suffix = value.getPagePlan().pagePlan.status;
            hasExpander = false;
        }
        // With showIDAfterName set, an object named Spring with the ID 42 reads "Spring [42]", and
        // a planned page with the status Released reads "Spring [42] - Released". An empty status
        // adds no dash.
        text << value.name;
        if (goxKOVAUtils::getKOVAAppDataHolder().showIDAfterName)
            text << L" [" << value.objectRef.getObjectID() << L"]";
        expander.setVisible(hasExpander);
        icon.setIconName(value.objectRef.getObjectTypeID() == L"Version" ? L"Version.gif" : value.userTypeID);
        icon.show();
        if (!suffix.empty())
            text << L" - " << suffix;
        name.setString(text.str(), false);
    } else {
        host::PMString missing("0xa7b00kinKOVAUINameNotFoundKey");
        missing.Translate();
        name.setString(missing, false);
    }
    indent(node, row, name.isBound() ? name.getControlView()->GetWidget() : nullptr);
    // The highlight is set from the selection both ways, so a row that showed a selected node
    // before loses it when it is filled for another one.
    if (auto* view = row ? row->query<host::ui::ControlView>() : nullptr)
        view->SetHilite(controller->IsSelected(node));
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
}

void inKOVAPublicationTreeViewWidgetMgr::indent(const host::ui::NodeID& node, host::ui::Widget* row,
                                                host::ui::Widget* text) const
{
    inKOVATreeViewWidgetMgr::indentRow(GetIndentForNode(node), row, text, nullptr);
}
