// The text frame helper over stand-in text frames: the text range a frame shows (columns, threads,
// overset), the index under a point, overset states with and without probing, frame heights, the
// frames of a story, copying a story's text, insets and the right-to-left flag; the text branch
// of the model factory.
#include <gtest/gtest.h>

#include <memory>

#include "TextFrameDocs.h"
#include "goxPageItemText.h"
#include "host/LayoutEngine.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemDataPersist.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemTextHelper.h"
#include "support/CachedLog.h"

namespace inKOVAPageItemTextHelperTest {

using namespace textdocs;

namespace {

struct Range {
    long first, last, storyLast, lastShown;
    friend bool operator==(const Range&, const Range&) = default;
};

Range rangeOf(const inKOVAPageItemTextHelper& helper)
{
    Range r{};
    long threadStart = -1;
    helper.getTextRange(r.first, r.last, r.storyLast, &threadStart, &r.lastShown);
    EXPECT_EQ(threadStart, 0);
    return r;
}

void PrintTo(const Range& r, std::ostream* os)
{
    *os << "{" << r.first << ", " << r.last << ", " << r.storyLast << ", " << r.lastShown << "}";
}

class TextHelperTest : public TextFrameDocTest {
protected:
    // Two threaded frames of two columns of five glyphs and two lines each, with 60 glyphs: each
    // frame shows 20, the last 20 are overset.
    void overflowingThread()
    {
        a = textFrame({100, 100, 174, 130}, 2);
        b = textFrame({100, 200, 174, 230}, 2);
        link(a, b);
        insert(storyOf(a), 0, std::u16string(60, u'a'));
    }
    UID a = kInvalidUID, b = kInvalidUID;
};

TEST_F(TextHelperTest, TheRangeAFrameShowsEndsWithItsLastColumnOrWithTheStory)
{
    overflowingThread();
    // The first frame ends with its second column; the thread's last frame with the story, though
    // text is overset; what it shows ends with its span.
    EXPECT_EQ(rangeOf(inKOVAPageItemTextHelper(UIDRef(db, a))), (Range{0, 20, 60, 20}));
    EXPECT_EQ(rangeOf(inKOVAPageItemTextHelper(UIDRef(db, b))), (Range{20, 60, 60, 40}));
    // A frame of one column that shows its whole story.
    const UID single = textFrame({300, 100, 400, 200});
    insert(storyOf(single), 0, u"abc");
    EXPECT_EQ(rangeOf(inKOVAPageItemTextHelper(UIDRef(db, single))), (Range{0, 3, 3, 3}));
    // No text frame: all zero, asserted.
    kovatest::CachedLog log;
    const UID empty = frame(*db, layer, {10, 10, 50, 50});
    EXPECT_EQ(rangeOf(inKOVAPageItemTextHelper(UIDRef(db, empty))), (Range{0, 0, 0, 0}));
    EXPECT_EQ(log.count("frame"), 1u);
}

TEST_F(TextHelperTest, TheIndexUnderAPointStaysInsideTheStory)
{
    const UID single = textFrame({300, 100, 400, 200});
    insert(storyOf(single), 0, u"abc");
    inKOVAPageItemTextHelper helper(UIDRef(db, single));
    const PMRect board = layout_test::pasteboard(*db, single);
    EXPECT_EQ(helper.getInsertPos(board.right + 500, board.bottom + 500), 3);  // never the length 4
    EXPECT_EQ(helper.getInsertPos(board.left, board.top + 2), 0);
    EXPECT_EQ(helper.getInsertPos(board.left + 6.5, board.top + 2), 1);
    EXPECT_EQ(inKOVAPageItemTextHelper(UIDRef::gNull).getInsertPos(0, 0), 0);
}

TEST_F(TextHelperTest, OversetStatesAndTheProbeRestoresTheLastFrame)
{
    overflowingThread();
    const UID fits = textFrame({300, 100, 400, 200});
    insert(storyOf(fits), 0, u"abc");
    EXPECT_EQ(inKOVAPageItemTextHelper(UIDRef(db, fits)).getOversetState(false), 2);
    EXPECT_EQ(inKOVAPageItemTextHelper(UIDRef(db, fits)).getOversetState(true), 2);
    inKOVAPageItemTextHelper first(UIDRef(db, a));
    EXPECT_EQ(first.getOversetState(false), 1);
    const PMRect before = layout_test::pasteboard(*db, b);
    EXPECT_EQ(first.getOversetState(), 1);  // more height in the last frame takes more text
    EXPECT_EQ(layout_test::pasteboard(*db, b), before);
    EXPECT_EQ(rangeOf(first), (Range{0, 20, 60, 20}));

    // A frame alone: the probe enlarges it and gives it back its height.
    const UID alone = textFrame({300, 300, 400, 330});
    insert(storyOf(alone), 0, std::u16string(40, u'b'));
    EXPECT_EQ(inKOVAPageItemTextHelper(UIDRef(db, alone)).getOversetState(false), 1);
    const PMRect aloneBefore = layout_test::pasteboard(*db, alone);
    EXPECT_EQ(inKOVAPageItemTextHelper(UIDRef(db, alone)).getOversetState(true), 1);
    EXPECT_EQ(layout_test::pasteboard(*db, alone), aloneBefore);
    EXPECT_EQ(inKOVAPageItemTextHelper(UIDRef::gNull).getOversetState(true), 0);
}

TEST_F(TextHelperTest, FrameHeightsChangeOnlyBeyondTheTolerance)
{
    const UID spline = textFrame({100, 100, 200, 200});
    const UIDRef tf(db, multiColumn(spline));
    EXPECT_DOUBLE_EQ(inKOVAPageItemTextHelper::getFrameHeight(tf), 100);
    EXPECT_DOUBLE_EQ(inKOVAPageItemTextHelper::getPageHeight(UIDRef(db, spline)), 792);
    markCommands();
    EXPECT_TRUE(inKOVAPageItemTextHelper::setFrameHeight(100 + 5e-9, tf));
    EXPECT_EQ(commandsSinceMark(), 0u);
    EXPECT_TRUE(inKOVAPageItemTextHelper::setFrameHeight(150, tf));
    EXPECT_EQ(commandsSinceMark(), 1u);
    EXPECT_DOUBLE_EQ(layout_test::pasteboard(*db, spline).Height(), 150);
    // A frame on the pasteboard lies on no page.
    const UID away = textFrame({-140, 0, -20, 50});
    EXPECT_DOUBLE_EQ(inKOVAPageItemTextHelper::getPageHeight(UIDRef(db, away)), 0);
}

TEST_F(TextHelperTest, TheFramesOfAStoryEachOnceAndCopiedText)
{
    overflowingThread();
    const std::vector<goxPageItemIDData> parts = inKOVAPageItemTextHelper(UIDRef(db, b)).getParts();
    ASSERT_EQ(parts.size(), 2u);  // four columns, two frames
    EXPECT_EQ(parts[0], goxPageItemIDData(UIDRef(db, a)));
    EXPECT_EQ(parts[1], goxPageItemIDData(UIDRef(db, b)));

    const UID source = textFrame({300, 100, 400, 200});
    const UID target = textFrame({300, 300, 400, 400});
    const UID empty = textFrame({300, 500, 400, 600});
    insert(storyOf(source), 0, u"xyz");
    insert(storyOf(target), 0, u"12");
    inKOVAPageItemTextHelper into(UIDRef(db, target));
    markCommands();
    inKOVAPageItemTextHelper(UIDRef(db, empty)).copyInto(&into, 0, 0);
    EXPECT_EQ(commandsSinceMark(), 0u);  // an empty story pastes nothing
    const PMRect board = layout_test::pasteboard(*db, target);
    inKOVAPageItemTextHelper(UIDRef(db, source)).copyInto(&into, board.right + 50, board.top + 2);
    EXPECT_EQ(toUTF16(db->query<TextModel>(storyOf(target))->text), u"12xyz\r");
}

TEST_F(TextHelperTest, InsetsAndTheRightToLeftFlag)
{
    const UID spline = textFrame({100, 100, 300, 300});
    ASSERT_EQ(TextFrames::SetOptions(*db, spline, 1, 12, 0, {5, 10, 15, 20}), kSuccess);
    inKOVAPageItemTextHelper helper(UIDRef(db, spline));
    EXPECT_DOUBLE_EQ(helper.getLeftRightInsets(), 20);
    EXPECT_DOUBLE_EQ(helper.getTopBottomInsets(), 30);
    EXPECT_FALSE(helper.isRightToLeft());
    goxKOVAPageItemDataHolder data;
    data.rightToLeft = true;
    inKOVAPageItemHelper(UIDRef(db, spline)).setKOVAPageItemData(data);
    EXPECT_TRUE(helper.isRightToLeft());
    EXPECT_EQ(helper.getFrameUIDRef(), UIDRef(db, multiColumn(spline)));
    EXPECT_EQ(helper.getTextModel(), db->query<TextModel>(storyOf(spline)));
}

TEST_F(TextHelperTest, PlainAndRawReadsExportableRunsAndTheStoryLock)
{
    const UID spline = textFrame({100, 100, 400, 300});
    const UID story = storyOf(spline);
    // An element's markers around "cd", an inline anchor, a tab and a character beyond U+FFFF.
    insert(story, 0, u"ab\xfeff" u"cd\xfeff\xfffc\t\U0001F600e");
    inKOVAPageItemTextHelper helper(UIDRef(db, spline));
    const long end = length(story) - 1;
    EXPECT_EQ(helper.getText(0, end, false), L"abcd&lt;FFCC&gt;\t\U0001F600e");
    EXPECT_EQ(helper.getRawText(0, end), L"ab\xfeff" L"cd\xfeff\xfffc\t\U0001F600e");
    EXPECT_EQ(helper.getText(3, 3, false), L"");
    EXPECT_EQ(helper.getText(5, 2, false), L"");

    using Ranges = goxPageItemTextHelper::RangeList;
    struct Case {
        long start, end;
        Ranges expected;
    };
    // Markers at 2 and 5, the anchor at 6, the tab at 7 (no split).
    const Case cases[] = {{0, end, {{0, 2}, {3, 5}, {7, end}}},
                          {0, 6, {{0, 2}, {3, 5}}},  // ends on special characters: no pair after them
                          {3, 3, {{3, 3}}},
                          {7, 9, {{7, 9}}}};
    for (const Case& c : cases)
        EXPECT_EQ(helper.getExportableRanges(c.start, c.end), c.expected) << c.start << "-" << c.end;

    EXPECT_TRUE(helper.canModify());
    change([&] { db->modify<TextModel>(story)->locked = true; });
    EXPECT_FALSE(helper.canModify());
    EXPECT_FALSE(inKOVAPageItemTextHelper(UIDRef::gNull).canModify());

    std::wstring tagged = L"<pstyle:Body>text";
    helper.removeUnwantedFormatting(tagged, false);
    EXPECT_EQ(tagged, L"<pstyle:Body>text");
    helper.removeUnwantedFormatting(tagged, true);
    EXPECT_EQ(tagged, L"text");
}

TEST_F(TextHelperTest, TheFactoryMakesTextItemsOfTextFrames)
{
    const UID spline = textFrame({100, 100, 300, 300});
    std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(UIDRef(db, spline));
    auto* text = dynamic_cast<goxPageItemText*>(item.get());
    ASSERT_NE(text, nullptr);
    auto* helper = dynamic_cast<inKOVAPageItemTextHelper*>(text->getPageItemTextHelper());
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->getPageItemRef(), UIDRef(db, spline));
    EXPECT_TRUE(inKOVAPageItemHelper(UIDRef(db, spline)).equals(item->getHelper()));
}

}  // namespace

} // namespace inKOVAPageItemTextHelperTest
