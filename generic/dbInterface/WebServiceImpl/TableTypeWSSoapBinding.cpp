/*
 * Lists the table types under a parent through one gSOAP stub, using a context held from
 * construction to destruction.
 */
#include "TableTypeWSSoapBinding.h"

#include "kovaWSContext.h"

namespace {
const char kTableTypeWSService[] = "/IntegrationAPI/TableTypeWS";
}

TableTypeWSSoapBinding::TableTypeWSSoapBinding()
    : soap(kovaWSContext::create(kTableTypeWSService))
{
    static const std::string defaultEndpoint = kovaWSContext::defaultEndpoint(kTableTypeWSService);
    endpoint = defaultEndpoint.c_str();
}

TableTypeWSSoapBinding::~TableTypeWSSoapBinding()
{
    kovaWSContext::release(soap);
}

int TableTypeWSSoapBinding::tableType__getList(tableType__UserDetail* userDetail,
    const std::string& parentID, const std::string& contextID, const std::string& workspaceID,
    struct tableType__getListResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    // The three IDs are plain strings next to each other, so the compiler won't notice a swap: the
    // order is parent, context, workspace.
    return soap_call_tableType__getList(soap, endpoint, nullptr, userDetail, parentID, contextID,
        workspaceID, result);
}
