// Server text written into stand-in stories: plain text by one insert, values tagged as
// reference elements, the neighbours of the insertion point unchanged.
#include <gtest/gtest.h>

#include <string>

#include "TextFrameDocs.h"
#include "goxConvDetail.h"
#include "goxKOVAStringUtils.h"
#include "goxStringToKOVA.h"
#include "goxXMLElement.h"
#include "host/DocumentFile.h"
#include "host/HostIDs.h"
#include "host/HyperlinkTable.h"
#include "host/ProgressBar.h"
#include "host/StyleInfo.h"
#include "host/TaggedText.h"
#include "host/TextStyles.h"
#include "inKOVALogicID.h"
#include "inKOVAPageItemTextHelper.h"
#include "inKOVATextImportData.h"
#include "support/CachedLog.h"
#include "inKOVATextIterator.h"

namespace inKOVAStoryWriteTest {

using namespace textdocs;

// Fixture for tests that write into one story at a time. `helperWith` must run first: it sets
// `spline` and `story`, and the accessors for characters and styles read whatever story was set
// last.
class StoryWriteTest : public TextFrameDocTest {
protected:
    inKOVAPageItemTextHelper helperWith(const std::u16string& text)
    {
        // Each call makes a new frame with its own story and points the fixture at it. Tests that
        // loop over values therefore start from fresh text, while the earlier frames stay in the
        // document along with anything document-wide, such as hyperlinks.
        spline = textFrame({100, 100, 400, 400});
        story = storyOf(spline);
        insert(story, 0, text);
        return inKOVAPageItemTextHelper(UIDRef(db, spline));
    }
    // The result is the raw text: the U+FEFF markers of XML elements and the story's closing
    // carriage return are part of it, so expected strings have to include them.
    std::u32string chars() const { return db->query<TextModel>(story)->text.str(); }
    const TextModel& model() const { return *db->query<TextModel>(story); }
    UID charStyleAt(int32_t at) const { return model().charRunAt(at).style; }
    UID paraStyleAt(int32_t at) const { return model().paragraphAt(at).style; }
    std::u16string styleName(UID style) const
    {
        const StyleInfo* info = db->query<StyleInfo>(style);
        return info ? info->name : u"";
    }
    // The document as its file gives it, without the next UID (undone creations leave it used).
    std::string content() const
    {
        std::string text = DocumentFile::toText(*db);
        // The text is cut from the key up to the line break, which stays. The key has to be
        // present: if it were not found, `erase` would get a position past the end and throw.
        const size_t at = text.find("\"nextUID\"");
        return text.erase(at, text.find('\n', at) - at);
    }
    TaggedTextExportPrefs prefs() const
    {
        // A copy is returned, so a value taken before an import can still be compared after the
        // import has changed and restored the preferences.
        return *session.appDatabase().query<TaggedTextExportPrefs>(session.appDatabase().GetRootUID());
    }
    size_t storyCount() const { return db->query<StoryList>(db->GetRootUID())->stories.size(); }
    void TearDown() override
    {
        // Injected failures, unavailable classes and the import provider's static failure code
        // could outlast a test that stops at a failed assertion. They are cleared before the base
        // class tears down, so its own work does not run into them.
        session.commands().clearInjectedFailures();
        session.registry().clearUnavailable();
        TaggedTextImportProvider::setImportFailure(kSuccess);
        TextFrameDocTest::TearDown();
    }
    static goxXMLElement ref(const wchar_t* attribute)
    {
        goxXMLElement element;
        element.setElement(L"KOVAREF");
        element.setAttrValue(L"A", std::wstring(attribute));
        return element;
    }

