// The document script provider's exports: PDFs by preset (answered in Base64 or uploaded to a
// server path), page JPEGs, proofs of chosen layers and pages, page save information, and the
// folio of the target document extended by further server documents.
#include "inKOVALogicDocScriptProvider.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <memory>
#include <sstream>

#include "goxBase64Utils.h"
#include "goxCachedDoc.h"
#include "goxDocument.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxObjectWriteInterface.h"
#include "goxReportError.h"
#include "goxVersionDetail.h"
#include "goxXMLElement.h"
#include "functionHandling/goxSaveDocToDBHandler.h"
#include "host/CmdUtils.h"
#include "host/DocumentData.h"
#include "host/Graphics.h"
#include "host/LayoutModel.h"
#include "host/PDFExport.h"
#include "inKOVACompatUtils.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicDocDPS.h"
#include "inKOVALogicScriptIDs.h"
#include "inKOVALogicScriptUtils.h"
#include "inKOVALogicUtils.h"
#include "inKOVAStringUtils.h"
#include "placeHandling/goxSpaceUsageModel.h"

namespace {

using Utils = inKOVALogicScriptUtils;
using Factory = inKOVALogicScriptUtils_Factory;

// The bounds and fallback that checkedZoom applies to the XML actions. handleEvent_ExportToJPEG
// takes no zoom from the script and uses kDefaultZoom directly.
constexpr int kMinZoom = 10, kMaxZoom = 800, kDefaultZoom = 200;

// The preview resolution asked for, or the default with the error line when it is out of range
// (also when absent, which reads 0).
int checkedZoom(int zoom, const char* format)
{
    // Both bounds are inclusive: 10 and 800 are kept as they are, while 9, 801 and the 0 of an
    // absent attribute fall through to 200.
    if (zoom >= kMinZoom && zoom <= kMaxZoom)
        return zoom;
    // The arguments are fixed here but the text comes from the caller, so a format passed in must
    // hold exactly four %d in this order: lowest, highest, received, default.
    goxLogMessage::error(GOX_SITE, format, kMinZoom, kMaxZoom, zoom, kDefaultZoom);
    return kDefaultZoom;
}

// The whole of the export file; false (asserted) when it cannot be opened for reading.
bool readExportFile(const host::IDFile& file, std::vector<unsigned char>& bytes)
{
    std::unique_ptr<host::FileStreamRead> readStream = host::StreamUtil::CreateFileStreamRead(file);
    if (!readStream) {
        goxAssert::method(GOX_SITE, "readStream");
        return false;
    }
    // The bytes are copied out before the stream is closed, and assign replaces whatever the
    // vector held before.
    bytes.assign(readStream->bytes().begin(), readStream->bytes().end());
    readStream->Close();
    return true;
}

// A file whose size cannot be determined counts as empty. On an error file_size returns a huge
// value rather than 0, so the comparison is false and the error code, set by then, decides.
// exportPDF does not try to read a file reported as empty.
bool exportFileEmpty(const host::IDFile& file)
{
    std::error_code failed;
    return std::filesystem::file_size(file.GetPath(), failed) == 0 || failed;
}

// The upload of bytes to a server path; a failed one (the write interface answers true for a
// failure) is reported with the path.
bool upload(const std::wstring& path, const std::vector<unsigned char>& bytes, const char* action)
{
    if (!goxObjectWriteInterface::writeFileToPath(path, bytes))
        return true;
    goxLogMessage::error(GOX_SITE, "%s: the upload to %ls failed\n", action, path.c_str());
    return false;
}

// The names of the document layers a version maps.
std::set<std::wstring> mappedLayers(const goxVersionDetail& version)
{
    // Being a set, it holds a document layer once even when several template layers map to it. The
    // template names, the keys of the mapping, play no part in the result.
    std::set<std::wstring> names;
    for (const auto& [templateLayer, mapping] : version.layerMappings)
        names.insert(mapping.documentLayer);
    return names;
}

} // namespace

