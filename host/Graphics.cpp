/*
 * Decodes and encodes images, keeps the links between placed items and their files, and runs the
 * commands that import, place, relink, update and reorder such items. An import goes from URI to
 * file to decoded header, then to a parentless item with a link; a second command puts that item
 * into a frame. Link, item and the document's link list refer to one another, and the code that
 * makes, replaces or deletes one of them updates the others. The registration at the end makes the
 * commands creatable by class and installs the hooks that carry links through deletion and
 * copying.
 */
#include "host/Graphics.h"

#include <algorithm>
#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <jpeglib.h>
#include <nlohmann/json.hpp>
#include <png.h>

#include "host/ClassRegistry.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/Geometry.h"
#include "host/Hierarchy.h"
#include "host/HostText.h"
#include "host/JsonFields.h"
#include "host/LayoutCommands.h"
#include "host/LayoutUtils.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/Signals.h"
#include "host/TextModel.h"
#include "host/XMLReference.h"

namespace host {

namespace {

// A switch for the whole process, set through GraphicsOps and read when an import has made its
// image item.
bool& wrapInContainer()
{
    static bool on = false;
    return on;
}

std::string readFile(const std::string& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    // Opening a folder as a stream can succeed, so it is ruled out separately. An empty file still
    // counts as read, which is why the callers also test for empty bytes.
    ok = static_cast<bool>(in) && !std::filesystem::is_directory(path);
    if (!ok)
        return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Resolutions are kept to hundredths of a dpi: PNG stores pixels per metre as a whole number.
double roundDpi(double dpi)
{
    // 300 dpi is stored in a PNG as 11811 pixels per metre; 11811 * 0.0254 is 299.9994, which
    // becomes 300 again here.
    return std::round(dpi * 100) / 100;
}

// ---- PNG ----

struct PngSource {
    // Borrowed, not owned: the bytes must stay in place until the decoding is over.
    const std::string* bytes;
    size_t at;
};

void pngRead(png_structp png, png_bytep out, png_size_t count)
{
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // Checked before the copy; png_error does not come back, so nothing is read past the end.
    if (src->at + count > src->bytes->size())
        png_error(png, "the file ends early");
    std::memcpy(out, src->bytes->data() + src->at, count);
    src->at += count;
}

void pngError(png_structp png, png_const_charp message)
{
    // This is the caller's own string, handed over when the PNG structure was made. The message
    // has to be stored before the jump, since control does not return here, and libpng requires
    // that an error handler does not return to it.
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

bool readPng(const std::string& bytes, ImageInfo& info, std::string& error, ImagePixels* pixels = nullptr)
{
    // The address of `error` travels as libpng's error pointer, and pngError writes the message
    // through it.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, pngError, pngWarning);
    png_infop pi = png ? png_create_info_struct(png) : nullptr;
    if (!pi) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return error = "out of memory", false;
    }
    PngSource src{&bytes, 0};
    std::vector<png_byte> row;
    // An error in the libpng calls below lands here a second time with a nonzero value. The
    // message is already in `error`; `info` may by then be partly filled, so callers must go by
    // the result.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &pi, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, pngRead);
    png_read_info(png, pi);
    info.format = "PNG";
    info.width = static_cast<int32_t>(png_get_image_width(png, pi));
    info.height = static_cast<int32_t>(png_get_image_height(png, pi));
    png_uint_32 xppm = 0, yppm = 0;
    int unit = 0;
    // Without a pHYs chunk in metres the file gives only a pixel ratio or nothing, and the
    // resolution that `info` came with stays.
    if (png_get_pHYs(png, pi, &xppm, &yppm, &unit) && unit == PNG_RESOLUTION_METER && xppm > 0 && yppm > 0) {
        info.xResolution = roundDpi(xppm * 0.0254);
        info.yResolution = roundDpi(yppm * 0.0254);
    }
    if (pixels) {
        // Every kind of PNG as 8-bit RGBA.
        png_set_expand(png);
        // Samples of 16 bits are cut to 8, so that one channel takes one byte in the buffer.
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        // Adds an opaque fourth byte where the image has no alpha. Rows are then width * 4 bytes
        // long, which the row addresses computed below rely on.
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
        pixels->width = info.width;
        pixels->height = info.height;
        // The sizes are widened before they are multiplied: 30000 by 30000 pixels need 3.6 billion
        // bytes, more than a 32-bit signed product can hold.
        pixels->rgba.assign(static_cast<size_t>(info.width) * static_cast<size_t>(info.height) * 4, 0);
    }
    // Decoding every row finds a corrupt or cut file.
    const int passes = png_set_interlace_handling(png);
    // Has to follow the transformations and the interlace request, because it fixes the row
    // layout; only after it does png_get_rowbytes give the length of a converted row.
    png_read_update_info(png, pi);
    row.resize(png_get_rowbytes(png, pi));
    for (int pass = 0; pass < passes; ++pass) {
        for (int32_t y = 0; y < info.height; ++y) {
            // An interlaced image's later passes fill in the rows of the earlier ones.
            png_bytep target = pixels ? pixels->rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(info.width) * 4
                                      : row.data();
            png_read_row(png, target, nullptr);
        }
    }
    // Reads on to the end chunk, so a file that is cut after its last row fails too.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &pi, nullptr);
    return true;
}

// ---- JPEG ----

struct JpegError {
    // Must stay the first member: jpegError gets a pointer to this manager and casts it back to
    // the whole JpegError.
    jpeg_error_mgr manager;
    jmp_buf jump;
    std::string* message;
};

void jpegError(j_common_ptr info)
{
    auto* e = reinterpret_cast<JpegError*>(info->err);
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    *e->message = text;
    // libjpeg expects its error exit not to return, so the message is stored first and control
    // then goes back to the setjmp in readJpeg.
    longjmp(e->jump, 1);
}

void jpegSilent(j_common_ptr, int) {}

bool readJpeg(const std::string& bytes, ImageInfo& info, std::string& error, ImagePixels* pixels = nullptr)
{
    jpeg_decompress_struct cinfo;
    JpegError jerr;
    jerr.message = &error;
    cinfo.err = jpeg_std_error(&jerr.manager);
    // The standard handler ends the process on an error; this one turns the error into a false
    // result with a message.
    jerr.manager.error_exit = jpegError;
    jerr.manager.emit_message = jpegSilent;
    std::vector<JSAMPLE> row;
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    info.format = "JPEG";
    info.width = static_cast<int32_t>(cinfo.image_width);
    info.height = static_cast<int32_t>(cinfo.image_height);
    // Unit 1 is dots per inch and 2 dots per centimetre: 118 per centimetre becomes 299.72 dpi.
    // Unit 0 gives only a pixel ratio, so the resolution stays as it was.
    if (cinfo.X_density > 0 && cinfo.Y_density > 0 && (cinfo.density_unit == 1 || cinfo.density_unit == 2)) {
        const double f = cinfo.density_unit == 2 ? 2.54 : 1.0;  // dots per centimetre
        info.xResolution = roundDpi(cinfo.X_density * f);
        info.yResolution = roundDpi(cinfo.Y_density * f);
    }
    // libjpeg converts YCCK to CMYK but neither of them to RGB, so four-channel files are asked
    // for as CMYK and turned into RGB row by row below.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    if (pixels)
        cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // The output width and component count are settled only once decompression has started, so the
    // row cannot be sized earlier.
    row.resize(static_cast<size_t>(cinfo.output_width) * cinfo.output_components);
    if (pixels) {
        pixels->width = info.width;
        pixels->height = info.height;
        // Filled with 0xff because the loop writes only red, green and blue; the alpha bytes keep
        // this value and the picture is opaque.
        pixels->rgba.assign(static_cast<size_t>(info.width) * static_cast<size_t>(info.height) * 4, 0xff);
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, which moves output_scanline on to the next row.
        const size_t y = cinfo.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        if (!pixels || y >= static_cast<size_t>(info.height))
            continue;
        unsigned char* out = pixels->rgba.data() + y * static_cast<size_t>(info.width) * 4;
        const int n = cinfo.output_components;
        for (size_t x = 0; x < static_cast<size_t>(info.width); ++x) {
            const JSAMPLE* in = row.data() + x * static_cast<size_t>(n);
            // In inverted CMYK 255 means no ink, so each colour is scaled by the black channel: a
            // cyan sample of 200 with a black sample of 128 gives red 200 * 128 / 255 = 100.
            if (n == 4) {
                // Inverted CMYK, as such files store it.
                out[x * 4] = static_cast<unsigned char>(in[0] * in[3] / 255);
                out[x * 4 + 1] = static_cast<unsigned char>(in[1] * in[3] / 255);
                out[x * 4 + 2] = static_cast<unsigned char>(in[2] * in[3] / 255);
            } else {
                out[x * 4] = in[0];
                out[x * 4 + 1] = in[n > 1 ? 1 : 0];
                out[x * 4 + 2] = in[n > 2 ? 2 : 0];
            }
        }
    }
    // A file cut short shows as a warning of premature end: corrupt all the same.
    const bool cut = jerr.manager.num_warnings > 0;
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (cut)
        return error = "the image data are damaged or cut short", false;
    return true;
}

} // namespace

namespace {

// The string set by png_set_write_fn grows by each piece that libpng hands over.
void pngWriteToString(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A string needs no flushing, but the function must be given: for a null one libpng uses its own,
// which takes the pointer for a stdio file.
void pngFlushNothing(png_structp) {}

} // namespace

bool ImageReader::decode(const std::string& bytes, ImageInfo& info, ImagePixels& pixels, std::string& error)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    // The kind is decided by the leading bytes, never by a file name, so a PNG saved as ".jpg"
    // still decodes.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), signature, 8) == 0)
        return readPng(bytes, info, error, &pixels);
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff && static_cast<unsigned char>(bytes[1]) == 0xd8 &&
        static_cast<unsigned char>(bytes[2]) == 0xff)
        return readJpeg(bytes, info, error, &pixels);
    return error = "the data are neither PNG nor JPEG", false;
}

bool ImageReader::readPixels(const std::string& path, ImageInfo& info, ImagePixels& pixels, std::string& error)
{
    bool ok = false;
    const std::string bytes = readFile(path, ok);
    if (!ok || bytes.empty())
        return error = "the file does not exist or is empty", false;
    return decode(bytes, info, pixels, error);
}

std::string ImageReader::encodePNG(int32_t width, int32_t height, const unsigned char* rgb, size_t rowBytes)
{
    std::string out;
    // An empty string is the sign of failure, here and for the libpng errors below; the error text
    // itself is not passed on.
    if (width < 1 || height < 1 || !rgb)
        return out;
    std::string error;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, pngError, pngWarning);
    png_infop pi = png ? png_create_info_struct(png) : nullptr;
    if (!pi) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    // After an error `out` may hold part of a file, so a fresh empty string is returned instead.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &pi);
        return {};
    }
    png_set_write_fn(png, &out, pngWriteToString, pngFlushNothing);
    png_set_IHDR(png, pi, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, pi);
    // Rows start rowBytes apart, so the source may have padding after each row's width * 3 bytes.
    for (int32_t y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgb + static_cast<size_t>(y) * rowBytes));
    png_write_end(png, pi);
    png_destroy_write_struct(&png, &pi);
    return out;
}

