/*
 * Gives scripts access to the event that is currently running. The event lives in the
 * goxKOVALogicEvent singleton, which the handlers reach through hub() on each call, so the
 * provider itself keeps no state and an answer depends on what the event holds at that moment.
 * Values are read and set by name, frames are attached to or removed from the event's template
 * items, and two read-only properties answer its frames and its document. The template item list,
 * the page item and the document can each be absent, and the helpers at the top of the file turn
 * that into an empty result.
 */
#include "inKOVALogicScriptEventProvider.h"

#include <memory>
#include <set>
#include <string>

#include "goxKOVALogicEvent.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxModularPlaceHandler.h"
#include "goxPageItem.h"
#include "goxPageItemTable.h"
#include "goxPerformance.h"
#include "goxPlaceData.h"
#include "goxReportError.h"
#include "goxTemplateItem.h"
#include "host/Database.h"
#include "host/PlugInManager.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicID.h"
#include "inKOVALogicScriptDictionary.h"
#include "inKOVALogicScriptIDs.h"
#include "inKOVALogicScriptUtils.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVATablePageItemHelper.h"

namespace {

using Utils = inKOVALogicScriptUtils;
using host::scriptID;

// Parameters.
constexpr host::ScriptID kEventValueName = scriptID("pnam"), kEventValue = scriptID("Xatv"), kItemIndex = scriptID("iKmi"),
                         kPageItem = scriptID("hPgI");

const char* const kTraceCategory = "goxKOVALogicEvent";

goxKOVALogicEvent& hub()
{
    return goxKOVALogicEvent::it();
}

// The size of the event's template item list for messages; -1 without a list.
int listSize(const std::vector<goxTemplateItem*>* items)
{
    return items ? static_cast<int>(items->size()) : -1;
}

// The event's document as a host reference to its root; the null reference when the event has
// none.
host::UIDRef eventDocument()
{
    // The reference below is obtained from this local object, so the object has to stay alive
    // until the last use of ref.
    const goxPageItemIDData document = hub().getDocument();
    const host::UIDRef* ref = document.getReference();
    if (!ref || !ref->GetDataBase())
        return host::UIDRef::gNull;
    // Only the database of the event's reference is used; its root stands for the document,
    // whatever item the reference itself names.
    return host::UIDRef(ref->GetDataBase(), ref->GetDataBase()->GetRootUID());
}

// Appends the script object of a frame modelled by a plain host page item helper; tables and
// items of other helpers are left out.
void addPageItem(const goxPageItem* item, host::ScriptListData& list)
{
    // A null item gives a null helper, and a dynamic_cast of null is null again, so such an item
    // ends at the test below.
    const goxPageItemHelper* helper = item ? item->getHelper() : nullptr;
    const auto* pageItemHelper = dynamic_cast<const inKOVAPageItemHelper*>(helper);
    // The first cast alone would not keep tables out, since a table's helper can be an
    // inKOVAPageItemHelper as well; hence the two further tests.
    if (!pageItemHelper || dynamic_cast<const inKOVATablePageItemHelper*>(helper) ||
        dynamic_cast<const goxPageItemTable*>(item))
        return;
    // A frame without a script object is reported and left out, and the caller goes on with the
    // next one.
    if (std::shared_ptr<host::IScript> script = host::QueryScriptObject(pageItemHelper->getFrameUIDRef()))
        list.push_back(host::ScriptData::object(script));
    else
        goxReportError::method(GOX_SITE, "No IScript for page item");
}

// The page items of the running event: its template items' frames, else its page item, else the
// frames mounted for its place data's current object.
host::ScriptListData eventPageItems()
{
    host::ScriptListData list;
    // The mere presence of a list decides: an empty one answers no frames, and the page item and
    // place data are not consulted.
    if (const std::vector<goxTemplateItem*>* items = hub().getItemList()) {
        for (const goxTemplateItem* item : *items) {
            // An item without a page item of its own is passed over together with its associates.
            if (!item || !item->getPageItem())
                continue;
            // The set keeps a frame from being collected twice for one template item. It is
            // ordered by pointer, so the order of the frames in the answer says nothing about
            // their position.
            std::set<goxPageItem*> collected;
            item->addPageItem(collected);
            for (const goxPageItem* pageItem : collected)
                addPageItem(pageItem, list);
            for (const std::unique_ptr<goxPageItem>& associate : item->getAssociates())
                addPageItem(associate.get(), list);
        }
        return list;
    }
    // Does not go through addPageItem, which would leave a table out; here the table's frame is
    // wanted.
    if (const goxPageItem* item = hub().getPageItem()) {
        const goxPageItemHelper* helper = item->getHelper();
        // Needed only to choose the wording of the report when there is no script object.
        const bool table = dynamic_cast<const inKOVATablePageItemHelper*>(helper) != nullptr;
        const auto* pageItemHelper = dynamic_cast<const inKOVAPageItemHelper*>(helper);
        if (pageItemHelper) {
            // A table stands for its frame.
            if (std::shared_ptr<host::IScript> script = host::QueryScriptObject(pageItemHelper->getFrameUIDRef()))
                list.push_back(host::ScriptData::object(script));
            else
                goxReportError::method(GOX_SITE, table ? "No IScript for table" : "No IScript for page item");
        }
        return list;
    }
    const goxPlaceData* placeData = hub().getPlaceData();
    // The object reference is read only after hasData has confirmed that there is a current
    // object.
    if (placeData && placeData->hasData()) {
        const goxKOVAObjectRef& object = placeData->getObjectRef();
        const host::UIDRef document = eventDocument();
        if (document.GetDataBase() && !object.empty()) {
            std::set<goxPageItem*> mounted;
            // The items put into the set belong to this function, so each is deleted in the loop.
            // The list stays usable, because it holds the frames' script objects and not the
            // items.
            inKOVADocumentHelper(document).getMountedItems(mounted, object);
            for (goxPageItem* item : mounted) {
                addPageItem(item, list);
                delete item;
            }
        }
    }
    return list;
}

// A read-only property: exactly one target object and request data (else kScriptFailure), a put
// refused, a request that is neither get nor put left alone; a get answers the value, traced
// under the property's name.
template <class Value>
host::ErrorCode readOnlyProperty(host::IScriptRequestData* request, host::IScript* target, host::ScriptID propertyID,
                                 const char* name, Value&& value)
{
    // Returned as it stands when the target check fails without setting another code.
    host::ErrorCode error = kScriptFailure;
    if (!Utils::oneTarget(request, target, error))
        return error;
    if (request->IsPropertyPut())
        return kScriptFailure;
    if (!request->IsPropertyGet())
        return host::kSuccess;
    goxTraceFlow::method(GOX_SITE, kTraceCategory, "enter %s\n", name);
    // The value is computed only here, so a refused put or another kind of request does not
    // collect frames for nothing.
    Utils::setReturnValue(request, target, propertyID, value());
    goxTraceFlow::method(GOX_SITE, kTraceCategory, "done %s\n", name);
    return host::kSuccess;
}

}  // namespace

