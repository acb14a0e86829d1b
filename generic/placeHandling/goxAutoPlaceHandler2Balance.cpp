// Column balancing of a pagination run: a run of objects whose mount rules ask for balanced
// columns (column model 3) is first mounted in the ordinary way; when it ends it is removed from
// where the balance area begins and mounted again under lowered column bottoms, one attempt at a
// time, until the columns of its last page end level. Here: the decision before each mount, the
// balance entry points, the search for the bottom and the geometry they share.
#include <algorithm>
#include <cmath>
#include <limits>

#include "goxAutoPlaceHandler2.h"
#include "goxDocumentHelper.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxReportError.h"

namespace {

// The used bottom of a column: the greatest end of its used ranges above its bottom, else its
// bottom.
double usedBottom(const goxColumnData& column)
{
    // Minus infinity marks that no range has qualified yet. A column without used ranges therefore
    // reports fBottom, the same as a full one, so a caller that must tell the two apart has to
    // test fUsedRanges first.
    double bottom = -std::numeric_limits<double>::infinity();
    // Ranges that reach the column bottom are skipped. With fBottom 700 and ranges ending at 200,
    // 450 and 700 the result is 450.
    for (const goxColumnData::UsedRange& range : column.fUsedRanges)
        if (range.fEnd < column.fBottom)
            bottom = std::max(bottom, range.fEnd);
    return std::isinf(bottom) ? column.fBottom : bottom;
}

}  // namespace

// Columns are numbered from 1 here, while fColumns counts from 0. The result holds indexes into
// the last placed positions, in recorded order, so callers read front() as the first position of
// the column and back() as the last.
std::vector<unsigned long> getItemsInColumn(unsigned long column, const goxPlaceData& placeData,
                                            const goxPagePlaceData& page)
{
    const size_t columns = page.fColumns.size();
    // Zero needs its own test: the number is unsigned, so column - 1 would wrap round to a huge
    // index.
    if (column == 0 || column > columns) {
        // The message shows the zero-based number, so a request for column 0 is logged as -1.
        goxLogMessage::error(GOX_SITE,
                             "getItemsInColumn WARNING Illegal columnNumber has been supplied column(%d) columns on "
                             "page(%d)",
                             static_cast<int>(column) - 1, static_cast<int>(columns));
        return {};
    }
    const goxColumnData& c = page.fColumns[column - 1];
    std::vector<unsigned long> found;
    const unsigned count = placeData.getLastPlacedPositionDataSize();
    for (unsigned i = 0; i < count; ++i) {
        const double x = placeData.getLastPlacedPositionDataIndexVal(i).x;
        // Only the left edge of a position decides its column; y and width play no part. The
        // offset lets a position that lies slightly left of the column edge still count, while the
        // right edge itself is excluded.
        if (c.fLeft <= x + goxAutoPlaceHandler2::LEFT_COLUMN_COORDINATE_OFFSET && x < c.fRight)
            found.push_back(i);
    }
    return found;
}

// Measures the span from the highest top to the lowest bottom, with the gaps between items
// included. Items at 100-150 and 180-260 give 160, not the 130 of their summed heights. If no item
// can be located the height is 0.
double getHeightOfItems(const std::vector<unsigned long>& indexes, const goxPlaceData& placeData)
{
    bool any = false;
    double top = 0, bottom = 0;
    for (unsigned long index : indexes) {
        const goxPlaceData::PlacePositionData& position = placeData.getLastPlacedPositionDataIndexVal(index);
        for (const goxPageItemIDData& id : position.pageItems) {
            // A recorded position can outlive its page items, so an item that is no longer in the
            // database is skipped and does not spoil the span.
            if (!id.getReference() || !id.existsInDatabase())
                continue;
            const std::unique_ptr<goxPageItem> item = goxPageFactory::getPageItem(id, -1);
            double l = 0, t = 0, r = 0, b = 0;
            if (!item || !item->getLocation(l, t, r, b, true, true))
                continue;
            // The first located item sets both ends. Comparing it with the initial zeros would
            // pull the top up to 0 and make the height too large.
            top = any ? std::min(top, t) : t;
            bottom = any ? std::max(bottom, b) : b;
            any = true;
        }
    }
    return any ? bottom - top : 0.0;
}

// Tells whether a location is at the head of the columns on a page of the kind that position
// names. 0 asks for no fixed position and is refused before any page lookup; values outside 0 to 7
// are refused as well.
bool fixedPositionMatch(const goxLocation& location, int32_t position, const goxDocumentHelper& helper)
{
    if (position == 0)
        return false;
    if (position < 0 || position > 7) {
        if (goxLog::it()->isOn(goxLog::debug, "columnBalancing"))
            goxLogMessage::debug(GOX_SITE, "Unknow position %d", position);
        return false;
    }
    goxPagePlaceData model;
    if (!helper.getColumnData(model, location, false)) {
        goxLogMessage::error(GOX_SITE, "No page data found for location %f/%f\n", location.x, location.y);
        return false;
    }
    // Without columns there is no column top to be at.
    if (model.fColumns.empty())
        return false;
    // Positions 1 and 2 have no case below, so they keep this true and accept a page of either
    // side and any index.
    bool page = true;
    switch (position) {
    case 3: page = model.fLeftPage; break;
    case 4: page = !model.fLeftPage; break;
    // Cases 5 to 7 accept just the page with index 0; 6 and 7 also ask for its side.
    case 5: page = model.fPageIndex == 0; break;
    case 6: page = model.fPageIndex == 0 && model.fLeftPage; break;
    case 7: page = model.fPageIndex == 0 && !model.fLeftPage; break;
    default: break;
    }
    if (!page)
        return false;
    const goxColumnData& first = model.fColumns.front();
    // y grows downwards, so this accepts the top of the first column and anything above it.
    // Sideways the location may lie over any column or the space between them, from the first left
    // edge up to but not including the last right edge.
    return location.y <= first.fTop && location.x >= first.fLeft && location.x < model.fColumns.back().fRight;
}

