// Tagged reads of story text: the host's export made readable (header, escapes, paragraph ends),
// the next paragraph's style after a range that ends a paragraph, the export preferences set and
// given back around every read, failures, and write-back text in the server's form.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "TextFrameDocs.h"
#include "goxBase64Utils.h"
#include "goxDBInterface.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxStringToKOVA.h"
#include "host/StyleInfo.h"
#include "host/TaggedText.h"
#include "host/TextAttributes.h"
#include "inKOVALogicID.h"
#include "inKOVAPageItemTextHelper.h"
#include "inKOVASetTTExportPrefsCmd.h"
#include "support/CachedLog.h"
#include "support/SampleServerProcess.h"
#include "support/TempHome.h"

namespace inKOVAPageItemTextTaggedTest {

using namespace textdocs;

namespace {

struct LogSettings : goxLog {
    static std::map<std::string, std::string>& of(goxLog* log) { return log->*(&LogSettings::dynamicSettings); }
};

class TaggedReadTest : public TextFrameDocTest {
protected:
    void SetUp() override
    {
        TextFrameDocTest::SetUp();
        spline = textFrame({100, 100, 400, 300});
        story = storyOf(spline);
        setPrefs(0, 0);
    }
    void TearDown() override
    {
        host::TaggedTextExportProvider::setExportFailure("");
        session.registry().clearUnavailable();
        db->clearHiddenComponents();
        session.appDatabase().clearHiddenComponents();
        LogSettings::of(goxLog::it()).erase("leaveTaggedTextSet");
        TextFrameDocTest::TearDown();
    }
    UID style(ClassID styleClass, const std::u16string& name, AttributeList attributes = {})
    {
        TextAttributes data;
        data.attributes = std::move(attributes);
        return TextCommands::CreateStyle(*db, styleClass, name, &data);
    }
    void apply(std::unique_ptr<Command> command) { ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess); }
    const TextModelCmds& cmds() const { return *db->query<TextModelCmds>(story); }
    const TaggedTextExportPrefs& prefs() const
    {
        return *session.appDatabase().query<TaggedTextExportPrefs>(session.appDatabase().GetRootUID());
    }
    void setPrefs(int32_t encoding, int32_t form)
    {
        change([&] {
            auto* p = session.appDatabase().modify<TaggedTextExportPrefs>(session.appDatabase().GetRootUID());
            p->SetEncoding(encoding);
            p->SetTagNameForm(form);
        });
    }
    size_t prefsCommandsSinceMark() const
    {
        size_t n = 0;
        const auto& log = session.commands().processedLog();
        for (size_t i = fMark; i < log.size(); ++i)
            n += log[i] == kinKOVASetTTExportPrefsCmdBoss;
        return n;
    }
    inKOVAPageItemTextHelper helper() const { return inKOVAPageItemTextHelper(UIDRef(db, spline)); }

