// The document script provider's exports through scripts over the sample server: PDFs by preset,
// answered or uploaded; page JPEGs; page save information; proofs of chosen layers and pages; PDFs
// stored on the server; and the folio of a document with further server documents appended, read
// back from the folio file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "IinKOVALogicDocCmd.h"
#include "ScriptFixture.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "host/CmdUtils.h"
#include "host/DigitalPublishing.h"
#include "host/DocumentData.h"
#include "host/LayoutCommands.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"
#include "goxBase64Utils.h"
#include "goxLog.h"
#include "host/PDFExport.h"
#include "inKOVALogicDocScriptProvider.h"
#include "inKOVALogicUtils.h"
#include "support/CachedLog.h"
#include "support/JpegDecode.h"
#include "support/LinkSwapper.h"
#include "support/ZipEntries.h"

#include <fstream>

namespace inKOVALogicDocExportScriptTest {

using scripttest::Outcome;

class DocExports : public scripttest::CatalogueScriptTest {
protected:
    void TearDown() override
    {
        host::FolioExport::clearFailures();
        host::PDFExportPresetList::RemovePreset(u"KOVAworkflow");
        host::PDFExportPresetList::RemovePreset(u"Proof");
        CatalogueScriptTest::TearDown();
    }
    // The bytes of Base64 text.
    static std::string decoded(const std::string& base64)
    {
        const std::vector<unsigned char> bytes = goxBase64Utils::decode(base64);
        return std::string(bytes.begin(), bytes.end());
    }
    static bool exportFileGone() { return !std::filesystem::exists(getPdfFileInfo().GetPath()); }
    std::string uploaded(const std::string& path)
    {
        std::string bytes;
        return server->uploadedFile(path, bytes) ? bytes : "(nothing uploaded)";
    }
    // The dynamic log setting "getPDFReturnData".
    void setReturnData(const std::string& value)
    {
        std::ofstream(home.processFolder() + "inKOVALogOptions.xml")
            << "<goxLogOptions><goxDynamicConfig name=\"getPDFReturnData\" value=\"" << value
            << "\" /></goxLogOptions>";
        goxLog::it()->initialise();
    }
    host::UID addLayer(const std::wstring& name)
    {
        return inKOVALogicUtils::getLayerUID(db->GetRootRef(), name, true);
    }
    // A frame on the page (index), so that its PDF page shows a rectangle.
    void addFrameOn(int32_t pageIndex)
    {
        const auto* pages = db->query<host::PageList>(db->GetRootUID());
        const host::UID spread = host::LayoutEngine::spreadOfPage(*db, pages->GetNthPageUID(pageIndex));
        const host::UID layer = db->query<host::Hierarchy>(spread)->children.back();
        // The page's place on its spread, where the new frame's bounds are given.
        const host::Geometry* page = db->query<host::Geometry>(pages->GetNthPageUID(pageIndex));
        const double left = page->innerToParent.tx, top = page->innerToParent.ty;
        auto command = host::CmdUtils::CreateCommand(host::kNewPageItemCmdBoss);
        command->query<host::NewPageItemCmdData>()->Set(host::kSplineItemBoss, host::UIDRef(db, layer),
                                                        host::PMRect{left + 50, top + 50, left + 150, top + 100});
        ASSERT_EQ(host::CmdUtils::ProcessCommand(command.get()), host::kSuccess);
    }
    Outcome xml(const std::string& action) { return call("d.xmlAction('" + action + "');"); }
    Outcome call(const std::string& script) { return scripttest::run("var d = app.activeDocument;\n" + script); }
    Outcome createFolio(const std::string& attributes)
    {
        std::filesystem::remove(folioPath());
        return call("d.xmlAction('<createFolio contextID=\"1\" workspaceID=\"Main\" articleName=\"Cameras\" " + attributes +
                    "/>');");
    }
    static std::string folioPath()
    {
        return goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kFolioFolder)) +
               "article.folio";
    }
    static size_t folioPages()
    {
        size_t n = 0;
        for (const auto& [name, bytes] : kovatest::unzipEntries(folioPath()))
            n += name.rfind("pages/", 0) == 0;
        return n;
    }
    static nlohmann::json folioProperties()
    {
        for (const auto& [name, bytes] : kovatest::unzipEntries(folioPath()))
            if (name == "properties.json")
                return nlohmann::json::parse(bytes);
        return nullptr;
    }
};

