#pragma once
// The host's display string: UTF-16 with a translatable mark. A translatable string is a key of
// the session's string tables: Translate replaces it by its translation (a key without an entry
// stays as it is) and marks it not translatable. New strings are translatable.
#include <cstdint>
#include <string>

namespace host {

class WideString;

class PMString {
public:
    PMString() = default;
    explicit PMString(const std::u16string& text) : fText(text) {}
    explicit PMString(const WideString& text);
    // Narrow text in the platform encoding (UTF-8), up to its first NUL byte.
    explicit PMString(const char* narrow);

    bool IsEmpty() const { return fText.empty(); }
    int32_t CharCount() const { return static_cast<int32_t>(fText.size()); }
    const std::u16string& text() const { return fText; }
    bool GetTranslatable() const { return fTranslatable; }
    void SetTranslatable(bool translatable) { fTranslatable = translatable; }
    void Translate();

    // Inserts NUL-terminated narrow text at a position (clamped to the end); a count of 0 takes
    // all of it. Encoding -1 is the platform encoding, UTF-8.
    void Insert(const char* narrow, int32_t position = 0x7fffffff, int32_t count = 0, int32_t encoding = -1);
    void Append(const std::u16string& text) { fText += text; }
    void AppendNumber(int32_t number);
    // The number the text reads as: optional blanks, an optional sign and decimal digits, up to
    // the first other character. 0 for text that starts with no number; error (when given) is
    // then set to 1, else to 0.
    int32_t GetAsNumber(int32_t* error = nullptr) const;
    // The text in the platform encoding (UTF-8).
    std::string GetPlatformString(int32_t encoding = -1) const;

    friend bool operator==(const PMString& a, const PMString& b) { return a.fText == b.fText; }
    friend bool operator!=(const PMString& a, const PMString& b) { return !(a == b); }

private:
    std::u16string fText;
    bool fTranslatable = true;
};

} // namespace host
