#pragma once
// Scripting: script objects over the application, documents, pages and page items; the values
// that travel between a script and the host (ScriptData); the request of one script call
// (IScriptRequestData); script providers, which serve the methods and properties of script
// classes; the dictionary through which providers publish those elements; and the host's script
// utilities that providers call (element names, the parameter error utility).
//
// A call from a script is dispatched by the target's script class and the element's ID: the host
// finds the provider registered for that pair (a page item kind falls back to the page item's
// elements), hands it a request holding the arguments under their parameter IDs (or the value of
// a property put), and turns what the provider appended as return data, or the error code it
// answered, into the script's value or error (host/scripting/ScriptEngine.cpp).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "host/PMString.h"
#include "host/UIDList.h"
#include "host/UIDRef.h"

namespace host {

// A four-character script ID ('iKaq'): of a script class, a method, a property or a parameter.
using ScriptID = uint32_t;
constexpr ScriptID scriptID(const char (&code)[5])
{
    return (static_cast<ScriptID>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<ScriptID>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<ScriptID>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<ScriptID>(static_cast<unsigned char>(code[3]));
}
// The four characters of an ID, for messages.
std::string scriptIDText(ScriptID id);

constexpr InterfaceID IID_ISCRIPT = 0x7703;
constexpr InterfaceID IID_IPREFSSCRIPTOBJECT = 0x770A;  // the kind of object DefinePreference defines
constexpr InterfaceID IID_ISCRIPTERRORUTILS = 0x770C;
constexpr InterfaceID IID_ISCRIPTRUNNER = 0x7713;
// The script manager's language of JavaScript.
constexpr int32_t kJavaScriptLanguage = 0x15f01;

// The host's script classes. Text frames, graphic frames, groups, buttons and multi-state
// objects are page items: they answer the page item's elements too.
constexpr ScriptID kScriptApplication = scriptID("capp");
constexpr ScriptID kScriptDocument = scriptID("docu");
constexpr ScriptID kScriptPage = scriptID("page");
constexpr ScriptID kScriptPageItem = scriptID("pitm");
constexpr ScriptID kScriptTextFrame = scriptID("txtf");
constexpr ScriptID kScriptGraphicFrame = scriptID("gfrm");
constexpr ScriptID kScriptGroup = scriptID("grup");
constexpr ScriptID kScriptButton = scriptID("butn");
constexpr ScriptID kScriptMultiState = scriptID("msob");

// The host's own elements.
constexpr ScriptID kScriptActiveDocument = scriptID("pacd");  // application: the front document or null
constexpr ScriptID kScriptDocuments = scriptID("docs");       // application: the open documents
constexpr ScriptID kScriptName = scriptID("pnam");            // document name, page string
constexpr ScriptID kScriptPages = scriptID("pags");           // document: its pages in order
constexpr ScriptID kScriptAllPageItems = scriptID("aPgi");    // document, page: page items, groups entered
constexpr ScriptID kScriptItemID = scriptID("ID  ");          // page item: its UID
constexpr ScriptID kScriptKind = scriptID("kind");            // page item: "text frame", "group", ...
constexpr ScriptID kScriptGeometricBounds = scriptID("gbnd"); // page item: [top, left, bottom, right]
constexpr ScriptID kScriptLayerName = scriptID("lnam");       // page item: its layer's name
constexpr ScriptID kScriptParentPage = scriptID("ppag");      // page item: its page or null
constexpr ScriptID kScriptContents = scriptID("pcnt");        // text frame: the text it shows
constexpr ScriptID kScriptBehaviors = scriptID("bhvs");       // button: its behaviours, one text each
constexpr ScriptID kScriptStates = scriptID("msst");          // multi-state object: its states, one text each

// The host's script error codes; their texts are the host's (scriptErrorText).
constexpr ErrorCode kScriptErrorNotServed = 0x7701;      // no provider serves the element here
constexpr ErrorCode kScriptErrorObjectGone = 0x7702;     // the object's item or document is gone
constexpr ErrorCode kScriptErrorReadOnly = 0x7704;       // a put of a read-only property
constexpr ErrorCode kScriptErrorTooDeep = 0x7706;        // runs nested deeper than the limit
constexpr ErrorCode kScriptErrorProviderFailed = 0x7707; // a provider threw
constexpr ErrorCode kScriptErrorBadValue = 0x7708;       // a value that cannot reach the host
constexpr ErrorCode kScriptErrorRun = 0x7709;            // a script's own error (syntax, throw)
constexpr ErrorCode kScriptErrorWrongParameterType = 0x770D;
// How deep runs may nest (a script whose call runs a further script).
constexpr int kMaxScriptRunDepth = 8;

// ---- Script objects ----

// A script object: a script class and the objects it stands for (normally one; a call on several
// objects holds them all). Remembers the identity of the object's database, so that an object
// of a closed document never follows a reused address.
class IScript {
public:
    static constexpr InterfaceID kIID = IID_ISCRIPT;
    IScript() = default;
    IScript(ScriptID objectClass, const UIDRef& object);
    IScript(ScriptID objectClass, const UIDList& objects);

    ScriptID GetObjectType() const { return fClass; }
    Database* GetDataBase() const { return fObjects.GetDataBase(); }
    // The first object; the null reference for an empty object.
    UIDRef GetUIDRef() const;
    const UIDList& GetUIDList() const { return fObjects; }
    // Whether every object still exists: its database is open (the same one) and the UID lives.
    bool IsValid() const;
    friend bool operator==(const IScript& a, const IScript& b)
    {
        return a.fClass == b.fClass && a.fObjects == b.fObjects && a.fIdentity == b.fIdentity;
    }

private:
    ScriptID fClass = 0;
    UIDList fObjects;
    uint64_t fIdentity = 0;
};

// The objects of a call's target; empty for no target.
UIDList MakeUIDList(const IScript* target);
// The script object of an object: the session workspace is the application, a document's root
// the document, a page a page, a spline, group, button or multi-state object its page item kind.
// Null for anything else and for an object that does not exist.
std::shared_ptr<IScript> QueryScriptObject(const UIDRef& object);

// ---- Values ----

class ScriptData;
using ScriptListData = std::vector<ScriptData>;

// A value of a script call: a boolean (16-bit, true is 1), a string, a real number, a list or a
// script object. The getters answer kSuccess and the value, or kFailure (the output untouched)
// for a value of another kind.
class ScriptData {
public:
    enum class Kind { Empty, Boolean, String, Real, List, Object };
    ScriptData() = default;

    Kind GetKind() const { return fKind; }
    bool IsEmpty() const { return fKind == Kind::Empty; }
    void SetBoolean(int16_t value);
    void SetPMString(const PMString& value);
    void SetPMReal(double value);
    void SetList(const ScriptListData& value);
    void SetObject(const std::shared_ptr<IScript>& object);
    ErrorCode GetBoolean(int16_t* value) const;
    ErrorCode GetPMString(PMString& value) const;
    ErrorCode GetPMReal(double* value) const;
    ErrorCode GetList(ScriptListData& value) const;
    // The script object; null for a value of another kind.
    std::shared_ptr<IScript> QueryObject() const;

    static ScriptData boolean(bool value);
    static ScriptData string(const std::u16string& value);
    static ScriptData real(double value);
    static ScriptData list(const ScriptListData& value);
    static ScriptData object(const std::shared_ptr<IScript>& object);

private:
    Kind fKind = Kind::Empty;
    int16_t fBoolean = 0;
    double fReal = 0;
    std::u16string fString;
    std::shared_ptr<ScriptListData> fList;
    std::shared_ptr<IScript> fObject;
};

// ---- Requests ----

// The scripting context of a request: the language it came from.
struct ScriptRequestContext {
    int32_t language = kJavaScriptLanguage;
};

// One call: the arguments (or a put's value) by parameter ID, whether it is a property get or put,
// and the return data the provider appends per target.
class IScriptRequestData {
public:
    enum class Access { Method, Get, Put, Neither };
    struct ReturnEntry {
        IScript target;
        ScriptID id = 0;
        ScriptData data;
    };

    explicit IScriptRequestData(Access access = Access::Method) : fAccess(access) {}

    bool HasData(ScriptID id) const { return fData.count(id) != 0; }
    // The data of a parameter into `out`: kSuccess, or kFailure when it has none or when the
    // host fails to extract it (FailExtraction).
    ErrorCode ExtractRequestData(ScriptID id, ScriptData& out) const;
    bool IsPropertyGet() const { return fAccess == Access::Get; }
    bool IsPropertyPut() const { return fAccess == Access::Put; }
    Access GetAccess() const { return fAccess; }
    ErrorCode AppendReturnData(const IScript* target, ScriptID id, const ScriptData& data);
    ScriptRequestContext GetRequestContext() const { return {}; }

    // The host's side: the arguments, injected extraction failures, the return data.
    void SetRequestData(ScriptID id, const ScriptData& data) { fData[id] = data; }
    void FailExtraction(ScriptID id) { fFailing.push_back(id); }
    const std::vector<ReturnEntry>& GetReturnData() const { return fReturns; }
    // The first value returned for the target (kFailure, `out` untouched, when none was).
    ErrorCode GetFirstReturnData(const IScript& target, ScriptData& out) const;
    // The parameter that the error utility noted as wrong (0 for none).
    ScriptID GetErrorParameter() const { return fErrorParameter; }
    void SetErrorParameter(ScriptID id) { fErrorParameter = id; }
    // What the provider said about its failure beyond the code (empty for nothing).
    const std::string& GetErrorText() const { return fErrorText; }
    void SetErrorText(const std::string& text) { fErrorText = text; }

private:
    Access fAccess;
    std::map<ScriptID, ScriptData> fData;
    std::vector<ScriptID> fFailing;
    std::vector<ReturnEntry> fReturns;
    ScriptID fErrorParameter = 0;
    std::string fErrorText;
};

// ---- Dictionary ----

enum class ScriptValueKind { None, Boolean, String, Real, List, Object };

struct ScriptParameterInfo {
    ScriptID id = 0;
    std::string name;
    ScriptValueKind kind = ScriptValueKind::String;
    bool optional = false;
};

struct ScriptElementInfo {
    enum class Type { Method, Property };
    ScriptID id = 0;
    std::string name;  // as scripts spell it (lowerCamelCase)
    Type type = Type::Method;
    std::vector<ScriptParameterInfo> parameters;  // methods: in order
    ScriptValueKind result = ScriptValueKind::None;  // a method's result, a property's value
    bool readOnly = false;  // properties; a put still reaches the provider, which refuses it
};

// The elements a provider serves on one script class. A class of its own (a preference object)
// names itself; the host's classes need no name here.
struct ScriptClassInfo {
    ScriptID scriptClass = 0;
    std::vector<ScriptElementInfo> elements;
    std::string name;  // for messages: "page item"
};

// ---- Providers ----

// A script provider serves methods and properties. Both entries answer an error code: 0, or a
// code that the script sees as an error (its text from the error string services).
class CScriptProvider {
public:
    virtual ~CScriptProvider() = default;
    // The base serves nothing: kScriptErrorNotServed.
    virtual ErrorCode HandleMethod(ScriptID methodID, IScriptRequestData* request, IScript* target);
    virtual ErrorCode AccessProperty(ScriptID propertyID, IScriptRequestData* request, IScript* target);
};

// A provider of one singleton object: DefinePreference makes an application property
// (propertyID) that answers one object of class objectID, whose objects are the session
// workspace. The base serves a get of that property; a put of it is refused as read-only.
class PrefsScriptProvider : public CScriptProvider {
public:
    struct Preference {
        ScriptID objectID = 0;
        ScriptID propertyID = 0;
        InterfaceID kind = 0;
    };
    ErrorCode AccessProperty(ScriptID propertyID, IScriptRequestData* request, IScript* target) override;
    const std::vector<Preference>& preferences() const { return fPreferences; }

protected:
    void DefinePreference(ScriptID objectID, ScriptID propertyID, InterfaceID kind = IID_IPREFSSCRIPTOBJECT);

private:
    std::vector<Preference> fPreferences;
};

// What a plug-in registers: a provider with its dictionary; the texts of its error codes.
struct ScriptProviderRegistration {
    uint32_t implementation = 0;
    std::unique_ptr<CScriptProvider> provider;
    std::vector<ScriptClassInfo> dictionary;
};
struct ErrorStringService {
    ErrorCode first = 0;
    ErrorCode last = 0;
    std::map<ErrorCode, std::u16string> texts;
};

class IPMUnknown;

// A plug-in's error string service object: the base looks a code up in the plug-in's error string
// table; a plug-in derives from it to add to the text. The host asks it at every lookup of a code
// in its range, so a text may change from one error to the next.
class CErrorStringService {
public:
    // The plug-in's ID (the first code of its range) and its error string table.
    CErrorStringService(ErrorCode pluginID, std::map<ErrorCode, std::u16string> table)
        : fPluginID(pluginID), fTable(std::move(table)) {}
    virtual ~CErrorStringService() = default;
    ErrorCode GetPluginID() const { return fPluginID; }
    virtual bool HasUserErrorString(ErrorCode code) const { return fTable.count(code) != 0; }
    // The table's text of the code; empty for a code the table does not hold.
    virtual PMString GetUserErrorString(ErrorCode code, IPMUnknown* context = nullptr);

private:
    ErrorCode fPluginID;
    std::map<ErrorCode, std::u16string> fTable;
};

// The text of an error code: the error string service registered for its range that has a text
// for it (a service object is asked afresh each time; an empty answer counts as none), the
// host's own texts, else "script element failed (code N)".
std::u16string scriptErrorText(ErrorCode code);

// ---- Utilities ----

// Names script elements from their IDs (the first name registered for the ID).
class ScriptInfoManager {
public:
    // The element's name; empty for an unknown ID. The kind is the host's (4: any element).
    std::u16string GetElementName(ScriptID id, int32_t kind = 4) const;
    // The element's name on a script class (its own or, for a page item kind, the page item's).
    std::u16string GetClassElementName(ScriptID objectClass, ScriptID id) const;
};

// Parameter errors of a request (utility 0x770C).
class ScriptErrorUtils {
public:
    static constexpr InterfaceID kIID = IID_ISCRIPTERRORUTILS;
    // Notes the parameter as missing: answers kScriptErrorWrongParameterType.
    ErrorCode SetMissingParameterErrorData(IScriptRequestData* request, ScriptID parameter) const;
    // Notes the parameter as having the wrong kind of value and answers the code (not 0; a code
    // of 0 becomes kScriptErrorWrongParameterType).
    ErrorCode SetWrongParameterTypeErrorData(IScriptRequestData* request, ScriptID parameter, ErrorCode code) const;
    // Notes what the failure was about (UTF-8), shown after the code's text, and answers the code.
    ErrorCode SetErrorText(IScriptRequestData* request, ErrorCode code, const std::string& text) const;
};

} // namespace host
