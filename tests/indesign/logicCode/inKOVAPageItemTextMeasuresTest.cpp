// Measures of story text over stand-in compositions (a glyph advances half its point size, a line
// is 1.2 times it high, its baseline at its bottom) and fitting text frames to their text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IinKOVASplitSettings.h"
#include "SplitSettingsRecorder.h"
#include "TextFrameDocs.h"
#include "host/TextAttributes.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemTextHelper.h"
#include "support/CachedLog.h"

namespace inKOVAPageItemTextMeasuresTest {

using namespace textdocs;

namespace {

using Rect = goxSpaceUsageModel::Rectangle;

// The split settings the recorder was told, without its resets and positions.
std::vector<std::string> fitSplitCalls()
{
    std::vector<std::string> split;
    for (const std::string& call : kovatest::splitSettingsCalls())
        if (call.rfind("split ", 0) == 0)
            split.push_back(call);
    return split;
}

class MeasuresTest : public TextFrameDocTest {
protected:
    void apply(UID story, int32_t at, int32_t n, ClassID strand, AttributeList list)
    {
        auto command = db->query<TextModelCmds>(story)->ApplyOverridesCmd(UIDRef(db, story), at, n, strand, list);
        ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    }
    // The frame's rectangle on the pasteboard.
    PMRect board(UID spline) const { return layout_test::pasteboard(*db, spline); }
    double height(UID spline) const { return board(spline).Height(); }
    bool overflows(UID spline) const { return inKOVAPageItemTextHelper(UIDRef(db, spline)).getOverflow(); }
    void fitHeight(UID spline, int canSplit = 0)
    {
        goxKOVAPageItemDataHolder data;
        data.fitHeightToContent = true;
        data.setCanSplit(canSplit);
        inKOVAPageItemHelper(UIDRef(db, spline)).setKOVAPageItemData(data);
    }
};

void expectRects(const std::vector<Rect>& actual, const std::vector<Rect>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].fLeft, expected[i].fLeft, 1e-9) << i;
        EXPECT_NEAR(actual[i].fTop, expected[i].fTop, 1e-9) << i;
        EXPECT_NEAR(actual[i].fRight, expected[i].fRight, 1e-9) << i;
        EXPECT_NEAR(actual[i].fBottom, expected[i].fBottom, 1e-9) << i;
    }
}

TEST_F(MeasuresTest, TheAreasARangeCovers)
{
    // "cd" at 24 pt between 12-pt text: three touching runs on one 28.8-pt line.
    const UID wide = textFrame({100, 100, 400, 300});
    insert(storyOf(wide), 0, u"abcdef");
    apply(storyOf(wide), 2, 2, kCharStrandBoss, {{kTextAttrPointSizeBoss, 24.0}});
    const PMRect b = board(wide);
    inKOVAPageItemTextHelper helper(UIDRef(db, wide));
    expectRects(helper.getSpaceUsage(0, 5), {Rect(b.left, b.top, b.left + 48, b.top + 28.8)});
    expectRects(helper.getSpaceUsage(1, 3), {Rect(b.left + 6, b.top, b.left + 36, b.top + 28.8)});

    // Fifteen glyphs in a 60-pt column: two lines, one area each; an end beyond the text is cut
    // at its end, a start after it covers nothing.
    const UID narrow = textFrame({100, 400, 160, 500});
    insert(storyOf(narrow), 0, std::u16string(15, u'a'));
    const PMRect n = board(narrow);
    inKOVAPageItemTextHelper lines(UIDRef(db, narrow));
    const std::vector<Rect> two = {Rect(n.left, n.top, n.left + 60, n.top + 14.4),
                                   Rect(n.left, n.top + 14.4, n.left + 30, n.top + 28.8)};
    expectRects(lines.getSpaceUsage(0, 14), two);
    expectRects(lines.getSpaceUsage(0, 1000), two);
    EXPECT_TRUE(lines.getSpaceUsage(20, 30).empty());
}

