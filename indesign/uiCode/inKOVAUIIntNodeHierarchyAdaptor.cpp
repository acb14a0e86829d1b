/*
 * Turns the tree view's questions about structure into arithmetic on index paths: going up drops
 * the last index, going down appends one. The derived tree supplies the type for the root and the
 * child count.
 */
#include "inKOVAUIIntNodeHierarchyAdaptor.h"

using host::ui::NodeID;

NodeID inKOVAUIIntNodeHierarchyAdaptor::GetRootNode() const
{
    return inKOVAUIIntNodeID::Create(getNodeType());
}

NodeID inKOVAUIIntNodeHierarchyAdaptor::GetGenericNodeID() const
{
    return inKOVAUIIntNodeID::Create(getNodeType());
}

NodeID inKOVAUIIntNodeHierarchyAdaptor::GetParentNode(const NodeID& node) const
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id || id->getPath().empty())
        return host::ui::kInvalidNodeID;
    // The type comes from the node itself, so parent and child compare as nodes of one tree.
    return inKOVAUIIntNodeID::Create(id->getPath().getParent(), id->getTreeType());
}

int32_t inKOVAUIIntNodeHierarchyAdaptor::GetNumChildren(const NodeID& node) const
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    return id ? static_cast<int32_t>(getNumChildren(id->getPath())) : 0;
}

NodeID inKOVAUIIntNodeHierarchyAdaptor::GetNthChild(const NodeID& node, int32_t nth) const
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id || nth < 0)
        return host::ui::kInvalidNodeID;
    return inKOVAUIIntNodeID::Create(id->getPath().getChild(nth), id->getTreeType());
}

int32_t inKOVAUIIntNodeHierarchyAdaptor::GetChildIndex(const NodeID& parent, const NodeID& child) const
{
    const inKOVAUIIntNodeID* parentID = inKOVAUIIntNodeID::of(parent);
    const inKOVAUIIntNodeID* childID = inKOVAUIIntNodeID::of(child);
    if (!parentID || !childID || childID->getPath().size() != parentID->getPath().size() + 1)
        return -1;
    // For parent {2, 0} and child {2, 0, 5} the sizes are 2 and 3, so the answer is 5. The size
    // test also ensures that back() has an element.
    return childID->getPath().back();
}
