// kova-pages: opens a document file through the host layer's document adaptor, as the logic
// plug-in does, and prints each page's index, number and prefix, its page, margin and column
// boxes, its space usage text and its page template XML, then the document's layers (visible
// ones marked).
//
//   kova-pages FILE
//
// Exits with 0 when the document opened and every page could be read, else 1 (2 for bad arguments).
#include <cstdio>
#include <set>
#include <string>

#include "goxKOVAStringUtils.h"
#include "goxPageTemplateFrameData.h"
#include "goxSpaceUsageModel.h"
#include "host/Session.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicBosses.h"

namespace {

std::string utf8(const std::wstring& text)
{
    return goxKOVAStringUtils::toUTF8(text);
}

std::string box(const goxSpaceUsageModel::Rectangle& r)
{
    char text[128];
    std::snprintf(text, sizeof text, "(%g, %g, %g, %g)", r.fLeft, r.fTop, r.fRight, r.fBottom);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kova-pages FILE\n");
        return 2;
    }
    host::Session::current().setServerEdition(true);
    inKOVALogicBosses::ensureRegistered();

    inKOVADocumentHelper document(host::UIDRef::gNull);
    if (!document.open(goxKOVAStringUtils::fromUTF8(argv[1]), true)) {
        std::printf("%s could not be opened\n", argv[1]);
        return 1;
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
    document.closeDocument(false);
    return ok ? 0 : 1;
}
