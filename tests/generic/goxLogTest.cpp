#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

#include <csignal>

#include <ctime>
#include <fstream>
#include <filesystem>
#include <regex>
#include <atomic>
#include <chrono>
#include <thread>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogConfigReader.h"
#include "goxLogMessage.h"
#include "support/TempHome.h"

namespace goxLogTest {

namespace {

namespace fs = std::filesystem;

size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A second log, for reading an options file without the process-wide instance.
struct FreshLog : goxLog {
    using goxLog::configPath;
    using goxLog::dynamicSettings;
};

class Log : public ::testing::Test {
protected:
    std::string options() const { return home.processFolder() + "inKOVALogOptions.xml"; }
    std::string logFile() const { return home.processFolder() + "logs/inKOVA.0.log"; }
    std::string logs() const { return home.processFolder() + "logs/"; }
    void writeOptions(const std::string& body) const
    {
        fs::create_directories(logs());
        TempHome::write(options(), body);
    }
    // Moves the options file's modification time on, as a later hand edit would.
    void touchLater(int seconds) const
    {
        struct stat st;
        ::stat(options().c_str(), &st);
        struct utimbuf times{st.st_mtime + seconds, st.st_mtime + seconds};
        ::utime(options().c_str(), &times);
    }
    // A target "t" writing into trace.log of the logs folder; 1 MB unless a size is given.
    std::string target(const std::string& attributes) const
    {
        const std::string size = attributes.find("maxsize") == std::string::npos ? "maxsize=\"1M\" " : "";
        return "<goxLogFile targetName=\"t\" file=\"" + logs() + "trace.log\" " + size + attributes + " />";
    }
    std::string trace(int n = 0) const
    {
        return TempHome::read(logs() + (n ? "trace." + std::to_string(n) + ".log" : "trace.log"));
    }

    TempHome home;
    goxLog* log = goxLog::it();
};

TEST_F(Log, DefaultOptionsFileAndFirstCategoryRule)
{
    log->initialise();
    // Initialisation reads the preferences, which asks whether recording is on: that category
    // is the first to be met.
    EXPECT_EQ(TempHome::read(options()),
              "<goxLogOptions>\n\t<goxLogFile cycle=\"1\" file=\"" + logFile() +
                  "\" history=\"20\" maxsize=\"10M\" targetName=\"goxLog\" />\n"
                  "\t<goxLogRule category=\"commsState\" level=\"warning\" target=\"goxLog\" />\n</goxLogOptions>\n");
    EXPECT_TRUE(fs::is_directory(home.processFolder() + "comms"));

    log->log(goxLog::debug, "myCat", "1:f", std::string("hidden debug"), true);
    log->log(goxLog::warning, "myCat", "2:f", std::string("shown warning"), true);
    log->log(goxLog::error, "myCat", "3:f", std::string("shown error"), true);
    const std::string written = TempHome::read(logFile());
    EXPECT_EQ(count(written, "hidden debug"), 0u);
    EXPECT_EQ(count(written, "shown warning"), 1u);
    EXPECT_EQ(count(written, "shown error"), 1u);
    log->saveAddedRules();
    EXPECT_EQ(count(TempHome::read(options()), "\t<goxLogRule category=\"myCat\" level=\"warning\" target=\"goxLog\" />\n"), 1u);
    EXPECT_EQ(log->getLastError(), L"shown error");
}

TEST_F(Log, QueuedMessagesAreWrittenInOrderAtInitialise)
{
    ASSERT_FALSE(log->isInitialised());
    EXPECT_TRUE(log->isOn(goxLog::msgplayback, "any"));
    log->log(goxLog::error, "catA", "", std::string("first"), true);
    log->log(goxLog::debug, "catA", "", std::string("not admitted"), true);
    log->log(goxLog::warning, "catB", "", std::wstring(L"second"), true);
    log->startLogMonitoring();
    log->initialise();
    EXPECT_TRUE(log->getCachedMessages().empty());
    const std::string written = TempHome::read(logFile());
    EXPECT_LT(written.find("first"), written.find("second"));
    EXPECT_EQ(written.find("not admitted"), std::string::npos);
    // Queued messages lose their monitor flag.
    EXPECT_TRUE(log->getMonitoredLogs().empty());
}

TEST_F(Log, EarlyQueueKeepsTheFirstMessagesAndReportsTheDroppedOnce)
{
    ASSERT_FALSE(log->isInitialised());
    const size_t cap = goxLog::kMaxCachedMessages;
    const size_t already = log->getCachedMessages().size();
    for (size_t i = already; i < cap + 25; ++i)
        log->log(goxLog::error, "flood", "", "message " + std::to_string(i), false);
    EXPECT_EQ(log->getCachedMessages().size(), cap);
    EXPECT_EQ(log->getDroppedMessageCount(), 25u);
    ASSERT_FALSE(log->getCachedMessages().empty());
    EXPECT_EQ(log->getCachedMessages().back().message, "message " + std::to_string(cap - 1));

    log->initialise();
    EXPECT_EQ(log->getDroppedMessageCount(), 0u);
    const std::string written = TempHome::read(logFile());
    EXPECT_NE(written.find("message " + std::to_string(cap - 1)), std::string::npos);
    EXPECT_EQ(written.find("message " + std::to_string(cap)), std::string::npos);
    EXPECT_EQ(count(written, "25 messages logged before the log was initialised were dropped"), 1u);
    // The report comes after the kept messages.
    EXPECT_GT(written.find("were dropped"), written.find("message " + std::to_string(cap - 1)));
}

TEST_F(Log, HeaderFormat)
{
    writeOptions("<goxLogOptions>" + target("") +
                 "<goxLogRule category=\"record\" level=\"debug\" target=\"t\" /></goxLogOptions>");
    log->initialise();
    log->log(goxLog::debug, "record", "370:logCommsMessage", std::string("hello"), true);
    log->log(goxLog::bgpInfo, "record", "", std::string("background"), true);
    log->log(goxLog::info, "record", "", std::string(""), true);
    log->log(goxLog::error, "record", "", std::string("after empty\n"), true);
    const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )";
    EXPECT_TRUE(std::regex_match(trace(), std::regex("^" + stamp + R"(DBG record\(370:logCommsMessage\) hello\n)" +
                                                     stamp + R"(record background\n)" +
                                                     stamp + "INF record " + stamp + R"(ERR record after empty\n$)")))
        << trace();
}

TEST_F(Log, SkipHeaderWritesMessagesOnly)
{
    writeOptions("<goxLogOptions>" + target("skipHeader=\"1\"") +
                 "<goxLogRule category=\"c\" level=\"info\" target=\"t\" /></goxLogOptions>");
    log->initialise();
    log->log(goxLog::info, "c", "1:f", std::string("one"), true);
    log->log(goxLog::info, "c", "1:f", std::string("two\n"), true);
    log->log(goxLog::debug, "c", "1:f", std::string("three"), true);
    EXPECT_EQ(trace(), "one\ntwo\n");
}

TEST_F(Log, RotationAtTheSizeLimit)
{
    writeOptions("<goxLogOptions>" + target("skipHeader=\"1\" maxsize=\"10\" history=\"2\"") +
                 "<goxLogRule category=\"c\" level=\"info\" target=\"t\" /></goxLogOptions>");
    log->initialise();
    for (const char* m : {"m1", "m2", "m3", "m4"})  // m4 meets a file of 9 bytes: still appended
        log->log(goxLog::info, "c", "", std::string(m), true);
    EXPECT_EQ(trace(), "m1\nm2\nm3\nm4\n");
    log->log(goxLog::info, "c", "", std::string("m5"), true);  // 12 bytes > 10: rotated first
    EXPECT_EQ(trace(), "m5\n");
    EXPECT_EQ(trace(1), "m1\nm2\nm3\nm4\n");
    for (const char* m : {"m6", "m7", "m8", "m9", "mA", "mB", "mC", "mD", "mE"})
        log->log(goxLog::info, "c", "", std::string(m), true);
    EXPECT_EQ(trace(), "mD\nmE\n");
    EXPECT_EQ(trace(1), "m9\nmA\nmB\nmC\n");
    EXPECT_EQ(trace(2), "m5\nm6\nm7\nm8\n");
    EXPECT_FALSE(fs::exists(logs() + "trace.3.log"));
}

TEST_F(Log, ZeroSizeLimitGivesOneLinePerFileAndCyclingStartsFresh)
{
    fs::create_directories(logs());
    TempHome::write(logs() + "trace.log", "from the last run\n");
    writeOptions("<goxLogOptions>" + target("skipHeader=\"1\" maxsize=\"0\" history=\"3\" cycle=\"1\"") +
                 "<goxLogRule category=\"c\" level=\"info\" target=\"t\" /></goxLogOptions>");
    log->initialise();
    EXPECT_EQ(trace(), "");
    EXPECT_EQ(trace(1), "from the last run\n");
    log->log(goxLog::info, "c", "", std::string("a"), true);
    log->log(goxLog::info, "c", "", std::string("b"), true);
    EXPECT_EQ(trace(), "b\n");
    EXPECT_EQ(trace(1), "a\n");
    EXPECT_EQ(trace(2), "from the last run\n");
    EXPECT_FALSE(fs::exists(logs() + "trace.3.log"));
}

TEST(LogFile, HistoryFileNames)
{
    struct Case { const char* file; int n; const char* name; };
    const Case cases[] = {
        {"/l/inKOVA.0.log", 3, "/l/inKOVA.3.log"},
        {"/l/inKOVA.0.log", 0, "/l/inKOVA.0.log"},
        {"/l/trace.log", 3, "/l/trace.3.log"},
        {"/l/trace", 12, "/l/trace.12"},
        {"/l/a.b.c.log", 1, "/l/a.b.1.log"},
        // A "." in a folder name stays where it is.
        {"/Users/first.last/logs/trace.log", 2, "/Users/first.last/logs/trace.2.log"},
        {"/Users/first.last/logs/trace", 2, "/Users/first.last/logs/trace.2"},
    };
    for (const Case& c : cases) {
        goxLogFile f;
        f.file = c.file;
        EXPECT_EQ(f.getHistoryFileName(c.n), c.name) << c.file;
    }
}

TEST_F(Log, OptionsAttributesAndLegacyTargetName)
{
    writeOptions("<goxLogOptions>"
                 "<goxLogFile name=\"old\" file=\"" + logs() + "a.log\" maxsize=\"5m\" history=\"\" skipHeader=\"true\" cycle=\"1\" />"
                 "<goxLogFile targetName=\"b\" maxsize=\"512\" history=\"7\" skipHeader=\"1\" />"
                 "<goxLogFile targetName=\"c\" maxsize=\"abc\" />"
                 "<group><goxLogRule category=\"nested\" level=\"warn\" target=\"b\" /></group>"
                 "</goxLogOptions>");
    log->initialise();
    const auto& t = log->getTargets();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].targetName, "old");
    EXPECT_EQ(t[0].maxSize, 5u * 1048576u);
    EXPECT_EQ(t[0].history, 0);
    EXPECT_FALSE(t[0].skipHeader);
    EXPECT_TRUE(t[0].cycle);
    EXPECT_EQ(t[1].maxSize, 512u);
    EXPECT_EQ(t[1].history, 7);
    EXPECT_TRUE(t[1].skipHeader);
    EXPECT_EQ(t[2].maxSize, 0u);
    ASSERT_EQ(log->getRules().size(), 2u);  // and commsState's
    EXPECT_EQ(log->getRules()[0].level, goxLog::warning);

    log->removeDynamicConfigSetting("none");  // saves
    const std::string saved = TempHome::read(options());
    EXPECT_NE(saved.find("<goxLogFile cycle=\"1\" file=\"" + logs() + "a.log\" maxsize=\"5M\" targetName=\"old\" />"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<goxLogFile history=\"7\" maxsize=\"512\" skipHeader=\"1\" targetName=\"b\" />"), std::string::npos);
    EXPECT_NE(saved.find("<goxLogRule category=\"nested\" level=\"warning\" target=\"b\" />"), std::string::npos);
}

