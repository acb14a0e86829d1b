/*
 * Runs script files through the host's script runner and checks what each run leaves behind: its
 * result code, recorded lines, error text, alerts and nesting depth. A test writes a script into a
 * temporary home, calls run() on its path and reads the newest record with last(). The script host
 * and the session are shared by the whole program, so the fixture resets them around each test.
 * Scripts talk back to the test through a call handler, which may itself start another run.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/DocumentCommands.h"
#include "host/HostText.h"
#include "host/LayoutUtils.h"
#include "host/ScriptRunner.h"
#include "host/Session.h"
#include "support/TempHome.h"

namespace ScriptRunnerTest {

using namespace host;

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests set call handlers, a scripts folder or a withheld runner on the shared host and do
        // not undo it themselves; they rely on this reset here and in TearDown.
        ScriptHost::current().reset();
        Session::current().clearAlerts();
    }
    void TearDown() override
    {
        ScriptHost::current().reset();
        Session::current().clearAlerts();
    }
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = home.path() + "/" + name;
        TempHome::write(path, text);
        return path;
    }
    // Asks for a runner for the path on each call and hands back RunFile's code. It uses the
    // runner without a null check, so it must not be called once runners are withheld. The
    // defaults show alerts and leave the debugger off.
    static ErrorCode run(const std::string& path, bool showError = true, bool debug = false)
    {
        auto runner = QueryUtils<ScriptUtils>()->QueryScriptRunner(IDFile(path));
        RunScriptParams params;
        params.SetShowErrorAlert(showError);
        params.SetInvokeDebugger(debug);
        return runner->RunFile(params);
    }
    // Needs at least one recorded run, since back() on an empty list is undefined. Runs are listed
    // in the order they start, so after a nested run this is the inner one and not the outer.
    static const ScriptRunRecord& last() { return ScriptHost::current().runs().back(); }
    // Takes the first script manager as the JavaScript one. Its state is 1 while a script runs and
    // 0 otherwise, which is why tests check for 0 after success and failure alike.
    static int32_t javaScriptState()
    {
        return QueryUtils<ScriptUtils>()->GetScriptManagers().front().GetExecutionState();
    }

    TempHome home;
};

TEST_F(ScriptRunnerTest, RunsTheFileWithBuiltInsAndRecordsItsLinesAndFlags)
{
    // The doubled backslashes leave the escapes for the script engine to decode. The last line
    // records 2 because a script string counts UTF-16 units and the character is a surrogate pair.
    const std::string path = write("a.jsx", "var xs = [3, 1, 2].sort();\n"
                                            "record('sorted ' + xs.join(','));\n"
                                            "host.record(JSON.stringify({k: 'v\\u00e9'}));\n"
                                            "record('\\ud83d\\ude00'.length);\n");
    // Both flags are the reverse of run()'s defaults, so a flag lost on the way to the record
    // would show.
    EXPECT_EQ(run(path, false, true), kSuccess);
    EXPECT_EQ(last().file, path);
    EXPECT_FALSE(last().showError);
    EXPECT_TRUE(last().invokeDebugger);
    EXPECT_EQ(last().records, (std::vector<std::u16string>{u"sorted 1,2,3", u"{\"k\":\"v\u00e9\"}", u"2"}));
    EXPECT_TRUE(last().error.empty());
    EXPECT_EQ(javaScriptState(), 0);
}

TEST_F(ScriptRunnerTest, ErrorsAreTheRunsResultAlertedOnlyWithShowError)
{
    struct Case {
        const char* name;
        const char* text;
        bool showError;
        const char16_t* errorPart;
    };
    const Case cases[] = {
        {"syntax.jsx", "var x = ;", true, u"SyntaxError"},
        {"thrown.jsx", "record('before');\n\nthrow new Error('boom');", true, u"boom (line 3)"},
        {"quiet.jsx", "null.x;", false, u"TypeError"},
        {"compiled.jsxbin", "@JSXBIN@ES@2.0@MyBbyBn0ABJAnA", true, u"compiled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session::current().clearAlerts();
        EXPECT_EQ(run(write(c.name, c.text), c.showError), kFailure);
        EXPECT_NE(last().error.find(c.errorPart), std::u16string::npos) << HostText::toUTF8(last().error);
        ASSERT_EQ(Session::current().alerts().size(), c.showError ? 1u : 0u);
        if (c.showError) {
            EXPECT_NE(Session::current().alerts()[0].text.find(last().error), std::u16string::npos);
        }
        EXPECT_EQ(javaScriptState(), 0);
    }
    // Index 1 is thrown.jsx, the second case. The line it recorded before the throw is kept
    // although the run failed.
    EXPECT_EQ(ScriptHost::current().runs()[1].records, std::vector<std::u16string>{u"before"});
    EXPECT_EQ(run(home.path() + "/missing.jsx", false), kFailure);
}

TEST_F(ScriptRunnerTest, CallsReachTheHandlerAndNestedRunsGetTheirOwnHeap)
{
    // The inner script sees the outer one's variable only if both share a heap; with a heap of its
    // own, typeof answers undefined instead of number.
    const std::string inner = write("inner.jsx", "record(typeof shared);\nrecord(call('depth', ''));\n");
    const std::string outer = write("outer.jsx", "var shared = 1;\n"
                                                 "record(call('answer', 'x\"y'));\n"
                                                 "record(call('nest', ''));\n"
                                                 "record(typeof shared);\n");
    std::vector<int32_t> states;
    // Answers both scripts. For "nest" it starts the inner file while the outer script still waits
    // for its answer, and the inner script's "depth" call then enters this same handler again.
    ScriptHost::current().setCallHandler([&](const std::u16string& name, const std::u16string& value) {
        states.push_back(javaScriptState());
        if (name == u"nest")
            return std::u16string(run(inner) == kSuccess ? u"nested ok" : u"nested failed");
        if (name == u"depth")
            return HostText::fromUTF8(std::to_string(ScriptHost::current().activeRuns()));
        return u"got " + value;
    });
    EXPECT_EQ(run(outer), kSuccess);
    // The outer run comes first because it started first, although the inner one ended earlier.
    // Depth counts from 0, while activeRuns counts the runs themselves, hence depth 1 but "2" in
    // the inner record.
    const auto& runs = ScriptHost::current().runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].file, outer);
    EXPECT_EQ(runs[0].depth, 0);
    EXPECT_EQ(runs[0].records, (std::vector<std::u16string>{u"got x\"y", u"nested ok", u"number"}));
    EXPECT_EQ(runs[1].depth, 1);
    EXPECT_EQ(runs[1].records, (std::vector<std::u16string>{u"undefined", u"2"}));
    // Three calls were made: answer, nest and depth. The state is 1 in the nested call too, so it
    // does not count runs.
    EXPECT_EQ(states, (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(javaScriptState(), 0);
}

TEST_F(ScriptRunnerTest, AHandlerFailureIsAScriptErrorAndNoHandlerAnswersUndefined)
{
    const std::string path = write("call.jsx", "record(typeof call('a', 'b'));\n"
                                               "try { call('fail', ''); } catch (e) { record(e.message); }\n");
    EXPECT_EQ(run(path), kSuccess) << HostText::toUTF8(last().error);
    EXPECT_EQ(last().records.front(), u"undefined");
    ScriptHost::current().setCallHandler([](const std::u16string&, const std::u16string&) -> std::u16string {
        throw std::runtime_error("no such value");
    });
    EXPECT_EQ(run(path), kFailure);
    EXPECT_EQ(last().error, u"Error: host call failed: no such value (line 1)");
    // Caught in the script, the failure no longer fails the run, and e.message lacks the "Error: "
    // prefix and the line that the run's own error text carries.
    EXPECT_EQ(run(write("caught.jsx", "try { call('fail', ''); } catch (e) { record(e.message); }\n")), kSuccess);
    EXPECT_EQ(last().records, std::vector<std::u16string>{u"host call failed: no such value"});
}

TEST_F(ScriptRunnerTest, ScriptsHaveNoFileModuleOrTimerAccess)
{
    // `print` is the host's: it records its arguments as a line.
    const std::string path = write("sandbox.jsx", "record(typeof require);\nrecord(typeof setTimeout);\n"
                                                  "record(typeof File);\nprint('printed', 1);\n");
    EXPECT_EQ(run(path), kSuccess);
    EXPECT_EQ(last().records,
              (std::vector<std::u16string>{u"undefined", u"undefined", u"undefined", u"printed 1"}));
}

TEST_F(ScriptRunnerTest, ScriptsFolderAndRunnersCanBeWithheld)
{
    // A refusal must leave the caller's file as it was, so it is preset to a path that can be
    // recognised afterwards.
    IDFile folder(home.path() + "/untouched");
    EXPECT_NE(QueryUtils<ScriptUtils>()->GetScriptsFolder(folder, 1), kSuccess);
    EXPECT_EQ(folder.GetPath(), home.path() + "/untouched");
    ScriptHost::current().setScriptsFolder(IDFile(home.path()));
    EXPECT_EQ(QueryUtils<ScriptUtils>()->GetScriptsFolder(folder, 1), kSuccess);
    EXPECT_EQ(folder.GetPath(), home.path());
    ScriptHost::current().setRunnerAvailable(false);
    // The null comes from withholding, not from the file being absent: run() above got a runner
    // for missing.jsx, and only RunFile failed.
    EXPECT_EQ(QueryUtils<ScriptUtils>()->QueryScriptRunner(IDFile(home.path() + "/a.jsx")), nullptr);
}

} // namespace ScriptRunnerTest
