/*
 * Lets a test see from the outside how the host hands script calls to a plug-in. load() passes
 * entry() to the session's plug-in manager, and entry() registers three providers, each with a
 * dictionary naming its classes, methods and properties. A script call then reaches a provider's
 * HandleMethod or AccessProperty with an id, a request and a target; the provider serves the ids
 * it knows and leaves the others to its base class. Parameters are read from the request and
 * answers appended to it, so an id has to agree between dictionary and handler. The session's
 * application data is the one state the providers share.
 */
#pragma once
// A plug-in linked into the test programs (and the benchmarks) that registers script providers
// through the registrar as a loaded module would:
// - a preference object 'iKLt', reached as `app.kovaTest`, with methods taking every parameter
//   kind (`describe`), answering every result kind (`result`), failing with a code (`fail`),
//   throwing (`throwing`), running a further script (`runScript`), doing nothing (`noop`), its
//   own `xmlAction` ('iKaq'), and a read-only property `version`;
// - `xmlAction` ('iKaq') on documents, pages and page items, each answering which class served
//   it; 'iKld' as the document method `relinkDocument` and as the page item property `kovaData`;
// - an error string service for the codes 0xa7a00 to 0xa7aff.
// What reaches the providers is answered back to the script or kept in the session's
// application data (keys "scriptTest.*"), where a test reads it.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/DocumentCommands.h"
#include "host/HostText.h"
#include "host/LayoutUtils.h"
#include "host/PlugInManager.h"
#include "host/ScriptRunner.h"
#include "host/Session.h"
#include "host/scripting/Scripting.h"

