#pragma once
// The host-independent model of one open host document, reached only through its owned helper.
// A goxDocument is a short-lived view made for one operation; destroying it deletes the helper but
// leaves the host document open (close closes it). Without helper every forwarding member answers
// its empty result.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goxBaseClass.h"
#include "goxContextID.h"
#include "AttributeTransformation.h"
#include "goxDocumentNS.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAObjectRef.h"
#include "goxLayerMap.h"
#include "goxObjectDetailRequest.h"
#include "goxLocation.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPagePlaceData.h"
#include "goxPagePlan.h"
#include "goxPagePlanState.h"
#include "goxSpaceUsageModel.h"
#include "goxUpdateOptions.h"
#include "goxVersionDetail.h"
#include "goxVersionDetailList.h"

class goxDocumentHelper;
class goxPageItemIterator;

class goxDocument : public goxBaseClass {
public:
    // Takes the helper over (null allowed).
    explicit goxDocument(goxDocumentHelper* helper = nullptr);
    ~goxDocument() override;
    goxDocument(const goxDocument&) = delete;
    // Holds a clone of the other's helper (none when it has none).
    goxDocument& operator=(const goxDocument& other);

    // Closes the host document and forgets the helper; nothing without one.
    void close(bool deleteFile);

    // The document data; without helper one process-wide empty holder. The reference dies with
    // the next change of the document data: callers that keep it copy it.
    const goxKOVADocDataHolder& getDocDataHolder() const;
    void setDocDataHolder(const goxKOVADocDataHolder& data);
    bool getColumnData(goxPagePlaceData& data, const goxLocation& location, bool withUsedSpace);
    bool getNextColumnData(goxPagePlaceData& data, bool withUsedSpace, const std::vector<goxPageItem*>& ignored,
                           bool& pageAdded);
    bool canCreateOnLayer(const std::wstring& layer, bool answerIfNoSuchLayer) const;
    // False when there was no error to display (and nothing was drawn), or no helper.
    bool displayErrorsOnDocument();
    // Saves the document to the server (goxSaveDocToDBHandler, without revision or structure
    // check): under the object as parent, with the page plan states for the planned pages, text
    // as the before-page internal ID and flag as the adopt flag. True when saved.
    bool saveToKOVADB(goxKOVADocDataHolder::DataChoice choice, const goxKOVAObjectRef& object,
                      const goxContextID& context, const std::vector<goxPagePlanState>& planStates,
                      const std::wstring text, bool flag);

    // Per document layer: the version that owns it and every version mapped onto it. One version
    // without layer mappings owns the layers of the given frames.
    static goxDocumentNS::LayerDataMap getLayerDataMap(const goxVersionDetailList& versions,
                                                       std::vector<goxPageItem*>& frames);

    // --- Updating the whole document from the server. ---
    // Which frames an update walks; inline items of a text frame pass true.
    static goxPageItemFilter getUpdateFilter(const goxUpdateOptions& options, bool inlineItems);
    // Every frame's queries in one prefetch, then every frame updated from the caches; true when
    // every story part was updated. A prefetch that fails changes nothing and answers false.
    bool update(const goxUpdateOptions& options);
    // The second pass of an update over any iterator: story parts last to first, each once.
    static bool updateIteratorItems(std::unique_ptr<goxPageItemIterator>& iterator, const goxUpdateOptions& options);
    // Shows the versions of the layer map on their layers; as update, a failed prefetch changes
    // nothing and answers false.
    bool layerAction(const goxLayerMap& map, bool tryTableContent, goxPageItem::DataUpdateRule rule, bool lastFlag);
    static bool layerActionIteratorItems(std::unique_ptr<goxPageItemIterator>& iterator, const goxLayerMap& map,
                                         bool flag1, bool flag2, goxPageItem::DataUpdateRule rule, bool flag4);
    // Per frame what it shows that differs from the server. Without writeback the prefetched data
    // stays cached for performUpdates. Empty when the server data could not be fetched or
    // compared; `failure` then receives the reported text (and is cleared otherwise).
    goxPageItem::UpdateDataMap getUpdateData(bool writeback, std::wstring* failure = nullptr);
    // Applies the chosen ranges, from the end of each story towards its start; stops at the
    // first failure.
    bool performUpdates(goxPageItem::UpdateDataMap& map);

