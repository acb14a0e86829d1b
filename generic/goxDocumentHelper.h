#pragma once
// The abstract host document: the generic layer reaches one host document only through this
// interface, whose body the host layer supplies (inKOVADocumentHelper). Owners delete a helper
// through goxBaseClass's virtual destructor. The operations keep the order of the virtual table;
// a host implementation may append operations of its own after the last one.
//
// Pages are zero-based page indexes unless an argument says page number; bool results are true
// on success. New objects handed out (clone, openCopy, the page iterator) belong to the caller;
// page items passed in vectors and sets are borrowed.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goxBaseClass.h"
#include "goxCell.h"
#include "goxDocumentNS.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAObjectRef.h"
#include "goxLocation.h"
#include "goxMountedItemsModel.h"
#include "goxObjectWriteDetail.h"
#include "goxPagePlaceData.h"
#include "goxPageItemFilter.h"
#include "goxPlaceData.h"
#include "goxPlanMountRef.h"
#include "goxSpaceUsageModel.h"

class goxPageItem;
class goxPageItemIterator;

class goxDocumentHelper : public goxBaseClass {
public:
    using LayerMapping = std::map<std::wstring, std::set<std::wstring>>;

    // A second helper on the same host document.
    virtual std::unique_ptr<goxDocumentHelper> clone() const = 0;
    // Closes the host document; with deleteFile its file is deleted afterwards.
    virtual void closeDocument(bool deleteFile) = 0;
    // The page's column model without used space and ignored frames.
    virtual bool getBasicPagePlaceData(goxPagePlaceData& data, int page) const = 0;
    // The page's column model, recording the page in it; with withUsedSpace also the used ranges
    // of every column, the ignored frames left out. False for a page outside the document.
    virtual bool getColumnData(goxPagePlaceData& data, int page, bool withUsedSpace,
                               const std::vector<goxPageItem*>& ignored) const = 0;
    // As above for the page that holds the location (or the nearest page).
    virtual bool getColumnData(goxPagePlaceData& data, const goxLocation& location, bool withUsedSpace) const = 0;
    // The page after the one the model holds; a page is added at the end when there is none
    // (pageAdded is then set).
    virtual bool getNextColumnData(goxPagePlaceData& data, bool withUsedSpace, const std::vector<goxPageItem*>& ignored,
                                   bool& pageAdded) const = 0;
    virtual bool setColumns(long page, const goxPagePlaceData& data) = 0;
    // Top and left of the margin area, right and bottom page edge, in pasteboard coordinates.
    virtual bool getPageDimensions(double& top, double& left, double& right, double& bottom, int page) const = 0;
    // The spread's pasteboard bounds.
    virtual bool getPasteboardDimensions(double& top, double& left, double& right, double& bottom,
                                         int spread) const = 0;
    // Removes the placements of the objects and fills the place data with the items to place again.
    virtual bool unplaceItem(const std::vector<goxKOVAObjectRef>& objects, bool placeInGalley, goxPlaceData& out) = 0;
    virtual bool unplaceItem(const goxPlanMountRef& mount) = 0;
    virtual bool unplaceItem(goxPlaceData& placeData) = 0;
    // Keeps on every frame a place data holder made from the place data and its layer's data.
    virtual void markPlacedItems(const goxPlaceData& placeData, std::vector<goxPageItem*>& frames,
                                 const goxDocumentNS::LayerDataMap& layers) = 0;
    virtual void markPlacedItems(const goxPlaceData& placeData, std::vector<goxPageItem*>& frames,
                                 const goxDocumentNS::LayerDataMap& layers, double deltaX, double deltaY) = 0;
    // The persisted document data (an empty holder when none). The reference dies with the next
    // change of the document data: callers that keep it copy it.
    virtual const goxKOVADocDataHolder& getKOVADocData() const = 0;
    virtual void setKOVADocData(const goxKOVADocDataHolder& data) = 0;
    virtual std::wstring getDocumentName() const = 0;
    virtual void saveDocument() const = 0;
    // Saves the document as a file. With inDocumentsFolder false the path is the full path of the
    // new file; with true it is taken relative to the user's documents folder. True when saved.
    // A helper that is bound to no document saves nothing and answers false; a host failure is
    // reported ("SaveDocumentAs returned error %d\n" with the host's error code) and answers false.
    virtual bool saveDocumentAs(const std::wstring& path, bool inDocumentsFolder) const = 0;
    // Writes a copy of the document into the file at the full path; the document's own file, its
    // name and its modified state stay as they were. True when written. Otherwise false with the
    // reason in words in `failure` (the host's text of its error, or its code), which stays empty
    // when the user cancelled; nothing is reported: the caller says what the copy was for. A
    // helper bound to no document writes nothing.
    virtual bool saveDocumentCopy(const std::wstring& path, std::wstring& failure) const = 0;
    // The bytes of the saved document file; empty when it cannot be read.
    virtual std::vector<unsigned char> getDocumentData() const = 0;
    virtual int getNumPages() const = 0;
    virtual int getNumSpreads() const = 0;
    // The page number minus the number of the first page.
    virtual int getPageIndex(int pageNumber) const = 0;
    virtual std::wstring getPageNumberPrefix(int page) const = 0;
    virtual int getPageNumber(int page) const = 0;
    virtual std::wstring getPageNumberStr(int page) const = 0;
    virtual void recomposeDocument() const = 0;
    // A JPEG snapshot of the page; empty on failure.
    virtual std::vector<unsigned char> getPagePreview(int page, bool itemsOnly, int zoom) const = 0;
    virtual bool moveItems(long page, double yOffset, double xOffset, const std::set<goxPageItem*>& items) = 0;
    virtual double resizeToAllowPageBelowMargin(const goxLocation& location) = 0;
    virtual void setPageHeight(const goxLocation& location, double height) = 0;
    virtual void setVisibleLayers(const std::set<std::wstring>& layers) = 0;
    virtual bool getPageInfo(goxSpaceUsageModel::PageInfo& info, int page) const = 0;
    virtual double convertMillimetresToPoints(double millimetres) const = 0;
    virtual void convertGOXToMillimetres(double& length) const = 0;
    // The top-left corner of the page; pages are added at the end until it exists.
    virtual bool getPageNCoordinates(int pageNumber, goxLocation& location) = 0;
    // -1 when no page contains the point.
    virtual int getPageNumberAtLocation(const goxLocation& location) = 0;
    virtual void openWindow() const = 0;
    virtual std::vector<goxPlanMountRef> getItemsMountedFromPlan(const std::wstring& planID) const = 0;
    virtual void tidyTags() = 0;
    virtual bool applyMasterPage(const std::wstring& masterName, int page) = 0;
    virtual std::wstring getMasterPageName(int page) const = 0;
    // The frames of one page that pass the filter; the filter must outlive the iterator.
    virtual std::unique_ptr<goxPageItemIterator> createPageItemIteratorForNthPage(const goxPageItemFilter& filter,
                                                                                  int page) const = 0;
    // The page index of the spread's left or right page.
    virtual int getPageIndex(int spreadNumber, bool leftPage, bool quiet) const = 0;
    // Copies the frames onto the destination's page, moved by the offset, with the layer mapping;
    // the copies are appended and belong to the caller.
    virtual bool copyToDestination(long page, double yOffset, double xOffset, const std::set<goxPageItem*>& items,
                                   goxDocumentHelper* destination, const LayerMapping& layers,
                                   std::vector<goxPageItem*>& copies) const = 0;
    // Deletes the pages first to end (exclusive; -1: to the last page).
    virtual bool deletePages(int firstPage, int endPage, goxLocation* location, int sectionStart) = 0;
    virtual void getMountedItems(std::set<goxPageItem*>& items, const goxKOVAObjectRef& object) const = 0;
    virtual void getMountedItems(std::set<goxPageItem*>& items, const goxPlaceData& placeData) const = 0;
    virtual std::map<goxCell, goxMountedItemsModel::MountedItems> getMountedCells() = 0;
    virtual void relinkDocument(const std::map<std::wstring, std::wstring>& plans,
                                const std::map<std::wstring, std::wstring>& sections) = 0;
    // Opens the file and binds this helper to it; without noWindow a layout window is opened.
    virtual bool open(const std::wstring& path, bool noWindow) = 0;
    virtual void setSectionStart(int pageNumber) = 0;
    // A helper on a newly opened copy of the saved file; null when never saved.
    virtual std::unique_ptr<goxDocumentHelper> openCopy() const = 0;
    virtual std::vector<goxKOVAObjectRef> getPlacedItems(int page) const = 0;
    // True when the layer exists and is not locked; answerIfNoSuchLayer when there is none.
    virtual bool canCreateOnLayer(const std::wstring& layer, bool answerIfNoSuchLayer) const = 0;
    virtual std::vector<goxObjectWriteDetail::NoteSetting> getNoteChanges(int page) = 0;
    virtual void clearNotesFromPageLayer(int page, const std::wstring& layer) = 0;
    virtual std::set<std::wstring> getLayers(bool flag) const = 0;
    virtual void refreshAllLayers() const {}
    virtual void adjustLocationSpread(goxLocation& /*location*/, long /*spread*/) const {}
    // The helper refers to a host document.
    virtual bool isValid() const = 0;
    virtual bool adoptOpenDocument(const std::wstring& path) = 0;
    virtual void makeSinglePage(int spreadNumber, bool leftPage, const LayerMapping& layers, bool flag) = 0;
    virtual bool insertPages(unsigned long count, long page) = 0;
    virtual bool createLayer(const std::wstring& /*layer*/) { return false; }
    // Puts the errors the log monitored on the document as an error frame; false, and nothing
    // drawn, when there are none.
    virtual bool displayErrorsOnDocument() = 0;
    virtual void markPage(int pageNumber, const goxPlaceData& placeData) = 0;
    virtual void addPageMarkings(goxDocumentNS::DocumentToPlanMap& marks) const = 0;
    virtual void updatePlanMarking(int page, const std::wstring& planID) = 0;
    // The plan ID of every page's marking in page index order, every page of the document
    // included; empty for a page without one. Page numbers can repeat once numbering restarts,
    // so this names the pages that updatePlanMarking changes.
    virtual std::vector<std::wstring> getPlanMarkings() const = 0;
    // Destroys the items (null ones are skipped); a host may delete them in one change, so that
    // deleting a few frames costs the same in a large document as in a small one. This one
    // destroys them one by one.
    virtual void destroyItems(std::vector<std::unique_ptr<goxPageItem>>& items);
};
