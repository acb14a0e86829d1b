#include "GlobalActionsDemo.h"

#include <unzip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "DemoPlacing.h"
#include "PageFinishDemo.h"
#include "goxDocumentHelper.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxObjectRetrievalInterface.h"
#include "goxXMLActionHandler.h"
#include "tools/ToolText.h"

namespace GlobalActionsDemo {

namespace fs = std::filesystem;

using kovaTool::utf8;

std::string packageFolder()
{
    return utf8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kPackageFolder));
}

// Sends one global action and prints it with its answer, the package folder's path shortened to
// "<package>/" (it lies in a temporary home); answers the answer.
std::wstring act(const std::wstring& action)
{
    const std::wstring answer = goxXMLActionHandler::perform(action);
    std::string shown = utf8(answer);
    const std::string package = packageFolder();
    if (shown.rfind(package, 0) == 0)
        shown = "<package>/" + shown.substr(package.size());
    std::printf("  %s\n    -> %s\n", utf8(action).c_str(), shown.c_str());
    return answer;
}

// What the sample server answers on a control path.
std::string control(const std::string& path)
{
    std::vector<unsigned char> answer;
    goxObjectRetrievalInterface::it()->executeRestAPIGet("/_control/" + path, 0, answer);
    return std::string(answer.begin(), answer.end());
}

// The bytes the server keeps under an upload path; empty when none.
std::string uploadedFile(const std::string& path)
{
    const std::string all = control("uploaded-files");
    for (size_t at = 0; all.compare(at, 4, "=== ") == 0;) {
        const size_t eol = all.find('\n', at);
        char* end = nullptr;
        const size_t size = std::strtoul(all.c_str() + at + 4, &end, 10);
        const size_t name = static_cast<size_t>(end - all.c_str()) + 1;
        if (eol == std::string::npos)
            break;
        if (all.compare(name, eol - name, path) == 0)
            return all.substr(eol + 1, size);
        at = eol + 1 + size;
    }
    return std::string();
}

// Prints the entries of the archive file, name and size; answers their names in order.
std::vector<std::string> printEntries(const std::string& file)
{
    std::vector<std::string> names;
    unzFile unz = unzOpen(file.c_str());
    if (!unz)
        return names;
    char comment[64] = {};
    unzGetGlobalComment(unz, comment, sizeof comment);
    for (int rc = unzGoToFirstFile(unz); rc == UNZ_OK; rc = unzGoToNextFile(unz)) {
        unz_file_info info;
        char name[512] = {};
        unzGetCurrentFileInfo(unz, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        std::printf("      %s (%lu bytes)\n", name, info.uncompressed_size);
        names.push_back(name);
    }
    std::printf("      comment \"%s\"\n", comment);
    unzClose(unz);
    return names;
}

// DOC1 as the server keeps it: its document asset's version and, once a document was saved to
// it, the pages of that document.
std::string documentState()
{
    const std::string objects = control("objects");
    pugi::xml_document doc;
    doc.load_buffer(objects.data(), objects.size());
    const pugi::xml_node root = doc.document_element();
    const pugi::xml_node asset = root.find_child_by_attribute("asset", "id", "DOC1");
    const pugi::xml_node saved = root.find_child_by_attribute("object", "id", "DOC1").child("document");
    std::string state = std::string("version ") + asset.attribute("version").value();
    if (saved)
        state += std::string(", a saved document of ") + saved.attribute("pages").value() + " page(s)";
    return state;
}

}  // namespace GlobalActionsDemo

bool globalActionsDemo()
{
    using namespace GlobalActionsDemo;
    const DemoHostLayer hostLayer;
    std::printf("\nGlobal XML actions, as scripts and the server edition send them to the application:\n");
    bool ok = act(L"<clearPackageDirectory/>") == L"OK";
    const std::string package = packageFolder();
    const std::wstring logo = act(L"<downloadFile filePath=\"/BGP-1/optica-logo.png\"/>");
    std::error_code ec;
    fs::create_directories(package + "Links", ec);
    fs::rename(utf8(logo), package + "Links/optica-logo.png", ec);
    ok = ok && !ec;
    // PP1's document beside it, and a text file that is no part of a package.
    goxObjectDetail plannedPage;
    std::unique_ptr<goxDocumentHelper> made = makePlanDocument(plannedPage);
    ok = ok && made && made->saveDocumentAs(goxKOVAStringUtils::fromUTF8(package + "4.indd"), false);
    if (made)
        made->closeDocument(false);
    std::ofstream(package + "notes.txt") << "Proofs go out on Friday.\n";
    std::printf("  the package folder: 4.indd (PP1's document), notes.txt, Links/optica-logo.png (moved there)\n");

    ok = act(L"<uploadPackage path=\"/packages/4.zip\"/>") == L"OK" && ok;
    const std::string stored = uploadedFile("/packages/4.zip");
    std::printf("    the server keeps /packages/4.zip (%zu bytes), entries:\n", stored.size());
    const std::string copy = package + "uploaded.zip";
    std::ofstream(copy, std::ios::binary) << stored;
    const std::vector<std::string> entries = printEntries(copy);
    fs::remove(copy, ec);
    ok = ok && entries == std::vector<std::string>{"4.indd", "Links/optica-logo.png"};

    std::printf("  DOC1 on the server before: %s\n", documentState().c_str());
    ok = act(L"<fetchAndUploadDocument documentID=\"DOC1\" documentName=\"Catalogue 2026.indd\" contextID=\"1\" "
             L"workspaceID=\"Main\" requestURL=\"/restapi/documents/DOC1\"/>") == L"OK" && ok;
    std::printf("  DOC1 on the server after: %s\n", documentState().c_str());

    // The performance report: one row per action, with its count (the times vary from run to run).
    const std::wstring report = goxXMLActionHandler::perform(L"<performance timeUnit=\"ms\"/>");
    std::printf("  <performance timeUnit=\"ms\"/>, the script actions of this run:\n");
    pugi::xml_document doc;
    const std::string text = utf8(report);
    doc.load_buffer(text.data(), text.size());
    const pugi::xml_node actions =
        doc.child("performance").child("statistics").find_child_by_attribute("category", "name", "script action");
    size_t rows = 0;
    for (pugi::xml_node row : actions.children("subCategory")) {
        std::printf("      %-24s %s call(s)\n", row.attribute("name").value(), row.attribute("count").value());
        ++rows;
    }
    return ok && rows > 0;
}
