#pragma once
// The host-independent model of one frame (text frame, graphic frame, group, table part, button,
// multi-state object). Every question about the real frame goes through the owned helper; a page
// item without helper answers every host question with an empty default and changes nothing.
// The kinds derive from it and replace its virtual operations; the base behaviour here is what
// every kind falls back on. Page items are short-lived views: whoever receives one owns it.
//
// The frame's persisted data (its "KOVAPAGEDATA" and "KOVAPLACE") is never edited in place: an
// operation copies it, changes the copy and stores the copy whole through the helper.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AttributeTransformation.h"
#include "LayerVersionDetails.h"
#include "goxBaseClass.h"
#include "goxFrameUpdateData.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxLayerMap.h"
#include "goxLayerVersionProbe.h"
#include "goxObjectDetail.h"
#include "goxPageItemHelper.h"
#include "goxPageItemIDData.h"
#include "goxPlaceData.h"
#include "goxSpaceUsageModel.h"
#include "goxTable.h"
#include "goxUpdateOptions.h"
#include "goxVersionDetail.h"
#include "goxVersionDetailList.h"
#include "goxXMLElement.h"

class goxDumpDocumentHandler;
class goxPageItemTableHelper;
class goxPageItemTextHelper;
class goxQueryHolder;
class goxRef;
class goxTemplateItem;
class goxVersionedRef;

class goxPageItem : public goxBaseClass {
public:
    // How a layer action or relinking treats values; the base only passes it on.
    enum DataUpdateRule { UpdateValue = 0, KeepMatchingValue = 1, DontUpdateValue = 2 };

    // One entry of the cache that template application keeps per frame.
    class CachedApplyToTemplateData {
    public:
        bool pending = true;         // false once applyToTemplate has run for it
        int result = 0;              // its result, valid once pending is false
        goxPageItem* item = nullptr;  // not owned
    };
    using ApplyCache = std::map<goxPageItemIDData, CachedApplyToTemplateData>;
    using UpdateDataMap = std::map<goxPageItemIDData, goxFrameUpdateData>;

    goxPageItem() = default;
    // Takes the helper over (null allowed).
    explicit goxPageItem(goxPageItemHelper* helper);
    explicit goxPageItem(std::unique_ptr<goxPageItemHelper> helper);
    goxPageItem(const goxPageItem&) = delete;
    goxPageItem& operator=(const goxPageItem&) = delete;

