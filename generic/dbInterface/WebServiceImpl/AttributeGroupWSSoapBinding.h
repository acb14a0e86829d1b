#pragma once
// Client proxy of the attribute group service ("/IntegrationAPI/AttributeGroupWS"). Build it on the
// stack for one call: the server connection configures its context and rewrites its endpoint, one
// method is called, the caller copies what it needs out of the reply, and the proxy frees
// everything the reply created.
#include <string>

#include "kovaWSH.h"

class AttributeGroupWSSoapBinding {
public:
    // The SOAP context this proxy holds for its lifetime: one the service kept from an earlier
    // call when there is one (see kovaWSContext); null when it could not be created.
    struct soap* soap;
    // The endpoint URL, initially the service's default endpoint.
    const char* endpoint;

    AttributeGroupWSSoapBinding();
    virtual ~AttributeGroupWSSoapBinding();
    AttributeGroupWSSoapBinding(const AttributeGroupWSSoapBinding&) = delete;
    AttributeGroupWSSoapBinding& operator=(const AttributeGroupWSSoapBinding&) = delete;

    // Each operation returns the SOAP error code (0 on success), or SOAP_EOM (20) without
    // sending anything when the proxy has no context.
    virtual int attrib__getAttributeGroup(attrib__UserDetail* userDetail,
        const std::string& groupID, const std::string& contextID, const std::string& workspaceID,
        bool recurse, struct attrib__getAttributeGroupResponse& result);
    virtual int attrib__getAttributeDetails(attrib__UserDetail* userDetail,
        const std::string& contextID, const std::string& workspaceID,
        attrib__StringArray* attribIDArray, struct attrib__getAttributeDetailsResponse& result);
    virtual int attrib__getTransformations(attrib__UserDetail* userDetail,
        const std::string& contextID, const std::string& workspaceID, const std::string& typeID,
        bool typeIsAttrib, struct attrib__getTransformationsResponse& result);
    virtual int attrib__getRefAttributes(attrib__UserDetail* userDetail,
        const std::string& contextID, const std::string& workspaceID, const std::string& refTypeID,
        struct attrib__getRefAttributesResponse& result);
    virtual int attrib__getAllTransformations(attrib__UserDetail* userDetail,
        const std::string& contextID, const std::string& workspaceID,
        struct attrib__getAllTransformationsResponse& result);
    virtual int attrib__getPathToAttribute(attrib__UserDetail* userDetail,
        const std::string& contextID, const std::string& workspaceID, const std::string& searchID,
        struct attrib__getPathToAttributeResponse& result);
    virtual int attrib__getPathToAttributeGroup(attrib__UserDetail* userDetail,
        const std::string& contextID, const std::string& workspaceID, const std::string& searchID,
        struct attrib__getPathToAttributeGroupResponse& result);
};
