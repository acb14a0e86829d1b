#include "inKOVAAssetUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "goxAssetDetail.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"

namespace {

time_t toTime(const std::tm& date)
{
    std::tm t = date;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// The host's file stream form of a whole-file write: create or replace, write, flush, close.
bool writeHostFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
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

std::wstring inKOVAAssetUtils::getDocumentFile(const std::wstring& name)
{
    std::wstring path = goxKOVAUtils::getDocumentsFolder();
    goxKOVAAssetUtils::appendToPath(path, goxKOVAAssetUtils::safePathComponent(name));
    return path;
}

std::wstring inKOVAAssetUtils::writeData(const std::wstring& path, const goxAssetDetail& asset)
{
    const std::string file = goxKOVAStringUtils::toUTF8(path);
    const std::vector<uint8_t>& content = asset.content;
    const time_t stamp = toTime(asset.editDate);
    struct stat st;
    if (::stat(file.c_str(), &st) == 0 && st.st_mtime == stamp && static_cast<uint64_t>(st.st_size) == content.size())
        return path;
    if (writeHostFile(file, content)) {
        struct timeval times[2];
        times[0].tv_sec = stamp;
        times[0].tv_usec = 0;
        times[1] = times[0];
        ::utimes(file.c_str(), times);
    }
    return path;
}

bool goxKOVAAssetUtils::writeData(const std::wstring& path, const std::vector<uint8_t>& bytes, bool posix)
{
    const std::string file = goxKOVAStringUtils::toUTF8(path);
    if (!posix)
        return writeHostFile(file, bytes);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return true;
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
    return writeInto(goxKOVAUtils::getKOVAAppDataHolder(false).templatePath, asset.name, asset);
}

std::wstring goxKOVAAssetUtils::getTemplateDetail(const goxAssetDetail& asset, const goxKOVAObjectRef& ref)
{
    return writeInto(getFolderPath(kTmpFolder), withAddition(asset.name, getFileAddition(ref)), asset);
}

std::wstring goxKOVAAssetUtils::getDocumentDetail(const std::wstring& name)
{
    return inKOVAAssetUtils::getDocumentFile(name);
}

std::wstring goxKOVAAssetUtils::getDocumentDetail(const goxAssetDetail& asset)
{
    return writeInto(goxKOVAUtils::getDocumentsFolder(), asset.name, asset);
}

std::wstring goxKOVAAssetUtils::getDocumentDetail(const goxAssetDetail& asset, const goxKOVAObjectRef& ref)
{
    return writeInto(getFolderPath(kTmpFolder), withAddition(asset.name, L"[" + ref.getObjectID() + L"]"), asset);
}
