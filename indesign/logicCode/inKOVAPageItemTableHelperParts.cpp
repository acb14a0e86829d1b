// The host table helper's measures across the frames of its story and its work on single parts:
// the room left below the table or one of its parts, whether the table ends in the story's last
// frame, the limits a page column sets, and a part's rows, page and deletion. Every measure reads
// the host's layout afresh, after composing only where the host reports it missing.
#include <memory>

#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItemHelper.h"
#include "goxPageItemText.h"
#include "goxTableRef.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/DocumentCommands.h"
#include "host/Geometry.h"
#include "host/Hierarchy.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/TableLayout.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVACompatUtils.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemTableHelper.h"
#include "inKOVAPageItemTextHelper.h"
#include "inKOVATablePageItemHelper.h"
#include "placeHandling/goxPagePlaceData.h"

namespace inKOVAPageItemTableHelperParts {

// Slack for comparing coordinates and heights that come from sums and matrix transforms, so that a
// rounding difference does not decide a case.
constexpr double kTolerance = 1e-8;
const char* const kTableRefCategory = "goxTableRef";
const char* const kTableHelperCategory = "inKOVAPageItemTableHelper";

// Both state queries of a table frame.
bool isComposed(const host::TableFrame& frame)
{
    // Both must hold before a frame's bounds or rows are used. Callers react differently when they
    // do not: some ask the document to recompose, others give up and report no room.
    return frame.IsLayoutValid() && frame.IsComposed();
}

// Asks the document that holds the reference to compose its stories; false (asserted) without
// the document's recompose interface.
bool recomposeDocument(const host::UIDRef& reference)
{
    // The reference may be a story or a table, since only its document is used. True says that the
    // request was made, not that a given frame is composed now, so a caller that depends on the
    // state has to query the frame again.
    const host::UIDRef document = inKOVALogicUtils::getDocumentUIDRef(reference);
    const host::Database* db = document.GetDataBase();
    const host::GlobalRecompose* recompose = db ? db->query<host::GlobalRecompose>(document.GetUID()) : nullptr;
    if (!recompose) {
        goxAssert::method(GOX_SITE, "globalRecompose");
        return false;
    }
    recompose->RecomposeAllStories();
    return true;
}

// The index in the document's page list of the page the item's frame lies on; -1 when it lies
// on none. `owned` is the owned item of a table frame.
int pageIndexOf(const host::Database& db, const host::OwnedItem* owned, bool& failed)
{
    // Separates two meanings of -1: with failed set, an object could not be read; with failed
    // clear, the item simply lies on no page. getPartPageIndex stops on the first and tries the
    // next part on the second.
    failed = false;
    if (!owned) {
        goxAssert::method(GOX_SITE, "ownedItem");
        failed = true;
        return -1;
    }
    // The owned item leads to the text frame holding the table part, and that frame's spline item
    // is what sits in the page hierarchy.
    const host::UIDRef owner = inKOVALogicUtils::getSplineItem(owned->GetOwnerFrameRef());
    const host::Hierarchy* hier = owner.GetDataBase() ? owner.GetDataBase()->query<host::Hierarchy>(owner.GetUID()) : nullptr;
    if (!hier) {
        goxAssert::method(GOX_SITE, "hier");
        failed = true;
        return -1;
    }
    const host::LayoutUtils* layoutUtils = host::QueryUtils<host::LayoutUtils>();
    const host::UID page = layoutUtils ? layoutUtils->GetOwnerPageUID(hier, 1) : host::kInvalidUID;
    if (page == host::kInvalidUID)
        return -1;
    const host::PageList* pages = db.query<host::PageList>(db.GetRootUID());
    if (!pages) {
        goxAssert::method(GOX_SITE, "pageList");
        failed = true;
        return -1;
    }
    return pages->GetPageIndex(page);
}

} // namespace inKOVAPageItemTableHelperParts

