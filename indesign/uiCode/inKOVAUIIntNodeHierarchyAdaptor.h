#pragma once
// The base of every tree's hierarchy adaptor in the UI plug-in: parents, children and positions
// answered from integer paths alone (inKOVAUIIntNodeID), leaving each tree only its type and the
// child count of a path. A node of another node type is foreign: no children, no index.
#include "host/ui/TreeView.h"
#include "inKOVAUIIntNodeID.h"

class inKOVAUIIntNodeHierarchyAdaptor : public host::ui::TreeViewHierarchyAdapter {
public:
    // The empty path of the tree's type.
    host::ui::NodeID GetRootNode() const override;
    // The parent path for a node below the root; the invalid node for the root or a foreign node.
    host::ui::NodeID GetParentNode(const host::ui::NodeID& node) const override;
    // getNumChildren of the node's path; 0 for a foreign node.
    int32_t GetNumChildren(const host::ui::NodeID& node) const override;
    // The node's path with n appended, made without asking the tree whether it exists; the
    // invalid node for n < 0 or a foreign node.
    host::ui::NodeID GetNthChild(const host::ui::NodeID& node, int32_t nth) const override;
    // The child's last index when its path is exactly one longer than the parent's (the leading
    // indexes are not compared); -1 otherwise.
    int32_t GetChildIndex(const host::ui::NodeID& parent, const host::ui::NodeID& child) const override;
    host::ui::NodeID GetGenericNodeID() const override;

    virtual bool nodeExpanded(const host::ui::NodeID&) const { return false; }
    // The tree type carried by the tree's nodes.
    virtual int32_t getNodeType() const = 0;
    virtual unsigned long getNumChildren(const goxIntPath& path) const = 0;
};