TEST_F(MeasuresTest, TheWidthTheParagraphsNeedOnOneLine)
{
    // 25 glyphs wrapped over three lines (60 + 60 + 30) and a paragraph of two.
    const UID spline = textFrame({100, 100, 160, 400});
    const UID story = storyOf(spline);
    insert(story, 0, std::u16string(25, u'a') + u"\rbb");
    inKOVAPageItemTextHelper helper(UIDRef(db, spline));
    EXPECT_DOUBLE_EQ(helper.getUsedWidth(), 150);
    // A left indent of 10 narrows the lines (8 + 8 + 8 + 1 glyphs) and counts once.
    apply(story, 0, 0, kParaStrandBoss, {{kTextAttrLeftIndentBoss, 10.0}});
    EXPECT_DOUBLE_EQ(helper.getUsedWidth(), 160);
    // The second paragraph wins when it is wider.
    apply(story, 26, 0, kParaStrandBoss, {{kTextAttrLeftIndentBoss, 200.0}});
    EXPECT_DOUBLE_EQ(helper.getUsedWidth(), 212);
    EXPECT_DOUBLE_EQ(inKOVAPageItemTextHelper(UIDRef::gNull).getUsedWidth(), 0);
}

TEST_F(MeasuresTest, ParagraphIndents)
{
    const UID spline = textFrame({100, 100, 400, 300});
    const UID story = storyOf(spline);
    insert(story, 0, u"one\rtwo");
    const TextModel* model = db->query<TextModel>(story);
    const auto indents = [&] { return inKOVAPageItemBaseTextHelper::getParaIndents(model, 4, 8); };
    // The flag on, no tab stops anywhere, no first-line indent: 12.7 mm.
    apply(story, 4, 0, kParaStrandBoss, {{kTextAttrIndentFlagBoss, 1.0}});
    EXPECT_NEAR(indents(), 36, 1e-9);
    apply(story, 4, 0, kParaStrandBoss, {{kTextAttrLeftIndentBoss, 20.0}, {kTextAttrFirstLineIndentBoss, 5.0}});
    EXPECT_NEAR(indents(), 31, 1e-9);
    // The paragraph style's tab stops, then the story's.
    const UID tabbed = [&] {
        TextAttributes data;
        data.attributes[kTextAttrTabListBoss] = std::vector<double>{50, 80};
        return TextCommands::CreateStyle(*db, kParaStyleBoss, u"Tabbed", &data);
    }();
    auto styleCmd = db->query<TextModelCmds>(story)->ApplyStyleCmd(UIDRef(db, story), 4, 0, tabbed, kParaStrandBoss, false);
    ASSERT_EQ(CmdUtils::ProcessCommand(styleCmd.get()), kSuccess);
    EXPECT_NEAR(indents(), 45, 1e-9);
    change([&] { db->modify<TextAttributes>(story)->attributes[kTextAttrTabListBoss] = std::vector<double>{24}; });
    EXPECT_NEAR(indents(), 19, 1e-9);
    // A right indent above the left one, or the flag off: the left indent less the first-line one.
    apply(story, 4, 0, kParaStrandBoss, {{kTextAttrRightIndentBoss, 30.0}});
    EXPECT_NEAR(indents(), 15, 1e-9);
    apply(story, 4, 0, kParaStrandBoss, {{kTextAttrRightIndentBoss, 0.0}, {kTextAttrIndentFlagBoss, 0.0}});
    EXPECT_NEAR(indents(), 15, 1e-9);
    // The first paragraph has none of it.
    EXPECT_NEAR(inKOVAPageItemBaseTextHelper::getParaIndents(model, 0, 4), 0, 1e-9);
}

