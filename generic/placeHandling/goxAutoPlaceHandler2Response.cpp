// The mount rules of one object at one position of a pagination run: the request to the server,
// its answer normalised (template spreads in range, split sizes in points), the place data each
// mount info asks for, and the placing of one answer with what came of it (placed where asked,
// moved to another column or page, split, or a remount asked for by column balancing).
#include <algorithm>
#include <vector>

#include "goxAutoPlaceHandler2.h"
#include "goxCachedDocHelper.h"
#include "goxDocumentCache.h"
#include "goxDocumentHelper.h"
#include "goxJustifyPageHandler.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxPlaceHandler.h"
#include "goxReportError.h"

namespace {

// Asks the server how one object is to be mounted at the current position and carries out the
// answer. initMountRequest builds the request from the run's page, column and counts;
// getMountResponse sends it and rewrites the answer in place, so that the later steps find valid
// spreads and split sizes ready to use. performMountResponse then takes the mount infos in order:
// setPlaceData fills the shared fPlaceData, the place handler acts on it, and the change flags
// left in the handler are turned into one state for the caller. The last gap and the current
// section data carry over from one info to the next, so the order of the infos matters.
bool responseDebugOn(const char* category)
{
    return goxLog::it()->isOn(goxLog::debug, category);
}

}  // namespace

goxMount::Request goxAutoPlaceHandler2::initMountRequest(const goxKOVAObjectRef& object, unsigned long nthInSection,
                                                         Params::Mount::Mode mode) const
{
    goxMount::Request request;
    request.object = object;
    request.version = fVersionDetail;
    request.processInternalID = fParams.fProcessID;
    // Without an open document there is no current page number yet, so the section's start page is
    // sent, or the run's first page outside a section.
    if (fDestDoc.getHelper())
        request.pageNumber = fPageNumber;
    else
        request.pageNumber = fCurrentSectionData.empty() ? fParams.fFirstPage : fCurrentSectionData.fSectionStart;
    request.nthOnPage = fNthOnPage;
    request.column = fColumn;
    request.nthInColumn = fNthInColumn;
    if (!fCurrentSectionData.empty()) {
        // In kPlace mode the section is left out of the request, but the object's number within it
        // is still sent.
        if (mode != Params::Mount::kPlace)
            request.section = fCurrentSectionData.fSection;
        request.nthInSection = static_cast<int32_t>(nthInSection);
    } else if (object.getObjectTypeID() == fSectionTypeID) {
        // A section mounted on its own is its own section.
        request.section = object;
        request.nthInSection = 0;
    }
    goxTraceFlow::method(GOX_SITE, "columnBalancing",
                         "initMountRequest Object(%ls) NthOnPage(%d) fColumn(%d) NthInColumn(%d) NthInSection(%d)",
                         object.getObjectID().c_str(), request.nthOnPage, request.column, request.nthInColumn,
                         request.nthInSection);
    request.previousRequestErrorMessages =
        L"<autopage2>" + goxLog::it()->getAutopageLogsForAppServer(true) + L"</autopage2>";
    return request;
}

void goxAutoPlaceHandler2::keepRunTemplate(const goxCachedDoc* document)
{
    goxCachedDocHelper* helper = document ? document->getCachedDocHelper() : nullptr;
    if (!helper || !helper->isOpen())
        return;
    const goxAssetDetail basic = helper->getBasicData();
    if (basic.object.empty())
        return;
    // For a new template the lookup creates an empty slot, which the assignment below fills. For a
    // known one the slot holds the earlier document, which is released only after the new one has
    // been fetched.
    std::unique_ptr<goxCachedDoc>& held = fRunTemplates[basic.object];
    if (held && held->getCachedDocHelper() == helper)
        return;
    // A template met for the first time, or one opened anew (the server sent a new version): the
    // run holds the open one, and gives back what it held of the old one.
    held = goxCachedDoc::Factory::getCachedDoc(goxDocumentCache::it().find(basic, goxCachedDoc::Factory::Template));
}

