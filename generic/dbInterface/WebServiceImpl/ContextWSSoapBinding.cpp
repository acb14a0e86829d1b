#include "ContextWSSoapBinding.h"

#include "kovaWSContext.h"

ContextWSSoapBinding::ContextWSSoapBinding()
    : soap(kovaWSContext::create())
{
    static const std::string defaultEndpoint = kovaWSContext::defaultEndpoint("/IntegrationAPI/ContextWS");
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
