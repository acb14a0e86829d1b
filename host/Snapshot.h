#pragma once
// Snapshots: a page, or a rectangle of a spread, drawn into an RGB image and exported as JPEG.
// The image is (width × scale × resolution / 72) by (height × scale × resolution / 72) pixels,
// at least one each way. Drawing is simple and deterministic (the same document gives the same
// bytes): white paper, each item's fill swatch (tint mixed with white) over its bounds, an image
// item as grey blocks (coarser at low resolution), a text frame's composed lines as dark bars;
// hidden layers are left out.
//
// Draw and export failures can be injected (injectDrawFailure, injectExportFailure).
#include <cstdint>
#include <memory>
#include <vector>

#include "host/HostTypes.h"
#include "host/IPMStream.h"
#include "host/PMGeometry.h"
#include "host/UIDRef.h"

namespace host {

class SnapshotUtilsEx {
public:
    // A rectangle (in the spread's inner coordinates, mapped through the matrix) of a spread.
    // The numbers: horizontal and vertical scale, resolution, minimum resolution (used when the
    // resolution is not above 0), smoothing (recorded); then the colour space family (1: RGB)
    // and two host flags.
    SnapshotUtilsEx(const UIDRef& spread, const PMRect& area, const PMMatrix& matrix, double xScale, double yScale,
                    double resolution, double minResolution, double smoothing, int32_t colorSpaceFamily = 1,
                    bool flag1 = false, bool flag2 = false);
    // A whole page.
    SnapshotUtilsEx(const UIDRef& page, double xScale, double yScale, double resolution, double minResolution,
                    double smoothing, int32_t colorSpaceFamily = 1, bool flag1 = false, bool flag2 = false);

    // Draws the snapshot; with a page UID, the items of that page's spread in the area. kSuccess,
    // or an error code (an injected failure; kFailure when the snapshot names nothing to draw).
    // The flags, greeking, options, transparency setting, idle timer and map are the host's.
    ErrorCode Draw(int32_t drawFlags, bool fullResolutionGraphics, double greekBelow = 3.0, int32_t drawOptions = 1,
                   int32_t transparencies = 0, void* idleTimer = nullptr, void* drawMap = nullptr, int32_t extra = 0);
    ErrorCode Draw(UID page, int32_t drawFlags, bool fullResolutionGraphics, double greekBelow = 3.0,
                   int32_t drawOptions = 1, int32_t transparencies = 0, void* idleTimer = nullptr,
                   void* drawMap = nullptr, int32_t extra = 0);
    // Writes the image (drawn or not: undrawn pixels are white) as a JPEG file image to the
    // stream: kSuccess, or an error code (an injected failure, or a stream that cannot be written).
    ErrorCode ExportImageToJPEG(IPMStream* stream, int32_t encoding = 0, int32_t quality = 2, bool flag = false);

    int32_t width() const { return fWidth; }
    int32_t height() const { return fHeight; }
    const std::vector<unsigned char>& pixels() const { return fPixels; }  // RGB, row by row

    // Failure injection for tests: the next `times` draws or exports answer the code.
    static void injectDrawFailure(ErrorCode code, int times = 1);
    static void injectExportFailure(ErrorCode code, int times = 1);
    static void clearInjectedFailures();

private:
    void size(const PMRect& area, double xScale, double yScale, double resolution, double minResolution);
    ErrorCode drawItems(UID spread, bool fullResolution);

    Database* fDatabase = nullptr;
    UID fPage = kInvalidUID;    // the page of a page snapshot
    UID fSpread = kInvalidUID;  // the spread of either snapshot
    PMRect fArea;               // pasteboard coordinates
    int32_t fWidth = 1;
    int32_t fHeight = 1;
    std::vector<unsigned char> fPixels;
};

} // namespace host
