#pragma once
// Value types of the document model that the host document interface passes in and out.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "goxContextID.h"
#include "goxWorkspaceID.h"

namespace goxDocumentNS {

// What marking placed frames needs of one document layer: the version that owns the layer, its
// context and workspace, and every version whose mappings lead onto the layer.
class LayerData {
public:
    std::wstring versionObjectID;
    goxContextID contextID;
    goxWorkspaceID workspaceID;
    std::set<std::wstring> versionIDs;
};

// Document layer name to its layer data.
using LayerDataMap = std::map<std::wstring, LayerData>;

// Page number to plan ID to the number of marked frames (and page marks) that carry the plan.
using DocumentToPlanMap = std::map<int, std::map<std::wstring, int>>;

// One event of the sweep that measures the used space of a page's columns: the top (start) or
// the bottom of an item in one column (counted from 0).
class ColumnUsedData {
public:
    int32_t column = 0;
    double position = 0.0;
    bool start = false;
};

}  // namespace goxDocumentNS
