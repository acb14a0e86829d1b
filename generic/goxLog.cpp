#include "goxLog.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxDocumentHelper.h"
#include "goxKOVAUtils.h"
#include "goxLogConfigReader.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxTemporaryFile.h"
#include "goxProcessFolderChange.h"
#include "goxXMLElement.h"

namespace {

const wchar_t* const LOG_OPTIONS_FILE_NAME = L"inKOVALogOptions.xml";
const wchar_t* const LOG_FILE_NAME = L"inKOVA.0.log";

} // namespace

goxLog::FileIdentity goxLog::FileIdentity::of(const std::string& path)
{
    FileIdentity identity;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return identity;
    identity.exists = true;
    identity.device = static_cast<uint64_t>(st.st_dev);
    identity.inode = static_cast<uint64_t>(st.st_ino);
    identity.size = static_cast<int64_t>(st.st_size);
    identity.seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    identity.nanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    return identity;
}

goxLogFile goxLog::defaultTarget()
{
    goxLogFile target;
    target.targetName = "goxLog";
    target.file = goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFilePath(goxKOVAAssetUtils::kLogsFolder, LOG_FILE_NAME));
    target.maxSize = 10485760;
    target.history = 20;
    target.skipHeader = false;
    target.cycle = true;
    return target;
}

// Copies the source in blocks into a new file moved over the destination: a link planted at the
// destination is replaced, never written through. Only a regular file reached without a link is
// read, so a device or a pipe at the source neither blocks nor fills the memory.
bool copyFile(const std::wstring& source, const std::wstring& destination)
{
    return goxKOVAAssetUtils::replaceFileFrom(goxKOVAStringUtils::toUTF8(destination), goxKOVAStringUtils::toUTF8(source),
                                              false) == 0;
}

namespace {

// Copies the old log into the logs folder as its current log, in blocks, and leaves the old log
// where it was, saying so in the log: whatever later becomes of the copy (rotated away with the
// history, or replaced at once by a start without history), the old log is not lost. The copy
// never takes the place of a current log (a start after the options file was deleted finds the
// last run's log there): it is made under a temporary name and linked to the log's name only
// while nothing has that name. A link, a device or a pipe at the old name is not taken over.
void takeOverOldLog(const std::wstring& source, const std::wstring& destination)
{
    const std::string from = goxKOVAStringUtils::toUTF8(source);
    const std::string to = goxKOVAStringUtils::toUTF8(destination);
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0)
        return;
    int error = ::lstat(to.c_str(), &st) == 0 ? EEXIST : 0;
    if (error == 0) {
        const std::string temporary = to.substr(0, to.find_last_of('/') + 1) + goxTemporaryFile::newName();
        // Not flushed: the old log stays, so a crash loses no line of it.
        error = goxKOVAAssetUtils::replaceFileFrom(temporary, from, false, 0666, goxKOVAAssetUtils::kUnflushed);
        if (error == 0) {
            error = ::link(temporary.c_str(), to.c_str()) == 0 ? 0 : errno;
            ::unlink(temporary.c_str());
        }
    }
    if (error == 0)
        goxLogMessage::warning(GOX_SITE, "The old log %s is copied into the logs folder and stays where it was\n", from.c_str());
    else if (error == EEXIST)
        goxLogMessage::warning(GOX_SITE, "The old log %s stays where it was: the logs folder has a log of its own\n", from.c_str());
    else if (error == ELOOP || error == EINVAL)
        goxLogMessage::warning(GOX_SITE, "The old log %s is not a regular file: it is not taken over\n", from.c_str());
    else
        goxLogMessage::warning(GOX_SITE, "The old log %s stays where it was: it cannot be copied into the logs folder (%s)\n",
                               from.c_str(), std::strerror(error));
}

} // namespace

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

goxLog::~goxLog()
{
    // A reply still being recorded is kept as far as it came.
    endCommsExchange();
    closePlayBackFile();
}

void goxLog::resetForTesting()
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    configPath.clear();
    configTime = 0;
    configIdentity = FileIdentity();
    optionsStandIn = false;
    targetStandsIn = false;
    addedRules.clear();
    unsavedOptions = false;
    starting = false;
    configWrites = 0;
    rules.clear();
    targets.clear();
    dynamicSettings.clear();
    categoryCache.clear();
    requestCounter = 1;
    responseCounter = 1;
    recordDocumentPending = false;
    openRecordedDocumentPending = false;
    playBackRunning = false;
    playBackFolder.clear();
    downloadCounter = 1;
    monitoring = false;
    monitoredLogs.clear();
    lastError.clear();
    errorScopeDepth = 0;
    scopeErrors.clear();
    shuttingDown = false;
    initialised = false;
    cachedMessages.clear();
    droppedMessages = 0;
    nextFileCheck = 0;
    recordedReply.reset();
    recordingComms.clear();
    recordingName.clear();
    recordingFailureReported = false;
    ::unsetenv(SHARED_RECORDING_VARIABLE);
    playBackActions.clear();
    playBackBound = 0;
    recordedReplyNumber = 0;
    resetPlayBackReply();
    playBackMarked = false;
    previousCallKnown = false;
    playBackUnpaired.clear();
    requestMasker = goxSecretMasker();
}

