/*
 * Maps the planned page and its cells from plan units into the widget, and uses the same mapping
 * for clicks as for drawing, so that a click meets the box the user sees. The event handler turns
 * the mouse position into widget units, finds the cell and changes the selection in the model
 * owned by the data class. Tooltips are filled in by the drawing and looked up by the tip, so they
 * describe the last drawing pass.
 */
#include "inKOVAPlannedPageData.h"

#include <set>

#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "host/Session.h"
#include "host/ui/Menus.h"
#include "host/ui/WindowPort.h"

namespace inKOVAPlannedPageDataLocal {

// The free space kept on each side of the widget.
constexpr double MARGIN = 5.0;
// Absorbs rounding in the scaled coordinates, so that a point on the edge of a box still counts as
// inside.
constexpr double kTolerance = 1e-8;
constexpr const char* kTipCategory = "PlannedPageTip";

bool contains(const host::PMRect& box, const host::PMPoint& point)
{
    return box.left - kTolerance <= point.x && point.x <= box.right + kTolerance && box.top - kTolerance <= point.y &&
           point.y <= box.bottom + kTolerance;
}

// The frame's size without its position, the same measure the drawing scales by. Clicks and
// invalidated areas would miss the drawn boxes if the two differed.
host::PMPoint sizeOf(const host::ui::ControlView& view)
{
    const host::PMRect& frame = view.GetFrame();
    return {frame.right - frame.left, frame.bottom - frame.top};
}

std::string utf8(const host::PMString& text)
{
    return goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(text.text()));
}

} // namespace inKOVAPlannedPageDataLocal

// ---- data ----

void inKOVAPlannedPageData::setPlan(const goxObjectDetail& plan)
{
    fModel.setPlan(plan);
    // Each side falls back by itself: a plan with width 0 and height 400 gives a page of 210 by
    // 400. The fitting divides by both values, so zero must not get through.
    fPageWidth = plan.pagePlan.width == 0 ? 210.0 : plan.pagePlan.width;
    fPageHeight = plan.pagePlan.height == 0 ? 297.0 : plan.pagePlan.height;
}

// A page of 100 by 100 in a widget of 210 by 410 has sx = 200 / 100 = 2 and sy = 400 / 100 = 4, so
// s is 2, ox is 5 and oy is 105. The rectangle {10, 20, 50, 60} becomes {25, 145, 105, 225}. Page
// width and height must not be zero; callers see to that before they call.
host::PMRect inKOVAPlannedPageData::fitPage(const host::PMRect& pageRect, const host::PMPoint& size, double pageWidth,
                                            double pageHeight)
{
    const double sx = (size.x - 2 * inKOVAPlannedPageDataLocal::MARGIN) / pageWidth;
    const double sy = (size.y - 2 * inKOVAPlannedPageDataLocal::MARGIN) / pageHeight;
    const double s = sx < sy - inKOVAPlannedPageDataLocal::kTolerance ? sx : sy;
    const double ox = (size.x - s * pageWidth) * 0.5;
    const double oy = (size.y - s * pageHeight) * 0.5;
    return {ox + s * pageRect.left, oy + s * pageRect.top, ox + s * pageRect.right, oy + s * pageRect.bottom};
}

host::PMRect inKOVAPlannedPageData::scaleToWidget(host::PMRect pageRect, host::PMPoint size) const
{
    return fitPage(pageRect, size, fPageWidth, fPageHeight);
}

host::PMRect inKOVAPlannedPageData::getPageRect(const host::PMPoint& size) const
{
    return scaleToWidget({0, 0, fPageWidth, fPageHeight}, size);
}

host::PMRect inKOVAPlannedPageData::getCellRect(unsigned long index, const host::PMPoint& size) const
{
    if (index >= fModel.getCellCount())
        return {0, 0, 0, 0};
    const goxCell cell = fModel.getCellInfo(index);
    return scaleToWidget({cell.left, cell.top, cell.right, cell.bottom}, size);
}

void inKOVAPlannedPageData::clearTooltips()
{
    fTooltips.clear();
}

void inKOVAPlannedPageData::addTooltip(const host::PMRect& rect, const host::PMString& text)
{
    if (!text.IsEmpty())
        fTooltips.emplace_back(rect, text);
}

host::PMString inKOVAPlannedPageData::getTooltip(const host::PMPoint& point) const
{
    host::PMString found;
    // The loop runs on after a hit, so the tooltip added last wins where rectangles overlap, as
    // the cell drawn last lies on top.
    for (const auto& [rect, text] : fTooltips) {
        goxTraceFlow::method(GOX_SITE, inKOVAPlannedPageDataLocal::kTipCategory, "Tip %s, rect %d, %d, %d, %d",
                             inKOVAPlannedPageDataLocal::utf8(text).c_str(), static_cast<int>(rect.left),
                             static_cast<int>(rect.top), static_cast<int>(rect.right), static_cast<int>(rect.bottom));
        if (inKOVAPlannedPageDataLocal::contains(rect, point))
            found = text;
    }
    return found;
}

