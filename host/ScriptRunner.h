#pragma once
// Running script files. The script utilities (ScriptUtils, 0x7715) give the host's scripts
// folder and a runner for one file; a run evaluates the file's text (UTF-8) synchronously on the
// caller's thread in a JavaScript heap made for that run alone, while the session's "JavaScript"
// manager is in execution state 1. Runs may nest (a script whose call starts another run).
//
// The heap has the language's built-ins and one host object, `host`, with
//   host.record(text)      adds a line to the run's record;
//   host.call(name, value) hands a name and a value to the attached call handler and gives back
//                          its answer (undefined without a handler).
// The same two functions are also globals `record` and `call`. Scripts get no file, module,
// network, process or timer access.
//
// A syntax error, an error the script throws, or a compiled (".jsxbin") file, which cannot be run
// here, is the run's error: recorded, shown as an error alert when the run's show-error setting is
// on, and never thrown.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "host/IDFile.h"

namespace host {

class RunScriptParams {
public:
    RunScriptParams() = default;
    void SetShowErrorAlert(bool show) { fShowError = show; }
    bool GetShowErrorAlert() const { return fShowError; }
    void SetInvokeDebugger(bool invoke) { fInvokeDebugger = invoke; }
    bool GetInvokeDebugger() const { return fInvokeDebugger; }

private:
    bool fShowError = true;
    bool fInvokeDebugger = false;
};

// What one run did: the file, its flags, the lines it recorded and its error (empty on success).
struct ScriptRunRecord {
    std::string file;
    bool showError = true;
    bool invokeDebugger = false;
    std::vector<std::u16string> records;
    std::u16string error;
    int depth = 0;  // 0 for a run started outside any other run
};

class IScriptRunner {
public:
    explicit IScriptRunner(IDFile file) : fFile(std::move(file)) {}
    const IDFile& GetFile() const { return fFile; }
    // Runs the file: kSuccess, or kFailure when it could not be read or run (the error is in the
    // run's record, and alerted with show-error).
    ErrorCode RunFile(const RunScriptParams& params) const;

private:
    IDFile fFile;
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

    const std::vector<ScriptRunRecord>& runs() const { return fRuns; }
    void clearRuns() { fRuns.clear(); }
    // How many runs are active now (nested runs count each).
    int activeRuns() const { return fDepth; }

    // Back to the start: no folder, runners available, no handler, no runs.
    void reset();

    // Adds a line to the record of a run (by its index in runs()).
    void recordLine(size_t run, const std::u16string& line);

private:
    friend class IScriptRunner;
    friend struct ScriptRunScope;
    IDFile fScriptsFolder;
    bool fRunnerAvailable = true;
    CallHandler fCallHandler;
    std::vector<ScriptRunRecord> fRuns;
    int fDepth = 0;
};

} // namespace host
