#pragma once
// Places server objects and properties into a document. The static entry point `place` takes a
// place request and either puts a property into one frame at the destination or mounts objects
// through their templates, one handler per mounted item. The base class holds what every handler
// shares while it places one item (destination location, the page's column model and the
// current column, both documents, the request), the column navigation the handlers use, the
// publication-template, layer and version checks, and the section resolution of template frames.
//
// Kept light: goxTemplateItem.h includes this header for the saved form of template items.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Observer.h"
#include "goxColumnData.h"
#include "goxKOVAObjectRef.h"
#include "goxPageItem.h"
#include "goxPageItemIDData.h"
#include "goxPagePlaceData.h"
#include "goxPlaceData.h"
#include "goxVersionDetail.h"
#include "goxVersionDetailList.h"

class goxCachedDoc;
class goxDocument;
class goxDocumentHelper;
class goxKOVACommandSequence;
class goxLocation;
class goxQueryHolder;
class goxTemplateItem;

class goxPlaceHandler {
public:
    // One template item as saved: its frame, how it hangs from its siblings and its children.
    // The bounds, the associated frames and the split parts are not saved; the anchors and the
    // keep-together partners are kept by their frames' IDs and resolved once the whole tree is built.
    class TemplateItemRecord {
    public:
        goxPageItemIDData pageItemID;                 // unset when the item had no frame
        double topAnchorDistance = 0.0;
        double horizAnchorDistance = 0.0;
        int topAnchorType = 0;                        // 0 none, 1 top to top, 2 top to bottom
        int horizAnchorType = 0;                      // 0 none, 1 or 2
        std::set<goxPageItemIDData> topAnchors;       // the top anchors that had a frame
        goxPageItemIDData horizAnchor;                // unset when none had a frame
        std::vector<goxPageItemIDData> keepItems;     // the keep-together partners that had a frame, in order
        std::vector<TemplateItemRecord> children;     // one per child with a frame, in child order
    };

    // The hooks through which variant flat-plan mounting adapts version lookup, template copying
    // and layout pickup while it is installed as fPlaceAdaptor.
    class PlaceAdaptor : public Observer {
    public:
        ~PlaceAdaptor() override = default;
        virtual goxVersionDetailList getVersionMapping(const goxPlaceData& placeData,
                                                       const goxDocument& document) const = 0;
        virtual void pubTemplateItemsCopied(goxDocument& document, std::vector<goxPageItem*>& items) const = 0;
        virtual void docCreatedFromPubTemplate(goxDocument& document) const = 0;
        virtual bool includeItemInLayoutPickup(const std::unique_ptr<goxPageItem>& item) const = 0;
        virtual void storeLayoutPickupMappingInfo(std::set<std::wstring>& layers,
                                                  std::map<std::wstring, std::set<std::wstring>>& layerMap,
                                                  std::map<std::wstring, goxVersionDetail>& versions,
                                                  std::map<std::wstring, std::set<std::wstring>>& pickupLayers) const = 0;
        // False when the copied items could not be adapted: what was copied is not what the
        // template gives, and the place fails.
        virtual bool adaptCopiedItems(goxPlaceHandler& handler, std::vector<goxPageItem*>& items) = 0;
    };

    // What automatic pagination publishes for the one item it mounts: its command sequence, one
    // record per column part placed, the mount being performed and whether a re-split runs.
    class AutopageMountSplitInfo {
    public:
        // The minimum sizes (points) the mount asks of its first and its last split part.
        class MountEntry {
        public:
            double minFirstSplitSize = 0.0;
            double minLastSplitSize = 0.0;
        };
        // One column part of a split mount.
        class PartMountRecord {
        public:
            int32_t pageIndex = 0;
            int32_t columnIndex = 0;
            uint32_t rollbackMark = 0;  // the command sequence's mark before the part
            double height = 0.0;        // largest bottom less smallest top of the part's items
            std::vector<TemplateItemRecord> templateItems;
            bool nothingMounted = false;
        };

        goxKOVACommandSequence* commandSequence = nullptr;  // not owned
        std::vector<PartMountRecord> partMounts;
        const MountEntry* currentMount = nullptr;  // not owned; null between mounts
        bool resplitInProgress = false;
    };

    // The installed adaptor and the split information of the mount in progress; null when none.
    // Never owned; set and reset by their owners on the main thread.
    static PlaceAdaptor* fPlaceAdaptor;
    static AutopageMountSplitInfo* fActiveMountSplitInfo;

    // The index that means "no column".
    static constexpr uint32_t NO_COLUMN = static_cast<uint32_t>(-1);

    goxPlaceHandler(goxDocument* source, goxDocument* destination, goxPlaceData& placeData);
    goxPlaceHandler(const goxPlaceHandler&) = delete;
    goxPlaceHandler& operator=(const goxPlaceHandler&) = delete;

