#pragma once
// Placed graphics and their links. Importing a file URI (command 0x7304 with its data 0x7307)
// makes a parentless item: a PNG or JPEG gives an image item (class 0x7311) at its native size
// (pixels × 72 / the file's resolution, 72 dpi when it records none; read with libpng and libjpeg),
// any other file a non-graphic item; each gets a link (class 0x8c50) listed by the document's
// LinkManager (0x8c41) and named by the item's LinkObject (0x8c42). A missing, empty or corrupt
// file fails the import with a clear error and changes nothing. The place command (0x2c20 with
// PlacePIData 0x2c02) puts the item into a graphic frame; remove-from-hierarchy (0x2c1a) and
// send-to-back (0x2c77) are the host's. Relinking (LinkFacade 0x8c57) to a file of the same
// format keeps the item; another format replaces it. Link paths in files may be relative to the
// document's folder.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/Command.h"
#include "host/Component.h"
#include "host/HostIDs.h"
#include "host/IDFile.h"
#include "host/IPMStream.h"
#include "host/PMGeometry.h"

namespace host {

class ClassRegistry;
class Database;

// What an image file holds: its format ("PNG", "JPEG"), pixels and resolution (dpi).
struct ImageInfo {
    std::string format;
    int32_t width = 0;
    int32_t height = 0;
    double xResolution = 72;
    double yResolution = 72;
    double nativeWidth() const { return width * 72.0 / xResolution; }
    double nativeHeight() const { return height * 72.0 / yResolution; }
};

// Decoded pixels: 8-bit RGBA, rows top to bottom.
struct ImagePixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<unsigned char> rgba;
};

class ImageReader {
public:
    // Decodes PNG or JPEG data to pixels; false with a message for other or damaged data.
    static bool decode(const std::string& bytes, ImageInfo& info, ImagePixels& pixels, std::string& error);
    static bool readPixels(const std::string& path, ImageInfo& info, ImagePixels& pixels, std::string& error);
    // 24-bit RGB rows as a PNG file's bytes (empty when it cannot be written).
    static std::string encodePNG(int32_t width, int32_t height, const unsigned char* rgb, size_t rowBytes);
    // Reads (and decodes, to find corruption) a PNG or JPEG file. False with a message for a file
    // that cannot be read or is corrupt; `isImage` false for a file of another kind.
    static bool read(const std::string& path, ImageInfo& info, bool& isImage, std::string& error);
};

// On an image item: the image's format, pixels, resolution and native size.
class ImageData : public ComponentOf<ImageData, IID_IIMAGEDATA> {
public:
    std::u16string format;
    int32_t width = 0;
    int32_t height = 0;
    double xResolution = 72;
    double yResolution = 72;
    PMRect nativeBounds() const { return PMRect{0, 0, width * 72.0 / xResolution, height * 72.0 / yResolution}; }
    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const ImageData&, const ImageData&) = default;
};

// On a linked item: its link.
class LinkObject : public ComponentOf<LinkObject, IID_ILINKOBJECT> {
public:
    UID link = kInvalidUID;
    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const LinkObject&, const LinkObject&) = default;
};

// A link and its resource (one object): the linked item and the file's path as written (absolute,
// or relative to the document's folder).
class Link : public ComponentOf<Link, IID_ILINK> {
public:
    UID item = kInvalidUID;
    std::string path;
    // The resource's full path (a relative path is taken from the document's folder) and its short name.
    std::string GetFullPath() const;
    std::u16string GetShortName() const;
    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const Link&, const Link&) = default;
};

// The link interface (0x8C3C) of a link: its object (the linked item, which carries the frame data
// of the image it shows) and its resource. The resource is one per file of the
// document: the first link, in the link manager's order, to the same full path.
class LinkInterface {
public:
    static constexpr InterfaceID kIID = IID_ILINKINTERFACE;
    // Empty when the reference names no link.
    static std::optional<LinkInterface> Query(const UIDRef& link);
    UID GetObject() const { return fObject; }
    UID GetResource() const { return fResource; }

private:
    UID fObject = kInvalidUID;
    UID fResource = kInvalidUID;
};

// On the document: its links.
class LinkManager : public ComponentOf<LinkManager, IID_ILINKMANAGER> {
public:
    std::vector<UID> links;
    // The links of an item (usually one).
    std::vector<UID> QueryLinksByObjectUID(UID item) const;
    const Link* QueryLinkByUID(UID link) const;
    const Link* QueryResourceByUID(UID link) const { return QueryLinkByUID(link); }
    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const LinkManager&, const LinkManager&) = default;
};

// The data of the import command: the document, the file URI, four options and a UID.
class ImportResourceCmdData : public ComponentOf<ImportResourceCmdData, IID_IIMPORTRESOURCECMDDATA> {
public:
    Database* db = nullptr;
    std::string uri;
    int32_t options[4] = {0, 0, 0, 0};
    UID uid = kInvalidUID;
    void Set(Database* d, const std::string& u, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t e = 0, UID x = kInvalidUID)
    {
        db = d, uri = u, options[0] = a, options[1] = b, options[2] = c, options[3] = e, uid = x;
    }
    friend bool operator==(const ImportResourceCmdData& a, const ImportResourceCmdData& b)
    {
        return a.db == b.db && a.uri == b.uri && a.uid == b.uid;
    }
};

