// The server-mode runner as a person runs it: a separate process over a small test module (and
// the built logic plug-in), its output and its exit codes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/DataSetCopy.h"
#include "support/SampleServerProcess.h"
#include "support/TempHome.h"

namespace KovaRunnerTest {

struct Outcome {
    int status = -1;
    std::string output;
};

std::string quoted(const std::string& arg)
{
    std::string out = "'";
    for (char c : arg)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

Outcome runRunner(const std::vector<std::string>& args)
{
    std::string command = quoted(KOVA_RUNNER);
    for (const std::string& arg : args)
        command += " " + quoted(arg);
    command += " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return outcome;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        outcome.output.append(buffer, n);
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// Each line appears, in this order (other lines may come between).
void expectInOrder(const std::string& output, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = output.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << line << "\n" << output;
        at = found + line.size();
    }
}

class Runner : public ::testing::Test {
protected:
    std::string settings(const std::string& json)
    {
        const std::string path = home.path() + "/runner-settings.json";
        TempHome::write(path, json);
        return path;
    }
    // The recordings' folders in the process folder's recording folder, in the order of their
    // names (that of the time they were made); the recording folder itself when it holds none.
    std::vector<std::string> recordings() const
    {
        const std::string comms = home.processFolder() + "comms/";
        std::vector<std::string> folders;
        if (std::filesystem::is_directory(comms))
            for (const auto& entry : std::filesystem::directory_iterator(comms))
                if (entry.is_directory())
                    folders.push_back(entry.path().string() + "/");
        std::sort(folders.begin(), folders.end());
        if (folders.empty())
            folders.push_back(comms);
        return folders;
    }
    // A file in the home folder as the runner names it, which runs outside it: from the home folder.
    std::string shown(const std::string& path) const { return "~" + path.substr(home.path().size()); }
    TempHome home;
};

TEST_F(Runner, RunsStepsInOrderAnswersFromSettingsAndPrintsTheSameTwice)
{
    const std::vector<std::string> args = {
        "--plugin", KOVA_RUNNER_MODULE, "--settings",
        settings(R"({"answers": [{"text": "Replace", "answer": 2}], "defaultAnswer": 1})"), "--clock",
        "2000-01-01T00:00:00", "new", "eval app.runnerCheck()", "xml-action --global <a b=\"it's\"/>",
        "xml-action --doc x\"y", "eval WHO + ' ' + app.activeDocument.name", "close", "WHO=runner"};
    const Outcome first = runRunner(args);
    EXPECT_EQ(first.status, 0) << first.output;
    expectInOrder(first.output, {
        "start-up done; server behaviour on",
        "step 1: new",
        "new Untitled-1",
        "step 2: eval app.runnerCheck()",
        // on one line
        "alert warning: \"Check the layout: before running\"",
        "alert question: \"Replace the layout?\" -> No",
        "  = No",
        "scheduled commands run: 1",
        "step 3: xml-action --global <a b=\"it's\"/>",
        "  = application: <a b=\"it's\"/>",
        "  = document: x\"y",
        "  = runner Untitled-1",
        "closed Untitled-1",
        "shutdown done",
        "exit 0",
    });
    EXPECT_NE(first.output.find("module kovaRunnerTest: "), std::string::npos) << first.output;
    EXPECT_EQ(runRunner(args).output, first.output);
}

TEST_F(Runner, ExitCodesNameWhatWentWrong)
{
    const std::string missing = home.path() + "/missing.json";
    // A drawing whose file takes no bytes: the write fails only when the file is flushed.
    const std::string full = home.path() + "/full";
    std::filesystem::create_directories(full);
    std::filesystem::create_symlink("/dev/full", full + "/spread-1.svg");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
        std::string notRun;
    };
    const Case cases[] = {
        {{"--plugin", KOVA_RUNNER_MODULE, "new", "open " + missing, "close"}, 1, "error: ", "step 3"},
        {{"--plugin", KOVA_RUNNER_MODULE, "new", "eval throw new Error('stop here')", "close"}, 1, "stop here", "step 3"},
        {{"--plugin", KOVA_RUNNER_MODULE, "frobnicate"}, 1, "unknown step", ""},
        {{"--plugin", KOVA_RUNNER_MODULE, "new", "draw " + full, "close"}, 1, "error: cannot write " + full + "/spread-1.svg",
         "step 3"},
        {{"--plugin", home.path() + "/no-module.so", "new"}, 2, "no-module.so", "step 1"},
        {{"--plugin", KOVA_RUNNER_MODULE}, 2, "no steps", ""},
        {{"--plugin", KOVA_RUNNER_MODULE, "--timeout", "1", "new", "eval while (true) {}", "close"}, 3,
         "ran longer than 1 seconds", "step 3"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = runRunner(c.args);
        EXPECT_EQ(outcome.status, c.status) << outcome.output;
        EXPECT_NE(outcome.output.find(c.says), std::string::npos) << outcome.output;
        if (!c.notRun.empty()) {
            EXPECT_EQ(outcome.output.find(c.notRun), std::string::npos) << outcome.output;
        }
    }
}

TEST_F(Runner, AFailedScheduledCommandFailsItsStepAndLeavesNoErrorBehind)
{
    const std::string prefs = home.path() + "/app-prefs.json";
    const Outcome outcome = runRunner({"--plugin", KOVA_RUNNER_MODULE, "--prefs", prefs, "new",
                                       "eval app.runnerFailLater(); 'scheduled'", "eval app.runnerPref()", "close"});
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    expectInOrder(outcome.output, {"step 2: eval app.runnerFailLater(); 'scheduled'", "  = scheduled",
                                   "scheduled commands run: 1",
                                   "error: scheduled command 1 failed (error 1): the scheduled test command failed; 1 more not run",
                                   "shutdown done", "closed Untitled-1",
                                   // the shutdown's own scheduled command runs: the failure was reset
                                   "scheduled commands run: 1", "preferences written to " + shown(prefs), "exit 1"});
    EXPECT_EQ(outcome.output.find("step 3"), std::string::npos) << outcome.output;
    // The next batch starts clean and finds what the shutdown's command stored.
    const Outcome next = runRunner({"--plugin", KOVA_RUNNER_MODULE, "--prefs", prefs, "new", "eval app.runnerPref()", "close"});
    EXPECT_EQ(next.status, 0) << next.output;
    expectInOrder(next.output, {"  = shut down cleanly", "exit 0"});
}

// A runner lives for weeks: after each step the session's alerts (printed as they came),
// broadcasts and command log are dropped, so each step's memory line counts only its own. With
// --memory each step says what the session held; the rest of the transcript is the same as
// without it.
TEST_F(Runner, TheSessionsRecordsStayBoundedOverManySteps)
{
    const std::string batch = home.path() + "/many.batch";
    std::string steps = "new\n";
    const int kSteps = 60, kChecksPerStep = 200;  // 12,000 scheduled commands in all
    for (int i = 0; i < kSteps; ++i)
        steps += "eval for (var i = 0; i < " + std::to_string(kChecksPerStep) + "; ++i) app.runnerCheck(); 'checked'\n";
    steps += "close\n";
    TempHome::write(batch, steps);
    const Outcome measured = runRunner({"--plugin", KOVA_RUNNER_MODULE, "--memory", "--batch", batch});
    ASSERT_EQ(measured.status, 0) << measured.output.substr(0, 2000);

    std::istringstream lines(measured.output);
    std::string withoutMemory;
    int memoryLines = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("memory: ", 0) != 0) {
            withoutMemory += line + "\n";
            continue;
        }
        ++memoryLines;
        long resident = 0, alerts = 0, broadcasts = 0, logged = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "memory: %ld kB resident; records: %ld alerts, %ld broadcasts, %ld logged commands",
                              &resident, &alerts, &broadcasts, &logged),
                  4)
            << line;
        EXPECT_GT(resident, 0) << line;
        // Only the step's own: two alerts for each check.
        EXPECT_LE(alerts, 2 * kChecksPerStep) << line;
        EXPECT_LE(broadcasts, 2 * kChecksPerStep) << line;
        EXPECT_LE(logged, kChecksPerStep + 2) << line;
    }
    EXPECT_EQ(memoryLines, kSteps + 2);
    EXPECT_EQ(runRunner({"--plugin", KOVA_RUNNER_MODULE, "--batch", batch}).output, withoutMemory);
}

TEST_F(Runner, PrintsTheLinesOfNestedRunsUnderTheirNames)
{
    const std::string script = home.path() + "/outer.js";
    TempHome::write(script, "print('outer first');\n"
                            "app.kovaTest.runScript(\"print('inner line'); app.kovaTest.runScript('print(1 + 1)')\");\n"
                            "print('outer last');\n");
    const Outcome outcome = runRunner({"--plugin", KOVA_RUNNER_MODULE, "script " + script, "eval print('next step')"});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    expectInOrder(outcome.output, {"step 1: script " + script, "  outer first", "  outer last", "  script:", "    inner line",
                                   "  script:", "    2", "step 2: eval print('next step')", "  next step", "exit 0"});
    // Each run is printed once.
    EXPECT_EQ(outcome.output.find("inner line", outcome.output.find("step 2")), std::string::npos) << outcome.output;
}

TEST_F(Runner, PrefsSurviveFromOneRunToTheNext)
{
    const std::string prefs = home.path() + "/app-prefs.json";
    const Outcome write = runRunner({"--plugin", KOVA_RUNNER_MODULE, "--prefs", prefs, "eval app.setRunnerPref('kept value')"});
    EXPECT_EQ(write.status, 0) << write.output;
    ASSERT_TRUE(std::filesystem::exists(prefs)) << write.output;
    const Outcome read = runRunner({"--plugin", KOVA_RUNNER_MODULE, "--prefs", prefs, "eval app.runnerPref()"});
    EXPECT_EQ(read.status, 0) << read.output;
    expectInOrder(read.output, {"preferences read from " + shown(prefs), "  = kept value", "preferences written to " + shown(prefs)});
}

