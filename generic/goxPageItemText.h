#pragma once
// The page item of one text frame (or of the text of a table cell, or of inline text) whose story
// holds reference tags. It never reads or edits the story itself: it reaches it through its text
// helper and walks the tags with a tag iterator the host makes for that helper. For every tag the
// walk meets it makes one reference object of the tag's class (getRefHandler) and lets it do the
// work; the references call back for the item-wide settings that steer them: the action state
// (which version, context, workspace and object to write into the tags, whether the update is
// forced, whether values may change) and the update options of the running update.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "LayerVersionDetails.h"
#include "goxContextID.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVATextIterator.h"
#include "goxPageItem.h"
#include "goxPageItemTextHelper.h"
#include "goxWorkspaceID.h"

class goxFrameUpdateDataManipulator;
class goxPageItemTable;
class goxQueryHolder;
class goxRef;

class goxPageItemText : public goxPageItem {
public:
    // Bits of the action state.
    enum ActionState : uint32_t {
        kActionSetContext = 0x0001,                // write the override context into each reference
        kActionSetWorkspace = 0x0002,              // write the override workspace
        kActionSetObject = 0x0004,                 // write the layer-action object
        kActionOverrideVersion = 0x0008,           // write even where a context or workspace is set
        kActionSetVersionObject = 0x0010,          // write the override version object ID
        kActionForced = 0x0020,                    // forced update; with kActionSetObject always write it
        kActionClearTemplateContext = 0x0040,      // remove "C" from each reference
        kActionKeepMatchingValue = 0x0080,         // keep a placed value that matches
        kActionVersionChange = 0x0100,             // a version change is applied
        kActionRepeatArea = 0x0200,                // update repeat areas without update options
        kActionSuppressAttributeResolve = 0x0400,  // references do not resolve attribute values
        kActionClearVersion = 0x0800,              // remove "VO" from each reference
        kActionDontUpdateValue = 0x1000,           // placed values stay, only tags change
        kActionUpdateTableMarkings = 0x2000,       // table markings are to be updated
    };

    // How far the forward walk goes.
    enum ProcessControl {
        kProcessAll = 0,                  // every tag; never stop for overflow
        kProcessStopAtTableOverflow = 1,  // like kProcessStopAtOverflow, testing only table tags
        kProcessStopAtOverflow = 2,       // stop at the first tag outside an overset frame
    };

    // The reference classes, by the tag names that select them, in the order names are tried.
    enum RefKind {
        kTextRef,                      // "KOVAREF"
        kCondRef,                      // "KOVACOND"
        kRepeatRef,                    // "KOVAREPEAT"
        kRepeatObjectRef,              // "KOVAOBJ"
        kTableRef,                     // "KOVATABLE"
        kAttributeGroupRef,            // "KOVAGROUP"
        kAttributeGroupAttributeRef,   // "KOVAAGOBJ"
        kRefKindCount
    };
    // The tag name of a kind.
    static const wchar_t* getRefKindName(RefKind kind);

    // Takes both helpers over (either may be null); the options are borrowed (may be null).
    goxPageItemText(goxPageItemHelper* helper, goxPageItemTextHelper* textHelper, const goxUpdateOptions* options);
    // No helpers, no options: the new text page item adopts its helpers later.
    goxPageItemText();
    // Deletes the pending reference, then the text helper, then the base the page item helper.
    ~goxPageItemText() override;