// Each recorded position must fit into the width of one column, since balancing may move it from
// one column to another. It reads fPagePlaceData, which has to be filled beforehand. With no
// recorded positions the answer is true; with positions but no columns it is false.
bool goxAutoPlaceHandler2::checkItemsPaginatedAreBalanceable() const
{
    const std::vector<goxColumnData>& columns = fPagePlaceData.fColumns;
    const unsigned count = fPlaceData.getLastPlacedPositionDataSize();
    for (unsigned i = 0; i < count; ++i) {
        const goxPlaceData::PlacePositionData& position = fPlaceData.getLastPlacedPositionDataIndexVal(i);
        bool fits = false;
        for (size_t c = 0; c < columns.size() && !fits; ++c) {
            // A slot reaches to the left edge of the next column, so an object may overhang into
            // the gutter. With columns 0-200 and 220-420, an object at x 0 with extent 215 fits;
            // with extent 230 it does not, offset aside. The last column has no neighbour and ends
            // at its own right edge.
            const double slotEnd = c + 1 < columns.size() ? columns[c + 1].fLeft : columns[c].fRight;
            fits = columns[c].fLeft <= position.x + LEFT_COLUMN_COORDINATE_OFFSET &&
                   slotEnd >= position.x + position.extent - LEFT_COLUMN_COORDINATE_OFFSET;
        }
        if (fits)
            continue;
        goxReportError::method(GOX_SITE, "Object(%ls) is too wide to column balance. Page %d/column count(%d) PlacePoint(%f/%f)",
                               position.object.getObjectID().c_str(), static_cast<int>(fPagePlaceData.fPageIndex),
                               static_cast<int>(columns.size()), position.x, position.y);
        // The column edges are reported after the object, so that its place point can be compared
        // with the slots it missed.
        for (size_t c = 0; c < columns.size(); ++c)
            goxReportError::method(GOX_SITE, "Column(%d) coordinates(%f/%f)", static_cast<int>(c), columns[c].fLeft,
                                   columns[c].fRight);
        fPlaceData.traceBalancePositionData();
        return false;
    }
    return true;
}

