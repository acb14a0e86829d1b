#pragma once
// Processes commands and keeps the stack of open command sequences over the session's journal.
// A command runs in a journal scope of its own: when it fails (global error code set, or a failure
// injected for its class) everything it changed is undone and the error code and text stay set for
// the caller. While the global error code is set no command is processed.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Command.h"
#include "host/CommandInterceptor.h"
#include "host/CommandSequence.h"
#include "host/Journal.h"

namespace host {

class Session;

class CommandProcessor {
public:
    explicit CommandProcessor(Session& session) : fSession(session) {}

    // kSuccess, or the error code the command (or an injected failure) left set.
    ErrorCode process(Command& command);

    // Sequences nest; they end or abort innermost first. Null/false for a call out of order.
    // Null too while refusals are set for tests (refuseSequences).
    CommandSequence* beginSequence(bool abortable);
    void refuseSequences(int count) { fRefusals = count; }
    bool endSequence(CommandSequence* sequence);
    bool abortSequence(CommandSequence* sequence);
    // A mark in the innermost open abortable sequence; null otherwise.
    SequenceMarkPtr setMark(CommandSequence* sequence);
    // Restores the state at the mark and drops the deferred notifications made after it; the mark
    // stays usable. False (nothing done) unless the sequence is the innermost open one and the
    // mark is its own.
    bool rollback(CommandSequence* sequence, const SequenceMarkPtr& mark);
    bool isOpen(const CommandSequence* sequence) const;
    // Whether a command runs or a sequence is open: deferred notifications wait until neither.
    bool busy() const { return fDepth > 0 || !fSequences.empty(); }
    size_t openSequenceCount() const { return fSequences.size(); }
    // The names of the sequences ended (not aborted), in order: the last kLogWindow at least.
    const std::vector<std::u16string>& endedSequenceNames() const { return fEndedSequences; }

    // Failure injection for tests: after `skip` commands of the class that succeed, the next
    // `times` of them (every one when negative) do their work and then fail with the code and
    // text, so their work is undone.
    void injectFailure(ClassID classID, ErrorCode code, const std::u16string& text, int times = -1, int skip = 0);
    void clearInjectedFailures() { fInjected.clear(); }

    // The scheduled-command queue: processed by processScheduled, lower priority values first and
    // in scheduling order within one priority (a command scheduled while the queue runs takes its
    // place among those left). It stops at the first failure and answers its code (the failing
    // command is dropped, the rest stay queued). An interceptor that handles the scheduling keeps
    // the command off the queue.
    static constexpr int32_t kDefaultPriority = 0;
    void schedule(std::unique_ptr<Command> command, int32_t priority = kDefaultPriority);
    size_t scheduledCount() const { return fScheduled.size(); }
    // `ran`, when given, counts the commands that ran (the failing one among them; not one that
    // failed without running because the global error code was already set).
    ErrorCode processScheduled(size_t* ran = nullptr);
    // Empties the queue without running what is in it.
    void dropScheduled() { fScheduled.clear(); }

    // Command interceptors, asked in the order installed before each command is processed or
    // scheduled; the first that handles it skips it. Installing one twice keeps one; removing one
    // that is not installed does nothing. Not owned.
    void InstallInterceptor(ICommandInterceptor* interceptor);
    void DeinstallInterceptor(ICommandInterceptor* interceptor);
    bool isInstalled(const ICommandInterceptor* interceptor) const;
    size_t interceptorCount() const { return fInterceptors.size(); }
    // The class IDs of the commands an interceptor skipped, in order: the last kLogWindow at least.
    const std::vector<ClassID>& interceptedLog() const { return fIntercepted; }

    // The logs keep a window of the latest entries, so that a session that runs for weeks (the
    // server-mode runner) does not keep every command it ever ran: once a log holds twice
    // kLogWindow entries, its older half is dropped.
    static constexpr size_t kLogWindow = 4096;
    // The class IDs of the commands processed, successful or not, in order: the last kLogWindow
    // at least. processedCount() counts all of them, also those no longer in the window.
    const std::vector<ClassID>& processedLog() const { return fLog; }
    uint64_t processedCount() const { return fProcessed; }
    void clearLog()
    {
        fLog.clear();
        fIntercepted.clear();
        fEndedSequences.clear();
    }

    Journal& journal() { return fJournal; }

private:
    // Asks the interceptors about a command being processed or scheduled; true when one handled it.
    bool intercepted(Command& command, bool scheduling);

    struct Injection {
        ErrorCode code;
        std::u16string text;
        int times;
        int skip;
    };

    Session& fSession;
    Journal fJournal;
    std::vector<std::unique_ptr<CommandSequence>> fSequences;
    std::vector<std::u16string> fEndedSequences;
    uint64_t fNextSequenceID = 1;
    int fRefusals = 0;
    std::map<ClassID, Injection> fInjected;
    struct Scheduled {
        int32_t priority;
        std::unique_ptr<Command> command;
    };
    // Kept in processing order: by priority, then in scheduling order.
    std::deque<Scheduled> fScheduled;
    std::vector<ClassID> fLog;
    uint64_t fProcessed = 0;
    int fDepth = 0;  // commands running, nested ones counted
    // The deferred notifications waiting when each open sequence began (dropped on abort).
    std::vector<size_t> fSequenceDeferred;
    std::vector<ICommandInterceptor*> fInterceptors;
    std::vector<ClassID> fIntercepted;
};

} // namespace host
