// The server-mode runner: a command-line host that loads a plug-in module, runs its start-up
// services as the server edition, runs steps against documents in one process (so logins and
// caches persist between steps), answers alerts and questions from its settings, runs the
// shutdown services and prints what happened, with no times or addresses, so that two runs print
// the same. `kova-runner --help` lists its options and steps (kHelp below).
//
// Exit codes: 0 every step succeeded; 1 a step failed (the steps after it are not run); 2 bad
// usage or a module that cannot be loaded; 3 a step ran longer than the time-out.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "IinKOVALogicCmd.h"
#include "host/DocumentCommands.h"
#include "host/DocumentFile.h"
#include "host/FunctionCommand.h"
#include "host/Graphics.h"
#include "host/HostIDs.h"
#include "host/HostText.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/ScriptRunner.h"
#include "host/Session.h"
#include "host/SpreadDrawing.h"
#include "host/scripting/ScriptDispatch.h"
#include "tools/ToolSupport.h"

namespace kovaRunner {

// Turns the command line into Options, then carries out the listed steps one after another against
// one host session and reports each on standard output. run() reads options, batch and settings
// first, sets up the session, loads the plug-in module and its preferences, and calls start-up
// before the first step. For each step a Runner picks the handler from the first word; the open
// documents, alerts, script runs and scheduled commands live in the shared host session, so later
// steps build on earlier ones. After a step its scheduled commands are run and its records printed
// and dropped, all under the Watchdog's time limit. The first failing step ends the loop, but
// shutdown, the closing of documents and the writing of preferences still follow.
const char* const kUsage =
    "usage: kova-runner [--plugin PATH | --no-plugin] [--settings FILE] [--prefs FILE] [--clock TIME]\n"
    "                   [--instance N] [--timeout SECONDS] [--force] [--memory]\n"
    "                   (STEP... | --batch FILE) [NAME=VALUE...]\n";

// The steps, as --help lists them and an unknown step's message names them.
struct StepHelp {
    // The first word of a step, compared exactly and with its case by findStep.
    const char* verb;
    // The empty string means that the step takes no arguments; stepUsage tests its first
    // character, so this must not be null.
    const char* arguments;
    const char* what;
};
// This table feeds the help, the usage message for wrong arguments and the list shown for an
// unknown step. It does not dispatch anything: Runner::runStep tests the verbs itself, so a new
// step needs an entry here and a branch there.
const StepHelp kSteps[] = {
    {"open", "FILE", "open a document file and bring it to the front"},
    {"new", "", "make a new document"},
    {"save", "[FILE]", "save the front document (as FILE when given)"},
    {"close", "[--delete]", "close the front document (--delete: and remove its file)"},
    {"front", "N", "bring the Nth open document (counted from 1) to the front"},
    {"script", "FILE [NAME=VALUE...]", "run a JavaScript file, with named arguments"},
    {"eval", "TEXT", "run TEXT as JavaScript and print its result"},
    {"xml-action", "[--global | --doc | --page N | --item UID] TEXT",
     "call xmlAction(TEXT) of the plug-ins' application object, the front document (default), its page N or page item UID;\n"
     "      fails when the answer is \"Action not mapped\", \"Error\", \"error in xml\", \"Unknown error\",\n"
     "      \"Failed to ...\", \"Error #N\", or an element with an \"error\" or holding an error \"Log\"\n"
     "      (a log report, logMonitoring, is an answer: it never fails the step)"},
    {"items", "[--data]", "list the front document's page items (--data: and the plug-ins' data on them)"},
    {"draw", "DIR", "draw the front document's spreads as SVG files into DIR"},
    {"pdf", "FILE [PRESET]",
     "export the front document as PDF into FILE through the plug-ins' exportToPDF (PRESET: a PDF export\n"
     "      preset; default the plug-ins' own, \"KOVAworkflow\", else the host's PDF settings)"},
    {"update-links", "",
     "update every link of the front document from its file (the linked items lose the plug-ins' data, as in a host)"},
    {"playback", "[FOLDER]",
     "play back a recording of the server's exchanges and the recorded actions through the logic plug-in's\n"
     "      command facade (runRecordedMessages): FOLDER, or the latest recording in the plug-in's recording\n"
     "      folder (comms in its process folder) when none is given; no server is asked. Recording is switched\n"
     "      off in the log options first (docs/scripting.md); the replies come from the recording and its alerts\n"
     "      are printed. The recording's preferences and log-in serve the playback only: the runner's own are as\n"
     "      before after it. Fails with \"nothing was played back: ...\" when the playback is refused (recording\n"
     "      is on) or the folder holds no recording, and names the record when one of the recording is missing\n"
     "      or cannot be played back; what the recorded run answered (a place that failed live, failing alike)\n"
     "      is no failure"},
};

std::string stepNames()
{
    // The separator goes before each name but the first, so the list has no trailing comma: "open,
    // new, save" and so on, in table order.
    std::string names;
    for (const StepHelp& step : kSteps)
        names += std::string(names.empty() ? "" : ", ") + step.verb;
    return names;
}

// Answers a pointer into kSteps, or null for an unknown verb. runStep uses the difference to tell
// wrong arguments of a known step from a step that does not exist.
const StepHelp* findStep(const std::string& verb)
{
    for (const StepHelp& step : kSteps) {
        if (verb == step.verb)
            return &step;
    }
    return nullptr;
}

// Joins verb and arguments with one space, and leaves the space out when there are none: "open
// FILE", but just "new".
std::string stepUsage(const StepHelp& step)
{
    return std::string(step.verb) + (*step.arguments ? std::string(" ") + step.arguments : std::string());
}

int printHelp(const std::string& defaultPlugin)
{
    // Built at run time, not a constant like kUsage, because it names the module that would be
    // loaded by default and lists the steps from kSteps.
    std::string details =
        "\nRuns steps against documents in one stand-in host process, with a plug-in module loaded as the\n"
        "server edition, and prints what happened (no times or addresses: two runs print the same).\n"
        "\nOptions:\n"
        "  --plugin PATH      the plug-in module to load (default: the logic plug-in built next to the\n"
        "                     runner, " + (defaultPlugin.empty() ? std::string("not found") : defaultPlugin) + ")\n"
        "  --no-plugin        run without a plug-in module\n"
        "  --settings FILE    answers to alerts and script arguments, JSON:\n"
        "                     {\"answers\": [{\"text\": PREFIX, \"answer\": N}], \"defaultAnswer\": N,\n"
        "                      \"arguments\": {NAME: VALUE}}; an alert takes the answer of the first rule\n"
        "                     whose text starts its text, else the default answer (default 1, OK)\n"
        "  --prefs FILE       read the plug-ins' preferences from FILE when it exists, before the start (which\n"
        "                     takes the process folder they name); write them there at the end\n"
        "  --clock TIME       the host's clock, such as 2000-01-01T00:00:00 (default: the real time)\n"
        "  --instance N       the host's instance number (default none): above 0 the default process folder\n"
        "                     is ~/kova-gox/indesign-N/, this runner's own beside other runners'\n"
        "  --timeout SECONDS  stop with exit code 3 when one step runs longer (default: no limit)\n"
        "  --force            let a bare save write over a file opened from the project's samples/ folder\n"
        "  --memory           after each step print the process's resident memory and how many records the\n"
        "                     session holds (alerts, broadcasts, logged commands), as scripts/soak.sh reads\n"
        "  --batch FILE       read the steps from FILE, one a line (blank lines and lines starting with #\n"
        "                     skipped); its relative paths are read from FILE's folder\n"
        "  NAME=VALUE         a named argument for every script\n"
        "  -h, --help         this help\n"
        "\nSteps (on the command line one argument each, its words separated by spaces; a word or value\n"
        "holding spaces in quotes, as in script FILE DOCID='3-Lenses and more', in a batch line too;\n"
        "relative paths from the working directory):\n";
    for (const StepHelp& step : kSteps)
        details += "  " + stepUsage(step) + "\n      " + step.what + "\n";
    details +=
        "\nExit codes: 0 every step succeeded; 1 a step failed (the rest are not run); 2 bad usage or a\n"
        "module that cannot be loaded; 3 a step ran longer than the time-out.\n"
        "\nScripts get their values, the password too, only as named arguments, from the command line or\n"
        "from the settings' \"arguments\"; no environment variable reaches them.\n"
        "\nExample:\n"
        "  kova-runner --settings settings.json --batch samples/runner/demo.batch \\\n"
        "      SERVER=http://127.0.0.1:8080 USER=demo\n"
        "  with settings.json: {\"arguments\": {\"KOVA_PASSWORD\": \"demo\"}}\n"
        "  (the demo batch's log-in script reads SERVER, USER and KOVA_PASSWORD)\n";
    return kovaTool::help(kUsage, details.c_str());
}

// One canned reply to an alert. The prefix is compared with the start of the alert's text, case
// and all, and an empty prefix matches every alert. The answer is a button number counted from 1.
struct AnswerRule {
    std::u16string prefix;
    int answer = 1;
};

struct Options {
    // Path of the module to load. When it is empty and noPlugin is not set, run() fills in the
    // module found next to the runner.
    std::string plugin;
    bool noPlugin = false;
    bool force = false;  // a bare save may write over a sample file
    bool memory = false; // print the memory line after each step
    // The folder that the relative paths of the steps are read from: the batch file's, else the
    // working directory (empty).
    std::string base;
    std::string settings;
    std::string prefs;
    // Seconds since 1970 in UTC; without a value the session's clock is left alone.
    std::optional<int64_t> clock;
    // Seconds allowed for one step; 0 means no limit, and then the Watchdog starts no thread.
    int timeout = 0;
    // The host's instance number (0: none).
    int instance = 0;
    // The steps in the order they run. The Watchdog keeps a pointer to the running element, so the
    // vector must not change once the steps have started.
    std::vector<std::string> steps;
    // Named arguments for the scripts. The command line fills them first and readSettings adds
    // just the names still missing; the arguments of a single script step go into a copy and do
    // not reach later steps.
    std::map<std::string, std::string> arguments;
    // Tried in the order of the settings file, the first match winning, so a longer prefix must
    // stand before a shorter one that it starts with.
    std::vector<AnswerRule> answers;
    int defaultAnswer = 1;
};

// Flushes after each line, so the output read so far is complete even when the process ends
// through _exit, which does not write out buffered text.
void say(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string utf8(const std::u16string& text) { return host::HostText::toUTF8(text); }

const char* kindName(host::AlertKind kind)
{
    switch (kind) {
    case host::AlertKind::Error: return "error";
    case host::AlertKind::Warning: return "warning";
    case host::AlertKind::Information: return "information";
    case host::AlertKind::Question: return "question";
    case host::AlertKind::Chooser: return "chooser";
    }
    // Reached for a value that is none of the listed kinds, so that the alert is still printed.
    return "alert";
}

// The words of a step, separated by white space: the first `limit` of them (an XML action's text
// may be megabytes, and only the words before it are needed apart).
std::vector<std::string> words(const std::string& text, size_t limit = SIZE_MAX)
{
    static const char* const kSpace = " \t\n\v\f\r";
    std::vector<std::string> out;
    // The limit is tested before each search, so words(step, 1) stops after the verb and copies
    // nothing of a long text behind it. Leading white space and runs of it give no empty words.
    for (size_t at = 0; out.size() < limit;) {
        at = text.find_first_not_of(kSpace, at);
        if (at == std::string::npos)
            break;
        const size_t end = text.find_first_of(kSpace, at);
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end;
    }
    return out;
}

// The arguments of a step: its words separated by white space, where a part of a word in single
// or double quotes keeps its spaces ("DOCID='3-Lenses and more'" is one word, DOCID=3-Lenses and
// more); inside double quotes \" and \\ stand for " and \. False with the reason when a quote is
// not closed.
bool stepArguments(const std::string& text, std::vector<std::string>& out, std::string& error)
{
    // Walks the text once, collecting characters in word. A quoted part is added to the word it
    // touches, so DOCID='a b'c gives the one word DOCID=a bc. On failure the words found before
    // the open quote stay in out, and the caller must not use them.
    out.clear();
    std::string word;
    bool inWord = false;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '\'' || c == '"') {
            const size_t opened = at;
            // Set as soon as a quote opens, so that an empty pair of quotes still counts as a
            // word: script f.js '' has three words, the last one empty.
            inWord = true;
            for (++at; at < text.size() && text[at] != c; ++at) {
                // The backslash is skipped only before a double quote or another backslash, and
                // only inside double quotes. Elsewhere it is an ordinary character, so "a\n" keeps
                // both the backslash and the n.
                if (c == '"' && text[at] == '\\' && at + 1 < text.size() && (text[at + 1] == '"' || text[at + 1] == '\\'))
                    ++at;
                word += text[at];
            }
            // The inner loop ends either on the closing quote or at the end of the text; the
            // latter means that the quote was left open. The position told to the user counts from
            // 1, hence opened + 1.
            if (at >= text.size()) {
                error = std::string("the quote ") + c + " opened at character " + std::to_string(opened + 1) +
                        " of the step is not closed";
                return false;
            }
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            if (inWord)
                out.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        out.push_back(word);
    return true;
}

// The text after the first `skip` words of a step (the step's own text, kept as written).
std::string restAfter(const std::string& step, size_t skip)
{
    // Each round moves past the blanks before a word and then past the word; the blanks before the
    // rest are dropped at the end. For "eval  1 +  2" and skip 1 it answers "1 +  2", with the
    // inner spaces kept. Fewer words than skip, or nothing after them, gives the empty string.
    size_t at = 0;
    for (size_t i = 0; i < skip; ++i) {
        at = step.find_first_not_of(" \t", at);
        if (at == std::string::npos)
            return {};
        at = step.find_first_of(" \t", at);
        if (at == std::string::npos)
            return {};
    }
    at = step.find_first_not_of(" \t", at);
    return at == std::string::npos ? std::string() : step.substr(at);
}

// Tells a NAME=VALUE argument from a step on the command line. The part before the first "=" must
// be a name of letters, digits, "_" or "$" that does not start with a digit. "USER=demo" passes;
// "script a.js USER=demo" does not, since the text before its "=" holds spaces and dots, and so it
// stays a step.
bool isAssignment(const std::string& word)
{
    const size_t eq = word.find('=');
    if (eq == std::string::npos || eq == 0)
        return false;
    for (size_t i = 0; i < eq; ++i) {
        const char c = word[i];
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$') || (i == 0 && std::isdigit(static_cast<unsigned char>(c))))
            return false;
    }
    return true;
}

// Fills answers, defaultAnswer and arguments from the JSON file. It must run after the command
// line was read, because an argument already present is kept. False with the reason for an
// unreadable file, text that is no JSON object or a malformed rule.
bool readSettings(Options& options, std::string& error)
{
    std::ifstream in(options.settings);
    if (!in) {
        error = "cannot read the settings \"" + options.settings + "\": " + std::strerror(errno);
        return false;
    }
    // With exceptions switched off, text that cannot be parsed comes back as a discarded value,
    // which the next test turns into an error message.
    nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) {
        error = "the settings \"" + options.settings + "\" are no JSON object";
        return false;
    }
    if (settings.contains("answers") && settings["answers"].is_array()) {
        for (const nlohmann::json& rule : settings["answers"]) {
            // value() answers a null JSON value for a missing key, so a missing text or answer
            // fails the type tests just as one of the wrong type does.
            if (!rule.is_object() || !rule.value("text", nlohmann::json()).is_string() || !rule.value("answer", nlohmann::json()).is_number_integer()) {
                error = "each answer rule of the settings needs a text and a whole-number answer";
                return false;
            }
            options.answers.push_back({host::HostText::fromUTF8(rule["text"].get<std::string>()), rule["answer"].get<int>()});
        }
    }
    if (settings.contains("defaultAnswer")) {
        if (!settings["defaultAnswer"].is_number_integer()) {
            error = "the settings' defaultAnswer must be a whole number";
            return false;
        }
        options.defaultAnswer = settings["defaultAnswer"].get<int>();
    }
    if (settings.contains("arguments") && settings["arguments"].is_object()) {
        for (const auto& [name, value] : settings["arguments"].items()) {
            // Values that are not strings are passed over without a message, so a number must be
            // written in quotes to reach the scripts. The count test is what lets the command line
            // win over the settings.
            if (value.is_string() && !options.arguments.count(name))
                options.arguments[name] = value.get<std::string>();
        }
    }
    return true;
}

bool parseClock(const std::string& text, int64_t& seconds)
{
    // Zeroed first, since get_time sets only the fields that the format names.
    std::tm tm{};
    std::istringstream in(text);
    in >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%S");
    if (in.fail())
        return false;
    // timegm reads the fields as UTC, so the result does not depend on the machine's time zone:
    // 2000-01-01T00:00:00 gives 946684800 everywhere.
    seconds = static_cast<int64_t>(timegm(&tm));
    return true;
}

// Ends the process with exit code 3 when a step runs longer than the time-out: the script engine
// cannot interrupt a running script, so the step is left unfinished.
class Watchdog {
public:
    explicit Watchdog(int seconds) : fSeconds(seconds)
    {
        // The thread is started in the constructor's body, when the mutex and the condition
        // variable, declared after fThread, already exist. Started from the initialiser list it
        // could use them before they are built.
        if (fSeconds > 0)
            fThread = std::thread([this] { watch(); });
    }
    ~Watchdog()
    {
        // Not joinable means that no time-out was set and no thread was started.
        if (!fThread.joinable())
            return;
        {
            // fDone is set under the mutex so that the thread cannot miss it between testing it
            // and starting to wait. The inner block releases the lock before join(), because the
            // thread needs the mutex to wake up and leave its loop.
            std::lock_guard<std::mutex> lock(fMutex);
            fDone = true;
        }
        fChanged.notify_all();
        fThread.join();
    }
    // Starts the clock for a step. The string must stay alive and unchanged until end(), as only
    // its address is kept. The notification takes the thread out of its open-ended wait so that it
    // begins to wait for the new deadline.
    void begin(const std::string& step)
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fStep = &step;
        fDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(fSeconds);
        fActive = true;
        fChanged.notify_all();
    }
    void end()
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fActive = false;
        fChanged.notify_all();
    }