// Returns true when the mount may go ahead at destLocation. False comes from preMountBalance:
// either the page data could not be set up, or the ended run has to be mounted again before the
// new object gets its turn.
bool goxAutoPlaceHandler2::checkForColumnBalancing()
{
    goxDocumentHelper* helper = fDestDoc.getHelper();
    fMountSource = goxCachedDoc::Factory::open(fPlaceData, fDestDoc);
    keepRunTemplate(fMountSource.get());
    // Without both documents' helpers no column model can be compared, so the mount goes on
    // unbalanced.
    if (!helper || !fMountSource || !fMountSource->getHelper())
        return true;
    goxCachedDoc& source = *fMountSource;
    goxPlaceData::ColumnBalancingData& balancing = fPlaceData.columnBalancing;
    goxPagePlaceData model;
    // The gap is applied before the model check and the balancing below, as both work from
    // destLocation. Both calls take a positive distance, hence the sign change: -12 becomes a
    // decrease by 12.
    if (fPlaceData.preMountGapAdjust != 0.0) {
        getAdjustedPageColumnSettings(fDestDoc, fPlaceData, model);
        if (fPlaceData.preMountGapAdjust < 0)
            fPlaceData.decreaseDestLocationByGap(model, -fPlaceData.preMountGapAdjust);
        else
            fPlaceData.increaseDestLocationByGap(model, fPlaceData.preMountGapAdjust);
    }
    // Empties the columns read for the gap. Below, an empty fColumns is the sign that the settings
    // have to be read anew for the current location.
    model.clear();
    const bool changed = checkColumnModelChange(fDestDoc, fPlaceData, source);
    goxTraceFlow::method(GOX_SITE, kBalanceCategory,
                         "checkForColumnBalancing() columnModelChanged(%d) previousColumnModel(%d) "
                         "currentColumnModel(%d) currentPageColumnCount(%d)",
                         changed ? 1 : 0, balancing.previousColumnModel, balancing.currentColumnModel,
                         static_cast<int>(model.fColumns.size()));

    // The run that ends is balanced first.
    if (balancing.previousColumnModel == 3 && (balancing.currentColumnModel != 3 || changed)) {
        if (model.fColumns.empty())
            getAdjustedPageColumnSettings(fDestDoc, fPlaceData, model);
        // preMountBalance does no balancing unless this flag is set. It stays set between
        // attempts, and is cleared when balancing ends, is given up or is not needed.
        fBalanceControl.fPreMountBalance = true;
        if (!preMountBalance())
            return false;
        // preMountBalance may have moved destLocation, so the columns are read again there before
        // the gap that follows the balanced block is added.
        model.clear();
        helper->getColumnData(model, fPlaceData.destLocation, true);
        fPlaceData.increaseDestLocationByGap(model, balancing.balanceGapPoints);
    }
    // The page takes over the columns found in the mount source at the same location. This comes
    // after the ended run is balanced, because that run still has to be balanced under the old
    // columns.
    if (changed) {
        getAdjustedPageColumnSettings(fDestDoc, fPlaceData, model);
        goxPagePlaceData templateModel;
        source.getHelper()->getColumnData(templateModel, fPlaceData.destLocation, false);
        helper->setColumns(model.fPageIndex, templateModel);
        goxTraceFlow::method(GOX_SITE, kBalanceCategory, "CHANGE PAGE COLUMN MODEL!!!! -> (%d) columns",
                             static_cast<int>(templateModel.fColumns.size()));
    }
    if (balancing.currentColumnModel != 2 && balancing.currentColumnModel != 3)
        return true;
    getAdjustedPageColumnSettings(fDestDoc, fPlaceData, model);
    if (balancing.currentColumnModel == 2)
        return true;

    // Model 3.
    if (balancing.previousColumnModel != 3 || changed) {
        // A balance run begins here; on a page without columns the location stays as it is.
        if (!model.fColumns.empty())
            balancing.balanceStartX = model.fColumns.front().fLeft;
        // These values describe where the run can be started again: the start point and the object
        // and source to mount first. They are taken before anything of the run is placed.
        balancing.balanceStartY = fPlaceData.destLocation.y;
        balancing.balanceObject = fPlaceData.autopageMountObject;
        balancing.balanceMountSource = fPlaceData.mountSource;
        balancing.balanceSectionObjectID = fPlaceData.sectionObjectID;
        goxTraceFlow::method(GOX_SITE, kBalanceCategory, "COLUMN BALANCE FROM HERE YSTART(%f) object(%ls) mountSource(%ls)",
                             balancing.balanceStartY, balancing.balanceObject.getObjectID().c_str(),
                             balancing.balanceMountSource.c_str());
        // A specified position replaces the start taken from destLocation. It is relative to the
        // page edges: with fLeft 36 and startNodeX 100 the run starts at x 136. fSpecifiedStart
        // later makes columnBalancingStart derive the column from this x.
        if (balancing.specifiedPlacePosition) {
            balancing.balanceStartX = model.fLeft + balancing.startNodeX;
            balancing.balanceStartY = model.fTop + balancing.startNodeY;
            fBalanceControl.fSpecifiedStart = true;
        }
        fBalanceControl.fBalanceStartPageIndex = model.fPageIndex;
        goxTraceFlow::method(GOX_SITE, kBalanceCategory,
                             "Balance change fPageNumber(%d) fNthOnPage(%d) fNthInColumn(%d) fColumn(%d)", fPageNumber,
                             fNthOnPage, fNthInColumn, fColumn);
        if (model.fColumns.empty())
            getAdjustedPageColumnSettings(fDestDoc, fPlaceData, model);
        fPlaceData.initialiseColumnBalancing(model.fPageIndex);
        // After a model change destLocation may still hold an x that belonged to the old columns.
        // It moves to the first new column only if the page already holds items and more than
        // 0.001 is left below: with fBottom 700 and y 699.9995 it stays where it is.
        if (changed) {
            // A specified position keeps its own x.
            if (balancing.specifiedPlacePosition)
                return true;
            if (!model.fColumns.empty() && !helper->getPlacedItems(helper->getPageNumber(model.fPageIndex)).empty() &&
                model.fBottom > fPlaceData.destLocation.y + 0.001)
                fPlaceData.destLocation.x = model.fColumns.front().fLeft;
            return true;
        }
    }
    // The run continues: it never climbs above where it began on its first page.
    if (!helper->getPlacedItems(helper->getPageNumber(model.fPageIndex)).empty() &&
        balancing.balanceStartY > fPlaceData.destLocation.y && balancing.currentBalancePage == 0)
        fPlaceData.destLocation.y = balancing.balanceStartY;
    return true;
}

// Balances the run that ended before the object now to be mounted. True lets that object be
// mounted; false means the page data is missing or another attempt is due, and in the latter case
// destLocation stands at the balance start.
bool goxAutoPlaceHandler2::preMountBalance()
{
    goxTraceFlow::method(GOX_SITE, kBalanceCategory, "do preMountBalance");
    if (!initialisePageData())
        return false;
    if (!fBalanceControl.fPreMountBalance)
        return true;
    goxPlaceData::ColumnBalancingData& balancing = fPlaceData.columnBalancing;
    // One column has nothing to be level with. Control still runs on to the end, so the place
    // point is set below the used space and the recorded positions are cleared.
    if (fPagePlaceData.fColumns.size() < 2) {
        goxTraceFlow::method(GOX_SITE, kBalanceCategory,
                             "Current document column count (%d). No column balancing required.",
                             static_cast<int>(fPagePlaceData.fColumns.size()));
        fBalanceControl.fPreMountBalance = false;
    } else if (!balancing.balancingActive && !checkItemsPaginatedAreBalanceable()) {
        // The run stays as mounted when an object is too wide. This return comes before the place
        // point is moved and before balanceFinished, so destLocation and the recorded positions
        // are kept. The width is checked only before the first attempt.
        fBalanceControl.fPreMountBalance = false;
        return true;
    } else {
        if (!doColumnBalancing(fDestDoc, fPlaceData, fPagePlaceData)) {
            // Replaces any restart location doColumnBalancing has set: from here the remount
            // begins at the recorded balance start.
            fPlaceData.setDestLocation(goxLocation(balancing.balanceStartX, balancing.balanceStartY));
            return false;
        }
        goxTraceFlow::method(GOX_SITE, kBalanceCategory, "Finished balance current location(%lf,%lf)",
                             fPlaceData.destLocation.x, fPlaceData.destLocation.y);
    }

    // The next place point lies below the balanced block; on a page without columns the location
    // stays as it is.
    fPagePlaceData.clear();
    // Read again after the last mount, so that the used ranges describe the final state of the
    // columns.
    fDestDoc.getColumnData(fPagePlaceData, fPlaceData.destLocation, true);
    if (!fPagePlaceData.fColumns.empty()) {
        double bottom = usedBottom(fPagePlaceData.fColumns.front());
        for (size_t c = 1; c < fPagePlaceData.fColumns.size(); ++c) {
            const goxColumnData& column = fPagePlaceData.fColumns[c];
            // A later column without used ranges is left out: usedBottom would answer with its
            // fBottom and push the next place point to the foot of the page. With used bottoms 410
            // and 432 and an empty third column the point lands at 432.
            if (!column.fUsedRanges.empty())
                bottom = std::max(bottom, usedBottom(column));
        }
        const double left = fPagePlaceData.fColumns.front().fLeft;
        goxTraceFlow::method(GOX_SITE, kBalanceCategory,
                             "set initial place to point(%lf,%lf) spaceUsedBottom(%lf) fLowestBalanceBottom(%lf)", left,
                             bottom, bottom, fBalanceControl.fLowestBalanceBottom);
        fPlaceData.setDestLocation(goxLocation(left, bottom));
    }
    balanceFinished();
    return true;
}

