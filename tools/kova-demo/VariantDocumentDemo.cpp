// The demo's variant document: the market plan PP30 made into the document of its variant
// "Outlet", everything on the variant's own layers and the price template's frames on the layers
// of its price variants.
#include "VariantDocumentDemo.h"

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "DemoPlacing.h"
#include "IinKOVALogicDocCmd.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxLayerMap.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxVariantFlatPlanHandler.h"
#include "host/CmdUtils.h"
#include "host/Session.h"
#include "inKOVADocumentHelper.h"
#include "tools/ToolText.h"

namespace VariantDocumentDemo {

using kovaTool::utf8;

// The served market plan PP30, read in context 1 of the workspace Main.
goxObjectDetail marketPlan()
{
    const goxContextID context(L"1");
    const goxWorkspaceID workspace(L"Main");
    const goxObjectDetailRequest request(workspace, context, goxKOVAObjectRef(L"PP30", L"Planned Page"), context, L"",
                                         L"");
    goxObjectDetail plan = goxObjectRetrievalInterface::it()->getObjectDetail(request, std::vector<goxAssetDetail>(), true);
    // The variant handlers are given only the plan and a variant ID, so the plan itself has to
    // carry the context and workspace it was read in.
    plan.context = context;
    plan.workspace = workspace;
    return plan;
}

}  // namespace VariantDocumentDemo

using VariantDocumentDemo::marketPlan;
using VariantDocumentDemo::utf8;

// Once the document is made, its layers, owners and frames are read back from it and not from the
// plan, so the printout shows what really arrived there.
bool variantDocumentDemo(const std::string& outDir)
{
    const DemoHostLayer hostLayer;
    const goxObjectDetail plan = marketPlan();
    std::printf("\nThe market plan PP30 (\"%s\") has %zu variants:\n", utf8(plan.name).c_str(),
                plan.pagePlan.variants.size());
    for (const goxPagePlan::Variant& variant : plan.pagePlan.variants) {
        std::printf("  %s: %s\n", utf8(variant.versionObjectID).c_str(), utf8(getVariantName(variant)).c_str());
        for (const goxPagePlan::Variant& price : variant.priceVariants)
            std::printf("    price variant %s: %s\n", utf8(price.versionObjectID).c_str(),
                        utf8(getVariantName(price)).c_str());
    }

    // Declared outside the block because the helper is needed to the end of the function, while
    // the handler that makes it ends with the block.
    std::unique_ptr<goxDocumentHelper> made;
    {
        goxVariantFlatPlanHandler handler(plan, L"V-401");
        host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
        made = handler.createDoc();
        // The sequence is closed before the result is looked at, so a failed createDoc leaves none
        // open.
        host::CmdUtils::EndCommandSequence(sequence);
        std::printf("The document of the variant %s (base %s): %s\n", utf8(handler.getMountVariantName()).c_str(),
                    utf8(handler.getBaseVariantName()).c_str(), made ? "made" : "failed");
    }
    // The cast also gives null when nothing was made. The pointer looks into made, which keeps the
    // ownership.
    const auto* hostHelper = dynamic_cast<const inKOVADocumentHelper*>(made.get());
    if (!made || !hostHelper)
        return false;
    host::Database* db = hostHelper->getDocumentRef().GetDataBase();
    // The document gets a clone, so made stays usable for the name and the layers read below.
    goxDocument document(made->clone().release());

    const goxLayerMap owners = document.getMountedLayerVersionData();
    std::printf("  file %s; its layers and the versions that own them:\n", utf8(made->getDocumentName()).c_str());
    for (const std::wstring& layer : made->getLayers(false)) {
        // A layer missing from the owners is still listed, with a note in place of the version.
        const auto owner = owners.find(layer);
        std::printf("    %-36s %s\n", utf8(layer).c_str(),
                    owner == owners.end() ? "(no placed frame)" : utf8(owner->second.versionObjectID).c_str());
    }
    std::printf("  its frames (layer, version, frame type):\n");
    // A layer without frames reads as 0 here, so a missing price layer fails the count check below
    // and does not stop the run.
    std::map<std::wstring, int> framesOn;
    // The same flags as in planVariantsDemo, so both steps count frames by the same selection.
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    forEachFrame(document, filter, [&](const DemoFrame& frame) {
        const goxKOVAPageItemDataHolder data = frame.item.getKOVAPageItemData();
        const std::wstring layer = frame.item.getLayerName();
        std::printf("    %-36s %-6s FT %d\n", utf8(layer).c_str(), utf8(data.masterVersionObjectID).c_str(),
                    static_cast<int>(data.frameType));
        ++framesOn[layer];
    });
    // Per mount a price frame, and once a copy of the variant's slug, on the price layer.
    const bool pricesPlaced = framesOn[L"Outlet prices (English) - Prices"] == 3 && framesOn[L"Outlet (English) - Prices"] == 2;
    std::printf("  price template frames and slug on the price layer: %s\n", pricesPlaced ? "yes" : "no");
    // Price variants share their places, and the copy of the variant's slug on a price layer
    // stands where the variant's own slug is: one picture shows the variant's own layers, another
    // the first price variant's layer over the variant's products, as a user looking at one price
    // variant would.
    const std::wstring variantPrices = L"Outlet (English) - Prices";
    const std::wstring firstPrices = L"Outlet prices (English) - Prices";
    // This layer is hidden in both pictures. The other two price layers take turns: the first
    // picture hides firstPrices, the second hides variantPrices.
    const std::wstring secondPrices = L"Outlet list prices";
    // The second picture is drawn only if the first one succeeded.
    const bool drawn = drawSpreadsHiding(document, *db, {0}, outDir, "variant-document-spread",
                                         {firstPrices, secondPrices}, "The variant's own layers") &&
                       drawSpreadsHiding(document, *db, {0}, outDir, "variant-document-prices-spread",
                                         {variantPrices, secondPrices}, "The price variant \"Outlet prices\"");
    host::Session::current().closeDocument(db);
    return pricesPlaced && drawn;
}

