/*
 * Converts strings between UTF-16 and UTF-8 one code point at a time, and prepares text and
 * numbers for written output. Each direction decodes a code point, replaces what is invalid with
 * U+FFFD and passes the result to an append helper for the other encoding. Markup escaping runs on
 * the finished UTF-8. The functions share no state.
 */
#include "host/HostText.h"

#include <cstdio>

namespace host {

namespace {

// Does not check c itself; it relies on decodeUTF16 having replaced lone surrogates. U+20AC takes
// the three-byte branch and gives e2 82 ac.
void appendUTF8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

} // namespace

std::string HostText::toUTF8(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    // The loop has no increment because decodeUTF16 moves i by one or two units.
    for (size_t i = 0; i < text.size();)
        appendUTF8(out, decodeUTF16(text, i));
    return out;
}

// Reads text[i] without a bounds check, so i must be below text.size().
char32_t HostText::decodeUTF16(const std::u16string& text, size_t& i)
{
    char32_t c = text[i++];
    // The pair d83d de00 gives 0x10000 + 0xf400 + 0x200 = 0x1f600. A high surrogate without its
    // partner consumes one unit, leaving the next to be decoded on its own.
    if (c >= 0xd800 && c < 0xdc00 && i < text.size() && text[i] >= 0xdc00 && text[i] < 0xe000)
        return 0x10000 + ((c - 0xd800) << 10) + (text[i++] - 0xdc00);
    return c >= 0xd800 && c < 0xe000 ? 0xfffd : c;
}

void HostText::appendUTF16(std::u16string& out, char32_t c)
{
    if (c > 0x10ffff || (c >= 0xd800 && c < 0xe000))
        c = 0xfffd;
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xd800 + (c >> 10));
        out += static_cast<char16_t>(0xdc00 + (c & 0x3ff));
    }
}

std::u16string HostText::fromUTF8(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // Length 0 marks a byte that cannot start a sequence, such as a continuation byte.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1f) : length == 3 ? (lead & 0x0f) : (lead & 0x07);
        bool ok = length != 0 && i + length <= text.size();
        for (size_t k = 1; ok && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xc0) == 0x80;
            c = (c << 6) | (next & 0x3f);
        }
        // Smallest code point each length may encode, indexed by length. It rejects overlong
        // forms: c0 80 decodes to 0, below 0x80.
        static const char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (c < kMinimum[length] || c > 0x10ffff || (c >= 0xd800 && c < 0xe000)))
            ok = false;
        if (!ok) {
            // Only one byte is skipped, so decoding resumes at the next one: e2 41 gives U+FFFD
            // and then "A".
            appendUTF16(out, 0xfffd);
            ++i;
            continue;
        }
        appendUTF16(out, c);
        i += length;
    }
    return out;
}

std::string HostText::markupEscaped(const std::u16string& text, bool apostrophe)
{
    std::string out;
    // Going byte by byte works because the bytes of a multi-byte UTF-8 sequence are 0x80 or above
    // and never match these ASCII cases.
    for (char c : toUTF8(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'':
            if (apostrophe)
                out += "&#39;";
            else
                out += c;
            break;
        default: out += c;
        }
    }
    return out;
}

std::string HostText::decimal(double value, int places)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", places, value);
    std::string out = buffer;
    // Without a point the zeros are significant: "100" must not shrink to "1".
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
    }
    // -0.004 at two places prints as "-0.00" and is trimmed to "-0", hence this last step.
    return out == "-0" ? "0" : out;
}

} // namespace host
