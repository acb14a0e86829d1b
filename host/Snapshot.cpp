/*
 * Renders a spread or a page into an in-memory RGB image and writes that image to a stream as a
 * JPEG. A constructor fixes the area in pasteboard coordinates and the pixel size. Draw then
 * repaints the whole buffer through an ItemDrawer, which walks the spread's hierarchy and hands
 * rectangles to a Painter, and ExportImageToJPEG compresses whatever the buffer holds at that
 * moment. The result is schematic: images become checkered blocks and lines of text become dark
 * bars. Injected failures are kept outside the objects, so one set for a test reaches whichever
 * snapshot draws or exports next.
 */
#include "host/Snapshot.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "host/Database.h"
#include "host/Geometry.h"
#include "host/Graphics.h"
#include "host/Hierarchy.h"
#include "host/Interactive.h"
#include "host/HostIDs.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"
#include "host/TextComposer.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"

namespace host {

namespace snapshotDetail {

// A failure to hand out a set number of times. The code is returned as it stands, so injecting
// kSuccess skips the work and still reports success.
struct Injected {
    ErrorCode code = kSuccess;
    int times = 0;
    // Uses up one failure and writes its code to out; with none left, out is untouched and the
    // caller goes on with the real work.
    bool take(ErrorCode& out)
    {
        if (times <= 0)
            return false;
        --times;
        out = code;
        return true;
    }
};
Injected sDrawFailure;
Injected sExportFailure;

// Starts as white, which drawSpread relies on when it fills pages with a default Rgb.
struct Rgb {
    unsigned char r = 255, g = 255, b = 255;
};

// A swatch at a tint, mixed with white; false without a colour (no swatch, or "[None]").
bool swatchColour(const Database& db, UID swatch, double tint, Rgb& out)
{
    // The colour must have exactly three components. On false, out keeps its old value and the
    // item is left without a fill.
    const Swatch* s = db.query<Swatch>(swatch);
    if (!s || s->name == u"[None]" || s->rgb.size() != 3)
        return false;
    // Tint is a percentage and is clamped, as are the components. A component of 0 at tint 50
    // gives 255 * (1 - 0.5 * 1) = 127.5, rounded to 128; at tint 0 every channel is 255, plain
    // white.
    const double t = std::clamp(tint, 0.0, 100.0) / 100;
    auto channel = [&](size_t i) {
        return static_cast<unsigned char>(std::lround(255 * (1 - t * (1 - std::clamp(s->rgb[i], 0.0, 1.0)))));
    };
    out = {channel(0), channel(1), channel(2)};
    return true;
}

// Draws into the image: pasteboard rectangles mapped onto pixels.
class Painter {
public:
    // The pixel vector is held by reference: it must outlive the painter and keep at least width *
    // height * 3 bytes while the painter is in use.
    Painter(const PMRect& area, int32_t width, int32_t height, std::vector<unsigned char>& pixels)
        : fArea(area), fWidth(width), fHeight(height), fPixels(pixels)
    {
    }