// The target's five pages, and those of the server documents each ended by ";" (D3 has one page,
// D5 two); text after the last ";" names no document and empty IDs are skipped. The appended
// pages and the flattened layers are gone afterwards.
TEST_F(DocExports, CreateFolioAppendsTheDocumentsEachEndedBySemicolonAndUndoesIt)
{
    struct Case {
        const char* additional;
        size_t pages;
    };
    const std::string before = dump();
    for (const Case& c : {Case{"", 5}, Case{"D3;D5;", 8}, Case{"D3;D5", 6}, Case{";;", 5}}) {
        SCOPED_TRACE(c.additional);
        const Outcome outcome = createFolio(std::string("additionalDocuments=\"") + c.additional + "\"");
        EXPECT_EQ(outcome.code, 0u) << outcome.text;
        EXPECT_EQ(outcome.text, "OK");
        EXPECT_EQ(folioPages(), c.pages);
        EXPECT_EQ(dump(), before) << "the action's changes are rolled back";
    }
    EXPECT_EQ(folioProperties(), (nlohmann::json{{"NarrowDimension", 612}, {"WideDimension", 792},
                                                 {"ContentStackID", "FolioStackID"}}));
}

TEST_F(DocExports, ALandscapeFirstPageGivesTheWidthAsTheWideDimension)
{
    host::UIDRef document = db->GetRootRef();
    auto setup = host::CmdUtils::CreateCommand(host::kDocSetupCmdBoss);
    setup->query<host::DocSetupCmdData>()->Set(document, host::PageSize{842, 595, 1.0, 1.0, 0});
    ASSERT_EQ(host::CmdUtils::ProcessCommand(setup.get()), host::kSuccess);
    EXPECT_EQ(createFolio("").text, "OK");
    EXPECT_EQ(folioProperties(), (nlohmann::json{{"NarrowDimension", 595}, {"WideDimension", 842},
                                                 {"ContentStackID", "FolioStackID"}}));
}

// A document that cannot be opened stops the action without a folio; a failing folio writer's
// code reaches the script instead of "OK".
TEST_F(DocExports, CreateFolioReportsWhatStoppedIt)
{
    const std::string before = dump();
    kovatest::CachedLog log;
    const Outcome missing = createFolio("additionalDocuments=\"D3;NOSUCH;\"");
    EXPECT_EQ(missing.code, 0u);
    EXPECT_EQ(missing.text, "");
    EXPECT_EQ(log.count("createFolio: the document NOSUCH could not be opened"), 1u);
    EXPECT_FALSE(std::filesystem::exists(folioPath()));
    EXPECT_EQ(dump(), before);

    host::FolioExport::injectFailure(0x1234, u"The folio disk is full");
    const Outcome failed = createFolio("");
    EXPECT_EQ(failed.code, 0x1234u);
    EXPECT_NE(failed.text, "OK");
    EXPECT_EQ(log.count("createArticleFolio failed: The folio disk is full"), 1u);
    EXPECT_EQ(dump(), before);
    // The failed export leaves nothing in the folio folder.
    const std::string folder = folioPath().substr(0, folioPath().size() - std::string("article.folio").size());
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
}

