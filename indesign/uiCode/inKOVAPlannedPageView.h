#pragma once
// The drawing of the publication view's planned-page grid: the panel background, the page outline
// scaled into the widget, and one box per cell of the plan, filled by the cell's kind, outlined
// when selected, crossed by a not-equal mark when the document's content differs from the plan,
// and holding the cell's texts (or their count when they do not fit). Each pass records the
// cells' texts as tooltips in the widget's planned-page data. Without a page: the placeholder.
#include "host/PMGeometry.h"
#include "host/ui/GraphicsPort.h"
#include "host/ui/Widget.h"

class IinKOVAPlannedPageData;

class inKOVAPlannedPageView : public host::ui::ControlView {
public:
    void Draw(host::ui::GraphicsPort* port) override;

private:
    void drawPage(host::ui::GraphicsPort& port, const host::PMRect& rect, IinKOVAPlannedPageData& pageData);
    void drawContents(host::ui::GraphicsPort& port, const host::PMRect& rect, IinKOVAPlannedPageData& pageData);
    void drawCellDiffMarker(host::ui::GraphicsPort& port, const host::PMRect& box);
};
