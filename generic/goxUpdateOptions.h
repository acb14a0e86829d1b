#pragma once
// What an update of placed server data refreshes and how. Handed by const reference to every
// page item, table and reference tag that an update touches; both plug-ins compile it with one
// layout. Read from the XML action element "updateOptions".
#include <cstdint>
#include <set>

#include "goxAttribID.h"
#include "goxKOVAObjectRef.h"
#include "goxXMLElement.h"

class goxUpdateOptions {
public:
    goxUpdateOptions() = default;
    goxUpdateOptions(bool allAttr, bool allAsset, bool allTable, long rangeStart, long rangeEnd);
    // Defaults, then what an "updateOptions" element holds; any other element gives the defaults.
    explicit goxUpdateOptions(const goxXMLElement& element);

    // Every kind of content, templates sections, repeat areas and attribute groups.
    static goxUpdateOptions everything(bool forced);

    // Whether any kind of content is to be updated (forced, dontUpdateValue, tryTableContent and
    // versionChange alone are not).
    bool somethingToUpdate() const;

    bool isObjectIncluded(const goxKOVAObjectRef& ref) const;
    bool isAttrIncluded(const goxAttribID& id) const;
    bool isAssetIncluded(const goxAttribID& id) const;
    bool isTableIncluded(const goxAttribID& id) const;

    bool allAttr = false;
    bool allAsset = false;
    bool allTable = false;
    std::set<goxAttribID> attributes;
    std::set<goxAttribID> assets;
    std::set<goxAttribID> tables;
    bool forced = false;
    bool dontUpdateValue = false;
    bool templateSection = false;
    bool repeatArea = false;
    bool attributeGroupUpdate = false;
    bool tryTableContent = false;
    int32_t versionChange = 0;  // 0 none; 2 the relinking mode
    bool displayUpdateCount = true;
    goxKOVAObjectRef object;  // restricts the update to frames of this object
    int32_t rangeStart = -1;  // -1: the whole story
    int32_t rangeEnd = -1;
    bool confirmed = false;  // set by the UI's update dialog only
};
