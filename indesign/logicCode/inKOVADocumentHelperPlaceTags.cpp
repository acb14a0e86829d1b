// The document adaptor's place tags: the record of every placement in the document's structure.
// One "KOVAPLACE" element per placement hangs directly under the root, carries the placement's
// place data as its attributes and holds the elements of the placed frames as its members.
#include <memory>
#include <vector>

#include "goxKOVAPlaceDataHolder.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemTextHelper.h"
#include "goxReportError.h"
#include "host/LayoutUtils.h"
#include "host/Database.h"
#include "host/Hierarchy.h"
#include "host/Structure.h"
#include "host/TextModel.h"
#include "inKOVACompatUtils.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemBaseTextHelper.h"
#include "inKOVAPageItemGroupIterator.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAStringUtils.h"

namespace inKOVADocumentHelperPlaceTags {

const host::XMLUtils* queryXMLUtils()
{
    const host::XMLUtils* xmlUtils = host::QueryUtils<host::XMLUtils>();
    if (!xmlUtils)
        goxAssert::method(GOX_SITE, "xmlUtils");
    return xmlUtils;
}

// The placement an element records.
goxKOVAPlaceDataHolder storedHolder(const host::XMLElement& element)
{
    return goxKOVAPlaceDataHolder(inKOVALogicUtils::makeElement(element));
}

const std::u16string& objectAttribute()
{
    static const std::u16string kObjectAttribute =
        inKOVAStringUtils::toWideString(goxKOVAPlaceDataHolder::OBJ_ATTRIB).units();
    return kObjectAttribute;
}

// Whether the element may record a placement of the object: its object ID is read alone.
bool mayRecordObject(const host::XMLElement& element, const goxKOVAObjectRef& object)
{
    return inKOVAStringUtils::toStdWstring(host::WideString(element.GetAttributeValue(objectAttribute()))) ==
           object.getObjectID();
}

// The place elements under the root that may record a placement of the object, in the root's
// order: found through the structure's index of the root's children by their object IDs, so that
// finding one placement among a document's many reads no other. The ID is compared unit by unit,
// as mayRecordObject reads it: an ID with a character beyond 16 bits matches no element.
std::vector<host::XMLReference> placeElementsOf(const host::XMLUtils& xmlUtils, const host::XMLReference& root,
                                                host::UID tag, const goxKOVAObjectRef& object)
{
    std::u16string value;
    value.reserve(object.getObjectID().size());
    for (wchar_t c : object.getObjectID()) {
        if (static_cast<uint32_t>(c) > 0xffffu)
            return {};
        value += static_cast<char16_t>(c);
    }
    return xmlUtils.FindChildElements(root, tag, objectAttribute(), value);
}

// A new member: an element of the place tag whose content is the item, at the position.
host::ErrorCode createMember(host::UID tag, const host::UIDRef& item, const host::XMLReference& parent, int& position)
{
    const host::XMLElementCommands* elementCommands = host::QueryUtils<host::XMLElementCommands>();
    if (!elementCommands) {
        goxAssert::method(GOX_SITE, "elementCommands");
        return host::kFailure;
    }
    const host::ErrorCode code = elementCommands->CreateElementForContent(u"", tag, item, parent, position);
    if (code == host::kSuccess)
        ++position;
    return code;
}

// Moves an element under the parent at the position, unless it lies below the parent already.
host::ErrorCode adoptMember(const host::XMLElement* element, const host::XMLReference& parent, int& position)
{
    if (isChildOf(element, parent))
        return host::kSuccess;
    const host::XMLElementCommands* elementCommands = host::QueryUtils<host::XMLElementCommands>();
    if (!elementCommands) {
        goxAssert::method(GOX_SITE, "elementCommands");
        return host::kFailure;
    }
    const host::ErrorCode code = elementCommands->MoveElement(element->GetXMLReference(), parent, position);
    if (code == host::kSuccess)
        ++position;
    return code;
}

// The element that the XML reference data of an object names; null when none.
const host::XMLElement* elementOf(const host::UIDRef& object)
{
    const host::XMLUtils* xmlUtils = host::QueryUtils<host::XMLUtils>();
    const host::XMLReferenceData* data = xmlUtils ? xmlUtils->QueryXMLReferenceData(object) : nullptr;
    return data ? data->GetReference().Instantiate() : nullptr;
}

// The member for content that may have been placed before: its own element moves under the
// parent (a frame placed again leaves its earlier placement), else a new member is made.
host::ErrorCode memberFor(host::UID tag, const host::XMLElement* own, const host::UIDRef& content,
                          const host::XMLReference& parent, int& position)
{
    return own ? adoptMember(own, parent, position) : createMember(tag, content, parent, position);
}

// Makes the item a member of the parent element from the position on; the position grows by one
// for every element made or moved there.
void tagPageItem(host::UID tag, goxPageItem* item, const host::XMLReference& parent, int& position)
{
    const auto* tableHelper = item ? dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper()) : nullptr;
    if (tableHelper && tableHelper->isTableItem()) {
        // A table is tagged as the frame that holds it.
        std::unique_ptr<goxPageItem> frame = inKOVALogicUtils::createPageItem(tableHelper->getFrameUIDRef());
        if (frame)
            tagPageItem(tag, frame.get(), parent, position);
        return;
    }
    const auto* helper = item ? dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper()) : nullptr;
    if (tag == host::kInvalidUID || !helper)
        return;
    const host::UIDRef itemRef = helper->getFrameUIDRef();
    host::Database* db = itemRef.GetDataBase();
    if (helper->isTextItem()) {
        const auto* textHelper = dynamic_cast<const inKOVAPageItemBaseTextHelper*>(item->getPageItemTextHelper());
        if (!textHelper) {
            goxReportError::method(GOX_SITE, "Should never have a null page item text helper.....\n");
            return;
        }
        const host::TextModel* textModel = textHelper->getTextModel();
        if (!textModel) {
            goxAssert::method(GOX_SITE, "textModel");
            return;
        }
        // The story's own element becomes the member, wherever it hung before; a story without
        // one gets a new member whose content is the story, so that every frame of the story
        // finds its placement and the walks over members see the story.
        // A frame that was itself made a member before keeps that element.
        const host::XMLElement* storyElement = elementOf(textModel->GetUIDRef());
        const host::ErrorCode code = memberFor(tag, storyElement ? storyElement : elementOf(itemRef),
                                               textModel->GetUIDRef(), parent, position);
        inKOVALogicUtils::chkSuccess(code, "Error creating element %d\n");
        return;
    }
    if (helper->isGroupItem(0)) {
        // No element for the group: its text and graphic frames, nested ones too, are members.
        const goxPageItemFilter filter(true, true, false, false, true, false, false, false, false, false);
        inKOVAPageItemGroupIterator members(filter);
        members.setParentGroup(itemRef);
        while (members.hasNext()) {
            std::unique_ptr<goxPageItem> member = members.get();
            if (member)
                tagPageItem(tag, member.get(), parent, position);
        }
        return;
    }
    if (helper->isAssetItem()) {
        const host::Hierarchy* hier = db->query<host::Hierarchy>(itemRef.GetUID());
        if (!hier) {
            goxAssert::method(GOX_SITE, "hier");
            return;
        }
        if (hier->GetChildCount() == 1) {
            const host::UIDRef child(db, hier->GetChildUID(0));
            if (inKOVAPageItemHelper(child).isAssetItem()) {
                std::unique_ptr<goxPageItem> childItem = inKOVALogicUtils::createPageItem(child);
                if (childItem)
                    tagPageItem(tag, childItem.get(), parent, position);
                return;
            }
        }
        // The element of the first child that has one (a tagged image), else a new member.
        const host::XMLElement* childElement = nullptr;
        for (int32_t i = 0; i < hier->GetChildCount() && !childElement; ++i)
            childElement = elementOf(host::UIDRef(db, hier->GetChildUID(i)));
        const host::ErrorCode code =
            memberFor(tag, childElement ? childElement : elementOf(itemRef), itemRef, parent, position);
        inKOVALogicUtils::chkSuccess(code, "Error creating element %d\n");
        return;
    }
    inKOVALogicUtils::chkSuccess(memberFor(tag, elementOf(itemRef), itemRef, parent, position),
                                 "Error creating element %d\n");
}

} // namespace inKOVADocumentHelperPlaceTags

