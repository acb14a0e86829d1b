/*
 * Records what progress bars are told, in one state shared by the whole program. A bar keeps just
 * a number, and its calls look up the matching record by it, doing nothing when there is none. The
 * cancelled and suppressed flags are shared by the bars too.
 */
#include "host/ProgressBar.h"

#include "host/Session.h"

namespace host {

namespace {

struct ProgressState {
    std::vector<ProgressRecord> records;
    bool cancelled = false;
    bool suppressed = false;
    long base = 0;  // records cleared so far: a bar's number minus the base is its index

    ProgressRecord* find(long number)
    {
        // After three records are cleared the base is 3, so number 4 means index 1, while 2 or a
        // negative number finds nothing. The pointer holds only until records are added or
        // cleared.
        return number >= base && static_cast<size_t>(number - base) < records.size()
                   ? &records[static_cast<size_t>(number - base)]
                   : nullptr;
    }
};

ProgressState& state()
{
    static ProgressState s;
    return s;
}

} // namespace

RangeProgressBar::RangeProgressBar(const PMString& title, int32_t minimum, int32_t maximum, bool, bool, const void*,
                                   int32_t)
{
    // Suppression is tested only here, so a bar opened earlier goes on recording.
    if (state().suppressed)
        return;
    state().records.push_back({title.text(), minimum, maximum, {}, true});
    fRecord = state().base + static_cast<long>(state().records.size()) - 1;
}

RangeProgressBar::~RangeProgressBar()
{
    if (ProgressRecord* record = state().find(fRecord))
        record->open = false;
}

void RangeProgressBar::SetPosition(int32_t position)
{
    if (ProgressRecord* record = state().find(fRecord))
        record->positions.push_back(position);
}

bool RangeProgressBar::WasCancelled(bool) const
{
    // A bar that got a number sees the shared flag even after its record was cleared.
    return fRecord >= 0 && state().cancelled;
}

void RangeProgressBar::SetTitle(const PMString& title)
{
    if (ProgressRecord* record = state().find(fRecord))
        record->title = title.text();
}

const std::vector<ProgressRecord>& RangeProgressBar::records()
{
    return state().records;
}

void RangeProgressBar::clearRecords()
{
    // Bars still open record nothing once their records are gone.
    state().base += static_cast<long>(state().records.size());
    // Cleared only after the size went into the base; otherwise an old bar's number could match a
    // new record.
    state().records.clear();
    state().cancelled = false;
}

void RangeProgressBar::setCancelled(bool cancelled)
{
    state().cancelled = cancelled;
}

void RangeProgressBar::setSuppressed(bool suppressed)
{
    state().suppressed = suppressed;
}

bool RangeProgressBar::suppressed()
{
    return state().suppressed;
}

void registerProgressStrings(Session& session)
{
    session.addString("en", u"0xa7a00kKOVAWaitingForBGProcess", u"Waiting for background process");
}

SuppressProgressBarDisplay::SuppressProgressBarDisplay(bool suppress) : fWas(RangeProgressBar::suppressed())
{
    if (suppress)
        RangeProgressBar::setSuppressed(true);
}

SuppressProgressBarDisplay::~SuppressProgressBarDisplay()
{
    // Restoring the earlier value, not false, lets guards nest: an inner one ending leaves the
    // outer one's suppression on.
    RangeProgressBar::setSuppressed(fWas);
}

} // namespace host
