// Asset cells of a planned page: a graphic frame over the cell for each layer that carries a
// version of the plan, with the asset placed into it under that layer owner's version.
#include <memory>
#include <vector>

#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"

namespace goxFlatPlanHandlerAssets {

// Touching edges count as overlapping; both rectangles in millimetres from the page's corner.
bool overlapsCell(const goxPageTemplateFrameData& frame, const goxCell& cell)
{
    return cell.right >= frame.fX && frame.fX + frame.fWidth >= cell.left && cell.bottom >= frame.fY &&
           frame.fY + frame.fHeight >= cell.top;
}

bool isAssetOrObjectFrame(const goxPageTemplateFrameData& frame)
{
    return frame.fKind == goxPageTemplateFrameData::CONTAINER &&
           (frame.fFrameType == goxKOVAPageItemDataHolder::ASSET_LOCATION ||
            frame.fFrameType == goxKOVAPageItemDataHolder::OBJECT_LOCATION);
}

}  // namespace goxFlatPlanHandlerAssets

std::vector<std::wstring> goxFlatPlanHandler::chooseAssetLayers(const goxVersionDetailList& versions,
                                                                const goxCell& cell,
                                                                const goxPageTemplateFrameData& frames,
                                                                goxDocumentHelper* document)
{
    // Each version's first owned layer, as long as every version owns one.
    std::vector<std::wstring> layers;
    for (const goxVersionDetail& version : versions) {
        if (!version.ownsALayer()) {
            layers.clear();
            break;
        }
        layers.push_back(version.getFirstOwnedLayer());
    }
    if (!layers.empty() || versions.size() != 1)
        return layers;

    // One version without a layer of its own: the layer of the page template's first asset or
    // object frame over the cell. A frame record whose frame is gone yields nothing.
    for (const goxPageTemplateFrameData& frame : frames.fChildren) {
        if (!goxFlatPlanHandlerAssets::isAssetOrObjectFrame(frame) ||
            !goxFlatPlanHandlerAssets::overlapsCell(frame, cell))
            continue;
        if (std::unique_ptr<goxPageItem> item = goxPageFactory::getPageItem(frame.fPageItemIDData, -1))
            return {item->getLayerName()};
        break;
    }

    // Else the document's first layer.
    const std::set<std::wstring> documentLayers = document ? document->getLayers(false) : std::set<std::wstring>();
    if (!documentLayers.empty())
        layers.push_back(*documentLayers.begin());
    return layers;
}

bool goxFlatPlanHandler::mountAsset(const goxVersionDetailList& versions, goxPlaceData& placeData)
{
    const std::vector<std::wstring> layers = chooseAssetLayers(versions, placeData.cell, fFrameData, fHelper);
    if (layers.empty())
        return false;

    bool ok = true;
    std::vector<std::unique_ptr<goxPageItem>> made;
    for (const std::wstring& layer : layers) {
        placeData.versionDetail = versions.getDocumentLayerOwner(layer);
        std::unique_ptr<goxPageItem> frame = createPageItem(placeData, true, layer);
        if (!frame) {
            ok = false;
            continue;
        }
        goxKOVAPageItemDataHolder data = frame->getKOVAPageItemData();
        data.setAssetSizeOption(goxKOVAPageItemDataHolder::SCALE_TO_FRAME);
        frame->setKOVAPageItemData(data);
        if (frame->place(placeData) == 0)
            ok = false;
        made.push_back(std::move(frame));
    }

    // Every frame made for the cell is marked, also when another failed to place: a frame left
    // unmarked would be found by no unmount of the cell.
    std::vector<goxPageItem*> frames;
    for (const std::unique_ptr<goxPageItem>& frame : made)
        frames.push_back(frame.get());
    if (!frames.empty())
        fDocument.markPlacedItems(placeData, frames, versions);
    return ok;
}
