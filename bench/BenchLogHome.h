#pragma once
// The log of a benchmark process: initialised once on its default options (trace lines off), as
// in production, with its folders in a temporary home instead of the user's.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "goxLog.h"

namespace kovabench {

inline void initialiseLogOnce()
{
    static const bool done = [] {
        char pattern[] = "/tmp/kovabenchXXXXXX";
        static std::string made;
        if (const char* home = ::mkdtemp(pattern)) {
            ::setenv("HOME", home, 1);
            // The temporary home goes with the process (the tests run every benchmark once).
            made = home;
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(made, ignored);
            });
        }
        goxLog::it()->initialise();
        return true;
    }();
    (void)done;
}

}  // namespace kovabench
