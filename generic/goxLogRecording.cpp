// The recording of the server exchanges into the recording folder and their playback: one class
// with the log (goxLog), kept in a file of its own.
#include "goxLog.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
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

std::string numberedName(uint32_t n, const char* suffix)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%05u%s", n, suffix);
    return buffer;
}

void advance(uint32_t& counter)
{
    if (++counter > 99999)
        counter = 1;
}

// The start of the shared recording's value for this process and recording folder.
std::string sharedRecordingPrefix(const std::string& comms)
{
    return std::to_string(static_cast<long>(::getpid())) + "\n" + comms + "\n";
}

// The name of a new recording's folder: the time it starts (UTC, to the millisecond, so that the
// names sort as the recordings were made), the process ID and, past the first attempt, a count.
std::string newRecordingName(int attempt)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct tm utc {};
    ::gmtime_r(&now.tv_sec, &utc);
    char name[96];
    std::snprintf(name, sizeof name, "%04d%02d%02dT%02d%02d%02d.%03ldZ-%ld", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, now.tv_nsec / 1000000L,
                  static_cast<long>(::getpid()));
    return attempt > 1 ? name + ("-" + std::to_string(attempt)) : std::string(name);
}

// Whether a name has the form of a recording's folder: "YYYYMMDDTHHMMSS.mmmZ-PID", perhaps
// followed by "-N".
bool isRecordingName(const std::string& name)
{
    static const char form[] = "99999999T999999.999Z-";
    const size_t fixed = sizeof form - 1;
    if (name.size() <= fixed)
        return false;
    for (size_t i = 0; i < fixed; ++i) {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        if (form[i] == '9' ? !digit : name[i] != form[i])
            return false;
    }
    bool digits = false;
    for (size_t i = fixed; i < name.size(); ++i) {
        if (name[i] == '-' && digits) {
            digits = false;
        } else if (name[i] >= '0' && name[i] <= '9') {
            digits = true;
        } else {
            return false;
        }
    }
    return digits;
}

// Whether the path is a folder itself, not a link to one.
bool isRealFolder(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes a recording file anew, readable and writable by the owner only: 0, or the error. The file
// is written as a new one moved over the name, so a link planted under it (a symbolic or a hard
// one to a file elsewhere) is replaced, never written through. A file that already holds the
// bytes (the preferences, recorded at every read of them) is left as it is.
int writeRecordingFile(const std::string& path, const char* data, size_t length)
{
    return goxKOVAAssetUtils::replacePrivateFile(path, data, length, goxLog::RECORDING_WRITE_FLAGS);
}

// What a listing of a playback folder finds: its action numbers (above 0, in order), and a record
// that only this build's recordings hold (a recorded end or failure), when there is one.
struct RecordingContents {
    std::vector<std::pair<long, std::string>> actions;
    std::string ownFormRecord;
};

bool hasSuffix(const std::string& name, const std::string& suffix)
{
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

RecordingContents listRecording(const std::string& folder)
{
    RecordingContents contents;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const struct dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (hasSuffix(name, "_Action.dat")) {
                const long number = std::strtol(name.substr(0, 5).c_str(), nullptr, 10);
                if (number > 0)
                    contents.actions.emplace_back(number, name);
            } else if (contents.ownFormRecord.empty() && (hasSuffix(name, "_End.txt") || hasSuffix(name, "_Failed.txt"))) {
                contents.ownFormRecord = name;
            }
        }
        ::closedir(dir);
    }
    std::sort(contents.actions.begin(), contents.actions.end());
    return contents;
}

