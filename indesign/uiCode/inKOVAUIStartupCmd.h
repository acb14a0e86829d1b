#pragma once
// The command the UI plug-in's start-up schedules: when the host runs it from its queue, after it
// has finished starting, it opens the connect dialog without waiting for it.
#include "host/Command.h"

class inKOVAUIStartupCmd : public host::Command {
public:
    inKOVAUIStartupCmd();
    // Never run in low memory.
    bool LowMemIsOK() const { return false; }
    // The target: the database of the current session.
    void SetUpTarget();
    // The command's name: the text of "0xa7b00kinKOVAUIStartupKey".
    static std::u16string CreateName();

protected:
    void Do() override;
    void DoNotify() override {}
};
