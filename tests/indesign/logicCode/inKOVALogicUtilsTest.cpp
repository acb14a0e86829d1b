// Host utilities of the logic plug-in: command failures reported once with the host's code and
// text, documents behind references; the UI services road of page item questions and alerts; and
// the local asset names with hostile server values.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "IinKOVAUIServices.h"
#include "goxAssetDetail.h"
#include "goxContextID.h"
#include "goxFetchFolder.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxPageItemIDData.h"
#include "goxReportError.h"
#include "goxWorkspaceID.h"
#include "host/FunctionCommand.h"
#include "host/DocumentCommands.h"
#include "host/HostIDs.h"
#include "host/LayoutUtils.h"
#include "host/ScriptRunner.h"
#include "host/Session.h"
#include "inKOVALogicUtils.h"
#include "support/CachedLog.h"
#include "support/TempHome.h"
#include "support/UIServicesDouble.h"

namespace inKOVALogicUtilsTest {

using namespace host;

namespace {

std::string narrow(const std::u16string& s) { return goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(s)); }
std::string narrow(const std::wstring& s) { return goxKOVAStringUtils::toUTF8(s); }

class LogicUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.SetGlobalErrorCode(kSuccess);
        session.clearAlerts();
        session.addString("en", u"0xa7a00kTestKey", u"Translated text");
    }
    void TearDown() override
    {
        session.installUtility(IinKOVAUIServices::kIID, nullptr);
        session.scriptManagers()[0].state = 0;
        session.SetGlobalErrorCode(kSuccess);
    }
    Session& session = Session::current();
};

TEST_F(LogicUtilsTest, ProcessCommandReportsAFailureOnceAndResetsTheCode)
{
    FunctionCommand ok([](Command&) {});
    EXPECT_TRUE(inKOVALogicUtils::processCommand(&ok));
    EXPECT_TRUE(session.alerts().empty());

    FunctionCommand failing([](Command&) { Session::current().SetGlobalErrorCode(5, u"no room at 100%"); });
    EXPECT_FALSE(inKOVALogicUtils::processCommand(&failing));
    ASSERT_EQ(session.alerts().size(), 1u);
    EXPECT_EQ(session.alerts()[0].kind, AlertKind::Error);
    EXPECT_EQ(narrow(session.alerts()[0].text), "Process Command failed (5 : no room at 100%)\n");
    EXPECT_EQ(session.GetGlobalErrorCode(), kSuccess);

    EXPECT_TRUE(inKOVALogicUtils::chkSuccess(0, "Error saving document %d\n"));
    EXPECT_FALSE(inKOVALogicUtils::chkSuccess(7, "Error saving document %d\n"));
    EXPECT_EQ(narrow(session.alerts().back().text), "Error saving document 7\n");
    EXPECT_EQ(session.GetGlobalErrorCode(), kSuccess);
}

TEST_F(LogicUtilsTest, DocumentsBehindReferences)
{
    Database* db = session.newDocument();
    const UIDRef root = db->GetRootRef();
    EXPECT_EQ(inKOVALogicUtils::getDocumentUIDRef(UIDRef(db, 5)), root);
    ASSERT_NE(inKOVALogicUtils::queryDocument(UIDRef(db, 5)), nullptr);
    EXPECT_EQ(inKOVALogicUtils::queryDocument(UIDRef(db, 5))->GetUIDRef(), root);

    kovatest::CachedLog log;
    EXPECT_EQ(inKOVALogicUtils::getDocumentUIDRef(UIDRef::gNull), UIDRef::gNull);
    EXPECT_EQ(inKOVALogicUtils::queryDocument(UIDRef::gNull), nullptr);
    EXPECT_EQ(log.count("database"), 2u);

    EXPECT_EQ(inKOVALogicUtils::getUIDRef(goxPageItemIDData()), UIDRef::gNull);
    EXPECT_EQ(inKOVALogicUtils::getUIDRef(goxPageItemIDData(UIDRef(db, 3))), UIDRef(db, 3));
    session.closeDocument(db);
}

using kovatest::UIServicesDouble;

