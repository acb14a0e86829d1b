/*
 * Sends the measured size of a placed table part to a table mount plug-in and carries out its
 * answer in the layout. AdaptTableToMountPlugin does this for a part that is already mounted: it
 * measures, asks, and hands back the table to keep. The goxTableRef methods run a loop instead:
 * continuePlace adds rows until the space is used up, callMountPlugin finds the frame that holds
 * the table, and handleMountPlugin asks, inserts or moves the table and calls continuePlace again.
 * The turns share fMountResponse, whose state string goes back with the next request, as well as
 * fPendingTableItem, fRowsPlaced and fFilteredTable. Setting the pending item and its row count
 * therefore has to come before the loop.
 */
#include "goxTableRefMount.h"

#include <map>
#include <sstream>

#include <algorithm>

#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVACommandSequence.h"
#include "goxKOVALogicEvent.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxObjectDetailSelector.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItemHelper.h"
#include "goxPageItemTable.h"
#include "goxPageItemText.h"
#include "goxPageItemTextHelper.h"
#include "goxPerformance.h"
#include "goxReportError.h"
#include "goxTableRef.h"
#include "goxUpdateCounts.h"
#include "goxPagePlaceData.h"

namespace {

const char* const kMountCategory = "TableMountPlugin";
const char* const kMountUnitTestCategory = "writeTableForUnitTest";

// The name a unit test script gives an action, and the word the summary trace uses.
const char* actionName(int action)
{
    // Indexed by the numeric action value, so the order must follow the action enumeration and
    // stay in step with the words in actionWord. Value 0 gives Restart, 6 gives error, and 7 or -1
    // falls through to the default text.
    static const char* const names[] = {"Restart", "TryThis", "TryInNewColumn", "ContinueWithThis",
                                        "ContinueInNewColumn", "Done", "error"};
    return action >= 0 && action <= 6 ? names[action] : "default???";
}

const char* actionWord(int action)
{
    static const char* const words[] = {"restart", "retry", "retry-next", "continue", "continue-next", "done", "error"};
    return action >= 0 && action <= 6 ? words[action] : "default???";
}

// Joins the values with commas and no trailing separator: 12.5 and 8 become "12.5,8", and an empty
// list becomes an empty string. The stream's default precision keeps six significant digits, so
// 123.4567 is written as 123.457.
std::wstring joinedValues(const std::vector<double>& values)
{
    std::wostringstream out;
    for (size_t i = 0; i < values.size(); ++i)
        out << (i ? L"," : L"") << values[i];
    return out.str();
}

}  // namespace

// Writes an exchange to the log in two independent forms, each under its own debug category. Call
// it after the response has been corrected, so that the trace shows the action that is acted on.
void goxTableRef::traceTableMountResponse(const goxTableMount::Request& request,
                                          const goxTableMount::Response& response)
{
    const int rows = static_cast<int>(response.table.fRows.size());
    const int columns = static_cast<int>(response.table.fColumns.size());
    // This form is script source for a unit test: the request becomes the input arrays and
    // arguments, the response the expected reply with its row and column counts.
    if (goxLog::it()->isOn(goxLog::debug, kMountUnitTestCategory)) {
        const std::wstring lists = L"rowHeights = new Double[]{" + joinedValues(request.rowHeights) +
                                   L"};\ncolWidths = new Double[]{" + joinedValues(request.colWidths) + L"};";
        goxTraceFlow::method(GOX_SITE, kMountUnitTestCategory,
                             "\n%ls\nstateString = checkState(getPaginationState(paginationPlugin, table, stateString, "
                             "rowHeights, colWidths, %f, %f, %f), PaginationReply.%s, %d, %d);",
                             lists.c_str(), request.frameWidth, request.frameHeight, request.pageColumnHeight,
                             actionName(response.action), rows, columns);
    }
    if (goxLog::it()->isOn(goxLog::debug, kMountCategory))
        goxTraceFlow::method(GOX_SITE, kMountCategory,
                             "tableMount response %ls (%s) \n           response.fTable rows %d / cols %d\n"
                             "           request rowCount %d, state %ls\n",
                             response.state.c_str(), actionWord(response.action), rows, columns,
                             static_cast<int>(request.rowHeights.size()), request.state.c_str());
}

// Each call gets a fresh adaptor, so measurements do not carry over. What survives between calls
// is fMountResponse in this object, which supplies the state and the starting table of the next
// call.
goxTable goxTableRef::getTableAdaptedToMountPlugin(const goxPageItemTable* item, const unsigned long* maxRows)
{
    AdaptTableToMountPlugin adaptor(*this);
    return adaptor.processMountedTable(item, maxRows);
}

AdaptTableToMountPlugin::AdaptTableToMountPlugin(goxTableRef& ref) : fRef(&ref) {}

AdaptTableToMountPlugin::~AdaptTableToMountPlugin() = default;

