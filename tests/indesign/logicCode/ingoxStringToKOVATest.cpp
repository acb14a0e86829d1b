// The host bodies of the tagged-text converter: control-character tags, the leading paragraph
// style and the removal of host tags that no conversion maps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "goxKOVAStringUtils.h"
#include "goxStringToKOVA.h"
#include "host/Session.h"

namespace ingoxStringToKOVATest {

namespace {

// The texts of the alerts shown since the last call, oldest first.
std::vector<std::string> takeAlerts()
{
    std::vector<std::string> texts;
    for (const host::AlertRecord& alert : host::Session::current().alerts())
        texts.push_back(goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(alert.text)));
    host::Session::current().clearAlerts();
    return texts;
}

} // namespace

TEST(ControlCharTag, DecodesUpToFourDigits)
{
    const struct {
        const wchar_t* tag;
        bool decodes;
        wchar_t ch;
    } cases[] = {
        {L"<0x0009>", true, 9},     {L"<0x1F>", true, 0x1f},  {L"<0xaB>", true, 0xab}, {L"<0x>", true, 0},
        {L"<0x9>rest", true, 9},    {L"<0x00009>", false, 0}, {L"<0x0009", false, 0},  {L"<0x00g9>", false, 0},
        {L"<0x", false, 0},         {L"<1x0009>", false, 0},  {L"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(c.tag));
        wchar_t ch = L'?';
        EXPECT_EQ(goxStringToKOVA::decodeControlCharTag(c.tag, ch), c.decodes);
        if (c.decodes) {
            EXPECT_EQ(ch, c.ch);
        }
    }
}

TEST(LeadingTags, DropsTheParagraphStyleUpToItsUnescapedEnd)
{
    const struct {
        const wchar_t* text;
        const wchar_t* result;
    } cases[] = {
        {L"<pstyle:Body>Hello", L"Hello"},
        {L"<pstyle:A\\>B>x<pstyle:C>y", L"x<pstyle:C>y"},  // an escaped ">" is part of the name
        {L"<pstyle:A\\\\>x", L"x"},                         // an even run escapes nothing
        {L"<pstyle:>", L""},
        {L"x<pstyle:Body>y", L"x<pstyle:Body>y"},
        {L"<cstyle:Emph>x", L"<cstyle:Emph>x"},
    };
    for (const auto& c : cases) {
        std::wstring text = c.text;
        goxStringToKOVA::stripLeadingTags(text);
        EXPECT_EQ(text, c.result) << goxKOVAStringUtils::toUTF8(c.text);
    }
    EXPECT_TRUE(takeAlerts().empty());

    std::wstring open = L"<pstyle:Body\\>Hello";
    goxStringToKOVA::stripLeadingTags(open);
    EXPECT_EQ(open, L"<pstyle:Body\\>Hello");
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"Tagged text string doesn't have a style end"});
}

TEST(Unmapped, RemovesTheTagAndItsCloseOrReportsWhyNot)
{
    const struct {
        const wchar_t* text;
        unsigned long position;
        bool removed;
        const wchar_t* result;
        const char* alert;  // empty: none
    } cases[] = {
        {L"a<cstyle:Emph>b<cstyle:>c", 1, true, L"abc", ""},
        {L"<cstyle:Emph>b", 0, true, L"b", ""},                       // no close: the tag alone
        {L"<cSize:12>a<cSize:14>b<cSize:>", 0, true, L"ab<cSize:>", ""},  // the next tag of the prefix
        {L"<k:a\\>b>x<k:>", 0, true, L"x", ""},                       // an escaped ">" inside the value
        {L"<k:a\\\\>x<k:>", 0, true, L"x", ""},
        {L"<a:b>x<a:\\>", 0, true, L"x<a:\\>", "Found close string but no >"},
        {L"x<cstyle:>", 0, false, L"x<cstyle:>", ""},                 // not at a "<"
        {L"<cstyle", 0, false, L"<cstyle", "Found < but no :"},
        {L"<cstyle:Emph", 0, false, L"<cstyle:Emph", "Found : but no >"},
        {L"<cstyle:Emph\\>", 0, false, L"<cstyle:Emph\\>", "Found : but no >"},
        {L"<b", 5, false, L"<b", ""},                                 // beyond the text
        // Tags nested in a tag's value go with it.
        {L"see <Hyperlink:=<HyperlinkName:its page-1><HyperlinkDest:x><HyperlinkLength:8>>its page.", 4, true,
         L"see its page.", ""},
        {L"<a:=<b:c>", 0, false, L"<a:=<b:c>", "Found : but no >"},
        // A "<" whose tag ends before any ":" is no host tag: the text up to the next host tag stays.
        {L"<0x0009>abc <cTypeface:Bold>x<cTypeface:>", 0, false, L"<0x0009>abc <cTypeface:Bold>x<cTypeface:>",
         "Found < but no :"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(c.text));
        std::wstring text = c.text;
        EXPECT_EQ(goxStringToKOVA::stripUnmapped(c.position, text), c.removed);
        EXPECT_EQ(text, c.result);
        const std::vector<std::string> alerts = takeAlerts();
        EXPECT_EQ(alerts, *c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
    }
}

} // namespace ingoxStringToKOVATest
