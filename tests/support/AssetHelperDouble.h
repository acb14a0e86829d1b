#pragma once
// The host side of an asset frame for tests: the assets a frame shows live in the frame store's
// frame (by asset object and version); clears and mounts are recorded per frame.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goxPageItemAsset.h"
#include "goxPageItemAssetHelper.h"
#include "goxRelinkAssetHandler.h"
#include "goxUpdateCounts.h"
#include "support/PageItemDoubles.h"

namespace kovatest {

// What the host frames show and what was done to them, by frame UID.
struct AssetHost {
    std::map<host::UID, std::set<goxAssetDetail>> shown;
    std::map<host::UID, int> clears;
    std::map<host::UID, std::vector<std::vector<std::wstring>>> mounts;  // asset object IDs per mount
    std::map<host::UID, std::set<std::wstring>> fileNames;
    bool mountFails = false;
    // The size of an asset's graphic placed at 100 percent, by asset object ID: a frame that
    // mounts it takes that size from its top left corner.
    std::map<std::wstring, std::pair<double, double>> graphicSizes;
    bool canModify = true;
    // Relinking: asset objects whose linked file is missing, and per frame the asset objects
    // whose re-import fails there; the objects each frame re-imported, in order.
    std::set<std::wstring> missingFiles;
    std::map<host::UID, std::set<std::wstring>> relinkFails;
    std::map<host::UID, std::vector<std::wstring>> relinked;
};

class AssetHelperDouble : public goxPageItemAssetHelper {
public:
    AssetHelperDouble(FrameStore& store, AssetHost& host, host::UID uid) : fStore(store), fHost(host), fUID(uid) {}

    void setPageItemIDData(const goxPageItemIDData& id) override
    {
        const host::UIDRef* ref = id.getReference();
        fUID = ref ? ref->GetUID() : 0;
    }
    bool clear() override
    {
        ++fHost.clears[fUID];
        fHost.shown[fUID].clear();
        return true;
    }
    bool mountAssets(const std::vector<goxAssetDetail>& assets, goxKOVAPageItemDataHolder&, goxPageItemHelper*, bool,
                     bool) override
    {
        std::vector<std::wstring> ids;
        for (const goxAssetDetail& asset : assets)
            ids.push_back(asset.object.getObjectID());
        fHost.mounts[fUID].push_back(ids);
        if (fHost.mountFails)
            return false;
        fHost.shown[fUID] = std::set<goxAssetDetail>(assets.begin(), assets.end());
        Frame* frame = fStore.find(fUID);
        const auto size = assets.empty() ? fHost.graphicSizes.end() : fHost.graphicSizes.find(assets[0].object.getObjectID());
        if (frame && size != fHost.graphicSizes.end())
            frame->box(frame->l, frame->t, frame->l + size->second.first, frame->t + size->second.second);
        goxUpdateCounts::it()->incrementCount(goxUpdateCounts::assetType);
        return true;
    }
    std::vector<goxSpaceUsageModel::Rectangle> getSpaceUsage() const override { return {}; }
    bool canModify() const override { return fHost.canModify; }
    std::set<goxAssetDetail> getBasicAssetDetails(bool withLinkDetails) const override
    {
        const auto found = fHost.shown.find(fUID);
        if (found == fHost.shown.end())
            return {};
        std::set<goxAssetDetail> details;
        for (goxAssetDetail asset : found->second) {
            if (withLinkDetails) {
                asset.extraFlag = !fHost.missingFiles.count(asset.object.getObjectID());
                asset.extraText = asset.object.getObjectID() + L".png";
            }
            details.insert(asset);
        }
        return details;
    }
    void updateKOVAPageItemData(const goxKOVAPageItemDataHolder& data) override
    {
        if (Frame* frame = fStore.find(fUID)) {
            frame->setData(data);
            ++frame->dataStores;
        }
    }
    void setLockState(bool) override {}
    bool isLocked() const override { return false; }
    // As the host does: each shown image is noted before its re-import and counted after one
    // that succeeded (an image the server gave no current file for is not re-imported).
    void resetAssetPath(const std::vector<goxAssetDetail>& assets) override
    {
        const auto shown = fHost.shown.find(fUID);
        if (shown == fHost.shown.end())
            return;
        for (const goxAssetDetail& image : shown->second) {
            goxRelinkAssetHandler::it().addImageToProcess(image.object);
            const bool current = std::any_of(assets.begin(), assets.end(),
                                             [&](const goxAssetDetail& a) { return a.object == image.object; });
            if (!current || fHost.relinkFails[fUID].count(image.object.getObjectID()))
                continue;
            fHost.relinked[fUID].push_back(image.object.getObjectID());
            goxRelinkAssetHandler::it().imageProcessed(image.object);
        }
    }
    std::set<std::wstring> getAssetFilenames() const override
    {
        const auto found = fHost.fileNames.find(fUID);
        return found == fHost.fileNames.end() ? std::set<std::wstring>() : found->second;
    }

private:
    FrameStore& fStore;
    AssetHost& fHost;
    host::UID fUID;
};

// An asset page item over the doubles.
inline std::unique_ptr<goxPageItem> makeAssetItem(FrameStore& store, AssetHost& host, host::UID uid)
{
    return std::make_unique<goxPageItemAsset>(new PageItemHelperDouble(store, uid),
                                              new AssetHelperDouble(store, host, uid));
}

// An asset detail as a frame shows it.
inline goxAssetDetail shownAsset(const std::wstring& id, const std::wstring& version)
{
    goxAssetDetail asset;
    asset.object = goxKOVAObjectRef(id, L"Asset");
    asset.version = version;
    return asset;
}

}  // namespace kovatest
