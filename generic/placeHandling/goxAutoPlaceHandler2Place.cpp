// The place location of a pagination run: the page model of the page being filled, the moves the
// mount position rules ask for (next column, new page, a page of a side, the start of the
// document), pages created at the end or inserted with the template's design, and the check
// whether the page's columns differ from the template's.
#include "goxAutoPlaceHandler2.h"
#include "goxDocumentHelper.h"
#include "goxLogMessage.h"

// Moves the run's place location through the columns and pages of the destination document.
// ensurePlaceLocation reads the page model at the current location and applies the position rule;
// where the rule needs another page, the next column data is fetched and the page, column and
// counters are set anew together. While balancing is in its third column model and on its last
// page, the columns read for placing are cut to the balance bottom, which is what this first test
// decides. insertPages and the section start rules give pages their design through
// applyPubTemplateToPage.
bool goxAutoPlaceHandler2::balanceBottomApplies(const goxPlaceData& placeData) const
{
    const goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    return balancing.balancingActive && balancing.currentColumnModel == 3 &&
           balancing.currentBalancePage == balancing.lastBalancePage;
}

// fromColumn counts from 0, and the columns before it keep their own bottom. Outside the last
// balance page the model is left unchanged.
void goxAutoPlaceHandler2::applyBalanceBottom(const goxPlaceData& placeData, goxPagePlaceData& model,
                                              size_t fromColumn) const
{
    if (!balanceBottomApplies(placeData))
        return;
    for (size_t column = fromColumn; column < model.fColumns.size(); ++column)
        model.setColumnBottom(static_cast<uint32_t>(column), fBalanceControl.fBalanceBottom);
}

// Rebuilds the model of the page being filled from the current location. The old model is cleared
// first, so after a false result no stale columns remain from the page before.
bool goxAutoPlaceHandler2::initialisePageData()
{
    fPagePlaceData.clear();
    if (!fDestDoc.getHelper())
        return false;
    if (!fDestDoc.getColumnData(fPagePlaceData, fPlaceData.destLocation, fPlaceData.useFreeSpace))
        return false;
    // The member counts columns from 1: a value of 3 gives index 2, so the first two columns keep
    // their bottoms. Values of 1 and below cut from the first column on.
    const int from = fBalanceControl.fColumnToBalanceFrom;
    applyBalanceBottom(fPlaceData, fPagePlaceData, from > 1 ? static_cast<size_t>(from - 1) : 0);
    return true;
}

// Returns a column number from 1, unlike fColumn, which counts from 0. The left edge has a
// tolerance of 0.5 and the right edge is excluded. With columns 36 to 200 and 212 to 376, x =
// 211.6 gives 2, while x = 205 lies in the gap and falls back to 1.
int goxAutoPlaceHandler2::getColumnAtPoint(const goxPagePlaceData& model, double x)
{
    for (size_t column = 0; column < model.fColumns.size(); ++column)
        if (model.fColumns[column].fLeft <= x + 0.5 && model.fColumns[column].fRight > x)
            return static_cast<int>(column) + 1;
    goxTraceFlow::method(GOX_SITE, "columnBalancing", "CAN'T CALCULATE COLUMN OF POINT ON PAGE!!!!");
    return 1;
}

// Reads the columns at the location and cuts them all where the balance bottom applies. The
// document must have a helper, as it is used without a test.
void goxAutoPlaceHandler2::getAdjustedPageColumnSettings(goxDocument& document, const goxPlaceData& placeData,
                                                         goxPagePlaceData& model) const
{
    model.clear();
    document.getHelper()->getColumnData(model, placeData.destLocation, false);
    applyBalanceBottom(placeData, model, 0);
}

