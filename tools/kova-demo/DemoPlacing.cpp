// What the demo's placing steps share (see DemoPlacing.h).
#include "DemoPlacing.h"

#include <cstdio>
#include <memory>

#include "goxDBInterface.h"
#include "goxKOVAUtils.h"
#include "goxDocument.h"
#include "goxDocumentCache.h"
#include "goxDocumentHelper.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "host/LayoutModel.h"
#include "host/SpreadDrawing.h"
#include "inKOVACachedDocHelper.h"
#include "inKOVALogicBosses.h"
#include "inKOVAPageFactory.h"
#include "tools/ToolSupport.h"
#include "tools/ToolText.h"

// Prepares the process for the demo's placing steps and gives them shared ways to walk frames,
// build a placement and draw spreads as SVG. DemoHostLayer swaps process-wide factories and
// preferences while it lives, so a step creates it before it opens or places anything.
// forEachFrame feeds versionsOnLayers, whose map lets drawSpreadsByVersion choose the layers that
// drawSpreadsHiding turns off around drawSpreads. Failed drawings are printed and answered as
// false.
DemoHostLayer::DemoHostLayer() : fPreferences(goxKOVAUtils::getKOVAAppDataHolder(false))
{
    inKOVALogicBosses::ensureRegistered();
    // install answers the factory that was active before; both are kept for the destructor to put
    // back.
    fPages = goxPageFactory::install(&inKOVAPageFactory::instance());
    fCached = goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
    // The server's shared asset folder is not mounted here: images are downloaded, as the demo's
    // product read does.
    goxKOVAAppDataHolder downloading = fPreferences;
    // Changed on a copy, so that fPreferences still holds the original values for the destructor.
    downloading.useDefaultAssetPath = false;
    downloading.assetLocation.clear();
    goxKOVAUtils::setKOVAAppDataHolder(downloading);
}

// Puts back what the constructor found, so nested layers must end in reverse order of their
// creation. The document cache is flushed while this layer's factories are still installed.
DemoHostLayer::~DemoHostLayer()
{
    goxKOVAUtils::setKOVAAppDataHolder(fPreferences);
    goxDocumentCache::it().flush(false);
    goxCachedDocHelper::Factory::install(fCached);
    goxPageFactory::install(fPages);
}

DemoFrame::Bounds DemoFrame::bounds() const
{
    Bounds b{0, 0, 0, 0};
    item.getLocation(b.left, b.top, b.right, b.bottom, false, false);
    return b;
}

// A null iterator means no visits. Each item is freed at the end of its round, so a visitor must
// copy the values it wants to keep.
void forEachFrame(goxDocument& document, const goxPageItemFilter& filter,
                  const std::function<void(const DemoFrame&)>& visit)
{
    for (std::unique_ptr<goxPageItemIterator> it = goxPageFactory::createPageItemIterator(filter, &document);
         it && it->hasNext();) {
        std::unique_ptr<goxPageItem> item = it->get();
        if (item)
            visit(DemoFrame{*item, it->getPageIndex(), it->getSpreadNumber()});
    }
}

goxPlaceData sampleModulePlaceData(const goxLocation& at)
{
    goxPlaceData placeData;
    placeData.appendItem(goxKOVAObjectRef(L"P110", L"Product"));
    placeData.mountType = 2;
    placeData.mountSource = L"D10";
    placeData.overrideDefaultTemplate = true;
    placeData.context = goxContextID(L"1");
    placeData.workspace = goxDBInterface::getMainWorkspaceID();
    // The version detail carries its own context and workspace, taken from the fields above so
    // that the two cannot differ.
    placeData.versionDetail.contextID = placeData.context;
    placeData.versionDetail.workspaceID = placeData.workspace;
    // placeContinued asks for its split sizes with this same product, context and version; change
    // them together.
    placeData.addVersionObjectID(L"V-100");
    placeData.destLocation = at;
    return placeData;
}