// Opens a recorded file for reading as a playback may: a regular file only, not through a link
// at its name and without waiting (a FIFO would hold the open until someone writes it). The
// descriptor, or -1 with `reason` saying why in words; `missing` when there is no file.
int openRecordedFile(const std::string& path, struct stat& st, std::string& reason, bool& missing)
{
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        missing = error == ENOENT;
        reason = error == ELOOP ? "it is a symbolic link" : std::string("it cannot be opened (") + std::strerror(error) + ")";
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? "it is a folder" : S_ISFIFO(st.st_mode) ? "it is a FIFO" : "it is not a regular file";
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads up to `length` bytes at the file's offset; what a read error leaves is taken as the end.
size_t readSome(int fd, char* buffer, size_t length)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::read(fd, buffer + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

// The whole of a recorded file of at most `bound` bytes, read as readStandAlone reads a reply (a
// regular file, no link followed, no wait). False, with the reason, when there is none (the
// reason empty) or it is refused.
bool readWholeFile(const std::string& path, std::string& content, uint64_t bound, std::string* why = nullptr)
{
    struct stat st;
    std::string reason;
    bool missing = false;
    const int fd = openRecordedFile(path, st, reason, missing);
    if (fd < 0) {
        if (why)
            *why = missing ? std::string() : reason;
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > bound) {
        ::close(fd);
        if (why)
            *why = "it is larger than " +
                   (bound >= (uint64_t(1) << 20) ? std::to_string(bound >> 20) + " MB" : std::to_string(bound >> 10) + " KB") +
                   ", more than such a file holds";
        return false;
    }
    content.resize(static_cast<size_t>(st.st_size));
    content.resize(readSome(fd, content.data(), content.size()));
    ::close(fd);
    return true;
}

// A recorded file the playback needs is missing, or refused for the reason given: a fault of the
// playback.
void unableToFind(const std::string& path, const std::string& reason = std::string())
{
    const std::string text =
        reason.empty() ? "Unable to find file " + path : "Unable to read file " + path + ": " + reason;
    goxLog::it()->notePlayBackFault(text);
    goxShowAlert::method(GOX_SITE, text + "\n", goxLog::error);
}

// The most of a call's recorded error, or of its recorded end, that is read.
constexpr uint64_t kMaxRecordedNote = uint64_t(64) << 10;

// What a recorded end of the input says.
const char kEndClosed[] = "closed\n";
const char kEndTimedOut[] = "timed out\n";

} // namespace

std::string goxLog::recordingFolder()
{
    return recordingFolderIn(goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kCommsFolder)));
}

std::string goxLog::getRecordingFolder()
{
    return recordingFolder();
}

std::string goxLog::recordingFolderIn(std::string comms)
{
    if (!comms.empty() && comms.back() != '/')
        comms += '/';
    // The calls of any thread record into the one recording, which the first of them starts.
    std::lock_guard<std::recursive_mutex> lock(mutex());
    if (comms == recordingComms && !recordingName.empty())
        return comms + recordingName + "/";
    // A recording of its own for this process in this recording folder: the one the other
    // plug-in of the process started there, or a new one.
    recordingComms = comms;
    recordingName.clear();
    recordingFailureReported = false;
    const std::string prefix = sharedRecordingPrefix(comms);
    const char* shared = std::getenv(SHARED_RECORDING_VARIABLE);
    if (shared && std::strncmp(shared, prefix.c_str(), prefix.size()) == 0 && isRecordingName(shared + prefix.size())) {
        recordingName = shared + prefix.size();
        makeRecordingFolder();
        return comms + recordingName + "/";
    }
    ::mkdir(comms.c_str(), 0755);
    for (int attempt = 1; attempt <= 100 && recordingName.empty(); ++attempt) {
        const std::string name = newRecordingName(attempt);
        // Only a folder made now is taken: a name that stands for anything (another process's
        // recording, a link) is left to it.
        if (::mkdir((comms + name).c_str(), 0700) == 0) {
            recordingName = name;
        } else if (errno != EEXIST) {
            reportRecordingFailure(comms + name, errno);
            recordingName = name;
        }
    }
    if (recordingName.empty())
        recordingName = newRecordingName(1);
    ::setenv(SHARED_RECORDING_VARIABLE, (prefix + recordingName).c_str(), 1);
    writeRecordingMark();
    return comms + recordingName + "/";
}