bool ImageReader::read(const std::string& path, ImageInfo& info, bool& isImage, std::string& error)
{
    bool ok = false;
    const std::string bytes = readFile(path, ok);
    // The result and this flag together tell three cases apart: false without it means a missing
    // or empty file, false with it an image that does not decode, and true without it a file of
    // another kind, which is no error.
    isImage = false;
    if (!ok || bytes.empty())
        return error = "the file does not exist or is empty", false;
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngSignature, 8) == 0) {
        // Set before decoding, so that a failure is reported as a corrupt image and not as a
        // missing file.
        isImage = true;
        return readPng(bytes, info, error);
    }
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff && static_cast<unsigned char>(bytes[1]) == 0xd8 &&
        static_cast<unsigned char>(bytes[2]) == 0xff) {
        isImage = true;
        return readJpeg(bytes, info, error);
    }
    return true;
}

// ---- Components ----

void ImageData::write(nlohmann::json& out) const
{
    out = {{"format", HostText::toUTF8(format)}, {"width", width}, {"height", height}, {"xResolution", xResolution},
           {"yResolution", yResolution}};
}

bool ImageData::read(const nlohmann::json& in, std::string& error)
{
    // Both start at 0, so a size that is never filled in fails the check below.
    double w = 0, h = 0;
    if (!JsonFields::readString(in, "format", format, error) || !JsonFields::readNumber(in, "width", w, error) ||
        !JsonFields::readNumber(in, "height", h, error) || !JsonFields::readNumber(in, "xResolution", xResolution, error) ||
        !JsonFields::readNumber(in, "yResolution", yResolution, error))
        return false;
    width = static_cast<int32_t>(w), height = static_cast<int32_t>(h);
    // Written as !(x > 0) so that a NaN is refused along with zero and negative resolutions.
    if (width < 1 || height < 1 || !(xResolution > 0) || !(yResolution > 0))
        return error = "an image needs pixels and a positive resolution", false;
    return true;
}

