// Removing a balance area before a balancing attempt mounts it again: the objects mounted from
// where the area begins are collected from the placed positions (walking back from the last
// balance page), their frames deleted and rolled out of the page mount record, and their placed
// positions dropped; the first attempt also records where the remount starts, and removes
// nothing when there is no place to start from. After mounting, what balancing took off and
// could not mount again fails the run.
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "goxAutoPlaceHandler2.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxReportError.h"

// Compares the objects first and turns to the mount source only when neither object is less than
// the other. The set in removePaginatedItemsFromPage uses this order both to insert and to look
// up, so one object mounted from two sources stays two entries, and a frame matches only if object
// and source both agree.
bool goxAutoPlaceHandler2::ObjectToDelete::operator<(const ObjectToDelete& other) const
{
    if (fObject < other.fObject)
        return true;
    if (other.fObject < fObject)
        return false;
    return fMountSource < other.fMountSource;
}

// Section, object and mount source come from the balancing data; the entry passed in supplies only
// the location. Called once per candidate entry, it moves the restart location up to the topmost
// of them.
void goxAutoPlaceHandler2::ColumnBalanceControl::setRestart(const goxPlaceData& placeData,
                                                            const goxPlaceData::PlacePositionData& position,
                                                            bool force)
{
    const goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    fRestartSectionID = balancing.balanceSectionObjectID;
    fRestartObject = balancing.balanceObject;
    fRestartMountSource = balancing.balanceMountSource;
    fRestartMount = true;
    // The first candidate must come with force, since the location still holds a value from before
    // this walk. After that only a strictly smaller y wins: entries at y 300 (forced), 120 and 200
    // leave the restart at 120.
    if (force || fRestartLocation.y > position.y)
        fRestartLocation = goxLocation(position.x, position.y);
}

