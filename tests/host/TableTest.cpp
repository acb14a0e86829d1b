// Tables in stories: the text span, cell threads, edits that follow or are refused, the table
// commands, attributes, undo by aborting, and saving; the text offsets of cells and rows across
// edits interleaved with lookups.
#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "host/FunctionCommand.h"
#include "host/HostText.h"
#include "host/Table.h"
#include "host/TextCommands.h"

namespace TableTest {

using namespace host;
using namespace layout_test;

namespace {

class TableTest : public LayoutTest {
protected:
    Database* db = nullptr;
    UID story = kInvalidUID;
    void SetUp() override
    {
        LayoutTest::SetUp();
        db = newDocument();
        story = TextCommands::NewStory(*db, u"ab");
    }
    // Inserts a table at the index; its UID.
    UID insertTable(int32_t at, int32_t rows, int32_t cols, int32_t header = 0, int32_t footer = 0)
    {
        const ErrorCode code = QueryUtils<TableUtils>()->InsertTable(UIDRef(db, story), at, rows, cols, header, footer, 0, 0);
        EXPECT_EQ(code, kSuccess) << HostText::toUTF8(takeError());
        return QueryUtils<TableUtils>()->GetTableModel(UIDRef(db, story), at).GetUID();
    }
    const TableModel& model(UID table) { return *db->query<TableModel>(table); }
    const TableCommands& commands(UID table) { return *db->query<TableCommands>(table); }
    const TableTextContainer& container(UID table) { return *db->query<TableTextContainer>(table); }
    std::u32string text() { return db->query<TextModel>(story)->text; }
    ErrorCode insertText(int32_t at, const std::u16string& s)
    {
        auto cmd = db->query<TextModelCmds>(story)->InsertCmd(UIDRef(db, story), at, s);
        return process(cmd.get());
    }
    ErrorCode deleteText(int32_t at, int32_t length)
    {
        auto cmd = db->query<TextModelCmds>(story)->DeleteCmd(UIDRef(db, story), at, length);
        return process(cmd.get());
    }
    // Puts text into a cell (at its end).
    void fill(UID table, GridAddress cell, const std::u16string& s)
    {
        const CellThread t = *container(table).GetCellThread(cell);
        ASSERT_EQ(insertText(t.start + t.span - 1, s), kSuccess);
    }
    std::u32string cellText(UID table, GridAddress cell)
    {
        const CellThread t = *container(table).GetCellThread(cell);
        return text().substr(t.start, t.span - 1);
    }
};

constexpr char32_t S = 0x16, E = 0x17, C = 0x18;

// The model's text offsets against a count from scratch over its anchor cells, and the story's
// marks where the offsets put them.
void expectOffsetsAsCounted(const TableModel& m, const std::u32string& text, int32_t anchor, const std::string& where)
{
    SCOPED_TRACE(where);
    std::vector<GridAddress> cellAt;  // by offset from the table's anchor
    std::vector<int32_t> rowStart(static_cast<size_t>(m.rows) + 1, -1);
    cellAt.push_back({kBadCoord, kBadCoord});  // the start mark
    for (const GridAddress& a : m.anchors()) {
        const int32_t offset = static_cast<int32_t>(cellAt.size());
        for (int32_t r = a.row; r >= 0 && rowStart[r] < 0; --r)
            rowStart[r] = offset;
        ASSERT_EQ(m.cellOffset(a), offset) << a.row << "," << a.col;
        cellAt.insert(cellAt.end(), static_cast<size_t>(m.cellAt(a).textSpan), a);
        ASSERT_EQ(text.at(static_cast<size_t>(anchor + static_cast<int32_t>(cellAt.size()) - 1)), E) << a.row << "," << a.col;
    }
    const int32_t closing = static_cast<int32_t>(cellAt.size());
    for (int32_t r = m.rows; r >= 0 && rowStart[r] < 0; --r)
        rowStart[r] = closing;
    EXPECT_EQ(m.totalSpan(), closing + 1);
    EXPECT_EQ(text.at(static_cast<size_t>(anchor)), S);
    EXPECT_EQ(text.at(static_cast<size_t>(anchor + closing)), C);
    for (int32_t r = -1; r <= m.rows + 1; ++r)
        EXPECT_EQ(m.rowOffset(r), r < 0 || r > m.rows ? -1 : rowStart[r]) << "row " << r;
    for (int32_t offset = -1; offset <= closing + 1; ++offset) {
        const std::optional<GridAddress> found = m.cellAtOffset(offset);
        const bool inCell = offset > 0 && offset < closing;
        ASSERT_EQ(found.has_value(), inCell) << "offset " << offset;
        if (inCell) {
            ASSERT_EQ(*found, cellAt[offset]) << "offset " << offset;
        }
    }
}

TEST_F(TableTest, TableTextSpansAnchorCellsAndClosingMark)
{
    const UID table = insertTable(1, 2, 2);
    EXPECT_EQ(text(), (std::u32string{U'a', S, E, E, E, E, C, U'b', U'\r'}));
    EXPECT_EQ(container(table).GetAnchorTextIndex(), 1);
    EXPECT_EQ(container(table).GetSpan(), 6);
    EXPECT_EQ(container(table).GetTextModel(), UIDRef(db, story));
    fill(table, {0, 1}, u"xy");
    fill(table, {1, 0}, u"z");
    EXPECT_EQ(text(), (std::u32string{U'a', S, E, U'x', U'y', E, U'z', E, E, C, U'b', U'\r'}));
    const CellThread t = *container(table).GetCellThread({0, 1});
    EXPECT_EQ(t.start, 3);
    EXPECT_EQ(t.span, 3);  // "xy" and the end mark
    EXPECT_EQ(*container(table).GetCellAt(5), (GridAddress{0, 1}));  // the end mark is the cell's
    EXPECT_EQ(*container(table).GetCellAt(6), (GridAddress{1, 0}));
    // Text before the table moves it; a second table keeps anchor order.
    ASSERT_EQ(insertText(0, u"__"), kSuccess);
    EXPECT_EQ(container(table).GetAnchorTextIndex(), 3);
    const UID second = insertTable(12, 1, 1);
    EXPECT_EQ(db->query<StoryTables>(story)->tables.size(), 2u);
    EXPECT_EQ(QueryUtils<TableUtils>()->GetTableAt(UIDRef(db, story), 11).GetUID(), table);
    EXPECT_EQ(QueryUtils<TableUtils>()->GetTableAt(UIDRef(db, story), 14).GetUID(), second);
    EXPECT_EQ(QueryUtils<TableUtils>()->GetTableAt(UIDRef(db, story), 2).GetUID(), kInvalidUID);
}

TEST_F(TableTest, EditsThatCutIntoATableAreRefusedAndTheWholeSpanDeletesIt)
{
    const UID table = insertTable(1, 1, 2);  // a S E E C b CR, cells at 2 and 3
    fill(table, {0, 0}, u"xyz");             // a S x y z E E C b
    struct Case {
        int32_t at, length;
        bool ok;
    } cases[] = {
        {2, 2, true},    // inside the first cell's text
        {4, 2, false},   // takes the cell's end mark
        {0, 2, false},   // takes the table's start mark only
        {6, 3, false},   // from the last end mark over the closing mark
    };
    for (const Case& c : cases) {
        const std::string before = LayoutTest::text(*db);
        EXPECT_EQ(deleteText(c.at, c.length) == kSuccess, c.ok) << c.at << "+" << c.length;
        if (!c.ok) {
            EXPECT_TRUE(sameAs(*db, before)) << c.at;
        } else {
            EXPECT_EQ(cellText(table, {0, 0}), U"z");
        }
        takeError();
    }
    EXPECT_NE(insertText(5, u"q"), kSuccess) << "between the last end mark and the closing mark";
    takeError();
    EXPECT_NE(insertText(0, u"\x17"), kSuccess) << "table characters come only with tables";
    takeError();
    EXPECT_NE(QueryUtils<TableUtils>()->InsertTable(UIDRef(db, story), 2, 1, 1, 0, 0, 0, 0), kSuccess) << "no nesting";
    takeError();
    ASSERT_EQ(deleteText(1, container(table).GetSpan()), kSuccess);
    EXPECT_EQ(db->GetClass(table), kInvalidClass);
    EXPECT_TRUE(db->query<StoryTables>(story)->tables.empty());
    EXPECT_EQ(text(), U"ab\r");
}

TEST_F(TableTest, RowsInsertDeleteMergeAndHeaderFooter)
{
    const UID table = insertTable(0, 3, 2, 1);
    const TableCommands& cmds = commands(table);
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 2; ++c)
            fill(table, {r, c}, std::u16string(1, char16_t(u'a' + r * 2 + c)));
    // Merge the body's first column over rows 1 and 2: the texts join in the anchor cell.
    ASSERT_EQ(cmds.MergeCells(GridArea(1, 0, 3, 1)), kSuccess);
    EXPECT_EQ(model(table).GetCellSpan({2, 0}), (GridSpan{2, 1}));
    EXPECT_EQ(model(table).GetCellAnchor({2, 0}), (GridAddress{1, 0}));
    EXPECT_EQ(cellText(table, {1, 0}), U"ce");
    EXPECT_EQ(cellText(table, {2, 0}), U"ce");
    EXPECT_EQ(model(table).anchors().size(), 5u);
    // A header row crossing into the body cannot merge.
    EXPECT_EQ(model(table).CanMerge(GridArea(0, 1, 2, 2)), 0);
    EXPECT_NE(cmds.MergeCells(GridArea(0, 1, 2, 2)), kSuccess);
    takeError();
    // Rows inserted inside the merged cell join it; the new cell of column 1 is empty.
    ASSERT_EQ(cmds.InsertRows({1, 1}, 1, 0), kSuccess);
    EXPECT_EQ(model(table).rows, 4);
    EXPECT_EQ(model(table).GetCellSpan({1, 0}), (GridSpan{3, 1}));
    EXPECT_EQ(cellText(table, {2, 1}), U"");
    EXPECT_EQ(cellText(table, {3, 1}), U"f");
    EXPECT_EQ(model(table).rowHeights[2], kDefaultRowHeight);
    // Rows after the last body row.
    ASSERT_EQ(cmds.InsertRows({3, 2}, 1, 15), kSuccess);
    EXPECT_EQ(model(table).rows, 6);
    EXPECT_EQ(model(table).rowHeights[5], 15);
    // Deleting a row inside the merged cell shrinks it; deleting its anchor row alone is refused.
    EXPECT_NE(cmds.DeleteRows({1, 1}), kSuccess);
    takeError();
    ASSERT_EQ(cmds.DeleteRows({2, 1}), kSuccess);
    EXPECT_EQ(model(table).GetCellSpan({1, 0}), (GridSpan{2, 1}));
    ASSERT_EQ(cmds.DeleteRows({3, 2}), kSuccess);
    EXPECT_EQ(model(table).rows, 3);
    EXPECT_EQ(container(table).GetSpan(), 2 + 5 + 6);  // five cells, letters a b ce d f
    // Header and footer rows; a merged cell may not cross into the footer.
    EXPECT_NE(cmds.ConvertRows({2, 1}, 2), kSuccess);
    takeError();
    ASSERT_EQ(cmds.InsertRows({2, 1}, 1, 0), kSuccess);
    ASSERT_EQ(cmds.ConvertRows({3, 1}, 2), kSuccess);
    EXPECT_EQ(model(table).GetFooterRows(), (RowRange{3, 1}));
    EXPECT_EQ(model(table).GetBodyRows(), (RowRange{1, 2}));
    EXPECT_NE(cmds.ConvertRows({0, 3}, 1), kSuccess) << "no body row would be left";
    takeError();
    EXPECT_NE(cmds.DeleteRows({0, 4}), kSuccess);
    takeError();
}

TEST_F(TableTest, AttributesByClassStrokesAndDefaults)
{
    const UID table = insertTable(0, 2, 2);
    const TableCommands& cmds = commands(table);
    const TableAttrAccessor& read = *db->query<TableAttrAccessor>(table);
    EXPECT_EQ(*read.GetCellAttrReal({0, 0}, kCellAttrLeftInsetBoss), kDefaultCellInset);
    EXPECT_EQ(*read.GetRowAttrInt(0, kRowAttrAutoGrowBoss), 1);
    EXPECT_EQ(read.GetCellStroke({0, 0}, kCellSideTop)->type, kSolidPathStrokerBoss);

    TableAttrList list;
    TableAttr inset = *TableAttr::Create(kCellAttrTopInsetBoss);
    inset.real = 2;
    TableAttr vj = *TableAttr::Create(kCellAttrVertJustificationBoss);
    vj.integer = 3;
    TableAttr fill = *TableAttr::Create(kCellAttrFillColorBoss);
    fill.uid = 12;
    list.Add(inset), list.Add(vj), list.Add(fill);
    ASSERT_EQ(cmds.ApplyCellOverrides(GridArea(1, 0, 2, 2), list), kSuccess);
    EXPECT_EQ(*read.GetCellAttrReal({1, 1}, kCellAttrTopInsetBoss), 2);
    EXPECT_EQ(*read.GetCellAttrInt({1, 0}, kCellAttrVertJustificationBoss), 3);
    EXPECT_EQ(*read.GetCellAttrUID({1, 0}, kCellAttrFillColorBoss), 12u);
    EXPECT_EQ(*read.GetCellAttrReal({0, 0}, kCellAttrTopInsetBoss), kDefaultCellInset);
    EXPECT_FALSE(read.GetCellAttrInt({1, 0}, kCellAttrTopInsetBoss)) << "a real attribute has no integer value";

    TableAttrList rowList;
    TableAttr height = *TableAttr::Create(kRowAttrHeightBoss);
    height.real = 30;
    TableAttr grow = *TableAttr::Create(kRowAttrAutoGrowBoss);
    grow.integer = 0;
    rowList.Add(height), rowList.Add(grow);
    ASSERT_EQ(cmds.ApplyRowOverrides({0, 1}, rowList), kSuccess);
    EXPECT_EQ(db->query<TableGeometry>(table)->GetRowHeights({0, 2}), 30 + kDefaultRowHeight);
    EXPECT_EQ(*read.GetRowAttrInt(0, kRowAttrAutoGrowBoss), 0);

    CellStrokeData none;
    none.sides = kCellSideLeft | kCellSideTop;
    none.mask = kStrokeWeight | kStrokeType;
    none.stroke.weight = 0;
    none.stroke.type = kDashedPathStrokerBoss;
    ASSERT_EQ(cmds.ApplyCellStrokes(GridArea(0, 0, 1, 2), none), kSuccess);
    EXPECT_EQ(read.GetCellStroke({0, 1}, kCellSideLeft)->weight, 0);
    EXPECT_EQ(read.GetCellStroke({0, 1}, kCellSideTop)->type, kDashedPathStrokerBoss);
    EXPECT_EQ(read.GetCellStroke({0, 1}, kCellSideRight)->weight, 1);
    none.stroke.type = 0x1234;
    EXPECT_NE(cmds.ApplyCellStrokes(GridArea(0, 0, 1, 1), none), kSuccess) << "unknown stroke type";
    takeError();

    session.registry().setUnavailable(kRowAttrKeepWithNextBoss);
    EXPECT_FALSE(TableAttr::Create(kRowAttrKeepWithNextBoss));
    EXPECT_FALSE(TableAttr::Create(0x4242));
    session.registry().setUnavailable(kMergeCellsCmdBoss);
    EXPECT_NE(cmds.MergeCells(GridArea(0, 0, 2, 2)), kSuccess);
    takeError();
}

TEST_F(TableTest, CommandsAreUndoneByAbortingAndTablesAreSaved)
{
    const UID table = insertTable(1, 2, 3, 1);
    fill(table, {1, 1}, u"kept");
    const std::string before = LayoutTest::text(*db);
    CommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
    const TableCommands& cmds = commands(table);
    ASSERT_EQ(cmds.InsertRows({1, 2}, 1, 0), kSuccess);
    ASSERT_EQ(cmds.MergeCells(GridArea(1, 0, 3, 2)), kSuccess);
    ASSERT_EQ(cmds.ResizeCols({0, 3}, 50), kSuccess);
    fill(table, {3, 2}, u"more");
    ASSERT_EQ(cmds.DeleteRows({2, 1}), kSuccess);
    CmdUtils::AbortCommandSequence(seq);
    EXPECT_TRUE(sameAs(*db, before));
    EXPECT_EQ(cellText(table, {1, 1}), U"kept");

    ASSERT_EQ(cmds.MergeCells(GridArea(0, 0, 1, 3)), kSuccess);
    const std::string saved = LayoutTest::text(*db);
    std::string error;
    auto reread = DocumentFile::fromText(saved, session.registry(), session.commands().journal(), error);
    ASSERT_TRUE(reread) << error;
    EXPECT_TRUE(db->sameContent(*reread));
    // A hand-broken table is refused with the field at fault.
    std::string broken = saved;
    const size_t at = broken.find("\"cols\": 3");
    ASSERT_NE(at, std::string::npos);
    broken.replace(at, 9, "\"cols\": 0");
    EXPECT_FALSE(DocumentFile::fromText(broken, session.registry(), session.commands().journal(), error));
    EXPECT_NE(error.find("column"), std::string::npos) << error;
    // A table whose marks the story's text does not hold is refused.
    broken = saved;
    const size_t anchor = broken.find("\"StoryTables\": [");
    ASSERT_NE(anchor, std::string::npos);
    const size_t number = broken.find_first_of("0123456789", broken.find(',', anchor));
    broken.replace(number, 1, "0");
    EXPECT_FALSE(DocumentFile::fromText(broken, session.registry(), session.commands().journal(), error));
    EXPECT_NE(error.find("does not match"), std::string::npos) << error;
}

TEST_F(TableTest, ACopiedStoryTakesItsTablesAlong)
{
    const UID table = insertTable(1, 2, 2);
    fill(table, {1, 1}, u"cell");
    TableAttr fill = *TableAttr::Create(kCellAttrFillColorBoss);
    fill.uid = SwatchUtils().FindSwatch(db, u"[Black]");
    TableAttrList list;
    list.Add(fill);
    ASSERT_EQ(commands(table).ApplyCellOverrides(GridArea(0, 0, 1, 1), list), kSuccess);
    Database* other = newDocument();
    UID copy = kInvalidUID;
    FunctionCommand command([&](Command&) { copy = TextCommands::copyStory(*db, story, *other); });
    ASSERT_EQ(process(&command), kSuccess);
    const StoryTables& tables = *other->query<StoryTables>(copy);
    ASSERT_EQ(tables.tables.size(), 1u);
    EXPECT_EQ(tables.tables[0].anchor, 1);
    const UID copied = tables.tables[0].table;
    EXPECT_EQ(other->query<TableTextContainer>(copied)->GetCellThread({1, 1})->span, 5);
    EXPECT_EQ(other->query<TableModel>(copied)->story, copy);
    EXPECT_EQ(*other->query<TableAttrAccessor>(copied)->GetCellAttrUID({0, 0}, kCellAttrFillColorBoss),
              SwatchUtils().FindSwatch(other, u"[Black]"));
}

// Cell offsets are known for the first rows and found again from the row of a change: copies of
// the model sharing rows (the journal's) keep theirs, and partial lookups between changes never
// answer a stale offset.
TEST_F(TableTest, CellOffsetsFollowChangesToACopyAndItsRowsWithoutTouchingTheOriginal)
{
    TableModel m;
    m.init(6, 3, 10, 10);
    for (int32_t r = 0; r < 6; ++r)
        m.cellAt({r, r % 3}).textSpan = 1 + r;
    // Rows 2 and 3 merged across the table: row 3 has no text of its own.
    for (int32_t r = 2; r < 4; ++r)
        for (int32_t c = 0; c < 3; ++c)
            m.cellAt({r, c}).anchor = {2, 0};
    m.cellAt({2, 0}).span = {2, 3};
    // Lookups that know only the first rows, then a change below them and one above them.
    EXPECT_EQ(m.cellAtOffset(2), (GridAddress{0, 1}));
    m.cellAt({4, 0}).textSpan = 7;
    EXPECT_EQ(m.cellAtOffset(9), (GridAddress{4, 0})) << "where rows 3 and 4 start";
    EXPECT_EQ(m.cellOffset({5, 2}), 1 + 3 + 4 + 1 + 0 + (7 + 5 + 1) + 2);  // rows' sums, then (5,0) and (5,1)
    m.cellAt({1, 2}).textSpan = 3;
    const TableModel original = m;  // shares every row, and the offsets known
    TableModel copy = m;
    copy.cellAt({2, 1}).textSpan += 5;
    copy.insertRows(6, 2, 10);   // appended: the known offsets stay, the closing mark moves on
    copy.deleteRows(0, 1);
    copy.insertRows(1, 1, 10);
    for (const TableModel* each : std::initializer_list<const TableModel*>{&original, &copy, &m}) {
        std::u32string text(1, S);
        for (const GridAddress& a : each->anchors())
            text += std::u32string(static_cast<size_t>(each->cellAt(a).textSpan - 1), U'x') + E;
        text += C;
        expectOffsetsAsCounted(*each, text, 0, each == &copy ? "copy" : "original");
    }
    EXPECT_TRUE(original == m);
    EXPECT_EQ(copy.rows, 8);
    EXPECT_EQ(copy.rowHeights.size(), 8u);
    EXPECT_EQ(copy.cellAt({1, 0}).textSpan, 1) << "the inserted row's cells are empty";
}

// A long table (its rows held in several shared parts): copies of the model share what they do
// not change, rows inserted and deleted across the parts' boundaries keep every offset, and a
// cell edit inside a sequence is undone exactly by aborting it, the saved form unchanged.
TEST_F(TableTest, ALongTableIsCopiedSharedAndACellEditInItIsUndoneExactly)
{
    TableModel m;
    m.init(200, 3, 10, 10);
    for (int32_t r = 0; r < 200; ++r)
        m.cellAt({r, r % 3}).textSpan = 1 + r % 5;
    const TableModel original = m;
    TableModel copy = m;
    copy.cellAt({130, 1}).textSpan = 9;
    // The same row changes on a plain list of heights (each insertion its own height), which the
    // copy's heights must match entry for entry. The second deletion runs past the last row (266)
    // and removes the rows up to it; the last two start outside the table and change nothing.
    std::vector<double> heights(200, 10);
    for (const auto& [at, count] : std::initializer_list<std::pair<int32_t, int32_t>>{{64, 2}, {63, 1}, {200, 3}, {128, 70}}) {
        copy.insertRows(at, count, 11 + count);
        heights.insert(heights.begin() + at, static_cast<size_t>(count), 11 + count);
    }
    for (const auto& [start, count] : std::initializer_list<std::pair<int32_t, int32_t>>{{60, 10}, {190, 85}, {0, 64}}) {
        copy.deleteRows(start, count);
        heights.erase(heights.begin() + start, heights.begin() + std::min<size_t>(start + count, heights.size()));
    }
    copy.deleteRows(copy.rows, 1);
    copy.insertRows(copy.rows + 1, 1, 99);
    EXPECT_EQ(copy.rows, 200 + 2 + 1 + 3 + 70 - 10 - 76 - 64);
    EXPECT_EQ(copy.rowHeights.get(), heights);
    EXPECT_EQ(copy.rowAttrs.size(), static_cast<size_t>(copy.rows));
    for (const TableModel* each : std::initializer_list<const TableModel*>{&original, &copy, &m}) {
        std::u32string text(1, S);
        for (const GridAddress& a : each->anchors())
            text += std::u32string(static_cast<size_t>(each->cellAt(a).textSpan - 1), U'x') + E;
        text += C;
        expectOffsetsAsCounted(*each, text, 0, each == &copy ? "copy" : "original");
    }
    EXPECT_TRUE(original == m);
    EXPECT_FALSE(copy == m);
    EXPECT_EQ(m.rowHeights.get(), std::vector<double>(200, 10));

    const UID table = insertTable(1, 300, 4, 1);
    for (int32_t r : {0, 63, 64, 150, 299})
        fill(table, {r, r % 4}, u"row " + HostText::fromUTF8(std::to_string(r)));
    const std::string before = LayoutTest::text(*db);
    CommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
    fill(table, {150, 1}, u"undone");
    EXPECT_EQ(cellText(table, {150, 1}), U"undone");
    CmdUtils::AbortCommandSequence(seq);
    EXPECT_TRUE(sameAs(*db, before));
    EXPECT_EQ(cellText(table, {150, 1}), U"");
    EXPECT_EQ(cellText(table, {150, 2}), U"row 150");
    expectOffsetsAsCounted(model(table), text(), container(table).GetAnchorTextIndex(), "after the abort");
}

// Text edits in cells, rows inserted and deleted (at the end too), merges and header rows, each
// after lookups that leave the offsets known for some rows only; some inside a sequence that is
// then aborted; and the saved document read back.
TEST_F(TableTest, CellOffsetsStayRightAcrossEditsInterleavedWithLookups)
{
    const UID table = insertTable(1, 4, 3, 1);
    const TableCommands& cmds = commands(table);
    std::mt19937 random(26);
    auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    auto check = [&](const std::string& where) {
        expectOffsetsAsCounted(model(table), text(), container(table).GetAnchorTextIndex(), where);
    };
    // One change, chosen at random; a refused one changes nothing.
    auto change = [&](int step) {
        const TableModel& m = model(table);
        const GridAddress cell = m.GetCellAnchor({pick(m.rows), pick(m.cols)});
        const CellThread t = *container(table).GetCellThread(cell);
        switch (pick(7)) {
        case 0:
        case 1:
            (void)insertText(t.start + pick(t.span), std::u16string(static_cast<size_t>(1 + pick(3)), u'a' + char16_t(step % 26)));
            break;
        case 2:
            if (t.span > 1)
                (void)deleteText(t.start + pick(t.span - 1), 1);
            break;
        case 3:
            (void)cmds.InsertRows({pick(m.rows), 1 + pick(2)}, pick(2), 0);
            break;
        case 4:
            if (m.rows > 3)
                (void)cmds.DeleteRows({pick(m.rows), 1 + pick(2)});
            break;
        case 5: {
            const int32_t top = pick(m.rows), left = pick(m.cols);
            (void)cmds.MergeCells(GridArea(top, left, top + 1 + pick(2), left + 1 + pick(2)));
            break;
        }
        default:
            (void)cmds.ConvertRows({0, 1 + pick(2)}, 1);
            break;
        }
        takeError();
        // A lookup or two that learns the offsets of some rows only.
        const TableModel& now = model(table);
        (void)now.cellAtOffset(pick(now.totalSpan()));
        (void)now.rowOffset(pick(now.rows));
    };
    for (int step = 0; step < 120; ++step) {
        if (step % 15 == 14) {
            const std::string before = LayoutTest::text(*db);
            check("before the sequence at step " + std::to_string(step));
            CommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
            for (int i = 0; i < 4; ++i)
                change(step);
            check("inside the sequence at step " + std::to_string(step));
            CmdUtils::AbortCommandSequence(seq);
            takeError();
            ASSERT_TRUE(sameAs(*db, before)) << step;
        } else {
            change(step);
        }
        check("step " + std::to_string(step));
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(model(table).anchors().size(), 4u);
    // Read back, the table's offsets are found from its saved cells.
    std::string error;
    auto reread = DocumentFile::fromText(LayoutTest::text(*db), session.registry(), session.commands().journal(), error);
    ASSERT_TRUE(reread) << error;
    expectOffsetsAsCounted(*reread->query<TableModel>(table), reread->query<TextModel>(story)->text,
                           container(table).GetAnchorTextIndex(), "read back");
}

} // namespace

} // namespace TableTest
