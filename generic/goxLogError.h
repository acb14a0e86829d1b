#pragma once
// The call site of a report: source file, function and line, from which the log category and
// the suffix ("line:function") are derived.
#include <string>

// Expands to the three call-site arguments every front-end takes first.
#define GOX_SITE __FILE__, __LINE__, __func__

class goxLogError {
public:
    goxLogError(const char* file, const char* function, int line) : file(file), function(function), line(line) {}

    std::string getCategory() const { return getCategory(file); }
    std::string getSuffix() const { return getSuffix(line, function); }

    static std::string getCategory(const char* path);
    static std::string getSuffix(int line, const char* function);

    const char* file;
    const char* function;
    int line;
};
