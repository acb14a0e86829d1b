/*
 * Fetches the context list through a SOAP context obtained at construction and handed back at
 * destruction.
 */
#include "ContextWSSoapBinding.h"

#include "kovaWSContext.h"

namespace {
const char kContextWSService[] = "/IntegrationAPI/ContextWS";
}

ContextWSSoapBinding::ContextWSSoapBinding()
    : soap(kovaWSContext::create(kContextWSService))
{
    // Kept for the whole program because the endpoint member is a bare pointer that owns no text.
    static const std::string defaultEndpoint = kovaWSContext::defaultEndpoint(kContextWSService);
    endpoint = defaultEndpoint.c_str();
}

ContextWSSoapBinding::~ContextWSSoapBinding()
{
    kovaWSContext::release(soap);
}

int ContextWSSoapBinding::context__getContextList(context__UserDetail* in0,
    struct context__getContextListResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_context__getContextList(soap, endpoint, nullptr, in0, result);
}
