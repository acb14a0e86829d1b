#pragma once
// Base64 with the standard alphabet (RFC 4648). Passwords are held and sent in this form, and
// binary payloads travel in it. The decoder skips every character outside the alphabet, so
// line breaks, blanks and pad characters anywhere in the text are ignored.
#include <string>
#include <vector>

class goxBase64Utils {
public:
    // One line of padded Base64 text, 4 * ceil(length / 3) characters; empty for no bytes.
    static std::string encode(const unsigned char* data, unsigned long length);
    // The bytes of the alphabet characters of `text`, taken in groups of four; a final group of
    // two or three characters gives one or two bytes, a single leftover character nothing.
    static std::vector<unsigned char> decode(const std::string& text);
};
