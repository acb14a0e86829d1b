#pragma once
// What the project's command-line tools share. Every tool answers --help (or -h) with its help
// (its usage, then its options or steps with their defaults and an example) on standard output,
// exit 0; a wrong argument says what was wrong, then the usage, on standard error, exit 2. A tool
// says it wrote a file only once writeFile succeeded.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace kovaTool {

inline bool isHelp(const char* arg)
{
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}

// True when any argument asks for the help.
inline bool wantsHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (isHelp(argv[i]))
            return true;
    }
    return false;
}

// Prints the usage and the details on standard output; answers the exit code 0.
inline int help(const char* usage, const char* details)
{
    std::fputs(usage, stdout);
    std::fputs(details, stdout);
    std::fflush(stdout);
    return 0;
}

// Prints "TOOL: WHY" and the usage on standard error; answers the exit code 2.
inline int badUsage(const char* tool, const std::string& why, const char* usage)
{
    std::fprintf(stderr, "%s: %s\n%s", tool, why.c_str(), usage);
    std::fflush(stderr);
    return 2;
}

// Reads `text` as a whole number from `min` to `max`: decimal digits with an optional sign and
// nothing else (no spaces, no "0x", no trailing letters). Anything else is refused with a message
// that names `what` (an option such as "--port", or a step's argument) and the value given:
// "--port takes a whole number from 0 to 65535, not \"abc\"". Every tool reads its numeric
// options through this one reader, so that a bad value is never taken as 0.
inline bool parseNumber(const std::string& what, const std::string& text, long min, long max, long& value,
                        std::string& why)
{
    const char* start = text.c_str();
    const char* digits = start + (*start == '-' || *start == '+' ? 1 : 0);
    char* end = nullptr;
    errno = 0;
    const long read = *digits >= '0' && *digits <= '9' ? std::strtol(start, &end, 10) : 0;
    if (end && !*end && errno == 0 && read >= min && read <= max) {
        value = read;
        return true;
    }
    const std::string range = max >= INT_MAX ? "of " + std::to_string(min) + " or more"
                                              : "from " + std::to_string(min) + " to " + std::to_string(max);
    why = what + " takes a whole number " + range + ", not \"" + text + "\"";
    return false;
}

// The text on one line, for output read line by line: each line break (with the spaces around
// it) becomes one space, so that an alert such as "Style not found:" + break + "BodyText" prints
// as "Style not found: BodyText".
inline std::string oneLine(const std::string& text)
{
    std::string line;
    bool pendingBreak = false;
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
                line.pop_back();
            pendingBreak = !line.empty();
            continue;
        }
        if (pendingBreak && (c == ' ' || c == '\t'))
            continue;
        if (pendingBreak)
            line += ' ';
        pendingBreak = false;
        line += c;
    }
    return line;
}

// The part of `path` below `folder`, empty when it does not lie there.
inline std::filesystem::path pathBelow(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    const std::filesystem::path inside = path.lexically_relative(folder);
    return inside.empty() || *inside.begin() == ".." ? std::filesystem::path() : inside;
}

// How the output names a file: relative to the working directory when it lies below it; else,
// when it lies in the home folder and the working directory does not, from the home folder
// ("~/kova-gox/indesign/tmp/4.indd"); else relative to the working directory with "..". The output
// then holds no absolute path, and runs from the same place print the same wherever their
// temporary folders are.
inline std::string shownPath(const std::string& path)
{
    if (path.empty())
        return path;
    std::error_code failed;
    const std::filesystem::path here = std::filesystem::current_path(failed);
    if (failed)
        return path;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed).lexically_normal();
    if (failed)
        return path;
    const std::filesystem::path inside = pathBelow(absolute, here);
    if (!inside.empty())
        return inside.string();
    const char* home = std::getenv("HOME");
    if (home && *home == '/') {
        const std::filesystem::path homeFolder = std::filesystem::path(home).lexically_normal();
        const std::filesystem::path inHome = pathBelow(absolute, homeFolder);
        if (!inHome.empty() && pathBelow(here, homeFolder).empty() && here != homeFolder)
            return (std::filesystem::path("~") / inHome).string();
    }
    const std::filesystem::path relative = absolute.lexically_relative(here);
    return relative.empty() ? path : relative.string();
}

// Writes the bytes into the file; true only when the writing and the closing succeeded, else
// false with "cannot write PATH: REASON" in `error`.
inline bool writeFile(const std::string& path, const void* bytes, size_t size, std::string& error)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    bool ok = out && std::fwrite(bytes, 1, size, out) == size;
    const int failure = errno;
    if (out && std::fclose(out) != 0 && ok) {
        ok = false;
        error = "cannot write " + path + ": " + std::strerror(errno);
    } else if (!ok) {
        error = "cannot write " + path + ": " + std::strerror(failure);
    }
    return ok;
}

inline bool writeFile(const std::string& path, const std::string& text, std::string& error)
{
    return writeFile(path, text.data(), text.size(), error);
}

} // namespace kovaTool