TEST_F(Runner, RunsTheLogicPlugInOverATemplateAndDrawsIt)
{
    const std::string out = home.path() + "/drawn";
    const std::string batch = home.path() + "/steps.batch";
    TempHome::write(batch, "# the catalogue, listed and drawn\n\nopen " KOVA_SOURCE_DIR "/samples/templates/catalogue.json\n"
                           "items\ndraw " + out + "\nclose\n");
    const Outcome outcome = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "--batch", batch});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    expectInOrder(outcome.output, {"module inKOVALogicCS6: 27 implementations", "start-up done; server behaviour on",
                                   "step 2: items", "  page 1: 1 item", "step 3: draw " + out, "drew " + shown(out) + "/spread-1.svg",
                                   "shutdown done", "exit 0"});
    EXPECT_NE(TempHome::read(out + "/spread-1.svg").find("<svg"), std::string::npos);
}

// The pdf step writes the plug-ins' PDF of the front document to a file; it leaves a link and
// its target as they were, and without the plug-in says what it needs.
TEST_F(Runner, ThePdfStepWritesTheDocumentsPDFToAFile)
{
    const std::string open = "open " KOVA_SOURCE_DIR "/samples/templates/catalogue.json";
    const std::string pdf = home.path() + "/out.pdf";
    const Outcome outcome = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, open, "pdf " + pdf});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    expectInOrder(outcome.output, {"step 2: pdf " + pdf, "exit 0"});
    EXPECT_NE(outcome.output.find("wrote " + shown(pdf) + " ("), std::string::npos) << outcome.output;
    EXPECT_EQ(TempHome::read(pdf).substr(0, 5), "%PDF-");
    EXPECT_EQ(outcome.output.find("JVBER"), std::string::npos) << "the Base64 text is not printed";

    const std::string victim = home.path() + "/victim.txt";
    TempHome::write(victim, "keep me");
    std::filesystem::create_symlink(victim, home.path() + "/link.pdf");
    const Outcome linked = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, open, "pdf " + home.path() + "/link.pdf"});
    EXPECT_EQ(linked.status, 1) << linked.output;
    EXPECT_NE(linked.output.find("it is a symbolic link"), std::string::npos) << linked.output;
    EXPECT_EQ(TempHome::read(victim), "keep me");

    const Outcome bare = runRunner({"--no-plugin", open, "pdf " + pdf});
    EXPECT_EQ(bare.status, 1) << bare.output;
    EXPECT_NE(bare.output.find("the pdf step needs the logic plug-in"), std::string::npos) << bare.output;
}

// update-links reads the image file again and drops the plug-ins' data on the linked item, as a
// host's update does; the logic plug-in's link responders put the frame's data back, so both
// listings show it. With the file gone the step fails with the host's text.
TEST_F(Runner, UpdateLinksKeepsTheFramesServerDataAndFailsForAMissingFile)
{
    const std::string document = home.path() + "/outdated-image.json";
    TempHome::write(document, TempHome::read(KOVA_SOURCE_DIR "/samples/templates/outdated-image.json"));
    std::filesystem::create_directories(home.path() + "/links");
    TempHome::write(home.path() + "/links/x100-front.png",
                    TempHome::read(KOVA_SOURCE_DIR "/samples/templates/links/x100-front.png"));
    const std::string data = "  data 34 IinKOVAPageItemData \"<KOVAPAGEDATA A=\\\"ref.mainImage\\\" C=\\\"1\\\" "
                             "RO=\\\"AS100\\\" ROT=\\\"Asset\\\" RV=\\\"2\\\" W=\\\"Main\\\" />\"";
    const Outcome outcome = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "open " + document, "items --data", "update-links",
                                       "items --data"});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    expectInOrder(outcome.output, {"step 2: items --data", data, "step 3: update-links",
                                   "updated 1 link of " + shown(document), "step 4: items --data", data, "exit 0"});

    std::filesystem::remove(home.path() + "/links/x100-front.png");
    const Outcome missing = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "open " + document, "update-links"});
    EXPECT_EQ(missing.status, 1) << missing.output;
    EXPECT_NE(missing.output.find("error: updating the links failed: the file " + home.path() +
                                  "/links/x100-front.png does not exist or is empty"),
              std::string::npos)
        << missing.output;
}

TEST_F(Runner, ItemsPrintAButtonsBehavioursAndTheStatesOfAMultiStateObject)
{
    // The catalogue's button has its URL behaviour; a show-state behaviour is added, and the
    // second of the multi-state object's two named states made active.
    nlohmann::json doc = nlohmann::json::parse(TempHome::read(KOVA_SOURCE_DIR "/samples/templates/catalogue.json"));
    const int showState = doc["nextUID"];
    for (nlohmann::json& object : doc["objects"]) {
        if (object["uid"] == 54)
            object["components"]["BehaviorList"]["behaviors"].push_back(showState);
        if (object["uid"] == 56)
            object["components"]["AppearanceList"]["active"] = 2;
    }
    doc["objects"].push_back({{"uid", showState}, {"class", "ShowStateBehavior"},
                              {"components", {{"BehaviorData", {{"url", ""}, {"target", 56}, {"targetState", 2}, {"event", 0x15603}}}}}});
    doc["nextUID"] = showState + 1;
    const std::string file = home.path() + "/interactive.json";
    TempHome::write(file, doc.dump());
    const Outcome outcome = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "open " + file, "items"});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    expectInOrder(outcome.output, {"    behaviour URL \"https://optica.example/old/x100\"", "    behaviour show state 2 of 56",
                                   "    state 1 \"Normal\" item 57", "    state 2 \"P100 detail\" item 59 (active)"});
    // The walk enters the active state only.
    EXPECT_EQ(outcome.output.find("group 57 "), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("group 59 "), std::string::npos) << outcome.output;
}

} // namespace KovaRunnerTest

namespace KovaRunnerTest {

// The logic plug-in's application object in the runner, over the sample server: a failed and a
// working log-in (both answers, no error), the errors of an unknown document option, of a document
// the server does not have and of a missing parameter as scripts see them, and last the global
// entry through `xml-action --global`, whose "Action not mapped" fails the step.
TEST_F(Runner, TheLogicPlugInsApplicationObjectLogsInAndAnswers)
{
    kovatest::SampleServerProcess server;
    ASSERT_TRUE(server.running());
    const std::string arguments = "{\"arguments\": {\"SERVER\": \"" + server.httpServer() +
                                  "\", \"USER\": \"demo\", \"KOVA_PASSWORD\": \"demo\"}}";
    const Outcome outcome = runRunner(
        {"--plugin", KOVA_LOGIC_PLUGIN, "--settings", settings(arguments), "--clock", "2000-01-01T00:00:00",
         "eval 'wrong: ' + app.kovaLogic.dbConnect(SERVER, USER, 'wrong')",
         "eval 'right: ' + app.kovaLogic.dbConnect(SERVER, USER, KOVA_PASSWORD)",
         "eval 'unknown: [' + app.kovaLogic.getPreference('NoSuchKey') + ']'",
         "eval try { app.kovaLogic.openDBDoc('1', 'Main', 'DOC1', 'GOXDocument', 7); } catch (e) { 'code ' + e.number + "
         "': ' + e.message; }",
         "eval try { app.kovaLogic.getPreference(); } catch (e) { 'code ' + e.number + ': ' + e.message; }",
         "eval try { app.kovaLogic.openDBDoc('1', 'Main', 'NOPE', 'GOXDocument', 0); } catch (e) { e.message; }",
         "xml-action --global <noSuchAction/>", "eval 'not run'"});
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    // The message of the plug-in's code ends with the last error the call logged; a call that
    // logged none names no cause (not the one before it).
    expectInOrder(outcome.output, {"  = wrong: false", "  = right: true", "  = unknown: []",
                                   "alert information: \"Enter open db doc\"",
                                   "alert information: \"Done open db doc\"",
                                   "  = code 686595: The KOVA operation produced no result (invalid docOption 7)",
                                   "  = code 686593: A required parameter or the target object is missing or of the "
                                   "wrong kind",
                                   "  = Action not mapped", "error: the action answered \"Action not mapped\"", "exit 1"});
    EXPECT_EQ(outcome.output.find("not run"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("  = The KOVA operation produced no result (The document NOPE/GOXDocument cannot be opened: "),
              std::string::npos)
        << outcome.output;
}

// An XML action whose handler answers a failure fails its step, its answer printed: an action the
// document entry does not know, pagination without a mount (an element holding an error "Log") and
// a PDF export without the server path it goes to.
TEST_F(Runner, AnXMLActionThatAnswersAFailureFailsItsStep)
{
    kovatest::SampleServerProcess server;
    ASSERT_TRUE(server.running());
    const std::string arguments = "{\"arguments\": {\"SERVER\": \"" + server.httpServer() + "\"}}";
    const struct {
        std::string step, answer, error;
    } cases[] = {
        {"xml-action <autopage2/>", "  = Action not mapped", "error: the action answered \"Action not mapped\""},
        {"xml-action --global <autopage2/>", "\t<Log error=", "error: the action answered an error: "},
        {"xml-action <savePDFToPath/>", "",
         "error: script error 686592 at line 1: The KOVA operation failed (savePDFToPath: the \"path\" attribute (the "
         "server path that receives the PDF) is missing)"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "--settings", settings(arguments),
                                           "eval app.kovaLogic.dbConnect(SERVER, 'demo', 'demo')",
                                           "open " KOVA_SOURCE_DIR "/samples/templates/catalogue.json", c.step});
        EXPECT_EQ(outcome.status, 1) << outcome.output;
        if (!c.answer.empty()) {
            EXPECT_NE(outcome.output.find(c.answer), std::string::npos) << outcome.output;
        }
        EXPECT_NE(outcome.output.find(c.error), std::string::npos) << outcome.output;
    }
}

// "checkDBUpdate" run by the loaded logic plug-in: logged in, it names the frame whose picture the
// server has changed since it was placed; without a log-in the server data cannot be fetched, and
// the step fails with the answer's error rather than passing as "no changes".
TEST_F(Runner, CheckDBUpdateNamesTheOutdatedFrameAndFailsWithoutALogIn)
{
    kovatest::SampleServerProcess server;
    ASSERT_TRUE(server.running());
    const std::string arguments = "{\"arguments\": {\"SERVER\": \"" + server.httpServer() + "\"}}";
    const std::string open = "open " KOVA_SOURCE_DIR "/samples/templates/outdated-image.json";
    const Outcome changed = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "--settings", settings(arguments),
                                       "eval app.kovaLogic.dbConnect(SERVER, 'demo', 'demo')", open,
                                       "xml-action <checkDBUpdate/>"});
    EXPECT_EQ(changed.status, 0) << changed.output;
    expectInOrder(changed.output, {"  = <checkDBUpdate >", "<FrameData context=\"1\" frameID=\"33\" >",
                                   "<ObjectData objectID=\"P100\" objectType=\"Product\" >",
                                   "<Asset assetsID=\"ref.mainImage\" />", "</checkDBUpdate>", "exit 0"});

    const Outcome offline = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, open, "xml-action <checkDBUpdate/>"});
    EXPECT_EQ(offline.status, 1) << offline.output;
    expectInOrder(offline.output, {"  = <checkDBUpdate error=\"The server data could not be fetched\" >",
                                   "error: the action answered an error: The server data could not be fetched",
                                   "exit 1"});
}