void LinkObject::write(nlohmann::json& out) const
{
    out = {{"link", link}};
}

bool LinkObject::read(const nlohmann::json& in, std::string& error)
{
    return JsonFields::readUID(in, "link", link, error);
}

std::string Link::GetFullPath() const
{
    const std::filesystem::path p(path);
    // A path is returned as stored when it is absolute or when there is no document file to
    // resolve it against. Otherwise it counts from that file's folder: "../img/b.png" in a
    // document at "/docs/a.json" is "/img/b.png".
    if (p.is_absolute() || !GetDataBase() || GetDataBase()->sourcePath().empty())
        return path;
    return (std::filesystem::path(GetDataBase()->sourcePath()).parent_path() / p).lexically_normal().string();
}

std::u16string Link::GetShortName() const
{
    return HostText::fromUTF8(std::filesystem::path(path).filename().string());
}

void Link::write(nlohmann::json& out) const
{
    // Writes the path as it is stored, not the full one, so a relative link remains relative to
    // its document.
    out = {{"item", item}, {"path", path}};
}

bool Link::read(const nlohmann::json& in, std::string& error)
{
    std::u16string p;
    if (!JsonFields::readUID(in, "item", item, error) || !JsonFields::readString(in, "path", p, error))
        return false;
    path = HostText::toUTF8(p);
    return true;
}

std::vector<UID> LinkManager::QueryLinksByObjectUID(UID item) const
{
    std::vector<UID> out;
    for (UID uid : links) {
        const Link* link = QueryLinkByUID(uid);
        // A listed UID without a Link behind it is passed over; the result keeps the manager's
        // order.
        if (link && link->item == item)
            out.push_back(uid);
    }
    return out;
}

const Link* LinkManager::QueryLinkByUID(UID link) const
{
    return GetDataBase() ? GetDataBase()->query<Link>(link) : nullptr;
}

void LinkManager::write(nlohmann::json& out) const
{
    out = {{"links", links}};
}

bool LinkManager::read(const nlohmann::json& in, std::string& error)
{
    return JsonFields::readUIDs(in, "links", links, error);
}

// ---- Utilities ----

std::string URIUtils::FileToURI(const IDFile& file) const
{
    std::string uri = "file://";
    // Made absolute first, since URIToFile accepts only paths that begin with "/".
    const std::string path = std::filesystem::absolute(file.GetPath()).string();
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : path) {
        // Works byte by byte on the path, so a space becomes "%20" and a UTF-8 letter such as "é"
        // becomes "%C3%A9". The slash is left alone, as it separates the components.
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            uri += static_cast<char>(c);
        else
            uri += '%', uri += hex[c >> 4], uri += hex[c & 15];
    }
    return uri;
}

