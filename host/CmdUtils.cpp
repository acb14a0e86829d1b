/*
 * Forwards the static command calls to the command processor of the current session, which is
 * looked up again for each forwarded call, so nothing is kept here in between. The sequence calls
 * hand the processor back the pointer that a begin call returned. SequenceContext pairs the begin
 * with an end or an abort, and its choice rests on the same global error code that ErrorUtils sets
 * and reads.
 */
#include "host/CmdUtils.h"

#include "host/Session.h"

namespace host {

std::unique_ptr<Command> CmdUtils::CreateCommand(ClassID classID)
{
    ClassRegistry& registry = Session::current().registry();
    const ClassInfo* cls = registry.findClass(classID);
    // The null test has to come first, since the next one reads cls. A registered class without
    // makeCommand cannot give a command and answers null too.
    if (!cls || !cls->makeCommand || registry.isUnavailable(classID))
        return nullptr;
    std::unique_ptr<Command> command = cls->makeCommand();
    std::vector<std::unique_ptr<Component>> data;
    if (!command || !registry.makeComponents(classID, data))
        return nullptr;
    for (auto& component : data)
        command->addData(std::move(component));
    return command;
}

ErrorCode CmdUtils::ProcessCommand(Command* command)
{
    return command ? Session::current().commands().process(*command) : kFailure;
}

void CmdUtils::ScheduleCommand(std::unique_ptr<Command> command, int32_t priority)
{
    if (command)
        Session::current().commands().schedule(std::move(command), priority);
}

ErrorCode CmdUtils::ProcessScheduledCmds()
{
    return Session::current().commands().processScheduled();
}

CommandSequence* CmdUtils::BeginCommandSequence()
{
    return Session::current().commands().beginSequence(false);
}

CommandSequence* CmdUtils::BeginAbortableCmdSeq()
{
    return Session::current().commands().beginSequence(true);
}

ErrorCode CmdUtils::EndCommandSequence(CommandSequence* sequence)
{
    return Session::current().commands().endSequence(sequence) ? kSuccess : kFailure;
}

void CmdUtils::AbortCommandSequence(CommandSequence* sequence)
{
    Session::current().commands().abortSequence(sequence);
}

SequenceMarkPtr CmdUtils::SetSequenceMark(CommandSequence* sequence)
{
    return Session::current().commands().setMark(sequence);
}

bool CmdUtils::RollBackCommandSequence(CommandSequence* sequence, const SequenceMarkPtr& mark)
{
    return Session::current().commands().rollback(sequence, mark);
}

} // namespace host

namespace host {

CmdUtils::SequenceContext::SequenceContext() : fSequence(BeginAbortableCmdSeq()) {}

CmdUtils::SequenceContext::~SequenceContext()
{
    // The code is read when the scope ends, so one set after the last command still aborts the
    // sequence. With a null fSequence neither call does anything, as no open sequence matches it.
    if (Session::current().GetGlobalErrorCode() == kSuccess)
        EndCommandSequence(fSequence);
    else
        AbortCommandSequence(fSequence);
}

void ErrorUtils::PMSetGlobalErrorCode(ErrorCode code)
{
    Session::current().SetGlobalErrorCode(code);
}

ErrorCode ErrorUtils::PMGetGlobalErrorCode()
{
    return Session::current().GetGlobalErrorCode();
}

} // namespace host
