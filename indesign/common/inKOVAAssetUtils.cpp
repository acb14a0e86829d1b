#include "inKOVAAssetUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "goxAssetDetail.h"
#include "goxContextID.h"
#include "goxFetchFolder.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxWorkspaceID.h"
#include "host/Session.h"

namespace {

time_t toTime(const std::tm& date)
{
    std::tm t = date;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// How a copy of server bytes at the path is written. A copy that already holds the bytes is left
// as it is. One inside the temporary folder is a working copy that is fetched again whenever it
// is needed (its process removes it at its end): it is moved into place whole but not flushed to
// disk, which would cost a place or an update a disk's round trip for each file. Anything else
// (documents, templates in the template folder) is flushed.
unsigned copyFlags(const std::string& path)
{
    const std::string tmp =
        goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kTmpFolder));
    const bool working = path.size() > tmp.size() && path.compare(0, tmp.size(), tmp) == 0 &&
                         path.find("/../", tmp.size() - 1) == std::string::npos;
    return goxKOVAAssetUtils::kKeepSame | (working ? goxKOVAAssetUtils::kUnflushed : 0u);
}

// The host's file stream form of a whole-file write: create or replace, write, flush, close.
// Written as a new file moved over the path once whole: a link planted under the name is
// replaced, never written through, and a failed write keeps the old file.
// 0, else the system's error number.
int writeHostFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return goxKOVAAssetUtils::replaceFile(path, bytes.data(), bytes.size(), 0666, copyFlags(path));
}

const char* const kCategory = "inKOVAAssetUtils";

void trace(const char* format, const std::wstring& value)
{
    goxTraceFlow::method(GOX_SITE, kCategory, format, goxKOVAStringUtils::toUTF8(value).c_str());
}

// The relative path's components as safe components joined by ":"; false for a path with an
// empty, "." or ".." component, which could leave the asset location.
bool colonPath(const std::wstring& relative, std::wstring& out)
{
    size_t start = 0;
    for (;;) {
        const size_t slash = relative.find(L'/', start);
        const std::wstring part = relative.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
        if (part.empty() || part == L"." || part == L"..")
            return false;
        if (!out.empty())
            out += L':';
        out += goxKOVAAssetUtils::safePathComponent(part);
        if (slash == std::wstring::npos)
            return true;
        start = slash + 1;
    }
}

// The name with the addition put before its last "."; a name without "." is replaced by the
// addition followed by ".indd".
std::wstring withAddition(const std::wstring& name, const std::wstring& addition)
{
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos)
        return addition + L".indd";
    return name.substr(0, dot) + addition + name.substr(dot);
}

// The stamped write of the asset to the name (made a safe path component) inside the folder.
std::wstring writeInto(std::wstring folder, const std::wstring& name, const goxAssetDetail& asset)
{
    goxKOVAAssetUtils::appendToPath(folder, goxKOVAAssetUtils::safePathComponent(name));
    return inKOVAAssetUtils::writeData(folder, asset);
}

} // namespace

std::wstring goxKOVAAssetUtils::getAssetDetailIncID(const goxContextID& context, const goxWorkspaceID& workspace,
                                                    const goxAssetDetail& asset, bool lowRes)
{
    const std::wstring name = safePathComponent(asset.name);
    if (!asset.relativePath.empty()) {
        const std::wstring location = goxObjectRetrievalInterface::it()->getAssetLocation();
        trace("asset location (%s)\n", location);
        std::wstring path = location;
        trace("path 1 (%s)\n", path);
        std::wstring relative;
        if (!colonPath(asset.relativePath, relative)) {
            goxLogMessage::error(GOX_SITE, "Asset relative path %s refused: empty, \".\" or \"..\" component\n",
                                 goxKOVAStringUtils::toUTF8(asset.relativePath).c_str());
            return std::wstring();
        }
        path += L":" + relative;
        trace("path 2 (%s)\n", path);
        path += L":" + name;
        trace("path 3 (%s)\n", path);
        return path;
    }

    std::wstring folder = goxFetchFolder::path();
    if (lowRes)
        appendToPath(folder, L"LowRes");
    appendToPath(folder, safePathComponent(context.getID()));
    appendToPath(folder, safePathComponent(workspace.getID()));
    appendToPath(folder, L"");
    ensurePathExists(folder);

    std::wstring file = name;
    const size_t dot = file.rfind(L'.');
    if (dot != std::wstring::npos && !asset.object.empty())
        file.insert(dot, L"[" + safePathComponent(asset.object.getObjectID()) + L"]");
    return inKOVAAssetUtils::writeData(folder + file, asset);
}

