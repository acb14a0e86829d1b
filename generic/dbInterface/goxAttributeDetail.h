#pragma once
// An attribute, or a reference type, as the server lists it: its ID (the plain ID only; every
// qualifying part at its default) and its display name. The status is empty when the value was
// made from a reply.
#include <cstdio>
#include <string>

#include "goxAttribID.h"
#include "goxServiceResult.h"

class goxAttributeDetail final : public goxServiceResult {
public:
    goxAttributeDetail() = default;
    goxAttributeDetail(const std::wstring& status, const goxAttribID& id, const std::wstring& name)
        : goxServiceResult(status), fID(id), fName(name) {}

    // "goxAttributeDetail(<plain ID>, <name>)" and a line end.
    void dump(FILE* stream) const override;
    // "goxAttributeDetail(<plain ID>, <name>)".
    std::wstring toString() const override;

    const goxAttribID& getID() const { return fID; }
    const std::wstring& getName() const { return fName; }

    goxAttribID fID;
    std::wstring fName;
};
