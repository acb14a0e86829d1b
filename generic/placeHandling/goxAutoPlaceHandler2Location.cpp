// Where placed items lie (page, column left edge, top and bottom), measured against the cached
// information of one page, and the destination page of a pagination run.
#include "goxAutoPlaceHandler2.h"
#include "goxDocumentHelper.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPageItemHelper.h"
#include "goxPageItemTextHelper.h"

goxAutoPlaceHandler2::ItemColumnLocation::ItemColumnLocation(goxDocumentHelper* helper, const std::wstring& sectionID,
                                                             int nthInSection)
    : fHelper(helper), fMatchSectionID(sectionID), fMatchNthInSection(nthInSection)
{
}

// The reference shows the one cached page, so the next successful lookup of another page, here or
// in calcColumnLocation, overwrites what it refers to. Copy what must outlast that.
const goxSpaceUsageModel::PageInfo& goxAutoPlaceHandler2::ItemColumnLocation::getPageInfo(int pageIndex)
{
    // A failed lookup still has to return a reference that outlives the call, so it refers to this
    // default-made record and leaves the cache alone.
    static const goxSpaceUsageModel::PageInfo none;
    if (pageIndex == fPageInfoIndex)
        return fPageInfo;
    if (!fHelper) {
        goxLogMessage::error(GOX_SITE, "Doc helper is invalid");
        return none;
    }
    // Filled as a local first: a failed lookup then cannot leave the cached information and its
    // index describing different pages.
    goxSpaceUsageModel::PageInfo info;
    if (!fHelper->getPageInfo(info, pageIndex)) {
        goxLogMessage::error(GOX_SITE, "Problem with getting columns for page index %d", pageIndex);
        return none;
    }
    fPageInfo = std::move(info);
    fPageInfoIndex = pageIndex;
    return fPageInfo;
}

// Gives the left edge of the column the item starts in, not that of the item, so indented items of
// one column compare as equal. On false the outputs may be partly set and must not be used.
bool goxAutoPlaceHandler2::ItemColumnLocation::calcColumnLocation(const goxPageItem* item, int& pageIndex,
                                                                  double& top, double& columnLeft, double& bottom)
{
    if (!item || !item->getHelper()) {
        goxLogMessage::error(GOX_SITE, "Invalid page item in call to ItemColumnLocation::calcColumnLocation");
        return false;
    }
    pageIndex = item->getHelper()->getPageIndex();
    if (pageIndex != fPageInfoIndex) {
        if (!fHelper) {
            goxLogMessage::error(GOX_SITE, "Doc helper is invalid");
            return false;
        }
        goxSpaceUsageModel::PageInfo info;
        if (!fHelper->getPageInfo(info, pageIndex)) {
            // The item's box and text are gathered for the log message only; the mount page could
            // not be measured.
            double l = 0, t = 0, r = 0, b = 0;
            item->getLocation(l, t, r, b, false, false);
            std::wstring text;
            if (goxPageItemTextHelper* textHelper = item->getPageItemTextHelper()) {
                long first = 0, last = 0, storyLast = 0;
                textHelper->getTextRange(first, last, storyLast, nullptr, nullptr);
                text = textHelper->getRawText(first, last);
            }
            goxLogMessage::error(GOX_SITE, "Problem with getting location of mount page index %d from %s, %f, %f, %f, %f (%ls)",
                                 pageIndex, item->getPageItemType().c_str(), l, t, r, b, text.c_str());
            return false;
        }
        fPageInfo = std::move(info);
        fPageInfoIndex = pageIndex;
    }
    double left = 0, right = 0;
    if (!item->getLocation(left, top, right, bottom, true, false))
        return false;
    columnLeft = left;
    if (!fPageInfo.fColumns.empty()) {
        // The first column whose right edge lies beyond the item's left edge wins, which relies on
        // columns running left to right. With columns 10-90 and 100-180, an item at 12 gives 10
        // and one at 95, in the gap, gives 100. An item at 185 is past them all and keeps the last
        // column's 100.
        columnLeft = fPageInfo.fColumns.back().fLeft;
        for (const goxSpaceUsageModel::Rectangle& column : fPageInfo.fColumns)
            if (column.fRight > left) {
                columnLeft = column.fLeft;
                break;
            }
    }
    return true;
}

// Called item by item; found, pageIndex and location carry the best start so far. The lowest page
// wins, then the leftmost column, then the smallest top, so the order of the items on a page does
// not matter.
void goxAutoPlaceHandler2::ItemColumnLocation::setFromItemTop(const goxPageItem* item, bool& found, long& pageIndex,
                                                              goxLocation& location)
{
    int page = 0;
    double top = 0, left = 0, bottom = 0;
    if (!calcColumnLocation(item, page, top, left, bottom))
        return;
    // Items of any section are taken until one of the wanted section and occurrence turns up; from
    // then on the others are skipped. An empty section ID turns the matching off.
    if (!fMatchSectionID.empty()) {
        const goxKOVAPlaceDataHolder holder = item->getPlaceDataHolder();
        const bool matches = holder.sectionObjectID == fMatchSectionID &&
                             static_cast<long>(holder.sectionNth) == static_cast<long>(fMatchNthInSection);
        if (fMatchSeen && !matches)
            return;
        if (matches)
            fMatchSeen = true;
    }
    if (!found || page < pageIndex) {
        pageIndex = page;
        location = goxLocation(left, top);
        found = true;
    } else if (page == pageIndex) {
        // Exact comparison of the edges works because items of one column get the same stored
        // column edge from calcColumnLocation.
        if (left < location.x)
            location = goxLocation(left, top);
        else if (left == location.x && top < location.y)
            location.y = top;
    }
}

// The counterpart of setFromItemTop without section matching: the lowest page still wins, but on
// it the rightmost column and then the largest bottom. Bottoms of 250 in the column at 10 and 80
// in the column at 100 give (100, 80).
void goxAutoPlaceHandler2::ItemColumnLocation::setFromItemBottom(const goxPageItem* item, bool& found,
                                                                 long& pageIndex, goxLocation& location)
{
    int page = 0;
    double top = 0, left = 0, bottom = 0;
    if (!calcColumnLocation(item, page, top, left, bottom))
        return;
    if (!found || page < pageIndex) {
        pageIndex = page;
        location = goxLocation(left, bottom);
        found = true;
    } else if (page == pageIndex) {
        if (left > location.x)
            location = goxLocation(left, bottom);
        else if (left == location.x && bottom > location.y)
            location.y = bottom;
    }
}

// Keeps the page number in step with the index. Without a document the index is still set, and the
// page number stays what it was.
void goxAutoPlaceHandler2::setDestDocPageID(long pageIndex)
{
    fDestDocPageID = pageIndex;
    if (goxDocumentHelper* helper = fDestDoc.getHelper())
        fPageNumber = helper->getPageNumber(static_cast<int>(pageIndex));
    else
        goxLogMessage::warning(GOX_SITE, "setDestDocPage called with no dest doc %ld\n", pageIndex);
}
