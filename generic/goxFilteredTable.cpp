#include "goxFilteredTable.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <string>

#include "goxXMLElement.h"

namespace {

const std::wstring kRootName = L"FilteredTable";
const std::wstring kColumnName = L"FilteredColumn";
const std::wstring kRowName = L"FilteredRow";
const std::wstring kCellName = L"Cell";

const std::wstring kTableTypeKey = L"tableType";
const std::wstring kMountPluginKey = L"mountPlugin";
const std::wstring kUseScriptKey = L"useScriptMountPlugin";
const std::wstring kActionKey = L"action";
const std::wstring kFilteredKey = L"isFiltered";
const std::wstring kColumnTypeKey = L"columnTypeID";
const std::wstring kColumnNumberKey = L"partColumnNumber";
const std::wstring kRowTypeKey = L"rowTypeID";
const std::wstring kRowNumberKey = L"partRowNumber";
const std::wstring kContentKey = L"content";
const std::wstring kRuleAboveKey = L"ruleAbove";
const std::wstring kRuleBelowKey = L"ruleBelow";
const std::wstring kRuleLeftKey = L"ruleLeft";
const std::wstring kRuleRightKey = L"ruleRight";

// The highest action a script may choose (error).
constexpr int kLastAction = 6;

// A part number is written for an unfiltered row or column that the mounted part measured.
void setPartNumber(goxXMLElement& element, const std::wstring& key, const goxFilteredTable::State& state, size_t measured)
{
    if (!state.fFiltered && state.fIndex >= 0 && static_cast<size_t>(state.fIndex) < measured)
        element.setAttrValue(key, state.fIndex);
}

// Numbers the kept entries of `states` in order and marks the filtered ones -1. take(i) is called
// for each kept entry below `count`, then for each entry from the end of `states` to `count` (the
// rows or columns the states do not cover yet are kept).
template <class Take>
void numberKept(std::vector<goxFilteredTable::State>& states, size_t count, Take take)
{
    long k = 0;
    for (size_t i = 0; i < states.size(); ++i) {
        goxFilteredTable::State& state = states[i];
        if (state.fFiltered) {
            state.fIndex = -1;
            continue;
        }
        state.fIndex = k++;
        if (i < count)
            take(i);
    }
    for (size_t i = states.size(); i < count; ++i)
        take(i);
}

// One childless row or column of a plain answer, with its filtered flag.
struct PlainEntry {
    bool fColumn;
    bool fFiltered;
};

// Whether `what` stands at index `at` of `text`.
bool textAt(const std::wstring& text, size_t at, const std::wstring& what)
{
    return at <= text.size() && text.size() - at >= what.size() && std::wmemcmp(text.data() + at, what.data(), what.size()) == 0;
}

// Skips white space that the tree reader skips too, between children and after the root.
size_t skipSpace(const std::wstring& text, size_t at)
{
    while (at < text.size() && (text[at] == L' ' || text[at] == L'\t' || text[at] == L'\n' || text[at] == L'\r'))
        ++at;
    return at;
}

// Reads the answer in the form scripts write: the root's start tag, then only rows and columns,
// each one childless element whose only attribute, if any, is the filtered flag as "0" or "1"
// (such as <FilteredRow isFiltered="1"/>, with or without a space before "/>"), white space
// between them, and the root's end tag. The answer names every row and comes once per mounted
// part of a long table, so reading it element by element through the tree reader made placing
// grow with the square of the rows; this reads each entry with one comparison. On success the
// root's start tag has been read into `root` by the tree reader and `entries` hold the children
// in order, exactly as the tree reader would hand them over; any other text answers false and
// is left to the tree reader.
bool readPlainAnswer(const std::wstring& xml, goxXMLElement& root, std::vector<PlainEntry>& entries)
{
    static const std::wstring rootStart = L"<" + kRootName;
    static const std::wstring rootEnd = L"</" + kRootName + L">";
    static const std::wstring rowStart = L"<" + kRowName;
    static const std::wstring columnStart = L"<" + kColumnName;
    static const std::wstring flag = L" " + kFilteredKey + L"=\"";
    static const std::wstring emptyEnd = L"/>";
    const size_t n = xml.size();
    if (n > static_cast<size_t>(INT32_MAX) || !textAt(xml, 0, rootStart) || n == rootStart.size() ||
        goxXMLElement::isNameCharacter(xml[rootStart.size()]))
        return false;
    const size_t gt = xml.find(L'>', rootStart.size());
    if (gt == std::wstring::npos || xml[gt - 1] == L'/')
        return false;
    entries.clear();
    // The common entry, a row with its flag right after the name and "/>" right after the flag,
    // is taken with one comparison; the others go the longer way below.
    static const std::wstring rowFlag = rowStart + flag;
    const size_t flagAt = rowFlag.size();
    size_t at = skipSpace(xml, gt + 1);
    for (;;) {
        const wchar_t* p = xml.data() + at;
        if (n - at > flagAt + 3 && std::wmemcmp(p, rowFlag.data(), flagAt) == 0 &&
            (p[flagAt] == L'0' || p[flagAt] == L'1') && p[flagAt + 1] == L'"' && p[flagAt + 2] == L'/' &&
            p[flagAt + 3] == L'>') {
            entries.push_back({false, p[flagAt] == L'1'});
            at = skipSpace(xml, at + flagAt + 4);
            continue;
        }
        if (textAt(xml, at, rootEnd))
            break;
        PlainEntry entry{};
        if (textAt(xml, at, rowStart))
            at += rowStart.size();
        else if (textAt(xml, at, columnStart)) {
            at += columnStart.size();
            entry.fColumn = true;
        } else
            return false;
        if (textAt(xml, at, flag)) {
            at += flag.size();
            if (at + 1 >= n || (xml[at] != L'0' && xml[at] != L'1') || xml[at + 1] != L'"')
                return false;
            entry.fFiltered = xml[at] == L'1';
            at += 2;
        }
        if (at < n && xml[at] == L' ')
            ++at;
        if (!textAt(xml, at, emptyEnd))
            return false;
        entries.push_back(entry);
        at = skipSpace(xml, at + 2);
    }
    if (skipSpace(xml, at + rootEnd.size()) != n)
        return false;
    root.parseHierarchy(xml.substr(0, gt + 1));
    return true;
}

}  // namespace