private:
    // Runs in the watching thread and holds the mutex except while it waits. Without an active
    // step it waits until notified; with one it waits until the deadline. Every wake-up, spurious
    // ones too, goes back to the loop's tests.
    void watch()
    {
        std::unique_lock<std::mutex> lock(fMutex);
        while (!fDone) {
            if (!fActive) {
                fChanged.wait(lock);
                continue;
            }
            // A timed-out wait alone proves nothing: the step may have ended, or the next one
            // begun with a later deadline, before the thread got the mutex back. So fActive and
            // the current deadline are tested again. With a limit of 10 seconds, a wait that
            // expires just as step 2 begins finds a deadline 10 seconds ahead and goes on waiting.
            if (fChanged.wait_until(lock, fDeadline) == std::cv_status::timeout && fActive &&
                std::chrono::steady_clock::now() >= fDeadline) {
                say("error: step \"" + *fStep + "\" ran longer than " + std::to_string(fSeconds) + " seconds; stopped");
                std::fflush(stdout);
                // Ends the process at once, without destructors or exit handlers. The main thread
                // is still inside the step, and an orderly exit would tear down objects that it is
                // using.
                _exit(3);
            }
        }
    }

    int fSeconds;
    std::thread fThread;
    std::mutex fMutex;
    std::condition_variable fChanged;
    std::chrono::steady_clock::time_point fDeadline;
    const std::string* fStep = nullptr;  // the step running, not copied (it may hold megabytes)
    bool fActive = false;
    bool fDone = false;
};