    UID spline = kInvalidUID, story = kInvalidUID;
};

TEST_F(StoryWriteTest, PlainTextGoesInAsCharactersWithThePlainPreparation)
{
    inKOVAPageItemTextHelper helper = helperWith(u"left right");
    markCommands();
    // The value loses its escape and its two-character line break: "\>" becomes ">" and CR LF
    // becomes a single CR. All of it goes in with one command.
    EXPECT_TRUE(helper.insertText(L"a\\>b\r\nc ", 5, false));
    EXPECT_EQ(commandsSinceMark(), 1u);
    EXPECT_EQ(chars(), U"left a>b\rc right\r");
    // Forced plain: tags stay characters.
    EXPECT_TRUE(helper.insertText(L"<cstyle:B>", 0, true));
    EXPECT_EQ(chars(), U"<cstyle:B>left a>b\rc right\r");
    // Empty text: nothing changes.
    markCommands();
    EXPECT_TRUE(helper.insertText(L"", 3, false));
    EXPECT_EQ(commandsSinceMark(), 0u);
    // Index 99 lies beyond the end of the story, so the call reports failure.
    EXPECT_FALSE(helper.insertText(L"x", 99, false));
}

TEST_F(StoryWriteTest, AResolvedValueIsTaggedAsAReferenceElement)
{
    inKOVAPageItemTextHelper helper = helperWith(u"price: EUR");
    // "price: " has seven characters, so 7 is the index just before "EUR". The opening marker
    // lands there and the value starts at 8.
    EXPECT_TRUE(helper.insertResolvedAttrib(L"12", ref(L"price"), 7));
    // The literal is split after each marker because a hex escape takes all the hex digits that
    // follow. Written in one piece, "\xfeff12" would be read as a single escape, and the "E" of
    // "EUR" is a hex digit as well.
    EXPECT_EQ(chars(), U"price: \xfeff" U"12\xfeff" U"EUR\r");
    const XMLElement* element = inKOVATextIterator::queryElemAtLocation(db->query<TextModel>(story), 7).Instantiate();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetAttributeValue(u"A"), u"price");
    // The range 7 to 11 covers marker, "1", "2" and marker, with 11 itself excluded. The plain
    // text that comes back leaves the markers out.
    EXPECT_EQ(helper.getText(7, 11, false), L"12");
    // An empty value tags an empty range.
    EXPECT_TRUE(helper.insertResolvedAttrib(L"", ref(L"empty"), 0));
    EXPECT_EQ(chars(), U"\xfeff\xfeff" U"price: \xfeff" U"12\xfeff" U"EUR\r");
}

TEST_F(StoryWriteTest, TaggedTextGoesInMidParagraphWithItsFormattingAndNothingElseChanges)
{
    inKOVAPageItemTextHelper helper = helperWith(u"price: EUR\rnext");
    // The style exists before the import, so the tag has to resolve to this very UID, which the
    // checks below compare.
    const UID bold = TextCommands::CreateStyle(*db, kCharStyleBoss, u"Bold", nullptr);
    const UID paragraph = paraStyleAt(0);
    const TaggedTextExportPrefs before = prefs();
    const size_t stories = storyCount();
    RangeProgressBar::clearRecords();
    unsigned long length = 0;
    EXPECT_TRUE(helper.textImportSequence(7, L"<cstyle:Bold>12<cstyle:> ", false, length));
    // The length counts the characters that went in, not the tags: "1", "2" and the trailing
    // space.
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(chars(), U"price: 12 EUR\rnext\r");
    // Index 6 is the space before the value, and 9 is the value's own last space, after the
    // closing tag. Neither may pick up the bold style that covers 7 and 8.
    EXPECT_EQ(charStyleAt(6), kInvalidUID);
    EXPECT_EQ(charStyleAt(7), bold);
    EXPECT_EQ(charStyleAt(8), bold);
    EXPECT_EQ(charStyleAt(9), kInvalidUID);
    EXPECT_EQ(paraStyleAt(0), paragraph);
    // "price: 12 EUR" and its carriage return fill 0 to 13, so 14 is the first character of
    // "next". Both paragraphs must keep the style they had before.
    EXPECT_EQ(paraStyleAt(14), paragraph);
    // The temporary story is gone, the preferences and the progress bar switch are as they were.
    EXPECT_EQ(storyCount(), stories);
    EXPECT_EQ(prefs(), before);
    EXPECT_FALSE(RangeProgressBar::suppressed());
    EXPECT_EQ(helper.getText(0, 13, true), L"<pstyle:[Basic Paragraph]>price: <cstyle:Bold>12<cstyle:> EUR");
}

