// The page mount record of a pagination run: per page and column the section instances mounted
// there, the counts before a position, the run-in of a section instance into another, the first
// page whose content does not continue, and the trailing empty pages.
#include <algorithm>
#include <cmath>
#include <set>

#include "goxAutoPlaceHandler2.h"
#include "goxDocumentHelper.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPageFactory.h"
#include "goxPageItemHelper.h"

namespace {

// Keeps, per page index and column left edge, the section instances placed there, and beside it a
// page at or before the first one of each instance. recordItem writes to both maps through append,
// after scanning what is already there to tell whether another instance has come between the parts
// of this one. The queries read the nested map, whose ascending keys give pages in order and
// columns from left to right. insertPages, removePages and deleteTrailingEmptyPages must change
// both maps together, because recordItem starts its scan at the page the second one names.
bool sameInstance(const goxAutoPlaceHandler2::PageMountRecord::MountedSection& entry, const std::wstring& section,
                  long nth)
{
    return entry.fSectionID == section && entry.fSectionNth == nth;
}

}  // namespace

void goxAutoPlaceHandler2::PageMountRecord::append(int page, double columnLeft, const MountedSection& entry)
{
    // Items come page after page: the page is mostly the last one.
    auto at = fPages.empty() || std::prev(fPages.end())->first < page ? fPages.try_emplace(fPages.end(), page)
                                                                      : fPages.try_emplace(page).first;
    // The left edge is an exact double key: rollbackItem finds the column again only if the
    // locator gives the same value.
    at->second[columnLeft].push_back(entry);
    const Instance instance(entry.fSectionID, entry.fSectionNth);
    auto first = fFirstInstancePage.find(instance);
    if (first == fFirstInstancePage.end())
        fFirstInstancePage.emplace(instance, page);
    else
        first->second = std::min(first->second, page);
}

bool goxAutoPlaceHandler2::PageMountRecord::recordItem(const goxPageItem* item, bool balancing, int pageCount)
{
    if (!item) {
        goxLogMessage::error(GOX_SITE, "Invalid page item in PageMountRecord::recordItem");
        return false;
    }
    return recordItem(item, item->getPlaceDataHolder(), balancing, pageCount);
}

