/*
 * Fetches reference type lists for assets, products, classifications and entities through four
 * gSOAP stubs that share one context and one endpoint per proxy. The constructor obtains both,
 * each operation checks the context before it sends, and the destructor gives the context back.
 * The operations differ only in the stub and the response struct they use.
 */
#include "ReferenceTypeWSSoapBinding.h"

#include "kovaWSContext.h"

namespace {
const char kReferenceTypeWSService[] = "/IntegrationAPI/ReferenceTypeWS";
}

ReferenceTypeWSSoapBinding::ReferenceTypeWSSoapBinding()
    : soap(kovaWSContext::create(kReferenceTypeWSService))
{
    static const std::string defaultEndpoint = kovaWSContext::defaultEndpoint(kReferenceTypeWSService);
    endpoint = defaultEndpoint.c_str();
}

ReferenceTypeWSSoapBinding::~ReferenceTypeWSSoapBinding()
{
    // gSOAP ties the records of a reply to the context, so pointers taken from a result must not
    // be used once the proxy is gone.
    kovaWSContext::release(soap);
}

int ReferenceTypeWSSoapBinding::refType__getAssetReferenceTypeDetailList(refType__UserDetail* userDetail,
    const std::string& displayContext,
    struct refType__getAssetReferenceTypeDetailListResponse& result)
{
    // On this early return result is untouched, so its contents say nothing about the service.
    if (!soap)
        return SOAP_EOM;
    return soap_call_refType__getAssetReferenceTypeDetailList(soap, endpoint, nullptr, userDetail,
        displayContext, result);
}

int ReferenceTypeWSSoapBinding::refType__getProductReferenceTypeDetailList(refType__UserDetail* userDetail,
    const std::string& displayContext,
    struct refType__getProductReferenceTypeDetailListResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_refType__getProductReferenceTypeDetailList(soap, endpoint, nullptr, userDetail,
        displayContext, result);
}

int ReferenceTypeWSSoapBinding::refType__getClassificationReferenceTypeDetailList(refType__UserDetail* userDetail,
    const std::string& displayContext,
    struct refType__getClassificationReferenceTypeDetailListResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    // Success does not promise a list: _return is an optional pointer in each of the four response
    // structs and can still be null when the code is 0.
    return soap_call_refType__getClassificationReferenceTypeDetailList(soap, endpoint, nullptr,
        userDetail, displayContext, result);
}

int ReferenceTypeWSSoapBinding::refType__getEntityReferenceTypeDetailList(refType__UserDetail* userDetail,
    const std::string& displayContext,
    struct refType__getEntityReferenceTypeDetailListResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_refType__getEntityReferenceTypeDetailList(soap, endpoint, nullptr, userDetail,
        displayContext, result);
}