// Prints the lines of the runs recorded since the last print and forgets them: the first run's
// own lines when `own` (the step's script), then each further run's (scripts the step's scripts,
// placements or commands started) under its file name, with its error.
void printRuns(bool own)
{
    host::ScriptHost& scripts = host::ScriptHost::current();
    // With own set, the oldest record is taken for the step's own script and printed without a
    // file name. Its error is left out here because runScript reports it from the run's
    // parameters. This needs the list to have been emptied just before the script ran.
    bool first = own;
    for (const host::ScriptRunRecord& run : scripts.runs()) {
        if (first) {
            first = false;
            for (const std::u16string& line : run.records)
                say("  " + utf8(line));
            continue;
        }
        // A run that printed nothing and did not fail is left out altogether, its name too.
        if (run.records.empty() && run.error.empty())
            continue;
        say("  " + (run.file.empty() ? std::string("script") : std::filesystem::path(run.file).filename().string()) + ":");
        for (const std::u16string& line : run.records)
            say("    " + utf8(line));
        if (!run.error.empty())
            say("    error: " + utf8(run.error));
    }
    // Dropping the records here is what keeps the next call from printing them again.
    scripts.clearRuns();
}

// The process's resident memory in kB (0 when it cannot be read).
long residentKB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The second number of statm is the resident size in pages; the first, the total size, is read
    // only to get past it.
    if (!(statm >> pages >> resident))
        return 0;
    // Turns pages into kB: with pages of 4096 bytes the factor is 4, so 25000 pages give 100000
    // kB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// After a step: its alerts were printed as they came (through the answer source), its broadcasts
// have reached their observers and nothing reads its command log, so the session's records of
// them are dropped; a runner lives for weeks and would otherwise keep every one (the command log
// alone would keep a window of thousands). With --memory, first prints what the session held
// and the process's memory.
void handOutRecords(host::Session& session, bool memory)
{
    // Must come before the clearing below, or the counts would all be 0.
    if (memory)
        say("memory: " + std::to_string(residentKB()) + " kB resident; records: " +
            std::to_string(session.alerts().size()) + " alerts, " + std::to_string(session.broadcasts().size()) +
            " broadcasts, " + std::to_string(session.commands().processedLog().size()) + " logged commands");
    session.clearAlerts();
    session.clearBroadcasts();
    session.commands().clearLog();
}

// Runs the scheduled commands. A failing one fails the step: the count says what ran, the commands
// still queued are dropped, and the session's error code is reset once the failure is told, as a
// host does after a failed command, so that later steps run clean.
bool runScheduled(host::Session& session, std::string& error)
{
    if (session.commands().scheduledCount() == 0)
        return true;
    size_t ran = 0;
    // Receives in ran how many commands were run, which is printed for success and failure alike.
    const host::ErrorCode code = session.commands().processScheduled(&ran);
    say("scheduled commands run: " + std::to_string(ran));
    if (code == host::kSuccess)
        return true;
    // The error text and the number of commands left are read before the queue is dropped and the
    // error code reset, as the message needs both in the state the failure left them.
    const std::u16string& text = session.GetGlobalErrorString();
    const size_t left = session.commands().scheduledCount();
    error = "scheduled command " + std::to_string(ran) + " failed (error " + std::to_string(code) + ")" +
            (text.empty() ? std::string() : ": " + utf8(text)) +
            (left ? "; " + std::to_string(left) + " more not run" : std::string());
    session.commands().dropScheduled();
    session.SetGlobalErrorCode(host::kSuccess);
    return false;
}

std::string actionFailure(const std::string& answer);
std::string actionName(const std::string& text);
std::string whyUnreadableXML(const std::string& text);

// Carries out one step at a time. It holds references to the options and the session and nothing
// of its own, so run() can make a fresh one for each step; whatever must last between steps
// belongs in the session. Handlers answer false with the reason in error, and print their own
// success line.
class Runner {
public:
    explicit Runner(Options& options) : fOptions(options), fSession(host::Session::current()) {}

    // Reads the step's words, checks them and calls the handler. An empty step succeeds without
    // doing anything.
    bool runStep(const std::string& step, std::string& error);

private:
    bool open(const std::string& path, std::string& error);
    bool save(const std::vector<std::string>& args, std::string& error);
    bool close(const std::vector<std::string>& args, std::string& error);
    bool front(const std::vector<std::string>& args, std::string& error);
    bool runScript(const std::string* file, const std::u16string& text, const std::map<std::string, std::string>& arguments,
                   std::string& error, bool printResult, std::string* answer = nullptr);
    bool xmlAction(const std::string& step, std::string& error);
    bool items(bool data, std::string& error);
    bool draw(const std::string& dir, std::string& error);
    bool updateLinks(std::string& error);
    bool pdf(const std::vector<std::string>& args, std::string& error);
    bool playBack(const std::vector<std::string>& args, std::string& error);
    host::Database* frontDocument(std::string& error);
    std::string documentName(const host::Database* document) const;
    std::string resolve(const std::string& path) const;

    Options& fOptions;
    host::Session& fSession;
};

std::string Runner::documentName(const host::Database* document) const
{
    const std::string& path = document->filePath();
    // A document without a file is shown under its name, one with a file under its path as
    // shownPath words it.
    return path.empty() ? utf8(document->name()) : kovaTool::shownPath(path);
}

