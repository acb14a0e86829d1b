// One object of a pagination run mounted inside one command sequence, with what follows when it
// did not stay where it was asked to go: rules asked again for the next column or page (the
// placement rolled back when they differ), the object moved behind a save position, or pages
// inserted at a reflow boundary and the object mounted again.
#include <algorithm>
#include <memory>
#include <set>

#include "goxAutoPlaceHandler2.h"
#include "goxDBInterface.h"
#include "goxDocumentHelper.h"
#include "goxKOVACommandSequence.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemHelper.h"
#include "goxPageItemIterator.h"
#include "goxPlaceHandler.h"
#include "goxReportError.h"

namespace {

// The command sequence of one item mount, published with its split information for the
// placement handlers while the mount lasts; ended normally whichever way the mount ends.
class ItemMountSequence {
public:
    ItemMountSequence()
        : fSequence(goxPageFactory::createCommandSequence(L"0xa7a00kKOVALogicAutopageCommandKey", true))
    {
        fSplit.commandSequence = fSequence.get();
        goxPlaceHandler::fActiveMountSplitInfo = &fSplit;
    }
    ~ItemMountSequence()
    {
        if (fSequence)
            fSequence->normalEnd();
        goxPlaceHandler::fActiveMountSplitInfo = nullptr;
        fSplit.partMounts.clear();
        fSequence.reset();
    }
    ItemMountSequence(const ItemMountSequence&) = delete;
    ItemMountSequence& operator=(const ItemMountSequence&) = delete;

private:
    std::unique_ptr<goxKOVACommandSequence> fSequence;
    goxPlaceHandler::AutopageMountSplitInfo fSplit;
};

}  // namespace

void goxAutoPlaceHandler2::noteFramesBeforeMount(const goxMount::Request& request, long startPage)
{
    fFramesBeforeMount.clear();
    goxDocumentHelper* helper = fDestDoc.getHelper();
    // A section instance is the mount's own; frames without a section may be an earlier place
    // of the same object.
    if (!helper || !request.section.empty())
        return;
    forEachFrameOfObjectFrom(static_cast<int>(std::max<long>(startPage, 0)), request.object,
                             [&](std::unique_ptr<goxPageItem>& item, const goxKOVAPlaceDataHolder& holder) {
                                 if (holder.sectionObjectID.empty())
                                     fFramesBeforeMount.insert(goxPageFactory::getPageItemIDData(item));
                             });
}

void goxAutoPlaceHandler2::failReflow(const goxMount::Request& request, long startPage, int pageCountAtStart,
                                      int inserted, int restarts)
{
    rollbackDocument(pageCountAtStart + inserted, request, startPage);
    // The pages the mount inserted behind its start page are empty again: they go, and what
    // follows them, the reflow boundary with it, moves back.
    if (goxDocumentHelper* helper = fDestDoc.getHelper(); helper && inserted > 0) {
        helper->deletePages(static_cast<int>(startPage) + 1, static_cast<int>(startPage) + 1 + inserted, nullptr, 0);
        fMountRecord.removePages(static_cast<int>(startPage), inserted);
        if (startPage + inserted + 1 < fOwnPageCount)
            fOwnPageCount -= inserted;
        fParams.fReflowBoundaryPage -= 2 * restarts;
        documentRolledBack();
    }
    const int pageNumber = fDestDoc.getHelper() ? fDestDoc.getHelper()->getPageNumber(static_cast<int>(startPage)) : 0;
    goxReportError::method(GOX_SITE, "Autopage - object %ls still runs into other content after %d reflow restarts at page %d; it is not mounted\n",
                           request.object.getObjectID().c_str(), restarts, pageNumber);
    fParams.fMountFailures.push_back(L"Object " + request.object.getObjectID() + L" not mounted: it still runs into other content after " +
                                     std::to_wstring(restarts) + L" reflow restarts at page " + std::to_wstring(pageNumber));
    fDestDocPageID = startPage;
    fMountPhase = 0;
}

std::wstring goxAutoPlaceHandler2::noAnswerReason() const
{
    return fMountSettingsFailure.empty() ? std::wstring(L"the server gave no answer") : fMountSettingsFailure;
}

void goxAutoPlaceHandler2::stopBeforeObject(const goxKOVAObjectRef& object, const std::wstring& noAnswer)
{
    fPlaceFailed = true;
    const std::wstring& id = object.getObjectID();
    if (noAnswer.empty()) {
        goxReportError::method(GOX_SITE, "Autopage - object %ls could not be placed; the run stops before it\n", id.c_str());
        fParams.fMountFailures.push_back(L"Object " + id + L" not mounted: it could not be placed; the run stops before it");
        return;
    }
    goxReportError::method(GOX_SITE,
                           "Autopage - the mount settings of object %ls could not be read (%ls); the run stops before it\n",
                           id.c_str(), noAnswer.c_str());
    fParams.fMountFailures.push_back(L"Object " + id + L" not mounted: its mount settings could not be read (" +
                                     noAnswer + L"); the run stops before it");
}