bool goxKOVAAssetUtils::documentExists(const std::wstring& name, bool* isOpen)
{
    const std::wstring path = inKOVAAssetUtils::getDocumentFile(name);
    const std::string file = goxKOVAStringUtils::toUTF8(path);
    if (isOpen)
        *isOpen = host::Session::current().findDocument(file) != nullptr;
    return pathExists(path);
}

std::wstring inKOVAAssetUtils::getDocumentFile(const std::wstring& name)
{
    std::wstring path = goxKOVAUtils::getDocumentsFolder();
    goxKOVAAssetUtils::appendToPath(path, goxKOVAAssetUtils::safePathComponent(name));
    return path;
}

std::wstring inKOVAAssetUtils::writeData(const std::wstring& path, const goxAssetDetail& asset)
{
    const std::string file = goxKOVAStringUtils::toUTF8(path);
    const time_t stamp = toTime(asset.editDate);
    struct stat st;
    if (::stat(file.c_str(), &st) == 0 && st.st_mtime == stamp && static_cast<uint64_t>(st.st_size) == asset.contentSize())
        return path;
    // A copy that could not be written is no copy: what is at the path (nothing, part of the
    // content or an older file) must not be taken for the asset. Downloaded content is moved or
    // copied there from its file, never read into memory.
    if (const int error = asset.writeContent(file, 0666, copyFlags(file))) {
        goxLogMessage::error(GOX_SITE, "cannot write %s: %s\n", file.c_str(), std::strerror(error));
        return std::wstring();
    }
    struct timeval times[2];
    times[0].tv_sec = stamp;
    times[0].tv_usec = 0;
    times[1] = times[0];
    ::utimes(file.c_str(), times);
    return path;
}

bool goxKOVAAssetUtils::writeData(const std::wstring& path, const std::vector<uint8_t>& bytes, bool posix)
{
    const std::string file = goxKOVAStringUtils::toUTF8(path);
    (void)posix;
    return writeHostFile(file, bytes) == 0;
}

bool goxKOVAAssetUtils::writeContent(const std::wstring& path, const goxAssetDetail& asset)
{
    const std::string file = goxKOVAStringUtils::toUTF8(path);
    return asset.writeContent(file, 0666, copyFlags(file)) == 0;
}

bool goxKOVAAssetUtils::readData(const std::wstring& path, std::vector<uint8_t>& bytes, bool posix)
{
    const std::string file = goxKOVAStringUtils::toUTF8(path);
    if (!posix) {
        FILE* f = std::fopen(file.c_str(), "rb");
        if (!f)
            return false;
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        const size_t start = bytes.size();
        bytes.resize(start + static_cast<size_t>(size > 0 ? size : 0));
        const size_t got = size > 0 ? std::fread(bytes.data() + start, 1, static_cast<size_t>(size), f) : 0;
        bytes.resize(start + got);
        std::fclose(f);
        return true;
    }
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    uint8_t chunk[1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return true;
}

std::wstring goxKOVAAssetUtils::getTemplateDetail(const goxAssetDetail& asset)
{
    // Without a template folder there is no place for the copy (an empty folder would be the root).
    const std::wstring& folder = goxKOVAUtils::getKOVAAppDataHolder(false).templatePath;
    if (folder.empty())
        return std::wstring();
    return writeInto(folder, asset.name, asset);
}

std::wstring goxKOVAAssetUtils::getTemplateDetail(const goxAssetDetail& asset, const goxKOVAObjectRef& ref)
{
    return writeInto(goxFetchFolder::path(), withAddition(asset.name, getFileAddition(ref)), asset);
}

std::wstring goxKOVAAssetUtils::getDocumentDetail(const std::wstring& name)
{
    return inKOVAAssetUtils::getDocumentFile(name);
}

std::wstring goxKOVAAssetUtils::getDocumentDetail(const goxAssetDetail& asset)
{
    // On the server edition the documents folder is the process folder's "tmp", which processes
    // share: the copy goes into this process's own folder there.
    return writeInto(goxKOVAUtils::runningAsServer() ? goxFetchFolder::path() : goxKOVAUtils::getDocumentsFolder(),
                     asset.name, asset);
}

std::wstring goxKOVAAssetUtils::getDocumentDetail(const goxAssetDetail& asset, const goxKOVAObjectRef& ref)
{
    return writeInto(goxFetchFolder::path(), withAddition(asset.name, L"[" + ref.getObjectID() + L"]"), asset);
}
