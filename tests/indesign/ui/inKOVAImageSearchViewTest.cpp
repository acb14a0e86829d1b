// The image search palette's grid as it paints, and the palette's layout: the geometry, what the
// port records for plain and selected items, the scroll range and its clamp, a view too narrow
// for one column, a scale below 1 (taken as 1), the attribute list shown, hidden and shown again,
// and the palette's smallest size and its layout when resized.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ImageSearchFakeData.h"
#include "UIServerFixture.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "host/ui/Dialog.h"
#include "host/ui/GraphicsPort.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAImageSearchPalette.h"
#include "inKOVAImageSearchView.h"

namespace inKOVAImageSearchViewTest {

using Geometry = inKOVAImageSearchWidgetControlView::Geometry;
using Lines = std::vector<std::string>;

void expectRect(const host::PMRect& rect, double left, double top, double right, double bottom)
{
    EXPECT_DOUBLE_EQ(rect.left, left);
    EXPECT_DOUBLE_EQ(rect.top, top);
    EXPECT_DOUBLE_EQ(rect.right, right);
    EXPECT_DOUBLE_EQ(rect.bottom, bottom);
}

// W = 250 and S = 50: four columns 62.5 wide, rows 72 high; nine items take three rows, of which
// a view 150 high shows two whole; a view narrower than S + 10 has no column.
TEST(ImageSearchGeometry, ColumnsRowsAndRectangles)
{
    const Geometry grid(250, 150, 50);
    EXPECT_EQ(grid.columns, 4);
    EXPECT_DOUBLE_EQ(grid.columnWidth, 62.5);
    EXPECT_DOUBLE_EQ(grid.rowHeight, 72);
    expectRect(grid.imageRect(0, 0), 6.25, 5, 56.25, 55);
    expectRect(grid.labelRect(0, 0), 6.25, 55, 56.25, 67);
    expectRect(grid.imageRect(1, 3), 193.75, 77, 243.75, 127);
    EXPECT_EQ(grid.rows(9), 3);
    EXPECT_EQ(grid.rows(0), 0);
    EXPECT_EQ(grid.wholeVisibleRows(150), 2);
    EXPECT_EQ(grid.wholeVisibleRows(143.9), 1) << "H is truncated first";
    EXPECT_EQ(Geometry(59, 150, 50).columns, 0);
    EXPECT_EQ(Geometry(60, 150, 50).columns, 1);
}

class ImageSearchView : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        if (HasFatalFailure())
            return;
        preferences = goxKOVAUtils::getKOVAAppDataHolder();
        // The palette's first show lays it out with the attribute list shown.
        goxKOVAAppDataHolder settings = preferences;
        settings.isShowDetails = true;
        goxKOVAUtils::setKOVAAppDataHolder(settings);
        ASSERT_TRUE(host::ui::PanelMgr::current().ShowPanelByWidgetID(kinKOVAImageSearchPaletteWidgetID));
        palette = inKOVAImageSearchPalette::find();
        ASSERT_NE(palette, nullptr);
        grid = palette->findWidget(kinKOVAISGridWidgetID);
        ASSERT_NE(grid, nullptr);
        view = grid->query<inKOVAImageSearchWidgetControlView>();
        ASSERT_NE(view, nullptr);
        scroll = palette->findWidget(kinKOVAISScrollBarWidgetID)->query<host::ui::CounterControlData>();
        scale = palette->findWidget(kinKOVAISScaleWidgetID)->query<host::ui::TextValue>();
    }
    void TearDown() override
    {
        host::ui::PanelMgr::current().HidePanelByWidgetID(kinKOVAImageSearchPaletteWidgetID);
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
        UIServerFixture::TearDown();
    }
    // The grid W × H showing `count` stand-in items at the scale.
    kovatest::ImageSearchFakeData& fake(int32_t count, double width = 250, double height = 150, double size = 50)
    {
        auto data = std::make_unique<kovatest::ImageSearchFakeData>(count);
        kovatest::ImageSearchFakeData& held = *data;
        grid->setInterface(IinKOVAImageSearchWidgetData::kIID, std::move(data));
        const host::PMRect frame = view->GetFrame();
        view->SetFrame({frame.left, frame.top, frame.left + width, frame.top + height});
        scale->SetTextValue(size);
        return held;
    }
    Lines paint()
    {
        host::ui::GraphicsPort port;
        view->Draw(&port);
        return port.operations();
    }
    static size_t countStarting(const Lines& ops, const std::string& prefix)
    {
        size_t n = 0;
        for (const std::string& op : ops)
            n += op.rfind(prefix, 0) == 0;
        return n;
    }
    // Whether the prefixes follow one another in the operations (others may lie between them).
    static bool inOrder(const Lines& ops, const Lines& prefixes, size_t from = 0)
    {
        size_t next = 0;
        for (size_t i = from; i < ops.size() && next < prefixes.size(); ++i)
            if (ops[i].rfind(prefixes[next], 0) == 0)
                ++next;
        return next == prefixes.size();
    }

    goxKOVAAppDataHolder preferences;
    host::ui::Widget* palette = nullptr;
    host::ui::Widget* grid = nullptr;
    inKOVAImageSearchWidgetControlView* view = nullptr;
    host::ui::CounterControlData* scroll = nullptr;
    host::ui::TextValue* scale = nullptr;
};