// Works in three stages: bring story and table layout up to date, pick the part where the table's
// real rows end, then measure from that part's bottom to the usable bottom of its frame. The
// distance is negative when the rows reach below that line.
bool inKOVAPageItemTableHelper::getDistanceToFrameEnd(bool toStoryEnd, double& distance, bool& isLast) const
{
    using namespace inKOVAPageItemTableHelperParts;
    // Set before the first check, so that an exit ahead of the measuring leaves the callers with
    // no room and a last frame, which isFilledToEndOfLastFrame and isLastFrame build on.
    distance = 0;
    isLast = true;
    const host::UIDRef model = getModelUIDRef();
    host::Database* db = model.GetDataBase();
    const host::TableTextContainer* container = db ? db->query<host::TableTextContainer>(model.GetUID()) : nullptr;
    if (!container) {
        goxAssert::method(GOX_SITE, "tableTextContainer");
        return false;
    }
    const host::UIDRef story = container->GetTextModel();
    const host::TextModel* textModel = story.GetDataBase() ? story.GetDataBase()->query<host::TextModel>(story.GetUID()) : nullptr;
    if (!textModel) {
        goxAssert::method(GOX_SITE, "textModel");
        return false;
    }
    const host::FrameList* frameList = story.GetDataBase()->query<host::FrameList>(story.GetUID());
    if (!frameList) {
        goxAssert::method(GOX_SITE, "frameList");
        return false;
    }
    if (frameList->GetFrameCount() == 0)
        return false;
    // Has to come before the layout is read, because the parts and their bounds describe the
    // composed state.
    recompose(*frameList);
    const host::TableLayout* layout = db->query<host::TableLayout>(model.GetUID());
    if (!layout) {
        goxAssert::method(GOX_SITE, "tableLayout");
        return false;
    }
    // A second chance for the part that ends the table: if its frame is still not composed after
    // the story's recompose, the whole document is asked. Parts not marked last are passed over
    // here.
    for (const host::TableLayoutPart& part : layout->GetParts()) {
        if (part.isLast != 1)
            continue;
        const host::TableFrame* frame = part.frame();
        if (!frame) {
            goxAssert::method(GOX_SITE, "tableFrame");
            return false;
        }
        if (!isComposed(*frame) && !recomposeDocument(story))
            return false;
    }
    const host::TableGeometry* geometry = db->query<host::TableGeometry>(model.GetUID());
    if (!geometry) {
        goxAssert::method(GOX_SITE, "tableGeometry");
        return false;
    }
    const host::TableModel* tableModel = db->query<host::TableModel>(model.GetUID());
    if (!tableModel) {
        goxAssert::method(GOX_SITE, "tableModel");
        return false;
    }
    const host::RowRange rows = tableModel->GetTotalRows();
    // The range is a start and a count, so a table starting at row 0 with 5 rows asks for {4, 1},
    // the placeholder row's height.
    const double lastRowHeight = geometry->GetRowHeights({rows.start + rows.count - 1, 1});

    // The part to measure: the one the table ends in, its placeholder row left out; but when that
    // part holds little more than the placeholder row, the part before it, whole.
    const std::vector<host::TableLayoutPart> parts = layout->GetParts();
    // Both pointers refer to elements of the local parts list, which is fetched again after the
    // recomposing above and must stay alive and unchanged until the measuring is done.
    const host::TableLayoutPart* remembered = nullptr;
    const host::TableLayoutPart* chosen = nullptr;
    host::PMRect bounds;
    for (const host::TableLayoutPart& part : parts) {
        if (part.isLast != 1) {
            remembered = &part;
            continue;
        }
        // With a placeholder of 14, a last part 50 high is chosen and its bottom raised by 14,
        // leaving 36 of real rows. A last part just 14 high is passed over if an earlier part
        // exists. A table with a single part is measured here in either case, as there is nothing
        // to fall back on.
        if (part.contentBounds.Height() > lastRowHeight + kTolerance || !remembered) {
            chosen = &part;
            bounds = part.contentBounds;
            bounds.bottom -= lastRowHeight;
            break;
        }
    }
    // Reached when the last part held no more than the placeholder, or when no part is marked
    // last. The nearest earlier part is taken whole, since the placeholder is not in it and
    // nothing must be subtracted.
    if (!chosen && remembered) {
        chosen = remembered;
        bounds = remembered->contentBounds;
    }
    const host::TableFrame* chosenFrame = chosen ? chosen->frame() : nullptr;
    if (!chosenFrame) {
        goxAssert::method(GOX_SITE, "tableFrame");
        return false;
    }
    // The part's bounds are in the table frame's inner coordinates, while the frame location and
    // margin line below are compared on the pasteboard. The placeholder height was taken off
    // before this step, in the inner coordinates it belongs to.
    bounds = chosenFrame->GetInnerToPasteboardMatrix().transform(bounds);
    // The chosen part can be an earlier one that the loop above did not check. Its bounds would be
    // stale, so the method gives up here instead of recomposing once more.
    if (!isComposed(*chosenFrame)) {
        goxLogMessage::debug(GOX_SITE, "Last frame isn't composed %f, %f, %f, %f, %d.\n", bounds.left, bounds.top,
                             bounds.right, bounds.bottom, chosenFrame->GetRowCount());
        goxLogMessage::info(GOX_SITE, "Table composition isn't composed - returning false, no space left.\n");
        return false;
    }
    const host::OwnedItem* owned = db->query<host::OwnedItem>(chosen->frameRef.GetUID());
    if (!owned) {
        goxAssert::method(GOX_SITE, "ownedItem");
        return false;
    }
    const host::UIDRef spline = inKOVALogicUtils::getSplineItem(owned->GetOwnerFrameRef());
    goxTraceFlow::method(GOX_SITE, kTableRefCategory, "is the frame UID %d\n", static_cast<int>(spline.GetUID()));
    const host::PMRect frameBounds = inKOVAPageItemHelper::getLocation(spline);
    // Tests whether table part and frame overlap horizontally. For a frame from 100 to 300, a part
    // from 120 to 280 overlaps and is measured from its bottom; a part from 320 to 480 does not,
    // and the frame's full height is taken instead.
    if (bounds.right >= frameBounds.left - kTolerance && frameBounds.right + kTolerance >= bounds.left) {
        const host::Hierarchy* hier = spline.GetDataBase() ? spline.GetDataBase()->query<host::Hierarchy>(spline.GetUID()) : nullptr;
        if (!hier) {
            goxAssert::method(GOX_SITE, "hier");
            return false;
        }
        const host::LayoutUtils* layoutUtils = host::QueryUtils<host::LayoutUtils>();
        const host::UID page = layoutUtils ? layoutUtils->GetOwnerPageUID(hier, 0) : host::kInvalidUID;
        const host::Geometry* pageGeom = db->query<host::Geometry>(page);
        if (!pageGeom) {
            goxAssert::method(GOX_SITE, "pageGeom");
            return false;
        }
        const host::Margins* margins = db->query<host::Margins>(page);
        if (!margins)
            return false;
        // The page box starts in the page's own coordinates and is moved to the pasteboard before
        // the margin is subtracted, to match the frame's location.
        host::PMRect pageBounds = pageGeom->GetPathBoundingBox();
        inKOVACompatUtils::InnerToPasteboard(host::UIDRef(db, page), pageBounds);
        double left = 0, top = 0, right = 0, bottom = 0;
        margins->GetMargins(&left, &top, &right, &bottom);
        const double marginLine = pageBounds.bottom - bottom;
        // The higher of the two lines limits the room. With a page bottom of 842 and a margin of
        // 36 the margin line is 806: a frame ending at 820 is cut to 806, one ending at 780 keeps
        // 780. A table ending at 700 then has 106 or 80 left.
        const double usable = marginLine + kTolerance < frameBounds.bottom ? marginLine : frameBounds.bottom;
        distance = usable - bounds.bottom;
    } else {
        distance = frameBounds.bottom - frameBounds.top;
    }
    // The story's frame list knows text frames, not table frames, so the comparison uses the UID
    // of the text frame the table frame refers to.
    const host::UID storyFrame = chosenFrame->GetFrameRef().GetUID();
    isLast = storyFrame == frameList->GetNthFrameUID(frameList->GetFrameCount() - 1);
    if (isLast || !toStoryEnd)
        return true;
    // Later frames count with their full height, without a margin limit. Only the difference of
    // bottom and top is used, so their boxes need no transform. With 80 left here and two later
    // frames of 700 the result is 1480.
    for (int32_t i = frameList->GetFrameIndex(storyFrame) + 1; i < frameList->GetFrameCount(); ++i) {
        const host::Geometry* later = frameList->GetDataBase()->query<host::Geometry>(frameList->GetNthFrameUID(i));
        if (!later) {
            goxAssert::method(GOX_SITE, "laterFrameGeom");
            return false;
        }
        const host::PMRect b = later->GetPathBoundingBox();
        distance += b.bottom - b.top;
    }
    return true;
}

