/*
 * Sends the login check and the configuration lookup through the proxy's context and current
 * endpoint, returning gSOAP's code unchanged. That code reports the call itself, so the service's
 * answer has to be read from the reply.
 */
#include "AuthenticationWSSoapBinding.h"

#include "kovaWSContext.h"

namespace {
const char kAuthenticationWSService[] = "/IntegrationAPI/AuthenticationWS";
}

AuthenticationWSSoapBinding::AuthenticationWSSoapBinding()
    : soap(kovaWSContext::create(kAuthenticationWSService))
{
    // Static so that the characters behind the endpoint pointer stay alive after the constructor
    // returns.
    static const std::string defaultEndpoint = kovaWSContext::defaultEndpoint(kAuthenticationWSService);
    endpoint = defaultEndpoint.c_str();
}

AuthenticationWSSoapBinding::~AuthenticationWSSoapBinding()
{
    kovaWSContext::release(soap);
}

int AuthenticationWSSoapBinding::auth__authenticate(auth__UserDetail* in0,
    struct auth__authenticateResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_auth__authenticate(soap, endpoint, nullptr, in0, result);
}

int AuthenticationWSSoapBinding::auth__getConfigSetting(auth__UserDetail* userDetail,
    const std::string& configName,
    struct auth__getConfigSettingResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_auth__getConfigSetting(soap, endpoint, nullptr, userDetail, configName,
        result);
}
