#pragma once
// The connection to the server.
#include "goxWorkspaceID.h"

class goxDBInterface {
public:
    // The main workspace ("Main"): one process-wide ID, made on first use and never changed.
    static const goxWorkspaceID& getMainWorkspaceID();
};
