/*
 * Turns per-frame update data into a flat list of tickable entries with a tree over them, answers
 * path queries on that tree, and sends ticked attribute values to the server. setUpdateData fills
 * the entries and rebuildTree arranges nodes that refer to them by position, so a tick set through
 * one node shows in every other node sharing the entry. All of it works on the single state behind
 * modelState. Queries step through visible children only. writeUpdatesToDB starts from
 * getUpdateData, merges the values into requests, and leaves the outcome for getWriteResults.
 */
#include "goxDBUpdateModel.h"

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVAUtils.h"
#include "goxObjectListDBUpdateModel.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"

namespace {

using UpdateNode = goxDBUpdateModel::goxDBUpdateItem;
using UpdateEntry = goxDBUpdateModel::goxDBUpdateData;

// frameEntries and the nodes' entryIndexes hold positions in `entries`. Removing or reordering
// entries without refilling the map and rebuilding the tree would make them refer to the wrong
// entries or run past the end.
struct UpdateModelState {
    std::vector<UpdateEntry> entries;
    // Each frame's entries, in loading order.
    std::map<goxPageItemIDData, std::vector<uint32_t>> frameEntries;
    UpdateNode root{UpdateNode::kRoot};
    goxDBUpdateModel::Perspective perspective = goxDBUpdateModel::kByFrame;
    bool hideMatchingNoChangeTables = false;
    goxDBUpdateModel::WriteResults writeResults;
};

// The state is built on the first call and lives until the process ends. No lock guards it
// afterwards, so callers must not change the model from several threads at once.
UpdateModelState& modelState()
{
    static UpdateModelState sState;
    return sState;
}

// The address matters, not only the content: resolvePath recognises a failed step by comparing
// with this one object. Its nodeKind is the default kRoot, so the kind alone does not tell it from
// the real root.
const UpdateNode& emptyNode()
{
    static const UpdateNode empty;
    return empty;
}

std::wstring keyText(const char* key)
{
    return goxKOVAStringSupport::getLocalisedString(key);
}

const std::wstring& attributeName(const goxAttribID& id)
{
    return goxUIDBFacade::it()->getAttributeName(id);
}

// The names come out in the order of the ids in the set, which need not be alphabetical. An empty
// set gives an empty text.
std::wstring joinedNames(const std::set<goxAttribID>& ids)
{
    std::wstring out;
    for (const goxAttribID& id : ids) {
        if (!out.empty())
            out += L"; ";
        out += attributeName(id);
    }
    return out;
}

// A table counts as unchanged only when its structure matches and no attribute changes are
// recorded. A matching table with even one changed attribute stays visible.
bool isHiddenTable(const goxFrameUpdateData::UpdateData& update)
{
    return update.type == 3 && update.tableStructureMatch && update.attribChanges.empty();
}

// The placed value is added before the server value, and children are shown in that order. The
// info kind is part of the child key, so equal placed and server texts still give two nodes, while
// a second call with the same texts adds none.
void addInfoNodes(UpdateNode& node, const UpdateEntry& entry)
{
    if (entry.update.type != 1)
        return;
    node.assignChild(goxDBUpdateModel::goxDBUpdateInfoData{UpdateNode::kPlacedValue, entry.update.dataValue});
    node.assignChild(goxDBUpdateModel::goxDBUpdateInfoData{UpdateNode::kServerValue, entry.update.dbValue});
}

// Builds the caption from an optional kind label, the source and attribute reference ids where
// present, the name, and a suffix that depends on the kind. With ids after names switched off, a
// grouped attribute with source id S1, no attribute reference id, name Weight and price number 2
// reads "S1 - Weight (2)".
std::wstring valueText(const UpdateNode& node)
{
    const goxFrameUpdateData::UpdateData& update = node.update;
    const int32_t kind = update.type;
    std::wstring out;
    // Under a group node the group's own caption already tells the kind, so the label is needed
    // only in the arrangement by object, where rebuildTree creates no groups.
    if (!node.underGroup) {
        const char* key = kind == 1   ? "0xa7b00kinKOVAUIDBUAttribKey"
                          : kind == 2 ? "0xa7b00kinKOVAUIDBUAssetKey"
                          : kind == 3 ? "0xa7b00kinKOVAUIDBUTableKey"
                          : kind == 7 ? "0xa7b00kinKOVAUIDBUCondRefGroupKey"
                                      : nullptr;
        if (key)
            out += keyText(key) + L":";
    }
    const goxAttribID& attribute = update.attribute;
    if (!attribute.getSourceRef().getID().empty())
        out += attribute.getSourceRef().getID() + L" - ";
    if (!attribute.getAttributeRef().getID().empty())
        out += attribute.getAttributeRef().getID() + L" - ";
    if (kind == 7) {
        if (node.underGroup)
            out += keyText("0xa7b00kinKOVAUIDBUCondRefAttribsKey");
    } else {
        out += attributeName(attribute);
        if (goxKOVAUtils::getKOVAAppDataHolder().showIDAfterName)
            out += L" [" + attribute.getID() + L"]";
    }
    if (kind == 1 && attribute.getPriceNumber() > 0)
        out += L" (" + std::to_wstring(attribute.getPriceNumber()) + L")";
    else if (kind == 7)
        out += joinedNames(update.attribChanges);
    else if (kind == 3 && update.tableStructureMatch)
        out += L": " + keyText("0xa7b00kinKOVADBUTableStructureMatchKey") + joinedNames(update.attribChanges);
    else if (kind == 3)
        out += L": " + keyText("0xa7b00kinKOVADBUTableStructureDiffKey");
    return out;
}

// The node a path leads to, or null past a node's visible children. `entries` receives the last
// node passed that pins entries down (an info node pins none; the root pins all).
const UpdateNode* resolvePath(const goxIntPath& path, const UpdateNode** entries)
{
    const UpdateNode* node = &modelState().root;
    if (entries)
        *entries = node;
    for (int32_t index : path) {
        node = &node->getNthVisibleChild(index);
        // Compared by address, because a real node could hold the same default content. At this
        // point `entries` may already be set to an ancestor, so callers have to check the returned
        // pointer first.
        if (node == &emptyNode())
            return nullptr;
        // rebuildTree records no entry positions on info nodes, so the parent stays pinned. In the
        // arrangement by frame, a five-step path runs frame, object, group, value, info, and
        // leaves the value node in `entries`.
        if (entries && node->nodeKind != UpdateNode::kInfo)
            *entries = node;
    }
    return node;
}

// Finds the placed value behind a written attribute by matching object, workspace, context and
// attribute id. The first match in map order wins, which is also the order in which
// writeUpdatesToDB keeps the first value for an attribute. Without a match the text is empty.
std::wstring describeWrite(const goxObjectWriteDetail& detail, const goxAttribID& attribute,
                      const goxDBUpdateModel::UpdateDataMap& updates, const goxWorkspaceID& workspace)
{
    for (const auto& [pageItem, frame] : updates) {
        for (const auto& [object, list] : frame.updates) {
            // Must follow the same choice of workspace as the request key in writeUpdatesToDB;
            // otherwise a write into an overriding workspace would find no matching object here.
            const goxWorkspaceID& chosen = workspace.getID().empty() ? object.workspace : workspace;
            if (object.object != detail.objectRef || chosen.getID() != detail.workspaceID.getID() ||
                object.context.getID() != detail.contextID.getID())
                continue;
            for (const goxFrameUpdateData::UpdateData& update : list) {
                if (update.type != 1 || update.attribute.attribIDCompare(attribute) != 0)
                    continue;
                return keyText("0xa7b00kinKOVAUIDBUContextKey") + detail.contextID.getID() +
                       keyText("0xa7b00kinKOVAUIDBUWorkspaceKey") + chosen.getID() +
                       keyText("0xa7b00kinKOVAUIDBUObjecttKey") + detail.objectRef.getObjectID() +
                       keyText("0xa7b00kinKOVAUIDBUObjectTypeKey") + detail.objectRef.getObjectTypeID() + L": " +
                       attribute.getID() + L" = " + update.dataValue;
            }
        }
    }
    return std::wstring();
}

}  // namespace

