// The package packer over the folder walk and minizip's write interface.
#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "MacFileSystemIterator.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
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

// A symbolic link is never packed: its target may lie anywhere.
bool isLink(const std::wstring& path)
{
    struct stat st;
    return ::lstat(goxKOVAStringUtils::toUTF8(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The same, logged when it is passed over (once per package, by the scan that packs it).
bool isLinkSkipped(const std::wstring& path)
{
    if (!isLink(path))
        return false;
    goxLogMessage::warning(GOX_SITE, "zipPackage: the symbolic link %ls is not packed\n", path.c_str());
    return true;
}

// The first document of the package folder, which names the archive; empty when there is none.
std::wstring firstDocument()
{
    MacFileSystemIterator walk;
    walk.setStartingPath(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kPackageFolder), L"");
    std::wstring entry;
    for (bool more = walk.findFirstFile(entry); more; more = walk.findNextFile(entry))
        if (!walk.isDirectory(entry) && isDocument(entry) && !isLink(entry))
            return entry;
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

// Streams one file into the open archive as the entry `name`, one block at a time. False when
// the entry cannot be opened, the file cannot be read to its end or a block cannot be written:
// a short entry is never taken for the whole file.
bool copyIntoEntry(zipFile zip, const std::string& name, const std::wstring& file, const char* caller)
{
    const zip_fileinfo info = entryInfo();
    if (zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION) != ZIP_OK) {
        goxReportError::method(GOX_SITE, "%s() couldn't open entry(%s)\n", caller, name.c_str());
        return false;
    }
    bool ok = true;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBlockSize]);
    FILE* in = buffer ? std::fopen(goxKOVAStringUtils::toUTF8(file).c_str(), "rb") : nullptr;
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

zipFile openForAdding(const std::string& archivePath)
{
    zipFile zip = zipOpen(archivePath.c_str(), APPEND_STATUS_ADDINZIP);
    if (!zip)
        goxReportError::method(GOX_SITE, "addFileToZipArchive() failed to open archive(%s)", archivePath.c_str());
    return zip;
}

// Appends one file to the open archive as "folder/name" ("/name" for an empty folder).
bool addToOpenArchive(zipFile zip, const std::wstring& folderInArchive, const std::wstring& file)
{
    goxTraceFlow::method(GOX_SITE, kZipCategory, "Add file to zip (%ls)\n", file.c_str());
    std::wstring name = folderInArchive;
    goxKOVAAssetUtils::appendToPath(name, fileNameOf(file));
    return copyIntoEntry(zip, goxKOVAStringUtils::toUTF8(name), file, "addFileToZipArchive");
}

// The archive the scan adds to: opened at the first file and closed once at the end, so that
// its central directory is read and written once rather than once per file.
class ArchiveForAdding {
public:
    explicit ArchiveForAdding(const std::string& path) : fPath(path) {}
    ~ArchiveForAdding() { close(); }
    ArchiveForAdding(const ArchiveForAdding&) = delete;
    ArchiveForAdding& operator=(const ArchiveForAdding&) = delete;

    bool add(const std::wstring& folderInArchive, const std::wstring& file)
    {
        if (!fZip)
            fZip = openForAdding(fPath);
        return fZip && addToOpenArchive(fZip, folderInArchive, file);
    }
    // True when nothing was opened or the archive closed cleanly.
    bool close()
    {
        if (!fZip)
            return true;
        const bool closed = closeArchive(fZip);
        fZip = nullptr;
        return closed;
    }

private:
    std::string fPath;
    zipFile fZip = nullptr;
};

} // namespace

