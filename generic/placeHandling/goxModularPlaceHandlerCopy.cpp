// Copying the template's frames onto the destination page: the layer check, the pages the
// template spans, a spread template moved onto a left-hand page, the offset and the layer mapping.
#include "goxModularPlaceHandler.h"

#include <algorithm>
#include <set>

#include "goxDiagnosticInfo.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVALogicEvent.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxReportError.h"
#include "goxSpaceUsageModel.h"

double goxModularPlaceHandler::copyTemplateFramesToDestination(std::vector<goxPageItem*>& copied,
                                                               const goxVersionDetailList& versions,
                                                               bool& layerMismatch, bool skipAdaptor)
{
    goxDiagnosticInfo scope(L"Copy Template Frames to Destination");
    copied.clear();
    fUnmappedVersions.clear();
    fCopyFailed = false;

    // The layer check runs once per request; later mounts of the request go by its outcome.
    if (fPlaceData->layerMismatchState != goxPlaceData::Unchecked) {
        layerMismatch = fPlaceData->layerMismatchState == goxPlaceData::Mismatch;
    } else {
        layerMismatch = checkLayerVersionMatch(versions);
        fPlaceData->layerMismatchState = layerMismatch ? goxPlaceData::Mismatch : goxPlaceData::Match;
    }
    if (layerMismatch)
        return 0.0;

    goxDocumentHelper* source = fSource ? fSource->getHelper() : nullptr;
    double pageHeight = 0.0;
    std::set<goxPageItem*> collected;
    if (source && fDestinationHelper) {
        const bool firstIsLeftPage = source->getPageNumber(0) % 2 == 0;
        goxSpaceUsageModel::PageInfo firstPage;
        source->getPageInfo(firstPage, 0);

        // Every top-level frame of the template: text and graphic frames, groups as a whole.
        const goxPageItemFilter filter(true, true, true, false, false, false, false, false, false, false);
        std::unique_ptr<goxPageItemIterator> iterator = goxPageFactory::createPageItemIterator(filter, fSource);
        bool first = true;
        bool otherSpreadReported = false;
        int spread = 0;
        int lowestPage = 0;
        int highestPage = 0;
        while (iterator && iterator->hasNext()) {
            std::unique_ptr<goxPageItem> item = iterator->get();
            if (!item)
                continue;
            const int page = iterator->getPageIndex();
            if (first) {
                spread = iterator->getSpreadNumber();
                lowestPage = highestPage = page;
                first = false;
            } else if (iterator->getSpreadNumber() != spread) {
                // A template is one spread: frames of any other are left out.
                if (!otherSpreadReported)
                    goxShowAlert::method(GOX_SITE, "0xa7a00kinKOVALogicTemplateOneSpreadStringKey", goxLog::error);
                otherSpreadReported = true;
                continue;
            } else {
                lowestPage = std::min(lowestPage, page);
                highestPage = std::max(highestPage, page);
            }
            double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
            if (item->getLocation(left, top, right, bottom, false, false)) {
                // A frame that reaches across the first page's outer edge makes the template span
                // the next page too.
                const bool crosses = firstIsLeftPage
                                         ? goxPageItem::significantlyGreater(right, firstPage.fPage.fRight)
                                         : goxPageItem::significantlyGreater(firstPage.fPage.fLeft, left);
                if (crosses)
                    highestPage = std::max(highestPage, page + 1);
            }
            collected.insert(item.release());
        }

        if (!collected.empty()) {
            // A frame goes onto the layers its template layer is mapped to; a request without a
            // version keeps the template's layers.
            if (!(versions.size() == 1 && versions.front().empty())) {
                std::set<std::wstring> frameLayers;
                for (goxPageItem* item : collected)
                    frameLayers.insert(item->getLayerName());
                for (const goxVersionDetail& version : versions)
                    if (!version.versionID.empty() &&
                        std::none_of(frameLayers.begin(), frameLayers.end(), [&](const std::wstring& layer) {
                            return version.layerMappings.count(layer) != 0;
                        }))
                        fUnmappedVersions.push_back(version.versionID);
            }
            // A version with no layer of its own among several has nowhere to put its content.
            if (fVersionLayerWarning && versions.size() != 1)
                for (const goxVersionDetail& version : versions)
                    if (!version.ownsALayer()) {
                        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVALogicVersionWithoutLayerStringKey", goxLog::error);
                        break;
                    }
            fTemplatePageCount = highestPage - lowestPage + 1;

            goxLocation origin(0, 0);
            source->getPageNCoordinates(source->getPageNumber(0), origin);
            double sourceTop = 0.0, sourceLeft = 0.0, sourceRight = 0.0, sourceBottom = 0.0;
            source->getPageDimensions(sourceTop, sourceLeft, sourceRight, sourceBottom, 0);

            if (fTemplatePageCount > 1) {
                // A spread template starts on a left-hand page, and the page after it must exist.
                bool pageAdded = false;
                if (fDestinationHelper->getPageNumber(fPageModel.fPageIndex) % 2 != 0) {
                    const double pageLeft = fPageModel.fLeft;
                    const double pageTop = fPageModel.fTop;
                    if (fDestinationHelper->getNextColumnData(fPageModel, fUseFreeSpace, {}, pageAdded)) {
                        fLocation->x += fPageModel.fLeft - pageLeft;
                        fLocation->y += fPageModel.fTop - pageTop;
                    }
                }
                goxPagePlaceData following(fPageModel);
                fDestinationHelper->getNextColumnData(following, fUseFreeSpace, {}, pageAdded);
            }

            goxSpaceUsageModel::PageInfo destinationPage;
            fDestinationHelper->getPageInfo(destinationPage, fPageModel.fPageIndex);
            const double sourceHeight = firstPage.fPage.fBottom - firstPage.fPage.fTop;
            const double destinationHeight = destinationPage.fPage.fBottom - destinationPage.fPage.fTop;
            const double dx = fLocation->x - sourceLeft;
            const double dy = (origin.y - sourceTop) + (fLocation->y - destinationPage.fPage.fTop) +
                              (sourceHeight - destinationHeight) * 0.5;
            pageHeight = fDestinationHelper->resizeToAllowPageBelowMargin(*fLocation);

            const goxDocumentHelper::LayerMapping layers = versions.getTemplateToDocLayerMapping(source->getLayers(false));
            goxKOVALogicEvent::it().beforeCopyTemplateToDestination(*fPlaceData, this);
            fCopyFailed =
                !source->copyToDestination(fPageModel.fPageIndex, dy, dx, collected, fDestinationHelper, layers, copied);
        }
    }

    releasePageItemSet(collected);
    if (!skipAdaptor && fPlaceAdaptor && !fPlaceAdaptor->adaptCopiedItems(*this, copied))
        fCopyFailed = true;
    goxKOVALogicEvent::it().afterCopyTemplateToDestination(*fPlaceData, this);
    scope.message(L"copied %d items", static_cast<int>(copied.size()));
    return pageHeight;
}
