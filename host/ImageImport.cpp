/*
 * Supplies the file stream, the built-in import providers and the registry that lists them. A
 * caller takes a provider from the registry, asks it about a stream and has its preview drawn: the
 * provider reads the whole stream from the start, checks the signature, decodes to RGBA and blends
 * the scaled image into the caller's buffer. The decode count and the set of files made to fail
 * are statics shared by the image providers and ImagePreviews.
 */
#include "host/ImageImport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "host/Graphics.h"
#include "host/Session.h"
#include "host/TaggedText.h"

namespace host {

// ---- File streams ----

FileXferRead::FileXferRead(std::string path) : fPath(std::move(path))
{
    std::ifstream in(fPath, std::ios::binary);
    // The whole file is loaded here, so later reads never touch the disk. Folders are tested for
    // separately because on POSIX systems opening one as a stream can succeed.
    if (in && !std::filesystem::is_directory(fPath)) {
        std::ostringstream bytes;
        bytes << in.rdbuf();
        fBytes = bytes.str();
        fOpen = true;
    } else {
        fState = kStreamStateFailure;
    }
}

uint32_t FileXferRead::Read(void* buffer, uint32_t count)
{
    // The min keeps the unsigned subtraction from wrapping should the position lie past the end.
    const size_t left = fBytes.size() - std::min(fPosition, fBytes.size());
    const size_t n = std::min<size_t>(count, left);
    if (n)
        std::memcpy(buffer, fBytes.data() + fPosition, n);
    fPosition += n;
    // With 10 bytes left, a request for 16 delivers 10 and sets EOF; a request for exactly 10
    // leaves the state good. A failure state is not overwritten.
    if (n < count && fState == kStreamStateGood)
        fState = kStreamStateEOF;
    return static_cast<uint32_t>(n);
}

uint32_t FileXferRead::Seek(int32_t offset, SeekFromWhere fromWhere)
{
    const int64_t base = fromWhere == kSeekFromStart ? 0 : fromWhere == kSeekFromCurrent ? static_cast<int64_t>(fPosition)
                                                                                          : static_cast<int64_t>(fBytes.size());
    // The sum is made in 64 bits and clamped to the file, so seeking 5 past the end stops at the
    // end and seeking before the start gives 0.
    fPosition = static_cast<size_t>(std::clamp<int64_t>(base + offset, 0, static_cast<int64_t>(fBytes.size())));
    // A seek clears EOF, but a file that never opened stays in failure.
    if (fOpen)
        fState = kStreamStateGood;
    return static_cast<uint32_t>(fPosition);
}

namespace {

int32_t& imageDecodes()
{
    static int32_t count = 0;
    return count;
}

// Holds the paths as plain strings, so a file is matched only by the same spelling its
// FileXferRead was made with.
std::set<std::string>& failingImageFiles()
{
    static std::set<std::string> files;
    return files;
}

// The whole stream from its start; the stream is put back at its start.
std::string wholeStream(IXferBytes* stream)
{
    std::string bytes;
    if (!stream)
        return bytes;
    stream->Seek(0, IXferBytes::kSeekFromStart);
    char chunk[4096];
    // Only a read of 0 bytes ends the loop; a short chunk is appended and reading goes on.
    for (uint32_t n; (n = stream->Read(chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, n);
    stream->Seek(0, IXferBytes::kSeekFromStart);
    return bytes;
}

// The first bytes of the stream; the stream is put back at its start.
std::string streamHead(IXferBytes* stream, uint32_t count)
{
    std::string bytes(count, '\0');
    if (!stream)
        return {};
    stream->Seek(0, IXferBytes::kSeekFromStart);
    // Cut to the bytes really read, so that hasFormat can rely on the size before it looks at
    // single bytes.
    bytes.resize(stream->Read(bytes.data(), count));
    stream->Seek(0, IXferBytes::kSeekFromStart);
    return bytes;
}

enum class ImageFormat { PNG, JPEG, PPM };

bool hasFormat(const std::string& head, ImageFormat format)
{
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    switch (format) {
    case ImageFormat::PNG: return head.size() >= 8 && std::memcmp(head.data(), png, 8) == 0;
    case ImageFormat::JPEG:
        return head.size() >= 3 && static_cast<unsigned char>(head[0]) == 0xff &&
               static_cast<unsigned char>(head[1]) == 0xd8 && static_cast<unsigned char>(head[2]) == 0xff;
    case ImageFormat::PPM:
        // The white space after P6 is part of the test, so text such as "P65" is no PPM.
        return head.size() >= 3 && head[0] == 'P' && head[1] == '6' && std::isspace(static_cast<unsigned char>(head[2]));
    }
    return false;
}

// A binary PPM (P6, maxval 1 to 255) as RGBA pixels.
bool decodePPM(const std::string& bytes, ImagePixels& pixels, std::string& error)
{
    // Parsing starts behind the "P6", which the caller has already checked with hasFormat.
    size_t at = 2;
    // Skips white space and # comments, then reads one decimal number; false when no digit
    // follows. A header "P6 # x", line break, "4 2 255" gives 4, 2 and 255 in three calls. Nine
    // digits at most are taken, so the value cannot overflow.
    const auto number = [&bytes, &at](int64_t& out) {
        while (at < bytes.size()) {
            if (bytes[at] == '#') {
                while (at < bytes.size() && bytes[at] != '\n')
                    ++at;
            } else if (std::isspace(static_cast<unsigned char>(bytes[at]))) {
                ++at;
            } else {
                break;
            }
        }
        const size_t start = at;
        out = 0;
        while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) && at - start < 9)
            out = out * 10 + (bytes[at++] - '0');
        return at > start;
    };
    int64_t width = 0, height = 0, maxval = 0;
    // Requiring a byte after maxval keeps the step over the separator inside the data. The limits
    // on the sides also bound the size computed from them.
    if (!number(width) || !number(height) || !number(maxval) || at >= bytes.size() || width < 1 || height < 1 ||
        maxval < 1 || maxval > 255 || width > 65535 || height > 65535)
        return error = "the PPM header is not readable", false;
    ++at;  // the one white-space character before the pixels
    const size_t needed = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    // Tested before the pixels are allocated, so a short file with a huge header costs no memory.
    if (bytes.size() - at < needed)
        return error = "the PPM data end early", false;
    pixels.width = static_cast<int32_t>(width);
    pixels.height = static_cast<int32_t>(height);
    pixels.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0, n = needed / 3; i < n; ++i) {
        // Stretches 0..maxval to 0..255, rounded to nearest: sample 1 of maxval 2 gives (255 + 1)
        // / 2 = 128.
        for (size_t k = 0; k < 3; ++k)
            pixels.rgba[i * 4 + k] =
                static_cast<unsigned char>((static_cast<unsigned char>(bytes[at + i * 3 + k]) * 255 + maxval / 2) / maxval);
        // PPM has no alpha, so each pixel is opaque.
        pixels.rgba[i * 4 + 3] = 255;
    }
    return true;
}

// Scales the pixels to fit width × height, centred, blended over the buffer. Shrinking averages
// the source pixels each target pixel covers; enlarging takes the nearest.
void renderPreview(const ImagePixels& pixels, unsigned char* buffer, int32_t width, int32_t height)
{
    // The smaller ratio makes both sides fit: 200×100 into 50×50 gives scale 0.25, a 50×25 image
    // and top = 12, leaving the fill above and below.
    const double scale = std::min(static_cast<double>(width) / pixels.width, static_cast<double>(height) / pixels.height);
    // At least one pixel a side: a 1000×1 image at scale 0.1 would otherwise round to height 0 and
    // divide by zero below.
    const int32_t w = std::max<int32_t>(1, static_cast<int32_t>(std::lround(pixels.width * scale)));
    const int32_t h = std::max<int32_t>(1, static_cast<int32_t>(std::lround(pixels.height * scale)));
    const int32_t left = (width - w) / 2, top = (height - h) / 2;
    const double sx = static_cast<double>(pixels.width) / w, sy = static_cast<double>(pixels.height) / h;
    for (int32_t y = 0; y < h; ++y) {
        const int32_t y0 = static_cast<int32_t>(std::floor(y * sy));
        // The source rows under target row y, y1 exclusive. Shrinking 8 rows to 2 gives 0..4 and
        // 4..8; enlarging 2 to 8 gives row 5 the range 1..2, a single source row. The outer max
        // keeps the range from being empty, so count is never 0.
        const int32_t y1 = std::max(y0 + 1, std::min(pixels.height, static_cast<int32_t>(std::ceil((y + 1) * sy))));
        for (int32_t x = 0; x < w; ++x) {
            const int32_t x0 = static_cast<int32_t>(std::floor(x * sx));
            const int32_t x1 = std::max(x0 + 1, std::min(pixels.width, static_cast<int32_t>(std::ceil((x + 1) * sx))));
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int32_t v = y0; v < y1; ++v)
                for (int32_t u = x0; u < x1; ++u)
                    for (size_t k = 0; k < 4; ++k)
                        sum[k] += pixels.rgba[(static_cast<size_t>(v) * static_cast<size_t>(pixels.width) + static_cast<size_t>(u)) * 4 + k];
            const uint64_t count = static_cast<uint64_t>(y1 - y0) * static_cast<uint64_t>(x1 - x0);
            const uint64_t alpha = (sum[3] + count / 2) / count;
            unsigned char* out =
                buffer + (static_cast<size_t>(top + y) * static_cast<size_t>(width) + static_cast<size_t>(left + x)) * 3;
            for (size_t k = 0; k < 3; ++k) {
                const uint64_t colour = (sum[k] + count / 2) / count;
                // Alpha blend rounded to nearest: colour 200 at alpha 128 over 100 gives (25600 +
                // 12700 + 127) / 255 = 150. Alpha 0 leaves the buffer's value as it was.
                out[k] = static_cast<unsigned char>((colour * alpha + out[k] * (255 - alpha) + 127) / 255);
            }
        }
    }
}

