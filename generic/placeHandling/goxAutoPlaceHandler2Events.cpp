// What a pagination run learns from the layout events the placement handlers raise while it
// mounts (where a mount ended, what was mounted or split, pages added, frames relocated), the
// section values it answers to event handler scripts, and the rollback of a mount that failed.
#include <algorithm>

#include "goxAutoPlaceHandler2.h"
#include "goxDBInterface.h"
#include "goxDocumentHelper.h"
#include "goxLogMessage.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemHelper.h"
#include "goxPageItemIterator.h"
#include "goxPlaceHandler.h"
#include "goxTemplateItem.h"

namespace {

// Text and asset frames and groups as a whole; no tables.
goxPageItemFilter framesAndGroups()
{
    // These are the same flags as in the topLevel filter of removePaginatedItemsFromPage, so both
    // walks deliver a group as one item; a change here should be weighed there too.
    return goxPageItemFilter(true, true, true, false, false, false, true, false, false, false);
}

}  // namespace

// Answers only to the event hub and ignores any other subject. The handlers take no arguments:
// they fetch the place handler, item or item list from the hub themselves, so they must run while
// the event is current.
void goxAutoPlaceHandler2::update(Subject* subject)
{
    goxKOVALogicEvent& hub = goxKOVALogicEvent::it();
    if (subject != &hub)
        return;
    switch (hub.getEvent()) {
    case goxKOVALogicEvent::kAfterAddPage:
        handleAfterAddPageEvent();
        break;
    case goxKOVALogicEvent::kAfterMount:
        handleAfterMountEvent();
        break;
    case goxKOVALogicEvent::kCompletedMountItems:
        handleCompletedMountItemsEvent();
        break;
    case goxKOVALogicEvent::kAfterRelocateMountItems:
        handleAfterRelocateMountItemsEvent();
        break;
    case goxKOVALogicEvent::kSplitMountedItem:
        handleSplitMountedItemEvent();
        break;
    case goxKOVALogicEvent::kBeforeCopyTemplateToDestination:
        handleBeforeCopyTemplateToDesinationEvent();
        break;
    default:
        break;
    }
}

// The first part tells whether the name was answered, which separates an unknown name or a missing
// current section from an empty value. The two top section names go through getTopSection and may
// cost a retrieval request.
std::pair<bool, std::wstring> goxAutoPlaceHandler2::getValue(const std::wstring& name) const
{
    if (fCurrentSectionData.empty())
        return {false, L""};
    const goxKOVAObjectRef& section = fCurrentSectionData.fSection;
    if (name == PARENTSECTION_OBJECTTYPE)
        return {true, section.getObjectTypeID()};
    if (name == PARENTSECTION_OBJECT_ID)
        return {true, section.getObjectID()};
    if (name == TOPSECTION_OBJECTTYPE)
        return {true, getTopSection(section).getObjectTypeID()};
    if (name == TOPSECTION_OBJECT_ID)
        return {true, getTopSection(section).getObjectID()};
    return {false, L""};
}

// Reads the first path from its end backwards and keeps the last section seen before an object of
// another type. For a path P, S1, S2, S3, where only the S objects are sections, it passes S3 and
// S2, stops at P and returns S1.
goxKOVAObjectRef goxAutoPlaceHandler2::getTopSection(const goxKOVAObjectRef& section) const
{
    const auto cached = fTopSectionCache.find(section);
    if (cached != fTopSectionCache.end())
        return cached->second;
    const goxObjectDetailRequest request(goxDBInterface::getMainWorkspaceID(), fVersionDetail.contextID, section,
                                         fVersionDetail.contextID, L"", L"");
    const std::vector<std::vector<goxObjectDetail>> paths =
        goxObjectRetrievalInterface::it()->getPathsToObject(request);
    goxKOVAObjectRef top = section;
    // Without a path the section counts as its own top. This answer is not cached, so the next
    // call asks again.
    if (paths.empty())
        return top;
    const std::vector<goxObjectDetail>& path = paths.front();
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        // An empty reference is passed over and does not end the run of sections; only an object
        // of another type does.
        if (it->object.empty())
            continue;
        if (it->object.getObjectTypeID() != fSectionTypeID)
            break;
        top = it->object;
    }
    // The answer is stored for the sections along the path as well, so a later question about a
    // parent section needs no request.
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (!it->object.empty() && it->object.getObjectTypeID() == fSectionTypeID)
            fTopSectionCache[it->object] = top;
    return top;
}

