#pragma once
// The one place where text crosses between the model's wide strings (one code point per unit)
// and the host's UTF-16 strings, POSIX paths and persistence streams.
#include <string>

#include "host/IDFile.h"
#include "host/IPMStream.h"
#include "host/PMString.h"
#include "host/WideString.h"

class inKOVAStringUtils {
public:
    // Every character appended in order; above U+FFFF as a surrogate pair.
    static host::WideString toWideString(const std::wstring& text);
    // Not translatable; an empty text gives an empty string with the default mark.
    static host::PMString toPMString(const std::wstring& text);
    // Narrow text up to its first NUL byte, in the platform encoding; not translatable.
    static host::PMString toPMString(const std::string& text);
    // Translated first when asked (the argument is left alone); the UTF-16 text up to the first
    // NUL unit, with surrogate pairs joined.
    static std::wstring toStdWstring(const host::PMString& text, bool translate);
    // Every unit as one wide character, NUL units included; surrogates are not joined.
    static std::wstring toStdWstring(const host::WideString& text);
    static std::wstring toPosixPath(const host::IDFile& file);
    // Base64 of the password's UTF-8 bytes, for the scripted connect. The result is a secret in
    // all but name: callers never log or show it.
    static std::string encodePassword(const host::PMString& password);
    // Reads or writes the text on the stream as a host WideString, as the stream's direction says.
    static void readWrite(host::IPMStream* stream, std::wstring& text);
};