// A step's path: a relative one is read from the batch file's folder (from the working directory
// for steps given on the command line).
std::string Runner::resolve(const std::string& path) const
{
    const std::filesystem::path given(path);
    // An empty base or an absolute path leaves the path as it was given. Otherwise, with the base
    // "samples/runner", the path "../a.json" becomes "samples/a.json".
    if (fOptions.base.empty() || given.is_absolute())
        return path;
    return (std::filesystem::path(fOptions.base) / given).lexically_normal().string();
}

// Whether the file lies in the project's samples folder.
bool isSampleFile(const std::string& path)
{
    std::error_code failed;
    // weakly_canonical resolves links and ".." even when the end of the path does not exist, so a
    // sample reached by a detour is still recognised.
    const std::filesystem::path samples = std::filesystem::weakly_canonical(KOVA_SAMPLES_DIR, failed);
    const std::filesystem::path file = std::filesystem::weakly_canonical(path, failed);
    // The second call overwrites the error code of the first, so a failure to resolve the samples
    // folder shows only as an empty path. That is why both are tested.
    if (failed || samples.empty())
        return false;
    const std::filesystem::path inside = file.lexically_relative(samples);
    // Compares whole path parts, not text. With samples in /p/samples, the file
    // /p/samples/a/b.json gives "a/b.json" and is inside; /p/samples2/b.json gives
    // "../samples2/b.json" and is not, though the strings start alike.
    return !inside.empty() && *inside.begin() != "..";
}

// Whether a save may write the file: a new file, or an existing regular file that may be
// written. A symbolic link, a device, a folder or a read-only file is refused with the reason
// (the save would replace it with a new regular file).
bool isWritableTarget(const std::string& path, std::string& error)
{
    struct stat st;
    // lstat looks at the link itself where stat would follow it, which the symbolic link test
    // below depends on.
    if (::lstat(path.c_str(), &st) != 0) {
        // Nothing there yet counts as writable. A missing parent folder gives the same error code,
        // so that case is left for the write itself to report.
        if (errno == ENOENT)
            return true;
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode))
        error = "cannot write " + path + ": it is a symbolic link, not a regular file";
    else if (!S_ISREG(st.st_mode))
        error = "cannot write " + path + ": it is not a regular file";
    else if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        error = "cannot write " + path + ": the file is read-only";
    else if (::access(path.c_str(), W_OK) != 0)
        error = "cannot write " + path + ": " + std::strerror(errno);
    else
        return true;
    return false;
}

// Shared opening test of the steps that need a document: answers null with the reason set when
// none is open.
host::Database* Runner::frontDocument(std::string& error)
{
    host::Database* document = fSession.frontDocument();
    if (!document)
        error = "no document is open";
    return document;
}

bool Runner::open(const std::string& path, std::string& error)
{
    host::Database* document = fSession.openDocument(resolve(path), error);
    if (!document)
        return false;
    fSession.setFrontDocument(document);
    say("opened " + documentName(document));
    return true;
}

bool Runner::save(const std::vector<std::string>& args, std::string& error)
{
    host::Database* document = frontDocument(error);
    if (!document)
        return false;
    if (args.size() > 2) {
        error = "usage: save [FILE]";
        return false;
    }
    // The test is made for a bare save only, as the message says; save FILE and --force both pass
    // it.
    if (args.size() == 1 && !fOptions.force && isSampleFile(document->filePath())) {
        error = "refusing to write over the sample file \"" + document->filePath() +
                "\": save it as another file (save FILE), or give --force";
        return false;
    }
    const std::string target = args.size() == 2 ? resolve(args[1]) : document->filePath();
    // A document without a file has an empty path; there is nothing to test then, and saveDocument
    // gives the outcome.
    if (!target.empty() && !isWritableTarget(target, error))
        return false;
    const bool ok = args.size() == 2 ? fSession.saveDocumentAs(*document, target, error)
                                     : fSession.saveDocument(*document, error);
    if (ok)
        say("saved " + documentName(document));
    return ok;
}

bool Runner::close(const std::vector<std::string>& args, std::string& error)
{
    // Anything but --delete as the second word is refused before a document is touched, so a
    // mistyped option does not close one.
    const bool remove = args.size() == 2 && args[1] == "--delete";
    if (args.size() > 2 || (args.size() == 2 && !remove)) {
        error = "usage: close [--delete]";
        return false;
    }
    host::Database* document = frontDocument(error);
    if (!document)
        return false;
    // Name and path are copied now, because the document must not be used after closeDocument,
    // while the deletion and the closing message still need them.
    const std::string name = documentName(document);
    const std::string path = document->filePath();
    // Tested before closing, so that a refusal leaves the document open and in front.
    if (remove && !fOptions.force && isSampleFile(path)) {
        error = "refusing to delete the sample file \"" + path + "\" (give --force)";
        return false;
    }
    fSession.closeDocument(document, 0);
    if (remove && !path.empty())
        std::filesystem::remove(path);
    // When closing left no document in front, the last in the session's list takes its place, so
    // that a following step finds one.
    if (!fSession.documents().empty() && !fSession.frontDocument())
        fSession.setFrontDocument(fSession.documents().back().get());
    say("closed " + name + (remove && !path.empty() ? " (file deleted)" : ""));
    return true;
}

bool Runner::front(const std::vector<std::string>& args, std::string& error)
{
    const auto& documents = fSession.documents();
    long n = 0;
    std::string why;
    // Has to come before the number is read: with no document open the allowed range would run
    // from 1 to 0.
    if (documents.empty()) {
        error = "front needs an open document; none is open";
        return false;
    }
    if (args.size() != 2 || !kovaTool::parseNumber("front", args[1], 1, static_cast<long>(documents.size()), n, why)) {
        error = args.size() == 2 ? why + " (the number of an open document)"
                                 : "front needs the number of an open document (1 to " + std::to_string(documents.size()) + ")";
        return false;
    }
    // The step counts from 1 and the list from 0: front 2 takes documents[1].
    fSession.setFrontDocument(documents[static_cast<size_t>(n - 1)].get());
    say("front " + documentName(fSession.frontDocument()));
    return true;
}

// Runs a file when file is given, else the text. printResult prints the returned value; answer,
// when given, receives it if it is a string and is otherwise left untouched. The arguments reach
// the script as string values. On failure, error holds the script's code, line and message.
bool Runner::runScript(const std::string* file, const std::u16string& text, const std::map<std::string, std::string>& arguments,
                       std::string& error, bool printResult, std::string* answer)
{
    const host::ScriptUtils* scripts = host::QueryUtils<host::ScriptUtils>();
    std::unique_ptr<host::IScriptRunner> runner = scripts ? scripts->QueryScriptRunner(host::IDFile(file ? *file : std::string())) : nullptr;
    if (!runner) {
        error = "the host gives no script runner";
        return false;
    }
    host::RunScriptParams params;
    // Keeps a script error from being raised as an alert; the code, line and message are taken
    // from params below instead.
    params.SetShowErrorAlert(false);
    for (const auto& [name, value] : arguments)
        params.AddArgument(name, host::ScriptData::string(host::HostText::fromUTF8(value)));
    // Empties the list of earlier runs first, so that the oldest record after the run is this
    // script's own, as printRuns(true) takes it to be.
    printRuns(false);
    const host::ErrorCode code = file ? runner->RunFile(params) : runner->RunScript(text, params);
    printRuns(true);
    if (code != host::kSuccess) {
        error = "script error " + std::to_string(params.GetErrorCode()) +
                (params.GetErrorLine() >= 0 ? " at line " + std::to_string(params.GetErrorLine()) : std::string()) + ": " +
                utf8(params.GetErrorMessage());
        return false;
    }
    if (printResult || answer) {
        if (const host::IScriptRequestData* result = params.QueryScriptRequestData()) {
            // Each value is tried as a string, a number and a boolean in turn, and what is none of
            // these prints as "(object)". If several strings come back, answer ends up with the
            // last.
            for (const auto& entry : result->GetReturnData()) {
                host::PMString value;
                double real = 0;
                int16_t flag = 0;
                if (!printResult) {
                    if (answer && entry.data.GetPMString(value) == host::kSuccess)
                        *answer = utf8(value.text());
                } else if (entry.data.GetPMString(value) == host::kSuccess) {
                    say("  = " + utf8(value.text()));
                    if (answer)
                        *answer = utf8(value.text());
                }
                else if (entry.data.GetPMReal(&real) == host::kSuccess) {
                    std::ostringstream out;
                    // Written with the stream's default six significant digits: 0.1 + 0.2 prints
                    // as 0.3, and 1234567 as 1.23457e+06.
                    out << real;
                    say("  = " + out.str());
                } else if (entry.data.GetBoolean(&flag) == host::kSuccess)
                    say(std::string("  = ") + (flag ? "true" : "false"));
                else
                    say("  = (object)");
            }
        }
    }
    return true;
}

