// The global XML actions over the sample server: names, the log's monitoring and options, the
// log files, performance figures, the login, files downloaded into and packages uploaded from
// the package folder, folios.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <pugixml.hpp>

#include "goxBase64Utils.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogConfigReader.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPerformance.h"
#include "goxProcessFolderChange.h"
#include "goxSecretMasker.h"
#include "host/FunctionCommand.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "goxXMLActionHandler.h"
#include "Observer.h"
#include "support/CachedLog.h"
#include "support/DataSetCopy.h"
#include "support/HostPlacing.h"
#include "support/LinkSwapper.h"
#include "support/ProcessFolderChanges.h"
#include "support/SampleLogin.h"
#include "support/ZipEntries.h"

namespace goxGlobalXMLActionTest {

namespace {

namespace fs = std::filesystem;

std::string utf8(const std::wstring& text) { return goxKOVAStringUtils::toUTF8(text); }
std::wstring perform(const std::string& xml) { return goxXMLActionHandler::perform(goxKOVAStringUtils::fromUTF8(xml)); }

// The action's answer with files limited to `bytes`: a write beyond them fails part way (EFBIG,
// without the signal).
std::wstring performWithFileSizeLimit(const std::string& xml, rlim_t bytes)
{
    struct rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const std::wstring answer = perform(xml);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    return answer;
}
std::string base64(const std::string& text)
{
    return goxBase64Utils::encode(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}
std::string folder(int type) { return utf8(goxKOVAAssetUtils::getFolderPath(type)); }

class GlobalActions : public kovatest::HostPlacingTest {
protected:
    // The bytes the server answers for its document asset (as the logged-in client asks).
    static std::string storedDocument(const std::string& id)
    {
        std::vector<unsigned char> bytes;
        goxObjectRetrievalInterface::it()->executeRestAPIGet("/restapi/documents/" + id, 0, bytes);
        return std::string(bytes.begin(), bytes.end());
    }

    kovatest::ProcessFolderChanges folderChanges;
};

// The log follows changes of the process folder while it stands, and is reset after it.
struct LogFollowingTheProcessFolder {
    LogFollowingTheProcessFolder() { goxLog::it()->addSubject(goxProcessFolderChange::it()); }
    ~LogFollowingTheProcessFolder()
    {
        goxLog::it()->removeSubject(goxProcessFolderChange::it());
        goxLog::it()->resetForTesting();
    }
    LogFollowingTheProcessFolder(const LogFollowingTheProcessFolder&) = delete;
    LogFollowingTheProcessFolder& operator=(const LogFollowingTheProcessFolder&) = delete;
};

struct Notified : Observer {
    void update(Subject*) override { ++count; }
    int count = 0;
};

} // namespace

TEST_F(GlobalActions, UnknownAndDocumentActionsAreNotMapped)
{
    for (const char* xml : {"<closeDocument andDelete=\"1\"/>", "<saveDocumentToDB/>", "<nothing/>", "", "garbage"})
        EXPECT_EQ(perform(xml), L"Action not mapped") << xml;
    EXPECT_EQ(perform("<log level=\"error\" category=\"script\" message=\"from a script\"/>"), L"OK");
}

TEST_F(GlobalActions, LogMonitoringReportsWhatWasCollectedAndStops)
{
    // Messages are collected once the log is initialised.
    goxLog* log = goxLog::it();
    const std::string process = folder(goxKOVAAssetUtils::kProcessFolder);
    TempHome::write(process + "inKOVALogOptions.xml",
                    "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + process +
                        "trace.log\" maxsize=\"1M\" /><goxLogRule category=\"script\" level=\"error\" "
                        "target=\"t\" /></goxLogOptions>");
    log->initialise();
    struct Reset {
        ~Reset() { goxLog::it()->resetForTesting(); }
    } reset;
    EXPECT_EQ(perform("<logMonitoring request=\"*start*\"/>"), L"");
    EXPECT_TRUE(log->isMonitoring());
    EXPECT_EQ(perform("<logMonitoring request=\"*stop*\"/>"), L"");
    EXPECT_FALSE(log->isMonitoring());

    // Nothing collected: the request and ";".
    perform("<logMonitoring request=\"*start*\"/>");
    EXPECT_EQ(perform("<logMonitoring request=\"job 1\"/>"), L"job 1;");

    // Only warnings: "ScriptLogs" holds "WarningLogs" alone.
    perform("<logMonitoring request=\"*start*\"/>");
    log->log(goxLog::warning, "script", "", std::string("first warning"), true);
    log->log(goxLog::debug, "script", "", std::string("dropped"), true);
    const std::string report = utf8(perform("<logMonitoring request=\"job 2\"/>"));
    ASSERT_EQ(report.rfind("job 2;", 0), 0u) << report;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(report.substr(6).c_str())) << report;
    const pugi::xml_node root = doc.child("ScriptLogs");
    ASSERT_TRUE(root);
    EXPECT_EQ(std::distance(root.begin(), root.end()), 1);
    EXPECT_STREQ(root.first_child().name(), "WarningLogs");
    EXPECT_STREQ(root.first_child().child("Log").attribute("warning").value(), "first warning");
    EXPECT_EQ(report.find("dropped"), std::string::npos);
    EXPECT_FALSE(log->isMonitoring());
    EXPECT_TRUE(log->getMonitoredLogs().empty());
}

TEST_F(GlobalActions, PerformanceReportsInTheAskedUnit)
{
    goxPerformance::resetForTesting();
    goxPerformance::addToStatistics(goxPerformance::SCRIPT_CALL, L"long", 1500);
    goxPerformance::addToStatistics(goxPerformance::SCRIPT_CALL, L"short", 2);
    goxPerformance::addToStatistics(goxPerformance::SCRIPT_CALL, L"short", 3);
    struct Case {
        const char* xml;
        const char* longMin;
        const char* shortAvg;
    };
    for (const Case& c : {Case{"<performance/>", "1500", "2"}, Case{"<performance timeUnit=\"ms\"/>", "1.5", "0.002"},
                          Case{"<performance timeUnit=\"s\" recordLimit=\"3\"/>", "0.0015", "2e-06"}}) {
        SCOPED_TRACE(c.xml);
        const std::string report = utf8(perform(c.xml));
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(report.c_str())) << report;
        const pugi::xml_node category =
            doc.child("performance").child("statistics").find_child_by_attribute("category", "name", "script call");
        ASSERT_TRUE(category) << report;
        const pugi::xml_node longEntry = category.find_child_by_attribute("subCategory", "name", "long");
        const pugi::xml_node shortEntry = category.find_child_by_attribute("subCategory", "name", "short");
        EXPECT_STREQ(longEntry.attribute("min").value(), c.longMin);
        EXPECT_STREQ(shortEntry.attribute("count").value(), "2");
        EXPECT_STREQ(shortEntry.attribute("avg").value(), c.shortAvg);
        EXPECT_TRUE(doc.child("performance").child("records"));
    }
    goxPerformance::resetForTesting();
}

TEST_F(GlobalActions, ConnectToDatabaseLogsInAndHidesThePasswords)
{
    startAndLogin();
    goxDBInterface::it()->clearUserDetailForTesting();
    const std::string address = server->httpServer();
    const std::string good = "<connectToDatabase dbIP=\"" + address + "\" user=\"demo\" encPass=\"" + base64("demo") +
                             "\" encPrPW=\"" + base64("proxysecret") + "\"/>";
    EXPECT_EQ(perform(good), L"OK");
    EXPECT_EQ(goxDBInterface::it()->getUserDetail().proxyPort, 0);
    const std::string bad = "<connectToDatabase dbIP=\"" + address + "\" user=\"demo\" encPass=\"" + base64("wrong") + "\"/>";
    EXPECT_EQ(perform(bad), L"");
    EXPECT_FALSE(goxDBInterface::it()->isConnected());

    // The trace line and the recording mask the action string: neither password stays.
    std::string masked = good;
    goxSecretMasker::maskText(masked);
    EXPECT_EQ(masked.find(base64("demo")), std::string::npos) << masked;
    EXPECT_EQ(masked.find(base64("proxysecret")), std::string::npos) << masked;
    EXPECT_NE(masked.find("user=\"demo\""), std::string::npos);
}

