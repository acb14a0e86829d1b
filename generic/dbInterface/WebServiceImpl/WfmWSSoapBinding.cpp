/*
 * Lists, locks and releases workflow tasks through gSOAP's generated stubs; the proxy itself keeps
 * no task state, so the caller passes the task ID again with each lock or release.
 */
#include "WfmWSSoapBinding.h"

#include "kovaWSContext.h"

namespace {
const char kWfmWSService[] = "/IntegrationAPI/WfmWS";
}

WfmWSSoapBinding::WfmWSSoapBinding()
    : soap(kovaWSContext::create(kWfmWSService))
{
    static const std::string defaultEndpoint = kovaWSContext::defaultEndpoint(kWfmWSService);
    endpoint = defaultEndpoint.c_str();
}

WfmWSSoapBinding::~WfmWSSoapBinding()
{
    kovaWSContext::release(soap);
}

int WfmWSSoapBinding::wfm__getTaskList(wfm__UserDetail* userDetail, const std::string& versionID,
    struct wfm__getTaskListResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_wfm__getTaskList(soap, endpoint, nullptr, userDetail, versionID, result);
}

int WfmWSSoapBinding::wfm__lockTask(wfm__UserDetail* userDetail, const std::string& taskID,
    struct wfm__lockTaskResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    // A return of 0 covers only the SOAP exchange; the reply record carries a status text of its
    // own, which has to be read separately.
    return soap_call_wfm__lockTask(soap, endpoint, nullptr, userDetail, taskID, result);
}

int WfmWSSoapBinding::wfm__releaseTask(wfm__UserDetail* userDetail, const std::string& taskID,
    bool isCancel, wfm__VariableArray* variables,
    struct wfm__releaseTaskResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    // A null variables is left out of the request, while isCancel is a plain bool and is sent
    // either way.
    return soap_call_wfm__releaseTask(soap, endpoint, nullptr, userDetail, taskID, isCancel,
        variables, result);
}
