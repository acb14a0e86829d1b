// The list-wide steps of the modular handler: bottom alignment per version block, moving a list
// of items as one block (and not moving it when it is already there), the bounded adjust with
// the scripts' request to run it again, and applying the template with its events.
#include <gtest/gtest.h>

#include <limits>

#include "ModularFixture.h"
#include "support/CachedLog.h"
#include "support/LogicEventDoubles.h"

namespace goxModularMoveTest {

using kovatest::FrameShape;

// Passed as the place end by tests that look at the move alone; the test of the adjust loop passes
// the column bottom, 750, instead.
constexpr double kNoLimit = std::numeric_limits<double>::max();

// A frame that reports a change on every adjust and counts them.
class RestlessFrame : public goxPageItem {
public:
    // The counter belongs to the test and is shared by the frames its maker creates, so it gives
    // the total of their adjusts.
    RestlessFrame(kovatest::FrameStore& store, host::UID uid, int& adjusts)
        : goxPageItem(new kovatest::PageItemHelperDouble(store, uid)), fAdjusts(adjusts)
    {
    }
    // Reporting a change each time means that a loop waiting for a pass without changes can end
    // only through its limit on passes.
    bool adjust(double, double*) override
    {
        ++fAdjusts;
        return true;
    }

private:
    int& fAdjusts;
};

// A frame whose template application fails.
class FailingFrame : public goxPageItem {
public:
    FailingFrame(kovatest::FrameStore& store, host::UID uid) : goxPageItem(new kovatest::PageItemHelperDouble(store, uid))
    {
    }
    // The handler takes a result of 0 as a failure and stops applying.
    int applyToTemplate(const goxPlaceData&, bool, ApplyCache&, unsigned long*, goxTemplateItem*) override { return 0; }
};

using ModularMove = kovatest::ModularFixture;

// An aligned shape in the first column. The versions decide which block it belongs to, and an item
// with two versions joins two blocks.
FrameShape aligned(double top, double bottom, std::vector<std::wstring> versions)
{
    FrameShape shape{60, top, 190, bottom};
    shape.alignBottom = true;
    shape.versions = std::move(versions);
    return shape;
}

TEST_F(ModularMove, EachVersionBlockEndsOnTheColumnBottom)
{
    // Each block is moved by its own distance: V-1 is 20 high and goes to 730, V-2 is 30 high and
    // goes to 720. They may overlap there, since they belong to different versions. The item
    // without alignment stays at 165.
    build({aligned(100, 120, {L"V-1"}), aligned(130, 160, {L"V-2"}), {60, 165, 190, 170}});
    double placeEnd = 170;
    handler().alignMountBottom(placeEnd, items);
    // placeEnd is passed in as the end of the content and comes back as the line the blocks were
    // aligned to.
    EXPECT_EQ(placeEnd, 750);
    EXPECT_EQ(boxes(), (std::vector<std::pair<double, double>>{{730, 750}, {720, 750}, {165, 170}}));
    EXPECT_EQ(shown(false).size(), 0u);
}

TEST_F(ModularMove, AlignedBlocksInALaterColumnOnlyMoveDown)
{
    // Columns start at 50, 220 and 390; the handler stands in the column the block is in.
    for (uint32_t column : {1u, 2u}) {
        fHandler.reset();
        goxPlaceHandler::deleteItemList(items);
        // The frame sits 10 points inside its column: x 230 in column 1 and 400 in column 2.
        const double left = 50 + column * 170.0 + 10;
        FrameShape shape = aligned(100, 120, {L"V-1"});
        shape.l = left;
        shape.r = left + 100;
        build({shape});
        handler().setColumn(column);
        double placeEnd = 120;
        handler().alignMountBottom(placeEnd, items);
        EXPECT_EQ(placeEnd, 750) << column;
        // A shift reckoned from the first column's edge would show here as a changed left side,
        // even with the bottom correct.
        EXPECT_EQ(items.front()->getLeft(0), left) << column;
        EXPECT_EQ(items.front()->getBottom(0), 750) << column;
    }
}

TEST_F(ModularMove, InAPlanCellTheBlockEndsOnTheCellBottom)
{
    placeData.cell = goxCell(0, 0, 100, 254, L"C-1");  // 254 mm: 720 points below the page top
    build({aligned(100, 120, {L"V-1"})});
    double placeEnd = 120;
    handler().alignMountBottom(placeEnd, items);
    // The cell bottom replaces the column bottom of 750 as the target. The comparison allows for
    // rounding, as the value comes from a conversion of millimetres.
    EXPECT_DOUBLE_EQ(placeEnd, 720);
    EXPECT_DOUBLE_EQ(items.front()->getBottom(0), 720);
}

TEST_F(ModularMove, NothingIsAlignedWhenTheContentAlreadyReachesBelowTheTarget)
{
    build({aligned(100, 120, {L"V-1"})});
    const kovatest::CachedLog log;
    // The content ends 10 points below the column bottom at 750, so the block stays where it is
    // and placeEnd keeps its value.
    double placeEnd = 760;
    handler().alignMountBottom(placeEnd, items);
    EXPECT_EQ(placeEnd, 760);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(log.count("Align bottom not performed for P-1/Product - item below target location 750.000000 vs "
                        "760.000000"),
              1u);
}

TEST_F(ModularMove, AlignmentAlertsAreShownOncePerCall)
{
    struct Case {
        const char* what;
        std::vector<FrameShape> frames;
        size_t heights;
        size_t mixed;
    };
    // In the first case the V-1 block is 20 high and the V-2 block 30, so the item in both cannot
    // suit the two heights. The mixed alert needs an aligned item below the unaligned one; the
    // last case has none and stays quiet. Cases with two offending items still expect one alert.
    const Case cases[] = {
        {"an item joining blocks 20 and 30 high",
         {aligned(100, 110, {L"V-1", L"V-2"}), aligned(120, 140, {L"V-1"}), aligned(150, 180, {L"V-2"})}, 1, 0},
        {"an item joining blocks of equal height",
         {aligned(100, 110, {L"V-1", L"V-2"}), aligned(120, 140, {L"V-1"}), aligned(150, 170, {L"V-2"})}, 0, 0},
        {"two items joining blocks of different heights",
         {aligned(90, 95, {L"V-1", L"V-2"}), aligned(100, 110, {L"V-1", L"V-2"}), aligned(120, 140, {L"V-1"}),
          aligned(150, 180, {L"V-2"})},
         1, 0},
        {"an unaligned item between aligned ones",
         {aligned(100, 110, {L"V-1"}), {60, 120, 190, 130}, aligned(140, 150, {L"V-1"})}, 0, 1},
        {"two unaligned items between aligned ones",
         {aligned(100, 110, {L"V-1"}), {60, 120, 190, 130}, aligned(140, 150, {L"V-1"}), {60, 160, 190, 170},
          aligned(180, 190, {L"V-1"})},
         0, 1},
        {"an unaligned item only below them", {aligned(100, 110, {L"V-1"}), {60, 120, 190, 130}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The alerts are kept in the host session and not in the handler, so they would add up
        // over the cases.
        host::Session::current().clearAlerts();
        goxPlaceHandler::deleteItemList(items);
        build(c.frames);
        // Below the lowest frame of the cases, which ends at 190, and above the column bottom, so
        // alignment goes ahead.
        double placeEnd = 200;
        handler().alignMountBottom(placeEnd, items);
        EXPECT_EQ(shownWith("0xa7a00kKOVAAlignHeightsDifferentKey"), c.heights);
        EXPECT_EQ(shownWith("0xa7a00kKOVAMixedAlignItemsKey"), c.mixed);
    }
}

TEST_F(ModularMove, AListIsMovedOnlyWhenItIsNotAlreadyThere)
{
    struct Case {
        const char* what;
        double newTop;
        double columnLeft;  // where the items were: their offset from it is kept
        const char* move;   // the call made, or none
    };
    // The items start at x 60 and go to the column at 50. A former column edge of 50.002 makes
    // their offset 9.998, so they belong at 59.998, a shift of -0.002. With 50.0005 the shift is
    // -0.0005, below the 0.001 limit, and no call is made. For the new top, 130 less 100 gives 30.
    const Case cases[] = {
        {"same top, shifted by less than 0.001", 100, 50.0005, nullptr},
        {"same top, shifted by more", 100, 50.002, "0 0 -0.002 2"},
        {"a new top", 130, 50, "0 30 0 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The destination's helper appends to this list, so the calls of the previous case have to
        // go first.
        moves.clear();
        goxPlaceHandler::deleteItemList(items);
        build({{60, 100, 190, 120}, {60, 130, 190, 150}});
        handler().moveItemsToNewLocation(items, c.newTop, 0, kNoLimit, c.columnLeft);
        EXPECT_EQ(moves, c.move ? std::vector<std::string>{c.move} : std::vector<std::string>{});
    }
}

TEST_F(ModularMove, ItemsFromAnotherPageAreBroughtOverAndKeepTheirOffsetInTheColumn)
{
    goxPagePlaceData second = store.document->pages.front();
    second.fPageIndex = 1;
    store.document->pages.push_back(second);
    build({{75, 400, 190, 420}, {80, 430, 190, 450}});
    handler().setColumn(1);  // the items go to the second column of page 0 (left edge 220)
    handler().moveItemsToNewLocation(items, 50, 1, kNoLimit, 50);
    // The first call changes the page without a shift, the second moves the block: 50 less 400 is
    // -350 down, and 220 less 50 is 170 across. Both carry the two items together.
    EXPECT_EQ(moves, (std::vector<std::string>{"0 0 0 2", "0 -350 170 2"}));
    // The item was 25 points inside its old column, at 75, and is 25 inside the new one, 220 plus
    // 25.
    EXPECT_EQ(items.front()->getLeft(0), 245);
    EXPECT_EQ(items.front()->getTop(0), 50);
}

TEST_F(ModularMove, AdjustStopsAfterAHundredPassesAndTheMoveReportsIt)
{
    int adjusts = 0;
    // Set before build(), which asks the store for the page items.
    store.maker = [&](host::UID uid) -> std::unique_ptr<goxPageItem> {
        return std::make_unique<RestlessFrame>(store, uid, adjusts);
    };
    build({{60, 100, 190, 120}});
    // The items are already at top 100 and in their column, so no shift is needed, yet the adjust
    // passes still run.
    handler().moveItemsToNewLocation(items, 100, 0, 750, 50);
    EXPECT_EQ(adjusts, 100);
    EXPECT_EQ(shownWith("moveItemsToNewLocation adjust loop didn't terminate"), 1u);
    adjusts = 0;
    // Called directly, adjust returns the number of passes made, here its limit.
    EXPECT_EQ(goxModularPlaceHandler::adjust(items, 750, true), 100);
    EXPECT_EQ(adjusts, 100);
}

TEST_F(ModularMove, AScriptAskingForItRunsTheAdjustOnceMore)
{
    build({{60, 100, 190, 120}});
    kovatest::EventObserverDouble observer;
    int retriggers = 1;
    observer.action = [&](goxKOVALogicEvent& hub) {
        // The counter goes down only on the event after an adjust. It is 1 at the first of these,
        // which asks for another run, and 0 at the second, which does not.
        if (hub.getEvent() == goxKOVALogicEvent::kAfterMountAdjust && retriggers-- > 0)
            hub.setValue(goxKOVALogicEvent::RETRIGGER_EVENT, L"1");
    };
    // The frames report no change, so a run takes one pass. The result stays 1 although the events
    // show two runs.
    EXPECT_EQ(goxModularPlaceHandler::adjust(items, 750, false), 1);
    EXPECT_EQ(observer.seen, (std::vector<std::wstring>{L"beforeMountAdjust", L"afterMountAdjust", L"beforeMountAdjust",
                                                        L"afterMountAdjust"}));
    observer.seen.clear();
    // With the last argument true the adjust raises no events, so a script cannot ask for another
    // run either.
    goxModularPlaceHandler::adjust(items, 750, true);
    EXPECT_TRUE(observer.seen.empty());
}

TEST_F(ModularMove, AScriptThatAlwaysAsksIsStopped)
{
    build({{60, 100, 190, 120}});
    kovatest::EventObserverDouble observer;
    observer.action = [](goxKOVALogicEvent& hub) {
        if (hub.getEvent() == goxKOVALogicEvent::kAfterMountAdjust)
            hub.setValue(goxKOVALogicEvent::RETRIGGER_EVENT, L"1");
    };
    const kovatest::CachedLog log;
    EXPECT_EQ(goxModularPlaceHandler::adjust(items, 750, false), 1);
    // The first run and the 100 repeats make 101 events. The limit on repeats is separate from the
    // one on passes within a run, which is why the result above is still 1.
    EXPECT_EQ(std::count(observer.seen.begin(), observer.seen.end(), L"afterMountAdjust"), 101);
    EXPECT_EQ(log.count("adjust retriggered 100 times, stopped"), 1u);
}

TEST_F(ModularMove, ApplyingRaisesItsEventsInOrderAndStopsAtAFailure)
{
    build({{60, 100, 190, 120}});
    kovatest::EventObserverDouble observer;
    EXPECT_TRUE(handler().applyToTemplate(items, 750));
    // The start event comes before the item's own pair, and the adjust with its events follows
    // once the template has been applied.
    EXPECT_EQ(observer.seen, (std::vector<std::wstring>{L"startApplyToTemplate", L"beforeApplyToTemplate",
                                                        L"afterApplyToTemplate", L"beforeMountAdjust",
                                                        L"afterMountAdjust"}));

    goxPlaceHandler::deleteItemList(items);
    observer.seen.clear();
    // Replaced after the successful run and before the next build(), so that just the new items
    // fail.
    store.maker = [this](host::UID uid) -> std::unique_ptr<goxPageItem> {
        return std::make_unique<FailingFrame>(store, uid);
    };
    build({{60, 100, 190, 120}});
    EXPECT_FALSE(handler().applyToTemplate(items, 750));
    // After the failure neither the closing event of the item nor those of the adjust are raised.
    EXPECT_EQ(observer.seen, (std::vector<std::wstring>{L"startApplyToTemplate", L"beforeApplyToTemplate"}));
}

TEST_F(ModularMove, ItemsWhoseFramesWereDeletedAreDroppedFromTheList)
{
    build({{60, 100, 190, 120}, {60, 130, 190, 150}});
    // This deletes the frame but leaves the template item in the list, now without a frame to
    // show; compactHierarchy has to take it out.
    items.front()->destroyItem(items.front()->getPageItem());
    handler().compactHierarchy(items);
    ASSERT_EQ(items.size(), 1u);
    // The survivor is the second item, so the one dropped is the one whose frame was deleted.
    EXPECT_EQ(items.front()->getTop(0), 130);
}

}  // namespace goxModularMoveTest
