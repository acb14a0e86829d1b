#pragma once
// The logic plug-in's script property on page items: a frame's whole server binding data as one
// string, read as the data holder writes it and replaced through one undoable set-page-item-data
// command.
#include <vector>

#include "host/scripting/Scripting.h"

namespace host {
class PlugInRegistrar;
}

class inKOVALogicPageItemDataHolderScriptProvider : public host::CScriptProvider {
public:
    using ScriptID = host::ScriptID;
    using ErrorCode = host::ErrorCode;
    using Request = host::IScriptRequestData;

    static constexpr ScriptID kPageData = host::scriptID("iKld");

    ErrorCode AccessProperty(ScriptID propertyID, Request* request, host::IScript* target) override;

    static std::vector<host::ScriptClassInfo> dictionary();
    static bool registerWith(host::PlugInRegistrar& registrar);
};
