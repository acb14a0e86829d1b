#include "goxKOVAAssetUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxTemporaryFile.h"

namespace {

bool isSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

bool statPath(const std::wstring& path)
{
    struct stat st;
    return ::stat(goxKOVAStringUtils::toUTF8(path).c_str(), &st) == 0;
}

// The folder cache: full path by folder type (entry 0 is the process folder as last seen),
// relative names by type, and whether the next returned folder must be created on disk.
std::map<int, std::wstring>& folderPaths()
{
    static std::map<int, std::wstring> paths;
    return paths;
}

std::map<int, std::wstring>& folderNames()
{
    static std::map<int, std::wstring> names;
    return names;
}

bool checkPathExists = true;

uint32_t fileAdditionCount = 0;

} // namespace

void goxKOVAAssetUtils::appendToPath(std::wstring& path, const std::wstring& part)
{
    if (path.empty() || !isSeparator(path.back()))
        path += L'/';
    path += part;
}

bool goxKOVAAssetUtils::pathExists(const std::wstring& path)
{
    return statPath(path);
}

std::wstring goxKOVAAssetUtils::sanitizeDocName(const std::wstring& name)
{
    static const std::wstring unsafe = L"\\/:*?\"<>|.;,^";
    std::wstring result = name;
    for (wchar_t& c : result)
        if (unsafe.find(c) != std::wstring::npos)
            c = L'_';
    return result;
}

std::wstring goxKOVAAssetUtils::safePathComponent(const std::wstring& name)
{
    std::wstring result = name;
    for (wchar_t& c : result)
        if (c == L'/' || c == L'\\' || c == L':' || c == L'\0')
            c = L'_';
    if (result == L"." || result == L"..")
        result.assign(result.size(), L'_');
    return result;
}

const wchar_t* const goxKOVAAssetUtils::kWorkingFolderMarker = L".inKOVA-working-folder";

