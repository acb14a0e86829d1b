#pragma once
// Stores new document settings, from its own IinKOVALogicDocPersistData, on every document of its
// item list that carries them.
#include "host/Command.h"

class inKOVASetDocDataCmd : public host::Command {
public:
    inKOVASetDocDataCmd();

protected:
    void Do() override;
    void DoNotify() override;

private:
    bool doWork();
};