inKOVALogicScriptEventProvider::inKOVALogicScriptEventProvider()
{
    // Ties the event object to its property on the application; the dictionary below declares the
    // same pair of ids, and the two must agree.
    DefinePreference(kObject, kProperty, host::IID_IPREFSSCRIPTOBJECT);
}

// Runs one of the four event methods, or the base class for other ids, and returns its result with
// kHostFailure replaced by kScriptFailure.
host::ErrorCode inKOVALogicScriptEventProvider::HandleMethod(ScriptID methodID, Request* request,
                                                            host::IScript* target)
{
    using namespace inKOVALogicScriptIDs;
    // What the call answers on failure (its error's cause, an error frame) names what it met.
    const goxLog::ErrorScope errors;
    goxPerformance::Item item(goxPerformance::SCRIPT_ACTION, Utils::getScriptMethodName(request, methodID));
    ErrorCode result = kScriptFailure;
    switch (methodID) {
    case kGetValue: result = handleEvent_GetValue(request, target, kGetValue); break;
    case kSetValue: result = handleEvent_SetValue(request, target); break;
    case kAssociate: result = handleEvent_Associate(request, target); break;
    case kDestroy: result = handleEvent_Destroy(request, target); break;
    // Breaks instead of returning, so a kHostFailure from the base class is mapped below as well.
    default: result = PrefsScriptProvider::HandleMethod(methodID, request, target); break;
    }
    return result == kHostFailure ? kScriptFailure : result;
}

