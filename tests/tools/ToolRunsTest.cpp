// The tools run as a new user runs them: the demo driver twice against one sample server, the
// previews tool without a handler script and with an output folder to make or one it cannot use,
// and the sample server's control requests that change a value and read the data folder again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
    // No absolute path: not its home (the plug-ins' process folder), not the checkout or the build.
    EXPECT_EQ(first.out.find(home.path.string()), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find(KOVA_SOURCE_DIR), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find("0xa7"), std::string::npos) << first.out;
}

// The alerts the demo driver prints read as the user reads them: the texts of their string keys,
// the numbers between (the relink of the images mounted into the catalogue).
TEST(ToolRuns, TheDemoPrintsItsAlertsAsTheirText)
{
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    TempFolder home;
    const ToolOutcome run = runTool({KOVA_DEMO, "--server", server.httpServer(), "--user", "demo", "--chapter", "3",
                                     "--catalogue", kCatalogue},
                                    "", {{"HOME", home.path.string()}, {"KOVA_PASSWORD", "demo"}});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("  alert: Relinking the server's images 2 images relinked to the server's current files.\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("0xa7"), std::string::npos) << run.out;
}

// The demo's places in several versions answer as placed, naming the version left out, and the
// drawing holds both layers' frames: P108 on the German layer, P111 on both.
TEST(ToolRuns, TheDemosPlacesInSeveralVersionsNameTheVersionLeftOutAndDrawBothLayers)
{
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    TempFolder home;
    const ToolOutcome run =
        runTool({KOVA_DEMO, "--server", server.httpServer(), "--user", "demo", "--chapter", "3", "--placed",
                 home.path.string(), "--modular", KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json",
                 "--galley", KOVA_SOURCE_DIR "/samples/server/templates/GalleyDestination.indd"},
                "", {{"HOME", home.path.string()}, {"KOVA_PASSWORD", "demo"}});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("x=\"180\" y=\"100\" >\n    \t<Log warning=\"P108: no data in version V-100\" />\n"
                           "    </placedata>\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("Failed to place"), std::string::npos) << run.out;
    std::ifstream in(home.file("multiversion-spread-1.svg"));
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t english = svg.find("data-layer=\"Products EN\""), german = svg.find("data-layer=\"Produkte DE\"");
    ASSERT_NE(english, std::string::npos) << svg;
    ASSERT_NE(german, std::string::npos) << svg;
    EXPECT_NE(svg.find("M200 Camera", english), std::string::npos);
    EXPECT_LT(svg.find("M200 Camera", english), german);
    EXPECT_NE(svg.find("M200 Camera", german), std::string::npos);
    EXPECT_NE(svg.find("Sonnenblende", german), std::string::npos);
    EXPECT_EQ(svg.find("Sonnenblende"), svg.find("Sonnenblende", german));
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

// Every page of the five-page modular catalogue, by index and by name (a name with its section
// prefix too), makes its previews; a page that is not there makes nothing, not even the folder.
TEST(ToolRuns, PreviewsTakeEveryPageByIndexAndByName)
{
    TempFolder home;
    const std::map<std::string, std::string> env = {{"HOME", home.path.string()}};
    const std::string modular = KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json";
    const std::string catalogue = KOVA_SOURCE_DIR "/samples/templates/catalogue.json";
    // A copy whose section numbers its pages.
    std::ifstream in(modular);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string plain = "\"prefix\": \"\",\n\t\t\t\t\t\"startNumber\": 1,";
    ASSERT_NE(text.find(plain), std::string::npos);
    text.replace(text.find(plain), plain.size(), "\"prefix\": \"A-\",\n\t\t\t\t\t\"startNumber\": 10,");
    const std::string prefixed = home.file("prefixed.json");
    std::ofstream(prefixed) << text;

    const struct {
        std::string file, page;
        int index;
    } cases[] = {{modular, "0", 0}, {modular, "3", 3}, {modular, "4", 4}, {modular, "name:4", 3},
                 {modular, "name:5", 4}, {prefixed, "A-12", 2}, {prefixed, "A-14", 4}, {prefixed, "1", 1},
                 // the catalogue's appendix, a later section of its own
                 {catalogue, "A-12", 3}, {catalogue, "A-13", 4}};
    for (const auto& c : cases) {
        const std::string out = home.file("previews-" + std::to_string(c.index));
        const ToolOutcome run = runTool({KOVA_PREVIEWS, c.file, out, c.page}, "", env);
        EXPECT_EQ(run.status, 0) << c.page << "\n" << run.out << run.err;
        EXPECT_NE(run.out.find("preview of page index " + std::to_string(c.index) + " at 50%"), std::string::npos)
            << c.page << "\n" << run.out;
        EXPECT_TRUE(std::filesystem::exists(out + "/preview-page.jpg")) << c.page;
        std::filesystem::remove_all(out);
    }

    const std::string nowhere = home.file("nowhere");
    for (const std::string page : {"5", "A-15", "3-4"}) {
        const ToolOutcome run = runTool({KOVA_PREVIEWS, prefixed, nowhere, page}, "", env);
        EXPECT_EQ(run.status, 1) << page << run.out;
        EXPECT_EQ(run.err, "kova-previews: no page " + page + " in " + prefixed +
                               " (a 0-based index below 5, or a page name: A-10, A-11, A-12, A-13, A-14)\n");
        EXPECT_FALSE(std::filesystem::exists(nowhere)) << page;
    }
    const ToolOutcome appendix = runTool({KOVA_PREVIEWS, catalogue, nowhere, "A-14"}, "", env);
    EXPECT_EQ(appendix.err, "kova-previews: no page A-14 in " + catalogue +
                                " (a 0-based index below 5, or a page name: 1, 2, 3, A-12, A-13)\n");
}

// The UI demo lists every panel and dialog page it draws and makes one of them alone, with the
// sample server it starts itself: that page and nothing else lands in the output folder.
TEST(ToolRuns, TheUIDemoMakesOnePageAlone)
{
    const ToolOutcome help = runTool({KOVA_UI_DEMO, "--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* page : {"connect", "icons", "type-ahead", "alert", "diagnostic", "structure-panel", "url-structure",
                             "task-panel", "task-detail", "publication-view", "pages-panel", "publication-view-mounted",
                             "publication-view-unmounted", "choose-version", "save-to-server", "line-styles",
                             "layer-versions", "mounted-items", "attribute-tree", "update", "text-tag-options",
                             "frame-template-palette", "convert-to-links", "template-panel", "image-search", "main-menu",
                             "structure-reveal", "writeback", "results"})
        EXPECT_NE(help.out.find("\n  " + std::string(page) + " "), std::string::npos) << page << "\n" << help.out;

    TempFolder home;
    const std::map<std::string, std::string> env = {{"HOME", home.path.string()}};
    const std::string out = home.file("ui");
    const ToolOutcome one = runTool({KOVA_UI_DEMO, "--page", "task-panel", "--out", out}, "", env);
    EXPECT_EQ(one.status, 0) << one.out << one.err;
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        made.push_back(entry.path().filename().string());
    EXPECT_EQ(made, std::vector<std::string>{"task-panel.html"});

    // From a folder outside the checkout the structure panel still finds the served module template.
    const std::string elsewhere = home.file("structure");
    const ToolOutcome away = runTool({KOVA_UI_DEMO, "--page", "structure-panel", "--out", elsewhere}, home.path.string(), env);
    EXPECT_EQ(away.status, 0) << away.out << away.err;
    EXPECT_TRUE(std::filesystem::exists(elsewhere + "/structure-panel.html")) << away.out << away.err;

    // The alert prints as its dialog shows it: its keys' texts, its buttons without a text left out.
    const ToolOutcome alert = runTool({KOVA_UI_DEMO, "--page", "alert", "--out", home.file("alert")}, "", env);
    EXPECT_EQ(alert.status, 0) << alert.out << alert.err;
    EXPECT_NE(alert.out.find("Alert dialog 2350 open, modal, with \"The frame's picture differs from the server's.\" and "
                             "the buttons \"Keep\", \"Replace\"\n"),
              std::string::npos)
        << alert.out;
    EXPECT_EQ(alert.out.find("0xa7"), std::string::npos) << alert.out;

    const ToolOutcome unknown = runTool({KOVA_UI_DEMO, "--page", "nothing"}, "", env);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("no page \"nothing\"; the pages are:\n  connect "), std::string::npos) << unknown.err;
}

// A page whose steps save documents and draw spreads (the publication view's) leaves nothing
// outside the output folder: not in HOME, not in the temporary folder. Its temporary folders are
// its own, made anew: folders already in the temporary folder under the names a process number
// would give (the next few hundred numbers are planted) are neither written into nor removed. Its
// output names only what stays: no file in its temporary folders.
TEST(ToolRuns, TheUIDemoWritesOnlyIntoItsOutputFolder)
{
    TempFolder home;
    const std::string temporary = home.file("tmp");
    std::filesystem::create_directories(temporary);
    long lastPid = 0;
    std::ifstream("/proc/sys/kernel/ns_last_pid") >> lastPid;
    std::vector<std::string> planted;
    for (long pid = lastPid + 1; lastPid > 0 && pid <= lastPid + 400; ++pid) {
        for (const std::string prefix : {"kova-ui-demo-", "kova-ui-demo-pages-"}) {
            const std::string folder = temporary + "/" + prefix + std::to_string(pid);
            std::filesystem::create_directories(folder);
            std::ofstream(folder + "/someone-else.txt") << "kept";
            planted.push_back(folder);
        }
    }
    const std::map<std::string, std::string> env = {{"HOME", home.path.string()}, {"TMPDIR", temporary}};
    const std::string out = home.file("ui");
    const ToolOutcome run = runTool({KOVA_UI_DEMO, "--page", "publication-view", "--out", out}, "", env);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const std::string& folder : planted) {
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
            << folder;
        std::filesystem::remove_all(folder);
    }
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path))
        written.push_back(std::filesystem::relative(entry.path(), home.path).string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"tmp", "ui", "ui/publication-view.html"}));
    EXPECT_EQ(run.out.find(temporary), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Wrote " + out + "/publication-view.html\n"), std::string::npos) << run.out;
}

// A second server on a port the first holds is refused (it would share the port and take every
// other request), naming the port; `timeout` ends it should it serve anyway.
TEST(ToolRuns, TheSampleServerRefusesAPortInUse)
{
    SampleServerProcess first;
    ASSERT_TRUE(first.running());
    const std::string port = std::to_string(first.httpPort);
    const ToolOutcome second = runTool({"/usr/bin/timeout", "10", KOVA_SAMPLE_SERVER, "--port", port});
    EXPECT_EQ(second.status, 1) << second.out << second.err;
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "kova-sample-server: cannot listen on 127.0.0.1:" + port + ": the port is in use\n");
    EXPECT_EQ(first.control("counts").empty(), false);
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
