/*
 * Keeps a table as a grid of cells whose texts lie one after another in a story, row by row,
 * between a start mark and a closing mark. Rows sit in chunks that may be shared, and a write
 * first takes its own copy. Changes to cells and rows drop the cached text sums and row starts,
 * and offset questions fill them again on use. The story lists its tables by anchor index, and the
 * facades add that anchor to the model's offsets. Attributes are sought on the cell or row, then
 * on the table, then among the defaults.
 */
#include "host/Table.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include <nlohmann/json.hpp>

#include "host/Database.h"
#include "host/Session.h"
#include "host/TableLayout.h"
#include "host/TextModel.h"

namespace host {

// ---- Attributes ----

std::optional<TableAttr::Kind> TableAttr::KindOf(ClassID cls)
{
    // The class alone decides which member of a TableAttr holds the value. Saved attributes carry
    // no kind, so a new class must be listed here before readAttrs will take it.
    switch (cls) {
    case kRowAttrHeightBoss:
    case kCellAttrLeftInsetBoss:
    case kCellAttrTopInsetBoss:
    case kCellAttrRightInsetBoss:
    case kCellAttrBottomInsetBoss:
    case kCellAttrFillTintBoss:
    case kCellAttrRotationBoss:
        return Kind::Real;
    case kCellAttrFillColorBoss:
        return Kind::UIDValue;
    case kCellAttrVertJustificationBoss:
    case kRowAttrAutoGrowBoss:
    case kRowAttrKeepWithNextBoss:
    case kCellAttrTextDirectionBoss:
    case kTableAttrStrokeOrderBoss:
        return Kind::Integer;
    default:
        return std::nullopt;
    }
}

// Refuses a class that has no kind, that the session's registry does not know or that it marks
// unavailable, so the answer must be checked before a value is set.
std::optional<TableAttr> TableAttr::Create(ClassID cls)
{
    const std::optional<Kind> kind = KindOf(cls);
    const ClassRegistry& registry = Session::current().registry();
    if (!kind || !registry.findClass(cls) || registry.isUnavailable(cls))
        return std::nullopt;
    TableAttr attr;
    attr.cls = cls;
    attr.kind = *kind;
    return attr;
}

namespace {

// Does without the registry test of Create. A class without a kind answers as a Real, so
// GetCellAttrReal gives a number for it while the integer and UID accessors give nothing.
TableAttr defaultAttr(ClassID cls)
{
    TableAttr attr;
    attr.cls = cls;
    attr.kind = TableAttr::KindOf(cls).value_or(TableAttr::Kind::Real);
    switch (cls) {
    case kCellAttrLeftInsetBoss:
    case kCellAttrTopInsetBoss:
    case kCellAttrRightInsetBoss:
    case kCellAttrBottomInsetBoss:
        attr.real = kDefaultCellInset;
        break;
    case kCellAttrFillTintBoss:
        attr.real = 100;
        break;
    case kRowAttrAutoGrowBoss:
    case kTableAttrStrokeOrderBoss:
        attr.integer = 1;
        break;
    default:
        break;
    }
    return attr;
}

} // namespace

// Replaces an entry of the same class in its place, so a list filled this way holds one entry per
// class and Find may stop at the first match.
void TableAttrList::Add(const TableAttr& attr)
{
    for (TableAttr& have : fAttrs)
        if (have.cls == attr.cls) {
            have = attr;
            return;
        }
    fAttrs.push_back(attr);
}

// The pointer leads into the list itself, so use it before the next Add or Remove.
const TableAttr* TableAttrList::Find(ClassID cls) const
{
    for (const TableAttr& have : fAttrs)
        if (have.cls == cls)
            return &have;
    return nullptr;
}

bool TableAttrList::Remove(ClassID cls)
{
    return std::erase_if(fAttrs, [cls](const TableAttr& a) { return a.cls == cls; }) > 0;
}

// ---- The model ----

void TableModel::init(int32_t rowCount, int32_t colCount, double rowHeight, double colWidth)
{
    // Starts an unmerged grid in which each cell is its own anchor. The story, the header and
    // footer counts and the table's own attributes keep their values; the caller sets those.
    rows = rowCount;
    cols = colCount;
    rowHeights = std::vector<double>(rowCount, rowHeight);
    colWidths.assign(colCount, colWidth);
    rowAttrs = std::vector<TableAttrList>(rowCount);
    fChunks.clear();
    fRowStart.clear();
    forgetTextSum();
    std::vector<std::shared_ptr<Row>> added;
    for (int32_t r = 0; r < rowCount; ++r) {
        auto row = std::make_shared<Row>();
        row->cells.resize(colCount);
        for (int32_t c = 0; c < colCount; ++c)
            row->cells[c].anchor = {r, c};
        added.push_back(std::move(row));
    }
    appendRows(added);
}

// Makes the row writable by this model alone and leaves other holders of the same chunk or row
// with the old content. It does not touch the cached sums, so it suits only changes that leave the
// cells' text spans alone, or callers that drop the caches themselves.
TableModel::Row& TableModel::ownRow(int32_t r)
{
    // The chunk must come first. Inside a shared chunk a row can have a use count of one and still
    // be seen by the other holder; copying the chunk copies its row pointers, which raises those
    // counts, so the test on the row then copies it too.
    std::shared_ptr<Chunk>& chunk = fChunks[static_cast<size_t>(r) / kChunkRows];
    if (chunk.use_count() > 1)
        chunk = std::make_shared<Chunk>(*chunk);
    std::shared_ptr<Row>& row = chunk->rows[static_cast<size_t>(r) % kChunkRows];
    if (row.use_count() > 1)
        row = std::make_shared<Row>(*row);
    return *row;
}

// Cuts off whole chunks, so the result may begin before the row asked for. Were kChunkRows 4, a
// call with row 6 would take from chunk 1 on, set firstTaken to 4, and row 6 would be at place 2.
// The rows must be given back through appendRows before any of them is looked up again.
std::vector<std::shared_ptr<TableModel::Row>> TableModel::takeRowsFrom(int32_t from, int32_t& firstTaken)
{
    const size_t first = static_cast<size_t>(from) / kChunkRows;
    firstTaken = static_cast<int32_t>(first * kChunkRows);
    std::vector<std::shared_ptr<Row>> taken;
    for (size_t i = first; i < fChunks.size(); ++i)
        taken.insert(taken.end(), fChunks[i]->rows.begin(), fChunks[i]->rows.end());
    fChunks.resize(std::min(first, fChunks.size()));
    return taken;
}

// Rows are found by dividing their index by kChunkRows, so every chunk but the last must be full.
// That holds as long as the chunks already present are full when this is called, which
// takeRowsFrom ensures by cutting at a chunk boundary. An empty list adds no chunk.
void TableModel::appendRows(std::vector<std::shared_ptr<Row>>& added)
{
    for (size_t start = 0; start < added.size(); start += kChunkRows) {
        auto chunk = std::make_shared<Chunk>();
        const size_t end = std::min(start + kChunkRows, added.size());
        chunk->rows.assign(std::make_move_iterator(added.begin() + static_cast<ptrdiff_t>(start)),
                           std::make_move_iterator(added.begin() + static_cast<ptrdiff_t>(end)));
        fChunks.push_back(std::move(chunk));
    }
    added.clear();
}

// Gives write access to a cell. The caches are dropped when the reference is handed out, not when
// the cell changes, so finish writing before asking for a span or an offset, and call this again
// for a later change. Reading through this overload would copy shared rows for nothing.
TableCell& TableModel::cellAt(GridAddress a)
{
    Row& row = ownRow(a.row);
    noteRowChange(a.row);
    // This must follow noteRowChange, which asks for the row's old sum: in the other order that
    // question would store the old sum in the row again and the change would be missed.
    row.textSum = -1;
    forgetRowStartsAfter(a.row);
    return row.cells[a.col];
}

void TableModel::insertRows(int32_t at, int32_t count, double height)
{
    // Row `at` may equal the row count, which appends; any other place outside the table, or a
    // count below one, changes nothing.
    if (at < 0 || at > rows || count < 1)
        return;
    // The start of row `at` depends only on the rows before it, so that entry stays right even
    // though another row will stand there.
    forgetRowStartsAfter(at);
    forgetTextSum();
    std::vector<std::shared_ptr<Row>> added;
    for (int32_t r = at; r < at + count; ++r) {
        auto row = std::make_shared<Row>();
        row->cells.resize(cols);
        for (int32_t c = 0; c < cols; ++c)
            row->cells[c].anchor = {r, c};
        added.push_back(std::move(row));
    }
    // The chunks from the one that holds row `at` on are made again; those before stay shared.
    int32_t firstTaken = 0;
    std::vector<std::shared_ptr<Row>> tail = takeRowsFrom(at, firstTaken);
    // The place is counted from the first row taken, not from the top of the table: with `at` 6
    // and firstTaken 4 the new rows go in at place 2.
    tail.insert(tail.begin() + (at - firstTaken), std::make_move_iterator(added.begin()),
                std::make_move_iterator(added.end()));
    appendRows(tail);
    // Heights and row attributes are lists of their own beside the cell rows and are indexed by
    // the same row number, so they must grow at the same place and by the same count.
    std::vector<double>& heights = rowHeights.edit();
    heights.insert(heights.begin() + at, count, height);
    std::vector<TableAttrList>& attrs = rowAttrs.edit();
    attrs.insert(attrs.begin() + at, count, TableAttrList());
    rows += count;
    // Anchors in the moved rows move with them; a row's anchor cells stay its anchor cells, so its
    // text sum holds.
    for (int32_t r = at + count; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c)
            if (row(r).cells[c].anchor.row >= at)
                ownRow(r).cells[c].anchor.row += count;
}

void TableModel::deleteRows(int32_t start, int32_t count)
{
    if (start < 0 || start >= rows || count < 1)
        return;
    // A count that reaches past the last row is cut to the rows that are there, so the erasures
    // below stay in range.
    count = std::min(count, rows - start);
    const int32_t end = start + count;
    // Merged cells from above that reach into the rows cover row `start`; each is shortened once,
    // at its anchor's column.
    for (int32_t c = 0; c < cols; ++c) {
        // This runs before any row is removed, while row numbers and anchors still agree. A cell
        // anchored in row 1 with 4 rows, when rows 2 and 3 go, loses min(1 + 4, 4) - 2 = 2 and
        // keeps 2. The column test stops a cell two columns wide from being shortened twice.
        const GridAddress a = row(start).cells[c].anchor;
        if (a.row < start && a.col == c) {
            GridSpan& span = ownRow(a.row).cells[c].span;
            span.rows -= std::min(a.row + span.rows, end) - start;
        }
    }
    forgetRowStartsAfter(start);
    forgetTextSum();
    int32_t firstTaken = 0;
    std::vector<std::shared_ptr<Row>> tail = takeRowsFrom(start, firstTaken);
    // Both ends are counted from the first row taken, because the cut may have begun at an earlier
    // chunk boundary.
    tail.erase(tail.begin() + (start - firstTaken), tail.begin() + (end - firstTaken));
    appendRows(tail);
    std::vector<double>& heights = rowHeights.edit();
    heights.erase(heights.begin() + start, heights.begin() + end);
    std::vector<TableAttrList>& attrs = rowAttrs.edit();
    attrs.erase(attrs.begin() + start, attrs.begin() + end);
    rows -= count;
    // Anchors that stood below the removed rows move up with their rows: after rows 2 and 3 go, an
    // anchor row of 5 becomes 3. Reading through row() and writing through ownRow() copies only
    // the rows that do change.
    for (int32_t r = start; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c)
            if (row(r).cells[c].anchor.row >= end)
                ownRow(r).cells[c].anchor.row -= count;
}

// Must be called before the row's text changes, since it takes the row's old sum out of the total.
// While the total is unknown, or when the row has been taken out already, there is nothing to do;
// taking it out twice would make the total too small.
void TableModel::noteRowChange(int32_t row)
{
    if (fTextSum < 0 || std::find(fChangedRows.begin(), fChangedRows.end(), row) != fChangedRows.end())
        return;
    // A few rows are changed between two questions for the span; beyond them it is summed anew.
    if (fChangedRows.size() >= 16) {
        forgetTextSum();
        return;
    }
    // From here until the next textSum the total lacks this row. With a total of 40 and a row of 7
    // it stands at 33; if the row then grows to 9, textSum adds that and answers 42.
    fTextSum -= rowTextSum(row);
    fChangedRows.push_back(row);
}

void TableModel::forgetTextSum() const
{
    fTextSum = -1;
    fChangedRows.clear();
}

// A negative total means unknown and is summed over all rows. Otherwise only the rows noted as
// changed are added back, so a small edit in a long table does not visit each row.
int32_t TableModel::textSum() const
{
    if (fTextSum < 0) {
        fChangedRows.clear();
        fTextSum = 0;
        for (int32_t r = 0; r < rows; ++r)
            fTextSum += rowTextSum(r);
        return fTextSum;
    }
    for (int32_t r : fChangedRows)
        fTextSum += rowTextSum(r);
    fChangedRows.clear();
    return fTextSum;
}

// Keeps the starts of rows 0 up to and including `row`, because a change inside a row moves only
// the rows after it: a change in row 3 leaves four entries.
void TableModel::forgetRowStartsAfter(int32_t row) const
{
    if (fRowStart.size() > static_cast<size_t>(row) + 1)
        fRowStart.resize(static_cast<size_t>(row) + 1);
}

// Extends the known row starts only as far as needed: to `row`, or to the first start past
// `offset`. Row sums of 5, 0 and 4 give the starts 1, 6, 6 and 10, where the last entry, at index
// `rows`, is the place of the closing mark.
void TableModel::knowRowStarts(int32_t row, int32_t offset) const
{
    if (fRowStart.empty())
        fRowStart.push_back(1);  // the start mark
    const size_t last = static_cast<size_t>(std::min(row, rows));
    while (fRowStart.size() <= last && fRowStart.back() <= offset)
        fRowStart.push_back(fRowStart.back() + rowTextSum(static_cast<int32_t>(fRowStart.size()) - 1));
}

// Counts only cells that are their own anchor; a place covered by a merged cell has no text in the
// story. The sum is kept in the row, with a negative value meaning unknown, even though the method
// is const.
int32_t TableModel::rowTextSum(int32_t r) const
{
    const Row& cells = row(r);
    if (cells.textSum < 0) {
        cells.textSum = 0;
        for (int32_t c = 0; c < cols; ++c)
            if (cells.cells[c].anchor.row == r && cells.cells[c].anchor.col == c)
                cells.textSum += cells.cells[c].textSpan;
    }
    return cells.textSum;
}

// Compares content, not the model's cached total or row starts, which may be filled in one table
// and empty in an equal one.
bool operator==(const TableModel& a, const TableModel& b)
{
    if (a.story != b.story || a.rows != b.rows || a.cols != b.cols || a.headerRows != b.headerRows ||
        a.footerRows != b.footerRows || a.rowHeights != b.rowHeights || a.colWidths != b.colWidths ||
        a.rowAttrs != b.rowAttrs || !(a.tableAttrs == b.tableAttrs) || a.fChunks.size() != b.fChunks.size())
        return false;
    for (size_t i = 0; i < a.fChunks.size(); ++i) {
        const std::vector<std::shared_ptr<TableModel::Row>>& ra = a.fChunks[i]->rows;
        const std::vector<std::shared_ptr<TableModel::Row>>& rb = b.fChunks[i]->rows;
        // Models that share a chunk agree on it without a look at its cells; the same shortcut is
        // taken below for each shared row. Chunks can be compared pairwise because chunk i holds
        // the same row numbers in both tables.
        if (a.fChunks[i] == b.fChunks[i])
            continue;
        if (ra.size() != rb.size())
            return false;
        for (size_t r = 0; r < ra.size(); ++r)
            if (ra[r] != rb[r] && *ra[r] != *rb[r])
                return false;
    }
    return true;
}

GridAddress TableModel::GetCellAnchor(GridAddress a) const
{
    return inTable(a) ? cellAt(a).anchor : GridAddress{kBadCoord, kBadCoord};
}

// A place covered by a merged cell answers with the span of the whole cell, taken from its anchor.
// A place outside the table answers 0 by 0, which no cell read from a file can have.
GridSpan TableModel::GetCellSpan(GridAddress a) const
{
    return inTable(a) ? cellAt(cellAt(a).anchor).span : GridSpan{0, 0};
}

// Answers 1 or 0 and changes nothing. The bottom row and right column of the area lie just past
// it. At least two grid places are needed, counted as places and not as cells, so an area that is
// exactly one merged cell still answers 1.
int32_t TableModel::CanMerge(const GridArea& area) const
{
    if (area.empty() || area.topRow < 0 || area.leftCol < 0 || area.bottomRow > rows || area.rightCol > cols)
        return 0;
    if ((area.bottomRow - area.topRow) * (area.rightCol - area.leftCol) < 2)
        return 0;
    // A merge may not cross from header to body or from body to footer. With 10 rows, 1 header row
    // and 2 footer rows, row 0 is part 0, rows 1 to 7 are part 1, and rows 8 and 9 are part 2.
    // Testing the first and last rows is enough, as the parts follow in order.
    auto part = [this](int32_t row) { return row < headerRows ? 0 : row >= rows - footerRows ? 2 : 1; };
    if (part(area.topRow) != part(area.bottomRow - 1))
        return 0;
    for (int32_t r = area.topRow; r < area.bottomRow; ++r)
        for (int32_t c = area.leftCol; c < area.rightCol; ++c) {
            const GridAddress anchor = cellAt({r, c}).anchor;
            const GridArea merged(anchor, cellAt(anchor).span);
            // A merged cell that touches the area must lie wholly inside it, or the new cell would
            // cut it in two.
            if (merged.topRow < area.topRow || merged.leftCol < area.leftCol || merged.bottomRow > area.bottomRow ||
                merged.rightCol > area.rightCol)
                return 0;
        }
    return 1;
}

// Goes row by row and from left to right, which is also the order of the cells' texts in the
// story.
std::vector<GridAddress> TableModel::anchors() const
{
    std::vector<GridAddress> out;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c)
            if (cellAt({r, c}).anchor == GridAddress{r, c})
                out.push_back({r, c});
    return out;
}

