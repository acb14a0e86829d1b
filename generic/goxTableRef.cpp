/*
 * Links a table tag in a text frame to the stored table it shows and to the host tables built from
 * it. The tag's attributes feed the queries and update data; a fetched value goes through
 * transformTableForGOX, which tidies its rows and converts its sizes, and setVariableSizes then
 * works out open column widths by measuring cells in temporary frames. getMountRange splits the
 * rows into groups that no cell crosses. The remaining methods find, delete or retag host tables
 * by comparing their stored tag with this one. fReadObject, taken at construction, keeps that
 * comparison steady when the tag's object changes later.
 */
#include "goxTableRef.h"

#include <algorithm>
#include <map>

#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxFrameUpdateDataManipulator.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLineStyleMap.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItemAssetHelper.h"
#include "goxPageItemAssetNew.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxPageItemTable.h"
#include "goxPageItemText.h"
#include "goxPageItemTextNew.h"
#include "goxPageItemTextHelper.h"
#include "goxQueryHolder.h"
#include "goxReportError.h"

const wchar_t* const goxTableRef::TAG_END = L"/>";
const wchar_t* const goxTableRef::ELEMENTNAME = L"KOVATABLE";
const wchar_t* const goxTableRef::EMPTY_ROW = L"ER";
const wchar_t* const goxTableRef::OBJ_KEY = L"O";
const wchar_t* const goxTableRef::OBJTYPE_KEY = L"OT";
const wchar_t* const goxTableRef::TABLE_KEY = L"TT";
const wchar_t* const goxTableRef::PLACEDVALUE_KEY = L"PV";
const wchar_t* const goxTableRef::PLUGIN_STATE_KEY = L"PS";

namespace {

const char* const kTableCategory = "Table";
const char* const kUnitTestCategory = "writeTableForUnitTest";

// The width an automatic column gets when nothing in it could be measured, in points.
constexpr double kMinimumAutoWidth = 5.0;
// The inset a cell side gets when its rules and styles give none, in points.
constexpr double kDefaultInset = 4.0;

// Gives an empty plan ID for a null frame, so callers can pass their frame on without checking it.
std::wstring planOf(const goxPageItemText* text)
{
    return text ? text->getPlaceDataHolder().planID : std::wstring();
}

}  // namespace

goxTableRef::goxTableRef(const goxXMLElement& tag, goxRef* parent) : goxVersionedRef(tag, parent), fFromTag(true)
{
    // The object as first read. setObjectInfo may replace the attributes later, but isOwnTable
    // still compares host tables with this one.
    fReadObject = getObjectRef();
}

goxTableRef::goxTableRef(const goxPlaceData& data, goxRef* parent) : goxVersionedRef(data, parent)
{
    setElement(ELEMENTNAME);
    // The attributes come first because getObjectRef below reads them back; taken earlier,
    // fReadObject would be empty.
    setAttrValue(OBJ_KEY, OBJTYPE_KEY, data.getObjectRef());
    setAttrValue(TABLE_KEY, data.getTableID().getID());
    fReadObject = getObjectRef();
}

goxTableRef::~goxTableRef() = default;

// ---- keys ----

goxAttribID goxTableRef::getAttribID() const
{
    return goxXMLElement::getAttribID(TABLE_KEY);
}

goxKOVAObjectRef goxTableRef::getObjectRef() const
{
    return goxRef::getObjectRef(OBJ_KEY, OBJTYPE_KEY);
}

bool goxTableRef::setObjectInfo(const goxKOVAObjectRef& object)
{
    // An empty or unchanged object changes nothing and gives false, so true means that the tag now
    // differs. fReadObject is left alone on purpose: tables placed under the former object must
    // still be recognised.
    if (object.getObjectID().empty() || object == getObjectRef())
        return false;
    setAttrValue(OBJ_KEY, object.getObjectID());
    setAttrValue(OBJTYPE_KEY, object.getObjectTypeID());
    return true;
}

bool goxTableRef::isFullyPlaced() const
{
    return fPendingTableItem == nullptr;
}

bool goxTableRef::isValid() const
{
    // Only the table ID counts here. A tag without an object is still valid, although getValue
    // fetches nothing for it.
    return !getAttribID().getID().empty();
}

void goxTableRef::setPlacedValue(const std::wstring& value)
{
    setAttrValue(PLACEDVALUE_KEY, value);
}

std::wstring goxTableRef::getPlacedTableValue() const
{
    return getAttrValue(PLACEDVALUE_KEY);
}

