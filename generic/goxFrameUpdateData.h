#pragma once
// What one frame shows of the server's data: per server object the frame draws from, the placed
// pieces (attribute values, tables, conditional references, attribute groups, assets, repeat
// areas, template sections), each with what was placed and, once compared with the server, what
// the server holds now. A document's update data maps each frame to one of these. Both plug-ins
// compile it with one layout.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "goxAssetDetail.h"
#include "goxAttribID.h"
#include "goxBaseClass.h"
#include "goxContextID.h"
#include "goxKOVAObjectRef.h"
#include "goxWorkspaceID.h"

class goxFrameUpdateData : public goxBaseClass {
public:
    // The server object a list of pieces comes from, with where and how it was read.
    class ObjectData {
    public:
        ObjectData() = default;
        ObjectData(const goxContextID& context, const goxWorkspaceID& workspace, const goxKOVAObjectRef& object,
                   const std::wstring& version)
            : context(context), workspace(workspace), object(object), version(version)
        {
        }
        ObjectData(const goxContextID& context, const goxWorkspaceID& workspace, const goxKOVAObjectRef& object,
                   const std::wstring& version, const goxAttribID::SourceRefID& source)
            : context(context), workspace(workspace), object(object), version(version), source(source)
        {
        }

        // Context, workspace, object, version, then source; negative, 0 or positive.
        int compare(const ObjectData& other) const;
        bool operator<(const ObjectData& other) const { return compare(other) < 0; }
        bool operator==(const ObjectData& other) const { return compare(other) == 0; }

        goxContextID context;
        goxWorkspaceID workspace;
        goxKOVAObjectRef object;
        std::wstring version;
        goxAttribID::SourceRefID source;  // of a template section or repeat area only
    };

    // One placed piece. The kinds (type): 1 attribute value, 2 assets of an asset frame, 3 table,
    // 5 template section, 6 repeat area, 7 conditional reference, 8 attribute group; 0 none.
    class UpdateData {
    public:
        using AssetVersion = std::pair<goxKOVAObjectRef, std::wstring>;

        UpdateData() = default;
        // An attribute value placed into start-end.
        UpdateData(const goxAttribID& attribute, int32_t start, int32_t end, const std::wstring& dataValue,
                   const std::wstring& textSep, const std::wstring& failText);
        // The assets of an asset frame: each asset's object with its version.
        UpdateData(const goxAttribID& attribute, const std::set<goxAssetDetail>& assets);
        // A table placed into start-end.
        UpdateData(const goxAttribID& attribute, int32_t start, int32_t end, const std::wstring& dataValue);
        // A template section (true) or a repeat area (false) and the objects placed in it.
        UpdateData(const std::set<goxKOVAObjectRef>& placedObjects, bool templateSection, int32_t start, int32_t end);
        // A conditional reference.
        UpdateData(int32_t start, int32_t end);
        // An attribute group and the attributes placed from it.
        UpdateData(const goxAttribID& attribute, int32_t start, int32_t end,
                   const std::set<goxAttribID>& placedAttributes);

        // Attribute, values, asset versions, range and type, structure match, attribute changes;
        // the fail text and the object and attribute sets take no part.
        int compare(const UpdateData& other) const;
        bool operator<(const UpdateData& other) const { return compare(other) < 0; }
        bool operator==(const UpdateData& other) const { return compare(other) == 0; }

        goxAttribID attribute;
        int32_t type = 0;
        int32_t start = 0;
        int32_t end = 0;
        std::wstring dataValue;
        std::wstring textSep;
        std::wstring dbValue;
        std::wstring failText;
        bool tableStructureMatch = false;
        std::set<AssetVersion> assetVersions;
        std::set<goxKOVAObjectRef> placedObjects;
        std::set<goxKOVAObjectRef> databaseObjects;
        std::set<goxAttribID> attribChanges;
        std::set<goxAttribID> placedAttributes;
        std::set<goxAttribID> databaseAttributes;
    };

    using UpdateList = std::vector<UpdateData>;
    using UpdateMap = std::map<ObjectData, UpdateList>;

    goxFrameUpdateData() = default;
    goxFrameUpdateData(const goxFrameUpdateData&) = default;
    goxFrameUpdateData& operator=(const goxFrameUpdateData&) = default;
    goxFrameUpdateData(goxFrameUpdateData&&) = default;
    goxFrameUpdateData& operator=(goxFrameUpdateData&&) = default;
    ~goxFrameUpdateData() override = default;

    // Appends the piece to the list of its object, in adding order.
    void add(const ObjectData& object, const UpdateData& update);

    UpdateMap updates;
    goxContextID context;  // the template context of the frame's page item data
    std::wstring version;  // the frame's master version; empty when none
};
