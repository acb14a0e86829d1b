#pragma once
// The small drawing views of the tree panels: the asset preview (a local file rendered by the
// host's import providers, with a placeholder when none previews it) and the object-type icon (a
// server icon by name: GIF decoded by the icon utilities, PNG drawn by the host from a working
// file, other formats through an import provider; "MissingIcon.gif" as the fallback and a red
// diagonal stroke when nothing can be drawn). VecCharXfer reads a byte vector as a stream.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "goxKOVAIconUtils.h"
#include "host/IDFile.h"
#include "host/IXferBytes.h"
#include "host/ui/GraphicsPort.h"
#include "host/ui/Widget.h"

namespace host {
class ImportPreview;
}

// The placeholder picture of the views that have nothing to show: "noimage.gif" on the panel
// background (interface colour 3) centred at its natural size in the rectangle, or, when the icon
// cannot be loaded, a red diagonal of width 2 from bottom left to top right inset by 2.
namespace inKOVAPlaceholderPicture {
void draw(host::ui::GraphicsPort& port, const host::PMRect& bounds);
// The red diagonal alone, in the port's present state (the caller saves and restores it).
void drawNothingMark(host::ui::GraphicsPort& port, const host::PMRect& bounds);
}

// A preview decoded by the host's import providers into a 24-bit RGB record of its own pixels.
struct inKOVADecodedPreview {
    std::unique_ptr<host::ui::AGMImageRecord> record;
    std::vector<unsigned char> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    // Renders the file at the size over the fill byte, under the wait cursor, through the first
    // provider that fully reads it and previews. The record is kept when `reuse` allows and the
    // size is the same. False (the record as it was) when the file cannot be read or no provider
    // previews it; `rendered`, when given, tells whether the provider's rendering succeeded.
    bool render(const host::IDFile& file, uint32_t width, uint32_t height, uint8_t fill, bool reuse,
                bool* rendered = nullptr);
    void free();
};

// Reads a byte vector it does not own.
class VecCharXfer : public host::IXferBytes {
public:
    explicit VecCharXfer(const std::vector<unsigned char>& bytes) : fBytes(bytes) {}
    // Copies up to `count` bytes from the position on; answers how many.
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(void*, uint32_t) override { return 0; }
    // From the start, the position or the end; any other origin keeps the position. Never beyond
    // the end. Answers the new position.
    uint32_t Seek(int32_t offset, SeekFromWhere fromWhere) override;
    void Flush() override {}
    StreamState GetStreamState() override { return fPosition >= fBytes.size() ? kStreamStateEOF : kStreamStateGood; }
    void SetEndOfStream() override { fPosition = fBytes.size(); }

private:
    const std::vector<unsigned char>& fBytes;
    size_t fPosition = 0;
};

// The asset preview: draws the file of its widget's system-file data, rendered once per file.
class inKOVAAssetPreviewCustomView : public host::ui::ControlView {
public:
    ~inKOVAAssetPreviewCustomView() override = default;
    // Renders the file at the size over the background byte; true when no provider previewed it.
    bool createPreview(const host::IDFile& file, uint32_t width, uint32_t height, uint8_t background);
    void Draw(host::ui::GraphicsPort* port) override;

    // What the view holds (for tests): the file of the record (empty for the placeholder), whether
    // there is a record, and the buffer (the same pointer while it is reused).
    const host::IDFile& currentFile() const { return fCurrentFile; }
    bool hasRecord() const { return fPreview.record != nullptr; }
    const unsigned char* buffer() const { return fPreview.pixels.empty() ? nullptr : fPreview.pixels.data(); }

private:
    void drawRecord(host::ui::GraphicsPort& port, const host::PMRect& bounds, const host::ui::RGBColor& colour) const;
    inKOVADecodedPreview fPreview;
    host::IDFile fCurrentFile;
};

// The object-type icon of a tree row, by the name in its widget's string data.
class inKOVAUIObjTypeIconCustomView : public host::ui::ControlView {
public:
    ~inKOVAUIObjTypeIconCustomView() override = default;
    // The name changed: a PNG icon is written to its working file and drawn by the host from then on.
    void afterApplyToWidget();
    // Whether the image record now holds the icon of the current name.
    bool getPreview(uint32_t width, uint32_t height, const host::ui::RGBColor& normalBackground,
                    const host::ui::RGBColor& highlightBackground);
    void Draw(host::ui::GraphicsPort* port) override;
    // The row's highlight: on exactly for state 1.
    void Hilite(int16_t state);
    bool isHighlighted() const { return fHighlighted; }
    const std::wstring& iconName() const { return fIconName; }
    // The PNG art's file; empty without art.
    std::string pngArtPath() const { return fPNGArt ? fPNGArt->path() : std::string(); }

private:
    void setRecord(goxKOVAIconUtils::goxKOVAUIData& data);
    std::wstring fIconName;
    host::ui::AGMImageRecord fRecord;
    unsigned char* fNormalBuffer = nullptr;
    unsigned char* fHighlightBuffer = nullptr;
    bool fHighlighted = false;
    std::unique_ptr<host::ui::PNGArt> fPNGArt;
};
