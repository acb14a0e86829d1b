// The demo's planned page: the sample server's planned page "4" mounted onto page 4 of a new
// document with its page template's furniture, its publication template's page, its text marker,
// notes and module, cell by cell in the order of the page template's frames.
#include "PlannedPageDemo.h"

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DemoPlacing.h"
#include "goxDocument.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVALogicEvent.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemText.h"
#include "goxPageItemTextHelper.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "inKOVADocumentHelper.h"
#include "inKOVAPageItemHelper.h"
#include "Observer.h"
#include "tools/ToolText.h"

namespace PlannedPageDemo {

using kovaTool::utf8;

// Records the events of the logic event hub and the number of frames at each cell's start and end.
class EventLog : public Observer {
public:
    // Subscribes at once, so events count from construction on. The document is held by reference
    // and has to outlive the log.
    explicit EventLog(goxDocument& document) : fDocument(document) { addSubject(&goxKOVALogicEvent::it()); }
    // The subject passed in isn't used: the hub itself is asked which event is current, so the
    // name must be read during the notification. Events other than the two cell events are
    // recorded by name only.
    void update(Subject*) override
    {
        goxKOVALogicEvent& hub = goxKOVALogicEvent::it();
        const std::wstring name = hub.getEventName(hub.getEvent());
        events.push_back(name);
        if (name == L"beforeMountPlanCell")
            cellStart.push_back(frameCount());
        else if (name == L"afterMountPlanCell")
            cellEnd.push_back(frameCount());
    }
    // Walks the whole document anew on each call, over all pages, so a count by itself says
    // little; the difference between two counts tells what was made in between.
    size_t frameCount() const
    {
        size_t count = 0;
        const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
        forEachFrame(fDocument, filter, [&count](const DemoFrame&) { ++count; });
        return count;
    }

    std::vector<std::wstring> events;
    // Entry i of both belongs to the i-th cell mounted: 12 frames at its start and 15 at its end
    // mean that the cell made 3.
    std::vector<size_t> cellStart, cellEnd;

private:
    goxDocument& fDocument;
};

// A mode other than the three named ones is reported as "object", so a new kind of cell would show
// up under that word until it gets a case here.
const char* cellKind(int mode)
{
    switch (mode) {
    case goxPagePlan::CellArea::kTextMarkerCell:
        return "text marker";
    case goxPagePlan::CellArea::kNoteCell:
        return "note";
    case goxPagePlan::CellArea::kGalleyCell:
        return "galley";
    default:
        return "object";
    }
}

// Gives the start of the item's story on one line for printing. An item that isn't text, or has no
// text helper, gives an empty string, which the caller takes as nothing to print.
std::wstring storyText(goxPageItem& item)
{
    auto* text = dynamic_cast<goxPageItemText*>(&item);
    goxPageItemTextHelper* helper = text ? text->getPageItemTextHelper() : nullptr;
    if (!helper)
        return L"";
    // Called for storyLast, the story's end, which then bounds getText; the frame's own first and
    // last go unused, so the text is the story's and not just this frame's.
    long first = 0, last = 0, storyLast = 0;
    helper->getTextRange(first, last, storyLast, nullptr, nullptr);
    std::wstring value = helper->getText(0, storyLast, false);
    for (wchar_t& c : value)
        if (c == L'\r' || c == L'\n')
            c = L' ';
    // Cut after line ends have become spaces: a text of 61 characters comes out as 60 and three
    // dots, one of exactly 60 stays whole.
    if (value.size() > 60)
        value = value.substr(0, 60) + L"...";
    return value;
}

}  // namespace PlannedPageDemo

