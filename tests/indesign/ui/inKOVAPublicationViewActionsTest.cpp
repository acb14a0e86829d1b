// The publication view's menu over the sample server: what each entry's state is for the
// selection and the front document, and what mounting, unmounting, remounting, variants, cells and
// documents from plans do to documents in layout windows.
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "IinKOVALogicCmd.h"
#include "IinKOVALogicDocCmd.h"
#include "PlanDocument.h"
#include "UIServerFixture.h"
#include "goxKOVAPlannedPageData.h"
#include "goxKOVAPublicationViewUtils.h"
#include "goxPublicationTreeNodeValue.h"
#include "goxVariantHierarchyModel.h"
#include "host/Presentation.h"
#include "host/ui/Dialog.h"
#include "host/ui/Menus.h"
#include "host/ui/StructureView.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPlannedPageData.h"
#include "inKOVAPublicationViewActions.h"
#include "inKOVAPublicationViewPanel.h"
#include "inKOVAPublicationViewPanelObserver.h"
#include "inKOVAUIUtils.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVAUIVariantDialog.h"
#include "inKOVAUIVersionMappingDialog.h"
#include "goxVersionMappingModel.h"
#include "host/ui/TreeView.h"

namespace inKOVAPublicationViewActionsTest {

namespace {

using Factory = goxKOVAObjectRef::Factory;
using host::ui::UIDriver;
using host::ui::WidgetDriver;
namespace ids = inKOVAPublicationViewActionIDs;

// The variant dialog's step: the first row ticked as the user does, then OK.
void tickFirstVariant(WidgetDriver& user)
{
    host::ui::Widget* row = user.widget(kinKOVAVariantTreeWidgetID)->query<host::ui::TreeViewMgr>()->rowAt(0);
    ASSERT_NE(row, nullptr);
    WidgetDriver(row, "node 0").click(kinKOVAVariantNodeCheckWidgetID);
    user.pressOK();
}

class PublicationViewMenu : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        UIDriver::current().reset();
        plugIns().startup();
        std::filesystem::create_directories(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()));
        DbConnectionChange::it.notify();
        preferences = goxKOVAUtils::getKOVAAppDataHolder();
        ASSERT_TRUE(host::ui::PanelMgr::current().ShowPanelByWidgetID(kinKOVAPublicationViewPanelWidgetID));
        panel = host::ui::PanelMgr::current().GetPanelFromWidgetID(kinKOVAPublicationViewPanelWidgetID);
        ASSERT_NE(panel, nullptr);
        component = dynamic_cast<inKOVAPublicationViewPanelActionComponent*>(
            host::ui::ActionManager::current().QueryComponent(kinKOVAPublicationViewPanelActionComponentImpl));
        ASSERT_NE(component, nullptr);
        // The popup menu is built once, as when the user first opens it: the variant entries join.
        host::ui::ActionManager::current().GetMenuManager().entries(kinKOVAPublicationViewPopupMenuPath);
    }
    void TearDown() override
    {
        host::ui::PanelMgr::current().HidePanelByWidgetID(kinKOVAPublicationViewPanelWidgetID);
        host::ui::ActionManager::current().GetMenuManager().dismiss();
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
        host::Session::current().setLocaleFeatureSet(0x0100);
        goxVariantHierarchyModel::clearSelectedVariants();
        host::ui::StructureViews::current().reset();
        UIDriver::current().reset();
        UIServerFixture::TearDown();
    }
    static goxObjectDetail plan(const std::wstring& id)
    {
        return goxPublicationTreeNodeValue::fetch(
            goxUIDBFacade::it()->createPublicationObjectDetailRequest(Factory::createPlannedPageObjectRef(id)));
    }
    // A new document in a layout window (the front one), with the plans mounted.
    static host::Database* document(const std::vector<std::wstring>& plans = {})
    {
        host::Session& session = host::Session::current();
        host::Database* db = session.newDocument();
        session.openLayoutWindow(db);
        for (const std::wstring& id : plans)
            EXPECT_TRUE(IinKOVALogicDocCmd::query(db->GetRootRef())->mountPlannedPage(plan(id)));
        return db;
    }
    static void select(const std::wstring& section, const std::wstring& plannedPage)
    {
        goxKOVAPublicationViewUtils::gotoObject(kovatest::plannedPagePath(section, plannedPage));
        host::Session::current().clearAlerts();
    }
    // The page → plan map of the front document.
    static IinKOVALogicDocCmd::PageToPlanMap mounted()
    {
        host::Database* front = host::Session::current().frontDocument();
        return IinKOVALogicDocCmd::query(front->GetRootRef())->getPageToPlanMap();
    }
    // The states the menu would show for the actions, as the host asks for them.
    static std::vector<int16_t> states(const std::vector<host::ui::ActionID>& actions)
    {
        host::ui::ActionStateList list;
        for (host::ui::ActionID action : actions)
            list.AddAction(action, host::ui::kEnabledAction);
        host::ActiveContext context = host::ActiveContext::current();
        host::ui::ActionManager::current().UpdateActionStates(&context, &list);
        std::vector<int16_t> out;
        for (int32_t i = 0; i < list.Length(); ++i)
            out.push_back(list.GetNthActionState(i));
        return out;
    }
    // The front window's context, as the menu hands it to the component.
    static host::ActiveContext* ctx()
    {
        static host::ActiveContext context;
        context = host::ActiveContext::current();
        return &context;
    }
    static void run(host::ui::ActionID action)
    {
        host::ActiveContext context = host::ActiveContext::current();
        host::ui::ActionManager::current().DoAction(&context, action);
    }
    goxKOVAPlannedPageData& grid() const
    {
        return *panel->findWidget(kinKOVAPlannedPageViewWidgetID)->query<IinKOVAPlannedPageData>()->getPlannedPageData();
    }
    host::ui::DropDownListController& chooser() const
    {
        return *panel->findWidget(kinKOVAVariantDropDownWidgetID)->query<host::ui::DropDownListController>();
    }

    goxKOVAAppDataHolder preferences;
    host::ui::Widget* panel = nullptr;
    inKOVAPublicationViewPanelActionComponent* component = nullptr;
};

const std::vector<host::ui::ActionID> kPlanActions = {
    ids::kMountAction,       ids::kUnmountAction,        ids::kRemountAction,       ids::kRemountCellsAction,
    ids::kOpenActualPageAction, ids::kMountOnCurrentPageAction, ids::kUnmountCellsAction, ids::kMountCellsAction,
    ids::kCreateDocFromPlanAction, ids::kMountAnotherVariantAction, ids::kRemoveCopiedVariantContentAction,
    ids::kRemoveCommonSiblingVariantContentAction, ids::kCopyVariantContentAction, ids::kCopySiblingVariantContentAction};
const std::vector<host::ui::ActionID> kViewActions = {
    ids::kLayoutAction, ids::kLayoutAction + 2, ids::kScrollAction, ids::kRefreshAction,
    ids::kImportNotesAction, ids::kSaveTemplateAsDocumentAction, ids::kPagePickupAction};

