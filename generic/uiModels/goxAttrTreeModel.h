#pragma once
// The attribute tree: what can be placed from, or updated on, a server object. One model per
// process holds every node by tree path; the root has six top-level groups at fixed indexes
// (0 the server's attribute groups, 1 the object's pseudo attributes, 2 prices, 3 table types,
// 4 reference types, 5 table pseudo attributes). Each view sees the model through a filter that
// hides whole top-level groups and maps the paths it shows to the model's paths and back.
// The attribute tree controller fills the model and keeps the transformation caches in it.
// Main thread only.
#include <cstdint>
#include <map>
#include <memory_resource>
#include <string>
#include <vector>

#include "goxAttribID.h"
#include "goxIntPath.h"
#include "goxTransformation.h"

class goxAttrTreeNodeValue {
public:
    enum NodeType : int32_t { kGroupNode = 0, kAttributeNode = 1 };

    goxAttrTreeNodeValue() = default;
    goxAttrTreeNodeValue(const goxAttribID& id, const std::wstring& name, NodeType kind, int childCount);
    goxAttrTreeNodeValue(const goxAttrTreeNodeValue& other) = default;
    goxAttrTreeNodeValue& operator=(const goxAttrTreeNodeValue& other) = default;

    // The name as shown: followed by " [ID]" while the preference that shows IDs after names is on.
    std::wstring getNodeName() const;

    // The node's check state (0 unchecked, 1 checked, 2 mixed) is not part of the value: the
    // model keeps the states of its nodes side by side (getCheckState, setCheckState).
    int32_t childCount = 0;
    NodeType kind = kGroupNode;
    // Whether the node's check box may be changed.
    bool enabled = true;
    goxAttribID attribID;
    std::wstring name;
};

class goxAttrTreeModel {
    // The slot of a node whose check state was never set.
    static constexpr uint32_t kNoSlot = UINT32_MAX;

public:
    // A stored node: its value, and where the model keeps its check state (assigning a value
    // leaves that alone).
    struct StoredNode : goxAttrTreeNodeValue {
        using goxAttrTreeNodeValue::operator=;
        uint32_t slot = kNoSlot;
    };
    // The nodes by path. Their entries come from a pool of the model's own, which hands out the
    // lowest free slot first: a subtree built in path order (as expansion builds it) lies in
    // adjacent memory, also after earlier trees were thrown away, so searches over runs of nodes
    // read memory in order rather than all over the heap.
    using NodeMap = std::pmr::map<goxIntPath, StoredNode>;

    static goxAttrTreeModel& it();
    ~goxAttrTreeModel();
    goxAttrTreeModel(const goxAttrTreeModel&) = delete;
    goxAttrTreeModel& operator=(const goxAttrTreeModel&) = delete;

    bool isValid(const goxIntPath& path) const;
    bool isRoot(const goxIntPath& path) const;
    // The stored node, changeable in place; for held paths only (test isValid first).
    goxAttrTreeNodeValue& getNodeData(const goxIntPath& path);
    // Stores a node unless an equal one (same ID, display name and kind) is there already, in
    // which case only a child count other than -1 is taken over. A new node under a checked
    // parent starts checked. Whether the model changed.
    bool setNode(const goxIntPath& path, const goxAttribID& id, const std::wstring& name,
                 goxAttrTreeNodeValue::NodeType kind, int childCount);
    // 0 unchecked, 1 checked, 2 mixed (the children differ); 0 for a path the model does not hold.
    int32_t getCheckState(const goxIntPath& path) const;
    // For held paths only, as getNodeData.
    void setCheckState(const goxIntPath& path, int32_t state);
    // Sets the state of every node below path (not of path itself).
    void setCheckStateBelow(const goxIntPath& path, int32_t state);
    // Calls visit(path, node) for each fully checked node below path (in path order) whose
    // ancestors up to path are not fully checked: a fully checked node stands for its subtree.
    template <class Visit>
    void visitCheckedBelow(const goxIntPath& path, Visit&& visit);
    // Removes the node and everything below it; the parent counts one child less.
    void deleteChild(const goxIntPath& path);
    // Makes room for a new child at path: the parent's children from that index on move up one
    // index, each with everything below it and every check state; the parent counts one child
    // more. The freed position holds no node until one is set there.
    void insertChild(const goxIntPath& path);
    // The root: an empty group with that many children.
    void setRootNode(int childCount);
    // Drops every node (also any that no count reaches) and returns the pool's memory.
    void clearNodes();
    // Every node in path order (parents before children, children by index), for searches.
    const NodeMap& getNodes() const { return nodes; }

