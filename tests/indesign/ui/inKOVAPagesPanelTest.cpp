// The pages panel of the publication view: the planned-page grid's drawing (fills by cell kind,
// selection outline, the difference mark, texts or their count, tooltips, the placeholder), read
// from the operations its recording port took.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PlanDocument.h"
#include "UIServerFixture.h"
#include "IinKOVALogicDocCmd.h"
#include "goxKOVAPageItemDataHolder.h"
#include "inKOVAPageItemDataPersist.h"
#include "host/CmdUtils.h"
#include "host/DocumentData.h"
#include "host/FunctionCommand.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/ui/DocumentSubjects.h"
#include "inKOVALogicDataIDs.h"
#include "goxKOVAPublicationViewUtils.h"
#include "goxPublicationTreeNodeValue.h"
#include "goxKOVAIconUtils.h"
#include "goxKOVAPlannedPageData.h"
#include "host/ImageImport.h"
#include "host/ui/Appearance.h"
#include "host/ui/GraphicsPort.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/Dialog.h"
#include "host/ui/WidgetData.h"
#include "host/ui/UIDriver.h"
#include "host/ui/UIIDs.h"
#include "inKOVAPagePreview.h"
#include "inKOVAPlannedPageData.h"
#include "support/PngFile.h"
#include "inKOVAPlannedPageView.h"
#include "inKOVAPublicationViewPanel.h"
#include "inKOVAPublicationViewPanelObserver.h"

namespace inKOVAPagesPanelTest {

using host::PMRect;
using host::ui::GraphicsPort;
using host::ui::Widget;

// What the drawing asks of the model, per cell.
struct Cell {
    PMRect box;
    // Tests that look at the difference mark or at a cut text leave this default, so what they
    // check is drawn for a cell without a kind too.
    int type = goxKOVAPlannedPageData::kNoCell;
    bool selected = false;
    bool highlighted = false;
    bool diff = false;
    std::vector<std::wstring> texts;
};

// Answers straight from the vector without checking indexes: a cell index must be below
// getCellCount() and a text index below that cell's getCellTextCount(). The vector is public, so a
// test replaces the cells between two drawings and the next one reads the new ones.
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
    // Lies inside the 200 × 300 frame that SetUp gives the widget. As left, top, right and bottom
    // it is 160 wide and 260 high, which is why the page is expected as "rectpath 20 20 160 260",
    // the port writing width and height.
    PMRect page{20, 20, 180, 280};
    PMRect getPageRect(const host::PMPoint&) const override { return page; }
    // The widget size passed in is ignored, so a cell's box is exactly what the test put into the
    // model and the expected coordinates can be worked out by hand.
    PMRect getCellRect(unsigned long i, const host::PMPoint&) const override { return model.cells[i].box; }
    const goxKOVAPlannedPageData* getPlannedPageData() const override { return &model; }
    // Both overloads hand out the one model held here by value, so it lives as long as this data
    // object and the caller must not delete it.
    goxKOVAPlannedPageData* getPlannedPageData() override { return &model; }
};

// Draws one planned-page view without panel, document or server. The real view runs against
// FixedPageData, and a test changes the model, calls draw() and compares the recorded operations.
class PlannedPageDrawing : public kovatest::UIPlugInFixture {
public:
    void SetUp() override
    {
        UIPlugInFixture::SetUp();
        widget = std::make_unique<Widget>(0, host::ui::WidgetKind::CustomView);
        // The view under test is the production class; just the data beside it is replaced. Both
        // sit on the same widget, which is how the view gets at the boxes and cells of the test.
        widget->setInterface(host::ui::IID_ICONTROLVIEW, std::make_unique<inKOVAPlannedPageView>());
        widget->setInterface(IinKOVAPlannedPageData::kIID, std::make_unique<FixedPageData>());
        widget->query<host::ui::ControlView>()->SetFrame({0, 0, 200, 300});
        // The widget keeps ownership of the data, and this is a plain pointer into it. The cast
        // gives access to the model member, which the interface does not have.
        data = dynamic_cast<FixedPageData*>(widget->query<IinKOVAPlannedPageData>());
    }
    std::vector<std::string> draw()
    {
        // Each pass gets a port of its own, so the returned list holds one drawing and positions
        // in it can be compared. The SVG of the same pass is kept in the member for tests that
        // look at the rendered text.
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
            // The following operation is looked at as well, because the page or a nested state can
            // begin with a gsave too. The check of k + 1 comes first, so a gsave at the very end
            // of the list reads nothing past it.
            if (!in && ops[k] == "gsave" && k + 1 < ops.size() && ops[k + 1].rfind("setinterfacecolor 12", 0) == 0) {
                // The counter rises at each cell start until the wanted one is found. For cell 1
                // the first start compares 0 with 1 and is skipped, the second compares 1 with 1
                // and opens the output. An index beyond the last cell gives an empty list.
                if (seen++ == cell)
                    in = true;
                else
                    continue;
            }
            if (!in)
                continue;
            // Stored before the depth is updated, so both the opening gsave and its closing
            // grestore are part of the result.
            out.push_back(ops[k]);
            // The opening gsave brings the depth to 1 and a nested one to 2. The nested grestore
            // goes back to 1 and the copying continues, until the cell's own grestore reaches 0
            // and ends it.
            if (ops[k] == "gsave")
                ++depth;
            else if (ops[k] == "grestore" && --depth == 0)
                break;
        }
        return out;
    }
    // Compares the start of each operation, so a caller can leave out trailing values it does not
    // care about. It is static and public because the preview and panel tests further down use it
    // without deriving from this fixture.
    static bool contains(const std::vector<std::string>& ops, const std::string& prefix)
    {
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this is a starts-with test and not a search through the whole operation.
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
    // Reads what the data object holds for a point in widget coordinates. The tests call draw()
    // first, since the tooltips they expect are recorded while the cells are drawn.
    std::string tooltip(double x, double y) const
    {
        return host::ui::utf8(data->getTooltip({x, y}).text());
    }

    std::unique_ptr<Widget> widget;
    FixedPageData* data = nullptr;
    std::string svg;
};

