// The server-mode runner's arguments as a new user gives them: a batch file's paths read from its
// own folder, the built logic plug-in loaded by default, the messages of an unknown step and a
// missing script, and a bare save refused over a sample file.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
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
    // named from the working directory
    const std::filesystem::path module = std::filesystem::path(KOVA_LOGIC_PLUGIN).lexically_normal();
    EXPECT_NE(outcome.out.find("loaded the plug-in module " +
                               module.lexically_relative(std::filesystem::canonical(home.path())).string() + "\n"),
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
                           "eval, xml-action, items, draw, pdf, update-links, playback\n"},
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

// A script argument whose value holds spaces is quoted, in single or double quotes, on the
// command line's step and in a batch line alike; a value left unquoted, or a quote left open, is
// refused with a message that shows how to quote it.
TEST(RunnerPaths, AScriptArgumentTakesAQuotedValueWithSpaces)
{
    TempHome home;
    const std::filesystem::path root = home.path();
    TempHome::write((root / "show.jsx").string(), "print('[' + DOCID + '] [' + NOTE + ']');\n");
    const std::string step = "script show.jsx DOCID='3-Lenses and more' NOTE=\"say \\\"hi\\\" 'there'\"";
    const std::string shown = "  [3-Lenses and more] [say \"hi\" 'there']\n";
    const ToolOutcome given = runTool({KOVA_RUNNER, "--no-plugin", step}, root.string());
    EXPECT_EQ(given.status, 0) << given.out << given.err;
    EXPECT_NE(given.out.find(shown), std::string::npos) << given.out;
    TempHome::write((root / "steps.batch").string(), step + "\n");
    const ToolOutcome batch = runTool({KOVA_RUNNER, "--no-plugin", "--batch", "steps.batch"}, root.string());
    EXPECT_EQ(batch.status, 0) << batch.out << batch.err;
    EXPECT_NE(batch.out.find(shown), std::string::npos) << batch.out;

    const struct {
        std::string step, says;
    } refused[] = {
        {"script show.jsx DOCID=3-Lenses and more",
         "error: script arguments are NAME=VALUE, not \"and\"; a value with spaces is quoted whole: NAME='a value' or "
         "NAME=\"a value\"\n"},
        {"script show.jsx DOCID='3-Lenses and more",
         "error: the quote ' opened at character 23 of the step is not closed (a value with spaces is quoted whole: "
         "NAME='a value' or NAME=\"a value\")\n"},
    };
    for (const auto& c : refused) {
        const ToolOutcome outcome = runTool({KOVA_RUNNER, "--no-plugin", c.step}, root.string());
        EXPECT_EQ(outcome.status, 1) << outcome.out;
        EXPECT_NE(outcome.out.find(c.says), std::string::npos) << outcome.out;
    }
}

// A step's number that is no number, or out of its range, is refused by name with the value given.
TEST(RunnerPaths, AStepsNumberIsReadWhole)
{
    const struct {
        std::string step, says;
    } cases[] = {
        {"front 1x", "error: front takes a whole number from 1 to 1, not \"1x\" (the number of an open document)\n"},
        {"front 2", "error: front takes a whole number from 1 to 1, not \"2\" (the number of an open document)\n"},
        {"xml-action --page two <a/>", "error: --page takes a whole number of 1 or more, not \"two\"\n"},
        {"xml-action --item 5a <a/>", "error: --item takes a whole number of 0 or more, not \"5a\"\n"},
    };
    for (const auto& c : cases) {
        const ToolOutcome outcome = runTool({KOVA_RUNNER, "--no-plugin", "new", c.step});
        EXPECT_EQ(outcome.status, 1) << outcome.out;
        EXPECT_NE(outcome.out.find(c.says), std::string::npos) << outcome.out;
    }
}

// An XML action whose text cannot be read as XML says so and where it breaks, beside the answer
// ("Action not mapped", as for a name no action has); a misspelt name of readable XML does not.
TEST(RunnerPaths, AnXMLActionThatCannotBeReadSaysWhere)
{
    TempHome home;
    const std::string open = "open " KOVA_SOURCE_DIR "/samples/templates/catalogue.json";
    const ToolOutcome broken = runTool({KOVA_RUNNER, open, "xml-action --doc <getDocInfo"}, home.path());
    EXPECT_EQ(broken.status, 1) << broken.out;
    EXPECT_NE(broken.out.find("error: the XML cannot be read: Error parsing start element tag at line 1, column 11; "
                              "the action answered \"Action not mapped\"\n"),
              std::string::npos)
        << broken.out;
    const ToolOutcome twoLines = runTool({KOVA_RUNNER, open, "xml-action <a>\n<b></a>"}, home.path());
    EXPECT_EQ(twoLines.status, 1) << twoLines.out;
    EXPECT_NE(twoLines.out.find("error: the XML cannot be read: Start-end tags mismatch at line 2, column "),
              std::string::npos)
        << twoLines.out;
    const ToolOutcome misspelt = runTool({KOVA_RUNNER, open, "xml-action --doc <getDocInfos/>"}, home.path());
    EXPECT_EQ(misspelt.status, 1) << misspelt.out;
    EXPECT_NE(misspelt.out.find("error: the action answered \"Action not mapped\"\n"), std::string::npos) << misspelt.out;
    EXPECT_EQ(misspelt.out.find("cannot be read"), std::string::npos) << misspelt.out;
}

// The runner names files relative to where it runs, or from the home folder: the plug-in module
// in the build folder, a document in the home folder and the drawings print no absolute path.
TEST(RunnerPaths, OutputNamesNoAbsolutePath)
{
    TempHome home;
    const std::filesystem::path root = home.path();
    std::filesystem::create_directories(root / "work");
    std::filesystem::create_directories(root / "home/documents");
    std::filesystem::copy_file(kCatalogue, root / "home/documents/4.indd");
    const ToolOutcome outcome =
        runTool({KOVA_RUNNER, "open " + (root / "home/documents/4.indd").string(), "draw drawn"},
                (root / "work").string(), {{"HOME", (root / "home").string()}});
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("opened ~/documents/4.indd\n"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("drew drawn/spread-1.svg\n"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("closed ~/documents/4.indd\n"), std::string::npos) << outcome.out;
    // The steps echo what was given; every line the runner writes itself names no absolute path.
    std::istringstream lines(outcome.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("step ", 0) != 0) {
            EXPECT_EQ(line.find(" /"), std::string::npos) << line;
        }
    }
}

} // namespace KovaRunnerPathsTest