// Returns true when an entry of another instance lies between an earlier entry of this instance
// and the item. The scan runs before the item is added, so it cannot meet the new entry. Without a
// section ID, a locator or a column location, nothing is recorded and the answer is false.
bool goxAutoPlaceHandler2::PageMountRecord::recordItem(const goxPageItem* item, const goxKOVAPlaceDataHolder& holder,
                                                       bool balancing, int pageCount)
{
    if (!item) {
        goxLogMessage::error(GOX_SITE, "Invalid page item in PageMountRecord::recordItem");
        return false;
    }
    const std::wstring& section = holder.sectionObjectID;
    if (section.empty() || !fColumnLocator)
        return false;
    const long nth = static_cast<long>(holder.sectionNth);
    int page = 0;
    double top = 0, left = 0, bottom = 0;
    if (!fColumnLocator->calcColumnLocation(item, page, top, left, bottom))
        return false;
    goxTraceFlow::method(GOX_SITE, kAutopageCategory, "page item is on pageID %d left %f (%ls/%ld) top(%f) bottom(%f)",
                         page, left, section.c_str(), nth, top, bottom);

    bool result = false, seen = false, here = false, stop = false;
    if (!fPages.empty() && fPages.begin()->first <= page) {
        // Pages before the instance's first entry can neither see it nor stop the scan (stopping
        // happens on the item's own page only), so the scan starts there.
        int start = page;
        // Without the full scan, an instance not recorded so far starts at the item's own page,
        // and a known one at its first page if that is earlier.
        if (fScanFromFirstPage) {
            start = fPages.begin()->first;
        } else {
            auto first = fFirstInstancePage.find(Instance(section, nth));
            if (first != fFirstInstancePage.end())
                start = std::min(start, first->second);
        }
        for (auto p = fPages.lower_bound(start); p != fPages.end() && p->first <= page && !stop; ++p) {
            goxTraceFlow::method(GOX_SITE, kAutopageCategory, "pageID %d", p->first);
            for (const auto& [columnLeft, entries] : p->second) {
                if (stop)
                    break;
                // Entries are stored in the order of recording, but the scan needs them from top
                // to bottom.
                Column sorted = entries;
                std::sort(sorted.begin(), sorted.end(),
                          [](const MountedSection& a, const MountedSection& b) { return a.fTop < b.fTop; });
                for (const MountedSection& entry : sorted) {
                    goxTraceFlow::method(GOX_SITE, kAutopageCategory, "column left %f has item %ls/%ld at top %f",
                                         columnLeft, entry.fSectionID.c_str(), entry.fSectionNth, entry.fTop);
                    // An entry that starts lower, in the item's column or one further right, comes
                    // after the item and ends the scan. With the item at top 200 and entries at
                    // 100, 200 and 300 in its column, the one at 200 is still looked at and the
                    // one at 300 stops it.
                    if (p->first == page && columnLeft >= left && entry.fTop > top) {
                        stop = true;
                    } else if (sameInstance(entry, section, nth)) {
                        seen = true;
                        if (p->first == page && columnLeft == left)
                            here = true;
                    } else if (seen && entry.fBottom > top && !entry.fBalancing) {
                        // Another instance interrupts when it follows this one, reaches below the
                        // item's top and is not balanced. With A at 50, B from 100 to 300 and a
                        // new item of A at 200, B interrupts; were B to end at 150, it would not.
                        result = stop = true;
                    }
                    if (stop)
                        break;
                }
            }
        }
        // The column already has an entry of this instance at or above the item's top, so no
        // second one is added.
        if (here)
            return result;
    }

    goxTraceFlow::method(GOX_SITE, kAutopageCategory, "Recording item on page %d/%6.2f section info %ls, %ld\n", page,
                         left, section.c_str(), nth);
    const MountedSection entry{section, nth, top, bottom, balancing};
    append(page, left, entry);

    // An item wider than its column is recorded in the columns it overlaps, into the next page
    // when it reaches across its page's right edge, but never past the next or the last page.
    double l = 0, t = 0, right = 0, b = 0;
    if (!item->getLocation(l, t, right, b, true, false))
        return result;
    // With 10 pages, page 3 gives 4 and page 9 gives 9. A pageCount of 0 gives -1, and the loop
    // does not run.
    const int last = std::min(page + 1, pageCount - 1);
    for (int p = page; p <= last; ++p) {
        const goxSpaceUsageModel::PageInfo& info = fColumnLocator->getPageInfo(p);
        // The strict test on fLeft leaves out the item's own column, which is already recorded.
        // For an item from 50 to 300 and columns starting at 50, 200 and 350, just the one at 200
        // is added.
        for (const goxSpaceUsageModel::Rectangle& column : info.fColumns)
            if (column.fLeft > left && column.fRight > left && column.fLeft < right)
                append(p, column.fLeft, entry);
        if (right < info.fPage.fRight)
            break;
    }
    return result;
}

// Locates the item anew to find its entry, so it must run while the item still stands where it was
// recorded. fFirstInstancePage stays as it is: a page that is too early merely makes the scan in
// recordItem longer.
void goxAutoPlaceHandler2::PageMountRecord::rollbackItem(const goxPageItem* item, bool)
{
    if (!item) {
        goxLogMessage::error(GOX_SITE, "Invalid page item in PageMountRecord::rollbackItem");
        return;
    }
    const goxKOVAPlaceDataHolder holder = item->getPlaceDataHolder();
    if (holder.sectionObjectID.empty() || !fColumnLocator)
        return;
    int page = 0;
    double top = 0, left = 0, bottom = 0;
    if (!fColumnLocator->calcColumnLocation(item, page, top, left, bottom))
        return;
    auto p = fPages.find(page);
    if (p == fPages.end())
        return;
    auto column = p->second.find(left);
    if (column == p->second.end())
        return;
    const long nth = static_cast<long>(holder.sectionNth);
    std::erase_if(column->second, [&](const MountedSection& entry) {
        return sameInstance(entry, holder.sectionObjectID, nth) && entry.fTop == top;
    });
}