// The box 10 100 110 200 is 100 wide and high. A selected cell is outlined on that box and filled
// one unit inside it, 11 101 98 98; an unselected one is filled two units inside, 12 102 96 96.
// The clip for the contents is 12 102 96 96 in both, so selecting a cell does not move what is in
// it.
TEST_F(PlannedPageDrawing, EachCellIsFilledByItsKindAndASelectedOneOutlinedAndInsetByOne)
{
    struct Case {
        const char* what;
        int type;
        bool selected, highlighted;
        std::vector<std::string> expected;  // the cell's box, fill and clip operations in order
    };
    const std::string colour12 = "setinterfacecolor 12";
    // The operations are listed completely and in order, because the order decides the picture: a
    // fill after the outline's stroke must not cover it, and the clip has to come last so that it
    // does not cut the fill or the outline. Highlighting turns an object cell yellow, while a text
    // cell is expected in the same fill that the PP60 test finds without any highlight.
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
        // Replaces the whole list, so each case draws a single cell and index 0 below is the right
        // one.
        data->model.cells = {cell};
        std::vector<std::string> ops = cellOps(draw(), 0);
        // The recorded colour operation can carry more after the number 12. It is cut to the
        // common start so that the comparison with the expected list does not depend on that rest.
        for (std::string& op : ops)
            if (op.rfind(colour12, 0) == 0)
                op = colour12;
        EXPECT_EQ(ops, c.expected);
        EXPECT_EQ(tooltip(50, 150), "") << "a cell without texts records no tooltip";
    }
}

// The number of lines that fit decides between three results: all texts, one line with their
// count, or nothing. Lines start 5 units inside the cell box, so x is 10 + 5 = 15, the width 100 -
// 2 × 5 = 90, and the tops are 105, 117 and 129.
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
    // With bottom 148 the fill box ends at 146, exactly the height needed. With 147.9 it ends at
    // 145.9 and the count replaces the texts. With 110 it ends at 108, while a single line would
    // need 100 + 10 + 12 = 122, so not even the count is drawn.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bottom);
        Cell cell;
        cell.box = {10, 100, 110, c.bottom};
        cell.type = goxKOVAPlannedPageData::kTextCell;
        cell.texts = {L"Alpha", L"Beta", L"Gamma"};
        data->model.cells = {cell};
        const std::vector<std::string> ops = draw();
        EXPECT_EQ(withPrefix(ops, "drawstring"), c.drawn);
        // The point has to lie inside the cell in all three cases. The lowest cell spans 100 to
        // 110, so y = 105 is still within it.
        EXPECT_EQ(tooltip(50, 105), "Alpha\nBeta\nGamma");
        // The second half switches the check off where the texts are not drawn one by one: the
        // count case expects one string and the lowest case none, and both are fewer than three.
        EXPECT_TRUE(svg.find(">Alpha<") != std::string::npos || c.drawn.size() < 3);
    }
    // A text wider than its line is cut with "…" to the line's width.
    Cell wide;
    // The box is 30 wide, which leaves 30 - 2 × 5 = 20 for the text, and it is high enough that
    // height is no reason to fall back to the count.
    wide.box = {10, 100, 40, 148};
    wide.texts = {L"A long product name"};
    data->model.cells = {wide};
    const std::vector<std::string> ops = draw();
    EXPECT_EQ(withPrefix(ops, "ellipsize"), (std::vector<std::string>{"ellipsize 'A long product name' to 20: 'A …'"}));
    // What is drawn must be the result of the cut and not the full name, which would run over the
    // edge of the cell.
    EXPECT_EQ(withPrefix(ops, "drawstring"), (std::vector<std::string>{"drawstring 'A …' in 15 105 20 12 left"}));
}

// The strokes form a "≠": one slash and two level bars. On the fill box 10 100 110 200 they stay
// 20 inside the edges, so the slash runs from 90 120 to 30 180 and the bars from x 30 to 90 at
// heights 140 and 160.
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
    // The expected list has 14 entries and the cell's final grestore follows it, so at least 15
    // operations are needed. The check must be fatal, as the iterators below would otherwise start
    // before the beginning of the list.
    ASSERT_GE(ops.size(), expected.size() + 1);
    // Compares the tail of the cell without its last operation. The grestore that ends the
    // expected list closes the state of the mark itself, the one left out closes the cell. Being
    // at the end shows that the mark is drawn over everything else in the cell.
    EXPECT_EQ(std::vector<std::string>(ops.end() - static_cast<long>(expected.size()) - 1, ops.end() - 1), expected);
}

TEST_F(PlannedPageDrawing, WithoutCellsOnlyThePageAndWithoutAPageThePlaceholder)
{
    // The model has no cells yet, so just the widget's area and the page appear. The page
    // rectangle is recorded twice and the area around it once.
    const std::vector<std::string> page = draw();
    EXPECT_EQ(withPrefix(page, "rectpath"), (std::vector<std::string>{"rectpath 0 0 200 300", "rectpath 20 20 160 260",
                                                                      "rectpath 20 20 160 260"}));
    EXPECT_TRUE(contains(page, "stroke"));
    EXPECT_EQ(tooltip(100, 100), "");

    // From here on the model reports no page, and the view must not touch the page rectangle any
    // more. The icon's corner is (200 - 50) / 2 = 75 and (300 - 50) / 2 = 125.
    data->model.page = false;
    const std::vector<std::string> icon = draw();
    EXPECT_FALSE(contains(icon, "rectpath 20 20"));
    EXPECT_TRUE(contains(icon, "translate 75 125")) << "the 50 × 50 icon centred";
    EXPECT_TRUE(contains(icon, "image 50x50"));

    // The icon cannot be loaded: a red diagonal inset by 2.
    goxUIDBFacadeTestAccess::addIconData(L"noimage.gif", new goxKOVAIconUtils::goxKOVAUIData({}));
    // The entry added above for the icon has no bytes, so there is nothing to decode and the view
    // has to fall back to plain line drawing.
    const std::vector<std::string> diagonal = draw();
    EXPECT_FALSE(contains(diagonal, "image"));
    const std::vector<std::string> expected = {"setrgbcolor 1 0 0", "setlinewidth 2", "newpath", "moveto 2 298",
                                               "lineto 198 2", "stroke"};
    // The background comes first in the list, so the red colour is searched for and the sequence
    // compared from there. In the 200 × 300 widget, 2 units inside, the line goes from 2 298 at
    // the lower left to 198 2 at the upper right.
    auto at = std::find(diagonal.begin(), diagonal.end(), expected.front());
    ASSERT_NE(at, diagonal.end());
    EXPECT_EQ(std::vector<std::string>(at, at + static_cast<long>(expected.size())), expected);
}

// ---- the page preview ----

goxAssetDetail pngAsset(const std::wstring& name, double width, double height)
{
    goxAssetDetail asset;
    asset.name = name;
    // The picture itself is 8 × 8 pixels whatever size is asked for. The width and height of the
    // asset are set independently, so the sizes expected in the preview tests show that the fit is
    // computed from the asset's figures and not from the decoded picture.
    const std::string bytes = kovatest::pngBytes(8, 8);
    asset.content.assign(bytes.begin(), bytes.end());
    asset.width = width;
    asset.height = height;
    return asset;
}

// Context and workspace are the same in every detail built here. Setting an asset of the same name
// twice therefore leads to the same file path, which the tests of decoding anew and of failing
// files rely on.
goxObjectDetail pageWith(const std::vector<goxAssetDetail>& assets)
{
    goxObjectDetail page;
    page.context = goxContextID(L"CTX1");
    page.workspace = goxWorkspaceID(L"WS1");
    page.assets = assets;
    return page;
}

