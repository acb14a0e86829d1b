// Column navigation, prefetching and section resolution of placing, and the handlers' small
// bookkeeping operations.
#include "goxPlaceHandler.h"

#include <algorithm>

#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxQueryHolder.h"
#include "goxReportError.h"
#include "goxTemplateItem.h"

namespace {

// A used range counts as under y within this tolerance; a column needs more room than the other.
constexpr double kRangeTolerance = 0.00001;
constexpr double kMinimumRoom = 0.001;
// The moves one call may make before it gives up (the first is the start).
constexpr int kMaxMoves = 100;

}  // namespace

goxColumnData* goxPlaceHandler::getCurrentColumnData()
{
    // NO_COLUMN is the largest uint32_t and therefore fails the size test like any index past the
    // end. The pointer leads into the page model's own list, so it must not be kept across a call
    // that refills the model.
    return fCurrentColumn < fPageModel.fColumns.size() ? &fPageModel.fColumns[fCurrentColumn] : nullptr;
}

bool goxPlaceHandler::getNextColumnData()
{
    goxPlaceData::ColumnBalancingData& balancing = fPlaceData->columnBalancing;
    // This has to happen before the move, because getNextColumnData of the document overwrites
    // fPageModel with the next page.
    if (balancing.currentColumnModel == 3)
        fPlaceData->setCurrentPageDetails(fPageModel);
    bool pageAdded = false;
    const bool result = fDestination && fDestination->getNextColumnData(fPageModel, fUseFreeSpace, {}, pageAdded);
    if (result) {
        // Balance pages count from the first balanced page: with firstBalancePage 4, arriving at
        // page index 6 gives 2. The stored number is raised but not lowered here.
        const long page = fPageModel.fPageIndex - balancing.firstBalancePage;
        if (page > balancing.currentBalancePage) {
            fPlaceData->setCurrentBalancePage(static_cast<int>(page));
            goxTraceFlow::method(GOX_SITE, "columnBalancing",
                                 "goxPlaceHandler::getNextColumnData Increment current balance page");
        }
    }
    // On the last balanced page the columns end at the common balance bottom instead of their own.
    // This comes after the page number is brought up to date above, since the test depends on it.
    if (balancing.balancingActive && balancing.currentColumnModel == 3 &&
        balancing.currentBalancePage == balancing.lastBalancePage)
        for (uint32_t column = 0; column < fPageModel.fColumns.size(); ++column)
            fPageModel.setColumnBottom(column, balancing.balancePageBottom);
    return result;
}

bool goxPlaceHandler::getNextActiveColumnData(double startY, bool useGivenTop, double givenTop, bool mayAdvancePage)
{
    double y = startY;
    int moves = 1;
    // With a valid current column the search starts in that column at startY. Otherwise the first
    // round moves on before it looks at anything.
    bool advance = fCurrentColumn >= fPageModel.fColumns.size();
    for (;;) {
        if (advance) {
            // From NO_COLUMN the unsigned increment wraps to 0, so the search begins at the first
            // column of the present page.
            ++fCurrentColumn;
            if (fCurrentColumn < fPageModel.fColumns.size()) {
                const goxColumnData& column = fPageModel.fColumns[fCurrentColumn];
                y = useGivenTop ? givenTop : column.fTop;
                *fLocation = goxLocation(column.fLeft, y);
            } else {
                // The index stays past the last column here, so getCurrentColumnData gives null
                // after a false result.
                if (!mayAdvancePage)
                    return false;
                if (!getNextColumnData() || fPageModel.fColumns.empty())
                    break;
                fCurrentColumn = 0;
                // The request keeps its own copy of the column model, which has to follow the page
                // change.
                fPlaceData->pageColumnModel = fPageModel;
                useGivenTop = false;  // a new page starts at its own top
                const goxColumnData& column = fPageModel.fColumns.front();
                y = column.fTop;
                *fLocation = goxLocation(column.fLeft, y);
            }
            // The adjustment works on the location just set, so it must come after both branches
            // and before the used ranges are compared with y.
            if (fDestinationHelper)
                fDestinationHelper->adjustLocationSpread(*fLocation, fPageModel.fPageIndex);
            if (++moves >= kMaxMoves)
                break;
        }
        // If the column examined below has too little room, the next round moves on from it.
        // Without this the loop would test the same column forever.
        advance = true;
        const goxColumnData* column = getCurrentColumnData();
        if (!column)
            break;
        // Skip the used ranges under y until none holds it: frames stacked edge to edge are
        // passed together, so that the location never lands on the top of the lower one.
        // The ranges starting above y are the first ones (in order of start); the lowest end
        // among them holds y when it reaches below it.
        for (;;) {
            // Take y = 100 with used ranges 100 to 150 and 150 to 200. The first round counts one
            // range and moves y to 150, the second counts both and moves it to 200, and the third
            // finds no lower end and stops. The largest end is needed, not the last range's,
            // because an earlier range can reach further down than a later one.
            const goxColumnData::UsedRanges& ranges = column->fUsedRanges;
            const double reach = ranges.maxEnd(ranges.countStartingBefore(y + kRangeTolerance));
            const double next = reach + kRangeTolerance > y ? std::max(y, reach) : y;
            if (next <= y)
                break;
            y = next;
        }
        fLocation->y = y;
        // Room is measured from y to the column's bottom, without regard to used ranges that start
        // further down.
        if (column->fBottom - fLocation->y > kMinimumRoom)
            return true;
    }
    goxReportError::method(GOX_SITE, "took > 100 loops....  Something is wrong here.\n");
    // Since the result is still true on this road, callers must test the current column before
    // they use it.
    fCurrentColumn = NO_COLUMN;
    return true;
}

