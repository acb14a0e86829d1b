/*
 * Splits the panel between the planned-page grid and the page preview whenever the panel gets a
 * new frame. The layout preference picks a row of the table, the row names a place for each of the
 * two views, and the place is turned into a rectangle of the free area. Nothing is kept between
 * calls: preference and selection are read anew each time.
 */
#include "inKOVAPagesPanel.h"

#include <iterator>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAPublicationViewUtils.h"
#include "goxKOVAUtils.h"
#include "inKOVAPublicationViewPanel.h"

namespace inKOVAPagesPanelLocal {

enum class Place { kHidden, kWhole, kUpper, kLower, kLeft, kRight };

struct Row {
    Place grid;
    Place preview;
};

// By layout preference: 0 plan only, 1 actual page only, 2 plan on top, 3 actual page on top,
// 4 plan on the left, 5 actual page on the left.
constexpr Row kLayouts[] = {
    {Place::kWhole, Place::kHidden}, {Place::kHidden, Place::kWhole}, {Place::kUpper, Place::kLower},
    {Place::kLower, Place::kUpper},  {Place::kLeft, Place::kRight},   {Place::kRight, Place::kLeft},
};

// Halves meet at the middle without a gap. For a whole of {0, 28, 200, 128} the middle height is
// 78, so upper is {0, 28, 200, 78} and lower {0, 78, 200, 128}. Hidden views are handled by the
// caller and do not get here.
host::PMRect area(Place place, const host::PMRect& whole)
{
    const double xm = whole.left + (whole.right - whole.left) * 0.5;
    const double ym = whole.top + (whole.bottom - whole.top) * 0.5;
    switch (place) {
    case Place::kUpper:
        return {whole.left, whole.top, whole.right, ym};
    case Place::kLower:
        return {whole.left, ym, whole.right, whole.bottom};
    case Place::kLeft:
        return {whole.left, whole.top, xm, whole.bottom};
    case Place::kRight:
        return {xm, whole.top, whole.right, whole.bottom};
    default:
        return whole;
    }
}

void place(host::ui::ControlView& view, Place where, const host::PMRect& whole, bool invalidate)
{
    // A hidden view keeps its old frame; it gets a new one when a later layout shows it.
    if (where == Place::kHidden) {
        view.Hide(invalidate);
        return;
    }
    view.Show(true);
    view.SetFrame(area(where, whole), invalidate);
}

} // namespace inKOVAPagesPanelLocal

void inKOVAPagesPanelControlView::SetFrame(const host::PMRect& frame, bool invalidate)
{
    const goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    // The children are laid out from the panel's own origin, so only the size of the new frame
    // counts, not its position.
    host::PMRect whole(0, 0, frame.Width(), frame.Height());
    host::ui::Widget* panel = GetWidget();
    if (panel && panel->query<host::ui::PanelControlData>()) {
        if (goxKOVAPublicationViewUtils::selectionIsPage() &&
            goxKOVAPublicationViewUtils::getSelectionPlan().pagePlan.useMarkets)
            whole.top += kVariantStripHeight;
        host::ui::Widget* grid = panel->findWidget(kinKOVAPlannedPageViewWidgetID);
        host::ui::Widget* preview = panel->findWidget(kinKOVAPagePreviewWidgetID);
        auto* gridView = grid ? grid->query<host::ui::ControlView>() : nullptr;
        auto* previewView = preview ? preview->query<host::ui::ControlView>() : nullptr;
        const int32_t layout = preferences.pubView;
        // The preference is used as an array index, so a value outside 0 to 5 must be stopped
        // here; both views then stay as they are.
        if (gridView && previewView && layout >= 0 &&
            layout < static_cast<int32_t>(std::size(inKOVAPagesPanelLocal::kLayouts))) {
            inKOVAPagesPanelLocal::place(*gridView, inKOVAPagesPanelLocal::kLayouts[layout].grid, whole, invalidate);
            inKOVAPagesPanelLocal::place(*previewView, inKOVAPagesPanelLocal::kLayouts[layout].preview, whole,
                                         invalidate);
        }
    }
    // Reached on every path, so the panel takes its frame even when the children could not be laid
    // out.
    ControlView::SetFrame(frame, invalidate);
}
