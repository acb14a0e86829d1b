#pragma once
// One server table as a plain value: columns, rows of cells with their server references,
// header and footer rows, rule names, cell formatting and the table-mount plug-in settings.
// Its XML text form is what a placed table keeps, so that an update can compare and re-read it.
#include <cstdint>
#include <string>
#include <vector>

#include "goxAttribID.h"
#include "goxReferenceList.h"

class goxXMLElement;
class goxLineStyleMap;

class goxTable {
public:
    // A length with the server's unit code: 0 no value, 3 points (1, 2 and 4 are converted to
    // points by the host layer).
    struct Dimension {
        int32_t fUnit = 0;
        double fSize = 0.0;
        bool fNoGrow = false;
    };

    class Column {
    public:
        Column() = default;
        // A column from a "col" element: its width and unit, everything else at the default.
        explicit Column(const goxXMLElement& element);

        // The empty "col" element with "W" and "WU".
        std::wstring toString() const;

        Dimension fWidth;
        bool fCalculated = false;
        std::wstring fColumnTypeID;
        // How many columns to the right mergeEmpties merged into this one.
        int32_t fMergedColumns = 0;
    };

    // Where a cell sits: its row and its index among the cells that start in that row.
    // Positions survive copies of rows and tables; -1 means no cell.
    struct CellIndex {
        int32_t fRow = -1;
        int32_t fCell = -1;
        bool isSet() const { return fRow >= 0 && fCell >= 0; }
        bool operator==(const CellIndex&) const = default;
    };

    class Row {
    public:
        class Cell {
        public:
            Cell() = default;
            // A cell from a "td" element's attributes; the reader adds the content separately.
            explicit Cell(const goxXMLElement& element);

            // The "td" element with its content (entity-escaped) and the closing tag.
            std::wstring toString() const;

            void addReference(const goxReference& reference) { fReferences.push_back(reference); }
            // Some reference is an asset reference (type 2 or 3, or 1 or 5 with assets; any
            // reference with assets when the references are untyped).
            bool containsAssets() const;
            // Some reference is of type 2 or 3 (any reference with assets when untyped).
            bool isAssetCell() const;
            // The cell is drawn from the assets of its first reference rather than its text.
            bool showsAssets() const;
            // Takes the content, or the first reference when this cell shows assets, of source.
            void setValue(const Cell& source);

            goxReferenceList fReferences;
            std::wstring fContent;
            int32_t fRowSpan = 1;
            int32_t fColSpan = 1;
            std::wstring fTextStyle;
            std::wstring fBackgroundColour;
            std::wstring fRuleAbove;
            std::wstring fRuleBelow;
            std::wstring fRuleLeft;
            std::wstring fRuleRight;
            int32_t fVJust = -1;
            std::wstring fProcessingFlags;
            int32_t fRotation = 0;
            int32_t fImageScale = 0;
            int32_t fStoryDirection = 0;
            bool fTypedReferences = true;

            // Spans used for grid geometry: a cell always covers at least its own position.
            int32_t rowSpanOnGrid() const { return fRowSpan > 1 ? fRowSpan : 1; }
            int32_t colSpanOnGrid() const { return fColSpan > 1 ? fColSpan : 1; }
        };

        Row() = default;
        // A row from a "tr" element and its "td" children.
        explicit Row(const goxXMLElement& element);

        // The "tr" element, its cells one per line, and the closing tag.
        std::wstring toString() const;

        Dimension fHeight;
        bool fCalculated = false;
        std::wstring fRowTypeID;
        std::vector<Cell> fCells;
        // One entry per table column: the cell covering that grid position in this row (a cell
        // of this row or one spanning down from a row above). Built by mergeEmpties, carried by
        // table copies; resolve with goxTable::getColumnCell.
        std::vector<CellIndex> fColumnCells;
        bool fKeepWithNext = false;
        // 1 header row, 99 footer row, 0 body row.
        int32_t fType = 0;
        // How many rows directly after this one mergeEmpties dropped.
        int32_t fIgnoredRowsAfter = 0;
    };

    // The rule names per grid line, built on demand from the cells.
    class RowColumnRules {
    public:
        void init(unsigned long rowLines, unsigned long columnLines);
        // Weight of the rule on the grid line left (right) of the column; 0 without a rule.
        double getTableLeftRuleWidth(const goxLineStyleMap& map, int column) const;
        double getTableRightRuleWidth(const goxLineStyleMap& map, int column) const;