// The data of the place command: the frame, two points (the item's top left and bottom right in
// the frame's inner coordinates) and a flag.
class PlacePIData : public ComponentOf<PlacePIData, IID_IPLACEPIDATA> {
public:
    UIDRef parent;
    std::vector<PMPoint> points;
    bool flag = false;
    void Set(const UIDRef& p, const std::vector<PMPoint>& pts, bool f) { parent = p, points = pts, flag = f; }
    friend bool operator==(const PlacePIData&, const PlacePIData&) = default;
};

// File URIs (QueryUtils<URIUtils>()): "file://" and the percent-encoded absolute path.
class URIUtils {
public:
    static constexpr InterfaceID kIID = IID_IURIUTILS;
    std::string FileToURI(const IDFile& file) const;
    // False for a URI that is no file URI.
    bool URIToFile(const std::string& uri, IDFile& file) const;
};

// Links to files (QueryUtils<LinkUtils>()).
class LinkUtils {
public:
    static constexpr InterfaceID kIID = IID_ILINKUTILS;
    // The file of a link; false when the reference names no link.
    bool GetLinkFile(const UIDRef& link, IDFile& file) const;
};

// Relinking (QueryUtils<LinkFacade>()).
class LinkFacade {
public:
    static constexpr InterfaceID kIID = IID_ILINKFACADE;
    // Points the link at the file of the URI: the same format keeps the item (its native size
    // follows the file), another replaces it in place. kSuccess or the error code (text set).
    ErrorCode RelinkLink(const UIDRef& link, const std::string& uri, int32_t flag, UID* newLink) const;
    // Updates the links (all of one document) from their files by the update-links command
    // (0x8c61, its item list the links), which raises the before- and after-update-link signals
    // with itself as their link command signal data. kSuccess or the error code (text set); an
    // empty list does nothing.
    ErrorCode UpdateLinks(const UIDList& links) const;
    // Every link of the document.
    ErrorCode UpdateAllLinks(Database& document) const;
    // Tests set it: the update drops the plug-in data (the components of a loaded plug-in's
    // interfaces) of each link's object, as replacing a placed file does in a host.
    static void setUpdateDropsPlugInData(bool on);
};

// File streams: reading answers null for a missing or empty file.
class FileStreamRead {
public:
    explicit FileStreamRead(std::string bytes) : fBytes(std::move(bytes)) {}
    size_t size() const { return fBytes.size(); }
    const std::string& bytes() const { return fBytes; }
    void Close() {}

private:
    std::string fBytes;
};

class FileStreamWrite {
public:
    explicit FileStreamWrite(std::string path) : fPath(std::move(path)) {}
    void Write(const std::string& bytes) { fBytes += bytes; }
    // Writes the file; false when it cannot be written.
    bool Close();
    // Tests set it: while set, Close writes nothing and answers false (a full disk).
    static void setWriteFailure(bool fail);

private:
    std::string fPath;
    std::string fBytes;
};

// Bytes in memory read as a stream; reading past the end sets the end-of-stream state, writing
// writes nothing.
class PointerStreamRead : public IXferBytes {
public:
    PointerStreamRead(const unsigned char* bytes, size_t length) : fBytes(bytes), fLength(length) {}
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(void*, uint32_t) override { return 0; }
    uint32_t Seek(int32_t offset, SeekFromWhere fromWhere) override;
    void Flush() override {}
    StreamState GetStreamState() override { return fState; }
    void SetEndOfStream() override {}

private:
    const unsigned char* fBytes;
    size_t fLength;
    size_t fPosition = 0;
    StreamState fState = kStreamStateGood;
};

class StreamUtil {
public:
    static std::unique_ptr<FileStreamRead> CreateFileStreamRead(const IDFile& file);
    // Null when the file's folder does not exist. Mode, type and creator are the host's.
    static std::unique_ptr<FileStreamWrite> CreateFileStreamWrite(const IDFile& file, int32_t mode = 0,
                                                                  uint32_t type = 0, uint32_t creator = 0);
    // A writing persistence stream over the bytes (not owned: they outlive the stream); null
    // without bytes. Mode and the creator flag are the host's.
    static std::unique_ptr<IPMStream> CreateMemoryStreamWrite(IXferBytes* bytes, int32_t mode = 0, int32_t flags = 1);
    // A reading stream over `length` bytes in memory (not owned: they outlive the stream); null
    // without a buffer unless the length is 0.
    static std::unique_ptr<PointerStreamRead> CreatePointerStreamRead(const void* buffer, size_t length);
};

// Whether an item or a story may take content (0x2c50, on splines and stories). A spline is
// locked by its item lock and, when the layer is asked about too, by a locked layer; a story by
// its text lock.
class ItemLockData : public ComponentOf<ItemLockData, IID_IITEMLOCKDATA> {
public:
    bool GetInsertLock(bool withLayer) const;
    friend bool operator==(const ItemLockData&, const ItemLockData&) = default;
};

// Stacking order questions about a list of items: sorted, then whether sending them to the back
// (behind an item, or of their parents with kInvalidUID) would move any of them.
class Arranger {
public:
    explicit Arranger(const UIDList& items) : fItems(items) {}
    // Orders the items by their place among their parent's children.
    void SortItems();
    // With kInvalidUID: false when the items already are the back-most children of their
    // parents; with an item: false when every item is already behind it.
    bool CanSendBack(UID behind) const;
    const UIDList& GetItems() const { return fItems; }

private:
    UIDList fItems;
};

class GraphicsOps {
public:
    static void registerAll(ClassRegistry& registry);
    // Test switch: imports wrap the image in a container (a group around it).
    static void setWrapImportsInContainer(bool on);
};

} // namespace host
