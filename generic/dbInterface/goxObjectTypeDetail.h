#pragma once
// One object type's icon as the object type service answers it: the type's ID, the icon's name
// and the image bytes exactly as the server sent them (the format is not looked at).
#include <cstdio>
#include <string>
#include <vector>

#include "goxServiceResult.h"

class goxObjectTypeDetail final : public goxServiceResult {
public:
    goxObjectTypeDetail() = default;
    explicit goxObjectTypeDetail(const std::wstring& status) : goxServiceResult(status) {}

    // "goxObjectTypeDetail(<type ID>, <icon name>)" and a line end.
    void dump(FILE* stream) const override;
    // "goxObjectTypeDetail(<type ID>, <icon name>)"; neither the status nor the icon is shown.
    std::wstring toString() const override;

    std::wstring objectUserTypeID;
    std::wstring iconName;
    std::vector<unsigned char> icon;
};
