#include "goxFilteredTable.h"

#include <algorithm>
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
    // The reader keeps to the text's bounds and caps the depth it descends to; what it cannot
    // read comes back as an element without attributes, which is refused below. The answer
    // names every row of the table and comes once per mounted part: its rows are taken as they
    // are read, not kept as elements.
    goxXMLElement root;
    int accepted = -1;  // not known before the first child
    size_t column = 0, row = 0;
    root.parseHierarchy(xml, [&](const goxXMLElement& child) {
        if (accepted < 0)
            accepted = root.getAttrValue(kUseScriptKey) == L"1" ? 1 : 0;
        if (accepted == 0)
            return;
        if (child.getElementName() == kColumnName) {
            if (column < fColumnStates.size())
                fColumnStates[column].fFiltered = child.getBoolValue(kFilteredKey);
            ++column;
        } else if (child.getElementName() == kRowName) {
            if (row < fRowStates.size()) {
                fRowStates[row].fFiltered = child.getBoolValue(kFilteredKey);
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
            ++row;
        }
    });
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
