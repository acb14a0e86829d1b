/*
 * Records drawing calls as text lines and at the same time builds the SVG elements that show them.
 * Path calls gather SVG path data until fill, stroke or clip turns it into an element and clears
 * it, while strings and images become elements at once. Colour, line width, fonts, translation and
 * the count of open clip groups live in one state, which gsave pushes and grestore brings back.
 * The recorded lines keep the caller's own coordinates; the SVG gets them moved by the
 * translation. Image records and PNG art meet in emitImage, which embeds them as base64 PNG data.
 */
#include "host/ui/GraphicsPort.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "host/HostText.h"

namespace host::ui {

std::string portNumber(double value)
{
    return HostText::decimal(value, 4);  // no trailing zeros: "12", "0.5"
}

std::string base64(const std::string& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each group of three bytes begun: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes are left over. The missing ones count as zero bits and "=" fills the group
    // up to four characters: the single byte "M" (0x4D) gives "TQ==".
    if (i < bytes.size()) {
        uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

namespace {

std::string portSvgColour(const RGBColor& colour)
{
    // Room for "#", six digits and the closing zero.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06x", colour.packed());
    return buffer;
}

std::string portQuotedText(const std::u16string& text)
{
    return "'" + HostText::toUTF8(text) + "'";
}

} // namespace

// ---- PNG art ----

bool PNGArt::SetFile(const std::string& path)
{
    // The path is kept even when reading fails, so that drawPNGArt can still record the file's
    // name.
    fPath = path;
    fPixels = ImagePixels();
    ImageInfo info;
    std::string error;
    if (!ImageReader::readPixels(path, info, fPixels, error) || info.format != "PNG") {
        // Cleared again because the reader may have filled the pixels already, as with a readable
        // image that is no PNG; isValid depends on their being empty.
        fPixels = ImagePixels();
        return false;
    }
    return true;
}

void PNGArt::Draw(GraphicsPort* port, const PMMatrix& matrix) const
{
    if (port)
        port->drawPNGArt(*this, matrix);
}

// ---- The port ----

GraphicsPort::GraphicsPort()
{
    fState.colour = InterfaceColors::get(InterfaceColors::kText);
}

// A point of the current path as SVG data, with the translation added. After translate(10, 20),
// moveto(1, 2) records "moveto 1 2" but puts "M11 22" in the path.
std::string GraphicsPort::at(double x, double y) const
{
    return portNumber(x + fState.tx) + " " + portNumber(y + fState.ty);
}

void GraphicsPort::gsave()
{
    record("gsave");
    fStack.push_back(fState);
    // The saved copy keeps its own count. The new state counts only the clips made from here on,
    // which are the ones its grestore has to close.
    fState.openGroups = 0;
}

void GraphicsPort::grestore()
{
    record("grestore");
    // With nothing saved, clip groups opened at the outermost level stay open; svg() closes them.
    if (fStack.empty())
        return;
    // The groups are closed before the saved state comes back, since that overwrites their count.
    // Two clips since the gsave write two closing tags here.
    for (int i = 0; i < fState.openGroups; ++i)
        fSvg += "</g>\n";
    fState = fStack.back();
    fStack.pop_back();
}

void GraphicsPort::setrgbcolor(double red, double green, double blue)
{
    fState.colour = {red, green, blue};
    record("setrgbcolor " + portNumber(red) + " " + portNumber(green) + " " + portNumber(blue));
}

void GraphicsPort::setinterfacecolor(int32_t index)
{
    fState.colour = InterfaceColors::get(index);
    record("setinterfacecolor " + std::to_string(index) + " " + portSvgColour(fState.colour));
}

void GraphicsPort::setlinewidth(double width)
{
    fState.lineWidth = width;
    record("setlinewidth " + portNumber(width));
}

void GraphicsPort::newpath()
{
    fPath.clear();
    record("newpath");
}

void GraphicsPort::moveto(double x, double y)
{
    fPath += (fPath.empty() ? "M" : " M") + at(x, y);
    record("moveto " + portNumber(x) + " " + portNumber(y));
}

void GraphicsPort::lineto(double x, double y)
{
    fPath += " L" + at(x, y);
    record("lineto " + portNumber(x) + " " + portNumber(y));
}

void GraphicsPort::closepath()
{
    fPath += " Z";
    record("closepath");
}

void GraphicsPort::rectpath(double x, double y, double width, double height)
{
    fPath += (fPath.empty() ? "M" : " M") + at(x, y) + " L" + at(x + width, y) + " L" + at(x + width, y + height) +
             " L" + at(x, y + height) + " Z";
    record("rectpath " + portNumber(x) + " " + portNumber(y) + " " + portNumber(width) + " " + portNumber(height));
}

void GraphicsPort::fill()
{
    // Recorded before the path is looked at, so that a fill without a path shows up in the
    // operations although it draws nothing. The same holds for stroke and clip.
    record("fill");
    if (!fPath.empty())
        fSvg += "<path d=\"" + fPath + "\" fill=\"" + portSvgColour(fState.colour) + "\"/>\n";
    fPath.clear();
}

void GraphicsPort::stroke()
{
    record("stroke");
    if (!fPath.empty())
        fSvg += "<path d=\"" + fPath + "\" fill=\"none\" stroke=\"" + portSvgColour(fState.colour) + "\" stroke-width=\"" +
                portNumber(fState.lineWidth) + "\"/>\n";
    fPath.clear();
}

void GraphicsPort::clip()
{
    record("clip");
    if (fPath.empty())
        return;
    // The clip counter lies outside the saved state, so a grestore does not make this port use an
    // ID twice.
    const std::string id = "clip" + std::to_string(++fClips);
    fSvg += "<clipPath id=\"" + id + "\"><path d=\"" + fPath + "\"/></clipPath>\n<g clip-path=\"url(#" + id + ")\">\n";
    // SVG clips a group, so what follows must stay inside this one until the grestore. A second
    // clip nests another group in it, and only what lies in both paths shows.
    ++fState.openGroups;
    fPath.clear();
}

void GraphicsPort::translate(double tx, double ty)
{
    // Translations add up: two of (10, 0) move by 20. Points already in the path stay put, as they
    // were moved when they were added.
    fState.tx += tx;
    fState.ty += ty;
    record("translate " + portNumber(tx) + " " + portNumber(ty));
}

// Expects rows packed without padding, three bytes per pixel. Of the matrix only a and d (scale)
// and tx and ty (place) are used: a 16 pixel wide image with a = 2 is shown 32 wide, with its
// pixels kept sharp.
void GraphicsPort::emitImage(int32_t width, int32_t height, const std::vector<unsigned char>& rgb, const PMMatrix& matrix)
{
    const std::string png = ImageReader::encodePNG(width, height, rgb.data(), static_cast<size_t>(width) * 3);
    if (png.empty())
        return;
    fSvg += "<image x=\"" + portNumber(fState.tx + matrix.tx) + "\" y=\"" + portNumber(fState.ty + matrix.ty) +
            "\" width=\"" + portNumber(width * matrix.a) + "\" height=\"" + portNumber(height * matrix.d) +
            "\" preserveAspectRatio=\"none\" style=\"image-rendering:pixelated\" href=\"data:image/png;base64," +
            base64(png) + "\"/>\n";
}

void GraphicsPort::drawImage(const AGMImageRecord& record, const PMMatrix& matrix)
{
    const int32_t width = record.width(), height = record.height();
    // The parameter hides the method of the same name, hence "this->". The line is written before
    // the checks, so a record that cannot be drawn is still listed.
    this->record("image " + std::to_string(width) + "x" + std::to_string(height) + " rgb" +
                 std::to_string(record.bitsPerPixel) + " scale " + portNumber(matrix.a) + " " + portNumber(matrix.d) +
                 " at " + portNumber(matrix.tx) + " " + portNumber(matrix.ty));
    if (!record.baseAddr || width < 1 || height < 1 || record.bitsPerPixel != 24 || record.byteWidth < width * 3)
        return;
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Rows are copied one by one because the source may pad them. With width 5 and byteWidth 16,
    // row 1 starts at byte 16 in the source but at byte 15 in the copy.
    for (int32_t y = 0; y < height; ++y)
        std::copy_n(record.baseAddr + static_cast<size_t>(y) * static_cast<size_t>(record.byteWidth),
                    static_cast<size_t>(width) * 3, rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3);
    emitImage(width, height, rgb, matrix);
}

void GraphicsPort::drawPNGArt(const PNGArt& art, const PMMatrix& matrix)
{
    const std::string name = std::filesystem::path(art.path()).filename().string();
    record("pngart " + name + " " + std::to_string(art.width()) + "x" + std::to_string(art.height()) + " at " +
           portNumber(matrix.tx) + " " + portNumber(matrix.ty));
    if (!art.isValid())
        return;
    // Art is drawn opaque: its alpha is dropped.
    const ImagePixels& pixels = art.fPixels;
    std::vector<unsigned char> rgb(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 3);
    // Four bytes per pixel become three: pixel 2 is read from bytes 8 to 10 and written to bytes 6
    // to 8.
    for (size_t i = 0, n = rgb.size() / 3; i < n; ++i)
        for (size_t k = 0; k < 3; ++k)
            rgb[i * 3 + k] = pixels.rgba[i * 4 + k];
    // Only the matrix's move is passed on; its scale is replaced by 1, so art keeps its pixel
    // size.
    emitImage(pixels.width, pixels.height, rgb, {1, 0, 0, 1, matrix.tx, matrix.ty});
}

void GraphicsPort::setgray(double level)
{
    fState.colour = {level, level, level};
    record("setgray " + portNumber(level));
}

void GraphicsPort::selectfont(const PMFont& font, double size)
{
    // The document font serves show alone. It is kept apart from the interface font, which
    // drawString, stringWidth and ellipsize use, so choosing one leaves the other as it was.
    fState.documentFont = font.svgFamily();
    fState.documentFontSize = size;
    record("selectfont " + font.name() + " " + portNumber(size));
}

void GraphicsPort::show(double x, double y, const std::u16string& text)
{
    record("show " + portQuotedText(text) + " at " + portNumber(x) + " " + portNumber(y));
    fSvg += "<text x=\"" + portNumber(x + fState.tx) + "\" y=\"" + portNumber(y + fState.ty) + "\" font-family=\"" +
            fState.documentFont + "\" font-size=\"" + portNumber(fState.documentFontSize) + "\" fill=\"" +
            portSvgColour(fState.colour) + "\">" + HostText::markupEscaped(text) + "</text>\n";
}

void GraphicsPort::selectInterfaceFont(int32_t fontID)
{
    // An ID that is no interface font falls back to the dialog font, and the recorded line names
    // the font really used.
    fState.font = isInterfaceFont(fontID) ? fontID : kDialogFontID;
    const InterfaceFont& used = font();
    record("font " + std::to_string(fState.font) + " size " + portNumber(used.size) + " line height " +
           portNumber(used.lineHeight()));
}

const InterfaceFont& GraphicsPort::font() const
{
    return interfaceFont(fState.font);
}

double GraphicsPort::stringWidth(const std::u16string& text) const
{
    // Each UTF-16 unit counts the same fixed advance, so the width does not depend on the fonts
    // installed.
    return font().advance * static_cast<double>(text.size());
}

std::u16string GraphicsPort::ellipsize(const std::u16string& text, double width)
{
    std::u16string out = text;
    // The small tolerance keeps a string that fits exactly from being cut because of rounding.
    if (stringWidth(text) > width + 1e-9) {
        const double advance = font().advance;
        // With an advance of 6, a width of 40 holds 6 characters, so 5 of the text are kept before
        // the "…". A width of 6 leaves 0 and gives "…" alone; a width of 5 gives -1 and so an
        // empty string.
        const auto fits = static_cast<int64_t>(std::floor((width + 1e-9) / advance)) - 1;  // room for "…"
        out = fits < 0 ? std::u16string() : text.substr(0, static_cast<size_t>(fits)) + u"\u2026";
    }
    record("ellipsize " + portQuotedText(text) + " to " + portNumber(width) + ": " + portQuotedText(out));
    return out;
}

void GraphicsPort::drawString(const std::u16string& text, const PMRect& rect, Justification justification)
{
    const char* where = justification == Justification::kLeft ? "left" : justification == Justification::kCenter ? "centre" : "right";
    record("drawstring " + portQuotedText(text) + " in " + portNumber(rect.left) + " " + portNumber(rect.top) + " " +
           portNumber(rect.Width()) + " " + portNumber(rect.Height()) + " " + where);
    const InterfaceFont& used = font();
    // The point handed to SVG is the left edge, middle or right edge, and the matching text-anchor
    // lines the text up there. The viewer thus places it by its own font's width, not by the fixed
    // metrics. The rectangle does not clip the text.
    const double x = justification == Justification::kLeft     ? rect.left
                     : justification == Justification::kCenter ? (rect.left + rect.right) / 2
                                                               : rect.right;
    const char* anchor = justification == Justification::kLeft ? "start" : justification == Justification::kCenter ? "middle" : "end";
    fSvg += "<text x=\"" + portNumber(x + fState.tx) + "\" y=\"" + portNumber(rect.top + used.ascent + fState.ty) +
            "\" font-family=\"" + used.family + "\" font-size=\"" + portNumber(used.size) + "\"" +
            (used.bold ? " font-weight=\"bold\"" : "") + " text-anchor=\"" + anchor + "\" fill=\"" +
            portSvgColour(fState.colour) + "\">" + HostText::markupEscaped(text) + "</text>\n";
}

std::string GraphicsPort::svg() const
{
    // The missing tags go into a copy, so that drawing can continue afterwards. Each saved state
    // holds groups of its own: clip, gsave, clip leaves 1 + 1 = 2 to close.
    std::string out = fSvg;
    int open = fState.openGroups;
    for (const State& saved : fStack)
        open += saved.openGroups;
    for (int i = 0; i < open; ++i)
        out += "</g>\n";
    return out;
}

std::string GraphicsPort::svgDocument(double width, double height) const
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + portNumber(width) + "\" height=\"" + portNumber(height) +
           "\" viewBox=\"0 0 " + portNumber(width) + " " + portNumber(height) + "\">\n" + svg() + "</svg>\n";
}

} // namespace host::ui
