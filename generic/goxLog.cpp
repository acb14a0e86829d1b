#include "goxLog.h"

#include <memory>

#include "goxProcessFolderChange.h"

std::recursive_mutex& goxLog::mutex()
{
    static std::recursive_mutex sLogMutex;
    return sLogMutex;
}

goxLog* goxLog::it()
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    static std::unique_ptr<goxLog> instance;
    if (!instance)
        instance.reset(new goxLog());
    return instance.get();
}

goxLog::goxLog()
{
    addSubject(goxProcessFolderChange::it());
}

goxLog::~goxLog() = default;

void goxLog::update(Subject*)
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    // The process folder changed: the targets will be located afresh.
    categoryCache.clear();
}

void goxLog::log(LogLevel level, const std::string& category, const std::string& suffix, const std::string& message, bool)
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    if (!initialised) {
        CachedLogMessage m;
        m.wide = false;
        m.level = level;
        m.category = category;
        m.suffix = suffix;
        m.message = message;
        cachedMessages.push_back(std::move(m));
        return;
    }
}

void goxLog::log(LogLevel level, const std::string& category, const std::string& suffix, const std::wstring& message, bool)
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    if (!initialised) {
        CachedLogMessage m;
        m.wide = true;
        m.level = level;
        m.category = category;
        m.suffix = suffix;
        m.wideMessage = message;
        cachedMessages.push_back(std::move(m));
        return;
    }
}

bool goxLog::isOn(LogLevel, const std::string&)
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    if (!initialised)
        return true;
    return true;
}

goxLog::LogLevel goxLog::getLogLevel(const std::string& name)
{
    if (name == "error") return error;
    if (name == "warning" || name == "warn") return warning;
    if (name == "info") return info;
    if (name == "debug") return debug;
    if (name == "msgrecord") return msgrecord;
    if (name == "msgplayback") return msgplayback;
    return error;
}

std::wstring goxLog::getLogLevelWString(LogLevel level)
{
    switch (level) {
    case error: return L"error";
    case warning: return L"warning";
    case bgpInfo: return L"info";
    case info: return L"info";
    case debug: return L"debug";
    case msgrecord: return L"msgrecord";
    case msgplayback: return L"msgplayback";
    }
    return L"warning";
}