// The counterpart of preMountBalance for a run that ends with the mount itself, switched on by
// fPostMountBalance. The return values mean the same, but the final place point is taken from the
// first column alone.
bool goxAutoPlaceHandler2::postMountBalance()
{
    goxTraceFlow::method(GOX_SITE, kBalanceCategory, "do postMountBalance");
    if (!initialisePageData())
        return false;
    if (!fBalanceControl.fPostMountBalance)
        return true;
    goxPlaceData::ColumnBalancingData& balancing = fPlaceData.columnBalancing;
    // Nothing placed was recorded for the balance page (the section's rules never balanced):
    // there is nothing to balance, and the place location stays where the placing left it.
    const bool nothingRecorded = balancing.currentBalancePage < 0 ||
                                 static_cast<size_t>(balancing.currentBalancePage) >= balancing.pages.size();
    if (nothingRecorded || (!balancing.balancingActive && !checkItemsPaginatedAreBalanceable()) ||
        fPagePlaceData.fColumns.size() < 2) {
        // Leaves without balanceFinished, so the recorded positions and fBalanceFinished are
        // untouched.
        fBalanceControl.fPostMountBalance = false;
        return true;
    }
    if (!doColumnBalancing(fDestDoc, fPlaceData, fPagePlaceData)) {
        fPlaceData.setDestLocation(goxLocation(balancing.balanceStartX, balancing.balanceStartY));
        return false;
    }
    if (!fPagePlaceData.fColumns.empty()) {
        // The point is copied before clear() empties the columns; it is then used to find the same
        // page again with fresh used ranges.
        const goxLocation first(fPagePlaceData.fColumns.front().fLeft, fPagePlaceData.fColumns.front().fTop);
        fPagePlaceData.clear();
        fDestDoc.getColumnData(fPagePlaceData, first, true);
        if (!fPagePlaceData.fColumns.empty()) {
            const goxColumnData& column = fPagePlaceData.fColumns.front();
            // An empty column has to be tested here, since usedBottom would return its bottom and
            // not its top.
            const double y = column.fUsedRanges.empty() ? column.fTop : usedBottom(column);
            goxTraceFlow::method(GOX_SITE, kBalanceCategory, "set initial place to point(%lf,%lf)", column.fLeft, y);
            fPlaceData.setDestLocation(goxLocation(column.fLeft, y));
        }
    }
    balanceFinished();
    return true;
}

// Handles an attempt that failed while the run was being mounted again. If the search is given up,
// destLocation is left alone. Otherwise columnBalancingHasFailed has taken the area off and chosen
// a new bottom, and the place point goes back to the balance start.
void goxAutoPlaceHandler2::preMountBalanceFailed()
{
    if (!initialisePageData())
        return;
    if (columnBalancingHasFailed(fDestDoc, fPlaceData, fPagePlaceData))
        return;
    const goxPlaceData::ColumnBalancingData& balancing = fPlaceData.columnBalancing;
    fPlaceData.setDestLocation(goxLocation(balancing.balanceStartX, balancing.balanceStartY));
    goxTraceFlow::method(GOX_SITE, kBalanceCategory, "preMountHasFailed, set place point to (%lf,%lf)",
                         balancing.balanceStartX, balancing.balanceStartY);
}

void goxAutoPlaceHandler2::balanceFinished()
{
    // The positions belong to the finished run; left in place, they would be counted in the column
    // heights of the next one.
    fPlaceData.clearLastPlacedPositionData();
    fBalanceControl.fBalanceFinished = true;
    fBalanceControl.fSpecifiedStart = false;
    goxTraceFlow::method(GOX_SITE, kBalanceCategory, "Balancing has finished!!!!");
}

// Marks the space below the balance start as free in fromColumn and the columns after it. Without
// this the page data would still count the space of the removed objects as used, and the remount
// would find no room. Columns are numbered from 1, and a smaller fromColumn is raised to 1.
void goxAutoPlaceHandler2::emptyUsageBelowBalanceTop(int fromColumn)
{
    const double top = fPlaceData.columnBalancing.balanceStartY;
    for (size_t column = static_cast<size_t>(std::max(fromColumn, 1)); column <= fPagePlaceData.fColumns.size();
         ++column)
        fPagePlaceData.emptyUsageBelowPoint(top, static_cast<uint32_t>(column));
}

