#pragma once
// The host side of a graphic frame's assets: importing, fitting and removing them, and reading
// back which assets the frame shows. One helper stands for one host graphic frame; the host
// layer implements it.
#include <set>
#include <string>
#include <vector>

#include "goxAssetDetail.h"
#include "goxBaseClass.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxPageItemIDData.h"
#include "goxReference.h"
#include "goxSpaceUsageModel.h"

class goxPageItemHelper;

class goxPageItemAssetHelper : public goxBaseClass {
public:
    ~goxPageItemAssetHelper() override = default;
    virtual void setPageItemIDData(const goxPageItemIDData& id) = 0;
    // Removes every asset the frame shows; false when a removal failed.
    virtual bool clear() = 0;
    // Places the assets in list order following the data's size option and scale; may change
    // the data, which the caller stores afterwards. Counts one assets update when it changed
    // the frame.
    virtual bool mountAssets(const std::vector<goxAssetDetail>& assets, goxKOVAPageItemDataHolder& data,
                             goxPageItemHelper* itemHelper, bool versionChanged, bool applySizeOption) = 0;
    virtual std::vector<goxSpaceUsageModel::Rectangle> getSpaceUsage() const = 0;
    virtual bool canModify() const = 0;
    // One detail per shown asset (object and version at least; with link details also the
    // linked file's name and whether it exists).
    virtual std::set<goxAssetDetail> getBasicAssetDetails(bool withLinkDetails) const = 0;
    // Stores the holder as the frame's page item data.
    virtual void updateKOVAPageItemData(const goxKOVAPageItemDataHolder& data) = 0;
    virtual std::vector<goxReference> getTableCellOrigins() const { return {}; }
    virtual void setLockState(bool lock) = 0;
    virtual bool isLocked() const = 0;
    // Re-imports linked assets that match the details.
    virtual void resetAssetPath(const std::vector<goxAssetDetail>& assets) = 0;
    virtual std::set<std::wstring> getAssetFilenames() const = 0;
};
