#pragma once
// The companion of the write-back model for lists of objects: template sections, repeat areas
// and attribute groups whose placed objects differ from what the server lists. A fixed tree: a
// group per kind, the entries below it, and below each entry the objects to add and to remove.
// Each entry keeps its own tick. One process-wide model, filled by the write-back model.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "goxDBUpdateModel.h"
#include "goxIntPath.h"
#include "goxKOVAObjectRef.h"

class goxObjectListDBUpdateModel {
public:
    class goxObjectListDBUpdateItem {
    public:
        enum TYPE : int32_t {
            kRoot = 0,
            kSectionTemplateGroup = 1,
            kSectionTemplate = 2,
            kAdditions = 3,
            kDeletions = 4,
            kRepeatAreaGroup = 5,
            kRepeatArea = 6,
            kAttributeGroupGroup = 7,
            kAttributeGroup = 8,
            kOther = 9,
        };

        goxObjectListDBUpdateItem() = default;
        explicit goxObjectListDBUpdateItem(TYPE type) : type(type) {}

        std::wstring getDisplayString() const;
        std::wstring getIconName() const { return std::wstring(); }
        // Entries below (an entry counts itself).
        uint32_t getTotalNumChildren() const;
        uint32_t getNumSelectedChildren() const;
        // Follows the path from this item; a group ticks its entries, an entry itself.
        void select(const goxIntPath& path, bool select);
        void selectAllChildren();
        void deselectAllChildren();
        // Adds the ticked entries of the subtree to the map.
        void getUpdateData(goxDBUpdateModel::UpdateDataMap& updates) const;
        // Appends an entry item made from the write-back entry.
        goxObjectListDBUpdateItem& addChild(const goxDBUpdateModel::goxDBUpdateData& entry);
        // The first child of that type, appended first when there is none.
        goxObjectListDBUpdateItem& getGroupingItem(TYPE type);

        bool isGroup() const { return type == kSectionTemplateGroup || type == kRepeatAreaGroup || type == kAttributeGroupGroup; }
        bool isEntry() const { return type == kSectionTemplate || type == kRepeatArea || type == kAttributeGroup; }

        TYPE type = kRoot;
        std::vector<goxObjectListDBUpdateItem> children;
        std::set<goxKOVAObjectRef> objects;
        goxDBUpdateModel::goxDBUpdateData entry;
    };

    static void clear();
    static void addObjectList(const goxDBUpdateModel::goxDBUpdateData& entry);
    static void getUpdateData(goxDBUpdateModel::UpdateDataMap& updates);
    static uint32_t getTotalNum();
    static uint32_t getNumSelected();
    static void selectAll();
    static void deselectAll();
    static void selectPath(const goxIntPath& path, bool select);
    // 0, 1 or 2 (mixed) for a group; 0 or 1 for an entry; 0 for any other item.
    static int32_t getSelectionState(const goxIntPath& path);
    static bool isPathSelectable(const goxIntPath& path);
    static uint32_t getNumChildren(const goxIntPath& path);
    // The root for the empty path; a path past an item's children ends at a shared empty item.
    static const goxObjectListDBUpdateItem& getUpdateItem(const goxIntPath& path);
};
