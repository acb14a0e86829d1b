/*
 * Asks the conversion service for the detail of one format, over a SOAP context held from
 * construction to destruction.
 */
#include "ConversionWSSoapBinding.h"

#include "kovaWSContext.h"

namespace {
const char kConversionWSService[] = "/IntegrationAPI/ConvWS";
}

ConversionWSSoapBinding::ConversionWSSoapBinding()
    : soap(kovaWSContext::create(kConversionWSService))
{
    // A local non-static string would be gone when the constructor ends, leaving the endpoint
    // pointer dangling.
    static const std::string defaultEndpoint = kovaWSContext::defaultEndpoint(kConversionWSService);
    endpoint = defaultEndpoint.c_str();
}

ConversionWSSoapBinding::~ConversionWSSoapBinding()
{
    kovaWSContext::release(soap);
}

int ConversionWSSoapBinding::conv__getConvDetail(conv__UserDetail* userDetail,
    const std::string& format,
    struct conv__getConvDetailResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_conv__getConvDetail(soap, endpoint, nullptr, userDetail, format, result);
}
