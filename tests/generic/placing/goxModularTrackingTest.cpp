// The column balancing records of the modular handler: the records left for the items that found
// no balance page, with their running count, and the clean-up of other objects' records whose
// frames are gone.
#include <gtest/gtest.h>

#include "ModularFixture.h"
#include "goxKOVAPlaceDataHolder.h"

namespace goxModularTrackingTest {

using kovatest::FrameShape;

// Frames go into the store, are wrapped as template items, and the handler's tracking call turns
// each one into a position record inside the shared placeData; the clean-up call later reads such
// records and drops what no longer exists. Balancing has to be started before the first record is
// added, which the constructor does, along with the section and mount references that tracking
// copies into its records. The clean-up test writes its records by hand instead, so that it can
// choose which frame IDs each one names.
class ModularTracking : public kovatest::ModularFixture {
protected:
    ModularTracking()
    {
        placeData.initialiseColumnBalancing(0);
        placeData.sectionObjectID = L"S-1";
        placeData.autopageMountObject = goxKOVAObjectRef(L"AM-1", L"Mount");
    }
    // A frame of the given object, with a place record whose mount source is the given one.
    void addObjectFrame(const FrameShape& shape, const goxKOVAObjectRef& object, const std::wstring& source)
    {
        kovatest::Frame& frame = add(shape);
        // Starting from the page data the frame already has changes the object reference alone and
        // leaves the other fields as add() set them.
        goxKOVAPageItemDataHolder data(frame.pageData());
        data.objectRef = object;
        frame.setData(data);
        goxKOVAPlaceDataHolder place;
        place.object = object;
        place.mountSource = source;
        // The mount source reaches the handler only through this serialised place record, so
        // tracking has to parse it back from the frame.
        frame.placeData = place.toString();
        // The order of the items is the order of the records, which is why the first test can read
        // them by index.
        items.push_back(new goxTemplateItem(store.item(frame.uid), nullptr));
    }
    goxPlaceData::PlacePositionData record(const goxKOVAObjectRef& object, std::set<goxPageItemIDData> ids)
    {
        // Fields not set here keep their defaults; the clean-up test tells records apart by object
        // and frame IDs alone.
        goxPlaceData::PlacePositionData position;
        position.object = object;
        position.pageItems = std::move(ids);
        return position;
    }
};

TEST_F(ModularTracking, EachItemLeavesARecordWithItsPlaceAndSource)
{
    addObjectFrame({60, 100, 190, 140}, goxKOVAObjectRef(L"P-1", L"Product"), L"template");
    addObjectFrame({70, 150, 150, 170}, goxKOVAObjectRef(L"P-2", L"Product"), L"galley");
    handler().trackPaginatedItem(placeData, items);

    ASSERT_EQ(placeData.getLastPlacedPositionDataSize(), 2u);
    const goxPlaceData::PlacePositionData& first = placeData.getLastPlacedPositionDataIndexVal(0);
    EXPECT_EQ(first.x, 60);
    EXPECT_EQ(first.y, 100);
    // The extent is the width, not the height: 190 - 60 = 130 here and 150 - 70 = 80 for the
    // second frame, while the heights are 40 and 20.
    EXPECT_EQ(first.extent, 130);
    EXPECT_EQ(first.limit, 0);
    EXPECT_TRUE(first.pageItems.empty());
    EXPECT_TRUE(first.resetCount);
    EXPECT_TRUE(first.resetCountNext);
    EXPECT_EQ(first.sectionObjectID, L"S-1");
    EXPECT_EQ(first.object, goxKOVAObjectRef(L"P-1", L"Product"));
    // The mount object comes from placeData and is the same for both records, whereas the mount
    // source differs per frame.
    EXPECT_EQ(first.mountObject, goxKOVAObjectRef(L"AM-1", L"Mount"));
    EXPECT_EQ(first.mountSource, L"template");
    const goxPlaceData::PlacePositionData& second = placeData.getLastPlacedPositionDataIndexVal(1);
    EXPECT_EQ(second.extent, 80);
    EXPECT_EQ(second.object, goxKOVAObjectRef(L"P-2", L"Product"));
    EXPECT_EQ(second.mountSource, L"galley");
}

TEST_F(ModularTracking, TheCountRunsOnUntilARecordRestartsIt)
{
    struct Case {
        bool hasPrevious;
        bool previousResets;
        int32_t previousCount;
        int32_t expected;
    };
    // With no record before it the count is 0; a previous record that resets gives 0 despite its
    // count of 4; one that does not reset gives 4 + 1 = 5.
    const Case cases[] = {{false, false, 0, 0}, {true, true, 4, 0}, {true, false, 4, 5}};
    addObjectFrame({60, 100, 190, 140}, goxKOVAObjectRef(L"P-1", L"Product"), L"");
    for (const Case& c : cases) {
        placeData.initialiseColumnBalancing(0);
        if (c.hasPrevious) {
            goxPlaceData::PlacePositionData previous;
            previous.resetCount = c.previousResets;
            previous.nthInColumn = c.previousCount;
            placeData.addLastPlacedPositionData(previous);
        }
        handler().trackPaginatedItem(placeData, items);
        const unsigned size = placeData.getLastPlacedPositionDataSize();
        // The size is unsigned, so size - 1 on an empty list would wrap to a huge index; the
        // assertion stops the test first.
        ASSERT_GT(size, 0u);
        EXPECT_EQ(placeData.getLastPlacedPositionDataIndexVal(size - 1).nthInColumn, c.expected)
            << c.hasPrevious << c.previousResets;
    }
    // The records just added ask for a restart: the next one counts from 0 again.
    handler().trackPaginatedItem(placeData, items);
    // The record before this one counted 5, so ignoring its restart flag would give 6.
    EXPECT_EQ(placeData.getLastPlacedPositionDataIndexVal(placeData.getLastPlacedPositionDataSize() - 1).nthInColumn,
              0);
}

TEST_F(ModularTracking, OnlyOtherObjectsLoseTheirGoneFramesAndTheBalancePageFollows)
{
    const goxKOVAObjectRef own(L"P-1", L"Product");
    const goxKOVAObjectRef other(L"P-9", L"Product");
    kovatest::Frame& alive = add({60, 100, 190, 140});
    kovatest::Frame& gone = add({60, 150, 190, 190});
    kovatest::Frame& goneToo = add({60, 200, 190, 240});
    const goxPageItemIDData aliveID = store.idOf(alive.uid);
    const goxPageItemIDData goneID = store.idOf(gone.uid);
    const goxPageItemIDData goneTooID = store.idOf(goneToo.uid);
    gone.exists = false;
    goneToo.exists = false;

    // P-1 and P-9 both name the same gone frame, so the different outcomes below come from the
    // object alone.
    placeData.addLastPlacedPositionData(record(own, {goneID}));
    placeData.addLastPlacedPositionData(record(other, {aliveID, goneID}));
    // The next record goes on a second balance page, which then holds nothing but a record whose
    // only frame is gone.
    placeData.setCurrentBalancePage(1);
    placeData.addLastPlacedPositionData(record(other, {goneTooID}));
    ASSERT_EQ(placeData.columnBalancing.pages.size(), 2u);

    EXPECT_TRUE(handler().removeDeadBalanceRecords(placeData));
    const auto& pages = placeData.columnBalancing.pages;
    // That record loses its last frame and goes, its page goes with it, and the current page steps
    // back from 1 to 0 because index 1 no longer exists.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(placeData.columnBalancing.currentBalancePage, 0);
    // A record with one living frame stays, reduced to that frame.
    ASSERT_EQ(pages[0].positions.size(), 2u);
    EXPECT_EQ(pages[0].positions[0].pageItems, std::set<goxPageItemIDData>{goneID});
    EXPECT_EQ(pages[0].positions[1].pageItems, std::set<goxPageItemIDData>{aliveID});

    // Nothing more to clean: the balance page stays.
    EXPECT_FALSE(handler().removeDeadBalanceRecords(placeData));
    // The gone frame still named by the P-1 record does not count as work left, otherwise the call
    // would report a change every time.
    EXPECT_EQ(placeData.columnBalancing.currentBalancePage, 0);
}

}  // namespace goxModularTrackingTest
