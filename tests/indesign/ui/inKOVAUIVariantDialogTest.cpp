// The variant dialogs over PP1 as the openers show them (options set, PP1 selected in the
// publication view, the dialog opened). PP1's variants in a copy of the sample data, in plan order:
// German (not default, context 2, which has no default variant: never in the tree), Standard
// (default, English) with Outlet (English) below it, and Draft (default, French).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "IinKOVALogicCmd.h"
#include "IinKOVALogicDocCmd.h"
#include "IinKOVAUITreeComposite.h"
#include "PlanDocument.h"
#include "UIServerFixture.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAPublicationViewUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxVariantHierarchyModel.h"
#include "host/Session.h"
#include "host/ui/Dialog.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVAPublicationViewPanel.h"
#include "inKOVAUIID.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUIUtils.h"
#include "inKOVAUIVariantDialog.h"

namespace inKOVAUIVariantDialogTest {

namespace {

using Factory = goxKOVAObjectRef::Factory;
using Model = goxVariantHierarchyModel;
using host::ui::UIDriver;
using host::ui::WidgetDriver;

// A detail carrying nothing but its object reference, which is enough for a step of the path given
// to gotoObject.
goxObjectDetail detailOf(const goxKOVAObjectRef& object)
{
    goxObjectDetail detail;
    detail.object = object;
    return detail;
}

// The version IDs in the order of the list, so the comparisons check the order of the variants as
// well as their presence.
std::vector<std::wstring> ids(const std::vector<goxPagePlan::Variant>& variants)
{
    std::vector<std::wstring> out;
    for (const goxPagePlan::Variant& variant : variants)
        out.push_back(variant.versionObjectID);
    return out;
}

host::ui::TreeViewMgr& tree(const WidgetDriver& user)
{
    return *user.widget(kinKOVAVariantTreeWidgetID)->query<host::ui::TreeViewMgr>();
}

// Each shown row as one string holding expander, text and tick. "[+] Standard (Default - English)
// [x]" is a collapsed, ticked row; "[-]" marks an expanded one, and a row without children has
// blanks there. Children of a collapsed row do not appear.
std::vector<std::string> rows(const WidgetDriver& user)
{
    std::vector<std::string> out;
    for (const host::ui::TreeRow& row : tree(user).rows())
        out.push_back(row.describe());
    return out;
}

// Each row holds widgets with the same IDs, so a search has to start from the row itself. The
// index counts shown rows and shifts with expansion: Draft is row 1 while Standard is collapsed
// and row 2 once Outlet shows.
WidgetDriver node(const WidgetDriver& user, int32_t row)
{
    return WidgetDriver(tree(user).rowAt(row), "node " + std::to_string(row));
}

// Whether each row's box may be ticked.
std::vector<bool> tickable(const WidgetDriver& user)
{
    // One entry per shown row, so the answer has two entries while Standard is collapsed and three
    // when it is expanded.
    std::vector<bool> out;
    for (int32_t i = 0; i < tree(user).rowCount(); ++i)
        out.push_back(node(user, i).enabled(kinKOVAVariantNodeCheckWidgetID));
    return out;
}

class VariantDialogs : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        // Puts German in front of Standard, so that the plan's first variant is one the tree
        // leaves out. Positions in the plan and positions in the dialog then differ, which the
        // source test relies on.
        data.edit("objects.xml",
                  "<pubPageVersionID>V-100</pubPageVersionID>\\s*<pubSectionObjectID>SEC1</pubSectionObjectID>\\s*"
                  "<planVariants isDefault=\"true\">",
                  "<pubPageVersionID>V-100</pubPageVersionID><pubSectionObjectID>SEC1</pubSectionObjectID>"
                  "<planVariants><name>German</name><versionObjectID>V-200</versionObjectID><contextID>2</contextID><info/>"
                  "</planVariants><planVariants isDefault=\"true\">");
        // Replaces the German entry at the end of the plan with Outlet and Draft. The closing
        // pagePlan tag in the pattern keeps it from matching the German entry just inserted, which
        // is followed by another variant. The order becomes V-200, V-100, V-110, V-300 for the
        // indexes 0 to 3.
        data.edit("objects.xml",
                  "<planVariants><name>German</name><versionObjectID>V-200</versionObjectID><contextID>2</contextID><info/>"
                  "</planVariants>\\s*</pagePlan>",
                  "<planVariants><name>Outlet</name><versionObjectID>V-110</versionObjectID><contextID>1</contextID><info/>"
                  "</planVariants><planVariants isDefault=\"true\"><name>Draft</name><versionObjectID>V-300</versionObjectID>"
                  "<contextID>3</contextID><info/></planVariants></pagePlan>");
        // Both edits have to be done before the copy is served. A fatal failure inside the helper
        // returns only from the helper, so this wrapper is what stops the set-up as well.
        ASSERT_NO_FATAL_FAILURE(kovatest::serveCopy(server, data));
        logIn();
        plugIns().startup();
        std::filesystem::create_directories(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()));
        ASSERT_TRUE(host::ui::PanelMgr::current().ShowPanelByWidgetID(kinKOVAPublicationViewPanelWidgetID));
        // The path runs from the outermost publication group down to PP1. The plan read next comes
        // from the selection this leaves, so the panel has to be shown first.
        goxKOVAPublicationViewUtils::gotoObject(
            {detailOf(Factory::createPublicationGroup(L"PG0")), detailOf(Factory::createPublicationGroup(L"PG1")),
             detailOf(Factory::createPublication(L"PUB1")), detailOf(Factory::createVersionObjectRef(L"V-100")),
             detailOf(Factory::createPublicationSection(L"SEC1")), detailOf(Factory::createPlannedPageObjectRef(L"PP1"))});
        plan = goxKOVAPublicationViewUtils::getSelectionPlan();
        // Confirms that both edits found their text: the first adds one variant and the second
        // puts two in the place of one. If either had missed, the count would be three.
        ASSERT_EQ(plan.pagePlan.variants.size(), 4u);
        // A document made for Standard: the others are still to mount.
        const host::UIDRef made = IinKOVALogicCmd::query()->createDocForVariant(plan, L"V-100");
        ASSERT_NE(made, host::UIDRef::gNull);
        host::Session::current().openLayoutWindow(made.GetDataBase());
        document = IinKOVALogicDocCmd::query(made);
        host::Session::current().clearAlerts();
    }
    void TearDown() override
    {
        host::ui::PanelMgr::current().HidePanelByWidgetID(kinKOVAPublicationViewPanelWidgetID);
        // The selection is static state of the model and outlives the dialog and the fixture.
        // Without this, ticks from one test could show in the next.
        Model::clearSelectedVariants();
        closeDocuments();
        UIServerFixture::TearDown();
    }
    // The opener: options, the dialog with its title.
    static void open(bool filter, Model::Mode mode, uint32_t dialog, const char16_t* titleKey, host::ui::Step step)
    {
        // The options come first because the dialog builds its tree from them when it opens. With
        // the filter on, variants already mounted are treated as such; with it off, they are
        // offered like the others.
        Model::setOptions(filter, mode);
        // Queued before the dialog opens, since showDialog comes back only after the step has
        // closed it.
        UIDriver::current().when(dialog).run(std::move(step));
        inKOVAUIUtils::showDialog(dialog, true, host::Session::current().translate(titleKey));
        // The expectations inside a step count for nothing if the step never ran. A step left over
        // here exposes a dialog that did not open.
        EXPECT_FALSE(UIDriver::current().hasStepsFor(dialog));
    }

    kovatest::DataSetCopy data;
    goxObjectDetail plan;
    // Not owned: it belongs to the document made in set-up. It is null until that document exists
    // and must not be used once the documents are closed.
    IinKOVALogicDocCmd* document = nullptr;
};