TEST_F(PublicationViewMenu, WithNothingSelectedOnlyTheViewAndDocumentEntriesAreAvailableAndInCopyKeepsTheLastOne)
{
    document();
    goxKOVAAppDataHolder changed = goxKOVAUtils::getKOVAAppDataHolder();
    changed.pubView = 2;
    changed.pubViewScroll = true;
    goxKOVAUtils::setKOVAAppDataHolder(changed);
    ASSERT_FALSE(goxKOVAPublicationViewUtils::selectionIsPage());
    EXPECT_EQ(states(kPlanActions), std::vector<int16_t>(kPlanActions.size(), 0));
    // "PV" 0 not ticked, 2 ticked; "PVSC" ticked; refresh as the host gave it; pickup disabled.
    EXPECT_EQ(states(kViewActions), (std::vector<int16_t>{1, 3, 3, 1, 1, 1, 0}));

    host::Session::current().setLocaleFeatureSet(0x0200);
    EXPECT_EQ(states(kViewActions), (std::vector<int16_t>{1, 3, 3, 1, 0, 1, 0}))
        << "under InCopy only saving the template as a document stays among the document entries";

    // A plan selected and mounted: under InCopy still nothing of it.
    select(L"SEC3", L"PP2");
    EXPECT_EQ(states(kPlanActions), std::vector<int16_t>(kPlanActions.size(), 0));
}

// PP2 (no markets) mounted through the menu: the entries follow; mounting again asks first,
// Cancel keeps the document, OK clears the plan's page and mounts again; remount keeps the page
// where the plan was found.
TEST_F(PublicationViewMenu, APlanIsMountedUnmountedAndMountedAgainAfterTheQuestion)
{
    document();
    select(L"SEC3", L"PP2");
    EXPECT_EQ(states({ids::kMountAction, ids::kMountOnCurrentPageAction, ids::kUnmountAction, ids::kRemountAction,
                      ids::kCreateDocFromPlanAction, ids::kMountAnotherVariantAction}),
              (std::vector<int16_t>{1, 1, 0, 0, 1, 0}));
    host::ui::MenuManager& menus = host::ui::ActionManager::current().GetMenuManager();
    ASSERT_TRUE(menus.PopUpMenu(kinKOVAPublicationViewPanelMenuPath, {10, 10}, panel));
    ASSERT_TRUE(menus.choose(u"Mount planned page"));
    EXPECT_EQ(mounted(), (IinKOVALogicDocCmd::PageToPlanMap{{2, L"PP2"}}));
    EXPECT_EQ(states({ids::kMountAction, ids::kMountOnCurrentPageAction, ids::kUnmountAction, ids::kRemountAction,
                      ids::kMountAnotherVariantAction}),
              (std::vector<int16_t>{0, 0, 1, 1, 0}))
        << "another variant only for market plans";
    EXPECT_GT(grid().getCellCount(), 0u);
    EXPECT_TRUE(grid().cellOnPage(0)) << "the grid shows what is mounted";

    // Again: Cancel changes nothing, OK clears the page first.
    const std::string before = IinKOVALogicDocCmd::query(host::Session::current().frontDocument()->GetRootRef())->dumpDocument(false);
    UIDriver::current().answerAlert(2);
    component->doMountPlannedPage(ctx(), false);
    EXPECT_EQ(kovatest::takeAlertTexts(),
              std::vector<std::string>{"The planned page is mounted already. Clear its page and mount it again?"});
    EXPECT_EQ(IinKOVALogicDocCmd::query(host::Session::current().frontDocument()->GetRootRef())->dumpDocument(false), before);
    UIDriver::current().answerAlert(1);
    run(ids::kMountAction);
    EXPECT_EQ(kovatest::takeAlertTexts().size(), 1u);
    EXPECT_EQ(mounted(), (IinKOVALogicDocCmd::PageToPlanMap{{2, L"PP2"}})) << "mounted once, on its page";

    host::Database* front = host::Session::current().frontDocument();
    const auto items = [front] { return IinKOVALogicDocCmd::query(front->GetRootRef())->getItemsMountedFromPlan(L"PP2").size(); };
    ASSERT_GT(items(), 0u);
    run(ids::kUnmountAction);
    EXPECT_EQ(items(), 0u) << "what the plan mounted is gone";
    EXPECT_TRUE(mounted().empty()) << "and the plan no longer counts as mounted";
    EXPECT_TRUE(kovatest::takeAlertTexts().empty());

    // In a document without the plan, unmount and remount tell the user.
    document();
    run(ids::kUnmountAction);
    EXPECT_EQ(kovatest::takeAlertTexts(), std::vector<std::string>{"The planned page is not mounted in this document."});
    run(ids::kRemountAction);
    EXPECT_EQ(kovatest::takeAlertTexts(), std::vector<std::string>{"The planned page is not mounted in this document."});
    EXPECT_TRUE(mounted().empty());
}

TEST_F(PublicationViewMenu, MountingOnTheShownPageAndRemountingKeepThePageAndAStoryViewHasNone)
{
    host::Database* db = document({L"PP7"});  // pages up to 7
    select(L"SEC3", L"PP2");
    host::Presentation* window = host::Session::current().frontPresentation();
    ASSERT_TRUE(window->layoutView().scrollToPage(4));
    const std::u16string shown = window->layoutView().pageNumberText();
    std::u16string text;
    EXPECT_EQ(component->getCurrentPage(&const_cast<host::ActiveContext&>(window->activeContext()), &text), 4);
    EXPECT_EQ(text, shown);

    run(ids::kMountOnCurrentPageAction);
    const int page = std::stoi(host::ui::utf8(shown));
    EXPECT_EQ(goxKOVAPublicationViewUtils::getPagePlanMountedOn(plan(L"PP2")), page) << "not on page 2 of its name";
    run(ids::kRemountAction);
    EXPECT_EQ(goxKOVAPublicationViewUtils::getPagePlanMountedOn(plan(L"PP2")), page) << "remounted where it was";
    EXPECT_TRUE(kovatest::takeAlertTexts().empty());

    // A story view: no current page, silently; mounting on it is disabled and does nothing.
    document();
    window = host::Session::current().frontPresentation();
    window->layoutView().setViewClass(host::LayoutView::ViewClass::Other);
    EXPECT_EQ(states({ids::kMountOnCurrentPageAction, ids::kMountAction}), (std::vector<int16_t>{0, 1}));
    EXPECT_EQ(component->getCurrentPage(&const_cast<host::ActiveContext&>(window->activeContext())), -1);
    component->doMountPlannedPage(&const_cast<host::ActiveContext&>(window->activeContext()), true);
    EXPECT_EQ(goxKOVAPublicationViewUtils::getPagePlanMountedOn(plan(L"PP2")), -1);
    EXPECT_EQ(kovatest::takeAlertTexts(), std::vector<std::string>{});
    (void)db;
}