// Group numbers differ from update types: an attribute is type 1 but group 2, an asset type 2 but
// group 1. Kinds not listed share group 0, for which getDisplayString has no caption.
int32_t UpdateEntry::getGroupKind() const
{
    switch (update.type) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 3;
    case 7:
        return 4;
    default:
        return 0;
    }
}

// ---- tree nodes

uint32_t UpdateNode::getNumChildren() const
{
    uint32_t count = 0;
    for (const UpdateNode& child : children)
        count += child.isVisible() ? 1 : 0;
    return count;
}

// Evaluated on each query rather than stored, so switching the filter needs no rebuild. An object
// or group node disappears once all its children are hidden, which keeps empty branches out of the
// view.
bool UpdateNode::isVisible() const
{
    if (!modelState().hideMatchingNoChangeTables)
        return true;
    switch (nodeKind) {
    case kValue:
        return !isHiddenTable(update);
    case kFrame:
    case kObject:
    case kGroup:
        for (const UpdateNode& child : children)
            if (child.isVisible())
                return true;
        return false;
    default:
        return true;
    }
}

// Has to count the same children as getNumChildren, so that the indexes from 0 up to that count
// less one all lead to a node. A path index is therefore a position among visible children, not in
// `children`.
const UpdateNode& UpdateNode::getNthVisibleChild(int32_t n) const
{
    if (n < 0)
        return emptyNode();
    if (!modelState().hideMatchingNoChangeTables)
        return static_cast<size_t>(n) < children.size() ? children[static_cast<size_t>(n)] : emptyNode();
    // The visibility test comes first, so a hidden child does not use up a count. With children A,
    // hidden B and C, and n = 1, A lowers n to 0, B leaves it alone, and C is returned.
    for (const UpdateNode& child : children)
        if (child.isVisible() && n-- == 0)
            return child;
    return emptyNode();
}

