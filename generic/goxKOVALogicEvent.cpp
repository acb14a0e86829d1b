/*
 * Carries mount, page, pickup and write events from the code doing the work to observers and to
 * the host's scripts. A raiser opens an EventScope, stores its arguments in the one shared hub and
 * calls raiseEvent, which runs the observers first and the installed Platform second. Meanwhile
 * that context can be read and changed by name through getValue and setValue, where registered
 * ValueHandlers get the first say. Much of the context is raw pointers to the raiser's own
 * objects, so it is meaningful only until the raiser returns. One recursive lock covers raising,
 * reading and writing.
 */
#include "goxKOVALogicEvent.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <mutex>

#include "goxAttribID.h"
#include "goxAttributeValue.h"
#include "goxDocument.h"
#include "goxFilteredTable.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxObjectWriteDetail.h"
#include "goxPageItem.h"
#include "goxPageItemHelper.h"
#include "goxPlaceData.h"
#include "goxReportError.h"
#include "goxTemplateItem.h"
#include "goxVersionInterface.h"
#include "goxXMLElement.h"

namespace {

// Recursive because a raiser holds it while observers and scripts run, and their calls to getValue
// and setValue lock it again on the same thread. A plain mutex would deadlock there.
std::recursive_mutex sEventMutex;

const std::wstring ATTRIBUTE_START = L"attribute:";
const std::wstring OBJECT_SET_ATTRIBUTE_VALUE = L"objSetAttrVal";
const std::wstring TEMPLATE_ID = L"templateID";
const std::wstring CALL_REST_API_START = L"/restapi/";
const std::wstring PROCESS_ID = L"processID";

// The pointer lives inside a function so that it is initialised before its first use, even when
// that use comes from another file's static initialisation. It stays null until installPlatform is
// called.
goxKOVALogicEvent::Platform*& platform()
{
    static goxKOVALogicEvent::Platform* installed = nullptr;
    return installed;
}

// A text shorter than the start simply compares unequal, so no length check is needed: "attr" does
// not start with "attribute:".
bool startsWith(const std::wstring& text, const std::wstring& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// The attribute ID after "attribute:"; empty when the name is not of that form or names none.
std::wstring attributeName(const std::wstring& name)
{
    return startsWith(name, ATTRIBUTE_START) ? name.substr(ATTRIBUTE_START.size()) : std::wstring();
}

// Reading and writing both build their IDs here with the same fixed second and third arguments.
// That is what lets an attribute stored by setWriteValue compare equal when getAttributeValue
// looks for it.
goxAttribID attributeID(const std::wstring& id)
{
    return goxAttribID(id, 0, goxTransformation::ID());
}

}  // namespace

// getValue and setValue compare these names exactly, case included, so changing a string changes
// what scripts must pass. Not every name works both ways: RETRIGGER_EVENT has a branch only in
// setValue, ROW_NUMBER only in getValue.
const std::wstring goxKOVALogicEvent::EVENT = L"event";
const std::wstring goxKOVALogicEvent::HANDLER = L"handler";
const std::wstring goxKOVALogicEvent::MOUNT_X = L"mountX";
const std::wstring goxKOVALogicEvent::MOUNT_Y = L"mountY";
const std::wstring goxKOVALogicEvent::OBJECT_BASETYPE = L"objectBaseType";
const std::wstring goxKOVALogicEvent::OBJECT_ID = L"objectID";
const std::wstring goxKOVALogicEvent::OBJECT_TYPE = L"objectType";
const std::wstring goxKOVALogicEvent::VERSION = L"version";
const std::wstring goxKOVALogicEvent::PAGEID = L"pageID";
const std::wstring goxKOVALogicEvent::PARAGRAPH_STYLE_NAME = L"paragraphStyleName";
const std::wstring goxKOVALogicEvent::PICKUP_ITEM_STATE = L"pickupItemState";
const std::wstring goxKOVALogicEvent::RETRIGGER_EVENT = L"retriggerEvent";
const std::wstring goxKOVALogicEvent::TABLE_PLUGIN_XML = L"tablePluginXML";
const std::wstring goxKOVALogicEvent::TABLE_PLUGIN_DATA = L"tablePluginData";
const std::wstring goxKOVALogicEvent::ROW_NUMBER = L"rowNumber";

// Holds the hub's lock for one raiser and resets, on every exit (an exception from an observer
// or a script included), exactly the context that raiser stored, so that no pointer to the
// raiser's objects stays behind. The add-page raisers get the earlier document back instead.
class EventScope {
public:
    // Bits, so a raiser can combine them; it must name each piece of context it stores, or that
    // piece stays set after the event. kRestoreDocument takes precedence over kDocument in the
    // destructor, so a raiser passes one or the other.
    enum Stored : unsigned {
        kDocument = 1u << 0,
        kPlaceData = 1u << 1,
        kItems = 1u << 2,
        kPageItem = 1u << 3,
        kPlan = 1u << 4,
        kWrite = 1u << 5,
        kHandler = 1u << 6,
        kPage = 1u << 7,
        kStyle = 1u << 8,
        kTable = 1u << 9,
        kRestoreDocument = 1u << 10
    };

