#pragma once
// Runs a piece of a test in a child process of its own, so that the memory it takes at its peak
// can be read apart from the test program's: what the piece answers, and by how many MB the
// child's resident memory grew at its peak. A server the piece talks to is best started inside
// it: a thread of the test program running at the fork may leave a lock held in the child.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace kovatest {

// A bound on a child's memory growth, in MB: under AddressSanitizer, which keeps freed memory
// in quarantine and pads every block, four times as much.
inline long memoryBoundMB(long megabytes)
{
#if defined(__SANITIZE_ADDRESS__)
    return 4 * megabytes;
#else
    return megabytes;
#endif
}

// A field of /proc/self/status in kB ("VmRSS:" now, "VmHWM:" the peak), -1 when absent.
inline long memoryKB(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    return -1;
}

// The piece's answer; `grownMB` is the growth of the child's memory at its peak over what it
// held when it started (-1 when the child reported nothing).
inline std::string runInChild(const std::function<std::string()>& piece, long& grownMB)
{
    int out[2];
    grownMB = -1;
    if (::pipe(out) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child < 0)
        return "no child";
    if (child == 0) {
        ::close(out[0]);
        const long before = memoryKB("VmRSS:");
        const std::string answer = piece();
        const std::string report = std::to_string((memoryKB("VmHWM:") - before) / 1024) + "\n" + answer;
        for (size_t at = 0; at < report.size();) {
            const ssize_t n = ::write(out[1], report.data() + at, report.size() - at);
            if (n <= 0)
                break;
            at += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(out[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const size_t line = report.find('\n');
    if (line == std::string::npos)
        return report;
    grownMB = std::strtol(report.c_str(), nullptr, 10);
    return report.substr(line + 1);
}

}  // namespace kovatest
