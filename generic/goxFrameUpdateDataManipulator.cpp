/*
 * Collects the placed pieces of one frame, drops those that still match the server, and writes the
 * rest as an XML reply. The add overloads and += fill the object's own frameData, each piece filed
 * under a key of context, workspace, object, version and, for sections and repeat areas, source.
 * The removal and reply methods work instead on the frame map handed to them. For a request,
 * perform reads the flags, asks the document for its map and passes that to writeReply. A piece's
 * type steers both the comparison and the element written, so a new type needs a case in unchanged
 * and in writeEntry.
 */
#include "goxFrameUpdateDataManipulator.h"

#include <algorithm>

#include "goxDocument.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItemAsset.h"
#include "goxXMLElement.h"

using ObjectData = goxFrameUpdateData::ObjectData;
using UpdateData = goxFrameUpdateData::UpdateData;

// Built on the first call; every caller shares this one object and whatever pieces were added to
// it.
goxFrameUpdateDataManipulator& goxFrameUpdateDataManipulator::it()
{
    // An object of its own rather than one on the heap: the logic plug-in's module is unloaded at
    // the host's exit, and memory held by its static pointers would be lost.
    static goxFrameUpdateDataManipulator shared;
    return shared;
}

// The version given here goes into the key of the pieces added later, except those of an asset
// frame, which bring their own master version.
goxFrameUpdateDataManipulator::goxFrameUpdateDataManipulator(const goxContextID& context, const std::wstring& version)
{
    frameData.context = context;
    frameData.version = version;
}

goxFrameUpdateDataManipulator::goxFrameUpdateDataManipulator(const goxFrameUpdateData& data) : frameData(data) {}

// Lists of an object known to both sides are joined, with the other's pieces behind the present
// ones and duplicates kept. The context and version of this object stay as they are.
goxFrameUpdateDataManipulator& goxFrameUpdateDataManipulator::operator+=(const goxFrameUpdateDataManipulator& other)
{
    // Without this check a list would be inserted into itself, and growing the vector would
    // invalidate the range being copied.
    if (&other == this)
        return *this;
    for (const auto& [object, list] : other.frameData.updates) {
        goxFrameUpdateData::UpdateList& mine = frameData.updates[object];
        mine.insert(mine.end(), list.begin(), list.end());
    }
    return *this;
}

// With unlessListed set, a piece equal to a listed one is dropped. A list just created by the
// lookup is empty, so the search finds nothing and the piece goes in; no empty list is left
// behind.
void goxFrameUpdateDataManipulator::append(const ObjectData& object, const UpdateData& update, bool unlessListed)
{
    goxFrameUpdateData::UpdateList& list = frameData.updates[object];
    if (unlessListed && std::find(list.begin(), list.end(), update) != list.end())
        return;
    list.push_back(update);
}

void goxFrameUpdateDataManipulator::add(const goxKOVAPageItemDataHolder& data, const std::set<goxAssetDetail>& assets)
{
    const goxContextID context = data.getContextID();
    const goxWorkspaceID workspace = data.getWorkspaceID();
    if (context.empty() || workspace.empty())
        return;
    if (data.objectRef.empty() && data.rootObjectRef.empty())
        return;
    // With neither assets nor an attribute ID there is nothing to compare with the server later.
    if (assets.empty() && data.attribID.getID().empty())
        return;
    goxKOVAObjectRef object = data.objectRef;
    if (object.empty()) {
        // A frame that names no object of its own takes it from the first asset it shows; with no
        // asset either there is no object to file the piece under.
        if (assets.empty())
            return;
        // First means first in the order of the set, not in the order of placing. A root object
        // alone passes the check above but does not serve as the key.
        object = assets.begin()->object;
    }
    // The version is the one the page item data holds, not that of frameData.
    append(ObjectData(context, workspace, object, data.getMasterVersionObjectID()),
           UpdateData(data.attribID, assets), false);
}

