#pragma once
// An image page item whose host frame is still to be made. The caller tells it where (document,
// layer and bounds, or an existing text frame) and lets it create the frame, or lets it create an
// inline image in a story; from then on it is an ordinary image page item. Until then it has
// neither a page item helper nor an asset helper and answers as an item without a frame.
#include <memory>
#include <string>

#include "goxAssetDetail.h"
#include "goxContextID.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxLocation.h"
#include "goxPageItemAsset.h"
#include "goxPageItemAssetNewHelper.h"
#include "goxWorkspaceID.h"

class goxDocument;
class goxPageItemText;

class goxPageItemAssetNew : public goxPageItemAsset {
public:
    // The frame's size when an asset's link gives none, in points.
    static constexpr double kDefaultInlineSize = 50.0;
    // The largest size read from a link that is taken, in points.
    static constexpr double kMaxLinkSize = 10000.0;

    // Takes the host's creator over (null allowed: every operation then answers false).
    explicit goxPageItemAssetNew(goxPageItemAssetNewHelper* creator)
        : goxPageItemAsset(nullptr, nullptr), fAssetNewHelper(creator)
    {
    }
    ~goxPageItemAssetNew() override;

    bool setLayer(const std::wstring& layer, bool createLayer);
    bool setLocation(const goxLocation& topLeft, double right, double bottom);
    bool setLocation(goxPageItemText& text);
    bool setDocument(goxDocument& document);
    // Makes the frame once; true once it exists.
    bool create();
    // Makes an inline image frame at the story index, sized by the asset's link when that gives
    // a size, and places the asset into it (from a temporary cache entry, without asking the
    // server). True once the frame exists, whatever the placing gave.
    bool createInline(goxPageItemText& text, long index, const goxContextID& context,
                      const goxWorkspaceID& workspace, const std::wstring& versionObjectID,
                      const goxAssetDetail& asset, goxKOVAPageItemDataHolder::AssetSizeOption sizeOption,
                      double sizeValue);
    // Reads "width" and "height" from a link "kova://...?width=W&height=H"; true when either was
    // read. Only sizes above 0 and up to kMaxLinkSize count; others leave the value as it was.
    static bool useTransformation(double& width, double& height, const std::wstring& transformation);

    bool isCreated() const { return fCreated; }

private:
    // The new frame's helpers, replacing those held before.
    void takeHelpers();

    bool fCreated = false;
    std::unique_ptr<goxPageItemAssetNewHelper> fAssetNewHelper;
};