// Sets the location to the top left of the page's first column. If the page yields no columns the
// location stays where it was.
void goxAutoPlaceHandler2::adjustPlaceLocationForNewPage(int pageIndex)
{
    goxDocumentHelper* helper = fDestDoc.getHelper();
    goxPagePlaceData model;
    if (!helper || !helper->getColumnData(model, pageIndex, false, {}) || model.fColumns.empty())
        return;
    const goxLocation point(model.fColumns.front().fLeft, model.fColumns.front().fTop);
    goxTraceFlow::method(GOX_SITE, kAutopageCategory, "setSectionStart(%d) and initial place to point(%lf,%lf)",
                         fCurrentSectionData.fSectionStart, point.x, point.y);
    fPlaceData.setDestLocation(point);
}

// Goes to the page of the next column data and returns its top left corner. On failure the
// location, the page and the counters are unchanged, though the model may not be. On success the
// model describes the page at the new location.
bool goxAutoPlaceHandler2::createPageAndEnsurePlaceLocation(goxPagePlaceData& model, goxLocation& location)
{
    bool created = false;
    if (!fDestDoc.getNextColumnData(model, false, {}, created)) {
        goxLogMessage::error(GOX_SITE, "Problem with createPage for page location");
        return false;
    }
    if (model.fColumns.empty()) {
        goxLogMessage::error(GOX_SITE, "No more column data found for location %ls", location.toString().c_str());
        return false;
    }
    stepBalancePage(model, created, "createPageAndEnsurePlaceLocation Increment current balance page");
    setDestDocPageID(model.fPageIndex);
    fNthOnPage = 0;
    fColumn = 0;
    fNthInColumn = 0;
    location = goxLocation(model.fColumns.front().fLeft, model.fColumns.front().fTop);
    // The model is read again because the one at hand came from the step to the next column, not
    // from the new location.
    model.clear();
    fDestDoc.getColumnData(model, location, false);
    // Asked after stepBalancePage, since the answer depends on the current balance page: the step
    // may just have reached the last one.
    if (balanceBottomApplies(fPlaceData)) {
        applyBalanceBottom(fPlaceData, model, 0);
        fPlaceData.clearLastPlacedPositionData();
    }
    return true;
}

// Counts one page on if the page is new or lies further from the first balance page than the count
// says. With first page index 4 and a count of 1, index 6 gives 2 > 1 and a step to 2, while index
// 5 gives no step unless the page was created. A call adds at most one.
void goxAutoPlaceHandler2::stepBalancePage(const goxPagePlaceData& model, bool created, const char* trace)
{
    goxPlaceData::ColumnBalancingData& balancing = fPlaceData.columnBalancing;
    if (created || model.fPageIndex - balancing.firstBalancePage > balancing.currentBalancePage) {
        fPlaceData.setCurrentBalancePage(balancing.currentBalancePage + 1);
        goxTraceFlow::method(GOX_SITE, "columnBalancing", "%s", trace);
    }
}