// The name is fixed, so all exports share this one path. The IDFile is built from UTF-8, which is
// why exportPDF converts the path back with fromUTF8 before it deletes the file.
host::IDFile getPdfFileInfo()
{
    std::wstring path = goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kTmpFolder);
    goxKOVAAssetUtils::appendToPath(path, L"inKOVADocumentExport.pdf");
    return host::IDFile(goxKOVAStringUtils::toUTF8(path));
}

std::vector<std::string> inKOVALogicDocScriptProvider::split(const std::string& text, char delimiter)
{
    std::vector<std::string> pieces;
    split(text, delimiter, pieces);
    return pieces;
}

// Pieces are appended to the vector without clearing it, so a caller can gather several texts in
// one list; the other overload starts from an empty one. For example "1,,3," adds "1", "" and "3".
std::vector<std::string>& inKOVALogicDocScriptProvider::split(const std::string& text, char delimiter,
                                                              std::vector<std::string>& pieces)
{
    std::istringstream in(text);
    for (std::string piece; std::getline(in, piece, delimiter);)
        pieces.push_back(piece);
    return pieces;
}

// Fills the command's own copy of the settings. The two failure codes must stay distinct:
// runPDFExport turns kHostFailure, the unknown preset, into a success without a PDF, but hands
// kScriptFailure on to its caller.
host::ErrorCode inKOVALogicDocScriptProvider::setPDFExportPrefs(host::Command* command, const std::wstring& preset)
{
    host::PDFExportPrefs* pdfExportPrefs = command->query<host::PDFExportPrefs>();
    if (!pdfExportPrefs) {
        goxAssert::method(GOX_SITE, "pdfExportPrefs");
        return kScriptFailure;
    }
    // The session is only tested for being there; the preferences below are reached through
    // QuerySessionPreferences, not through this pointer.
    host::Session* session = inKOVACompatUtils::getCurrentISession();
    if (!session) {
        goxAssert::method(GOX_SITE, "workspace");
        return kScriptFailure;
    }
    const host::PDFExportPresetList* pdfPresetList = host::QuerySessionPreferences<host::PDFExportPresetList>();
    if (!pdfPresetList) {
        goxAssert::method(GOX_SITE, "pdfPresetList");
        return kScriptFailure;
    }
    int32_t index = -1;
    if (!preset.empty()) {
        // A preset named by the caller has no fallback: if the list does not know it, the export
        // is given up rather than made with other settings.
        index = pdfPresetList->GetStyleIndexByName(inKOVAStringUtils::toPMString(preset).text());
        if (index < 0) {
            goxReportError::method(GOX_SITE, "Unknown PDF Preset: %ls", preset.c_str());
            return inKOVALogicScriptIDs::kHostFailure;
        }
    } else {
        // Unlike a named preset, a missing "KOVAworkflow" is no error; the session's settings step
        // in, and nothing is reported.
        index = pdfPresetList->GetStyleIndexByName(u"KOVAworkflow");
        if (index < 0) {
            const host::PDFExportPrefs* appExportPrefs = host::QuerySessionPreferences<host::PDFExportPrefs>();
            if (!appExportPrefs) {
                goxAssert::method(GOX_SITE, "appExportPrefs");
                return kScriptFailure;
            }
            // The copy has to come first, since it would overwrite the two values set after it.
            // Those go into the command's settings only; the session's are read through a const
            // pointer and stay unchanged.
            pdfExportPrefs->CopyPrefs(*appExportPrefs);
            pdfExportPrefs->SetPDFExCompatibilityLevel(15);
            pdfExportPrefs->SetPDFExExportLayers(1);
            return host::kSuccess;
        }
    }
    // The list yields only a reference to the preset; its settings are an interface on that object
    // in the database the reference names. A reference without a database ends in the assertion
    // below.
    const host::UIDRef style = pdfPresetList->GetNthStyleRef(index);
    const host::PDFExportPrefs* exportPrefs =
        style.GetDataBase() ? style.GetDataBase()->query<host::PDFExportPrefs>(style.GetUID()) : nullptr;
    if (!exportPrefs) {
        goxAssert::method(GOX_SITE, "exportPrefs");
        return kScriptFailure;
    }
    // A preset found by name, "KOVAworkflow" included, is taken as it stands: the compatibility
    // level and the layer export are not forced on it as they are in the session fallback.
    pdfExportPrefs->CopyPrefs(*exportPrefs);
    return host::kSuccess;
}

