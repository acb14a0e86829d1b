/*
 * Moves the mounted frames of a range of pages vertically so that they line up with the column
 * tops, line up with the column bottoms or spread evenly between both. An XML request supplies the
 * pages and the setting, and each page gets its own short-lived Justify object. Its constructor
 * does the measuring: it sorts frames into columns, joins frames of one mount into a range, orders
 * the ranges by top edge and tightens the column limits around continuation notes. The justify
 * methods then walk these ranges and rely on that order and those limits.
 */
#include "goxJustifyPageHandler.h"

#include <algorithm>
#include <memory>

#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxReportError.h"
#include "goxVersionInterface.h"
#include "goxXMLElement.h"

namespace {

// A frame of such a type joins its mount's range like other frames, but may be taken out again
// once the mount settings are known.
bool isBeforeSplitNote(int32_t frameType)
{
    return frameType == goxKOVAPageItemDataHolder::CONTINUATION_BEFORE_SPLIT || frameType == 10;
}

// A frame of such a type is not collected for moving; it just pushes down the top limit of its
// column.
bool isAfterSplitNote(int32_t frameType)
{
    return frameType == goxKOVAPageItemDataHolder::CONTINUATION_AFTER_SPLIT || frameType == 11;
}

// Frames belong together when object ID, object type, section and section count all agree, so the
// same object mounted twice with a different sectionNth gives two separate ranges.
bool sameMount(const goxKOVAPlaceDataHolder& a, const goxKOVAPlaceDataHolder& b)
{
    return a.autopageMountObject.getObjectID() == b.autopageMountObject.getObjectID() &&
           a.autopageMountObject.getObjectTypeID() == b.autopageMountObject.getObjectTypeID() &&
           a.sectionObjectID == b.sectionObjectID && a.sectionNth == b.sectionNth;
}

}  // namespace

// ---- MountObjectColumnFrames ----

goxJustifyPageHandler::MountObjectColumnFrames::MountObjectColumnFrames(const goxKOVAPlaceDataHolder& placeData,
                                                                      goxPageItem* frame)
    : fPlaceData(placeData), fFrames{frame}
{
}

// Returns false and leaves the range unchanged when the frame belongs to another mount, which lets
// the caller try the next range.
bool goxJustifyPageHandler::MountObjectColumnFrames::addFrame(const goxKOVAPlaceDataHolder& placeData,
                                                              goxPageItem* frame)
{
    if (!sameMount(placeData, fPlaceData))
        return false;
    fFrames.push_back(frame);
    return true;
}

// Yields the smallest top and the largest bottom over the frames, or 0 and 0 when there are none.
void goxJustifyPageHandler::MountObjectColumnFrames::getRange(double& top, double& bottom) const
{
    top = 0.0;
    bottom = 0.0;
    // The first frame must seed both values, otherwise the initial 0 would win as the minimum
    // against frames with positive tops.
    bool first = true;
    for (const goxPageItem* frame : fFrames) {
        double left = 0.0, frameTop = 0.0, right = 0.0, frameBottom = 0.0;
        frame->getLocation(left, frameTop, right, frameBottom, false, true);
        if (first || frameTop < top)
            top = frameTop;
        if (first || frameBottom > bottom)
            bottom = frameBottom;
        first = false;
    }
}

// Shifts the frames by the same delta, so their positions relative to each other are kept, and
// returns the outer edge requested: the largest bottom or the smallest top.
double goxJustifyPageHandler::MountObjectColumnFrames::moveBy(double delta, bool answerBottom)
{
    double answer = 0.0;
    bool first = true;
    for (goxPageItem* frame : fFrames) {
        if (frame->canMove())
            frame->move(0.0, delta);
        else
            goxLogMessage::error(GOX_SITE, "Item cannot be moved\n");
        // The edge is measured again after the move, so a frame that could not be moved counts
        // with the place where it still stands.
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
        frame->getLocation(left, top, right, bottom, false, true);
        const double edge = answerBottom ? bottom : top;
        if (first || (answerBottom ? edge > answer : edge < answer))
            answer = edge;
        first = false;
    }
    return answer;
}

// Returns the resulting bottom edge, from which the caller stacks the next range downwards.
double goxJustifyPageHandler::MountObjectColumnFrames::setTop(double newTop)
{
    return alignTo(newTop, true);
}

// Mirror of setTop: returns the resulting top edge, so that the caller can stack upwards.
double goxJustifyPageHandler::MountObjectColumnFrames::setBottom(double newBottom)
{
    return alignTo(newBottom, false);
}

