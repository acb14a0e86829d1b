#pragma once
// The host document adaptor: goxDocumentHelper over one host document, held only by its
// reference. Every operation queries what it needs from the reference at its start; a missing
// host interface is asserted under its variable's name and gives the operation's empty result.
// The helper never owns the document: creating or destroying one opens or closes nothing.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goxDocumentHelper.h"
#include "host/Database.h"
#include "host/LayoutEngine.h"
#include "host/PMGeometry.h"
#include "host/UIDRef.h"
#include "host/XMLReference.h"

namespace host {
class Geometry;
class LayerList;
class Spread;
class SpreadList;
class XMLElement;
}

class goxKOVAPlaceDataHolder;

class inKOVADocumentHelper : public goxDocumentHelper {
public:
    explicit inKOVADocumentHelper(const host::UIDRef& document) : fDocument(document) {}

    const host::UIDRef& getDocumentRef() const { return fDocument; }

    std::unique_ptr<goxDocumentHelper> clone() const override;
    void closeDocument(bool deleteFile) override;
    bool getBasicPagePlaceData(goxPagePlaceData& data, int page) const override;
    bool getColumnData(goxPagePlaceData& data, int page, bool withUsedSpace,
                       const std::vector<goxPageItem*>& ignored) const override;
    bool getColumnData(goxPagePlaceData& data, const goxLocation& location, bool withUsedSpace) const override;
    bool getNextColumnData(goxPagePlaceData& data, bool withUsedSpace, const std::vector<goxPageItem*>& ignored,
                           bool& pageAdded) const override;
    bool setColumns(long page, const goxPagePlaceData& data) override;
    bool getPageDimensions(double& top, double& left, double& right, double& bottom, int page) const override;
    bool getPasteboardDimensions(double& top, double& left, double& right, double& bottom, int spread) const override;
    bool unplaceItem(const std::vector<goxKOVAObjectRef>& objects, bool placeInGalley, goxPlaceData& out) override;
    bool unplaceItem(const goxPlanMountRef& mount) override;
    bool unplaceItem(goxPlaceData& placeData) override;
    void markPlacedItems(const goxPlaceData& placeData, std::vector<goxPageItem*>& frames,
                         const goxDocumentNS::LayerDataMap& layers) override;
    void markPlacedItems(const goxPlaceData& placeData, std::vector<goxPageItem*>& frames,
                         const goxDocumentNS::LayerDataMap& layers, double deltaX, double deltaY) override;
    const goxKOVADocDataHolder& getKOVADocData() const override;
    void setKOVADocData(const goxKOVADocDataHolder& data) override;
    std::wstring getDocumentName() const override;
    void saveDocument() const override;
    bool saveDocumentAs(const std::wstring& path, bool inDocumentsFolder) const override;
    bool saveDocumentCopy(const std::wstring& path, std::wstring& failure) const override;
    std::vector<unsigned char> getDocumentData() const override;
    int getNumPages() const override;
    int getNumSpreads() const override;
    int getPageIndex(int pageNumber) const override;
    std::wstring getPageNumberPrefix(int page) const override;
    int getPageNumber(int page) const override;
    std::wstring getPageNumberStr(int page) const override;
    void recomposeDocument() const override;
    std::vector<unsigned char> getPagePreview(int page, bool itemsOnly, int zoom) const override;
    bool moveItems(long page, double yOffset, double xOffset, const std::set<goxPageItem*>& items) override;
    double resizeToAllowPageBelowMargin(const goxLocation& location) override;
    void setPageHeight(const goxLocation& location, double height) override;
    void setVisibleLayers(const std::set<std::wstring>& layers) override;
    bool getPageInfo(goxSpaceUsageModel::PageInfo& info, int page) const override;
    double convertMillimetresToPoints(double millimetres) const override;
    void convertGOXToMillimetres(double& length) const override;
    bool getPageNCoordinates(int pageNumber, goxLocation& location) override;
    int getPageNumberAtLocation(const goxLocation& location) override;
    void openWindow() const override;
    std::vector<goxPlanMountRef> getItemsMountedFromPlan(const std::wstring& planID) const override;
    void tidyTags() override;
    bool applyMasterPage(const std::wstring& masterName, int page) override;
    std::wstring getMasterPageName(int page) const override;
    std::unique_ptr<goxPageItemIterator> createPageItemIteratorForNthPage(const goxPageItemFilter& filter,
                                                                          int page) const override;
    int getPageIndex(int spreadNumber, bool leftPage, bool quiet) const override;
    bool copyToDestination(long page, double yOffset, double xOffset, const std::set<goxPageItem*>& items,
                           goxDocumentHelper* destination, const LayerMapping& layers,
                           std::vector<goxPageItem*>& copies) const override;
    bool deletePages(int firstPage, int endPage, goxLocation* location, int sectionStart) override;
    void getMountedItems(std::set<goxPageItem*>& items, const goxKOVAObjectRef& object) const override;
    void getMountedItems(std::set<goxPageItem*>& items, const goxPlaceData& placeData) const override;
    std::map<goxCell, goxMountedItemsModel::MountedItems> getMountedCells() override;
    void relinkDocument(const std::map<std::wstring, std::wstring>& plans,
                        const std::map<std::wstring, std::wstring>& sections) override;
    bool open(const std::wstring& path, bool noWindow) override;
    void setSectionStart(int pageNumber) override;
    std::unique_ptr<goxDocumentHelper> openCopy() const override;
    std::vector<goxKOVAObjectRef> getPlacedItems(int page) const override;
    bool canCreateOnLayer(const std::wstring& layer, bool answerIfNoSuchLayer) const override;
    std::vector<goxObjectWriteDetail::NoteSetting> getNoteChanges(int page) override;
    void clearNotesFromPageLayer(int page, const std::wstring& layer) override;
    std::set<std::wstring> getLayers(bool flag) const override;
    bool isValid() const override;
    bool adoptOpenDocument(const std::wstring& path) override;
    void makeSinglePage(int spreadNumber, bool leftPage, const LayerMapping& layers, bool flag) override;
    bool insertPages(unsigned long count, long page) override;
    bool createLayer(const std::wstring& layer) override;
    bool displayErrorsOnDocument() override;
    void markPage(int pageNumber, const goxPlaceData& placeData) override;
    void addPageMarkings(goxDocumentNS::DocumentToPlanMap& marks) const override;
    void updatePlanMarking(int page, const std::wstring& planID) override;
    std::vector<std::wstring> getPlanMarkings() const override;
    void destroyItems(std::vector<std::unique_ptr<goxPageItem>>& items) override;