host::ErrorCode inKOVALogicDocScriptProvider::setOutputPages(host::Command* command, const host::UIDRef& document,
                                                            const std::vector<int32_t>& pages)
{
    host::OutputPages* outputPages = command->query<host::OutputPages>();
    if (!outputPages) {
        goxAssert::method(GOX_SITE, "outputPages");
        return kScriptFailure;
    }
    // Clearing first makes sure the command exports only the pages appended below, whatever its
    // list held when it was created.
    outputPages->Clear();
    host::Database* db = document.GetDataBase();
    const host::PageList* pageList = db ? db->query<host::PageList>(db->GetRootUID()) : nullptr;
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return kScriptFailure;
    }
    outputPages->SetMasterDataBase(db);
    inKOVADocumentHelper helper(document);
    // The loop runs over the document and not over the list, so the order and duplicates of the
    // list have no effect: {3, 1, 3} puts out page 1 and then page 3, once each. The list is
    // compared with the number the helper gives for index i, not with i itself. A listed number
    // that no page has is passed over without an error.
    for (int32_t i = 0; i < pageList->GetPageCount(); ++i) {
        if (pages.empty() || std::find(pages.begin(), pages.end(), helper.getPageNumber(i)) != pages.end())
            outputPages->AppendOutputPageUIDRef(host::UIDRef(db, pageList->GetNthPageUID(i)));
    }
    // The name is optional: if the document's data cannot be queried, the output goes without one
    // and the call still succeeds.
    if (const host::DocumentData* theDoc = inKOVALogicUtils::queryDocument(document))
        outputPages->SetName(theDoc->GetName());
    return host::kSuccess;
}

// The result comes in two parts that callers must both look at. An error code means a host
// interface was missing; kSuccess with `written` false means that the preset was unknown or the
// command failed.
host::ErrorCode inKOVALogicDocScriptProvider::runPDFExport(const host::UIDRef& document, const std::wstring& preset,
                                                          const std::vector<int32_t>& pages, const host::IDFile& target,
                                                          bool& written)
{
    written = false;
    // The unique_ptr owns the command to the end of this method; the helpers below get a plain
    // pointer and must not keep it.
    std::unique_ptr<host::Command> pdfExportCmd = host::CmdUtils::CreateCommand(host::kPDFExportCmdBoss);
    if (!pdfExportCmd) {
        goxAssert::method(GOX_SITE, "pdfExportCmd");
        return kScriptFailure;
    }
    const ErrorCode prefs = setPDFExportPrefs(pdfExportCmd.get(), preset);
    if (prefs == inKOVALogicScriptIDs::kHostFailure)
        return host::kSuccess;  // an unknown preset, already reported: no PDF
    if (prefs != host::kSuccess)
        return prefs;
    host::SysFileData* trgSysFileData = pdfExportCmd->query<host::SysFileData>();
    if (!trgSysFileData) {
        goxAssert::method(GOX_SITE, "trgSysFileData");
        return kScriptFailure;
    }
    // The target is the temporary file that exportPDF's callback was given, not the shared export
    // file itself.
    trgSysFileData->Set(target);
    host::PDFSecurityPrefs* securityPrefs = pdfExportCmd->query<host::PDFSecurityPrefs>();
    if (!securityPrefs) {
        goxAssert::method(GOX_SITE, "securityPrefs");
        return kScriptFailure;
    }
    const host::PDFSecurityPrefs* appSecurityPrefs = host::QuerySessionPreferences<host::PDFSecurityPrefs>();
    if (!appSecurityPrefs) {
        goxAssert::method(GOX_SITE, "appSecurityPrefs");
        return kScriptFailure;
    }
    // The security settings are copied from the session whatever preset was chosen, because
    // setPDFExportPrefs fills only the export settings.
    securityPrefs->CopyPrefs(*appSecurityPrefs);
    host::UIFlagData* uiFlagData = pdfExportCmd->query<host::UIFlagData>();
    if (!uiFlagData) {
        goxAssert::method(GOX_SITE, "uiFlagData");
        return kScriptFailure;
    }
    // The export is started by a script, so the command is told to show no user interface.
    uiFlagData->Set(host::UIFlagData::kSuppressUI);
    // The item list names the document as a whole; which of its pages are put out is decided by
    // setOutputPages.
    pdfExportCmd->SetItemList(host::UIDList(document));
    const ErrorCode output = setOutputPages(pdfExportCmd.get(), document, pages);
    if (output != host::kSuccess)
        return output;
    // A failed command shows up only in `written`; the returned code stays kSuccess.
    written = inKOVALogicUtils::processCommand(pdfExportCmd.get());
    return host::kSuccess;
}

