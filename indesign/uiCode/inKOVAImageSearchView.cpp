/*
 * Paints the grid of found images and keeps the palette's widgets in place when its size or the
 * attribute list's visibility changes. Draw takes the scale and the scroll position from sibling
 * widgets, reached through the parent's panel data, lets Geometry turn them into cells, and
 * records the drawn cells in the grid's data. The scroll bar counts in rows, and its range is set
 * before its position is read. Resize and showAttributes both start from the widgets' current
 * frames, and showAttributes also relies on the gap measured on the first show.
 */
#include "inKOVAImageSearchView.h"

#include <algorithm>
#include <cmath>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "host/ui/Appearance.h"
#include "host/ui/Dialog.h"
#include "inKOVAAssetPreview.h"
#include "inKOVAImageSearchWidgetData.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAUIDialogSupport.h"
#include "inKOVAWidget.h"

namespace inKOVAImageSearchViewLocal {

// Frame sizes are floating-point numbers; differences smaller than this are treated as rounding.
constexpr double kSlack = 1e-8;
using Colors = host::ui::InterfaceColors;

// The vertical room kept between the grid and the separator above the attribute list.
double gImagesGap = 1.0;

void fillRect(host::ui::GraphicsPort& port, const host::PMRect& rect)
{
    // Fills with the colour the caller has set and saves no state. newpath keeps an earlier path
    // out of the fill.
    port.newpath();
    port.rectpath(rect);
    port.fill();
}

// The palette's panel control data from the grid's parent; null after the assertion naming what
// is missing.
host::ui::PanelControlData* parentPanel(const host::ui::ControlView& view)
{
    // The scale field and the scroll bar are siblings of the grid, so the way to them leads
    // through the panel above it.
    const auto* parent = view.query<host::ui::WidgetParent>();
    if (!parent) {
        goxAssert::method(GOX_SITE, "widgetParent");
        return nullptr;
    }
    auto* panel = parent->QueryParentFor<host::ui::PanelControlData>();
    if (!panel)
        goxAssert::method(GOX_SITE, "pcd");
    return panel;
}

} // namespace inKOVAImageSearchViewLocal

namespace isv = inKOVAImageSearchViewLocal;

// ---- geometry ----

inKOVAImageSearchWidgetControlView::Geometry::Geometry(double width, double height, int32_t s) : scale(s)
{
    (void)height;
    // Each column needs the scale plus 10, and the columns then share the full width. At width 244
    // and scale 50, 244 / 60 gives 4 columns, each 61 wide. A grid too narrow for one column gets
    // 0, and the test below avoids dividing by it.
    const double columns = std::floor(width / (static_cast<double>(s) + 10.0));
    this->columns = columns > 0 ? inKOVAUITruncatedInt32(columns) : 0;
    columnWidth = this->columns > 0 ? width / this->columns : 0;
    // The 22 is made up of 5 above the image, 12 for the label and 5 below it; it has to change
    // together with imageRect and labelRect.
    rowHeight = static_cast<double>(s) + 22.0;
}

int32_t inKOVAImageSearchWidgetControlView::Geometry::rows(int32_t count) const
{
    // Rounds up so that a part-filled last row counts: 9 images in 4 columns make (9 + 3) / 4 = 3
    // rows.
    return columns > 0 && count > 0 ? (count + columns - 1) / columns : 0;
}

int32_t inKOVAImageSearchWidgetControlView::Geometry::wholeVisibleRows(double height) const
{
    // A row cut off at the bottom isn't counted, so scrolling can bring the last row fully into
    // view. At scale 50 a height of 220 holds 220 / 72, so 3 whole rows. A negative height counts
    // as 0.
    const double whole = std::floor(std::max(0.0, std::trunc(height)) / rowHeight);
    return inKOVAUITruncatedInt32(whole);
}

host::PMRect inKOVAImageSearchWidgetControlView::Geometry::imageRect(int32_t row, int32_t column) const
{
    // Rows count from the top of the visible part, not from the first image. At scale 50 with
    // columns 61 wide, row 1, column 1 starts at x = 61 + 5.5 = 66.5 and y = 72 + 5 = 77.
    const double s = scale;
    const double x = column * columnWidth + (columnWidth - s) * 0.5;
    const double top = row * rowHeight;
    return {x, top + 5, x + s, top + s + 5};
}

host::PMRect inKOVAImageSearchWidgetControlView::Geometry::labelRect(int32_t row, int32_t column) const
{
    const host::PMRect image = imageRect(row, column);
    return {image.left, image.bottom, image.right, image.bottom + 12};
}

