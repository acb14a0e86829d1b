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

struct UpdateModelState {
    std::vector<UpdateEntry> entries;
    UpdateNode root{UpdateNode::kRoot};
    goxDBUpdateModel::Perspective perspective = goxDBUpdateModel::kByFrame;
    bool hideMatchingNoChangeTables = false;
    goxDBUpdateModel::WriteResults writeResults;
};

UpdateModelState& modelState()
{
    static UpdateModelState sState;
    return sState;
}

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

bool isHiddenTable(const goxFrameUpdateData::UpdateData& update)
{
    return update.type == 3 && update.tableStructureMatch && update.attribChanges.empty();
}

void addInfoNodes(UpdateNode& node, const UpdateEntry& entry)
{
    if (entry.update.type != 1)
        return;
    node.assignChild(goxDBUpdateModel::goxDBUpdateInfoData{UpdateNode::kPlacedValue, entry.update.dataValue});
    node.assignChild(goxDBUpdateModel::goxDBUpdateInfoData{UpdateNode::kServerValue, entry.update.dbValue});
}

std::wstring valueText(const UpdateNode& node)
{
    const goxFrameUpdateData::UpdateData& update = node.update;
    const int32_t kind = update.type;
    std::wstring out;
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

// The node a path leads to; past a node's visible children the shared empty node. With a filter,
// notes what each node passed pins down.
const UpdateNode* resolvePath(const goxIntPath& path, goxDBUpdateModel::goxDBUpdateFilter* filter)
{
    const UpdateNode* node = &modelState().root;
    for (int32_t index : path) {
        node = &node->getNthVisibleChild(index);
        if (node == &emptyNode())
            return nullptr;
        if (!filter)
            continue;
        switch (node->nodeKind) {
        case UpdateNode::kFrame:
            filter->pageItem = &node->pageItem;
            break;
        case UpdateNode::kObject:
            filter->object = &node->object;
            break;
        case UpdateNode::kGroup:
            filter->groupKind = &node->groupKind;
            break;
        case UpdateNode::kValue:
            filter->update = &node->update;
            break;
        default:
            break;
        }
    }
    return node;
}

std::wstring describeWrite(const goxObjectWriteDetail& detail, const goxAttribID& attribute,
                      const goxDBUpdateModel::UpdateDataMap& updates, const goxWorkspaceID& workspace)
{
    for (const auto& [pageItem, frame] : updates) {
        for (const auto& [object, list] : frame.updates) {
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

bool goxDBUpdateModel::goxDBUpdateFilter::matches(const goxDBUpdateData& entry) const
{
    return (!pageItem || *pageItem == entry.pageItem) && (!object || object->compare(entry.object) == 0) &&
           (!groupKind || *groupKind == entry.getGroupKind()) && (!update || update->compare(entry.update) == 0);
}

// ---- tree nodes

uint32_t UpdateNode::getNumChildren() const
{
    uint32_t count = 0;
    for (const UpdateNode& child : children)
        count += child.isVisible() ? 1 : 0;
    return count;
}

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

const UpdateNode& UpdateNode::getNthVisibleChild(int32_t n) const
{
    if (n < 0)
        return emptyNode();
    for (const UpdateNode& child : children)
        if (child.isVisible() && n-- == 0)
            return child;
    return emptyNode();
}

std::wstring UpdateNode::getChildPropertyNameList() const
{
    std::wstring out;
    auto add = [&out](const std::wstring& name) {
        if (!out.empty())
            out += L"; ";
        out += name;
    };
    for (const UpdateEntry& entry : modelState().entries) {
        if (entry.pageItem != pageItem)
            continue;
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

template <typename Same>
int32_t UpdateNode::findChild(int32_t kind, Same same) const
{
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].nodeKind == kind && same(children[i]))
            return static_cast<int32_t>(i);
    return -1;
}

UpdateNode& UpdateNode::appendChild(int32_t kind)
{
    children.emplace_back(kind);
    return children.back();
}

UpdateNode& UpdateNode::assignChild(const goxPageItemIDData& key)
{
    const int32_t at = findChild(kFrame, [&key](const UpdateNode& c) { return c.pageItem == key; });
    if (at >= 0)
        return children[static_cast<size_t>(at)];
    UpdateNode& child = appendChild(kFrame);
    child.pageItem = key;
    return child;
}

UpdateNode& UpdateNode::assignChild(const goxFrameUpdateData::ObjectData& key)
{
    const int32_t at = findChild(kObject, [&key](const UpdateNode& c) { return c.object.compare(key) == 0; });
    if (at >= 0)
        return children[static_cast<size_t>(at)];
    UpdateNode& child = appendChild(kObject);
    child.object = key;
    return child;
}

UpdateNode& UpdateNode::assignChild(const goxFrameUpdateData::UpdateData& key)
{
    const int32_t at = findChild(kValue, [&key](const UpdateNode& c) { return c.update.compare(key) == 0; });
    if (at >= 0)
        return children[static_cast<size_t>(at)];
    UpdateNode& child = appendChild(kValue);
    child.update = key;
    return child;
}

UpdateNode& UpdateNode::assignChild(const goxDBUpdateGroupData& key)
{
    const int32_t at = findChild(kGroup, [&key](const UpdateNode& c) { return c.groupKind == key.groupKind; });
    if (at >= 0)
        return children[static_cast<size_t>(at)];
    UpdateNode& child = appendChild(kGroup);
    child.groupKind = key.groupKind;
    return child;
}

UpdateNode& UpdateNode::assignChild(const goxDBUpdateInfoData& key)
{
    const int32_t at = findChild(
        kInfo, [&key](const UpdateNode& c) { return c.infoKind == key.infoKind && c.infoText == key.text; });
    if (at >= 0)
        return children[static_cast<size_t>(at)];
    UpdateNode& child = appendChild(kInfo);
    child.infoKind = key.infoKind;
    child.infoText = key.text;
    return child;
}

// ---- the model

void goxDBUpdateModel::setUpdateData(const UpdateDataMap& updates)
{
    UpdateModelState& s = modelState();
    s.entries.clear();
    goxObjectListDBUpdateModel::clear();
    for (const auto& [pageItem, frame] : updates) {
        for (const auto& [object, list] : frame.updates) {
            for (const goxFrameUpdateData::UpdateData& update : list) {
                const UpdateEntry entry(pageItem, object, update);
                if (update.type == 5 || update.type == 6 || update.type == 8)
                    goxObjectListDBUpdateModel::addObjectList(entry);
                else
                    s.entries.push_back(entry);
            }
        }
    }
    rebuildTree();
}

void goxDBUpdateModel::rebuildTree()
{
    UpdateModelState& s = modelState();
    s.root.children.clear();
    for (const UpdateEntry& entry : s.entries) {
        if (s.perspective == kByObject) {
            UpdateNode& value = s.root.assignChild(entry.object).assignChild(entry.update);
            addInfoNodes(value.assignChild(entry.pageItem), entry);
        } else {
            UpdateNode& value = s.root.assignChild(entry.pageItem)
                              .assignChild(entry.object)
                              .assignChild(goxDBUpdateGroupData{entry.getGroupKind()})
                              .assignChild(entry.update);
            value.underGroup = true;
            addInfoNodes(value, entry);
        }
    }
}

void goxDBUpdateModel::setPerspective(Perspective perspective)
{
    modelState().perspective = perspective;
    rebuildTree();
}

goxDBUpdateModel::Perspective goxDBUpdateModel::getPerspective()
{
    return modelState().perspective;
}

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

bool goxDBUpdateModel::isPathSelectable(const goxIntPath& path)
{
    const UpdateNode* node = resolvePath(path, nullptr);
    return node && node->nodeKind != UpdateNode::kRoot && node->nodeKind != UpdateNode::kInfo;
}

int32_t goxDBUpdateModel::getSelectionState(const goxIntPath& path)
{
    goxDBUpdateFilter filter;
    if (!resolvePath(path, &filter))
        return 2;
    int32_t result = 2;
    bool matched = false;
    for (const UpdateEntry& entry : modelState().entries) {
        if (!filter.matches(entry))
            continue;
        const int32_t flag = entry.selected ? 1 : 0;
        if (!matched) {
            matched = true;
            result = flag;
        } else if (flag != result) {
            return 2;
        }
    }
    return result;
}

void goxDBUpdateModel::selectPath(const goxIntPath& path, bool select)
{
    goxDBUpdateFilter filter;
    if (!resolvePath(path, &filter))
        return;
    for (UpdateEntry& entry : modelState().entries)
        if (filter.matches(entry))
            entry.selected = select;
}

goxDBUpdateModel::UpdateDataMap goxDBUpdateModel::getUpdateData(bool keepTableStructureMatch)
{
    UpdateDataMap updates;
    for (const UpdateEntry& entry : modelState().entries) {
        if (!entry.selected)
            continue;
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
                if (update.attribute.getID() == objectName.getID()) {
                    if (!request.renameExisting) {
                        request.renameExisting = true;
                        request.name = update.dataValue;
                    }
                    continue;
                }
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
        if (request.attributes.empty() && !request.renameExisting)
            continue;
        const goxObjectWriteDetail reply = goxUIDBInterface::writeObject(request);
        if (goxUIDBInterface::isOK(reply)) {
            for (const goxObjectWriteDetail::Attrib& attrib : reply.attributes)
                results.emplace(attrib.result, makeResultString(reply, attrib.attribID, updates, workspace));
            if (reply.renameExisting)
                results.emplace(reply.name.empty() ? goxObjectWriteDetail::Attrib::PermissionError
                                                   : goxObjectWriteDetail::Attrib::WriteOK,
                                makeResultString(reply, objectName, updates, workspace));
        } else {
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
    if (at < value.size())
        values.push_back(value.substr(at));
    return values;
}

std::wstring goxDBUpdateModel::makeResultString(const goxObjectWriteDetail& detail, const goxAttribID& attribute,
                                                const UpdateDataMap& updates, const goxWorkspaceID& workspace)
{
    return describeWrite(detail, attribute, updates, workspace);
}