bool planVariantsDemo(const std::string& outDir)
{
    // This also serves planVariantsFacadeDemo, which is called from the return statement and sets
    // up no host layer of its own.
    const DemoHostLayer hostLayer;
    const goxObjectDetail plan = marketPlan();
    host::Database* db = host::Session::current().newDocument();
    goxDocument document(new inKOVADocumentHelper(db->GetRootRef()));
    // A reference to the document's own helper, not a copy, so the section start and the layer
    // visibility set through it apply to the document being mounted and drawn.
    goxDocumentHelper& helper = *document.getHelper();
    // The new document's one page is numbered as the planned page.
    helper.setSectionStart(31);
    std::printf("\nThe market plan PP30 mounted into a new document, its base variant first, then a variant derived "
                "from it:\n");

    // Each call makes a new handler for one variant, but all calls mount into the same document,
    // so the frames add up from one call to the next.
    auto mount = [&](const std::wstring& variantID) {
        goxVariantFlatPlanHandler handler(plan, variantID);
        host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
        const bool mounted = handler.mountPlanVariant(document);
        host::CmdUtils::EndCommandSequence(sequence);
        std::printf("  %s %s: %s\n", utf8(variantID).c_str(), utf8(handler.getMountVariantName()).c_str(),
                    mounted ? "mounted" : "failed");
        return mounted;
    };
    // Each layer with the versions mounted on it and the number of its frames.
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    // The maps start empty on each call, so the numbers describe the whole document as it stands
    // and not what the last mount added.
    auto printLayers = [&] {
        std::map<std::wstring, int> framesOn;
        std::map<std::wstring, std::set<std::wstring>> versionsOn;
        forEachFrame(document, filter, [&](const DemoFrame& frame) {
            const std::wstring layer = frame.item.getLayerName();
            ++framesOn[layer];
            // A frame can carry several versions: with two it counts once for its layer but puts
            // both names into the set, where repeated names fall together.
            for (const std::wstring& version : frame.item.getKOVAPageItemData().appliedVersions)
                versionsOn[layer].insert(version);
        });
        // Going by the document's layers and not by the map lists empty layers too, as "-" with 0
        // frames.
        for (const std::wstring& layer : helper.getLayers(false)) {
            std::string versions;
            for (const std::wstring& version : versionsOn[layer])
                versions += (versions.empty() ? "" : ", ") + utf8(version);
            std::printf("    %-40s %-8s %d frame(s)\n", utf8(layer).c_str(), versions.empty() ? "-" : versions.c_str(),
                        framesOn[layer]);
        }
        return framesOn;
    };

    // The base has to come first, because the outlet's shared cell is copied from the base's
    // frames in this document.
    bool ok = mount(L"V-400");
    printLayers();
    // The call stands left of the && so that the outlet is tried, and its outcome printed, even
    // after the base failed.
    ok = mount(L"V-401") && ok;
    // Only this second count is judged; the one after the base mount is just printed. The base's
    // products layer must still have its 2 frames, and the outlet's must have 2 of its own.
    std::map<std::wstring, int> framesOn = printLayers();
    // m1 copied from the base, m2 (the outlet's own cell) mounted from the server.
    const bool copied = framesOn[L"Outlet (English) - Products"] == 2 && framesOn[L"Retail (Default - English) - Products"] == 2;
    std::printf("  the shared cell copied and the differing cell mounted on the outlet's layers: %s\n",
                copied ? "yes" : "no");
    // Variants share their places: the drawing shows the outlet and its first price variant.
    std::set<std::wstring> shown;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "Outlet (English) - Products" is taken, "Outlet list prices" and the "Retail" layers are
    // not.
    for (const std::wstring& layer : helper.getLayers(false))
        if (layer.rfind(L"Outlet (English)", 0) == 0 || layer.rfind(L"Outlet prices", 0) == 0)
            shown.insert(layer);
    // Must come before the drawing, since visibility decides which of the overlapping variants the
    // picture shows.
    helper.setVisibleLayers(shown);
    std::printf("  drawn with the outlet's layers and those of its price variant \"Outlet prices\" shown\n");
    const bool drawn = drawSpreads(*db, {0}, outDir, "plan-variants-derived-spread");
    host::Session::current().closeDocument(db);
    // The facade step runs only if everything before it went well, and works in a new document of
    // its own.
    return ok && copied && drawn && planVariantsFacadeDemo(plan, outDir);
}

