#pragma once
// The scope tree of the diagnostic panel behind the tree bridges: one row per scope node of the
// diagnostic display model, with the scope's name indented by its depth and its three break points
// as check boxes that set the model's break points when the user ticks them.
#include "IinKOVAUITreeComposite.h"

class inKOVAUIDiagnosticCompositeTree : public IinKOVAUITreeComposite {
public:
    std::unique_ptr<host::ui::Widget> createWidgetForNode(const host::ui::NodeID& node) const override;
    host::ui::WidgetID getWidgetTypeForNode(const host::ui::NodeID& node) const override;
    // Name and break points without notifying, the expander at the indent, the name beside it.
    bool applyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* widget, int32_t message) const override;
    // 10 points a level; 10 after the assertion "nodeID" for a foreign node.
    double getIndentForNode(const host::ui::NodeID& node) const override;
    unsigned long getNumChildren(const goxIntPath& path) const override;
    int32_t getNodeType() const override;
    // The row observer on the row's three check boxes, for their tri-state changes.
    void attachNodeObserver(host::ui::Observer* observer) override;
    void detachNodeObserver(host::ui::Observer* observer) override;
    void nodeObserverUpdate(host::ui::Observer* observer, host::ClassID change, host::ui::Subject* subject,
                            host::InterfaceID protocol, void* changedBy) override;
};
