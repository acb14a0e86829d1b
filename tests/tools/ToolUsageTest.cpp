// Every tool of tools/ as a new user meets it: --help and -h answer the usage, the options and an
// example on standard output with exit code 0; a wrong argument says what was wrong and the
// usage on standard error with exit code 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ToolRun.h"

namespace ToolUsageTest {

using kovatest::runTool;
using kovatest::ToolOutcome;

struct Tool {
    const char* program;
    const char* name;
    std::vector<std::string> badArguments;
    const char* wrong;  // what the message names
};

const Tool kTools[] = {
    {KOVA_RUNNER, "kova-runner", {"--frobnicate"}, "unknown option --frobnicate"},
    {KOVA_RUNNER, "kova-runner", {"--timeout"}, "--timeout needs"},
    {KOVA_DEMO, "kova-demo", {"--server", "http://127.0.0.1:1", "--frobnicate"}, "--frobnicate is no argument of kova-demo"},
    {KOVA_DEMO, "kova-demo", {"--user"}, "--user needs a value"},
    {KOVA_PAGES, "kova-pages", {}, "no document file given"},
    {KOVA_PAGES, "kova-pages", {"catalogue.json", "--frobnicate", "x"}, "unexpected argument --frobnicate"},
    {KOVA_PREVIEWS, "kova-previews", {"catalogue.json"}, "FILE, OUTDIR and PAGE are needed"},
    {KOVA_SPREAD_SVG, "kova-spread-svg", {"catalogue.json", "first"}, "SPREAD-NUMBER takes a whole number of 1 or more, not \"first\""},
    {KOVA_SPREAD_SVG, "kova-spread-svg", {"catalogue.json", "2x"}, "SPREAD-NUMBER takes a whole number of 1 or more, not \"2x\""},
    {KOVA_UI_GALLERY, "kova-ui-gallery", {"--out"}, "--out needs a value"},
    {KOVA_UI_DEMO, "kova-ui-demo", {"--server", "http://127.0.0.1:1", "--user"}, "--user needs a value"},
    {KOVA_UI_DEMO, "kova-ui-demo", {"--out", "x"}, "--server and --user are needed"},
    {KOVA_SAMPLE_SERVER, "kova-sample-server", {"--frobnicate"}, "unknown argument --frobnicate"},
    {KOVA_SAMPLE_SERVER, "kova-sample-server", {"--port"}, "--port needs a value"},
    // A numeric option's value that is no number, or out of its range, is refused by name: never
    // read as 0 (for a port: any free port).
    {KOVA_SAMPLE_SERVER, "kova-sample-server", {"--port", "abc"}, "--port takes a whole number from 0 to 65535, not \"abc\""},
    {KOVA_SAMPLE_SERVER, "kova-sample-server", {"--port", "65536"}, "--port takes a whole number from 0 to 65535, not \"65536\""},
    {KOVA_SAMPLE_SERVER, "kova-sample-server", {"--port", ""}, "--port takes a whole number from 0 to 65535, not \"\""},
    {KOVA_SAMPLE_SERVER, "kova-sample-server", {"--https-port", "8443x", "--cert", "c", "--key", "k"},
     "--https-port takes a whole number from 0 to 65535, not \"8443x\""},
    {KOVA_RUNNER, "kova-runner", {"--timeout", "5s", "new"}, "--timeout takes a whole number of 1 or more, not \"5s\""},
    {KOVA_RUNNER, "kova-runner", {"--timeout", "0", "new"}, "--timeout takes a whole number of 1 or more, not \"0\""},
    {KOVA_DEMO, "kova-demo", {"--chapter", "one"}, "--chapter takes a whole number from 1 to 4, not \"one\""},
    {KOVA_DEMO, "kova-demo", {"--chapter", "5"}, "--chapter takes a whole number from 1 to 4, not \"5\""},
};

TEST(ToolUsage, HelpGoesToStandardOutputWithExitZero)
{
    for (const Tool& tool : kTools) {
        for (const char* flag : {"--help", "-h"}) {
            const ToolOutcome outcome = runTool({tool.program, flag});
            EXPECT_EQ(outcome.status, 0) << tool.name << " " << flag << "\n" << outcome.err;
            EXPECT_EQ(outcome.out.rfind(std::string("usage: ") + tool.name, 0), 0u)
                << tool.name << " " << flag << "\n" << outcome.out;
            EXPECT_NE(outcome.out.find("Example:\n  "), std::string::npos) << tool.name << "\n" << outcome.out;
            EXPECT_NE(outcome.out.find("-h, --help"), std::string::npos) << tool.name << "\n" << outcome.out;
            EXPECT_EQ(outcome.err, "") << tool.name;
        }
    }
}

TEST(ToolUsage, AWrongArgumentIsNamedWithTheUsageOnStandardErrorAndExitTwo)
{
    for (const Tool& tool : kTools) {
        std::vector<std::string> args = {tool.program};
        args.insert(args.end(), tool.badArguments.begin(), tool.badArguments.end());
        const ToolOutcome outcome = runTool(args, "", {{"KOVA_PASSWORD", "demo"}});
        EXPECT_EQ(outcome.status, 2) << tool.name << "\n" << outcome.out << outcome.err;
        EXPECT_EQ(outcome.err.rfind(std::string(tool.name) + ": ", 0), 0u) << outcome.err;
        EXPECT_NE(outcome.err.find(tool.wrong), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("\nusage: " + std::string(tool.name)), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "") << tool.name;
    }
}

TEST(ToolUsage, TheRunnerListsEveryStepWithItsArguments)
{
    const ToolOutcome outcome = runTool({KOVA_RUNNER, "--help"});
    for (const char* step : {"open FILE", "new", "save [FILE]", "close [--delete]", "front N", "script FILE [NAME=VALUE...]",
                             "eval TEXT", "xml-action [--global | --doc | --page N | --item UID] TEXT", "items [--data]",
                             "draw DIR"})
        EXPECT_NE(outcome.out.find("\n  " + std::string(step) + "\n"), std::string::npos) << step << "\n" << outcome.out;
    // The example gives the password the way a script reads it, as a named argument, not in the
    // environment, which scripts never see.
    EXPECT_EQ(outcome.out.find("KOVA_PASSWORD=demo kova-runner"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("{\"arguments\": {\"KOVA_PASSWORD\": \"demo\"}}"), std::string::npos) << outcome.out;
}

} // namespace ToolUsageTest