void goxAutoPlaceHandler2::getMountResponse(goxMount::Request request, goxMount::Response& response)
{
    std::wstring failure;
    goxCachedDoc::Factory::openMountSettings(request, fVersionDetail.contextID, response, &failure);
    // A reply without a status is no answer either, whatever the call said.
    fMountSettingsFailure = !failure.empty()          ? failure
                            : response.status.empty() ? std::wstring(L"the server gave no answer")
                                                      : std::wstring();
    // The run takes its own hold on the templates, apart from the one the response has.
    for (const goxMount::Info& info : response.mountInfos)
        keepRunTemplate(info.cachedDoc.get());
    goxTraceFlow::method(GOX_SITE, kAutopageCategory, "goxMount %ls,\n         %ls\n", request.toString().c_str(),
                         response.toString().c_str());

    goxDocumentHelper* pubTemplate = fPubTemplate ? fPubTemplate->getHelper() : nullptr;
    const int spreads = pubTemplate ? pubTemplate->getNumSpreads() : 0;
    // A spread outside the template's range becomes 1: with 4 spreads, 0 and 5 turn into 1 and 4
    // stays. Without a template the count is 0, so all three become 1.
    for (int32_t* spread : {&response.leftPageSpread, &response.rightPageSpread, &response.continuationNotesSpread})
        if (*spread < 1 || *spread > spreads)
            *spread = 1;
    fCurrentSectionData.fLeftPageSpread = response.leftPageSpread;
    fCurrentSectionData.fRightPageSpread = response.rightPageSpread;
    fCurrentSectionData.fMinPages = std::max(response.minPages, 2);
    fCurrentSectionData.fDocStoreSectionID = response.docStoreSectionID;

    // Split sizes come in millimetres and are placed in points. A size is converted whenever it
    // is given; it is capped at half the template page's first column once that is known.
    goxDocumentHelper* converter = pubTemplate ? pubTemplate : fDestDoc.getHelper();
    bool limitKnown = false;
    double limit = 0;
    for (goxMount::Info& info : response.mountInfos) {
        if (info.minFirstSplitSize <= 0 && info.minLastSplitSize <= 0)
            continue;
        // The limit is worked out for the first info that gives a split size and kept for the
        // rest; if the column data cannot be read, the next such info tries again.
        if (!limitKnown && pubTemplate) {
            // Even page numbers are left pages, which decides both the spread and the side of it
            // that is measured.
            const bool left = request.pageNumber % 2 == 0;
            const int pageIndex =
                pubTemplate->getPageIndex(left ? response.leftPageSpread : response.rightPageSpread, left, false);
            goxPagePlaceData model;
            if (pubTemplate->getColumnData(model, pageIndex, false, {}) && !model.fColumns.empty()) {
                // A column from 100 to 700 gives a limit of 300 points, so a split size of 150 mm,
                // about 425 points, is cut to 300.
                limit = (model.fColumns.front().fBottom - model.fColumns.front().fTop) / 2;
                limitKnown = true;
            }
        }
        if (!converter)
            continue;
        info.minFirstSplitSize = converter->convertMillimetresToPoints(info.minFirstSplitSize);
        if (limitKnown && info.minFirstSplitSize > limit) {
            goxLogMessage::error(GOX_SITE, "Min first split size too large, constraining to %f points", limit);
            info.minFirstSplitSize = limit;
        }
        info.minLastSplitSize = converter->convertMillimetresToPoints(info.minLastSplitSize);
        if (limitKnown && info.minLastSplitSize > limit) {
            goxLogMessage::error(GOX_SITE, "Min last split size too large, constraining to %f points", limit);
            info.minLastSplitSize = limit;
        }
    }
}

