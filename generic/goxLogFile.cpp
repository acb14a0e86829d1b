#include "goxLogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <vector>

#include "goxKOVAStringUtils.h"
#include "goxTemporaryFile.h"
#include "goxXMLElement.h"

namespace {

const char* levelTag(int32_t level)
{
    switch (level) {
    case 0: return "ERR ";
    case 1: return "WRN ";
    case 3: return "INF ";
    case 4: return "DBG ";
    default: return "";
    }
}

// Problems met at log files, for the log to report once the line is written (a report written
// from inside the write could change the targets under it).
std::vector<goxLogFile::Problem>& problems()
{
    static std::vector<goxLogFile::Problem> list;
    return list;
}

// The log files whose problem was reported and could not be put right: reported once only,
// until a line is written to the file again.
std::set<std::string>& reportedFiles()
{
    static std::set<std::string> files;
    return files;
}

// A line that could not be written to the file: said once while it goes on failing.
void noteFailedWrite(const std::string& path, int error)
{
    if (reportedFiles().insert(path).second)
        problems().push_back({"The log file " + path + " cannot be written (" + std::strerror(error) +
                                  "): its lines are lost until it can be",
                              true});
}

// Gives a log file just made the owner's read and write when the umask took them away (0222,
// 0277): the log appends to its files by opening them again for every line.
void keepOwnerAccess(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) == 0 && (st.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR))
        ::fchmod(fd, (st.st_mode & 0777) | S_IRUSR | S_IWUSR);
}

FILE* streamOf(int fd)
{
    FILE* stream = ::fdopen(fd, "a");
    if (!stream)
        ::close(fd);
    return stream;
}

// What stands at a log file's name when it is not the log's own file: the errno of the open
// (or the descriptor's status) said why.
std::string whatStands(int error)
{
    switch (error) {
    case ELOOP: return "is a symbolic link";
    case EMLINK: return "has another name (a hard link)";
    case EISDIR: return "is a folder";
    default: return "is not a regular file";
    }
}

// Opens the current log file for appending, never truncating it and never blocking: it is
// written into only when it is a regular file that no other name shares, so that a link planted
// in its place (symbolic or hard) is never written through. The descriptor with `st` filled, or
// -1 with errno set (ELOOP, EMLINK, EISDIR, EINVAL, ENXIO: something else stands there).
int openOwnFile(const std::string& path, struct stat& st)
{
    const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path.c_str(), flags);
    if (fd < 0 && errno == ENOENT) {
        // A file the log makes (and only such a one) is made its owner's to write.
        fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0)
            keepOwnerAccess(fd);
        else if (errno == EEXIST)
            fd = ::open(path.c_str(), flags);
    }
    if (fd < 0)
        return -1;
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    else if (st.st_nlink != 1)
        error = EMLINK;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    // O_NONBLOCK changes nothing for a regular file's writes.
    return fd;
}

// Starts a new empty log file at the name: made under a temporary name beside it and moved over
// whatever stands there, which keeps its content (a file shared with another name, a link's
// target). The new file's descriptor, open for appending, or -1.
int startNewFile(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = folder + goxTemporaryFile::newName();
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        keepOwnerAccess(fd);
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return -1;
        }
        return fd;
    }
    return -1;
}

void writeMessage(FILE* stream, const std::string& message)
{
    if (!message.empty())
        std::fwrite(message.data(), 1, message.size(), stream);
    if (!message.empty() && message.back() != '\n')
        std::fputc('\n', stream);
}

} // namespace

FILE* goxLogFile::openLog() const
{
    struct stat st;
    int fd = openOwnFile(file, st);
    // ELOOP: a symbolic link; EMLINK: a hard link; ENXIO and EINVAL: a pipe or a device; EISDIR:
    // a folder. Any other failure (a missing folder, no permission, a full disk) loses the line.
    if (fd < 0 && (errno == ELOOP || errno == EMLINK || errno == ENXIO || errno == EINVAL || errno == EISDIR)) {
        // Something else stands at the name: a new file takes its place, and what stood there
        // keeps every byte.
        const std::string what = whatStands(errno);
        fd = startNewFile(file);
        if (fd >= 0) {
            problems().push_back({"The log file " + file + " " + what + ": it is not written into, a new file takes its place"});
            reportedFiles().erase(file);
        } else {
            const int error = errno;
            if (reportedFiles().insert(file).second)
                problems().push_back({"The log file " + file + " " + what + " and cannot be replaced: nothing is written into it", true});
            errno = error;
            return nullptr;
        }
        st.st_size = 0;
    }
    if (fd >= 0 && static_cast<uint64_t>(st.st_size) > maxSize) {
        ::close(fd);
        cycleLogFiles(false);
        fd = startNewFile(file);
    }
    if (fd < 0) {
        // A missing folder, no permission, a full disk: the line is lost, and that is said.
        const int error = errno;
        noteFailedWrite(file, error);
        errno = error;
        return nullptr;
    }
    return streamOf(fd);
}

std::vector<goxLogFile::Problem> goxLogFile::takeProblems()
{
    std::vector<Problem> taken;
    taken.swap(problems());
    return taken;
}

int goxLogFile::write(const std::string& category, int32_t level, const std::string& suffix, const std::string& message) const
{
    FILE* stream = openLog();
    if (!stream)
        return errno != 0 ? errno : EIO;
    errno = 0;
    writeHeader(stream, level, category, suffix);
    writeMessage(stream, message);
    int error = std::fflush(stream) != 0 || std::ferror(stream) ? (errno != 0 ? errno : EIO) : 0;
    if (std::fclose(stream) != 0 && error == 0)
        error = errno;
    // A line that does not reach the file (a full disk, a size limit) is said once; one that
    // does puts the file right.
    if (error != 0)
        noteFailedWrite(file, error);
    else
        reportedFiles().erase(file);
    return error;
}

