/*
 * Answers script calls on a single page: two methods that place server objects on it, and a string
 * property that holds its place data. HandleMethod picks the handler, which checks target and
 * parameters, builds a PageSite from the target, fills a goxPlaceData and hands it to the
 * document's place command. Locations relative to the margins are moved by the page's margin
 * origin before the place, because the place data works in pasteboard coordinates. AccessProperty
 * places nothing: it reads the stored place data from the page or replaces it through a command.
 * The provider keeps no state of its own between calls.
 */
#include "inKOVALogicPageScriptProvider.h"

#include <memory>
#include <set>
#include <string>

#include "IinKOVALogicDocCmd.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxPerformance.h"
#include "goxPlaceData.h"
#include "goxVersionInterface.h"
#include "goxXMLElement.h"
#include "host/CmdUtils.h"
#include "host/LayoutModel.h"
#include "host/PlugInManager.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicID.h"
#include "inKOVALogicPlaceDataPersist.h"
#include "inKOVALogicScriptDictionary.h"
#include "inKOVALogicScriptIDs.h"
#include "inKOVALogicScriptUtils.h"
#include "inKOVALogicUtils.h"
#include "inKOVAStringUtils.h"

namespace {

using Utils = inKOVALogicScriptUtils;
using Factory = inKOVALogicScriptUtils_Factory;

// The page of a call and what placing on it needs: its document, the document's commands and the
// page's margin origin.
struct PageSite {
    host::UIDRef page;
    host::UIDRef document;
    // Null until readCommands has succeeded, so a handler checks that result before it places.
    IinKOVALogicDocCmd* commands = nullptr;
    // Stays 0, 0 until readOrigin has run; a location already in pasteboard coordinates never
    // needs it.
    double originX = 0, originY = 0;

    // Members are initialised in the order they are declared, so page is set before document is
    // derived from it; swapping the two declarations would derive the document from an unset page.
    // Nothing is checked here, so a caller runs oneTarget on the target first.
    explicit PageSite(const host::IScript* target)
        : page(host::MakeUIDList(target).GetRef(0)), document(inKOVALogicUtils::getDocumentUIDRef(page))
    {
    }
    // The margin origin of the page (its left and top edges plus its margins, pasteboard
    // coordinates); false with the assertion when the page list or the page's geometry is missing.
    bool readOrigin()
    {
        host::Database* db = document.GetDataBase();
        const auto* pages = db ? db->query<host::PageList>(document.GetUID()) : nullptr;
        if (!pages) {
            goxAssert::method(GOX_SITE, "pageList");
            return false;
        }
        // The geometry is only tested for being there; the numbers come from the document helper
        // below.
        if (!db->query<host::Geometry>(page.GetUID())) {
            goxAssert::method(GOX_SITE, "pageGeom");
            return false;
        }
        const inKOVADocumentHelper helper(document);
        double right = 0, bottom = 0;
        // The helper fills top, left, right and bottom in that order, which is why originY comes
        // before originX. Right and bottom are needed for the call only and are dropped.
        return helper.getPageDimensions(originY, originX, right, bottom, pages->GetPageIndex(page.GetUID()));
    }
    bool readCommands()
    {
        commands = IinKOVALogicDocCmd::query(document);
        if (!commands)
            goxAssert::method(GOX_SITE, "inKOVALogicDocCmd");
        return commands != nullptr;
    }
};

}  // namespace

// Runs one of the two page methods and turns a kHostFailure of theirs into kScriptFailure, so that
// a script does not get the host's own code.
host::ErrorCode inKOVALogicPageScriptProvider::HandleMethod(ScriptID methodID, Request* request, host::IScript* target)
{
    using namespace inKOVALogicScriptIDs;
    // What the call answers on failure (its error's cause, an error frame) names what it met.
    const goxLog::ErrorScope errors;
    goxPerformance::Item item(goxPerformance::SCRIPT_ACTION, Utils::getScriptMethodName(request, methodID));
    ErrorCode result = kScriptFailure;
    switch (methodID) {
    case kXMLAction: result = handleEvent_XMLAction(request, target, methodID); break;
    case kObjectPlace: result = handleEvent_ObjectPlace(request, target, methodID); break;
    // Returns at once, so what the base class answers is passed on unchanged, without the mapping
    // below.
    default: return CScriptProvider::HandleMethod(methodID, request, target);
    }
    return result == kHostFailure ? kScriptFailure : result;
}

