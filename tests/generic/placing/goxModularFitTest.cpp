// One column pass of the modular handler over small layouts in the first column (y 50 to 750):
// what is done in the column, what is split and what moves on, the area end reached, the push-back
// of keep-together groups, the minimum split size, the first pass and items too tall for a column.
#include <gtest/gtest.h>

#include "ModularFixture.h"
#include "support/CachedLog.h"

namespace goxModularFitTest {

using kovatest::FrameShape;

// Each test builds template items from frame shapes in the first column unless it sets another,
// runs one handler step on the fixture's items list, and checks what is left in the list, the
// returned area end and the frames in the store. Items still in the list are the ones that move
// on. The handler is made on first use and keeps its own page model, so loops that need a fresh
// column drop it first.
class ModularFit : public kovatest::ModularFixture {
protected:
    // A used range from the area end to the column bottom, as a frame placed there earlier.
    void areaEndsAt(double areaEnd)
    {
        // handler() copies page 0 into its page model when it is created, so the range goes into
        // that copy and not into store.document. Resetting fHandler therefore also discards it.
        goxColumnData& column = handler().pageModel().fColumns.front();
        // An area end of 300 marks 300 to 750 as used. At 750 the range would be empty, so the
        // column is left without one.
        if (areaEnd < column.fBottom)
            column.fUsedRanges.emplace_back(areaEnd, column.fBottom);
    }
};

TEST_F(ModularFit, ColumnPassOverSmallLayouts)
{
    using Boxes = std::vector<std::pair<double, double>>;
    // frames to minSplit are the input; end, left and splitDone are what the pass must return,
    // leave in the list and report.
    struct Case {
        const char* what;
        std::vector<FrameShape> frames;
        double areaEnd;
        bool firstPass;
        double minSplit;
        double end;
        Boxes left;  // the items that move on, by their frames' top and bottom
        bool splitDone;
    };
    // Shared first item, 100 high, which cannot split. With an area end of 300 it fits, so its
    // bottom at 200 is the end reached when the item below it moves on.
    const FrameShape A{60, 100, 190, 200};
    // In the minimum split cases the block runs from 100 to the area end at 300, so its upper part
    // is 200 high: a minimum of 250 rejects the cut and everything moves on from 100, while a
    // minimum of exactly 200 allows it.
    const Case cases[] = {
        {"everything fits", {A, {60, 200, 190, 280}}, 300, false, 0, 280, {}, false},
        {"a bottom past the area end by no more than 1e-5 fits", {{60, 100, 190, 300.000005}}, 300, false, 0,
         300.000005, {}, false},
        {"a bottom further past it moves on", {{60, 100, 190, 300.00002}}, 300, false, 0, 100, {{100, 300.00002}},
         false},
        {"a splittable item is cut at the area end", {A, {60, 200, 190, 500, 1}}, 300, false, 0, 300, {{300, 500}},
         false},
        {"a cut at the column bottom continues the mount", {A, {60, 200, 190, 900, 1}}, 750, false, 0, 750,
         {{750, 900}}, true},
        {"a split point within 0.001 of a top moves above that item", {A, {60, 299.9995, 190, 500, 1}}, 300, false, 0,
         200, {{299.9995, 500}}, false},
        {"a block smaller than the minimum split moves on whole", {A, {60, 200, 190, 500, 1}}, 300, false, 250, 100,
         {{100, 200}, {200, 500}}, false},
        {"a block as large as the minimum split is cut", {A, {60, 200, 190, 500, 1}}, 300, false, 200, 300,
         {{300, 500}}, false},
        {"a locked item over the area end stays", {{60, 100, 190, 400, 0, true}}, 300, false, 0, 400, {}, false},
        {"a keep-with-next pair moves on together",
         {{60, 100, 190, 150}, {60, 150, 190, 200, 0, false, true}, {60, 200, 190, 400}}, 300, false, 0, 150,
         {{150, 200}, {200, 400}}, false},
        {"an item level with a pushed-back group goes with it",
         {{60, 150, 120, 170}, {130, 150, 190, 200, 0, false, true}, {130, 200, 190, 400}}, 300, false, 0, 150,
         {{150, 170}, {150, 200}, {200, 400}}, false},
        {"nothing fitting in a later pass: everything moves on", {{60, 100, 190, 800}}, 750, false, 0, 100,
         {{100, 800}}, false},
        {"nothing fitting in the first pass: everything stays where it was copied", {{60, 100, 190, 800}}, 750, true,
         0, 100, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a new handler, the used ranges of the previous case would still narrow the
        // column.
        fHandler.reset();
        // build() appends to items, so the list has to be emptied between cases.
        goxPlaceHandler::deleteItemList(items);
        areaEndsAt(c.areaEnd);
        build(c.frames);
        // Starts as the opposite of the expected value, so a case passes only if the handler
        // writes the flag, for false as well as for true.
        bool splitDone = !c.splitDone;
        // The list is changed in place: done items leave it, and a cut item is replaced by its
        // remainder.
        const double end = handler().removeDoneItems(items, c.areaEnd, splitDone, c.firstPass, c.minSplit);
        EXPECT_DOUBLE_EQ(end, c.end);
        EXPECT_EQ(boxes(), c.left);
        EXPECT_EQ(splitDone, c.splitDone);
    }
}

// The cut at 300 turns the frame from 200 to 500 into 200 to 300, with a new frame from 300 to 500
// for the remainder.
TEST_F(ModularFit, TheUpperPartOfASplitItemIsRecordedAsUsedAndItsFrameStays)
{
    build({{60, 100, 190, 200}, {60, 200, 190, 500, 1}});
    // Taken before the pass, because the split adds the remainder to the store and back() would
    // then be that frame.
    const kovatest::Frame& cut = *store.frames().back();
    bool splitDone = false;
    handler().removeDoneItems(items, 300, splitDone, false, 0);
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items.front()->getSplitItems().size(), 1u);
    // The placed part keeps the original frame; the remainder is a frame of its own.
    EXPECT_EQ(cut.t, 200);
    EXPECT_EQ(cut.b, 300);
    EXPECT_TRUE(cut.exists);
    const auto& ranges = handler().pageModel().fColumns.front().fUsedRanges;
    // Both placed items share one range, from the first top at 100 to the cut at 300. No area end
    // was set here, so no other range is in the column.
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges.front().fStart, 100);
    EXPECT_EQ(ranges.front().fEnd, 300);
}

