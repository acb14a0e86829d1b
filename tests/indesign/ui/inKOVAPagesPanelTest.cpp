// The pages panel of the publication view: the planned-page grid's drawing (fills by cell kind,
// selection outline, the difference mark, texts or their count, tooltips, the placeholder), read
// from the operations its recording port took.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "UIPlugInFixture.h"
#include "goxKOVAIconUtils.h"
#include "goxKOVAPlannedPageData.h"
#include "host/ui/Appearance.h"
#include "host/ui/GraphicsPort.h"
#include "host/ui/UIDriver.h"
#include "host/ui/UIIDs.h"
#include "inKOVAPlannedPageData.h"
#include "inKOVAPlannedPageView.h"

namespace inKOVAPagesPanelTest {

using host::PMRect;
using host::ui::GraphicsPort;
using host::ui::Widget;

// What the drawing asks of the model, per cell.
struct Cell {
    PMRect box;
    int type = goxKOVAPlannedPageData::kNoCell;
    bool selected = false;
    bool highlighted = false;
    bool diff = false;
    std::vector<std::wstring> texts;
};

class FixedModel : public goxKOVAPlannedPageData {
public:
    bool page = true;
    std::vector<Cell> cells;
    bool havePage() const override { return page; }
    unsigned long getCellCount() const override { return cells.size(); }
    int getCellType(unsigned long i) const override { return cells[i].type; }
    bool getCellSelected(unsigned long i) const override { return cells[i].selected; }
    bool getCellHighlighted(unsigned long i) const override { return cells[i].highlighted; }
    bool getCellIsDiff(unsigned long i) const override { return cells[i].diff; }
    unsigned long getCellTextCount(unsigned long i) const override { return cells[i].texts.size(); }
    std::wstring getCellText(unsigned long i, unsigned long j) const override { return cells[i].texts[j]; }
};

// Planned-page data whose page and cell boxes are the test's own.
class FixedPageData : public inKOVAPlannedPageData {
public:
    FixedModel model;
    PMRect page{20, 20, 180, 280};
    PMRect getPageRect(const host::PMPoint&) const override { return page; }
    PMRect getCellRect(unsigned long i, const host::PMPoint&) const override { return model.cells[i].box; }
    const goxKOVAPlannedPageData* getPlannedPageData() const override { return &model; }
    goxKOVAPlannedPageData* getPlannedPageData() override { return &model; }
};

class PlannedPageDrawing : public kovatest::UIPlugInFixture {
protected:
    void SetUp() override
    {
        UIPlugInFixture::SetUp();
        widget = std::make_unique<Widget>(0, host::ui::WidgetKind::CustomView);
        widget->setInterface(host::ui::IID_ICONTROLVIEW, std::make_unique<inKOVAPlannedPageView>());
        widget->setInterface(IinKOVAPlannedPageData::kIID, std::make_unique<FixedPageData>());
        widget->query<host::ui::ControlView>()->SetFrame({0, 0, 200, 300});
        data = dynamic_cast<FixedPageData*>(widget->query<IinKOVAPlannedPageData>());
    }
    std::vector<std::string> draw()
    {
        GraphicsPort port;
        widget->query<host::ui::ControlView>()->Draw(&port);
        svg = port.svg();
        return port.operations();
    }
    // The operations of a cell: from its gsave (followed by colour 12, which the page's own
    // state never starts with) to the matching grestore.
    static std::vector<std::string> cellOps(const std::vector<std::string>& ops, size_t cell)
    {
        std::vector<std::string> out;
        size_t seen = 0;
        int depth = 0;
        bool in = false;
        for (size_t k = 0; k < ops.size(); ++k) {
            if (!in && ops[k] == "gsave" && k + 1 < ops.size() && ops[k + 1].rfind("setinterfacecolor 12", 0) == 0) {
                if (seen++ == cell)
                    in = true;
                else
                    continue;
            }
            if (!in)
                continue;
            out.push_back(ops[k]);
            if (ops[k] == "gsave")
                ++depth;
            else if (ops[k] == "grestore" && --depth == 0)
                break;
        }
        return out;
    }
    static bool contains(const std::vector<std::string>& ops, const std::string& prefix)
    {
        for (const std::string& op : ops)
            if (op.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    static std::vector<std::string> withPrefix(const std::vector<std::string>& ops, const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& op : ops)
            if (op.rfind(prefix, 0) == 0)
                out.push_back(op);
        return out;
    }
    std::string tooltip(double x, double y) const
    {
        return host::ui::utf8(data->getTooltip({x, y}).text());
    }

    std::unique_ptr<Widget> widget;
    FixedPageData* data = nullptr;
    std::string svg;
};

TEST_F(PlannedPageDrawing, EachCellIsFilledByItsKindAndASelectedOneOutlinedAndInsetByOne)
{
    struct Case {
        const char* what;
        int type;
        bool selected, highlighted;
        std::vector<std::string> expected;  // the cell's box, fill and clip operations in order
    };
    const std::string colour12 = "setinterfacecolor 12";
    const Case cases[] = {
        {"selected asset", goxKOVAPlannedPageData::kAssetCell, true, false,
         {"gsave", colour12, "newpath", "rectpath 10 100 100 100", "stroke", "setrgbcolor 0.8 0.8 0.8", "newpath",
          "rectpath 11 101 98 98", "fill", "newpath", "rectpath 12 102 96 96", "clip", "grestore"}},
        {"highlighted text cell", goxKOVAPlannedPageData::kTextCell, false, true,
         {"gsave", colour12, "setrgbcolor 0.745 0.824 0.922", "newpath", "rectpath 12 102 96 96", "fill", "newpath",
          "rectpath 12 102 96 96", "clip", "grestore"}},
        {"note", goxKOVAPlannedPageData::kNoteCell, false, false,
         {"gsave", colour12, "setrgbcolor 0.95 0.95 0.05", "newpath", "rectpath 12 102 96 96", "fill", "newpath",
          "rectpath 12 102 96 96", "clip", "grestore"}},
        {"highlighted object", goxKOVAPlannedPageData::kObjectCell, false, true,
         {"gsave", colour12, "setrgbcolor 1 1 0", "newpath", "rectpath 12 102 96 96", "fill", "newpath",
          "rectpath 12 102 96 96", "clip", "grestore"}},
        {"object", goxKOVAPlannedPageData::kObjectCell, false, false,
         {"gsave", colour12, "setrgbcolor 0.6 0.8 1", "newpath", "rectpath 12 102 96 96", "fill", "newpath",
          "rectpath 12 102 96 96", "clip", "grestore"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cell cell;
        cell.box = {10, 100, 110, 200};
        cell.type = c.type;
        cell.selected = c.selected;
        cell.highlighted = c.highlighted;
        data->model.cells = {cell};
        std::vector<std::string> ops = cellOps(draw(), 0);
        for (std::string& op : ops)
            if (op.rfind(colour12, 0) == 0)
                op = colour12;
        EXPECT_EQ(ops, c.expected);
        EXPECT_EQ(tooltip(50, 150), "") << "a cell without texts records no tooltip";
    }
}

TEST_F(PlannedPageDrawing, TextsFitOrShowTheirCountAndTheTooltipAlwaysHoldsThemAll)
{
    struct Case {
        double bottom;  // of the cell box; the fill box's is 2 above it
        std::vector<std::string> drawn;
    };
    // Font 263's line height is 8.5 + 2.5 + 1 = 12; three lines need 100 + 2 × 5 + 36 = 146.
    const Case cases[] = {
        {148, {"drawstring 'Alpha' in 15 105 90 12 left", "drawstring 'Beta' in 15 117 90 12 left",
               "drawstring 'Gamma' in 15 129 90 12 left"}},
        {147.9, {"drawstring '3 products' in 15 105 90 12 left"}},
        {110, {}},  // too low even for one line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bottom);
        Cell cell;
        cell.box = {10, 100, 110, c.bottom};
        cell.type = goxKOVAPlannedPageData::kTextCell;
        cell.texts = {L"Alpha", L"Beta", L"Gamma"};
        data->model.cells = {cell};
        const std::vector<std::string> ops = draw();
        EXPECT_EQ(withPrefix(ops, "drawstring"), c.drawn);
        EXPECT_EQ(tooltip(50, 105), "Alpha\nBeta\nGamma");
        EXPECT_TRUE(svg.find(">Alpha<") != std::string::npos || c.drawn.size() < 3);
    }
    // A text wider than its line is cut with "…" to the line's width.
    Cell wide;
    wide.box = {10, 100, 40, 148};
    wide.texts = {L"A long product name"};
    data->model.cells = {wide};
    const std::vector<std::string> ops = draw();
    EXPECT_EQ(withPrefix(ops, "ellipsize"), (std::vector<std::string>{"ellipsize 'A long product name' to 20: 'A …'"}));
    EXPECT_EQ(withPrefix(ops, "drawstring"), (std::vector<std::string>{"drawstring 'A …' in 15 105 20 12 left"}));
}

TEST_F(PlannedPageDrawing, ADifferingCellIsMarkedWithThreeStrokesOverItsFillBox)
{
    Cell cell;
    cell.box = {8, 98, 112, 202};  // fill box 10 100 110 200
    cell.diff = true;
    data->model.cells = {cell};
    const std::vector<std::string> ops = cellOps(draw(), 0);
    const std::vector<std::string> expected = {"setlinewidth 1.5", "newpath", "moveto 90 120", "lineto 30 180", "stroke",
                                               "newpath", "moveto 30 140", "lineto 90 140", "stroke", "newpath",
                                               "moveto 30 160", "lineto 90 160", "stroke", "grestore"};
    ASSERT_GE(ops.size(), expected.size() + 1);
    EXPECT_EQ(std::vector<std::string>(ops.end() - static_cast<long>(expected.size()) - 1, ops.end() - 1), expected);
}

TEST_F(PlannedPageDrawing, WithoutCellsOnlyThePageAndWithoutAPageThePlaceholder)
{
    const std::vector<std::string> page = draw();
    EXPECT_EQ(withPrefix(page, "rectpath"), (std::vector<std::string>{"rectpath 0 0 200 300", "rectpath 20 20 160 260",
                                                                      "rectpath 20 20 160 260"}));
    EXPECT_TRUE(contains(page, "stroke"));
    EXPECT_EQ(tooltip(100, 100), "");

    data->model.page = false;
    const std::vector<std::string> icon = draw();
    EXPECT_FALSE(contains(icon, "rectpath 20 20"));
    EXPECT_TRUE(contains(icon, "translate 75 125")) << "the 50 × 50 icon centred";
    EXPECT_TRUE(contains(icon, "image 50x50"));

    // The icon cannot be loaded: a red diagonal inset by 2.
    goxUIDBFacadeTestAccess::addIconData(L"noimage.gif", new goxKOVAIconUtils::goxKOVAUIData({}));
    const std::vector<std::string> diagonal = draw();
    EXPECT_FALSE(contains(diagonal, "image"));
    const std::vector<std::string> expected = {"setrgbcolor 1 0 0", "setlinewidth 2", "newpath", "moveto 2 298",
                                               "lineto 198 2", "stroke"};
    auto at = std::find(diagonal.begin(), diagonal.end(), expected.front());
    ASSERT_NE(at, diagonal.end());
    EXPECT_EQ(std::vector<std::string>(at, at + static_cast<long>(expected.size())), expected);
}

} // namespace inKOVAPagesPanelTest
