// The tools run as a new user runs them: the demo driver twice against one sample server, the
// previews tool without a handler script and with an output folder to make or one it cannot use,
// and the sample server's control requests that change a value and read the data folder again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/DataSetCopy.h"
#include "support/SampleServerProcess.h"
#include "support/ToolRun.h"

namespace ToolRunsTest {

using namespace kovatest;

const std::string kCatalogue = KOVA_SOURCE_DIR "/samples/templates/catalogue.json";

TEST(ToolRuns, TheDemoPrintsTheSameTwiceAgainstOneSampleServer)
{
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    TempFolder home;
    const std::map<std::string, std::string> env = {{"HOME", home.path.string()}, {"KOVA_PASSWORD", "demo"}};
    const std::vector<std::string> args = {KOVA_DEMO, "--server", server.httpServer(), "--user", "demo"};
    const ToolOutcome first = runTool(args, "", env);
    EXPECT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_NE(first.out.find("Sample server reset to its starting state\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("Waiting for background process 1: polling its status every 3 seconds\n"),
              std::string::npos)
        << first.out;
    const ToolOutcome second = runTool(args, "", env);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, first.out);
}

TEST(ToolRuns, PreviewsMakeTheirFolderRunWithoutAHandlerScriptAndNeverClaimAFileNotWritten)
{
    TempFolder home;
    const std::map<std::string, std::string> env = {{"HOME", home.path.string()}};
    const std::string out = home.file("made/previews");
    const ToolOutcome made = runTool({KOVA_PREVIEWS, kCatalogue, out, "1"}, "", env);
    EXPECT_EQ(made.status, 0) << made.out << made.err;
    EXPECT_NE(made.out.find("made the output folder " + out + "\n"), std::string::npos) << made.out;
    EXPECT_NE(made.out.find(": no event script run\n"), std::string::npos) << made.out;
    EXPECT_TRUE(std::filesystem::exists(out + "/preview-page.jpg"));
    EXPECT_TRUE(std::filesystem::exists(out + "/errors-spread-1.svg"));

    // A page by name is the same page as by its 0-based index.
    const ToolOutcome named = runTool({KOVA_PREVIEWS, kCatalogue, out, "name:2"}, "", env);
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_NE(named.out.find("preview of page index 1 at 50%"), std::string::npos) << named.out;

    // A file where the folder should be: refused, and nothing claimed.
    const std::string blocked = home.file("blocked");
    std::ofstream(blocked) << "a file";
    const ToolOutcome refused = runTool({KOVA_PREVIEWS, kCatalogue, blocked, "1"}, "", env);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "kova-previews: the output folder " + blocked + " is a file, not a folder\n");
    EXPECT_EQ(refused.out.find("bytes"), std::string::npos) << refused.out;

    const ToolOutcome noPage = runTool({KOVA_PREVIEWS, kCatalogue, out, "7"}, "", env);
    EXPECT_EQ(noPage.status, 1);
    EXPECT_NE(noPage.err.find("kova-previews: no page 7 in "), std::string::npos) << noPage.err;
}

TEST(ToolRuns, TheSampleServerSetsOneValueAndReadsItsDataFolderAgain)
{
    DataSetCopy data;
    SampleServerProcess::Options options;
    options.dataDir = data.path();
    SampleServerProcess server(options);
    ASSERT_TRUE(server.running());

    EXPECT_EQ(server.control("set?object=P100&attrib=attr.weight&value=480%20g"), "old 450 g\nnew 480 g\n");
    EXPECT_NE(server.objects().find("<value attrib=\"attr.weight\">480 g</value>"), std::string::npos);
    EXPECT_EQ(server.objects().find("<value attrib=\"attr.weight\">450 g</value>"), std::string::npos);
    // A value of one context sits beside the one for any context.
    EXPECT_EQ(server.control("set?object=P100&attrib=attr.weight&value=1%20lb&context=2"), "old 480 g\nnew 1 lb\n");
    EXPECT_EQ(server.control("set?object=P999&attrib=attr.weight&value=1"), "No object P999\n");
    EXPECT_EQ(server.control("set?object=P100&attrib=attr.nothing&value=1"), "No attribute attr.nothing\n");

    // An edit of the data folder is served once it is read again; reset then comes back to it.
    data.edit("objects.xml", "<value attrib=\"attr.weight\">450 g</value>", "<value attrib=\"attr.weight\">460 g</value>");
    server.reset();
    EXPECT_NE(server.objects().find("<value attrib=\"attr.weight\">450 g</value>"), std::string::npos);
    EXPECT_EQ(server.control("reload"), "OK " + data.path() + "\n");
    EXPECT_NE(server.objects().find("<value attrib=\"attr.weight\">460 g</value>"), std::string::npos);
    server.control("set?object=P100&attrib=attr.weight&value=1");
    server.reset();
    EXPECT_NE(server.objects().find("<value attrib=\"attr.weight\">460 g</value>"), std::string::npos);

    // A data folder that no longer reads is refused, and the server goes on with what it had.
    data.write("objects.xml", "<objects>");
    EXPECT_NE(server.control("reload").find("Cannot read the data set of " + data.path()), std::string::npos);
    EXPECT_NE(server.objects().find("<value attrib=\"attr.weight\">460 g</value>"), std::string::npos);
}

} // namespace ToolRunsTest