    // --- Overrides of goxPageItem. ---
    // The base's, then the text helper's.
    void setPageItemIDData(const goxPageItemIDData& id) override;
    // No pending reference.
    bool isFullyPlaced() const override;
    // Copies this frame's text into the target's story near the point (a text target with a helper only).
    void copyInto(goxPageItem* destination, double x, double y) override;
    int getOversetState() const override;
    std::unique_ptr<goxPageItem> resyncPageItem(goxPageItem* item) override;
    void setTableCellData(const goxTable::Row::Cell& cell, const goxXMLElement& element, const goxTable& table,
                          const goxPageItemTableHelper* tableHelper) override;
    // The largest minimum height of the inline children, never below 0.5.
    double getMinHeight() const override;
    // A new text helper cloned from this item's (owned by the caller); null without one.
    goxPageItemTextHelper* createTextHelper() const override;
    // The item's own text helper (not a copy).
    goxPageItemTextHelper* getPageItemTextHelper() const override;
    // The IDs of all frames of the story, in story order.
    std::vector<goxPageItemIDData> getPageItemDataList() const override;
    void updateTableCell(const goxTable::Row::Cell& cell, const goxVersionedRef& ref, const goxTable& table,
                         const goxPageItemTableHelper* tableHelper, const goxUpdateOptions& options) override;
    bool canModify() const override;
    std::string getPageItemType() const override { return "TEXT"; }
    // The frame, then its assets and whole tables, then the story.
    void setLockState(bool lock) override;
    bool isLocked() const override;
    // Comes with the document dump: writes nothing yet.
    void dumpItem(goxDumpDocumentHandler& handler) const override;
    // The template item applies the place data to this frame as to any other.
    void applyToTemplateSection(goxTemplateItem* item, const goxPlaceData& placeData, ApplyCache& cache) override;
    // Places every item of the place data at the insertion point nearest to its destination, in
    // list order; an item without object writes only its tag. Answers 1 when any item was placed.
    int place(goxPlaceData& placeData) override;
    // Wraps the story range in the tag of the tag type (repeat or condition); false when a tag
    // could not be written (the story is then as it was).
    int createTag(long start, long end, goxPlaceData::TagType type, const goxPlaceData& placeData) override;
    // Copies a text frame's applied content (from its first position to its story's end, or the
    // given range within that) to the end of this story and processes the tags copied. False when
    // the copy did not arrive (this frame's data is then as it was).
    int appendAppliedContentFrom(const goxPageItem* source, const goxPlaceData& placeData, long start,
                                 long end) override;
    // Replaces the tag covering the selection by the place data's reference.
    void replaceSelection(long start, long end, goxPlaceData& placeData) override;
    // Whether the range lies in this story, else whether an inline child (a table cell) takes it:
    // this item then stands for that child's text.
    bool mutateToTextRange(long start, long end) override;
    // Ends the frame at y and continues the story in a new linked frame, which takes over the
    // pending placement and the action settings.
    std::unique_ptr<goxPageItem> split(double y) override;
    // The update road: queries for the prefetch, the update from it, and the placed objects.
    void getUpdateQuery(goxQueryHolder& query, const goxUpdateOptions& options, bool forTemplateSection) override;
    // The frame's own source query, then every tag's.
    void addDBQueryTo(goxQueryHolder& query) override;
    // The queries of a layer version change: every tag once for each version that maps the frame's layer.
    void addDBQueryTo(goxQueryHolder& query, const goxVersionDetailList& versions, const goxKOVAObjectRef& object,
                      long start, long end) override;
    // The story (one tag for a range), then the inline children; answers the children's result.
    bool update(const goxUpdateOptions& options) override;
    void addPlacedObjects(std::set<goxKOVAObjectRef>& objects) override;
    // The comparison road: the placed values of the frame, and whether one entry still matches
    // the server (the entry leaves with the server's value filled in).
    using goxPageItem::getUpdateData;
    goxFrameUpdateData getUpdateData(goxQueryHolder& query, bool writeback) override;
    bool compareFrameUpdateDataWithDB(const goxFrameUpdateData& frameData, goxFrameUpdateData::UpdateData& update,
                                      const goxFrameUpdateData::ObjectData& object, bool writeback) const override;
    // The place data of the tag covering the selection (its start in *position when given);
    // empty when no tag covers it.
    goxPlaceData getPlaceDataForSelection(long start, long end, long* position) override;
    // How the frame's area is used by plain text and placed attributes, and what does not fit.
    void getSpaceUsage(goxSpaceUsageModel::FrameInfo& info) const override;

    // --- Layer actions, relinking and transformations. ---
    // Every tag's query in the layer's version (only the tag objects in memory change), then the
    // assets'.
    using goxPageItem::getLayerActionQuery;
    void getLayerActionQuery(goxQueryHolder& query, const LayerVersionDetails& details,
                             bool forTemplateSection) override;
    // The frame's own data, then, when the map holds the frame's layer, the whole story in the
    // layer's version (from its end) and the assets; a template section's frame goes its own way.
    bool layerAction(const goxLayerMap& map, bool templateSections, bool passOn, DataUpdateRule rule,
                     bool repeatAreas) override;
    // As a layer action that also points every tag at the object; assets and tables follow.
    bool changeKOVALinks(const goxKOVAObjectRef& object, const goxLayerMap& map, bool passOn,
                         DataUpdateRule rule) override;
    // The frame's version data, then every tag's version key.
    void eraseVersionInformation() override;
    // Tags of publication sections the map moves to other IDs are rewritten; then the frame's data.
    void relinkDocument(const std::map<std::wstring, std::wstring>& idMap,
                        const std::map<std::wstring, goxVersionDetail>& versions,
                        const goxUpdateOptions& options) override;
    // The version of every versioned tag, under the frame's layer.
    void getMountedLayerVersionData(goxLayerMap& map) override;
    // The same, into the probe, stopping at the tag that decides the layer.
    void addMountedLayerVersions(goxLayerVersionProbe& probe) override;
    // The attribute/transformation pairs of the tags the server no longer accepts.
    void findInvalidTransformations(std::set<AttributeTransformation>& found) const override;
    // Removes the transformation from the tags whose pair is listed; always true.
    bool removeAttributeTransformations(const std::set<AttributeTransformation>& transformations) override;

