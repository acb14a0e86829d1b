#pragma once

#include <cstdint>

#include "goxIntPath.h"
#include "goxReportError.h"

// Removes a node from a tree model's map of nodes by path (each node value counts its children in
// the member `count` names) together with the nodes below it, found by following each node's
// count; the parent's count drops by one. A path that names no node is reported and changes
// nothing. With skipUnbuilt, children that a count promises but that were never built are passed
// over quietly instead of each being reported.
template <class NodeMap, class Count>
void goxDeleteTreeNode(NodeMap& nodes, const goxIntPath& path, bool skipUnbuilt,
                       Count NodeMap::mapped_type::*count)
{
    const auto found = nodes.find(path);
    if (found == nodes.end()) {
        goxReportError::method(GOX_SITE, "delete called for invalid key\n");
        return;
    }
    if (!path.empty()) {
        const auto parent = nodes.find(path.getParent());
        if (parent != nodes.end())
            --(parent->second.*count);
    }
    const int32_t children = found->second.*count;
    for (int32_t i = 0; i < children; ++i)
        if (!skipUnbuilt || nodes.count(path.getChild(i)))
            goxDeleteTreeNode(nodes, path.getChild(i), skipUnbuilt, count);
    nodes.erase(path);
}

// The same for node values whose count is their childCount.
template <class NodeMap>
void goxDeleteTreeNode(NodeMap& nodes, const goxIntPath& path, bool skipUnbuilt)
{
    // The count may be a member of a base of the node value: its pointer is named as one to a
    // member of the value itself, so that the count's type and class can be deduced.
    using Value = typename NodeMap::mapped_type;
    using Count = decltype(Value::childCount);
    goxDeleteTreeNode(nodes, path, skipUnbuilt, static_cast<Count Value::*>(&Value::childCount));
}
