// The package packer over the folder walk and minizip's write interface.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "MacFileSystemIterator.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxTemporaryFile.h"
#include "zipUtils.h"

namespace {

const char* const kZipCategory = "zipPackage";
const char* const kGlobalComment = "THIS IS A GLOBAL COMMENT";
const size_t kBlockSize = 16384;

std::wstring fileNameOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool isDocument(const std::wstring& path)
{
    const size_t dot = path.rfind(L'.');
    return dot != std::wstring::npos && path.substr(dot + 1) == L"indd";
}

// A folder open for the walk, closed with the last scanned file that lies in it.
struct OpenFolder {
    explicit OpenFolder(int descriptor) : fd(descriptor) {}
    ~OpenFolder() { ::close(fd); }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    const int fd;
};

// A file the scan packs: the folder it goes under in the archive (empty for a document at the
// top), the folder it lies in (open) and its name there, its full path for messages, and whether
// it is such a document.
struct ScannedFile {
    std::wstring folderInArchive;
    std::shared_ptr<OpenFolder> folder;
    std::string name;
    std::wstring path;
    bool document = false;
};

// The package folder, open for the walk: everything packed is reached through this descriptor
// and the descriptors of the folders in it, never by path, so that a folder or a file swapped
// for a symbolic link meanwhile is never followed (a symbolic link's target may lie anywhere).
struct Package {
    // The package folder, opened below the process folder without following a link, or (when
    // `fd` is one) the folder open as `fd`.
    explicit Package(int fd = -1)
    {
        const std::wstring wide = goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kPackageFolder);
        path = goxKOVAStringUtils::toUTF8(wide);
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        fd = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : goxKOVAAssetUtils::openBelowProcessFolder(wide);
        if (fd >= 0)
            folder = std::make_shared<OpenFolder>(fd);
        else
            goxLogMessage::error(GOX_SITE, "startIterErr %d", errno);
    }
    // A path of an entry that leads into the open folder itself, for the writers that take a path.
    std::string writePathOf(const std::string& name) const
    {
        return goxKOVAAssetUtils::pathThrough(folder->fd, path) + "/" + name;
    }
    // The full path of an entry of the folder.
    std::wstring pathOf(const std::string& name) const { return goxKOVAStringUtils::fromUTF8(path + "/" + name); }
    // The names in the folder that a walk takes (none when it could not be opened).
    std::vector<std::string> walkedNames() const
    {
        std::vector<std::string> names, walked;
        if (folder)
            goxTemporaryFile::entries(folder->fd, names);
        for (std::string& name : names)
            if (MacFileSystemIterator::isWalkedName(name, path))
                walked.push_back(std::move(name));
        return walked;
    }

    std::string path;
    std::shared_ptr<OpenFolder> folder;
};

