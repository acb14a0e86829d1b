/*
 * Derives a log line's category, a shortened source path, and its "line:function" suffix from the
 * call site.
 */
#include "goxLogError.h"

#include <cstring>

std::string goxLogError::getCategory(const char* path)
{
    if (!path)
        return {};
    std::string rest(path);
    const std::string marker = "com.varlo.gox.";
    size_t m = rest.find(marker);
    if (m != std::string::npos) {
        const size_t after = m + marker.size();
        // A backslash anywhere after the marker is taken before an earlier slash.
        size_t sep = rest.find('\\', after);
        if (sep == std::string::npos)
            sep = rest.find('/', after);
        if (sep != std::string::npos)
            rest = rest.substr(sep + 1);
    }
    size_t dots = rest.find("..");
    // Skips the dots and one separator, so "../../a.cpp" gives "../a.cpp"; substr would throw if
    // the path ended in "..".
    if (dots != std::string::npos)
        rest = dots + 3 <= rest.size() ? rest.substr(dots + 3) : std::string();
    return rest;
}

std::string goxLogError::getSuffix(int line, const char* function)
{
    std::string s = std::to_string(line);
    if (function) {
        s += ':';
        s += function;
    }
    return s;
}
