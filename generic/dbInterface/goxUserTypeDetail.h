#pragma once
// A user (object) type of the server. For now only its ID kind, with which price properties
// are named; the type's details grow here with the object type service.
#include "goxDB_ID.h"

class goxUserTypeDetail {
public:
    class ID : public goxDB_ID {
    public:
        ID() = default;
        explicit ID(const std::wstring& id) : goxDB_ID(id) {}
    };
};
