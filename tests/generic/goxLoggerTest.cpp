/*
 * Checks how logged text is masked, cut into lines, filtered by category and written to a log
 * file. The masking tests work on plain strings; the others share a fixture that writes an options
 * file into a temporary home, initialises the shared goxLog from it and compares the trace file
 * with the expected text. Text reaches that file either in blocks through a goxLogger or as XML
 * requests through goxScriptLogMessage. The options must be on disk before goxLog loads them, so a
 * test that changes them has to load them again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "goxLog.h"
#include "goxLogger.h"
#include "goxScriptLogMessage.h"
#include "support/TempHome.h"

namespace goxLoggerTest {

namespace {

// Takes its argument by value because maskSecrets edits the string in place; the table's literals
// stay untouched.
std::string masked(std::string text)
{
    goxLogger::maskSecrets(text);
    return text;
}

TEST(Masking, EveryOccurrenceOfEverySecretIsHidden)
{
    struct Case { const char* line; const char* hidden; };
    // Each hidden character becomes one #, so the length is kept: "Basic dXNlcjpwYXNz" has 18
    // characters and gives 18 marks. The blank after the header's colon stays, and header names
    // match in lower case too. In connectToDatabase only the third argument is hidden.
    const Case cases[] = {
        {"<password>secret</password>", "<password>######</password>"},
        {"<a><password>one</password><password>two22</password></a>",
         "<a><password>###</password><password>#####</password></a>"},
        {"<auth password=\"pw\" user=\"u\"/><x password=\"abc\"/>", "<auth password=\"##\" user=\"u\"/><x password=\"###\"/>"},
        {"{\"pass=\\\"s3\\\"\"}", "{\"pass=\\\"##\\\"\"}"},
        {"connectToDatabase(\"srv\", \"user\", \"pw d\")", "connectToDatabase(\"srv\", \"user\", \"####\")"},
        {"Authorization: Basic dXNlcjpwYXNz", "Authorization: ##################"},
        {"proxy-authorization:Basic abc", "proxy-authorization:#########"},
        {"X-Authorization-Hint: none", "X-Authorization-Hint: none"},
        {"<user>bob</user>", "<user>bob</user>"},
        // An empty element hides nothing: a value ends at the first end marker.
        {"<password></password><user>u</user>", "<password></password><user>u</user>"},
        {"<password></password><x>s</x></password>", "<password></password><x>s</x></password>"},
        // A value whose end marker is not in the text is hidden to its end.
        {"<a><password>cut", "<a><password>###"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(masked(c.line), c.hidden) << c.line;
    // Several header lines in one block.
    EXPECT_EQ(masked("POST / HTTP/1.1\r\nAuthorization: Basic abc\r\nHost: h\r\nProxy-Authorization: Basic de\r\n\r\n"),
              "POST / HTTP/1.1\r\nAuthorization: #########\r\nHost: h\r\nProxy-Authorization: ########\r\n\r\n");
}

class Logger : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(home.processFolder());
        // skipHeader keeps the line prefix out of the file, which lets tests compare its whole
        // content. The "quiet" rule starts at warning, so debug text for it must vanish.
        TempHome::write(home.processFolder() + "inKOVALogOptions.xml",
                        "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + file() + "\" maxsize=\"1M\" skipHeader=\"1\" />"
                        "<goxLogRule category=\"soap:sent\" level=\"debug\" target=\"t\" />"
                        "<goxLogRule category=\"soap:recv\" level=\"debug\" target=\"t\" />"
                        "<goxLogRule category=\"myScript\" level=\"debug\" target=\"t\" />"
                        "<goxLogRule category=\"quiet\" level=\"warning\" target=\"t\" /></goxLogOptions>");
        goxLog::it()->initialise();
    }
    std::string file() const { return home.processFolder() + "logs/trace.log"; }
    std::string written() const { return TempHome::read(file()); }

    TempHome home;
};

TEST_F(Logger, BlocksBecomeMaskedLinesAndACategoryChangeFinishesTheLine)
{
    goxLogger logger(goxLog::debug);
    // The block ends inside the password, so the value can only be masked in full if the
    // unfinished line is held back until the next call.
    const std::string first = "POST /x HTTP/1.1\r\nAuthorization: Basic abc\r\n\r\n<password>se";
    EXPECT_EQ(logger.bufferLog("soap:sent", first.data(), first.size()), first.size());
    // The 12 characters held back, "<password>se", plus these 22 make 34.
    EXPECT_EQ(logger.logs("cret</password><user>u", 22), 34u);
    logger.bufferLog("soap:recv", "<ok/>\n", 6);
    logger.bufferLog(nullptr, "ignored\n", 8);
    // Carriage returns and the empty header line are gone. The feed after "<user>u" comes from the
    // switch to soap:recv, and the block with a null category leaves no trace.
    EXPECT_EQ(written(), "POST /x HTTP/1.1\nAuthorization: #########\n<password>######</password><user>u\n<ok/>\n");
}

TEST_F(Logger, DataStopsAtNulAndOffCategoriesAreDiscarded)
{
    goxLogger logger(goxLog::debug);
    // The size counts all 8 characters, including the NUL, yet only the 3 before it are logged;
    // the line feed in the data lies behind the NUL.
    logger.bufferLog("soap:sent", "abc\0def\n", 8);
    logger.bufferLog("quiet", "dropped\n", 8);
    EXPECT_EQ(written(), "abc\n");
}

TEST_F(Logger, ScriptLogRequests)
{
    // Constructing the temporary is enough to log the message; no further call is needed.
    goxScriptLogMessage(L"<log level=\"debug\" category=\"myScript\" scriptInfo=\"build.jsx\" message=\"built\" />");
    goxScriptLogMessage(L"<log level=\"info\" category=\"myScript\" message=\"no line feed \" />");
    goxScriptLogMessage(L"<log level=\"nonsense\" category=\"myScript\" message=\"as error\" />");
    goxScriptLogMessage(L"<notlog level=\"error\" category=\"myScript\" message=\"ignored\" />");
    goxScriptLogMessage(L"<log level=\"debug\" category=\"quiet\" message=\"too verbose\" />");
    // A missing line feed is added, an unknown level is still written, and an element other than
    // log is ignored.
    EXPECT_EQ(written(), "built\nno line feed \nas error\n");
    EXPECT_EQ(goxScriptLogMessage::getElementName(), L"log");
}

TEST_F(Logger, ScriptLogSuffixDefaultsToScript)
{
    // Same options without skipHeader, so the prefix with level, category and script name shows up
    // in the file.
    TempHome::write(home.processFolder() + "inKOVALogOptions.xml",
                    "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + file() + "\" maxsize=\"1M\" />"
                    "<goxLogRule category=\"myScript\" level=\"debug\" target=\"t\" /></goxLogOptions>");
    // SetUp has already loaded the earlier options; without loading again the prefix would stay
    // hidden and both searches below would fail.
    goxLog::it()->ensureConfig(true);
    goxScriptLogMessage(L"<log level=\"debug\" category=\"myScript\" scriptInfo=\"build.jsx\" message=\"a\" />");
    goxScriptLogMessage(L"<log level=\"warn\" category=\"myScript\" message=\"b\" />");
    // Searches for a part of the text instead of comparing the whole file, as the header may hold
    // more than the part checked here.
    EXPECT_NE(written().find("DBG myScript(build.jsx) a\n"), std::string::npos) << written();
    EXPECT_NE(written().find("WRN myScript(SCRIPT) b\n"), std::string::npos);
}

} // namespace

} // namespace goxLoggerTest
