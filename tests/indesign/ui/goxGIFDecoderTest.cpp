// The GIF decoder over files from the tests' GIF writer: pixels, transparency, interlacing and the
// signatures it takes; then damaged files, each bounded: refused code sizes and sizes, codes past
// the colour table, circular table entries, data that end early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "goxGIFDecoder.h"
#include "support/CachedLog.h"
#include "support/GifWriter.h"

namespace goxGIFDecoderTest {

namespace {

using Colour = goxGIFDecoder::Colour;
using Image = goxGIFDecoder::Image;
using Bytes = std::vector<unsigned char>;

const Colour kWhite{255, 255, 255}, kGrey{128, 128, 128};

// Red, green, blue, yellow.
kovatest::GifWriter writer(unsigned width, unsigned height)
{
    kovatest::GifWriter gif;
    gif.width = width;
    gif.height = height;
    gif.colours = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
    return gif;
}

// The image's pixels as letters: r, g, b, y for the table's colours, W and G for the two
// backgrounds, k for black, ? for anything else; rows separated by '/'.
std::string letters(const Image& image, bool alternate = false)
{
    const std::vector<unsigned char>& pixels = alternate ? image.alternate : image.pixels;
    std::string out;
    for (unsigned long y = 0; y < image.height; ++y) {
        if (y)
            out += '/';
        for (unsigned long x = 0; x < image.width; ++x) {
            const unsigned char* p = pixels.data() + (y * image.width + x) * 3;
            const struct {
                unsigned char r, g, b;
                char letter;
            } known[] = {{255, 0, 0, 'r'},     {0, 255, 0, 'g'},     {0, 0, 255, 'b'}, {255, 255, 0, 'y'},
                         {255, 255, 255, 'W'}, {128, 128, 128, 'G'}, {0, 0, 0, 'k'}};
            char letter = '?';
            for (const auto& k : known)
                if (p[0] == k.r && p[1] == k.g && p[2] == k.b)
                    letter = k.letter;
            out += letter;
        }
    }
    return out;
}

bool decode(const Bytes& bytes, Image& image)
{
    goxGIFDecoder decoder;
    return decoder.decode(bytes, kWhite, kGrey, image);
}

}  // namespace

TEST(GIFDecoder, DecodesPixelsTransparencyAndInterlacedRows)
{
    struct Case {
        const char* name;
        kovatest::GifWriter gif;
        std::vector<int> values;
        const char* image;
        const char* alternate;
    };
    std::vector<Case> cases;
    cases.push_back({"plain", writer(3, 2), {0, 1, 2, 3, 2, 1}, "rgb/ybg", "rgb/ybg"});
    {
        kovatest::GifWriter gif = writer(3, 1);
        gif.graphicControl = true;
        gif.transparentIndex = 1;
        cases.push_back({"transparent", gif, {0, 1, 2}, "rWb", "rGb"});
        gif.controlFlags = 0;  // the index named but not valid
        cases.push_back({"bit 0 clear", gif, {0, 1, 2}, "rgb", "rgb"});
    }
    {
        // Stored by pass: row 0 (pass 1), row 2 (pass 3), row 1 (pass 4).
        kovatest::GifWriter gif = writer(1, 3);
        gif.interlaced = true;
        cases.push_back({"interlaced", gif, {0, 2, 1}, "r/g/b", "r/g/b"});
    }
    {
        // Long enough for several clear codes, with a code size of 3.
        kovatest::GifWriter gif = writer(10, 1);
        gif.minimumCodeSize = 3;
        cases.push_back({"code size 3", gif, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}, "rgbyrgbyrg", "rgbyrgbyrg"});
    }
    for (const Case& c : cases) {
        Image image;
        ASSERT_TRUE(decode(c.gif.file(c.values), image)) << c.name;
        EXPECT_EQ(image.width, c.gif.width) << c.name;
        EXPECT_EQ(letters(image), c.image) << c.name;
        EXPECT_EQ(letters(image, true), c.alternate) << c.name;
    }
}