bool zipUtils::zipPackage(std::string& archivePath)
{
    goxTraceFlow::method(GOX_SITE, kZipCategory, "enter zipPackage\n");
    const std::string before = archivePath;
    if (!createZipArchive(archivePath)) {
        goxReportError::method(GOX_SITE, "createZipArchive() failed\n");
        return false;
    }
    if (!scanForFilesToAddToArchive(archivePath)) {
        goxReportError::method(GOX_SITE, "scanForFilesToAddToArchive() failed\n");
        // Nothing has left the package folder: a retry packs the same files again.
        if (archivePath != before) {
            std::remove(archivePath.c_str());
            archivePath = before;
        }
        return false;
    }
    goxTraceFlow::method(GOX_SITE, kZipCategory, "zipPackage finished sucessfully\n");
    return true;
}

bool zipUtils::createZipArchive(std::string& archivePath)
{
    const std::wstring entry = firstDocument();
    if (entry.empty())
        return true;

    goxTraceFlow::method(GOX_SITE, kZipCategory, "Found file %ls\n", entry.c_str());
    archivePath = goxKOVAStringUtils::toUTF8(entry) + ".zip";
    // The archive is made anew: whatever is under its name (a link planted in the folder, or an
    // archive left by a failed upload) is replaced by an empty file first, never written through.
    if (goxKOVAAssetUtils::replaceFile(archivePath, "", 0) != 0) {
        goxReportError::method(GOX_SITE, "createZipArchive() can't create file(%s)", archivePath.c_str());
        return false;
    }
    zipFile zip = zipOpen(archivePath.c_str(), APPEND_STATUS_CREATE);
    if (!zip) {
        goxReportError::method(GOX_SITE, "createZipArchive() can't create file(%s) Permissions?", archivePath.c_str());
        return false;
    }
    const bool copied = copyIntoEntry(zip, goxKOVAStringUtils::toUTF8(fileNameOf(entry)), entry, "createZipArchive");
    const bool closed = closeArchive(zip);
    if (!copied || !closed)
        std::remove(archivePath.c_str());
    return copied && closed;
}

bool zipUtils::scanForFilesToAddToArchive(std::string& archivePath)
{
    MacFileSystemIterator walk;
    walk.setStartingPath(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kPackageFolder), L"");
    ArchiveForAdding archive(archivePath);
    std::wstring entry;
    for (bool more = walk.findFirstFile(entry); more; more = walk.findNextFile(entry)) {
        // The first document, already the archive's first entry, stays in the folder until the
        // whole package is packed.
        if (goxKOVAStringUtils::toUTF8(entry) + ".zip" == archivePath)
            continue;
        if (isLinkSkipped(entry))
            continue;
        if (walk.isDirectory(entry)) {
            const std::wstring folder = fileNameOf(entry);
            if (folder == L"." || folder == L"..")
                continue;
            goxTraceFlow::method(GOX_SITE, kZipCategory, "Found directory %ls\n", folder.c_str());
            std::vector<std::wstring> files;
            MacFileSystemIterator inner;
            inner.setStartingPath(entry, L"");
            std::wstring file;
            for (bool next = inner.findFirstFile(file); next; next = inner.findNextFile(file)) {
                if (!inner.isDirectory(file) && !isLinkSkipped(file))
                    files.push_back(file);
            }
            for (const std::wstring& path : files) {
                if (!archive.add(folder, path)) {
                    goxReportError::method(GOX_SITE, "scanForFilesToAddToArchive() failed to add file(%ls) to archive",
                                           path.c_str());
                    archive.close();
                    return false;
                }
            }
        } else if (isDocument(entry)) {
            if (!archive.add(L"", entry)) {
                goxReportError::method(GOX_SITE, "scanForFilesToAddToArchive() failed to add indd file(%ls) to archive",
                                       entry.c_str());
                archive.close();
                return false;
            }
        }
    }
    return archive.close();
}

bool zipUtils::addFileToZipArchive(std::string& archivePath, const std::wstring& folderInArchive,
                                   const std::wstring& file)
{
    zipFile zip = openForAdding(archivePath);
    if (!zip)
        return false;
    const bool copied = addToOpenArchive(zip, folderInArchive, file);
    const bool closed = closeArchive(zip);
    return copied && closed;
}
