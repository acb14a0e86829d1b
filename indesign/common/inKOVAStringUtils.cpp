/*
 * Converts text between standard strings and the host's string types. The functions share no state
 * and build on one another: wide text reaches a PMString through toWideString, and encodePassword
 * and readWrite chain the conversions in both directions.
 */
#include "inKOVAStringUtils.h"

#include <cstring>

#include "goxBase64Utils.h"
#include "goxKOVAStringUtils.h"

host::WideString inKOVAStringUtils::toWideString(const std::wstring& text)
{
    host::WideString result;
    if (text.empty())
        return result;
    result.reserve(text.size());
    // U+1F600 is one wchar_t here but two units in the result, 0xD83D and 0xDE00.
    for (wchar_t c : text)
        result.AppendUTF32TextChar(static_cast<char32_t>(c));
    return result;
}

host::PMString inKOVAStringUtils::toPMString(const std::wstring& text)
{
    host::PMString result;
    if (text.empty())
        return result;
    result = host::PMString(toWideString(text));
    // Marked last, because the assignment replaces the whole string object.
    result.SetTranslatable(false);
    return result;
}

host::PMString inKOVAStringUtils::toPMString(const std::string& text)
{
    host::PMString result;
    if (text.empty())
        return result;
    result.Insert(text.c_str(), 0x7fffffff, 0, -1);
    result.SetTranslatable(false);
    return result;
}

std::wstring inKOVAStringUtils::toStdWstring(const host::PMString& text, bool translate)
{
    if (translate) {
        // Translate changes the string it is called on, so a copy takes it; passing false then
        // ends the recursion.
        host::PMString copy(text);
        copy.Translate();
        return toStdWstring(copy, false);
    }
    if (text.IsEmpty())
        return std::wstring();
    // Text after an embedded U+0000 is left out; without one the text is converted in place.
    const std::u16string& units = text.text();
    // The units a, NUL, b give just "a".
    const size_t nul = units.find(u'\0');
    return goxKOVAStringUtils::fromUTF16(nul == std::u16string::npos ? units : units.substr(0, nul));
}

std::wstring inKOVAStringUtils::toStdWstring(const host::WideString& text)
{
    std::wstring result;
    if (text.NumUTF16TextChars() > 0)
        result.reserve(static_cast<size_t>(text.NumUTF16TextChars()));
    // Unlike the PMString overload, 0xD83D 0xDE00 stays two wide characters.
    for (char16_t unit : text.units())
        result += static_cast<wchar_t>(unit);
    return result;
}

std::wstring inKOVAStringUtils::toPosixPath(const host::IDFile& file)
{
    return goxKOVAStringUtils::fromUTF8(file.GetPath());
}

std::string inKOVAStringUtils::encodePassword(const host::PMString& password)
{
    // Untranslated, so a password that equals a string key is encoded as typed.
    const std::string bytes = goxKOVAStringUtils::toUTF8(toStdWstring(password, false));
    return goxBase64Utils::encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

void inKOVAStringUtils::readWrite(host::IPMStream* stream, std::wstring& text)
{
    host::WideString wide = toWideString(text);
    // When writing, this sends the converted text; when reading, it replaces it.
    wide.ReadWrite(stream);
    text = toStdWstring(wide);
}
