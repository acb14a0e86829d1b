// The login road against the sample server: the connection singleton, the authentication
// service's checks, the context and workspace lists and the conversion table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "Observer.h"
#include "goxAuthenticateInterface.h"
#include "goxBase64Utils.h"
#include "goxConvInterface.h"
#include "goxDBInterface.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxObjectRetrievalInterface.h"
#include "host/Session.h"
#include "support/SampleServerProcess.h"
#include "support/DataSetCopy.h"
#include "support/TempHome.h"

namespace goxDBInterfaceTest {

using kovatest::DataSetCopy;
using kovatest::SampleServerProcess;
using kovatest::TempFolder;

namespace {

// authenticate is handed the password in this encoded form, so the tests also search requests and
// logs for it.
std::string b64(const std::string& text) {
    return goxBase64Utils::encode(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// Counts the notifications of the connection.
class CountingObserver : public Observer {
public:
    CountingObserver() { addSubject(goxDBInterface::it()); }
    void update(Subject*) override { ++count; }
    int count = 0;
};

// How many alerts show the text of a key.
int alertsOf(const std::string& key) {
    // Alert texts are UTF-16, so the localised text is converted before the comparison. Just the
    // first text.size() characters are compared, which also counts alerts that go on after the
    // text, such as one with details appended. An empty text would match any alert, so the key
    // needs a real one.
    std::u16string text = goxKOVAStringUtils::toUTF16(goxKOVAStringSupport::getLocalisedString(key));
    int n = 0;
    for (const host::AlertRecord& a : host::Session::current().alerts())
        if (a.text.compare(0, text.size(), text) == 0)
            ++n;
    return n;
}

class Login : public ::testing::Test {
protected:
    void SetUp() override {
        processFolder = std::filesystem::path(home.path()) / "kova-gox" / "indesign";
        std::filesystem::create_directories(processFolder);
        host::Session::current().clearAlerts();
        // The lambda reads the fixture's member at each call, so a test that adds to clock moves
        // the time the connection sees.
        goxDBInterface::it()->setClock([this] { return clock; });
    }
    void TearDown() override {
        // The connection is a singleton and outlives the fixture; the lambda holds this fixture's
        // address and has to be gone before the fixture is.
        goxDBInterface::it()->setClock({});
    }

    // With the data set's own asset path when `ownAssetPath`, else the tests' unmounted one.
    void start(const std::string& dataDir = KOVA_SOURCE_DIR "/samples/server", bool ownAssetPath = false) {
        SampleServerProcess::Options options;
        options.dataDir = dataDir;
        if (ownAssetPath)
            options.assetPath.reset();
        // Replaces a server started earlier in the same test: the new process is created first,
        // then the old object is destroyed.
        server = std::make_unique<SampleServerProcess>(options);
        // A failed ASSERT returns from start() alone, not from the test that called it.
        ASSERT_TRUE(server->running());
    }

    // Takes the password in clear and encodes it, with no proxy set. Calling it twice with the
    // defaults repeats the same login, which the window tests depend on.
    bool login(const std::wstring& user = L"demo", const std::string& password = "demo") {
        return goxDBInterface::it()->authenticate(goxKOVAStringUtils::fromUTF8(server->httpServer()), user,
                                                  b64(password), L"", 0, L"", "");
    }
    int authCalls() const { return server->count("op authenticate"); }

    // Declared first and so destroyed last: the server below is stopped while the temporary HOME
    // still exists.
    TempHome home;  // HOME points into it while the test runs
    std::filesystem::path processFolder;
    std::unique_ptr<SampleServerProcess> server;
    // A fixed starting time, so the results of the window tests depend on what they add to it and
    // not on the real clock.
    time_t clock = 1'800'000'000;
};

}  // namespace

TEST_F(Login, SucceedsLoadsTheListsOnceAndChecksTheConversionTable) {
    start();
    goxConvInterface::it();  // following the connection before the login
    CountingObserver observer;
    ASSERT_TRUE(login());
    goxDBInterface* db = goxDBInterface::it();
    EXPECT_TRUE(db->isConnected());
    EXPECT_EQ(db->getUserDetail().userName, L"demo");
    // One successful login gives one notification, although the login makes several calls to the
    // server.
    EXPECT_EQ(observer.count, 1);
    // The login fetched the table for its check: the sample's "lt" is set up, so no alert.
    EXPECT_EQ(server->count("op getConvDetail"), 1);
    EXPECT_EQ(alertsOf("0xa7a00kKOVAltTagMappingNotSetStringKey"), 0);
    EXPECT_EQ(alertsOf("0xa7a00kKOVAInterfaceVersionMissmatch"), 0);
    EXPECT_EQ(alertsOf("0xa7b00kinKOVACDBAssetPathNotSet"), 0);
    // The server publishes this very build; the stamp was fetched with the user's credentials.
    EXPECT_EQ(alertsOf("0xa7a00kKOVABuildMissmatch"), 0);
    EXPECT_TRUE(host::Session::current().alerts().empty());
    bool stampFetched = false;
    // rfind with position 0 tests for a prefix without searching further. The expected credentials
    // are encoded twice: the password part is already the base64 text held in the user detail, and
    // Basic authentication encodes name, colon and that text once more.
    for (const std::string& request : server->requests())
        if (request.rfind("GET /gox/plugins/timestamp/indesign/kova-plugin.osx.client.cs6.dmg ", 0) == 0)
            stampFetched = request.find("Authorization: Basic " + b64("demo:" + b64("demo"))) != std::string::npos;
    EXPECT_TRUE(stampFetched);
    EXPECT_EQ(goxObjectRetrievalInterface::it()->getDefaultAssetPath(), L"/srv/kova/assets");
    EXPECT_TRUE(goxAuthenticateInterface::it()->isSettingsFromLogin());

    // The login leaves the context list alone. The first getContextName below fetches it, and the
    // further lookups and getContextDetail use the same copy, so the count ends at 1.
    EXPECT_EQ(server->count("op getContextList"), 0);
    EXPECT_EQ(db->getContextName(goxContextID(L"2")), L"Deutsch");
    // An ID that is not in the list gives an empty name, with no alert or second fetch expected.
    EXPECT_EQ(db->getContextName(goxContextID(L"9")), L"");
    ASSERT_EQ(db->getContextDetail().size(), 3u);
    EXPECT_EQ(db->getContextDetail()[2].toString(), L"goxContextDetail(OK, 3, Français)");
    EXPECT_EQ(server->count("op getContextList"), 1);

    const auto& workspaces = db->getWorkspaceDetail();
    ASSERT_EQ(workspaces.size(), 3u);
    EXPECT_EQ(workspaces[0].fID, goxDBInterface::getMainWorkspaceID());
    EXPECT_TRUE(workspaces[2].isTerminated());
    EXPECT_FALSE(workspaces[1].isTerminated());
    EXPECT_EQ(db->getWorkspaceName(goxWorkspaceID(L"Autumn2026")), L"Autumn catalogue 2026");
    EXPECT_EQ(server->count("op getWorkspaceList"), 1);

    // The conversion table came with the login and is answered from memory.
    const auto& table = goxConvInterface::it()->getConvList();
    ASSERT_EQ(table.size(), 7u);
    EXPECT_EQ(table[2].describe(), L"goxConvDetail(OK, 1, 3, b, <cTypeface:Bold>, <cTypeface:>, true)");
    EXPECT_TRUE(table[0].wrapInTags);
    EXPECT_FALSE(table[6].wrapInTags);  // "note": no attribute
    EXPECT_EQ(table[6].convStart, L"");
    EXPECT_EQ(goxConvInterface::it()->getConvDetail(L"multisep").convStart, L", ");
    // Still the one fetch made by the login, after both the whole list and a single lookup were
    // read.
    EXPECT_EQ(server->count("op getConvDetail"), 1);
}

TEST_F(Login, BadPasswordFailsAndLeavesNoUserDetail) {
    start();
    CountingObserver observer;
    ASSERT_TRUE(login());
    host::Session::current().clearAlerts();
    // Fails on top of a working login, so the checks below show that the earlier user's detail is
    // wiped and not kept as a fallback.
    EXPECT_FALSE(login(L"demo", "wrong"));
    goxDBInterface* db = goxDBInterface::it();
    EXPECT_FALSE(db->isConnected());
    EXPECT_EQ(db->getUserDetail().userName, L"");
    EXPECT_EQ(db->getUserDetail().server, L"");
    EXPECT_EQ(db->getUserDetail().proxyPort, 0);
    // One notification for the login that worked and one for the failure that ended it.
    EXPECT_EQ(observer.count, 2);
    // The fault reached the user once, with the server's text.
    ASSERT_EQ(host::Session::current().alerts().size(), 1u);
    std::string shown = goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(host::Session::current().alerts()[0].text));
    EXPECT_NE(shown.find("SOAP FAULT: SOAP-ENV:Client Invalid user name or password"), std::string::npos) << shown;
    // Logged out: lists are not fetched, names are empty.
    EXPECT_TRUE(db->getContextDetail().empty());
    // The count stays at zero because the empty list above was answered without asking the server.
    EXPECT_EQ(server->count("op getContextList"), 0);
    // The earlier values call the server again at once.
    EXPECT_TRUE(login());
    // The same values as the first login, with the clock unmoved, still cause a third call: the
    // failure in between has ended the window of the first.
    EXPECT_EQ(authCalls(), 3);
}

TEST_F(Login, AFailedListFetchIsReportedOnceAndNotRetriedUntilTheNextClearing) {
    start();
    ASSERT_TRUE(login());
    // With times=1 a second fetch would succeed. The empty name two lines further on, with the
    // count still at 1, therefore shows that the failure itself is remembered.
    server->injectFault("getContextList", "kind=fault&string=busy&times=1");
    host::Session::current().clearAlerts();
    goxDBInterface* db = goxDBInterface::it();
    EXPECT_TRUE(db->getContextDetail().empty());
    EXPECT_EQ(db->getContextName(goxContextID(L"1")), L"");
    EXPECT_EQ(server->count("op getContextList"), 1);
    ASSERT_EQ(host::Session::current().alerts().size(), 1u);
    EXPECT_EQ(host::Session::current().alerts()[0].text.find(u"SOAP FAULT: SOAP-ENV:Server busy"), 0u);
    // Clearing the cache also forgets the failure, so the next lookup goes to the server again and
    // finds the name.
    db->clearCache();
    EXPECT_EQ(db->getContextName(goxContextID(L"1")), L"English");
    EXPECT_EQ(server->count("op getContextList"), 2);
}

TEST_F(Login, RepeatedLoginWithinTheWindowMakesNoCall) {
    start();
    CountingObserver observer;
    ASSERT_TRUE(login());
    goxDBInterface::it()->getContextDetail();
    // Ten seconds after the first login the same values succeed without a call, without a
    // notification and without dropping the context list.
    clock += 10;
    EXPECT_TRUE(login());
    EXPECT_EQ(authCalls(), 1);
    EXPECT_EQ(observer.count, 1);
    goxDBInterface::it()->getContextDetail();
    EXPECT_EQ(server->count("op getContextList"), 1);

    // Another password is another login, even inside the window.
    clock += 10;
    EXPECT_FALSE(login(L"demo", "other"));
    // The refused login was call 2, so this one is call 3, made 20 seconds after the start. It
    // clears the caches and begins the window measured below.
    EXPECT_TRUE(login());
    EXPECT_EQ(authCalls(), 3);

    // 599 seconds after the last cache-clearing login: still inside; 600: a new call.
    int notified = observer.count;
    clock += 599;
    EXPECT_TRUE(login());
    EXPECT_EQ(authCalls(), 3);
    clock += 1;
    EXPECT_TRUE(login());
    EXPECT_EQ(authCalls(), 4);
    EXPECT_EQ(observer.count, notified + 1);
    goxDBInterface::it()->getContextDetail();
    // The first fetch belongs to the first login. The list was not asked for again until the new
    // login at 600 seconds had cleared it, which makes this the second.
    EXPECT_EQ(server->count("op getContextList"), 2);
}

TEST_F(Login, WhileExchangesAreRecordedEveryLoginCallsTheServer) {
    std::string trace = (processFolder / "logs" / "trace.log").string();
    std::ofstream(processFolder / "inKOVALogOptions.xml")
        << "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" << trace << "\" maxsize=\"1M\" />"
        << "<goxLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" /></goxLogOptions>";
    // The options file has to be in place before this call, which reads it. The ASSERT below makes
    // sure that recording is really on, since otherwise the second login would be answered without
    // a call.
    goxLog::it()->initialise();
    ASSERT_TRUE(goxLog::it()->isOn(goxLog::msgrecord, "commsState"));
    start();
    CountingObserver observer;
    ASSERT_TRUE(login());
    EXPECT_TRUE(goxLog::it()->isRecordDocumentPending());
    EXPECT_EQ(goxLog::it()->getDownloadCounter(), 1);
    clock += 10;
    ASSERT_TRUE(login());
    // The same values ten seconds later would cause no call with recording off; here both logins
    // reach the server and both notify.
    EXPECT_EQ(authCalls(), 2);
    EXPECT_EQ(observer.count, 2);
}

TEST_F(Login, ServerEditionSharesTheCachesBetweenUsersWithinTheWindow) {
    start();
    // The flag belongs to the session and not to this fixture, so the test sets it back at its
    // end.
    host::Session::current().setServerEdition(true);
    CountingObserver observer;
    ASSERT_TRUE(login());
    goxDBInterface::it()->getWorkspaceDetail();
    clock += 100;
    ASSERT_TRUE(login(L"editor", "edit & publish"));
    EXPECT_EQ(authCalls(), 2);
    // The second user was checked by the server, hence two calls, but no notification went out and
    // the caches stayed as they were.
    EXPECT_EQ(observer.count, 1);
    EXPECT_EQ(goxDBInterface::it()->getWorkspaceDetail().size(), 3u);
    // The list fetched for the first user also answers the second.
    EXPECT_EQ(server->count("op getWorkspaceList"), 1);
    // The window was not extended by the shared login: 600 seconds after the first, all is new.
    clock += 500;
    ASSERT_TRUE(login(L"demo", "demo"));
    // Times from the first login: the other user at 100 seconds, this login at 600. Had the login
    // at 100 started the window anew, only 500 seconds would have passed and no second
    // notification would have come.
    EXPECT_EQ(observer.count, 2);
    host::Session::current().setServerEdition(false);
}

TEST_F(Login, ServerEditionReadsThePasswordFile) {
    start();
    host::Session::current().setServerEdition(true);
    // Without the file the empty password is sent, and the server refuses it.
    EXPECT_FALSE(goxDBInterface::it()->authenticate(goxKOVAStringUtils::fromUTF8(server->httpServer()), L"demo", "",
                                                    L"", 0, L"", ""));
    // The file's lines up to the first empty one, after the prefix.
    std::ofstream(processFolder / "dbPassword") << "abc\ndef\n\nignored\n";
    // Drops what the server has recorded, so that requests[0] below belongs to the login with the
    // file.
    server->reset();
    EXPECT_FALSE(goxDBInterface::it()->authenticate(goxKOVAStringUtils::fromUTF8(server->httpServer()), L"demo", "",
                                                    L"", 0, L"", ""));
    auto requests = server->requests();
    ASSERT_FALSE(requests.empty());
    // The lines "abc" and "def" are joined without their line breaks, reading stops at the empty
    // line, and the prefix goes in front: "wpapuxswylc:" and "abcdef" are encoded together as one
    // text.
    EXPECT_NE(requests[0].find("<password>" + b64("wpapuxswylc:abcdef") + "</password>"), std::string::npos);
    // Neither the file nor the composed password reaches the log.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(processFolder)) {
        // Skips the file the test wrote itself; what counts is what the login left behind.
        if (!entry.is_regular_file() || entry.path().filename() == "dbPassword")
            continue;
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Searches for the clear text and, below, for its encoded form, because either one would
        // give the password away.
        EXPECT_EQ(text.find("abcdef"), std::string::npos) << entry.path();
        EXPECT_EQ(text.find(b64("wpapuxswylc:abcdef")), std::string::npos) << entry.path();
    }
    host::Session::current().setServerEdition(false);
}

TEST_F(Login, ServerPasswordPrefixComesFromTheLogOptions) {
    // The log traces the connection at debug level into the process folder, and names the prefix.
    std::string trace = (processFolder / "logs" / "trace.log").string();
    std::ofstream(processFolder / "inKOVALogOptions.xml")
        << "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" << trace << "\" maxsize=\"1M\" />"
        << "<goxLogRule category=\"generic/dbInterface/goxDBInterface\" level=\"debug\" target=\"t\" />"
        << "<goxLogRule category=\"generic/dbInterface/goxAuthenticateInterface\" level=\"debug\" target=\"t\" />"
        << "<goxDynamicConfig name=\"serverPasswordPrefix\" value=\"other:\" /></goxLogOptions>";
    // Reads the options, the prefix among them, so it has to run before the login that composes
    // the password.
    goxLog::it()->initialise();
    start();
    host::Session::current().setServerEdition(true);
    std::ofstream(processFolder / "dbPassword") << "secret\n";
    EXPECT_FALSE(goxDBInterface::it()->authenticate(goxKOVAStringUtils::fromUTF8(server->httpServer()), L"demo", "",
                                                    L"", 0, L"", ""));
    auto requests = server->requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests[0].find("<password>" + b64("other:secret") + "</password>"), std::string::npos);
    std::ifstream in(trace);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Without this line the two checks below would also pass on an empty trace.
    EXPECT_NE(text.find("SOAP FAULT"), std::string::npos);  // the trace is on
    EXPECT_EQ(text.find("secret"), std::string::npos);
    EXPECT_EQ(text.find(b64("other:secret")), std::string::npos);
    host::Session::current().setServerEdition(false);
}

