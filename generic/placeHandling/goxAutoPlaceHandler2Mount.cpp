// The mount entries of a pagination run: section ranges mounted object by object from where the
// run stands, single objects at a page position, objects dropped at a location; the remount that
// column balancing asks for goes back to its section's entry and object.
#include <algorithm>

#include "goxAutoPlaceHandler2.h"
#include "goxDBInterface.h"
#include "goxDocumentHelper.h"
#include "goxLogMessage.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageItem.h"

bool goxAutoPlaceHandler2::mountingEnded() const
{
    // Only the front save position is compared: if it is page 7, mounting goes on while the
    // destination is page 6 and ends once it is 7 or higher.
    return (!fSaveDocPositions.empty() && fSaveDocPositions.front() <= fDestDocPageID) || fLocationForced;
}

// Takes the entries in order, but a section entry can send the loop back to an earlier one. The
// remount point therefore lives outside the loop, so that a request raised by one entry can be
// answered by another.
void goxAutoPlaceHandler2::performMounts(goxMount::JustifyOption& option)
{
    fLocationForced = false;
    fPageAddedByAutoPlace = false;
    RemountPoint remount;
    std::vector<Params::Mount>& mounts = fParams.fMounts;
    size_t index = 0;
    while (index < mounts.size() && !mountingEnded() && !fPlaceFailed) {
        Params::Mount& entry = mounts[index];
        const Params::Mount::Mode mode = static_cast<Params::Mount::Mode>(entry.fMode);
        const goxKOVAObjectRef section = mode == Params::Mount::kPlace
                                             ? entry.fObject
                                             : goxKOVAObjectRef::Factory::createPublicationSection(entry.fSectionID);
        // Has to be set before the entry is handled: handleSectionRangeMount takes its objects
        // from here and ignores the section passed to it.
        fCurrentSectionData = SectionData(fVersionDetail, section, mode);
        fSectionAnswers.keep(fCurrentSectionData.fSection);
        fCurrentSectionData.fSectionStart = fParams.fFirstPage;
        switch (entry.fMode) {
        case Params::Mount::kObject:
            handleObjectPosMount(entry);
            break;
        case Params::Mount::kPlace:
            setMountPosition(entry, false);
            // The object counts as object 1 of 1: once mounted, the entry's progress says so to
            // the caller.
            if (handleObjectAutoPlace(entry.fObject, 1, 1, option, remount, mode, entry,
                                      entry.fBalanceAfterPlace, entry.fSectionTreeEnd) == 0)
                entry.fMountNth = 1;
            break;
        case Params::Mount::kSection: {
            // Cleared so that a section found here after the call was asked for by this very
            // mount. The remount object is kept, since it tells a resumed entry where to begin.
            remount.remountFromSection.clear();
            goxTraceFlow::method(GOX_SITE, "columnBalancing",
                                 "handleSectionRangeMount(section(%ls)) remountFromSection(%ls) remountFromObject(%ls) "
                                 "remountFromMountSource(%ls)",
                                 section.getObjectID().c_str(), remount.remountFromSection.c_str(),
                                 remount.remountFromObject.getObjectID().c_str(),
                                 remount.remountFromMountSource.c_str());
            if (handleSectionRangeMount(section, entry, option, remount, entry, entry.fBalanceAfterPlace,
                                        entry.fSectionTreeEnd) ||
                remount.remountFromSection.empty())
                break;
            // The remount resumes at its section's entry, which is mounted again (it may lie
            // before this one).
            size_t found = 0;
            while (found < mounts.size() && !mountingEnded() && mounts[found].fSectionID != remount.remountFromSection)
                ++found;
            // When no entry has the section, the run simply goes on with the next entry.
            if (found < mounts.size() && mounts[found].fSectionID == remount.remountFromSection) {
                // Skips the increment below, so the entry found is the next one handled.
                index = found;
                continue;
            }
            break;
        }
        default:
            goxLogMessage::error(GOX_SITE, "Mount mode invalid (%d) - how?\n", entry.fMode);
            break;
        }
        ++index;
    }
}

