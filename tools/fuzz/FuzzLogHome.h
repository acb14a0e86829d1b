#pragma once
// Fuzz targets run the code as the product does: with the log initialised, in a temporary home
// folder of their own (removed when the run ends), so that every message is written and none is
// queued.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "goxLog.h"

namespace kovafuzz {

inline void initialiseLogInTemporaryHome()
{
    static std::string home;
    if (!home.empty())
        return;
    char pattern[] = "/tmp/kovafuzzXXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made)
        return;
    home = made;
    ::setenv("HOME", home.c_str(), 1);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    });
    goxLog::it()->initialise();
}

}  // namespace kovafuzz
