#pragma once
// Client proxy of the object write service ("/IntegrationAPI/ObjectWriteWS"). Build it on the stack
// for one call: the server connection configures its context and rewrites its endpoint, one method
// is called, the caller copies what it needs out of the reply, and the proxy frees everything the
// reply created.
#include <string>

#include "kovaWSH.h"

class ObjectWriteWSBinding {
public:
    // The SOAP context this proxy holds for its lifetime: one the service kept from an earlier
    // call when there is one (see kovaWSContext); null when it could not be created.
    struct soap* soap;
    // The endpoint URL, initially the service's default endpoint.
    const char* endpoint;

    ObjectWriteWSBinding();
    virtual ~ObjectWriteWSBinding();
    ObjectWriteWSBinding(const ObjectWriteWSBinding&) = delete;
    ObjectWriteWSBinding& operator=(const ObjectWriteWSBinding&) = delete;

    // Each operation returns the SOAP error code (0 on success), or SOAP_EOM (20) without
    // sending anything when the proxy has no context.
    virtual int objw__write(objw__UserDetail* userDetail, objw__ObjectWriteDetail* objectDetail,
        struct objw__writeResponse& result);
    virtual int objw__preDocumentWrite(objw__UserDetail* userDetail,
        objw__ObjectWriteDetail* objectDetail, const std::string& newObjectUserType,
        struct objw__preDocumentWriteResponse& result);
    virtual int objw__documentWrite(objw__UserDetail* userDetail,
        objw__ObjectWriteDetail* objectDetail, struct objw__documentWriteResponse& result);
};