    // Added by the host adaptor: closes in the host's close mode (1 for closeDocument(bool)).
    // With deleteFile the document's file goes once the host's scheduled commands run; the
    // delete-file command is scheduled even when the document has no file.
    virtual void closeDocument(int32_t closeMode, bool deleteFile);
    // Added by the host adaptor: appends a copy of every spread of another open document (its
    // root reference) with pages of the given size; false at the first failure, the spreads
    // appended so far staying.
    virtual bool appendDocument(host::PageSize pageSize, host::UIDRef source);
    // Moves the items of every user layer onto the first user layer, spread by spread.
    virtual bool flattenDocument();
    // Added by the host adaptor: deletes the frames that the place tag element's members link to
    // (last member first), collecting the version IDs of their page item data, then the element
    // with its members. False when a member or its content cannot be read (frames deleted before
    // stay deleted); a failed delete of the element is only reported.
    virtual bool unplaceElement(const host::XMLElement* element, goxPlaceData::VersionIDSet& versions);

    // Place tags. The place tag of the document (made when missing); kInvalidUID when it can be
    // neither found nor made.
    host::UID getPlaceTag() const;
    // The place tag element of the placement the holder describes, made (last under the root)
    // when missing, with the holder's attributes written onto it. Unless writeGivenOffsets, the
    // stored offsets of an existing element first go into the holder. An invalid tag is acquired.
    // Null on failure.
    const host::XMLElement* queryPlaceElement(host::UID tag, goxKOVAPlaceDataHolder& holder,
                                              bool writeGivenOffsets) const;
    // The first place tag element (in root order) of the object; null when none. Finds only.
    const host::XMLElement* queryPlaceElement(const goxKOVAObjectRef& object, host::UID tag) const;
    // The first place tag element of the placement of the mount's object at the index in its
    // cell; null when the index is out of range or nothing matches. Finds only.
    const host::XMLElement* queryPlaceElement(const goxPlanMountRef& mount, host::UID tag,
                                              unsigned long objectIndex) const;
    // The body of both marking slots: finds or makes the placement's element, makes the items
    // its members (every layer shown meanwhile) and stamps each item with its layer's version.
    void markPlacedItems(const goxPlaceData& placeData, std::vector<goxPageItem*>& items,
                         const goxDocumentNS::LayerDataMap& layers, goxKOVAPlaceDataHolder& holder,
                         bool writeGivenOffsets);