void goxLog::clearCachedMessagesForTesting()
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    cachedMessages.clear();
    droppedMessages = 0;
}

void goxLog::update(Subject* subject)
{
    if (subject != goxProcessFolderChange::it())
        return;
    std::lock_guard<std::recursive_mutex> lock(mutex());
    // The categories met in the old folder stay in its options.
    saveAddedRules();
    initialised = false;
    configPath.clear();
    optionsStandIn = false;
    targetStandsIn = false;
    targets.clear();
    rules.clear();
    categoryCache.clear();
    configTime = 0;
    configIdentity = FileIdentity();
    // The recording goes on in a folder of its own in the new process folder's recording folder.
    endCommsExchange();
    recordingName.clear();
    initialise();
}

void goxLog::initialise()
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    if (initialised)
        return;
    starting = true;
    ensureConfig(true);
    initialised = true;
    cycleLogFiles();
    std::list<CachedLogMessage> queued;
    queued.swap(cachedMessages);
    size_t dropped = droppedMessages;
    droppedMessages = 0;
    for (const CachedLogMessage& m : queued) {
        if (m.wide)
            log(m.level, m.category, m.suffix, m.wideMessage, false);
        else
            log(m.level, m.category, m.suffix, m.message, false);
    }
    if (dropped > 0)
        log(warning, "generic/goxLog", "",
            std::to_string(dropped) + " messages logged before the log was initialised were dropped\n", false);

    // An old switch in the options file turns on relinking assets when documents open.
    const goxKOVAAppDataHolder& holder = goxKOVAUtils::getKOVAAppDataHolder(false);
    if (!holder.autoRelinkAssets && !getDynamicConfigSetting("relinkAssetsWhenOpeningDocument").empty()) {
        goxKOVAAppDataHolder changed = holder;
        changed.autoRelinkAssets = true;
        goxKOVAUtils::setKOVAAppDataHolder(changed);
    }
    // The options made or taken over and the categories met by the start, in one write.
    starting = false;
    saveAddedRules();
}

int goxLog::log(LogLevel level, const std::string& category, const std::string& suffix, const std::string& message, bool monitor)
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    if (!initialised) {
        queueMessage(level, category, suffix, &message, nullptr);
        return 0;
    }
    return writeMessage(level, category, suffix, &message, nullptr, monitor);
}

int goxLog::log(LogLevel level, const std::string& category, const std::string& suffix, const std::wstring& message, bool monitor)
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    if (!initialised) {
        queueMessage(level, category, suffix, nullptr, &message);
        return 0;
    }
    return writeMessage(level, category, suffix, nullptr, &message, monitor);
}

void goxLog::queueMessage(LogLevel level, const std::string& category, const std::string& suffix,
                          const std::string* message, const std::wstring* wideMessage)
{
    if (cachedMessages.size() >= kMaxCachedMessages) {
        ++droppedMessages;
        return;
    }
    // The monitor flag is not kept: queued messages are never collected as monitored ones.
    CachedLogMessage m;
    m.wide = wideMessage != nullptr;
    m.level = level;
    m.category = category;
    m.suffix = suffix;
    if (message)
        m.message = *message;
    if (wideMessage)
        m.wideMessage = *wideMessage;
    cachedMessages.push_back(std::move(m));
}

int goxLog::writeMessage(LogLevel level, const std::string& category, const std::string& suffix,
                         const std::string* narrow, const std::wstring* wide, bool monitor)
{
    int lost = 0;
    if (goxLogFile* target = getFileFor(level, category))
        lost = narrow ? target->write(category, level, suffix, *narrow) : target->write(category, level, suffix, *wide);
    reportFileProblems();
    const bool collect = monitoring && monitor && level >= error && level <= bgpInfo;
    if (!collect && level != error)
        return lost;
    const std::wstring text = wide ? *wide : goxKOVAStringUtils::fromUTF8(*narrow);
    if (collect) {
        if (monitoredLogs.size() >= kMaxMonitoredMessages)
            monitoredLogs.pop_front();
        monitoredLogs.push_back({level, text});
    }
    if (level == error) {
        lastError = text;
        if (errorScopeDepth > 0) {
            if (scopeErrors.size() >= kMaxMonitoredMessages)
                scopeErrors.pop_front();
            scopeErrors.push_back(text);
        }
    }
    return lost;
}

