// Galley pickup: an object of a galley cell taken from a laid-out document, its stretches of the
// layout's galley text picked up into the page's galley frame and its keyletter frames and groups
// copied with the page template's keyletter written into them.
#include <memory>

#include "goxAttribID.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanGalley.h"
#include "goxKOVATextIterator.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItemFilter.h"
#include "goxPageItemGroup.h"
#include "goxPageItemIterator.h"
#include "goxPageItemText.h"
#include "goxPageItemTextHelper.h"
#include "goxQueryHolder.h"
#include "goxRef.h"
#include "goxReportError.h"
#include "goxUpdateOptions.h"
#include "goxVersionInterface.h"

namespace goxFlatPlanGalleyPickup {

// Every frame and group of the layout, groups not entered.
goxPageItemFilter layoutScanFilter()
{
    return goxPageItemFilter(true, true, true, true, false, false, true, false, false, false);
}

// The members of a group, and of the groups inside it.
goxPageItemFilter groupScanFilter()
{
    return goxPageItemFilter(true, true, false, true, true, false, true, false, false, false);
}

// Text frames and tables of the destination.
goxPageItemFilter galleyDestinationFilter()
{
    return goxPageItemFilter(true, false, false, true, true, false, true, false, false, false);
}

goxKOVAPageItemDataHolder::FrameType frameTypeOf(const goxPageItem& item)
{
    return item.getKOVAPageItemData().frameType;
}

void deleteText(goxPageItemTextHelper& text)
{
    // Deletes from first to last as getTextRange reports them for this helper. storyLast is filled
    // by the same call but not used, so text of the story beyond last is left in place.
    long first = 0, last = 0, storyLast = 0;
    text.getTextRange(first, last, storyLast, nullptr, nullptr);
    text.deleteText(first, last);
}

}  // namespace goxFlatPlanGalleyPickup

// The whole scan of the layout runs here and fills what the later steps depend on: fGalleyRanges
// (a galley frame and the stretches of the object's text in it), fItemsToCopy (keyletter frames
// and groups) and fWantsKeyletter. Afterwards prepareToMount copies the galley frames as phase 0,
// and performMount copies the keyletter items as phase 1 and then picks up the text.
// prepareToMount has to come first, because phase 0 sets the destination location that
// performMount searches with.
goxFlatPlanHandler::GalleyPickupHandler::GalleyPickupHandler(goxDocument& layout, FlatPlanGalleyHandler& owner,
                                                             goxPlaceData& placeData)
    : goxLayoutPlaceHandler(layout, *owner.fDestination, placeData, false)
{
    setVersionLayerWarning(false);
    std::set<goxPageItem*> mounted;
    if (goxDocumentHelper* helper = layout.getHelper())
        helper->getMountedItems(mounted, placeData.getObjectRef());

    const goxPageItemFilter filter = goxFlatPlanGalleyPickup::layoutScanFilter();
    std::unique_ptr<goxPageItemIterator> iterator = goxPageFactory::createPageItemIterator(filter, &layout);
    while (iterator && iterator->hasNext()) {
        std::unique_ptr<goxPageItem> item = iterator->get();
        if (!item)
            continue;
        // Unless a single unmapped version is mounted, items on a layer outside fPickupLayers are
        // passed over, galley frames included. With a single unmapped version the layer does not
        // matter.
        if (!fSingleUnmappedVersion && !fPickupLayers.count(item->getLayerName()))
            continue;
        if (const auto* group = dynamic_cast<const goxPageItemGroup*>(item.get())) {
            if (isPageItemMountedFromObject(mounted, item.get()))
                scanGroup(group);
        } else if (item->getPageItemTextHelper()) {
            const auto type = goxFlatPlanGalleyPickup::frameTypeOf(*item);
            // A galley frame is not compared with the mounted items, since its text can carry
            // several objects. The tags inside it decide whether this object is there, and a frame
            // without them leaves no range.
            if (type == goxKOVAPageItemDataHolder::GALLEY_TEXT) {
                scanGalleyFrame(item.get());
            } else if (type == goxKOVAPageItemDataHolder::KEY_LETTER && isPageItemMountedFromObject(mounted, item.get())) {
                fWantsKeyletter = true;
                for (const goxPageItemIDData& id : item->getPageItemDataList())
                    fItemsToCopy.insert(id);
            }
        }
    }
    // The set holds raw pointers, so it is released by hand, and only after the last comparison of
    // the scan.
    releasePageItemSet(mounted);
}

