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

}  // namespace goxGIFDecoderTest
