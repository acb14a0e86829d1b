#pragma once
// The host's progress bar: a title, a range, a position; the user may cancel it. Nothing is drawn:
// every bar shown is recorded (title, range, positions in order, whether it is still open), a test
// sets the cancel that the next WasCancelled calls report, and a suppression switch hides bars
// (a suppressed bar records nothing and is never cancelled), as when no user is there to see them.
#include <cstdint>
#include <string>
#include <vector>

#include "host/PMString.h"

namespace host {

class Session;

struct ProgressRecord {
    std::u16string title;
    int32_t minimum = 0;
    int32_t maximum = 100;
    std::vector<int32_t> positions;
    bool open = true;
};

class RangeProgressBar {
public:
    // The two flags and the last argument are the host's; the control data is not used.
    RangeProgressBar(const PMString& title, int32_t minimum, int32_t maximum, bool flag1 = false, bool flag2 = true,
                     const void* controlData = nullptr, int32_t last = 0);
    ~RangeProgressBar();
    RangeProgressBar(const RangeProgressBar&) = delete;
    RangeProgressBar& operator=(const RangeProgressBar&) = delete;

    void SetPosition(int32_t position);
    // Whether the user cancelled; the flag is the host's.
    bool WasCancelled(bool flag = false) const;
    void SetTitle(const PMString& title);

    // What tests see and set.
    static const std::vector<ProgressRecord>& records();
    static void clearRecords();
    static void setCancelled(bool cancelled);
    static void setSuppressed(bool suppressed);
    static bool suppressed();

private:
    long fRecord = -1;  // index into the records; -1 when suppressed
};

// Hides progress bars while it lives (with `suppress` set), then puts the switch back as it was.
class SuppressProgressBarDisplay {
public:
    explicit SuppressProgressBarDisplay(bool suppress = true);
    ~SuppressProgressBarDisplay();
    SuppressProgressBarDisplay(const SuppressProgressBarDisplay&) = delete;
    SuppressProgressBarDisplay& operator=(const SuppressProgressBarDisplay&) = delete;

private:
    bool fWas;
};

// The strings of the progress bar's titles, added to the session's tables.
void registerProgressStrings(Session& session);

} // namespace host
