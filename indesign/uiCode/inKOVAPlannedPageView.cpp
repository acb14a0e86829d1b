/*
 * Paints the planned page and its cells in layers: panel background, page sheet with outline, then
 * the cells in index order. Geometry, cell types and texts come from the page data on the same
 * widget, scaled to the current frame. Drawing also has a lasting effect: the old tooltips are
 * cleared at the start and a new one is recorded for each cell with text, so the tip depends on a
 * completed pass. Without a page, the placeholder picture takes the place of the cells.
 */
#include "inKOVAPlannedPageView.h"

#include <string>

#include "goxKOVAPlannedPageData.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "host/Session.h"
#include "host/ui/Appearance.h"
#include "inKOVAAssetPreview.h"
#include "inKOVAPlannedPageData.h"

namespace inKOVAPlannedPageViewLocal {

// The inset of the texts from the cell box.
constexpr double border = 5.0;
constexpr int32_t kPageColour = host::ui::InterfaceColors::kPreviewBackground;  // 0
constexpr int32_t kBackgroundColour = host::ui::InterfaceColors::kPanelBackground;  // 3
constexpr int32_t kLineColour = host::ui::InterfaceColors::kText;  // 12

// Highlighting changes the colour only for types outside the three named cases; asset, note and
// text cells look the same either way.
host::ui::RGBColor cellFill(int type, bool highlighted)
{
    switch (type) {
    case goxKOVAPlannedPageData::kAssetCell:
        return {0.8, 0.8, 0.8};
    case goxKOVAPlannedPageData::kNoteCell:
        return {0.95, 0.95, 0.05};
    case goxKOVAPlannedPageData::kTextCell:
        return {0.745, 0.824, 0.922};
    default:
        return highlighted ? host::ui::RGBColor{1.0, 1.0, 0.0} : host::ui::RGBColor{0.6, 0.8, 1.0};
    }
}

void fill(host::ui::GraphicsPort& port, const host::PMRect& rect)
{
    port.newpath();
    port.rectpath(rect);
    port.fill();
}

void strokeRect(host::ui::GraphicsPort& port, const host::PMRect& rect)
{
    port.newpath();
    port.rectpath(rect);
    port.stroke();
}

void line(host::ui::GraphicsPort& port, double x0, double y0, double x1, double y1)
{
    port.newpath();
    port.moveto(x0, y0);
    port.lineto(x1, y1);
    port.stroke();
}

} // namespace inKOVAPlannedPageViewLocal

void inKOVAPlannedPageView::Draw(host::ui::GraphicsPort* port)
{
    if (!port) {
        goxAssert::method(GOX_SITE, "grPort");
        return;
    }
    auto* pageData = query<IinKOVAPlannedPageData>();
    if (!pageData) {
        goxAssert::method(GOX_SITE, "pageData");
        return;
    }
    // The rectangles recorded by the last pass belong to its widget size and plan. Without
    // clearing, they would pile up with every redraw and stale ones could still match.
    pageData->clearTooltips();
    const host::PMRect& frame = GetFrame();
    const host::PMRect rect(0, 0, frame.Width(), frame.Height());
    port->gsave();
    drawPage(*port, rect, *pageData);
    drawContents(*port, rect, *pageData);
    port->grestore();
}

void inKOVAPlannedPageView::drawPage(host::ui::GraphicsPort& port, const host::PMRect& rect,
                                     IinKOVAPlannedPageData& pageData)
{
    // Saved and restored so that the colours set here do not carry over into drawContents.
    port.gsave();
    port.setinterfacecolor(inKOVAPlannedPageViewLocal::kBackgroundColour);
    inKOVAPlannedPageViewLocal::fill(port, rect);
    const goxKOVAPlannedPageData* model = pageData.getPlannedPageData();
    if (model && model->havePage()) {
        const host::PMRect page = pageData.getPageRect({rect.Width(), rect.Height()});
        port.setinterfacecolor(inKOVAPlannedPageViewLocal::kPageColour);
        inKOVAPlannedPageViewLocal::fill(port, page);
        port.setinterfacecolor(inKOVAPlannedPageViewLocal::kLineColour);
        inKOVAPlannedPageViewLocal::strokeRect(port, page);
    }
    port.grestore();
}

