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
};

} // namespace host