// Tells whether the page at the location should change its columns. It can also move the location
// to another page and still return false.
bool goxAutoPlaceHandler2::checkColumnModelChange(goxDocument& document, goxPlaceData& placeData,
                                                  goxCachedDoc& pubTemplate)
{
    const goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    // Before there is a previous column model, the page's columns are kept in the place data, with
    // no balance bottom applied.
    if (balancing.previousColumnModel == 0) {
        goxPagePlaceData first;
        document.getHelper()->getColumnData(first, placeData.destLocation, false);
        placeData.pageColumnModel = first;
    }
    const int current = balancing.currentColumnModel;
    // Model 1 counts only directly after model 3, that is, when balancing has just ended;
    // otherwise models other than 2 and 3 leave here.
    const bool afterBalancing = current == 1 && balancing.previousColumnModel == 3;
    if (current != 2 && current != 3 && !afterBalancing)
        return false;

    goxPagePlaceData pageModel;
    getAdjustedPageColumnSettings(document, placeData, pageModel);
    goxPagePlaceData templateModel;
    pubTemplate.getHelper()->getColumnData(templateModel, placeData.destLocation, false);
    // Stored before the cut below, so the place data keeps the template's own bottoms. The local
    // model is then cut like the page's, so that the balance bottom alone makes no difference
    // between them.
    placeData.templateColumnModel = templateModel;
    applyBalanceBottom(placeData, templateModel, 0);
    goxTraceFlow::method(GOX_SITE, "columnBalancing", "template doc(%ls) column count(%d) page column count(%d)",
                         pubTemplate.getHelper()->getDocumentName().c_str(),
                         static_cast<int>(templateModel.fColumns.size()), static_cast<int>(pageModel.fColumns.size()));
    if (templateModel.columnModelMatches(pageModel))
        return false;

    goxDocumentHelper* helper = document.getHelper();
    // The placed items are looked up by page number, so the index is converted first. A page with
    // nothing placed on it can change its columns freely.
    if (helper->getPlacedItems(helper->getPageNumber(pageModel.fPageIndex)).empty()) {
        goxTraceFlow::method(GOX_SITE, "columnBalancing", "page empty columnModelChanged = TRUE");
        return true;
    }
    goxTraceFlow::method(GOX_SITE, "columnBalancing", "page not empty");
    if (current == 3 || afterBalancing) {
        // A filled page changes only if there is room below the location: with a bottom of 700, y
        // = 650 gives true and y = 700 gives false.
        if (pageModel.fBottom > placeData.destLocation.y + 0.001) {
            goxTraceFlow::method(GOX_SITE, "columnBalancing", "Balancing turned off or balancing columnModelChange = TRUE");
            return true;
        }
        return false;
    }
    // A page that already holds items keeps its columns; the run goes on at the next page instead.
    if (current == 2)
        createPageAndEnsurePlaceLocation(pageModel, placeData.destLocation);
    return false;
}