// Run by the logic plug-in alone, its alerts read as text (the missing asset folder of a server
// that names none), and a document the server does not know fails with its own message, not with
// an earlier one.
TEST_F(Runner, TheLogicsAlertsAndFailuresReadInItsOwnWords)
{
    kovatest::DataSetCopy data;
    data.edit("server.xml", "defaultAssetPath=\".\"", "defaultAssetPath=\"\"");
    kovatest::SampleServerProcess::Options options;
    options.dataDir = data.path();
    options.assetPath.reset();
    kovatest::SampleServerProcess server(options);
    ASSERT_TRUE(server.running());
    const std::string arguments = "{\"arguments\": {\"SERVER\": \"" + server.httpServer() +
                                  "\", \"USER\": \"demo\", \"KOVA_PASSWORD\": \"demo\"}}";
    const Outcome outcome = runRunner(
        {"--plugin", KOVA_LOGIC_PLUGIN, "--settings", settings(arguments), "--clock", "2000-01-01T00:00:00",
         "eval 'connected: ' + app.kovaLogic.dbConnect(SERVER, USER, KOVA_PASSWORD)",
         "eval try { app.kovaLogic.openDBDoc('1', 'Main', 'NOSUCHDOC', 'GOXDocument', 0); } catch (e) { 'code ' + "
         "e.number + ': ' + e.message; }"});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_EQ(outcome.output.find("kinKOVACDBAssetPathNotSet"), std::string::npos) << outcome.output;
    expectInOrder(outcome.output,
                  {"alert error: \"No folder for the server's pictures is set: the preferences name none and the "
                   "server gives none.\"",
                   "  = connected: true"});
    EXPECT_NE(outcome.output.find("(The document NOSUCHDOC/GOXDocument cannot be opened: "), std::string::npos)
        << outcome.output;
}

// Placing what the server has nothing for places nothing of it and fails the run naming it: an
// object without data in the version (P108 is held in V-200 only), an object the server does not
// know (P999, and p101: IDs are exact), an object's default template it has not (P101), a version
// it does not know (V-10), and any place before a log-in. Through a script's placeObject and
// through a page's "placedata" action.
TEST_F(Runner, PlacingWhatTheServerHasNothingForFailsTheRunNamingIt)
{
    kovatest::SampleServerProcess server;
    ASSERT_TRUE(server.running());
    const std::string arguments = "{\"arguments\": {\"SERVER\": \"" + server.httpServer() + "\"}}";
    const auto script = [](const std::string& object, const std::string& version) {
        return "eval app.activeDocument.pages[0].placeObject('1', 'Main', '" + object +
               "', 'Product', false, false, 'D10', true, 0, 10, '" + version + "')";
    };
    const auto action = [](const std::string& object, const std::string& version) {
        return "xml-action --page 1 <placedata x=\"0\" y=\"10\" versionid=\"" + version +
               "\" mountSource=\"D10\" mountType=\"2\" overridedefaulttemplate=\"1\"><objectplace><objectref O=\"" +
               object + "\" OT=\"Product\"/></objectplace></placedata>";
    };
    const std::string noResult = "error: script error 686595 at line 1: The KOVA operation produced no result (";
    const std::string failed = "error: script error 686592 at line 1: The KOVA operation failed (";
    const std::string answered = "error: the action answered \"Failed to place: ";
    const std::string login = "eval app.kovaLogic.dbConnect(SERVER, 'demo', 'demo')";
    const struct {
        std::string login, step, error;
    } cases[] = {
        {login, script("P108", "V-100"),
         noResult + "Nothing placed for P108: the server holds no data for it in version V-100)"},
        {login, action("P108", "V-100"),
         answered + "Nothing placed for P108: the server holds no data for it in version V-100\""},
        {login, script("P999", "V-100"), noResult + "Nothing placed for P999: no object P999 on the server)"},
        {login, action("P999", "V-100"), answered + "Nothing placed for P999: no object P999 on the server\""},
        {login, script("p101", "V-100"), noResult + "Nothing placed for p101: no object p101 on the server)"},
        {login, action("p101", "V-100"), answered + "Nothing placed for p101: no object p101 on the server\""},
        // Through a template file (the layout road) and into a galley.
        {login,
         "eval app.activeDocument.pages[0].placeObject('1', 'Main', 'P108', 'Product', false, false, 'D10', false, 0, "
         "10, 'V-100')",
         noResult + "Nothing placed for P108: the server holds no data for it in version V-100)"},
        {login,
         "eval app.activeDocument.pages[0].placeObject('1', 'Main', 'P999', 'Product', false, true, 'D30', true, 0, "
         "10, 'V-100')",
         noResult + "Nothing placed for P999: no object P999 on the server)"},
        // Through the object's default template, which P101 has not.
        {login,
         "eval app.activeDocument.pages[0].placeObject('1', 'Main', 'P101', 'Product', false, false, '', true, 0, 10, "
         "'V-100')",
         noResult + "P101 has no default template: give a template)"},
        {login,
         "xml-action --page 1 <placedata x=\"0\" y=\"10\" versionid=\"V-100\"><objectplace><objectref O=\"P101\" "
         "OT=\"Product\"/></objectplace></placedata>",
         answered + "P101 has no default template: give a template\""},
        {login, script("P110", "V-10"), failed + "place object: no version V-10 on the server)"},
        {login, action("P110", "V-10"), answered + "Nothing placed: no version V-10 on the server\""},
        {"new", script("P110", "V-100"),
         failed + "place object: no server is logged in; log in first with app.kovaLogic.dbConnect(server, user, "
                  "password))"},
        {"new", script("P110", ""),
         noResult + "Nothing placed: no server is logged in; log in first (a script calls "
                    "app.kovaLogic.dbConnect(server, user, password)))"},
        {"new", action("P110", "V-100"),
         answered + "Nothing placed: no server is logged in; log in first (a script calls "
                    "app.kovaLogic.dbConnect(server, user, password))\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const Outcome outcome = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "--settings", settings(arguments), c.login,
                                           "open " KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json",
                                           c.step});
        EXPECT_EQ(outcome.status, 1) << outcome.output;
        EXPECT_NE(outcome.output.find(c.error), std::string::npos) << outcome.output;
        EXPECT_EQ(outcome.output.find("KOVAREF"), std::string::npos) << outcome.output;
    }
}

// A failed place answers with the cause it met itself, never an earlier place's. P101 placed
// through its default template ('' or no "mountSource") fails because it has none, and says so in
// its script error or failure text and in its error frame; after a refused P108 (no data in V-100)
// in the same script, the same: P108's cause stays in P108's own error frame. Through a script's
// placeObject and a page's xmlAction.
TEST_F(Runner, AFailedPlaceNamesItsOwnCauseNotAnEarlierPlaces)
{
    kovatest::SampleServerProcess server;
    ASSERT_TRUE(server.running());
    const std::string arguments = "{\"arguments\": {\"SERVER\": \"" + server.httpServer() + "\"}}";
    const std::string why = "P101 has no default template: give a template";
    const auto request = [](const std::string& object, const std::string& mount) {
        return "<placedata x=\"0\" y=\"10\" versionid=\"V-100\"" + mount + "><objectplace><objectref O=\"" + object +
               "\" OT=\"Product\"/></objectplace></placedata>";
    };
    const std::string d10 = " mountSource=\"D10\" mountType=\"2\" overridedefaulttemplate=\"1\"";
    const struct {
        std::string road, earlier, place, answer;
    } roads[] = {
        {"placeObject",
         "try { p.placeObject('1', 'Main', 'P108', 'Product', false, false, 'D10', true, 0, 10, 'V-100'); } catch (e) {}\n",
         "try { p.placeObject('1', 'Main', 'P101', 'Product', false, false, '', true, 0, 10, 'V-100'); } catch (e) { "
         "e.number + ': ' + e.message; }",
         "686595: The KOVA operation produced no result (" + why + ")"},
        {"xmlAction", "p.xmlAction('" + request("P108", d10) + "');\n", "p.xmlAction('" + request("P101", "") + "');",
         "Failed to place: " + why},
    };
    for (const auto& road : roads) {
        for (const bool afterP108 : {false, true}) {
            SCOPED_TRACE(road.road + (afterP108 ? " after P108" : " alone"));
            const Outcome outcome = runRunner(
                {"--plugin", KOVA_LOGIC_PLUGIN, "--settings", settings(arguments),
                 "eval app.kovaLogic.dbConnect(SERVER, 'demo', 'demo')",
                 "open " KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json",
                 "eval var p = app.activeDocument.pages[0];\n" + (afterP108 ? road.earlier : "") + road.place, "items"});
            EXPECT_EQ(outcome.status, 0) << outcome.output;
            EXPECT_NE(outcome.output.find("  = " + road.answer + "\n"), std::string::npos) << outcome.output;
            // The frames' texts: one error frame for each failed place, each with its own cause.
            std::vector<std::string> errorFrames;
            std::istringstream lines(outcome.output);
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("    text frame ", 0) == 0 && line.find("[36, 36, 756, 576]") != std::string::npos)
                    errorFrames.push_back(line);
            ASSERT_EQ(errorFrames.size(), afterP108 ? 2u : 1u) << outcome.output;
            size_t own = 0, earlier = 0;
            for (const std::string& frame : errorFrames) {
                const bool p101 = frame.find("P101") != std::string::npos;
                const bool p108 = frame.find("P108") != std::string::npos;
                EXPECT_NE(p101, p108) << frame;
                if (p101)
                    own += frame.find(": \"" + why + " \"") != std::string::npos ? 1 : 0;
                earlier += p108 ? 1 : 0;
            }
            EXPECT_EQ(own, 1u) << outcome.output;
            EXPECT_EQ(earlier, afterP108 ? 1u : 0u) << outcome.output;
        }
    }
}

