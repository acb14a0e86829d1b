#pragma once
// The ID of a server context.
#include "goxDB_ID.h"

class goxContextID : public goxDB_ID {
public:
    goxContextID() = default;
    explicit goxContextID(std::wstring id) : goxDB_ID(std::move(id)) {}
};