    // Moves the frames and the document's own references from old versions, plans and sections
    // to new ones, then updates every frame. False when the new versions' details could not be
    // fetched (nothing is changed then) or when the update's server data could not be fetched
    // (the frames are relinked, their values left as they were).
    bool relinkDocument(const std::map<std::wstring, std::wstring>& versions,
                        const std::map<std::wstring, std::wstring>& plans,
                        const std::map<std::wstring, std::wstring>& sections, bool deleteUnmappedVersion,
                        bool updateAllValues, bool tryTableContentUpdate);

    // --- Frame IDs, frame data and placed objects. ---
    // What a page holds for one version.
    class PlaceData {
    public:
        std::set<std::wstring> layers;
        std::set<goxKOVAObjectRef> objects;
        std::vector<goxSpaceUsageModel::FrameInfo> frames;
    };
    using PlaceMap = std::map<std::wstring, PlaceData>;
    using UsedIDMap = std::map<std::wstring, std::wstring>;

    bool canSetFrameID(goxPageItem* frame, const std::wstring& id);
    // True when at least one duplicate frame ID on a page was replaced.
    bool ensureUniqueFrameIDs();
    void assignUniqueID(goxKOVAPageItemDataHolder& data, const std::wstring& base, const std::wstring& owner,
                        UsedIDMap& used, std::unique_ptr<goxPageItem>& frame);
    std::map<goxPageItemIDData, goxKOVAPageItemDataHolder> getPageItemDataHolders();
    std::vector<goxObjectDetailRequest> getPlacedObjects();
    // Per version the layers, objects and space-usage records of the page's placed frames.
    // Where `fetched` is given it becomes false, and the list is empty, when frames without
    // versions needed version details that could not be fetched.
    PlaceMap getPlacedItemList(int page, bool* fetched = nullptr) const;
    // Per layer the versions placed on it, of one page or of all pages (-1); `fetched` as for
    // getPlacedItemList, for any of the pages.
    std::map<std::wstring, std::set<std::wstring>> getLayerVersionUsage(int page, bool* fetched = nullptr) const;
    goxLayerMap getMountedLayerVersionData();
    // The mounted versions of the layers the probe asks about, walking frames and tags only until
    // every question is answered (see goxLayerVersionProbe).
    goxLayerMap getMountedLayerVersionData(goxLayerVersionProbe& probe);
    void findInvalidTransformations(std::set<AttributeTransformation>& found) const;
    bool removeTransformations(const std::set<AttributeTransformation>& transformations);
    // Adds the frame's layer, objects and record to the version's entry.
    void setVersionPlaceMapEntry(const std::wstring& versionID, PlaceMap& map,
                                 const std::set<goxKOVAObjectRef>& objects, const std::wstring& layerName,
                                 const goxSpaceUsageModel::FrameInfo& frame) const;

    // --- Plans on the document's pages. ---
    // Page number to the plan the page belongs to.
    using PageToPlanMap = std::map<int, std::wstring>;
    // Per page number and plan ID the marked text and asset frames of the page (groups entered)
    // and the page's own marking that carry the plan.
    goxDocumentNS::DocumentToPlanMap getDocumentToPlanMap() const;
    // Per page the plan with the most marks; on equal counts the smaller plan ID.
    PageToPlanMap getPageToPlanMap() const;
    // The page at the location and its plan, counted from its frames only (page markings aside);
    // empty when the location is on no page or no frame of the page carries a plan.
    PageToPlanMap getPageToPlanMap(const goxLocation& location) const;
    // The server's plan states of every page number of the document in the section; empty when
    // the call fails.
    std::vector<goxPagePlanState> getPagePlanState(const goxKOVAObjectRef& section);
    // The document's data with the template size measured from its frames, when the stored size
    // is not set or no longer fits; the document is not changed.
    void getTemplateSizes(goxKOVADocDataHolder& holder) const;
    // Moves the marked frames of the page to the plan; publication-section frames are resolved to
    // the section. Always true.
    bool modifyPlansOnPage(int pageNumber, const std::wstring& planID, const goxKOVAObjectRef& planObject,
                           const goxKOVAObjectRef& section);
    // The IDs the server reports back for the plans and the publication; nothing is sent for no plans.
    std::vector<std::wstring> checkPlansForPublication(const std::set<std::wstring>& planIDs,
                                                       const goxKOVAObjectRef& publication);
    // Per plan the cells and mounts the document's frames hold (only the cell areas are filled);
    // an empty plan ID means every plan.
    std::map<std::wstring, goxPagePlan> getMountedPlanData(const std::wstring& planID) const;

