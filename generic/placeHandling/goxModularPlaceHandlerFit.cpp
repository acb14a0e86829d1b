// Fitting the working list into one column, splitting the item that overflows, and the split
// size records of automatic pagination.
//
// For now every item counts as done where it was copied: the column pass records the items as
// used space, deletes them and reports the lowest bottom reached.
#include "goxModularPlaceHandler.h"

#include "goxPageItem.h"
#include "goxTemplateItem.h"

double goxModularPlaceHandler::removeDoneItems(std::vector<goxTemplateItem*>& items, double areaEnd, bool& splitDone,
                                               bool /*firstPass*/, double /*minSplit*/)
{
    splitDone = false;
    double end = areaEnd;
    bool any = false;
    for (goxTemplateItem* item : items) {
        if (!item || !item->getPageItem())
            continue;
        const double bottom = item->getBottom(0);
        if (!any || bottom > end)
            end = bottom;
        any = true;
    }
    storeDoneItems(std::vector<goxTemplateItem*>(), items);
    deleteItemList(items);
    return any ? end : areaEnd;
}

std::vector<goxTemplateItem*> goxModularPlaceHandler::getRemoveItems(std::vector<goxTemplateItem*>& items,
                                                                     double& /*placeEnd*/,
                                                                     std::vector<goxTemplateItem*>& /*splitItems*/,
                                                                     bool /*firstPass*/, double /*minSplit*/)
{
    return items;
}

std::vector<goxTemplateItem*> goxModularPlaceHandler::getRemoveCandidates(std::vector<goxTemplateItem*>& items,
                                                                          double& /*placeEnd*/, double /*minSplit*/)
{
    return items;
}

void goxModularPlaceHandler::adjustSplitPoint(std::vector<goxTemplateItem*>& /*items*/, double& /*splitPoint*/,
                                              bool /*upward*/, double /*minSplit*/)
{
}

void goxModularPlaceHandler::eraseItemsBelow(double /*location*/, std::vector<goxTemplateItem*>& /*removeList*/) {}

void goxModularPlaceHandler::saveStateBeforeRemoveDoneItems(const std::vector<goxTemplateItem*>& /*items*/) {}

void goxModularPlaceHandler::resplitRemainingMountItems(std::vector<goxTemplateItem*>& /*items*/,
                                                        double& /*placeEnd*/)
{
}

void goxModularPlaceHandler::prepareResplitAttempt(std::vector<goxTemplateItem*>& /*items*/,
                                                   std::vector<goxPageItem*>& /*pageItems*/,
                                                   const AutopageMountSplitInfo::PartMountRecord& /*record*/)
{
}