    // The lock is taken in the initialiser list, before the body reads the hub's document. The
    // scope must therefore be created before the raiser stores anything: a raiser that set
    // fDocumentRef first would have its own document saved as the earlier one.
    EventScope(goxKOVALogicEvent& hub, unsigned stored) : fLock(sEventMutex), fHub(hub), fStored(stored)
    {
        if (stored & kRestoreDocument)
            fEarlierDocument = hub.fDocumentRef;
    }
    ~EventScope()
    {
        if (fStored & kPlaceData)
            fHub.fPlaceData = nullptr;
        if (fStored & kItems)
            fHub.fTemplateItems = nullptr;
        if (fStored & kPageItem)
            fHub.fPageItem = nullptr;
        // The plan is held by value, so it is reset to an empty detail instead of null.
        // getAttributeValue recognises the absence of a plan by its empty object.
        if (fStored & kPlan)
            fHub.fPlanDetail = goxObjectDetail();
        if (fStored & kWrite)
            fHub.fWriteDetail = nullptr;
        if (fStored & kHandler)
            fHub.fPlaceHandler = nullptr;
        // -1 means that no page was given, which makes getPageID look for one in the items.
        if (fStored & kPage)
            fHub.fPage = -1;
        if (fStored & kStyle)
            fHub.fParagraphStyleName.clear();
        if (fStored & kTable)
            fHub.fFilteredTable = nullptr;
        if (fStored & kRestoreDocument)
            fHub.fDocumentRef = fEarlierDocument;
        else if (fStored & kDocument)
            fHub.setPlatformDocumentRef(nullptr);
    }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

private:
    // Members are destroyed after the destructor body has run, so the context is reset while the
    // lock is still held and no other thread sees it half cleared.
    std::lock_guard<std::recursive_mutex> fLock;
    goxKOVALogicEvent& fHub;
    unsigned fStored;
    goxPageItemIDData fEarlierDocument;
};

// 0 means the handler has no opinion, so a handler that only supplies values need not override
// this and setValue moves on to the next one.
int goxKOVALogicEvent::ValueHandler::setValue(const std::wstring&, const std::wstring&)
{
    return 0;
}

goxKOVALogicEvent::goxKOVALogicEvent()
{
    setPlatformDocumentRef(nullptr);
    // The position gives the event number: entry 0 names event 1 and entry 36 names event 37.
    // Event 32 has a null entry and gets no name here. Inserting or removing an entry shifts the
    // name of each event after it, so the order must match the Event values.
    static const wchar_t* const names[] = {
        L"afterAddPage", L"afterAutopage", L"afterMount", L"afterMountAdjust", L"afterMountPlan",
        L"afterMountPlanCell", L"beforeAddPage", L"beforeMount", L"beforeMountAdjust", L"beforeMountPlan",
        L"beforeMountPlanCell", L"completedMountItems", L"beforeDocumentWrite", L"beforeRelocateMountItems",
        L"afterRelocateMountItems", L"splitMountedItem", L"splitRemainderItem", L"beforeUnmount",
        L"beforeInsertPages", L"afterInsertPages", L"beforeParagraphStyleCreation", L"afterParagraphStyleCreation",
        L"beforePagePickup", L"afterPagePickup", L"beforeLayoutPickup", L"afterLayoutPickup", L"notifyItemPickup",
        L"afterApplyToTemplate", L"beforeTableMount", L"performTableMountPlugin", L"beforeApplyToTemplate",
        nullptr, L"startApplyToTemplate", L"afterColumnBalancing", L"beforeCopyTemplateToDestination",
        L"afterCopyTemplateToDestination", L"afterSetRowData"};
    for (int id = 1; id <= 37; ++id)
        if (names[id - 1])
            fEventNames[static_cast<Event>(id)] = names[id - 1];
}

goxKOVALogicEvent::~goxKOVALogicEvent() = default;

// The hub is built on the first call, and callers get a reference to that same object from then
// on.
goxKOVALogicEvent& goxKOVALogicEvent::it()
{
    std::lock_guard<std::recursive_mutex> lock(sEventMutex);
    static goxKOVALogicEvent theOne;
    return theOne;
}

// Hands back the previous implementation so that the caller can put it back later. The pointer is
// only borrowed: nothing here deletes it, so it must outlive its installation. Passing null
// uninstalls, after which the host hooks answer with empty values or false.
goxKOVALogicEvent::Platform* goxKOVALogicEvent::installPlatform(Platform* implementation)
{
    Platform* before = platform();
    platform() = implementation;
    return before;
}

// Takes no lock itself and relies on the caller's EventScope for that, as well as for the context
// being stored already.
void goxKOVALogicEvent::raiseEvent(Event id)
{
    // A destructor does the reset so that the hub also returns to kNoEvent when an observer or a
    // script throws.
    struct Idle {
        goxKOVALogicEvent& hub;
        ~Idle() { hub.fCurrentEvent = kNoEvent; }
    } idle{*this};
    fCurrentEvent = id;
    // Clears a request left by an earlier event. This happens once, before the observers, so a
    // request made by an observer is still there when the platform step runs.
    fRetriggerEvent = false;
    notify();
    // Set again because an observer may have raised another event from inside notify(). That inner
    // call ends by setting kNoEvent, and scripts asking for the event name would then get the
    // wrong answer.
    fCurrentEvent = id;
    raisePlatformEvent();
}

// ---- the raisers --------------------------------------------------------------------------

void goxKOVALogicEvent::afterAddPage(const host::UIDRef& document)
{
    // Pages can be added while another event is still being handled. Restoring the earlier
    // document lets that outer event carry on with its own document instead of an empty one.
    EventScope scope(*this, EventScope::kRestoreDocument);
    fDocumentRef = goxPageItemIDData(document);
    raiseEvent(kAfterAddPage);
}

void goxKOVALogicEvent::beforeAddPage(const host::UIDRef& document)
{
    EventScope scope(*this, EventScope::kRestoreDocument);
    fDocumentRef = goxPageItemIDData(document);
    raiseEvent(kBeforeAddPage);
}

void goxKOVALogicEvent::afterAutopage(const goxDocument& document, int page)
{
    // The page is reset together with the document. While it is set, getPageID answers with it
    // directly and looks at no items.
    EventScope scope(*this, EventScope::kDocument | EventScope::kPage);
    setPlatformDocumentRef(&document);
    fPage = page;
    raiseEvent(kAfterAutopage);
}

void goxKOVALogicEvent::beforeUnmount(const goxDocument& document, int page)
{
    EventScope scope(*this, EventScope::kDocument | EventScope::kPage);
    setPlatformDocumentRef(&document);
    fPage = page;
    raiseEvent(kBeforeUnmount);
}

void goxKOVALogicEvent::afterMount(goxPlaceData& placeData, const goxDocument& document, goxPlaceHandler* handler)
{
    EventScope scope(*this, EventScope::kDocument | EventScope::kPlaceData | EventScope::kHandler);
    // The document goes through the platform, which turns it into a host reference; with no
    // platform installed the reference is empty and the event is raised all the same.
    setPlatformDocumentRef(&document);
    // The caller's object is stored by address, so a new mountX, mountY or templateID set during
    // the event changes the caller's own place data.
    fPlaceData = &placeData;
    fPlaceHandler = handler;
    raiseEvent(kAfterMount);
}

void goxKOVALogicEvent::beforeMount(goxPlaceData& placeData, const goxDocument& document)
{
    EventScope scope(*this, EventScope::kDocument | EventScope::kPlaceData);
    setPlatformDocumentRef(&document);
    fPlaceData = &placeData;
    raiseEvent(kBeforeMount);
}

void goxKOVALogicEvent::afterMountAdjust(std::vector<goxTemplateItem*>& items)
{
    // No document is stored for this event, so fDocumentRef stays as it was. A page ID can still
    // be found through the items.
    EventScope scope(*this, EventScope::kItems);
    fTemplateItems = &items;
    raiseEvent(kAfterMountAdjust);
}

void goxKOVALogicEvent::beforeMountAdjust(std::vector<goxTemplateItem*>& items)
{
    EventScope scope(*this, EventScope::kItems);
    fTemplateItems = &items;
    raiseEvent(kBeforeMountAdjust);
}

void goxKOVALogicEvent::afterMountPlan(const goxDocument& document, const goxObjectDetail& plan)
{
    raisePlanEvent(kAfterMountPlan, document, plan);
}

void goxKOVALogicEvent::afterMountPlanCell(const goxDocument& document, const goxObjectDetail& cell)
{
    raisePlanEvent(kAfterMountPlanCell, document, cell);
}

void goxKOVALogicEvent::beforeMountPlan(const goxDocument& document, const goxObjectDetail& plan)
{
    raisePlanEvent(kBeforeMountPlan, document, plan);
}

void goxKOVALogicEvent::beforeMountPlanCell(const goxDocument& document, const goxObjectDetail& cell)
{
    raisePlanEvent(kBeforeMountPlanCell, document, cell);
}

// Shared by the four plan and plan cell raisers, which differ only in the event they pass. The
// detail is copied, so changes to the hub's copy do not reach the caller's plan.
void goxKOVALogicEvent::raisePlanEvent(Event id, const goxDocument& document, const goxObjectDetail& detail)
{
    EventScope scope(*this, EventScope::kDocument | EventScope::kPlan);
    setPlatformDocumentRef(&document);
    fPlanDetail = detail;
    raiseEvent(id);
}

void goxKOVALogicEvent::completedMountItems(std::vector<goxTemplateItem*>& items, goxPlaceHandler* handler)
{
    EventScope scope(*this, EventScope::kItems | EventScope::kHandler);
    fTemplateItems = &items;
    fPlaceHandler = handler;
    raiseEvent(kCompletedMountItems);
}

void goxKOVALogicEvent::beforeDocumentWrite(const goxDocument& document, goxObjectWriteDetail* writeDetail)
{
    EventScope scope(*this, EventScope::kDocument | EventScope::kWrite);
    setPlatformDocumentRef(&document);
    // The detail stays the caller's. Attribute values set during the event are added to it by
    // setWriteValue, so the caller finds them there once this returns.
    fWriteDetail = writeDetail;
    raiseEvent(kBeforeDocumentWrite);
}

void goxKOVALogicEvent::beforeRelocateMountItems(std::vector<goxTemplateItem*>& items, goxPlaceHandler* handler)
{
    EventScope scope(*this, EventScope::kItems | EventScope::kHandler);
    fTemplateItems = &items;
    fPlaceHandler = handler;
    raiseEvent(kBeforeRelocateMountItems);
}

void goxKOVALogicEvent::afterRelocateMountItems(std::vector<goxTemplateItem*>& items, goxPlaceHandler* handler)
{
    EventScope scope(*this, EventScope::kItems | EventScope::kHandler);
    fTemplateItems = &items;
    fPlaceHandler = handler;
    raiseEvent(kAfterRelocateMountItems);
}

void goxKOVALogicEvent::splitMountedItem(goxPageItem* item)
{
    EventScope scope(*this, EventScope::kPageItem);
    fPageItem = item;
    raiseEvent(kSplitMountedItem);
}

void goxKOVALogicEvent::splitRemainderItem(goxPageItem* item)
{
    EventScope scope(*this, EventScope::kPageItem);
    fPageItem = item;
    raiseEvent(kSplitRemainderItem);
}

void goxKOVALogicEvent::beforeInsertPages(const host::UIDRef& document)
{
    // The host reference is stored directly, without asking the platform. Unlike the add-page
    // raisers, this scope leaves an empty document behind, not the earlier one.
    EventScope scope(*this, EventScope::kDocument);
    fDocumentRef = goxPageItemIDData(document);
    raiseEvent(kBeforeInsertPages);
}

void goxKOVALogicEvent::afterInsertPages(const host::UIDRef& document)
{
    EventScope scope(*this, EventScope::kDocument);
    fDocumentRef = goxPageItemIDData(document);
    raiseEvent(kAfterInsertPages);
}

void goxKOVALogicEvent::beforeParagraphStyleCreation(const host::UIDRef& document, const std::wstring& styleName)
{
    EventScope scope(*this, EventScope::kDocument | EventScope::kStyle);
    fDocumentRef = goxPageItemIDData(document);
    // Copied into the hub and cleared by the scope, so getValue gives an empty style name outside
    // the two style events.
    fParagraphStyleName = styleName;
    raiseEvent(kBeforeParagraphStyleCreation);
}

void goxKOVALogicEvent::afterParagraphStyleCreation(const host::UIDRef& document, const std::wstring& styleName)
{
    EventScope scope(*this, EventScope::kDocument | EventScope::kStyle);
    fDocumentRef = goxPageItemIDData(document);
    fParagraphStyleName = styleName;
    raiseEvent(kAfterParagraphStyleCreation);
}

void goxKOVALogicEvent::beforePagePickup(const goxDocument& document, goxPlaceData& placeData,
                                         goxPlaceHandler* handler)
{
    EventScope scope(*this, EventScope::kDocument | EventScope::kPlaceData | EventScope::kHandler);
    setPlatformDocumentRef(&document);
    fPlaceData = &placeData;
    fPlaceHandler = handler;
    raiseEvent(kBeforePagePickup);
}

void goxKOVALogicEvent::afterPagePickup(const goxDocument& document, goxPlaceData& placeData)
{
    EventScope scope(*this, EventScope::kDocument | EventScope::kPlaceData);
    setPlatformDocumentRef(&document);
    fPlaceData = &placeData;
    raiseEvent(kAfterPagePickup);
}

void goxKOVALogicEvent::beforeLayoutPickup(const goxDocument& document, goxPlaceData& placeData,
                                           goxPlaceHandler* handler)
{
    EventScope scope(*this, EventScope::kDocument | EventScope::kPlaceData | EventScope::kHandler);
    setPlatformDocumentRef(&document);
    fPlaceData = &placeData;
    fPlaceHandler = handler;
    raiseEvent(kBeforeLayoutPickup);
}

void goxKOVALogicEvent::afterLayoutPickup(const goxDocument& document, goxPlaceData& placeData)
{
    EventScope scope(*this, EventScope::kDocument | EventScope::kPlaceData);
    setPlatformDocumentRef(&document);
    fPlaceData = &placeData;
    raiseEvent(kAfterLayoutPickup);
}

void goxKOVALogicEvent::notifyItemPickup(goxPlaceHandler* handler, goxPageItem* item, bool& pickup)
{
    EventScope scope(*this, EventScope::kHandler | EventScope::kPageItem);
    fPlaceHandler = handler;
    fPageItem = item;
    // The caller's choice is the starting value, so it stands if nobody answers. With pickup true
    // and a script setting pickupItemState to "0", the caller gets false. If something throws, the
    // copy back is skipped and pickup keeps its old value.
    fPickupItemState = pickup;
    raiseEvent(kNotifyItemPickup);
    pickup = fPickupItemState;
}

void goxKOVALogicEvent::afterApplyToTemplate(std::vector<goxTemplateItem*>& items, goxPlaceHandler* handler)
{
    EventScope scope(*this, EventScope::kItems | EventScope::kHandler);
    fTemplateItems = &items;
    fPlaceHandler = handler;
    raiseEvent(kAfterApplyToTemplate);
}

void goxKOVALogicEvent::beforeTableMount(goxTable& table)
{
    EventScope scope(*this, EventScope::kTable);
    // Scripts see and answer a filtered copy; of their answer only the switch to the script
    // mount plug-in reaches the table.
    goxFilteredTable filtered(table);
    fFilteredTable = &filtered;
    raiseEvent(kBeforeTableMount);
    table.fUseMountPlugin = filtered.getSourceTable().fUseMountPlugin;
    // The filtered copy is declared after the scope and so is destroyed before it. Clearing the
    // pointer here means the hub does not refer to a dead object in between.
    fFilteredTable = nullptr;
}

void goxKOVALogicEvent::performTableMountPlugin(goxPageItem* item, goxFilteredTable& table)
{
    EventScope scope(*this, EventScope::kPageItem | EventScope::kTable);
    fPageItem = item;
    fFilteredTable = &table;
    raiseEvent(kPerformTableMountPlugin);
}

void goxKOVALogicEvent::beforeApplyToTemplate(goxPlaceData& placeData, std::vector<goxTemplateItem*>& items,
                                              goxPlaceHandler* handler)
{
    // Both the place data and the items are set here, so object values come from the place data
    // while a page ID is looked up through the items.
    EventScope scope(*this, EventScope::kPlaceData | EventScope::kItems | EventScope::kHandler);
    fPlaceData = &placeData;
    fTemplateItems = &items;
    fPlaceHandler = handler;
    raiseEvent(kBeforeApplyToTemplate);
}

void goxKOVALogicEvent::customEvent(const goxDocument& document, const std::wstring& name)
{
    EventScope scope(*this, EventScope::kDocument);
    setPlatformDocumentRef(&document);
    // Must be stored before raising, because getEventName returns this text for kCustomEvent
    // instead of looking in the name table.
    fCustomEventName = name;
    raiseEvent(kCustomEvent);
}

void goxKOVALogicEvent::startApplyToTemplate(goxPlaceData& placeData, std::vector<goxTemplateItem*>& items,
                                             goxPlaceHandler* handler)
{
    EventScope scope(*this, EventScope::kPlaceData | EventScope::kItems | EventScope::kHandler);
    fPlaceData = &placeData;
    fTemplateItems = &items;
    fPlaceHandler = handler;
    raiseEvent(kStartApplyToTemplate);
}

void goxKOVALogicEvent::afterColumnBalancing(const goxDocument& document, goxPlaceData& placeData)
{
    EventScope scope(*this, EventScope::kDocument | EventScope::kPlaceData);
    setPlatformDocumentRef(&document);
    fPlaceData = &placeData;
    raiseEvent(kAfterColumnBalancing);
}

void goxKOVALogicEvent::beforeCopyTemplateToDestination(goxPlaceData& placeData, goxPlaceHandler* handler)
{
    EventScope scope(*this, EventScope::kPlaceData | EventScope::kHandler);
    fPlaceData = &placeData;
    fPlaceHandler = handler;
    raiseEvent(kBeforeCopyTemplateToDestination);
}

void goxKOVALogicEvent::afterCopyTemplateToDestination(goxPlaceData& placeData, goxPlaceHandler* handler)
{
    EventScope scope(*this, EventScope::kPlaceData | EventScope::kHandler);
    fPlaceData = &placeData;
    fPlaceHandler = handler;
    raiseEvent(kAfterCopyTemplateToDestination);
}

void goxKOVALogicEvent::afterSetRowData(goxPageItem* item, unsigned long row)
{
    EventScope scope(*this, EventScope::kPageItem);
    fPageItem = item;
    // The row is a plain number with no flag in EventScope, so rowNumber keeps giving the last row
    // set until the next call replaces it.
    fRowNumber = row;
    raiseEvent(kAfterSetRowData);
}

// ---- names, version detail, registry --------------------------------------------------------

std::wstring goxKOVALogicEvent::getEventName(Event id) const
{
    if (id == kCustomEvent)
        return fCustomEventName;
    const auto found = fEventNames.find(id);
    // An event without an entry in the table gives an empty name, not an error.
    return found == fEventNames.end() ? std::wstring() : found->second;
}

// Uses details already present in the place data, then looks up the first version object ID, and
// otherwise returns an empty detail. fetched may be null. It starts as true and is handed on only
// to the lookup, so having no version at all still counts as fetched; callers use it to tell that
// case from a failed lookup.
goxVersionDetail goxKOVALogicEvent::getVersionDetail(bool* fetched) const
{
    if (fetched)
        *fetched = true;
    if (!fPlaceData)
        return goxVersionDetail();
    if (!fPlaceData->versionDetail.versionID.empty())
        return fPlaceData->versionDetail;
    if (!fPlaceData->versionObjectIDs.empty())
        return goxVersionInterface::it()->getVersionDetail(fPlaceData->versionObjectIDs.front(), fetched);
    return goxVersionDetail();
}

// The pointer is borrowed, so its owner must remove it before destroying the handler. Handlers are
// asked in the order they were added, which makes an earlier one win when two know the same name.
// Null and repeated handlers are reported and not added.
void goxKOVALogicEvent::addValueHandler(ValueHandler* handler)
{
    std::lock_guard<std::recursive_mutex> lock(sEventMutex);
    if (!handler) {
        goxReportError::method(GOX_SITE, "Adding null Value Handler");
        return;
    }
    if (std::find(fValueHandlers.begin(), fValueHandlers.end(), handler) != fValueHandlers.end()) {
        goxReportError::method(GOX_SITE, "Adding Value Handler that already exists");
        return;
    }
    fValueHandlers.push_back(handler);
}

void goxKOVALogicEvent::removeValueHandler(ValueHandler* handler)
{
    if (!handler) {
        goxReportError::method(GOX_SITE, "Removing null Value Handler");
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(sEventMutex);
    const auto found = std::find(fValueHandlers.begin(), fValueHandlers.end(), handler);
    if (found == fValueHandlers.end()) {
        goxReportError::method(GOX_SITE, "Removing Value Handler - not found");
        return;
    }
    // Erasing one entry is enough, because addValueHandler refuses duplicates.
    fValueHandlers.erase(found);
}

// Replaces the whole list. getValue(HANDLER) returns only the first name, or an empty string when
// the list is empty.
void goxKOVALogicEvent::setEventHandlers(const std::vector<std::wstring>& names)
{
    std::lock_guard<std::recursive_mutex> lock(sEventMutex);
    fHandlerFileNames = names;
}

// ---- host hooks -----------------------------------------------------------------------------

void goxKOVALogicEvent::setPlatformDocumentRef(const goxDocument* document)
{
    Platform* host = platform();
    // A null document and an absent platform both end in an empty reference, which is how the
    // constructor and EventScope clear the document.
    fDocumentRef = document && host ? host->getDocumentRef(*document) : goxPageItemIDData();
}

void goxKOVALogicEvent::raisePlatformEvent()
{
    // Without a platform the event ends after the observers.
    if (Platform* host = platform())
        host->raisePlatformEvent(*this);
}

bool goxKOVALogicEvent::getPlatformValue(const std::wstring& name, std::wstring& value) const
{
    Platform* host = platform();
    // False covers both a missing platform and a name the platform does not know. In either case
    // getValue goes on to its remaining sources.
    return host && host->getPlatformValue(*this, name, value);
}

bool goxKOVALogicEvent::setPlatformValue(const std::wstring& name, const std::wstring& value)
{
    Platform* host = platform();
    return host && host->setPlatformValue(*this, name, value);
}

goxPageItemIDData goxKOVALogicEvent::getDocument() const
{
    Platform* host = platform();
    return host ? host->getDocument(*this) : goxPageItemIDData();
}

// ---- values ---------------------------------------------------------------------------------

std::wstring goxKOVALogicEvent::getPageID() const
{
    // A page number stored by the raiser wins over the items.
    if (fPage >= 0)
        return std::to_wstring(fPage);
    // Starts out negative, since a page of 0 or more has already returned. The page item is tried
    // first, then the template items in order until one lies on a page: indexes -1 and 4 give "4".
    // If none does, the last index read is returned, or "-1" when there was nothing to ask.
    int index = fPage;
    if (fPageItem) {
        if (const goxPageItemHelper* helper = fPageItem->getHelper()) {
            index = helper->getPageIndex();
            if (index >= 0)
                return std::to_wstring(index);
        }
    }
    if (fTemplateItems) {
        for (const goxTemplateItem* item : *fTemplateItems) {
            const goxPageItem* pageItem = item ? item->getPageItem() : nullptr;
            const goxPageItemHelper* helper = pageItem ? pageItem->getHelper() : nullptr;
            if (!helper)
                continue;
            index = helper->getPageIndex();
            if (index >= 0)
                return std::to_wstring(index);
        }
    }
    return std::to_wstring(index);
}

std::wstring goxKOVALogicEvent::callRestAPI(const std::wstring& name) const
{
    const std::string path = goxKOVAStringUtils::restPath(name);
    // A name that yields no path sends no request.
    if (path.empty())
        return std::wstring();
    std::vector<unsigned char> body;
    goxObjectRetrievalInterface::it()->executeRestAPIGet(path, 0, body);
    // The bytes are decoded together once the whole body is there, so a character made of several
    // bytes is not split.
    return goxKOVAStringUtils::fromUTF8(std::string(body.begin(), body.end()));
}

// Chooses one source by what the event stored: place data with an object comes first, then a plan,
// then the pending write. An attribute missing from the chosen source is not looked up in the next
// one. Values read from the server are joined with a comma and a space, so red and blue become
// "red, blue".
std::wstring goxKOVALogicEvent::getAttributeValue(const std::wstring& attribute) const
{
    goxObjectRetrievalInterface* retrieval = goxObjectRetrievalInterface::it();
    if (fPlaceData && fPlaceData->hasData()) {
        // Without the version's details the value would be read in no version: no value.
        bool fetched = true;
        const goxVersionDetail version = getVersionDetail(&fetched);
        if (!fetched)
            return std::wstring();
        return retrieval
            ->getAttributeValue(version.contextID, version.workspaceID, fPlaceData->getObjectRef(),
                                attributeID(attribute), version.versionID, L"")
            .getValueString(L", ");
    }
    if (fPlanDetail.object.empty()) {
        if (!fWriteDetail)
            return std::wstring();
        const goxAttribID id = attributeID(attribute);
        // During a write the answer comes from the values waiting to be written, not from the
        // server. Only an entry with exactly one value can answer; one with none or several is
        // passed over.
        for (const goxObjectWriteDetail::Attrib& write : fWriteDetail->attributes)
            if (write.attribID == id && write.values.size() == 1)
                return write.values.front();
        return std::wstring();
    }
    const auto paths = retrieval->getPathsToObject(goxObjectDetailRequest(
        fPlanDetail.workspace, fPlanDetail.context, fPlanDetail.object, fPlanDetail.context, L"", L""));
    // The next step takes the element before the last, so a path needs at least two. This check
    // also keeps the unsigned subtraction below from wrapping around.
    if (paths.empty() || paths.front().size() < 2)
        return std::wstring();
    // The value is read from the object one step before the end of the first path, not from the
    // plan itself. In a path of three elements that is index 1.
    const goxKOVAObjectRef& owner = paths.front()[paths.front().size() - 2].object;
    return retrieval
        ->getAttributeValue(fPlanDetail.context, fPlanDetail.workspace, owner, attributeID(attribute), L"", L"")
        .getValueString(L", ");
}

// The order of the steps decides who wins: value handlers, the hub's own values, the platform,
// REST calls, then place data and attributes. A handler can therefore override even the event
// name. A name that no step knows gives an empty string.
std::wstring goxKOVALogicEvent::getValue(const std::wstring& name) const
{
    std::lock_guard<std::recursive_mutex> lock(sEventMutex);
    for (const ValueHandler* handler : fValueHandlers) {
        std::pair<bool, std::wstring> answer = handler->getValue(name);
        if (answer.first)
            return answer.second;
    }
    if (name == EVENT)
        return getEventName(fCurrentEvent);
    if (name == HANDLER)
        return fHandlerFileNames.empty() ? std::wstring() : fHandlerFileNames.front();
    if (name == PAGEID)
        return getPageID();
    if (name == PARAGRAPH_STYLE_NAME)
        return fParagraphStyleName;
    if (name == PICKUP_ITEM_STATE)
        return fPickupItemState ? L"1" : L"0";
    // With no table stored, the name falls through to the platform and the later steps instead of
    // ending here.
    if (name == TABLE_PLUGIN_XML && fFilteredTable)
        return fFilteredTable->getPluginXMLString();
    if (name == TABLE_PLUGIN_DATA && fFilteredTable)
        return fFilteredTable->getTable().fMountPluginData;
    if (name == ROW_NUMBER)
        return std::to_wstring(fRowNumber);
    if (name == PROCESS_ID)
        return std::to_wstring(static_cast<long>(::getpid()));
    std::wstring value;
    if (getPlatformValue(name, value))
        return value;
    // The size test makes sure something follows the prefix; "/restapi/" alone is not sent.
    if (startsWith(name, CALL_REST_API_START) && name.size() > CALL_REST_API_START.size())
        return callRestAPI(name);

    // Worked out before the place data names are tried, but used only at the end, once none of
    // them has matched.
    const std::wstring attribute = attributeName(name);
    if (fPlaceData && fPlaceData->hasData()) {
        const goxKOVAObjectRef& object = fPlaceData->getObjectRef();
        if (name == OBJECT_ID)
            return object.getObjectID();
        if (name == OBJECT_BASETYPE)
            return object.getObjectTypeID();
        if (name == VERSION)
            return getVersionDetail().versionID;
        if (name == OBJECT_TYPE) {
            goxObjectRetrievalInterface* retrieval = goxObjectRetrievalInterface::it();
            // The type is fetched once and kept by the retrieval interface, so later questions
            // about the same object need no further request. An object whose version cannot be
            // fetched gives an empty type and adds no entry, so the next call tries again.
            if (!retrieval->isPrefetchedObjectUserType(object)) {
                bool fetched = true;
                const goxVersionDetail version = getVersionDetail(&fetched);
                if (!fetched)
                    return std::wstring();
                retrieval->addPrefetchedObjectUserType(
                    retrieval->getObjectDetail(goxObjectDetailRequest(version, object), true));
            }
            // Asked a second time because the fetch above may have left no entry for this object.
            return retrieval->isPrefetchedObjectUserType(object) ? retrieval->getPrefetchedObjectUserType(object)
                                                                  : std::wstring();
        }
        if (name == MOUNT_X)
            return goxKOVAStringUtils::toStdWstring(fPlaceData->destLocation.x);
        if (name == MOUNT_Y)
            return goxKOVAStringUtils::toStdWstring(fPlaceData->destLocation.y);
        // mountSource is a template ID only while mountType is 2, the same pair setValue stores.
        // For other types the answer is empty.
        if (name == TEMPLATE_ID)
            return fPlaceData->mountType == 2 ? fPlaceData->mountSource : std::wstring();
    }
    return attribute.empty() ? std::wstring() : getAttributeValue(attribute);
}

// Needs fWriteDetail to be set; setValue checks that before calling. Names that are neither
// objSetAttrVal nor an attribute are accepted and store nothing.
bool goxKOVALogicEvent::setWriteValue(const std::wstring& name, const std::wstring& value)
{
    // This form writes to an object named in the value itself. An element with O 12, OT T, A color
    // and V red queues the single value red for attribute color of object 12 of type T. Each call
    // adds a separate entry, even for the same object.
    if (name == OBJECT_SET_ATTRIBUTE_VALUE) {
        goxXMLElement element;
        element.setString(value);
        goxObjectWriteDetail::AdditionalWrites write;
        write.objectRef = goxKOVAObjectRef(element.getAttrValue(L"O"), element.getAttrValue(L"OT"));
        write.attributes.emplace_back(attributeID(element.getAttrValue(L"A")),
                                      std::vector<std::wstring>{element.getAttrValue(L"V")});
        fWriteDetail->additionalWrites.push_back(write);
        return true;
    }
    const std::wstring attribute = attributeName(name);
    if (attribute.empty())
        return true;
    const goxAttribID id = attributeID(attribute);
    bool found = false;
    // Runs through the whole list without stopping, so entries with the same ID all receive the
    // new value. The old values are replaced, not extended: a and b become just red. That leaves
    // one value, which getAttributeValue can then read back.
    for (goxObjectWriteDetail::Attrib& write : fWriteDetail->attributes)
        if (write.attribID == id) {
            write.values = {value};
            found = true;
        }
    if (!found)
        fWriteDetail->attributes.emplace_back(id, std::vector<std::wstring>{value});
    return true;
}

// Returns false when a handler refuses the name or when it is one of the read-only names tested
// here; true does not promise that something was stored. The steps run in a fixed order, so a name
// taken by an earlier one does not reach the later ones.
bool goxKOVALogicEvent::setValue(const std::wstring& name, const std::wstring& value)
{
    std::lock_guard<std::recursive_mutex> lock(sEventMutex);
    for (ValueHandler* handler : fValueHandlers) {
        // 1 means the handler dealt with the value and 2 that it refuses it; both end the search.
        // With 0 or another number the next handler is asked.
        const int answer = handler->setValue(name, value);
        if (answer == 1)
            return true;
        if (answer == 2)
            return false;
    }
    if (name == EVENT)
        return false;
    if (name == HANDLER) {
        // Replaces the list with this one name, so further names from setEventHandlers are lost.
        fHandlerFileNames = {value};
        return true;
    }
    if (name == PICKUP_ITEM_STATE) {
        // Only "1" counts as yes; "true" or an empty string turns the pickup off.
        fPickupItemState = value == L"1";
        return true;
    }
    if (name == RETRIGGER_EVENT) {
        fRetriggerEvent = value == L"1";
        return true;
    }
    if (name == TABLE_PLUGIN_XML && fFilteredTable) {
        // The script's text is outside input: whatever goes wrong applying it is logged here and
        // passes no further.
        try {
            fFilteredTable->updateTablePluginXML(value);
        } catch (const std::exception& e) {
            goxLogMessage::error(GOX_SITE, "Exception setValue(\"tableXML\", value); %s\n", e.what());
        } catch (...) {
            goxLogMessage::error(GOX_SITE, "Exception setValue(\"tableXML\", value); %s\n", "unknown exception");
        }
        // True even after a logged failure: the name belongs to the table, so it is not offered to
        // the platform or the place data.
        return true;
    }
    if (setPlatformValue(name, value))
        return true;
    // While place data is stored, it takes what the platform left, and the write detail below is
    // not reached.
    if (fPlaceData) {
        // The mounted object is fixed for the event, so its ID and type can be read but not
        // replaced.
        if (name == OBJECT_ID || name == OBJECT_TYPE)
            return false;
        if (name == MOUNT_X)
            fPlaceData->destLocation.x = goxKOVAStringUtils::doubleFromString(value);
        else if (name == MOUNT_Y)
            fPlaceData->destLocation.y = goxKOVAStringUtils::doubleFromString(value);
        else if (name == TEMPLATE_ID) {
            // Source and type are set together, because getValue returns the template ID only when
            // the type is 2.
            fPlaceData->mountSource = value;
            fPlaceData->mountType = 2;
        }
        return true;
    }
    // Reached only when no place data is stored, as in beforeDocumentWrite.
    if (fWriteDetail)
        return setWriteValue(name, value);
    return true;
}
