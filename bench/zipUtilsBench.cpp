// Packing the package folder into its zip archive (zipUtils::zipPackage).
// `ZipPackage1_100_1000` packs a document and its "Links" files, 1, 100 and 1,000 files of 10 KB
// in all, timed (processor time of the process) side by side, interleaved and alternating in each round (the median of five
// packings of each size); reported are the seconds of each size and the smallest and largest
// time(1,000)/time(100) over the rounds. Every file after the first document is added to the
// archive on its own, so a cost per file that grows with the archive shows here.
// `ZipPackagePeakMemory` packs one document of 2 MB and one of 200 MB, each in a child process of
// its own, and reports each child's peak resident size and the difference (which must not grow
// with the file: the file streams through one block).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchMedian.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "support/TempHome.h"
#include "zipUtils.h"
#include "BenchOnce.h"

namespace zipUtilsBench {

namespace fs = std::filesystem;

constexpr size_t kFileBytes = 10 * 1024;

std::string packageFolder()
{
    return goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kPackageFolder));
}

// Text-like bytes that deflate as a document's would (neither all alike nor random).
std::string content(size_t size, unsigned seed)
{
    std::string bytes(size, ' ');
    unsigned state = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        const unsigned pick = (state >> 16) % 32;
        bytes[i] = pick < 26 ? static_cast<char>('a' + pick) : (pick < 30 ? ' ' : '\n');
    }
    return bytes;
}

void write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A folder beside the package folder holding the document "0.indd" and count - 1 files in "Links",
// made once; packing moves it into the package folder's place.
std::string prepared(int count)
{
    const std::string folder = packageFolder();
    const std::string made = folder.substr(0, folder.size() - 1) + "-" + std::to_string(count) + "/";
    fs::create_directories(made + "Links");
    for (int i = 1; i < count; ++i)
        write(made + "Links/image" + std::to_string(i) + ".png", content(kFileBytes, static_cast<unsigned>(i)));
    return made;
}

double processorSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Processor seconds (user and system: the file reads and writes count) to pack the prepared
// folder as the package folder, its document written anew; the folder is moved back and the
// archive removed afterwards. -1 when it could not be packed.
double pack(const std::string& folder)
{
    const std::string package = packageFolder();
    std::error_code ec;
    fs::remove_all(package, ec);
    write(folder + "0.indd", content(kFileBytes, 0));
    fs::rename(folder.substr(0, folder.size() - 1), package.substr(0, package.size() - 1), ec);
    if (ec)
        return -1;
    std::string archive;
    const double start = processorSeconds();
    const bool packed = zipUtils::zipPackage(archive);
    const double seconds = processorSeconds() - start;
    fs::rename(package.substr(0, package.size() - 1), folder.substr(0, folder.size() - 1), ec);
    if (!packed || archive.empty() || ec)
        return -1;
    std::remove(archive.c_str());
    return seconds;
}

void BM_ZipPackage1_100_1000(benchmark::State& state)
{
    static TempHome home;
    const std::string folders[] = {prepared(1), prepared(100), prepared(1000)};
    pack(folders[1]);  // warm-up
    std::vector<double> ratios;
    bool failed = false;
    // A pass that runs the benchmarks once packs each size once.
    const int repeats = kovabench::once() ? 1 : 5;
    for (auto _ : state) {
        std::vector<double> times[3];
        for (int r = 0; r < repeats; ++r) {
            for (int k = 0; k < 3; ++k) {
                const int i = (ratios.size() + static_cast<size_t>(r)) % 2 == 0 ? k : 2 - k;
                const double seconds = pack(folders[i]);
                failed = failed || seconds < 0;
                times[i].push_back(seconds);
            }
        }
        const double at100 = kovabench::median(times[1]), at1000 = kovabench::median(times[2]);
        ratios.push_back(at1000 / at100);
        state.counters["s@1"] = kovabench::median(times[0]);
        state.counters["s@100"] = at100;
        state.counters["s@1000"] = at1000;
    }
    if (failed)
        state.SkipWithError("a package could not be packed");
    state.counters["1000/100 min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["1000/100 max"] = *std::max_element(ratios.begin(), ratios.end());
}

// The peak resident size in kilobytes of a child process that packs one document of the size;
// -1 when the child failed.
long childPeakKilobytes(size_t bytes)
{
    const std::string folder = packageFolder();
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    {
        std::ofstream out(folder + "big.indd", std::ios::binary);
        const std::string block = content(1 << 20, 7);
        for (size_t written = 0; written < bytes; written += block.size())
            out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), bytes - written)));
    }
    const pid_t child = ::fork();
    if (child == 0) {
        std::string archive;
        const bool packed = zipUtils::zipPackage(archive);
        std::remove(archive.c_str());
        ::_exit(packed ? 0 : 1);
    }
    int status = 0;
    struct rusage usage {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void BM_ZipPackagePeakMemory(benchmark::State& state)
{
    static TempHome home;
    // A pass that runs the benchmarks once packs a large document of 20 MB.
    const size_t smallMB = 2, largeMB = kovabench::once() ? 20 : 200;
    std::vector<double> growth;
    long small = 0, large = 0;
    for (auto _ : state) {
        small = childPeakKilobytes(smallMB << 20);
        large = childPeakKilobytes(largeMB << 20);
        if (small < 0 || large < 0) {
            state.SkipWithError("a package could not be packed");
            break;
        }
        growth.push_back(static_cast<double>(large - small));
    }
    state.counters["peakKB@" + std::to_string(smallMB) + "MB"] = static_cast<double>(small);
    state.counters["peakKB@" + std::to_string(largeMB) + "MB"] = static_cast<double>(large);
    if (!growth.empty()) {
        state.counters["growthKB min"] = *std::min_element(growth.begin(), growth.end());
        state.counters["growthKB max"] = *std::max_element(growth.begin(), growth.end());
    }
    std::error_code ec;
    fs::remove_all(packageFolder(), ec);
}

BENCHMARK(BM_ZipPackage1_100_1000)->Iterations(kovabench::iterations(5))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipPackagePeakMemory)->Iterations(kovabench::iterations(3))->Unit(benchmark::kMillisecond);

}  // namespace zipUtilsBench
