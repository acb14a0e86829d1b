/*
 * Makes document operations callable from scripts. The host hands a method or property ID to
 * HandleMethod or AccessProperty, which pick a handler; the handler checks that there is one
 * target, reads its parameters by ID, and then mostly calls the document's command interface and
 * sets a return value. XML actions take another way: they run on a document model inside a command
 * sequence, either in the general action handler or in one of the local actions. The dictionary
 * declares the same IDs the handlers read, so both must change together.
 */
#include "inKOVALogicDocScriptProvider.h"

#include <memory>

#include "IinKOVALogicDocCmd.h"
#include "goxDocument.h"
#include "goxKOVADocDataHolder.h"
#include "goxLayerMap.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxObjectDetail.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPerformance.h"
#include "goxUpdateOptions.h"
#include "goxVersionInterface.h"
#include "goxXMLActionHandler.h"
#include "goxXMLElement.h"
#include "host/PlugInManager.h"
#include "inKOVACommandSequence.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicDocPersistData.h"
#include "inKOVALogicID.h"
#include "inKOVALogicScriptDictionary.h"
#include "inKOVALogicScriptIDs.h"
#include "inKOVALogicScriptUtils.h"
#include "inKOVAStringUtils.h"

namespace {

using Utils = inKOVALogicScriptUtils;
using Factory = inKOVALogicScriptUtils_Factory;

// Parameter IDs used by the handlers to read a request and by dictionary() to declare it. The four
// characters are the parameter's identity, so two parameters of one method must not share them.
// Different methods may: kTryTable serves both layerAction and update.
constexpr host::ScriptID kLayerName = host::scriptID("iKln"), kTryTable = host::scriptID("iKtt"),
                         kClearContextOverride = host::scriptID("iKco"), kOldVersions = host::scriptID("iKov"),
                         kNewVersions = host::scriptID("iKnv"), kOldPlans = host::scriptID("iKop"),
                         kNewPlans = host::scriptID("iKnp"), kAllAttributes = host::scriptID("iKaa"),
                         kAllAssets = host::scriptID("iKag"), kAllTables = host::scriptID("iKat"),
                         kElements = host::scriptID("iKel"), kAttributeList = host::scriptID("iKal"),
                         kAssetList = host::scriptID("iKgl"), kTableList = host::scriptID("iKtl"),
                         kForced = host::scriptID("iKfu"), kGroupUpdate = host::scriptID("iKug"),
                         kTemplateSection = host::scriptID("iKts"), kRepeatArea = host::scriptID("iKra");

const host::PMString kGeneralKey("0xa7a00kKOVALogicGeneralCmdKey");

// Takes the first entry of the target's UID list. The handlers here call oneTarget before they
// come to this point, so that the first entry is also the one meant.
host::UIDRef targetDocument(const host::IScript* target)
{
    return host::MakeUIDList(target).GetRef(0);
}

// The document's commands; null with the assertion naming what the caller looked for.
IinKOVALogicDocCmd* documentCommands(const host::IScript* target, const char* name)
{
    // A null answer is asserted here once; what remains for the caller is to return
    // kScriptFailure.
    IinKOVALogicDocCmd* commands = IinKOVALogicDocCmd::query(targetDocument(target));
    if (!commands)
        goxAssert::method(GOX_SITE, name);
    return commands;
}

}  // namespace

// Maps the element name of a local XML action to the number that runLocalAction switches on. A
// name added here needs a case there. A name that is not listed goes to the general XML action
// handler instead, and its changes are then kept rather than rolled back.
inKOVALogicDocScriptProvider::inKOVALogicDocScriptProvider()
    : fLocalActions{{L"getProof", 1}, {L"getDocInfo", 2}, {L"savePDFToPath", 3}, {L"createFolio", 4}}
{
}

