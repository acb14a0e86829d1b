#pragma once
// The report list of the diagnostic panel behind the tree bridges: a flat list, one row per report
// line of the diagnostic display model.
#include "IinKOVAUITreeComposite.h"

class inKOVAUIDiagnosticDisplayCompositeLog : public IinKOVAUITreeComposite {
public:
    std::unique_ptr<host::ui::Widget> createWidgetForNode(const host::ui::NodeID& node) const override;
    host::ui::WidgetID getWidgetTypeForNode(const host::ui::NodeID& node) const override;
    bool applyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* widget, int32_t message) const override;
    // The number of lines under the root; nothing below a line.
    unsigned long getNumChildren(const goxIntPath& path) const override;
    int32_t getNodeType() const override;
};
