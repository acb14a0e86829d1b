// The demo's continued module: the sample product placed through its module template into a
// column too short for it, with continuation notes at the break and the part that ends the module
// kept at least as high as the mount settings ask, as automatic pagination places it.
#include "ContinuedDemo.h"
#include "DemoPlacing.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxKOVACommandSequence.h"
#include "goxMount.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPagePlaceData.h"
#include "goxPlaceData.h"
#include "goxPlaceHandler.h"
#include "host/Session.h"
#include "inKOVADocumentHelper.h"
#include "tools/ToolText.h"

namespace ContinuedDemo {

// One column part of the module: the frames of one page and column.
struct Part {
    int page = 0;
    int column = 0;
    double top = 0, bottom = 0;
};

using kovaTool::utf8;

// The column of the page whose horizontal band holds x; -1 when none does.
int columnAt(const goxPagePlaceData& page, double x)
{
    for (size_t i = 0; i < page.fColumns.size(); ++i)
        if (x >= page.fColumns[i].fLeft - 0.001 && x <= page.fColumns[i].fRight + 0.001)
            return static_cast<int>(i);
    return -1;
}

}  // namespace ContinuedDemo

bool placeContinued(const std::string& catalogue, const std::string& notes, const std::string& outDir)
{
    namespace demo = ContinuedDemo;
    const DemoHostLayer hostLayer;

    // The minimum split sizes of the sample server's mount settings for a product.
    goxMount::Request request;
    request.object = goxKOVAObjectRef(L"P110", L"Product");
    request.version.versionID = L"V-100";
    request.version.contextID = goxContextID(L"1");
    request.version.workspaceID = goxDBInterface::getMainWorkspaceID();
    request.section = goxKOVAObjectRef(L"SEC1", L"PublicationSection");
    const goxMount::Response settings = goxObjectRetrievalInterface::it()->getMountSettings(request, {}, true);
    goxPlaceHandler::AutopageMountSplitInfo::MountEntry mount;
    if (!settings.mountInfos.empty()) {
        mount.minFirstSplitSize = settings.mountInfos.front().minFirstSplitSize;
        mount.minLastSplitSize = settings.mountInfos.front().minLastSplitSize;
    }
    std::printf("\nP110 placed again through D10 into a copy of %s, low in the first column of page index 2, with the "
                "continuation notes of %s (spread 2) and the mount settings' split sizes: first %g pt, last %g pt\n",
                catalogue.c_str(), notes.c_str(), mount.minFirstSplitSize, mount.minLastSplitSize);

    std::string error;
    host::Database* db = host::Session::current().openDocument(catalogue, error, true);
    host::Database* notesDb = db ? host::Session::current().openDocument(notes, error, true) : nullptr;
    bool ok = db && notesDb && mount.minLastSplitSize > 0;
    if (!db || !notesDb)
        std::printf("  could not be opened: %s\n", error.c_str());
    if (db && notesDb) {
        goxDocument destination(new inKOVADocumentHelper(db->GetRootRef()));
        inKOVADocumentHelper notesHelper(notesDb->GetRootRef());
        // Page 3 is the right-hand page of the catalogue's second spread; its first column starts at
        // x 792 and ends at y 1620.
        goxPlaceData placeData = sampleModulePlaceData(goxLocation(792, 864 + 380));
        placeData.useContinuationNotes(&notesHelper, 2, 1);

        // The split info automatic pagination publishes for one item mount, around an abortable
        // command sequence that the resplit rolls back.
        std::unique_ptr<goxKOVACommandSequence> sequence =
            goxPageFactory::createCommandSequence(L"0xa7a00kKOVALogicAutopageCommandKey", true);
        goxPlaceHandler::AutopageMountSplitInfo split;
        split.commandSequence = sequence.get();
        split.currentMount = &mount;
        goxPlaceHandler::fActiveMountSplitInfo = &split;
        const bool placed = goxPlaceHandler::place(destination, placeData, L"");
        goxPlaceHandler::fActiveMountSplitInfo = nullptr;
        if (sequence)
            sequence->normalEnd();
        sequence.reset();
        std::printf("  placed: %s\n", placed ? "ok" : "failed");
        // A resplit drops the record of the short last part and keeps the one of the part it placed
        // again.
        for (const goxPlaceHandler::AutopageMountSplitInfo::PartMountRecord& record : split.partMounts)
            std::printf("  split size record: page %d, column %d, height %g before fitting\n", record.pageIndex,
                        record.columnIndex, record.height);

        // The module's parts by page and column, and the notes among the frames.
        const goxPageItemFilter filter(true, true, true, false, false, false, false, false, false, false);
        std::map<int, goxPagePlaceData> pageModels;
        std::vector<demo::Part> parts;
        std::set<int> spreads;
        int notesBefore = 0, notesAfter = 0;
        forEachFrame(destination, filter, [&](const DemoFrame& frame) {
            const int page = frame.page;
            const auto [l, t, r, b] = frame.bounds();
            spreads.insert(frame.spread);
            const int type = static_cast<int>(frame.item.getKOVAPageItemData().frameType);
            if (type == 8 || type == 9) {
                std::printf("  note copied: type %d on page %d (%g, %g, %g, %g)\n", type, page, l, t, r, b);
                (type == 8 ? notesBefore : notesAfter) += 1;
                return;
            }
            if (!pageModels.count(page))
                destination.getHelper()->getBasicPagePlaceData(pageModels[page], page);
            const int column = demo::columnAt(pageModels[page], l);
            auto part = std::find_if(parts.begin(), parts.end(), [&](const demo::Part& p) {
                return p.page == page && p.column == column;
            });
            if (part == parts.end())
                parts.push_back({page, column, t, b});
            else
                part->top = std::min(part->top, t), part->bottom = std::max(part->bottom, b);
        });
        std::sort(parts.begin(), parts.end(), [](const demo::Part& a, const demo::Part& b) {
            return std::make_pair(a.page, a.column) < std::make_pair(b.page, b.column);
        });
        for (const demo::Part& part : parts)
            std::printf("  part on page %d, column %d: %g to %g, height %g\n", part.page, part.column, part.top,
                        part.bottom, part.bottom - part.top);
        const bool lastTallEnough = !parts.empty() && parts.back().bottom - parts.back().top >= mount.minLastSplitSize;
        std::printf("  the last part is %s the minimum of %g pt\n", lastTallEnough ? "at least" : "below",
                    mount.minLastSplitSize);
        ok = ok && placed && parts.size() > 1 && notesBefore == 1 && notesAfter == 1 && lastTallEnough;
        ok = drawSpreads(*db, spreads, outDir, "continued-spread") && ok;
    }
    if (notesDb)
        host::Session::current().closeDocument(notesDb);
    if (db)
        host::Session::current().closeDocument(db);
    return ok;
}