    // --- Templates, galley pickup, fitting and splitting. ---
    // Fills the frames of the story from the place data, the story's first frame deciding for
    // all of them through the cache: 1 applied, 2 the frame was empty and is removed (its
    // helpers are then gone), 0 not reached. A template-section frame applies its section.
    int applyToTemplate(const goxPlaceData& placeData, bool templateSections, ApplyCache& cache, unsigned long* count,
                        goxTemplateItem* item) override;
    // Copies a range of a galley frame's story (its shown text to the story end when start or
    // end is negative) to the end of this story and processes the tags copied.
    int pickupGalleyRange(const goxPageItem* source, const goxUpdateOptions& options, long start, long end) override;
    // The context, workspace and object of the innermost tag covering the range.
    void getSelDataHolder(long start, long end, goxKOVAPageItemDataHolder& holder) override;
    // A frame whose height follows its content grows towards the limit while its references
    // continue placing; true when its bottom moved.
    bool adjust(double limit, double* newBottom) override;
    // Where the frame may split: at the top of its only plug-in table unless the plug-in keeps
    // that table together, else where the text allows.
    bool canSplit(double* splitPosition, bool check) const override;
    // Of the frame's plug-in tables (counted into count), the one with the greatest bottom among
    // those that begin above y and are not empty; the caller's.
    std::unique_ptr<goxPageItemTable> getLastVisiblePluginTableBelow(double y, int& count) const;
    // The frame's text with the tags' placed values, and their references (or the frame's cell
    // origins) with those of its children.
    goxTable::Row::Cell getCell() const override;
    // Finds the object's attribute values in the frame's plain text and puts tags in their place;
    // a frame where nothing was found is counted in notConverted and filled with the colour.
    void convertToTemplate(const goxObjectDetail& object, const std::wstring& colour, int& converted,
                           int& notConverted, int& unmatched) override;

    // --- Own virtual operations. ---
    virtual void resetPageItemTableModelIDData(const goxPageItemIDData& id);
    // Inserts text at the story position nearest to the point.
    virtual bool insertText(const std::wstring& text, double x, double y);

    // --- Placing. ---
    // Like place, at a story position; items without object are processed all the same.
    bool place(goxPlaceData& placeData, long position);
    // Prepares the action state for placing: the frame's context and version object, the place
    // data's object and workspace (else the frame's), forced or keep-values.
    void setActionStates(const goxPlaceData& placeData);
    // The reference of the place data's current item, without parent; null when its kind makes none.
    std::unique_ptr<goxRef> createRefFromPlaceData(const goxPlaceData& placeData) const;
    // The references the table cells of the story were placed from.
    std::vector<goxReference> getTableCellOrigins() const;

    // --- The update road. ---
    // The queries of the tags of one object (every tag for an empty object), in the frame's
    // context, version and workspace.
    void addDBQueryTo(goxQueryHolder& query, const goxKOVAObjectRef& object);
    // Every tag's update data (marked tags only for a write-back).
    void getRefUpdateData(goxFrameUpdateDataManipulator& collector, goxQueryHolder& query, bool writeback);

    // --- Space usage. ---
    // The usage of a story range; the walk starts at iteratorStart.
    void getSpaceUsage(goxSpaceUsageModel::FrameInfo& info, long from, long iteratorStart, long to, bool overset,
                       bool attributesOnly) const;
    void addUsageText(goxSpaceUsageModel::FrameInfo& info, long from, long to, bool overset) const;
    void addUsageAttrib(goxSpaceUsageModel::FrameInfo& info, long from, long to, bool overset,
                        const goxRef& reference) const;

    // --- State. ---
    // With update options their "forced" switch, else bit kActionForced.
    bool isForcedUpdate() const;
    bool isRepeatAreaUpdate() const;
    bool isAttributeGroupUpdate() const;
    bool isUpdateActive() const { return fUpdateOptions != nullptr; }
    bool isVersionChangeActive() const { return (fActionState & kActionVersionChange) != 0; }
    bool isSuppressAttributeResolve() const { return (fActionState & kActionSuppressAttributeResolve) != 0; }
    bool isKeepMatchingValue() const { return (fActionState & kActionKeepMatchingValue) != 0; }
    void setDontUpdateValue() { fActionState |= kActionDontUpdateValue; }
    bool isDontUpdateValue() const { return (fActionState & kActionDontUpdateValue) != 0; }
    bool isUpdateTableMarkings() const { return (fActionState & kActionUpdateTableMarkings) != 0; }
    bool isForTemplateSection() const { return fForTemplateSection; }
    bool isContinuingPlace() const { return fContinuingPlace; }
    // A reference whose edit the host refused notes it here; the running update then answers false.
    void noteRefusedEdit() { fEditRefused = true; }
    bool hadRefusedEdit() const { return fEditRefused; }

