/*
 * Turns the loosely typed parameters of a script call into C++ values and carries results and
 * error marks back to the host. The typed readers go through extractParameter, directly or through
 * another reader, and then ask the host value for the type they need. They fill a local first and
 * assign the output last, so a failed read leaves the caller's variable alone; getPMStrings
 * differs, as it appends while it walks the list. Nothing is kept here between calls: request,
 * log, session and server interface are reached when needed.
 */
#include "inKOVALogicScriptUtils.h"

#include <cmath>
#include <utility>

#include "goxKOVAUtils.h"
#include "goxDBInterface.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxVersionInterface.h"
#include "host/DocumentCommands.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "inKOVALogicUtils.h"
#include "inKOVAStringUtils.h"

namespace {

// Steps 1 and 2 of every reader: the parameter is there and extracted.
bool extractParameter(host::ScriptData& data, host::ScriptID id, host::IScriptRequestData* request,
                      host::ErrorCode& error)
{
    // Presence is tested before extraction so that the two failures get different codes. A null
    // request fails here already and so counts as a missing parameter, not as a failed extraction.
    if (!inKOVALogicScriptUtils::hasData(request, id)) {
        error = kScriptParameterMissing;
        return false;
    }
    if (!inKOVALogicScriptUtils::extractData(request, id, data)) {
        error = kScriptFailure;
        return false;
    }
    return true;
}

} // namespace

bool inKOVALogicScriptUtils::hasData(const Request* request, ScriptID id)
{
    return request && request->HasData(id);
}

bool inKOVALogicScriptUtils::extractData(const Request* request, ScriptID id, host::ScriptData& out)
{
    return request && request->ExtractRequestData(id, out) == host::kSuccess;
}

// Keeps the host's 16-bit boolean as it came; the bool overload of get narrows it.
bool inKOVALogicScriptUtils::getBool(int16_t& out, ScriptID id, Request* request, ErrorCode& error)
{
    host::ScriptData data;
    if (!extractParameter(data, id, request, error))
        return false;
    int16_t value = 0;
    if (data.GetBoolean(&value) != host::kSuccess) {
        error = kScriptParameterMissing;
        return false;
    }
    out = value;
    return true;
}

bool inKOVALogicScriptUtils::get(bool& out, ScriptID id, Request* request, ErrorCode& error)
{
    int16_t value = 0;
    if (!getBool(value, id, request, error))
        return false;
    out = value == 1;
    return true;
}

// Hands out the host string unconverted. The wide-string reader builds on it because it must
// compare the original units with the converted text.
bool inKOVALogicScriptUtils::getPMString(host::PMString& out, ScriptID id, Request* request, ErrorCode& error)
{
    host::ScriptData data;
    if (!extractParameter(data, id, request, error))
        return false;
    host::PMString value;
    if (data.GetPMString(value) != host::kSuccess) {
        error = kScriptParameterMissing;
        return false;
    }
    out = std::move(value);
    return true;
}

bool inKOVALogicScriptUtils::get(std::wstring& out, ScriptID id, Request* request, ErrorCode& error)
{
    host::PMString value;
    if (!getPMString(value, id, request, error))
        return false;
    out = inKOVAStringUtils::toStdWstring(value, false);
    // A string that is not text (a lone surrogate) converts to nothing: taken as an empty
    // argument it would, for one, set a preference to empty. It is an argument of the wrong kind.
    const std::u16string& units = value.text();
    // Three cases give an empty result: a string without units and one that starts with a null
    // unit pass as empty text, while one whose first unit is anything else has lost its content in
    // the conversion and is refused.
    if (out.empty() && !units.empty() && units.front() != u'\0') {
        const auto* errors = host::QueryUtils<host::ScriptErrorUtils>();
        error = errors ? errors->SetWrongParameterTypeErrorData(request, id, host::kScriptErrorWrongParameterType)
                       : host::kScriptErrorWrongParameterType;
        return false;
    }
    return true;
}