void goxAutoPlaceHandler2::setPlaceData(const goxMount::Info& info, const goxKOVAObjectRef& object,
                                        bool objectPositionMount, goxMount::JustifyOption justifyOption)
{
    fPlaceData.clearItemList();
    fPlaceData.appendItem(info.object.empty() ? object : info.object);
    fPlaceData.overrideDefaultTemplate = true;
    if (!objectPositionMount) {
        // Remembered before ensurePlaceLocation, so that the page being left is justified even if
        // that call moves fDestDocPageID on.
        const long pageLeft = fDestDocPageID;
        if (info.mountPosition >= 1 && info.mountPosition <= 7) {
            if (ensurePlaceLocation(info.mountPosition))
                justifyMountedPage(pageLeft, justifyOption);
            fPlaceData.fixedLocation = true;
        } else {
            fPlaceData.fixedLocation = false;
        }
    }
    goxDocumentHelper* helper = fDestDoc.getHelper();
    // A value of -1 means that no gap has been set before, so there is nothing to adjust. This
    // must come before the code below replaces fLastGap with the gap of this info.
    if (fLastGap != -1.0) {
        const double wanted = info.overrideGap;
        double adjustment = 0;
        // Method 0 takes the wanted value as the adjustment itself. Method 1 only narrows: a last
        // gap of 5 with 3 wanted gives -2, and a last gap of 2 gives 0. Method 2 only widens: a
        // last gap of 2 with 5 wanted gives 3. Other methods adjust nothing.
        switch (info.gapCalcMethod) {
        case 0:
            adjustment = wanted;
            break;
        case 1:
            adjustment = fLastGap > wanted ? wanted - fLastGap : 0;
            break;
        case 2:
            adjustment = fLastGap < wanted ? wanted - fLastGap : 0;
            break;
        default:
            break;
        }
        fPlaceData.preMountGapAdjust = helper ? helper->convertMillimetresToPoints(adjustment) : adjustment;
    }
    if (info.mountGap > 0) {
        fPlaceData.multiPlaceGap = helper ? helper->convertMillimetresToPoints(info.mountGap) : info.mountGap;
        fLastGap = info.mountGap;
    } else {
        // The preference is a gap in points already.
        const double gap = goxKOVAUtils::getKOVAAppDataHolder(false).multiGap;
        fPlaceData.multiPlaceGap = gap;
        fLastGap = gap;
    }
    // Set after the justification above, which therefore still sees the column model of the mount
    // before this one, the one in force when the page being left was filled.
    fPlaceData.columnBalancing.currentColumnModel = info.columnHandlingModel;
    fPlaceData.columnBalancing.balanceGap = info.balanceGap;
}

void goxAutoPlaceHandler2::justifyMountedPage(long pageIndex, goxMount::JustifyOption option)
{
    if (option == 0)
        return;
    // Model 3 is column balancing; the page is then left as it is and the ignored rule is
    // reported.
    if (fPlaceData.columnBalancing.currentColumnModel == 3)
        reportJustificationIgnored();
    else
        goxJustifyPageHandler::justifyPage(fDestDoc, static_cast<int>(pageIndex), option);
}

void goxAutoPlaceHandler2::reportJustificationIgnored()
{
    static const wchar_t* const kIgnored = L"Vertical alignment pagination rule ignored because column balancing activated.";
    goxReportError::method(GOX_SITE, "%ls", kIgnored);
    // A monitored log carries the report into the result; otherwise the result says it itself.
    std::vector<std::wstring>& lines = fParams.fMountFailures;
    // The line goes into the result once, however often the rule is ignored in the run.
    if (!goxLog::it()->isMonitoring() && std::find(lines.begin(), lines.end(), kIgnored) == lines.end())
        lines.push_back(kIgnored);
}

goxAutoPlaceHandler2::MountPerformState goxAutoPlaceHandler2::tracePerformMount(MountPerformState state,
                                                                               const goxMount::Response& response) const
{
    if (!responseDebugOn(kAutopageCategory))
        return state;
    // Indexed by the state, so the words must stay in the order of the enum. A state added after
    // kRestartFromObject needs a word here and a new upper bound below.
    static const char* const words[] = {"nothing mounted",
                                        "performed OK",
                                        "response split (page)",
                                        "mounted on different page",
                                        "mounted on different column",
                                        "response split (column)",
                                        "other object in mount area",
                                        "restart section mount from object"};
    const char* word = state >= kNothingMounted && state <= kRestartFromObject ? words[state] : "default???";
    goxLogMessage::debug(GOX_SITE, "performMountResponse %ls (%s)\n", response.toString().c_str(), word);
    return state;
}