bool goxLog::makeRecordingFolder()
{
    const std::string folder = recordingComms + recordingName;
    if (!isRealFolder(folder)) {
        // Made again as it was made first (the recording folder moved aside, say): the records
        // after this go there, with the mark of their form.
        ::mkdir(recordingComms.c_str(), 0755);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (!isRealFolder(folder))
            return false;
    }
    writeRecordingMark();
    return true;
}

void goxLog::writeRecordingMark()
{
    const std::string text = std::string(RECORDING_FORM_LINE) +
                             "\nEach call has one record under the next response number: NNNNN_Response.txt holds its "
                             "reply as it arrived, NNNNN_End.txt beside it says that the input ended before the reply "
                             "(closed, or timed out), and NNNNN_Failed.txt alone holds the error of a call that got no "
                             "reply.\n";
    const std::string path = recordingComms + recordingName + "/" + RECORDING_FORM_FILE;
    if (const int error = writeRecordingFile(path, text.data(), text.size()))
        reportRecordingFailure(path, error);
}

void goxLog::reportRecordingFailure(const std::string& path, int error)
{
    if (recordingFailureReported)
        return;
    recordingFailureReported = true;
    goxLogMessage::error(GOX_SITE, "The recording cannot write %s: %s; what cannot be written is not recorded\n",
                         path.c_str(), std::strerror(error));
}

void goxLog::record(const std::string& name, const char* data, size_t length)
{
    const std::string folder = recordingFolder();
    goxTraceFlow::method(GOX_SITE, "record", "to file %s%s\n", folder.c_str(), name.c_str());
    recordIn(folder, name, data, length);
}

void goxLog::recordIn(const std::string& folder, const std::string& name, const char* data, size_t length)
{
    const std::string path = folder + name;
    int error = writeRecordingFile(path, data, length);
    // The recording's folder is gone (moved aside): it is made again, and the record written there.
    if (error == ENOENT && makeRecordingFolder())
        error = writeRecordingFile(path, data, length);
    if (error)
        reportRecordingFailure(path, error);
}

void goxLog::logCommsMessage(const char* data, size_t length, COMMS_DIRECTION direction)
{
    if (!initialised)
        return;
    if (!data)
        length = 0;
    if (direction == REQUEST) {
        // A request starts the next exchange: the reply before it is complete.
        endCommsExchange();
        const std::string name = numberedName(requestCounter, "_Request.txt");
        advance(requestCounter);
        // A request carries the user's password and perhaps authentication headers; the
        // recording keeps them hidden, as the log does. Nobody reads request files back.
        std::string block(data ? data : "", length);
        requestMasker.mask(block);
        record(name, block.data(), block.size());
        return;
    }
    if (length == 0) {
        logCommsInputEnd(false);
        return;
    }
    // The blocks of one reply go into one file, written as they come (a large reply takes no
    // memory) and moved into place when the reply is complete.
    if (!recordedReply) {
        const std::string path = recordingFolder() + nextRecordedReplyName();
        goxTraceFlow::method(GOX_SITE, "record", "to file %s\n", path.c_str());
        recordedReply = std::make_unique<goxKOVAAssetUtils::FileWriter>();
        int error = recordedReply->open(path, 0600, RECORDING_WRITE_FLAGS);
        if (error == ENOENT && makeRecordingFolder())
            error = recordedReply->open(path, 0600, RECORDING_WRITE_FLAGS);
        if (error)
            reportRecordingFailure(path, error);
    }
    recordedReply->write(data, length);
}

std::string goxLog::nextRecordedReplyName()
{
    const std::string name = numberedName(responseCounter, "_Response.txt");
    recordedReplyNumber = responseCounter;
    advance(responseCounter);
    return name;
}

