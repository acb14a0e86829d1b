// Multi-state objects through the host layer: the state scans that find the detail state and the
// state a button switches to, copying a detail state from one object into another, and the
// detail view that no running tablet placement publishes.
#include <gtest/gtest.h>

#include "FrameFixture.h"
#include "goxTabletModularPlaceHandler.h"
#include "host/Interactive.h"
#include "host/LayoutUtils.h"
#include "inKOVAPageItemDataPersist.h"
#include "inKOVAPageItemMultiStateHelper.h"
#include "support/CachedLog.h"

namespace inKOVAPageItemMultiStateTest {

using namespace frametest;
using Helper = inKOVAPageItemMultiStateHelper;
constexpr int32_t kDetail = goxKOVAPageItemDataHolder::DETAIL_VIEW;

class MultiStateTest : public FrameTest {
protected:
    Database* db = nullptr;
    UID layer = kInvalidUID;
    void SetUp() override
    {
        FrameTest::SetUp();
        db = newDocument();
        layer = spreadLayer(*db, 0);
    }
    // A multi-state object with a state per frame type (-1: a state item without frame data).
    UID mso(const std::vector<int32_t>& types, const std::vector<std::u16string>& names = {})
    {
        UID made = kInvalidUID;
        change([&] {
            made = db->createObject(kMultiStateObjectBoss);
            db->modify<Hierarchy>(made)->parent = layer;
            db->modify<Hierarchy>(layer)->children.push_back(made);
        });
        const AppearanceItemFacade* facade = QueryUtils<AppearanceItemFacade>();
        for (size_t i = 0; i < types.size(); ++i) {
            const UID content = frame(*db, layer, {0, 0, 40, 40});
            const int32_t at = db->query<AppearanceList>(made)->GetPositionForNewState();
            EXPECT_EQ(facade->AddState(UIDRef(db, made), UIDList(db, {content}), at), kSuccess) << HostText::toUTF8(session.GetGlobalErrorString());
            facade->SetStateName(UIDRef(db, made), at, i < names.size() ? names[i] : u"State");
            const UID item = db->query<AppearanceList>(made)->states[i].item;
            if (types[i] < 0) {
                db->hideComponent(item, IID_IINKOVAPAGEITEMDATA);
                continue;
            }
            change([&] {
                goxKOVAPageItemDataHolder data;
                data.frameType = static_cast<goxKOVAPageItemDataHolder::FrameType>(types[i]);
                db->modify<IinKOVAPageItemData>(item)->setData(data);
            });
        }
        return made;
    }
    const AppearanceList& states(UID m) const { return *db->query<AppearanceList>(m); }
    int32_t position(UID m) const { return states(m).positionOf(states(m).GetActiveState()); }
};

TEST_F(MultiStateTest, TheScansFindTheirStateAndLeaveTheLastLookedAtActive)
{
    // No states: -1 for both, the object unchanged.
    const UID empty = mso({});
    const std::string before = text(*db);
    Helper none(UIDRef(db, empty));
    EXPECT_EQ(none.getDetailState(), -1);
    EXPECT_EQ(none.getState(goxPageItemMultiStateHelper::NormalState, goxKOVAObjectRef()), -1);
    EXPECT_FALSE(none.hasDetailViewState());
    EXPECT_TRUE(sameAs(*db, before));

    // The second of three the only detail state.
    const UID three = mso({1, kDetail, 1});
    Helper helper(UIDRef(db, three));
    EXPECT_EQ(helper.getDetailState(), states(three).GetNthState(1));
    EXPECT_EQ(position(three), 1);
    EXPECT_TRUE(helper.hasDetailViewState());
    EXPECT_EQ(helper.getState(goxPageItemMultiStateHelper::NormalState, goxKOVAObjectRef()), states(three).GetNthState(0));
    EXPECT_EQ(position(three), 0);

    // A detail state for an object no state shows: -1, the last state active.
    const goxKOVAObjectRef p100(L"P100", L"Product");
    EXPECT_EQ(helper.getState(goxPageItemMultiStateHelper::DetailState, p100), -1);
    EXPECT_EQ(position(three), 2);
    // An unknown option ends the scan at the first child.
    EXPECT_EQ(helper.getState(static_cast<goxPageItemMultiStateHelper::StateOption>(2), goxKOVAObjectRef()), -1);
    EXPECT_EQ(position(three), 0);

    // A state item without frame data ends the scan.
    const UID bare = mso({1, -1, kDetail});
    kovatest::CachedLog log;
    EXPECT_EQ(Helper(UIDRef(db, bare)).getDetailState(), -1);
    EXPECT_EQ(log.count("itemData"), 1u);
    EXPECT_EQ(Helper(UIDRef(db, bare)).getState(goxPageItemMultiStateHelper::NormalState, goxKOVAObjectRef()),
              states(bare).GetNthState(0));
}

TEST_F(MultiStateTest, ADetailStateIsCopiedAsANewActiveStateNamedWithTheCount)
{
    const UID source = mso({1, kDetail}, {u"Normal", u"Detail"});
    const UID target = mso({1, 1}, {u"A", u"B"});
    Helper into(UIDRef(db, target));
    Helper from(UIDRef(db, source));
    kovatest::CachedLog log;
    into.addDetailViewFrom(&from);
    ASSERT_EQ(states(target).GetStateCount(), 3);
    EXPECT_EQ(states(target).states[2].name, u"Detail2");
    EXPECT_EQ(position(target), 2);
    // The copy is a detail view, in front of the layer's items, its frame copied.
    EXPECT_EQ(db->query<IinKOVAPageItemData>(states(target).states[2].item)->getData().frameType, kDetail);
    EXPECT_EQ(db->query<Hierarchy>(layer)->children.back(), target);
    EXPECT_EQ(db->query<Hierarchy>(states(target).states[2].item)->children.size(), 1u);
    EXPECT_EQ(log.count("Created state with name Detail2, active state name is Detail2 (list has 3 states)"), 1u);
    EXPECT_EQ(into.getDetailState(), states(target).GetNthState(2));

    // A failed bring to front is reported and the copy goes on.
    session.commands().injectFailure(kBringToFrontCmdBoss, 5, u"no room", 1);
    into.addDetailViewFrom(&from);
    EXPECT_EQ(states(target).GetStateCount(), 4);
    EXPECT_EQ(log.count("Bring to front failed (5 : no room)"), 1u);
    EXPECT_EQ(session.GetGlobalErrorCode(), kSuccess);
    session.clearAlerts();

    // A source without a detail state copies nothing.
    const UID plain = mso({1});
    Helper plainHelper(UIDRef(db, plain));
    into.addDetailViewFrom(&plainHelper);
    EXPECT_EQ(states(target).GetStateCount(), 4);
}

TEST_F(MultiStateTest, NoTabletPlacementRunsSoThereIsNoDetailView)
{
    EXPECT_EQ(goxTabletModularPlaceHandler::getDetailView(), nullptr);
}

} // namespace inKOVAPageItemMultiStateTest