TEST(LogFile, SizesAreWrittenInTheLargestExactUnit)
{
    const std::pair<uint32_t, const char*> cases[] = {
        {10485760, "maxsize=\"10M\""}, {1048576, "maxsize=\"1024K\""}, {1024, "maxsize=\"1024\""},
        {2147483648u, "maxsize=\"2G\""}, {1536, "maxsize=\"1536\""}, {3072, "maxsize=\"3K\""}};
    for (const auto& [size, text] : cases) {
        goxLogFile f;
        f.maxSize = size;
        EXPECT_NE(f.toXML().find(text), std::string::npos) << f.toXML();
    }
}

TEST_F(Log, BlankLinesInAHandEditedFileKeepTheRulesAfterThem)
{
    writeOptions("<goxLogOptions>\n\t" + target("") + "\n\n   \n\t<goxLogRule category=\"a\" level=\"debug\" target=\"t\" />\n"
                 "\n\t<goxLogRule category=\"b\" level=\"info\" target=\"t\" />\n</goxLogOptions>\n");
    log->initialise();
    ASSERT_EQ(log->getRules().size(), 3u);  // and commsState's
    EXPECT_TRUE(log->isOn(goxLog::debug, "a"));
    EXPECT_TRUE(log->isOn(goxLog::warning, "new"));  // adds a rule and saves
    EXPECT_FALSE(log->isOn(goxLog::info, "new"));
    const std::string saved = TempHome::read(options());
    EXPECT_EQ(count(saved, "category=\"a\""), 1u);
    EXPECT_EQ(count(saved, "category=\"b\""), 1u);
}

TEST_F(Log, RuleWithoutTargetAddsOneRuleOnly)
{
    writeOptions("<goxLogOptions>" + target("") + "<goxLogRule category=\"c\" level=\"debug\" /></goxLogOptions>");
    log->initialise();
    for (int i = 0; i < 3; ++i) {
        log->log(goxLog::warning, "c", "", std::string("w"), true);
        // Each round re-reads what the previous save wrote, as ten seconds later would.
        touchLater(20 * (i + 1));
        log->expireConfigCheck();
    }
    EXPECT_EQ(count(TempHome::read(options()), "category=\"c\""), 2u);
    EXPECT_EQ(count(trace(), " w\n"), 3u);
}