bool goxKOVAAssetUtils::isWorkingFolder(const std::wstring& folder)
{
    const int fd = openWorkingFolder(folder);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

int goxKOVAAssetUtils::openBelowProcessFolder(const std::wstring& folder)
{
    // The folder, and each folder between it and the process folder, must be a real folder: a
    // "tmp" that is a link to a folder of the user's is not the plug-in's. Each is opened from the
    // descriptor of the one above, so that a folder swapped for a link meanwhile is never passed.
    const std::wstring base = getFolderPath(kProcessFolder);
    std::wstring path = folder;
    while (path.size() > 1 && isSeparator(path.back()))
        path.pop_back();
    if (path.size() < base.size() || path.compare(0, base.size(), base) != 0)
        return ::open(goxKOVAStringUtils::toUTF8(path).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int fd = ::open(goxKOVAStringUtils::toUTF8(base).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t start = base.size(); fd >= 0 && start < path.size();) {
        size_t end = start;
        while (end < path.size() && !isSeparator(path[end]))
            ++end;
        const std::string name = goxKOVAStringUtils::toUTF8(path.substr(start, end - start));
        start = end + 1;
        if (name.empty())
            continue;
        // The way never leads back up.
        const int next = name == "." || name == ".." ? (errno = EINVAL, -1) : goxTemporaryFile::openFolder(fd, name);
        const int error = errno;
        ::close(fd);
        errno = error;
        fd = next;
    }
    return fd;
}

int goxKOVAAssetUtils::openWorkingFolder(const std::wstring& folder, std::wstring* reason)
{
    const int fd = openBelowProcessFolder(folder);
    if (fd < 0) {
        const int error = errno;
        if (reason)
            *reason = error == ELOOP || error == ENOTDIR
                          ? std::wstring(L"it, or a folder on its way, is a symbolic link or no folder")
                          : goxKOVAStringUtils::fromUTF8(std::strerror(error));
        errno = error;
        return -1;
    }
    struct stat st;
    if (::fstatat(fd, goxKOVAStringUtils::toUTF8(kWorkingFolderMarker).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (reason)
            *reason = std::wstring(L"it has no ") + kWorkingFolderMarker;
        errno = ENOENT;
        return -1;
    }
    return fd;
}

std::string goxKOVAAssetUtils::pathThrough(int fd, const std::string& path)
{
    struct stat own;
    if (::fstat(fd, &own) == 0) {
        for (const char* prefix : {"/proc/self/fd/", "/dev/fd/"}) {
            const std::string through = prefix + std::to_string(fd);
            struct stat st;
            if (::stat((through + "/.").c_str(), &st) == 0 && st.st_dev == own.st_dev && st.st_ino == own.st_ino)
                return through;
        }
    }
    return path;
}

namespace {

// Gives a file or folder the plug-in just made (open as `fd`) the owner's permissions in `need`
// when the umask took them away: under a umask such as 0222 or 0277 the plug-in could otherwise
// not write into its own folders, nor replace its own files. 0, else the error number.
int keepOwnerAccess(int fd, mode_t need)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return errno;
    if ((st.st_mode & need) == need)
        return 0;
    return ::fchmod(fd, (st.st_mode & 0777) | need) == 0 ? 0 : errno;
}

// The same for a folder just made at the path (a link put in its place is not followed).
void keepFolderAccess(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    keepOwnerAccess(fd, S_IRWXU);
    ::close(fd);
}

// Creates every missing folder on the path, outermost first, and hands each one it made to
// `made` with the folder's length in the path. From the length `realFrom` on (the folders below
// the process folder) every folder on the way must be a real folder: one that is a link (to a
// folder of the user's, or dangling), a file or anything else ends the making there, so that
// nothing is made inside it. The path up to there may pass through links (the user's choice).
template <class Made>
void makeMissingFolders(const std::wstring& path, size_t realFrom, Made made)
{
    std::wstring copy = path;
    goxKOVAAssetUtils::appendToPath(copy, L"");
    for (size_t i = 0; i < copy.size(); ++i) {
        if (!isSeparator(copy[i]))
            continue;
        const std::wstring prefix = copy.substr(0, i);
        if (prefix.empty())
            continue;
        const std::string folder = goxKOVAStringUtils::toUTF8(prefix);
        if (i < realFrom) {
            if (statPath(prefix))
                continue;
        } else {
            struct stat st;
            if (::lstat(folder.c_str(), &st) == 0) {
                if (S_ISDIR(st.st_mode))
                    continue;
                return;
            }
        }
        if (::mkdir(folder.c_str(), 0755) == 0) {
            keepFolderAccess(folder);
            made(folder, i);
        }
        else if (i >= realFrom)
            return;
    }
}

// The length from which a path's folders lie below the process folder (the path's length
// and more when it does not lie inside it).
size_t belowProcessFolder(const std::wstring& path, std::wstring processFolder)
{
    goxKOVAAssetUtils::appendToPath(processFolder, L"");
    return path.compare(0, processFolder.size(), processFolder) == 0 ? processFolder.size() : path.size() + 1;
}

// Creates every missing folder on the path, as ensurePathExists does; each folder made below
// the process folder gets the working-folder marker.
void makeWorkingFolders(const std::wstring& processFolder, const std::wstring& path)
{
    makeMissingFolders(path, belowProcessFolder(path, processFolder), [&](const std::string& folder, size_t length) {
        if (length < processFolder.size())
            return;
        const std::string marker = folder + "/" + goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::kWorkingFolderMarker);
        const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        static const char text[] = "Made by the inKOVA plug-in, which empties this folder when it starts.\n";
        const ssize_t written = ::write(fd, text, sizeof text - 1);
        (void)written;
        ::close(fd);
    });
}

} // namespace

void goxKOVAAssetUtils::ensurePathExists(const std::wstring& path)
{
    // Below the process folder, no folder is made inside one that is not a real folder.
    makeMissingFolders(path, belowProcessFolder(path, goxKOVAUtils::getKOVAAppDataHolder(false).getProcessFolder()),
                       [](const std::string&, size_t) {});
}

std::wstring goxKOVAAssetUtils::getFolderPath(int type)
{
    std::wstring base = goxKOVAUtils::getKOVAAppDataHolder(false).getProcessFolder();
    appendToPath(base, L"");

    auto& paths = folderPaths();
    if (paths[kProcessFolder] != base) {
        paths.clear();
        paths[kProcessFolder] = base;
        checkPathExists = true;
    }
    if (type < kProcessFolder || type > kFolioFolder)
        type = kProcessFolder;

    if (type != kProcessFolder && paths[type].empty()) {
        auto& names = folderNames();
        if (names.empty()) {
            names[kProcessFolder] = L"";
            names[kLogsFolder] = L"logs";
            names[kTmpFolder] = L"tmp";
            names[kScriptsFolder] = L"scripts";
            names[kCommsFolder] = L"comms";
            names[kPackageFolder] = L"tmp/package";
            names[kFolioFolder] = L"tmp/folio";
        }
        std::wstring path = paths[kProcessFolder] + names[type];
        appendToPath(path, L"");
        paths[type] = path;
        checkPathExists = true;
    }
    if (checkPathExists) {
        makeWorkingFolders(paths[kProcessFolder], paths[type]);
        checkPathExists = false;
    }
    return paths[type];
}

std::wstring goxKOVAAssetUtils::getFilePath(int type, const std::wstring& name)
{
    return getFolderPath(type) + name;
}

namespace {

// The folder part of a path, ending in "/" ("" for a bare name), and the name after it.
void splitPath(const std::string& path, std::string& folder, std::string& name)
{
    const size_t slash = path.find_last_of('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name for a temporary beside a file: short and of the same length whatever the file's name,
// so that a file whose name takes all the room the file system gives can still be replaced.
// The process ID and a per-process count keep the plug-ins of several hosts apart, and let a
// later start remove what a crash left.
std::string temporaryName()
{
    return goxTemporaryFile::newName();
}

// The flushes the writers asked of the file system, files and folders.
std::atomic<uint64_t> flushes{0};
// Whether every write is flushed and made whatever its flags (setFlushEveryWrite).
std::atomic<bool> flushEveryWrite{false};

unsigned effective(unsigned flags)
{
    return flushEveryWrite.load() ? flags & goxKOVAAssetUtils::kPrivate : flags;
}

int flushToDisk(int fd)
{
    ++flushes;
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Whether the file under the name may be replaced, and the permissions the new file gets: 0,
// else the error the write is refused with. A link is replaced by a new file (what it points to
// is not looked at); a regular file's read, write and execute bits are kept, unless it is
// read-only for its owner or for this process, which refuses the write as the file's own write
// would have been refused. Anything else under the name is not the plug-in's to replace.
int examineTarget(int dir, const std::string& path, bool ownerOnly, bool& permissionsSet, mode_t& bits)
{
    permissionsSet = ownerOnly;
    bits = ownerOnly ? 0600 : 0;
    struct stat st;
    if (::fstatat(dir, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode))
        return 0;
    if (!S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if ((st.st_mode & S_IWUSR) == 0 || (::faccessat(dir, path.c_str(), W_OK, 0) != 0 && errno == EACCES))
        return EACCES;
    if (!ownerOnly) {
        permissionsSet = true;
        bits = st.st_mode & 0777;
    }
    return 0;
}

int examineTarget(const std::string& path, bool ownerOnly, bool& permissionsSet, mode_t& bits)
{
    return examineTarget(AT_FDCWD, path, ownerOnly, permissionsSet, bits);
}

// Flushes a folder's entries to disk, so that a file just moved into it stays there after a
// crash. A folder that cannot be flushed (a file system without the operation) is left: the
// file is in place either way.
void flushFolder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    flushToDisk(fd);
    ::close(fd);
}

// Gives the complete temporary (open as `fd`, which is closed; named `temporary` in the folder
// open as `from`, or AT_FDCWD for a path) its permissions (a new file keeps what the umask left,
// with the owner's read and write added), flushes it to disk when `flush`, moves it over the path
// and flushes the folder: a crash at any point leaves the old file or the new one whole. 0, else
// the error number (the temporary is left to the caller).
int moveIntoPlace(int fd, int from, const std::string& temporary, int to, const std::string& path,
                  const std::string& folder, bool permissionsSet, mode_t bits, bool flush)
{
    int error = 0;
    if (permissionsSet) {
        if (::fchmod(fd, bits) != 0)
            error = errno;
    } else {
        error = keepOwnerAccess(fd, S_IRUSR | S_IWUSR);
    }
    if (error == 0 && flush)
        error = flushToDisk(fd);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::renameat(from, temporary.c_str(), to, path.c_str()) != 0)
        error = errno;
    if (error == 0 && flush) {
        if (to == AT_FDCWD)
            flushFolder(folder);
        else
            flushToDisk(to);
    }
    return error;
}

// Whether the path names a regular file of one link that holds exactly these bytes.
bool holdsBytes(const std::string& path, const void* data, size_t size)
{
    const int fd = goxKOVAAssetUtils::openRegularFile(path);
    if (fd < 0)
        return false;
    struct stat st;
    bool same = ::fstat(fd, &st) == 0 && st.st_nlink == 1 && static_cast<uint64_t>(st.st_size) == size;
    const char* bytes = static_cast<const char*>(data);
    char block[65536];
    for (size_t done = 0; same && done < size;) {
        const ssize_t n = ::read(fd, block, std::min(sizeof block, size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || std::memcmp(block, bytes + done, static_cast<size_t>(n)) != 0)
            same = false;
        else
            done += static_cast<size_t>(n);
    }
    ::close(fd);
    return same;
}

// A folder made for a writer beside the file it writes, held open from its making to its
// removal: the temporary is examined, moved and removed through the descriptor, and the folder's
// name removed only while it still stands for this folder, so that a link a racing process puts
// under the name is never followed. The writer is handed a path through the descriptor where the
// system has one ("/proc/self/fd/N"), so that its own writes never follow such a link either.
class WriterFolder {
public:
    WriterFolder() = default;
    WriterFolder(const WriterFolder&) = delete;
    WriterFolder& operator=(const WriterFolder&) = delete;
    ~WriterFolder()
    {
        if (fFd >= 0) {
            goxTemporaryFile::removeFolder(AT_FDCWD, fPath, fFd);
            ::close(fFd);
        }
    }

    // Makes the folder in `folder` (a path ending in "/", or empty): 0, else the error number.
    int make(const std::string& folder)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            fPath = folder + temporaryName();
            if (::mkdir(fPath.c_str(), 0700) != 0) {
                if (errno == EEXIST)
                    continue;
                return errno;
            }
            fFd = ::open(fPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fFd < 0 && errno != ELOOP && errno != ENOTDIR) {
                const int error = errno;
                // Removing a folder by its name never follows a link and removes only an empty
                // folder.
                ::rmdir(fPath.c_str());
                return error;
            }
            // Only the empty folder just made is taken: a link or another folder moved under the
            // name at once is left to whoever put it there, and another name tried.
            std::vector<std::string> names;
            if (fFd >= 0 && goxTemporaryFile::entries(fFd, names) && names.empty())
                return keepOwnerAccess(fFd, S_IRWXU);
            if (fFd >= 0)
                ::close(fFd);
            fFd = -1;
        }
        return EEXIST;
    }
    int fd() const { return fFd; }
    // The path a writer is handed for the name in the folder.
    std::string pathFor(const std::string& name) const
    {
        return goxKOVAAssetUtils::pathThrough(fFd, fPath) + "/" + name;
    }

private:
    std::string fPath;
    int fFd = -1;
};

} // namespace

goxKOVAAssetUtils::FileWriter::~FileWriter()
{
    abandon();
}

int goxKOVAAssetUtils::FileWriter::open(const std::string& path, unsigned mode, unsigned flags)
{
    abandon();
    std::string folder, name;
    splitPath(path, folder, name);
    return begin(AT_FDCWD, path, folder, mode, flags);
}

int goxKOVAAssetUtils::FileWriter::openIn(int folder, const std::string& name, unsigned mode, unsigned flags)
{
    abandon();
    const int dir = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (dir < 0) {
        fError = errno;
        return fError;
    }
    return begin(dir, name, std::string(), mode, flags);
}

int goxKOVAAssetUtils::FileWriter::begin(int dir, const std::string& path, const std::string& folder, unsigned mode,
                                         unsigned flags)
{
    fDir = dir;
    fError = 0;
    fSize = 0;
    fPath = path;
    fFolder = folder;
    // A file written as it arrives is a download's working copy, which the writer before its
    // flags never made (it kept the bytes in memory): what it flushed was their copy into place.
    fFlags = effective(flags) | (flags & kUnflushed);
    bool permissionsSet = false;
    mode_t bits = 0;
    if (const int refused = examineTarget(fDir, path, (flags & kPrivate) != 0, permissionsSet, bits))
        return fError = refused;
    fPermissionsSet = permissionsSet;
    fBits = bits;
    // A temporary whose permissions are given later is made the owner's alone meanwhile.
    const mode_t creation = permissionsSet ? 0600 : mode;
    for (int attempt = 0; fFd < 0 && attempt < 100; ++attempt) {
        fTemporary = fFolder + temporaryName();
        fFd = ::openat(fDir, fTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, creation);
        if (fFd < 0 && errno != EEXIST) {
            fTemporary.clear();
            return fError = errno;
        }
    }
    if (fFd < 0) {
        fTemporary.clear();
        return fError = EEXIST;
    }
    return 0;
}

int goxKOVAAssetUtils::FileWriter::write(const void* data, size_t size)
{
    if (fError != 0)
        return fError;
    if (fFd < 0)
        return fError = EBADF;
    const char* bytes = static_cast<const char*>(data);
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fFd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fError = n < 0 ? errno : EIO;
        done += static_cast<size_t>(n);
        fSize += static_cast<uint64_t>(n);
    }
    return 0;
}

int goxKOVAAssetUtils::FileWriter::commit()
{
    if (fError == 0 && fFd < 0)
        fError = EBADF;
    if (fError == 0) {
        const int fd = fFd;
        fFd = -1;
        fError = moveIntoPlace(fd, fDir, fTemporary, fDir, fPath, fFolder, fPermissionsSet, fBits,
                               (fFlags & kUnflushed) == 0);
        if (fError == 0)
            fTemporary.clear();
    }
    const int error = fError;
    abandon();
    fError = error;
    return error;
}

void goxKOVAAssetUtils::FileWriter::abandon()
{
    if (fFd >= 0)
        ::close(fFd);
    fFd = -1;
    if (!fTemporary.empty())
        ::unlinkat(fDir, fTemporary.c_str(), 0);
    fTemporary.clear();
    if (fDir >= 0)
        ::close(fDir);
    fDir = AT_FDCWD;
}

uint64_t goxKOVAAssetUtils::flushCount()
{
    return flushes.load();
}

void goxKOVAAssetUtils::setFlushEveryWrite(bool on)
{
    flushEveryWrite = on;
}

namespace {

int replaceWithBytes(const std::string& path, const void* data, size_t size, unsigned mode, unsigned flags)
{
    flags = effective(flags);
    // A file that already holds the bytes is used as it is, whatever its write bits (a copy its
    // owner made read-only): only a write that is needed is refused.
    if ((flags & goxKOVAAssetUtils::kKeepSame) != 0 && holdsBytes(path, data, size))
        return 0;
    goxKOVAAssetUtils::FileWriter writer;
    if (const int error = writer.open(path, mode, flags))
        return error;
    if (const int error = writer.write(data, size))
        return error;
    return writer.commit();
}

} // namespace

int goxKOVAAssetUtils::replaceFile(const std::string& path, const void* data, size_t size, unsigned mode,
                                   unsigned flags)
{
    return replaceWithBytes(path, data, size, mode, flags & ~kPrivate);
}

int goxKOVAAssetUtils::replacePrivateFile(const std::string& path, const void* data, size_t size, unsigned flags)
{
    return replaceWithBytes(path, data, size, 0600, flags | kPrivate);
}

namespace {

// Whether the path names a regular file of one link that holds exactly the bytes of the open
// file of that size (read from its start, in blocks).
bool holdsFileBytes(const std::string& path, int source, uint64_t size)
{
    const int fd = goxKOVAAssetUtils::openRegularFile(path);
    if (fd < 0)
        return false;
    struct stat st;
    bool same = ::fstat(fd, &st) == 0 && st.st_nlink == 1 && static_cast<uint64_t>(st.st_size) == size;
    char mine[65536], theirs[65536];
    for (uint64_t done = 0; same && done < size;) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof mine, size - done));
        const ssize_t n = ::pread(source, mine, want, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            same = false;
            break;
        }
        size_t got = 0;
        while (got < static_cast<size_t>(n)) {
            const ssize_t m = ::read(fd, theirs + got, static_cast<size_t>(n) - got);
            if (m < 0 && errno == EINTR)
                continue;
            if (m <= 0)
                break;
            got += static_cast<size_t>(m);
        }
        if (got != static_cast<size_t>(n) || std::memcmp(mine, theirs, got) != 0)
            same = false;
        else
            done += got;
    }
    ::close(fd);
    return same;
}