host::ErrorCode inKOVALogicDocScriptProvider::HandleMethod(ScriptID methodID, Request* request, host::IScript* target)
{
    using namespace inKOVALogicScriptIDs;
    // What the call answers on failure (its error's cause, an error frame) names what it met.
    const goxLog::ErrorScope errors;
    // Lives until the method returns, so the measured item spans the whole handler call, including
    // the base class call for unknown methods.
    goxPerformance::Item item(goxPerformance::SCRIPT_ACTION, Utils::getScriptMethodName(request, methodID));
    ErrorCode result = kScriptFailure;
    switch (methodID) {
    case kXMLAction: result = handleEvent_XMLAction(request, target, methodID); break;
    case kChangePlaced: result = handleEvent_ChangePlaced(request, target, methodID); break;
    case kExportToJPEG: result = handleEvent_ExportToJPEG(request, target, methodID); break;
    case kExportToPDF: result = handleEvent_ExportToPDF(request, target, methodID); break;
    case kLayerAction: result = handleEvent_LayerAction(request, target, methodID); break;
    case kRelinkDocument: result = handleEvent_RelinkDocument(request, target); break;
    case kMountPlannedPage: result = handleEvent_MountPlannedPage(request, target, methodID); break;
    case kSaveToDB: result = handleEvent_SaveToDB(request, target, methodID); break;
    case kUpdate: result = handleEvent_Update(request, target, methodID); break;
    // Methods unknown here belong to the base class, whose answer is returned directly and does
    // not pass through the mapping below.
    default: return CScriptProvider::HandleMethod(methodID, request, target);
    }
    // Scripts get kScriptFailure in place of the host's general failure code. Other results, such
    // as success or kScriptNothingDone, pass unchanged.
    return result == kHostFailure ? kScriptFailure : result;
}

// Runs an action given as XML text. The action's element name alone decides the path: a name in
// fLocalActions is parsed here and its document changes are dropped afterwards, any other text
// goes unparsed to goxXMLActionHandler and its changes stay.
host::ErrorCode inKOVALogicDocScriptProvider::handleEvent_XMLAction(Request* request, host::IScript* target,
                                                                   ScriptID methodID)
{
    using namespace inKOVALogicScriptIDs;
    ErrorCode error = kScriptNothingDone;
    if (!Utils::oneTarget(request, target, error))
        return error;
    std::wstring action;
    if (!Utils::get(action, kXMLActionString, request, error))
        return error;
    // The model is declared before the sequence. Locals are destroyed in reverse order, so the
    // sequence is ended or aborted while the document model still exists.
    goxDocument document(new inKOVADocumentHelper(targetDocument(target)));
    inKOVACommandSequence sequence(kGeneralKey, true);
    // The action's name decides where it goes; only a local action has its start tag read here,
    // the others are read once, by the handler (an attribute may hold megabytes).
    std::wstring name;
    // The shortest text accepted is a one-letter name between its two angle brackets, three
    // characters. Anything that does not fit leaves the name empty; an empty name is not a local
    // action, so the general handler gets the text and deals with it.
    if (action.size() >= 3 && action.size() <= static_cast<size_t>(INT32_MAX) && action.front() == L'<' &&
        action.back() == L'>') {
        // Index 0 is the opening bracket, so the scan starts at 1. For a start tag with getProof
        // followed by a space, end stops at 9 and substr takes 9 - 1 = 8 characters, the name
        // without its attributes.
        size_t end = 1;
        while (end < action.size() && goxXMLElement::isNameCharacter(action[end]))
            ++end;
        name = action.substr(1, end - 1);
    }
    const auto local = fLocalActions.find(name);
    if (local == fLocalActions.end()) {
        Utils::setReturnValue(request, target, methodID, Utils::stringValue(goxXMLActionHandler::perform(document, action)));
        // This call is what keeps the handler's changes. A path that leaves without it, as the
        // local actions below do, has the sequence aborted.
        sequence.normalEnd();
        return host::kSuccess;
    }
    // A local action's changes to the document are rolled back once it has produced its output:
    // the sequence is aborted when it goes.
    goxTraceFlow::method(GOX_SITE, "goxXMLActionHandler", "xml data\n (%ls)\n", action.c_str());
    goxXMLElement element;
    element.setString(action);
    // The action runs to its end before the sequence is destroyed, so its output is complete when
    // the rollback comes. A failing action is rolled back in the same way.
    return runLocalAction(local->second, element, document, request, target, methodID);
}

