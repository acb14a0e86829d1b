#pragma once
// The logic plug-in's script provider at application level: one preference object through which
// scripts log in to the KOVA server, run the global XML actions, read, set and load the
// application preferences, open server documents and make a document from a planned page.
#include <string>
#include <vector>

#include "goxPagePlan.h"
#include "host/scripting/Scripting.h"

class goxDocument;
namespace host {
class PlugInRegistrar;
}

class inKOVALogicCmdScriptProvider : public host::PrefsScriptProvider {
public:
    using ScriptID = host::ScriptID;
    using ErrorCode = host::ErrorCode;
    using Request = host::IScriptRequestData;

    // The preference object's class and the application property that reaches it.
    static constexpr ScriptID kObject = host::scriptID("iKLc");
    static constexpr ScriptID kProperty = host::scriptID("iKlc");
    // Methods.
    static constexpr ScriptID kDBConnect = host::scriptID("iKdc");
    static constexpr ScriptID kXMLAction = host::scriptID("iKaq");
    static constexpr ScriptID kGetPreference = host::scriptID("iKgp");
    static constexpr ScriptID kSetValue = host::scriptID("Stsv");
    static constexpr ScriptID kLoadPreferences = host::scriptID("iKlp");
    static constexpr ScriptID kMountPlannedPage = host::scriptID("iKmp");
    static constexpr ScriptID kOpenDBDoc = host::scriptID("iKod");

    inKOVALogicCmdScriptProvider();
    ErrorCode HandleMethod(ScriptID methodID, Request* request, host::IScript* target) override;

    // The document's script object as the method's result: 0, or kScriptNothingDone.
    static ErrorCode setDocScriptReturnValue(goxDocument* document, Request* request, host::IScript* target,
                                             ScriptID methodID);
    // Narrows the plan to the variant (or to the price variant, whose parent's ID the ID becomes).
    static void adaptToPriceVariant(goxPagePlan& plan, std::wstring& variantID);
    // Sets the document's data level to 0.
    static void clearDataChoice(goxDocument* document);

    // The provider's dictionary: the application property and the preference object's methods.
    static std::vector<host::ScriptClassInfo> dictionary();
    // Registers the provider, the plug-in's error string service, the providers on page items,
    // pages and documents, the event object and the page item data property; false when refused.
    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    ErrorCode handleEvent_DBConnect(Request* request, host::IScript* target, ScriptID methodID);
    ErrorCode handleEvent_XMLAction(Request* request, host::IScript* target, ScriptID methodID);
    ErrorCode handleEvent_GetPreference(Request* request, host::IScript* target, ScriptID methodID);
    ErrorCode handleEvent_SetValue(Request* request, host::IScript* target);
    ErrorCode handleEvent_LoadPreferences(Request* request, host::IScript* target);
    ErrorCode handleEvent_MountPlannedPage(Request* request, host::IScript* target, ScriptID methodID);
    ErrorCode handleEvent_OpenDBDoc(Request* request, host::IScript* target, ScriptID methodID);
};
