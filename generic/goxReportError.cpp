/*
 * Turns static calls that carry their call site into calls on temporary functors, so no state
 * stays between calls. The alert and question variants only forward their arguments and hand back
 * the functor's answer where there is one; the error variant first formats its variable arguments
 * into a stack buffer.
 */
#include "goxReportError.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void goxReportError::method(const char* file, int line, const char* function, const char* format, ...)
{
    char buffer[goxLogMessage::kBufferSize];
    // Zero filling makes the buffer a valid empty string before vformat writes to it.
    std::memset(buffer, 0, sizeof buffer);
    va_list args;
    va_start(args, format);
    goxLogMessage::vformat(buffer, format, args);
    va_end(args);
    // The constructor takes the function before the line, unlike this method's own parameter
    // order; the same holds for the calls below.
    goxReportError(file, function, line)(buffer);
}

void goxShowAlert::method(const char* file, int line, const char* function, const std::string& key, goxLog::LogLevel level)
{
    // Monitoring is fixed to true here, as this overload has no parameter for it.
    goxShowAlert(file, function, line)(key, true, level);
}

void goxShowAlert::method(const char* file, int line, const char* function, const std::string& key,
                          const std::wstring& detail, goxLog::LogLevel level)
{
    goxShowAlert(file, function, line)(key, detail, level);
}

int goxShowAlert::method(const char* file, int line, const char* function, const std::string& key,
                         const std::string& button1, const std::string& button2, const std::string& button3,
                         const goxPageItemIDData& pageItem, int defaultResult, bool monitor)
{
    return goxShowAlert(file, function, line)(key, button1, button2, button3, pageItem, defaultResult, monitor);
}

bool goxShowQuestion::method(const char* file, int line, const char* function, const std::string& key)
{
    return goxShowQuestion(file, function, line)(key);
}

bool goxShowQuestion::method(const char* file, int line, const char* function, const std::string& key,
                             const std::wstring& detail)
{
    return goxShowQuestion(file, function, line)(key, detail);
}

bool goxShowQuestion::method(const char* file, int line, const char* function, const std::string& key,
                             const goxPageItemIDData& pageItem)
{
    return goxShowQuestion(file, function, line)(key, pageItem);
}