// Aligns one edge and returns the opposite one. With frames spanning 100 to 180, aligning the top
// to 130 gives a delta of 30 and returns 210.
double goxJustifyPageHandler::MountObjectColumnFrames::alignTo(double edge, bool byTop)
{
    double top = 0.0, bottom = 0.0;
    getRange(top, bottom);
    const double delta = edge - (byTop ? top : bottom);
    // Nothing to shift, so no frame is touched and the opposite edge comes from the range just
    // measured.
    if (delta == 0.0)
        return byTop ? bottom : top;
    return moveBy(delta, byTop);
}

// Measures the frames once and remembers the result, because sorting asks for the same top
// repeatedly.
double goxJustifyPageHandler::MountObjectColumnFrames::cachedTop()
{
    if (!fTopCached) {
        double bottom = 0.0;
        getRange(fTop, bottom);
        fTopCached = true;
    }
    return fTop;
}

// The parameters are not const because cachedTop may fill the cache during the comparison.
bool goxJustifyPageHandler::MountObjectColumnFramesCompare(MountObjectColumnFrames& a, MountObjectColumnFrames& b)
{
    return a.cachedTop() < b.cachedTop();
}

// ---- Justify ----

goxJustifyPageHandler::Justify::Justify(goxDocument* document, int pageIndex) : fDocument(document)
{
    // The helper is used without a check here; perform rejects documents without one before a
    // Justify is created.
    goxDocumentHelper* helper = document->getHelper();
    fValid = helper->getBasicPagePlaceData(fPagePlaceData, pageIndex);
    fPageNumber = helper->getPageNumber(pageIndex);
    fDefaultGap = goxKOVAUtils::getKOVAAppDataHolder().multiGap;
    buildMountRanges();
    // Sorting has to come before the note handling, which numbers the ranges by their order in the
    // column, and before justifying, which stacks them in this order.
    for (auto& column : fColumnFrames)
        std::sort(column.second.begin(), column.second.end(),
                  [](MountObjectColumnFrames& a, MountObjectColumnFrames& b) {
                      return MountObjectColumnFramesCompare(a, b);
                  });
    processBeforeContinuationNotes();
}

// fPageItems owns the frames, while the ranges hold plain pointers to them. A frame erased from a
// range is therefore still released here.
goxJustifyPageHandler::Justify::~Justify()
{
    for (auto it = fPageItems.rbegin(); it != fPageItems.rend(); ++it)
        delete *it;
}

// Assigns each mounted frame to a column by its left edge and then to the range of its mount,
// creating that range on first sight.
void goxJustifyPageHandler::Justify::buildMountRanges()
{
    if (!fValid)
        return;
    // Text and asset frames, groups and tables as they are, without entering groups.
    const goxPageItemFilter filter(true, true, true, true, false, false, true, false, false, false);
    std::unique_ptr<goxPageItemIterator> iterator =
        fDocument->getHelper()->createPageItemIteratorForNthPage(filter, fPagePlaceData.fPageIndex);
    if (!iterator)
        return;
    const std::vector<goxColumnData>& columns = fPagePlaceData.fColumns;
    bool reportedTooWide = false;
    while (iterator->hasNext()) {
        std::unique_ptr<goxPageItem> item = iterator->get();
        if (!item)
            continue;
        const goxKOVAPlaceDataHolder placeData = item->getPlaceDataHolder();
        const int32_t frameType = item->getKOVAPageItemData().frameType;
        // Frames without a mount object and furniture stay where they are and have no influence on
        // the column limits.
        if (placeData.autopageMountObject.empty() || frameType == goxKOVAPageItemDataHolder::FURNITURE)
            continue;
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
        item->getLocation(left, top, right, bottom, false, true);

        // The column count serves as the mark for no column found, which is what a frame starting
        // at or beyond the right page limit ends up with.
        size_t column = columns.size();
        double boundary = 0.0;
        for (size_t c = 0; c < columns.size(); ++c) {
            // The border between two columns is the middle of the gutter. If one column ends at
            // 200 and the next starts at 212, the border is 206, so a frame starting at 203 still
            // counts for the first.
            boundary = c + 1 < columns.size() ? (columns[c + 1].fLeft - columns[c].fRight) * 0.5 + columns[c].fRight
                                              : fPagePlaceData.fRight;
            if (boundary > left) {
                column = c;
                break;
            }
        }
        if (column == columns.size())
            continue;
        // A frame that is too wide is still handled in the column of its left edge; the message
        // appears at most once per page.
        if (right > boundary && !reportedTooWide) {
            goxReportError::method(GOX_SITE, "page item is in column %d, but extends to far\n",
                                   static_cast<int>(column));
            reportedTooWide = true;
        }
        if (isAfterSplitNote(frameType)) {
            // The limit moves downwards only, so with several such notes the lowest bottom edge
            // counts. The note itself is released at the end of this pass.
            if (bottom > fPagePlaceData.fColumns[column].fTop)
                fPagePlaceData.setColumnTop(static_cast<uint32_t>(column), bottom);
            continue;
        }
        // Ownership passes from the unique_ptr to fPageItems, so the pointer stored in the range
        // stays valid as long as the Justify object.
        goxPageItem* kept = item.release();
        fPageItems.push_back(kept);
        std::vector<MountObjectColumnFrames>& ranges = fColumnFrames[column];
        MountObjectColumnFrames* taken = nullptr;
        for (MountObjectColumnFrames& range : ranges)
            if (range.addFrame(placeData, kept)) {
                taken = &range;
                break;
            }
        if (!taken) {
            ranges.emplace_back(placeData, kept);
            // This pointer is used just within the current pass, since a later emplace_back may
            // relocate the ranges.
            taken = &ranges.back();
        }
        if (isBeforeSplitNote(frameType))
            taken->fHasBeforeNote = true;
    }
}

