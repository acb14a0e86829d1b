#pragma once
// The handler for an ordinary object mount: it copies the frames of the template page onto the
// destination page at the destination location, resolves them against the server data, and then
// fills the page column by column. Whatever fits into the free area of the current column stays
// there, an item that overflows is split when its frame allows it, items that must stay together
// move together, and the rest moves on to the next column or page, where the cycle repeats until
// nothing is left.
//
// The members are spread over several source files: the construction, the main loop and the
// column and page navigation (goxModularPlaceHandler.cpp), the template frame copy (...Copy.cpp),
// fitting and splitting (...Fit.cpp), the split size records and the resplit of automatic
// pagination (...Resplit.cpp), keep-together, bottom alignment, applying, adjusting and moving
// (...Move.cpp), continuation notes (...Notes.cpp), and the column balancing records of automatic
// pagination (...Tracking.cpp).
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "goxKOVAPageItemDataHolder.h"
#include "goxPagePlaceData.h"
#include "goxPlaceHandler.h"
#include "goxVersionDetailList.h"

class goxDocument;
class goxDocumentHelper;
class goxPageItem;
class goxPlaceData;
class goxTemplateItem;

class goxModularPlaceHandler : public goxPlaceHandler {
public:
    // The page models of one document by page index, read once and then served from memory for
    // the cache's life (one continuation-note pass).
    class DocPageInfoCache {
    public:
        // Works on a clone of the helper, owned by the cache; a null helper serves empty pages.
        explicit DocPageInfoCache(const goxDocumentHelper* helper);
        ~DocPageInfoCache();
        DocPageInfoCache(const DocPageInfoCache&) = delete;
        DocPageInfoCache& operator=(const DocPageInfoCache&) = delete;
        goxPagePlaceData& getPageInfo(int pageIndex);

    private:
        std::unique_ptr<goxDocument> fDocument;
        std::map<int, goxPagePlaceData> fPages;
    };

    goxModularPlaceHandler(goxDocument* source, goxDocument* destination, goxPlaceData& placeData);
    ~goxModularPlaceHandler() override;

    // --- The mount, columns and pages. ---
    // The mount: true when every item was placed.
    bool place() override;
    // Moves the page model to the next page; a spread template starts again on a left-hand page.
    bool getNextColumnData() override;
    // Positions the location before the first item.
    void prepareToPlace();
    // Gives the current page the template's columns while column balancing needs them, unless the
    // page already holds placed items.
    void checkColumns();
    // Whether the current column is the last of its page and the next page lies in another spread.
    bool isLastColumnInSpread();
    // Moves the location to the next column with free space; false means placing must stop.
    bool setToNextSpace(double areaEnd, const std::vector<goxTemplateItem*>& items);
    // How far an item spanning [left, right] can reach down from top before it meets used space
    // or a column bottom (bottom when nothing is in the way).
    double getAreaEnd(const goxPagePlaceData& page, double left, double right, double top, double bottom,
                      bool stopAtFirst) const;
    // The bounding box of the items that still have a page item; false (outputs untouched) when
    // none has.
    bool getLocation(const std::vector<goxTemplateItem*>& items, double& left, double& top, double& right,
                     double& bottom) const;

    // --- The template frame copy. ---
    // Copies the template's frames onto the destination page; the result is the page height to
    // give back to the page once the mount is done (0 when nothing was copied). A copy the host
    // refused, or one the place adaptor could not adapt, sets fCopyFailed.
    double copyTemplateFramesToDestination(std::vector<goxPageItem*>& copied, const goxVersionDetailList& versions,
                                           bool& layerMismatch, bool skipAdaptor);
    // The last template frame copy failed: what it copied is not the template's.
    bool copyFailed() const { return fCopyFailed; }

