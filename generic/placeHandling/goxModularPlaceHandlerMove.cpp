// Applying the server data to the copied frames, adjusting them, the keep-together groups,
// bottom alignment, moving a list of items as one block, and recording what a column pass placed.
#include "goxModularPlaceHandler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "goxDiagnosticInfo.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageItem.h"
#include "goxPageItemHelper.h"
#include "goxPlaceData.h"
#include "goxReportError.h"
#include "goxTemplateItem.h"

namespace goxModularPlaceHandlerMove {

const char* const kCategory = "goxModularPlaceHandler";

// The adjust passes one call makes at most.
constexpr int kMaxAdjustPasses = 100;
// How often scripts may ask for the whole adjust to run again, one request after the other.
constexpr int kMaxRetriggers = 100;
// A horizontal shift of no more than this is no shift.
constexpr double kNoShift = 0.001;

// The items of one version that are aligned to the bottom, as one block.
struct AlignBlock {
    std::vector<goxTemplateItem*> items;
    double height = 0.0;
    double top = 0.0;
    double bottom = 0.0;
};

// Adjust passes over every item until none changes, at most kMaxAdjustPasses; the passes made.
// Nothing but the items' own adjusts changes the frames while the passes run: one adjust run.
int adjustPasses(std::vector<goxTemplateItem*>& items, double limit)
{
    const goxTemplateItem::AdjustRun run;
    int passes = 1;
    for (;;) {
        bool changed = false;
        for (goxTemplateItem* item : items)
            if (item && item->adjust(limit))
                changed = true;
        if (!changed || passes >= kMaxAdjustPasses)
            break;
        ++passes;
    }
    return passes;
}

}  // namespace goxModularPlaceHandlerMove

bool goxModularPlaceHandler::applyToTemplate(std::vector<goxTemplateItem*>& items, double limit)
{
    goxDiagnosticInfo scope(L"Apply to Template");
    goxPageItem::ApplyCache cache;
    prefetchData(items);
    scope.message(L"pre-fetch complete");
    // An object the server holds nothing for in the version would leave the template's tags as
    // raw markup on the page: its frames go again, and the caller reports that nothing was placed.
    if (!whyNothingForObject().empty()) {
        for (goxTemplateItem* item : items)
            item->destroyItem(item->getPageItem());
        deleteItemList(items);
        return true;
    }
    goxKOVALogicEvent::it().startApplyToTemplate(*fPlaceData, items, this);
    for (goxTemplateItem* item : items) {
        item->locateAnchorItems(items);
        item->buildApplyCache(cache);
    }
    goxKOVALogicEvent::it().beforeApplyToTemplate(*fPlaceData, items, this);
    for (goxTemplateItem* item : items)
        if (item->applyToTemplate(*fPlaceData, true, cache) == 0)
            return false;
    goxKOVALogicEvent::it().afterApplyToTemplate(items, this);
    for (goxTemplateItem* item : items)
        item->resyncPageItems(cache);
    adjust(items, limit, false);
    compactHierarchy(items);
    return true;
}

std::wstring goxModularPlaceHandler::whyNothingForObject() const
{
    if (!fPlaceData->nothingWithoutData)
        return std::wstring();
    const goxKOVAObjectRef& object = fPlaceData->getObjectRef();
    std::vector<std::wstring> versions = fPlaceData->versionObjectIDs;
    if (versions.empty())
        versions.push_back(fPlaceData->versionDetail.versionID);
    const goxObjectRetrievalInterface* retrieval = goxObjectRetrievalInterface::it();
    for (const std::wstring& version : versions)
        if (!retrieval->answeredNothing(object, version))
            return std::wstring();
    return retrieval->whyNothingAnswered(object, versions.front());
}

