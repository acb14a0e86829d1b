// Where frames and sections lie, where a section part may split, and how mounted items are tiled
// again after their sizes changed.
#include <gtest/gtest.h>

#include <tuple>

#include "goxPageItem.h"
#include "support/CachedLog.h"
#include "support/PageItemDoubles.h"

namespace goxPageItemGeometryTest {

using kovatest::Frame;

namespace {

// Gives the tests the section members that placing and splitting fill.
class SectionItem : public goxPageItem {
public:
    using goxPageItem::goxPageItem;
    // Stores the bare pointer and takes no ownership, so the mounted item must live as long as the
    // part uses it. The fixture keeps its items in owned for that reason.
    void mount(goxPageItem* part) { fMountedItems.push_back(part); }
    void setSplitOffset(double offset) { fSplitOffset = offset; }
};

// Left, top, right, bottom, the order in which getLocation fills its arguments. Vertical values
// grow downwards, so b is the larger one.
struct Rect {
    double l, t, r, b;
};

// Each test starts with its own empty store. Frames hold the data and boxes, and page items are
// made over them by uid, so a test can read a result back from the frame or through another item.
class Geometry : public ::testing::Test {
protected:
    // The reference points into the store, and tests keep it while they add more frames. The store
    // must therefore not relocate a frame once it has been handed out.
    Frame& frame(Rect box, const goxKOVAPageItemDataHolder& data = {}, const std::wstring& layer = L"L", int page = 0)
    {
        Frame& f = store.add(Frame::Asset, layer, box.l, box.t, box.r, box.b, page);
        f.setData(data);
        return f;
    }
    // Builds the item directly instead of asking the store, because only SectionItem lets a test
    // fill the mounted list and the split offset.
    std::unique_ptr<SectionItem> section(const Frame& f)
    {
        return std::make_unique<SectionItem>(new kovatest::PageItemHelperDouble(store, f.uid));
    }
    // Page items for boxes, owned by the fixture.
    std::vector<goxPageItem*> items(const std::vector<Rect>& boxes, int page = 0)
    {
        std::vector<goxPageItem*> out;
        for (const Rect& box : boxes) {
            // The fixture holds the owner and the caller gets plain pointers in the order of the
            // boxes. Mounted lists and tile lists can then use them until the test ends.
            owned.push_back(store.item(frame(box, {}, L"L", page)));
            out.push_back(owned.back().get());
        }
        return out;
    }
    // The result of getLocation is not looked at. The box starts as zeros, so a read that writes
    // nothing would show up as a wrong position in the comparison.
    static Rect boxOf(const goxPageItem* item)
    {
        Rect box{};
        item->getLocation(box.l, box.t, box.r, box.b, false, false);
        return box;
    }
    // Data of a section part. All frames made with it in one test share section ID 1 and source
    // DS, so on the same layer they count as parts of one section. A max of 0 means that rows or
    // columns have no maximum length.
    static goxKOVAPageItemDataHolder tiling(bool across, double max, double gap, bool rtl = false)
    {
        goxKOVAPageItemDataHolder data;
        data.multiAcross = across;
        data.maxDistance = max;
        data.gap = gap;
        data.rightToLeft = rtl;
        data.sectionID = 1;
        data.attribID.setSourceRef(goxAttribID::SourceRefID(L"DS"), L"");
        return data;
    }