// Mounting: the mounted Standard shows ticked and cannot be changed, the others can; OK follows the ticks.
TEST_F(VariantDialogs, MountingOffersTheUnmountedVariantsAndOKFollowsTheTicks)
{
    open(true, Model::kMountVariants, kinKOVAVariantDialogRsrcID, u"0xa7b00kinKOVAUIVariantDDDialogTitleKey",
         [](WidgetDriver& user) {
             EXPECT_EQ(user.text(kinKOVAVariantTitleWidgetID), u"Variants of the plan");
             // Outlet is missing here only because Standard is still collapsed; German is missing
             // for good.
             EXPECT_EQ(rows(user), (std::vector<std::string>{"[+] Standard (Default - English) [x]",
                                                             "    Draft (Default - Français) [ ]"}))
                 << "German's context has no default variant";
             EXPECT_EQ(tickable(user), (std::vector<bool>{false, true}));
             // The tick on the mounted Standard is no choice of the user's, so it does not enable
             // OK.
             EXPECT_FALSE(user.enabled(host::ui::kOKButtonWidgetID));

             // From here the rows are Standard 0, Outlet 1 and Draft 2, and the indexes below
             // depend on it.
             ASSERT_TRUE(user.clickExpander(kinKOVAVariantTreeWidgetID, 0));
             EXPECT_EQ(rows(user)[1], "      Outlet (English) [ ]");
             EXPECT_EQ(node(user, 0).widget(host::ui::kTreeNodeExpanderWidgetID)->query<host::ui::ControlView>()->GetFrame().left, 10);
             EXPECT_EQ(node(user, 1).widget(kinKOVAVariantNodeCheckWidgetID)->query<host::ui::ControlView>()->GetFrame().left,
                       node(user, 0).widget(kinKOVAVariantNodeCheckWidgetID)->query<host::ui::ControlView>()->GetFrame().left + 10)
                 << "10 points further in";
             // Outlet has no children, so its expander is hidden.
             EXPECT_FALSE(node(user, 1).visible(host::ui::kTreeNodeExpanderWidgetID));

             node(user, 1).click(kinKOVAVariantNodeCheckWidgetID);
             EXPECT_TRUE(user.enabled(host::ui::kOKButtonWidgetID));
             EXPECT_EQ(ids(Model::getSelectedVariants()), std::vector<std::wstring>{L"V-110"}) << "Standard is mounted already";
             // The second click takes the tick back, which leaves no variant chosen although
             // Standard still shows ticked.
             node(user, 1).click(kinKOVAVariantNodeCheckWidgetID);
             EXPECT_FALSE(user.enabled(host::ui::kOKButtonWidgetID)) << "the last tick cleared";
             node(user, 2).click(kinKOVAVariantNodeCheckWidgetID);
             user.pressOK();
         });
    // After OK the model keeps the choice, and this is where the opener reads it. Outlet is absent
    // because its tick was cleared.
    EXPECT_EQ(ids(Model::getSelectedVariants()), std::vector<std::wstring>{L"V-300"});
}