bool goxFlatPlanHandler::GalleyPickupHandler::isPageItemMountedFromObject(const std::set<goxPageItem*>& mounted,
                                                                          const goxPageItem* item) const
{
    // The iterator hands out an item object of its own for each frame, so a pointer lookup in the
    // set would miss the frame. Hence the walk with equals; null entries are skipped.
    for (const goxPageItem* each : mounted)
        if (each && each->equals(item))
            return true;
    return false;
}

void goxFlatPlanHandler::GalleyPickupHandler::scanGroup(const goxPageItemGroup* group)
{
    // The IDs go in whether or not the group holds a keyletter, so a group of plain frames is
    // copied as well. The walk over its members below only settles fWantsKeyletter.
    for (const goxPageItemIDData& id : group->getPageItemDataList())
        fItemsToCopy.insert(id);
    const goxPageItemFilter filter = goxFlatPlanGalleyPickup::groupScanFilter();
    std::unique_ptr<goxPageItemIterator> members =
        goxPageFactory::createChildIterator(filter, const_cast<goxPageItemGroup*>(group));
    while (members && members->hasNext())
        if (std::unique_ptr<goxPageItem> member = members->get())
            if (goxFlatPlanGalleyPickup::frameTypeOf(*member) == goxKOVAPageItemDataHolder::KEY_LETTER)
                fWantsKeyletter = true;
}

void goxFlatPlanHandler::GalleyPickupHandler::scanGalleyFrame(const goxPageItem* frame)
{
    const auto* text = dynamic_cast<const goxPageItemText*>(frame);
    if (!text || !text->getPageItemTextHelper())
        return;
    goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
    if (!iterator)
        return;
    const goxPageItemIDData key = goxPageFactory::getPageItemIDData(*frame);
    const goxAttribID keyletter = goxAttribID::Factory::createKeyletter();
    const goxKOVAObjectRef object = fPlaceData->getObjectRef();
    // A stretch runs from the object's first tag to the next tag of another object, or to the
    // end of the story.
    long start = -1;
    // For object A, with tags A at 10, A at 25, B at 40, A at 60 and a story end of 90, start
    // becomes 10, stays 10 at the second tag, and the tag of B closes 10 to 40. The tag at 60
    // opens a new stretch that is still open after the loop and is closed as 60 to 90.
    while (iterator->next() != goxKOVATextIterator::kNone) {
        bool skipped = false;
        std::unique_ptr<goxRef> reference = text->getRefHandler(iterator, skipped, nullptr);
        // A tag without an object neither opens nor closes a stretch, so its text stays part of
        // the stretch around it.
        if (!reference || reference->getObjectRef().empty())
            continue;
        if (reference->getObjectRef() == object) {
            if (start == -1)
                start = iterator->getLocation();
            if (reference->getAttribID().getID() == keyletter.getID())
                fWantsKeyletter = true;
        } else if (start != -1) {
            // The subscript creates the map entry, so a frame gets one only together with its
            // first range. The emptiness test in prepareToMount and the copying in phase 0 both
            // rely on that.
            fGalleyRanges[key].push_back(GalleyRange{start, iterator->getLocation()});
            start = -1;
        }
    }
    if (start != -1)
        fGalleyRanges[key].push_back(GalleyRange{start, iterator->getEndLocation()});
}

bool goxFlatPlanHandler::GalleyPickupHandler::prepareToMount()
{
    // Without a stretch of the object's text there is no galley frame to copy, so the mount ends
    // here before anything is placed.
    if (fGalleyRanges.empty()) {
        goxReportError::method(GOX_SITE, "GalleyPickupHandler::prepareToMount - galley frame not found.");
        return false;
    }
    // The phase is set before placing because buildItemsToCopy and copyFramesToDestination read it
    // to tell galley frames (0) from keyletter frames and groups (1).
    fPhase = 0;
    return performPlaceOfPlaceData(true, 0, 0);
}

void goxFlatPlanHandler::GalleyPickupHandler::handleAnItemToCopy(std::unique_ptr<goxPageItem>& item, int& spread,
                                                                 double& left, double& top,
                                                                 std::set<goxPageItem*>& items)
{
    // An ID gathered during the scan may yield no item; it is left out and the corner stays as it
    // was.
    if (!item)
        return;
    const int itemSpread = item->getSpreadIndex();
    double itemLeft = 0, itemTop = 0, itemRight = 0, itemBottom = 0;
    item->getLocation(itemLeft, itemTop, itemRight, itemBottom, true, false);
    // The first item sets spread and corner whatever they held before. After that an item on a
    // lower spread replaces them, even when it lies further right or down: coordinates are
    // compared only within the same spread.
    if (items.empty() || itemSpread < spread || (itemSpread == spread && (left > itemLeft || top > itemTop))) {
        spread = itemSpread;
        left = itemLeft;
        top = itemTop;
    }
    // Ownership passes to the raw pointer in the set, so whoever receives the set from
    // buildItemsToCopy has to release the items.
    items.insert(item.release());
}