TEST_F(StoryWriteTest, AValueOpeningWithItsOwnParagraphStyleKeepsItAndNamesTheStylesItUses)
{
    // "intro" and its carriage return take 0 to 5, so 6 is the start of the empty paragraph
    // between the two texts.
    inKOVAPageItemTextHelper helper = helperWith(u"intro\r\rafter");
    // At a paragraph start the value's own paragraph styles apply, made when the document lacks them.
    EXPECT_TRUE(helper.insertText(L"<pstyle:Head>Title\r<pstyle:Body>text", 6, false));
    // The value brings one paragraph end for two paragraphs. Its last line, "text", is closed by
    // the carriage return that the empty paragraph already had.
    EXPECT_EQ(chars(), U"intro\rTitle\rtext\rafter\r");
    EXPECT_EQ(styleName(paraStyleAt(6)), u"Head");
    // "intro\rTitle\r" is 12 characters long, so "text" starts at 12 and "after" at 17. The
    // paragraph behind the value must still have the style of the first one.
    EXPECT_EQ(styleName(paraStyleAt(12)), u"Body");
    EXPECT_EQ(paraStyleAt(0), paraStyleAt(17));
}

TEST_F(StoryWriteTest, AFailureAtAnyStepLeavesStoryAndPreferencesAsTheyWere)
{
    // One row stands for one point of failure. A command can fail when it is processed, or with
    // `unavailable` not be created at all, which is why the import command appears twice. Rows
    // with command 0 fail through the import or export provider instead.
    struct Step {
        const char* name;
        ClassID command;  // the command that fails, or none
        bool importFails = false;
        bool unavailable = false;  // the command cannot be made at all
        bool exportFails = false;  // the marker's Tagged Text cannot be read: no marker to merge at
    };
    const Step steps[] = {
        {"preferences", kinKOVASetTTExportPrefsCmdBoss},
        {"marker", kInsertTextCmdBoss},
        {"start style", kApplyTextStyleCmdBoss},
        {"import command", kinKOVATextImportCmdBoss},
        {"import", 0, true},
        {"paste", kPasteTextCmdBoss},
        {"marker deletion", kDeleteTextCmdBoss},
        {"temporary story deletion", kDeleteUIDCmdBoss},
        {"no import command", kinKOVATextImportCmdBoss, false, true},
        {"marker not found", 0, false, false, true},
    };
    inKOVAPageItemTextHelper helper = helperWith(u"price: EUR");
    // "Head" is made up front but "Bold" is not. A character style left over from a failed import
    // would therefore show up in the document comparison.
    TextCommands::CreateStyle(*db, kParaStyleBoss, u"Head", nullptr);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The snapshots are taken anew in each pass, before any fault is set, so each step is
        // compared with the state it started from.
        const std::string document = content();
        const TaggedTextExportPrefs before = prefs();
        if (step.unavailable)
            session.registry().setUnavailable(step.command);
        else if (step.command)
            session.commands().injectFailure(step.command, kFailure, u"injected", 1);
        TaggedTextImportProvider::setImportFailure(step.importFails ? kFailure : kSuccess);
        TaggedTextExportProvider::setExportFailure(step.exportFails ? "no export" : "");
        unsigned long length = 0;
        EXPECT_FALSE(helper.textImportSequence(7, L"<pstyle:Head><cstyle:Bold>12<cstyle:>", false, length));
        // The faults and the global error code are reset before the comparisons and the next pass.
        // Otherwise one step's failure could be taken for the next one's, and the closing import,
        // which must succeed, would start with an error pending.
        session.commands().clearInjectedFailures();
        session.registry().clearUnavailable();
        TaggedTextImportProvider::setImportFailure(kSuccess);
        TaggedTextExportProvider::setExportFailure("");
        session.SetGlobalErrorCode(kSuccess);
        EXPECT_EQ(content(), document);
        EXPECT_EQ(prefs(), before);
        EXPECT_FALSE(RangeProgressBar::suppressed());
    }
    // The same text goes in when nothing fails.
    unsigned long length = 0;
    EXPECT_TRUE(helper.textImportSequence(7, L"<pstyle:Head><cstyle:Bold>12<cstyle:>", false, length));
    EXPECT_EQ(chars(), U"price: 12EUR\r");
    // Only a temporary story that cannot be deleted for want of the command stays behind; the
    // import itself holds.
    const size_t stories = storyCount();
    session.registry().setUnavailable(kDeleteUIDCmdBoss);
    // This import still returns true although its cleanup cannot run, so the result speaks for the
    // text and not for the temporary story. The extra story is found by comparing the count with
    // the one taken just before.
    EXPECT_TRUE(helper.textImportSequence(0, L"<cstyle:Bold>x<cstyle:>", false, length));
    EXPECT_EQ(chars(), U"xprice: 12EUR\r");
    EXPECT_EQ(storyCount(), stories + 1);
}

