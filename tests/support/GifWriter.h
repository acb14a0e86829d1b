#pragma once
// A small GIF writer for tests: a file of one image from pixel values (LZW codes that never grow
// the code size: a clear code before the table would), or from codes given one by one, with the
// header, colour tables and graphic control extension a test asks for. Fields are public so that
// a test can break any of them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kovatest {

struct GifWriter {
    std::string signature = "GIF89a";
    unsigned width = 0, height = 0;
    std::vector<unsigned char> colours;  // red, green, blue per entry; none: no global table
    bool graphicControl = false;
    unsigned char controlFlags = 1;  // bit 0: the transparent index is valid
    unsigned char transparentIndex = 0;
    bool interlaced = false;
    int minimumCodeSize = 2;
    bool trailerFirst = false;  // a trailer before the image descriptor

    // Rows of pixel values in the order they are stored (interlaced files: by pass).
    std::vector<unsigned char> file(const std::vector<int>& values) const { return withCodes(codesFor(values)); }

    // The codes for the values: literals only, with a clear code first and whenever the next
    // literal would make the decoder widen its codes, and the end code last.
    std::vector<int> codesFor(const std::vector<int>& values) const
    {
        const int clear = 1 << minimumCodeSize;
        std::vector<int> codes{clear};
        int sinceClear = 0;
        for (int value : values) {
            if (sinceClear == clear - 2) {
                codes.push_back(clear);
                sinceClear = 0;
            }
            codes.push_back(value);
            ++sinceClear;
        }
        codes.push_back(clear + 1);
        return codes;
    }

    // A file whose image data are these codes, each of minimumCodeSize + 1 bits.
    std::vector<unsigned char> withCodes(const std::vector<int>& codes) const
    {
        std::vector<unsigned char> out(signature.begin(), signature.end());
        short16(out, width);
        short16(out, height);
        int tableBits = 0;
        while ((2u << tableBits) * 3 < colours.size())
            ++tableBits;
        out.push_back(colours.empty() ? 0 : static_cast<unsigned char>(0x80 | tableBits));
        out.push_back(0);  // background index
        out.push_back(0);  // aspect ratio
        if (!colours.empty()) {
            out.insert(out.end(), colours.begin(), colours.end());
            out.resize(out.size() + (2u << tableBits) * 3 - colours.size(), 0);
        }
        if (trailerFirst)
            out.push_back(';');
        if (graphicControl) {
            for (unsigned char b : {0x21, 0xF9, 4})
                out.push_back(b);
            for (unsigned char b : {controlFlags, static_cast<unsigned char>(0), static_cast<unsigned char>(0),
                                    transparentIndex, static_cast<unsigned char>(0)})
                out.push_back(b);
        }
        out.push_back(',');
        short16(out, 0);
        short16(out, 0);
        short16(out, width);
        short16(out, height);
        out.push_back(interlaced ? 0x40 : 0);
        out.push_back(static_cast<unsigned char>(minimumCodeSize));
        std::vector<unsigned char> data;
        const int bits = minimumCodeSize + 1;
        uint32_t buffer = 0;
        int filled = 0;
        for (int code : codes) {
            buffer |= static_cast<uint32_t>(code) << filled;
            filled += bits;
            while (filled >= 8) {
                data.push_back(static_cast<unsigned char>(buffer & 0xff));
                buffer >>= 8;
                filled -= 8;
            }
        }
        if (filled > 0)
            data.push_back(static_cast<unsigned char>(buffer & 0xff));
        for (size_t at = 0; at < data.size(); at += 255) {
            const size_t length = std::min<size_t>(255, data.size() - at);
            out.push_back(static_cast<unsigned char>(length));
            out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                       data.begin() + static_cast<std::ptrdiff_t>(at + length));
        }
        out.push_back(0);
        out.push_back(';');
        return out;
    }

    static void short16(std::vector<unsigned char>& out, unsigned value)
    {
        out.push_back(static_cast<unsigned char>(value & 0xff));
        out.push_back(static_cast<unsigned char>((value >> 8) & 0xff));
    }
};

}  // namespace kovatest
