// Buttons and multi-state objects: behaviours and their commands, command collections, appearance
// lists with their facade, bringing to the front, and what the drawing and the walks show.
#include <gtest/gtest.h>

#include "host/FunctionCommand.h"
#include "host/Hierarchy.h"
#include "host/Interactive.h"
#include "host/SpreadDrawing.h"
#include "LayoutFixture.h"

namespace InteractiveTest {

using namespace host;
using namespace layout_test;

// Gives each test a new document with a button holding one frame and a multi-state object that has
// no states yet, both on the first spread's Layer 1. The tests add behaviours and states through
// the helpers and then look at the components by UID.
class InteractiveFixture : public LayoutTest {
protected:
    Database* db = nullptr;
    UID layer = kInvalidUID;
    UID button = kInvalidUID, buttonFrame = kInvalidUID, mso = kInvalidUID;
    void SetUp() override
    {
        LayoutTest::SetUp();
        db = newDocument();
        layer = spreads(*db).QueryNthSpread(0)->QueryLayer(layers(*db).FindByName(u"Layer 1"))->GetUID();
        // The frame is made by a helper of its own before change() opens a command; adopt() then
        // moves it from the layer into the button.
        buttonFrame = makeFrame(*db, layer, {10, 10, 110, 40});
        change([&] {
            button = adopt(kButtonItemBoss, layer, {buttonFrame});
            mso = adopt(kMultiStateObjectBoss, layer, {});
        });
    }
    // Wraps direct edits of the database in one command, so that they are processed like other
    // changes. The assertion returns from this helper alone; a test that calls it goes on after a
    // failure.
    void change(const std::function<void()>& work)
    {
        FunctionCommand command([&](Command&) { work(); });
        ASSERT_EQ(CmdUtils::ProcessCommand(&command), kSuccess);
    }
    // A new item of the class under the parent, the members moved into it.
    UID adopt(ClassID cls, UID parent, const std::vector<UID>& members)
    {
        const UID item = db->createObject(cls);
        db->modify<Hierarchy>(item)->parent = parent;
        db->modify<Hierarchy>(parent)->children.push_back(item);
        for (UID m : members) {
            // The old parent is read from the member's own hierarchy, so this has to come before
            // the next line overwrites that link. Otherwise the member would stay listed under two
            // parents.
            std::erase(db->modify<Hierarchy>(db->query<Hierarchy>(m)->parent)->children, m);
            db->modify<Hierarchy>(m)->parent = item;
            db->modify<Hierarchy>(item)->children.push_back(m);
        }
        return item;
    }
    UID behavior(UID owner, ClassID cls, const std::u16string& url) { return addBehavior(*db, owner, cls, url); }
    // A state made from a new frame filled with the swatch.
    void addState(const std::u16string& name)
    {
        const UID frame = makeFrame(*db, layer, {200, 200, 300, 300});
        const AppearanceItemFacade* facade = QueryUtils<AppearanceItemFacade>();
        const AppearanceList* list = db->query<AppearanceList>(mso);
        // The position is read before the state is added and used again to name it. Asked for
        // afterwards, it would be the place of the next state instead of this one.
        const int32_t at = list->GetPositionForNewState();
        ASSERT_EQ(facade->AddState(UIDRef(db, mso), UIDList(db, {frame}), at), kSuccess);
        ASSERT_EQ(facade->SetStateName(UIDRef(db, mso), at, name), kSuccess);
    }
    // Looks the component up afresh at each call, so the tests do not hold on to a reference
    // across commands that change the object.
    const AppearanceList& states() const { return *db->query<AppearanceList>(mso); }
};

TEST_F(InteractiveFixture, BehaviourCommandsChangeUrlsAndAreUndoneWithTheirSequence)
{
    const UID url = behavior(button, kGoToURLBehaviorBoss, u"https://old");
    // This local hides the fixture's change() for the rest of the test: here the name means the
    // command.
    auto change = CmdUtils::CreateCommand(kChangeBehaviorCmdBoss);
    ASSERT_NE(change, nullptr);
    change->query<BehaviorData>()->SetURL(u"https://new");
    change->SetItemList(UIDList(db, {url}));
    // The sequence is opened before the command is processed, so that aborting it takes the new
    // URL back. The command object outlives the abort and is processed again below with other
    // items.
    CommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(process(change.get()), kSuccess);
    EXPECT_EQ(db->query<BehaviorData>(url)->GetURL(), u"https://new");
    CmdUtils::AbortCommandSequence(seq);
    EXPECT_EQ(db->query<BehaviorData>(url)->GetURL(), u"https://old");

    // A behaviour without data cannot take a URL: the command fails and changes nothing.
    const UID next = behavior(button, kGoToNextPageBehaviorBoss, u"");
    // The good behaviour comes first and the one without data second. The old URL must still be
    // there afterwards, which shows that a change to an earlier item does not survive the failure
    // of a later one.
    change->SetItemList(UIDList(db, {url, next}));
    EXPECT_NE(process(change.get()), kSuccess);
    takeError();
    EXPECT_EQ(db->query<BehaviorData>(url)->GetURL(), u"https://old");
}

TEST_F(InteractiveFixture, ACollectionMakesAndAdoptsAShowStateBehaviourAsOneCommand)
{
    addState(u"Normal");
    auto collection = CmdUtils::CreateCommand(kCommandCollectionBoss);
    CommandList* list = collection->query<CommandList>();
    ASSERT_NE(list, nullptr);
    // Fills the collection with two commands: one makes a show-state behaviour for the target, the
    // other hangs it on the button for the mouse-up event. The behaviour has no UID until the
    // first has run, so none can be named here, and the order of the two matters.
    auto make = [&](UID target) {
        auto show = CmdUtils::CreateCommand(kCreateShowStateBehaviorCmdBoss);
        show->SetItemList(UIDList(db, {button}));
        show->query<BehaviorData>()->SetTargetObject(target);
        show->query<BehaviorData>()->SetTargetState(1);
        auto adoptCmd = CmdUtils::CreateCommand(kAdoptBehaviorCmdBoss);
        adoptCmd->query<BehaviorEventData>()->SetEvent(kMouseUpEvent);
        adoptCmd->query<UIDData>()->Set(UIDRef(db, button));
        // The same collection is processed three times. Without this the parts of the round before
        // would run again ahead of the new ones.
        list->commands.clear();
        list->Append(std::move(show));
        list->Append(std::move(adoptCmd));
    };
    make(mso);
    ASSERT_EQ(process(collection.get()), kSuccess);
    const BehaviorList& behaviors = *db->query<BehaviorList>(button);
    ASSERT_EQ(behaviors.GetBehaviorCount(), 1);
    const UID made = behaviors.GetNthBehavior(0);
    EXPECT_EQ(db->GetClass(made), kShowStateBehaviorBoss);
    // Target and state come from the first command's data and the event from the second's, yet all
    // three are read from one behaviour: both parts worked on the same object.
    EXPECT_EQ(db->query<BehaviorData>(made)->target, mso);
    EXPECT_EQ(db->query<BehaviorData>(made)->targetState, 1);
    EXPECT_EQ(db->query<BehaviorData>(made)->event, kMouseUpEvent);

    // A failing part fails the whole collection: nothing of it stays.
    const std::string before = text(*db);
    // The first round was not undone, so the button keeps one behaviour and the text taken above
    // includes it. The failing rounds are compared with that, not with an empty button.
    make(buttonFrame);  // no multi-state object
    EXPECT_NE(process(collection.get()), kSuccess);
    takeError();
    EXPECT_TRUE(sameAs(*db, before));
    make(mso);
    // Now the target is valid and the second part is the one that fails, after the behaviour has
    // already been made. The unchanged text shows that it is removed again.
    session.commands().injectFailure(kAdoptBehaviorCmdBoss, kFailure, u"refused", 1);
    EXPECT_NE(process(collection.get()), kSuccess);
    takeError();
    EXPECT_TRUE(sameAs(*db, before));
}

TEST_F(InteractiveFixture, TheHierarchyShowsTheActiveStateAndTheDescendantsEveryState)
{
    EXPECT_EQ(states().GetStateCount(), 0);
    // Asking for a state that does not exist gives -1.
    EXPECT_EQ(states().GetNthState(0), -1);
    addState(u"Normal");
    addState(u"Detail");
    addState(u"Other");
    ASSERT_EQ(states().GetStateCount(), 3);
    const AppearanceItemFacade* facade = QueryUtils<AppearanceItemFacade>();
    EXPECT_EQ(facade->GetStateName(UIDRef(db, mso), states().GetNthState(1)), u"Detail");
    EXPECT_EQ(states().GetActiveState(), states().GetNthState(0));  // the first state added

    const Hierarchy* h = db->query<Hierarchy>(mso);
    // Three states, yet one child: the hierarchy counts and returns just the active state's item,
    // while GetDescendents below finds the frames of all three.
    EXPECT_EQ(h->GetChildCount(), 1);
    EXPECT_EQ(h->GetChildUID(0), states().states[0].item);
    UIDList frames(db);
    h->GetDescendents(&frames, IID_IGRAPHICFRAMEDATA);
    EXPECT_EQ(frames.size(), 3u);

    ASSERT_EQ(states().SetActiveState(states().GetNthState(2)), kSuccess);
    EXPECT_EQ(h->GetChildUID(0), states().states[2].item);
    // No state answers to 99. The call fails, and the active state can then still be changed by
    // position, 1 being the second state.
    EXPECT_EQ(states().SetActiveState(99), kFailure);
    ASSERT_EQ(facade->SetActiveStateAt(UIDRef(db, mso), 1), kSuccess);
    EXPECT_EQ(db->query<Hierarchy>(mso)->GetChildUID(0), states().states[1].item);

    // The drawing shows the active state; the others are drawn hidden.
    const std::string svg = SpreadDrawing::toSVG(*db, spreads(*db).QueryNthSpread(0)->GetUID());
    // The line before an item's group opens the hidden group around it, or not.
    auto hiddenBefore = [&](UID item) {
        const auto at = svg.find("id=\"item-" + std::to_string(item) + "\"");
        // The inner search finds the line break before the item's own line, the outer one the
        // break before the line above. The text between that and the id therefore covers the line
        // above. An item that is not in the drawing counts as not hidden.
        const auto lineStart = svg.rfind('\n', svg.rfind('\n', at) - 1);
        return at != std::string::npos && svg.substr(lineStart, at - lineStart).find("visibility=\"hidden\"") != std::string::npos;
    };
    EXPECT_FALSE(hiddenBefore(states().states[1].item));
    EXPECT_TRUE(hiddenBefore(states().states[0].item));
    EXPECT_TRUE(hiddenBefore(states().states[2].item));

    // The states and behaviours stay in the document file.
    behavior(button, kGoToURLBehaviorBoss, u"https://example.com/p100");
    std::string error;
    auto copy = DocumentFile::fromText(text(*db), session.registry(), session.commands().journal(), error);
    ASSERT_NE(copy, nullptr) << error;
    EXPECT_TRUE(db->sameContent(*copy));
    EXPECT_EQ(copy->query<AppearanceList>(mso)->states, states().states);
}

TEST_F(InteractiveFixture, AppearanceItemsAndBringingToTheFront)
{
    const UID other = makeFrame(*db, layer, {0, 0, 50, 50});
    UIDList made;
    ASSERT_EQ(QueryUtils<AppearanceItemFacade>()->CreateAppearanceItem(kAppearanceItemBoss, UIDList(db, {other}), &made),
              kSuccess);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(db->GetClass(made[0]), kAppearanceItemBoss);
    // The frame is moved into the new item, not copied: its parent is now the appearance item.
    EXPECT_EQ(db->query<Hierarchy>(other)->parent, made[0]);
    const std::vector<UID> order = db->query<Hierarchy>(layer)->children;
    // The children run from back to front, so the last one is at the front. The new item starts
    // there, which gives the button something to be brought in front of.
    ASSERT_EQ(order.back(), made[0]);

    const ArrangeUtils* arrange = QueryUtils<ArrangeUtils>();
    ASSERT_EQ(arrange->BringToFront(UIDList(db, {button})), kSuccess);
    EXPECT_EQ(db->query<Hierarchy>(layer)->children.back(), button);
    session.commands().injectFailure(kBringToFrontCmdBoss, 7, u"locked", 1);
    // The command's own code, 7, comes back through the utility instead of a general failure, and
    // the button brought forward before stays in front.
    EXPECT_EQ(arrange->BringToFront(UIDList(db, {mso})), 7);
    EXPECT_EQ(takeError(), u"locked");
    EXPECT_EQ(db->query<Hierarchy>(layer)->children.back(), button);
}

} // namespace InteractiveTest