    // Fills the pixels whose centres lie in the rectangle; `pattern`, when above 0, alternates
    // the colour with a darker one in blocks of that many pixels.
    void fill(const PMRect& r, Rgb colour, int pattern = 0)
    {
        // The two axes scale separately, since the image size is rounded and clamped per axis. The
        // lower bound avoids a division by zero for an empty area.
        const double sx = fWidth / std::max(fArea.Width(), 1e-9);
        const double sy = fHeight / std::max(fArea.Height(), 1e-9);
        // Pixel x has its centre at x + 0.5, so the first one inside is ceil(left - 0.5), and x1
        // is exclusive by the same rule. At one pixel per point, a rectangle from 2.5 to 4.5
        // covers pixels 2 and 3. Rectangles that share an edge therefore neither overlap nor leave
        // a gap. The clamps to 0 and to the image size keep the writes inside the buffer.
        const int x0 = std::max(0, static_cast<int>(std::ceil((r.left - fArea.left) * sx - 0.5)));
        const int x1 = std::min(fWidth, static_cast<int>(std::ceil((r.right - fArea.left) * sx - 0.5)));
        const int y0 = std::max(0, static_cast<int>(std::ceil((r.top - fArea.top) * sy - 0.5)));
        const int y1 = std::min(fHeight, static_cast<int>(std::ceil((r.bottom - fArea.top) * sy - 0.5)));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Rgb c = colour;
                // Blocks are counted from the clipped corner of the rectangle, not from the
                // image's origin; a block whose column and row numbers add up to an odd number is
                // darkened to three quarters, such as 160 to 120.
                if (pattern > 0 && ((x - x0) / pattern + (y - y0) / pattern) % 2) {
                    c.r = static_cast<unsigned char>(c.r * 3 / 4);
                    c.g = static_cast<unsigned char>(c.g * 3 / 4);
                    c.b = static_cast<unsigned char>(c.b * 3 / 4);
                }
                // Rows are stored top to bottom without padding, three bytes a pixel, the layout
                // that compress reads.
                unsigned char* p = &fPixels[(static_cast<size_t>(y) * static_cast<size_t>(fWidth) + static_cast<size_t>(x)) * 3];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        }
    }

private:
    PMRect fArea;
    int32_t fWidth;
    int32_t fHeight;
    std::vector<unsigned char>& fPixels;
};

// Paints back to front: what is drawn later covers what was drawn before, so the order of the walk
// is the stacking order.
class ItemDrawer {
public:
    ItemDrawer(const Database& db, Painter& painter, bool fullResolution)
        : fDb(db), fPainter(painter), fFullResolution(fullResolution)
    {
    }

    void drawSpread(UID spread)
    {
        const Spread* s = fDb.query<Spread>(spread);
        const Hierarchy* layers = fDb.query<Hierarchy>(spread);
        if (!s || !layers)
            return;
        // Pages go first, as white rectangles, so that every item lies on top of them.
        for (int32_t i = 0; i < s->GetNumPages(); ++i)
            fPainter.fill(LayoutEngine::pasteboardBounds(fDb, s->GetNthPageUID(i)), Rgb{});
        // Child 0 of the spread is passed over; the pages were already painted from the spread's
        // own list. An invisible layer is skipped with everything on it.
        for (size_t i = 1; i < layers->children.size(); ++i) {
            const SpreadLayer* layer = fDb.query<SpreadLayer>(layers->children[i]);
            const Hierarchy* items = fDb.query<Hierarchy>(layers->children[i]);
            if (!layer || !items || !layer->IsVisible())
                continue;
            for (UID item : items->children)
                drawItem(item, 0);
        }
    }

private:
    void drawItem(UID item, int depth)
    {
        const Geometry* g = fDb.query<Geometry>(item);
        const Hierarchy* h = fDb.query<Hierarchy>(item);
        // The depth limit ends the recursion even if the hierarchy loops back on itself. The
        // geometry must also report this very item as its owner.
        if (!g || !h || depth > 64 || g->GetUID() != item)
            return;
        const ClassID cls = fDb.GetClass(item);
        const PMRect bounds = LayoutEngine::pasteboardBounds(fDb, item);
        if (cls == kImageItemBoss) {
            // Full resolution shows as a finer checker, 2 pixel blocks instead of 8, so the two
            // settings give different images.
            fPainter.fill(bounds, Rgb{160, 160, 160}, fFullResolution ? 2 : 8);
        } else if (!Geometry::isGroupClass(cls)) {
            // Groups get no fill of their own, but their children are still visited below.
            const GraphicStyle* style = fDb.query<GraphicStyle>(item);
            Rgb colour;
            if (style && swatchColour(fDb, style->fillSwatch, style->fillTint, colour))
                fPainter.fill(bounds, colour);
        }
        // Text comes after the item's own fill and before its children, so the fill doesn't hide
        // it while nested items can.
        drawText(item, *g, bounds);
        // A multi-state object shows its active state (its first without states).
        for (UID child : h->children)
            if (cls != kMultiStateObjectBoss || child == Interactive::shownStateItem(fDb, item, h->children))
                drawItem(child, depth + 1);
    }