// Nine items, W = 250, H = 150: the range 0..1, three rows drawn (the third cut off at the
// bottom), each item's image then label registered; scrolled one row down, the first item drawn
// is the fifth.
TEST_F(ImageSearchView, NineItemsPaintThreeRowsAndScrollByRows)
{
    kovatest::ImageSearchFakeData& data = fake(9);
    const Lines ops = paint();
    EXPECT_EQ(scroll->GetMinimum(), 0);
    EXPECT_EQ(scroll->GetMaximum(), 1);
    ASSERT_EQ(data.locations.size(), 18u);
    expectRect(data.locations[0].first, 6.25, 5, 56.25, 55);
    expectRect(data.locations[1].first, 6.25, 55, 56.25, 67);
    EXPECT_EQ(data.locations[17].second, 8);
    expectRect(data.locations[16].first, 6.25, 149, 56.25, 199);
    EXPECT_EQ(countStarting(ops, "drawstring"), 9u);
    EXPECT_EQ(ops[1].rfind("setinterfacecolor 3", 0), 0u) << "the background first";
    // Without previews every item has the red mark inside its border.
    EXPECT_EQ(countStarting(ops, "setrgbcolor 1 0 0"), 9u);

    scroll->SetValue(1);
    paint();
    ASSERT_FALSE(data.locations.empty());
    EXPECT_EQ(data.locations.front().second, 4);
    EXPECT_EQ(data.locations.size(), 10u);
}

// A selected item: border in colour 16, its label filled with 16 and written in 17 in font 264;
// the others bordered in 9 and written in 12 in font 263. With "SIDAN" the label carries the ID.
TEST_F(ImageSearchView, TheSelectedItemIsDrawnInTheHighlightColoursAndTheBoldFont)
{
    kovatest::ImageSearchFakeData& data = fake(2);
    data.selection = 1;
    goxKOVAAppDataHolder settings = goxKOVAUtils::getKOVAAppDataHolder();
    settings.showIDAfterName = true;
    goxKOVAUtils::setKOVAAppDataHolder(settings);
    const Lines ops = paint();
    EXPECT_TRUE(inOrder(ops, {"setinterfacecolor 9", "setlinewidth 0.5", "rectpath 6.25 5 50 50", "stroke", "font 263",
                              "setinterfacecolor 12", "ellipsize 'Item 0 [F0]'", "drawstring"}))
        << testing::PrintToString(ops);
    EXPECT_TRUE(inOrder(ops, {"setinterfacecolor 16", "setlinewidth 0.5", "rectpath 68.75 5 50 50", "stroke", "font 264",
                              "setinterfacecolor 16", "rectpath 68.75 55 50 12", "fill", "setinterfacecolor 17",
                              "ellipsize 'Item 1 [F1]'", "drawstring"}))
        << testing::PrintToString(ops);
}