bool goxAutoPlaceHandler2::handleItemMount(const goxMount::Response& response, goxMount::Request& request,
                                           bool objectPositionMount, bool lastObject, RemountPoint& remount,
                                           const StartNode& start)
{
    if (response.status.empty()) {
        // The call got no answer, which says nothing of the object: it is not passed over.
        stopBeforeObject(request.object, noAnswerReason());
        return false;
    }
    if (!goxDBInterface::it()->isOK(response)) {
        goxLogMessage::warning(GOX_SITE, "Mount status not OK - %ls", response.status.c_str());
        // The warning goes to the server with the next object's request: the run's result keeps
        // the object that is missing.
        fParams.fMountFailures.push_back(L"Object " + request.object.getObjectID() +
                                         L" not mounted: mount status not OK - " + response.status);
        return true;
    }
    if (response.mountInfos.size() == 1 && response.mountInfos.front().mountOption == goxMount::Info::kNoMount)
        return true;
    createDocFromPubTemplate();
    ItemMountSequence sequence;

    if (start.fSpecifyPlacePosition) {
        fPlaceData.setDestLocation(goxLocation(start.fStartNodeX, start.fStartNodeY));
        goxPagePlaceData model;
        if (start.fStartNodeNewPage && fDestDoc.getHelper() && fDestDoc.getColumnData(model, fPlaceData.destLocation, false))
            fDestDocPageID = model.fPageIndex + 1;
    }
    goxDocumentHelper* helper = fDestDoc.getHelper();
    const long startPage = fDestDocPageID;
    const int startColumn = fColumn;
    const int pageCountAtStart = helper ? helper->getNumPages() : 0;
    // Pages inserted at the start page by this mount: a rollback counts them as pages the
    // document had, and the pages behind them as the document's own.
    int pagesInserted = 0;
    int reflowRestarts = 0;
    struct ForgetFrames {
        std::set<goxPageItemIDData>& frames;
        ~ForgetFrames() { frames.clear(); }
    } forget{fFramesBeforeMount};
    noteFramesBeforeMount(request, startPage);
    goxLocation attemptLocation = fPlaceData.destLocation;
    int attempt = 0;
    const goxMount::Response* current = &response;
    goxMount::Response second;

    const bool reflowing = !fParams.fActualDocID.empty() && fParams.fReflowBoundaryPage > 0;
    const auto pageNumberOf = [&](long pageIndex) {
        return helper ? helper->getPageNumber(static_cast<int>(pageIndex)) : 0;
    };
    enum class Next { Finish, SplitCheck, ReRequest, Reflow, MoveBehind };
    MountPerformState state = kNothingMounted;
    bool result = true;
    // Why a re-request got no answer; the object is then taken back and the run stops before it.
    std::wstring noAnswer;
    while (true) {
        const int32_t position = current->mountInfos.empty() ? 0 : current->mountInfos.front().mountPosition;
        fPageChanged = false;
        fColumnChanged = false;
        state = performMountResponse(*current, request.object, static_cast<unsigned long>(request.nthInSection),
                                     objectPositionMount, remount, start, attempt == 0);
        Next next = Next::Finish;
        const long nextPage = startPage + 1;
        switch (state) {
        case kNothingMounted:
        case kPerformedOK:
            if (reflowing && fDestDocPageID != startPage && !lastObject &&
                pageNumberOf(fDestDocPageID) > fParams.fReflowBoundaryPage)
                next = Next::Reflow;
            else if (fDestDocPageID > startPage)
                justifyMountedPage(startPage, response.justifyOption);
            break;
        case kSplitPage:
            next = Next::SplitCheck;
            break;
        case kMountedOnDifferentPage:
            next = Next::SplitCheck;
            if ((isValidSaveDocPos(nextPage) || (!fSaveDocPositions.empty() && fSaveDocPositions.back() == nextPage)) &&
                !fMountRecord.isDifferentSectionNthMountedLater(static_cast<int>(startPage), request.section,
                                                                static_cast<unsigned long>(request.nthInSection)))
                next = Next::MoveBehind;
            break;
        case kMountedOnDifferentColumn:
        case kSplitColumn:
            next = attempt == 2 ? Next::Finish : Next::ReRequest;
            break;
        case kOtherObjectInMountArea:
            next = Next::Reflow;
            break;
        default:
            break;
        }

        if (next == Next::SplitCheck) {
            if (helper && fixedPositionMatch(attemptLocation, position, *helper)) {
                goxLogMessage::warning(GOX_SITE,
                                       "Responses split, but rules specific position.  No further process for this mount\n");
                next = Next::Finish;
            } else if (attempt == 0 && reflowing && pageNumberOf(startPage) == fParams.fReflowBoundaryPage) {
                next = Next::Reflow;
            } else {
                next = attempt == 2 ? Next::Finish : Next::ReRequest;
            }
        }

        if (next == Next::ReRequest) {
            const bool columnState = state == kMountedOnDifferentColumn || state == kSplitColumn;
            if (columnState) {
                request.nthInColumn = 0;
                request.column = startColumn + 1;
                fDestDocPageID = startPage;
            } else {
                request.pageNumber += 1;
                request.nthInColumn = 0;
                request.nthOnPage = 0;
                request.column = fColumn;
            }
            fChangePage = startPage;
            second = goxMount::Response();
            ++fRunCounts.reRequests;
            getMountResponse(request, second);
            if (second.status.empty()) {
                noAnswer = noAnswerReason();
                break;
            }
            if (state != kSplitColumn && state != kSplitPage && second == response) {
                // The rules where the object landed are those it was placed with: it stays.
                if (state != kMountedOnDifferentColumn)
                    justifyMountedPage(startPage, response.justifyOption);
                break;
            }
            rollbackDocument(pageCountAtStart + pagesInserted, request, startPage);
            if (!columnState)
                justifyMountedPage(startPage, response.justifyOption);
            if (attempt == 1 && !fMountRecord.hasLaterPageGotData(static_cast<int>(startPage))) {
                insertPages(startPage, 2);
                pagesInserted += 2;
            }
            if (state == kSplitColumn) {
                fColumn = startColumn + 1;
                fNthInColumn = 0;
            }
            goxSpaceUsageModel::PageInfo info;
            if (!helper || !helper->getPageInfo(info, static_cast<int>(startPage))) {
                goxReportError::method(GOX_SITE, "failed to find page %d", static_cast<int>(startPage));
                attempt = 3;
                break;
            }
            fDestDocPageID = fChangePage;
            fPageNumber = request.pageNumber;
            goxLocation location = attemptLocation;
            if (columnState) {
                fNthInColumn = 0;
                if (fColumn >= 0 && fColumn < static_cast<int>(info.fColumns.size()))
                    location = goxLocation(info.fColumns[static_cast<size_t>(fColumn)].fLeft, info.fMargin.fTop);
                else
                    goxLogMessage::error(GOX_SITE,
                                         "Column does not exist on the page: column - %d, page - %d, num columns - %d",
                                         fColumn, fPageNumber, static_cast<int>(info.fColumns.size()));
            } else {
                fNthOnPage = 0;
                fNthInColumn = 0;
                // Below the start page's last column, so that the placement cannot fit on it.
                if (!info.fColumns.empty())
                    location = goxLocation(info.fColumns.back().fLeft, info.fMargin.fBottom - 0.002);
                else
                    goxLogMessage::error(GOX_SITE,
                                         "Column does not exist on the page: column - %d, page - %d, num columns - %d",
                                         fColumn, fPageNumber, 0);
            }
            attemptLocation = location;
            fPlaceData.setDestLocation(location);
            attempt = 2;
            current = &second;
            continue;
        }

        if (next == Next::Reflow) {
            // Each restart moves what follows two pages on. Content the object runs into on its
            // start page does not move, so restarts are bounded: one per page the object reached.
            const long reached = std::max<long>(fDestDocPageID - startPage + 1, 1);
            if (reflowRestarts >= reached) {
                failReflow(request, startPage, pageCountAtStart, pagesInserted, reflowRestarts);
                fPlaceData.setDestLocation(attemptLocation);
                state = kNothingMounted;
                break;
            }
            ++reflowRestarts;
            ++fRunCounts.reflows;
            rollbackDocument(pageCountAtStart + pagesInserted, request, startPage);
            fParams.fReflowBoundaryPage += 2;
            fMountPhase = 0;
            fDestDocPageID = startPage;
            // The restart mounts from the start column again: the column the last attempt ended
            // in would make the next one look moved to another column and be kept as it lies.
            fColumn = startColumn;
            fPlaceData.setDestLocation(attemptLocation);
            insertPages(startPage, 2);
            pagesInserted += 2;
            attempt = 1;
            continue;
        }

        if (next == Next::MoveBehind) {
            rollbackDocument(pageCountAtStart + pagesInserted, request, startPage);
            if (helper && helper->getNumPages() > 2)
                deleteRunPagesFrom(nextPage);
            addSaveDocPos(nextPage);
            justifyMountedPage(startPage, response.justifyOption);
            if (!fCurrentSectionData.empty())
                while (fPageSectionData.size() <= static_cast<size_t>(startPage))
                    fPageSectionData.push_back(fCurrentSectionData);
            return false;
        }
        break;
    }

    if (fPlaceFailed || !noAnswer.empty()) {
        // What the object placed goes: the run stops before it, its entry's count names it, and
        // the next run places it again.
        rollbackDocument(pageCountAtStart + pagesInserted, request, startPage);
        fDestDocPageID = startPage;
        fPlaceData.setDestLocation(attemptLocation);
        fMountPhase = 0;
        stopBeforeObject(request.object, noAnswer);
        return false;
    }
    if (fDestDocPageID > startPage)
        goxKOVALogicEvent::it().afterAutopage(fDestDoc, static_cast<int>(startPage));
    result = state != kNothingMounted;
    fMountPhase = 0;
    return result;
}
