#pragma once
// The logic plug-in's script provider on documents: XML actions (four of them answered here, their
// document changes rolled back), re-placing objects, binding a layer to a version, relinking,
// mounting planned pages, saving to and updating from the server, and the document's server
// settings as a string property.
#include <map>
#include <string>
#include <vector>

#include "host/scripting/Scripting.h"

class goxXMLElement;
namespace host {
class PlugInRegistrar;
}

class inKOVALogicDocScriptProvider : public host::CScriptProvider {
public:
    using ScriptID = host::ScriptID;
    using ErrorCode = host::ErrorCode;
    using Request = host::IScriptRequestData;

    static constexpr ScriptID kXMLAction = host::scriptID("iKaq");
    static constexpr ScriptID kChangePlaced = host::scriptID("iKcp");
    static constexpr ScriptID kExportToJPEG = host::scriptID("iKej");
    static constexpr ScriptID kExportToPDF = host::scriptID("iKep");
    static constexpr ScriptID kLayerAction = host::scriptID("iKla");
    static constexpr ScriptID kRelinkDocument = host::scriptID("iKld");
    static constexpr ScriptID kMountPlannedPage = host::scriptID("iKmp");
    static constexpr ScriptID kSaveToDB = host::scriptID("iKsd");
    static constexpr ScriptID kUpdate = host::scriptID("iKup");
    static constexpr ScriptID kDocData = host::scriptID("iKdd");

    inKOVALogicDocScriptProvider();
    ErrorCode HandleMethod(ScriptID methodID, Request* request, host::IScript* target) override;
    ErrorCode AccessProperty(ScriptID propertyID, Request* request, host::IScript* target) override;

    static std::vector<host::ScriptClassInfo> dictionary();
    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    ErrorCode handleEvent_XMLAction(Request* request, host::IScript* target, ScriptID methodID);
    ErrorCode handleEvent_ChangePlaced(Request* request, host::IScript* target, ScriptID methodID);
    ErrorCode handleEvent_ExportToJPEG(Request* request, host::IScript* target, ScriptID methodID);
    ErrorCode handleEvent_ExportToPDF(Request* request, host::IScript* target, ScriptID methodID);
    ErrorCode handleEvent_LayerAction(Request* request, host::IScript* target, ScriptID methodID);
    ErrorCode handleEvent_RelinkDocument(Request* request, host::IScript* target);
    ErrorCode handleEvent_MountPlannedPage(Request* request, host::IScript* target, ScriptID methodID);
    ErrorCode handleEvent_SaveToDB(Request* request, host::IScript* target, ScriptID methodID);
    ErrorCode handleEvent_Update(Request* request, host::IScript* target, ScriptID methodID);
    // The local XML actions (their numbers in the table): answered here, not by the document entry.
    ErrorCode runLocalAction(int32_t action, const goxXMLElement& element, Request* request, host::IScript* target,
                             ScriptID methodID);
    // The folio of the document with the pages of the server documents in "additionalDocuments"
    // appended and its layers flattened: "OK", or the folio writer's code.
    ErrorCode xmlAction_createFolio(Request* request, host::IScript* target, ScriptID methodID,
                                    const host::UIDRef& document, const goxXMLElement& element);

    std::map<std::wstring, int32_t> fLocalActions;
};