TEST_F(StoryWriteTest, TagsWithoutCharactersTakeOnlyTheMarkerOutAgain)
{
    inKOVAPageItemTextHelper helper = helperWith(u"price: EUR");
    const std::string document = content();
    unsigned long length = 0;
    // Success and an empty insertion go together: the call returns true with a length of 0. A
    // caller cannot take a zero length for a failure.
    EXPECT_TRUE(helper.textImportSequence(7, L"<cstyle:Bold><cstyle:>", false, length));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(chars(), U"price: EUR\r");
}

TEST_F(StoryWriteTest, AHyperlinkBecomesAHostHyperlinkWithItsDestination)
{
    inKOVAPageItemTextHelper helper = helperWith(u"see ");
    change([&] { db->modify<HyperlinkTable>(db->GetRootUID())->baseKey = 40; });
    const HyperlinkTable* table = db->query<HyperlinkTable>(db->GetRootUID());
    ASSERT_NE(table, nullptr);
    const size_t links = table->hyperlinks.size();
    EXPECT_TRUE(helper.insertText(
        L"<VARLOHyperlink target=\"http://kova.example/p?id=1\" style=\"\">the page</VARLOHyperlink>", 4, false));
    EXPECT_EQ(chars(), U"see the page\r");
    // The table is queried again after the insertion instead of being read through the pointer
    // taken earlier, which may no longer show the current state.
    table = db->query<HyperlinkTable>(db->GetRootUID());
    ASSERT_EQ(table->hyperlinks.size(), links + 1);
    const Hyperlink& link = table->hyperlinks.back();
    // The link starts at 4, right behind "see ", and covers the 8 characters of "the page". The
    // closing carriage return lies outside it.
    EXPECT_EQ(link.start, 4);
    EXPECT_EQ(link.length, 8);
    const HyperlinkDestination* destination = table->destination(link.destinationKey);
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(destination->url, u"http://kova.example/p?id=1");
}

TEST_F(StoryWriteTest, AHyperlinkCoversExactlyItsTextAndIsNamedAfterIt)
{
    // The link's length and name used to be read from the escaped content with escapes taken
    // for text: "a<b" got the length 2 and the name "a\".
    const std::pair<std::wstring, std::u32string> cases[] = {
        {L"a<b", U"a<b"},
        {L"x <y> z<w", U"x <y> z<w"},
        {L"<cstyle:Bold>bo<cstyle:>ld", U"bold"},
        {L"C:\\dir", U"C:\\dir"},
    };
    for (const auto& [content, shown] : cases) {
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(content));
        // Each value gets a new story in the same document, so the hyperlink table grows from pass
        // to pass. The link just made is the last entry, and its start counts within the new
        // story.
        inKOVAPageItemTextHelper helper = helperWith(u"see ");
        ASSERT_TRUE(helper.insertText(
            L"<VARLOHyperlink target=\"http://kova.example/p\" style=\"\">" + content + L"</VARLOHyperlink>.", 4,
            false));
        // The full stop after the closing tag is ordinary text. With it in the story, a link that
        // ran one character too far would still fit, so the exact length check below is what
        // catches it.
        EXPECT_EQ(chars(), U"see " + shown + U".\r");
        const HyperlinkTable* table = db->query<HyperlinkTable>(db->GetRootUID());
        ASSERT_FALSE(table->hyperlinks.empty());
        const Hyperlink& link = table->hyperlinks.back();
        EXPECT_EQ(link.start, 4);
        EXPECT_EQ(link.length, static_cast<int32_t>(shown.size()));
        // The link's name is the shown text followed by a hyphen and a suffix. Cutting at the last
        // hyphen removes just the suffix, even if the text had hyphens of its own. The name is
        // converted to UTF-32 to match the expected string.
        EXPECT_EQ(host::toUTF32(link.name.substr(0, link.name.rfind(u'-'))), shown);
    }
}

TEST_F(StoryWriteTest, ATaggedValueEndingInABackslashKeepsIt)
{
    // The merge used to hold the last backslash as an escape of nothing and drop it.
    for (const wchar_t* value : {L"12 C:\\", L"<cstyle:Bold>12<cstyle:> C:\\", L"<cstyle:Bold>12 C:\\"}) {
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(value));
        // The value goes between two brackets. If the trailing backslash were taken as an escape,
        // it could swallow the closing bracket or vanish, and either would show in the text.
        inKOVAPageItemTextHelper helper = helperWith(u"[]");
        ASSERT_TRUE(helper.insertText(value, 1, false));
        EXPECT_EQ(chars(), U"[12 C:\\]\r");
    }
}

