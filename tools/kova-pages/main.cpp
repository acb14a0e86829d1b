// kova-pages: opens a document file through the host layer's document adaptor, as the logic
// plug-in does, and prints each page's index, number and prefix, its page, margin and column
// boxes, its space usage text and its page template XML, then the document's layers (visible
// ones marked), then the page factory's walk of the document: each item's kind, spread, page
// index and layer, each text frame's text range followed by its tables and inline items with the
// text indexes of their anchors, master items last; and the item that the page factory finds at
// the centre of the first inline item.
// With --script, it runs the script file over the opened document instead (through the host's
// JavaScript runner, the document being the active one) and prints the lines the script printed,
// then its error when it failed.
//
//   kova-pages FILE [--script SCRIPT]   (kova-pages --help: the usage)
//
// Exits with 0 when the document opened and every page could be read (the script ran), else 1
// with a line saying what failed (2 for bad arguments).
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "goxKOVAStringUtils.h"
#include "goxPageTemplateFrameData.h"
#include "goxSpaceUsageModel.h"
#include "host/DocumentCommands.h"
#include "host/HostText.h"
#include "host/LayoutUtils.h"
#include "host/ScriptRunner.h"
#include "host/Session.h"
#include "goxDocument.h"
#include "goxLocation.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "host/LayoutEngine.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicBosses.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageFactory.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemIterator.h"
#include "inKOVAPageItemTableIterator.h"
#include "inKOVAPageItemTextHelper.h"
#include "tools/ToolSupport.h"
#include "tools/ToolText.h"

