// The choose dialogs over the sample server's publications as a user meets them: the tree cut at
// the purpose's depth, the preselection, OK enabled only on a node of the purpose's kind, the
// context drop-down, and what a confirmed or cancelled choice leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIServerFixture.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxPagePlanState.h"
#include "goxPlaceData.h"
#include "goxPublicationTreeController.h"
#include "goxUIDBFacade.h"
#include "host/Session.h"
#include "host/ui/Dialog.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVAUICVDialogController.h"
#include "inKOVAUIID.h"

namespace inKOVAUICVDialogTest {

using host::ui::UIDriver;
using host::ui::WidgetDriver;
using CV = inKOVAUICVDialogController;

class ChooseDialog : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        DbConnectionChange::it.notify();
        preferences = goxKOVAUtils::getKOVAAppDataHolder();
        setDisplayContext(L"");
        versionBefore = goxUIDBFacade::it()->getCurrentVersion().versionID;
        contextBefore = goxUIDBFacade::it()->getCurrentVersion().contextID;
    }
    void TearDown() override
    {
        goxUIDBFacade* facade = goxUIDBFacade::it();
        if (facade->getCurrentVersion().versionID != versionBefore)
            facade->setVersion(versionBefore, contextBefore, true, false, true);
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler(nullptr);
        UIServerFixture::TearDown();
    }
    static void setDisplayContext(const std::wstring& context)
    {
        goxKOVAAppDataHolder holder = goxKOVAUtils::getKOVAAppDataHolder();
        holder.displayContext = context;
        goxKOVAUtils::setKOVAAppDataHolder(holder);
    }
    static host::ui::TreeViewMgr& tree(WidgetDriver& user)
    {
        return *user.widget(kinKOVACVTreeWidgetID)->query<host::ui::TreeViewMgr>();
    }
    static std::vector<std::string> rows(WidgetDriver& user)
    {
        std::vector<std::string> out;
        for (const host::ui::TreeRow& row : tree(user).rows())
            out.push_back(row.describe());
        return out;
    }
    static std::vector<std::string> selectedRows(WidgetDriver& user)
    {
        std::vector<std::string> out;
        for (const host::ui::TreeRow& row : tree(user).rows())
            if (row.selected)
                out.push_back(row.describe());
        return out;
    }
    // The index of the row whose text starts with the name (-1: none).
    static int32_t rowOf(WidgetDriver& user, const std::u16string& name)
    {
        const std::vector<host::ui::TreeRow> shown = tree(user).rows();
        for (size_t i = 0; i < shown.size(); ++i)
            if (!shown[i].texts.empty() && shown[i].texts.front().starts_with(name))
                return static_cast<int32_t>(i);
        return -1;
    }
    static void clickRow(WidgetDriver& user, const std::u16string& name)
    {
        const int32_t row = rowOf(user, name);
        ASSERT_GE(row, 0) << host::ui::utf8(name) << ::testing::PrintToString(rows(user));
        ASSERT_TRUE(user.clickRow(kinKOVACVTreeWidgetID, row));
    }
    static void openRow(WidgetDriver& user, const std::u16string& name)
    {
        const int32_t row = rowOf(user, name);
        ASSERT_GE(row, 0) << host::ui::utf8(name) << ::testing::PrintToString(rows(user));
        ASSERT_TRUE(user.clickExpander(kinKOVACVTreeWidgetID, row));
    }
    static std::u16string title(WidgetDriver& user) { return user.dialog()->GetWindow()->GetTitle(); }
    static goxObjectDetail publication(const std::wstring& id)
    {
        goxObjectDetail detail;
        detail.object = goxKOVAObjectRef::Factory::createPublication(id);
        return detail;
    }

    goxKOVAAppDataHolder preferences;
    std::wstring versionBefore;
    goxContextID contextBefore;
};