// Ends a successful balance. The bottoms found stay readable, while the flags and the attempt
// count are reset so that the next call to doColumnBalancing starts afresh.
bool goxAutoPlaceHandler2::finishBalancing(goxDocument& document, goxPlaceData& placeData)
{
    ColumnBalanceControl& control = fBalanceControl;
    control.fRestartSectionID.clear();
    placeData.columnBalancing.outOfSpace = false;
    placeData.columnBalancing.balancingActive = false;
    control.fPreMountBalance = false;
    control.fPostMountBalance = false;
    control.fRestartMount = false;
    control.fBottomBracketed = false;
    control.fAttempts = 0;
    // Raised after the reset, so a handler already sees balancingActive false.
    goxKOVALogicEvent::it().afterColumnBalancing(document, placeData);
    return true;
}

// Resets the same flags as finishBalancing without raising the event. It also drops the restart
// object and records the last bottom tried as the lowest one, since that is where the area now
// stands.
void goxAutoPlaceHandler2::giveUpBalancing(goxPlaceData& placeData)
{
    ColumnBalanceControl& control = fBalanceControl;
    goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    control.fRestartSectionID.clear();
    control.fRestartObject = goxKOVAObjectRef();
    balancing.outOfSpace = false;
    balancing.balancingActive = false;
    control.fRestartMount = false;
    control.fLowestBalanceBottom = control.fBalanceBottom;
    control.fAttempts = 0;
    control.fPreMountBalance = false;
    control.fPostMountBalance = false;
    control.fBottomBracketed = false;
}

// One step of the search, run after each mount of the area. The first call measures and removes
// the area, a call with outOfSpace set raises the bottom value, and a call after a fitting mount
// lowers it or accepts it. False asks for another mount; true means finished or given up.
bool goxAutoPlaceHandler2::doColumnBalancing(goxDocument& document, goxPlaceData& placeData, goxPagePlaceData& page)
{
    ColumnBalanceControl& control = fBalanceControl;
    goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    goxTraceFlow::method(GOX_SITE, kBalanceCategory, "doColumnBalancing. Current balance page(%d)\n",
                         balancing.currentBalancePage);
    if (!balancing.balancingActive)
        return columnBalancingStart(document, placeData, page);
    if (balancing.outOfSpace) {
        goxTraceFlow::method(GOX_SITE, "doColumnBalancing", "doColumnBalancing: We have run out of space.");
        return columnBalancingHasFailed(document, placeData, page);
    }

    // The attempt fitted: after a failure, try halfway back down towards it.
    if (control.fBottomBracketed) {
        // Everything at fFailedBottom is known not to fit and fBalanceBottom just did, so the
        // midpoint is tried. After a failure at 300 and a fit at 400 this gives 350. If 350 fails,
        // columnBalancingHasFailed goes on with 375.
        const double lower = control.fFailedBottom + (control.fBalanceBottom - control.fFailedBottom) * 0.5;
        goxTraceFlow::method(GOX_SITE, kBalanceCategory, "newCalculatedBottom(%f) previousBottom(%f) min_calculated_gap(%f)",
                             lower, control.fBalanceBottom, MIN_BALANCE_GAP);
        // Once the step is no larger than MIN_BALANCE_GAP the gain is not worth another mount, and
        // the bottom that just fitted is accepted.
        if (std::fabs(lower - control.fBalanceBottom) > MIN_BALANCE_GAP) {
            // Has to be saved before fBalanceBottom is overwritten: it is the upper end of the
            // search and the value to fall back to if the lower one fails.
            control.fFittingBottom = control.fBalanceBottom;
            control.fBalanceBottom = lower;
            balancing.balancePageBottom = lower;
            goxTraceFlow::method(GOX_SITE, kBalanceCategory, "doColumnBalancing Use a page bottom of(%f)", lower);
            ++control.fAttempts;
            // Usage is freed from the column being balanced onwards; the columns before it keep
            // theirs, as they are already settled.
            emptyUsageBelowBalanceTop(control.fColumnToBalanceFrom);
            removePaginatedItemsFromPage(document, placeData, page, control.fFirstObjectID, false, false);
            control.fRestartMount = true;
            placeData.setDestLocation(control.fRestartLocation);
            return false;
        }
    }

    // The column is complete at the balance bottom.
    control.fPageToBalanceFrom = balancing.currentBalancePage;
    // The first column finished also counts the place location, which may lie below the bottom;
    // later ones can only increase the value. With destLocation.y 320 and bottom 300 the result is
    // 320, and a next bottom of 350 makes it 350.
    if (!control.fLowestBottomSet) {
        control.fLowestBottomSet = true;
        control.fLowestBalanceBottom = std::max(placeData.destLocation.y, control.fBalanceBottom);
    } else {
        control.fLowestBalanceBottom = std::max(control.fLowestBalanceBottom, control.fBalanceBottom);
    }
    ++control.fColumnToBalanceFrom;
    goxTraceFlow::method(GOX_SITE, kBalanceCategory, "Completed balancing for this column, move onto column(%d)",
                         control.fColumnToBalanceFrom);
    control.fRestartObject = goxKOVAObjectRef();
    control.fRestartMountSource.clear();

    // The remaining columns of the first page are balanced again among themselves unless they
    // already end level.
    const int k = control.fColumnToBalanceFrom;
    const int columns = static_cast<int>(page.fColumns.size());
    // At least two columns must remain. With three columns, finishing column 1 gives k = 2 and
    // columns 2 and 3 are balanced together; after that k = 3 ends the work.
    if (k < columns && balancing.currentBalancePage <= 0) {
        balancing.balanceStartX = page.fColumns[static_cast<size_t>(k - 1)].fLeft;
        const std::vector<unsigned long> entries = getItemsInColumn(static_cast<unsigned long>(k), placeData, page);
        // A single position cannot be divided between columns, so at least two are required.
        if (entries.size() >= 2) {
            const goxPlaceData::PlacePositionData first = placeData.getLastPlacedPositionDataIndexVal(entries.front());
            // Set when column k opens with the object that closed the column before it. Starting
            // an inner balance there would begin in the middle of that object.
            bool runsOn = false;
            if (!control.fSpecifiedStart) {
                const std::vector<unsigned long> before =
                    getItemsInColumn(static_cast<unsigned long>(k - 1), placeData, page);
                if (!before.empty()) {
                    const goxPlaceData::PlacePositionData& last = placeData.getLastPlacedPositionDataIndexVal(before.back());
                    runsOn = last.sectionObjectID == first.sectionObjectID && last.object == first.object;
                }
            }
            if (!first.resetCount && !runsOn) {
                // Heights are cut to whole units before they are compared: 410.2 and 410.9 count
                // as level, 410.9 and 411.1 do not. The first column that differs is enough to
                // start the inner balance.
                const long height = static_cast<long>(getHeightOfItems(entries, placeData));
                for (int j = k + 1; j <= columns; ++j) {
                    const std::vector<unsigned long> other =
                        getItemsInColumn(static_cast<unsigned long>(j), placeData, page);
                    if (static_cast<long>(getHeightOfItems(other, placeData)) == height)
                        continue;
                    // The inner balance restarts from the object that opens column k, so the
                    // columns already settled are not mounted again.
                    balancing.balanceObject = first.mountObject;
                    balancing.balanceMountSource = first.mountSource;
                    goxTraceFlow::method(GOX_SITE, kBalanceCategory,
                                         "DO INNER BALANCE, USE FIRST OBJECT AS(%ls) mountSource(%ls)",
                                         first.mountObject.getObjectID().c_str(), first.mountSource.c_str());
                    return makeInitialBalanceAttempt(document, placeData, page, L"");
                }
            }
        }
    }
    return finishBalancing(document, placeData);
}

