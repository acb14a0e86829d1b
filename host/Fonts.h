#pragma once
// Document fonts of the stand-in host: the session's font manager (IFontMgr, a utility of the
// session that tests can make unavailable) with one default font of fixed metrics: at a size s
// every character is s/2 wide and a line of text s high. Font instances (a font at a matrix) can be
// withheld by tests, as when the host cannot build one.
#include <memory>
#include <string>

#include "host/HostTypes.h"
#include "host/IPMUnknown.h"
#include "host/PMGeometry.h"

namespace host {

constexpr InterfaceID IID_IFONTMGR = 0x1880;

// A font at a size (the matrix's a).
class FontInstance {
public:
    explicit FontInstance(double size) : fSize(size) {}
    double size() const { return fSize; }
    // The text's width and height at the instance's size.
    void MeasureWText(const std::u16string& text, double& width, double& height) const;

private:
    double fSize;
};

class PMFont {
public:
    std::string name() const { return "Host Sans"; }
    // The family an SVG drawing names.
    std::string svgFamily() const { return "DejaVu Sans, sans-serif"; }
    // The font's height at the point size.
    double GetHeight(double pointSize) const { return pointSize; }
    double advance(double pointSize) const { return pointSize / 2; }
    // Null while the font manager withholds instances.
    std::unique_ptr<FontInstance> QueryFontInstance(const PMMatrix& matrix) const;
};

class FontMgr : public IPMUnknown {
public:
    const PMFont* QueryDefaultFont() const { return &fDefault; }
    void setFontInstancesAvailable(bool available) { fInstances = available; }
    bool fontInstancesAvailable() const { return fInstances; }
    // The session's font manager; null while it is made unavailable.
    static FontMgr* query();

private:
    PMFont fDefault;
    bool fInstances = true;
};

} // namespace host
