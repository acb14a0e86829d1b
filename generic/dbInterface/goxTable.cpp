/*
 * Reads a table from its tag text, writes it back and answers questions about its layout.
 * fromString builds columns, rows and cells from the element tree, then readCellContents fills in
 * the cells' text from a second walk. mergeEmpties places the cells on a grid through
 * placeRowCells and stores in each row's fColumnCells which cell occupies each column;
 * getColumnCell and getInsets rely on those entries, so a table just read needs mergeEmpties
 * first. The entries are index pairs checked by resolve, which lets copies and moves carry them
 * over. getRowColumnRules places the cells again to build a cached list of rules per grid line.
 */
#include "goxTable.h"

#include <algorithm>
#include <string_view>

#include "goxKOVAStringUtils.h"
#include "goxLineStyleMap.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxXMLElement.h"

namespace {

// Shared by the check whether tracing is on and the trace call itself, so that both go by the same
// category.
const char* const kTraceCategory = "goxTable";

// Cell text travels as element content: escape what would end or open markup, so that any
// text reads back as it was written. Quotes need no escaping outside attribute values, and
// are left alone so that typographic quotes keep their identity.
std::wstring escapeContent(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t ch : text) {
        // Each source character is looked at once, so the ampersand that starts a replacement is
        // never escaped a second time.
        switch (ch) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        default: out += ch; break;
        }
    }
    return out;
}