TEST_F(LogicUtilsTest, PageItemQuestionsAndAlertsGoThroughTheUIServices)
{
    Database* db = session.newDocument();
    const goxPageItemIDData item(UIDRef(db, 4));
    UIServicesDouble ui;
    auto threeButtons = [&] {
        return goxShowAlert::method(GOX_SITE, "0xa7a00kTestKey", "kYes", "kNo", "kLater", item, 3, true);
    };

    // Without the service: the question is asked unselected, the alert falls back to an error
    // alert and the preset.
    EXPECT_TRUE(goxShowQuestion::method(GOX_SITE, "0xa7a00kTestKey", item));
    EXPECT_EQ(threeButtons(), 3);
    ASSERT_EQ(session.alerts().size(), 2u);
    EXPECT_EQ(session.alerts()[1].kind, AlertKind::Error);

    session.installUtility(IinKOVAUIServices::kIID, &ui);
    session.queueAnswer(2);
    EXPECT_FALSE(goxShowQuestion::method(GOX_SITE, "0xa7a00kTestKey", item));
    ui.pressed = 1;
    EXPECT_EQ(threeButtons(), 1);
    const std::vector<std::string> expected = {"select 4", "preset 3", "showAlert 0xa7a00kTestKey kYes kNo kLater 4"};
    EXPECT_EQ(ui.calls, expected);
    EXPECT_EQ(session.alerts().size(), 3u);  // the question only: the dialog is the UI's

    // While a script runs: no dialog, the message logged again at error level, the preset.
    session.scriptManagers()[0].state = 1;
    kovatest::CachedLog log;
    EXPECT_EQ(threeButtons(), 3);
    EXPECT_EQ(ui.calls.size(), 3u);
    EXPECT_EQ(log.count("Translated text"), 2u);
    ASSERT_FALSE(goxLog::it()->getCachedMessages().empty());
    EXPECT_EQ(goxLog::it()->getCachedMessages().back().level, goxLog::error);
    EXPECT_EQ(session.alerts().back().kind, AlertKind::Error);

    // A script run by the host's engine is seen the same way by a call it makes.
    session.scriptManagers()[0].state = 0;
    int answered = 0;
    ScriptHost::current().setCallHandler([&](const std::u16string&, const std::u16string&) {
        answered = threeButtons();
        return std::u16string();
    });
    const ScriptManager* manager = QueryUtils<ScriptUtils>()->QueryScriptManager(kJavaScriptLanguage);
    RunScriptParams params;
    EXPECT_EQ(manager->QueryDefaultEngine()->QueryScriptRunner()->RunScript(u"call('alert', '')", params), kSuccess);
    EXPECT_EQ(answered, 3);
    EXPECT_EQ(ui.calls.size(), 3u);
    EXPECT_EQ(session.scriptManagers()[0].GetExecutionState(), 0);
    ScriptHost::current().reset();
    session.closeDocument(db);
}

class AssetNamesTest : public LogicUtilsTest {
protected:
    void SetUp() override
    {
        LogicUtilsTest::SetUp();
        goxKOVAAppDataHolder prefs = goxKOVAUtils::getKOVAAppDataHolder(false);
        prefs.assetLocation = L"Server:Assets";
        prefs.useDefaultAssetPath = false;
        goxKOVAUtils::setKOVAAppDataHolder(prefs);
    }
    goxAssetDetail asset(const std::wstring& name, const std::wstring& id, const std::wstring& relative = L"")
    {
        goxAssetDetail a;
        a.name = name;
        a.object = goxKOVAObjectRef(id, id.empty() ? L"" : L"3");
        a.relativePath = relative;
        a.content = {1, 2, 3};
        a.editDate.tm_year = 113;
        a.editDate.tm_mon = 0;
        a.editDate.tm_mday = 2;
        return a;
    }
    TempHome home;
};

