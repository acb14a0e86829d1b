#pragma once
// Client of the server's workspace service: the workspaces the logged-in user may read.
#include <vector>

#include "goxWorkspaceDetail.h"

class goxUserDetail;

class goxWorkspaceInterface {
public:
    // The user's workspaces in server order; empty on failure (a failed call is reported).
    static std::vector<goxWorkspaceDetail> getWorkspaceList(const goxUserDetail& userDetail);
};