    UID spline = kInvalidUID;
    UID story = kInvalidUID;
};

TEST_F(TaggedReadTest, ASampleStoryReadsAsTheExportMadeReadable)
{
    // Title / body with a group style, a character style, overrides, escaped characters and a
    // character beyond U+FFFF.
    insert(story, 0, u"Title\ra<b>\\\u00e9\t\U0001F600BOLD!");
    const UID head = style(kParaStyleBoss, u"Cat\uE00BHead", {{kTextAttrPointSizeBoss, 18.0}});
    const UID em = style(kCharStyleBoss, u"Em", {{kTextAttrFontStyleBoss, std::u16string(u"Italic")}});
    apply(cmds().ApplyStyleCmd(UIDRef(db, story), 0, 0, head, kParaStrandBoss, false));
    apply(cmds().ApplyOverridesCmd(UIDRef(db, story), 6, 0, kParaStrandBoss, {{kTextAttrLeftIndentBoss, 6.0}}));
    apply(cmds().ApplyStyleCmd(UIDRef(db, story), 14, 4, em, kCharStrandBoss, false));
    apply(cmds().ApplyOverridesCmd(UIDRef(db, story), 18, 1, kCharStrandBoss,
                                   {{kTextAttrFontStyleBoss, std::u16string(u"Bold")}}));

    const std::wstring body = L"<pstyle:[Basic Paragraph]><pLeftIndent:6>a\\<b\\>\\\\\u00e9\t\U0001F600"
                              L"<cstyle:Em>BOLD<cstyle:><cTypeface:Bold>!<cTypeface:><pLeftIndent:>\r\n";
    // The whole story ends with a paragraph end: the style of the paragraph there is named after it.
    EXPECT_EQ(helper().getText(0, length(story), true),
              L"<pstyle:Cat\\:Head>Title\r\n" + body + L"<pstyle:[Basic Paragraph]>");
    // The first paragraph is followed by the second's style.
    EXPECT_EQ(helper().getText(0, 6, true), L"<pstyle:Cat\\:Head>Title\r\n<pstyle:[Basic Paragraph]>");
    // getFormattedText keeps what comes before the first paragraph, its header made Unicode; the
    // caller sets the export's preferences.
    setPrefs(1, 1);
    const std::wstring formatted = inKOVAPageItemBaseTextHelper::getFormattedText(UIDRef(db, story), 0, 6);
    EXPECT_EQ(formatted.substr(0, 14), L"<UNICODE-WIN>\r");
    EXPECT_NE(formatted.find(L"<dps:Cat\\:Head=<cSize:18>>\r\n"), std::wstring::npos);
    // A range is clamped: from before the start, or ending before it.
    EXPECT_EQ(inKOVAPageItemBaseTextHelper::getFormattedText(UIDRef(db, story), -5, 6), formatted);
    EXPECT_EQ(inKOVAPageItemBaseTextHelper::getFormattedText(UIDRef(db, story), 3, 1),
              inKOVAPageItemBaseTextHelper::getFormattedText(UIDRef(db, story), 3, 3));
}

TEST_F(TaggedReadTest, TheNextStyleIsNamedAsTheExportNamesIt)
{
    insert(story, 0, u"one\rtwo");
    const UID odd = style(kParaStyleBoss, u"Odd<1>\\x\uE00By");
    apply(cmds().ApplyStyleCmd(UIDRef(db, story), 4, 0, odd, kParaStrandBoss, false));
    const std::wstring first = helper().getText(0, 4, true);
    const std::wstring second = helper().getText(4, length(story), true);
    const std::wstring opening = L"<pstyle:Odd\\<1\\>\\\\x\\:y>";
    EXPECT_EQ(first, L"<pstyle:[Basic Paragraph]>one\r\n" + opening);
    EXPECT_EQ(second.substr(0, opening.size()), opening);
    // What stays in a paragraph names no style after it.
    EXPECT_EQ(helper().getText(0, 2, true), L"<pstyle:[Basic Paragraph]>on");
}

TEST_F(TaggedReadTest, PreferencesAreSetForTheReadAndGivenBack)
{
    insert(story, 0, u"abc");
    markCommands();
    EXPECT_EQ(helper().getText(0, 2, true), L"<pstyle:[Basic Paragraph]>ab");
    EXPECT_EQ(prefsCommandsSinceMark(), 2u);
    EXPECT_EQ(prefs().GetEncoding(), 0);
    EXPECT_EQ(prefs().GetTagNameForm(), 0);

    // Empty ranges and a missing story run no command.
    markCommands();
    EXPECT_EQ(helper().getText(2, 2, true), L"");
    EXPECT_EQ(helper().getText(3, 1, true), L"");
    EXPECT_EQ(inKOVAPageItemTextHelper(UIDRef::gNull).getText(0, 2, true), L"");
    EXPECT_EQ(prefsCommandsSinceMark(), 0u);

    // With "leaveTaggedTextSet" the preferences stay as the read set them.
    LogSettings::of(goxLog::it())["leaveTaggedTextSet"] = "0";
    markCommands();
    EXPECT_EQ(helper().getText(0, 2, true), L"<pstyle:[Basic Paragraph]>ab");
    EXPECT_EQ(prefsCommandsSinceMark(), 1u);
    EXPECT_EQ(prefs().GetEncoding(), 1);
    EXPECT_EQ(prefs().GetTagNameForm(), 1);
    // A second read keeps them and says so too; the command keeps what it found.
    auto command = CmdUtils::CreateCommand(kinKOVASetTTExportPrefsCmdBoss);
    auto* set = dynamic_cast<inKOVASetTTExportPrefsCmd*>(command.get());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetName(), u"0xa7a00kinKOVALogicStringKeyExportTTEPrefCmd");
    ASSERT_EQ(CmdUtils::ProcessCommand(set), kSuccess);
    EXPECT_EQ(set->savedEncoding, 1);
}

TEST_F(TaggedReadTest, ATrailingStyleThatCannotBeReadStillGivesThePreferencesBack)
{
    insert(story, 0, u"one\rtwo");
    const UID next = style(kParaStyleBoss, u"Next");
    apply(cmds().ApplyStyleCmd(UIDRef(db, story), 4, 0, next, kParaStrandBoss, false));
    db->hideComponent(next, IID_ISTYLEINFO);
    kovatest::CachedLog log;
    EXPECT_EQ(helper().getText(0, 4, true), L"<pstyle:[Basic Paragraph]>one\r\n");
    EXPECT_EQ(log.count("styleInfo"), 1u);
    EXPECT_EQ(prefs().GetEncoding(), 0);
    EXPECT_EQ(prefs().GetTagNameForm(), 0);
}

