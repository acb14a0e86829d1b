/*
 * Runs commands and sequences as nested journal scopes, so that a failure or an abort can roll
 * back exactly its own part. The session's global error code decides each command's outcome,
 * whoever set it. Notifications are handled in step with the journal: their count is taken when a
 * command, sequence or mark starts, those above it are dropped on undo, and the rest go out once
 * busy() is false. Scheduled commands wait in a sorted queue and then take the same path through
 * process().
 */
#include "host/CommandProcessor.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "host/Session.h"

namespace host {

namespace {

// Appends to a log, dropping its older half once it holds twice the window.
template <typename Entry>
void appendWindowed(std::vector<Entry>& log, Entry entry)
{
    // With a window of 4096, the entry that finds 8192 in the log first drops the oldest 4096 and
    // leaves 4097. Erasing in bulk keeps the cost of an append low.
    if (log.size() >= 2 * CommandProcessor::kLogWindow)
        log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() - CommandProcessor::kLogWindow));
    log.push_back(std::move(entry));
}

} // namespace

ErrorCode CommandProcessor::process(Command& command)
{
    if (fSession.GetGlobalErrorCode() != kSuccess)
        return fSession.GetGlobalErrorCode();
    if (intercepted(command, false))
        return kSuccess;
    appendWindowed(fLog, command.GetClassID());
    ++fProcessed;
    // Both counts are taken before Do(), so whatever lies above them afterwards came from this
    // command.
    const size_t deferredBefore = fSession.deferredCount();
    ++fDepth;

    const size_t sequencesBefore = fSequences.size();
    const Journal::Position start = fJournal.open();
    fJournal.enterCommand();
    command.Do();
    fJournal.leaveCommand();
    // Sequences the command began must end inside it; one left open fails the command.
    if (fSequences.size() > sequencesBefore) {
        // The two vectors and the journal scopes go in step: each sequence popped takes its
        // deferred count and its scope with it. The scopes must be closed before this command's
        // own, which encloses them.
        while (fSequences.size() > sequencesBefore) {
            fSequences.pop_back();
            fSequenceDeferred.pop_back();
            fJournal.close();
        }
        // An error code the command set itself is kept, as it says more than the general text.
        if (fSession.GetGlobalErrorCode() == kSuccess)
            fSession.SetGlobalErrorCode(kFailure, u"a command left a command sequence open");
    }

    // Looked up after Do(), so nested commands of the class have already used up their share. With
    // skip 2 and times 1, two commands only lower skip to 0, the third fails and erases the entry,
    // and the fourth runs normally. A negative times is never lowered.
    auto injected = fInjected.find(command.GetClassID());
    if (injected != fInjected.end() && injected->second.skip > 0) {
        --injected->second.skip;
    } else if (injected != fInjected.end() && injected->second.times != 0) {
        if (fSession.GetGlobalErrorCode() == kSuccess)
            fSession.SetGlobalErrorCode(injected->second.code, injected->second.text);
        if (injected->second.times > 0 && --injected->second.times == 0)
            fInjected.erase(injected);
    }
    // Fixed before DoNotify(), so a code set while notifying does not undo the command or change
    // its answer.
    const ErrorCode result = fSession.GetGlobalErrorCode();
    if (result != kSuccess)
        fJournal.rollback(start);
    fJournal.close();
    if (result == kSuccess)
        command.DoNotify();
    else
        fSession.dropDeferredFrom(deferredBefore);  // what a failed command changed is not told
    // Lowered only after DoNotify(), which therefore still runs as busy. A nested command goes
    // from depth 2 to 1 here and leaves the delivery to the outer one.
    --fDepth;
    if (!busy())
        fSession.deliverDeferred();
    return result;
}

CommandSequence* CommandProcessor::beginSequence(bool abortable)
{
    if (fRefusals > 0) {
        --fRefusals;
        return nullptr;
    }
    // The position is taken before the sequence exists, and abortSequence rolls back to it.
    const Journal::Position start = fJournal.open();
    fSequences.push_back(std::make_unique<CommandSequence>(fNextSequenceID++, abortable, start));
    fSequenceDeferred.push_back(fSession.deferredCount());
    return fSequences.back().get();
}

bool CommandProcessor::isOpen(const CommandSequence* sequence) const
{
    // Only addresses are compared, so the pointer asked about is not dereferenced.
    for (const auto& open : fSequences)
        if (open.get() == sequence)
            return true;
    return false;
}

bool CommandProcessor::endSequence(CommandSequence* sequence)
{
    // The pointer is compared before it is used: null, an ended sequence or an outer one is
    // refused here.
    if (fSequences.empty() || fSequences.back().get() != sequence)
        return false;
    // The name is copied first, because pop_back destroys the sequence.
    appendWindowed(fEndedSequences, sequence->GetName());
    fSequences.pop_back();
    fSequenceDeferred.pop_back();
    fJournal.close();
    if (!busy())
        fSession.deliverDeferred();
    return true;
}