// A document from the plan: nothing counts as mounted; a tick below a default variant ticks it too
// and shows it; Cancel leaves the opener nothing.
TEST_F(VariantDialogs, ATickBelowADefaultVariantTicksItAndCancelChoosesNothing)
{
    open(false, Model::kMountVariants, kinKOVAVariantDialogRsrcID, u"0xa7b00kinKOVAUICreateDocFromPlanTitleKey",
         [](WidgetDriver& user) {
             EXPECT_EQ(user.dialog()->GetWindow()->GetTitle(), u"New document from the plan");
             ASSERT_TRUE(user.clickExpander(kinKOVAVariantTreeWidgetID, 0));
             // Standard is mounted in the document here too, yet with the filter off its box can
             // be ticked.
             EXPECT_EQ(tickable(user), (std::vector<bool>{true, true, true}));
             node(user, 1).click(kinKOVAVariantNodeCheckWidgetID);
             EXPECT_EQ(rows(user)[0], "[-] Standard (Default - English) [x]") << "drawn again";
             // Only Outlet was clicked, yet both are chosen, and Standard comes first because the
             // selection follows the plan's order and not the order of clicks. In the mounting
             // test the same click chose V-110 alone.
             EXPECT_EQ(ids(Model::getSelectedVariants()), (std::vector<std::wstring>{L"V-100", L"V-110"}));
             EXPECT_TRUE(user.enabled(host::ui::kOKButtonWidgetID));
             user.cancel();
         });
    // The step saw two chosen variants just before it cancelled, so the empty list shows that
    // cancelling clears them.
    EXPECT_TRUE(Model::getSelectedVariants().empty());
    // The empty path stands for the root. No children there means that cancelling clears the
    // tree's rows along with the selection.
    EXPECT_EQ(Model::getNumChildren(goxIntPath()), 0u);
}

