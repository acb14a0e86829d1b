#pragma once
// The script dictionary of the session: the host's own elements and every loaded plug-in's, by
// script class and ID and by class and name, and the call of one element (the engine's side of
// dispatch). Rebuilt when plug-ins are loaded or forgotten.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/scripting/Scripting.h"

namespace host::scripting {

// One element a provider serves on one class.
struct Binding {
    ScriptID objectClass = 0;
    const ScriptElementInfo* element = nullptr;
    CScriptProvider* provider = nullptr;
};

class Dictionary {
public:
    // The session's dictionary, brought up to date with the loaded plug-ins.
    static Dictionary& current();

    uint64_t generation() const { return fGeneration; }
    const std::vector<Binding>& bindings() const { return fBindings; }
    // The bindings a script object of the class answers, by element name: the class's own, then
    // (for page item kinds) the page item's.
    const std::vector<std::pair<std::string, size_t>>& elementsOf(ScriptID objectClass);
    // Every element name of every class, for the error on an element that a class lacks.
    const std::vector<std::string>& allNames() const { return fAllNames; }
    const Binding* find(ScriptID objectClass, ScriptID id) const;
    ScriptID parentOf(ScriptID objectClass) const;
    std::string className(ScriptID objectClass) const;
    // The first name registered for the ID (any class); empty when none is.
    std::string nameOf(ScriptID id) const;
    std::u16string errorText(ErrorCode code) const;

private:
    void rebuild(uint64_t generation);
    void add(CScriptProvider* provider, const std::vector<ScriptClassInfo>& dictionary);

    uint64_t fGeneration = ~uint64_t(0);
    std::vector<Binding> fBindings;
    std::map<std::pair<ScriptID, ScriptID>, size_t> fByID;
    std::map<ScriptID, std::vector<std::pair<std::string, size_t>>> fByClass;
    std::map<ScriptID, std::string> fClassNames;
    std::vector<std::string> fAllNames;
    std::vector<ErrorStringService> fErrorStrings;
    struct ServiceRange {
        ErrorCode first = 0;
        ErrorCode last = 0;
        CErrorStringService* service = nullptr;
    };
    std::vector<ServiceRange> fErrorServices;
    // Elements that a plug-in's preference definitions add to the application.
    std::vector<std::unique_ptr<ScriptElementInfo>> fDefined;
};

// The host's own provider (the application's, documents', pages' and page items' elements).
CScriptProvider& hostProvider();
const std::vector<ScriptClassInfo>& hostDictionary();

// Calls the element on the target with the request (a method, or a property get or put): the
// provider's code, with a provider's exception turned into kScriptErrorProviderFailed (its text
// in `failure`). An object that no longer exists answers kScriptErrorObjectGone and reaches no
// provider.
ErrorCode callElement(const Binding& binding, IScriptRequestData& request, IScript& target, std::string& failure);

} // namespace host::scripting