// Reads the names from frameEntries by page item, not from the node's children. The list therefore
// covers everything loaded for the frame, whatever the table filter hides and whichever object the
// node stands under. A name occurring in two entries is listed twice.
std::wstring UpdateNode::getChildPropertyNameList() const
{
    std::wstring out;
    auto add = [&out](const std::wstring& name) {
        if (!out.empty())
            out += L"; ";
        out += name;
    };
    const UpdateModelState& s = modelState();
    const auto found = s.frameEntries.find(pageItem);
    if (found == s.frameEntries.end())
        return out;
    for (uint32_t index : found->second) {
        const UpdateEntry& entry = s.entries[index];
        // An entry of type 7 contributes the names in its attribChanges instead of its own
        // attribute, just as valueText does for such a node.
        if (entry.update.type == 7) {
            for (const goxAttribID& id : entry.update.attribChanges)
                add(attributeName(id));
        } else {
            add(attributeName(entry.update.attribute));
        }
    }
    return out;
}

std::wstring UpdateNode::getDisplayString() const
{
    switch (nodeKind) {
    case kFrame:
        return keyText("0xa7b00kinKOVAUIDBUFrameKey") + getChildPropertyNameList();
    case kObject:
        return keyText("0xa7b00kinKOVAUIDBUContextKey") + object.context.getID() + L" " +
               keyText("0xa7b00kinKOVAUIDBUWorkspaceKey") + object.workspace.getID() + L" " +
               keyText("0xa7b00kinKOVAUIDBUObjecttKey") + object.object.getObjectID() + L" " +
               keyText("0xa7b00kinKOVAUIDBUObjectTypeKey") + object.object.getObjectTypeID();
    case kValue:
        return valueText(*this);
    case kInfo:
        if (infoKind == kServerValue)
            return keyText("0xa7b00kinKOVAUIDBUDBKey") + infoText;
        if (infoKind == kPlacedValue)
            return keyText("0xa7b00kinKOVAUIDBUPlacedKey") + infoText;
        return std::wstring();
    case kGroup: {
        const char* key = groupKind == 1   ? "0xa7b00kinKOVAUIDBUAssetGroupKey"
                          : groupKind == 2 ? "0xa7b00kinKOVAUIDBUAttribGroupKey"
                          : groupKind == 3 ? "0xa7b00kinKOVAUIDBUTableGroupKey"
                          : groupKind == 4 ? "0xa7b00kinKOVAUIDBUCondRefGroupKey"
                                           : nullptr;
        return key ? keyText(key) : std::wstring();
    }
    default:
        return std::wstring();
    }
}

