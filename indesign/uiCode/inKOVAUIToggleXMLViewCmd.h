#pragma once
// The command that refreshes the host's structure view after a layer version update: when the
// view is shown it is hidden and shown again, so that it rebuilds its content.
#include "host/Command.h"

class inKOVAUIToggleXMLViewCmd : public host::Command {
public:
    inKOVAUIToggleXMLViewCmd();
    bool LowMemIsOK() const { return false; }
    // The target: the database of the current session.
    void SetUpTarget();

protected:
    void Do() override;
    void DoNotify() override {}
};
