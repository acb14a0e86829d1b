#pragma once
// The process-wide log of a plug-in: levels, targets and rules from the options file in the
// process folder, the queue of messages logged before initialisation, rotation, monitoring,
// dynamic settings, and the recording and playback of server exchanges.
#include <cstdint>
#include <ctime>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Observer.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxLogFile.h"
#include "goxLogRule.h"
#include "goxSecretMasker.h"

class goxDocumentHelper;

// Copies a file byte for byte; true when the destination was written without error.
bool copyFile(const std::wstring& source, const std::wstring& destination);

class goxLog : public Observer {
public:
    enum LogLevel : int32_t { error = 0, warning = 1, bgpInfo = 2, info = 3, debug = 4, msgrecord = 5, msgplayback = 6 };

    // The two places of the options file.
    enum ConfigType : int32_t { LEGACY_CONFIG = 0, PROCESS_FOLDER_CONFIG = 1 };

    // Direction of a recorded block of a server exchange.
    enum COMMS_DIRECTION : int32_t { REQUEST = 0, RESPONSE = 1 };

    struct LogMessage {
        LogLevel level;
        std::wstring message;
    };

    // What tells one state of the options file from another: every writer moves a new file over
    // it (a new inode each time), and an edit in place changes its size or its time, which is
    // kept to the nanosecond. Two writes within one second are thus told apart.
    struct FileIdentity {
        bool exists = false;
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = 0;
        int64_t seconds = 0;
        int64_t nanoseconds = 0;
        bool operator==(const FileIdentity&) const = default;
        // The file at the path now; `exists` false when it cannot be examined.
        static FileIdentity of(const std::string& path);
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
    // A process-folder change makes the log locate and read its options afresh.
    void update(Subject* subject) override;

    // Locates (migrates or creates) and reads the options file, rotates the cycling targets and
    // writes the queued messages in order.
    void initialise();
    // Writes one message (queued before initialisation). 0, or the error number of the failure
    // that kept the message's line from its log file (a file that cannot be written).
    int log(LogLevel level, const std::string& category, const std::string& suffix, const std::string& message, bool monitor);
    int log(LogLevel level, const std::string& category, const std::string& suffix, const std::wstring& message, bool monitor);
    bool isOn(LogLevel level, const std::string& category);
    // The target of a category when the level is written there, else null.
    goxLogFile* getFileFor(LogLevel level, const std::string& category);
    // Rotates every cycling target, starting each with an empty file.
    void cycleLogFiles();

    // While monitoring is on, the latest kMaxMonitoredMessages monitored messages are kept: a
    // login starts monitoring, and a process that runs for weeks after it would otherwise keep
    // every warning it ever logged. Older ones are dropped.
    static constexpr size_t kMaxMonitoredMessages = 1000;
    bool startLogMonitoring();
    void stopLogMonitoring(bool clear);
    // Whether messages are being collected, so that a caller starts and stops monitoring only
    // when no one else runs it.
    bool isMonitoring() const;
    std::list<LogMessage> getMonitoredLogs() const;
    // The monitored messages, each as a tab, a "Log" element whose one attribute (the level's
    // name) holds the message, and a line feed.
    std::wstring getAutopageLogsForAppServer(bool clear);
    const std::wstring& getLastError() const { return lastError; }

    // The errors of one request that answers for itself (a script method, a place): while a scope
    // is open, each error logged is kept in its list (the latest kMaxMonitoredMessages). The
    // outermost scope starts the list empty and clears the last error, so that what the request
    // answers (its error's cause, its error frame) names only what it met, never an earlier
    // request's cause; a scope opened inside it adds to its list. The list stays after the scope
    // until the next one starts, for the caller to answer from.
    class ErrorScope {
    public:
        ErrorScope();
        ~ErrorScope();
        ErrorScope(const ErrorScope&) = delete;
        ErrorScope& operator=(const ErrorScope&) = delete;
    };
    // The errors of the current (or last) scope, oldest first.
    std::vector<std::wstring> getScopeErrors() const;

    static LogLevel getLogLevel(const std::string& name);
    static std::wstring getLogLevelWString(LogLevel level);

