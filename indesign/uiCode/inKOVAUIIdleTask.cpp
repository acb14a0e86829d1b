/*
 * Runs the one job described by the task's public fields. RunThread switches on mode and hands
 * that mode's fields to the document command or, for jobs that go through the utilities boss, to
 * the logic command. Both lookup helpers assert on null and still return it, so the caller skips
 * the job.
 */
#include "inKOVAUIIdleTask.h"

#include "IinKOVALogicCmd.h"
#include "IinKOVALogicDocCmd.h"
#include "goxLogMessage.h"
#include "host/Database.h"
#include "inKOVAUIUtils.h"

namespace {

IinKOVALogicDocCmd* idleDocCommand()
{
    IinKOVALogicDocCmd* logicDocCmd = inKOVAUIUtils::queryDocCommand();
    if (!logicDocCmd)
        goxAssert::method(GOX_SITE, "logicDocCmd");
    return logicDocCmd;
}

IinKOVALogicCmd* idleLogicCommand()
{
    IinKOVALogicCmd* logicCmd = IinKOVALogicCmd::query();
    if (!logicCmd)
        goxAssert::method(GOX_SITE, "logicCmd");
    return logicCmd;
}

} // namespace

uint32_t inKOVAUIIdleTask::RunThread(uint32_t)
{
    switch (mode) {
    case kPlace:
        // The pointer is borrowed and starts out null, so it is tested before place() gets the
        // dereferenced record.
        if (!placeData) {
            goxAssert::method(GOX_SITE, "placeData");
            break;
        }
        if (IinKOVALogicDocCmd* logicDocCmd = idleDocCommand())
            logicDocCmd->place(*placeData);
        break;
    case kMountPlannedPage:
        if (IinKOVALogicDocCmd* logicDocCmd = idleDocCommand())
            logicDocCmd->mountPlannedPage(planDetail);
        break;
    case kCreateDocFromPlan:
        // Through the utilities boss: no document needs to be open.
        if (IinKOVALogicCmd* logicCmd = idleLogicCommand())
            logicCmd->createDocFromPlan(planDetail, contextID, workspaceID);
        break;
    case kAutoPlaceBelow:
        if (IinKOVALogicCmd* logicCmd = idleLogicCommand())
            logicCmd->autoPlaceBelow(objectRef, versionDetail);
        break;
    default:
        break;
    }
    // Reached from every case, so a job skipped for a missing command is not tried again either.
    return kEndOfTime;
}