void goxFrameUpdateDataManipulator::add(const goxContextID& context, const goxWorkspaceID& workspace,
                                        const goxKOVAObjectRef& object, const goxAttribID& attribute, int32_t start,
                                        int32_t end, const std::wstring& placedValue, const std::wstring& separator,
                                        const std::wstring& failText, const std::wstring& serverValue)
{
    // The context that contextFor returns is what gets checked and filed, not the argument itself.
    // A piece lacking any of the four parts is dropped silently.
    if (contextFor(context).empty() || workspace.empty() || object.empty() || attribute.empty())
        return;
    UpdateData update(attribute, start, end, placedValue, separator, failText);
    // Set before the append, because the server value takes part in the comparison: the same text
    // at the same range with another server value is a new entry.
    if (!serverValue.empty())
        update.dbValue = serverValue;
    // Attribute values are the one kind added with the duplicate check: the same value reported
    // twice for 10-14 is listed once, while the same value at 20-24 gets its own entry.
    append(ObjectData(contextFor(context), workspace, object, frameData.version), update, true);
}

void goxFrameUpdateDataManipulator::add(const goxContextID& context, const goxWorkspaceID& workspace,
                                        const goxKOVAObjectRef& object, const goxAttribID& attribute, int32_t start,
                                        int32_t end, const std::wstring& placedTable)
{
    if (contextFor(context).empty() || workspace.empty() || object.empty() || attribute.empty())
        return;
    append(ObjectData(contextFor(context), workspace, object, frameData.version),
           UpdateData(attribute, start, end, placedTable), false);
}

void goxFrameUpdateDataManipulator::add(const goxContextID& context, const goxWorkspaceID& workspace,
                                        const goxKOVAObjectRef& object, const std::set<goxKOVAObjectRef>& placed,
                                        const goxAttribID::SourceRefID& source, bool templateSection, int32_t start,
                                        int32_t end)
{
    if (contextFor(context).empty() || workspace.empty() || object.empty())
        return;
    // The source is part of the key, so sections that draw on one object through different sources
    // land in separate lists, and each is later looked up with its own source.
    append(ObjectData(contextFor(context), workspace, object, frameData.version, source),
           UpdateData(placed, templateSection, start, end), false);
}

void goxFrameUpdateDataManipulator::add(const goxContextID& context, const goxWorkspaceID& workspace,
                                        const goxKOVAObjectRef& object, int32_t start, int32_t end)
{
    // The piece carries only its range; neither an attribute nor a value is known for it at this
    // point.
    append(ObjectData(contextFor(context), workspace, object, frameData.version), UpdateData(start, end), false);
}

void goxFrameUpdateDataManipulator::add(const goxContextID& context, const goxWorkspaceID& workspace,
                                        const goxKOVAObjectRef& object, const std::set<goxAttribID>& placed,
                                        const goxAttribID& group, int32_t start, int32_t end)
{
    if (contextFor(context).empty() || workspace.empty() || object.empty())
        return;
    // The constructor takes the group first and the placed attributes last, the reverse of this
    // method's order.
    append(ObjectData(contextFor(context), workspace, object, frameData.version),
           UpdateData(group, start, end, placed), false);
}

// Stops at the first lookup that fails. Frames handled before it are already reduced and later
// ones untouched, so after false the map is neither the full list nor the list of changes.
bool goxFrameUpdateDataManipulator::removeNoChangeItems(goxPageItem::UpdateDataMap& map, bool writeback)
{
    for (auto entry = map.begin(); entry != map.end();) {
        if (!removeNoChangeItems(entry->second, entry->first, writeback))
            return false;
        // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
        entry = entry->second.updates.empty() ? map.erase(entry) : std::next(entry);
    }
    return true;
}

