#pragma once
// Tables in stories. A table (class 0xb608) is anchored in a story: its text span is U+0016 at the
// anchor, then each cell's text followed by its end mark U+0017, cells in anchor order (by row,
// then column; a merged cell once, at its anchor), and U+0018 closing. Deleting the whole span
// deletes the table; an edit that would cut into the span otherwise than inside one cell's text is
// refused. The story lists its tables in anchor order (StoryTables).
//
// The model (ITableModel 0xb606) holds rows, columns, header and footer rows, set row heights and
// column widths, merges, and attributes by class on cells, rows and the table, each a real, an
// integer or a UID value (the attribute classes are registered, so a test can make one
// unavailable); cell strokes per side with their stroke type class (0x5a29 solid by default).
// TableTextContainer (0xb64f) gives the story, anchor and span and each cell's story thread;
// TableAttrAccessor (0xb612) and TableGeometry (0xb61e) read; TableCommands (0xb63b) changes, one
// command each, undone by aborting; TableUtils (0xb624) inserts a table into a story.
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/Command.h"
#include "host/Component.h"
#include "host/HostIDs.h"
#include "host/XMLReference.h"

namespace host {

class ClassRegistry;
class Database;

constexpr int32_t kBadCoord = -1;

struct GridAddress {
    int32_t row = 0;
    int32_t col = 0;
    friend bool operator==(const GridAddress&, const GridAddress&) = default;
    friend bool operator<(const GridAddress& a, const GridAddress& b)
    {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    }
};

struct GridSpan {
    int32_t rows = 1;
    int32_t cols = 1;
    friend bool operator==(const GridSpan&, const GridSpan&) = default;
};

// Rows topRow .. bottomRow − 1 and columns leftCol .. rightCol − 1.
struct GridArea {
    int32_t topRow = 0;
    int32_t leftCol = 0;
    int32_t bottomRow = 0;
    int32_t rightCol = 0;
    GridArea() = default;
    GridArea(int32_t top, int32_t left, int32_t bottom, int32_t right) : topRow(top), leftCol(left), bottomRow(bottom), rightCol(right) {}
    GridArea(GridAddress at, GridSpan span) : GridArea(at.row, at.col, at.row + span.rows, at.col + span.cols) {}
    bool contains(GridAddress a) const { return a.row >= topRow && a.row < bottomRow && a.col >= leftCol && a.col < rightCol; }
    bool empty() const { return bottomRow <= topRow || rightCol <= leftCol; }
    friend bool operator==(const GridArea&, const GridArea&) = default;
};

// A run of rows or columns: start and count.
struct RowRange {
    int32_t start = 0;
    int32_t count = 0;
    friend bool operator==(const RowRange&, const RowRange&) = default;
};
using ColRange = RowRange;

// One table attribute: its class and its value (which of the three counts is the class's kind).
struct TableAttr {
    enum class Kind { Real, Integer, UIDValue };
    ClassID cls = kInvalidClass;
    Kind kind = Kind::Real;
    double real = 0;
    int32_t integer = 0;
    UID uid = kInvalidUID;
    friend bool operator==(const TableAttr&, const TableAttr&) = default;

