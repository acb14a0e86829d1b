/*
 * Selects the frames of one object in a source document, copies them to the destination page and
 * fills the copies with data. The constructor prepares the version and layer maps, which the
 * selection and the relinking of the copies both read. From place(), control passes to
 * performPlaceOfPlaceData, then to copyFramesToDestination, which calls buildItemsToCopy,
 * validatePlaceLocation and markPlacedItems in that order. The selection also sets the
 * version-change state that the later steps depend on, so it has to run first. The place location
 * is shared state: it may move before the copy, and it ends at the lowest bottom reached.
 */
#include "goxLayoutPlaceHandler.h"

#include <algorithm>

#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxQueryHolder.h"
#include "goxReportError.h"
#include "goxTemplateItem.h"
#include "goxUpdateOptions.h"

namespace goxLayoutPlaceHandlerImpl {

// The trace category of the frame selection.
constexpr const char* kTrace = "goxLayoutPlaceHander";

const char* addOrIgnore(bool add)
{
    return add ? "add" : "ignore";
}

// Frames, images and groups as a whole; tables and group members are not visited.
goxPageItemFilter pickupFilter()
{
    return goxPageItemFilter(true, true, true, false, false, false, true, false, false, false);
}

// Every kind of frame, group members included: the children of a copy.
goxPageItemFilter copiedChildrenFilter()
{
    return goxPageItemFilter(true, true, true, true, true, false, true, false, false, false);
}

// The frame belongs to a template section: its data names a data source ("DS").
bool hasDataSource(const goxKOVAPageItemDataHolder& data)
{
    return !data.attribID.getSourceRef().getID().empty();
}

// 1 when the object is the one being placed, 2 for any other.
int stateOf(const goxKOVAObjectRef& object, const goxKOVAObjectRef& placed)
{
    return object == placed ? goxLayoutPlaceHandler::kPlacedObject : goxLayoutPlaceHandler::kOtherObject;
}

// An unbound frame waiting for the overlap pass.
struct UnboundCandidate {
    // Owned here until the overlap pass releases it into the result; a candidate that is not taken
    // is freed with the list.
    std::unique_ptr<goxPageItem> item;
    int spread = 0;
};

}  // namespace goxLayoutPlaceHandlerImpl

// The version mapping has to be fetched first, because storeMappingInfo builds the layer maps from
// it. With a place adaptor, the adaptor fills those same four containers instead.
goxLayoutPlaceHandler::goxLayoutPlaceHandler(goxDocument& source, goxDocument& destination, goxPlaceData& placeData,
                                             bool flag)
    : goxPlaceHandler(&source, &destination, placeData), fCallerFlag(flag)
{
    fVersionMapping = getVersionMapping();
    fAppData = &goxKOVAUtils::getKOVAAppDataHolder(false);
    destination.getColumnData(fPageModel, *fLocation, false);
    if (fPlaceAdaptor)
        fPlaceAdaptor->storeLayoutPickupMappingInfo(fPickupLayers, fPickupLayerMap, fLayerOwners, fLayerVersions);
    else
        storeMappingInfo();
    // True for exactly one version with no layer mappings. Two unmapped versions do not set it, so
    // without an adaptor their frames are still checked against the pickup layers.
    fSingleUnmappedVersion = fVersionMapping.size() == 1 && fVersionMapping.front().layerMappings.empty();
}

goxLayoutPlaceHandler::~goxLayoutPlaceHandler() = default;

bool goxLayoutPlaceHandler::place()
{
    // Failing here sends neither pickup event. Past this point both are sent, and the layers are
    // refreshed, whether or not the pickup succeeds.
    if (!fSource || !fSource->getHelper() || !fDestination || !fDestinationHelper)
        return false;
    goxKOVALogicEvent::it().beforeLayoutPickup(*fDestination, *fPlaceData, this);
    const bool result = performPlaceOfPlaceData(false, 0.0, 0.0);
    fDestinationHelper->refreshAllLayers();
    goxKOVALogicEvent::it().afterLayoutPickup(*fDestination, *fPlaceData);
    return result;
}

