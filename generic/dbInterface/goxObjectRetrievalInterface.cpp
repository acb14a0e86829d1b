/*
 * Sends requests to the object retrieval web service and turns its SOAP replies into the program's
 * own types. For a SOAP request, adaptors and holders build the records, the local call template
 * checks the login, sets up a proxy and sends, and a convert step reads the reply before the proxy
 * goes out of scope. The object detail methods reach the service through fetch, which spells out
 * those steps itself. Downloads, REST requests and exports skip this path and go to
 * goxObjectDetailAdaptor. One shared instance holds the state that outlives a request: formatFlag,
 * the user types, the export results and the server's asset location.
 */
#include "goxObjectRetrievalInterface.h"

#include "MountRequestSoapDataAdaptor.h"
#include "ObjDetailSoapDataAdaptor.h"
#include "ObjectRetrievalWSBinding.h"
#include "PagePlanStateSoapDataAdaptor.h"
#include "SearchSoapDataAdaptor.h"
#include "SoapUserDetail.h"
#include "goxCurlWrapper.h"
#include "goxDBInterface.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxObjectDetailAdaptor.h"
#include "goxPerformance.h"
#include "goxReportError.h"
#include "goxUserDetail.h"

namespace {

const char* const INDESIGN = "InDesign";

// Checks only that the three fields are filled in. Nothing is sent, so a wrong password passes
// here and shows up later as a failed call.
bool userLoginComplete(const goxUserDetail& user)
{
    return !user.userName.empty() && !user.password.empty() && !user.server.empty();
}

// One call of the object retrieval service: the login check, the proxy configured under the
// call's name and information, the user detail, and the report of a failure. `send` makes the
// call with the proxy and the user detail record and returns the SOAP status; `convert` runs
// while the reply is still alive. False without a login or when the call failed; `failure`, when
// given, then receives why.
template <class Send, class Convert>
bool call(const char* name, const std::wstring& info, Send send, Convert convert, std::wstring* failure = nullptr)
{
    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    if (!userLoginComplete(user)) {
        // A missing login is not passed to goxReportError. A caller that gives no failure string
        // sees only false, or an empty result.
        if (failure)
            *failure = goxObjectRetrievalInterface::NO_LOGIN_STATUS;
        return false;
    }
    // The proxy lives only as long as this function, so pointers inside the response must not be
    // followed after call returns. Whatever a caller wants to keep has to be taken out in convert.
    ObjectRetrievalWSBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, name, info);
    // The record handed to send belongs to this wrapper, which therefore has to stay in scope
    // until the request has gone out.
    SoapUserDetail<obj__UserDetail> userDetail(user);
    if (send(proxy, userDetail.get()) != SOAP_OK) {
        std::string message = goxInterfaceUtils::makeErrorMessage(proxy.soap);
        // The message goes in as an argument to "%s" and not as the format itself, because server
        // text may contain percent signs.
        goxReportError::method(__FILE__, __LINE__, name, "%s", message.c_str());
        // The fallback gives the caller some text even when the SOAP layer has none: for the name
        // "search" it reads "The search call failed".
        if (failure)
            *failure = message.empty() ? goxKOVAStringUtils::fromUTF8(std::string("The ") + name + " call failed")
                                       : goxKOVAStringUtils::fromUTF8(message);
        return false;
    }
    // Reached only after SOAP_OK. Nothing writes to failure on this path, so a caller that tests
    // the string for emptiness must pass it in empty.
    convert();
    return true;
}

std::string retrievalUtf8(const std::wstring& text)
{
    return goxKOVAStringUtils::toUTF8(text);
}

}  // namespace

// The instance is built on the first call. Its constructor uses goxDBInterface::it(), so that
// first call must come when the database interface can be used.
goxObjectRetrievalInterface* goxObjectRetrievalInterface::it()
{
    static goxObjectRetrievalInterface service;
    return &service;
}

goxObjectRetrievalInterface::goxObjectRetrievalInterface()
    : objectNameAttribID(goxAttribID::Factory::createObjectName()),
      objectIDAttribID(goxAttribID::Factory::createObjectID())
{
    // Subscribes this object to the database interface, whose notifications arrive in update.
    addSubject(goxDBInterface::it());
}

// A notification changes no member, so the state held here stays as it is.
void goxObjectRetrievalInterface::update(Subject*) {}

const std::string& goxObjectRetrievalInterface::getFormat()
{
    static const std::string format(INDESIGN);
    return format;
}

