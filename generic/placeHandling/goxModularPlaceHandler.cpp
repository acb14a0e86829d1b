// The modular handler's construction, its main loop over columns and pages, and the column and
// page navigation it adds to the base.
#include "goxModularPlaceHandler.h"

#include <algorithm>
#include <limits>

#include "goxDiagnosticInfo.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageItem.h"
#include "goxPlaceVersionCheck.h"
#include "goxReportError.h"
#include "goxTemplateItem.h"

namespace goxModularPlaceHandlerMain {

// The passes one mount may make over columns before it gives up without a word.
constexpr int kMaxColumnPasses = 1000;
// Two columns of the same number whose widths differ by no more than this are the same.
constexpr double kColumnWidthTolerance = 1.0;

// The smallest top and the smallest left of the items; both untouched for an empty list.
void getTopLeftMounted(const std::vector<goxPageItem*>& items, double& top, double& left)
{
    bool first = true;
    for (const goxPageItem* item : items) {
        double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
        item->getLocation(l, t, r, b, true, false);
        if (first || t < top)
            top = t;
        if (first || l < left)
            left = l;
        first = false;
    }
}

// While column balancing fills its last balance page, every column of the page ends at the
// balance bottom.
void capToBalanceBottom(const goxPlaceData& placeData, goxPagePlaceData& page)
{
    const goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    if (balancing.balancingActive && balancing.currentColumnModel == 3 &&
        balancing.currentBalancePage == balancing.lastBalancePage)
        for (uint32_t column = 0; column < page.fColumns.size(); ++column)
            page.setColumnBottom(column, balancing.balancePageBottom);
}

}  // namespace goxModularPlaceHandlerMain

goxModularPlaceHandler::goxModularPlaceHandler(goxDocument* source, goxDocument* destination, goxPlaceData& placeData)
    : goxPlaceHandler(source, destination, placeData)
{
}

goxModularPlaceHandler::~goxModularPlaceHandler()
{
    fNextPageData.clear();
}