bool goxLayoutPlaceHandler::performPlaceOfPlaceData(bool givenOffsets, double dx, double dy)
{
    std::vector<goxPageItem*> copied;
    if (!copyFramesToDestination(copied, givenOffsets, dx, dy)) {
        // The base copyFramesToDestination returns false before it copies anything, so this loop
        // matters for an override that fails after it has filled the list.
        for (goxPageItem* copy : copied)
            delete copy;
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVALayerMismatchKey", goxLog::error);
        return false;
    }
    // An empty list is a different failure from a layer clash: copyFramesToDestination answers
    // true when the selection found no frame.
    if (copied.empty()) {
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVANoDataMountedKey", goxLog::error);
        // A user's place goes on past an object the layout holds no frame of, and names it.
        if (fPlaceData->nothingWithoutData)
            fPlaceData->leaveOut(fPlaceData->getObjectRef(), L"the layout " + fPlaceData->mountSource +
                                                                 L" holds no frame of it");
        return false;
    }

    goxQueryHolder query;
    goxUpdateOptions options = goxUpdateOptions::everything(false);
    options.tryTableContent = true;
    // The version-change state is read only now because the selection sets it, through
    // manageVersionChangeState, while the frames are picked.
    options.versionChange = fVersionChange ? 1 : 0;
    fPlaceData->forceUpdate = options.forced;
    // The queries of all copies are gathered before the single prefetch, which has to come before
    // the updates below. The cache is cleared once the last copy is updated.
    for (goxPageItem* copy : copied)
        copy->getUpdateQuery(query, options, false);
    goxObjectRetrievalInterface::it()->prefetchData(query.getQueryRequests(), true);

    // Updated from the last copy to the first; the lowest bottom is where the next mount starts.
    double maxY = fLocation->y;
    std::vector<goxTemplateItem*> items;
    items.reserve(copied.size());
    while (!copied.empty()) {
        std::unique_ptr<goxPageItem> copy(copied.back());
        copied.pop_back();
        copy->setLockState(false);
        copy->update(options);
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
        if (copy->getLocation(left, top, right, bottom, true, false))
            maxY = std::max(maxY, bottom);
        items.push_back(new goxTemplateItem(std::move(copy), nullptr));
    }
    fLocation->y = maxY;
    goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
    // The template items own the copies from here on, so they are deleted only after the observers
    // have seen them.
    goxKOVALogicEvent::it().completedMountItems(items, this);
    deleteItemList(items);
    return true;
}

