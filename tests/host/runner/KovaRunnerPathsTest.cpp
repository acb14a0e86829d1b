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
                           "eval, xml-action, items, draw, pdf, update-links\n"},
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

// A save replaces its target with a new regular file, so a target that is a link, a device or a
// read-only file is refused with the reason and stays as it was; a file that cannot be read names
// the system's reason and the path a batch resolved.
TEST(RunnerPaths, ASaveRefusesATargetThatIsNotAWritableRegularFile)
{
    TempHome home;
    const std::filesystem::path root = home.path();
    const std::string kept = (root / "kept.txt").string();
    TempHome::write(kept, "the user's file");
    std::filesystem::create_symlink(kept, root / "link.json");
    const std::string readOnly = (root / "read-only.json").string();
    TempHome::write(readOnly, "read-only bytes");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    struct Case {
        std::string target;
        std::string says;
    };
    const Case cases[] = {
        {"link.json", "error: cannot write link.json: it is a symbolic link, not a regular file\n"},
        {"read-only.json", "error: cannot write read-only.json: the file is read-only\n"},
        {"/dev/null", "error: cannot write /dev/null: it is not a regular file\n"},
    };
    for (const Case& c : cases) {
        TempHome::write((root / "steps.batch").string(), "new\nsave " + c.target + "\nclose\n");
        const ToolOutcome outcome = runTool({KOVA_RUNNER, "--no-plugin", "--batch", "steps.batch"}, root.string());
        EXPECT_EQ(outcome.status, 1) << outcome.out;
        EXPECT_NE(outcome.out.find(c.says), std::string::npos) << outcome.out;
        EXPECT_EQ(outcome.out.find("saved"), std::string::npos) << outcome.out;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(root / "link.json"));
    EXPECT_EQ(TempHome::read(kept), "the user's file");
    EXPECT_EQ(TempHome::read(readOnly), "read-only bytes");

    TempHome::write((root / "steps.batch").string(), "open missing.json\n");
    const ToolOutcome missing = runTool({KOVA_RUNNER, "--no-plugin", "--batch", "steps.batch"}, root.string());
    EXPECT_EQ(missing.status, 1) << missing.out;
    EXPECT_NE(missing.out.find("error: cannot read missing.json: No such file or directory\n"), std::string::npos)
        << missing.out;
    const ToolOutcome noBatch = runTool({KOVA_RUNNER, "--no-plugin", "--batch", "none.batch"}, root.string());
    EXPECT_EQ(noBatch.status, 2) << noBatch.err;
    EXPECT_NE(noBatch.err.find("cannot read the batch \"none.batch\": No such file or directory"), std::string::npos)
        << noBatch.err;
}

} // namespace KovaRunnerPathsTest
