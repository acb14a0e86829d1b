#pragma once
// Imports its data's text as host Tagged Text into a new story of the destination's document
// through the host's import provider, and makes that story the data's destination. Fails (host
// error code 1) without data, read stream or provider; an import the provider says it cannot
// carry out fully is logged and done all the same.
#include "host/Command.h"
#include "host/UIDRef.h"

class inKOVATextImportCmd : public host::Command {
public:
    inKOVATextImportCmd();

    // The target: the destination's database, once the data names one.
    void SetUpTarget();
    bool LowMemIsOK() const { return false; }

protected:
    void Do() override;
    void DoNotify() override {}

private:
    bool import();
};