    // The value kind of a known attribute class; nullopt for another class.
    static std::optional<Kind> KindOf(ClassID cls);
    // A new attribute of the class (the host's CreateObject of an attribute class with its value
    // interface); nullopt when the class is unknown or unavailable.
    static std::optional<TableAttr> Create(ClassID cls);
};

// An attribute list (the host's attribute boss list): one value per class, in the order added.
class TableAttrList {
public:
    // Adds or replaces the attribute of its class.
    void Add(const TableAttr& attr);
    const TableAttr* Find(ClassID cls) const;
    bool Remove(ClassID cls);
    size_t size() const { return fAttrs.size(); }
    bool empty() const { return fAttrs.empty(); }
    const std::vector<TableAttr>& attrs() const { return fAttrs; }
    friend bool operator==(const TableAttrList&, const TableAttrList&) = default;

private:
    std::vector<TableAttr> fAttrs;
};

// The stroke of one cell side.
struct CellStroke {
    double weight = 1.0;
    UID color = kInvalidUID;     // kInvalidUID: the document's black
    double tint = 100;
    bool overprint = false;
    UID gapColor = kInvalidUID;  // kInvalidUID: none
    double gapTint = 100;
    bool gapOverprint = false;
    ClassID type = kSolidPathStrokerBoss;
    friend bool operator==(const CellStroke&, const CellStroke&) = default;
};

// Cell sides and the stroke record of the stroke command: the sides it applies to (bits below,
// on every cell of the area), a mask of the fields it sets (bits below) and the values.
enum CellSide : int32_t { kCellSideLeft = 1, kCellSideRight = 2, kCellSideTop = 4, kCellSideBottom = 8, kCellSidesAll = 15 };
enum CellStrokeMask : int32_t {
    kStrokeWeight = 0x01,
    kStrokeType = 0x02,
    kStrokeColor = 0x04,
    kStrokeTint = 0x08,
    kStrokeOverprint = 0x10,
    kStrokeGapColor = 0x20,
    kStrokeGapTint = 0x40,
};
struct CellStrokeData {
    int32_t sides = 0;
    int32_t mask = 0;
    CellStroke stroke;
    UID last = kInvalidUID;  // kept for the host's signature; unused
};

// A cell slot of the grid. Anchor cells carry text, attributes, strokes and element; covered
// cells (of a merged cell) name their anchor.
struct TableCell {
    GridAddress anchor;
    GridSpan span;
    int32_t textSpan = 1;  // the cell's characters in the story, its end mark included
    TableAttrList attrs;
    std::array<CellStroke, 4> strokes{};  // left, top, right, bottom
    UID element = kInvalidUID;            // the cell's structure element
    friend bool operator==(const TableCell&, const TableCell&) = default;
};

// The cell page item's text in the story: start and span (the end mark included).
struct CellThread {
    int32_t start = 0;
    int32_t span = 0;
};

// A vector that copies share until one of them changes: the model's per-row lists, which cell
// edits never change, so that the journal's copy of a long table does not copy them.
template <class T>
class SharedVector {
public:
    SharedVector() = default;
    SharedVector(std::vector<T> values) : fValues(std::make_shared<std::vector<T>>(std::move(values))) {}
    const std::vector<T>& get() const { return fValues ? *fValues : empty(); }
    // For changing: copied first when another copy shares it.
    std::vector<T>& edit()
    {
        if (!fValues)
            fValues = std::make_shared<std::vector<T>>();
        else if (fValues.use_count() > 1)
            fValues = std::make_shared<std::vector<T>>(*fValues);
        return *fValues;
    }
    size_t size() const { return get().size(); }
    const T& operator[](size_t i) const { return get()[i]; }
    typename std::vector<T>::const_iterator begin() const { return get().begin(); }
    typename std::vector<T>::const_iterator end() const { return get().end(); }
    friend bool operator==(const SharedVector& a, const SharedVector& b)
    {
        return a.fValues == b.fValues || a.get() == b.get();
    }

private:
    static const std::vector<T>& empty()
    {
        static const std::vector<T> none;
        return none;
    }
    std::shared_ptr<std::vector<T>> fValues;
};

class TableModel : public ComponentOf<TableModel, IID_ITABLEMODEL> {
public:
    UID story = kInvalidUID;
    int32_t rows = 0;
    int32_t cols = 0;
    int32_t headerRows = 0;
    int32_t footerRows = 0;
    SharedVector<double> rowHeights;  // set heights
    std::vector<double> colWidths;
    SharedVector<TableAttrList> rowAttrs;
    TableAttrList tableAttrs;

    // A table of the size with empty cells.
    void init(int32_t rowCount, int32_t colCount, double rowHeight, double colWidth);

    RowRange GetTotalRows() const { return {0, rows}; }
    ColRange GetTotalCols() const { return {0, cols}; }
    RowRange GetHeaderRows() const { return {0, headerRows}; }
    RowRange GetFooterRows() const { return {rows - footerRows, footerRows}; }
    RowRange GetBodyRows() const { return {headerRows, rows - headerRows - footerRows}; }
    bool inTable(GridAddress a) const { return a.row >= 0 && a.row < rows && a.col >= 0 && a.col < cols; }
    const TableCell& cellAt(GridAddress a) const { return row(a.row).cells[a.col]; }
    // For changing: the row is copied first when a saved copy of the model shares it. The text
    // offsets known for the rows after it are dropped (they are found again when asked for).
    TableCell& cellAt(GridAddress a);
    // Inserts `count` rows of empty cells, each its own anchor, `height` high and without row
    // attributes, before row `at` (0 .. rows); the rows from `at` on move down with the anchors in
    // them. Merged cells across the place are the caller's. The rows before `at` stay as they are,
    // their text offsets too. A place outside 0 .. rows or a count below 1 changes nothing.
    void insertRows(int32_t at, int32_t count, double height);
    // Removes rows start .. start + count − 1; the rows after them move up with the anchors in
    // them, and merged cells from above that reach into them lose those rows. The caller makes
    // sure no merged cell anchored in them reaches past them. A range that runs past the last row
    // removes the rows up to the end; one that starts outside the table changes nothing. The row
    // heights and row attributes keep one entry per row either way.
    void deleteRows(int32_t start, int32_t count);
    // The anchor of the cell that covers the address ({kBadCoord, kBadCoord} outside the table).
    GridAddress GetCellAnchor(GridAddress a) const;
    GridSpan GetCellSpan(GridAddress a) const;
    // 1 when the area can be merged: inside the table, more than one cell, and every merged cell
    // that meets it lies inside it, not across header, body and footer; 0 otherwise.
    int32_t CanMerge(const GridArea& area) const;
    // The anchor cells in anchor order (by row, then column).
    std::vector<GridAddress> anchors() const;
    // Characters from the table's anchor to the text of the first cell anchored in row `row` or
    // after it (the start mark counts); for `rows`, to the closing mark; -1 outside 0 .. rows.
    int32_t rowOffset(int32_t row) const;
    // Characters from the table's anchor to the cell's text (the start mark counts); -1 when the
    // address names no anchor cell.
    int32_t cellOffset(GridAddress anchor) const;
    // The anchor cell whose text or end mark lies at an offset from the table's anchor.
    std::optional<GridAddress> cellAtOffset(int32_t offset) const;
    int32_t totalSpan() const;

