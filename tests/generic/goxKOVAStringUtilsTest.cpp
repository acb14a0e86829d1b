/*
 * Checks how goxKOVAStringUtils converts between wide strings, UTF-8, UTF-16 and numbers, mostly
 * from tables of input and expected result. A conversion that fails returns an empty string and
 * leaves a numeric code: the UTF-8 conversions put it in the log, the UTF-16 one in an alert of
 * the current session. The tests read it back from there, so they depend on state that outlives a
 * single test. The log's queue must still be in use, as it is before the log is initialised.
 */
#include <gtest/gtest.h>

#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "host/Session.h"

namespace goxKOVAStringUtilsTest {

namespace {

using U = goxKOVAStringUtils;

// The last queued log line, as the log holds it before initialisation.
std::string lastLogLine()
{
    const auto& q = goxLog::it()->getCachedMessages();
    // back() on an empty queue is undefined, so an empty queue gives empty text and the caller's
    // comparison fails instead.
    return q.empty() ? std::string() : q.back().message;
}

TEST(StringUtils, Utf8RoundTripOfEachEncodedLength)
{
    struct Case { char32_t cp; std::string bytes; };
    // The edges of each length are here: 0x7F is the last one-byte code point, 0x80 the first of
    // two bytes, 0xFFFF the last of three, 0x10FFFF the last of all. For 0xE9, binary 11101001,
    // the upper bits 00011 go into C3 and the lower 101001 into A9.
    const Case cases[] = {
        {0x41, "\x41"}, {0xE9, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"}, {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"}, {0x7F, "\x7F"}, {0x80, "\xC2\x80"}, {0xFFFF, "\xEF\xBF\xBF"},
    };
    for (const auto& c : cases) {
        // One wchar_t holds the whole code point, which needs a 32-bit wchar_t for 0x1F600.
        std::wstring w(1, static_cast<wchar_t>(c.cp));
        EXPECT_EQ(U::toUTF8(w), c.bytes) << std::hex << static_cast<uint32_t>(c.cp);
        EXPECT_EQ(U::fromUTF8(c.bytes), w) << std::hex << static_cast<uint32_t>(c.cp);
    }
}

TEST(StringUtils, EmptyInEveryDirectionLogsNothing)
{
    // The size is compared with its earlier value, not with zero, since other tests may have
    // queued lines already.
    const size_t before = goxLog::it()->getCachedMessages().size();
    EXPECT_EQ(U::toUTF8(std::wstring()), "");
    EXPECT_EQ(U::fromUTF8(std::string()), L"");
    EXPECT_EQ(U::fromUTF16(std::u16string()), L"");
    // The typed null selects the pointer overload, where null must behave like an empty string.
    EXPECT_EQ(U::toUTF8(static_cast<const std::wstring*>(nullptr)), "");
    EXPECT_EQ(U::fromUTF8(static_cast<const std::string*>(nullptr)), L"");
    EXPECT_EQ(goxLog::it()->getCachedMessages().size(), before);
}

TEST(StringUtils, IllFormedWideGivesEmptyAndLogsCode3)
{
    // 0xD800 is a surrogate and 0x110000 is one past the last code point. The valid "ab" before
    // them must not come back as a partial result.
    for (wchar_t bad : {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000)}) {
        EXPECT_EQ(U::toUTF8(std::wstring(L"ab") + bad), "");
        EXPECT_EQ(lastLogLine(), "goxKOVAStringUtils goxKOVAStringUtils::toUTF8 3\n");
    }
}

TEST(StringUtils, EmbeddedNulEndsTheResult)
{
    std::wstring w = L"a";
    // The text is built in pieces because a string made from the literal L"a\0b" would already
    // stop at the NUL.
    w += L'\0';
    w += L"b";
    EXPECT_EQ(U::toUTF8(w), "a");
    EXPECT_EQ(U::fromUTF8(std::string("x\0y", 3)), L"x");
}

TEST(StringUtils, StrictUtf8Rejections)
{
    struct Case { std::string bytes; int code; std::string dump; };
    // Code 1 means the input ends inside a sequence, code 3 that the bytes are illegal. The dump
    // shows each byte as a sign-extended int in hex, so 0xC3 prints as ffffffc3 but 0x41 as 41.
    const Case cases[] = {
        {"\xC3", 1, "ffffffc3;"},                          // truncated
        {"\xC0", 1, "ffffffc0;"},                          // too short is tested before legality
        {"\xC0\x80", 3, "ffffffc0;ffffff80;"},             // overlong
        {"\xE0\x80\x80", 3, ""},                           // overlong three-byte
        {"\xED\xA0\x80", 3, ""},                           // encoded surrogate
        {"\xF4\x90\x80\x80", 3, ""},                       // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", 3, ""},                   // five-byte form
        {"\x80", 3, ""},                                   // stray continuation
        {"A\xE2\x82", 1, "41;ffffffe2;ffffff82;"},         // truncated after good text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(U::fromUTF8(c.bytes), L"");
        const std::string line = lastLogLine();
        const std::string prefix = "goxKOVAStringUtils::fromUTF8 failed " + std::to_string(c.code) + " request string(";
        // rfind from position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        if (!c.dump.empty()) {
            EXPECT_EQ(line, prefix + c.dump + ")\n");
        }
    }
}