host::ErrorCode inKOVALogicScriptEventProvider::AccessProperty(ScriptID propertyID, Request* request,
                                                              host::IScript* target)
{
    switch (propertyID) {
    case kAllPageItems: return handleProperty_PageItemList(request, target, propertyID);
    case kActiveDocument: return handleProperty_ActiveDoc(request, target, propertyID);
    default: return PrefsScriptProvider::AccessProperty(propertyID, request, target);
    }
}

// Looks the value up in the running event by name. The target serves only for returning the value,
// so it is checked for null but not for how many objects it stands for.
host::ErrorCode inKOVALogicScriptEventProvider::handleEvent_GetValue(Request* request, host::IScript* target,
                                                                    ScriptID returnID)
{
    ErrorCode error = kScriptNothingDone;
    if (!request || !target)
        return error;
    std::wstring name;
    if (!Utils::get(name, kEventValueName, request, error))
        return error;
    goxTraceFlow::method(GOX_SITE, kTraceCategory, "enter getValue(%ls)\n", name.c_str());
    Utils::setReturnValue(request, target, returnID, Utils::stringValue(hub().getValue(name)));
    goxTraceFlow::method(GOX_SITE, kTraceCategory, "done getValue(%ls)\n", name.c_str());
    return host::kSuccess;
}

// The event decides whether it accepts the value; a refusal is logged and answered with
// kScriptNothingDone, so a script can tell it from success.
host::ErrorCode inKOVALogicScriptEventProvider::handleEvent_SetValue(Request* request, host::IScript* target)
{
    ErrorCode error = kScriptNothingDone;
    if (!request || !target)
        return error;
    std::wstring name, value;
    if (!Utils::get(name, kEventValueName, request, error) || !Utils::get(value, kEventValue, request, error))
        return error;
    if (hub().setValue(name, value))
        return host::kSuccess;
    goxLogMessage::error(GOX_SITE, "Unable to set value %ls to %ls", name.c_str(), value.c_str());
    return kScriptNothingDone;
}

// Attaches the script's frame to the template item at the given index and, if that succeeds, lets
// the list be adjusted to the bottom of the page. A bad index, a template item without a page
// item, or an object that no page item can be made from leaves the result at kScriptNothingDone.
host::ErrorCode inKOVALogicScriptEventProvider::handleEvent_Associate(Request* request, host::IScript* target)
{
    ErrorCode error = kScriptNothingDone;
    if (!request || !target)
        return error;
    int32_t index = 0;
    std::shared_ptr<host::IScript> object;
    if (!Utils::get(index, kItemIndex, request, error) || !Utils::get(object, kPageItem, request, error))
        return error;
    ErrorCode result = kScriptNothingDone;
    std::vector<goxTemplateItem*>* items = hub().getItemList();
    // The index counts from 0: with three items 0 to 2 are accepted, while 3, -1 or a missing list
    // give null. The sign is tested before the cast, as a negative number would turn into a huge
    // unsigned one.
    goxTemplateItem* templateItem =
        items && index >= 0 && static_cast<size_t>(index) < items->size() ? (*items)[static_cast<size_t>(index)] : nullptr;
    if (templateItem && templateItem->getPageItem()) {
        if (std::unique_ptr<goxPageItem> pageItem = inKOVALogicUtils::createPageItem(object->GetUIDRef())) {
            // Set before addAssociate is called, so its answer decides only whether the layout is
            // adjusted, not what the script is told.
            result = host::kSuccess;
            // The template item owns the frame from here on (and may have deleted it already).
            if (templateItem->addAssociate(pageItem.release())) {
                // The page is taken from the template item's own page item; the new one must not
                // be touched after release, since it may be gone.
                const goxPageItemHelper* helper = templateItem->getPageItem()->getHelper();
                // A missing helper is treated like an invalid page: both end in the warning below
                // and no adjustment is made.
                const int page = helper ? helper->getPageIndex() : -1;
                // Only bottom is used afterwards; the other three are there because the helper
                // fills all four edges.
                double top = 0, left = 0, right = 0, bottom = 0;
                if (page < 0)
                    goxLogMessage::warning(GOX_SITE, "page item has invalid page index");
                else if (inKOVADocumentHelper(eventDocument()).getPageDimensions(top, left, right, bottom, page))
                    goxModularPlaceHandler::adjust(*items, bottom, true);
            }
        }
    }
    // One message covers all the causes above; a list size of -1 in it means that the event had no
    // list.
    if (result != host::kSuccess)
        goxLogMessage::error(GOX_SITE, "Failed to associate index %d, list size %d", static_cast<int>(index),
                             listSize(items));
    return result;
}

