#include "inKOVAUIStartupCmd.h"

#include "host/Session.h"
#include "inKOVAUIID.h"
#include "inKOVAUIUtils.h"

inKOVAUIStartupCmd::inKOVAUIStartupCmd() : host::Command(kinKOVAUIStartupCmdBoss)
{
    SetName(CreateName());
    SetUpTarget();
}

void inKOVAUIStartupCmd::SetUpTarget()
{
    SetItemList(host::UIDList(host::Session::current().GetSessionWorkspace()));
}

std::u16string inKOVAUIStartupCmd::CreateName()
{
    return host::Session::current().translate(u"0xa7b00kinKOVAUIStartupKey");
}

void inKOVAUIStartupCmd::Do()
{
    inKOVAUIUtils::showDialog(kinKOVAConnectDialogRsrcID, false);
}