// Fills fRequest with the measurements of the part, fStartingTable with the table to cut from, and
// fDetailRequest with the object to ask about. On false some of these may be filled and others
// not, so the caller must not go on to ask().
bool AdaptTableToMountPlugin::init(const goxPageItemTable* tableItem, const unsigned long* maxRows)
{
    goxPageItemTableHelper* table = tableItem ? tableItem->getTableHelper() : nullptr;
    if (!table) {
        goxLogMessage::error(GOX_SITE, "Invalid argument\n");
        return false;
    }
    if (!fDocument)
        fDocument = goxPageFactory::getDocument(const_cast<goxPageItemTable*>(tableItem));
    // The text item built below receives this pointer through release(), so it is given a clone
    // and the helper inside tableItem stays with its owner.
    std::unique_ptr<goxPageItemHelper> frame =
        tableItem->getHelper() ? tableItem->getHelper()->clone() : std::unique_ptr<goxPageItemHelper>();
    const goxDocumentHelper* document = fDocument ? fDocument->getHelper() : nullptr;
    if (!document || !frame) {
        goxLogMessage::error(GOX_SITE, "Invalid objects derived - should never happen!\n");
        return false;
    }
    goxPageItemText text(frame.release(), tableItem->createTextHelper(), nullptr);

    const int page = table->getPartPageIndex();
    const unsigned long rowCount = table->getPartRowCount();
    goxTraceFlow::method(GOX_SITE, kMountCategory, "adapting for page %d, mounted table has %d rows\n", page,
                         static_cast<int>(rowCount));

    goxPagePlaceData pageData;
    // A part on no page reports a negative index; page 0 then supplies the column model.
    document->getBasicPagePlaceData(pageData, page < 0 ? 0 : page);
    double left = 0, top = 0, right = 0, bottom = 0;
    text.getLocation(left, top, right, bottom, true, false);

    fRequest.colWidths.clear();
    fRequest.rowHeights.clear();
    fRequest.frameWidth = right - left;
    fRequest.frameHeight = bottom - top;
    // The state of the previous answer is sent back, which is how the plug-in can tell where in
    // the table this part stands.
    fRequest.state = fRef->fMountResponse.state;
    fRequest.mountedOnLeftPage = pageData.fLeftPage;
    fRequest.nextMountIsLeftPage = pageData.fLeftPage;
    if (pageData.fColumns.empty()) {
        // A page without a column model gives no column height and no side for the next part.
        goxLogMessage::warning(GOX_SITE, "Table part on page %d without columns\n", page);
        fRequest.pageColumnHeight = 0.0;
    } else {
        fRequest.pageColumnHeight = pageData.fColumns.front().fBottom - pageData.fColumns.front().fTop;
        // A part that reaches into the last column is followed by one on the facing page. With
        // columns starting at 50 and 300 on a left page, a right edge of 280 keeps the next part
        // on the left page, while 500 puts it on the right one.
        if (right >= pageData.fColumns.back().fLeft)
            fRequest.nextMountIsLeftPage = !pageData.fLeftPage;
    }
    // The conversion works in place, so it has to come after the comparison above, which needs the
    // frame edge and the column edge in the same unit.
    document->convertGOXToMillimetres(fRequest.frameWidth);
    document->convertGOXToMillimetres(fRequest.frameHeight);
    document->convertGOXToMillimetres(fRequest.pageColumnHeight);

    // A null maxRows means no limit; otherwise measuring stops at the smaller of the two counts.
    for (unsigned long i = 0; i < rowCount && (!maxRows || i < *maxRows); ++i) {
        double height = table->getPartRowHeight(i);
        document->convertGOXToMillimetres(height);
        fRequest.rowHeights.push_back(height);
    }
    if (table->isLastFrame()) {
        // The rows of the table that this last part does not show (the extra empty row aside)
        // are sent as rows of no height.
        const goxTableRef stored(table->getXMLElement(), nullptr);
        // With 5 rows in the part and 8 in the table, the last one being the extra empty row, rows
        // drops to 7 and two zero heights are added.
        long rows = table->getNumRows();
        if (stored.hasEmptyLastRow())
            --rows;
        for (long i = static_cast<long>(rowCount); i < rows; ++i)
            fRequest.rowHeights.push_back(0.0);
    }

    // The map sorts the widths by column, whatever order the cells come in. The first cell with a
    // positive width settles its column; a column without width is tried again at its next cell
    // and left out if none has one.
    std::map<int, double> widths;
    for (std::unique_ptr<goxPageItem> cell = table->firstItem(); cell; cell = table->nextItem()) {
        const int column = table->getIteratorCol();
        if (column < 0 || widths.count(column))
            continue;
        double width = table->getColWidth(column);
        if (width > 0) {
            document->convertGOXToMillimetres(width);
            widths[column] = width;
        }
    }
    for (const auto& [column, width] : widths)
        fRequest.colWidths.push_back(width);
    // Taken from the highest column index and not from the number of widths: with columns 0, 1 and
    // 3 measured, three widths are sent but four columns count as shown.
    fColumnsShown = widths.empty() ? 0 : static_cast<unsigned long>(widths.rbegin()->first) + 1;

    // After Done the table is read afresh through getValue. After any other action the table of
    // the last answer is the one in the layout, so the work goes on from there.
    if (fRef->fMountResponse.action == goxTableRef::kDone)
        fRef->getValue(fStartingTable, &text);
    else
        fStartingTable = fRef->fMountResponse.table;
    goxTraceFlow::method(GOX_SITE, kMountCategory, "fStartingTable is %d / %d",
                         static_cast<int>(fStartingTable.fRows.size()),
                         static_cast<int>(fStartingTable.fColumns.size()));

    fDetailRequest = goxObjectDetailRequest(fRef->getWorkspaceID(), fRef->getContextID(), fRef->getObjectRef(),
                                            fRef->getContextID(), fRef->getVersionObjectID(), L"");
    // The selector belongs to fDetailRequest, so filling it in changes the request that ask()
    // sends.
    goxObjectDetailSelector* selector = fDetailRequest.setGetObjectDetails();
    if (!selector) {
        goxReportError::method(GOX_SITE, "callMountPlugin - check should never be reached.");
        return false;
    }
    selector->tables.insert(goxAttribID::Factory::createNoSource(fRef->getAttribID()));
    selector->assetForm = goxObjectRetrievalInterface::it()->getImageType();
    selector->tableForm = 2;
    return true;
}