TEST_F(Log, DynamicSettingsAreEscapedOnSave)
{
    writeOptions("<goxLogOptions>" + target("") +
                 "<goxDynamicConfig name=\"x\" value=\"a &quot;b&quot; &lt;c&gt; &amp; d\" />"
                 "<goxDynamicConfig name=\"relinkAssetsWhenOpeningDocument\" value=\"yes\" /></goxLogOptions>");
    log->initialise();
    EXPECT_EQ(log->getDynamicConfigSetting("x"), "a \"b\" <c> & d");
    EXPECT_EQ(log->getDynamicConfigSetting("absent"), "");
    // The old relink switch turned the preference on at initialisation.
    EXPECT_TRUE(goxKOVAUtils::getKOVAAppDataHolder(false).autoRelinkAssets);

    log->removeDynamicConfigSetting("relinkAssetsWhenOpeningDocument");
    FreshLog fresh;
    fresh.configPath = options();
    goxLogConfigReader::readConfig(fresh);
    EXPECT_EQ(fresh.dynamicSettings.size(), 1u);
    EXPECT_EQ(fresh.getDynamicConfigSetting("x"), "a \"b\" <c> & d");
}

TEST_F(Log, HandEditTakesEffectAtTheNextLookAfterTenSeconds)
{
    log->initialise();
    EXPECT_FALSE(log->isOn(goxLog::debug, "edited"));  // its rule is added at warning
    log->saveAddedRules();
    std::string text = TempHome::read(options());
    const std::string from = "category=\"edited\" level=\"warning\"";
    text.replace(text.find(from), from.size(), "category=\"edited\" level=\"debug\"");
    TempHome::write(options(), text);
    touchLater(30);
    EXPECT_FALSE(log->isOn(goxLog::debug, "edited"));  // looked at less than ten seconds ago
    log->expireConfigCheck();
    EXPECT_TRUE(log->isOn(goxLog::debug, "edited"));
}

TEST_F(Log, LegacyOptionsFileIsMigrated)
{
    TempHome::write(home.path() + "/inKOVALogOptions.xml",
                    "<goxLogOptions><goxLogFile targetName=\"goxLog\" file=\"/old/place/inKOVA.0.log\" cycle=\"1\" history=\"2\" />"
                    "<goxLogRule category=\"kept\" level=\"debug\" target=\"goxLog\" /></goxLogOptions>");
    TempHome::write(home.path() + "/inKOVA.0.log", "old line\n");
    log->initialise();
    ASSERT_EQ(log->getTargets().size(), 1u);
    EXPECT_EQ(log->getTargets()[0].file, logFile());
    EXPECT_TRUE(log->isOn(goxLog::debug, "kept"));
    const std::string migrated = TempHome::read(options());
    EXPECT_NE(migrated.find("file=\"" + logFile() + "\""), std::string::npos);
    // A copy of the old log came along and was rotated by the fresh start; the old log stays.
    EXPECT_EQ(TempHome::read(home.processFolder() + "logs/inKOVA.1.log"), "old line\n");
    EXPECT_EQ(TempHome::read(home.path() + "/inKOVA.0.log"), "old line\n");
}

TEST_F(Log, MonitoringCollectsTheThreeMostSeriousLevels)
{
    writeOptions("<goxLogOptions>" + target("") + "<goxLogRule category=\"quiet\" level=\"error\" target=\"t\" /></goxLogOptions>");
    log->initialise();
    log->log(goxLog::warning, "quiet", "", std::string("not collected yet"), true);
    EXPECT_TRUE(log->startLogMonitoring());
    log->log(goxLog::warning, "quiet", "", std::string("warned"), true);   // written nowhere, collected
    log->log(goxLog::info, "quiet", "", std::string("info"), true);        // never collected
    log->log(goxLog::error, "quiet", "", std::string("unmonitored"), false);
    log->log(goxLog::bgpInfo, "quiet", "", std::wstring(L"background"), true);
    log->log(goxLog::error, "quiet", "", std::string(""), true);
    const auto monitored = log->getMonitoredLogs();
    ASSERT_EQ(monitored.size(), 3u);
    EXPECT_EQ(monitored.front().message, L"warned");
    EXPECT_EQ(log->getAutopageLogsForAppServer(false),
              L"\t<Log warning=\"warned\" />\n\t<Log info=\"background\" />\n\t<Log />\n");
    log->getAutopageLogsForAppServer(true);
    EXPECT_TRUE(log->getMonitoredLogs().empty());
    log->log(goxLog::error, "quiet", "", std::string("again"), true);
    log->stopLogMonitoring(false);
    log->log(goxLog::error, "quiet", "", std::string("stopped"), true);
    EXPECT_EQ(log->getMonitoredLogs().size(), 1u);
    log->stopLogMonitoring(true);
    EXPECT_TRUE(log->getMonitoredLogs().empty());
}

// A request's error scope starts with no error of an earlier request; a scope opened inside it (a
// place inside a script method) adds to its list rather than emptying it; the list and the last
// error stay for the caller to answer from until the next request starts.
TEST_F(Log, AnErrorScopeHoldsTheErrorsOfItsRequestAlone)
{
    writeOptions("<goxLogOptions>" + target("") + "<goxLogRule category=\"quiet\" level=\"error\" target=\"t\" /></goxLogOptions>");
    log->initialise();
    log->log(goxLog::error, "quiet", "", std::string("an earlier request's cause"), true);
    {
        const goxLog::ErrorScope request;
        EXPECT_TRUE(log->getLastError().empty());
        EXPECT_TRUE(log->getScopeErrors().empty());
        log->log(goxLog::error, "quiet", "", std::string("first"), true);
        log->log(goxLog::warning, "quiet", "", std::string("only a warning"), true);
        {
            const goxLog::ErrorScope place;
            EXPECT_EQ(log->getLastError(), L"first");
            log->log(goxLog::error, "quiet", "", std::wstring(L"second"), false);
        }
        log->log(goxLog::error, "quiet", "", std::string("third"), true);
    }
    log->log(goxLog::error, "quiet", "", std::string("after the request"), true);
    EXPECT_EQ(log->getScopeErrors(), (std::vector<std::wstring>{L"first", L"second", L"third"}));
    EXPECT_EQ(log->getLastError(), L"after the request");
    const goxLog::ErrorScope next;
    EXPECT_TRUE(log->getScopeErrors().empty());
    EXPECT_TRUE(log->getLastError().empty());
}

// Monitoring stays on from a login for as long as the process runs: it keeps the latest messages
// only, in order.
TEST_F(Log, MonitoringKeepsTheLatestMessagesOnly)
{
    writeOptions("<goxLogOptions>" + target("") + "<goxLogRule category=\"quiet\" level=\"error\" target=\"t\" /></goxLogOptions>");
    log->initialise();
    log->startLogMonitoring();
    const size_t many = goxLog::kMaxMonitoredMessages + 250;
    for (size_t i = 0; i < many; ++i)
        log->log(goxLog::warning, "quiet", "", "warning " + std::to_string(i), true);
    const auto monitored = log->getMonitoredLogs();
    ASSERT_EQ(monitored.size(), goxLog::kMaxMonitoredMessages);
    EXPECT_EQ(monitored.front().message, L"warning 250");
    EXPECT_EQ(monitored.back().message, L"warning " + std::to_wstring(many - 1));
    log->stopLogMonitoring(true);
}

TEST_F(Log, WideMessagesAreWrittenAsUTF8)
{
    log->initialise();
    log->log(goxLog::warning, "w", "", std::wstring(L"Gr\u00f6\u00dfe \u2713 \u65e5\u672c \U0001F600"), true);
    EXPECT_NE(TempHome::read(logFile()).find("Gr\xc3\xb6\xc3\x9f" "e \xe2\x9c\x93 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80\n"),
              std::string::npos);
}

