#include "inKOVAUITreeWidgetMgrBridge.h"

#include "IinKOVAUITreeComposite.h"
#include "goxLogMessage.h"

namespace inKOVAUITreeWidgetMgrBridgeLocal {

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
    return tree && tree->applyNodeIDToWidget(node, row, message);
}

double inKOVAUITreeWidgetMgrBridge::GetIndentForNode(const host::ui::NodeID& node) const
{
    const auto* tree = inKOVAUITreeWidgetMgrBridgeLocal::composite(*this, __func__);
    return tree ? tree->getIndentForNode(node) : 0.0;
}
