#pragma once
// The busy cursor: shown from the construction of an AcquireWaitCursor to its destruction.
// Acquisitions nest; the session counts how many were made and how many are held right now, so
// that a test can see whether an operation held the cursor while it worked.
#include <cstdint>

namespace host {

class AcquireWaitCursor {
public:
    AcquireWaitCursor();
    ~AcquireWaitCursor();
    AcquireWaitCursor(const AcquireWaitCursor&) = delete;
    AcquireWaitCursor& operator=(const AcquireWaitCursor&) = delete;
};

} // namespace host