TEST_F(MeasuresTest, ColumnWidthAndTheLastIndexShown)
{
    const struct {
        int32_t columns;
        double fixed;
        double width;
    } cases[] = {{3, 0, 92}, {1, 0, 300}, {2, 50, 50}};
    for (const auto& c : cases) {
        const UID spline = textFrame({100, 100, 400, 200}, c.columns);
        if (c.fixed > 0) {
            ASSERT_EQ(TextFrames::SetOptions(*db, spline, c.columns, 12, c.fixed, {}), kSuccess);
        }
        EXPECT_DOUBLE_EQ(inKOVAPageItemTextHelper(UIDRef(db, spline)).getFrameWidth(), c.width) << c.columns;
    }
    EXPECT_DOUBLE_EQ(inKOVAPageItemTextHelper(UIDRef::gNull).getFrameWidth(), 0);

    // Two lines of ten glyphs show; the rest is overset.
    const UID small = textFrame({100, 300, 160, 330});
    insert(storyOf(small), 0, std::u16string(40, u'a'));
    EXPECT_EQ(inKOVAPageItemTextHelper(UIDRef(db, small)).getLastShownTextIndex(), 20);
}

class FitTest : public MeasuresTest {
protected:
    void SetUp() override
    {
        MeasuresTest::SetUp();
        ASSERT_TRUE(kovatest::registerSplitSettingsRecorder(session));
        kovatest::splitSettingsCalls().clear();
    }
};

TEST_F(FitTest, AFrameShrinksToItsTextAndTellsTheSplitSettingsFirst)
{
    // 120 glyphs in 300-pt lines: three lines, 43.2 pt.
    const UID spline = textFrame({100, 100, 400, 400});
    insert(storyOf(spline), 0, std::u16string(120, u'a'));
    fitHeight(spline, 1);
    inKOVAPageItemTextHelper helper(UIDRef(db, spline));
    EXPECT_TRUE(helper.isSetHeightToContent());
    EXPECT_TRUE(helper.adjust(0));
    EXPECT_NEAR(height(spline), 43.2, 1e-9);
    EXPECT_FALSE(overflows(spline));
    EXPECT_EQ(fitSplitCalls(), std::vector<std::string>{"split 11"});
    // Fitted already: the same height again, no change.
    EXPECT_FALSE(helper.adjust(0));
    EXPECT_NEAR(height(spline), 43.2, 1e-9);

    // Insets of 5 at top and bottom: the text overflows, and a limit above the frame's bottom
    // leaves it so.
    ASSERT_EQ(TextFrames::SetOptions(*db, spline, 1, 12, 0, {0, 5, 0, 5}), kSuccess);
    EXPECT_FALSE(helper.adjust(0));
    EXPECT_TRUE(overflows(spline));
    // With room below it grows, then shrinks: the first line starts below the frame's top, so the
    // depth is the last baseline, and the insets are added.
    EXPECT_TRUE(helper.adjust(board(spline).top + 200));
    EXPECT_NEAR(height(spline), 53.2, 1e-9);
    EXPECT_FALSE(overflows(spline));
}

TEST_F(FitTest, FramesThatAreNotFittedStayAsTheyAre)
{
    const UID plain = textFrame({100, 100, 400, 400});
    insert(storyOf(plain), 0, u"abc");
    const UID empty = textFrame({100, 500, 400, 600});
    fitHeight(empty);
    const UID first = textFrame({500, 100, 560, 130});
    const UID last = textFrame({500, 200, 560, 400});
    link(first, last);
    insert(storyOf(first), 0, std::u16string(60, u'a'));
    fitHeight(first);
    for (UID spline : {plain, empty, first}) {
        const PMRect before = board(spline);
        inKOVAPageItemTextHelper helper(UIDRef(db, spline));
        EXPECT_FALSE(helper.isSetHeightToContent()) << spline;
        EXPECT_FALSE(helper.adjust(0)) << spline;
        EXPECT_EQ(board(spline), before) << spline;
    }
    EXPECT_TRUE(fitSplitCalls().empty());
    // The thread's last frame is fitted.
    fitHeight(last);
    EXPECT_TRUE(inKOVAPageItemTextHelper(UIDRef(db, last)).adjust(0));
    EXPECT_FALSE(overflows(last));
}