namespace scriptTestModule {

// This id and the next differ only in the case of one letter: 'iKLt' is the object's class, 'iKlt'
// the application property that leads to it. Swapping them would still compile.
constexpr host::ScriptID kPrefsObject = host::scriptID("iKLt");
constexpr host::ScriptID kPrefsProperty = host::scriptID("iKlt");
constexpr host::ScriptID kXMLAction = host::scriptID("iKaq");
constexpr host::ScriptID kXMLText = host::scriptID("iKxs");
// One id with three uses: a method on documents, a property on page items, and the key under which
// a put of that property carries its new value.
constexpr host::ScriptID kRelink = host::scriptID("iKld");
constexpr host::ScriptID kDescribe = host::scriptID("tAll");
constexpr host::ScriptID kResult = host::scriptID("tRes");
constexpr host::ScriptID kFail = host::scriptID("tErr");
constexpr host::ScriptID kThrow = host::scriptID("tThr");
constexpr host::ScriptID kRun = host::scriptID("tRun");
constexpr host::ScriptID kNoop = host::scriptID("tNop");
constexpr host::ScriptID kVersion = host::scriptID("tVer");
constexpr host::ScriptID kFlag = host::scriptID("pBol"), kText = host::scriptID("pStr"), kNumber = host::scriptID("pRea"),
                         kNames = host::scriptID("pLst"), kItem = host::scriptID("pObj"), kKind = host::scriptID("pKnd"),
                         kCode = host::scriptID("pCod"), kScript = host::scriptID("pScr"),
                         kOldVersions = host::scriptID("iKov"), kNewVersions = host::scriptID("iKnv");
// Both codes must stay inside the range that entry() gives to the error string service, and both
// have a text in its table.
constexpr host::ErrorCode kGeneralFailure = 0xa7a00;
constexpr host::ErrorCode kParameterFailure = 0xa7a01;

// Returns a reference into the session's data, so callers can assign, append or read in place.
// Keys are given without the prefix: "relink" is stored as "scriptTest.relink".
inline std::string& appData(const std::string& key)
{
    return host::Session::current().appData()["scriptTest." + key];
}

inline std::string utf8(const std::u16string& text)
{
    return host::HostText::toUTF8(text);
}

// The inverse of utf8(): the module builds its answers as UTF-8 and converts them to the host's
// text only here, on the way into a ScriptData.
inline host::ScriptData stringData(const std::string& text)
{
    return host::ScriptData::string(host::HostText::fromUTF8(text));
}

// How one parameter arrived: "absent", "not extracted", "wrong kind" or its kind and value.
inline std::string describeParameter(host::IScriptRequestData* request, const host::ScriptParameterInfo& parameter)
{
    using host::ScriptValueKind;
    // Asked before extracting, so that a parameter the script left out reads differently from one
    // that is there but cannot be extracted.
    if (!request->HasData(parameter.id))
        return "absent";
    host::ScriptData data;
    if (request->ExtractRequestData(parameter.id, data) != host::kSuccess)
        return "not extracted";
    // Each getter doubles as the kind check: the value is read as the declared kind, and a getter
    // that fails gives "wrong kind". Only None leaves the switch without returning, and ends at
    // "?".
    switch (parameter.kind) {
    case ScriptValueKind::Boolean: {
        int16_t value = 0;
        return data.GetBoolean(&value) == host::kSuccess ? "boolean " + std::to_string(value) : "wrong kind";
    }
    case ScriptValueKind::String: {
        host::PMString value;
        return data.GetPMString(value) == host::kSuccess ? "string " + utf8(value.text()) : "wrong kind";
    }
    case ScriptValueKind::Real: {
        double value = 0;
        if (data.GetPMReal(&value) != host::kSuccess)
            return "wrong kind";
        char text[32];
        // %g keeps six significant digits and drops trailing zeros: 2.5 gives "real 2.5", 3.0
        // gives "real 3" and 1234567 gives "real 1.23457e+06". Tests that compare the text have to
        // expect this rounding.
        std::snprintf(text, sizeof text, "real %g", value);
        return text;
    }
    case ScriptValueKind::List: {
        host::ScriptListData list;
        if (data.GetList(list) != host::kSuccess)
            return "wrong kind";
        std::string out = "list";
        // Elements are read as strings and joined by spaces: a and b give "list a b", an empty
        // list gives just "list". The first element that is no string ends the text, so a followed
        // by such an element gives "list a then wrong kind".
        for (const host::ScriptData& element : list) {
            host::PMString value;
            if (element.GetPMString(value) != host::kSuccess)
                return out + " then wrong kind";
            out += " " + utf8(value.text());
        }
        return out;
    }
    case ScriptValueKind::Object: {
        // An object is told by its type id and its UID, which is enough for a test to check that
        // the very item it passed has arrived. A null result means that the data held no object.
        const std::shared_ptr<host::IScript> object = data.QueryObject();
        return object ? "object " + host::scriptIDText(object->GetObjectType()) + " " +
                            std::to_string(object->GetUIDRef().GetUID())
                      : "wrong kind";
    }
    case ScriptValueKind::None: break;
    }
    return "?";
}

inline host::ScriptParameterInfo parameter(host::ScriptID id, const char* name, host::ScriptValueKind kind,
                                           bool optional = false)
{
    return {id, name, kind, optional};
}

inline host::ScriptElementInfo method(host::ScriptID id, const char* name,
                                      std::vector<host::ScriptParameterInfo> parameters,
                                      host::ScriptValueKind result = host::ScriptValueKind::String)
{
    host::ScriptElementInfo element;
    element.id = id;
    element.name = name;
    element.type = host::ScriptElementInfo::Type::Method;
    element.parameters = std::move(parameters);
    element.result = result;
    return element;
}

// A property has no parameters; its value kind goes into `result`, the field that holds the return
// kind of a method.
inline host::ScriptElementInfo property(host::ScriptID id, const char* name, host::ScriptValueKind kind,
                                        bool readOnly)
{
    host::ScriptElementInfo element;
    element.id = id;
    element.name = name;
    element.type = host::ScriptElementInfo::Type::Property;
    element.result = kind;
    element.readOnly = readOnly;
    return element;
}

// Used both for the dictionary entry of `describe` and for the loop that answers it, so the
// declared parameters and the reported ones cannot drift apart. The order here is the order of the
// answer; the last three are optional.
inline std::vector<host::ScriptParameterInfo> describeParameters()
{
    using Kind = host::ScriptValueKind;
    return {parameter(kFlag, "flag", Kind::Boolean), parameter(kText, "text", Kind::String),
            parameter(kNumber, "number", Kind::Real, true), parameter(kNames, "names", Kind::List, true),
            parameter(kItem, "item", Kind::Object, true)};
}

// The text parameter of an xmlAction, kept and answered with the serving class.
inline host::ErrorCode xmlAction(host::IScriptRequestData* request, host::IScript* target, const std::string& by)
{
    host::ScriptData data;
    host::PMString text;
    // A missing text and one of the wrong kind both give kParameterFailure, while data that is
    // there but cannot be extracted gives kGeneralFailure. In all three cases the kept "xmlAction"
    // value stays as it was.
    if (!request->HasData(kXMLText))
        return kParameterFailure;
    if (request->ExtractRequestData(kXMLText, data) != host::kSuccess)
        return kGeneralFailure;
    if (data.GetPMString(text) != host::kSuccess)
        return kParameterFailure;
    // Kept before the answer is appended, so a test can see the text even if appending fails. A
    // page called with "x" keeps "x" and answers "page: x".
    appData("xmlAction") = utf8(text.text());
    return request->AppendReturnData(target, kXMLAction, stringData(by + ": " + utf8(text.text())));
}

class PrefsProvider : public host::PrefsScriptProvider {
public:
    // Ties the object's class to the application property that returns it; prefsDictionary() has
    // to declare the same pair of ids.
    PrefsProvider() { DefinePreference(kPrefsObject, kPrefsProperty, host::IID_IPREFSSCRIPTOBJECT); }