    // Attributes in force: the cell's (its anchor's), the row's, the table's, else the default.
    TableAttr cellAttr(GridAddress a, ClassID cls) const;
    TableAttr rowAttr(int32_t row, ClassID cls) const;

    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const TableModel& a, const TableModel& b);

private:
    // The cells row by row, the rows in chunks of kChunkRows (every chunk full but the last).
    // Copies of the model (the journal's) share the chunks and the rows until one changes, so a
    // command that changes one cell copies one chunk of row pointers and one row, and a copy of
    // the model copies one pointer per chunk, not the table.
    struct Row {
        std::vector<TableCell> cells;
        mutable int32_t textSum = -1;  // the text spans of the row's anchor cells; -1 when not known
        friend bool operator==(const Row& a, const Row& b) { return a.cells == b.cells; }
    };
    static constexpr size_t kChunkRows = 64;
    struct Chunk {
        std::vector<std::shared_ptr<Row>> rows;
    };
    std::vector<std::shared_ptr<Chunk>> fChunks;
    const std::shared_ptr<Row>& rowPointer(int32_t r) const
    {
        return fChunks[static_cast<size_t>(r) / kChunkRows]->rows[static_cast<size_t>(r) % kChunkRows];
    }
    const Row& row(int32_t r) const { return *rowPointer(r); }
    // Takes the rows of the chunk that holds row `from` and of every chunk after it out of the
    // chunks, in order; `firstTaken` is the first row taken. The chunks before stay shared.
    std::vector<std::shared_ptr<Row>> takeRowsFrom(int32_t from, int32_t& firstTaken);
    // Appends the rows in new chunks (the chunks there are must all be full).
    void appendRows(std::vector<std::shared_ptr<Row>>& added);
    // fRowStart[r]: rowOffset(r), known for the first rows (up to all rows and the closing mark);
    // extended when asked past them, cut back to the row of any change. Never saved or compared;
    // copies of the model (the journal's) take it with the rows it was found from.
    mutable std::vector<int32_t> fRowStart;
    // The text spans of every row's anchor cells added up, when known (-1 when not), less those of
    // the rows changed since (fChangedRows), which are added again when it is next asked for: the
    // table's span is asked for at every edit of its story, and the rows after an edited one are
    // not walked again for it. Never saved or compared; copies take it with their rows.
    mutable int32_t fTextSum = -1;
    mutable std::vector<int32_t> fChangedRows;
    int32_t textSum() const;
    // A row whose cells are about to change, before they do.
    void noteRowChange(int32_t row);
    void forgetTextSum() const;
    int32_t rowTextSum(int32_t row) const;
    // The row for changing, copied first when a saved copy of the model shares it.
    Row& ownRow(int32_t row);
    // Extends the known row offsets through row `row`, stopping early at a row that starts past
    // `offset`.
    void knowRowStarts(int32_t row, int32_t offset = std::numeric_limits<int32_t>::max()) const;
    void forgetRowStartsAfter(int32_t row) const;
};

// The tables of a story, in anchor order, with their anchors.
class StoryTables : public ComponentOf<StoryTables, IID_ISTORYTABLES> {
public:
    struct Entry {
        UID table = kInvalidUID;
        int32_t anchor = 0;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    std::vector<Entry> tables;
    const Entry* find(UID table) const;
    // The table whose span holds the index, or null.
    const Entry* tableAt(const Database& db, int32_t index) const;
    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const StoryTables&, const StoryTables&) = default;
};

// The table's text (interface 0xb64f on the table model).
class TableTextContainer : public ComponentOf<TableTextContainer, IID_ITABLETEXTCONTAINER> {
public:
    UIDRef GetTextModel() const;  // the story
    int32_t GetAnchorTextIndex() const;
    int32_t GetSpan() const;      // from the anchor through the closing mark
    // The story thread of a cell (an address covered by a merged cell gives its anchor's).
    std::optional<CellThread> GetCellThread(GridAddress cell) const;
    // The cell whose text or end mark lies at a story index.
    std::optional<GridAddress> GetCellAt(int32_t index) const;
    friend bool operator==(const TableTextContainer&, const TableTextContainer&) = default;
};

