#pragma once
// Client proxy of the conversion service ("/IntegrationAPI/ConvWS"). Build it on the stack for one
// call: the server connection configures its context and rewrites its endpoint, one method is
// called, the caller copies what it needs out of the reply, and the proxy frees everything the
// reply created.
#include <string>

#include "kovaWSH.h"

class ConversionWSSoapBinding {
public:
    // The SOAP context this proxy holds for its lifetime: one the service kept from an earlier
    // call when there is one (see kovaWSContext); null when it could not be created.
    struct soap* soap;
    // The endpoint URL, initially the service's default endpoint.
    const char* endpoint;

    ConversionWSSoapBinding();
    virtual ~ConversionWSSoapBinding();
    ConversionWSSoapBinding(const ConversionWSSoapBinding&) = delete;
    ConversionWSSoapBinding& operator=(const ConversionWSSoapBinding&) = delete;

    // Each operation returns the SOAP error code (0 on success), or SOAP_EOM (20) without
    // sending anything when the proxy has no context.
    virtual int conv__getConvDetail(conv__UserDetail* userDetail, const std::string& format,
        struct conv__getConvDetailResponse& result);
};