void inKOVAPlannedPageView::drawContents(host::ui::GraphicsPort& port, const host::PMRect& rect,
                                         IinKOVAPlannedPageData& pageData)
{
    const goxKOVAPlannedPageData* model = pageData.getPlannedPageData();
    if (!model || !model->havePage()) {
        inKOVAPlaceholderPicture::draw(port, rect);
        return;
    }
    port.translate(rect.left, rect.top);
    // The host's raster setting around the cells has no counterpart in the recording port.
    const host::PMPoint size{rect.Width(), rect.Height()};
    // The font has to be selected before its metrics are read, as the line height below is taken
    // from the port's current font.
    port.selectInterfaceFont(host::ui::kDialogFontID);
    const host::ui::InterfaceFont& font = port.font();
    const auto lineHeight = static_cast<double>(static_cast<int16_t>(font.ascent + font.descent + font.leading));
    const std::u16string products = host::Session::current().translate(u"0xa7b00kinKOVAPublicationViewProductsKey");
    for (unsigned long i = 0; i < model->getCellCount(); ++i) {
        const host::PMRect box = pageData.getCellRect(i, size);
        const double w = box.Width(), h = box.Height();
        port.gsave();
        port.setinterfacecolor(inKOVAPlannedPageViewLocal::kLineColour);
        double inset = 2;
        // Selection shows as an outline on the box edge and a fill that reaches one unit further
        // out. A box of {10, 10, 110, 60} is filled as {12, 12, 108, 58}, or {11, 11, 109, 59}
        // when selected.
        if (model->getCellSelected(i)) {
            inKOVAPlannedPageViewLocal::strokeRect(port, box);
            inset = 1;
        }
        const host::PMRect fillBox(box.left + inset, box.top + inset, box.right - inset, box.bottom - inset);
        const host::ui::RGBColor colour =
            inKOVAPlannedPageViewLocal::cellFill(model->getCellType(i), model->getCellHighlighted(i));
        port.setrgbcolor(colour.red, colour.green, colour.blue);
        inKOVAPlannedPageViewLocal::fill(port, fillBox);
        // The clip lies two units inside the box for selected cells too, so it must follow the
        // outline and the fill, which reach beyond it. It holds for marker and texts until the
        // grestore at the end of this cell.
        port.newpath();
        port.rectpath(box.left + 2, box.top + 2, w - 4, h - 4);
        port.clip();
        if (model->getCellIsDiff(i))
            drawCellDiffMarker(port, fillBox);

        // All lines must fit between the insets, or the cell falls back to a single summary line.
        // With a line height of 12, a box top of 10 and a fill bottom of 58, three texts need 10 +
        // 10 + 36 = 56 and fit; four need 68 and do not.
        const unsigned long count = model->getCellTextCount(i);
        const bool fits = fillBox.bottom + 1e-8 >=
                          box.top + 2 * inKOVAPlannedPageViewLocal::border + static_cast<double>(count) * lineHeight;
        std::u16string tooltip;
        for (unsigned long j = 0; j < count; ++j) {
            const std::u16string text = goxKOVAStringUtils::toUTF16(model->getCellText(i, j));
            const host::PMRect lineRect(
                box.left + inKOVAPlannedPageViewLocal::border,
                box.top + inKOVAPlannedPageViewLocal::border + static_cast<double>(j) * lineHeight,
                box.right - inKOVAPlannedPageViewLocal::border,
                box.top + inKOVAPlannedPageViewLocal::border + static_cast<double>(j + 1) * lineHeight);
            // The tooltip is gathered before the check that skips a line, so it holds the texts
            // that are not drawn as well.
            if (j > 0)
                tooltip += u'\n';
            tooltip += text;
            // Skips a line that would pass the bottom of the fill, even the first one in a very
            // low cell. When the texts do not fit together, the lines after the first are skipped
            // too, leaving room for the summary alone.
            if (lineRect.bottom > fillBox.bottom + 1e-8 || (!fits && j > 0))
                continue;
            // The summary is the number of texts followed by the translated word, so four texts
            // that do not fit show as 4 and that word.
            const std::u16string shown = fits ? text : goxKOVAStringUtils::toUTF16(std::to_wstring(count)) + u" " + products;
            // The host's ellipsis style 10 cuts the end of the text and puts "…" there: the port's
            // ellipsize. Justification 5 is the host's left-aligned, vertically top-aligned text:
            // the port's drawString places the first baseline one ascent below the top, at the left.
            port.setinterfacecolor(inKOVAPlannedPageViewLocal::kLineColour);
            port.drawString(port.ellipsize(shown, lineRect.Width()), lineRect, host::ui::Justification::kLeft);
        }
        port.grestore();
        // Recorded with the filled area and not the full box, so the tip does not answer in the
        // thin rim around the fill. A cell without texts passes an empty string, which is not
        // kept.
        pageData.addTooltip(fillBox, host::PMString(tooltip));
    }
}

// Draws a not-equal sign scaled to the box: one slanted stroke and two level bars. In a box from 0
// to 50 both ways, dx and dy are 10 and dy2 is 20, so the slant runs from (40, 10) to (10, 40) and
// the bars lie at heights 20 and 30, each from 10 to 40.
void inKOVAPlannedPageView::drawCellDiffMarker(host::ui::GraphicsPort& port, const host::PMRect& box)
{
    const double l = box.left, t = box.top, r = box.right, b = box.bottom;
    const double dx = (r - l) / 5, dy = (b - t) / 5, dy2 = 2 * (b - t) / 5;
    // The wider line is undone by the matching grestore, so later strokes keep their own width.
    port.gsave();
    port.setinterfacecolor(inKOVAPlannedPageViewLocal::kLineColour);
    port.setlinewidth(1.5);
    inKOVAPlannedPageViewLocal::line(port, r - dx, t + dy, l + dx, b - dy);
    inKOVAPlannedPageViewLocal::line(port, l + dx, t + dy2, r - dx, t + dy2);
    inKOVAPlannedPageViewLocal::line(port, l + dx, b - dy2, r - dx, b - dy2);
    port.grestore();
}