// Fills the list up to the given page with the current section and leaves existing entries alone.
// With 2 entries and page index 4, three are added, for pages 2, 3 and 4, so a page keeps the
// section that was current when it was first reached.
void goxAutoPlaceHandler2::appendPageSections(long pageIndex)
{
    if (fCurrentSectionData.empty() || pageIndex < 0)
        return;
    while (fPageSectionData.size() < static_cast<size_t>(pageIndex) + 1)
        fPageSectionData.push_back(fCurrentSectionData);
}

// Works out the page and column where the next mount goes on and restarts the counters if either
// has changed. The phase is reset before the early returns, so a page added afterwards counts as
// added outside a mount.
void goxAutoPlaceHandler2::handleAfterMountEvent()
{
    fMountPhase = 0;
    goxPlaceHandler* handler = goxKOVALogicEvent::it().getPlaceHandler();
    goxDocumentHelper* helper = fDestDoc.getHelper();
    if (!handler || !helper)
        return;
    const goxPlaceData::ColumnBalancingData& balancing = fPlaceData.columnBalancing;
    if (balancing.currentColumnModel == 3) {
        goxPagePlaceData model;
        helper->getColumnData(model, fPlaceData.destLocation, false);
        applyBalanceBottom(fPlaceData, model, 0);
        // The page takes over the template's columns only if it holds no placed items or the mount
        // ended above its bottom. The 0.001 absorbs rounding: a mount ending at 499.9995 on a page
        // with bottom 500 counts as having reached it.
        if (!fPlaceData.templateColumnModel.columnModelMatches(model)) {
            if (helper->getPlacedItems(helper->getPageNumber(model.fPageIndex)).empty() ||
                fPlaceData.destLocation.y + 0.001 < model.fBottom) {
                helper->setColumns(model.fPageIndex, fPlaceData.templateColumnModel);
                goxTraceFlow::method(GOX_SITE, "columnBalancing", "CHANGE PAGE COLUMN MODEL -> (%d) columns",
                                     static_cast<int>(fPlaceData.templateColumnModel.fColumns.size()));
            }
        }
    }

    // Both ways out below write this copy back, so finding the next active column cannot leave the
    // destination changed.
    const goxLocation location = fPlaceData.destLocation;
    handler->getNextActiveColumnData(location.y, false, -1.0, !balancing.balancingActive);
    const long page = handler->getPageModel().fPageIndex;
    const uint32_t column = handler->getCurrentColumn();
    // A handler out of columns has no place to go on from: nothing is counted.
    if (column == goxPlaceHandler::NO_COLUMN || column >= handler->getPageModel().fColumns.size()) {
        fPlaceData.destLocation = location;
        return;
    }
    // On the same page only a change of column restarts a counter, and fNthOnPage runs on. While
    // balancing is active the column is followed without raising fNewColumnAfterMount.
    if (page == fDestDocPageID) {
        if (static_cast<int>(column) != fColumn) {
            fColumn = static_cast<int>(column);
            fNthInColumn = 0;
            if (!balancing.balancingActive)
                fNewColumnAfterMount = true;
        }
    } else {
        setDestDocPageID(page);
        fColumn = static_cast<int>(column);
        fNthInColumn = 0;
        fNthOnPage = 0;
        fNewPageAfterMount = true;
        goxTraceFlow::method(GOX_SITE, kAutopageCategory, "New page after mount %ld vs %ld\n", page, page);
        // A fresh page (and all after it) that nothing was mounted on goes again, unless it is a
        // page the reused document already had.
        const bool reusedPage = !fParams.fActualDocID.empty() && fMountRecord.fPages.count(static_cast<int>(page));
        // The record is asked with the page before, so that this page itself is among the later
        // ones: for page 7 it is asked with 6.
        if (!fMountRecord.hasLaterPageGotData(static_cast<int>(page) - 1) && !reusedPage)
            deleteRunPagesFrom(page);
    }
    fPlaceData.destLocation = location;
}