std::wstring UpdateNode::getIconName() const
{
    switch (nodeKind) {
    case kFrame:
    case kGroup:
        return L"AttributeGroup.gif";
    case kObject:
        return goxUIDBInterface::getPrefetchedObjectUserType(object.object);
    case kValue:
        return update.type == 1   ? L"Attribute.gif"
               : update.type == 2 ? L"Asset.gif"
               : update.type == 3 ? L"TableTypes.gif"
                                  : L"";
    default:
        return std::wstring();
    }
}

// The returned reference points into the `children` vector, so appending another child to the same
// parent may invalidate it. The index holds positions rather than pointers, which stay right when
// the vector grows or the node is copied, as long as children are only ever appended.
template <typename Key>
UpdateNode& UpdateNode::findOrAppend(std::map<Key, size_t>& index, const Key& key, int32_t kind, bool& added)
{
    const auto found = index.find(key);
    added = found == index.end();
    if (!added)
        return children[found->second];
    // The position has to be taken before the append: with two children present the new one is
    // recorded as 2, which is where emplace_back then puts it.
    index.emplace(key, children.size());
    children.emplace_back(kind);
    return children.back();
}

UpdateNode& UpdateNode::assignChild(const goxPageItemIDData& key)
{
    bool added = false;
    UpdateNode& child = findOrAppend(fIndex.frames, key, kFrame, added);
    if (added)
        child.pageItem = key;
    return child;
}

UpdateNode& UpdateNode::assignChild(const goxFrameUpdateData::ObjectData& key)
{
    bool added = false;
    UpdateNode& child = findOrAppend(fIndex.objects, key, kObject, added);
    if (added)
        child.object = key;
    return child;
}

// Which updates share a node is decided by the ordering of UpdateData. The node keeps the update
// that created it, and later entries with an equal key only add their positions in rebuildTree.
UpdateNode& UpdateNode::assignChild(const goxFrameUpdateData::UpdateData& key)
{
    bool added = false;
    UpdateNode& child = findOrAppend(fIndex.values, key, kValue, added);
    if (added)
        child.update = key;
    return child;
}

UpdateNode& UpdateNode::assignChild(const goxDBUpdateGroupData& key)
{
    bool added = false;
    UpdateNode& child = findOrAppend(fIndex.groups, key.groupKind, kGroup, added);
    if (added)
        child.groupKind = key.groupKind;
    return child;
}

UpdateNode& UpdateNode::assignChild(const goxDBUpdateInfoData& key)
{
    bool added = false;
    UpdateNode& child = findOrAppend(fIndex.infos, std::make_pair(key.infoKind, key.text), kInfo, added);
    if (added) {
        child.infoKind = key.infoKind;
        child.infoText = key.text;
    }
    return child;
}

// ---- the model

void goxDBUpdateModel::setUpdateData(const UpdateDataMap& updates)
{
    UpdateModelState& s = modelState();
    // From here until rebuildTree the old nodes still hold positions in the emptied list, so
    // nothing may query the tree in between. New entries start unticked, so earlier ticks are
    // lost.
    s.entries.clear();
    s.frameEntries.clear();
    goxObjectListDBUpdateModel::clear();
    for (const auto& [pageItem, frame] : updates) {
        for (const auto& [object, list] : frame.updates) {
            for (const goxFrameUpdateData::UpdateData& update : list) {
                const UpdateEntry entry(pageItem, object, update);
                // These kinds get no entry here, so the tree, the totals and selectAll leave them
                // out. They come back in through the object-list model at the end of
                // getUpdateData.
                if (update.type == 5 || update.type == 6 || update.type == 8) {
                    goxObjectListDBUpdateModel::addObjectList(entry);
                } else {
                    // The position is taken before the push, so the first entry is recorded as 0.
                    // Swapping the two lines would shift every recorded position by one.
                    s.frameEntries[pageItem].push_back(static_cast<uint32_t>(s.entries.size()));
                    s.entries.push_back(entry);
                }
            }
        }
    }
    rebuildTree();
}