// Works out on which balance page and in which column the area to be remounted begins, stores that
// in fPageToBalanceFrom and fColumnToBalanceFrom, and then makes the first attempt. A run on one
// page takes the column from its positions; a run over several pages searches backwards.
bool goxAutoPlaceHandler2::columnBalancingStart(goxDocument& document, goxPlaceData& placeData,
                                                goxPagePlaceData& page)
{
    ColumnBalanceControl& control = fBalanceControl;
    goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    // Makes the first column finished in this run set fLowestBalanceBottom anew and not compare
    // with the previous run.
    control.fLowestBottomSet = false;
    if (control.fSpecifiedStart) {
        control.fColumnToBalanceFrom = getColumnAtPoint(page, balancing.balanceStartX);
        goxTraceFlow::method(GOX_SITE, kBalanceCategory, "Balancing from a reflow calc column(%d) coord(%f)",
                             control.fColumnToBalanceFrom, balancing.balanceStartX);
    } else {
        control.fColumnToBalanceFrom = 1;
    }
    control.fFirstObjectID.clear();

    if (balancing.currentBalancePage <= 0) {
        control.fPageToBalanceFrom = 0;
        // A run on one page begins in the column of its first placed position: the columns
        // before it hold what came before the run (the run began low on a page whose first
        // columns were full, as in a reused document), and the remount starts from there.
        if (!control.fSpecifiedStart)
            for (int column = 1; column <= static_cast<int>(page.fColumns.size()); ++column)
                if (!getItemsInColumn(static_cast<unsigned long>(column), placeData, page).empty()) {
                    control.fColumnToBalanceFrom = column;
                    break;
                }
        goxTraceFlow::method(GOX_SITE, kBalanceCategory, "no splits overlapping part of balance, pageToBalanceFrom(%d)",
                             0);
    } else if (getItemsInColumn(1, placeData, page).empty()) {
        // With nothing in the first column of the last page there is no object to trace back, so
        // the area is taken to begin on balance page 0.
        control.fPageToBalanceFrom = 0;
        goxTraceFlow::method(GOX_SITE, kBalanceCategory,
                             "PROBLEM: no items found on page. Make roughly first balance guess pageToBalanceFrom(%d) "
                             "last balance page now(%d)",
                             0, balancing.currentBalancePage);
        balancing.lastBalancePage = balancing.currentBalancePage;
        return makeInitialBalanceAttempt(document, placeData, page, control.fFirstObjectID);
    } else {
        // The run spans pages: find where the object standing first on the last page began.
        const std::vector<unsigned long> firstColumn = getItemsInColumn(1, placeData, page);
        // The object at the top of the last page may have started earlier. Remounting only its
        // tail would cut it, so the search below looks for its first position.
        const goxPlaceData::PlacePositionData first = placeData.getLastPlacedPositionDataIndexVal(firstColumn.front());
        control.fFirstObjectID = first.object.getObjectID();
        if (!page.fColumns.empty())
            placeData.setBalanceFirstValues(first, page.fColumns.front());
        goxTraceFlow::method(GOX_SITE, kBalanceCategory,
                             "Multiple balance pages top item last page FIRST OBJECT(%ls) FIRST MOUNT SOURCE(%ls)",
                             balancing.balanceObject.getObjectID().c_str(), balancing.balanceMountSource.c_str());
        control.fBalanceStartPageIndex = page.fPageIndex;
        goxPagePlaceData model = page;
        const int lastPage = balancing.currentBalancePage;
        // matchColumn and matchPage remember where the object was last seen, which is its earliest
        // place found so far; c outlives the loop as the column to balance from.
        int foundPage = -1, matchColumn = -1, matchPage = -1, c = 1;
        bool found = false;
        goxDocumentHelper* helper = document.getHelper();
        // Pages, columns and entries are all walked from last to first, so positions come in
        // reverse order of mounting and the first one of another object marks the beginning of the
        // one sought.
        while (balancing.currentBalancePage > 0 && foundPage == -1) {
            const int previous = model.fPageIndex - 1;
            model = goxPagePlaceData();
            if (helper)
                helper->getColumnData(model, previous, false, {});
            model.fPageIndex = previous;
            // The balance page steps back together with the page model, so the positions searched
            // and the column edges they are tested against belong to the same page.
            placeData.setCurrentBalancePage(balancing.currentBalancePage - 1);
            c = static_cast<int>(model.fColumns.size());
            for (; c >= 1 && foundPage == -1; --c) {
                const std::vector<unsigned long> entries =
                    getItemsInColumn(static_cast<unsigned long>(c), placeData, model);
                bool stopped = false;
                for (size_t e = entries.size(); e > 0 && !stopped; --e) {
                    const goxPlaceData::PlacePositionData& entry = placeData.getLastPlacedPositionDataIndexVal(entries[e - 1]);
                    // An entry counts as part of the object if either its own object or the one it
                    // was mounted for has the id.
                    const bool matches = entry.object.getObjectID() == control.fFirstObjectID ||
                                         entry.mountObject.getObjectID() == control.fFirstObjectID;
                    if (matches) {
                        if (matchColumn == -1) {
                            balancing.balanceStartX = entry.x;
                            balancing.balanceStartY = entry.y;
                        } else if (c == matchColumn && balancing.currentBalancePage == matchPage) {
                            // Within one column the highest position wins; at equal height, to
                            // within 0.001, the leftmost does.
                            if (balancing.balanceStartY > entry.y ||
                                (std::fabs(balancing.balanceStartY - entry.y) < 0.001 && balancing.balanceStartX > entry.x)) {
                                balancing.balanceStartX = entry.x;
                                balancing.balanceStartY = entry.y;
                            } else {
                                found = true;
                                continue;
                            }
                        } else {
                            balancing.balanceStartX = entry.x;
                            balancing.balanceStartY = std::min(balancing.balanceStartY, entry.y);
                        }
                        control.fBalanceStartPageIndex = model.fPageIndex;
                        matchColumn = c;
                        matchPage = balancing.currentBalancePage;
                        found = true;
                        continue;
                    }
                    stopped = true;
                    if (!found) {
                        // The object at the top of the last page did not begin here.
                        foundPage = balancing.currentBalancePage + 1;
                        c = 1;
                    } else {
                        foundPage = balancing.currentBalancePage;
                        // The very last entry of this column is already foreign, so the object has
                        // nothing here and began in the column after it. If column 2 of 3 ends
                        // with another object, c becomes 3. A foreign entry further up means the
                        // object began within this column, and c stays.
                        if (e == entries.size()) {
                            if (c == static_cast<int>(model.fColumns.size())) {
                                foundPage += 1;  // it began at the top of the next page
                                c = 1;
                            } else {
                                c += 1;  // at the top of the next column
                            }
                        }
                    }
                }
                // Leaving by break skips the --c of the loop, so c still names the column chosen
                // above.
                if (foundPage != -1)
                    break;
            }
        }
        // No foreign position was met on the pages searched. The area then begins on the earliest
        // page where the object was seen, or on the last page if it was not seen at all.
        if (foundPage == -1)
            foundPage = found ? matchPage : lastPage;
        // The search moved the current balance page. It must be restored before the first attempt,
        // which measures the last page and compares this number with fPageToBalanceFrom.
        placeData.setCurrentBalancePage(lastPage);
        control.fPageToBalanceFrom = foundPage;
        // If the column loop ran out, c has dropped to 0; the area then begins in column 1.
        control.fColumnToBalanceFrom = c < 1 ? 1 : c;
        goxTraceFlow::method(GOX_SITE, kBalanceCategory,
                             found ? "found split, balance from page(%d) column(%d) object(%ls)"
                                   : "No split, balance from page(%d) column(%d) object(%ls)",
                             foundPage, control.fColumnToBalanceFrom, control.fFirstObjectID.c_str());
    }
    goxTraceFlow::method(GOX_SITE, kBalanceCategory,
                         "about to make first balance attempt, set last balance page to current balance page is (%d)",
                         balancing.currentBalancePage);
    balancing.lastBalancePage = balancing.currentBalancePage;
    return makeInitialBalanceAttempt(document, placeData, page, control.fFirstObjectID);
}