        // Index k: the line left of column k (columns + 1 entries).
        std::vector<std::wstring> fColumnRules;
        // Index k: the line above row k (rows + 1 entries).
        std::vector<std::wstring> fRowRules;
    };

    enum RowType { kBodyRow = 0, kHeaderRow = 1, kFooterRow = 99 };

    goxTable() = default;
    goxTable(const goxTable& source);
    goxTable& operator=(const goxTable& source);
    // As a copy, but the rows, cells and strings are taken over; the source is left empty.
    goxTable(goxTable&& source) noexcept;
    goxTable& operator=(goxTable&& source) noexcept;
    ~goxTable() = default;

    // Copies everything but the rules cache (which is emptied, to be rebuilt from the new
    // cells). With repoint the column cells designate this table's cells at the positions the
    // source's designated; without, they are all unset.
    void setTable(const goxTable& source, bool repoint);
    // Takes every row's column cells from the given table's at the same row and column;
    // entries that designate no cell there, or no cell here, become unset.
    void rebuildColumnCells(const goxTable& source);

    // The XML text form; empty for a table without columns or rows.
    std::wstring toString() const;
    // Reads the text form into this table (columns and rows are appended). A text whose root
    // is not "table" leaves the table as it was.
    void fromString(const std::wstring& text);

    // Row n, appending default rows until it exists. A negative n is taken as 0.
    Row& getRow(int n);

    bool usesMountPlugin() const { return !fMountPlugin.empty() || fUseMountPlugin; }
    bool mountPluginChangesColumns() const;

    // The cell covering grid position (row, column) through the row's column cells, or null.
    const Row::Cell* getColumnCell(size_t row, size_t column) const;
    Row::Cell* getColumnCell(size_t row, size_t column);

    // Layout operations.
    void mergeEmpties();
    void removeBadHeaderRows();
    void removeBadFooterRows();
    goxTable getSubTable(unsigned long rows, unsigned long columns) const;
    void loadColumnCellContent(const goxTable& other);
    double getTotalColWidth(int first, int end, bool* anyCalculated = nullptr) const;
    double getTotalRowHeight(int first, int end, bool* anyCalculated = nullptr) const;
    bool isColWidthCalculated(int column) const;
    bool isRowHeightCalculated(int row) const;
    const RowColumnRules& getRowColumnRules() const;
    // The insets of the cell at that grid position: the map's defaults, overridden by the
    // insets of the rules around the cell and its neighbours' rules on the shared lines.
    void getInsets(unsigned long row, unsigned long column, const goxLineStyleMap& map, double& left, double& top,
                   double& right, double& bottom) const;

    goxAttribID fTableType;
    Dimension fHeight;
    Dimension fWidth;
    // The part of the outer left and right rule widths taken out of the first and last column
    // widths when rules count in the width; 0 after every copy.
    double fRuleWidthAdjustment = 0.0;
    std::vector<Column> fColumns;
    std::vector<Row> fRows;
    // Rules cache; built by getRowColumnRules, never copied.
    mutable RowColumnRules fRules;
    std::wstring fMountPlugin;
    std::wstring fMountPluginData;
    bool fUseMountPlugin = false;
    int32_t fStrokeDrawingOrder = 1;
    bool fIncludeRulesInWidth = false;

private:
    // One grid position: the cell covering it from a span (row and cell index) and the index
    // of the cell of the position's own row that starts there.
    struct CellOwner {
        int32_t fOwnerRow = -1;
        int32_t fOwnerCell = -1;
        int32_t fOwnCell = -1;
        bool hasOwner() const { return fOwnerRow != -1 && fOwnerCell != -1; }
    };
    using Grid = std::vector<std::vector<CellOwner>>;

    // Places the cells of row r on the grid. Returns how many were placed; when a cell found
    // no free position, its column is given in badColumn and its index in badCell.
    size_t placeRowCells(Grid& grid, size_t r, int& badColumn, int& badCell) const;
    // The cell designated by an index, or null when it does not exist in this table.
    const Row::Cell* resolve(const CellIndex& index) const;
    // Reads the content of each "td" element of the text into the cells read from it.
    void readCellContents(const std::wstring& text, size_t firstNewRow);
};