// Picks the local action by its number from fLocalActions. The actions differ in what they work
// on: getProof gets the UID list, the model and its helper, getDocInfo the model, and the other
// two the plain document reference.
host::ErrorCode inKOVALogicDocScriptProvider::runLocalAction(int32_t action, const goxXMLElement& element,
                                                            goxDocument& document, Request* request,
                                                            host::IScript* target, ScriptID methodID)
{
    switch (action) {
    case 1: {
        const host::UIDList list = host::MakeUIDList(target);
        // The cast gives null if the model's helper is of another class; the one caller builds the
        // model with an inKOVADocumentHelper.
        return xmlAction_getProof(request, target, methodID, list, document,
                                  dynamic_cast<inKOVADocumentHelper*>(document.getHelper()), element);
    }
    case 2: return xmlAction_getDocInfo(request, target, methodID, document, element);
    case 3: return xmlAction_savePDFToPath(request, target, methodID, targetDocument(target), element);
    case 4: return xmlAction_createFolio(request, target, methodID, targetDocument(target), element);
    // Reached when fLocalActions holds a number that has no case here.
    default: return kScriptNothingDone;
    }
}

// Replaces the version behind one placed object. The object is named by ID and type, the new
// version by its ID, whose details are fetched before the command is called.
host::ErrorCode inKOVALogicDocScriptProvider::handleEvent_ChangePlaced(Request* request, host::IScript* target,
                                                                      ScriptID methodID)
{
    using namespace inKOVALogicScriptIDs;
    ErrorCode error = kScriptNothingDone;
    if (!Utils::oneTarget(request, target, error))
        return error;
    std::wstring versionID, objectID, objectType, mountSource;
    bool useFreeSpace = false, placeInGalley = false, snippet = false;
    // The readers are chained with ||, so the first one that fails ends the reading and its code
    // goes back to the script. Nothing in the document has been touched by then.
    if (!Utils::get(versionID, kVersionID, request, error) || !Utils::get(objectID, kObjectID, request, error) ||
        !Utils::get(objectType, kObjectTypeID, request, error) || !Utils::get(useFreeSpace, kUseFreeSpace, request, error) ||
        !Utils::get(placeInGalley, kPlaceInGalley, request, error) ||
        !Utils::get(mountSource, kMountSource, request, error) || !Utils::get(snippet, kSnippet, request, error))
        return error;
    IinKOVALogicDocCmd* commands = documentCommands(target, "inKOVALogicCmd");
    if (!commands)
        return kScriptFailure;
    goxVersionDetail version;
    if (!Utils::getVersionDetail(versionID, version, "changePlaced"))
        return kScriptFailure;
    // The command takes a list of objects; a script call names one, so the list has a single
    // entry.
    commands->changePlacedItem({Factory::createKOVAObjectRef(objectID, objectType)}, mountSource, version, placeInGalley,
                               useFreeSpace);
    // The script gets true once the command has run; failures before that point come back as error
    // codes instead.
    Utils::setReturnValue(request, target, methodID, host::ScriptData::boolean(true));
    return host::kSuccess;
}

// Applies one version to one layer by building a layer map with a single entry and passing it to
// the general layer command.
host::ErrorCode inKOVALogicDocScriptProvider::handleEvent_LayerAction(Request* request, host::IScript* target,
                                                                     ScriptID methodID)
{
    using namespace inKOVALogicScriptIDs;
    ErrorCode error = kScriptNothingDone;
    if (!Utils::oneTarget(request, target, error))
        return error;
    std::wstring layer, versionID, workspace;
    bool tryTable = false, clearOverride = false;
    if (!Utils::get(layer, kLayerName, request, error) || !Utils::get(versionID, kVersionID, request, error) ||
        !Utils::get(tryTable, kTryTable, request, error) || !Utils::get(clearOverride, kClearContextOverride, request, error) ||
        !Utils::get(workspace, kWorkspaceID, request, error))
        return error;
    IinKOVALogicDocCmd* commands = documentCommands(target, "inKOVALogicCmd");
    if (!commands)
        return kScriptFailure;
    goxVersionDetail version;
    if (!Utils::getVersionDetail(versionID, version, "layerAction"))
        return kScriptFailure;
    LayerVersionDetails details;
    details.versionObjectID = versionID;
    // The context comes from the fetched version, since the script has no parameter for it. The
    // workspace can be given: an empty string selects the version's own workspace, any other text
    // is turned into a workspace ID.
    details.contextID = version.contextID;
    details.workspaceID = workspace.empty() ? version.workspaceID : Factory::createWorkspaceID(workspace);
    details.contextOverride = false;
    details.clearContextOverride = clearOverride;
    goxLayerMap map;
    map[layer] = details;
    commands->layerAction(map, tryTable, static_cast<goxPageItem::DataUpdateRule>(0), false);
    Utils::setReturnValue(request, target, methodID, host::ScriptData::boolean(true));
    return host::kSuccess;
}