// Reading attributes (interface 0xb612 on the table model).
class TableAttrAccessor : public ComponentOf<TableAttrAccessor, IID_ITABLEATTRACCESSOR> {
public:
    std::optional<double> GetCellAttrReal(GridAddress cell, ClassID cls) const;
    std::optional<int32_t> GetCellAttrInt(GridAddress cell, ClassID cls) const;
    std::optional<UID> GetCellAttrUID(GridAddress cell, ClassID cls) const;
    std::optional<double> GetRowAttrReal(int32_t row, ClassID cls) const;
    std::optional<int32_t> GetRowAttrInt(int32_t row, ClassID cls) const;
    std::optional<int32_t> GetTableAttrInt(ClassID cls) const;
    // The stroke of a cell side (kCellSideLeft, …).
    std::optional<CellStroke> GetCellStroke(GridAddress cell, int32_t side) const;
    friend bool operator==(const TableAttrAccessor&, const TableAttrAccessor&) = default;
};

// Sizes (interface 0xb61e on the table model): heights and widths summed over a range. A row's
// height is the one it is laid out with where the story's composition is up to date there, else
// its set height.
class TableGeometry : public ComponentOf<TableGeometry, IID_ITABLEGEOMETRY> {
public:
    double GetRowHeights(RowRange range) const;
    double GetColWidths(ColRange range) const;
    friend bool operator==(const TableGeometry&, const TableGeometry&) = default;
};

// Changing a table (interface 0xb63b on the table model): each call processes one command on the
// table and answers its error code; a command that cannot do its work changes nothing.
class TableCommands : public ComponentOf<TableCommands, IID_ITABLECOMMANDS> {
public:
    // `count` rows before (position 0) or after (1) row `at.start`; the new cells are empty.
    ErrorCode InsertRows(RowRange at, int32_t position, double height, int32_t option = 0) const;
    ErrorCode DeleteRows(RowRange rows) const;
    ErrorCode ResizeRows(RowRange rows, double height) const;
    ErrorCode ResizeCols(ColRange cols, double width) const;
    ErrorCode MergeCells(const GridArea& area) const;
    ErrorCode ApplyCellOverrides(const GridArea& area, const TableAttrList& list) const;
    ErrorCode ApplyRowOverrides(RowRange rows, const TableAttrList& list) const;
    ErrorCode ApplyTableOverrides(const TableAttrList& list) const;
    ErrorCode ApplyCellStrokes(const GridArea& area, const CellStrokeData& data) const;
    // kind 1 header, 2 footer, 0 body.
    ErrorCode ConvertRows(RowRange rows, int32_t kind) const;
    // Deletes the whole table in one command: its text span goes from the story (a tagged table's
    // element keeps its markers as a range of the story, as when the span is deleted as text).
    ErrorCode DeleteTable() const;
    friend bool operator==(const TableCommands&, const TableCommands&) = default;
};

// Table utilities (QueryUtils<TableUtils>()).
class TableUtils {
public:
    static constexpr InterfaceID kIID = IID_ITABLEUTILS;
    // Inserts an empty table of rows × cols at a story index (not inside another table); a row
    // height or column width of 0 takes the host's default. kSuccess or the error code.
    ErrorCode InsertTable(const UIDRef& story, int32_t position, int32_t rows, int32_t cols, int32_t headerRows,
                          int32_t footerRows, double rowHeight, double colWidth, int32_t cellType = 0,
                          UID tableStyle = kInvalidUID, bool rightToLeft = false) const;
    // The table anchored at a story index, or the null reference.
    UIDRef GetTableModel(const UIDRef& story, int32_t position) const;
    // The table whose span holds a story index, or the null reference.
    UIDRef GetTableAt(const UIDRef& story, int32_t index) const;
};

// The table styles of a document (QueryUtils<TableStyleUtils>()). The stand-in host keeps no
// table styles yet: every document answers kInvalidUID, the host's "no style".
class TableStyleUtils {
public:
    static constexpr InterfaceID kIID = IID_ITABLESTYLEUTILS;
    // The style new tables of the document take; kInvalidUID for none (also for no database).
    UID GetTableStyle(const Database* db) const;
};

// Defaults of new tables.
constexpr double kDefaultColumnWidth = 72.0;
constexpr double kDefaultRowHeight = 22.4;  // a line of the default text (14.4) and the default insets
constexpr double kDefaultCellInset = 4.0;

class TableCommandsRegistry {
public:
    static void registerAll(ClassRegistry& registry);
};

} // namespace host