// The structure view is hidden while the document is rebuilt and shown again, also when the
// mount fails on the server.
TEST_F(PublicationViewMenu, TheStructureViewIsRestoredAfterAMountAndAfterAFailedOne)
{
    host::Database* db = document();
    select(L"SEC3", L"PP2");
    host::ui::StructureViews& views = host::ui::StructureViews::current();
    inKOVAUIUtils::toggleStructureView();
    ASSERT_TRUE(inKOVAUIUtils::structureViewShown());
    const int32_t toggles = views.toggleCount(db);
    run(ids::kMountAction);
    EXPECT_EQ(mounted().size(), 1u);
    EXPECT_TRUE(inKOVAUIUtils::structureViewShown());
    EXPECT_EQ(views.toggleCount(db), toggles + 2);

    db = document();
    inKOVAUIUtils::toggleStructureView();
    ASSERT_TRUE(inKOVAUIUtils::structureViewShown());
    host::Session::current().commands().injectFailure(kinKOVASetPageItemDataCmdBoss, host::kFailure, u"refused", 1);
    run(ids::kMountAction);
    EXPECT_FALSE(kovatest::takeAlertTexts().empty()) << "the logic plug-in reported it";
    EXPECT_TRUE(inKOVAUIUtils::structureViewShown());
    EXPECT_EQ(views.toggleCount(db), 3);
}

// PP1 uses markets: mounting goes through the variant dialog; mount another variant compares the
// mounted plan with the server's.
TEST_F(PublicationViewMenu, AMarketPlanMountsItsChosenVariantsAndAnotherOnlyWhileThePlanIsUnchanged)
{
    document();
    select(L"SEC1", L"PP1");
    UIDriver::current().when(kinKOVAVariantDialogRsrcID).run([](WidgetDriver& user) { user.cancel(); });
    run(ids::kMountAction);
    EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVAVariantDialogRsrcID)) << "the variant dialog was shown";
    EXPECT_TRUE(mounted().empty()) << "nothing chosen";

    UIDriver::current().when(kinKOVAVariantDialogRsrcID).run(tickFirstVariant);
    run(ids::kMountAction);
    EXPECT_EQ(mounted(), (IinKOVALogicDocCmd::PageToPlanMap{{4, L"PP1"}}));
    EXPECT_EQ(goxKOVAPublicationViewUtils::getSelection().getObjectID(), L"PP1");
    // Mounted, but no variant chosen in the drop-down: no cell action.
    grid().setSelectedCell(0);
    EXPECT_EQ(states({ids::kRemountCellsAction, ids::kMountAnotherVariantAction, ids::kCopyVariantContentAction}),
              (std::vector<int16_t>{0, 1, 1}));

    kovatest::takeAlertTexts();  // the mount's own reports and the preview's
    // Unchanged since mounted: the dialog is offered.
    UIDriver::current().when(kinKOVAVariantDialogRsrcID).run([](WidgetDriver& user) { user.cancel(); });
    run(ids::kMountAnotherVariantAction);
    EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVAVariantDialogRsrcID));
    EXPECT_EQ(kovatest::takeAlertTexts(), std::vector<std::string>{});
}

