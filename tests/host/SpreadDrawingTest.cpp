// What kova-spread-svg draws, on small fixtures in the sample catalogue's first spread: a line
// whose text changes point size draws each run at its own size, and the items' numbers never
// stand over one another, however close the items' corners.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "host/HostText.h"
#include "host/SpreadDrawing.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"

namespace SpreadDrawingTest {

using namespace layout_test;
namespace {

struct DrawnText {
    std::vector<double> xs;
    double size;
    std::string text;
};

// The lines of text the drawing holds, each with its glyphs' x and its font size.
std::vector<DrawnText> drawnLines(const std::string& svg)
{
    static const std::regex line("<text class=\"line\" xml:space=\"preserve\" x=\"([^\"]*)\" y=\"[^\"]*\" "
                                 "font-family=\"[^\"]*\" font-size=\"([0-9.]+)\">([^<]*)</text>");
    std::vector<DrawnText> lines;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), line); it != std::sregex_iterator(); ++it) {
        DrawnText drawn{{}, std::stod((*it)[2]), (*it)[3]};
        std::istringstream in((*it)[1]);
        for (double x; in >> x;)
            drawn.xs.push_back(x);
        lines.push_back(drawn);
    }
    return lines;
}

struct Label {
    double x, y;
    std::string number;
};

std::vector<Label> drawnLabels(const std::string& svg)
{
    static const std::regex label("<text class=\"label\" x=\"([^\"]+)\" y=\"([^\"]+)\">([0-9]+)</text>");
    std::vector<Label> labels;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), label); it != std::sregex_iterator(); ++it)
        labels.push_back({std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
    return labels;
}

class SpreadDrawingTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        db = catalogue();
    }
    UID textFrame(const PMRect& bounds, const std::u16string& text)
    {
        const UID spline = TextFrames::CreateTextFrame(UIDRef(db, cat::kSpread1Layer1), bounds, 1);
        const UID story = TextFrames::storyOf(*db, spline);
        auto command = db->query<TextModelCmds>(story)->InsertCmd(UIDRef(db, story), 0, text);
        EXPECT_EQ(process(command.get()), kSuccess);
        return spline;
    }
    void pointSize(UID spline, int32_t start, int32_t length, double size)
    {
        const UID story = TextFrames::storyOf(*db, spline);
        const TextModelCmds& cmds = *db->query<TextModelCmds>(story);
        EXPECT_EQ(process(cmds.ApplyOverridesCmd(UIDRef(db, story), start, length, kCharStrandBoss,
                                                 {{kTextAttrPointSizeBoss, size}}).get()),
                  kSuccess);
    }
    std::string draw()
    {
        session.runIdleTasks();
        return SpreadDrawing::toSVG(*db, cat::kSpread1);
    }

    Database* db = nullptr;
};

// "Price: " at 10 pt, the price at 14 pt: the price's digits advance 7 pt, and are drawn at the
// size whose glyphs advance 7 pt, not spread apart at the label's size.
TEST_F(SpreadDrawingTest, EachRunOfALineIsDrawnAtItsOwnSize)
{
    const UID spline = textFrame({100, 100, 400, 200}, u"Price: 49.90 EUR");
    pointSize(spline, 0, 7, 10);
    pointSize(spline, 7, 5, 14);
    pointSize(spline, 12, 4, 8);
    const std::vector<DrawnText> lines = drawnLines(draw());
    std::vector<std::string> texts;
    for (const DrawnText& line : lines) {
        texts.push_back(line.text);
        // A glyph of the face is kMonoAdvance of its size wide: as wide as the composer's
        // advance of half the point size, where the run has no space.
        if (line.text.find(' ') == std::string::npos && line.xs.size() > 1) {
            for (size_t i = 1; i < line.xs.size(); ++i)
                EXPECT_NEAR(line.size * SpreadDrawing::kMonoAdvance, line.xs[i] - line.xs[i - 1], 0.01) << line.text;
        }
    }
    // The label, the price, the currency: the spaces between them show nothing.
    ASSERT_EQ(texts, (std::vector<std::string>{"Price:", "49.90", "EUR"}));
    EXPECT_NEAR(lines[0].size * SpreadDrawing::kMonoAdvance, 5, 0.01);
    EXPECT_NEAR(lines[1].size * SpreadDrawing::kMonoAdvance, 7, 0.01);
    EXPECT_NEAR(lines[2].size * SpreadDrawing::kMonoAdvance, 4, 0.01);
    // Each after the one before and its space (of the size before it).
    EXPECT_NEAR(lines[1].xs.front(), lines[0].xs.back() + 5 + 2.5, 0.01);
    EXPECT_NEAR(lines[2].xs.front(), lines[1].xs.back() + 7 + 2, 0.01);
}