// The offset counts from the table's anchor, whose start mark is offset 0, so row 0 starts at 1.
// The row count itself is accepted and gives the offset of the closing mark.
int32_t TableModel::rowOffset(int32_t row) const
{
    if (row < 0 || row > rows)
        return -1;
    knowRowStarts(row);
    return fRowStart[row];
}

// Answers -1 for a covered place as well as for one outside the table, so callers with an
// arbitrary cell go through GetCellAnchor first, as GetCellThread does.
int32_t TableModel::cellOffset(GridAddress anchor) const
{
    if (!inTable(anchor) || !(cellAt(anchor).anchor == anchor))
        return -1;
    int32_t offset = rowOffset(anchor.row);
    const std::vector<TableCell>& cells = row(anchor.row).cells;
    for (int32_t c = 0; c < anchor.col; ++c)
        if (cells[c].anchor == GridAddress{anchor.row, c})
            offset += cells[c].textSpan;
    return offset;
}

std::optional<GridAddress> TableModel::cellAtOffset(int32_t offset) const
{
    // Only starts up to the first one past the offset are worked out, so a question near the top
    // of a long table does not sum the rest.
    knowRowStarts(rows, offset);
    // The last row starting at or before the offset (rows without text of their own start where
    // the next one does); rows reaches the closing mark.
    const auto next = std::upper_bound(fRowStart.begin(), fRowStart.end(), offset);
    // With starts 1, 6, 6 and 10, offset 6 gives row 2 and passes over the empty row 1. Offset 0,
    // the start mark, gives -1, and offset 10, the closing mark, gives 3, the row count; neither
    // belongs to a cell.
    const int32_t r = static_cast<int32_t>(next - fRowStart.begin()) - 1;
    if (r < 0 || r >= rows)
        return std::nullopt;
    int32_t at = fRowStart[r];
    const std::vector<TableCell>& cells = row(r).cells;
    for (int32_t c = 0; c < cols; ++c) {
        if (!(cells[c].anchor == GridAddress{r, c}))
            continue;
        if (offset < at + cells[c].textSpan)
            return GridAddress{r, c};
        at += cells[c].textSpan;
    }
    return std::nullopt;
}