// The read-format provider of one image format, with its preview.
class ImageReadFormatProvider : public ImportServiceProvider, public ImportPreview {
public:
    explicit ImageReadFormatProvider(ImageFormat format) : fFormat(format) {}
    std::string name() const override
    {
        return fFormat == ImageFormat::PNG ? "PNG" : fFormat == ImageFormat::JPEG ? "JPEG" : "PPM";
    }
    int32_t CanImportThisStream(IXferBytes* stream) override { return hasFormat(streamHead(stream, 8), fFormat) ? 2 : 0; }
    // The provider is its own preview, so the pointer belongs to the provider's owner and must not
    // be deleted.
    ImportPreview* QueryImportPreview() override { return this; }
    bool Create24bitRGBPreview(unsigned char* buffer, int32_t width, int32_t height, IXferBytes* stream, bool) override
    {
        if (!buffer || width < 1 || height < 1)
            return false;
        // Only a FileXferRead knows its path; other streams pass this test. A refusal here is not
        // counted as a decode.
        if (const auto* file = dynamic_cast<const FileXferRead*>(stream); file && failingImageFiles().count(file->path()))
            return false;
        const std::string bytes = wholeStream(stream);
        // Callers need not have asked CanImportThisStream first. A null stream arrives as empty
        // bytes and is refused here too.
        if (!hasFormat(bytes.substr(0, 8), fFormat))
            return false;
        ImagePixels pixels;
        ImageInfo info;
        std::string error;
        // Counted before the result is known, so a failed decode counts as well.
        ++imageDecodes();
        const bool read = fFormat == ImageFormat::PPM ? decodePPM(bytes, pixels, error)
                                                      : ImageReader::decode(bytes, info, pixels, error);
        // renderPreview divides by the width and height. It is reached only after all checks,
        // which keeps the buffer untouched on refusal.
        if (!read || pixels.width < 1 || pixels.height < 1)
            return false;
        renderPreview(pixels, buffer, width, height);
        return true;
    }

private:
    ImageFormat fFormat;
};

