// The document adaptor tidying the document's structure (elements left without anything to tag,
// and with the Shift key held stories left without frames) and listing what was mounted from a
// page plan, one entry per mounted cell.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goxKOVAPlaceDataHolder.h"
#include "goxLogMessage.h"
#include "host/CmdUtils.h"
#include "host/HostIDs.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "host/Structure.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVACompatUtils.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAStringUtils.h"

namespace inKOVADocumentHelperTidy {

bool startsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Deletes the element with its children; true when the host did.
bool deleteTidiedElement(const host::XMLReference& element)
{
    const host::XMLElementCommands* elementCommands = host::QueryUtils<host::XMLElementCommands>();
    if (!elementCommands) {
        goxAssert::method(GOX_SITE, "elementCommands");
        return false;
    }
    const bool deleted = elementCommands->DeleteElement(element) == host::kSuccess;
    if (!deleted)
        host::Session::current().SetGlobalErrorCode(host::kSuccess);
    return deleted;
}

// Whether the element names a placed table: a table reference tag, or a reference tag whose
// placed value is a table.
bool isTableTag(const host::XMLElement& element, const std::wstring& name)
{
    if (startsWith(name, L"KOVATABLE"))
        return true;
    const std::u16string placedValue = inKOVACompatUtils::getXMLNameString(L"PV").units();
    if (!element.HasAttribute(placedValue))
        return false;
    const std::wstring value = inKOVAStringUtils::toStdWstring(host::WideString(element.GetAttributeValue(placedValue)));
    return startsWith(value, L"<table");
}

// The frameless stories of the document other than the structure's backing store, by UID.
std::set<host::UID> framelessStories(host::Database* db, const host::StoryList& storyList)
{
    std::set<host::UID> found;
    const host::XMLUtils* xmlUtils = host::QueryUtils<host::XMLUtils>();
    const host::UIDRef backingStore = xmlUtils ? xmlUtils->GetBackingStore(db) : host::UIDRef::gNull;
    for (int32_t i = 0; i < storyList.GetStoryCount(); ++i) {
        const host::UIDRef story = storyList.GetNthStoryRef(i);
        if (story == backingStore || !db->query<host::TextModel>(story.GetUID()))
            continue;
        const host::FrameList* frameList = db->query<host::FrameList>(story.GetUID());
        if (!frameList || frameList->GetFrameCount() == 0)
            found.insert(story.GetUID());
    }
    return found;
}

} // namespace inKOVADocumentHelperTidy

bool inKOVADocumentHelper::tidyElement(const host::XMLElement* element)
{
    return tidyElement(element, false);
}

bool inKOVADocumentHelper::tidyElement(const host::XMLElement* element, bool placeMember)
{
    using namespace inKOVADocumentHelperTidy;
    if (!element)
        return false;
    // Deleting children changes the structure: the element is looked up afresh by its reference.
    const host::XMLReference elementRef = element->GetXMLReference();
    const std::wstring name = inKOVAStringUtils::toStdWstring(host::WideString(element->GetTagString()));
    if (isTableTag(*element, name)) {
        // A table tag stays while one of its children still holds a content item.
        for (int32_t i = element->GetChildCount() - 1; i >= 0; --i) {
            const host::XMLElement* child = element->GetNthChild(i).Instantiate();
            if (!child) {
                goxAssert::method(GOX_SITE, "element");
                return false;
            }
            if (child->GetContentItem() != host::kInvalidUID)
                return false;
        }
        return deleteTidiedElement(elementRef);
    }
    if (element->GetContentItem() != host::kInvalidUID)
        return false;
    // A member of a placement that tags nothing any more goes whatever its tag (the element of a
    // deleted story keeps the story's own tag), so that the placement goes with its last frame.
    bool candidate = placeMember || startsWith(name, L"KOVA");
    const bool placeTag = name == goxKOVAPlaceDataHolder::getTagName();
    for (int32_t i = element->GetChildCount() - 1; i >= 0; --i) {
        const host::XMLElement* current = elementRef.Instantiate();
        const host::XMLElement* child = current ? current->GetNthChild(i).Instantiate() : nullptr;
        if (!child) {
            goxAssert::method(GOX_SITE, "element");
            return false;
        }
        if (tidyElement(child, placeTag))
            candidate = true;
    }
    const host::XMLElement* current = elementRef.Instantiate();
    if (!candidate || !current || current->GetChildCount() > 0)
        return false;
    return deleteTidiedElement(elementRef);
}