    host::ErrorCode HandleMethod(host::ScriptID methodID, host::IScriptRequestData* request,
                                 host::IScript* target) override
    {
        if (!request || !target)
            return kParameterFailure;
        switch (methodID) {
        case kDescribe: {
            std::string out;
            for (const host::ScriptParameterInfo& p : describeParameters()) {
                // Only a list that was extracted but is no list ends the call here, with an error
                // naming the parameter. An absent list, or one that cannot be extracted, goes on
                // to describeParameter() and becomes part of the text.
                if (p.kind == host::ScriptValueKind::List && request->HasData(p.id)) {
                    // A single value where a list belongs: the host's error utility answers.
                    host::ScriptData data;
                    host::ScriptListData list;
                    if (request->ExtractRequestData(p.id, data) == host::kSuccess && data.GetList(list) != host::kSuccess) {
                        const host::ScriptErrorUtils* errors = host::QueryUtils<host::ScriptErrorUtils>();
                        return errors->SetWrongParameterTypeErrorData(request, p.id, host::kScriptErrorWrongParameterType);
                    }
                }
                // Builds "name=value" pairs parted by "; ". With the text "x", the number 2.5 and
                // no names, that part reads "text=string x; number=real 2.5; names=absent".
                out += (out.empty() ? "" : "; ") + p.name + "=" + describeParameter(request, p);
            }
            return request->AppendReturnData(target, methodID, stringData(out));
        }
        case kResult: return result(request, target);
        case kFail: {
            host::ScriptData data;
            double code = 0;
            if (request->ExtractRequestData(kCode, data) != host::kSuccess || data.GetPMReal(&code) != host::kSuccess)
                return kParameterFailure;
            // The code travels as a real number and loses any fraction in the cast. A script that
            // passes 686592 gets 0xa7a00, which is kGeneralFailure.
            return static_cast<host::ErrorCode>(code);
        }
        // The exception leaves HandleMethod with nothing appended to the request, so the caller
        // above has to deal with it.
        case kThrow: throw std::runtime_error("provider exploded");
        case kRun: return runScript(request, target);
        case kNoop: return host::kSuccess;
        case kXMLAction: return xmlAction(request, target, "application");
        default: return host::PrefsScriptProvider::HandleMethod(methodID, request, target);
        }
    }

    host::ErrorCode AccessProperty(host::ScriptID propertyID, host::IScriptRequestData* request,
                                   host::IScript* target) override
    {
        if (propertyID != kVersion)
            return host::PrefsScriptProvider::AccessProperty(propertyID, request, target);
        // Noted before the put is refused, so refused writes show up too. The notes add up over
        // calls: a put followed by a get leaves "put;get;", and a test that wants one access alone
        // must clear the entry first.
        appData("access") += request->IsPropertyPut() ? "put;" : request->IsPropertyGet() ? "get;" : "neither;";
        if (request->IsPropertyPut())
            return kGeneralFailure;  // read-only
        if (request->IsPropertyGet())
            return request->AppendReturnData(target, propertyID, stringData("1.0"));
        return host::kSuccess;
    }

private:
    // Picks the answer by the `kind` string. A kind that matches no branch is treated like "none":
    // success without a value.
    static host::ErrorCode result(host::IScriptRequestData* request, host::IScript* target)
    {
        host::ScriptData data;
        host::PMString kind;
        if (request->ExtractRequestData(kKind, data) != host::kSuccess || data.GetPMString(kind) != host::kSuccess)
            return kParameterFailure;
        const std::string k = utf8(kind.text());
        if (k == "boolean")
            return request->AppendReturnData(target, kResult, host::ScriptData::boolean(true));
        // The three escaped bytes are the UTF-8 form of U+2028, a single character that JavaScript
        // counts as a line terminator. It shows whether such a character survives the way back to
        // the script.
        if (k == "string")
            return request->AppendReturnData(target, kResult, stringData("text \xe2\x80\xa8 end"));
        if (k == "real")
            return request->AppendReturnData(target, kResult, host::ScriptData::real(2.5));
        if (k == "list")
            return request->AppendReturnData(
                target, kResult,
                host::ScriptData::list({stringData("a"), host::ScriptData::real(1), host::ScriptData::boolean(false)}));
        if (k == "object") {
            // The last entry of the document list is taken as the front document. The list is
            // tested first because back() on an empty one is undefined; with no document open the
            // call fails.
            host::Database* front = host::Session::current().documents().empty()
                                        ? nullptr
                                        : host::Session::current().documents().back().get();
            if (!front)
                return kGeneralFailure;
            return request->AppendReturnData(target, kResult,
                                             host::ScriptData::object(host::QueryScriptObject(front->GetRootRef())));
        }
        if (k == "two") {
            // Values for two targets: the script gets an array of both.
            request->AppendReturnData(target, kResult, stringData("first"));
            // A second value for the same target and id, ahead of the one for the other target.
            // Only the code of the last append is returned.
            request->AppendReturnData(target, kResult, stringData("first again"));
            // The second target is the application itself, built from the session's workspace, so
            // it differs from the preference object the method was called on.
            const host::IScript other(host::kScriptApplication, host::Session::current().GetSessionWorkspace());
            return request->AppendReturnData(&other, kResult, stringData("second"));
        }
        return host::kSuccess;  // "none": no return value
    }