    bool isInitialised() const { return initialised; }
    // Back to the state of a process that has not initialised its log: no options, targets,
    // rules, cached or monitored messages, recording or playback. For tests, which share one
    // process-wide log.
    void resetForTesting();
    // Messages queued before initialisation, oldest first. Only the first kMaxCachedMessages are
    // kept, so that a process whose log never initialises does not grow without bound; the rest
    // are counted, and initialisation writes one line saying how many were dropped.
    static constexpr size_t kMaxCachedMessages = 10000;
    const std::list<CachedLogMessage>& getCachedMessages() const { return cachedMessages; }
    size_t getDroppedMessageCount() const { return droppedMessages; }
    // Empties the queue and its count of dropped messages, so that a test that logs much can read
    // what it logs next. For tests only.
    void clearCachedMessagesForTesting();

    // The options file.
    void ensureConfig(bool force);
    std::wstring getConfigFile(ConfigType type) const;
    void createConfigFile();
    void updateConfigFile(const std::wstring& path);
    // Writes the options in memory to the file, unless they stand in for a file that was passed
    // over (optionsStandIn): that file is left as it is.
    void saveConfigFile();
    // The target of the default options: "inKOVA.0.log" in the process folder's logs folder.
    static goxLogFile defaultTarget();
    std::string getDynamicConfigSetting(const std::string& name) const;
    void removeDynamicConfigSetting(const std::string& name);
    // Set by the logic plug-in's shutdown: the categories met are saved, and the options in
    // memory are no longer re-read.
    void setShuttingDown(bool on);
    // Writes the options file when the options in memory changed since it was written: the
    // categories met for the first time are batched (those of a whole start, or of the ten
    // seconds between two looks at the file) rather than written one by one. A file someone else
    // wrote meanwhile (a hand edit, an action, the other plug-in), told by its identity, is read
    // again first and the rules added to it; when it no longer reads as options, nothing is
    // written over it.
    void saveAddedRules();
    // How many times this log has written its options file (tests, benchmarks).
    uint32_t getConfigWriteCount() const { return configWrites; }

    const std::vector<goxLogFile>& getTargets() const { return targets; }
    const std::vector<goxLogRule>& getRules() const { return rules; }
    const std::string& getConfigPath() const { return configPath; }
    // Lets the next message look at the options file at once instead of after the ten-second
    // pause (tests of hand edits).
    void expireConfigCheck() { nextFileCheck = 0; }

