#pragma once
// The UI plug-in's command interceptor: it lets every command pass, and notices the host's command
// that applies the user's interface preferences, after which the server facade's icons must be
// made anew.
#include "host/CommandInterceptor.h"

class inKOVAUICommandInterceptor : public host::ICommandInterceptor {
public:
    // Not handled (0) for every command; clears the facade's icon cache for the host's
    // "Set UserInterface Prefs" command (creator 0x1648E, the name compared exactly).
    InterceptResult InterceptProcessCommand(host::Command* command) override;
    InterceptResult InterceptScheduleCommand(host::Command* command) override;
    InterceptResult InterceptExecuteDynamic(host::Command* command) override;
    void InstallSelf() override {}
    void DeinstallSelf() override {}
    InterceptResult InterceptExecuteImmediate(host::Command* command) override;
};
