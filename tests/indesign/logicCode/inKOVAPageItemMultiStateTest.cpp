// Multi-state objects through the host layer: the state scans that find the detail state and the
// state a button switches to, copying a detail state from one object into another, and the
// detail view that no running tablet placement publishes; the button helper's behaviours.
#include <gtest/gtest.h>

#include "FrameFixture.h"
#include "goxTabletModularPlaceHandler.h"
#include "host/Interactive.h"
#include "host/LayoutUtils.h"
#include "inKOVAPageItemDataPersist.h"
#include "goxPageItemButton.h"
#include "goxPageItemMultiState.h"
#include "goxQueryHolder.h"
#include "goxUpdateOptions.h"
#include "goxXMLElement.h"
#include "inKOVAPageItemButtonHelper.h"
#include "inKOVAPageItemGroupHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemMultiStateHelper.h"
#include "support/CachedLog.h"

namespace inKOVAPageItemMultiStateTest {

using namespace frametest;
using Helper = inKOVAPageItemMultiStateHelper;
// Kept as a plain integer so that it can stand in the same list as the other frame types and the
// -1 that mso() accepts.
constexpr int32_t kDetail = goxKOVAPageItemDataHolder::DETAIL_VIEW;

// The helper's answers are checked against the appearance list of the object, which the two small
// readers at the end fetch from the database. States are compared by their ID and the active one
// by its index, and the two must not be mixed up.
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
            // Parent and child list are two separate links and have to be set together, or the
            // object would be reachable from one side only.
            db->modify<Hierarchy>(made)->parent = layer;
            db->modify<Hierarchy>(layer)->children.push_back(made);
        });
        const AppearanceItemFacade* facade = QueryUtils<AppearanceItemFacade>();
        for (size_t i = 0; i < types.size(); ++i) {
            const UID content = frame(*db, layer, {0, 0, 40, 40});
            // The position is asked for again in each round, because every added state makes the
            // list longer. The lookup of states[i] further down depends on new states going to the
            // end in the order of the types.
            const int32_t at = db->query<AppearanceList>(made)->GetPositionForNewState();
            EXPECT_EQ(facade->AddState(UIDRef(db, made), UIDList(db, {content}), at), kSuccess) << HostText::toUTF8(session.GetGlobalErrorString());
            // When fewer names than types are given, the remaining states are called "State".
            facade->SetStateName(UIDRef(db, made), at, i < names.size() ? names[i] : u"State");
            const UID item = db->query<AppearanceList>(made)->states[i].item;
            // Such a state keeps its item but loses the data interface. The jump to the next round
            // also keeps the negative number from being cast to a frame type.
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
    // The result of the query is dereferenced without a check, so the UID must belong to an object
    // with an appearance list. The list is read anew at each call and shows the state after the
    // latest command.
    const AppearanceList& states(UID m) const { return *db->query<AppearanceList>(m); }
    int32_t position(UID m) const { return states(m).positionOf(states(m).GetActiveState()); }
};