std::set<goxPageItem*> goxFlatPlanHandler::GalleyPickupHandler::buildItemsToCopy(goxSpaceUsageModel::Rectangle& bounds,
                                                                                int& /*firstPageIndex*/,
                                                                                double& /*xOffset*/,
                                                                                double& /*yOffset*/)
{
    std::set<goxPageItem*> items;
    int spread = 0;
    double left = bounds.fLeft;
    double top = bounds.fTop;
    // The lambda captures spread, left and top by reference, so the corner is worked out across
    // all items of the phase and not anew for each one.
    auto take = [&](const goxPageItemIDData& id) {
        std::unique_ptr<goxPageItem> item = goxPageFactory::getPageItem(id, -1);
        handleAnItemToCopy(item, spread, left, top, items);
    };
    if (fPhase == 0)
        for (const auto& entry : fGalleyRanges)
            take(entry.first);
    else if (fPhase == 1)
        for (const goxPageItemIDData& id : fItemsToCopy)
            take(id);
    // When no item was taken, left and top still hold the values that came in, and bounds is
    // unchanged.
    bounds.fLeft = left;
    bounds.fTop = top;
    return items;
}

bool goxFlatPlanHandler::GalleyPickupHandler::copyFramesToDestination(std::vector<goxPageItem*>& copied,
                                                                     bool givenOffsets, double dx, double dy)
{
    // The copies exist only after the base class has made them. If that fails, neither the galley
    // text nor the keyletters are touched.
    if (!goxLayoutPlaceHandler::copyFramesToDestination(copied, givenOffsets, dx, dy))
        return false;
    for (goxPageItem* copy : copied) {
        if (!copy)
            continue;
        if (fPhase == 0) {
            goxPageItemTextHelper* text = copy->getPageItemTextHelper();
            if (!text)
                continue;
            // The bottom right corner of the copy becomes the destination location. performMount
            // later takes as destination the frames whose box contains this point.
            double left = 0, top = 0, right = 0, bottom = 0;
            copy->getLocation(left, top, right, bottom, true, false);
            fPlaceData->setDestLocation(goxLocation(right, bottom));
            // The copy arrives with the layout's complete galley text, other objects included. It
            // is emptied here so that performMount can bring in just the ranges of this object.
            goxFlatPlanGalleyPickup::deleteText(*text);
            // The copied galley frame is where the object's text goes: the location stays on it.
            fPlaceData->fixedLocation = true;
        } else if (fPhase == 1) {
            assignKeyLetterValue(copy);
        }
    }
    return true;
}

void goxFlatPlanHandler::GalleyPickupHandler::storeKeyletterValue(const goxPageTemplateFrameData& frame)
{
    // The template frame data only names the frame, so the item is opened to read its type. An ID
    // that yields no item is treated like a group, and its children are searched.
    std::unique_ptr<goxPageItem> item = goxPageFactory::getPageItem(frame.fPageItemIDData, -1);
    if (!item || item->isGroupItem() ||
        goxFlatPlanGalleyPickup::frameTypeOf(*item) != goxKOVAPageItemDataHolder::KEY_LETTER) {
        // A group (or a frame that is no keyletter): the last keyletter frame below it wins.
        for (const goxPageTemplateFrameData& child : frame.fChildren)
            storeKeyletterValue(child);
        return;
    }
    goxPageItemTextHelper* text = item->getPageItemTextHelper();
    if (!text) {
        goxReportError::method(GOX_SITE, "Keyletter frame doesn't have a text helper.");
        return;
    }
    long first = 0, last = 0, storyLast = 0;
    text->getTextRange(first, last, storyLast, nullptr, nullptr);
    // Each keyletter frame reached overwrites the value of the one before: two children reading
    // "A" and "B" leave "B". If none is found, fKeyletterValue keeps what it had.
    fKeyletterValue = text->getText(first, last, false);
}

