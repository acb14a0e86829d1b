#pragma once
// The host's own text conversions: UTF-16 host strings to and from UTF-8 (document files, the
// platform encoding of narrow strings, paths). The host reads no more into text than it holds:
// invalid UTF-8 bytes and unpaired surrogates become U+FFFD.
#include <string>

namespace host {

class HostText {
public:
    static std::string toUTF8(const std::u16string& text);
    static std::u16string fromUTF8(const std::string& text);
    // One code point of UTF-16 text at i, i moved past it; an unpaired surrogate gives U+FFFD.
    static char32_t decodeUTF16(const std::u16string& text, size_t& i);
    // A code point as UTF-16 (one unit, or a surrogate pair above U+FFFF); surrogates and code
    // points beyond U+10FFFF become U+FFFD.
    static void appendUTF16(std::u16string& out, char32_t c);
    // Text as UTF-8 for XML, SVG and HTML character data and attribute values: &, <, > and "
    // escaped, and the apostrophe too when asked (HTML attributes may be single-quoted).
    static std::string markupEscaped(const std::u16string& text, bool apostrophe = false);
    // A number for drawings and PDF text: rounded to `places` decimals, without trailing zeros
    // or point ("12", "0.5"), and "0" for what rounds to zero.
    static std::string decimal(double value, int places);
};

} // namespace host
