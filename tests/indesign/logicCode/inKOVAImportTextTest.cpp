// The escape pass that prepares server text for the story: when a text counts as tagged, what it
// escapes, what plain text loses, character escapes, the system's reference tags, and the
// escape-aware search.
#include <gtest/gtest.h>

#include <string>

#include "inKOVAImportText.h"

namespace inKOVAImportTextTest {

struct Case {
    const wchar_t* in;
    const wchar_t* out;
    bool tagged;
    bool plain = false;  // forced plain preparation
};

TEST(ImportTextTest, TheEscapePassDecidesTaggedAndEscapesWhatOpensNoTag)
{
    const Case cases[] = {
        // Plain text loses the backslash of an escape pair and the LF of CR LF.
        {L"a\\>b \\\\ \\<", L"a>b \\ <", false},
        {L"a < b", L"a < b", false},
        {L"x\r\ny", L"x\ry", false},
        {L"ab\\", L"ab\\", false},
        // Tagged text keeps them; ">" outside tags and lone backslashes are escaped, also before
        // the first tag.
        {L"<cstyle:B>a\\>b<cstyle:>\r\n", L"<cstyle:B>a\\>b<cstyle:>\r\n", true},
        {L"a>b\\q<cstyle:B>c<cstyle:>", L"a\\>b\\\\q<cstyle:B>c<cstyle:>", true},
        // Character escapes of one to four digits are their character; "<" and ">" escaped when tagged.
        {L"<0x00E9>t <0x9>.", L"\u00e9t \t.", false},
        {L"<0x003C>x<cstyle:B>", L"\\<x<cstyle:B>", true},
        // Five digits: no escape, and no tag without ":".
        {L"<0x12345>", L"\\<0x12345\\>", true},
        // The system's own reference tags stay text and make nothing tagged.
        {L"<KOVAREF A=\"x\"/>", L"<KOVAREF A=\"x\"/>", false},
        {L"<cstyle:B><KOVAREF A=\"x\"/></KOVAREF>", L"<cstyle:B>\\<KOVAREF A=\"x\"/\\>\\</KOVAREF\\>", true},
        // A tag candidate without ":" is escaped but makes the text tagged; the hyperlink close tag counts.
        {L"<b>x</b>", L"\\<b\\>x\\</b\\>", true},
        {L"a</VARLOHyperlink>", L"a</VARLOHyperlink>", true},
        // A "<" never closed is a character too.
        {L"a <b", L"a \\<b", true},
        // Forced plain: tags stay characters and the text gets the plain preparation.
        {L"<cstyle:B>a\\>b\r\n", L"<cstyle:B>a>b\r", false, true},
    };
    for (const Case& c : cases) {
        inKOVAImportText text(c.in);
        text.processString(c.plain);
        EXPECT_EQ(text.text(), c.out) << testing::PrintToString(std::wstring(c.in));
        EXPECT_EQ(text.isTagged(), c.tagged) << testing::PrintToString(std::wstring(c.in));
    }
}

TEST(ImportTextTest, TheEscapeAwareSearchSkipsCharactersAnOddRunEscapes)
{
    EXPECT_EQ(inKOVAImportText::findNonEscapedChar(L"a\\>b>", L'>', 0), 4u);
    EXPECT_EQ(inKOVAImportText::findNonEscapedChar(L"a\\\\>b", L'>', 0), 3u);
    EXPECT_EQ(inKOVAImportText::findNonEscapedChar(L"a\\\\\\>", L'>', 0), std::wstring::npos);
    EXPECT_EQ(inKOVAImportText::findNonEscapedChar(L">a>", L'>', 1), 2u);
}

} // namespace inKOVAImportTextTest
