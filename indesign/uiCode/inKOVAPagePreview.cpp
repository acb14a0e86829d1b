/*
 * Holds the chosen page's file and size in the data class and paints them in the view. The view
 * finds its data by querying its own widget, asks for the page rectangle at the current widget
 * size, and keeps the decoded picture between passes so that an unchanged page is not decoded
 * again. The two sides are tied by the changed flag: setting a page raises it, and the next
 * drawing pass reads and clears it and drops the remembered file.
 */
#include "inKOVAPagePreview.h"

#include <cmath>

#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "host/ui/Appearance.h"
#include "inKOVAPlannedPageData.h"

namespace inKOVAPagePreviewLocal {

// The rectangle as a closed path from its bottom-left corner round through the top.
void cornerPath(host::ui::GraphicsPort& port, const host::PMRect& rect)
{
    port.newpath();
    port.moveto(rect.left, rect.bottom);
    port.lineto(rect.left, rect.top);
    port.lineto(rect.right, rect.top);
    port.lineto(rect.right, rect.bottom);
    port.closepath();
}

} // namespace inKOVAPagePreviewLocal

// ---- the data ----

void inKOVAPagePreviewData::setPage(const goxObjectDetail& page)
{
    // Any other count of assets leaves the state as it was, so a page set earlier stays shown
    // until clearPage is called.
    if (page.assets.size() != 1)
        return;
    const goxAssetDetail& asset = page.assets.front();
    fFile = goxKOVAAssetUtils::getAssetDetailIncID(page.context, page.workspace, asset, false);
    fPageWidth = asset.width;
    fPageHeight = asset.height;
    fHavePage = true;
    fPageChanged = true;
}

host::PMRect inKOVAPagePreviewData::getPageRect(const host::PMPoint& size)
{
    return scaleToWidget({0, 0, fPageWidth, fPageHeight}, size);
}

host::PMRect inKOVAPagePreviewData::scaleToWidget(const host::PMRect& pageRect, const host::PMPoint& size) const
{
    // Both sizes are divisors in the fitting, so this test has to come before the call. The empty
    // rectangle then leads Draw to the placeholder.
    if (!(fPageWidth > 0 && fPageHeight > 0))
        return {0, 0, 0, 0};
    return inKOVAPlannedPageData::fitPage(pageRect, size, fPageWidth, fPageHeight);
}

host::IDFile inKOVAPagePreviewData::getFile() const
{
    return fFile.empty() ? host::IDFile() : host::IDFile(goxKOVAStringUtils::toUTF8(fFile));
}

bool inKOVAPagePreviewData::hasPageChanged()
{
    // Reading consumes the flag: a second call without a new setPage in between returns false, so
    // one drawing pass must make the call and act on it.
    const bool changed = fPageChanged;
    fPageChanged = false;
    return changed;
}

// ---- the view ----

void inKOVAPagePreviewView::Draw(host::ui::GraphicsPort* port)
{
    if (!port) {
        goxAssert::method(GOX_SITE, "grPort");
        return;
    }
    auto* pageData = query<IinKOVAPagePreviewData>();
    if (!pageData) {
        goxAssert::method(GOX_SITE, "pageData");
        return;
    }
    const host::PMRect& frame = GetFrame();
    const host::PMRect rect(0, 0, frame.Width(), frame.Height());
    const host::PMRect pageRect = pageData->getPageRect({rect.Width(), rect.Height()});
    port->gsave();
    // A page set anew is decoded again, also from the same path.
    if (pageData->hasPageChanged())
        fFile = host::IDFile();
    // The panel background goes down over the whole widget first, because the fitted page leaves a
    // margin free around itself.
    drawPage(*port, rect);
    // A page smaller than a pixel (or of no size) is not decoded: the placeholder shows.
    const bool drawable = pageRect.Width() >= 1 && pageRect.Height() >= 1;
    if (pageData->havePage() && drawable && drawImage(*port, pageRect, pageData->getFile()))
        drawBorder(*port, pageRect);
    else
        inKOVAPlaceholderPicture::draw(*port, rect);
    port->grestore();
}

bool inKOVAPagePreviewView::drawImage(host::ui::GraphicsPort& port, const host::PMRect& rect, const host::IDFile& file)
{
    const host::ui::RGBColor colour = host::ui::InterfaceColors::get(host::ui::InterfaceColors::kPreviewBackground);
    // Fractions are cut off, so a width of 120.7 decodes at 120 pixels. Draw has already made sure
    // that both sides are at least 1, which keeps these from becoming zero.
    const auto width = static_cast<uint32_t>(rect.Width()), height = static_cast<uint32_t>(rect.Height());
    if (file.IsEmpty())
        return false;
    if (!(file == fFile) || width != fPreview.width || height != fPreview.height) {
        // The mean of the three channels as a rounded grey byte: three channels of 0.5 give 1.5 *
        // 255 / 3 + 0.5 = 128, which floor leaves at 128.
        const auto fill = static_cast<uint8_t>(
            static_cast<unsigned>(std::floor((colour.red + colour.green + colour.blue) * 255 / 3 + 0.5)) & 0xFF);
        // A file the provider fails to render is unreadable: the placeholder shows, not a blank
        // page, and the next pass tries again.
        bool rendered = false;
        if (!fPreview.render(file, width, height, fill, true, &rendered) || !rendered)
            return false;
        // Remembered only after a successful render. Set earlier, a failed file would count as
        // already decoded.
        fFile = file;
    } else if (!fPreview.record) {
        return false;
    }
    // The rectangle may be a fraction of a pixel larger than the whole-pixel picture, and this
    // fill covers the strip left over.
    port.setinterfacecolor(host::ui::InterfaceColors::kPreviewBackground);
    port.newpath();
    port.rectpath(rect);
    port.fill();
    // Only an offset is needed, since the picture was decoded at the size of the rectangle.
    host::PMMatrix at;
    at.tx = rect.left;
    at.ty = rect.top;
    port.drawImage(*fPreview.record, at);
    return true;
}

void inKOVAPagePreviewView::drawBorder(host::ui::GraphicsPort& port, const host::PMRect& rect)
{
    inKOVAPagePreviewLocal::cornerPath(port, rect);
    port.lineto(rect.left, rect.bottom);
    port.setinterfacecolor(host::ui::InterfaceColors::kText);
    port.stroke();
}

void inKOVAPagePreviewView::drawPage(host::ui::GraphicsPort& port, const host::PMRect& rect)
{
    inKOVAPagePreviewLocal::cornerPath(port, rect);
    port.setinterfacecolor(host::ui::InterfaceColors::kPanelBackground);
    port.fill();
}