// With the placing preference "SD" at 2 the page's mount settings choose the template of a place
// that names none. When they give none, the place says why in its script error or failure text,
// in its error frame and in its alert: the settings name no template for the object (P100 and
// P101, whatever their default templates), or they could not be read (the server's reason).
// Through a script's placeObject and a page's xmlAction.
TEST_F(Runner, APlaceUnderTheMountSettingsNamesWhyNoTemplateWasFound)
{
    kovatest::SampleServerProcess server;
    ASSERT_TRUE(server.running());
    const std::string arguments = "{\"arguments\": {\"SERVER\": \"" + server.httpServer() + "\"}}";
    const auto placeObject = [](const std::string& object) {
        return "var p = app.activeDocument.pages[0]; try { p.placeObject('1', 'Main', '" + object +
               "', 'Product', false, false, '', true, 0, 10, 'V-100'); } catch (e) { e.number + ': ' + e.message; }";
    };
    const auto xmlAction = [](const std::string& object) {
        return "app.activeDocument.pages[0].xmlAction('<placedata x=\"0\" y=\"10\" versionid=\"V-100\"><objectplace>"
               "<objectref O=\"" + object + "\" OT=\"Product\"/></objectplace></placedata>');";
    };
    const auto noTemplate = [](const std::string& object) {
        return "the mount settings for " + object + " name no template: give a template";
    };
    const std::string unread = "the mount settings for P101 could not be read: SOAP FAULT: SOAP-ENV:Server Index rebuilding";
    const struct {
        std::string place, why, answer;
        bool fault;
    } cases[] = {
        {placeObject("P100"), noTemplate("P100"), "686595: The KOVA operation produced no result (" + noTemplate("P100") + ")", false},
        {placeObject("P101"), noTemplate("P101"), "686595: The KOVA operation produced no result (" + noTemplate("P101") + ")", false},
        {xmlAction("P100"), noTemplate("P100"), "Failed to place: " + noTemplate("P100"), false},
        {xmlAction("P101"), noTemplate("P101"), "Failed to place: " + noTemplate("P101"), false},
        {placeObject("P101"), unread, "686595: The KOVA operation produced no result (" + unread + ")", true},
        {xmlAction("P101"), unread, "Failed to place: " + unread, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        if (c.fault) {
            ASSERT_TRUE(server.injectFault("getMountSettings", "kind=fault&string=Index%20rebuilding&times=1"));
        }
        const Outcome outcome = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "--settings", settings(arguments),
                                           "eval app.kovaLogic.dbConnect(SERVER, 'demo', 'demo')",
                                           "eval app.kovaLogic.setValue('SD', '2')",
                                           "open " KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json",
                                           "eval " + c.place, "items"});
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        EXPECT_NE(outcome.output.find("  = " + c.answer + "\n"), std::string::npos) << outcome.output;
        EXPECT_NE(outcome.output.find("alert warning: \"Without a template, not placed: " + c.why + "\"\n"),
                  std::string::npos)
            << outcome.output;
        // One error frame, over the margin area, naming the cause first (a server's fault, which
        // the call reported, after it).
        std::vector<std::string> errorFrames;
        std::istringstream lines(outcome.output);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("    text frame ", 0) == 0 && line.find("[36, 36, 756, 576]") != std::string::npos)
                errorFrames.push_back(line);
        ASSERT_EQ(errorFrames.size(), 1u) << outcome.output;
        EXPECT_NE(errorFrames.front().find(": \"" + c.why + " "), std::string::npos) << outcome.output;
    }
}

// A batch that watches the log: the report of the monitored messages is an answer, also when it
// lists errors, and the batch goes on. Errors are put on the document as an error frame while
// there are any; after the report has emptied the list, nothing is drawn and the answer says so.
TEST_F(Runner, TheLogReportIsAnAnswerAndAnErrorFrameWithNothingToSayIsNotDrawn)
{
    kovatest::SampleServerProcess server;
    ASSERT_TRUE(server.running());
    const std::string arguments = "{\"arguments\": {\"SERVER\": \"" + server.httpServer() + "\"}}";
    const std::string why = "P101 has no default template: give a template";
    const Outcome outcome = runRunner(
        {"--plugin", KOVA_LOGIC_PLUGIN, "--settings", settings(arguments),
         "eval app.kovaLogic.dbConnect(SERVER, 'demo', 'demo')",
         "open " KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json",
         "xml-action --global <logMonitoring request=\"*start*\"/>",
         "eval app.activeDocument.pages[0].xmlAction('<placedata x=\"0\" y=\"10\" versionid=\"V-100\"><objectplace>"
         "<objectref O=\"P101\" OT=\"Product\"/></objectplace></placedata>')",
         "xml-action <displayErrorsOnDocument/>", "xml-action --global <logMonitoring request=\"report\"/>",
         "xml-action <displayErrorsOnDocument/>", "items"});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    expectInOrder(outcome.output, {"  = Failed to place: " + why, "step 5: xml-action <displayErrorsOnDocument/>",
                                   "  = OK", "step 6: xml-action --global <logMonitoring request=\"report\"/>",
                                   "  = report;<ScriptLogs ><FailedLogs ><Log error=\"" + why +
                                       "\" /></FailedLogs><WarningLogs ><Log warning=\"Without a template, not "
                                       "placed: [" + why + "]\" /></WarningLogs></ScriptLogs>",
                                   "step 7: xml-action <displayErrorsOnDocument/>", "  = OK: no errors to display",
                                   "step 8: items", "exit 0"});
    // The place's error frame and the one the first display drew, each naming the cause; the
    // second display drew none.
    std::vector<std::string> errorFrames;
    std::istringstream lines(outcome.output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("    text frame ", 0) == 0 && line.find("[36, 36, 756, 576]") != std::string::npos)
            errorFrames.push_back(line);
    ASSERT_EQ(errorFrames.size(), 2u) << outcome.output;
    for (const std::string& frame : errorFrames)
        EXPECT_NE(frame.find(": \"" + why + " \""), std::string::npos) << frame;
}

// The log options of the default process folder, with message recording on or off.
void switchRecording(const TempHome& home, bool on)
{
    std::filesystem::create_directories(home.processFolder());
    TempHome::write(home.processFolder() + "inKOVALogOptions.xml",
                    std::string("<goxLogOptions>\n"
                                "  <goxLogFile targetName=\"main\" file=\"inKOVA.0.log\" maxsize=\"10M\" />\n"
                                "  <goxLogRule category=\"commsState\" level=\"") +
                        (on ? "msgrecord" : "error") + "\" target=\"main\" />\n</goxLogOptions>\n");
}

// The place of an object as the recordings below make it.
std::string placeStep(const std::string& object)
{
    return "xml-action --page 1 <placedata x=\"0\" y=\"10\" versionid=\"V-100\" mountSource=\"D10\" mountType=\"2\" "
           "overridedefaulttemplate=\"1\"><objectplace><objectref O=\"" +
           object + "\" OT=\"Product\"/></objectplace></placedata>";
}

// The folder of the latest recording in the default process folder: its recording folder comms,
// or the newest folder in it that holds a recording.
std::string latestRecording(const TempHome& home)
{
    const std::filesystem::path comms = home.processFolder() + "comms";
    std::string latest = comms.string() + "/";
    std::vector<std::string> runs;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(comms, failed))
        if (entry.is_directory() && std::filesystem::exists(entry.path() / "Recording.txt"))
            runs.push_back(entry.path().string() + "/");
    std::sort(runs.begin(), runs.end());
    return runs.empty() ? latest : runs.back();
}

// Records, as the user's guide says, a log-in to the server as demo and the place of an object
// into the sample catalogue, and writes the connection file by hand; recording is off again at
// the end. The recording's folder.
std::string recordPlace(const TempHome& home, const std::string& address, const std::string& object, int status = 0)
{
    switchRecording(home, true);
    const Outcome recorded =
        runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "eval app.kovaLogic.dbConnect('" + address + "', 'demo', 'demo')",
                   "open " KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json", placeStep(object)});
    EXPECT_EQ(recorded.status, status) << recorded.output;
    switchRecording(home, false);
    const std::string folder = latestRecording(home);
    TempHome::write(folder + "00001_Connect.txt", address + "\ndemo\n-\n");
    return folder;
}

// Recording and playing back as the user's guide says: the log options' rule records a batch
// against the sample server (a log-in and a place of P101), the connection file is written by
// hand, and with the server gone and recording off the runner's playback step replays the place
// through the logic plug-in's command facade into the recorded copy of the document.
TEST_F(Runner, ThePlaybackStepReplaysARecordedPlaceWithoutTheServer)
{
    auto server = std::make_unique<kovatest::SampleServerProcess>();
    ASSERT_TRUE(server->running());
    recordPlace(home, server->httpServer(), "P101");
    server.reset();

    const Outcome played = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "playback", "items"});
    EXPECT_EQ(played.status, 0) << played.output;
    expectInOrder(played.output, {"step 1: playback", "step 2: items", "exit 0"});
    // Nothing is sent to the network (the server is gone: a call that went out would be refused
    // with an alert), and so no alert is shown.
    EXPECT_NE(played.output.find("played back the latest recording " + shown(latestRecording(home)) + "\n"), std::string::npos)
        << played.output;
    EXPECT_EQ(played.output.find("connect"), std::string::npos) << played.output;
    // The recorded copy of the document, empty before the place, holds P101's frames again.
    const size_t page = played.output.find("  page 1: 4 items\n");
    ASSERT_NE(page, std::string::npos) << played.output;
    const size_t next = played.output.find("  page 2:", page);
    const std::string frames = played.output.substr(page, next - page);
    EXPECT_NE(frames.find("X200 Camera"), std::string::npos) << played.output;
    EXPECT_NE(frames.find("Compact camera"), std::string::npos) << played.output;
    EXPECT_EQ(played.output.find("Without a template"), std::string::npos) << played.output;
    EXPECT_NE(played.output.find("_Document.indd\n"), std::string::npos) << played.output;
}