bool goxModularPlaceHandler::place()
{
    goxDiagnosticInfo scope(L"Modular Place");
    if (!initPlaceColumnData())
        return false;
    const goxPlaceData placeDataCopy(*fPlaceData);
    prepareToPlace();
    if (fPlaceData->columnBalancing.outOfSpace)
        return false;
    // An earlier mount of this request found the layers taken by other versions.
    if (fPlaceData->layerMismatchState == goxPlaceData::Mismatch)
        return true;

    fPlaceData->versionDetails = getVersionMapping();
    std::vector<goxPageItem*> copied;
    bool layerMismatch = false;
    const double pageHeight = copyTemplateFramesToDestination(copied, fPlaceData->versionDetails, layerMismatch, false);
    if (fCopyFailed) {
        // The host refused the copy (its reason is in the log): the object is not placed, and
        // whatever the copy left on the page is its caller's to take back.
        goxLogMessage::error(GOX_SITE, "The template frames of %ls could not be copied",
                             fPlaceData->getObjectRef().getObjectID().c_str());
        for (goxPageItem* item : copied)
            delete item;
        if (pageHeight > 0.0 && fDestinationHelper)
            fDestinationHelper->setPageHeight(*fLocation, pageHeight);
        return false;
    }
    if (layerMismatch) {
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVALayerMismatchKey", goxLog::error);
        for (goxPageItem* item : copied)
            delete item;
        return true;
    }
    // A version that maps none of the layers of the template's frames gets none of them: when no
    // version of the place maps one, so that nothing was copied, the object is left out whole.
    const bool unmapped = copied.empty() && !fUnmappedVersions.empty() &&
                          fUnmappedVersions.size() == fPlaceData->versionDetails.size();
    if (unmapped)
        fPlaceData->leaveOut(fPlaceData->getObjectRef(), goxPlaceVersionCheck::whyUnmapped(fUnmappedVersions));
    if (copied.empty()) {
        // A copy that found no frame took no height from the page and has none to give back.
        if (pageHeight > 0.0 && fDestinationHelper)
            fDestinationHelper->setPageHeight(*fLocation, pageHeight);
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVANoDataMountedKey", goxLog::error);
        return !unmapped;
    }

    scope.message(L"Work out top/left mounted");
    double top = 0.0, left = 0.0;
    goxModularPlaceHandlerMain::getTopLeftMounted(copied, top, left);
    scope.message(L"Mark placed items");
    fDestination->markPlacedItems(placeDataCopy, copied, fPlaceData->versionDetails, left - placeDataCopy.destLocation.x,
                                  top - placeDataCopy.destLocation.y);

    scope.message(L"Create top item list");
    std::vector<goxTemplateItem*> items;
    items.reserve(copied.size());
    while (!copied.empty()) {
        items.push_back(new goxTemplateItem(std::unique_ptr<goxPageItem>(copied.back()), nullptr));
        copied.pop_back();
    }
    scope.message(L"Sort top item list");
    std::sort(items.begin(), items.end(), goxTemplateItem::topLeftCompare);
    const AutopageMountSplitInfo* split = fActiveMountSplitInfo;
    bool splitActive = split && split->currentMount;
    bool firstPass = fPlaceData->fixedLocation;

    applyToTemplate(items, fPageModel.fBottom);
    // Otherwise such a version is named once the place is done, unless a frame of the place carries
    // it all the same: versions that map no layer at all share the template's own layers, and the
    // frames there, once filled, carry every one of them.
    std::vector<std::wstring> uncarried;
    for (const std::wstring& version : fUnmappedVersions)
        if (std::none_of(items.begin(), items.end(), [&](const goxTemplateItem* item) {
                const goxPageItem* frame = item ? item->getPageItem() : nullptr;
                if (!frame)
                    return false;
                const goxKOVAPageItemDataHolder data = frame->getKOVAPageItemData();
                return data.masterVersionObjectID == version || data.appliedVersions.count(version) != 0;
            }))
            uncarried.push_back(version);
    goxPlaceVersionCheck::leaveOutUnmapped(*fPlaceData, fPlaceData->getObjectRef(), uncarried);
    // Nothing is left to place. When the server had nothing for the object, the object is left
    // out and the place says so; an empty result the template asked for (its frames go when
    // they show no content) is a place.
    bool leftOut = false;
    if (items.empty()) {
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVANoDataMountedKey", goxLog::error);
        const std::wstring why = whyNothingForObject();
        if (!why.empty()) {
            fPlaceData->leaveOut(fPlaceData->getObjectRef(), why);
            leftOut = true;
        }
    }

    for (int pass = 0; !items.empty() && pass < goxModularPlaceHandlerMain::kMaxColumnPasses; ++pass) {
        const goxColumnData* column = getCurrentColumnData();
        if (!column) {
            goxLogMessage::error(GOX_SITE, "Index to place data (%d) is too big. Place Data size=%d",
                                 static_cast<int>(fCurrentColumn), static_cast<int>(fPageModel.fColumns.size()));
            break;
        }
        const double areaEnd = column->freeAreaEnd(fLocation->y);
        const double minSplit = splitActive ? split->currentMount->minFirstSplitSize : 0.0;

        bool splitDone = false;
        const double y = removeDoneItems(items, areaEnd, splitDone, firstPass, minSplit);
        if (items.empty()) {
            setLocationY(y);
            fPlaceData->columnBalancing.previousColumnModel = fPlaceData->columnBalancing.currentColumnModel;
            continue;
        }

        const long pageIndex = fPageModel.fPageIndex;
        const goxColumnData* from = getCurrentColumnData();
        const double columnLeft = from ? from->fLeft : fLocation->x;
        goxKOVALogicEvent::it().beforeRelocateMountItems(items, this);
        if (split && !split->partMounts.empty() && !split->partMounts.back().nothingMounted)
            splitActive = false;

        if (!setToNextSpace(areaEnd, items))
            break;
        const int pages = fDestinationHelper ? fDestinationHelper->getNumPages() : 0;
        checkColumns();
        if (fDestinationHelper && fDestinationHelper->getNumPages() != pages)
            goxReportError::method(GOX_SITE, "Page skipped whilst placing items. Page already has mounted items so "
                                             "could not change column settings.");
        if (splitDone)
            addContinuationNotesAfterSplit(items);

        moveItemsToNewLocation(items, fLocation->y, pageIndex, fPageModel.fBottom, columnLeft);
        goxKOVALogicEvent::it().afterRelocateMountItems(items, this);
        goxModularPlaceHandlerMain::capToBalanceBottom(*fPlaceData, fPageModel);
        firstPass = false;
    }

    goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
    if (fDestinationHelper && pageHeight > 0.0)
        fDestinationHelper->setPageHeight(*fLocation, pageHeight);
    const bool placed = items.empty() && !leftOut;
    deleteItemList(items);
    if (fDestinationHelper)
        fDestinationHelper->refreshAllLayers();
    return placed;
}

void goxModularPlaceHandler::prepareToPlace()
{
    goxPlaceData::ColumnBalancingData& balancing = fPlaceData->columnBalancing;
    goxModularPlaceHandlerMain::capToBalanceBottom(*fPlaceData, fPageModel);
    if (!fPlaceData->fixedLocation) {
        const bool useTop = balancing.currentColumnModel == 3 && balancing.currentBalancePage == 0;
        if (!getNextActiveColumnData(fLocation->y, useTop, useTop ? balancing.balanceStartY : -1.0,
                                     !balancing.balancingActive)) {
            balancing.outOfSpace = true;
            return;
        }
    }
    checkColumns();
}

