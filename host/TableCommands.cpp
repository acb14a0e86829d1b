// The table commands, the table utilities, and the follower that keeps tables in step with the
// edits of their stories.
#include <algorithm>
#include <utility>

#include "host/ClassRegistry.h"
#include "host/CmdUtils.h"
#include "host/DocumentFile.h"
#include "host/HyperlinkTable.h"
#include "host/LayoutCommands.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "host/Structure.h"
#include "host/Table.h"
#include "host/TableLayout.h"
#include "host/TextComposer.h"
#include "host/TextEditHooks.h"
#include "host/TextModel.h"

namespace host {

namespace {

// The name the follower is registered under in registerAll. The edits made by editStory and
// insertChars pass it along, and those commands update models and anchors themselves.
// DeleteTableCmd leaves it out, because it wants the follower to act.
const char* const kTableFollower = "tables";

// A table lies in its story as one start mark, then the text of each anchor cell closed by a
// continued mark, then one end mark. An empty 2 by 3 table is therefore 1 + 6 + 1 = 8 characters.
bool isTableChar(char32_t c)
{
    return c == kTextChar_TableStart || c == kTextChar_TableContinued || c == kTextChar_TableEnd;
}

// Removes characters and, when a piece is given, puts it in their place; a null piece means a
// plain removal. The caller must bring the TableModel spans and the StoryTables anchors in step
// itself, since the edit carries the follower's own name.
void editStory(Database& db, UID story, int32_t position, int32_t removed, const TextCopy* piece)
{
    if (piece)
        TextEditHooks::editStory(db, story, position, removed, *piece, kTableFollower);
    else
        TextEditHooks::editStory(db, story, position, removed, std::u32string(), kTableFollower);
}

// The plain text form of editStory. It is the way table marks get into a story here:
// checkTableEdit refuses any inserted text that holds them.
void insertChars(Database& db, UID story, int32_t position, const std::u32string& text)
{
    TextEditHooks::editStory(db, story, position, 0, text, kTableFollower);
}

// Moves the anchors of the story's tables after `after` (a table UID, or every table at or past
// the position when kInvalidUID) by delta.
void shiftTables(Database& db, UID story, int32_t position, int32_t delta, UID except)
{
    // An anchor exactly at the position moves too, so callers that mean "the tables after this
    // one" pass its anchor + 1. The table named by `except` stays put, and kInvalidUID spares
    // none.
    const StoryTables* list = db.query<StoryTables>(story);
    if (!list || delta == 0)
        return;
    // Look before calling modify, so that a story without a table to move is not opened for
    // change.
    bool any = false;
    for (const StoryTables::Entry& e : list->tables)
        any = any || (e.table != except && e.anchor >= position);
    if (!any)
        return;
    // Adding the same delta to all entries from the position on keeps the list in anchor order,
    // which InsertTableCmd relies on for its binary search.
    for (StoryTables::Entry& e : db.modify<StoryTables>(story)->tables)
        if (e.table != except && e.anchor >= position)
            e.anchor += delta;
}

// ---- The follower ----

std::u16string checkTableEdit(const Database& db, UID story, int32_t position, int32_t removed, const std::u32string& inserted)
{
    if (std::any_of(inserted.begin(), inserted.end(), isTableChar))
        return u"table characters come only with tables";
    const StoryTables* list = db.query<StoryTables>(story);
    if (!list || list->tables.empty())
        return {};
    for (const StoryTables::Entry& e : list->tables) {
        const TableModel* model = db.query<TableModel>(e.table);
        if (!model)
            continue;
        // One past the closing mark, so the table fills the half-open range from anchor to end. At
        // anchor 10, an empty table of two cells spans 4 characters, 10 to 13, and end is 14.
        const int32_t end = e.anchor + model->totalSpan();  // past the closing mark
        // The removal and the table overlap. It must then either cover the table from its start
        // mark through its closing mark, or stay within one cell.
        if (removed > 0 && position < end && position + removed > e.anchor) {
            const bool whole = position <= e.anchor && position + removed >= end;
            bool inCell = false;
            if (!whole && position > e.anchor)
                if (const std::optional<GridAddress> cell = model->cellAtOffset(position - e.anchor)) {
                    // The last character of textSpan is the cell's end mark, which has to survive.
                    // For a cell holding "abc" that starts at 11, textSpan is 4 and the mark sits
                    // at 14, so a removal may reach up to 14 but not take it in.
                    const int32_t start = e.anchor + model->cellOffset(*cell);
                    inCell = position + removed <= start + model->cellAt(*cell).textSpan - 1;
                }
            if (!whole && !inCell)
                return u"the range cuts into a table";
        }
        // Text put right before the closing mark would follow the last cell's end mark and belong
        // to no cell. An insertion at the anchor itself is fine, as it goes before the table, and
        // one at end goes behind it.
        if (!inserted.empty() && position > e.anchor && position >= end - 1 && position < end)
            return u"text cannot go between a table's last cell and its closing mark";
    }
    return {};
}

// Brings anchors and cell spans in step with an edit of the story's text. It counts on the rules
// of checkTableEdit: a removed range that holds an anchor is taken to hold the whole table, and a
// range that starts inside a table is taken to lie in one cell.
void followTableEdit(Database& db, UID story, int32_t position, int32_t removed, int32_t inserted)
{
    const StoryTables* list = db.query<StoryTables>(story);
    if (!list || list->tables.empty())
        return;
    StoryTables* tables = db.modify<StoryTables>(story);
    // The list is built anew, so leaving an entry out of `kept` is how a table drops off the
    // story. The loop works on copies of the entries, and changes to `e` count only once it is
    // pushed.
    std::vector<StoryTables::Entry> kept;
    for (StoryTables::Entry e : tables->tables) {
        const TableModel* model = db.query<TableModel>(e.table);
        if (!model)
            continue;
        // The removal is worked out before the insertion, as both happen at the same position.
        // With an anchor at 10, replacing 3 characters at 7 by 5 gives 10 - 3 = 7 and then 7 + 5 =
        // 12.
        if (removed > 0) {
            // The start mark is among the removed characters, so the table goes with its text.
            // StructureOps is told first, while the model still exists.
            if (e.anchor >= position && e.anchor < position + removed) {
                StructureOps::tableDeleted(db, e.table);
                db.deleteObject(e.table);
                continue;
            }
            if (e.anchor >= position + removed) {
                e.anchor -= removed;
            } else if (position < e.anchor + model->totalSpan()) {
                // The removal starts behind the anchor and before the table's end, so it shortens
                // a cell's text. The anchor stays, and later tables are moved when their own
                // entries come up.
                const std::optional<GridAddress> cell = model->cellAtOffset(position - e.anchor);
                if (cell)
                    db.modify<TableModel>(e.table)->cellAt(*cell).textSpan -= removed;
            }
        }
        if (inserted > 0) {
            // Text inserted exactly at an anchor pushes the table along; text behind the anchor
            // and before the table's end makes a cell longer.
            if (e.anchor >= position) {
                e.anchor += inserted;
            } else if (position < e.anchor + db.query<TableModel>(e.table)->totalSpan()) {
                // The model is asked for again, because the removal above may just have changed it
                // through modify and the offset must be looked up against the new spans.
                const std::optional<GridAddress> cell = db.query<TableModel>(e.table)->cellAtOffset(position - e.anchor);
                if (cell)
                    db.modify<TableModel>(e.table)->cellAt(*cell).textSpan += inserted;
            }
        }
        kept.push_back(e);
    }
    tables->tables = std::move(kept);
}

// Deletes the table objects of a story that goes away. Entries whose model no longer exists are
// passed over, and StructureOps hears of each table before its object is deleted.
void followTableStoryDeleted(Database& db, UID story)
{
    const StoryTables* list = db.query<StoryTables>(story);
    if (!list)
        return;
    for (const StoryTables::Entry& e : list->tables)
        if (db.query<TableModel>(e.table)) {
            StructureOps::tableDeleted(db, e.table);
            db.deleteObject(e.table);
        }
}

// A copied story gets copies of its tables at the same anchors; swatches are matched by name
// across documents.
void followTableStoryCopied(Database& source, UID from, Database& target, UID to)
{
    const StoryTables* list = source.query<StoryTables>(from);
    if (!list || list->tables.empty())
        return;
    // Within one document a swatch UID stays valid and is kept. Across documents it is mapped,
    // except kInvalidUID, which names no swatch to look for.
    auto swatch = [&](UID uid) { return &source == &target || uid == kInvalidUID ? uid : PageItemOps::mapSwatch(source, uid, target); };
    std::vector<StoryTables::Entry> copies;
    for (const StoryTables::Entry& e : list->tables) {
        // An entry without a model, or one for which no object can be made in the target, is left
        // out of the copied list.
        const TableModel* model = source.query<TableModel>(e.table);
        const UID table = model ? target.createObject(kTableModelBoss) : kInvalidUID;
        if (table == kInvalidUID)
            continue;
        // The model is copied as a whole, then the parts that point into the old story or document
        // are replaced: the story, the cells' elements and the swatches.
        TableModel copy = *model;
        copy.story = to;
        for (const GridAddress& a : copy.anchors()) {
            TableCell& cell = copy.cellAt(a);
            // The source's elements belong to the source table. StructureOps::tableCopied is
            // called for the pair once the new model is stored.
            cell.element = kInvalidUID;
            // The loop walks a copy of the attributes, since cell.attrs.Add changes the list
            // itself while the loop runs.
            for (const TableAttr& attr : std::vector<TableAttr>(cell.attrs.attrs()))
                if (attr.cls == kCellAttrFillColorBoss) {
                    TableAttr mapped = attr;
                    mapped.uid = swatch(attr.uid);
                    cell.attrs.Add(mapped);
                }
            for (CellStroke& stroke : cell.strokes)
                stroke.color = swatch(stroke.color), stroke.gapColor = swatch(stroke.gapColor);
        }
        *target.modify<TableModel>(table) = copy;
        // The anchor can be taken over unchanged because the copied story holds the same text,
        // marks included, at the same positions.
        copies.push_back({table, e.anchor});
        StructureOps::tableCopied(source, e.table, target, table);
    }
    // The copied list replaces the target story's list as a whole.
    target.modify<StoryTables>(to)->tables = copies;
}

// A loaded document's tables must match their stories' text: marks where the models put them.
bool checkTables(const Database& db, std::string& error)
{
    for (UID story : db.liveUIDs()) {
        const StoryTables* list = db.query<StoryTables>(story);
        const TextModel* text = db.query<TextModel>(story);
        if (!list || !text)
            continue;
        const std::string place = "story " + std::to_string(story) + ": table ";
        for (const StoryTables::Entry& e : list->tables) {
            const TableModel* model = db.query<TableModel>(e.table);
            // The link has to hold both ways: the story lists the table, and the table's model
            // names the story.
            if (!model || model->story != story)
                return error = place + std::to_string(e.table) + " is no table of the story", false;
            const int32_t span = model->totalSpan();
            // The range is tested before charAt is called. The table must also leave at least one
            // character of the story behind it: an empty table of one cell spans 3, so at anchor 0
            // the story needs a length of 4 or more.
            if (e.anchor < 0 || e.anchor + span > text->TotalLength() - 1 || text->charAt(e.anchor) != kTextChar_TableStart ||
                text->charAt(e.anchor + span - 1) != kTextChar_TableEnd)
                return error = place + std::to_string(e.table) + " does not match the story's text", false;
            // cellOffset counts from the table's start mark and textSpan includes the end mark, so
            // their sum less one is the place of that mark.
            for (const GridAddress& a : model->anchors())
                if (text->charAt(e.anchor + model->cellOffset(a) + model->cellAt(a).textSpan - 1) != kTextChar_TableContinued)
                    return error = place + std::to_string(e.table) + ": a cell's end mark is missing", false;
        }
    }
    return true;
}

// ---- Commands ----

class InsertTableCmd : public Command {
public:
    InsertTableCmd() : Command(kInsertTableCmdBoss) {}
    // The story position that the start mark will take; the character now there moves behind the
    // table.
    int32_t position = 0;
    int32_t rows = 1;
    int32_t cols = 1;
    int32_t headerRows = 0;
    int32_t footerRows = 0;
    // Zero for the row height or the column width stands for the default size.
    double rowHeight = 0;
    double colWidth = 0;

protected:
    void Do() override
    {
        Database* db = GetItemList().GetDataBase();
        const UID story = GetItemList().empty() ? kInvalidUID : GetItemList()[0];
        const TextModel* text = db ? db->query<TextModel>(story) : nullptr;
        if (!text)
            return fail(u"the command names no story");
        if (text->locked)
            return fail(u"the story is locked");
        // Header and footer together must leave a body row: with 3 rows, one header and one footer
        // row pass, while two header rows and one footer row are refused.
        if (rows < 1 || cols < 1 || headerRows < 0 || footerRows < 0 || headerRows + footerRows >= rows)
            return fail(u"a table needs a row and a column, and a body row besides header and footer rows");
        if (rowHeight < 0 || colWidth < 0)
            return fail(u"row heights and column widths cannot be negative");
        // The position has to be that of an existing character, so a table cannot be put behind
        // the story's last one.
        if (position < 0 || position >= text->TotalLength())
            return fail(u"the table position lies outside the story");
        const StoryTables* list = db->query<StoryTables>(story);
        const StoryTables::Entry* inside = list ? list->tableAt(*db, position) : nullptr;
        // A position on another table's start mark is allowed, because the new table then goes in
        // front of that one.
        if (inside && inside->anchor != position)
            return fail(u"a table cannot go inside another table");
        const UID table = db->createObject(kTableModelBoss);
        if (table == kInvalidUID)
            return fail(u"no table can be made");
        TableModel* model = db->modify<TableModel>(table);
        model->init(rows, cols, rowHeight > 0 ? rowHeight : kDefaultRowHeight, colWidth > 0 ? colWidth : kDefaultColumnWidth);
        model->story = story;
        model->headerRows = headerRows;
        model->footerRows = footerRows;
        std::u32string marks(1, kTextChar_TableStart);
        // One end mark per cell, as new cells are empty. The cast makes the multiplication run in
        // size_t rather than in int32_t.
        marks.append(static_cast<size_t>(rows) * cols, kTextChar_TableContinued);
        marks.push_back(kTextChar_TableEnd);
        // This must come before the new entry is added: no table is excepted here, so the new
        // table would otherwise be moved by its own length.
        shiftTables(*db, story, position, static_cast<int32_t>(marks.size()), kInvalidUID);
        StoryTables* tables = db->modify<StoryTables>(story);
        // Puts the entry where the list stays sorted by anchor. A table that stood at this
        // position has just been shifted, so the new entry lands in front of it.
        auto at = std::lower_bound(tables->tables.begin(), tables->tables.end(), position,
                                   [](const StoryTables::Entry& e, int32_t p) { return e.anchor < p; });
        tables->tables.insert(at, {table, position});
        insertChars(*db, story, position, marks);
        // Hands the new table to the caller as the command's result.
        itemList() = UIDList(db, {table});
    }
};

// A command on the table of its item list.
class TableCmd : public Command {
public:
    using Command::Command;

protected:
    // The table for changing; null (and the command failed) when there is none or its story is
    // locked.
    TableModel* table(Database*& db, UID& uid)
    {
        db = GetItemList().GetDataBase();
        uid = GetItemList().empty() ? kInvalidUID : GetItemList()[0];
        const TableModel* model = db ? db->query<TableModel>(uid) : nullptr;
        if (!model) {
            fail(u"the command names no table");
            return nullptr;
        }
        // A table is part of its story's text, so the story's lock covers the table's rows, cells
        // and formatting as well.
        const TextModel* text = db->query<TextModel>(model->story);
        if (!text || text->locked) {
            fail(u"the table's story is locked");
            return nullptr;
        }
        return db->modify<TableModel>(uid);
    }
    // A change of the model alone: the story composes again from the table.
    static void damage(Database& db, const TableModel& model, UID uid)
    {
        // No characters change here, so the engine is told of an edit starting at the table's
        // anchor. The max turns the -1 that anchorOf gives for an unlisted table into the story's
        // start.
        if (TextModel* text = db.modify<TextModel>(model.story))
            TextEngine::current().edited(db, model.story, *text, std::max(0, anchorOf(db, model, uid)));
    }
    // The story position of the table's start mark, or -1 when the story does not list the table.
    // Offsets from the model become story positions by adding it.
    static int32_t anchorOf(Database& db, const TableModel& model, UID uid)
    {
        const StoryTables* list = db.query<StoryTables>(model.story);
        const StoryTables::Entry* e = list ? list->find(uid) : nullptr;
        return e ? e->anchor : -1;
    }
    // Areas are half-open: bottomRow and rightCol lie one past the last cell and may equal the
    // table's size. anchorsIn needs an area that passes this test or CanMerge.
    static bool validArea(const TableModel& model, const GridArea& area)
    {
        return !area.empty() && area.topRow >= 0 && area.leftCol >= 0 && area.bottomRow <= model.rows &&
               area.rightCol <= model.cols;
    }
    // The anchor cells that meet an area.
    static std::vector<GridAddress> anchorsIn(const TableModel& model, const GridArea& area)
    {
        std::vector<GridAddress> out;
        for (int32_t r = area.topRow; r < area.bottomRow; ++r)
            for (int32_t c = area.leftCol; c < area.rightCol; ++c) {
                // A covered cell leads to its anchor, which may lie outside the area. With a 2 by
                // 2 merged cell at row 0, column 0, an area over row 1, columns 0 to 2, gives the
                // anchors (0, 0) and (1, 2).
                const GridAddress a = model.cellAt({r, c}).anchor;
                if (std::find(out.begin(), out.end(), a) == out.end())
                    out.push_back(a);
            }
        // The scan can meet an anchor from above the area after one inside it, so the order has to
        // be restored. MergeCellsCmd needs it to join the texts in table order.
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Inserts rows into the model and adds one end mark to the story for each new cell that is not
// swallowed by a merged one.
class InsertRowsCmd : public TableCmd {
public:
    InsertRowsCmd() : TableCmd(kInsertRowsCmdBoss) {}
    RowRange at;
    int32_t position = 0;  // 0 before, 1 after
    double height = 0;

protected:
    void Do() override
    {
        Database* db = nullptr;
        UID uid = kInvalidUID;
        TableModel* model = table(db, uid);
        if (!model)
            return;
        if (at.start < 0 || at.start >= model->rows || at.count < 1 || height < 0)
            return fail(u"the rows to insert lie outside the table");
        // The index the first new row will have; inserting after the last row gives the old row
        // count, which places the rows at the table's end.
        const int32_t row = at.start + (position == 1 ? 1 : 0);
        const int32_t n = at.count;
        // A constant view of the same model, not a snapshot: after insertRows below, m.rows is the
        // new count. Whatever depends on the old rows has to be worked out before that call.
        const TableModel& m = *model;
        const UID story = m.story;
        // A merged cell across the insertion place takes the new rows in: its anchor by column.
        std::vector<GridAddress> across(static_cast<size_t>(m.cols), GridAddress{kBadCoord, kBadCoord});
        // Only a place between two rows can lie inside a merged cell. It does so in a column where
        // the rows above and below share an anchor.
        if (row > 0 && row < m.rows)
            for (int32_t c = 0; c < m.cols; ++c)
                if (m.cellAt({row - 1, c}).anchor == m.cellAt({row, c}).anchor)
                    across[c] = m.cellAt({row, c}).anchor;
        // The new cells' end marks go after the text of every cell anchored above the new rows.
        const int32_t offset = m.rowOffset(row);
        // New rows join the header only when they fall between two header rows: with 2 header
        // rows, 3 rows inserted at row 1 make it 5. At row 2 they are body rows.
        const int32_t header = m.headerRows + (row > 0 && row < m.headerRows ? n : 0);
        // Rows inserted in front of the first footer row go to the body, those further down to the
        // footer. With 5 rows and 2 footer rows, row 3 leaves the footer alone while rows 4 and 5
        // enlarge it.
        const int32_t footer = m.footerRows + (m.footerRows > 0 && row > m.rows - m.footerRows ? n : 0);
        model->insertRows(row, n, height > 0 ? height : kDefaultRowHeight);
        model->headerRows = header;
        model->footerRows = footer;
        int32_t newCells = 0;
        for (int32_t c = 0; c < m.cols; ++c) {
            // No merged cell crosses in this column, so it gets n cells of its own, each needing
            // an end mark in the text.
            if (across[c].row == kBadCoord) {
                newCells += n;
                continue;
            }
            for (int32_t r = row; r < row + n; ++r)
                model->cellAt({r, c}).anchor = across[c];  // anchored above the new rows: not moved
            // The span grows once per merged cell, at the anchor's own column. A cell three
            // columns wide is met three times here, and adding n each time would make it too tall.
            if (across[c].col == c)
                model->cellAt(across[c]).span.rows += n;
        }
        const int32_t anchor = anchorOf(*db, m, uid);
        // Later tables move by the number of new marks. This table keeps its anchor, as the text
        // is inserted behind its start mark.
        shiftTables(*db, story, anchor + 1, newCells, uid);
        insertChars(*db, story, anchor + offset, std::u32string(newCells, kTextChar_TableContinued));
        StructureOps::syncCellElements(*db, uid);
    }
};

// Takes rows out of the model and their cells' text out of the story. All refusals come before
// deleteRows, so a failed command leaves the rows as they were.
class DeleteRowsCmd : public TableCmd {
public:
    DeleteRowsCmd() : TableCmd(kDeleteRowsCmdBoss) {}
    RowRange rows;

protected:
    void Do() override
    {
        Database* db = nullptr;
        UID uid = kInvalidUID;
        TableModel* model = table(db, uid);
        if (!model)
            return;
        if (rows.start < 0 || rows.count < 1 || rows.start + rows.count > model->rows)
            return fail(u"the rows to delete lie outside the table");
        // The table cannot be emptied this way; DeleteTableCmd removes it by deleting its text.
        if (rows.count >= model->rows)
            return fail(u"a table keeps at least one row; delete its text to delete the table");
        const int32_t end = rows.start + rows.count;
        const TableModel& m = *model;
        const UID story = m.story;
        // Where the removed text starts, counted from the table's anchor; -1 until a cell anchored
        // in the rows is found. The texts of whole rows follow one another, so a start and a
        // length describe them all.
        int32_t from = -1;
        int32_t length = 0;
        for (int32_t r = rows.start; r < end; ++r)
            for (int32_t c = 0; c < m.cols; ++c) {
                const GridAddress a{r, c};
                // Covered cells have no text of their own; only the anchor cell counts.
                if (!(m.cellAt(a).anchor == a))
                    continue;
                // A merged cell that starts in these rows and reaches below them would lose its
                // anchor while part of it stays.
                if (GridArea(a, m.cellAt(a).span).bottomRow > end)
                    return fail(u"the rows cut a merged cell");
                if (from < 0)
                    from = m.cellOffset(a);
                // textSpan includes the end mark, so text and marks leave together.
                length += m.cellAt(a).textSpan;
            }
        const int32_t remaining = m.rows - rows.count;
        // Takes off the header rows that are among the deleted ones. With 2 header rows, deleting
        // rows 1 to 3 gives min(4, 2) - 1 = 1, and one header row is left.
        const int32_t header = m.headerRows - std::max(0, std::min(end, m.headerRows) - rows.start);
        const int32_t footStart = m.rows - m.footerRows;
        // The same for the footer. With 6 rows of which 2 are footer rows, the footer starts at
        // row 4; deleting rows 3 and 4 gives 5 - max(3, 4) = 1, and one footer row is left.
        const int32_t footer = m.footerRows - std::max(0, end - std::max(rows.start, footStart));
        if (header + footer >= remaining)
            return fail(u"a table keeps a body row");
        const int32_t anchor = anchorOf(*db, m, uid);
        model->deleteRows(rows.start, rows.count);
        model->headerRows = header;
        model->footerRows = footer;
        StructureOps::syncCellElements(*db, uid);
        // The length is zero when merged cells from above cover the rows in every column; the
        // story's text then stays as it is.
        if (length > 0) {
            shiftTables(*db, story, anchor + 1, -length, uid);
            editStory(*db, story, anchor + from, length, nullptr);
        }
    }
};

// Serves both rows and columns: the class ID the command was made with decides which list of sizes
// the range refers to.
class ResizeCmd : public TableCmd {
public:
    explicit ResizeCmd(ClassID cls) : TableCmd(cls) {}
    RowRange range;
    double size = 0;

protected:
    void Do() override
    {
        Database* db = nullptr;
        UID uid = kInvalidUID;
        TableModel* model = table(db, uid);
        if (!model)
            return;
        std::vector<double>& sizes = GetClassID() == kResizeRowsCmdBoss ? model->rowHeights.edit() : model->colWidths;
        if (range.start < 0 || range.count < 1 || range.start + range.count > static_cast<int32_t>(sizes.size()))
            return fail(u"the range lies outside the table");
        // Written as a negated comparison so that a NaN is refused as well.
        if (!(size > 0) || size > 1e6)
            return fail(u"a row height or column width must be positive");
        std::fill(sizes.begin() + range.start, sizes.begin() + range.start + range.count, size);
        // Sizes are not part of the text, so the story has to be told to compose again.
        damage(*db, *model, uid);
    }
};

// Joins the cells of an area into its top left cell. The grid is changed first, then the text of
// the other cells is moved behind that cell's text, and last the top cell's span and the later
// anchors are adjusted.
class MergeCellsCmd : public TableCmd {
public:
    MergeCellsCmd() : TableCmd(kMergeCellsCmdBoss) {}
    GridArea area;

protected:
    void Do() override
    {
        Database* db = nullptr;
        UID uid = kInvalidUID;
        TableModel* model = table(db, uid);
        if (!model)
            return;
        if (model->CanMerge(area) != 1)
            return fail(u"the cells cannot be merged");
        // A true copy, unlike the reference in the row commands: the loop below wipes the covered
        // cells, but their offsets, spans and elements are needed until the end.
        const TableModel old = *model;
        const GridAddress top{area.topRow, area.leftCol};
        const std::vector<GridAddress> merged = anchorsIn(old, area);
        std::vector<UID> coveredElements;
        for (const GridAddress& a : merged)
            if (!(a == top))
                coveredElements.push_back(old.cellAt(a).element);
        for (int32_t r = area.topRow; r < area.bottomRow; ++r)
            for (int32_t c = area.leftCol; c < area.rightCol; ++c)
                if (!(GridAddress{r, c} == top)) {
                    // The covered cells lose their attributes and strokes; what the top cell has
                    // then holds for the merged cell.
                    model->cellAt({r, c}) = TableCell{};
                    model->cellAt({r, c}).anchor = top;
                }
        TableCell& anchorCell = model->cellAt(top);
        anchorCell.span = {area.bottomRow - area.topRow, area.rightCol - area.leftCol};
        // Only the merged area's elements change: the rest of the table is not walked.
        StructureOps::cellsMerged(*db, uid, top, coveredElements);
        // The merged cells' texts follow the anchor cell's text, in anchor order.
        const int32_t anchor = anchorOf(*db, old, uid);
        const TextModel* text = db->query<TextModel>(old.story);
        TextCopy moved;
        std::vector<std::pair<int32_t, int32_t>> spans;  // story start and span of each merged cell
        for (const GridAddress& a : merged) {
            if (a == top)
                continue;
            const int32_t start = anchor + old.cellOffset(a);
            spans.push_back({start, old.cellAt(a).textSpan});
            // A textSpan of 1 is the end mark alone, so an empty cell adds nothing to the moved
            // text. The copies must be taken now, before the removals below.
            if (old.cellAt(a).textSpan > 1) {
                TextCopy piece = text->copy(start, old.cellAt(a).textSpan - 1, db);
                if (moved.text.empty())
                    moved = piece;
                else {
                    // The pieces are joined without a separator, and their character runs and
                    // inlines are appended in the same order as the text.
                    moved.text += piece.text;
                    moved.charRuns.insert(moved.charRuns.end(), piece.charRuns.begin(), piece.charRuns.end());
                    moved.inlines.insert(moved.inlines.end(), piece.inlines.begin(), piece.inlines.end());
                }
            }
        }
        int32_t removed = 0;
        // Removing from the back keeps the earlier start positions valid. The spans are removed
        // one by one because cells outside the area can lie between them in the text.
        for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
            editStory(*db, old.story, it->first, it->second, nullptr);
            removed += it->second;
        }
        int32_t grown = 0;
        if (!moved.text.empty()) {
            moved.paragraphs.clear();
            // The inlines keep their number but no longer name objects.
            moved.inlines.assign(moved.inlines.size(), kInvalidUID);
            // The top cell comes before the merged cells in the text, so their removal has not
            // moved its end mark. With the anchor at 10, an offset of 1 and the text "ab", the
            // mark is at 10 + 1 + 3 - 1 = 13.
            const int32_t endMark = anchor + old.cellOffset(top) + old.cellAt(top).textSpan - 1;
            editStory(*db, old.story, endMark, 0, &moved);
            grown = static_cast<int32_t>(moved.text.size());
        }
        db->modify<TableModel>(uid)->cellAt(top).textSpan += grown;
        // The net change is one lost end mark per merged cell. Merging in a cell with "cd" and an
        // empty one removes 3 + 1 characters and brings back 2, so later tables move by -2.
        shiftTables(*db, old.story, anchor + 1, grown - removed, uid);
    }
};

// One class for the cell, row and table commands. The class ID decides which target is used:
// `area` for cells, `rows` for rows, neither for the whole table.
class ApplyOverridesCmd : public TableCmd {
public:
    explicit ApplyOverridesCmd(ClassID cls) : TableCmd(cls) {}
    GridArea area;   // cells
    RowRange rows;   // rows
    TableAttrList list;

protected:
    void Do() override
    {
        Database* db = nullptr;
        UID uid = kInvalidUID;
        TableModel* model = table(db, uid);
        if (!model)
            return;
        if (list.empty())
            return fail(u"no attributes to apply");
        // The whole list is tested for known classes and matching kinds before any attribute is
        // applied.
        for (const TableAttr& a : list.attrs())
            if (TableAttr::KindOf(a.cls) != a.kind)
                return fail(u"an attribute has an unknown class or the wrong kind of value");
        if (GetClassID() == kApplyCellOverridesCmdBoss) {
            if (!validArea(*model, area))
                return fail(u"the cells lie outside the table");
            // Attributes are kept on anchor cells, so touching any part of a merged cell formats
            // all of it, even where its anchor lies outside the area.
            for (const GridAddress& a : anchorsIn(*model, area))
                for (const TableAttr& attr : list.attrs())
                    model->cellAt(a).attrs.Add(attr);
        } else if (GetClassID() == kApplyRowOverridesCmdBoss) {
            if (rows.start < 0 || rows.count < 1 || rows.start + rows.count > model->rows)
                return fail(u"the rows lie outside the table");
            for (int32_t r = rows.start; r < rows.start + rows.count; ++r)
                for (const TableAttr& attr : list.attrs()) {
                    // The height is passed as a row attribute but lives with the row heights, the
                    // same list ResizeCmd changes; the other attributes go to the row's own list.
                    if (attr.cls == kRowAttrHeightBoss) {
                        if (!(attr.real > 0))
                            return fail(u"a row height must be positive");
                        model->rowHeights.edit()[r] = attr.real;
                    } else {
                        model->rowAttrs.edit()[r].Add(attr);
                    }
                }
        } else {
            for (const TableAttr& attr : list.attrs())
                model->tableAttrs.Add(attr);
        }
        damage(*db, *model, uid);
    }
};

// Accepts the three known strokers, and those only while they are registered and not marked
// unavailable.
bool isStrokeType(ClassID cls)
{
    const ClassRegistry& registry = Session::current().registry();
    return (cls == kSolidPathStrokerBoss || cls == kDashedPathStrokerBoss || cls == kDottedPathStrokerBoss) &&
           registry.findClass(cls) && !registry.isUnavailable(cls);
}

// Two bit sets steer the command: `sides` picks the edges of each cell and `mask` the properties
// copied from the given stroke. What is not picked keeps its value.
class ApplyCellStrokesCmd : public TableCmd {
public:
    ApplyCellStrokesCmd() : TableCmd(kApplyCellStrokesCmdBoss) {}
    GridArea area;
    CellStrokeData data;

protected:
    void Do() override
    {
        Database* db = nullptr;
        UID uid = kInvalidUID;
        TableModel* model = table(db, uid);
        if (!model)
            return;
        if (!validArea(*model, area))
            return fail(u"the cells lie outside the table");
        if ((data.mask & kStrokeType) && !isStrokeType(data.stroke.type))
            return fail(u"unknown stroke type");
        // The weight is tested only when it is to be applied. Zero is allowed, a NaN is not.
        if ((data.mask & kStrokeWeight) && !(data.stroke.weight >= 0))
            return fail(u"a stroke weight cannot be negative");
        // The order must match the index into a cell's strokes: left, top, right, bottom.
        const int sideBits[4] = {kCellSideLeft, kCellSideTop, kCellSideRight, kCellSideBottom};
        for (const GridAddress& a : anchorsIn(*model, area))
            for (int i = 0; i < 4; ++i) {
                if (!(data.sides & sideBits[i]))
                    continue;
                CellStroke& s = model->cellAt(a).strokes[i];
                const CellStroke& v = data.stroke;
                if (data.mask & kStrokeWeight)
                    s.weight = v.weight;
                if (data.mask & kStrokeType)
                    s.type = v.type;
                if (data.mask & kStrokeColor)
                    s.color = v.color;
                if (data.mask & kStrokeTint)
                    s.tint = v.tint;
                if (data.mask & kStrokeOverprint)
                    s.overprint = v.overprint, s.gapOverprint = v.gapOverprint;
                if (data.mask & kStrokeGapColor)
                    s.gapColor = v.gapColor;
                if (data.mask & kStrokeGapTint)
                    s.gapTint = v.gapTint;
            }
    }
};

// Moves the borders between header, body and footer. Only the two counts change; the rows and
// their text stay in place.
class ConvertRowsCmd : public TableCmd {
public:
    ConvertRowsCmd() : TableCmd(kConvertRowsCmdBoss) {}
    RowRange rows;
    // 1 makes header rows, 2 makes footer rows, and any other value turns the rows into body rows.
    int32_t kind = 0;

protected:
    void Do() override
    {
        Database* db = nullptr;
        UID uid = kInvalidUID;
        TableModel* model = table(db, uid);
        if (!model)
            return;
        if (rows.start < 0 || rows.count < 1 || rows.start + rows.count > model->rows)
            return fail(u"the rows lie outside the table");
        int32_t header = model->headerRows;
        int32_t footer = model->footerRows;
        if (kind == 1) {
            if (rows.start != 0)
                return fail(u"header rows start at the table's first row");
            // Converting to header can enlarge the header but not shrink it: with 3 header rows,
            // converting the first row leaves 3. The footer below works the same way.
            header = std::max(header, rows.count);
        } else if (kind == 2) {
            if (rows.start + rows.count != model->rows)
                return fail(u"footer rows end at the table's last row");
            footer = std::max(footer, rows.count);
        } else {
            // A header has no gaps, so it ends where the converted rows start. With 3 header rows,
            // turning row 1 into body leaves one header row, and row 2 becomes body too.
            if (rows.start < header)
                header = rows.start;
            // The footer is cut likewise to the rows below the converted ones. With 10 rows and 3
            // footer rows, converting rows 7 and 8 leaves 10 - 7 - 2 = 1.
            if (rows.start + rows.count > model->rows - footer)
                footer = model->rows - rows.start - rows.count;
        }
        if (header + footer >= model->rows)
            return fail(u"a table keeps a body row");
        // A merged cell may not cross from one part into another.
        auto part = [&](int32_t row) { return row < header ? 0 : row >= model->rows - footer ? 2 : 1; };
        // The first and the last row of each cell must lie in the same part. With one header row,
        // a cell at row 0 that spans two rows starts in part 0 and ends in part 1, so it is
        // refused.
        for (const GridAddress& a : model->anchors())
            if (part(a.row) != part(a.row + std::as_const(*model).cellAt(a).span.rows - 1))
                return fail(u"a merged cell would cross header, body and footer");
        model->headerRows = header;
        model->footerRows = footer;
        damage(*db, *model, uid);
    }
};

// Deletes the table's text span, anchor through closing mark: the table follows its text out of
// the story, the later tables' anchors move up.
class DeleteTableCmd : public Command {
public:
    DeleteTableCmd() : Command(kDeleteTableCmdBoss) {}

protected:
    void Do() override
    {
        Database* db = GetItemList().GetDataBase();
        const UID uid = GetItemList().empty() ? kInvalidUID : GetItemList()[0];
        const TableModel* model = db ? db->query<TableModel>(uid) : nullptr;
        if (!model)
            return fail(u"the command names no table");
        const TextModel* text = db->query<TextModel>(model->story);
        if (!text || text->locked)
            return fail(u"the table's story is locked");
        const StoryTables* list = db->query<StoryTables>(model->story);
        const StoryTables::Entry* entry = list ? list->find(uid) : nullptr;
        if (!entry)
            return fail(u"the table is not anchored in its story");
        // The followers' checks are asked first, and a refusal becomes the command's own error.
        // The table follower lets this range pass, as it covers the table from mark to mark.
        const std::u16string refused = TextEditHooks::check(*db, model->story, entry->anchor, model->totalSpan(), {});
        if (!refused.empty())
            return fail(refused);
        // No follower name is passed, so followTableEdit runs, deletes the model and drops its
        // entry. Neither `model` nor `entry` may be used after this call.
        TextEditHooks::editStory(*db, model->story, entry->anchor, model->totalSpan(), std::u32string());
    }
};

// Makes a command and gives it the table the facade sits on. The result is null when the command
// cannot be made or there is no database, and process() turns that into an error.
template <class Cmd>
std::unique_ptr<Cmd> makeTableCmd(ClassID cls, const Component& on)
{
    std::unique_ptr<Command> command = CmdUtils::CreateCommand(cls);
    if (!command || !on.GetDataBase())
        return nullptr;
    command->SetItemList(UIDList(on.GetDataBase(), {on.GetUID()}));
    // The cast is not checked: `cls` must be an ID that registerAll binds to the class Cmd.
    return std::unique_ptr<Cmd>(static_cast<Cmd*>(command.release()));
}

// Accepts null, so the facades can pass on a failed makeTableCmd as it is. The command stays owned
// by the caller.
ErrorCode process(Command* command)
{
    if (!command) {
        Session::current().SetGlobalErrorCode(kFailure, u"the table command cannot be made");
        return kFailure;
    }
    return CmdUtils::ProcessCommand(command);
}

} // namespace

// ---- The facades ----

ErrorCode TableCommands::InsertRows(RowRange at, int32_t position, double height, int32_t) const
{
    auto cmd = makeTableCmd<InsertRowsCmd>(kInsertRowsCmdBoss, *this);
    if (cmd)
        cmd->at = at, cmd->position = position, cmd->height = height;
    return process(cmd.get());
}

ErrorCode TableCommands::DeleteRows(RowRange rows) const
{
    auto cmd = makeTableCmd<DeleteRowsCmd>(kDeleteRowsCmdBoss, *this);
    if (cmd)
        cmd->rows = rows;
    return process(cmd.get());
}

ErrorCode TableCommands::ResizeRows(RowRange rows, double height) const
{
    auto cmd = makeTableCmd<ResizeCmd>(kResizeRowsCmdBoss, *this);
    if (cmd)
        cmd->range = rows, cmd->size = height;
    return process(cmd.get());
}

// The column range goes into the same field as a row range; the class ID tells ResizeCmd to apply
// it to the column widths.
ErrorCode TableCommands::ResizeCols(ColRange cols, double width) const
{
    auto cmd = makeTableCmd<ResizeCmd>(kResizeColsCmdBoss, *this);
    if (cmd)
        cmd->range = cols, cmd->size = width;
    return process(cmd.get());
}

ErrorCode TableCommands::MergeCells(const GridArea& area) const
{
    auto cmd = makeTableCmd<MergeCellsCmd>(kMergeCellsCmdBoss, *this);
    if (cmd)
        cmd->area = area;
    return process(cmd.get());
}

ErrorCode TableCommands::ApplyCellOverrides(const GridArea& area, const TableAttrList& list) const
{
    auto cmd = makeTableCmd<ApplyOverridesCmd>(kApplyCellOverridesCmdBoss, *this);
    if (cmd)
        cmd->area = area, cmd->list = list;
    return process(cmd.get());
}

ErrorCode TableCommands::ApplyRowOverrides(RowRange rows, const TableAttrList& list) const
{
    auto cmd = makeTableCmd<ApplyOverridesCmd>(kApplyRowOverridesCmdBoss, *this);
    if (cmd)
        cmd->rows = rows, cmd->list = list;
    return process(cmd.get());
}

ErrorCode TableCommands::ApplyTableOverrides(const TableAttrList& list) const
{
    auto cmd = makeTableCmd<ApplyOverridesCmd>(kApplyTableOverridesCmdBoss, *this);
    if (cmd)
        cmd->list = list;
    return process(cmd.get());
}

ErrorCode TableCommands::ApplyCellStrokes(const GridArea& area, const CellStrokeData& data) const
{
    auto cmd = makeTableCmd<ApplyCellStrokesCmd>(kApplyCellStrokesCmdBoss, *this);
    if (cmd)
        cmd->area = area, cmd->data = data;
    return process(cmd.get());
}

// The kind is passed through unchecked; ConvertRowsCmd gives it its meaning.
ErrorCode TableCommands::ConvertRows(RowRange rows, int32_t kind) const
{
    auto cmd = makeTableCmd<ConvertRowsCmd>(kConvertRowsCmdBoss, *this);
    if (cmd)
        cmd->rows = rows, cmd->kind = kind;
    return process(cmd.get());
}

ErrorCode TableCommands::DeleteTable() const
{
    auto cmd = makeTableCmd<DeleteTableCmd>(kDeleteTableCmdBoss, *this);
    return process(cmd.get());
}

// Gives kInvalidUID for any database.
UID TableStyleUtils::GetTableStyle(const Database*) const
{
    return kInvalidUID;
}

// Does not go through makeTableCmd, since the command acts on a story rather than on a table. The
// new table's UID is not returned; GetTableModel finds it by the same position. The three unnamed
// parameters have no effect.
ErrorCode TableUtils::InsertTable(const UIDRef& story, int32_t position, int32_t rows, int32_t cols, int32_t headerRows,
                                  int32_t footerRows, double rowHeight, double colWidth, int32_t, UID, bool) const
{
    std::unique_ptr<Command> command = CmdUtils::CreateCommand(kInsertTableCmdBoss);
    auto* cmd = static_cast<InsertTableCmd*>(command.get());
    if (cmd) {
        cmd->position = position, cmd->rows = rows, cmd->cols = cols, cmd->headerRows = headerRows;
        cmd->footerRows = footerRows, cmd->rowHeight = rowHeight, cmd->colWidth = colWidth;
        cmd->SetItemList(UIDList(story));
    }
    return process(cmd);
}

// Finds a table only by the exact position of its start mark. Without a database, a table list or
// a match the result is an empty reference.
UIDRef TableUtils::GetTableModel(const UIDRef& story, int32_t position) const
{
    const Database* db = story.GetDataBase();
    const StoryTables* list = db ? db->query<StoryTables>(story.GetUID()) : nullptr;
    for (size_t i = 0; list && i < list->tables.size(); ++i)
        if (list->tables[i].anchor == position)
            return UIDRef(story.GetDataBase(), list->tables[i].table);
    return UIDRef();
}

// Here `index` is a story position, not a table's number in the list; it may lie inside the table
// as well as on its start mark.
UIDRef TableUtils::GetTableAt(const UIDRef& story, int32_t index) const
{
    const Database* db = story.GetDataBase();
    const StoryTables* list = db ? db->query<StoryTables>(story.GetUID()) : nullptr;
    const StoryTables::Entry* e = list ? list->tableAt(*db, index) : nullptr;
    return e ? UIDRef(story.GetDataBase(), e->table) : UIDRef();
}

// Binds the table classes, the commands and the hooks of this module. Commands are created through
// these entries, so each ID must stay paired with the class the facades cast to.
void TableCommandsRegistry::registerAll(ClassRegistry& registry)
{
    registry.registerInterface<TableModel>("TableModel", true);
    registry.registerInterface<StoryTables>("StoryTables", true);
    registry.registerInterface<TableTextContainer>("TableTextContainer", false);
    registry.registerInterface<TableAttrAccessor>("TableAttrAccessor", false);
    registry.registerInterface<TableGeometry>("TableGeometry", false);
    registry.registerInterface<TableCommands>("TableCommands", false);
    registry.registerClass(kTableModelBoss, "TableModel",
                           {IID_ITABLEMODEL, IID_ITABLETEXTCONTAINER, IID_ITABLEATTRACCESSOR, IID_ITABLEGEOMETRY,
                            IID_ITABLECOMMANDS, IID_IXMLREFERENCEDATA});
    // Gives text stories their table list, which the follower and the commands query on the
    // story's UID.
    registry.addInterfaces(kTextStoryBoss, {IID_ISTORYTABLES});
    TableLayoutRegistry::registerAll(registry);
    // Attribute and stroke type classes: registered so that they can be made (and made unavailable).
    const std::pair<ClassID, const char*> attributes[] = {
        {kRowAttrHeightBoss, "RowAttrHeight"}, {kCellAttrLeftInsetBoss, "CellAttrLeftInset"},
        {kCellAttrTopInsetBoss, "CellAttrTopInset"}, {kCellAttrRightInsetBoss, "CellAttrRightInset"},
        {kCellAttrBottomInsetBoss, "CellAttrBottomInset"}, {kCellAttrFillColorBoss, "CellAttrFillColor"},
        {kCellAttrFillTintBoss, "CellAttrFillTint"}, {kCellAttrRotationBoss, "CellAttrRotation"},
        {kCellAttrVertJustificationBoss, "CellAttrVertJustification"}, {kRowAttrAutoGrowBoss, "RowAttrAutoGrow"},
        {kRowAttrKeepWithNextBoss, "RowAttrKeepWithNext"}, {kCellAttrTextDirectionBoss, "CellAttrTextDirection"},
        {kTableAttrStrokeOrderBoss, "TableAttrStrokeOrder"}, {kSolidPathStrokerBoss, "SolidPathStroker"},
        {kDashedPathStrokerBoss, "DashedPathStroker"}, {kDottedPathStrokerBoss, "DottedPathStroker"}};
    // These classes carry no interfaces. The three strokers need their entries all the same,
    // because isStrokeType looks them up in the registry.
    for (const auto& [cls, name] : attributes)
        registry.registerClass(cls, name, {});
    registry.registerCommand(kInsertTableCmdBoss, "InsertTableCmd", [] { return std::make_unique<InsertTableCmd>(); });
    registry.registerCommand(kInsertRowsCmdBoss, "InsertRowsCmd", [] { return std::make_unique<InsertRowsCmd>(); });
    registry.registerCommand(kDeleteRowsCmdBoss, "DeleteRowsCmd", [] { return std::make_unique<DeleteRowsCmd>(); });
    registry.registerCommand(kResizeRowsCmdBoss, "ResizeRowsCmd", [] { return std::make_unique<ResizeCmd>(kResizeRowsCmdBoss); });
    registry.registerCommand(kResizeColsCmdBoss, "ResizeColsCmd", [] { return std::make_unique<ResizeCmd>(kResizeColsCmdBoss); });
    registry.registerCommand(kMergeCellsCmdBoss, "MergeCellsCmd", [] { return std::make_unique<MergeCellsCmd>(); });
    // Three IDs share one class. The lambda captures the ID by value, as it is called after the
    // loop variable is gone.
    for (ClassID cls : {kApplyCellOverridesCmdBoss, kApplyRowOverridesCmdBoss, kApplyTableOverridesCmdBoss})
        registry.registerCommand(cls, cls == kApplyCellOverridesCmdBoss ? "ApplyCellOverridesCmd"
                                      : cls == kApplyRowOverridesCmdBoss ? "ApplyRowOverridesCmd"
                                                                         : "ApplyTableOverridesCmd",
                                 [cls] { return std::make_unique<ApplyOverridesCmd>(cls); });
    registry.registerCommand(kApplyCellStrokesCmdBoss, "ApplyCellStrokesCmd", [] { return std::make_unique<ApplyCellStrokesCmd>(); });
    registry.registerCommand(kConvertRowsCmdBoss, "ConvertRowsCmd", [] { return std::make_unique<ConvertRowsCmd>(); });
    registry.registerCommand(kDeleteTableCmdBoss, "DeleteTableCmd", [] { return std::make_unique<DeleteTableCmd>(); });
    DocumentFile::addStructureCheck(checkTables);
    // The name has to be the one editStory and insertChars pass, so that the commands' own edits
    // can be told from the others.
    TextEditHooks::add(kTableFollower, 0, checkTableEdit, followTableEdit, followTableStoryDeleted, followTableStoryCopied);
}

} // namespace host