// The server's location wins only if the preference asks for it and the server has supplied one.
// With the preference on but serverAssetLocation empty, the user's own assetLocation is still
// used, and that may be empty too.
std::wstring goxObjectRetrievalInterface::getAssetLocation() const
{
    const goxKOVAAppDataHolder& preferences = goxKOVAUtils::getKOVAAppDataHolder(false);
    if (preferences.useDefaultAssetPath && !serverAssetLocation.empty()) return serverAssetLocation;
    return preferences.assetLocation;
}

// The answer depends on the location chosen by getAssetLocation, so a path from either the server
// or the preferences gives 4.
int goxObjectRetrievalInterface::getImageType() const
{
    return getAssetLocation().empty() ? 3 : 4;
}

bool goxObjectRetrievalInterface::isPrefetchedObjectUserType(const goxKOVAObjectRef& object) const
{
    return userTypes.count(object) != 0;
}

// Falls back to the object's own type when nothing was prefetched; call isPrefetchedObjectUserType
// to tell the two cases apart. The result is a reference, so copy it if it has to outlive the map
// entry or the object.
const std::wstring& goxObjectRetrievalInterface::getPrefetchedObjectUserType(const goxKOVAObjectRef& object) const
{
    auto it = userTypes.find(object);
    return it == userTypes.end() ? object.getObjectTypeID() : it->second;
}

// Common body of the getObjectDetail overloads. It repeats the login check and failure handling of
// call, so a change to either rule has to be made in both places. An empty vector can mean no
// login, a failed call or a reply without details; failure is written only in the first two cases.
std::vector<goxObjectDetail> goxObjectRetrievalInterface::fetch(const std::vector<goxObjectDetailRequest>& requests,
                                                                const std::vector<goxAssetDetail>& assets,
                                                                std::wstring* failure)
{
    std::vector<goxObjectDetail> result;
    goxPerformance::Item timing(goxPerformance::APPSERVER_CALL, std::string("getObjectDetail"));
    // Every requested object is added to the timing entry, since one call can cover many of them.
    for (const goxObjectDetailRequest& request : requests)
        timing.addInfo(request.object.toString());

    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    if (!userLoginComplete(user)) {
        if (failure)
            *failure = NO_LOGIN_STATUS;
        return result;
    }

    ObjectRetrievalWSBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, "getObjectDetail", L"");
    SoapUserDetail<obj__UserDetail> userDetail(user);
    // Both holders must stay in scope until the request has been sent, because the arrays below
    // are filled from them and the asset array receives pointers.
    ObjDetailSoapArrayHolder requestHolder(requests);
    AssetDetailArrayHolder assetHolder(assets);
    obj__ObjectDetailRetrieverArray requestArray;
    requestHolder.fill(requestArray);
    obj__AssetDetailArray assetArray;
    assetHolder.getVectorOfPointers(assetArray.value);
    obj__getObjectListResponse response;
    // Gives the test after the call a known value to read when the reply carries no return
    // element.
    response._return = nullptr;

    if (proxy.obj__getObjectList(userDetail.get(), &requestArray, &assetArray, response) != SOAP_OK) {
        std::string message = goxInterfaceUtils::makeErrorMessage(proxy.soap);
        goxReportError::method(GOX_SITE, "%s", message.c_str());
        if (failure)
            *failure = message.empty() ? L"The object detail call failed" : goxKOVAStringUtils::fromUTF8(message);
    } else if (response._return) {
        // Has to happen here, while the local proxy that received the reply still exists.
        goxObjectDetailAdaptor::vectorConvert(response._return->value, result);
    }
    return result;
}

std::vector<goxObjectDetail> goxObjectRetrievalInterface::getObjectDetail(
    const std::vector<goxObjectDetailRequest>& requests, const std::vector<goxAssetDetail>& assets)
{
    return fetch(requests, assets, nullptr);
}

std::vector<goxObjectDetail> goxObjectRetrievalInterface::getObjectDetail(
    const std::vector<goxObjectDetailRequest>& requests)
{
    return fetch(requests, {}, nullptr);
}