// Runs the real preview view and the real preview data on one widget. setPage() on the data names
// the file, Draw() on the view decodes it when needed, and the decode counter shows whether it
// did.
class PagePreview : public kovatest::UIPlugInFixture {
protected:
    void SetUp() override
    {
        UIPlugInFixture::SetUp();
        // The list of failing files is shared by all previews in the process. It is emptied before
        // and after each test so that a file marked as failing in one test cannot turn another
        // test's page into the placeholder.
        host::ImagePreviews::clearFailures();
        makeView();
    }
    // A new preview widget of 310 × 452.
    void makeView()
    {
        // Assigning a new widget destroys the previous one together with its view and data. The
        // two plain pointers are fetched again below for that reason, and a pointer taken from
        // them before this call must not be used afterwards.
        widget = std::make_unique<Widget>(0, host::ui::WidgetKind::CustomView);
        widget->setInterface(host::ui::IID_ICONTROLVIEW, std::make_unique<inKOVAPagePreviewView>());
        widget->setInterface(IinKOVAPagePreviewData::kIID, std::make_unique<inKOVAPagePreviewData>());
        view = widget->query<inKOVAPagePreviewView>();
        data = widget->query<IinKOVAPagePreviewData>();
        view->SetFrame({0, 0, 310, 452});
    }
    void TearDown() override
    {
        host::ImagePreviews::clearFailures();
        UIPlugInFixture::TearDown();
    }
    std::vector<std::string> draw()
    {
        GraphicsPort port;
        view->Draw(&port);
        return port.operations();
    }
    // The size is the start of the operation's values, as in "image 300x424", and whatever follows
    // it is ignored.
    static bool hasImage(const std::vector<std::string>& ops, const std::string& size)
    {
        return PlannedPageDrawing::contains(ops, "image " + size);
    }

    std::unique_ptr<Widget> widget;
    inKOVAPagePreviewView* view = nullptr;
    IinKOVAPagePreviewData* data = nullptr;
};

// The page keeps a margin of 5 on each side, so 310 × 452 leaves 300 × 442. The factors are 300 /
// 595 = 0.504 and 442 / 842 = 0.525; the smaller gives 300 wide and 842 × 0.504 = 424.5 high, cut
// to 424 whole pixels.
TEST_F(PagePreview, APageIsDecodedOnceAtItsFittedSizeAndAgainOnlyWhenSetAnew)
{
    data->setPage(pageWith({pngAsset(L"page6.png", 595, 842)}));
    const std::string path = data->getFile().GetPath();
    EXPECT_NE(path.find("page6.png"), std::string::npos) << path;
    EXPECT_EQ(path.find("LowRes"), std::string::npos) << "the full-resolution file";
    // 595 × 842 in 310 × 452: the horizontal factor 300 / 595 is the smaller; 424.5 high.
    const int32_t decodes = host::ImagePreviews::decodeCount();
    const std::vector<std::string> first = draw();
    EXPECT_TRUE(hasImage(first, "300x424"));
    // The counter runs on for the whole process, so the tests compare with a value read shortly
    // before and not with a fixed number.
    EXPECT_EQ(host::ImagePreviews::decodeCount(), decodes + 1);
    EXPECT_TRUE(PlannedPageDrawing::contains(first, "setinterfacecolor 12")) << "the border";
    // Kept to compare addresses later. It shows whether the next decoding at the same size writes
    // into the existing buffer or allocates another.
    const unsigned char* pixels = view->decoded().pixels.data();

    draw();
    // One unit more in height leaves 443 / 842 = 0.526, still above the horizontal 0.504, so the
    // fitted size does not change. What counts for decoding again is the pixel size of the picture
    // and not the frame.
    view->SetFrame({0, 0, 310, 453});  // still 300 × 424 pixels
    EXPECT_TRUE(hasImage(draw(), "300x424"));
    EXPECT_EQ(host::ImagePreviews::decodeCount(), decodes + 1) << "kept over passes and a same-size resize";

    // Name, size and bytes are the same as before, so a comparison of paths would see no
    // difference. Setting the page must count as a change by itself, because a file can get new
    // contents under the same path.
    data->setPage(pageWith({pngAsset(L"page6.png", 595, 842)}));
    draw();
    EXPECT_EQ(host::ImagePreviews::decodeCount(), decodes + 2) << "set anew: decoded again from the same path";
    EXPECT_EQ(view->decoded().pixels.data(), pixels) << "the record of the same size reused";

    // Now 150 / 595 = 0.252 is the factor and 842 × 0.252 gives 212 pixels. The size differs from
    // the decoded one, so the picture has to be decoded once more.
    view->SetFrame({0, 0, 160, 452});
    EXPECT_TRUE(hasImage(draw(), "150x212"));
    EXPECT_EQ(host::ImagePreviews::decodeCount(), decodes + 3);
}

TEST_F(PagePreview, OnlyADetailWithOneAssetChangesThePageAndAnUnreadableFileShowsThePlaceholder)
{
    data->setPage(pageWith({pngAsset(L"one.png", 595, 842)}));
    const host::IDFile one = data->getFile();
    EXPECT_TRUE(data->hasPageChanged());
    // Asking clears the flag, so whoever asks first gets the answer. A second reader would be told
    // that nothing has changed.
    EXPECT_FALSE(data->hasPageChanged()) << "read and cleared";
    // Two assets leave open which one is the page, and none leaves nothing to show. Both details
    // are ignored as a whole: the earlier file stays and the changed flag is not raised.
    data->setPage(pageWith({pngAsset(L"a.png", 100, 100), pngAsset(L"b.png", 100, 100)}));
    data->setPage(pageWith({}));
    EXPECT_EQ(data->getFile(), one);
    EXPECT_FALSE(data->hasPageChanged());
    EXPECT_TRUE(data->havePage());
    // The test itself has already read and cleared the flag, yet the page must appear, since this
    // view has not decoded anything so far.
    EXPECT_TRUE(hasImage(draw(), "300x424"));

    data->clearPage();
    // Read before the first placeholder and compared at the very end, so it covers all the cases
    // between: the cleared page, the failing file and the unreadable one. None of them may count
    // as a decoding.
    const int32_t decodes = host::ImagePreviews::decodeCount();
    EXPECT_TRUE(hasImage(draw(), "50x50")) << "no page shown: the placeholder";

    // A file its provider fails to render, and one no provider reads.
    host::ImagePreviews::failFile(one.GetPath());
    // The same asset name gives the path that was just marked as failing. The page has a valid
    // size, so it is the failed rendering and nothing else that leads to the placeholder.
    data->setPage(pageWith({pngAsset(L"one.png", 595, 842)}));
    const std::vector<std::string> failed = draw();
    EXPECT_TRUE(hasImage(failed, "50x50"));
    EXPECT_FALSE(hasImage(failed, "300x424"));
    // The name still ends in .png while the content is plain text, so the file has to be refused
    // by what is in it.
    goxAssetDetail garbage = pngAsset(L"garbage.png", 595, 842);
    garbage.content = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
    data->setPage(pageWith({garbage}));
    EXPECT_TRUE(hasImage(draw(), "50x50"));
    EXPECT_EQ(host::ImagePreviews::decodeCount(), decodes);
}