// Asks for the mount settings of each range with such a note. Position 0 takes the notes out of
// the range and ends the column above them; with other positions they stay and move with their
// mount.
void goxJustifyPageHandler::Justify::processBeforeContinuationNotes()
{
    if (!fValid || fPagePlaceData.fColumns.empty())
        return;
    int onPage = 0;
    for (size_t i = 0; i < fPagePlaceData.fColumns.size(); ++i) {
        int inColumn = 0;
        for (MountObjectColumnFrames& range : fColumnFrames[i]) {
            if (range.fHasBeforeNote) {
                const goxMount::Response reply = getMountResponse(
                    range.fPlaceData, range.fFrames.front()->getKOVAPageItemData(), onPage, static_cast<int>(i),
                    inColumn);
                if (reply.continuationNotesPosition == 0) {
                    for (auto it = range.fFrames.begin(); it != range.fFrames.end();) {
                        if (!isBeforeSplitNote((*it)->getKOVAPageItemData().frameType)) {
                            ++it;
                            continue;
                        }
                        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
                        (*it)->getLocation(left, top, right, bottom, false, true);
                        // The limit moves upwards only: with a column bottom at 700 and a note
                        // starting at 680, the mounts have to end at 680.
                        if (fPagePlaceData.fColumns[i].fBottom > top)
                            fPagePlaceData.setColumnBottom(static_cast<uint32_t>(i), top);
                        it = range.fFrames.erase(it);
                        // The erased note may have been the topmost frame, so the remembered top
                        // no longer holds.
                        range.fTopCached = false;
                    }
                }
            }
            // Ranges without a note are counted too, and onPage runs on across columns while
            // inColumn starts again at 0.
            ++onPage;
            ++inColumn;
        }
    }
}

goxMount::Response goxJustifyPageHandler::Justify::getMountResponse(const goxKOVAPlaceDataHolder& placeData,
                                                                    const goxKOVAPageItemDataHolder& pageItemData,
                                                                    int nthOnPage, int column, int nthInColumn) const
{
    goxMount::Request request;
    request.object = placeData.autopageMountObject;
    request.version = goxVersionInterface::it()->getVersionDetail(pageItemData.getMasterVersionObjectID());
    request.pageNumber = fPageNumber;
    request.nthOnPage = nthOnPage;
    request.column = column;
    request.nthInColumn = nthInColumn;
    request.section = goxKOVAObjectRef::Factory::createPublicationSection(placeData.sectionObjectID);
    request.nthInSection = static_cast<int32_t>(placeData.sectionNth);
    return goxObjectRetrievalInterface::it()->getMountSettings(request, {}, true);
}

// The last mount info decides if its gap is positive, converted from millimetres to points.
// Otherwise the application-wide default is used as it is.
double goxJustifyPageHandler::Justify::getGap(const MountObjectColumnFrames& range, int nthOnPage, int column,
                                              int nthInColumn) const
{
    // Removing notes can leave a range without frames, so front() must not be called unchecked.
    const goxKOVAPageItemDataHolder frameData =
        range.fFrames.empty() ? goxKOVAPageItemDataHolder() : range.fFrames.front()->getKOVAPageItemData();
    const goxMount::Response reply = getMountResponse(range.fPlaceData, frameData, nthOnPage, column, nthInColumn);
    if (!reply.mountInfos.empty() && reply.mountInfos.back().mountGap > 0.0)
        return fDocument->getHelper()->convertMillimetresToPoints(reply.mountInfos.back().mountGap);
    return fDefaultGap;
}