bool goxTableRef::hasEmptyLastRow() const
{
    return getBoolValue(EMPTY_ROW);
}

void goxTableRef::setHasEmptyLastRow(bool flag)
{
    setAttrValue(EMPTY_ROW, flag);
}

bool goxTableRef::usesMountPlugin(const goxVersionedRef& tag)
{
    // The answer comes from the value stored in the tag at placement, so no query is needed. A tag
    // that holds no placed value counts as not using the plug-in.
    const std::wstring& placed = tag.getAttrValue(PLACEDVALUE_KEY);
    if (placed.empty())
        return false;
    goxTable table;
    table.fromString(placed);
    return table.usesMountPlugin();
}

// ---- queries and update data ----

void goxTableRef::addDBQueryTo(goxQueryHolder& query, const std::wstring& planID, bool noObject)
{
    // With noObject the query carries an empty object reference but keeps the table ID, context
    // and workspace. The overload below asks for this in frames of a template section.
    query.addTable(getAttribID(), getContextID(), getWorkspaceID(), noObject ? goxKOVAObjectRef() : getObjectRef(),
                   getVersionObjectID(), planID);
}

void goxTableRef::addDBQueryTo(goxQueryHolder& query, const goxKOVATextIteratorPtr&, goxPageItemText* item, bool)
{
    // Runs before the query is built, so the query reads the tag's attributes as the action leaves
    // them.
    performAction(item, this, false);
    addDBQueryTo(query, planOf(item), item && item->isForTemplateSection());
}

void goxTableRef::getUpdateData(goxFrameUpdateDataManipulator& manipulator, goxQueryHolder& query,
                                const goxKOVATextIteratorPtr& iterator, goxPageItemText* item, long position,
                                bool writeback)
{
    // On writeback the tag contributes neither update data nor a query, and the base class is not
    // called either.
    if (writeback)
        return;
    // Without an iterator the end is reported as 0, whatever the start position is.
    const long end = iterator ? iterator->getEndLocation() : 0;
    manipulator.add(getContextID(), getWorkspaceID(), getObjectRef(), getAttribID(), static_cast<int32_t>(position),
                    static_cast<int32_t>(end), getAttrValue(PLACEDVALUE_KEY));
    addDBQueryTo(query, planOf(item), item && item->isForTemplateSection());
    if (item)
        goxRef::getUpdateData(manipulator, query, iterator, item, position, false);
}

void goxTableRef::addPlacedObjects(std::set<goxKOVAObjectRef>& objects, const goxKOVATextIteratorPtr& iterator,
                                   goxPageItemText* item)
{
    const goxKOVAObjectRef object = getObjectRef();
    // A reference without an object ID would add a meaningless entry to the set. The base class
    // still adds its own objects in that case.
    if (!object.getObjectID().empty())
        objects.insert(object);
    goxRef::addPlacedObjects(objects, iterator, item);
}

// ---- the table value ----

bool goxTableRef::getValue(goxTable& table, goxPageItemText* text)
{
    // A tag without an object or table ID has nothing to fetch. That counts as success, and
    // `table` stays as the caller passed it, so true does not prove that it was filled.
    if (getAttrValue(OBJ_KEY).empty() || getAttribID().getID().empty())
        return true;
    return getValue(table, getContextID(), getWorkspaceID(), getObjectRef(), getAttribID(), text,
                    getVersionObjectID());
}