    // --- Server documents opened for editing. ---
    // Writes the object's document to a local file (templates into the template folder, others
    // into the documents folder) and opens it in a window, or shows the open document of that
    // file again unchanged; an opened document's stored data then name the object, its owner,
    // the context and the version. A failed request writes and opens nothing.
    void openDBDocument(const goxKOVAObjectRef& object, const goxContextID& context);
    // Opens the server document that owns the actual page, then brings in the pages' notes.
    void openDBDocumentForActualPage(const goxObjectDetail& actualPage);
    // Brings the notes of the document's planned pages onto its notes layer.
    void importNotes();

    // --- Placed items: taken out, marked, tidied. ---
    // Take the objects out and place them again with other settings. The first places again only
    // with a mount source or a server presentation, and otherwise answers whether the host listed
    // items to place; the second places again only with replace set (the object is then placed
    // in the given version). Placing answers what the placement entry point answers.
    bool changePlacedItem(const std::vector<goxKOVAObjectRef>& objects, const std::wstring& mountSource,
                          const goxVersionDetail& version, bool placeInGalley, bool useFreeSpace);
    bool changePlacedItem(const goxKOVAObjectRef& object, bool placeInGalley, bool replace,
                          const std::wstring& versionID, const std::wstring& mountSource, int mountType);
    // Takes the objects' placements out; true when the host listed items to place again.
    bool unplaceItem(const std::vector<goxKOVAObjectRef>& objects, bool placeInGalley);
    // Records the placement on the frames with the versions of their layers; the offsets are kept
    // on the frames ("Xd", "Yd"), 0 in the second form.
    void markPlacedItems(const goxPlaceData& placeData, std::vector<goxPageItem*>& items,
                         const goxVersionDetailList& versions, double xOffset, double yOffset);
    void markPlacedItems(const goxPlaceData& placeData, std::vector<goxPageItem*> items,
                         const goxVersionDetailList& versions);
    // Lets the host tidy the tags. A template's frames lose every version and its drop-version
    // list is emptied; a document's list is emptied once no text or asset frame shows a version.
    void tidyTags();

    // --- Copying frames between documents. ---
    // Copies the frames onto the destination's page, moved by the offsets onto the mapped layers.
    // A copy showing a version is moved to the destination's version of its layer once the user
    // agrees (asked once per version and call); refused copies are removed. The kept copies are
    // appended and belong to the caller. Nothing happens unless both documents have a host.
    void copyToDestination(goxDocument& destination, long pageIndex, double yOffset, double xOffset,
                           const std::set<goxPageItem*>& items, const goxVersionDetailList& versions,
                           const std::map<std::wstring, std::set<std::wstring>>& layers,
                           std::vector<goxPageItem*>& copies);
    // Copies what the source holds from the plan onto the page, shifted across from the plan's
    // first page of the source, and records the plan's cells on the copies. False, with nothing
    // copied, when either document or the page is missing or the versions' details could not be
    // fetched; true also when the source holds nothing of the plan.
    bool pickupPlanItems(const goxDocument& source, const goxKOVAObjectRef& plan,
                         const std::vector<std::wstring>& versionIDs, const goxObjectDetail& planDetail, int pageIndex);

    goxDocumentHelper* getHelper() const { return fHelper; }

private:
    goxDocumentHelper* fHelper = nullptr;  // owned
};
