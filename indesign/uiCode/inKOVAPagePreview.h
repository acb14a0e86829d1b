#pragma once
// The page preview of the publication view's pages panel: the actual page of the selected planned
// page, decoded from its single preview asset at the size of the page fitted into the widget, and
// drawn with a border; the placeholder picture when there is nothing to show.
#include <string>

#include "goxObjectDetail.h"
#include "host/IDFile.h"
#include "host/PMGeometry.h"
#include "host/ui/GraphicsPort.h"
#include "host/ui/Widget.h"
#include "inKOVAAssetPreview.h"
#include "inKOVAUIID.h"

class IinKOVAPagePreviewData : public host::ui::WidgetInterface {
public:
    static constexpr host::InterfaceID kIID = kinKOVAUIPrefix + 0x09;
    // Takes the page only when the detail holds exactly one asset: its full-resolution file and
    // its size; the page is then shown and flagged as changed.
    virtual void setPage(const goxObjectDetail& page) = 0;
    // Hides the page; file, size and the changed flag stay.
    virtual void clearPage() = 0;
    virtual bool havePage() const = 0;
    // The page fitted into a widget of the size (5 units free on each side, centred); the empty
    // rectangle while the page has no width or height.
    virtual host::PMRect getPageRect(const host::PMPoint& size) = 0;
    virtual host::IDFile getFile() const = 0;
    // Whether a page was set since the last call (the flag is cleared).
    virtual bool hasPageChanged() = 0;
};

class inKOVAPagePreviewData : public IinKOVAPagePreviewData {
public:
    void setPage(const goxObjectDetail& page) override;
    void clearPage() override { fHavePage = false; }
    bool havePage() const override { return fHavePage; }
    host::PMRect getPageRect(const host::PMPoint& size) override;
    host::IDFile getFile() const override;
    bool hasPageChanged() override;
    virtual host::PMRect scaleToWidget(const host::PMRect& pageRect, const host::PMPoint& size) const;

private:
    bool fPageChanged = false;
    bool fHavePage = false;
    // Zero until a page is set, so that nothing is scaled by an unknown size.
    double fPageWidth = 0;
    double fPageHeight = 0;
    std::wstring fFile;
};

class inKOVAPagePreviewView : public host::ui::ControlView {
public:
    void Draw(host::ui::GraphicsPort* port) override;

    // What the view holds (for tests): the file its picture was decoded from and the picture.
    const host::IDFile& decodedFile() const { return fFile; }
    const inKOVADecodedPreview& decoded() const { return fPreview; }

private:
    // True when the picture was drawn; decodes it first when the file or the pixel size changed.
    bool drawImage(host::ui::GraphicsPort& port, const host::PMRect& rect, const host::IDFile& file);
    void drawBorder(host::ui::GraphicsPort& port, const host::PMRect& rect);
    void drawPage(host::ui::GraphicsPort& port, const host::PMRect& rect);

    inKOVADecodedPreview fPreview;
    host::IDFile fFile;
};