bool drawSpread(const host::Database& db, host::UID spread, const std::string& file, const std::string& what)
{
    const std::string text = host::SpreadDrawing::toSVG(db, spread);
    // Preset because an empty drawing skips writeFile, which would otherwise supply the message.
    std::string error = "nothing to draw";
    if (text.empty() || !kovaTool::writeFile(file, text, error)) {
        std::printf("  %s could not be drawn: %s\n", what.c_str(), error.c_str());
        return false;
    }
    std::printf("  %s drawn into %s\n", what.c_str(), file.c_str());
    return true;
}

bool drawSpreads(const host::Database& db, const std::set<int>& spreads, const std::string& outDir,
                 const std::string& stem)
{
    const host::SpreadList* list = db.query<host::SpreadList>(db.GetRootUID());
    bool ok = true;
    for (int spread : spreads) {
        // Spread indexes count from 0 and file names from 1: index 1 with stem "continued-spread"
        // gives continued-spread-2.svg.
        const std::string file = outDir + "/" + stem + "-" + std::to_string(spread + 1) + ".svg";
        // The call stands before "&& ok" so that one failure does not keep the remaining spreads
        // from being drawn.
        ok = drawSpread(db, list->GetNthSpreadUID(spread), file, "spread") && ok;
    }
    return ok;
}

// Frames without a version are passed over, so a layer holding only such frames is missing from
// the map and drawSpreadsByVersion leaves it visible.
std::map<std::wstring, std::set<std::wstring>> versionsOnLayers(goxDocument& document)
{
    std::map<std::wstring, std::set<std::wstring>> versions;
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    forEachFrame(document, filter, [&](const DemoFrame& frame) {
        const std::wstring version = frame.item.getKOVAPageItemData().masterVersionObjectID;
        if (!version.empty())
            versions[frame.item.getLayerName()].insert(version);
    });
    return versions;
}

// The layers are switched through document but drawn from db, so both must stand for the same
// layout. Names in hidden that are not currently visible have no effect and are not printed.
bool drawSpreadsHiding(goxDocument& document, const host::Database& db, const std::set<int>& spreads,
                       const std::string& outDir, const std::string& stem, const std::set<std::wstring>& hidden,
                       const std::string& what)
{
    goxDocumentHelper& helper = *document.getHelper();
    const std::set<std::wstring> visible = helper.getLayers(true);
    std::set<std::wstring> shown;
    std::string names;
    for (const std::wstring& layer : visible) {
        if (!hidden.count(layer))
            shown.insert(layer);
        else
            names += (names.empty() ? "" : ", ") + kovaTool::utf8(layer);
    }
    helper.setVisibleLayers(shown);
    std::printf("  %s, the layers %s hidden:\n", what.c_str(), names.empty() ? "(none)" : names.c_str());
    const bool drawn = drawSpreads(db, spreads, outDir, stem);
    // The result is held until here so that the earlier visibility returns after a failed drawing
    // too.
    helper.setVisibleLayers(visible);
    return drawn;
}

// With stems for V1 and V2 and layers A {V1}, B {V2}, C {V1, V2} and D {V3}, the V1 drawing hides
// only B: C also holds V1, and D holds no listed version.
bool drawSpreadsByVersion(goxDocument& document, const host::Database& db, const std::set<int>& spreads,
                          const std::string& outDir, const std::vector<std::pair<std::wstring, std::string>>& stems)
{
    const std::map<std::wstring, std::set<std::wstring>> versions = versionsOnLayers(document);
    bool ok = true;
    for (const auto& [version, stem] : stems) {
        std::set<std::wstring> hidden;
        for (const auto& [layer, onLayer] : versions) {
            if (onLayer.count(version))
                continue;
            for (const auto& other : stems)
                if (onLayer.count(other.first))
                    hidden.insert(layer);
        }
        ok = drawSpreadsHiding(document, db, spreads, outDir, stem, hidden, kovaTool::utf8(version) + " alone") && ok;
    }
    return ok;
}