TEST_F(StoryWriteTest, TheFormattingAroundAPositionComesFromAMarkerThatLeavesNoTrace)
{
    inKOVAPageItemTextHelper helper = helperWith(u"ab");
    const UID bold = TextCommands::CreateStyle(*db, kCharStyleBoss, u"Bold", nullptr);
    // The bold style is applied to both characters, 0 to 2, so that the position asked about has a
    // character style to report besides its paragraph style.
    auto cmd = db->query<TextModelCmds>(story)->ApplyStyleCmd(UIDRef(db, story), 0, 2, bold, kCharStrandBoss, true);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    const std::string document = content();
    std::wstring opening, closing;
    EXPECT_TRUE(helper.getTagFormatting(0, 0, opening, closing, false));
    EXPECT_EQ(opening, L"<pstyle:[Basic Paragraph]><cstyle:Bold>");
    EXPECT_EQ(closing, L"<cstyle:>");
    EXPECT_EQ(content(), document);
    // The first piece keeps its paragraph style tag, later ones lose it.
    std::wstring target;
    helper.appendFormattedTag(target, L"X", 0, 0);
    helper.appendFormattedTag(target, L"Y", 0, 0);
    EXPECT_EQ(target, L"<pstyle:[Basic Paragraph]><cstyle:Bold>X<cstyle:><cstyle:Bold>Y<cstyle:>");
    // When the marker cannot go in, nothing is read or deleted.
    kovatest::CachedLog log;
    // Locking the story makes the marker's insertion fail. The call must then return false and
    // leave "ab" alone, since deleting a marker that never went in would take real text.
    ASSERT_EQ(TextCommands::SetLocked(*db, story, true), kSuccess);
    EXPECT_FALSE(helper.getTagFormatting(0, 0, opening, closing, false));
    EXPECT_EQ(log.count("Couldn't find KOVATEMP text"), 1u);
    EXPECT_EQ(chars(), U"ab\r");
}

TEST_F(StoryWriteTest, AParagraphStyleByNameIsMadeWhenMissingAndTheElementIsRewrittenWhole)
{
    inKOVAPageItemTextHelper helper = helperWith(u"one\rtwo");
    // The range 0 to 4 is the first paragraph with its carriage return. The second begins at 4 and
    // must keep its old style.
    helper.applyStyle(L"Fresh", 0, 4);
    EXPECT_EQ(styleName(paraStyleAt(0)), u"Fresh");
    EXPECT_EQ(paraStyleAt(4), paraStyleAt(8));
    EXPECT_NE(paraStyleAt(4), paraStyleAt(0));

    // A value bringing its own paragraph style replaces the element around it, not its content.
    ASSERT_TRUE(helper.insertResolvedAttrib(L"v1", ref(L"a"), 4));
    EXPECT_EQ(chars(), U"one\r\xfeffv1\xfefftwo\r");
    // The element occupies 4 to 8: marker, "v", "1", marker. Passing the whole range replaces the
    // element together with its text, so its attribute changes from "a" to "b" and no second pair
    // of markers is left around the new value.
    EXPECT_TRUE(helper.modifyResolvedAttrib(L"<ParaStyle:Fresh>v2", ref(L"b"), 4, 8));
    EXPECT_EQ(chars(), U"one\r\xfeffv2\xfefftwo\r");
    EXPECT_EQ(styleName(paraStyleAt(5)), u"Fresh");
    const XMLElement* element = inKOVATextIterator::queryElemAtLocation(db->query<TextModel>(story), 4).Instantiate();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetAttributeValue(u"A"), u"b");
}

