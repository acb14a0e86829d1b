#pragma once
// Client proxy of the context service ("/IntegrationAPI/ContextWS"). Build it on the stack for one
// call: the server connection configures its context and rewrites its endpoint, one method is
// called, the caller copies what it needs out of the reply, and the proxy frees everything the
// reply created.
#include <string>

#include "kovaWSH.h"

class ContextWSSoapBinding {
public:
    // The SOAP context this proxy holds for its lifetime: one the service kept from an earlier
    // call when there is one (see kovaWSContext); null when it could not be created.
    struct soap* soap;
    // The endpoint URL, initially the service's default endpoint.
    const char* endpoint;

    ContextWSSoapBinding();
    virtual ~ContextWSSoapBinding();
    ContextWSSoapBinding(const ContextWSSoapBinding&) = delete;
    ContextWSSoapBinding& operator=(const ContextWSSoapBinding&) = delete;

    // Each operation returns the SOAP error code (0 on success), or SOAP_EOM (20) without
    // sending anything when the proxy has no context.
    virtual int context__getContextList(context__UserDetail* in0,
        struct context__getContextListResponse& result);
};
