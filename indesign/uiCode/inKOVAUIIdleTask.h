#pragma once
// The UI's idle task: one of four logic jobs run when the host next gives idle time (place, mount
// a planned page, create a document from a plan, auto-place below an object). Whoever fills the
// job record installs the task; the record keeps its values after a run, so installing the task
// again runs the same job again. A new task carries no job.
#include <cstdint>
#include <string>

#include "goxContextID.h"
#include "goxKOVAObjectRef.h"
#include "goxObjectDetail.h"
#include "goxPlaceData.h"
#include "goxVersionDetail.h"
#include "goxWorkspaceID.h"
#include "host/IdleTask.h"

class inKOVAUIIdleTask : public host::CIdleTaskThread {
public:
    enum Mode : int32_t { kNoJob = -1, kPlace = 0, kMountPlannedPage = 1, kCreateDocFromPlan = 2, kAutoPlaceBelow = 3 };

    std::string TaskName() override { return "inKOVAUIIdleTask"; }
    // Runs the job once and asks for no further run.
    uint32_t RunThread(uint32_t flags) override;

    // The job record.
    int32_t mode = kNoJob;
    goxPlaceData* placeData = nullptr;  // mode 0; not owned, it must outlive the run
    goxObjectDetail planDetail;         // modes 1 and 2
    goxContextID contextID;             // mode 2
    goxWorkspaceID workspaceID;         // mode 2
    goxKOVAObjectRef objectRef;         // mode 3
    goxVersionDetail versionDetail;     // mode 3
};
