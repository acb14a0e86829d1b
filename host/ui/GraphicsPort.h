#pragma once
// The recording graphics port. Custom views (and any other drawing of the host, such as the
// adornments of a spread's picture) draw through it as through a PostScript-like port: state saved
// and restored, RGB and interface colours, paths filled, stroked and clipped, translation, RGB image
// records, PNG art from files, interface fonts with fixed metrics and strings. The port records
// each operation as a line a test can read, and builds the SVG that draws the same (images as PNG
// data URIs), so that a picture shows what the view drew.
#include <cstdint>
#include <string>
#include <vector>

#include "host/Fonts.h"
#include "host/Graphics.h"
#include "host/PMGeometry.h"
#include "host/ui/Appearance.h"

namespace host::ui {

// A 24-bit RGB image in memory (the caller keeps the pixels): bounds from (0, 0) to (width,
// height), rows of byteWidth bytes, colour space 1 (RGB), 24 bits per pixel.
struct AGMImageRecord {
    PMRect bounds;
    unsigned char* baseAddr = nullptr;
    int32_t byteWidth = 0;
    int32_t colorSpace = 1;
    int32_t bitsPerPixel = 24;
    int32_t width() const { return static_cast<int32_t>(bounds.Width()); }
    int32_t height() const { return static_cast<int32_t>(bounds.Height()); }
};

class GraphicsPort;

// Art from a PNG file, drawn at its pixel size.
class PNGArt {
public:
    // Reads the file; false (and nothing to draw) when it is no readable PNG.
    bool SetFile(const std::string& path);
    const std::string& path() const { return fPath; }
    int32_t width() const { return fPixels.width; }
    int32_t height() const { return fPixels.height; }
    bool isValid() const { return !fPixels.rgba.empty(); }
    void Draw(GraphicsPort* port, const PMMatrix& matrix = {}) const;

private:
    friend class GraphicsPort;
    std::string fPath;
    ImagePixels fPixels;
};

enum class Justification { kLeft, kCenter, kRight };

class GraphicsPort {
public:
    GraphicsPort();
    void gsave();
    // Back to the state of the matching gsave (an unmatched grestore is recorded and does nothing).
    void grestore();
    void setrgbcolor(double red, double green, double blue);
    // One of the host's interface colours (InterfaceColors).
    void setinterfacecolor(int32_t index);
    void setlinewidth(double width);
    void newpath();
    void moveto(double x, double y);
    void lineto(double x, double y);
    void closepath();
    void rectpath(double x, double y, double width, double height);
    void rectpath(const PMRect& rect) { rectpath(rect.left, rect.top, rect.Width(), rect.Height()); }
    // Fill and stroke use the current path and colour and clear the path; clip narrows the clip to
    // the path (until the grestore).
    void fill();
    void stroke();
    void clip();
    void translate(double tx, double ty);
    // Draws the record at its size at the origin, or scaled per axis by the matrix (its a and d)
    // and moved by its tx and ty.
    void drawImage(const AGMImageRecord& record, const PMMatrix& matrix = {});
    void drawPNGArt(const PNGArt& art, const PMMatrix& matrix = {});
    // A grey level from 0 (black) to 1 (white) as the colour.
    void setgray(double level);
    // A document font at a size, for show.
    void selectfont(const PMFont& font, double size);
    // The text with its baseline's start at the point, in the selected document font.
    void show(double x, double y, const std::u16string& text);
    // The interface font (263, 264) used by the string operations.
    void selectInterfaceFont(int32_t fontID);
    const InterfaceFont& font() const;
    // The string cut with "…" so that it fits the width in the current font (the string itself
    // when it fits; "…" alone, or nothing, when even that does not).
    std::u16string ellipsize(const std::u16string& text, double width);
    // Draws the string in the rectangle: its first line's baseline one ascent below the top,
    // placed left, centred or right.
    void drawString(const std::u16string& text, const PMRect& rect, Justification justification);
    // The string's width in the current font.
    double stringWidth(const std::u16string& text) const;

    // What was drawn, one line per operation.
    const std::vector<std::string>& operations() const { return fOps; }
    // The SVG elements drawing the same (groups still open for clips closed).
    std::string svg() const;
    // A whole SVG document of the size.
    std::string svgDocument(double width, double height) const;

private:
    struct State {
        RGBColor colour;
        double lineWidth = 1;
        double tx = 0;
        double ty = 0;
        int32_t font = kDialogFontID;
        std::string documentFont;
        double documentFontSize = 0;
        int openGroups = 0;
    };
    void record(const std::string& line) { fOps.push_back(line); }
    std::string at(double x, double y) const;
    void emitImage(int32_t width, int32_t height, const std::vector<unsigned char>& rgb, const PMMatrix& matrix);
    std::vector<std::string> fOps;
    std::vector<State> fStack;
    State fState;
    std::string fPath;  // the current path in port coordinates (SVG path data)
    std::string fSvg;
    int fClips = 0;
};

// Numbers as the operations and the SVG write them ("%g" to four decimals).
std::string portNumber(double value);
std::string base64(const std::string& bytes);

} // namespace host::ui