    // Runs the script parameter as a nested run, passing it on as the variable `script`, and
    // answers its completion value or "error: " and its message.
    static host::ErrorCode runScript(host::IScriptRequestData* request, host::IScript* target)
    {
        host::ScriptData data;
        host::PMString script;
        if (request->ExtractRequestData(kScript, data) != host::kSuccess || data.GetPMString(script) != host::kSuccess)
            return kParameterFailure;
        const host::ScriptUtils* utils = host::QueryUtils<host::ScriptUtils>();
        const host::ScriptManager* manager = utils->QueryScriptManager(host::kJavaScriptLanguage);
        std::unique_ptr<host::IScriptRunner> runner = manager->QueryDefaultEngine()->QueryScriptRunner();
        host::RunScriptParams params;
        // With the alert off, a failing nested script is reported only through the message in
        // `params`, which becomes the answer below.
        params.SetShowErrorAlert(false);
        // Hands on the extracted data itself rather than a converted copy of the text, so the
        // nested script sees the value as it arrived.
        params.AddArgument("script", data);
        std::string answer;
        // A failed nested run is still an answer for the outer script, which gets "error: ..." as
        // a string instead of failing itself.
        if (runner->RunScript(script.text(), params) != host::kSuccess) {
            answer = "error: " + utf8(params.GetErrorMessage());
        } else {
            host::ScriptData completion;
            host::PMString text;
            // A run without return data leaves `text` empty, and the answer is then an empty
            // string.
            if (params.QueryScriptRequestData()->GetFirstReturnData(*params.QueryTarget(), completion) == host::kSuccess)
                completion.GetPMString(text);
            answer = utf8(text.text());
        }
        return request->AppendReturnData(target, kRun, stringData(answer));
    }
};

class DocumentProvider : public host::CScriptProvider {
public:
    host::ErrorCode HandleMethod(host::ScriptID methodID, host::IScriptRequestData* request,
                                 host::IScript* target) override
    {
        if (methodID == kXMLAction)
            return xmlAction(request, target, "document");
        if (methodID != kRelink)
            return host::CScriptProvider::HandleMethod(methodID, request, target);
        // describeParameter() reads only the id and the kind, so the name can stay empty. Old
        // versions a and b with new version c are kept as "list a b / list c".
        const std::string versions = describeParameter(request, parameter(kOldVersions, "", host::ScriptValueKind::List)) +
                                     " / " +
                                     describeParameter(request, parameter(kNewVersions, "", host::ScriptValueKind::List));
        // Replaces the text of the call before. Missing or wrong parameters do not fail the call;
        // they show in this text, for example as "absent / absent".
        appData("relink") = versions;
        return host::kSuccess;  // no return value
    }
};

class PageItemProvider : public host::CScriptProvider {
public:
    host::ErrorCode HandleMethod(host::ScriptID methodID, host::IScriptRequestData* request,
                                 host::IScript* target) override
    {
        if (methodID == kXMLAction)
            return xmlAction(request, target, target->GetObjectType() == host::kScriptPage ? "page" : "page item");
        return host::CScriptProvider::HandleMethod(methodID, request, target);
    }