void goxLog::logCommsInputEnd(bool timedOut)
{
    if (!initialised)
        return;
    // A call that got nothing has an empty reply, which its end follows.
    if (!recordedReply) {
        record(nextRecordedReplyName(), nullptr, 0);
    } else {
        endCommsExchange();
    }
    const char* text = timedOut ? kEndTimedOut : kEndClosed;
    record(numberedName(recordedReplyNumber, "_End.txt"), text, std::strlen(text));
}

void goxLog::logCommsFailure(const std::string& error)
{
    if (!initialised)
        return;
    endCommsExchange();
    const std::string name = numberedName(responseCounter, "_Failed.txt");
    advance(responseCounter);
    record(name, error.data(), error.size());
}

void goxLog::endCommsExchange()
{
    if (!recordedReply)
        return;
    const int error = recordedReply->commit();
    if (error)
        reportRecordingFailure(recordingComms + recordingName + "/" + numberedName(recordedReplyNumber, "_Response.txt"), error);
    recordedReply.reset();
}

void goxLog::closePlayBackFile()
{
    if (playBackFile >= 0)
        ::close(playBackFile);
    playBackFile = -1;
}

void goxLog::resetPlayBackReply()
{
    // The call is over: a record it could not play back is a fault of the playback.
    if (!playBackRefusal.empty() && !playBackFailedLive)
        notePlayBackFault(playBackRefusal);
    playBackFailedLive = false;
    closePlayBackFile();
    playBackReplyStarted = false;
    playBackPastEnd = false;
    playBackInputEnded = false;
    playBackEndTimedOut = false;
    playBackRefusal.clear();
}

void goxLog::setResponseCounter(uint32_t n)
{
    responseCounter = n;
    // The records from n on belong to the action at n (or the login before the first action) up
    // to the next action's number.
    const auto next = std::upper_bound(playBackActions.begin(), playBackActions.end(), n);
    playBackBound = next == playBackActions.end() ? 0 : *next;
    resetPlayBackReply();
    previousCallKnown = false;
    playBackUnpaired.clear();
}

void goxLog::startPlayBackReply()
{
    // A request of several blocks starts one call: only the first block ends the call before.
    if (!playBackReplyStarted)
        return;
    if (playBackFile >= 0)
        goxTraceFlow::method(GOX_SITE, "replay", "%llu bytes of %s are not read\n",
                             static_cast<unsigned long long>(playBackSize - playBackRead), playBackPath.c_str());
    previousCallKnown = true;
    previousCallComplete = !playBackPastEnd && playBackRefusal.empty();
    resetPlayBackReply();
}

