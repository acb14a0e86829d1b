// The layer version dialog over a document made from PP1, with a third mounted layer (a copy of
// "Products EN" on "Products", locked): the rows, the locked row's controls, the update rule's
// flags, the workspace override, a choice of publication, a market publication, and OK applying a
// chosen version so that the layer shows that version's values from the server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlanDocument.h"
#include "UIServerFixture.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAStringUtils.h"
#include "goxLayerVersionController.h"
#include "goxLayerVersionModel.h"
#include "goxUIGOXAdaptor.h"
#include "host/CmdUtils.h"
#include "host/FunctionCommand.h"
#include "host/HostIDs.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/TextModel.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVAUICVDialogController.h"
#include "inKOVAUIID.h"
#include "inKOVAUILVUDialog.h"

namespace inKOVAUILVUDialogTest {

namespace {

using host::ui::UIDriver;
using host::ui::WidgetDriver;

// The version V-100, used by "Products EN" and its locked copy. Version lists and rows are
// compared with this full name.
const std::u16string kEnglish = u"Spring catalogue 2026 English";
// The version V-200, used by "Produkte DE". Its umlaut also checks that names pass through the
// dialog undamaged.
const std::u16string kGerman = u"Frühjahrskatalog 2026 Deutsch";

using kovatest::takeAlertTexts;

std::string text(const char16_t* key)
{
    // The expected message is translated by the same session that shows the alert, so the tests
    // compare keys and do not depend on the wording of a translation.
    return goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(host::Session::current().translate(key)));
}

// The rows as the user reads them.
std::vector<std::string> rows(const WidgetDriver& user)
{
    // A row is compared as one described line: its texts separated by bars, then its check boxes.
    std::vector<std::string> out;
    for (const host::ui::TreeRow& row : user.widget(kinKOVALVUTreeWidgetID)->query<host::ui::TreeViewMgr>()->rows())
        out.push_back(row.describe());
    return out;
}

// The driver of one row's widgets.
WidgetDriver row(const WidgetDriver& user, int32_t index)
{
    // Cells have the same ids in all rows, so the driver is bound to the widget of one row; the
    // label names that row in failure messages.
    return WidgetDriver(user.widget(kinKOVALVUTreeWidgetID)->query<host::ui::TreeViewMgr>()->rowAt(index),
                        "row " + std::to_string(index));
}

// In the choose-publication dialog: the row of the publication clicked, then OK.
void choose(WidgetDriver& user, const std::u16string& name)
{
    auto* tree = user.widget(kinKOVACVTreeWidgetID)->query<host::ui::TreeViewMgr>();
    // This is a copy of the rows, so it has to be fetched again after the expander is clicked; the
    // old copy would lack the rows that just appeared.
    std::vector<host::ui::TreeRow> shown = tree->rows();
    // The publications may sit below a collapsed first row. It is opened only when it is
    // expandable and still closed, because a click on an open one would collapse it.
    if (!shown.empty() && shown.front().expandable && !shown.front().expanded) {
        user.clickExpander(kinKOVACVTreeWidgetID, 0);
        shown = tree->rows();
    }
    for (size_t i = 0; i < shown.size(); ++i)
        if (!shown[i].texts.empty() && shown[i].texts.front().starts_with(name)) {
            user.clickRow(kinKOVACVTreeWidgetID, static_cast<int32_t>(i));
            user.pressOK();
            return;
        }
    ADD_FAILURE() << "no row " << host::ui::utf8(name) << ::testing::PrintToString(shown.size());
    // The dialog is cancelled even when the row is missing, so that the dialog behind it gets
    // control back and the test can end with the failure reported above.
    user.cancel();
}

goxObjectDetail publication(const std::wstring& id)
{
    // The detail is requested by id and not put together by hand, so it is the object the dialog
    // itself would get for that publication.
    return goxUIDBFacade::it()->getObjectDetail(
        goxUIDBFacade::it()->createPublicationObjectDetailRequest(goxKOVAObjectRef(id, L"Publication")));
}

// Rows: 0 "Products" (V-100, locked), 1 "Products EN" (V-100), 2 "Produkte DE" (V-200).
class LVUDialog : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        makeDocument();
    }
    // Kept apart from SetUp so that a derived fixture can change the served data first and make
    // the document afterwards.
    void makeDocument()
    {
        plugIns().startup();
        db = kovatest::documentFromPlan(L"PP1");
        ASSERT_NE(db, nullptr);
        const auto* layers = db->query<host::LayerList>(db->GetRootUID());
        const host::UID english = layers->FindByName(u"Products EN");
        const host::UID copy = layers->FindByName(u"Products");
        // The copy goes from "Products EN" to "Products", so both layers hold the same values and
        // use the same version. They then differ just in the lock, which is what the tests
        // compare.
        auto duplicate = host::CmdUtils::CreateCommand(host::kDuplicateLayerCmdBoss);
        duplicate->query<host::DuplicateLayerCmdData>()->Set(host::UIDRef(db, english), host::UIDRef(db, copy));
        ASSERT_EQ(host::CmdUtils::ProcessCommand(duplicate.get()), host::kSuccess);
        // The layer is locked after it has been filled, and inside a command, as changes to the
        // database are made. The command is processed on the next line, so the captured local is
        // still there.
        host::FunctionCommand lock([&](host::Command&) { db->modify<host::DocumentLayer>(copy)->locked = true; });
        ASSERT_EQ(host::CmdUtils::ProcessCommand(&lock), host::kSuccess);
        // Making the document may raise alerts of its own; the tests list the ones that belong to
        // the dialog.
        host::Session::current().clearAlerts();
    }
    void TearDown() override
    {
        // The documents are closed while the session and the server of the base fixture still
        // exist.
        closeDocuments();
        UIServerFixture::TearDown();
    }
    // How many stories hold the text.
    int storiesWith(const std::u16string& wanted) const
    {
        // Stories are counted, not occurrences: find gives true or false, added as 1 or 0, so a
        // story that contains the text twice counts once. Stories without a text model are passed
        // over.
        int count = 0;
        const auto* stories = db->query<host::StoryList>(db->GetRootUID());
        for (int32_t i = 0; i < stories->GetStoryCount(); ++i)
            if (const auto* model = db->query<host::TextModel>(stories->GetNthStoryRef(i).GetUID()))
                count += host::toUTF16(model->text).find(wanted) != std::u16string::npos;
        return count;
    }
    void open(host::ui::Step step)
    {
        // The step is registered before the dialog opens and runs inside openDialog, so a test can
        // check its results as soon as open() returns.
        UIDriver::current().when(kinKOVALayerVersionUpdateDialogRsrcID).run(std::move(step));
        goxLayerVersionController::it().openDialog(false);
        // A step still waiting means that the dialog never came up. Without this check the
        // expectations inside the step would be skipped and the test would pass.
        EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVALayerVersionUpdateDialogRsrcID));
    }
    // The model the controller works on, shared through it(), so a test sees a choice in the
    // dialog here at once, before OK.
    goxLayerVersionModel& model = goxLayerVersionModel::it();
    host::Database* db = nullptr;
};