TEST_F(Log, ProcessFolderChangeRelocatesTheLog)
{
    log->initialise();
    log->log(goxLog::error, "c", "", std::string("in the first folder"), true);
    const std::string other = home.path() + "/other";
    goxKOVAAppDataHolder prefs = goxKOVAUtils::getKOVAAppDataHolder(false);
    prefs.processFolder = goxKOVAStringUtils::fromUTF8(other);
    goxKOVAUtils::setKOVAAppDataHolder(prefs);
    log->log(goxLog::error, "c", "", std::string("in the second folder"), true);
    EXPECT_EQ(log->getConfigPath(), other + "/inKOVALogOptions.xml");
    EXPECT_NE(TempHome::read(other + "/logs/inKOVA.0.log").find("in the second folder"), std::string::npos);
    EXPECT_EQ(TempHome::read(logFile()).find("in the second folder"), std::string::npos);
}

// A stored or hand-edited options file is checked as it is read: a target whose file lies
// outside the logs folder is passed over with a warning naming it, and the user's file keeps
// every byte. Here the line breaks of "..<LF>" are joined away by the reading; a link to a
// folder outside is reached once ".." is taken lexically; a link is the last part.
TEST_F(Log, StoredTargetsOutsideTheLogsFolderArePassedOver)
{
    const std::string victim = home.path() + "/user.txt";
    const std::string userText(1900, 'u');
    TempHome::write(victim, userText);
    fs::create_directories(logs());
    fs::create_directory_symlink(home.path(), logs() + "outdir");
    fs::create_symlink(home.path() + "/absent.txt", logs() + "dangling.log");
    writeOptions("<goxLogOptions>\n<goxLogFile targetName=\"up\" file=\"" + logs() +
                 "..\n/..\n/..\n/user.txt\" cycle=\"1\" history=\"0\" />\n"
                 "<goxLogFile targetName=\"through\" file=\"nosuch/../outdir/user.txt\" cycle=\"1\" history=\"0\" />\n"
                 "<goxLogFile targetName=\"dangling\" file=\"dangling.log\" cycle=\"1\" history=\"0\" />\n" +
                 target("skipHeader=\"1\"") + "\n</goxLogOptions>\n");
    log->initialise();
    log->log(goxLog::warning, "c", "", std::string("a line"), true);
    ASSERT_EQ(log->getTargets().size(), 1u);
    EXPECT_EQ(log->getTargets()[0].targetName, "t");
    EXPECT_EQ(TempHome::read(victim), userText);
    EXPECT_FALSE(fs::exists(home.path() + "/absent.txt"));
    EXPECT_NE(trace().find("The log target through is not used"), std::string::npos) << trace();
    EXPECT_NE(trace().find("The log target dangling is not used"), std::string::npos) << trace();
    EXPECT_NE(trace().find("The log target up is not used: its file " + logs() + "../../../user.txt lies outside"),
              std::string::npos)
        << trace();
    EXPECT_NE(trace().find("a line"), std::string::npos);

    // A link planted in place of the log file afterwards is not written through either.
    fs::remove(logs() + "trace.log");
    fs::create_symlink(victim, logs() + "trace.log");
    log->log(goxLog::warning, "c", "", std::string("another line"), true);
    EXPECT_EQ(TempHome::read(victim), userText);
}

// A link planted at the options file's own path (or at the old log the migration copies) is
// never read or written through: the options are made anew beside it and moved over the link,
// so the file it points to keeps every byte and a dangling one makes no file outside.
TEST_F(Log, TheOptionsFileIsNeitherReadNorWrittenThroughALink)
{
    const std::string victim = home.path() + "/user.txt";
    const std::string absent = home.path() + "/absent.txt";
    const std::string userText = "<goxLogOptions><goxDynamicConfig name=\"stolen\" value=\"yes\" /></goxLogOptions>";
    const std::string legacy = home.path() + "/inKOVALogOptions.xml";
    struct Case {
        const char* name;
        bool dangling;
        bool migrate;
    };
    for (const Case& c : {Case{"link", false, false}, Case{"dangling link", true, false},
                          Case{"dangling link with old options", true, true}, Case{"link with old options", false, true}}) {
        log->resetForTesting();
        fs::remove_all(home.processFolder());
        fs::remove(legacy);
        fs::remove(home.path() + "/inKOVA.0.log");
        TempHome::write(victim, userText);
        fs::create_directories(logs());
        fs::create_symlink(c.dangling ? absent : victim, options());
        if (c.migrate) {
            TempHome::write(legacy, "<goxLogOptions><goxLogFile targetName=\"goxLog\" file=\"/old/place/inKOVA.0.log\" />"
                                    "<goxLogRule category=\"kept\" level=\"debug\" target=\"goxLog\" /></goxLogOptions>");
            TempHome::write(home.path() + "/inKOVA.0.log", "old line\n");
            fs::create_symlink(victim, logs() + "inKOVA.0.log");
        }
        log->initialise();
        log->log(goxLog::warning, "c", "", std::string("a line"), true);
        EXPECT_EQ(TempHome::read(victim), userText) << c.name;
        EXPECT_FALSE(fs::exists(absent)) << c.name;
        EXPECT_EQ(log->getDynamicConfigSetting("stolen"), "") << c.name;
        EXPECT_FALSE(fs::is_symlink(options())) << c.name;
        EXPECT_NE(TempHome::read(options()).find("<goxLogOptions>"), std::string::npos) << c.name;
        if (c.migrate) {
            EXPECT_TRUE(log->isOn(goxLog::debug, "kept")) << c.name;
        }
        fs::remove_all(home.processFolder() + "logs");
    }

    // A link planted once the log runs is not written through by the next save of the options.
    log->resetForTesting();
    fs::remove(legacy);
    log->initialise();
    fs::remove(options());
    fs::create_symlink(victim, options());
    log->log(goxLog::warning, "a new category", "", std::string("a line"), true);
    log->saveAddedRules();
    EXPECT_EQ(TempHome::read(victim), userText);
    EXPECT_FALSE(fs::is_symlink(options()));
}

// A stored huge history (a hand edit, or options written before the limit) no longer holds up
// every start: the target keeps the limit, with a warning naming it, and rotation stops at the
// first missing history file.
TEST_F(Log, AStoredHugeHistoryIsBoundedAndRotationStopsAtTheFirstGap)
{
    fs::create_directories(logs());
    TempHome::write(logs() + "trace.log", "current\n");
    TempHome::write(logs() + "trace.1.log", "one\n");
    TempHome::write(logs() + "trace.3.log", "after a gap\n");
    writeOptions("<goxLogOptions>" + target("skipHeader=\"1\" history=\"2147483647\" cycle=\"1\"") + "</goxLogOptions>");
    log->initialise();
    ASSERT_EQ(log->getTargets().size(), 1u);
    EXPECT_EQ(log->getTargets()[0].history, goxLogFile::kMaxHistory);
    EXPECT_NE(trace().find("keeps at most 500 history files"), std::string::npos) << trace();
    EXPECT_EQ(trace(1), "current\n");
    EXPECT_EQ(trace(2), "one\n");
    EXPECT_EQ(trace(3), "after a gap\n");
    EXPECT_FALSE(fs::exists(logs() + "trace.4.log"));
}

