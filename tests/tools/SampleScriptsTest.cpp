// The shipped sample scripts and batches run as a new user runs them, against a fresh sample
// server: the runner's --help example (samples/runner/demo.batch with its log-in, demo and placing
// scripts, and the sample event handler in the process folder) and the scripting reference's
// worked examples (samples/runner/examples.batch), each script quoted word for word in
// docs/scripting.md so that the reference shows what runs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <chrono>
#include <future>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/DataSetCopy.h"
#include "support/SampleServerProcess.h"
#include "support/ToolRun.h"

namespace SampleScriptsTest {

using namespace kovatest;
namespace fs = std::filesystem;

std::string read(const fs::path& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The lines in this order, each somewhere after the one before.
void expectInOrder(const std::string& output, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = output.find(line, at);
        EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << output;
        if (found != std::string::npos)
            at = found + line.size();
    }
}

// A copy of the samples' runner, scripts and templates, side by side as shipped, so that a batch's
// relative paths (../../demo-out among them) stay inside the copy; a home whose process folder
// holds the sample event handler; a fresh sample server over a copy of the data set.
class SampleRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(work.path / "samples");
        for (const char* folder : {"runner", "scripts", "templates"})
            fs::copy(fs::path(KOVA_SOURCE_DIR "/samples") / folder, work.path / "samples" / folder,
                     fs::copy_options::recursive);
        fs::create_directories(work.path / "home/kova-gox/indesign/scripts");
        fs::copy_file(KOVA_SOURCE_DIR "/samples/scripts/defaultHandler.jsx",
                      work.path / "home/kova-gox/indesign/scripts/defaultHandler.jsx");
        SampleServerProcess::Options options;
        options.dataDir = data.path();
        options.assetPath.reset();  // as shipped: the data folder, whose assets/ holds the pictures
        server = std::make_unique<SampleServerProcess>(options);
        ASSERT_TRUE(server->running());
    }
    // The runner as its --help example runs it, the password in the settings' arguments.
    ToolOutcome runBatch(const std::string& batch, const std::string& password = "demo")
    {
        const std::string settings = work.file("settings.json");
        std::ofstream(settings) << "{\"arguments\": {\"KOVA_PASSWORD\": \"" << password << "\"}}";
        return runTool({KOVA_RUNNER, "--settings", settings, "--batch", work.file("samples/runner/" + batch),
                        "SERVER=" + server->httpServer(), "USER=demo"},
                       work.path.string(), {{"HOME", work.file("home")}});
    }

    // The server's latency for a pagination beside bare starts (`bare`), set from what one takes
    // here, so that a pagination (a dozen mount-rules requests and more) lasts several of them on
    // any machine.
    std::string latencyOfBareStarts(const std::vector<std::string>& bare, const std::map<std::string, std::string>& home)
    {
        const auto before = std::chrono::steady_clock::now();
        const ToolOutcome first = runTool(bare, work.path.string(), home);
        EXPECT_EQ(first.status, 0) << first.out << first.err;
        const long start = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before).count();
        return "kind=delay&ms=" + std::to_string(std::clamp(start / 2, 50L, 5000L));
    }
    // Runs the pagination `paginate` with every mount-rules request delayed by `latency` (and, when
    // `refused`, its first write refused) while `bare` starts again and again: the part is saved
    // whole, or kept on disk under a name starting with `keptAs`, and the answer names no product
    // it could not place.
    void paginateBesideBareStarts(const std::vector<std::string>& paginate, const std::vector<std::string>& bare,
                                  const std::map<std::string, std::string>& home, const std::string& latency, bool refused,
                                  const std::string& keptAs)
    {
        ASSERT_TRUE(server->injectFault("getMountSettings", latency));
        if (refused) {
            ASSERT_TRUE(server->injectFault("documentWrite", "kind=fault&string=Section%20locked&times=1"));
        }
        std::future<ToolOutcome> paginating =
            std::async(std::launch::async, [&] { return runTool(paginate, work.path.string(), home); });
        int starts = 0;
        while (paginating.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            const ToolOutcome other = runTool(bare, work.path.string(), home);
            EXPECT_EQ(other.status, 0) << other.out << other.err;
            ++starts;
        }
        const ToolOutcome run = paginating.get();
        if (starts < 2)
            std::cout << "note: the bare runner started only " << starts << " time(s) during the pagination\n";
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.out.find("cannot read"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("not mounted"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("is gone"), std::string::npos) << run.out;
        if (refused)
            expectInOrder(run.out, {"  run 1 stops: Autopage - the server did not take 3-Lenses and more, it is kept on disk as " + keptAs,
                                    ".indd\n", "exit 0"});
        else
            expectInOrder(run.out, {"<mount mountNth=\"12\" sectionID=\"APG1\" />", "<Log info=\"Saved pages 3 to 4 as document DOC",
                                    "  opened DOC", "\", 2 pages", "exit 0"});
        server->reset();
    }

    TempFolder work;
    DataSetCopy data;
    std::unique_ptr<SampleServerProcess> server;
};

