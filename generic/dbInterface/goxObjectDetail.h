#pragma once
// Everything the server sent about one object: identity, values, attribute groups, assets,
// tables, templates, page plan and the details of related objects (children under the children
// source, referenced objects under their reference type and node filter). A plain value: copies
// are deep and nothing refers back to the reply it was converted from.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "goxAssetDetail.h"
#include "goxAttribID.h"
#include "goxAttributeGroupValue.h"
#include "goxAttributeValue.h"
#include "goxContextID.h"
#include "goxKOVAObjectRef.h"
#include "goxPagePlan.h"
#include "goxServiceResult.h"
#include "goxTable.h"
#include "goxWorkspaceID.h"

class goxObjectDetail final : public goxServiceResult {
public:
    // Orders sources by their ID, then their node filter.
    struct SourceLess {
        bool operator()(const goxAttribID::SourceRefID& a, const goxAttribID::SourceRefID& b) const {
            return a.refIDCompare(b) < 0;
        }
    };
    using RelatedMap = std::map<goxAttribID::SourceRefID, std::vector<goxObjectDetail>, SourceLess>;

    // Status "OK", everything else empty.
    goxObjectDetail();
    goxObjectDetail(const goxObjectDetail&) = default;
    goxObjectDetail& operator=(const goxObjectDetail&) = default;
    goxObjectDetail(goxObjectDetail&&) = default;
    goxObjectDetail& operator=(goxObjectDetail&&) = default;
    ~goxObjectDetail() = default;

    // The IDs, the related details (recursively), the values, the assets, the type and the name
    // as wide text.
    void dump(FILE* stream) const override;

    // A copy of the details stored under exactly that source; empty when there are none.
    std::vector<goxObjectDetail> getRefObjects(const goxAttribID::SourceRefID& source) const;
    // The children selected without a node filter.
    std::vector<goxObjectDetail> getChildren() const;

    goxWorkspaceID workspace;
    goxContextID context;
    goxKOVAObjectRef object;
    goxKOVAObjectRef baseObject;
    std::wstring documentPrefix;
    std::wstring name;
    std::wstring nameParaStyleName;
    goxAssetDetail defaultTemplate;
    RelatedMap children;
    std::vector<goxAttributeGroupValue> attributeGroupValues;
    std::vector<goxAttributeValue> attributeValues;
    std::vector<goxAssetDetail> assets;
    std::vector<goxTable> tables;
    std::wstring userTypeID;
    goxPagePlan pagePlan;
    std::wstring versionObjectID;
    std::vector<goxKOVAObjectRef> autoPageObjects;
    bool isMarketPublication = false;
    bool isModule = false;
};