TEST_F(GlobalActions, LogOptionsAreReplacedAndReadBack)
{
    Notified notified;
    notified.addSubject(goxProcessFolderChange::it());
    const std::string options = "<goxLogOptions><goxLogRule category=\"a\" level=\"info\"/></goxLogOptions>";
    EXPECT_EQ(perform("<setLogConfig logFileSettings=\"" + base64(options) + "\"/>"), L"OK");
    EXPECT_EQ(notified.count, 1);
    const std::string file = folder(goxKOVAAssetUtils::kProcessFolder) + "inKOVALogOptions.xml";
    EXPECT_EQ(TempHome::read(file), "<goxLogOptions>\n<goxLogRule category=\"a\" level=\"info\"/>\n</goxLogOptions>\n");
    EXPECT_EQ(utf8(perform("<getLogConfig/>")), base64(options));

    // Lines are joined as the log joins them when it reads the file: those after an empty one too.
    TempHome::write(file, "<a>\n<b/>\n\n<c/>\n");
    EXPECT_EQ(utf8(perform("<getLogConfig/>")), base64("<a><b/><c/>"));

    // Options that cannot be written whole (files may grow to 8 bytes only): an error, the
    // options as they were, no temporary left, nobody notified.
    const std::wstring answer =
        performWithFileSizeLimit("<setLogConfig logFileSettings=\"" + base64("<goxLogOptions/>") + "\"/>", 8);
    EXPECT_EQ(utf8(answer), "Error #" + std::to_string(EFBIG) + ": the log options file " + file +
                                " could not be written: " + std::strerror(EFBIG));
    EXPECT_EQ(TempHome::read(file), "<a>\n<b/>\n\n<c/>\n");
    EXPECT_EQ(notified.count, 1);
    for (const auto& entry : fs::directory_iterator(folder(goxKOVAAssetUtils::kProcessFolder)))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();

    // A file larger than options may be is not read: an error names the bound at once.
    for (const uintmax_t size : {uintmax_t(64) << 20, uintmax_t(2) << 20}) {
        TempHome::write(file, "<a>\n<b/>\n");
        fs::resize_file(file, size);
        EXPECT_EQ(perform("<getLogConfig/>"),
                  L"Error #" + std::to_wstring(EFBIG) + L": the log options file is larger than 1 MB");
    }

    fs::remove(file);
    EXPECT_EQ(perform("<getLogConfig/>"), L"Error #" + std::to_wstring(ENOENT));
}

