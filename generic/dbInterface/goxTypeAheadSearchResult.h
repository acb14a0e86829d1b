#pragma once
// One type-ahead match: the objects on its path from the root, its name and its user type.
#include <string>
#include <vector>

#include "goxKOVAObjectRef.h"

class goxTypeAheadSearchResult {
public:
    // The file name of the icon the user interface shows for the match: one of the system's
    // icons for versions, pages, attributes, reference types and document kinds, else the user
    // type itself, made into one safe file name component.
    std::wstring getIconName() const;

    std::vector<goxKOVAObjectRef> path;
    std::wstring name;
    std::wstring userType;
};