// To look at a state the scan makes it the active one. The active position therefore tells how far
// a scan got, and callers must expect the object to show another state afterwards.
TEST_F(MultiStateTest, TheScansFindTheirStateAndLeaveTheLastLookedAtActive)
{
    // No states: -1 for both, the object unchanged.
    const UID empty = mso({});
    // The text of the document is kept so that a scan without any states can be shown to have
    // written nothing.
    const std::string before = text(*db);
    Helper none(UIDRef(db, empty));
    EXPECT_EQ(none.getDetailState(), -1);
    EXPECT_EQ(none.getState(goxPageItemMultiStateHelper::NormalState, goxKOVAObjectRef()), -1);
    EXPECT_FALSE(none.hasDetailViewState());
    EXPECT_TRUE(sameAs(*db, before));

    // The second of three the only detail state.
    const UID three = mso({1, kDetail, 1});
    Helper helper(UIDRef(db, three));
    // The answer is the ID of the state and not its index, so it is compared with the second entry
    // of the list. The index 1 is checked through the active position.
    EXPECT_EQ(helper.getDetailState(), states(three).GetNthState(1));
    EXPECT_EQ(position(three), 1);
    EXPECT_TRUE(helper.hasDetailViewState());
    // The active state is the second one at this point, yet the first is found. A scan starts at
    // the beginning of the list and not at the active state.
    EXPECT_EQ(helper.getState(goxPageItemMultiStateHelper::NormalState, goxKOVAObjectRef()), states(three).GetNthState(0));
    EXPECT_EQ(position(three), 0);

    // A detail state for an object no state shows: -1, the last state active.
    const goxKOVAObjectRef p100(L"P100", L"Product");
    // The second state is a detail view but has no object set, so it does not match P100. The scan
    // goes on to the end and leaves the index 2 active.
    EXPECT_EQ(helper.getState(goxPageItemMultiStateHelper::DetailState, p100), -1);
    EXPECT_EQ(position(three), 2);
    // An unknown option ends the scan at the first child.
    EXPECT_EQ(helper.getState(static_cast<goxPageItemMultiStateHelper::StateOption>(2), goxKOVAObjectRef()), -1);
    // The last state was active before the call. Index 0 now shows that the scan looked at the
    // first state and then stopped.
    EXPECT_EQ(position(three), 0);

    // A state item without frame data ends the scan.
    const UID bare = mso({1, -1, kDetail});
    kovatest::CachedLog log;
    // The third state is a detail view but is not reached, because the scan ends at the second
    // with one message. The normal state in the next check is found all the same, since the first
    // state matches before the bare one comes up.
    EXPECT_EQ(Helper(UIDRef(db, bare)).getDetailState(), -1);
    EXPECT_EQ(log.count("itemData"), 1u);
    EXPECT_EQ(Helper(UIDRef(db, bare)).getState(goxPageItemMultiStateHelper::NormalState, goxKOVAObjectRef()),
              states(bare).GetNthState(0));
}

// The state is appended behind the existing ones and made active. With two states in the target,
// the name gets the number 2 and the new state the index 2.
TEST_F(MultiStateTest, ADetailStateIsCopiedAsANewActiveStateNamedWithTheCount)
{
    const UID source = mso({1, kDetail}, {u"Normal", u"Detail"});
    const UID target = mso({1, 1}, {u"A", u"B"});
    Helper into(UIDRef(db, target));
    Helper from(UIDRef(db, source));
    kovatest::CachedLog log;
    into.addDetailViewFrom(&from);
    // A fatal check, because the lines below read states[2] and would go past the end of a shorter
    // list.
    ASSERT_EQ(states(target).GetStateCount(), 3);
    EXPECT_EQ(states(target).states[2].name, u"Detail2");
    EXPECT_EQ(position(target), 2);
    // The copy is a detail view, in front of the layer's items, its frame copied.
    EXPECT_EQ(db->query<IinKOVAPageItemData>(states(target).states[2].item)->getData().frameType, kDetail);
    EXPECT_EQ(db->query<Hierarchy>(layer)->children.back(), target);
    EXPECT_EQ(db->query<Hierarchy>(states(target).states[2].item)->children.size(), 1u);
    EXPECT_EQ(log.count("Created state with name Detail2, active state name is Detail2 (list has 3 states)"), 1u);
    // The copy counts as a detail view for the target's own scan as well. The first two states are
    // not, so the scan has to arrive at the third.
    EXPECT_EQ(into.getDetailState(), states(target).GetNthState(2));

    // A failed bring to front is reported and the copy goes on.
    session.commands().injectFailure(kBringToFrontCmdBoss, 5, u"no room", 1);
    // The failure is injected for one command only. The fourth state shows that the order of the
    // items on the layer is not a condition for the copy.
    into.addDetailViewFrom(&from);
    EXPECT_EQ(states(target).GetStateCount(), 4);
    EXPECT_EQ(log.count("Bring to front failed (5 : no room)"), 1u);
    // The error of the failed step must be cleared by the helper itself, so that it does not
    // affect the commands that come after it. The alert is left to the test.
    EXPECT_EQ(session.GetGlobalErrorCode(), kSuccess);
    session.clearAlerts();

    // A source without a detail state copies nothing.
    const UID plain = mso({1});
    Helper plainHelper(UIDRef(db, plain));
    // The source has a single state that is no detail view. Its scan answers -1 and the target
    // stays at four states.
    into.addDetailViewFrom(&plainHelper);
    EXPECT_EQ(states(target).GetStateCount(), 4);
}