// A fit needs a positive page size and at least one pixel of room. Without them the view must stop
// before it computes a factor or opens the file, and each case breaks one of these conditions.
TEST_F(PagePreview, WithoutASizedPageNothingIsDecodedAndThePlaceholderShows)
{
    struct Case {
        const char* what;
        double assetWidth, assetHeight;  // 0 0: no page set
        PMRect frame;
    };
    const Case cases[] = {
        {"no page yet", -1, -1, {0, 0, 310, 452}},
        {"an asset without a size", 0, 0, {0, 0, 310, 452}},
        {"an asset without a height", 595, 0, {0, 0, 310, 452}},
        {"a widget leaving under a pixel", 595, 842, {0, 0, 10.5, 452}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new widget for each case, so that the page of the case before cannot be left over and
        // be drawn.
        makeView();
        view->SetFrame(c.frame);
        // A negative width stands for a view whose data was never given a page. Zero still sets a
        // page, one whose asset carries no size, and that is a different state for the view.
        if (c.assetWidth >= 0)
            data->setPage(pageWith({pngAsset(L"p.png", c.assetWidth, c.assetHeight)}));
        const int32_t decodes = host::ImagePreviews::decodeCount();
        const std::vector<std::string> ops = draw();
        EXPECT_TRUE(hasImage(ops, "50x50"));
        EXPECT_EQ(host::ImagePreviews::decodeCount(), decodes);
        // A zero page size that reached the division would show up as "nan" in the recorded
        // coordinates, even if the placeholder were drawn as well.
        for (const std::string& op : ops)
            EXPECT_EQ(op.find("nan"), std::string::npos) << op;
    }
}

// ---- the pages panel in the publication view, over the sample server ----

using Factory = goxKOVAObjectRef::Factory;

std::vector<goxObjectDetail> pathTo(const std::wstring& section, const std::wstring& plannedPage)
{
    return kovatest::plannedPagePath(section, plannedPage);
}

// Shows the real publication panel over the sample server. The panel manager owns the panel, and
// the pointer here is good while the panel is shown. Tests reach its parts by widget ID.
class PagesPanel : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        host::ui::UIDriver::current().reset();
        DbConnectionChange::it.notify();
        // Read before the assertions below. When one of them fails, gtest skips the test but still
        // runs TearDown, which writes this value back; saved any later, it would overwrite the
        // preferences with an empty holder.
        preferences = goxKOVAUtils::getKOVAAppDataHolder();
        ASSERT_TRUE(host::ui::PanelMgr::current().ShowPanelByWidgetID(kinKOVAPublicationViewPanelWidgetID));
        panel = host::ui::PanelMgr::current().GetPanelFromWidgetID(kinKOVAPublicationViewPanelWidgetID);
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override
    {
        host::ui::PanelMgr::current().HidePanelByWidgetID(kinKOVAPublicationViewPanelWidgetID);
        // The layout is an application preference and outlives the panel, so a layout set by one
        // test would otherwise decide the placement in the next.
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
        host::ui::UIDriver::current().reset();
        UIServerFixture::TearDown();
    }
    // The widget and its view are used without a check, so the ID must belong to a widget of the
    // panel.
    host::ui::ControlView& view(host::ui::WidgetID id) const
    {
        return *panel->findWidget(id)->query<host::ui::ControlView>();
    }
    static void setLayout(int32_t layout)
    {
        // The whole holder is read, one field changed and everything written back, which leaves
        // the other preferences as they were.
        goxKOVAAppDataHolder changed = goxKOVAUtils::getKOVAAppDataHolder();
        changed.pubView = layout;
        goxKOVAUtils::setKOVAAppDataHolder(changed);
    }
    // "hidden" or the frame as "l t r b".
    std::string placed(host::ui::WidgetID id) const
    {
        const host::ui::ControlView& v = view(id);
        if (!v.IsVisible(false))
            return "hidden";
        const PMRect& f = v.GetFrame();
        return host::ui::portNumber(f.left) + " " + host::ui::portNumber(f.top) + " " + host::ui::portNumber(f.right) +
               " " + host::ui::portNumber(f.bottom);
    }

    goxKOVAAppDataHolder preferences;
    Widget* panel = nullptr;
};

// Layouts 2 and 3 put the halves above each other, 4 and 5 side by side, and 0 and 1 show just one
// of them. The children's frames are relative to the panel: a panel at 100 50 500 350 is 400 ×
// 300, and its left half is 0 0 200 300.
TEST_F(PagesPanel, TheGridAndThePreviewArePlacedByTheLayoutBelowAStripForMarkets)
{
    struct Case {
        int32_t layout;
        PMRect frame;
        const char* grid;
        const char* preview;
    };
    const Case cases[] = {
        {2, {0, 0, 300, 600}, "0 0 300 300", "0 300 300 600"},
        {3, {0, 0, 300, 600}, "0 300 300 600", "0 0 300 300"},
        {0, {0, 0, 300, 600}, "0 0 300 600", "hidden"},
        {1, {0, 0, 300, 600}, "hidden", "0 0 300 600"},
        {4, {100, 50, 500, 350}, "0 0 200 300", "200 0 400 300"},
        {5, {100, 50, 500, 350}, "200 0 400 300", "0 0 200 300"},
        {7, {0, 0, 260, 256}, "200 0 400 300", "0 0 200 300"},  // moves neither
        {-1, {0, 0, 260, 256}, "200 0 400 300", "0 0 200 300"},
    };
    host::ui::ControlView& pages = view(kinKOVAPagesPanelWidgetID);
    // The order of the cases matters. Layouts 7 and -1 are unknown and must leave both children
    // where layout 5 put them, so their expected frames repeat the row before, although the panel
    // has another size by then.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // The preference is stored first, because the children are placed when the panel's frame
        // is set on the next line.
        setLayout(c.layout);
        pages.SetFrame(c.frame);
        EXPECT_EQ(placed(kinKOVAPlannedPageViewWidgetID), c.grid);
        EXPECT_EQ(placed(kinKOVAPagePreviewWidgetID), c.preview);
        EXPECT_EQ(pages.GetFrame(), c.frame) << "the panel's own frame is always set";
    }

    // PP1's plan uses markets: the strip stays free at the top.
    setLayout(2);
    goxKOVAPublicationViewUtils::gotoObject(pathTo(L"SEC1", L"PP1"));
    ASSERT_TRUE(goxKOVAPublicationViewUtils::getSelectionPlan().pagePlan.useMarkets);
    // The strip takes 28 units, which leaves 600 - 28 = 572. Half of that is 286, so the grid
    // reaches from 28 to 314 and the preview from there to 600.
    pages.SetFrame({0, 0, 300, 600});
    EXPECT_EQ(placed(kinKOVAPlannedPageViewWidgetID), "0 28 300 314");
    EXPECT_EQ(placed(kinKOVAPagePreviewWidgetID), "0 314 300 600");
}

