// The UI plug-in's bodies of its forwarders to the logic plug-in: each asks the host's utilities
// for the logic command interface at the call, so the UI never holds it and never has to test
// whether the logic plug-in is there.
#include "goxUIDBInterface.h"

#include "IinKOVALogicCmd.h"
#include "goxBuildStamp.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxReportError.h"

namespace goxUIDBInterfaceLocal {

// The UI plug-in's build stamp: the one the build writes into both plug-ins.
const std::string uiBuild = goxBuildStamp::kPluginBuild;

// The logic command interface, or null after the assertion "logicCmd" (file, line and function
// of the forwarder that asked).
IinKOVALogicCmd* queryLogicCmd(const char* file, int line, const char* function)
{
    // The assertion does not end the call: null still goes back, and each forwarder must test for
    // it and give its neutral answer.
    IinKOVALogicCmd* logicCmd = IinKOVALogicCmd::query();
    if (!logicCmd)
        goxAssert::method(file, line, function, "logicCmd");
    return logicCmd;
}

} // namespace goxUIDBInterfaceLocal

// Forwards the call to the logic plug-in's operation of the same name, or answers the neutral
// value when the logic plug-in is not loaded.
#define GOX_UI_FORWARD(neutral, call)                                                                    \
    do {                                                                                                \
        IinKOVALogicCmd* logicCmd = goxUIDBInterfaceLocal::queryLogicCmd(GOX_SITE);                     \
        if (!logicCmd)                                                                                  \
            return neutral;                                                                             \
        return logicCmd->call;                                                                          \
    } while (false)

// The one status isOK accepts. It is compared as a whole and by case, so "ok" or "OK " counts as a
// failure.
const std::wstring goxUIDBInterface::STR_OK = L"OK";

bool goxUIDBInterface::isConnected()
{
    // A missing logic plug-in reads as not connected, so a caller needs no third case.
    GOX_UI_FORWARD(false, isConnected());
}

bool goxUIDBInterface::authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                                    const std::wstring& proxyServer, int32_t proxyPort, const std::wstring& proxyUser,
                                    const std::string& proxyPassword)
{
    // Written out instead of using the macro, because the build stamps must be compared between
    // the query and the forwarded call.
    IinKOVALogicCmd* logicCmd = goxUIDBInterfaceLocal::queryLogicCmd(GOX_SITE);
    if (!logicCmd)
        return false;
    // Both plug-ins come from one build, or no log-in: the stamps are compared byte for byte,
    // and a stamp that is a prefix of the other differs too.
    const std::string logicBuild = logicCmd->getLogicBuild();
    const std::string& uiBuild = goxUIDBInterfaceLocal::uiBuild;
    // Compared before authenticate is called, so on a mismatch neither the user name nor the
    // passwords are handed on.
    if (logicBuild.compare(uiBuild) != 0) {
        // Both stamps go into the alert on lines of their own, for instance "UI: 7" above "Logic:
        // 6", so that the reader can tell the two plug-ins apart.
        const std::string text = "UI: " + uiBuild + "\nLogic: " + logicBuild;
        goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVAUIPluginBuildMissmatchKey", goxKOVAStringUtils::fromUTF8(text),
                             goxLog::error);
        return false;
    }
    return logicCmd->authenticate(server, user, password, proxyServer, proxyPort, proxyUser, proxyPassword);
}

void goxUIDBInterface::reload()
{
    // The neutral value is left empty, so the macro's early exit becomes a plain return. Returning
    // the call itself is allowed in a void function as long as the forwarded operation is void
    // too.
    GOX_UI_FORWARD(, reload());
}

const std::vector<goxWorkspaceDetail>& goxUIDBInterface::getWorkspaceDetail()
{
    // Static because the method answers by reference: the fallback must outlive the call, and a
    // local or temporary list would be gone on return. A caller cannot tell it from a list that is
    // really empty.
    static const std::vector<goxWorkspaceDetail> err;
    GOX_UI_FORWARD(err, getWorkspaceDetail());
}

const std::vector<goxContextDetail>& goxUIDBInterface::getContextDetail()
{
    static const std::vector<goxContextDetail> err;
    GOX_UI_FORWARD(err, getContextDetail());
}

std::wstring goxUIDBInterface::getContextName(const goxContextID& context)
{
    // Returned by value, so a temporary will do as the neutral answer and no static is needed.
    GOX_UI_FORWARD(std::wstring(), getContextName(context));
}

std::wstring goxUIDBInterface::getWorkspaceName(const goxWorkspaceID& workspace)
{
    GOX_UI_FORWARD(std::wstring(), getWorkspaceName(workspace));
}

std::vector<goxObjectTypeDetail> goxUIDBInterface::getObjectTypeDetail(const std::vector<std::wstring>& typeIDs,
                                                                       bool standardIcons)
{
    // The operation behind this one is called getObjectTypeList, an exception to the rule that
    // both sides share a name; look for that name when following the call.
    GOX_UI_FORWARD(std::vector<goxObjectTypeDetail>(), getObjectTypeList(typeIDs, standardIcons));
}

