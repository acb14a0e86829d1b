// The application script provider through scripts, over the sample server: log-in, the global
// XML actions, the preferences, server documents and documents from planned pages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ScriptFixture.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "host/CommandProcessor.h"
#include "inKOVALogicCmd.h"
#include "inKOVALogicID.h"
#include "support/DataSetCopy.h"
#include "support/TempHome.h"

namespace inKOVALogicCmdScriptProviderTest {

using scripttest::Outcome;
using scripttest::run;

// The application commands as the plug-in has them, noting what the provider passed on.
struct Recording : inKOVALogicCmd {
    bool authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                      const std::wstring& proxyServer, int32_t proxyPort, const std::wstring& proxyUser,
                      const std::string& proxyPassword) override
    {
        seenPassword = password;
        seenProxy = goxKOVAStringUtils::toUTF8(proxyServer) + "|" + std::to_string(proxyPort) + "|" +
                    goxKOVAStringUtils::toUTF8(proxyUser) + "|" + proxyPassword;
        return inKOVALogicCmd::authenticate(server, user, password, proxyServer, proxyPort, proxyUser, proxyPassword);
    }
    host::UIDRef createDocFromPlan(const goxObjectDetail& plan, const goxContextID& context,
                                   const goxWorkspaceID& workspace) override
    {
        seenPlan = plan.pagePlan;
        seenVariant = L"(from plan)";
        return inKOVALogicCmd::createDocFromPlan(plan, context, workspace);
    }
    host::UIDRef createDocForVariant(const goxObjectDetail& plan, const std::wstring& variantID) override
    {
        seenPlan = plan.pagePlan;
        seenVariant = variantID;
        return inKOVALogicCmd::createDocForVariant(plan, variantID);
    }
    std::string seenPassword;
    std::string seenProxy;
    goxPagePlan seenPlan;
    std::wstring seenVariant;
};

class Provider : public scripttest::ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        host::Session& session = host::Session::current();
        fBefore = session.queryUtility(IinKOVALogicCmd::kIID);
        session.installUtility(IinKOVALogicCmd::kIID, &recording);
    }
    void TearDown() override
    {
        host::Session::current().installUtility(IinKOVALogicCmd::kIID, fBefore);
        ScriptTest::TearDown();
    }
    // The sample data with DOC1's file the sample catalogue, a document the host can open.
    void startWithDocument()
    {
        std::ifstream in(KOVA_SOURCE_DIR "/samples/templates/catalogue.json");
        documents.write("templates/Catalogue 2026.indd", std::string(std::istreambuf_iterator<char>(in), {}));
        start(documents.path());
    }
    void start(const std::string& dataDir = KOVA_SOURCE_DIR "/samples/server")
    {
        startAndLogin(dataDir);
        params = host::RunScriptParams();
        params.AddArgument("SERVER", host::ScriptData::string(host::HostText::fromUTF8(server->httpServer())));
    }
    Outcome call(const std::string& script) { return run(script, params); }
    static size_t setAppDataCommands()
    {
        size_t count = 0;
        for (host::ClassID id : host::Session::current().commands().processedLog())
            count += id == kinKOVASetAppDataCmdBoss ? 1 : 0;
        return count;
    }
    static std::wstring preference(const std::wstring& key)
    {
        std::wstring value;
        goxKOVAUtils::getKOVAAppDataHolder(false).getPreference(key, value);
        return value;
    }

    Recording recording;
    host::RunScriptParams params;
    kovatest::DataSetCopy documents;

private:
    host::IPMUnknown* fBefore = nullptr;
};

// The login answers whether it worked, never an error; the proxy's values are read only with a
// proxy server; passwords travel Base64-encoded.
TEST_F(Provider, DBConnectAnswersTheLoginAndReadsTheProxyOnlyWithItsServer)
{
    start();
    struct Case {
        const char* call;
        host::ErrorCode code;
        const char* result;
        const char* proxy;
    };
    const Case cases[] = {
        {"dbConnect(SERVER, 'demo', 'demo')", 0, "true", "|0||"},
        {"dbConnect(SERVER, 'demo', 'demo', '')", 0, "true", "|0||"},
        {"dbConnect(SERVER, 'demo', 'demo', undefined, 8080, 'proxyUser', 'secret')", 0, "true", "|0||"},
        {"dbConnect(SERVER, 'demo', 'demo', '', 8080.7, 'proxyUser', 'secret')", 0, "true", "|8080|proxyUser|c2VjcmV0"},
        {"dbConnect(SERVER, 'demo', 'wrong')", 0, "false", "|0||"},
        {"dbConnect(SERVER, 'demo')", 0xa7a01, "", ""},
    };
    for (const Case& c : cases) {
        recording.seenProxy.clear();
        const Outcome outcome = call(std::string("String(app.kovaLogic.") + c.call + ");");
        EXPECT_EQ(outcome.code, c.code) << c.call << ": " << outcome.text;
        if (c.code != 0)
            continue;
        EXPECT_EQ(outcome.text, c.result) << c.call;
        EXPECT_EQ(recording.seenProxy, c.proxy) << c.call;
    }
    EXPECT_EQ(call("app.kovaLogic.dbConnect(SERVER, 'demo', 'demo');").code, 0u);
    EXPECT_EQ(recording.seenPassword, "ZGVtbw==");
    EXPECT_TRUE(goxLog::it()->isMonitoring());
    goxLog::it()->stopLogMonitoring(true);
}