bool URIUtils::URIToFile(const std::string& uri, IDFile& file) const
{
    if (uri.rfind("file://", 0) != 0)
        return false;
    std::string path;
    for (size_t i = 7; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && std::isxdigit(static_cast<unsigned char>(uri[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(uri[i + 2]))) {
            path += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    if (path.empty() || path[0] != '/')
        return false;
    file = IDFile(path);
    return true;
}

bool LinkUtils::GetLinkFile(const UIDRef& link, IDFile& file) const
{
    const Link* l = link.GetDataBase() ? link.GetDataBase()->query<Link>(link.GetUID()) : nullptr;
    if (!l)
        return false;
    file = IDFile(l->GetFullPath());
    return true;
}

std::unique_ptr<FileStreamRead> StreamUtil::CreateFileStreamRead(const IDFile& file)
{
    bool ok = false;
    std::string bytes = readFile(file.GetPath(), ok);
    // An empty file gives no stream, just like one that cannot be read.
    if (!ok || bytes.empty())
        return nullptr;
    return std::make_unique<FileStreamRead>(std::move(bytes));
}

std::unique_ptr<PointerStreamRead> StreamUtil::CreatePointerStreamRead(const void* buffer, size_t length)
{
    // A null buffer is accepted only for a stream of length zero.
    if (!buffer && length > 0)
        return nullptr;
    return std::make_unique<PointerStreamRead>(static_cast<const unsigned char*>(buffer), length);
}

uint32_t PointerStreamRead::Read(void* buffer, uint32_t count)
{
    // Never reads past the end: with 4 bytes left, a request for 10 copies 4 and returns 4.
    const size_t n = std::min<size_t>(count, fLength - fPosition);
    if (n > 0)
        std::memcpy(buffer, fBytes + fPosition, n);
    fPosition += n;
    // The end shows only when a read comes up short. Reading exactly the remaining bytes leaves
    // the state good, and the next read returns 0 with the end state.
    if (n < count)
        fState = kStreamStateEOF;
    return static_cast<uint32_t>(n);
}

uint32_t PointerStreamRead::Seek(int32_t offset, SeekFromWhere fromWhere)
{
    const int64_t base = fromWhere == kSeekFromStart ? 0 : fromWhere == kSeekFromCurrent ? static_cast<int64_t>(fPosition)
                                                                                        : static_cast<int64_t>(fLength);
    // Positions outside the data are pulled to its edges: in 100 bytes, moving 20 on from 90 ends
    // at 100. The sum is made in 64 bits, so it does not overflow.
    fPosition = static_cast<size_t>(std::clamp<int64_t>(base + offset, 0, static_cast<int64_t>(fLength)));
    // Seeking clears the end state, even when the new position is the end itself.
    fState = kStreamStateGood;
    return static_cast<uint32_t>(fPosition);
}

std::unique_ptr<IPMStream> StreamUtil::CreateMemoryStreamWrite(IXferBytes* bytes, int32_t, int32_t)
{
    return bytes ? std::make_unique<IPMStream>(*bytes, IPMStream::kWriting) : nullptr;
}

std::unique_ptr<FileStreamWrite> StreamUtil::CreateFileStreamWrite(const IDFile& file, int32_t, uint32_t, uint32_t)
{
    const std::filesystem::path p(file.GetPath());
    std::error_code ec;
    // Only the folder is checked here and the file is not touched; its content goes out in Close.
    // A bare file name has an empty parent path, which stands for the working folder.
    if (p.empty() || !std::filesystem::is_directory(p.parent_path().empty() ? "." : p.parent_path(), ec))
        return nullptr;
    return std::make_unique<FileStreamWrite>(file.GetPath());
}

namespace {
bool& writeFailure()
{
    static bool fail = false;
    return fail;
}
} // namespace

void FileStreamWrite::setWriteFailure(bool fail)
{
    writeFailure() = fail;
}

bool FileStreamWrite::Close()
{
    // Returns before the file is opened, so a simulated failure leaves the content of an existing
    // file as it was.
    if (writeFailure())
        return false;
    std::ofstream out(fPath, std::ios::binary | std::ios::trunc);
    out << fBytes;
    // Only closing shows whether the bytes reached the file.
    out.close();
    return !out.fail();
}

namespace {

// Reads the file of a URI for import or relink; false (and the command failed) when it cannot.
bool readForImport(const std::string& uri, IDFile& file, ImageInfo& info, bool& isImage)
{
    if (!QueryUtils<URIUtils>() || !URIUtils().URIToFile(uri, file))
        return fail(u"the import names no file"), false;
    std::string error;
    // `isImage` is filled in even on failure, and the choice of message below depends on it.
    if (!ImageReader::read(file.GetPath(), info, isImage, error)) {
        const std::u16string name = HostText::fromUTF8(file.GetPath());
        if (!isImage)
            fail(u"the file " + name + u" does not exist or is empty");
        else
            fail(u"the image " + name + u" is corrupt: " + HostText::fromUTF8(error));
        return false;
    }
    return true;
}

// A parentless item for the file: an image item at its native size, or a non-graphic item.
UID makePlacedItem(Database& db, const ImageInfo& info, bool isImage)
{
    const UID item = db.createObject(isImage ? kImageItemBoss : kPlacedNonGraphicItemBoss);
    if (item == kInvalidUID)
        return kInvalidUID;
    if (isImage) {
        ImageData* image = db.modify<ImageData>(item);
        image->format = HostText::fromUTF8(info.format);
        image->width = info.width, image->height = info.height;
        image->xResolution = info.xResolution, image->yResolution = info.yResolution;
        // The bounds are derived from the pixel size and resolution just set, so this must come
        // last. An item of another kind keeps its default bounds.
        db.modify<Geometry>(item)->bounds = image->nativeBounds();
    }
    return item;
}

UID makeLink(Database& db, UID item, const std::string& path)
{
    const UID link = db.createObject(kLinkBoss);
    if (link == kInvalidUID)
        return kInvalidUID;
    // Ties the three places together: the link names its item, the document's list names the link,
    // and the item names its link. The document root needs a LinkManager and the item a
    // LinkObject, as the modified components are used without a test.
    db.modify<Link>(link)->item = item;
    db.modify<Link>(link)->path = path;
    db.modify<LinkManager>(db.GetRootUID())->links.push_back(link);
    db.modify<LinkObject>(item)->link = link;
    return link;
}

class ImportResourceCmd : public Command {
public:
    ImportResourceCmd() : Command(kImportResourceCmdBoss) {}

protected:
    void Do() override
    {
        const ImportResourceCmdData* data = query<ImportResourceCmdData>();
        Database* db = data ? data->db : nullptr;
        if (!db || !db->query<LinkManager>(db->GetRootUID()))
            return fail(u"the import names no document");
        IDFile file;
        ImageInfo info;
        bool isImage = false;
        // The file is read and checked before anything is created, so a bad file adds no objects
        // to the document. The reason for the failure has already been reported.
        if (!readForImport(data->uri, file, info, isImage))
            return;
        const UID item = makePlacedItem(*db, info, isImage);
        if (item == kInvalidUID || makeLink(*db, item, file.GetPath()) == kInvalidUID)
            return fail(u"the placed item cannot be made");
        UID result = item;
        if (isImage && wrapInContainer()) {
            const UID box = db->createObject(kGroupItemBoss);
            if (box == kInvalidUID)
                return fail(u"the container cannot be made");
            // Parent and child lists are kept on both sides, so each change to the hierarchy needs
            // both lines.
            db->modify<Hierarchy>(box)->children = {item};
            db->modify<Hierarchy>(item)->parent = box;
            result = box;
        }
        // The item list is how the caller learns what was made: the item itself, or the container
        // around it.
        itemList() = UIDList(db, {result});
    }
};

// Puts a parentless item into a frame, its top left at the first point (frame inner coordinates).
class PlaceItemInGraphicFrameCmd : public Command {
public:
    PlaceItemInGraphicFrameCmd() : Command(kPlaceItemInGraphicFrameCmdBoss) {}

protected:
    void Do() override
    {
        const PlacePIData* data = query<PlacePIData>();
        Database* db = GetItemList().GetDataBase();
        // With an empty list this is the invalid UID, which the hierarchy test further down
        // refuses.
        const UID item = GetItemList().empty() ? kInvalidUID : GetItemList()[0];
        if (!data || !db || data->parent.GetDataBase() != db || data->points.empty())
            return fail(u"the place command names no frame");
        const UID frame = data->parent.GetUID();
        if (!db->query<Hierarchy>(frame) || !PageItemTypeUtils().IsGraphicFrame(data->parent))
            return fail(u"the target is no graphic frame");
        const Hierarchy* h = db->query<Hierarchy>(item);
        // An item that already has a parent would end up in two child lists; it must be taken out
        // by RemoveFromHierarchyCmd first.
        if (!h || h->parent != kInvalidUID || !db->query<Geometry>(item))
            return fail(u"only an item that belongs to nothing can be placed");
        std::u16string why;
        if (!PageItemOps::mayChange(*db, frame, false, why))
            return fail(why);
        const PMRect bounds = db->query<Geometry>(item)->bounds;
        PMMatrix& m = db->modify<Geometry>(item)->innerToParent;
        // An earlier scale, rotation or offset is dropped. With bounds starting at 10 and a target
        // point at 50 the shift is 40, which puts the left edge at 50.
        m = PMMatrix();
        m.tx = data->points[0].x - bounds.left;
        m.ty = data->points[0].y - bounds.top;
        db->modify<Hierarchy>(item)->parent = frame;
        // Added as the last child, the opposite end from where SendToBackCmd puts an item.
        db->modify<Hierarchy>(frame)->children.push_back(item);
    }
};

class RemoveFromHierarchyCmd : public Command {
public:
    RemoveFromHierarchyCmd() : Command(kRemoveFromHierarchyCmdBoss) {}

protected:
    void Do() override
    {
        Database* db = GetItemList().GetDataBase();
        // The items go on existing without a parent, which is the state that placing requires. One
        // that has no parent already passes through unchanged.
        for (UID item : GetItemList().uids()) {
            const Hierarchy* h = db ? db->query<Hierarchy>(item) : nullptr;
            if (!h)
                return fail(u"the command names no item");
            if (h->parent != kInvalidUID && db->query<Hierarchy>(h->parent))
                std::erase(db->modify<Hierarchy>(h->parent)->children, item);
            db->modify<Hierarchy>(item)->parent = kInvalidUID;
        }
    }
};

class SendToBackCmd : public Command {
public:
    SendToBackCmd() : Command(kSendToBackCmdBoss) {}

protected:
    void Do() override
    {
        Database* db = GetItemList().GetDataBase();
        for (UID item : GetItemList().uids()) {
            const Hierarchy* h = db ? db->query<Hierarchy>(item) : nullptr;
            if (!h || h->parent == kInvalidUID)
                return fail(u"the command names no item in a parent");
            // Each item moves to the front of the list in turn, so the last one named ends up
            // furthest back: with children A, B, C and the items B, C the result is C, B, A.
            std::vector<UID>& siblings = db->modify<Hierarchy>(h->parent)->children;
            std::erase(siblings, item);
            siblings.insert(siblings.begin(), item);
        }
    }
};

// Points the link at the file of the URI (see LinkFacade::RelinkLink); false with the command
// failed otherwise.
bool relinkOne(Database* db, UID link, const std::string& uri)
{
    const Link* l = db ? db->query<Link>(link) : nullptr;
    if (!l || !db->query<Hierarchy>(l->item)) {
        fail(u"the command names no link");
        return false;
    }
    IDFile file;
    ImageInfo info;
    bool isImage = false;
    if (!readForImport(uri, file, info, isImage))
        return false;
    // Copied now, because the link is pointed at the replacement further down while the old item
    // is still needed.
    const UID item = l->item;
    const ImageData* image = db->query<ImageData>(item);
    // True when the old item can be kept: both are images of one format, or neither is an image. A
    // JPEG put in place of a PNG needs a new item.
    const bool same = isImage ? image && HostText::toUTF8(image->format) == info.format : !image;
    if (same) {
        if (isImage) {
            // The item keeps its UID, transform and place among its siblings; only the pixel data
            // and the bounds made from them change.
            ImageData* d = db->modify<ImageData>(item);
            d->width = info.width, d->height = info.height;
            d->xResolution = info.xResolution, d->yResolution = info.yResolution;
            db->modify<Geometry>(item)->bounds = d->nativeBounds();
        }
    } else {
        // Another format: a new item takes the old one's place, transform and link.
        const UID replacement = makePlacedItem(*db, info, isImage);
        if (replacement == kInvalidUID) {
            fail(u"the placed item cannot be made");
            return false;
        }
        db->modify<Geometry>(replacement)->innerToParent = db->query<Geometry>(item)->innerToParent;
        const UID parent = db->query<Hierarchy>(item)->parent;
        if (parent != kInvalidUID) {
            std::vector<UID>& siblings = db->modify<Hierarchy>(parent)->children;
            // Replaced at the same index, so the new item keeps the old one's stacking position.
            std::replace(siblings.begin(), siblings.end(), item, replacement);
            db->modify<Hierarchy>(replacement)->parent = parent;
            db->modify<Hierarchy>(item)->parent = kInvalidUID;
        }
        db->modify<LinkObject>(replacement)->link = link;
        // Cleared before the deletion below: the delete hook removes the link that an item names,
        // and this link now belongs to the replacement.
        db->modify<LinkObject>(item)->link = kInvalidUID;
        db->modify<Link>(link)->item = replacement;
        PageItemOps::deleteItem(*db, item);
    }
    // Comes from a file URI, so the stored path is absolute afterwards even if it was relative
    // before.
    db->modify<Link>(link)->path = file.GetPath();
    return true;
}

class RelinkCmd : public Command {
public:
    RelinkCmd() : Command(kRelinkCmdBoss) {}
    // Has to be set before the command is processed; RelinkLink does so after creating it. Only
    // the first item of the list is relinked.
    std::string uri;

protected:
    void Do() override
    {
        relinkOne(GetItemList().GetDataBase(), GetItemList().empty() ? kInvalidUID : GetItemList()[0], uri);
    }
};

bool& updateDropsPlugInData()
{
    static bool on = false;
    return on;
}

// Resets the object's components of the loaded plug-ins' interfaces to their defaults.
void dropPlugInData(Database& db, UID object)
{
    Session& session = Session::current();
    for (const auto& plugIn : session.plugIns().plugIns()) {
        // A plug-in without a prefix has no range of interface IDs to walk through.
        if (plugIn->idPrefix == 0)
            continue;
        // Covers the 256 IDs from the prefix up: a prefix of 0x1200 gives 0x1200 to 0x12ff.
        for (InterfaceID iid = plugIn->idPrefix; iid <= plugIn->idPrefix + 0xff; ++iid) {
            const InterfaceInfo* info = db.find(object, iid) ? db.registry().findInterface(iid) : nullptr;
            // A newly made component holds the defaults, and copying it over the present one
            // resets that. Interfaces that have no maker are left alone.
            if (info && info->make)
                db.copyComponent(object, *info->make());
        }
    }
}

// Reads each link's file again (its own full path); a failing file fails the command.
class UpdateLinksCmd : public Command {
public:
    UpdateLinksCmd() : Command(kUpdateLinksCmdBoss) {}

protected:
    void Do() override
    {
        Database* db = GetItemList().GetDataBase();
        const URIUtils uris;
        for (UID link : GetItemList().uids()) {
            const Link* l = db ? db->query<Link>(link) : nullptr;
            if (!l)
                return fail(u"the command names no link");
            // The full path goes through a URI because relinkOne takes one. The first link that
            // fails ends the loop, so the links after it are not read.
            if (!relinkOne(db, link, uris.FileToURI(IDFile(l->GetFullPath()))))
                return;
            // The item is looked up again from the link, since relinking to another format has
            // replaced it.
            if (updateDropsPlugInData())
                dropPlugInData(*db, db->query<Link>(link)->item);
        }
    }
};

} // namespace

ErrorCode LinkFacade::RelinkLink(const UIDRef& link, const std::string& uri, int32_t, UID* newLink) const
{
    std::unique_ptr<Command> command = CmdUtils::CreateCommand(kRelinkCmdBoss);
    if (!command || !link.GetDataBase()) {
        Session::current().SetGlobalErrorCode(kFailure, u"the relink command cannot be made");
        return kFailure;
    }
    // The cast relies on registerAll, which registers RelinkCmd as the maker for this class; a
    // different class there would break it.
    static_cast<RelinkCmd*>(command.get())->uri = uri;
    command->SetItemList(UIDList(link));
    const ErrorCode code = CmdUtils::ProcessCommand(command.get());
    // Relinking may replace the item but keeps the link object, so on success the new link is the
    // one passed in.
    if (newLink)
        *newLink = code == kSuccess ? link.GetUID() : kInvalidUID;
    return code;
}

ErrorCode LinkFacade::UpdateLinks(const UIDList& links) const
{
    // Nothing to update is a success, and neither signal is sent.
    if (links.empty())
        return kSuccess;
    std::unique_ptr<Command> command = CmdUtils::CreateCommand(kUpdateLinksCmdBoss);
    if (!command || !links.GetDataBase()) {
        Session::current().SetGlobalErrorCode(kFailure, u"the update-links command cannot be made");
        return kFailure;
    }
    command->SetItemList(links);
    Session& session = Session::current();
    // The plug-ins hear of the update around the command, not inside it. The same command object
    // serves both signals and so has to live until the second one has been sent.
    ISignalMgr before = ISignalMgr::forLinkCommand(kBeforeUpdateLinkSignalResponderService, command.get());
    session.plugIns().signal(before);
    const ErrorCode code = CmdUtils::ProcessCommand(command.get());
    // Sent whether or not the command succeeded; the code returned is still that of the command.
    ISignalMgr after = ISignalMgr::forLinkCommand(kAfterUpdateLinkSignalResponderService, command.get());
    session.plugIns().signal(after);
    return code;
}

ErrorCode LinkFacade::UpdateAllLinks(Database& document) const
{
    const LinkManager* manager = document.query<LinkManager>(document.GetRootUID());
    // A document without a link manager gives an empty list, which counts as success.
    return UpdateLinks(UIDList(&document, manager ? manager->links : std::vector<UID>{}));
}

void LinkFacade::setUpdateDropsPlugInData(bool on)
{
    updateDropsPlugInData() = on;
}

std::optional<LinkInterface> LinkInterface::Query(const UIDRef& link)
{
    const Database* db = link.GetDataBase();
    const Link* l = db ? db->query<Link>(link.GetUID()) : nullptr;
    if (!l)
        return std::nullopt;
    LinkInterface out;
    out.fObject = l->item;
    // Links to one file share a resource, named by the first of them in the manager's order. If
    // links 5 and 9 both lead to the same full path, both answer 5; the link itself is the
    // fallback when the list has no match.
    out.fResource = link.GetUID();
    if (const LinkManager* manager = db->query<LinkManager>(db->GetRootUID())) {
        const std::string path = l->GetFullPath();
        for (UID other : manager->links) {
            const Link* o = db->query<Link>(other);
            if (o && o->GetFullPath() == path) {
                out.fResource = other;
                break;
            }
        }
    }
    return out;
}

bool ItemLockData::GetInsertLock(bool withLayer) const
{
    const Database* db = GetDataBase();
    if (!db)
        return false;
    // For a story its own flag decides alone; neither item nor layer is looked at.
    if (const TextModel* story = db->query<TextModel>(GetUID()))
        return story->locked;
    const LockPosition* lock = db->query<LockPosition>(GetUID());
    if (lock && lock->itemLocked)
        return true;
    // The item's own lock counts in both cases, the lock of its layer only when the caller asks
    // for it.
    if (!withLayer)
        return false;
    const SpreadLayer* layer = db->query<SpreadLayer>(LayoutEngine::spreadLayerOfItem(*db, GetUID()));
    return layer && layer->IsLocked();
}

namespace {

// The item's index among its parent's children; -1 without a parent.
int32_t childIndex(const Database& db, UID item)
{
    const Hierarchy* h = db.query<Hierarchy>(item);
    const Hierarchy* parent = h ? db.query<Hierarchy>(h->parent) : nullptr;
    // An item whose parent cannot be found also gets -1 and therefore sorts before the others.
    return parent ? parent->GetChildIndex(item) : -1;
}

} // namespace

void Arranger::SortItems()
{
    const Database* db = fItems.GetDataBase();
    if (!db)
        return;
    std::vector<UID> uids = fItems.uids();
    // Sorts by position within the parent, back to front. Being stable, it keeps the given order
    // of items with equal positions, as items of different parents can have.
    std::stable_sort(uids.begin(), uids.end(), [&](UID a, UID b) { return childIndex(*db, a) < childIndex(*db, b); });
    fItems = UIDList(fItems.GetDataBase(), uids);
}

bool Arranger::CanSendBack(UID behind) const
{
    const Database* db = fItems.GetDataBase();
    if (!db)
        return false;
    if (behind != kInvalidUID) {
        // One listed item in front of `behind` is enough. With `behind` at index 2, items at 0 and
        // 3 give true because of the 3, and items at 0 and 1 give false.
        const int32_t limit = childIndex(*db, behind);
        for (UID item : fItems.uids())
            if (childIndex(*db, item) > limit)
                return true;
        return false;
    }
    // At the back when the listed children of each parent hold its first places.
    std::map<UID, std::vector<int32_t>> byParent;
    for (UID item : fItems.uids()) {
        const Hierarchy* h = db->query<Hierarchy>(item);
        if (h && h->parent != kInvalidUID)
            byParent[h->parent].push_back(childIndex(*db, item));
    }
    for (auto& [parent, indexes] : byParent) {
        std::sort(indexes.begin(), indexes.end());
        // After sorting, the indexes must read 0, 1, 2 and so on. {1, 0} is at the back already,
        // while {0, 2} is not, because another item holds place 1.
        for (size_t i = 0; i < indexes.size(); ++i)
            if (indexes[i] != static_cast<int32_t>(i))
                return true;
    }
    return false;
}

void GraphicsOps::setWrapImportsInContainer(bool on)
{
    wrapInContainer() = on;
}

void GraphicsOps::registerAll(ClassRegistry& registry)
{
    registry.registerInterface<ImageData>("ImageData", true);
    registry.registerInterface<LinkObject>("LinkObject", true);
    registry.registerInterface<Link>("Link", true);
    registry.registerInterface<LinkManager>("LinkManager", true);
    registry.registerInterface<ImportResourceCmdData>("ImportResourceCmdData", false);
    registry.registerInterface<PlacePIData>("PlacePIData", false);
    registry.registerClass(kImageItemBoss, "ImageItem",
                           {IID_IHIERARCHY, IID_IGEOMETRY, IID_IIMAGEDATA, IID_ILINKOBJECT, IID_IXMLREFERENCEDATA});
    registry.registerClass(kPlacedNonGraphicItemBoss, "PlacedNonGraphicItem",
                           {IID_IHIERARCHY, IID_IGEOMETRY, IID_ILINKOBJECT, IID_IXMLREFERENCEDATA});
    registry.registerInterface<ItemLockData>("ItemLockData", false);
    registry.addInterfaces(kSplineItemBoss, {IID_IITEMLOCKDATA});
    registry.addInterfaces(kTextStoryBoss, {IID_IITEMLOCKDATA});
    registry.registerClass(kLinkBoss, "Link", {IID_ILINK});
    registry.addInterfaces(kDocBoss, {IID_ILINKMANAGER});
    // The maker given here is what creates the command by its class, and the interface listed is
    // the data that Do queries and the caller fills in first.
    registry.registerCommand(kImportResourceCmdBoss, "ImportResourceCmd", [] { return std::make_unique<ImportResourceCmd>(); },
                             {IID_IIMPORTRESOURCECMDDATA});
    registry.registerCommand(kPlaceItemInGraphicFrameCmdBoss, "PlaceItemInGraphicFrameCmd",
                             [] { return std::make_unique<PlaceItemInGraphicFrameCmd>(); }, {IID_IPLACEPIDATA});
    registry.registerCommand(kRemoveFromHierarchyCmdBoss, "RemoveFromHierarchyCmd",
                             [] { return std::make_unique<RemoveFromHierarchyCmd>(); });
    registry.registerCommand(kSendToBackCmdBoss, "SendToBackCmd", [] { return std::make_unique<SendToBackCmd>(); });
    registry.registerCommand(kRelinkCmdBoss, "RelinkCmd", [] { return std::make_unique<RelinkCmd>(); });
    registry.registerCommand(kUpdateLinksCmdBoss, "UpdateLinksCmd", [] { return std::make_unique<UpdateLinksCmd>(); });
    // A deleted item takes its link along; a copied one gets a link of its own.
    PageItemOps::addDeleteHook([](Database& db, UID object) {
        const LinkObject* lo = db.query<LinkObject>(object);
        // An item without a link is left as it is; relinkOne counts on this when it deletes an
        // item whose link it has just cleared.
        if (!lo || lo->link == kInvalidUID || !db.query<Link>(lo->link))
            return;
        const UID link = lo->link;
        // Taken off the document's list before the link object goes, so that the list does not
        // keep the UID of a deleted object.
        if (db.query<LinkManager>(db.GetRootUID()))
            std::erase(db.modify<LinkManager>(db.GetRootUID())->links, link);
        db.deleteObject(link);
    });
    PageItemOps::addCopyHook([](Database& source, UID from, Database& target, UID to) {
        const LinkObject* lo = source.query<LinkObject>(from);
        const Link* link = lo ? source.query<Link>(lo->link) : nullptr;
        // Uses the full path, resolved against the source document: a relative one would be looked
        // up from the target document's folder and could miss the file.
        if (link && target.query<LinkObject>(to) && target.query<LinkManager>(target.GetRootUID()))
            makeLink(target, to, link->GetFullPath());
    });
}

} // namespace host
