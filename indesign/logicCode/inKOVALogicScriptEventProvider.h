#pragma once
// The logic plug-in's script event object: one singleton object (the application property
// kovaEvent) through which event handler scripts, and any other script, talk back to the running
// event of the logic event hub: its named values, the page items it concerns, its document, a
// further frame associated with one of its template items, and a frame it placed destroyed. The
// object holds nothing: every answer comes from the hub at the moment of the call.
#include <vector>

#include "host/scripting/Scripting.h"

namespace host {
class PlugInRegistrar;
}

class inKOVALogicScriptEventProvider : public host::PrefsScriptProvider {
public:
    using ScriptID = host::ScriptID;
    using ErrorCode = host::ErrorCode;
    using Request = host::IScriptRequestData;

    // The preference object's class and the application property that reaches it.
    static constexpr ScriptID kObject = host::scriptID("iKLe");
    static constexpr ScriptID kProperty = host::scriptID("iKm1");
    // Methods.
    static constexpr ScriptID kGetValue = host::scriptID("Gtsv");
    static constexpr ScriptID kSetValue = host::scriptID("Stsv");
    static constexpr ScriptID kAssociate = host::scriptID("iKap");
    static constexpr ScriptID kDestroy = host::scriptID("iKde");
    // Read-only properties.
    static constexpr ScriptID kAllPageItems = host::scriptID("aPgi");
    static constexpr ScriptID kActiveDocument = host::scriptID("pacd");

    inKOVALogicScriptEventProvider();
    ErrorCode HandleMethod(ScriptID methodID, Request* request, host::IScript* target) override;
    ErrorCode AccessProperty(ScriptID propertyID, Request* request, host::IScript* target) override;

    static std::vector<host::ScriptClassInfo> dictionary();
    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    ErrorCode handleEvent_GetValue(Request* request, host::IScript* target, ScriptID returnID);
    ErrorCode handleEvent_SetValue(Request* request, host::IScript* target);
    ErrorCode handleEvent_Associate(Request* request, host::IScript* target);
    ErrorCode handleEvent_Destroy(Request* request, host::IScript* target);
    ErrorCode handleProperty_PageItemList(Request* request, host::IScript* target, ScriptID propertyID);
    ErrorCode handleProperty_ActiveDoc(Request* request, host::IScript* target, ScriptID propertyID);
};
