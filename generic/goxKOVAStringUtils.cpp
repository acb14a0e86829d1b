/*
 * Converts text between wide strings, UTF-8 and UTF-16, formats and parses numbers, and escapes
 * values for URLs and links. Text from UTF-8 first takes a single fast pass in decodeUTF8; only
 * when that fails does rejectUTF8 decode it again with the strict conversion, to learn the result
 * code for the log. The wrappers turn a failed conversion into empty text, so a caller cannot tell
 * failure from empty input by the result alone. percentEncode and restPath work on the bytes
 * toUTF8 returns and so inherit its empty result, while kovaLinkValue stays in wide text. The
 * functions share no mutable state.
 */
#include "goxKOVAStringUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwctype>

#include "goxLogMessage.h"
#include "goxReportError.h"

namespace {

constexpr char32_t kMaxLegal = 0x10FFFF;
// Written by convertUTF32toUTF8 in place of a value above kMaxLegal.
constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Number of continuation bytes a lead byte announces, as the classic reference table gives it
// (continuation bytes themselves announce none and are refused by the legality test).
int trailingBytes(unsigned char b)
{
    if (b < 0xC0) return 0;
    if (b < 0xE0) return 1;
    if (b < 0xF0) return 2;
    if (b < 0xF8) return 3;
    if (b < 0xFC) return 4;
    return 5;
}

// Checks one sequence from its last byte back to its lead byte, each case falling through to the
// next shorter one. The caller must make sure that length bytes can be read. Lengths 5 and 6,
// which trailingBytes can announce, end in the default case and are refused.
bool isLegalUTF8(const unsigned char* source, int length)
{
    unsigned char a;
    const unsigned char* p = source + length;
    switch (length) {
    default:
        return false;
    case 4:
        if ((a = *--p) < 0x80 || a > 0xBF) return false;
        [[fallthrough]];
    case 3:
        if ((a = *--p) < 0x80 || a > 0xBF) return false;
        [[fallthrough]];
    case 2:
        if ((a = *--p) > 0xBF) return false;
        // The lead byte narrows the range of the second byte: E0 and F0 would otherwise allow
        // overlong forms, ED surrogates, and F4 values above U+10FFFF. For example E0 80 AF is
        // refused because 80 is below A0.
        switch (*source) {
        case 0xE0: if (a < 0xA0) return false; break;
        case 0xED: if (a > 0x9F) return false; break;
        case 0xF0: if (a < 0x90) return false; break;
        case 0xF4: if (a > 0x8F) return false; break;
        default:   if (a < 0x80) return false;
        }
        [[fallthrough]];
    case 1:
        // Refuses a stray continuation byte (80 to BF) as well as C0 and C1, which could only
        // begin an overlong form of an ASCII character.
        if (*source >= 0x80 && *source < 0xC2) return false;
    }
    return *source <= 0xF4;
}

// Copies unit for unit without any check; surrogates and values that are too large are left for
// the conversion that follows.
std::u32string toU32(const std::wstring& w) { return std::u32string(w.begin(), w.end()); }
std::wstring fromU32(const std::u32string& u) { return std::wstring(u.begin(), u.end()); }

} // namespace

