/*
 * Hides and reshows the host's structure view through its toggle, but only when it is shown; the
 * constructor names the command and sets the session workspace as its item list.
 */
#include "inKOVAUIToggleXMLViewCmd.h"

#include "host/Session.h"
#include "inKOVAUIID.h"
#include "inKOVAUIStartupCmd.h"
#include "inKOVAUIUtils.h"

inKOVAUIToggleXMLViewCmd::inKOVAUIToggleXMLViewCmd() : host::Command(kinKOVAUIToggleXMLViewCmdBoss)
{
    // Named like the start-up command, from the same key.
    SetName(inKOVAUIStartupCmd::CreateName());
    SetUpTarget();
}

void inKOVAUIToggleXMLViewCmd::SetUpTarget()
{
    SetItemList(host::UIDList(host::Session::current().GetSessionWorkspace()));
}

void inKOVAUIToggleXMLViewCmd::Do()
{
    if (!inKOVAUIUtils::structureViewShown())
        return;
    // Two toggles bring the view back to shown; one alone would leave it hidden.
    inKOVAUIUtils::toggleStructureView();
    inKOVAUIUtils::toggleStructureView();
}
