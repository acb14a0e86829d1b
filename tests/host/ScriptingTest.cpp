/*
 * Checks how scripts and the plug-ins' script providers meet: arguments, return values, errors,
 * dispatch by class, run records and nesting. A test module supplies providers that describe what
 * reached them, either in their answer or in text kept under appData keys. Most checks go through
 * run(), which executes a script text and turns its completion value or error into an Outcome;
 * value() and thrown() build on it. Tests that need a document call catalogue() first. Script
 * host, session and module texts outlive a test, so the fixture clears them.
 */
#include <malloc.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "host/DocumentCommands.h"
#include "host/HostText.h"
#include "host/ScriptRunner.h"
#include "host/Session.h"
#include "host/scripting/Scripting.h"
#include "support/ScriptTestModule.h"

namespace ScriptingTest {

using namespace host;
namespace cat = layout_test::cat;
namespace module = scriptTestModule;

// What run() brings back. The value field holds the result on success and the error message on
// failure, so code must be looked at first.
struct Outcome {
    ErrorCode code = kSuccess;
    std::string value;  // the completion value as text (its first result), or the error message
    // Stays -1 unless the run fails.
    int32_t line = -1;
    // Differs from code: a failed run gives kFailure in code, while this one tells which error it
    // was, such as 0xa7a00 from a provider.
    ErrorCode errorCode = kSuccess;
};

class ScriptingTest : public layout_test::LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without the module's providers.
        ASSERT_TRUE(module::load());
        ScriptHost::current().reset();
        session.clearAlerts();
        // These texts live in the module and not in the fixture. The access text grows with each
        // request, so leftovers from another test would break the exact comparisons.
        for (const char* key : {"xmlAction", "access", "relink"})
            module::appData(key).clear();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the host's state goes before the base fixture
        // takes down the session's documents.
        ScriptHost::current().reset();
        session.clearAlerts();
        LayoutTest::TearDown();
    }

    static int32_t javaScriptState()
    {
        return QueryUtils<ScriptUtils>()->QueryScriptManager(kJavaScriptLanguage)->GetExecutionState();
    }

    // Runs a script text through the JavaScript manager's default engine, as the plug-ins do.
    static Outcome run(const std::u16string& script, RunScriptParams params = {})
    {
        // The result of the query is used without a check, as is the default engine; both are
        // expected to exist for JavaScript.
        const ScriptManager* manager = QueryUtils<ScriptUtils>()->QueryScriptManager(kJavaScriptLanguage);
        std::unique_ptr<IScriptRunner> runner = manager->QueryDefaultEngine()->QueryScriptRunner();
        // The parameters came by value, so switching the alert off does not touch the caller's
        // copy. The error details are read from this same copy after the run.
        params.SetShowErrorAlert(false);
        Outcome outcome;
        outcome.code = runner->RunScript(script, params);
        if (outcome.code != kSuccess) {
            outcome.value = HostText::toUTF8(params.GetErrorMessage());
            outcome.line = params.GetErrorLine();
            outcome.errorCode = params.GetErrorCode();
            return outcome;
        }
        ScriptData first;
        // Only the first value for the run's target is taken. Text is tried before a number, and a
        // number goes through std::to_string, so 42 reads "42.000000". A result that is neither
        // leaves the value empty, which is why scripts here often wrap theirs in String().
        if (params.QueryScriptRequestData()->GetFirstReturnData(*params.QueryTarget(), first) == kSuccess) {
            PMString text;
            double number = 0;
            if (first.GetPMString(text) == kSuccess)
                outcome.value = HostText::toUTF8(text.text());
            else if (first.GetPMReal(&number) == kSuccess)
                outcome.value = std::to_string(number);
        }
        return outcome;
    }
    static std::string value(const std::string& script)
    {
        const Outcome outcome = run(HostText::fromUTF8(script));
        // Does not stop the test: a failed run is reported and its error message returned, so the
        // caller's comparison then fails as well and shows it.
        EXPECT_EQ(outcome.code, kSuccess) << script << ": " << outcome.value;
        return outcome.value;
    }
    // The error a script throws: "number|message".
    static std::string thrown(const std::string& expression)
    {
        // Relies on the completion value of a try statement: the catch expression if something was
        // thrown, otherwise the text 'no error', so a call that wrongly succeeds cannot pass for
        // an error.
        return value("try { " + expression + "; 'no error' } catch (e) { e.number + '|' + e.message }");
    }
};

