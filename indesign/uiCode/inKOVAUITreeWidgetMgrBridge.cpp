/*
 * Answers the tree view's requests for row widgets by passing them to the composite queried from
 * the bridge itself, with a neutral value when there is none. ApplyNodeIDToWidget adds a step of
 * its own: once the composite has filled the row, it sets the row's expander from the tree's open
 * or closed state, so that a composite need not do so.
 */
#include "inKOVAUITreeWidgetMgrBridge.h"

#include "IinKOVAUITreeComposite.h"
#include "goxLogMessage.h"
#include "host/ui/WidgetData.h"

namespace inKOVAUITreeWidgetMgrBridgeLocal {

// Takes the caller's function name so that the assertion points at the request that failed.
const IinKOVAUITreeComposite* composite(const host::ui::WidgetInterface& bridge, const char* function)
{
    const auto* found = bridge.query<IinKOVAUITreeComposite>();
    if (!found)
        goxAssert::method(__FILE__, __LINE__, function, "treeComposite");
    return found;
}

} // namespace inKOVAUITreeWidgetMgrBridgeLocal

std::unique_ptr<host::ui::Widget> inKOVAUITreeWidgetMgrBridge::CreateWidgetForNode(const host::ui::NodeID& node) const
{
    const auto* tree = inKOVAUITreeWidgetMgrBridgeLocal::composite(*this, __func__);
    return tree ? tree->createWidgetForNode(node) : nullptr;
}

host::ui::WidgetID inKOVAUITreeWidgetMgrBridge::GetWidgetTypeForNode(const host::ui::NodeID& node) const
{
    const auto* tree = inKOVAUITreeWidgetMgrBridgeLocal::composite(*this, __func__);
    return tree ? tree->getWidgetTypeForNode(node) : 0;
}

bool inKOVAUITreeWidgetMgrBridge::ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row, int32_t message)
{
    const auto* tree = inKOVAUITreeWidgetMgrBridgeLocal::composite(*this, __func__);
    // When the composite returns false, the expander is left untouched too.
    if (!tree || !tree->applyNodeIDToWidget(node, row, message))
        return false;
    // The row's expander shows whether the node is open, as the toolkit's rows do.
    host::ui::Widget* expander = row ? row->findWidget(host::ui::kTreeNodeExpanderWidgetID) : nullptr;
    auto* state = expander ? expander->query<host::ui::BooleanControlData>() : nullptr;
    const host::ui::Widget* treeView = host::ui::treeOf(row);
    const auto* mgr = treeView ? treeView->query<host::ui::TreeViewMgr>() : nullptr;
    // Without a tree view or its manager the node counts as closed and the expander is deselected.
    // A row without an expander is left alone, and the result is still true.
    if (state && mgr && mgr->IsNodeExpanded(node))
        state->Select(true, false);
    else if (state)
        state->Deselect(true, false);
    return true;
}

double inKOVAUITreeWidgetMgrBridge::GetIndentForNode(const host::ui::NodeID& node) const
{
    const auto* tree = inKOVAUITreeWidgetMgrBridgeLocal::composite(*this, __func__);
    return tree ? tree->getIndentForNode(node) : 0.0;
}