int goxLogFile::write(const std::string& category, int32_t level, const std::string& suffix, const std::wstring& message) const
{
    // Every line of the file is UTF-8, whatever the process's locale.
    return write(category, level, suffix, goxKOVAStringUtils::toUTF8(message));
}

void goxLogFile::writeHeader(FILE* stream, int32_t level, const std::string& category, const std::string& suffix) const
{
    if (skipHeader)
        return;
    writeTimeStamp(stream);
    std::fputs(levelTag(level), stream);
    std::fputs(category.c_str(), stream);
    if (!suffix.empty()) {
        std::fputc('(', stream);
        std::fputs(suffix.c_str(), stream);
        std::fputc(')', stream);
    }
    std::fputc(' ', stream);
}

void goxLogFile::writeTimeStamp(FILE* stream)
{
    char buffer[64];
    const time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    std::fputs(buffer, stream);
    // Three digits of the processor time used so far, after the wall-clock second.
    const double seconds = static_cast<double>(std::clock()) / 1000000.0;
    const double fraction = seconds - std::floor(seconds);
    std::snprintf(buffer, sizeof buffer, "%.3f ", fraction + 0.0005);
    std::fputs(buffer + 1, stream);
}

void goxLogFile::cycleLogFiles(bool createEmpty) const
{
    // The files 1..present exist; the walk stops there rather than at every number up to the
    // history, whether the files exist or not.
    const int32_t limit = std::min(history, kMaxHistory);
    int32_t present = 0;
    struct stat st;
    while (present < limit && ::lstat(getHistoryFileName(present + 1).c_str(), &st) == 0)
        ++present;
    // The oldest kept number is overwritten by the rename; each file moves one number up.
    for (int32_t n = std::min(present + 1, limit); n >= 1; --n)
        std::rename(getHistoryFileName(n - 1).c_str(), getHistoryFileName(n).c_str());
    // The new current file is a file of its own, never the old one cut short: a link at the
    // name (with history 0 nothing moved it away) keeps what it points to.
    if (createEmpty) {
        const int fd = startNewFile(file);
        if (fd >= 0)
            ::close(fd);
    }
}

std::string goxLogFile::getHistoryFileName(int32_t n) const
{
    if (n == 0)
        return file;
    // Only the file name is looked at, so that a "." in a folder name (a home folder such as
    // /Users/first.last) never moves the number out of the file's own folder.
    const size_t slash = file.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string number = "." + std::to_string(n);
    const size_t last = file.rfind('.');
    if (last == std::string::npos || last < nameStart)
        return file + number;
    const size_t secondLast = last > nameStart ? file.rfind('.', last - 1) : std::string::npos;
    if (secondLast == std::string::npos || secondLast < nameStart)
        return file.substr(0, last) + number + file.substr(last);
    return file.substr(0, secondLast) + number + file.substr(last);
}

std::string goxLogFile::toXML() const
{
    goxXMLElement e;
    e.setElement(L"goxLogFile", true);
    e.setAttrValue(L"targetName", goxKOVAStringUtils::fromUTF8(targetName));
    e.setAttrValue(L"file", goxKOVAStringUtils::fromUTF8(file));
    std::wstring size;
    constexpr uint32_t K = 1024, M = 1048576, G = 1073741824;
    if (maxSize > G && maxSize % G == 0)
        size = std::to_wstring(maxSize / G) + L"G";
    else if (maxSize > M && maxSize % M == 0)
        size = std::to_wstring(maxSize / M) + L"M";
    else if (maxSize > K && maxSize % K == 0)
        size = std::to_wstring(maxSize / K) + L"K";
    else if (maxSize != 0)
        size = std::to_wstring(maxSize);
    e.setAttrValue(L"maxsize", size);
    e.setAttrValue(L"history", static_cast<int>(history));
    e.setAttrValue(L"skipHeader", skipHeader);
    e.setAttrValue(L"cycle", cycle);
    return goxKOVAStringUtils::toUTF8(e.toString(goxXMLElement::EMPTY_ELEMENT));
}

int goxLogFile::confine(const std::string& given, const std::string& logsFolder, std::string& resolved, std::string& why)
{
    namespace fs = std::filesystem;
    for (unsigned char c : given)
        if (c < 0x20 || c == 0x7f) {
            why = "holds a control character";
            return EINVAL;
        }
    std::error_code ec;
    fs::path folder(logsFolder);
    if (!folder.has_filename())  // a trailing slash
        folder = folder.parent_path();
    const fs::path logs = fs::weakly_canonical(folder, ec);
    fs::path file(given);
    if (file.is_relative())
        file = logs / file;
    // ".." is taken lexically first, so that a missing folder before it cannot hide where it
    // leads; then every folder of the path is resolved, links included. The file itself must not
    // be a link, dangling or not: it could be aimed anywhere after this check.
    file = file.lexically_normal();
    if (!file.has_filename()) {
        why = "names a folder, not a file";
        return EACCES;
    }
    const fs::path full = fs::weakly_canonical(file.parent_path(), ec) / file.filename();
    const auto inside = std::mismatch(logs.begin(), logs.end(), full.begin(), full.end());
    if (ec || inside.first != logs.end() || inside.second == full.end()) {
        why = "lies outside the logs folder";
        return EACCES;
    }
    struct stat st;
    if (::lstat(full.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        why = "is a symbolic link";
        return EACCES;
    }
    resolved = full.string();
    return 0;
}
