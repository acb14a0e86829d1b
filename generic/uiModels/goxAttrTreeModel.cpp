/*
 * Keeps the attribute tree as a map from path to node, with the check states in a separate byte
 * array that each node points into by slot. Anything that adds, moves or removes nodes only clears
 * slotsOrdered; the next walk over a subtree calls orderSlots, which renumbers the slots in path
 * order so that a subtree is one contiguous run. Single reads and writes of a state go through the
 * slot and work in either condition. The filter stores no nodes: it translates the first index of
 * a path between a view's numbering and the model's, then asks the shared model.
 */
#include "goxAttrTreeModel.h"

#include <algorithm>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxTreeNodeMap.h"
#include "goxReportError.h"

namespace {
const char* const kFilterCategory = "goxAttrTreeFilter";
// Must agree with the branch indexes used as the first element of a path and with the order of the
// flags in shown().
const int32_t kGroupCount = 6;
}

goxAttrTreeNodeValue::goxAttrTreeNodeValue(const goxAttribID& id, const std::wstring& name, NodeType kind,
                                           int childCount)
    : childCount(childCount), kind(kind), attribID(id), name(name)
{
}

// The preference is read on each call, so the result can change while the node does not: name
// "Width" with ID "12" gives "Width" or "Width [12]".
std::wstring goxAttrTreeNodeValue::getNodeName() const
{
    if (!goxKOVAUtils::getKOVAAppDataHolder().showIDAfterName)
        return name;
    return name + L" [" + attribID.getID() + L"]";
}

goxAttrTreeModel& goxAttrTreeModel::it()
{
    static goxAttrTreeModel model;
    return model;
}

goxAttrTreeModel::~goxAttrTreeModel()
{
    // Quietly: at the end of the process there is nobody to report to.
    nodes.clear();
}

bool goxAttrTreeModel::isValid(const goxIntPath& path) const
{
    return nodes.count(path) != 0;
}

bool goxAttrTreeModel::isRoot(const goxIntPath& path) const
{
    return isValid(path) && isValid(rootPath) && path.compare(rootPath) == 0;
}

// A path that is not held gets a default node here, without a parent and without being counted by
// one, which is why callers test isValid first. The reference stays good while other nodes come
// and go, since map entries do not move.
goxAttrTreeNodeValue& goxAttrTreeModel::getNodeData(const goxIntPath& path)
{
    const auto found = nodes.find(path);
    return found != nodes.end() ? found->second : insertNode(path);
}

// The new entry has no slot yet and lies in no run, so the order must be marked stale before the
// next subtree walk.
goxAttrTreeNodeValue& goxAttrTreeModel::insertNode(const goxIntPath& path)
{
    slotsOrdered = false;
    return nodes[path];
}

int32_t goxAttrTreeModel::getCheckState(const goxIntPath& path) const
{
    const auto found = nodes.find(path);
    // A node whose state was never set carries kNoSlot, which is beyond any array size and so
    // reads as unchecked.
    if (found == nodes.end() || found->second.slot >= states.size())
        return 0;
    return states[found->second.slot];
}

void goxAttrTreeModel::setCheckState(const goxIntPath& path, int32_t state)
{
    const auto found = nodes.find(path);
    if (found == nodes.end())
        return;
    uint32_t& slot = found->second.slot;
    // Unchecked is what a missing slot already reads as, so storing 0 needs no slot.
    if (slot >= states.size()) {
        if (state == 0)
            return;
        // A node added since the slots were last ordered: its state goes at the end for now.
        slot = static_cast<uint32_t>(states.size());
        states.push_back(0);
        slotsOrdered = false;
    }
    states[slot] = static_cast<int8_t>(state);
}

// Neither the node at path nor its ancestors are adjusted here. For a leaf, runEnd is its own slot
// plus one, so the filled range is empty.
void goxAttrTreeModel::setCheckStateBelow(const goxIntPath& path, int32_t state)
{
    const auto found = nodes.find(path);
    if (found == nodes.end())
        return;
    orderSlots();
    const uint32_t slot = found->second.slot;
    std::fill(states.begin() + slot + 1, states.begin() + runEnd[slot], static_cast<int8_t>(state));
}

