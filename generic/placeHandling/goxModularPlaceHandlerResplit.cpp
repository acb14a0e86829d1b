// The split size records of automatic pagination and the resplit that honours the minimum size
// of a mount's last part.
//
// While automatic pagination mounts an object with a minimum last split size, every column pass
// leaves a record: where the part went, how high it was, its template items in their saved form
// and a rollback mark of the pagination's command sequence taken before the pass changed
// anything. When the object then ends in a part lower than the minimum, the document goes back
// to the mark of the part before it, that part is rebuilt from its record and placed again into
// a column shortened by the shortfall, so that more of the object flows into the last part; this
// repeats, each time with more room taken, until the last part is tall enough.
#include "goxModularPlaceHandler.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "goxDocumentHelper.h"
#include "goxKOVACommandSequence.h"
#include "goxKOVALogicEvent.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPlaceData.h"
#include "goxTemplateItem.h"

namespace goxModularPlaceHandlerResplit {

const char* const kCategory = "minSplitSize";

// A resplit gives up after this many attempts and keeps the last one: a part that holds a frame
// which cannot move keeps its height however much room is taken, so the last part may never grow.
constexpr int kMaxResplitAttempts = 50;

bool active(const goxPlaceHandler::AutopageMountSplitInfo* split)
{
    return split && split->currentMount;
}

// Clears the resplit flag however the resplit ends.
class ResplitFlag {
public:
    explicit ResplitFlag(goxPlaceHandler::AutopageMountSplitInfo& split) : fSplit(split)
    {
        fSplit.resplitInProgress = true;
    }
    ~ResplitFlag() { fSplit.resplitInProgress = false; }
    ResplitFlag(const ResplitFlag&) = delete;
    ResplitFlag& operator=(const ResplitFlag&) = delete;

private:
    goxPlaceHandler::AutopageMountSplitInfo& fSplit;
};

}  // namespace goxModularPlaceHandlerResplit

void goxModularPlaceHandler::saveStateBeforeRemoveDoneItems(const std::vector<goxTemplateItem*>& items)
{
    namespace resplit = goxModularPlaceHandlerResplit;
    AutopageMountSplitInfo* split = fActiveMountSplitInfo;
    if (!resplit::active(split) || split->currentMount->minLastSplitSize <= 0.0 || split->resplitInProgress)
        return;
    // A part that could not be rolled back could not be placed again.
    if (!split->commandSequence)
        return;

    AutopageMountSplitInfo::PartMountRecord record;
    double smallestTop = 0.0, largestBottom = 0.0;
    for (const goxTemplateItem* item : items) {
        const goxPageItem* pageItem = item->getPageItem();
        if (!pageItem)
            continue;
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
        pageItem->getLocation(left, top, right, bottom, false, false);
        if (record.templateItems.empty() || top < smallestTop)
            smallestTop = top;
        if (record.templateItems.empty() || bottom > largestBottom)
            largestBottom = bottom;
        record.templateItems.push_back(item->getRecord());
    }
    if (record.templateItems.empty())
        return;
    const int mark = split->commandSequence->markRollbackState();
    if (mark < 0)
        return;
    record.pageIndex = static_cast<int32_t>(fPageModel.fPageIndex);
    record.columnIndex = static_cast<int32_t>(fCurrentColumn);
    record.rollbackMark = static_cast<uint32_t>(mark);
    record.height = largestBottom - smallestTop;
    split->partMounts.push_back(std::move(record));
    const AutopageMountSplitInfo::PartMountRecord& saved = split->partMounts.back();
    goxTraceFlow::method(GOX_SITE, resplit::kCategory, "record %d for object %ls, page %d, col %d, height %f",
                         static_cast<int>(split->partMounts.size()), fPlaceData->getObjectRef().getObjectID().c_str(),
                         saved.pageIndex, saved.columnIndex, saved.height);
}

