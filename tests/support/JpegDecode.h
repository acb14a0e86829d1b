/*
 * Runs libjpeg over bytes in memory and turns its fatal errors into a plain result: the error
 * handler jumps back into decode(), which then answers ok false and a size of 0 by 0.
 */
#pragma once
// A JPEG decoded with libjpeg, every scanline: whether it decodes, and its size.
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace kovatest {

struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
};

// The manager must stay the first member: libjpeg hands back a pointer to it, which
// decodeErrorExit casts to the whole struct.
struct DecodeError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Must not return, as libjpeg cannot go on after a fatal error. Warnings do not come this way.
inline void decodeErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<DecodeError*>(info->err)->jump, 1);
}

// Reads the whole image; ok only when every scanline decodes.
inline Decoded decode(const std::vector<unsigned char>& bytes)
{
    Decoded out;
    if (bytes.empty())
        return out;
    jpeg_decompress_struct info;
    DecodeError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = decodeErrorExit;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return Decoded{};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // One row of samples: 100 pixels of 3 components take 300 bytes.
    std::vector<unsigned char> row(static_cast<size_t>(info.output_width) * info.output_components);
    while (info.output_scanline < info.output_height) {
        JSAMPROW line = row.data();
        jpeg_read_scanlines(&info, &line, 1);
    }
    out = Decoded{true, static_cast<int>(info.output_width), static_cast<int>(info.output_height)};
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}

} // namespace kovatest