namespace {

const char* const kUsage = "usage: kova-pages FILE [--script SCRIPT]\n";
const char* const kHelp =
    "\nOpens a document file through the host layer and prints its pages (number, prefix, page,\n"
    "margin and column boxes, space usage, page template), its layers and the page factory's walk\n"
    "of its items.\n"
    "\nOptions:\n"
    "  --script SCRIPT  run the JavaScript file over the opened document instead and print its lines\n"
    "  -h, --help       this help\n"
    "\nExit codes: 0 done; 1 the document or a page could not be read, or the script failed; 2 bad usage.\n"
    "\nExample:\n"
    "  kova-pages samples/templates/catalogue.json --script samples/scripts/demo.jsx\n";

using kovaTool::utf8;

std::string box(const goxSpaceUsageModel::Rectangle& r)
{
    char text[128];
    std::snprintf(text, sizeof text, "(%g, %g, %g, %g)", r.fLeft, r.fTop, r.fRight, r.fBottom);
    return text;
}

const char* kindName(inKOVALogicUtils::PageItemKind kind)
{
    using Kind = inKOVALogicUtils::PageItemKind;
    switch (kind) {
    case Kind::Text: return "text frame";
    case Kind::Asset: return "graphic frame";
    case Kind::Group: return "group";
    case Kind::MultiState: return "multi-state object";
    case Kind::Button: return "button";
    case Kind::Table: return "table";
    default: return "item";
    }
}

// The page factory's walk: text, graphic and group items, members, tables (whole) and inline
// items, master spreads last. Answers the first inline item met (the null reference for none).
host::UIDRef printWalk(const inKOVADocumentHelper& document)
{
    const goxPageItemFilter filter(true, true, true, true, true, false, true, true, false, false);
    inKOVAPageItemIterator items(filter, &document);
    std::map<host::UID, int> anchors;  // tables and inline items of the last text frame
    host::UIDRef firstInline = host::UIDRef::gNull;
    std::printf("  page factory walk:\n");
    while (items.hasNext()) {
        const host::UIDRef item = items.getCurrent();
        const inKOVALogicUtils::PageItemKind kind = inKOVALogicUtils::getPageItemKind(item);
        const auto anchor = anchors.find(item.GetUID());
        const bool anchored = anchor != anchors.end();
        std::printf("    %s%s %u: spread %d, page %d, layer \"%s\"", anchored ? "  " : "", kindName(kind), item.GetUID(),
                    items.getSpreadNumber(), items.getPageIndex(), utf8(inKOVAPageItemHelper::getLayerName(item)).c_str());
        if (anchored) {
            const bool isTable = kind == inKOVALogicUtils::PageItemKind::Table;
            if (!isTable) {
                const host::PMRect b = host::LayoutEngine::pasteboardBounds(*item.GetDataBase(), item.GetUID());
                std::printf(", inline %g x %g", b.Width(), b.Height());
                if (firstInline == host::UIDRef::gNull)
                    firstInline = item;
            }
            std::printf(", at text index %d", anchor->second);
        }
        if (kind == inKOVALogicUtils::PageItemKind::Text) {
            const inKOVAPageItemTextHelper text(item);
            long first = 0, last = 0, storyLast = 0;
            text.getTextRange(first, last, storyLast, nullptr, nullptr);
            std::printf("; text %ld to %ld of a story ending at %ld", first, last, storyLast);
            inKOVAPageItemTableIterator children(filter);
            children.setParentTextItem(&text);
            while (children.hasNext())
                anchors[children.getCurrent().GetUID()] = children.getTextIndex();
        }
        std::printf("\n");
    }
    return firstInline;
}

// Runs the script file over the open document and prints its lines; true when it ran.
bool runScript(const std::string& path)
{
    const host::ScriptUtils* scripts = host::QueryUtils<host::ScriptUtils>();
    std::unique_ptr<host::IScriptRunner> runner = scripts ? scripts->QueryScriptRunner(host::IDFile(path)) : nullptr;
    if (!runner) {
        std::printf("no script runner\n");
        return false;
    }
    host::RunScriptParams params;
    params.SetShowErrorAlert(false);
    const bool ok = runner->RunFile(params) == host::kSuccess;
    const host::ScriptRunRecord& run = host::ScriptHost::current().runs().back();
    std::printf("%s:\n", path.c_str());
    for (const std::u16string& line : run.records)
        std::printf("  %s\n", host::HostText::toUTF8(line).c_str());
    if (!ok) {
        // A failure before any line ran (a file that cannot be read) has no line to name.
        const std::string line = params.GetErrorLine() >= 0 ? " at line " + std::to_string(params.GetErrorLine()) : "";
        std::printf("  script error %d%s: %s\n", params.GetErrorCode(), line.c_str(),
                    host::HostText::toUTF8(run.error).c_str());
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (kovaTool::wantsHelp(argc, argv))
        return kovaTool::help(kUsage, kHelp);
    std::string script;
    if (argc == 4 && std::string(argv[2]) == "--script")
        script = argv[3];
    if (argc < 2)
        return kovaTool::badUsage("kova-pages", "no document file given", kUsage);
    if (argc != 2 && script.empty())
        return kovaTool::badUsage("kova-pages", std::string("unexpected argument ") + argv[2], kUsage);
    if (argv[1][0] == '-')
        return kovaTool::badUsage("kova-pages", std::string("unknown option ") + argv[1], kUsage);
    host::Session::current().setServerEdition(true);
    inKOVALogicBosses::ensureRegistered();

    inKOVADocumentHelper document(host::UIDRef::gNull);
    if (!document.open(goxKOVAStringUtils::fromUTF8(argv[1]), true)) {
        std::fprintf(stderr, "kova-pages: the document %s could not be opened\n", argv[1]);
        return 1;
    }
    if (!script.empty()) {
        const bool ran = runScript(script);
        document.closeDocument(false);
        if (!ran)
            std::fprintf(stderr, "kova-pages: the script %s failed\n", script.c_str());
        return ran ? 0 : 1;
    }
    std::printf("%s: %d spreads; %d pages that count\n", argv[1], document.getNumSpreads(), document.getNumPages());
    bool ok = true;
    int page = 0;
    for (;; ++page) {
        goxSpaceUsageModel::PageInfo info;
        if (!document.getPageInfo(info, page))
            break;
        std::printf("  page %d: number %d, string \"%s\", prefix \"%s\", spread %d\n", page, info.fPageNumber,
                    utf8(document.getPageNumberStr(page)).c_str(), utf8(document.getPageNumberPrefix(page)).c_str(),
                    document.getSpreadIndex(page));
        std::printf("    page %s, margins %s\n", box(info.fPage).c_str(), box(info.fMargin).c_str());
        for (size_t c = 0; c < info.fColumns.size(); ++c)
            std::printf("    column %zu %s\n", c + 1, box(info.fColumns[c]).c_str());
        std::printf("    space usage:\n");
        const std::string usage = utf8(info.toString());
        size_t start = 0;
        for (size_t end = usage.find('\n'); end != std::string::npos; start = end + 1, end = usage.find('\n', start))
            std::printf("      %s\n", usage.substr(start, end - start).c_str());
        std::printf("    page template: %s\n",
                    utf8(goxPageTemplateFrameData::getPageTemplateFrameData(document, page).getXML()).c_str());
        ok = ok && !info.fColumns.empty();
    }
    ok = ok && page > 0;
    const std::set<std::wstring> visible = document.getLayers(true);
    std::printf("  layers:");
    for (const std::wstring& layer : document.getLayers(false))
        std::printf(" \"%s\"%s", utf8(layer).c_str(), visible.count(layer) ? "" : " (hidden)");
    std::printf("\n");
    const host::UIDRef firstInline = printWalk(document);
    if (firstInline != host::UIDRef::gNull) {
        const host::PMRect b = host::LayoutEngine::pasteboardBounds(*firstInline.GetDataBase(), firstInline.GetUID());
        const goxLocation centre((b.left + b.right) / 2, (b.top + b.bottom) / 2);
        goxDocument doc(new inKOVADocumentHelper(document.getDocumentRef()));
        const goxPageItemFilter filter(true, true, false, true, true, false, true, false, false, false);
        std::unique_ptr<goxPageItem> found = inKOVAPageFactory::instance().findPageItemAt(&doc, centre, filter, L"");
        const host::UIDRef at = found ? inKOVALogicUtils::getUIDRef(inKOVAPageFactory::instance().getPageItemIDData(*found))
                                      : host::UIDRef::gNull;
        std::printf("  page factory item at (%g, %g): %s %u\n", centre.x, centre.y,
                    found ? kindName(inKOVALogicUtils::getPageItemKind(at)) : "none", at.GetUID());
        ok = ok && at == firstInline;
    }
    document.closeDocument(false);
    if (!ok)
        std::fprintf(stderr, "kova-pages: %s: a page without columns, no pages, or the page factory found the wrong item\n",
                     argv[1]);
    return ok ? 0 : 1;
}