namespace {

// Traces the row and column types of a plug-in table as the lines a unit test builds it from.
void writeTableForUnitTest(const goxTable& table)
{
    goxXMLElement data;
    data.parseHierarchy(table.fMountPluginData);
    static const std::map<std::wstring, std::wstring> kCodes = {{L"alwaysRepeatedRowTypes", L"ARRt"},
                                                                {L"alwaysRepeatedColumnTypes", L"ARCt"},
                                                                {L"repeatLastRowTypes", L"RLRt"},
                                                                {L"repeatLastColumnTypes", L"RLCt"},
                                                                {L"repeatedFooters", L"RTFt"}};
    // Maps a type ID to its code. Rows and columns share the map, and an ID listed in two groups
    // keeps the code of the later one.
    std::map<std::wstring, std::wstring> codeOf;
    for (const goxXMLElement& group : data.getChildren()) {
        const auto code = kCodes.find(group.getElementName());
        if (group.getChildren().empty() || code == kCodes.end())
            continue;
        for (const goxXMLElement& type : group.getChildren())
            codeOf[type.getAttrValue(L"ID")] = code->second;
    }
    // Joins neighbouring types with the same code into one traced line. For row types A, A, B,
    // where only A is listed, under alwaysRepeatedRowTypes, it writes addRows(table, ARRt, 2); and
    // then addRows(table, NR, 1);.
    auto traceRuns = [&](const std::vector<std::wstring>& types, const wchar_t* none, const char* format) {
        std::wstring runCode;
        int count = 0;
        for (const std::wstring& type : types) {
            const auto found = codeOf.find(type);
            const std::wstring code = found == codeOf.end() ? none : found->second;
            // The count test keeps the first type from closing a run that has not begun.
            if (count > 0 && code != runCode) {
                goxTraceFlow::method(GOX_SITE, kUnitTestCategory, format, runCode.c_str(), count);
                count = 0;
            }
            runCode = code;
            ++count;
        }
        // The loop writes a run only when the code changes, so the last run is still open here.
        if (count > 0)
            goxTraceFlow::method(GOX_SITE, kUnitTestCategory, format, runCode.c_str(), count);
    };
    std::vector<std::wstring> rowTypes, columnTypes;
    for (const goxTable::Row& row : table.fRows)
        rowTypes.push_back(row.fRowTypeID);
    for (const goxTable::Column& column : table.fColumns)
        columnTypes.push_back(column.fColumnTypeID);
    traceRuns(rowTypes, L"NR", "addRows(table, %ls, %d);");
    traceRuns(columnTypes, L"NC", "addColumns(table, %ls, %d);");
}

}  // namespace

bool goxTableRef::getValue(goxTable& table, const goxContextID& context, const goxWorkspaceID& workspace,
                           const goxKOVAObjectRef& object, const goxAttribID& attribute, goxPageItemText* text,
                           const std::wstring& versionObjectID)
{
    // Stays true unless the retrieval reports otherwise through the pointer. The table is
    // transformed in both cases, so callers must look at the result to tell a failed fetch from an
    // empty table.
    bool fetched = true;
    table = goxObjectRetrievalInterface::it()->getTableValue(context, workspace, object, attribute, versionObjectID,
                                                             planOf(text), &fetched);
    transformTableForGOX(table, text);
    if (table.usesMountPlugin() && !table.fColumns.empty() && !table.fRows.empty() &&
        goxLog::it()->isOn(goxLog::debug, kUnitTestCategory))
        writeTableForUnitTest(table);
    return fetched;
}

namespace {

// One image frame on the pasteboard in which the assets of a table without a size are placed
// at 100 percent to learn their size. Made on first need; its frame leaves the document with it.
class AssetMeasurer {
public:
    explicit AssetMeasurer(goxPageItemText& text) : fText(text) {}
    ~AssetMeasurer()
    {
        // The host frame has to be destroyed explicitly; resetting the pointer alone only gives up
        // the object that refers to it.
        if (fFrame) {
            fFrame->destroy();
            fFrame.reset();
        }
    }
    AssetMeasurer(const AssetMeasurer&) = delete;
    AssetMeasurer& operator=(const AssetMeasurer&) = delete;

    // The size of the asset's graphic; false when no frame could be made for it.
    bool measure(const goxAssetDetail& asset, double& width, double& height)
    {
        // A failed attempt is not remembered: the next asset without a size tries to make the
        // frame again.
        if (!fFrame && !makeFrame())
            return false;
        // The one frame serves all assets in turn, so the previous asset must go before the next
        // is placed. The first has nothing to clear.
        if (fServed)
            fFrame->getAssetHelper()->clear();
        fServed = true;
        goxKOVAPageItemDataHolder data = fFrame->getKOVAPageItemData();
        // At a fixed scale of 100 percent the frame is fitted to the graphic, so the frame's edges
        // read back below are the asset's own size.
        const double scale = 100.0;
        data.setAssetSizeOption(goxKOVAPageItemDataHolder::FIXED_SCALE_FIT_FRAME, &scale);
        fFrame->setKOVAPageItemData(data);
        fFrame->getAssetHelper()->mountAssets({asset}, data, fFrame->getHelper(), false, false);
        double l = 0, t = 0, r = 0, b = 0;
        fFrame->getHelper()->getLocation(l, t, r, b);
        width = r - l;
        height = b - t;
        return true;
    }

private:
    bool makeFrame()
    {
        std::unique_ptr<goxPageItemAssetNew> frame = goxPageFactory::createAssetPageItem();
        std::unique_ptr<goxDocument> document = goxPageFactory::getDocument(&fText);
        if (frame) {
            // The frame keeps the text frame's size but moves to the pasteboard's top left corner.
            // With that corner at (10, 20) and a text frame of 200 by 100, it spans 10 to 210
            // across and 20 to 120 down. When the pasteboard is unknown it takes the text frame's
            // own place.
            double top = 0, left = 0, right = 0, bottom = 0;
            if (document && document->getHelper() &&
                document->getHelper()->getPasteboardDimensions(top, left, right, bottom, fText.getSpreadIndex())) {
                double l = 0, t = 0, r = 0, b = 0;
                fText.getLocation(l, t, r, b, true, false);
                frame->setDocument(*document);
                frame->setLayer(fText.getLayerName(), false);
                frame->setLocation(goxLocation(left, top), left + (r - l), top + (b - t));
            } else {
                frame->setLocation(fText);
            }
        }
        if (!frame || !frame->create() || !frame->getAssetHelper() || !frame->getHelper()) {
            goxReportError::method(GOX_SITE, "Failed to create asset for table asset size measuring");
            // A frame can be created and still lack a helper. It is removed here because the
            // destructor only knows fFrame, which is set on success alone.
            if (frame && frame->isCreated())
                frame->destroy();
            return false;
        }
        fFrame = std::move(frame);
        return true;
    }