void goxAutoPlaceHandler2::PageMountRecord::getCounts(int pageIndex, double x, double y, int& nthOnPage,
                                                      int& nthInColumn) const
{
    nthOnPage = nthInColumn = 0;
    auto p = fPages.find(pageIndex);
    if (p == fPages.end())
        return;
    bool afterLeft = false;
    for (auto column = p->second.begin(); column != p->second.end(); ++column) {
        const double d = column->first - x;
        if (d > 0.001) {
            if (afterLeft) {
                incrementNthOnPageAndCol(column, y, true, nthOnPage, nthInColumn);
                afterLeft = false;
            }
        } else if (d >= -0.001) {
            incrementNthOnPageAndCol(column, y, true, nthOnPage, nthInColumn);
        } else {
            incrementNthOnPageAndCol(column, y, false, nthOnPage, nthInColumn);
            afterLeft = true;
        }
    }
}

void goxAutoPlaceHandler2::PageMountRecord::incrementNthOnPageAndCol(ColumnMap::const_iterator column, double y,
                                                                     bool sameColumn, int& nthOnPage,
                                                                     int& nthInColumn) const
{
    // The set lives for one column, so an instance counts once there however many entries it has.
    // In the column of the position, with y at 300 and entries A at 100, A at 200 and B at 300,
    // the count grows by 1: the second A is a duplicate and B is not above y.
    std::set<Instance> counted;
    for (const MountedSection& entry : column->second) {
        if (sameColumn && !(entry.fTop < y))
            continue;
        if (!counted.insert(Instance(entry.fSectionID, entry.fSectionNth)).second)
            continue;
        ++nthOnPage;
        if (sameColumn)
            ++nthInColumn;
    }
}

// Compares tops alone, and of equal tops the first recorded wins. The pointer goes into the given
// list and holds until that list changes; an empty list gives null.
const goxAutoPlaceHandler2::PageMountRecord::MountedSection* goxAutoPlaceHandler2::PageMountRecord::getMountedSection(
    const Column& entries, bool topMost) const
{
    const MountedSection* found = nullptr;
    for (const MountedSection& entry : entries)
        if (!found || (topMost ? entry.fTop < found->fTop : entry.fTop > found->fTop))
            found = &entry;
    return found;
}

// The walk goes on while the lowest entry of a page's last column and the highest of the next
// recorded page's first column are the same instance. If page 4 ends with A, page 5 starts with A
// and ends with B, and page 6 starts with C, a call for 4 returns 5.
int goxAutoPlaceHandler2::PageMountRecord::getNextUnsplitPage(int pageIndex) const
{
    auto p = fPages.find(pageIndex);
    if (p == fPages.end())
        return pageIndex;
    for (;; ++p) {
        auto next = std::next(p);
        if (next == fPages.end() || p->second.empty() || next->second.empty())
            return p->first;
        const MountedSection* bottom = getMountedSection(std::prev(p->second.end())->second, false);
        const MountedSection* top = getMountedSection(next->second.begin()->second, true);
        if (bottom && top && !bottom->sameInstance(*top))
            return p->first;
    }
}

bool goxAutoPlaceHandler2::PageMountRecord::isDifferentSectionNthMountedLater(int pageIndex,
                                                                              const goxKOVAObjectRef& section,
                                                                              unsigned long nth) const
{
    const std::wstring& id = section.getObjectID();
    for (auto p = fPages.upper_bound(pageIndex); p != fPages.end(); ++p) {
        goxTraceFlow::method(GOX_SITE, kAutopageCategory, "pageID %d looking for %ls/%lu", p->first, id.c_str(), nth);
        for (const auto& [left, entries] : p->second)
            for (const MountedSection& entry : entries) {
                goxTraceFlow::method(GOX_SITE, kAutopageCategory, "column left %f has item %ls/%ld at top %f", left,
                                     entry.fSectionID.c_str(), entry.fSectionNth, entry.fTop);
                if (entry.fSectionID != id || entry.fSectionNth != static_cast<long>(nth))
                    return true;
            }
    }
    return false;
}

// Reads the entries themselves, since fFirstInstancePage can name a page whose entry was rolled
// back. Returns -1 when the instance has no entry.
int goxAutoPlaceHandler2::PageMountRecord::getFirstPageOf(const std::wstring& sectionID, long nth) const
{
    for (const auto& page : fPages)
        for (const auto& column : page.second)
            for (const MountedSection& entry : column.second)
                if (entry.fSectionID == sectionID && entry.fSectionNth == nth)
                    return page.first;
    return -1;
}

