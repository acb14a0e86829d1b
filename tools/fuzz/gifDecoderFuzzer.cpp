// Feeds arbitrary bytes to the GIF decoder, as the server's icon bytes reach it, and checks that
// a decoded picture has the size it names and buffers of exactly that size. The address and
// undefined-behaviour sanitizers catch any read or write outside the data, tables and buffers.
// Build and run:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja && cmake --build build-fuzz --target gifDecoderFuzzer
//   build-fuzz/tools/fuzz/gifDecoderFuzzer -max_total_time=300 -timeout=5 -rss_limit_mb=512 /tmp/gif-corpus
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "FuzzLogHome.h"
#include "goxGIFDecoder.h"
#include "host/Session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kovafuzz::initialiseLogInTemporaryHome();
    const std::vector<unsigned char> bytes(data, data + size);
    goxGIFDecoder decoder;
    goxGIFDecoder::Image image;
    if (decoder.decode(bytes, {255, 255, 255}, {0, 0, 0}, image)) {
        const size_t expected = image.width * image.height * 3;
        if (image.width == 0 || image.height == 0 || image.width * image.height > goxGIFDecoder::kMaxPixels ||
            image.pixels.size() != expected || image.alternate.size() != expected) {
            std::fprintf(stderr, "decoded %lu x %lu with buffers of %zu and %zu bytes\n", image.width, image.height,
                         image.pixels.size(), image.alternate.size());
            std::abort();
        }
    }
    // A damaged file is reported in an alert, which the session records: each input's go with it.
    host::Session::current().clearAlerts();
    return 0;
}