// Names of the text form are ASCII; anything else only has to stop a name the same way the
// element reader does for the names this table looks for.
bool isTableNameChar(wchar_t ch)
{
    return (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9') || ch > 0x7F;
}

// One element as the tree reader sees it: its name and, when it has an end tag, its content.
struct ScannedElement {
    // Views into the scanned text, not copies: an element can be used only while that text lives.
    std::wstring_view name;
    std::wstring_view content;
    size_t contentStart = 0; // offset of the content within the scanned text
    bool hasContent = false;
};

// Reads the element that starts at the next "<" at or after pos within text and moves pos past
// it, following the same rules as the tree reader: the first ">" ends the start tag, "/>" makes
// an empty element, otherwise the content runs to the first end tag of the same name.
bool scanElement(std::wstring_view text, size_t& pos, ScannedElement& out)
{
    const size_t lt = text.find(L'<', pos);
    if (lt == std::wstring_view::npos) {
        pos = text.size();
        return false;
    }
    size_t p = lt + 1;
    while (p < text.size() && isTableNameChar(text[p]))
        ++p;
    out = ScannedElement{};
    // A stray end tag gives an empty name, because the slash is no name character; the callers
    // then pass over it, as they look for particular names.
    out.name = text.substr(lt + 1, p - lt - 1);
    const size_t gt = text.find(L'>', p);
    // An unfinished start tag still counts as an element, without content, and ends the scan by
    // moving pos to the end of the text.
    if (gt == std::wstring_view::npos) {
        pos = text.size();
        return true;
    }
    pos = gt + 1;
    if (text[gt - 1] == L'/')
        return true;
    std::wstring endTag = L"</";
    endTag.append(out.name);
    endTag += L'>';
    // Without an end tag pos stays just behind the start tag, so whatever follows is scanned next
    // as a sibling rather than as content.
    const size_t end = text.find(endTag, pos);
    if (end == std::wstring_view::npos)
        return true;
    out.contentStart = pos;
    out.content = text.substr(pos, end - pos);
    out.hasContent = true;
    pos = end + endTag.size();
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Cell

goxTable::Row::Cell::Cell(const goxXMLElement& element)
{
    // Only attributes are read here. fContent is left for readCellContents, which runs once all
    // rows of the table exist.
    element.getAttrValue(L"rowspan", fRowSpan);
    element.getAttrValue(L"colspan", fColSpan);
    element.getAttrValue(L"TS", fTextStyle);
    element.getAttrValue(L"BG", fBackgroundColour);
    element.getAttrValue(L"RA", fRuleAbove);
    element.getAttrValue(L"RB", fRuleBelow);
    element.getAttrValue(L"RL", fRuleLeft);
    element.getAttrValue(L"RR", fRuleRight);
    element.getAttrValue(L"VJ", fVJust);
    element.getAttrValue(L"PF", fProcessingFlags);
    element.getAttrValue(L"RO", fRotation);
    element.getAttrValue(L"IS", fImageScale);
    element.getAttrValue(L"SD", fStoryDirection);
    // From here on the cell's reference tests go by refType; in a cell without this flag they go
    // by whether a reference has assets.
    fTypedReferences = true;
    fReadFromXML = true;
}

// Writes either the first reference's assets or the text, as showsAssets decides, never both. A
// first reference of type 2 or 3 without assets therefore gives an empty cell, even when fContent
// has text. The closing line end is part of the result, and Row::toString counts on it.
std::wstring goxTable::Row::Cell::toString() const
{
    goxXMLElement td;
    td.setElement(L"td", false);
    td.setAttrValue(L"rowspan", fRowSpan);
    td.setAttrValue(L"colspan", fColSpan);
    td.setAttrValue(L"TS", fTextStyle);
    td.setAttrValue(L"BG", fBackgroundColour);
    td.setAttrValue(L"RA", fRuleAbove);
    td.setAttrValue(L"RB", fRuleBelow);
    td.setAttrValue(L"RL", fRuleLeft);
    td.setAttrValue(L"RR", fRuleRight);
    td.setAttrValue(L"VJ", fVJust);
    td.setAttrValue(L"PF", fProcessingFlags);
    td.setAttrValue(L"RO", fRotation);
    td.setAttrValue(L"IS", fImageScale);
    td.setAttrValue(L"SD", fStoryDirection);

    std::wstring content;
    if (showsAssets()) {
        // front() is valid here because showsAssets answers false for a cell without references.
        for (const goxAssetDetail& asset : fReferences.front().assets)
            content += asset.toString();
    } else {
        content = fContent;
    }
    std::wstring s = td.toString(goxXMLElement::START_TAG);
    s += escapeContent(content);
    s += td.toString(goxXMLElement::END_TAG);
    s += L'\n';
    return s;
}

// Looks at every reference. With typed references, types 2 and 3 count even when their asset list
// is empty, types 1 and 5 count only with assets, and other types never count.
bool goxTable::Row::Cell::containsAssets() const
{
    for (const goxReference& ref : fReferences) {
        if (fTypedReferences) {
            if (ref.refType == 2 || ref.refType == 3)
                return true;
            if ((ref.refType == 1 || ref.refType == 5) && !ref.assets.empty())
                return true;
        } else if (!ref.assets.empty()) {
            return true;
        }
    }
    return false;
}

// Stricter than containsAssets for typed references: types 1 and 5 do not count here, whatever
// assets they have. For untyped references the two give the same answer.
bool goxTable::Row::Cell::isAssetCell() const
{
    for (const goxReference& ref : fReferences) {
        if (fTypedReferences ? (ref.refType == 2 || ref.refType == 3) : !ref.assets.empty())
            return true;
    }
    return false;
}

// Applies the tests of containsAssets to the first reference alone. With typed references of type
// 1 without assets followed by type 2, containsAssets answers true but this answers false, so the
// cell shows its text.
bool goxTable::Row::Cell::showsAssets() const
{
    if (fReferences.empty())
        return false;
    const goxReference& first = fReferences.front();
    if (!fTypedReferences)
        return !first.assets.empty();
    if (first.refType == 2 || first.refType == 3)
        return true;
    return (first.refType == 1 || first.refType == 5) && !first.assets.empty();
}

// This cell, not the source, decides what is taken: a cell showing assets replaces its first
// reference, any other cell replaces its text. Spans, rules, styles and further references stay as
// they are.
void goxTable::Row::Cell::setValue(const Cell& source)
{
    if (showsAssets()) {
        // A source without references has no asset to give: the cell keeps what it shows.
        if (source.fReferences.empty())
            return;
        fReferences.front() = source.fReferences.front();
    } else {
        fContent = source.fContent;
    }
}

// ---------------------------------------------------------------------------------------------
// Column and row

goxTable::Column::Column(const goxXMLElement& element)
{
    element.getAttrValue(L"W", fWidth.fSize);
    element.getAttrValue(L"WU", fWidth.fUnit);
}

std::wstring goxTable::Column::toString() const
{
    goxXMLElement col;
    col.setElement(L"col", false);
    col.setAttrValue(L"W", fWidth.fSize);
    col.setAttrValue(L"WU", fWidth.fUnit);
    return col.toString(goxXMLElement::EMPTY_ELEMENT);
}

// Takes the row's attributes and one cell per td child, in order; children of other names are
// ignored. fColumnCells is not filled here, since column positions depend on the spans of rows
// above.
goxTable::Row::Row(const goxXMLElement& element)
{
    element.getAttrValue(L"H", fHeight.fSize);
    element.getAttrValue(L"HU", fHeight.fUnit);
    // HG is read as a number, and any value other than 0 sets the flag.
    int32_t noGrow = 0;
    element.getAttrValue(L"HG", noGrow);
    fHeight.fNoGrow = noGrow != 0;
    element.getAttrValue(L"KN", fKeepWithNext);
    element.getAttrValue(L"HD", fType);
    for (const goxXMLElement& child : element.getChildren()) {
        if (child.getElementName() == L"td")
            fCells.emplace_back(child);
    }
}

// The tab before the row's start tag comes from goxTable::toString; this adds two tabs before each
// cell and one before the end tag. fColumnCells is not written, so a table read back has to work
// out its grid again.
std::wstring goxTable::Row::toString() const
{
    goxXMLElement tr;
    tr.setElement(L"tr", false);
    tr.setAttrValue(L"H", fHeight.fSize);
    tr.setAttrValue(L"HU", fHeight.fUnit);
    tr.setAttrValue(L"HG", fHeight.fNoGrow, false);
    tr.setAttrValue(L"KN", fKeepWithNext, false);
    tr.setAttrValue(L"HD", fType);
    std::wstring s = tr.toString(goxXMLElement::START_TAG);
    s += L'\n';
    for (const Cell& cell : fCells) {
        s += L"\t\t";
        s += cell.toString();
    }
    s += L'\t';
    s += tr.toString(goxXMLElement::END_TAG);
    s += L'\n';
    return s;
}

// ---------------------------------------------------------------------------------------------
// Table: copying

goxTable::goxTable(const goxTable& source)
{
    // With repoint set, the copy keeps its column cells as positions in its own rows instead of
    // losing them.
    setTable(source, true);
}

goxTable& goxTable::operator=(const goxTable& source)
{
    // Assigning a table to itself changes nothing; setTable on itself would reset the rule width
    // adjustment and recheck the column cells.
    if (this != &source)
        setTable(source, true);
    return *this;
}

goxTable::goxTable(goxTable&& source) noexcept
{
    *this = std::move(source);
}

// Takes over the source's contents but starts with a zero rule width adjustment and an empty rule
// cache, as a copy does.
goxTable& goxTable::operator=(goxTable&& source) noexcept
{
    if (this == &source)
        return *this;
    fRuleWidthAdjustment = 0.0;
    fTableType = std::move(source.fTableType);
    fHeight = std::move(source.fHeight);
    fWidth = std::move(source.fWidth);
    fColumns = std::move(source.fColumns);
    // The rows have to be in place before the loop below, because resolve checks each entry
    // against this table's fRows.
    fRows = std::move(source.fRows);
    fRules = RowColumnRules();
    fMountPlugin = std::move(source.fMountPlugin);
    fMountPluginData = std::move(source.fMountPluginData);
    fUseMountPlugin = source.fUseMountPlugin;
    fStrokeDrawingOrder = source.fStrokeDrawingOrder;
    fIncludeRulesInWidth = source.fIncludeRulesInWidth;
    // The taken column cells keep the positions they designated, now in this table's rows;
    // entries that designate no cell become unset, as a copy leaves them.
    for (Row& row : fRows)
        for (CellIndex& index : row.fColumnCells)
            if (!resolve(index))
                index = CellIndex{};
    // A moved-from vector may still hold anything, so clearing makes the source a proper empty
    // table, for which toString answers an empty string.
    source.fColumns.clear();
    source.fRows.clear();
    source.fRules = RowColumnRules();
    return *this;
}

// Copies everything but the rule width adjustment, which restarts at zero, and the rule cache.
// With repoint the column cells are carried over after a check; without it they are all unset,
// though each row keeps its number of entries. Passing the table itself copies nothing and just
// unsets entries that no longer designate a cell.
void goxTable::setTable(const goxTable& source, bool repoint)
{
    fRuleWidthAdjustment = 0.0;
    if (this != &source) {
        fTableType = source.fTableType;
        fHeight = source.fHeight;
        fWidth = source.fWidth;
        fColumns = source.fColumns;
        fRows = source.fRows;
        // The cache describes the cells it was built from; the new cells rebuild it on demand.
        fRules = RowColumnRules();
        fMountPlugin = source.fMountPlugin;
        fMountPluginData = source.fMountPluginData;
        fUseMountPlugin = source.fUseMountPlugin;
        fStrokeDrawingOrder = source.fStrokeDrawingOrder;
        fIncludeRulesInWidth = source.fIncludeRulesInWidth;
    }
    // A table passed to itself takes this branch whatever repoint says, because its entries
    // already designate its own cells and need checking, not clearing.
    if (repoint || this == &source) {
        rebuildColumnCells(source);
        return;
    }
    // The copied entries designate the source's cells, none of this table's.
    for (Row& row : fRows)
        std::fill(row.fColumnCells.begin(), row.fColumnCells.end(), CellIndex{});
}

// Turns an index pair into a cell, or null when the pair is unset or lies outside the current rows
// or cells. The pointer aims into fCells, so adding or removing rows or cells can invalidate it;
// keep the index pair instead when the table may change.
const goxTable::Row::Cell* goxTable::resolve(const CellIndex& index) const
{
    if (!index.isSet() || static_cast<size_t>(index.fRow) >= fRows.size())
        return nullptr;
    const Row& row = fRows[static_cast<size_t>(index.fRow)];
    if (static_cast<size_t>(index.fCell) >= row.fCells.size())
        return nullptr;
    return &row.fCells[static_cast<size_t>(index.fCell)];
}

// Sets each entry to the source's entry at the same row and column if that pair designates a cell
// in both tables, and unsets it otherwise. The pair itself is not altered: entry 2:1 in the source
// means row 2, cell 1 here as well.
void goxTable::rebuildColumnCells(const goxTable& source)
{
    // Asked once: copies of large tables would otherwise ask for every grid position.
    const bool trace = goxLog::it()->isOn(goxLog::debug, kTraceCategory);
    for (size_t j = 0; j < fRows.size(); ++j) {
        Row& row = fRows[j];
        for (size_t i = 0; i < row.fColumnCells.size(); ++i) {
            CellIndex looked;
            bool found = false;
            // The source may have fewer rows, columns or entries than this table; a position it
            // does not have counts as not found.
            if (j < source.fRows.size() && i < source.fColumns.size() && i < source.fRows[j].fColumnCells.size()) {
                looked = source.fRows[j].fColumnCells[i];
                found = source.resolve(looked) != nullptr && resolve(looked) != nullptr;
            }
            if (trace)
                goxTraceFlow::method(GOX_SITE, kTraceCategory, "Checking %d/%d %d:%d, result %d", static_cast<int>(j),
                                     static_cast<int>(i), looked.fRow, looked.fCell, found ? 1 : 0);
            row.fColumnCells[i] = found ? looked : CellIndex{};
        }
    }
}

// A position covered by a span answers the cell that spans it, so several positions can give the
// same cell: one with a column span of 2 starting at column 0 is returned for columns 0 and 1.
// Null means outside the grid or no cell there.
const goxTable::Row::Cell* goxTable::getColumnCell(size_t row, size_t column) const
{
    if (row >= fRows.size() || column >= fRows[row].fColumnCells.size())
        return nullptr;
    return resolve(fRows[row].fColumnCells[column]);
}

goxTable::Row::Cell* goxTable::getColumnCell(size_t row, size_t column)
{
    // Casting const away is sound because this overload runs only on a table that is not const
    // itself.
    return const_cast<Row::Cell*>(static_cast<const goxTable*>(this)->getColumnCell(row, column));
}

// ---------------------------------------------------------------------------------------------
// Table: text form

std::wstring goxTable::toString() const
{
    // A table without columns or without rows has no text form. Otherwise the result holds
    // attributes, columns and rows; fTableType and fMountPluginData are not written, so reading
    // the text back does not restore them.
    if (fColumns.empty() || fRows.empty())
        return std::wstring();
    goxXMLElement table;
    table.setElement(L"table", false);
    table.setAttrValue(L"H", fHeight.fSize);
    table.setAttrValue(L"HU", fHeight.fUnit);
    table.setAttrValue(L"W", fWidth.fSize);
    table.setAttrValue(L"WU", fWidth.fUnit);
    table.setAttrValue(L"UP", fMountPlugin);
    table.setAttrValue(L"SO", fStrokeDrawingOrder);
    table.setAttrValue(L"RW", fIncludeRulesInWidth, false);

    std::wstring s = table.toString(goxXMLElement::START_TAG);
    s += L'\n';
    // Columns have to come before the rows, since fromString ignores a col that follows the first
    // tr.
    for (const Column& column : fColumns) {
        s += L'\t';
        s += column.toString();
        s += L'\n';
    }
    for (const Row& row : fRows) {
        s += L'\t';
        s += row.toString();
    }
    s += table.toString(goxXMLElement::END_TAG);
    s += L'\n';
    return s;
}

// Adds to the table instead of replacing it: columns and rows are appended to those already there.
// Text whose root is not a table leaves everything unchanged.
void goxTable::fromString(const std::wstring& text)
{
    goxXMLElement root;
    root.parseHierarchy(text);
    if (root.getElementName() != L"table")
        return;
    root.getAttrValue(L"H", fHeight.fSize);
    root.getAttrValue(L"HU", fHeight.fUnit);
    root.getAttrValue(L"W", fWidth.fSize);
    root.getAttrValue(L"WU", fWidth.fUnit);
    root.getAttrValue(L"UP", fMountPlugin);
    root.getAttrValue(L"SO", fStrokeDrawingOrder);
    root.getAttrValue(L"RW", fIncludeRulesInWidth);

    // Rows from before this call keep their text; readCellContents matches only the rows from this
    // index on.
    const size_t firstNewRow = fRows.size();
    bool rowSeen = false;
    for (const goxXMLElement& child : root.getChildren()) {
        const std::wstring& name = child.getElementName();
        if (name == L"col") {
            // Only columns ahead of the first row count.
            if (!rowSeen)
                fColumns.emplace_back(child);
        } else if (name == L"tr") {
            rowSeen = true;
            fRows.emplace_back(child);
        }
    }
    readCellContents(text, firstNewRow);
}

void goxTable::readCellContents(const std::wstring& text, size_t firstNewRow)
{
    // The element tree keeps no content, so the cells' text is taken from the same text by a
    // walk that follows the tree reader. A row whose cells cannot be matched one to one keeps
    // its cells empty rather than taking another cell's text.
    std::wstring_view whole(text);
    size_t pos = 0;
    ScannedElement root;
    if (!scanElement(whole, pos, root) || root.name != L"table" || !root.hasContent)
        return;
    // The views in these lists point into the text parameter, so they stay valid for the whole of
    // this method.
    std::vector<std::vector<std::wstring_view>> rowContents;
    std::vector<std::vector<bool>> rowHasContent;
    size_t p = 0;
    ScannedElement child;
    while (p < root.content.size() && scanElement(root.content, p, child)) {
        if (child.name != L"tr")
            continue;
        // An entry is added for every tr, even one without content, so that entry k keeps
        // belonging to row firstNewRow + k.
        rowContents.emplace_back();
        rowHasContent.emplace_back();
        if (!child.hasContent)
            continue;
        size_t q = 0;
        ScannedElement td;
        while (q < child.content.size() && scanElement(child.content, q, td)) {
            if (td.name != L"td")
                continue;
            rowContents.back().push_back(td.content);
            rowHasContent.back().push_back(td.hasContent);
        }
    }
    // If the walk and the tree disagree on the number of rows, no row can be matched with
    // certainty and all new cells stay without text. With 2 earlier rows and 3 found here, fRows
    // must have 5.
    if (firstNewRow + rowContents.size() != fRows.size())
        return;
    for (size_t k = 0; k < rowContents.size(); ++k) {
        Row& row = fRows[firstNewRow + k];
        // A different number of cells affects this row alone; the other rows still get their text.
        if (row.fCells.size() != rowContents[k].size())
            continue;
        for (size_t i = 0; i < row.fCells.size(); ++i) {
            if (!rowHasContent[k][i] || rowContents[k][i].empty())
                continue;
            const std::wstring content(rowContents[k][i]);
            // Undoes the escaping that Cell::toString applied, so the cell gets its plain text
            // back.
            row.fCells[i].fContent = goxXMLElement::fromEntity(content, 0, content.size());
        }
    }
}

// Creates the missing rows: asking an empty table for row 2 adds rows 0, 1 and 2, without cells. A
// negative number is logged and answered with row 0. Adding rows can move the existing ones, so a
// reference from an earlier call may be invalid after a later one.
goxTable::Row& goxTable::getRow(int n)
{
    if (n < 0) {
        goxLogMessage::error(GOX_SITE, "getRow called with negative row %d\n", n);
        n = 0;
    }
    while (static_cast<size_t>(n) >= fRows.size())
        fRows.emplace_back();
    return fRows[static_cast<size_t>(n)];
}

bool goxTable::mountPluginChangesColumns() const
{
    // A plain text search, so the attribute counts only when written exactly like this, with
    // double quotes and no spaces around the equals sign.
    return fMountPluginData.find(L"widthRepeatEnabled=\"true\"") != std::wstring::npos;
}

// ---------------------------------------------------------------------------------------------
// Layout operations

size_t goxTable::placeRowCells(Grid& grid, size_t r, int& badColumn, int& badCell) const
{
    // Places row r's cells from left to right on positions not covered by a span, and marks the
    // positions each cell covers, in this row and below. Rows must be placed from top to bottom,
    // or the spans from above are missing. Returns how many cells found a place; badColumn and
    // badCell stay -1 unless a cell was pushed past the last column.
    badColumn = -1;
    badCell = -1;
    const size_t columns = fColumns.size();
    const std::vector<Row::Cell>& cells = fRows[r].fCells;
    size_t placed = 0;
    size_t p = 0;
    size_t skipped = 0;
    for (size_t i = 0; i < cells.size() && p < columns; ++i) {
        // Steps over positions taken by spans. Say there are 3 columns and a cell above covers
        // column 0: cell 0 skips one position and lands at 0 + 1 = 1, then cell 1 lands at 1 + 1 =
        // 2.
        while (p < columns && grid[r][p].hasOwner()) {
            ++p;
            ++skipped;
        }
        const size_t c = i + skipped;
        if (c >= columns) {
            badColumn = static_cast<int>(c);
            badCell = static_cast<int>(i);
            break;
        }
        grid[r][c].fOwnCell = static_cast<int32_t>(i);
        const Row::Cell& cell = cells[i];
        // Spans are cut at the bottom and right edges of the grid, so one that reaches too far
        // cannot write outside it.
        const size_t rowEnd = std::min(grid.size(), r + static_cast<size_t>(cell.rowSpanOnGrid()));
        const size_t colEnd = std::min(columns, c + static_cast<size_t>(cell.colSpanOnGrid()));
        for (size_t rr = r; rr < rowEnd; ++rr) {
            for (size_t cc = c; cc < colEnd; ++cc) {
                // The starting position is marked by fOwnCell alone; giving it an owner would make
                // it look covered by a span.
                if (rr == r && cc == c)
                    continue;
                grid[rr][cc].fOwnerRow = static_cast<int32_t>(r);
                grid[rr][cc].fOwnerCell = static_cast<int32_t>(i);
            }
        }
        ++placed;
        ++p;
    }
    return placed;
}

// Works in two passes. The first goes down the rows, records which cell occupies each column and
// drops rows in which no cell could be placed. The second goes through the columns from right to
// left and merges those in which no cell starts. Spans that crossed a dropped row or merged column
// shrink by one, so that they still cover the same remaining cells.
void goxTable::mergeEmpties()
{
    if (fColumns.empty() || fRows.empty())
        return;
    const size_t columns = fColumns.size();
    Grid grid(fRows.size(), std::vector<CellOwner>(columns));
    // Assumed true for each column until a kept row has a cell starting there.
    std::vector<bool> noCellStarts(columns, true);
    bool alertShown = false;

    // The cell that covers a grid position from a span, if it still exists.
    auto ownerCell = [this](const CellOwner& entry) -> Row::Cell* {
        if (!entry.hasOwner() || static_cast<size_t>(entry.fOwnerRow) >= fRows.size())
            return nullptr;
        Row& owner = fRows[static_cast<size_t>(entry.fOwnerRow)];
        if (static_cast<size_t>(entry.fOwnerCell) >= owner.fCells.size())
            return nullptr;
        return &owner.fCells[static_cast<size_t>(entry.fOwnerCell)];
    };
    auto sameOwner = [](const CellOwner& a, const CellOwner& b) {
        return a.fOwnerRow == b.fOwnerRow && a.fOwnerCell == b.fOwnerCell;
    };

    size_t r = 0;
    while (r < fRows.size()) {
        Row& row = fRows[r];
        int badColumn = -1;
        int badCell = -1;
        // Placement comes first in every round, since it tells whether the row stays and marks the
        // positions its spans cover in later rows.
        const size_t placed = placeRowCells(grid, r, badColumn, badCell);
        if (badCell >= 0) {
            goxLogMessage::error(GOX_SITE, "Cell column is invalid - is %d of %d, content %s\n", badColumn,
                                 static_cast<int>(columns),
                                 goxKOVAStringUtils::toUTF8(row.fCells[static_cast<size_t>(badCell)].fContent).c_str());
        }
        if (placed > 0) {
            row.fColumnCells.resize(columns);
            for (size_t c = 0; c < columns; ++c) {
                const CellOwner& entry = grid[r][c];
                // A covered position refers to the spanning cell, which may be in an earlier row.
                // It leaves noCellStarts alone, because being covered does not keep a column from
                // merging.
                if (entry.hasOwner()) {
                    row.fColumnCells[c] = CellIndex{entry.fOwnerRow, entry.fOwnerCell};
                } else if (entry.fOwnCell >= 0 && static_cast<size_t>(entry.fOwnCell) < row.fCells.size()) {
                    row.fColumnCells[c] = CellIndex{static_cast<int32_t>(r), entry.fOwnCell};
                    noCellStarts[c] = false;
                } else {
                    goxLogMessage::warning(GOX_SITE, "Row %d / Column %d has no cell???\n", static_cast<int>(r),
                                           static_cast<int>(c));
                    row.fColumnCells[c] = CellIndex{};
                }
            }
            ++r;
            continue;
        }

        // No cell starts in this row: drop it.
        if (!row.fCells.empty() && !alertShown) {
            // Shown once per call however many rows are dropped, and only for a row that had
            // cells; a row without cells goes silently.
            goxShowAlert::method(GOX_SITE, "0xa7a00kKOVATableRowIgnored", goxLog::error);
            alertShown = true;
        }
        // The first row has no row before it to count the dropped row.
        if (r > 0)
            ++fRows[r - 1].fIgnoredRowsAfter;
        for (size_t c = 0; c < columns; ++c) {
            const CellOwner& entry = grid[r][c];
            // Neighbouring positions with the same owner belong to one cell, which must shrink
            // only once: a cell 2 columns wide and 3 rows high goes from row span 3 to 2, not to
            // 1.
            if (c > 0 && sameOwner(entry, grid[r][c - 1]))
                continue;
            if (Row::Cell* owner = ownerCell(entry); owner && owner->fRowSpan > 1)
                --owner->fRowSpan;
        }
        // Grid and rows must lose the same index to stay aligned. Owners and stored entries refer
        // to rows above r, so none needs renumbering, and r is not advanced because the next row
        // has moved into its place.
        grid.erase(grid.begin() + static_cast<std::ptrdiff_t>(r));
        fRows.erase(fRows.begin() + static_cast<std::ptrdiff_t>(r));
    }

    // Merge every column in which no cell starts into the column on its left.
    int32_t merged = 0;
    // Going from right to left keeps the indexes of the columns still to be looked at valid while
    // others are erased. Column 0 is never merged, having no column on its left.
    for (size_t c = columns - 1; c >= 1; --c) {
        if (!noCellStarts[c]) {
            // A column that stays ends the run, so counting starts again for the next group of
            // merged columns.
            merged = 0;
            continue;
        }
        for (size_t rr = 0; rr < grid.size(); ++rr) {
            // A cell that covers this column in several rows loses only one from its column span.
            if (rr > 0 && sameOwner(grid[rr][c], grid[rr - 1][c]))
                continue;
            if (Row::Cell* owner = ownerCell(grid[rr][c]); owner && owner->fColSpan > 1)
                --owner->fColSpan;
        }
        for (Row& row : fRows) {
            if (c < row.fColumnCells.size())
                row.fColumnCells.erase(row.fColumnCells.begin() + static_cast<std::ptrdiff_t>(c));
        }
        Column& left = fColumns[c - 1];
        // Sizes are added only in the same unit. With widths 30, 20 and 10 in one unit and no cell
        // starting in the last two columns, the 10 goes into the 20, giving 30, and that into the
        // first, giving 60 with fMergedColumns at 2.
        if (left.fWidth.fUnit == fColumns[c].fWidth.fUnit)
            left.fWidth.fSize += fColumns[c].fWidth.fSize;
        fColumns.erase(fColumns.begin() + static_cast<std::ptrdiff_t>(c));
        ++merged;
        // The reference left is still valid after the erase, which affects only elements from c
        // onwards.
        left.fMergedColumns = merged;
    }
}

// Turns a header row into a body row when one of its cells spans into a row that is not a header
// at that moment. The user is alerted once at the end, however many rows changed.
void goxTable::removeBadHeaderRows()
{
    bool changed = false;
    for (size_t r = 0; r < fRows.size(); ++r) {
        Row& row = fRows[r];
        if (row.fType != kHeaderRow)
            continue;
        for (size_t i = 0; i < row.fCells.size() && row.fType == kHeaderRow; ++i) {
            const int32_t span = row.fCells[i].fRowSpan;
            if (span <= 1)
                continue;
            // A span running past the last row is cut there, so only existing rows are compared.
            const size_t end = std::min(fRows.size(), r + static_cast<size_t>(span));
            for (size_t k = r; k < end; ++k) {
                if (fRows[k].fType != kHeaderRow) {
                    row.fType = kBodyRow;
                    changed = true;
                    break;
                }
            }
        }
    }
    if (changed)
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVATableHeaderReset", goxLog::error);
}

// Footer rows are kept only at the bottom: one with any other kind of row after it becomes a body
// row. For the types body, footer, body, footer, row 1 is reset and row 3 stays. Rows of other
// types are checked for spans that reach into a footer row.
void goxTable::removeBadFooterRows()
{
    bool changed = false;
    for (size_t r = 0; r < fRows.size(); ++r) {
        Row& row = fRows[r];
        if (row.fType == kFooterRow) {
            for (size_t k = r + 1; k < fRows.size(); ++k) {
                if (fRows[k].fType != kFooterRow) {
                    row.fType = kBodyRow;
                    changed = true;
                    break;
                }
            }
            continue;
        }
        bool rowChanged = false;
        for (size_t i = 0; i < row.fCells.size() && !rowChanged; ++i) {
            const int32_t span = row.fCells[i].fRowSpan;
            if (span <= 1)
                continue;
            const size_t end = std::min(fRows.size(), r + static_cast<size_t>(span));
            for (size_t k = r; k < end; ++k) {
                // Here the footer row gives way, not the row with the span. The nearest one
                // reached becomes a body row, and that ends the search for row r.
                if (fRows[k].fType == kFooterRow) {
                    fRows[k].fType = kBodyRow;
                    rowChanged = true;
                    break;
                }
            }
        }
        changed = changed || rowChanged;
    }
    if (changed)
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVATableFooterReset", goxLog::error);
}

// Copies the whole table and cuts the copy to at most the given size; asking for more than there
// is gives everything. Cells and column entries of the kept rows are not trimmed, so they can
// outnumber the remaining columns, and spans keep their numbers.
goxTable goxTable::getSubTable(unsigned long rows, unsigned long columns) const
{
    goxTable sub(*this);
    if (sub.fRows.size() > rows)
        sub.fRows.resize(rows);
    if (sub.fColumns.size() > columns)
        sub.fColumns.resize(columns);
    return sub;
}

// Pairs cells by their order within the row, not by grid column, so both tables should have the
// same cell structure. Rows and cells that just one of them has are left alone, and setValue
// decides whether text or an asset is taken.
void goxTable::loadColumnCellContent(const goxTable& other)
{
    const size_t rows = std::min(fRows.size(), other.fRows.size());
    for (size_t r = 0; r < rows; ++r) {
        std::vector<Row::Cell>& cells = fRows[r].fCells;
        const std::vector<Row::Cell>& from = other.fRows[r].fCells;
        const size_t n = std::min(cells.size(), from.size());
        for (size_t i = 0; i < n; ++i)
            cells[i].setValue(from[i]);
    }
}

// Adds the widths of columns first up to, but not including, end. A width of 0 or a unit of 0
// makes the whole answer 0: with widths 10, 20 and 0, the range 0 to 2 gives 30 and 0 to 3 gives
// 0. Sizes are added as they stand, without converting units.
double goxTable::getTotalColWidth(int first, int end, bool* anyCalculated) const
{
    if (anyCalculated)
        *anyCalculated = false;
    if (first < 0 || first >= end)
        return 0.0;
    double total = 0.0;
    for (size_t i = static_cast<size_t>(first); i < static_cast<size_t>(end) && i < fColumns.size(); ++i) {
        const Column& column = fColumns[i];
        // Checked before the early return, so the flag also covers the column that turns the total
        // into 0; columns after it are not looked at.
        if (anyCalculated && column.fCalculated)
            *anyCalculated = true;
        if (column.fWidth.fSize == 0.0 || column.fWidth.fUnit == 0)
            return 0.0;
        total += column.fWidth.fSize;
    }
    return total;
}

// Works like getTotalColWidth for rows, except that only the size is tested: a row whose unit is 0
// still adds its height.
double goxTable::getTotalRowHeight(int first, int end, bool* anyCalculated) const
{
    if (anyCalculated)
        *anyCalculated = false;
    if (first < 0 || first >= end)
        return 0.0;
    double total = 0.0;
    for (size_t i = static_cast<size_t>(first); i < static_cast<size_t>(end) && i < fRows.size(); ++i) {
        const Row& row = fRows[i];
        if (anyCalculated && row.fCalculated)
            *anyCalculated = true;
        if (row.fHeight.fSize == 0.0)
            return 0.0;
        total += row.fHeight.fSize;
    }
    return total;
}

// A column outside the table answers false rather than being an error.
bool goxTable::isColWidthCalculated(int column) const
{
    return column >= 0 && static_cast<size_t>(column) < fColumns.size() && fColumns[static_cast<size_t>(column)].fCalculated;
}

bool goxTable::isRowHeightCalculated(int row) const
{
    return row >= 0 && static_cast<size_t>(row) < fRows.size() && fRows[static_cast<size_t>(row)].fCalculated;
}

// Discards earlier rules and leaves one empty name per line, where empty means that no rule was
// set.
void goxTable::RowColumnRules::init(unsigned long rowLines, unsigned long columnLines)
{
    fRowRules.assign(rowLines, std::wstring());
    fColumnRules.assign(columnLines, std::wstring());
}

// Builds the rules on the first call and answers the cached ones afterwards. Changing a cell does
// not reset the cache here, so ask once cells and spans are final.
const goxTable::RowColumnRules& goxTable::getRowColumnRules() const
{
    if (!fRules.fRowRules.empty())
        return fRules;
    fRules.init(fRows.size() + 1, fColumns.size() + 1);
    Grid grid(fRows.size(), std::vector<CellOwner>(fColumns.size()));
    for (size_t r = 0; r < fRows.size(); ++r) {
        int badColumn = -1;
        int badCell = -1;
        placeRowCells(grid, r, badColumn, badCell);
        // Cells in placement order: the row's own cells by the position they start at.
        for (size_t c = 0; c < fColumns.size(); ++c) {
            const int32_t own = grid[r][c].fOwnCell;
            // Covered and empty positions are passed over, so each cell contributes once, from the
            // position where it starts.
            if (own < 0)
                continue;
            const Row::Cell& cell = fRows[r].fCells[static_cast<size_t>(own)];
            // Two cells can name a rule for the same line; the one handled later wins, and an
            // empty name never overwrites an earlier one.
            if (!cell.fRuleAbove.empty())
                fRules.fRowRules[r] = cell.fRuleAbove;
            if (const size_t below = r + static_cast<size_t>(cell.rowSpanOnGrid());
                !cell.fRuleBelow.empty() && below < fRules.fRowRules.size())
                fRules.fRowRules[below] = cell.fRuleBelow;
            if (!cell.fRuleLeft.empty())
                fRules.fColumnRules[c] = cell.fRuleLeft;
            if (const size_t right = c + static_cast<size_t>(cell.colSpanOnGrid());
                !cell.fRuleRight.empty() && right < fRules.fColumnRules.size())
                fRules.fColumnRules[right] = cell.fRuleRight;
        }
    }
    return fRules;
}

namespace {

// Weight of the named line style, or 0 when the index lies outside the lines or the map has no
// style of that name.
double ruleWeight(const goxLineStyleMap& map, const std::vector<std::wstring>& rules, long index)
{
    if (index < 0 || static_cast<size_t>(index) >= rules.size())
        return 0.0;
    auto style = map.find(rules[static_cast<size_t>(index)]);
    if (style == map.styles.end())
        return 0.0;
    return style->get(goxLineStyleMap::LineStyle::Weight);
}

} // namespace

double goxTable::RowColumnRules::getTableLeftRuleWidth(const goxLineStyleMap& map, int column) const
{
    return ruleWeight(map, fColumnRules, column);
}

double goxTable::RowColumnRules::getTableRightRuleWidth(const goxLineStyleMap& map, int column) const
{
    return ruleWeight(map, fColumnRules, static_cast<long>(column) + 1);
}

// Starts from the map's general insets and then offers each edge the rules that touch it: the
// cell's own and that of the neighbour across the edge. The column entries must be filled, as
// cells are found through them; a neighbour that spans is found through whichever position it
// covers.
void goxTable::getInsets(unsigned long row, unsigned long column, const goxLineStyleMap& map, double& left,
                         double& top, double& right, double& bottom) const
{
    left = map.leftInset;
    top = map.aboveInset;
    right = map.rightInset;
    bottom = map.belowInset;
    const size_t rowCount = fRows.size();
    const size_t columnCount = fColumns.size();
    // The window runs from one before to one after the position in both directions and is cut at
    // the table's edges.
    const size_t firstRow = row > 0 ? row - 1 : 0;
    const size_t firstColumn = column > 0 ? column - 1 : 0;
    for (size_t r = firstRow; r <= row + 1 && r < rowCount; ++r) {
        const Row& current = fRows[r];
        for (size_t c = firstColumn; c <= column + 1 && c < columnCount; ++c) {
            // Happens for rows whose grid entries do not reach this column; the position is logged
            // and passed over, leaving the insets as they are.
            if (c >= current.fColumnCells.size()) {
                goxLogMessage::error(GOX_SITE, "Row %d fColumnCells.size() = %d, is too small.  Table has %d columns?\n",
                                     static_cast<int>(r), static_cast<int>(current.fColumnCells.size()),
                                     static_cast<int>(columnCount));
                continue;
            }
            const Row::Cell* cell = resolve(current.fColumnCells[c]);
            if (!cell)
                continue;
            // The inset is chosen by the side of the rule on which the cell lies. The cell is to
            // the right of the rule on its left edge, so that edge uses RightInset, for its own
            // left rule as well as for the left neighbour's right rule. Diagonal neighbours match
            // no branch and have no effect.
            if (r == row) {
                if (c + 1 == column) {
                    map.assign(cell->fRuleRight, goxLineStyleMap::LineStyle::RightInset, left);
                } else if (c == column) {
                    map.assign(cell->fRuleLeft, goxLineStyleMap::LineStyle::RightInset, left);
                    map.assign(cell->fRuleAbove, goxLineStyleMap::LineStyle::BelowInset, top);
                    map.assign(cell->fRuleRight, goxLineStyleMap::LineStyle::LeftInset, right);
                    map.assign(cell->fRuleBelow, goxLineStyleMap::LineStyle::AboveInset, bottom);
                } else if (c == column + 1) {
                    map.assign(cell->fRuleLeft, goxLineStyleMap::LineStyle::LeftInset, right);
                }
            } else if (c == column) {
                if (r + 1 == row)
                    map.assign(cell->fRuleBelow, goxLineStyleMap::LineStyle::BelowInset, top);
                else if (r == row + 1)
                    map.assign(cell->fRuleAbove, goxLineStyleMap::LineStyle::AboveInset, bottom);
            }
        }
    }
}
