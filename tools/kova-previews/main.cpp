// kova-previews: opens a document file through the host layer's document adaptor and
//   - writes JPEG previews of one page (the page, and the items of its spread) into OUTDIR with
//     their sizes;
//   - applies the master "B-Master" to the last page and prints each page's master;
//   - runs the process folder's event handler scripts (its "scripts" folder) for one event and
//     prints each run's record;
//   - logs two errors (one twice) and draws a copy of the first spread with an error frame.
//
//   kova-previews FILE OUTDIR PAGE
//
// The process folder is the one of HOME. Exits with 0 when every step did its work, else 1 (2 for
// bad arguments).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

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

namespace {

std::string utf8(const std::wstring& text)
{
    return goxKOVAStringUtils::toUTF8(text);
}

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

bool writePreview(const inKOVADocumentHelper& document, int page, bool itemsOnly, const std::string& path)
{
    const std::vector<unsigned char> image = document.getPagePreview(page, itemsOnly, 50);
    int width = 0;
    int height = 0;
    if (image.empty() || !jpegSize(image, width, height))
        return false;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                 static_cast<std::streamsize>(image.size()));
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
    if (argc != 4) {
        std::fprintf(stderr, "usage: kova-previews FILE OUTDIR PAGE\n");
        return 2;
    }
    const std::string out = argv[2];
    const int previewPage = std::atoi(argv[3]);
    host::Session::current().setServerEdition(true);
    inKOVALogicBosses::ensureRegistered();
    goxLog::it()->initialise();
    goxPageFactory::install(&inKOVAPageFactory::instance());
    ingoxKOVALogicEvent::startup();

    inKOVADocumentHelper document(host::UIDRef::gNull);
    if (!document.open(goxKOVAStringUtils::fromUTF8(argv[1]), true)) {
        std::printf("%s could not be opened\n", argv[1]);
        return 1;
    }
    bool ok = true;
    std::printf("%s:\n", argv[1]);
    ok = writePreview(document, previewPage, false, out + "/preview-page.jpg") && ok;
    ok = writePreview(document, previewPage, true, out + "/preview-items.jpg") && ok;

    const int last = document.getNumPages() - 1;
    ok = document.applyMasterPage(L"B-Master", last) && ok;
    std::printf("  applied \"B-Master\" to page index %d\n", last);
    for (int page = 0; page <= last; ++page)
        std::printf("  page index %d: master \"%s\"\n", page, utf8(document.getMasterPageName(page)).c_str());

    // The event: the default handler of the process folder's scripts, with the hub's values.
    host::ScriptHost::current().setCallHandler(eventCall);
    goxKOVALogicEvent::it().afterAddPage(document.getDocumentRef());
    for (const host::ScriptRunRecord& run : host::ScriptHost::current().runs()) {
        std::printf("  script run %s (show errors %d, debugger %d)%s%s\n", run.file.c_str(), run.showError ? 1 : 0,
                    run.invokeDebugger ? 1 : 0, run.error.empty() ? "" : ": ",
                    host::HostText::toUTF8(run.error).c_str());
        for (const std::u16string& line : run.records)
            std::printf("    %s\n", host::HostText::toUTF8(line).c_str());
    }
    ok = !host::ScriptHost::current().runs().empty() && ok;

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
    std::ofstream(out + "/errors-spread-1.svg") << svg;
    std::printf("  error frame drawn: %s/errors-spread-1.svg\n", out.c_str());
    ok = !svg.empty() && ok;

    document.closeDocument(false);
    ingoxKOVALogicEvent::shutdown();
    return ok ? 0 : 1;
}