int32_t TableModel::totalSpan() const
{
    return 1 + textSum() + 1;  // the marks around the cells' text
}

// Attributes of a merged cell live on its anchor, so a covered place is looked up there. A cell
// outside the table skips that step and gets the table's value or the default.
TableAttr TableModel::cellAttr(GridAddress a, ClassID cls) const
{
    if (inTable(a))
        if (const TableAttr* attr = cellAt(cellAt(a).anchor).attrs.Find(cls))
            return *attr;
    if (const TableAttr* attr = tableAttrs.Find(cls))
        return *attr;
    return defaultAttr(cls);
}

TableAttr TableModel::rowAttr(int32_t row, ClassID cls) const
{
    if (row >= 0 && row < rows) {
        // The height comes from rowHeights and not from the attribute list, so a height attribute
        // stored on the row has no effect here.
        if (cls == kRowAttrHeightBoss) {
            TableAttr attr = defaultAttr(cls);
            attr.real = rowHeights[row];
            return attr;
        }
        if (const TableAttr* attr = rowAttrs[row].Find(cls))
            return *attr;
    }
    if (const TableAttr* attr = tableAttrs.Find(cls))
        return *attr;
    return defaultAttr(cls);
}

namespace {

// The kind is not saved, since readAttrs finds it again from the class.
nlohmann::json writeAttrs(const TableAttrList& list)
{
    nlohmann::json out = nlohmann::json::array();
    for (const TableAttr& a : list.attrs()) {
        if (a.kind == TableAttr::Kind::Real)
            out.push_back({a.cls, a.real});
        else if (a.kind == TableAttr::Kind::Integer)
            out.push_back({a.cls, a.integer});
        else
            out.push_back({a.cls, a.uid});
    }
    return out;
}

bool readAttrs(const nlohmann::json& in, TableAttrList& list, std::string& error)
{
    // The comma form stores the message and then answers false. The list is not cleared first, so
    // attributes read are added to those present, and a class listed twice keeps its last value.
    if (!in.is_array())
        return error = "attributes must be an array", false;
    for (const nlohmann::json& item : in) {
        if (!item.is_array() || item.size() != 2 || !item[0].is_number_unsigned() || !item[1].is_number())
            return error = "an attribute must be [class, value]", false;
        const ClassID cls = item[0].get<ClassID>();
        const std::optional<TableAttr::Kind> kind = TableAttr::KindOf(cls);
        if (!kind)
            return error = "unknown table attribute class " + std::to_string(cls), false;
        TableAttr attr;
        attr.cls = cls;
        attr.kind = *kind;
        if (*kind == TableAttr::Kind::Real)
            attr.real = item[1].get<double>();
        else if (*kind == TableAttr::Kind::Integer)
            attr.integer = item[1].get<int32_t>();
        else
            attr.uid = item[1].get<UID>();
        list.Add(attr);
    }
    return true;
}

nlohmann::json writeStroke(const CellStroke& s)
{
    return {{"weight", s.weight}, {"color", s.color}, {"tint", s.tint}, {"overprint", s.overprint},
            {"gapColor", s.gapColor}, {"gapTint", s.gapTint}, {"gapOverprint", s.gapOverprint}, {"type", s.type}};
}

// A missing field keeps the value the stroke already has; only a field of the wrong type fails,
// through the exception that the JSON library throws.
bool readStroke(const nlohmann::json& in, CellStroke& s, std::string& error)
{
    try {
        s.weight = in.value("weight", s.weight);
        s.color = in.value("color", s.color);
        s.tint = in.value("tint", s.tint);
        s.overprint = in.value("overprint", s.overprint);
        s.gapColor = in.value("gapColor", s.gapColor);
        s.gapTint = in.value("gapTint", s.gapTint);
        s.gapOverprint = in.value("gapOverprint", s.gapOverprint);
        s.type = in.value("type", s.type);
    } catch (const nlohmann::json::exception&) {
        return error = "a stroke field has the wrong type", false;
    }
    return true;
}

} // namespace