// Copies the open file's bytes, from its start, in blocks through a writer of the path.
int copyFileBytes(int source, const std::string& path, unsigned mode, unsigned flags)
{
    goxKOVAAssetUtils::FileWriter writer;
    if (const int error = writer.open(path, mode, flags))
        return error;
    char block[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(source, block, sizeof block, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        if (const int error = writer.write(block, static_cast<size_t>(n)))
            return error;
        at += n;
    }
    return writer.commit();
}

} // namespace

int goxKOVAAssetUtils::replaceFileFrom(const std::string& path, const std::string& source, bool moveSource,
                                       unsigned mode, unsigned flags)
{
    flags = effective(flags);
    const int fd = openRegularFile(source);
    if (fd < 0)
        return errno;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    // A file that already holds the bytes is used as it is, whatever its write bits.
    if ((flags & kKeepSame) != 0 && holdsFileBytes(path, fd, static_cast<uint64_t>(st.st_size))) {
        ::close(fd);
        if (moveSource)
            ::unlink(source.c_str());
        return 0;
    }
    bool permissionsSet = false;
    mode_t bits = 0;
    int error = examineTarget(path, (flags & kPrivate) != 0, permissionsSet, bits);
    if (error == 0 && moveSource) {
        if (!permissionsSet)
            bits = (mode & st.st_mode & 0777) | S_IRUSR | S_IWUSR;
        std::string folder, name;
        splitPath(path, folder, name);
        // The move closes the descriptor it is given: this one stays open for a copy when the
        // two lie on different file systems.
        error = moveIntoPlace(::dup(fd), AT_FDCWD, source, AT_FDCWD, path, folder, true, bits, (flags & kUnflushed) == 0);
        if (error != EXDEV) {
            ::close(fd);
            return error;
        }
        error = 0;
    }
    if (error == 0)
        error = copyFileBytes(fd, path, mode, flags);
    ::close(fd);
    if (error == 0 && moveSource)
        ::unlink(source.c_str());
    return error;
}