double inKOVAPageItemTableHelper::getDistanceToFrameEnd(bool toStoryEnd) const
{
    double distance = 0;
    bool isLast = true;
    // A failed measurement is reported as 0, which a caller cannot tell from a table that ends
    // exactly at the limit.
    return getDistanceToFrameEnd(toStoryEnd, distance, isLast) ? distance : 0;
}

bool inKOVAPageItemTableHelper::isLastFrame() const
{
    double distance = 0;
    bool isLast = true;
    // The return value only decides about the trace. If the measuring stops before the frames are
    // compared, the preset true stands and the table counts as being in the last frame.
    if (getDistanceToFrameEnd(true, distance, isLast))
        goxTraceFlow::method(GOX_SITE, inKOVAPageItemTableHelperParts::kTableRefCategory, "space %f, last %d\n", distance,
                             isLast ? 1 : 0);
    return isLast;
}

bool inKOVAPageItemTableHelper::isFilledToEndOfLastFrame() const
{
    double distance = 0;
    bool isLast = true;
    // A table that cannot be measured counts as full, so callers do not plan on room that nobody
    // has confirmed.
    if (!getDistanceToFrameEnd(true, distance, isLast))
        return true;
    goxTraceFlow::method(GOX_SITE, inKOVAPageItemTableHelperParts::kTableRefCategory, "space %f, last %d\n", distance,
                         isLast ? 1 : 0);
    // In the last frame no later heights are added, so the distance is the room of that frame
    // alone. A distance of 0 or -3 means filled, 5 does not; a table ending in an earlier frame is
    // not filled, whatever its distance.
    return isLast && distance <= 0;
}