    // Recording and playback of server exchanges.
    //
    // A recording made by this build says so in its folder (RECORDING_FORM_FILE): each call has
    // one record under the next response number, so a playback pairs call N with record N alone.
    // The record is N_Response.txt, the reply's bytes as they arrived; with N_End.txt beside it
    // when the input ended before the reply did (the server closed the connection or the call
    // ran out of time: the file says which), or N_Failed.txt alone when the call got no reply at
    // all (its connection or its request failed), holding the call's error. Recordings of earlier
    // builds carry no such mark; they are paired only where their files leave no doubt.
    //
    // Records one block: the blocks of a reply, up to the end of its exchange, into one file.
    // An empty response block is the end of the input (logCommsInputEnd(false)).
    void logCommsMessage(const char* data, size_t length, COMMS_DIRECTION direction);
    // The input of the reply being recorded ended (the server closed it, or the call ran out of
    // time) before the reply did; a call that got nothing records an empty reply so ended.
    void logCommsInputEnd(bool timedOut);
    // The call failed before any reply came (its connection or its request): its record is the
    // call's error, so that its playback fails alike and the next call reads its own reply.
    void logCommsFailure(const std::string& error);
    // The exchange is over (its SOAP context is released): the reply recorded is complete and
    // its file moved into place. Nothing happens when no reply is being recorded.
    void endCommsExchange();
    // Plays back the next bytes of the current call's reply, at most `length`, from its recorded
    // file, which is read a block at a time as the caller asks. Only a regular file is played
    // back (not followed through a link, never waited on); how much of it makes the reply, and
    // whether it passes the reply bound, the caller's reading of the reply decides, as it does
    // live. A record that cannot be played back, or ends before its reply, ends the reply, and
    // getPlayBackRefusal says why. A call never reads another call's record: where a recording
    // of an earlier build cannot be paired call by call, the call fails naming the file, and so
    // does every later call until the next action sets the response number.
    size_t readStandAlone(char* buffer, size_t length);
    // A request went out during a playback: what is read next is the next call's record. What
    // is left of the file being read belongs to no reply and is not read.
    void startPlayBackReply();
    // Why the reply being played back ended before its end, in words that name its file: the
    // file cannot be played back, it ends before its reply does, or the call failed when it was
    // recorded. Empty while it is read as recorded.
    const std::string& getPlayBackRefusal() const { return playBackRefusal; }
    // The reply being played back reached its recorded end, and the input ended then by running
    // out of time (not by the server closing it).
    bool playBackInputTimedOut() const { return playBackInputEnded && playBackEndTimedOut; }
    // The file that marks a recording made in the form above, and its first line.
    static constexpr const char* RECORDING_FORM_FILE = "Recording.txt";
    static constexpr const char* RECORDING_FORM_LINE = "KOVA recording: one record a call";
    void logActionInstruction(int32_t action);
    void readActionInstruction(const std::string& name, int32_t& action);
    void logActionParameters(const std::wstring& text);
    // Appends the parameters file to the text. False when the file is there but cannot be
    // taken (not a regular file, a link, larger than kMaxRecordedParameters): an alert names it
    // and why. A missing file adds nothing and says nothing.
    bool readActionParameters(const std::string& name, std::string& text);
    bool logCurrentDocument(const goxDocumentHelper* document, uint32_t number);
    void logPreferences(const std::wstring& text, const std::wstring& folder);
    void readPreferences(std::wstring& text);
    void logConnectionDetails(const std::wstring& server, const std::wstring& user, const std::string& password);
    // A connection file that is there but cannot be taken is named in an alert with why; the
    // outputs stay as they were then, as for a missing file.
    void readConnectionDetails(std::wstring& server, std::wstring& user, std::string& password);
    // The most each of the few-line recorded files is read to; a larger one is refused with an
    // alert naming it.
    static constexpr uint64_t kMaxRecordedConnection = uint64_t(64) << 10;
    static constexpr uint64_t kMaxRecordedPreferences = uint64_t(1) << 20;
    static constexpr uint64_t kMaxRecordedParameters = uint64_t(4) << 20;
    // Starts a playback of the folder (playBackFolderOf), with no fault and its preferences not
    // yet read.
    void activatePlayBackPreferences(const std::string& folder);
    void deActivatePlayBackPreferences();
    bool isPlayBackRunning() const { return playBackRunning; }
    // The folder a playback of `folder` reads: the folder as a POSIX path ending in "/"; for an
    // empty one the latest recording in the recording folder "comms" (the last by name, and so by
    // time), or "comms" itself when it holds none (the records of an earlier build, which
    // recorded into it).
    std::string playBackFolderOf(const std::string& folder);
    // Whether the folder (a playback folder) holds a recording: its mark, its preferences or a
    // numbered record of it.
    static bool holdsRecording(const std::string& folder);
    // The preferences a playback runs with, which the host's preferences answer while it runs:
    // the recorded ones ("Preferences.txt" of the playback folder, read at the first ask of each
    // playback; the defaults when it cannot be read, which an alert names), as the playback
    // stored them since. They serve the playback alone and are never stored as the user's.
    goxKOVAAppDataHolder& getPlayBackPreferences();
    void setPlayBackPreferences(const goxKOVAAppDataHolder& preferences);
    // The first record of the running (or last) playback that was missing or could not be
    // played back, in words that name its file; empty while every record it read played back.
    // A call that failed when it was recorded, and fails alike, is no fault of the playback.
    const std::string& getPlayBackFault() const { return playBackFault; }
    // Keeps the fault when it is the first of a running playback.
    void notePlayBackFault(const std::string& fault);
    // True while server exchanges are to be recorded: the options, once read, put the category
    // "commsState" at level msgrecord. Before initialisation nothing is recorded.
    bool isRecordingComms();
    static void convertDirectoryPathToUnixPath(std::string& path);
    // How every recording file is written (goxKOVAAssetUtils' writers): the owner's alone, whole and
    // moved over its name as every file, but not flushed to disk one by one (a recording is a
    // diagnosis of the exchanges, which a place must not wait for: a place writes a dozen files),
    // and left as it is when it already holds the bytes.
    static constexpr unsigned RECORDING_WRITE_FLAGS =
        goxKOVAAssetUtils::kPrivate | goxKOVAAssetUtils::kUnflushed | goxKOVAAssetUtils::kKeepSame;
    // Written in place of the password in a recorded connection file.
    static constexpr const char* RECORDED_PASSWORD_PLACEHOLDER = "********";
    // The action files of a playback folder ("NNNNN_Action.dat" with N above 0), in numeric order.
    std::vector<std::string> getActionFiles() const;
    // Where this process records: a folder of its own in the recording folder "comms", named by
    // the time the recording started (UTC, "YYYYMMDDTHHMMSS.mmmZ") and the process ID, so that the
    // names sort as the recordings were made and a recording holds one run of one process. Both
    // plug-ins of a process record into the one folder. The folder is made, with its mark
    // (RECORDING_FORM_FILE), when the recording starts, and made again when it is gone (moved
    // aside); a record that cannot be written is said once in the log. Ends in "/".
    std::string getRecordingFolder();
    // The environment variable through which the two plug-ins of a process share the recording:
    // the process ID, the recording folder and the recording's folder name, a line each. A process
    // it passes to (a child) has another ID and starts a recording of its own.
    static constexpr const char* SHARED_RECORDING_VARIABLE = "KOVA_RECORDING";