// Reads all the parameters before it looks at the page, so a call with a missing one ends with
// nothing placed. On success the script gets the y of the destination as it stands in the place
// data after the place.
host::ErrorCode inKOVALogicPageScriptProvider::handleEvent_ObjectPlace(Request* request, host::IScript* target,
                                                                      ScriptID methodID)
{
    using namespace inKOVALogicScriptIDs;
    Utils::serverLog(L"Enter place object", false);
    // Each check below receives this variable, and its value is what a failed check makes the
    // method return.
    ErrorCode error = kScriptNothingDone;
    if (!Utils::oneTarget(request, target, error))
        return error;
    // The context is required but not used: the placement takes it from the version.
    std::wstring context, workspace, objectID, objectType, mountSource, versionID;
    bool useFreeSpace = false, placeInGalley = false, snippet = false;
    double x = 0, y = 0;
    // The chain stops at the first parameter that cannot be read, so the error returned belongs to
    // that one.
    if (!Utils::get(context, kContextID, request, error) || !Utils::get(workspace, kWorkspaceID, request, error) ||
        !Utils::get(objectID, kObjectID, request, error) || !Utils::get(objectType, kObjectTypeID, request, error) ||
        !Utils::get(useFreeSpace, kUseFreeSpace, request, error) ||
        !Utils::get(placeInGalley, kPlaceInGalley, request, error) ||
        !Utils::get(mountSource, kMountSource, request, error) || !Utils::get(snippet, kSnippet, request, error) ||
        !Utils::get(x, kX, request, error) || !Utils::get(y, kY, request, error) ||
        !Utils::get(versionID, kVersionID, request, error))
        return error;
    PageSite site(target);
    // Page and commands are checked before the version is looked up, so a page that cannot be
    // placed on ends the call without that request.
    if (!site.readOrigin() || !site.readCommands())
        return kScriptFailure;
    // A version the server could not answer places nothing.
    goxVersionDetail version;
    if (!Utils::getVersionDetail(versionID, version, "place object"))
        return kScriptFailure;
    goxPlaceData placeData;
    // Without a mount source the default template stays in force and the snippet parameter has no
    // effect; with one, snippet alone decides between mount type 2 and 3.
    if (!mountSource.empty()) {
        placeData.overrideDefaultTemplate = true;
        placeData.mountSource = mountSource;
        placeData.mountType = snippet ? 2 : 3;
    }
    placeData.init(version);
    placeData.appendItem(Factory::createKOVAObjectRef(objectID, objectType));
    // The script's x and y count from the corner of the margins. With a margin origin of (36, 48),
    // x = 10 and y = 20 give the destination (46, 68).
    placeData.setDestLocation(goxLocation(site.originX + x, site.originY + y));
    placeData.placeInGalley = placeInGalley;
    placeData.useFreeSpace = useFreeSpace;
    const goxWorkspaceID workspaceID = Factory::createWorkspaceID(workspace);
    // The workspace is set only when it differs from the one the version detail already carries;
    // compare answers 0 for equal ones.
    if (placeData.versionDetail.workspaceID.compare(workspaceID) != 0)
        placeData.workspace = workspaceID;
    // A placement that places nothing leaves its error frame and fails the method, so that a
    // script (and the runner) learns of it; the error and the frame name this place's causes.
    if (!site.commands->place(placeData)) {
        Utils::insertRequestErrorFrame(target);
        Utils::serverLog(L"Done place object: nothing placed", false);
        return kScriptNothingDone;
    }
    // This y includes the margin origin, so it is a pasteboard coordinate and cannot be compared
    // directly with the y the script passed in.
    Utils::setReturnValue(request, target, methodID, host::ScriptData::real(placeData.destLocation.y));
    Utils::serverLog(L"Done place object", false);
    return host::kSuccess;
}

