/*
 * Forwards each attribute group operation to its generated gSOAP call, using the one context and
 * endpoint the proxy holds. The constructor obtains both, the caller may change them before
 * calling, and the destructor hands the context back. A method passes its arguments on unchanged
 * and returns the call's code, so errors are left for the caller to check.
 */
#include "AttributeGroupWSSoapBinding.h"

#include "kovaWSContext.h"

namespace {
// Both the context and the default endpoint are looked up by this path, so they stay matched to
// the same service.
const char kService[] = "/IntegrationAPI/AttributeGroupWS";
}

AttributeGroupWSSoapBinding::AttributeGroupWSSoapBinding()
    : soap(kovaWSContext::create(kService))
{
    // Being static, the text is built once, on first construction, and outlives every proxy, which
    // keeps the raw pointer below valid. Giving one proxy another endpoint moves only that proxy's
    // pointer, not this shared text.
    static const std::string defaultEndpoint = kovaWSContext::defaultEndpoint(kService);
    endpoint = defaultEndpoint.c_str();
}

AttributeGroupWSSoapBinding::~AttributeGroupWSSoapBinding()
{
    kovaWSContext::release(soap);
}

// The group ID comes before the context and workspace IDs here, while the other operations start
// with the context. All three are plain strings, so a swapped order would still compile.
int AttributeGroupWSSoapBinding::attrib__getAttributeGroup(attrib__UserDetail* userDetail,
    const std::string& groupID, const std::string& contextID, const std::string& workspaceID,
    bool recurse,
    struct attrib__getAttributeGroupResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_attrib__getAttributeGroup(soap, endpoint, nullptr, userDetail, groupID,
        contextID, workspaceID, recurse, result);
}

int AttributeGroupWSSoapBinding::attrib__getAttributeDetails(attrib__UserDetail* userDetail,
    const std::string& contextID, const std::string& workspaceID,
    attrib__StringArray* attribIDArray,
    struct attrib__getAttributeDetailsResponse& result)
{
    // On this path the reply structure is left untouched, so callers must look at the code before
    // reading it.
    if (!soap)
        return SOAP_EOM;
    return soap_call_attrib__getAttributeDetails(soap, endpoint, nullptr, userDetail, contextID,
        workspaceID, attribIDArray, result);
}

int AttributeGroupWSSoapBinding::attrib__getTransformations(attrib__UserDetail* userDetail,
    const std::string& contextID, const std::string& workspaceID, const std::string& typeID,
    bool typeIsAttrib,
    struct attrib__getTransformationsResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_attrib__getTransformations(soap, endpoint, nullptr, userDetail, contextID,
        workspaceID, typeID, typeIsAttrib, result);
}

int AttributeGroupWSSoapBinding::attrib__getRefAttributes(attrib__UserDetail* userDetail,
    const std::string& contextID, const std::string& workspaceID, const std::string& refTypeID,
    struct attrib__getRefAttributesResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_attrib__getRefAttributes(soap, endpoint, nullptr, userDetail, contextID,
        workspaceID, refTypeID, result);
}

int AttributeGroupWSSoapBinding::attrib__getAllTransformations(attrib__UserDetail* userDetail,
    const std::string& contextID, const std::string& workspaceID,
    struct attrib__getAllTransformationsResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_attrib__getAllTransformations(soap, endpoint, nullptr, userDetail, contextID,
        workspaceID, result);
}

int AttributeGroupWSSoapBinding::attrib__getPathToAttribute(attrib__UserDetail* userDetail,
    const std::string& contextID, const std::string& workspaceID, const std::string& searchID,
    struct attrib__getPathToAttributeResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_attrib__getPathToAttribute(soap, endpoint, nullptr, userDetail, contextID,
        workspaceID, searchID, result);
}

// Takes the same strings in the same order as the attribute lookup above; only the operation and
// the reply type differ.
int AttributeGroupWSSoapBinding::attrib__getPathToAttributeGroup(attrib__UserDetail* userDetail,
    const std::string& contextID, const std::string& workspaceID, const std::string& searchID,
    struct attrib__getPathToAttributeGroupResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_attrib__getPathToAttributeGroup(soap, endpoint, nullptr, userDetail, contextID,
        workspaceID, searchID, result);
}