// Appends to whatever the vector already holds, so a caller that wants just this parameter's
// strings passes an empty one.
bool inKOVALogicScriptUtils::getPMStrings(std::vector<host::PMString>& out, ScriptID id, Request* request,
                                          ErrorCode& error)
{
    host::ScriptData data;
    if (!extractParameter(data, id, request, error))
        return false;
    host::ScriptListData list;
    if (data.GetList(list) != host::kSuccess) {
        const auto* errors = host::QueryUtils<host::ScriptErrorUtils>();
        error = errors ? errors->SetWrongParameterTypeErrorData(request, id, host::kScriptErrorWrongParameterType)
                       : host::kScriptErrorWrongParameterType;
        // Result and error code are kept in step: if the error utility answers success, the caller
        // goes on with no strings added; any other answer stops it.
        return error == host::kSuccess;
    }
    for (const host::ScriptData& element : list) {
        host::PMString value;
        if (element.GetPMString(value) != host::kSuccess) {
            error = kScriptParameterMissing;
            return false;
        }
        out.push_back(value);
    }
    // Clears a failure code the caller may have preset, so that a handler returning the code after
    // this reader reports success.
    error = host::kSuccess;
    return true;
}

bool inKOVALogicScriptUtils::get(std::vector<std::wstring>& out, ScriptID id, Request* request, ErrorCode& error)
{
    // Collecting into a local list first means that a bad third element discards the two strings
    // read before it, instead of leaving them in the caller's vector.
    std::vector<host::PMString> values;
    if (!getPMStrings(values, id, request, error))
        return false;
    for (const host::PMString& value : values)
        out.push_back(inKOVAStringUtils::toStdWstring(value, false));
    return true;
}

bool inKOVALogicScriptUtils::getPMReal(double& out, ScriptID id, Request* request, ErrorCode& error)
{
    host::ScriptData data;
    if (!extractParameter(data, id, request, error))
        return false;
    double value = 0;
    if (data.GetPMReal(&value) != host::kSuccess) {
        error = kScriptParameterMissing;
        return false;
    }
    out = value;
    return true;
}

// Reads the number as a real and narrows it here, so a script may pass 3 or 3.7 and get 3 in both
// cases.
bool inKOVALogicScriptUtils::get(int32_t& out, ScriptID id, Request* request, ErrorCode& error)
{
    double value = 0;
    if (!getPMReal(value, id, request, error))
        return false;
    // A number a 32-bit integer cannot hold (NaN, an infinity, 1e10) is a wrong argument: the
    // conversion of such a value is undefined, so it is refused with the parameter named.
    const double whole = std::trunc(value);
    // The range is tested after truncation, so 2147483647.9 becomes 2147483647 and is accepted,
    // while 2147483648 is refused. Both limits are exact as doubles, and the finite test is needed
    // for NaN, which would pass both comparisons.
    if (!std::isfinite(whole) || whole < static_cast<double>(INT32_MIN) || whole > static_cast<double>(INT32_MAX)) {
        const auto* errors = host::QueryUtils<host::ScriptErrorUtils>();
        error = errors ? errors->SetWrongParameterTypeErrorData(request, id, host::kScriptErrorWrongParameterType)
                       : host::kScriptErrorWrongParameterType;
        return false;
    }
    out = static_cast<int32_t>(whole);
    return true;
}

bool inKOVALogicScriptUtils::get(double& out, ScriptID id, Request* request, ErrorCode& error)
{
    return getPMReal(out, id, request, error);
}

// A value that yields no object is reported like one of the wrong kind, so after a true return the
// pointer is not null.
bool inKOVALogicScriptUtils::get(std::shared_ptr<host::IScript>& out, ScriptID id, Request* request, ErrorCode& error)
{
    host::ScriptData data;
    if (!extractParameter(data, id, request, error))
        return false;
    std::shared_ptr<host::IScript> object = data.QueryObject();
    if (!object) {
        error = kScriptParameterMissing;
        return false;
    }
    out = std::move(object);
    return true;
}

host::ErrorCode inKOVALogicScriptUtils::setReturnValue(Request* request, const host::IScript* target, ScriptID methodID,
                                                       const host::ScriptData& value)
{
    if (!request)
        return kScriptFailure;
    return request->AppendReturnData(target, methodID, value);
}

// The count check must come first: it also stops a null target, which is dereferenced just below.
// The frame goes into the document found from the target's own reference, not into whichever
// document is active.
host::ErrorCode inKOVALogicScriptUtils::insertErrorFrame(const host::IScript* target)
{
    // A null target makes an empty list: no object to mark.
    if (host::MakeUIDList(target).size() != 1)
        return kScriptFailure;
    inKOVALogicUtils::createErrorFrame(inKOVALogicUtils::getDocumentUIDRef(target->GetUIDRef()));
    return host::kSuccess;
}