// ---- painting ----

void inKOVAImageSearchWidgetControlView::Draw(host::ui::GraphicsPort* port)
{
    if (!port) {
        goxAssert::method(GOX_SITE, "grPort");
        return;
    }
    if (!query<host::ui::WidgetParent>()) {
        goxAssert::method(GOX_SITE, "parent");
        return;
    }
    auto* data = query<IinKOVAImageSearchWidgetData>();
    if (!data) {
        goxAssert::method(GOX_SITE, "data");
        return;
    }
    const double width = GetFrame().Width();
    const double height = GetFrame().Height();
    // Each way out after this needs its own grestore, the early returns included.
    port->gsave();
    port->setinterfacecolor(isv::Colors::kPanelBackground);
    isv::fillRect(*port, {0, 0, width, height});

    // A scale below 1 (a negative one would divide by zero) is taken as 1.
    const Geometry grid(width, height, std::max(kMinimumScale, getScale()));
    if (grid.columns <= 0) {
        port->grestore();
        return;
    }
    const int32_t count = data->count();
    // Has to come before the position is read, as it may move the bar. For 20 images in 4 columns
    // with 3 whole rows visible, the range is 0 to 5 - 3 = 2.
    setScrollRange(0, std::max(0, grid.rows(count) - grid.wholeVisibleRows(height)));
    // One scroll step is one row, so position 2 with 4 columns starts at image 8. The product is
    // taken in 64 bits so that it can't overflow before the range test.
    const int64_t first = static_cast<int64_t>(getScrollPos()) * grid.columns;
    // Cleared before the test below, so that a grid with nothing to draw keeps no places from an
    // earlier paint.
    data->clearItemLocations();
    if (first >= count || first < 0 || height + isv::kSlack < 0) {
        port->grestore();
        return;
    }
    const int32_t selection = data->getSelection();
    const bool showIDs = goxKOVAUtils::getKOVAAppDataHolder().showIDAfterName;
    int32_t row = 0;
    int32_t column = 0;
    // Runs until a row would start below the grid, so a row that is only partly visible is drawn
    // too.
    for (auto index = static_cast<int32_t>(first); index < count && row * grid.rowHeight <= height + isv::kSlack;
         ++index) {
        const bool selected = index == selection;
        const host::PMRect image = grid.imageRect(row, column);
        const host::PMRect label = grid.labelRect(row, column);
        // Image and label both lead to the same item; the space around them belongs to none.
        data->addItemLocation(image, index);
        data->addItemLocation(label, index);
        const host::ui::AGMImageRecord* preview = data->getPreview(index);
        const goxObjectDetail detail = data->getObject(index);
        // Without a preview drawImage paints nothing and returns false, and the placeholder takes
        // its place. The border comes afterwards so that neither covers it.
        if (!drawImage(*port, image, preview, data->hasImageData(index)))
            drawLine(*port, image);
        drawBorder(*port, image, selected);
        std::wstring text = detail.name;
        if (showIDs)
            text += L" [" + detail.object.getObjectID() + L"]";
        drawLabel(*port, label, text, selected);
        if (++column == grid.columns) {
            ++row;
            column = 0;
        }
    }
    port->grestore();
}

bool inKOVAImageSearchWidgetControlView::drawImage(host::ui::GraphicsPort& port, const host::PMRect& rect,
                                                   const host::ui::AGMImageRecord* record, bool scaleToFit)
{
    if (!record)
        return false;
    port.gsave();
    port.setinterfacecolor(isv::Colors::kPanelBackground);
    isv::fillRect(port, rect);
    const double w = record->bounds.Width();
    const double h = record->bounds.Height();
    host::PMMatrix matrix;
    // Real image data is stretched to the square in each direction separately: 100 by 50 at scale
    // 50 gets the factors 0.5 and 1. Other pictures are only moved to the middle, and so are those
    // with an empty side, which would otherwise mean dividing by zero.
    if (scaleToFit && w > 0 && h > 0) {
        matrix.a = rect.Width() / w;
        matrix.d = rect.Height() / h;
        matrix.tx = rect.left;
        matrix.ty = rect.top;
    } else {
        matrix.tx = rect.left + rect.Width() * 0.5 - w * 0.5;
        matrix.ty = rect.top + rect.Height() * 0.5 - h * 0.5;
    }
    port.drawImage(*record, matrix);
    port.grestore();
    return true;
}

