// The UI's server facade and its forwarders to the logic plug-in: the log-in through the logic
// module on the sample server (the build check first), the saved version and display context
// restored, the change subjects told, setVersion's rules, and the neutral answers without the
// logic plug-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "LogicCmdDouble.h"
#include "Observer.h"
#include "UIPlugInFixture.h"
#include "UIServerFixture.h"
#include "goxBase64Utils.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxUIDBInterface.h"
#include "host/ui/Layout.h"
#include "host/ui/UIDriver.h"
#include "inKOVAUIID.h"
#include "support/CachedLog.h"
#include "support/SampleServerProcess.h"

namespace goxUIDBFacadeTest {

namespace {

using kovatest::LogicCmdDouble;
using kovatest::SampleServerProcess;
using kovatest::UIPlugInFixture;

// Counts the notifications of one subject.
class Counter : public Observer {
public:
    // The counter attaches itself when constructed, so it counts only what is told afterwards.
    // Tests that log in first create it after the log-in for that reason.
    explicit Counter(Subject* subject) { addSubject(subject); }
    void update(Subject*) override { ++count; }
    int count = 0;
};

// The facade takes the password in Base64, so the raw bytes are encoded here and the tests can
// name it in clear text.
std::string encoded(const std::string& password)
{
    return goxBase64Utils::encode(reinterpret_cast<const unsigned char*>(password.data()), password.size());
}

// Alert texts are held in UTF-16; they go through wide strings to UTF-8 to be compared with narrow
// literals.
std::vector<std::string> alertTexts()
{
    std::vector<std::string> texts;
    for (const host::AlertRecord& alert : host::Session::current().alerts())
        texts.push_back(goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(alert.text)));
    return texts;
}

// The preferences the log-in restores: the chosen version ("V") and display context ("DC").
void savePreferences(const std::wstring& version, const std::wstring& displayContext)
{
    // The whole set of preferences is read, two fields are changed and all of it is written back,
    // so other settings survive. This has to happen before the log-in, which is when they are
    // read.
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    preferences.displayVersion = version;
    preferences.displayContext = displayContext;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
}

// A stand-in layout for the choose-version dialog, which the adaptor opens after a log-in that
// leaves no version.
void registerChooseVersionLayout()
{
    // One Cancel button is enough, because the test's driver only cancels the dialog.
    host::ui::WidgetEntry root(host::ui::kDialogPanelBoss, kinKOVAUIPrefix + 0xf9, {0, 0, 200, 60}, u"Choose");
    root.with({{host::ui::kButtonWidgetBoss, host::ui::kCancelButton_WidgetID, {10, 30, 90, 50}, u"Cancel"}});
    host::ui::Layouts::current().registerLayout(
        {{"", kinKOVAUIPrefix, host::ui::kViewRsrcType, kinKOVAChooseVersionDialogRsrcID}, root});
}

// The facade over the logic module and the sample server.
class UIFacadeOnServer : public kovatest::UIServerProcessFixture {
protected:
    void TearDown() override
    {
        host::ui::Layouts::current().forgetPlugIn(kinKOVAUIPrefix);
        kovatest::UIServerProcessFixture::TearDown();
    }
    // Goes through the facade to the running sample server; the default password is accepted and
    // the failure test passes another.
    bool login(const std::string& password = "demo")
    {
        return goxUIDBFacade::it()->authenticate(goxKOVAStringUtils::fromUTF8(server->httpServer()), L"demo",
                                                 encoded(password), L"", 0, L"", "");
    }
};

TEST_F(UIFacadeOnServer, ALogInRestoresTheSavedVersionAndDisplayContextAndTellsTheConnectionOnce)
{
    savePreferences(L"V-100", L"");
    // Both counters start before the log-in: the connection must be told once, the version change
    // not at all.
    Counter connection(&DbConnectionChange::it);
    Counter version(&DbContextWorkspaceChange::it);
    int deleted = 0;
    // The icon adds to deleted when it is destroyed, which makes the clearing of the icons by the
    // log-in visible.
    goxUIDBFacadeTestAccess::addIcon(L"Product", &deleted);
    ASSERT_TRUE(login()) << ::testing::PrintToString(alertTexts());
    const goxUIDBFacade& facade = *goxUIDBFacade::it();
    // Only the version id was saved; its context, workspace, layer mappings and names are filled
    // in during the log-in.
    EXPECT_EQ(facade.getCurrentVersion().versionID, L"V-100");
    EXPECT_EQ(facade.getCurrentVersion().contextID.getID(), L"1");
    EXPECT_EQ(facade.getCurrentVersion().workspaceID.getID(), L"Main");
    EXPECT_FALSE(facade.getCurrentVersion().layerMappings.empty());
    EXPECT_EQ(facade.getVersionObjectName(), L"Spring catalogue 2026 English");
    EXPECT_EQ(facade.getParentObjectName(), L"Catalogue 2026");
    EXPECT_EQ(facade.getDisplayContextID().getID(), L"1") << "no saved display context: the version's";
    EXPECT_TRUE(facade.isDisplayContextFromVersion());
    EXPECT_EQ(connection.count, 1);
    EXPECT_EQ(version.count, 0) << "the saved version becomes current quietly";
    EXPECT_EQ(deleted, 1) << "a log-in makes the icons anew";
    EXPECT_TRUE(goxUIDBInterface::isConnected());

    // A saved display context of its own stays the display context.
    savePreferences(L"V-100", L"2");
    ASSERT_TRUE(login());
    // The display context is now 2 while the version's own context stays 1, so the two are held
    // apart.
    EXPECT_EQ(facade.getDisplayContextID().getID(), L"2");
    EXPECT_FALSE(facade.isDisplayContextFromVersion());
    EXPECT_EQ(facade.getCurrentVersion().contextID.getID(), L"1");
    // The counter runs on over both log-ins, hence 2.
    EXPECT_EQ(connection.count, 2);
    EXPECT_TRUE(alertTexts().empty()) << ::testing::PrintToString(alertTexts());
}

TEST_F(UIFacadeOnServer, WithoutASavedVersionTheChooseVersionDialogOpensAfterTheLogIn)
{
    savePreferences(L"", L"");
    registerChooseVersionLayout();
    host::ui::UIDriver& driver = host::ui::UIDriver::current();
    // The transcript may already hold entries, so the test compares its size with this starting
    // point.
    const size_t before = driver.transcript().size();
    // The answer is queued before the log-in because the dialog opens inside that call. Cancelling
    // does not make the log-in fail; it only leaves no version chosen.
    driver.when(kinKOVAChooseVersionDialogRsrcID).cancel();
    ASSERT_TRUE(login()) << ::testing::PrintToString(alertTexts());
    EXPECT_TRUE(goxUIDBFacade::it()->getCurrentVersion().versionID.empty());
    // The queued step is gone once the dialog has used it, so no steps left means that the dialog
    // did open.
    EXPECT_FALSE(driver.hasStepsFor(kinKOVAChooseVersionDialogRsrcID)) << "the dialog was opened";
    EXPECT_GT(driver.transcript().size(), before);
}

TEST_F(UIFacadeOnServer, AFailedLogInChangesNothingAndTellsNobody)
{
    savePreferences(L"V-100", L"");
    ASSERT_TRUE(login()) << ::testing::PrintToString(alertTexts());
    // Created after the successful log-in, so a count of 0 speaks for the failed one alone. The
    // version restored by the first log-in must still be there afterwards.
    Counter connection(&DbConnectionChange::it);
    EXPECT_FALSE(login("wrong"));
    EXPECT_EQ(connection.count, 0);
    EXPECT_EQ(goxUIDBFacade::it()->getCurrentVersion().versionID, L"V-100");
}

TEST_F(UIFacadeOnServer, SetVersionKeepsItsShortCutAndItsRules)
{
    savePreferences(L"V-100", L"");
    ASSERT_TRUE(login()) << ::testing::PrintToString(alertTexts());
    goxUIDBFacade& facade = *goxUIDBFacade::it();
    Counter version(&DbContextWorkspaceChange::it);
    // Clears the calls recorded during the log-in, so that the count of getPathsToObject below is
    // that of setVersion alone.
    server->reset();

    // The same version and display context: no server call, one notification.
    facade.setVersion(L"V-100", goxContextID(L"1"), true, false, false);
    EXPECT_EQ(server->count("op getPathsToObject"), 0);
    // Nothing changed here, so the one notification comes from the third argument being true.
    EXPECT_EQ(version.count, 1);

    // Another version alone, notify off: found, told nobody.
    facade.setVersion(L"V-200", goxContextID(L"1"), false, false, false);
    // The version and its workspace change, but the display context stays 1, and with the third
    // argument false the observers hear nothing.
    EXPECT_EQ(facade.getCurrentVersion().versionID, L"V-200");
    EXPECT_EQ(facade.getCurrentVersion().workspaceID.getID(), L"Autumn2026");
    EXPECT_EQ(version.count, 1);

    // An empty display context while tracking: the display context follows the version.
    facade.setVersion(L"V-300", goxContextID(), false, false, true);
    EXPECT_TRUE(facade.isDisplayContextFromVersion());
    // The display context moves from 1 to 3 with the version. That change is told although the
    // third argument is false, which takes the count from 1 to 2.
    EXPECT_EQ(facade.getDisplayContextID().getID(), L"3");
    EXPECT_EQ(facade.getParentObjectName(), L"Catalogue draft 2027");
    EXPECT_EQ(version.count, 2) << "the display context changed";

    // A version whose only path is itself: version and names cleared, display context as passed.
    facade.setVersion(L"V-110", goxContextID(L"2"), false, true, false);
    EXPECT_TRUE(facade.getCurrentVersion().versionID.empty());
    EXPECT_TRUE(facade.getCurrentVersion().contextID.getID().empty());
    EXPECT_TRUE(facade.getVersionObjectName().empty());
    EXPECT_TRUE(facade.getParentObjectName().empty());
    // Losing the version does not lose the display context: it goes from 3 to the 2 passed in. The
    // fourth argument keeps this change quiet, so the count stays at 2.
    EXPECT_EQ(facade.getDisplayContextID().getID(), L"2");
    EXPECT_EQ(version.count, 2) << "quiet";
}

// The facade and the forwarders over a stand-in of the logic plug-in's commands.
class UIFacadeOverDouble : public UIPlugInFixture {
protected:
    void SetUp() override
    {
        UIPlugInFixture::SetUp();
        // The session now finds the double where it looks for the logic plug-in's commands, so the
        // facade and the forwarders run without a server.
        host::Session::current().installUtility(IinKOVALogicCmd::kIID, &logic);
        host::Session::current().clearAlerts();
    }
    void TearDown() override
    {
        // The session is given the address of a member of this fixture, so it has to let go of it
        // before the fixture is destroyed.
        host::Session::current().installUtility(IinKOVALogicCmd::kIID, nullptr);
        UIPlugInFixture::TearDown();
    }
    static bool login()
    {
        // Nothing has to answer at this address, since the double takes the log-in.
        return goxUIDBInterface::authenticate(L"http://127.0.0.1:1", L"demo", "ZGVtbw==", L"", 0, L"", "");
    }