// Makes one round trip with the current fRequest and overwrites fMountResponse. Anything still
// needed from the previous answer must be copied before the call.
void AdaptTableToMountPlugin::ask()
{
    goxTableMount::Response answer = goxObjectRetrievalInterface::it()->tableMounted(fDetailRequest, fRequest);
    // A call that failed, or went unsent for want of a login, comes back as Done with an empty
    // status; it must not pass for the plug-in's verdict.
    if (answer.status != goxDBInterface::getOKString())
        answer.action = goxTableRef::kError;
    goxTableMount::Response& kept = fRef->fMountResponse;
    kept.status = answer.status;
    kept.state = answer.state;
    kept.table = std::move(answer.table);
    kept.action = answer.action;
}

// Returns the table this part should hold. An empty table can mean a failed init, a move to a new
// column or an error; fMountResponse.action tells the last two apart.
goxTable AdaptTableToMountPlugin::processMountedTable(const goxPageItemTable* tableItem, const unsigned long* maxRows)
{
    if (!init(tableItem, maxRows))
        return goxTable();
    goxTableMount::Response& response = fRef->fMountResponse;
    ask();
    // Done and error need no table, but the other actions work with the one supplied. An answer
    // without rows or columns is turned into an error here, before the trace and the switch see
    // it.
    if (response.action != goxTableRef::kDone && response.action != goxTableRef::kError &&
        (response.table.fColumns.empty() || response.table.fRows.empty())) {
        response.action = goxTableRef::kError;
        response.state = L"Invalid table supplied from server";
    }
    goxTableRef::traceTableMountResponse(fRequest, response);

    switch (response.action) {
    case goxTableRef::kTryThis:
        // The copy must be made before the second ask(), which replaces response.table. The second
        // request repeats the same measurements with the new state, so the method returns the
        // first answer's table while the action, state and table of the second are kept for the
        // next call.
        fStartingTable = response.table;
        fRequest.state = response.state;
        ask();
        goxTableRef::traceTableMountResponse(fRequest, response);
        return fStartingTable;
    // Nothing is to be shown in this column, so the part gets an empty table; the answer's state
    // and table remain in fMountResponse.
    case goxTableRef::kTryInNewColumn:
        return goxTable();
    case goxTableRef::kContinueWithThis:
    case goxTableRef::kContinueInNewColumn:
    case goxTableRef::kDone:
        // The rows and columns this part showed; a column measured without width in the middle
        // does not cost the last one.
        return fStartingTable.getSubTable(static_cast<unsigned long>(fRequest.rowHeights.size()), fColumnsShown);
    default:
        goxLogMessage::warning(GOX_SITE, "table pagination plugin didn't return a good value (%d) - why?\n",
                               static_cast<int>(response.action));
        return goxTable();
    }
}

// ---- the mount loop ----

namespace {

const char* const kTagCategory = "goxTableRef";
const char* const kMountTableCategory = "Table";
const wchar_t* const kSequenceKey = L"0xa7a00kKOVALogicTableRefCmdKey";
// Turns that may be open at once, nested through continuePlace and callMountPlugin.
constexpr int kMaxNestedTurns = 49;

// The turns of the loop open at the moment. Counted through a scope, so that an exception
// passing through a turn does not leave the count raised.
int& openTurns()
{
    // One counter serves all goxTableRef objects, so turns of different tables that are nested in
    // each other add up.
    static int count = 0;
    return count;
}

class TurnCount {
public:
    TurnCount() { ++openTurns(); }
    ~TurnCount() { --openTurns(); }
    // A copy would lower the count a second time without having raised it.
    TurnCount(const TurnCount&) = delete;
    TurnCount& operator=(const TurnCount&) = delete;
};

// The column model of the frame's page; false for a frame on no page or a page without columns,
// whose measures would rest on columns that are not there.
bool pageColumns(goxDocument& document, const goxPageItemText& frame, goxPagePlaceData& page)
{
    const int index = frame.getHelper() ? frame.getHelper()->getPageIndex() : -1;
    return index >= 0 && document.getHelper() && document.getHelper()->getBasicPagePlaceData(page, index) &&
           !page.fColumns.empty();
}

}  // namespace

// Forgets the last answer, so the next request carries the state of a default Response and not
// that of an earlier run.
void goxTableRef::resetMountPlugin()
{
    fMountResponse = goxTableMount::Response();
}

// Hands over the part the loop works on. rowsPlaced must be the number of rows of the filtered
// table already in it, because continuePlace adds from that index onwards. With a null part
// continuePlace adds nothing and just reports isFullyPlaced().
void goxTableRef::setPendingTableItem(std::unique_ptr<goxPageItemTable> part, unsigned long rowsPlaced)
{
    fPendingTableItem = std::move(part);
    fRowsPlaced = rowsPlaced;
}