    goxPageItemText& fText;
    std::unique_ptr<goxPageItemAssetNew> fFrame;
    bool fServed = false;
};

}  // namespace

void goxTableRef::transformTableForGOX(goxTable& table, goxPageItemText* text)
{
    // These repairs need no frame and so run before the helper check. Without a helper the table
    // leaves here tidied, but with its sizes still in their stored units.
    table.mergeEmpties();
    table.removeBadHeaderRows();
    table.removeBadFooterRows();
    const goxPageItemTextHelper* helper = text ? text->getPageItemTextHelper() : nullptr;
    if (!helper)
        return;
    helper->convertTableUnit(table.fHeight);
    helper->convertTableUnit(table.fWidth);
    for (goxTable::Column& column : table.fColumns)
        helper->convertTableUnit(column.fWidth);
    // Shared by all cells so that at most one measuring frame stands in the document at a time. It
    // goes when this method returns.
    AssetMeasurer measurer(*text);
    for (goxTable::Row& row : table.fRows) {
        helper->convertTableUnit(row.fHeight);
        for (goxTable::Row::Cell& cell : row.fCells)
            for (goxReference& reference : cell.fReferences)
                for (goxAssetDetail& asset : reference.assets) {
                    goxTable::Dimension width{2, asset.width, false};
                    goxTable::Dimension height{2, asset.height, false};
                    // One missing side is enough to have both measured; a side that was given is
                    // then replaced too. Measured sizes carry unit 3, like the widths that
                    // setVariableSizes computes.
                    if (asset.width == 0 || asset.height == 0) {
                        double w = 0, h = 0;
                        // An asset that could not be measured keeps its sizes, zero included.
                        // measureCell allows for a height of zero.
                        if (!measurer.measure(asset, w, h))
                            continue;
                        width = {3, w, false};
                        height = {3, h, false};
                    }
                    helper->convertTableUnit(width);
                    helper->convertTableUnit(height);
                    // Only the number is stored back, not its unit. A second pass over the same
                    // table would convert it again from unit 2, so a fetched table must go through
                    // here once.
                    asset.width = width.fSize;
                    asset.height = height.fSize;
                }
    }
}

// ---- column widths ----

