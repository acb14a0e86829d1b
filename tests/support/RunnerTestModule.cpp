// A small plug-in module for the server-mode runner's tests, loaded from its file as the runner
// loads any module. Besides the script test module's providers (xmlAction on the application's
// test object, documents, pages and page items), it has:
// - a start-up service that switches the server edition's server behaviour on (as the logic
//   plug-in does) and records start-up and shutdown in the application data;
// - the application methods `runnerCheck()`, which shows a warning of two lines (as the logic
//   plug-in's alerts that end with a name on a line of its own), asks a question (answer
//   "Yes" or "No") and schedules a command, answering the question's answer, and
//   `setRunnerPref(text)` / `runnerPref()`, a persistent preference of the session workspace;
// - `runnerFailLater()`, which schedules two commands, the first failing ("the scheduled test
//   command failed"), the second recording "runnerTest.second", and has the shutdown schedule a
//   command that sets the preference to "shut down cleanly".
#include <memory>
#include <string>

#include "host/FieldComponent.h"
#include "host/FunctionCommand.h"
#include "host/HostIDs.h"
#include "host/IPMUnknown.h"
#include "support/ScriptTestModule.h"

namespace runnerTestModule {

constexpr uint32_t kPrefix = 0x7e500;
constexpr host::InterfaceID IID_IRUNNERTESTPREF = kPrefix + 0x01;
constexpr host::ScriptID kCheck = host::scriptID("tRck");
constexpr host::ScriptID kSetPref = host::scriptID("tRsp");
constexpr host::ScriptID kGetPref = host::scriptID("tRgp");
constexpr host::ScriptID kPrefText = host::scriptID("tRpt");
constexpr host::ScriptID kFailLater = host::scriptID("tRfl");

class RunnerPref : public host::FieldComponent<RunnerPref, IID_IRUNNERTESTPREF> {
public:
    std::u16string text;
    template <class Visitor>
    void fields(Visitor& visit)
    {
        visit("text", text);
    }
};

class Service : public host::IStartupShutdownService {
public:
    void Startup() override
    {
        host::Session& session = host::Session::current();
        if (auto* edition = dynamic_cast<host::IServerEdition*>(session.queryInterface(host::IID_ISERVEREDITION)))
            edition->SetServerBehaviour(true);
        session.appData()["runnerTest.started"] = "yes";
    }
    void Shutdown() override
    {
        host::Session& session = host::Session::current();
        session.appData()["runnerTest.stopped"] = "yes";
        if (session.appData()["runnerTest.markShutdown"] != "yes")
            return;
        session.commands().schedule(std::make_unique<host::FunctionCommand>([](host::Command&) {
            host::Database& app = host::Session::current().appDatabase();
            if (RunnerPref* pref = app.modify<RunnerPref>(app.GetRootUID()))
                pref->text = u"shut down cleanly";
        }));
    }
};

class Provider : public host::CScriptProvider {
public:
    host::ErrorCode HandleMethod(host::ScriptID methodID, host::IScriptRequestData* request, host::IScript* target) override
    {
        host::Session& session = host::Session::current();
        if (methodID == kCheck) {
            session.showAlert(host::AlertKind::Warning, u"Check the layout:\nbefore running");
            const int answer = session.askQuestion(u"Replace the layout?", {u"Yes", u"No"}, 2);
            session.commands().schedule(std::make_unique<host::FunctionCommand>(
                [](host::Command&) { host::Session::current().appData()["runnerTest.scheduled"] = "ran"; }));
            return request->AppendReturnData(target, kCheck, scriptTestModule::stringData(answer == 1 ? "Yes" : "No"));
        }
        if (methodID == kFailLater) {
            session.appData()["runnerTest.markShutdown"] = "yes";
            session.commands().schedule(std::make_unique<host::FunctionCommand>([](host::Command&) {
                host::Session::current().SetGlobalErrorCode(host::kFailure, u"the scheduled test command failed");
            }));
            session.commands().schedule(std::make_unique<host::FunctionCommand>(
                [](host::Command&) { host::Session::current().appData()["runnerTest.second"] = "ran"; }));
            return host::kSuccess;
        }
        host::Database& app = session.appDatabase();
        if (methodID == kSetPref) {
            host::ScriptData data;
            host::PMString text;
            if (request->ExtractRequestData(kPrefText, data) != host::kSuccess || data.GetPMString(text) != host::kSuccess)
                return host::kFailure;
            host::FunctionCommand command([&](host::Command&) {
                if (RunnerPref* pref = app.modify<RunnerPref>(app.GetRootUID()))
                    pref->text = text.text();
            });
            return session.commands().process(command);
        }
        if (methodID == kGetPref) {
            const RunnerPref* pref = app.query<RunnerPref>(app.GetRootUID());
            return request->AppendReturnData(target, kGetPref,
                                             scriptTestModule::stringData(pref ? scriptTestModule::utf8(pref->text) : ""));
        }
        return host::CScriptProvider::HandleMethod(methodID, request, target);
    }
};

} // namespace runnerTestModule

extern "C" __attribute__((visibility("default"))) bool GetPlugIn(host::PlugInRegistrar& registrar)
{
    using Kind = host::ScriptValueKind;
    using namespace scriptTestModule;
    if (!entry(registrar))
        return false;
    registrar.setName("kovaRunnerTest", runnerTestModule::kPrefix);
    host::Session& session = registrar.session();
    bool ok = session.registry().registerInterface<runnerTestModule::RunnerPref>("IRunnerTestPref", true);
    ok = ok && session.addInterfaces(host::kSessionWorkspaceBoss, {runnerTestModule::IID_IRUNNERTESTPREF});
    ok = ok && registrar.registerImplementation(runnerTestModule::kPrefix + 0x02, "kRunnerTestServiceImpl");
    registrar.addStartupShutdownService(runnerTestModule::kPrefix + 0x02, std::make_unique<runnerTestModule::Service>());
    ok = ok && registrar.addScriptProvider(
                   runnerTestModule::kPrefix + 0x03, "RunnerTestProvider", std::make_unique<runnerTestModule::Provider>(),
                   {{host::kScriptApplication,
                     {method(runnerTestModule::kCheck, "runnerCheck", {}),
                      method(runnerTestModule::kSetPref, "setRunnerPref",
                             {parameter(runnerTestModule::kPrefText, "text", Kind::String)}, Kind::None),
                      method(runnerTestModule::kGetPref, "runnerPref", {}),
                      method(runnerTestModule::kFailLater, "runnerFailLater", {}, Kind::None)},
                     {}}});
    if (!ok)
        registrar.setError("the runner test module could not register");
    return ok;
}