// Takes the last page of the document to be the one just added and applies the template to it. If
// the phase is below 2, no item of the current mount has been completed or split yet, so the page
// may also become a save position.
void goxAutoPlaceHandler2::handleAfterAddPageEvent()
{
    goxDocumentHelper* helper = fDestDoc.getHelper();
    if (!helper)
        return;
    const long last = helper->getNumPages() - 1;
    applyPubTemplateToPage(static_cast<int>(last));
    if (fMountPhase < 2) {
        goxTraceFlow::method(GOX_SITE, kAutopageCategory, "New page while not mounting %ld (save %d)\n", last,
                             fSaveDocPositions.empty() ? 0 : 1);
        if (isValidSaveDocPos(last))
            addSaveDocPos(last);
    }
    if (!fParams.fBeforePageID.empty()) {
        helper->insertPages(1, helper->getNumPages() - 1);
        // The count is read again because the insert has changed it; the index in last no longer
        // names the last page.
        applyPubTemplateToPage(helper->getNumPages() - 1);
    }
}

// Looks back past the split parts to the newest position that is not one and returns its index
// plus one, or 0 if there is none. As parts are passed over, a whole run of them gets the same
// number: after an unsplit position with index 0, each part gets 1.
int goxAutoPlaceHandler2::newestUnsplitIndex() const
{
    const unsigned count = fPlaceData.getLastPlacedPositionDataSize();
    for (unsigned i = count; i > 0; --i) {
        const goxPlaceData::PlacePositionData& position = fPlaceData.getLastPlacedPositionDataIndexVal(i - 1);
        if (!position.resetCount)
            return position.nthInColumn + 1;
    }
    return 0;
}

// Fills in what identifies the mount from the current place data. Location, extent, limit and page
// items are left to the caller, which must set them before adding the position.
goxPlaceData::PlacePositionData goxAutoPlaceHandler2::newPlacePosition(int splitIndex, bool splitPart,
                                                                       bool continued) const
{
    goxPlaceData::PlacePositionData position;
    position.nthInColumn = splitIndex;
    position.resetCount = splitPart;
    position.resetCountNext = continued;
    position.sectionObjectID = fPlaceData.sectionObjectID;
    position.object = fPlaceData.getObjectRef();
    position.mountObject = fPlaceData.autopageMountObject;
    position.mountSource = fPlaceData.mountSource;
    return position;
}

