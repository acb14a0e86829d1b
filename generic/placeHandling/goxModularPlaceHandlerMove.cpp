// Applying the server data to the copied frames, adjusting them, the keep-together groups,
// bottom alignment and moving a list of items as one block.
#include "goxModularPlaceHandler.h"

#include <algorithm>
#include <limits>
#include <set>

#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxPageItem.h"
#include "goxTemplateItem.h"

bool goxModularPlaceHandler::applyToTemplate(std::vector<goxTemplateItem*>& items, double limit)
{
    goxPageItem::ApplyCache cache;
    prefetchData(items);
    for (goxTemplateItem* item : items) {
        item->locateAnchorItems(items);
        item->buildApplyCache(cache);
    }
    for (goxTemplateItem* item : items)
        if (item->applyToTemplate(*fPlaceData, true, cache) == 0)
            return false;
    for (goxTemplateItem* item : items)
        item->resyncPageItems(cache);
    adjust(items, limit, false);
    compactHierarchy(items);
    return true;
}

int goxModularPlaceHandler::adjust(std::vector<goxTemplateItem*>& items, double limit, bool /*quiet*/)
{
    int passes = 1;
    for (;;) {
        bool changed = false;
        for (goxTemplateItem* item : items)
            changed = item->adjust(limit) || changed;
        if (!changed || passes >= 100)
            break;
        ++passes;
    }
    return passes;
}

void goxModularPlaceHandler::compactHierarchy(std::vector<goxTemplateItem*>& items)
{
    for (goxTemplateItem* item : items)
        item->fixDeletedAnchor();
    for (auto it = items.begin(); it != items.end();) {
        if (!(*it)->getPageItem()) {
            delete *it;
            it = items.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<goxTemplateItem*> goxModularPlaceHandler::getItemsToKeepTogether(
    const std::vector<goxTemplateItem*>& /*items*/, std::vector<goxTemplateItem*>::const_iterator at) const
{
    std::vector<goxTemplateItem*> group;
    (*at)->getItemsToKeepTogether(group);
    return group;
}

void goxModularPlaceHandler::moveItemsToNewLocation(std::vector<goxTemplateItem*>& items, double newTop,
                                                    long pageIndex, double limit, double /*columnLeft*/)
{
    std::set<goxPageItem*> frames;
    double minTop = std::numeric_limits<double>::max();
    for (goxTemplateItem* item : items)
        if (item->getPageItem() && item->getPageItem()->canMove()) {
            item->addPageItem(frames);
            minTop = std::min(minTop, item->getTop(0));
        }
    if (!frames.empty() && fDestinationHelper) {
        const long page = fPageModel.fPageIndex;
        if (page != pageIndex)
            fDestinationHelper->moveItems(page, 0, 0, frames);
        fDestinationHelper->moveItems(page, newTop - minTop, 0, frames);
    }
    for (goxTemplateItem* item : items)
        item->updateAfterMove(items);
    if (limit != std::numeric_limits<double>::max())
        adjust(items, limit, false);
}

void goxModularPlaceHandler::alignMountBottom(double& /*placeEnd*/, const std::vector<goxTemplateItem*>& /*items*/) {}

void goxModularPlaceHandler::storeDoneItems(const std::vector<goxTemplateItem*>& splitItems,
                                            const std::vector<goxTemplateItem*>& doneItems)
{
    AutopageMountSplitInfo* split = fActiveMountSplitInfo;
    if (split && !split->resplitInProgress && !split->partMounts.empty() && splitItems.empty() && doneItems.empty())
        split->partMounts.back().nothingMounted = true;

    std::vector<goxPageItem*> used;
    for (const goxTemplateItem* item : splitItems)
        if (!item->getSplitItems().empty() && item->getSplitItems().back()->getPageItem())
            used.push_back(item->getSplitItems().back()->getPageItem());
    for (const goxTemplateItem* item : doneItems)
        if (item->getPageItem())
            used.push_back(item->getPageItem());
    fPageModel.addToUsage(used);
}
