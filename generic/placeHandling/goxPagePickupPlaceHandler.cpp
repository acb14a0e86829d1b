// Page pickup: one page of a laid-out server document copied onto a planned page.
#include "goxPagePickupPlaceHandler.h"

#include "goxCachedDoc.h"
#include "goxDBInterface.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVALogicEvent.h"
#include "goxLogMessage.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItemIterator.h"

// Finds the page that a planned page picks up, opens the document holding it and copies that
// page's frames across, marking each with its own place data. The factory returns null if the page
// number, path or document cannot be had. placeUsingPickup works out the offset and starts the
// inherited placement; buildItemsToCopy chooses the frames and markPlacedItems marks the copies.
// The marking depends on the flat plan, planned page and location that placeUsingPickup lends
// through pointers for the length of its call.
std::unique_ptr<goxPagePickupPlaceHandler> goxPagePickupPlaceHandler::createPagePickupHandler(
    goxDocument& destination, goxPlaceData& placeData, const goxObjectDetail& plannedPage)
{
    const goxObjectDetailRequest request(placeData.versionDetail, plannedPage.pagePlan.pickupPage);
    const goxObjectDetail page = goxObjectRetrievalInterface::it()->getObjectDetail(request, true);
    const int pageNumber = MountPagePrep::readPageNumber(page.name);
    if (pageNumber < 1)
        return nullptr;
    const auto paths = goxObjectRetrievalInterface::it()->getPathsToObject(request);
    // The document to open is the entry before the last of the first path: B for a path A, B, C.
    // With fewer than two entries the unsigned index below would wrap around.
    if (paths.empty() || paths.front().size() < 2)
        return nullptr;
    std::unique_ptr<goxCachedDoc> document =
        goxCachedDoc::Factory::open(plannedPage.context, plannedPage.workspace,
                                    paths.front()[paths.front().size() - 2].object, goxCachedDoc::Factory::Template);
    if (!document)
        return nullptr;
    return std::make_unique<goxPagePickupPlaceHandler>(document, destination, placeData, pageNumber);
}

// The document comes in by reference because the base class is built from it first; only then does
// fPickupDocument take ownership. The document itself does not move, so the base's reference
// holds, but the caller's pointer is null afterwards.
goxPagePickupPlaceHandler::goxPagePickupPlaceHandler(std::unique_ptr<goxCachedDoc>& document,
                                                     goxDocument& destination, goxPlaceData& placeData,
                                                     int pageNumber)
    : goxLayoutPlaceHandler(*document, destination, placeData, false),
      fPageNumber(pageNumber),
      fPickupDocument(std::move(document))
{
}

goxPagePickupPlaceHandler::~goxPagePickupPlaceHandler() = default;

bool goxPagePickupPlaceHandler::placeUsingPickup(const goxFlatPlanHandler& flatPlan,
                                                 const goxObjectDetail& plannedPage, const goxLocation& location)
{
    goxDocumentHelper* sourceHelper = fSource ? fSource->getHelper() : nullptr;
    if (!sourceHelper || !fDestinationHelper)
        return false;
    // These point at the caller's arguments and are borrowed for this call only. They are set
    // after the early return, so that exit has nothing to reset.
    fFlatPlanHandler = &flatPlan;
    fObjectDetail = &plannedPage;
    fPickupLocation = &location;

    const int sourcePageIndex = sourceHelper->getPageIndex(fPageNumber);
    goxSpaceUsageModel::PageInfo sourcePage;
    goxSpaceUsageModel::PageInfo destinationPage;
    sourceHelper->getPageInfo(sourcePage, sourcePageIndex);
    fDestinationHelper->getPageInfo(destinationPage, fPageModel.fPageIndex);
    const goxSpaceUsageModel::Rectangle& from = sourcePage.fPage;
    const goxSpaceUsageModel::Rectangle& to = destinationPage.fPage;
    // The copies keep their place relative to the left and top margins.
    const double dx = destinationPage.fMargin.fLeft - sourcePage.fMargin.fLeft;
    // Half the height difference is the distance between the page tops when both pages are centred
    // on one origin. For heights of 800 and 700 with top margins of 50 and 60, the source margin
    // lies at -350 and the destination's at -290, and dy is 50 + 10 = 60.
    const double dy = ((from.fBottom - from.fTop) - (to.fBottom - to.fTop)) * 0.5 +
                      ((destinationPage.fMargin.fTop - to.fTop) - (sourcePage.fMargin.fTop - from.fTop));

    goxKOVALogicEvent::it().beforePagePickup(*fDestination, *fPlaceData, this);
    // A layer mismatch or a page with nothing to copy fails the pickup (the layout handler has
    // alerted); the caller must not take it for a mounted page.
    const bool result = performPlaceOfPlaceData(true, dx, dy);
    // Raised whether or not the placement succeeded, so each beforePagePickup gets its
    // counterpart.
    goxKOVALogicEvent::it().afterPagePickup(*fDestination, *fPlaceData);

    // Cleared so that a later markPlacedItems stops at its guard instead of following pointers to
    // arguments that may be gone.
    fFlatPlanHandler = nullptr;
    fObjectDetail = nullptr;
    fPickupLocation = nullptr;
    return result;
}