TEST_F(Provider, XMLActionRunsTheGlobalEntry)
{
    start();
    const Outcome performance = call("app.kovaLogic.xmlAction('<performance/>');");
    EXPECT_EQ(performance.code, 0u) << performance.text;
    EXPECT_EQ(performance.text.rfind("<", 0), 0u) << performance.text;
    EXPECT_EQ(call("app.kovaLogic.xmlAction('<noSuchAction/>');").text, "Action not mapped");
    EXPECT_EQ(call("app.kovaLogic.xmlAction(3);").code, 0xa7a01u);
}

TEST_F(Provider, APreferenceIsReadAndStoredOnlyWhenItChanges)
{
    start();
    EXPECT_EQ(call("app.kovaLogic.getPreference('NoSuchKey');").text, "");
    EXPECT_EQ(call("app.kovaLogic.setValue('S', 'http://one.example');").code, 0u);
    EXPECT_EQ(preference(L"S"), L"http://one.example");
    const size_t commands = setAppDataCommands();
    EXPECT_EQ(call("app.kovaLogic.setValue('S', 'http://one.example');").code, 0u);
    EXPECT_EQ(setAppDataCommands(), commands);
    EXPECT_EQ(call("app.kovaLogic.getPreference('S');").text, "http://one.example");
    EXPECT_EQ(call("app.kovaLogic.setValue('S');").code, 0xa7a01u);
}

// The process folder set from a script is held to what a preferences file may name: a relative,
// missing or root folder is refused with an error naming it, and nothing is stored.
TEST_F(Provider, SetValueRefusesAProcessFolderThatIsNotAFullPathOfAnExistingFolder)
{
    start();
    kovatest::TempFolder folder;
    const std::wstring before = preference(L"PF");
    const size_t commands = setAppDataCommands();
    for (const std::string& bad : {std::string("/"), std::string("/tmp/.."), std::string("relative/folder"),
                                   (folder.path / "missing").string()}) {
        const Outcome outcome = call("app.kovaLogic.setValue('PF', '" + bad + "');");
        EXPECT_EQ(outcome.code, 0xa7a01u) << bad;
        EXPECT_NE(outcome.text.find(bad), std::string::npos) << bad << ": " << outcome.text;
        EXPECT_EQ(preference(L"PF"), before) << bad;
    }
    EXPECT_EQ(setAppDataCommands(), commands);

    const goxKOVAAppDataHolder original = goxKOVAUtils::getKOVAAppDataHolder(false);
    EXPECT_EQ(call("app.kovaLogic.setValue('PF', '" + folder.path.string() + "');").code, 0u);
    EXPECT_EQ(preference(L"PF"), goxKOVAStringUtils::fromUTF8(folder.path.string()));
    goxKOVAUtils::setKOVAAppDataHolder(original);
}

