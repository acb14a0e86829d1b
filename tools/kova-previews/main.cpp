// kova-previews: opens a document file through the host layer's document adaptor and
//   - writes JPEG previews of one page (the page, and the items of its spread) into OUTDIR with
//     their sizes;
//   - applies the master "B-Master" to the last page and prints each page's master;
//   - runs the process folder's event handler scripts (its "scripts" folder) for one event and
//     prints each run's record (none there: says so, and goes on);
//   - logs two errors (one twice) and draws a copy of the first spread with an error frame.
//
//   kova-previews FILE OUTDIR PAGE   (--help: the usage)
//
// PAGE is the page's 0-based index, or its name with or without its section prefix (name:TEXT for
// a name that is a number). The process folder is the one of HOME. OUTDIR is made when it is
// missing, once the page is found. A document without "B-Master" keeps its masters. Exits with 0
// when every step did its work, else 1 with a line naming the step, having removed what it wrote
// (2 for bad arguments).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "goxKOVAAssetUtils.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxPageFactory.h"
#include "host/HostText.h"
#include "host/ScriptRunner.h"
#include "host/Session.h"
#include "host/SpreadDrawing.h"
#include "host/LayoutModel.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicBosses.h"
#include "inKOVAPageFactory.h"
#include "ingoxKOVALogicEvent.h"
#include "tools/ToolSupport.h"
#include "tools/ToolText.h"

namespace {

const char* const kUsage = "usage: kova-previews FILE OUTDIR PAGE\n";
const char* const kHelp =
    "\nOpens a document file through the host layer and writes JPEG previews of one page into OUTDIR\n"
    "(preview-page.jpg, preview-items.jpg), applies the master \"B-Master\" to the last page, runs the\n"
    "event handler scripts of the process folder ($HOME/kova-gox/indesign/scripts; none there: no\n"
    "event script is run) for one event, and draws the first spread with an error frame\n"
    "(OUTDIR/errors-spread-1.svg).\n"
    "\nArguments:\n"
    "  FILE        the document file\n"
    "  OUTDIR      the folder for the previews and the drawing (made when it is missing)\n"
    "  PAGE        the page: its 0-based index (0 is the first page), or its name as its section\n"
    "              numbers it, with or without the prefix (A-12 or 12); a name that is a number is\n"
    "              given as name:TEXT (name:2 is the page named \"2\")\n"
    "  -h, --help  this help\n"
    "\nA document without the master \"B-Master\" keeps its masters. Nothing is written when the page is\n"
    "not in the document, and what was written is removed again when a later step fails.\n"
    "\nExit codes: 0 every step did its work; 1 a step failed (named on standard error); 2 bad usage.\n"
    "\nExample:\n"
    "  kova-previews samples/templates/catalogue.json /tmp/previews 1\n";

int fail(const std::string& what)
{
    std::fprintf(stderr, "kova-previews: %s\n", what.c_str());
    return 1;
}

// Every page of the document, whichever section it lies in (the helper's page count leaves out
// some sections' pages by its own rule).
int pageCount(const inKOVADocumentHelper& document)
{
    host::Database* db = document.getDocumentRef().GetDataBase();
    const auto* pages = db ? db->query<host::PageList>(db->GetRootUID()) : nullptr;
    return pages ? pages->GetPageCount() : 0;
}

// The page's index from a PAGE argument: a 0-based index, or a page's name as its section numbers
// it, with or without the section's prefix ("A-12" or "12"); -1 when the document has no such page.
int findPage(const inKOVADocumentHelper& document, const std::string& page)
{
    const int count = pageCount(document);
    char* end = nullptr;
    const long index = std::strtol(page.c_str(), &end, 10);
    if (!page.empty() && !*end)
        return index >= 0 && index < count ? static_cast<int>(index) : -1;
    const std::string name = page.rfind("name:", 0) == 0 ? page.substr(5) : page;
    for (int i = 0; i < count; ++i) {
        const std::string plain = goxKOVAStringUtils::toUTF8(document.getPageNumberStr(i));
        if (plain == name || goxKOVAStringUtils::toUTF8(document.getPageNumberPrefix(i)) + plain == name)
            return i;
    }
    return -1;
}

// The pages' names, as PAGE takes them, separated by commas.
std::string pageNames(const inKOVADocumentHelper& document)
{
    std::string names;
    for (int i = 0, count = pageCount(document); i < count; ++i)
        names += (i ? ", " : "") + goxKOVAStringUtils::toUTF8(document.getPageNumberPrefix(i) + document.getPageNumberStr(i));
    return names;
}

// Whether the document has a master spread of that name ("B-Master").
bool hasMaster(const inKOVADocumentHelper& document, const std::u16string& name)
{
    host::Database* db = document.getDocumentRef().GetDataBase();
    const auto* masters = db ? db->query<host::MasterSpreadList>(db->GetRootUID()) : nullptr;
    for (int32_t i = 0; masters && i < masters->GetMasterSpreadCount(); ++i) {
        const auto* master = db->query<host::MasterSpread>(masters->GetNthMasterSpreadUID(i));
        if (master && master->GetName() == name)
            return true;
    }
    return false;
}

// What a run wrote into OUTDIR, removed again when a step fails: its files, and the folder when
// the run made it.
struct Written {
    std::string folder;
    bool madeFolder = false;
    std::vector<std::string> files;