// Options the log's reader would not take (another root, no closing element, text after it, a
// text too large for options) are refused in words before anything is written: the file and the
// options in force stay, nobody is notified. Comments after the closing element are taken, as the
// reader takes them.
TEST_F(GlobalActions, LogOptionsTheReaderWillNotTakeAreRefusedInWords)
{
    Notified notified;
    notified.addSubject(goxProcessFolderChange::it());
    const std::string file = folder(goxKOVAAssetUtils::kProcessFolder) + "inKOVALogOptions.xml";
    TempHome::write(file, "<goxLogOptions/>\n");
    const auto set = [](const std::string& options) {
        return perform("<setLogConfig logFileSettings=\"" + base64(options) + "\"/>");
    };
    const std::string body = "<goxLogFile targetName=\"t\" file=\"job.log\"/><goxLogRule category=\"job\" level=\"debug\" target=\"t\"/>";
    const std::string good = "<goxLogOptions>" + body + "</goxLogOptions>";
    std::string utf16 = "\xFF\xFE";
    for (const char c : good)
        utf16 += std::string(1, c) + '\0';
    struct Case {
        const char* name;
        std::string options;
        std::wstring answer;
    };
    const std::wstring refused = L"Error #" + std::to_wstring(EINVAL) + L": the log options are not taken: ";
    const std::wstring notBegun = refused + L"they do not begin with the element goxLogOptions";
    const std::wstring notEnded =
        refused + L"they do not end with its closing element (only comments and white space may follow it)";
    for (const Case& c : {Case{"another root", "<logOptions>" + body + "</logOptions>", notBegun},
                          Case{"UTF-16", utf16, notBegun}, Case{"nothing", "", notBegun},
                          Case{"no closing element", "<goxLogOptions>" + body, notEnded},
                          Case{"text after it", good + "<!-- edited -->more", notEnded},
                          Case{"the closing element in a comment", "<goxLogOptions>" + body + "<!--</goxLogOptions>-->", notEnded},
                          Case{"too large", "<goxLogOptions>" + std::string(goxKOVAAssetUtils::kMaxSettingsFileSize, ' ') + body +
                                                "</goxLogOptions>",
                               L"Error #" + std::to_wstring(EFBIG) + L": the log options are larger than 1 MB"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8(set(c.options)), utf8(c.answer));
        EXPECT_EQ(TempHome::read(file), "<goxLogOptions/>\n");
        EXPECT_EQ(notified.count, 0);
    }

    EXPECT_EQ(set(good + "\n<!-- edited by hand -->\n"), L"OK");
    EXPECT_EQ(notified.count, 1);
    EXPECT_NE(TempHome::read(file).find("<goxLogRule category=\"job\" level=\"debug\" target=\"t\" />"), std::string::npos)
        << TempHome::read(file);
    EXPECT_TRUE(goxLogConfigReader::isLogOptions(TempHome::read(file))) << TempHome::read(file);
}

// What getLogConfig answers, setLogConfig takes back and the start reads as the same options:
// options an XML editor saved with a declaration and a comment before the root, options sent a
// tag a line (with line feeds or carriage returns and line feeds) or holding a blank line, and
// the file the plug-in writes itself. A tag a line is written without an empty line between two.
TEST_F(GlobalActions, LogOptionsHandedOutAreTakenBack)
{
    goxLog* log = goxLog::it();
    const LogFollowingTheProcessFolder following;
    const std::string file = folder(goxKOVAAssetUtils::kProcessFolder) + "inKOVALogOptions.xml";
    const auto set = [](const std::string& options) {
        return utf8(perform("<setLogConfig logFileSettings=\"" + base64(options) + "\"/>"));
    };
    const auto get = [] {
        const std::string answer = utf8(perform("<getLogConfig/>"));
        const std::vector<unsigned char> bytes = goxBase64Utils::decode(answer);
        return std::string(bytes.begin(), bytes.end());
    };
    // The options the start reads from the file: the rule for "job" in force.
    const auto startReads = [&] {
        log->resetForTesting();
        log->initialise();
        return log->isOn(goxLog::debug, "job") && !log->isOn(goxLog::debug, "other");
    };
    const std::string target = "<goxLogFile targetName=\"t\" file=\"job.log\" skipHeader=\"1\"/>";
    const std::string rule = "<goxLogRule category=\"job\" level=\"debug\" target=\"t\"/>";
    const std::string other = "<goxLogRule category=\"*\" level=\"error\" target=\"t\"/>";
    const std::string kept = "category=\"job\" level=\"debug\"";
    const struct {
        const char* name;
        std::string stored;
    } cases[] = {
        {"an XML declaration and a comment", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- the job's options -->\n"
                                             "<goxLogOptions>\n  " + target + "\n  " + rule + "\n  " + other +
                                                 "\n</goxLogOptions>\n"},
        {"a tag a line", "<goxLogOptions>\n" + target + "\n" + rule + "\n" + other + "\n</goxLogOptions>\n"},
        {"a tag a line, CRLF", "<goxLogOptions>\r\n" + target + "\r\n" + rule + "\r\n" + other + "\r\n</goxLogOptions>\r\n"},
        {"a blank line inside", "<goxLogOptions>\n" + target + "\n\n" + rule + "\n" + other + "\n</goxLogOptions>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool sent : {false, true}) {
            SCOPED_TRACE(sent ? "sent by setLogConfig" : "stored as the file");
            if (sent) {
                TempHome::write(file, "<goxLogOptions/>\n");
                ASSERT_EQ(set(c.stored), "OK");
                EXPECT_EQ(TempHome::read(file).find("\n\n"), std::string::npos) << TempHome::read(file);
            } else {
                TempHome::write(file, c.stored);
            }
            EXPECT_TRUE(startReads());
            // Read back (with the categories met meanwhile added) and sent again as read.
            const std::string answer = get();
            EXPECT_NE(answer.find(kept), std::string::npos) << answer;
            ASSERT_EQ(set(answer), "OK");
            EXPECT_TRUE(startReads());
            EXPECT_NE(get().find(kept), std::string::npos);
        }
    }

    // The file the plug-in writes itself, with a category it met added.
    ASSERT_TRUE(startReads());
    log->log(goxLog::warning, "met", "", std::string("a line"), true);
    log->saveAddedRules();
    const std::string own = TempHome::read(file);
    ASSERT_NE(own.find("category=\"met\""), std::string::npos) << own;
    const std::string answer = get();
    ASSERT_EQ(set(answer), "OK");
    EXPECT_TRUE(startReads());
    EXPECT_TRUE(log->isOn(goxLog::warning, "met"));
    EXPECT_NE(get().find("category=\"met\""), std::string::npos);
}

// A script's line that the log cannot write (its only file made read-only, its folder gone, the
// file system full) is answered as lost by the `log` action, every time; that the file cannot be
// written is shown in one alert per failing stretch, since the failing file cannot carry it.
TEST_F(GlobalActions, ALostLogLineIsAnsweredAndAlertedOncePerStretch)
{
    goxLog* log = goxLog::it();
    const LogFollowingTheProcessFolder following;
    log->initialise();
    const std::string logs = folder(goxKOVAAssetUtils::kLogsFolder);
    struct rlimit unlimited;
    ::getrlimit(RLIMIT_FSIZE, &unlimited);
    struct Case {
        const char* name;
        std::string file;
        int error;
        std::function<void(bool)> fail;
    };
    std::vector<Case> cases = {
        {"folder gone", logs + "sub/job.log", ENOENT,
         [&](bool on) { on ? (void)fs::remove_all(logs + "sub") : (void)fs::create_directories(logs + "sub"); }},
        {"file system full", logs + "full.log", EFBIG, [&](bool on) {
             static void (*handler)(int) = SIG_DFL;
             struct rlimit limit = unlimited;
             if (on) {
                 handler = std::signal(SIGXFSZ, SIG_IGN);
                 limit.rlim_cur = fs::file_size(logs + "full.log");
             }
             ::setrlimit(RLIMIT_FSIZE, &limit);
             if (!on)
                 std::signal(SIGXFSZ, handler);
         }}};
    // The owner's write bit is no bar to the superuser.
    if (::geteuid() != 0)
        cases.push_back({"read-only file", logs + "ro.log", EACCES,
                         [&](bool on) { fs::permissions(logs + "ro.log", on ? fs::perms::owner_read : fs::perms::owner_read | fs::perms::owner_write); }});
    const auto line = [](const std::string& message) {
        return perform("<log level=\"info\" category=\"job\" scriptInfo=\"s\" message=\"" + message + "\"/>");
    };
    const auto alertsNaming = [](const std::string& what) {
        size_t n = 0;
        for (const auto& alert : host::Session::current().alerts())
            n += utf8(goxKOVAStringUtils::fromUTF16(alert.text)).find(what) != std::string::npos;
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(logs + "sub");
        const std::string options = "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + c.file +
                                    "\" skipHeader=\"1\" maxsize=\"1M\"/><goxLogRule category=\"job\" level=\"info\" target=\"t\"/></goxLogOptions>";
        ASSERT_EQ(perform("<setLogConfig logFileSettings=\"" + base64(options) + "\"/>"), L"OK");
        host::Session::current().clearAlerts();
        EXPECT_EQ(line("kept"), L"OK");
        const std::string cannot = "The log file " + c.file + " cannot be written (" + std::strerror(c.error) + ")";
        const std::wstring lost = L"Error #" + std::to_wstring(c.error) + L": the line is not written into the log: " +
                                  goxKOVAStringUtils::fromUTF8(std::strerror(c.error));
        for (int stretch = 1; stretch <= 2; ++stretch) {
            SCOPED_TRACE(stretch);
            c.fail(true);
            std::map<std::wstring, int> answers;
            for (int i = 0; i < 60; ++i)
                ++answers[line("lost")];
            EXPECT_EQ(answers, (std::map<std::wstring, int>{{lost, 60}}));
            c.fail(false);
            EXPECT_EQ(alertsNaming(cannot), size_t(stretch));
            EXPECT_EQ(line("kept"), L"OK");
            const std::string written = TempHome::read(c.file);
            EXPECT_TRUE(written.ends_with("kept\n") && written.find("lost") == std::string::npos) << written;
        }
    }
}

// Two changes of the log options within one second, a category met by the log between them: the
// second options are those in force and in the file, with the category added to them; the first
// never come back, also at the next start.
TEST_F(GlobalActions, LogOptionsSetTwiceWithinASecondKeepTheSecond)
{
    goxLog* log = goxLog::it();
    const LogFollowingTheProcessFolder following;
    log->initialise();
    const auto set = [](const std::string& level) {
        const std::string options = "<goxLogOptions><goxLogFile targetName=\"t\" file=\"job.log\" skipHeader=\"1\"/>"
                                    "<goxLogRule category=\"job\" level=\"" + level + "\" target=\"t\"/></goxLogOptions>";
        return perform("<setLogConfig logFileSettings=\"" + base64(options) + "\"/>");
    };
    // Both changes fall within one second of the clock: on a loaded machine a pair that ran past
    // its second is tried again, a few times at most.
    bool withinASecond = false;
    for (int attempt = 0; attempt < 5 && !withinASecond; ++attempt) {
        const auto second = std::chrono::ceil<std::chrono::seconds>(std::chrono::system_clock::now());
        std::this_thread::sleep_until(second + std::chrono::milliseconds(20));
        EXPECT_EQ(set("error"), L"OK");
        log->log(goxLog::warning, "met", "", std::string("a line"), true);
        EXPECT_EQ(set("debug"), L"OK");
        withinASecond = std::chrono::system_clock::now() < second + std::chrono::seconds(1);
    }
    ASSERT_TRUE(withinASecond) << "the two changes took longer than a second in each of 5 attempts";

    EXPECT_TRUE(log->isOn(goxLog::debug, "job"));
    log->saveAddedRules();
    const std::string saved = TempHome::read(folder(goxKOVAAssetUtils::kProcessFolder) + "inKOVALogOptions.xml");
    EXPECT_NE(saved.find("<goxLogRule category=\"job\" level=\"debug\" target=\"t\" />"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("level=\"error\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("<goxLogRule category=\"met\" level=\"warning\" target=\"t\" />"), std::string::npos) << saved;

    log->resetForTesting();
    log->initialise();
    EXPECT_TRUE(log->isOn(goxLog::debug, "job"));
}

// Options sent by the action keep their log targets inside the logs folder: a plain name is
// taken there, a path that leaves it (also through a link) refuses the options and no file
// outside is touched.
TEST_F(GlobalActions, LogTargetsSentByTheActionStayInTheLogsFolder)
{
    const std::string logs = folder(goxKOVAAssetUtils::kLogsFolder);
    const std::string optionsFile = folder(goxKOVAAssetUtils::kProcessFolder) + "inKOVALogOptions.xml";
    const std::string outside = folder(goxKOVAAssetUtils::kProcessFolder) + "user.txt";
    const std::string userText(1900, 'u');
    TempHome::write(outside, userText);
    fs::create_symlink(outside, logs + "link.log");
    auto options = [](const std::string& file) {
        return "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + file +
               "\" cycle=\"1\" history=\"2\"/><goxLogRule category=\"*\" level=\"info\" target=\"t\"/></goxLogOptions>";
    };
    TempHome::write(optionsFile, "<goxLogOptions/>\n");
    for (const std::string& file : {outside, std::string("../user.txt"), logs + "../user.txt", logs + "link.log",
                                    std::string("/tmp/x.txt"), logs.substr(0, logs.size() - 1)}) {
        const std::string answer = utf8(perform("<setLogConfig logFileSettings=\"" + base64(options(file)) + "\"/>"));
        EXPECT_EQ(answer.rfind("Error #" + std::to_string(EACCES) + ": the log file " + file + " ", 0), 0u) << answer;
        EXPECT_EQ(TempHome::read(optionsFile), "<goxLogOptions/>\n") << file;
    }
    EXPECT_EQ(TempHome::read(outside), userText);

    // Inside the folder: a full path is stored as sent, a plain name as its path there.
    const std::string inside = options(logs + "job.log");
    EXPECT_EQ(perform("<setLogConfig logFileSettings=\"" + base64(inside) + "\"/>"), L"OK");
    EXPECT_EQ(utf8(perform("<getLogConfig/>")), base64(inside));
    EXPECT_EQ(perform("<setLogConfig logFileSettings=\"" + base64(options("job.log")) + "\"/>"), L"OK");
    EXPECT_NE(TempHome::read(optionsFile).find("file=\"" + logs + "job.log\""), std::string::npos)
        << TempHome::read(optionsFile);
    EXPECT_EQ(TempHome::read(outside), userText);
}

// A log file name is checked as the options file will read it back: its lines are joined
// without their breaks, so "..<LF>" is read as "..", and refused as outside the logs folder. A
// name with a control character is refused; each refusal says why, and the user's file outside
// the process folder keeps every byte.
TEST_F(GlobalActions, LogTargetsWithControlCharactersAreRefused)
{
    const std::string logs = folder(goxKOVAAssetUtils::kLogsFolder);
    const std::string optionsFile = folder(goxKOVAAssetUtils::kProcessFolder) + "inKOVALogOptions.xml";
    const std::string victim = home.path() + "/user.txt";
    const std::string userText(1900, 'u');
    TempHome::write(victim, userText);
    TempHome::write(optionsFile, "<goxLogOptions/>\n");
    const std::string up = "..\n/..\n/..\n/user.txt";
    const std::string outside = "Error #" + std::to_string(EACCES) + ": the log file ";
    const std::string control = "Error #" + std::to_string(EINVAL) + ": the log file ";
    const struct {
        std::string file, answer;
    } cases[] = {
        {up, outside + "../../../user.txt lies outside the logs folder"},
        {logs + up, outside + logs + "../../../user.txt lies outside the logs folder"},
        {"a\tb.log", control + "a\tb.log holds a control character"},
        {"a\rb.log", control + "a\rb.log holds a control character"},
        {"a\x7f.log", control + "a\x7f.log holds a control character"},
    };
    for (const auto& c : cases) {
        const std::string options = "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + c.file +
                                    "\" cycle=\"1\" history=\"0\"/></goxLogOptions>";
        EXPECT_EQ(utf8(perform("<setLogConfig logFileSettings=\"" + base64(options) + "\"/>")), c.answer) << c.file;
        EXPECT_EQ(TempHome::read(optionsFile), "<goxLogOptions/>\n") << c.file;
    }
    EXPECT_EQ(TempHome::read(victim), userText);
}

// A link inside the logs folder leads nowhere else: a path that reaches a link to a folder
// outside once its ".." is taken lexically, and a link as the last part (dangling, or even to
// a file of the folder) are refused; the file outside keeps every byte and none is made.
TEST_F(GlobalActions, LinksInsideTheLogsFolderAreNotFollowed)
{
    const std::string logs = folder(goxKOVAAssetUtils::kLogsFolder);
    const std::string optionsFile = folder(goxKOVAAssetUtils::kProcessFolder) + "inKOVALogOptions.xml";
    const std::string outdir = home.path() + "/outdir";
    fs::create_directory(outdir);
    const std::string userText(1900, 'u');
    TempHome::write(outdir + "/victim.txt", userText);
    TempHome::write(logs + "real.log", "");
    fs::create_directory_symlink(outdir, logs + "outdir");
    fs::create_symlink(home.path() + "/absent.txt", logs + "dangling.log");
    fs::create_symlink(logs + "real.log", logs + "alias.log");
    TempHome::write(optionsFile, "<goxLogOptions/>\n");
    for (const std::string& file : {std::string("nosuch/../outdir/victim.txt"), logs + "nosuch/../outdir/victim.txt",
                                    std::string("outdir/victim.txt"), std::string("dangling.log"), logs + "alias.log"}) {
        const std::string options = "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + file +
                                    "\" cycle=\"0\" history=\"0\"/></goxLogOptions>";
        const std::string answer = utf8(perform("<setLogConfig logFileSettings=\"" + base64(options) + "\"/>"));
        EXPECT_EQ(answer.rfind("Error #" + std::to_string(EACCES) + ": the log file " + file + " ", 0), 0u) << answer;
        EXPECT_EQ(TempHome::read(optionsFile), "<goxLogOptions/>\n") << file;
    }
    EXPECT_EQ(TempHome::read(outdir + "/victim.txt"), userText);
    EXPECT_FALSE(fs::exists(home.path() + "/absent.txt"));

    // A path with ".." that stays inside is stored as the file it names.
    const std::string options = "<goxLogOptions><goxLogFile targetName=\"t\" file=\"nosuch/../job.log\"/></goxLogOptions>";
    EXPECT_EQ(perform("<setLogConfig logFileSettings=\"" + base64(options) + "\"/>"), L"OK");
    EXPECT_NE(TempHome::read(optionsFile).find("file=\"" + logs + "job.log\""), std::string::npos) << TempHome::read(optionsFile);
}

// The number of history files a target keeps is bounded (rotation walks every number at each
// start): a huge one is refused naming the limit, the limit itself is taken.
TEST_F(GlobalActions, LogHistoryIsBounded)
{
    const std::string optionsFile = folder(goxKOVAAssetUtils::kProcessFolder) + "inKOVALogOptions.xml";
    TempHome::write(optionsFile, "<goxLogOptions/>\n");
    auto setHistory = [](const std::string& history) {
        const std::string options = "<goxLogOptions><goxLogFile targetName=\"t\" file=\"job.log\" history=\"" + history +
                                    "\"/></goxLogOptions>";
        return perform("<setLogConfig logFileSettings=\"" + base64(options) + "\"/>");
    };
    for (const char* history : {"2147483647", "501", "4294967296"}) {
        const std::wstring answer = setHistory(history);
        EXPECT_EQ(answer.rfind(L"Error #" + std::to_wstring(EINVAL), 0), 0u) << history << ": " << utf8(answer);
        EXPECT_NE(answer.find(L"500"), std::wstring::npos) << utf8(answer);
        EXPECT_EQ(TempHome::read(optionsFile), "<goxLogOptions/>\n");
    }
    EXPECT_EQ(setHistory("500"), L"OK");
}

TEST_F(GlobalActions, LogFilesAreListedAndReadByPlainNameOnly)
{
    const std::string logs = folder(goxKOVAAssetUtils::kLogsFolder);
    TempHome::write(logs + "a.log", std::string("line\0bytes", 10));
    TempHome::write(logs + "b.txt", "text");
    TempHome::write(logs + "c.xml", "<no/>");
    TempHome::write(folder(goxKOVAAssetUtils::kProcessFolder) + "secret.log", "outside");
    // A temporary a file was being written under (left by a crash, or in flight) is no log file.
    TempHome::write(logs + ".part-1-7", "half a log");

    EXPECT_EQ(utf8(perform("<uploadLogFile logFileName=\"a.log\"/>")), base64(std::string("line\0bytes", 10)));
    for (const char* name : {"../secret.log", "a/b", "..\\secret.log", "", ".", "..", "missing.log", ".part-1-7"})
        EXPECT_EQ(perform(std::string("<uploadLogFile logFileName=\"") + name + "\"/>"),
                  L"Error #" + std::to_wstring(ENOENT))
            << name;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(utf8(perform("<getLogFileNames/>")).c_str()));
    std::set<std::string> names;
    for (pugi::xml_node file : doc.child("LogFiles").children("FileName"))
        names.insert(file.attribute("name").value());
    EXPECT_EQ(names, (std::set<std::string>{"a.log", "b.txt"}));

    fs::remove(logs + "a.log");
    fs::remove(logs + "b.txt");
    EXPECT_EQ(perform("<getLogFileNames/>"), L"");
}

TEST_F(GlobalActions, DownloadedFilesLandInThePackageFolder)
{
    startAndLogin();
    const std::string package = folder(goxKOVAAssetUtils::kPackageFolder);
    EXPECT_EQ(utf8(perform("<downloadFile filePath=\"/BGP-1/optica-logo.png\"/>")), package + "optica-logo.png");
    EXPECT_EQ(TempHome::read(package + "optica-logo.png"),
              TempHome::read(KOVA_SOURCE_DIR "/samples/server/assets/optica-logo.png"));
    EXPECT_EQ(utf8(perform("<downloadFile filePath=\"\\BGP-1\\sub\\logo 2.png\"/>")), package + "logo 2.png");

    fs::create_directory(package + "taken.png");  // cannot be written
    for (const char* path : {"optica-logo.png", "/BGP-1", "//x.png", "/BGP-1/..", "/BGP-1/.", "/BGP-1/", "/BGP-1/taken.png"})
        EXPECT_EQ(perform(std::string("<downloadFile filePath=\"") + path + "\"/>"), L"Failed to download file") << path;

    EXPECT_EQ(perform("<clearPackageDirectory/>"), L"OK");
    EXPECT_FALSE(fs::exists(package + "optica-logo.png"));
}

// A link planted in the package folder is never written through: a download under its name is
// refused, and the file it points to keeps its bytes (or is not made). A download over an
// existing file that cannot be written whole leaves the old file as it was, and no temporary.
TEST_F(GlobalActions, ADownloadNeverWritesThroughALinkNorLosesTheOldFile)
{
    startAndLogin();
    const std::string package = folder(goxKOVAAssetUtils::kPackageFolder);
    const std::string victim = home.path() + "/victim.png";
    TempHome::write(victim, "the user's");
    fs::create_symlink(victim, package + "optica-logo.png");
    fs::create_symlink(home.path() + "/absent.png", package + "logo.png");
    for (const char* name : {"optica-logo.png", "logo.png"})
        EXPECT_EQ(perform(std::string("<downloadFile filePath=\"/BGP-1/") + name + "\"/>"), L"Failed to download file") << name;
    EXPECT_EQ(TempHome::read(victim), "the user's");
    EXPECT_FALSE(fs::exists(home.path() + "/absent.png"));

    fs::remove(package + "logo.png");
    TempHome::write(package + "logo.png", "old");
    // Files may grow to 8 bytes only: the download's write fails part way.
    const std::wstring answer = performWithFileSizeLimit("<downloadFile filePath=\"/BGP-1/logo.png\"/>", 8);
    EXPECT_EQ(answer, L"Failed to download file");
    EXPECT_EQ(TempHome::read(package + "logo.png"), "old");
    for (const auto& entry : fs::directory_iterator(package))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
    EXPECT_EQ(utf8(perform("<downloadFile filePath=\"/BGP-1/logo.png\"/>")), package + "logo.png");
    EXPECT_NE(TempHome::read(package + "logo.png"), "old");
}

// A download takes any name the file system takes (up to 255 bytes), keeps the permissions of
// the file it replaces (a file restricted to its owner stays so) and refuses, by name, a file the
// user made read-only, which keeps its bytes.
TEST_F(GlobalActions, ADownloadTakesAnyNameAndKeepsTheReplacedFilesPermissions)
{
    startAndLogin();
    const std::string package = folder(goxKOVAAssetUtils::kPackageFolder);
    const std::string logo = TempHome::read(KOVA_SOURCE_DIR "/samples/server/assets/optica-logo.png");
    const std::string longName = std::string(246, 'n') + ".png";
    ASSERT_EQ(longName.size(), 250u);
    EXPECT_EQ(utf8(perform("<downloadFile filePath=\"/BGP-1/" + longName + "\"/>")), package + longName);
    EXPECT_EQ(TempHome::read(package + longName), logo);

    TempHome::write(package + "logo.png", "old");
    fs::permissions(package + "logo.png", fs::perms(0600));
    EXPECT_EQ(utf8(perform("<downloadFile filePath=\"/BGP-1/logo.png\"/>")), package + "logo.png");
    EXPECT_EQ(TempHome::read(package + "logo.png"), logo);
    EXPECT_EQ(fs::status(package + "logo.png").permissions(), fs::perms(0600));

    kovatest::CachedLog log;
    TempHome::write(package + "logo.png", "the user's");
    fs::permissions(package + "logo.png", fs::perms(0444));
    EXPECT_EQ(perform("<downloadFile filePath=\"/BGP-1/logo.png\"/>"), L"Failed to download file");
    EXPECT_EQ(TempHome::read(package + "logo.png"), "the user's");
    EXPECT_EQ(fs::status(package + "logo.png").permissions(), fs::perms(0444));
    EXPECT_EQ(log.count("downloadFile: " + package + "logo.png could not be written: " + std::strerror(EACCES)), 1u);
    for (const auto& entry : fs::directory_iterator(package))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
}

// A package folder the plug-in did not make (no working-folder marker: a folder of the user's in
// a process folder named in the preferences) keeps its files; the action answers why.
TEST_F(GlobalActions, ClearingKeepsAPackageFolderThePluginDidNotMake)
{
    startAndLogin();
    const std::string package = folder(goxKOVAAssetUtils::kPackageFolder);
    const std::string marker = package + utf8(goxKOVAAssetUtils::kWorkingFolderMarker);
    ASSERT_TRUE(fs::remove(marker));
    fs::create_directory(package + "mine");
    TempHome::write(package + "mine/letter.txt", "the user's");
    TempHome::write(package + "notes.txt", "the user's");
    const std::wstring answer = perform("<clearPackageDirectory/>");
    EXPECT_EQ(answer.rfind(L"Failed to", 0), 0u) << utf8(answer);
    EXPECT_NE(answer.find(goxKOVAStringUtils::fromUTF8(package)), std::wstring::npos) << utf8(answer);
    EXPECT_TRUE(fs::exists(package + "notes.txt"));
    EXPECT_TRUE(fs::exists(package + "mine/letter.txt"));

    TempHome::write(marker, "");
    EXPECT_EQ(perform("<clearPackageDirectory/>"), L"OK");
    EXPECT_FALSE(fs::exists(package + "notes.txt"));
    EXPECT_FALSE(fs::exists(package + "mine/letter.txt"));
}

// A "tmp" that is a link to a folder of the user's holding a marker (and a package folder with
// one) is not the plug-in's: neither clearing nor the start-up empties it.
TEST_F(GlobalActions, ALinkedTmpFolderIsNeverEmptied)
{
    startAndLogin();
    const std::string tmp = folder(goxKOVAAssetUtils::kTmpFolder);
    const std::string marker = utf8(goxKOVAAssetUtils::kWorkingFolderMarker);
    const std::string users = home.path() + "/users-folder";
    fs::create_directories(users + "/package");
    for (const std::string& f : {users + "/" + marker, users + "/package/" + marker})
        TempHome::write(f, "");
    TempHome::write(users + "/letter.txt", "the user's");
    TempHome::write(users + "/package/notes.txt", "the user's");
    fs::remove_all(tmp);
    fs::create_directory_symlink(users, tmp.substr(0, tmp.size() - 1));
    EXPECT_EQ(perform("<clearPackageDirectory/>").rfind(L"Failed to", 0), 0u);
    goxKOVAUtils::startup();
    EXPECT_EQ(TempHome::read(users + "/letter.txt"), "the user's");
    EXPECT_EQ(TempHome::read(users + "/package/notes.txt"), "the user's");
}

// A racing process of the same user that swaps "tmp", or the package folder in it, for a link to
// a folder of its own (one that holds the working-folder marker, so a check by path through the
// link passes) never gets a start, a clearing or an upload to empty, pack, write or remove
// anything there: each folder is opened below the process folder without following a link and
// checked, emptied, packed and cleared through that one descriptor. The folder elsewhere keeps
// every byte over many starts and calls.
TEST_F(GlobalActions, ALinkSwappedInForTmpOrThePackageFolderNeverLeadsTheCleanUpOutside)
{
    startAndLogin();
    const std::string tmp = folder(goxKOVAAssetUtils::kTmpFolder);
    const std::string package = folder(goxKOVAAssetUtils::kPackageFolder);
    const std::string marker = utf8(goxKOVAAssetUtils::kWorkingFolderMarker);
    const std::string outside = home.path() + "/outside/";
    fs::create_directories(outside + "package/Links");
    for (const std::string& f : {outside, outside + "package/"}) {
        TempHome::write(f + marker, "");
        TempHome::write(f + "4.indd", "the user's document");
        TempHome::write(f + "4.indd.zip", "the user's archive");
    }
    TempHome::write(outside + "package/Links/logo.png", "the user's image");
    const auto before = kovatest::folderContents(outside);
    // The test fills the real package folder through a descriptor of its own, whatever its name
    // leads to meanwhile.
    const int packageFd = ::open(package.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(packageFd, 0);
    const auto put = [&](const char* name) {
        const int fd = ::openat(packageFd, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, "document bytes", 14), 14);
            ::close(fd);
        }
    };
    const std::pair<std::string, std::string> swapped[] = {
        {folder(goxKOVAAssetUtils::kProcessFolder), "tmp"}, {tmp, "package"}};
    for (const auto& [parent, name] : swapped) {
        kovatest::FolderSwapper swapper(parent, outside, name);
        // Sixty rounds, and on until a folder was swapped at least once; the minute is a guard.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int calls = 0;
        bool kept = true;
        while (kept && (calls < 60 || swapper.swaps() == 0) && std::chrono::steady_clock::now() < end) {
            ++calls;
            put("4.indd");
            goxKOVAUtils::startup();
            put("4.indd");
            perform("<clearPackageDirectory/>");
            put("4.indd");
            perform("<uploadPackage path=\"/packages/4.zip\"/>");
            kept = kovatest::folderContents(outside) == before;
        }
        const size_t swaps = swapper.stop();
        EXPECT_GT(swaps, 0u) << name << " was never swapped within the minute's guard";
        EXPECT_TRUE(kovatest::folderContents(outside) == before) << name << " swapped, after " << calls << " rounds";
    }
    // The folders are the plug-in's own again, and work as before.
    EXPECT_TRUE(goxKOVAAssetUtils::isWorkingFolder(goxKOVAStringUtils::fromUTF8(package)));
    put("4.indd");
    EXPECT_EQ(perform("<uploadPackage path=\"/packages/4.zip\"/>"), L"OK");
    EXPECT_FALSE(fs::exists(package + "4.indd"));
    EXPECT_FALSE(fs::exists(package + "4.indd.zip"));
    ::close(packageFd);
}