// Enters the mounted frames in the record, adds one placed position for them all when the column
// model is 3, and notes whether the mount has left the current page or column. An empty item list
// changes nothing, not even the phase.
void goxAutoPlaceHandler2::handleCompletedMountItemsEvent()
{
    goxKOVALogicEvent& hub = goxKOVALogicEvent::it();
    const std::vector<goxTemplateItem*>* items = hub.getItemList();
    if (!items || items->empty())
        return;
    const bool balancing = fPlaceData.columnBalancing.balancingActive;
    for (const goxTemplateItem* item : *items)
        if (item && item->getPageItem())
            recordMountedItem(item->getPageItem(), balancing);

    if (fPlaceData.columnBalancing.currentColumnModel == 3) {
        // These values describe the newest position so far, so they must be read before the new
        // one is added below. If that position was marked as continued, the new one becomes a
        // split part.
        const int n = newestUnsplitIndex();
        const unsigned count = fPlaceData.getLastPlacedPositionDataSize();
        const bool newestContinued =
            count > 0 && fPlaceData.getLastPlacedPositionDataIndexVal(count - 1).resetCountNext;
        goxPlaceData::PlacePositionData position = newPlacePosition(0, newestContinued, n != 0);
        double left = 0, top = 0, right = 0, bottom = 0;
        long page = -1;
        for (const goxTemplateItem* item : *items) {
            const goxPageItem* pageItem = item ? item->getPageItem() : nullptr;
            if (!pageItem || !pageItem->getHelper())
                continue;
            double l = 0, t = 0, r = 0, b = 0;
            pageItem->getLocation(l, t, r, b, false, true);
            // The first measured item sets the box, so the zeros it starts with never enter the
            // comparison. Boxes 50/100 to 150/200 and 160/90 to 260/180 give x 50, y 90, extent
            // 210 and limit 200.
            if (page < 0) {
                page = pageItem->getHelper()->getPageIndex();
                left = l, top = t, right = r, bottom = b;
            } else {
                left = std::min(left, l), top = std::min(top, t);
                right = std::max(right, r), bottom = std::max(bottom, b);
            }
            position.pageItems.insert(goxPageFactory::getPageItemIDData(*pageItem));
        }
        // A negative page means that no item could be measured, and then no position is added.
        if (page >= 0) {
            position.x = left;
            position.y = top;
            position.extent = right - left;
            position.limit = bottom;
            fPlaceData.addPlacePositionData(page, position);
        }
    }

    if (goxPlaceHandler* handler = hub.getPlaceHandler()) {
        const long page = handler->getPageModel().fPageIndex;
        const int column = static_cast<int>(handler->getCurrentColumn());
        // Only the first completion or split of a mount gets here, as both set the phase to 2. A
        // page change is merely flagged, and fDestDocPageID keeps its old value until a later
        // event moves it.
        if (fMountPhase != 2) {
            if (page != fDestDocPageID) {
                fPageChanged = true;
                fChangePage = page;
            } else if (column != fColumn) {
                // This flag is used up once: the first column change after balancing has finished
                // is taken over silently and does not count as a change of column.
                if (fBalanceControl.fBalanceFinished) {
                    fBalanceControl.fBalanceFinished = false;
                    fColumn = column;
                } else {
                    if (balancing)
                        fColumn = column;
                    else
                        fColumnChanged = true;
                    fChangePage = fDestDocPageID;
                }
            }
        }
        appendPageSections(page);
    }
    // Must stay behind the checks above, which need the phase as it was before this event.
    fMountPhase = 2;
}

// Follows frames that were moved to another column or page. The counters restart at 1, not at 0 as
// in handleAfterMountEvent, because the relocated frames already stand in the new place.
void goxAutoPlaceHandler2::handleAfterRelocateMountItemsEvent()
{
    goxPlaceHandler* handler = goxKOVALogicEvent::it().getPlaceHandler();
    if (!handler)
        return;
    const long page = handler->getPageModel().fPageIndex;
    const int column = static_cast<int>(handler->getCurrentColumn());
    if (page == fDestDocPageID) {
        if (column != fColumn) {
            fColumn = column;
            fNthInColumn = 1;
            fChangePage = page;
            // A column change is flagged only outside balancing and before anything was completed
            // or split; the page change below is flagged during balancing too.
            if (fMountPhase != 2 && !fPlaceData.columnBalancing.balancingActive)
                fColumnChanged = true;
        }
        return;
    }
    setDestDocPageID(page);
    fNthInColumn = 1;
    fNthOnPage = 1;
    fColumn = column;
    if (fMountPhase != 2) {
        fPageChanged = true;
        fChangePage = page;
    }
}

