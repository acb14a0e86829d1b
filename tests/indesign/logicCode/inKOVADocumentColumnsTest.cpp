// The document adaptor's columns and used space over stand-in documents: the columns of a page
// from its margins and guides, the right-page widening, the used ranges of frames with page item
// data (touching, overlapping, spanning, excluded), the page at a location (edges, pasteboard,
// ties), the next page added at the end, setting columns, the frames on a page and the outermost
// group around an item.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FrameFixture.h"
#include "goxPageItem.h"
#include "host/DocumentData.h"
#include "host/LayoutEngine.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicID.h"
#include "inKOVAPageItemHelper.h"
#include "placeHandling/goxPagePlaceData.h"
#include "support/CachedLog.h"

namespace inKOVADocumentColumnsTest {

using namespace frametest;

namespace {

using Ranges = std::vector<std::pair<double, double>>;

// Checks the page geometry that inKOVADocumentHelper reports and changes. A test builds a document
// or takes the sample catalogue, places frames in pasteboard coordinates, and has the helper fill
// a goxPagePlaceData with page edges, columns and the vertical ranges already used in each column.
// Expected positions are derived from the page's pasteboard bounds, because column edges are
// stored relative to the left margin. Used ranges are turned into plain pairs so that whole lists
// can be compared at once. The last tests cover adding a page, writing columns back, and looking
// up items and their groups.
Ranges ranges(const goxColumnData& column)
{
    Ranges out;
    for (const goxColumnData::UsedRange& r : column.fUsedRanges)
        out.emplace_back(r.fStart, r.fEnd);
    return out;
}

// Fixture whose helpers translate between the coordinates the tests think in, page index and
// pasteboard position, and those the document stores: page UIDs, and frames placed within a
// spread.
class DocumentColumnsTest : public FrameTest {
protected:
    // A new document whose one page has margins of 36 and the column edges 0, 260, 280, 540.
    Database* twoColumnDocument()
    {
        Database* db = newDocument();
        // The edges count from the left margin and are read in pairs. With the margin of 36 the
        // columns span 36 to 296 and 316 to 576 from the page's left edge, with a gutter of 20
        // between them.
        setColumns(*db, 0, {0, 260, 280, 540});
        return db;
    }
    static UID page(Database& db, int index) { return db.query<PageList>(db.GetRootUID())->GetNthPageUID(index); }
    static PMRect pageBounds(Database& db, int index) { return LayoutEngine::pasteboardBounds(db, page(db, index)); }
    static void setColumns(Database& db, int index, const std::vector<double>& edges)
    {
        change([&] { db.modify<Columns>(page(db, index))->edges = edges; });
    }
    // A frame on "Layer 1" of the spread, its bounds in pasteboard coordinates.
    static UID frameAt(Database& db, int spread, const PMRect& pasteboard)
    {
        const SpreadList* spreads = db.query<SpreadList>(db.GetRootUID());
        const Geometry* geometry = db.query<Geometry>(spreads->GetNthSpreadUID(spread));
        // Frames are created in the spread's own coordinates, so the pasteboard bounds go through
        // the inverse of the spread's matrix. Without it, frames on a spread that is offset on the
        // pasteboard would land in the wrong place.
        return frame(db, spreadLayer(db, spread), geometry->GetInnerToPasteboardMatrix().inverse().transform(pasteboard));
    }
};

TEST_F(DocumentColumnsTest, ColumnsComeFromTheMarginAndTheGuidesInPairs)
{
    Database* db = twoColumnDocument();
    inKOVADocumentHelper helper(db->GetRootRef());
    const PMRect p = pageBounds(*db, 0);
    // The width the column numbers rely on: 540 for the columns and gutter plus a margin of 36 on
    // each side.
    ASSERT_EQ(p.Width(), 612);
    goxPagePlaceData data;
    ASSERT_TRUE(helper.getBasicPagePlaceData(data, 0));
    EXPECT_EQ(data.fPageIndex, 0);
    EXPECT_EQ(data.fSpreadIndex, 0);
    EXPECT_EQ(data.fLeft, p.left);
    EXPECT_EQ(data.fRight, p.right);
    EXPECT_EQ(data.fBottom, 792);
    EXPECT_TRUE(data.fLeftPage);
    ASSERT_EQ(data.fColumns.size(), 2u);
    // Margin plus edge: 36 + 0 and 36 + 260 for the first column, 36 + 280 and 36 + 540 for the
    // second.
    EXPECT_EQ(data.fColumns[0].fLeft, p.left + 36);
    EXPECT_EQ(data.fColumns[0].fRight, p.left + 296);
    EXPECT_EQ(data.fColumns[1].fLeft, p.left + 316);
    EXPECT_EQ(data.fColumns[1].fRight, p.left + 576);
    for (const goxColumnData& column : data.fColumns) {
        EXPECT_EQ(column.fTop, 36);
        EXPECT_EQ(column.fBottom, 756);
        EXPECT_TRUE(column.fUsedRanges.empty());
    }
    // The document has one page, so index 1 is just past the end. A negative index and a null
    // document are refused as well.
    EXPECT_FALSE(helper.getBasicPagePlaceData(data, 1));
    EXPECT_FALSE(helper.getBasicPagePlaceData(data, -1));
    EXPECT_FALSE(inKOVADocumentHelper(UIDRef::gNull).getBasicPagePlaceData(data, 0));

    // A page without columns is still answered.
    setColumns(*db, 0, {});
    kovatest::CachedLog log;
    goxPagePlaceData none;
    // Missing columns are logged but are no failure: the call succeeds with an empty column list,
    // so callers can't take the first column for granted.
    EXPECT_TRUE(helper.getBasicPagePlaceData(none, 0));
    EXPECT_TRUE(none.fColumns.empty());
    EXPECT_EQ(log.count("Page has no columns in getColumnData 0"), 1u);
}

TEST_F(DocumentColumnsTest, ARightPageIsWidenedByThePageSetupsThirdNumber)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    const DocumentData* document = db->query<DocumentData>(db->GetRootUID());
    // Only the third number is set, so the 10 points expected below can come from nowhere else.
    change([&] { db->modify<PageSetupPrefs>(document->workspace)->numbers = {0, 0, 10}; });
    inKOVADocumentHelper helper(db->GetRootRef());
    goxPagePlaceData left, right;
    ASSERT_TRUE(helper.getBasicPagePlaceData(left, 1));
    ASSERT_TRUE(helper.getBasicPagePlaceData(right, 2));
    EXPECT_TRUE(left.fLeftPage);
    // Page 1 is a left page and keeps its real right edge; only page 2, on the right of the same
    // spread, gets the extra 10.
    EXPECT_EQ(left.fRight, pageBounds(*db, 1).right);
    EXPECT_FALSE(right.fLeftPage);
    EXPECT_EQ(right.fRight, pageBounds(*db, 2).right + 10);
    EXPECT_EQ(right.fSpreadIndex, 1);
    // The columns still count from the page's own left margin.
    EXPECT_EQ(right.fColumns.at(0).fLeft, pageBounds(*db, 2).left + db->query<Margins>(page(*db, 2))->left);
}

TEST_F(DocumentColumnsTest, UsedSpaceIsTheUnionOfTheFramesOverlappingEachColumn)
{
    // One frame to place, with x relative to the page so that the cases don't depend on where the
    // page lies on the pasteboard.
    struct Frame {
        double left, top, right, bottom;  // from the page's left edge; y as on the pasteboard
        bool excluded;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        Ranges first, second;
    };
    // With columns at 36 to 296 and 316 to 576, a frame ending at 37 takes space in the first,
    // while frames that end exactly at 36 or 316 take none. Overlapping ranges merge, so 100 to
    // 200 and 150 to 300 give 100 to 300. Separate ones come back sorted by their top, whatever
    // order the frames were made in.
    const std::vector<Case> cases{
        {"one point of overlap", {{10, 100, 37, 200, false}}, {{100, 200}}, {}},
        {"touching the column's left edge", {{300, 100, 316, 200, false}, {0, 300, 36, 400, false}}, {}, {}},
        {"overlapping frames merge", {{40, 100, 200, 200, false}, {50, 150, 100, 300, false}}, {{100, 300}}, {}},
        {"separate frames stay apart", {{40, 250, 200, 300, false}, {40, 100, 200, 200, false}}, {{100, 200}, {250, 300}}, {}},
        {"a frame spanning both columns", {{100, 100, 400, 200, false}}, {{100, 200}}, {{100, 200}}},
        {"an excluded frame", {{40, 100, 200, 200, true}, {320, 500, 400, 600, false}}, {}, {{500, 600}}},
        {"beyond the page, not clipped", {{40, -20, 200, 900, false}}, {{-20, 900}}, {}},
    };
    for (const Case& c : cases) {
        // Each case gets its own document, so frames of an earlier case can't add to the used
        // space.
        Database* db = twoColumnDocument();
        const double left = pageBounds(*db, 0).left;
        std::vector<std::unique_ptr<goxPageItem>> items;
        std::vector<goxPageItem*> excluded;
        for (const Frame& f : c.frames) {
            const UID uid = frameAt(*db, 0, {left + f.left, f.top, left + f.right, f.bottom});
            if (f.excluded) {
                // The excluded list holds bare pointers into the objects owned by items, which
                // therefore has to live until getColumnData has returned.
                items.push_back(std::make_unique<goxPageItem>(std::make_unique<inKOVAPageItemHelper>(UIDRef(db, uid))));
                excluded.push_back(items.back().get());
            }
        }
        goxPagePlaceData data;
        ASSERT_TRUE(inKOVADocumentHelper(db->GetRootRef()).getColumnData(data, 0, true, excluded)) << c.name;
        ASSERT_EQ(data.fColumns.size(), 2u);
        EXPECT_EQ(ranges(data.fColumns[0]), c.first) << c.name;
        EXPECT_EQ(ranges(data.fColumns[1]), c.second) << c.name;
    }
}

TEST_F(DocumentColumnsTest, OnlyItemsCarryingPageItemDataTakeSpace)
{
    Database* db = twoColumnDocument();
    const double left = pageBounds(*db, 0).left;
    const UID grouped = frameAt(*db, 0, {left + 40, 100, left + 200, 200});
    // The range 100 to 200 expected below for the first column comes from this group, as the
    // second part of the test shows.
    const UID groupUID = group(*db, {grouped});  // the group carries page item data and takes the space
    const UID plain = frameAt(*db, 0, {left + 320, 300, left + 400, 400});
    // Without page item data this frame stops counting, so its range 300 to 400 must be missing
    // from the second column, while the frame made next still takes 500 to 600.
    db->hideComponent(plain, IID_IINKOVAPAGEITEMDATA);
    frameAt(*db, 0, {left + 320, 500, left + 400, 600});
    goxPagePlaceData data;
    ASSERT_TRUE(inKOVADocumentHelper(db->GetRootRef()).getColumnData(data, 0, true, {}));
    EXPECT_EQ(ranges(data.fColumns[0]), (Ranges{{100, 200}}));
    EXPECT_EQ(ranges(data.fColumns[1]), (Ranges{{500, 600}}));
    // Without its data the group, and what it holds, takes none.
    db->hideComponent(groupUID, IID_IINKOVAPAGEITEMDATA);
    // A new result object, so that ranges from the first call can't be mistaken for this one's.
    goxPagePlaceData without;
    ASSERT_TRUE(inKOVADocumentHelper(db->GetRootRef()).getColumnData(without, 0, true, {}));
    EXPECT_TRUE(without.fColumns[0].fUsedRanges.empty());
    // Ends the hiding done above, so the document's components are visible again.
    db->clearHiddenComponents();
}

TEST_F(DocumentColumnsTest, ALocationBelongsToItsPageOrTheNearestOne)
{
    // The sample catalogue: three spreads (pages 0; 1 and 2; 3 and 4) one below the other.
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    inKOVADocumentHelper helper(db->GetRootRef());
    const PMRect p0 = pageBounds(*db, 0), p1 = pageBounds(*db, 1), p2 = pageBounds(*db, 2), p3 = pageBounds(*db, 3),
                 p4 = pageBounds(*db, 4);
    // The cases depend on this layout: facing pages share an edge, and there is empty pasteboard
    // between one spread and the next.
    ASSERT_EQ(p1.right, p2.left);
    ASSERT_LT(p0.bottom, p1.top);
    ASSERT_LT(p2.bottom, p3.top);
    // The same distance from the bottom of page 0 as from the top of page 1, which makes it a tie.
    // One point further down, page 1 is nearer.
    const double gap = (p0.bottom + p1.top) / 2;  // on the pasteboard between spreads 1 and 2
    struct Case {
        double x, y;
        int page;
    };
    // Each case is a pasteboard point and the index of the page expected for it. On the shared
    // edge of pages 1 and 2 the answer is 2, and half a point to the left it is 1.
    for (const Case& c : std::vector<Case>{// The right edge belongs to the page on the right, the
                                           // bottom edge to the page above it.
                                           {p1.right, p1.top + 100, 2},
                                           {p1.right - 0.5, p1.top + 100, 1},
                                           {p1.left + 10, p1.bottom, 1},
                                           {p0.left, p0.top, 0},
                                           // Above, below and beside each spread: its own page.
                                           {p0.left + 10, p0.top - 10, 0},
                                           {p0.left + 10, p0.bottom + 10, 0},
                                           {p0.left - 10, p0.top + 396, 0},
                                           {p0.right + 10, p0.top + 396, 0},
                                           {p1.left + 10, p1.top - 10, 1},
                                           {p2.right - 10, p2.bottom + 10, 2},
                                           {p1.left - 10, p1.top + 396, 1},
                                           {p2.right + 10, p2.top + 396, 2},
                                           {p3.left + 10, p3.top - 10, 3},
                                           {p4.right - 10, p4.bottom + 10, 4},
                                           {p3.left - 10, p3.top + 396, 3},
                                           {p4.right + 10, p4.top + 396, 4},
                                           // Halfway between two spreads the first page wins.
                                           {p1.left + 10, gap, 0},
                                           {p1.left + 10, gap + 1, 1},
                                           {p1.left + 10, gap - 1, 0},
                                           {p0.left - 500, -300, 0}}) {
        goxPagePlaceData data;
        ASSERT_TRUE(helper.getColumnData(data, goxLocation(c.x, c.y), false)) << c.x << ", " << c.y;
        EXPECT_EQ(data.fPageIndex, c.page) << c.x << ", " << c.y;
        // The edges are compared too, so the data must describe the page found and not just carry
        // its index.
        EXPECT_EQ(data.fLeft, pageBounds(*db, c.page).left);
        EXPECT_EQ(data.fTop, pageBounds(*db, c.page).top);
    }
    goxPagePlaceData data;
    EXPECT_FALSE(inKOVADocumentHelper(UIDRef::gNull).getColumnData(data, goxLocation(0, 0), false));
}

TEST_F(DocumentColumnsTest, AtALocationWithUsedSpace)
{
    Database* db = twoColumnDocument();
    const double left = pageBounds(*db, 0).left;
    frameAt(*db, 0, {left + 40, 100, left + 200, 200});
    goxPagePlaceData data;
    // The point lies in the first column but above the frame, at y 50 against 100 to 200. The
    // range is still reported, because the location only picks the page.
    ASSERT_TRUE(inKOVADocumentHelper(db->GetRootRef()).getColumnData(data, goxLocation(left + 50, 50), true));
    EXPECT_EQ(ranges(data.fColumns.at(0)), (Ranges{{100, 200}}));
}

TEST_F(DocumentColumnsTest, TheNextPageIsAddedAfterTheLastOne)
{
    Database* db = twoColumnDocument();
    inKOVADocumentHelper helper(db->GetRootRef());
    goxPagePlaceData data;
    // getNextColumnData goes on from the page the data describes and then overwrites it, so the
    // data has to be filled for page 0 first.
    ASSERT_TRUE(helper.getBasicPagePlaceData(data, 0));
    bool added = false;
    ASSERT_TRUE(helper.getNextColumnData(data, true, {}, added));
    EXPECT_TRUE(added);
    // The document had one page, so the new one gets index 1 and the data moves on to it.
    EXPECT_EQ(db->query<PageList>(db->GetRootUID())->GetPageCount(), 2);
    EXPECT_EQ(data.fPageIndex, 1);
    EXPECT_EQ(data.fLeft, pageBounds(*db, 1).left);
    EXPECT_EQ(data.fColumns.size(), 2u);  // a new page copies its neighbour's columns

    // A page that follows is not added; the flag is left as the caller set it.
    ASSERT_TRUE(helper.getBasicPagePlaceData(data, 0));
    // Cleared by hand, since the first call set it to true and the check below would otherwise see
    // that old value.
    added = false;
    ASSERT_TRUE(helper.getNextColumnData(data, false, {}, added));
    EXPECT_FALSE(added);
    EXPECT_EQ(data.fPageIndex, 1);

    kovatest::CachedLog log;
    goxPagePlaceData empty;
    // Data that was never filled for a page is refused, and so is a null document in the next
    // call. Each refusal logs its own message.
    EXPECT_FALSE(helper.getNextColumnData(empty, false, {}, added));
    EXPECT_FALSE(inKOVADocumentHelper(UIDRef::gNull).getNextColumnData(data, false, {}, added));
    EXPECT_EQ(log.count("Contract condition error with getNextColumnData, 0 : 0"), 1u);
    EXPECT_EQ(log.count("Contract condition error with getNextColumnData, 1 : 2"), 1u);
    // The refused calls must not have added a page either.
    EXPECT_EQ(db->query<PageList>(db->GetRootUID())->GetPageCount(), 2);
}

// Columns are given as left, right, top and bottom. Side by side, the edges are the x values less
// the first column's left: 236, 400, 420 and 576 become 0, 164, 184 and 340. Stacked, they are the
// y values less the first top of 36: 300 becomes 264 and 320 becomes 284. Two columns with the
// same left are not stacked and give the pair 0, 164 twice.
TEST_F(DocumentColumnsTest, SetColumnsStacksOnlyWithThreeColumnsSharingTheirLeft)
{
    struct Case {
        std::vector<goxColumnData> columns;
        std::vector<double> edges;
        bool stacked;
    };
    for (const Case& c : std::vector<Case>{
             {{{236, 400, 36, 756}, {420, 576, 36, 756}}, {0, 164, 184, 340}, false},
             {{{236, 400, 36, 400}, {236, 400, 36, 756}}, {0, 164, 0, 164}, false},
             {{{236, 400, 36, 300}, {236, 400, 320, 500}, {236, 400, 520, 756}}, {0, 264, 284, 464, 484, 720}, true}}) {
        Database* db = newDocument();
        goxPagePlaceData data;
        data.fColumns = c.columns;
        markCommands();
        EXPECT_TRUE(inKOVADocumentHelper(db->GetRootRef()).setColumns(0, data));
        // Edges and stacking must be written by a single command, not by one for each column.
        EXPECT_EQ(commandsSinceMark(), 1u);
        const Columns* columns = db->query<Columns>(page(*db, 0));
        EXPECT_EQ(columns->edges, c.edges);
        EXPECT_EQ(columns->stacked, c.stacked);
    }
    Database* db = newDocument();
    goxPagePlaceData none;
    // An empty column list is refused. The next call has a column, so there it is the page index
    // 1, past the only page, that makes it fail.
    EXPECT_FALSE(inKOVADocumentHelper(db->GetRootRef()).setColumns(0, none));
    none.fColumns.emplace_back(0, 10, 0, 10);
    EXPECT_FALSE(inKOVADocumentHelper(db->GetRootRef()).setColumns(1, none));
}

TEST_F(DocumentColumnsTest, FramesOnAPageAndTheOutermostGroup)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    inKOVADocumentHelper helper(db->GetRootRef());
    EXPECT_EQ(helper.getItemsOnPage(0), (std::set<UID>{cat::kFrame}));
    EXPECT_EQ(helper.getItemsOnPage(4), (std::set<UID>{cat::kNote, cat::kStoryFrameB}));
    // The catalogue's pages end at index 4, so a page that doesn't exist gives an empty set.
    EXPECT_TRUE(helper.getItemsOnPage(5).empty());

    Database* doc = newDocument();
    const UID item = frame(*doc, spreadLayer(*doc, 0), {10, 10, 50, 50});
    // An item outside any group is its own topmost item, so callers get a usable reference either
    // way.
    EXPECT_EQ(inKOVADocumentHelper::getTopPageItem(UIDRef(doc, item)), UIDRef(doc, item));
    const UID inner = group(*doc, {item});
    const UID outer = group(*doc, {inner});
    // The search climbs through both levels, from the item past the inner group to the outer one,
    // and gives the same answer when it starts at the inner group.
    EXPECT_EQ(inKOVADocumentHelper::getTopPageItem(UIDRef(doc, item)), UIDRef(doc, outer));
    EXPECT_EQ(inKOVADocumentHelper::getTopPageItem(UIDRef(doc, inner)), UIDRef(doc, outer));
}

} // namespace

} // namespace inKOVADocumentColumnsTest
