#pragma once
// Import providers in the session's service registry (0x120). The import service (0x7301) lists,
// in registry order, the Tagged Text import provider and the read-format providers of PNG, JPEG
// and PPM images. Asked whether it can import a stream, an image provider answers 2 for data of its
// format and 0 otherwise, leaving the stream at its start. Its import preview (0x730E) renders a
// 24-bit RGB preview of the stream into a buffer of a requested size: the image scaled to fit,
// centred, over the fill already in the buffer, the same pixels every run. PNG and JPEG decode
// through ImageReader; unreadable data are refused and leave the buffer as it was. Decodes are
// counted, and a test can make one file fail.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "host/IXferBytes.h"

namespace host {

constexpr InterfaceID IID_ISERVICEREGISTRY = 0x120;
constexpr uint32_t kImportProviderService = 0x7301;
constexpr InterfaceID IID_IIMPORTPREVIEW = 0x730e;

// A file's bytes read as a stream that knows its file.
class FileXferRead : public IXferBytes {
public:
    // An empty stream (state failure) when the file cannot be read.
    explicit FileXferRead(std::string path);
    const std::string& path() const { return fPath; }
    bool isOpen() const { return fOpen; }
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(void*, uint32_t) override { return 0; }
    uint32_t Seek(int32_t offset, SeekFromWhere fromWhere) override;
    void Flush() override {}
    StreamState GetStreamState() override { return fState; }
    void SetEndOfStream() override { fPosition = fBytes.size(); }

private:
    std::string fPath;
    std::string fBytes;
    size_t fPosition = 0;
    bool fOpen = false;
    StreamState fState = kStreamStateGood;
};

// An import provider's preview.
class ImportPreview {
public:
    virtual ~ImportPreview() = default;
    // Renders the stream's image into `buffer` (width × height pixels, 3 bytes each, rows top to
    // bottom) over what the buffer holds. False, the buffer untouched, for data it cannot read.
    // `final` asks for the finished picture (the host's previews are always finished).
    virtual bool Create24bitRGBPreview(unsigned char* buffer, int32_t width, int32_t height, IXferBytes* stream,
                                       bool final = true) = 0;
};

// An import provider as the registry lists it.
class ImportServiceProvider {
public:
    virtual ~ImportServiceProvider() = default;
    virtual std::string name() const = 0;
    // 0 cannot import, 1 in part, 2 fully; the stream is left at its start.
    virtual int32_t CanImportThisStream(IXferBytes* stream) = 0;
    // The provider's preview; null when it makes none.
    virtual ImportPreview* QueryImportPreview() { return nullptr; }
};

class ServiceRegistry {
public:
    static constexpr InterfaceID kIID = IID_ISERVICEREGISTRY;
    static ServiceRegistry& current();
    int32_t GetServiceProviderCount(uint32_t service) const;
    // Null beyond the count.
    ImportServiceProvider* QueryNthServiceProvider(uint32_t service, int32_t n) const;
    void AddServiceProvider(uint32_t service, std::unique_ptr<ImportServiceProvider> provider);

private:
    ServiceRegistry();
    std::vector<std::pair<uint32_t, std::unique_ptr<ImportServiceProvider>>> fProviders;
};

// Counters and the test switch of the image providers.
class ImagePreviews {
public:
    // Images decoded (each preview decodes once).
    static int32_t decodeCount();
    // While set, previews of the file (by path) are refused as unreadable.
    static void failFile(const std::string& path);
    static void clearFailures();
};

} // namespace host