// A string argument that is not text (a lone UTF-16 surrogate) is refused as an argument of the
// wrong kind: read as an empty text it would set a preference to empty, the process folder
// among them (back to the default folder) without a word.
TEST_F(Provider, AStringArgumentThatIsNotTextIsRefused)
{
    start();
    kovatest::TempFolder folder;
    const goxKOVAAppDataHolder original = goxKOVAUtils::getKOVAAppDataHolder(false);
    ASSERT_EQ(call("app.kovaLogic.setValue('PF', '" + folder.path.string() + "');").code, 0u);
    ASSERT_EQ(call("app.kovaLogic.setValue('S', 'http://kept.example');").code, 0u);
    const size_t commands = setAppDataCommands();
    for (const char* script : {"app.kovaLogic.setValue('PF', '\\uD800');", "app.kovaLogic.setValue('S', 'x\\uDC00');",
                               "app.kovaLogic.setValue('\\uD800', 'x');"}) {
        const Outcome outcome = call(script);
        EXPECT_EQ(outcome.code, host::kScriptErrorWrongParameterType) << script << ": " << outcome.text;
    }
    EXPECT_EQ(setAppDataCommands(), commands);
    EXPECT_EQ(preference(L"PF"), goxKOVAStringUtils::fromUTF8(folder.path.string()));
    EXPECT_EQ(preference(L"S"), L"http://kept.example");
    EXPECT_EQ(call("app.kovaLogic.xmlAction('<log message=\"\\uD800\"/>');").code, host::kScriptErrorWrongParameterType);
    goxKOVAUtils::setKOVAAppDataHolder(original);
}

class LoadPreferences : public Provider {
protected:
    void SetUp() override
    {
        Provider::SetUp();
        original = goxKOVAUtils::getKOVAAppDataHolder(false);
        startWithDocument();
    }
    void TearDown() override
    {
        goxKOVAUtils::setKOVAAppDataHolder(original);
        Provider::TearDown();
    }
    // A preferences file in the temporary folder.
    std::string file(const std::string& text)
    {
        const std::string path = folder.path.string() + "/prefs-" + std::to_string(++files) + ".xml";
        std::ofstream(path) << text;
        return path;
    }
    Outcome load(const std::string& path)
    {
        params.AddArgument("PREFS", host::ScriptData::string(host::HostText::fromUTF8(path)));
        return call("app.kovaLogic.loadPreferences(PREFS);");
    }
    static std::string touch(const std::filesystem::path& path)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        return path.string();
    }

    goxKOVAAppDataHolder original;
    kovatest::TempFolder folder;
    int files = 0;
};

TEST_F(LoadPreferences, TheLinesUpToTheFirstEmptyOneAreStored)
{
    const std::string processFolder = goxKOVAStringUtils::toUTF8(original.getProcessFolder());
    std::ofstream(goxKOVAStringUtils::toUTF8(
        goxKOVAAssetUtils::getFilePath(goxKOVAAssetUtils::kProcessFolder, L"config.xml")))
        << "<KOVAAPPDATA S=\"http://config.example\"\n PF=\"" << processFolder << "\"/>\n";
    EXPECT_EQ(load("Local_HOME_config").code, 0u);
    EXPECT_EQ(preference(L"S"), L"http://config.example");

    EXPECT_EQ(load(file("<KOVAAPPDATA S=\"http://two.example\"\r\n CS=\"7\"/>\n\n<KOVAAPPDATA S=\"http://three\"/>\n")).code, 0u);
    EXPECT_EQ(preference(L"S"), L"http://two.example");
    EXPECT_EQ(load(folder.path.string() + "/missing.xml").code, 0xa7a00u);
}

// A file that holds no "KOVAAPPDATA" element (a text, another XML file, a folder, an empty
// file) is refused with the preferences kept: read as one it would set every preference back
// to its default. The error names the file, as it does for one that cannot be read.
TEST_F(LoadPreferences, AFileWithoutPreferencesIsRefusedAndChangesNothing)
{
    ASSERT_EQ(load(file("<KOVAAPPDATA S=\"http://kept.example\"/>")).code, 0u);
    const size_t commands = setAppDataCommands();
    for (const std::string& path : {file("just some text\n"), file("<goxLogOptions S=\"http://other\"/>\n"), file(""),
                                    folder.path.string(), file("\n<KOVAAPPDATA S=\"http://after-empty\"/>"),
                                    folder.path.string() + "/missing.xml"}) {
        const Outcome outcome = load(path);
        EXPECT_EQ(outcome.code, 0xa7a00u) << path;
        EXPECT_NE(outcome.text.find(path), std::string::npos) << path << ": " << outcome.text;
        EXPECT_EQ(preference(L"S"), L"http://kept.example") << path;
    }
    EXPECT_EQ(setAppDataCommands(), commands);
}