size_t goxLog::readStandAlone(char* buffer, size_t length)
{
    // A reply ended before its end, or at its recorded end, stays ended until the next call.
    if (!buffer || !playBackRefusal.empty() || playBackInputEnded)
        return 0;
    if (!playBackReplyStarted) {
        playBackReplyStarted = true;
        if (!playBackUnpaired.empty()) {
            playBackRefusal = playBackUnpaired;
            return 0;
        }
        const std::string path = playBackFolder + numberedName(responseCounter, "_Response.txt");
        goxTraceFlow::method(GOX_SITE, "replay", "reading soap response from %s\n", path.c_str());
        playBackCall = responseCounter;
        playBackPath = path;
        if (responseCounter == playBackBound) {
            // The action made more calls than it did when it was recorded: the next number is
            // the next action's, whose records are never read as this one's.
            playBackRefusal = "The recorded reply " + path + " cannot be played back: the records of this action end before it, " +
                              "where the next action (" + numberedName(playBackBound, "_Action.dat") +
                              ") begins, so this call was not made when it was recorded";
            return 0;
        }
        advance(responseCounter);
        struct stat st;
        std::string reason;
        bool missing = false;
        const int fd = openRecordedFile(path, st, reason, missing);
        if (fd < 0) {
            if (!missing) {
                playBackRefusal = "The recorded reply " + path + " cannot be played back: " + reason;
                return 0;
            }
            // No reply: the call may have failed when it was recorded, as its error says.
            const std::string failed = playBackFolder + numberedName(playBackCall, "_Failed.txt");
            std::string error, why;
            if (readWholeFile(failed, error, kMaxRecordedNote, &why)) {
                // The error as the call answered it live, without the fault code it had then.
                static const std::string fault = "SOAP FAULT: ";
                if (error.compare(0, fault.size(), fault) == 0) {
                    const size_t space = error.find(' ', fault.size());
                    error.erase(0, space == std::string::npos ? error.size() : space + 1);
                }
                playBackRefusal = "The call recorded in " + failed + " failed when it was recorded: " + error;
                playBackFailedLive = true;
            } else if (!why.empty()) {
                playBackRefusal = "The recorded call " + failed + " cannot be played back: " + why;
            } else {
                playBackRefusal = "The recorded reply " + path + " cannot be played back: there is no such file";
            }
            return 0;
        }
        if (!playBackMarked && st.st_size == 0 && previousCallKnown && previousCallComplete) {
            // Earlier builds ended a complete reply with an empty file; a call that got nothing
            // left one too. Which this is, nothing in the recording tells.
            ::close(fd);
            playBackUnpaired = "The recorded reply " + path +
                               " cannot be paired with its call: it is empty and follows a complete reply, so it may "
                               "end that reply (as recordings of earlier builds do) or be a call that got no answer";
            playBackRefusal = playBackUnpaired;
            return 0;
        }
        playBackFile = fd;
        playBackSize = static_cast<uint64_t>(st.st_size);
        playBackRead = 0;
    }
    if (playBackFile >= 0 && playBackRead < playBackSize) {
        // Never more than the caller's buffer holds, nor past the size the file had when it was
        // opened: the rest waits for the next read.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(length, playBackSize - playBackRead));
        const size_t n = readSome(playBackFile, buffer, want);
        playBackRead += n;
        if (n < want) {
            // The file shrank while it was read: what it held is handed over, then the reply ends.
            closePlayBackFile();
            playBackPastEnd = true;
            playBackRefusal = "The recorded reply " + playBackPath + " cannot be played back: it ends before its reply is complete";
        }
        // A file handed over whole is closed at once: a call whose reply ends there keeps nothing open.
        if (playBackRead == playBackSize)
            closePlayBackFile();
        if (n > 0 || !playBackRefusal.empty())
            return n;
    }
    return readPastRecordedEnd();
}

size_t goxLog::readPastRecordedEnd()
{
    closePlayBackFile();
    playBackPastEnd = true;
    const std::string cut = "The recorded reply " + playBackPath + " cannot be played back: it ends before its reply is complete";
    if (playBackMarked) {
        // The reply goes on past its file only where the input ended there when it was recorded.
        const std::string endPath = playBackFolder + numberedName(playBackCall, "_End.txt");
        std::string end, why;
        if (readWholeFile(endPath, end, kMaxRecordedNote, &why)) {
            playBackInputEnded = true;
            playBackEndTimedOut = end == kEndTimedOut;
        } else if (!why.empty()) {
            playBackRefusal = "The recorded end " + endPath + " cannot be played back: " + why;
        } else {
            playBackRefusal = cut;
        }
        return 0;
    }
    // A recording of an earlier build: the input's end was recorded as the next file, empty. The
    // next action's records are not this call's.
    const std::string next = playBackFolder + numberedName(responseCounter, "_Response.txt");
    struct stat st;
    std::string reason;
    bool missing = true;
    const int fd = responseCounter == playBackBound ? -1 : openRecordedFile(next, st, reason, missing);
    if (fd >= 0)
        ::close(fd);
    if (missing) {
        playBackRefusal = cut;
    } else if (fd < 0) {
        playBackRefusal = "The recorded reply " + next + " cannot be played back: " + reason;
    } else if (st.st_size == 0) {
        advance(responseCounter);
        playBackInputEnded = true;
    } else {
        // A reply recorded a block a file goes on in the next file; a reply cut short is
        // followed by the next call's. Which this is, nothing in the recording tells.
        playBackUnpaired = "The recorded reply " + playBackPath +
                           " cannot be paired with its call: it ends before its reply is complete, and the next file, " +
                           next + ", may go on with it (as recordings of a block a file do) or be the next call's reply";
        playBackRefusal = playBackUnpaired;
    }
    return 0;
}