// Finds the template item that holds the script's frame by offering the frame to each item in
// turn.
host::ErrorCode inKOVALogicScriptEventProvider::handleEvent_Destroy(Request* request, host::IScript* target)
{
    ErrorCode error = kScriptNothingDone;
    if (!request || !target)
        return error;
    std::shared_ptr<host::IScript> object;
    if (!Utils::get(object, kPageItem, request, error))
        return error;
    std::vector<goxTemplateItem*>* items = hub().getItemList();
    // Only this wrapper goes: the frame itself is removed by the template item that holds it.
    const std::unique_ptr<goxPageItem> pageItem = inKOVALogicUtils::createPageItem(object->GetUIDRef());
    if (items && pageItem) {
        // Stops at the first item that reports the frame as destroyed; null entries in the list
        // are skipped.
        for (goxTemplateItem* item : *items)
            if (item && item->destroyItem(pageItem.get()))
                return host::kSuccess;
    }
    // Reached when there is no list, when no page item could be made from the object, or when no
    // template item held the frame.
    goxLogMessage::error(GOX_SITE, "Item not destroyed, %d, %d", static_cast<int>(object->GetUIDRef().GetUID()),
                         listSize(items));
    return kScriptNothingDone;
}

host::ErrorCode inKOVALogicScriptEventProvider::handleProperty_PageItemList(Request* request, host::IScript* target,
                                                                           ScriptID propertyID)
{
    return readOnlyProperty(request, target, propertyID, "allPageItems",
                            [] { return host::ScriptData::list(eventPageItems()); });
}

host::ErrorCode inKOVALogicScriptEventProvider::handleProperty_ActiveDoc(Request* request, host::IScript* target,
                                                                        ScriptID propertyID)
{
    // Without a document the property still succeeds and answers an object value with a null
    // script object.
    return readOnlyProperty(request, target, propertyID, "activeDocument", [] {
        const host::UIDRef document = eventDocument();
        return host::ScriptData::object(document.GetDataBase() ? host::QueryScriptObject(document)
                                                               : std::shared_ptr<host::IScript>());
    });
}

std::vector<host::ScriptClassInfo> inKOVALogicScriptEventProvider::dictionary()
{
    using Kind = host::ScriptValueKind;
    using namespace inKOVALogicScriptDictionary;
    // Shared by associate and destroy, so both methods describe the frame parameter in the same
    // way.
    const host::ScriptParameterInfo pageItem = parameter(kPageItem, "pageItem", Kind::Object);
    // The first entry adds the kovaEvent property to the application, through which scripts reach
    // the event object; the second describes that object. Both properties of the object are
    // declared read-only, in line with readOnlyProperty, which refuses a put.
    return {
        {host::kScriptApplication, {property(kProperty, "kovaEvent", Kind::Object, true)}, {}},
        {kObject,
         {method(kGetValue, "getValue", {parameter(kEventValueName, "name", Kind::String)}, Kind::String),
          method(kSetValue, "setValue", {parameter(kEventValueName, "name", Kind::String), parameter(kEventValue, "value", Kind::String)},
                 Kind::None),
          method(kAssociate, "associate", {parameter(kItemIndex, "index", Kind::Real), pageItem}, Kind::None),
          method(kDestroy, "destroy", {pageItem}, Kind::None),
          property(kAllPageItems, "allPageItems", Kind::List, true),
          property(kActiveDocument, "activeDocument", Kind::Object, true)},
         "KOVA event object"},
    };
}

bool inKOVALogicScriptEventProvider::registerWith(host::PlugInRegistrar& registrar)
{
    // Ownership of the provider passes to the registrar, and the dictionary is handed over with it
    // in the same call.
    return registrar.addScriptProvider(kinKOVALogicScriptEventProviderImpl, "kinKOVALogicScriptEventProviderImpl",
                                       std::make_unique<inKOVALogicScriptEventProvider>(), dictionary());
}