// Exchanges version and plan IDs throughout the document. The script passes four lists, read as
// old and new pairs by position. The method is declared without a return value, so success or
// failure is told by the error code alone.
host::ErrorCode inKOVALogicDocScriptProvider::handleEvent_RelinkDocument(Request* request, host::IScript* target)
{
    using namespace inKOVALogicScriptIDs;
    ErrorCode error = kScriptNothingDone;
    if (!Utils::oneTarget(request, target, error))
        return error;
    std::vector<std::wstring> oldVersions, newVersions, oldPlans, newPlans;
    if (!Utils::get(oldVersions, kOldVersions, request, error) || !Utils::get(newVersions, kNewVersions, request, error) ||
        !Utils::get(oldPlans, kOldPlans, request, error) || !Utils::get(newPlans, kNewPlans, request, error))
        return error;
    // Lists that do not pair up relink nothing, and the script learns it.
    if (oldVersions.size() != newVersions.size() || oldPlans.size() != newPlans.size())
        return kScriptParameterMissing;
    IinKOVALogicDocCmd* commands = documentCommands(target, "inKOVALogicDocCmd");
    if (!commands)
        return kScriptFailure;
    std::map<std::wstring, std::wstring> versions, plans;
    // With old versions A, B and new versions C, D the map holds A to C and B to D. If an old ID
    // is listed twice, the later pair overwrites the earlier one. Empty lists pass the size check
    // and give empty maps.
    for (size_t i = 0; i < oldVersions.size(); ++i)
        versions[oldVersions[i]] = newVersions[i];
    for (size_t i = 0; i < oldPlans.size(); ++i)
        plans[oldPlans[i]] = newPlans[i];
    if (!commands->relinkDocument(versions, plans)) {
        goxLogMessage::error(GOX_SITE, "relinkDocument: the document could not be relinked");
        return kScriptFailure;
    }
    return host::kSuccess;
}

// Fetches the plan's details, mounts the plan or one version of it, and returns the document's
// script object. A mount that fails does not become an error code: it shows as an error frame in
// the document, and the script still gets the document back.
host::ErrorCode inKOVALogicDocScriptProvider::handleEvent_MountPlannedPage(Request* request, host::IScript* target,
                                                                          ScriptID methodID)
{
    using namespace inKOVALogicScriptIDs;
    ErrorCode error = kScriptNothingDone;
    if (!Utils::oneTarget(request, target, error))
        return error;
    std::wstring context, workspace, objectID, objectType;
    if (!Utils::get(context, kContextID, request, error) || !Utils::get(workspace, kWorkspaceID, request, error) ||
        !Utils::get(objectID, kObjectID, request, error) || !Utils::get(objectType, kObjectTypeID, request, error))
        return error;
    IinKOVALogicDocCmd* commands = documentCommands(target, "inKOVALogicDocCmd");
    if (!commands)
        return kScriptFailure;
    // The script's one context ID fills both context fields of the request.
    const goxObjectDetailRequest detailRequest(Factory::createWorkspaceID(workspace), Factory::createContextID(context),
                                               Factory::createKOVAObjectRef(objectID, objectType),
                                               Factory::createContextID(context), L"", L"");
    std::vector<goxObjectDetail> details = goxObjectRetrievalInterface::it()->getObjectDetail({detailRequest});
    // Mounting needs exactly one answer to the one request. With none or several this block is
    // skipped, and the call goes on to return the document.
    if (details.size() == 1) {
        goxObjectDetail& detail = details.front();
        goxPagePlan& plan = detail.pagePlan;
        std::wstring versionID;
        // The version is an optional parameter. The reader's code goes into a variable of its own,
        // so a missing version leaves versionID empty and is not taken for an error.
        ErrorCode ignored = 0;
        Utils::get(versionID, kVersionID, request, ignored);
        bool mounted = false;
        // An empty version ID stands for the whole plan and counts as listed from the start. A
        // given one must be among the plan's version IDs, or an error frame is inserted and
        // nothing is mounted.
        bool listed = versionID.empty();
        for (const std::wstring& id : plan.versionObjectIDs)
            listed = listed || id == versionID;
        if (!listed) {
            goxLogMessage::error(GOX_SITE, "Version %ls not found for Plan %ls\n", versionID.c_str(), objectID.c_str());
            Utils::insertErrorFrame(target);
        } else {
            if (versionID.empty()) {
                mounted = commands->mountPlannedPage(detail);
            } else if (!plan.useMarkets) {
                // A plan without markets is narrowed to the wanted version before mounting. The
                // change is made in the fetched detail, which belongs to this call, so no other
                // user of the plan sees it.
                plan.versionObjectIDs = {versionID};
                mounted = commands->mountPlannedPage(detail);
            } else {
                // In a market plan the version may name a variant or one of its price variants. If
                // variant V1 has price variants P1 and P2, the version P2 mounts V1. The search
                // ends at the first match; without a match mounted stays false.
                for (const goxPagePlan::Variant& variant : plan.variants) {
                    bool matches = variant.versionObjectID == versionID;
                    for (const goxPagePlan::Variant& price : variant.priceVariants)
                        matches = matches || price.versionObjectID == versionID;
                    if (matches) {
                        mounted = commands->mountPlanVariants(detail, {variant});
                        break;
                    }
                }
            }
            // Serves all three ways of mounting above, so a failed mount inserts one frame here,
            // whichever way was taken.
            if (!mounted)
                Utils::insertErrorFrame(target);
        }
    }
    const host::UIDRef document = targetDocument(target);
    std::shared_ptr<host::IScript> script = host::QueryScriptObject(document);
    if (!script) {
        goxAssert::method(GOX_SITE, "docScript");
        return kScriptNothingDone;
    }
    Utils::setReturnValue(request, target, methodID, host::ScriptData::object(script));
    return host::kSuccess;
}

