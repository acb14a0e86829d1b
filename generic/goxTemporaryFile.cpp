#include "goxTemporaryFile.h"

#include <dirent.h>
#include <fcntl.h>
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

} // namespace

bool goxTemporaryFile::processRuns(long pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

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
    const int base = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (base < 0)
        return 0;
    const long self = static_cast<long>(::getpid());
    int removed = 0;
    std::vector<std::string> names;
    entries(base, names);
    for (const std::string& name : names) {
        long pid = 0;
        // Another running process (a second host sharing the folder) may be writing it.
        if (!isTemporaryName(name, &pid) || (pid != self && processRuns(pid)))
            continue;
        // A writer's folder is opened as what it is now, never through a link put in its place,
        // and emptied through that descriptor.
        const int fd = openFolder(base, name);
        if (fd >= 0) {
            removed += removeFolder(base, name, fd);
            ::close(fd);
        } else if ((errno == ENOTDIR || errno == ELOOP) && ::unlinkat(base, name.c_str(), 0) == 0) {
            // A file, or a link: removed as an entry of the folder; what a link points to is
            // never looked at.
            ++removed;
        }
    }
    ::close(base);
    return removed;
}

bool goxTemporaryFile::removeFolder(int parent, const std::string& name, int fd)
{
    struct stat own;
    if (::fstat(fd, &own) != 0 || !S_ISDIR(own.st_mode))
        return false;
    std::vector<std::string> names;
    entries(fd, names);
    for (const std::string& entry : names)
        ::unlinkat(fd, entry.c_str(), 0);
    struct stat st;
    if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_dev != own.st_dev ||
        st.st_ino != own.st_ino)
        return false;
    // Whatever takes the name between the look and the removal stays: removing a folder removes
    // neither a link nor a folder that holds anything.
    return ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

int goxTemporaryFile::openFolder(int parent, const std::string& name)
{
    return ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

bool goxTemporaryFile::entries(int fd, std::vector<std::string>& names)
{
    names.clear();
    // A descriptor of its own, which the listing takes over and closes.
    const int listing = ::dup(fd);
    if (listing < 0)
        return false;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return false;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return true;
}