TEST(StringUtils, Utf16Conversion)
{
    // The pair combines as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    EXPECT_EQ(U::fromUTF16(u"\xD83D\xDE00"), std::wstring(1, static_cast<wchar_t>(0x1F600)));
    std::u16string withNul = u"a";
    withNul += u'\0';
    withNul += u"b";
    EXPECT_EQ(U::fromUTF16(withNul).size(), 3u);  // NUL survives
    EXPECT_EQ(U::toUTF16(std::wstring(1, static_cast<wchar_t>(0x1F600))), u"\xD83D\xDE00");
}

TEST(StringUtils, IllFormedUtf16IsReportedWithItsCode)
{
    // The session is shared, so old alerts must go before the three below are counted and indexed.
    host::Session::current().clearAlerts();
    EXPECT_EQ(U::fromUTF16(u"\xDE00"), L"");
    EXPECT_EQ(U::fromUTF16(u"a\xD83D"), L"");
    EXPECT_EQ(U::fromUTF16(u"\xD83Dx"), L"");
    const auto& alerts = host::Session::current().alerts();
    ASSERT_EQ(alerts.size(), 3u);
    // A low surrogate without its high one gives 3, a high one at the end of the text gives 1, and
    // a high one followed by an ordinary character gives 3.
    EXPECT_EQ(alerts[0].text, u"goxKOVAStringUtils::fromUTF16 failed err=3");
    EXPECT_EQ(alerts[1].text, u"goxKOVAStringUtils::fromUTF16 failed err=1");
    EXPECT_EQ(alerts[2].text, u"goxKOVAStringUtils::fromUTF16 failed err=3");
}

TEST(StringUtils, NumbersToText)
{
    // With true as second argument zero becomes empty text; other values, such as -5, are still
    // written.
    EXPECT_EQ(U::toStdWstring(int32_t(0), true), L"");
    EXPECT_EQ(U::toStdWstring(int32_t(0), false), L"0");
    EXPECT_EQ(U::toStdWstring(int32_t(-5), true), L"-5");
    EXPECT_EQ(U::toStdWstring(uint32_t(4000000000u)), L"4000000000");
    struct Case { double v; const wchar_t* text; };
    // Six significant digits are kept, so 123.4567 is rounded to 123.457. The exponent form starts
    // at 1234567, which needs seven digits, and below 0.0001.
    const Case cases[] = {{2.5, L"2.5"}, {100, L"100"}, {123456, L"123456"}, {1234567, L"1.23457e+06"},
                          {0.0001, L"0.0001"}, {0.00001, L"1e-05"}, {123.4567, L"123.457"}, {-0.5, L"-0.5"}};
    for (const auto& c : cases)
        EXPECT_EQ(U::toStdWstring(c.v), c.text) << c.v;
}

TEST(StringUtils, DoubleFromString)
{
    struct Case { const wchar_t* text; double v; };
    // Leading blanks are skipped and reading stops at the first character that cannot continue a
    // decimal number, so "3e" gives 3. Hexadecimal, inf and nan, which strtod would accept, give 0
    // here.
    const Case cases[] = {{L" 12.5kg", 12.5}, {L"abc", 0.0}, {L"1e3", 1000}, {L"0x1p3", 0.0}, {L"inf", 0.0},
                          {L"nan", 0.0}, {L"-.5", -0.5}, {L"+7.", 7.0}, {L"3e", 3.0}, {L".", 0.0}, {L"", 0.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(U::doubleFromString(c.text), c.v) << std::wstring(c.text).size();
}

} // namespace

} // namespace goxKOVAStringUtilsTest