// A racing process of the same user exchanges tmp/package with a link to a folder elsewhere while
// files are downloaded into it: the folder elsewhere keeps every byte, and no temporary lands
// there; every download answered as done is in the real package folder.
TEST_F(GlobalActions, ADownloadNeverWritesIntoTheFolderASwappedPackageLinkPointsTo)
{
    startAndLogin();
    const std::string tmp = folder(goxKOVAAssetUtils::kTmpFolder);
    const std::string package = folder(goxKOVAAssetUtils::kPackageFolder);
    const std::string outside = home.path() + "/outside/";
    fs::create_directories(outside);
    TempHome::write(outside + "f.png", "the user's image");
    const auto before = kovatest::folderContents(outside);
    const int packageFd = ::open(package.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(packageFd, 0);
    struct stat own;
    ASSERT_EQ(::fstat(packageFd, &own), 0);
    int downloads = 0, done = 0;
    const size_t swaps = kovatest::writeWhileSwappingFolders(
        tmp, outside, 200, 30.0,
        [&] {
            ++downloads;
            if (perform("<downloadFile filePath=\"/BGP-1/f.png\"/>") != L"Failed to download file")
                ++done;
            return kovatest::folderContents(outside) == before;
        },
        "package");
    EXPECT_GT(swaps, 0u);
    EXPECT_TRUE(kovatest::folderContents(outside) == before) << "after " << downloads << " downloads";
    EXPECT_GT(done, 0) << "of " << downloads;
    // The real folder (by its descriptor) has the file.
    struct stat st;
    EXPECT_EQ(::fstatat(packageFd, "f.png", &st, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    ::close(packageFd);
}

// A download answered with an error status, dropped or cut off is a failure and leaves no file
// for the next package upload to pack.
TEST_F(GlobalActions, AFailedDownloadAnswersTheFailureAndLeavesNoFile)
{
    startAndLogin();
    const std::string package = folder(goxKOVAAssetUtils::kPackageFolder);
    for (const char* kind : {"http500", "drop", "truncated"}) {
        ASSERT_TRUE(server->injectFault("/IntegrationAPI/documentdownload", std::string("kind=") + kind + "&times=1"));
        EXPECT_EQ(perform("<downloadFile filePath=\"/BGP-1/logo.png\"/>"), L"Failed to download file") << kind;
        EXPECT_FALSE(fs::exists(package + "logo.png")) << kind;
        server->control("clear-faults");
    }
    EXPECT_EQ(utf8(perform("<downloadFile filePath=\"/BGP-1/logo.png\"/>")), package + "logo.png");
}

TEST_F(GlobalActions, PackagesAreZippedUploadedAndDeletedOnlyAfterSuccess)
{
    startAndLogin();
    const std::string package = folder(goxKOVAAssetUtils::kPackageFolder);
    TempHome::write(package + "4.indd", "document bytes");
    fs::create_directories(package + "Links");
    TempHome::write(package + "Links/optica-logo.png", "png bytes");
    TempHome::write(package + "notes.txt", "not packed");

    // A refused upload keeps the archive.
    ASSERT_TRUE(server->injectFault("/IntegrationAPI/fileupload", "kind=http500&times=1"));
    EXPECT_EQ(perform("<uploadPackage path=\"/packages/4.zip\"/>"), L"Failed to zip package");
    const std::string archive = package + "4.indd.zip";
    ASSERT_TRUE(fs::exists(archive));
    const std::string zipBytes = TempHome::read(archive);

    // The document stays until the server holds the package: packed again, uploaded byte for
    // byte, then both deleted.
    EXPECT_TRUE(fs::exists(package + "4.indd"));
    EXPECT_EQ(perform("<uploadPackage path=\"/packages/4.zip\"/>"), L"OK");
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_FALSE(fs::exists(package + "4.indd"));
    std::string stored;
    ASSERT_TRUE(server->uploadedFile("/packages/4.zip", stored));
    EXPECT_EQ(stored, zipBytes);
    TempHome::write(package + "check.zip", stored);
    const auto entries = kovatest::unzipEntries(package + "check.zip");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], std::make_pair(std::string("4.indd"), std::string("document bytes")));
    EXPECT_EQ(entries[1], std::make_pair(std::string("Links/optica-logo.png"), std::string("png bytes")));
}

// Links are never packed or sent, whatever they point at; a name that is not UTF-8 is passed
// over by name; a file that cannot be packed fails the package with every document still in place.
TEST_F(GlobalActions, PackingSkipsLinksAndBadNamesAndKeepsTheDocumentsOnFailure)
{
    startAndLogin();
    const std::string package = folder(goxKOVAAssetUtils::kPackageFolder);
    const std::string secret = folder(goxKOVAAssetUtils::kProcessFolder) + "secret.txt";
    TempHome::write(secret, "private bytes");
    TempHome::write(package + "4.indd", "document bytes");
    fs::create_directories(package + "Links");
    TempHome::write(package + "Links/logo.png", "png bytes");
    fs::create_symlink(secret, package + "0-secret.indd");
    fs::create_symlink(secret, package + "Links/secret.png");
    TempHome::write(package + "Links/bad-\xff\xfe.png", "not UTF-8");
    const std::string logs = folder(goxKOVAAssetUtils::kLogsFolder);
    fs::create_symlink(secret, logs + "secret.log");

    // A socket cannot be read: the package fails, nothing has left the folder, no archive stays.
    const std::string socketPath = package + "Links/socket.png";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(perform("<uploadPackage path=\"/packages/4.zip\"/>"), L"Failed to zip package");
    EXPECT_EQ(TempHome::read(package + "4.indd"), "document bytes");
    EXPECT_FALSE(fs::exists(package + "4.indd.zip"));
    ::close(fd);
    fs::remove(socketPath);

    const kovatest::CachedLog log;
    EXPECT_EQ(perform("<uploadPackage path=\"/packages/4.zip\"/>"), L"OK");
    std::string stored;
    ASSERT_TRUE(server->uploadedFile("/packages/4.zip", stored));
    EXPECT_EQ(stored.find("private bytes"), std::string::npos);
    TempHome::write(package + "check.zip", stored);
    const auto entries = kovatest::unzipEntries(package + "check.zip");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, "4.indd");
    EXPECT_EQ(entries[1].first, "Links/logo.png");
    EXPECT_EQ(log.count("0-secret.indd is not packed"), 1u);
    EXPECT_EQ(log.count("Links/secret.png is not packed"), 1u);
    EXPECT_EQ(log.count("bad-\\xff\\xfe.png"), 1u);

    EXPECT_EQ(perform("<uploadLogFile logFileName=\"secret.log\"/>"), L"Error #" + std::to_wstring(ELOOP));
    EXPECT_EQ(perform("<getLogFileNames/>").find(L"secret.log"), std::wstring::npos);
    EXPECT_EQ(TempHome::read(secret), "private bytes");
}

