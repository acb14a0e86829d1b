#pragma once
// Front-ends that show the user a message and log it. Each `method` builds the functor from its
// call site and invokes it; the functors' bodies belong to the host layer.
#include <string>

#include "goxLog.h"
#include "goxLogError.h"
#include "goxLogMessage.h"

class goxPageItemIDData;

class goxReportError : public goxLogError {
public:
    using goxLogError::goxLogError;
    // Formats once; the finished text is never read as a format again.
    static void method(const char* file, int line, const char* function, const char* format, ...) GOX_PRINTF(4, 5);
    // Host body: logs the text at error and shows it, untranslated, in an error alert.
    void operator()(const char* text);
};

class goxShowAlert : public goxLogError {
public:
    using goxLogError::goxLogError;
    static void method(const char* file, int line, const char* function, const std::string& key, goxLog::LogLevel level);
    static void method(const char* file, int line, const char* function, const std::string& key,
                       const std::wstring& detail, goxLog::LogLevel level);
    static int method(const char* file, int line, const char* function, const std::string& key,
                      const std::string& button1, const std::string& button2, const std::string& button3,
                      const goxPageItemIDData& pageItem, int defaultResult, bool monitor);

    void operator()(const std::string& key, bool monitor, goxLog::LogLevel level);
    void operator()(const std::string& key, const std::wstring& detail, goxLog::LogLevel level);
    int operator()(const std::string& key, const std::string& button1, const std::string& button2,
                   const std::string& button3, const goxPageItemIDData& pageItem, int defaultResult, bool monitor);
};

class goxShowQuestion : public goxLogError {
public:
    using goxLogError::goxLogError;
    static bool method(const char* file, int line, const char* function, const std::string& key);
    static bool method(const char* file, int line, const char* function, const std::string& key, const std::wstring& detail);
    static bool method(const char* file, int line, const char* function, const std::string& key,
                       const goxPageItemIDData& pageItem);

    bool operator()(const std::string& key);
    bool operator()(const std::string& key, const std::wstring& detail);
    bool operator()(const std::string& key, const goxPageItemIDData& pageItem);
};