// Applies one position rule and returns whether the run is now on another page. A move to the next
// column of the same page therefore gives false, as does a lack of column data.
bool goxAutoPlaceHandler2::ensurePlaceLocation(int32_t position)
{
    const long startPage = fDestDocPageID;
    goxPagePlaceData model;
    // A reference, so each assignment to it below moves the run's place location itself.
    goxLocation& location = fPlaceData.destLocation;
    fDestDoc.getColumnData(model, location, false);
    applyBalanceBottom(fPlaceData, model, 0);
    if (model.fColumns.empty()) {
        goxLogMessage::error(GOX_SITE, "No column data found for location %ls", location.toString().c_str());
        return false;
    }
    // A copy, because the model is overwritten when the run moves to another page.
    const goxColumnData first = model.fColumns.front();
    const bool awayFromTopLeft = location.y > first.fTop + 0.005 || location.x > first.fLeft + 0.005;
    // Looks at the model as it is now, so the loop for rules 3 and 4 compares with the page just
    // reached and not with the first one.
    const auto belowOrRight = [&] {
        const goxColumnData& c = model.fColumns.front();
        return location.y > c.fTop || location.x > c.fLeft;
    };

    switch (position) {
    case 1:
        // A location still at the column top needs no move, so the rule doesn't skip an unused
        // column.
        if (location.y <= first.fTop)
            break;
        ++fColumn;
        // With three columns, fColumn going from 0 to 1 stays on the page at its second column;
        // going from 2 to 3 passes the last one and leads to the next column data.
        if (fColumn < static_cast<int>(model.fColumns.size())) {
            const goxColumnData& next = model.fColumns[static_cast<size_t>(fColumn)];
            location = goxLocation(next.fLeft, next.fTop);
            break;
        }
        {
            bool created = false;
            if (fDestDoc.getNextColumnData(model, false, {}, created))
                stepBalancePage(model, created, "ensurePlaceLocation Increment current balance page");
            if (model.fColumns.empty()) {
                goxLogMessage::error(GOX_SITE, "No more column data found for location %ls",
                                     location.toString().c_str());
                return false;
            }
            fNthInColumn = 0;
            fColumn = 0;
            // The count on the page restarts only if the page really changed, while the column and
            // its count have been reset in either case.
            if (model.fPageIndex != fDestDocPageID) {
                setDestDocPageID(model.fPageIndex);
                fNthOnPage = 0;
            }
            if (fPlaceData.columnBalancing.currentColumnModel == 3)
                fPlaceData.clearLastPlacedPositionData();
            location = goxLocation(model.fColumns.front().fLeft, model.fColumns.front().fTop);
        }
        break;
    case 2:
        // At the top left the page counts as new, so the rule applied twice in a row adds no blank
        // page.
        if (awayFromTopLeft)
            createPageAndEnsurePlaceLocation(model, location);
        break;
    case 3:
    case 4: {
        // 3 wants an even page number, 4 an odd one.
        const int wrongParity = position == 3 ? 1 : 0;
        // Goes on until the side is right and the location is at the top left. For rule 3, the top
        // of page 5 leads to page 6; from halfway down page 6 it passes 7 and ends on 8.
        while (true) {
            if (fLocationForced)
                break;
            // The first save position is a limit: once the page has reached it, no more pages are
            // added for the sake of the side.
            if (!fSaveDocPositions.empty() && fDestDocPageID >= fSaveDocPositions.front())
                break;
            goxDocumentHelper* helper = fDestDoc.getHelper();
            const int number = helper ? helper->getPageNumber(static_cast<int>(fDestDocPageID)) : fPageNumber;
            // The remainder of a negative number is negative or zero in C++; adding 2 turns -1
            // into 1, so page -3 counts as odd.
            const bool wrongSide = (number % 2 + 2) % 2 == wrongParity;
            if (!wrongSide && !belowOrRight())
                break;
            // A failed step has to end the loop, as the location would not change and the test
            // would repeat forever.
            if (!createPageAndEnsurePlaceLocation(model, location))
                break;
        }
        break;
    }
    case 5:
    case 6:
    case 7: {
        // The start can be set only while the run is at the top left of the first page. Anywhere
        // else nothing moves, and the flag set here also ends the search for a side under rules 3
        // and 4.
        if (startPage != 0 || awayFromTopLeft) {
            fLocationForced = true;
            break;
        }
        if (position == 5)
            break;
        // 6 starts the section on an even page, 7 on an odd one.
        int& start = fCurrentSectionData.fSectionStart;
        const bool wrongStart = position == 6 ? start % 2 != 0 : start % 2 == 0;
        goxDocumentHelper* helper = fDestDoc.getHelper();
        if (!wrongStart || !helper)
            break;
        // With a start of 1, rule 6 makes it 2. The document must know the new start before the
        // template is applied, because the page is looked up by that number and its side follows
        // from it. The location is taken last, from the columns the page has then.
        ++start;
        helper->setSectionStart(start);
        applyPubTemplateToPage(helper->getPageIndex(start));
        adjustPlaceLocationForNewPage(model.fPageIndex);
        setDestDocPageID(fDestDocPageID);
        break;
    }
    default:
        break;
    }
    return fDestDocPageID != startPage;
}

// The new pages come behind pageIndex and take the indices pageIndex + 1 to pageIndex + count. The
// mount record is told first, even when there is no document to change.
void goxAutoPlaceHandler2::insertPages(long pageIndex, int count)
{
    fMountRecord.insertPages(static_cast<int>(pageIndex), count);
    goxDocumentHelper* helper = fDestDoc.getHelper();
    if (!helper)
        return;
    helper->insertPages(static_cast<unsigned long>(count), pageIndex);
    // Pages inserted before the document's own last page move that page on.
    if (pageIndex + 1 < fOwnPageCount)
        fOwnPageCount += count;
    for (int i = 1; i <= count; ++i)
        applyPubTemplateToPage(static_cast<int>(pageIndex) + i);
    // A page without section data has nothing to pass on, so the list is left as it is.
    if (pageIndex < 0 || static_cast<size_t>(pageIndex) >= fPageSectionData.size())
        return;
    // A copy, since a reference into the list could dangle once the list grows. Entries are added
    // until there is one for each page of the document.
    const SectionData entry = fPageSectionData[static_cast<size_t>(pageIndex)];
    while (fPageSectionData.size() < static_cast<size_t>(helper->getNumPages()))
        fPageSectionData.push_back(entry);
}