    // The factory is built from the store, so the store has to be declared first. Since members
    // are destroyed in reverse order, the owned items go before both of them.
    kovatest::FrameStore store;
    kovatest::PageFactoryDouble factory{store};
    std::vector<std::unique_ptr<goxPageItem>> owned;
};

// Three sources of a location are told apart: the frame's own box, the union of the mounted items,
// and the union of all parts of the section.
TEST_F(Geometry, LocationOfAFrameAndOfItsSection)
{
    Rect box{};
    const Frame& plain = frame({1, 2, 3, 4});
    ASSERT_TRUE(store.item(plain)->getLocation(box.l, box.t, box.r, box.b, true, true));
    EXPECT_EQ(std::tie(box.l, box.t, box.r, box.b), std::make_tuple(1.0, 2.0, 3.0, 4.0));

    // A section part with mounted items: their union, not its own frame.
    auto part = section(frame({0, 0, 5, 5}, tiling(false, 0, 0)));
    // The union takes the smallest left and top and the greatest right and bottom: 10 and 20 from
    // the first box, 35 and 60 from the second. The part's own box starts at 0, 0 and would show
    // if it were counted.
    const std::vector<goxPageItem*> mounted = items({{10, 20, 30, 40}, {15, 50, 35, 60}});
    for (goxPageItem* item : mounted)
        part->mount(item);
    ASSERT_TRUE(part->getLocation(box.l, box.t, box.r, box.b, true, false));
    EXPECT_EQ(std::tie(box.l, box.t, box.r, box.b), std::make_tuple(10.0, 20.0, 35.0, 60.0));

    // Without mounted items: every part of the section in the document (same ID and layer).
    const Frame& first = frame({0, 100, 10, 110}, tiling(false, 0, 0));
    // The part made above at 0, 0, 5, 5 belongs to the same section, which is where the expected
    // top of 0 comes from. Right 60 and bottom 130 come from this frame, while the large frame on
    // layer Other must not widen the result.
    frame({50, 90, 60, 130}, tiling(false, 0, 0));
    frame({-50, 0, 500, 500}, tiling(false, 0, 0), L"Other");
    ASSERT_TRUE(store.item(first)->getLocation(box.l, box.t, box.r, box.b, true, false));
    EXPECT_EQ(std::tie(box.l, box.t, box.r, box.b), std::make_tuple(0.0, 0.0, 60.0, 130.0));

    // The item is made while the frame still exists, so the test covers a frame that disappears
    // under a living item. The location must then be reported as unavailable.
    Frame& gone = frame({1, 2, 3, 4});
    auto goneItem = store.item(gone);
    gone.exists = false;
    EXPECT_FALSE(goneItem->getLocation(box.l, box.t, box.r, box.b, false, true));
}

// The split point is passed by pointer and may be moved to the edge of a mounted item, so that the
// item is not cut. Both the answer and the point afterwards are checked.
TEST_F(Geometry, CanSplitAndTheSplitPoint)
{
    struct Case {
        const char* name;
        bool source;
        bool rectangular;
        // 0 forbids splitting and 1 allows it, for frames with and without a source.
        int canSplitOption;
        std::vector<Rect> mounted;
        bool moveUp;
        double point;
        bool expected;
        // The point after the call. It equals point wherever nothing had to move, which includes
        // every refused split.
        double adjusted;
    };
    // Mounted items are visited once, in their order. With the upper item first, 10 moves to its
    // bottom 20, which lies inside the second item and moves on to 40. With the lower item first,
    // 10 is outside 15 to 40, then moves to 20 and stays there. Moving up from 18 ends at 0, since
    // 15 is still inside the upper item. Without a source the mounted item is ignored and 10 stays
    // 10.
    const std::vector<Case> cases = {
        {"no source, rectangle", false, true, 1, {{0, 0, 10, 20}}, false, 10, true, 10},
        {"no source, not a rectangle", false, false, 1, {}, false, 10, false, 10},
        {"no source, no splitting", false, true, 0, {}, false, 10, false, 10},
        {"section, no splitting", true, true, 0, {{0, 0, 10, 20}}, false, 10, false, 10},
        {"inside an item, down", true, true, 1, {{0, 0, 10, 20}}, false, 10, true, 20},
        {"inside an item, up", true, true, 1, {{0, 5, 10, 20}}, true, 10, true, 5},
        {"within the tolerance above a bottom", true, true, 1, {{0, 0, 10, 20}}, false, 19.999995, true, 19.999995},
        {"at an item's top", true, true, 1, {{0, 15, 10, 40}}, false, 15, true, 15},
        {"overlapping, upper first", true, true, 1, {{0, 0, 10, 20}, {0, 15, 10, 40}}, false, 10, true, 40},
        {"overlapping, lower first", true, true, 1, {{0, 15, 10, 40}, {0, 0, 10, 20}}, false, 10, true, 20},
        {"overlapping, up from the last", true, true, 1, {{0, 0, 10, 20}, {0, 15, 10, 40}}, true, 18, true, 0},
    };
    for (const Case& c : cases) {
        goxKOVAPageItemDataHolder data;
        data.setCanSplit(c.canSplitOption);
        // The source alone decides here whether the mounted items influence the point. The section
        // ID keeps its default.
        if (c.source)
            data.attribID.setSourceRef(goxAttribID::SourceRefID(L"DS"), L"");
        Frame& f = frame({0, 0, 100, 100}, data);
        f.rectangular = c.rectangular;
        auto item = section(f);
        for (goxPageItem* mounted : items(c.mounted))
            item->mount(mounted);
        // canSplit writes to the point, so it gets a copy and the case table stays unchanged.
        double point = c.point;
        EXPECT_EQ(item->canSplit(&point, c.moveUp), c.expected) << c.name;
        EXPECT_DOUBLE_EQ(point, c.adjusted) << c.name;
        // A null point is allowed and asks only whether a split is possible. This is checked for
        // the cases that can be split.
        if (c.expected) {
            EXPECT_TRUE(item->canSplit(nullptr, c.moveUp)) << c.name;
        }
    }
}

// split changes the old part in place and returns the new one. Items that end above the point
// stay, and those that reach below it move, even when they start above it.
TEST_F(Geometry, SplitSharesTheMountedItemsOut)
{
    struct Case {
        const char* name;
        bool across;
        double point;
        std::vector<Rect> mounted;
        size_t kept;
        size_t moved;
        // For a downward section this is the old offset plus the distance from the top of the
        // first mounted item to the point: 3 + 25 - 0 = 28 for the middle cut. With nothing
        // mounted the old offset 3 is carried over, and a section that runs across gets 0.
        double offset;  // with the old part's own offset 3
    };
    const std::vector<Case> cases = {
        {"nothing mounted", false, 50, {}, 0, 0, 3 + 50 - 50},
        {"nothing mounted, across", true, 50, {}, 0, 0, 0},
        {"below every bottom", false, 100, {{0, 10, 5, 20}, {0, 30, 5, 40}}, 2, 0, 3 + 100 - 10},
        {"cut in the middle", false, 25, {{0, 0, 5, 10}, {0, 20, 5, 30}, {0, 40, 5, 50}}, 1, 2, 3 + 25 - 0},
        {"cut in the middle, across", true, 25, {{0, 0, 5, 10}, {0, 20, 5, 30}}, 1, 1, 0},
    };
    for (const Case& c : cases) {
        goxKOVAPageItemDataHolder data;
        data.multiAcross = c.across;
        auto item = section(frame({0, 0, 100, 100}, data));
        item->setSplitOffset(3);
        // This list keeps the order from before the split. The kept items are its leading ones, so
        // mounted[c.kept] is the first item that moved.
        const std::vector<goxPageItem*> mounted = items(c.mounted);
        for (goxPageItem* m : mounted)
            item->mount(m);
        const std::unique_ptr<goxPageItem> part = item->split(c.point);
        ASSERT_TRUE(part) << c.name;
        EXPECT_EQ(item->getMountedItems().size(), c.kept) << c.name;
        EXPECT_EQ(part->getMountedItems().size(), c.moved) << c.name;
        EXPECT_DOUBLE_EQ(part->getSplitOffset(), c.offset) << c.name;
        // The new part stands for the frame of its first mounted item, else for the same frame.
        EXPECT_TRUE(*part == (c.moved ? *mounted[c.kept] : *item)) << c.name;
    }
}

// The part's bottom 10 lies below the split point 5, so its entry for itself moves to the new
// part. There it must name the new part, or the new part would still point at the old one.
TEST_F(Geometry, SplitOfAPartMountedInItselfMountsTheNewPart)
{
    auto item = section(frame({0, 0, 10, 10}));
    item->mount(item.get());
    const std::unique_ptr<goxPageItem> part = item->split(5);
    ASSERT_EQ(part->getMountedItems().size(), 1u);
    EXPECT_EQ(part->getMountedItems()[0], part.get());
    EXPECT_TRUE(item->getMountedItems().empty());
}

// calcOldPosition finds where the last row or column ended. topLeftCompare orders by top, then
// left, then layer name.
TEST_F(Geometry, OldPositionAndTopLeftOrder)
{
    struct Case {
        const char* name;
        bool across;
        std::vector<Rect> boxes;
        // Across, the row with the greatest top counts, and x and extent are its greatest right
        // edge while y is its top. Down, the column with the greatest left counts, and y and
        // extent are its greatest bottom.
        double x, y, extent;
    };
    const std::vector<Case> cases = {
        {"no items", true, {}, 0, 0, 0},
        {"across, equal tops: greater right", true, {{5, 10, 20, 30}, {30, 10, 50, 20}, {0, 0, 10, 10}}, 50, 10, 50},
        {"across, lowest row", true, {{0, 0, 10, 10}, {40, 20, 45, 30}, {0, 20, 10, 30}}, 45, 20, 45},
        {"down, equal lefts: greater bottom", false, {{10, 5, 20, 30}, {10, 40, 20, 60}, {0, 0, 5, 5}}, 10, 60, 60},
    };
    for (const Case& c : cases) {
        // The start values of -1 show that all three results are written, even for an empty list,
        // which gives zeros.
        double x = -1, y = -1, extent = -1;
        calcOldPosition(items(c.boxes), c.across, x, y, extent);
        EXPECT_EQ(std::make_tuple(x, y, extent), std::make_tuple(c.x, c.y, c.extent)) << c.name;
    }

    auto a = store.item(frame({0, 0, 1, 1}, {}, L"Alpha"));
    auto ab = store.item(frame({0, 0, 1, 1}, {}, L"Alphabet"));
    auto b = store.item(frame({0, 0, 1, 1}, {}, L"Beta"));
    auto b2 = store.item(frame({0, 0, 1, 1}, {}, L"Beta"));
    auto lower = store.item(frame({-5, 0.5, 1, 1}, {}, L"Alpha"));
    auto right = store.item(frame({0.5, 0, 1, 1}, {}, L"Alpha"));
    EXPECT_TRUE(topLeftCompare(a.get(), ab.get()));  // a proper prefix first
    EXPECT_TRUE(topLeftCompare(ab.get(), b.get()));
    // Items that agree in top, left and layer must compare false both ways. A strict ordering, as
    // std::sort needs it, depends on that.
    EXPECT_FALSE(topLeftCompare(b.get(), b2.get()));
    EXPECT_FALSE(topLeftCompare(b2.get(), b.get()));
    // Layer Beta sorts after Alpha, so these two results can only come from the position. The
    // lower item also lies further left, which shows that top outranks left.
    EXPECT_TRUE(topLeftCompare(b.get(), lower.get()));  // by top first
    EXPECT_TRUE(topLeftCompare(b.get(), right.get()));  // then by left
}

// The first tile keeps its corner in every case and the others are laid out from it, one gap
// apart.
TEST_F(Geometry, Tiling)
{
    struct Case {
        const char* name;
        bool across;
        bool rtl;
        // Greatest length of a row or column, 0 for none. It limits width when tiling across and
        // height when tiling down.
        double max;
        double gap;
        // Vertical limit handed to reflowItems. A tile whose new top would lie beyond it is held
        // back vertically but may still move sideways.
        double limit;
        std::vector<Rect> boxes;
        std::vector<std::pair<double, double>> corners;  // left and top afterwards
        // True only when a tile was moved vertically. Sideways moves alone give false, and so do
        // the limited cases.
        bool result;
        size_t constrained;  // trace lines of a limited move
    };
    const double none = 1e9;
    // With tiles of 10 and a gap of 2, two need 22 and three need 34, so a MAX of 25 wraps the
    // third. A split offset of 3 leaves 21 of 24, so the second wraps already. With the limit 5,
    // the second tile wants top 12 and stops at 5, while the third stays at 80. Right to left,
    // tiles run from the first one's right edge 110: the next left is 98 - 10 = 88, then 76.
    const std::vector<Case> cases = {
        {"across, no maximum: one row", true, false, 0, 2, none, {{0, 0, 10, 10}, {50, 30, 60, 40}, {100, 5, 110, 15}},
         {{0, 0}, {12, 0}, {24, 0}}, true, 0},
        {"across, wraps at MAX", true, false, 25, 2, none, {{0, 0, 10, 10}, {50, 0, 60, 10}, {100, 0, 110, 10}},
         {{0, 0}, {12, 0}, {0, 12}}, true, 0},
        {"across, split offset shortens MAX", true, false, 24, 2, none, {{0, 0, 10, 10}, {50, 0, 60, 10}},
         {{0, 0}, {0, 12}}, true, 0},
        {"across, wider than MAX: a row each", true, false, 5, 2, none, {{0, 0, 10, 10}, {50, 0, 60, 10}, {9, 9, 19, 19}},
         {{0, 0}, {0, 12}, {0, 24}}, true, 0},
        {"down, columns at MAX", false, false, 25, 2, none, {{0, 0, 10, 10}, {0, 50, 10, 60}, {0, 90, 10, 100}},
         {{0, 0}, {0, 12}, {12, 0}}, true, 0},
        {"down, limit clamps the vertical move only", false, false, 0, 2, 5,
         {{0, 0, 10, 10}, {5, -40, 15, -30}, {0, 80, 10, 90}}, {{0, 0}, {0, 5}, {0, 80}}, false, 2},
        {"moves of a ten-thousandth are not made", false, false, 0, 2, none,
         {{0, 0, 10, 10}, {0.00005, 12.00005, 10.00005, 22.00005}}, {{0, 0}, {0.00005, 12.00005}}, false, 0},
        {"sideways only: false", true, false, 0, 2, none, {{0, 0, 10, 10}, {50, 0, 60, 10}}, {{0, 0}, {12, 0}}, false,
         0},
        {"right to left", true, true, 0, 2, none, {{100, 0, 110, 10}, {0, 30, 10, 40}, {50, 5, 60, 15}},
         {{100, 0}, {88, 0}, {76, 0}}, true, 0},
        {"right to left, wraps at MAX", true, true, 25, 2, none, {{100, 0, 110, 10}, {0, 0, 10, 10}, {50, 0, 60, 10}},
         {{100, 0}, {88, 0}, {100, 12}}, true, 0},
        {"right to left, limit without trace", true, true, 0, 2, -5, {{100, 0, 110, 10}, {0, 30, 10, 40}},
         {{100, 0}, {88, 30}}, false, 0},
    };
    for (const Case& c : cases) {
        auto owner = section(frame({0, 0, 1, 1}, tiling(c.across, c.max, c.gap, c.rtl)));
        // The offset is switched on by the words "split offset" in the case name, so renaming that
        // case would change what it tests.
        if (std::string(c.name).find("split offset") != std::string::npos)
            owner->setSplitOffset(3);
        const std::vector<goxPageItem*> tiles = items(c.boxes);
        // A new log for each case keeps the trace lines of the limited case out of the counts that
        // follow.
        kovatest::CachedLog log;
        EXPECT_EQ(owner->reflowItems(tiles, c.limit), c.result) << c.name;
        for (size_t i = 0; i < tiles.size(); ++i) {
            const Rect box = boxOf(tiles[i]);
            EXPECT_DOUBLE_EQ(box.l, c.corners[i].first) << c.name << " item " << i;
            EXPECT_DOUBLE_EQ(box.t, c.corners[i].second) << c.name << " item " << i;
        }
        // The text must match the trace message letter for letter, including its spelling.
        EXPECT_EQ(log.count("constrained move as it exceeeds t "), c.constrained) << c.name;
    }
}

// Checks the number of moves rather than the position, so a move that lands in nearly the same
// place would be noticed as well.
TEST_F(Geometry, TinyMovesAreNotMade)
{
    auto owner = section(frame({0, 0, 1, 1}, tiling(false, 0, 2)));
    const std::vector<goxPageItem*> tiles = items({{0, 0, 10, 10}, {0.0001, 12.0001, 10, 22}});
    owner->reflowItems(tiles, 1e9);
    // items adds its frames in order, so the last frame in the store is the second tile, the one
    // that lies 0.0001 away from its place at 0, 12.
    EXPECT_EQ(store.frames().back()->moves, 0);
}

// reflow tiles the mounted items and reflowItems tiles a given list. Without an explicit limit,
// tiling goes page by page.
TEST_F(Geometry, ReflowWithinThePages)
{
    // Only pages 0 and 1 exist, so page 5 used below has no place data. The bottoms of 1000 lie
    // far below every tile, so no move is held back.
    store.document->pages.resize(2);
    store.document->pages[0].fBottom = 1000;
    store.document->pages[1].fBottom = 1000;
    auto owner = section(frame({0, 0, 1, 1}, tiling(false, 0, 2)));

    // The page factory gives no document: nothing is tiled.
    std::vector<goxPageItem*> page0 = items({{0, 0, 10, 10}, {0, 50, 10, 60}});
    for (goxPageItem* item : page0)
        owner->mount(item);
    store.documentAvailable = false;
    // Both calls work on the same two items, so one look at the position afterwards covers both of
    // them.
    EXPECT_FALSE(owner->reflow());
    EXPECT_FALSE(owner->reflowItems(page0));
    EXPECT_EQ(boxOf(page0[1]).t, 50);
    store.documentAvailable = true;
    EXPECT_TRUE(owner->reflow());
    EXPECT_EQ(boxOf(page0[1]).t, 12);

    // Items on no page stay; a page whose place data cannot be read is skipped; an item without
    // a page of its own goes with the page seen before it.
    const std::vector<goxPageItem*> unplaced = items({{0, 0, 10, 10}, {0, 40, 10, 50}}, -1);
    const std::vector<goxPageItem*> page1 = items({{0, 0, 10, 10}, {0, 40, 10, 50}}, 1);
    const std::vector<goxPageItem*> trailing = items({{0, 80, 10, 90}}, -1);
    const std::vector<goxPageItem*> page5 = items({{0, 0, 10, 10}, {0, 40, 10, 50}}, 5);
    std::vector<goxPageItem*> all;
    // The order of the lists matters. unplaced comes first, when no page has been seen yet, and
    // trailing follows page1, so it continues that column: tops 0 and 12 for page1, then 24.
    for (const auto* list : {&unplaced, &page1, &trailing, &page5})
        all.insert(all.end(), list->begin(), list->end());
    EXPECT_TRUE(owner->reflowItems(all));
    EXPECT_EQ(boxOf(unplaced[1]).t, 40);
    EXPECT_EQ(boxOf(page1[1]).t, 12);
    EXPECT_EQ(boxOf(trailing[0]).t, 24);
    EXPECT_EQ(boxOf(page5[1]).t, 40);
}

}  // namespace

} // namespace goxPageItemGeometryTest
