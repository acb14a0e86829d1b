// The document adaptor removing placements: the frames a placement put into the document are
// deleted with its place tag element, and the caller gets back a place request for what was there.
#include <memory>

#include "goxKOVAPlaceDataHolder.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "host/LayoutUtils.h"
#include "host/Database.h"
#include "host/HostIDs.h"
#include "host/Structure.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVACompatUtils.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"

namespace inKOVADocumentHelperUnplace {

// Deletes the frame of one linked item after adding its applied versions to the set; an item
// that is no page item of a known kind is left alone.
void handleUnplaceItem(const host::UIDRef& item, goxPlaceData::VersionIDSet& versions)
{
    std::unique_ptr<goxPageItem> frame = inKOVALogicUtils::createPageItem(inKOVALogicUtils::getSplineItem(item));
    if (!frame)
        return;
    const goxKOVAPageItemDataHolder::VersionSet& applied = frame->getKOVAPageItemData().appliedVersions;
    versions.insert(applied.begin(), applied.end());
    frame->destroy();
}

goxKOVAPlaceDataHolder storedHolder(const host::XMLElement& element)
{
    return goxKOVAPlaceDataHolder(inKOVALogicUtils::makeElement(element));
}

} // namespace inKOVADocumentHelperUnplace

bool inKOVADocumentHelper::unplaceElement(const host::XMLElement* element, goxPlaceData::VersionIDSet& versions)
{
    using namespace inKOVADocumentHelperUnplace;
    if (!element) {
        goxAssert::method(GOX_SITE, "element");
        return false;
    }
    host::Database* db = element->GetDataBase();
    const host::XMLReference elementRef = element->GetXMLReference();
    const int pageItemContent = inKOVACompatUtils::getPageItemContentType();
    // Deleting frames changes the document: elements and lists are looked up afresh.
    for (int32_t j = element->GetChildCount() - 1; j >= 0; --j) {
        const host::XMLElement* current = elementRef.Instantiate();
        const host::XMLElement* childElem = current ? current->GetNthChild(j).Instantiate() : nullptr;
        if (!childElem) {
            goxAssert::method(GOX_SITE, "childElem");
            return false;
        }
        if (childElem->GetContentKind() != pageItemContent)
            continue;
        const host::UID content = childElem->GetContentItem();
        if (db->GetClass(content) == host::kInvalidClass) {
            goxAssert::method(GOX_SITE, "unknown");
            return false;
        }
        if (db->GetClass(content) != host::kTextStoryBoss) {
            handleUnplaceItem(host::UIDRef(db, content), versions);
            continue;
        }
        if (!db->query<host::TextModel>(content)) {
            goxAssert::method(GOX_SITE, "textModel");
            return false;
        }
        const host::FrameList* frameList = db->query<host::FrameList>(content);
        if (!frameList) {
            goxAssert::method(GOX_SITE, "frameList");
            return false;
        }
        // Last frame first; deleting one can shorten the list, and the last one takes the story.
        for (int32_t i = frameList->GetFrameCount() - 1; i >= 0; --i) {
            frameList = db->query<host::FrameList>(content);
            if (!frameList)
                break;
            if (i < frameList->GetFrameCount())
                handleUnplaceItem(host::UIDRef(db, frameList->GetNthFrameUID(i)), versions);
        }
    }
    const host::XMLElementCommands* elementCommands = host::QueryUtils<host::XMLElementCommands>();
    if (!elementCommands) {
        goxAssert::method(GOX_SITE, "elementCommands");
        return true;
    }
    inKOVALogicUtils::chkSuccess(elementCommands->DeleteElement(elementRef), "Error deleting element %d\n");
    return true;
}

bool inKOVADocumentHelper::unplaceItem(goxPlaceData& placeData)
{
    using namespace inKOVADocumentHelperUnplace;
    if (placeData.items.size() != 1 || placeData.getObjectRef().empty() || placeData.placeInGalley)
        return false;
    const host::XMLElement* element = queryPlaceElement(placeData.getObjectRef(), getPlaceTag());
    if (!element)
        return false;
    const goxKOVAPlaceDataHolder holder = storedHolder(*element);
    goxPlaceData::VersionIDSet versions;
    if (!unplaceElement(element, versions))
        return false;
    holder.setPlaceData(placeData, versions);
    return true;
}

bool inKOVADocumentHelper::unplaceItem(const std::vector<goxKOVAObjectRef>& objects, bool placeInGalley,
                                       goxPlaceData& placeData)
{
    using namespace inKOVADocumentHelperUnplace;
    if (!placeInGalley) {
        const host::UID tag = getPlaceTag();
        // The last listed object that has a placement is the one unplaced.
        for (auto object = objects.rbegin(); object != objects.rend(); ++object) {
            const host::XMLElement* element = queryPlaceElement(*object, tag);
            if (!element)
                continue;
            const goxKOVAPlaceDataHolder holder = storedHolder(*element);
            goxPlaceData::VersionIDSet versions;
            if (!unplaceElement(element, versions))
                return false;
            holder.setPlaceData(placeData, versions);
            break;
        }
    }
    return placeData.hasData();
}

bool inKOVADocumentHelper::unplaceItem(const goxPlanMountRef& mount)
{
    const host::UID tag = getPlaceTag();
    for (unsigned long i = 0; i < mount.objects.size(); ++i) {
        goxPlaceData::VersionIDSet versions;
        if (const host::XMLElement* element = queryPlaceElement(mount, tag, i))
            unplaceElement(element, versions);
    }
    return true;
}