void TableModel::write(nlohmann::json& out) const
{
    out = {{"story", story}, {"rows", rows}, {"cols", cols}, {"headerRows", headerRows}, {"footerRows", footerRows},
           {"rowHeights", rowHeights.get()}, {"colWidths", colWidths}};
    nlohmann::json rowList = nlohmann::json::array();
    for (int32_t r = 0; r < rows; ++r)
        if (!rowAttrs[r].empty())
            rowList.push_back({{"row", r}, {"attrs", writeAttrs(rowAttrs[r])}});
    out["rowAttrs"] = rowList;
    out["tableAttrs"] = writeAttrs(tableAttrs);
    nlohmann::json cellList = nlohmann::json::array();
    // Only anchor cells are written; read rebuilds the covered places from the spans. Span,
    // attributes, strokes and element are left out when they have their plain values, but the four
    // strokes are written together as soon as one differs.
    for (const GridAddress& a : anchors()) {
        const TableCell& cell = cellAt(a);
        nlohmann::json item = {{"at", {a.row, a.col}}, {"text", cell.textSpan}};
        if (!(cell.span == GridSpan{}))
            item["span"] = {cell.span.rows, cell.span.cols};
        if (!cell.attrs.empty())
            item["attrs"] = writeAttrs(cell.attrs);
        if (cell.strokes != std::array<CellStroke, 4>{}) {
            item["strokes"] = nlohmann::json::array();
            for (const CellStroke& s : cell.strokes)
                item["strokes"].push_back(writeStroke(s));
        }
        if (cell.element != kInvalidUID)
            item["element"] = cell.element;
        cellList.push_back(item);
    }
    out["cells"] = cellList;
}