namespace {

// A new text frame next to the table's frame in which cell texts are measured. Empty when the
// host makes none.
std::unique_ptr<goxPageItemText> makeScratchFrame(goxPageItemText* text)
{
    std::unique_ptr<goxPageItemTextNew> frame = goxPageFactory::createTextPageItem();
    if (!frame)
        return nullptr;
    frame->setLocation(text);
    // On success the caller owns the frame and must end it with dropScratch, which also takes it
    // out of the document.
    if (!frame->create())
        return nullptr;
    return frame;
}

// Width of one cell: text measured in the scratch frame, images from their sizes scaled to the
// rows the cell spans; with the cell's insets.
double measureCell(goxPageItemTextHelper& scratch, const goxTable& table, int row, int column,
                   const goxTable::Row::Cell& cell, const goxLineStyleMap& styles)
{
    double left = 0, top = 0, right = 0, bottom = 0;
    table.getInsets(static_cast<unsigned long>(row), static_cast<unsigned long>(column), styles, left, top, right,
                    bottom);
    // Each side is filled in on its own: insets of 0 on the left and 2 on the right become 4 and
    // 2, adding 6 to the width.
    for (double* inset : {&left, &top, &right, &bottom})
        if (*inset == 0)
            *inset = kDefaultInset;
    if (!cell.containsAssets()) {
        // An empty cell counts as 0 without its insets, so it does not widen the column. A column
        // of empty cells falls back to kMinimumAutoWidth in setVariableSizes.
        if (cell.fContent.empty())
            return 0.0;
        long first = 0, last = 0, storyEnd = 0;
        scratch.getTextRange(first, last, storyEnd, nullptr, nullptr);
        // The scratch frame still holds the text of the cell measured before. It has to be emptied
        // before the insertion, or the used width would cover both texts.
        scratch.deleteText(first, storyEnd);
        if (!cell.fTextStyle.empty())
            scratch.applyStyle(cell.fTextStyle, 0, 1);
        scratch.insertText(cell.fContent, 0, false);
        const double width = scratch.getUsedWidth() + left + right;
        goxTraceFlow::method(GOX_SITE, kTableCategory, "Cell %d/%d content %ls, width %f\n", row, column,
                             cell.fContent.c_str(), width);
        return width;
    }
    const double rowsHeight = table.getTotalRowHeight(row, row + cell.fRowSpan);
    // The height left for an image once the top and bottom insets are taken off.
    const double room = rowsHeight - (top + bottom);
    double sum = 0.0;
    for (const goxReference& reference : cell.fReferences)
        for (size_t a = 0; a < reference.assets.size(); ++a) {
            const goxAssetDetail& asset = reference.assets[a];
            // A gap of half a point between neighbouring assets of one reference. No gap is added
            // between references.
            if (a > 0)
                sum += 0.5;
            // Images are scaled to fill the height: with room for 50, an asset 100 high and 80
            // wide counts as 40. Without a usable row height, or for an asset without a height,
            // the plain width counts.
            if (room > 0)
                sum += (asset.height > 0 ? room / asset.height : 1.0) * asset.width;
            else
                sum += asset.width;
        }
    return left + right + sum;
}

void dropScratch(std::unique_ptr<goxPageItemText>& scratch)
{
    // Leaves the pointer null, so a second call does nothing. calculateColumnWidth relies on this
    // for its first column, where no frame exists yet.
    if (!scratch)
        return;
    scratch->destroy();
    scratch.reset();
}

}  // namespace

double calculateColumnWidth(std::unique_ptr<goxPageItemText>& scratch, const goxTable& table, int column,
                            goxPageItemText* text, const goxLineStyleMap& styles)
{
    // Each column starts with a fresh frame, so no text or style carries over from the column
    // before. The new frame stays in `scratch` after the return, and the caller must drop the last
    // one.
    dropScratch(scratch);
    scratch = makeScratchFrame(text);
    goxPageItemTextHelper* measuring = scratch ? scratch->getPageItemTextHelper() : nullptr;
    // 0 also means that nothing could be measured; setVariableSizes then uses the minimum width.
    if (!measuring)
        return 0.0;

    // A cell from a row above that still takes up room in the current row. If row 0 begins with a
    // cell two rows high and one column wide, the first cell listed in row 1 stands in column 1.
    struct MergeInfo {
        int rowEnd;  // the first row below the spanning cell
        int column;  // the logical column it starts at
        int span;    // its column span
    };
    std::vector<MergeInfo> merged;
    double widest = 0.0;
    for (size_t i = 0; i < table.fRows.size(); ++i) {
        const int row = static_cast<int>(i);
        // rowEnd is exclusive: a cell in row 2 that spans two rows has rowEnd 4, shifts the cells
        // of row 3 and is dropped when row 4 begins.
        merged.erase(std::remove_if(merged.begin(), merged.end(), [&](const MergeInfo& m) { return m.rowEnd <= row; }),
                     merged.end());
        int c = 0;
        for (const goxTable::Row::Cell& cell : table.fRows[i].fCells) {
            for (const MergeInfo& m : merged)
                if (m.column == c)
                    c += m.span;
            if (c >= column) {
                // A cell that spans several columns is left out, since its width does not tell how
                // much belongs to this column.
                if (c == column && cell.fColSpan == 1)
                    widest = std::max(widest, measureCell(*measuring, table, row, column, cell, styles));
                // A cell of the column that reaches into the rows below still shifts their cells:
                // their first cell then stands in the next column, not in this one.
                if (c == column && cell.fRowSpan > 1)
                    merged.push_back({row + cell.fRowSpan, c, cell.fColSpan});
                // Cells further right cannot change where this column's cells stand, so neither
                // they nor their row spans matter.
                break;
            }
            if (cell.fRowSpan > 1)
                merged.push_back({row + cell.fRowSpan, c, cell.fColSpan});
            c += cell.fColSpan;
        }
    }
    return widest;
}

