/*
 * Draws asset file previews, icons found by name, and a placeholder when there is no picture.
 * Pixels lie in buffers of three bytes each, and an image record only points into such a buffer,
 * so the buffer must outlive the record and a replaced buffer needs a new record. The asset view
 * renders a file through an import provider and keeps the result until the file changes. The icon
 * view prefers PNG art prepared when its widget data was applied, then decoded icon data, then an
 * import provider reading from memory. When even the substitute picture cannot be had, both views
 * draw a diagonal stroke.
 */
#include "inKOVAAssetPreview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "host/ImageImport.h"
#include "host/WaitCursor.h"
#include "host/ui/Appearance.h"
#include "host/ui/WidgetData.h"
#include "inKOVACompatUtils.h"

namespace inKOVAAssetPreviewLocal {

constexpr const char* kIconCategory = "inKOVAUIObjTypeIconCustomView";

// The first import provider that fully imports the stream and offers a preview; the stream is
// back at its start either way. Null without one.
host::ImportPreview* findPreview(host::IXferBytes& stream)
{
    const host::ServiceRegistry& registry = host::ServiceRegistry::current();
    const int32_t count = registry.GetServiceProviderCount(host::kImportProviderService);
    for (int32_t i = 0; i < count; ++i) {
        host::ImportServiceProvider* provider = registry.QueryNthServiceProvider(host::kImportProviderService, i);
        host::ImportPreview* preview = nullptr;
        // A provider that accepts the stream may still return no preview; the search then goes on
        // with the next one.
        if (provider && provider->CanImportThisStream(&stream) == 2)
            preview = provider->QueryImportPreview();
        // Probing may move the read position, so the stream is rewound before the next provider or
        // the caller's rendering reads it.
        stream.Seek(0, host::IXferBytes::kSeekFromStart);
        if (preview)
            return preview;
    }
    return nullptr;
}

// Each fraction × 255, truncated: the platform's 8-bit colour.
RGBColor toRGB8(const host::ui::RGBColor& colour)
{
    // A fraction of 0.5 gives 127.5 and so 127. Fractions must lie between 0 and 1 for the results
    // to fit the single bytes that fillBuffer writes.
    return {static_cast<uint16_t>(colour.red * 255), static_cast<uint16_t>(colour.green * 255),
            static_cast<uint16_t>(colour.blue * 255)};
}

// Rows follow each other without padding: a width of 50 gives a byteWidth of 150. The record
// borrows the pixel pointer and neither copies nor frees the buffer.
host::ui::AGMImageRecord makeRecord(uint32_t width, uint32_t height, unsigned char* pixels)
{
    host::ui::AGMImageRecord record;
    record.bounds = {0, 0, static_cast<double>(width), static_cast<double>(height)};
    record.baseAddr = pixels;
    record.byteWidth = static_cast<int32_t>(width * 3);
    return record;
}

void fillRect(host::ui::GraphicsPort& port, const host::PMRect& bounds, const host::ui::RGBColor& colour)
{
    port.setrgbcolor(colour.red, colour.green, colour.blue);
    port.rectpath(bounds);
    port.fill();
}


// Moves the origin so that a picture drawn at (0, 0) is centred. In bounds from 0 to 100, a width
// of 40 shifts by 50 - 20 = 30; a width of 140 shifts by -20, so it overhangs equally on both
// sides.
void translateToCentre(host::ui::GraphicsPort& port, const host::PMRect& bounds, double width, double height)
{
    port.translate((bounds.left + bounds.right) / 2 - width / 2, (bounds.top + bounds.bottom) / 2 - height / 2);
}

bool isPNG(const std::vector<unsigned char>& bytes)
{
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The size is tested first so that memcmp cannot read past the end. Nine bytes means the eight
    // of the signature plus at least one of content.
    return bytes.size() >= 9 && std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

// Renders the icon's stream into one of its buffers over the colour, the pure green of the
// picture keyed out to the colour.
void fillBuffer(host::ImportPreview& preview, host::IXferBytes& stream, const RGBColor& colour, unsigned char* buffer,
                const goxKOVAIconUtils::goxKOVAUIData& data)
{
    // An icon may lack one of its two buffers; that variant is then skipped.
    if (!buffer)
        return;
    const size_t pixels = static_cast<size_t>(data.width) * data.height;
    // The buffer must hold width * height * 3 bytes. The colour is laid down first, so pixels the
    // importer leaves untouched already match the background.
    for (size_t i = 0; i < pixels; ++i) {
        buffer[i * 3] = static_cast<unsigned char>(colour.red);
        buffer[i * 3 + 1] = static_cast<unsigned char>(colour.green);
        buffer[i * 3 + 2] = static_cast<unsigned char>(colour.blue);
    }
    preview.Create24bitRGBPreview(buffer, static_cast<int32_t>(data.width), static_cast<int32_t>(data.height), &stream,
                                  false);
    // Only the exact value (0, 255, 0) counts as transparent; (0, 254, 0) stays as it is. With a
    // background of (127, 127, 127), a keyed pixel gets these three values. This has to follow the
    // rendering, which writes the green.
    for (size_t i = 0; i < pixels; ++i)
        if (buffer[i * 3] == 0 && buffer[i * 3 + 1] == 255 && buffer[i * 3 + 2] == 0) {
            buffer[i * 3] = static_cast<unsigned char>(colour.red);
            buffer[i * 3 + 1] = static_cast<unsigned char>(colour.green);
            buffer[i * 3 + 2] = static_cast<unsigned char>(colour.blue);
        }
}

} // namespace inKOVAAssetPreviewLocal

// The mark of a view that has nothing to draw: a red stroke from bottom left to top right.
void inKOVAPlaceholderPicture::drawNothingMark(host::ui::GraphicsPort& port, const host::PMRect& bounds)
{
    port.setrgbcolor(1, 0, 0);
    port.setlinewidth(2.0);
    port.newpath();
    // The inset of 2 keeps the ends of the 2-unit-wide line within the bounds: a view of 100 by 50
    // gets a line from (2, 48) to (98, 2).
    port.moveto(bounds.left + 2, bounds.bottom - 2);
    port.lineto(bounds.right - 2, bounds.top + 2);
    port.stroke();
}

// Changes the port's colour and, when the icon is found, its origin without restoring them, so a
// caller that goes on drawing must bracket the call with gsave and grestore. Without a decoded
// icon the background is not filled and only the stroke is drawn.
void inKOVAPlaceholderPicture::draw(host::ui::GraphicsPort& port, const host::PMRect& bounds)
{
    const host::ui::RGBColor background = host::ui::InterfaceColors::get(host::ui::InterfaceColors::kPanelBackground);
    goxKOVAIconUtils::goxKOVAUIData* noImage = nullptr;
    if (goxKOVAIconUtils::getNoImageGIF(inKOVAAssetPreviewLocal::toRGB8(background), noImage) && noImage &&
        noImage->isDecoded()) {
        // The icon's pixels belong to the icon cache.
        inKOVAAssetPreviewLocal::fillRect(port, bounds, background);
        inKOVAAssetPreviewLocal::translateToCentre(port, bounds, static_cast<double>(noImage->width),
                                                   static_cast<double>(noImage->height));
        port.drawImage(inKOVAAssetPreviewLocal::makeRecord(static_cast<uint32_t>(noImage->width),
                                                           static_cast<uint32_t>(noImage->height),
                                                           noImage->imageBuffer.data()));
        return;
    }
    inKOVAPlaceholderPicture::drawNothingMark(port, bounds);
}

// ---- VecCharXfer ----

uint32_t VecCharXfer::Read(void* buffer, uint32_t count)
{
    // The comparison keeps the unsigned subtraction from wrapping round. With 10 bytes and the
    // position at 8, a request for 4 copies 2, returns 2 and leaves the position at 10; the next
    // call returns 0.
    const size_t available = fPosition < fBytes.size() ? fBytes.size() - fPosition : 0;
    const size_t n = std::min<size_t>(count, available);
    // An empty vector may have a null data pointer, which memcpy must not be given, so a zero
    // length skips the call.
    if (n > 0)
        std::memcpy(buffer, fBytes.data() + fPosition, n);
    fPosition += n;
    return static_cast<uint32_t>(n);
}

// Returns the new position, held between 0 and the size. For 10 bytes, -4 from the end gives 6, -5
// from position 3 gives 0, and 20 from the start gives 10. An unknown origin leaves the position
// alone.
uint32_t VecCharXfer::Seek(int32_t offset, SeekFromWhere fromWhere)
{
    // A position below the start is taken as the start.
    const auto from = [offset](size_t base) {
        // The sum is formed in a signed 64-bit type so that a negative offset can be recognised
        // below zero instead of wrapping to a huge unsigned value.
        const long long at = static_cast<long long>(base) + offset;
        return at < 0 ? size_t{0} : static_cast<size_t>(at);
    };
    switch (fromWhere) {
    case kSeekFromStart:
        fPosition = from(0);
        break;
    case kSeekFromCurrent:
        fPosition = from(fPosition);
        break;
    case kSeekFromEnd:
        fPosition = from(fBytes.size());
        break;
    default:
        break;
    }
    fPosition = std::min(fPosition, fBytes.size());
    return static_cast<uint32_t>(fPosition);
}

// ---- the asset preview ----

void inKOVADecodedPreview::free()
{
    // The record goes first because it points into the pixels that are released next.
    record.reset();
    pixels.clear();
    pixels.shrink_to_fit();
    width = height = 0;
}

// False means that no rendering was attempted, and the previous pixels, record and size are then
// untouched. True means the preview was asked to render; whether it succeeded is reported only
// through rendered, which may be null.
bool inKOVADecodedPreview::render(const host::IDFile& file, uint32_t newWidth, uint32_t newHeight, uint8_t fill,
                                  bool reuse, bool* rendered)
{
    // The stream opened here only tests that the file can be read; the rendering uses the
    // FileXferRead below.
    if (!host::StreamUtil::CreateFileStreamRead(file))
        return false;
    if (!inKOVACompatUtils::getCurrentISession()) {
        goxAssert::method(GOX_SITE, "serviceRegistry");
        return false;
    }
    host::FileXferRead stream(file.GetPath());
    host::ImportPreview* preview = inKOVAAssetPreviewLocal::findPreview(stream);
    if (!preview)
        return false;
    // The existing buffer is kept only if the caller allows it and the size is the same. Otherwise
    // a size of 100 by 80 allocates 100 * 3 * 80 = 24000 bytes, and the record is built after that
    // because assign may move the data.
    if (!(reuse && record && width == newWidth && height == newHeight)) {
        free();
        pixels.assign(static_cast<size_t>(newWidth) * 3 * newHeight, 0);
        record = std::make_unique<host::ui::AGMImageRecord>(
            inKOVAAssetPreviewLocal::makeRecord(newWidth, newHeight, pixels.data()));
        width = newWidth;
        height = newHeight;
    }
    // Runs for a reused buffer too, so nothing of the previous picture shows through. One byte
    // serves all three channels, which makes the fill a grey.
    std::fill(pixels.begin(), pixels.end(), fill);
    host::AcquireWaitCursor wait;
    const bool done = preview->Create24bitRGBPreview(pixels.data(), static_cast<int32_t>(width),
                                                     static_cast<int32_t>(height), &stream, true);
    if (rendered)
        *rendered = done;
    return true;
}

// The result is inverted: false means the preview was rendered and the file remembered, true means
// it was not and fCurrentFile keeps its earlier value.
bool inKOVAAssetPreviewCustomView::createPreview(const host::IDFile& file, uint32_t width, uint32_t height,
                                                 uint8_t background)
{
    // The record of the placeholder (no file) is the icon's copy: a file gets a record of its own.
    if (!fPreview.render(file, width, height, background, !fCurrentFile.IsEmpty()))
        return true;
    fCurrentFile = file;
    return false;
}

// Needs a non-null fPreview.record; Draw calls it only after a successful createPreview or a check
// of the record. The origin stays moved until Draw restores the port.
void inKOVAAssetPreviewCustomView::drawRecord(host::ui::GraphicsPort& port, const host::PMRect& bounds,
                                              const host::ui::RGBColor& colour) const
{
    inKOVAAssetPreviewLocal::fillRect(port, bounds, colour);
    inKOVAAssetPreviewLocal::translateToCentre(port, bounds, fPreview.record->bounds.Width(),
                                               fPreview.record->bounds.Height());
    port.drawImage(*fPreview.record);
}

void inKOVAAssetPreviewCustomView::Draw(host::ui::GraphicsPort* port)
{
    if (!port) {
        goxAssert::method(GOX_SITE, "gPort");
        return;
    }
    // From here on, each way out has to call grestore, or the moved origin and the colour would
    // leak into what is drawn next.
    port->gsave();
    const host::ui::RGBColor preview = host::ui::InterfaceColors::get(host::ui::InterfaceColors::kPreviewBackground);
    const host::ui::RGBColor placeholder = host::ui::InterfaceColors::get(host::ui::InterfaceColors::kPanelBackground);
    const host::PMRect& frame = GetFrame();
    const host::PMRect bounds(0, 0, frame.Width(), frame.Height());
    const auto* fileData = query<host::ui::WidgetSysFileData>();
    if (!fileData) {
        goxAssert::method(GOX_SITE, "iImageSysFile");
        port->grestore();
        return;
    }
    const host::IDFile file = fileData->GetSysFile();
    if (!file.IsEmpty()) {
        // A file already rendered is drawn from its record; only a different one is rendered. If
        // that fails, control falls through to the placeholder.
        if (!(file == fCurrentFile)) {
            // The mean of the three channels, rounded to the nearest byte: three times 0.5 gives
            // 127.5 + 0.5 = 128, where toRGB8 would truncate to 127.
            const auto byte = static_cast<uint8_t>(
                std::floor((preview.red + preview.green + preview.blue) * 255 / 3 + 0.5));
            if (!createPreview(file, static_cast<uint32_t>(frame.Width()), static_cast<uint32_t>(frame.Height()), byte)) {
                drawRecord(*port, bounds, preview);
                port->grestore();
                return;
            }
        } else if (fPreview.record) {
            drawRecord(*port, bounds, preview);
            port->grestore();
            return;
        }
    }
    // No file or no preview: the placeholder picture, loaded once.
    if (!(fCurrentFile.IsEmpty() && fPreview.record)) {
        fPreview.free();
        goxKOVAIconUtils::goxKOVAUIData* noImage = nullptr;
        if (goxKOVAIconUtils::getNoImageGIF(inKOVAAssetPreviewLocal::toRGB8(placeholder), noImage) && noImage &&
            noImage->isDecoded()) {
            fCurrentFile = host::IDFile();
            // The pixels are copied so that the record points into memory this view owns; it must
            // therefore be built after the copy.
            fPreview.pixels = noImage->imageBuffer;
            fPreview.width = static_cast<uint32_t>(noImage->width);
            fPreview.height = static_cast<uint32_t>(noImage->height);
            fPreview.record = std::make_unique<host::ui::AGMImageRecord>(
                inKOVAAssetPreviewLocal::makeRecord(fPreview.width, fPreview.height, fPreview.pixels.data()));
        }
    }
    if (fPreview.record) {
        drawRecord(*port, bounds, placeholder);
    } else {
        inKOVAAssetPreviewLocal::fillRect(*port, bounds, placeholder);
        inKOVAPlaceholderPicture::drawNothingMark(*port, bounds);
    }
    port->grestore();
}

// ---- the object-type icon ----

void inKOVAUIObjTypeIconCustomView::afterApplyToWidget()
{
    // Dropping the old art first means that each early return below leaves none, and Draw then
    // takes the bitmap path instead of showing the art of a former name.
    fPNGArt.reset();
    const auto* stringData = query<host::ui::WidgetStringData>();
    if (!stringData) {
        goxAssert::method(GOX_SITE, "stringData");
        return;
    }
    const std::wstring name = goxKOVAStringUtils::fromUTF16(stringData->Get());
    if (name.empty())
        return;
    goxKOVAIconUtils::goxKOVAUIData* data = goxKOVAIconUtils::getIconData(name);
    // Only undecoded PNG data goes on; other icons are left to getPreview.
    if (!data || data->bytes.empty() || data->isDecoded() || !inKOVAAssetPreviewLocal::isPNG(data->bytes))
        return;
    // The name comes from the server (a user type): it must stay one file in the working folder.
    const std::wstring fileName = goxKOVAAssetUtils::safePathComponent(name);
    if (fileName.empty())
        return;
    const std::wstring path = goxKOVAAssetUtils::getFilePath(goxKOVAAssetUtils::kTmpFolder, fileName + L".png");
    // PNGArt is given a path rather than bytes, so the data has to be written to a file before
    // SetFile.
    if (!goxKOVAAssetUtils::writeData(path, data->bytes, false))
        return;
    auto art = std::make_unique<host::ui::PNGArt>();
    // The art is kept only once it has accepted the file, so a non-null fPNGArt is enough for Draw
    // to use it.
    if (art->SetFile(goxKOVAStringUtils::toUTF8(path)))
        fPNGArt = std::move(art);
}

// Takes pointers into the icon data, not copies, so the data must live as long as they are used.
// An empty buffer becomes a null pointer, which Draw tests for.
void inKOVAUIObjTypeIconCustomView::setRecord(goxKOVAIconUtils::goxKOVAUIData& data)
{
    fNormalBuffer = data.imageBuffer.empty() ? nullptr : data.imageBuffer.data();
    fHighlightBuffer = data.alternateBuffer.empty() ? nullptr : data.alternateBuffer.data();
    fRecord = inKOVAAssetPreviewLocal::makeRecord(static_cast<uint32_t>(data.width), static_cast<uint32_t>(data.height),
                                                  fNormalBuffer);
}

// Tries the GIF loader first, then icon data that is already decoded, then an import provider. A
// false result leaves the buffers and the record of an earlier call in place, so the caller has to
// heed it before drawing.
bool inKOVAUIObjTypeIconCustomView::getPreview(uint32_t width, uint32_t height,
                                               const host::ui::RGBColor& normalBackground,
                                               const host::ui::RGBColor& highlightBackground)
{
    const RGBColor normal = inKOVAAssetPreviewLocal::toRGB8(normalBackground);
    const RGBColor highlight = inKOVAAssetPreviewLocal::toRGB8(highlightBackground);
    goxKOVAIconUtils::goxKOVAUIData* data = nullptr;
    if (goxKOVAIconUtils::loadGIF(fIconName, width, height, normal, highlight, data) && data) {
        setRecord(*data);
        return true;
    }
    host::AcquireWaitCursor wait;
    data = goxKOVAIconUtils::getIconData(fIconName);
    if (!data || data->bytes.empty())
        return false;
    if (data->isDecoded()) {
        setRecord(*data);
        return true;
    }
    if (!inKOVACompatUtils::getCurrentISession()) {
        goxAssert::method(GOX_SITE, "serviceRegistry");
        return true;
    }
    VecCharXfer stream(data->bytes);
    host::ImportPreview* preview = inKOVAAssetPreviewLocal::findPreview(stream);
    if (!preview)
        return false;
    // The buffers of an undecoded icon are made here, at the view's size.
    if (data->width == 0 || data->height == 0)
        goxKOVAIconUtils::allocateBuffers(*data, width, height);
    // Both variants are rendered from the same bytes, each over its own background, since the
    // keyed green has to turn into the colour the view is filled with. The picture size is the one
    // held in the data, which may differ from the view's.
    inKOVAAssetPreviewLocal::fillBuffer(*preview, stream, normal,
                                        data->imageBuffer.empty() ? nullptr : data->imageBuffer.data(), *data);
    // The first rendering has read the stream, so the second needs it back at its start.
    stream.Seek(0, host::IXferBytes::kSeekFromStart);
    inKOVAAssetPreviewLocal::fillBuffer(*preview, stream, highlight,
                                        data->alternateBuffer.empty() ? nullptr : data->alternateBuffer.data(), *data);
    setRecord(*data);
    return true;
}

// Only state 1 highlights; 0 or any other value returns to the normal look.
void inKOVAUIObjTypeIconCustomView::Hilite(int16_t state)
{
    fHighlighted = state == 1;
    SetHilite(fHighlighted);
}

void inKOVAUIObjTypeIconCustomView::Draw(host::ui::GraphicsPort* port)
{
    if (!port) {
        goxAssert::method(GOX_SITE, "gPort");
        return;
    }
    // PNG art is drawn on its own, without background fill or highlight buffer. This exit comes
    // before gsave and so needs no grestore.
    if (fPNGArt) {
        fPNGArt->Draw(port);
        return;
    }
    port->gsave();
    const host::PMRect& frame = GetFrame();
    const host::PMRect bounds(0, 0, frame.Width(), frame.Height());
    // The name is read again at each drawing, so the substitute name set below does not stick when
    // the widget has string data.
    if (const auto* stringData = query<host::ui::WidgetStringData>())
        fIconName = goxKOVAStringUtils::fromUTF16(stringData->Get());
    else
        goxAssert::method(GOX_SITE, "stringData");
    const host::ui::RGBColor highlight = host::ui::InterfaceColors::get(host::ui::InterfaceColors::kHighlightBackground);
    const host::ui::RGBColor normal = host::ui::InterfaceColors::get(host::ui::InterfaceColors::kPanelBackground);
    const auto width = static_cast<uint32_t>(frame.Width()), height = static_cast<uint32_t>(frame.Height());
    bool ok = getPreview(width, height, normal, highlight);
    // A second attempt with the substitute icon; if that fails as well, the diagonal stroke is
    // drawn.
    if (!ok) {
        fIconName = L"MissingIcon.gif";
        ok = getPreview(width, height, normal, highlight);
    }
    inKOVAAssetPreviewLocal::fillRect(*port, bounds, fHighlighted ? highlight : normal);
    // The buffer is tested besides the result because setRecord stores null for an icon without
    // normal pixels.
    if (ok && !fIconName.empty() && fNormalBuffer) {
        const double iw = fRecord.bounds.Width(), ih = fRecord.bounds.Height();
        // In a 32-unit frame a 16-unit icon gets an offset of 16 - 8 = 8. The offsets are computed
        // here rather than by translateToCentre because they are also traced.
        const double xo = (bounds.left + bounds.right) / 2 - iw / 2, yo = (bounds.top + bounds.bottom) / 2 - ih / 2;
        goxTraceFlow::method(GOX_SITE, inKOVAAssetPreviewLocal::kIconCategory, "Draw - showing preview (%ls)\n",
                             fIconName.c_str());
        goxTraceFlow::method(GOX_SITE, inKOVAAssetPreviewLocal::kIconCategory,
                             "iw %f, ih %f, fw %f, fh %f, xo %f, yo %f\n", iw, ih, frame.Width(), frame.Height(), xo,
                             yo);
        port->translate(xo, yo);
        // The pointer is chosen at each drawing, as setRecord leaves the record on the normal
        // buffer. A highlighted icon without a highlight buffer falls back to the normal pixels
        // over the highlight fill.
        fRecord.baseAddr = fHighlighted && fHighlightBuffer ? fHighlightBuffer : fNormalBuffer;
        port->drawImage(fRecord);
    } else {
        goxTraceFlow::method(GOX_SITE, inKOVAAssetPreviewLocal::kIconCategory, "Draw - NO preview (%ls)\n",
                             fIconName.c_str());
        inKOVAPlaceholderPicture::drawNothingMark(*port, bounds);
    }
    port->grestore();
}