// The fixture builds a button with one part below it, because the button helper looks at
// behaviours in two places: the list of the button and the lists of its parts.
class ButtonHelperTest : public MultiStateTest {
protected:
    UID button = kInvalidUID, part = kInvalidUID;
    void SetUp() override
    {
        MultiStateTest::SetUp();
        // The button's part: an appearance item around a frame.
        UIDList made(db);
        // The facade makes the part as an item of its own. It is hung below the button afterwards,
        // in the block that follows.
        QueryUtils<AppearanceItemFacade>()->CreateAppearanceItem(kAppearanceItemBoss,
                                                                 UIDList(db, {frame(*db, layer, {0, 0, 80, 20})}), &made);
        part = made[0];
        change([&] {
            button = db->createObject(kButtonItemBoss);
            db->modify<Hierarchy>(button)->parent = layer;
            db->modify<Hierarchy>(layer)->children.push_back(button);
            // The part must leave the layer's list before it goes under the button. Otherwise it
            // would be listed under two parents.
            std::erase(db->modify<Hierarchy>(layer)->children, part);
            db->modify<Hierarchy>(part)->parent = button;
            db->modify<Hierarchy>(button)->children.push_back(part);
        });
        // The setup runs commands too. The log is emptied so that a test sees only those it causes
        // itself.
        session.commands().clearLog();
    }
    // A behaviour of the class appended to the owner's list.
    UID behavior(UID owner, ClassID cls, const std::u16string& url)
    {
        const UID made = layout_test::addBehavior(*db, owner, cls, url);
        // Adding a behaviour also empties the command log, so a test has to check its commands
        // before it adds the next behaviour.
        session.commands().clearLog();
        return made;
    }
};

TEST_F(ButtonHelperTest, TheUrlIsTheFirstBehaviourWithDataAndChangesOnlyWhenItDiffers)
{
    inKOVAPageItemButtonHelper helper(UIDRef(db, button));
    // No URL behaviour: empty, nothing set, nothing made.
    behavior(button, kGoToNextPageBehaviorBoss, u"");
    EXPECT_EQ(helper.getButtonURLText(), L"");
    // The setter changes an existing URL behaviour but does not make a new one. With only a page
    // behaviour present it answers false and runs no command.
    EXPECT_FALSE(helper.setButtonURLText(L"https://x"));
    EXPECT_TRUE(session.commands().processedLog().empty());

    // The button's own list comes before its parts'; within a list, the first with data.
    behavior(part, kGoToURLBehaviorBoss, u"https://part");
    EXPECT_EQ(helper.getButtonURLText(), L"https://part");
    const UID url = behavior(button, kGoToURLBehaviorBoss, u"https://example.com/a");
    behavior(button, kGoToURLBehaviorBoss, u"https://example.com/later");
    // The part's behaviour was added first, but the button's own list is searched before it, so
    // the part's URL no longer counts. Of the two URLs on the button the earlier one is taken.
    EXPECT_EQ(helper.getButtonURLText(), L"https://example.com/a");

    // An equal URL processes nothing; another one is one command.
    session.commands().clearLog();
    // False means that nothing was changed, so an equal URL and a failed command give the same
    // answer. A caller cannot tell the two apart from the result alone.
    EXPECT_FALSE(helper.setButtonURLText(L"https://example.com/a"));
    EXPECT_TRUE(session.commands().processedLog().empty());
    EXPECT_TRUE(helper.setButtonURLText(L"https://example.com/b"));
    EXPECT_EQ(session.commands().processedLog(), std::vector<ClassID>{kChangeBehaviorCmdBoss});
    // The first URL behaviour of the button is the one rewritten, the same one that the getter
    // reads.
    EXPECT_EQ(db->query<BehaviorData>(url)->GetURL(), u"https://example.com/b");

    // A failed change answers false and leaves the URL.
    session.commands().injectFailure(kChangeBehaviorCmdBoss, kFailure, u"refused", 1);
    EXPECT_FALSE(helper.setButtonURLText(L"https://example.com/c"));
    // The error code and the alerts are cleared by the test, so that the injected failure does not
    // reach beyond this step.
    session.SetGlobalErrorCode(kSuccess);
    session.clearAlerts();
    EXPECT_EQ(db->query<BehaviorData>(url)->GetURL(), u"https://example.com/b");
}