goxUserTypeDetail goxUIDBInterface::getUserTypeDetail(const goxContextID& context, const goxWorkspaceID& workspace,
                                                      const goxUserTypeDetail::ID& userType)
{
    GOX_UI_FORWARD(goxUserTypeDetail(), getUserTypeDetail(context, workspace, userType));
}

const std::vector<goxAttributeDetail>& goxUIDBInterface::getAssetReferenceList(const goxContextID& context)
{
    // Each of the reference list forwarders has its own fallback. It is const, so no caller can
    // fill it and thereby change what the next one gets.
    static const std::vector<goxAttributeDetail> err;
    GOX_UI_FORWARD(err, getAssetReferenceList(context));
}

const std::vector<goxAttributeDetail>& goxUIDBInterface::getProductReferenceList(const goxContextID& context)
{
    static const std::vector<goxAttributeDetail> err;
    GOX_UI_FORWARD(err, getProductReferenceList(context));
}

const std::vector<goxAttributeDetail>& goxUIDBInterface::getClassificationReferenceList(const goxContextID& context)
{
    static const std::vector<goxAttributeDetail> err;
    GOX_UI_FORWARD(err, getClassificationReferenceList(context));
}

const std::vector<goxAttributeDetail>& goxUIDBInterface::getEntityReferenceList(const goxContextID& context)
{
    static const std::vector<goxAttributeDetail> err;
    GOX_UI_FORWARD(err, getEntityReferenceList(context));
}

std::vector<goxAttributeDetail> goxUIDBInterface::getRefAttributes(const goxContextID& context,
                                                                   const goxWorkspaceID& workspace,
                                                                   const goxAttribID& referenceType)
{
    GOX_UI_FORWARD(std::vector<goxAttributeDetail>(), getRefAttributes(context, workspace, referenceType));
}

std::vector<goxObjectDetail> goxUIDBInterface::getObjectList(const std::vector<goxObjectDetailRequest>& requests)
{
    // Without the logic plug-in the list is empty and does not hold one failed entry per request,
    // so callers must not index it by the position of their request.
    GOX_UI_FORWARD(std::vector<goxObjectDetail>(), getObjectList(requests));
}

std::vector<goxObjectDetail> goxUIDBInterface::search(const goxSearchParameters& parameters)
{
    GOX_UI_FORWARD(std::vector<goxObjectDetail>(), search(parameters));
}

std::vector<std::vector<goxObjectDetail>> goxUIDBInterface::getPathsToObject(const goxObjectDetailRequest& request)
{
    // The outer list holds the paths and each inner list the objects along one path. An empty
    // outer list means no path at all, which differs from one path without objects.
    GOX_UI_FORWARD(std::vector<std::vector<goxObjectDetail>>(), getPathsToObject(request));
}

goxAttributeGroupDetail goxUIDBInterface::getAttributeGroupDetail(const goxAttribID& group, const goxContextID& context,
                                                                  const goxWorkspaceID& workspace, bool recursive)
{
    GOX_UI_FORWARD(goxAttributeGroupDetail(), getAttributeGroupDetail(group, context, workspace, recursive));
}

goxAttributeGroupDetail goxUIDBInterface::getPathForTemplate(const std::wstring& id, bool isGroup,
                                                             const goxContextID& context, const goxWorkspaceID& workspace)
{
    GOX_UI_FORWARD(goxAttributeGroupDetail(), getPathForTemplate(id, isGroup, context, workspace));
}

std::vector<goxTypeAheadSearchResult> goxUIDBInterface::typeAheadSearch(const goxTypeAheadSearchParams& parameters)
{
    // An empty result can mean no hit or no logic plug-in; just the second leaves an assertion
    // behind.
    GOX_UI_FORWARD(std::vector<goxTypeAheadSearchResult>(), typeAheadSearch(parameters));
}

void goxUIDBInterface::cacheAttributeNames(const goxContextID& context, const goxWorkspaceID& workspace,
                                           const std::set<goxAttribID>& ids)
{
    // The preprocessor sees two macro arguments here, the first of them empty: the commas between
    // context, workspace and ids lie inside parentheses and do not split the call.
    GOX_UI_FORWARD(, cacheAttributeNames(context, workspace, ids));
}

const std::wstring& goxUIDBInterface::getAttributeName(const goxContextID& context, const goxWorkspaceID& workspace,
                                                       const goxAttribID& id)
{
    // Static for the same reason as the empty lists: the name is answered by reference, and this
    // empty one must still exist when the caller reads it.
    static const std::wstring mt;
    GOX_UI_FORWARD(mt, getAttributeName(context, workspace, id));
}

