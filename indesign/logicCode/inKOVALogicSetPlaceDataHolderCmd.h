#pragma once
// Stores a place data holder, from the command's own IinKOVALogicPlaceDataHolder, on every object
// of its item list (in practice pages): all of them or, when one lacks the interface, none.
#include "host/Command.h"

class inKOVALogicSetPlaceDataHolderCmd : public host::Command {
public:
    inKOVALogicSetPlaceDataHolderCmd();

protected:
    void Do() override;
    void DoNotify() override;
};
