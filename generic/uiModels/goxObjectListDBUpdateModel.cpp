/*
 * Collects list differences into one static tree and reports or changes which of them are ticked.
 * addObjectList files an entry under the group for its kind and works out which objects to add and
 * remove; the path methods then look items up by child index, and getUpdateData hands the ticked
 * entries on. The static methods share this tree, so a path holds good only until it is cleared
 * and filled again.
 */
#include "goxObjectListDBUpdateModel.h"

#include <algorithm>
#include <iterator>

#include "goxKOVAStringSupport.h"

namespace {

using ListItem = goxObjectListDBUpdateModel::goxObjectListDBUpdateItem;

ListItem& listRoot()
{
    static ListItem sTreeRoot(ListItem::kRoot);
    return sTreeRoot;
}

// A default item has the type kRoot but no children, so a lookup that ends here yields zero
// counts, no text and nothing selectable.
const ListItem& emptyListItem()
{
    static const ListItem empty;
    return empty;
}

std::wstring listText(const char* key)
{
    return goxKOVAStringSupport::getLocalisedString(key);
}

// A kind other than 5, 6 or 8 becomes kOther, which is neither group nor entry and so adds nothing
// to the totals.
ListItem::TYPE entryType(int32_t kind)
{
    switch (kind) {
    case 5:
        return ListItem::kSectionTemplate;
    case 6:
        return ListItem::kRepeatArea;
    case 8:
        return ListItem::kAttributeGroup;
    default:
        return ListItem::kOther;
    }
}

std::wstring joinedIDs(const std::set<goxKOVAObjectRef>& objects)
{
    std::wstring out;
    for (const goxKOVAObjectRef& object : objects) {
        if (!out.empty())
            out += L",";
        out += object.getObjectID();
    }
    return out;
}

std::wstring entryText(const ListItem& item)
{
    const goxFrameUpdateData::ObjectData& object = item.entry.object;
    const char* kindKey = item.type == ListItem::kSectionTemplate ? "0xa7b00kinKOVAUIOLDBUSectionTemplateKey"
                          : item.type == ListItem::kRepeatArea    ? "0xa7b00kinKOVAUIOLDBURepeatAreaKey"
                                                              : "0xa7b00kinKOVAUIOLDBUAttributeGroupKey";
    std::wstring out = listText(kindKey) + listText("0xa7b00kinKOVAUIDBUContextKey") + object.context.getID() +
                       listText("0xa7b00kinKOVAUIDBUWorkspaceKey") + object.workspace.getID() +
                       listText("0xa7b00kinKOVAUIDBUObjecttKey") + object.object.getObjectID() +
                       listText("0xa7b00kinKOVAUIDBUObjectTypeKey") + object.object.getObjectTypeID();
    if (item.type == ListItem::kSectionTemplate) {
        out += listText("0xa7b00kKOVAOLDBUSourceKey");
        // The emptiness test comes first, so an empty source ID gets the object label without
        // being compared with the children source. An ID that fits neither case is shown as it is.
        if (object.source.getID().empty())
            out += listText("0xa7b00kKOVAOLDBUSourceObjectKey");
        else if (object.source.refIDCompare(goxAttribID::Factory::createChildrenSource(L"").getSourceRef()) == 0)
            out += listText("0xa7b00kKOVAOLDBUSourceKeyChildrenKey");
        else
            out += object.source.getID();
    }
    return out;
}

// The item a path leads to from the root; past an item's children the shared empty item.
const ListItem& listItemAt(const goxIntPath& path)
{
    const ListItem* item = &listRoot();
    for (int32_t index : path) {
        if (index < 0 || static_cast<size_t>(index) >= item->children.size())
            return emptyListItem();
        item = &item->children[static_cast<size_t>(index)];
    }
    return *item;
}

}  // namespace

std::wstring ListItem::getDisplayString() const
{
    switch (type) {
    case kSectionTemplateGroup:
        return listText("0xa7b00kinKOVAUIOLDBUSectionTemplatesKey");
    case kRepeatAreaGroup:
        return listText("0xa7b00kinKOVAUIOLDBURepeatAreasKey");
    case kAttributeGroupGroup:
        return listText("0xa7b00kinKOVAUIOLDBUAttributeGroupsKey");
    case kSectionTemplate:
    case kRepeatArea:
    case kAttributeGroup:
        return entryText(*this);
    case kAdditions:
        return listText("0xa7b00kinKOVAUIOLDBUAdditionsKey") + joinedIDs(objects);
    case kDeletions:
        return listText("0xa7b00kinKOVAUIOLDBUDeletionsKey") + joinedIDs(objects);
    default:
        return std::wstring();
    }
}

uint32_t ListItem::getTotalNumChildren() const
{
    // Stopping at the entry keeps its additions and deletions out of the count: a group with 3
    // entries gives 3, however many objects they list.
    if (isEntry())
        return 1;
    if (type != kRoot && !isGroup())
        return 0;
    uint32_t count = 0;
    for (const ListItem& child : children)
        count += child.getTotalNumChildren();
    return count;
}

uint32_t ListItem::getNumSelectedChildren() const
{
    if (isEntry())
        return entry.selected ? 1 : 0;
    if (type != kRoot && !isGroup())
        return 0;
    uint32_t count = 0;
    for (const ListItem& child : children)
        count += child.getNumSelectedChildren();
    return count;
}

