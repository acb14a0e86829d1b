/*
 * Fetches the workspace list through one gSOAP stub, on a context that the proxy holds from
 * construction to destruction.
 */
#include "WorkspaceWSSoapBinding.h"

#include "kovaWSContext.h"

namespace {
const char kWorkspaceWSService[] = "/IntegrationAPI/WorkspaceWS";
}

WorkspaceWSSoapBinding::WorkspaceWSSoapBinding()
    : soap(kovaWSContext::create(kWorkspaceWSService))
{
    static const std::string defaultEndpoint = kovaWSContext::defaultEndpoint(kWorkspaceWSService);
    endpoint = defaultEndpoint.c_str();
}

WorkspaceWSSoapBinding::~WorkspaceWSSoapBinding()
{
    // Runs with null too when no context could be created, as the destructor makes no check of its
    // own.
    kovaWSContext::release(soap);
}

int WorkspaceWSSoapBinding::workspace__getWorkspaceList(workspace__UserDetail* in0,
    struct workspace__getWorkspaceListResponse& result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_workspace__getWorkspaceList(soap, endpoint, nullptr, in0, result);
}
