#pragma once
// The differences between what a document shows and what the server holds, as the write-back
// dialog reviews them: the per-frame update data flattened into entries with one tick each,
// arranged as a tree by frame or by object, and the ticked entries handed back as update data
// or written to the server one request per server object. Lists of objects (template sections,
// repeat areas, attribute groups) go to the object-list model beside it. One process-wide
// model: whoever filled it last owns it. Ticks live in the entries; the tree is rebuilt only
// when the entries or the perspective change.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "goxFrameUpdateData.h"
#include "goxIntPath.h"
#include "goxObjectWriteDetail.h"
#include "goxPageItemIDData.h"
#include "goxWorkspaceID.h"

class goxDBUpdateModel {
public:
    using UpdateDataMap = std::map<goxPageItemIDData, goxFrameUpdateData>;
    using WriteResults = std::multimap<goxObjectWriteDetail::Attrib::WriteResult, std::wstring>;
    // 1 arranges the tree by object, any other value by frame.
    using Perspective = int32_t;
    static constexpr Perspective kByFrame = 0;
    static constexpr Perspective kByObject = 1;

    // One placed piece of one frame, with its tick.
    class goxDBUpdateData {
    public:
        goxDBUpdateData() = default;
        goxDBUpdateData(const goxPageItemIDData& pageItem, const goxFrameUpdateData::ObjectData& object,
                        const goxFrameUpdateData::UpdateData& update)
            : pageItem(pageItem), object(object), update(update)
        {
        }
        // 2 attributes, 1 assets, 3 tables, 4 conditional references, 0 any other kind.
        int32_t getGroupKind() const;

        bool selected = false;
        goxPageItemIDData pageItem;
        goxFrameUpdateData::ObjectData object;
        goxFrameUpdateData::UpdateData update;
    };

    class goxDBUpdateGroupData {
    public:
        int32_t groupKind = 0;
    };

    class goxDBUpdateInfoData {
    public:
        int32_t infoKind = 0;
        std::wstring text;
    };

    class goxDBUpdateItem {
    public:
        enum NodeKind : int32_t { kRoot = 0, kFrame = 1, kObject = 2, kValue = 3, kInfo = 4, kGroup = 5 };
        enum InfoKind : int32_t { kServerValue = 1, kPlacedValue = 2 };

        goxDBUpdateItem() = default;
        explicit goxDBUpdateItem(int32_t nodeKind) : nodeKind(nodeKind) {}

        // Children less the ones the table filter hides.
        uint32_t getNumChildren() const;
        bool isVisible() const;
        // The n-th visible child; past the last one a shared empty node.
        const goxDBUpdateItem& getNthVisibleChild(int32_t n) const;
        std::wstring getDisplayString() const;
        std::wstring getIconName() const;
        // Of a frame node: the display names of what its entries show, joined by "; ".
        std::wstring getChildPropertyNameList() const;

        // The child with this key, appended first when there is none.
        goxDBUpdateItem& assignChild(const goxPageItemIDData& key);
        goxDBUpdateItem& assignChild(const goxFrameUpdateData::ObjectData& key);
        goxDBUpdateItem& assignChild(const goxFrameUpdateData::UpdateData& key);
        goxDBUpdateItem& assignChild(const goxDBUpdateGroupData& key);
        goxDBUpdateItem& assignChild(const goxDBUpdateInfoData& key);

        int32_t nodeKind = kRoot;
        std::vector<goxDBUpdateItem> children;
        goxPageItemIDData pageItem;
        goxFrameUpdateData::ObjectData object;
        goxFrameUpdateData::UpdateData update;
        int32_t infoKind = 0;
        std::wstring infoText;
        int32_t groupKind = 0;
        bool underGroup = false;
        // The entries (positions in loading order) whose path passes this node.
        std::vector<uint32_t> entryIndexes;

    private:
        // Children by key, beside the list, so that finding one does not scan the others.
        struct ChildIndex {
            std::map<goxPageItemIDData, size_t> frames;
            std::map<goxFrameUpdateData::ObjectData, size_t> objects;
            std::map<goxFrameUpdateData::UpdateData, size_t> values;
            std::map<int32_t, size_t> groups;
            std::map<std::pair<int32_t, std::wstring>, size_t> infos;
        };
        // The child under the key; `added` tells whether it was appended just now.
        template <typename Key>
        goxDBUpdateItem& findOrAppend(std::map<Key, size_t>& index, const Key& key, int32_t kind, bool& added);

        ChildIndex fIndex;
    };

    // What a path of the tree passes through: the frame (a frame node) and the placed piece (a
    // value node), each when the path passes one.
    class goxDBUpdateFilter {
    public:
        explicit goxDBUpdateFilter(const goxIntPath& path);
        bool hasFrame = false;
        goxPageItemIDData frame;
        bool hasUpdate = false;
        goxFrameUpdateData::UpdateData update;
    };

    // Replaces every entry (and the object-list model's) and rebuilds the tree; the write
    // results stay.
    static void setUpdateData(const UpdateDataMap& updates);
    static void setPerspective(Perspective perspective);
    static Perspective getPerspective();
    // True when the value changed.
    static bool setHideMatchNoChangeTables(bool hide);
    static bool getHideMatchNoChangeTables();

    static void selectAll();
    static void deselectAll();
    static uint32_t getNumSelected();
    static uint32_t getTotalNum();
    static const std::vector<goxDBUpdateData>& getEntries();

    // The root for the empty path; a path past a node's children ends at a shared empty node.
    static const goxDBUpdateItem& getUpdateItem(const goxIntPath& path);
    static uint32_t getNumChildren(const goxIntPath& path);
    static bool isPathSelectable(const goxIntPath& path);
    // Of the entries whose path passes the node (an info node: its parent): 0 every one
    // unticked, 1 every one ticked, 2 mixed or none.
    static int32_t getSelectionState(const goxIntPath& path);
    static void selectPath(const goxIntPath& path, bool select);

    // The ticked entries of this and the object-list model; with false table entries lose
    // their structure-match flag.
    static UpdateDataMap getUpdateData(bool keepTableStructureMatch);

    // Writes the ticked attribute values, one request per object (into `workspace` when its
    // text is not empty, else each object's own), and records a result per attribute.
    static void writeUpdatesToDB(const goxWorkspaceID& workspace, bool canWriteInheritedAttribute);
    static const WriteResults& getWriteResults();
    // The values of one placed value split at its separator.
    static std::vector<std::wstring> getValueArrayFromString(const std::wstring& value, const std::wstring& separator);
    // The description of one written attribute: where it was written and the value placed.
    static std::wstring makeResultString(const goxObjectWriteDetail& detail, const goxAttribID& attribute,
                                         const UpdateDataMap& updates, const goxWorkspaceID& workspace);

private:
    static void rebuildTree();
};