// Measures the table part in the frame, asks either the script plug-in or the server, and corrects
// the answer before returning it. It does not touch fMountResponse; storing the answer is left to
// the caller. With dropExtraRow it also changes the layout by deleting the extra row.
goxTableMount::Response goxTableRef::getTableMountResponse(goxDocument& document, goxPageItemText& frame,
                                                           const std::wstring& state, bool dropExtraRow)
{
    goxTableMount::Response answer;
    goxTableMount::Request request;
    const goxDocumentHelper* helper = document.getHelper();
    goxPagePlaceData page;
    // Without a page and its columns nothing can be measured, so no request goes out and a default
    // answer is returned.
    if (!helper || !pageColumns(document, frame, page))
        return answer;

    double left = 0, top = 0, right = 0, bottom = 0;
    frame.getLocation(left, top, right, bottom, true, false);
    request.frameWidth = right - left;
    request.frameHeight = bottom - top;
    request.pageColumnHeight = page.fColumns.front().fBottom - page.fColumns.front().fTop;
    request.state = state;
    request.mountedOnLeftPage = page.fLeftPage;
    request.nextMountIsLeftPage = right >= page.fColumns.back().fLeft ? !page.fLeftPage : page.fLeftPage;
    helper->convertGOXToMillimetres(request.frameWidth);
    helper->convertGOXToMillimetres(request.frameHeight);
    helper->convertGOXToMillimetres(request.pageColumnHeight);

    const goxTable& table = fFilteredTable.getTable();
    std::vector<double> oldWidths;
    double usedHeight = 0.0;
    if (std::unique_ptr<goxPageItemTable> part = getTableFromFrame(&frame)) {
        goxPageItemTableHelper* partHelper = part->getTableHelper();
        for (size_t i = 0; partHelper && i < table.fColumns.size(); ++i) {
            double width = partHelper->getColWidth(static_cast<int>(i));
            // Stored before the conversion, which changes width in place: oldWidths keeps the
            // layout's own unit for putting the widths back later, while the request gets
            // millimetres.
            oldWidths.push_back(width);
            helper->convertGOXToMillimetres(width);
            request.colWidths.push_back(width);
            // Columns merged into this one are sent with no width, so that the list still covers
            // them: a width of 30 with two merged columns becomes 30, 0, 0. The lower bound of 0
            // matters because a negative count cast to size_t would be huge.
            request.colWidths.insert(request.colWidths.end(),
                                     static_cast<size_t>(std::max(0, table.fColumns[i].fMergedColumns)), 0.0);
        }
        unsigned long rows = partHelper ? partHelper->getPartRowCount() : 0;
        // With 6 rows placed and 7 in the part, the seventh is the extra one: rows 6 to 7 are
        // deleted if asked for, and either way 6 rows are measured.
        if (rows > fRowsPlaced) {
            // The part ends with the extra row that marks more to come: not measured, and gone
            // unless a first placement keeps it for the rows still to be added.
            if (dropExtraRow)
                partHelper->deleteRows(rows - 1, rows);
            --rows;
        }
        for (unsigned long i = 0; i < rows; ++i) {
            double height = partHelper->getPartRowHeight(i);
            helper->convertGOXToMillimetres(height);
            request.rowHeights.push_back(height);
            usedHeight += height;
            // Rows left out after this one are reported with no height, as with merged columns. A
            // row of 12 mm followed by two ignored rows gives 12, 0, 0.
            const int32_t dropped = i < table.fRows.size() ? table.fRows[i].fIgnoredRowsAfter : 0;
            request.rowHeights.insert(request.rowHeights.end(), static_cast<size_t>(std::max(0, dropped)), 0.0);
        }
    }

    // A script plug-in fills the local answer through the pointer given to setMountInfo. This
    // branch returns before the server call, so the checks on status, table and height further
    // down do not apply to it.
    if (table.fUseMountPlugin) {
        fFilteredTable.setMountInfo(request, &answer);
        goxKOVALogicEvent::it().performTableMountPlugin(&frame, fFilteredTable);
        traceTableMountResponse(request, answer);
        return answer;
    }

    goxObjectDetailRequest object(getWorkspaceID(), getContextID(), getObjectRef(), getContextID(),
                                  getVersionObjectID(), L"");
    if (goxObjectDetailSelector* selector = object.setGetObjectDetails()) {
        selector->tables.insert(goxAttribID::Factory::createNoSource(getAttribID()));
        selector->assetForm = goxObjectRetrievalInterface::it()->getImageType();
        selector->tableForm = 2;
    } else {
        goxReportError::method(GOX_SITE, "callMountPlugin - check should never be reached.");
    }
    answer = goxObjectRetrievalInterface::it()->tableMounted(object, request);
    // A call that failed or went unsent is no verdict of the plug-in.
    if (answer.status != goxDBInterface::getOKString())
        answer.action = kError;
    if (answer.action != kDone && answer.action != kError) {
        if (answer.table.fColumns.empty() || answer.table.fRows.empty()) {
            answer.action = kError;
            answer.state = L"Invalid table supplied from server";
        } else if (answer.action == kTryInNewColumn && usedHeight >= request.pageColumnHeight) {
            answer.action = kError;
            answer.state = L"Server asked for next but table is full page height";
            goxShowAlert::method(GOX_SITE, "0xa7a00kKOVATableRetryNextFullPage", goxLog::error);
        }
    }
    if (answer.status.find(L"calcColumnWidthsReset") != std::wstring::npos) {
        // Widths are put back by position, so the counts must agree. Merged columns have no entry
        // in oldWidths, which makes it comparable with fColumns, unlike request.colWidths.
        if (oldWidths.size() == answer.table.fColumns.size()) {
            for (size_t i = 0; i < oldWidths.size(); ++i) {
                answer.table.fColumns[i].fWidth.fUnit = 3;
                answer.table.fColumns[i].fWidth.fSize = oldWidths[i];
                goxTraceFlow::method(GOX_SITE, kMountTableCategory, "Restored %d width to %f\n", static_cast<int>(i),
                                     oldWidths[i]);
            }
        } else if (answer.action != kDone && answer.action != kError) {
            goxLogMessage::warning(GOX_SITE, "Table column count does not match (old %d, new %d)\n",
                                   static_cast<int>(oldWidths.size()),
                                   static_cast<int>(answer.table.fColumns.size()));
        }
    }
    traceTableMountResponse(request, answer);
    return answer;
}

