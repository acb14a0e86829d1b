/*
 * Turns an error code into the text shown to the user: the base class gets the prefix and the
 * table at construction, and the override extends its answer with the log's last error.
 */
#include "inKOVALogicErrorStringService.h"

#include "goxLog.h"
#include "inKOVALogicID.h"
#include "inKOVALogicScriptUtils.h"
#include "inKOVAStringUtils.h"

inKOVALogicErrorStringService::inKOVALogicErrorStringService()
    : host::CErrorStringService(kinKOVALogicPrefix, table())
{
}

const std::map<host::ErrorCode, std::u16string>& inKOVALogicErrorStringService::table()
{
    // Built on the first call and kept from then on, so the returned reference stays valid.
    static const std::map<host::ErrorCode, std::u16string> texts = {
        {kScriptFailure, u"The KOVA operation failed"},
        {kScriptParameterMissing, u"A required parameter or the target object is missing or of the wrong kind"},
        {kScriptNothingDone, u"The KOVA operation produced no result"},
    };
    return texts;
}

host::PMString inKOVALogicErrorStringService::GetUserErrorString(host::ErrorCode code, host::IPMUnknown* context)
{
    host::PMString text = host::CErrorStringService::GetUserErrorString(code, context);
    // Read without the log's lock: one wide string, written on this same main thread.
    const std::wstring& lastError = goxLog::it()->getLastError();
    if (lastError.empty())
        return text;
    // For example, "The KOVA operation failed" becomes "The KOVA operation failed (item not
    // found)".
    return host::PMString(text.text() + inKOVAStringUtils::toPMString(L" (" + lastError + L")").text());
}