// A link planted under the folio's name is replaced by the folio, never written through: the
// file it points to keeps every byte, a dangling one makes no file outside, and nothing but the
// folio is left in the folio folder. A folio restricted to its owner stays so.
TEST_F(DocExports, CreateFolioNeverWritesThroughALinkUnderItsName)
{
    const std::string victim = home.path() + "/victim.txt";
    const std::string absent = home.path() + "/absent.txt";
    std::string userText;
    for (int i = 0; userText.size() < 1900; ++i)
        userText += "line " + std::to_string(i) + " of the user's own file\n";
    const std::string folio = folioPath();
    const std::string folder = folio.substr(0, folio.size() - std::string("article.folio").size());
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling link" : "link");
        TempHome::write(victim, userText);
        std::filesystem::remove(folio);
        std::filesystem::create_symlink(dangling ? absent : victim, folio);
        const Outcome outcome = call("d.xmlAction('<createFolio contextID=\"1\" workspaceID=\"Main\" articleName=\"Cameras\"/>');");
        EXPECT_EQ(outcome.text, "OK");
        EXPECT_TRUE(TempHome::read(victim) == userText);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(absent)));
        EXPECT_FALSE(std::filesystem::is_symlink(folio));
        EXPECT_EQ(folioPages(), 5u);
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "article.folio" || name == goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::kWorkingFolderMarker))
                << name;
        }
    }

    std::filesystem::permissions(folio, std::filesystem::perms(0600));
    EXPECT_EQ(call("d.xmlAction('<createFolio contextID=\"1\" workspaceID=\"Main\" articleName=\"Cameras\"/>');").text, "OK");
    EXPECT_EQ(std::filesystem::status(folio).permissions(), std::filesystem::perms(0600));

    // A folio the user made read-only is left as it was, and the action does not answer "OK".
    const std::string kept = TempHome::read(folio);
    std::filesystem::permissions(folio, std::filesystem::perms(0444));
    kovatest::CachedLog log;
    const Outcome refused = call("d.xmlAction('<createFolio contextID=\"1\" workspaceID=\"Main\" articleName=\"Other\"/>');");
    EXPECT_NE(refused.text, "OK");
    EXPECT_EQ(log.count("could not be written: " + std::string(std::strerror(EACCES))), 1u);
    EXPECT_TRUE(TempHome::read(folio) == kept);
    EXPECT_EQ(std::filesystem::status(folio).permissions(), std::filesystem::perms(0444));
}

// A named preset, an unknown one, and none (the session's settings with 15 and 1 when there is no
// "KOVAworkflow"); the export file is gone after each.
TEST_F(DocExports, ExportToPDFTakesTheNamedPresetKOVAworkflowOrTheSessionsSettings)
{
    ASSERT_TRUE(host::PDFExportPresetList::AddPreset(u"Proof", 14, 0));
    struct Case {
        const char* preset;
        bool workflow;
        const char* info;
    };
    for (const Case& c : {Case{"Proof", false, "/KovaPreset (Proof) /KovaCompatibilityLevel 14 /KovaExportLayers 0"},
                          Case{"", false, "/KovaPreset () /KovaCompatibilityLevel 15 /KovaExportLayers 1"},
                          Case{"", true, "/KovaPreset (KOVAworkflow) /KovaCompatibilityLevel 16 /KovaExportLayers 0"}}) {
        SCOPED_TRACE(c.info);
        if (c.workflow) {
            ASSERT_TRUE(host::PDFExportPresetList::AddPreset(u"KOVAworkflow", 16, 0));
        }
        const Outcome outcome = call(std::string("d.exportToPDF('") + c.preset + "');");
        ASSERT_EQ(outcome.code, 0u) << outcome.text;
        const std::string pdf = decoded(outcome.text);
        EXPECT_EQ(pdf.rfind("%PDF-1.4", 0), 0u);
        EXPECT_NE(pdf.find(c.info), std::string::npos) << pdf.substr(0, 400);
        EXPECT_NE(pdf.find("/Count 5"), std::string::npos);
        EXPECT_TRUE(exportFileGone());
    }
    kovatest::CachedLog log;
    const Outcome unknown = call("d.exportToPDF('NoSuch');");
    EXPECT_EQ(unknown.code, 0u);
    EXPECT_EQ(unknown.text, "");
    EXPECT_EQ(log.count("Unknown PDF Preset: NoSuch"), 1u);
    EXPECT_TRUE(exportFileGone());
}

// With a path the server gets the PDF's Base64 text and the script "OK"; a failed upload answers
// no "OK"; "no_pdf" leaves the PDF unread.
TEST_F(DocExports, ExportToPDFUploadsTheBase64TextToAPath)
{
    const Outcome answered = call("d.exportToPDF('');");
    const Outcome stored = call("d.exportToPDF('', '/proofs/catalogue.pdf');");
    EXPECT_EQ(stored.code, 0u);
    EXPECT_EQ(stored.text, "OK");
    EXPECT_EQ(uploaded("/proofs/catalogue.pdf"), answered.text);
    EXPECT_EQ(decoded(uploaded("/proofs/catalogue.pdf")).rfind("%PDF-1.4", 0), 0u);
    EXPECT_TRUE(exportFileGone());

    kovatest::CachedLog log;
    ASSERT_TRUE(server->injectFault("/IntegrationAPI/fileupload", "kind=http500&times=1"));
    const Outcome refused = call("d.exportToPDF('', '/proofs/refused.pdf');");
    EXPECT_EQ(refused.code, 0xa7a00u);
    EXPECT_NE(refused.text, "OK");
    EXPECT_EQ(log.count("getPDFReturnData: the upload to /proofs/refused.pdf failed"), 1u);

    setReturnData("no_pdf");
    EXPECT_EQ(call("d.exportToPDF('');").text, "");
    EXPECT_EQ(call("d.exportToPDF('', '/proofs/empty.pdf');").text, "OK");
    EXPECT_EQ(uploaded("/proofs/empty.pdf"), "");
    EXPECT_TRUE(exportFileGone());
}