void goxLog::logActionInstruction(int32_t action)
{
    if (!initialised)
        return;
    char bytes[4];
    std::memcpy(bytes, &action, sizeof bytes);
    record(numberedName(responseCounter, "_Action.dat"), bytes, sizeof bytes);
}

void goxLog::readActionInstruction(const std::string& name, int32_t& action)
{
    const std::string path = playBackFolder + name;
    struct stat st;
    std::string reason;
    bool missing = false;
    const int fd = openRecordedFile(path, st, reason, missing);
    if (fd < 0) {
        unableToFind(path, missing ? std::string() : reason);
        return;
    }
    char bytes[4];
    if (readSome(fd, bytes, sizeof bytes) == sizeof bytes)
        std::memcpy(&action, bytes, sizeof bytes);
    ::close(fd);
}

void goxLog::logActionParameters(const std::wstring& text)
{
    if (!initialised)
        return;
    const std::string utf8 = goxKOVAStringUtils::toUTF8(text);
    record(numberedName(responseCounter, "_ActionParameters.txt"), utf8.data(), utf8.size());
}

bool goxLog::readActionParameters(const std::string& name, std::string& text)
{
    const std::string path = playBackFolder + name;
    std::string content, why;
    if (readWholeFile(path, content, kMaxRecordedParameters, &why)) {
        text += content;
        return true;
    }
    if (why.empty()) {
        notePlayBackFault("The recorded parameters " + path + " are missing");
        return true;
    }
    unableToFind(path, why);
    return false;
}

bool goxLog::logCurrentDocument(const goxDocumentHelper* document, uint32_t number)
{
    if (!document)
        return false;
    const std::string folder = recordingFolder();
    const std::string path = folder + numberedName(number, "_Document.indd");
    goxTraceFlow::method(GOX_SITE, "record", "to file %s\n", path.c_str());
    // A copy: the user's document keeps its own file, name and modified state, so the user's
    // next save goes where it went before. The host writes the copy into a folder of the writer's
    // own, from which it is moved over the name, the owner's alone like every recording.
    std::string written;
    std::wstring failure;
    int error = ENOENT;
    // A recording folder that is gone is made again once, as for every record.
    for (int attempt = 0; attempt < 2 && error == ENOENT && (attempt == 0 || makeRecordingFolder()); ++attempt) {
        error = goxKOVAAssetUtils::replaceFileBy(
            path,
            [&](const std::string& temporary) {
                written = temporary;
                return document->saveDocumentCopy(goxKOVAStringUtils::fromUTF8(temporary), failure);
            },
            RECORDING_WRITE_FLAGS);
    }
    if (error == 0)
        return true;
    // The playback of this recording opens the document first: that it is missing is said once,
    // with the folder and the reason. A copy the user cancelled is not.
    std::string reason = std::strerror(error);
    if (error == ECANCELED) {
        if (failure.empty())
            return false;
        // The host names the file it wrote, in the writer's folder, which is gone: the recording's
        // name is the one the user can look for.
        reason = goxKOVAStringUtils::toUTF8(failure);
        for (size_t at = written.empty() ? std::string::npos : reason.find(written); at != std::string::npos;
             at = reason.find(written, at + path.size()))
            reason.replace(at, written.size(), path);
    }
    goxReportError::method(GOX_SITE, "The document is not recorded in %s: %s\n", folder.c_str(), reason.c_str());
    return false;
}