void goxTableRef::setVariableSizes(goxTable& table, goxPageItemText* text)
{
    // Columns fall into three kinds: size 0 is automatic and gets measured, a size with unit 0 is
    // a relative weight, and the rest are fixed. The sizes are added up and compared with the
    // frame's width, so the table should have been through transformTableForGOX first.
    const goxLineStyleMap& styles = goxKOVAUtils::getKOVADocDataHolder(text).lineStyles;
    const goxPageItemTextHelper* helper = text ? text->getPageItemTextHelper() : nullptr;
    auto frameWidth = [&] { return helper ? helper->getFrameWidth() : 0.0; };
    // The fallback for a relative column that would get no room: 20 millimetres, about 56.7
    // points. Without a document helper the plain number 20 stays.
    double defaultWidth = 20.0;
    if (std::unique_ptr<goxDocument> document = goxPageFactory::getDocument(text))
        if (document->getHelper())
            defaultWidth = document->getHelper()->convertMillimetresToPoints(20.0);

    const size_t n = table.fColumns.size();
    double weightTotal = 0.0, fixedTotal = 0.0;
    std::vector<size_t> relative, automatic;
    // Half of the outer rule's width at the table's edge columns, 0 for the columns between and
    // when rules are not included. It counts against a column's width because that half of the
    // rule lies within the table's width.
    std::vector<double> halfEdge(n, 0.0);
    std::unique_ptr<goxPageItemText> scratch;
    for (size_t j = 0; j < n; ++j) {
        goxTable::Column& column = table.fColumns[j];
        const int index = static_cast<int>(j);
        double leftEdge = 0.0, rightEdge = 0.0;
        if (table.fIncludeRulesInWidth) {
            if (j == 0)
                leftEdge = table.getRowColumnRules().getTableLeftRuleWidth(styles, index) / 2;
            else if (j + 1 == n)
                rightEdge = table.getRowColumnRules().getTableRightRuleWidth(styles, index) / 2;
        }
        halfEdge[j] = leftEdge + rightEdge;
        if (column.fWidth.fSize != 0 && column.fWidth.fUnit == 0) {
            weightTotal += column.fWidth.fSize;
            relative.push_back(j);
        } else if (column.fWidth.fSize != 0) {
            // The fixed width itself is left as given; only the total reserves room for the rule.
            fixedTotal += column.fWidth.fSize + halfEdge[j];
        } else {
            double w = calculateColumnWidth(scratch, table, index, text, styles);
            if (w == 0)
                w = kMinimumAutoWidth;
            if (leftEdge != 0) {
                // Assigned here but added to for the right edge, as column 0 comes first in the
                // loop. With rules of 2 on the left and 4 on the right of two automatic columns,
                // the adjustment ends as 1 + 2 = 3.
                table.fRuleWidthAdjustment = leftEdge;
                w -= leftEdge;
            }
            if (rightEdge != 0) {
                w -= rightEdge;
                table.fRuleWidthAdjustment += rightEdge;
            }
            column.fWidth = {3, w, column.fWidth.fNoGrow};
            column.fCalculated = true;
            fixedTotal += w;
            automatic.push_back(j);
        }
    }
    // Done before the returns below, or the last column's frame would stay in the document.
    dropScratch(scratch);

    if (relative.empty() || weightTotal == 0) {
        // With fixed columns alone there is no width that may be changed.
        if (automatic.empty())
            return;
        const double tableWidth = table.fWidth.fSize != 0 ? table.fWidth.fSize : frameWidth();
        const bool fit = goxKOVAUtils::getKOVAAppDataHolder().tableFit;
        if (tableWidth > fixedTotal && fit) {
            // The spare width is shared equally, not by content: a table 300 wide whose columns
            // add up to 240, two of them automatic, gives each of the two 30 more.
            const double share = (tableWidth - fixedTotal) / static_cast<double>(automatic.size());
            for (size_t j : automatic) {
                table.fColumns[j].fWidth.fSize += share;
                table.fColumns[j].fCalculated = true;
            }
        } else if (fixedTotal > tableWidth && !table.mountPluginChangesColumns() && (table.fWidth.fSize > 0 || fit)) {
            // Only automatic columns shrink, the widest first; equal widths keep their table
            // order. With 60 too many and automatic columns of 50 and 40, the first drops to 5,
            // which leaves 15, and the second becomes 25. If the automatic columns cannot absorb
            // the excess, the table stays too wide.
            double excess = fixedTotal - tableWidth;
            std::stable_sort(automatic.begin(), automatic.end(), [&](size_t a, size_t b) {
                return table.fColumns[a].fWidth.fSize > table.fColumns[b].fWidth.fSize;
            });
            for (size_t j : automatic) {
                goxTable::Column& column = table.fColumns[j];
                column.fCalculated = true;
                if (excess < column.fWidth.fSize) {
                    column.fWidth.fSize -= excess;
                    break;
                }
                excess -= column.fWidth.fSize - kMinimumAutoWidth;
                column.fWidth.fSize = kMinimumAutoWidth;
            }
        }
        return;
    }

    double tableWidth = table.fWidth.fSize;
    if (table.fWidth.fSize == 0)
        tableWidth = frameWidth();
    else if (table.fWidth.fSize > 0 && table.fWidth.fUnit == 0)
        tableWidth = frameWidth() / table.fWidth.fSize * 100;  // stored table types rely on this reading of W
    for (size_t j : relative) {
        goxTable::Column& column = table.fColumns[j];
        // What the fixed and automatic columns leave is divided by weight: 300 wide with 100 taken
        // and weights 1 and 3 gives 50 and 150, less the edge rule. weightTotal was summed
        // beforehand, so overwriting the weights one by one does not disturb the later shares.
        const double w = (tableWidth - fixedTotal) * column.fWidth.fSize / weightTotal - halfEdge[j];
        column.fWidth = {3, w > 0 ? w : defaultWidth, column.fWidth.fNoGrow};
        column.fCalculated = true;
    }
}

