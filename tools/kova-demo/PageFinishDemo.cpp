// The demo's page finishing: two mounts of a section justified to the column's bottom and spread
// over it, and the publication template re-applied to a document made from a planned page.
#include "PageFinishDemo.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "DemoPlacing.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanHandler.h"
#include "goxJustifyPageHandler.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPlaceHandler.h"
#include "goxReapplyPubTemplateHandler.h"
#include "host/CmdUtils.h"
#include "host/Session.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVADocumentHelper.h"
#include "inKOVAPageItemHelper.h"
#include "tools/ToolText.h"

namespace PageFinishDemo {

using kovaTool::utf8;

// One mount on the page: the object it mounted, its section and nth in the section, and the
// extent of its frames.
struct Mount {
    // IDs as the place data holds them, not display names; object, section and nth together tell
    // one mount from another.
    std::wstring object, section;
    unsigned long nth = 0;
    // Vertical extent exactly as the frame bounds give it, with no page corner taken off, unlike
    // the figures printFurniture prints. y grows downwards, so top is the smaller value.
    double top = 0, bottom = 0;
};

// The mounts of the page (by index), in the order of their tops.
std::vector<Mount> mountsOn(goxDocument& document, int page)
{
    // Keyed by object, section and nth, so a mount made of several frames becomes one entry, while
    // the same object mounted twice in a section stays two entries as long as nth differs.
    std::map<std::tuple<std::wstring, std::wstring, unsigned long>, Mount> found;
    const goxPageItemFilter filter(true, true, true, true, false, false, true, false, false, false);
    forEachFrame(document, filter, [&](const DemoFrame& frame) {
        // The grouping rests on the place data stored with each frame. A frame that names no mount
        // object, or stands on another page, is passed over and can't stretch a mount's extent.
        const goxKOVAPlaceDataHolder place = frame.item.getPlaceDataHolder();
        if (frame.page != page || place.autopageMountObject.empty())
            return;
        const auto [l, t, r, b] = frame.bounds();
        const auto key = std::make_tuple(place.autopageMountObject.getObjectID(), place.sectionObjectID, place.sectionNth);
        // The first frame of a key opens the mount with its own top and bottom, and later ones
        // only widen it: frames from 36 to 80 and from 80 to 120 give one mount from 36 to 120, in
        // whatever order they are visited.
        auto at = found.find(key);
        if (at == found.end())
            found.emplace(key, Mount{std::get<0>(key), place.sectionObjectID, place.sectionNth, t, b});
        else
            at->second.top = std::min(at->second.top, t), at->second.bottom = std::max(at->second.bottom, b);
    });
    std::vector<Mount> mounts;
    for (const auto& entry : found)
        mounts.push_back(entry.second);
    // The map hands the mounts over in key order, which says nothing about their position, hence
    // the sort. Mounts with equal tops come out in no fixed order.
    std::sort(mounts.begin(), mounts.end(), [](const Mount& a, const Mount& b) { return a.top < b.top; });
    return mounts;
}

// A frame's text on one line: reference element markers left out, paragraph ends as \r, the page
// number character as "<page number>".
std::string frameText(const goxPageItem& item)
{
    // The frame's UID is known only to the host's own helper class; with another helper, or none,
    // the text counts as empty.
    const auto* helper = dynamic_cast<const inKOVAPageItemHelper*>(item.getHelper());
    if (!helper)
        return "";
    const host::UIDRef frame = helper->getFrameUIDRef();
    // Goes from the frame to its story and reads the story's whole text, not just the part that
    // this frame shows. A frame without a story gives an empty text.
    const host::TextModel* story =
        frame.GetDataBase()->query<host::TextModel>(host::TextFrames::storyOf(*frame.GetDataBase(), frame.GetUID()));
    if (!story)
        return "";
    std::wstring shown;
    for (char32_t c : story->text) {
        if (c == host::kTextChar_ZeroWidthNoBreak)
            continue;
        if (c == host::kTextChar_PageNumber)
            shown += L"<page number>";
        else if (c == host::kTextChar_CR)
            shown += L"\\r";
        else
            shown += static_cast<wchar_t>(c);
    }
    return utf8(shown);
}

// The furniture of the document (of one page when given): page, layer, frame type ("FT"), bounds
// from the page's corner and text; answers how many frames there are.
int printFurniture(goxDocument& document, int page = -1)
{
    int count = 0;
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    forEachFrame(document, filter, [&](const DemoFrame& frame) {
        const goxKOVAPageItemDataHolder& data = frame.item.getKOVAPageItemData();
        if (data.frameType != goxKOVAPageItemDataHolder::FURNITURE || (page >= 0 && frame.page != page))
            return;
        goxLocation corner;
        // Looked up for each frame because the frames may stand on different pages. frame.page is
        // an index, which getPageNumber turns into the number that the coordinate call takes.
        // Subtracting the corner makes positions comparable between pages: a left edge of 630 on a
        // page whose corner is at 594 prints as 36.
        document.getHelper()->getPageNCoordinates(document.getHelper()->getPageNumber(frame.page), corner);
        const auto [l, t, r, b] = frame.bounds();
        std::printf("    page %d, layer %s, FT %d (%g, %g, %g, %g): \"%s\"\n", frame.page,
                    utf8(frame.item.getLayerName()).c_str(), static_cast<int>(data.frameType), l - corner.x,
                    t - corner.y, r - corner.x, b - corner.y, frameText(frame.item).c_str());
        // Counts just the frames that passed the test above, so callers can take a result of 0 as
        // "no furniture found".
        ++count;
    });
    return count;
}

}  // namespace PageFinishDemo

