// The UI's common services over stand-in documents and dialogs: dialogs by resource ID with title
// and flag, the check before a server action (saving first when the preferences say so), scrolling
// to a page by its number, turning a template into a document, the InCopy test and the structure
// view refresh command.
#include <gtest/gtest.h>

#include <filesystem>

#include "IinKOVALogicDocCmd.h"
#include "UIPlugInFixture.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "host/CmdUtils.h"
#include "host/Hierarchy.h"
#include "host/LayoutModel.h"
#include "host/Presentation.h"
#include "host/ui/StructureView.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAUIID.h"
#include "inKOVAUIUtils.h"
#include "support/CachedLog.h"

namespace inKOVAUIUtilsTest {

namespace {

// Gives the texts of the session's recorded alerts in the order they were raised, as UTF-8, so a
// test can compare the whole list with plain literals. An extra alert then fails the comparison
// just as a missing one does.
std::vector<std::string> alertTexts()
{
    std::vector<std::string> texts;
    for (const host::AlertRecord& alert : host::Session::current().alerts())
        texts.push_back(goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(alert.text)));
    return texts;
}

// Reads the whole preferences holder, changes the one flag and writes the holder back, so the
// other preferences keep their values.
void setAutoSave(bool on)
{
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    preferences.autoSaveBeforeDB = on;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
}

class UIUtils : public kovatest::UIPlugInFixture {
protected:
    void SetUp() override
    {
        UIPlugInFixture::SetUp();
        std::filesystem::create_directories(fHome.processFolder());
        session.clearAlerts();
        // The error code belongs to the session and not to the fixture. A code left by an earlier
        // test would make the kSuccess checks at the end of these tests fail.
        session.SetGlobalErrorCode(host::kSuccess);
    }
    void TearDown() override
    {
        // The loop ends only when the list is empty, so it relies on closeDocument taking the
        // document out of the session's list.
        while (!session.documents().empty())
            session.closeDocument(session.documents().back().get());
        host::ui::UIDriver::current().reset();
        // 0x0100 is a feature set that does not read as InCopy. The InCopy test leaves another
        // value behind, which must not reach the next test.
        session.setLocaleFeatureSet(0x0100);
        UIPlugInFixture::TearDown();
    }
    // A new document saved to a file of the test's home.
    host::Database* savedDocument(const std::string& name)
    {
        // The save is checked with EXPECT because gtest's fatal assertions need a function
        // returning void. The document is therefore handed back even when saving failed, with the
        // host's error text in the report.
        host::Database* document = session.newDocument();
        std::string error;
        EXPECT_TRUE(session.saveDocumentAs(*document, fHome.path() + "/" + name, error)) << error;
        return document;
    }
    // The sample catalogue in a layout window, in front.
    host::Database* catalogueInWindow()
    {
        std::string error;
        host::Database* document =
            session.openDocument(std::string(KOVA_SOURCE_DIR) + "/samples/templates/catalogue.json", error, true);
        EXPECT_NE(document, nullptr) << error;
        session.openLayoutWindow(document);
        return document;
    }

    // Bound when the fixture is constructed, before SetUp runs, and used by set-up, the tests and
    // tear-down alike. It stays with the session that was current at that moment.
    host::Session& session = host::Session::current();
};

TEST_F(UIUtils, ABeforeServerActionCheckSavesOnlyWhatIsSavedAndChangedWhenAskedTo)
{
    // The first three flags build the situation: saved to a file, changed afterwards, preference
    // on. The last two are the expected outcome: the check's answer, and whether the single alert
    // appears.
    struct Case {
        const char* what;
        bool saved;
        bool changed;
        bool autoSave;
        bool result;
        bool alert;
    };
    // The first two rows show that a document without a file is refused whatever the preference
    // says. The next two differ only in the preference, which decides between saving and refusing.
    // The last shows that an unchanged document passes with saving switched off.
    const Case cases[] = {
        {"never saved, automatic saving on", false, true, true, false, true},
        {"never saved, automatic saving off", false, false, false, false, true},
        {"saved and changed, automatic saving on", true, true, true, true, false},
        {"saved and changed, automatic saving off", true, true, false, false, true},
        {"saved, unchanged", true, false, false, true, false},
    };
    // Counts the saved cases only, because the increment sits in the branch that saves. The three
    // saved documents become doc1.kdoc to doc3.kdoc, and distinct names matter because the earlier
    // ones stay open until tear-down.
    int n = 0;
    for (const Case& c : cases) {
        setAutoSave(c.autoSave);
        session.clearAlerts();
        host::Database* document = c.saved ? savedDocument("doc" + std::to_string(++n) + ".kdoc") : session.newDocument();
        if (c.changed)
            document->markChanged();
        EXPECT_EQ(inKOVAUIUtils::checkForUnSavedDocument(document), c.result) << c.what;
        EXPECT_EQ(alertTexts(), c.alert ? std::vector<std::string>{"Save the document to disk before this server action."}
                                        : std::vector<std::string>{})
            << c.what;
        // Holds for the third case alone. Its document was marked changed before the check, so
        // finding it unmodified proves that the check itself saved it.
        if (c.saved && c.autoSave) {
            EXPECT_FALSE(document->isModified()) << c.what;
        }
    }

    // A save that fails is reported with the host's code and text, and the check answers false.
    setAutoSave(true);
    session.clearAlerts();
    host::Database* document = savedDocument("failing.kdoc");
    document->markChanged();
    // Injected after savedDocument has done its own save, so the failure meets the save made by
    // the check.
    session.injectSaveFailure(host::SaveKind::Save, 7, u"disk full");
    EXPECT_FALSE(inKOVAUIUtils::checkForUnSavedDocument(document));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Process Command failed (7 : disk full)\n"});
    // The check reports the failure and leaves the session's error code at success, so later
    // commands do not start under an old error.
    EXPECT_EQ(session.GetGlobalErrorCode(), host::kSuccess);
    // A failed save must not mark the document as clean, or the next check would let it pass
    // without writing the change.
    EXPECT_TRUE(document->isModified());
}

TEST_F(UIUtils, DialogsOpenByResourceIDWithTheirTitleAndFlag)
{
    host::ui::UIDriver& driver = host::ui::UIDriver::current();
    // Flag and title start with values other than the expected ones, so the comparisons below can
    // only hold if the step has run.
    bool flag = false;
    std::u16string title;
    // The step is queued before the dialog is opened, because it runs while showDialog is still at
    // work. It captures the locals by reference, so it has to run before this test returns. The
    // final cancel closes the dialog.
    driver.when(kinKOVAAlertDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        flag = user.dialog()->GetDialogPanel()->query<host::ui::BoolData>()->Get();
        title = user.dialog()->GetWindow()->GetTitle();
    }).cancel();
    inKOVAUIUtils::showDialog(kinKOVAAlertDialogRsrcID, true, u"Careful", true);
    EXPECT_EQ(title, u"Careful");
    EXPECT_TRUE(flag);
    // A step still waiting would mean that the dialog never opened.
    EXPECT_FALSE(driver.hasStepsFor(kinKOVAAlertDialogRsrcID));