host::UID acquireTag(host::Database* database, const std::wstring& name)
{
    const host::XMLUtils* xmlUtils = host::QueryUtils<host::XMLUtils>();
    const host::XMLTagList* tagList = xmlUtils && database ? xmlUtils->QueryTagList(database) : nullptr;
    if (!tagList) {
        goxAssert::method(GOX_SITE, "tagList");
        return host::kInvalidUID;
    }
    const std::u16string hostName = inKOVACompatUtils::getXMLNameString(name).units();
    const host::UID found = xmlUtils->FindTag(database, hostName);
    if (found != host::kInvalidUID)
        return found;
    const host::XMLTagCommands* tagCommands = host::QueryUtils<host::XMLTagCommands>();
    if (!tagCommands) {
        goxAssert::method(GOX_SITE, "tagCommands");
        return host::kInvalidUID;
    }
    host::UID created = host::kInvalidUID;
    const host::ErrorCode code = tagCommands->CreateTag(database, hostName, host::kInvalidUID, &created);
    return inKOVALogicUtils::chkSuccess(code, "Error creating tag %d\n") ? created : host::kInvalidUID;
}

bool isChildOf(const host::XMLElement* element, const host::XMLReference& ancestor)
{
    while (element) {
        const host::XMLReference parent = element->GetParent();
        if (parent.GetUID() == host::kInvalidUID)
            return false;
        if (parent == ancestor)
            return true;
        element = parent.Instantiate();
    }
    return false;
}