TEST_F(ScriptingTest, ArgumentsReachTheProviderWithTheirKindsInOrder)
{
    // Opens the document that app.activeDocument stands for in the cases below; with none open it
    // is null.
    catalogue();
    struct Case {
        const char* call;
        const char* expected;
    };
    // Null, undefined and a missing argument all arrive as absent, whereas '' and [] arrive as
    // present but empty. In the mixed list the provider reads a and b, then stops at the number 3.
    const Case cases[] = {
        {"describe(true, 'x')", "flag=boolean 1; text=string x; number=absent; names=absent; item=absent"},
        {"describe(false, '', -2.9, ['a', 'b'], app.activeDocument)",
         "flag=boolean 0; text=string ; number=real -2.9; names=list a b; item=object docu 1"},
        // Arguments keep their kinds: a number for a string is a wrong kind for the provider.
        {"describe('yes', 5, '3')", "flag=wrong kind; text=wrong kind; number=wrong kind; names=absent; item=absent"},
        {"describe(true, 'x', null, ['a', 'b', 3])",
         "flag=boolean 1; text=string x; number=absent; names=list a b then wrong kind; item=absent"},
        {"describe(true, 'x', undefined, [], app.activeDocument.pages[1])",
         "flag=boolean 1; text=string x; number=absent; names=list; item=object page 39"},
        {"describe()", "flag=absent; text=absent; number=absent; names=absent; item=absent"},
        // The preference object stands for the session workspace.
        {"describe(true, 'x', null, null, app.kovaTest)",
         "flag=boolean 1; text=string x; number=absent; names=absent; item=object iKLt 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(std::string("app.kovaTest.") + c.call), c.expected) << c.call;

    // A single value where a list belongs: the provider answers the error utility's code.
    EXPECT_EQ(thrown("app.kovaTest.describe(true, 'x', 1, 'one')"),
              std::to_string(kScriptErrorWrongParameterType) +
                  "|a parameter has the wrong kind of value (parameter 'names' of 'describe')");
    // A value that cannot reach the host at all is the script's error, not the provider's.
    EXPECT_EQ(thrown("app.kovaTest.describe(true, {a: 1})"),
              std::to_string(kScriptErrorBadValue) + "|argument 'text' of 'describe': a value of this kind cannot be "
                                                     "passed to the host");

    // The script passes a good string; the host is told to fail when the provider takes this one
    // parameter out. The other parameters must still be read as usual.
    ScriptHost::current().failExtraction(module::kText);
    EXPECT_EQ(value("app.kovaTest.describe(true, 'x')"),
              "flag=boolean 1; text=not extracted; number=absent; names=absent; item=absent");
}

TEST_F(ScriptingTest, ReturnValuesBecomeScriptValues)
{
    Database* db = catalogue();
    struct Case {
        const char* kind;
        const char* check;  // a script expression over r
        const char* expected;
    };
    // The doubled backslash in the string case leaves the escape to the script engine, so the
    // provider's line separator is compared with one the script made itself.
    const Case cases[] = {
        {"boolean", "typeof r + ' ' + r", "boolean true"},
        {"string", "r === 'text \\u2028 end'", "true"},
        {"real", "typeof r + ' ' + r", "number 2.5"},
        {"list", "JSON.stringify(r)", "[\"a\",1,false]"},
        {"object", "r.name", ""},
        {"none", "typeof r", "undefined"},
        // Values for several targets: the first of each, in order.
        {"two", "JSON.stringify(r)", "[\"first\",\"second\"]"},
    };
    for (const Case& c : cases) {
        // The document's name is known only at run time, so the empty entry in the table is
        // replaced here.
        const std::string expected = std::string(c.kind) == "object" ? HostText::toUTF8(db->name()) : c.expected;
        EXPECT_EQ(value(std::string("var r = app.kovaTest.result('") + c.kind + "'); String(" + c.check + ")"), expected)
            << c.kind;
    }
}

TEST_F(ScriptingTest, CodesAreThrownWithTheTextsOfTheirModules)
{
    // The number appears in decimal in the text: 0xa7a55 gives "code 686677".
    const std::string fallback = std::to_string(0xa7a55);
    struct Case {
        const char* expression;
        ErrorCode code;
        std::string message;
    };
    // The first two codes have texts of their own. The next two have none and get the general text
    // with the code in it. The last is a C++ exception, which must become a script error naming
    // the element and its class instead of leaving the host.
    const Case cases[] = {
        {"app.kovaTest.fail(0xa7a00)", 0xa7a00, "KOVA script call failed"},
        {"app.kovaTest.fail(0xa7a01)", 0xa7a01, "KOVA script parameter missing or of the wrong kind"},
        {"app.kovaTest.fail(0xa7a55)", 0xa7a55, "script element failed (code " + fallback + ")"},
        {"app.kovaTest.fail(1)", 1, "script element failed (code 1)"},
        {"app.kovaTest.throwing()", kScriptErrorProviderFailed,
         "the script provider failed ('throwing' of a KOVA test object): provider exploded"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(thrown(c.expression), std::to_string(c.code) + "|" + c.message) << c.expression;
    EXPECT_EQ(value("try { app.kovaTest.fail(0xa7a00) } catch (e) { String(e instanceof Error) }"), "true");
    // A provider that answers 0 has succeeded, so nothing is thrown and the statement after the
    // call still runs.
    EXPECT_EQ(value("app.kovaTest.fail(0); 'went on'"), "went on");
}

TEST_F(ScriptingTest, GetsAndPutsOfReadOnlyPropertiesReachTheProvider)
{
    catalogue();
    EXPECT_EQ(value("app.kovaTest.version"), "1.0");
    EXPECT_EQ(thrown("app.kovaTest.version = '2.0'"), std::to_string(module::kGeneralFailure) + "|KOVA script call failed");
    // The put is logged, so it was the provider that refused it and not the host before it. The
    // host's own property below is refused with a different code and text.
    EXPECT_EQ(module::appData("access"), "get;put;");
    // The host's own read-only properties refuse a put the same way.
    EXPECT_EQ(thrown("app.activeDocument.name = 'x'"),
              std::to_string(kScriptErrorReadOnly) + "|the property is read-only ('name' of a document)");

    // A request that is neither a get nor a put reaches the provider and does nothing.
    PrefsScriptProvider* provider = nullptr;
    // Looks through each loaded plug-in for the registration with this implementation ID. The
    // registration keeps the provider; the cast gives null if it is of another type, which the
    // assertion below catches.
    for (const auto& plugIn : session.plugIns().plugIns())
        for (const auto& registration : plugIn->scriptProviders)
            if (registration.implementation == 0xa7af0)
                provider = dynamic_cast<PrefsScriptProvider*>(registration.provider.get());
    ASSERT_NE(provider, nullptr);
    // Reading or assigning a property in a script makes a get or a put, so this request is built
    // by hand and given to the provider directly.
    IScriptRequestData neither(IScriptRequestData::Access::Neither);
    IScript object(module::kPrefsObject, session.GetSessionWorkspace());
    EXPECT_EQ(provider->AccessProperty(module::kVersion, &neither, &object), kSuccess);
    EXPECT_TRUE(neither.GetReturnData().empty());
    // The third entry shows that the provider was entered, and the two before it are still those
    // of the script calls above.
    EXPECT_EQ(module::appData("access"), "get;put;neither;");
}

TEST_F(ScriptingTest, DeepSelfHoldingAndThrowingListsAreRefusedAndKeepNoMemory)
{
    const std::string refused = std::to_string(kScriptErrorBadValue) + "|argument 'names' of 'describe': ";
    // Starts one level deep and is wrapped 60 times, which makes 61 levels against the limit of
    // 32.
    const std::string deep = "(function () { var a = ['x']; for (var i = 0; i < 60; i++) a = [a]; return a; })()";
    // The list holds itself through a second list and not directly, so comparing a list only with
    // its own elements would not find the cycle.
    const std::string selfHolding = "(function () { var a = ['x']; a.push([a]); return a; })()";
    // The error comes from a getter on element 0, so it strikes while the host is reading the list
    // and may already hold part of its copy.
    const std::string throwing =
        "(function () { var a = [1]; Object.defineProperty(a, 0, {get: function () { throw new Error('no element'); }});"
        " return a; })()";
    // An object that is no list, so it is refused without any nesting. Its memory growth is what
    // the other three are measured against.
    const std::string flat = "({a: 1})";
    EXPECT_EQ(thrown("app.kovaTest.describe(true, 'x', null, " + deep + ")"),
              refused + "lists nested more than 32 deep cannot be passed to the host");
    EXPECT_EQ(thrown("app.kovaTest.describe(true, 'x', null, " + selfHolding + ")"),
              refused + "a list that holds itself cannot be passed to the host");
    EXPECT_EQ(thrown("app.kovaTest.describe(true, 'x', null, " + throwing + ")"), refused + "Error: no element");
    // 32 levels pass; the same list twice side by side is no cycle.
    EXPECT_EQ(run(u"var a = 'x'; for (var i = 0; i < 31; i++) a = [a]; app.kovaTest.describe(true, 'x', null, a)").code,
              kSuccess);
    // Both elements are the same list, which is allowed. The "wrong kind" comes from the provider,
    // which finds a list where it wants a string; the host did pass the value on.
    EXPECT_EQ(value("var a = ['p']; app.kovaTest.describe(true, 'x', null, [a, a])"),
              "flag=boolean 1; text=string x; number=absent; names=list then wrong kind; item=absent");

    // 500 refused calls of each kind keep no more memory than 500 of a flat refused value.
    auto growth = [&](const std::string& argument) {
        // The argument is built once, outside the loop, so the 500 rounds measure the refusals and
        // not the making of the lists. The catch keeps the run going after each one.
        const std::u16string script = HostText::fromUTF8("var v = " + argument +
                                                         "; for (var n = 0; n < 500; n++) {"
                                                         " try { app.kovaTest.describe(true, 'x', null, v); } catch (e) {} }");
        run(script);  // warms up what the first run allocates for good
        // Run records take memory too, so they are dropped before each reading and do not count as
        // growth.
        ScriptHost::current().clearRuns();
        // Bytes in use as the C library's allocator counts them.
        const size_t before = mallinfo2().uordblks;
        run(script);
        ScriptHost::current().clearRuns();
        // Both readings are made signed before subtracting, since memory in use may also have
        // shrunk and an unsigned difference would then become huge.
        return static_cast<long long>(mallinfo2().uordblks) - static_cast<long long>(before);
    };
    const long long base = growth(flat);
    // The margin is 262144 bytes over 500 calls, about 524 bytes a call. Steady growth beyond that
    // fails the test, while small noise in the allocator does not.
    for (const std::string& argument : {deep, selfHolding, throwing})
        EXPECT_LT(growth(argument), base + 256 * 1024) << argument;
}

TEST_F(ScriptingTest, OnlyTheLatestRunsAreKept)
{
    ScriptHost& scripts = ScriptHost::current();
    // The count before a run is also that run's number, so the run that prints i has the number
    // first + i.
    const uint64_t first = scripts.runCount();
    for (int i = 0; i < 10000; ++i)
        run(HostText::fromUTF8("print(" + std::to_string(i) + ")"));
    EXPECT_EQ(scripts.runs().size(), ScriptHost::kDefaultRunLimit);
    EXPECT_EQ(scripts.runCount(), first + 10000);
    EXPECT_EQ(scripts.runs().back().records, std::vector<std::u16string>{u"9999"});
    // Of the runs 0 to 9999 the last hundred remain: 9900 is the oldest one kept and 9899 is
    // already gone.
    ASSERT_NE(scripts.run(first + 9900), nullptr);
    EXPECT_EQ(scripts.run(first + 9900)->records, std::vector<std::u16string>{u"9900"});
    EXPECT_EQ(scripts.run(first + 9899), nullptr);

    // A run keeps its record while it is active, however many runs it starts; its lines after
    // them still reach it.
    scripts.setRunLimit(3);
    scripts.clearRuns();
    // Taken before the start, so it is the number of the outer run below.
    const uint64_t outer = scripts.runCount();
    EXPECT_EQ(value("print('start'); for (var i = 0; i < 5; i++) app.kovaTest.runScript('print(' + i + ')');"
                    " print('end'); 'done'"),
              "done");
    // Six runs were started against a limit of three. The outer one is the oldest but was still
    // active, so it had to stay while earlier inner runs gave way.
    EXPECT_EQ(scripts.runs().size(), 3u);
    ASSERT_NE(scripts.run(outer), nullptr);
    EXPECT_EQ(scripts.run(outer)->records, (std::vector<std::u16string>{u"start", u"end"}));
    EXPECT_EQ(scripts.runs().back().records, std::vector<std::u16string>{u"4"});
}

TEST_F(ScriptingTest, ElementsAreDispatchedByTheTargetsClass)
{
    catalogue();
    EXPECT_EQ(value("var d = app.activeDocument, items = d.allPageItems;"
                    "[app.kovaTest.xmlAction('a'), d.xmlAction('b'), d.pages[0].xmlAction('c'),"
                    " items[0].xmlAction('d'), items[1].xmlAction('e')].join('|')"),
              "application: a|document: b|page: c|page item: d|page item: e");

    // 'iKld': a document method with two lists, a page item property.
    EXPECT_EQ(value("typeof app.activeDocument.relinkDocument(['v1', 'v2'], ['w1', 'w2'])"), "undefined");
    // Both lists arrive whole and in the order of the call.
    EXPECT_EQ(module::appData("relink"), "list v1 v2 / list w1 w2");
    EXPECT_EQ(value("var it = app.activeDocument.allPageItems.filter(function (i) { return i.id == 52; })[0];"
                    "it.kovaData = 'a \"b\"'; it.kovaData"),
              "a \"b\"");
    // The provider files the value under the item's ID, so the key shows that the put reached the
    // right item, quotation marks included.
    EXPECT_EQ(module::appData("kovaData." + std::to_string(cat::kGroupA)), "a \"b\"");

    // A function of one class's prototype called on an object of another class reaches no
    // provider that the dictionary does not bind to that class.
    module::appData("relink").clear();
    // The calls above filled both texts. Emptied here, they prove further down that neither
    // provider was entered.
    module::appData("xmlAction").clear();
    // Borrows the document's function and calls it with the application as its object. What counts
    // is the class of that object, not the prototype the function came from.
    EXPECT_EQ(thrown("Object.getPrototypeOf(app.activeDocument).relinkDocument.call(app, ['v1'], ['w1'])"),
              std::to_string(kScriptErrorNotServed) +
                  "|no script provider serves the element ('relinkDocument' of an application)");
    EXPECT_EQ(thrown("Object.getPrototypeOf(app.kovaTest).xmlAction.call(app.activeDocument, 'x')"),
              std::to_string(kScriptErrorNotServed) + "|no script provider serves the element ('xmlAction' of a document)");
    EXPECT_EQ(module::appData("relink"), "");
    EXPECT_EQ(module::appData("xmlAction"), "");
    // A page item kind reaches the page item's elements.
    EXPECT_EQ(value("var it = app.activeDocument.allPageItems[0];"
                    "Object.getPrototypeOf(app.activeDocument.allPageItems[1]).xmlAction.call(it, 'f')"),
              "page item: f");

    // An element that no provider serves on the class is an error naming it.
    EXPECT_EQ(thrown("app.activeDocument.pages[0].relinkDocument([], [])"),
              std::to_string(kScriptErrorNotServed) + "|no script provider serves the element ('relinkDocument' of a page)");
    EXPECT_EQ(thrown("app.activeDocument.kovaData"),
              std::to_string(kScriptErrorNotServed) + "|no script provider serves the element ('kovaData' of a document)");
    EXPECT_EQ(thrown("app.kovaTest.contents"),
              std::to_string(kScriptErrorNotServed) +
                  "|no script provider serves the element ('contents' of a KOVA test object)");
}

TEST_F(ScriptingTest, ElementNamesAndTheParameterErrorUtility)
{
    const ScriptInfoManager* names = QueryUtils<ScriptUtils>()->QueryScriptInfoManager(ScriptRequestContext{});
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->GetElementName(module::kDescribe, 4), u"describe");
    EXPECT_EQ(names->GetElementName(kScriptAllPageItems), u"allPageItems");
    // The same ID names a method on a document and a property on a page item, so the name depends
    // on the class. A text frame has no entry of its own here and answers with the page item's.
    EXPECT_EQ(names->GetClassElementName(kScriptDocument, module::kRelink), u"relinkDocument");
    EXPECT_EQ(names->GetClassElementName(kScriptTextFrame, module::kRelink), u"kovaData");
    // An ID that is in no dictionary gives an empty name and no failure.
    EXPECT_EQ(names->GetElementName(scriptID("none")), u"");

    const ScriptErrorUtils* errors = QueryUtils<ScriptErrorUtils>();
    IScriptRequestData request;
    // Hands back the code it was given, so a provider can return the call's result directly, and
    // notes in the request which parameter was wrong.
    EXPECT_EQ(errors->SetWrongParameterTypeErrorData(&request, module::kNames, kScriptErrorWrongParameterType),
              kScriptErrorWrongParameterType);
    EXPECT_EQ(request.GetErrorParameter(), module::kNames);
}

TEST_F(ScriptingTest, OutsideTextReachesTheProviderExactlyAndTheCompletionValueComesBack)
{
    catalogue();
    // Holds both kinds of quotes, backslashes, line ends and a line separator. Its tail would
    // close a string and call throwing() if the text were pasted into the script's source, so any
    // such pasting would change the result.
    const std::u16string text = u"<a b=\"q\\\"\" c='s'>x\\ny\r\n\u2028z</a>\");app.kovaTest.throwing();(\"";
    RunScriptParams params;
    // The argument becomes a variable of that name in the script, so the text is never parsed as
    // code.
    params.AddArgument("text", ScriptData::string(text));
    const Outcome outcome = run(u"app.activeDocument.xmlAction(text)", params);
    ASSERT_EQ(outcome.code, kSuccess) << outcome.value;
    EXPECT_EQ(module::appData("xmlAction"), HostText::toUTF8(text));
    EXPECT_EQ(outcome.value, "document: " + HostText::toUTF8(text));

    EXPECT_EQ(value("6 * 7"), std::to_string(42.0));
    RunScriptParams bad;
    // An argument must have a name the script could use as a variable. With spaces in it the run
    // fails, although the script "1" is valid by itself.
    bad.AddArgument("not a name", ScriptData::real(1));
    EXPECT_EQ(run(u"1", bad).code, kFailure);
}

TEST_F(ScriptingTest, TheHostsOwnElementsOfTheCatalogue)
{
    // Must come before catalogue(): it checks the state with no document open.
    EXPECT_EQ(value("String(app.activeDocument) + ' ' + app.documents.length"), "null 0");
    Database* db = catalogue();
    EXPECT_EQ(value("app.activeDocument.name + ' ' + app.documents.length"), HostText::toUTF8(db->name()) + " 1");
    // Page names are labels and not positions: the fourth page, pages[3], is called A-12.
    EXPECT_EQ(value("app.activeDocument.pages.map(function (p) { return p.name; }).join(',')"), "1,2,3,A-12,A-13");
    // Document order: spreads, layers and stacking order, groups (and the active state of a
    // multi-state object) entered. A page's items are those meeting it.
    EXPECT_EQ(value("app.activeDocument.allPageItems.map(function (i) { return i.id + ' ' + i.kind; }).join(',')"),
              "50 graphic frame,54 button,55 graphic frame,51 group,52 graphic frame,53 graphic frame,"
              "56 multi-state object,57 group,58 graphic frame,64 text frame,"
              "69 text frame,61 graphic frame");
    // Same order as the document's list, cut down to the items on A-12. The group 57 and the item
    // 58 inside the multi-state object count as well.
    EXPECT_EQ(value("app.activeDocument.pages[3].allPageItems.map(function (i) { return i.id; }).join(',')"),
              "56,57,58,64");
    // Finds an item by its ID. An unknown ID gives undefined, and the next access to it throws, so
    // the test fails with a message.
    const std::string item = "var items = app.activeDocument.allPageItems;"
                             "function item(id) { return items.filter(function (i) { return i.id == id; })[0]; }";
    EXPECT_EQ(value(item + "var f = item(50);"
                           "JSON.stringify(f.geometricBounds) + ' ' + f.layerName + ' ' + f.parentPage.name"),
              "[72,72,172,272] Layer 1 1");
    // Paragraphs are parted by a carriage return. "Garden Chair" has 12 characters and the return
    // is the 13th, so 7 of the next paragraph fit into the 20.
    EXPECT_EQ(value(item + "item(64).contents.slice(0, 20) + '|' + item(69).contents.slice(0, 5)"),
              "Garden Chair\rA foldi|light");
    EXPECT_EQ(value(item + "item(61).layerName + ' ' + item(52).layerName + ' ' + item(64).parentPage.name"),
              "Notes Products A-12");
    // Script objects pass through providers and come back as objects of their class.
    EXPECT_EQ(value("app.kovaTest.result('object').pages.length"), "5.000000");
}

TEST_F(ScriptingTest, ObjectsOfDeletedItemsAndClosedDocumentsThrowAndReachNoProvider)
{
    Database* db = catalogue();
    // Changes the document from inside a running script, so the script is left holding objects
    // whose item or document has just gone.
    ScriptHost::current().setCallHandler([&](const std::u16string& name, const std::u16string&) {
        if (name == u"delete") {
            auto del = CmdUtils::CreateCommand(kDeleteCmdBoss);
            // This is the first item in document order, the one the script holds as
            // allPageItems[0].
            del->SetItemList(UIDList(db, {cat::kFrame}));
            EXPECT_EQ(process(del.get()), kSuccess);
        } else if (name == u"close") {
            session.closeDocument(db);
            // The document is closed already, so the fixture's list must not name it any more.
            opened.clear();
        }
        return std::u16string();
    });
    const std::string gone = std::to_string(kScriptErrorObjectGone) + "|object no longer exists";
    EXPECT_EQ(value("var f = app.activeDocument.allPageItems[0]; f.xmlAction('before');"
                    "call('delete', ''); var out = [];"
                    "try { f.xmlAction('after') } catch (e) { out.push(e.number + '|' + e.message) }"
                    "try { f.kind } catch (e) { out.push(e.message) }"
                    "out.join(',')"),
              gone + ",object no longer exists");
    // Still the text from before the deletion: the object is checked before any provider is
    // called.
    EXPECT_EQ(module::appData("xmlAction"), "before");
    // Closing takes the page object with it, although the script did nothing to the page itself.
    EXPECT_EQ(value("var d = app.activeDocument, p = d.pages[0]; call('close', '');"
                    "var out = [];"
                    "try { d.xmlAction('closed') } catch (e) { out.push(e.number + '|' + e.message) }"
                    "try { p.name } catch (e) { out.push(e.message) }"
                    "out.join(',') + ' ' + String(app.activeDocument)"),
              gone + ",object no longer exists null");
    EXPECT_EQ(module::appData("xmlAction"), "before");
}

TEST_F(ScriptingTest, NestedRunsKeepTheirGlobalsAndStopAtTheDepthLimit)
{
    std::vector<int32_t> states;
    ScriptHost::current().setCallHandler([&](const std::u16string& name, const std::u16string&) {
        states.push_back(javaScriptState());
        return name == u"depth" ? HostText::fromUTF8(std::to_string(ScriptHost::current().activeRuns())) : u"";
    });
    // The inner run has globals of its own, so shared is undefined there, and the outer run's
    // value is still in place afterwards.
    EXPECT_EQ(value("var shared = 'outer'; var inner = app.kovaTest.runScript('typeof shared + \" \" + call(\"depth\", \"\")');"
                    "inner + ' ' + shared"),
              "undefined 2 outer");

    // Each run passes itself on: the ninth run is refused with a clear error.
    const std::string recursive = "var d = call('depth', ''); d + '>' + app.kovaTest.runScript(script)";
    RunScriptParams params;
    // The script receives its own text as the variable "script" and can so hand it to the next
    // run.
    params.AddArgument("script", module::stringData(recursive));
    const Outcome outcome = run(HostText::fromUTF8(recursive), params);
    ASSERT_EQ(outcome.code, kSuccess) << outcome.value;
    // Runs 1 to 8 each put their depth in front of the inner answer. The ninth is refused, and
    // since runScript returns errors as text instead of throwing them, the eight others end
    // normally.
    EXPECT_EQ(outcome.value, "1>2>3>4>5>6>7>8>error: scripts are nested too deeply (more than 8 runs)");
    // Depth counts from 0, so the eighth run has depth 7. The 8 here belongs to the refused ninth
    // run, which is therefore recorded too.
    EXPECT_EQ(ScriptHost::current().runs().back().depth, 8);
    EXPECT_EQ(javaScriptState(), 0);

    // A nested run's error does not end the outer run; after an error the state is 0 again.
    EXPECT_EQ(value("app.kovaTest.runScript('call(\"state\", \"\"); null.x')"), "error: cannot read property 'x' of null");
    EXPECT_EQ(run(u"call('state', ''); throw new Error('out')").code, kFailure);
    // Holds for nested calls as for outer ones: the state says that a script is running, not how
    // many are.
    for (int32_t state : states)
        EXPECT_EQ(state, 1);
    EXPECT_EQ(javaScriptState(), 0);
}

TEST_F(ScriptingTest, ARunsErrorGivesItsCodeMessageAndLine)
{
    struct Case {
        const char16_t* script;
        ErrorCode code;
        const char* message;
        int32_t line;
    };
    // The provider's code passes through unchanged, while a plain Error gets the general run code.
    // In the zero case the line is 1, where the Error was created, and not 3, where it was thrown.
    const Case cases[] = {
        {u"var a = 1;\nvar b = 2;\nthrow new Error('boom');", kScriptErrorRun, "boom", 3},
        {u"var a = 1;\n\n\napp.kovaTest.fail(0xa7a00);", 0xa7a00, "KOVA script call failed", 4},
        // An Error whose number is 0 still fails the run with a failure code.
        {u"var e = new Error('zero');\ne.number = 0;\nthrow e;", kScriptErrorRun, "zero", 1},
        {u"var a = ;", kScriptErrorRun, "", 1},
    };
    for (const Case& c : cases) {
        const Outcome outcome = run(c.script);
        EXPECT_EQ(outcome.code, kFailure);
        EXPECT_EQ(outcome.errorCode, c.code);
        // The syntax case has an empty message, which any text contains, so its wording is checked
        // after the loop instead.
        EXPECT_NE(outcome.value.find(c.message), std::string::npos) << outcome.value;
        EXPECT_EQ(outcome.line, c.line) << outcome.value;
    }
    // The last run was the syntax error. It was given as text and not as a file, so its record has
    // no path.
    EXPECT_EQ(ScriptHost::current().runs().back().file, "");
    EXPECT_NE(ScriptHost::current().runs().back().error.find(u"SyntaxError"), std::u16string::npos);
}

} // namespace ScriptingTest