// ---- the panel's observer over documents with plans mounted through the document commands ----

class PanelObserver : public PagesPanel {
protected:
    void SetUp() override
    {
        PagesPanel::SetUp();
        plugIns().startup();
        // Does nothing when the folder is already there; a failure throws and ends the test here.
        std::filesystem::create_directories(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()));
    }
    static goxObjectDetail plan(const std::wstring& id)
    {
        return goxPublicationTreeNodeValue::fetch(
            goxUIDBFacade::it()->createPublicationObjectDetailRequest(Factory::createPlannedPageObjectRef(id)));
    }
    // Opens a document in a layout window and mounts the given plans in it. An empty list gives a
    // document in which no variant is mounted, so the entries of a market plan are expected to be
    // disabled. Mounting is checked with EXPECT, since the fatal ASSERT cannot be used in a
    // function that returns a value.
    host::Database* document(const std::vector<std::wstring>& plans)
    {
        host::Session& session = host::Session::current();
        host::Database* db = session.newDocument();
        session.openLayoutWindow(db);
        for (const std::wstring& id : plans)
            EXPECT_TRUE(IinKOVALogicDocCmd::query(db->GetRootRef())->mountPlannedPage(plan(id)));
        return db;
    }
    inKOVAUIPublicationViewPanelObserver& observer() const
    {
        // The panel answers for the general observer interface, and the cast leads to the class
        // under test. It is dereferenced at once, so the panel must carry exactly this observer or
        // one derived from it.
        return *dynamic_cast<inKOVAUIPublicationViewPanelObserver*>(panel->query<host::ui::Observer>());
    }
    host::ui::StringListControlData& dropDown() const
    {
        return *panel->findWidget(kinKOVAVariantDropDownWidgetID)->query<host::ui::StringListControlData>();
    }
    host::ui::DropDownListController& chooser() const
    {
        return *panel->findWidget(kinKOVAVariantDropDownWidgetID)->query<host::ui::DropDownListController>();
    }
    // The drop-down's entries as "label" with " (off)" for a disabled one.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> out;
        const host::ui::StringListControlData& list = dropDown();
        for (int32_t i = 0; i < list.Length(); ++i)
            out.push_back(host::ui::utf8(list.GetString(i)) + (list.isEnabled(i) ? "" : " (off)"));
        return out;
    }
    // Label and drop-down have to be visible together; with one of the two hidden the choice
    // counts as not shown.
    bool variantShown() const
    {
        return view(kinKOVAVariantDropDownWidgetID).IsVisible(false) && view(kinKOVAVariantLabelWidgetID).IsVisible(false);
    }
    // Goes to the planned page through the tree as the application does, then drops the alerts
    // raised on the way, so that a test which counts alerts sees just those of its own steps.
    void select(const std::wstring& section, const std::wstring& plannedPage)
    {
        goxKOVAPublicationViewUtils::gotoObject(pathTo(section, plannedPage));
        host::Session::current().clearAlerts();
    }
    // Counts how often the grid was asked to redraw and not real drawings. One rebuild may raise
    // it by more than one, so the tests work with differences.
    int gridDraws() const { return view(kinKOVAPlannedPageViewWidgetID).invalidationCount(); }
    IinKOVAPlannedPageData* data() const
    {
        return panel->findWidget(kinKOVAPlannedPageViewWidgetID)->query<IinKOVAPlannedPageData>();
    }
};

TEST_F(PanelObserver, AMarketPlanListsItsDefaultVariantsEnabledOnlyWhenMountedAndOtherNodesHideTheChoice)
{
    // PP1 uses markets; its default variant "Standard" is enabled only once it is mounted.
    host::Database* unmounted = document({});
    select(L"SEC1", L"PP1");
    ASSERT_TRUE(variantShown());
    EXPECT_EQ(entries(), (std::vector<std::string>{" ", "Standard (Default - English) (off)"}));
    EXPECT_EQ(placed(kinKOVAPlannedPageViewWidgetID).substr(0, 5), "0 28 ") << "the strip is left free";

    // A new front document is enough to enable the entry. The tree selection is not repeated, so
    // the observer has to rebuild the list on its own when the front document changes.
    document({L"PP1"});
    EXPECT_EQ(observer().attachedDocument(), host::Session::current().frontDocument());
    EXPECT_EQ(entries(), (std::vector<std::string>{" ", "Standard (Default - English)"}));
    const auto* variants = panel->query<IinKOVAPublicationViewVariants>();
    ASSERT_NE(variants, nullptr);
    // The entries run parallel to the lines of the drop-down, index for index. The first is the
    // blank line and has an empty variant ID, meaning that no variant is chosen.
    ASSERT_EQ(variants->getEntries().size(), 2u) << "the entries are readable on the panel";
    EXPECT_TRUE(variants->getEntries()[0].variant.versionObjectID.empty());
    EXPECT_EQ(variants->getEntries()[1].variant.versionObjectID, L"V-100");
    EXPECT_TRUE(variants->getEntries()[1].parentVariantID.empty());

    // A rebuild keeps the choice when asked to (a tree selection or a frame data change), not on a
    // new front document.
    chooser().Select(1, true, false);
    observer().buildVariantSelectionDropdown(true);
    EXPECT_EQ(chooser().GetSelected(), 1);
    observer().buildVariantSelectionDropdown(false);
    // Without a choice to keep, the selection is -1, which is not the same as the blank first
    // entry at index 0.
    EXPECT_EQ(chooser().GetSelected(), -1);

    // Another node: hidden, and the grid back at the top.
    host::ui::WidgetDriver user(panel, "publications");
    ASSERT_TRUE(user.clickRow(kinKOVAPublicationTreeWidgetID, 1));
    EXPECT_FALSE(variantShown());
    EXPECT_EQ(placed(kinKOVAPlannedPageViewWidgetID).substr(0, 4), "0 0 ");
    // The clicked row is not a planned page, so the grid's model has to give up the page shown
    // before.
    EXPECT_FALSE(data()->getPlannedPageData()->havePage());
    (void)unmounted;
}

