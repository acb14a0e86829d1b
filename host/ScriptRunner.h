#pragma once
// Running scripts. The session's script manager of language 0x15f01 ("JavaScript") has a default
// engine whose runner (0x7713) runs a script text or a file synchronously on the caller's thread,
// each run in a JavaScript heap of its own (its own globals), while the manager is in execution
// state 1. The script utilities (ScriptUtils, 0x7715) give the manager, the host's scripts folder
// and a runner for one file. Runs may nest (a script whose call runs a further script) up to
// kMaxScriptRunDepth runs deep; a deeper run fails with a clear error and runs nothing.
//
// A run has the language's built-ins and these globals:
//   app                     the application's script object (host/scripting/Scripting.h): its
//                           elements, and those of documents, pages and page items, reach the
//                           script providers of the host and of the plug-ins;
//   print(...)              adds its arguments, joined by spaces, as a line of the run's record;
//   record(text), call(name, value) and host.record, host.call
//                           a line of the record; a name and a value for the attached call
//                           handler, whose answer it gives back (undefined without a handler);
//   the run's named arguments (RunScriptParams::AddArgument), so that outside text reaches the
//   script as data and never as source.
// Scripts get no file, module, network, process or timer access.
//
// A syntax error, an error the script throws (a provider's code other than 0 among them), or a
// compiled (".jsxbin") file, which cannot be run here, is the run's error: recorded with its code,
// message and line, shown as an error alert when the run's show-error setting is on, and never
// thrown. No engine error crosses the host's C++ frames; a fatal engine error is reported on
// standard error before the process ends.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/HostTypes.h"
#include "host/IDFile.h"
#include "host/scripting/Scripting.h"

namespace host {

class RunScriptParams {
public:
    RunScriptParams() = default;
    void SetShowErrorAlert(bool show) { fShowError = show; }
    bool GetShowErrorAlert() const { return fShowError; }
    void SetInvokeDebugger(bool invoke) { fInvokeDebugger = invoke; }
    bool GetInvokeDebugger() const { return fInvokeDebugger; }

    // A named argument: a variable of the run's global scope holding the value. The name must be
    // an identifier (letters, digits, '_' or '$', not starting with a digit), else the run fails.
    void AddArgument(const std::string& name, const ScriptData& value) { fArguments.emplace_back(name, value); }
    const std::vector<std::pair<std::string, ScriptData>>& GetArguments() const { return fArguments; }

    // After a run: the request data that holds the script's completion value as the first result
    // for the target, the application's script object (none when the completion value is
    // undefined or the run failed).
    const IScriptRequestData* QueryScriptRequestData() const { return fResult.get(); }
    const IScript* QueryTarget() const { return fTarget.get(); }
    // After a failed run: its code (an Error's `number` when it has one), message and line (-1
    // when unknown). kSuccess, empty and -1 after a run that succeeded.
    ErrorCode GetErrorCode() const { return fErrorCode; }
    const std::u16string& GetErrorMessage() const { return fErrorMessage; }
    int32_t GetErrorLine() const { return fErrorLine; }

private:
    friend class IScriptRunner;
    bool fShowError = true;
    bool fInvokeDebugger = false;
    std::vector<std::pair<std::string, ScriptData>> fArguments;
    std::shared_ptr<IScriptRequestData> fResult;
    std::shared_ptr<IScript> fTarget;
    ErrorCode fErrorCode = kSuccess;
    std::u16string fErrorMessage;
    int32_t fErrorLine = -1;
};

// What one run did: the file (empty for a script text), its flags, the lines it recorded and its
// error (empty on success).
struct ScriptRunRecord {
    std::string file;
    bool showError = true;
    bool invokeDebugger = false;
    std::vector<std::u16string> records;
    std::u16string error;
    int depth = 0;  // 0 for a run started outside any other run
    uint64_t number = 0;  // counted from the session's first run
};

class IScriptRunner {
public:
    static constexpr InterfaceID kIID = IID_ISCRIPTRUNNER;
    IScriptRunner() = default;
    explicit IScriptRunner(IDFile file) : fFile(std::move(file)) {}
    const IDFile& GetFile() const { return fFile; }
    // Runs the runner's file: kSuccess, or kFailure when it could not be read or run (the error
    // is in the run's record and the parameters, and alerted with show-error).
    ErrorCode RunFile(RunScriptParams& params) const;
    // Runs a script text, as RunFile runs a file's.
    ErrorCode RunScript(const std::u16string& script, RunScriptParams& params) const;

private:
    ErrorCode run(const std::string& source, const std::string& file, RunScriptParams& params,
                  std::u16string error) const;
    IDFile fFile;
};

// The default engine of the JavaScript manager.
class IScriptEngine {
public:
    // A runner for script texts; null when runners are withheld (ScriptHost::setRunnerAvailable).
    std::unique_ptr<IScriptRunner> QueryScriptRunner() const;
};

// The session's script state: the scripts folder, the call handler, the record of runs and the
// injectable faults.
class ScriptHost {
public:
    using CallHandler = std::function<std::u16string(const std::u16string& name, const std::u16string& value)>;