// Records one part of a split item as soon as it is made. Setting the phase to 2 here keeps the
// completion event that follows in the same mount from flagging a page or column change.
void goxAutoPlaceHandler2::handleSplitMountedItemEvent()
{
    goxKOVALogicEvent& hub = goxKOVALogicEvent::it();
    goxPageItem* item = hub.getPageItem();
    if (!item)
        return;
    fMountPhase = 2;
    recordMountedItem(item, fPlaceData.columnBalancing.balancingActive);
    if (goxPlaceHandler* handler = hub.getPlaceHandler())
        appendPageSections(handler->getPageModel().fPageIndex);
    if (fPlaceData.columnBalancing.currentColumnModel == 3 && item->getHelper()) {
        // The part is marked both as a split part and as continued, and
        // handleCompletedMountItemsEvent reads the second mark to make the closing piece a part as
        // well.
        goxPlaceData::PlacePositionData position = newPlacePosition(newestUnsplitIndex(), true, true);
        double left = 0, top = 0, right = 0, bottom = 0;
        item->getLocation(left, top, right, bottom, false, true);
        position.x = left;
        position.y = top;
        position.extent = right - left;
        position.limit = bottom;
        position.pageItems.insert(goxPageFactory::getPageItemIDData(*item));
        fPlaceData.addPlacePositionData(item->getHelper()->getPageIndex(), position);
    }
}

// Registers the frames already on the handler's page as used space before the template is copied
// there. It works on the handler's own destination document; if that has no helper or gives no
// iterator, an error is logged and nothing is registered.
void goxAutoPlaceHandler2::handleBeforeCopyTemplateToDesinationEvent()
{
    goxPlaceHandler* handler = goxKOVALogicEvent::it().getPlaceHandler();
    if (!handler)
        return;
    goxDocument* destination = handler->getDestination();
    goxDocumentHelper* helper = destination ? destination->getHelper() : nullptr;
    std::unique_ptr<goxPageItemIterator> iterator =
        helper ? helper->createPageItemIteratorForNthPage(framesAndGroups(), handler->getPageModel().fPageIndex)
               : nullptr;
    if (!iterator) {
        goxLogMessage::error(GOX_SITE, "Problem with iterator creation.\n");
        return;
    }
    ++fRunCounts.pageWalks;
    while (iterator->hasNext())
        if (std::unique_ptr<goxPageItem> item = iterator->get()) {
            ++fRunCounts.framesVisited;
            handler->addCurrentPlaceUsage(item.get());
        }
}

// Pages below fOwnPageCount are kept whatever index is asked for: with index 2 and a value of 4,
// deletion starts at 4. If that is past the last page, nothing happens.
void goxAutoPlaceHandler2::deleteRunPagesFrom(long pageIndex)
{
    goxDocumentHelper* helper = fDestDoc.getHelper();
    const long from = std::max<long>(pageIndex, fOwnPageCount);
    if (helper && from < helper->getNumPages())
        helper->deletePages(static_cast<int>(from), -1, nullptr, 0);
}