// The bytes of a Base64 text (line breaks and spaces skipped); false on any other character.
bool fromBase64(const std::string& text, std::string& bytes)
{
    // Collects six bits per character and gives off a byte whenever eight are held. For "TQ==": T
    // is 19 and Q is 16, so bits is 19 * 64 + 16 = 1232 with 12 held; 1232 >> 4 is 77, the byte
    // "M", and the 4 bits left over are dropped.
    uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == '=' || c == '\n' || c == '\r' || c == ' ')
            continue;
        else
            return false;
        // Old bits shift out at the top of the unsigned value, which is harmless: at most 14 bits
        // are in use at a time, and the mask below cuts out the byte wanted.
        bits = (bits << 6) | static_cast<uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.push_back(static_cast<char>((bits >> held) & 0xFF));
        }
    }
    return true;
}

bool Runner::pdf(const std::vector<std::string>& args, std::string& error)
{
    if (!frontDocument(error))
        return false;
    const std::string target = resolve(args[1]);
    // Tested before the export is started, so that a target that cannot be written is refused
    // without that work.
    if (!isWritableTarget(target, error))
        return false;
    // The preset reaches the script as a named argument, never as its source.
    std::map<std::string, std::string> arguments{{"pdfPreset", args.size() == 3 ? args[2] : std::string()}};
    // The script tests for exportToPDF first, so that a run without the logic plug-in fails with a
    // message that says so. Its last expression is the returned value, which comes back as Base64
    // text in answer.
    const std::u16string script = host::HostText::fromUTF8(
        "if (typeof app.activeDocument.exportToPDF !== 'function')"
        " throw new Error('no plug-in gives exportToPDF: the pdf step needs the logic plug-in');"
        "app.activeDocument.exportToPDF(pdfPreset);");
    std::string answer, bytes;
    if (!runScript(nullptr, script, arguments, error, false, &answer))
        return false;
    // Text that happens to decode is not enough: the bytes must start with the PDF signature, so
    // an error message in place of a document is caught. The answer is quoted only when shorter
    // than 200 characters, to keep a whole export out of the message.
    if (!fromBase64(answer, bytes) || bytes.rfind("%PDF-", 0) != 0) {
        error = "the export gave no PDF" + (answer.size() < 200 ? ": \"" + answer + "\"" : std::string());
        return false;
    }
    // Written whole or not at all, never through a link planted beside the file.
    if (!host::DocumentFile::writeFile(bytes, target, error))
        return false;
    say("wrote " + kovaTool::shownPath(target) + " (" + std::to_string(bytes.size()) + " bytes of PDF)");
    return true;
}

// Builds a script that calls xmlAction on the chosen object, runs it, and then judges the answer,
// since a failed action can answer with text and no script error.
bool Runner::xmlAction(const std::string& step, std::string& error)
{
    // Three words are enough for the verb, an option and the option's value; the text after them
    // is not split.
    const std::vector<std::string> args = words(step, 3);
    std::string target = "app.activeDocument";
    // Counts the words before the action's text: 1 for a plain step, 2 with --global or --doc, 3
    // with --page N or --item UID. restAfter uses it to find where the text begins.
    size_t skip = 1;
    if (args.size() > 1 && args[1].rfind("--", 0) == 0) {
        skip = 2;
        if (args[1] == "--global") {
            // The application's object that answers xmlAction: the application itself, else the
            // first of its object properties (from the script dictionary) that has one.
            std::string candidates;
            // Becomes true when the plug-ins put xmlAction on the application itself, which then
            // goes before the candidates.
            bool own = false;
            for (const host::scripting::Binding& binding : host::scripting::Dictionary::current().bindings()) {
                // Only the plug-ins' elements: the host's own (activeDocument among them) are no
                // application object.
                if (binding.objectClass != host::kScriptApplication || !binding.element ||
                    binding.provider == &host::scripting::hostProvider())
                    continue;
                if (binding.element->name == "xmlAction")
                    own = true;
                else if (binding.element->type == host::ScriptElementInfo::Type::Property &&
                         binding.element->result == host::ScriptValueKind::Object)
                    candidates += (candidates.empty() ? "'" : ", '") + binding.element->name + "'";
            }
            // The candidates are tried in the dictionary's order by the script, and the first
            // whose xmlAction is a function is the target. A candidate that throws when asked for
            // it is passed over; if none is left the script throws, and the step fails with that
            // message.
            target = own ? std::string("app")
                         : "(function () { var names = [" + candidates + "];"
                           " for (var i = 0; i < names.length; i++) { var o = app[names[i]];"
                           " try { if (o && typeof o.xmlAction === 'function') return o; } catch (e) {} }"
                           " throw new Error('no application object has xmlAction'); })()";
        } else if (args[1] == "--doc") {
        } else if ((args[1] == "--page" || args[1] == "--item") && args.size() > 2) {
            skip = 3;
            long n = 0;
            if (!kovaTool::parseNumber(args[1], args[2], args[1] == "--page" ? 1 : 0, INT_MAX, n, error))
                return false;
            // Pages count from 1 in the step and from 0 in the script: --page 3 becomes pages[2].
            // An item is searched for by its id among all page items, and throws when none has it.
            target = args[1] == "--page" ? "app.activeDocument.pages[" + std::to_string(n - 1) + "]"
                                         : "(function () { var all = app.activeDocument.allPageItems;"
                                           " for (var i = 0; i < all.length; i++) if (all[i].id === " + std::to_string(n) + ") return all[i];"
                                           " throw new Error('no page item " + std::to_string(n) + "'); })()";
        } else {
            error = "usage: xml-action [--global | --doc | --page N | --item UID] TEXT";
            return false;
        }
    }
    // The text reaches the element as the value of a named argument, never as script source.
    std::map<std::string, std::string> arguments{{"xmlActionText", restAfter(step, skip)}};
    const std::u16string script = host::HostText::fromUTF8(target + ".xmlAction(xmlActionText);");
    std::string answer;
    if (!runScript(nullptr, script, arguments, error, true, &answer))
        return false;
    // A log report ("logMonitoring") answers the messages it collected, errors among them: it is
    // an answer, never a failed action.
    if (actionName(arguments["xmlActionText"]) == "logMonitoring")
        return true;
    // An empty result means that the answer tells of no failure, and it also leaves error empty
    // for the success case.
    error = actionFailure(answer);
    if (error.empty())
        return true;
    // The plug-ins answer text they cannot read as they answer an unknown name ("Action not
    // mapped"): the step says which it was, and where the XML breaks.
    const std::string unreadable = whyUnreadableXML(arguments["xmlActionText"]);
    if (!unreadable.empty())
        error = "the XML cannot be read: " + unreadable + "; " + error;
    return false;
}

// The name of the action's element; empty when the text cannot be read as XML.
std::string actionName(const std::string& text)
{
    // Goes by the root element's name, past a declaration or comments before it, so
    // "<logMonitoring/>" and the same element with attributes both give "logMonitoring".
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8))
        return {};
    return document.document_element().name();
}

