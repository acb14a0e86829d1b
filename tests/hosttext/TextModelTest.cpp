// Stories, their runs and the text commands: done, refused (nothing changed) and undone.
#include <filesystem>
#include <unistd.h>

#include "TextFixture.h"
#include "host/TextIterator.h"

namespace TextModelTest {

using namespace text_test;
namespace {

TEST_F(TextTest, NewStoryEndsInParagraphEndAndIsListed)
{
    const UID story = TextCommands::NewStory(*db, u"ab\rcd");
    ASSERT_NE(story, kInvalidUID);
    EXPECT_EQ(db->GetClass(story), kTextStoryBoss);
    // The given text lacks a CR at its end and the story adds one, which makes two paragraphs, ab
    // and cd.
    EXPECT_EQ(text(story), u"ab\rcd\r");
    EXPECT_EQ(model(story).paragraphs.size(), 2u);
    EXPECT_TRUE(model(story).consistent());
    EXPECT_EQ(model(story).paragraphAt(0).style, TextStyles::defaultParagraphStyle(*db));
    // A new document lists no story of its own, so the list holds just this one.
    EXPECT_EQ(db->query<StoryList>(db->GetRootUID())->stories, std::vector<UID>{story});
}

TEST_F(TextTest, InsertAndDeleteKeepRunsAndRefuseBadRanges)
{
    const UID story = TextCommands::NewStory(*db, u"one\rtwo");
    const UID head = style(kParaStyleBoss, u"Head");
    ASSERT_EQ(paraStyle(story, 0, 0, head), kSuccess);
    struct Case {
        const char* what;
        bool insert;
        int32_t at;
        int32_t n;
        const char16_t* s;
        ErrorCode code;
        const char16_t* after;
        size_t paragraphs;
    };
    // The story is o, n, e at 0 to 2, CR at 3, t, w, o at 4 to 6 and the final CR at 7. Inserting
    // at 7 is allowed, at 8 it would follow the final CR. Deleting 2 to 5 takes e, the CR and t,
    // which leaves onwo in one paragraph. Deleting 4 to 8 would take the final CR and is refused,
    // while a length of zero succeeds and changes nothing.
    const Case cases[] = {
        {"insert in a word", true, 1, 0, u"X", kSuccess, u"oXne\rtwo\r", 2},
        {"insert before the final CR", true, 7, 0, u"!", kSuccess, u"one\rtwo!\r", 2},
        {"insert splitting a paragraph", true, 2, 0, u"\r", kSuccess, u"on\re\rtwo\r", 3},
        {"insert past the final CR", true, 8, 0, u"X", kFailure, u"one\rtwo\r", 2},
        {"insert before the start", true, -1, 0, u"X", kFailure, u"one\rtwo\r", 2},
        {"delete joining paragraphs", false, 2, 3, nullptr, kSuccess, u"onwo\r", 1},
        {"delete the final CR", false, 4, 4, nullptr, kFailure, u"one\rtwo\r", 2},
        {"delete a negative length", false, 1, -1, nullptr, kFailure, u"one\rtwo\r", 2},
        {"delete nothing", false, 1, 0, nullptr, kSuccess, u"one\rtwo\r", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A sequence around each case lets the abort undo it, so all cases start from the same
        // text and the positions in the table stay valid.
        CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
        const ErrorCode code = c.insert ? insert(story, c.at, c.s) : remove(story, c.at, c.n);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(text(story), c.after);
        EXPECT_EQ(model(story).paragraphs.size(), c.paragraphs);
        EXPECT_TRUE(model(story).consistent());
        EXPECT_EQ(model(story).paragraphAt(0).style, head);  // the first joined paragraph wins
        CmdUtils::AbortCommandSequence(sequence);
        EXPECT_EQ(text(story), u"one\rtwo\r");
    }
}

TEST_F(TextTest, InsertedTextTakesTheFormattingBeforeIt)
{
    const UID story = TextCommands::NewStory(*db, u"abcd");
    ASSERT_EQ(charOverride(story, 0, 2, kTextAttrFontStyleBoss, std::u16string(u"Bold")), kSuccess);
    // Position 2 is the border between the bold ab and the plain cd. The new text joins the run
    // before it, which grows from 2 to 4, so no third run appears: Y at 3 is bold, c at 4 has no
    // value at all.
    ASSERT_EQ(insert(story, 2, u"XY"), kSuccess);
    EXPECT_EQ(model(story).charRuns.size(), 2u);
    EXPECT_EQ(model(story).charRuns[0].length, 4);
    EXPECT_EQ(std::get<std::u16string>(*TextStyles::resolve(*db, story, model(story), 3, kTextAttrFontStyleBoss)), u"Bold");
    EXPECT_EQ(TextStyles::resolve(*db, story, model(story), 4, kTextAttrFontStyleBoss), nullptr);
}

TEST_F(TextTest, AttributesResolveFromOverridesThenStylesThenStory)
{
    const UID story = TextCommands::NewStory(*db, u"abc\rdef");
    const UID body = style(kParaStyleBoss, u"Body", {{kTextAttrPointSizeBoss, 10.0}, {kTextAttrLeftIndentBoss, 6.0}});
    const UID big = style(kCharStyleBoss, u"Big", {{kTextAttrPointSizeBoss, 20.0}});
    // The range 0 to 7 touches both paragraphs, abc and def, so both take the style.
    ASSERT_EQ(paraStyle(story, 0, 7, body), kSuccess);
    ASSERT_EQ(charStyle(story, 1, 1, big), kSuccess);
    ASSERT_EQ(charOverride(story, 2, 1, kTextAttrPointSizeBoss, 30.0), kSuccess);
    TextAttributes own;
    own.attributes[kTextAttrTabListBoss] = std::vector<double>{50};
    ASSERT_EQ(TextCommands::SetAttributes(*db, story, own), kSuccess);
    // Valid for the checks that follow directly; after the next commands the model is looked up
    // again.
    const TextModel& m = model(story);
    // Three layers show in one word: a at 0 has only the paragraph style's 10, b at 1 the
    // character style's 20, and c at 2 the local 30, which beats both styles.
    EXPECT_EQ(TextStyles::pointSize(*db, story, m, 0), 10);
    EXPECT_EQ(TextStyles::pointSize(*db, story, m, 1), 20);
    EXPECT_EQ(TextStyles::pointSize(*db, story, m, 2), 30);
    // No leading is set in any layer, so it follows from the point size: 30 times 1.2 is 36.
    EXPECT_DOUBLE_EQ(TextStyles::leading(*db, story, m, 2), 36);
    EXPECT_EQ(TextStyles::number(*db, story, m, 5, kTextAttrLeftIndentBoss, 0), 6);
    // Neither the styles nor an override set tabs, so the value comes from the story's own
    // attributes, the last place looked at.
    EXPECT_EQ(std::get<std::vector<double>>(*TextStyles::resolve(*db, story, m, 5, kTextAttrTabListBoss)),
              std::vector<double>{50});

    // Applying a style with the clearing flag drops the local overrides; without it they stay.
    ASSERT_EQ(paraOverride(story, 0, 0, kTextAttrLeftIndentBoss, 9.0), kSuccess);
    ASSERT_EQ(paraStyle(story, 0, 0, body), kSuccess);
    EXPECT_EQ(TextStyles::number(*db, story, model(story), 0, kTextAttrLeftIndentBoss, 0), 9);
    ASSERT_EQ(paraStyle(story, 0, 0, body, true), kSuccess);
    EXPECT_EQ(TextStyles::number(*db, story, model(story), 0, kTextAttrLeftIndentBoss, 0), 6);
    // For characters kInvalidUID means no character style. With the flag the override of 30 goes
    // as well, and position 2 falls back to the paragraph style's 10.
    ASSERT_EQ(charStyle(story, 0, 3, kInvalidUID, true), kSuccess);
    EXPECT_EQ(TextStyles::pointSize(*db, story, model(story), 2), 10);
    // Styles are of their kind; a paragraph style cannot be applied as a character style.
    EXPECT_EQ(charStyle(story, 0, 1, body), kFailure);
    // A paragraph cannot be without a style, so the value that clears a character style is refused
    // here.
    EXPECT_EQ(paraStyle(story, 0, 1, kInvalidUID), kFailure);
}

TEST_F(TextTest, LockedStoryRefusesEveryTextCommand)
{
    const UID story = TextCommands::NewStory(*db, u"abc");
    const UID body = style(kParaStyleBoss, u"Body");
    ASSERT_EQ(TextCommands::SetLocked(*db, story, true), kSuccess);
    // The full text, next UID included: a refused command must not even use up a UID, so content()
    // would check too little.
    const std::string before = DocumentFile::toText(*db);
    EXPECT_EQ(insert(story, 0, u"x"), kFailure);
    EXPECT_EQ(remove(story, 0, 1), kFailure);
    EXPECT_EQ(paraStyle(story, 0, 1, body), kFailure);
    // Copying from the locked story still works; only the paste into it is refused.
    EXPECT_EQ(process(cmds(story).PasteCmd(ref(story), 0, CopyText(*db, story, 0, 2))), kFailure);
    EXPECT_EQ(TextCommands::DeleteStory(*db, story), kFailure);
    // DeleteStory was called directly and not through process(), so its error is cleared by hand.
    Session::current().SetGlobalErrorCode(kSuccess);
    EXPECT_EQ(DocumentFile::toText(*db), before);
    // Unlocking must work on a locked story, or the lock could not be lifted again.
    ASSERT_EQ(TextCommands::SetLocked(*db, story, false), kSuccess);
    EXPECT_EQ(insert(story, 0, u"x"), kSuccess);
}

TEST_F(TextTest, BreakDeleteStoryAndAbortRestoreEverything)
{
    const UID keep = TextCommands::NewStory(*db, u"keep");
    // Taken with content(), because the story created and undone below leaves its UID used.
    const std::string before = content();
    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    const UID story = TextCommands::NewStory(*db, u"abcdef");
    std::unique_ptr<Command> breakCmd = CmdUtils::CreateCommand(kInsertBreakCmdBoss);
    // An empty range gives the place of the break and the IntData its kind; the story to break is
    // the command's item.
    breakCmd->query<RangeData>()->Set(3, 3);
    breakCmd->query<IntData>()->Set(1);
    breakCmd->SetItemList(UIDList(db, {story}));
    ASSERT_EQ(CmdUtils::ProcessCommand(breakCmd.get()), kSuccess);
    // The literal is split because d, e and f are hexadecimal digits and would otherwise be read
    // as part of the \x1d escape.
    EXPECT_EQ(text(story), u"abc\x1d" u"def\r");
    // A change to the other story puts two stories into the sequence, so the abort has to restore
    // both the deleted and the edited one.
    EXPECT_EQ(insert(keep, 0, u">"), kSuccess);
    EXPECT_EQ(TextCommands::DeleteStory(*db, story), kSuccess);
    EXPECT_EQ(db->GetClass(story), kInvalidClass);
    EXPECT_EQ(db->query<StoryList>(db->GetRootUID())->stories, std::vector<UID>{keep});
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(content(), before);

    // A break of an unknown kind is refused.
    breakCmd = CmdUtils::CreateCommand(kInsertBreakCmdBoss);
    breakCmd->query<RangeData>()->Set(0, 0);
    breakCmd->query<IntData>()->Set(7);
    breakCmd->SetItemList(UIDList(db, {keep}));
    EXPECT_EQ(process(std::move(breakCmd)), kFailure);
}

TEST_F(TextTest, PasteAcrossDocumentsMatchesStylesByName)
{
    const UID source = TextCommands::NewStory(*db, u"Title\rBody text");
    const UID head = style(kParaStyleBoss, u"Group\uE00BHead", {{kTextAttrPointSizeBoss, 18.0}});
    const UID em = style(kCharStyleBoss, u"Em");
    ASSERT_EQ(paraStyle(source, 0, 0, head), kSuccess);
    ASSERT_EQ(charStyle(source, 6, 4, em), kSuccess);
    // Made while the source document is current. The 15 characters leave out the final CR, so the
    // last paragraph of the copy, Body text, is not closed.
    auto copy = CopyText(*db, source, 0, 15);

    Database* other = Session::current().newDocument();
    Database* mine = db;
    // The helpers look things up in db, so it has to point to the other document while the target
    // is built and checked.
    db = other;
    // A style of the same name stands ready in the target with a UID of its own; the paste must
    // use it and not add a second Em.
    const UID existing = style(kCharStyleBoss, u"Em");
    const UID target = TextCommands::NewStory(*other, u"[]");
    ASSERT_EQ(process(cmds(target).PasteCmd(ref(target), 1, copy)), kSuccess);
    EXPECT_EQ(text(target), u"[Title\rBody text]\r");
    // Group and Head do not exist in the target, so the paste has to create the style along with
    // its size of 18.
    const UID pastedHead = model(target).paragraphAt(0).style;
    EXPECT_EQ(TextStyles::name(*other, pastedHead), u"Group\uE00BHead");
    EXPECT_EQ(TextStyles::pointSize(*other, target, model(target), 0), 18);
    // Pasted at 1, the text moves by one: Body, at 6 to 9 in the source, is at 7 to 10 here.
    EXPECT_EQ(model(target).charRunAt(8).style, existing);
    EXPECT_EQ(model(target).paragraphAt(9).style, TextStyles::defaultParagraphStyle(*other));
    EXPECT_TRUE(model(target).consistent());
    Session::current().closeDocument(other);
    // TearDown closes db. Without this it would close the other document a second time and leave
    // the test's own open.
    db = mine;
}

TEST_F(TextTest, InlineAnchorsFollowTheirCharacters)
{
    TextModel m;
    ASSERT_TRUE(m.insert(0, U"a\uFFFCb\uFFFC"));
    // The model keeps one entry for each U+FFFC in text order, so these two belong to the anchors
    // at 1 and 3.
    m.inlines = {7, 9};
    // The new anchor lands between the two, so its entry must go between 7 and 9. It has no object
    // yet and gets kInvalidUID.
    ASSERT_TRUE(m.insert(2, U"\uFFFC"));
    EXPECT_EQ(m.inlines, (std::vector<UID>{7, kInvalidUID, 9}));
    std::vector<UID> removed;
    // Takes a, the anchor of 7 and the empty one. Only 7 is reported, as the empty anchor has no
    // object to hand back. What is left starts with b at 0, and the anchor of 9 moves to 1.
    ASSERT_TRUE(m.remove(0, 3, &removed));
    EXPECT_EQ(removed, std::vector<UID>{7});
    EXPECT_EQ(m.inlineAt(1), 9u);
    EXPECT_EQ(m.inlineAt(0), kInvalidUID);
}

TEST_F(TextTest, StoriesAndStylesSurviveSaveAndReopen)
{
    const UID story = TextCommands::NewStory(*db, u"Grüße \U0001F600\rzwei");
    const UID em = style(kCharStyleBoss, u"Em", {{kTextAttrFontStyleBoss, std::u16string(u"Italic")}});
    ASSERT_EQ(charStyle(story, 0, 3, em), kSuccess);
    // Position 9 is the w of zwei, since the emoji counts as one and the CR is 7. One attribute
    // and one raw tag go on the same run, so both kinds must survive the file.
    ASSERT_EQ(process(cmds(story).ApplyOverridesCmd(ref(story), 9, 2, kCharStrandBoss,
                                                     {{kTextAttrPointSizeBoss, 9.5}}, {{u"cColor", u"Red"}})),
              kSuccess);
    // Locking comes last because a locked story refuses the edits above; it also puts the flag
    // into the saved file.
    ASSERT_EQ(TextCommands::SetLocked(*db, story, true), kSuccess);
    // A name of this process's own, so that two runs of the suite side by side do not meet.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("text-roundtrip-" + std::to_string(::getpid()) + ".kdoc")).string();
    std::string error;
    ASSERT_TRUE(Session::current().saveDocumentAs(*db, path, error)) << error;
    Database* copy = Session::current().openDocument(path, error, true);
    ASSERT_NE(copy, nullptr) << error;
    EXPECT_TRUE(copy->sameContent(*db));
    EXPECT_EQ(DocumentFile::toText(*copy), DocumentFile::toText(*db));
    Session::current().closeDocument(copy);
    std::filesystem::remove(path);

    // A story whose runs do not cover its text is refused with the object named.
    std::string broken = DocumentFile::toText(*db);
    // The character runs are 3, 6, 2 and 2 long, 13 in all like the text; the six are the unstyled
    // characters from 3 to 8. Writing 5 instead makes them cover only 12. The pattern is 11
    // characters long and so is its replacement.
    const size_t at = broken.find("\"length\": 6");
    ASSERT_NE(at, std::string::npos);
    broken.replace(at, 11, "\"length\": 5");
    EXPECT_EQ(DocumentFile::fromText(broken, Session::current().registry(), Session::current().commands().journal(), error),
              nullptr);
    EXPECT_NE(error.find("object " + std::to_string(story)), std::string::npos) << error;
    std::filesystem::remove(path);
}

} // namespace
} // namespace TextModelTest

namespace TextModelTest {
namespace {

TEST_F(TextTest, IteratorAndComposeScannerReadTheStory)
{
    const UID story = TextCommands::NewStory(*db, u"a\U0001F600b");
    ASSERT_EQ(charOverride(story, 1, 1, kTextAttrPointSizeBoss, 20.0), kSuccess);
    std::u32string read;
    for (TextIterator it(&model(story), 0); !it.IsEnd(); ++it)
        read += *it;
    EXPECT_EQ(read, U"a\U0001F600b\r");
    TextIterator it(&model(story), 2);
    // Moves past either end stop there: 2 plus 10 gives 4, the position after the final CR, where
    // reading yields 0, and 4 minus 9 gives 0.
    it += 10;
    EXPECT_EQ(it.Position(), 4);
    EXPECT_EQ(*it, 0u);
    it += -9;
    EXPECT_EQ(it.Position(), 0);
    EXPECT_TRUE(TextIterator(nullptr, 3).IsEnd());

    const ComposeScanner* scanner = db->query<ComposeScanner>(story);
    ASSERT_NE(scanner, nullptr);
    EXPECT_EQ(std::get<double>(*scanner->QueryAttributeAt(*db, story, 1, kTextAttrPointSizeBoss)), 20);
    // Without a value in any layer the scanner returns null, and so it does for position 9, past
    // the end of the story.
    EXPECT_EQ(scanner->QueryAttributeAt(*db, story, 2, kTextAttrPointSizeBoss), nullptr);
    EXPECT_EQ(scanner->QueryAttributeAt(*db, story, 9, kTextAttrPointSizeBoss), nullptr);
}

} // namespace
} // namespace TextModelTest

namespace TextModelTest {
namespace {

// Chunks of eight, weighing their value: many chunks from a few items.
struct ValueWeight {
    int64_t operator()(int value) const { return value; }
};
using SmallList = host::ChunkedList<int, ValueWeight, 8>;

// Runs random edits on the chunked list and on a vector side by side and compares them after each
// step, weights included.
TEST(ChunkedListTest, EditsMatchAPlainListAndCopiesKeepTheirItems)
{
    SmallList list;
    std::vector<int> plain;
    // A fixed seed makes a failing step repeat. The unsigned arithmetic may wrap, and the low
    // eight bits are dropped because they vary least in such a generator.
    uint32_t seed = 7;
    auto next = [&seed](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    for (int step = 0; step < 400; ++step) {
        // The bound is the size plus one, so appending at the end is among the cases, as is an
        // empty list.
        const size_t at = next(static_cast<uint32_t>(plain.size()) + 1);
        const size_t length = std::min<size_t>(next(step % 50 == 0 ? 40 : 4), plain.size() - at);
        // Up to 29 items in every third step need more than one chunk of eight; the smaller edits
        // mostly stay within a chunk or two.
        std::vector<int> items(next(step % 3 == 0 ? 30 : 5));
        for (int& item : items)
            item = static_cast<int>(next(3)) + 1;
        // The copy is taken before the edit and compared after it, so an edit that reached into
        // chunks shared with the copy would show.
        const SmallList before = list;
        const std::vector<int> plainBefore = plain;
        list.replace(at, length, items.data(), items.size());
        plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(at), plain.begin() + static_cast<std::ptrdiff_t>(at + length));
        plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(at), items.begin(), items.end());

        ASSERT_EQ(std::vector<int>(list.begin(), list.end()), plain) << "step " << step;
        ASSERT_EQ(std::vector<int>(before.begin(), before.end()), plainBefore) << "step " << step;
        int64_t weight = 0;
        for (size_t i = 0; i < plain.size(); ++i) {
            ASSERT_EQ(list[i], plain[i]);
            ASSERT_EQ(list.weightBefore(i), weight);
            // Asks for the last unit of weight that belongs to item i. With items 2 and 3, item 1
            // has 2 before it and covers 2 to 4, so asking for 4 must give item 1 and 2. Values
            // from 1 to 3 ensure that an item has such a unit.
            ASSERT_EQ(list.findWeight(weight + plain[i] - 1), std::make_pair(i, weight));
            weight += plain[i];
        }
        ASSERT_EQ(list.totalWeight(), weight);
        if (!plain.empty()) {
            // A weight past the end gives the last item; an empty list has none, hence the guard.
            ASSERT_EQ(list.findWeight(weight + 5).first, plain.size() - 1);
        }
    }
    EXPECT_EQ(list.slice(3, 4), std::vector<int>(plain.begin() + 3, plain.begin() + 7));
}

// A story longer than a few chunks of text and runs: edits across chunk ends keep the text, one
// paragraph per CR and the formatting where it was, and aborting brings the story back.
TEST_F(TextTest, EditsOfALongStoryKeepItConsistent)
{
    std::u16string plain;
    for (int i = 0; i < 300; ++i)
        plain += u"paragraph " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u" of a long story\r";
    // NewStory adds the final CR, so it is left off here and the story's text equals plain again.
    const UID story = TextCommands::NewStory(*db, plain.substr(0, plain.size() - 1));
    ASSERT_EQ(charOverride(story, 1000, 3000, kTextAttrPointSizeBoss, 20.0), kSuccess);
    // A copy, not a reference, so the edits below cannot change what the end of the test compares
    // with.
    const TextModel original = model(story);

    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    struct Edit {
        bool insert;
        int32_t at;
        int32_t n;
        const char16_t* s;
    };
    // The enlarged range starts as 1000 to 4000. Three characters at 1023 make its end 4003,
    // deleting 900 to 1200 leaves 900 to 3703, two CRs at 0 give 902 to 3705, the deletion at 5000
    // lies behind it, two characters at 3500 give an end of 3707, and deleting 10 to 1510 leaves
    // 10 to 2207.
    const Edit edits[] = {
        {true, 1023, 0, u"x\ry"}, {false, 900, 300, nullptr}, {true, 0, 0, u"\r\r"},
        {false, 5000, 2, nullptr}, {true, 3500, 0, u"\uFFFCz"}, {false, 10, 1500, nullptr},
    };
    for (const Edit& e : edits) {
        ASSERT_EQ(e.insert ? insert(story, e.at, e.s) : remove(story, e.at, e.n), kSuccess);
        if (e.insert)
            plain.insert(static_cast<size_t>(e.at), e.s);
        else
            plain.erase(static_cast<size_t>(e.at), static_cast<size_t>(e.n));
        // The positions fit both texts because plain holds no surrogate pairs: one UTF-16 unit is
        // one code point throughout.
        ASSERT_EQ(text(story), plain);
        ASSERT_TRUE(model(story).consistent());
        EXPECT_EQ(model(story).paragraphs.size(), static_cast<size_t>(std::count(plain.begin(), plain.end(), u'\r')));
    }
    // 1000 to 4000 were enlarged; after the edits that range is 10 to 2207.
    EXPECT_EQ(model(story).charRunAt(9).overrides.count(kTextAttrPointSizeBoss), 0u);
    EXPECT_EQ(model(story).charRunAt(10).overrides.count(kTextAttrPointSizeBoss), 1u);
    EXPECT_EQ(model(story).charRunAt(2206).overrides.count(kTextAttrPointSizeBoss), 1u);
    EXPECT_EQ(model(story).charRunAt(2207).overrides.count(kTextAttrPointSizeBoss), 0u);
    // The anchor put in at 3500 survives the last deletion, which ends at 1510.
    EXPECT_EQ(model(story).inlines.size(), 1u);
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_TRUE(model(story) == original);
}

} // namespace
} // namespace TextModelTest
