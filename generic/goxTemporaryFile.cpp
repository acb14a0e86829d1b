#include "goxTemporaryFile.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <vector>

#include "goxKOVAStringUtils.h"

namespace {

const char kPrefix[] = ".part-";

// Whether a process of the ID runs on this machine (one of another user's counts as running).
bool processRuns(long pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Removes a writer's folder with the files in it; a folder inside it stays, and so does the
// folder then.
bool removeFolder(const std::string& folder)
{
    if (DIR* dir = ::opendir(folder.c_str())) {
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
        for (const std::string& name : names)
            ::unlink((folder + "/" + name).c_str());
    }
    return ::rmdir(folder.c_str()) == 0;
}

} // namespace

std::string goxTemporaryFile::newName()
{
    static std::atomic<unsigned> counter{0};
    return kPrefix + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

bool goxTemporaryFile::isTemporaryName(const std::string& name, long* pid)
{
    const size_t prefix = sizeof kPrefix - 1;
    if (name.compare(0, prefix, kPrefix) != 0)
        return false;
    size_t at = prefix;
    long number = 0;
    const size_t digits = at;
    while (at < name.size() && name[at] >= '0' && name[at] <= '9') {
        if (number > (LONG_MAX - 9) / 10)
            return false;
        number = number * 10 + (name[at++] - '0');
    }
    if (at == digits || at >= name.size() || name[at] != '-')
        return false;
    const size_t count = ++at;
    while (at < name.size() && name[at] >= '0' && name[at] <= '9')
        ++at;
    // A process ID is above 0 and fits a pid_t; nothing follows the count.
    if (at == count || at != name.size() || number <= 0 || number > INT_MAX)
        return false;
    if (pid)
        *pid = number;
    return true;
}

bool goxTemporaryFile::isTemporaryName(const std::wstring& name)
{
    return isTemporaryName(goxKOVAStringUtils::toUTF8(name));
}

int goxTemporaryFile::removeStale(const std::string& folder)
{
    std::string base = folder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    std::vector<std::string> stale;
    if (DIR* dir = ::opendir(base.empty() ? "." : base.c_str())) {
        const long self = static_cast<long>(::getpid());
        while (const dirent* entry = ::readdir(dir)) {
            long pid = 0;
            // Another running process (a second host sharing the folder) may be writing it.
            if (isTemporaryName(entry->d_name, &pid) && (pid == self || !processRuns(pid)))
                stale.push_back(entry->d_name);
        }
        ::closedir(dir);
    }
    int removed = 0;
    for (const std::string& name : stale) {
        const std::string path = base + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        // A link is removed as an entry of the folder; what it points to is never looked at.
        if (S_ISDIR(st.st_mode) ? removeFolder(path) : ::unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}