// Fields are stored as they are read, so a failure leaves the model partly filled. JSON exceptions
// for absent keys or wrong types end up in the catch at the bottom and become an error message.
bool TableModel::read(const nlohmann::json& in, std::string& error)
{
    try {
        story = in.at("story").get<UID>();
        const int32_t r = in.at("rows").get<int32_t>();
        const int32_t c = in.at("cols").get<int32_t>();
        // The sizes are tested before init, which makes rows times columns cells at once.
        if (r < 1 || c < 1 || r > 100000 || c > 1000)
            return error = "a table needs at least one row and one column", false;
        init(r, c, 0, 0);
        headerRows = in.value("headerRows", 0);
        footerRows = in.value("footerRows", 0);
        if (headerRows < 0 || footerRows < 0 || headerRows + footerRows > rows)
            return error = "header and footer rows do not fit the table", false;
        rowHeights = in.at("rowHeights").get<std::vector<double>>();
        colWidths = in.at("colWidths").get<std::vector<double>>();
        // Heights and widths are later indexed by row and column without a further test, so their
        // lengths must match the grid.
        if (rowHeights.size() != static_cast<size_t>(rows) || colWidths.size() != static_cast<size_t>(cols))
            return error = "rowHeights and colWidths must have one entry per row and column", false;
        for (const nlohmann::json& item : in.value("rowAttrs", nlohmann::json::array())) {
            const int32_t row = item.at("row").get<int32_t>();
            // The range test comes first and keeps a bad row number from being used as an index.
            // If no message has been set, it was the range that failed and not the attributes.
            if (row < 0 || row >= rows || !readAttrs(item.at("attrs"), rowAttrs.edit()[row], error))
                return error = "rowAttrs: " + (error.empty() ? "row out of range" : error), false;
        }
        if (in.contains("tableAttrs") && !readAttrs(in.at("tableAttrs"), tableAttrs, error))
            return false;
        // Covered slots are filled from the anchors' spans; a slot left over is an empty anchor.
        std::vector<bool> taken(static_cast<size_t>(rows) * cols, false);
        for (const nlohmann::json& item : in.at("cells")) {
            const GridAddress a{item.at("at").at(0).get<int32_t>(), item.at("at").at(1).get<int32_t>()};
            GridSpan span;
            if (item.contains("span"))
                span = {item["span"].at(0).get<int32_t>(), item["span"].at(1).get<int32_t>()};
            const GridArea area(a, span);
            // Must pass before the loops below, which use the area's places as indexes into
            // `taken`.
            if (!inTable(a) || span.rows < 1 || span.cols < 1 || area.bottomRow > rows || area.rightCol > cols)
                return error = "a cell lies outside the table", false;
            for (int32_t y = area.topRow; y < area.bottomRow; ++y)
                for (int32_t x = area.leftCol; x < area.rightCol; ++x) {
                    // One flag per grid place, row after row: with 4 columns, row 2 and column 1
                    // is slot 9.
                    const size_t slot = static_cast<size_t>(y) * cols + x;
                    if (taken[slot])
                        return error = "two cells cover one grid place", false;
                    taken[slot] = true;
                    cellAt({y, x}).anchor = a;
                }
            TableCell& cell = cellAt(a);
            cell.span = span;
            cell.textSpan = item.at("text").get<int32_t>();
            // An empty cell still owns its end mark, so 1 is the smallest span.
            if (cell.textSpan < 1)
                return error = "a cell's text span must hold its end mark", false;
            if (item.contains("attrs") && !readAttrs(item["attrs"], cell.attrs, error))
                return false;
            if (item.contains("strokes")) {
                if (!item["strokes"].is_array() || item["strokes"].size() != 4)
                    return error = "a cell has four strokes", false;
                for (size_t i = 0; i < 4; ++i)
                    if (!readStroke(item["strokes"][i], cell.strokes[i], error))
                        return false;
            }
            cell.element = item.value("element", kInvalidUID);
        }
    } catch (const nlohmann::json::exception& e) {
        error = std::string("table model: ") + e.what();
        return false;
    }
    return true;
}