// Why the text is no XML element that can be read, with the line and column where reading stopped
// ("Error parsing start element tag at line 1, column 12"); empty when it can be read.
std::string whyUnreadableXML(const std::string& text)
{
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (result)
        return {};
    // Keeps the parser's offset between 0 and the length of the text, so that the loop below
    // cannot read outside it.
    const size_t offset = std::min(static_cast<size_t>(std::max<ptrdiff_t>(result.offset, 0)), text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::string(result.description()) + " at line " + std::to_string(line) + ", column " + std::to_string(column);
}

// What an XML action's answer (printed above it) tells of a failure, empty when it tells of none:
// one of the handlers' failure answers ("Action not mapped", "Error", "error in xml", "Unknown
// error", "Failed to ...", "Error #N"), or a result element with an "error" or holding an error
// "Log". An empty answer is no failure: starting log monitoring answers nothing.
std::string actionFailure(const std::string& answer)
{
    // These four are compared whole, so an ordinary answer that merely contains or starts with
    // "Error" is not taken for a failure; the two forms with varying ends are matched by their
    // start below.
    for (const char* failure : {"Action not mapped", "Error", "error in xml", "Unknown error"}) {
        if (answer == failure)
            return std::string("the action answered \"") + failure + "\"";
    }
    if (answer.rfind("Failed to ", 0) == 0 || answer.rfind("Error #", 0) == 0)
        return "the action answered \"" + answer + "\"";
    // An "error" on the answer's root element (layerMapping's), or an error "Log" inside it.
    const std::string rootTag = answer.rfind('<', 0) == 0 ? answer.substr(0, answer.find('>')) : std::string();
    // The space before the name keeps attributes that merely end in "error" from matching. Only
    // the root's start tag is searched, so an "error" attribute on an inner element other than Log
    // does not count.
    size_t at = rootTag.find(" error=\"");
    // The added 8 and 12 are the lengths of the texts searched for, so start is the first
    // character of the value. For <r error="No layer"/> the message ends in "No layer".
    size_t start = at == std::string::npos ? at : at + 8;
    if (at == std::string::npos) {
        at = answer.find("<Log error=\"");
        start = at == std::string::npos ? at : at + 12;
    }
    if (at != std::string::npos)
        return "the action answered an error: " + answer.substr(start, answer.find('"', start) - start);
    return {};
}

bool Runner::items(bool data, std::string& error)
{
    host::Database* document = frontDocument(error);
    if (!document)
        return false;
    // Lets the host finish its idle work first, such as composing text, so that the list shows the
    // settled state.
    fSession.runIdleTasks();
    // The walk runs as a script and prints through the script's records, so it sees the items as
    // any script does. Coordinates are rounded to two decimals (12.3456 gives 12.35), and line
    // breaks in a text become one space to keep each item on one line.
    static const char* const kWalk =
        "function r(v) { return Math.round(v * 100) / 100; }\n"
        "var pages = app.activeDocument.pages;\n"
        "for (var p = 0; p < pages.length; p++) {\n"
        "  var items = pages[p].allPageItems;\n"
        "  print('page ' + pages[p].name + ': ' + items.length + (items.length === 1 ? ' item' : ' items'));\n"
        "  for (var i = 0; i < items.length; i++) {\n"
        "    var it = items[i];\n"
        "    var line = '  ' + it.kind + ' ' + it.id + ' [' + it.geometricBounds.map(r).join(', ') + '] layer \"' + it.layerName + '\"';\n"
        "    if (it.kind === 'text frame') line += ': \"' + it.contents.replace(/[\\r\\n\\u2028\\u2029]+/g, ' ') + '\"';\n"
        "    print(line);\n"
        "    if (it.kind === 'button') it.behaviors.forEach(function (b) { print('    behaviour ' + b); });\n"
        "    if (it.kind === 'multi-state object') it.states.forEach(function (s) { print('    state ' + s); });\n"
        "  }\n"
        "}\n";
    if (!runScript(nullptr, host::HostText::fromUTF8(kWalk), {}, error, false))
        return false;
    if (data) {
        // The plug-ins' persistent components, as the document file writes them.
        nlohmann::json file = nlohmann::json::parse(host::DocumentFile::toText(*document), nullptr, false);
        if (file.is_object() && file.contains("objects") && file["objects"].is_array()) {
            for (const nlohmann::json& object : file["objects"]) {
                if (!object.is_object() || !object.contains("components") || !object["components"].is_object())
                    continue;
                for (const auto& [name, value] : object["components"].items()) {
                    // Components are picked by how their names start; an object without a uid is
                    // listed under 0.
                    if (name.rfind("IinKOVA", 0) == 0 || name.rfind("Iin", 0) == 0)
                        say("  data " + object.value("uid", nlohmann::json(0)).dump() + " " + name + " " + value.dump());
                }
            }
        }
    }
    return true;
}

bool Runner::draw(const std::string& dir, std::string& error)
{
    host::Database* document = frontDocument(error);
    if (!document)
        return false;
    std::error_code made;
    std::filesystem::create_directories(dir, made);
    if (made) {
        error = "cannot make the folder \"" + dir + "\": " + made.message();
        return false;
    }
    fSession.runIdleTasks();  // composes the stories, whose lines the drawing shows
    const auto* spreads = document->query<host::SpreadList>(document->GetRootUID());
    const auto* masters = document->query<host::MasterSpreadList>(document->GetRootUID());
    const std::string path = document->filePath();
    // The folder that holds the document, as an absolute path; empty for a document without a
    // file.
    const std::string folder = path.empty() ? std::string() : std::filesystem::absolute(path).parent_path().string();
    // The list is made up first, spreads before master spreads, with file names that count from 1:
    // spread-1, spread-2, master-spread-1.
    std::vector<std::pair<std::string, host::UID>> drawings;
    for (int32_t i = 0; spreads && i < spreads->GetSpreadCount(); ++i)
        drawings.emplace_back("spread-" + std::to_string(i + 1), spreads->GetNthSpreadUID(i));
    for (int32_t i = 0; masters && i < masters->GetMasterSpreadCount(); ++i)
        drawings.emplace_back("master-spread-" + std::to_string(i + 1), masters->GetNthMasterSpreadUID(i));
    for (const auto& [name, spread] : drawings) {
        const std::string svg = host::SpreadDrawing::toSVG(*document, spread, folder);
        const std::string file = (std::filesystem::path(dir) / (name + ".svg")).string();
        if (svg.empty()) {
            // An empty drawing stops the step. Files written before it stay in the folder.
            error = "nothing to draw for " + name;
            return false;
        }
        if (!kovaTool::writeFile(file, svg, error))
            return false;
        say("drew " + kovaTool::shownPath(file));
    }
    return true;
}

bool Runner::updateLinks(std::string& error)
{
    host::Database* document = frontDocument(error);
    if (!document)
        return false;
    const host::LinkFacade* facade = host::QueryUtils<host::LinkFacade>();
    const host::LinkManager* manager = document->query<host::LinkManager>(document->GetRootUID());
    if (!facade || !manager) {
        error = "the host cannot update links";
        return false;
    }
    // Taken before the update, so the message tells how many links were there when it began.
    const size_t count = manager->links.size();
    // As a host's update of a changed file does, the linked items lose the plug-ins' data on them;
    // the plug-ins' link responders are there to put it back.
    host::LinkFacade::setUpdateDropsPlugInData(true);
    // The switch is set for the length of this one call and put back before the result is looked
    // at, so that both outcomes leave it off for later steps.
    const host::ErrorCode updated = facade->UpdateAllLinks(*document);
    host::LinkFacade::setUpdateDropsPlugInData(false);
    if (updated != host::kSuccess) {
        // The message is made before the error code is reset, as the host's error text belongs to
        // that failure.
        error = "updating the links failed: " + utf8(fSession.GetGlobalErrorString());
        fSession.SetGlobalErrorCode(host::kSuccess);
        return false;
    }
    say("updated " + std::to_string(count) + (count == 1 ? " link" : " links") + " of " + documentName(document));
    return true;
}

bool isPlugInInterface(host::Session& session, host::InterfaceID iid);

bool Runner::playBack(const std::vector<std::string>& args, std::string& error)
{
    // The logic plug-in's command facade, which the host hands out by its interface ID; its
    // interface is the one header of the plug-ins the runner includes, as the UI plug-in does.
    auto* facade = static_cast<IinKOVALogicCmd*>(fSession.queryUtility(IinKOVALogicCmd::kIID));
    // The cast above rests on the interface ID alone, so the facade is used only when a loaded
    // plug-in owns that ID; with --no-plugin the step ends here.
    if (!facade || !isPlugInInterface(fSession, IinKOVALogicCmd::kIID)) {
        error = "no plug-in gives the logic command facade: playback needs the logic plug-in";
        return false;
    }
    // Empty when no folder is given, which asks the plug-in to choose the latest recording.
    std::string folder = args.size() == 2 ? resolve(args[1]) : std::string();
    if (!folder.empty()) {
        std::error_code failed;
        if (!std::filesystem::is_directory(folder, failed)) {
            error = "cannot play back " + folder + ": it is not a folder";
            return false;
        }
        // The facade is handed a folder that ends in a slash, whichever way the step wrote it.
        if (folder.back() != '/')
            folder += '/';
    }
    const size_t alertsBefore = fSession.alerts().size();
    const IinKOVALogicCmd::PlayBackResult played = facade->runRecordedMessages(folder);
    // The smaller of the two counts is taken off so that the difference cannot wrap below zero: 2
    // before and 5 after gives 3, while 5 before and 2 after gives 0.
    const size_t alerts = fSession.alerts().size() - std::min(alertsBefore, fSession.alerts().size());
    // Without a folder given, the recording the plug-in chose (the latest) is named.
    const std::string shown = !folder.empty()        ? kovaTool::shownPath(folder)
                              : played.folder.empty() ? std::string("the recording folder")
                                                      : "the latest recording " + kovaTool::shownPath(played.folder);
    // Two kinds of failure are told apart: here nothing ran at all; below, the playback ran but
    // reported a fault.
    if (!played.ran) {
        error = "nothing was played back: " + played.failure;
        return false;
    }
    if (!played.failure.empty()) {
        // The fault as the plug-in words it, a sentence of its own, inside this one.
        std::string fault = played.failure;
        // Makes the capital of a normal sentence small, as it now stands after a colon. A word
        // that starts with two capitals is left alone: "Record 3" becomes "record 3", "XML" stays.
        if (fault.size() > 1 && std::isupper(static_cast<unsigned char>(fault[0])) &&
            std::islower(static_cast<unsigned char>(fault[1])))
            fault[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(fault[0])));
        error = (folder.empty() ? shown : "the recording " + shown) + " did not play back whole: " + fault;
        return false;
    }
    say("played back " + shown +
        (alerts ? " (" + std::to_string(alerts) + (alerts == 1 ? " alert)" : " alerts)") : std::string()));
    return true;
}