// The bytes this process has read from files so far (the kernel's count of every read).
uint64_t bytesRead()
{
    std::ifstream in("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (in >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// An options file larger than the 1 MB that preferences may hold (a hand edit gone wrong, a
// file filled by something else) is not read whole at every start: it is passed over with a
// warning naming it, the default options stand in for it, and it is never written over, also
// when the log meets a new category. The file's own target and rules are not used.
TEST_F(Log, AnOptionsFileLargerThanOneMegabyteIsPassedOverAndKept)
{
    const std::string valid = "<goxLogOptions>" + target("skipHeader=\"1\"") +
                              "<goxLogRule category=\"c\" level=\"debug\" target=\"t\" /></goxLogOptions>\n";
    for (const uint64_t size : {uint64_t(64) << 20, uint64_t(2) << 20}) {
        SCOPED_TRACE(size);
        log->resetForTesting();
        fs::remove_all(home.processFolder());
        writeOptions(valid);
        // A sparse file of the size: the valid options, then nothing but zero bytes.
        fs::resize_file(options(), size);
        const uint64_t before = bytesRead();
        log->initialise();
        log->log(goxLog::warning, "new category", "", std::string("a line"), true);
        log->log(goxLog::debug, "c", "", std::string("a debug line"), true);
        EXPECT_LT(bytesRead() - before, uint64_t(2) << 20) << "the options file is not read whole";
        ASSERT_EQ(log->getTargets().size(), 1u);
        EXPECT_EQ(log->getTargets()[0].file, logFile());
        const std::string written = TempHome::read(logFile());
        EXPECT_NE(written.find("The log options file " + options() +
                               " is larger than 1 MB: it is passed over and the default options are used"),
                  std::string::npos)
            << written;
        EXPECT_NE(written.find("a line"), std::string::npos) << written;
        EXPECT_EQ(written.find("a debug line"), std::string::npos);
        EXPECT_FALSE(fs::exists(logs() + "trace.log"));
        EXPECT_EQ(fs::file_size(options()), size);
        std::ifstream in(options(), std::ios::binary);
        std::string start(valid.size(), '\0');
        in.read(&start[0], static_cast<std::streamsize>(start.size()));
        EXPECT_EQ(start, valid);
    }

    // Cut back to its options by hand, the file is read again at the next look.
    fs::resize_file(options(), valid.size());
    touchLater(60);
    log->expireConfigCheck();
    log->log(goxLog::debug, "c", "", std::string("read again"), true);
    EXPECT_NE(trace().find("read again"), std::string::npos);

    // An old options file as large is not taken over: new options are made, the old file kept.
    log->resetForTesting();
    fs::remove_all(home.processFolder());
    const std::string legacy = home.path() + "/inKOVALogOptions.xml";
    TempHome::write(legacy, valid);
    fs::resize_file(legacy, uintmax_t(2) << 20);
    fs::create_directories(logs());
    log->initialise();
    log->log(goxLog::warning, "c", "", std::string("a line"), true);
    EXPECT_EQ(fs::file_size(legacy), uintmax_t(2) << 20);
    EXPECT_NE(TempHome::read(options()).find("targetName=\"goxLog\""), std::string::npos);
    EXPECT_NE(TempHome::read(logFile()).find("The old log options file " + legacy + " is larger than 1 MB: it is not taken over"),
              std::string::npos)
        << TempHome::read(logFile());
}

// When every stored target is passed over, the log falls back to the default target in the
// logs folder, so that the warnings saying why reach a file; the rules of the passed-over
// target write there too. The options file is left as the user wrote it.
TEST_F(Log, WhenTheOnlyStoredTargetIsPassedOverTheDefaultTargetTakesItsPlace)
{
    const std::string stored = "<goxLogOptions>\n<goxLogFile targetName=\"up\" file=\"" + home.path() +
                               "/outside.log\" />\n<goxLogRule category=\"c\" level=\"debug\" target=\"up\" />\n"
                               "</goxLogOptions>\n";
    writeOptions(stored);
    log->initialise();
    log->log(goxLog::debug, "c", "", std::string("a debug line"), true);
    log->log(goxLog::warning, "new category", "", std::string("a line"), true);
    ASSERT_EQ(log->getTargets().size(), 1u);
    EXPECT_EQ(log->getTargets()[0].file, logFile());
    const std::string written = TempHome::read(logFile());
    EXPECT_NE(written.find("The log target up is not used: its file " + home.path() + "/outside.log lies outside"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("a debug line"), std::string::npos) << written;
    EXPECT_NE(written.find("a line"), std::string::npos) << written;
    EXPECT_FALSE(fs::exists(home.path() + "/outside.log"));
    EXPECT_EQ(TempHome::read(options()), stored);
}

TEST_F(Log, RuleNamingAMissingTargetSilencesItsCategory)
{
    writeOptions("<goxLogOptions>" + target("") + "<goxLogRule category=\"c\" level=\"debug\" target=\"gone\" /></goxLogOptions>");
    log->initialise();
    EXPECT_FALSE(log->isOn(goxLog::error, "c"));
    log->log(goxLog::error, "c", "", std::string("lost"), true);
    EXPECT_EQ(trace().find("lost"), std::string::npos);
}


// The options file is written once per change of the options, not once per category met: a
// start writes once, with every category it met, and the categories met later are written
// together at the next look at the file. A hand edit made meanwhile is kept.
TEST_F(Log, TheOptionsAreWrittenOncePerChangeNotOncePerCategory)
{
    for (int i = 0; i < 5; ++i)
        log->log(goxLog::warning, "queued" + std::to_string(i), "", std::string("early"), false);
    log->initialise();
    EXPECT_EQ(log->getConfigWriteCount(), 1u);
    std::string saved = TempHome::read(options());
    for (const std::string category : {"queued0", "queued4", "commsState"})
        EXPECT_EQ(count(saved, "category=\"" + category + "\""), 1u) << saved;

    for (int i = 0; i < 10; ++i)
        log->log(goxLog::warning, "met" + std::to_string(i), "", std::string("a line"), true);
    EXPECT_EQ(log->getConfigWriteCount(), 1u);
    EXPECT_EQ(TempHome::read(options()), saved);

    // A hand edit before the next look stays, with the categories met added to it.
    const std::string from = "category=\"queued0\" level=\"warning\"";
    saved.replace(saved.find(from), from.size(), "category=\"queued0\" level=\"debug\"");
    TempHome::write(options(), saved);
    touchLater(30);
    log->expireConfigCheck();
    log->log(goxLog::warning, "met0", "", std::string("another line"), true);
    EXPECT_EQ(log->getConfigWriteCount(), 2u);
    saved = TempHome::read(options());
    EXPECT_EQ(count(saved, "category=\"queued0\" level=\"debug\""), 1u) << saved;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(count(saved, "category=\"met" + std::to_string(i) + "\""), 1u) << saved;
    EXPECT_TRUE(log->isOn(goxLog::debug, "queued0"));

    // Nothing changed, nothing written; a category met is written when asked (an action reading
    // the options back, a shutdown).
    log->saveAddedRules();
    log->removeDynamicConfigSetting("absent");
    EXPECT_EQ(log->getConfigWriteCount(), 2u);
    log->log(goxLog::warning, "late", "", std::string("a line"), true);
    log->setShuttingDown(true);
    EXPECT_EQ(log->getConfigWriteCount(), 3u);
    EXPECT_EQ(count(TempHome::read(options()), "category=\"late\""), 1u);
}

// A link planted at a log file's name (symbolic or hard, to a file outside), or a pipe, is never
// written through, cut or blocked on: a fresh start with no history, a line appended and a
// rotation each leave it as it is, a new file takes the name, and a warning names it.
TEST_F(Log, ALinkAtALogFileIsNeverWrittenThrough)
{
    const std::string outside = home.path() + "/outside.txt";
    const std::string outsideText = "the user's own file\n";
    enum Kind { Hard, Symbolic, Pipe };
    struct Case {
        const char* name;
        Kind kind;
        bool atStart;
    };
    const auto plant = [&](Kind kind, const std::string& at) {
        fs::remove(at);
        if (kind == Hard)
            fs::create_hard_link(outside, at);
        else if (kind == Symbolic)
            fs::create_symlink(outside, at);
        else
            ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
    };
    for (const Case& c : {Case{"hard link at start", Hard, true}, Case{"symbolic link at start", Symbolic, true},
                          Case{"pipe at start", Pipe, true}, Case{"hard link while running", Hard, false},
                          Case{"symbolic link while running", Symbolic, false}, Case{"pipe while running", Pipe, false}}) {
        SCOPED_TRACE(c.name);
        log->resetForTesting();
        fs::remove_all(home.processFolder());
        TempHome::write(outside, outsideText);
        writeOptions("<goxLogOptions>" + target("skipHeader=\"1\" history=\"0\" cycle=\"1\"") + "</goxLogOptions>");
        if (c.atStart)
            plant(c.kind, logs() + "trace.log");
        log->initialise();
        if (!c.atStart)
            plant(c.kind, logs() + "trace.log");
        log->log(goxLog::warning, "c", "", std::string("a line"), true);
        EXPECT_EQ(TempHome::read(outside), outsideText);
        // A symbolic link stored as a target's file passes the target over as the options are read.
        if (c.kind == Symbolic && c.atStart)
            continue;
        EXPECT_EQ(fs::hard_link_count(outside), 1u);
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(logs() + "trace.log")));
        EXPECT_NE(trace().find("a line\n"), std::string::npos) << trace();
        if (!c.atStart) {
            EXPECT_NE(trace().find("The log file " + logs() + "trace.log " +
                                   (c.kind == Hard ? "has another name (a hard link)"
                                                   : c.kind == Symbolic ? "is a symbolic link" : "is not a regular file") +
                                   ": it is not written into, a new file takes its place"),
                      std::string::npos)
                << trace();
        }
    }

    // Rotation at the size limit with history files: the linked file only moves by name.
    log->resetForTesting();
    fs::remove_all(home.processFolder());
    writeOptions("<goxLogOptions>" + target("skipHeader=\"1\" history=\"1\" maxsize=\"4\"") + "</goxLogOptions>");
    log->initialise();
    log->log(goxLog::warning, "c", "", std::string("first"), true);
    log->log(goxLog::warning, "c", "", std::string("second"), true);
    plant(Hard, logs() + "trace.1.log");
    log->log(goxLog::warning, "c", "", std::string("third"), true);
    EXPECT_EQ(TempHome::read(outside), outsideText);
    EXPECT_EQ(trace(), "third\n");
    EXPECT_EQ(trace(1), "second\n");
}

// A process swapping a hard link and a symbolic link to an outside file in at a log file's name,
// as fast as it can, never gets a byte of the log into that file, whatever the log does meanwhile:
// append, rotate, start afresh with and without history.
TEST_F(Log, ALinkSwappedInAtALogFileInALoopIsNeverWrittenThrough)
{
    const std::string outside = home.path() + "/outside.txt";
    const std::string outsideText(4096, 'o');
    TempHome::write(outside, outsideText);
    writeOptions("<goxLogOptions>" + target("skipHeader=\"1\" history=\"0\" maxsize=\"64\" cycle=\"1\"") +
                 "<goxLogFile targetName=\"h\" file=\"" + logs() + "kept.log\" maxsize=\"64\" history=\"2\" cycle=\"1\" />"
                 "<goxLogRule category=\"h\" level=\"debug\" target=\"h\" /></goxLogOptions>");
    log->initialise();
    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    std::thread swapper([&] {
        const std::string hard = logs() + "swap-hard", soft = logs() + "swap-soft";
        for (long i = 0; !stop; ++i) {
            for (const std::string& name : {logs() + "trace.log", logs() + "kept.log"}) {
                if (i % 2 == 0) {
                    ::unlink(hard.c_str());
                    if (::link(outside.c_str(), hard.c_str()) == 0)
                        ::rename(hard.c_str(), name.c_str());
                } else {
                    ::unlink(soft.c_str());
                    if (::symlink(outside.c_str(), soft.c_str()) == 0)
                        ::rename(soft.c_str(), name.c_str());
                }
            }
            ++swaps;
        }
    });
    // A few thousand lines and a hundred swaps at least, however fast the two threads run; the
    // minute is only a guard.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    long lines = 0;
    while ((lines < 4000 || swaps.load() <= 100) && std::chrono::steady_clock::now() < end) {
        log->log(goxLog::warning, "c", "", std::string("a line of the log"), true);
        log->log(goxLog::debug, "h", "", std::string("a line of the log"), true);
        if (++lines % 16 == 0)
            log->cycleLogFiles();
    }
    stop = true;
    swapper.join();
    EXPECT_GT(swaps.load(), 100) << "the swapping thread made too few swaps within the minute's guard";
    EXPECT_TRUE(TempHome::read(outside) == outsideText) << "the outside file changed";
}

// An options file saved with a UTF-8 byte order mark is read as without one; options naming no
// target at all fall back to the default target, with a warning, which is not written into them.
TEST_F(Log, AByteOrderMarkIsPassedOverAndOptionsWithoutATargetFallBack)
{
    writeOptions("\xEF\xBB\xBF<goxLogOptions>\n\t" + target("skipHeader=\"1\"") +
                 "\n\t<goxLogRule category=\"c\" level=\"debug\" target=\"t\" />\n</goxLogOptions>\n");
    log->initialise();
    log->log(goxLog::debug, "c", "", std::string("a debug line"), true);
    ASSERT_EQ(log->getTargets().size(), 1u);
    EXPECT_EQ(log->getTargets()[0].targetName, "t");
    EXPECT_EQ(trace(), "a debug line\n");

    for (const std::string& stored : {std::string("<goxLogOptions>\n\t<goxLogRule category=\"c\" level=\"debug\" target=\"t\" />\n</goxLogOptions>\n"),
                                      std::string("\xEF\xBB\xBF<goxLogOptions></goxLogOptions>\n"), std::string("<goxLogOptions/>\n")}) {
        SCOPED_TRACE(stored);
        log->resetForTesting();
        fs::remove_all(home.processFolder());
        writeOptions(stored);
        log->initialise();
        log->log(goxLog::warning, "d", "", std::string("a line"), true);
        ASSERT_EQ(log->getTargets().size(), 1u);
        EXPECT_EQ(log->getTargets()[0].file, logFile());
        const std::string written = TempHome::read(logFile());
        EXPECT_NE(written.find("The log options file " + options() + " names no log target"), std::string::npos) << written;
        EXPECT_NE(written.find("a line"), std::string::npos) << written;
        // The options keep their rules and settings, and gain none of the default target.
        log->saveAddedRules();
        const std::string saved = TempHome::read(options());
        EXPECT_EQ(saved.find("<goxLogFile"), std::string::npos) << saved;
        EXPECT_NE(saved.find("<goxLogRule category=\"d\" level=\"warning\" target=\"goxLog\" />"), std::string::npos) << saved;
    }
}

// Options written by someone else (a second change sent by an action, a hand edit, the other
// plug-in) moved over the file within the same second as the log's own last write are told by
// the file's identity, not by its time in whole seconds: they are read before the categories the
// log met are added, never written over.
TEST_F(Log, OptionsWrittenByOthersWithinTheSameSecondAreReadBeforeTheLogAddsToThem)
{
    const auto stored = [&](const char* level) {
        return "<goxLogOptions>\n\t" + target("skipHeader=\"1\"") + "\n\t<goxLogRule category=\"job\" level=\"" + level +
               "\" target=\"t\" />\n\t<goxDynamicConfig name=\"x\" value=\"1\" />\n</goxLogOptions>\n";
    };
    // Theirs: moved over the file, as every writer does, and stamped with the time of what it
    // replaces to the nanosecond (a file system with coarse time stamps gives that within a second).
    const auto writeTheirs = [&](const std::string& theirs) {
        struct stat before;
        ASSERT_EQ(::stat(options().c_str(), &before), 0);
        TempHome::write(options() + ".theirs", theirs);
        ASSERT_EQ(std::rename((options() + ".theirs").c_str(), options().c_str()), 0);
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, options().c_str(), times, 0), 0);
    };
    writeOptions(stored("error"));
    log->initialise();
    log->log(goxLog::warning, "met", "", std::string("a line"), true);
    writeTheirs(stored("debug"));  // as long as what it replaces
    log->saveAddedRules();  // as an action reading the options back, the next look or a shutdown
    const std::string saved = TempHome::read(options());
    EXPECT_EQ(count(saved, "<goxLogRule category=\"job\" level=\"debug\" target=\"t\" />"), 1u) << saved;
    EXPECT_EQ(count(saved, "category=\"job\""), 1u) << saved;
    EXPECT_EQ(count(saved, "<goxLogRule category=\"met\" level=\"warning\" target=\"t\" />"), 1u) << saved;
    log->expireConfigCheck();
    log->log(goxLog::debug, "job", "", std::string("a debug line"), true);
    EXPECT_EQ(count(trace(), "a debug line\n"), 1u) << trace();

    // A dynamic setting removed is taken out of theirs too.
    writeTheirs(stored("info"));
    log->removeDynamicConfigSetting("x");
    EXPECT_EQ(count(TempHome::read(options()), "category=\"job\" level=\"info\""), 1u) << TempHome::read(options());
    EXPECT_EQ(count(TempHome::read(options()), "goxDynamicConfig"), 0u) << TempHome::read(options());

    // The next start reads them so.
    log->resetForTesting();
    log->initialise();
    EXPECT_TRUE(log->isOn(goxLog::info, "job"));
    EXPECT_FALSE(log->isOn(goxLog::debug, "job"));
}