// A link planted under the export's temporary name (dangling or not) is not written through:
// the file outside keeps every byte, none is made, and the PDF is still answered.
TEST_F(DocExports, TheExportNeverWritesThroughALinkInTheTemporaryFolder)
{
    const std::string exportFile = getPdfFileInfo().GetPath();
    const std::string victim = home.path() + "/victim.pdf";
    const std::string absent = home.path() + "/absent.pdf";
    for (const bool dangling : {false, true}) {
        TempHome::write(victim, "the user's");
        std::filesystem::remove(exportFile);
        std::filesystem::create_symlink(dangling ? absent : victim, exportFile);
        const Outcome answered = call("d.exportToPDF('');");
        EXPECT_EQ(decoded(answered.text).rfind("%PDF-1.4", 0), 0u) << dangling;
        EXPECT_EQ(TempHome::read(victim), "the user's") << dangling;
        EXPECT_FALSE(std::filesystem::exists(absent)) << dangling;
        EXPECT_TRUE(exportFileGone());
    }

    // A hard link to a file elsewhere is replaced too, for an answered PDF and a stored one.
    for (const char* script : {"d.exportToPDF('');", "d.xmlAction('<savePDFToPath path=\"/proofs/linked.pdf\"/>');"}) {
        SCOPED_TRACE(script);
        TempHome::write(victim, "the user's");
        std::filesystem::remove(exportFile);
        std::filesystem::create_hard_link(victim, exportFile);
        const Outcome outcome = call(script);
        EXPECT_EQ(outcome.code, 0u) << outcome.text;
        EXPECT_NE(outcome.text, "");
        EXPECT_EQ(TempHome::read(victim), "the user's");
        EXPECT_EQ(std::filesystem::hard_link_count(victim), 1u);
        EXPECT_TRUE(exportFileGone());
    }
    EXPECT_EQ(uploaded("/proofs/linked.pdf").rfind("%PDF-1.4", 0), 0u);

    // Links swapped over the name while the host writes: none is written through.
    TempHome::write(victim, "the user's");
    const int writes = kovatest::writeWhileSwappingLinks(exportFile, victim, 200, [&] {
        return decoded(call("d.exportToPDF('');").text).rfind("%PDF-1.4", 0) == 0;
    });
    EXPECT_GT(writes, 1);
    EXPECT_EQ(TempHome::read(victim), "the user's");

    // A file made read-only under the name is left as it was: no PDF, and the log says why.
    std::filesystem::remove(exportFile);
    TempHome::write(exportFile, "kept");
    std::filesystem::permissions(exportFile, std::filesystem::perms(0444));
    kovatest::CachedLog log;
    EXPECT_EQ(call("d.exportToPDF('');").text, "");
    EXPECT_EQ(log.count("getPDFReturnData: the PDF " + exportFile + " could not be written: " + std::strerror(EACCES)), 1u);
    EXPECT_EQ(TempHome::read(exportFile), "kept");
    std::filesystem::remove(exportFile);
}

