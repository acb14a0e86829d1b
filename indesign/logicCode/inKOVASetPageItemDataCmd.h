#pragma once
// Stores new page item data, from its own IinKOVAPageItemData, on every frame of its item list:
// all of them or, when one lacks the data, none.
#include "host/Command.h"

class inKOVASetPageItemDataCmd : public host::Command {
public:
    inKOVASetPageItemDataCmd();

protected:
    void Do() override;
    void DoNotify() override;
};
