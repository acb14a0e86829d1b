// Tagged Text: the export form byte for byte, import of what the system's text import builds,
// round trips, and what the reader does with text it cannot read.
#include "TextFixture.h"
#include "host/Graphics.h"
#include "host/HyperlinkTable.h"
#include "host/LayoutCommands.h"
#include "host/MemoryXferBytes.h"
#include "host/TaggedText.h"

namespace TaggedTextTest {

using namespace text_test;
namespace {

// Maps the bytes one to one and decodes nothing, so it reads well only for output in the ASCII
// form; the UTF-16 form would show a zero byte beside each ASCII letter.
std::string ascii(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Takes the string byte for byte, so a char written as \xe9 arrives as 0xE9. Header and line ends
// are up to the caller.
std::vector<unsigned char> bytesOf(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Puts the low byte of a code unit first and adds no byte order mark; a test that wants one
// inserts it in front. Working by unit, it turns a surrogate pair into four bytes.
std::vector<unsigned char> utf16le(const std::u16string& text)
{
    std::vector<unsigned char> out;
    for (char16_t unit : text) {
        out.push_back(static_cast<unsigned char>(unit & 0xff));
        out.push_back(static_cast<unsigned char>(unit >> 8));
    }
    return out;
}

class TaggedTextTest : public TextTest {
protected:
    // Title / body with a group style, a character style, overrides and characters to escape.
    UID sampleStory()
    {
        // Positions count code points, not UTF-16 units: Title is 0 to 4, its CR 5, the second
        // paragraph starts at 6, the emoji is the single position 13, BOLD is 14 to 17, the
        // exclamation mark 18 and the final CR, which the story adds, 19. The calls below and the
        // ranges in the tests rest on these numbers.
        const UID story = TextCommands::NewStory(*db, u"Title\ra<b>\\\u00e9\t\U0001F600BOLD!");
        const UID head = style(kParaStyleBoss, u"Cat\uE00BHead", {{kTextAttrPointSizeBoss, 18.0}});
        const UID em = style(kCharStyleBoss, u"Em", {{kTextAttrFontStyleBoss, std::u16string(u"Italic")}});
        // A length of zero still reaches the whole paragraph that holds the position: here the one
        // from 0 to 5, in the next call the one from 6.
        EXPECT_EQ(paraStyle(story, 0, 0, head), kSuccess);
        EXPECT_EQ(paraOverride(story, 6, 0, kTextAttrLeftIndentBoss, 6.0), kSuccess);
        EXPECT_EQ(charStyle(story, 14, 4, em), kSuccess);
        EXPECT_EQ(charOverride(story, 18, 1, kTextAttrFontStyleBoss, std::u16string(u"Bold")), kSuccess);
        return story;
    }
    // Builds a new story in the fixture's document on each successful call, so a test can compare
    // it with one already there.
    TaggedTextImportProvider::Result import(const std::vector<unsigned char>& bytes)
    {
        MemoryXferBytes stream(bytes);
        return TaggedTextImportProvider().ImportFromStream(*db, &stream);
    }
    // Both UIDs are looked up in db, so the two stories must live in the same document; a style's
    // UID means the same style only there.
    void expectSameStory(UID a, UID b)
    {
        EXPECT_EQ(text(a), text(b));
        EXPECT_EQ(model(a).paragraphs, model(b).paragraphs);
        EXPECT_EQ(model(a).charRuns, model(b).charRuns);
    }
};

TEST_F(TaggedTextTest, SampleStoryExportsByteForByte)
{
    const UID story = sampleStory();
    // The separator U+E00B in a style name becomes an escaped colon, and the styles in use are
    // defined ahead of the text. The tab and characters outside ASCII turn into hexadecimal
    // escapes, the emoji into its two surrogates D83D and DE00. Local character overrides close
    // before paragraph ones, and the final CR follows them as a line feed.
    const std::string expected =
        "<ASCII-WIN>\n"
        "<dps:Cat\\:Head=<cSize:18>>\n"
        "<dps:[Basic Paragraph]>\n"
        "<dcs:Em=<cTypeface:Italic>>\n"
        "<pstyle:Cat\\:Head>Title\n"
        "<pstyle:[Basic Paragraph]><pLeftIndent:6>a\\<b\\>\\\\<0x00E9><0x0009><0xD83D><0xDE00>"
        "<cstyle:Em>BOLD<cstyle:><cTypeface:Bold>!<cTypeface:><pLeftIndent:>\n";
    EXPECT_EQ(ascii(TaggedTextWriter::write(*db, story, 0, model(story).TotalLength(), 1, 1)), expected);

    // A range in the middle resets what is open at its end and opens with its paragraph's style.
    EXPECT_EQ(ascii(TaggedTextWriter::write(*db, story, 15, 19, 1, 1)),
              "<ASCII-WIN>\n<dps:[Basic Paragraph]>\n<dcs:Em=<cTypeface:Italic>>\n"
              "<pstyle:[Basic Paragraph]><pLeftIndent:6><cstyle:Em>OLD<cstyle:><cTypeface:Bold>!<cTypeface:>"
              "<pLeftIndent:>");

    // Through the provider, with the session's preferences; every export is counted.
    Session& session = Session::current();
    const UID workspace = session.appDatabase().GetRootUID();
    // Read after the direct writes above, so that the difference at the end comes from the
    // provider's calls alone.
    const uint64_t exports = TextEngine::current().counters().exports;
    FunctionCommand setPrefs([&](Command&) {
        auto* prefs = session.appDatabase().modify<TaggedTextExportPrefs>(workspace);
        prefs->SetEncoding(TaggedTextExportPrefs::kASCII);
        prefs->SetTagNameForm(TaggedTextExportPrefs::kAbbreviated);
    });
    ASSERT_EQ(CmdUtils::ProcessCommand(&setPrefs), kSuccess);
    MemoryXferBytes sink;
    ASSERT_TRUE(TaggedTextExportProvider().ExportToStream(ref(story), 0, model(story).TotalLength(), &sink,
                                                          u"Tagged Text"));
    EXPECT_EQ(ascii(sink.bytes()), expected);
    // The format name decides: for one the provider does not serve the call returns false, and the
    // counter below shows that it is not counted.
    EXPECT_FALSE(TaggedTextExportProvider().ExportToStream(ref(story), 0, 1, &sink, u"PDF"));
    EXPECT_EQ(TextEngine::current().counters().exports, exports + 1);
}

TEST_F(TaggedTextTest, TheProviderExportsATargetsRangeThroughAMemoryStream)
{
    const UID story = sampleStory();
    auto provider = CreateObject<TaggedTextExportProvider>(kTaggedTextExportProviderBoss);
    auto target = CreateObject<TextTarget>(kTextTargetBoss);
    ASSERT_TRUE(provider && target);
    // 15 to 19 is OLD and the exclamation mark; the end is exclusive, so the CR at 19 stays out.
    target->SetRange(ref(story), 15, 19);
    MemoryXferBytes bytes;
    std::unique_ptr<IPMStream> stream = StreamUtil::CreateMemoryStreamWrite(&bytes, 0, 1);
    ASSERT_TRUE(stream && stream->IsWriting());
    ASSERT_TRUE(provider->ExportToStream(*target, stream.get(), u"InDesign Tagged Text", 0));
    // The session's preferences hold their defaults: the Unicode form, long tag names.
    Session& session = Session::current();
    const auto* prefs = session.appDatabase().query<TaggedTextExportPrefs>(session.appDatabase().GetRootUID());
    // The expected bytes come from the writer with the values the preferences hold at this moment,
    // so the comparison does not depend on which form that is.
    EXPECT_EQ(bytes.bytes(), TaggedTextWriter::write(*db, story, 15, 19, prefs->GetEncoding(), prefs->GetTagNameForm()));
    EXPECT_EQ(StreamUtil::CreateMemoryStreamWrite(nullptr), nullptr);

    // A failing export throws what it was given, and writes nothing.
    TaggedTextExportProvider::setExportFailure("disk full");
    MemoryXferBytes none;
    auto second = StreamUtil::CreateMemoryStreamWrite(&none);
    // The inner catch checks the message and throws again, because EXPECT_THROW sees only an
    // exception that leaves its block.
    EXPECT_THROW(
        {
            try {
                provider->ExportToStream(*target, second.get(), u"InDesign Tagged Text");
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "disk full");
                throw;
            }
        },
        std::runtime_error);
    TaggedTextExportProvider::setExportFailure("");
    EXPECT_TRUE(none.bytes().empty());
    // The class can be made unavailable like any other.
    Session::current().registry().setUnavailable(kTaggedTextExportProviderBoss);
    EXPECT_EQ(CreateObject<TaggedTextExportProvider>(kTaggedTextExportProviderBoss), nullptr);
    // The registry belongs to the session and TearDown does not restore it. Without this line
    // later tests in the same process would get no provider.
    Session::current().registry().setUnavailable(kTaggedTextExportProviderBoss, false);
}

TEST_F(TaggedTextTest, ExportThenImportKeepsTheStory)
{
    const UID story = sampleStory();
    // cColor is passed as a raw tag, not as an attribute. Its value holds an escape so that
    // decoding shows: if the import turned it into A, the second write would differ from the
    // first.
    ASSERT_EQ(process(cmds(story).ApplyOverridesCmd(ref(story), 0, 3, kCharStrandBoss, {}, {{u"cColor", u"<0x0041>Red"}})),
              kSuccess);
    // The pairs combine both values of encoding with both of form, since a character or tag name
    // can survive one way of writing and be lost in another.
    const struct {
        int32_t encoding;
        int32_t form;
    } forms[] = {{1, 1}, {0, 0}, {1, 0}, {0, 1}};
    for (const auto& form : forms) {
        SCOPED_TRACE(testing::Message() << "encoding " << form.encoding << " form " << form.form);
        const auto bytes = TaggedTextWriter::write(*db, story, 0, model(story).TotalLength(), form.encoding, form.form);
        const auto result = import(bytes);
        ASSERT_EQ(result.code, kSuccess);
        EXPECT_TRUE(result.full);
        expectSameStory(story, result.story);
        // The opaque override is written back as it was read.
        EXPECT_EQ(TaggedTextWriter::write(*db, result.story, 0, model(story).TotalLength(), form.encoding, form.form),
                  bytes);
    }
}

TEST_F(TaggedTextTest, ImportsTextAsTheSystemBuildsIt)
{
    // The merged text of a tagged import: the marker's export as header, the addition (whose
    // style is new to the document), a hyperlink with its destination, and the marker character.
    const std::u16string merged =
        u"<UNICODE-WIN>\r\n<dps:NormalParagraphStyle>\r\n<dps:Price>\r\n<pstyle:NormalParagraphStyle>"
        u"Only <cTypeface:Bold>9,95<cTypeface:> \u20ac\r\n<pstyle:Price>"
        u"<cstyle:Link><Hyperlink:=<HyperlinkName:Shop-3><HyperlinkDest:http\\://shop.example/\\?a\\=1-3>"
        u"<HyperlinkDestKey:3><HyperlinkLength:4><CharStyleRef:>>Shop<cstyle:>"
        u"<pstyle:>x<HyperlinkDestDefn:=<HyperlinkDestName:http\\://shop.example/\\?a\\=1-3><HyperlinkDestKey:3>"
        u"<HyperlinkDestUrl:http\\://shop.example/\\?a\\=1><Hidden:1>>";
    const auto result = import(utf16le(merged));
    ASSERT_EQ(result.code, kSuccess);
    EXPECT_TRUE(result.full);
    // The CR LF pairs after the header and the definitions add no text, the one after the euro
    // sign ends a paragraph, and the last CR comes from the story. The price starts at 5, the
    // first CR is 11, Shop runs from 12 to 15 and x is 16.
    EXPECT_EQ(text(result.story), u"Only 9,95 \u20ac\rShopx\r");
    const UID price = TextStyles::find(*db, StyleKind::Paragraph, u"Price");
    EXPECT_NE(price, kInvalidUID);
    // Price opened this paragraph, but the empty pstyle before x resets the style within it, and
    // the paragraph as a whole ends up with the default.
    EXPECT_EQ(model(result.story).paragraphAt(12).style, TextStyles::defaultParagraphStyle(*db));
    EXPECT_EQ(TextStyles::name(*db, model(result.story).paragraphAt(0).style), u"NormalParagraphStyle");
    // resolve hands back a pointer, null where nothing sets the attribute. Position 6 is the comma
    // inside the bold price.
    EXPECT_EQ(std::get<std::u16string>(*TextStyles::resolve(*db, result.story, model(result.story), 6, kTextAttrFontStyleBoss)),
              u"Bold");
    // The text holds no definition of Link: using a style the document lacks is enough to create
    // it.
    EXPECT_NE(TextStyles::find(*db, StyleKind::Character, u"Link"), kInvalidUID);
    const HyperlinkTable& table = *db->query<HyperlinkTable>(db->GetRootUID());
    ASSERT_EQ(table.hyperlinks.size(), 1u);
    ASSERT_EQ(table.destinations.size(), 1u);
    EXPECT_EQ(table.hyperlinks[0].name, u"Shop-3");
    EXPECT_EQ(table.hyperlinks[0].start, 12);
    EXPECT_EQ(table.hyperlinks[0].length, 4);
    EXPECT_EQ(table.destinations[0].url, u"http://shop.example/?a=1");
    EXPECT_TRUE(table.destinations[0].hidden);
    // The definition comes after the link that points to it, so the two are joined by key and not
    // by order. The keys are compared with each other, not with the 3 in the text.
    EXPECT_EQ(table.hyperlinks[0].destinationKey, table.destinations[0].key);
    EXPECT_GE(table.GetUniqueKey(), 3);

    // Edits before and inside the source move and stretch it; export writes it back.
    ASSERT_EQ(insert(result.story, 0, u">>"), kSuccess);
    ASSERT_EQ(insert(result.story, 15, u"-"), kSuccess);
    // Looked up again so that the check reads the table after both commands. Two characters at 0
    // move the start from 12 to 14; the one at 15 falls inside 14 to 18 and makes the length 5.
    const Hyperlink& link = db->query<HyperlinkTable>(db->GetRootUID())->hyperlinks[0];
    EXPECT_EQ(link.start, 14);
    EXPECT_EQ(link.length, 5);
    const std::string exported = ascii(TaggedTextWriter::write(*db, result.story, 14, 19, 1, 1));
    // Colon, question mark and equals sign stand in link values without a backslash here, though
    // the import took them with one. In style names the colon does get its backslash.
    EXPECT_NE(exported.find("<HyperlinkDestDefn:=<HyperlinkDestName:http://shop.example/?a=1-3>"), std::string::npos);
    EXPECT_NE(exported.find("<Hyperlink:=<HyperlinkName:Shop-3>"), std::string::npos) << exported;
}

TEST_F(TaggedTextTest, ReaderCases)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        std::u32string text;
        // False once something was dropped, replaced or cut off. Tags the reader passes over, such
        // as version and colour, leave it true.
        bool full;
    };
    // In the escape case a backslash before q, which needs none, just vanishes, and D83D with DE00
    // joins to one code point: 0x3D << 10 is 0xF400, plus 0x200 and 0x10000 gives 0x1F600. An
    // unreadable tag costs only itself and reading goes on with b, whereas nesting past the bound
    // ends the reading, so b is lost there.
    const Case cases[] = {
        {"line ends of every kind", bytesOf("<ASCII-MAC>\na\r\nb\rc\nd"), U"a\rb\rc\rd", true},
        {"escapes", bytesOf("<ASCII-WIN>\n\\<\\>\\\\\\q<0x00e9><0xD83D><0xDE00><0x41>"), U"<>\\q\u00e9\U0001F600A", true},
        {"verbose and abbreviated style tags", bytesOf("<ASCII-WIN>\n<ParaStyle:P><CharStyle:C>a<CharStyle:><cstyle:C>b"), U"ab", true},
        {"version and colour tags ignored", bytesOf("<ASCII-WIN>\n<Version:8><FeatureSet:Print><ColorTable:=<Black:COLOR:CMYK:Process:0,0,0,1>>z"), U"z", true},
        {"a tag without a colon is dropped", bytesOf("<ASCII-WIN>\na<bogus>b"), U"ab", false},
        {"five hexadecimal digits are no escape", bytesOf("<ASCII-WIN>\na<0x12345>b"), U"ab", false},
        {"a bad value of a known override", bytesOf("<ASCII-WIN>\n<cSize:big>a"), U"a", false},
        {"a tag that never closes", bytesOf("<ASCII-WIN>\nab<cSize:12"), U"ab", false},
        {"nesting beyond the bound", bytesOf("<ASCII-WIN>\na" + std::string(40, '<') + std::string(40, '>') + "b"), U"a", false},
        {"8-bit bytes in a 7-bit stream", bytesOf("<ASCII-WIN>\na\xe9"), U"a\uFFFD", false},
        {"UTF-16 with a byte order mark", [] { auto b = utf16le(u"<UNICODE-WIN>\n\u00e9\u4e2d"); b.insert(b.begin(), {0xff, 0xfe}); return b; }(), U"\u00e9\u4e2d", true},
        {"a hyperlink without its length", bytesOf("<ASCII-WIN>\n<Hyperlink:=<HyperlinkName:a>>x"), U"x", false},
        {"nothing at all", {}, U"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TaggedText read = TaggedTextReader::read(c.bytes);
        EXPECT_EQ(read.text, c.text);
        EXPECT_EQ(read.full, c.full);
        // The lengths of the character runs must add up to the text, also where reading stopped
        // early; both count code points.
        int32_t sum = 0;
        for (const TaggedRun& run : read.chars)
            sum += run.length;
        EXPECT_EQ(sum, static_cast<int32_t>(read.text.size()));
    }
}

TEST_F(TaggedTextTest, ImportCreatesMissingStylesAndReportsPartialImports)
{
    const uint64_t imports = TextEngine::current().counters().imports;
    // The tag without a colon is what makes this import partial. pX has a value and is kept with
    // the style as text.
    const auto result = import(bytesOf("<ASCII-WIN>\n<dps:Fresh=<pLeftIndent:12><pX:y>>\n<pstyle:Fresh>one<what>\n"
                                       "<pstyle:Grp\\:Sub>two"));
    ASSERT_EQ(result.code, kSuccess);
    EXPECT_FALSE(result.full);
    EXPECT_EQ(text(result.story), u"one\rtwo\r");
    const UID fresh = TextStyles::find(*db, StyleKind::Paragraph, u"Fresh");
    ASSERT_NE(fresh, kInvalidUID);
    EXPECT_EQ(TextStyles::number(*db, result.story, model(result.story), 0, kTextAttrLeftIndentBoss, 0), 12);
    EXPECT_EQ(db->query<TextAttributes>(fresh)->tagged.at(u"pX"), u"y");
    // The escaped colon comes back as U+E00B, the reverse of what export does. Position 4 is the
    // first letter of two, after the CR at 3.
    EXPECT_EQ(TextStyles::name(*db, model(result.story).paragraphAt(4).style), u"Grp\uE00BSub");
    EXPECT_EQ(TextCounters(TextEngine::current().counters()).imports, imports + 1);

    // An import that cannot make its story changes nothing.
    const std::string before = content();
    Session::current().commands().injectFailure(kFunctionCmdBoss, kFailure, u"no", 1);
    // The text names a style the document lacks, so a style left behind by the failed import would
    // show in content().
    EXPECT_EQ(import(bytesOf("<ASCII-WIN>\n<pstyle:Other>x")).code, kFailure);
    // import() does not go through process(), so the session's error code has to be cleared here.
    Session::current().SetGlobalErrorCode(kSuccess);
    EXPECT_EQ(content(), before);
}

} // namespace
} // namespace TaggedTextTest