TEST_F(ButtonHelperTest, AShowStateBehaviourTargetsTheStateOfTheMultiStateObject)
{
    inKOVAPageItemButtonHelper helper(UIDRef(db, button));
    const std::string before = text(*db);
    kovatest::CachedLog log;
    // The button's part makes a page item that is no multi-state object. The call must report this
    // and leave the document as it was, without a half-made behaviour.
    std::unique_ptr<goxPageItem> plain = inKOVALogicUtils::createPageItem(UIDRef(db, part));
    helper.setShowState(goxPageItemMultiStateHelper::NormalState, plain.get());
    EXPECT_EQ(log.count("mso != 0"), 1u);
    EXPECT_TRUE(sameAs(*db, before));

    const UID m = mso({kDetail, 1});
    const UIDRef ref(db, m);
    // The item is put together by hand with all three helpers on the same reference, so that the
    // scan and the new behaviour speak of the same object.
    goxPageItemMultiState multiState(new inKOVAPageItemHelper(ref), new inKOVAPageItemGroupHelper(ref),
                                     new inKOVAPageItemMultiStateHelper(ref));
    // The detail state comes first in this object, so the normal state is the second one. A result
    // that simply took the first state would fail here.
    helper.setShowState(goxPageItemMultiStateHelper::NormalState, &multiState);
    const BehaviorList* list = db->query<BehaviorList>(button);
    ASSERT_EQ(list->GetBehaviorCount(), 1);
    const BehaviorData* data = db->query<BehaviorData>(list->GetNthBehavior(0));
    EXPECT_EQ(data->target, m);
    EXPECT_EQ(data->targetState, states(m).GetNthState(1));
    EXPECT_EQ(data->event, kMouseUpEvent);
    // The detail state of the button's object: neither carries place data, so their (empty)
    // objects match.
    helper.setShowState(goxPageItemMultiStateHelper::DetailState, &multiState);
    // The second call adds another behaviour and does not replace the first. The list is queried
    // again because the call has changed it.
    ASSERT_EQ(db->query<BehaviorList>(button)->GetBehaviorCount(), 2);
    EXPECT_EQ(db->query<BehaviorData>(db->query<BehaviorList>(button)->GetNthBehavior(1))->targetState,
              states(m).GetNthState(0));
}

TEST_F(ButtonHelperTest, CreateMakesOneAppearanceItemOrAnswersEmpty)
{
    inKOVAPageItemButtonHelper helper(UIDRef(db, button));
    kovatest::CachedLog log;
    // Without an area the call must report the missing argument and return instead of reading
    // through the null pointer.
    helper.create(nullptr);
    EXPECT_EQ(log.count("pArea"), 1u);
    const UID area = frame(*db, layer, {0, 0, 30, 30});
    std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(UIDRef(db, area));
    const goxPageItemIDData made = helper.create(item.get());
    const UIDRef ref = inKOVALogicUtils::getUIDRef(made);
    EXPECT_EQ(db->GetClass(ref.GetUID()), kAppearanceItemBoss);
    // The area is not copied: the frame itself now hangs below the new appearance item.
    EXPECT_EQ(db->query<Hierarchy>(area)->parent, ref.GetUID());

    session.commands().injectFailure(kCreateAppearanceItemCmdBoss, 3, u"refused", 1);
    const goxPageItemIDData none = helper.create(item.get());
    // After a failure the ID data is empty and resolves to kInvalidUID, so callers have to check
    // the result before they use it as an item.
    EXPECT_EQ(inKOVALogicUtils::getUIDRef(none).GetUID(), kInvalidUID);
    EXPECT_EQ(log.count("ErrorCode from CreateAppearanceItem: 3"), 1u);
    session.SetGlobalErrorCode(kSuccess);
}

TEST_F(ButtonHelperTest, ThePlaceDataMarkTheButtonPlacedAtItsLocation)
{
    goxKOVAPlaceDataHolder place;
    place.object = goxKOVAObjectRef(L"P100", L"Product");
    place.x = 12;
    place.y = 34;
    inKOVAPageItemButtonHelper(UIDRef(db, button)).setKOVAPlaceData(place);
    // The data is read through a new page item made by the factory, so it has to come from the
    // document and not from the helper that stored it. The values 12 and 34 are those handed in,
    // while the button's part starts at 0, 0.
    const goxKOVAPlaceDataHolder stored = inKOVALogicUtils::createPageItem(UIDRef(db, button))->getPlaceDataHolder();
    EXPECT_EQ(stored.object, place.object);
    EXPECT_DOUBLE_EQ(stored.x, 12);
    EXPECT_DOUBLE_EQ(stored.y, 34);
}

