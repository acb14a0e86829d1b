#include "goxFilteredTable.h"

#include <algorithm>

#include "goxXMLElement.h"

namespace {

const wchar_t* const kRootName = L"FilteredTable";
const wchar_t* const kColumnName = L"FilteredColumn";
const wchar_t* const kRowName = L"FilteredRow";
const wchar_t* const kCellName = L"Cell";

const wchar_t* const kTableTypeKey = L"tableType";
const wchar_t* const kMountPluginKey = L"mountPlugin";
const wchar_t* const kUseScriptKey = L"useScriptMountPlugin";
const wchar_t* const kActionKey = L"action";
const wchar_t* const kFilteredKey = L"isFiltered";
const wchar_t* const kColumnTypeKey = L"columnTypeID";
const wchar_t* const kColumnNumberKey = L"partColumnNumber";
const wchar_t* const kRowTypeKey = L"rowTypeID";
const wchar_t* const kRowNumberKey = L"partRowNumber";
const wchar_t* const kContentKey = L"content";
const wchar_t* const kRuleAboveKey = L"ruleAbove";
const wchar_t* const kRuleBelowKey = L"ruleBelow";
const wchar_t* const kRuleLeftKey = L"ruleLeft";
const wchar_t* const kRuleRightKey = L"ruleRight";

// The highest action a script may choose (error).
constexpr int kLastAction = 6;

// A part number is written for an unfiltered row or column that the mounted part measured.
void setPartNumber(goxXMLElement& element, const wchar_t* key, const goxFilteredTable::State& state, size_t measured)
{
    if (!state.fFiltered && state.fIndex >= 0 && static_cast<size_t>(state.fIndex) < measured)
        element.setAttrValue(key, state.fIndex);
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
    // read comes back as an element without attributes, which is refused below.
    goxXMLElement root;
    root.parseHierarchy(xml);
    if (root.getAttrValue(kUseScriptKey) != L"1")
        return;
    fSourceTable.fUseMountPlugin = true;
    if (fResponse && root.hasAttrKey(kActionKey)) {
        const int action = root.getIntValue(kActionKey);
        if (action >= 0 && action <= kLastAction)
            fResponse->action = action;
    }

    size_t column = 0, row = 0;
    for (const goxXMLElement& child : root.getChildren()) {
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
    }
    buildFilteredTable(true);
    if (fResponse)
        fResponse->table = fTable;
}

void goxFilteredTable::buildFilteredTable(bool fromSource)
{
    if (fromSource) {
        // Only the rows that stay are copied from the source: a mount plug-in that keeps one part
        // of a long table at a time is asked once per part, and copying every row each time made
        // the placing grow with the square of the rows. The table is copied without its rows,
        // then the kept rows are copied into their places (the filtered ones stay empty and are
        // dropped below); as in a whole copy, their entries designate none of this table's cells.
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
        fTable.fRows.assign(source.size(), goxTable::Row());
        for (size_t i = 0; i < source.size(); ++i) {
            if (i < fRowStates.size() && fRowStates[i].fFiltered)
                continue;
            goxTable::Row& row = fTable.fRows[i] = source[i];
            std::fill(row.fColumnCells.begin(), row.fColumnCells.end(), goxTable::CellIndex{});
        }
    }

    // The kept rows and columns are gathered in one pass each, so that a large table with many
    // filtered entries is not shifted once per entry.
    std::vector<goxTable::Row> rows;
    rows.reserve(fTable.fRows.size());
    long k = 0;
    for (size_t i = 0; i < fRowStates.size(); ++i) {
        State& state = fRowStates[i];
        if (state.fFiltered) {
            state.fIndex = -1;
            continue;
        }
        state.fIndex = k++;
        if (i < fTable.fRows.size())
            rows.push_back(std::move(fTable.fRows[i]));
    }
    if (fRowStates.size() < fTable.fRows.size())
        for (size_t i = fRowStates.size(); i < fTable.fRows.size(); ++i)
            rows.push_back(std::move(fTable.fRows[i]));
    fTable.fRows = std::move(rows);

    std::vector<bool> keep(fColumnStates.size(), true);
    std::vector<goxTable::Column> columns;
    columns.reserve(fTable.fColumns.size());
    k = 0;
    for (size_t i = 0; i < fColumnStates.size(); ++i) {
        State& state = fColumnStates[i];
        if (state.fFiltered) {
            state.fIndex = -1;
            keep[i] = false;
            continue;
        }
        state.fIndex = k++;
        if (i < fTable.fColumns.size())
            columns.push_back(std::move(fTable.fColumns[i]));
    }
    const bool anyFiltered = columns.size() < fColumnStates.size();
    for (size_t i = fColumnStates.size(); i < fTable.fColumns.size(); ++i)
        columns.push_back(std::move(fTable.fColumns[i]));
    fTable.fColumns = std::move(columns);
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
