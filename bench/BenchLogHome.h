#pragma once
// The log of a benchmark process: initialised once on its default options (trace lines off), as
// in production, with its folders in a temporary home instead of the user's.
#include <cstdlib>

#include "goxLog.h"

namespace kovabench {

inline void initialiseLogOnce()
{
    static const bool done = [] {
        char pattern[] = "/tmp/kovabenchXXXXXX";
        if (const char* home = ::mkdtemp(pattern))
            ::setenv("HOME", home, 1);
        goxLog::it()->initialise();
        return true;
    }();
    (void)done;
}

}  // namespace kovabench