int goxKOVAAssetUtils::replaceFileBy(const std::string& path,
                                     const std::function<bool(const std::string& temporary)>& write, unsigned flags)
{
    std::string folder, name;
    splitPath(path, folder, name);
    bool permissionsSet = false;
    mode_t bits = 0;
    if (const int refused = examineTarget(path, (flags & kPrivate) != 0, permissionsSet, bits))
        return refused;
    // The writer writes into a folder made here and now, the owner's alone: nothing can have been
    // planted in it under the file's name.
    WriterFolder writerFolder;
    if (const int error = writerFolder.make(folder))
        return error;
    int error = write(writerFolder.pathFor(name)) ? 0 : ECANCELED;
    if (error == 0) {
        // Only a regular file the writer made is moved into place.
        const int fd = ::openat(writerFolder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        if (fd < 0)
            error = errno;
        else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            error = EINVAL;
            ::close(fd);
        } else
            error = moveIntoPlace(fd, writerFolder.fd(), name, AT_FDCWD, path, folder, permissionsSet, bits,
                                  (effective(flags) & kUnflushed) == 0);
    }
    return error;
}

int goxKOVAAssetUtils::openRegularFile(const std::string& path, bool followLink)
{
    const int fd = ::open(path.c_str(), O_RDONLY | (followLink ? 0 : O_NOFOLLOW) | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // Reads then block as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int goxKOVAAssetUtils::readRegularFile(const std::string& path, std::string& text, size_t limit, bool followLink)
{
    const int fd = openRegularFile(path, followLink);
    if (fd < 0)
        return errno;
    text.clear();
    // A file already larger than the limit is refused without reading any of it.
    struct stat st;
    if (::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > limit) {
        ::close(fd);
        return EFBIG;
    }
    int error = 0;
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        if (static_cast<size_t>(n) > limit - text.size()) {
            error = EFBIG;
            break;
        }
        text.append(block, static_cast<size_t>(n));
    }
    ::close(fd);
    if (error != 0)
        text.clear();
    return error;
}

std::wstring goxKOVAAssetUtils::getFileAddition(const goxKOVAObjectRef& ref)
{
    return getFileAddition(ref.getObjectID());
}

std::wstring goxKOVAAssetUtils::getFileAddition(const std::wstring& objectID)
{
    static const wchar_t CVT[] = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::wstring digits;
    uint32_t n = fileAdditionCount;
    do {
        digits.insert(digits.begin(), CVT[n % 62]);
        n /= 62;
    } while (n != 0);
    ++fileAdditionCount;
    return L"[" + sanitizeDocName(objectID) + L"]-" + digits;
}