TEST_F(SampleRun, TheExampleBatchRunsAsShipped)
{
    const ToolOutcome run = runBatch("demo.batch");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    expectInOrder(run.out, {"  Logged in as demo: true", "  openDBDoc DOC1 (option 0): document \"Catalogue 2026",
                            "  mountPlannedPage PP1 for V-100: document", "drew ", "  saveToDB DOC1: true",
                            "  savePDFToPath /exports/catalogue.pdf: OK", "wrote demo-out/runner/placed/placed.pdf (",
                            "saved ", "exit 0"});
    // The sample event handler in the process folder tells of each mount.
    EXPECT_NE(run.out.find("beforeMount objectID P100"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("error:"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_regular_file(work.path / "demo-out/runner/placed/placed.indd"));
    // The templates hold the paragraph style the data asks for: no warning. Files are named from
    // where the runner runs (the plug-ins' documents in the process folder too), never by an
    // absolute path.
    EXPECT_EQ(run.out.find("alert warning"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(work.path.string()), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(" " KOVA_SOURCE_DIR), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("front home/kova-gox/indesign/tmp/"), std::string::npos) << run.out;
}

// Every paragraph style that the sample data asks for is in every sample template, so that no
// placing of the samples warns of a missing style.
TEST(SampleData, EveryTemplateHoldsTheParagraphStylesTheDataAsksFor)
{
    pugi::xml_document objects;
    ASSERT_TRUE(objects.load_file(KOVA_SOURCE_DIR "/samples/server/objects.xml"));
    std::set<std::string> asked;
    for (const pugi::xpath_node& value : objects.select_nodes("//value[@paraStyle]"))
        asked.insert(value.node().attribute("paraStyle").value());
    ASSERT_FALSE(asked.empty());
    size_t templates = 0;
    for (const char* folder : {"/samples/templates", "/samples/server/templates", "/samples/server/templates/stored"}) {
        for (const auto& entry : fs::directory_iterator(std::string(KOVA_SOURCE_DIR) + folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".json" && extension != ".indd"))
                continue;
            const nlohmann::json document = nlohmann::json::parse(read(entry.path()), nullptr, false);
            if (!document.is_object() || !document.contains("objects"))
                continue;
            std::set<std::string> held;
            for (const nlohmann::json& object : document["objects"]) {
                if (object.value("class", "") == "ParaStyle")
                    held.insert(object["components"]["StyleInfo"].value("name", ""));
            }
            ++templates;
            for (const std::string& style : asked)
                EXPECT_TRUE(held.count(style)) << entry.path() << " has no paragraph style \"" << style << "\"";
        }
    }
    EXPECT_GT(templates, 20u);
}

TEST_F(SampleRun, TheLogInScriptStopsWhenTheLogInFails)
{
    const ToolOutcome run = runBatch("demo.batch", "wrong");
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    expectInOrder(run.out, {"  Logged in as demo: false", "error: script error",
                            ": cannot log in to " + server->httpServer() +
                                " as demo: check SERVER, USER and KOVA_PASSWORD",
                            "exit 1"});
    EXPECT_EQ(run.out.find("openDBDoc"), std::string::npos) << run.out;
}

// The reference's worked examples, each script quoted word for word in docs/scripting.md: P101
// placed through D10 (its missing material and keywords leave no tag text), the items listed with
// their objects, a PDF stored on the server; then, after a change on the server, the update
// brings the material in; last the section APG1 paginated and saved under the section.
TEST_F(SampleRun, TheWorkedExamplesRunAsTheReferenceShowsThem)
{
    fs::copy(KOVA_SOURCE_DIR "/samples/examples", work.path / "samples/examples", fs::copy_options::recursive);
    const std::string reference = read(KOVA_SOURCE_DIR "/docs/scripting.md");
    for (const auto& entry : fs::directory_iterator(KOVA_SOURCE_DIR "/samples/examples")) {
        if (entry.path().extension() == ".jsx") {
            EXPECT_NE(reference.find("```js\n" + read(entry.path()) + "```\n"), std::string::npos)
                << entry.path().filename() << " is not quoted as it is in docs/scripting.md";
        }
    }
    EXPECT_NE(reference.find(read(KOVA_SOURCE_DIR "/samples/examples/place.batch").substr(0, 60)), std::string::npos);

    const ToolOutcome placed = runBatch("../examples/place.batch");
    EXPECT_EQ(placed.status, 0) << placed.out << placed.err;
    expectInOrder(placed.out, {"  logged in as demo", "  placed P101 through D10; the placement ends at y ",
                               "  page 1, text frame 31, object P101 (Product): \"X200 Camera\"",
                               "  page 1, graphic frame 34, object P101 (Product)\n",
                               "  page 1, text frame 35, object P101 (Product): \"Weight: 390 g\"",
                               "  page 1, text frame 41, object P101 (Product): \"Compact camera\"",
                               "  savePDFToPath: OK",
                               "drew ", "wrote demo-out/examples/placed.pdf (", "saved ", "exit 0"});
    EXPECT_EQ(placed.out.find("KOVAREF"), std::string::npos) << placed.out;
    EXPECT_EQ(placed.out.find("text frame 38"), std::string::npos) << placed.out;  // no material: removed
    std::string pdf;
    EXPECT_TRUE(server->uploadedFile("/exports/example.pdf", pdf));
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // and the same PDF on disk, through the runner's pdf step
    EXPECT_EQ(read(work.path / "demo-out/examples/placed.pdf").substr(0, 5), "%PDF-");
    // The picture is linked in the server's asset folder, where it stays between runs.
    const std::string document = read(work.path / "demo-out/examples/placed.indd");
    EXPECT_NE(document.find("\"path\": \"" + (fs::path(data.path()) / "assets/lens-50mm.png").string() + "\""),
              std::string::npos);

    EXPECT_EQ(server->control("set?object=P101&attrib=attr.weight&value=395%20g"), "old 390 g\nnew 395 g\n");
    const ToolOutcome updated = runBatch("../examples/update.batch");
    EXPECT_EQ(updated.status, 0) << updated.out << updated.err;
    expectInOrder(updated.out, {"  update: true", "  page 1, text frame 35, object P101 (Product): \"Weight: 395 g\"",
                                "exit 0"});

    const ToolOutcome paginated = runBatch("../examples/paginate.batch");
    EXPECT_EQ(paginated.status, 0) << paginated.out << paginated.err;
    // The section starts where its first product can go, the top of page 3: one run places it
    // all on pages 3 and 4, with no error or warning line and no empty page. The answer names the
    // document it saved by its ID, which opens it.
    expectInOrder(paginated.out, {"  run 1: <autopage2 ", "firstPage=\"5\"", "<mount mountNth=\"12\" sectionID=\"APG1\" />",
                                  "<Log info=\"Saved pages 3 to 4 as document DOC",
                                  "  run 1 saved pages 3 to 4 as document DOC", " (3-Lenses and more) under section APG1",
                                  "  opened DOC", ": document \"", "\", 2 pages", "exit 0"});
    EXPECT_EQ(paginated.out.find("  run 2:"), std::string::npos) << paginated.out;
    EXPECT_EQ(paginated.out.find("error"), std::string::npos) << paginated.out;
    EXPECT_EQ(paginated.out.find("warning"), std::string::npos) << paginated.out;
    EXPECT_NE(server->objects().find("S=\"APG1\""), std::string::npos) << "no page data saved under APG1";
    EXPECT_NE(server->objects().find("name=\"3-Lenses and more\""), std::string::npos) << server->objects();
}

// The pagination example whose first write the server refuses: the loop stops on the answer's
// error lines and prints them, each one line in words (the server's reason, the alert's text, the
// part kept on disk under a name of its own), and the run's answer starts where it started. The
// answer names the kept file by its full path, in the process folder's "kept" folder, and the
// file is still there after the runner's next start, which empties the working folders.
TEST_F(SampleRun, ThePaginationExampleStopsWhenTheServerRefusesItsWrite)
{
    fs::copy(KOVA_SOURCE_DIR "/samples/examples", work.path / "samples/examples", fs::copy_options::recursive);
    ASSERT_TRUE(server->injectFault("documentWrite", "kind=fault&string=Section%20locked&times=1"));
    const ToolOutcome run = runBatch("../examples/paginate.batch");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    expectInOrder(run.out, {"  run 1: <autopage2 ", "firstPage=\"3\"", "<mount sectionID=\"APG1\" />",
                            "  run 1 stops: Error writing document : Section locked\n",
                            "  run 1 stops: The page could not be saved to the server.\n",
                            "  run 1 stops: Autopage - the server did not take 3-Lenses and more, it is kept on disk as " +
                                (work.path / "home/kova-gox/indesign/kept/3-Lenses and more-").string(),
                            ".indd\n", "exit 0"});
    EXPECT_EQ(run.out.find("0xa7a00k"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\n\" />"), std::string::npos) << "an error line ends before its closing quote\n" << run.out;
    EXPECT_EQ(run.out.find("  run 2:"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("  opened "), std::string::npos) << run.out;
    std::vector<fs::path> kept;
    for (const auto& entry : fs::recursive_directory_iterator(work.path / "home"))
        if (entry.path().filename().string().rfind("3-Lenses and more-", 0) == 0)
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << run.out;
    EXPECT_EQ(kept.front().parent_path(), work.path / "home/kova-gox/indesign/kept");
    std::smatch named;
    ASSERT_TRUE(std::regex_search(run.out, named, std::regex("kept on disk as (/[^\n]*\\.indd)\n"))) << run.out;
    EXPECT_EQ(fs::path(named[1].str()), kept.front()) << "the answer names the file by its full path";

    // The next start of the runner, with nothing to do but a sum, leaves the kept file alone.
    const ToolOutcome next = runTool({KOVA_RUNNER, "eval 1+1"}, work.path.string(), {{"HOME", work.file("home")}});
    EXPECT_EQ(next.status, 0) << next.out << next.err;
    EXPECT_TRUE(fs::is_regular_file(named[1].str())) << named[1].str();
}

// Two runners on one process folder, the first write of each refused at about the same moment:
// each keeps a part of its own, and each answer names the path where its part is.
TEST_F(SampleRun, TwoRunnersOnOneProcessFolderEachKeepTheirPart)
{
    fs::copy(KOVA_SOURCE_DIR "/samples/examples", work.path / "samples/examples", fs::copy_options::recursive);
    ASSERT_TRUE(server->injectFault("documentWrite", "kind=fault&string=Section%20locked&times=2"));
    // Each start empties the shared tmp/: the logins wait until both runners have started, so that
    // neither start empties what the other has already fetched into it.
    ASSERT_TRUE(server->injectFault("authenticate", "kind=delay&ms=2000&times=2"));
    const std::string settings = work.file("settings.json");
    std::ofstream(settings) << "{\"arguments\": {\"KOVA_PASSWORD\": \"demo\"}}";
    const auto paginate = [&] {
        return runTool({KOVA_RUNNER, "--settings", settings, "--batch", work.file("samples/examples/paginate.batch"),
                        "SERVER=" + server->httpServer(), "USER=demo"},
                       work.path.string(), {{"HOME", work.file("home")}});
    };
    std::future<ToolOutcome> other = std::async(std::launch::async, paginate);
    const ToolOutcome one = paginate();
    const ToolOutcome two = other.get();
    std::set<std::string> named;
    for (const ToolOutcome* run : {&one, &two}) {
        EXPECT_EQ(run->status, 0) << run->out << run->err;
        std::smatch line;
        ASSERT_TRUE(std::regex_search(run->out, line,
                                      std::regex("run 1 stops: Autopage - the server did not take 3-Lenses and more, "
                                                 "it is kept on disk as (/[^\n]*\\.indd)\n")))
            << run->out;
        EXPECT_TRUE(fs::is_regular_file(line[1].str())) << run->out;
        named.insert(line[1].str());
    }
    EXPECT_EQ(named.size(), 2u) << "two parts, at two paths";
    size_t kept = 0;
    for (const auto& entry : fs::directory_iterator(work.path / "home/kova-gox/indesign/kept"))
        kept += entry.path().filename().string().rfind("3-Lenses and more-", 0) == 0;
    EXPECT_EQ(kept, 2u);
}

// Two runners on one process folder: one paginates with the server slow (every mount-rules
// request delayed), the second time with its save refused, while the other starts bare again and
// again. No start takes a file from the running pagination: its part is saved whole or kept, and
// its answer names no product it could not place.
TEST_F(SampleRun, BareStartsBesideARunningPaginationTakeNothingFromIt)
{
    fs::copy(KOVA_SOURCE_DIR "/samples/examples", work.path / "samples/examples", fs::copy_options::recursive);
    const std::string settings = work.file("settings.json");
    std::ofstream(settings) << "{\"arguments\": {\"KOVA_PASSWORD\": \"demo\"}}";
    const std::map<std::string, std::string> home = {{"HOME", work.file("home")}};
    const std::vector<std::string> bare = {KOVA_RUNNER, "eval 1+1"};
    const std::string latency = latencyOfBareStarts(bare, home);
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "saved");
        paginateBesideBareStarts({KOVA_RUNNER, "--settings", settings, "--batch", work.file("samples/examples/paginate.batch"),
                                  "SERVER=" + server->httpServer(), "USER=demo"},
                                 bare, home, latency, refused, "");
    }
}

// A runner moved into another runner's process folder, by "PF" set in its script or by the
// preferences it starts with, holds that folder's lock as it paginates there: the other runner's
// bare starts in its own folder, again and again meanwhile, are not alone and leave tmp/ as it is,
// so that the part is saved whole, or kept when the server refuses it.
TEST_F(SampleRun, ARunnerInAnotherRunnersProcessFolderKeepsItsPartFromThatRunnersStarts)
{
    fs::copy(KOVA_SOURCE_DIR "/samples/examples", work.path / "samples/examples", fs::copy_options::recursive);
    const std::string settings = work.file("settings.json");
    std::ofstream(settings) << "{\"arguments\": {\"KOVA_PASSWORD\": \"demo\"}}";
    const std::map<std::string, std::string> home = {{"HOME", work.file("home")}};
    // The other runner, of instance 2, whose default process folder the moved runner takes.
    const std::vector<std::string> bare = {KOVA_RUNNER, "--instance", "2", "eval 1+1"};
    const std::string latency = latencyOfBareStarts(bare, home);
    const std::string shared = work.file("home/kova-gox/indesign-2/");
    ASSERT_TRUE(fs::is_directory(shared + "tmp"));
    const std::string setFolder = "eval app.kovaLogic.setValue('PF', '" + shared + "')";
    // Preferences as a runner that set "PF" there wrote them at its end.
    const std::string prefs = work.file("prefs.db");
    const ToolOutcome written = runTool({KOVA_RUNNER, "--prefs", prefs, setFolder}, work.path.string(), home);
    ASSERT_EQ(written.status, 0) << written.out << written.err;

    const std::vector<std::string> paginate = {"script " + work.file("samples/examples/login.jsx"),
                                               "script " + work.file("samples/examples/paginate.jsx"),
                                               "SERVER=" + server->httpServer(), "USER=demo"};
    struct Road {
        const char* name;
        std::vector<std::string> options;
        bool refused;
    };
    const Road roads[] = {
        {"setValue, refused", {"--settings", settings, setFolder}, true},
        {"setValue, saved", {"--settings", settings, setFolder}, false},
        {"--prefs, refused", {"--settings", settings, "--prefs", prefs}, true},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        std::vector<std::string> args = {KOVA_RUNNER};
        args.insert(args.end(), road.options.begin(), road.options.end());
        args.insert(args.end(), paginate.begin(), paginate.end());
        paginateBesideBareStarts(args, bare, home, latency, road.refused, shared + "kept/3-Lenses and more-");
    }
}

// The files below a folder, by their paths relative to it.
std::set<std::string> filesBelow(const fs::path& folder)
{
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            files.insert(fs::relative(entry.path(), folder).string());
    return files;
}

// The count the sample server gives of an operation's requests so far.
int operationCount(const SampleServerProcess& server, const std::string& operation)
{
    const std::string counts = server.control("counts");
    const std::string line = "op " + operation + " ";
    const size_t at = counts.find(line);
    return at == std::string::npos ? 0 : std::atoi(counts.c_str() + at + line.size());
}

// Paginations on one process folder beside a runner that lives on (it has paginated and waits,
// reading a script from a pipe). First two runs placed so that the first ends, and is done with
// the section template it fetched, while the second has fetched the same template and has not yet
// made its document from it: the first writes its part slowly, the second starts meanwhile and
// waits for its first product's mount rules. Then twenty pairs, the second of each started 0.3 to
// 3 s after the first, four pairs at a time. Every run places all twelve products and saves them,
// whatever another fetched or closed meanwhile, and what the runs fetched leaves tmp/ with them:
// tmp/ holds after them what it held before. Once the long-lived runner ends, nothing it fetched
// stays either.
TEST_F(SampleRun, PaginationsSharingAProcessFolderKeepWhatTheyFetchedApartAndTakeItAlong)
{
    fs::copy(KOVA_SOURCE_DIR "/samples/examples", work.path / "samples/examples", fs::copy_options::recursive);
    const std::string settings = work.file("settings.json");
    std::ofstream(settings) << "{\"arguments\": {\"KOVA_PASSWORD\": \"demo\"}}";
    const std::map<std::string, std::string> home = {{"HOME", work.file("home")}};
    const std::string examples = work.file("samples/examples/");
    const std::string pipe = work.file("wait.jsx");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::future<ToolOutcome> longLived = std::async(std::launch::async, [&] {
        return runTool({KOVA_RUNNER, "--settings", settings, "script " + examples + "login.jsx",
                        "script " + examples + "paginate.jsx", "script " + pipe, "SERVER=" + server->httpServer(),
                        "USER=demo"},
                       work.path.string(), home);
    });
    // Opened once the long-lived runner reads its last script: it has paginated, and waits.
    const int waiting = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(waiting, 0);
    const fs::path tmp = work.path / "home/kova-gox/indesign/tmp";
    const std::set<std::string> before = filesBelow(tmp);

    const auto paginate = [&] {
        return runTool({KOVA_RUNNER, "--settings", settings, "--batch", examples + "paginate.batch",
                        "SERVER=" + server->httpServer(), "USER=demo"},
                       work.path.string(), home);
    };
    const auto placedAll = [&](const ToolOutcome& run) {
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.out.find("cannot read"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("error"), std::string::npos) << run.out;
        expectInOrder(run.out, {"<mount mountNth=\"12\" sectionID=\"APG1\" />",
                                "<Log info=\"Saved pages 3 to 4 as document DOC", "  opened DOC", "exit 0"});
    };

    {
        SCOPED_TRACE("the first ends while the second waits between fetching its template and using it");
        const int writes = operationCount(*server, "documentWrite");
        ASSERT_TRUE(server->injectFault("documentWrite", "kind=delay&ms=3000&times=1"));
        std::future<ToolOutcome> first = std::async(std::launch::async, paginate);
        // The first run writes its part (all its mount rules read); bounded by a generous guard.
        for (int i = 0; i < 1200 && operationCount(*server, "documentWrite") == writes; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(server->injectFault("getMountSettings", "kind=delay&ms=4000&times=1"));
        placedAll(paginate());
        placedAll(first.get());
    }

    const auto pairs = [&](int stream) {
        std::vector<ToolOutcome> runs;
        for (int pair = stream; pair < 20; pair += 4) {
            std::future<ToolOutcome> first = std::async(std::launch::async, paginate);
            std::this_thread::sleep_for(std::chrono::milliseconds(300 + pair * 2700 / 19));
            runs.push_back(paginate());
            runs.push_back(first.get());
        }
        return runs;
    };
    std::vector<std::future<std::vector<ToolOutcome>>> streams;
    for (int stream = 0; stream < 4; ++stream)
        streams.push_back(std::async(std::launch::async, pairs, stream));
    for (auto& stream : streams)
        for (const ToolOutcome& run : stream.get())
            placedAll(run);
    EXPECT_EQ(filesBelow(tmp), before) << "tmp/ grew with the paginations";

    ::close(waiting);
    const ToolOutcome ended = longLived.get();
    EXPECT_EQ(ended.status, 0) << ended.out << ended.err;
    expectInOrder(ended.out, {"<mount mountNth=\"12\" sectionID=\"APG1\" />", "exit 0"});
    for (const std::string& file : filesBelow(tmp))
        EXPECT_TRUE(file == ".inKOVA-working-folder" || file == "package/.inKOVA-working-folder") << file;
}

// Two runners of their own instance numbers have process folders of their own.
TEST_F(SampleRun, RunnersOfTwoInstancesHaveProcessFoldersOfTheirOwn)
{
    const std::map<std::string, std::string> home = {{"HOME", work.file("home")}};
    for (const char* instance : {"2", "3"}) {
        const ToolOutcome run = runTool({KOVA_RUNNER, "--instance", instance, "eval 1+1"}, work.path.string(), home);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(fs::is_directory(work.path / ("home/kova-gox/indesign-" + std::string(instance)) / "tmp")) << instance;
    }
    const ToolOutcome bad = runTool({KOVA_RUNNER, "--instance", "-1", "eval 1+1"}, work.path.string(), home);
    EXPECT_EQ(bad.status, 2) << bad.out << bad.err;
}

// The reference's first pagination example, sent as it stands through the runner's xml-action
// step after the log-in: the section starts at page 3, where its first product goes, and the
// answer names the document saved, with no warning.
TEST_F(SampleRun, TheReferencesPaginationExampleRunsAsShown)
{
    fs::copy(KOVA_SOURCE_DIR "/samples/examples", work.path / "samples/examples", fs::copy_options::recursive);
    const std::string reference = read(KOVA_SOURCE_DIR "/docs/scripting.md");
    const size_t start = reference.find("    <autopage2 V=\"V-100\" processInternalID=");
    ASSERT_NE(start, std::string::npos);
    const size_t end = reference.find("</autopage2>", start);
    ASSERT_NE(end, std::string::npos);
    std::string example;
    for (char c : reference.substr(start, end + 12 - start))
        example += c == '\n' ? ' ' : c;
    EXPECT_NE(example.find("firstPage=\"3\""), std::string::npos) << example;
    std::ofstream(work.file("samples/runner/reference-paginate.batch"))
        << "script ../examples/login.jsx\nxml-action --global " << example << "\n";
    const ToolOutcome run = runBatch("reference-paginate.batch");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    expectInOrder(run.out, {"firstPage=\"5\"", "<mount mountNth=\"12\" sectionID=\"APG1\" />",
                            "<Log info=\"Saved pages 3 to 4 as document DOC", " (3-Lenses and more) under section APG1\" />",
                            "exit 0"});
    EXPECT_EQ(run.out.find("warning"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("error"), std::string::npos) << run.out;
}

}  // namespace SampleScriptsTest
