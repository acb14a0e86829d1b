/*
 * Carries place data until the host runs the command. The constructor attaches a fresh
 * IinKOVAPlaceData; Do looks it up again and hands it to the document logic command found at that
 * moment, so the data must be filled in before the command runs.
 */
#include "inKOVAUIPlaceCmd.h"

#include <memory>

#include "IinKOVALogicDocCmd.h"
#include "goxLogMessage.h"
#include "host/Database.h"
#include "host/Session.h"
#include "inKOVAPlaceData.h"
#include "inKOVAUIID.h"
#include "inKOVAUIUtils.h"

inKOVAUIPlaceCmd::inKOVAUIPlaceCmd() : host::Command(kinKOVAUIPlaceCmdBoss)
{
    SetName(CreateName());
    SetUpTarget();
    addData(std::make_unique<IinKOVAPlaceData>());
}

void inKOVAUIPlaceCmd::SetUpTarget()
{
    // The session workspace is the target, so building the command needs no document.
    SetItemList(host::UIDList(host::Session::current().GetSessionWorkspace()));
}

std::u16string inKOVAUIPlaceCmd::CreateName()
{
    return host::Session::current().translate(u"0xa7b00kinKOVAUIPlaceKey");
}

void inKOVAUIPlaceCmd::Do()
{
    IinKOVAPlaceData* placeData = query<IinKOVAPlaceData>();
    if (!placeData) {
        goxAssert::method(GOX_SITE, "inKOVAPlaceData");
        return;
    }
    IinKOVALogicDocCmd* logicDocCmd = inKOVAUIUtils::queryDocCommand();
    if (!logicDocCmd) {
        goxAssert::method(GOX_SITE, "logicDocCmd");
        return;
    }
    // The logic plug-in reports its own failures.
    logicDocCmd->place(placeData->getData());
}
