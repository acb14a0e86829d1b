// The icon decoder against giflib: random images of random sizes, colour depths, interlace and
// transparency, LZW-compressed by giflib's encoder (codes that widen up to 12 bits and tables that
// fill), decode to the pixels giflib's own decoder reads from the same bytes.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "goxGIFDecoder.h"

namespace {

// Serves both directions through giflib's UserData pointer: the write callback appends to bytes,
// the read callback consumes them from read onwards. giflib holds only the pointer, so the object
// must outlive the open file.
struct Written {
    std::vector<unsigned char> bytes;
    // Stays at or below bytes.size(), which keeps the unsigned subtraction in readBytes from
    // wrapping.
    size_t read = 0;
};

int writeBytes(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<Written*>(gif->UserData);
    out->bytes.insert(out->bytes.end(), data, data + length);
    return length;
}

// Hands over what is left when fewer bytes remain than giflib asks for, then 0; the short count is
// how giflib learns that the data has ended.
int readBytes(GifFileType* gif, GifByteType* data, int length)
{
    auto* in = static_cast<Written*>(gif->UserData);
    const size_t count = std::min<size_t>(static_cast<size_t>(length), in->bytes.size() - in->read);
    std::memcpy(data, in->bytes.data() + in->read, count);
    in->read += count;
    return static_cast<int>(count);
}

// The raster holds width * height colour indices, each below 1 << bits, and colours holds exactly
// 1 << bits entries.
struct RandomGif {
    int width = 0, height = 0, bits = 0;
    bool interlaced = false;
    // -1 stands for none: encode then writes no control extension, and no index can equal it in
    // giflibPixels.
    int transparent = -1;
    std::vector<GifColorType> colours;
    std::vector<GifPixelType> raster;  // row by row, top to bottom
};

// giflib's encoding of the image (rows handed over in the file's order: by pass when interlaced).
std::vector<unsigned char> encode(const RandomGif& image)
{
    Written out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, writeBytes, &error);
    if (!gif)
        return {};
    // Both this call and EGifPutScreenDesc copy the colours, so the map remains ours to free at
    // the end.
    ColorMapObject* map = GifMakeMapObject(1 << image.bits, image.colours.data());
    // Must come before the screen descriptor, since the signature is written along with it.
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, image.width, image.height, image.bits, 0, map) == GIF_OK;
    if (image.transparent >= 0) {
        // Bit 0 of the first byte marks the index in the last byte as valid; the two middle bytes
        // are a delay of 0.
        const GifByteType control[4] = {1, 0, 0, static_cast<GifByteType>(image.transparent)};
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, image.width, image.height, image.interlaced, nullptr) == GIF_OK;
    std::vector<int> order;
    if (image.interlaced) {
        // For a height of 10 the passes give rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
        const int first[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = first[pass]; row < image.height; row += step[pass])
                order.push_back(row);
    } else {
        for (int row = 0; row < image.height; ++row)
            order.push_back(row);
    }
    for (int row : order) {
        // A copy, because EGifPutLine takes a writable pointer and the image is const.
        std::vector<GifPixelType> line(image.raster.begin() + row * image.width,
                                       image.raster.begin() + (row + 1) * image.width);
        ok = ok && EGifPutLine(gif, line.data(), image.width) == GIF_OK;
    }
    // Closing writes the trailer, so the bytes are complete only after this. It runs even when an
    // earlier step failed, as ok merely skips the remaining writes.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return ok ? out.bytes : std::vector<unsigned char>();
}

// giflib's reading of the bytes as RGB with transparent pixels in the background; empty when it
// fails.
std::vector<unsigned char> giflibPixels(const std::vector<unsigned char>& bytes, const RandomGif& image,
                                        goxGIFDecoder::Colour background)
{
    Written in{bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&in, readBytes, &error);
    if (!gif)
        return {};
    std::vector<unsigned char> rgb;
    // DGifSlurp puts interlaced rows back in top-to-bottom order, so the raster can be walked
    // straight through.
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1) {
        const SavedImage& saved = gif->SavedImages[0];
        // An image's own colour map takes precedence over the screen's; encode writes none, so the
        // screen's applies here.
        const ColorMapObject* map = saved.ImageDesc.ColorMap ? saved.ImageDesc.ColorMap : gif->SColorMap;
        for (int i = 0; i < image.width * image.height; ++i) {
            const int index = saved.RasterBits[i];
            if (index == image.transparent) {
                rgb.insert(rgb.end(), {background.red, background.green, background.blue});
            } else {
                const GifColorType& colour = map->Colors[index];
                rgb.insert(rgb.end(), {colour.Red, colour.Green, colour.Blue});
            }
        }
    }
    DGifCloseFile(gif, &error);
    return rgb;
}

}  // namespace

TEST(GIFDecoderAgainstGiflib, RandomImagesDecodeToGiflibsPixels)
{
    // The fixed seed gives the same images on each run, so a failure can be repeated from the
    // image number in the trace.
    std::mt19937 random(20261215);
    const goxGIFDecoder::Colour background{1, 2, 3}, alternate{250, 251, 252};
    for (int n = 0; n < 300; ++n) {
        RandomGif image;
        // The first 250 images have sides of 1 to 40; the last 50 go up to 300, giving enough
        // pixels to fill the code table.
        image.width = 1 + static_cast<int>(random() % (n < 250 ? 40 : 300));
        image.height = 1 + static_cast<int>(random() % (n < 250 ? 40 : 300));
        image.bits = 1 + static_cast<int>(random() % 8);
        image.interlaced = random() % 2;
        image.transparent = random() % 3 == 0 ? static_cast<int>(random() % (1u << image.bits)) : -1;
        for (int i = 0; i < (1 << image.bits); ++i)
            image.colours.push_back({static_cast<GifByteType>(random()), static_cast<GifByteType>(random()),
                                     static_cast<GifByteType>(random())});
        // Runs of a few values as well as noise, so that strings of the table grow long.
        const int palette = 1 + static_cast<int>(random() % (1u << image.bits));
        // About a quarter of the pixels are noise; the others follow runs of seven. With a palette
        // of 3 these are seven 0s, seven 1s, seven 2s, then 0 again, running on across row ends.
        for (int i = 0; i < image.width * image.height; ++i)
            image.raster.push_back(static_cast<GifPixelType>(random() % 4 == 0 ? random() % (1u << image.bits)
                                                                                : (i / 7) % palette));
        SCOPED_TRACE("image " + std::to_string(n) + ": " + std::to_string(image.width) + " x " +
                     std::to_string(image.height) + ", " + std::to_string(image.bits) + " bits" +
                     (image.interlaced ? ", interlaced" : "") +
                     (image.transparent >= 0 ? ", transparent " + std::to_string(image.transparent) : ""));
        const std::vector<unsigned char> bytes = encode(image);
        ASSERT_FALSE(bytes.empty());
        const std::vector<unsigned char> expected = giflibPixels(bytes, image, background);
        // giflibPixels returns nothing on failure, so this separates a giflib failure from a wrong
        // picture by the decoder under test.
        ASSERT_EQ(expected.size(), static_cast<size_t>(image.width * image.height * 3));

        goxGIFDecoder decoder;
        goxGIFDecoder::Image decoded;
        // Only the picture over the first background is compared; the alternate one is not checked
        // here.
        ASSERT_TRUE(decoder.decode(bytes, background, alternate, decoded));
        ASSERT_EQ(decoded.width, static_cast<unsigned long>(image.width));
        ASSERT_EQ(decoded.height, static_cast<unsigned long>(image.height));
        ASSERT_EQ(decoded.pixels, expected);
    }
}