// Sends each entry down one path of keys, creating nodes on the way. By frame the levels are
// frame, object, group, value; by object they are object, value, frame. The old nodes are
// destroyed, so references obtained from getUpdateItem must not be kept across a rebuild.
void goxDBUpdateModel::rebuildTree()
{
    UpdateModelState& s = modelState();
    s.root = UpdateNode(UpdateNode::kRoot);
    for (uint32_t index = 0; index < s.entries.size(); ++index) {
        const UpdateEntry& entry = s.entries[index];
        s.root.entryIndexes.push_back(index);
        // These pointers hold only within one pass of the loop. Each step appends to the children
        // of the node just reached, which does not move the nodes above it, but the next entry may
        // grow a vector higher up. By object the fourth slot stays null.
        UpdateNode* path[4] = {};
        if (s.perspective == kByObject) {
            path[0] = &s.root.assignChild(entry.object);
            path[1] = &path[0]->assignChild(entry.update);
            path[2] = &path[1]->assignChild(entry.pageItem);
            addInfoNodes(*path[2], entry);
        } else {
            path[0] = &s.root.assignChild(entry.pageItem);
            path[1] = &path[0]->assignChild(entry.object);
            path[2] = &path[1]->assignChild(goxDBUpdateGroupData{entry.getGroupKind()});
            path[3] = &path[2]->assignChild(entry.update);
            path[3]->underGroup = true;
            addInfoNodes(*path[3], entry);
        }
        // Each node on the path receives the position once, so its entryIndexes covers all entries
        // below it. Selection queries can then work from one node without walking its subtree.
        for (UpdateNode* node : path)
            if (node)
                node->entryIndexes.push_back(index);
    }
}

// Resolves every prefix of the path, because frame and value sit at different depths in the two
// perspectives. A prefix that leads past the tree yields the empty node, whose kind matches
// neither test, so the members keep their defaults.
goxDBUpdateModel::goxDBUpdateFilter::goxDBUpdateFilter(const goxIntPath& path)
{
    goxIntPath prefix;
    for (size_t i = 0; i < path.size(); ++i) {
        prefix.push_back(path[i]);
        const goxDBUpdateItem& node = getUpdateItem(prefix);
        if (node.nodeKind == goxDBUpdateItem::kFrame && !hasFrame) {
            hasFrame = true;
            frame = node.pageItem;
        } else if (node.nodeKind == goxDBUpdateItem::kValue && !hasUpdate) {
            hasUpdate = true;
            update = node.update;
        }
    }
}

// Rebuilds even when the value is unchanged. Paths from the former arrangement lead to different
// nodes afterwards, so callers have to obtain new ones.
void goxDBUpdateModel::setPerspective(Perspective perspective)
{
    modelState().perspective = perspective;
    rebuildTree();
}

goxDBUpdateModel::Perspective goxDBUpdateModel::getPerspective()
{
    return modelState().perspective;
}

// The tree itself stays as it is, but indexes count visible children, so a path taken before a
// change may afterwards lead to another node or to none. The return value tells the caller when
// that can happen.
bool goxDBUpdateModel::setHideMatchNoChangeTables(bool hide)
{
    const bool changed = modelState().hideMatchingNoChangeTables != hide;
    modelState().hideMatchingNoChangeTables = hide;
    return changed;
}

bool goxDBUpdateModel::getHideMatchNoChangeTables()
{
    return modelState().hideMatchingNoChangeTables;
}

void goxDBUpdateModel::selectAll()
{
    for (UpdateEntry& entry : modelState().entries)
        entry.selected = true;
}

void goxDBUpdateModel::deselectAll()
{
    for (UpdateEntry& entry : modelState().entries)
        entry.selected = false;
}