// The dialog is opened, read and cancelled. Row 0 is the locked one, so the loop expects its
// controls off (i != 0), and row 2 is the one on the German version.
TEST_F(LVUDialog, TheRowsShowTheLayersAndTheLockedRowCannotBeChanged)
{
    open([&](WidgetDriver& user) {
        // Taken inside the step because the alert is raised while the dialog opens, before the
        // user can do anything.
        EXPECT_EQ(takeAlertTexts(), std::vector<std::string>{text(u"0xa7a00kKOVALayerIsLocked")}) << "once for the locked row";
        EXPECT_EQ(user.text(kinKOVALVUUsedPublicationWidgetID), u"Catalogue 2026");
        EXPECT_EQ(user.text(kinKOVALVUAppliedPublicationWidgetID), u"Catalogue 2026");
        // Nothing has been chosen yet, so the context and workspace to apply equal the ones in use
        // and each pair appears twice: "English | Main | English | Main". Both boxes of all three
        // rows are off.
        EXPECT_EQ(rows(user), (std::vector<std::string>{
                                  "    Products | Spring catalogue 2026 English | English | Main | English | Main [ ] [ ]",
                                  "    Products EN | Spring catalogue 2026 English | English | Main | English | Main [ ] [ ]",
                                  "    Produkte DE | Frühjahrskatalog 2026 Deutsch | Deutsch | Autumn catalogue 2026 | Deutsch | "
                                  "Autumn catalogue 2026 [ ] [ ]"}));
        for (int32_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const WidgetDriver cells = row(user, i);
            // All rows offer the versions of the publication, the locked one too: its list is
            // filled and shows its version but cannot be used.
            EXPECT_EQ(cells.entries(kinKOVALVURowVersionWidgetID), (std::vector<std::u16string>{kEnglish, kGerman}));
            EXPECT_EQ(cells.text(kinKOVALVURowVersionWidgetID), i == 2 ? kGerman : kEnglish);
            EXPECT_EQ(cells.enabled(kinKOVALVURowVersionWidgetID), i != 0) << "the locked row's list is off";
            EXPECT_EQ(cells.enabled(kinKOVALVURowApplyWidgetID), i != 0);
            EXPECT_FALSE(cells.enabled(kinKOVALVURowClearOverrideWidgetID)) << "no layer has a context override";
            EXPECT_FALSE(cells.visible(kinKOVALVURowOverrideMarkerWidgetID));
        }
        EXPECT_TRUE(user.enabled(kinKOVALVUChoosePublicationWidgetID));
        // The workspace list belongs to the override, which is off when the dialog opens.
        EXPECT_FALSE(user.enabled(kinKOVALVUWorkspaceWidgetID));
        EXPECT_EQ(user.selection(kinKOVALVUUpdateRuleWidgetID), 0);

        // Rule 2 leaves values alone: the flags mean nothing under it.
        user.select(kinKOVALVUUpdateRuleWidgetID, 2);
        EXPECT_FALSE(user.enabled(kinKOVALVUFlag1WidgetID));
        EXPECT_FALSE(user.enabled(kinKOVALVUFlag2WidgetID));
        // Going back to a rule that updates values must turn the flags on again, not just leave
        // them as rule 2 set them.
        user.select(kinKOVALVUUpdateRuleWidgetID, 1);
        EXPECT_TRUE(user.enabled(kinKOVALVUFlag1WidgetID));
        EXPECT_TRUE(user.enabled(kinKOVALVUFlag2WidgetID));
        user.cancel();
    });
}

