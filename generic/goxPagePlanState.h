#pragma once
// The state of the plan of one document page: which page, which plan (ID and path) and whether
// the plan is valid. The server answers states; the user interface keeps the chosen plan and its
// parent here, which never go to the server.
#include <cstdint>
#include <string>

#include "goxKOVAObjectRef.h"
#include "goxServiceResult.h"

class goxPagePlanState final : public goxServiceResult {
public:
    enum State : int32_t { kPlanOK = 0, kPlanBad = 1, kPlanUser = 2, kPlanServer = 3 };

    int32_t pageNumber = -1;
    std::wstring planID;
    goxKOVAObjectRef plan;
    goxKOVAObjectRef planParent;
    std::wstring planPath;
    int32_t state = kPlanBad;
};