// Relies on path order putting a parent directly before its subtree. For the paths (), (0), (0,0),
// (0,1), (1) the slots become 0 to 4 and runEnd becomes 5, 4, 3, 4, 5.
void goxAttrTreeModel::orderSlots()
{
    if (slotsOrdered)
        return;
    const size_t count = nodes.size();
    std::vector<int8_t> ordered(count);
    runEnd.resize(count);
    byPosition.resize(count);
    // The nodes whose runs are still open: the ancestors (by path prefix) of the node at hand.
    std::vector<uint32_t> open;
    uint32_t position = 0;
    for (auto at = nodes.begin(); at != nodes.end(); ++at, ++position) {
        uint32_t& slot = at->second.slot;
        // The state must be read through the old slot before the slot is overwritten; the separate
        // array keeps states that later nodes still have to fetch.
        ordered[position] = slot < states.size() ? states[slot] : 0;
        slot = position;
        byPosition[position] = at;
        // Closes each open node that is not an ancestor of this one; its run ends just before the
        // current position.
        while (!open.empty()) {
            const goxIntPath& top = byPosition[open.back()]->first;
            if (at->first.size() > top.size() && at->first.comparePaths(top) == 0)
                break;
            runEnd[open.back()] = position;
            open.pop_back();
        }
        open.push_back(position);
    }
    // Nodes still open at the end, the root among them, have runs reaching to the last node.
    for (uint32_t still : open)
        runEnd[still] = position;
    states.swap(ordered);
    slotsOrdered = true;
}

bool goxAttrTreeModel::setNode(const goxIntPath& path, const goxAttribID& id, const std::wstring& name,
                               goxAttrTreeNodeValue::NodeType kind, int childCount)
{
    const auto found = nodes.find(path);
    if (found != nodes.end()) {
        goxAttrTreeNodeValue& node = found->second;
        // The display name is compared, so with IDs shown after names a plain name never matches.
        if (node.attribID.attribIDCompare(id) == 0 && node.getNodeName() == name && node.kind == kind) {
            if (childCount == -1)
                return false;
            const bool changed = node.childCount != childCount;
            node.childCount = childCount;
            return changed;
        }
    }
    (found != nodes.end() ? found->second : insertNode(path)) =
        goxAttrTreeNodeValue(id, name, kind, childCount == -1 ? 0 : childCount);
    // Only the direct parent is created when missing, as a default group with a child count of 0.
    const goxIntPath parent = path.getParent();
    if (!isValid(parent))
        insertNode(parent);
    // Assigning the value left the slot alone, so a replaced node would otherwise keep its
    // predecessor's state. A mixed parent (2) gives an unchecked child.
    setCheckState(path, getCheckState(parent) == 1 ? 1 : 0);
    return true;
}

void goxAttrTreeModel::deleteChild(const goxIntPath& path)
{
    goxDeleteTreeNode(nodes, path, true);
    slotsOrdered = false;
}

void goxAttrTreeModel::insertChild(const goxIntPath& path)
{
    if (path.empty())
        return;
    const goxIntPath parent = path.getParent();
    const auto owner = nodes.find(parent);
    if (owner == nodes.end())
        return;
    // The children at the index and after, with their subtrees, follow one another in path order
    // up to the first node outside the parent. Their entries (and the check-state slots they
    // carry) are taken out, renumbered and put back.
    const size_t depth = parent.size();
    // All entries are taken out before any goes back, because a renumbered key could meet a
    // sibling still in the map and the insertion would fail. Inserting at (0,2) turns (0,2),
    // (0,2,5), (0,3) into (0,3), (0,3,5), (0,4).
    std::vector<NodeMap::node_type> moved;
    for (auto at = nodes.lower_bound(path); at != nodes.end();) {
        const goxIntPath& key = at->first;
        if (key.size() <= depth || key.comparePaths(parent) != 0)
            break;
        moved.push_back(nodes.extract(at++));
    }
    for (NodeMap::node_type& entry : moved) {
        ++entry.key()[depth];
        nodes.insert(std::move(entry));
    }
    ++owner->second.childCount;
    // Extracting an entry invalidates iterators to it, so byPosition has to be refilled before
    // use.
    slotsOrdered = false;
}

void goxAttrTreeModel::clearNodes()
{
    // The entries must be destroyed before the pool releases the memory they live in.
    nodes.clear();
    pool.release();
    // Swapping with an empty vector gives the capacity back, which clear() would not.
    std::vector<int8_t>().swap(states);
    std::vector<uint32_t>().swap(runEnd);
    std::vector<NodeMap::iterator>().swap(byPosition);
    slotsOrdered = false;
}

void goxAttrTreeModel::setRootNode(int childCount)
{
    if (nodes.count(rootPath))
        goxReportError::method(GOX_SITE, "root node not null when setRootNode called\n");
    getNodeData(rootPath) = goxAttrTreeNodeValue(goxAttribID(), L"", goxAttrTreeNodeValue::kGroupNode, childCount);
    // Needed when a root was already held: its slot, and so its old state, survives the assignment
    // above.
    setCheckState(rootPath, 0);
}

goxAttrTreeFilter::goxAttrTreeFilter(bool showTableGroup, bool showAllGroups) : showTableGroup(showTableGroup)
{
    // With either flag set the front document is not consulted and the default flags stand, as
    // they also do when no document data is available.
    if (showTableGroup || showAllGroups)
        return;
    goxKOVADocDataHolder holder;
    if (!goxKOVAUtils::getKOVADocDataHolder(holder))
        return;
    switch (holder.dataLevel) {
    case goxKOVADocDataHolder::PUBLICATION_TEMPLATE:
        showPrices = showTables = showReferenceTypes = false;
        break;
    case goxKOVADocDataHolder::PRICE_TEMPLATE:
        showReferenceTypes = false;
        break;
    case goxKOVADocDataHolder::PAGE_TEMPLATE:
        showPrices = showTables = false;
        break;
    default:
        break;
    }
}

