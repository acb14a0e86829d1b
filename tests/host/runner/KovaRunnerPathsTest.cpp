// The server-mode runner's arguments as a new user gives them: a batch file's paths read from its
// own folder, the built logic plug-in loaded by default, the messages of an unknown step and a
// missing script, and a bare save refused over a sample file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempHome.h"
#include "support/ToolRun.h"

namespace KovaRunnerPathsTest {

using kovatest::runTool;
using kovatest::ToolOutcome;

const std::string kCatalogue = KOVA_SOURCE_DIR "/samples/templates/catalogue.json";

TEST(RunnerPaths, ABatchReadsItsRelativePathsFromItsOwnFolder)
{
    TempHome home;
    const std::filesystem::path root = home.path();
    std::filesystem::create_directories(root / "docs");
    std::filesystem::create_directories(root / "batches");
    std::filesystem::create_directories(root / "elsewhere");
    std::filesystem::copy_file(kCatalogue, root / "docs/catalogue.json");
    TempHome::write((root / "batches/steps.batch").string(), "open ../docs/catalogue.json\ndraw drawn\nclose\n");
    const ToolOutcome outcome =
        runTool({KOVA_RUNNER, "--no-plugin", "--batch", "../batches/steps.batch"}, (root / "elsewhere").string());
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("opened ../docs/catalogue.json\n"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("drew ../batches/drawn/spread-1.svg\n"), std::string::npos) << outcome.out;
    EXPECT_TRUE(std::filesystem::exists(root / "batches/drawn/spread-1.svg"));

    // A step on the command line is read from the working directory.
    const ToolOutcome given = runTool({KOVA_RUNNER, "--no-plugin", "open ../docs/catalogue.json", "close"}, root.string());
    EXPECT_EQ(given.status, 1) << given.out;
    EXPECT_NE(given.out.find("error: cannot read ../docs/catalogue.json"), std::string::npos) << given.out;
}

TEST(RunnerPaths, WithoutPluginOptionTheBuiltLogicModuleIsLoaded)
{
    TempHome home;
    const ToolOutcome outcome = runTool({KOVA_RUNNER, "new", "close"}, home.path());
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("loaded the plug-in module " +
                               std::filesystem::path(KOVA_LOGIC_PLUGIN).lexically_normal().string() + "\n"),
              std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find("module inKOVALogicCS6: "), std::string::npos) << outcome.out;

    const ToolOutcome none = runTool({KOVA_RUNNER, "--no-plugin", "new", "close"}, home.path());
    EXPECT_EQ(none.status, 0) << none.out << none.err;
    EXPECT_EQ(none.out.find("module"), std::string::npos) << none.out;
    EXPECT_NE(none.out.find("start-up done; server behaviour off"), std::string::npos) << none.out;
}

TEST(RunnerPaths, StepErrorsNameTheStepAndThePath)
{
    TempHome home;
    const std::string missing = home.path() + "/scripts/missing.jsx";
    struct Case {
        std::string step;
        std::string says;
    };
    const Case cases[] = {
        {"frobnicate now", "error: unknown step \"frobnicate\"; the steps are open, new, save, close, front, script, "
                           "eval, xml-action, items, draw, update-links\n"},
        {"open", "error: wrong arguments for the step \"open\"; usage: open FILE\n"},
        {"script " + missing, "cannot read the script file \"" + missing + "\""},
    };
    for (const Case& c : cases) {
        const ToolOutcome outcome = runTool({KOVA_RUNNER, "--no-plugin", "new", c.step, "close"});
        EXPECT_EQ(outcome.status, 1) << outcome.out;
        EXPECT_NE(outcome.out.find(c.says), std::string::npos) << outcome.out;
        EXPECT_EQ(outcome.out.find("step 3"), std::string::npos) << outcome.out;
    }
}

TEST(RunnerPaths, ABareSaveDoesNotWriteOverASampleFile)
{
    const std::string before = TempHome::read(kCatalogue);
    const ToolOutcome outcome = runTool({KOVA_RUNNER, "--no-plugin", "open " + kCatalogue, "save", "close --delete"});
    EXPECT_EQ(outcome.status, 1) << outcome.out;
    EXPECT_NE(outcome.out.find("error: refusing to write over the sample file \"" + kCatalogue +
                               "\": save it as another file (save FILE), or give --force\n"),
              std::string::npos)
        << outcome.out;
    const ToolOutcome remove = runTool({KOVA_RUNNER, "--no-plugin", "open " + kCatalogue, "close --delete"});
    EXPECT_EQ(remove.status, 1) << remove.out;
    EXPECT_NE(remove.out.find("error: refusing to delete the sample file"), std::string::npos) << remove.out;
    EXPECT_EQ(TempHome::read(kCatalogue), before);
}

} // namespace KovaRunnerPathsTest