void inKOVAImageSearchWidgetControlView::drawLine(host::ui::GraphicsPort& port, const host::PMRect& rect)
{
    port.gsave();
    inKOVAPlaceholderPicture::drawNothingMark(port, rect);
    port.grestore();
}

void inKOVAImageSearchWidgetControlView::drawBorder(host::ui::GraphicsPort& port, const host::PMRect& rect, bool selected)
{
    port.gsave();
    port.setinterfacecolor(selected ? isv::Colors::kHighlightBackground : isv::Colors::kShadow);
    port.setlinewidth(0.5);
    port.newpath();
    port.rectpath(rect);
    port.stroke();
    port.grestore();
}

void inKOVAImageSearchWidgetControlView::drawLabel(host::ui::GraphicsPort& port, const host::PMRect& rect,
                                                   const std::wstring& text, bool selected)
{
    port.gsave();
    // The font has to be selected before ellipsize, which measures the text with it; bold text is
    // cut earlier.
    port.selectInterfaceFont(selected ? host::ui::kDialogBoldFontID : host::ui::kDialogFontID);
    if (selected) {
        port.setinterfacecolor(isv::Colors::kHighlightBackground);
        isv::fillRect(port, rect);
    }
    // The text cut with "…" to the label's width, left-aligned from the label's top (the host's
    // justification 5); highlighted text on the selected item.
    port.setinterfacecolor(selected ? isv::Colors::kHighlightText : isv::Colors::kText);
    const std::u16string shown = port.ellipsize(goxKOVAStringUtils::toUTF16(text), rect.Width());
    port.drawString(shown, rect, host::ui::Justification::kLeft);
    port.grestore();
}

int32_t inKOVAImageSearchWidgetControlView::getScale() const
{
    host::ui::PanelControlData* panel = isv::parentPanel(*this);
    if (!panel)
        return 0;
    // Fractions are dropped, so 50.9 counts as 50. The 0 returned without a panel is raised to the
    // minimum scale in Draw.
    const inKOVANumberEditWidget scale(kinKOVAISScaleWidgetID, inKOVAPanelControlDataAdaptor(panel));
    return inKOVAUITruncatedInt32(scale.getValue());
}

int32_t inKOVAImageSearchWidgetControlView::getScrollPos() const
{
    host::ui::PanelControlData* panel = isv::parentPanel(*this);
    if (!panel)
        return 0;
    const inKOVAScrollBarWidget scroll(kinKOVAISScrollBarWidgetID, inKOVAPanelControlDataAdaptor(panel));
    return scroll.getValue();
}

void inKOVAImageSearchWidgetControlView::setScrollRange(int32_t minimum, int32_t maximum)
{
    host::ui::PanelControlData* panel = isv::parentPanel(*this);
    if (!panel)
        return;
    inKOVAScrollBarWidget scroll(kinKOVAISScrollBarWidgetID, inKOVAPanelControlDataAdaptor(panel));
    // Read first: the bar keeps its value within its bounds on its own, at the nearer end.
    const int32_t value = scroll.getValue();
    scroll.setMinimum(minimum);
    scroll.setMaximum(maximum);
    // A position outside the new range goes back to the top, not to the nearer end: at 5 with a
    // new range of 0 to 2 the bar ends up at 0.
    if (value < minimum || value > maximum)
        scroll.setValue(minimum);
}

// ---- palette ----

host::PMPoint inKOVAImageSearchPanelControlView::ConstrainDimensions(const host::PMPoint& size) const
{
    // Sets a lower limit for each direction on its own; there is no upper limit.
    host::PMPoint constrained = size;
    if (constrained.x < 207 - isv::kSlack)
        constrained.x = 207;
    if (constrained.y < 230 - isv::kSlack)
        constrained.y = 230;
    return constrained;
}