// Options the reader cannot take as log options (UTF-16, a root indented on its line, a root
// without its closing element, a second byte order mark, no options at all) are left as written,
// whatever the log meets and at every start: the default target stands in, with a warning that
// the file could not be read. Put right, the file is read at the next look.
TEST_F(Log, OptionsThatDoNotParseAreLeftAsWritten)
{
    const std::string body = target("skipHeader=\"1\"") + "\n\t<goxLogRule category=\"c\" level=\"debug\" target=\"t\" />";
    const std::string good = "<goxLogOptions>\n\t" + body + "\n</goxLogOptions>\n";
    std::string utf16 = "\xFF\xFE";
    for (const char c : good)
        utf16 += std::string(1, c) + '\0';
    struct Case {
        const char* name;
        std::string stored;
    };
    for (const Case& c : {Case{"UTF-16", utf16}, Case{"indented root", "  <goxLogOptions>\n\t" + body + "\n</goxLogOptions>\n"},
                          Case{"no closing element", "<goxLogOptions>\n\t" + body + "\n"},
                          Case{"two byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + good}, Case{"no options", "not options\n"},
                          Case{"text after the closing element", good + "<!-- edited -->\nmore\n"},
                          Case{"the closing element inside a comment", "<goxLogOptions>\n\t" + body + "\n<!-- </goxLogOptions> -->\n"},
                          Case{"a comment left open", good + "<!-- edited\n"}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home.processFolder());
        writeOptions(c.stored);
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            log->resetForTesting();
            log->initialise();
            log->log(goxLog::warning, "new category", "", std::string("a line"), true);
            log->log(goxLog::debug, "c", "", std::string("a debug line"), true);
            log->saveAddedRules();
            log->setShuttingDown(true);
            EXPECT_TRUE(TempHome::read(options()) == c.stored) << TempHome::read(options());
            ASSERT_EQ(log->getTargets().size(), 1u);
            EXPECT_EQ(log->getTargets()[0].file, logFile());
            const std::string written = TempHome::read(logFile());
            EXPECT_NE(written.find("The log options file " + options() +
                                   " cannot be read as log options: it is left as it is and the default options are used"),
                      std::string::npos)
                << written;
            EXPECT_NE(written.find("a line"), std::string::npos) << written;
            EXPECT_FALSE(fs::exists(logs() + "trace.log"));
        }
    }

    log->resetForTesting();
    log->initialise();
    writeOptions(good);
    log->expireConfigCheck();
    log->log(goxLog::debug, "c", "", std::string("read again"), true);
    EXPECT_EQ(trace(), "read again\n");

    // Old options as unreadable are not taken over: new options are made, the old file kept.
    log->resetForTesting();
    fs::remove_all(home.processFolder());
    fs::create_directories(logs());
    const std::string legacy = home.path() + "/inKOVALogOptions.xml";
    const std::string indented = "  <goxLogOptions>\n\t" + body + "\n</goxLogOptions>\n";
    TempHome::write(legacy, indented);
    log->initialise();
    log->log(goxLog::warning, "c", "", std::string("a line"), true);
    EXPECT_EQ(TempHome::read(legacy), indented);
    EXPECT_NE(TempHome::read(options()).find("targetName=\"goxLog\""), std::string::npos) << TempHome::read(options());
    EXPECT_NE(TempHome::read(logFile()).find("The old log options file " + legacy + " cannot be read as log options: it is not taken over"),
              std::string::npos)
        << TempHome::read(logFile());
}