// Returns false when a remount was asked for or its object is not in the section, and true when
// the range is done or the run has ended. The start node is a copy, so clearing its flags below
// leaves the entry unchanged.
bool goxAutoPlaceHandler2::handleSectionRangeMount(const goxKOVAObjectRef&, Params::Mount& mount,
                                                   goxMount::JustifyOption& option, RemountPoint& remount,
                                                   StartNode start, bool balanceAfterPlace, bool sectionTreeEnd)
{
    const std::vector<goxKOVAObjectRef>& objects = fCurrentSectionData.fObjects;
    size_t first = 0;
    if (remount.remountFromObject.empty()) {
        // Active balancing mounts the section from its first object again, whatever progress the
        // entry holds; otherwise mounting resumes at the count already reached.
        if (fPlaceData.columnBalancing.balancingActive)
            mount.fMountNth = -1;
        if (mount.fMountNth == -1)
            mount.fMountNth = 0;
        first = static_cast<size_t>(std::max(mount.fMountNth, 0));
    } else {
        const auto at = std::find(objects.begin(), objects.end(), remount.remountFromObject);
        if (at == objects.end()) {
            goxLogMessage::error(GOX_SITE, "Remount object %ls not found\n",
                                 (remount.remountFromObject.getObjectID() + L", " +
                                  remount.remountFromObject.getObjectTypeID())
                                     .c_str());
            // A remount that cannot be reached is given up: left requested, every later section
            // entry would fail the same way and the run would mount nothing more.
            remount.remountFromObject = goxKOVAObjectRef();
            remount.remountFromMountSource.clear();
            return false;
        }
        first = static_cast<size_t>(at - objects.begin());
        // The request is used up here. Left set, it would make handleObjectAutoPlace return 2
        // after the next object and ask for the same remount again.
        remount.remountFromObject = goxKOVAObjectRef();
        mount.fMountNth = static_cast<int>(first);
        // The run's counters still describe the place it was at before going back, so they are
        // worked out anew from the destination location.
        if (goxDocumentHelper* helper = fDestDoc.getHelper()) {
            fPageNumber = helper->getPageNumber(static_cast<int>(fDestDocPageID));
            goxPagePlaceData model;
            helper->getBasicPagePlaceData(model, static_cast<int>(fDestDocPageID));
            const goxLocation& location = fPlaceData.destLocation;
            fColumn = getColumnAtPoint(model, location.x) - 1;
            const bool firstInColumn =
                !model.fColumns.empty() && goxPageItem::significantlyGreater(model.fColumns.front().fTop, location.y);
            // 1 only means that something comes before, it is no real count. At the start of
            // column 0 both counters are 0; at the start of column 1 the object is first in its
            // column but not on its page, giving 0 and 1.
            fNthInColumn = firstInColumn ? 0 : 1;
            fNthOnPage = fColumn == 0 && firstInColumn ? 0 : 1;
        }
    }

    size_t limit = objects.size();
    // -1 means no limit; other values are an exclusive end. With 10 objects and a value of 4,
    // indexes 0 to 3 are mounted and 3 is passed on as the last index.
    if (mount.fUntilNth != -1 && static_cast<size_t>(std::max(mount.fUntilNth, 0)) < limit)
        limit = static_cast<size_t>(std::max(mount.fUntilNth, 0));
    bool balanceAfter = false;
    for (size_t i = first; i < limit;) {
        if (mountingEnded() || fPlaceFailed)
            return true;
        // In a reflow already being balanced the object must not be requested as the first on its
        // page, so both counters move on by one. The flag is dropped after the first mounted
        // object.
        if (start.fBalancingAlreadyOn && fNthOnPage == 0) {
            goxTraceFlow::method(GOX_SITE, "columnBalancing",
                                 "WE ARE IN THE MIDDLE OF A REFLOW, CAN'T BE FIRST ITEM ON PAGE!!!!, OBJECT(%ls)",
                                 fPlaceData.autopageMountObject.getObjectID().c_str());
            ++fNthOnPage;
            ++fNthInColumn;
        }
        // Compared with the whole section, not with the limit: a range cut short by fUntilNth does
        // not start balancing.
        balanceAfter = balanceAfter || (balanceAfterPlace && i + 1 == objects.size());
        const int result =
            handleObjectAutoPlace(objects[i], i, limit - 1, option, remount, static_cast<Params::Mount::Mode>(mount.fMode),
                                  start, balanceAfter, sectionTreeEnd && i + 1 == limit);
        if (result == 2)
            return false;
        // Result 1 moves on without recording progress. If the run stops there, the entry's count
        // still names that object; if a later object returns 0, the count jumps past it. After
        // index 2 gives 1 and index 3 gives 0, the count is 4.
        ++i;
        if (result == 0) {
            mount.fMountNth = static_cast<int>(i);
            // The entry's start node applies to its first mounted object only.
            start.fBalancingAlreadyOn = false;
            start.fStartNodeNewPage = false;
            start.fSpecifyPlacePosition = false;
        }
    }
    return true;
}