// Finds the part showing the row and returns the given limit minus that part's bottom. The answer
// -1 stands for no usable room, but the plain difference can be negative too, so callers should
// test the sign and not compare with -1.
double inKOVAPageItemTableHelper::getRemainingSpace(unsigned long row, double limit, bool complete)
{
    using namespace inKOVAPageItemTableHelperParts;
    const host::UIDRef model = getModelUIDRef();
    host::Database* db = model.GetDataBase();
    const host::TableTextContainer* container = db ? db->query<host::TableTextContainer>(model.GetUID()) : nullptr;
    if (!container) {
        goxAssert::method(GOX_SITE, "tableTextContainer");
        return -1;
    }
    recompose(*container);
    const host::TableLayout* layout = db->query<host::TableLayout>(model.GetUID());
    if (!layout) {
        goxAssert::method(GOX_SITE, "tableLayout");
        return -1;
    }
    const std::vector<host::TableLayoutPart> parts = layout->GetParts();
    const auto r = static_cast<long long>(row);
    size_t at = parts.size();
    for (size_t i = 0; i < parts.size(); ++i) {
        const host::RowRange body = parts[i].bodyRows;
        // Only body rows are matched, so a header row gives -1. A part starting at row 3 with 4
        // body rows covers rows 3 to 6. The sum is formed in a wider type so that it cannot
        // overflow.
        if (body.start <= r && r < static_cast<long long>(body.start) + body.count) {
            at = i;
            break;
        }
    }
    if (at == parts.size())
        return -1;
    const host::TableLayoutPart& part = parts[at];
    // Room below a part that is not the last counts only while the table is incomplete and the
    // next part has at most one body row, as when just the placeholder row moved on. With more
    // rows there, the table really continues in the next part.
    if (part.isLast != 1) {
        if (complete)
            return -1;
        if (at + 1 == parts.size() || parts[at + 1].bodyRows.count > 1)
            return -1;
    }
    const host::TableFrame* frame = part.frame();
    if (!frame) {
        goxAssert::method(GOX_SITE, "tableFrame");
        return -1;
    }
    if (!isComposed(*frame)) {
        goxLogMessage::info(GOX_SITE, "Table composition isn't composed - returning no space left.\n");
        return -1;
    }
    const host::PMRect bounds = frame->GetInnerToPasteboardMatrix().transform(frame->GetBounds());
    double bottom = bounds.bottom;
    // While the table is incomplete, its last row is the placeholder and the space it takes is
    // free. With a limit of 800, a bottom of 700 and a placeholder of 14 the result is 114; a
    // complete table gives 100. A part before the last does not hold the placeholder, so nothing
    // is taken off.
    if (part.isLast == 1 && !complete) {
        const double h = getRowHeight(part.bodyRows.start + part.bodyRows.count - 1);
        goxTraceFlow::method(GOX_SITE, kTableRefCategory, "table bounds top: %f, bottom: %f, fake row height: %f, limit: %f\n",
                             bounds.top, bounds.bottom, h, limit);
        bottom -= h;
    } else {
        goxTraceFlow::method(GOX_SITE, kTableRefCategory, "table bounds top: %f, bottom: %f, limit: %f\n", bounds.top,
                             bounds.bottom, limit);
    }
    return limit - bottom;
}

