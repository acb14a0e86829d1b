#pragma once
// Stores new preferences on the session workspace (its item list) from its own
// IinKOVALogicAppPersistData; observers of the process folder hear when the folder changed as a
// file, not merely as a string.
#include "host/Command.h"

class inKOVASetAppDataCmd : public host::Command {
public:
    inKOVASetAppDataCmd();

protected:
    void Do() override;
    void DoNotify() override;

private:
    bool doWork();
    bool fProcessFolderChanged = false;
};
