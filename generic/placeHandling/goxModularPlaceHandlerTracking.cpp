// The records that column balancing keeps for automatic pagination: where the items left over
// when the balance pages ran out would have gone, and the clean-up of records whose frames a
// resplit removed.
#include "goxModularPlaceHandler.h"

#include "goxKOVAPlaceDataHolder.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPlaceData.h"
#include "goxTemplateItem.h"

void goxModularPlaceHandler::trackPaginatedItem(goxPlaceData& placeData, const std::vector<goxTemplateItem*>& items)
{
    for (goxTemplateItem* item : items) {
        goxPageItem* pageItem = item ? item->getPageItem() : nullptr;
        if (!pageItem)
            continue;
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
        pageItem->getLocation(left, top, right, bottom, true, false);

        goxPlaceData::PlacePositionData position;
        position.x = left;
        position.y = top;
        position.extent = right - left;
        position.limit = 0.0;
        // The count of consecutive records restarts after one that asks for it.
        const unsigned count = placeData.getLastPlacedPositionDataSize();
        if (count > 0) {
            const goxPlaceData::PlacePositionData& last = placeData.getLastPlacedPositionDataIndexVal(count - 1);
            position.nthInColumn = last.resetCount ? 0 : last.nthInColumn + 1;
        }
        position.resetCount = true;
        position.resetCountNext = true;
        position.sectionObjectID = placeData.sectionObjectID;
        position.object = pageItem->getKOVAPageItemData().objectRef;
        position.mountObject = placeData.autopageMountObject;
        position.mountSource = pageItem->getPlaceDataHolder().mountSource;
        placeData.addLastPlacedPositionData(position);
    }
}

bool goxModularPlaceHandler::removeDeadBalanceRecords(goxPlaceData& placeData)
{
    goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    const goxKOVAObjectRef& ownObject = placeData.getObjectRef();
    for (auto page = balancing.pages.begin(); page != balancing.pages.end();) {
        auto& positions = page->positions;
        for (auto position = positions.begin(); position != positions.end();) {
            // The records of the object being placed stay as they are, even with their frames gone.
            if (position->object == ownObject) {
                ++position;
                continue;
            }
            for (auto id = position->pageItems.begin(); id != position->pageItems.end();) {
                if (goxPageFactory::exists(*id))
                    ++id;
                else
                    id = position->pageItems.erase(id);
            }
            if (position->pageItems.empty())
                position = positions.erase(position);
            else
                ++position;
        }
        if (positions.empty())
            page = balancing.pages.erase(page);
        else
            ++page;
    }
    const auto count = static_cast<int32_t>(balancing.pages.size());
    if (count > balancing.currentBalancePage)
        return false;
    goxTraceFlow::method(GOX_SITE, "columnBalancing", "adjusting balance page from %d to %d",
                         balancing.currentBalancePage, count - 1);
    balancing.currentBalancePage = count - 1;
    return true;
}
