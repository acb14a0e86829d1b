#pragma once
// Client proxy of the authentication service ("/IntegrationAPI/AuthenticationWS"). Build it on the
// stack for one call: the server connection configures its context and rewrites its endpoint, one
// method is called, the caller copies what it needs out of the reply, and the proxy frees
// everything the reply created.
#include <string>

#include "kovaWSH.h"

class AuthenticationWSSoapBinding {
public:
    // The SOAP context this proxy holds for its lifetime: one the service kept from an earlier
    // call when there is one (see kovaWSContext); null when it could not be created.
    struct soap* soap;
    // The endpoint URL, initially the service's default endpoint.
    const char* endpoint;

    AuthenticationWSSoapBinding();
    virtual ~AuthenticationWSSoapBinding();
    AuthenticationWSSoapBinding(const AuthenticationWSSoapBinding&) = delete;
    AuthenticationWSSoapBinding& operator=(const AuthenticationWSSoapBinding&) = delete;

    // Each operation returns the SOAP error code (0 on success), or SOAP_EOM (20) without
    // sending anything when the proxy has no context.
    virtual int auth__authenticate(auth__UserDetail* in0,
        struct auth__authenticateResponse& result);
    virtual int auth__getConfigSetting(auth__UserDetail* userDetail, const std::string& configName,
        struct auth__getConfigSettingResponse& result);
};
