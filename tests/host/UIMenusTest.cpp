// Actions, menus, tips and text appearance of the headless UI toolkit: the sample tree panel's
// action component and its pop-up menu driven as the user drives them.
#include <gtest/gtest.h>

#include "host/Session.h"
#include "host/ui/Appearance.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/Menus.h"
#include "host/ui/UIDriver.h"
#include "tools/ui-gallery/SampleTree.h"

namespace UIMenusTest {

using namespace host;
using namespace host::ui;
using namespace uigallery;

// Drives the sample tree panel and its menu through the headless toolkit and checks what comes
// out: action states, menu entries, tips, fonts, colours and the rendered page. The fixture starts
// every test from a fresh catalogue model, reset actions and a newly built panel, because the
// model, the action manager and the driver's failure handler are shared by the whole process.
// Tests click through the driver, ask the menu manager what is open or would be shown, then read
// the model's rebuild count and log to see what ran. Teardown drops the widgets before it resets
// the toolkit.
class UIMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ADD_FAILURE records the driver's message without stopping the test, so steps that must
        // succeed are also asserted where they are called.
        UIDriver::current().setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        sampleTree() = SampleTreeModel::catalogue();
        // Actions and menus as registered afresh (other tests may have rebuilt the panel menu).
        ActionManager::current().reset();
        std::string error;
        panel = makeSampleTreePanel(error);
        // A failed assertion here returns from SetUp with tree and user still null. GoogleTest
        // then skips the test body but still runs TearDown, where resetting null pointers does
        // nothing.
        ASSERT_NE(panel, nullptr) << error;
        tree = panel->findWidget(kSampleTreeID);
        tree->query<TreeViewMgr>()->ChangeRoot(true);
        user = std::make_unique<WidgetDriver>(panel.get(), "tree");
    }
    void TearDown() override
    {
        // The driver was made on a bare pointer to the panel, so it goes first.
        user.reset();
        panel.reset();
        resetToolkit(true);
    }
    static std::vector<std::string> described(const std::vector<MenuEntry>& entries)
    {
        std::vector<std::string> out;
        for (const MenuEntry& entry : entries)
            out.push_back(entry.describe());
        return out;
    }

    std::unique_ptr<Widget> panel;
    // Owned by the panel: valid only until panel is reset.
    Widget* tree = nullptr;
    std::unique_ptr<WidgetDriver> user;
};