bool inKOVAPageItemTableHelper::getLimits(const goxPageItemText& text, double& frameBottom, double& maxHeight) const
{
    using namespace inKOVAPageItemTableHelperParts;
    frameBottom = 0;
    maxHeight = 0;
    // A text without a helper counts as success with both limits 0, so a caller must not read 0 as
    // a measured height.
    if (!text.getHelper())
        return true;
    double left = 0, top = 0, right = 0, bottom = 0;
    text.getLocation(left, top, right, bottom, true, false);
    frameBottom = bottom;
    const int pageIndex = text.getHelper()->getPageIndex();
    goxTraceFlow::method(GOX_SITE, kTableHelperCategory, "t: %f, pFrameBottom: %f, pageIndex %d\n", top, frameBottom, pageIndex);
    // The factory takes a non-const item, hence the cast.
    std::unique_ptr<goxDocument> document = goxPageFactory::getDocument(const_cast<goxPageItemText*>(&text));
    goxPagePlaceData page;
    if (document && document->getHelper() && document->getHelper()->getBasicPagePlaceData(page, pageIndex) &&
        !page.fColumns.empty()) {
        // The first column stands for all columns of the page. With a column from 36 to 806, a
        // frame ending at 820 is cut to 806, and the maximum height is 770: the whole column, not
        // the room below the text's top.
        const goxColumnData& column = page.fColumns.front();
        if (frameBottom > column.fBottom) {
            frameBottom = column.fBottom;
            goxTraceFlow::method(GOX_SITE, kTableHelperCategory, "pFrameBottom adjusted to: %f\n", frameBottom);
        }
        maxHeight = column.fBottom - column.fTop;
        return true;
    }
    // Looked at only after the page data could not be had. Off the page the answer is false; on a
    // page without column data it is true, with the frame's own bottom and a maximum height of 0.
    if (pageIndex == -1) {
        goxTraceFlow::method(GOX_SITE, kTableHelperCategory, "Page item is not on the page\n");
        return false;
    }
    return true;
}

// Compares against the height of the page dimensions that the document helper reports for the
// table's page. An unknown page gives false, and a height equal to the page's still fits.
bool inKOVAPageItemTableHelper::isGreaterThanColumnHeight(double height) const
{
    inKOVADocumentHelper document(inKOVALogicUtils::getDocumentUIDRef(fTable));
    inKOVATablePageItemHelper table(fTable);
    double top = 0, left = 0, right = 0, bottom = 0;
    if (!document.getPageDimensions(top, left, right, bottom, table.getPageIndex()))
        return false;
    return height > bottom - top;
}