TEST_F(GlobalActions, AFolioIsKeptUnlessTheServerStoredIt)
{
    startAndLogin();
    const std::string folio = folder(goxKOVAAssetUtils::kFolioFolder) + "article.folio";
    TempHome::write(folio, "folio bytes");
    ASSERT_TRUE(server->injectFault("/IntegrationAPI/documentupload", "kind=http500&times=1"));
    EXPECT_EQ(perform("<uploadFolio/>"), L"Failed to upload folio");
    EXPECT_TRUE(fs::exists(folio));

    const std::string path = utf8(perform("<uploadFolio/>"));
    EXPECT_EQ(path.rfind("/documents/", 0), 0u) << path;
    std::string stored;
    ASSERT_TRUE(server->uploadedFile(path, stored));
    EXPECT_EQ(stored, "folio bytes");
    EXPECT_FALSE(fs::exists(folio));
}

std::string fetchAction(const std::string& id, const std::string& name, const std::string& url,
                        const std::string& workspace = "Main", const std::string& context = "1")
{
    return "<fetchAndUploadDocument documentID=\"" + id + "\" documentName=\"" + name + "\" contextID=\"" + context +
           "\" workspaceID=\"" + workspace + "\" requestURL=\"" + url + "\"/>";
}

// A link planted beside or in place of a file an action reads or writes in the process folder
// (the log options, their temporary, the folio, a package's archive, a fetched document in
// the server's folder)
// is never read or written through: the file outside keeps every byte, a dangling link makes
// none, and no outside bytes reach the server or the answer.
TEST_F(GlobalActions, NoActionReadsOrWritesThroughALinkInTheProcessFolder)
{
    kovatest::DataSetCopy data;
    data.write("templates/Catalogue 2026.indd", TempHome::read(KOVA_SOURCE_DIR "/samples/server/templates/GalleyDestination.indd"));
    startAndLogin(data.path());
    const std::string victim = home.path() + "/victim.txt";
    const std::string absent = home.path() + "/absent.txt";
    const std::string userText = "<goxLogOptions secret=\"the user's\"/>";
    const std::string processFolder = folder(goxKOVAAssetUtils::kProcessFolder);
    const std::string options = processFolder + "inKOVALogOptions.xml";
    const std::string sent = "<goxLogOptions><goxLogFile targetName=\"t\" file=\"job.log\"/></goxLogOptions>";
    struct Case {
        std::string link;
        std::function<std::wstring()> action;
    };
    const std::vector<Case> cases = {
        {options + ".new", [&] { return perform("<setLogConfig logFileSettings=\"" + base64(sent) + "\"/>"); }},
        {options, [&] { return perform("<setLogConfig logFileSettings=\"" + base64(sent) + "\"/>"); }},
        {options, [&] { return perform("<getLogConfig/>"); }},
        {folder(goxKOVAAssetUtils::kFolioFolder) + "article.folio", [&] { return perform("<uploadFolio/>"); }},
        {folder(goxKOVAAssetUtils::kPackageFolder) + "4.indd.zip",
         [&] {
             TempHome::write(folder(goxKOVAAssetUtils::kPackageFolder) + "4.indd", "document bytes");
             return perform("<uploadPackage path=\"/packages/4.zip\"/>");
         }},
        {folder(goxKOVAAssetUtils::kTmpFolder) + "Catalogue 2026.indd",
         [&] {
             host::Session::current().setServerEdition(true);
             const std::wstring answer = perform(fetchAction("DOC1", "Catalogue 2026.indd", "/restapi/documents/DOC1"));
             host::Session::current().setServerEdition(false);
             goxKOVAUtils::closeOpenDocument(goxKOVAStringUtils::fromUTF8(folder(goxKOVAAssetUtils::kTmpFolder) + "Catalogue 2026.indd"));
             return answer;
         }},
    };
    for (const Case& c : cases) {
        for (const bool dangling : {false, true}) {
            TempHome::write(victim, userText);
            fs::remove(absent);
            fs::remove(c.link);
            fs::create_symlink(dangling ? absent : victim, c.link);
            server->reset();
            const std::string answer = utf8(c.action());
            EXPECT_TRUE(TempHome::read(victim) == userText) << c.link << (dangling ? " dangling" : "");
            EXPECT_FALSE(fs::exists(absent)) << c.link << (dangling ? " dangling" : "");
            EXPECT_EQ(answer.find(base64(userText)), std::string::npos) << c.link << ": " << answer;
            for (const std::string& request : server->requests())
                EXPECT_EQ(request.find("the user's"), std::string::npos) << c.link;
            std::string uploaded;
            if (server->uploadedFile(answer, uploaded)) {
                EXPECT_NE(uploaded, userText) << c.link << (dangling ? " dangling" : "");
            }
            fs::remove(c.link);
        }
    }
}

