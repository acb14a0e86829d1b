#include "goxLogMessage.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace {

// The locale the front-ends format in: classic, but with UTF-8 as character encoding, so that
// "%ls" arguments outside ASCII are written as UTF-8 instead of failing the whole message.
// It is freed when this code's module is unloaded (a plug-in module is, at the host's exit):
// left to the process it would be memory that nothing refers to any more. A message formatted
// after that (by a later static object's destructor) takes the thread's current locale.
locale_t gFormattingLocale = static_cast<locale_t>(0);

struct FormattingLocaleRelease {
    ~FormattingLocaleRelease()
    {
        if (gFormattingLocale) {
            freelocale(gFormattingLocale);
            gFormattingLocale = static_cast<locale_t>(0);
        }
    }
};

locale_t formattingLocale()
{
    static const FormattingLocaleRelease release = [] {
        gFormattingLocale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (!gFormattingLocale)
            gFormattingLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        return FormattingLocaleRelease{};
    }();
    (void)release;
    return gFormattingLocale;
}

void logAt(goxLog::LogLevel asked, goxLog::LogLevel written, const char* file, int line, const char* function,
           const char* format, va_list args)
{
    const std::string category = goxLogError::getCategory(file);
    goxLog* log = goxLog::it();
    if (!log->isOn(asked, category))
        return;
    char buffer[goxLogMessage::kBufferSize];
    goxLogMessage::vformat(buffer, format, args);
    log->log(written, category, goxLogError::getSuffix(line, function), std::string(buffer), true);
}

} // namespace

#define GOX_LOG_AT(asked, written)                                   \
    va_list args;                                                    \
    va_start(args, format);                                          \
    logAt(asked, written, file, line, function, format, args);       \
    va_end(args)

void goxLogMessage::error(const char* file, int line, const char* function, const char* format, ...)
{
    GOX_LOG_AT(goxLog::error, goxLog::error);
}

void goxLogMessage::warning(const char* file, int line, const char* function, const char* format, ...)
{
    GOX_LOG_AT(goxLog::warning, goxLog::warning);
}

void goxLogMessage::bgpInfo(const char* file, int line, const char* function, const char* format, ...)
{
    // Asked at warning, written at the background-process level.
    GOX_LOG_AT(goxLog::warning, goxLog::bgpInfo);
}

void goxLogMessage::info(const char* file, int line, const char* function, const char* format, ...)
{
    GOX_LOG_AT(goxLog::info, goxLog::info);
}

void goxLogMessage::debug(const char* file, int line, const char* function, const char* format, ...)
{
    GOX_LOG_AT(goxLog::debug, goxLog::debug);
}

#undef GOX_LOG_AT

void goxTraceFlow::method(const char*, int line, const char* function, const char* category, const char* format, ...)
{
    const std::string cat = category ? category : "";
    goxLog* log = goxLog::it();
    if (!log->isOn(goxLog::debug, cat))
        return;
    char buffer[goxLogMessage::kBufferSize];
    va_list args;
    va_start(args, format);
    goxLogMessage::vformat(buffer, format, args);
    va_end(args);
    log->log(goxLog::debug, cat, goxLogError::getSuffix(line, function), std::string(buffer), true);
}

void goxAssert::method(const char* file, int line, const char* function, const char* description)
{
    const std::string category = goxLogError::getCategory(file);
    goxLog* log = goxLog::it();
    if (!log->isOn(goxLog::error, category))
        return;
    char buffer[goxLogMessage::kBufferSize];
    std::snprintf(buffer, sizeof buffer, "software assert: %s, %d, %s, %s", category.c_str(), line,
                  function ? function : "", description ? description : "");
    log->log(goxLog::error, category, goxLogError::getSuffix(line, function), std::string(buffer), false);
}

void goxAssert::method(const char* file, int line, const char* function, bool condition, const char* format, ...)
{
    if (condition)
        return;
    char buffer[goxLogMessage::kBufferSize];
    va_list args;
    va_start(args, format);
    goxLogMessage::vformat(buffer, format, args);
    va_end(args);
    goxLog::it()->log(goxLog::error, goxLogError::getCategory(file), goxLogError::getSuffix(line, function),
                      std::string(buffer), true);
}

void goxLogMessage::vformat(char* buffer, const char* format, va_list args)
{
    locale_t previous = uselocale(formattingLocale());
    if (std::vsnprintf(buffer, kBufferSize, format ? format : "", args) < 0)
        buffer[0] = '\0';
    uselocale(previous);
}