namespace {

// Each entry begins with its own line break and the empty case with a space, so callers print the
// result directly after a colon.
std::string variantNames(const std::vector<goxPagePlan::Variant>& variants, bool withLayers)
{
    std::string out;
    for (const goxPagePlan::Variant& variant : variants) {
        out += "\n    " + utf8(variant.versionObjectID) + " " + utf8(variant.name);
        if (withLayers)
            for (const std::wstring& layer : variant.mountLayers)
                out += "\n      layer " + utf8(layer);
    }
    return out.empty() ? " none" : out;
}

}  // namespace

// Relies on the caller's DemoHostLayer being alive. After the first check a failed step does not
// end the run; the results are gathered and judged together at the end.
bool planVariantsFacadeDemo(const goxObjectDetail& plan, const std::string& outDir)
{
    host::Database* db = host::Session::current().newDocument();
    // The helper lives for this statement only; the section start stays with the document. It is
    // the same number as in planVariantsDemo, so the page matches the planned page here too.
    inKOVADocumentHelper(db->GetRootRef()).setSectionStart(31);
    IinKOVALogicDocCmd* facade = IinKOVALogicDocCmd::query(db->GetRootRef());
    const std::vector<goxPagePlan::Variant>& variants = plan.pagePlan.variants;
    // Two variants are mounted first and at least one must be left over, or the question whether
    // all are mounted could not be answered with no in between.
    if (!facade || variants.size() < 3)
        return false;
    std::printf("\nThe market plan PP30's variants mounted into a new document through the document's commands:\n");
    const bool two = facade->mountPlanVariants(plan, {variants[0], variants[1]});
    std::printf("  %s and %s mounted: %s\n", utf8(variants[0].name).c_str(), utf8(variants[1].name).c_str(),
                two ? "yes" : "no");
    // Both lists are taken between the two mounts and are not refreshed later. With five variants
    // they must hold 2 and 3 entries.
    const std::vector<goxPagePlan::Variant> mounted = facade->getMountedVariants(plan);
    const std::vector<goxPagePlan::Variant> toMount = facade->getToMountVariants(plan);
    std::printf("  mounted, with their layers:%s\n", variantNames(mounted, true).c_str());
    std::printf("  still to mount:%s\n", variantNames(toMount, false).c_str());
    // Kept in the negative because "not yet all" is the right answer at this point; the same
    // question must give yes after the second mount.
    const bool incomplete = !facade->allVariantsMounted();
    std::printf("  all variants mounted: %s\n", incomplete ? "false" : "true");
    // The rest: Handel and the two variants below it.
    const std::vector<goxPagePlan::Variant> rest(variants.begin() + 2, variants.end());
    const bool third = facade->mountPlanVariants(plan, rest);
    const bool complete = facade->allVariantsMounted();
    std::printf("  the rest mounted:%s\n  mounted: %s; all variants mounted: %s\n", variantNames(rest, false).c_str(),
                third ? "yes" : "no", complete ? "true" : "false");
    // Only the outlet's layers are shown; the drawing leaves the other variants' layers hidden.
    facade->showVariant(variants[1].versionObjectID);
    // Read back through a new helper after the switch, so it shows what the document now has
    // visible. The verdict asks only that the list is not empty, not which layers are in it.
    const std::set<std::wstring> shown = inKOVADocumentHelper(db->GetRootRef()).getLayers(true);
    std::string layers;
    for (const std::wstring& layer : shown)
        layers += "\n    " + utf8(layer);
    std::printf("  %s shown, its layers:%s\n", utf8(variants[1].name).c_str(), layers.c_str());
    const bool drawn = drawSpreads(*db, {0}, outDir, "plan-variants-spread");
    host::Session::current().closeDocument(db);
    // The lists are compared by size alone; which variants they name can be seen only in the
    // printout.
    return two && mounted.size() == 2 && toMount.size() == rest.size() && incomplete && third && complete &&
           !shown.empty() && drawn;
}