TEST_F(GlobalActions, AServerDocumentIsFetchedAndSavedBack)
{
    // DOC1's file made a document the host can open.
    kovatest::DataSetCopy data;
    data.write("templates/Catalogue 2026.indd", TempHome::read(KOVA_SOURCE_DIR "/samples/server/templates/GalleyDestination.indd"));
    startAndLogin(data.path());
    // Each save logs its time in the document: a fixed clock keeps the two rounds' bytes alike.
    struct FixedClock {
        FixedClock() { host::Session::current().setClock(946684800); }
        ~FixedClock() { host::Session::current().setClock(std::nullopt); }
    } fixedClock;
    const std::string file = utf8(goxKOVAAssetUtils::getDocumentDetail(L"Catalogue 2026.indd"));
    fs::create_directories(fs::path(file).parent_path());
    EXPECT_EQ(perform(fetchAction("DOC1", "Catalogue 2026.indd", "/restapi/documents/DOC1")), L"OK");
    const std::vector<std::string> requests = server->requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].rfind("GET /restapi/documents/DOC1?workspace=Main&context=1 ", 0), 0u) << requests[0];
    const std::string objects = server->objects();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(objects.c_str()));
    const pugi::xml_node stored = doc.document_element().find_child_by_attribute("object", "id", "DOC1");
    ASSERT_TRUE(stored.child("document")) << "the save reached the server";
    EXPECT_TRUE(stored.child("document").child("page"));
    host::Database* first = host::Session::current().findDocument(file);
    ASSERT_NE(first, nullptr);
    const size_t closesBefore = host::Session::current().closeModes().size();
    const std::string firstBytes = storedDocument("DOC1");
    ASSERT_FALSE(firstBytes.empty());
    EXPECT_FALSE(firstBytes == TempHome::read(data.path() + "/templates/Catalogue 2026.indd")) << "the saved document";

    // The copy left open is changed but not saved: it is stale against the server's document.
    const host::UID layer = first->query<host::LayerList>(first->GetRootUID())->layers.back();
    host::FunctionCommand stale([&](host::Command&) { first->modify<host::DocumentLayer>(layer)->name = u"Stale layer"; });
    ASSERT_EQ(host::CmdUtils::ProcessCommand(&stale), host::kSuccess);

    // A second fetch closes that copy unsaved and saves the bytes it fetched: the server keeps
    // the same document, without the stale change.
    server->reset();
    EXPECT_EQ(perform(fetchAction("DOC1", "Catalogue 2026.indd", "/restapi/documents/DOC1")), L"OK");
    EXPECT_EQ(host::Session::current().closeModes().size(), closesBefore + 1);
    EXPECT_NE(host::Session::current().findDocument(file), nullptr);
    const std::string secondBytes = storedDocument("DOC1");
    EXPECT_EQ(secondBytes.find("Stale layer"), std::string::npos);
    EXPECT_TRUE(secondBytes == firstBytes) << "the server's document changed on the second round";
    goxKOVAUtils::closeOpenDocument(goxKOVAStringUtils::fromUTF8(file));
}