// ---- The story's tables ----

const StoryTables::Entry* StoryTables::find(UID table) const
{
    for (const Entry& entry : tables)
        if (entry.table == table)
            return &entry;
    return nullptr;
}

// The binary search needs the tables in anchor order, and read refuses a list that is not. The
// pointer leads into the list, so a change to the list can spoil it.
const StoryTables::Entry* StoryTables::tableAt(const Database& db, int32_t index) const
{
    auto it = std::upper_bound(tables.begin(), tables.end(), index,
                               [](int32_t i, const Entry& e) { return i < e.anchor; });
    if (it == tables.begin())
        return nullptr;
    --it;
    const TableModel* model = db.query<TableModel>(it->table);
    // The last table at or before the index may already have ended. With anchor 10 and a span of
    // 11, index 20 is its closing mark and still inside, while 21 is not.
    return model && index < it->anchor + model->totalSpan() ? &*it : nullptr;
}

void StoryTables::write(nlohmann::json& out) const
{
    out = nlohmann::json::array();
    for (const Entry& entry : tables)
        out.push_back({entry.table, entry.anchor});
}

bool StoryTables::read(const nlohmann::json& in, std::string& error)
{
    tables.clear();
    if (!in.is_array())
        return error = "must be an array of [table, anchor]", false;
    for (const nlohmann::json& item : in) {
        if (!item.is_array() || item.size() != 2 || !item[0].is_number_unsigned() || !item[1].is_number_integer())
            return error = "must be an array of [table, anchor]", false;
        const Entry entry{item[0].get<UID>(), item[1].get<int32_t>()};
        // Equal anchors are refused too, as two tables cannot begin at one index.
        if (!tables.empty() && entry.anchor <= tables.back().anchor)
            return error = "tables must be listed in anchor order", false;
        tables.push_back(entry);
    }
    return true;
}