// Places the infos in order and sums up the outcome as one state. The first info placed sets it;
// later ones can turn it into a split, a boundary stop or a restart. On the first attempt a split
// can end the loop early, with the remaining infos unplaced. remount works both ways: it names the
// mount source to resume at, and receives the restart point when balancing asks for one.
goxAutoPlaceHandler2::MountPerformState goxAutoPlaceHandler2::performMountResponse(
    const goxMount::Response& response, const goxKOVAObjectRef& object, unsigned long nthInSection,
    bool objectPositionMount, RemountPoint& remount, const StartNode& start, bool firstAttempt)
{
    fPlaceData.autopageMountObject = object;
    fPlaceData.balancingAlreadyOn = start.fBalancingAlreadyOn;
    goxLocation& location = fPlaceData.destLocation;
    if (start.fBalancingAlreadyOn) {
        // A run being balanced goes on below what its column already holds.
        fPagePlaceData.clear();
        fDestDoc.getColumnData(fPagePlaceData, location, true);
        for (const goxColumnData& column : fPagePlaceData.fColumns) {
            // Finds the column that contains x, allowing x to lie up to 0.5 left of its edge.
            if (column.fLeft > location.x + 0.5 || column.fRight <= location.x)
                continue;
            double below = column.fBottom;
            bool found = false;
            for (const goxColumnData::UsedRange& range : column.fUsedRanges)
                if (range.fEnd < column.fBottom && (!found || range.fEnd > below)) {
                    below = range.fEnd;
                    found = true;
                }
            // The start moves to the end of the lowest used range if it lies less than the start
            // gap below it. With ranges ending at 200 and 350, a gap of 10 and y at 355, 360 is
            // greater than 355 and y becomes 350; a y of 400 stays.
            if (below + start.fStartNodeGap > location.y)
                location.y = below;
            break;
        }
    }
    fPlaceData.columnBalancing.startNodeX = start.fStartNodeX;
    fPlaceData.columnBalancing.startNodeY = start.fStartNodeY;
    fPlaceData.columnBalancing.specifiedPlacePosition = start.fSpecifyPlacePosition;
    goxTraceFlow::method(GOX_SITE, "columnBalancing", "Mount Object(%ls) fMountInfos.size(%d) mountSource(%ls)",
                         object.getObjectID().c_str(), static_cast<int>(response.mountInfos.size()),
                         fPlaceData.mountSource.c_str());
    fPlaceData.useContinuationNotes(fPubTemplate ? fPubTemplate->getHelper() : nullptr,
                                    response.continuationNotesSpread, response.continuationNotesPosition);
    fContinuing = false;
    MountPerformState state = kNothingMounted;
    bool infoWithoutObject = false;
    if (response.mountInfos.empty())
        return tracePerformMount(state, response);

    // The split sizes of each info, in points, for the placement handlers while it is placed.
    goxPlaceHandler::AutopageMountSplitInfo* split = goxPlaceHandler::fActiveMountSplitInfo;
    // Sized once for all infos, so the pointers handed out in the loop stay valid.
    std::vector<goxPlaceHandler::AutopageMountSplitInfo::MountEntry> entries(response.mountInfos.size());
    // The placement handlers reach the entries through a static pointer. This guard is declared
    // after the entries and so destroyed before them, which clears currentMount on each way out
    // while they still exist.
    struct CurrentMountReset {
        goxPlaceHandler::AutopageMountSplitInfo* split;
        ~CurrentMountReset()
        {
            if (split)
                split->currentMount = nullptr;
        }
    } reset{split};

    const size_t count = response.mountInfos.size();
    const auto finish = [&] {
        fContinuing = false;
        return tracePerformMount(state, response);
    };
    for (size_t i = 0; i < count; ++i) {
        const goxMount::Info& info = response.mountInfos[i];
        const bool last = i + 1 == count;
        if (split) {
            entries[i].minFirstSplitSize = info.minFirstSplitSize;
            entries[i].minLastSplitSize = info.minLastSplitSize;
            split->currentMount = &entries[i];
        }
        // Checked before the infos are filtered, so an info skipped below still counts, and the
        // mark holds for the infos after it.
        if (fObjectContinues && info.object.empty())
            infoWithoutObject = true;
        if (info.mountOption == goxMount::Info::kMountOption1)
            fPlaceData.mountType = 2;
        else if (info.mountOption == goxMount::Info::kMountOption2)
            fPlaceData.mountType = 3;
        else
            continue;
        fPlaceData.mountSource = info.mountObject.object.getObjectID();
        goxTraceFlow::method(GOX_SITE, "columnBalancing",
                             "performMountResponse got mountSource(%ls) looking for mountSource(%ls)",
                             fPlaceData.mountSource.c_str(), remount.remountFromMountSource.c_str());
        // On a remount, infos are skipped until the wanted source comes up. With sources A, B and
        // C and a restart at B, A is skipped and B and C are placed, because the name is cleared
        // at B. If no source matches, nothing is mounted and the name stays set.
        if (!remount.remountFromMountSource.empty()) {
            if (remount.remountFromMountSource != fPlaceData.mountSource)
                continue;
            remount.remountFromMountSource.clear();
            goxTraceFlow::method(GOX_SITE, "columnBalancing", "Reached mount source looking for.");
        }
        // getMountResponse stores the spreads of whichever object it asked about last, so the
        // answer being carried out puts its own back before it is placed.
        if (!fCurrentSectionData.empty() && object.getObjectTypeID() != fSectionTypeID) {
            fCurrentSectionData.fLeftPageSpread = response.leftPageSpread;
            fCurrentSectionData.fRightPageSpread = response.rightPageSpread;
        }
        setPlaceData(info, object, objectPositionMount, response.justifyOption);
        // Tested after setPlaceData, which may have looked for a new location. Before the first
        // info it means that nothing was mounted; at a later info the first attempt reports a
        // different page, while later attempts go on placing.
        if (mountingEnded()) {
            if (i == 0) {
                if (responseDebugOn(kAutopageCategory))
                    goxLogMessage::debug(GOX_SITE,
                                         "performMountResponse %ls (mountedEnded before perform - nothing mounted)\n",
                                         response.toString().c_str());
                return kNothingMounted;
            }
            if (firstAttempt) {
                if (responseDebugOn(kAutopageCategory))
                    goxLogMessage::debug(
                        GOX_SITE, "performMountResponse %ls (mountedEnded during perform - mounted on different page)\n",
                        response.toString().c_str());
                return kMountedOnDifferentPage;
            }
        }
        if (!fCurrentSectionData.empty())
            fPlaceData.setSectionInfo(fCurrentSectionData.fSection, nthInSection);
        else
            goxLogMessage::error(GOX_SITE, "Auto mount without a section %ls\n", object.getObjectID().c_str());
        goxKOVALogicEvent::it().setEventHandlers(info.scriptEventHandlers);
        // Cleared for each info, so that after the place these flags speak of this info alone.
        fNewPageAfterMount = false;
        fNewColumnAfterMount = false;
        fBoundaryReached = false;

        if (checkForColumnBalancing()) {
            goxTraceFlow::method(GOX_SITE, "columnBalancing", "PLACE OBJECT(%ls) at location(%f/%f)",
                                 object.getObjectID().c_str(), location.x, location.y);
            // The counts go up before the place, so they already include this object while it is
            // being placed.
            ++fNthOnPage;
            ++fNthInColumn;
            fMountPhase = 1;
            // An object left out (the server had nothing for it) is reported by the place, and one
            // that did not fit the balanced columns is handled by the balancing; any other failure
            // (its template could not be read, a command failed) stops the run before the object,
            // so that it is never counted as placed.
            const size_t leftOutBefore = fPlaceData.leftOut.size();
            if (!goxPlaceHandler::place(fDestDoc, fPlaceData, L"") && fPlaceData.leftOut.size() == leftOutBefore &&
                !fPlaceData.columnBalancing.outOfSpace)
                fPlaceFailed = true;
        }
        fMountSource.reset();
        // Read once before the balancing calls, so that both tests below judge the outcome of the
        // place even if a call changes the flag.
        const bool outOfSpace = fPlaceData.columnBalancing.outOfSpace;
        if (fBalanceControl.fPreMountBalance && outOfSpace) {
            preMountBalanceFailed();
        } else if (fBalanceControl.fPostMountBalance) {
            if (outOfSpace)
                preMountBalanceFailed();
            else
                postMountBalance();
            fBalanceControl.fPostMountBalance = false;
        }
        // Balancing wants the mount done again from an earlier object. The restart point goes to
        // the caller, the run returns to the page where balancing began, and the remaining infos
        // are dropped. A fColumnToBalanceFrom of 3 sets fColumn to 2.
        if (fBalanceControl.fRestartMount) {
            remount.remountFromSection = fBalanceControl.fRestartSectionID;
            remount.remountFromObject = fBalanceControl.fRestartObject;
            goxTraceFlow::method(GOX_SITE, "columnBalancing", "FORCE REMOUNT FROM MOUNTSOURCE(%ls)",
                                 fBalanceControl.fRestartMountSource.c_str());
            remount.remountFromMountSource = fBalanceControl.fRestartMountSource;
            fBalanceControl.fRestartMount = false;
            fDestDocPageID = fBalanceControl.fBalanceStartPageIndex;
            if (goxDocumentHelper* helper = fDestDoc.getHelper())
                fPageNumber = helper->getPageNumber(static_cast<int>(fDestDocPageID));
            fColumn = fBalanceControl.fColumnToBalanceFrom - 1;
            state = kRestartFromObject;
            return finish();
        }

        // While an object continues, a changed page or column is part of its normal flow and does
        // not count as a split further down.
        const bool continues = fObjectContinues && fContinuing;
        // The order of the tests sets their rank: a changed page outweighs a changed column, and
        // both outweigh a boundary. The split cases need at least two infos, since a single one
        // leaves nothing to be split off.
        if (state == kNothingMounted) {
            if (fPageChanged) {
                state = kMountedOnDifferentPage;
            } else if (fColumnChanged) {
                state = kMountedOnDifferentColumn;
            } else if (fBoundaryReached) {
                state = kOtherObjectInMountArea;
            } else if (count >= 2 && fNewPageAfterMount) {
                fChangePage = fDestDocPageID;
                state = kSplitPage;
                if (firstAttempt)
                    return finish();
            } else if (count >= 2 && fNewColumnAfterMount) {
                fChangePage = fDestDocPageID;
                state = kSplitColumn;
                // With three or more infos a column split does not end the first attempt here; the
                // loop goes on with the rest, and the state stays a split unless a new page, a
                // boundary or a restart replaces it.
                if (firstAttempt && count == 2)
                    return finish();
            } else {
                state = kPerformedOK;
                if (fObjectContinues && infoWithoutObject)
                    fContinuing = true;
            }
        } else if (fNewPageAfterMount && !last) {
            // More infos are still to come and the page is used up, so this becomes a page split
            // whatever the state was before.
            fChangePage = fDestDocPageID;
            state = kSplitPage;
            if (firstAttempt)
                return finish();
        } else if (fBoundaryReached) {
            state = kOtherObjectInMountArea;
        } else if (state == kPerformedOK) {
            // Only a mount that was fine so far gets here, so an earlier split or move is not
            // overwritten. A page change outside a continuing object returns on later attempts
            // too, with the remaining infos unplaced.
            if (fPageChanged) {
                fChangePage = fDestDocPageID;
                if (!continues) {
                    state = kSplitPage;
                    return finish();
                }
            } else if (fColumnChanged || (fNewColumnAfterMount && !last)) {
                fChangePage = fDestDocPageID;
                // Unlike a page change, a column change lets the remaining infos be placed.
                if (!continues) {
                    state = kSplitColumn;
                    if (firstAttempt && last)
                        return finish();
                }
            } else if (fObjectContinues && infoWithoutObject) {
                // Makes the infos that follow count as a continuation, so their page or column
                // changes keep the state at performed OK.
                fContinuing = true;
            }
        }
    }
    return finish();
}
