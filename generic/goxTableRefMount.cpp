#include "goxTableRefMount.h"

#include <map>
#include <sstream>

#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxObjectDetailSelector.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItemHelper.h"
#include "goxPageItemTable.h"
#include "goxPageItemText.h"
#include "goxPageItemTextHelper.h"
#include "goxReportError.h"
#include "goxTableRef.h"
#include "goxPagePlaceData.h"

namespace {

const char* const kMountCategory = "TableMountPlugin";
const char* const kUnitTestCategory = "writeTableForUnitTest";

// The name a unit test script gives an action, and the word the summary trace uses.
const char* actionName(int action)
{
    static const char* const names[] = {"Restart", "TryThis", "TryInNewColumn", "ContinueWithThis",
                                        "ContinueInNewColumn", "Done", "error"};
    return action >= 0 && action <= 6 ? names[action] : "default???";
}

const char* actionWord(int action)
{
    static const char* const words[] = {"restart", "retry", "retry-next", "continue", "continue-next", "done", "error"};
    return action >= 0 && action <= 6 ? words[action] : "default???";
}

std::wstring joined(const std::vector<double>& values)
{
    std::wostringstream out;
    for (size_t i = 0; i < values.size(); ++i)
        out << (i ? L"," : L"") << values[i];
    return out.str();
}

}  // namespace

void goxTableRef::traceTableMountResponse(const goxTableMount::Request& request,
                                          const goxTableMount::Response& response)
{
    const int rows = static_cast<int>(response.table.fRows.size());
    const int columns = static_cast<int>(response.table.fColumns.size());
    if (goxLog::it()->isOn(goxLog::debug, kUnitTestCategory)) {
        const std::wstring lists = L"rowHeights = new Double[]{" + joined(request.rowHeights) +
                                   L"};\ncolWidths = new Double[]{" + joined(request.colWidths) + L"};";
        goxTraceFlow::method(GOX_SITE, kUnitTestCategory,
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

goxTable goxTableRef::getTableAdaptedToMountPlugin(const goxPageItemTable* item, const unsigned long* maxRows)
{
    AdaptTableToMountPlugin adaptor(*this);
    return adaptor.processMountedTable(item, maxRows);
}

AdaptTableToMountPlugin::AdaptTableToMountPlugin(goxTableRef& ref) : fRef(&ref) {}

AdaptTableToMountPlugin::~AdaptTableToMountPlugin() = default;

bool AdaptTableToMountPlugin::init(const goxPageItemTable* tableItem, const unsigned long* maxRows)
{
    goxPageItemTableHelper* table = tableItem ? tableItem->getTableHelper() : nullptr;
    if (!table) {
        goxLogMessage::error(GOX_SITE, "Invalid argument\n");
        return false;
    }
    if (!fDocument)
        fDocument = goxPageFactory::getDocument(const_cast<goxPageItemTable*>(tableItem));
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
    document->getBasicPagePlaceData(pageData, page < 0 ? 0 : page);
    double left = 0, top = 0, right = 0, bottom = 0;
    text.getLocation(left, top, right, bottom, true, false);

    fRequest.colWidths.clear();
    fRequest.rowHeights.clear();
    fRequest.frameWidth = right - left;
    fRequest.frameHeight = bottom - top;
    fRequest.state = fRef->fMountResponse.state;
    fRequest.mountedOnLeftPage = pageData.fLeftPage;
    fRequest.nextMountIsLeftPage = pageData.fLeftPage;
    if (pageData.fColumns.empty()) {
        // A page without a column model gives no column height and no side for the next part.
        goxLogMessage::warning(GOX_SITE, "Table part on page %d without columns\n", page);
        fRequest.pageColumnHeight = 0.0;
    } else {
        fRequest.pageColumnHeight = pageData.fColumns.front().fBottom - pageData.fColumns.front().fTop;
        if (right >= pageData.fColumns.back().fLeft)
            fRequest.nextMountIsLeftPage = !pageData.fLeftPage;
    }
    document->convertGOXToMillimetres(fRequest.frameWidth);
    document->convertGOXToMillimetres(fRequest.frameHeight);
    document->convertGOXToMillimetres(fRequest.pageColumnHeight);

    for (unsigned long i = 0; i < rowCount && (!maxRows || i < *maxRows); ++i) {
        double height = table->getPartRowHeight(i);
        document->convertGOXToMillimetres(height);
        fRequest.rowHeights.push_back(height);
    }
    if (table->isLastFrame()) {
        // The rows of the table that this last part does not show (the extra empty row aside)
        // are sent as rows of no height.
        const goxTableRef stored(table->getXMLElement(), nullptr);
        long rows = table->getNumRows();
        if (stored.hasEmptyLastRow())
            --rows;
        for (long i = static_cast<long>(rowCount); i < rows; ++i)
            fRequest.rowHeights.push_back(0.0);
    }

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
    fColumnsShown = widths.empty() ? 0 : static_cast<unsigned long>(widths.rbegin()->first) + 1;

    if (fRef->fMountResponse.action == goxTableRef::kDone)
        fRef->getValue(fStartingTable, &text);
    else
        fStartingTable = fRef->fMountResponse.table;
    goxTraceFlow::method(GOX_SITE, kMountCategory, "fStartingTable is %d / %d",
                         static_cast<int>(fStartingTable.fRows.size()),
                         static_cast<int>(fStartingTable.fColumns.size()));

    fDetailRequest = goxObjectDetailRequest(fRef->getWorkspaceID(), fRef->getContextID(), fRef->getObjectRef(),
                                            fRef->getContextID(), fRef->getVersionObjectID(), L"");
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

goxTable AdaptTableToMountPlugin::processMountedTable(const goxPageItemTable* tableItem, const unsigned long* maxRows)
{
    if (!init(tableItem, maxRows))
        return goxTable();
    goxTableMount::Response& response = fRef->fMountResponse;
    ask();
    if (response.action != goxTableRef::kDone && response.action != goxTableRef::kError &&
        (response.table.fColumns.empty() || response.table.fRows.empty())) {
        response.action = goxTableRef::kError;
        response.state = L"Invalid table supplied from server";
    }
    goxTableRef::traceTableMountResponse(fRequest, response);

    switch (response.action) {
    case goxTableRef::kTryThis:
        fStartingTable = response.table;
        fRequest.state = response.state;
        ask();
        goxTableRef::traceTableMountResponse(fRequest, response);
        return fStartingTable;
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
