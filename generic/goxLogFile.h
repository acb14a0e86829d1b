#pragma once
// One target of the log: an output file with its size limit, history and header choices.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct goxLogFile {
    // The most history files a target keeps: rotation looks at each number, at every start.
    static constexpr int32_t kMaxHistory = 500;

    std::string targetName;  // the name rules refer to
    std::string file;        // full path of the current log file (UTF-8)
    uint32_t maxSize = 0;    // size in bytes beyond which the file is rotated
    int32_t history = 0;     // number of history files kept
    bool skipHeader = false; // lines carry no time stamp, tag, category or call site
    bool cycle = false;      // rotated each time the log is initialised

    // Opens the file for one message, rotating it first when it has grown beyond maxSize; null
    // when it cannot be opened. Only a regular file no other name shares is appended to; one
    // that is not (a link planted at the name) is left as it is and a new file takes the name.
    // A file is never truncated in place: rotation and a fresh start make a new file.
    FILE* openLog() const;
    // A problem met at a log file, in one sentence; `linesLost` when lines do not reach the file
    // (it cannot be written or replaced), as against one put right (a new file took the place of
    // something that was not the log's own).
    struct Problem {
        std::string sentence;
        bool linesLost = false;
    };
    // The problems met at log files since the last call, for the log to report. A file that
    // cannot be written gives one problem per failing stretch: until a line reaches it again.
    static std::vector<Problem> takeProblems();
    // Writes one line: header (unless skipHeader), the message, a line feed when the message
    // does not end in one. Wide messages are written as UTF-8. 0 when the line was written, else
    // the error number of the failure that lost it.
    int write(const std::string& category, int32_t level, const std::string& suffix, const std::string& message) const;
    int write(const std::string& category, int32_t level, const std::string& suffix, const std::wstring& message) const;
    void writeHeader(FILE* stream, int32_t level, const std::string& category, const std::string& suffix) const;
    static void writeTimeStamp(FILE* stream);
    // Moves each history file one number up (dropping the oldest), the current file to number
    // 1, and with createEmpty starts an empty current file. Only the files before the first
    // missing number move: those after a gap are left as they are.
    void cycleLogFiles(bool createEmpty) const;
    // The name of history file n: the number goes before the file name's extension
    // ("inKOVA.0.log" gives "inKOVA.3.log", "trace.log" gives "trace.3.log").
    std::string getHistoryFileName(int32_t n) const;
    // The target's element in the options file (UTF-8).
    std::string toXML() const;

    // Checks a log file name against the logs folder, as both the options sent by an action and
    // the options read from the file must be: a relative name is taken inside the folder, ".."
    // lexically, then the folders are resolved, links included. 0 when the name is accepted,
    // with the full path it names in `resolved`; otherwise an error number and in `why` the
    // reason: EINVAL for a control character (a line break, which the options reader joins
    // away, could turn "..<LF>" into ".."), EACCES for a path outside the folder or a file that
    // is a symbolic link.
    static int confine(const std::string& given, const std::string& logsFolder, std::string& resolved, std::string& why);
};
