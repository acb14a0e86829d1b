#pragma once
// What a type-ahead search looks for: a few typed characters, where, how many matches and which
// kinds of object.
#include <cstdint>
#include <string>

#include "goxContextID.h"
#include "goxKOVAObjectRef.h"
#include "goxWorkspaceID.h"

class goxTypeAheadSearchParams {
public:
    // Whether the parameters are worth sending: the text is long enough (1 character, 3 below
    // an object; the log option "typeaheadSearchBelowLimit" or "typeaheadSearchLimit" may set
    // another positive minimum), at least one match is wanted, and at least one kind is searched.
    bool isValid() const;

    std::wstring searchString;
    goxWorkspaceID workspace;
    goxContextID context;
    // Empty: the whole hierarchy.
    goxKOVAObjectRef searchUnder;
    int32_t resultLimit = 0;
    bool product = false;
    bool asset = false;
    bool classification = false;
    bool entity = false;
    bool publishing = false;
    bool attrGroup = false;
    bool attribute = false;
    bool reference = false;
    bool tableType = false;
    bool commercial = false;
};
