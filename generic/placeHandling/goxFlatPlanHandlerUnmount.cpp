// Taking planned pages and plan cells out of a document again: everything mounted from a planned
// page, the plan mounted on one page, or one mounted cell.
#include <algorithm>
#include <memory>
#include <vector>

#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"

namespace goxFlatPlanHandlerUnmount {

// Takes out everything mounted from the plan and clears the plan's marking from the pages that
// carry it: a marked page counts for its plan even without frames, so a marking left behind would
// keep the plan mounted in the page-to-plan map after its items are gone.
void unplaceAllFromPlan(goxDocumentHelper* helper, const std::wstring& planID)
{
    if (!helper)
        return;
    for (const goxPlanMountRef& mount : helper->getItemsMountedFromPlan(planID))
        helper->unplaceItem(mount);
    if (planID.empty())
        return;
    // Page by page: a page number can stand for several pages once numbering restarts.
    const std::vector<std::wstring> markings = helper->getPlanMarkings();
    for (size_t page = 0; page < markings.size(); ++page)
        if (markings[page] == planID)
            helper->updatePlanMarking(static_cast<int>(page), std::wstring());
}

}  // namespace goxFlatPlanHandlerUnmount

bool goxFlatPlanHandler::unmountPlannedPage(const goxObjectDetail& plannedPage)
{
    goxFlatPlanHandlerUnmount::unplaceAllFromPlan(fHelper, plannedPage.object.getObjectID());
    return true;
}

bool goxFlatPlanHandler::unmountPlanFromPage(int pageNumber)
{
    const goxDocument::PageToPlanMap plans = fDocument.getPageToPlanMap();
    const auto onPage = plans.find(pageNumber);
    if (onPage == plans.end())
        return false;
    goxFlatPlanHandlerUnmount::unplaceAllFromPlan(fHelper, onPage->second);
    return true;
}

bool goxFlatPlanHandler::unmountPageCell(const goxPlanMountRef& mount)
{
    // Text, asset and group items, groups taken whole.
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    std::unique_ptr<goxPageItemIterator> iterator = goxPageFactory::createPageItemIterator(filter, &fDocument);
    bool removed = false;
    if (iterator) {
        // Only the frames mounted into this very cell go: frames of the same objects mounted from
        // other cells or placed by hand stay. They are removed after the walk, so that the walk
        // never meets a frame it has just deleted.
        std::vector<std::unique_ptr<goxPageItem>> doomed;
        while (iterator->hasNext()) {
            std::unique_ptr<goxPageItem> item = iterator->get();
            if (!item || !item->getHelper())
                continue;
            const goxKOVAPlaceDataHolder holder = item->getPlaceDataHolder();
            const bool mountedObject =
                std::find(mount.objects.begin(), mount.objects.end(), holder.object) != mount.objects.end();
            if (mountedObject && holder.toPlanMountRef().isSameCell(mount))
                doomed.push_back(std::move(item));
        }
        for (std::unique_ptr<goxPageItem>& item : doomed) {
            item->destroy();
            removed = true;
        }
    }
    const bool unplaced = fHelper && fHelper->unplaceItem(mount);
    return unplaced || removed;
}
