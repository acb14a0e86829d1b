#pragma once
// The logic plug-in's script provider on documents: XML actions (four of them answered here, their
// document changes rolled back), re-placing objects, binding a layer to a version, relinking,
// mounting planned pages, saving to and updating from the server, and the document's server
// settings as a string property.
#include <map>
#include <string>
#include <vector>

#include "host/scripting/Scripting.h"

class goxDocument;
class goxXMLElement;
class inKOVADocumentHelper;
namespace host {
class Command;
class IDFile;
class PlugInRegistrar;
}

// The file every PDF export writes and deletes again: "inKOVADocumentExport.pdf" in "tmp".
host::IDFile getPdfFileInfo();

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
    // Parameters of the exports: the page index of a JPEG, the PDF preset and the server path.
    static constexpr ScriptID kPageIndex = host::scriptID("Pgnb");
    static constexpr ScriptID kPreset = host::scriptID("iKpt");
    static constexpr ScriptID kServerPath = host::scriptID("iKph");

    inKOVALogicDocScriptProvider();
    ErrorCode HandleMethod(ScriptID methodID, Request* request, host::IScript* target) override;
    ErrorCode AccessProperty(ScriptID propertyID, Request* request, host::IScript* target) override;

    static std::vector<host::ScriptClassInfo> dictionary();

    // The export command's PDF settings: the named preset, else "KOVAworkflow", else the
    // session's with the compatibility level 15 and layers exported. 1 for an unknown preset
    // (reported), 0xa7a00 for a missing host interface.
    static ErrorCode setPDFExportPrefs(host::Command* command, const std::wstring& preset);
    // The document's pages whose numbers are listed (all for an empty list), in document order,
    // and the document's name as the output's.
    static ErrorCode setOutputPages(host::Command* command, const host::UIDRef& document,
                                    const std::vector<int32_t>& pages);
    // The pieces of the text up to each delimiter, as a line reader gives them: none for empty
    // text, an empty piece between two delimiters, none after a last one.
    static std::vector<std::string> split(const std::string& text, char delimiter);
    static std::vector<std::string>& split(const std::string& text, char delimiter, std::vector<std::string>& pieces);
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
    ErrorCode runLocalAction(int32_t action, const goxXMLElement& element, goxDocument& document, Request* request,
                             host::IScript* target, ScriptID methodID);
    // The "VSDI" page save information of every page at the element's "zoom".
    ErrorCode xmlAction_getDocInfo(Request* request, host::IScript* target, ScriptID methodID, goxDocument& document,
                                   const goxXMLElement& element);
    // A PDF uploaded as it is to "path" ("profile" the preset; with "versionID" only the layers
    // that version maps): "OK".
    ErrorCode xmlAction_savePDFToPath(Request* request, host::IScript* target, ScriptID methodID,
                                      const host::UIDRef& document, const goxXMLElement& element);
    // A JPEG of one page or a PDF of some pages (answered or uploaded), showing the visible layers
    // or those of "versionID", plus "layer".
    ErrorCode xmlAction_getProof(Request* request, host::IScript* target, ScriptID methodID, const host::UIDList& list,
                                 goxDocument& document, inKOVADocumentHelper* helper, const goxXMLElement& element);
    // The folio of the document with the pages of the server documents in "additionalDocuments"
    // appended and its layers flattened: "OK", or the folio writer's code.
    ErrorCode xmlAction_createFolio(Request* request, host::IScript* target, ScriptID methodID,
                                    const host::UIDRef& document, const goxXMLElement& element);

    // One PDF export of the pages (by number; all for none) into the export file, answered in
    // Base64 or, with a path, uploaded as Base64 text with "OK". An unknown preset or a failed
    // export answers 0 and nothing.
    ErrorCode getPDFReturnData(const host::UIDRef& document, Request* request, host::IScript* target,
                               ScriptID methodID, const std::wstring& preset, const std::wstring& path,
                               const std::vector<int32_t>& pages);
    // One PDF export of the pages into the export file, its bytes read into `pdf` when `read`
    // (an empty file gives none). The host writes the PDF into a folder made for it, where it is
    // read, and the file is then moved over the export file, which is deleted again. `written`
    // tells whether the PDF was written and moved into place; a file that could not be is logged
    // under `action`. kScriptFailure when the PDF could not be read.
    ErrorCode exportPDF(const host::UIDRef& document, const std::wstring& preset, const std::vector<int32_t>& pages,
                        bool read, std::vector<unsigned char>& pdf, bool& written, const char* action);
    // The export command made, set up and processed, writing to `target`; `written` tells whether
    // it wrote the file.
    ErrorCode runPDFExport(const host::UIDRef& document, const std::wstring& preset, const std::vector<int32_t>& pages,
                           const host::IDFile& target, bool& written);

    std::map<std::wstring, int32_t> fLocalActions;
};