TEST_F(TaggedReadTest, FailuresAnswerEmpty)
{
    insert(story, 0, u"abc");
    {
        // The export throws: logged, empty, the preferences given back.
        host::TaggedTextExportProvider::setExportFailure("disk full");
        kovatest::CachedLog log;
        EXPECT_EQ(helper().getText(0, 2, true), L"");
        EXPECT_EQ(log.count("Exception on export to tagged text disk full"), 1u);
        EXPECT_EQ(prefs().GetEncoding(), 0);
        host::TaggedTextExportProvider::setExportFailure("");
    }
    // Missing host objects, each asserted by name.
    const struct {
        ClassID unavailable;
        const char* name;
    } classes[] = {{kTextTargetBoss, "mtTarget"}, {kTaggedTextExportProviderBoss, "provider"},
                   {kinKOVASetTTExportPrefsCmdBoss, "prefsCmd"}};
    for (const auto& c : classes) {
        SCOPED_TRACE(c.name);
        session.registry().setUnavailable(c.unavailable);
        kovatest::CachedLog log;
        EXPECT_EQ(helper().getText(0, 2, true), L"");
        EXPECT_EQ(log.count(c.name), 1u);
        session.registry().setUnavailable(c.unavailable, false);
    }
    {
        // The preferences cannot be set: the command fails and nothing is read.
        session.appDatabase().hideComponent(session.appDatabase().GetRootUID(), IID_ITTEXPORTPREFS);
        kovatest::CachedLog log;
        markCommands();
        EXPECT_EQ(helper().getText(0, 2, true), L"");
        EXPECT_EQ(log.count("curTTEPrefs"), 1u);
        EXPECT_EQ(log.count("Process Command failed"), 1u);
        session.appDatabase().clearHiddenComponents();
    }
    // An export that wrote nothing (no story there) is the header alone.
    EXPECT_EQ(inKOVAPageItemBaseTextHelper::getFormattedText(UIDRef(db, spline), 0, 2), L"<UNICODE-WIN>");
}

TEST(TaggedExportDecoding, EscapesHeaderAndParagraphEnds)
{
    const struct {
        const wchar_t* exported;
        const wchar_t* read;
    } cases[] = {
        {L"<ASCII-WIN>", L"<UNICODE-WIN>"},                        // too short for any conversion
        {L"<ASCII-WIN>x", L"<UNICODE-WIN>x"},
        {L"<ASCII-WIN>a<0x00E9>b<0x00e9>", L"<UNICODE-WIN>a\u00e9b\u00e9"},
        {L"<ASCII-WIN><0x00G9><0x0041", L"<UNICODE-WIN><0x00G9><0x0041"},  // not four digits and ">"
        {L"<ASCII-WIN>\\<0x0041>\\\\<0x0041>", L"<UNICODE-WIN>\\<0x0041>\\\\A"},
        {L"<ASCII-WIN>a\nb\rc\\", L"<UNICODE-WIN>a\r\nb\rc\\"},
        // A surrogate pair is one character; a lone surrogate stays as written.
        {L"<ASCII-WIN><0xD83D><0xDE00>", L"<UNICODE-WIN>\U0001F600"},
        {L"<ASCII-WIN><0xD83D>x<0xDE00>", L"<UNICODE-WIN><0xD83D>x<0xDE00>"},
        {L"<ASCII-WIN><0xDE00><0xD83D>", L"<UNICODE-WIN><0xDE00><0xD83D>"},
        {L"<ASCII-WIN><0xD83D><0xD83D><0xDE00>", L"<UNICODE-WIN><0xD83D>\U0001F600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inKOVAPageItemBaseTextHelper::decodeExport(c.exported), c.read)
            << goxKOVAStringUtils::toUTF8(c.exported);
}

class WritebackTest : public TaggedReadTest {
protected:
    void SetUp() override
    {
        TaggedReadTest::SetUp();
        std::filesystem::create_directories(home.processFolder());
        goxDBInterface::it()->setClock([] { return time_t(1'900'000'000); });
    }
    void TearDown() override
    {
        goxDBInterface::it()->setClock({});
        TaggedReadTest::TearDown();
    }
    TempHome home;
};

TEST_F(WritebackTest, StoryTextComesBackInTheServersForm)
{
    kovatest::SampleServerProcess::Options options;
    options.dataDir = KOVA_SOURCE_DIR "/samples/server";
    kovatest::SampleServerProcess server(options);
    ASSERT_TRUE(server.running());
    const std::string password = goxBase64Utils::encode(reinterpret_cast<const unsigned char*>("demo"), 4);
    ASSERT_TRUE(goxDBInterface::it()->authenticate(goxKOVAStringUtils::fromUTF8(server.httpServer()), L"demo",
                                                   password, L"", 0, L"", ""));

    insert(story, 0, u"Hello World, x<y\rnext");
    apply(cmds().ApplyOverridesCmd(UIDRef(db, story), 6, 5, kCharStrandBoss,
                                   {{kTextAttrFontStyleBoss, std::u16string(u"Bold")}}));
    inKOVAPageItemTextHelper h = helper();
    EXPECT_EQ(h.getWritebackText(0, 16, L"Hello <b>World</b>, x<lt/>y"), L"Hello <b>World</b><multisep/>x<lt/>y");
    EXPECT_EQ(h.getWritebackText(3, 3, L"x"), L"");
    EXPECT_EQ(h.stringToKOVA(L"<cTypeface:Bold>abc<cTypeface:>", L"<b>abc</b>"), L"<b>abc</b>");
}

} // namespace

} // namespace inKOVAPageItemTextTaggedTest