bool Runner::runStep(const std::string& step, std::string& error)
{
    // Reads just the verb first, as it decides how the rest may be split.
    std::vector<std::string> args = words(step, 1);
    if (args.empty())
        return true;
    // The text of eval and xml-action is taken as written; the other steps' words may be quoted.
    if (args[0] == "xml-action" || args[0] == "eval")
        args = words(step, 2);
    else if (!stepArguments(step, args, error)) {
        error += " (a value with spaces is quoted whole: NAME='a value' or NAME=\"a value\")";
        return false;
    }
    // A verb with the wrong number of words matches none of the tests that count them and falls
    // through to the usage message at the end. save, close and front check their words themselves
    // and give their own messages.
    const std::string& verb = args[0];
    if (verb == "open" && args.size() == 2)
        return open(args[1], error);
    if (verb == "new" && args.size() == 1) {
        host::Database* document = fSession.newDocument();
        fSession.setFrontDocument(document);
        say("new " + documentName(document));
        return true;
    }
    if (verb == "save")
        return save(args, error);
    if (verb == "close")
        return close(args, error);
    if (verb == "front")
        return front(args, error);
    if (verb == "script" && args.size() >= 2) {
        // Works on a copy, so that an argument given in this step overrides the general one for
        // this script only.
        std::map<std::string, std::string> arguments = fOptions.arguments;
        for (size_t i = 2; i < args.size(); ++i) {
            if (!isAssignment(args[i])) {
                error = "script arguments are NAME=VALUE, not \"" + args[i] +
                        "\"; a value with spaces is quoted whole: NAME='a value' or NAME=\"a value\"";
                return false;
            }
            const size_t eq = args[i].find('=');
            // Split at the first "=", so the value may hold more of them: URL=a?b=c gives the
            // value "a?b=c".
            arguments[args[i].substr(0, eq)] = args[i].substr(eq + 1);
        }
        const std::string file = resolve(args[1]);
        return runScript(&file, {}, arguments, error, true);
    }
    if (verb == "eval" && args.size() >= 2)
        return runScript(nullptr, host::HostText::fromUTF8(restAfter(step, 1)), fOptions.arguments, error, true);
    if (verb == "xml-action" && args.size() >= 2)
        return xmlAction(step, error);
    if (verb == "items" && (args.size() == 1 || (args.size() == 2 && args[1] == "--data")))
        return items(args.size() == 2, error);
    if (verb == "draw" && args.size() == 2)
        return draw(resolve(args[1]), error);
    if (verb == "update-links" && args.size() == 1)
        return updateLinks(error);
    if (verb == "pdf" && (args.size() == 2 || args.size() == 3))
        return pdf(args, error);
    if (verb == "playback" && args.size() <= 2)
        return playBack(args, error);
    if (const StepHelp* known = findStep(verb))
        error = "wrong arguments for the step \"" + verb + "\"; usage: " + stepUsage(*known);
    else
        error = "unknown step \"" + verb + "\"; the steps are " + stepNames();
    return false;
}

// Whether the interface is one a loaded plug-in registered (its ID carries the plug-in's prefix).
bool isPlugInInterface(host::Session& session, host::InterfaceID iid)
{
    for (const auto& plugIn : session.plugIns().plugIns()) {
        // The low eight bits number the interface within a plug-in and the rest is its prefix:
        // 0x12345607 belongs to the prefix 0x12345600. A plug-in without a prefix is passed over,
        // or it would claim all IDs below 256.
        if (plugIn->idPrefix != 0 && (iid & ~0xffu) == plugIn->idPrefix)
            return true;
    }
    return false;
}

// Reads a stored application database and takes the plug-ins' persistent preferences of its
// session workspace into the session's.
bool readPrefs(host::Session& session, const std::string& path, std::string& error)
{
    std::unique_ptr<host::Database> stored =
        host::DocumentFile::read(path, session.registry(), session.commands().journal(), error);
    if (!stored)
        return false;
    // A document file can be read the same way, so the class of the root object decides whether
    // this is a stored application database.
    if (stored->GetClass(stored->GetRootUID()) != host::kSessionWorkspaceBoss) {
        error = "\"" + path + "\" holds no application database";
        return false;
    }
    const host::ClassInfo* workspace = session.registry().findClass(host::kSessionWorkspaceBoss);
    host::Database& app = session.appDatabase();
    bool copied = true;
    // The copying is done inside a command, as the change goes into the session's application
    // database. Interfaces outside the loaded plug-ins are skipped, so the modules must be loaded
    // before this; a component missing from the file leaves the session's as it is.
    host::FunctionCommand command([&](host::Command&) {
        for (host::InterfaceID iid : workspace ? workspace->interfaces : std::vector<host::InterfaceID>()) {
            if (!isPlugInInterface(session, iid))
                continue;
            if (const host::Component* component = stored->find(stored->GetRootUID(), iid))
                copied = app.copyComponent(app.GetRootUID(), *component) && copied;
        }
    });
    if (session.commands().process(command) != host::kSuccess || !copied) {
        error = "the preferences of \"" + path + "\" could not be taken";
        return false;
    }
    return true;
}

int usage(const std::string& why)
{
    return kovaTool::badUsage("kova-runner", why + " (--help lists the options and steps)", kUsage);
}

// The logic plug-in module where the build puts it, next to the runner in the build tree; empty
// when it is not there.
std::string defaultPlugin()
{
    std::error_code failed;
    // Linux gives the path of the running program here, so the module is found whatever the
    // working directory or the way the runner was called.
    const std::filesystem::path runner = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed)
        return {};
    const std::filesystem::path module = (runner.parent_path() / KOVA_DEFAULT_PLUGIN).lexically_normal();
    if (!std::filesystem::is_regular_file(module, failed))
        return {};
    // Named from the working directory when it lies below it, so that the runs of a checkout
    // print the same wherever it is.
    const std::filesystem::path shown = module.lexically_proximate(std::filesystem::current_path(failed));
    // With the module in /w/build and the working directory /w, the path is shown as build/...;
    // from a folder beside it, it would begin with ".." and the full path is used.
    return !failed && !shown.empty() && *shown.begin() != ".." ? shown.string() : module.string();
}

