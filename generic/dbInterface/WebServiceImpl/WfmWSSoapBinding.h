#pragma once
// Client proxy of the workflow service ("/IntegrationAPI/WfmWS"). Build it on the stack for one
// call: the server connection configures its context and rewrites its endpoint, one method is
// called, the caller copies what it needs out of the reply, and the proxy frees everything the
// reply created.
#include <string>

#include "kovaWSH.h"

class WfmWSSoapBinding {
public:
    // The SOAP context this proxy holds for its lifetime: one the service kept from an earlier
    // call when there is one (see kovaWSContext); null when it could not be created.
    struct soap* soap;
    // The endpoint URL, initially the service's default endpoint.
    const char* endpoint;

    WfmWSSoapBinding();
    virtual ~WfmWSSoapBinding();
    WfmWSSoapBinding(const WfmWSSoapBinding&) = delete;
    WfmWSSoapBinding& operator=(const WfmWSSoapBinding&) = delete;

    // Each operation returns the SOAP error code (0 on success), or SOAP_EOM (20) without
    // sending anything when the proxy has no context.
    virtual int wfm__getTaskList(wfm__UserDetail* userDetail, const std::string& versionID,
        struct wfm__getTaskListResponse& result);
    virtual int wfm__lockTask(wfm__UserDetail* userDetail, const std::string& taskID,
        struct wfm__lockTaskResponse& result);
    virtual int wfm__releaseTask(wfm__UserDetail* userDetail, const std::string& taskID,
        bool isCancel, wfm__VariableArray* variables, struct wfm__releaseTaskResponse& result);
};