bool CommandProcessor::abortSequence(CommandSequence* sequence)
{
    // A plain sequence is refused and stays open, so its caller still has to end it.
    if (fSequences.empty() || fSequences.back().get() != sequence || !sequence->IsAbortable())
        return false;
    // The rollback needs start() from the sequence, so it comes before the pop.
    fJournal.rollback(sequence->start());
    fSequences.pop_back();
    fSession.dropDeferredFrom(fSequenceDeferred.back());
    fSequenceDeferred.pop_back();
    fJournal.close();
    if (!busy())
        fSession.deliverDeferred();
    return true;
}

SequenceMarkPtr CommandProcessor::setMark(CommandSequence* sequence)
{
    if (fSequences.empty() || fSequences.back().get() != sequence || !sequence->IsAbortable())
        return nullptr;
    auto mark =
        std::make_shared<SequenceMark>(SequenceMark{sequence->id(), fJournal.mark(), true, fSession.deferredCount()});
    // The sequence shares the mark with the caller, who gets a const view; that lets rollback()
    // invalidate it later.
    sequence->marks().push_back(mark);
    return mark;
}

bool CommandProcessor::rollback(CommandSequence* sequence, const SequenceMarkPtr& mark)
{
    // Sequence IDs are not reused, so a mark of an ended sequence cannot match a newer one.
    if (!mark || !mark->valid || fSequences.empty() || fSequences.back().get() != sequence ||
        mark->sequenceID != sequence->id())
        return false;
    fJournal.rollback(mark->position);
    // What was undone is not told: the notifications made after the mark go with it.
    fSession.dropDeferredFrom(mark->deferred);
    bool later = false;
    // Marks lie in the order they were set. With marks A, B and C, a rollback to B leaves A and B
    // valid and refuses C from then on.
    for (auto& own : sequence->marks()) {
        if (later)
            own->valid = false;
        if (own.get() == mark.get())
            later = true;
    }
    return true;
}

void CommandProcessor::injectFailure(ClassID classID, ErrorCode code, const std::u16string& text, int times, int skip)
{
    // Either value removes the injection for the class; otherwise a new one replaces the old,
    // counts included.
    if (times == 0 || code == kSuccess)
        fInjected.erase(classID);
    else
        fInjected[classID] = {code, text, times, skip < 0 ? 0 : skip};
}

void CommandProcessor::schedule(std::unique_ptr<Command> command, int32_t priority)
{
    if (!command || intercepted(*command, true))
        return;
    // After every queued command of the same or a lower priority value.
    auto at = std::find_if(fScheduled.begin(), fScheduled.end(),
                           [priority](const Scheduled& queued) { return queued.priority > priority; });
    // With priorities 0, 0, 4 queued, a new 0 goes in before the 4 and a new 4 goes last.
    fScheduled.insert(at, Scheduled{priority, std::move(command)});
}

ErrorCode CommandProcessor::processScheduled(size_t* ran)
{
    if (ran)
        *ran = 0;
    while (!fScheduled.empty()) {
        std::unique_ptr<Command> command = std::move(fScheduled.front().command);
        // Removed before it runs, since the command may itself schedule others and so change the
        // queue.
        fScheduled.pop_front();
        if (ran && fSession.GetGlobalErrorCode() == kSuccess)
            ++*ran;  // with the error code set, the command fails without running
        const ErrorCode result = process(*command);
        if (result != kSuccess)
            return result;
    }
    return kSuccess;
}

void CommandProcessor::InstallInterceptor(ICommandInterceptor* interceptor)
{
    if (!interceptor || isInstalled(interceptor))
        return;
    fInterceptors.push_back(interceptor);
    interceptor->InstallSelf();
}

void CommandProcessor::DeinstallInterceptor(ICommandInterceptor* interceptor)
{
    auto found = std::find(fInterceptors.begin(), fInterceptors.end(), interceptor);
    if (found == fInterceptors.end())
        return;
    // Taken off the list before it is told, so isInstalled() is already false inside
    // DeinstallSelf().
    fInterceptors.erase(found);
    interceptor->DeinstallSelf();
}

bool CommandProcessor::isInstalled(const ICommandInterceptor* interceptor) const
{
    return std::find(fInterceptors.begin(), fInterceptors.end(), interceptor) != fInterceptors.end();
}

bool CommandProcessor::intercepted(Command& command, bool scheduling)
{
    // A copy: an interceptor may install or remove interceptors while it is asked.
    const std::vector<ICommandInterceptor*> interceptors = fInterceptors;
    for (ICommandInterceptor* interceptor : interceptors) {
        // One asked earlier may have removed this one, whose pointer, not being owned, must then
        // not be used.
        if (!isInstalled(interceptor))
            continue;
        const ICommandInterceptor::InterceptResult answer = scheduling
                                                                ? interceptor->InterceptScheduleCommand(&command)
                                                                : interceptor->InterceptProcessCommand(&command);
        if (answer == ICommandInterceptor::kHandled) {
            appendWindowed(fIntercepted, command.GetClassID());
            return true;
        }
    }
    return false;
}

} // namespace host