// Fetches PP1's details, completes them with context and workspace, and lets goxFlatPlanHandler
// build the document from them. The details go out through plannedPage even when no document
// results, so the caller has to test the returned pointer.
std::unique_ptr<goxDocumentHelper> makePlanDocument(goxObjectDetail& plannedPage)
{
    const goxContextID context(L"1");
    const goxWorkspaceID workspace(L"Main");
    const goxObjectDetailRequest request(workspace, context, goxKOVAObjectRef(L"PP1", L"Planned Page"), context, L"",
                                         L"");
    plannedPage = goxObjectRetrievalInterface::it()->getObjectDetail(request, std::vector<goxAssetDetail>(), true);
    plannedPage.context = context;
    plannedPage.workspace = workspace;
    host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
    // The result isn't tested here: the sequence begun above has to be ended whether or not a
    // document was made, so no return may come between the two calls.
    std::unique_ptr<goxDocumentHelper> made =
        goxFlatPlanHandler::createDocFromPlan(plannedPage, context, workspace, L".indd");
    host::CmdUtils::EndCommandSequence(sequence);
    return made;
}

// Runs in three stages on one open document: place two mounts, justify twice, re-apply the
// publication template. Each stage works on what the one before left. After a failed step the
// later ones still run and print, while ok remembers the failure; only a catalogue that can't be
// opened ends the demo early.
bool justifyDemo(const std::string& modularCatalogue, const std::string& outDir)
{
    namespace demo = PageFinishDemo;
    const DemoHostLayer hostLayer;
    std::printf("\nP100 and P101 placed through the product template DG2 one below the other at the top of the first "
                "column of page 1 in a copy of %s, as mounts 1 and 2 of the section SEC1 (version V-100), then the "
                "page justified\n",
                modularCatalogue.c_str());
    std::string error;
    host::Database* db = host::Session::current().openDocument(modularCatalogue, error, true);
    if (!db) {
        std::printf("  could not be opened: %s\n", error.c_str());
        return false;
    }
    bool ok = true;
    {
        // The document refers to the database's root, so it lives in a block of its own that ends
        // before closeDocument is called.
        goxDocument document(new inKOVADocumentHelper(db->GetRootRef()));
        // Page 1's first column: 180 to 440 across, from 36 down to 756.
        goxLocation at(180, 36);
        unsigned long nth = 0;
        for (const wchar_t* product : {L"P100", L"P101"}) {
            // Through a template of two name frames: the module template D10 keeps its last frame at
            // the column's bottom, which leaves no room to justify.
            goxPlaceData placeData = sampleModulePlaceData(at);
            // The sample place data may bring items of its own; clearing them first leaves this
            // round's product as the single item to place.
            placeData.clearItemList();
            placeData.appendItem(goxKOVAObjectRef(product, L"Product"));
            placeData.mountSource = L"DG2";
            // The mount object, with the section and nth set below, is what mountsOn later reads
            // back from the frames. Without it they would be skipped there and the count of two
            // mounts would fail.
            placeData.autopageMountObject = goxKOVAObjectRef(product, L"Product");
            // nth is raised before use, so P100 becomes number 1 and P101 number 2.
            placeData.setSectionInfo(goxKOVAObjectRef::Factory::createPublicationSection(L"SEC1"), ++nth);
            host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
            const bool placed = goxPlaceHandler::place(document, placeData, L"");
            host::CmdUtils::EndCommandSequence(sequence);
            std::printf("  %ls placed: %s\n", product, placed ? "ok" : "failed");
            ok = ok && placed;
            // Relies on place having moved destLocation on to where the next mount can start. Only
            // y is taken over and x goes back to the column's left edge: if y stands at 120 after
            // P100, P101 starts at (180, 120).
            at = goxLocation(180, placeData.destLocation.y);
        }
        std::vector<demo::Mount> before = demo::mountsOn(document, 0);
        ok = ok && before.size() == 2;

        // The order counts, since both settings work on the same document: the balance run starts
        // from the page as the bottom run left it.
        const struct {
            const char* setting;
            const char* name;
            const char* stem;
        } runs[] = {{"1", "bottom", "justified-bottom-spread"}, {"2", "balance", "justified-balance-spread"}};
        for (const auto& run : runs) {
            // For the first run this gives <justifyPage firstPage="1" endPage="2" setting="1"/>,
            // the same form of request as a script's action.
            const std::wstring action = L"<justifyPage firstPage=\"1\" endPage=\"2\" setting=\"" +
                                        goxKOVAStringUtils::fromUTF8(run.setting) + L"\"/>";
            host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
            const std::wstring result = goxJustifyPageHandler().perform(document, action);
            host::CmdUtils::EndCommandSequence(sequence);
            std::printf("  \"justifyPage\" with \"setting\" %s (%s): %s\n", run.setting, run.name, demo::utf8(result).c_str());
            const std::vector<demo::Mount> after = demo::mountsOn(document, 0);
            for (const demo::Mount& mount : after) {
                // Object and nth are enough to find the earlier state, as both mounts belong to
                // SEC1. A mount that had no earlier state prints 0 as its top before.
                const auto was = std::find_if(before.begin(), before.end(), [&](const demo::Mount& m) {
                    return m.object == mount.object && m.nth == mount.nth;
                });
                std::printf("    %s (S %s, NS %lu): top %g before, %g after; bottom %g\n", demo::utf8(mount.object).c_str(),
                            demo::utf8(mount.section).c_str(), mount.nth, was != before.end() ? was->top : 0.0,
                            mount.top, mount.bottom);
            }
            ok = ok && result == L"OK" && after.size() == 2;
            // The drawing stands left of && so that the picture is made even when an earlier check
            // has failed, which is when it helps most. Swapping the operands would skip it.
            ok = drawSpreads(*db, {0}, outDir, run.stem) && ok;
            // Makes the next run compare with this run's result instead of with the page as first
            // placed.
            before = after;
        }

        // The section's name comes into the header of the page whose mounts name it.
        host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
        const std::wstring result = goxReapplyPubTemplateHandler::it().perform(document);
        host::CmdUtils::EndCommandSequence(sequence);
        std::printf("  \"reapplyPublicationTemplate\" on the justified copy: %s; page 1's furniture:\n",
                    demo::utf8(result).c_str());
        // printFurniture comes first so that the list is printed whatever the other conditions
        // say; at least one furniture frame on page index 0 is needed to pass.
        ok = demo::printFurniture(document, 0) > 0 && result == L"OK" && ok;
        ok = drawSpreads(*db, {0}, outDir, "justified-reapplied-spread") && ok;
    }
    host::Session::current().closeDocument(db);
    return ok;
}

