// What the start's clean-up of the working folders costs on an ordinary "tmp": the files an
// earlier run left (local copies of templates and documents at the top, asset copies in
// "LowRes/<context>/<workspace>" and "<context>/<workspace>", a package with its "Links" and a
// folio), emptied by the start as it is ("new": each folder checked and emptied through one
// descriptor, walked without recursion, folders it emptied removed) and as the start was before
// ("old": the folder checked by path, then opened again by its path and walked by recursion, every
// folder kept). Each round fills "tmp" anew and runs the two in turn, which goes first alternating
// between rounds; reported is the range of their wall times over the rounds. Argument 0: files
// only at the top of "tmp" and in the package; 1: with the asset folders.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchMedian.h"
#include "BenchOnce.h"
#include "MacFileSystemIterator.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxTemporaryFile.h"
#include "support/TempHome.h"

namespace ingoxKOVAUtilsStartupBench {

using Clock = std::chrono::steady_clock;

// The check as it was: each folder from the process folder down looked at by path, then the marker.
bool oldIsWorkingFolder(const std::wstring& folder)
{
    const std::wstring base = goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kProcessFolder);
    std::wstring path = folder;
    while (path.size() > 1 && path.back() == L'/')
        path.pop_back();
    const size_t first = path.compare(0, base.size(), base) == 0 ? base.size() : path.size();
    for (size_t end = first; end <= path.size(); ++end) {
        if (end != path.size() && path[end] != L'/')
            continue;
        struct stat st;
        if (::lstat(goxKOVAStringUtils::toUTF8(path.substr(0, end)).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    std::wstring marker = folder;
    goxKOVAAssetUtils::appendToPath(marker, goxKOVAAssetUtils::kWorkingFolderMarker);
    struct stat st;
    return ::lstat(goxKOVAStringUtils::toUTF8(marker).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The walk as it was: by recursion, a path built for every folder, folders kept.
void oldDeleteFilesIn(int fd, const std::string& path)
{
    std::vector<std::string> names;
    goxTemporaryFile::entries(fd, names);
    for (const std::string& name : names) {
        if (!MacFileSystemIterator::isWalkedName(name, path))
            continue;
        const int sub = goxTemporaryFile::openFolder(fd, name);
        if (sub >= 0) {
            if (name != "rendererTmp")
                oldDeleteFilesIn(sub, path + "/" + name);
            ::close(sub);
        } else if ((errno == ENOTDIR || errno == ELOOP) &&
                   goxKOVAStringUtils::fromUTF8(name) != goxKOVAAssetUtils::kWorkingFolderMarker) {
            ::unlinkat(fd, name.c_str(), 0);
        }
    }
}

void oldStartup()
{
    for (const int type : {goxKOVAAssetUtils::kTmpFolder, goxKOVAAssetUtils::kPackageFolder}) {
        const std::wstring folder = goxKOVAAssetUtils::getFolderPath(type);
        if (!oldIsWorkingFolder(folder))
            continue;
        std::string path = goxKOVAStringUtils::toUTF8(folder);
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            oldDeleteFilesIn(fd, path);
            ::close(fd);
        }
    }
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

BENCHMARK(BM_StartupOnAnOrdinaryTmp)->Arg(0)->Arg(1)->Iterations(kovabench::iterations(40))->Unit(benchmark::kMillisecond);

}  // namespace ingoxKOVAUtilsStartupBench