// The two kinds of bad input are treated differently. A surrogate stops the conversion at once,
// leaving the output made so far; a value above U+10FFFF is written as U+FFFD and the work goes
// on, but the result is still sourceIllegal. A caller must therefore check the code even when the
// output looks complete.
goxKOVAStringUtils::ConversionResult goxKOVAStringUtils::convertUTF32toUTF8(const std::u32string& in, std::string& out)
{
    ConversionResult result = conversionOK;
    out.clear();
    // Four bytes is the longest form written below, so the output does not grow again.
    out.reserve(in.size() * 4);
    for (char32_t c : in) {
        if (isSurrogate(c))
            return sourceIllegal;
        if (c > kMaxLegal) {
            c = kReplacement;
            result = sourceIllegal;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: U+20AC gives E2, 82, AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

goxKOVAStringUtils::ConversionResult goxKOVAStringUtils::convertUTF8toUTF32(const std::string& in, std::u32string& out)
{
    out.clear();
    out.reserve(in.size());
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    const auto* end = s + in.size();
    while (s < end) {
        int extra = trailingBytes(*s);
        // Must come before the legality test, which would otherwise read past the end. A sequence
        // cut off by the end of the text is thus sourceExhausted even if the bytes present are
        // bad: a lone C3 announces one more byte, and 1 >= 1 returns here.
        if (extra >= end - s)
            return sourceExhausted;
        if (!isLegalUTF8(s, extra + 1))
            return sourceIllegal;
        // The shift leaves the payload bits of the lead byte: 1F for one continuation byte, 0F for
        // two, 07 for three. With none it would give 3F and lose a bit of ASCII, so the next
        // statement takes the whole byte instead.
        char32_t c = *s++ & (0xFF >> (extra + 2));
        if (extra == 0)
            c = s[-1];
        for (int i = 0; i < extra; ++i)
            c = (c << 6) | (*s++ & 0x3F);
        if (c > kMaxLegal || isSurrogate(c))
            return sourceIllegal;
        out += c;
    }
    return conversionOK;
}

namespace {

// UTF-16 to code points, into a string of 32-bit units (a UTF-32 string or a wide string).
template <typename Out>
goxKOVAStringUtils::ConversionResult convertUTF16Into(const std::u16string& in, Out& out)
{
    using Unit = typename Out::value_type;
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate as the last unit means the text was cut within a pair, which is
            // reported apart from a pair that is malformed.
            if (i + 1 >= in.size())
                return goxKOVAStringUtils::sourceExhausted;
            char32_t low = in[i + 1];
            if (low < 0xDC00 || low > 0xDFFF)
                return goxKOVAStringUtils::sourceIllegal;
            // Each half carries 10 bits above an offset of 10000 hex: D83D DE00 gives F400 + 200 +
            // 10000 = U+1F600. The extra increment then skips the low half.
            c = ((c - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return goxKOVAStringUtils::sourceIllegal;
        }
        out += static_cast<Unit>(c);
    }
    return goxKOVAStringUtils::conversionOK;
}

} // namespace

goxKOVAStringUtils::ConversionResult goxKOVAStringUtils::convertUTF16toUTF32(const std::u16string& in, std::u32string& out)
{
    return convertUTF16Into(in, out);
}

std::string goxKOVAStringUtils::toUTF8(const std::wstring& text)
{
    if (text.empty())
        return {};
    std::string out;
    ConversionResult r = convertUTF32toUTF8(toU32(text), out);
    // Also refuses text in which only a too large value was replaced: output holding U+FFFD for it
    // is not passed on.
    if (r != conversionOK) {
        goxLogMessage::error(GOX_SITE, "goxKOVAStringUtils goxKOVAStringUtils::toUTF8 %d\n", static_cast<int>(r));
        return {};
    }
    // Text after an embedded U+0000 does not reach the result.
    return out.substr(0, out.find('\0'));
}

std::string goxKOVAStringUtils::toUTF8(const std::wstring* text)
{
    return text ? toUTF8(*text) : std::string();
}

namespace {

// Decodes well-formed UTF-8 straight into wide text, one code point per unit; false at the
// first ill-formed or truncated sequence. The rules are those of convertUTF8toUTF32.
bool decodeUTF8(const std::string& text, std::wstring& out)
{
    // One unit per byte is the upper bound, since each code point takes at least one byte. This
    // lets the loop write through a raw pointer without checks; the final resize cuts the text to
    // what was written.
    out.resize(text.size());
    wchar_t* o = out.data();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = s + text.size();
    while (s < end) {
        // Runs of ASCII, the bulk of server texts, eight bytes at a time.
        while (end - s >= 8) {
            uint64_t word;
            // memcpy reads the word without needing s to be aligned.
            std::memcpy(&word, s, 8);
            // The mask picks the top bit of each byte, so one non-ASCII byte among the eight sends
            // the block to the single-character path below. Byte order does not matter to this
            // test.
            if (word & 0x8080808080808080ull)
                break;
            for (int i = 0; i < 8; ++i)
                o[i] = static_cast<wchar_t>(s[i]);
            o += 8;
            s += 8;
        }
        // The block loop may have consumed the text exactly, as with 16 ASCII bytes; reading *s
        // would then go past the end.
        if (s == end)
            break;
        if (*s < 0x80) {
            *o++ = static_cast<wchar_t>(*s++);
            continue;
        }
        const int extra = trailingBytes(*s);
        // The length test comes first so that isLegalUTF8 stays within the text.
        if (extra >= end - s || !isLegalUTF8(s, extra + 1))
            return false;
        char32_t c = *s++ & (0xFF >> (extra + 2));
        for (int i = 0; i < extra; ++i)
            c = (c << 6) | (*s++ & 0x3F);
        if (c > kMaxLegal || isSurrogate(c))
            return false;
        *o++ = static_cast<wchar_t>(c);
    }
    out.resize(static_cast<size_t>(o - out.data()));
    return true;
}

// The slow path of fromUTF8 for text that is not UTF-8: names the failure and its first bytes
// in the log.
std::wstring rejectUTF8(const std::string& text)
{
    std::u32string out;
    goxKOVAStringUtils::ConversionResult r = goxKOVAStringUtils::convertUTF8toUTF32(text, out);
    if (r != goxKOVAStringUtils::conversionOK) {
        // The dump of a long text is cut so that the whole message fits one log line.
        const size_t shown = std::min<size_t>(text.size(), goxKOVAStringUtils::kMaxDumpedBytes);
        std::string dump;
        char buf[16];
        for (size_t i = 0; i < shown; ++i) {
            // The casts sign-extend the byte, so C3 appears in the log as "ffffffc3;" and 41 as
            // "41;". The longest entry is nine characters, which fits buf.
            std::snprintf(buf, sizeof buf, "%x;", static_cast<unsigned>(static_cast<int32_t>(static_cast<signed char>(text[i]))));
            dump += buf;
        }
        if (shown < text.size())
            dump += "...";
        goxLogMessage::error(GOX_SITE, "goxKOVAStringUtils::fromUTF8 failed %d request string(%s)\n", static_cast<int>(r), dump.c_str());
        return {};
    }
    return fromU32(out.substr(0, out.find(U'\0')));
}

}  // namespace

std::wstring goxKOVAStringUtils::fromUTF8(const std::string& text)
{
    if (text.empty())
        return {};
    std::wstring out;
    if (decodeUTF8(text, out)) {
        // Text after an embedded U+0000 does not reach the result.
        const size_t nul = out.find(L'\0');
        if (nul != std::wstring::npos)
            out.resize(nul);
        return out;
    }
    return rejectUTF8(text);
}

std::wstring goxKOVAStringUtils::fromUTF8(const std::string* text)
{
    return text ? fromUTF8(*text) : std::wstring();
}

std::wstring goxKOVAStringUtils::toStdWstring(const std::string& utf8)
{
    return fromUTF8(utf8);
}

// Failure goes to goxReportError here, while the UTF-8 functions and toUTF16 write to the log.
// Unlike fromUTF8, this keeps text that follows a U+0000.
std::wstring goxKOVAStringUtils::fromUTF16(const std::u16string& text)
{
    // Straight into the wide string (32-bit units here): a long text is not held twice over.
    static_assert(sizeof(wchar_t) == sizeof(char32_t));
    std::wstring out;
    ConversionResult r = convertUTF16Into(text, out);
    if (r != conversionOK) {
        goxReportError::method(GOX_SITE, "goxKOVAStringUtils::fromUTF16 failed err=%d", static_cast<int>(r));
        return {};
    }
    return out;
}

std::u16string goxKOVAStringUtils::toUTF16(const std::wstring& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
        char32_t c = static_cast<char32_t>(w);
        // A wide unit is a whole code point here, so a surrogate in the input is an error even if
        // its partner follows. The text converted so far is dropped.
        if (isSurrogate(c) || c > kMaxLegal) {
            goxLogMessage::error(GOX_SITE, "goxKOVAStringUtils::toUTF16 failed %d\n", static_cast<int>(sourceIllegal));
            return {};
        }
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            // Splits the 20 bits left after the offset into two halves: U+1F600 becomes F600,
            // giving D800 + 3D = D83D and DC00 + 200 = DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
    }
    return out;
}

std::wstring goxKOVAStringUtils::toStdWstring(int32_t value, bool emptyWhenZero)
{
    if (value == 0 && emptyWhenZero)
        return {};
    return std::to_wstring(value);
}

std::wstring goxKOVAStringUtils::toStdWstring(uint32_t value)
{
    return std::to_wstring(value);
}

// Precision 6 in general form drops trailing zeros and changes to an exponent for large values:
// 2.5 gives "2.5" and 1234567 gives "1.23457e+06".
std::string goxKOVAStringUtils::formatDouble(double value)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    // to_chars writes no terminating NUL, so the length has to come from res.ptr.
    return std::string(buf, res.ptr);
}

std::wstring goxKOVAStringUtils::toStdWstring(double value)
{
    std::string s = formatDouble(value);
    return std::wstring(s.begin(), s.end());
}

double goxKOVAStringUtils::doubleFromString(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    // Collect the longest prefix of the form [sign] digits [. digits] [e [sign] digits].
    std::string num;
    // The sign is kept out of num because from_chars accepts no leading "+"; it is applied to the
    // finished value.
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    auto isDigit = [&](size_t k) { return k < text.size() && text[k] >= L'0' && text[k] <= L'9'; };
    size_t mantissaDigits = 0;
    while (isDigit(i)) { num += static_cast<char>(text[i++]); ++mantissaDigits; }
    if (i < text.size() && text[i] == L'.') {
        size_t j = i + 1;
        std::string frac;
        while (isDigit(j)) frac += static_cast<char>(text[j++]);
        // A digit on either side of the point is enough: "5." and ".5" are numbers, a lone "." is
        // not.
        if (mantissaDigits > 0 || !frac.empty()) {
            num += '.';
            num += frac;
            mantissaDigits += frac.size();
            i = j;
        }
    }
    if (mantissaDigits == 0)
        return 0.0;
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
        size_t j = i + 1;
        std::string exp = "e";
        if (j < text.size() && (text[j] == L'+' || text[j] == L'-'))
            exp += static_cast<char>(text[j++]);
        // The exponent is added only once a digit is found, so "3e" and "3e+x" read as 3.
        if (isDigit(j)) {
            while (isDigit(j)) exp += static_cast<char>(text[j++]);
            num += exp;
        }
    }
    double value = 0.0;
    auto res = std::from_chars(num.data(), num.data() + num.size(), value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Overflow reads as infinity, underflow as zero, like strtod.
        bool hugeExp = num.find('e') != std::string::npos && num[num.find('e') + 1] != '-';
        value = hugeExp || num.find('e') == std::string::npos ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}

std::string goxKOVAStringUtils::percentEncode(const std::wstring& value)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // The loop variable must be unsigned: bytes from 80 up would otherwise be negative and c >> 4
    // would index outside hex. A non-ASCII letter gives one group per byte, so U+00E4 becomes
    // "%C3%A4".
    for (unsigned char c : toUTF8(value)) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

std::wstring goxKOVAStringUtils::kovaLinkValue(const std::wstring& value)
{
    std::wstring out;
    out.reserve(value.size());
    for (wchar_t c : value) {
        switch (c) {
        case L'%': out += L"%25"; break;
        case L'&': out += L"%26"; break;
        case L'=': out += L"%3D"; break;
        case L'#': out += L"%23"; break;
        case L'+': out += L"%2B"; break;
        // Can share "+" with the case above because a literal plus has become %2B: "a+b c" gives
        // "a%2Bb+c".
        case L' ': out += L'+'; break;
        default: out += c;
        }
    }
    return out;
}

std::string goxKOVAStringUtils::restPath(const std::wstring& name)
{
    // Looks at the wide characters before the conversion, because toUTF8 would silently cut the
    // path at a NUL and the C1 controls would become two ordinary-looking bytes.
    for (wchar_t c : name)
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return std::string();
    static const char hex[] = "0123456789ABCDEF";
    std::string path;
    for (unsigned char c : toUTF8(name)) {
        // "%" passes through, so an escape already in the name is not encoded twice: "a b%20c"
        // becomes "a%20b%20c".
        if (c == ' ' || c >= 0x80) {
            path += '%';
            path += hex[c >> 4];
            path += hex[c & 0xF];
        } else {
            path += static_cast<char>(c);
        }
    }
    return path;
}