TEST_F(PublicationViewMenu, MountAnotherVariantIsRefusedForAChangedMountObjectNotForAnAddedOneOrALongerFilter)
{
    // On the server, PP1's first cell filters P100 on both versions and holds one more product.
    kovatest::DataSetCopy data;
    data.edit("objects.xml", "<placeObjectID>D10</placeObjectID><filterVersionObjectIDList>V-100</filterVersionObjectIDList>",
              "<placeObjectID>D10</placeObjectID><filterVersionObjectIDList>V-100</filterVersionObjectIDList>"
              "<filterVersionObjectIDList>V-200</filterVersionObjectIDList>");
    data.edit("objects.xml", "<objectID>P101</objectID></objectID></mounts>",
              "<objectID>P101</objectID></objectID></mounts><mounts isTemplate=\"true\"><objectID objectTypeID=\"Product\">"
              "<objectID>P102</objectID></objectID><placeObjectID>D10</placeObjectID></mounts>");
    ASSERT_NO_FATAL_FAILURE(kovatest::serveCopy(server, data));
    logIn();
    DbConnectionChange::it.notify();
    const goxObjectDetail now = plan(L"PP1");
    ASSERT_EQ(now.pagePlan.cells.at(0).mounts.size(), 3u);
    // As it was mounted before: without the product added since, filtered on V-100 only.
    goxObjectDetail before = now;
    before.pagePlan.cells[0].mounts.pop_back();
    before.pagePlan.cells[0].mounts[0].filterVersionObjectIDs = {L"V-100"};
    struct Case {
        const char* what;
        std::function<void(goxPagePlan&)> mountedAs;
        bool refused;
    };
    const Case cases[] = {
        {"one added and a filter list grown on the server", [](goxPagePlan&) {}, false},
        {"a mount object changed on the server",
         [](goxPagePlan& p) { p.cells[0].mounts[0].object.setObjectID(L"P103"); }, true},
        {"a mount object removed on the server",
         [](goxPagePlan& p) {
             p.cells[1].mounts.push_back(p.cells[0].mounts[0]);
             p.cells[1].mounts.back().object.setObjectID(L"P999");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::Database* db = document();
        goxObjectDetail mountedPlan = before;
        c.mountedAs(mountedPlan.pagePlan);
        ASSERT_TRUE(IinKOVALogicDocCmd::query(db->GetRootRef())->mountPlannedPage(mountedPlan));
        select(L"SEC1", L"PP1");
        kovatest::takeAlertTexts();
        UIDriver::current().when(kinKOVAVariantDialogRsrcID).run([](WidgetDriver& user) { user.cancel(); });
        run(ids::kMountAnotherVariantAction);
        EXPECT_EQ(UIDriver::current().hasStepsFor(kinKOVAVariantDialogRsrcID), c.refused);
        EXPECT_EQ(kovatest::takeAlertTexts(),
                  c.refused ? std::vector<std::string>{"The plan has changed on the server since it was mounted; remount it first."}
                            : std::vector<std::string>{});
        UIDriver::current().reset();
        closeDocuments();
    }

    // Not mounted at all.
    document();
    select(L"SEC1", L"PP1");
    run(ids::kMountAnotherVariantAction);
    EXPECT_EQ(kovatest::takeAlertTexts(), std::vector<std::string>{"Mount another variant, problem finding mounted plan 0"});
}

// The chosen variant is the drop-down entry's own, whatever names contain each other; the text
// rule only when the entries are not at hand.
TEST_F(PublicationViewMenu, TheChosenVariantIsTheEntrysOwnWhenOneNameContainsAnother)
{
    goxPagePlan regions;
    regions.useMarkets = true;
    goxPagePlan::Variant north;
    north.name = L"North";
    north.versionObjectID = L"V-N";
    north.isDefault = true;
    goxPagePlan::Variant northEast = north;
    northEast.name = L"North East";
    northEast.versionObjectID = L"V-NE";
    regions.variants = {north, northEast};

    auto* list = panel->findWidget(kinKOVAVariantDropDownWidgetID)->query<host::ui::StringListControlData>();
    list->Clear(false, false);
    for (const char16_t* label : {u" ", u"North (Default)", u"North East (Default)"})
        list->AddString(label, -1, false, false);
    panel->findWidget(kinKOVAVariantDropDownWidgetID)->query<host::ui::ControlView>()->Show(true);
    auto* variants = panel->query<IinKOVAPublicationViewVariants>();
    variants->setEntries({{goxPagePlan::Variant(), L""}, {north, L""}, {northEast, L""}});

    chooser().Select(2, true, false);
    EXPECT_EQ(component->getSelectedVariant(regions), L"V-NE");
    chooser().Select(1, true, false);
    EXPECT_EQ(component->getSelectedVariant(regions), L"V-N");
    chooser().Select(0, true, false);
    EXPECT_EQ(component->getSelectedVariant(regions), L"");

    variants->setEntries({});
    chooser().Select(1, true, false);
    EXPECT_EQ(component->getSelectedVariant(regions), L"V-N") << "by the text when the entries are missing";
    panel->findWidget(kinKOVAVariantDropDownWidgetID)->query<host::ui::ControlView>()->Hide();
    EXPECT_EQ(component->getSelectedVariant(regions), L"") << "a hidden drop-down chooses nothing";
}

// Cells: nothing selected does nothing; a plan not mounted is told; mode 1 skips cells without a
// plan cell.
TEST_F(PublicationViewMenu, CellActionsWorkOnTheSelectedCellsOfAMountedPlan)
{
    host::Database* db = document();
    select(L"SEC3", L"PP2");
    component->doSelectedCellAction(ctx(), inKOVAPublicationViewPanelActionComponent::kMountCells);
    EXPECT_TRUE(host::Session::current().alerts().empty()) << "no cell selected: nothing";
    grid().setSelectedCell(0);
    ASSERT_EQ(grid().getSelectedCells(), std::set<int>{0}) << grid().getCellCount();
    ASSERT_EQ(goxKOVAPublicationViewUtils::getPagePlanMountedOn(goxKOVAPublicationViewUtils::getSelectionPlan()), -1);
    component->doSelectedCellAction(ctx(), inKOVAPublicationViewPanelActionComponent::kMountCells);
    EXPECT_EQ(kovatest::takeAlertTexts(), std::vector<std::string>{"The planned page is not mounted in this document."});

    run(ids::kMountAction);
    ASSERT_EQ(mounted().size(), 1u);
    grid().setSelectedCell(0);
    ASSERT_TRUE(grid().cellOnPage(0));
    EXPECT_EQ(states({ids::kUnmountCellsAction, ids::kMountCellsAction, ids::kRemountCellsAction}),
              (std::vector<int16_t>{0, 0, 1}));
    const auto items = [db] { return IinKOVALogicDocCmd::query(db->GetRootRef())->getItemsMountedFromPlan(L"PP2").size(); };
    const size_t all = items();
    grid().setSelectedCell(0);
    component->doSelectedCellAction(ctx(), inKOVAPublicationViewPanelActionComponent::kUnmountCells);
    EXPECT_LT(items(), all) << "the cell's items unmounted";
    grid().setSelectedCell(0);
    run(ids::kMountCellsAction);
    EXPECT_EQ(items(), all) << "mounted again";

    // Two cells: only remount.
    grid().setSelectedCell(0);
    grid().toggleCellSelected(1);
    EXPECT_EQ(states({ids::kUnmountCellsAction, ids::kMountCellsAction, ids::kRemountCellsAction}),
              (std::vector<int16_t>{0, 0, 1}));
    run(ids::kRemountCellsAction);
    EXPECT_EQ(items(), all);
    EXPECT_TRUE(kovatest::takeAlertTexts().empty());
}

TEST_F(PublicationViewMenu, DocumentsFromPlansWithAndWithoutMarkets)
{
    host::Session& session = host::Session::current();
    document();
    select(L"SEC3", L"PP2");
    const size_t before = session.documents().size();
    run(ids::kCreateDocFromPlanAction);
    ASSERT_EQ(session.documents().size(), before + 1) << "no dialog for a plan without markets";
    EXPECT_EQ(mounted(), (IinKOVALogicDocCmd::PageToPlanMap{{2, L"PP2"}}));

    // PP1 with one variant chosen: made for it, nothing further to mount.
    select(L"SEC1", L"PP1");
    UIDriver::current().when(kinKOVAVariantDialogRsrcID).run(tickFirstVariant);
    run(ids::kCreateDocFromPlanAction);
    ASSERT_EQ(session.documents().size(), before + 2);
    EXPECT_EQ(mounted().size(), 1u);
    EXPECT_EQ(mounted().begin()->second, L"PP1");

    // Cancelled: no document.
    UIDriver::current().when(kinKOVAVariantDialogRsrcID).run([](WidgetDriver& user) { user.cancel(); });
    run(ids::kCreateDocFromPlanAction);
    EXPECT_EQ(session.documents().size(), before + 2);
}

// The five variant entries are put into the popup menu once, in their order, however often it is
// rebuilt, and are enabled only for a mounted market plan.
TEST_F(PublicationViewMenu, TheDynamicMenuAddsItsFiveEntriesOnceInOrder)
{
    host::ui::MenuManager& menus = host::ui::ActionManager::current().GetMenuManager();
    const auto variantEntries = [&] {
        std::vector<std::string> out;
        for (const host::ui::MenuEntry& entry : menus.entries(kinKOVAPublicationViewPopupMenuPath))
            if (entry.action >= ids::kMountAnotherVariantAction && entry.action <= ids::kCopySiblingVariantContentAction)
                out.push_back(entry.describe());
        return out;
    };
    const std::vector<std::string> disabled = {
        "Mount another variant… (disabled)", "Remove copied variant content… (disabled)",
        "Remove common sibling variant content… (disabled)", "Copy variant content… (disabled)",
        "Copy sibling variant content… (disabled)"};
    EXPECT_EQ(variantEntries(), disabled) << "rebuilt a second time (SetUp built it once)";
    EXPECT_EQ(variantEntries(), disabled) << "and a third";
    EXPECT_EQ(host::ui::ActionManager::current().GetActionName(ids::kCopyVariantContentAction),
              u"0xa7b00kinKOVACopyVariantContentKey");

    document({L"PP1"});
    select(L"SEC1", L"PP1");
    EXPECT_EQ(variantEntries(),
              (std::vector<std::string>{"Mount another variant…", "Remove copied variant content…",
                                        "Remove common sibling variant content…", "Copy variant content…",
                                        "Copy sibling variant content…"}));
}

// Layout entries change the preference and relay the pages panel; other entries refresh the view.
TEST_F(PublicationViewMenu, ALayoutEntryStoresThePreferenceAndTheSameOneOnlyRefreshes)
{
    document();
    goxKOVAAppDataHolder changed = goxKOVAUtils::getKOVAAppDataHolder();
    changed.pubView = 2;
    goxKOVAUtils::setKOVAAppDataHolder(changed);
    host::ui::ControlView* grid = panel->findWidget(kinKOVAPlannedPageViewWidgetID)->query<host::ui::ControlView>();
    const int draws = grid->invalidationCount();
    run(ids::kLayoutAction + 2);
    EXPECT_EQ(goxKOVAUtils::getKOVAAppDataHolder().pubView, 2);
    EXPECT_GT(grid->invalidationCount(), draws) << "refreshed";
    run(ids::kLayoutAction + 0);
    EXPECT_EQ(goxKOVAUtils::getKOVAAppDataHolder().pubView, 0);
    EXPECT_FALSE(grid->IsVisible(false) == false) << "plan only: the grid stays";
    EXPECT_FALSE(panel->findWidget(kinKOVAPagePreviewWidgetID)->query<host::ui::ControlView>()->IsVisible(false));
    const bool scroll = goxKOVAUtils::getKOVAAppDataHolder().pubViewScroll;
    run(ids::kScrollAction);
    EXPECT_EQ(goxKOVAUtils::getKOVAAppDataHolder().pubViewScroll, !scroll);
}

} // namespace

} // namespace inKOVAPublicationViewActionsTest