// Works in three passes: collect object and mount source pairs from the placed positions, delete
// the frames that carry such a pair, then drop the positions. False means that a start point was
// asked for, none was found, and neither frames nor positions were touched. After true the current
// balance page is fPageToBalanceFrom.
bool goxAutoPlaceHandler2::removePaginatedItemsFromPage(goxDocument& document, goxPlaceData& placeData,
                                                        const goxPagePlaceData& page, const std::wstring& stopObjectID,
                                                        bool calcStartPoint, bool addFailedMount)
{
    ColumnBalanceControl& control = fBalanceControl;
    goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    std::set<ObjectToDelete> doomed;
    // What the walk changes before it knows whether the remount has a place to start from.
    const ColumnBalanceControl controlBefore = control;
    const goxLocation locationBefore = fPlaceData.destLocation;

    // The failed mount's object goes too.
    if (addFailedMount && !placeData.autopageMountObject.getObjectID().empty()) {
        // Both references go in because a frame is later matched by its object or by its
        // autopageMountObject, each together with the mount source.
        doomed.insert({placeData.autopageMountObject, fPlaceData.mountSource});
        doomed.insert({placeData.getObjectRef(), fPlaceData.mountSource});
        goxTraceFlow::method(GOX_SITE, kBalanceCategory,
                             "Add failed mount object to delete list object(%ls/%ls) mountSource(%ls)",
                             placeData.autopageMountObject.getObjectID().c_str(),
                             placeData.getObjectRef().getObjectID().c_str(), fPlaceData.mountSource.c_str());
    }

    // The objects of the balance area, from the last balance page back to where it begins.
    const int entryPage = balancing.currentBalancePage;
    // Kept outside the page and column loops on purpose: once the stop object has been met, the
    // first entry of another object ends the walk of a column, also in the columns and pages
    // visited afterwards.
    bool stopMatched = false;
    bool firstRestart = true;
    auto add = [&](const goxPlaceData::PlacePositionData& entry) {
        if (doomed.insert({entry.object, entry.mountSource}).second)
            goxTraceFlow::method(GOX_SITE, kBalanceCategory, "Add object to delete list object(%ls) mountSource(%ls)",
                                 entry.object.getObjectID().c_str(), entry.mountSource.c_str());
    };
    // False once the entry ends the walk of its column.
    auto stopTest = [&](const goxPlaceData::PlacePositionData& entry) {
        // Entries arrive newest first. With stop object B and a column placed as A, B, B, C, the
        // walk adds C, then both B entries, and A returns false. Without a stop object the whole
        // column is collected.
        if (stopObjectID.empty()) {
            add(entry);
        } else if (stopObjectID == entry.object.getObjectID()) {
            stopMatched = true;
            add(entry);
        } else if (!stopMatched) {
            add(entry);
        } else {
            return false;
        }
        return true;
    };
    bool restartFound = false;
    bool collecting = true;
    // The caller's page model serves the first round; later rounds fetch the model after the
    // current balance page has been moved back at the foot of the loop. The loop depends on that
    // step to come to an end.
    for (bool firstPage = true; collecting; firstPage = false) {
        const int current = balancing.currentBalancePage;
        const goxPagePlaceData model = firstPage ? page : placeData.getCurrentPageDetails();
        const int columns = static_cast<int>(model.fColumns.size());
        // Columns are numbered from 1 and taken from last to first, and the entries in each from
        // last to first, so the walk runs backwards through what was placed.
        for (int c = columns; c >= 1 && collecting; --c) {
            const std::vector<unsigned long> entries = getItemsInColumn(static_cast<unsigned long>(c), placeData, model);
            const bool startColumn = c == control.fColumnToBalanceFrom && current == control.fPageToBalanceFrom;
            for (size_t e = entries.size(); e > 0; --e) {
                // The entries are indexes into the placed positions, so nothing may be deleted
                // from that list during the walk; the positions go in the last pass.
                const goxPlaceData::PlacePositionData entry = placeData.getLastPlacedPositionDataIndexVal(entries[e - 1]);
                if (calcStartPoint) {
                    goxTraceFlow::method(GOX_SITE, kBalanceCategory,
                                         "CalcStartPoint: currentColumn(%d) columnToBalanceFrom(%d) currentPage(%d) "
                                         "pageToBalanceFrom(%d)",
                                         c, control.fColumnToBalanceFrom, current, control.fPageToBalanceFrom);
                    // Columns after the start column are collected whole when the start point is
                    // being calculated. The continue passes over stopTest, so the stop object is
                    // looked for only in the start column.
                    if (!startColumn) {
                        add(entry);
                        continue;
                    }
                    goxTraceFlow::method(GOX_SITE, kBalanceCategory, "pPlaceData section(%ls) object(%ls) mountSource(%ls)",
                                         balancing.balanceSectionObjectID.c_str(),
                                         balancing.balanceObject.getObjectID().c_str(),
                                         balancing.balanceMountSource.c_str());
                    // With a stop object only its own entries can become the restart point;
                    // without one, every entry visited in the start column is a candidate.
                    if (stopObjectID.empty() || stopObjectID == entry.object.getObjectID()) {
                        control.setRestart(placeData, entry, firstRestart);
                        goxTraceFlow::method(GOX_SITE, kBalanceCategory,
                                             "Restart mount from object(%ls) section(%ls) mountSource(%ls) at %f/%f",
                                             entry.object.getObjectID().c_str(), entry.sectionObjectID.c_str(),
                                             entry.mountSource.c_str(), control.fRestartLocation.x,
                                             control.fRestartLocation.y);
                        firstRestart = false;
                        restartFound = true;
                        // Set again for each candidate, so that after the walk the destination is
                        // the topmost location setRestart has kept.
                        fPlaceData.setDestLocation(control.fRestartLocation);
                    }
                }
                if (!stopTest(entry))
                    break;
            }
            // The columns before the start column are not touched.
            if (startColumn) {
                // This value is passing: the last pass sets the page to fPageToBalanceFrom, and
                // the way out without a start point puts entryPage back.
                placeData.setCurrentBalancePage(0);
                collecting = false;
            }
        }
        if (!collecting)
            break;
        // From balance page 4 with a start page of 2, the rounds visit 4, 3 and 2. On the start
        // page the walk ends here even if the start column was not among its columns.
        if (balancing.currentBalancePage > control.fPageToBalanceFrom)
            placeData.setCurrentBalancePage(balancing.currentBalancePage - 1);
        else
            collecting = false;
    }

    // The walk has moved the current balance page by now, so it must be put back before returning.
    // An empty set does not come this way, as there is nothing whose removal would need a restart
    // point.
    if (calcStartPoint && !restartFound && !doomed.empty()) {
        control = controlBefore;
        fPlaceData.setDestLocation(locationBefore);
        placeData.setCurrentBalancePage(entryPage);
        goxTraceFlow::method(GOX_SITE, kBalanceCategory,
                             "No entry to restart from in column(%d) of balance page(%d): nothing removed",
                             control.fColumnToBalanceFrom, control.fPageToBalanceFrom);
        return false;
    }

    // The frames: one walk collects every frame (a group as a whole) that carries a pair of the
    // set, then they are deleted. A frame matches by its own place data alone, so this deletes
    // what deleting one frame per walk would.
    if (!doomed.empty()) {
        // Tests the two references a frame can carry against the same set, so a frame mounted for
        // a collected object is found even if its own object is a different one.
        auto matches = [&](const goxKOVAPlaceDataHolder& holder) {
            return doomed.count({holder.object, holder.mountSource}) ||
                   doomed.count({holder.autopageMountObject, holder.mountSource});
        };
        // This filter delivers a group as one item, and its members are read through a child
        // iterator. A group therefore goes or stays as a whole.
        const goxPageItemFilter topLevel(true, true, true, false, false, false, true, false, false, false);
        const goxPageItemFilter members = goxPageItemFilter::allSimpleItems();
        // Holds the ownership of the matched frames until the walk is over, so that none is
        // destroyed while the iterator is still in use.
        std::vector<std::unique_ptr<goxPageItem>> deleted;
        // The place data of what is deleted (a group's members'), whose section instances the
        // remount is to mount again.
        std::vector<goxKOVAPlaceDataHolder> deletedHolders;
        std::unique_ptr<goxPageItemIterator> iterator = goxPageFactory::createPageItemIterator(topLevel, &document);
        ++fRunCounts.documentWalks;
        while (iterator && iterator->hasNext()) {
            std::unique_ptr<goxPageItem> item = iterator->get();
            ++fRunCounts.framesVisited;
            if (!item)
                continue;
            if (item->isGroupItem()) {
                std::unique_ptr<goxPageItemIterator> children = goxPageFactory::createChildIterator(members, item.get());
                bool found = false;
                std::vector<goxKOVAPlaceDataHolder> held;
                while (children && children->hasNext()) {
                    const std::unique_ptr<goxPageItem> member = children->get();
                    if (!member)
                        continue;
                    held.push_back(member->getPlaceDataHolder());
                    // A reference into held is good only until the next push_back, which may move
                    // the elements; it must not be kept beyond this round.
                    const goxKOVAPlaceDataHolder& holder = held.back();
                    // The walk goes on after a match because the place data of all members is
                    // needed below, while the matching itself is settled.
                    if (found)
                        continue;
                    goxTraceFlow::method(GOX_SITE, kBalanceCategory, "Found item object(%ls) or (%ls) mountSource(%ls)",
                                         holder.object.getObjectID().c_str(),
                                         holder.autopageMountObject.getObjectID().c_str(), holder.mountSource.c_str());
                    if (matches(holder)) {
                        goxTraceFlow::method(GOX_SITE, kBalanceCategory,
                                             "Delete item object (%ls) or (%ls) mountSource(%ls)",
                                             holder.object.getObjectID().c_str(),
                                             holder.autopageMountObject.getObjectID().c_str(), holder.mountSource.c_str());
                        found = true;
                    }
                }
                if (found) {
                    deleted.push_back(std::move(item));
                    deletedHolders.insert(deletedHolders.end(), held.begin(), held.end());
                }
                continue;
            }
            const goxKOVAPlaceDataHolder holder = item->getPlaceDataHolder();
            if (matches(holder)) {
                goxTraceFlow::method(GOX_SITE, kBalanceCategory, "Delete pageItem object (%ls) or (%ls) mountSource(%ls)",
                                     holder.object.getObjectID().c_str(), holder.autopageMountObject.getObjectID().c_str(),
                                     holder.mountSource.c_str());
                deleted.push_back(std::move(item));
                deletedHolders.push_back(holder);
            }
        }
        iterator.reset();
        // Keyed by section and position in the section, so several frames of one instance leave a
        // single entry. Frames without a section are left out, as failInstancesLeftOffPages looks
        // instances up by section.
        for (const goxKOVAPlaceDataHolder& holder : deletedHolders)
            if (!holder.sectionObjectID.empty())
                fTakenOffByBalancing[{holder.sectionObjectID, static_cast<long>(holder.sectionNth)}] =
                    holder.autopageMountObject;
        for (std::unique_ptr<goxPageItem>& item : deleted) {
            const int pageIndex = item->getHelper() ? item->getHelper()->getPageIndex() : -1;
            // Keeps the lowest page, with a negative value standing for none yet: frames on pages
            // 5, 3 and 4 leave 3. The page has to be read before the frame is destroyed.
            if (pageIndex >= 0 && (fFirstPageTakenFrom < 0 || pageIndex < fFirstPageTakenFrom))
                fFirstPageTakenFrom = pageIndex;
            // The record is given the frame itself, so this must come before destroy.
            fMountRecord.rollbackItem(item.get(), fPlaceData.columnBalancing.balancingActive);
            item->destroy();
        }
    }

    // The placed positions: every one on the later pages, on the start page the trailing ones of
    // the stop object (all of them without one).
    for (int p = entryPage; p > control.fPageToBalanceFrom; --p) {
        // Counting down removes the last position each time, so the indexes still to come do not
        // shift. With entry page 4 and start page 2, pages 4 and 3 are emptied here and page 2 is
        // handled below.
        placeData.setCurrentBalancePage(p);
        for (unsigned n = placeData.getLastPlacedPositionDataSize(); n > 0; --n)
            placeData.deleteLastPlacedPositionDataIndexVal(n - 1);
    }
    placeData.setCurrentBalancePage(control.fPageToBalanceFrom);
    for (unsigned n = placeData.getLastPlacedPositionDataSize(); n > 0; --n) {
        // Only the unbroken run at the end goes: from A, B, C, B, B with stop object B, the list
        // A, B, C remains. If the last position belongs to another object, nothing is dropped on
        // this page.
        if (!stopObjectID.empty() && placeData.getLastPlacedPositionDataIndexVal(n - 1).object.getObjectID() != stopObjectID)
            break;
        placeData.deleteLastPlacedPositionDataIndexVal(n - 1);
    }
    return true;
}

