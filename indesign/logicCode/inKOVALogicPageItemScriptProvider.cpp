/*
 * Runs the script methods that place content into a page item. HandleMethod picks a handler by
 * method ID, and both handlers check the target, read the parameters, model the frame, fill a
 * goxPlaceData and call the item's place inside a command sequence. The XML action can instead
 * answer with the item's current place data and change nothing. An error code reports a call that
 * could not be carried out, while the return value tells whether the placing worked.
 */
#include "inKOVALogicPageItemScriptProvider.h"

#include <memory>
#include <string>

#include "goxKOVAPlaceDataHolder.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPerformance.h"
#include "goxPlaceData.h"
#include "goxVersionInterface.h"
#include "goxXMLElement.h"
#include "host/PlugInManager.h"
#include "inKOVACommandSequence.h"
#include "inKOVALogicID.h"
#include "inKOVALogicScriptDictionary.h"
#include "inKOVALogicScriptIDs.h"
#include "inKOVALogicScriptUtils.h"
#include "inKOVALogicUtils.h"
#include "inKOVAStringUtils.h"

namespace {

using Utils = inKOVALogicScriptUtils;
using Factory = inKOVALogicScriptUtils_Factory;

// Both handlers open their command sequence with this key.
const host::PMString kDragDropKey("0xa7a00kinKOVALogicStringKeyDragDropCommand");

// The frame of the one target object, modelled; null when the system does not model it.
std::unique_ptr<goxPageItem> targetItem(const host::IScript* target)
{
    // Takes the first entry of the target's list, so the handlers call this only after oneTarget
    // has accepted the target.
    return inKOVALogicUtils::createPageItem(host::MakeUIDList(target).GetRef(0));
}

}  // namespace

host::ErrorCode inKOVALogicPageItemScriptProvider::HandleMethod(ScriptID methodID, Request* request,
                                                               host::IScript* target)
{
    using namespace inKOVALogicScriptIDs;
    // What the call answers on failure (its error's cause, an error frame) names what it met.
    const goxLog::ErrorScope errors;
    // Lives until the method returns, so it spans the whole handler, and the base class's handling
    // in the default case as well.
    goxPerformance::Item item(goxPerformance::SCRIPT_ACTION, Utils::getScriptMethodName(request, methodID));
    ErrorCode result = kScriptFailure;
    switch (methodID) {
    case kXMLAction: result = HandleEvent_XMLAction(request, target, methodID); break;
    case kPlaceAttribute: result = HandleEvent_PropertyPlace(request, target, goxPlaceData::AttributeText, methodID); break;
    case kPlaceAsset: result = HandleEvent_PropertyPlace(request, target, goxPlaceData::Asset, methodID); break;
    case kPlaceTable: result = HandleEvent_PropertyPlace(request, target, goxPlaceData::Table, methodID); break;
    default: return CScriptProvider::HandleMethod(methodID, request, target);
    }
    // A host failure is replaced by the plug-in's own code, which has a text in the error string
    // table; other results pass unchanged. Methods left to the base class return earlier and skip
    // this step.
    return result == kHostFailure ? kScriptFailure : result;
}

// Serves the three place methods, which differ only in textType: kPlaceAsset, for instance,
// arrives as goxPlaceData::Asset, travels as an integer and is cast back when the item is
// appended.
host::ErrorCode inKOVALogicPageItemScriptProvider::HandleEvent_PropertyPlace(Request* request, host::IScript* target,
                                                                            int32_t textType, ScriptID methodID)
{
    using namespace inKOVALogicScriptIDs;
    ErrorCode error = kScriptNothingDone;
    if (!Utils::oneTarget(request, target, error))
        return error;
    std::wstring objectID, objectType, attributeID, versionID;
    double x = 0, y = 0;
    // The chain stops at the first parameter that cannot be read and returns its error, before the
    // frame is modelled or a sequence opened.
    if (!Utils::get(objectID, kObjectID, request, error) || !Utils::get(objectType, kObjectTypeID, request, error) ||
        !Utils::get(attributeID, kAttributeID, request, error) || !Utils::get(x, kX, request, error) ||
        !Utils::get(y, kY, request, error) || !Utils::get(versionID, kVersionID, request, error))
        return error;
    std::unique_ptr<goxPageItem> item = targetItem(target);
    if (!item) {
        goxLogMessage::error(GOX_SITE, "item not found for property place");
        return kScriptNothingDone;
    }
    // A version the server could not answer binds nothing.
    goxVersionDetail version;
    if (!Utils::getVersionDetail(versionID, version, "property place"))
        return kScriptFailure;
    goxPlaceData placeData;
    placeData.init(version);
    placeData.appendItem(Factory::createKOVAObjectRef(objectID, objectType), Factory::createAttribID(attributeID),
                         static_cast<goxPlaceData::TextType>(textType));
    placeData.setDestLocation(goxLocation(x, y));
    // Opened only after the checks above, so their early returns involve no sequence. It must
    // outlive the call to place, and normalEnd is reached only when place returns non-zero;
    // otherwise the sequence goes out of scope without it.
    inKOVACommandSequence sequence(kDragDropKey, true);
    const bool placed = item->place(placeData) != 0;
    if (placed)
        sequence.normalEnd();
    // A placement that did not work is no script error: the call succeeds and returns false, so
    // the script has to look at the value.
    Utils::setReturnValue(request, target, methodID, host::ScriptData::boolean(placed));
    return host::kSuccess;
}