unsigned long inKOVAPageItemTableHelper::getPartRowCount() const
{
    if (fBindingKind != 2) {
        goxLogMessage::info(GOX_SITE, "Asked for part row count, but working with table model");
        return static_cast<unsigned long>(getNumRows());
    }
    // The frame's row count depends on composition, so the story is composed before the frame is
    // asked, and the document as a whole if that was not enough.
    recompose();
    host::Database* db = fTable.GetDataBase();
    const host::TableFrame* frame = db ? db->query<host::TableFrame>(fTable.GetUID()) : nullptr;
    if (!frame) {
        goxAssert::method(GOX_SITE, "tableFrame");
        return 0;
    }
    if (!inKOVAPageItemTableHelperParts::isComposed(*frame) && !inKOVAPageItemTableHelperParts::recomposeDocument(fTable))
        return 0;
    const goxTableRef tag(getXMLElement(), nullptr);
    const int shown = frame->GetRowCount();
    // Leaves out the placeholder when this one frame shows the entire table: with the flag set and
    // 5 of 5 rows shown the count is 4. A frame showing 3 of 5 rows gives 3.
    if (tag.hasEmptyLastRow() && shown == getNumRows())
        return static_cast<unsigned long>(shown - 1);
    return static_cast<unsigned long>(shown);
}

double inKOVAPageItemTableHelper::getPartRowHeight(unsigned long row) const
{
    if (fBindingKind != 2)
        return getRowHeight(static_cast<int>(row));
    const host::UIDRef model = getModelUIDRef();
    const host::TableLayout* layout = model.GetDataBase() ? model.GetDataBase()->query<host::TableLayout>(model.GetUID()) : nullptr;
    if (!layout) {
        goxAssert::method(GOX_SITE, "tableLayout");
        return 0;
    }
    // The row counts from the part's first row, as the part's row count does: the part's own
    // rows, its repeated header rows first.
    const host::TableFrame* frame = fTable.GetDataBase()->query<host::TableFrame>(fTable.GetUID());
    // Maps the part's row numbers to table rows. With rows {0, 7, 8}, a repeated header and two
    // body rows, part row 1 is table row 7. A missing frame gives an empty list, so the range
    // check below answers 0 for it as well.
    const std::vector<int32_t> rows = frame ? frame->GetRows() : std::vector<int32_t>();
    if (row >= rows.size())
        return 0;
    // Asked by frame and row together, because a repeated header row is laid out in more than one
    // frame.
    const std::optional<host::TableRowLayout> laid = layout->GetRow(fTable.GetUID(), rows[row]);
    return laid ? laid->height : 0;
}

int inKOVAPageItemTableHelper::getPartPageIndex() const
{
    host::Database* db = fTable.GetDataBase();
    if (!db)
        return -1;
    bool failed = false;
    if (fBindingKind == 2)
        return inKOVAPageItemTableHelperParts::pageIndexOf(*db, db->query<host::OwnedItem>(fTable.GetUID()), failed);
    const host::UIDRef model = getModelUIDRef();
    const host::TableLayout* layout = model.GetDataBase() ? db->query<host::TableLayout>(model.GetUID()) : nullptr;
    if (!layout) {
        goxAssert::method(GOX_SITE, "tableLayout");
        return -1;
    }
    // For the table model the first part lying on a page decides; parts on no page are skipped,
    // while a part whose objects cannot be read ends the search with -1.
    for (const host::TableLayoutPart& part : layout->GetParts()) {
        const int index = inKOVAPageItemTableHelperParts::pageIndexOf(*db, db->query<host::OwnedItem>(part.frameRef.GetUID()), failed);
        if (failed)
            return -1;
        if (index >= 0)
            return index;
    }
    return -1;
}

bool inKOVAPageItemTableHelper::getPositionRange(unsigned long& start, unsigned long& end) const
{
    const host::UIDRef model = getModelUIDRef();
    const host::TableTextContainer* container =
        model.GetDataBase() ? model.GetDataBase()->query<host::TableTextContainer>(model.GetUID()) : nullptr;
    if (!container) {
        goxAssert::method(GOX_SITE, "tableTextContainer");
        return false;
    }
    // The range covers the whole table even when the helper is bound to one frame. The end is
    // exclusive: an anchor at 120 with a span of 8 gives 120 and 128. On failure both outputs keep
    // the caller's values.
    start = static_cast<unsigned long>(container->GetAnchorTextIndex());
    end = start + static_cast<unsigned long>(container->GetSpan());
    return true;
}

