/*
 * Finds an icon's cache entry by name and, when its picture is first asked for, decodes the GIF
 * bytes into that same entry, so later calls reuse the pixels whatever colours they pass. A filled
 * imageBuffer is the only mark of a decoded entry, so loadGIF writes to the entry only after
 * decoding has succeeded.
 */
#include "goxKOVAIconUtils.h"

#include "goxGIFDecoder.h"

namespace {

unsigned long gDecodes = 0;

goxGIFDecoder::Colour toColour(const RGBColor& colour)
{
    goxGIFDecoder::Colour out;
    out.red = static_cast<unsigned char>(colour.red & 0xff);
    out.green = static_cast<unsigned char>(colour.green & 0xff);
    out.blue = static_cast<unsigned char>(colour.blue & 0xff);
    return out;
}

} // namespace

goxKOVAIconUtils::goxKOVAUIData* goxKOVAIconUtils::getIconData(const std::wstring& name)
{
    goxKOVAUIDataFactory factory;
    // The cast gives null both for a missing entry and for one that is not a goxKOVAUIData.
    return dynamic_cast<goxKOVAUIData*>(goxUIDBFacade::it()->getUIData(name, factory));
}

bool goxKOVAIconUtils::loadGIF(const std::wstring& name, uint32_t, uint32_t, const RGBColor& background,
                               const RGBColor& alternateBackground, goxKOVAUIData*& out)
{
    goxKOVAUIData* entry = getIconData(name);
    if (!entry || entry->bytes.empty())
        return false;
    if (entry->isDecoded()) {
        out = entry;
        return true;
    }
    // The decoder keeps its state per object: one for each decode.
    goxGIFDecoder decoder;
    goxGIFDecoder::Image image;
    if (!decoder.decode(entry->bytes, toColour(background), toColour(alternateBackground), image))
        return false;
    ++gDecodes;
    entry->width = image.width;
    entry->height = image.height;
    entry->imageBuffer = std::move(image.pixels);
    entry->alternateBuffer = std::move(image.alternate);
    out = entry;
    return true;
}

bool goxKOVAIconUtils::getNoImageGIF(const RGBColor& background, goxKOVAUIData*& out)
{
    return loadGIF(L"noimage.gif", 0, 0, background, background, out);
}

void goxKOVAIconUtils::allocateBuffers(goxKOVAUIData& entry, unsigned long width, unsigned long height)
{
    if (entry.width == width && entry.height == height && !entry.imageBuffer.empty())
        return;
    entry.width = width;
    entry.height = height;
    // Three bytes per pixel, so 10 × 4 pixels take 120 bytes; a new size resets the old pixels to
    // zero.
    entry.imageBuffer.assign(width * height * 3, 0);
    entry.alternateBuffer.assign(width * height * 3, 0);
}

unsigned long goxKOVAIconUtils::decodeCount()
{
    return gDecodes;
}