namespace {

// Whether the piece still matches the server (read through the caches). `fetched` becomes false
// when the server's side could not be looked up; the answer then means nothing.
bool unchanged(const goxFrameUpdateData& data, UpdateData& update, const ObjectData& object,
               const goxPageItemIDData& frame, bool writeback, bool& fetched)
{
    // The piece is passed by reference because some cases store the server's side in it. A piece
    // that turns out changed thus keeps what the reply needs.
    goxObjectRetrievalInterface* service = goxObjectRetrievalInterface::it();
    switch (update.type) {
    case 2: {
        goxKOVAObjectRef placedObject;
        std::wstring placedVersion;
        // Only a single placed asset is named to the service; with none or several, object and
        // version stay empty.
        if (update.assetVersions.size() == 1) {
            placedObject = update.assetVersions.begin()->first;
            placedVersion = update.assetVersions.begin()->second;
        }
        const std::vector<goxAssetDetail> answer =
            service->getAssetDetail(object.context, object.workspace, object.object, update.attribute, placedObject,
                                    placedVersion, &fetched);
        if (!fetched)
            return false;
        const bool plain = update.attribute == goxAttribID::Factory::createAsset(goxAttribID::SourceRefID());
        const std::vector<goxAssetDetail> mount = goxPageItemAsset::buildMountAssetList(answer, update.attribute, plain);
        // Needed because the search below asks only whether each server asset was placed: with A
        // and B placed and only A on the server, it would find nothing amiss.
        if (mount.size() != update.assetVersions.size())
            return false;
        // Object and version must both match, so a new version of a placed asset counts as a
        // change.
        return std::all_of(mount.begin(), mount.end(), [&](const goxAssetDetail& asset) {
            return update.assetVersions.count({asset.object, asset.version}) != 0;
        });
    }
    case 5:
    case 6: {
        const std::unique_ptr<goxPageItem> item = goxPageFactory::getPageItem(frame, -1);
        // A frame without a page item is looked up with an empty plan ID rather than skipped.
        const std::wstring plan = item ? item->getPlaceDataHolder().planID : std::wstring();
        const std::vector<goxObjectDetail> refs = service->getRefObjects(
            object.context, object.workspace, object.object, object.version, object.source, plan, &fetched);
        // A lookup that could not be made is no answer that the server holds no objects.
        if (!fetched)
            return false;
        // Emptied first, so that comparing a piece again does not mix in objects of an earlier
        // answer.
        update.databaseObjects.clear();
        for (const goxObjectDetail& ref : refs)
            update.databaseObjects.insert(ref.object);
        // Compared as sets: order and repetition in the server's answer do not matter, but one
        // object more or less does.
        return update.databaseObjects == update.placedObjects;
    }
    case 8: {
        const goxAttributeGroupValue& group = service->getAttributeGroupValue(
            object.context, object.workspace, object.object, update.attribute, object.version, &fetched);
        if (!fetched)
            return false;
        update.databaseAttributes.clear();
        for (const goxAttributeValue& value : group.values)
            update.databaseAttributes.insert(value.attribute);
        // Only which attributes the group holds is compared; a new value of an attribute that
        // stays in the group is not a change here.
        return update.databaseAttributes == update.placedAttributes;
    }
    default: {
        // A frame that is gone cannot be compared: its pieces are kept, so that the user sees them.
        const std::unique_ptr<goxPageItem> item = goxPageFactory::getPageItem(frame, -1);
        // Attribute values, tables and conditional references are judged by the page item itself.
        // The fetched flag is not touched, so a piece judged here does not stop the pass.
        return item && item->compareFrameUpdateDataWithDB(data, update, object, writeback);
    }
    }
}

}  // namespace

