#pragma once
// The logic plug-in's script provider on pages: places a server object on the page relative to its
// margins, runs a "placedata" XML action relative to the page and answers the resulting place
// data, and offers the page's place data holder as a string property.
#include <vector>

#include "host/scripting/Scripting.h"

namespace host {
class PlugInRegistrar;
}

class inKOVALogicPageScriptProvider : public host::CScriptProvider {
public:
    using ScriptID = host::ScriptID;
    using ErrorCode = host::ErrorCode;
    using Request = host::IScriptRequestData;

    static constexpr ScriptID kXMLAction = host::scriptID("iKaq");
    static constexpr ScriptID kObjectPlace = host::scriptID("iKtp");
    static constexpr ScriptID kPlaceData = host::scriptID("iKpd");

    ErrorCode HandleMethod(ScriptID methodID, Request* request, host::IScript* target) override;
    ErrorCode AccessProperty(ScriptID propertyID, Request* request, host::IScript* target) override;

    static std::vector<host::ScriptClassInfo> dictionary();
    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    ErrorCode handleEvent_ObjectPlace(Request* request, host::IScript* target, ScriptID methodID);
    ErrorCode handleEvent_XMLAction(Request* request, host::IScript* target, ScriptID methodID);
};
