#pragma once
// The host asset helper: goxPageItemAssetHelper over one host graphic frame, held only by its
// reference. The frame's images are its direct children that carry a link, child 0 being the
// image placed last; each image carries page item data naming the server asset it shows, the
// frame carries the sizing and tiling settings. Every change is one host command inside the
// caller's command sequence; a missing host interface or command is asserted under the name of
// the variable that should hold it and the operation answers its failure value.
//
// Mounting several assets into one frame lays them out as tiles: across (rows, left to right) or
// down (columns, top to bottom), with the frame data's gap between them. The running tile values
// x and y are the offset from the frame's inner top-left at which the next image starts; extent
// is where the next row (across: below the tallest image so far) or column (down: right of the
// widest) begins, gap included.
#include <set>
#include <string>
#include <vector>

#include "goxPageItemAssetHelper.h"
#include "host/PMGeometry.h"
#include "host/UIDList.h"
#include "host/UIDRef.h"

class inKOVAPageItemAssetHelper : public goxPageItemAssetHelper {
public:
    explicit inKOVAPageItemAssetHelper(const host::UIDRef& frame) : fFrame(frame) {}

    // --- goxPageItemAssetHelper, in slot order ---
    void setPageItemIDData(const goxPageItemIDData& id) override;
    // Deletes every image, last child first, one command each; false at the first failure.
    bool clear() override;
    // Keeps images that show a requested asset in its version, relinks those of another version
    // (or all with forceReimport), reuses images of assets no longer asked for, imports what is
    // left, deletes the rest; then aligns and, for size options 0, 1, 5 and 8, sizes the frame to
    // its images. Counts one asset update when the frame changed. True when everything worked.
    bool mountAssets(const std::vector<goxAssetDetail>& assets, goxKOVAPageItemDataHolder& itemData,
                     goxPageItemHelper* pageItemHelper, bool forceReimport, bool layoutReused) override;
    // One rectangle: getLocation(), also when that is empty.
    std::vector<goxSpaceUsageModel::Rectangle> getSpaceUsage() const override;
    // False when the frame is locked (its item lock or its layer's).
    bool canModify() const override;
    // One detail per image: its asset object and version; with files also the linked file's full
    // path (extraText) and whether it exists (extraFlag).
    std::set<goxAssetDetail> getBasicAssetDetails(bool withFiles) const override;
    void updateKOVAPageItemData(const goxKOVAPageItemDataHolder& data) override;
    void setLockState(bool lock) override;
    bool isLocked() const override;
    // Relinks each image to the first asset of its object, telling the relink handler about it.
    void resetAssetPath(const std::vector<goxAssetDetail>& assets) override;
    // The short names of the images' linked files.
    std::set<std::wstring> getAssetFilenames() const override;
    // Resizes the frame to the union of its images; true when nothing had to change or the frame
    // may not move (a warning then).
    virtual bool sizeFrameToContent();

    // --- Import and relink ---
    // Imports the file as a new item that belongs to nothing yet. True with `item` null when
    // there is nothing to place (a missing or empty file, or no graphic, which is deleted again);
    // false with `item` set when it was imported; false with `item` null on failure.
    bool importAssetCmd(const std::wstring& path, host::UIDRef& item);
    // Places the imported item at (x, y) from the frame's inner top-left (a container around the
    // graphic is unwrapped and deleted) and sends it to the back of the frame.
    bool placeItemCmd(host::UIDRef& item, double x, double y);
    // Imports, places, moves to the running tile position, sizes and tiles one asset, then writes
    // the image's item data; `out` receives the image. True also when nothing was placed.
    bool importFile(const goxAssetDetail& asset, double scale, double& x, double& y, double& extent,
                    const goxKOVAPageItemDataHolder& frameData, unsigned long count, host::UIDRef* out);
    // Points the image's link at the asset's local file and binds the image (which relinking may
    // have replaced: `image` follows) to the asset and its version.
    bool reimportAsset(host::UIDRef& image, const goxAssetDetail& asset,
                       const goxKOVAPageItemDataHolder& versionSource);

    // --- Scaling and fitting ---
    // Scales the item by percent / 100 about its top-left corner, in its parent's coordinates.
    bool scaleItemCmd(const host::UIDRef& item, double percent);
    // Size the newest image (child 0): to the frame's width (n > 0: its share of n images, the gap
    // counted n times), its height, or proportionally into the frame; capped by the maximum
    // scale. An image or frame without extent is left as it is.
    bool fitAssetToFrameWidth(const goxKOVAPageItemDataHolder& frameData, unsigned long n, double gap);
    bool fitAssetToFrameHeight(const goxKOVAPageItemDataHolder& frameData, unsigned long n, double gap);
    bool scaleAssetToFrame(const goxKOVAPageItemDataHolder& frameData, unsigned long n);
    // Records an image that stays where it is in the running tile values, so that the next new
    // image takes the slot after it.
    void adjustPositions(const host::UIDRef& image, double& x, double& y, double& extent, bool across, double gap);
    // Moves a new image that does not fit its row (column) to the start of the next one and
    // advances the running values past it.
    bool handleTiling(const host::UIDRef& image, double& x, double& y, double& extent, bool across, double gap);
    // Moves the images right by the free width ("IA" 1: half of it; 0: not at all).
    void alignContent();
    // The pasteboard bounds of the frame's only image; empty for none or several.
    host::PMRect getLocation() const;

    // The frame's images, child 0 first.
    host::UIDList getDataLinkRefList() const;
    const host::UIDRef& getFrameRef() const { return fFrame; }

private:
    bool fitWidth(const host::UIDRef& image, const goxKOVAPageItemDataHolder& frameData, unsigned long n, double gap);
    bool fitHeight(const host::UIDRef& image, const goxKOVAPageItemDataHolder& frameData, unsigned long n, double gap);
    bool scaleToFrame(const host::UIDRef& image, const goxKOVAPageItemDataHolder& frameData, unsigned long n);
    // Sizes an image by the frame data's size option; `reused` rescales fixed scales from the
    // image's current scale.
    bool sizeImage(const host::UIDRef& image, const goxKOVAPageItemDataHolder& frameData, unsigned long count,
                   double scale, bool reused);
    bool deleteItems(const host::UIDList& items);

    host::UIDRef fFrame;
};