host::UID inKOVADocumentHelper::getPlaceTag() const
{
    return acquireTag(documentDatabase(), goxKOVAPlaceDataHolder::getTagName());
}

const host::XMLElement* inKOVADocumentHelper::queryPlaceElement(host::UID tag, goxKOVAPlaceDataHolder& holder,
                                                                bool writeGivenOffsets) const
{
    using namespace inKOVADocumentHelperPlaceTags;
    host::Database* db = documentDatabase();
    const host::XMLUtils* xmlUtils = queryXMLUtils();
    const host::XMLReference rootRef = xmlUtils && db ? xmlUtils->QueryRootElement(db) : host::kInvalidXMLReference;
    const host::XMLElement* rootXMLElement = rootRef.Instantiate();
    if (!rootXMLElement) {
        goxAssert::method(GOX_SITE, "rootXMLElement");
        return nullptr;
    }
    if (tag == host::kInvalidUID) {
        tag = getPlaceTag();
        rootXMLElement = rootRef.Instantiate();
    }
    const int32_t count = rootXMLElement->GetChildCount();
    for (const host::XMLReference& elementRef : placeElementsOf(*xmlUtils, rootRef, tag, holder.object)) {
        const host::XMLElement* element = elementRef.Instantiate();
        if (!element) {
            goxAssert::method(GOX_SITE, "element");
            return nullptr;
        }
        if (element->GetTagUID() != tag || !mayRecordObject(*element, holder.object))
            continue;
        const goxKOVAPlaceDataHolder stored = storedHolder(*element);
        if (!holder.placeMatch(stored))
            continue;
        if (!writeGivenOffsets)
            holder.copyDeltas(stored);
        inKOVALogicUtils::setElementAttributes(element, holder.toXMLElement());
        return elementRef.Instantiate();
    }
    if (tag == host::kInvalidUID)
        return nullptr;
    const host::XMLElementCommands* elementCommands = host::QueryUtils<host::XMLElementCommands>();
    if (!elementCommands) {
        goxAssert::method(GOX_SITE, "elementCommands");
        return nullptr;
    }
    host::XMLReference created;
    const host::ErrorCode code = elementCommands->CreateElementForContent(
        u"", tag, host::UIDRef(db, host::kInvalidUID), rootRef, count, &created);
    if (!inKOVALogicUtils::chkSuccess(code, "Error creating element %d\n"))
        return nullptr;
    const host::XMLElement* element = created.Instantiate();
    if (!element) {
        goxAssert::method(GOX_SITE, "element");
        return nullptr;
    }
    inKOVALogicUtils::setElementAttributes(element, holder.toXMLElement());
    return created.Instantiate();
}