namespace inKOVAPublicationViewActionsTest {

namespace {

// The variant content entries open their dialog under their own title; nothing chosen, nothing done.
TEST_F(PublicationViewMenu, VariantContentEntriesOpenTheirDialogUnderTheirTitle)
{
    host::Database* db = document({L"PP1"});
    select(L"SEC1", L"PP1");
    const std::string before = IinKOVALogicDocCmd::query(db->GetRootRef())->dumpDocument(false);
    const struct {
        host::ui::ActionID action;
        uint32_t dialog;
        const char16_t* title;
        goxVariantHierarchyModel::Mode mode;
    } cases[] = {
        {ids::kCopyVariantContentAction, kinKOVAVariantDialogRsrcID, u"Copy variant content",
         goxVariantHierarchyModel::kCopyVariantContent},
        {ids::kRemoveCopiedVariantContentAction, kinKOVAVariantDialogRsrcID, u"Remove copied variant content",
         goxVariantHierarchyModel::kRemoveCopiedVariantContent},
        {ids::kCopySiblingVariantContentAction, kinKOVAVariantSourceTargetDialogRsrcID, u"Copy to sibling variants",
         goxVariantHierarchyModel::kCopySiblingVariantContent},
        {ids::kRemoveCommonSiblingVariantContentAction, kinKOVAVariantSourceTargetDialogRsrcID,
         u"Remove content shared with sibling variants", goxVariantHierarchyModel::kRemoveCommonSiblingVariantContent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(host::ui::utf8(c.title));
        std::u16string title;
        UIDriver::current().when(c.dialog).run([&title](WidgetDriver& user) {
            title = user.dialog()->GetWindow()->GetTitle();
            user.cancel();
        });
        run(c.action);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(goxVariantHierarchyModel::getMode(), c.mode);
        EXPECT_TRUE(goxVariantHierarchyModel::getFilterMountedVariants());
        EXPECT_EQ(IinKOVALogicDocCmd::query(db->GetRootRef())->dumpDocument(false), before);
    }
}

// Page pickup: the pickup document is opened from its file and always closed again; without a
// shown page the front document is left as it was.
TEST_F(PublicationViewMenu, PagePickupPicksUpOntoTheShownPageOnlyAndAlwaysClosesThePickupDocument)
{
    host::Session& session = host::Session::current();
    host::Database* source = document({L"PP2"});
    const std::string path = goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()) + "/pickup.indd";
    std::string error;
    ASSERT_TRUE(session.saveDocumentAs(*source, path, error)) << error;
    session.closeDocument(source);
    host::Database* front = document();
    select(L"SEC3", L"PP2");
    const auto dump = [front] { return IinKOVALogicDocCmd::query(front->GetRootRef())->dumpDocument(false); };
    const std::string before = dump();
    const size_t open = session.documents().size();
    host::LayoutView& view = session.frontPresentation()->layoutView();

    // Cancelled: nothing opened.
    const size_t closes = session.closeModes().size();
    UIDriver::current().answerChooser(std::nullopt);
    component->doPagePickup(ctx());
    EXPECT_EQ(session.closeModes().size(), closes);

    // A story view shows no page: nothing picked up.
    view.setViewClass(host::LayoutView::ViewClass::Other);
    UIDriver::current().answerChooser(path);
    component->doPagePickup(ctx());
    EXPECT_EQ(session.closeModes().size(), closes + 1) << "the pickup document closed";
    EXPECT_EQ(session.documents().size(), open);
    EXPECT_EQ(session.frontDocument(), front) << "the front document stays in front";
    EXPECT_TRUE(dump() == before);

    // One version on both sides: no mapping dialog; PP2's items land on the shown page.
    view.setViewClass(host::LayoutView::ViewClass::Layout);
    UIDriver::current().answerChooser(path);
    component->doPagePickup(ctx());
    EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVAPagePickupDialogRsrcID));
    EXPECT_EQ(session.closeModes().size(), closes + 2);
    EXPECT_EQ(session.documents().size(), open);
    EXPECT_EQ(session.frontDocument(), front);
    EXPECT_NE(dump().find("PL=\"PP2\""), std::string::npos);
}

// The pickup document open already (the user's): it is read from its file, and the user's stays open.
TEST_F(PublicationViewMenu, PagePickupFromADocumentOpenAlreadyLeavesItOpen)
{
    host::Session& session = host::Session::current();
    host::Database* source = document({L"PP2"});
    const std::string path = goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()) + "/pickup-open.indd";
    std::string error;
    ASSERT_TRUE(session.saveDocumentAs(*source, path, error)) << error;
    host::Database* front = document();
    select(L"SEC3", L"PP2");
    const size_t open = session.documents().size();
    UIDriver::current().answerChooser(path);
    component->doPagePickup(ctx());
    EXPECT_EQ(session.documents().size(), open);
    EXPECT_TRUE(session.isOpen(source)) << "the user's document is not closed";
    EXPECT_EQ(session.frontDocument(), front);
}

// Every frame of the picked-up plan lands once, with its own cell: the plan's page furniture
// (placed with no object) and the products' frames are not copied a second time. Frames on the
// "Notes" layer, which no version maps, stay behind.
TEST_F(PublicationViewMenu, PagePickupCopiesEachFrameOfThePlanOnce)
{
    // The frames of a dump by layer and cell ID, for those not on the layer left out.
    const auto framesOf = [](host::Database* db, const std::string& leftOut) {
        const std::string dump = IinKOVALogicDocCmd::query(db->GetRootRef())->dumpDocument(false);
        const auto value = [](const std::string& item, const std::string& name) {
            const size_t at = item.find(" " + name + "=\"");
            return at == std::string::npos ? std::string() : item.substr(at + name.size() + 3,
                                                                         item.find('"', at + name.size() + 3) - at - name.size() - 3);
        };
        std::multiset<std::pair<std::string, std::string>> frames;
        for (size_t at = dump.find("<PAGEITEM"); at != std::string::npos;) {
            const size_t next = dump.find("<PAGEITEM", at + 1);
            const std::string item = dump.substr(at, next == std::string::npos ? std::string::npos : next - at);
            if (value(item, "LAYER") != leftOut)
                frames.emplace(value(item, "LAYER"), value(item, "CID"));
            at = next;
        }
        return frames;
    };
    host::Session& session = host::Session::current();
    host::Database* source = document({L"PP2"});
    const auto picked = framesOf(source, "Notes");
    const std::string path = goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()) + "/pickup-once.indd";
    std::string error;
    ASSERT_TRUE(session.saveDocumentAs(*source, path, error)) << error;
    session.closeDocument(source);
    host::Database* front = document();
    select(L"SEC3", L"PP2");
    UIDriver::current().answerChooser(path);
    component->doPagePickup(ctx());
    ASSERT_EQ(picked.size(), 11u) << "PP2: header, folio, six frames of cell c1, three of c2";
    EXPECT_EQ(framesOf(front, ""), picked);
}

} // namespace

} // namespace inKOVAPublicationViewActionsTest