void goxModularPlaceHandler::resplitRemainingMountItems(std::vector<goxTemplateItem*>& items, double& placeEnd)
{
    namespace resplit = goxModularPlaceHandlerResplit;
    AutopageMountSplitInfo* split = fActiveMountSplitInfo;
    if (!resplit::active(split) || split->partMounts.size() < 2 || !items.empty() || split->resplitInProgress ||
        !split->commandSequence)
        return;
    const double minLast = split->currentMount->minLastSplitSize;
    if (!(minLast > split->partMounts.back().height))
        return;

    const resplit::ResplitFlag flag(*split);
    double extra = minLast - split->partMounts.back().height;
    // The part before the last is placed again; the records before it tell whether the mount
    // already had a first part with content, which frees the second-last from the first size.
    const AutopageMountSplitInfo::PartMountRecord target = split->partMounts[split->partMounts.size() - 2];
    int earlierWithContent = 0;
    for (size_t index = 0; index + 2 < split->partMounts.size(); ++index)
        if (!split->partMounts[index].nothingMounted)
            ++earlierWithContent;
    const double minFirst = earlierWithContent > 1 ? 0.0 : split->currentMount->minFirstSplitSize;
    goxPlaceData placeData(*fPlaceData);
    split->partMounts.pop_back();
    split->commandSequence->rollback(target.rollbackMark);

    for (int attempt = 1;; ++attempt) {
        goxTraceFlow::method(GOX_SITE, resplit::kCategory, "resplit %ls on page %d, column %d, extraHeight %f (%f)",
                             fPlaceData->getObjectRef().getObjectID().c_str(), target.pageIndex, target.columnIndex,
                             extra, placeData.columnBalancing.balanceStartY);
        std::vector<goxTemplateItem*> parts;
        std::vector<goxPageItem*> pageItems;
        prepareResplitAttempt(parts, pageItems, target);
        if (parts.empty()) {
            goxLogMessage::error(GOX_SITE, "resplit of %ls found none of the part's frames on page %d",
                                 fPlaceData->getObjectRef().getObjectID().c_str(), target.pageIndex);
            break;
        }

        // The part goes again into its column with the end of its free area raised by the extra
        // height, and what does not fit moves on to the next column, as the main loop would move
        // it. The part's own frames are no used space of the column; anything else that ended the
        // area the first time ends it again.
        for (const goxTemplateItem* part : parts)
            if (part->getPageItem())
                pageItems.push_back(part->getPageItem());
        goxModularPlaceHandler handler(fSource, fDestination, placeData);
        handler.fTemplatePageCount = fTemplatePageCount;
        if (fDestinationHelper)
            fDestinationHelper->getColumnData(handler.fPageModel, target.pageIndex, true, pageItems);
        handler.fCurrentColumn = static_cast<uint32_t>(target.columnIndex);
        const goxColumnData* column = handler.getCurrentColumnData();
        if (!column) {
            goxLogMessage::error(GOX_SITE, "resplit of %ls found no column %d on page %d",
                                 fPlaceData->getObjectRef().getObjectID().c_str(), target.columnIndex,
                                 target.pageIndex);
            deleteItemList(parts);
            break;
        }
        const double columnLeft = column->fLeft;
        double partLeft = 0.0, partTop = 0.0, partRight = 0.0, partBottom = 0.0;
        getLocation(parts, partLeft, partTop, partRight, partBottom);
        const double areaEnd = column->freeAreaEnd(partTop);
        const double shortened = areaEnd - extra;
        // An area that reached the column bottom ends at the shortened bottom, so that the notes
        // before a break go to its foot as they did before.
        if (areaEnd == column->fBottom)
            handler.fPageModel.setColumnBottom(handler.fCurrentColumn, shortened);
        bool splitDone = false;
        handler.removeDoneItems(parts, shortened, splitDone, false, minFirst);
        if (!parts.empty()) {
            placeData.columnBalancing.currentBalancePage = target.pageIndex;
            handler.setToNextSpace(areaEnd, parts);
            if (splitDone)
                handler.addContinuationNotesAfterSplit(parts);
            handler.moveItemsToNewLocation(parts, handler.fLocation->y, target.pageIndex, handler.fPageModel.fBottom,
                                           columnLeft);
        }

        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
        const bool anyLeft = getLocation(parts, left, top, right, bottom);
        double shortfall = minLast - (anyLeft ? bottom - top : 0.0);
        if (shortfall > 0.0 && parts.size() == target.templateItems.size() &&
            std::none_of(parts.begin(), parts.end(),
                         [](const goxTemplateItem* item) { return !item->getSplitItems().empty(); })) {
            goxLogMessage::info(GOX_SITE,
                                "Nothing mounted during first part of split - must be too small for the rule settings");
            shortfall = 0.0;
        }
        const bool giveUp = shortfall > 0.0 && attempt >= resplit::kMaxResplitAttempts;
        if (giveUp)
            goxLogMessage::warning(GOX_SITE,
                                   "resplit of %ls stopped after %d attempts, the last part still %f short of %f",
                                   fPlaceData->getObjectRef().getObjectID().c_str(), attempt, shortfall, minLast);
        if (shortfall <= 0.0 || giveUp) {
            goxKOVALogicEvent::it().completedMountItems(parts, this);
            if (anyLeft)
                placeEnd = bottom;
            deleteItemList(parts);
            removeDeadBalanceRecords(*fPlaceData);
            break;
        }
        deleteItemList(parts);
        extra += shortfall;
        split->commandSequence->rollback(target.rollbackMark);
    }
}

void goxModularPlaceHandler::prepareResplitAttempt(std::vector<goxTemplateItem*>& items,
                                                   std::vector<goxPageItem*>& pageItems,
                                                   const AutopageMountSplitInfo::PartMountRecord& record)
{
    items.reserve(items.size() + record.templateItems.size());
    pageItems.reserve(pageItems.size() + record.templateItems.size());
    goxTemplateItem::ItemMap built;
    for (const TemplateItemRecord& itemRecord : record.templateItems)
        if (itemRecord.pageItemID != goxPageItemIDData())
            items.push_back(new goxTemplateItem(itemRecord, built, nullptr));
    // The anchors point at items of the whole part, so they are resolved once all are built.
    for (const TemplateItemRecord& itemRecord : record.templateItems) {
        goxTemplateItem* item = built[itemRecord.pageItemID];
        if (item)
            item->finishCreateFromRecord(itemRecord, built);
    }
}