host::ErrorCode inKOVALogicDocScriptProvider::exportPDF(const host::UIDRef& document, const std::wstring& preset,
                                                       const std::vector<int32_t>& pages, bool read,
                                                       std::vector<unsigned char>& pdf, bool& written,
                                                       const char* action)
{
    // Both outputs are reset before anything can fail, so no early return leaves a caller with
    // values from before the call.
    written = false;
    pdf.clear();
    // The export writes its file where it is told, through whatever is planted there: it writes
    // into a folder made for it and its bytes are read there, before the file is moved over the
    // export file's name (a link planted there is replaced, never written through or read).
    const std::string exportFile = getPdfFileInfo().GetPath();
    ErrorCode code = host::kSuccess;
    // Each flag keeps a failure apart that the single return value of replaceFileBy cannot tell:
    // `ran` that the callback was reached at all, `unread` that a PDF was written but could not be
    // read back.
    bool ran = false, unread = false;
    // The callback answers true only if the temporary file is to take the export file's place. The
    // result is 0 for success, otherwise an error number that strerror can put into words.
    const int error = goxKOVAAssetUtils::replaceFileBy(exportFile, [&](const std::string& temporary) {
        ran = true;
        const host::IDFile file(temporary);
        code = runPDFExport(document, preset, pages, file, written);
        if (code != host::kSuccess || !written)
            return false;
        // The order of the tests matters: without `read` the file is not touched, and an empty
        // file is accepted with `pdf` left empty. Only a file with content that cannot be read
        // sets `unread`, and this makes the callback refuse the move.
        unread = read && !exportFileEmpty(file) && !readExportFile(file, pdf);
        return !unread;
    }, goxKOVAAssetUtils::kUnflushed);  // read and deleted again at once: a crash loses nothing
    // The export file is written and deleted again by every export; a file refused under its
    // name is left as it was.
    if (error == 0)
        inKOVACompatUtils::deleteFile(goxKOVAStringUtils::fromUTF8(exportFile));
    // Tested ahead of the other outcomes because `code` is kSuccess and `written` is true in this
    // case, so the next test would let it pass.
    if (unread)
        return kScriptFailure;
    // An unknown preset or a failed export leaves here with its own code and without the log line
    // below. If the callback was never reached, `ran` is false and the error number is dealt with
    // below instead.
    if (code != host::kSuccess || (ran && !written))
        return code;
    if (error != 0) {
        goxLogMessage::error(GOX_SITE, "%s: the PDF %s could not be written: %s\n", action, exportFile.c_str(),
                             std::strerror(error));
        // The PDF was made but not moved into place, so it counts as not written and the bytes
        // already read are dropped. Callers then see kSuccess with `written` false and set no
        // return value.
        written = false;
        pdf.clear();
    }
    return host::kSuccess;
}

