#pragma once
// One mounted cell of a page plan: the objects mounted into it, the plan, the cell, and how it
// was mounted. A plain value, copied member by member; it has no comparison of its own (callers
// that merge cells compare the plan ID and the cell).
#include <cstdint>
#include <string>
#include <vector>

#include "goxCell.h"
#include "goxKOVAObjectRef.h"

class goxPlanMountRef {
public:
    goxPlanMountRef() = default;
    goxPlanMountRef(const goxPlanMountRef&) = default;
    goxPlanMountRef& operator=(const goxPlanMountRef&) = default;
    goxPlanMountRef(goxPlanMountRef&&) = default;
    goxPlanMountRef& operator=(goxPlanMountRef&&) = default;
    ~goxPlanMountRef() = default;

    // Whether the two name the same cell of the same plan (the mount source and type aside).
    bool isSameCell(const goxPlanMountRef& other) const { return planID == other.planID && cell == other.cell; }
    // Adds the other's objects that this one does not hold yet, in their order.
    void mergeObjects(const goxPlanMountRef& other);

    std::vector<goxKOVAObjectRef> objects;  // place data "O", "OT"
    std::wstring planID;                    // "PL"
    goxCell cell;                           // "CL", "CT", "CR", "CB", "CID"
    std::wstring mountSource;               // "T"
    int32_t mountType = 0;                  // "MT"
};