void goxLog::logPreferences(const std::wstring& text, const std::wstring& folder)
{
    // The recording folder as the caller found it from the preferences themselves: asking for it
    // here would read the preferences again.
    const std::string utf8 = goxKOVAStringUtils::toUTF8(text);
    recordIn(recordingFolderIn(goxKOVAStringUtils::toUTF8(folder)), "Preferences.txt", utf8.data(), utf8.size());
}

void goxLog::readPreferences(std::wstring& text)
{
    const std::string path = playBackFolder + "Preferences.txt";
    std::string content, reason;
    if (!readWholeFile(path, content, kMaxRecordedPreferences, &reason)) {
        unableToFind(path, reason);
        return;
    }
    text = goxKOVAStringUtils::fromUTF8(content);
}

void goxLog::logConnectionDetails(const std::wstring& server, const std::wstring& user, const std::string&)
{
    // Only while the server's messages are recorded: the record belongs to that recording.
    if (!isRecordingComms())
        return;
    // The password is never stored: a playback logs in against the recorded replies and sends
    // nothing, so a fixed placeholder keeps the file's three lines.
    const std::string text = goxKOVAStringUtils::toUTF8(server) + "\n" + goxKOVAStringUtils::toUTF8(user) + "\n" +
                             RECORDED_PASSWORD_PLACEHOLDER + "\n";
    record(numberedName(responseCounter, "_Connect.txt"), text.data(), text.size());
}

void goxLog::readConnectionDetails(std::wstring& server, std::wstring& user, std::string& password)
{
    const std::string path = playBackFolder + numberedName(responseCounter, "_Connect.txt");
    std::string content, why;
    if (!readWholeFile(path, content, kMaxRecordedConnection, &why)) {
        if (!why.empty())
            unableToFind(path, why);
        else
            notePlayBackFault("The recorded connection " + path + " is missing");
        return;
    }
    // One value per line, as written, so values with spaces come back whole.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    if (lines.size() > 0)
        server = goxKOVAStringUtils::fromUTF8(lines[0]);
    if (lines.size() > 1)
        user = goxKOVAStringUtils::fromUTF8(lines[1]);
    if (lines.size() > 2)
        password = lines[2];
}

std::string goxLog::playBackFolderOf(const std::string& folder)
{
    std::string chosen = folder.empty() ? latestRecordingFolder() : folder;
    convertDirectoryPathToUnixPath(chosen);
    if (!chosen.empty() && chosen.back() != '/')
        chosen += '/';
    return chosen;
}

bool goxLog::holdsRecording(const std::string& folder)
{
    static const char* const numbered[] = {"_Request.txt", "_Response.txt", "_End.txt",           "_Failed.txt",
                                           "_Action.dat",  "_Connect.txt",  "_ActionParameters.txt", "_Document.indd"};
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (!found) {
        const struct dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        const std::string name = entry->d_name;
        found = name == RECORDING_FORM_FILE || name == "Preferences.txt";
        if (name.size() > 5 && std::all_of(name.begin(), name.begin() + 5, [](char c) { return c >= '0' && c <= '9'; }))
            for (const char* suffix : numbered)
                found = found || name.compare(5, std::string::npos, suffix) == 0;
    }
    ::closedir(dir);
    return found;
}

void goxLog::activatePlayBackPreferences(const std::string& folder)
{
    // The recording folder lies in the process folder the preferences name, and the preferences
    // are read from the playback folder once playback runs: the folder is found before.
    const std::string chosen = playBackFolderOf(folder);
    endCommsExchange();
    resetPlayBackReply();
    playBackRunning = true;
    downloadCounter = 1;
    playBackFolder = chosen;
    playBackFault.clear();
    playBackPreferencesTaken = false;
    readPlayBackForm();
    previousCallKnown = false;
    playBackUnpaired.clear();
}