TEST_F(GlobalActions, FetchRequestsAreEncodedAndFailuresLeaveTheDocument)
{
    startAndLogin();
    const std::string failed = "Failed to open downloaded document for document with id >DOC1<";
    // The documents folder exists: a document that cannot be written is not fetched.
    const std::string file = utf8(goxKOVAAssetUtils::getDocumentDetail(L"Catalogue 2026.indd"));
    fs::create_directories(fs::path(file).parent_path());
    // Spaces in the path go out as "%20"; IDs holding "&" and "#" arrive intact.
    EXPECT_EQ(utf8(perform(fetchAction("DOC1", "x.indd", "/restapi/documents/DOC 1", "a&amp;b#c", "1 2"))), failed);
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests()[0].rfind("GET /restapi/documents/DOC%201?workspace=a%26b%23c&context=1%202 ", 0), 0u)
        << server->requests()[0];

    // A control character in the path: nothing sent.
    server->reset();
    EXPECT_EQ(utf8(perform(fetchAction("DOC1", "x.indd", "/restapi/documents/DOC1\nX"))), failed);
    EXPECT_TRUE(server->requests().empty());

    // An empty download writes nothing over the local document.
    TempHome::write(file, "local document");
    ASSERT_TRUE(server->injectFault("/restapi/documents/DOC1", "kind=empty&times=1"));
    EXPECT_EQ(utf8(perform(fetchAction("DOC1", "Catalogue 2026.indd", "/restapi/documents/DOC1"))), failed);
    EXPECT_EQ(TempHome::read(file), "local document");

    // A name leaving the documents folder is kept inside it.
    const std::string inside = utf8(goxKOVAAssetUtils::getDocumentDetail(L"../x.indd"));
    EXPECT_EQ(fs::path(inside).parent_path(), fs::path(file).parent_path());
}