    // A dialog without a layout (a resource ID the plug-in has none for) is not made: one
    // assertion, nothing shown.
    kovatest::CachedLog log;
    inKOVAUIUtils::showDialog(9999, true);
    EXPECT_EQ(log.count("dialog"), 1u);
    // The failure goes to the log alone; the user gets no alert.
    EXPECT_TRUE(alertTexts().empty());

    // Without a document the settings are the one default holder.
    const goxKOVADocDataHolder& first = inKOVAUIUtils::getKOVADocDataHolder();
    // Compares addresses and not values: both calls must refer to the same object. This test opens
    // no document, so the default case is the one reached.
    EXPECT_EQ(&first, &inKOVAUIUtils::getKOVADocDataHolder());
    EXPECT_EQ(first, goxKOVADocDataHolder());
}

TEST_F(UIUtils, ScrollingToAPageNumberShowsItsSpreadAndAnUnknownNumberDoesNothing)
{
    host::Database* document = catalogueInWindow();
    ASSERT_NE(document, nullptr);
    host::ActiveContext context = host::ActiveContext::current();
    ASSERT_NE(context.GetContextView(), nullptr);
    const host::PageList* pages = document->query<host::PageList>(document->GetRootUID());
    ASSERT_NE(pages, nullptr);
    // The catalogue's pages read "1", "2", "3", "A-12", "A-13": page 3 is shown by its number;
    // 12 matches no page, whose string carries its section's prefix.
    const host::UID last = pages->GetNthPageUID(2);
    std::u16string pageString;
    pages->GetPageString(last, &pageString, true);
    // The index above counts from zero, so 2 is the third page. Asserting its string stops the
    // test here if the sample's numbering changes, before a wrong page is looked for.
    ASSERT_EQ(pageString, u"3");
    const int32_t number = 3;

    const host::UIDRef before = context.GetContextView()->currentSpread();
    kovatest::CachedLog log;
    // 9999 lies beyond the sample's pages, while 0 and -3 are not valid as numbers of its pages.
    // Each is compared with the spread shown at the start, so a scroll caused by one of them is
    // not hidden by the next.
    for (int32_t unknown : {9999, 12, 0, -3}) {
        inKOVAUIUtils::scrollToPage(&context, unknown);
        EXPECT_EQ(context.GetContextView()->currentSpread(), before) << unknown;
    }
    // An unknown number counts as ordinary input: none of the four calls may log an assertion.
    EXPECT_TRUE(log.empty());

    inKOVAUIUtils::scrollToPage(&context, number);
    const host::UIDRef shown = context.GetContextView()->currentSpread();
    EXPECT_NE(shown, before);
    // Climbs from the page through its parents until it meets the spread on show. If that spread
    // is not an ancestor, the climb ends at kInvalidUID and the comparison below fails.
    host::UID up = last;
    while (up != host::kInvalidUID && up != shown.GetUID())
        up = document->query<host::Hierarchy>(up)->GetParentUID();
    EXPECT_EQ(up, shown.GetUID()) << "the spread shown holds page " << number;
    EXPECT_EQ(session.GetGlobalErrorCode(), host::kSuccess);
}

