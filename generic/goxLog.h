#pragma once
// The process-wide log of a plug-in: levels, targets, rules, the queue of messages logged
// before initialisation, and the entry points every reporting front-end goes through.
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Observer.h"

// One target: an output file.
struct goxLogFile {
    std::string targetName;
    std::string file;
    uint32_t maxSize = 0;
    int32_t history = 0;
    bool skipHeader = false;
    bool cycle = false;
};

// One rule: messages of a category up to a level go to a target.
struct goxLogRule {
    std::string category;
    int32_t level = 0;  // a goxLog::LogLevel
    std::string target;
};

class goxLog : public Observer {
public:
    enum LogLevel : int32_t { error = 0, warning = 1, bgpInfo = 2, info = 3, debug = 4, msgrecord = 5, msgplayback = 6 };

    struct LogMessage {
        LogLevel level;
        std::wstring message;
    };

    struct CachedLogMessage {
        bool wide = false;
        LogLevel level = error;
        std::string category;
        std::string suffix;
        std::string message;
        std::wstring wideMessage;
    };

    static goxLog* it();
    // The log's one lock; recursive, so nested calls on one thread do not block.
    static std::recursive_mutex& mutex();

    ~goxLog() override;
    void update(Subject* subject) override;

    void log(LogLevel level, const std::string& category, const std::string& suffix, const std::string& message, bool monitor);
    void log(LogLevel level, const std::string& category, const std::string& suffix, const std::wstring& message, bool monitor);
    bool isOn(LogLevel level, const std::string& category);

    static LogLevel getLogLevel(const std::string& name);
    static std::wstring getLogLevelWString(LogLevel level);

    bool isInitialised() const { return initialised; }
    // Messages queued before initialisation, oldest first.
    const std::list<CachedLogMessage>& getCachedMessages() const { return cachedMessages; }

protected:
    goxLog();

    std::string configPath;
    int32_t configTime = 0;
    std::vector<goxLogRule> rules;
    std::vector<goxLogFile> targets;
    std::map<std::string, std::string> dynamicSettings;
    std::map<std::string, std::pair<LogLevel, goxLogFile*>> categoryCache;
    uint32_t requestCounter = 1;
    uint32_t responseCounter = 1;
    bool recordDocumentPending = false;
    bool openRecordedDocumentPending = false;
    bool playBackRunning = false;
    std::string playBackFolder;
    int32_t downloadCounter = 1;
    bool monitoring = false;
    std::list<LogMessage> monitoredLogs;
    std::wstring lastError;
    bool shuttingDown = false;
    bool initialised = false;
    std::list<CachedLogMessage> cachedMessages;
};