// Saves the document to the database under the given object and context. The command's answer goes
// to the script as a boolean, so a save that did not succeed is a false value and not a script
// error.
host::ErrorCode inKOVALogicDocScriptProvider::handleEvent_SaveToDB(Request* request, host::IScript* target,
                                                                  ScriptID methodID)
{
    using namespace inKOVALogicScriptIDs;
    ErrorCode error = kScriptNothingDone;
    if (!Utils::oneTarget(request, target, error))
        return error;
    std::wstring context, objectID, objectType;
    // The choice travels under kSnippet, an ID that changePlaced uses for a boolean. The
    // dictionary declares it for this method as the number dataChoice, so the two uses must be
    // kept apart when either changes.
    int32_t choice = 0;
    if (!Utils::get(context, kContextID, request, error) || !Utils::get(objectID, kObjectID, request, error) ||
        !Utils::get(objectType, kObjectTypeID, request, error) || !Utils::get(choice, kSnippet, request, error))
        return error;
    IinKOVALogicDocCmd* commands = documentCommands(target, "inKOVALogicCmd");
    if (!commands)
        return kScriptFailure;
    // The script's number is cast straight to DataChoice. Scripts therefore depend on the numeric
    // values of that enum, and renumbering it would change what existing scripts save.
    const bool saved = commands->saveToKOVADB(static_cast<goxKOVADocDataHolder::DataChoice>(choice),
                                              Factory::createKOVAObjectRef(objectID, objectType),
                                              Factory::createContextID(context), false, {});
    Utils::setReturnValue(request, target, methodID, host::ScriptData::boolean(saved));
    return host::kSuccess;
}

