/*
 * Runs the two object type operations through gSOAP's generated stubs, on a context obtained from
 * kovaWSContext at construction and handed back at destruction.
 */
#include "ObjectTypeWSSoapBinding.h"

#include "kovaWSContext.h"

namespace {
const char kObjectTypeWSService[] = "/IntegrationAPI/ObjectTypeWS";
}

ObjectTypeWSSoapBinding::ObjectTypeWSSoapBinding()
    : soap(kovaWSContext::create(kObjectTypeWSService))
{
    // The static string is built on the first construction only and outlives that constructor
    // call; with a plain local, endpoint would dangle as soon as the constructor returned.
    static const std::string defaultEndpoint = kovaWSContext::defaultEndpoint(kObjectTypeWSService);
    endpoint = defaultEndpoint.c_str();
}

ObjectTypeWSSoapBinding::~ObjectTypeWSSoapBinding()
{
    kovaWSContext::release(soap);
}

int ObjectTypeWSSoapBinding::objt__getObjectUserTypeIcon(objt__UserDetail* userDetail,
    objt__StringList* objectUserTypeList, bool getStandardIcons,
    struct objt__getObjectUserTypeIconResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    // The null argument is the SOAPAction: the stub then falls back to the empty action of the
    // interface definition.
    return soap_call_objt__getObjectUserTypeIcon(soap, endpoint, nullptr, userDetail,
        objectUserTypeList, getStandardIcons, result);
}

int ObjectTypeWSSoapBinding::objt__getUserTypeDetail(objt__UserDetail* userDetail,
    const std::string& contextID, const std::string& workspaceID, const std::string& userTypeID,
    struct objt__getUserTypeDetailResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_objt__getUserTypeDetail(soap, endpoint, nullptr, userDetail, contextID,
        workspaceID, userTypeID, result);
}