// Text replaced after the story was composed, drawn before anything composed it again (no idle
// task ran): the drawing composes it, and shows the new text whole, its glyphs where they stand.
TEST_F(SpreadDrawingTest, AStoryEditedSinceItWasComposedIsDrawnAsItsTextIs)
{
    const UID spline = textFrame({100, 100, 400, 200}, u"X100 Camera");
    ASSERT_FALSE(drawnLines(draw()).empty());
    const UID story = TextFrames::storyOf(*db, spline);
    const TextModelCmds& cmds = *db->query<TextModelCmds>(story);
    ASSERT_EQ(process(cmds.DeleteCmd(UIDRef(db, story), 0, 11).get()), kSuccess);
    ASSERT_EQ(process(cmds.InsertCmd(UIDRef(db, story), 0, u"<KOVAREF A=\"attr.name\" />").get()), kSuccess);
    std::string drawn;
    for (const DrawnText& line : drawnLines(SpreadDrawing::toSVG(*db, cat::kSpread1))) {
        drawn += (drawn.empty() ? "" : " ") + line.text;
        ASSERT_GT(line.xs.size(), 1u);
        EXPECT_NEAR(line.xs[1] - line.xs[0], 6, 0.01) << line.text;  // 12 pt glyphs
    }
    EXPECT_EQ(drawn, "&lt;KOVAREF A=&quot;attr.name&quot; /&gt;");
}

// Items whose corners meet or lie a point or two apart, and a row of items closer together than
// their numbers are wide: no two numbers overlap, each stays on its item's top edge and at or
// right of its corner. A digit of the face is at most 0.64 em wide (DejaVu Sans: 0.636).
TEST_F(SpreadDrawingTest, ItemNumbersNeverOverlap)
{
    struct Case {
        const char* what;
        std::vector<PMRect> frames;
    };
    const Case cases[] = {
        {"a shared corner", {{100, 100, 200, 200}, {100, 100, 150, 150}, {100, 100, 120, 120}}},
        {"corners a point or two apart", {{100, 100, 200, 200}, {101, 102, 150, 150}, {102, 101, 160, 170}, {99, 100, 120, 120}}},
        {"a row closer than the numbers are wide",
         {{100, 300, 130, 330}, {106, 300, 136, 330}, {112, 300, 142, 330}, {118, 300, 148, 330}, {124, 300, 154, 330}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db = catalogue();
        std::map<std::string, PMRect> corners;
        for (const PMRect& bounds : c.frames) {
            const UID frame = makeFrame(*db, cat::kSpread1Layer1, bounds);
            ASSERT_NE(frame, kInvalidUID);
            corners[std::to_string(frame)] = pasteboard(*db, frame);
        }
        const std::vector<Label> labels = drawnLabels(draw());
        constexpr double kSize = 6, kDigit = 0.64 * kSize;
        size_t checked = 0;
        for (size_t i = 0; i < labels.size(); ++i) {
            const Label& a = labels[i];
            const auto corner = corners.find(a.number);
            if (corner != corners.end()) {
                ++checked;
                EXPECT_NEAR(a.y, corner->second.top + kSize, 0.01) << a.number;
                EXPECT_GE(a.x, corner->second.left) << a.number;
            }
            for (size_t j = 0; j < i; ++j) {
                const Label& b = labels[j];
                const bool apart = a.x >= b.x + kDigit * static_cast<double>(b.number.size()) ||
                                   b.x >= a.x + kDigit * static_cast<double>(a.number.size()) ||
                                   a.y >= b.y + kSize || b.y >= a.y + kSize;
                EXPECT_TRUE(apart) << a.number << " at (" << a.x << ", " << a.y << ") over " << b.number << " at ("
                                   << b.x << ", " << b.y << ")";
            }
        }
        EXPECT_EQ(checked, c.frames.size());
    }
}

} // namespace

} // namespace SpreadDrawingTest