// The scroll bar's value outside the new range goes to the minimum, inside it stays.
TEST_F(ImageSearchView, AScrollValueOutsideTheRangeGoesToTheMinimum)
{
    fake(9);
    scroll->SetMaximum(10);
    scroll->SetValue(5);
    paint();
    EXPECT_EQ(scroll->GetMaximum(), 1);
    EXPECT_EQ(scroll->GetValue(), 0);
    scroll->SetValue(1);
    paint();
    EXPECT_EQ(scroll->GetValue(), 1);
}

// Narrower than S + 10: the background only; range and registered rectangles stay as they were.
TEST_F(ImageSearchView, AViewNarrowerThanOneColumnPaintsOnlyItsBackground)
{
    kovatest::ImageSearchFakeData& data = fake(9, 59);
    scroll->SetMaximum(7);
    scroll->SetValue(3);
    data.addItemLocation({0, 0, 10, 10}, 2);
    const Lines ops = paint();
    EXPECT_EQ(ops, (Lines{"gsave", "setinterfacecolor 3 #ececec", "newpath", "rectpath 0 0 59 150", "fill", "grestore"}));
    EXPECT_EQ(scroll->GetMaximum(), 7);
    EXPECT_EQ(scroll->GetValue(), 3);
    EXPECT_EQ(data.itemAt({5, 5}), 2);
}

// A scale of -10 would divide by zero and 0 gives empty thumbnails: both are taken as 1.
TEST_F(ImageSearchView, AScaleBelowOneIsTakenAsOne)
{
    for (double size : {-10.0, 0.0}) {
        kovatest::ImageSearchFakeData& data = fake(9, 250, 150, size);
        paint();
        ASSERT_EQ(data.locations.size(), 18u) << size;
        // 22 columns of 250 / 22: all nine in the first row, 1 × 1 thumbnails.
        const host::PMRect first = data.locations[0].first;
        EXPECT_DOUBLE_EQ(first.Width(), 1) << size;
        EXPECT_DOUBLE_EQ(first.top, 5) << size;
        EXPECT_DOUBLE_EQ(data.locations[16].first.top, 5) << size;
        EXPECT_EQ(scroll->GetMaximum(), 0) << size;
    }
}

// Shown with the gap measured, hidden (the grid and the scroll bar reach the list's bottom),
// shown again with the measured gap above the separator.
TEST_F(ImageSearchView, TheAttributeListShowsHidesAndComesBackWithItsGap)
{
    const auto frame = [&](host::ui::WidgetID id) { return palette->findWidget(id)->query<host::ui::ControlView>(); };
    const double separatorTop = frame(kinKOVAISSeparatorWidgetID)->GetFrame().top;
    const double listBottom = frame(kinKOVAISAttributeListWidgetID)->GetFrame().bottom;
    inKOVAImageSearchPaletteUtils::showAttributes(true, true);
    const double gap = inKOVAImageSearchPaletteUtils::imagesGap();
    EXPECT_GT(gap, 0);
    EXPECT_DOUBLE_EQ(frame(kinKOVAISGridWidgetID)->GetFrame().bottom, separatorTop - gap);
    EXPECT_TRUE(frame(kinKOVAISAttributeListWidgetID)->IsVisible(false));

    inKOVAImageSearchPaletteUtils::showAttributes(false, false);
    EXPECT_DOUBLE_EQ(frame(kinKOVAISGridWidgetID)->GetFrame().bottom, listBottom);
    EXPECT_DOUBLE_EQ(frame(kinKOVAISScrollBarWidgetID)->GetFrame().bottom, listBottom);
    EXPECT_FALSE(frame(kinKOVAISAttributeListWidgetID)->IsVisible(false));
    EXPECT_FALSE(frame(kinKOVAISSeparatorWidgetID)->IsVisible(false));

    inKOVAImageSearchPaletteUtils::showAttributes(true, false);
    EXPECT_DOUBLE_EQ(frame(kinKOVAISGridWidgetID)->GetFrame().bottom, separatorTop - gap);
    EXPECT_DOUBLE_EQ(frame(kinKOVAISScrollBarWidgetID)->GetFrame().bottom, separatorTop - gap);
    EXPECT_TRUE(frame(kinKOVAISSeparatorWidgetID)->IsVisible(false));
}