// Narrows a batch fetch to one object. The caller always gets a detail, and must look at its
// status to learn whether it came from the server.
goxObjectDetail goxObjectRetrievalInterface::getObjectDetail(const goxObjectDetailRequest& request,
                                                             const std::vector<goxAssetDetail>& assets, bool format)
{
    // The flag is a member and not an argument of fetch, so it has to be set before the call.
    formatFlag = format;
    std::wstring failure;
    std::vector<goxObjectDetail> details = fetch({request}, assets, &failure);
    // Goes back to true, not to the value it had before. The overloads that take a vector of
    // requests do not set the flag and run with whatever is left here.
    formatFlag = true;
    if (details.size() == 1)
        return std::move(details.front());
    // Not the server's answer: an empty detail whose status says why, never "OK".
    goxObjectDetail none;
    // The order matters: a failed call also leaves details empty, so its message is tested first.
    // Without a failure, zero details give NO_DETAIL_STATUS and two or more give
    // SEVERAL_DETAILS_STATUS.
    none.status = !failure.empty() ? failure : details.empty() ? NO_DETAIL_STATUS : SEVERAL_DETAILS_STATUS;
    return none;
}

goxObjectDetail goxObjectRetrievalInterface::getObjectDetail(const goxObjectDetailRequest& request, bool format)
{
    return getObjectDetail(request, {}, format);
}


// No failure string is passed on, so an empty result does not tell a search without hits from one
// that could not be made.
std::vector<goxObjectDetail> goxObjectRetrievalInterface::search(const goxSearchParameters& parameters)
{
    std::vector<goxObjectDetail> result;
    SearchSoapDataAdaptor adaptor(parameters);
    // The braces zero the record, which makes the null test on _return meaningful. The other
    // methods that use call rely on the same initialisation.
    obj__searchResponse response{};
    call(
        "search", L"",
        [&](ObjectRetrievalWSBinding& proxy, obj__UserDetail* user) {
            return proxy.obj__search(user, adaptor.getData(), response);
        },
        [&] {
            if (response._return)
                goxObjectDetailAdaptor::vectorConvert(response._return->objects, result);
        });
    return result;
}

std::vector<goxTypeAheadSearchResult> goxObjectRetrievalInterface::typeAheadSearch(
    const goxTypeAheadSearchParams& parameters)
{
    std::vector<goxTypeAheadSearchResult> result;
    // These two are named locals because the record stores pointers to them. They must outlive the
    // call, so a temporary would not do here, while the strings below are assigned by value.
    std::string underID = retrievalUtf8(parameters.searchUnder.getObjectID());
    std::string underType = retrievalUtf8(parameters.searchUnder.getObjectTypeID());
    obj__TypeAheadParams record;
    // Both pointers are set even if searchUnder is blank; the record then points at empty text and
    // does not hold a null.
    record.searchUnderObjectID = &underID;
    record.searchUnderObjectTypeID = &underType;
    record.contextID = retrievalUtf8(parameters.context.getID());
    record.workspaceID = retrievalUtf8(parameters.workspace.getID());
    record.searchString = retrievalUtf8(parameters.searchString);
    record.resultLimit = parameters.resultLimit;
    record.product = parameters.product;
    record.asset = parameters.asset;
    record.classification = parameters.classification;
    record.entity = parameters.entity;
    record.publishing = parameters.publishing;
    record.attrGroup = parameters.attrGroup;
    record.attribute = parameters.attribute;
    record.reference = parameters.reference;
    record.tableType = parameters.tableType;
    record.commercial = parameters.commercial;
    obj__typeAheadSearchResponse response{};
    call(
        "typeAheadSearch", L"",
        [&](ObjectRetrievalWSBinding& proxy, obj__UserDetail* user) {
            return proxy.obj__typeAheadSearch(user, &record, response);
        },
        [&] {
            if (!response._return)
                return;
            result.reserve(response._return->matches.size());
            for (const obj__TypeAheadMatch* match : response._return->matches)
                result.push_back(goxObjectDetailAdaptor::convert(match));
        });
    return result;
}

std::vector<std::wstring> goxObjectRetrievalInterface::getNodeFilters()
{
    std::vector<std::wstring> result;
    obj__getNodeFiltersResponse response{};
    call(
        "getNodeFilters", L"",
        [&](ObjectRetrievalWSBinding& proxy, obj__UserDetail* user) { return proxy.obj__getNodeFilters(user, response); },
        [&] {
            if (response._return)
                goxObjectDetailAdaptor::vectorConvert(response._return->filterIDs, result);
        });
    return result;
}