uint32_t goxDBUpdateModel::getNumSelected()
{
    uint32_t count = 0;
    for (const UpdateEntry& entry : modelState().entries)
        count += entry.selected ? 1 : 0;
    return count;
}

uint32_t goxDBUpdateModel::getTotalNum()
{
    return static_cast<uint32_t>(modelState().entries.size());
}

const std::vector<UpdateEntry>& goxDBUpdateModel::getEntries()
{
    return modelState().entries;
}

const UpdateNode& goxDBUpdateModel::getUpdateItem(const goxIntPath& path)
{
    const UpdateNode* node = resolvePath(path, nullptr);
    return node ? *node : emptyNode();
}

uint32_t goxDBUpdateModel::getNumChildren(const goxIntPath& path)
{
    return getUpdateItem(path).getNumChildren();
}

// A path that does not resolve is refused through the null check. Testing the kind of an info node
// here does not stop selectPath from accepting its path and acting on the parent.
bool goxDBUpdateModel::isPathSelectable(const goxIntPath& path)
{
    const UpdateNode* node = resolvePath(path, nullptr);
    return node && node->nodeKind != UpdateNode::kRoot && node->nodeKind != UpdateNode::kInfo;
}

// Compares every entry with the first one: ticks 1, 1, 0 give 2, and 1, 1, 1 give 1. A path that
// leads nowhere also gives 2, as does the root of an empty model.
int32_t goxDBUpdateModel::getSelectionState(const goxIntPath& path)
{
    const UpdateNode* pinned = nullptr;
    if (!resolvePath(path, &pinned) || pinned->entryIndexes.empty())
        return 2;
    const std::vector<UpdateEntry>& entries = modelState().entries;
    const bool first = entries[pinned->entryIndexes.front()].selected;
    for (uint32_t index : pinned->entryIndexes)
        if (entries[index].selected != first)
            return 2;
    return first ? 1 : 0;
}

// Works on all entries of the node without asking the table filter, so ticking a frame or group
// also ticks tables hidden below it. For the empty path it covers all entries.
void goxDBUpdateModel::selectPath(const goxIntPath& path, bool select)
{
    const UpdateNode* pinned = nullptr;
    if (!resolvePath(path, &pinned))
        return;
    std::vector<UpdateEntry>& entries = modelState().entries;
    for (uint32_t index : pinned->entryIndexes)
        entries[index].selected = select;
}

goxDBUpdateModel::UpdateDataMap goxDBUpdateModel::getUpdateData(bool keepTableStructureMatch)
{
    UpdateDataMap updates;
    for (const UpdateEntry& entry : modelState().entries) {
        if (!entry.selected)
            continue;
        // A copy, so clearing the flag below changes only the data handed out. The entry keeps it
        // for isHiddenTable and for the caption.
        goxFrameUpdateData::UpdateData update = entry.update;
        if (!keepTableStructureMatch)
            update.tableStructureMatch = false;
        updates[entry.pageItem].add(entry.object, update);
    }
    goxObjectListDBUpdateModel::getUpdateData(updates);
    return updates;
}

// ---- writing to the server