TEST_F(AssetNamesTest, LocalNamesStayInsideTheirFolders)
{
    // This process's folder for fetched files, in the temporary folder.
    const std::string tmp = narrow(goxFetchFolder::path());
    ASSERT_EQ(tmp.rfind(home.processFolder() + "tmp/fetched-", 0), 0u) << tmp;
    struct Case {
        std::wstring context, workspace, name, id;
        bool lowRes;
        std::string file;  // below tmp/
    };
    const Case cases[] = {
        {L"C1", L"Main", L"a.jpg", L"77", true, "LowRes/C1/Main/a[77].jpg"},
        {L"C1", L"Main", L"a.jpg", L"", false, "C1/Main/a.jpg"},
        {L"C1", L"Main", L"noext", L"77", false, "C1/Main/noext"},
        {L"..", L"a/b", L"../x.jpg", L"1/2", false, "__/a_b/.._x[1_2].jpg"},
        {L"C:1", L".", L"..", L"..", false, "C_1/_/__"},
        {std::wstring(L"c\0d", 3), L"W", L"x\\y.png", L"9", true, "LowRes/c_d/W/x_y[9].png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::wstring path = goxKOVAAssetUtils::getAssetDetailIncID(goxContextID(c.context), goxWorkspaceID(c.workspace),
                                                                         asset(c.name, c.id), c.lowRes);
        EXPECT_EQ(narrow(path), tmp + c.file);
        EXPECT_TRUE(std::filesystem::is_regular_file(tmp + c.file));
    }
    // Nothing landed outside that folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
        if (entry.is_regular_file() && entry.path().filename() != narrow(goxKOVAAssetUtils::kWorkingFolderMarker)) {
            EXPECT_EQ(entry.path().string().rfind(tmp, 0), 0u) << entry.path();
        }
    }
}

// A line written to a pipe by one process, read by the other.
void tell(int fd, const std::string& line)
{
    const std::string text = line + "\n";
    for (size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n <= 0)
            return;
        at += static_cast<size_t>(n);
    }
}

std::string hear(int fd)
{
    std::string line;
    for (char c; ::read(fd, &c, 1) == 1 && c != '\n';)
        line += c;
    return line;
}