// PP6 under Offers section: its laid-out page AP6 has one preview, decoded once when the panel
// draws, beside the grid of its four cells and below the variant choice of a market plan.
TEST_F(PanelObserver, TheCataloguesPageSixShowsItsLaidOutPagesPreview)
{
    document({});
    select(L"SEC3", L"PP6");
    EXPECT_EQ(goxKOVAPublicationViewUtils::getSelection().getObjectID(), L"PP6");
    EXPECT_EQ(data()->getPlannedPageData()->getCellCount(), 4u);
    EXPECT_TRUE(variantShown());
    const auto* preview = panel->findWidget(kinKOVAPagePreviewWidgetID)->query<IinKOVAPagePreviewData>();
    ASSERT_TRUE(preview->havePage());
    EXPECT_NE(preview->getFile().GetPath().find("page-6"), std::string::npos) << preview->getFile().GetPath();
    // Read after the selection and before the rendering, so that the one decoding is put down to
    // drawing the panel and not to choosing the page.
    const int32_t decodes = host::ImagePreviews::decodeCount();
    const std::string html = host::ui::renderHTML(*panel, u"Publications");
    EXPECT_EQ(host::ImagePreviews::decodeCount(), decodes + 1);
    EXPECT_NE(html.find("<image"), std::string::npos);
    EXPECT_EQ(host::Session::current().alerts().size(), 0u);
}

TEST_F(PanelObserver, AChosenVariantShowsItsLayersAndTheFirstEntryEveryLayer)
{
    host::Database* db = document({L"PP1"});
    select(L"SEC1", L"PP1");
    ASSERT_EQ(entries().size(), 2u);
    // Collects the names of the visible layers in the order of the layer list. An entry that does
    // not answer as a document layer is passed over.
    const auto visibleLayers = [db] {
        std::vector<std::string> out;
        const auto* layers = db->query<host::LayerList>(db->GetRootUID());
        for (int32_t i = 0; i < layers->GetCount(); ++i) {
            const auto* layer = db->query<host::DocumentLayer>(layers->GetNthLayerUID(i));
            if (layer && layer->IsVisible())
                out.push_back(host::ui::utf8(layer->GetName()));
        }
        return out;
    };
    const std::vector<std::string> all = visibleLayers();
    chooser().Select(1);  // as the user does: told to the observer
    const std::vector<std::string> standard = visibleLayers();
    // Compares just the number, so the test does not depend on the layer names of the variant;
    // that at least one layer was hidden is enough here.
    EXPECT_LT(standard.size(), all.size()) << "only the variant's layers";
    // The blank entry must bring back every layer that was visible at the start, in the same
    // order, including those the variant had hidden.
    chooser().Select(0);
    EXPECT_EQ(visibleLayers(), all);
}

TEST_F(PanelObserver, TheFrontDocumentIsFollowedAndItsFrameDataChangesRebuildOnceAfterTheirCommand)
{
    host::Database* db = document({L"PP1"});
    select(L"SEC1", L"PP1");
    ASSERT_EQ(observer().attachedDocument(), db);
    ASSERT_TRUE(variantShown());

    // A second window on the same document changes nothing.
    const int before = gridDraws();
    // The front document stays the same, so attaching again or rebuilding would be wasted work and
    // would show up as additional invalidations.
    host::Session::current().openLayoutWindow(db);
    EXPECT_EQ(observer().attachedDocument(), db);
    EXPECT_EQ(gridDraws(), before);

    // The frames' server data changed by a command: heard once, after it; a failed one not at all.
    const host::UIDRef workspace = db->query<host::DocumentData>(db->GetRootUID())->GetDocWorkSpace();
    host::ui::Subject* subject = host::ui::DocumentSubjects::current().QuerySubject(workspace);
    // The attachment is the lazy one, which is told after a command has ended. That is what the
    // checks on nested commands below depend on.
    ASSERT_TRUE(subject->IsAttached(host::ui::Subject::kLazyAttachment, &observer(), IID_IINKOVAPAGEITEMDATA));
    const auto* spreads = db->query<host::SpreadList>(db->GetRootUID());
    const auto* layers = db->query<host::LayerList>(db->GetRootUID());
    const host::UID layer = spreads->QueryNthSpread(0)->QueryLayer(layers->FindByName(u"Layer 1"))->GetUID();
    host::UID frame = host::kInvalidUID;
    // The frame is made within a command of its own and its UID comes back through the captured
    // reference. It is valid only after the command has been processed, and setData below needs
    // it.
    host::FunctionCommand make([&](host::Command&) { frame = host::PageItemOps::createSpline(*db, layer, {10, 10, 50, 50}); });
    ASSERT_EQ(host::CmdUtils::ProcessCommand(&make), host::kSuccess);
    // Builds and processes a fresh command on each call, putting an empty data holder on the one
    // frame. Called from within another command it becomes a nested one.
    const auto setData = [&] {
        std::unique_ptr<host::Command> command = host::CmdUtils::CreateCommand(kinKOVASetPageItemDataCmdBoss);
        command->query<IinKOVAPageItemData>()->setData(goxKOVAPageItemDataHolder());
        command->SetItemList(host::UIDList(db, {frame}));
        return host::CmdUtils::ProcessCommand(command.get());
    };
    // What one rebuild draws.
    int draws = gridDraws();
    // The observer is called directly to measure how many invalidations one rebuild causes. The
    // test then needs no fixed number and still can tell one rebuild from two.
    observer().LazyUpdate(nullptr, IID_IINKOVAPAGEITEMDATA, nullptr);
    const int rebuild = gridDraws() - draws;
    ASSERT_GT(rebuild, 0);
    int inside = -1;
    draws = gridDraws();
    host::FunctionCommand outer([&](host::Command&) {
        setData();
        // Read while the outer command is still running and the nested one is done. A notice sent
        // at the end of the nested command would already have raised the count here.
        inside = gridDraws();
    });
    ASSERT_EQ(host::Session::current().commands().process(outer), host::kSuccess);
    EXPECT_EQ(inside, draws) << "nothing inside the command";
    EXPECT_EQ(gridDraws(), draws + rebuild) << "rebuilt once";
    // Makes the next function command fail although its body changes the frame's data. The change
    // does not last, so the panel must not be told about it.
    host::Session::current().commands().injectFailure(host::kFunctionCmdBoss, host::kFailure, u"refused", 1);
    host::FunctionCommand failing([&](host::Command&) { setData(); });
    EXPECT_EQ(host::Session::current().commands().process(failing), host::kFailure);
    // The failure was wanted and leaves its code behind in the session. It is reset so that the
    // closing of the documents below does not start with an error pending.
    host::Session::current().SetGlobalErrorCode(host::kSuccess);
    EXPECT_EQ(gridDraws(), draws + rebuild);

    // The last document closed: no document watched, the choice hidden.
    closeDocuments();
    EXPECT_EQ(observer().attachedDocument(), nullptr);
    EXPECT_FALSE(variantShown());
}