// ---- groups of rows ----

void getMountRange(const goxTable& table, unsigned long start, unsigned long& end, double)
{
    const unsigned long rows = table.fRows.size();
    // Also reached for a table without rows. The empty range, with end equal to start, tells the
    // caller that there is nothing to place.
    if (start >= rows) {
        end = start;
        goxLogMessage::info(GOX_SITE, "getMountRange started at invalid row %d with table row count %d\n",
                            static_cast<int>(start), static_cast<int>(rows));
        return;
    }
    // Stands when no row closes the group: the range then takes in all remaining rows. `end` is
    // exclusive.
    end = rows;
    const long columns = static_cast<long>(table.fColumns.size());
    unsigned long cells = 0;
    for (unsigned long i = start; i < rows; ++i) {
        const goxTable::Row& row = table.fRows[i];
        cells += row.fCells.size();
        // At the top of the table a single cell does not make a group of its own, so a title row
        // of one cell stays with the row after it.
        if (start == 0 && cells <= 1)
            continue;
        // A header row at the top, a row directly after a header and a footer row do not close a
        // group. With a header and two plain rows, each of several cells covering the full width,
        // the range from 0 ends at 3.
        if (i == 0 ? row.fType == goxTable::kHeaderRow
                   : table.fRows[i - 1].fType == goxTable::kHeaderRow || row.fType == goxTable::kFooterRow)
            continue;
        long spans = 0;
        bool reachesBelow = false;
        for (const goxTable::Row::Cell& cell : row.fCells) {
            spans += cell.fColSpan;
            reachesBelow = reachesBelow || cell.fRowSpan > 1;
        }
        // Fewer spans than columns means that a cell from above hangs into this row, and a cell
        // reaching below ties it to the next. In three columns, a first row with a cell two rows
        // high reaches below, the second row spans only 2, and a full third row ends the range at
        // 3.
        if (spans >= columns && !reachesBelow) {
            end = i + 1;
            return;
        }
    }
}

// ---- the host tables of the tag ----

bool goxTableRef::isOwnTable(const goxVersionedRef& stored) const
{
    if (stored.getAttrValue(TABLE_KEY) != getAttrValue(TABLE_KEY))
        return false;
    const goxKOVAObjectRef storedObject = stored.getKOVAObjectRef(OBJ_KEY, OBJTYPE_KEY);
    // An object missing on either side cannot contradict the match, so the table ID alone decides.
    // Otherwise the object read at construction is compared, not the current one, so tables placed
    // before setObjectInfo are still found.
    if (fReadObject.getObjectID().empty() || storedObject.getObjectID().empty())
        return true;
    return storedObject == fReadObject;
}