// Prepares a four-page document, fetches PP1, mounts it with an EventLog listening, then reads the
// result back from the document's frames. The printed cell list joins the handler's frame order
// with the log's counts, and the answer rests on what the frames show.
bool mountPlannedPageDemo(const std::string& outDir)
{
    namespace demo = PlannedPageDemo;
    const DemoHostLayer hostLayer;
    host::Database* db = host::Session::current().newDocument();
    bool ok = false;
    {
        // Declared before the log and the handler, which refer to it, so it is destroyed after
        // them; the block ends before the database is closed.
        goxDocument destination(new inKOVADocumentHelper(db->GetRootRef()));
        goxDocumentHelper* helper = destination.getHelper();
        goxLocation corner;
        // The corner is kept as well: the frame list below subtracts it to print positions from
        // page 4's own corner.
        helper->getPageNCoordinates(4, corner);  // the document gets its four pages

        goxObjectDetailRequest request(goxWorkspaceID(L"Main"), goxContextID(L"1"),
                                       goxKOVAObjectRef(L"PP1", L"Planned Page"), goxContextID(L"1"), L"", L"");
        goxObjectDetail page =
            goxObjectRetrievalInterface::it()->getObjectDetail(request, std::vector<goxAssetDetail>(), true);
        // mountPlannedPage is handed nothing but the page, so context and workspace have to travel
        // inside it and must be set before the call.
        page.context = goxContextID(L"1");
        page.workspace = goxWorkspaceID(L"Main");
        // A reference into page, not a copy, so page has to stay alive and in place as long as the
        // plan is read.
        const goxPagePlan& plan = page.pagePlan;
        std::printf("\nPlanned page PP1 \"%s\" (status %s): publication template %s, page template %s, %zu cells, "
                    "into a new document of %d pages\n",
                    demo::utf8(page.name).c_str(), demo::utf8(page.status).c_str(),
                    demo::utf8(plan.publicationTemplate.getObjectID()).c_str(),
                    demo::utf8(plan.pageTemplate.getObjectID()).c_str(), plan.cells.size(), helper->getNumPages());

        // Has to exist before mounting starts; a log made later would miss the events and each
        // cell would be listed as "nothing made".
        demo::EventLog log(destination);
        goxFlatPlanHandler handler(destination);
        const bool mounted = handler.mountPlannedPage(page);
        // Holds indexes into plan.cells: an order of 2, 0, 1 lists the third cell first. Pairing
        // position i with the log's entry i assumes that mounting went through the cells in this
        // same order.
        const std::vector<unsigned long> order = handler.makeFrameOrder(plan);
        std::printf("  mounted: %s\n", mounted ? "yes" : "no");
        std::printf("  cells in mounting order:\n");
        for (size_t i = 0; i < order.size(); ++i) {
            const goxPagePlan::CellArea& cell = plan.cells[order[i]];
            // When mounting ended early the log is shorter than the order; cells without both a
            // start and an end count then show 0 frames instead of reading past the vectors.
            const size_t made = i < log.cellEnd.size() && i < log.cellStart.size() ? log.cellEnd[i] - log.cellStart[i] : 0;
            std::printf("    %zu. %s (%s, %g, %g - %g, %g mm): %s\n", i + 1, demo::utf8(cell.cellID).c_str(),
                        demo::cellKind(cell.mode), cell.left, cell.top, cell.right, cell.bottom,
                        made ? (std::to_string(made) + " frame(s) made").c_str() : "nothing made");
        }
        std::printf("  events:");
        for (const std::wstring& event : log.events)
            std::printf(" %s", demo::utf8(event).c_str());
        std::printf("\n  frames on page 4 (points from the page's corner):\n");

        const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
        // A set, so a spread holding many frames is passed on for drawing just once.
        std::set<int> spreads;
        bool furniture = false, module = false, note = false, marker = false;
        forEachFrame(destination, filter, [&](const DemoFrame& frame) {
            goxPageItem& item = frame.item;
            const auto [l, t, r, b] = frame.bounds();
            const goxKOVAPageItemDataHolder data = item.getKOVAPageItemData();
            const auto* helper = dynamic_cast<const inKOVAPageItemHelper*>(item.getHelper());
            // The tint lies on the host's graphic style, reached by the frame's UID. The pointer
            // may be null, which is why it is tested before the tint is printed.
            const host::GraphicStyle* style =
                helper ? db->query<host::GraphicStyle>(helper->getFrameUIDRef().GetUID()) : nullptr;
            const std::wstring text = demo::storyText(item);
            std::printf("    (%g, %g, %g, %g) %s: FT %d", l - corner.x, t - corner.y, r - corner.x, b - corner.y,
                        demo::utf8(item.getLayerName()).c_str(), static_cast<int>(data.frameType));
            if (!data.objectRef.empty())
                std::printf(", object %s", demo::utf8(data.objectRef.getObjectID()).c_str());
            if (data.statusRecord != 0 || !data.noteID.empty())
                std::printf(", SR %d, NID %s", static_cast<int>(data.statusRecord), demo::utf8(data.noteID).c_str());
            if (item.getLayerName() == L"Notes" && style)
                std::printf(", tint %g", style->fillTint);
            std::printf("%s%s%s\n", text.empty() ? "" : ", \"", demo::utf8(text).c_str(), text.empty() ? "" : "\"");
            spreads.insert(frame.spread);
            // Each flag stays true once a frame has met its condition, so one matching frame of
            // each kind is enough, in any order. The marker's text has to match completely: even a
            // trailing paragraph end, turned into a space by storyText, would keep it false.
            furniture = furniture || data.frameType == goxKOVAPageItemDataHolder::FURNITURE;
            module = module || data.objectRef.getObjectID() == L"P100";
            note = note || data.noteID == L"c3";
            marker = marker || text == L"Summer sale";
        });
        ok = page.status == L"OK" && furniture && module && note && marker;
        // The English and the German layers hold the cells at the same places: a picture each.
        ok = drawSpreadsByVersion(destination, *db, spreads, outDir,
                                  {{L"V-100", "planned-page-spread"}, {L"V-200", "planned-page-german-spread"}}) &&
             ok;
    }
    host::Session::current().closeDocument(db);
    return ok;
}