std::string goxLog::latestRecordingFolder()
{
    // The last of the names, which sort by time. A recording folder without any holds the records
    // of an earlier build itself.
    const std::string comms = goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kCommsFolder));
    std::string latest;
    if (DIR* dir = ::opendir(comms.c_str())) {
        while (const struct dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name > latest && isRecordingName(name) && isRealFolder(comms + name))
                latest = name;
        }
        ::closedir(dir);
    }
    return latest.empty() ? comms : comms + latest + "/";
}

void goxLog::readPlayBackForm()
{
    const RecordingContents contents = listRecording(playBackFolder);
    playBackActions.clear();
    for (const auto& action : contents.actions)
        playBackActions.push_back(static_cast<uint32_t>(action.first));
    playBackBound = 0;
    // The recording's form, from its mark: its first line.
    const std::string path = playBackFolder + RECORDING_FORM_FILE;
    std::string mark, why;
    const std::string line = RECORDING_FORM_LINE;
    const bool read = readWholeFile(path, mark, kMaxRecordedNote, &why);
    playBackMarked = read && mark.compare(0, line.size(), line) == 0 && (mark.size() == line.size() || mark[line.size()] == '\n');
    if (playBackMarked)
        return;
    // Earlier builds made no mark, and neither recorded ends nor failures nor kept a recording in
    // a folder of its own: a folder that shows any of these is this build's, its mark lost.
    std::string name = playBackFolder.substr(0, playBackFolder.size() - 1);
    name.erase(0, name.find_last_of('/') + 1);
    std::string sign;
    if (read || !why.empty())
        sign = "its mark " + path + (why.empty() ? " does not begin with \"" + line + "\"" : " cannot be read: " + why);
    else if (!contents.ownFormRecord.empty())
        sign = "it holds " + contents.ownFormRecord;
    else if (isRecordingName(name))
        sign = "its folder is named as this build names a recording";
    if (sign.empty())
        return;
    playBackMarked = true;
    goxShowAlert::method(GOX_SITE,
                         "The recording " + playBackFolder + " is of this build's form (" + sign + "), but " +
                             RECORDING_FORM_FILE + " does not mark it so: it is played back as this build's recording\n",
                         goxLog::warning);
}

void goxLog::deActivatePlayBackPreferences()
{
    // The last call's record is looked at while the playback still runs.
    resetPlayBackReply();
    playBackRunning = false;
    playBackPreferencesTaken = false;
    playBackMarked = false;
    previousCallKnown = false;
    playBackUnpaired.clear();
}

goxKOVAAppDataHolder& goxLog::getPlayBackPreferences()
{
    if (!playBackPreferencesTaken) {
        playBackPreferencesTaken = true;
        playBackPreferences = goxKOVAAppDataHolder();
        std::wstring text;
        readPreferences(text);
        if (!text.empty())
            playBackPreferences.fromString(text);
    }
    return playBackPreferences;
}

void goxLog::setPlayBackPreferences(const goxKOVAAppDataHolder& preferences)
{
    playBackPreferencesTaken = true;
    playBackPreferences = preferences;
}

void goxLog::notePlayBackFault(const std::string& fault)
{
    if (playBackRunning && playBackFault.empty())
        playBackFault = fault;
}

void goxLog::convertDirectoryPathToUnixPath(std::string& path)
{
    // Only the host's colon-separated form (volume first: "Disk:Users:me:rec:") is converted;
    // a POSIX path already names its folder.
    if (path.empty() || path[0] == '/' || path.find(':') == std::string::npos)
        return;
    for (char& c : path)
        if (c == ':')
            c = '/';
    path = "/Volumes/" + path;
}

std::vector<std::string> goxLog::getActionFiles() const
{
    std::vector<std::string> names;
    for (const auto& action : listRecording(playBackFolder).actions)
        names.push_back(action.second);
    return names;
}

bool goxLog::isRecordingComms()
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    return initialised && isOn(msgrecord, "commsState");
}
