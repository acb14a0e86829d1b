/*
 * Content is either bytes in memory or a shared downloaded file; when the file is set, it takes
 * precedence for size, writing and reading. A write passes on whether this detail is the sole
 * holder of the download, which decides between moving the file and copying it. Equality and order
 * both go through one key comparison, so they cannot disagree.
 */
#include "goxAssetDetail.h"

#include <unistd.h>

#include <utility>

#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"

goxAssetContentFile::goxAssetContentFile(std::string path, uint64_t size) : fPath(std::move(path)), fSize(size) {}

goxAssetContentFile::~goxAssetContentFile()
{
    // After a move fOwned is false, so the file at its final place outlives this object.
    if (fOwned && !fPath.empty())
        ::unlink(fPath.c_str());
}

int goxAssetContentFile::writeTo(const std::string& path, unsigned mode, unsigned flags, bool alone)
{
    const bool move = alone && fOwned && path != fPath;
    const int error = goxKOVAAssetUtils::replaceFileFrom(path, fPath, move, mode, flags);
    // Path and ownership change only after success: a failed move leaves the download registered
    // here, to be written again or removed by the destructor.
    if (error == 0 && move) {
        fPath = path;
        fOwned = false;
    }
    return error;
}

uint64_t goxAssetDetail::contentSize() const
{
    return contentFile ? contentFile->size() : content.size();
}

int goxAssetDetail::writeContent(const std::string& path, unsigned mode, unsigned flags) const
{
    // The count includes this detail's own pointer, so 1 means no other holder; a single copy of
    // the detail makes it 2, and the file is copied instead of moved.
    if (contentFile)
        return contentFile->writeTo(path, mode, flags, contentFile.use_count() == 1);
    return goxKOVAAssetUtils::replaceFile(path, content.data(), content.size(), mode, flags);
}

std::vector<uint8_t> goxAssetDetail::contentBytes() const
{
    if (!contentFile)
        return content;
    std::string bytes;
    if (goxKOVAAssetUtils::readRegularFile(contentFile->path(), bytes) != 0)
        return {};
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

goxAssetDetail::goxAssetDetail() : editDate{} {}

std::wstring goxAssetDetail::toString() const
{
    std::wstring s;
    auto item = [&s](const std::wstring& text) {
        s += text;
        s += L", ";
    };
    item(name);
    item(referenceType.getID());
    item(object.getObjectID());
    item(object.getObjectTypeID());
    item(version);
    item(relativePath);
    item(extraFlag ? L"true" : L"false");
    item(extraText);
    item(goxKOVAStringUtils::toStdWstring(width));
    item(goxKOVAStringUtils::toStdWstring(height));
    item(transformation);
    return s;
}

int goxAssetDetail::compareKey(const goxAssetDetail& other) const
{
    // The first part that differs decides, and later parts are not compared.
    if (int c = referenceType.compare(other.referenceType))
        return c;
    if (int c = object.compare(other.object))
        return c;
    if (int c = name.compare(other.name))
        return c;
    return relativePath.compare(other.relativePath);
}

bool goxAssetDetail::operator==(const goxAssetDetail& other) const
{
    return compareKey(other) == 0;
}

bool goxAssetDetail::operator<(const goxAssetDetail& other) const
{
    return compareKey(other) < 0;
}
