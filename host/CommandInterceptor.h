#pragma once
// Command interceptors (0x100A): a module's object that the command processor asks before it
// processes or schedules a command. An answer of kHandled means the interceptor did what was
// needed: the command is then skipped (not processed, or not queued).
#include <cstdint>

#include "host/HostTypes.h"
#include "host/IPMUnknown.h"

namespace host {

class Command;

constexpr InterfaceID IID_ICOMMANDINTERCEPTOR = 0x100A;

class ICommandInterceptor : public IPMUnknown {
public:
    static constexpr InterfaceID kIID = IID_ICOMMANDINTERCEPTOR;
    enum InterceptResult : int32_t { kNotHandled = 0, kHandled = 1 };

    // Before the processor processes the command (not for a command it refuses at once because
    // the global error code is set).
    virtual InterceptResult InterceptProcessCommand(Command* command) = 0;
    // Before the command goes on the scheduled-command queue.
    virtual InterceptResult InterceptScheduleCommand(Command*) { return kNotHandled; }
    // Dynamic and immediate execution: the stand-in host has neither, so it never asks these.
    virtual InterceptResult InterceptExecuteDynamic(Command*) { return kNotHandled; }
    // Told when the processor installs or removes the interceptor.
    virtual void InstallSelf() {}
    virtual void DeinstallSelf() {}
    virtual InterceptResult InterceptExecuteImmediate(Command*) { return kNotHandled; }
};

} // namespace host