void goxModularPlaceHandler::checkColumns()
{
    const int state = fPlaceData->columnBalancing.currentColumnModel;
    if ((state != 2 && state != 3) || !fSource || !fSource->getHelper() || !fDestinationHelper)
        return;
    goxDocumentHelper* source = fSource->getHelper();
    goxLocation origin(0, 0);
    source->getPageNCoordinates(source->getPageNumber(0), origin);
    goxPagePlaceData templatePage;
    fSource->getColumnData(templatePage, origin, false);

    bool same = templatePage.fColumns.size() == fPageModel.fColumns.size();
    for (size_t i = 0; same && i < templatePage.fColumns.size(); ++i) {
        const goxColumnData& a = templatePage.fColumns[i];
        const goxColumnData& b = fPageModel.fColumns[i];
        same = std::abs((a.fRight - a.fLeft) - (b.fRight - b.fLeft)) <= goxModularPlaceHandlerMain::kColumnWidthTolerance;
    }
    if (same)
        return;
    // A page that already holds placed items keeps its columns.
    if (fDestinationHelper->getPlacedItems(fDestinationHelper->getPageNumber(fPageModel.fPageIndex)).empty())
        fDestinationHelper->setColumns(fPageModel.fPageIndex, templatePage);
}

bool goxModularPlaceHandler::getNextColumnData()
{
    if (!goxPlaceHandler::getNextColumnData())
        return false;
    if (fTemplatePageCount > 1) {
        // A spread template starts on a left-hand (even) page.
        if (fDestinationHelper && fDestinationHelper->getPageNumber(fPageModel.fPageIndex) % 2 != 0 &&
            !goxPlaceHandler::getNextColumnData())
            return false;
        // The page after it must exist for the template's second page.
        goxPagePlaceData following(fPageModel);
        bool pageAdded = false;
        goxPlaceData::ColumnBalancingData& balancing = fPlaceData->columnBalancing;
        if (fDestination && fDestination->getNextColumnData(following, fUseFreeSpace, {}, pageAdded) &&
            (pageAdded || balancing.currentBalancePage < following.fPageIndex - balancing.firstBalancePage)) {
            fPlaceData->setCurrentBalancePage(balancing.currentBalancePage + 1);
            goxTraceFlow::method(GOX_SITE, "columnBalancing",
                                 "goxModularPlaceHandler::getNextColumnData Increment current balance page");
        }
    }
    return true;
}

bool goxModularPlaceHandler::isLastColumnInSpread()
{
    if (fPageModel.fColumns.empty() || fCurrentColumn != fPageModel.fColumns.size() - 1)
        return false;
    if (fNextPageData.fColumns.empty() || fPageModel.fPageIndex >= fNextPageData.fPageIndex) {
        fNextPageData = fPageModel;
        bool pageAdded = false;
        // Looking at the next page must not leave a page behind.
        if (fDestination && fDestination->getNextColumnData(fNextPageData, fUseFreeSpace, {}, pageAdded) && pageAdded &&
            fDestinationHelper)
            fDestinationHelper->deletePages(fNextPageData.fPageIndex, -1, nullptr, 0);
    }
    return fPageModel.fSpreadIndex != fNextPageData.fSpreadIndex;
}

bool goxModularPlaceHandler::setToNextSpace(double areaEnd, const std::vector<goxTemplateItem*>& items)
{
    goxPlaceData::ColumnBalancingData& balancing = fPlaceData->columnBalancing;
    const bool useTop = balancing.currentColumnModel == 3 && balancing.currentBalancePage == 0;
    const double top = useTop ? balancing.balanceStartY : -1.0;
    if (!balancing.balancingActive) {
        getNextActiveColumnData(areaEnd, useTop, top, true);
        return true;
    }
    if (getNextActiveColumnData(areaEnd, balancing.currentBalancePage == 0,
                                balancing.currentBalancePage == 0 ? balancing.balanceStartY : -1.0,
                                balancing.currentBalancePage < balancing.lastBalancePage))
        return true;
    if (balancing.currentBalancePage != balancing.lastBalancePage)
        return true;
    balancing.outOfSpace = true;
    trackPaginatedItem(*fPlaceData, items);
    return false;
}

double goxModularPlaceHandler::getAreaEnd(const goxPagePlaceData& page, double left, double right, double top,
                                          double bottom, bool stopAtFirst) const
{
    double result = bottom;
    for (const goxColumnData& column : page.fColumns) {
        if (right < column.fLeft || left > column.fRight)
            continue;
        const double end = column.freeAreaEnd(top);
        if (goxPageItem::significantlyGreater(result, end)) {
            result = end;
            if (stopAtFirst)
                return result;
        }
    }
    return result;
}

bool goxModularPlaceHandler::getLocation(const std::vector<goxTemplateItem*>& items, double& left, double& top,
                                         double& right, double& bottom) const
{
    bool found = false;
    for (const goxTemplateItem* item : items) {
        const goxPageItem* pageItem = item ? item->getPageItem() : nullptr;
        if (!pageItem)
            continue;
        double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
        pageItem->getLocation(l, t, r, b, true, false);
        if (!found) {
            left = l;
            top = t;
            right = r;
            bottom = b;
            found = true;
        } else {
            left = std::min(left, l);
            top = std::min(top, t);
            right = std::max(right, r);
            bottom = std::max(bottom, b);
        }
    }
    return found;
}