// The kind of an entry of an open folder, as it is (a link is not followed): S_IFDIR, S_IFLNK,
// another file's kind, or 0 when it is gone.
mode_t kindOf(const OpenFolder& folder, const std::string& name)
{
    struct stat st;
    if (::fstatat(folder.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    return st.st_mode & S_IFMT;
}

// Whether an entry of the kind is a file that can be packed; a link is logged as passed over
// (once per package, by the scan that packs it).
bool isPackable(mode_t kind, const std::wstring& path)
{
    if (kind == S_IFLNK)
        goxLogMessage::warning(GOX_SITE, "zipPackage: the symbolic link %ls is not packed\n", path.c_str());
    return kind != 0 && kind != S_IFDIR && kind != S_IFLNK;
}

// The first document of the package folder, which names the archive; no folder when there is
// none.
ScannedFile firstDocument(const Package& package)
{
    for (const std::string& name : package.walkedNames()) {
        const std::wstring path = package.pathOf(name);
        if (!isDocument(path))
            continue;
        const mode_t kind = kindOf(*package.folder, name);
        if (kind != 0 && kind != S_IFDIR && kind != S_IFLNK)
            return {L"", package.folder, name, path, true};
    }
    return {};
}

// Every entry carries the local-time breakdown of time 0, whenever it is packed.
zip_fileinfo entryInfo()
{
    zip_fileinfo info{};
    const std::time_t epoch = 0;
    std::tm local{};
    ::localtime_r(&epoch, &local);
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year);
    info.dosDate = 0;
    info.internal_fa = 0;
    info.external_fa = 0;
    return info;
}

// Streams one file, opened as `fd` (closed here; -1 when it could not be opened), into the open
// archive as the entry `name`, one block at a time. Only a regular file is read. False when the
// entry cannot be opened, the file cannot be read to its end or a block cannot be written: a
// short entry is never taken for the whole file.
bool copyIntoEntry(zipFile zip, const std::string& name, int fd, const std::wstring& file, const char* caller)
{
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    const zip_fileinfo info = entryInfo();
    if (zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION) != ZIP_OK) {
        if (fd >= 0)
            ::close(fd);
        goxReportError::method(GOX_SITE, "%s() couldn't open entry(%s)\n", caller, name.c_str());
        return false;
    }
    bool ok = true;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBlockSize]);
    FILE* in = buffer && fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!in && fd >= 0)
        ::close(fd);
    if (!buffer) {
        goxReportError::method(GOX_SITE, "%s() error allocating memory\n", caller);
        ok = false;
    } else if (!in) {
        goxReportError::method(GOX_SITE, "%s() couldn't open file(%ls)\n", caller, file.c_str());
        ok = false;
    } else {
        for (;;) {
            const size_t got = std::fread(buffer.get(), 1, kBlockSize, in);
            if (got < kBlockSize && std::ferror(in)) {
                goxReportError::method(GOX_SITE, "%s() couldn't read file(%ls)\n", caller, file.c_str());
                ok = false;
            }
            if (got > 0 && zipWriteInFileInZip(zip, buffer.get(), static_cast<unsigned>(got)) < 0) {
                goxReportError::method(GOX_SITE, "%s() problem writing file (%ls) into archive\n", caller,
                                       file.c_str());
                ok = false;
            }
            if (!ok || got < kBlockSize)
                break;
        }
        std::fclose(in);
    }
    if (zipCloseFileInZip(zip) != ZIP_OK)
        ok = false;
    return ok;
}

bool closeArchive(zipFile zip)
{
    return zipClose(zip, kGlobalComment) == ZIP_OK;
}

// Appends one file to the open archive as "folder/name" ("/name" for an empty folder).
bool addToOpenArchive(zipFile zip, const std::wstring& folderInArchive, const std::wstring& file, int fd)
{
    goxTraceFlow::method(GOX_SITE, kZipCategory, "Add file to zip (%ls)\n", file.c_str());
    std::wstring name = folderInArchive;
    goxKOVAAssetUtils::appendToPath(name, fileNameOf(file));
    return copyIntoEntry(zip, goxKOVAStringUtils::toUTF8(name), fd, file, "addFileToZipArchive");
}

