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
    // Restores the state at the mark; the mark stays usable. False (nothing done) unless the
    // sequence is the innermost open one and the mark is its own.
    bool rollback(CommandSequence* sequence, const SequenceMarkPtr& mark);
    bool isOpen(const CommandSequence* sequence) const;
    // Whether a command runs or a sequence is open: deferred notifications wait until neither.
    bool busy() const { return fDepth > 0 || !fSequences.empty(); }
    size_t openSequenceCount() const { return fSequences.size(); }

    // Failure injection for tests: the next `times` commands of the class (every one when
    // negative) do their work and then fail with the code and text, so their work is undone.
    void injectFailure(ClassID classID, ErrorCode code, const std::u16string& text, int times = -1);
    void clearInjectedFailures() { fInjected.clear(); }

    // The scheduled-command queue: processed in order by processScheduled, which stops at the
    // first failure and answers its code (the failing command is dropped, the rest stay queued).
    void schedule(std::unique_ptr<Command> command) { fScheduled.push_back(std::move(command)); }
    size_t scheduledCount() const { return fScheduled.size(); }
    ErrorCode processScheduled();

    // The class IDs of the commands processed, successful or not, in order.
    const std::vector<ClassID>& processedLog() const { return fLog; }
    void clearLog() { fLog.clear(); }

    Journal& journal() { return fJournal; }

private:
    struct Injection {
        ErrorCode code;
        std::u16string text;
        int times;
    };

    Session& fSession;
    Journal fJournal;
    std::vector<std::unique_ptr<CommandSequence>> fSequences;
    uint64_t fNextSequenceID = 1;
    int fRefusals = 0;
    std::map<ClassID, Injection> fInjected;
    std::deque<std::unique_ptr<Command>> fScheduled;
    std::vector<ClassID> fLog;
    int fDepth = 0;  // commands running, nested ones counted
    // The deferred notifications waiting when each open sequence began (dropped on abort).
    std::vector<size_t> fSequenceDeferred;
};

} // namespace host