    // --- The virtual operations, in the order of the virtual table. ---
    // Moves the page model to the next page (a page is added after the last), keeping the
    // column-balancing records in line.
    virtual bool getNextColumnData();
    // Hands the object retrieval service an empty prefetch batch, then frees the page model.
    virtual ~goxPlaceHandler();
    // Moves the location to the first place at or below startY, in this column or a later one
    // (and, when allowed, on later pages), that has room below it. After 99 moves, or without a
    // next page, reports it and leaves the current column at NO_COLUMN with the result true.
    virtual bool getNextActiveColumnData(double startY, bool useGivenTop, double givenTop, bool mayAdvancePage);
    // Places the request's current item.
    virtual bool place() = 0;

    // --- The entry point and its roads. ---
    // Places the request's current item: a property into one frame (a non-empty layer restricts
    // the search for an existing frame to that layer) or objects through their templates.
    static bool place(goxDocument& destination, goxPlaceData& placeData, std::wstring layer);
    static bool placeObject(goxDocument& destination, goxPlaceData& placeData);
    static bool placeProperty(goxDocument& destination, goxPlaceData& placeData, bool asset,
                              const std::wstring& layer);
    // A new frame at the destination for a property; the pointer is left as it was when none
    // could be made.
    static void createPropertyPageItem(goxPlaceData& placeData, goxDocument& destination, bool asset,
                                       std::unique_ptr<goxPageItem>& item);
    // The request's template through the document cache; without one the user is told which
    // template was looked for.
    static bool openDocFromCache(goxPlaceData& placeData, std::unique_ptr<goxCachedDoc>& document,
                                 goxDocument& destination);

    // --- Publication template, layer and version checks. ---
    // Turns a publication template into a document and, once the user agreed per layer, brings
    // the mounted layers to the versions of the request. False only when the user declined.
    static bool checkPublicationTemplate(goxDocument& destination, const goxVersionDetailList& versions);
    // Reports every destination layer whose mounted version clashes with the version to be
    // placed there; true when any did.
    bool checkLayerVersionMatch(const goxVersionDetailList& versions);
    // The request's versions, through the installed adaptor when there is one.
    goxVersionDetailList getVersionMapping() const;
    static goxVersionDetailList getVersionMapping(const std::vector<std::wstring>& ids, const goxDocument& document);

    // --- Columns, prefetch and sections. ---
    // The first column whose right edge is at or right of x (snapping x to its left edge when
    // asked); -1 when there are no columns or x lies right of them all.
    int getPlaceCol(double& x);
    // Measures the destination page under the location and finds its column.
    bool initPlaceColumnData();
    // Fetches the server data of a template item tree in one exchange.
    void prefetchData(const std::vector<goxTemplateItem*>& items);
    void prefetchData(goxQueryHolder& query, std::vector<goxTemplateItem*> items);
    void addCurrentPlaceUsage(const goxPageItem* item);
    void setLocationY(double y);
    // Applies the place data to the item and then to its children, on a copy of the cache.
    static void resolveToSection(goxPageItem* item, const goxPlaceData& placeData, goxPageItem::ApplyCache cache);
    // Resolves frames to the section, each with the version its layer carries.
    static void resolveToSection(std::set<goxPageItem*>& items, const goxPlaceData& placeData,
                                 const goxKOVAObjectRef& section, const goxVersionDetailList& versions);
    // Destroys the items from the last to the first; the list ends empty.
    static void deleteItemList(std::vector<goxTemplateItem*>& items);
    // Destroys every page item of the set; the set keeps the (dangling) pointers.
    static void releasePageItemSet(std::set<goxPageItem*>& items);

    // The current column of the page model, or null for "no column" (NO_COLUMN or past the end).
    // Every read of a column by the current index goes through here.
    goxColumnData* getCurrentColumnData();
    const goxPagePlaceData& getPageModel() const { return fPageModel; }
    goxDocument* getDestination() const { return fDestination; }
    uint32_t getCurrentColumn() const { return fCurrentColumn; }
    bool getVersionLayerWarning() const { return fVersionLayerWarning; }
    void setVersionLayerWarning(bool warn) { fVersionLayerWarning = warn; }

protected:
    goxLocation* fLocation;  // the request's destination location
    bool fSnapToColumn;
    bool fUseFreeSpace;
    goxPagePlaceData fPageModel;
    uint32_t fCurrentColumn = 0;
    goxDocument* fSource;                   // not owned
    goxDocument* fDestination;              // not owned
    goxDocumentHelper* fDestinationHelper;  // not owned; null without one
    goxPlaceData* fPlaceData;               // not owned
    bool fVersionLayerWarning = true;

private:
    // The handler that mounts the request's current object through the template: the galley
    // handler for place in galley, the layout handler for mount type 3, else the modular one.
    static std::unique_ptr<goxPlaceHandler> createMountHandler(goxDocument& source, goxDocument& destination,
                                                               goxPlaceData& placeData);
};