// A playback runs with the recording's preferences and log-in and leaves the live ones as it
// found them. The live runner has its own preferences (NL=MyNotes, STO=30, its own process
// folder) and is logged in; the recording was made with NL=RecNotes, STO=5, another process
// folder, another user and a server that is gone. After the playback the runner's preferences
// and process folder read as before, its next place reaches the live server, nothing was made in
// the recording's process folder, and its preferences file is written as a run without the
// playback writes it. A playback of an empty folder (a mistyped path) leaves the stored
// preferences alone too.
TEST_F(Runner, APlaybackLeavesTheLivePreferencesProcessFolderAndLogInAsItFoundThem)
{
    kovatest::SampleServerProcess server;
    ASSERT_TRUE(server.running());
    const std::string address = server.httpServer();
    const std::string livePF = home.path() + "/live-pf/";
    const std::string recordedPF = home.path() + "/recorded-pf/";
    std::filesystem::create_directories(livePF);
    std::filesystem::create_directories(recordedPF);
    const std::string prefs = home.path() + "/live-prefs";
    const Outcome made = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "--prefs", prefs,
                                    "eval app.kovaLogic.setValue('NL', 'MyNotes'); app.kovaLogic.setValue('STO', '30'); "
                                    "app.kovaLogic.setValue('PF', '" + livePF + "')"});
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string livePrefs = TempHome::read(prefs);

    const std::string recording = recordPlace(home, address, "P101");
    TempHome::write(recording + "00001_Connect.txt", "http://127.0.0.1:1\nrecorder\n-\n");
    std::string recordedPrefs = TempHome::read(recording + "Preferences.txt");
    ASSERT_EQ(recordedPrefs.rfind("<KOVAAPPDATA ", 0), 0u) << recordedPrefs;
    for (const auto& [key, value] : std::map<std::string, std::string>{{"NL", "RecNotes"}, {"STO", "5"}, {"PF", recordedPF}})
        recordedPrefs = std::regex_replace(recordedPrefs, std::regex(" " + key + "=\"[^\"]*\""), "")
                            .insert(13, key + "=\"" + value + "\" ");
    TempHome::write(recording + "Preferences.txt", recordedPrefs);

    const std::string readPrefs =
        "eval ['NL', 'STO', 'PF', 'UN', 'S'].map(function (key) { return key + '=' + app.kovaLogic.getPreference(key); }).join(' ')";
    const auto liveRun = [&](const std::string& prefsFile, bool playBack) {
        TempHome::write(prefsFile, livePrefs);
        std::vector<std::string> args = {"--plugin", KOVA_LOGIC_PLUGIN, "--prefs", prefsFile, "--clock", "2000-01-01T00:00:00",
                                         "eval app.kovaLogic.dbConnect('" + address + "', 'demo', 'demo')"};
        if (playBack)
            args.push_back("playback " + recording);
        for (const std::string& step : {readPrefs, std::string("open " KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json"),
                                        placeStep("P101")})
            args.push_back(step);
        return runRunner(args);
    };
    const Outcome played = liveRun(home.path() + "/played-prefs", true);
    EXPECT_EQ(played.status, 0) << played.output;
    expectInOrder(played.output, {"  = true", "played back " + shown(recording),
                                  "  = NL=MyNotes STO=30 PF=" + livePF + " UN= S=", "exit 0"});
    // Placed: the live server answered.
    EXPECT_NE(played.output.find("  = <placedata isPasteboardLocation=\"1\"", played.output.find("step 5:")),
              std::string::npos)
        << played.output;
    EXPECT_EQ(played.output.find("127.0.0.1:1"), std::string::npos) << played.output;
    EXPECT_TRUE(std::filesystem::is_empty(recordedPF)) << played.output;
    const Outcome unplayed = liveRun(home.path() + "/unplayed-prefs", false);
    EXPECT_EQ(unplayed.status, 0) << unplayed.output;
    EXPECT_TRUE(TempHome::read(home.path() + "/played-prefs") == TempHome::read(home.path() + "/unplayed-prefs"));

    const std::string empty = home.path() + "/mistyped/";
    std::filesystem::create_directories(empty);
    TempHome::write(prefs, livePrefs);
    const Outcome mistyped = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "--prefs", prefs, "playback " + empty});
    EXPECT_NE(mistyped.output.find("preferences written to " + shown(prefs)), std::string::npos) << mistyped.output;
    EXPECT_TRUE(TempHome::read(prefs) == livePrefs) << mistyped.output;
}

// The playback step fails when nothing was played back, or not all of the recording: refused
// while recording is on, a folder that holds no recording (empty, or of pictures), a recorded
// reply or the recorded document missing; each error names what was not played back. What the
// recorded run itself answered is played back alike and is no failure: a place that failed live.
TEST_F(Runner, ThePlaybackStepFailsWhenTheRecordingWasNotPlayedBackWhole)
{
    auto server = std::make_unique<kovatest::SampleServerProcess>();
    ASSERT_TRUE(server->running());
    const std::string recording = recordPlace(home, server->httpServer(), "P101");
    const std::string playback = "playback " + recording;

    switchRecording(home, true);
    const Outcome refused = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, playback, "eval 'not run'"});
    EXPECT_EQ(refused.status, 1) << refused.output;
    expectInOrder(refused.output, {"alert error: \"A playback is running or messages are being recorded; the recording "
                                   "cannot be played back now.\"",
                                   "error: nothing was played back: messages are being recorded (the log options give "
                                   "\"commsState\" the level \"msgrecord\")",
                                   "exit 1"});
    EXPECT_EQ(refused.output.find("not run"), std::string::npos) << refused.output;
    switchRecording(home, false);

    const std::string empty = home.path() + "/empty/";
    const std::string pictures = home.path() + "/pictures/";
    std::filesystem::create_directories(empty);
    std::filesystem::create_directories(pictures);
    TempHome::write(pictures + "00001_photo.png", "\x89PNG\r\n");
    TempHome::write(pictures + "holiday.jpg", "\xff\xd8\xff");
    for (const std::string& folder : {empty, pictures}) {
        const Outcome none = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "playback " + folder});
        EXPECT_EQ(none.status, 1) << none.output;
        // One alert says so, and nothing of the playback's (no preferences, no log-in) follows.
        expectInOrder(none.output, {"alert error: \"Nothing was played back: " + folder + " holds no recording\"",
                                    "error: nothing was played back: " + folder + " holds no recording", "exit 1"});
        EXPECT_EQ(none.output.find("\nalert", none.output.find("\nalert") + 1), std::string::npos) << none.output;
    }

    // The place's first reply, and the document it is placed into.
    std::string first;
    for (const auto& entry : std::filesystem::directory_iterator(recording)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 11 && name.compare(name.size() - 11, 11, "_Action.dat") == 0)
            first = name.substr(0, 5);
    }
    ASSERT_FALSE(first.empty());
    for (const std::string& missing : {first + "_Response.txt", first + "_Document.indd"}) {
        SCOPED_TRACE(missing);
        const std::string copy = home.path() + "/copy/";
        std::filesystem::remove_all(copy);
        std::filesystem::copy(recording, copy);
        std::filesystem::remove(copy + missing);
        const Outcome cut = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "playback " + copy});
        EXPECT_EQ(cut.status, 1) << cut.output;
        EXPECT_NE(cut.output.find("error: the recording " + shown(copy) + " did not play back whole: "), std::string::npos)
            << cut.output;
        EXPECT_NE(cut.output.find(copy + missing), std::string::npos) << cut.output;
        EXPECT_EQ(cut.output.find("\nplayed back"), std::string::npos) << cut.output;
    }

    // A place that failed live (the server has no P999) fails alike and the step succeeds.
    std::filesystem::remove_all(home.processFolder() + "comms");
    const std::string failedLive = recordPlace(home, server->httpServer(), "P999", 1);
    server.reset();
    const Outcome replayed = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "playback " + failedLive});
    EXPECT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("\nplayed back " + shown(failedLive)), std::string::npos) << replayed.output;
}

// Two runs recording one after the other into one process folder: each run's records go into a
// folder of their own, so the second run, whose server refused the connection, plays back failing
// alike and placing nothing (no reply of the first run stands in), and the first, named, plays back
// placed. The playback step without a folder takes the latest.
TEST_F(Runner, TwoRunsRecordingOneAfterTheOtherEachPlayBackAsTheyWentLive)
{
    auto server = std::make_unique<kovatest::SampleServerProcess>();
    ASSERT_TRUE(server->running());
    const std::string address = server->httpServer();
    const std::string first = recordPlace(home, address, "P101");
    // The second run's server refuses the connection: its log-in and its place fail.
    switchRecording(home, true);
    const Outcome second = runRunner({"--plugin", KOVA_LOGIC_PLUGIN,
                                      "eval app.kovaLogic.dbConnect('http://127.0.0.1:1', 'demo', 'demo')",
                                      "open " KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json",
                                      placeStep("P101")});
    ASSERT_EQ(second.status, 1) << second.output;
    ASSERT_EQ(second.output.find("X200 Camera"), std::string::npos) << second.output;
    switchRecording(home, false);
    TempHome::write(latestRecording(home) + "00001_Connect.txt", address + "\ndemo\n-\n");
    server.reset();

    const Outcome latest = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "playback", "items"});
    EXPECT_EQ(latest.output.find("X200 Camera"), std::string::npos) << latest.output;
    EXPECT_NE(latest.output.find("failed when it was recorded"), std::string::npos) << latest.output;
    EXPECT_EQ(latest.output.find("The server's reply is not"), std::string::npos) << latest.output;
    EXPECT_EQ(recordings(), (std::vector<std::string>{first, latestRecording(home)}));
    const Outcome earlier = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "playback " + first, "items"});
    EXPECT_EQ(earlier.status, 0) << earlier.output;
    EXPECT_NE(earlier.output.find("X200 Camera"), std::string::npos) << earlier.output;
    EXPECT_EQ(earlier.output.find("alert"), std::string::npos) << earlier.output;
}

