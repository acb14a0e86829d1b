// The document command facade on page plans: mounting and unmounting plans and cells, the plan
// maps and queries, and plan variants. Until the plan machinery is reached from here, each member
// answers as it does for a document it cannot act on: it changes nothing and gives the value
// stated with it.
#include "inKOVALogicDocCmd.h"

bool inKOVALogicDocCmd::mountPlannedPage(const goxObjectDetail&)
{
    return false;
}

void inKOVALogicDocCmd::unmountPlannedPage(const goxObjectDetail&) {}

void inKOVALogicDocCmd::unmountPlanFromPage(int32_t) {}

bool inKOVALogicDocCmd::cellAction(const goxObjectDetail&, const std::vector<goxPlanMountRef>&,
                                   const std::vector<int32_t>&, const std::wstring&)
{
    return false;
}

bool inKOVALogicDocCmd::modifyPlansOnPage(int32_t, const goxPagePlanState&)
{
    return false;
}

std::vector<std::wstring> inKOVALogicDocCmd::checkPlansForPublication(const std::set<std::wstring>&,
                                                                      const goxKOVAObjectRef&)
{
    return std::vector<std::wstring>();
}

std::vector<goxPagePlanState> inKOVALogicDocCmd::getPagePlanState(const goxKOVAObjectRef&)
{
    return std::vector<goxPagePlanState>();
}

void inKOVALogicDocCmd::pickupPlanItems(const host::UIDRef&, const goxKOVAObjectRef&, const std::vector<std::wstring>&,
                                        const goxObjectDetail&, int32_t)
{
}

void inKOVALogicDocCmd::remountItems(MountedCells&) {}

std::vector<goxObjectDetailRequest> inKOVALogicDocCmd::getPlacedObjects()
{
    return std::vector<goxObjectDetailRequest>();
}

goxDocumentNS::DocumentToPlanMap inKOVALogicDocCmd::getDocumentToPlanMap()
{
    return goxDocumentNS::DocumentToPlanMap();
}

IinKOVALogicDocCmd::PageToPlanMap inKOVALogicDocCmd::getPageToPlanMap()
{
    return PageToPlanMap();
}

IinKOVALogicDocCmd::PageToPlanMap inKOVALogicDocCmd::getPageToPlanMap(const goxLocation&)
{
    return PageToPlanMap();
}

std::vector<goxPlanMountRef> inKOVALogicDocCmd::getItemsMountedFromPlan(const std::wstring&)
{
    return std::vector<goxPlanMountRef>();
}

std::map<std::wstring, goxPagePlan> inKOVALogicDocCmd::getMountedPlanData(const std::wstring&)
{
    return std::map<std::wstring, goxPagePlan>();
}

IinKOVALogicDocCmd::MountedCells inKOVALogicDocCmd::getMountedCells()
{
    return MountedCells();
}

std::vector<goxPagePlan::Variant> inKOVALogicDocCmd::getToMountVariants(const goxObjectDetail& plan) const
{
    // Nothing of the plan is known to be mounted: every variant is still to mount.
    return plan.pagePlan.variants;
}

std::vector<goxPagePlan::Variant> inKOVALogicDocCmd::getMountedVariants(const goxObjectDetail&)
{
    return std::vector<goxPagePlan::Variant>();
}

bool inKOVALogicDocCmd::mountPlanVariants(const goxObjectDetail&, const std::vector<goxPagePlan::Variant>&)
{
    return false;
}

bool inKOVALogicDocCmd::allVariantsMounted()
{
    return true;
}

void inKOVALogicDocCmd::processVariantContent(const goxObjectDetail&, const std::vector<goxPagePlan::Variant>&, bool)
{
}

void inKOVALogicDocCmd::processCopySiblingVariantContent(const goxObjectDetail&, const goxPagePlan::Variant&,
                                                         const std::vector<goxPagePlan::Variant>&, bool)
{
}

void inKOVALogicDocCmd::showVariant(const std::wstring&) {}
