#include "goxKOVAAssetUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"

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
    // The folder, and each folder between it and the process folder, must be a real folder: a
    // "tmp" that is a link to a folder of the user's holding a marker is not the plug-in's.
    const std::wstring base = getFolderPath(kProcessFolder);
    std::wstring path = folder;
    while (path.size() > 1 && isSeparator(path.back()))
        path.pop_back();
    const size_t first = path.compare(0, base.size(), base) == 0 ? base.size() : path.size();
    for (size_t end = first; end <= path.size(); ++end) {
        if (end != path.size() && !isSeparator(path[end]))
            continue;
        struct stat st;
        if (::lstat(goxKOVAStringUtils::toUTF8(path.substr(0, end)).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    std::wstring marker = folder;
    appendToPath(marker, kWorkingFolderMarker);
    struct stat st;
    return ::lstat(goxKOVAStringUtils::toUTF8(marker).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// Creates every missing folder on the path, outermost first, and hands each one it made to
// `made` with the folder's length in the path.
template <class Made>
void makeMissingFolders(const std::wstring& path, Made made)
{
    std::wstring copy = path;
    goxKOVAAssetUtils::appendToPath(copy, L"");
    for (size_t i = 0; i < copy.size(); ++i) {
        if (!isSeparator(copy[i]))
            continue;
        const std::wstring prefix = copy.substr(0, i);
        if (prefix.empty() || statPath(prefix))
            continue;
        const std::string folder = goxKOVAStringUtils::toUTF8(prefix);
        if (::mkdir(folder.c_str(), 0755) == 0)
            made(folder, i);
    }
}

// Creates every missing folder on the path, as ensurePathExists does; each folder made below
// the process folder gets the working-folder marker.
void makeWorkingFolders(const std::wstring& processFolder, const std::wstring& path)
{
    makeMissingFolders(path, [&](const std::string& folder, size_t length) {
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
    makeMissingFolders(path, [](const std::string&, size_t) {});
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

int goxKOVAAssetUtils::replaceFile(const std::string& path, const void* data, size_t size, unsigned mode)
{
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only a regular file or a link is replaced: a device, a pipe or a folder under the name is
    // not the plug-in's to replace (a write to it is refused, as writing into it would fail).
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    static unsigned counter = 0;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = folder + "." + name + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    int error = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.c_str());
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