// Runs one turn: asks about the table in frames[index], stores the answer and carries it out.
// Inserting a new part leads into continuePlace, which may start another turn inside this one, so
// members can have changed several times by the time it returns.
void goxTableRef::handleMountPlugin(goxDocument& document, std::vector<std::unique_ptr<goxPageItemText>>& frames,
                                    unsigned long index, MountState state, goxPageItemText* text)
{
    goxPerformance::Item timer(goxPerformance::FUNCTION_STATE, std::string("handleMountPlugin"));
    // Copied because the next assignment replaces fMountResponse. It is needed to undo a state
    // change when the answer is not carried out, and to be stored with the table that results from
    // it.
    const std::wstring requestState = fMountResponse.state;
    goxTraceFlow::method(GOX_SITE, kTagCategory, "table %ls, index: %d, state %ls\n", getAttribID().getID().c_str(),
                         static_cast<int>(index), requestState.c_str());
    fMountResponse = getTableMountResponse(document, *frames[index], requestState, state != kMounting);

    const TurnCount turn;
    // The turn counts itself: 49 nested turns go through and the 50th stops here. Its answer is
    // already stored in fMountResponse, but the layout is not changed.
    if (openTurns() > kMaxNestedTurns) {
        goxLogMessage::error(GOX_SITE, "Call count passed 50 - ignoring");
        return;
    }
    const bool last = index + 1 >= frames.size();
    // The table in the next frame is out of date once the plug-in wants to go on, so it is removed
    // before new rows are inserted. A split leaves it alone, and !last keeps index + 1 within the
    // list.
    if (state != kSplitting && fMountResponse.action != kDone && !last)
        deleteTableInFrame(frames[index + 1].get());

    goxPageItemTableHelper* helper = fPendingTableItem ? fPendingTableItem->getTableHelper() : nullptr;
    if (!helper)
        return;
    // The extra row at the end would otherwise stand between the rows already placed and those to
    // come. Row and flag must change together, and the flag takes effect in the layout through
    // setXMLElement.
    if (fMountResponse.action == kContinueWithThis) {
        goxTableRef stored(helper->getXMLElement(), nullptr);
        if (stored.hasEmptyLastRow()) {
            const unsigned long rows = static_cast<unsigned long>(helper->getNumRows());
            goxTraceFlow::method(GOX_SITE, kTagCategory, "Deleting empty last row %d\n", static_cast<int>(rows) - 1);
            if (rows > 0)
                helper->deleteRows(rows - 1, rows);
            stored.setHasEmptyLastRow(false);
            helper->setXMLElement(stored);
        }
    }
    // Read after the deletion above, which can move the end of the table.
    unsigned long start = 0, end = 0;
    if (!helper->getPositionRange(start, end))
        return;
    long insertAt = static_cast<long>(end);

    if (fMountResponse.action == kContinueInNewColumn) {
        // While mounting, the table is not yet carried on in another frame. Putting the old state
        // back means the next request asks the same question again.
        if (state == kMounting) {
            goxTraceFlow::method(GOX_SITE, kTagCategory, "state reset - mounting (continue-next) and not splitting\n");
            fMountResponse.state = requestState;
            return;
        }
        if (goxPageItemTextHelper* textHelper = frames[index]->getPageItemTextHelper())
            textHelper->addBreakChar(static_cast<long>(end), goxPageItemTextHelper::kDefaultBreak);
        // The break takes one position: with the table ending at 120 the break goes in at 120 and
        // the next part at 121.
        insertAt = static_cast<long>(end) + 1;
        if (index + 1 < frames.size())
            ++index;
        else
            goxLogMessage::debug(GOX_SITE, "Table plugin requested next but doesn't exist - ignored");
        // The move to the next column is done, so what remains is the same insertion as for a
        // plain continue.
        fMountResponse.action = kContinueWithThis;
    }

    switch (fMountResponse.action) {
    case kTryInNewColumn: {
        // The state goes back to that of the request here too. In the last frame there is nowhere
        // to move to and the turn ends; otherwise the move goes ahead.
        if (state == kMounting) {
            goxTraceFlow::method(GOX_SITE, kTagCategory, "state reset - mounting\n");
            fMountResponse.state = requestState;
            if (last)
                return;
        }
        // The break goes before the table. If the table starts at 40 after a paragraph return,
        // position 39 is replaced and the table stays at 40; without a return the break is
        // inserted at 40 and the table moves to 41.
        if (goxPageItemTextHelper* textHelper = frames[index]->getPageItemTextHelper()) {
            const long at = static_cast<long>(start);
            if (at == 0) {
                textHelper->addBreakChar(0, goxPageItemTextHelper::kDefaultBreak);
            } else if (textHelper->getText(at - 1, at, false) == L"\r") {
                // The paragraph return before the table becomes the break.
                textHelper->deleteText(at - 1, at);
                textHelper->addBreakChar(at - 1, goxPageItemTextHelper::kDefaultBreak);
            } else {
                textHelper->addBreakChar(at, goxPageItemTextHelper::kDefaultBreak);
            }
        }
        // The positions are read again because the break may have shifted the table. Without a
        // next frame the break stays in the text, the old state returns and the pending part is
        // kept.
        if (!helper->getPositionRange(start, end) || index + 1 >= frames.size()) {
            goxLogMessage::info(GOX_SITE, "Table plugin requested next but doesn't exist - breaking to split etc");
            fMountResponse.state = requestState;
            return;
        }
        ++index;
        [[fallthrough]];
    }
    case kTryThis:
        // The new table replaces the placed one, so the old part is removed and the insertion
        // point goes back from its end to its start.
        helper->deleteToTableEnd();
        insertAt = static_cast<long>(start);
        [[fallthrough]];
    case kContinueWithThis: {
        if (index >= frames.size()) {
            goxLogMessage::error(GOX_SITE, "Invalid frame for table pagination plugin mount");
            fPendingTableItem.reset();
            return;
        }
        // This reference points into fMountResponse, which a nested turn started by continuePlace
        // replaces. Do not use it after those calls.
        goxTable& table = fMountResponse.table;
        transformTableForGOX(table, frames[index].get());
        setVariableSizes(table, frames[index].get());
        // Checked a second time because the two calls above change the table in place and may
        // leave it without rows or columns.
        if (table.fColumns.empty() || table.fRows.empty()) {
            goxLogMessage::error(GOX_SITE, "Table is invalid after transforming for GOX %ls\n",
                                 fMountResponse.state.c_str());
            fPendingTableItem.reset();
            return;
        }
        unsigned long rows = 0;
        // Asks for the first range with no height to spare; the remaining rows are added by
        // continuePlace, which measures the space as it goes.
        getMountRange(table, 0, rows, 0);
        // Stores the state that was sent, which led to this table, and not the one in the answer,
        // which belongs to the next request.
        setAttrValue(PLUGIN_STATE_KEY, requestState);
        goxPageItemTextHelper* textHelper = frames[index]->getPageItemTextHelper();
        std::unique_ptr<goxPageItemTable> part =
            textHelper ? textHelper->insertTableFragment(table, *this, insertAt, rows, rows == table.fRows.size(),
                                                         table.fStrokeDrawingOrder)
                       : nullptr;
        goxUpdateCounts::it()->addProcessedItem(part.get());
        // Replaces the old part, so helper, which was taken from it, must not be used from here
        // on.
        fPendingTableItem = std::move(part);
        fRowsPlaced = rows;
        // continuePlace takes its rows from fFilteredTable, so the server's table has to be put
        // there first. With a script plug-in fFilteredTable is left as it is.
        if (!table.fUseMountPlugin)
            fFilteredTable = goxFilteredTable(table);
        if (state == kUpdating) {
            goxPageItemTableHelper* partHelper = fPendingTableItem ? fPendingTableItem->getTableHelper() : nullptr;
            // The new part may sit in another frame than text, so the frame is taken from the part
            // itself. owner has to live until continuePlace returns, since a bare pointer is
            // passed.
            std::unique_ptr<goxPageItemText> owner = partHelper ? partHelper->getOwner() : nullptr;
            continuePlace(kUpdating, owner.get());
        } else {
            continuePlace(state, text);
        }
        return;
    }
    case kDone:
        // Dropping the pending part ends the loop: the enclosing calls and later ones find no
        // helper and add no more rows.
        fPendingTableItem.reset();
        return;
    case kError:
        goxLogMessage::error(GOX_SITE, "Error state from server in call tableMounted %ls\n",
                             fMountResponse.state.c_str());
        fPendingTableItem.reset();
        return;
    default:
        return;
    }
}