    // --- The virtual operations, in the order of the virtual table. ---
    // Forgets the mounted items without deleting them and deletes the helper (not the frame).
    ~goxPageItem() override;
    // The frame's box, or with wholeSection that of its whole template section; with mustExist
    // false when the frame is gone.
    virtual bool getLocation(double& left, double& top, double& right, double& bottom, bool wholeSection,
                             bool mustExist) const;
    // The frame data's "CS".
    virtual int getCanSplitOption() const;
    // Whether the frame may split; moves the split point off the mounted items of a section.
    virtual bool canSplit(double* splitPoint, bool moveUp) const;
    // Rebinds the item to another frame.
    virtual void setPageItemIDData(const goxPageItemIDData& id);
    virtual void getUpdateQuery(goxQueryHolder& query, const goxUpdateOptions& options, bool flag);
    virtual bool update(const goxUpdateOptions& options);
    virtual int place(goxPlaceData& placeData);
    virtual bool isFullyPlaced() const;
    virtual void getLayerActionQuery(goxQueryHolder& query, const LayerVersionDetails& details, bool hasSource);
    // Stores the version of the frame's layer (when the map names it) in the frame data.
    virtual bool layerAction(const goxLayerMap& map, bool flag1, bool flag2, DataUpdateRule rule, bool flag4);
    // The base form applies the base layer action, whatever the kind; the object is not used.
    virtual bool changeKOVALinks(const goxKOVAObjectRef& object, const goxLayerMap& map, bool flag,
                                 DataUpdateRule rule);
    // Records the placement; the count becomes 0.
    virtual int applyToTemplate(const goxPlaceData& placeData, bool flag, ApplyCache& cache, unsigned long* count,
                                goxTemplateItem* parent);
    // Tiles the mounted items within the frame's page.
    virtual bool reflow();
    virtual void copyInto(goxPageItem* destination, double dx, double dy);
    // Re-fits the frame; true when its bottom moved by more than 0.001.
    virtual bool adjust(double limit, double* newBottom);
    virtual void move(double dx, double dy);
    // Deletes the host frame.
    virtual void destroy();
    virtual int getOversetState() const;
    virtual int appendAppliedContentFrom(const goxPageItem* source, const goxPlaceData& placeData, long start, long end);
    virtual int pickupGalleyRange(const goxPageItem* source, const goxUpdateOptions& options, long start, long end);
    // A new part for the same frame holding the mounted items below the split point.
    virtual std::unique_ptr<goxPageItem> split(double splitPoint);
    virtual std::unique_ptr<goxPageItem> resyncPageItem(goxPageItem* partner);
    virtual int createTag(long start, long end, goxPlaceData::TagType type, const goxPlaceData& placeData);
    // Adds the frame's source-reference query.
    virtual void addDBQueryTo(goxQueryHolder& query);
    virtual void addDBQueryTo(goxQueryHolder& query, const goxVersionDetailList& versions,
                              const goxKOVAObjectRef& object, long start, long end);
    // A record without object data, carrying the frame's context and master version.
    virtual goxFrameUpdateData getUpdateData(goxQueryHolder& query, bool flag);
    // Enters the frame's record into the map when it has object data.
    virtual void getUpdateData(UpdateDataMap& map, goxQueryHolder& query, bool flag);
    virtual bool compareFrameUpdateDataWithDB(const goxFrameUpdateData& frameData,
                                              goxFrameUpdateData::UpdateData& update,
                                              const goxFrameUpdateData::ObjectData& object, bool flag) const;
    virtual void doneChildren(goxQueryHolder& query);
    virtual void getSelDataHolder(long start, long end, goxKOVAPageItemDataHolder& data);
    virtual bool mutateToTextRange(long start, long end);
    virtual bool mutateToTextRangeInline(long start, long end, std::unique_ptr<goxPageItemHelper>& helper,
                                         std::unique_ptr<goxPageItemTextHelper>& textHelper);
    virtual void setTableCellData(const goxTable::Row::Cell& cell, const goxXMLElement& element, const goxTable& table,
                                  const goxPageItemTableHelper* tableHelper);
    virtual void addPlacedObjects(std::set<goxKOVAObjectRef>& objects);
    virtual double getMinHeight() const;
    virtual void getMountedLayerVersionData(goxLayerMap& map);
    // Adds the versions the frame's references show on its layer to the probe, when the probe
    // still wants that layer; a frame with many references stops once the layer is decided.
    virtual void addMountedLayerVersions(goxLayerVersionProbe& probe);
    virtual std::wstring getLayerName() const;
    // The frame data with its version context and workspace refreshed from the version service.
    // `fetched`, when given, becomes false when the master version's details could not be looked
    // up (the data then stays as stored).
    virtual goxKOVAPageItemDataHolder getKOVAPageItemDataWithVersionUpdates(bool* fetched = nullptr);
    virtual void getSpaceUsage(goxSpaceUsageModel::FrameInfo& info) const;
    virtual goxPageItemTextHelper* createTextHelper() const;
    virtual goxPageItemTextHelper* getPageItemTextHelper() const;
    virtual goxKOVAPlaceDataHolder getPlaceDataHolder() const;
    virtual void setPlaceDataHolder(const goxKOVAPlaceDataHolder& data);
    virtual goxPlaceData getPlaceDataForSelection(long start, long end, long* length);
    virtual void replaceSelection(long start, long end, goxPlaceData& placeData);
    // This item's own ID alone (a story part answers all the story's frames).
    virtual std::vector<goxPageItemIDData> getPageItemDataList() const;
    // Moves the frame's version information from old version IDs to new ones.
    virtual void relinkDocument(const std::map<std::wstring, std::wstring>& sections,
                                const std::map<std::wstring, goxVersionDetail>& versions,
                                const goxUpdateOptions& options);
    virtual goxTable::Row::Cell getCell() const;
    virtual void updateTableCell(const goxTable::Row::Cell& cell, const goxVersionedRef& ref, const goxTable& table,
                                 const goxPageItemTableHelper* tableHelper, const goxUpdateOptions& options);
    virtual bool canModify() const;
    virtual bool canMove() const;
    // With true: clears "D" (bit 1) and removes the source reference (bit 2), storing once.
    virtual int setForTemplateSection(bool section);
    virtual int getSpreadIndex() const;
    virtual std::string getPageItemType() const;
    virtual void findInvalidTransformations(std::set<AttributeTransformation>& found) const;
    virtual bool removeAttributeTransformations(const std::set<AttributeTransformation>& transformations);
    virtual void setLockState(bool lock);
    virtual bool isLocked() const;
    virtual void eraseVersionInformation();
    virtual void dumpItem(goxDumpDocumentHandler& handler) const;
    virtual void convertToTemplate(const goxObjectDetail& object, const std::wstring& name, int& a, int& b, int& c);
    virtual int processTemplateSection(const goxPlaceData& placeData, ApplyCache& cache, unsigned long* count,
                                       goxTemplateItem* parent);
    virtual void handleTemplateSection(ApplyCache& cache, goxTemplateItem* parent);
    // After a mount placed the section's parts: the item stands for the first part and reflows.
    virtual void finishedMounting();
    virtual bool processTemplateSectionLayerAction(const goxLayerMap& map, bool flag, DataUpdateRule rule);
    virtual void applyToTemplateSection(goxTemplateItem* item, const goxPlaceData& placeData, ApplyCache& cache);
    virtual bool updateChildren(const goxUpdateOptions& options);