// Opens a scanned file in the folder it was found in, never through a link put under its name.
int openScanned(const ScannedFile& file)
{
    return ::openat(file.folder->fd, file.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

// What the scan packs after the first document, in the walk's order: the other top-level
// documents and the files directly inside the top-level sub-folders, links and the writers'
// temporaries (an archive's folder being written or left behind) passed over. Each sub-folder is
// opened without following a link and listed through its descriptor.
std::vector<ScannedFile> filesToAdd(const Package& package, const std::string& archivePath)
{
    std::vector<ScannedFile> found;
    for (const std::string& name : package.walkedNames()) {
        const std::wstring entry = package.pathOf(name);
        // The first document, already the archive's first entry, stays in the folder until the
        // whole package is packed.
        if (goxKOVAStringUtils::toUTF8(entry) + ".zip" == archivePath || goxTemporaryFile::isTemporaryName(name))
            continue;
        const mode_t kind = kindOf(*package.folder, name);
        if (kind == S_IFDIR) {
            const int fd = goxTemporaryFile::openFolder(package.folder->fd, name);
            if (fd < 0) {
                // Swapped for a link since it was looked at: passed over as one.
                if (errno == ENOTDIR || errno == ELOOP)
                    goxLogMessage::warning(GOX_SITE, "zipPackage: the symbolic link %ls is not packed\n", entry.c_str());
                continue;
            }
            const auto folder = std::make_shared<OpenFolder>(fd);
            const std::wstring folderName = goxKOVAStringUtils::fromUTF8(name);
            goxTraceFlow::method(GOX_SITE, kZipCategory, "Found directory %ls\n", folderName.c_str());
            std::vector<std::string> inner;
            goxTemporaryFile::entries(fd, inner);
            for (const std::string& file : inner) {
                if (!MacFileSystemIterator::isWalkedName(file, package.path + "/" + name))
                    continue;
                std::wstring path = entry;
                goxKOVAAssetUtils::appendToPath(path, goxKOVAStringUtils::fromUTF8(file));
                if (isPackable(kindOf(*folder, file), path))
                    found.push_back({folderName, folder, file, path, false});
            }
        } else if (isPackable(kind, entry) && isDocument(entry)) {
            found.push_back({L"", package.folder, name, entry, true});
        }
    }
    return found;
}

// Packs the scanned files into the open archive; false, reported, at the first that fails.
bool addScannedFiles(zipFile zip, const std::vector<ScannedFile>& files)
{
    for (const ScannedFile& file : files) {
        if (!addToOpenArchive(zip, file.folderInArchive, file.path, openScanned(file))) {
            goxReportError::method(GOX_SITE,
                                   file.document ? "scanForFilesToAddToArchive() failed to add indd file(%ls) to archive"
                                                 : "scanForFilesToAddToArchive() failed to add file(%ls) to archive",
                                   file.path.c_str());
            return false;
        }
    }
    return true;
}

// Copies an open file whole into a new file at `path`; false when a byte could not be copied.
bool copyInto(int from, const std::string& path)
{
    const int to = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (to < 0)
        return false;
    bool ok = true;
    char block[kBlockSize];
    for (;;) {
        const ssize_t got = ::read(from, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t n = ::write(to, block + done, static_cast<size_t>(got - done));
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            done += n > 0 ? n : 0;
        }
        if (!ok)
            break;
    }
    return ::close(to) == 0 && ok;
}

// Makes the archive at `archivePath` anew, as a new file in a folder made for it beside the
// archive (nothing can be planted there under its name), which is moved over the archive's name
// once closed whole: a link planted under the name is replaced, never written through, and a
// failed archive leaves the old file or none. `existing`, when open, is the archive's current
// content, copied in first so that `fill` adds to it; without it the archive is created empty.
// `fill` packs the entries into the open archive. `writePath`, when given, is the path the
// archive is written under (one through the folder's descriptor); `archivePath` names it in
// messages. False, reported as `caller`'s, when the archive could not be made.
bool writeArchive(const std::string& archivePath, int existing, const char* caller,
                  const std::function<bool(zipFile)>& fill, const std::string& writePath = std::string())
{
    bool opened = false;
    const std::string& target = writePath.empty() ? archivePath : writePath;
    const int error = goxKOVAAssetUtils::replaceFileBy(target, [&](const std::string& temporary) {
        if (existing >= 0 && !copyInto(existing, temporary))
            return false;
        zipFile zip = zipOpen(temporary.c_str(), existing >= 0 ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE);
        if (!zip)
            return false;
        opened = true;
        const bool filled = fill(zip);
        const bool closed = closeArchive(zip);
        return filled && closed;
    });
    if (existing >= 0)
        ::close(existing);
    if (!opened) {
        if (existing >= 0)
            goxReportError::method(GOX_SITE, "%s() failed to open archive(%s)", caller, archivePath.c_str());
        else
            goxReportError::method(GOX_SITE, "%s() can't create file(%s) Permissions?", caller, archivePath.c_str());
        return false;
    }
    if (error != 0 && error != ECANCELED)
        goxReportError::method(GOX_SITE, "%s() can't create file(%s): %s", caller, archivePath.c_str(),
                               std::strerror(error));
    return error == 0;
}

// The archive at the path opened for adding to it, or -1 (reported) when there is none: only a
// regular file is taken, never one reached through a link.
int openExisting(const std::string& archivePath)
{
    const int fd = archivePath.empty() ? -1 : goxKOVAAssetUtils::openRegularFile(archivePath);
    if (fd < 0)
        goxReportError::method(GOX_SITE, "addFileToZipArchive() failed to open archive(%s)", archivePath.c_str());
    return fd;
}

} // namespace

bool zipUtils::zipPackage(std::string& archivePath)
{
    return zipPackage(archivePath, -1);
}

bool zipUtils::zipPackage(std::string& archivePath, int packageFolder)
{
    goxTraceFlow::method(GOX_SITE, kZipCategory, "enter zipPackage\n");
    const Package package(packageFolder);
    const ScannedFile first = firstDocument(package);
    if (!first.folder) {
        // Nothing names an archive: anything the scan finds has none to go into.
        if (!scanForFilesToAddToArchive(archivePath)) {
            goxReportError::method(GOX_SITE, "scanForFilesToAddToArchive() failed\n");
            return false;
        }
        goxTraceFlow::method(GOX_SITE, kZipCategory, "zipPackage finished sucessfully\n");
        return true;
    }
    goxTraceFlow::method(GOX_SITE, kZipCategory, "Found file %ls\n", first.path.c_str());
    const std::string path = goxKOVAStringUtils::toUTF8(first.path) + ".zip";
    // The folder is walked before the archive's own folder is made beside it, so the archive
    // being written is never among what is packed. The archive is opened once, for every entry.
    const std::vector<ScannedFile> rest = filesToAdd(package, path);
    bool packing = false, created = false;
    const std::string name = first.name + ".zip";
    const bool written = writeArchive(path, -1, "createZipArchive", [&](zipFile zip) {
        packing = true;
        created = copyIntoEntry(zip, first.name, openScanned(first), first.path, "createZipArchive");
        return created && addScannedFiles(zip, rest);
    }, package.writePathOf(name));
    if (!written) {
        // No archive is left (one of an earlier upload that failed neither, unless the name was
        // refused), and nothing has left the package folder: a retry packs the same files again.
        if (packing)
            ::unlinkat(package.folder->fd, name.c_str(), 0);
        goxReportError::method(GOX_SITE, created ? "scanForFilesToAddToArchive() failed\n" : "createZipArchive() failed\n");
        return false;
    }
    archivePath = path;
    goxTraceFlow::method(GOX_SITE, kZipCategory, "zipPackage finished sucessfully\n");
    return true;
}

bool zipUtils::createZipArchive(std::string& archivePath)
{
    const Package package;
    const ScannedFile first = firstDocument(package);
    if (!first.folder)
        return true;

    goxTraceFlow::method(GOX_SITE, kZipCategory, "Found file %ls\n", first.path.c_str());
    archivePath = goxKOVAStringUtils::toUTF8(first.path) + ".zip";
    return writeArchive(archivePath, -1, "createZipArchive", [&](zipFile zip) {
        return copyIntoEntry(zip, first.name, openScanned(first), first.path, "createZipArchive");
    }, package.writePathOf(first.name + ".zip"));
}

bool zipUtils::scanForFilesToAddToArchive(std::string& archivePath)
{
    const std::vector<ScannedFile> files = filesToAdd(Package(), archivePath);
    if (files.empty())
        return true;
    const int existing = openExisting(archivePath);
    if (existing < 0) {
        goxReportError::method(GOX_SITE,
                               files[0].document ? "scanForFilesToAddToArchive() failed to add indd file(%ls) to archive"
                                                 : "scanForFilesToAddToArchive() failed to add file(%ls) to archive",
                               files[0].path.c_str());
        return false;
    }
    return writeArchive(archivePath, existing, "addFileToZipArchive",
                        [&](zipFile zip) { return addScannedFiles(zip, files); });
}

bool zipUtils::addFileToZipArchive(std::string& archivePath, const std::wstring& folderInArchive,
                                   const std::wstring& file)
{
    const int existing = openExisting(archivePath);
    if (existing < 0)
        return false;
    return writeArchive(archivePath, existing, "addFileToZipArchive",
                        [&](zipFile zip) {
                            const int fd = ::open(goxKOVAStringUtils::toUTF8(file).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                            return addToOpenArchive(zip, folderInArchive, file, fd);
                        });
}