TEST_F(UIMenus, TheComponentSetsStatesAndTextsAndUntouchedActionsKeepTheHosts)
{
    ActionManager& actions = ActionManager::current();
    EXPECT_TRUE(actions.IsActionRegistered(kRefreshAction));
    // No menu has been built yet in this test; the mark entry shows up in the next one, after a
    // rebuild.
    EXPECT_FALSE(actions.IsActionRegistered(kMarkAction));
    EXPECT_FALSE(actions.RegisterAction(kRefreshAction, kSampleActionComponent));  // once only

    ActionStateList list;
    // Every action goes in as enabled, so each 0 expected below is a state that the update took
    // away.
    for (ActionID action : {kRefreshAction, kShowVariantsAction, kRemoveAction, kAboutAction, kExpandAction, 0x7f1ffu})
        list.AddAction(action, kEnabledAction);
    ActiveContext context;
    actions.UpdateActionStates(&context, &list, {}, nullptr);
    // 1 is enabled, 3 enabled and checked, 0 disabled. Remove gets 0 because no row is selected,
    // which is also why the expand action is renamed to "Expand everything".
    const std::vector<int16_t> states{1, 3, 0, 0, 1, 0};
    for (int32_t i = 0; i < list.Length(); ++i)
        EXPECT_EQ(list.GetNthActionState(i), states[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(list.entries()[4].name, std::optional<std::u16string>(u"Expand everything"));
    // An empty name means the component left the text alone.
    EXPECT_FALSE(list.entries()[0].name.has_value());

    // A host action registers the same way, with its own component; an unknown component refuses.
    struct HostActions : CActionComponent {
        void DoAction(ActiveContext*, ActionID, const PMPoint&, Widget*) override { ++done; }
        int done = 0;
    };
    auto hostActions = std::make_unique<HostActions>();
    // Taken before the move, since the manager owns the component afterwards and the count is read
    // through this pointer.
    HostActions* held = hostActions.get();
    ASSERT_TRUE(actions.AddComponent(0x6a50, std::move(hostActions)));
    EXPECT_TRUE(actions.RegisterAction(0x6a51, 0x6a50, u"Close"));
    EXPECT_FALSE(actions.RegisterAction(0x6a52, 0x6a5f, u"Nobody's"));
    actions.DoAction(&context, 0x6a51);
    EXPECT_EQ(held->done, 1);
}

TEST_F(UIMenus, ThePanelMenuPopsUpOverARowRebuiltAndChoosingRunsTheAction)
{
    MenuManager& menus = ActionManager::current().GetMenuManager();
    // Selecting the row first is what enables Remove and makes the first entry speak of the
    // selection.
    ASSERT_TRUE(user->clickRow(kSampleTreeID, 1));
    ASSERT_TRUE(user->rightClickRow(kSampleTreeID, 1));
    ASSERT_TRUE(menus.isMenuOpen());
    // Exactly one: the popping up rebuilds the menu, the clicks by themselves do not.
    EXPECT_EQ(sampleTree().rebuilds, 1);
    EXPECT_EQ(described(menus.openMenuEntries()),
              (std::vector<std::string>{"Expand the selection", "Mark placed products", "Refresh", "Remove",
                                        "Show variants (checked)", "About the catalogue (disabled)"}));

    // A disabled entry refuses; an enabled one runs with the row the menu came from.
    EXPECT_FALSE(menus.choose(u"About the catalogue"));
    // The refused choice leaves the same menu open for the next one.
    EXPECT_TRUE(menus.isMenuOpen());
    ASSERT_TRUE(menus.choose(u"Show variants"));
    EXPECT_FALSE(menus.isMenuOpen());
    EXPECT_EQ(sampleTree().log.back(), "action 0x7f101 from 0x7f030 row kitchen");

    // Rebuilt again before the next showing, without a second mark entry; the check is gone.
    const std::vector<MenuEntry> again = menus.entries(kSamplePanelMenu, tree);
    // Asking for the entries rebuilds the menu even though nothing pops up.
    EXPECT_EQ(sampleTree().rebuilds, 2);
    EXPECT_EQ(again.size(), 6u);
    // The action run above switched the variants off, so the entry at index 4 loses its mark.
    EXPECT_EQ(again[4].describe(), "Show variants");
    // Without a selection, Remove is disabled and the expand entry says what it does then.
    tree->query<TreeViewController>()->DeselectAll();
    const std::vector<MenuEntry> none = menus.entries(kSamplePanelMenu, tree);
    EXPECT_EQ(none[0].describe(), "Expand everything");
    EXPECT_EQ(none[3].describe(), "Remove (disabled)");
}

TEST_F(UIMenus, EqualPositionsKeepTheirOrderOfAdding)
{
    MenuManager& menus = ActionManager::current().GetMenuManager();
    for (ActionID action : {kRemoveAction, kRefreshAction, kExpandAction})
        menus.AddMenuItem(action, u"Ordered", 3.0);
    // Added last but expected first: positions compare as fractions, and rounding 2.999 to 3 would
    // put it at the end.
    menus.AddMenuItem(kAboutAction, u"Ordered", 2.999);
    std::vector<ActionID> order;
    for (const MenuEntry& entry : menus.entries(u"Ordered"))
        order.push_back(entry.action);
    EXPECT_EQ(order, (std::vector<ActionID>{kAboutAction, kRemoveAction, kRefreshAction, kExpandAction}));
    EXPECT_FALSE(menus.PopUpMenu(u"No such menu", {0, 0}, nullptr));
}

TEST_F(UIMenus, TipsFontsAndColoursShowInThePage)
{
    // A row's widgets show the row's tip; a module's tip answers by point.
    Widget* name = tree->query<TreeViewMgr>()->rowAt(0)->findWidget(kRowNameID);
    EXPECT_EQ(tipOf(name, {1, 1}), u"Key garden");
    struct HalfTip : Tip {
        // The boundary belongs to the right half: x = 49 gives left, x = 50 gives right.
        std::u16string GetTipText(const PMPoint& window) override { return window.x < 50 ? u"left" : u"right"; }
    };
    auto view = WidgetClasses::current().create(kCustomViewWidgetBoss, 0x7e950);
    view->setInterface(IID_ITIP, std::make_unique<HalfTip>());
    view->query<ControlView>()->SetFrame({0, 200, 100, 220}, false);
    EXPECT_EQ(tipOf(view.get(), {10, 5}), u"left");
    EXPECT_EQ(tipOf(view.get(), {90, 5}), u"right");

    // Fonts and colours: the highlighted font while hilited, an interface or an RGB colour.
    auto* font = name->query<UIFontSpec>();
    ASSERT_NE(font, nullptr);
    font->SetFontID(kDialogFontID, kDialogBoldFontID);
    EXPECT_FALSE(font->current().bold);
    name->query<ControlView>()->SetHilite(true);
    EXPECT_TRUE(font->current().bold);
    auto* colour = name->query<UIColorSpec>();
    colour->SetInterfaceColor(InterfaceColors::kHighlightText);
    EXPECT_EQ(colour->GetRGBColor().packed(), 0xffffffu);
    colour->SetRGBColor(RGBColor::fromPacked(0x00a050));
    // The panel takes the view over, leaving the local pointer null, so the direct tip queries
    // come before this.
    panel->query<PanelControlData>()->AddWidget(std::move(view));

    const std::string page = renderHTML(*panel, u"Catalogue");
    EXPECT_NE(page.find("title=\"0x7f032 Key garden\""), std::string::npos);
    // Bold because the name is still hilited, green because the RGB colour replaced the interface
    // colour set before it.
    EXPECT_NE(page.find(";font-weight:bold;color:#00a050\""), std::string::npos);
    // The page holds one title for the view, so the point it was asked for lies at x = 50 or
    // beyond.
    EXPECT_NE(page.find("title=\"0x7e950 right\""), std::string::npos);
}

TEST_F(UIMenus, ARowsHiliteReachesItsTextsWhichDrawTheirHighlightedFontAndColour)
{
    Widget* row = tree->query<TreeViewMgr>()->rowAt(0);
    Widget* name = row->findWidget(kRowNameID);
    auto* font = name->query<UIFontSpec>();
    auto* colour = name->query<UIColorSpec>();
    font->SetFontID(kDialogFontID, kDialogBoldFontID);
    colour->SetRGBColor(RGBColor::fromPacked(0x00a050));
    EXPECT_EQ(colour->GetHiliteRGBColor().packed(), 0x00a050u) << "the normal colour until one is set";
    colour->SetHiliteInterfaceColor(InterfaceColors::kHighlightText);
    // Setting a highlight colour changes nothing while the text is not hilited.
    EXPECT_EQ(colour->currentRGBColor().packed(), 0x00a050u);

    // Set on the row, but checked on the name widget inside it.
    row->query<ControlView>()->SetHilite(true);
    EXPECT_TRUE(name->query<ControlView>()->GetHilite());
    EXPECT_TRUE(font->current().bold);
    EXPECT_TRUE(colour->currentIsInterfaceColor(InterfaceColors::kHighlightText));
    EXPECT_EQ(colour->currentRGBColor().packed(), 0xffffffu);
    EXPECT_NE(renderHTML(*panel, u"Catalogue").find(";font-weight:bold;color:#ffffff\""), std::string::npos);

    // Replaces the interface colour while the row is hilited, and shows at once without another
    // SetHilite.
    colour->SetHiliteRGBColor(RGBColor::fromPacked(0xe60000));
    EXPECT_EQ(colour->currentRGBColor().packed(), 0xe60000u);
    row->query<ControlView>()->SetHilite(false);
    EXPECT_FALSE(name->query<ControlView>()->GetHilite());
    EXPECT_FALSE(font->current().bold);
    // The red stays set as the highlight colour, yet the normal green is current again.
    EXPECT_EQ(colour->currentRGBColor().packed(), 0x00a050u);
}

} // namespace UIMenusTest
