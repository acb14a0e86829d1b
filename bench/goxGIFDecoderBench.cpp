// Decoding GIF icons (goxGIFDecoder::decode, what the icon utilities run once per icon and cache
// life). `GIFDecode16To1024` decodes square images of 16, 32, ..., 1,024 pixels a side (each 4
// times the pixels of the one before), 256 colours of random pixels, side by side: each round
// decodes every size in turn (the order alternating from round to round), each size as often as
// it takes to fill about 20 ms, and keeps its processor time per decode. Reported are the
// microseconds per decode of each size (median over the rounds) and the smallest, median and
// largest of time(4N pixels)/time(N) over the rounds and the sizes from 64 on (smaller ones are
// dominated by the fixed cost of a decode). The files hold one literal code per pixel (the
// tests' GIF writer), the decoder's worst case: no string of the table is longer than one pixel,
// so every pixel costs a code read.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "BenchMedian.h"
#include "goxGIFDecoder.h"
#include "support/GifWriter.h"
#include "BenchOnce.h"

namespace goxGIFDecoderBench {

std::vector<unsigned char> randomGIF(unsigned side, unsigned seed)
{
    kovatest::GifWriter writer;
    writer.width = side;
    writer.height = side;
    writer.minimumCodeSize = 8;
    writer.colours.resize(256 * 3);
    for (size_t i = 0; i < writer.colours.size(); ++i)
        writer.colours[i] = static_cast<unsigned char>(i * 7);
    std::mt19937 random(seed);
    std::vector<int> values(static_cast<size_t>(side) * side);
    for (int& value : values)
        value = static_cast<int>(random() % 256);
    return writer.file(values);
}

void BM_GIFDecode16To1024(benchmark::State& state)
{
    const std::vector<unsigned> sides{16, 32, 64, 128, 256, 512, 1024};
    std::vector<std::vector<unsigned char>> files;
    for (unsigned side : sides)
        files.push_back(randomGIF(side, side));
    std::vector<std::vector<double>> perDecode(sides.size());
    std::vector<double> ratios;
    bool failed = false;
    int round = 0;
    for (auto _ : state) {
        std::vector<double> seconds(sides.size());
        for (size_t k = 0; k < sides.size(); ++k) {
            const size_t i = round % 2 ? sides.size() - 1 - k : k;
            int decodes = 0;
            const double start = kovabench::threadSeconds();
            double spent = 0;
            while (spent < 0.02 || decodes < 2) {
                goxGIFDecoder decoder;
                goxGIFDecoder::Image image;
                failed |= !decoder.decode(files[i], {}, {255, 255, 255}, image);
                benchmark::DoNotOptimize(image.pixels.data());
                ++decodes;
                spent = kovabench::threadSeconds() - start;
            }
            seconds[i] = spent / decodes;
            perDecode[i].push_back(seconds[i] * 1e6);
        }
        for (size_t i = 3; i < sides.size(); ++i)
            ratios.push_back(seconds[i] / seconds[i - 1]);
        ++round;
    }
    if (failed)
        state.SkipWithError("a generated GIF did not decode");
    for (size_t i = 0; i < sides.size(); ++i)
        state.counters["us@" + std::to_string(sides[i])] = kovabench::median(perDecode[i]);
    kovabench::reportRange(state, "4N/N", ratios);
}

BENCHMARK(BM_GIFDecode16To1024)->Iterations(kovabench::iterations(5))->Unit(benchmark::kMillisecond);

}  // namespace goxGIFDecoderBench
