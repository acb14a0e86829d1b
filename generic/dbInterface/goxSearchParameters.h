#pragma once
// What an object search looks for: the kinds of object, the text and how to match it, where to
// search (context, workspace, below an object) and which page of results.
#include <cstdint>
#include <string>
#include <vector>

#include "goxContextID.h"
#include "goxKOVAObjectRef.h"
#include "goxWorkspaceID.h"

class goxSearchParameters {
public:
    // Kinds of object; the numbers are the server's codes and go out unchanged.
    enum SearchType : int32_t {
        kProduct = 0,
        kAsset = 1,
        kClassification = 2,
        kEntity = 3,
        kPublishing = 4,
        kAttrGroup = 5,
        kAttribute = 6,
        kReference = 7,
        kTableType = 8,
        kCommercial = 9
    };

    std::vector<SearchType> searchTypes;
    std::wstring searchString;
    bool caseSensitive = false;
    goxWorkspaceID workspace;
    goxContextID context;
    int32_t firstResult = 0;
    int32_t resultCount = 0;
    bool searchFreeText = false;
    // Empty: the whole hierarchy.
    goxKOVAObjectRef searchUnder;
};