    const goxIntPath rootPath{};
    // The controller's transformation caches, kept here and read and written by it directly.
    bool genericTransformationsStale = false;
    std::vector<goxTransformation> genericTransformations;
    std::map<goxAttribID, std::vector<goxTransformation>> specificTransformations;

private:
    goxAttrTreeModel() = default;
    goxAttrTreeNodeValue& insertNode(const goxIntPath& path);
    // Makes every held node's slot its position in path order and fills runEnd and byPosition,
    // once the nodes changed since the last time.
    void orderSlots();
    // Declared before the nodes, which it outlives.
    std::pmr::unsynchronized_pool_resource pool;
    NodeMap nodes{&pool};

    // The check states side by side, one byte per node, so that the walks over a subtree (a
    // check box set on a group, the update options) read a few kilobytes rather than every
    // node's map entry. A node's slot indexes them. While the slots are ordered (no node added or
    // removed since orderSlots), a node's slot is its position in path order and its subtree is
    // the run of positions after it up to runEnd[slot]; nodes added since take slots at the end.
    std::vector<int8_t> states;
    std::vector<uint32_t> runEnd;
    std::vector<NodeMap::iterator> byPosition;
    bool slotsOrdered = false;
};

template <class Visit>
void goxAttrTreeModel::visitCheckedBelow(const goxIntPath& path, Visit&& visit)
{
    const auto found = nodes.find(path);
    if (found == nodes.end())
        return;
    orderSlots();
    // A node that is not fully checked passes on to its children, which come next; a fully
    // checked one stands for its whole subtree, which is passed over.
    for (uint32_t at = found->second.slot + 1, end = runEnd[found->second.slot]; at < end;) {
        if (states[at] != 1) {
            ++at;
            continue;
        }
        const auto entry = byPosition[at];
        at = runEnd[at];
        visit(entry->first, static_cast<const goxAttrTreeNodeValue&>(entry->second));
    }
}

// One view's look at the attribute tree: which top-level groups it shows, and the mapping between
// the paths it shows (filtered) and the model's (real). Built for each use.
class goxAttrTreeFilter {
public:
    // Both false: the groups that the front document's template type leaves (groups 0 to 4 at
    // most). showAllGroups: groups 0 to 4. showTableGroup: all six, the references group showing
    // only the asset references, and those without children.
    goxAttrTreeFilter(bool showTableGroup, bool showAllGroups);

    // Real group index (0 to 5) to filtered index, -1 for a hidden group.
    std::map<int32_t, int32_t> getGroupMap() const;
    // The empty path for a path whose group is hidden or unknown.
    goxIntPath getRealKey(const goxIntPath& filteredPath) const;
    goxIntPath getFilteredKey(const goxIntPath& realPath) const;
    bool isRoot(const goxIntPath& filteredPath) const;
    bool isValid(const goxIntPath& filteredPath) const;
    // The node as the view shows it: display name and shown child count, unchecked and enabled.
    goxAttrTreeNodeValue getNodeData(const goxIntPath& filteredPath) const;
    // Whether the node may be dragged onto a layout.
    bool allowDrag(const goxIntPath& filteredPath) const;

    bool showAttributeGroups = true;
    bool showObjectPseudo = true;
    bool showPrices = true;
    bool showTables = true;
    bool showReferenceTypes = true;
    bool showTableGroup = false;

private:
    bool shown(int32_t group) const;
};
