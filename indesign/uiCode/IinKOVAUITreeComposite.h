#pragma once
// What a tree must offer to be shown through the generic tree bridges: a tree-view widget whose
// hierarchy adapter and widget manager are the bridges (inKOVAUITreeHierarchyAdapterBridge.h,
// inKOVAUITreeWidgetMgrBridge.h) carries a composite under this interface, and its rows' node
// observer bridge (inKOVAUITreeNodeObserverBridge.h) finds it on the nearest parent carrying it.
#include <memory>

#include "goxIntPath.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widget.h"

class IinKOVAUITreeComposite : public host::ui::WidgetInterface {
public:
    static constexpr host::InterfaceID kIID = 0xa7b0e;

    // A new row for the node.
    virtual std::unique_ptr<host::ui::Widget> createWidgetForNode(const host::ui::NodeID& node) const = 0;
    virtual host::ui::WidgetID getWidgetTypeForNode(const host::ui::NodeID& node) const = 0;
    // Fills the row for the node.
    virtual bool applyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* widget, int32_t message) const = 0;
    virtual double getIndentForNode(const host::ui::NodeID&) const { return 0.0; }
    virtual unsigned long getNumChildren(const goxIntPath& path) const = 0;
    // The tree type its nodes carry.
    virtual int32_t getNodeType() const = 0;
    // A row's observer attaching to (detaching from) the row's widgets, and what it hears.
    virtual void attachNodeObserver(host::ui::Observer*) {}
    virtual void detachNodeObserver(host::ui::Observer*) {}
    virtual void nodeObserverUpdate(host::ui::Observer*, host::ClassID, host::ui::Subject*, host::InterfaceID, void*) {}
};
