#include "VersionWSSoapBinding.h"

#include "kovaWSContext.h"

VersionWSSoapBinding::VersionWSSoapBinding()
    : soap(kovaWSContext::create())
{
    static const std::string defaultEndpoint = kovaWSContext::defaultEndpoint("/IntegrationAPI/VersionWS");
    endpoint = defaultEndpoint.c_str();
}

VersionWSSoapBinding::~VersionWSSoapBinding()
{
    kovaWSContext::release(soap);
}

int VersionWSSoapBinding::version__getMapping(version__UserDetail* userDetail,
    version__VersionObjectArray* versionObjectArray,
    struct version__getMappingResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_version__getMapping(soap, endpoint, nullptr, userDetail, versionObjectArray,
        result);
}