void goxFlatPlanHandler::GalleyPickupHandler::assignKeyLetterValue(goxPageItem* item)
{
    if (!item)
        return;
    if (item->isGroupItem()) {
        if (!dynamic_cast<goxPageItemGroup*>(item)) {
            goxReportError::method(GOX_SITE, "Item reported as group but not able to convert to group item");
            return;
        }
        // Each member goes back through this method, so keyletter frames of a group get the value
        // and its other frames return unchanged at the type test below.
        const goxPageItemFilter filter = goxFlatPlanGalleyPickup::groupScanFilter();
        std::unique_ptr<goxPageItemIterator> members = goxPageFactory::createChildIterator(filter, item);
        while (members && members->hasNext())
            if (std::unique_ptr<goxPageItem> member = members->get())
                assignKeyLetterValue(member.get());
        return;
    }
    if (goxFlatPlanGalleyPickup::frameTypeOf(*item) != goxKOVAPageItemDataHolder::KEY_LETTER)
        return;
    goxPageItemTextHelper* text = item->getPageItemTextHelper();
    if (!text) {
        goxReportError::method(GOX_SITE, "Keyletter frame hasn't got a text helper");
        return;
    }
    long first = 0, last = 0, storyLast = 0;
    text->getTextRange(first, last, storyLast, nullptr, nullptr);
    // The full range is replaced, so nothing of the keyletter copied from the layout remains
    // beside the template's value.
    text->replaceText(fKeyletterValue, first, last);
}

bool goxFlatPlanHandler::GalleyPickupHandler::performMount(const goxPageTemplateFrameData* keyletterFrame)
{
    bool result = true;
    // Without a keyletter frame in the page template, phase 1 is left out and the layout's
    // keyletter frames and groups are not copied. The galley text is picked up in either case.
    if (keyletterFrame) {
        fPhase = 1;
        // The value must be read before placing, because assignKeyLetterValue writes it into the
        // copies while they are being placed.
        storeKeyletterValue(*keyletterFrame);
        result = performPlaceOfPlaceData(true, 0, 0);
    }
    goxUpdateOptions options = goxUpdateOptions::everything(false);
    options.tryTableContent = true;
    options.allTable = false;

    const goxPageItemFilter filter = goxFlatPlanGalleyPickup::galleyDestinationFilter();
    for (const auto& [id, ranges] : fGalleyRanges) {
        std::unique_ptr<goxPageItem> source = goxPageFactory::getPageItem(id, -1);
        // A source frame that can no longer be opened, or has no text, is passed over without
        // turning the result to false.
        if (!source || !source->getPageItemTextHelper())
            continue;
        const std::wstring layer = source->getLayerName();
        const std::wstring master = source->getKOVAPageItemData().getMasterVersionObjectID();
        goxVersionDetailList versions;
        // A single unmapped version is tied directly to the layer the source frame lies on;
        // otherwise the master version goes through the regular mapping. The outcome serves the
        // database query below.
        if (fSingleUnmappedVersion)
            versions.push_back(
                goxVersionDetail::createSimpleMap(goxVersionInterface::it()->getVersionDetail(master), layer));
        else
            versions = goxVersionInterface::it()->getMapping(std::vector<std::wstring>{master});

        const goxLocation at = fPlaceData->destLocation;
        std::unique_ptr<goxPageItemIterator> destinations = goxPageFactory::createPageItemIterator(filter, fDestination);
        while (destinations && destinations->hasNext()) {
            std::unique_ptr<goxPageItem> destination = destinations->get();
            // Several frames can lie over the same point, one per layer. Comparing the layer names
            // keeps the text of each source frame on its own layer.
            if (!destination || !destination->isInItemBox(at.x, at.y) || destination->getLayerName() != layer ||
                !destination->getPageItemTextHelper())
                continue;
            for (const GalleyRange& range : ranges) {
                // The data needed for one range is fetched in advance, before the pickup of that
                // range runs. A failed pickup is remembered in result, and the remaining ranges
                // are still tried.
                goxQueryHolder query(*fPlaceData);
                source->addDBQueryTo(query, versions, fPlaceData->getObjectRef(), range.start, range.end);
                goxObjectRetrievalInterface::it()->prefetchData(query.getQueryRequests(), true);
                if (!destination->pickupGalleyRange(source.get(), options, range.start, range.end))
                    result = false;
            }
        }
    }
    // The prefetched data served only the ranges above, so it is dropped once all of them are
    // through.
    goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
    if (fDestinationHelper)
        fDestinationHelper->refreshAllLayers();
    return result;
}