TEST_F(ButtonHelperTest, AButtonWhoseUrlNamesAnAttributeIsBoundAndKeepsItsUrlOutsideTheOptions)
{
    std::unique_ptr<goxPageItem> made = inKOVALogicUtils::createPageItem(UIDRef(db, button));
    auto* item = dynamic_cast<goxPageItemButton*>(made.get());
    ASSERT_NE(item, nullptr);
    ASSERT_NE(dynamic_cast<inKOVAPageItemButtonHelper*>(item->getButtonHelper()), nullptr);
    EXPECT_NE(dynamic_cast<inKOVAPageItemGroupHelper*>(item->getGroupHelper()), nullptr);

    // The URL holds an attribute ID in element form.
    const goxAttribID web(L"WEB", 0, goxTransformation::ID());
    // The URL text is produced by the attribute ID itself, so the test follows the element form
    // without spelling it out.
    goxXMLElement element;
    element.setElement(L"attribute");
    web.setXMLAttr(element);
    const std::wstring elementText = element.toString(goxXMLElement::EMPTY_ELEMENT);
    // The characters are converted one by one from wchar_t to char16_t, which is correct as long
    // as each of them fits into 16 bits.
    const UID url = behavior(button, kGoToURLBehaviorBoss, std::u16string(elementText.begin(), elementText.end()));

    // Not a URL button: nothing bound, nothing stored.
    goxQueryHolder query;
    // The frame type is not yet that of a URL button, so the attribute in the URL is ignored at
    // this point although it can already be read.
    item->addDBQueryTo(query);
    EXPECT_TRUE(item->getKOVAPageItemData().attribID.getID().empty());

    goxKOVAPageItemDataHolder data;
    data.frameType = goxKOVAPageItemDataHolder::URL_BUTTON;
    item->setKOVAPageItemData(data);
    // The same call now binds the button, since only the frame type has changed. The attribute is
    // taken from the URL and kept in the page item data.
    item->addDBQueryTo(query);
    EXPECT_EQ(item->getKOVAPageItemData().attribID, web);
    // A separate helper reads the same attribute, so the binding was stored in the document and
    // not just in this page item.
    EXPECT_EQ(inKOVAPageItemHelper(UIDRef(db, button)).getKOVAPageItemData().attribID, web);

    // Options that leave the attribute out change nothing and still answer true.
    goxUpdateOptions options;
    options.attributes.insert(goxAttribID(L"OTHER", 0, goxTransformation::ID()));
    session.commands().clearLog();
    // The button is bound to WEB while the options name only OTHER. Leaving it out counts as
    // success, so the answer is true with an empty command log.
    EXPECT_TRUE(item->update(options));
    EXPECT_EQ(db->query<BehaviorData>(url)->GetURL(), std::u16string(elementText.begin(), elementText.end()));
    EXPECT_EQ(session.commands().processedLog().size(), 0u);

    // The comparison is exact.
    goxFrameUpdateData updates;
    // The comparison needs none of the helpers, so an item with three null pointers is enough for
    // it.
    goxPageItemButton unbound(nullptr, nullptr, nullptr);
    goxFrameUpdateData::UpdateData piece(web, 0, 0, L"https://a, https://b");
    piece.dbValue = L"https://a, https://b";
    EXPECT_TRUE(unbound.compareFrameUpdateDataWithDB(updates, piece, goxFrameUpdateData::ObjectData(), false));
    // Only the space after the comma is missing here. That alone makes the texts different, so
    // lists are not split or trimmed before they are compared.
    piece.dbValue = L"https://a,https://b";
    EXPECT_FALSE(unbound.compareFrameUpdateDataWithDB(updates, piece, goxFrameUpdateData::ObjectData(), false));

    // Without a button helper nothing is applied.
    goxPageItem::ApplyCache cache;
    EXPECT_EQ(unbound.applyToTemplate(goxPlaceData(), false, cache, nullptr, nullptr), 0);
}

TEST_F(MultiStateTest, NoTabletPlacementRunsSoThereIsNoDetailView)
{
    // Asked without any placement started, the handler answers null, so callers have to check the
    // detail view before they use it.
    EXPECT_EQ(goxTabletModularPlaceHandler::getDetailView(), nullptr);
}

} // namespace inKOVAPageItemMultiStateTest