// Compares the furniture of a freshly made plan document before and after the template is
// re-applied. The document comes from makePlanDocument, so this function has to close its database
// itself.
bool reapplyDemo(const std::string& outDir)
{
    namespace demo = PageFinishDemo;
    const DemoHostLayer hostLayer;
    goxObjectDetail plannedPage;
    std::unique_ptr<goxDocumentHelper> made = makePlanDocument(plannedPage);
    // Casting a null pointer gives null again, so this one test covers both a document that wasn't
    // made and a helper of another class.
    const auto* hostHelper = dynamic_cast<const inKOVADocumentHelper*>(made.get());
    std::printf("\nThe publication template re-applied to a new document from the planned page PP1: %s\n",
                hostHelper ? "made" : "not made");
    if (!hostHelper)
        return false;
    host::Database* db = hostHelper->getDocumentRef().GetDataBase();
    bool ok = false;
    {
        // The document gets a clone because made keeps hold of its own helper; handing over the
        // same one would give it two owners.
        goxDocument document(made->clone().release());
        std::printf("  its furniture before:\n");
        const int before = demo::printFurniture(document);
        host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
        const std::wstring result = goxReapplyPubTemplateHandler::it().perform(document);
        host::CmdUtils::EndCommandSequence(sequence);
        std::printf("  \"reapplyPublicationTemplate\": %s; the furniture after:\n", demo::utf8(result).c_str());
        const int after = demo::printFurniture(document);
        // Furniture must be there both before and after, but the two counts needn't be equal: 6
        // frames before and 8 after would pass.
        ok = result == L"OK" && before > 0 && after > 0;
        // The furniture of both versions stands at the same places: a picture each.
        ok = drawSpreadsByVersion(document, *db, {0}, outDir,
                                  {{L"V-100", "reapplied-spread"}, {L"V-200", "reapplied-german-spread"}}) &&
             ok;
    }
    host::Session::current().closeDocument(db);
    return ok;
}