// The override's workspace replaces every row's applied workspace and marks the rows whose used
// workspace differs from it; locked rows are never marked.
TEST_F(LVUDialog, TheWorkspaceOverrideMarksTheRowsWhoseWorkspaceDiffers)
{
    // The apply box is the mark: the override switches it on for a row that would change and off
    // for one that would not.
    const auto marks = [](const WidgetDriver& user) {
        std::vector<int32_t> states;
        for (int32_t i = 0; i < 3; ++i)
            states.push_back(row(user, i).state(kinKOVALVURowApplyWidgetID));
        return states;
    };
    const int32_t on = host::ui::kSelected;
    open([&](WidgetDriver& user) {
        EXPECT_EQ(user.text(kinKOVALVUWorkspaceWidgetID), u"Main") << "the current version's workspace";
        // Rows 0 and 1 already use Main, the workspace preset for the override. Row 2 uses "Autumn
        // catalogue 2026", so it is the one row marked.
        user.click(kinKOVALVUOverrideWidgetID);
        EXPECT_TRUE(user.enabled(kinKOVALVUWorkspaceWidgetID));
        EXPECT_EQ(row(user, 2).text(kinKOVALVURowAppliedWorkspaceWidgetID), u"Main");
        EXPECT_EQ(marks(user), (std::vector<int32_t>{0, 0, on}));

        // Now the marks swap: row 1 uses Main and differs, row 2 uses the chosen workspace and
        // does not. Row 0 uses Main as well and would differ, but it is locked and stays at 0.
        user.selectText(kinKOVALVUWorkspaceWidgetID, u"Autumn catalogue 2026");
        EXPECT_EQ(user.state(kinKOVALVUOverrideWidgetID), on);
        EXPECT_EQ(row(user, 1).text(kinKOVALVURowAppliedWorkspaceWidgetID), u"Autumn catalogue 2026");
        EXPECT_EQ(marks(user), (std::vector<int32_t>{0, on, 0}));

        // Switching the override off gives the rows back the workspace of their own version and
        // takes the marks away with it, so no row is left marked by a choice that no longer
        // applies.
        user.click(kinKOVALVUOverrideWidgetID);
        EXPECT_FALSE(user.enabled(kinKOVALVUWorkspaceWidgetID));
        EXPECT_EQ(row(user, 1).text(kinKOVALVURowAppliedWorkspaceWidgetID), u"Main");
        EXPECT_EQ(marks(user), (std::vector<int32_t>{0, 0, 0}));
        user.cancel();
    });
    // One story with the German value, as before: row 1 had been marked for a moment, and nothing
    // of it reached the document.
    EXPECT_EQ(storiesWith(u"X100 Kamera"), 1) << "Cancel applies nothing";
}