namespace inKOVADocumentHelperPlaceTags {

// The first place tag element under the root that records a placement of the object and that the
// match accepts; null when none.
template <class Match>
const host::XMLElement* findPlaceElement(host::Database* db, host::UID tag, host::UID (*acquire)(host::Database*),
                                         const goxKOVAObjectRef& object, Match&& match)
{
    const host::XMLUtils* xmlUtils = queryXMLUtils();
    const host::XMLReference rootRef = xmlUtils && db ? xmlUtils->QueryRootElement(db) : host::kInvalidXMLReference;
    if (!rootRef.Instantiate()) {
        goxAssert::method(GOX_SITE, "rootXMLElement");
        return nullptr;
    }
    if (tag == host::kInvalidUID)
        tag = acquire(db);
    for (const host::XMLReference& elementRef : placeElementsOf(*xmlUtils, rootRef, tag, object)) {
        const host::XMLElement* element = elementRef.Instantiate();
        if (!element) {
            goxAssert::method(GOX_SITE, "element");
            return nullptr;
        }
        if (element->GetTagUID() == tag && match(storedHolder(*element)))
            return element;
    }
    return nullptr;
}

host::UID acquirePlaceTag(host::Database* db)
{
    return acquireTag(db, goxKOVAPlaceDataHolder::getTagName());
}

} // namespace inKOVADocumentHelperPlaceTags

const host::XMLElement* inKOVADocumentHelper::queryPlaceElement(const goxKOVAObjectRef& object, host::UID tag) const
{
    using namespace inKOVADocumentHelperPlaceTags;
    return findPlaceElement(documentDatabase(), tag, acquirePlaceTag, object,
                            [&](const goxKOVAPlaceDataHolder& stored) { return stored.objectMatch(object); });
}

const host::XMLElement* inKOVADocumentHelper::queryPlaceElement(const goxPlanMountRef& mount, host::UID tag,
                                                                unsigned long objectIndex) const
{
    using namespace inKOVADocumentHelperPlaceTags;
    if (objectIndex >= mount.objects.size())
        return nullptr;
    const goxKOVAPlaceDataHolder holder(mount, objectIndex);
    return findPlaceElement(documentDatabase(), tag, acquirePlaceTag, holder.object,
                            [&](const goxKOVAPlaceDataHolder& stored) { return holder.placeMatch(stored); });
}

void inKOVADocumentHelper::markPlacedItems(const goxPlaceData& placeData, std::vector<goxPageItem*>& items,
                                           const goxDocumentNS::LayerDataMap& layers)
{
    goxKOVAPlaceDataHolder holder(placeData, 0.0, 0.0);
    markPlacedItems(placeData, items, layers, holder, false);
}

void inKOVADocumentHelper::markPlacedItems(const goxPlaceData& placeData, std::vector<goxPageItem*>& items,
                                           const goxDocumentNS::LayerDataMap& layers, double deltaX, double deltaY)
{
    goxKOVAPlaceDataHolder holder(placeData, deltaX, deltaY);
    markPlacedItems(placeData, items, layers, holder, true);
}

void inKOVADocumentHelper::markPlacedItems(const goxPlaceData& placeData, std::vector<goxPageItem*>& items,
                                           const goxDocumentNS::LayerDataMap& layers, goxKOVAPlaceDataHolder& holder,
                                           bool writeGivenOffsets)
{
    const host::UID tag = getPlaceTag();
    const host::XMLElement* placeElement = queryPlaceElement(tag, holder, writeGivenOffsets);
    if (!placeElement) {
        goxAssert::method(GOX_SITE, "placeElement");
        return;
    }
    const host::XMLReference placeRef = placeElement->GetXMLReference();
    // Items on hidden layers are tagged too: every layer is shown meanwhile.
    const std::set<std::wstring> visible = getLayers(true);
    setVisibleLayers(getLayers(false));
    for (goxPageItem* item : items) {
        const host::XMLElement* current = placeRef.Instantiate();
        int position = current ? current->GetChildCount() : 0;
        const auto layer = item ? layers.find(item->getLayerName()) : layers.end();
        inKOVADocumentHelperPlaceTags::tagPageItem(tag, item, placeRef, position);
        if (!item)
            continue;
        if (layer != layers.end()) {
            setAllPageItemDataHolders(item, layer->second, placeData.workspace);
        } else if (!placeData.versionDetail.empty()) {
            goxDocumentNS::LayerData version;
            version.versionObjectID = placeData.versionDetail.versionID;
            version.contextID = placeData.versionDetail.contextID;
            version.workspaceID = placeData.versionDetail.workspaceID;
            setAllPageItemDataHolders(item, version, placeData.workspace);
        }
    }
    setVisibleLayers(visible);
}
