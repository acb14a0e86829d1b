// The composer over parcels given as rectangles: the layout the rules predict, damage from the
// first affected frame, hit tests and the idle task.
#include <random>

#include "TextFixture.h"

namespace ComposerTest {

using namespace text_test;
namespace {

Parcel parcel(double width, double height, int32_t frame = 0, int32_t page = 0)
{
    return Parcel{PMRect{0, 0, width, height}, frame, page};
}

class ComposerTest : public TextTest {
protected:
    void TearDown() override
    {
        TextEngine::current().setInlineSize(nullptr);
        TextTest::TearDown();
    }
    const StoryComposition& compose(UID story, std::vector<Parcel> parcels)
    {
        TextEngine::current().setParcels(*db, story, std::move(parcels));
        EXPECT_TRUE(TextEngine::current().recompose(*db, story));
        return *TextEngine::current().composition(*db, story);
    }
    // The lines as "text|parcel" for comparing with the expected layout.
    std::vector<std::string> lines(UID story)
    {
        std::vector<std::string> out;
        const StoryComposition& c = *TextEngine::current().composition(*db, story);
        for (const WaxLine& line : c.lines) {
            std::string s;
            for (char32_t ch : model(story).text.substr(line.start, line.length))
                s += ch == U'\r' ? '/' : ch < 0x20 ? '#' : ch < 0x80 ? static_cast<char>(ch) : '?';
            out.push_back(s + "|" + std::to_string(line.parcel));
        }
        return out;
    }
    // The lines with their places and sizes, the parcels' text and the composition's ends.
    std::vector<std::string> layout(UID story)
    {
        const StoryComposition& c = *TextEngine::current().composition(*db, story);
        std::vector<std::string> out = lines(story);
        for (const WaxLine& line : c.lines)
            out.push_back(std::to_string(line.x) + "," + std::to_string(line.y) + "," + std::to_string(line.width) +
                          "," + std::to_string(line.height));
        for (const ParcelText& text : c.parcelText)
            out.push_back(std::to_string(text.start) + "+" + std::to_string(text.span) + "@" +
                          std::to_string(text.firstLine) + "x" + std::to_string(text.lineCount));
        out.push_back(std::to_string(c.composedTo) + "/" + std::to_string(c.textLength) + " " +
                      std::to_string(c.firstEmptyParcel));
        return out;
    }
    // Composes the story from its damage on, then whole again: the same layout.
    void expectAsComposedWhole(UID story)
    {
        ASSERT_TRUE(TextEngine::current().recompose(*db, story));
        const std::vector<std::string> resumed = layout(story);
        TextEngine::current().damageAll(*db);
        ASSERT_TRUE(TextEngine::current().recompose(*db, story));
        EXPECT_EQ(resumed, layout(story));
    }
};

using Lines = std::vector<std::string>;

TEST_F(ComposerTest, LinesWrapAsTheRulesSay)
{
    struct Case {
        const char* what;
        const char16_t* text;
        double width;
        Lines expected;
    };
    // 12 pt: a glyph advances 6, a space 3; lines are 14.4 high.
    const Case cases[] = {
        {"after the last space that fits", u"aaaa bbbb cccc", 60, {"aaaa bbbb |0", "cccc/|0"}},
        {"after the last character that fits", u"abcdefghijklm", 30, {"abcde|0", "fghij|0", "klm/|0"}},
        {"trailing spaces hang", u"aaaaaaaaaa     b", 60, {"aaaaaaaaaa     |0", "b/|0"}},
        {"one character at least", u"ab", 3, {"a|0", "b/|0"}},
        {"paragraph ends end lines", u"a\r\rb", 60, {"a/|0", "/|0", "b/|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UID story = TextCommands::NewStory(*db, c.text);
        compose(story, {parcel(c.width, 1000)});
        EXPECT_EQ(lines(story), c.expected);
    }
    const UID story = TextCommands::NewStory(*db, u"aaaa bbbb cccc");
    const StoryComposition& c = compose(story, {parcel(60, 1000)});
    EXPECT_DOUBLE_EQ(c.lines[0].y, 14.4);
    EXPECT_DOUBLE_EQ(c.lines[1].y, 28.8);
    EXPECT_DOUBLE_EQ(c.lines[0].height, 14.4);
    EXPECT_DOUBLE_EQ(c.lines[0].width, 54);
    EXPECT_FALSE(c.overset());
}

TEST_F(ComposerTest, ParcelsBreaksAndOverset)
{
    // Parcels 30 high hold two lines (28.8); frames 0 and 1 on page 0, frame 2 on page 1.
    const std::vector<Parcel> parcels = {parcel(60, 30, 0, 0), parcel(60, 30, 0, 0), parcel(60, 30, 1, 0),
                                         parcel(60, 30, 2, 1)};
    struct Case {
        const char* what;
        const char16_t* text;
        int breakMode;  // break-before of the second paragraph
        Lines expected;
        bool overset;
    };
    const Case cases[] = {
        {"lines fill parcels in order", u"a\rb\rc\rd\re\rf\rg\rh\ri", 0,
         {"a/|0", "b/|0", "c/|1", "d/|1", "e/|2", "f/|2", "g/|3", "h/|3"}, true},
        {"a column break", u"a\x1d" u"b\rc", 0, {"a#|0", "b/|1", "c/|1"}, false},
        {"a frame break", u"a\x1e" u"b", 0, {"a#|0", "b/|2"}, false},
        {"a page break", u"a\x1f" u"b", 0, {"a#|0", "b/|3"}, false},
        {"break-before mode 2", u"a\rb", 2, {"a/|0", "b/|1"}, false},
        {"break-before mode 3", u"a\rb", 3, {"a/|0", "b/|2"}, false},
        {"break-before mode 4", u"a\rb", 4, {"a/|0", "b/|3"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UID story = TextCommands::NewStory(*db, c.text);
        if (c.breakMode) {
            ASSERT_EQ(paraOverride(story, 2, 0, kTextAttrBreakBeforeBoss, double(c.breakMode)), kSuccess);
        }
        const StoryComposition& composed = compose(story, parcels);
        EXPECT_EQ(lines(story), c.expected);
        EXPECT_EQ(composed.overset(), c.overset);
    }
    // A break after a character (the keep attribute) acts like break-before on what follows.
    const UID story = TextCommands::NewStory(*db, u"a\rb");
    ASSERT_EQ(charOverride(story, 1, 1, kTextAttrBreakAfterBoss, 3.0), kSuccess);
    compose(story, parcels);
    EXPECT_EQ(lines(story), (Lines{"a/|0", "b/|2"}));
    // A line taller than every parcel is overset.
    ASSERT_EQ(charOverride(story, 0, 3, kTextAttrPointSizeBoss, 100.0), kSuccess);
    EXPECT_TRUE(compose(story, parcels).overset());
}

TEST_F(ComposerTest, IndentsTabsAndInlineItems)
{
    const UID story = TextCommands::NewStory(*db, u"aaaa aaaa aaaa\ra\tb\u00fc\tc");
    ASSERT_EQ(paraOverride(story, 0, 0, kTextAttrLeftIndentBoss, 6.0), kSuccess);
    ASSERT_EQ(paraOverride(story, 0, 0, kTextAttrFirstLineIndentBoss, 12.0), kSuccess);
    ASSERT_EQ(paraOverride(story, 0, 0, kTextAttrRightIndentBoss, 6.0), kSuccess);
    ASSERT_EQ(paraOverride(story, 15, 0, kTextAttrTabListBoss, std::vector<double>{50}), kSuccess);
    const StoryComposition& c = compose(story, {parcel(72, 1000)});
    // First line: 72 − 6 − 12 − 6 = 48 wide from x 18; later lines 54 wide from x 6.
    EXPECT_EQ(lines(story), (Lines{"aaaa |0", "aaaa aaaa/|0", "a#b?#|0", "c/|0"}));
    EXPECT_DOUBLE_EQ(c.lines[0].x, 18);
    EXPECT_DOUBLE_EQ(c.lines[1].x, 6);
    // Tab to the stop at 50, then to the next 36 after it (72).
    EXPECT_DOUBLE_EQ(c.lines[2].advances[1], 44);
    EXPECT_DOUBLE_EQ(c.lines[2].advances[4], 72 - 62);

    // An inline item advances its width and makes its line as high as itself.
    TextEngine::current().setInlineSize([](const Database&, UID, int32_t, UID) { return PMPoint{40, 30}; });
    const UID inlineStory = TextCommands::NewStory(*db, u"ab\uFFFCcd");
    const StoryComposition& withInline = compose(inlineStory, {parcel(60, 1000)});
    EXPECT_EQ(lines(inlineStory), (Lines{"ab?c|0", "d/|0"}));
    EXPECT_DOUBLE_EQ(withInline.lines[0].width, 58);
    EXPECT_DOUBLE_EQ(withInline.lines[0].height, 30);
    EXPECT_DOUBLE_EQ(withInline.lines[1].y, 44.4);
}

TEST_F(ComposerTest, HitTestAnswersTheNearestGlyphBoundary)
{
    const UID story = TextCommands::NewStory(*db, u"abcdef ghijkl");
    compose(story, {Parcel{PMRect{100, 0, 142, 30}, 0, 0}, Parcel{PMRect{150, 0, 192, 30}, 0, 0}});
    // Line 1 "abcdef " from x 100, line 2 "ghijkl" below it; nothing in the second column.
    EXPECT_EQ(TextEngine::current().hitTest(*db, story, 0, {100, 5}), 0);
    EXPECT_EQ(TextEngine::current().hitTest(*db, story, 0, {108, 5}), 1);
    EXPECT_EQ(TextEngine::current().hitTest(*db, story, 0, {110, 5}), 2);
    EXPECT_EQ(TextEngine::current().hitTest(*db, story, 0, {500, 20}), 13);
    EXPECT_EQ(TextEngine::current().hitTest(*db, story, 1, {90, -50}), 0);
    EXPECT_EQ(TextEngine::current().hitTest(*db, kInvalidUID, 0, {0, 0}), -1);
}

TEST_F(ComposerTest, EditsDamageFromTheirFrameAndQueriesAnswerTheLastComposition)
{
    // Ten frames of one parcel, two lines each; the story's own last paragraph is overset.
    std::u16string text;
    for (int i = 0; i < 20; ++i)
        text += u"line\r";
    const UID story = TextCommands::NewStory(*db, text);
    std::vector<Parcel> parcels;
    for (int32_t frame = 0; frame < 10; ++frame)
        parcels.push_back(parcel(60, 30, frame, frame));
    compose(story, parcels);
    TextCounters& counters = TextEngine::current().counters();

    // An edit in the last frame's second paragraph: only that paragraph is composed again.
    ASSERT_EQ(insert(story, 95, u"x"), kSuccess);
    EXPECT_TRUE(TextEngine::current().isDamaged(*db, story));
    EXPECT_EQ(TextEngine::current().composition(*db, story)->lines[19].length, 5);  // the last composition
    uint64_t before = counters.lines;
    ASSERT_TRUE(TextEngine::current().recompose(*db, story));
    EXPECT_EQ(counters.lines - before, 1u);
    EXPECT_EQ(TextEngine::current().composition(*db, story)->lines[19].length, 6);

    // Text added to the overset paragraph changes no line.
    ASSERT_EQ(insert(story, 101, u"more"), kSuccess);
    before = counters.lines;
    ASSERT_TRUE(TextEngine::current().recompose(*db, story));
    EXPECT_FALSE(TextEngine::current().isDamaged(*db, story));
    EXPECT_EQ(counters.lines - before, 0u);
    EXPECT_EQ(TextEngine::current().composition(*db, story)->textLength, 106);
    ASSERT_EQ(remove(story, 101, 4), kSuccess);

    // An edit in frame 3 composes frames 3 to 9.
    ASSERT_EQ(remove(story, 30, 1), kSuccess);
    before = counters.lines;
    Session::current().runIdleTasks();
    EXPECT_FALSE(TextEngine::current().isDamaged(*db, story));
    EXPECT_EQ(counters.lines - before, 14u);

    // An aborted edit leaves the composition unsure of the text: it is composed whole again.
    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(insert(story, 0, u"\r"), kSuccess);
    CmdUtils::AbortCommandSequence(sequence);
    before = counters.lines;
    ASSERT_TRUE(TextEngine::current().recompose(*db, story));
    EXPECT_EQ(counters.lines - before, 20u);
    EXPECT_EQ(lines(story)[0], "line/|0");

    // Changed parcels damage from the first that changed; a style change damages everything.
    parcels[8].bounds.right = 30;
    TextEngine::current().setParcels(*db, story, parcels);
    before = counters.lines;
    ASSERT_TRUE(TextEngine::current().recompose(*db, story));
    EXPECT_EQ(counters.lines - before, 4u);
    TextAttributes bigger;
    bigger.attributes[kTextAttrPointSizeBoss] = 6.0;
    ASSERT_EQ(TextCommands::SetAttributes(*db, TextStyles::defaultParagraphStyle(*db), bigger), kSuccess);
    EXPECT_TRUE(TextEngine::current().isDamaged(*db, story));
    const uint64_t compositions = counters.compositions;
    Session::current().runIdleTasks();
    EXPECT_EQ(counters.compositions, compositions + 1);
    EXPECT_EQ(lines(story).size(), 21u);
    EXPECT_FALSE(TextEngine::current().composition(*db, story)->overset());
    EXPECT_EQ(TextEngine::current().composition(*db, story)->parcelText[0].lineCount, 4u);
}

// Whatever point composition resumes at after edits, the lines are those a story of the same text
// composed whole gets: edits at the start, in the middle and at the end of paragraphs, paragraphs
// joined and split, breaks, text appended in and beyond the last frame, and text taken out again.
TEST_F(ComposerTest, ComposingAgainAfterEditsGivesTheLinesOfAWholeComposition)
{
    // Three frames: two columns 60 wide, then one 90 wide; three lines (43.2) fit each.
    const std::vector<Parcel> parcels = {parcel(60, 45, 0, 0), parcel(60, 45, 0, 0), parcel(90, 45, 1, 0),
                                         parcel(90, 45, 2, 1)};
    const UID story = TextCommands::NewStory(*db, u"aaa bbb\rccc ddd eee fff\rggg");
    compose(story, parcels);
    struct Edit {
        const char* what;
        int32_t at;
        int32_t removed;
        std::u16string inserted;
    };
    const std::vector<Edit> edits = {
        {"a wrapping paragraph first", 0, 0, u"aaaa bbbb cccc\r"},
        {"a line's first word shortened to fit the line before", 11, 3, u""},
        {"a paragraph appended", 39, 0, u"\rhhh iii jjj"},
        {"a word into a paragraph", 16, 0, u"xxxxxxx "},
        {"a paragraph end taken out", 27, 1, u""},
        {"a paragraph split", 32, 0, u"\r"},
        {"a column break", 42, 0, u"\x001D"},
        {"many paragraphs appended into overset", 54, 0, u"\rk\rl\rm\rn\ro\rp\rq\rr\rs\rt\ru"},
        {"text appended to the overset paragraph", 75, 0, u"vvv www"},
        {"a paragraph removed from the middle", 20, 8, u""},
        {"the last paragraphs shortened", 52, 10, u""},
        {"the start changed", 0, 3, u"z"},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        const int32_t length = model(story).TotalLength();
        ASSERT_LE(edit.at + edit.removed, length - 1);
        if (edit.removed > 0) {
            ASSERT_EQ(remove(story, edit.at, edit.removed), kSuccess);
        }
        if (!edit.inserted.empty()) {
            ASSERT_EQ(insert(story, edit.at, edit.inserted), kSuccess);
        }
        ASSERT_TRUE(TextEngine::current().recompose(*db, story));

        std::u16string all = text(story);
        all.pop_back();  // a new story brings its own paragraph end
        const UID whole = TextCommands::NewStory(*db, all);
        compose(whole, parcels);
        const StoryComposition& a = *TextEngine::current().composition(*db, story);
        const StoryComposition& b = *TextEngine::current().composition(*db, whole);
        EXPECT_EQ(lines(story), lines(whole));
        ASSERT_EQ(a.lines.size(), b.lines.size());
        for (size_t i = 0; i < a.lines.size(); ++i) {
            EXPECT_EQ(a.lines[i].parcel, b.lines[i].parcel) << i;
            EXPECT_DOUBLE_EQ(a.lines[i].y, b.lines[i].y) << i;
            EXPECT_DOUBLE_EQ(a.lines[i].x, b.lines[i].x) << i;
            EXPECT_DOUBLE_EQ(a.lines[i].width, b.lines[i].width) << i;
        }
        ASSERT_EQ(a.parcelText.size(), b.parcelText.size());
        for (size_t p = 0; p < a.parcelText.size(); ++p) {
            EXPECT_EQ(a.parcelText[p].start, b.parcelText[p].start) << p;
            EXPECT_EQ(a.parcelText[p].span, b.parcelText[p].span) << p;
            EXPECT_EQ(a.parcelText[p].firstLine, b.parcelText[p].firstLine) << p;
            EXPECT_EQ(a.parcelText[p].lineCount, b.parcelText[p].lineCount) << p;
        }
        EXPECT_EQ(a.composedTo, b.composedTo);
        EXPECT_EQ(a.textLength, b.textLength);
        EXPECT_EQ(a.firstEmptyParcel, b.firstEmptyParcel);
        EXPECT_EQ(a.overset(), b.overset());
    }
}

// Inside a paragraph, composition resumes after the lines made from characters before an edit
// alone, the character a line stopped at included (a word that did not fit may fit once it is
// shorter). The lines are those composing the story whole again gives, in columns of different
// widths, and a paste whose first paragraph brings its own formatting composes the lines of the
// paragraph before it again.
TEST_F(ComposerTest, EditsInsideAParagraphComposeFromTheFirstLineTheyReach)
{
    const std::vector<Parcel> parcels = {parcel(60, 45, 0, 0), parcel(90, 45, 0, 0), parcel(60, 100, 1, 0)};
    // "aaa bb c " (45) fills the first line: the third "d" after it does not fit.
    const UID story = TextCommands::NewStory(*db, u"aaa bb c ddd eee fff ggg hhh iii jjj kkk lll mmm nnn");
    compose(story, parcels);
    const TextCounters& counters = TextEngine::current().counters();
    struct Edit {
        const char* what;
        int32_t at;  // -1: before the story's end
        int32_t removed;
        std::u16string inserted;
        uint64_t mostLines;  // lines composed again at most; 0: any
    };
    const std::vector<Edit> edits = {
        {"the letter of a word that did not fit taken out: the word fits the line before", 11, 1, u"", 0},
        {"text appended to the paragraph", -1, 0, u" ooo ppp", 2},
        {"more text appended", -1, 0, u" qqq", 2},
        {"a character into the middle of a line", 20, 0, u"x", 0},
        {"a paragraph end into a line", 30, 0, u"\r", 0},
        {"that paragraph end taken out again", 30, 1, u"", 0},
        {"a column break", 25, 0, u"\x001D", 0},
        {"text removed across lines", 8, 20, u"", 0},
        {"text appended into the last frame", -1, 0, u" rrr sss ttt uuu vvv www", 0},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        const int32_t at = edit.at < 0 ? model(story).TotalLength() - 1 : edit.at;
        if (edit.removed > 0) {
            ASSERT_EQ(remove(story, at, edit.removed), kSuccess);
        }
        if (!edit.inserted.empty()) {
            ASSERT_EQ(insert(story, at, edit.inserted), kSuccess);
        }
        const uint64_t before = counters.lines;
        ASSERT_TRUE(TextEngine::current().recompose(*db, story));
        if (edit.mostLines > 0) {
            EXPECT_LE(counters.lines - before, edit.mostLines);
            EXPECT_GE(lines(story).size(), 5u);
        }
        expectAsComposedWhole(story);
    }

    {
        // A word that did not fit the last line of a wide frame, broken in a narrow one: the
        // narrow frame's first lines end before the edit that lets the word fit the wide frame.
        SCOPED_TRACE("a word shortened to fit the frame before");
        const std::vector<Parcel> frames = {parcel(90, 15, 0, 0), parcel(12, 200, 1, 0)};
        const UID broken = TextCommands::NewStory(*db, u"aaaaaaaaa kkkkkk zz");
        compose(broken, frames);
        ASSERT_EQ(lines(broken)[1], "kk|1");
        ASSERT_EQ(remove(broken, 14, 1), kSuccess);
        expectAsComposedWhole(broken);
        EXPECT_EQ(lines(broken)[0], "aaaaaaaaa kkkkk |0");
    }

    SCOPED_TRACE("a paste whose first paragraph is indented");
    const UID other = TextCommands::NewStory(*db, u"zz\ryy");
    ASSERT_EQ(paraOverride(other, 0, 0, kTextAttrLeftIndentBoss, 12.0), kSuccess);
    ASSERT_EQ(process(cmds(story).PasteCmd(ref(story), 22, CopyText(*db, other, 0, 3))), kSuccess);
    expectAsComposedWhole(story);
}

// Random inserts and deletions of words, spaces, paragraph ends and column breaks, one or a few
// before each composition, some of them aborted: composing from the damage on gives the layout of
// composing whole, over columns and frames of different widths with overset text.
TEST_F(ComposerTest, RandomEditsComposeAsTheWholeStoryDoes)
{
    const std::vector<Parcel> parcels = {parcel(60, 45, 0, 0), parcel(90, 45, 0, 0), parcel(36, 60, 1, 0),
                                         parcel(120, 60, 2, 1)};
    const UID story = TextCommands::NewStory(*db, u"aaa bb c ddd\reee fff ggggggggggg hh\riii");
    compose(story, parcels);
    std::mt19937 random(63);
    auto below = [&](int32_t n) { return n > 0 ? static_cast<int32_t>(random() % static_cast<uint32_t>(n)) : 0; };
    const std::u16string pieces[] = {u"x", u"yy ", u" ", u"zzzzzzz", u"\r", u"\x001D", u"ab cd ef gh", u"  "};
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        const bool aborted = below(10) == 0;
        CommandSequence* sequence = aborted ? CmdUtils::BeginAbortableCmdSeq() : nullptr;
        for (int edits = 1 + below(3); edits > 0; --edits) {
            const int32_t length = model(story).TotalLength();
            if (below(3) == 0 && length > 1) {
                const int32_t at = below(length - 1);
                ASSERT_EQ(remove(story, at, 1 + below(std::min(12, length - 1 - at))), kSuccess);
            } else {
                ASSERT_EQ(insert(story, below(length), pieces[below(8)]), kSuccess);
            }
        }
        if (sequence)
            CmdUtils::AbortCommandSequence(sequence);
        if (model(story).TotalLength() > 400) {
            ASSERT_EQ(remove(story, 0, 200), kSuccess);
        }
        expectAsComposedWhole(story);
        if (HasFailure())
            break;
    }
}

} // namespace
} // namespace ComposerTest