// Collects the script's switches and ID lists into one goxUpdateOptions and runs a single update
// with it. Kinds of content can be asked for as a whole through the three all-switches or by
// single IDs through the lists.
host::ErrorCode inKOVALogicDocScriptProvider::handleEvent_Update(Request* request, host::IScript* target,
                                                                ScriptID methodID)
{
    using namespace inKOVALogicScriptIDs;
    ErrorCode error = host::kSuccess;
    if (!Utils::oneTarget(request, target, error))
        return error;
    bool allAttributes = false, allAssets = false, allTables = false, elements = false, forced = false,
         groupUpdate = false, templateSection = false, repeatArea = false, tryTable = false;
    std::vector<std::wstring> attributes, assets, tables;
    // Any reader's failure counts as nothing done; the reader's own code is not passed on.
    if (!Utils::get(allAttributes, kAllAttributes, request, error) || !Utils::get(allAssets, kAllAssets, request, error) ||
        !Utils::get(allTables, kAllTables, request, error) || !Utils::get(elements, kElements, request, error) ||
        !Utils::get(attributes, kAttributeList, request, error) || !Utils::get(assets, kAssetList, request, error) ||
        !Utils::get(tables, kTableList, request, error) || !Utils::get(forced, kForced, request, error) ||
        !Utils::get(groupUpdate, kGroupUpdate, request, error) ||
        !Utils::get(templateSection, kTemplateSection, request, error) ||
        !Utils::get(repeatArea, kRepeatArea, request, error) || !Utils::get(tryTable, kTryTable, request, error))
        return kScriptNothingDone;
    IinKOVALogicDocCmd* commands = documentCommands(target, "inKOVALogicCmd");
    if (!commands)
        return kScriptFailure;
    goxUpdateOptions options(allAttributes, allAssets, allTables, -1, -1);
    for (const std::wstring& id : attributes)
        options.attributes.insert(Factory::createAttribID(id));
    // Assets and tables are named by attribute IDs just as attributes are, so the three loops
    // share one factory call and differ in the set they fill.
    for (const std::wstring& id : assets)
        options.assets.insert(Factory::createAttribID(id));
    for (const std::wstring& id : tables)
        options.tables.insert(Factory::createAttribID(id));
    options.forced = forced;
    options.templateSection = templateSection;
    options.repeatArea = repeatArea;
    options.attributeGroupUpdate = groupUpdate;
    options.tryTableContent = tryTable;
    // One object only when both of its parameters arrive.
    std::wstring objectID, objectType;
    ErrorCode ignored = 0;
    // The type is read only after the ID has arrived, and a missing one is no error because both
    // are optional. If either is absent, options.object keeps its default.
    if (Utils::get(objectID, kObjectID, request, ignored) && Utils::get(objectType, kObjectTypeID, request, ignored))
        options.object = Factory::createKOVAObjectRef(objectID, objectType);
    const bool updated = commands->update(options, host::UIDRef::gNull);
    Utils::setReturnValue(request, target, methodID, host::ScriptData::boolean(updated));
    return host::kSuccess;
}

// Reads or writes the document's stored data as one string. Both directions use the text form of
// goxKOVADocDataHolder: what toString gives on reading is what fromString takes on writing. Other
// properties go to the base class.
host::ErrorCode inKOVALogicDocScriptProvider::AccessProperty(ScriptID propertyID, Request* request,
                                                            host::IScript* target)
{
    if (propertyID != kDocData)
        return CScriptProvider::AccessProperty(propertyID, request, target);
    ErrorCode error = kScriptFailure;
    if (!Utils::oneTarget(request, target, error))
        return error;
    const host::UIDRef document = targetDocument(target);
    // Null when the reference has no database or the document does not carry the data. The pointer
    // is const and serves for reading and as a check; writing goes through the document helper.
    const auto* data = document.GetDataBase() ? document.GetDataBase()->query<IinKOVALogicDocPersistData>(document.GetUID())
                                              : nullptr;
    if (request->IsPropertyPut()) {
        if (!Utils::hasData(request, kDocData))
            return kScriptFailure;
        // The stored data must exist before a new value is accepted, although the value is not
        // written through this pointer.
        if (!data) {
            goxAssert::method(GOX_SITE, "itemData");
            return kScriptFailure;
        }
        host::ScriptData value;
        host::PMString string;
        // Both steps must succeed, fetching the value and turning it into a string, before the
        // document is changed.
        if (!Utils::extractData(request, kDocData, value) || value.GetPMString(string) != host::kSuccess)
            return kScriptFailure;
        goxKOVADocDataHolder holder;
        holder.fromString(inKOVAStringUtils::toStdWstring(string, false));
        // Through the set-doc-data command: undoable, and observers hear of it.
        inKOVADocumentHelper(document).setKOVADocData(holder);
        return host::kSuccess;
    }
    if (request->IsPropertyGet()) {
        if (!data) {
            goxAssert::method(GOX_SITE, "itemData");
            return kScriptFailure;
        }
        Utils::setReturnValue(request, target, propertyID, Utils::stringValue(data->getData().toString()));
    }
    // A request that is neither a put nor a get ends here as a success without a return value.
    return host::kSuccess;
}