    void removeAll() const
    {
        std::error_code ignored;
        for (const std::string& file : files)
            std::filesystem::remove(file, ignored);
        if (madeFolder)
            std::filesystem::remove_all(folder, ignored);
    }
};

using kovaTool::utf8;

// The pixel size in a JPEG's start-of-frame segment; false when there is none.
bool jpegSize(const std::vector<unsigned char>& bytes, int& width, int& height)
{
    for (size_t i = 2; i + 9 < bytes.size();) {
        if (bytes[i] != 0xff)
            return false;
        const unsigned char marker = bytes[i + 1];
        const size_t length = static_cast<size_t>(bytes[i + 2] << 8 | bytes[i + 3]);
        if (marker == 0xc0 || marker == 0xc2) {
            height = bytes[i + 5] << 8 | bytes[i + 6];
            width = bytes[i + 7] << 8 | bytes[i + 8];
            return true;
        }
        i += 2 + length;
    }
    return false;
}

bool writePreview(const inKOVADocumentHelper& document, int page, bool itemsOnly, const std::string& path, Written& written)
{
    const std::vector<unsigned char> image = document.getPagePreview(page, itemsOnly, 50);
    int width = 0;
    int height = 0;
    if (image.empty() || !jpegSize(image, width, height)) {
        fail("no preview of page index " + std::to_string(page) + (itemsOnly ? " (items only)" : ""));
        return false;
    }
    std::string error;
    written.files.push_back(path);
    if (!kovaTool::writeFile(path, image.data(), image.size(), error)) {
        fail(error);
        return false;
    }
    std::printf("  preview of page index %d%s at 50%%: %dx%d pixels, %zu bytes: %s\n", page,
                itemsOnly ? " (items only)" : "", width, height, image.size(), path.c_str());
    return true;
}

// Hands a script's call(name, value) to the event hub: "get" reads a value, anything else sets one.
std::u16string eventCall(const std::u16string& name, const std::u16string& value)
{
    goxKOVALogicEvent& hub = goxKOVALogicEvent::it();
    const std::wstring wide = goxKOVAStringUtils::fromUTF16(value);
    const std::wstring answer = name == u"get" ? hub.getValue(wide)
                                               : (hub.setValue(goxKOVAStringUtils::fromUTF16(name), wide) ? L"1" : L"0");
    return host::HostText::fromUTF8(utf8(answer));
}

} // namespace