// Returns 0 when the run may count the object as dealt with, 1 when handleItemMount returned
// false, and 2 when a remount was asked for. 0 also covers an object passed over, because
// handleItemMount returns true for a status that is not OK.
int goxAutoPlaceHandler2::handleObjectAutoPlace(const goxKOVAObjectRef& object, unsigned long index,
                                                unsigned long lastIndex, goxMount::JustifyOption& option,
                                                RemountPoint& remount, Params::Mount::Mode mode,
                                                const StartNode& start, bool balanceAfterPlace, bool sectionTreeEnd)
{
    if (balanceAfterPlace)
        fBalanceControl.fPostMountBalance = true;
    const goxObjectDetail detail =
        goxObjectRetrievalInterface::it()->getObjectDetail(goxObjectDetailRequest(fVersionDetail, object), true);
    if (goxDBInterface::it()->isOK(detail))
        fObjectContinues = detail.isModule;

    goxMount::Request request = initMountRequest(object, index, mode);
    goxMount::Response response;
    getMountResponse(request, response);
    if (!handleItemMount(response, request, false, index == lastIndex, remount, start))
        return 1;
    // Checked before the justify option is handed out, so an object about to be mounted again does
    // not change the caller's option.
    if (!remount.remountFromObject.empty())
        return 2;
    option = response.justifyOption;

    goxDocumentHelper* helper = fDestDoc.getHelper();
    if (sectionTreeEnd && response.sectionEndPageSide != 0 && helper) {
        goxPagePlaceData model;
        helper->getColumnData(model, fPlaceData.destLocation, false);
        // Side 1 asks for a left page, other non-zero values for a right one. Side 1 on a right
        // page compares false with true, so a page is added; side 1 on a left page needs none.
        if (model.fLeftPage != (response.sectionEndPageSide == 1)) {
            insertPages(fDestDocPageID, 1);
            goxPagePlaceData added;
            helper->getColumnData(added, static_cast<int>(fDestDocPageID) + 1, false, {});
            fNthInColumn = 0;
            fColumn = 0;
            // Goes through the setter so that the page number follows to the added page; the
            // counters around it start at 0 because nothing is mounted there yet.
            setDestDocPageID(added.fPageIndex);
            fNthOnPage = 0;
            // Nothing more fits on the added page.
            if (!added.fColumns.empty())
                fPlaceData.setDestLocation(
                    goxLocation(added.fColumns.front().fLeft, added.fColumns.front().fBottom - 0.001));
            fPageAddedByAutoPlace = true;
            goxTraceFlow::method(GOX_SITE, kAutopageCategory, "added page %d\n", static_cast<int>(fDestDocPageID));
        }
    }
    return 0;
}

// Mounts one object at a place measured from the page margins, outside the flow of a section. The
// result is not used, and a remount request ends with the local remount point.
void goxAutoPlaceHandler2::handleObjectPosMount(const Params::Mount& mount)
{
    goxDocumentHelper* helper = fDestDoc.getHelper();
    if (!helper) {
        goxLogMessage::error(GOX_SITE, "Bad mount mode %d\n", mount.fMode);
        return;
    }
    // Tested here because setMountPosition returns silently for an unknown page, and the object
    // would then be mounted wherever the run last stood.
    if (helper->getPageIndex(mount.fMountPageNumber) < 0) {
        goxLogMessage::error(GOX_SITE, "Page number not found %d\n", mount.fMountPageNumber);
        return;
    }
    // setMountPosition switches free space off; the old setting is put back at the end for the
    // entries that follow.
    const bool useFreeSpace = fPlaceData.useFreeSpace;
    setMountPosition(mount, true);
    goxMount::Request request =
        initMountRequest(mount.fObject, static_cast<unsigned long>(std::max(mount.fMountNth, 0)),
                         static_cast<Params::Mount::Mode>(mount.fMode));
    goxSpaceUsageModel::PageInfo info;
    // setMountPosition moves the page index but not fPageNumber, so the request takes its number
    // from the destination page itself.
    if (helper->getPageInfo(info, static_cast<int>(fDestDocPageID)))
        request.pageNumber = info.fPageNumber;
    goxMount::Response response;
    getMountResponse(request, response);
    RemountPoint none;
    // Passed as the last object, so running past the reflow boundary page does not by itself start
    // a reflow.
    handleItemMount(response, request, true, true, none, StartNode());
    fPlaceData.useFreeSpace = useFreeSpace;
}

// Moves the run's destination to the entry's page and point, with the counters and column that
// belong there. Without a document or with an unknown page number nothing changes.
void goxAutoPlaceHandler2::setMountPosition(const Params::Mount& mount, bool relativeToMargins)
{
    goxDocumentHelper* helper = fDestDoc.getHelper();
    if (!helper)
        return;
    const int pageIndex = helper->getPageIndex(mount.fMountPageNumber);
    if (pageIndex < 0)
        return;
    fDestDocPageID = pageIndex;
    goxSpaceUsageModel::PageInfo info;
    helper->getPageInfo(info, pageIndex);
    goxLocation location(mount.fX, mount.fY);
    // With a left margin of 15, an fX of 20 becomes 35. Entries placed by location pass false and
    // are taken as page coordinates.
    if (relativeToMargins) {
        location.x += info.fMargin.fLeft;
        location.y += info.fMargin.fTop;
    }
    fPlaceData.setDestLocation(location);
    fPlaceData.useFreeSpace = false;
    fPlaceData.fixedLocation = relativeToMargins;
    // Needs the final location, margins included: the counts are looked up for that very point.
    fMountRecord.getCounts(pageIndex, location.x, location.y, fNthOnPage, fNthInColumn);
    // The first column ending to the right of the point is taken: with right edges at 90 and 180,
    // x = 95 gives column 1. A point beyond them all leaves fColumn as it was.
    for (size_t column = 0; column < info.fColumns.size(); ++column)
        if (info.fColumns[column].fRight > location.x) {
            fColumn = static_cast<int>(column);
            break;
        }
}
