// What the start's clean-up of the working folders costs on an ordinary "tmp": the files an
// earlier run left (local copies of templates and documents at the top, asset copies in
// "LowRes/<context>/<workspace>" and "<context>/<workspace>", a package with its "Links" and a
// folio), emptied by the start as it is ("new": the process folder's lock taken alone, then each
// folder checked and emptied through one descriptor and the lock kept shared) and as the start
// was before it took the lock ("old": the same clean-up without the lock). Each round fills "tmp"
// anew and runs the two in turn, which goes first alternating between rounds; reported is the
// range of their wall times over the rounds. Argument 0: files only at the top of "tmp" and in the
// package; 1: with the asset folders. BM_OneKindOfStart runs one kind only (argument 0 old, 1 new)
// with the asset folders, for timing the two as whole processes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchMedian.h"
#include "BenchOnce.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "support/TempHome.h"

namespace ingoxKOVAUtilsStartupBench {

using Clock = std::chrono::steady_clock;

// The start before it took the process folder's lock.
void oldStartup()
{
    goxKOVAUtils::emptyWorkingFolders();
}

// Fills "tmp" as an earlier run leaves it.
void fill(bool assetFolders)
{
    namespace fs = std::filesystem;
    const std::string tmp = goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kTmpFolder));
    const std::string package = goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kPackageFolder));
    const std::string folio = goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kFolioFolder));
    const std::string bytes(4096, 'x');
    for (int i = 0; i < 40; ++i)
        TempHome::write(tmp + "Catalogue[" + std::to_string(i) + "]-" + std::to_string(i) + ".indd", bytes);
    for (int i = 0; i < 5; ++i)
        TempHome::write(package + "part" + std::to_string(i) + ".indd", bytes);
    TempHome::write(folio + "article.folio", bytes);
    if (!assetFolders)
        return;
    for (const std::string& folder : {tmp + "LowRes/1/Main/", tmp + "1/Main/", package + "Links/"}) {
        fs::create_directories(folder);
        for (int i = 0; i < 30; ++i)
            TempHome::write(folder + "image[" + std::to_string(i) + "].jpg", bytes);
    }
}

void BM_StartupOnAnOrdinaryTmp(benchmark::State& state)
{
    TempHome home;
    const bool assetFolders = state.range(0) != 0;
    goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kTmpFolder);
    std::vector<double> seconds[2];
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const int which = (round + k) % 2;
            fill(assetFolders);
            const Clock::time_point start = Clock::now();
            if (which == 0)
                oldStartup();
            else
                goxKOVAUtils::startup();
            seconds[which].push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        ++round;
    }
    for (int which = 0; which < 2; ++which) {
        std::vector<double> ms;
        for (const double s : seconds[which])
            ms.push_back(1000 * s);
        kovabench::reportRange(state, which == 0 ? "old ms" : "new ms", ms);
    }
}

void BM_OneKindOfStart(benchmark::State& state)
{
    TempHome home;
    goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kTmpFolder);
    std::vector<double> ms;
    for (auto _ : state) {
        fill(true);
        const Clock::time_point start = Clock::now();
        if (state.range(0) == 0)
            oldStartup();
        else
            goxKOVAUtils::startup();
        ms.push_back(1000 * std::chrono::duration<double>(Clock::now() - start).count());
    }
    kovabench::reportRange(state, state.range(0) == 0 ? "old ms" : "new ms", ms);
}

BENCHMARK(BM_OneKindOfStart)->Arg(0)->Arg(1)->Iterations(kovabench::iterations(40))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupOnAnOrdinaryTmp)->Arg(0)->Arg(1)->Iterations(kovabench::iterations(40))->Unit(benchmark::kMillisecond);

}  // namespace ingoxKOVAUtilsStartupBench
