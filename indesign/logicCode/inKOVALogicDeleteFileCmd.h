#pragma once
// Deletes the file named by its string data (0x1007). Scheduled after closing a document whose
// local copy is to go, so that the file goes only once the close has been carried out.
#include "host/Command.h"

class inKOVALogicDeleteFileCmd : public host::Command {
public:
    inKOVALogicDeleteFileCmd();

protected:
    void Do() override;
};
