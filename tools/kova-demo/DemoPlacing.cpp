// What the demo's placing steps share (see DemoPlacing.h).
#include "DemoPlacing.h"

#include <cstdio>
#include <memory>

#include "goxDBInterface.h"
#include "goxKOVAUtils.h"
#include "goxDocument.h"
#include "goxDocumentCache.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "host/LayoutModel.h"
#include "host/SpreadDrawing.h"
#include "inKOVACachedDocHelper.h"
#include "inKOVALogicBosses.h"
#include "inKOVAPageFactory.h"
#include "tools/ToolSupport.h"

DemoHostLayer::DemoHostLayer() : fPreferences(goxKOVAUtils::getKOVAAppDataHolder(false))
{
    inKOVALogicBosses::ensureRegistered();
    fPages = goxPageFactory::install(&inKOVAPageFactory::instance());
    fCached = goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
    // The server's shared asset folder is not mounted here: images are downloaded, as the demo's
    // product read does.
    goxKOVAAppDataHolder downloading = fPreferences;
    downloading.useDefaultAssetPath = false;
    downloading.assetLocation.clear();
    goxKOVAUtils::setKOVAAppDataHolder(downloading);
}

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
    placeData.versionDetail.contextID = placeData.context;
    placeData.versionDetail.workspaceID = placeData.workspace;
    placeData.addVersionObjectID(L"V-100");
    placeData.destLocation = at;
    return placeData;
}

bool drawSpread(const host::Database& db, host::UID spread, const std::string& file, const std::string& what)
{
    const std::string text = host::SpreadDrawing::toSVG(db, spread);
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
        const std::string file = outDir + "/" + stem + "-" + std::to_string(spread + 1) + ".svg";
        ok = drawSpread(db, list->GetNthSpreadUID(spread), file, "spread") && ok;
    }
    return ok;
}