    // Tidying. Tidies the element and its subtree (children last to first); true when it deleted
    // the element itself.
    bool tidyElement(const host::XMLElement* element);
    // The same for a member of a place tag element when placeMember is set: without content and
    // children it goes whatever its tag.
    bool tidyElement(const host::XMLElement* element, bool placeMember);

    // Pages and spreads. The index of the spread holding the page; 0 for an unbound helper or a
    // page outside the document.
    int getSpreadIndex(long page) const;
    // The spread holding the page; the index becomes the page's index within that spread. Null
    // past the last page.
    const host::Spread* queryISpreadForPageIndex(int& page) const;
    // Appends a page after the last page, with its master and size, between the beforeAddPage
    // and afterAddPage events; true when the page was added.
    bool createPage() const;

    // Columns and used space. Fills the place data of one page from its geometry and pasteboard
    // bounds: spread, index, edges, side, and its columns appended; false when a host interface
    // is missing.
    bool getColumnData(const host::Geometry& pageGeometry, const host::PMRect& bounds, goxPagePlaceData& data,
                       int page) const;
    // Adds to each column the ranges taken by the items of the page's spread that carry page item
    // data, leaving out the excluded items.
    bool getUsedSpace(const host::Geometry& pageGeometry, host::UID pageUID, goxPagePlaceData& data,
                      const std::vector<goxPageItem*>& excluded) const;
    // The UIDs of the frames on the page.
    std::set<host::UID> getItemsOnPage(int page) const;
    // The outermost group around the item; the item itself when it is in no group.
    static host::UIDRef getTopPageItem(const host::UIDRef& item);

    // Layers. Shows the user layers named and deletes every other user layer.
    void setLayers(const std::set<std::wstring>& layers);
    // Renames, duplicates and deletes user layers so that the document's layers take the names
    // that the mapping's destinations ask for.
    void applyLayerMapping(const LayerMapping& mapping);
    // Deletes every spread but the one numbered (from 1; the first when out of range).
    void makeSingleSpread(int spreadNumber);

protected:
    // The document's database while the document is open; null for an unbound or closed one.
    host::Database* documentDatabase() const;
    // A component of the document (its root object): page, spread, layer or section list, the
    // document interface; null when the document or the component is missing.
    template <class T>
    const T* queryOnDocument() const
    {
        host::Database* db = documentDatabase();
        return db ? db->query<T>(fDocument.GetUID()) : nullptr;
    }
    // The spread at an index of the document's spread list, through its geometry; null, asserted
    // as "nthSpreadGeom" or "theSpread", when either is missing.
    const host::Spread* queryNthSpread(const host::SpreadList& spreadList, int32_t index) const;

private:
    host::UIDRef fDocument;
};

// A new user layer of the layer list's document (the reference of its layer list), visible and
// unlocked; kInvalidUID, reported, when the host made none.
host::UID createLayer(const host::UIDRef& layerList, const std::wstring& name);
// The UID of the document's structure tag of that name, made when missing; kInvalidUID (reported)
// when there is none and none can be made.
host::UID acquireTag(host::Database* database, const std::wstring& name);
// Whether the ancestor is the element's parent or one of the parent's ancestors (the element
// itself does not count).
bool isChildOf(const host::XMLElement* element, const host::XMLReference& ancestor);
// Rewrites the version data of the item and, for groups and text frames, of every descendant
// first (tables aside): master version, its context and workspace, the override workspace (when
// one is given) and the applied versions.
void setAllPageItemDataHolders(goxPageItem* item, const goxDocumentNS::LayerData& layerData,
                               const goxWorkspaceID& workspace);
void setPageItemDataHolder(goxPageItem* item, const goxDocumentNS::LayerData& layerData,
                           const goxWorkspaceID& workspace);