    static ScriptHost& current();

    // The host's scripts folder; unset, the script utilities cannot give one.
    void setScriptsFolder(const IDFile& folder) { fScriptsFolder = folder; }
    const IDFile& scriptsFolder() const { return fScriptsFolder; }
    // Withholds runners (the script utilities answer none), for tests.
    void setRunnerAvailable(bool available) { fRunnerAvailable = available; }
    bool runnerAvailable() const { return fRunnerAvailable; }
    // The handler behind `call(name, value)`; an empty one detaches it. Returns the one before.
    CallHandler setCallHandler(CallHandler handler);
    const CallHandler& callHandler() const { return fCallHandler; }

    // The records of the latest runs, in the order they started: at most the run limit of them,
    // besides those of runs still active, which stay until they end. Every run has a number,
    // counted from the session's first run and never reused; runCount() is the next run's.
    static constexpr size_t kDefaultRunLimit = 100;
    const std::deque<ScriptRunRecord>& runs() const { return fRuns; }
    void clearRuns();
    void setRunLimit(size_t limit);
    size_t runLimit() const { return fRunLimit; }
    uint64_t runCount() const { return fNextRun; }
    // The record of the run with the number; null when it is no longer kept.
    const ScriptRunRecord* run(uint64_t number) const;
    // How many runs are active now (nested runs count each).
    int activeRuns() const { return fDepth; }
    // Makes the host fail to extract the parameter's data in every call from a script, for tests.
    void failExtraction(ScriptID parameter) { fFailingExtractions.push_back(parameter); }
    const std::vector<ScriptID>& failingExtractions() const { return fFailingExtractions; }

    // Back to the start: no folder, runners available, no handler, no runs, the default run limit,
    // no injected failures.
    void reset();

    // Adds a line to the record of a run (by its number); nothing when the record is gone.
    void recordLine(uint64_t run, const std::u16string& line);

private:
    friend class IScriptRunner;
    friend struct ScriptRunScope;
    IDFile fScriptsFolder;
    bool fRunnerAvailable = true;
    CallHandler fCallHandler;
    ScriptRunRecord* record(uint64_t number) { return const_cast<ScriptRunRecord*>(std::as_const(*this).run(number)); }
    // Drops the oldest records of finished runs beyond the limit.
    void trimRuns();

    std::deque<ScriptRunRecord> fRuns;
    uint64_t fNextRun = 0;
    size_t fRunLimit = kDefaultRunLimit;
    std::vector<uint64_t> fActive;  // the numbers of the active runs, outermost first
    std::vector<ScriptID> fFailingExtractions;
    int fDepth = 0;
};

} // namespace host
