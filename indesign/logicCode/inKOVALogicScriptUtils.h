#pragma once
// What every script provider of the logic plug-in shares: typed readers of a call's parameters
// with one error report, the method's result, the error frame that marks a failed placement, a
// log line that the server edition also shows, the running method's name, and the factory that
// turns parameter strings into identifiers.
//
// Readers: (output, parameter ID, request, error code). True when the value was read; then the
// output is written and the error code left alone (the list readers set it to 0). On failure the
// output stays as it was and the error code says why: kScriptParameterMissing when the request
// lacks the parameter or holds another kind of value, kScriptFailure when the host could not
// extract it. A caller presets the code to its own answer and returns it when a reader fails.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "goxAttribID.h"
#include "goxContextID.h"
#include "goxKOVAObjectRef.h"
#include "goxVersionDetail.h"
#include "goxWorkspaceID.h"
#include "host/PMString.h"
#include "host/scripting/Scripting.h"

// The plug-in's script error codes (their texts: inKOVALogicErrorStringService).
inline constexpr host::ErrorCode kScriptFailure = 0xa7a00;           // failed, not extracted, not one target
inline constexpr host::ErrorCode kScriptParameterMissing = 0xa7a01;  // missing or of the wrong kind
inline constexpr host::ErrorCode kScriptNothingDone = 0xa7a03;       // ran, produced nothing

class inKOVALogicScriptUtils {
public:
    using ScriptID = host::ScriptID;
    using ErrorCode = host::ErrorCode;
    using Request = host::IScriptRequestData;

    static bool getBool(int16_t& out, ScriptID id, Request* request, ErrorCode& error);
    // True only when the host boolean is exactly 1.
    static bool get(bool& out, ScriptID id, Request* request, ErrorCode& error);
    static bool getPMString(host::PMString& out, ScriptID id, Request* request, ErrorCode& error);
    static bool get(std::wstring& out, ScriptID id, Request* request, ErrorCode& error);
    // Appends the list's strings in order. At the first element that is no string: false with
    // kScriptParameterMissing, the strings before it appended. A value that is no list: the
    // host's answer for a wrong parameter type (true only when that is 0), nothing appended.
    static bool getPMStrings(std::vector<host::PMString>& out, ScriptID id, Request* request, ErrorCode& error);
    // As getPMStrings, appending only when every element was read.
    static bool get(std::vector<std::wstring>& out, ScriptID id, Request* request, ErrorCode& error);
    static bool getPMReal(double& out, ScriptID id, Request* request, ErrorCode& error);
    // Truncated toward zero (2.9 reads 2, -2.9 reads -2). A number outside the 32-bit range, NaN
    // or an infinity is refused: kScriptErrorWrongParameterType with the parameter named.
    static bool get(int32_t& out, ScriptID id, Request* request, ErrorCode& error);
    static bool get(double& out, ScriptID id, Request* request, ErrorCode& error);
    // The held pointer is replaced.
    static bool get(std::shared_ptr<host::IScript>& out, ScriptID id, Request* request, ErrorCode& error);

    static bool hasData(const Request* request, ScriptID id);
    static bool extractData(const Request* request, ScriptID id, host::ScriptData& out);
    // Appends the value as the method's result for the target; the host's answer.
    static ErrorCode setReturnValue(Request* request, const host::IScript* target, ScriptID methodID,
                                    const host::ScriptData& value);
    // An error frame listing what the log monitored, in the document of the one target object:
    // 0, or kScriptFailure when the target is not exactly one object (a null target is none).
    static ErrorCode insertErrorFrame(const host::IScript* target);
    // The same frame listing the errors of the request that ran last (a place): its own causes.
    static ErrorCode insertRequestErrorFrame(const host::IScript* target);
    // A trace line under "serverLog"; under the server edition also an alert (error or
    // information as the flag says).
    static void serverLog(const std::wstring& message, bool isError);
    // The script name of the method; empty (with an assertion) without request or name manager.
    static std::wstring getScriptMethodName(const Request* request, ScriptID methodID);
    // The version's detail; false, with an error line naming the method, when the server could
    // not answer (a method then binds and places nothing).
    static bool getVersionDetail(const std::wstring& versionID, goxVersionDetail& out, const char* method);
    // A wide text as a script's string value.
    static host::ScriptData stringValue(const std::wstring& text);
    // The start of a handler on one object: true when there is a request and exactly one target
    // object; otherwise false with kScriptFailure (a null target counts as no object).
    static bool oneTarget(const Request* request, const host::IScript* target, ErrorCode& error);
};

// Identifiers from script parameters; the strings are taken as they are.
class inKOVALogicScriptUtils_Factory {
public:
    static goxAttribID createAttribID(const std::wstring& text);
    static goxContextID createContextID(const std::wstring& text);
    static goxWorkspaceID createWorkspaceID(const std::wstring& text);
    static goxKOVAObjectRef createKOVAObjectRef(const std::wstring& objectID, const std::wstring& typeID);
};