    LogicCmdDouble logic;
};

TEST_F(UIFacadeOverDouble, AStampThatDiffersInAnyByteBlocksTheLogInWithBothStamps)
{
    const std::string ui = goxBuildStamp::kPluginBuild;
    std::string lastChanged = ui;
    // Swaps the last character for 7, or for 8 if it is 7 already, so the stamp differs whatever
    // it ends in and keeps its length.
    lastChanged.back() = lastChanged.back() == '7' ? '8' : '7';
    // One changed byte, one byte more, one byte less and no stamp at all: a comparison by prefix
    // or by length alone would let one of them through.
    const std::string differing[] = {lastChanged, ui + " ", ui.substr(0, ui.size() - 1), ""};
    for (const std::string& stamp : differing) {
        // Cleared on each pass, so that the single alert expected below belongs to the stamp being
        // tried.
        host::Session::current().clearAlerts();
        logic.stamp = stamp;
        EXPECT_FALSE(login()) << stamp;
        ASSERT_EQ(alertTexts().size(), 1u);
        EXPECT_NE(alertTexts()[0].find("UI: " + ui + "\nLogic: " + stamp), std::string::npos) << alertTexts()[0];
        EXPECT_EQ(host::Session::current().alerts()[0].kind, host::AlertKind::Error);
    }
    EXPECT_EQ(logic.authentications, 0) << "no log-in reached the logic plug-in";
    logic.stamp = ui;
    // The earlier refusals leave nothing behind: with equal stamps the next attempt goes through
    // and is the first to reach the double.
    EXPECT_TRUE(login());
    EXPECT_EQ(logic.authentications, 1);
}

TEST_F(UIFacadeOverDouble, IsOKTakesExactlyOKAndReportsEverythingElse)
{
    // The comparison is exact, so neither lower case nor a trailing space passes. An empty status
    // is a failure too, reported with nothing after the colon.
    struct Case {
        std::wstring status;
        bool ok;
    };
    const Case cases[] = {{L"OK", true}, {L"", false}, {L"ok", false}, {L"OK ", false}, {L"Internal Error", false}};
    for (const Case& c : cases) {
        host::Session::current().clearAlerts();
        EXPECT_EQ(goxUIDBInterface::isOK(goxServiceResult(c.status)), c.ok);
        EXPECT_EQ(alertTexts().size(), c.ok ? 0u : 1u);
        if (!c.ok) {
            EXPECT_EQ(alertTexts()[0], "DB Comms result: " + goxKOVAStringUtils::toUTF8(c.status));
        }
    }
}

TEST_F(UIFacadeOverDouble, SearchesTakeTheEffectiveContextAndTheRightWorkspace)
{
    goxUIDBFacade& facade = *goxUIDBFacade::it();
    goxSearchParameters parameters;
    facade.search(parameters, true);
    // search takes the parameters by reference and fills in the workspace, so a caller that uses
    // them again sends the value set here.
    EXPECT_EQ(parameters.workspace.getID(), L"Main") << "written into the caller's parameters";
    EXPECT_EQ(logic.searched.workspace.getID(), L"Main");

    goxTypeAheadSearchParams typeAhead;
    typeAhead.context = goxContextID(L"caller's");
    typeAhead.workspace = goxWorkspaceID(L"caller's");
    facade.typeAheadSearch(typeAhead);
    EXPECT_EQ(typeAhead.context.getID(), L"caller's") << "the caller's parameters stay";
    // The type-ahead search works on its own copy: the facade's context and workspace, both empty
    // here, replace the caller's values in what is sent.
    EXPECT_TRUE(logic.typeAheadSearched.context.getID().empty());
    EXPECT_TRUE(logic.typeAheadSearched.workspace.getID().empty());

    // An empty reply: the default detail, whose status is "OK".
    const goxObjectDetail detail = facade.getObjectDetail(facade.createObjectDetailRequest(goxKOVAObjectRef()));
    // A status of OK does not prove that an object was found, as the default detail carries it
    // too.
    EXPECT_EQ(detail.status, L"OK");
    // The single object is fetched through the object list command, which is why that counter
    // rises.
    EXPECT_EQ(logic.objectListCalls, 1);
}

TEST_F(UIFacadeOverDouble, TheConnectionIsRecordedOnlyWhileTheServersMessagesAre)
{
    const std::string comms = fHome.processFolder() + "comms/";
    // Searches all subfolders because the recording folder's name is not fixed. The check for
    // existence comes first, since iterating over a missing folder would throw.
    const auto connectFiles = [&] {
        size_t found = 0;
        if (std::filesystem::exists(comms))
            for (const auto& entry : std::filesystem::recursive_directory_iterator(comms))
                found += entry.path().filename() == "00001_Connect.txt";
        return found;
    };
    goxUIDBFacade& facade = *goxUIDBFacade::it();
    std::filesystem::create_directories(fHome.processFolder());
    goxLog::it()->initialise();
    ASSERT_TRUE(facade.authenticate(L"http://kova", L"demo", "ZGVtbw==", L"", 0, L"", ""));
    EXPECT_EQ(connectFiles(), 0u);

    // The log is reset before the new options are written and initialised again, so the second
    // log-in runs under the rule that records messages.
    goxLog::it()->resetForTesting();
    TempHome::write(fHome.processFolder() + "inKOVALogOptions.xml",
                    "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + fHome.processFolder() +
                        "logs/trace.log\" maxsize=\"1M\" /><goxLogRule category=\"commsState\" level=\"msgrecord\" "
                        "target=\"t\" /></goxLogOptions>");
    goxLog::it()->initialise();
    ASSERT_TRUE(facade.authenticate(L"http://kova", L"demo", "ZGVtbw==", L"", 0, L"", ""));
    // The server address has 11 characters and the line break makes 12, so this compares the
    // complete first line.
    EXPECT_EQ(TempHome::read(goxLog::it()->getRecordingFolder() + "00001_Connect.txt").substr(0, 12), "http://kova\n");
    // One file after two log-ins: the first, made without recording, left none.
    EXPECT_EQ(connectFiles(), 1u);
    // Ends the recording set up here, so that later tests do not go on writing messages.
    goxLog::it()->resetForTesting();
}

// Without the logic plug-in every forwarder answers its neutral value after one assertion line,
// and nothing is shown.
class UIWithoutLogic : public UIPlugInFixture {
protected:
    void SetUp() override
    {
        UIPlugInFixture::SetUp();
        // Takes away the logic commands, so that a forwarder looking for them finds nothing.
        host::Session::current().installUtility(IinKOVALogicCmd::kIID, nullptr);
        host::Session::current().clearAlerts();
    }
};

TEST_F(UIWithoutLogic, EveryForwarderIsNeutralWithOneAssertionAndNoAlert)
{
    kovatest::CachedLog log;
    const goxContextID context(L"1");
    EXPECT_EQ(goxUIDBInterface::getMainWorkspaceID().getID(), L"Main");
    EXPECT_EQ(goxUIDBInterface::getObjectTypeKind(goxKOVAObjectRef()), -1);
    // The list getters return references, so even the neutral answer must be a lasting object: two
    // calls have to give the same address.
    EXPECT_EQ(&goxUIDBInterface::getAssetReferenceList(context), &goxUIDBInterface::getAssetReferenceList(context));
    EXPECT_TRUE(goxUIDBInterface::getAssetReferenceList(context).empty());
    EXPECT_EQ(&goxUIDBInterface::getWorkspaceDetail(), &goxUIDBInterface::getWorkspaceDetail());
    EXPECT_TRUE(goxUIDBInterface::getAttributeName(context, goxWorkspaceID(), goxAttribID()).empty());
    EXPECT_FALSE(goxUIDBInterface::isConnected());
    EXPECT_TRUE(goxUIDBInterface::getVersionDetail(L"V-100").versionID.empty());
    EXPECT_TRUE(goxUIDBInterface::getPathsToObject(goxObjectDetailRequest()).empty());
    EXPECT_FALSE(goxUIDBInterface::authenticate(L"s", L"u", "p", L"", 0, L"", ""));
    // Ten expectations make twelve calls, because the two address comparisons call their forwarder
    // twice. A new call above this line changes the number.
    EXPECT_EQ(log.count("logicCmd"), 12u);
    EXPECT_TRUE(alertTexts().empty()) << "an absent logic plug-in shows nothing";

    // Unlike the empty answers above, the neutral reply to a write has a failing status, so lost
    // data is not taken for saved. The alert comes from isOK, not from the forwarder.
    const goxObjectWriteDetail reply = goxUIDBInterface::writeObject(goxObjectWriteDetail());
    EXPECT_EQ(reply.status, L"Internal Error");
    EXPECT_FALSE(goxUIDBInterface::isOK(reply));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"DB Comms result: Internal Error"});

    // The facade carries on with empty data: setVersion finds no path and clears the version.
    goxUIDBFacade::it()->setVersion(L"V-100", goxContextID(L"1"), false, true, false);
    EXPECT_TRUE(goxUIDBFacade::it()->getCurrentVersion().versionID.empty());
    // As with a version that has no parent on its path, the display context passed in is kept
    // although the version is cleared.
    EXPECT_EQ(goxUIDBFacade::it()->getDisplayContextID().getID(), L"1");
}

}  // namespace

}  // namespace goxUIDBFacadeTest