TEST_F(Login, InterfaceVersionChecks) {
    // The alert and the refusal go together in this table. Passing takes a first part of exactly
    // "8" and three parts: "08.0.0" fails although it is numerically 8, and "8.0" fails for its
    // missing third part. The last column is independent of that: it is true for "6.3" and
    // "7.0.0", whose logins fail, and false for "6.2.0" and for a lone "8".
    struct Case {
        const char* version;
        bool succeeds;
        bool alert;
        bool settingsFromLogin;
    } cases[] = {
        {"8.0.0", true, false, true}, {"8.1.0", true, false, true}, {"8.0.3", true, false, true},
        {"08.0.0", false, true, true}, {"7.0.0", false, true, true}, {"8.0", false, true, true},
        {"8", false, true, false},    {"6.2.0", false, true, false}, {"6.3", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // A fresh copy for each version, because the edit searches for the original 8.0.0.
        DataSetCopy data;
        data.edit("server.xml", "version=\"8.0.0\"", std::string("version=\"") + c.version + "\"");
        start(data.path());
        host::Session::current().clearAlerts();
        EXPECT_EQ(login(), c.succeeds);
        EXPECT_EQ(alertsOf("0xa7a00kKOVAInterfaceVersionMissmatch"), c.alert ? 1 : 0);
        EXPECT_EQ(goxAuthenticateInterface::it()->isSettingsFromLogin(), c.settingsFromLogin);
        // This resets the pointer and so ends the server process, before the data set it reads is
        // removed at the end of the iteration. It is not the server's own reset().
        server.reset();
    }
}

TEST_F(Login, SettingsFromTheLoginAndOneByOne) {
    DataSetCopy data;
    // A duplicate name: the first value wins.
    data.edit("server.xml", "</server>", "<config name=\"PrimaryImage\" value=\"second\"/></server>");
    start(data.path());
    ASSERT_TRUE(login());
    goxAuthenticateInterface* auth = goxAuthenticateInterface::it();
    // The sample's own entry stands before the duplicate, which was added just before the closing
    // tag, so "second" must not come back.
    EXPECT_EQ(auth->getConfigValue(L"PrimaryImage"), L"PrimaryImage");
    EXPECT_EQ(auth->getConfigValue(L"absent"), L"");
    EXPECT_EQ(server->count("op getConfigSetting"), 0);
    goxDBInterface::it()->clearCache();
    // Settings that came with the login survive clearCache; a name not asked for before is still
    // answered after it.
    EXPECT_EQ(auth->getConfigValue(L"GOXSettingsTableSkipEmptyCellEntry"), L"true");

    // An older server sends no settings: each is asked once per cache generation.
    DataSetCopy old;
    old.edit("server.xml", "version=\"8.0.0\"", "version=\"6.2.0\"");
    // The older server takes the place of the first one, and its recorded calls start from zero.
    start(old.path());
    host::Session::current().clearAlerts();
    EXPECT_FALSE(login());  // another major version fails the login
    EXPECT_FALSE(auth->isSettingsFromLogin());
    EXPECT_EQ(auth->getConfigValue(L"PrimaryImage"), L"");  // logged out: nothing asked, nothing cached
    EXPECT_EQ(server->count("op getConfigSetting"), 0);
}

TEST_F(Login, AnHtmlBuildStampAlertsButTheLoginStands) {
    DataSetCopy data;
    // The stamp is the text of an XML element, so the HTML has to be escaped to reach the client
    // as the text of an HTML page.
    data.edit("server.xml", ">Thu Sep 21 05:22:48 PDT 2017<", ">&lt;html&gt;&lt;body&gt;maintenance&lt;/body&gt;&lt;/html&gt;<");
    start(data.path());
    EXPECT_TRUE(login());
    EXPECT_EQ(alertsOf("0xa7a00kKOVABuildMissmatch"), 1);
    // The stamp is fetched once; a page in its place is reported and not asked for again.
    EXPECT_EQ(server->count("op /gox/plugins/timestamp/indesign/kova-plugin.osx.client.cs6.dmg"), 1);
}

// The data set's own asset path, "." in server.xml, is its data folder, announced absolute.
TEST_F(Login, TheSampleDataSetsAssetPathIsItsDataFolder) {
    DataSetCopy data;
    start(data.path(), true);
    EXPECT_TRUE(login());
    EXPECT_EQ(alertsOf("0xa7b00kinKOVACDBAssetPathNotSet"), 0);
    // The comparison is made on text, so the expected path is normalised first and turned into the
    // wide form the interface returns.
    EXPECT_EQ(goxObjectRetrievalInterface::it()->getDefaultAssetPath(),
              std::filesystem::path(data.path()).lexically_normal().wstring());
}

TEST_F(Login, MissingAssetPathAlertsButTheLoginStands) {
    DataSetCopy data;
    data.edit("server.xml", "defaultAssetPath=\".\"", "defaultAssetPath=\"\"");
    // The second argument is needed: otherwise the tests' own asset path would be announced and
    // the emptied attribute would not show.
    start(data.path(), true);
    EXPECT_TRUE(login());
    EXPECT_EQ(alertsOf("0xa7b00kinKOVACDBAssetPathNotSet"), 1);
    EXPECT_EQ(goxObjectRetrievalInterface::it()->getDefaultAssetPath(), L"");
}

TEST_F(Login, AStatusOtherThanOkFailsWithoutFurtherChecks) {
    DataSetCopy data;
    data.edit("users.xml", "<user name=\"demo\" password=\"demo\"/>",
              "<user name=\"demo\" password=\"demo\" loginStatus=\"Account locked\"/>");
    // A differing stamp is planted as well, so a build check that ran in spite of the status would
    // leave an alert.
    data.edit("server.xml", ">Thu Sep 21 05:22:48 PDT 2017<", ">another build<");
    start(data.path());
    // Sets a value by hand, so the empty path at the end shows that the failed login cleared it
    // and not that it was empty all along.
    goxObjectRetrievalInterface::it()->setDefaultAssetPath(L"/left/from/before");
    EXPECT_FALSE(login());
    EXPECT_FALSE(goxDBInterface::it()->isConnected());
    EXPECT_EQ(goxDBInterface::it()->getUserDetail().userName, L"");
    // No version, build or asset checks ran, and the asset path was emptied.
    EXPECT_TRUE(host::Session::current().alerts().empty());
    EXPECT_EQ(server->count("op /gox/plugins/timestamp/indesign/kova-plugin.osx.client.cs6.dmg"), 0);
    EXPECT_EQ(goxObjectRetrievalInterface::it()->getDefaultAssetPath(), L"");
}

TEST_F(Login, ConversionTableLtCheck) {
    // edit is the attribute that replaces the entry's start text. In the first row it equals the
    // original, so the file does not change; the next two take the backslashes away and empty the
    // text.
    struct Case {
        const char* edit;
        int alerts;
    } cases[] = {
        {"start=\"\\\\&lt;\"", 0},
        {"start=\"&lt;\"", 1},
        {"start=\"\"", 1},
        {"name=\"lt\"", 1},  // renamed below: no "lt" entry at all
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        DataSetCopy data;
        // The last row renames the entry instead; its edit text is not used.
        if (i == 3)
            data.edit("conversion.xml", "name=\"lt\"", "name=\"less\"");
        else
            data.edit("conversion.xml", "start=\"\\\\&lt;\"", cases[i].edit);
        start(data.path());
        goxDBInterface::it()->clearCache();
        host::Session::current().clearAlerts();
        // Moves past the 600 seconds of the login window, so that each round really logs in and
        // fetches its own table.
        clock += 1000;
        // The table check alerts at most; the login succeeds in all four rounds.
        EXPECT_TRUE(login());
        EXPECT_EQ(alertsOf("0xa7a00kKOVAltTagMappingNotSetStringKey"), cases[i].alerts);
        server.reset();
    }
}

TEST_F(Login, ConversionLookupsAndAFailedFetch) {
    DataSetCopy data;
    // A second "lt" after the first does not decide; a number beyond 32 bits keeps its low bits.
    data.edit("conversion.xml", "</conversion>",
              "<entry name=\"lt\" pubID=\"2\" convNo=\"4294967298\" start=\"x\"/></conversion>");
    start(data.path());
    goxConvInterface* conv = goxConvInterface::it();
    EXPECT_TRUE(conv->getConvList().empty());  // logged out: nothing sent
    EXPECT_EQ(server->count("op getConvDetail"), 0);
    ASSERT_TRUE(login());
    EXPECT_EQ(alertsOf("0xa7a00kKOVAltTagMappingNotSetStringKey"), 0);
    // 4294967298 is 2 to the power of 32 plus 2, so its low 32 bits leave 2. The entry was added
    // just before the closing tag and is therefore the last.
    EXPECT_EQ(conv->getConvList().back().convNo, 2);

    int scans = conv->getScanCount();
    EXPECT_EQ(conv->getConvDetail(L"b").convNo, 3);
    EXPECT_EQ(conv->getConvDetail(L"b").convNo, 3);
    // Two lookups of the same name cost one scan of the table: the second is answered from the one
    // before.
    EXPECT_EQ(conv->getScanCount(), scans + 1);
    // An unknown name answers a default detail, never the entry found before.
    const goxConvDetail& unknown = conv->getConvDetail(L"nosuchtag");
    EXPECT_EQ(unknown.status, L"");
    EXPECT_EQ(unknown.name, L"");
    EXPECT_EQ(unknown.convStart, L"");

    // A failed fetch leaves the table empty, and the check alerts, until the next clearing.
    server->injectFault("getConvDetail", "kind=fault&string=down&times=1");
    // The order matters: the login has filled the table, so the injected fault takes effect once
    // the cache is cleared and the list is asked for again.
    goxDBInterface::it()->clearCache();
    host::Session::current().clearAlerts();
    EXPECT_TRUE(conv->getConvList().empty());
    EXPECT_EQ(host::Session::current().alerts().size(), 1u);  // the reported fault
    // Works on the empty table left by the failure. It alerts as for a missing "lt" and does not
    // fetch again, which the count of 2 confirms.
    conv->checkConvTableSettings();
    EXPECT_EQ(alertsOf("0xa7a00kKOVAltTagMappingNotSetStringKey"), 1);
    EXPECT_EQ(server->count("op getConvDetail"), 2);
    goxDBInterface::it()->reload();
    // Reloading ends the remembered failure; by now a third fetch has filled the table.
    EXPECT_EQ(conv->getConvDetail(L"multisep").convStart, L", ");
    EXPECT_EQ(server->count("op getConvDetail"), 3);
}

TEST(goxDBInterface, ObjectTypeKindsAndStatus) {
    goxDBInterface* db = goxDBInterface::it();
    // Type names are compared with regard to case, so "product" is as unknown as an empty type,
    // and both give -1.
    struct Case {
        const wchar_t* type;
        int kind;
    } cases[] = {{L"Product", 1}, {L"Asset", 2}, {L"Version", 8}, {L"Classification", 3},
                 {L"product", -1}, {L"", -1}, {L"Entity", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(db->getObjectTypeKind(goxKOVAObjectRef(L"1", c.type)), c.kind) << c.type;
    EXPECT_TRUE(db->isOK(goxServiceResult(L"OK")));
    // The status has to match "OK" exactly: neither another case nor a trailing space is accepted.
    EXPECT_FALSE(db->isOK(goxServiceResult(L"ok")));
    EXPECT_FALSE(db->isOK(goxServiceResult(L"OK ")));
    EXPECT_FALSE(db->isOK(goxServiceResult(L"")));
}

TEST(goxAuthenticateInterface, SplitString) {
    using V = std::vector<std::string>;
    // There is one part more than there are separators, and empty parts are kept. An empty text
    // therefore gives one empty part and "8.0." gives three, so the number of parts in a version
    // can be relied on.
    EXPECT_EQ(goxAuthenticateInterface::splitString("", "."), V{""});
    EXPECT_EQ(goxAuthenticateInterface::splitString("8.0.", "."), (V{"8", "0", ""}));
    EXPECT_EQ(goxAuthenticateInterface::splitString("8..1", "."), (V{"8", "", "1"}));
}

} // namespace goxDBInterfaceTest
