#pragma once
// The one place where text changes encoding: wide strings (one code point per unit) to and
// from UTF-8 and UTF-16, plus the few locale-independent number conversions of the model.
#include <cstddef>
#include <cstdint>
#include <string>

class goxKOVAStringUtils {
public:
    // Result codes of the strict conversions.
    enum ConversionResult { conversionOK = 0, sourceExhausted = 1, targetExhausted = 2, sourceIllegal = 3 };

    static std::string toUTF8(const std::wstring& text);
    static std::string toUTF8(const std::wstring* text);
    // Text that is not UTF-8 gives the empty text and one error line with its first bytes.
    static std::wstring fromUTF8(const std::string& text);
    static constexpr size_t kMaxDumpedBytes = 256;
    static std::wstring fromUTF8(const std::string* text);
    static std::wstring toStdWstring(const std::string& utf8);
    static std::wstring fromUTF16(const std::u16string& text);
    // UTF-16 from wide, for the host boundary. A code point that UTF-16 cannot carry gives empty text.
    static std::u16string toUTF16(const std::wstring& text);

    static std::wstring toStdWstring(int32_t value, bool emptyWhenZero);
    static std::wstring toStdWstring(uint32_t value);
    static std::wstring toStdWstring(double value);
    static double doubleFromString(const std::wstring& text);

    // The strict conversions themselves; on failure `out` holds what was converted so far.
    static ConversionResult convertUTF32toUTF8(const std::u32string& in, std::string& out);
    static ConversionResult convertUTF8toUTF32(const std::string& in, std::u32string& out);
    static ConversionResult convertUTF16toUTF32(const std::u16string& in, std::u32string& out);

    // Six significant digits in general notation, "." as decimal point, whatever the locale.
    static std::string formatDouble(double value);

    // The value of a hexadecimal digit (either case), or -1 for any other character.
    static int hexDigitValue(wchar_t c)
    {
        if (c >= L'0' && c <= L'9')
            return c - L'0';
        if (c >= L'A' && c <= L'F')
            return c - L'A' + 10;
        if (c >= L'a' && c <= L'f')
            return c - L'a' + 10;
        return -1;
    }

    // A value of a URL query or a form-urlencoded body, UTF-8 with every byte but the unreserved
    // ones (letters, digits, "-", ".", "_", "~") written as "%XX", so that "&", "=", "%", "+",
    // "#" or a blank in it cannot change the request; plain IDs come out unchanged.
    static std::string percentEncode(const std::wstring& value);
    // A value of a "kova://" link item: "%", "&", "=", "#" and "+" written as %25, %26, %3D, %23
    // and %2B, so that a value can neither end its item, add one nor change on reading, then
    // spaces as "+"; every other character as it is.
    static std::wstring kovaLinkValue(const std::wstring& value);
    // A server path a script names, as it wrote it, in UTF-8: empty when it holds a control
    // character (CR and LF would split the request line, NUL end it). A space and the bytes of
    // non-ASCII characters cannot stand in a request line and go out percent-encoded; everything
    // else, "%", "?", ";" and "=" included, is sent as written.
    static std::string restPath(const std::wstring& name);
};