bool goxFrameUpdateDataManipulator::removeNoChangeItems(goxFrameUpdateData& data, const goxPageItemIDData& frame,
                                                        bool writeback)
{
    for (auto entry = data.updates.begin(); entry != data.updates.end();) {
        goxFrameUpdateData::UpdateList& list = entry->second;
        // After an erase the position stays, since the next piece has moved into it: in a, b, c
        // with b unchanged, position 1 is erased and then holds c. Advancing would skip c.
        for (size_t position = 0; position < list.size();) {
            bool fetched = true;
            const bool same = unchanged(data, list[position], entry->first, frame, writeback, fetched);
            // Must come before the result is used: a failed lookup also returns false and would
            // otherwise pass for a change.
            if (!fetched)
                return false;
            if (same)
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
            else
                ++position;
        }
        // Objects without pieces are dropped, which lets the overload for the whole map recognise
        // a finished frame by its empty updates.
        entry = list.empty() ? data.updates.erase(entry) : std::next(entry);
    }
    return true;
}

namespace {

// The reply's lines, joined by line breaks.
class Reply {
public:
    // Writes the start tag alone. Nesting is not tracked, so each open needs a close with the same
    // name after its children.
    void open(goxXMLElement& element) { line(element.toString(goxXMLElement::START_TAG)); }
    void empty(goxXMLElement& element) { line(element.toString(goxXMLElement::EMPTY_ELEMENT)); }
    void close(const std::wstring& name) { line(L"</" + name + L">"); }
    std::wstring text() const { return fText; }

private:
    void line(const std::wstring& text)
    {
        // Breaks go between lines only: three lines make two breaks, with none before the first or
        // after the last.
        if (!fFirst)
            fText += L'\n';
        fFirst = false;
        fText += text;
    }
    std::wstring fText;
    bool fFirst = true;
};

goxXMLElement element(const wchar_t* name)
{
    goxXMLElement e;
    e.setElement(name);
    return e;
}

void setRange(goxXMLElement& e, const UpdateData& update)
{
    e.setAttrValue(L"end", static_cast<int>(update.end));
    e.setAttrValue(L"start", static_cast<int>(update.start));
}

// The enclosing element is written even when no attribute changed, so a reader finds it in each
// table and conditional reference.
void writeAttribChanges(Reply& reply, const UpdateData& update)
{
    goxXMLElement changes = element(L"AttribChanges");
    reply.open(changes);
    for (const goxAttribID& attribute : update.attribChanges) {
        goxXMLElement a = element(L"Attrib");
        a.setAttrValue(L"attribID", attribute.getID());
        reply.empty(a);
    }
    reply.close(L"AttribChanges");
}

void writeObjects(Reply& reply, const wchar_t* name, const std::set<goxKOVAObjectRef>& objects)
{
    goxXMLElement list = element(name);
    reply.open(list);
    for (const goxKOVAObjectRef& object : objects) {
        goxXMLElement o = element(L"Object");
        o.setAttrValue(L"objectID", object.getObjectID());
        o.setAttrValue(L"objectTypeID", object.getObjectTypeID());
        reply.empty(o);
    }
    reply.close(name);
}

// Attributes and children depend on the type. What unchanged or the page item stored in the piece
// is written as it stands; nothing is looked up here.
void writeEntry(Reply& reply, const UpdateData& update, bool fullTable)
{
    switch (update.type) {
    case 1: {
        goxXMLElement e = element(L"Attr");
        e.setAttrValue(L"attribID", update.attribute.getID());
        e.setAttrValue(L"dataValue", update.dataValue);
        e.setAttrValue(L"dbValue", update.dbValue);
        e.setAttrValue(L"failText", update.failText);
        e.setAttrValue(L"tableStructureMatch", update.tableStructureMatch);
        e.setAttrValue(L"textSep", update.textSep);
        setRange(e, update);
        reply.empty(e);
        break;
    }
    // Names the asset attribute only; the placed objects and versions are not part of the reply.
    case 2: {
        goxXMLElement e = element(L"Asset");
        e.setAttrValue(L"assetsID", update.attribute.getID());
        reply.empty(e);
        break;
    }
    case 3: {
        goxXMLElement e = element(L"Table");
        setRange(e, update);
        e.setAttrValue(L"tableID", update.attribute.getID());
        e.setAttrValue(L"tableStructureMatch", update.tableStructureMatch);
        reply.open(e);
        writeAttribChanges(reply, update);
        // Both table values are left out unless asked for; the structure flag and the attribute
        // changes are there either way.
        if (fullTable) {
            goxXMLElement placed = element(L"PlacedValue");
            placed.setAttrValue(L"tableValue", update.dataValue);
            reply.empty(placed);
            goxXMLElement db = element(L"DatabaseValue");
            db.setAttrValue(L"tableValue", update.dbValue);
            reply.empty(db);
        }
        reply.close(L"Table");
        break;
    }
    // Both kinds share one layout and differ in the element name, which must be the same for
    // opening and closing.
    case 5:
    case 6: {
        const wchar_t* name = update.type == 5 ? L"TemplateSection" : L"RepeatArea";
        goxXMLElement e = element(name);
        setRange(e, update);
        reply.open(e);
        writeObjects(reply, L"PlacedData", update.placedObjects);
        writeObjects(reply, L"DatabaseData", update.databaseObjects);
        reply.close(name);
        break;
    }
    case 7: {
        goxXMLElement e = element(L"CondRef");
        setRange(e, update);
        reply.open(e);
        writeAttribChanges(reply, update);
        reply.close(L"CondRef");
        break;
    }
    case 8: {
        goxXMLElement e = element(L"AttrGroup");
        e.setAttrValue(L"attribGroupID", update.attribute.getID());
        setRange(e, update);
        reply.empty(e);
        break;
    }
    // The piece is logged and left out; as nothing was opened for it, the surrounding elements
    // stay balanced.
    default:
        goxLogMessage::error(GOX_SITE, "Unknown updateData type");
        break;
    }
}

}  // namespace