// Sets the first bottom so that the measured height would be shared evenly by the columns. Returns
// false when the area has been removed and awaits its remount, true when balancing was given up.
bool goxAutoPlaceHandler2::makeInitialBalanceAttempt(goxDocument& document, goxPlaceData& placeData,
                                                     goxPagePlaceData& page, const std::wstring& stopObjectID)
{
    ColumnBalanceControl& control = fBalanceControl;
    goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    goxTraceFlow::method(GOX_SITE, kBalanceCategory, "makeInitialBalanceAttempt.\n");
    const int columns = static_cast<int>(page.fColumns.size());
    // Only on the page where the area begins are the columns before it left out; on a later page
    // the area owns the page from column 1.
    const bool startPage = balancing.currentBalancePage == control.fPageToBalanceFrom;
    const int from = startPage ? control.fColumnToBalanceFrom : 1;
    double height = 0;
    // Measured before the removal below, because afterwards the items can no longer be located.
    for (int column = from; column <= columns; ++column)
        height += getHeightOfItems(getItemsInColumn(static_cast<unsigned long>(column), placeData, page), placeData);
    const int share = startPage ? columns - control.fColumnToBalanceFrom + 1 : columns;
    // With columns 2 and 3 sharing, and heights of 300 and 101, the average is 200.5. A share of 0
    // or less gives 0 and avoids the division.
    const double average = share > 0 ? height / share : 0.0;

    if (!removePaginatedItemsFromPage(document, placeData, page, stopObjectID, true, false)) {
        // Nothing of the area stands where its remount would start: taken off, it would never
        // be mounted again. The run stays as it was mounted.
        goxLogMessage::warning(GOX_SITE,
                               "Column balancing of object %ls given up: nothing to remount from in column %d\n",
                               balancing.balanceObject.getObjectID().c_str(), control.fColumnToBalanceFrom);
        giveUpBalancing(placeData);
        return true;
    }

    // On the first balance page the columns start level with the run; on a later page they start
    // at the column top.
    const double top = balancing.lastBalancePage == 0 ? balancing.balanceStartY
                                                      : (page.fColumns.empty() ? page.fTop : page.fColumns.front().fTop);
    // Rounded up, so that the columns together hold at least the measured height. An average of
    // 200.5 under a top of 100 gives 301.
    control.fBalanceBottom = std::ceil(average) + top;
    balancing.balancePageBottom = control.fBalanceBottom;
    goxTraceFlow::method(GOX_SITE, kBalanceCategory, "InitialBalance Use a page bottom of(%f)", control.fBalanceBottom);
    // Applied to the page columns only when the whole run lies on its first page. setColumnBottom
    // counts columns from 0, unlike emptyUsageBelowBalanceTop just after, hence the - 1.
    if (balancing.lastBalancePage == 0)
        for (int column = std::max(control.fColumnToBalanceFrom, 1); column <= columns; ++column)
            page.setColumnBottom(static_cast<uint32_t>(column - 1), control.fBalanceBottom);
    emptyUsageBelowBalanceTop(control.fColumnToBalanceFrom);
    // Counts from 1 and rises with each further bottom tried, whether the one before fitted or
    // failed.
    control.fAttempts = 1;
    // From now on doColumnBalancing judges the mounted attempt and does not measure the area
    // again.
    balancing.balancingActive = true;
    control.fBottomBracketed = false;
    // destLocation is not set here; preMountBalance and postMountBalance move it to the balance
    // start when they receive false.
    return false;
}