int goxPlaceHandler::getPlaceCol(double& x)
{
    // With columns 50 to 250 and 270 to 470, x = 260 lies in the gap and gives index 1, snapped to
    // 270. An x of 40 gives index 0, and 480 gives -1.
    for (size_t index = 0; index < fPageModel.fColumns.size(); ++index) {
        const goxColumnData& column = fPageModel.fColumns[index];
        if (column.fRight >= x) {
            if (fSnapToColumn)
                x = column.fLeft;
            return static_cast<int>(index);
        }
    }
    return -1;
}

bool goxPlaceHandler::initPlaceColumnData()
{
    // Clearing first means that a failed call does not leave the columns of an earlier page
    // behind.
    fPageModel.clear();
    if (!fDestination || !fDestination->getHelper() || !fSource || !fSource->getHelper())
        return false;
    if (!fDestination->getColumnData(fPageModel, *fLocation, fUseFreeSpace))
        return false;
    // The location's x is passed by reference, so snapping moves the request's own destination. A
    // result of -1 becomes NO_COLUMN through the cast.
    const int column = getPlaceCol(fLocation->x);
    fCurrentColumn = static_cast<uint32_t>(column);
    return column != -1;
}

void goxPlaceHandler::prefetchData(const std::vector<goxTemplateItem*>& items)
{
    // The whole tree adds its queries to this one holder before anything is sent, which is what
    // keeps it to a single exchange.
    goxQueryHolder query(*fPlaceData);
    prefetchData(query, items);
    goxObjectRetrievalInterface::it()->prefetchData(query.getQueryRequests(), true);
}

void goxPlaceHandler::prefetchData(goxQueryHolder& query, std::vector<goxTemplateItem*> items)
{
    for (goxTemplateItem* item : items) {
        // An item without a frame hides its subtree.
        goxPageItem* pageItem = item ? item->getPageItem() : nullptr;
        if (!pageItem)
            continue;
        // The calls nest: an item adds its own query, then its subtree follows, and doneChildren
        // closes what addDBQueryTo began. An early exit between them would leave the query holder
        // inside this item.
        pageItem->addDBQueryTo(query);
        prefetchData(query, item->getChildren());
        pageItem->doneChildren(query);
    }
}

void goxPlaceHandler::addCurrentPlaceUsage(const goxPageItem* item)
{
    fPageModel.addToUsage(item);
}

void goxPlaceHandler::setLocationY(double y)
{
    fLocation->y = y;
}

void goxPlaceHandler::resolveToSection(goxPageItem* item, const goxPlaceData& placeData, goxPageItem::ApplyCache cache)
{
    if (!item)
        return;
    // The item itself goes before its children and with the flag set to true, while the children
    // get false. The cache is this call's own copy, so entries added for the children do not reach
    // the caller.
    item->applyToTemplate(placeData, true, cache, nullptr, nullptr);
    const goxPageItemFilter filter(true, true, true, false, false, false, false, false, false, false);
    std::unique_ptr<goxPageItemIterator> iterator = goxPageFactory::createChildIterator(filter, item);
    if (!iterator)
        return;
    // The set owns the children from release() until releasePageItemSet at the end. They must live
    // that long because the cache entries hold plain pointers to them.
    std::set<goxPageItem*> children;
    while (iterator->hasNext()) {
        std::unique_ptr<goxPageItem> child = iterator->get();
        if (!child)
            continue;
        goxPageItem::CachedApplyToTemplateData& entry = cache[goxPageFactory::getPageItemIDData(*child)];
        entry.pending = true;
        entry.item = child.get();
        children.insert(child.release());
    }
    // A second pass is needed so that each child, when applied, finds its siblings already
    // registered as pending.
    for (goxPageItem* child : children)
        child->applyToTemplate(placeData, false, cache, nullptr, nullptr);
    releasePageItemSet(children);
}

void goxPlaceHandler::resolveToSection(std::set<goxPageItem*>& items, const goxPlaceData& placeData,
                                       const goxKOVAObjectRef& section, const goxVersionDetailList& versions)
{
    goxPlaceData base(placeData);
    goxPageItem::ApplyCache seeded;
    // The frames are registered before the first is resolved, so the order of the set does not
    // decide which of them a frame can find in its cache.
    for (goxPageItem* item : items)
        if (item) {
            goxPageItem::CachedApplyToTemplateData& entry = seeded[goxPageFactory::getPageItemIDData(*item)];
            entry.pending = true;
            entry.item = item;
        }
    // The copy keeps the other settings of the request but holds the section as its one item, so
    // frames resolve against the section and not the object being placed.
    base.clearItemList();
    base.appendItem(section);
    base.versionDetails = versions;

    // One place data per layer, made when the layer is first met.
    std::map<std::wstring, goxPlaceData> layers;
    for (goxPageItem* item : items) {
        if (!item)
            continue;
        const std::wstring layer = item->getLayerName();
        auto found = layers.find(layer);
        if (found == layers.end()) {
            goxPlaceData layerData(base);
            // The version IDs of the whole request are dropped here so that the layer's own
            // version detail decides alone.
            layerData.versionObjectIDs.clear();
            layerData.versionDetail = versions.getDocumentLayerOwner(layer);
            found = layers.emplace(layer, std::move(layerData)).first;
        }
        // The seeded cache is passed by value, so what one frame adds while it resolves is not
        // seen by the next.
        resolveToSection(item, found->second, seeded);
    }
}

void goxPlaceHandler::deleteItemList(std::vector<goxTemplateItem*>& items)
{
    while (!items.empty()) {
        delete items.back();
        items.pop_back();
    }
}

void goxPlaceHandler::releasePageItemSet(std::set<goxPageItem*>& items)
{
    for (goxPageItem* item : items)
        delete item;
}
