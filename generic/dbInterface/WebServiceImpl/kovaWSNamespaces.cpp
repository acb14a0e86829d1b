// The one namespace table of all twelve services. The first four rows are the standard ones;
// their input patterns let a reply in a SOAP 1.2 envelope (or with a later schema year) be read
// too. The order is fixed and independent of which types use a prefix.
#include "kovaWSNamespaces.h"

SOAP_NMAC struct Namespace namespaces[] = {
    {"SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/*/soap-envelope", nullptr},
    {"SOAP-ENC", "http://schemas.xmlsoap.org/soap/encoding/", "http://www.w3.org/*/soap-encoding", nullptr},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema-instance", nullptr},
    {"xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema", nullptr},
    {"attrib", "urn:AttributeGroupWS", nullptr, nullptr},
    {"auth", "urn:AuthenticationWS", nullptr, nullptr},
    {"context", "urn:ContextWS", nullptr, nullptr},
    {"conv", "urn:ConvWS", nullptr, nullptr},
    {"obj", "urn:ObjectRetrievalWS", nullptr, nullptr},
    {"objt", "urn:ObjectTypeWS", nullptr, nullptr},
    {"objw", "urn:ObjectWriteWS", nullptr, nullptr},
    {"refType", "urn:ReferenceTypeWS", nullptr, nullptr},
    {"tableType", "urn:TableTypeWS", nullptr, nullptr},
    {"version", "urn:VersionWS", nullptr, nullptr},
    {"wfm", "urn:WfmWS", nullptr, nullptr},
    {"workspace", "urn:WorkspaceWS", nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};