// The caller owns the frames in the returned set. Of the parameters only firstPageIndex is
// written, and it stays untouched if there is no source helper.
std::set<goxPageItem*> goxPagePickupPlaceHandler::buildItemsToCopy(goxSpaceUsageModel::Rectangle& /*bounds*/,
                                                                   int& firstPageIndex, double& /*xOffset*/,
                                                                   double& /*yOffset*/)
{
    std::set<goxPageItem*> result;
    goxDocumentHelper* sourceHelper = fSource ? fSource->getHelper() : nullptr;
    if (!sourceHelper)
        return result;
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    firstPageIndex = sourceHelper->getPageIndex(fPageNumber);
    std::unique_ptr<goxPageItemIterator> iterator = sourceHelper->createPageItemIteratorForNthPage(filter, firstPageIndex);
    if (!iterator)
        return result;
    while (iterator->hasNext()) {
        std::unique_ptr<goxPageItem> item = iterator->get();
        if (!item)
            continue;
        const std::wstring layer = item->getLayerName();
        // Unless a single unmapped version is being picked up, only frames on the pickup layers
        // count. Others are dropped here, before the pickup event, so listeners do not hear of
        // them.
        if (!fSingleUnmappedVersion && !fPickupLayers.count(layer))
            continue;
        const goxKOVAPageItemDataHolder& data = item->getKOVAPageItemData();
        bool include = data.frameType != goxKOVAPageItemDataHolder::FURNITURE;
        if (include && !data.noteID.empty()) {
            goxLogMessage::info(GOX_SITE, "Note page item excluded from pickup list");
            include = false;
        }
        if (include && fAppData && layer == fAppData->noteLayer) {
            goxLogMessage::warning(GOX_SITE,
                                   "Page item is on plan-note layer but not a note.  Excluded from pickup list");
            include = false;
        }
        // Frames excluded by the tests above are announced too, with include false; they are
        // dropped only afterwards.
        goxKOVALogicEvent::it().notifyItemPickup(this, item.get(), include);
        if (!include)
            continue;
        // The version handling is given the owning pointer itself, so ownership may pass to the
        // set only after it.
        manageVersionChangeState(item);
        result.insert(item.release());
    }
    return result;
}

void goxPagePickupPlaceHandler::markPlacedItems(std::vector<goxPageItem*>& copied, double xOffset, double yOffset)
{
    if (!fFlatPlanHandler || !fObjectDetail || !fPickupLocation) {
        goxLogMessage::error(GOX_SITE, "markPlacedItems called before place.  Marking of items failed.");
        return;
    }
    const goxPagePlan& plan = fObjectDetail->pagePlan;
    for (goxPageItem* copy : copied) {
        goxKOVAObjectRef object = copy->getKOVAPageItemData().objectRef;
        // A group without an object of its own takes that of its first member that has one; the
        // loop stops there, so later members with other objects have no say.
        if (copy->isGroupItem() && object.empty()) {
            goxPageItemFilter members = goxPageItemFilter::allSimpleItems();
            members.assetItems = false;
            std::unique_ptr<goxPageItemIterator> children = goxPageFactory::createChildIterator(members, copy);
            while (children && children->hasNext() && object.empty())
                if (std::unique_ptr<goxPageItem> child = children->get())
                    object = child->getKOVAPageItemData().objectRef;
        }
        if (copy->getKOVAPageItemData().frameType == goxKOVAPageItemDataHolder::FURNITURE || object.empty())
            continue;

        *fPlaceData = fFlatPlanHandler->getPlaceDataForObject(object, *fObjectDetail, *fPickupLocation);
        // If the flat plan knows nothing of the object, place data is built from the planned page
        // instead: its plan object, the pickup location, an empty cell and the plan's versions.
        // Without a pickup page the copy stays on the page unmarked.
        if (!fPlaceData->hasData() && !plan.pickupPage.empty()) {
            goxPlaceData built;
            built.init(goxContextID());
            built.setMountOptions(false, false, false, 0.0);
            built.plan = fObjectDetail->object;
            built.cell = goxCell(0, 0, 0, 0, L"");
            built.setDestLocation(*fPickupLocation);
            if (goxDBInterface::it()->getObjectTypeKind(object) == 2)
                built.appendItem(object, goxAttribID(), goxPlaceData::Asset);
            else
                built.appendItem(object);
            for (const std::wstring& version : plan.versionObjectIDs)
                built.addVersionObjectID(version);
            built.setLayoutID(plan.pickupPage.getObjectID());
            *fPlaceData = built;
        }
        if (!fPlaceData->hasData())
            continue;
        fPlaceData->setLayoutID(plan.pickupPage.getObjectID());
        // Copies are marked one at a time because fPlaceData is overwritten for each; a single
        // call for all would give every copy the data of one object.
        std::vector<goxPageItem*> one{copy};
        fDestination->markPlacedItems(*fPlaceData, one, fVersionMapping, xOffset, yOffset);
    }
}