void goxDBUpdateModel::writeUpdatesToDB(const goxWorkspaceID& workspace, bool canWriteInheritedAttribute)
{
    const UpdateDataMap updates = getUpdateData(false);
    WriteResults& results = modelState().writeResults;
    results.clear();
    const goxAttribID objectName = goxAttribID::Factory::createObjectName();

    // One request per object and version in the workspace it is written into.
    std::map<goxFrameUpdateData::ObjectData, goxObjectWriteDetail> requests;
    for (const auto& [pageItem, frame] : updates) {
        for (const auto& [object, list] : frame.updates) {
            // A given workspace replaces the object's own in the key. The same object and version
            // in workspaces W1 and W2 of one context then share a single request into W3; with an
            // empty workspace text they make two requests.
            const goxFrameUpdateData::ObjectData key(object.context,
                                                     workspace.getID().empty() ? object.workspace : workspace,
                                                     object.object, object.version);
            auto found = requests.find(key);
            if (found == requests.end()) {
                goxObjectWriteDetail request;
                request.contextID = key.context;
                request.workspaceID = key.workspace;
                request.objectRef = key.object;
                request.canWriteInheritedAttribute = canWriteInheritedAttribute;
                found = requests.emplace(key, request).first;
            }
            goxObjectWriteDetail& request = found->second;
            for (const goxFrameUpdateData::UpdateData& update : list) {
                if (update.type != 1)
                    continue;
                // The object name travels as a rename in the request, not as an attribute. If
                // several frames place a name for the same object, the first one met is kept.
                if (update.attribute.getID() == objectName.getID()) {
                    if (!request.renameExisting) {
                        request.renameExisting = true;
                        request.name = update.dataValue;
                    }
                    continue;
                }
                // An attribute goes into a request once, with the first value met; later frames
                // placing the same attribute are passed over even if their text differs. An empty
                // placed text is still sent, as an attribute with no values.
                bool known = false;
                for (const goxObjectWriteDetail::Attrib& attrib : request.attributes)
                    known = known || attrib.attribID.attribIDCompare(update.attribute) == 0;
                if (!known)
                    request.attributes.emplace_back(update.attribute,
                                                    getValueArrayFromString(update.dataValue, update.textSep));
            }
        }
    }

    for (const auto& [key, request] : requests) {
        // A request is created for each object met, even one with only tables or assets ticked.
        // Those have nothing to write and are dropped here without a result.
        if (request.attributes.empty() && !request.renameExisting)
            continue;
        const goxObjectWriteDetail reply = goxUIDBInterface::writeObject(request);
        if (goxUIDBInterface::isOK(reply)) {
            for (const goxObjectWriteDetail::Attrib& attrib : reply.attributes)
                results.emplace(attrib.result, makeResultString(reply, attrib.attribID, updates, workspace));
            // A rename reports no result of its own, so it is read from the returned name: empty
            // is recorded as a permission error, anything else as written.
            if (reply.renameExisting)
                results.emplace(reply.name.empty() ? goxObjectWriteDetail::Attrib::PermissionError
                                                   : goxObjectWriteDetail::Attrib::WriteOK,
                                makeResultString(reply, objectName, updates, workspace));
        } else {
            // Goes over the request instead of the reply, so that everything that was to be sent
            // gets a system error line even if the reply lists no attributes.
            for (const goxObjectWriteDetail::Attrib& attrib : request.attributes)
                results.emplace(goxObjectWriteDetail::Attrib::SystemError,
                                makeResultString(request, attrib.attribID, updates, workspace));
            if (request.renameExisting)
                results.emplace(goxObjectWriteDetail::Attrib::SystemError,
                                makeResultString(request, objectName, updates, workspace));
        }
    }
}

const goxDBUpdateModel::WriteResults& goxDBUpdateModel::getWriteResults()
{
    return modelState().writeResults;
}

// An empty value gives no values, and an empty separator gives the whole text as one. With ";" as
// separator, "a;;b" gives "a", "" and "b": inner gaps are kept.
std::vector<std::wstring> goxDBUpdateModel::getValueArrayFromString(const std::wstring& value,
                                                                    const std::wstring& separator)
{
    std::vector<std::wstring> values;
    if (value.empty())
        return values;
    if (separator.empty()) {
        values.push_back(value);
        return values;
    }
    size_t at = 0;
    for (size_t next = value.find(separator, at); next != std::wstring::npos; next = value.find(separator, at)) {
        values.push_back(value.substr(at, next - at));
        at = next + separator.size();
    }
    // Only a non-empty rest is added, so a trailing separator makes no extra value: "a;b;" ends
    // with the position at 4, the length of the text, and gives just "a" and "b".
    if (at < value.size())
        values.push_back(value.substr(at));
    return values;
}

std::wstring goxDBUpdateModel::makeResultString(const goxObjectWriteDetail& detail, const goxAttribID& attribute,
                                                const UpdateDataMap& updates, const goxWorkspaceID& workspace)
{
    return describeWrite(detail, attribute, updates, workspace);
}