bool goxLayoutPlaceHandler::copyFramesToDestination(std::vector<goxPageItem*>& copied, bool givenOffsets, double dx,
                                                    double dy)
{
    // A true answer means a clash. Checking before the selection means there are no source frames
    // to release on this return.
    if (checkLayerVersionMatch(fVersionMapping))
        return false;
    goxSpaceUsageModel::Rectangle bounds;
    int firstPageIndex = 0;
    // Both offsets stay 0 unless the selection finds a single placement record shared by the
    // object's frames.
    double xOffset = 0.0;
    double yOffset = 0.0;
    std::set<goxPageItem*> items = buildItemsToCopy(bounds, firstPageIndex, xOffset, yOffset);
    if (items.empty())
        return true;
    // This has to come before the offsets are worked out, because it may change both the place
    // location and the destination page they are based on.
    validatePlaceLocation(bounds);

    if (!givenOffsets) {
        // The frames keep their vertical position relative to the middle of the page.
        goxSpaceUsageModel::PageInfo sourcePage;
        goxSpaceUsageModel::PageInfo destinationPage;
        if (goxDocumentHelper* sourceHelper = fSource->getHelper())
            sourceHelper->getPageInfo(sourcePage, firstPageIndex);
        if (fDestinationHelper)
            fDestinationHelper->getPageInfo(destinationPage, fPageModel.fPageIndex);
        const goxSpaceUsageModel::Rectangle& from = sourcePage.fPage;
        const goxSpaceUsageModel::Rectangle& to = destinationPage.fPage;
        // Example: with the location at (50, 100), bounds starting at (20, 80), a source page from
        // 0 to 800 and a destination page from 0 to 600, dx is 30 and dy is 20 + 400 - 300 = 120.
        // On pages of equal extent the two middles cancel and dy is 20.
        dx = fLocation->x - bounds.fLeft;
        dy = fLocation->y - bounds.fTop + (from.fTop + (from.fBottom - from.fTop) * 0.5) -
             (to.fTop + (to.fBottom - to.fTop) * 0.5);
    }
    if (goxDocumentHelper* sourceHelper = fSource->getHelper())
        sourceHelper->copyToDestination(fPageModel.fPageIndex, dy, dx, items, fDestinationHelper, fPickupLayerMap,
                                        copied);
    markPlacedItems(copied, xOffset, yOffset);

    if (fDestinationHelper) {
        goxKOVADocDataHolder docData = fDestinationHelper->getKOVADocData();
        // One map and one counter serve all copies, so frames that shared a section in the source
        // still share one afterwards. With the counter at 40, the first copy of section 7 gets 41,
        // and a later copy of section 7 gets 41 too.
        std::map<long, long> sections;
        for (goxPageItem* copy : copied)
            recursivelyCheckForTemplateSections(docData, sections, copy);
    }

    // The members of a copied group stay separate items unless the group is a template section,
    // which updates its members itself.
    const goxPageItemFilter childFilter = goxLayoutPlaceHandlerImpl::copiedChildrenFilter();
    // Members are collected apart because appending to copied inside the loop over it would
    // invalidate the iteration.
    std::vector<goxPageItem*> retained;
    for (goxPageItem* parent : copied) {
        relinkVersion(parent);
        const bool section =
            parent->isGroupItem() && goxLayoutPlaceHandlerImpl::hasDataSource(parent->getKOVAPageItemData());
        forEachPageItem(goxPageFactory::createChildIterator(childFilter, parent),
                        [&](std::unique_ptr<goxPageItem>& child) {
                            // Section members are relinked like the others, but their wrappers are
                            // not released here and so do not join the list.
                            relinkVersion(child.get());
                            if (!section)
                                retained.push_back(child.release());
                        });
    }
    // Members go behind the groups. As performPlaceOfPlaceData works from the back of the list,
    // they are updated before the groups that contain them.
    copied.insert(copied.end(), retained.begin(), retained.end());
    // The selection hands its source frames over to this method, which frees them once the copies
    // exist.
    releasePageItemSet(items);
    return true;
}

void goxLayoutPlaceHandler::markPlacedItems(std::vector<goxPageItem*>& copied, double xOffset, double yOffset)
{
    fDestination->markPlacedItems(*fPlaceData, copied, fVersionMapping, xOffset, yOffset);
}

