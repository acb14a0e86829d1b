#pragma once
// The host's plain UTF-16 string: a count of units and the units (NUL units included).
#include <cstdint>
#include <string>

namespace host {

class IPMStream;

class WideString {
public:
    WideString() = default;
    explicit WideString(const std::u16string& units) : fUnits(units) {}

    int32_t NumUTF16TextChars() const { return static_cast<int32_t>(fUnits.size()); }
    int32_t CharCount() const { return NumUTF16TextChars(); }
    bool empty() const { return fUnits.empty(); }
    const std::u16string& units() const { return fUnits; }
    void reserve(size_t count) { fUnits.reserve(count); }
    size_t capacity() const { return fUnits.capacity(); }
    // Appends one character; above U+FFFF as a surrogate pair, beyond U+10FFFF as U+FFFD.
    void AppendUTF32TextChar(char32_t c);

    // Reads or writes the string, as the stream's direction says: the unit count (32 bits) and the
    // units (16 bits each), big-endian.
    void ReadWrite(IPMStream* stream);

    friend bool operator==(const WideString&, const WideString&) = default;

private:
    std::u16string fUnits;
};

} // namespace host