namespace inKOVAPublicationViewActionsTest {

namespace {

// Page pickup over the summer pages (SEC4: PP30, then PP60 on page 13, PP61 on 14 and PP62 on 15),
// from a saved document with some of them mounted onto a new front document showing its first page.
class SummerPagesPickup : public PublicationViewMenu {
protected:
    // A document with the plans mounted, saved under the name and closed; its path.
    std::string pickupDocument(const std::vector<std::wstring>& plans, const std::string& name)
    {
        host::Session& session = host::Session::current();
        host::Database* source = document(plans);
        const std::string path = goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()) + "/" + name;
        std::string error;
        EXPECT_TRUE(session.saveDocumentAs(*source, path, error)) << error;
        session.closeDocument(source);
        return path;
    }
    // The plans the document's frames belong to ("PL"), each once.
    static std::set<std::string> plansIn(const std::string& dump)
    {
        std::set<std::string> out;
        for (size_t at = dump.find("PL=\""); at != std::string::npos; at = dump.find("PL=\"", at + 1))
            out.insert(dump.substr(at + 4, dump.find('"', at + 4) - at - 4));
        return out;
    }
    static std::string dump(host::Database* db) { return IinKOVALogicDocCmd::query(db->GetRootRef())->dumpDocument(false); }
    void pickup(const std::string& path)
    {
        UIDriver::current().answerChooser(path);
        component->doPagePickup(ctx());
    }
};

// Fewer pages than plans follow the selected one: the later plans are left alone. More pages: the
// extra ones are left in the pickup document. One version on both sides: no mapping dialog.
TEST_F(SummerPagesPickup, PagesArePairedWithTheSelectedPlanAndThoseAfterItUntilEitherRunsOut)
{
    host::Session& session = host::Session::current();
    const std::string one = pickupDocument({L"PP61"}, "summer-one.indd");
    const std::string two = pickupDocument({L"PP61", L"PP62"}, "summer-two.indd");

    host::Database* fewer = document();
    select(L"SEC4", L"PP61");
    const size_t closes = session.closeModes().size();
    pickup(one);
    EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVAPagePickupDialogRsrcID));
    EXPECT_EQ(plansIn(dump(fewer)), (std::set<std::string>{"PP61"})) << "PP62 follows but has no page to take";
    EXPECT_EQ(session.closeModes().size(), closes + 1);

    host::Database* more = document();
    select(L"SEC4", L"PP62");
    pickup(two);
    EXPECT_EQ(plansIn(dump(more)), (std::set<std::string>{"PP62"})) << "PP61's page taken for PP62, PP62's page left";
    EXPECT_EQ(session.closeModes().size(), closes + 2);
    EXPECT_EQ(session.frontDocument(), more);
}

// The pickup document's one version and the selected plan's two: the mapping dialog is shown; its
// choice is what the picked-up frames are relinked to. Cancelled: the front document is left as it
// was and the pickup document closed all the same.
TEST_F(SummerPagesPickup, UnmappedVersionsAskForTheMappingAndTheChoiceRelinksThePickedUpFrames)
{
    host::Session& session = host::Session::current();
    const std::string one = pickupDocument({L"PP61"}, "summer-map.indd");
    host::Database* front = document();
    select(L"SEC4", L"PP60");
    const std::string before = dump(front);
    const size_t closes = session.closeModes().size();
    std::vector<std::u16string> targets;
    UIDriver::current().when(kinKOVAPagePickupDialogRsrcID).run([&](WidgetDriver& user) {
        WidgetDriver row(user.widget(kinKOVAVMTreeWidgetID)->query<host::ui::TreeViewMgr>()->rowAt(0), "row");
        targets = row.entries(kinKOVAVMRowTargetWidgetID);
        user.cancel();
    });
    pickup(one);
    EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVAPagePickupDialogRsrcID)) << "the dialog was shown";
    EXPECT_EQ(targets, (std::vector<std::u16string>{u"Spring catalogue 2026 English", u"Frühjahrskatalog 2026 Deutsch"}));
    EXPECT_EQ(dump(front), before);
    EXPECT_EQ(session.closeModes().size(), closes + 1);

    UIDriver::current().when(kinKOVAPagePickupDialogRsrcID).run([&](WidgetDriver& user) {
        WidgetDriver(user.widget(kinKOVAVMTreeWidgetID)->query<host::ui::TreeViewMgr>()->rowAt(0), "row")
            .select(kinKOVAVMRowTargetWidgetID, 1);
        user.pressOK();
    });
    pickup(one);
    EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVAPagePickupDialogRsrcID));
    EXPECT_EQ(goxVersionMappingModel::begin()->second, L"V-200");
    const std::string after = dump(front);
    EXPECT_EQ(plansIn(after), (std::set<std::string>{"PP60"}));
    EXPECT_NE(after.find("V-200"), std::string::npos) << after;
    EXPECT_EQ(session.closeModes().size(), closes + 2);
}

} // namespace

} // namespace inKOVAPublicationViewActionsTest