host::ErrorCode inKOVALogicDocScriptProvider::getPDFReturnData(const host::UIDRef& document, Request* request,
                                                              host::IScript* target, ScriptID methodID,
                                                              const std::wstring& preset, const std::wstring& path,
                                                              const std::vector<int32_t>& pages)
{
    bool written = false;
    std::vector<unsigned char> pdf;
    // With the setting at "no_pdf" the export still runs in full, but its bytes are not read, so
    // zero bytes are encoded and answered or uploaded.
    const bool read = goxLog::it()->getDynamicConfigSetting("getPDFReturnData") != "no_pdf";
    const ErrorCode exported = exportPDF(document, preset, pages, read, pdf, written, "getPDFReturnData");
    // When no PDF was written the code may well be kSuccess; the script then gets no return value,
    // and that is how it can tell this case from a finished export.
    if (exported != host::kSuccess || !written)
        return exported;
    // Base64 makes four characters of every three bytes, so a PDF of 30 MB becomes 40 MB of text;
    // hence the early release of each buffer that is no longer needed.
    std::string base64 = goxBase64Utils::encode(pdf.data(), static_cast<unsigned long>(pdf.size()));
    // Only the PDF's Base64 text and, for an upload, one copy of it are held from here on.
    std::vector<unsigned char>().swap(pdf);
    if (!path.empty()) {
        // The upload carries the characters of the Base64 text, not the PDF's own bytes.
        // xmlAction_savePDFToPath differs in this: it uploads the PDF unencoded.
        const std::vector<unsigned char> bytes(base64.begin(), base64.end());
        std::string().swap(base64);
        if (!upload(path, bytes, "getPDFReturnData"))
            return kScriptFailure;
        Utils::setReturnValue(request, target, methodID, Utils::stringValue(L"OK"));
        return host::kSuccess;
    }
    Utils::setReturnValue(request, target, methodID, Utils::stringValue(goxKOVAStringUtils::toStdWstring(base64)));
    return host::kSuccess;
}

host::ErrorCode inKOVALogicDocScriptProvider::handleEvent_ExportToPDF(Request* request, host::IScript* target,
                                                                     ScriptID methodID)
{
    Utils::serverLog(L"Enter export to PDF", false);
    ErrorCode error = kScriptNothingDone;
    if (!Utils::oneTarget(request, target, error))
        return error;
    std::wstring preset, path;
    // The preset parameter has to be present, and failing to get it ends the call with the error
    // that Utils::get filled in.
    if (!Utils::get(preset, kPreset, request, error)) {
        Utils::serverLog(L"Export to PDF failed - bad parameter", true);
        return error;
    }
    // The server path is optional. Its error goes into a variable of its own that is not looked at
    // again, and an empty path makes getPDFReturnData answer the text instead of uploading it.
    ErrorCode optional = host::kSuccess;
    if (!Utils::get(path, kServerPath, request, optional))
        path.clear();
    // The empty page list stands for all pages. Reference 0 is enough because oneTarget has
    // already turned away requests it does not accept.
    const ErrorCode result = getPDFReturnData(host::MakeUIDList(target).GetRef(0), request, target, methodID, preset, path, {});
    Utils::serverLog(L"Done export to PDF", false);
    return result;
}

