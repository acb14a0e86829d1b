/*
 * Asks the version service for the layer mappings of a set of version objects, over a context held
 * for the proxy's lifetime.
 */
#include "VersionWSSoapBinding.h"

#include "kovaWSContext.h"

namespace {
const char kVersionWSService[] = "/IntegrationAPI/VersionWS";
}

VersionWSSoapBinding::VersionWSSoapBinding()
    : soap(kovaWSContext::create(kVersionWSService))
{
    static const std::string defaultEndpoint = kovaWSContext::defaultEndpoint(kVersionWSService);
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
    // Both pointers are optional parameters in the interface definition, so a null one is left out
    // of the request.
    return soap_call_version__getMapping(soap, endpoint, nullptr, userDetail, versionObjectArray,
        result);
}