    host::ErrorCode AccessProperty(host::ScriptID propertyID, host::IScriptRequestData* request,
                                   host::IScript* target) override
    {
        if (propertyID != kRelink)
            return host::CScriptProvider::AccessProperty(propertyID, request, target);
        // The value is stored under one UID, so a target that stands for no item or for several is
        // refused before that UID is read.
        if (host::MakeUIDList(target).size() != 1)
            return kGeneralFailure;
        // One entry per item: UID 42 uses "scriptTest.kovaData.42". Being a reference, it serves
        // the put and the get alike.
        std::string& stored = appData("kovaData." + std::to_string(target->GetUIDRef().GetUID()));
        if (request->IsPropertyPut()) {
            host::ScriptData data;
            host::PMString text;
            // The new value arrives under the property's own id. If it is missing, cannot be
            // extracted or is no string, the put fails and the stored text is left alone.
            if (!request->HasData(kRelink) || request->ExtractRequestData(kRelink, data) != host::kSuccess ||
                data.GetPMString(text) != host::kSuccess)
                return kGeneralFailure;
            stored = utf8(text.text());
            return host::kSuccess;
        }
        if (request->IsPropertyGet())
            return request->AppendReturnData(target, kRelink, stringData(stored));
        return host::kSuccess;
    }
};

// Two classes: the application gains the read-only property that returns the object, and the
// object lists its own members. A method needs an entry here as well as a case in
// PrefsProvider::HandleMethod.
inline std::vector<host::ScriptClassInfo> prefsDictionary()
{
    using Kind = host::ScriptValueKind;
    return {
        {host::kScriptApplication, {property(kPrefsProperty, "kovaTest", Kind::Object, true)}, {}},
        {kPrefsObject,
         {method(kDescribe, "describe", describeParameters()),
          method(kResult, "result", {parameter(kKind, "kind", Kind::String)}, Kind::None),
          method(kFail, "fail", {parameter(kCode, "code", Kind::Real)}, Kind::None),
          method(kThrow, "throwing", {}, Kind::None),
          method(kRun, "runScript", {parameter(kScript, "script", Kind::String)}),
          method(kNoop, "noop", {}, Kind::None),
          method(kXMLAction, "xmlAction", {parameter(kXMLText, "xml", Kind::String)}),
          property(kVersion, "version", Kind::String, true)},
         "KOVA test object"},
    };
}

inline bool entry(host::PlugInRegistrar& registrar)
{
    using Kind = host::ScriptValueKind;
    registrar.setName("KOVA script test", 0xa7a00);
    // One declaration shared by documents, pages and page items, so the three classes offer the
    // same signature and differ only in the provider that answers.
    const host::ScriptElementInfo action = method(kXMLAction, "xmlAction", {parameter(kXMLText, "xml", Kind::String)});
    bool ok = registrar.addScriptProvider(0xa7af0, "ScriptTestPrefsProvider", std::make_unique<PrefsProvider>(),
                                          prefsDictionary());
    // The && stops at the first refusal: later providers are then neither created nor registered.
    ok = ok && registrar.addScriptProvider(
                   0xa7af1, "ScriptTestDocumentProvider", std::make_unique<DocumentProvider>(),
                   {{host::kScriptDocument,
                     {action, method(kRelink, "relinkDocument",
                                     {parameter(kOldVersions, "oldVersions", Kind::List),
                                      parameter(kNewVersions, "newVersions", Kind::List)},
                                     Kind::None)},
                     {}}});
    ok = ok && registrar.addScriptProvider(0xa7af2, "ScriptTestPageItemProvider", std::make_unique<PageItemProvider>(),
                                           {{host::kScriptPage, {action}, {}},
                                            {host::kScriptPageItem,
                                             {action, property(kRelink, "kovaData", Kind::String, false)},
                                             {}}});
    // Runs even when a provider was refused, and its outcome does not enter `ok`. The range covers
    // 256 codes but the table has texts for two, so a code such as 0xa7a02 passed to `fail` has no
    // text here.
    registrar.addErrorStringService(0xa7a00, 0xa7aff,
                                    {{kGeneralFailure, u"KOVA script call failed"},
                                     {kParameterFailure, u"KOVA script parameter missing or of the wrong kind"}});
    return ok;
}

// Loads the module into the session (once).
inline bool load()
{
    // Receives the loader's message but goes no further; callers learn only whether loading
    // succeeded.
    std::string error;
    return host::Session::current().plugIns().loadLinked("kovaScriptTest", &entry, error);
}

} // namespace scriptTestModule