host::ErrorCode inKOVALogicScriptUtils::insertRequestErrorFrame(const host::IScript* target)
{
    if (host::MakeUIDList(target).size() != 1)
        return kScriptFailure;
    // Passing the scope errors explicitly is the one difference from insertErrorFrame, so this
    // must run while the log still holds the errors of the request concerned.
    inKOVALogicUtils::createErrorFrame(inKOVALogicUtils::getDocumentUIDRef(target->GetUIDRef()),
                                       goxLog::it()->getScopeErrors());
    return host::kSuccess;
}

// The trace line is written before the edition is checked, so it appears on the desktop too, where
// no alert interrupts the user.
void inKOVALogicScriptUtils::serverLog(const std::wstring& message, bool isError)
{
    goxTraceFlow::method(GOX_SITE, "serverLog", "Message %ls, error %d", message.c_str(), isError ? 1 : 0);
    if (!goxKOVAUtils::runningAsServer())
        return;
    host::Session::current().showAlert(isError ? host::AlertKind::Error : host::AlertKind::Information,
                                       inKOVAStringUtils::toPMString(message).text());
}

std::wstring inKOVALogicScriptUtils::getScriptMethodName(const Request* request, ScriptID methodID)
{
    if (!request) {
        goxAssert::method(GOX_SITE, "pData");
        return {};
    }
    const auto* utils = host::QueryUtils<host::ScriptUtils>();
    // The name table is looked up through the request's own context, which is why a request is
    // needed even though the method ID is already known.
    const host::ScriptInfoManager* manager = utils ? utils->QueryScriptInfoManager(request->GetRequestContext()) : nullptr;
    if (!manager) {
        goxAssert::method(GOX_SITE, "scriptInfoManager");
        return {};
    }
    return inKOVAStringUtils::toStdWstring(host::PMString(manager->GetElementName(methodID, 4)), false);
}

// The four factory methods do no checking, so an empty or malformed text is passed on to the
// identifier type as it is.
goxAttribID inKOVALogicScriptUtils_Factory::createAttribID(const std::wstring& text)
{
    goxAttribID id;
    id.setID(text);
    return id;
}

goxContextID inKOVALogicScriptUtils_Factory::createContextID(const std::wstring& text)
{
    return goxContextID(text);
}

goxWorkspaceID inKOVALogicScriptUtils_Factory::createWorkspaceID(const std::wstring& text)
{
    return goxWorkspaceID(text);
}

goxKOVAObjectRef inKOVALogicScriptUtils_Factory::createKOVAObjectRef(const std::wstring& objectID, const std::wstring& typeID)
{
    return goxKOVAObjectRef(objectID, typeID);
}

// Meant as the first step of a handler: after true, both request and target can be dereferenced.
// The error code is written only on failure, so a preset value survives success.
bool inKOVALogicScriptUtils::oneTarget(const Request* request, const host::IScript* target, ErrorCode& error)
{
    // A null target is an empty list: not exactly one object.
    if (request && host::MakeUIDList(target).size() == 1)
        return true;
    error = kScriptFailure;
    return false;
}

host::ScriptData inKOVALogicScriptUtils::stringValue(const std::wstring& text)
{
    return host::ScriptData::string(inKOVAStringUtils::toPMString(text).text());
}

// Three checks run in order: login, fetch, and whether the answer is for the version asked. An
// empty version ID skips the first and last and depends on the fetch flag alone. Unlike the
// parameter readers, this assigns the output before the later checks, so use it only after a true
// return.
bool inKOVALogicScriptUtils::getVersionDetail(const std::wstring& versionID, goxVersionDetail& out, const char* method)
{
    // Checked before the fetch so that a script author who forgot to log in is told so, instead of
    // reading that the version could not be fetched.
    if (!versionID.empty() && !goxDBInterface::it()->getUserDetail().hasCredentials()) {
        goxLogMessage::error(GOX_SITE,
                             "%s: no server is logged in; log in first with app.kovaLogic.dbConnect(server, user, "
                             "password)",
                             method);
        return false;
    }
    bool fetched = false;
    out = goxVersionInterface::it()->getVersionDetail(versionID, &fetched);
    if (!fetched) {
        goxLogMessage::error(GOX_SITE, "%s: version %ls could not be fetched", method, versionID.c_str());
        return false;
    }
    // The server answers nothing for a version it does not know.
    if (!versionID.empty() && out.versionID != versionID) {
        goxLogMessage::error(GOX_SITE, "%s: no version %ls on the server", method, versionID.c_str());
        return false;
    }
    return true;
}