// Once the place command has been called the method returns kSuccess even if nothing was placed:
// the outcome is in the answer, either the placed element or a text that begins with "Failed to
// place". Only a bad target, an unreadable action string, or a missing page geometry or command
// interface fails the call itself.
host::ErrorCode inKOVALogicPageScriptProvider::handleEvent_XMLAction(Request* request, host::IScript* target,
                                                                    ScriptID methodID)
{
    using namespace inKOVALogicScriptIDs;
    ErrorCode error = kScriptNothingDone;
    if (!Utils::oneTarget(request, target, error))
        return error;
    std::wstring action;
    if (!Utils::get(action, kXMLActionString, request, error))
        return error;
    PageSite site(target);
    goxXMLElement root;
    root.parseHierarchy(action);
    goxPlaceData placeData(root);
    // Without this flag the location in the XML is relative to the margins and is shifted once.
    // With it the origin is not read at all, so the page's geometry is not required either.
    if (!root.getBoolValue(L"isPasteboardLocation")) {
        if (!site.readOrigin())
            return kScriptFailure;
        placeData.destLocation.x += site.originX;
        placeData.destLocation.y += site.originY;
    }
    // Looked up only for exactly one version; with none or several, the detail stays as the XML
    // gave it. The test has to come before the ids of the child elements are added, since they
    // would change the count.
    if (placeData.versionObjectIDs.size() == 1)
        placeData.versionDetail = goxVersionInterface::it()->getVersionDetail(placeData.versionObjectIDs.front());
    // The set drops repeated ids and sorts them as text: children with "7", "3" and "7" add "3"
    // and then "7".
    std::set<std::wstring> multiVersions;
    for (const goxXMLElement& child : root.getChildren())
        if (child.getElementName() == L"multiversionid")
            multiVersions.insert(child.getAttrValue(L"versionid"));
    for (const std::wstring& id : multiVersions)
        placeData.addVersionObjectID(id);
    if (!site.readCommands())
        return kScriptFailure;
    std::wstring answer;
    // An item element the request cannot read (an "objectplace" of two objects) is passed over:
    // the others are placed, and the place fails naming it.
    const std::wstring skipped = goxPlaceData::describeSkippedItems(root);
    // Taken before the place, as the mark between entries that were already there and those this
    // place adds; describeVersionsLeftOut gets it below.
    const size_t leftOutBefore = placeData.leftOut.size();
    // The place has to be the first operand: with the two swapped, one skipped item would keep the
    // readable ones from being placed.
    if (site.commands->place(placeData) && skipped.empty()) {
        goxXMLElement placed = placeData.toXMLElement();
        // The location now contains the margin origin, so the answer says so; sent back as a new
        // action it is not shifted a second time.
        placed.setAttrValue(L"isPasteboardLocation", true);
        // The versions that held nothing of an object placed in the others: the place placed, so
        // each is a warning "Log" line of the answer.
        const std::vector<std::wstring> versionsLeftOut = placeData.describeVersionsLeftOut(leftOutBefore);
        if (versionsLeftOut.empty()) {
            answer = placed.toString(goxXMLElement::EMPTY_ELEMENT);
        } else {
            // With warnings the element can no longer be a single empty tag: it is opened, gets
            // one indented line for each version, and is closed after the loop.
            answer = placed.toString(goxXMLElement::START_TAG) + L"\n";
            for (const std::wstring& version : versionsLeftOut) {
                goxXMLElement line;
                line.setElement(L"Log");
                line.setAttrValue(L"warning", version);
                answer += L"\t" + line.toString(goxXMLElement::EMPTY_ELEMENT) + L"\n";
            }
            answer += placed.toString(goxXMLElement::END_TAG);
        }
    } else {
        // A failure text (see the XML actions' failure answers) and an error frame naming this
        // place's causes: the last error is this call's own.
        std::wstring cause = goxLog::it()->getLastError();
        if (!skipped.empty()) {
            // The skipped items come first and the last error follows after "; ", unless there was
            // no error to add.
            cause = cause.empty() ? skipped : skipped + L"; " + cause;
            // Logged before the error frame is inserted, because the frame names the causes this
            // call has met.
            goxLogMessage::error(GOX_SITE, "%ls", cause.c_str());
        }
        Utils::insertRequestErrorFrame(target);
        answer = cause.empty() ? L"Failed to place" : L"Failed to place: " + cause;
    }
    Utils::setReturnValue(request, target, methodID,
                          Utils::stringValue(answer));
    return host::kSuccess;
}

