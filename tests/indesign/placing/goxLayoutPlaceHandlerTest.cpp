// Layout pickup over the stand-in host: which source frames are picked up (the object's frames,
// unbound frames overlapping them on the same spread, pickups turned by an observer, one spread
// only, groups decided by their members, excluded frames), where the copies land, the events in
// their order, the one prefetch for all copies and the moves of the place location.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PickupDocs.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVAUtils.h"
#include "goxCachedDocHelper.h"
#include "goxDocumentCache.h"
#include "goxLayoutPlaceHandler.h"
#include "goxPlaceHandler.h"
#include "inKOVACachedDocHelper.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "support/CachedLog.h"
#include "support/LogicEventDoubles.h"

namespace goxLayoutPlaceHandlerTest {

using namespace host;
using pickupdocs::PickupTest;

class LayoutPickup : public PickupTest {
protected:
    bool pickup(goxPlaceData& data)
    {
        goxLayoutPlaceHandler handler(*source, *destination, data, false);
        return handler.place();
    }
    // The request at this offset from the destination page's top-left corner.
    goxPlaceData requestAt(const std::wstring& product, std::vector<std::wstring> versions, double x, double y)
    {
        const PMRect page = pageRect(target, 0);
        return request(product, std::move(versions), page.left + x, page.top + y);
    }
    // Top-left corner of the destination frames together.
    PMRect copiedExtent() const
    {
        PMRect all;
        bool first = true;
        for (UID copy : destinationFrames()) {
            const PMRect b = boundsIn(target, copy);
            if (first)
                all = b;
            all.left = std::min(all.left, b.left);
            all.top = std::min(all.top, b.top);
            all.right = std::max(all.right, b.right);
            all.bottom = std::max(all.bottom, b.bottom);
            first = false;
        }
        return all;
    }
};

// Records, per source frame offered, the pickup decision it came with; may turn some.
class PickupRecorder : public kovatest::EventObserverDouble {
public:
    PickupRecorder()
    {
        action = [this](goxKOVALogicEvent& hub) {
            if (hub.getEvent() != goxKOVALogicEvent::kNotifyItemPickup)
                return;
            const UID frame = PickupTest::uidOf(hub.getPageItem());
            offered.emplace_back(frame, hub.getValue(L"pickupItemState") == L"1");
            const auto turn = turned.find(frame);
            if (turn != turned.end())
                hub.setValue(L"pickupItemState", turn->second ? L"1" : L"0");
        };
    }
    std::vector<std::pair<UID, bool>> offered;
    std::map<UID, bool> turned;
};

TEST_F(LayoutPickup, ObjectFramesAndOverlappingUnboundFramesOfTheirSpreadAreCopied)
{
    addSpread(1);
    const UID object = sourceFrame({100, 100, 200, 200});
    setData(object, productData(L"P100", {L"V-300"}));
    const UID overlapping = sourceFrame({150, 150, 250, 260});
    const UID touching = sourceFrame({200, 100, 260, 200});  // shares the object's right edge only
    sourceFrame({100, 100, 200, 200}, u"Layer 1", 1);        // overlaps it, on the other spread

    PickupRecorder events;
    goxPlaceData data = requestAt(L"P100", {L"V-300"}, 50, 60);
    EXPECT_TRUE(pickup(data));

    // The object's frame first, then the unbound frames of its spread; the one on the other
    // spread is not even offered.
    EXPECT_EQ(events.offered, (std::vector<std::pair<UID, bool>>{{object, true}, {overlapping, true}, {touching, false}}));
    EXPECT_EQ(events.seen, (std::vector<std::wstring>{L"beforeLayoutPickup", L"notifyItemPickup", L"notifyItemPickup",
                                                      L"notifyItemPickup", L"completedMountItems",
                                                      L"afterLayoutPickup"}));
    ASSERT_EQ(destinationFrames().size(), 2u);
    // Without placement records the copies' top-left corner lands on the location (the pages
    // have the same middle), and the next mount starts below the lowest copy.
    const PMRect page = pageRect(target, 0);
    const PMRect copies = copiedExtent();
    EXPECT_DOUBLE_EQ(copies.left, page.left + 50);
    EXPECT_DOUBLE_EQ(copies.top, page.top + 60);
    EXPECT_DOUBLE_EQ(copies.bottom - copies.top, 160.0);
    EXPECT_DOUBLE_EQ(data.destLocation.y, copies.bottom);
    EXPECT_EQ(alertsText(), "");
}

TEST_F(LayoutPickup, ObserversTurnThePickupOfOtherObjectsOnAndOfTheObjectOff)
{
    const UID object = sourceFrame({100, 100, 200, 200});
    setData(object, productData(L"P100", {L"V-300"}));
    const UID other = sourceFrame({300, 100, 400, 200});
    setData(other, productData(L"P101", {L"V-300"}));

    {
        PickupRecorder events;
        events.turned[other] = true;
        goxPlaceData data = requestAt(L"P100", {L"V-300"}, 50, 60);
        EXPECT_TRUE(pickup(data));
        EXPECT_EQ(events.offered, (std::vector<std::pair<UID, bool>>{{object, true}, {other, false}}));
        EXPECT_EQ(destinationFrames().size(), 2u);
    }
    {
        PickupRecorder events;
        events.turned[object] = false;
        goxPlaceData data = requestAt(L"P100", {L"V-300"}, 50, 400);
        EXPECT_FALSE(pickup(data));
        EXPECT_EQ(destinationFrames().size(), 2u) << "nothing more copied";
        EXPECT_EQ(alertsWith("0xa7a00kKOVANoDataMountedKey"), 1u);
        EXPECT_DOUBLE_EQ(data.destLocation.y, pageRect(target, 0).top + 400);
    }
}

TEST_F(LayoutPickup, FramesOfTheObjectOnLaterSpreadsAreDroppedWithOneAlert)
{
    addSpread(1);
    addSpread(1);
    for (int32_t spread = 0; spread < 3; ++spread)
        setData(sourceFrame({100, 100, 200, 200}, u"Layer 1", spread), productData(L"P100", {L"V-300"}));

    PickupRecorder events;
    goxPlaceData data = requestAt(L"P100", {L"V-300"}, 50, 60);
    EXPECT_TRUE(pickup(data));
    EXPECT_EQ(destinationFrames().size(), 1u);
    EXPECT_EQ(events.offered.size(), 1u);
    EXPECT_EQ(alertsWith("0xa7a00kinKOVALogicLayoutOneSpreadStringKey"), 1u);
}

TEST_F(LayoutPickup, GroupsAreDecidedByTheirSectionParentOrTheirFirstDecidingMember)
{
    // A group without data of its own, whose first member with an object names the product.
    const UID plain = sourceFrame({100, 100, 150, 150});
    const UID member = sourceFrame({160, 100, 200, 150});
    setData(member, productData(L"P100", {L"V-300"}));
    const UID byMember = group(*db, {plain, member});
    // A template section group whose parent object is the product.
    const UID a = sourceFrame({300, 100, 350, 150});
    const UID b = sourceFrame({360, 100, 400, 150});
    const UID section = group(*db, {a, b});
    goxKOVAPageItemDataHolder sectionData;
    sectionData.attribID.setSourceRef(goxAttribID::SourceRefID(L"Children"), L"");
    sectionData.parentObjectRef = goxKOVAObjectRef(L"P100", L"Product");
    setData(section, sectionData);
    // A group of unbound frames far from the others: an unbound candidate that overlaps nothing.
    const UID c = sourceFrame({100, 500, 150, 550});
    const UID d = sourceFrame({160, 500, 200, 550});
    const UID unbound = group(*db, {c, d});
    // A group whose member belongs to another product.
    const UID e = sourceFrame({100, 300, 150, 350});
    setData(e, productData(L"P101", {L"V-300"}));
    const UID f = sourceFrame({160, 300, 200, 350});
    const UID other = group(*db, {e, f});

    goxPlaceData data = requestAt(L"P100", {L"V-300"}, 50, 60);
    goxLayoutPlaceHandler handler(*source, *destination, data, false);
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    const std::vector<std::pair<UID, int>> cases = {{byMember, 1}, {section, 1}, {unbound, 0}, {other, 2},
                                                    {member, 1},   {plain, 0},   {e, 2}};
    for (const auto& [frame, state] : cases) {
        const std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(UIDRef(db, frame));
        EXPECT_EQ(handler.getItemState(item, filter), state) << "frame " << frame;
    }

    PickupRecorder events;
    EXPECT_TRUE(handler.place());
    EXPECT_EQ(destinationFrames().size(), 2u) << "the two groups of the product, as groups";
    std::vector<UID> offered;
    for (const auto& [frame, add] : events.offered)
        offered.push_back(frame);
    EXPECT_EQ(offered, (std::vector<UID>{byMember, section, other, unbound}));
}

TEST_F(LayoutPickup, FurnitureNotesAndThePlanNoteLayerAreNeverPickedUp)
{
    struct Case {
        const char* name;
        goxKOVAPageItemDataHolder::FrameType type;
        const wchar_t* noteID;
        std::u16string layer;
        const wchar_t* noteLayerSetting;
        bool picked;
    };
    const std::vector<Case> cases = {
        {"furniture", goxKOVAPageItemDataHolder::FURNITURE, L"", u"Layer 1", L"Notes", false},
        {"note", goxKOVAPageItemDataHolder::NO_FRAME_TYPE, L"N1", u"Layer 1", L"Notes", false},
        {"plan-note layer", goxKOVAPageItemDataHolder::NO_FRAME_TYPE, L"", u"Plan notes", L"Plan notes", false},
        {"Notes layer, default setting", goxKOVAPageItemDataHolder::NO_FRAME_TYPE, L"", u"Notes", L"Notes", false},
        {"Notes layer, empty setting", goxKOVAPageItemDataHolder::NO_FRAME_TYPE, L"", u"Notes", L"", true},
        {"plain frame", goxKOVAPageItemDataHolder::NO_FRAME_TYPE, L"", u"Layer 1", L"Plan notes", true},
    };
    const goxKOVAAppDataHolder saved = goxKOVAUtils::getKOVAAppDataHolder();
    for (const Case& c : cases) {
        freshSource();
        const UID item = sourceFrame({100, 100, 200, 200}, c.layer);
        goxKOVAPageItemDataHolder data = productData(L"P100", {L"V-300"});
        data.frameType = c.type;
        data.noteID = c.noteID;
        setData(item, data);
        goxKOVAAppDataHolder preferences = saved;
        preferences.noteLayer = c.noteLayerSetting;
        goxKOVAUtils::setKOVAAppDataHolder(preferences);

        goxPlaceData request = requestAt(L"P100", {L"V-300"}, 50, 60);
        goxLayoutPlaceHandler handler(*source, *destination, request, false);
        const std::unique_ptr<goxPageItem> page = inKOVALogicUtils::createPageItem(UIDRef(db, item));
        EXPECT_EQ(handler.isItemToProcess(page, 0), c.picked) << c.name;
        EXPECT_EQ(handler.place(), c.picked) << c.name;
    }
    goxKOVAUtils::setKOVAAppDataHolder(saved);

    // A frame the iterator finds on no page is logged and not copied.
    const UID item = sourceFrame({100, 100, 200, 200});
    goxPlaceData request = requestAt(L"P100", {L"V-300"}, 50, 60);
    goxLayoutPlaceHandler handler(*source, *destination, request, false);
    kovatest::CachedLog log;
    EXPECT_FALSE(handler.isItemToProcess(inKOVALogicUtils::createPageItem(UIDRef(db, item)), -1));
    EXPECT_FALSE(handler.isItemToProcess(nullptr, 0));
    EXPECT_EQ(log.count("Page item returns invalid page index -1, not copied"), 1u);
    EXPECT_EQ(log.count("Bad page item in isItemToProcess - 0"), 1u);
}

TEST_F(LayoutPickup, OnlyThePickupLayersTakePartWhenTheVersionHasLayerMappings)
{
    const UID onProducts = sourceFrame({100, 100, 200, 200}, u"Products EN");
    setData(onProducts, productData(L"P100", {L"V-100"}));
    const UID onOther = sourceFrame({120, 120, 220, 220}, u"Layer 1");
    setData(onOther, productData(L"P100", {L"V-100"}));

    goxPlaceData data = requestAt(L"P100", {L"V-100"}, 50, 60);
    goxLayoutPlaceHandler handler(*source, *destination, data, false);
    EXPECT_FALSE(handler.isSingleUnmappedVersion());
    EXPECT_TRUE(handler.isItemToProcess(inKOVALogicUtils::createPageItem(UIDRef(db, onProducts)), 0));
    EXPECT_FALSE(handler.isItemToProcess(inKOVALogicUtils::createPageItem(UIDRef(db, onOther)), 0));
    EXPECT_TRUE(handler.place());
    const std::vector<UID> copies = destinationFrames();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(inKOVALogicUtils::createPageItem(UIDRef(target, copies[0]))->getLayerName(), L"Products EN");
}

TEST_F(LayoutPickup, SharedPlacementRecordsKeepTheirOffsetsAndMixedOnesDoNot)
{
    struct Case {
        const char* name;
        double firstXd, firstYd, secondXd, secondYd;
        double left, top;  // where the copies' extent lands, from the location
    };
    // The object's frames span (100, 100) to (260, 220); the unbound frame starts 20 further left.
    // Records of another plan differ from the first one.
    const std::vector<Case> cases = {
        {"shared", 10, 15, 10, 15, 10 - 20, 15},
        {"mixed", 10, 15, 30, 15, 0, 0},
    };
    for (const Case& c : cases) {
        freshSource();
        const UID first = sourceFrame({100, 100, 200, 200});
        const UID second = sourceFrame({160, 120, 260, 220});
        sourceFrame({80, 150, 120, 180});  // unbound, overlapping the first
        if (c.firstXd == c.secondXd) {
            placedOn({first, second}, L"P100", c.firstXd, c.firstYd);
        } else {
            placedOn({first}, L"P100", c.firstXd, c.firstYd);
            placedOn({second}, L"P100", c.secondXd, c.secondYd, L"PP1");
        }
        target = newDocument();
        destination = std::make_unique<goxDocument>(new inKOVADocumentHelper(target->GetRootRef()));
        goxPlaceData data = requestAt(L"P100", {L"V-300"}, 50, 40);
        goxLayoutPlaceHandler handler(*source, *destination, data, false);
        EXPECT_TRUE(handler.place()) << c.name;
        ASSERT_EQ(destinationFrames().size(), 3u) << c.name;
        const PMRect page = pageRect(target, 0);
        EXPECT_DOUBLE_EQ(copiedExtent().left, page.left + 50 + c.left) << c.name;
        EXPECT_DOUBLE_EQ(copiedExtent().top, page.top + 40 + c.top) << c.name;
        EXPECT_DOUBLE_EQ(data.destLocation.y, copiedExtent().bottom) << c.name;
    }
}

TEST_F(LayoutPickup, TheLocationMovesOnOnlyWhenTheFramesRunStrictlyPastTheFirstColumn)
{
    goxPlaceData probe = requestAt(L"P100", {L"V-300"}, 50, 60);
    goxLayoutPlaceHandler measuring(*source, *destination, probe, false);
    ASSERT_FALSE(measuring.getPageModel().fColumns.empty());
    const goxColumnData column = measuring.getPageModel().fColumns.front();
    const double height = 100;

    struct Case {
        const char* name;
        double y;
        bool moves;
    };
    const std::vector<Case> cases = {
        {"ends on the column bottom", column.fBottom - height, false},
        {"ends past the column bottom", column.fBottom - height + 1, true},
        {"starts on the column top", column.fTop, false},
        {"starts above the column top", column.fTop - 1, false},
    };
    for (const Case& c : cases) {
        // Bounds taller than the column for the two cases at the top.
        const double tall = c.y <= column.fTop ? column.fBottom - column.fTop + 50 : height;
        goxPlaceData data = request(L"P100", {L"V-300"}, column.fLeft + 5, c.y);
        goxLayoutPlaceHandler handler(*source, *destination, data, false);
        kovatest::EventObserverDouble events;
        handler.validatePlaceLocation(goxSpaceUsageModel::Rectangle(0, 0, 50, tall));
        const bool moved = data.destLocation.y != c.y || data.destLocation.x != column.fLeft + 5;
        EXPECT_EQ(moved, c.moves) << c.name;
        // Moving on may add a page in between.
        if (c.moves) {
            ASSERT_GE(events.seen.size(), 2u) << c.name;
            EXPECT_EQ(events.seen.front(), L"beforeRelocateMountItems");
            EXPECT_EQ(events.seen.back(), L"afterRelocateMountItems");
        } else {
            EXPECT_TRUE(events.seen.empty()) << c.name;
        }
    }

}

TEST_F(LayoutPickup, FramesRunningPastAnEvenLastPageGetAFacingPage)
{
    auto command = CmdUtils::CreateCommand(kNewSpreadCmdBoss);
    command->query<NewSpreadCmdData>()->Set(target->GetRootRef(), 1, -1, 0, 1, 0, 0, 0, kPMPageSizeNeighbor);
    ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    ASSERT_EQ(destination->getHelper()->getNumPages(), 2);
    const PMRect second = pageRect(target, 1);
    // Ending on the page edge adds nothing; one point past it adds the facing page once.
    for (double width : {second.right - second.left - 100, second.right - second.left - 99}) {
        goxPlaceData data = request(L"P100", {L"V-300"}, second.left + 100, second.top + 100);
        goxLayoutPlaceHandler handler(*source, *destination, data, false);
        handler.validatePlaceLocation(goxSpaceUsageModel::Rectangle(0, 0, width, 50));
    }
    EXPECT_EQ(destination->getHelper()->getNumPages(), 3);
}

TEST_F(LayoutPickup, TheCopiesAreUpdatedWithTheServersValuesFromOnePrefetch)
{
    // Text frames as a mount left them: each tag names the object, its context, workspace and
    // version, and shows an old value.
    std::vector<UID> frames;
    for (int i = 0; i < 3; ++i) {
        ensureLayer(db, u"Products EN");
        const UID spline = TextFrames::CreateTextFrame(UIDRef(db, spreadLayer(*db, 0, u"Products EN")),
                                                       {100.0 + 60 * i, 100, 150.0 + 60 * i, 150}, 1);
        const UID story = storyOf(spline);
        insert(story, 0, u"Name: old");
        const XMLReference tag(db, element(story, 6, 9));
        for (const auto& [key, value] : {std::pair{u"A", u"attr.name"}, {u"O", u"P100"}, {u"OT", u"Product"},
                                         {u"C", u"1"}, {u"W", u"Main"}, {u"VO", u"V-100"}})
            ASSERT_EQ(QueryUtils<XMLAttributeCommands>()->CreateAttribute(tag, key, value), kSuccess);
        setData(spline, productData(L"P100", {L"V-100"}));
        frames.push_back(spline);
    }
    goxPlaceData data = requestAt(L"P100", {L"V-100"}, 50, 50);
    const int before = calls("getObjectList");
    EXPECT_TRUE(pickup(data));
    EXPECT_EQ(calls("getObjectList") - before, 1);
    const std::vector<UID> copies = destinationFrames();
    ASSERT_EQ(copies.size(), 3u);
    for (UID copy : copies) {
        const std::u32string text = target->query<TextModel>(TextFrames::storyOf(*target, copy))->text.str();
        EXPECT_NE(text.find(U"X100 Camera, autumn edition"), std::u32string::npos) << "copy " << copy;
        EXPECT_EQ(text.find(U"old"), std::u32string::npos) << "copy " << copy;
    }
}

TEST_F(LayoutPickup, ThePlaceEntryPointPicksUpFromTheServersLayoutDocumentForMountType3)
{
    goxCachedDocHelper::Factory::Implementation* factoryBefore =
        goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
    // X100 Camera's text and image frames and the caption box overlapping the image; not the
    // box beside them, the furniture or the other product's frame on the second spread.
    goxPlaceData data = requestAt(L"P100", {L"V-100"}, 50, 60);
    data.mountSource = L"D20";
    data.overrideDefaultTemplate = true;
    kovatest::EventObserverDouble events;
    EXPECT_TRUE(goxPlaceHandler::placeObject(*destination, data)) << alertsText();
    const std::vector<UID> copies = destinationFrames();
    EXPECT_EQ(copies.size(), 3u);
    for (UID copy : copies)
        EXPECT_EQ(inKOVALogicUtils::createPageItem(UIDRef(target, copy))->getLayerName(), L"Products EN");
    EXPECT_EQ(events.seen.front(), L"beforeMount");
    EXPECT_EQ(events.seen[1], L"beforeLayoutPickup");
    EXPECT_EQ(events.seen.back(), L"afterMount");
    EXPECT_EQ(events.seen[events.seen.size() - 2], L"afterLayoutPickup");

    goxDocumentCache::it().flush(false);
    goxCachedDocHelper::Factory::install(factoryBefore);
}

// A user's layout place of several objects goes on past those it cannot pick up: an object the
// server does not know and one the layout holds no frame of are named, each with why, and the
// frames of the others are copied.
TEST_F(LayoutPickup, APlaceOfSeveralObjectsCopiesTheOthersAndNamesEveryObjectLeftOut)
{
    goxCachedDocHelper::Factory::Implementation* factoryBefore =
        goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
    kovatest::CachedLog log;
    goxPlaceData data = requestAt(L"P100", {L"V-100"}, 50, 60);
    data.appendItem(goxKOVAObjectRef(L"P999", L"Product"));
    data.appendItem(goxKOVAObjectRef(L"P110", L"Product"));
    data.appendItem(goxKOVAObjectRef(L"P101", L"Product"));
    data.mountSource = L"D20";
    data.overrideDefaultTemplate = true;
    data.nothingWithoutData = true;  // as a user's place asks
    EXPECT_FALSE(goxPlaceHandler::place(*destination, data, L""));
    std::u32string texts;
    for (UID copy : destinationFrames())
        if (TextFrames::storyOf(*target, copy) != kInvalidUID)
            texts += target->query<TextModel>(TextFrames::storyOf(*target, copy))->text.str();
    EXPECT_NE(texts.find(U"X100 Camera"), std::u32string::npos);
    EXPECT_NE(texts.find(U"X200 Camera"), std::u32string::npos);
    EXPECT_EQ(log.count("Nothing placed for P999 (no object P999 on the server), P110 (the layout D20 holds no frame "
                        "of it)"),
              1u);

    goxDocumentCache::it().flush(false);
    goxCachedDocHelper::Factory::install(factoryBefore);
}

}  // namespace goxLayoutPlaceHandlerTest