bool goxLog::isOn(LogLevel level, const std::string& category)
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    if (!initialised)
        return true;
    return getFileFor(level, category) != nullptr;
}

goxLogFile* goxLog::getFileFor(LogLevel level, const std::string& category)
{
    ensureConfig(false);
    auto cached = categoryCache.find(category);
    if (cached != categoryCache.end())
        return level <= cached->second.first ? cached->second.second : nullptr;

    // The first rule of the category that names a target decides. Rules without a target are
    // passed over, so a category gains at most one added rule.
    LogLevel ruleLevel = error;
    std::string targetName;
    bool matched = false;
    for (const goxLogRule& rule : rules) {
        if (rule.category == category && !rule.target.empty()) {
            ruleLevel = static_cast<LogLevel>(rule.level);
            targetName = rule.target;
            matched = true;
            break;
        }
    }
    if (!matched && !targets.empty()) {
        goxLogRule added;
        added.category = category;
        added.level = warning;
        added.target = targets.front().targetName;
        rules.push_back(added);
        // Saved with the other categories met meanwhile: at the end of the start, at the next
        // look at the file, or at shutdown.
        addedRules.push_back(added);
        ruleLevel = warning;
        targetName = added.target;
    }

    goxLogFile* target = nullptr;
    for (goxLogFile& t : targets) {
        if (t.targetName == targetName) {
            target = &t;
            break;
        }
    }
    // The default target standing in for options that name none it can use takes the lines of
    // every rule whose target is not there; the rules keep their names in the file.
    if (!target && !targetName.empty() && (targetStandsIn || optionsStandIn) && !targets.empty())
        target = &targets.front();
    categoryCache[category] = {ruleLevel, target};
    return level <= ruleLevel ? target : nullptr;
}

void goxLog::cycleLogFiles()
{
    for (const goxLogFile& t : targets)
        if (t.cycle)
            t.cycleLogFiles(true);
    reportFileProblems();
}

void goxLog::reportFileProblems()
{
    // A report that meets a problem again (the warning's own target is the file at fault) is not
    // reported in turn.
    static bool reporting = false;
    std::vector<goxLogFile::Problem> problems = goxLogFile::takeProblems();
    if (reporting || problems.empty())
        return;
    reporting = true;
    for (const goxLogFile::Problem& problem : problems) {
        // Lines that are lost are said where they are seen: the file at fault may be the only
        // one the log writes, and so the one the warning would go to. The alert is logged too.
        if (problem.linesLost)
            goxShowAlert::method(GOX_SITE, problem.sentence + "\n", warning);
        else
            goxLogMessage::warning(GOX_SITE, "%s\n", problem.sentence.c_str());
    }
    goxLogFile::takeProblems();
    reporting = false;
}

bool goxLog::startLogMonitoring()
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    monitoredLogs.clear();
    monitoring = true;
    return true;
}

bool goxLog::isMonitoring() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    return monitoring;
}

void goxLog::stopLogMonitoring(bool clear)
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    monitoring = false;
    if (clear)
        monitoredLogs.clear();
}

goxLog::ErrorScope::ErrorScope()
{
    goxLog* log = goxLog::it();
    std::lock_guard<std::recursive_mutex> lock(mutex());
    if (log->errorScopeDepth++ == 0) {
        log->scopeErrors.clear();
        log->lastError.clear();
    }
}

goxLog::ErrorScope::~ErrorScope()
{
    goxLog* log = goxLog::it();
    std::lock_guard<std::recursive_mutex> lock(mutex());
    if (log->errorScopeDepth > 0)
        --log->errorScopeDepth;
}

std::vector<std::wstring> goxLog::getScopeErrors() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    return {scopeErrors.begin(), scopeErrors.end()};
}

std::list<goxLog::LogMessage> goxLog::getMonitoredLogs() const
{
    return monitoredLogs;
}

std::wstring goxLog::getAutopageLogsForAppServer(bool clear)
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    std::wstring text;
    for (const LogMessage& m : monitoredLogs) {
        // Each message is one line of the answer: no line break at its end, and one inside it
        // (a server's fault detail) becomes a space.
        std::wstring line = m.message;
        while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r'))
            line.pop_back();
        for (wchar_t& c : line)
            if (c == L'\n' || c == L'\r')
                c = L' ';
        goxXMLElement e;
        e.setElement(L"Log");
        e.setAttrValue(getLogLevelWString(m.level), line);
        text += L"\t" + e.toString(goxXMLElement::EMPTY_ELEMENT) + L"\n";
    }
    if (clear)
        monitoredLogs.clear();
    return text;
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