// Compares the instances noted in fTakenOffByBalancing with those found on the pages. For each
// section mount that lacks some, it reports them, removes the later instances and sets the count
// back, so it has to run after the remounting.
void goxAutoPlaceHandler2::failInstancesLeftOffPages()
{
    if (fTakenOffByBalancing.empty() || !fDestDoc.getHelper())
        return;
    // One walk over the pages balancing took frames from and after: which instances are on a
    // page, and the frames of the sections concerned.
    std::set<std::wstring> sections;
    for (const auto& [instance, object] : fTakenOffByBalancing)
        sections.insert(instance.first);
    std::set<std::pair<std::wstring, long>> onPage;
    std::vector<std::pair<std::pair<std::wstring, long>, std::unique_ptr<goxPageItem>>> frames;
    const goxPageItemFilter members = goxPageItemFilter::allSimpleItems();
    // If no page was noted, the value is negative and the walk starts at page 0.
    forEachFrameFrom(std::max(fFirstPageTakenFrom, 0), [&](std::unique_ptr<goxPageItem>& item,
                                                           const goxKOVAPlaceDataHolder& holder) {
        // A group is judged by its own place data and that of its members, so an instance that
        // sits only inside a group still counts as being on a page.
        std::vector<goxKOVAPlaceDataHolder> held{holder};
        if (item->isGroupItem())
            for (std::unique_ptr<goxPageItemIterator> children = goxPageFactory::createChildIterator(members, item.get());
                 children && children->hasNext();)
                if (const std::unique_ptr<goxPageItem> member = children->get())
                    held.push_back(member->getPlaceDataHolder());
        bool ours = false;
        std::pair<std::wstring, long> instance;
        for (const goxKOVAPlaceDataHolder& h : held)
            if (sections.count(h.sectionObjectID)) {
                instance = {h.sectionObjectID, static_cast<long>(h.sectionNth)};
                onPage.insert(instance);
                ours = true;
            }
        if (ours)
            frames.emplace_back(instance, std::move(item));
    });

    for (Params::Mount& entry : fParams.fMounts) {
        if (entry.fMode != Params::Mount::kSection)
            continue;
        // The instances the entry counts as mounted that are on no page, in section order.
        std::vector<long> missing;
        std::wstring names;
        // The mount count is also the index of the next instance: with a count of 6, instances 0
        // to 5 are checked, and one taken off at 6 or above is not reported.
        for (const auto& [instance, object] : fTakenOffByBalancing)
            if (instance.first == entry.fSectionID && instance.second < entry.fMountNth && !onPage.count(instance))
                missing.push_back(instance.second);
        if (missing.empty())
            continue;
        std::sort(missing.begin(), missing.end());
        for (long nth : missing)
            names += (names.empty() ? L"" : L", ") +
                     fTakenOffByBalancing[{entry.fSectionID, nth}].getObjectID();
        const bool one = missing.size() == 1;
        goxReportError::method(GOX_SITE,
                               "Autopage - column balancing took %ls of section %ls off the page and could not mount %ls again\n",
                               names.c_str(), entry.fSectionID.c_str(), one ? L"it" : L"them");
        fParams.fMountFailures.push_back((one ? L"Object " : L"Objects ") + names +
                                         L" not mounted: column balancing took " + (one ? L"it" : L"them") +
                                         L" off the page and could not mount " + (one ? L"it" : L"them") + L" again");
        // The objects counted after the first one missing go too: the next run mounts them
        // again from there.
        const long first = missing.front();
        // With a count of 8 and instances 3 and 5 missing, the frames of 4, 6 and 7 are taken off
        // here and the count becomes 3. Leaving them would put them on the pages twice when the
        // next run starts at 3. Moved frames leave a null behind, which the item test passes over.
        std::vector<std::unique_ptr<goxPageItem>> later;
        for (auto& [instance, item] : frames)
            if (item && instance.first == entry.fSectionID && instance.second > first && instance.second < entry.fMountNth)
                later.push_back(std::move(item));
        const bool balancing = fPlaceData.columnBalancing.balancingActive;
        for (std::unique_ptr<goxPageItem>& item : later) {
            // As with the frames deleted before a remount, the record is corrected while the frame
            // still exists.
            fMountRecord.rollbackItem(item.get(), balancing);
            item->destroy();
        }
        entry.fMountNth = static_cast<int>(first);
    }
}
