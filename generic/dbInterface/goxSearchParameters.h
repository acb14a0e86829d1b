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
    // Kinds of object; the numbers are the server's codes and go out unchanged. Products, assets
    // and classifications have the numbers of their object type kinds (1, 2, 3).
    enum SearchType : int32_t {
        kProduct = 1,
        kAsset = 2,
        kClassification = 3,
        kEntity = 4,
        kPublishing = 5,
        kAttrGroup = 6,
        kAttribute = 7,
        kReference = 8,
        kTableType = 9,
        kCommercial = 10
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