    // --- Non-virtual members. ---
    // The frame's data; without helper one process-wide empty holder.
    const goxKOVAPageItemDataHolder& getKOVAPageItemData() const;
    void setKOVAPageItemData(const goxKOVAPageItemDataHolder& data);
    // Without helper an item is neither equal nor unequal to anything.
    bool operator==(const goxPageItem& other) const;
    bool operator!=(const goxPageItem& other) const;
    // True only when both items and both helpers exist and stand for the same frame.
    bool equals(const goxPageItem* other) const;
    bool isInItemBox(double x, double y) const;
    bool isGroupItem() const;
    // a > b + 0.00001.
    static bool significantlyGreater(double a, double b) { return a > b + 0.00001; }
    bool removeMountedItem(goxPageItem* item);
    void addPageItem(std::set<goxPageItem*>& items) const;

    // Adds the request's version IDs that the data does not list yet; true when any was added.
    bool setAppliedVersionList(goxKOVAPageItemDataHolder& data, const goxPlaceData& placeData) const;
    // Records in the frame data where a placement came from.
    void storePlaceInfo(const goxPlaceData& placeData);
    // Updates the frame's children (group members, tables and inline items) with the options.
    void updateContents(const goxUpdateOptions& options);

    // --- Template sections: placing, rebuilding and relinking the parts. ---
    // Binds the copy (the template item's page item) to the object, fills it and mounts it.
    void handleCopiedSection(std::unique_ptr<goxTemplateItem>& item, const goxKOVAObjectRef& object,
                             const goxVersionDetailList& versions,
                             ApplyCache& cache);
    // Updates the parts whose object is still referenced; they and their objects leave the lists.
    void updatePageItems(std::vector<goxPageItem*>& parts, std::vector<goxObjectDetail>& objects,
                         const goxUpdateOptions& options);
    // Rebuilds the remaining parts, one per remaining object, in order; both leave the lists.
    void updateReplaceItems(std::vector<goxPageItem*>& parts, std::vector<goxObjectDetail>& objects);
    // Lays out a new copy of this frame per object after (x, y), wrapping at "MAX".
    void updateAddItems(double x, double y, double run, std::vector<goxObjectDetail>& objects, bool forced);
    // Rebinds this part to the object and rebuilds its contents (an empty object clears them).
    // False (nothing changed) when the master version's details could not be looked up.
    bool replaceContents(const goxObjectDetail& object);
    // Relinks existing parts to reference objects; relinked parts and the objects they took
    // leave the lists.
    void existingItemLayerAction(std::vector<goxPageItem*>& parts, std::vector<goxObjectDetail>& objects,
                                 bool matchByObject, const goxLayerMap& map, bool flag, DataUpdateRule rule);

    // A layer action's query for this frame; a section is queried once, through its last part.
    void getLayerActionQuery(goxQueryHolder& query, const LayerVersionDetails& details);
    // Merges one reference's version into the layer map under the layer name; what conflicts
    // with another reference on the same layer is left empty.
    static void setLayerMap(const goxRef& ref, goxLayerMap& map, const std::wstring& layerName);
    // The version, context, workspace and template-context flag one reference shows.
    static LayerVersionDetails getLayerVersionDetails(const goxRef& ref);
    // A copy of the frame data with the layer's version applied; nothing is stored.
    goxKOVAPageItemDataHolder getAppliedLayerActionPageItemDataHolder(const LayerVersionDetails& details) const;

    // The parts of this frame's template section, in document order; the caller deletes them.
    std::vector<goxPageItem*> findAllSectionParts(bool all) const;
    // True when this frame is the last part of its section, or the section has no parts.
    bool lastPartInSection() const;

    bool reflow(double limit);
    // Tiles the items page by page, each within its page.
    bool reflowItems(const std::vector<goxPageItem*>& items);
    // Tiles the items in rows (across) or columns, wrapping at "MAX"; no move below the limit.
    bool reflowItems(const std::vector<goxPageItem*>& items, double limit);
    bool reflowItemsRTL(const std::vector<goxPageItem*>& items, double limit, const goxKOVAPageItemDataHolder& data);

    goxPageItemHelper* getHelper() const { return fHelper.get(); }
    const std::vector<goxPageItem*>& getMountedItems() const { return fMountedItems; }
    double getSplitOffset() const { return fSplitOffset; }

protected:
    std::unique_ptr<goxPageItemHelper> fHelper;
    std::vector<goxObjectDetail> fRefObjects;  // reference objects of the section not yet mounted
    double fSplitOffset = 0.0;                 // this part's content offset within its section
    std::vector<goxPageItem*> fMountedItems;   // the section's parts mounted for this frame; not owned
};

// The detail a relinked version maps to: its own entry, else the first entry with a layer
// mapping onto the layer, else the only entry when it maps no layers; null when none.
const goxVersionDetail* getMappedVersionDetail(const std::map<std::wstring, goxVersionDetail>& versions,
                                               const std::wstring& versionID, const std::wstring& layerName);

// Where a section's items end: across, the right and top of the lowest (then rightmost) item and
// the extent from the leftmost left; otherwise the left and bottom of the rightmost (then lowest)
// item and the extent from the topmost top. Exact comparisons; zeros for no items.
void calcOldPosition(const std::vector<goxPageItem*>& items, bool across, double& x, double& y, double& extent);
// The order of section parts: by top, then left, then layer name.
bool topLeftCompare(const goxPageItem* a, const goxPageItem* b);
