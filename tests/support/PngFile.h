#pragma once
// Small PNG images of any size for graphics tests: a grey RGB image of width × height pixels at
// 72 dpi (so its native size in points is its pixel size), as file bytes.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kovatest {

inline std::string pngBytes(uint32_t width, uint32_t height)
{
    auto be32 = [](std::string& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((v >> shift) & 0xff));
    };
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, static_cast<uint32_t>(data.size()));
        const std::string body = std::string(type, 4) + data;
        out += body;
        be32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    };
    std::string header;
    be32(header, width);
    be32(header, height);
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
    std::vector<Bytef> raw;
    for (uint32_t row = 0; row < height; ++row) {
        raw.push_back(0);
        raw.insert(raw.end(), width * 3, 0x80);
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<Bytef> packed(size);
    compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    std::string out("\x89PNG\r\n\x1a\n", 8);
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), size));
    chunk(out, "IEND", "");
    return out;
}

} // namespace kovatest