// Only a regular file of at most 1 MB is read: a device that never ends, a FIFO that would block
// the opening and a large file are refused naming the file, the preferences kept. A hand-written
// file that starts with an XML declaration or a comment, or with a byte order mark, is read.
TEST_F(LoadPreferences, OnlyASmallRegularFileIsReadAndItsXMLDeclarationIsPassedOver)
{
    ASSERT_EQ(load(file("<KOVAAPPDATA S=\"http://kept.example\"/>")).code, 0u);
    const std::string fifo = folder.path.string() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = file("<KOVAAPPDATA S=\"http://large.example\"/>" + std::string(2 * 1024 * 1024, ' '));
    for (const std::string& path : {std::string("/dev/zero"), fifo, large}) {
        const Outcome outcome = load(path);
        EXPECT_EQ(outcome.code, 0xa7a00u) << path;
        EXPECT_NE(outcome.text.find(path), std::string::npos) << path << ": " << outcome.text;
        EXPECT_EQ(preference(L"S"), L"http://kept.example") << path;
    }
    EXPECT_EQ(load(file("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- written by hand -->\n"
                        "<KOVAAPPDATA S=\"http://declared.example\"/>\n"))
                  .code,
              0u);
    EXPECT_EQ(preference(L"S"), L"http://declared.example");
    // Editors often save with a UTF-8 byte order mark before the text.
    const struct {
        const char* text;
        const wchar_t* server;
    } marked[] = {
        {"\xEF\xBB\xBF<KOVAAPPDATA S=\"http://marked.example\"/>\n", L"http://marked.example"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KOVAAPPDATA S=\"http://marked-declared\"/>\n",
         L"http://marked-declared"},
    };
    for (const auto& m : marked) {
        const Outcome outcome = load(file(m.text));
        EXPECT_EQ(outcome.code, 0u) << m.text << ": " << outcome.text;
        EXPECT_EQ(preference(L"S"), m.server);
    }
}

// A new process folder empties the document cache and the working folders the plug-in made
// there; a "tmp" it did not make (no marker) keeps its files, with a warning; the same folder
// written another way changes nothing; a folder that is the root, relative or missing is refused
// with nothing stored.
TEST_F(LoadPreferences, OnlyAFullPathOfAnExistingFolderOtherThanTheRootIsTaken)
{
    const std::filesystem::path fresh = folder.path / "process";
    const std::string inTmp = touch(fresh / "tmp" / "old.txt");
    const std::string inPackage = touch(fresh / "tmp" / "package" / "old.txt");
    EXPECT_EQ(call("app.kovaLogic.openDBDoc('1', 'Main', 'DOC1', 'GOXDocument', 0).name;").code, 0u);
    const size_t open = host::Session::current().documents().size();
    ASSERT_GE(open, 1u);

    goxLog::it()->startLogMonitoring();
    EXPECT_EQ(load(file("<KOVAAPPDATA S=\"http://new\" PF=\"" + fresh.string() + "/\"/>")).code, 0u);
    size_t warnings = 0;
    for (const goxLog::LogMessage& message : goxLog::it()->getMonitoredLogs())
        warnings += message.message.find(L"/process/tmp/ was not made by the plug-in") != std::wstring::npos;
    goxLog::it()->stopLogMonitoring(true);
    EXPECT_EQ(warnings, 1u);
    EXPECT_EQ(preference(L"S"), L"http://new");
    EXPECT_TRUE(std::filesystem::exists(inTmp));
    EXPECT_TRUE(std::filesystem::exists(inPackage));
    EXPECT_LT(host::Session::current().documents().size(), open);

    const std::string again = touch(fresh / "tmp" / "again.txt");
    EXPECT_EQ(load(file("<KOVAAPPDATA S=\"http://same\" PF=\"" + fresh.string() + "/./tmp/..\"/>")).code, 0u);
    EXPECT_EQ(preference(L"S"), L"http://same");
    EXPECT_TRUE(std::filesystem::exists(again));

    // A process folder whose working folders the plug-in made: emptied when it is taken again.
    const std::filesystem::path made = folder.path / "made";
    std::filesystem::create_directories(made);
    EXPECT_EQ(load(file("<KOVAAPPDATA S=\"http://made\" PF=\"" + made.string() + "\"/>")).code, 0u);
    ASSERT_TRUE(std::filesystem::exists(made / "tmp" / goxKOVAAssetUtils::kWorkingFolderMarker));
    const std::string leftOver = touch(made / "tmp" / "left.txt");
    const std::string packed = touch(made / "tmp" / "package" / "left.txt");
    EXPECT_EQ(load(file("<KOVAAPPDATA S=\"http://same\" PF=\"" + fresh.string() + "\"/>")).code, 0u);
    EXPECT_EQ(load(file("<KOVAAPPDATA S=\"http://made\" PF=\"" + made.string() + "\"/>")).code, 0u);
    EXPECT_FALSE(std::filesystem::exists(leftOver));
    EXPECT_FALSE(std::filesystem::exists(packed));
    EXPECT_TRUE(std::filesystem::exists(made / "tmp" / goxKOVAAssetUtils::kWorkingFolderMarker));
    EXPECT_EQ(load(file("<KOVAAPPDATA S=\"http://same\" PF=\"" + fresh.string() + "\"/>")).code, 0u);

    const size_t commands = setAppDataCommands();
    for (const std::string& bad : {std::string("/"), std::string("/tmp/.."), std::string("relative/folder"),
                                   (folder.path / "missing").string()}) {
        EXPECT_EQ(load(file("<KOVAAPPDATA S=\"http://bad\" PF=\"" + bad + "\"/>")).code, 0xa7a00u) << bad;
        EXPECT_EQ(preference(L"S"), L"http://same") << bad;
        EXPECT_TRUE(std::filesystem::exists(again)) << bad;
    }
    EXPECT_EQ(setAppDataCommands(), commands);
}

