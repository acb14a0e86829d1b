// The pagination run: the engine's construction (template, versions, destination document,
// registration with the event hub), the run itself and the preparation of a document that
// already has content (named frames taken out, the place to go on found).
#include <algorithm>
#include <filesystem>
#include <set>

#include "goxAutoPlaceHandler2.h"
#include "goxDBInterface.h"
#include "goxDiagnosticInfo.h"
#include "goxDocumentHelper.h"
#include "goxJustifyPageHandler.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemHelper.h"
#include "goxPageItemIterator.h"
#include "goxReportError.h"
#include "goxVersionDetailList.h"
#include "goxVersionInterface.h"

const std::wstring goxAutoPlaceHandler2::PARENTSECTION_OBJECTTYPE = L"parentSectionObjectType";
const std::wstring goxAutoPlaceHandler2::PARENTSECTION_OBJECT_ID = L"parentSectionObjectID";
const std::wstring goxAutoPlaceHandler2::TOPSECTION_OBJECTTYPE = L"topSectionObjectType";
const std::wstring goxAutoPlaceHandler2::TOPSECTION_OBJECT_ID = L"topSectionObjectID";

namespace {

const char* const kWritebackSetting = "goxAutopage:writeback";

}  // namespace

goxAutoPlaceHandler2::goxAutoPlaceHandler2(Params params, bool placeMode, goxDocument* destDoc, int destDocPageID)
    : fParams(std::move(params)),
      fDestDoc(destDoc ? *destDoc : fOwnDestDoc),
      fItemColumnLocation(nullptr, L"", 0),
      fMountRecord(&fItemColumnLocation),
      fRefreshSuppress(fParams.fProcessID),
      fPlaceMode(placeMode),
      fPublicationTypeID(goxKOVAObjectRef::Factory::createPublication(L"").getObjectTypeID()),
      fVersionTypeID(goxKOVAObjectRef::Factory::createVersionObjectRef(L"").getObjectTypeID()),
      fSectionTypeID(goxKOVAObjectRef::Factory::createPublicationSection(L"").getObjectTypeID()),
      fDestDocPageID(destDocPageID)
{
    newRunOfWorkingFolder();
    bool fetched = true;
    fVersionDetail = goxVersionInterface::it()->getVersionDetail(fParams.fVersionID, &fetched);
    if (!fetched) {
        // Placing with an empty version would mount frames that belong to no version.
        goxReportError::method(GOX_SITE, "Autopage - the details of version %ls could not be fetched\n",
                               fParams.fVersionID.c_str());
        fVersionsMissing = true;
    }
    const goxWorkspaceID& main = goxDBInterface::getMainWorkspaceID();
    if (!fVersionsMissing)
        fPubTemplate = goxCachedDoc::Factory::openPublicationTemplateFromVersion(
            fVersionDetail.contextID, main, goxKOVAObjectRef::Factory::createVersionObjectRef(fParams.fVersionID),
            fParams.fPublication);

    if (!fVersionsMissing) {
        if (fParams.fVersionList.empty()) {
            fVersionDetails.push_back(fVersionDetail);
            fPlaceData.init(fVersionDetail);
            fPlaceData.versionDetails = versionList();
        } else if (setVersions(fParams.fVersionList) && placeMode) {
            // A place-mode run places as the place handler does: the run's own version is the
            // place's version, so that a frame on a layer that no version maps (the template's
            // own layer) carries the run's versions, as it does there, and not none.
            fPlaceData.versionDetail = fVersionDetail;
        }
    }
    if (fPubTemplate && fPubTemplate->getHelper())
        fLayerMapping = versionList()
                            .getTemplateToDocLayerMapping(fPubTemplate->getHelper()->getLayers(false));

    if (!placeMode && !fParams.fActualDocID.empty() && !fVersionsMissing) {
        fActualDoc = goxCachedDoc::Factory::open(
            fVersionDetail.contextID, main,
            goxKOVAObjectRef::Factory::createAssetObjectRef(fParams.fActualDocID, goxKOVAObjectRef::Factory::DOCUMENT),
            goxCachedDoc::Factory::Template);
        std::unique_ptr<goxDocument> copy = fActualDoc && fActualDoc->getHelper() ? fActualDoc->openCopy() : nullptr;
        if (copy && copy->getHelper()) {
            fDestDoc = *copy;
            fWorkingCopySaved = hasWorkingFolder() && fDestDoc.getHelper()->saveDocumentAs(workingCopyPath(), false);
        } else {
            goxReportError::method(GOX_SITE, "Actual document not found");
            fParams.fActualDocNotFound = true;
        }
    }

    // The objects an earlier run could not mount are that run's to report.
    fParams.fMountFailures.clear();
    fParams.fSavedDocuments.clear();
    fStartProgress = progress();
    if (placeMode && fDestDoc.getHelper())
        fOwnPageCount = fDestDoc.getHelper()->getNumPages();

    if (fParams.fMounts.empty())
        fItemColumnLocation = ItemColumnLocation(fDestDoc.getHelper(), L"", 0);
    else
        fItemColumnLocation = ItemColumnLocation(fDestDoc.getHelper(), fParams.fMounts.front().fSectionID,
                                                 std::max(fParams.fMounts.front().fMountNth, 0));

    const goxKOVAAppDataHolder& preferences = goxKOVAUtils::getKOVAAppDataHolder(false);
    fPlaceData.setMountOptions(placeMode || preferences.snapColumn, preferences.galleyPlace, preferences.freeSpace,
                               preferences.multiGap);

    addSubject(&goxKOVALogicEvent::it());
    goxKOVALogicEvent::it().addValueHandler(&fParams);
    goxKOVALogicEvent::it().addValueHandler(this);
}