TEST_F(ModularFit, ItemsDoneInTheFirstPassStayUntouched)
{
    build({{60, 100, 190, 800}});
    bool splitDone = false;
    // With firstPass true the list is emptied although the item ends at 800, below the column
    // bottom; its frame is neither moved nor cut.
    handler().removeDoneItems(items, 750, splitDone, true, 0);
    EXPECT_TRUE(items.empty());
    const kovatest::Frame& frame = *store.frames().front();
    EXPECT_TRUE(frame.exists);
    EXPECT_EQ(frame.t, 100);
    EXPECT_EQ(frame.b, 800);
    EXPECT_TRUE(moves.empty());
}

// The item is 750 high and the column 700, and it already starts at the column top, so moving on
// could not give it more room. The returned end, 800, lies below the column bottom. A frame from
// 100 to 800 is 700 high and does move on in the layout cases.
TEST_F(ModularFit, AnItemTallerThanTheColumnAtItsTopIsDoneThereWithAWarning)
{
    build({{60, 50, 190, 800}});
    const kovatest::CachedLog log;
    bool splitDone = false;
    EXPECT_DOUBLE_EQ(handler().removeDoneItems(items, 750, splitDone, false, 0), 800);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(log.count("Item on Page Index 0 is too tall for the page."), 1u);
    EXPECT_FALSE(placeData.columnBalancing.outOfSpace);
}