void ListItem::select(const goxIntPath& path, bool flag)
{
    ListItem* item = this;
    for (int32_t index : path) {
        if (index < 0 || static_cast<size_t>(index) >= item->children.size())
            return;
        item = &item->children[static_cast<size_t>(index)];
    }
    // A group sets the tick on its direct children, whereas the root and the additions and
    // deletions items match neither branch and change nothing.
    if (item->isGroup()) {
        for (ListItem& child : item->children)
            child.entry.selected = flag;
    } else if (item->isEntry()) {
        item->entry.selected = flag;
    }
}

void ListItem::selectAllChildren()
{
    for (size_t i = 0; i < children.size(); ++i)
        select({static_cast<int32_t>(i)}, true);
}

void ListItem::deselectAllChildren()
{
    for (size_t i = 0; i < children.size(); ++i)
        select({static_cast<int32_t>(i)}, false);
}

void ListItem::getUpdateData(goxDBUpdateModel::UpdateDataMap& updates) const
{
    // Updates go under the entry's pageItem, so several ticked entries of one page item share a
    // map value.
    if (entry.selected)
        updates[entry.pageItem].add(entry.object, entry.update);
    for (const ListItem& child : children)
        child.getUpdateData(updates);
}

ListItem& ListItem::addChild(const goxDBUpdateModel::goxDBUpdateData& from)
{
    children.emplace_back(entryType(from.update.type));
    // The whole entry is copied, its tick included, so later ticks change only the copy in this
    // tree.
    children.back().entry = from;
    return children.back();
}

// The result points into the children vector, and a later append to that vector can move it, so it
// must not be kept across one.
ListItem& ListItem::getGroupingItem(TYPE wanted)
{
    for (ListItem& child : children)
        if (child.type == wanted)
            return child;
    children.emplace_back(wanted);
    return children.back();
}

void goxObjectListDBUpdateModel::clear()
{
    listRoot().children.clear();
}

void goxObjectListDBUpdateModel::addObjectList(const goxDBUpdateModel::goxDBUpdateData& entry)
{
    const int32_t kind = entry.update.type;
    // Groups are created on demand, so they stand in the order in which their first entries
    // arrive, not in the order of the kinds.
    ListItem& group = listRoot().getGroupingItem(kind == 5   ? ListItem::kSectionTemplateGroup
                                         : kind == 6 ? ListItem::kRepeatAreaGroup
                                                     : ListItem::kAttributeGroupGroup);
    // This reference stays valid below because the calls that follow append to the children of
    // added, not to those of group.
    ListItem& added = group.addChild(entry);
    const std::set<goxKOVAObjectRef>& placed = entry.update.placedObjects;
    const std::set<goxKOVAObjectRef>& onServer = entry.update.databaseObjects;
    std::set<goxKOVAObjectRef> additions;
    std::set<goxKOVAObjectRef> deletions;
    // Both sets are sorted by the same order, which set_difference needs. With A and B on the
    // server and B and C placed, A is an addition and C a deletion.
    std::set_difference(onServer.begin(), onServer.end(), placed.begin(), placed.end(),
                        std::inserter(additions, additions.end()));
    std::set_difference(placed.begin(), placed.end(), onServer.begin(), onServer.end(),
                        std::inserter(deletions, deletions.end()));
    // The test comes before getGroupingItem, which would otherwise append an additions item with
    // no objects.
    if (!additions.empty())
        added.getGroupingItem(ListItem::kAdditions).objects.insert(additions.begin(), additions.end());
    if (!deletions.empty())
        added.getGroupingItem(ListItem::kDeletions).objects.insert(deletions.begin(), deletions.end());
}

void goxObjectListDBUpdateModel::getUpdateData(goxDBUpdateModel::UpdateDataMap& updates)
{
    listRoot().getUpdateData(updates);
}

uint32_t goxObjectListDBUpdateModel::getTotalNum()
{
    return listRoot().getTotalNumChildren();
}

uint32_t goxObjectListDBUpdateModel::getNumSelected()
{
    return listRoot().getNumSelectedChildren();
}

void goxObjectListDBUpdateModel::selectAll()
{
    listRoot().selectAllChildren();
}

void goxObjectListDBUpdateModel::deselectAll()
{
    listRoot().deselectAllChildren();
}

void goxObjectListDBUpdateModel::selectPath(const goxIntPath& path, bool select)
{
    listRoot().select(path, select);
}

int32_t goxObjectListDBUpdateModel::getSelectionState(const goxIntPath& path)
{
    const ListItem& item = listItemAt(path);
    if (item.isEntry())
        return item.entry.selected ? 1 : 0;
    if (!item.isGroup() || item.children.empty())
        return 0;
    // One child that differs from the first settles the mixed state: ticks of 1, 1, 0 return 2,
    // while 0, 0, 0 runs through and returns 0.
    const bool first = item.children.front().entry.selected;
    for (const ListItem& child : item.children)
        if (child.entry.selected != first)
            return 2;
    return first ? 1 : 0;
}

bool goxObjectListDBUpdateModel::isPathSelectable(const goxIntPath& path)
{
    const ListItem& item = listItemAt(path);
    return item.isGroup() || item.isEntry();
}

uint32_t goxObjectListDBUpdateModel::getNumChildren(const goxIntPath& path)
{
    return static_cast<uint32_t>(listItemAt(path).children.size());
}

// The reference leads into the live tree, so it must be read before the next clear or
// addObjectList.
const ListItem& goxObjectListDBUpdateModel::getUpdateItem(const goxIntPath& path)
{
    return listItemAt(path);
}
