#pragma once
// One entry of the table type list below a parent: a group of table types or a table type, with
// the status of the whole reply it came with.
#include <cstdio>
#include <string>

#include "goxAttribID.h"
#include "goxServiceResult.h"

class goxTableTypeDetail final : public goxServiceResult {
public:
    goxTableTypeDetail() = default;
    explicit goxTableTypeDetail(const std::wstring& status) : goxServiceResult(status) {}

    // "goxTableTypeDetail(<status>, <ID>, <name>)" and a line end.
    void dump(FILE* stream) const override;
    // "goxTableTypeDetail(<status>, <ID>, <name>)"; isGroup is not shown.
    std::wstring toString() const override;

    goxAttribID id;  // the plain ID text only
    std::wstring name;
    bool isGroup = false;
};
