// Diagnostic scopes and performance records against an initialised log: what the options file's
// rules let through reaches the file; the timing goes on whatever the rules say.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "goxDiagnosticInfo.h"
#include "goxLog.h"
#include "support/TempHome.h"

namespace goxDiagnosticInfoLogTest {

namespace {

class ScopesWithRules : public ::testing::Test {
protected:
    // Options with skipped headers into trace.log, the adapter's and the recorder's rules as given.
    void initialise(const char* adapterLevel, const char* recorderLevel)
    {
        std::filesystem::create_directories(home.processFolder());
        TempHome::write(home.processFolder() + "inKOVALogOptions.xml",
                        "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + home.processFolder() +
                            "logs/trace.log\" maxsize=\"1M\" skipHeader=\"1\" />"
                            "<goxLogRule category=\"goxUIServiceAdapter\" level=\"" + adapterLevel + "\" target=\"t\" />"
                            "<goxLogRule category=\"generic/goxPerformance.cpp\" level=\"" + recorderLevel +
                            "\" target=\"t\" /></goxLogOptions>");
        goxLog::it()->initialise();
    }
    std::string trace() const { return TempHome::read(home.processFolder() + "logs/trace.log"); }

    TempHome home;
};

TEST_F(ScopesWithRules, AdapterAtWarningWritesNoTraceLinesButTheScopeIsStillTimed)
{
    initialise("warning", "info");
    {
        goxDiagnosticInfo scope(L"Gr\u00f6\u00dfe");
        scope.message(L"%d frames", 2);
    }
    const std::string text = trace();
    EXPECT_EQ(text.find("diagnostic info"), std::string::npos) << text;
    EXPECT_EQ(text.find("message "), std::string::npos) << text;
    // The record tree and the statistics table, written when the outermost item ended.
    EXPECT_TRUE(std::regex_search(text, std::regex("^log\n<Record Category=\"function state\"( Duration=\"[1-9][0-9]*\")? "
                                                   "Information=\"2 frames\" Sub-Category=\"Gr\xC3\xB6\xC3\x9F" "e\" />\n")))
        << text;
    EXPECT_NE(text.find("\nstats\nCategory\tSub-category\tCount\tMin\tMax\tAverage (/ 1000000 for s)\n"
                        "function state\tGr\xC3\xB6\xC3\x9F" "e\t1\t"),
              std::string::npos) << text;
    EXPECT_EQ(goxPerformance::getStatistics().at(goxPerformance::FUNCTION_STATE).at(L"Gr\u00f6\u00dfe").count, 1u);
}

TEST_F(ScopesWithRules, AdapterAtDebugWritesItsLinesAndRecorderBelowInfoWritesNoRecords)
{
    initialise("debug", "warning");
    {
        goxDiagnosticInfo outer(L"paginate");
        goxDiagnosticInfo inner(L"page");
        inner.message(L"%ls", L"100% full");
    }
    EXPECT_EQ(trace(), "diagnostic info paginate - ENTER\ndiagnostic info page - ENTER\nmessage 100% full\n"
                       "diagnostic info page - EXIT\ndiagnostic info paginate - EXIT\n");
    EXPECT_EQ(goxPerformance::getRecords(1.0).getChildren().size(), 1u);
}

} // namespace

} // namespace goxDiagnosticInfoLogTest
