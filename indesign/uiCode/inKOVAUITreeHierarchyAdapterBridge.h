#pragma once
// The hierarchy adapter of a tree view that shows any tree composite: the tree type and the child
// counts come from the composite on the tree view's own widget, found afresh at every call.
#include "inKOVAUIIntNodeHierarchyAdaptor.h"

class inKOVAUITreeViewHierarchyAdapterBridge : public inKOVAUIIntNodeHierarchyAdaptor {
public:
    // 0 after the assertion "treeComposite" when the widget carries no composite.
    int32_t getNodeType() const override;
    unsigned long getNumChildren(const goxIntPath& path) const override;
};