host::ErrorCode inKOVALogicDocScriptProvider::handleEvent_ExportToJPEG(Request* request, host::IScript* target,
                                                                      ScriptID methodID)
{
    Utils::serverLog(L"Enter export to JPEG", false);
    ErrorCode result = host::kSuccess;
    if (!Utils::oneTarget(request, target, result))
        return result;
    int32_t pageIndex = 0;
    ErrorCode ignored = host::kSuccess;
    // A missing page index is answered with kScriptNothingDone, not with the error from the
    // lookup. The branch does not return, so the closing log line is written in this case too.
    if (!Utils::get(pageIndex, kPageIndex, request, ignored)) {
        result = kScriptNothingDone;
    } else {
        inKOVADocumentHelper helper(host::MakeUIDList(target).GetRef(0));
        helper.recomposeDocument();
        // The resolution is always the default of 200 here; a script that needs another one can
        // use the proof action with its "zoom" attribute.
        const std::vector<unsigned char> jpeg = helper.getPagePreview(pageIndex, true, kDefaultZoom);
        Utils::setReturnValue(
            request, target, methodID,
            Utils::stringValue(goxKOVAStringUtils::toStdWstring(
                goxBase64Utils::encode(jpeg.data(), static_cast<unsigned long>(jpeg.size())))));
    }
    Utils::serverLog(L"Done export to JPEG", false);
    return result;
}

host::ErrorCode inKOVALogicDocScriptProvider::xmlAction_getDocInfo(Request* request, host::IScript* target,
                                                                  ScriptID methodID, goxDocument& document,
                                                                  const goxXMLElement& element)
{
    const int zoom = checkedZoom(element.getIntValue(L"zoom"),
                                 "Zoom should be in range %d to %d. Received zoom %d. Defaulting to %d.");
    // The handler is built with an empty object reference and an empty context ID and is used for
    // one call only, the page save information at the checked zoom.
    goxSaveDocToDBHandler handler(document, static_cast<goxKOVADocDataHolder::DataChoice>(2), goxKOVAObjectRef(),
                                  goxContextID(), true, static_cast<goxSaveDocToDBHandler::SaveDocToDBCheck>(0), false);
    Utils::setReturnValue(request, target, methodID, Utils::stringValue(handler.getPageSaveInfo(zoom)));
    return host::kSuccess;
}

host::ErrorCode inKOVALogicDocScriptProvider::xmlAction_savePDFToPath(Request* request, host::IScript* target,
                                                                     ScriptID methodID, const host::UIDRef& document,
                                                                     const goxXMLElement& element)
{
    const std::wstring path = element.getAttrValue(L"path");
    const std::wstring profile = element.getAttrValue(L"profile");
    // Without a path the PDF would go nowhere while the script heard "OK".
    if (path.empty()) {
        goxLogMessage::error(GOX_SITE, "savePDFToPath: the \"path\" attribute (the server path that receives the PDF) is missing");
        return kScriptFailure;
    }
    // The test is whether the attribute exists, not whether it has a value: an empty "versionID"
    // still goes to the version lookup here, while xmlAction_getProof treats it as absent.
    if (element.hasAttrKey(L"versionID")) {
        // Only the layers the version maps are exported; a version whose detail cannot be fetched
        // or that maps none of the document's layers exports nothing (not an empty PDF).
        goxVersionDetail version;
        if (!Utils::getVersionDetail(element.getAttrValue(L"versionID"), version, "savePDFToPath"))
            return kScriptFailure;
        inKOVADocumentHelper helper(document);
        // What is kept is the intersection of both sides: if the version maps A, B and X and the
        // document has A, B and C, the result is A and B. X is dropped without a message.
        const std::set<std::wstring> mapped = mappedLayers(version);
        std::set<std::wstring> kept;
        for (const std::wstring& layer : helper.getLayers(false))
            if (mapped.count(layer))
                kept.insert(layer);
        if (kept.empty()) {
            goxLogMessage::error(GOX_SITE, "savePDFToPath: version %ls maps none of the document's layers\n",
                                 element.getAttrValue(L"versionID").c_str());
            return kScriptFailure;
        }
        // This changes the document through the helper and has to happen before exportPDF, which
        // works on the same document. The method does not restore the layers itself.
        helper.setLayers(kept);
    }
    bool written = false;
    std::vector<unsigned char> pdf;
    // An absent "profile" gives an empty preset name and so the default settings of
    // setPDFExportPrefs. All pages are exported, and the bytes are always read, because the upload
    // needs them.
    const ErrorCode exported = exportPDF(document, profile, {}, true, pdf, written, "savePDFToPath");
    if (exported != host::kSuccess || !written)
        return exported;
    if (!upload(path, pdf, "savePDFToPath"))
        return kScriptFailure;
    Utils::setReturnValue(request, target, methodID, Utils::stringValue(L"OK"));
    return host::kSuccess;
}

