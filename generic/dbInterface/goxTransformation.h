#pragma once
// An asset transformation of the server. For now only its ID kind, which attribute IDs and
// place data carry; the transformation's own value grows here with the attribute group service.
#include "goxDB_ID.h"

class goxTransformation {
public:
    class ID : public goxDB_ID {
    public:
        ID() = default;
        explicit ID(const std::wstring& id) : goxDB_ID(id) {}
    };
};