// Returns true when a turn was run, whatever the plug-in answered, and false when the conditions
// for asking are not met.
bool goxTableRef::callMountPlugin(std::vector<std::unique_ptr<goxPageItemText>>& frames, unsigned long index,
                                  goxPageItemText* text, MountState state)
{
    goxPerformance::Item timer(goxPerformance::FUNCTION_STATE, std::string("callMountPlugin"));
    goxPageItemTableHelper* helper = fPendingTableItem ? fPendingTableItem->getTableHelper() : nullptr;
    if (!helper || !fFilteredTable.getTable().usesMountPlugin() || index >= frames.size())
        return false;
    // When a split follows an answer that asked for a new column, the table is expected to begin
    // in the next frame, so the position check below must not stop the turn.
    const bool movesOn = state == kSplitting &&
                         (fMountResponse.action == kTryInNewColumn || fMountResponse.action == kContinueInNewColumn);
    if (index + 1 < frames.size() && !movesOn) {
        long first = 0, lastIndex = 0, storyLast = 0;
        unsigned long start = 0, end = 0;
        if (goxPageItemTextHelper* next = frames[index + 1]->getPageItemTextHelper()) {
            next->getTextRange(first, lastIndex, storyLast, nullptr, nullptr);
            if (helper->getPositionRange(start, end) && static_cast<long>(start) >= first)
                return false;  // the table already begins in the next frame
        }
    }
    std::unique_ptr<goxDocument> document = goxPageFactory::getDocument(frames[index].get());
    if (!document || !document->getHelper()) {
        goxLogMessage::error(GOX_SITE, "Failed to obtain document from page item");
        return false;
    }
    goxPagePlaceData page;
    // Checked before the turn because getTableMountResponse would give a default answer for such a
    // page, and handleMountPlugin would store it over the last real one.
    if (!pageColumns(*document, *frames[index], page)) {
        goxLogMessage::error(GOX_SITE, "Table part is on no page with columns - no mount plug-in turn\n");
        return false;
    }
    handleMountPlugin(*document, frames, index, state, text);
    return true;
}