goxAutoPlaceHandler2::~goxAutoPlaceHandler2()
{
    goxKOVALogicEvent::it().removeValueHandler(&fParams);
    goxKOVALogicEvent::it().removeValueHandler(this);
}

bool goxAutoPlaceHandler2::setVersions(const std::vector<std::wstring>& versionIDs)
{
    fVersionDetails.clear();
    fPlaceData.versionObjectIDs.clear();
    fPlaceData.versionDetail = goxVersionDetail();
    for (const std::wstring& id : versionIDs) {
        bool fetched = true;
        goxVersionDetail detail = goxVersionInterface::it()->getVersionDetail(id, &fetched);
        if (!fetched) {
            goxReportError::method(GOX_SITE, "Autopage - the details of version %ls could not be fetched\n", id.c_str());
            fVersionsMissing = true;
            fVersionDetails.clear();
            fPlaceData.versionObjectIDs.clear();
            fPlaceData.versionDetails.clear();
            return false;
        }
        fVersionDetails.push_back(std::move(detail));
        fPlaceData.addVersionObjectID(id);
    }
    fPlaceData.versionDetails = versionList();
    return true;
}

std::wstring goxAutoPlaceHandler2::perform()
{
    goxDiagnosticInfo scope(L"Auto Place2");
    if (!fPubTemplate) {
        if (!fVersionsMissing)
            goxLogMessage::error(GOX_SITE, "Problem locating Publication Template for autopage");
        return fParams.getResult();
    }
    goxMount::JustifyOption option = 0;
    if (fPlaceMode) {
        goxSpaceUsageModel::PageInfo info;
        if (!fDestDoc.getHelper() || !fDestDoc.getHelper()->getPageInfo(info, static_cast<int>(fDestDocPageID)))
            goxLogMessage::error(GOX_SITE, "Problem with getting location of mount page");
        fPageNumber = info.fPageNumber;
    } else {
        prepareToPerform(fParams.fFlowFromPageTop);
    }
    if (fVersionsMissing) {
        // The versions of the frames taken out could not be fetched: nothing is mounted or
        // written, and the working copy goes as after any run.
        if (!fPlaceMode)
            fDestDoc.close(goxLog::it()->getDynamicConfigSetting(kWritebackSetting).empty());
        return fParams.getResult();
    }

    performMounts(option);
    if (!fPlaceMode)
        failInstancesLeftOffPages();

    goxDocumentHelper* helper = fDestDoc.getHelper();
    if (!helper) {
        goxLogMessage::error(GOX_SITE, "Dest document is invalid after autopage\n");
        return fParams.getResult();
    }
    int pageCount = helper->getNumPages();
    const int endPage = static_cast<int>(std::min<long>(fDestDocPageID, pageCount - 1));
    int lastIndex = pageCount - 1;

    if (option != 0 && !fPageSectionData.empty() && fPageSectionData.size() <= static_cast<size_t>(pageCount)) {
        if (fPlaceData.columnBalancing.currentColumnModel == 3)
            reportJustificationIgnored();
        else
            goxJustifyPageHandler::justifyPage(fDestDoc, endPage, option);
    }

    if (!fPlaceMode) {
        // A reused server document goes back whole: no cut inside its own pages, whichever road
        // put one there.
        fSaveDocPositions.erase(std::remove_if(fSaveDocPositions.begin(), fSaveDocPositions.end(),
                                               [&](long position) { return position < fOwnPageCount; }),
                                fSaveDocPositions.end());
        if (fParams.fBeforePageID.empty() && fParams.fActionType != L"ApplyChangesCommand" &&
            fParams.fReflowBoundaryPage == 0) {
            if (!fCurrentSectionData.empty() && !fPageAddedByAutoPlace) {
                pageCount = fMountRecord.deleteTrailingEmptyPages(fCurrentSectionData.fMinPages, helper, fOwnPageCount);
                lastIndex = pageCount - 1;
            }
            const int unsplit = fMountRecord.getNextUnsplitPage(static_cast<int>(fDestDocPageID));
            if (unsplit < lastIndex && isValidSaveDocPos(unsplit + 1) && !fMountRecord.hasLaterPageGotData(unsplit))
                addSaveDocPos(unsplit + 1);
        }
        if (fSaveDocPositions.empty() || fSaveDocPositions.back() < lastIndex)
            addSaveDocPos(pageCount);
        fParams.fFirstPage = 1 + helper->getPageNumber(static_cast<int>(fSaveDocPositions.back()) - 1);
    }

    goxKOVALogicEvent::it().afterAutopage(fDestDoc, endPage);

    if (fPlaceMode) {
        notePlacedEnd();
        return fParams.getResult();
    }

    // A part that could not be saved or written must show in the result as an error "Log"
    // element even when nobody monitors the log: the save step is monitored for the run, and
    // what it collected goes into the result only when a part failed.
    goxLog* log = goxLog::it();
    const bool monitored = log->isMonitoring();
    if (!monitored)
        log->startLogMonitoring();
    handleSaveDocToDB();
    const bool writeback = !log->getDynamicConfigSetting(kWritebackSetting).empty();
    settleWorkingCopy(writeback);
    if (monitored)
        return fParams.getResult();
    if (!fPartNotWritten)
        log->stopLogMonitoring(true);
    const std::wstring result = fParams.getResult();
    log->stopLogMonitoring(true);
    return result;
}

