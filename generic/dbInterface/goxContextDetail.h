#pragma once
// One entry of the logged-in user's context list: status as the server sent it, ID and name.
#include <cstdio>
#include <string>

#include "goxContextID.h"
#include "goxServiceResult.h"

class goxContextDetail final : public goxServiceResult {
public:
    goxContextDetail() = default;
    goxContextDetail(const std::wstring& status, const goxContextID& id, const std::wstring& name)
        : goxServiceResult(status), fID(id), fName(name) {}

    // Writes "goxContextDetail(<status>, <ID>, <name>)" and a line end.
    void dump(FILE* stream) const override;
    std::wstring toString() const override;

    const goxContextID& getID() const { return fID; }
    const std::wstring& getName() const { return fName; }

    goxContextID fID;
    std::wstring fName;
};