// Row 1 goes from the English to the German version. The product name in the stories, "Camera" or
// "Kamera", tells which version's values a layer shows, so counting stories before and after gives
// the layers that changed.
TEST_F(LVUDialog, OKAppliesTheChosenVersionAndTheLayerShowsItsValues)
{
    EXPECT_EQ(storiesWith(u"X100 Camera"), 2) << "Products EN and its locked copy";
    EXPECT_EQ(storiesWith(u"X100 Kamera"), 1) << "Produkte DE";
    open([&](WidgetDriver& user) {
        WidgetDriver english = row(user, 1);
        english.selectText(kinKOVALVURowVersionWidgetID, kGerman);
        // Choosing a version other than the one in use switches the row's apply box on by itself,
        // and the applied context and workspace follow the chosen version. The test never clicks
        // the box.
        EXPECT_EQ(english.state(kinKOVALVURowApplyWidgetID), host::ui::kSelected);
        EXPECT_EQ(english.text(kinKOVALVURowAppliedContextWidgetID), u"Deutsch");
        EXPECT_EQ(english.text(kinKOVALVURowAppliedWorkspaceWidgetID), u"Autumn catalogue 2026");
        EXPECT_TRUE(model.getUpdateSetting(1));
        // The plans are checked against the publication: PUB1 answers every plan, and the user
        // declines to choose another plan for the page.
        UIDriver::current().answerAlert(2);
        user.pressOK();
    });
    // One layer has moved: "Kamera" goes from 1 to 2 and "Camera" from 2 to 1.
    EXPECT_EQ(storiesWith(u"X100 Kamera"), 2);
    EXPECT_EQ(storiesWith(u"X100 Camera"), 1) << "the locked copy keeps its values";
    // init reads the layers again, so the used versions checked below come from the document and
    // are not the choices left in the model by the dialog.
    goxLayerVersionController::it().init();
    EXPECT_EQ(model.getUsedVersionID(1), L"V-200");
    EXPECT_EQ(model.getUsedVersionID(0), L"V-100");
}

// Another publication re-applies every row's version by name; one lacking a row's version leaves
// that row without a version, its apply off and disabled. The same publication, or Cancel in the
// choose dialog, changes nothing.
TEST_F(LVUDialog, AnotherPublicationReappliesTheVersionsByName)
{
    goxLayerVersionController& controller = goxLayerVersionController::it();
    // The model has to know the document's layers before a required publication can be matched
    // against them.
    controller.init();
    controller.setRequiredPublication(publication(L"PUB3"));  // V-100 and V-500, no V-200
    // Setting the publication re-applies the versions once already. What that raised is dropped,
    // so the list at the end holds the alerts of the dialog alone.
    host::Session::current().clearAlerts();
    UIDriver& driver = UIDriver::current();
    driver.when(kinKOVALayerVersionUpdateDialogRsrcID).run([&](WidgetDriver& user) {
        EXPECT_EQ(user.text(kinKOVALVUAppliedPublicationWidgetID), u"Accessories 2026");
        const WidgetDriver german = row(user, 2);
        // PUB3 has no V-200, so nothing is selected in the German row (-1), and a row without a
        // version has nothing to apply.
        EXPECT_EQ(german.selection(kinKOVALVURowVersionWidgetID), -1);
        EXPECT_EQ(german.state(kinKOVALVURowApplyWidgetID), 0);
        EXPECT_FALSE(german.enabled(kinKOVALVURowApplyWidgetID));

        // The step for the inner dialog is queued before each click, because the click opens that
        // dialog and waits for it.
        driver.when(kinKOVAChooseVersionDialogRsrcID).cancel();
        user.click(kinKOVALVUChoosePublicationWidgetID);
        EXPECT_EQ(user.text(kinKOVALVUAppliedPublicationWidgetID), u"Accessories 2026");
        driver.when(kinKOVAChooseVersionDialogRsrcID).run([](WidgetDriver& chooser) { choose(chooser, u"Catalogue 2026"); });
        user.click(kinKOVALVUChoosePublicationWidgetID);
        EXPECT_EQ(user.text(kinKOVALVUAppliedPublicationWidgetID), u"Catalogue 2026");
        // Catalogue 2026 has the German version again. The row finds it by name although it had no
        // version a moment ago, so the name it needs was not lost with the selection.
        EXPECT_EQ(row(user, 2).text(kinKOVALVURowVersionWidgetID), kGerman);
        EXPECT_TRUE(row(user, 2).enabled(kinKOVALVURowApplyWidgetID));
        driver.when(kinKOVAChooseVersionDialogRsrcID).run([](WidgetDriver& chooser) { choose(chooser, u"Catalogue 2026"); });
        user.click(kinKOVALVUChoosePublicationWidgetID);
        EXPECT_EQ(user.text(kinKOVALVUAppliedPublicationWidgetID), u"Catalogue 2026") << "the same one";
        user.cancel();
    });
    goxUIGOXAdaptor::openLayerVersionDialog();
    // Both checks together show that the dialog ran and that its three clicks each opened the
    // choose dialog.
    EXPECT_FALSE(driver.hasStepsFor(kinKOVALayerVersionUpdateDialogRsrcID));
    EXPECT_FALSE(driver.hasStepsFor(kinKOVAChooseVersionDialogRsrcID));
    // One message from opening and one refusal for layer 0, from the one real change of
    // publication. The cancelled choice and the choice of the same publication re-apply nothing
    // and so add no second refusal.
    EXPECT_EQ(takeAlertTexts(), (std::vector<std::string>{text(u"0xa7a00kKOVALayerIsLocked"),
                                                      "Trying to set version on a locked layer 0"}))
        << "the locked row's version is re-applied too, and refused";
}

