#pragma once
// Client proxy of the object type service ("/IntegrationAPI/ObjectTypeWS"). Build it on the stack
// for one call: the server connection configures its context and rewrites its endpoint, one method
// is called, the caller copies what it needs out of the reply, and the proxy frees everything the
// reply created.
#include <string>

#include "kovaWSH.h"

class ObjectTypeWSSoapBinding {
public:
    // The SOAP context this proxy holds for its lifetime: one the service kept from an earlier
    // call when there is one (see kovaWSContext); null when it could not be created.
    struct soap* soap;
    // The endpoint URL, initially the service's default endpoint.
    const char* endpoint;

    ObjectTypeWSSoapBinding();
    virtual ~ObjectTypeWSSoapBinding();
    ObjectTypeWSSoapBinding(const ObjectTypeWSSoapBinding&) = delete;
    ObjectTypeWSSoapBinding& operator=(const ObjectTypeWSSoapBinding&) = delete;

    // Each operation returns the SOAP error code (0 on success), or SOAP_EOM (20) without
    // sending anything when the proxy has no context.
    virtual int objt__getObjectUserTypeIcon(objt__UserDetail* userDetail,
        objt__StringList* objectUserTypeList, bool getStandardIcons,
        struct objt__getObjectUserTypeIconResponse& result);
    virtual int objt__getUserTypeDetail(objt__UserDetail* userDetail, const std::string& contextID,
        const std::string& workspaceID, const std::string& userTypeID,
        struct objt__getUserTypeDetailResponse& result);
};