// Looks for the frame in which the pending table starts and runs the turn there. With
// notInLastFrame it declines when that is the last frame of the story, as no frame follows to take
// the rest.
bool goxTableRef::callMountPlugin(goxPageItemText* text, MountState state, bool notInLastFrame)
{
    goxPageItemTableHelper* helper = fPendingTableItem ? fPendingTableItem->getTableHelper() : nullptr;
    if (!fFilteredTable.getTable().usesMountPlugin() || !helper)
        return false;
    std::unique_ptr<goxPageItemTextHelper> story = helper->createTextHelper();
    unsigned long start = 0, end = 0;
    if (!story || !helper->getPositionRange(start, end))
        return false;
    std::vector<std::unique_ptr<goxPageItemText>> frames;
    long found = -1;
    for (const goxPageItemIDData& id : story->getParts()) {
        std::unique_ptr<goxPageItem> item = goxPageFactory::getPageItem(id, -1);
        auto* frame = dynamic_cast<goxPageItemText*>(item.get());
        if (!frame)
            continue;
        // frame and item point to the same object; item gives it up so that the list alone deletes
        // it.
        item.release();
        frames.emplace_back(frame);
        // Frames after the match are still collected, because the turn looks at the next frame and
        // may move into it.
        if (found >= 0 || !frame->getPageItemTextHelper())
            continue;
        long first = 0, last = 0, storyLast = 0;
        frame->getPageItemTextHelper()->getTextRange(first, last, storyLast, nullptr, nullptr);
        // The end is exclusive: for a frame covering 10 to 25, a table starting at 24 is in it and
        // one starting at 25 belongs to the next.
        if (first <= static_cast<long>(start) && static_cast<long>(start) < last)
            found = static_cast<long>(frames.size()) - 1;
    }
    if (found < 0 || (notInLastFrame && static_cast<size_t>(found) + 1 == frames.size()) ||
        !frames[static_cast<size_t>(found)]->getHelper() ||
        frames[static_cast<size_t>(found)]->getHelper()->getPageIndex() < 0)
        return false;
    return callMountPlugin(frames, static_cast<unsigned long>(found), text, state);
}

bool goxTableRef::continuePlace(goxPageItemText* text)
{
    return continuePlace(kMounting, text);
}