int main(int argc, char** argv)
{
    if (kovaTool::wantsHelp(argc, argv))
        return kovaTool::help(kUsage, kHelp);
    if (argc != 4)
        return kovaTool::badUsage("kova-previews", argc < 4 ? "FILE, OUTDIR and PAGE are needed" : "too many arguments",
                                  kUsage);
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-' && argv[i][1] != '\0')
            return kovaTool::badUsage("kova-previews", std::string("unknown option ") + argv[i], kUsage);
    }
    const std::string out = argv[2];
    std::error_code made;
    if (!std::filesystem::is_directory(out, made) && std::filesystem::exists(out, made))
        return fail("the output folder " + out + " is a file, not a folder");
    host::Session::current().setServerEdition(true);
    inKOVALogicBosses::ensureRegistered();
    goxLog::it()->initialise();
    goxPageFactory::install(&inKOVAPageFactory::instance());
    ingoxKOVALogicEvent::startup();

    inKOVADocumentHelper document(host::UIDRef::gNull);
    if (!document.open(goxKOVAStringUtils::fromUTF8(argv[1]), true)) {
        return fail(std::string("the document ") + argv[1] + " could not be opened");
    }
    const int previewPage = findPage(document, argv[3]);
    if (previewPage < 0) {
        const std::string message = std::string("no page ") + argv[3] + " in " + argv[1] + " (a 0-based index below " +
                                    std::to_string(pageCount(document)) + ", or a page name: " + pageNames(document) + ")";
        document.closeDocument(false);
        return fail(message);
    }
    // The folder is made only once the page is known, so that a wrong PAGE leaves nothing behind.
    Written written;
    written.folder = out;
    if (!std::filesystem::is_directory(out, made)) {
        if (!std::filesystem::create_directories(out, made) || made) {
            document.closeDocument(false);
            return fail("cannot make the output folder " + out + ": " + made.message());
        }
        written.madeFolder = true;
        std::printf("made the output folder %s\n", out.c_str());
    }
    bool ok = true;
    std::printf("%s:\n", argv[1]);
    ok = writePreview(document, previewPage, false, out + "/preview-page.jpg", written) && ok;
    ok = writePreview(document, previewPage, true, out + "/preview-items.jpg", written) && ok;

    const int last = document.getNumPages() - 1;
    if (!hasMaster(document, u"B-Master")) {
        std::printf("  no master \"B-Master\" in %s: none applied\n", argv[1]);
    } else if (document.applyMasterPage(L"B-Master", last)) {
        std::printf("  applied \"B-Master\" to page index %d\n", last);
    } else {
        ok = false;
        fail("the master \"B-Master\" could not be applied to page index " + std::to_string(last));
    }
    for (int page = 0; page <= last; ++page)
        std::printf("  page index %d: master \"%s\"\n", page, utf8(document.getMasterPageName(page)).c_str());

    // The event: the default handler of the process folder's scripts, with the hub's values.
    host::ScriptHost::current().setCallHandler(eventCall);
    goxKOVALogicEvent::it().afterAddPage(document.getDocumentRef());
    for (const host::ScriptRunRecord& run : host::ScriptHost::current().runs()) {
        std::printf("  script run %s (show errors %d, debugger %d)%s%s\n",
                    std::filesystem::path(run.file).filename().string().c_str(), run.showError ? 1 : 0,
                    run.invokeDebugger ? 1 : 0, run.error.empty() ? "" : ": ",
                    host::HostText::toUTF8(run.error).c_str());
        for (const std::u16string& line : run.records)
            std::printf("    %s\n", host::HostText::toUTF8(line).c_str());
    }
    if (host::ScriptHost::current().runs().empty())
        std::printf("  no event handler script in %s: no event script run\n",
                    utf8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kScriptsFolder)).c_str());

    goxLog::it()->startLogMonitoring();
    goxLog::it()->log(goxLog::error, "kova-previews", "", std::string("Price of 'Lamp' could not be read"), true);
    goxLog::it()->log(goxLog::warning, "kova-previews", "", std::string("Only a warning"), true);
    goxLog::it()->log(goxLog::error, "kova-previews", "", std::string("Template 'Offer' not found"), true);
    goxLog::it()->log(goxLog::error, "kova-previews", "", std::string("Price of 'Lamp' could not be read"), true);
    document.displayErrorsOnDocument();
    goxLog::it()->stopLogMonitoring(true);
    // Composes the frame's text, as the host does when it idles.
    host::Session::current().runIdleTasks();
    host::Database* db = document.getDocumentRef().GetDataBase();
    const std::string svg =
        host::SpreadDrawing::toSVG(*db, db->query<host::SpreadList>(db->GetRootUID())->GetNthSpreadUID(0));
    std::string error;
    if (!svg.empty())
        written.files.push_back(out + "/errors-spread-1.svg");
    if (svg.empty() || !kovaTool::writeFile(out + "/errors-spread-1.svg", svg, error)) {
        fail(svg.empty() ? "the first spread could not be drawn" : error);
        ok = false;
    } else {
        std::printf("  error frame drawn: %s/errors-spread-1.svg\n", out.c_str());
    }

    document.closeDocument(false);
    ingoxKOVALogicEvent::shutdown();
    if (!ok) {
        written.removeAll();
        std::fprintf(stderr, "kova-previews: a step failed; what it wrote into %s was removed\n", out.c_str());
    }
    return ok ? 0 : 1;
}