goxFilteredTable::goxFilteredTable(const goxTable& table)
    : fTable(table), fSourceTable(table), fRowStates(table.fRows.size()), fColumnStates(table.fColumns.size())
{
    buildFilteredTable(false);
}

void goxFilteredTable::setMountInfo(const goxTableMount::Request& request, goxTableMount::Response* response)
{
    fRequest = request;
    fResponse = response;
    if (fResponse)
        fResponse->action = kLastAction;
}

std::wstring goxFilteredTable::getPluginXMLString() const
{
    goxXMLElement root;
    root.setElement(kRootName);
    root.setAttrValue(kTableTypeKey, fSourceTable.fTableType.getID());
    root.setAttrValue(kMountPluginKey, fSourceTable.fMountPlugin);
    root.setAttrValue(kUseScriptKey, fSourceTable.fUseMountPlugin);
    root.getChildren().reserve(fSourceTable.fColumns.size() + fSourceTable.fRows.size());

    for (size_t i = 0; i < fSourceTable.fColumns.size(); ++i) {
        goxXMLElement column;
        column.setElement(kColumnName);
        column.setAttrValue(kFilteredKey, fColumnStates[i].fFiltered);
        column.setAttrValue(kColumnTypeKey, fSourceTable.fColumns[i].fColumnTypeID);
        setPartNumber(column, kColumnNumberKey, fColumnStates[i], fRequest.colWidths.size());
        root.getChildren().push_back(std::move(column));
    }
    for (size_t i = 0; i < fSourceTable.fRows.size(); ++i) {
        const goxTable::Row& source = fSourceTable.fRows[i];
        goxXMLElement row;
        row.setElement(kRowName);
        row.setAttrValue(kFilteredKey, fRowStates[i].fFiltered);
        row.setAttrValue(kRowTypeKey, source.fRowTypeID);
        setPartNumber(row, kRowNumberKey, fRowStates[i], fRequest.rowHeights.size());
        row.getChildren().reserve(source.fCells.size());
        for (const goxTable::Row::Cell& cell : source.fCells) {
            goxXMLElement element;
            element.setElement(kCellName);
            element.setAttrValue(kContentKey, cell.fContent);
            element.setAttrValue(kRuleAboveKey, cell.fRuleAbove);
            element.setAttrValue(kRuleBelowKey, cell.fRuleBelow);
            element.setAttrValue(kRuleLeftKey, cell.fRuleLeft);
            element.setAttrValue(kRuleRightKey, cell.fRuleRight);
            row.getChildren().push_back(std::move(element));
        }
        root.getChildren().push_back(std::move(row));
    }
    return root.toString(goxXMLElement::HIERARCHY);
}