    // Each composed line of the frame's story that the frame shows, as a bar as wide as its
    // glyphs and two thirds of its height, above its baseline.
    void drawText(UID item, const Geometry& g, const PMRect& bounds)
    {
        const TextFrames::ShownComposition shown = TextFrames::shownComposition(fDb, item);
        if (!shown.composition)
            return;
        const StoryComposition* c = shown.composition;
        const int32_t index = shown.frameIndex;
        // Inner coordinates to the pasteboard: the frame is drawn unrotated.
        const double dx = bounds.left - g.bounds.left;
        // Parcel positions are in the frame's inner coordinates; adding the difference between the
        // two top left corners moves them to the pasteboard.
        const double dy = bounds.top - g.bounds.top;
        for (const WaxLine& line : c->lines) {
            const Parcel& parcel = c->parcels[static_cast<size_t>(line.parcel)];
            // The composition covers the whole story, so lines in other frames' parcels are left
            // out here, as are table lines and lines without width.
            if (parcel.frame != index || line.tablePart >= 0 || line.width <= 0)
                continue;
            const double baseline = parcel.bounds.top + line.y + dy;
            const double left = parcel.bounds.left + line.x + dx;
            // With a baseline at 100 and a height of 12, the bar runs from 92 to 100.
            fPainter.fill(PMRect(left, baseline - line.height * 2 / 3, left + line.width, baseline), Rgb{40, 40, 40});
        }
    }