// Reads or writes the page's place data as a string. A request that is neither a put nor a get
// changes nothing and still succeeds.
host::ErrorCode inKOVALogicPageScriptProvider::AccessProperty(ScriptID propertyID, Request* request,
                                                             host::IScript* target)
{
    if (propertyID != kPlaceData)
        return CScriptProvider::AccessProperty(propertyID, request, target);
    ErrorCode error = kScriptFailure;
    if (!Utils::oneTarget(request, target, error))
        return error;
    const host::UIDRef page = host::MakeUIDList(target).GetRef(0);
    if (request->IsPropertyPut()) {
        std::wstring value;
        if (!Utils::get(value, kPlaceData, request, error))
            return error;
        const goxKOVAPlaceDataHolder holder(value);
        // A put does not write to the page directly: the command carries the new holder and the
        // page as its item, and the change happens when it is processed.
        std::unique_ptr<host::Command> command = host::CmdUtils::CreateCommand(kinKOVALogicSetPlaceDataHolderCmdBoss);
        if (!command) {
            goxAssert::method(GOX_SITE, "setDataCmd");
            return kScriptFailure;
        }
        // This is the command's own holder, not the page's; the get branch below queries the same
        // interface on the page.
        IinKOVALogicPlaceDataHolder* data = command->query<IinKOVALogicPlaceDataHolder>();
        if (!data) {
            goxAssert::method(GOX_SITE, "setData");
            return kScriptFailure;
        }
        data->setData(holder);
        // The page must be in the item list before the command is processed, as nothing else tells
        // the command which page to change.
        command->SetItemList(host::UIDList(page));
        return inKOVALogicUtils::processCommand(command.get()) ? host::kSuccess : kScriptFailure;
    }
    if (request->IsPropertyGet()) {
        const auto* data = page.GetDataBase() ? page.GetDataBase()->query<IinKOVALogicPlaceDataHolder>(page.GetUID())
                                              : nullptr;
        if (!data) {
            goxAssert::method(GOX_SITE, "itemData");
            return kScriptFailure;
        }
        Utils::setReturnValue(request, target, propertyID,
                              Utils::stringValue(data->getData().toString()));
    }
    return host::kSuccess;
}

std::vector<host::ScriptClassInfo> inKOVALogicPageScriptProvider::dictionary()
{
    using namespace inKOVALogicScriptIDs;
    using Kind = host::ScriptValueKind;
    using namespace inKOVALogicScriptDictionary;
    // No parameter is marked optional, in line with handleEvent_ObjectPlace, which gives up when
    // one cannot be read. The ids must stay the ones the handlers ask for, and the result kinds
    // must match what they return: text for xmlAction, a number for placeObject. The last argument
    // of the property leaves it writable.
    return {{host::kScriptPage,
             {method(kXMLAction, "xmlAction", {parameter(kXMLActionString, "xmlActionString", Kind::String)}, Kind::String),
              method(kObjectPlace, "placeObject",
                     {parameter(kContextID, "contextID", Kind::String), parameter(kWorkspaceID, "workspaceID", Kind::String),
                      parameter(kObjectID, "objectID", Kind::String), parameter(kObjectTypeID, "objectTypeID", Kind::String),
                      parameter(kUseFreeSpace, "useFreeSpace", Kind::Boolean),
                      parameter(kPlaceInGalley, "placeInGalley", Kind::Boolean),
                      parameter(kMountSource, "mountSource", Kind::String), parameter(kSnippet, "snippet", Kind::Boolean),
                      parameter(kX, "x", Kind::Real), parameter(kY, "y", Kind::Real),
                      parameter(kVersionID, "versionID", Kind::String)},
                     Kind::Real),
              property(kPlaceData, "kovaPlaceData", Kind::String, false)},
             ""}};
}

bool inKOVALogicPageScriptProvider::registerWith(host::PlugInRegistrar& registrar)
{
    // The registrar receives the provider by unique_ptr and owns it from here on.
    return registrar.addScriptProvider(kinKOVALogicPageScriptProviderImpl, "kinKOVALogicPageScriptProviderImpl",
                                       std::make_unique<inKOVALogicPageScriptProvider>(), dictionary());
}