// The Tagged Text import provider as the registry lists it: it makes no preview.
class TaggedTextServiceProvider : public ImportServiceProvider {
public:
    std::string name() const override { return "Tagged Text"; }
    int32_t CanImportThisStream(IXferBytes* stream) override
    {
        TaggedTextImportProvider provider;
        return provider.CanImportThisStream(stream);
    }
};

} // namespace

ServiceRegistry::ServiceRegistry()
{
    // The order of these calls is the index order of QueryNthServiceProvider: 0 Tagged Text, 1
    // PNG, 2 JPEG, 3 PPM.
    AddServiceProvider(kImportProviderService, std::make_unique<TaggedTextServiceProvider>());
    AddServiceProvider(kImportProviderService, std::make_unique<ImageReadFormatProvider>(ImageFormat::PNG));
    AddServiceProvider(kImportProviderService, std::make_unique<ImageReadFormatProvider>(ImageFormat::JPEG));
    AddServiceProvider(kImportProviderService, std::make_unique<ImageReadFormatProvider>(ImageFormat::PPM));
}

ServiceRegistry& ServiceRegistry::current()
{
    Session::current();
    static ServiceRegistry registry;
    return registry;
}

int32_t ServiceRegistry::GetServiceProviderCount(uint32_t service) const
{
    return static_cast<int32_t>(std::count_if(fProviders.begin(), fProviders.end(),
                                              [service](const auto& entry) { return entry.first == service; }));
}

ImportServiceProvider* ServiceRegistry::QueryNthServiceProvider(uint32_t service, int32_t n) const
{
    // n counts down only on entries of the asked service, since && skips the decrement for others.
    // A negative n matches nothing and gives null.
    for (const auto& [id, provider] : fProviders)
        if (id == service && n-- == 0)
            return provider.get();
    return nullptr;
}

void ServiceRegistry::AddServiceProvider(uint32_t service, std::unique_ptr<ImportServiceProvider> provider)
{
    // A null provider is dropped, so null from QueryNthServiceProvider means only that n is out of
    // range.
    if (provider)
        fProviders.emplace_back(service, std::move(provider));
}

int32_t ImagePreviews::decodeCount()
{
    return imageDecodes();
}

void ImagePreviews::failFile(const std::string& path)
{
    failingImageFiles().insert(path);
}

void ImagePreviews::clearFailures()
{
    failingImageFiles().clear();
}

} // namespace host