bool goxAttrTreeFilter::shown(int32_t group) const
{
    const bool flags[kGroupCount] = {showAttributeGroups, showObjectPseudo,   showPrices,
                                     showTables,          showReferenceTypes, showTableGroup};
    return group >= 0 && group < kGroupCount && flags[group];
}

// Shown groups are numbered without gaps. For a page template, groups 0, 1 and 4 map to 0, 1 and
// 2, and the others to -1.
std::map<int32_t, int32_t> goxAttrTreeFilter::getGroupMap() const
{
    std::map<int32_t, int32_t> map;
    int32_t next = 0;
    for (int32_t group = 0; group < kGroupCount; ++group)
        map[group] = shown(group) ? next++ : -1;
    return map;
}

goxIntPath goxAttrTreeFilter::getRealKey(const goxIntPath& filteredPath) const
{
    goxTraceFlow::method(GOX_SITE, kFilterCategory, "getRealKey (%s)", filteredPath.toString().c_str());
    if (filteredPath.empty())
        return goxIntPath();
    for (const auto& [real, filtered] : getGroupMap()) {
        if (filtered != filteredPath[0])
            continue;
        // Only the first index differs between the two numberings: for a page template (2,7)
        // becomes (4,7).
        goxIntPath result = filteredPath;
        result[0] = real;
        goxTraceFlow::method(GOX_SITE, kFilterCategory, "getRealKey = %s", result.toString().c_str());
        return result;
    }
    return goxIntPath();
}

goxIntPath goxAttrTreeFilter::getFilteredKey(const goxIntPath& realPath) const
{
    goxTraceFlow::method(GOX_SITE, kFilterCategory, "getFilteredKey (%s)", realPath.toString().c_str());
    if (realPath.empty())
        return goxIntPath();
    const std::map<int32_t, int32_t> map = getGroupMap();
    const auto found = map.find(realPath[0]);
    if (found == map.end() || found->second == -1)
        return goxIntPath();
    goxIntPath result = realPath;
    result[0] = found->second;
    goxTraceFlow::method(GOX_SITE, kFilterCategory, "getFilteredKey = %s", result.toString().c_str());
    return result;
}

bool goxAttrTreeFilter::isRoot(const goxIntPath& filteredPath) const
{
    return goxAttrTreeModel::it().isRoot(getRealKey(filteredPath));
}

bool goxAttrTreeFilter::isValid(const goxIntPath& filteredPath) const
{
    return goxAttrTreeModel::it().isValid(getRealKey(filteredPath));
}

// The returned copy already has the display name as its name, so calling getNodeName on it would
// append the ID again while IDs are shown.
goxAttrTreeNodeValue goxAttrTreeFilter::getNodeData(const goxIntPath& filteredPath) const
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    const goxIntPath real = getRealKey(filteredPath);
    const goxAttrTreeNodeValue& node = model.getNodeData(real);
    int32_t count = node.childCount;
    if (isRoot(filteredPath)) {
        for (int32_t group = 0; group < kGroupCount; ++group)
            if (!shown(group))
                --count;
    } else if (showTableGroup && node.childCount > 0) {
        if (node.attribID.attribIDCompare(goxAttribID::Factory::createReferenceTypesGroup()) == 0) {
            count = 1;  // only the asset references
        } else {
            // The parent is tested first because getNodeData would insert a missing one.
            const goxIntPath parent = real.getParent();
            if (model.isValid(parent) &&
                model.getNodeData(parent).attribID.attribIDCompare(goxAttribID::Factory::createAssetRefGroup()) == 0)
                count = 0;  // asset reference types show as leaves
        }
    }
    return goxAttrTreeNodeValue(node.attribID, node.getNodeName(), node.kind, count);
}

bool goxAttrTreeFilter::allowDrag(const goxIntPath& filteredPath) const
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    const goxIntPath real = getRealKey(filteredPath);
    if (!model.isValid(real))
        return false;
    switch (model.getNodeData(real).kind) {
    case goxAttrTreeNodeValue::kAttributeNode:
        // A path of three indexes in branch 4 is a reference type itself, and only those of kind
        // 0, the assets, may be dragged: (4,0,3) yes, (4,1,3) no. Attributes deeper in that branch
        // fall through to true.
        if (real.size() == 3 && real[0] == 4)
            return real[1] == 0;
        return true;
    case goxAttrTreeNodeValue::kGroupNode:
        return !real.empty() && real[0] == 0;
    default:
        return false;
    }
}