// A hand edit often leaves a comment after the root's closing element: comments and white space
// there are passed over, and the options are read, used and saved back with the categories met.
TEST_F(Log, CommentsAfterTheRootAreRead)
{
    const std::string good = "<goxLogOptions>\n\t" + target("skipHeader=\"1\"") +
                             "\n\t<goxLogRule category=\"c\" level=\"debug\" target=\"t\" />\n</goxLogOptions>";
    for (const std::string& stored : {good + "\n<!-- edited by hand -->\n", good + " <!-- edited by hand -->",
                                      good + "\n\n<!-- edited\n  by hand -->\n\t<!---->\n\n"}) {
        SCOPED_TRACE(stored);
        log->resetForTesting();
        fs::remove_all(home.processFolder());
        writeOptions(stored);
        log->initialise();
        log->log(goxLog::debug, "c", "", std::string("a debug line"), true);
        log->log(goxLog::warning, "new category", "", std::string("a warning"), true);
        EXPECT_EQ(trace(), "a debug line\na warning\n");
        log->saveAddedRules();
        const std::string saved = TempHome::read(options());
        EXPECT_NE(saved.find("<goxLogRule category=\"c\" level=\"debug\" target=\"t\" />"), std::string::npos) << saved;
        EXPECT_NE(saved.find("<goxLogRule category=\"new category\" level=\"warning\" target=\"t\" />"), std::string::npos)
            << saved;
    }
}