// A market plan is narrowed to the variant the price variant belongs to; a plain plan's version
// list is cut to the one version asked for.
TEST_F(Provider, APlannedPageIsMadeForTheVariantAskedFor)
{
    kovatest::DataSetCopy data;
    data.edit("objects.xml", "useMarkets=\"false\">\n      <status>OK</status>\n      <versionObjectIDList>V-100</versionObjectIDList>",
              "useMarkets=\"false\">\n      <status>OK</status>\n      <versionObjectIDList>V-100</versionObjectIDList>"
              "<versionObjectIDList>V-200</versionObjectIDList>");
    start(data.path());
    const Outcome market = call("app.kovaLogic.mountPlannedPage('1', 'Main', 'PP30', 'Planned Page', 'V-411').name;");
    EXPECT_EQ(market.code, 0u) << market.text;
    EXPECT_FALSE(market.text.empty());
    EXPECT_EQ(recording.seenVariant, L"V-401");
    ASSERT_EQ(recording.seenPlan.variants.size(), 1u);
    EXPECT_EQ(recording.seenPlan.variants[0].versionObjectID, L"V-401");
    ASSERT_EQ(recording.seenPlan.variants[0].priceVariants.size(), 1u);
    EXPECT_EQ(recording.seenPlan.variants[0].priceVariants[0].versionObjectID, L"V-411");

    const Outcome plain = call("app.kovaLogic.mountPlannedPage('1', 'Main', 'PP2', 'Planned Page', 'V-200').name;");
    EXPECT_EQ(plain.code, 0u) << plain.text;
    EXPECT_EQ(recording.seenVariant, L"(from plan)");
    EXPECT_EQ(recording.seenPlan.versionObjectIDs, std::vector<std::wstring>{L"V-200"});

    EXPECT_EQ(call("app.kovaLogic.mountPlannedPage('1', 'Main', 'NOPLAN', 'Planned Page');").code, 0xa7a03u);
}

TEST_F(Provider, OpenDBDocOpensByTheOption)
{
    startWithDocument();
    host::Session& session = host::Session::current();
    const bool edition = session.serverEdition();
    session.setServerEdition(true);
    struct Case {
        const char* object;
        const char* type;
        const char* option;
    };
    const Case cases[] = {
        {"DOC1", "GOXDocument", "0"}, {"PP1", "Planned Page", "1"}, {"PP1", "Planned Page", "2"},
        {"V-100", "Version", "3"},    {"DOC1", "GOXDocument", "4"}, {"PP1", "Planned Page", "1.9"},
    };
    for (const Case& c : cases) {
        session.clearAlerts();
        const Outcome outcome = call(std::string("var d = app.kovaLogic.openDBDoc('1', 'Main', '") + c.object + "', '" +
                                     c.type + "', " + c.option + "); d.name;");
        EXPECT_EQ(outcome.code, 0u) << c.option << ": " << outcome.text;
        EXPECT_FALSE(outcome.text.empty()) << c.option;
        ASSERT_EQ(session.alerts().size(), 2u) << c.option;
        EXPECT_EQ(session.alerts()[0].text, u"Enter open db doc");
        EXPECT_EQ(session.alerts()[1].text, u"Done open db doc");
    }
    goxLog::it()->initialise();
    EXPECT_EQ(call("app.kovaLogic.openDBDoc('1', 'Main', 'DOC1', 'GOXDocument', 7);").code, 0xa7a03u);
    EXPECT_EQ(goxLog::it()->getLastError(), L"invalid docOption 7");
    session.setServerEdition(edition);
}

} // namespace inKOVALogicCmdScriptProviderTest