// A racing process of the same user swaps the folder the PDF export or the folio is written in
// for a link to a folder of the user's, again and again, at every step of the export: nothing in
// that folder is written, replaced or removed through the link.
TEST_F(DocExports, TheExportsFolderSwappedForALinkLeavesTheFolderItPointsTo)
{
    const std::string outside = home.path() + "/outside/";
    std::filesystem::create_directories(outside + "sub");
    TempHome::write(outside + "inKOVADocumentExport.pdf", "the user's PDF");
    TempHome::write(outside + "article.folio", "the user's folio");
    TempHome::write(outside + "sub/notes.txt", "the user's notes");
    const auto before = kovatest::folderContents(outside);
    const std::string exportFile = getPdfFileInfo().GetPath();
    struct Case {
        const char* name;
        std::string folder;
        const char* script;
    };
    for (const Case& c : {Case{"PDF export", exportFile.substr(0, exportFile.rfind('/') + 1), "d.exportToPDF('');"},
                          Case{"folio", folioPath().substr(0, folioPath().rfind('/') + 1),
                               "d.xmlAction('<createFolio contextID=\"1\" workspaceID=\"Main\" articleName=\"Cameras\"/>');"}}) {
        SCOPED_TRACE(c.name);
        const size_t swaps = kovatest::writeWhileSwappingFolders(c.folder, outside, 150, 60.0, [&] {
            call(c.script);
            return true;
        });
        EXPECT_GT(swaps, 0u) << "no folder was swapped for a link within the 60 s guard";
        EXPECT_EQ(kovatest::folderContents(outside), before);
    }
}