// While the default target stands in for options naming none, every rule naming a target that
// is not there writes into it, at the rule's level; the file keeps the names the user gave, so
// the next start does the same.
TEST_F(Log, OptionsNamingNoTargetWriteTheirRulesIntoTheDefaultTarget)
{
    writeOptions("<goxLogOptions>\n\t<goxLogRule category=\"job\" level=\"debug\" target=\"t\" />\n</goxLogOptions>\n");
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        log->resetForTesting();
        log->initialise();
        log->log(goxLog::debug, "job", "", "a debug line " + std::to_string(start), true);
        log->log(goxLog::error, "job", "", "an error line " + std::to_string(start), true);
        log->log(goxLog::debug, "other", "", std::string("not admitted"), true);
        const std::string written = TempHome::read(logFile());
        EXPECT_NE(written.find("a debug line " + std::to_string(start)), std::string::npos) << written;
        EXPECT_NE(written.find("an error line " + std::to_string(start)), std::string::npos) << written;
        EXPECT_EQ(written.find("not admitted"), std::string::npos) << written;
        log->setShuttingDown(true);
        const std::string saved = TempHome::read(options());
        EXPECT_EQ(count(saved, "<goxLogRule category=\"job\" level=\"debug\" target=\"t\" />"), 1u) << saved;
        EXPECT_EQ(saved.find("<goxLogFile"), std::string::npos) << saved;
    }
}

// Under a umask that takes the owner's write bit (0222, 0277) every log file the log makes (a
// fresh start's, a rotation's, one made by its first line) is still the owner's to read and
// write, so that the next line is appended.
TEST_F(Log, LogFilesStayTheOwnersToWriteWhateverTheUmask)
{
    for (const mode_t mask : {mode_t(0222), mode_t(0277)}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        log->resetForTesting();
        fs::remove_all(home.processFolder());
        writeOptions("<goxLogOptions>" + target("skipHeader=\"1\" maxsize=\"8\" history=\"1\" cycle=\"1\"") +
                     "<goxLogFile targetName=\"later\" file=\"later.log\" skipHeader=\"1\" maxsize=\"1M\" />"
                     "<goxLogRule category=\"c\" level=\"info\" target=\"t\" />"
                     "<goxLogRule category=\"l\" level=\"info\" target=\"later\" /></goxLogOptions>");
        const mode_t before = ::umask(mask);
        log->initialise();
        for (const char* line : {"one", "two", "three", "four"}) {
            log->log(goxLog::info, "c", "", std::string(line), true);
            log->log(goxLog::info, "l", "", std::string(line), true);
        }
        ::umask(before);
        EXPECT_EQ(trace(), "four\n");
        EXPECT_EQ(trace(1), "one\ntwo\nthree\n");
        EXPECT_EQ(TempHome::read(logs() + "later.log"), "one\ntwo\nthree\nfour\n");
        for (const std::string file : {"trace.log", "trace.1.log", "later.log"}) {
            struct stat st;
            ASSERT_EQ(::stat((logs() + file).c_str(), &st), 0) << file;
            EXPECT_EQ(st.st_mode & 0600, 0600u) << file;
        }
    }
}

// A line that cannot be appended to a log file (its folder is missing, the file may grow no
// further) is lost, and that is reported once, through the other targets, until the file takes
// a line again.
TEST_F(Log, AFailedAppendIsReportedOnce)
{
    struct Case {
        const char* name;
        bool limited;
    };
    for (const Case& c : {Case{"a missing folder", false}, Case{"a file that may grow no further", true}}) {
        SCOPED_TRACE(c.name);
        log->resetForTesting();
        fs::remove_all(home.processFolder());
        const std::string failing = c.limited ? logs() + "full.log" : logs() + "missing/full.log";
        writeOptions("<goxLogOptions>" + target("skipHeader=\"1\"") + "<goxLogFile targetName=\"f\" file=\"" + failing +
                     "\" maxsize=\"1M\" skipHeader=\"1\" /><goxLogRule category=\"c\" level=\"info\" target=\"f\" /></goxLogOptions>");
        log->initialise();
        struct rlimit saved;
        ::getrlimit(RLIMIT_FSIZE, &saved);
        void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        if (c.limited) {
            TempHome::write(failing, std::string(4096, 'x'));
            struct rlimit small = saved;
            small.rlim_cur = 4096;
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        for (int i = 0; i < 3; ++i)
            log->log(goxLog::info, "c", "", std::string("lost"), true);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);
        EXPECT_EQ(count(trace(), "The log file " + failing + " cannot be written"), 1u) << trace();

        // Written again, then failing again: reported again.
        if (!c.limited)
            fs::create_directories(logs() + "missing");
        fs::remove(failing);
        log->log(goxLog::info, "c", "", std::string("kept"), true);
        EXPECT_EQ(TempHome::read(failing), "kept\n");
        if (!c.limited) {
            fs::remove_all(logs() + "missing");
            log->log(goxLog::info, "c", "", std::string("lost again"), true);
            EXPECT_EQ(count(trace(), "The log file " + failing + " cannot be written"), 2u) << trace();
        }
    }
}

// The first start copies the old log into the logs folder and leaves the original where it was,
// naming it in the log, also when the old options keep no history (the start's fresh file then
// replaces the copy). A start after the options file was deleted takes the old options over
// again, but not the old log: the current log is never replaced by it.
TEST_F(Log, TheOldLogIsCopiedOnceAndKept)
{
    const std::string legacyLog = home.path() + "/inKOVA.0.log";
    for (const bool history : {true, false}) {
        SCOPED_TRACE(history ? "history" : "no history");
        log->resetForTesting();
        fs::remove_all(home.processFolder());
        fs::create_directories(logs());
        TempHome::write(home.path() + "/inKOVALogOptions.xml",
                        std::string("<goxLogOptions><goxLogFile targetName=\"goxLog\" file=\"/old/place/inKOVA.0.log\" cycle=\"1\" "
                                    "history=\"") + (history ? "2" : "0") + "\" maxsize=\"1M\" skipHeader=\"1\" /></goxLogOptions>");
        TempHome::write(legacyLog, "old line\n");
        log->initialise();
        log->log(goxLog::warning, "c", "", std::string("first run"), true);
        EXPECT_EQ(TempHome::read(legacyLog), "old line\n");
        EXPECT_NE(TempHome::read(logFile()).find("The old log " + legacyLog + " is copied into the logs folder and stays where it was"),
                  std::string::npos)
            << TempHome::read(logFile());
        if (history) {
            EXPECT_EQ(TempHome::read(logs() + "inKOVA.1.log"), "old line\n");
        }

        fs::remove(home.processFolder() + "inKOVALogOptions.xml");
        log->resetForTesting();
        log->initialise();
        log->log(goxLog::warning, "c", "", std::string("second run"), true);
        EXPECT_EQ(TempHome::read(legacyLog), "old line\n");
        EXPECT_NE(TempHome::read(logFile()).find("second run"), std::string::npos);
        if (history) {
            EXPECT_NE(TempHome::read(logs() + "inKOVA.1.log").find("first run"), std::string::npos);
            EXPECT_EQ(TempHome::read(logs() + "inKOVA.2.log"), "old line\n");
        }
        size_t copies = 0;
        for (const auto& entry : fs::directory_iterator(logs()))
            copies += count(TempHome::read(entry.path().string()), "old line");
        EXPECT_EQ(copies, history ? 1u : 0u);
    }
}

} // namespace

} // namespace goxLogTest