void goxFilteredTable::updateTablePluginXML(const std::wstring& xml)
{
    goxXMLElement root;
    size_t column = 0, row = 0;
    const auto setFiltered = [&](bool isColumn, bool filtered) {
        if (isColumn) {
            if (column < fColumnStates.size())
                fColumnStates[column].fFiltered = filtered;
            ++column;
        } else {
            if (row < fRowStates.size())
                fRowStates[row].fFiltered = filtered;
            ++row;
        }
    };
    std::vector<PlainEntry> plain;
    if (readPlainAnswer(xml, root, plain)) {
        if (root.getAttrValue(kUseScriptKey) == L"1")
            for (const PlainEntry& entry : plain)
                setFiltered(entry.fColumn, entry.fFiltered);
    } else {
        // The reader keeps to the text's bounds and caps the depth it descends to; what it cannot
        // read comes back as an element without attributes, which is refused below. Its rows are
        // taken as they are read, not kept as elements.
        int accepted = -1;  // not known before the first child
        root.parseHierarchy(xml, [&](const goxXMLElement& child) {
            if (accepted < 0)
                accepted = root.getAttrValue(kUseScriptKey) == L"1" ? 1 : 0;
            if (accepted == 0)
                return;
            if (child.getElementName() == kColumnName) {
                setFiltered(true, child.getBoolValue(kFilteredKey));
            } else if (child.getElementName() == kRowName) {
                if (row < fRowStates.size()) {
                    std::vector<goxTable::Row::Cell>& cells = fSourceTable.fRows[row].fCells;
                    const goxXMLElement::ChildList& given = child.getChildren();
                    for (size_t j = 0; j < given.size() && j < cells.size(); ++j) {
                        goxTable::Row::Cell& cell = cells[j];
                        cell.fContent = given[j].getAttrValue(kContentKey);
                        cell.fRuleAbove = given[j].getAttrValue(kRuleAboveKey);
                        cell.fRuleBelow = given[j].getAttrValue(kRuleBelowKey);
                        cell.fRuleLeft = given[j].getAttrValue(kRuleLeftKey);
                        cell.fRuleRight = given[j].getAttrValue(kRuleRightKey);
                    }
                }
                setFiltered(false, child.getBoolValue(kFilteredKey));
            }
        });
    }
    if (root.getAttrValue(kUseScriptKey) != L"1")
        return;
    fSourceTable.fUseMountPlugin = true;
    if (fResponse && root.hasAttrKey(kActionKey)) {
        const int action = root.getIntValue(kActionKey);
        if (action >= 0 && action <= kLastAction)
            fResponse->action = action;
    }
    buildFilteredTable(true);
    if (fResponse)
        fResponse->table = fTable;
}

void goxFilteredTable::buildFilteredTable(bool fromSource)
{
    if (fromSource) {
        // Only the rows that stay are copied from the source, straight into their places: a
        // mount plug-in that keeps one part of a long table at a time is asked once per part, and
        // copying or even visiting every row's data each time made the placing grow with the
        // square of the rows. The table is copied without its rows; as in a whole copy, the
        // copied rows' entries designate none of this table's cells.
        struct Rows {
            std::vector<goxTable::Row>& rows;
            std::vector<goxTable::Row> held;
            explicit Rows(std::vector<goxTable::Row>& r) : rows(r) { held.swap(rows); }
            ~Rows() { held.swap(rows); }
        };
        {
            const Rows aside(fSourceTable.fRows);
            fTable.setTable(fSourceTable, false);
        }
        const std::vector<goxTable::Row>& source = fSourceTable.fRows;
        size_t kept = 0;
        for (size_t i = 0; i < source.size(); ++i)
            kept += i >= fRowStates.size() || !fRowStates[i].fFiltered;
        std::vector<goxTable::Row> rows;
        rows.reserve(kept);
        const auto copy = [&](size_t i) {
            goxTable::Row& row = rows.emplace_back(source[i]);
            std::fill(row.fColumnCells.begin(), row.fColumnCells.end(), goxTable::CellIndex{});
        };
        numberKept(fRowStates, source.size(), copy);
        fTable.fRows = std::move(rows);
    } else {
        // The kept rows are gathered in one pass, so that a large table with many filtered
        // entries is not shifted once per entry.
        std::vector<goxTable::Row> rows;
        rows.reserve(fTable.fRows.size());
        numberKept(fRowStates, fTable.fRows.size(), [&](size_t i) { rows.push_back(std::move(fTable.fRows[i])); });
        fTable.fRows = std::move(rows);
    }

    // The kept columns are gathered in one pass as well.
    std::vector<goxTable::Column> columns;
    columns.reserve(fTable.fColumns.size());
    numberKept(fColumnStates, fTable.fColumns.size(), [&](size_t i) { columns.push_back(std::move(fTable.fColumns[i])); });
    fTable.fColumns = std::move(columns);
    std::vector<bool> keep(fColumnStates.size(), true);
    bool anyFiltered = false;
    for (size_t i = 0; i < fColumnStates.size(); ++i)
        if (fColumnStates[i].fFiltered) {
            keep[i] = false;
            anyFiltered = true;
        }
    // The rules cache is built on demand from the rows and columns now held.
    fTable.fRules = goxTable::RowColumnRules();
    if (!anyFiltered)
        return;
    // Each row's column cells drop the entries of the filtered columns; its cells stay.
    for (goxTable::Row& row : fTable.fRows) {
        std::vector<goxTable::CellIndex> kept;
        kept.reserve(row.fColumnCells.size());
        for (size_t i = 0; i < row.fColumnCells.size(); ++i)
            if (i >= keep.size() || keep[i])
                kept.push_back(row.fColumnCells[i]);
        row.fColumnCells = std::move(kept);
    }
}