// ---- event handler ----

bool inKOVAPlanendPageEventHandler::LButtonUp(host::ui::Event* event)
{
    return findWhichPane(event, 1) != 0;
}

short inKOVAPlanendPageEventHandler::findWhichPane(host::ui::Event* event, short result)
{
    auto* view = query<host::ui::ControlView>();
    if (!view) {
        goxAssert::method(GOX_SITE, "myView");
        return 0;
    }
    const host::PMPoint size = inKOVAPlannedPageDataLocal::sizeOf(*view);
    host::ui::ViewPortAccess access(this, host::ui::IID_IWINDOWPORT, nullptr, host::ui::kWindowPortBoss);
    host::ui::WindowPort* port = access.AcquireViewPort();
    host::PMPoint where = event ? event->GlobalWhere() : host::PMPoint{};
    if (port)
        port->GlobalToWindow(&where);
    // The bounding box's corner is taken off to get from window coordinates to the widget's own,
    // in which getCellRect answers.
    const host::PMRect box = view->GetBBox();
    const host::PMPoint point{where.x - box.left, where.y - box.top};
    auto* pageData = query<IinKOVAPlannedPageData>();
    if (!pageData) {
        goxAssert::method(GOX_SITE, "pageData");
        return 0;
    }
    goxKOVAPlannedPageData* model = pageData->getPlannedPageData();
    // No break after a hit: later cells are drawn over earlier ones, so the highest matching index
    // is the one the user sees under the pointer.
    int index = -1;
    for (unsigned long i = 0; i < model->getCellCount(); ++i)
        if (inKOVAPlannedPageDataLocal::contains(pageData->getCellRect(i, size), point))
            index = goxKOVAUtils::asInt(i);
    // Must run before the model changes: it invalidates the boxes selected until now, which could
    // no longer be found afterwards.
    invalSelCell(view, pageData);
    // An index of -1 is beyond every cell: neither operation changes anything then.
    if (host::Session::current().shiftKeyDown())
        model->toggleCellSelected(index);
    else
        model->setSelectedCell(static_cast<unsigned long>(index));
    // The second pass covers the boxes selected after the change, so that newly selected cells are
    // redrawn as well.
    invalSelCell(view, pageData);
    // Returned also when the click met no cell, so LButtonUp reports the event as handled; 0 comes
    // back only when the view or the page data is missing.
    return result;
}

void inKOVAPlanendPageEventHandler::invalSelCell(host::ui::ControlView* view, IinKOVAPlannedPageData* pageData)
{
    if (!view) {
        goxAssert::method(GOX_SITE, "pView");
        return;
    }
    if (!pageData) {
        goxAssert::method(GOX_SITE, "pPageData");
        return;
    }
    // The boxes are computed at the current widget size, as in the drawing, so the invalidated
    // area matches what is on screen.
    const host::PMPoint size = inKOVAPlannedPageDataLocal::sizeOf(*view);
    for (const int index : pageData->getPlannedPageData()->getSelectedCells())
        view->Invalidate(pageData->getCellRect(static_cast<unsigned long>(index), size));
}

bool inKOVAPlanendPageEventHandler::RButtonDn(host::ui::Event* event)
{
    const auto* widgetParent = query<host::ui::WidgetParent>();
    if (!widgetParent) {
        goxAssert::method(GOX_SITE, "widgetParent");
        return false;
    }
    // The menu belongs to the panel, so its path is looked up on a parent and not on the grid
    // widget itself.
    const auto* menuData = widgetParent->QueryParentFor<host::ui::PanelMenuData>();
    if (!menuData || menuData->GetMenuPath().empty())
        return true;
    host::ui::MenuManager& menus = host::ui::ActionManager::current().GetMenuManager();
    const std::u16string path = menuData->GetMenuPath();
    menus.PopUpMenu(path, event ? event->GlobalWhere() : host::PMPoint{}, GetWidget());
    return true;
}

// ---- tip ----

std::u16string inKOVAPlannedPageTip::GetTipText(const host::PMPoint& window)
{
    const auto* view = query<host::ui::ControlView>();
    if (!view) {
        goxAssert::method(GOX_SITE, "cv");
        return {};
    }
    // Tooltip rectangles are recorded in the widget's content coordinates, so the window point has
    // to be converted before the lookup.
    const host::PMPoint point = view->WindowToContentTransform(window);
    const auto* pageData = query<IinKOVAPlannedPageData>();
    if (!pageData) {
        goxAssert::method(GOX_SITE, "pageData");
        return {};
    }
    const host::PMString text = pageData->getTooltip(point);
    goxTraceFlow::method(GOX_SITE, inKOVAPlannedPageDataLocal::kTipCategory,
                         "Found %s, from point %d/%d (translated from %d/%d)",
                         inKOVAPlannedPageDataLocal::utf8(text).c_str(), static_cast<int>(point.x),
                         static_cast<int>(point.y), static_cast<int>(window.x), static_cast<int>(window.y));
    return text.text();
}
