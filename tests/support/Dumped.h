#pragma once
// What a value's dump(FILE*) writes to a byte stream, as text.
#include <cstdio>
#include <string>

namespace kovatest {

template <class T>
std::string dumped(const T& value) {
    FILE* f = std::tmpfile();
    if (!f)
        return {};
    value.dump(f);
    std::rewind(f);
    std::string out;
    for (int c; (c = std::fgetc(f)) != EOF;)
        out.push_back(static_cast<char>(c));
    std::fclose(f);
    return out;
}

}  // namespace kovatest