void goxAutoPlaceHandler2::notePlacedEnd()
{
    struct Placed {
        long page;
        double left, top, right, bottom;
    };
    std::vector<Placed> placed;
    long endPage = -1;
    for (const goxPageItemIDData& id : fRunFrames) {
        if (!goxPageFactory::exists(id))
            continue;
        const std::unique_ptr<goxPageItem> item = goxPageFactory::getPageItem(id, 0);
        if (!item || !item->getHelper())
            continue;
        const goxKOVAPageItemDataHolder data = item->getKOVAPageItemData();
        if (!data.masterVersionObjectID.empty())
            fPlacedVersions.insert(data.masterVersionObjectID);
        fPlacedVersions.insert(data.appliedVersions.begin(), data.appliedVersions.end());
        Placed frame{item->getHelper()->getPageIndex(), 0, 0, 0, 0};
        if (!item->getLocation(frame.left, frame.top, frame.right, frame.bottom, false, false))
            continue;
        endPage = std::max(endPage, frame.page);
        placed.push_back(frame);
    }
    if (endPage < 0)
        return;

    // The page's columns, or its margin box as its one column; the last of them that a frame of
    // the run starts in.
    goxSpaceUsageModel::PageInfo info;
    if (!fDestDoc.getHelper() || !fDestDoc.getHelper()->getPageInfo(info, static_cast<int>(endPage)))
        return;
    std::vector<goxSpaceUsageModel::Rectangle> columns = info.fColumns;
    if (columns.empty())
        columns.push_back(info.fMargin);
    const auto columnOf = [&](const Placed& frame) {
        for (size_t column = 0; column < columns.size(); ++column)
            if (columns[column].fRight > frame.left)
                return column;
        return columns.size() - 1;
    };
    size_t last = 0;
    for (const Placed& frame : placed)
        if (frame.page == endPage)
            last = std::max(last, columnOf(frame));
    const goxSpaceUsageModel::Rectangle& column = columns[last];
    double bottom = column.fTop;
    for (const Placed& frame : placed)
        if (frame.page == endPage && frame.left < column.fRight && frame.right > column.fLeft)
            bottom = std::max(bottom, frame.bottom);
    fPlacedEnd = goxLocation(column.fLeft, bottom);
}