    // --- Fitting and splitting one column. ---
    // The column pass: removes the items done in this column from the list, splits the one that
    // overflows; returns the area end reached.
    double removeDoneItems(std::vector<goxTemplateItem*>& items, double areaEnd, bool& splitDone, bool firstPass,
                           double minSplit);
    std::vector<goxTemplateItem*> getRemoveItems(std::vector<goxTemplateItem*>& items, double& placeEnd,
                                                 std::vector<goxTemplateItem*>& splitItems, bool firstPass,
                                                 double minSplit);
    std::vector<goxTemplateItem*> getRemoveCandidates(std::vector<goxTemplateItem*>& items, double& placeEnd,
                                                      double minSplit);
    void adjustSplitPoint(std::vector<goxTemplateItem*>& items, double& splitPoint, bool upward, double minSplit);
    void eraseItemsBelow(double location, std::vector<goxTemplateItem*>& removeList);

    // --- Split size records of automatic pagination. ---
    // Records the column part about to be fitted, with a rollback mark, while automatic pagination
    // asks for a minimum last split size.
    void saveStateBeforeRemoveDoneItems(const std::vector<goxTemplateItem*>& items);
    // Once the whole mount is placed and its last part is lower than the minimum, places the part
    // before it again with less room, until the last part is tall enough (at most 50 attempts).
    void resplitRemainingMountItems(std::vector<goxTemplateItem*>& items, double& placeEnd);
    // Rebuilds the template items of a recorded part, their anchors resolved among them.
    void prepareResplitAttempt(std::vector<goxTemplateItem*>& items, std::vector<goxPageItem*>& pageItems,
                               const AutopageMountSplitInfo::PartMountRecord& record);

    // --- Keep-together, alignment, applying, adjusting and moving. ---
    bool applyToTemplate(std::vector<goxTemplateItem*>& items, double limit);
    // For a place that asks for it (goxPlaceData::nothingWithoutData): why the server answered
    // nothing for the placed object in the place's versions (in every one of them, when it names
    // several; the first is named), such as "no object P999 on the server"; empty when it has
    // data in one of them or was not asked for.
    std::wstring whyNothingForObject() const;
    // Adjust passes until nothing changes, at most 100; returns the passes made.
    static int adjust(std::vector<goxTemplateItem*>& items, double limit, bool quiet);
    void compactHierarchy(std::vector<goxTemplateItem*>& items);
    std::vector<goxTemplateItem*> getItemsToKeepTogether(const std::vector<goxTemplateItem*>& items,
                                                         std::vector<goxTemplateItem*>::const_iterator at) const;
    void moveItemsToNewLocation(std::vector<goxTemplateItem*>& items, double newTop, long pageIndex, double limit,
                                double columnLeft);
    void alignMountBottom(double& placeEnd, const std::vector<goxTemplateItem*>& items);

    // --- Continuation notes, usage and pagination tracking. ---
    void addContinuationNotes(goxKOVAPageItemDataHolder::FrameType type, std::vector<goxTemplateItem*>& notes,
                              const std::vector<goxTemplateItem*>& items);
    void prepareContinuationNotes(double& areaEnd, std::vector<goxTemplateItem*>& items,
                                  std::vector<goxTemplateItem*>& notes, double& notesTop);
    void addContinuationNotesAfterSplit(const std::vector<goxTemplateItem*>& items);
    void storeContinuationNotes(std::vector<goxTemplateItem*>& notes);
    // Records what this column pass placed as used space.
    void storeDoneItems(const std::vector<goxTemplateItem*>& splitItems,
                        const std::vector<goxTemplateItem*>& doneItems);
    // Leaves a position record on the current balance page for every item with a frame: where it
    // is, its object and mount, and a count of consecutive records that each of these restarts.
    void trackPaginatedItem(goxPlaceData& placeData, const std::vector<goxTemplateItem*>& items);
    // Drops the frames that are gone from other objects' balance records, then the emptied records
    // and pages; true when the current balance page had to be lowered to the last one left.
    bool removeDeadBalanceRecords(goxPlaceData& placeData);

    int32_t getTemplatePageCount() const { return fTemplatePageCount; }

protected:
    int32_t fTemplatePageCount = 0;  // pages the template's frames span; set by the copy
    // The versions of the copy that map none of the layers the template's frames lie on, so that
    // they get none of its frames; set by the copy.
    std::vector<std::wstring> fUnmappedVersions;
    // The last template frame copy failed in the host: what it copied is not the template's.
    bool fCopyFailed = false;
    goxPagePlaceData fNextPageData;  // the page after the current one, kept by isLastColumnInSpread
};