// Stacks the ranges downwards from the column top. With a top of 100, a first mount 80 high and a
// gap of 12, the second starts at 192.
bool goxJustifyPageHandler::Justify::topJustify()
{
    if (!fValid)
        return false;
    for (size_t i = 0; i < fPagePlaceData.fColumns.size(); ++i) {
        double pos = fPagePlaceData.fColumns[i].fTop;
        for (MountObjectColumnFrames& range : fColumnFrames[i]) {
            pos = range.setTop(pos);
            pos += getGap(range, static_cast<int>(i), static_cast<int>(i), 0);
        }
    }
    return true;
}

// Stacks upwards, beginning with the lowest range. With a bottom of 700, a last mount 100 high and
// a gap of 12, the one above ends at 588.
bool goxJustifyPageHandler::Justify::bottomJustify()
{
    if (!fValid)
        return false;
    if (fPagePlaceData.fColumns.empty())
        return true;
    int onPage = 0;
    for (size_t i = 0; i < fPagePlaceData.fColumns.size(); ++i)
        onPage += static_cast<int>(fColumnFrames[i].size());
    for (size_t i = 0; i < fPagePlaceData.fColumns.size(); ++i) {
        std::vector<MountObjectColumnFrames>& ranges = fColumnFrames[i];
        const int inColumn = static_cast<int>(ranges.size());
        const double columnBottom = fPagePlaceData.fColumns[i].fBottom;
        double pos = columnBottom;
        for (size_t r = ranges.size(); r-- > 0;) {
            if (r + 1 == ranges.size()) {
                pos = ranges[r].setBottom(columnBottom);
                continue;
            }
            // The gap comes from the upper of the two neighbours, the same one that topJustify
            // asks.
            pos -= getGap(ranges[r], onPage, static_cast<int>(i), inColumn);
            pos = ranges[r].setBottom(pos);
        }
        --onPage;
    }
    return true;
}

// Ignores the configured gaps and shares the remaining height equally. In a column from 100 to 700
// with mounts of 100, 150 and 200, the free space is (600 - 450) / 2 = 75, giving tops of 100, 275
// and 500.
bool goxJustifyPageHandler::Justify::balanceJustify()
{
    if (!fValid)
        return false;
    for (size_t i = 0; i < fPagePlaceData.fColumns.size(); ++i) {
        std::vector<MountObjectColumnFrames>& ranges = fColumnFrames[i];
        // One range alone has no space between mounts to share, and the division below would be by
        // zero; it keeps its position.
        if (ranges.size() < 2)
            continue;
        double used = 0.0;
        for (const MountObjectColumnFrames& range : ranges) {
            double top = 0.0, bottom = 0.0;
            range.getRange(top, bottom);
            used += bottom - top;
        }
        const goxColumnData& column = fPagePlaceData.fColumns[i];
        const double free = (column.fBottom - column.fTop - used) / static_cast<double>(ranges.size() - 1);
        double pos = column.fTop;
        for (MountObjectColumnFrames& range : ranges)
            pos = range.setTop(pos) + free;
    }
    return true;
}

// ---- the handler ----

std::wstring goxJustifyPageHandler::justifyPage(goxDocument& document, int pageIndex, goxMount::JustifyOption option)
{
    // Collecting and measuring happen in this constructor, before the option is looked at.
    Justify justify(&document, pageIndex);
    bool done = true;
    switch (option) {
    case 0:
        done = justify.topJustify();
        break;
    case 1:
        done = justify.bottomJustify();
        break;
    case 2:
        done = justify.balanceJustify();
        break;
    // An unknown option moves nothing and counts as success.
    default:
        break;
    }
    return done ? std::wstring() : std::wstring(PROBLEM_WITH_PAGE);
}

// Returns OK or the collected error text, which is also reported.
std::wstring goxJustifyPageHandler::perform(goxDocument& document, const std::wstring& xml) const
{
    std::wstring result;
    goxXMLElement root;
    root.parseHierarchy(xml);
    if (root.getElementName() != getElementName()) {
        result = L"wrong element passed: " + xml;
    } else if (!document.getHelper()) {
        result = L"Actual document not found";
    } else {
        int firstPage = 0, endPage = 0, setting = 0;
        root.getAttrValue(L"firstPage", firstPage);
        root.getAttrValue(L"endPage", endPage);
        root.getAttrValue(L"setting", setting);
        goxDocumentHelper* helper = document.getHelper();
        const int first = helper->getPageIndex(firstPage);
        const int end = helper->getPageIndex(endPage);
        // The end index is exclusive: indexes 2 and 5 process 2, 3 and 4. A failing page adds its
        // text to the result but does not stop the pages after it, and an empty range gives OK.
        for (int index = first; index < end; ++index)
            result += justifyPage(document, index, setting);
        if (result.empty())
            result = L"OK";
    }
    if (result != L"OK")
        goxReportError::method(GOX_SITE, "Error - %ls\n", result.c_str());
    return result;
}
