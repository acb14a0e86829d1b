#pragma once
// The ID of a server workspace.
#include "goxDB_ID.h"

class goxWorkspaceID : public goxDB_ID {
public:
    goxWorkspaceID() = default;
    explicit goxWorkspaceID(std::wstring id) : goxDB_ID(std::move(id)) {}
};