bool goxAutoPlaceHandler2::PageMountRecord::hasLaterPageGotData(int pageIndex) const
{
    for (auto p = fPages.upper_bound(pageIndex); p != fPages.end(); ++p)
        if (!p->second.empty())
            return true;
    return false;
}

// Pages up to and including pageIndex keep their number: after insertPages(3, 2), page 3 is still
// 3 and page 4 has become 6.
void goxAutoPlaceHandler2::PageMountRecord::insertPages(int pageIndex, int count)
{
    std::map<int, ColumnMap> moved;
    for (auto& [page, columns] : fPages)
        moved.emplace(page > pageIndex ? page + count : page, std::move(columns));
    fPages = std::move(moved);
    for (auto& [instance, first] : fFirstInstancePage)
        if (first > pageIndex)
            first += count;
}

// Drops the count pages after pageIndex and closes the gap: removePages(3, 2) drops 4 and 5, and 6
// becomes 4.
void goxAutoPlaceHandler2::PageMountRecord::removePages(int pageIndex, int count)
{
    std::map<int, ColumnMap> moved;
    for (auto& [page, columns] : fPages) {
        if (page > pageIndex && page <= pageIndex + count)
            continue;
        moved.emplace(page > pageIndex ? page - count : page, std::move(columns));
    }
    fPages = std::move(moved);
    // A first page among the dropped ones becomes pageIndex + 1, so it never moves before the
    // removed stretch. With removePages(3, 2), 5 would give 3 and is raised to 4, while 8 gives 6.
    for (auto& [instance, first] : fFirstInstancePage)
        if (first > pageIndex)
            first = std::max(first - count, pageIndex + 1);
}

int goxAutoPlaceHandler2::PageMountRecord::deleteTrailingEmptyPages(int minPages, goxDocumentHelper* documentHelper,
                                                                    int keepPages)
{
    if (!documentHelper)
        return 0;
    if (fPages.empty())
        return documentHelper->getNumPages();
    const int first = fPages.begin()->first;
    auto from = fPages.end();
    // Walks back from the last recorded page to the first one that must stay. With pages 2 to 7
    // recorded, 4 to 7 empty, minPages 3 and keepPages 0, it takes 7, 6 and 5; page 4 is just 2
    // after the first, so deletion starts at 5.
    for (auto p = fPages.rbegin(); p != fPages.rend() && p->first - first >= minPages && p->first >= keepPages && p->second.empty(); ++p)
        from = std::prev(p.base());
    if (from != fPages.end()) {
        const int deleteFrom = from->first;
        goxTraceFlow::method(GOX_SITE, kAutopageCategory, "delete from page index %d, fMountRecord size %d, minPages %d\n",
                             deleteFrom, static_cast<int>(fPages.size()), minPages);
        documentHelper->deletePages(deleteFrom, -1, nullptr, 0);
        fPages.erase(from, fPages.end());
        std::erase_if(fFirstInstancePage, [&](const auto& instance) { return instance.second >= deleteFrom; });
        goxTraceFlow::method(GOX_SITE, kAutopageCategory, "fMountRecord size %d, page count %d\n",
                             static_cast<int>(fPages.size()), documentHelper->getNumPages());
    }
    return documentHelper->getNumPages();
}

void goxAutoPlaceHandler2::recordMountedItem(const goxPageItem* item, bool balancing)
{
    // A count of 0 keeps recordItem from spreading the item over further columns.
    const int pageCount = fDestDoc.getHelper() ? fDestDoc.getHelper()->getNumPages() : 0;
    const bool interrupted = fMountRecord.recordItem(item, balancing, pageCount);
    // The flag is cleared before each place in performMountResponse and read after it, to tell
    // that the object ran into another one.
    if (interrupted && !fParams.fActualDocID.empty() && fParams.fReflowBoundaryPage > 0)
        fBoundaryReached = true;
    if (!item || !item->getHelper())
        return;
    if (fPlaceMode)
        fRunFrames.insert(goxPageFactory::getPageItemIDData(*item));
    const long page = item->getHelper()->getPageIndex();
    auto found = std::find(fSaveDocPositions.begin(), fSaveDocPositions.end(), page);
    if (found != fSaveDocPositions.end()) {
        goxTraceFlow::method(GOX_SITE, kAutopageCategory, "Found save pos for recorded item page index %ld, removing\n",
                             page);
        fSaveDocPositions.erase(found);
    }
}