TEST_F(ModularFit, WithColumnBalancingATooTallItemStopsTheBalancing)
{
    // The handler works on the fixture's placeData rather than a copy: this flag reaches it there,
    // and outOfSpace is read back from the same object.
    placeData.columnBalancing.balancingActive = true;
    build({{60, 50, 190, 800}});
    bool splitDone = false;
    handler().removeDoneItems(items, 750, splitDone, false, 0);
    EXPECT_TRUE(placeData.columnBalancing.outOfSpace);
}

TEST_F(ModularFit, AnItemWithoutFrameIsDroppedWithANote)
{
    build({{60, 100, 190, 200}});
    // Inserted after build(), which sorts the items and looks up anchors and so works on items
    // with frames.
    items.insert(items.begin(), new goxTemplateItem(nullptr, nullptr));
    const kovatest::CachedLog log;
    std::vector<goxTemplateItem*> split;
    double placeEnd = 300;
    areaEndsAt(300);
    const std::vector<goxTemplateItem*> candidates = handler().getRemoveCandidates(items, placeEnd, 0);
    EXPECT_EQ(items.size(), 1u);
    // The item without a frame is gone from the list itself, not merely passed over as a
    // candidate; the remaining one ends at 200, above the place end of 300.
    EXPECT_EQ(candidates, items);
    EXPECT_EQ(log.count("removeDoneItems has invalid item. 0"), 1u);
}