void inKOVAImageSearchPanelControlView::Resize(const host::PMPoint& size, bool invalidate)
{
    const host::PMRect before = GetFrame();
    host::ui::ControlView::Resize(size, invalidate);
    // The change is taken from the frames before and after the base class's Resize, so the
    // children follow the size really reached and not the one asked for.
    const double dx = GetFrame().Width() - before.Width();
    const double dy = GetFrame().Height() - before.Height();
    auto* pcd = query<host::ui::PanelControlData>();
    if (!pcd || (std::abs(dx) < isv::kSlack && std::abs(dy) < isv::kSlack))
        return;
    // Each widget's edges follow the palette's right (x) or bottom (y) edge as its role says.
    enum Follows { kNone = 0, kRight = 1, kLeft = 2, kBottom = 4, kTop = 8 };
    // An edge that isn't named stays where it is. kRight alone stretches a widget, and kLeft with
    // kRight moves it: 20 more in width takes the search button from 152-204 to 172-224. Extra
    // height goes to the grid and its scroll bar, while the separator and the attribute list move
    // down unchanged.
    static const std::pair<host::ui::WidgetID, int> kLayout[] = {
        {kinKOVAISSearchTextWidgetID, kRight},
        {kinKOVAISSearchButtonWidgetID, kLeft | kRight},
        {kinKOVAISResetButtonWidgetID, kLeft | kRight},
        {kinKOVAISClassificationPathWidgetID, kRight},
        {kinKOVAISStatusWidgetID, kRight},
        {kinKOVAISScaleLabelWidgetID, kLeft | kRight},
        {kinKOVAISScaleWidgetID, kLeft | kRight},
        {kinKOVAISSelectionPathWidgetID, kRight},
        {kinKOVAISGridWidgetID, kRight | kBottom},
        {kinKOVAISScrollBarWidgetID, kLeft | kRight | kBottom},
        {kinKOVAISSeparatorWidgetID, kRight | kTop | kBottom},
        {kinKOVAISAttributeListWidgetID, kRight | kTop | kBottom},
    };
    for (const auto& [id, follows] : kLayout) {
        host::ui::Widget* widget = pcd->FindWidget(id);
        auto* view = widget ? widget->query<host::ui::ControlView>() : nullptr;
        if (!view)
            continue;
        host::PMRect frame = view->GetFrame();
        if (follows & kLeft)
            frame.left += dx;
        if (follows & kRight)
            frame.right += dx;
        if (follows & kTop)
            frame.top += dy;
        if (follows & kBottom)
            frame.bottom += dy;
        view->SetFrame(frame, invalidate);
    }
}

void inKOVAImageSearchPaletteUtils::showAttributes(bool show, bool measure)
{
    host::ui::Widget* palette = host::ui::PanelMgr::current().GetPanelFromWidgetID(kinKOVAImageSearchPaletteWidgetID);
    auto* pcd = palette ? palette->query<host::ui::PanelControlData>() : nullptr;
    if (!pcd) {
        goxAssert::method(GOX_SITE, "pcd");
        return;
    }
    const auto view = [pcd](host::ui::WidgetID id, const char* name) -> host::ui::ControlView* {
        host::ui::Widget* widget = pcd->FindWidget(id);
        auto* found = widget ? widget->query<host::ui::ControlView>() : nullptr;
        if (!found)
            goxAssert::method(GOX_SITE, name);
        return found;
    };
    // Each widget is looked up only if the one before was found, so one assertion names the first
    // one missing, and testing the separator covers all four.
    host::ui::ControlView* images = view(kinKOVAISGridWidgetID, "imagesCV");
    host::ui::ControlView* scroll = images ? view(kinKOVAISScrollBarWidgetID, "scrollCV") : nullptr;
    host::ui::ControlView* list = scroll ? view(kinKOVAISAttributeListWidgetID, "attrListCV") : nullptr;
    host::ui::ControlView* separator = list ? view(kinKOVAISSeparatorWidgetID, "attrSepCV") : nullptr;
    if (!separator)
        return;
    host::PMRect imagesFrame = images->GetFrame();
    host::PMRect scrollFrame = scroll->GetFrame();
    const double separatorTop = separator->GetFrame().top;
    const double listBottom = list->GetFrame().bottom;
    // Valid only while the grid still ends above the separator, so it comes before the frames are
    // changed.
    if (measure)
        isv::gImagesGap = separatorTop - imagesFrame.bottom;
    // Hidden, the list gives its room to the grid. In the registered layout the bottom is 440
    // without the list and 320 - 4 = 316 with it.
    double bottom = listBottom;
    if (show) {
        list->Show();
        separator->Show();
        bottom = separatorTop - isv::gImagesGap;
    } else {
        list->Hide();
        separator->Hide();
    }
    // The scroll bar gets the same bottom as the grid so that the two stay equally long.
    imagesFrame.bottom = bottom;
    scrollFrame.bottom = bottom;
    images->SetFrame(imagesFrame, true);
    scroll->SetFrame(scrollFrame, true);
}

double inKOVAImageSearchPaletteUtils::imagesGap()
{
    return isv::gImagesGap;
}

void inKOVAImageSearchPaletteUtils::resetImagesGap()
{
    // The same value as in the variable's definition; it serves until showAttributes is called
    // with measure set.
    isv::gImagesGap = 1.0;
}