TEST_F(FitTest, ColumnsAreAveragedAndTheSearchEndsWithoutOverflow)
{
    // Three columns of 15 glyphs. Nine lines of text: measured in the first column alone
    // (129.6 pt), averaged to 43.2, where three lines per column hold them.
    const UID nine = textFrame({100, 100, 400, 400}, 3);
    insert(storyOf(nine), 0, std::u16string(135, u'a'));
    fitHeight(nine);
    EXPECT_TRUE(inKOVAPageItemTextHelper(UIDRef(db, nine)).adjust(0));
    EXPECT_NEAR(height(nine), 43.2, 1e-9);
    EXPECT_FALSE(overflows(nine));

    // Ten lines: the average (48) holds nine; the search adds the first line's height (62.4
    // fits), then halves back: 48 no, 55.2 no, 58.8 yes, 57.0 no, and keeps 58.8.
    const UID ten = textFrame({100, 450, 400, 750}, 3);
    insert(storyOf(ten), 0, std::u16string(150, u'a'));
    fitHeight(ten);
    markCommands();
    EXPECT_TRUE(inKOVAPageItemTextHelper(UIDRef(db, ten)).adjust(0));
    EXPECT_NEAR(height(ten), 58.8, 1e-9);
    EXPECT_FALSE(overflows(ten));
}

TEST_F(FitTest, GrowingToTheLimitAndFramesOnNoPage)
{
    // Three lines in a 20-pt frame: more height helps. With the limit 100 pt below its top it
    // grows, then shrinks to what the text uses.
    const UID spline = textFrame({100, 100, 400, 120});
    insert(storyOf(spline), 0, std::u16string(120, u'a'));
    fitHeight(spline);
    inKOVAPageItemTextHelper helper(UIDRef(db, spline));
    EXPECT_TRUE(helper.adjust(board(spline).top + 100));
    EXPECT_NEAR(height(spline), 43.2, 1e-9);
    // A limit too high for all of it: the frame keeps the limit's bottom.
    const UID tight = textFrame({100, 300, 400, 320});
    insert(storyOf(tight), 0, std::u16string(120, u'a'));
    fitHeight(tight);
    EXPECT_TRUE(inKOVAPageItemTextHelper(UIDRef(db, tight)).adjust(board(tight).top + 30));
    EXPECT_NEAR(height(tight), 30, 1e-9);
    EXPECT_TRUE(overflows(tight));

    // On the pasteboard, on no page: ten lines in three columns measured at their average (48),
    // where nine fit; without a page height to search up to, the frame keeps that though the
    // text overflows.
    const UID away = textFrame({-400, 0, -100, 200}, 3);
    insert(storyOf(away), 0, std::u16string(150, u'a'));
    fitHeight(away);
    EXPECT_TRUE(inKOVAPageItemTextHelper(UIDRef(db, away)).adjust(0));
    EXPECT_NEAR(height(away), 48, 1e-9);
    EXPECT_TRUE(overflows(away));
}

TEST_F(FitTest, BreakModesAtAnIndex)
{
    const UID spline = textFrame({100, 100, 400, 400});
    const UID story = storyOf(spline);
    insert(story, 0, u"ab\rcd\ref");
    apply(story, 3, 0, kParaStrandBoss, {{kTextAttrBreakBeforeBoss, 2.0}});
    apply(story, 5, 1, kCharStrandBoss, {{kTextAttrBreakAfterBoss, 3.0}});
    const TextModel* model = db->query<TextModel>(story);
    const struct {
        long index;
        int mode;
    } cases[] = {{3, 2}, {4, 2}, {6, 3}, {1, 0}, {0, 0}, {9, 0}, {100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(inKOVAPageItemTextHelper::getBreakLocation(c.index, model), c.mode) << c.index;
}

} // namespace

} // namespace inKOVAPageItemTextMeasuresTest
