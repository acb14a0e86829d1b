#pragma once
// The widget manager of a tree view that shows any tree composite: rows are made, typed, filled
// and indented by the composite on the tree view's own widget, found afresh at every call; the
// rest is the toolkit's.
#include "host/ui/TreeView.h"

class inKOVAUITreeWidgetMgrBridge : public host::ui::CTreeViewWidgetMgr {
public:
    // Without a composite: the assertion "treeComposite" and no row, widget type 0, false, 0.
    std::unique_ptr<host::ui::Widget> CreateWidgetForNode(const host::ui::NodeID& node) const override;
    host::ui::WidgetID GetWidgetTypeForNode(const host::ui::NodeID& node) const override;
    bool ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row, int32_t message) override;
    double GetIndentForNode(const host::ui::NodeID& node) const override;
};