host::ErrorCode inKOVALogicPageItemScriptProvider::HandleEvent_XMLAction(Request* request, host::IScript* target,
                                                                        ScriptID methodID)
{
    using namespace inKOVALogicScriptIDs;
    ErrorCode error = kScriptNothingDone;
    if (!Utils::oneTarget(request, target, error))
        return error;
    std::wstring action;
    if (!Utils::get(action, kXMLActionString, request, error))
        return error;
    std::unique_ptr<goxPageItem> item = targetItem(target);
    if (!item) {
        goxLogMessage::error(GOX_SITE, "item not found for xml action");
        return kScriptNothingDone;
    }
    // Parsed only to learn the root element's name, which decides between query and placement.
    // With the place data holder's tag the call answers the item's own data and returns before a
    // sequence is opened; the placement below starts again from the action text.
    goxXMLElement root;
    root.parseHierarchy(action);
    if (root.getElementName() == goxKOVAPlaceDataHolder::getTagName()) {
        Utils::setReturnValue(request, target, methodID, Utils::stringValue(item->getPlaceDataHolder().toString()));
        return host::kSuccess;
    }
    goxPlaceData placeData(action);
    inKOVACommandSequence sequence(kDragDropKey, true);
    // The version is looked up only when the action names exactly one. With none, front() would
    // have nothing to return, and with two or more no single version applies, so versionDetail
    // stays as the constructor left it.
    if (placeData.versionObjectIDs.size() == 1)
        placeData.versionDetail = goxVersionInterface::it()->getVersionDetail(placeData.versionObjectIDs.front());
    const bool placed = item->place(placeData) != 0;
    if (placed)
        sequence.normalEnd();
    // As with the place methods, failure is told by the value and not by the error code, here as
    // text.
    Utils::setReturnValue(request, target, methodID, Utils::stringValue(placed ? L"OK" : L"failed"));
    return host::kSuccess;
}

std::vector<host::ScriptClassInfo> inKOVALogicPageItemScriptProvider::dictionary()
{
    using namespace inKOVALogicScriptIDs;
    using Kind = host::ScriptValueKind;
    using namespace inKOVALogicScriptDictionary;
    // Shared by the three place methods. The IDs and kinds have to match what
    // HandleEvent_PropertyPlace reads: four strings and two reals.
    const std::vector<host::ScriptParameterInfo> place = {
        parameter(kObjectID, "objectID", Kind::String),       parameter(kObjectTypeID, "objectTypeID", Kind::String),
        parameter(kAttributeID, "attributeID", Kind::String), parameter(kX, "x", Kind::Real),
        parameter(kY, "y", Kind::Real),                       parameter(kVersionID, "versionID", Kind::String)};
    // The last kind of each method is its return type and must agree with the handler: text for
    // the XML action, a boolean for the others.
    return {{host::kScriptPageItem,
             {method(kXMLAction, "xmlAction", {parameter(kXMLActionString, "xmlActionString", Kind::String)}, Kind::String),
              method(kPlaceAttribute, "placeAttribute", place, Kind::Boolean),
              method(kPlaceAsset, "placeAsset", place, Kind::Boolean),
              method(kPlaceTable, "placeTable", place, Kind::Boolean)},
             ""}};
}

bool inKOVALogicPageItemScriptProvider::registerWith(host::PlugInRegistrar& registrar)
{
    return registrar.addScriptProvider(kinKOVALogicPageItemScriptProviderImpl, "kinKOVALogicPageItemScriptProviderImpl",
                                       std::make_unique<inKOVALogicPageItemScriptProvider>(), dictionary());
}