// Returns one inner vector per path in the reply. With an empty result, failure tells a failed
// call from an object that has no paths.
std::vector<std::vector<goxObjectDetail>> goxObjectRetrievalInterface::getPathsToObject(
    const goxObjectDetailRequest& request, std::wstring* failure)
{
    std::vector<std::vector<goxObjectDetail>> result;
    ObjDetailSoapDataAdaptor adaptor(request);
    obj__getPathsToObjectResponse response{};
    call(
        "getPathsToObject", request.object.toString(),
        [&](ObjectRetrievalWSBinding& proxy, obj__UserDetail* user) {
            return proxy.obj__getPathsToObject(user, adaptor.getData(), response);
        },
        [&] {
            if (!response._return)
                return;
            result.reserve(response._return->value.size());
            for (const obj__ObjectPath* path : response._return->value) {
                // The entry is added before the null test, so positions match the reply. Three
                // paths with a null second one give three entries, the middle one empty.
                result.emplace_back();
                if (path)
                    goxObjectDetailAdaptor::vectorConvert(path->objects, result.back());
            }
        },
        failure);
    return result;
}

std::vector<goxPagePlanState> goxObjectRetrievalInterface::checkPlansForPublication(
    const goxKOVAObjectRef& publication, const std::vector<std::wstring>& planIDs)
{
    std::vector<goxPagePlanState> result;
    // The service takes plan state records, so each ID is wrapped in a record that has nothing but
    // planID filled in. getPagePlanState, in contrast, sends the states its caller supplies.
    std::vector<goxPagePlanState> plans(planIDs.size());
    for (size_t i = 0; i < planIDs.size(); ++i)
        plans[i].planID = planIDs[i];
    // The holder must outlive the call, because list is filled with pointers obtained from it.
    PagePlanStateArrayHolder holder(plans);
    obj__PagePlanStateList list;
    holder.getVectorOfPointers(list.elements);
    obj__checkPlansForPublicationResponse response{};
    call(
        "checkPlansForPublication", publication.toString(),
        [&](ObjectRetrievalWSBinding& proxy, obj__UserDetail* user) {
            return proxy.obj__checkPlansForPublication(user, retrievalUtf8(publication.getObjectID()), &list, response);
        },
        [&] { result = goxObjectDetailAdaptor::convert(response._return); });
    return result;
}

std::vector<goxPagePlanState> goxObjectRetrievalInterface::getPagePlanState(const goxKOVAObjectRef& section,
                                                                            const std::wstring& documentID,
                                                                            const std::vector<goxPagePlanState>& plans)
{
    std::vector<goxPagePlanState> result;
    PagePlanStateArrayHolder holder(plans);
    obj__PagePlanStateList list;
    holder.getVectorOfPointers(list.elements);
    obj__getPlanStateResponse response{};
    call(
        "getPagePlanState", section.toString(),
        [&](ObjectRetrievalWSBinding& proxy, obj__UserDetail* user) {
            // The service wants the document before the section, the reverse of this method's own
            // parameters. Both are plain strings, so swapping them would still compile. Errors are
            // reported under "getPagePlanState", although the operation called is
            // obj__getPlanState.
            return proxy.obj__getPlanState(user, retrievalUtf8(documentID), retrievalUtf8(section.getObjectID()), &list, response);
        },
        [&] { result = goxObjectDetailAdaptor::convert(response._return); });
    return result;
}

// After a failure the response is a default one, so pass failure to find out why. An empty failure
// with a default response means the reply had no content.
goxMount::Response goxObjectRetrievalInterface::getMountSettings(const goxMount::Request& request,
                                                                 const std::vector<goxAssetDetail>& assets,
                                                                 bool skipDownload, std::wstring* failure)
{
    goxMount::Response result;
    AssetDetailArrayHolder assetHolder(assets);
    obj__AssetDetailArray assetArray;
    assetHolder.getVectorOfPointers(assetArray.value);
    MountRequestSoapDataAdaptor adaptor(request);
    obj__getMountSettingsResponse response{};
    call(
        "getMountSettings", request.toString(),
        [&](ObjectRetrievalWSBinding& proxy, obj__UserDetail* user) {
            return proxy.obj__getMountSettings(user, adaptor.getData(), &assetArray, response);
        },
        [&] {
            // skipDownload is not part of the request; it only steers the conversion. The context
            // and workspace likewise come from the request's version and not from the reply.
            if (response._return)
                result = goxObjectDetailAdaptor::convert(response._return, request.version.contextID,
                                                         request.version.workspaceID, skipDownload);
        },
        failure);
    return result;
}