int run(int argc, char** argv)
{
    Options options;
    std::string batch;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as an option's value and moves the loop's index past it, so it
        // is not read again as a step. False when the option is the last argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        if (kovaTool::isHelp(arg.c_str())) {
            return printHelp(defaultPlugin());
        } else if (arg == "--plugin") {
            if (!value(options.plugin))
                return usage("--plugin needs a path");
        } else if (arg == "--no-plugin") {
            options.noPlugin = true;
        } else if (arg == "--force") {
            options.force = true;
        } else if (arg == "--memory") {
            options.memory = true;
        } else if (arg == "--settings") {
            if (!value(options.settings))
                return usage("--settings needs a file");
        } else if (arg == "--prefs") {
            if (!value(options.prefs))
                return usage("--prefs needs a file");
        } else if (arg == "--clock") {
            int64_t seconds = 0;
            if (!value(text) || !parseClock(text, seconds))
                return usage("--clock needs a time such as 2000-01-01T00:00:00");
            options.clock = seconds;
        } else if (arg == "--timeout") {
            long seconds = 0;
            std::string why;
            if (!value(text))
                return usage("--timeout needs a whole number of seconds above 0");
            if (!kovaTool::parseNumber(arg, text, 1, INT_MAX, seconds, why))
                return usage(why);
            options.timeout = static_cast<int>(seconds);
        } else if (arg == "--instance") {
            long number = 0;
            std::string why;
            if (!value(text))
                return usage("--instance needs a whole number of 0 or more");
            if (!kovaTool::parseNumber(arg, text, 0, INT_MAX, number, why))
                return usage(why);
            options.instance = static_cast<int>(number);
        } else if (arg == "--batch") {
            if (!value(batch))
                return usage("--batch needs a file");
        } else if (isAssignment(arg)) {
            const size_t eq = arg.find('=');
            options.arguments[arg.substr(0, eq)] = arg.substr(eq + 1);
        } else if (arg.rfind("--", 0) == 0) {
            return usage("unknown option " + arg);
        } else {
            // Whatever is neither an option nor an assignment is one whole step, and so a step of
            // several words must be quoted in the shell.
            options.steps.push_back(arg);
        }
    }
    if (!batch.empty()) {
        if (!options.steps.empty())
            return usage("give steps or --batch, not both");
        std::ifstream in(batch);
        if (!in)
            return usage("cannot read the batch \"" + batch + "\": " + std::strerror(errno));
        options.base = std::filesystem::path(batch).parent_path().string();
        // A batch named without a folder gets ".", so that its paths are still read from where the
        // batch lies, the working directory.
        if (options.base.empty())
            options.base = ".";
        // Each line is trimmed, of the carriage return of Windows line ends too. The lines are
        // taken as steps without the tests above, so NAME=VALUE on a line of its own is an unknown
        // step, not an argument.
        for (std::string line; std::getline(in, line);) {
            const size_t start = line.find_first_not_of(" \t\r");
            if (start == std::string::npos || line[start] == '#')
                continue;
            const size_t end = line.find_last_not_of(" \t\r");
            options.steps.push_back(line.substr(start, end - start + 1));
        }
    }
    if (options.steps.empty())
        return usage("no steps given");
    if (options.noPlugin && !options.plugin.empty())
        return usage("give --plugin or --no-plugin, not both");
    // Looked up only when neither option was given, so an explicit path is used as it stands.
    if (!options.noPlugin && options.plugin.empty()) {
        options.plugin = defaultPlugin();
        if (options.plugin.empty()) {
            std::cerr << "kova-runner: no plug-in module next to the runner (" << KOVA_DEFAULT_PLUGIN
                      << " from its folder); give --plugin PATH or --no-plugin\n";
            return 2;
        }
    }
    std::string error;
    // Comes after the command line was read in full, so that all its NAME=VALUE arguments are
    // there to win over the settings.
    if (!options.settings.empty() && !readSettings(options, error))
        return usage(error);

    host::Session& session = host::Session::current();
    // Edition, instance number, clock and answers are set before the module is loaded, so they
    // hold from the plug-ins' first code on.
    session.setServerEdition(true);
    session.setInstanceNumber(options.instance);
    if (options.clock)
        session.setClock(options.clock);
    // Called by the session for an alert or question; prints it and answers with a button number.
    // It refers to the local options, so it must be taken out again before run() returns.
    session.setAnswerSource([&options](host::AlertKind kind, const std::u16string& text, const std::vector<std::u16string>& buttons) {
        int answer = options.defaultAnswer;
        for (const AnswerRule& rule : options.answers) {
            if (text.compare(0, rule.prefix.size(), rule.prefix) == 0) {
                answer = rule.answer;
                break;
            }
        }
        const int count = std::max<int>(1, static_cast<int>(buttons.size()));
        // An answer that names no button becomes 1: with two buttons, a configured 3 presses the
        // first. An alert without buttons counts as having one.
        if (answer < 1 || answer > count)
            answer = 1;
        std::string line = std::string("alert ") + kindName(kind) + ": \"" + kovaTool::oneLine(utf8(text)) + "\"";
        if (!buttons.empty())
            line += " -> " + utf8(buttons[static_cast<size_t>(answer - 1)]);
        say(line);
        return answer;
    });

    host::PlugInManager& plugIns = session.plugIns();
    if (!options.plugin.empty()) {
        if (!plugIns.load(options.plugin, error)) {
            std::cerr << "kova-runner: cannot load the plug-in module " << options.plugin << ": " << error << "\n";
            return 2;
        }
        say("loaded the plug-in module " + kovaTool::shownPath(options.plugin));
        for (const auto& plugIn : plugIns.plugIns())
            say("module " + plugIn->name + ": " + std::to_string(plugIn->implementations.size()) + " implementations");
    }
    if (!options.prefs.empty() && std::filesystem::exists(options.prefs)) {
        // Stands after the loading, because the plug-ins' interfaces must be known to be read, and
        // before start-up, which already uses the preferences.
        if (!readPrefs(session, options.prefs, error)) {
            std::cerr << "kova-runner: " << error << "\n";
            return 2;
        }
        say("preferences read from " + kovaTool::shownPath(options.prefs));
    }
    plugIns.startup();
    say(std::string("start-up done; server behaviour ") + (session.serverBehaviour().value_or(false) ? "on" : "off"));

    int status = 0;
    {
        // The block ends the watching thread before shutdown begins, so shutdown and closing are
        // not under the time limit.
        Watchdog watchdog(options.timeout);
        for (size_t i = 0; i < options.steps.size(); ++i) {
            const std::string& step = options.steps[i];
            say("step " + std::to_string(i + 1) + ": " + step);
            watchdog.begin(step);
            std::string failure;
            const bool ok = Runner(options).runStep(step, failure);
            if (!ok)
                say("error: " + failure);
            // Done even when the step failed, so that commands it had queued are not left over;
            // each failure is printed on its own line. The step's time limit covers them, as end()
            // comes later.
            const bool scheduledOk = runScheduled(session, failure);
            if (!scheduledOk)
                say("error: " + failure);
            // Prints the scripts that the step or its scheduled commands started and that were not
            // printed yet.
            printRuns(false);
            handOutRecords(session, options.memory);
            watchdog.end();
            if (!ok || !scheduledOk) {
                session.SetGlobalErrorCode(host::kSuccess);
                status = 1;
                break;
            }
        }
    }

    plugIns.shutdown();
    say("shutdown done");
    // Relies on closeDocument taking the document out of the list; the last one goes first. The
    // line is printed before closing because path refers into the document.
    while (!session.documents().empty()) {
        host::Database* document = session.documents().back().get();
        const std::string& path = document->filePath();
        say("closed " + (path.empty() ? utf8(document->name()) : kovaTool::shownPath(path)));
        session.closeDocument(document, 0);
    }
    // Shutdown and closing may have queued commands of their own, which would otherwise be lost. A
    // failure here sets the status to 1 unless a step already did.
    if (!runScheduled(session, error)) {
        say("error: " + error);
        status = status ? status : 1;
    }
    printRuns(false);
    // Written after a failed step as well, and before the modules are unloaded, while the
    // plug-ins' components in the database can still be used.
    if (!options.prefs.empty()) {
        if (!host::DocumentFile::write(session.appDatabase(), options.prefs, error)) {
            say("error: " + error);
            status = status ? status : 1;
        } else {
            say("preferences written to " + kovaTool::shownPath(options.prefs));
        }
    }
    // The session outlives this function, and the answer source refers to the local options, so it
    // is removed before they go.
    session.setAnswerSource({});
    plugIns.unloadAll();
    say("exit " + std::to_string(status));
    return status;
}

} // namespace kovaRunner

int main(int argc, char** argv) { return kovaRunner::run(argc, argv); }