// Works in two passes. The first takes the object's frames and sets unbound ones aside; the second
// tests those against the area the object covers, which is known only when every frame has been
// seen. The caller must initialise the offsets, since they are written only when one placement
// record is shared.
std::set<goxPageItem*> goxLayoutPlaceHandler::buildItemsToCopy(goxSpaceUsageModel::Rectangle& bounds,
                                                               int& firstPageIndex, double& xOffset, double& yOffset)
{
    using goxLayoutPlaceHandlerImpl::addOrIgnore;
    using goxLayoutPlaceHandlerImpl::kTrace;
    std::set<goxPageItem*> result;
    goxKOVAPlaceDataHolder firstHolder;
    const goxKOVAPlaceDataHolder emptyHolder;
    // 0 means no placement record seen, 1 means one record so far, 2 means records that differ,
    // and 2 is final. Frames without a record are passed over: records A, none, A give 1, while A,
    // B, A give 2.
    int holderState = 0;
    bounds = goxSpaceUsageModel::Rectangle();
    bool alerted = false;
    bool taken = false;
    int firstSpread = 0;
    const goxPageItemFilter filter = goxLayoutPlaceHandlerImpl::pickupFilter();
    goxTraceFlow::method(GOX_SITE, kTrace, "Looking for %ls\n", fPlaceData->getObjectRef().getObjectID().c_str());

    std::unique_ptr<goxPageItemIterator> iterator = goxPageFactory::createPageItemIterator(filter, fSource);
    if (!iterator)
        return result;
    std::vector<goxLayoutPlaceHandlerImpl::UnboundCandidate> unbound;
    while (iterator->hasNext()) {
        std::unique_ptr<goxPageItem> item = iterator->get();
        const int pageIndex = iterator->getPageIndex();
        if (!isItemToProcess(item, pageIndex))
            continue;
        const int state = getItemState(item, filter);
        if (state == kUnbound) {
            goxTraceFlow::method(GOX_SITE, kTrace, "Not a kova item\n");
            const int spread = item->getSpreadIndex();
            unbound.push_back({std::move(item), spread});
            continue;
        }
        bool add = state == kPlacedObject;
        // The first frame taken fixes the spread. Later frames of the object on another spread are
        // dropped without a pickup event, and the alert is shown once however many there are.
        if (add && taken && item->getSpreadIndex() != firstSpread) {
            // Only the frames on the spread of the first one found are picked up.
            if (!alerted) {
                goxShowAlert::method(GOX_SITE, "0xa7a00kinKOVALogicLayoutOneSpreadStringKey", goxLog::error);
                alerted = true;
            }
            continue;
        }
        goxTraceFlow::method(GOX_SITE, kTrace, "layout handler thinks %s\n", addOrIgnore(add));
        // Frames of other objects reach the event as well, with add false. The value is tested
        // only after the event.
        goxKOVALogicEvent::it().notifyItemPickup(this, item.get(), add);
        goxTraceFlow::method(GOX_SITE, kTrace, "after event %s\n", addOrIgnore(add));
        if (!add)
            continue;

        const goxKOVAPlaceDataHolder holder = item->getPlaceDataHolder();
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
        item->getLocation(left, top, right, bottom, true, false);
        if (!taken) {
            // The first frame sets the bounds outright; expanding the default rectangle would mix
            // its coordinates into the result.
            bounds = goxSpaceUsageModel::Rectangle(left, top, right, bottom);
            firstSpread = item->getSpreadIndex();
            firstPageIndex = pageIndex;
            taken = true;
        } else {
            bounds.expand(left, top, right, bottom);
            // The caller uses the smallest index to find the source page whose middle it measures
            // from.
            firstPageIndex = std::min(firstPageIndex, pageIndex);
        }
        if (holder != emptyHolder) {
            if (holderState == 0) {
                firstHolder = holder;
                holderState = 1;
            } else if (holder != firstHolder) {
                holderState = 2;
            }
        }
        // Only the object's own frames are checked for a version change; unbound frames taken
        // later have no say in it. Once set, the state stays set for the rest of the pickup.
        manageVersionChangeState(item);
        // Releasing the frame passes ownership to the result; frames skipped above are freed at
        // the end of their turn.
        result.insert(item.release());
    }
    iterator.reset();

    goxTraceFlow::method(GOX_SITE, kTrace, "Checking %d non-kova items for overlap (found %d)\n",
                         static_cast<int>(unbound.size()), static_cast<int>(result.size()));
    // Without a frame of the object there is nothing for unbound frames to overlap: none is taken.
    const goxSpaceUsageModel::Rectangle objectBounds = bounds;
    goxSpaceUsageModel::Rectangle extent = bounds;
    for (goxLayoutPlaceHandlerImpl::UnboundCandidate& candidate : unbound) {
        bool take = taken && candidate.spread == firstSpread;
        if (!take)
            continue;
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
        candidate.item->getLocation(left, top, right, bottom, true, false);
        take = objectBounds.intersects(goxSpaceUsageModel::Rectangle(left, top, right, bottom));
        goxTraceFlow::method(GOX_SITE, kTrace, "Non kova layout handler thinks %s\n", addOrIgnore(take));
        goxKOVALogicEvent::it().notifyItemPickup(this, candidate.item.get(), take);
        goxTraceFlow::method(GOX_SITE, kTrace, "Non kova event thinks %s\n", addOrIgnore(take));
        if (take) {
            extent.expand(left, top, right, bottom);
            result.insert(candidate.item.release());
        }
    }

    // Example: with a recorded deltaX of 5, the object starting at 100 and the extent at 90,
    // bounds.fLeft is 95 and xOffset is 5 - 10 = -5. Placed at x 300, everything moves by 205: the
    // object lands at 305, again 5 from the location, and the outermost frame at 295, which
    // matches the offset of -5.
    if (holderState == 1) {
        // The point from which the object's frames were mounted in the source lands on the
        // place location.
        xOffset = firstHolder.deltaX - (objectBounds.fLeft - extent.fLeft);
        yOffset = firstHolder.deltaY - (objectBounds.fTop - extent.fTop);
        bounds = extent;
        bounds.fLeft = objectBounds.fLeft - firstHolder.deltaX;
        bounds.fTop = objectBounds.fTop - firstHolder.deltaY;
    } else {
        bounds = extent;
    }
    return result;
}