TEST(GIFDecoder, TakesAnyVersionBytesAndRefusesFilesWithoutImage)
{
    const std::vector<int> values{0, 1};
    struct Case {
        const char* name;
        Bytes bytes;
        bool decodes;
    };
    kovatest::GifWriter gif = writer(2, 1);
    std::vector<Case> cases;
    cases.push_back({"GIF89a", gif.file(values), true});
    gif.signature = "GIF87a";
    cases.push_back({"GIF87a", gif.file(values), true});
    gif.signature = "GIFxyz";
    cases.push_back({"odd version", gif.file(values), true});
    gif.signature = "GJF89a";
    cases.push_back({"no GIF", gif.file(values), false});
    gif.signature = "GIF89a";
    gif.trailerFirst = true;
    cases.push_back({"trailer first", gif.file(values), false});
    gif.trailerFirst = false;
    const Bytes whole = gif.file(values);
    cases.push_back({"13 bytes", Bytes(whole.begin(), whole.begin() + 13), false});
    cases.push_back({"PNG", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'}, false});
    cases.push_back({"empty", Bytes(), false});
    for (const Case& c : cases) {
        Image image;
        EXPECT_EQ(decode(c.bytes, image), c.decodes) << c.name;
        if (c.decodes) {
            EXPECT_EQ(letters(image), "rg") << c.name;
        }
    }
}

// Damaged files: refused before anything is written, or decoded as far as they hold, the rest
// in the background colours; an index past the colour table draws black.
TEST(GIFDecoder, DamagedFilesStayInsideTheirBounds)
{
    struct Case {
        const char* name;
        Bytes bytes;
        bool decodes;
        const char* image;  // when decoded
        const char* report;  // a message reported, or null
    };
    std::vector<Case> cases;
    {
        kovatest::GifWriter gif = writer(2, 1);
        gif.minimumCodeSize = 12;
        cases.push_back({"code size 12", gif.withCodes({4096, 0, 4097}), false, nullptr, nullptr});
    }
    {
        kovatest::GifWriter gif = writer(0, 1);
        cases.push_back({"width 0", gif.file({}), false, nullptr, nullptr});
        gif.width = 5000;
        gif.height = 5000;
        cases.push_back({"25 million pixels", gif.file({0}), false, nullptr, nullptr});
    }
    {
        kovatest::GifWriter gif = writer(3, 1);
        gif.colours.resize(6);  // red and green only
        cases.push_back({"index past the table", gif.file({0, 1, 3}), true, "rgk", nullptr});
        gif.colours.clear();
        cases.push_back({"no colour table", gif.file({0, 1, 2}), true, "kkk", nullptr});
    }
    {
        // After the clear code (4) and a 0, code 7 lies past the next free entry twice; the entry
        // then made for 7 names itself as its prefix, and the next 7 meets that: two rows decoded,
        // the third left in the background.
        kovatest::GifWriter gif = writer(3, 3);
        cases.push_back({"circular entry", gif.withCodes({4, 0, 7, 7, 7, 7}), true, "rrr/rrr/WWW",
                         "circular table entry BIG ERROR"});
    }
    {
        // The image data's block says 200 bytes where the file ends: the rows stay in the background.
        kovatest::GifWriter gif = writer(2, 2);
        Bytes bytes = gif.file({0, 1, 2, 3});
        const size_t data = bytes.size() - 6;  // the block's length: then 3 bytes of codes, 0, ';'
        ASSERT_EQ(bytes[data], 3);
        bytes[data] = 200;
        bytes.resize(data + 4);
        cases.push_back({"block past the end", bytes, true, "WW/WW", "error in reading DataBlock"});
    }
    {
        // A clear code whose first code comes after the data has ended, and further codes after
        // it (read once the image has ended, to tell of extra data): they build on no code, and
        // nothing is read outside the table.
        const Bytes bytes = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x10, 0x00, 0x10, 0x00, 0x81, 0x00, 0x00, 0xff, 0xff, 0xff, 0x20, 0x20,
        0x20, 0x70, 0x70, 0x70, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
        0x00, 0x00, 0x10, 0x00, 0x10, 0x00, 0x00, 0x0b, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x00, 0x01,
        0x02, 0x04, 0x08, 0x10, 0x61, 0xc2, 0x84, 0x01, 0x01, 0x02, 0x04, 0x88, 0x30, 0x61, 0xc2, 0x84, 0x09, 0x03,
        0x02, 0x04, 0x88, 0x30, 0xa2, 0x44, 0x89, 0x0a, 0x03, 0x02, 0x04, 0x98, 0x50, 0x5b, 0xa2, 0x44, 0x89, 0xf6,
        0x50, 0x13, 0xfe, 0x12, 0x98, 0x00, 0x00, 0x30, 0x61, 0x3a, 0x84, 0x09, 0x03, 0x02, 0x04, 0x08, 0x10, 0x61,
        0x91, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x00, 0x01,
        0x02, 0x04, 0x08, 0x10, 0x61, 0xc2, 0x84, 0x01, 0x01, 0x02, 0x04, 0x88, 0x30, 0x61, 0xc2, 0x84, 0x09, 0x03,
        0x02, 0x04, 0x88, 0x30, 0xa2, 0x44, 0x89, 0x0a, 0x03, 0x02, 0x04, 0x98, 0x50, 0x5b, 0xa2, 0x44, 0x89, 0xf6,
        0x50, 0x13, 0xfe, 0x12, 0x98, 0x00, 0x00, 0x30, 0x61, 0x3a, 0x84, 0x09, 0x03, 0x02, 0x04, 0x08, 0x10, 0x61,
        0xc2, 0x84, 0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20,
        0x40, 0x80, 0x00, 0x01, 0x02, 0x05, 0x00, 0x3b};
        Image image;
        EXPECT_TRUE(decode(bytes, image));
        EXPECT_EQ(image.width, 16u);
    }
    for (const Case& c : cases) {
        kovatest::CachedLog log;
        Image image;
        image.width = 7;  // left alone on refusal
        EXPECT_EQ(decode(c.bytes, image), c.decodes) << c.name;
        if (!c.decodes) {
            EXPECT_EQ(image.width, 7u) << c.name;
            EXPECT_TRUE(image.pixels.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(letters(image), c.image) << c.name;
        if (c.report) {
            EXPECT_EQ(log.count(c.report), 1u) << c.name << ": " << ::testing::PrintToString(log.messages());
        }
    }
}

// A few bytes claiming a large picture are refused before any buffer is made: above the icon
// limit, or data that cannot draw a quarter of the claimed size. Honest files of the same sizes,
// and a file cut short that still holds most of its data, decode.
TEST(GIFDecoder, PicturesBeyondTheirDataOrTheIconLimitAreRefused)
{
    // 31 bytes: the header and screen, an image descriptor of 4,096 × 4,096 (or 1,000 × 1,000),
    // code size 2, one block of four bytes, its terminator and the trailer.
    auto tiny = [](unsigned side) {
        Bytes bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ','};
        const unsigned char descriptor[] = {0, 0, 0, 0, static_cast<unsigned char>(side & 0xff),
                                            static_cast<unsigned char>(side >> 8), static_cast<unsigned char>(side & 0xff),
                                            static_cast<unsigned char>(side >> 8), 0};
        bytes.insert(bytes.end(), std::begin(descriptor), std::end(descriptor));
        bytes.insert(bytes.end(), {2, 4, 0x84, 0x8f, 0xa9, 0xcb, 0, ';'});
        return bytes;
    };
    ASSERT_EQ(tiny(4096).size(), 31u);
    struct Case {
        const char* name;
        Bytes bytes;
        bool decodes;
    };
    std::vector<Case> cases;
    cases.push_back({"31 bytes for 4096 x 4096", tiny(4096), false});
    cases.push_back({"31 bytes for 1000 x 1000", tiny(1000), false});
    {
        kovatest::GifWriter gif = writer(1025, 1024);
        cases.push_back({"above the icon limit", gif.file({0}), false});
        gif.width = 1024;
        cases.push_back({"at the icon limit", gif.file(std::vector<int>(1024 * 1024, 1)), true});
    }
    {
        kovatest::GifWriter gif = writer(200, 200);
        Bytes bytes = gif.file(std::vector<int>(200 * 200, 2));
        cases.push_back({"200 x 200", bytes, true});
        bytes.resize(bytes.size() * 2 / 3);
        cases.push_back({"200 x 200 cut at two thirds", bytes, true});
        bytes.resize(40);
        cases.push_back({"200 x 200 cut to 40 bytes", bytes, false});
    }
    for (const Case& c : cases) {
        kovatest::CachedLog log;
        Image image;
        EXPECT_EQ(decode(c.bytes, image), c.decodes) << c.name;
        if (!c.decodes) {
            EXPECT_TRUE(image.pixels.empty() && image.alternate.empty()) << c.name;
        }
    }
    // The bound itself: codes of 3 bits, the first standing for one pixel, each next one more.
    EXPECT_EQ(goxGIFDecoder::coverablePixels(0, 2), 0u);
    EXPECT_EQ(goxGIFDecoder::coverablePixels(3, 2), 8u * 9u / 2u);
    // 12-bit codes: 4,096 of them fill the table, each later one stands for at most 4,096 pixels.
    EXPECT_EQ(goxGIFDecoder::coverablePixels(6144, 11), 4096ull * 4097ull / 2ull);
    EXPECT_EQ(goxGIFDecoder::coverablePixels(6147, 11), 4096ull * 4097ull / 2ull + 2ull * 4096ull);
}

// A clear code gives a fresh table: a code read after it that names an entry made before it
// reads that entry as a fresh table holds it (empty), not as it was.
TEST(GIFDecoder, AClearCodeForgetsTheEntriesMadeBeforeIt)
{
    Image before, fresh;
    // Row 1 makes entry 6 (green, blue); after the clear code, 6 twice draws rows 2 and 3.
    ASSERT_TRUE(decode(writer(2, 3).withCodes({4, 1, 2, 4, 6, 6, 5}), before));
    ASSERT_TRUE(decode(writer(2, 2).withCodes({4, 6, 6, 5}), fresh));
    EXPECT_EQ(letters(fresh), "kr/rk");
    EXPECT_EQ(letters(before), "gb/" + letters(fresh));
}

}  // namespace goxGIFDecoderTest