// ---- The options file ----

void goxLog::ensureConfig(bool force)
{
    if (configPath.empty()) {
        const std::wstring path = getConfigFile(PROCESS_FOLDER_CONFIG);
        // A link in place of the options file is not the plug-in's file: it is neither read nor
        // written through, but replaced as if no options file were there.
        struct stat st;
        const bool link = ::lstat(goxKOVAStringUtils::toUTF8(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        if (link)
            goxLogMessage::warning(GOX_SITE, "The log options file %ls is a link: it is replaced, not followed\n", path.c_str());
        if (!link && goxKOVAAssetUtils::pathExists(path)) {
            configPath = goxKOVAStringUtils::toUTF8(path);
        } else {
            // An old options file is read as the options file itself is: a regular file only,
            // without blocking, and at most a settings file's size.
            const std::wstring legacy = getConfigFile(LEGACY_CONFIG);
            std::string old;
            int readError = goxKOVAAssetUtils::readRegularFile(goxKOVAStringUtils::toUTF8(legacy), old,
                                                               goxKOVAAssetUtils::kMaxSettingsFileSize);
            if (readError == EFBIG)
                goxLogMessage::warning(GOX_SITE, "The old log options file %ls is larger than %zu MB: it is not taken over\n",
                                       legacy.c_str(), goxKOVAAssetUtils::kMaxSettingsFileSize >> 20);
            else if (readError != 0 && readError != ENOENT)
                goxLogMessage::warning(GOX_SITE, "The old log options file %ls is not a regular file: it is not taken over\n",
                                       legacy.c_str());
            if (readError == 0 && !goxLogConfigReader::isLogOptions(old)) {
                goxLogMessage::warning(GOX_SITE, "The old log options file %ls cannot be read as log options: it is not taken over\n",
                                       legacy.c_str());
                readError = EINVAL;
            }
            if (readError == 0) {
                const size_t slash = legacy.find_last_of(L"/\\");
                const std::wstring legacyLog = (slash == std::wstring::npos ? std::wstring() : legacy.substr(0, slash + 1)) + LOG_FILE_NAME;
                takeOverOldLog(legacyLog, goxKOVAAssetUtils::getFilePath(goxKOVAAssetUtils::kLogsFolder, LOG_FILE_NAME));
                adoptOldOptions(path, old);
            } else {
                configPath = goxKOVAStringUtils::toUTF8(path);
                createConfigFile();
            }
        }
        const std::wstring comms = goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kCommsFolder);
        if (goxKOVAUtils::runningAsServer())
            goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kPackageFolder);
        // Temporaries a crash left beside the files the plug-in writes there go now; those of
        // another running process stay.
        for (const std::wstring& folder : {goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kProcessFolder),
                                           goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kLogsFolder), comms})
            goxTemporaryFile::removeStale(goxKOVAStringUtils::toUTF8(folder));
    }

    const time_t now = std::time(nullptr);
    if (!force && now < nextFileCheck)
        return;
    nextFileCheck = now + 10;
    if (shuttingDown)
        return;
    // The categories met since the last look go into the file first, so that reading it keeps them.
    if (!force)
        saveAddedRules();
    const FileIdentity file = FileIdentity::of(configPath);
    if (!file.exists)
        return;
    if (!force && file == configIdentity)
        return;
    // Taken before the file is read: a change made while it is read is read at the next look.
    configIdentity = file;
    configTime = static_cast<int32_t>(file.seconds);
    goxLogConfigReader::readConfig(*this);
}

std::wstring goxLog::getConfigFile(ConfigType type) const
{
    if (type == PROCESS_FOLDER_CONFIG)
        return goxKOVAAssetUtils::getFilePath(goxKOVAAssetUtils::kProcessFolder, LOG_OPTIONS_FILE_NAME);
    const char* home = std::getenv("HOME");
    std::wstring path = goxKOVAStringUtils::fromUTF8(std::string(home ? home : "")) + L"/inKOVALogOptions";
    const int32_t instance = goxKOVAUtils::getInstanceNumber();
    if (instance > 0)
        path += L"." + std::to_wstring(instance);
    return path + L".xml";
}