TEST_F(PanelObserver, AnObserverDestroyedWhileAttachedIsNeverCalled)
{
    host::Database* db = document({});
    const host::UIDRef workspace = db->query<host::DocumentData>(db->GetRootUID())->GetDocWorkSpace();
    host::ui::Subject* subject = host::ui::DocumentSubjects::current().QuerySubject(workspace);
    // This observer belongs to no panel, so the test alone decides when it dies. It watches the
    // document opened above, because that is the front one.
    auto gone = std::make_unique<inKOVAUIPublicationViewPanelObserver>();
    gone->attachToFrontDoc();
    ASSERT_TRUE(subject->IsAttached(host::ui::Subject::kLazyAttachment, gone.get(), IID_IINKOVAPAGEITEMDATA));
    // Kept as a key to ask the subject whether it is still attached; the object behind it is not
    // used after the reset.
    const host::ui::Observer* address = gone.get();
    // The destructor has to detach the observer from the subject, which holds a plain address and
    // could not notice by itself that the object is gone.
    gone.reset();
    EXPECT_FALSE(subject->IsAttached(host::ui::Subject::kLazyAttachment, address, IID_IINKOVAPAGEITEMDATA));
    subject->LazyChange(IID_IINKOVAPAGEITEMDATA, nullptr);  // would reach a dead observer
}

TEST_F(PanelObserver, ThePanelKeepsItsMinimumSizeAndItsBodyFollowsItBelowTheStrip)
{
    const host::PMPoint small = host::ui::PanelMgr::current().resizePanel(kinKOVAPublicationViewPanelWidgetID, {150, 100});
    // Both dimensions asked for are below the minimum, and the panel manager returns the size that
    // was really taken, 207 × 230.
    EXPECT_EQ(small, (host::PMPoint{207, 230}));
    const host::PMPoint large = host::ui::PanelMgr::current().resizePanel(kinKOVAPublicationViewPanelWidgetID, {300, 700});
    EXPECT_EQ(large, (host::PMPoint{300, 700}));
    EXPECT_EQ(view(kinKOVAPublicationBodyWidgetID).GetFrame().Width(), 300);
    // The strip at the top takes 26 of the 700 units and the body gets the remaining 674, over the
    // full width.
    EXPECT_EQ(view(kinKOVAPublicationBodyWidgetID).GetFrame().Height(), 700 - 26);
    EXPECT_EQ(view(kinKOVAPublicationStripWidgetID).GetFrame().Height(), 26) << "the strip keeps its size";
}

} // namespace inKOVAPagesPanelTest

namespace inKOVAPagesPanelTest {

// ---- the catalogue's summer pages (SEC4): the market plan with siblings, previews, every kind ----

class SummerPages : public PanelObserver {
protected:
    // PP30's variants by name, as the plan lists them.
    static std::vector<goxPagePlan::Variant> variantsOf(const goxObjectDetail& detail, const std::vector<std::wstring>& names)
    {
        // Goes through the names first, so the result has their order and not that of the plan. A
        // name that is missing in the plan or listed twice makes the sizes differ and is reported.
        std::vector<goxPagePlan::Variant> out;
        for (const std::wstring& name : names)
            for (const goxPagePlan::Variant& variant : detail.pagePlan.variants)
                if (variant.name == name)
                    out.push_back(variant);
        EXPECT_EQ(out.size(), names.size());
        return out;
    }
    // The grid's cells as "type: text, text" in the model's order.
    std::vector<std::string> cells() const
    {
        std::vector<std::string> out;
        const goxKOVAPlannedPageData& model = *data()->getPlannedPageData();
        for (unsigned long i = 0; i < model.getCellCount(); ++i) {
            // The number is the cell's type and a star marks a highlighted cell, so "3*: X100
            // Camera" is a highlighted cell of type 3. A cell without texts ends right after the
            // colon.
            std::string line = std::to_string(model.getCellType(i)) + (model.getCellHighlighted(i) ? "*" : "") + ":";
            for (unsigned long j = 0; j < model.getCellTextCount(i); ++j)
                line += (j ? ", " : " ") + goxKOVAStringUtils::toUTF8(model.getCellText(i, j));
            out.push_back(line);
        }
        return out;
    }
    std::vector<std::string> drawGrid(std::string* svg = nullptr) const
    {
        GraphicsPort port;
        view(kinKOVAPlannedPageViewWidgetID).Draw(&port);
        if (svg)
            *svg = port.svg();
        return port.operations();
    }
};

// The market plan's two defaults both have children: each child is listed indented below its own
// default, carries that default as its parent, and only mounted variants can be chosen. The
// siblings below Handel show their own content in the grid, compared with Handel's.
TEST_F(SummerPages, BothDefaultsOfTheMarketPlanListTheirChildrenIndentedBelowThem)
{
    host::Database* db = document({});
    const goxObjectDetail pp30 = plan(L"PP30");
    IinKOVALogicDocCmd* cmd = IinKOVALogicDocCmd::query(db->GetRootRef());
    // Just one of the plan's five variants is mounted, so the list below must show a single
    // enabled entry beside the blank one and mark the other four as off.
    ASSERT_TRUE(cmd->mountPlanVariants(pp30, variantsOf(pp30, {L"Retail"})));
    select(L"SEC4", L"PP30");
    ASSERT_TRUE(variantShown());
    EXPECT_EQ(entries(), (std::vector<std::string>{" ", "Retail (Default - English)", "  Outlet (English) (off)",
                                                   "Handel (Default - Deutsch) (off)", "  Handel Nord (Deutsch) (off)",
                                                   "  Handel Süd (Deutsch) (off)"}));
    const auto* variants = panel->query<IinKOVAPublicationViewVariants>();
    ASSERT_EQ(variants->getEntries().size(), 6u);
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"", L""}, {L"V-400", L""}, {L"V-401", L"V-400"}, {L"V-402", L""}, {L"V-403", L"V-402"}, {L"V-404", L"V-402"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(variants->getEntries()[i].variant.versionObjectID, expected[i].first) << i;
        EXPECT_EQ(variants->getEntries()[i].parentVariantID, expected[i].second) << i;
    }
    EXPECT_EQ(placed(kinKOVAPlannedPageViewWidgetID).substr(0, 5), "0 28 ") << "the strip is left free";
    // Every variant's cells while none is chosen: m4 names both siblings' products.
    EXPECT_EQ(cells(), (std::vector<std::string>{"3: X100 Camera", "3: M200 Camera", "3: X200 Camera",
                                                 "3: X100 Camera, X200 Camera", "3: M200 Camera"}));

