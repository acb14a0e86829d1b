#include "goxFetchFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxTemporaryFile.h"

namespace {

const char kFetchPrefix[] = "fetched-";

// A folder this process made and holds locked, in the "tmp" of one process folder.
struct OwnFetchFolder {
    int fd = -1;
    std::string name;
};

// This process's folders by the path of the "tmp" they lie in.
std::map<std::wstring, OwnFetchFolder>& ownFetchFolders()
{
    static std::map<std::wstring, OwnFetchFolder> folders;
    return folders;
}

// A fresh name: the prefix and ten letters or digits drawn at random.
std::string freshFetchName()
{
    static const char letters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    static std::mt19937_64 random{std::random_device{}() ^ (static_cast<uint64_t>(::getpid()) << 32)};
    std::string name = kFetchPrefix;
    for (int i = 0; i < 10; ++i)
        name += letters[random() % (sizeof letters - 1)];
    return name;
}

// Whether the name in the folder open as `parent` still stands for the folder open as `fd`.
bool stillNamed(int parent, const std::string& name, int fd)
{
    struct stat own, st;
    return ::fstat(fd, &own) == 0 && own.st_nlink > 0 &&
           ::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == own.st_dev &&
           st.st_ino == own.st_ino;
}

// Empties the folder `name` (open as `fd`) of what it holds and removes it from the folder open
// as `parent` while the name still stands for it. `path` names the folder in the log. Whether it
// is gone.
bool removeFetchFolder(int parent, const std::string& name, int fd, const std::wstring& path)
{
    goxKOVAUtils::deleteFilesInDirectory(fd, path);
    return stillNamed(parent, name, fd) && ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

// Makes a folder of a fresh name in the folder open as `tmp` and locks it; none (no descriptor)
// when no folder can be made.
// A folder whose lock another process takes first (it found the new folder unlocked and took it
// for a gone process's) or that is gone once locked is passed over for another name.
OwnFetchFolder makeFetchFolder(int tmp, const std::wstring& tmpPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = freshFetchName();
        if (::mkdirat(tmp, name.c_str(), 0755) != 0) {
            if (errno == EEXIST)
                continue;
            goxLogMessage::error(GOX_SITE, "The folder %ls%s for fetched files cannot be made: %s\n", tmpPath.c_str(),
                                 name.c_str(), std::strerror(errno));
            break;
        }
        const int fd = goxTemporaryFile::openFolder(tmp, name);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(tmp, name, fd))
            return OwnFetchFolder{fd, name};
        ::close(fd);
    }
    return OwnFetchFolder{};
}

} // namespace

bool goxFetchFolder::isFetchFolderName(const std::string& name)
{
    return name.size() > sizeof kFetchPrefix - 1 && name.compare(0, sizeof kFetchPrefix - 1, kFetchPrefix) == 0;
}

std::wstring goxFetchFolder::path()
{
    const std::wstring tmpPath = goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kTmpFolder);
    OwnFetchFolder& own = ownFetchFolders()[tmpPath];
    struct stat st;
    if (own.fd >= 0 && ::fstat(own.fd, &st) == 0 && st.st_nlink > 0)
        return tmpPath + goxKOVAStringUtils::fromUTF8(own.name) + L"/";
    // Removed meanwhile (a start that found itself alone emptied "tmp"): made anew.
    if (own.fd >= 0)
        ::close(own.fd);
    own = OwnFetchFolder{};
    removeGone();
    const int tmp = goxKOVAAssetUtils::openBelowProcessFolder(tmpPath);
    if (tmp < 0) {
        goxLogMessage::error(GOX_SITE, "The folder %ls cannot be opened for fetched files: %s\n", tmpPath.c_str(),
                             std::strerror(errno));
        return tmpPath;
    }
    own = makeFetchFolder(tmp, tmpPath);
    ::close(tmp);
    if (own.fd < 0)
        return tmpPath;
    return tmpPath + goxKOVAStringUtils::fromUTF8(own.name) + L"/";
}

int goxFetchFolder::removeGone()
{
    const std::wstring tmpPath = goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kTmpFolder);
    const int tmp = goxKOVAAssetUtils::openWorkingFolder(tmpPath);
    if (tmp < 0)
        return 0;
    std::vector<std::string> names;
    goxTemporaryFile::entries(tmp, names);
    int removed = 0;
    for (const std::string& name : names) {
        if (!isFetchFolderName(name))
            continue;
        // Opened as what stands there now, never through a link; a lock that cannot be taken is a
        // live process's (this one's own folders too: each opening locks apart).
        const int fd = goxTemporaryFile::openFolder(tmp, name);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            removed += removeFetchFolder(tmp, name, fd, tmpPath + goxKOVAStringUtils::fromUTF8(name));
        ::close(fd);
    }
    ::close(tmp);
    return removed;
}

void goxFetchFolder::removeOwn()
{
    for (auto& [tmpPath, own] : ownFetchFolders()) {
        if (own.fd < 0)
            continue;
        // By its path as it was made: the preferences may be gone at the end. What is removed is
        // the folder held open, only while its name stands for it.
        std::string folder = goxKOVAStringUtils::toUTF8(tmpPath);
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        const int tmp = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (tmp >= 0) {
            removeFetchFolder(tmp, own.name, own.fd, tmpPath + goxKOVAStringUtils::fromUTF8(own.name));
            ::close(tmp);
        }
        ::close(own.fd);
    }
    ownFetchFolders().clear();
}