// Two runners recording at once into one process folder: each records into a folder of its own,
// and each recording plays back the place of its own run.
TEST_F(Runner, TwoRunnersRecordingAtOnceEachPlayBackTheirOwnPlace)
{
    auto server = std::make_unique<kovatest::SampleServerProcess>();
    ASSERT_TRUE(server->running());
    const std::string address = server->httpServer();
    switchRecording(home, true);
    const std::string open = "open " KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json";
    const std::map<std::string, std::string> placed = {{"P101", "X200 Camera"}, {"P110", "M200 Camera"}};
    std::map<std::string, Outcome> live = {{"P101", {}}, {"P110", {}}};
    {
        std::vector<std::thread> runners;
        for (const auto& [object, name] : placed)
            runners.emplace_back([&, object = object] {
                live.at(object) = runRunner({"--plugin", KOVA_LOGIC_PLUGIN,
                                          "eval app.kovaLogic.dbConnect('" + address + "', 'demo', 'demo')", open,
                                          placeStep(object), "items"});
            });
        for (std::thread& runner : runners)
            runner.join();
    }
    for (const auto& [object, name] : placed) {
        ASSERT_EQ(live[object].status, 0) << live[object].output;
        ASSERT_NE(live[object].output.find(name), std::string::npos) << live[object].output;
    }
    server.reset();
    switchRecording(home, false);

    // Each recording is found by the object its place names.
    std::map<std::string, std::string> folderOf;
    for (const std::string& folder : recordings()) {
        TempHome::write(folder + "00001_Connect.txt", address + "\ndemo\n-\n");
        if (!std::filesystem::is_directory(folder))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().string().ends_with("_ActionParameters.txt"))
                for (const auto& [object, name] : placed)
                    if (TempHome::read(entry.path().string()).find("O=\"" + object + "\"") != std::string::npos)
                        folderOf[object] += folder;
    }
    for (const auto& [object, name] : placed) {
        SCOPED_TRACE(object);
        const Outcome played = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "playback " + folderOf[object], "items"});
        EXPECT_EQ(played.status, 0) << played.output;
        EXPECT_NE(played.output.find(name), std::string::npos) << played.output;
        EXPECT_EQ(played.output.find("alert"), std::string::npos) << played.output;
        for (const auto& [other, otherName] : placed) {
            if (other != object) {
                EXPECT_EQ(played.output.find(otherName), std::string::npos) << played.output;
            }
        }
    }
    EXPECT_EQ(recordings().size(), 2u);
}