// Answers an attempt that ran out of space: it either gives up and returns true, or increases the
// bottom, takes the area off again and returns false. fFailedBottom and fFittingBottom enclose the
// search.
bool goxAutoPlaceHandler2::columnBalancingHasFailed(goxDocument& document, goxPlaceData& placeData,
                                                    goxPagePlaceData& page)
{
    ColumnBalanceControl& control = fBalanceControl;
    goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    goxTraceFlow::method(GOX_SITE, kBalanceCategory, "Run out of space. Attempt(%d)\n", control.fAttempts);
    bool giveUp = false;
    if (control.fAttempts == kMaxBalanceAttempts) {
        goxReportError::method(GOX_SITE, "Tried %d times to balance object %ls, giving up.\n", kMaxBalanceAttempts,
                               placeData.autopageMountObject.getObjectID().c_str());
        giveUp = true;
    } else if (control.fBalanceBottom == control.fFittingBottom) {
        goxReportError::method(GOX_SITE, "Reached the bottom of the page and unable to balance object %ls, giving up.\n",
                               placeData.autopageMountObject.getObjectID().c_str());
        giveUp = true;
    }
    if (giveUp) {
        // What is on the pages stays as the last attempt left it; no event.
        giveUpBalancing(placeData);
        return true;
    }

    // Cleared for the coming mount; left set, it would make doColumnBalancing treat that mount as
    // failed too.
    balancing.outOfSpace = false;
    control.fFailedBottom = control.fBalanceBottom;
    // The first failure opens the search, with the page bottom as its upper end. The step is only
    // a quarter, as the average is expected to be near the right value: a failure at 300 on a page
    // ending at 700 leads to 400.
    if (!control.fBottomBracketed) {
        control.fBottomBracketed = true;
        control.fFittingBottom = page.fBottom;
        control.fBalanceBottom += (control.fFittingBottom - control.fBalanceBottom) * 0.25;
    } else {
        // Later failures go halfway to the upper end: 400 failing below 700 leads to 550, and 550
        // failing leads to 625.
        control.fBalanceBottom += (control.fFittingBottom - control.fBalanceBottom) * 0.5;
        // Close to the upper end the exact value is taken over, so that a failure there meets the
        // equality test above and ends the search.
        if (control.fFittingBottom - control.fBalanceBottom < MIN_BALANCE_GAP)
            control.fBalanceBottom = control.fFittingBottom;
    }
    balancing.balancePageBottom = control.fBalanceBottom;
    goxTraceFlow::method(GOX_SITE, kBalanceCategory, "columnBalancingHasFailed Use a page bottom of(%lf)",
                         control.fBalanceBottom);
    // The same order as after a fitting attempt: free the usage, remove the area, then set the
    // restart location for the next mount.
    emptyUsageBelowBalanceTop(control.fColumnToBalanceFrom);
    removePaginatedItemsFromPage(document, placeData, page, control.fFirstObjectID, false, true);
    control.fRestartMount = true;
    placeData.setDestLocation(control.fRestartLocation);
    ++control.fAttempts;
    return false;
}