namespace inKOVAPublicationViewActionsTest {

namespace {

// Sibling variant content over the market plan PP30 (SEC4), Handel and Handel Nord mounted, chosen
// through the source/target dialog (source Nord, target Handel Süd): copying gives Süd a layer of
// its own holding its copy of what Nord took over from Handel; removing the content Süd shares with
// Nord takes that copy away again. Nord's own frames stay as they were.
TEST_F(PublicationViewMenu, SiblingContentIsCopiedFromTheSourceAndTheSharedPartRemovedAgain)
{
    host::Database* db = document();
    const goxObjectDetail pp30 = plan(L"PP30");
    IinKOVALogicDocCmd* cmd = IinKOVALogicDocCmd::query(db->GetRootRef());
    std::vector<goxPagePlan::Variant> chosen;
    for (const goxPagePlan::Variant& variant : pp30.pagePlan.variants)
        if (variant.versionObjectID == L"V-402" || variant.versionObjectID == L"V-403")
            chosen.push_back(variant);
    ASSERT_TRUE(cmd->mountPlanVariants(pp30, chosen));
    select(L"SEC4", L"PP30");
    const auto nordToSued = [](WidgetDriver& user) {
        const std::vector<std::u16string> sources = user.entries(kinKOVAVariantSourceWidgetID);
        for (size_t i = 0; i < sources.size(); ++i)
            if (sources[i].find(u"Nord") != std::u16string::npos)
                user.select(kinKOVAVariantSourceWidgetID, static_cast<int32_t>(i));
        auto* tree = user.widget(kinKOVAVariantTreeWidgetID)->query<host::ui::TreeViewMgr>();
        for (int32_t i = 0; i < tree->rowCount(); ++i)
            if (host::ui::utf8(tree->rows()[static_cast<size_t>(i)].texts.front()).find("Süd") != std::string::npos)
                WidgetDriver(tree->rowAt(i), "Süd").click(kinKOVAVariantNodeCheckWidgetID);
        user.pressOK();
    };
    const auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    const std::string sued = "<LAYER NAME=\"Handel Süd (Deutsch) - Hintergrund Handel\"";
    const std::string before = cmd->dumpDocument(false);
    ASSERT_EQ(count(before, sued), 0u);

    UIDriver::current().when(kinKOVAVariantSourceTargetDialogRsrcID).run(nordToSued);
    run(ids::kCopySiblingVariantContentAction);
    EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVAVariantSourceTargetDialogRsrcID));
    EXPECT_EQ(goxVariantHierarchyModel::getSelectedSourceVariant().versionObjectID, L"V-403");
    const std::string copied = cmd->dumpDocument(false);
    EXPECT_EQ(count(copied, sued), 1u);
    EXPECT_EQ(count(copied, "<PAGEITEM "), count(before, "<PAGEITEM ") + 1);
    EXPECT_EQ(count(copied, "O=\"P100\""), count(before, "O=\"P100\"")) << "Nord's own products stay";

    UIDriver::current().when(kinKOVAVariantSourceTargetDialogRsrcID).run(nordToSued);
    run(ids::kRemoveCommonSiblingVariantContentAction);
    EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVAVariantSourceTargetDialogRsrcID));
    const std::string removed = cmd->dumpDocument(false);
    EXPECT_EQ(count(removed, "<PAGEITEM "), count(before, "<PAGEITEM "));
    EXPECT_EQ(count(removed, "O=\"P110\""), count(before, "O=\"P110\""));
}

} // namespace

} // namespace inKOVAPublicationViewActionsTest


namespace inKOVAPublicationViewActionsTest {

namespace {

// The frames of a document dump whose layer name holds `layer` and whose cell is `cell`.
size_t framesIn(const std::string& dump, const std::string& layer, const std::string& cell)
{
    size_t n = 0;
    for (size_t at = dump.find("<PAGEITEM "); at != std::string::npos;) {
        const size_t next = dump.find("<PAGEITEM ", at + 1);
        const std::string item = dump.substr(at, next == std::string::npos ? std::string::npos : next - at);
        const size_t named = item.find("LAYER=\"");
        if (named != std::string::npos &&
            item.substr(named + 7, item.find('"', named + 7) - named - 7).find(layer) != std::string::npos &&
            item.find("CID=\"" + cell + "\"") != std::string::npos)
            ++n;
        at = next;
    }
    return n;
}

// The version details fail on the server after the reload emptied the logic plug-in's copies:
// the pickup stops before anything lands, the front document stays as it was and in front, and
// the pickup document is closed all the same.
TEST_F(PublicationViewMenu, PagePickupUnderAVersionFaultLeavesTheFrontDocumentAndClosesThePickupDocument)
{
    host::Session& session = host::Session::current();
    host::Database* source = document({L"PP2"});
    const std::string path = goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()) + "/pickup-fault.indd";
    std::string error;
    ASSERT_TRUE(session.saveDocumentAs(*source, path, error)) << error;
    session.closeDocument(source);
    host::Database* front = document();
    IinKOVALogicCmd::query()->reload();
    select(L"SEC3", L"PP2");
    const std::string before = IinKOVALogicDocCmd::query(front->GetRootRef())->dumpDocument(false);
    const size_t closes = session.closeModes().size();
    const size_t open = session.documents().size();
    ASSERT_TRUE(server->injectFault("getMapping", "kind=fault"));
    UIDriver::current().answerChooser(path);
    component->doPagePickup(ctx());
    EXPECT_EQ(IinKOVALogicDocCmd::query(front->GetRootRef())->dumpDocument(false), before);
    EXPECT_EQ(session.closeModes().size(), closes + 1);
    EXPECT_EQ(session.documents().size(), open);
    EXPECT_EQ(session.frontDocument(), front);
    EXPECT_FALSE(kovatest::takeAlertTexts().empty()) << "the failed lookup is reported";

    // The same pickup once the server answers again lands the plan.
    ASSERT_EQ(server->control("clear-faults"), "OK\n");
    UIDriver::current().answerChooser(path);
    component->doPagePickup(ctx());
    EXPECT_NE(IinKOVALogicDocCmd::query(front->GetRootRef())->dumpDocument(false).find("PL=\"PP2\""), std::string::npos);
}

// Remounting a market plan takes its variants off the page it was found on and offers every
// variant again; the chosen one lands on that page, not on the page of the plan's name.
// Cancelled, the plan stays taken off.
TEST_F(PublicationViewMenu, RemountingAMarketPlanAsksForItsVariantsAndKeepsThePage)
{
    host::Database* db = document();
    IinKOVALogicDocCmd* cmd = IinKOVALogicDocCmd::query(db->GetRootRef());
    goxObjectDetail pp1 = plan(L"PP1");
    pp1.name = L"2";
    ASSERT_TRUE(cmd->mountPlanVariants(pp1, {pp1.pagePlan.variants.front()}));
    ASSERT_EQ(mounted(), (IinKOVALogicDocCmd::PageToPlanMap{{2, L"PP1"}}));
    select(L"SEC1", L"PP1");
    const std::string before = cmd->dumpDocument(false);
    const auto frames = [](const std::string& dump) { return framesIn(dump, "", "c1"); };
    ASSERT_GT(frames(before), 0u);

    int32_t offered = 0;
    UIDriver::current().when(kinKOVAVariantDialogRsrcID).run([&offered](WidgetDriver& user) {
        offered = user.widget(kinKOVAVariantTreeWidgetID)->query<host::ui::TreeViewMgr>()->rowCount();
        tickFirstVariant(user);
    });
    run(ids::kRemountAction);
    EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVAVariantDialogRsrcID)) << "the dialog was shown";
    EXPECT_GE(offered, 1) << "the variant just taken off is offered again";
    EXPECT_EQ(mounted(), (IinKOVALogicDocCmd::PageToPlanMap{{2, L"PP1"}}));
    EXPECT_EQ(frames(cmd->dumpDocument(false)), frames(before)) << "mounted again once, on page 2";

    UIDriver::current().when(kinKOVAVariantDialogRsrcID).run([](WidgetDriver& user) { user.cancel(); });
    run(ids::kRemountAction);
    EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVAVariantDialogRsrcID));
    EXPECT_EQ(frames(cmd->dumpDocument(false)), 0u);
}

