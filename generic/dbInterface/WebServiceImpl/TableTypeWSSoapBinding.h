#pragma once
// Client proxy of the table type service ("/IntegrationAPI/TableTypeWS"). Build it on the stack for
// one call: the server connection configures its context and rewrites its endpoint, one method is
// called, the caller copies what it needs out of the reply, and the proxy frees everything the
// reply created.
#include <string>

#include "kovaWSH.h"

class TableTypeWSSoapBinding {
public:
    // The SOAP context this proxy holds for its lifetime: one the service kept from an earlier
    // call when there is one (see kovaWSContext); null when it could not be created.
    struct soap* soap;
    // The endpoint URL, initially the service's default endpoint.
    const char* endpoint;

    TableTypeWSSoapBinding();
    virtual ~TableTypeWSSoapBinding();
    TableTypeWSSoapBinding(const TableTypeWSSoapBinding&) = delete;
    TableTypeWSSoapBinding& operator=(const TableTypeWSSoapBinding&) = delete;

    // Each operation returns the SOAP error code (0 on success), or SOAP_EOM (20) without
    // sending anything when the proxy has no context.
    virtual int tableType__getList(tableType__UserDetail* userDetail, const std::string& parentID,
        const std::string& contextID, const std::string& workspaceID,
        struct tableType__getListResponse& result);
};