void goxLog::createConfigFile()
{
    targets.clear();
    targets.push_back(defaultTarget());
    rules.clear();
    categoryCache.clear();
    configTime = 0;
    configIdentity = FileIdentity();
    optionsStandIn = false;
    targetStandsIn = false;
    // During the start, written once at its end with the categories the start meets.
    if (starting)
        unsavedOptions = true;
    else
        saveConfigFile();
}

void goxLog::updateConfigFile(const std::wstring& path)
{
    configPath = goxKOVAStringUtils::toUTF8(path);
    goxLogConfigReader::readConfig(*this, false);
    pointAtLogsFolder();
    saveConfigFile();
}

void goxLog::adoptOldOptions(const std::wstring& path, const std::string& text)
{
    configPath = goxKOVAStringUtils::toUTF8(path);
    goxLogConfigReader::readConfigText(*this, text, false);
    pointAtLogsFolder();
    if (starting)
        unsavedOptions = true;
    else
        saveConfigFile();
}

void goxLog::pointAtLogsFolder()
{
    const std::string logFile = goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFilePath(goxKOVAAssetUtils::kLogsFolder, LOG_FILE_NAME));
    for (goxLogFile& t : targets)
        if (t.file.find("inKOVA.0.log") != std::string::npos)
            t.file = logFile;
}

void goxLog::saveConfigFile()
{
    addedRules.clear();
    unsavedOptions = false;
    if (optionsStandIn)
        return;
    std::string text = "<goxLogOptions>\n";
    for (const goxLogFile& t : targets)
        if (!targetStandsIn)
            text += "\t" + t.toXML() + "\n";
    for (const goxLogRule& r : rules)
        text += "\t" + r.toXML() + "\n";
    for (const auto& [name, value] : dynamicSettings) {
        // Escaped as every other value of the file, so that a quote or "<" reads back whole.
        text += "\t<goxDynamicConfig name=\"" +
                goxKOVAStringUtils::toUTF8(goxXMLElement::toEntity(goxKOVAStringUtils::fromUTF8(name))) + "\" value=\"" +
                goxKOVAStringUtils::toUTF8(goxXMLElement::toEntity(goxKOVAStringUtils::fromUTF8(value))) + "\" />\n";
    }
    text += "</goxLogOptions>\n";
    // Written anew beside the file and moved over it: a link planted at the options file's path
    // is replaced, never written through, and a failed write keeps the options as they were.
    if (goxKOVAAssetUtils::replaceFile(configPath, text.data(), text.size()) != 0)
        return;
    ++configWrites;
    // What was written is what the log holds; a file of another size at the name already is
    // someone else's, which the next look reads.
    configIdentity = FileIdentity::of(configPath);
    if (configIdentity.size != static_cast<int64_t>(text.size()))
        configIdentity = FileIdentity();
    configTime = static_cast<int32_t>(configIdentity.seconds);
}

void goxLog::saveAddedRules()
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    if (!unsavedOptions && addedRules.empty())
        return;
    if (configPath.empty() || optionsStandIn || !takeInOutsideChanges()) {
        addedRules.clear();
        unsavedOptions = false;
        return;
    }
    saveConfigFile();
}

bool goxLog::takeInOutsideChanges()
{
    const FileIdentity now = FileIdentity::of(configPath);
    // Unchanged, or gone (deleted by hand): the options in memory are written.
    if (!now.exists || now == configIdentity)
        return true;
    const std::vector<goxLogRule> added = addedRules;
    configIdentity = now;
    configTime = static_cast<int32_t>(now.seconds);
    goxLogConfigReader::readConfig(*this);
    categoryCache.clear();
    if (optionsStandIn)
        return false;
    for (const goxLogRule& rule : added) {
        const bool known = std::any_of(rules.begin(), rules.end(), [&](const goxLogRule& r) {
            return r.category == rule.category && !r.target.empty();
        });
        if (!known && !targets.empty())
            rules.push_back({rule.category, rule.level, targets.front().targetName});
    }
    return true;
}

void goxLog::setShuttingDown(bool on)
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    if (on)
        saveAddedRules();
    shuttingDown = on;
}

std::string goxLog::getDynamicConfigSetting(const std::string& name) const
{
    auto found = dynamicSettings.find(name);
    return found == dynamicSettings.end() ? std::string() : found->second;
}

void goxLog::removeDynamicConfigSetting(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    // Nothing to write when the setting is not there. Options someone else wrote meanwhile are
    // read first, and the setting taken out of them too.
    if (dynamicSettings.erase(name) == 0 || configPath.empty() || optionsStandIn || !takeInOutsideChanges())
        return;
    dynamicSettings.erase(name);
    saveConfigFile();
}
