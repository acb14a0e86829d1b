#pragma once
// What the project's command-line tools share. Every tool answers --help (or -h) with its help
// (its usage, then its options or steps with their defaults and an example) on standard output,
// exit 0; a wrong argument says what was wrong, then the usage, on standard error, exit 2. A tool
// says it wrote a file only once writeFile succeeded.
#include <cerrno>
#include <cstdio>
#include <cstring>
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
