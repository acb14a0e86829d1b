#pragma once
// The table type service: the groups and table types below a parent, for one context and
// workspace. Nothing is cached; every call asks the server.
#include <string>
#include <vector>

#include "goxContextID.h"
#include "goxTableTypeDetail.h"
#include "goxWorkspaceID.h"

class goxTableTypeInterface {
public:
    static goxTableTypeInterface* it();

    // The entries in the server's order, each carrying the status of the whole reply. Empty
    // without a logged-in user or when the call fails (reported).
    std::vector<goxTableTypeDetail> getTableTypeList(const goxContextID& contextID, const goxWorkspaceID& workspaceID,
                                                     const std::wstring& parentID);

private:
    goxTableTypeInterface() = default;
};