// Runs before anything is copied, so the relocation events get an empty list. A fixed location
// skips both the move to another column and the facing page.
void goxLayoutPlaceHandler::validatePlaceLocation(const goxSpaceUsageModel::Rectangle& bounds)
{
    if (fPageModel.fColumns.empty()) {
        goxLogMessage::error(GOX_SITE,
                             "goxLayoutPlaceHandler::validatePlaceLocation Page Place Data is empty - should never "
                             "happen\n");
        return;
    }
    if (fPlaceData->fixedLocation)
        return;
    const double height = bounds.fBottom - bounds.fTop;
    const goxColumnData& first = fPageModel.fColumns.front();
    // A location at or above the column top is left alone even when the frames are too tall. For a
    // column from 50 to 700, a height of 200 at y 600 reaches 800 and moves on, while a height of
    // 900 at y 50 stays.
    if (fLocation->y > first.fTop && fLocation->y + height > first.fBottom) {
        std::vector<goxTemplateItem*> none;
        goxKOVALogicEvent::it().beforeRelocateMountItems(none, this);
        getNextActiveColumnData(fLocation->y + height, false, -1.0, true);
        goxKOVALogicEvent::it().afterRelocateMountItems(none, this);
    }
    const double width = bounds.fRight - bounds.fLeft;
    if (fDestinationHelper && fLocation->x + width > fPageModel.fRight) {
        const int pageIndex = fPageModel.fPageIndex;
        const int pageNumber = fDestinationHelper->getPageNumber(pageIndex);
        // Example: page index 3 with page number 4 in a document of 4 pages is an even last page,
        // so page 5 is requested. The coordinates that come back are not used.
        if (pageNumber % 2 == 0 && fDestinationHelper->getNumPages() == pageIndex + 1) {
            // A facing page for the frames to run onto.
            goxLocation discarded;
            fDestinationHelper->getPageNCoordinates(pageNumber + 1, discarded);
        }
    }
}

