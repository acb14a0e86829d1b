#pragma once
// The command calls of the host as the plug-ins make them, over the current session's processor.
#include <memory>

#include "host/Command.h"
#include "host/CommandProcessor.h"
#include "host/CommandSequence.h"

namespace host {

class CmdUtils {
public:
    // A new command of a registered command class with its data components; null when unknown.
    static std::unique_ptr<Command> CreateCommand(ClassID classID);
    // kFailure for a null command.
    static ErrorCode ProcessCommand(Command* command);
    // Queues the command for the next ProcessScheduledCmds: lower priority values run first, in
    // scheduling order within one priority (the system uses 0 and 4).
    static void ScheduleCommand(std::unique_ptr<Command> command,
                                int32_t priority = CommandProcessor::kDefaultPriority);
    static ErrorCode ProcessScheduledCmds();

    static CommandSequence* BeginCommandSequence();
    static CommandSequence* BeginAbortableCmdSeq();
    static ErrorCode EndCommandSequence(CommandSequence* sequence);
    static void AbortCommandSequence(CommandSequence* sequence);
    static SequenceMarkPtr SetSequenceMark(CommandSequence* sequence);
    static bool RollBackCommandSequence(CommandSequence* sequence, const SequenceMarkPtr& mark);

    // A command sequence for the life of a scope: ended when the session's global error code is
    // success at the end of the scope, otherwise aborted, which undoes what it did.
    class SequenceContext {
    public:
        SequenceContext();
        ~SequenceContext();
        SequenceContext(const SequenceContext&) = delete;
        SequenceContext& operator=(const SequenceContext&) = delete;

    private:
        CommandSequence* fSequence;
    };
};

// The session's global error code, as the plug-ins set and read it (the error utilities, with the
// texts of error codes in host/DigitalPublishing.h).
namespace ErrorUtils {
void PMSetGlobalErrorCode(ErrorCode code);
ErrorCode PMGetGlobalErrorCode();
} // namespace ErrorUtils

} // namespace host
