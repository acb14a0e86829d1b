// The connect dialog over the sample server: the checks in order (only empty fields refused), a
// log-in through the server's proxy with its credentials, the proxy fields ignored while the box
// is off, passwords emptied at every opening and when the user changes, the restoring log-in on
// Cancel after a failed one, the user and server prefilled from the application database as it
// is written and read back, the start-up opening driven without waiting, and no password in the
// recorded communication.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "HeardSubject.h"
#include "UIServerFixture.h"
#include "goxBase64Utils.h"
#include "goxUIDBInterface.h"
#include "host/CmdUtils.h"
#include "host/DocumentFile.h"
#include "host/FunctionCommand.h"
#include "host/HostText.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAUIConnectDBDialog.h"
#include "inKOVAUIUtils.h"

namespace inKOVAUIConnectDBDialogTest {

using host::ui::UIDriver;
using host::ui::WidgetDriver;

using Heard = kovatest::HeardSubject;

class ConnectDialog : public kovatest::UIServerProcessFixture {
protected:
    void SetUp() override
    {
        UIServerProcessFixture::SetUp();
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        // A saved version, so that no choose-version dialog follows a log-in.
        goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
        preferences.displayVersion = L"V-100";
        preferences.userName.clear();
        preferences.server.clear();
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
    }
    void TearDown() override
    {
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler(nullptr);
        UIServerProcessFixture::TearDown();
    }
    std::u16string serverText() const { return host::HostText::fromUTF8(server->httpServer()); }
    // Opens the dialog from the menu (waiting) with the user's steps.
    host::ui::Steps& when() { return UIDriver::current().when(kinKOVAConnectDialogRsrcID); }
    void open() { inKOVAUIUtils::showDialog(kinKOVAConnectDialogRsrcID, true); }
    std::vector<std::string> alertTexts() const
    {
        std::vector<std::string> texts;
        for (const host::AlertRecord& alert : host::Session::current().alerts())
            texts.push_back(host::HostText::toUTF8(alert.text));
        host::Session::current().clearAlerts();
        return texts;
    }
    static std::u16string field(WidgetDriver& dialog, host::ui::WidgetID id)
    {
        const auto* data = dialog.widget(id)->query<host::ui::TextControlData>();
        return data->GetString();
    }
    // Logs in as demo from the dialog, directly to the server.
    void logInAsDemo()
    {
        when().type(kinKOVACDBUserWidgetID, u"demo").type(kinKOVACDBPasswordWidgetID, u"demo")
              .type(kinKOVACDBServerWidgetID, serverText()).pressOK();
        open();
        ASSERT_TRUE(goxUIDBInterface::isConnected());
    }
};

TEST_F(ConnectDialog, FieldsAreCheckedInOrderAndOnlyEmptyOnesAreRefused)
{
    std::vector<host::ui::WidgetID> focused;
    when().run([&](WidgetDriver& dialog) {
        host::ui::Dialog* shown = dialog.dialog();
        // Empty user and password: only the user is named.
        dialog.pressOK();
        focused.push_back(shown->selectedWidget());
        dialog.type(kinKOVACDBUserWidgetID, u"demo");
        dialog.pressOK();
        focused.push_back(shown->selectedWidget());
        dialog.type(kinKOVACDBPasswordWidgetID, u"demo");
        dialog.pressOK();
        focused.push_back(shown->selectedWidget());
        // Blanks are text: a user of blanks goes to the server, which refuses it.
        dialog.type(kinKOVACDBUserWidgetID, u"   ");
        dialog.type(kinKOVACDBPasswordWidgetID, u"demo");
        dialog.type(kinKOVACDBServerWidgetID, serverText());
        dialog.pressOK();
        focused.push_back(shown->selectedWidget());
        EXPECT_TRUE(shown->IsOpen());
        dialog.cancel();
    });
    open();
    EXPECT_EQ(focused, std::vector<host::ui::WidgetID>({kinKOVACDBUserWidgetID, kinKOVACDBPasswordWidgetID,
                                                         kinKOVACDBServerWidgetID, kinKOVACDBUserWidgetID}));
    const std::vector<std::string> alerts = alertTexts();
    ASSERT_GE(alerts.size(), 4u);
    EXPECT_EQ(alerts[0], "Enter a user name.");
    EXPECT_EQ(alerts[1], "Enter the password.");
    EXPECT_EQ(alerts[2], "Enter the server's address.");
    EXPECT_EQ(alerts.back(), "The log-in failed: check the user name, the password and the server.");
    EXPECT_FALSE(goxUIDBInterface::isConnected());
    // A failed log-in stores nothing.
    EXPECT_EQ(goxKOVAUtils::getKOVAAppDataHolder().userName, L"");
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

// The server's name resolves only through its proxy: the log-in works with the proxy's
// credentials and its port typed with a fraction, and the dialog grows with the proxy widgets.
// With the box off, filled proxy fields are ignored.
TEST_F(ConnectDialog, ALogInThroughTheProxyAndProxyFieldsIgnoredWhileTheBoxIsOff)
{
    std::vector<double> heights;
    std::vector<bool> proxyShown;
    when().run([&](WidgetDriver& dialog) {
        const auto frame = [&] { return dialog.widget(kinKOVACDBDialogWidgetID)->query<host::ui::ControlView>()->GetFrame(); };
        heights.push_back(frame().Height());
        proxyShown.push_back(dialog.visible(kinKOVACDBProxyServerWidgetID));
        dialog.click(kinKOVACDBUseProxyWidgetID);
        heights.push_back(frame().Height());
        proxyShown.push_back(dialog.visible(kinKOVACDBProxyServerWidgetID) && dialog.visible(kinKOVACDBProxyAreaWidgetID));
        dialog.type(kinKOVACDBUserWidgetID, u"demo");
        dialog.type(kinKOVACDBPasswordWidgetID, u"demo");
        dialog.type(kinKOVACDBServerWidgetID, u"kova.invalid:8080");
        dialog.type(kinKOVACDBProxyServerWidgetID, u"127.0.0.1");
        dialog.type(kinKOVACDBProxyPortWidgetID, host::HostText::fromUTF8(std::to_string(server->httpPort) + ".9"));
        dialog.type(kinKOVACDBProxyUserWidgetID, u"proxyuser");
        dialog.type(kinKOVACDBProxyPasswordWidgetID, u"proxy pass");
        dialog.pressOK();
    });
    open();
    EXPECT_EQ(heights, std::vector<double>({135, 265}));
    EXPECT_EQ(proxyShown, std::vector<bool>({false, true}));
    EXPECT_TRUE(goxUIDBInterface::isConnected());
    EXPECT_EQ(goxKOVAUtils::getKOVAAppDataHolder().userName, L"demo");
    EXPECT_EQ(goxKOVAUtils::getKOVAAppDataHolder().server, L"kova.invalid:8080");
    EXPECT_TRUE(alertTexts().empty());

    // The box off: the proxy's fields, filled with a proxy that answers nothing, are not used.
    when().run([&](WidgetDriver& dialog) {
        dialog.click(kinKOVACDBUseProxyWidgetID);
        dialog.click(kinKOVACDBUseProxyWidgetID);
        EXPECT_FALSE(dialog.visible(kinKOVACDBProxyServerWidgetID));
        dialog.type(kinKOVACDBPasswordWidgetID, u"demo");
        dialog.type(kinKOVACDBServerWidgetID, serverText());
        dialog.widget(kinKOVACDBProxyServerWidgetID)->query<host::ui::TextControlData>()->SetString(u"127.0.0.1");
        dialog.widget(kinKOVACDBProxyPortWidgetID)->query<host::ui::TextValue>()->SetTextValue(1);
        dialog.pressOK();
    });
    open();
    EXPECT_TRUE(alertTexts().empty());
    EXPECT_EQ(goxKOVAUtils::getKOVAAppDataHolder().server, goxKOVAStringUtils::fromUTF8(server->httpServer()));
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

TEST_F(ConnectDialog, PasswordsAreEmptiedAtEveryOpeningAndWhenTheUserChanges)
{
    logInAsDemo();
    std::vector<std::u16string> seen;
    when().run([&](WidgetDriver& dialog) {
        // Prefilled from the log-in; the password empty.
        seen.push_back(dialog.text(kinKOVACDBUserWidgetID));
        seen.push_back(field(dialog, kinKOVACDBPasswordWidgetID));
        dialog.click(kinKOVACDBUseProxyWidgetID);
        dialog.type(kinKOVACDBPasswordWidgetID, u"demo");
        dialog.type(kinKOVACDBProxyPasswordWidgetID, u"pp");
        // The last user typed again leaves both passwords.
        dialog.type(kinKOVACDBUserWidgetID, u"demo");
        seen.push_back(field(dialog, kinKOVACDBPasswordWidgetID) + u"|" + field(dialog, kinKOVACDBProxyPasswordWidgetID));
        // A proxy user other than the last (none) empties the proxy password only.
        dialog.type(kinKOVACDBProxyUserWidgetID, u"proxyuser");
        seen.push_back(field(dialog, kinKOVACDBPasswordWidgetID) + u"|" + field(dialog, kinKOVACDBProxyPasswordWidgetID));
        // Another user empties both at once.
        dialog.type(kinKOVACDBProxyPasswordWidgetID, u"pp");
        dialog.type(kinKOVACDBUserWidgetID, u"editor");
        seen.push_back(field(dialog, kinKOVACDBPasswordWidgetID) + u"|" + field(dialog, kinKOVACDBProxyPasswordWidgetID));
        dialog.cancel();
    });
    open();
    EXPECT_EQ(seen, std::vector<std::u16string>({u"demo", u"", u"demo|pp", u"demo|", u"|"}));
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

// Cancel after a failed attempt logs in again with the last details that worked; Cancel without
// a failed attempt, or with no earlier log-in in this process, logs in nowhere.
TEST_F(ConnectDialog, CancelAfterAFailedLogInRestoresTheLastOneThatWorked)
{
    // No log-in from the dialog yet in this process (the plug-in was loaded afresh).
    Heard connections(&DbConnectionChange::it);
    when().type(kinKOVACDBUserWidgetID, u"demo").type(kinKOVACDBPasswordWidgetID, u"wrong")
          .type(kinKOVACDBServerWidgetID, serverText()).pressOK().cancel();
    open();
    EXPECT_EQ(connections.count, 0);

    logInAsDemo();
    EXPECT_EQ(connections.count, 1);
    when().cancel();
    open();
    EXPECT_EQ(connections.count, 1) << "a plain Cancel logs in nowhere";

    when().type(kinKOVACDBPasswordWidgetID, u"wrong").pressOK().cancel();
    open();
    EXPECT_EQ(connections.count, 2) << "the restoring log-in";
    EXPECT_TRUE(goxUIDBInterface::isConnected());
    EXPECT_EQ(alertTexts().back(), "The log-in failed: check the user name, the password and the server.");
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

// User and server come back from the application database as the runner writes and reads it;
// the start-up's connect dialog, not waited for, is driven as it stands on screen.
TEST_F(ConnectDialog, TheStartupDialogIsPrefilledFromTheStoredApplicationData)
{
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    preferences.userName = L"demo";
    preferences.server = goxKOVAStringUtils::fromUTF8(server->httpServer());
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    host::Session& session = host::Session::current();
    const std::string file = fHome.path() + "/prefs.kovadoc";
    std::string error;
    ASSERT_TRUE(host::DocumentFile::write(session.appDatabase(), file, error)) << error;
    // A new session: the preferences as a fresh host has them, then the file's taken over.
    preferences.userName.clear();
    preferences.server.clear();
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    std::unique_ptr<host::Database> stored = host::DocumentFile::read(file, session.registry(), session.commands().journal(), error);
    ASSERT_NE(stored, nullptr) << error;
    host::FunctionCommand take([&](host::Command&) {
        const host::ClassInfo* workspace = session.registry().findClass(host::kSessionWorkspaceBoss);
        ASSERT_NE(workspace, nullptr);
        // The plug-ins' components, as the runner takes them over.
        for (const host::InterfaceID iid : workspace->interfaces) {
            const host::Component* component = stored->find(stored->GetRootUID(), iid);
            if (component && ((iid & 0xfff00) == 0xa7a00 || (iid & 0xfff00) == 0xa7b00)) {
                EXPECT_TRUE(session.appDatabase().copyComponent(session.appDatabase().GetRootUID(), *component));
            }
        }
    });
    ASSERT_EQ(host::CmdUtils::ProcessCommand(&take), host::kSuccess);

    plugIns().startup();
    ASSERT_EQ(host::CmdUtils::ProcessScheduledCmds(), host::kSuccess);
    host::ui::Dialog* connect = host::ui::DialogMgr::current().findOpenDialog(kinKOVAConnectDialogRsrcID);
    ASSERT_NE(connect, nullptr);
    EXPECT_FALSE(connect->IsModal());
    WidgetDriver dialog(*connect);
    EXPECT_EQ(dialog.text(kinKOVACDBUserWidgetID), u"demo");
    EXPECT_EQ(dialog.text(kinKOVACDBServerWidgetID), serverText());
    EXPECT_EQ(dialog.text(kinKOVACDBPasswordWidgetID), u"");
    EXPECT_EQ(dialog.text(kinKOVACDBProxyServerWidgetID), u"");
    EXPECT_TRUE(dialog.type(kinKOVACDBPasswordWidgetID, u"demo"));
    EXPECT_TRUE(dialog.pressOK());
    EXPECT_FALSE(connect->IsOpen());
    EXPECT_TRUE(goxUIDBInterface::isConnected());
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

// With the communication recorded ("commsState"), the log-in through the dialog leaves neither
// the password nor its Base64 form in any file of the user's folder, nor in the transcript.
TEST_F(ConnectDialog, NoPasswordReachesTheRecordedCommunication)
{
    TempHome::write(fHome.processFolder() + "inKOVALogOptions.xml",
                              "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + fHome.processFolder() +
                                  "logs/trace.log\" maxsize=\"1M\" />"
                                  "<goxLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" />"
                                  "<goxLogRule category=\"record\" level=\"debug\" target=\"t\" /></goxLogOptions>");
    plugIns().startup();
    ASSERT_EQ(host::CmdUtils::ProcessScheduledCmds(), host::kSuccess);
    host::ui::Dialog* connect = host::ui::DialogMgr::current().findOpenDialog(kinKOVAConnectDialogRsrcID);
    ASSERT_NE(connect, nullptr);
    WidgetDriver dialog(*connect);
    dialog.type(kinKOVACDBUserWidgetID, u"editor");
    dialog.type(kinKOVACDBPasswordWidgetID, u"edit & publish");
    dialog.type(kinKOVACDBServerWidgetID, serverText());
    ASSERT_TRUE(dialog.pressOK());
    ASSERT_TRUE(goxUIDBInterface::isConnected());

    const std::string secret = "edit & publish";
    const std::vector<std::string> forms = {
        secret, "edit &amp; publish",
        goxBase64Utils::encode(reinterpret_cast<const unsigned char*>(secret.data()), secret.size())};
    size_t files = 0;
    bool recorded = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fHome.path())) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        recorded = recorded || bytes.str().find("editor") != std::string::npos;
        for (const std::string& form : forms)
            EXPECT_EQ(bytes.str().find(form), std::string::npos) << form << " in " << entry.path();
    }
    EXPECT_GT(files, 0u);
    EXPECT_TRUE(recorded) << "the log-in was recorded";
    for (const std::string& line : UIDriver::current().transcript())
        for (const std::string& form : forms) {
            EXPECT_EQ(line.find(form), std::string::npos) << line;
        }
}

}  // namespace inKOVAUIConnectDBDialogTest