    uint32_t getRequestCounter() const { return requestCounter; }
    uint32_t getResponseCounter() const { return responseCounter; }
    // Also starts the pairing of calls with records afresh (an action of a playback starts at
    // its own number).
    void setResponseCounter(uint32_t n);
    const std::string& getPlayBackFolder() const { return playBackFolder; }
    bool isRecordDocumentPending() const { return recordDocumentPending; }
    void setRecordDocumentPending(bool on) { recordDocumentPending = on; }
    bool isOpenRecordedDocumentPending() const { return openRecordedDocumentPending; }
    void setOpenRecordedDocumentPending(bool on) { openRecordedDocumentPending = on; }
    int32_t getDownloadCounter() const { return downloadCounter; }
    void setDownloadCounter(int32_t n) { downloadCounter = n; }

protected:
    goxLog();

    friend class goxLogConfigReader;

    std::string configPath;
    int32_t configTime = 0;
    // The options file as the log last read or wrote it.
    FileIdentity configIdentity;
    std::vector<goxLogRule> rules;
    std::vector<goxLogFile> targets;
    std::map<std::string, std::string> dynamicSettings;
    std::map<std::string, std::pair<LogLevel, goxLogFile*>> categoryCache;
    // The options in use are not the file's (it was too large to read, it does not read as log
    // options, or every target it names was passed over): they are never saved over it.
    bool optionsStandIn = false;
    // The options name no target: the default one is used, and not written into them. While it
    // stands in (or the options do), a rule whose target is not there writes into it.
    bool targetStandsIn = false;
    // The rules added for categories met since the options were last written, and whether the
    // options in memory were made or taken over without being written yet.
    std::vector<goxLogRule> addedRules;
    bool unsavedOptions = false;
    // Set while initialise runs: the options it makes are written once, at its end.
    bool starting = false;
    uint32_t configWrites = 0;
    uint32_t requestCounter = 1;
    uint32_t responseCounter = 1;
    bool recordDocumentPending = false;
    bool openRecordedDocumentPending = false;
    bool playBackRunning = false;
    std::string playBackFolder;
    // The playback's preferences, and whether this playback took them (read or stored); its
    // first fault; whether the current call's refusal is its recorded failure, not a fault.
    goxKOVAAppDataHolder playBackPreferences;
    bool playBackPreferencesTaken = false;
    std::string playBackFault;
    bool playBackFailedLive = false;
    int32_t downloadCounter = 1;
    bool monitoring = false;
    std::list<LogMessage> monitoredLogs;
    std::wstring lastError;
    // How many error scopes are open, and the errors of the outermost one.
    int errorScopeDepth = 0;
    std::list<std::wstring> scopeErrors;
    bool shuttingDown = false;
    bool initialised = false;
    std::list<CachedLogMessage> cachedMessages;
    size_t droppedMessages = 0;
    // Before this time (seconds) the options file is not looked at again.
    time_t nextFileCheck = 0;
    // The response file being played back: its descriptor (-1 when none), path, size when it was
    // opened and the bytes handed over so far; the number of the current call's record. Whether
    // the current call has begun to read its record, whether it asked past the record's end, and
    // why it was ended before its end (then nothing more of it is read). Whether the input ended
    // as recorded, and by a time-out.
    int playBackFile = -1;
    std::string playBackPath;
    uint64_t playBackSize = 0;
    uint64_t playBackRead = 0;
    uint32_t playBackCall = 0;
    bool playBackReplyStarted = false;
    bool playBackPastEnd = false;
    bool playBackInputEnded = false;
    bool playBackEndTimedOut = false;
    std::string playBackRefusal;
    // Whether the playback folder is marked as a recording of one record a call. For recordings
    // of earlier builds: whether the call before this one read its reply without asking past its
    // file (it was complete there), and why the calls from some file on cannot be paired.
    bool playBackMarked = false;
    bool previousCallKnown = false;
    bool previousCallComplete = false;
    std::string playBackUnpaired;
    // The action numbers of the playback folder, in order, and the number of the action after the
    // current one (0 when none): the current action's records end before it.
    std::vector<uint32_t> playBackActions;
    uint32_t playBackBound = 0;
    // The recording folder ("comms/", as a path) this process records into, and the name of its
    // recording's folder there (empty until the recording starts); whether a record that could not
    // be written has been said.
    std::string recordingComms;
    std::string recordingName;
    bool recordingFailureReported = false;
    // The number of the reply being recorded.
    uint32_t recordedReplyNumber = 0;
    // The recording's folder in the recording folder of the current process folder.
    std::string recordingFolder();
    // The recording's folder in the recording folder given, which the recording takes up first
    // (the one the other plug-in of the process started there, or a new one).
    std::string recordingFolderIn(std::string comms);
    // Makes the recording's folder again when it is gone, and writes its mark: false when there is
    // no folder to write into.
    bool makeRecordingFolder();
    void writeRecordingMark();
    // Says in the log, once a recording, that a record could not be written.
    void reportRecordingFailure(const std::string& path, int error);
    // Writes a record of the recording (recordIn: in the folder given), making the folder again
    // once when it is gone.
    void record(const std::string& name, const char* data, size_t length);
    void recordIn(const std::string& folder, const std::string& name, const char* data, size_t length);
    // The name of the file the next call's reply is recorded in, its number taken.
    std::string nextRecordedReplyName();
    // The latest recording in the recording folder, or the recording folder itself when it holds
    // none.
    std::string latestRecordingFolder();
    // Reads the playback folder's action numbers and its form: marked as this build's, or showing
    // this build's records without the mark (said in an alert), or an earlier build's.
    void readPlayBackForm();
    // Plays back past the end of the current call's file: the recorded end of the input, the
    // next file of an earlier build's recording that ends it, or a refusal.
    size_t readPastRecordedEnd();
    // Closes the response file being played back.
    void closePlayBackFile();
    // No reply file open, none begun, none refused.
    void resetPlayBackReply();
    // Hides the secrets of the recorded request stream; a secret that blocks cut, however
    // long, stays hidden in every block.
    goxSecretMasker requestMasker;
    // The file of the reply being recorded, until its exchange ends; null between replies.
    std::unique_ptr<goxKOVAAssetUtils::FileWriter> recordedReply;

private:
    // Before the options in memory are written: when someone else wrote the file since the log
    // last read or wrote it, it is read again, and the rules of the categories met since the last
    // write are added to what it holds. False when the file no longer reads as options and is
    // not to be written over.
    bool takeInOutsideChanges();
    // Takes over the text of an old options file as the options at the path.
    void adoptOldOptions(const std::wstring& path, const std::string& text);
    // Points every target writing "inKOVA.0.log" at that file in the logs folder.
    void pointAtLogsFolder();
    // Warns of what the targets met at their files' names (a link in place of a log file).
    void reportFileProblems();
    void queueMessage(LogLevel level, const std::string& category, const std::string& suffix,
                      const std::string* narrow, const std::wstring* wide);
    int writeMessage(LogLevel level, const std::string& category, const std::string& suffix,
                     const std::string* narrow, const std::wstring* wide, bool monitor);
};
