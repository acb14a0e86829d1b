#pragma once
// printf-style logging front-ends. Each takes the call site first (use GOX_SITE); the category is
// derived from the source path, and nothing is formatted unless the level is on.
#include <cstdarg>
#include <cstddef>

#include "goxLog.h"
#include "goxLogError.h"

#define GOX_PRINTF(fmtIndex, argIndex) __attribute__((format(printf, fmtIndex, argIndex)))

class goxLogMessage {
public:
    static void error(const char* file, int line, const char* function, const char* format, ...) GOX_PRINTF(4, 5);
    static void warning(const char* file, int line, const char* function, const char* format, ...) GOX_PRINTF(4, 5);
    static void bgpInfo(const char* file, int line, const char* function, const char* format, ...) GOX_PRINTF(4, 5);
    static void info(const char* file, int line, const char* function, const char* format, ...) GOX_PRINTF(4, 5);
    static void debug(const char* file, int line, const char* function, const char* format, ...) GOX_PRINTF(4, 5);

    // Size of the buffer every front-end formats into; longer messages are cut to one less.
    static constexpr size_t kBufferSize = 4096;

    // printf-style formatting into a buffer of kBufferSize bytes. Wide arguments ("%ls") are
    // written as UTF-8 whatever the process locale, and numbers always use "." as decimal point.
    static void vformat(char* buffer, const char* format, va_list args);
};

// A debug message under a category the caller names.
class goxTraceFlow {
public:
    static void method(const char* file, int line, const char* function, const char* category, const char* format, ...) GOX_PRINTF(5, 6);
};

class goxAssert {
public:
    // A failed assertion: logged at error, never collected as a monitored message.
    static void method(const char* file, int line, const char* function, const char* description);
    // Logs the message at error when the condition is false.
    static void method(const char* file, int line, const char* function, bool condition, const char* format, ...) GOX_PRINTF(5, 6);
};