void inKOVADocumentHelper::tidyTags()
{
    using namespace inKOVADocumentHelperTidy;
    const bool shiftHeld = host::Session::current().shiftKeyDown();
    host::Database* db = documentDatabase();
    const host::XMLUtils* xmlUtils = host::QueryUtils<host::XMLUtils>();
    const host::XMLReference rootRef = xmlUtils && db ? xmlUtils->QueryRootElement(db) : host::kInvalidXMLReference;
    const host::XMLElement* rootXMLElement = rootRef.Instantiate();
    if (!rootXMLElement) {
        goxAssert::method(GOX_SITE, "rootXMLElement");
        return;
    }
    for (int32_t i = rootXMLElement->GetChildCount() - 1; i >= 0; --i) {
        rootXMLElement = rootRef.Instantiate();
        const host::XMLElement* element = rootXMLElement ? rootXMLElement->GetNthChild(i).Instantiate() : nullptr;
        if (!element) {
            goxAssert::method(GOX_SITE, "element");
            return;
        }
        tidyElement(element);
    }
    if (!shiftHeld)
        return;
    const host::StoryList* storyList = queryOnDocument<host::StoryList>();
    if (!storyList) {
        goxAssert::method(GOX_SITE, "storyList");
        return;
    }
    for (host::UID story : framelessStories(db, *storyList)) {
        std::unique_ptr<host::Command> uidDeleteCmd = host::CmdUtils::CreateCommand(host::kDeleteUIDCmdBoss);
        if (!uidDeleteCmd) {
            goxAssert::method(GOX_SITE, "uidDeleteCmd");
            return;
        }
        uidDeleteCmd->SetItemList(host::UIDList(db, {story}));
        inKOVALogicUtils::processCommand(uidDeleteCmd.get());
    }
}

std::vector<goxPlanMountRef> inKOVADocumentHelper::getItemsMountedFromPlan(const std::wstring& planID) const
{
    std::vector<goxPlanMountRef> mounted;
    host::Database* db = documentDatabase();
    const host::XMLUtils* xmlUtils = host::QueryUtils<host::XMLUtils>();
    const host::XMLReference rootRef = xmlUtils && db ? xmlUtils->QueryRootElement(db) : host::kInvalidXMLReference;
    if (!rootRef.Instantiate()) {
        goxAssert::method(GOX_SITE, "rootXMLElement");
        return mounted;
    }
    // Acquiring the tag can add it to the document: the root is looked up after it.
    const host::UID placeTag = acquireTag(db, goxKOVAPlaceDataHolder::getTagName());
    const host::XMLElement* rootXMLElement = rootRef.Instantiate();
    for (int32_t i = 0; rootXMLElement && i < rootXMLElement->GetChildCount(); ++i) {
        const host::XMLElement* element = rootXMLElement->GetNthChild(i).Instantiate();
        if (!element) {
            goxAssert::method(GOX_SITE, "element");
            return mounted;
        }
        if (element->GetTagUID() != placeTag)
            continue;
        const goxKOVAPlaceDataHolder holder(inKOVALogicUtils::makeElement(*element));
        if (!planID.empty() && holder.planID != planID)
            continue;
        const goxPlanMountRef mount = holder.toPlanMountRef();
        const auto same = std::find_if(mounted.begin(), mounted.end(),
                                       [&](const goxPlanMountRef& entry) { return entry.isSameCell(mount); });
        if (same != mounted.end())
            same->mergeObjects(mount);
        else
            mounted.push_back(mount);
    }
    return mounted;
}