bool goxAutoPlaceHandler2::getPlacedEnd(goxLocation& end) const
{
    if (!fPlacedEnd)
        return false;
    end = *fPlacedEnd;
    return true;
}

void goxAutoPlaceHandler2::settleWorkingCopy(bool writeback)
{
    // With the writeback setting every file stays as it is, the working copy included.
    if (writeback) {
        fDestDoc.close(false);
        return;
    }
    // The destination is a part the server did not take: its file is kept under its own name.
    const bool keepDestination = !fKeptDestinationStem.empty() || fKeepWorkingCopy;
    fDestDoc.close(!keepDestination);
    if (!fKeptDestinationStem.empty()) {
        bool kept = false;
        const std::wstring where = moveToKeptFile(fKeptDestinationFile, fKeptDestinationStem, kept);
        reportKeptPart(fKeptDestinationName, fKeptDestinationNoStore, where, kept);
    }

    // The working copy is the run's own only when the run saved it. A part the destination was
    // saved as left it behind, stale, as did a run that wrote every part: it goes. It stays,
    // under a name of its own, only when it holds pages that no kept part file holds.
    std::error_code error;
    const std::filesystem::path workingCopy = goxKOVAStringUtils::toUTF8(workingCopyPath());
    if (fWorkingCopySaved && std::filesystem::is_regular_file(workingCopy, error)) {
        if (fKeepWorkingCopy && fKeptDestinationStem.empty()) {
            const std::wstring name = workingCopy.filename().wstring();
            bool kept = false;
            const std::wstring where = moveToKeptFile(name, keptFileStem(name), kept);
            if (kept)
                goxReportError::method(GOX_SITE, "Autopage - the working copy, which holds the pages not saved, is kept on disk as %ls\n",
                                       where.c_str());
            else
                goxReportError::method(GOX_SITE,
                                       "Autopage - the working copy, which holds the pages not saved, is left on disk as %ls, a "
                                       "working file that a later start or run may delete: it could not be kept\n",
                                       where.c_str());
        } else {
            std::filesystem::remove(workingCopy, error);
        }
    }
    // The files of the closed documents are deleted by the commands their closing scheduled: once
    // those have run, the process's working folder goes with the run's last file (a folder that
    // still holds one stays).
    goxKOVAUtils::flushScheduledCommands();
    removeWorkingFolder();
}