// There is no failure string here. If the call fails or the reply is empty, the response keeps its
// default values, and the OK status is set only once a reply has been read.
goxTableMount::Response goxObjectRetrievalInterface::tableMounted(const goxObjectDetailRequest& request,
                                                                  const goxTableMount::Request& table)
{
    goxTableMount::Response result;
    ObjDetailSoapDataAdaptor requestAdaptor(request);
    TableMountRequestSoapDataAdaptor tableAdaptor(table);
    obj__tableMountResponse response{};
    call(
        "tableMounted", request.object.toString(),
        [&](ObjectRetrievalWSBinding& proxy, obj__UserDetail* user) {
            return proxy.obj__tableMount(user, requestAdaptor.getData(), tableAdaptor.getData(), response);
        },
        [&] {
            const obj__TableMountedResponse* reply = response._return;
            if (!reply)
                return;
            result.status = goxDBInterface::getOKString();
            result.state = goxKOVAStringUtils::fromUTF8(reply->state);
            result.table = goxObjectDetailAdaptor::convert(reply->table, request.context, request.workspace);
            result.action = reply->action;
            // Actions 0 to 5 pass through unchanged. A reply with action 7 becomes kUnknownAction,
            // and its state text replaces the OK status set above; the converted table is kept
            // either way.
            if (reply->action < 0 || reply->action > 5) {
                // An action this client does not know: the server's words become the status.
                result.action = goxTableMount::Response::kUnknownAction;
                result.status = result.state;
            }
        });
    return result;
}

std::vector<unsigned char> goxObjectRetrievalInterface::downloadFile(const std::string& processID)
{
    return goxObjectDetailAdaptor::downloadFile(processID);
}

// Hands back a separate success value beside the bytes, which the overload returning a vector
// cannot do.
bool goxObjectRetrievalInterface::downloadFile(const std::string& processID, std::vector<unsigned char>& bytes)
{
    return goxObjectDetailAdaptor::downloadFile(processID, bytes);
}

bool goxObjectRetrievalInterface::downloadFile(const std::string& processID, const std::string& path, unsigned flags,
                                               int& writeError)
{
    return goxObjectDetailAdaptor::downloadFile(processID, path, flags, writeError);
}

bool goxObjectRetrievalInterface::downloadFileIn(const std::string& processID, int folder, const std::string& name,
                                                 const std::string& path, unsigned flags, int& writeError)
{
    return goxObjectDetailAdaptor::downloadFileIn(processID, folder, name, path, flags, writeError);
}

bool goxObjectRetrievalInterface::executeRestAPIDownload(const std::string& path, goxKOVAAssetUtils::FileWriter& writer,
                                                         std::string& limitSentence)
{
    return goxObjectDetailAdaptor::executeRestAPIDownload(path, writer, limitSentence);
}

void goxObjectRetrievalInterface::executeRestAPIGet(const std::string& path, unsigned long sizeHint,
                                                    std::vector<unsigned char>& body)
{
    goxObjectDetailAdaptor::executeRestAPIGet(path, sizeHint, body);
}

// Looks in exportResults by object alone; context and workspace count only when there is no entry.
// Text fetched here is not added to the map. The success value of fetchExportText is dropped, so
// call that method directly where a failure must be told from an empty export.
std::wstring goxObjectRetrievalInterface::getExportResult(const goxKOVAObjectRef& object,
                                                          const goxContextID& context,
                                                          const goxWorkspaceID& workspace)
{
    auto cached = exportResults.find(object);
    if (cached != exportResults.end())
        return cached->second;
    std::wstring text;
    fetchExportText(object, context, workspace, text);
    return text;
}

// Runs an export from start to finish: start the process, wait for it to end, work out where the
// output is, then read it. The call does not return before the wait is over.
bool goxObjectRetrievalInterface::fetchExportText(const goxKOVAObjectRef& object, const goxContextID& context,
                                                  const goxWorkspaceID& workspace, std::wstring& text)
{
    // Clears the caller's string first, so that the early return cannot leave old text in it.
    text.clear();
    std::wstring location = goxObjectDetailAdaptor::startExportProcess(object, context, workspace);
    // The empty test comes first so that the wait is never given a blank location. The wait also
    // needs the location as the start call returned it, before it is rewritten below.
    if (location.empty() || !goxObjectDetailAdaptor::waitForProcessToFinish(location, context, workspace))
        return false;
    // Turns the status location into that of the output: "jobs/12/status" becomes
    // "jobs/12/attachment/OUTPUTFILE". The cut is at the first "status", and whatever follows it
    // is dropped. A location without that word is used unchanged.
    size_t status = location.find(L"status");
    if (status != std::wstring::npos)
        location = location.substr(0, status) + L"attachment/OUTPUTFILE";
    bool fetched = false;
    // The returned text alone does not show success, as an export may be empty; fetched carries
    // that answer and starts as false.
    text = goxObjectDetailAdaptor::getExportResult(location, context, workspace, &fetched);
    return fetched;
}
