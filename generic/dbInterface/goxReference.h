#pragma once
// One server reference inside a table cell's text: what kind it is, where it sits in the cell
// text, which attribute of which object it reads, and the assets it carries.
#include <cstdint>
#include <vector>

#include "goxAssetDetail.h"
#include "goxAttribID.h"
#include "goxKOVAObjectRef.h"

class goxReference {
public:
    goxReference() = default;
    goxReference(const goxReference&) = default;
    goxReference& operator=(const goxReference&) = default;
    goxReference(goxReference&&) = default;
    goxReference& operator=(goxReference&&) = default;
    ~goxReference() = default;

    // Every member takes part: the type, both positions, the full attribute ID, the target
    // object and the asset details pairwise in order.
    bool operator==(const goxReference& other) const;
    bool operator!=(const goxReference& other) const { return !(*this == other); }

    int32_t refType = 0;
    int32_t startPos = 0;
    int32_t endPos = 0;
    goxAttribID attribute;
    goxKOVAObjectRef object;
    std::vector<goxAssetDetail> assets;
};