// ---- Facades ----

UIDRef TableTextContainer::GetTextModel() const
{
    const TableModel* model = GetDataBase() ? GetDataBase()->query<TableModel>(GetUID()) : nullptr;
    return model ? UIDRef(GetDataBase(), model->story) : UIDRef();
}

// The anchor is kept on the story, not in the table, so the way leads from the table's model to
// its story and to the story's list. It answers -1 when any of these is absent or the list lacks
// the table.
int32_t TableTextContainer::GetAnchorTextIndex() const
{
    const UIDRef story = GetTextModel();
    const StoryTables* list = story.GetDataBase() ? story.GetDataBase()->query<StoryTables>(story.GetUID()) : nullptr;
    const StoryTables::Entry* entry = list ? list->find(GetUID()) : nullptr;
    return entry ? entry->anchor : -1;
}

int32_t TableTextContainer::GetSpan() const
{
    const TableModel* model = GetDataBase() ? GetDataBase()->query<TableModel>(GetUID()) : nullptr;
    return model ? model->totalSpan() : 0;
}

// A covered place gives the text of its merged cell. The start is an index into the story: a table
// anchored at 100 whose cell has offset 6 gives 106. The span includes the cell's end mark.
std::optional<CellThread> TableTextContainer::GetCellThread(GridAddress cell) const
{
    const TableModel* model = GetDataBase() ? GetDataBase()->query<TableModel>(GetUID()) : nullptr;
    const int32_t anchor = GetAnchorTextIndex();
    if (!model || anchor < 0 || !model->inTable(cell))
        return std::nullopt;
    const GridAddress at = model->GetCellAnchor(cell);
    return CellThread{anchor + model->cellOffset(at), model->cellAt(at).textSpan};
}

// Takes an index in the story. An index before or after the table, or on one of its two marks,
// gives nothing.
std::optional<GridAddress> TableTextContainer::GetCellAt(int32_t index) const
{
    const TableModel* model = GetDataBase() ? GetDataBase()->query<TableModel>(GetUID()) : nullptr;
    const int32_t anchor = GetAnchorTextIndex();
    if (!model || anchor < 0)
        return std::nullopt;
    return model->cellAtOffset(index - anchor);
}

namespace {

const TableModel* modelOf(const Component& c)
{
    return c.GetDataBase() ? c.GetDataBase()->query<TableModel>(c.GetUID()) : nullptr;
}

// A kind that does not fit the type asked for gives nothing, so an integer attribute is never read
// as a real by mistake.
template <class T>
std::optional<T> valueOf(const TableAttr& attr)
{
    if constexpr (std::is_same_v<T, double>)
        return attr.kind == TableAttr::Kind::Real ? std::optional<T>(attr.real) : std::nullopt;
    else if constexpr (std::is_same_v<T, int32_t>)
        return attr.kind == TableAttr::Kind::Integer ? std::optional<T>(attr.integer) : std::nullopt;
    else
        return attr.kind == TableAttr::Kind::UIDValue ? std::optional<T>(attr.uid) : std::nullopt;
}

} // namespace