// Adds rows from fRowsPlaced onwards, group by group, while space remains, and then lets the
// plug-in decide how to go on. Without a plug-in the frame's free height alone sets the limit. The
// result comes from isFullyPlaced(), except for the early exits that return false.
bool goxTableRef::continuePlace(MountState state, goxPageItemText* text)
{
    goxPageItemTableHelper* helper = fPendingTableItem ? fPendingTableItem->getTableHelper() : nullptr;
    if (!helper)
        return isFullyPlaced();
    const goxTable& table = fFilteredTable.getTable();
    // Stays fixed while fRowsPlaced advances, so getRemainingSpace measures from the same row
    // throughout this call.
    const unsigned long start0 = fRowsPlaced;
    const unsigned long total = static_cast<unsigned long>(table.fRows.size());
    unsigned long placed = fRowsPlaced;
    const bool plugin = table.usesMountPlugin();
    // All rows are in already, so there is nothing to add and the plug-in is asked straight away
    // for its next step.
    if (plugin && placed >= total) {
        callMountPlugin(text, state, false);
        return false;
    }

    double frameBottom = 0.0, columnHeight = 0.0;
    const bool limits = text && helper->getLimits(*text, frameBottom, columnHeight);
    // The plug-in path works against frameBottom, which is not known without limits; a null text
    // ends here too.
    if (plugin && !limits)
        return false;

    double remaining = 0.0;
    bool bottomMoved = false;
    double oldBottom = 0.0;
    if (!plugin) {
        remaining = fPendingTableItem->getDistanceToFrameEnd(true);
    } else {
        if (text && state != kUpdating && text->getHelper()) {
            double left = 0, top = 0, right = 0, bottom = 0;
            text->getHelper()->getLocation(left, top, right, bottom);
            if (!goxPageItem::significantlyGreater(frameBottom, top))
                return false;
            // The frame is stretched to its limit while rows are added and set back after the
            // loop. Any return added in between would have to restore the bottom first.
            oldBottom = text->getHelper()->setBottom(frameBottom);
            bottomMoved = true;
        }
        remaining = helper->getRemainingSpace(start0, frameBottom, placed == total);
    }

    if (remaining > 0 && placed < total) {
        std::unique_ptr<goxKOVACommandSequence> sequence = goxPageFactory::createCommandSequence(kSequenceKey, true);
        const bool debug = goxLog::it()->isOn(goxLog::debug, kTagCategory);
        while (placed < total && remaining > 0) {
            getMountRange(table, fRowsPlaced, placed, remaining);
            // No further group was found for the space left. Without this exit the loop would
            // repeat with unchanged values.
            if (placed == fRowsPlaced)
                break;
            const int mark = sequence ? sequence->markRollbackState() : -1;
            const double added = fPendingTableItem->addToTableFragment(table, *this, fRowsPlaced, placed, placed == total);
            // With 100 left, a group of 40 leaves 60 and one of 70 after it leaves -10, which ends
            // the loop. Without a plug-in that last group stays in the table; with one, the value
            // is replaced by a fresh measurement below.
            remaining -= added;
            if (debug) {
                if (plugin)
                    goxTraceFlow::method(GOX_SITE, kTagCategory, "added to table (%d - %d) max %d, extra %f\n",
                                         static_cast<int>(fRowsPlaced), static_cast<int>(placed),
                                         static_cast<int>(total), added);
                else
                    goxTraceFlow::method(GOX_SITE, kTagCategory,
                                         "added to table (%d - %d) max %d, extra %f, remainder calc: %f, helper: %f\n",
                                         static_cast<int>(fRowsPlaced), static_cast<int>(placed),
                                         static_cast<int>(total), added, remaining,
                                         fPendingTableItem->getDistanceToFrameEnd(true));
            }
            if (plugin) {
                remaining = helper->getRemainingSpace(start0, frameBottom, placed == total);
                // While updating in the last frame the rows stay although they do not fit, because
                // no later frame can take them; the overset branch after the loop deals with the
                // rest.
                if (remaining < 0 && !(state == kUpdating && helper->isLastFrame())) {
                    goxTraceFlow::method(GOX_SITE, kTagCategory, "rollback of %d - %d\n", static_cast<int>(fRowsPlaced),
                                         static_cast<int>(placed));
                    if (sequence && mark >= 0)
                        sequence->rollback(static_cast<unsigned long>(mark));
                    // fRowsPlaced has not advanced yet, so it still gives the count before this
                    // group. The negative remainder then ends the loop and leads to the plug-in
                    // call further down.
                    placed = fRowsPlaced;
                    continue;
                }
            }
            // A group taller than a whole column can never fit: all the rest goes in at once.
            // Without readable limits there is no column height to compare with.
            if (limits && added > columnHeight) {
                fPendingTableItem->addToTableFragment(table, *this, placed, total, true);
                placed = total;
                goxShowAlert::method(GOX_SITE, "0xa7a00kKOVATableTooLargeToSplit", goxLog::error);
            }
            // The group counts as placed only now, after it has passed the rollback test.
            fRowsPlaced = placed;
        }
        if (sequence)
            sequence->normalEnd();
        if (debug && fPendingTableItem)
            goxTraceFlow::method(GOX_SITE, kTagCategory, "Rowcount after continuePlace %d\n", helper->getNumRows());
    }
    // Must come before the plug-in calls below, which send the frame's current height in their
    // request.
    if (bottomMoved)
        text->getHelper()->setBottom(oldBottom);
    goxTraceFlow::method(GOX_SITE, kTagCategory, "continuePlace done %d of %d for %ls\n", static_cast<int>(placed),
                         static_cast<int>(total), getAttrValue(TABLE_KEY).c_str());

    bool overset = false;
    // An update that runs out of space in the last frame puts all remaining rows in at once and
    // raises an alert, without asking the plug-in again.
    if (state == kUpdating && remaining < 0 && plugin && text && placed < total && text->isLastFrame()) {
        goxTraceFlow::method(GOX_SITE, kTagCategory, "overset table is %ls, for object %ls\n",
                             getAttrValue(TABLE_KEY).c_str(), getAttrValue(OBJ_KEY).c_str());
        fPendingTableItem->addToTableFragment(table, *this, fRowsPlaced, total, true);
        placed = total;
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVAPagPluginTableOversetStringKey", goxLog::error);
        overset = true;
    } else if (remaining < 0) {
        // The frame is full, so the plug-in is asked what to do with the rest, provided a further
        // frame exists. Without a plug-in the call returns false at once.
        callMountPlugin(text, state, true);
    }
    if (placed >= total) {
        // Nothing more will be asked about this table, so the pending part is released. Otherwise
        // the plug-in gets a turn when space is left over; with a negative remainder it has been
        // called just above.
        if (!plugin || overset)
            fPendingTableItem.reset();
        else if (remaining > 0)
            callMountPlugin(text, state, false);
    }
    // Evaluated last because nested turns may have changed the members; the local placed and total
    // can be out of date by now.
    return isFullyPlaced();
}