// Applies to top-level frames and, through getItemState, to the members of groups. The furniture,
// note and note-layer checks come before the adaptor is asked, so it cannot bring such frames
// back.
bool goxLayoutPlaceHandler::isItemToProcess(const std::unique_ptr<goxPageItem>& item, int pageIndex)
{
    if (!item) {
        goxLogMessage::error(GOX_SITE, "Bad page item in isItemToProcess - 0");
        return false;
    }
    if (pageIndex < 0) {
        goxLogMessage::error(GOX_SITE, "Page item returns invalid page index %d, not copied", pageIndex);
        return false;
    }
    const goxKOVAPageItemDataHolder& data = item->getKOVAPageItemData();
    if (data.frameType == goxKOVAPageItemDataHolder::FURNITURE) {
        goxLogMessage::info(GOX_SITE, "Furniture page item excluded from pickup list");
        return false;
    }
    if (!data.noteID.empty()) {
        goxLogMessage::info(GOX_SITE, "Note page item excluded from pickup list");
        return false;
    }
    const std::wstring layer = item->getLayerName();
    // The stored setting itself: an empty setting excludes no layer named "Notes".
    if (fAppData && layer == fAppData->noteLayer) {
        goxLogMessage::warning(GOX_SITE, "Page item is on plan-note layer but not a note.  Excluded from pickup list");
        return false;
    }
    // With an adaptor its answer is final, and the pickup layers are not consulted here.
    if (fPlaceAdaptor)
        return fPlaceAdaptor->includeItemInLayoutPickup(item);
    // A single version without mappings leaves the pickup layers empty, so without this exception
    // every frame would be turned away.
    if (!fSingleUnmappedVersion && !fPickupLayers.count(layer)) {
        goxLogMessage::info(GOX_SITE, "Page item not included in pickup layers (on layer %ls\n", layer.c_str());
        return false;
    }
    return true;
}

// The sources are asked in order of precedence: the placement record, the parent object of a
// template section group, the frame's own object, and last the members of a group. The first that
// names an object decides, even if a later one names the object being placed.
int goxLayoutPlaceHandler::getItemState(const std::unique_ptr<goxPageItem>& item, const goxPageItemFilter& filter)
{
    using goxLayoutPlaceHandlerImpl::kTrace;
    using goxLayoutPlaceHandlerImpl::stateOf;
    if (!item)
        return kUnbound;
    const goxKOVAPlaceDataHolder holder = item->getPlaceDataHolder();
    const goxKOVAPageItemDataHolder data = item->getKOVAPageItemData();
    goxTraceFlow::method(GOX_SITE, kTrace, "found object Place Data=%ls, Page Item Data=%ls",
                         holder.object.getObjectID().c_str(), data.objectRef.getObjectID().c_str());
    const goxKOVAObjectRef& placed = fPlaceData->getObjectRef();
    if (!holder.object.empty())
        return stateOf(holder.object, placed);
    const bool group = item->isGroupItem();
    if (group && goxLayoutPlaceHandlerImpl::hasDataSource(data) && !data.parentObjectRef.empty())
        return stateOf(data.parentObjectRef, placed);
    if (!data.objectRef.empty())
        return stateOf(data.objectRef, placed);
    if (!group)
        return kUnbound;

    goxTraceFlow::method(GOX_SITE, kTrace, "scanning group children\n");
    int state = kUnbound;
    std::unique_ptr<goxPageItemIterator> members = goxPageFactory::createChildIterator(filter, item.get());
    // The search stops at the first member that belongs to an object, going down into nested
    // groups. An unbound member followed by one of another object makes the whole group
    // kOtherObject, even if a third belongs to the placed object. Members that isItemToProcess
    // rejects do not count, and a group with no deciding member stays unbound.
    while (members && state == kUnbound && members->hasNext()) {
        std::unique_ptr<goxPageItem> member = members->get();
        if (member && isItemToProcess(member, members->getPageIndex()))
            state = getItemState(member, filter);
    }
    goxTraceFlow::method(GOX_SITE, kTrace, "done with group children\n");
    return state;
}
