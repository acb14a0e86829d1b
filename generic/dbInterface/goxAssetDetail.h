#pragma once
// One asset of a server object, or one asset that a value or a table reference points to.
// A plain value: copies are deep, nothing refers back to the reply it was converted from; only
// downloaded content, which is never changed, is a file the copies share.
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "goxAttribID.h"
#include "goxKOVAObjectRef.h"

// The bytes of a downloaded asset, kept in the file they were downloaded to (in the temporary
// folder) rather than in memory, whatever their size. The asset details that hold the same
// download share it; the file is removed with the last of them, unless it was moved into its
// place by then.
class goxAssetContentFile {
public:
    // Takes over the file at the path, which holds `size` bytes.
    goxAssetContentFile(std::string path, uint64_t size);
    ~goxAssetContentFile();
    goxAssetContentFile(const goxAssetContentFile&) = delete;
    goxAssetContentFile& operator=(const goxAssetContentFile&) = delete;

    // Where the bytes are now.
    const std::string& path() const { return fPath; }
    uint64_t size() const { return fSize; }
    // Puts the bytes at the path as goxKOVAAssetUtils::replaceFileFrom does: when `alone` (no
    // other asset detail holds this file) and the file is still the download's own, the file
    // itself is moved there (by rename on one file system), and the bytes are found at the path
    // from then on; else they are copied in blocks. 0, else the error number.
    int writeTo(const std::string& path, unsigned mode, unsigned flags, bool alone);

private:
    std::string fPath;
    uint64_t fSize;
    // Whether the file at fPath is the download's own, to be removed with this.
    bool fOwned = true;
};

class goxAssetDetail {
public:
    goxAssetDetail();
    goxAssetDetail(const goxAssetDetail&) = default;
    goxAssetDetail& operator=(const goxAssetDetail&) = default;
    goxAssetDetail(goxAssetDetail&&) = default;
    goxAssetDetail& operator=(goxAssetDetail&&) = default;
    ~goxAssetDetail() = default;

    // One line for traces and object dumps: every item followed by ", ", the last one too.
    std::wstring toString() const;

    // Equal when the reference types, the objects, the names and the relative paths are equal;
    // content, version, dates, sizes and the rest take no part.
    bool operator==(const goxAssetDetail& other) const;
    bool operator!=(const goxAssetDetail& other) const { return !(*this == other); }
    // Order for ordered sets: reference type, object, name, relative path.
    bool operator<(const goxAssetDetail& other) const;

    // Whether the asset has content (in memory or in its downloaded file), and how many bytes.
    bool hasContent() const { return contentSize() != 0; }
    uint64_t contentSize() const;
    // Writes the content to the path by the shared writer (goxKOVAAssetUtils::replaceFile with the
    // mode and flags): bytes in memory are written, a downloaded file is moved or copied there
    // (see goxAssetContentFile::writeTo; moved only while this detail alone holds it). An asset
    // without content gives an empty file. 0, else the error number.
    int writeContent(const std::string& path, unsigned mode, unsigned flags) const;
    // The content whole in memory, for small assets (a preview) and checks; empty when the
    // downloaded file cannot be read.
    std::vector<uint8_t> contentBytes() const;

    std::wstring name;
    goxAttribID referenceType;
    // Bytes that came in the reply itself (bounded as the reply is).
    std::vector<uint8_t> content;
    // Bytes downloaded apart from the reply, in their file; shared by copies. An asset has one or
    // the other, or neither.
    std::shared_ptr<goxAssetContentFile> contentFile;
    goxKOVAObjectRef object;
    std::wstring version;
    // Broken-down calendar time; the reply conversion fills seconds to year (month 1 to 12,
    // full year) and leaves the rest zero.
    std::tm editDate;
    std::wstring relativePath;
    bool extraFlag = true;
    std::wstring extraText;
    double width = 0.0;
    double height = 0.0;
    std::wstring transformation;

private:
    // Negative, 0 or positive over the four members that identify an asset.
    int compareKey(const goxAssetDetail& other) const;
};