// Variant content over the market plan PP30 with Retail and its derived Outlet mounted (Outlet
// took Retail's cell m1 over and mounted its own m2): removing Outlet's copied content takes its
// m1 away and keeps m2; copying brings m1 back from Retail. Retail's frames stay as they were.
TEST_F(PublicationViewMenu, VariantContentIsRemovedFromTheDerivedVariantAndCopiedBackFromItsBase)
{
    host::Database* db = document();
    const goxObjectDetail pp30 = plan(L"PP30");
    IinKOVALogicDocCmd* cmd = IinKOVALogicDocCmd::query(db->GetRootRef());
    std::vector<goxPagePlan::Variant> chosen;
    for (const goxPagePlan::Variant& variant : pp30.pagePlan.variants)
        if (variant.versionObjectID == L"V-400" || variant.versionObjectID == L"V-401")
            chosen.push_back(variant);
    ASSERT_TRUE(cmd->mountPlanVariants(pp30, chosen));
    select(L"SEC4", L"PP30");
    const auto tickOutlet = [](WidgetDriver& user) {
        auto* tree = user.widget(kinKOVAVariantTreeWidgetID)->query<host::ui::TreeViewMgr>();
        // Outlet lies below Retail, its base.
        WidgetDriver(tree->rowAt(0), "Retail").click(host::ui::kTreeNodeExpanderWidgetID);
        for (int32_t i = 0; i < tree->rowCount(); ++i) {
            const std::string text = host::ui::utf8(tree->rows()[static_cast<size_t>(i)].texts.front());
            if (text.find("Outlet") == 0 && text.find("price") == std::string::npos) {
                WidgetDriver(tree->rowAt(i), "Outlet").click(kinKOVAVariantNodeCheckWidgetID);
                break;
            }
        }
        user.pressOK();
    };
    const std::string before = cmd->dumpDocument(false);
    const size_t copiedCell = framesIn(before, "Outlet", "m1");
    const size_t ownCell = framesIn(before, "Outlet", "m2");
    const size_t retail = framesIn(before, "Retail", "m1") + framesIn(before, "Retail", "m3");
    ASSERT_GT(copiedCell, 0u);
    ASSERT_GT(ownCell, 0u);

    UIDriver::current().when(kinKOVAVariantDialogRsrcID).run(tickOutlet);
    run(ids::kRemoveCopiedVariantContentAction);
    EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVAVariantDialogRsrcID));
    const std::string removed = cmd->dumpDocument(false);
    EXPECT_EQ(framesIn(removed, "Outlet", "m1"), 0u);
    EXPECT_EQ(framesIn(removed, "Outlet", "m2"), ownCell) << "Outlet's own cell stays";
    EXPECT_EQ(framesIn(removed, "Retail", "m1") + framesIn(removed, "Retail", "m3"), retail);

    UIDriver::current().when(kinKOVAVariantDialogRsrcID).run(tickOutlet);
    run(ids::kCopyVariantContentAction);
    EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVAVariantDialogRsrcID));
    const std::string copied = cmd->dumpDocument(false);
    EXPECT_EQ(framesIn(copied, "Outlet", "m1"), copiedCell);
    EXPECT_EQ(framesIn(copied, "Outlet", "m2"), ownCell);
    EXPECT_EQ(framesIn(copied, "Retail", "m1") + framesIn(copied, "Retail", "m3"), retail);
}

// The same sibling copy with Handel Nord and Handel Süd on layers named after them (their
// versions map no layers of their own): the cell both share (m5) is copied into Süd, the cell where
// they differ (m4) is not; removing the shared content takes Süd's m5 away again.
TEST_F(PublicationViewMenu, SiblingContentOnVariantLayersCopiesTheSharedCellOnly)
{
    kovatest::DataSetCopy data;
    for (const char* version : {"V-403", "V-404"})
        data.edit("versions.xml", std::string("<version id=\"") + version + "\"([^>]*)>[\\s\\S]*?</version>",
                  std::string("<version id=\"") + version + "\"$1/>");
    ASSERT_NO_FATAL_FAILURE(kovatest::serveCopy(server, data));
    logIn();
    DbConnectionChange::it.notify();
    host::Database* db = document();
    const goxObjectDetail pp30 = plan(L"PP30");
    IinKOVALogicDocCmd* cmd = IinKOVALogicDocCmd::query(db->GetRootRef());
    std::vector<goxPagePlan::Variant> chosen;
    for (const goxPagePlan::Variant& variant : pp30.pagePlan.variants)
        if (variant.versionObjectID == L"V-402" || variant.versionObjectID == L"V-403")
            chosen.push_back(variant);
    ASSERT_TRUE(cmd->mountPlanVariants(pp30, chosen));
    select(L"SEC4", L"PP30");
    const auto nordToSued = [](WidgetDriver& user) {
        const std::vector<std::u16string> sources = user.entries(kinKOVAVariantSourceWidgetID);
        for (size_t i = 0; i < sources.size(); ++i)
            if (sources[i].find(u"Nord") != std::u16string::npos)
                user.select(kinKOVAVariantSourceWidgetID, static_cast<int32_t>(i));
        auto* tree = user.widget(kinKOVAVariantTreeWidgetID)->query<host::ui::TreeViewMgr>();
        for (int32_t i = 0; i < tree->rowCount(); ++i)
            if (host::ui::utf8(tree->rows()[static_cast<size_t>(i)].texts.front()).find("Süd") != std::string::npos)
                WidgetDriver(tree->rowAt(i), "Süd").click(kinKOVAVariantNodeCheckWidgetID);
        user.pressOK();
    };
    const std::string before = cmd->dumpDocument(false);
    const size_t shared = framesIn(before, "Handel Nord", "m5");
    ASSERT_GT(shared, 0u) << "Nord's shared cell lies on Nord's own layers";
    ASSERT_GT(framesIn(before, "Handel Nord", "m4"), 0u);
    ASSERT_EQ(framesIn(before, "Handel Süd", "m5"), 0u);

    UIDriver::current().when(kinKOVAVariantSourceTargetDialogRsrcID).run(nordToSued);
    run(ids::kCopySiblingVariantContentAction);
    EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVAVariantSourceTargetDialogRsrcID));
    const std::string copied = cmd->dumpDocument(false);
    EXPECT_EQ(framesIn(copied, "Handel Süd", "m5"), shared);
    EXPECT_EQ(framesIn(copied, "Handel Süd", "m4"), 0u) << "a cell the two do not share is not copied";
    EXPECT_EQ(framesIn(copied, "Handel Nord", "m5"), shared);

    UIDriver::current().when(kinKOVAVariantSourceTargetDialogRsrcID).run(nordToSued);
    run(ids::kRemoveCommonSiblingVariantContentAction);
    const std::string removed = cmd->dumpDocument(false);
    EXPECT_EQ(framesIn(removed, "Handel Süd", "m5"), 0u);
    EXPECT_EQ(framesIn(removed, "Handel Nord", "m5"), shared);
}

} // namespace

} // namespace inKOVAPublicationViewActionsTest