// Describes to the host what HandleMethod and AccessProperty answer: names, parameter types and
// result types, all attached to the document object. A method added here needs a case in
// HandleMethod; without one a call would fall through to the base class. The declared kinds must
// fit the variables the handlers read into.
std::vector<host::ScriptClassInfo> inKOVALogicDocScriptProvider::dictionary()
{
    using namespace inKOVALogicScriptIDs;
    using Kind = host::ScriptValueKind;
    using namespace inKOVALogicScriptDictionary;
    // Short forms for the three common parameter kinds. Only strings can be marked optional
    // through them; the handlers read such parameters with an error variable that is ignored, as
    // mountPlannedPage and update do.
    const auto string = [](host::ScriptID id, const char* name, bool optional = false) {
        return parameter(id, name, Kind::String, optional);
    };
    const auto boolean = [](host::ScriptID id, const char* name) { return parameter(id, name, Kind::Boolean); };
    const auto list = [](host::ScriptID id, const char* name) { return parameter(id, name, Kind::List); };
    // An ID may carry different names in different methods: kVersionID is versionID in
    // changePlaced and layerAction, but the optional variantVersionObjectID in mountPlannedPage.
    // The handlers go by the ID, so renaming a parameter here changes what script writers see and
    // not how it is read.
    return {{host::kScriptDocument,
             {method(kXMLAction, "xmlAction", {string(kXMLActionString, "xmlActionString")}, Kind::String),
              method(kChangePlaced, "changePlaced",
                     {string(kVersionID, "versionID"), string(kObjectID, "objectID"), string(kObjectTypeID, "objectTypeID"),
                      boolean(kUseFreeSpace, "useFreeSpace"), boolean(kPlaceInGalley, "placeInGalley"),
                      string(kMountSource, "mountSource"), boolean(kSnippet, "snippet")},
                     Kind::Boolean),
              method(kExportToJPEG, "exportToJPEG", {parameter(kPageIndex, "pageIndex", Kind::Real)}, Kind::String),
              method(kExportToPDF, "exportToPDF", {string(kPreset, "presetName"), string(kServerPath, "serverPath", true)},
                     Kind::String),
              method(kLayerAction, "layerAction",
                     {string(kLayerName, "layerName"), string(kVersionID, "versionID"), boolean(kTryTable, "tryTableContent"),
                      boolean(kClearContextOverride, "clearContextOverride"), string(kWorkspaceID, "workspaceID")},
                     Kind::Boolean),
              method(kRelinkDocument, "relinkDocument",
                     {list(kOldVersions, "oldVersionIDs"), list(kNewVersions, "newVersionIDs"),
                      list(kOldPlans, "oldPlanIDs"), list(kNewPlans, "newPlanIDs")},
                     Kind::None),
              method(kMountPlannedPage, "mountPlannedPage",
                     {string(kContextID, "contextID"), string(kWorkspaceID, "workspaceID"), string(kObjectID, "objectID"),
                      string(kObjectTypeID, "objectTypeID"), string(kVersionID, "variantVersionObjectID", true)},
                     Kind::Object),
              method(kSaveToDB, "saveToDB",
                     {string(kContextID, "contextID"), string(kObjectID, "objectID"), string(kObjectTypeID, "objectTypeID"),
                      parameter(kSnippet, "dataChoice", Kind::Real)},
                     Kind::Boolean),
              method(kUpdate, "update",
                     {boolean(kAllAttributes, "allAttributes"), boolean(kAllAssets, "allAssets"),
                      boolean(kAllTables, "allTables"), boolean(kElements, "elements"), list(kAttributeList, "attributes"),
                      list(kAssetList, "assets"), list(kTableList, "tables"), boolean(kForced, "forced"),
                      boolean(kGroupUpdate, "attributeGroupUpdate"), boolean(kTemplateSection, "templateSection"),
                      boolean(kRepeatArea, "repeatArea"), boolean(kTryTable, "tryTableContent"),
                      string(kObjectID, "objectID", true), string(kObjectTypeID, "objectTypeID", true)},
                     Kind::Boolean),
              property(kDocData, "kovaDocData", Kind::String, false)},
             ""}};
}

// Hands a new provider over to the registrar together with its dictionary. The provider is passed
// as a unique_ptr, so ownership leaves this function, and the registrar's answer is returned as it
// is.
bool inKOVALogicDocScriptProvider::registerWith(host::PlugInRegistrar& registrar)
{
    return registrar.addScriptProvider(kinKOVALogicDocScriptProviderImpl, "kinKOVALogicDocScriptProviderImpl",
                                       std::make_unique<inKOVALogicDocScriptProvider>(), dictionary());
}
