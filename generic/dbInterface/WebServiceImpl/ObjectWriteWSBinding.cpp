/*
 * Forwards the three object write operations to gSOAP's generated stubs, each reading the proxy's
 * context and endpoint at call time, so changes made to them after construction take effect.
 */
#include "ObjectWriteWSBinding.h"

#include "kovaWSContext.h"

namespace {
const char kObjectWriteWSService[] = "/IntegrationAPI/ObjectWriteWS";
}

ObjectWriteWSBinding::ObjectWriteWSBinding()
    : soap(kovaWSContext::create(kObjectWriteWSService))
{
    static const std::string defaultEndpoint = kovaWSContext::defaultEndpoint(kObjectWriteWSService);
    // endpoint only borrows this text: it may be pointed at another string, which must then live
    // until the call, and the destructor does not free it.
    endpoint = defaultEndpoint.c_str();
}

ObjectWriteWSBinding::~ObjectWriteWSBinding()
{
    kovaWSContext::release(soap);
}

int ObjectWriteWSBinding::objw__write(objw__UserDetail* userDetail,
    objw__ObjectWriteDetail* objectDetail,
    struct objw__writeResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_objw__write(soap, endpoint, nullptr, userDetail, objectDetail, result);
}

int ObjectWriteWSBinding::objw__preDocumentWrite(objw__UserDetail* userDetail,
    objw__ObjectWriteDetail* objectDetail, const std::string& newObjectUserType,
    struct objw__preDocumentWriteResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_objw__preDocumentWrite(soap, endpoint, nullptr, userDetail, objectDetail,
        newObjectUserType, result);
}

int ObjectWriteWSBinding::objw__documentWrite(objw__UserDetail* userDetail,
    objw__ObjectWriteDetail* objectDetail,
    struct objw__documentWriteResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    // This reply holds a plain string, not a record pointer as in the other two operations, so
    // there is no null to test for.
    return soap_call_objw__documentWrite(soap, endpoint, nullptr, userDetail, objectDetail, result);
}