// The source/target dialog under its translated title: the sources are the mounted variants of
// the tree (German, mounted too, is not among them), each taken by its own version; the new
// source's tick, and every tick its rule forbids, is taken back.
TEST_F(VariantDialogs, TheSourceIsTheChosenEntrysVariantAndTicksItForbidsAreCleared)
{
    // Mounts German, Outlet and Draft; index 1, Standard, is left out because the set-up's
    // document was made for it.
    ASSERT_TRUE(document->mountPlanVariants(plan, {plan.pagePlan.variants[0], plan.pagePlan.variants[2], plan.pagePlan.variants[3]}));
    // The mounted variants come back in the plan's order: Standard was mounted first but stands
    // second, behind German. German's place at the front is what shifts the dialog's entries
    // against this list.
    ASSERT_EQ(ids(document->getMountedVariants(plan)), (std::vector<std::wstring>{L"V-200", L"V-100", L"V-110", L"V-300"}));
    open(true, Model::kCopySiblingVariantContent, kinKOVAVariantSourceTargetDialogRsrcID,
         u"0xa7b00kinKOVAUISiblingVariantDialogTitleKey", [](WidgetDriver& user) {
             EXPECT_EQ(user.dialog()->GetWindow()->GetTitle(), u"Copy to sibling variants");
             // Three entries for four mounted variants. Entry 2 is Draft, while index 2 of the
             // mounted list is Outlet (V-110), so an entry's position must not be used to look up
             // that list.
             EXPECT_EQ(user.entries(kinKOVAVariantSourceWidgetID),
                       (std::vector<std::u16string>{u"Standard (Default - English)", u"Outlet (English)", u"Draft (Default - Français)"}));
             // The dialog opens with its first entry chosen, and the model already holds that
             // source before the user touches anything.
             EXPECT_EQ(user.selection(kinKOVAVariantSourceWidgetID), 0);
             EXPECT_EQ(Model::getSelectedSourceVariant().versionObjectID, L"V-100");
             const auto* composite = user.widget(kinKOVAVariantTreeWidgetID)->query<IinKOVAUITreeComposite>();
             EXPECT_EQ(composite->getWidgetTypeForNode(inKOVAUIIntNodeID::Create(goxIntPath{0}, kinKOVAVariantTreeType)),
                       kinKOVAVariantSTNodeWidgetType)
                 << "told by the dialog, not by its title";
             // With Standard as the source its own box is locked, and Draft is the only target
             // offered. Outlet has no entry because its row is collapsed.
             EXPECT_EQ(tickable(user), (std::vector<bool>{false, true})) << "the other default variant";
             EXPECT_FALSE(user.enabled(host::ui::kOKButtonWidgetID));
             node(user, 1).click(kinKOVAVariantNodeCheckWidgetID);
             EXPECT_TRUE(user.enabled(host::ui::kOKButtonWidgetID)) << "OK follows the tick in this dialog too";

             // Makes the variant just ticked the source. Its tick has to go, and with it the only
             // reason for OK to be enabled.
             user.select(kinKOVAVariantSourceWidgetID, 2);
             EXPECT_EQ(Model::getSelectedSourceVariant().versionObjectID, L"V-300") << "Draft, not the third mounted variant";
             EXPECT_TRUE(Model::getSelectedVariants().empty()) << "the new source is not its own target";
             EXPECT_FALSE(user.enabled(host::ui::kOKButtonWidgetID));
             // The roles are swapped: Standard is now a possible target, and Draft, the source, is
             // locked.
             EXPECT_EQ(tickable(user), (std::vector<bool>{true, false}));

             user.select(kinKOVAVariantSourceWidgetID, 1);
             EXPECT_EQ(Model::getSelectedSourceVariant().versionObjectID, L"V-110");
             // Standard was never clicked open in this test. Choosing Outlet expands it, so that
             // the row of the source can be seen.
             EXPECT_EQ(rows(user), (std::vector<std::string>{"[-] Standard (Default - English) [ ]", "      Outlet (English) [ ]",
                                                             "    Draft (Default - Français) [ ]"}))
                 << "expanded for a non-default source";
             // Outlet cannot be its own target, and neither default variant is offered for a
             // source that is not a default, so no box is left to tick.
             EXPECT_EQ(tickable(user), (std::vector<bool>{false, false, false}));

             user.select(kinKOVAVariantSourceWidgetID, 0);
             EXPECT_EQ(Model::getSelectedSourceVariant().versionObjectID, L"V-100") << "not German, the first mounted";
             // Draft is row 2 and no longer row 1, because the tree stays expanded after the
             // source changes back to Standard.
             node(user, 2).click(kinKOVAVariantNodeCheckWidgetID);
             user.pressOK();
         });
    EXPECT_EQ(ids(Model::getSelectedVariants()), std::vector<std::wstring>{L"V-300"});
    // Target and source are two separate values in the model, and the opener needs both after OK.
    EXPECT_EQ(Model::getSelectedSourceVariant().versionObjectID, L"V-100");
}

// Removing common content: the other translated title, the same dialog and rule.
TEST_F(VariantDialogs, RemovingCommonContentOffersTheMountedDefaultsButTheSource)
{
    // Only Draft joins Standard here. Outlet and German stay unmounted, so the source list below
    // has two entries where the previous test had three.
    ASSERT_TRUE(document->mountPlanVariants(plan, {plan.pagePlan.variants[3]}));
    open(true, Model::kRemoveCommonSiblingVariantContent, kinKOVAVariantSourceTargetDialogRsrcID,
         u"0xa7b00kinKOVARemoveCommonSiblingVariantContentTitleKey", [](WidgetDriver& user) {
             EXPECT_EQ(user.entries(kinKOVAVariantSourceWidgetID),
                       (std::vector<std::u16string>{u"Standard (Default - English)", u"Draft (Default - Français)"}));
             // The first entry, Standard, is the source from the start and so is locked as a
             // target.
             EXPECT_EQ(tickable(user), (std::vector<bool>{false, true}));
             node(user, 1).click(kinKOVAVariantNodeCheckWidgetID);
             EXPECT_EQ(rows(user)[1], "    Draft (Default - Français) [x]");
             user.pressOK();
         });
    EXPECT_EQ(ids(Model::getSelectedVariants()), std::vector<std::wstring>{L"V-300"});
}

}  // namespace

}  // namespace inKOVAUIVariantDialogTest