    uint32_t getActionState() const { return fActionState; }
    void setActionState(uint32_t state) { fActionState = state; }
    const goxUpdateOptions* getUpdateOptions() const { return fUpdateOptions; }
    void setUpdateOptions(const goxUpdateOptions* options) { fUpdateOptions = options; }
    long getProcessToIndex() const { return fProcessToIndex; }
    void setProcessToIndex(long index) { fProcessToIndex = index; }
    goxRef* getContinuingRef() const { return fContinuingRef.get(); }

    // Layer actions and relinking: a version change with the details' version, context and workspace.
    void setActionStates(const LayerVersionDetails& details);
    // An update: the options' version change, table markings and value rule, or-ed onto the state.
    void setActionStateForUpdate();
    // The action state, overrides and update options of another item (nothing for null).
    void copyActionSettings(const goxPageItemText* other);

    // --- The reference walk. ---
    // The reference of the iterator's current tag, with the given parent; null for a name no
    // class answers to and for a reference the running update leaves out. skipContent (the caller
    // sets it false) becomes true when a marked tag was left out: its content is still to be walked.
    std::unique_ptr<goxRef> getRefHandler(const goxKOVATextIteratorPtr& iterator, bool& skipContent,
                                          goxRef* parent) const;
    // The iterator at the innermost tag enclosing the story range, taken out of the caller's
    // pointer when it is that iterator; null when no tag encloses it.
    goxKOVATextIteratorPtr iterToRange(goxKOVATextIteratorPtr& iterator, long start, long end) const;
    goxKOVATextIteratorPtr getIteratorForRange(long start, long end) const;
    // Walks this frame forward from fProcessToIndex, processes the references and records where the
    // next frame must start; answers how many references had a value.
    int32_t processText(ProcessControl control);
    // Processes the references of a story range; answers how many had a value.
    int32_t processTextRange(long start, long end);
    // Processes every top-level reference from the last to the first.
    void processInReverse();
    // Applies the action state to one reference; true when it changed it.
    bool performAction(goxRef* reference, bool keepObject);
    // Writes one reference back into its tag.
    void replaceReference(goxKOVATextIteratorPtr& iterator, goxRef* reference, bool suppressResolution);

    // --- Dump. ---
    void dumpTextRange(std::ostream& out, long from, long threadStart, long to) const;
    void dumpStaticText(std::ostream& out, long from, long to) const;

    // --- Members that forward to the helpers. ---
    void setFillColour(const std::wstring& colour, double tint);
    double getUsedWidth() const;
    goxPageItemIDData getNextLinkedFrame() const;
    bool isLastFrame() const;

protected:
    // A pending table reference runs its mount plug-in over this frame and the new part before
    // split hands it over; nothing for other references.
    void handOverContinuingTable(goxPageItemText* next);
    // Whether a placed table still matches the server's: asked of the table anchored in the
    // entry's range, which fills in the structure match, the server's value and the changes.
    bool compareTableWithDB(const goxFrameUpdateData& frameData, goxFrameUpdateData::UpdateData& update,
                            const goxFrameUpdateData::ObjectData& object, bool writeback) const;
    // The table of this frame anchored in the text range, or none.
    std::unique_ptr<goxPageItemTable> tableAnchoredIn(long start, long end) const;
    // Processes the content of a tag the running update left out; answers how many references
    // in it had a value.
    int32_t processSkippedContent(goxKOVATextIterator& iterator);
    // Makes the reference object of a tag whose name selects the kind; null while the kind's class
    // is not part of this system yet.
    virtual std::unique_ptr<goxRef> createRef(RefKind kind, const goxXMLElement& tag, goxRef* parent) const;
    // Places every item of the place data at one story position, the last first so that they read
    // in list order; with bareTags, an item without object writes its tag alone. Answers whether
    // any item was placed.
    bool placeItemsAt(goxPlaceData& placeData, long position, bool bareTags);

    uint32_t fActionState = 0;
    goxContextID fContextID;               // the override context
    goxWorkspaceID fWorkspaceID;           // the override workspace
    goxKOVAObjectRef fObjectRef;           // the layer-action object
    std::wstring fVersionObjectID;         // the override version object ID
    const goxUpdateOptions* fUpdateOptions = nullptr;  // the running update's options; not owned
    long fProcessToIndex = 0;              // where the forward walk of this frame starts
    std::unique_ptr<goxRef> fContinuingRef;  // the reference that did not fit into this frame
    bool fForTemplateSection = false;
    bool fContinuingPlace = false;         // an adjustment continues a placement
    bool fEditRefused = false;             // the host refused an edit of a reference since the update began
    std::unique_ptr<goxPageItemTextHelper> fTextHelper;
};