// Undoes a mount in a fixed order: new pages, then the remaining frames, then the saved positions
// and page sections, which are cut to the page count left. The rollback is counted and the saved
// positions cleared even without a document helper.
void goxAutoPlaceHandler2::rollbackDocument(int pageCountBefore, const goxMount::Request& request, long startPage)
{
    goxDocumentHelper* helper = fDestDoc.getHelper();
    ++fRunCounts.rollbacks;
    if (helper) {
        // With 5 pages before the mount, the record is asked with 4, so the pages from index 5 on
        // go only if none of them got data. Otherwise they stay, and the mount's frames are
        // removed one by one.
        if (!fMountRecord.hasLaterPageGotData(pageCountBefore - 1))
            deleteRunPagesFrom(pageCountBefore);
        // The mount's frames lie from its start page on; a section instance the page mount
        // record holds earlier is looked for from there, and without a start page from the page
        // the request asks for. A mount without a section is not in the record. Only those pages
        // are walked, so that a rollback does not cost a walk of the whole document. The frames
        // are collected first: destroying under the walk is not safe.
        const int asked = request.pageNumber > 0 ? helper->getPageIndex(request.pageNumber) : -1;
        const int recorded = fMountRecord.getFirstPageOf(request.section.getObjectID(), request.nthInSection);
        // A start page of 6 with a recorded page of 4 starts the walk at 4. Without a start page,
        // an asked page of 3 gives 3, and with neither of them the walk starts at 0 whatever the
        // record holds.
        int first = startPage >= 0 ? static_cast<int>(startPage) : (asked < 0 ? 0 : asked);
        if (recorded >= 0)
            first = std::min(first, recorded);
        std::vector<std::unique_ptr<goxPageItem>> mounted;
        forEachFrameOfObjectFrom(std::max(first, 0), request.object,
                                 [&](std::unique_ptr<goxPageItem>& item, const goxKOVAPlaceDataHolder& holder) {
                                     // A frame must belong to the same section and the same
                                     // position in it, and must not have been there before the
                                     // mount. The last test spares frames that an earlier mount of
                                     // the same instance left behind.
                                     if (holder.sectionObjectID == request.section.getObjectID() &&
                                         static_cast<long>(holder.sectionNth) == static_cast<long>(request.nthInSection) &&
                                         !fFramesBeforeMount.count(goxPageFactory::getPageItemIDData(item)))
                                         mounted.push_back(std::move(item));
                                 });
        const bool balancing = fPlaceData.columnBalancing.balancingActive;
        // The record needs the frames alive, so all are rolled out of it before destroyItems takes
        // them away.
        for (std::unique_ptr<goxPageItem>& item : mounted)
            fMountRecord.rollbackItem(item.get(), balancing);
        helper->destroyItems(mounted);
    }
    documentRolledBack();
}

// Narrows forEachFrameFrom to frames mounted for the given object, judged by autopageMountObject
// and not by the frame's own object.
void goxAutoPlaceHandler2::forEachFrameOfObjectFrom(
    int firstPage, const goxKOVAObjectRef& object,
    const std::function<void(std::unique_ptr<goxPageItem>&, const goxKOVAPlaceDataHolder&)>& take)
{
    forEachFrameFrom(firstPage, [&](std::unique_ptr<goxPageItem>& item, const goxKOVAPlaceDataHolder& holder) {
        if (holder.autopageMountObject == object)
            take(item, holder);
    });
}

// Hands each frame over by reference to its owning pointer: a callback that wants to keep it moves
// it out, otherwise it is released after the step. Callbacks should collect frames and destroy
// them after the walk. The first page must not be negative, which callers ensure with std::max.
void goxAutoPlaceHandler2::forEachFrameFrom(
    int firstPage, const std::function<void(std::unique_ptr<goxPageItem>&, const goxKOVAPlaceDataHolder&)>& take)
{
    goxDocumentHelper* helper = fDestDoc.getHelper();
    for (int page = firstPage; helper && page < helper->getNumPages(); ++page) {
        std::unique_ptr<goxPageItemIterator> iterator = helper->createPageItemIteratorForNthPage(framesAndGroups(), page);
        ++fRunCounts.pageWalks;
        while (iterator && iterator->hasNext()) {
            std::unique_ptr<goxPageItem> item = iterator->get();
            ++fRunCounts.framesVisited;
            // The place data is read through the helper, so an item without one is never handed to
            // the callback.
            if (!item || !item->getHelper())
                continue;
            take(item, item->getHelper()->getPlaceDataHolder());
        }
    }
}

// Call this after the pages have been deleted, because the section list is trimmed to the page
// count of that moment: 7 entries and 5 pages lose the last two. The std::max keeps a negative
// count from turning into a huge unsigned number.
void goxAutoPlaceHandler2::documentRolledBack()
{
    fSaveDocPositions.clear();
    if (goxDocumentHelper* helper = fDestDoc.getHelper())
        while (fPageSectionData.size() > static_cast<size_t>(std::max(helper->getNumPages(), 0)))
            fPageSectionData.pop_back();
}