host::ErrorCode inKOVALogicDocScriptProvider::xmlAction_getProof(Request* request, host::IScript* target,
                                                                ScriptID methodID, const host::UIDList& list,
                                                                goxDocument&, inKOVADocumentHelper* helper,
                                                                const goxXMLElement& element)
{
    if (!helper) {
        goxAssert::method(GOX_SITE, "docHelper");
        return kScriptFailure;
    }
    const std::wstring versionID = element.getAttrValue(L"versionID");
    const std::wstring layer = element.getAttrValue(L"layer");
    // The currently visible layers are the starting point and stay in force if no version is
    // given.
    std::set<std::wstring> layers = helper->getLayers(true);
    if (!versionID.empty()) {
        goxVersionDetail version;
        // A proof of a version that cannot be fetched would show the wrong layers: none is made.
        if (!Utils::getVersionDetail(versionID, version, "getProof"))
            return kScriptFailure;
        // A version with mappings replaces the visible layers instead of adding to them: with A
        // and B visible and a version mapping B and C, the proof shows B and C. A version without
        // mappings leaves A and B.
        if (!version.layerMappings.empty())
            layers = mappedLayers(version);
    }
    // The extra layer joins whichever set was chosen above; naming one that is already in it
    // changes nothing.
    if (!layer.empty())
        layers.insert(layer);
    // Both kinds of proof depend on this call, so it must stay ahead of the branch: the page
    // preview and the PDF export below are made from the document as it is set here.
    helper->setVisibleLayers(layers);
    if (element.getBoolValue(L"jpeg")) {
        const int pageIndex = element.getIntValue(L"pageIndex");
        const int zoom = checkedZoom(element.getIntValue(L"zoom"),
                                     "Zoom should be in range %d to %d.  Received zoom %d. Defaulting to %d.");
        helper->recomposeDocument();
        const std::vector<unsigned char> jpeg = helper->getPagePreview(pageIndex, true, zoom);
        Utils::setReturnValue(
            request, target, methodID,
            Utils::stringValue(goxKOVAStringUtils::toStdWstring(
                goxBase64Utils::encode(jpeg.data(), static_cast<unsigned long>(jpeg.size())))));
        return host::kSuccess;
    }
    // The page numbers of the range, in its order, duplicates kept: each piece read by atoi, so
    // "2-4" is 2 and an empty piece 0.
    std::string range;
    // Only the low byte of each character is kept, which leaves the ASCII digits and commas of a
    // page range unchanged.
    for (wchar_t c : element.getAttrValue(L"pdfPageRange"))
        range += static_cast<char>(c & 0xff);
    std::vector<int32_t> pages;
    // An absent or empty range gives no pieces, hence an empty list and a PDF of all pages. The
    // order gathered here does not reach the PDF: "3,1" gives {3, 1}, but setOutputPages appends
    // page 1 before page 3.
    for (const std::string& piece : split(range, ','))
        pages.push_back(std::atoi(piece.c_str()));
    return getPDFReturnData(list.GetRef(0), request, target, methodID, element.getAttrValue(L"pdfPreset"),
                            element.getAttrValue(L"pdfPath"), pages);
}

