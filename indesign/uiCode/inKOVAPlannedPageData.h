#pragma once
// The planned-page grid of the publication view's pages panel: its data (the owned planned-page
// model, the plan's page size, rectangles scaled from plan units into the widget, the tooltips the
// drawing records), its event handler (the left button selects cells, Shift toggles; the right
// button pops the panel's menu) and its tip (the texts of the cell under the mouse).
#include <string>
#include <utility>
#include <vector>

#include "goxKOVAPlannedPageData.h"
#include "host/PMGeometry.h"
#include "host/PMString.h"
#include "host/ui/Appearance.h"
#include "host/ui/Widget.h"
#include "inKOVAUIID.h"

class IinKOVAPlannedPageData : public host::ui::WidgetInterface {
public:
    static constexpr host::InterfaceID kIID = kinKOVAUIPrefix + 0x07;
    // The model's plan; the page size from its page plan.
    virtual void setPlan(const goxObjectDetail& plan) = 0;
    // The page outline for a widget of that width and height (size), in widget units.
    virtual host::PMRect getPageRect(const host::PMPoint& size) const = 0;
    // The cell's box in widget units; the empty rectangle for an index beyond the cells.
    virtual host::PMRect getCellRect(unsigned long index, const host::PMPoint& size) const = 0;
    virtual void clearTooltips() = 0;
    // An empty text is not kept.
    virtual void addTooltip(const host::PMRect& rect, const host::PMString& text) = 0;
    // The text of the last tooltip over the point (widget units); empty when none.
    virtual host::PMString getTooltip(const host::PMPoint& point) const = 0;
    virtual const goxKOVAPlannedPageData* getPlannedPageData() const = 0;
    virtual goxKOVAPlannedPageData* getPlannedPageData() = 0;
};

class inKOVAPlannedPageData : public IinKOVAPlannedPageData {
public:
    void setPlan(const goxObjectDetail& plan) override;
    host::PMRect getPageRect(const host::PMPoint& size) const override;
    host::PMRect getCellRect(unsigned long index, const host::PMPoint& size) const override;
    void clearTooltips() override;
    void addTooltip(const host::PMRect& rect, const host::PMString& text) override;
    host::PMString getTooltip(const host::PMPoint& point) const override;
    const goxKOVAPlannedPageData* getPlannedPageData() const override { return &fModel; }
    goxKOVAPlannedPageData* getPlannedPageData() override { return &fModel; }
    // A rectangle in plan units fitted into a widget of the size: the page keeps its proportions
    // at the smaller scale (the vertical one when equal within 1e-8), 5 units free on every side,
    // centred.
    virtual host::PMRect scaleToWidget(host::PMRect pageRect, host::PMPoint size) const;
    // The same fitting for a page of the width and height.
    static host::PMRect fitPage(const host::PMRect& pageRect, const host::PMPoint& size, double pageWidth,
                                double pageHeight);
    double pageWidth() const { return fPageWidth; }
    double pageHeight() const { return fPageHeight; }

private:
    goxKOVAPlannedPageData fModel;
    double fPageWidth = 210.0;
    double fPageHeight = 297.0;
    std::vector<std::pair<host::PMRect, host::PMString>> fTooltips;
};

// The grid's event handler.
class inKOVAPlanendPageEventHandler : public host::ui::CEventHandler {
public:
    // Selects the cell under the click (the last one when boxes overlap; Shift toggles), redrawing
    // the boxes selected before and after; handled.
    bool LButtonUp(host::ui::Event* event) override;
    // Pops the panel's menu up at the mouse; handled, also when the panel has no menu.
    bool RButtonDn(host::ui::Event* event) override;

private:
    short findWhichPane(host::ui::Event* event, short result);
    void invalSelCell(host::ui::ControlView* view, IinKOVAPlannedPageData* pageData);
};

// The grid's tip: the texts of the cell under the mouse.
class inKOVAPlannedPageTip : public host::ui::Tip {
public:
    std::u16string GetTipText(const host::PMPoint& window) override;
};