// A failure text goes into the root's error attribute, and the frames in the map are written all
// the same.
std::wstring goxFrameUpdateDataManipulator::writeReply(const goxPageItem::UpdateDataMap& map, bool writeback,
                                                       bool fullTable, const std::wstring& failure)
{
    Reply reply;
    goxXMLElement root = element(getElementName());
    root.setAttrValue(L"error", failure);
    root.setAttrValue(L"writeback", writeback);
    reply.open(root);
    for (const auto& [frame, data] : map) {
        goxXMLElement f = element(L"FrameData");
        f.setAttrValue(L"context", data.context.getID());
        f.setAttrValue(L"frameID", frame.toString());
        f.setAttrValue(L"version", data.version);
        reply.open(f);
        // Objects are told apart by the whole key, but only ID and type are written. One object
        // read in two versions gives two elements with the same attributes.
        for (const auto& [object, list] : data.updates) {
            goxXMLElement o = element(L"ObjectData");
            o.setAttrValue(L"objectID", object.object.getObjectID());
            o.setAttrValue(L"objectType", object.object.getObjectTypeID());
            reply.open(o);
            for (const UpdateData& update : list)
                writeEntry(reply, update, fullTable);
            reply.close(L"ObjectData");
        }
        reply.close(L"FrameData");
    }
    reply.close(getElementName());
    return reply.text();
}

// Answers from the document's map; the pieces collected in frameData play no part.
std::wstring goxFrameUpdateDataManipulator::perform(goxDocument& document, const std::wstring& request)
{
    goxXMLElement parsed;
    parsed.setString(request);
    // Only the exact text 1 switches a flag on; a value such as true reads as off.
    const bool writeback = parsed.getAttrValue(L"writeback") == L"1";
    const bool fullTable = parsed.getAttrValue(L"outputFullTable") == L"1";
    std::wstring failure;
    // The document reports a failure through the string, which goes on into the reply, so the
    // caller gets an answer in that case too.
    const goxPageItem::UpdateDataMap map = document.getUpdateData(writeback, &failure);
    return writeReply(map, writeback, fullTable, failure);
}
