#pragma once
// Which parts of an object a request returns: flags for all attributes, all assets and the two
// templates; asset and table forms; the version list; sets of attributes, tables, asset
// selectors and attribute group selectors; and one sub-selector per reference source or for the
// children, which selects the same again for the related objects.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "goxAttribID.h"
#include "goxKOVAObjectRef.h"

// One asset reference type to return, optionally for one asset object and version.
class goxAssetSelector {
public:
    // By reference type, object, then version.
    bool operator<(const goxAssetSelector& other) const;

    goxAttribID referenceType;
    goxKOVAObjectRef object;
    std::wstring version;
};

// One attribute group and the attributes wanted from it.
class goxAttribGroupSelector {
public:
    // By group ID, then the attribute sets element by element (a proper prefix is smaller).
    bool operator<(const goxAttribGroupSelector& other) const;

    std::wstring groupID;
    std::set<goxAttribID> attributes;
};

class goxObjectDetailSelector {
public:
    struct SourceLess {
        bool operator()(const goxAttribID::SourceRefID& a, const goxAttribID::SourceRefID& b) const {
            return a.refIDCompare(b) < 0;
        }
    };
    using SubSelectorMap = std::map<goxAttribID::SourceRefID, goxObjectDetailSelector, SourceLess>;

    goxObjectDetailSelector() = default;
    goxObjectDetailSelector(const goxObjectDetailSelector&) = default;
    goxObjectDetailSelector& operator=(const goxObjectDetailSelector&) = default;
    goxObjectDetailSelector(goxObjectDetailSelector&&) = default;
    goxObjectDetailSelector& operator=(goxObjectDetailSelector&&) = default;
    ~goxObjectDetailSelector() = default;

    // The sub-selector for that source, created on first use. Stays valid until the entry is
    // removed or this selector destroyed.
    goxObjectDetailSelector* getSelector(const goxAttribID::SourceRefID& source);
    // The children sub-selector for that node filter.
    goxObjectDetailSelector* getSelector(const std::wstring& nodeFilter);

    bool getAllAttr = false;
    bool getAllAsset = false;
    int32_t versionListRequest = 0;
    std::set<goxAttribID> attributes;
    int32_t assetForm = 0;
    std::set<goxAssetSelector> assetSelectors;
    int32_t tableForm = 0;
    std::set<goxAttribID> tables;
    bool getDefaultTemplate = false;
    std::set<goxAttribGroupSelector> attributeGroups;
    bool getPriceTemplate = false;
    SubSelectorMap subSelectors;
};