    // Handel and its siblings mounted as well: every entry can be chosen.
    ASSERT_TRUE(cmd->mountPlanVariants(pp30, variantsOf(pp30, {L"Handel", L"Handel Nord", L"Handel Süd"})));
    // Rebuilt by hand to bring the newly mounted variants into the list. The argument keeps
    // whatever was chosen, as a rebuild without a change of document does.
    observer().buildVariantSelectionDropdown(true);
    EXPECT_EQ(entries()[4], "  Handel Nord (Deutsch)");
    EXPECT_EQ(entries()[5], "  Handel Süd (Deutsch)");
    // A sibling shows its own product in m4 and the shared m5, both marked as not Handel's.
    chooser().Select(4);
    EXPECT_EQ(cells(), (std::vector<std::string>{"3*: X100 Camera", "3*: M200 Camera"}));
    chooser().Select(5);
    EXPECT_EQ(cells(), (std::vector<std::string>{"3*: X200 Camera", "3*: M200 Camera"}));
    chooser().Select(3);
    // Handel is the variant its siblings are compared with. Being empty itself, it explains why
    // both cells of each sibling were highlighted above.
    EXPECT_EQ(cells(), (std::vector<std::string>{})) << "Handel itself has no cells of its own";
    // Moving to another market plan keeps the entry at the same index when there is one.
    EXPECT_TRUE(cmd->mountPlannedPage(plan(L"PP1")));
    select(L"SEC1", L"PP1");
    select(L"SEC4", L"PP30");
    chooser().Select(1);
    auto* tree = panel->findWidget(kinKOVAPublicationTreeWidgetID)->query<host::ui::TreeViewMgr>();
    // Stays -1 until a row is found whose first text begins with "4 ", and the assertion after the
    // loop stops the test before a row that does not exist is clicked. The check of the selection
    // after the click confirms that the row is PP1's.
    int32_t pp1 = -1;
    for (int32_t i = 0; i < tree->rowCount(); ++i)
        if (host::ui::utf8(tree->rows()[static_cast<size_t>(i)].texts.front()).rfind("4 ", 0) == 0)
            pp1 = i;
    ASSERT_GE(pp1, 0);
    host::ui::WidgetDriver user(panel, "publications");
    ASSERT_TRUE(user.clickRow(kinKOVAPublicationTreeWidgetID, pp1));
    EXPECT_EQ(goxKOVAPublicationViewUtils::getSelection().getObjectID(), L"PP1");
    // PP1 has an entry 1 as well, so the index is kept although it now stands for another variant:
    // "Standard" and no longer "Retail".
    EXPECT_EQ(chooser().GetSelected(), 1);
}

// An actual page with two previews or none has no page to show: the placeholder, nothing decoded;
// PP6's one preview is shown.
TEST_F(SummerPages, APageWithTwoPreviewsOrNoneShowsThePlaceholder)
{
    document({});
    const auto* preview = panel->findWidget(kinKOVAPagePreviewWidgetID)->query<IinKOVAPagePreviewData>();
    host::ui::ControlView& previewView = view(kinKOVAPagePreviewWidgetID);
    for (const wchar_t* id : {L"PP61", L"PP62"}) {
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(id));
        select(L"SEC4", id);
        // Makes sure the selection really arrived. Otherwise a failed selection would also leave
        // no page, and the checks below would pass for the wrong reason.
        EXPECT_EQ(goxKOVAPublicationViewUtils::getSelection().getObjectID(), id);
        EXPECT_FALSE(preview->havePage());
        const int32_t decodes = host::ImagePreviews::decodeCount();
        GraphicsPort port;
        previewView.Draw(&port);
        EXPECT_TRUE(PlannedPageDrawing::contains(port.operations(), "image 50x50")) << "the placeholder";
        EXPECT_EQ(host::ImagePreviews::decodeCount(), decodes);
    }
    // Going on to a page with exactly one preview in the same panel shows that the two pages
    // before have not left the data in a state without recovery.
    select(L"SEC3", L"PP6");
    EXPECT_TRUE(preview->havePage());
}

// PP60's cells of every kind, each with several texts, drawn in their kind's fill with every text
// on its own line; the tooltip holds them all. A grid too small for the object cell's three names
// shows their count instead.
TEST_F(SummerPages, CellsOfEveryKindAreFilledByKindAndShowEachOfTheirTexts)
{
    document({});
    // The grid alone fills the panel in this layout. At 600 × 800 each cell has the room for all
    // of its texts, so no count and no cut name appears in the first half.
    setLayout(0);
    view(kinKOVAPagesPanelWidgetID).SetFrame({0, 0, 600, 800});
    select(L"SEC4", L"PP60");
    ASSERT_EQ(cells(), (std::vector<std::string>{"2: Summer badge, Summer banner", "4: Check the prices, Photos to follow",
                                                 "3: 50 mm Lens, X100 Camera, X200 Camera",
                                                 "1: Free delivery, Summer offers"}));
    std::string svg;
    const std::vector<std::string> ops = drawGrid(&svg);
    for (const char* fill : {"setrgbcolor 0.8 0.8 0.8", "setrgbcolor 0.95 0.95 0.05", "setrgbcolor 0.6 0.8 1",
                             "setrgbcolor 0.745 0.824 0.922"})
        EXPECT_TRUE(PlannedPageDrawing::contains(ops, fill)) << fill;
    std::vector<std::string> drawn;
    for (const std::string& op : PlannedPageDrawing::withPrefix(ops, "drawstring '"))
        drawn.push_back(op.substr(12, op.find('\'', 12) - 12));
    EXPECT_EQ(drawn, (std::vector<std::string>{"Summer badge", "Summer banner", "Check the prices", "Photos to follow",
                                               "50 mm Lens", "X100 Camera", "X200 Camera", "Free delivery",
                                               "Summer offers"}));
    EXPECT_NE(svg.find(">Photos to follow<"), std::string::npos);
    const host::PMRect& frame = view(kinKOVAPlannedPageViewWidgetID).GetFrame();
    // The real data computes its boxes from the widget size, so the same size must be passed in as
    // was used for drawing, or the point would miss the cell.
    const host::PMPoint size{frame.Width(), frame.Height()};
    const host::PMRect object = data()->getCellRect(2, size);
    // Index 2 is the object cell in the list checked above. The point lies in the middle of its
    // width and 4 below its top, and this is asked before the grid shrinks, while the recorded
    // tooltips still fit these boxes.
    EXPECT_EQ(host::ui::utf8(data()->getTooltip({(object.left + object.right) / 2, object.top + 4}).text()),
              "50 mm Lens\nX100 Camera\nX200 Camera");

    // Small: only the object cell has room for a line, and it shows its count (cut to the width).
    view(kinKOVAPagesPanelWidgetID).SetFrame({0, 0, 80, 100});
    const std::vector<std::string> small = PlannedPageDrawing::withPrefix(drawGrid(), "drawstring");
    ASSERT_EQ(small.size(), 1u) << ::testing::PrintToString(small);
    // Checks just the number and the blank after it, because how much of the following word
    // survives the cut depends on the width of the cell.
    EXPECT_EQ(small[0].rfind("drawstring '3 ", 0), 0u) << small[0];
}

} // namespace inKOVAPagesPanelTest