TEST_F(DocExports, ExportToJPEGAnswersThePagePreviewAtZoom200)
{
    const Outcome jpeg = call("d.exportToJPEG(0);");
    ASSERT_EQ(jpeg.code, 0u) << jpeg.text;
    const std::string bytes = decoded(jpeg.text);
    const kovatest::Decoded image = kovatest::decode(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(image.ok);
    EXPECT_EQ(image.width, 612 * 200 / 100);
    const Outcome outside = call("d.exportToJPEG(99);");
    EXPECT_EQ(outside.code, 0u);
    EXPECT_EQ(outside.text, "");
}

TEST_F(DocExports, GetDocInfoAnswersThePageSaveInformation)
{
    placeP110();
    const std::string before = dump();
    kovatest::CachedLog log;
    const Outcome unzoomed = xml("<getDocInfo/>");
    EXPECT_EQ(unzoomed.code, 0u);
    EXPECT_EQ(log.count("Zoom should be in range 10 to 800. Received zoom 0. Defaulting to 200."), 1u);
    EXPECT_NE(unzoomed.text.find("<VSDI"), std::string::npos) << unzoomed.text.substr(0, 300);
    EXPECT_NE(unzoomed.text.find("V-100"), std::string::npos);
    EXPECT_NE(unzoomed.text.find("P110"), std::string::npos);
    const Outcome zoomed = xml("<getDocInfo zoom=\"100\"/>");
    EXPECT_EQ(zoomed.code, 0u);
    EXPECT_EQ(log.count("Zoom should be in range"), 1u);
    EXPECT_EQ(dump(), before) << "the layer visibility comes back";
}

// The page range by page numbers, in document order, each page once; "2-4" is page 2, and the
// empty piece of "1,,2" page 0 (there is none).
TEST_F(DocExports, GetProofExportsThePagesOfTheRangeWithTheChosenLayers)
{
    addFrameOn(0);
    addFrameOn(2);
    struct Case {
        const char* range;
        size_t pages, rectangles;
    };
    for (const Case& c : {Case{"3,1,3", 2, 2}, Case{"2-4", 1, 0}, Case{"1,,2", 2, 1}, Case{"", 5, 2}}) {
        SCOPED_TRACE(c.range);
        const Outcome proof = xml(std::string("<getProof pdfPageRange=\"") + c.range + "\"/>");
        ASSERT_EQ(proof.code, 0u) << proof.text;
        const std::string pdf = decoded(proof.text);
        EXPECT_NE(pdf.find("/Count " + std::to_string(c.pages)), std::string::npos);
        size_t rectangles = 0;
        for (size_t at = pdf.find(" re S"); at != std::string::npos; at = pdf.find(" re S", at + 1))
            ++rectangles;
        EXPECT_EQ(rectangles, c.rectangles);
    }

    // V-500 maps two layers; with "layer" exactly three are shown for the export.
    for (const wchar_t* name : {L"Hintergrund", L"Produkte DE", L"Notes", L"Other"})
        ASSERT_NE(addLayer(name), host::kInvalidUID);
    const std::string before = dump();
    const Outcome layered = xml("<getProof versionID=\"V-500\" layer=\"Notes\"/>");
    ASSERT_EQ(layered.code, 0u) << layered.text;
    EXPECT_NE(decoded(layered.text).find("/KovaLayers [(Hintergrund) (Produkte DE) (Notes)]"), std::string::npos)
        << decoded(layered.text).substr(0, 500);
    EXPECT_EQ(dump(), before) << "the layer visibility comes back";

    kovatest::CachedLog log;
    const Outcome jpeg = xml("<getProof jpeg=\"1\" pageIndex=\"1\" zoom=\"5\"/>");
    ASSERT_EQ(jpeg.code, 0u);
    const std::string bytes = decoded(jpeg.text);
    EXPECT_TRUE(kovatest::decode(std::vector<unsigned char>(bytes.begin(), bytes.end())).ok);
    EXPECT_EQ(log.count("Zoom should be in range 10 to 800.  Received zoom 5. Defaulting to 200."), 1u);

    // A version that cannot be fetched makes no proof of the wrong layers.
    ASSERT_TRUE(server->injectFault("getMapping", "kind=fault&times=1"));
    const Outcome unknown = xml("<getProof versionID=\"V-200\"/>");
    EXPECT_EQ(unknown.code, 0xa7a00u);
    EXPECT_EQ(log.count("getProof: version V-200 could not be fetched"), 1u);
    EXPECT_TRUE(exportFileGone());
}

TEST_F(DocExports, GetProofAndSplitPiecesLikeALineReader)
{
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(inKOVALogicDocScriptProvider::split("", ','), Pieces{});
    EXPECT_EQ(inKOVALogicDocScriptProvider::split("12", ','), Pieces{"12"});
    EXPECT_EQ(inKOVALogicDocScriptProvider::split("1,,2", ','), (Pieces{"1", "", "2"}));
    EXPECT_EQ(inKOVALogicDocScriptProvider::split("1,2,", ','), (Pieces{"1", "2"}));
    Pieces appended{"0"};
    inKOVALogicDocScriptProvider::split("3", ',', appended);
    EXPECT_EQ(appended, (Pieces{"0", "3"}));
}

// The raw PDF of the version's layers goes to the path; a version mapping none of them, one that
// cannot be fetched and a refused upload export or report nothing as done.
TEST_F(DocExports, SavePDFToPathUploadsThePDFOfTheVersionsLayers)
{
    ASSERT_NE(addLayer(L"Notes"), host::kInvalidUID);
    const std::string before = dump();
    const Outcome saved = xml("<savePDFToPath path=\"/pdfs/catalogue.pdf\" versionID=\"V-100\"/>");
    EXPECT_EQ(saved.code, 0u);
    EXPECT_EQ(saved.text, "OK");
    const std::string pdf = uploaded("/pdfs/catalogue.pdf");
    EXPECT_EQ(pdf.rfind("%PDF-1.4", 0), 0u);
    EXPECT_NE(pdf.find("/KovaLayers [(Products EN)]"), std::string::npos) << pdf.substr(0, 500);
    EXPECT_EQ(dump(), before) << "the deleted layer comes back";
    EXPECT_TRUE(exportFileGone());

    kovatest::CachedLog log;
    struct Case {
        const char* attributes;
        const char* line;
    };
    ASSERT_TRUE(server->injectFault("/IntegrationAPI/fileupload", "kind=http500&times=1"));
    for (const Case& c : {Case{"path=\"/pdfs/refused.pdf\"", "savePDFToPath: the upload to /pdfs/refused.pdf failed"},
                          Case{"path=\"/pdfs/none.pdf\" versionID=\"V-300\"",
                               "savePDFToPath: version V-300 maps none of the document's layers"},
                          Case{"path=\"/pdfs/none.pdf\" versionID=\"V-200\"",
                               "savePDFToPath: version V-200 could not be fetched"}}) {
        SCOPED_TRACE(c.attributes);
        if (std::string(c.attributes).find("V-200") != std::string::npos) {
            ASSERT_TRUE(server->injectFault("getMapping", "kind=fault&times=1"));
        }
        const Outcome failed = xml(std::string("<savePDFToPath ") + c.attributes + "/>");
        EXPECT_EQ(failed.code, 0xa7a00u);
        EXPECT_NE(failed.text, "OK");
        EXPECT_EQ(log.count(c.line), 1u);
    }
    EXPECT_EQ(uploaded("/pdfs/none.pdf"), "(nothing uploaded)");
    EXPECT_EQ(dump(), before);
}

} // namespace inKOVALogicDocExportScriptTest