TEST_F(UIUtils, ATemplateBecomesADocumentUnderTheChosenFileAndNothingElseDoes)
{
    host::Database* document = session.newDocument();
    session.setFrontDocument(document);
    host::ActiveContext context = host::ActiveContext::current();
    IinKOVALogicDocCmd* logicDocCmd = inKOVAUIUtils::queryDocCommand();
    ASSERT_NE(logicDocCmd, nullptr);
    host::ui::UIDriver& driver = host::ui::UIDriver::current();

    // Not a template: the alert, nothing changes.
    goxKOVADocDataHolder data;
    // The level of an ordinary document, the same one that the successful conversion below ends
    // with.
    data.dataLevel = goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA;
    logicDocCmd->setDocData(data, false);
    inKOVAUIUtils::saveTemplateAsDocument(&context);
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"The document is not a template."});

    // A page template whose file chooser is cancelled stays as it was.
    data.dataLevel = goxKOVADocDataHolder::PAGE_TEMPLATE;
    // Both references are filled in, so that the cancelled run can show them kept and the
    // successful run can show them cleared.
    data.objectRef = goxKOVAObjectRef(L"D3", L"GOXDocument");
    data.parentObjectRef = goxKOVAObjectRef(L"SEC1", L"PublicationSection");
    logicDocCmd->setDocData(data, false);
    // An empty optional answers the file chooser as a cancel.
    driver.answerChooser(std::nullopt);
    inKOVAUIUtils::saveTemplateAsDocument(&context);
    // Compares the whole holder, so the level and both references are covered at once.
    EXPECT_EQ(logicDocCmd->getDocData(), data);
    EXPECT_FALSE(document->isSaved());

    // A chosen file becomes the document's: an ordinary document without server references, and
    // nothing written yet.
    const std::string path = fHome.path() + "/Spring.indd";
    // The template data need not be set again: the cancelled run left the document a page
    // template, so this call starts from the same state.
    driver.answerChooser(path);
    inKOVAUIUtils::saveTemplateAsDocument(&context);
    const goxKOVADocDataHolder after = logicDocCmd->getDocData();
    EXPECT_EQ(after.dataLevel, goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA);
    EXPECT_EQ(after.objectRef, goxKOVAObjectRef());
    EXPECT_EQ(after.parentObjectRef, goxKOVAObjectRef());
    EXPECT_EQ(document->filePath(), path);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Only the high byte decides. 0x02FF masked with 0xFF00 gives 0x0200 and 0xFF12 gives 0xFF00,
// which both count as InCopy; 0x0100 and 0x0300 do not.
TEST_F(UIUtils, InCopyIsTheFeatureSetWithItsLowByteMaskedOff)
{
    const std::pair<uint16_t, bool> cases[] = {{0x0100, false}, {0x0200, true}, {0x02FF, true},
                                               {0xFF00, true},  {0xFF12, true}, {0x0300, false}};
    for (const auto& [featureSet, inCopy] : cases) {
        // The table is unsigned because 0xFF00 does not fit into an int16_t. After the cast,
        // values with the top bit set are negative: 0xFF12 becomes -238, so the code under test
        // has to cope with a sign.
        session.setLocaleFeatureSet(static_cast<int16_t>(featureSet));
        EXPECT_EQ(inKOVAUIUtils::isUnderInCopy(), inCopy) << std::hex << featureSet;
    }
}

TEST_F(UIUtils, TheStructureViewRefreshTogglesAShownViewTwiceAndAHiddenOneNever)
{
    host::Database* document = session.newDocument();
    session.setFrontDocument(document);
    host::ui::StructureViews& views = host::ui::StructureViews::current();
    // The views are shared by the whole process, so the toggle counts are set back to zero here
    // and again at the end.
    views.reset();
    // Schedules the refresh command and then runs the queue at once, answering the error code of
    // that run. Scheduling alone would leave the counts below unchanged.
    auto runRefresh = [] {
        host::CmdUtils::ScheduleCommand(host::CmdUtils::CreateCommand(kinKOVAUIToggleXMLViewCmdBoss), 0);
        return host::CmdUtils::ProcessScheduledCmds();
    };
    EXPECT_EQ(runRefresh(), host::kSuccess);
    // The view is hidden at this point. Toggling it would have made it appear, so the refresh must
    // leave it alone.
    EXPECT_EQ(views.toggleCount(document), 0);
    EXPECT_FALSE(inKOVAUIUtils::structureViewShown());

    inKOVAUIUtils::toggleStructureView();
    ASSERT_TRUE(inKOVAUIUtils::structureViewShown());
    EXPECT_EQ(runRefresh(), host::kSuccess);
    // One toggle comes from the direct call and two from the refresh, 1 + 2 = 3. The refresh's
    // pair hides the view and shows it again, which is why it is still shown afterwards.
    EXPECT_EQ(views.toggleCount(document), 3);
    EXPECT_TRUE(inKOVAUIUtils::structureViewShown());
    views.reset();
}

}  // namespace

}  // namespace inKOVAUIUtilsTest