// A place of several objects goes on past those the server has nothing for: the others are
// placed, and the answer names every object left out (a script reads it from the page's
// xmlAction; the runner's step fails on it). No page shows a tag's markup.
TEST_F(Runner, APlaceOfSeveralObjectsPlacesTheOthersAndNamesEveryObjectLeftOut)
{
    kovatest::SampleServerProcess server;
    ASSERT_TRUE(server.running());
    const std::string arguments = "{\"arguments\": {\"SERVER\": \"" + server.httpServer() + "\"}}";
    std::string request = "<placedata x=\"0\" y=\"10\" versionid=\"V-100\" mountSource=\"D10\" mountType=\"2\" "
                          "overridedefaulttemplate=\"1\">";
    for (const char* object : {"P108", "P110", "P999", "P101"})
        request += std::string("<objectplace><objectref O=\"") + object + "\" OT=\"Product\"/></objectplace>";
    request += "</placedata>";
    const std::string leftOut = "Failed to place: Nothing placed for P108 (the server holds no data for it in version "
                                "V-100), P999 (no object P999 on the server)";
    const std::vector<std::string> start = {"--plugin", KOVA_LOGIC_PLUGIN, "--settings", settings(arguments),
                                            "eval app.kovaLogic.dbConnect(SERVER, 'demo', 'demo')",
                                            "open " KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json"};

    std::vector<std::string> byScript = start;
    byScript.push_back("eval app.activeDocument.pages[0].xmlAction('" + request + "')");
    byScript.push_back("items");
    const Outcome scripted = runRunner(byScript);
    EXPECT_EQ(scripted.status, 0) << scripted.output;
    EXPECT_NE(scripted.output.find("  = " + leftOut + "\n"), std::string::npos) << scripted.output;
    // P110 and P101 are placed, after and between the objects left out.
    EXPECT_NE(scripted.output.find("M200 Camera"), std::string::npos) << scripted.output;
    EXPECT_NE(scripted.output.find("X200 Camera"), std::string::npos) << scripted.output;
    EXPECT_EQ(scripted.output.find("KOVAREF"), std::string::npos) << scripted.output;
    EXPECT_EQ(scripted.output.find("Sonnenblende"), std::string::npos) << scripted.output;

    std::vector<std::string> byAction = start;
    byAction.push_back("xml-action --page 1 " + request);
    const Outcome acted = runRunner(byAction);
    EXPECT_EQ(acted.status, 1) << acted.output;
    EXPECT_NE(acted.output.find("error: the action answered \"" + leftOut + "\""), std::string::npos) << acted.output;
}

// A "placedata" request for one object through D10 in a version and one more ("multiversionid").
std::string placeInVersions(const std::string& object, const std::string& first, const std::string& second)
{
    return "<placedata x=\"0\" y=\"10\" versionid=\"" + first +
           "\" mountSource=\"D10\" mountType=\"2\" overridedefaulttemplate=\"1\"><objectplace><objectref O=\"" + object +
           "\" OT=\"Product\"/></objectplace>" + (second.empty() ? "" : "<multiversionid versionid=\"" + second + "\"/>") +
           "</placedata>";
}

// How many page items the runner's "items" step lists on the layer.
size_t itemsOnLayer(const std::string& output, const std::string& layer)
{
    size_t count = 0;
    for (size_t at = output.find("] layer \"" + layer + "\""); at != std::string::npos;
         at = output.find("] layer \"" + layer + "\"", at + 1))
        ++count;
    return count;
}

// The value of an attribute in the first "placedata" answer the output prints.
std::string answeredAttribute(const std::string& output, const std::string& name)
{
    const size_t answer = output.find("  = <placedata ");
    if (answer == std::string::npos)
        return {};
    const size_t at = output.find(" " + name + "=\"", answer);
    if (at == std::string::npos || at > output.find('>', answer))
        return {};
    const size_t start = at + name.size() + 3;
    return output.substr(start, output.find('"', start) - start);
}

// The bottom of the lowest page item the runner's "items" step lists; 0 when it lists none.
double lowestBottom(const std::string& output)
{
    double lowest = 0;
    static const std::regex bounds(R"(\[[-0-9.]+, [-0-9.]+, ([-0-9.]+), [-0-9.]+\] layer )");
    for (std::sregex_iterator at(output.begin(), output.end(), bounds), end; at != end; ++at)
        lowest = std::max(lowest, std::stod((*at)[1]));
    return lowest;
}

// A place in several versions places the versions that hold the object and names each one that
// gets nothing in its answer, as a warning with why: the place placed, so it answers its end
// position and draws no error frame. Through D10, in either order, by a script's xmlAction and by
// a page's "placedata" action: P108 (held in V-200 only) in V-100 and V-200 puts the German copy
// where the place in V-200 alone puts it, and the English layer gets nothing; P110 in V-100 and
// V-110 (a price version that maps only "Prices", which D10 has not) puts the English copy where
// the place in V-100 alone puts it. A place that placed nothing in any version fails naming why,
// with its error frame.
TEST_F(Runner, APlaceInSeveralVersionsPlacesThoseHoldingTheObjectAndNamesTheOthers)
{
    kovatest::SampleServerProcess server;
    ASSERT_TRUE(server.running());
    const std::string arguments = "{\"arguments\": {\"SERVER\": \"" + server.httpServer() + "\"}}";
    const std::vector<std::string> start = {"--plugin", KOVA_LOGIC_PLUGIN, "--settings", settings(arguments),
                                            "eval app.kovaLogic.dbConnect(SERVER, 'demo', 'demo')",
                                            "open " KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json"};
    const auto run = [&](const std::vector<std::string>& steps) {
        std::vector<std::string> args = start;
        args.insert(args.end(), steps.begin(), steps.end());
        return runRunner(args);
    };
    struct Case {
        const char* object;
        const char* holding;  // the version placed
        const char* leftOut;  // the version named
        const char* warning;
        const char* filled;  // the layer of the version placed
        const char* empty;   // the layer of the version named
        std::vector<std::string> texts;  // what the filled layer reads
    };
    const Case cases[] = {
        {"P108", "V-200", "V-100", "P108: no data in version V-100", "Produkte DE", "Products EN",
         {"layer \"Produkte DE\": \"\xEF\xBB\xBFSonnenblende", "layer \"Produkte DE\": \"Weight: \xEF\xBB\xBF" "40 g"}},
        {"P110", "V-100", "V-110", "P110: nothing placed in version V-110: it maps no layer of the template",
         "Products EN", "Prices", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const Outcome alone = run({"xml-action --page 1 " + placeInVersions(c.object, c.holding, ""), "items"});
        ASSERT_EQ(alone.status, 0) << alone.output;
        const std::string end = answeredAttribute(alone.output, "y");
        ASSERT_FALSE(end.empty()) << alone.output;
        ASSERT_GT(std::stod(end), 46.0) << alone.output;
        const size_t frames = itemsOnLayer(alone.output, c.filled);
        ASSERT_GT(frames, 0u) << alone.output;

        const std::string warning = std::string("\t<Log warning=\"") + c.warning + "\" />\n</placedata>\n";
        for (const auto& [first, second] : {std::pair{c.leftOut, c.holding}, std::pair{c.holding, c.leftOut}}) {
            SCOPED_TRACE(std::string(first) + " then " + second);
            const std::string request = placeInVersions(c.object, first, second);
            const Outcome scripted = run({"eval app.activeDocument.pages[0].xmlAction('" + request + "')", "items"});
            EXPECT_EQ(scripted.status, 0) << scripted.output;
            EXPECT_EQ(scripted.output.find("Failed to place"), std::string::npos) << scripted.output;
            EXPECT_EQ(answeredAttribute(scripted.output, "y"), end) << scripted.output;
            EXPECT_NE(scripted.output.find(warning), std::string::npos) << scripted.output;
            EXPECT_EQ(itemsOnLayer(scripted.output, c.filled), frames) << scripted.output;
            for (const std::string& text : c.texts)
                EXPECT_NE(scripted.output.find(text), std::string::npos) << scripted.output;
            // Nothing on the other layer, nor the error frame a failed place draws.
            EXPECT_EQ(itemsOnLayer(scripted.output, c.empty), 0u) << scripted.output;
            EXPECT_EQ(scripted.output.find(std::string(c.warning) + " "), std::string::npos) << scripted.output;

            const Outcome acted = run({"xml-action --page 1 " + request});
            EXPECT_EQ(acted.status, 0) << acted.output;
            EXPECT_EQ(answeredAttribute(acted.output, "y"), end) << acted.output;
            EXPECT_NE(acted.output.find(warning), std::string::npos) << acted.output;
        }
    }

    // Nothing placed in any version: held in none of them, or placed only in a version that maps
    // no layer of the template. The place fails naming why, with its error frame.
    const std::pair<std::string, std::string> failures[] = {
        {placeInVersions("P108", "V-100", "V-300"),
         "Nothing placed for P108: the server holds no data for it in versions V-100 and V-300"},
        {placeInVersions("P110", "V-110", ""), "Nothing placed for P110: version V-110 maps no layer of the template"},
    };
    for (const auto& [request, why] : failures) {
        SCOPED_TRACE(why);
        const Outcome failed = run({"eval app.activeDocument.pages[0].xmlAction('" + request + "')", "items"});
        EXPECT_EQ(failed.status, 0) << failed.output;
        EXPECT_NE(failed.output.find("  = Failed to place: " + why + "\n"), std::string::npos) << failed.output;
        EXPECT_NE(failed.output.find("  page 1: 1 item\n    text frame "), std::string::npos) << failed.output;
        EXPECT_NE(failed.output.find(": \"" + why + " "), std::string::npos) << failed.output;
        const Outcome refused = run({"xml-action --page 1 " + request});
        EXPECT_EQ(refused.status, 1) << refused.output;
    }
}

// A module in several versions is paginated in every version that holds it, each on its own
// layers, and a version that holds nothing of it is named in the answer: P111 (held in V-100,
// V-110 and V-200) in V-100 and V-200 fills "Products EN" and "Produkte DE" alike, in either
// order; in V-100 and V-300 it fills "Products EN" and names V-300; a version it places nothing
// in is named with why.
TEST_F(Runner, AModuleInSeveralVersionsIsPlacedInEveryVersionHoldingIt)
{
    kovatest::SampleServerProcess server;
    ASSERT_TRUE(server.running());
    const std::string arguments = "{\"arguments\": {\"SERVER\": \"" + server.httpServer() + "\"}}";
    const auto run = [&](const std::string& request) {
        return runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "--settings", settings(arguments),
                          "eval app.kovaLogic.dbConnect(SERVER, 'demo', 'demo')",
                          "open " KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json",
                          "xml-action --page 1 " + request, "items"});
    };
    const Outcome alone = run(placeInVersions("P111", "V-100", ""));
    ASSERT_EQ(alone.status, 0) << alone.output;
    const size_t frames = itemsOnLayer(alone.output, "Products EN");
    ASSERT_GT(frames, 0u) << alone.output;
    // The answer's end position is where the run ended, as a place of an object that is not a
    // module answers where its frames end: the bottom of the lowest frame placed.
    const auto endsBelowItsFrames = [](const Outcome& outcome) {
        const std::string y = answeredAttribute(outcome.output, "y");
        ASSERT_FALSE(y.empty()) << outcome.output;
        EXPECT_NEAR(std::stod(y), lowestBottom(outcome.output), 0.01) << outcome.output;
    };
    endsBelowItsFrames(run(placeInVersions("P110", "V-100", "")));
    endsBelowItsFrames(alone);

    for (const auto& [first, second] : {std::pair{"V-100", "V-200"}, std::pair{"V-200", "V-100"}}) {
        SCOPED_TRACE(std::string(first) + " then " + second);
        const Outcome both = run(placeInVersions("P111", first, second));
        EXPECT_EQ(both.status, 0) << both.output;
        EXPECT_EQ(itemsOnLayer(both.output, "Products EN"), frames) << both.output;
        EXPECT_EQ(itemsOnLayer(both.output, "Produkte DE"), frames) << both.output;
        EXPECT_EQ(both.output.find("<Log "), std::string::npos) << both.output;
        endsBelowItsFrames(both);
    }

    const Outcome draft = run(placeInVersions("P111", "V-100", "V-300"));
    EXPECT_EQ(draft.status, 0) << draft.output;
    EXPECT_EQ(itemsOnLayer(draft.output, "Products EN"), frames) << draft.output;
    EXPECT_NE(draft.output.find("\t<Log warning=\"P111: no data in version V-300\" />\n"), std::string::npos)
        << draft.output;

    // V-110, a price version, belongs to no publication (so it has no publication template to
    // paginate in) and maps only the layer "Prices", which D10 has not: alone the place fails
    // naming V-110 and the publication it lacks; with V-100, in either order, P111 is placed in
    // V-100 and V-110 is named with the layer it lacks.
    const Outcome priceVersion = run(placeInVersions("P111", "V-110", ""));
    EXPECT_EQ(priceVersion.status, 1) << priceVersion.output;
    EXPECT_NE(priceVersion.output.find("error: the action answered \"Failed to place: Nothing placed for P111: version "
                                       "V-110 belongs to no publication, so there is no publication template to "
                                       "paginate it in\""),
              std::string::npos)
        << priceVersion.output;
    EXPECT_EQ(priceVersion.output.find("bad document?"), std::string::npos) << priceVersion.output;

    for (const auto& [first, second] : {std::pair{"V-100", "V-110"}, std::pair{"V-110", "V-100"}}) {
        SCOPED_TRACE(std::string(first) + " then " + second);
        const Outcome both = run(placeInVersions("P111", first, second));
        EXPECT_EQ(both.status, 0) << both.output;
        EXPECT_EQ(itemsOnLayer(both.output, "Products EN"), frames) << both.output;
        EXPECT_NE(both.output.find("\t<Log warning=\"P111: nothing placed in version V-110: it maps no layer of the "
                                   "template\" />\n"),
                  std::string::npos)
            << both.output;
        EXPECT_EQ(both.output.find("bad document?"), std::string::npos) << both.output;
    }
}

// A version is named as left out only when no frame of the place carries it. V-400 and V-401 (the
// market plan's retail and outlet) map no layer: a place in both puts the template's frames on its
// own layers, each frame carrying both versions, so neither is named, on the ordinary road (P100)
// and on the module road (P111, here held in both, with V-400 in the publication PUB1). V-300 maps
// no layer either, but beside V-100 the frames go onto V-100's layers and carry V-100 alone: V-300
// is still named.
TEST_F(Runner, AVersionIsNamedAsLeftOutOnlyWhenNoPlacedFrameCarriesIt)
{
    kovatest::DataSetCopy data;
    data.edit("objects.xml", "(<object id=\"P111\"[\\s\\S]*?<version id=\"V-200\" context=\"2\"/>)",
              "$1<version id=\"V-300\" context=\"3\" workspace=\"Main\"/><version id=\"V-400\" context=\"1\" "
              "workspace=\"Main\"/><version id=\"V-401\" context=\"1\" workspace=\"Main\"/>");
    data.edit("objects.xml", "(<object id=\"PUB1\"[\\s\\S]*?<child id=\"V-200\" type=\"Version\"/>)",
              "$1<child id=\"V-400\" type=\"Version\"/>");
    kovatest::SampleServerProcess::Options options;
    options.dataDir = data.path();
    kovatest::SampleServerProcess server(options);
    ASSERT_TRUE(server.running());
    const std::string arguments = "{\"arguments\": {\"SERVER\": \"" + server.httpServer() + "\"}}";
    const struct {
        const char *object, *first, *second, *layer, *warning;
    } cases[] = {
        {"P100", "V-400", "V-401", "Products", nullptr},
        {"P111", "V-400", "V-401", "Products", nullptr},
        {"P100", "V-100", "V-300", "Products EN", "P100: nothing placed in version V-300: it maps no layer of the template"},
        {"P111", "V-100", "V-300", "Products EN", "P111: nothing placed in version V-300: it maps no layer of the template"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " in " + c.first + " and " + c.second);
        const Outcome outcome = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "--settings", settings(arguments),
                                           "eval app.kovaLogic.dbConnect(SERVER, 'demo', 'demo')",
                                           "open " KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json",
                                           "xml-action --page 1 " + placeInVersions(c.object, c.first, c.second),
                                           "items"});
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        EXPECT_GT(itemsOnLayer(outcome.output, c.layer), 0u) << outcome.output;
        if (c.warning)
            EXPECT_NE(outcome.output.find(std::string("\t<Log warning=\"") + c.warning + "\" />\n</placedata>\n"),
                      std::string::npos)
                << outcome.output;
        else
            EXPECT_EQ(outcome.output.find("<Log "), std::string::npos) << outcome.output;
    }
}

// The frames the runner's "items" step lists, page by page, that overlap another frame of their
// page (by more than a point each way), as "frame A over frame B" lines; empty when none does.
std::string overlappingFrames(const std::string& output)
{
    struct Frame {
        std::string name;
        double top, left, bottom, right;
    };
    std::vector<std::vector<Frame>> pages;
    static const std::regex page(R"(^  page \d+: )");
    static const std::regex frame(R"(^    (\w+ frame \d+) \[([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\] layer )");
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, page))
            pages.emplace_back();
        else if (!pages.empty() && std::regex_search(line, match, frame))
            pages.back().push_back({match[1], std::stod(match[2]), std::stod(match[3]), std::stod(match[4]),
                                    std::stod(match[5])});
    }
    std::string overlaps;
    for (const std::vector<Frame>& frames : pages)
        for (size_t a = 0; a < frames.size(); ++a)
            for (size_t b = a + 1; b < frames.size(); ++b) {
                const Frame& x = frames[a];
                const Frame& y = frames[b];
                if (std::min(x.bottom, y.bottom) - std::max(x.top, y.top) > 1 &&
                    std::min(x.right, y.right) - std::max(x.left, y.left) > 1)
                    overlaps += x.name + " over " + y.name + "\n";
            }
    return overlaps;
}