std::vector<std::unique_ptr<goxPageItemTable>> goxTableRef::findTables(goxPageItemText* text, bool firstOnly,
                                                                       bool wholeTables, bool ownOnly) const
{
    std::vector<std::unique_ptr<goxPageItemTable>> found;
    if (!text)
        return found;
    const goxPageItemFilter filter(false, false, false, true, false, false, wholeTables, false, false, false);
    std::unique_ptr<goxPageItemIterator> iterator = goxPageFactory::createChildIterator(filter, text);
    while (iterator && iterator->hasNext()) {
        std::unique_ptr<goxPageItem> item = iterator->get();
        auto* table = dynamic_cast<goxPageItemTable*>(item.get());
        if (!table || !table->getTableHelper())
            continue;
        const goxVersionedRef stored = table->getTableHelper()->getVersionedRef();
        // Without ownOnly, tables of other objects that show the same table ID are returned as
        // well. The deleting and retagging methods therefore ask for own tables.
        const bool belongs = ownOnly ? isOwnTable(stored) : stored.getAttrValue(TABLE_KEY) == getAttrValue(TABLE_KEY);
        if (!belongs)
            continue;
        // Ownership passes from the item to the list under its table type. Items skipped above are
        // still freed at the end of their turn.
        item.release();
        found.emplace_back(table);
        if (firstOnly)
            break;
    }
    return found;
}

std::vector<std::unique_ptr<goxPageItemTable>> goxTableRef::getTablesFromFrame(goxPageItemText* text, bool firstOnly,
                                                                               bool wholeTables) const
{
    return findTables(text, firstOnly, wholeTables, false);
}

std::unique_ptr<goxPageItemTable> goxTableRef::getTableFromFrame(goxPageItemText* text) const
{
    std::unique_ptr<goxPageItemTable> candidate;
    for (std::unique_ptr<goxPageItemTable>& part : findTables(text, false, false, false)) {
        if (!candidate) {
            candidate = std::move(part);
            continue;
        }
        double l = 0, t = 0, r = 0, b = 0;
        part->getLocation(l, t, r, b, true, false);
        // A later part replaces the candidate only if it has some extent. Of three parts where
        // only the second has a size, the second is returned; if none has one, the first is.
        if (!(l == r && t == b))
            candidate = std::move(part);
    }
    return candidate;
}

void goxTableRef::deleteTableInFrame(goxPageItemText* text)
{
    if (!text)
        return;
    std::vector<std::unique_ptr<goxPageItemTable>> parts = findTables(text, false, false, true);
    // From last to first, so that a deletion does not move the parts still to be handled. Each
    // object is let go as soon as its table has been deleted.
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        (*part)->getTableHelper()->deleteToTableEnd();
        part->reset();
    }
}

long goxTableRef::deleteRelatedMountPluginTables(goxPageItemText* text)
{
    goxPageItemTextHelper* helper = text ? text->getPageItemTextHelper() : nullptr;
    if (!helper)
        return 0;
    // Holds the tables of all frames until deleteTables has run: the list handed over below only
    // borrows the pointers.
    std::vector<std::unique_ptr<goxPageItemTable>> collected;
    for (const goxPageItemIDData& id : helper->getParts()) {
        std::unique_ptr<goxPageItem> frame = goxPageFactory::getPageItem(id, -1);
        // Parts that are missing or are not text frames are passed over.
        if (auto* frameText = dynamic_cast<goxPageItemText*>(frame.get()))
            for (auto& table : findTables(frameText, false, true, true))
                collected.push_back(std::move(table));
    }
    std::vector<goxPageItemTable*> tables;
    for (const auto& table : collected)
        tables.push_back(table.get());
    // Where the tables stood: the start of the deleted range.
    const long position = helper->deleteTables(tables);
    while (!collected.empty())
        collected.pop_back();
    // The value 0 is also returned when there is no helper, so it does not prove that something
    // was deleted at the start.
    return position;
}

void goxTableRef::tagChange(const goxTable& table, goxPageItemText* text, long position)
{
    goxPageItemTextHelper* helper = text ? text->getPageItemTextHelper() : nullptr;
    if (!helper)
        return;
    // An ordinary table has one tag, at the given position. A plug-in table may consist of several
    // host tables, so `position` is ignored and the tag is updated at the start of each own table
    // that can report its range.
    if (!table.usesMountPlugin()) {
        helper->updateTagging(*this, position);
        return;
    }
    for (const auto& part : findTables(text, false, true, true)) {
        unsigned long start = 0, end = 0;
        if (part->getTableHelper()->getPositionRange(start, end))
            helper->updateTagging(*this, static_cast<long>(start));
    }
}