int goxModularPlaceHandler::adjust(std::vector<goxTemplateItem*>& items, double limit, bool quiet)
{
    namespace move = goxModularPlaceHandlerMove;
    goxDiagnosticInfo scope(L"Adjust");
    goxKOVALogicEvent& events = goxKOVALogicEvent::it();
    if (quiet)
        return move::adjustPasses(items, limit);
    events.beforeMountAdjust(items);
    const int passes = move::adjustPasses(items, limit);
    events.afterMountAdjust(items);
    // A script that asks for it gets the whole adjust once more, events included; a script that
    // keeps asking is stopped after a while rather than recursing without end.
    for (int rerun = 0; events.getRetriggerEvent(); ++rerun) {
        if (rerun >= move::kMaxRetriggers) {
            goxLogMessage::error(GOX_SITE, "adjust retriggered %d times, stopped", rerun);
            break;
        }
        events.beforeMountAdjust(items);
        move::adjustPasses(items, limit);
        events.afterMountAdjust(items);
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
    const std::vector<goxTemplateItem*>& items, std::vector<goxTemplateItem*>::const_iterator at) const
{
    goxDiagnosticInfo scope(L"Get items to keep together");
    std::set<goxTemplateItem*> group;
    const auto addKeepItems = [&group](goxTemplateItem* item) {
        std::vector<goxTemplateItem*> keep;
        item->getItemsToKeepTogether(keep);
        group.insert(keep.begin(), keep.end());
    };
    addKeepItems(*at);
    // The group grows until it holds everything its members keep with them, whether a member was
    // reached through another member or through the rest of the list.
    for (;;) {
        const size_t before = group.size();
        for (goxTemplateItem* member : std::vector<goxTemplateItem*>(group.begin(), group.end())) {
            addKeepItems(member);
            if (group.size() != before)
                break;
        }
        for (auto it = at; it != items.end(); ++it)
            if ((*it)->getPageItem() && group.count(*it))
                addKeepItems(*it);
        if (group.size() == before)
            break;
        scope.message(L"repeating keep-next loop, so far found %d items to keep together", static_cast<int>(group.size()));
    }
    std::vector<goxTemplateItem*> result(group.begin(), group.end());
    std::stable_sort(result.begin(), result.end(), goxTemplateItem::topLeftCompare);
    scope.message(L"found %d items to keep together", static_cast<int>(result.size()));
    return result;
}

void goxModularPlaceHandler::moveItemsToNewLocation(std::vector<goxTemplateItem*>& items, double newTop,
                                                    long pageIndex, double limit, double columnLeft)
{
    namespace move = goxModularPlaceHandlerMove;
    goxDiagnosticInfo scope(L"Move Items to New Location");
    std::set<goxPageItem*> frames;
    double offset = 0.0;
    bool anyOffset = false;
    for (size_t index = 0; index < items.size(); ++index) {
        goxTemplateItem* item = items[index];
        if (item && item->getPageItem() && item->getPageItem()->canMove()) {
            const double itemOffset = item->getLeft(0) - columnLeft;
            offset = anyOffset ? std::min(offset, itemOffset) : itemOffset;
            anyOffset = true;
            item->addPageItem(frames);
        } else {
            goxLogMessage::error(GOX_SITE, "moveItemsToNewLocation - item cannot be moved %d", static_cast<int>(index));
        }
    }

    const long page = fPageModel.fPageIndex;
    const bool pageChanged = page != pageIndex;
    if (!frames.empty() && fDestinationHelper) {
        // First onto the page the items go to; their place there is measured afterwards.
        if (pageChanged)
            fDestinationHelper->moveItems(page, 0, 0, frames);
        const goxColumnData* column = getCurrentColumnData();
        const double newColumnLeft = column ? column->fLeft : fLocation->x;
        double minTop = 0.0;
        double minDX = 0.0;
        bool first = true;
        for (const goxPageItem* frame : frames) {
            double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
            if (!frame->getLocation(left, top, right, bottom, false, false))
                continue;
            minTop = first ? top : std::min(minTop, top);
            minDX = first ? left - newColumnLeft : std::min(minDX, left - newColumnLeft);
            first = false;
        }
        if (!first) {
            const double dy = newTop - minTop;
            const double dx = offset - minDX;
            goxTraceFlow::method(GOX_SITE, move::kCategory,
                                 "moveItemsToNewLocation - page id %d, x shift: %f, y shift: %f, # items: %d\n",
                                 static_cast<int>(page), dx, dy, static_cast<int>(frames.size()));
            if (std::fabs(dx) > move::kNoShift || pageChanged || minTop != newTop)
                fDestinationHelper->moveItems(page, dy, std::fabs(dx) > move::kNoShift ? dx : 0.0, frames);
        }
    }

    goxTemplateItem::updateListAfterMove(items);

    if (limit != std::numeric_limits<double>::max()) {
        const int passes = adjust(items, limit, false);
        goxTraceFlow::method(GOX_SITE, move::kCategory, "   moveItemsToNewLocation - adjusted %d, limit %f\n", passes,
                             limit);
        if (passes > move::kMaxAdjustPasses - 1)
            goxReportError::method(GOX_SITE, "moveItemsToNewLocation adjust loop didn't terminate");
    }

    if (pageChanged && fDestinationHelper) {
        // The page model follows the items onto their new page, leaving their own frames out.
        std::vector<goxPageItem*> moved(frames.begin(), frames.end());
        goxPagePlaceData fresh;
        fresh.fPageIndex = static_cast<int32_t>(page);
        if (fDestinationHelper->getColumnData(fresh, static_cast<int>(page), fUseFreeSpace, moved))
            fPageModel = fresh;
    }
}

void goxModularPlaceHandler::alignMountBottom(double& placeEnd, const std::vector<goxTemplateItem*>& items)
{
    namespace move = goxModularPlaceHandlerMove;
    std::map<std::wstring, move::AlignBlock> blocks;
    int pageIndex = -1;
    bool pageKnown = false;
    bool alignedSeen = false;
    bool mixed = false;
    bool heightsAlerted = false;
    bool mixedAlerted = false;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        goxTemplateItem* item = *it;
        goxPageItem* pageItem = item ? item->getPageItem() : nullptr;
        if (!pageItem)
            continue;
        const goxKOVAPageItemDataHolder& data = pageItem->getKOVAPageItemData();
        if (!data.alignMountBottom) {
            if (alignedSeen)
                mixed = true;
            continue;
        }
        alignedSeen = true;
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
        pageItem->getLocation(left, top, right, bottom, false, false);
        // The height of the first block this item joined, before it joined.
        bool joinedOne = false;
        double joinedHeight = 0.0;
        for (const std::wstring& version : data.appliedVersions) {
            if (!pageKnown && pageItem->getHelper()) {
                pageIndex = pageItem->getHelper()->getPageIndex();
                pageKnown = true;
            }
            auto found = blocks.find(version);
            if (found == blocks.end()) {
                blocks.emplace(version, move::AlignBlock{{item}, bottom - top, top, bottom});
                continue;
            }
            move::AlignBlock& block = found->second;
            if (joinedOne && joinedHeight != block.height && !heightsAlerted) {
                goxShowAlert::method(GOX_SITE, "0xa7a00kKOVAAlignHeightsDifferentKey", goxLog::warning);
                heightsAlerted = true;
            }
            if (!joinedOne) {
                joinedOne = true;
                joinedHeight = block.height;
            }
            block.items.insert(block.items.begin(), item);
            block.height += bottom - top;
            block.top = std::min(block.top, top);
            block.bottom = std::max(block.bottom, bottom);
        }
        if (mixed && !mixedAlerted) {
            goxShowAlert::method(GOX_SITE, "0xa7a00kKOVAMixedAlignItemsKey", goxLog::warning);
            mixedAlerted = true;
        }
    }
    if (blocks.empty())
        return;

    double target = 0.0;
    goxPagePlaceData page;
    if (fDestinationHelper)
        fDestinationHelper->getBasicPagePlaceData(page, pageIndex);
    // Alignment only moves the blocks down. The move keeps each block's offset from the column
    // given as where it was, measured against the current column; naming the first column there
    // would shift a block standing in a later column sideways by the columns in between (off the
    // page from the last one), so the current column is named and the horizontal shift is nil.
    const goxColumnData* column = getCurrentColumnData();
    const double columnLeft = column ? column->fLeft : (page.fColumns.empty() ? 0.0 : page.fColumns.front().fLeft);
    if (!fPlaceData->cell.cellID.empty()) {
        // Inside a plan cell the block ends on the cell's bottom.
        target = fPageModel.fTop +
                 (fDestinationHelper ? fDestinationHelper->convertMillimetresToPoints(fPlaceData->cell.bottom) : 0.0);
    } else {
        target = page.fColumns.empty() ? page.fBottom : page.fColumns.front().fBottom;
    }
    if (target < placeEnd) {
        goxLogMessage::warning(GOX_SITE, "Align bottom not performed for %s/%s - item below target location %f vs %f",
                               goxKOVAStringUtils::toUTF8(fPlaceData->getObjectRef().getObjectID()).c_str(),
                               goxKOVAStringUtils::toUTF8(fPlaceData->getObjectRef().getObjectTypeID()).c_str(), target,
                               placeEnd);
        return;
    }
    if (target == placeEnd)
        return;
    for (auto& [version, block] : blocks) {
        goxTraceFlow::method(GOX_SITE, move::kCategory, "align bottom for %d items to %f area range %f to %f in version %ls\n",
                             static_cast<int>(block.items.size()), target, block.top, block.bottom, version.c_str());
        moveItemsToNewLocation(block.items, target - (block.bottom - block.top), pageIndex,
                               std::numeric_limits<double>::max(), columnLeft);
    }
    placeEnd = target;
}

void goxModularPlaceHandler::storeDoneItems(const std::vector<goxTemplateItem*>& splitItems,
                                            const std::vector<goxTemplateItem*>& doneItems)
{
    AutopageMountSplitInfo* split = fActiveMountSplitInfo;
    if (split && !split->resplitInProgress && !split->partMounts.empty() && splitItems.empty() && doneItems.empty())
        split->partMounts.back().nothingMounted = true;

    // A split item stands for its remainder: what went into this column is its last split part.
    std::vector<goxPageItem*> used;
    for (const goxTemplateItem* item : splitItems)
        if (!item->getSplitItems().empty() && item->getSplitItems().back()->getPageItem())
            used.push_back(item->getSplitItems().back()->getPageItem());
    for (const goxTemplateItem* item : doneItems)
        if (item->getPageItem())
            used.push_back(item->getPageItem());
    fPageModel.addToUsage(used);
}