// A document is fetched as a download: bounded by "DSL", not by the smaller "RSL". One past the
// bound is answered with the sentence that names it, and the local file keeps what it had; under
// a larger bound the same document (3 MB, past "RSL") arrives whole.
TEST_F(GlobalActions, AFetchedDocumentIsBoundedAsADownload)
{
    kovatest::DataSetCopy data;
    const std::string big(3 << 20, 'x');
    data.write("templates/Catalogue 2026.indd", big);
    startAndLogin(data.path());
    const std::string file = utf8(goxKOVAAssetUtils::getDocumentDetail(L"Catalogue 2026.indd"));
    fs::create_directories(fs::path(file).parent_path());
    TempHome::write(file, "local document");
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    const goxKOVAAppDataHolder original = preferences;
    preferences.replySizeLimit = 1;
    preferences.downloadSizeLimit = 2;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    EXPECT_EQ(utf8(perform(fetchAction("DOC1", "Catalogue 2026.indd", "/restapi/documents/DOC1"))),
              "Failed to open downloaded document for document with id >DOC1<: The server's reply passed the limit of 2 "
              "MB set by the preference \"DSL\"");
    EXPECT_EQ(TempHome::read(file), "local document");
    for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();

    preferences.downloadSizeLimit = 8;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    perform(fetchAction("DOC1", "Catalogue 2026.indd", "/restapi/documents/DOC1"));
    EXPECT_TRUE(TempHome::read(file) == big);
    goxKOVAUtils::setKOVAAppDataHolder(original);
}

// Under a umask that takes the owner's write bit (0222, 0277) a second download and a second
// change of the log options replace the files the first ones wrote.
TEST_F(GlobalActions, FilesWrittenUnderAStrictUmaskAreReplacedTheNextTime)
{
    startAndLogin();
    const std::string package = folder(goxKOVAAssetUtils::kPackageFolder);
    const std::string options = folder(goxKOVAAssetUtils::kProcessFolder) + "inKOVALogOptions.xml";
    const std::string sent = "<goxLogOptions><goxLogFile targetName=\"t\" file=\"job.log\"/></goxLogOptions>";
    for (const mode_t mask : {mode_t(0222), mode_t(0277)}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        fs::remove(package + "optica-logo.png");
        fs::remove(options);
        const mode_t before = ::umask(mask);
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            EXPECT_EQ(utf8(perform("<downloadFile filePath=\"/BGP-1/optica-logo.png\"/>")), package + "optica-logo.png");
            EXPECT_EQ(perform("<setLogConfig logFileSettings=\"" + base64(sent) + "\"/>"), L"OK");
        }
        ::umask(before);
    }
}

TEST_F(GlobalActions, APaginationRequestRunsThroughTheGlobalEntry)
{
    startAndLogin();
    fs::create_directories(utf8(goxKOVAUtils::getDocumentsFolder()));
    // The sample's paginated document reused, SEC1's mount of P101 taken out: no mounting.
    const std::wstring result = perform(
        "<autopage2 V=\"V-100\" actualDocID=\"APD1\" processInternalID=\"JOB1\"><setup dbIP=\"" + server->httpServer() +
        "\" user=\"demo\" pass=\"demo\"/><unmount sectionID=\"SEC1\" object=\"P101\" objectType=\"Product\"/></autopage2>");
    EXPECT_EQ(result.rfind(L"<autopage2 ", 0), 0u) << utf8(result);
    EXPECT_NE(result.find(L"actualDocID=\"APD1\" firstPage=\"5\""), std::wstring::npos) << utf8(result);
    EXPECT_EQ(calls("documentWrite"), 1);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(server->objects().c_str()));
    EXPECT_STREQ(doc.document_element().find_child_by_attribute("object", "id", "APD1").attribute("revision").value(), "2");
}

} // namespace goxGlobalXMLActionTest