std::vector<goxTransformation> goxUIDBInterface::getTransformations(const goxContextID& context,
                                                                    const goxWorkspaceID& workspace,
                                                                    const std::wstring& typeID, bool typeIsAttribute)
{
    GOX_UI_FORWARD(std::vector<goxTransformation>(), getTransformations(context, workspace, typeID, typeIsAttribute));
}

std::vector<goxTaskInfo> goxUIDBInterface::getTaskList(const std::wstring& versionID)
{
    GOX_UI_FORWARD(std::vector<goxTaskInfo>(), getTaskList(versionID));
}

goxTaskInfo goxUIDBInterface::lockTask(const goxTaskInfo::ID& task)
{
    // Without the logic plug-in no lock is taken, and the default-made task is the caller's only
    // sign of it apart from the assertion.
    GOX_UI_FORWARD(goxTaskInfo(), lockTask(task));
}

goxTaskInfo goxUIDBInterface::releaseTask(const goxTaskInfo::ID& task, bool giveBack,
                                          const std::vector<goxTaskInfo::Variable>& variables, const std::wstring& comment)
{
    // Without the logic plug-in nothing is released, and the variables and the comment are not
    // kept for a later try, so the caller must still have them to repeat the call.
    GOX_UI_FORWARD(goxTaskInfo(), releaseTask(task, giveBack, variables, comment));
}

goxVersionDetail goxUIDBInterface::getVersionDetail(const std::wstring& versionID, bool* fetched)
{
    // Set to false at the start, so that the early return below already reports the detail as not
    // fetched. A null pointer means that the caller does not want to know.
    if (fetched)
        *fetched = false;
    // The logic plug-in is given this local flag and not the caller's pointer, so it has a valid
    // address to write to even when fetched is null. It starts as true, so an operation that
    // leaves it alone counts as having answered.
    bool answered = true;
    IinKOVALogicCmd* logicCmd = goxUIDBInterfaceLocal::queryLogicCmd(GOX_SITE);
    if (!logicCmd)
        return goxVersionDetail();
    // The detail is held in a local because the flag must be copied out after the call and before
    // the return. The macro returns the call's value at once and leaves no room for that.
    goxVersionDetail detail = logicCmd->getVersionDetail(versionID, &answered);
    if (fetched)
        *fetched = answered;
    return detail;
}

std::vector<goxTableTypeDetail> goxUIDBInterface::getTableTypeDetail(const goxContextID& context,
                                                                     const goxWorkspaceID& workspace, const std::wstring& id)
{
    GOX_UI_FORWARD(std::vector<goxTableTypeDetail>(), getTableTypeDetail(context, workspace, id));
}

int32_t goxUIDBInterface::getObjectTypeKind(const goxKOVAObjectRef& object)
{
    // The kind is -1 when there is no logic plug-in to ask, so callers must not use the answer as
    // an index untested.
    GOX_UI_FORWARD(-1, getObjectTypeKind(object));
}

const std::wstring& goxUIDBInterface::getPrefetchedObjectUserType(const goxKOVAObjectRef& object)
{
    // Another lasting empty string, as this user type is answered by reference too.
    static const std::wstring mt;
    GOX_UI_FORWARD(mt, getPrefetchedObjectUserType(object));
}

goxObjectWriteDetail goxUIDBInterface::writeObject(const goxObjectWriteDetail& detail)
{
    // Prepared ahead of the macro, which takes a finished value as its neutral answer. Its status
    // differs from STR_OK, so a write that did not reach the logic plug-in cannot be taken for a
    // successful one.
    goxObjectWriteDetail internalError;
    internalError.status = L"Internal Error";
    GOX_UI_FORWARD(internalError, writeObject(detail));
}

goxWorkspaceID goxUIDBInterface::getMainWorkspaceID()
{
    // Falls back to the workspace ID "Main" and not to a default-made ID, so the caller has a
    // named workspace to go on with.
    GOX_UI_FORWARD(goxWorkspaceID(L"Main"), getMainWorkspaceID());
}

std::wstring goxUIDBInterface::getConfigValue(const std::wstring& key)
{
    // Without the logic plug-in each key reads as empty, so a caller with a default of its own
    // must apply it to an empty answer.
    GOX_UI_FORWARD(std::wstring(), getConfigValue(key));
}

std::vector<std::wstring> goxUIDBInterface::getNodeFilters()
{
    // Without the logic plug-in the answer looks the same as having no filters.
    GOX_UI_FORWARD(std::vector<std::wstring>(), getNodeFilters());
}

bool goxUIDBInterface::isOK(const goxServiceResult& result)
{
    // Success leaves at once and writes nothing. Any other status is reported below as well as
    // answered with false, so testing the same failed result twice reports it twice.
    if (result.status == STR_OK)
        return true;
    // The status is a wide string, hence %ls; its characters belong to result, which outlives the
    // call.
    goxReportError::method(GOX_SITE, "DB Comms result: %ls", result.status.c_str());
    return false;
}

#undef GOX_UI_FORWARD