// Another process of the same process folder, forked (this one fetches nothing, so that its
// file-name counter stays where it was): it runs `fetch`, tells what it answered, and waits to be
// told to go on; then it runs `then` and ends at once, as a killed process does, unless `then`
// ends it otherwise.
struct OtherProcess {
    OtherProcess(const std::function<std::string()>& fetch, const std::function<void()>& then)
    {
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            tell(up[1], fetch());
            hear(down[0]);
            then();
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        answer = hear(up[0]);
        ::close(up[0]);
        goOn = down[1];
    }
    // Lets it go on, and waits for its end; its exit code.
    int finish()
    {
        if (goOn >= 0) {
            tell(goOn, "go");
            ::close(goOn);
            goOn = -1;
        }
        int status = 0;
        if (pid > 0)
            ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~OtherProcess() { finish(); }
    pid_t pid = -1;
    int goOn = -1;
    std::string answer;
};

// Two processes of one process folder fetch the same section template at about the same time:
// each gets a copy under a name the other does not hold, and the first to be done with its copy
// (closing a fetched document deletes its file) takes nothing from the second.
TEST_F(AssetNamesTest, TwoProcessesFetchingOneTemplateEachHoldACopyOfTheirOwn)
{
    const goxAssetDetail section = asset(L"SectionTemplate.indd", L"PUB1");
    const goxKOVAObjectRef publication(L"PUB1", L"3");
    // On the server edition documents are fetched into "tmp" too.
    session.setServerEdition(true);
    for (const char* kind : {"a template", "a working document", "a document"}) {
        SCOPED_TRACE(kind);
        auto fetch = [&] {
            const std::string k = kind;
            return narrow(k == "a template"           ? goxKOVAAssetUtils::getTemplateDetail(section, publication)
                          : k == "a working document" ? goxKOVAAssetUtils::getDocumentDetail(section, publication)
                                                      : goxKOVAAssetUtils::getDocumentDetail(section));
        };
        // The first is done with its copy once the second has fetched; the second then reads its own.
        std::string path;
        OtherProcess first([&] { return path = fetch(); }, [&] { ::unlink(path.c_str()); });
        OtherProcess second([&] { return path = fetch(); }, [&] { _exit(TempHome::read(path) == "\1\2\3" ? 0 : 1); });
        ASSERT_FALSE(first.answer.empty());
        first.finish();
        EXPECT_NE(first.answer, second.answer);
        EXPECT_EQ(second.finish(), 0) << second.answer << " was taken by the first process";
    }
    session.setServerEdition(false);
}

// A process that ends without removing what it fetched (it was killed) leaves its copies; they
// go with its folder when another process makes its own, or looks for gone processes' folders as
// each pagination does, while a live process's copies stay. A process that ends the usual way
// removes its own.
TEST_F(AssetNamesTest, WhatAGoneProcessFetchedGoesAndALiveOnesStays)
{
    const goxAssetDetail section = asset(L"SectionTemplate.indd", L"PUB1");
    const goxAssetDetail picture = asset(L"a.jpg", L"77");
    const goxKOVAObjectRef publication(L"PUB1", L"3");
    auto fetch = [&] {
        return narrow(goxKOVAAssetUtils::getTemplateDetail(section, publication)) + "|" +
               narrow(goxKOVAAssetUtils::getAssetDetailIncID(goxContextID(L"C1"), goxWorkspaceID(L"Main"), picture, true));
    };
    const std::string tmp = home.processFolder() + "tmp/";
    // The files below tmp/ (but the marker), and the folders in it.
    auto files = [&] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(tmp))
            if (entry.is_regular_file() && entry.path().filename() != narrow(goxKOVAAssetUtils::kWorkingFolderMarker))
                found.push_back(entry.path().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    auto split = [](const std::string& answer) {
        std::vector<std::string> two = {answer.substr(0, answer.find('|')), answer.substr(answer.find('|') + 1)};
        std::sort(two.begin(), two.end());
        return two;
    };
    std::vector<std::string> killedFiles;
    {
        OtherProcess killed(fetch, [] {});
        killedFiles = split(killed.answer);
    }
    ASSERT_EQ(files(), killedFiles);
    OtherProcess live(fetch, [] { goxFetchFolder::removeOwn(); });
    const std::vector<std::string> liveFiles = split(live.answer);
    EXPECT_EQ(files(), liveFiles) << "the killed process's copies went when the live one made its folder";
    {
        OtherProcess killed(fetch, [] {});
        killedFiles = split(killed.answer);
    }
    EXPECT_EQ(files().size(), 4u);
    EXPECT_EQ(goxFetchFolder::removeGone(), 1);
    EXPECT_EQ(files(), liveFiles) << "only the live process's copies stay";
    EXPECT_EQ(goxFetchFolder::removeGone(), 0);
    live.finish();
    EXPECT_TRUE(files().empty());
    for (const auto& entry : std::filesystem::directory_iterator(tmp))
        EXPECT_FALSE(entry.is_directory()) << entry.path();
}

TEST_F(AssetNamesTest, RelativePathsJoinTheAssetLocationWithColons)
{
    struct Case {
        std::wstring relative, name;
        std::string result;  // empty: refused with an error line
    };
    const Case cases[] = {
        {L"img/2013", L"a.jpg", "Server:Assets:img:2013:a.jpg"},
        {L"img", L"C:1.jpg", "Server:Assets:img:C_1.jpg"},
        {L"a:b/c", L"x/y.jpg", "Server:Assets:a_b:c:x_y.jpg"},
        {L"../x", L"a.jpg", ""},
        {L"img/./a", L"a.jpg", ""},
        {L"img//a", L"a.jpg", ""},
        {L"/img", L"a.jpg", ""},
        {L"..", L"a.jpg", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.relative));
        kovatest::CachedLog log;
        const std::wstring path = goxKOVAAssetUtils::getAssetDetailIncID(goxContextID(L"C1"), goxWorkspaceID(L"Main"),
                                                                         asset(c.name, L"7", c.relative), true);
        EXPECT_EQ(narrow(path), c.result);
        EXPECT_EQ(log.count("refused"), c.result.empty() ? 1u : 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(home.processFolder() + "tmp/LowRes"));
}

TEST_F(AssetNamesTest, DocumentExistsTellsWhetherItIsOpen)
{
    session.setServerEdition(true);  // the documents folder is the temporary folder
    const std::wstring path = goxKOVAAssetUtils::getFilePath(goxKOVAAssetUtils::kTmpFolder, L"Page.kdoc");
    Database* db = session.newDocument();
    std::string error;
    ASSERT_TRUE(session.saveDocumentAs(*db, narrow(path), error)) << error;
    bool open = false;
    EXPECT_TRUE(goxKOVAAssetUtils::documentExists(L"Page.kdoc", &open));
    EXPECT_TRUE(open);
    session.closeDocument(db);
    EXPECT_TRUE(goxKOVAAssetUtils::documentExists(L"Page.kdoc", &open));
    EXPECT_FALSE(open);
    open = true;
    EXPECT_FALSE(goxKOVAAssetUtils::documentExists(L"None.kdoc", &open));
    EXPECT_FALSE(open);
    EXPECT_FALSE(goxKOVAAssetUtils::documentExists(L"../Page.kdoc"));
    session.setServerEdition(false);
}

} // namespace

} // namespace inKOVALogicUtilsTest
