#pragma once
// The logic plug-in's script provider on page items: places a server attribute of an object into
// the frame (as text, an asset or a table), and runs an XML action on the frame, which places a
// "placedata" request into it or answers the frame's stored place data.
#include <vector>

#include "host/scripting/Scripting.h"

namespace host {
class PlugInRegistrar;
}

class inKOVALogicPageItemScriptProvider : public host::CScriptProvider {
public:
    using ScriptID = host::ScriptID;
    using ErrorCode = host::ErrorCode;
    using Request = host::IScriptRequestData;

    static constexpr ScriptID kXMLAction = host::scriptID("iKaq");
    static constexpr ScriptID kPlaceAttribute = host::scriptID("iKpa");
    static constexpr ScriptID kPlaceAsset = host::scriptID("iKpg");
    static constexpr ScriptID kPlaceTable = host::scriptID("iKpt");

    ErrorCode HandleMethod(ScriptID methodID, Request* request, host::IScript* target) override;

    static std::vector<host::ScriptClassInfo> dictionary();
    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    ErrorCode HandleEvent_PropertyPlace(Request* request, host::IScript* target, int32_t textType, ScriptID methodID);
    ErrorCode HandleEvent_XMLAction(Request* request, host::IScript* target, ScriptID methodID);
};