// The steps build on each other: the page size is measured on the document as it came, the further
// documents are appended, the result is flattened, and only then is the folio written.
host::ErrorCode inKOVALogicDocScriptProvider::xmlAction_createFolio(Request* request, host::IScript* target,
                                                                   ScriptID methodID, const host::UIDRef& document,
                                                                   const goxXMLElement& element)
{
    const host::DocumentData* theDoc = inKOVALogicUtils::queryDocument(document);
    if (!theDoc) {
        goxAssert::method(GOX_SITE, "theDoc");
        return kScriptNothingDone;
    }
    inKOVADocumentHelper helper(document);
    goxSpaceUsageModel::PageInfo info;
    // The page at index 0 sets the size for the whole folio, both for the appended documents and
    // for the export call; later pages are not measured.
    helper.getPageInfo(info, 0);
    const double width = info.fPage.fRight - info.fPage.fLeft;
    const double height = info.fPage.fBottom - info.fPage.fTop;

    const std::wstring additional = element.getAttrValue(L"additionalDocuments");
    if (!additional.empty()) {
        // The context and the workspace are read once and apply to every document in the list.
        const goxContextID context = Factory::createContextID(element.getAttrValue(L"contextID"));
        const goxWorkspaceID workspace = Factory::createWorkspaceID(element.getAttrValue(L"workspaceID"));
        // Each ID ends with ";"; text after the last one is no ID.
        for (size_t position = 0, end; (end = additional.find(L';', position)) != std::wstring::npos;
             position = end + 1) {
            const std::wstring id = additional.substr(position, end - position);
            const goxKOVAObjectRef reference =
                goxKOVAObjectRef::Factory::createAssetObjectRef(id, goxKOVAObjectRef::Factory::DOCUMENT);
            // An ID that gives no usable reference is skipped and the loop goes on, whereas a
            // document that cannot be opened ends the action.
            if (reference.empty())
                continue;
            // The opened document belongs to this pass of the loop. It has to outlive
            // appendDocument, which is given a reference to it, and is released before the next
            // one is opened.
            std::unique_ptr<goxCachedDoc> opened =
                goxCachedDoc::Factory::open(context, workspace, reference, goxCachedDoc::Factory::Template);
            // The cast gives null for a missing helper as well as for one of another type, so the
            // single test below covers these and a failed open.
            const auto* openedHelper = opened ? dynamic_cast<const inKOVADocumentHelper*>(opened->getHelper()) : nullptr;
            if (!openedHelper) {
                goxLogMessage::error(GOX_SITE, "createFolio: the document %ls could not be opened\n", id.c_str());
                // The action stops with kSuccess but without a return value; a script recognises a
                // finished folio by the "OK" and not by the code. The failures of appending and
                // flattening end the same way.
                return host::kSuccess;
            }
            if (!helper.appendDocument(host::PageSize{width, height, 1.0, 1.0, 0}, openedHelper->getDocumentRef())) {
                goxLogMessage::error(GOX_SITE, "appendDocument failed\n");
                return host::kSuccess;
            }
        }
    }
    // Flattening waits until all documents are appended, so that their layers are covered too.
    if (!helper.flattenDocument()) {
        goxLogMessage::error(GOX_SITE, "flattenDocument failed\n");
        return host::kSuccess;
    }
    // The height is passed before the width, and the casts cut off fractions, so 767.9 becomes
    // 767.
    const int32_t code = inKOVALogicDocDPS::exportFolio(
        theDoc, nullptr, static_cast<int32_t>(height), static_cast<int32_t>(width), element.getAttrValue(L"articleName"),
        element.getAttrValue(L"articleTitle"), element.getAttrValue(L"articleDescription"),
        element.getAttrValue(L"articleKicker"), element.getAttrValue(L"articleByline"));
    // Any code other than 0 goes back to the script unchanged as the result of the action, and no
    // return value is set.
    if (code != 0)
        return code;
    Utils::setReturnValue(request, target, methodID, Utils::stringValue(L"OK"));
    return host::kSuccess;
}