// PUB1 a market publication: told at opening, no publication can be chosen, no version either;
// and a market publication chosen for pages of another publication is refused.
class LVUDialogOnMarket : public LVUDialog {
protected:
    void SetUp() override
    {
        // The base fixture's SetUp is called and not LVUDialog's, which would make the document
        // from the unchanged data.
        UIServerFixture::SetUp();
        // The edit adds the market flag to the publication in this test's copy of the data,
        // leaving the shared data set as it is.
        data.edit("objects.xml", "name=\"Catalogue 2026\" userType=\"Publication\">",
                  "name=\"Catalogue 2026\" userType=\"Publication\" isMarketPublication=\"true\">");
        // The order matters: the changed copy is served, a login follows on that server, and then
        // the document is made, so its pages belong to a publication already marked as a market
        // one. The macro ends SetUp if serving fails.
        ASSERT_NO_FATAL_FAILURE(kovatest::serveCopy(server, data));
        logIn();
        makeDocument();
    }
    // A member, so the edited copy lasts as long as the test that is served from it.
    kovatest::DataSetCopy data;
};

// Two situations: first the pages' own publication is a market one, which locks the whole choice;
// then the pages belong to an ordinary publication and the user picks a market one, which is
// refused at that moment.
TEST_F(LVUDialogOnMarket, AMarketPublicationIsToldAndNothingCanBeChosen)
{
    open([&](WidgetDriver& user) {
        EXPECT_EQ(takeAlertTexts(), (std::vector<std::string>{text(u"0xa7a00kKOVALayerIsLocked"),
                                                          text(u"0xa7b00kKOVALVUMarketPubOnPage")}));
        EXPECT_FALSE(user.enabled(kinKOVALVUChoosePublicationWidgetID));
        // The rows that are not locked are off too, unlike in the plain fixture, where rows 1 and
        // 2 can be changed.
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_FALSE(row(user, i).enabled(kinKOVALVURowVersionWidgetID)) << i;
        user.cancel();
    });

    goxLayerVersionController& controller = goxLayerVersionController::it();
    controller.init();
    // A copy of the applied publication with its flag cleared becomes the publication of the
    // pages. With the flag set the choose button would be off, as checked above, and the second
    // situation could not be reached.
    goxObjectDetail pages = model.getAppliedPublication();
    pages.isMarketPublication = false;
    model.setPagePublication(pages);
    // The dialog starts on PUB3, so "Catalogue 2026", which the server still marks as a market
    // publication, is a real change when it is chosen.
    controller.setRequiredPublication(publication(L"PUB3"));
    host::Session::current().clearAlerts();
    UIDriver& driver = UIDriver::current();
    driver.when(kinKOVALayerVersionUpdateDialogRsrcID).run([&](WidgetDriver& user) {
        // The alerts of the opening are thrown away, so the next reading holds the refusal alone.
        takeAlertTexts();
        driver.when(kinKOVAChooseVersionDialogRsrcID).run([](WidgetDriver& chooser) { choose(chooser, u"Catalogue 2026"); });
        user.click(kinKOVALVUChoosePublicationWidgetID);
        EXPECT_EQ(takeAlertTexts(), std::vector<std::string>{text(u"0xa7b00kKOVALVUMarketPubAssign")});
        // The refused choice leaves the publication that was applied before.
        EXPECT_EQ(user.text(kinKOVALVUAppliedPublicationWidgetID), u"Accessories 2026");
        user.cancel();
    });
    goxUIGOXAdaptor::openLayerVersionDialog();
    EXPECT_FALSE(driver.hasStepsFor(kinKOVAChooseVersionDialogRsrcID));
}

}  // namespace

}  // namespace inKOVAUILVUDialogTest
