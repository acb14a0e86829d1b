#pragma once
// The observer of a tree row (node widget) shown through the tree bridges: attaching, detaching
// and every change it hears go to the tree composite on the nearest parent widget carrying one, so
// the composite may sit on any widget above the row. Found afresh at every call.
#include "host/ui/Widget.h"

class IinKOVAUITreeComposite;
class inKOVAUIIntNodeID;

class inKOVAUITreeNodeObserverBridge : public host::ui::CObserver {
public:
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;
    // The integer-path node of the row a row observer watches; null after the assertion
    // "treeNodeData" (no node data on the observer) or "treeNode" (not an integer-path node).
    static const inKOVAUIIntNodeID* rowNode(host::ui::Observer* rowObserver);

private:
    // Null after the assertion "widgetParent" or "treeComposite".
    IinKOVAUITreeComposite* composite(const char* function) const;
};
