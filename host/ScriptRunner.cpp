#include "host/ScriptRunner.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <duktape.h>

#include "host/DocumentCommands.h"
#include "host/HostText.h"
#include "host/Session.h"

namespace host {

namespace scriptRunnerDetail {

// The engine's strings are CESU-8: UTF-8 in which each UTF-16 unit, surrogates too, is encoded on
// its own. Host text goes in unit by unit and comes back the same way.
std::string toEngineText(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t unit : text) {
        const auto c = static_cast<uint32_t>(unit);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            out += static_cast<char>(0xe0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

std::u16string fromEngineText(const char* text, size_t size)
{
    std::u16string out;
    out.reserve(size);
    size_t i = 0;
    auto continuation = [&](size_t at) { return at < size && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80; };
    while (i < size) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
        } else if ((b & 0xe0) == 0xc0 && continuation(i + 1)) {
            out += static_cast<char16_t>(((b & 0x1f) << 6) | (text[i + 1] & 0x3f));
            i += 2;
        } else if ((b & 0xf0) == 0xe0 && continuation(i + 1) && continuation(i + 2)) {
            out += static_cast<char16_t>(((b & 0x0f) << 12) | ((text[i + 1] & 0x3f) << 6) | (text[i + 2] & 0x3f));
            i += 3;
        } else if ((b & 0xf8) == 0xf0 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
            const char32_t c = ((b & 0x07) << 18) | ((text[i + 1] & 0x3f) << 12) | ((text[i + 2] & 0x3f) << 6) |
                               (text[i + 3] & 0x3f);
            HostText::appendUTF16(out, c);
            i += 4;
        } else {
            out += u'\ufffd';
            ++i;
        }
    }
    return out;
}

std::u16string stringAt(duk_context* ctx, duk_idx_t index)
{
    duk_size_t size = 0;
    const char* text = duk_safe_to_lstring(ctx, index, &size);
    return fromEngineText(text, size);
}

// What the host functions of one heap reach: the run's record index and the host.
struct RunState {
    ScriptHost* host = nullptr;
    size_t record = 0;
    std::string pendingError;  // a call handler's failure, raised once its C++ objects are gone
};

RunState* runState(duk_context* ctx)
{
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, "\xff" "run");
    auto* run = static_cast<RunState*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return run;
}

// The first part of these functions uses C++ objects; an engine error is raised only after they
// are gone, because raising one unwinds past this frame without destructors.
bool recordLine(duk_context* ctx)
{
    RunState* run = runState(ctx);
    if (!run)
        return false;
    run->host->recordLine(run->record, stringAt(ctx, 0));
    return true;
}

duk_ret_t recordFunction(duk_context* ctx)
{
    recordLine(ctx);
    return 0;
}

// 1: an answer was pushed, 0: no handler, -1: the handler failed (pendingError).
int callHandler(duk_context* ctx, RunState* run)
{
    try {
        const ScriptHost::CallHandler handler = run->host->callHandler();
        if (!handler)
            return 0;
        const std::u16string answer = handler(stringAt(ctx, 0), stringAt(ctx, 1));
        const std::string text = toEngineText(answer);
        duk_push_lstring(ctx, text.data(), text.size());
        return 1;
    } catch (const std::exception& failure) {
        run->pendingError = std::string("host call failed: ") + failure.what();
    } catch (...) {
        run->pendingError = "host call failed";
    }
    return -1;
}

duk_ret_t callFunction(duk_context* ctx)
{
    RunState* run = runState(ctx);
    if (!run)
        return 0;
    const int outcome = callHandler(ctx, run);
    // Without a C source position, the error's line is the script's.
    if (outcome < 0)
        duk_error_raw(ctx, DUK_ERR_ERROR, nullptr, 0, "%s", run->pendingError.c_str());
    return outcome;
}

void fatalError(void*, const char* message)
{
    std::fprintf(stderr, "script engine fatal error: %s\n", message ? message : "");
    std::abort();
}

// Installs `host.record`, `host.call` and their global forms.
void installHostObject(duk_context* ctx, RunState* run)
{
    duk_push_global_stash(ctx);
    duk_push_pointer(ctx, run);
    duk_put_prop_string(ctx, -2, "\xff" "run");
    duk_pop(ctx);

    duk_push_global_object(ctx);
    duk_push_object(ctx);
    duk_push_c_function(ctx, recordFunction, 1);
    duk_put_prop_string(ctx, -2, "record");
    duk_push_c_function(ctx, callFunction, 2);
    duk_put_prop_string(ctx, -2, "call");
    duk_put_prop_string(ctx, -2, "host");
    duk_push_c_function(ctx, recordFunction, 1);
    duk_put_prop_string(ctx, -2, "record");
    duk_push_c_function(ctx, callFunction, 2);
    duk_put_prop_string(ctx, -2, "call");
    duk_pop(ctx);
}

// The error at the top of the stack as text, with its line when the message lacks one.
std::u16string errorText(duk_context* ctx)
{
    int line = -1;
    if (duk_is_error(ctx, -1)) {
        duk_get_prop_string(ctx, -1, "lineNumber");
        if (duk_is_number(ctx, -1))
            line = duk_get_int(ctx, -1);
        duk_pop(ctx);
    }
    std::u16string text = stringAt(ctx, -1);
    if (line >= 0 && text.find(u"(line ") == std::u16string::npos)
        text += u" (line " + HostText::fromUTF8(std::to_string(line)) + u")";
    return text;
}

// Evaluates the source in a heap of its own; the error text, empty on success.
std::u16string evaluate(const std::string& source, const std::string& fileName, RunState& run)
{
    duk_context* ctx = duk_create_heap(nullptr, nullptr, nullptr, nullptr, fatalError);
    if (!ctx)
        return u"the script engine could not start";
    installHostObject(ctx, &run);
    std::u16string error;
    duk_push_string(ctx, fileName.c_str());
    if (duk_pcompile_lstring_filename(ctx, 0, source.data(), source.size()) != 0) {
        error = errorText(ctx);
    } else if (duk_pcall(ctx, 0) != DUK_EXEC_SUCCESS) {
        error = errorText(ctx);
    }
    duk_destroy_heap(ctx);
    return error;
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string fileName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace scriptRunnerDetail

// Keeps the "JavaScript" manager in execution state 1 while any run is active.
struct ScriptRunScope {
    explicit ScriptRunScope(ScriptHost& host) : fHost(host)
    {
        ++fHost.fDepth;
        setState(1);
    }
    ~ScriptRunScope()
    {
        if (--fHost.fDepth == 0)
            setState(0);
    }
    ScriptRunScope(const ScriptRunScope&) = delete;
    ScriptRunScope& operator=(const ScriptRunScope&) = delete;

    static void setState(int32_t state)
    {
        for (ScriptManager& manager : Session::current().scriptManagers()) {
            if (manager.name == "JavaScript")
                manager.state = state;
        }
    }
    ScriptHost& fHost;
};

ScriptHost& ScriptHost::current()
{
    static ScriptHost host;
    return host;
}

ScriptHost::CallHandler ScriptHost::setCallHandler(CallHandler handler)
{
    CallHandler before = std::move(fCallHandler);
    fCallHandler = std::move(handler);
    return before;
}

void ScriptHost::reset()
{
    fScriptsFolder = IDFile();
    fRunnerAvailable = true;
    fCallHandler = nullptr;
    fRuns.clear();
}

void ScriptHost::recordLine(size_t run, const std::u16string& line)
{
    if (run < fRuns.size())
        fRuns[run].records.push_back(line);
}

ErrorCode IScriptRunner::RunFile(const RunScriptParams& params) const
{
    namespace detail = scriptRunnerDetail;
    ScriptHost& host = ScriptHost::current();
    const std::string& path = fFile.GetPath();
    ScriptRunRecord record;
    record.file = path;
    record.showError = params.GetShowErrorAlert();
    record.invokeDebugger = params.GetInvokeDebugger();
    record.depth = host.fDepth;
    host.fRuns.push_back(std::move(record));
    const size_t index = host.fRuns.size() - 1;

    std::u16string error;
    {
        ScriptRunScope scope(host);
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        if (!in)
            error = u"cannot read the script file";
        else
            text << in.rdbuf();  // an empty file reads as nothing and runs as nothing
        if (error.empty() && detail::endsWith(path, ".jsxbin")) {
            error = u"a compiled script cannot be run";
        } else if (error.empty()) {
            detail::RunState run{&host, index, {}};
            error = detail::evaluate(detail::toEngineText(HostText::fromUTF8(text.str())), detail::fileName(path), run);
        }
    }
    if (error.empty())
        return kSuccess;
    host.fRuns[index].error = error;
    if (params.GetShowErrorAlert())
        Session::current().showAlert(AlertKind::Error,
                                     HostText::fromUTF8(detail::fileName(path)) + u": " + error);
    return kFailure;
}

ErrorCode ScriptUtils::GetScriptsFolder(IDFile& folder, int32_t) const
{
    const IDFile& scripts = ScriptHost::current().scriptsFolder();
    if (scripts.IsEmpty())
        return kFailure;
    folder = scripts;
    return kSuccess;
}

std::unique_ptr<IScriptRunner> ScriptUtils::QueryScriptRunner(const IDFile& file) const
{
    if (!ScriptHost::current().runnerAvailable())
        return nullptr;
    return std::make_unique<IScriptRunner>(file);
}

} // namespace host