// Gives nothing for a missing model, a cell outside the table or an attribute of another kind; an
// attribute that is merely not set gives its inherited or default value. The other cell and row
// accessors follow the same rule.
std::optional<double> TableAttrAccessor::GetCellAttrReal(GridAddress cell, ClassID cls) const
{
    const TableModel* model = modelOf(*this);
    return model && model->inTable(cell) ? valueOf<double>(model->cellAttr(cell, cls)) : std::nullopt;
}

std::optional<int32_t> TableAttrAccessor::GetCellAttrInt(GridAddress cell, ClassID cls) const
{
    const TableModel* model = modelOf(*this);
    return model && model->inTable(cell) ? valueOf<int32_t>(model->cellAttr(cell, cls)) : std::nullopt;
}

std::optional<UID> TableAttrAccessor::GetCellAttrUID(GridAddress cell, ClassID cls) const
{
    const TableModel* model = modelOf(*this);
    return model && model->inTable(cell) ? valueOf<UID>(model->cellAttr(cell, cls)) : std::nullopt;
}

std::optional<double> TableAttrAccessor::GetRowAttrReal(int32_t row, ClassID cls) const
{
    const TableModel* model = modelOf(*this);
    return model && row >= 0 && row < model->rows ? valueOf<double>(model->rowAttr(row, cls)) : std::nullopt;
}

std::optional<int32_t> TableAttrAccessor::GetRowAttrInt(int32_t row, ClassID cls) const
{
    const TableModel* model = modelOf(*this);
    return model && row >= 0 && row < model->rows ? valueOf<int32_t>(model->rowAttr(row, cls)) : std::nullopt;
}

std::optional<int32_t> TableAttrAccessor::GetTableAttrInt(ClassID cls) const
{
    const TableModel* model = modelOf(*this);
    if (!model)
        return std::nullopt;
    const TableAttr* attr = model->tableAttrs.Find(cls);
    // Row -1 fits no row, so rowAttr passes over the row's own values and, as the table has none
    // for the class, ends at the default.
    return valueOf<int32_t>(attr ? *attr : model->rowAttr(-1, cls));
}

std::optional<CellStroke> TableAttrAccessor::GetCellStroke(GridAddress cell, int32_t side) const
{
    const TableModel* model = modelOf(*this);
    // The strokes are stored as left, top, right, bottom. A side value that equals none of the
    // four constants gives nothing.
    const int index = side == kCellSideLeft ? 0 : side == kCellSideTop ? 1 : side == kCellSideRight ? 2 : side == kCellSideBottom ? 3 : -1;
    if (!model || !model->inTable(cell) || index < 0)
        return std::nullopt;
    return model->cellAt(model->GetCellAnchor(cell)).strokes[index];
}

double TableGeometry::GetRowHeights(RowRange range) const
{
    const TableModel* model = modelOf(*this);
    if (!model)
        return 0;
    // A row shown by a part whose composition is up to date has its laid-out height (an
    // auto-growing row may be taller than its set height); any other row its set height.
    const TableLayout* layout = GetDataBase()->query<TableLayout>(GetUID());
    // Without a layout the list is empty, so the loop that uses `layout` is entered only when
    // there is one.
    const std::vector<TableLayoutPart> parts = layout ? layout->GetParts() : std::vector<TableLayoutPart>();
    const auto within = [](const RowRange& rows, int32_t r) { return r >= rows.start && r < rows.start + rows.count; };
    double sum = 0;
    // Rows outside the table are left out while the end of the range stays put: start -2 with
    // count 5 sums rows 0 to 2.
    for (int32_t r = std::max(range.start, 0); r < range.start + range.count && r < model->rows; ++r) {
        double height = model->rowHeights[r];
        for (const TableLayoutPart& part : parts) {
            if (!within(part.headerRows, r) && !within(part.bodyRows, r) && !within(part.footerRows, r))
                continue;
            const TableFrame* frame = part.frame();
            // The first part that shows the row decides. If its frame is missing or not composed,
            // the set height stands and no later part is tried, so a header row that several parts
            // show is counted once.
            if (!frame || !frame->IsComposed())
                break;
            if (const std::optional<TableRowLayout> laidOut = layout->GetRow(part.frameRef.GetUID(), r))
                height = laidOut->height;
            break;
        }
        sum += height;
    }
    return sum;
}

double TableGeometry::GetColWidths(ColRange range) const
{
    const TableModel* model = modelOf(*this);
    double sum = 0;
    // Columns outside the table add nothing, and without a model the loop does not run, so the sum
    // is 0.
    for (int32_t c = range.start; model && c < range.start + range.count; ++c)
        if (c >= 0 && c < model->cols)
            sum += model->colWidths[c];
    return sum;
}

} // namespace host
