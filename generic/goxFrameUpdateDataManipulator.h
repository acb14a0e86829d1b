#pragma once
// Collects the update data of one frame (what it shows of which server object), removes the
// pieces that the server still holds unchanged, and writes a document's update data as the
// reply of the "checkDBUpdate" action.
#include <set>
#include <string>

#include "goxAssetDetail.h"
#include "goxAttribID.h"
#include "goxBaseClass.h"
#include "goxContextID.h"
#include "goxFrameUpdateData.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxPageItem.h"
#include "goxPageItemIDData.h"
#include "goxWorkspaceID.h"

class goxDocument;

class goxFrameUpdateDataManipulator : public goxBaseClass {
public:
    // The collector the "checkDBUpdate" action runs on.
    static goxFrameUpdateDataManipulator& it();

    goxFrameUpdateDataManipulator(const goxContextID& context, const std::wstring& version);
    explicit goxFrameUpdateDataManipulator(const goxFrameUpdateData& data);
    explicit goxFrameUpdateDataManipulator(goxFrameUpdateData&& data) : frameData(std::move(data)) {}
    ~goxFrameUpdateDataManipulator() override = default;

    // Appends the other's pieces per object; this collector's context and version stay.
    goxFrameUpdateDataManipulator& operator+=(const goxFrameUpdateDataManipulator& other);

    // The assets an asset frame shows.
    void add(const goxKOVAPageItemDataHolder& data, const std::set<goxAssetDetail>& assets);
    // An attribute value; an equal piece already listed is not added again.
    void add(const goxContextID& context, const goxWorkspaceID& workspace, const goxKOVAObjectRef& object,
             const goxAttribID& attribute, int32_t start, int32_t end, const std::wstring& placedValue,
             const std::wstring& separator, const std::wstring& failText, const std::wstring& serverValue);
    // A table.
    void add(const goxContextID& context, const goxWorkspaceID& workspace, const goxKOVAObjectRef& object,
             const goxAttribID& attribute, int32_t start, int32_t end, const std::wstring& placedTable);
    // A template section (true) or a repeat area (false) and the objects placed in it.
    void add(const goxContextID& context, const goxWorkspaceID& workspace, const goxKOVAObjectRef& object,
             const std::set<goxKOVAObjectRef>& placedObjects, const goxAttribID::SourceRefID& source,
             bool templateSection, int32_t start, int32_t end);
    // A conditional reference; added whatever the identifying values.
    void add(const goxContextID& context, const goxWorkspaceID& workspace, const goxKOVAObjectRef& object,
             int32_t start, int32_t end);
    // An attribute group and the attributes placed from it.
    void add(const goxContextID& context, const goxWorkspaceID& workspace, const goxKOVAObjectRef& object,
             const std::set<goxAttribID>& placedAttributes, const goxAttribID& group, int32_t start, int32_t end);

    // Keeps only the pieces that differ from the server (read through the caches); frames left
    // without pieces leave the map. False when a piece's server side could not be looked up (no
    // login, a failed call): the walk stops there and the data is then of no use.
    static bool removeNoChangeItems(goxPageItem::UpdateDataMap& map, bool writeback);
    static bool removeNoChangeItems(goxFrameUpdateData& data, const goxPageItemIDData& frame, bool writeback);

    static const wchar_t* getElementName() { return L"checkDBUpdate"; }
    // Answers a "checkDBUpdate" request for the document. The reply's forms:
    // - a document without changes: "<checkDBUpdate >", a line break and "</checkDBUpdate>"
    //   ("writeback"="1" in the open tag when the request asked for writeback);
    // - a document with changes: the same element with one "FrameData" block per frame between;
    // - the server data could not be fetched or compared: the element without frames whose open
    //   tag carries "error" with the reported text, e.g.
    //   "<checkDBUpdate error=\"The server data could not be fetched\" >". Callers tell a failed
    //   check from "no changes" by that attribute alone.
    std::wstring perform(goxDocument& document, const std::wstring& request);
    // The reply text for update data already collected; a non-empty `failure` is written as the
    // root's "error" attribute.
    static std::wstring writeReply(const goxPageItem::UpdateDataMap& map, bool writeback, bool fullTable,
                                   const std::wstring& failure = std::wstring());

    goxFrameUpdateData frameData;

private:
    goxFrameUpdateDataManipulator() = default;
    // The context an add uses: the one passed in, else the collector's.
    const goxContextID& contextFor(const goxContextID& context) const
    {
        return context.empty() ? frameData.context : context;
    }
    void append(const goxFrameUpdateData::ObjectData& object, const goxFrameUpdateData::UpdateData& update,
                bool unlessListed);
};