TEST_F(StoryWriteTest, TheTextImportCommandMakesANewStoryAndNamesIt)
{
    // The returned helper is not needed. The call is made for the story it sets, which the command
    // receives as its source.
    helperWith(u"x");
    struct Case {
        const wchar_t* text;
        std::u32string story;
        size_t partialReports;
    };
    const Case cases[] = {
        {L"", U"\r", 0},
        {L"<UNICODE-WIN>\r\n<pstyle:Body>one", U"one\r", 0},
        // A tag the provider cannot read is reported; the rest is imported all the same.
        {L"<UNICODE-WIN>\r\nA<Bad tag>B", U"AB\r", 1},
    };
    for (const Case& c : cases) {
        // The log is opened anew for each case, so a report from one import is not counted for the
        // next.
        kovatest::CachedLog log;
        std::unique_ptr<Command> cmd = CmdUtils::CreateCommand(kinKOVATextImportCmdBoss);
        ASSERT_NE(cmd, nullptr);
        auto* data = cmd->query<inKOVATextImportData>();
        ASSERT_NE(data, nullptr);
        data->set(c.text, UIDRef(db, story));
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
        // The text must land in a story of its own: a destination equal to the source would mean
        // the import wrote into the existing story.
        ASSERT_NE(data->getDest().GetUID(), story);
        ASSERT_NE(db->query<TextModel>(data->getDest().GetUID()), nullptr);
        EXPECT_EQ(db->query<TextModel>(data->getDest().GetUID())->text.str(), c.story);
        EXPECT_EQ(log.count("Import provider reports cannot fully import stream"), c.partialReports);
    }
    // A failing import fails the command and names no story.
    TaggedTextImportProvider::setImportFailure(kFailure);
    std::unique_ptr<Command> cmd = CmdUtils::CreateCommand(kinKOVATextImportCmdBoss);
    cmd->query<inKOVATextImportData>()->set(L"abc", UIDRef(db, story));
    EXPECT_NE(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    session.SetGlobalErrorCode(kSuccess);
    EXPECT_EQ(cmd->query<inKOVATextImportData>()->getDest(), UIDRef::gNull);
}

TEST_F(StoryWriteTest, ValuesInTheSampleTablesFormsComeBackForTheServer)
{
    // An entry pairs the host's form, `convStart` and `convStop`, with a server tag name. An entry
    // with no stop text stands for a single sign and comes back as an empty tag, so "\<" becomes
    // "<lt/>"; one with a stop text comes back as a pair around its content.
    auto entry = [](const wchar_t* name, const wchar_t* start, const wchar_t* stop, bool wrap) {
        goxConvDetail detail;
        detail.name = name;
        detail.convStart = start;
        detail.convStop = stop;
        detail.wrapInTags = wrap;
        return detail;
    };
    // The converter is one shared instance, so the entries set here stay in force until the last
    // line of the test empties them. Bold and italic end with the same host text, so the server's
    // closing tag has to follow from the one that was opened.
    goxStringToKOVA::it()->init({entry(L"lt", L"\\<", L"", true), entry(L"gt", L"\\>", L"", true),
                                 entry(L"b", L"<cTypeface:Bold>", L"<cTypeface:>", true),
                                 entry(L"i", L"<cTypeface:Italic>", L"<cTypeface:>", true),
                                 entry(L"multisep", L", ", L"", true)});
    const std::pair<std::wstring, std::wstring> values[] = {
        {L"Hello <cTypeface:Bold>World<cTypeface:>", L"Hello <b>World</b>"},
        {L"x \\< y \\> z", L"x <lt/> y <gt/> z"},
        {L"red, blue", L"red<multisep/>blue"},
        {L"<cTypeface:Italic>it<cTypeface:> and <cTypeface:Bold>b<cTypeface:>", L"<i>it</i> and <b>b</b>"},
    };
    inKOVAPageItemTextHelper helper = helperWith(u"before after");
    for (const auto& [host, server] : values) {
        SCOPED_TRACE(testing::PrintToString(host));
        const int32_t before = model().TotalLength();
        ASSERT_TRUE(helper.insertResolvedAttrib(host, ref(L"v"), 7));
        // The number added includes the element's two markers. For "red, blue" it is 9 + 2 = 11.
        const int32_t added = model().TotalLength() - before;
        EXPECT_EQ(chars().substr(0, 7), U"before ");
        EXPECT_EQ(chars().substr(7 + added), U"after\r");
        // The range leaves out both markers. With 11 characters added it runs from 8 to 17, where
        // 17 is the closing marker and is excluded.
        EXPECT_EQ(helper.getWritebackText(8, 7 + added - 1, server), server);
        // The whole element is removed, markers included, so the next pass finds "before after"
        // again and can use the same index.
        ASSERT_TRUE(helper.deleteText(7, 7 + added));
    }
    goxStringToKOVA::it()->init({});
}

} // namespace inKOVAStoryWriteTest