TEST_F(ModularFit, PushingBackTakesTheGroupsAtOrBelowTheLineOffTheRemoveList)
{
    struct Case {
        const char* what;
        double top;
        bool stays;
    };
    // The line is at 200. A top of 199.9998 is 0.0002 above it and stays, while 199.99995 is
    // 0.00005 above it and counts as on the line.
    const Case cases[] = {
        {"well above", 100, true},
        {"above by more than 0.0001", 199.9998, true},
        {"above by less than 0.0001", 199.99995, false},
        {"exactly on the line", 200, false},
        {"below", 250, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        goxPlaceHandler::deleteItemList(items);
        build({{60, c.top, 190, c.top + 10}});
        // A copy, so that items keeps every pointer and can still delete them in the next round.
        std::vector<goxTemplateItem*> remove = items;
        handler().eraseItemsBelow(200, remove);
        EXPECT_EQ(remove.size(), c.stays ? 1u : 0u);
    }
}

// The point at 300 cuts through the first item, from 100 to 400. With the flag false it goes to
// that item's bottom, with true to its top. The second frame lies wholly between 300 and 400 and
// does not hold it up on the way down.
TEST_F(ModularFit, TheSplitPointMovesDownPastAnItemThatCannotSplit)
{
    build({{60, 100, 190, 400}, {200, 350, 300, 360}});
    double splitPoint = 300;
    handler().adjustSplitPoint(items, splitPoint, false, 0);
    EXPECT_EQ(splitPoint, 400);
    // The point is changed in place, so it is set again before trying the other direction.
    splitPoint = 300;
    handler().adjustSplitPoint(items, splitPoint, true, 0);
    EXPECT_EQ(splitPoint, 100);
}

TEST_F(ModularFit, InTheLastColumnOfASpreadAnItemThatSplitsOnlyWithinASpreadMovesOnWhole)
{
    struct Case {
        const char* what;
        int nextSpread;
        int canSplit;
        double end;
    };
    const Case cases[] = {
        {"the next page in another spread", 1, 2, 200},
        {"the next page in the same spread", 0, 2, 300},
        {"an item that splits anywhere", 1, 1, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fHandler.reset();
        goxPlaceHandler::deleteItemList(items);
        // Drops the second page of the previous case and keeps page 0.
        store.document->pages.resize(1);
        goxPagePlaceData next = store.document->pages.front();
        next.fPageIndex = 1;
        next.fSpreadIndex = c.nextSpread;
        store.document->pages.push_back(next);
        handler().setColumn(2);  // the last of three columns, x 390 to 540
        build({{400, 100, 530, 200}, {400, 200, 530, 500, c.canSplit}});
        bool splitDone = false;
        EXPECT_DOUBLE_EQ(handler().removeDoneItems(items, 300, splitDone, false, 0), c.end);
        // One item is left in each case, either the whole one or the remainder of a cut, so the
        // end reached is what tells them apart: 200 is the bottom of the first item, 300 the cut.
        EXPECT_EQ(items.size(), 1u);
    }
}

TEST_F(ModularFit, WhenEverythingIsDoneTheAlignedItemsEndOnTheColumnBottom)
{
    FrameShape aligned{60, 120, 190, 140};
    aligned.alignBottom = true;
    aligned.versions = {L"V-1"};
    build({{60, 100, 190, 110}, aligned});
    bool splitDone = false;
    // The end is the column bottom and not 140, the lowest bottom before the alignment.
    EXPECT_EQ(handler().removeDoneItems(items, 750, splitDone, false, 0), 750);
    EXPECT_TRUE(items.empty());
    // The aligned frame is 20 high, so it ends up at 730 to 750, while the other one keeps its
    // top. The frames are read from the store because the list is empty by now.
    EXPECT_EQ(store.frames().back()->t, 730);
    EXPECT_EQ(store.frames().front()->t, 100);
}

TEST_F(ModularFit, APartOfASplitMountThatGotNothingIsMarked)
{
    struct Case {
        const char* what;
        bool resplit;
        double firstBottom;
        bool nothingMounted;
    };
    const Case cases[] = {
        {"nothing fits", false, 900, true},
        {"something fits", false, 200, false},
        {"nothing fits during a re-split", true, 900, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        goxPlaceHandler::deleteItemList(items);
        goxPlaceHandler::AutopageMountSplitInfo info;
        // The result is written to the last part, so there has to be one.
        info.partMounts.resize(1);
        info.resplitInProgress = c.resplit;
        goxPlaceHandler::fActiveMountSplitInfo = &info;
        // The second frame lies wholly below the column bottom, so something moves on in each
        // case, and the bottom of the first frame decides whether anything was mounted.
        build({{60, 100, 190, c.firstBottom}, {60, 900, 190, 910}});
        bool splitDone = false;
        handler().removeDoneItems(items, 750, splitDone, false, 0);
        // The pointer is static and info lives for one round of the loop, so it is cleared before
        // info goes away.
        goxPlaceHandler::fActiveMountSplitInfo = nullptr;
        EXPECT_EQ(info.partMounts.back().nothingMounted, c.nothingMounted);
    }
}

TEST_F(ModularFit, AnItemCopiedBeyondTheNextPageStopsTheColumnAtItsTop)
{
    struct Case {
        const char* what;
        double left, right;
        double end;
        size_t remaining;
    };
    const Case cases[] = {
        {"beyond the next page", 1300, 1400, 200, 1},
        {"on the next page", 700, 800, 260, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fHandler.reset();
        goxPlaceHandler::deleteItemList(items);
        // The pass sets this to 1, so it is put back for the next case.
        placeData.columnBalancing.currentBalancePage = 0;
        store.document->pages.resize(1);
        goxPagePlaceData next = store.document->pages.front();  // the right-hand page of the spread
        next.fPageIndex = 1;
        // The second page covers x 600 to 1200: a frame at 700 is on it, one at 1300 is past its
        // right edge.
        next.fLeft = 600;
        next.fRight = 1200;
        store.document->pages.push_back(next);
        areaEndsAt(300);
        // The second frame ends at 260, above the area end of 300, so its height does not hold it
        // back; its x position makes the difference. When it is refused, the column ends at 200,
        // the bottom of the first item.
        build({{60, 100, 190, 200}, {c.left, 250, c.right, 260}});
        bool splitDone = false;
        EXPECT_DOUBLE_EQ(handler().removeDoneItems(items, 300, splitDone, false, 0), c.end);
        EXPECT_EQ(items.size(), c.remaining);
        EXPECT_EQ(placeData.columnBalancing.currentBalancePage, 1);
    }
}

}  // namespace goxModularFitTest