void inKOVAPageItemTableHelper::deleteToTableEnd()
{
    const host::UIDRef model = getModelUIDRef();
    host::Database* db = model.GetDataBase();
    const host::TableCommands* commands = db ? db->query<host::TableCommands>(model.GetUID()) : nullptr;
    if (!commands) {
        goxAssert::method(GOX_SITE, "tableCommands");
        return;
    }
    // The whole table: one command of the table commands.
    auto deleteTable = [&] {
        std::unique_ptr<host::Command> command = host::CmdUtils::CreateCommand(host::kDeleteTableCmdBoss);
        if (!command) {
            goxAssert::method(GOX_SITE, "deleteTableCmd");
            return;
        }
        command->SetItemList(host::UIDList(model));
        inKOVALogicUtils::processCommand(command.get());
    };
    // Bound to the table model, the range to the end is the whole table, so no layout is needed.
    if (fBindingKind != 2) {
        deleteTable();
        return;
    }
    const host::TableLayout* layout = db->query<host::TableLayout>(model.GetUID());
    if (!layout) {
        goxAssert::method(GOX_SITE, "tableLayout");
        return;
    }
    // Counts the table rows ahead of the bound part, which is also the index of the first row to
    // delete. With one header row and parts of 5, 6 and 4 body rows, the third part gives 1 + 5 +
    // 6 = 12, and of 16 rows {12, 4} are deleted.
    int32_t rowsBefore = 0;
    for (const host::TableLayoutPart& part : layout->GetParts()) {
        if (!part.frame()) {
            goxAssert::method(GOX_SITE, "tableFrame");
            return;
        }
        if (part.frameRef.GetUID() != fTable.GetUID()) {
            // Header rows repeat in later parts but exist once in the table, so they are added
            // only while nothing has been counted yet.
            if (rowsBefore == 0)
                rowsBefore += part.headerRows.count;
            rowsBefore += part.bodyRows.count;
            continue;
        }
        // Nothing precedes the bound part, so the table itself goes instead of all its rows.
        if (rowsBefore == 0) {
            deleteTable();
            return;
        }
        const host::TableModel* tableModel = db->query<host::TableModel>(model.GetUID());
        if (!tableModel) {
            goxAssert::method(GOX_SITE, "tableModel");
            return;
        }
        inKOVALogicUtils::chkSuccess(commands->DeleteRows({rowsBefore, tableModel->GetTotalRows().count - rowsBefore}),
                                     "Error deleting rows %d\n");
        // The parts being walked describe the table before the deletion, so the loop must not go
        // on. If no part matches the bound frame, nothing is deleted.
        return;
    }
}

std::unique_ptr<goxPageItemText> inKOVAPageItemTableHelper::getOwner() const
{
    const host::UIDRef model = getModelUIDRef();
    host::Database* db = model.GetDataBase();
    const host::TableLayout* layout = db ? db->query<host::TableLayout>(model.GetUID()) : nullptr;
    if (!layout) {
        goxAssert::method(GOX_SITE, "tableLayout");
        return nullptr;
    }
    const std::vector<host::TableLayoutPart> parts = layout->GetParts();
    if (parts.empty())
        return nullptr;
    if (!parts.front().frame()) {
        goxAssert::method(GOX_SITE, "tableFrame");
        return nullptr;
    }
    // The owner is taken from the first part, so a helper bound to a later frame also answers with
    // the text frame where the table begins.
    const host::OwnedItem* owned = db->query<host::OwnedItem>(parts.front().frameRef.GetUID());
    if (!owned) {
        goxAssert::method(GOX_SITE, "ownedItem");
        return nullptr;
    }
    const host::UIDRef spline = inKOVALogicUtils::getSplineItem(owned->GetOwnerFrameRef());
    return std::make_unique<goxPageItemText>(new inKOVAPageItemHelper(spline), new inKOVAPageItemTextHelper(spline), nullptr);
}
