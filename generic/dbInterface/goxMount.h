#pragma once
// The mount settings that automatic pagination asks the server for, per object it mounts.
#include <cstdint>

class goxMount {
public:
    // Where continuation notes go, as the server's mount reply gives it (0 or 1); place requests
    // carry it unchanged.
    using ContinuationNotesPosition = int32_t;
};
