#pragma once
// Client proxy of the reference type service ("/IntegrationAPI/ReferenceTypeWS"). Build it on the
// stack for one call: the server connection configures its context and rewrites its endpoint, one
// method is called, the caller copies what it needs out of the reply, and the proxy frees
// everything the reply created.
#include <string>

#include "kovaWSH.h"

class ReferenceTypeWSSoapBinding {
public:
    // The SOAP context this proxy holds for its lifetime: one the service kept from an earlier
    // call when there is one (see kovaWSContext); null when it could not be created.
    struct soap* soap;
    // The endpoint URL, initially the service's default endpoint.
    const char* endpoint;

    ReferenceTypeWSSoapBinding();
    virtual ~ReferenceTypeWSSoapBinding();
    ReferenceTypeWSSoapBinding(const ReferenceTypeWSSoapBinding&) = delete;
    ReferenceTypeWSSoapBinding& operator=(const ReferenceTypeWSSoapBinding&) = delete;

    // Each operation returns the SOAP error code (0 on success), or SOAP_EOM (20) without
    // sending anything when the proxy has no context.
    virtual int refType__getAssetReferenceTypeDetailList(refType__UserDetail* userDetail,
        const std::string& displayContext,
        struct refType__getAssetReferenceTypeDetailListResponse& result);
    virtual int refType__getProductReferenceTypeDetailList(refType__UserDetail* userDetail,
        const std::string& displayContext,
        struct refType__getProductReferenceTypeDetailListResponse& result);
    virtual int refType__getClassificationReferenceTypeDetailList(refType__UserDetail* userDetail,
        const std::string& displayContext,
        struct refType__getClassificationReferenceTypeDetailListResponse& result);
    virtual int refType__getEntityReferenceTypeDetailList(refType__UserDetail* userDetail,
        const std::string& displayContext,
        struct refType__getEntityReferenceTypeDetailListResponse& result);
};