    const Database& fDb;
    Painter& fPainter;
    bool fFullResolution;
};

// The manager must stay the first member: jpegErrorExit gets a pointer to it and casts that back
// to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info)
{
    // The library requires that its error_exit handler doesn't return, so control goes back to the
    // setjmp in compress.
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Compresses RGB pixels into a buffer the library allocates (freed by the caller with free);
// false when the library failed. Only plain data lives in this frame across the library's jump.
bool compress(const unsigned char* pixels, int width, int height, int quality, bool progressive,
              unsigned char** out, unsigned long* size)
{
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    // Must be set before the first library call that can fail. A later error arrives here as a
    // second return, which releases the compressor and reports failure.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; quality and progression
    // come afterwards because this call would reset them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // The library advances next_scanline itself as it accepts each row.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<size_t>(info.next_scanline) * static_cast<size_t>(width) * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace snapshotDetail

SnapshotUtilsEx::SnapshotUtilsEx(const UIDRef& spread, const PMRect& area, const PMMatrix& matrix, double xScale,
                                 double yScale, double resolution, double minResolution, double, int32_t, bool, bool)
    : fDatabase(spread.GetDataBase())
{
    // Without a valid spread the image still gets a size, but Draw without a page then returns
    // kFailure.
    if (fDatabase && fDatabase->query<Spread>(spread.GetUID()))
        fSpread = spread.GetUID();
    PMRect inner = matrix.transform(area);
    if (fSpread != kInvalidUID) {
        const PMRect spreadInner = fDatabase->query<Geometry>(fSpread)->bounds;
        const PMRect board = LayoutEngine::pasteboardBounds(*fDatabase, fSpread);
        // The matrix gives the spread's inner coordinates; this shifts them to the pasteboard,
        // where the drawing works. If the spread's left edge is 0 inside and 100 on the
        // pasteboard, an area starting at 10 starts at 110.
        inner = PMRect(inner.left + board.left - spreadInner.left, inner.top + board.top - spreadInner.top,
                       inner.right + board.left - spreadInner.left, inner.bottom + board.top - spreadInner.top);
    }
    fArea = inner;
    size(fArea, xScale, yScale, resolution, minResolution);
}

SnapshotUtilsEx::SnapshotUtilsEx(const UIDRef& page, double xScale, double yScale, double resolution,
                                 double minResolution, double, int32_t, bool, bool)
    : fDatabase(page.GetDataBase())
{
    if (fDatabase && fDatabase->GetClass(page.GetUID()) == kPageBoss) {
        fPage = page.GetUID();
        fSpread = LayoutEngine::spreadOfPage(*fDatabase, fPage);
        fArea = LayoutEngine::pasteboardBounds(*fDatabase, fPage);
    }
    size(fArea, xScale, yScale, resolution, minResolution);
}

void SnapshotUtilsEx::size(const PMRect& area, double xScale, double yScale, double resolution, double minResolution)
{
    // The minimum resolution counts only when no positive resolution is given; it is not a lower
    // limit on one that is.
    const double dpi = resolution > 0 ? resolution : minResolution;
    auto pixels = [&](double points, double scale) {
        // There are 72 points to an inch: 612 points at scale 1 and 150 dpi give 1275 pixels. The
        // clamp keeps each side between 1 and 20000, so the buffer is never empty.
        const double n = std::round(points * scale * dpi / 72);
        return static_cast<int32_t>(std::clamp(n, 1.0, 20000.0));
    };
    fWidth = pixels(area.Width(), xScale);
    fHeight = pixels(area.Height(), yScale);
    // Exporting before any Draw yields a plain white image.
    fPixels.assign(static_cast<size_t>(fWidth) * static_cast<size_t>(fHeight) * 3, 255);
}

ErrorCode SnapshotUtilsEx::drawItems(UID spread, bool fullResolution)
{
    ErrorCode injected = kSuccess;
    // Checked before the arguments, so an injected failure is used up even by a call that would
    // have failed anyway, and the pixels stay as they were.
    if (snapshotDetail::sDrawFailure.take(injected))
        return injected;
    if (!fDatabase || spread == kInvalidUID)
        return kFailure;
    snapshotDetail::Painter painter(fArea, fWidth, fHeight, fPixels);
    // The pasteboard around pages is light grey.
    painter.fill(fArea, snapshotDetail::Rgb{232, 232, 232});
    snapshotDetail::ItemDrawer(*fDatabase, painter, fullResolution).drawSpread(spread);
    return kSuccess;
}

ErrorCode SnapshotUtilsEx::Draw(int32_t, bool fullResolutionGraphics, double, int32_t, int32_t, void*, void*, int32_t)
{
    return drawItems(fSpread, fullResolutionGraphics);
}

ErrorCode SnapshotUtilsEx::Draw(UID page, int32_t, bool fullResolutionGraphics, double, int32_t, int32_t, void*, void*,
                                int32_t)
{
    // Only the spread to draw is taken from the page: the area and the pixel size remain those of
    // the constructor. A page without a spread falls back to the constructor's.
    const UID spread = fDatabase ? LayoutEngine::spreadOfPage(*fDatabase, page) : kInvalidUID;
    return drawItems(spread != kInvalidUID ? spread : fSpread, fullResolutionGraphics);
}

ErrorCode SnapshotUtilsEx::ExportImageToJPEG(IPMStream* stream, int32_t encoding, int32_t quality, bool)
{
    ErrorCode injected = kSuccess;
    if (snapshotDetail::sExportFailure.take(injected))
        return injected;
    if (!stream || !stream->IsWriting())
        return kFailure;
    // The host's qualities 0 to 3: low, medium, high, maximum.
    static const int kQualities[] = {30, 60, 80, 95};
    // Out of range values take the nearest entry: -1 gives 30 and 7 gives 95.
    const int q = kQualities[std::clamp(quality, 0, 3)];
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // Encoding 1 selects progressive JPEG; other values give a sequential one.
    const bool ok = snapshotDetail::compress(fPixels.data(), fWidth, fHeight, q, encoding == 1, &buffer, &length);
    if (ok && length > 0)
        stream->XferByte(buffer, static_cast<uint32_t>(length));
    std::free(buffer);
    // A failed write shows only in the stream's state, so that is checked after the transfer.
    if (!ok || stream->GetStreamState() != IPMStream::kStreamGood)
        return kFailure;
    return kSuccess;
}

void SnapshotUtilsEx::injectDrawFailure(ErrorCode code, int times)
{
    // Replaces what is left of an earlier injection instead of adding to it.
    snapshotDetail::sDrawFailure = {code, times};
}

void SnapshotUtilsEx::injectExportFailure(ErrorCode code, int times)
{
    snapshotDetail::sExportFailure = {code, times};
}

void SnapshotUtilsEx::clearInjectedFailures()
{
    snapshotDetail::sDrawFailure = {};
    snapshotDetail::sExportFailure = {};
}

} // namespace host