// Making a version current: the current version preselected with OK on, a publication turning it
// off and a version on again; the first context entry chooses the version's own context.
TEST_F(ChooseDialog, AVersionIsMadeCurrentWithTheVersionsOwnContext)
{
    ASSERT_EQ(versionBefore, L"V-100");
    std::vector<std::string> preselected;
    std::vector<bool> okStates;
    std::u16string savedContext, firstContext;
    setDisplayContext(L"2");
    UIDriver::current().when(kinKOVAChooseVersionDialogRsrcID).run([&](WidgetDriver& user) {
        EXPECT_EQ(title(user), u"Choose version");
        preselected = selectedRows(user);
        okStates.push_back(user.enabled(host::ui::kOKButtonWidgetID));
        clickRow(user, u"Catalogue 2026");
        okStates.push_back(user.enabled(host::ui::kOKButtonWidgetID));
        clickRow(user, u"Frühjahrskatalog 2026");
        okStates.push_back(user.enabled(host::ui::kOKButtonWidgetID));
        // The saved display context is preselected; the user takes the first entry.
        savedContext = user.text(kinKOVACVContextWidgetID);
        user.select(kinKOVACVContextWidgetID, 0);
        firstContext = user.text(kinKOVACVContextWidgetID);
        user.pressOK();
    });
    CV::openChooseVersion();
    EXPECT_EQ(preselected, (std::vector<std::string>{"        Spring catalogue 2026 English (Version.gif) *"}));
    EXPECT_EQ(okStates, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(savedContext, u"Deutsch");
    EXPECT_EQ(firstContext, u"Same context as the version");
    EXPECT_TRUE(CV::getUserCancelled()) << "confirmed and applied";
    EXPECT_EQ(goxUIDBFacade::it()->getCurrentVersion().versionID, L"V-200");
    EXPECT_EQ(goxKOVAUtils::getKOVAAppDataHolder().displayContext, L"") << "the version's own context, saved";
}

// Without a saved display context the first entry is shown; Cancel makes nothing current.
TEST_F(ChooseDialog, WithoutASavedContextTheFirstEntryIsShownAndCancelChangesNothing)
{
    int32_t shown = -1;
    UIDriver::current().when(kinKOVAChooseVersionDialogRsrcID).run([&](WidgetDriver& user) {
        shown = user.selection(kinKOVACVContextWidgetID);
        clickRow(user, u"Frühjahrskatalog 2026");
        user.cancel();
    });
    CV::openChooseVersion();
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(CV::getUserCancelled());
    EXPECT_EQ(goxUIDBFacade::it()->getCurrentVersion().versionID, L"V-100");
}

// Choosing a publication: publications are leaves, the given one is preselected, a group turns
// OK off; a confirmed choice is copied into the detail, Cancel leaves it alone.
TEST_F(ChooseDialog, APublicationIsCopiedIntoTheDetailOnlyWhenConfirmed)
{
    goxObjectDetail chosen = publication(L"PUB1");
    std::vector<std::string> preselected;
    std::vector<bool> okStates;
    UIDriver::current().when(kinKOVAChooseVersionDialogRsrcID).run([&](WidgetDriver& user) {
        EXPECT_EQ(title(user), u"Choose publication");
        EXPECT_EQ(rows(user), (std::vector<std::string>{"[-] Catalogues (PublicationGroup)",
                                                        "      Catalogue 2026 (Publication) *"}));
        okStates.push_back(user.enabled(host::ui::kOKButtonWidgetID));
        clickRow(user, u"Catalogues");
        okStates.push_back(user.enabled(host::ui::kOKButtonWidgetID));
        clickRow(user, u"Catalogue 2026");
        okStates.push_back(user.enabled(host::ui::kOKButtonWidgetID));
        user.cancel();
    });
    CV::openChoosePublication(&chosen);
    EXPECT_EQ(okStates, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(CV::getUserCancelled());
    EXPECT_TRUE(chosen.name.empty()) << "Cancel copies nothing";

    UIDriver::current().when(kinKOVAChooseVersionDialogRsrcID).pressOK();
    CV::openChoosePublication(&chosen);
    EXPECT_TRUE(CV::getUserCancelled());
    EXPECT_EQ(chosen.object.getObjectID(), L"PUB1");
    EXPECT_EQ(chosen.name, L"Catalogue 2026");
}

// Choosing a plan: the whole tree below the publication; OK only on a planned page; the same plan
// chosen again applies but changes nothing; Cancel changes nothing.
TEST_F(ChooseDialog, APlanIsChosenIntoThePlanStateAndTheSamePlanAgainChangesNothing)
{
    goxPagePlanState state;
    state.pageNumber = 4;
    std::vector<bool> okStates;
    UIDriver::current().when(kinKOVAChooseVersionDialogRsrcID).run([&](WidgetDriver& user) {
        EXPECT_EQ(title(user), u"Choose plan");
        EXPECT_EQ(selectedRows(user), (std::vector<std::string>{"  [+] Catalogue 2026 (Publication) *"}));
        okStates.push_back(user.enabled(host::ui::kOKButtonWidgetID));
        openRow(user, u"Catalogue 2026");
        openRow(user, u"Cameras section");
        clickRow(user, u"Cameras section");
        okStates.push_back(user.enabled(host::ui::kOKButtonWidgetID));
        clickRow(user, u"4");
        okStates.push_back(user.enabled(host::ui::kOKButtonWidgetID));
        user.pressOK();
    });
    EXPECT_TRUE(CV::openChoosePlan(goxKOVAObjectRef::Factory::createPublication(L"PUB1"), state));
    EXPECT_EQ(okStates, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(state.planID, L"PP1");
    EXPECT_EQ(state.planPath, L"Catalogue 2026/Cameras section/4");
    EXPECT_EQ(state.state, goxPagePlanState::kPlanUser);
    EXPECT_EQ(state.planParent.getObjectID(), L"SEC1");

    // The plan itself preselected, chosen again: applied, the plan ID unchanged.
    UIDriver::current().when(kinKOVAChooseVersionDialogRsrcID).run([&](WidgetDriver& user) {
        EXPECT_EQ(selectedRows(user), (std::vector<std::string>{"          4 - OK (Planned Page) *"}));
        EXPECT_TRUE(user.enabled(host::ui::kOKButtonWidgetID));
        user.pressOK();
    });
    EXPECT_FALSE(CV::openChoosePlan(state.plan, state));
    EXPECT_TRUE(CV::getUserCancelled());
    EXPECT_EQ(state.planID, L"PP1");

    const goxPagePlanState before = state;
    UIDriver::current().when(kinKOVAChooseVersionDialogRsrcID).run([&](WidgetDriver& user) {
        clickRow(user, u"Lenses and more");
        user.cancel();
    });
    EXPECT_FALSE(CV::openChoosePlan(state.plan, state));
    EXPECT_FALSE(CV::getUserCancelled());
    EXPECT_EQ(state.planID, before.planID);
    EXPECT_EQ(state.planPath, before.planPath);
}

// Versions to mount: of three preselected paths the two versions are selected, the third, under
// another parent (the publication itself), is not; OK writes the versions into the place data,
// Cancel leaves it alone.
TEST_F(ChooseDialog, MountVersionsPreselectOnlySiblingsOfTheFirstAndFillThePlaceData)
{
    goxPublicationTreeController& controller = goxPublicationTreeController::it();
    const goxIntPath first = controller.getPathToVersion(L"V-100");
    ASSERT_FALSE(first.empty());
    const std::vector<goxIntPath> paths = {first, controller.getPathToVersion(L"V-200"), first.getParent()};
    ASSERT_EQ(paths[1].getParent(), first.getParent());
    goxPlaceData placeData;
    std::vector<std::string> preselected;
    UIDriver::current().when(kinKOVAChooseMountVersionDialogRsrcID).run([&](WidgetDriver& user) {
        EXPECT_EQ(title(user), u"Choose versions to mount");
        preselected = selectedRows(user);
        user.cancel();
    });
    EXPECT_FALSE(CV::openChooseMountVersion(placeData, paths));
    EXPECT_EQ(preselected, (std::vector<std::string>{"        Spring catalogue 2026 English (Version.gif) *",
                                                     "        Frühjahrskatalog 2026 Deutsch (Version.gif) *"}));
    EXPECT_TRUE(placeData.versionObjectIDs.empty());

    // The versions chosen for a drop are remembered on the front document.
    host::Session::current().newDocument();
    UIDriver::current().when(kinKOVAChooseMountVersionDialogRsrcID).pressOK();
    EXPECT_TRUE(CV::openChooseMountVersion(placeData, paths));
    goxKOVADocDataHolder holder;
    ASSERT_TRUE(goxKOVAUtils::getKOVADocDataHolder(holder));
    EXPECT_EQ(holder.dropVersions, (std::vector<std::wstring>{L"V-100", L"V-200"}));
    EXPECT_EQ(placeData.versionObjectIDs, (std::vector<std::wstring>{L"V-100", L"V-200"}));
}

}  // namespace inKOVAUICVDialogTest