void goxAutoPlaceHandler2::prepareToPerform(bool flowFromPageTop)
{
    goxDocumentHelper* helper = fDestDoc.getHelper();
    if (!helper)
        return;
    const int pageCount = helper->getNumPages();
    if (!fParams.fActualDocID.empty()) {
        // The reused document's pages are its own: the run may fill them, never delete them.
        fOwnPageCount = pageCount;
        for (int page = 0; page < pageCount; ++page)
            fMountRecord.addEmptyPage(page);
    }

    // Text, asset and group items, groups as a whole, no tables.
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    std::unique_ptr<goxPageItemIterator> iterator = goxPageFactory::createPageItemIterator(filter, &fDestDoc);
    if (!iterator) {
        goxLogMessage::error(GOX_SITE, "Problem with iterator creation.\n");
        return;
    }
    bool topFound = false, bottomFound = false;
    long bottomPage = 0;
    goxLocation bottomLocation(0, 0);
    std::set<int> pagesTakenFrom;
    std::set<std::wstring> versionIDs;
    // The frames taken out go once the walk is over, so that the walk never meets a frame that
    // is gone; each page's beforeUnmount is raised before the first of its frames goes.
    std::vector<std::unique_ptr<goxPageItem>> takenOut;
    const bool balancing = fPlaceData.columnBalancing.balancingActive;
    ++fRunCounts.documentWalks;
    while (iterator->hasNext()) {
        std::unique_ptr<goxPageItem> item = iterator->get();
        ++fRunCounts.framesVisited;
        if (!item || !item->getHelper())
            continue;
        const goxKOVAPlaceDataHolder holder = item->getPlaceDataHolder();
        auto unmount = fParams.fUnmounts.find(holder.sectionObjectID);
        if (unmount != fParams.fUnmounts.end() && unmount->second.count(holder.autopageMountObject)) {
            const int page = item->getHelper()->getPageIndex();
            if (pagesTakenFrom.insert(page).second)
                goxKOVALogicEvent::it().beforeUnmount(fDestDoc, page);
            fItemColumnLocation.setFromItemTop(item.get(), topFound, fDestDocPageID, fPlaceData.destLocation);
            for (const std::wstring& version : item->getKOVAPageItemData().appliedVersions)
                versionIDs.insert(version);
            takenOut.push_back(std::move(item));
            continue;
        }
        if (!topFound)
            fItemColumnLocation.setFromItemBottom(item.get(), bottomFound, bottomPage, bottomLocation);
        fMountRecord.recordItem(item.get(), holder, balancing, pageCount);
    }
    iterator.reset();
    for (std::unique_ptr<goxPageItem>& item : takenOut)
        item->destroy();
    takenOut.clear();

    const bool continueBelow = !flowFromPageTop && !topFound && bottomFound;
    const long page = continueBelow ? bottomPage : fDestDocPageID;
    goxSpaceUsageModel::PageInfo info;
    if (!helper->getPageInfo(info, static_cast<int>(page))) {
        goxLogMessage::error(GOX_SITE, "Problem with getting location of mount page");
        return;
    }
    fPageNumber = info.fPageNumber;
    // A page without columns starts at the top-left of its margin box.
    const goxSpaceUsageModel::Rectangle& first = info.fColumns.empty() ? info.fMargin : info.fColumns.front();
    goxLocation& location = fPlaceData.destLocation;
    if (!flowFromPageTop && topFound) {
        fDestDoc.tidyTags();
        if (!info.fColumns.empty()) {
            if (location.x < first.fLeft)
                location.x = first.fLeft;
            else if (location.x > info.fColumns.back().fRight)
                location.x = info.fColumns.back().fLeft;
            if (location.y < first.fTop)
                location.y = first.fTop;
            else if (location.y > first.fBottom)
                location.y = first.fTop;
        }
    } else if (continueBelow) {
        fDestDocPageID = bottomPage;
        location = bottomLocation;
    } else {
        location = goxLocation(first.fLeft, first.fTop);
    }
    fMountRecord.getCounts(static_cast<int>(fDestDocPageID), location.x, location.y, fNthOnPage, fNthInColumn);

    if (!versionIDs.empty())
        setVersions(std::vector<std::wstring>(versionIDs.begin(), versionIDs.end()));
}