// Dragged smaller than 207 × 230 the palette stays 207 × 230; larger sizes pass.
TEST_F(ImageSearchView, ThePaletteIsAtLeast207By230)
{
    host::ui::PanelMgr& panels = host::ui::PanelMgr::current();
    const host::PMPoint small = panels.resizePanel(kinKOVAImageSearchPaletteWidgetID, {100, 120});
    EXPECT_DOUBLE_EQ(small.x, 207);
    EXPECT_DOUBLE_EQ(small.y, 230);
    EXPECT_DOUBLE_EQ(palette->query<host::ui::ControlView>()->GetFrame().Width(), 207);
    const host::PMPoint large = panels.resizePanel(kinKOVAImageSearchPaletteWidgetID, {300, 500});
    EXPECT_DOUBLE_EQ(large.x, 300);
    EXPECT_DOUBLE_EQ(large.y, 500);
}

// Resized, the palette lays its widgets out again: the grid and its scroll bar take the new room
// (the scroll bar and the buttons at the right edge, the list and its separator at the bottom, the
// gap above the separator kept); with the list hidden the grid reaches the palette's bottom.
TEST_F(ImageSearchView, TheGridStretchesWithThePalette)
{
    const auto frame = [&](host::ui::WidgetID id) { return palette->findWidget(id)->query<host::ui::ControlView>()->GetFrame(); };
    inKOVAImageSearchPaletteUtils::showAttributes(true, true);
    const host::PMRect panel = palette->query<host::ui::ControlView>()->GetFrame();
    const host::PMRect grid0 = frame(kinKOVAISGridWidgetID), list0 = frame(kinKOVAISAttributeListWidgetID);
    const host::PMRect reset0 = frame(kinKOVAISResetButtonWidgetID), scale0 = frame(kinKOVAISScaleWidgetID);
    const host::PMRect search0 = frame(kinKOVAISSearchTextWidgetID);
    const double gap = frame(kinKOVAISSeparatorWidgetID).top - grid0.bottom;
    const double dx = 140, dy = 160;
    host::ui::PanelMgr::current().resizePanel(kinKOVAImageSearchPaletteWidgetID,
                                              {panel.Width() + dx, panel.Height() + dy});

    expectRect(frame(kinKOVAISGridWidgetID), grid0.left, grid0.top, grid0.right + dx, grid0.bottom + dy);
    expectRect(frame(kinKOVAISScrollBarWidgetID), grid0.right + dx, grid0.top, panel.Width() + dx, grid0.bottom + dy);
    expectRect(frame(kinKOVAISAttributeListWidgetID), list0.left, list0.top + dy, list0.right + dx, panel.Height() + dy);
    EXPECT_DOUBLE_EQ(frame(kinKOVAISSeparatorWidgetID).top - frame(kinKOVAISGridWidgetID).bottom, gap);
    expectRect(frame(kinKOVAISResetButtonWidgetID), reset0.left + dx, reset0.top, reset0.right + dx, reset0.bottom);
    expectRect(frame(kinKOVAISScaleWidgetID), scale0.left + dx, scale0.top, scale0.right + dx, scale0.bottom);
    expectRect(frame(kinKOVAISSearchTextWidgetID), search0.left, search0.top, search0.right + dx, search0.bottom);
    // The wider grid holds more columns at the same scale.
    EXPECT_GT(Geometry(frame(kinKOVAISGridWidgetID).Width(), 100, 50).columns, Geometry(grid0.Width(), 100, 50).columns);

    inKOVAImageSearchPaletteUtils::showAttributes(false, false);
    host::ui::PanelMgr::current().resizePanel(kinKOVAImageSearchPaletteWidgetID, {panel.Width(), panel.Height()});
    EXPECT_DOUBLE_EQ(frame(kinKOVAISGridWidgetID).bottom, panel.Height());
    EXPECT_DOUBLE_EQ(frame(kinKOVAISGridWidgetID).right, grid0.right);
    inKOVAImageSearchPaletteUtils::showAttributes(true, false);
    expectRect(frame(kinKOVAISGridWidgetID), grid0.left, grid0.top, grid0.right, grid0.bottom);
}

}  // namespace inKOVAImageSearchViewTest