// A place answers where the next place starts, the module road as the ordinary road: P110 (placed
// through D10) and P111 (the same frames, paginated as a module), dropped low on page 1, run from
// the first column into the second and answer the second column's edge below their frames. A
// second place from the first's answer, as a script makes it, overlaps no frame of the first.
TEST_F(Runner, APlaceFromAModulePlacesAnswerOverlapsNoFrameOfIt)
{
    kovatest::SampleServerProcess server;
    ASSERT_TRUE(server.running());
    const std::string arguments = "{\"arguments\": {\"SERVER\": \"" + server.httpServer() + "\"}}";
    std::map<std::string, std::string> answers;
    for (const char* object : {"P110", "P111"}) {
        SCOPED_TRACE(object);
        const std::string objectPlace =
            std::string("<objectplace><objectref O=\"") + object + "\" OT=\"Product\"/></objectplace>";
        const std::string first = "<placedata x=\"0\" y=\"600\" versionid=\"V-100\" mountSource=\"D10\" mountType=\"2\" "
                                  "overridedefaulttemplate=\"1\">" + objectPlace + "</placedata>";
        const Outcome outcome = runRunner(
            {"--plugin", KOVA_LOGIC_PLUGIN, "--settings", settings(arguments),
             "eval app.kovaLogic.dbConnect(SERVER, 'demo', 'demo')",
             "open " KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json",
             "eval var page = app.activeDocument.pages[0]; var answer = page.xmlAction('" + first +
                 "'); page.xmlAction(answer.replace('/>', '>" + objectPlace + "</placedata>')); answer",
             "items"});
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        answers[object] = answeredAttribute(outcome.output, "x") + ", " + answeredAttribute(outcome.output, "y");
        EXPECT_EQ(overlappingFrames(outcome.output), "") << outcome.output;
        // Both places are there: the second on the next page.
        EXPECT_NE(outcome.output.find("  page 2: 6 items\n"), std::string::npos) << outcome.output;
    }
    EXPECT_EQ(answers["P111"], answers["P110"]);
}

// A server that fails the look-up of a version's publication says nothing of the version: the
// module place stops with the server's reason, and with a second version it does not go on in
// that version's publication (so nothing is placed in either).
TEST_F(Runner, AFailedPublicationLookUpStopsAModulePlaceWithTheServersReason)
{
    kovatest::SampleServerProcess server;
    ASSERT_TRUE(server.running());
    const std::string arguments = "{\"arguments\": {\"SERVER\": \"" + server.httpServer() + "\"}}";
    for (const char* second : {"", "V-200"}) {
        SCOPED_TRACE(second);
        ASSERT_TRUE(server.injectFault("getPathsToObject", "kind=fault&string=Index%20rebuilding&times=1"));
        const Outcome outcome = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "--settings", settings(arguments),
                                           "eval app.kovaLogic.dbConnect(SERVER, 'demo', 'demo')",
                                           "open " KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json",
                                           "xml-action --page 1 " + placeInVersions("P111", "V-100", second), "items"});
        EXPECT_EQ(outcome.status, 1) << outcome.output;
        EXPECT_NE(outcome.output.find("error: the action answered \"Failed to place: Nothing placed for P111: the "
                                      "publication of version V-100 could not be looked up: SOAP FAULT: "
                                      "SOAP-ENV:Server Index rebuilding\""),
                  std::string::npos)
            << outcome.output;
        EXPECT_EQ(outcome.output.find("belongs to no publication"), std::string::npos) << outcome.output;
        EXPECT_EQ(itemsOnLayer(outcome.output, "Products EN"), 0u) << outcome.output;
        EXPECT_EQ(itemsOnLayer(outcome.output, "Produkte DE"), 0u) << outcome.output;
    }
}

// A place's answer always says why: an "objectplace" holding two objects (or none) is named, and
// an object left out keeps its name in the answer when an object after it raises an alert of its
// own (P100 finds no galley to go into), which the answer adds. The place's error frame says it too.
TEST_F(Runner, APlacesAnswerNamesWhatItLeftOutAndWhy)
{
    kovatest::SampleServerProcess server;
    ASSERT_TRUE(server.running());
    const std::string arguments = "{\"arguments\": {\"SERVER\": \"" + server.httpServer() + "\"}}";
    const auto request = [](const std::string& options, const std::string& items) {
        return "<placedata x=\"0\" y=\"10\" versionid=\"V-100\" " + options + " overridedefaulttemplate=\"1\">" + items +
               "</placedata>";
    };
    const auto object = [](const std::string& id) { return "<objectref O=\"" + id + "\" OT=\"Product\"/>"; };
    const struct {
        std::string request, answer;
    } cases[] = {
        {request("mountSource=\"D10\" mountType=\"2\"", "<objectplace>" + object("P110") + object("P101") + "</objectplace>"),
         "Failed to place: Nothing placed for P110, P101: an objectplace holds one objectref, not 2"},
        {request("mountSource=\"D10\" mountType=\"2\"", "<objectplace/>"),
         "Failed to place: Nothing placed for an objectplace without an objectref"},
        {request("mountSource=\"D30\" mountType=\"2\" placeingalley=\"1\"",
                 "<objectplace>" + object("P999") + "</objectplace><objectplace>" + object("P100") + "</objectplace>"),
         "Failed to place: Nothing placed for P999: no object P999 on the server; No data is placed in the document."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        const Outcome outcome = runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "--settings", settings(arguments),
                                           "eval app.kovaLogic.dbConnect(SERVER, 'demo', 'demo')",
                                           "open " KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json",
                                           "eval app.activeDocument.pages[0].xmlAction('" + c.request + "')",
                                           "items"});
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        EXPECT_NE(outcome.output.find("  = " + c.answer + "\n"), std::string::npos) << outcome.output;
        const std::string why = c.answer.substr(std::string("Failed to place: ").size());
        EXPECT_NE(outcome.output.find("[36, 36, 756, 576] layer \"Products EN\": \"" + why), std::string::npos)
            << outcome.output;
    }
}

// A place that shows nothing because the template asks for it is a place: every frame of this D10
// goes when it shows no content, and P105 (which the server holds) gives none of them any.
TEST_F(Runner, APlaceWhoseFramesAllGoAsTheTemplateAsksIsAPlace)
{
    kovatest::DataSetCopy data;
    const std::string file = data.path() + "/templates/stored/ModuleTemplate.indd";
    nlohmann::json document = nlohmann::json::parse(TempHome::read(file));
    for (nlohmann::json& object : document["objects"]) {
        nlohmann::json& components = object["components"];
        if (components.contains("IinKOVAPageItemData")) {
            std::string holder = components["IinKOVAPageItemData"];
            holder.replace(0, std::string("<KOVAPAGEDATA").size(), "<KOVAPAGEDATA D=\"1\"");
            components["IinKOVAPageItemData"] = holder;
        }
        if (components.contains("TextModel")) {
            const std::string text = "<KOVAREF A=\"attr.material\" DB=\"10\"/>\r";
            nlohmann::json& model = components["TextModel"];
            model["text"] = text;
            model["characters"] = nlohmann::json::array({{{"length", text.size()}, {"style", 0}}});
            model["paragraphs"] = nlohmann::json::array({{{"length", text.size()}, {"style", 4}}});
        }
    }
    data.write("templates/stored/ModuleTemplate.indd", document.dump());
    kovatest::SampleServerProcess::Options options;
    options.dataDir = data.path();
    kovatest::SampleServerProcess server(options);
    ASSERT_TRUE(server.running());
    const std::string arguments = "{\"arguments\": {\"SERVER\": \"" + server.httpServer() + "\"}}";
    const Outcome outcome =
        runRunner({"--plugin", KOVA_LOGIC_PLUGIN, "--settings", settings(arguments),
                   "eval app.kovaLogic.dbConnect(SERVER, 'demo', 'demo')",
                   "open " KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json",
                   "eval typeof app.activeDocument.pages[0].placeObject('1', 'Main', 'P105', 'Product', false, false, "
                   "'D10', true, 0, 10, 'V-100')",
                   "xml-action --page 1 <placedata x=\"0\" y=\"10\" versionid=\"V-100\" mountSource=\"D10\" "
                   "mountType=\"2\" overridedefaulttemplate=\"1\"><objectplace><objectref O=\"P105\" "
                   "OT=\"Product\"/></objectplace></placedata>",
                   "items"});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    // No frame of the template is left, and no error frame either.
    expectInOrder(outcome.output, {"  = number", "step 5: items", "  page 1: 0 items"});
}

// An update from a server that answers nothing for a placed object (P110 no longer held in V-100)
// leaves its placed values as they are and shows no tag markup.
TEST_F(Runner, AnUpdateThatGetsNothingForAPlacedObjectKeepsItsValues)
{
    const std::string placed = home.path() + "/placed.json";
    {
        kovatest::SampleServerProcess server;
        ASSERT_TRUE(server.running());
        const Outcome outcome = runRunner(
            {"--plugin", KOVA_LOGIC_PLUGIN, "--settings",
             settings("{\"arguments\": {\"SERVER\": \"" + server.httpServer() + "\"}}"),
             "eval app.kovaLogic.dbConnect(SERVER, 'demo', 'demo')",
             "open " KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json",
             "eval app.activeDocument.pages[0].placeObject('1', 'Main', 'P110', 'Product', false, false, 'D10', true, "
             "0, 10, 'V-100')",
             "save " + placed});
        ASSERT_EQ(outcome.status, 0) << outcome.output;
    }
    kovatest::DataSetCopy data;
    data.edit("objects.xml", "(<object id=\"P110\"[^]*?)<version id=\"V-100\" context=\"1\" workspace=\"Main\"/>", "$1");
    kovatest::SampleServerProcess::Options options;
    options.dataDir = data.path();
    kovatest::SampleServerProcess server(options);
    ASSERT_TRUE(server.running());
    const Outcome outcome = runRunner(
        {"--plugin", KOVA_LOGIC_PLUGIN, "--settings",
         settings("{\"arguments\": {\"SERVER\": \"" + server.httpServer() + "\"}}"),
         "eval app.kovaLogic.dbConnect(SERVER, 'demo', 'demo')", "open " + placed,
         "eval app.activeDocument.update(true, false, false, false, [], [], [], true, false, false, false, false)",
         "items"});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    // The forced update changes nothing (with P110's data it rewrites its five texts).
    EXPECT_NE(outcome.output.find("alert information: \"Items updated: 0\""), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("KOVAREF"), std::string::npos) << outcome.output;
    for (const char* kept : {"M200 Camera", "Weight: \xEF\xBB\xBF" "380 g", "Magnesium", "Travel, Reportage"})
        EXPECT_NE(outcome.output.find(kept), std::string::npos) << kept << "\n" << outcome.output;
}

} // namespace KovaRunnerTest
