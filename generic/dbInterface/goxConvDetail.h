#pragma once
// One entry of the server's conversion table: which texts the start and the end of one server
// text tag convert to. Entries from the server have the status "OK"; a default detail has an
// empty status.
#include <cstdint>
#include <cstdio>
#include <string>

#include "goxServiceResult.h"

class goxConvDetail final : public goxServiceResult {
public:
    goxConvDetail() = default;

    // Writes "goxConvDetail(<status>, <pubID>, <convNo>, <name>, <start>, <stop>, true|false)"
    // and a line end.
    void dump(FILE* stream) const override;
    // The same text as dump, without the line end.
    std::wstring describe() const;

    int32_t pubID = 0;
    int32_t convNo = 0;
    std::wstring name;
    std::wstring convStart;
    std::wstring convStop;
    bool wrapInTags = true;
};
