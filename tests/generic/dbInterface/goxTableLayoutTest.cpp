/*
 * Builds small tables in memory and checks how they are laid out: which cell covers which column,
 * which rows and columns are merged or dropped, and what sizes, rules and insets result. Cells are
 * stored per row in reading order, and mergeEmpties() works out the grid from their spans, filling
 * each row's column cells, through which getColumnCell() and getInsets() find their cells. Tests
 * that read column cells therefore call mergeEmpties() first. Problems in a table surface as log
 * messages or user alerts, which the fixture separates from those of earlier tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <string>

#include "goxLineStyleMap.h"
#include "goxLog.h"
#include "goxTable.h"
#include "host/Session.h"

namespace goxTableLayoutTest {

namespace {

using Cell = goxTable::Row::Cell;
using CellIndex = goxTable::CellIndex;

// A cell written as its content, spans and rules.
Cell cell(const std::wstring& content, int rowSpan = 1, int colSpan = 1)
{
    // The spans are stored as given, without a check, so tests can also build cells with spans of
    // 0 or below.
    Cell c;
    c.fContent = content;
    c.fRowSpan = rowSpan;
    c.fColSpan = colSpan;
    return c;
}

// A table of the given column widths (unit 3) and rows of cells.
goxTable table(const std::vector<double>& widths, const std::vector<std::vector<Cell>>& rows)
{
    // getRow() adds the row if it does not exist yet. The column cells stay unbuilt until
    // mergeEmpties() is called. All widths share a unit, so they can be summed unless a test
    // changes one.
    goxTable t;
    for (double w : widths) {
        goxTable::Column c;
        c.fWidth.fSize = w;
        c.fWidth.fUnit = 3;
        t.fColumns.push_back(c);
    }
    for (size_t r = 0; r < rows.size(); ++r)
        t.getRow(static_cast<int>(r)).fCells = rows[r];
    return t;
}

// The contents of the cells a row's column cells designate ("-" for none).
std::vector<std::wstring> columnContents(const goxTable& t, size_t row)
{
    // Lists one entry per column, so a cell spanning two columns appears twice and a cell spanning
    // rows appears in each of them.
    std::vector<std::wstring> out;
    for (size_t c = 0; c < t.fRows[row].fColumnCells.size(); ++c) {
        const Cell* cell = t.getColumnCell(row, c);
        out.push_back(cell ? cell->fContent : L"-");
    }
    return out;
}

using Contents = std::vector<std::wstring>;

// Alerts can be cleared before a test, but the log is left as it is. The fixture therefore
// remembers how long the log was and counts only the messages behind that mark.
class goxTableLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::Session::current().clearAlerts();
        logMark = goxLog::it()->getCachedMessages().size();
    }
    std::vector<std::u16string> alerts() const
    {
        std::vector<std::u16string> out;
        for (const auto& a : host::Session::current().alerts())
            out.push_back(a.text);
        return out;
    }
    // Messages logged since the test began that contain the text.
    size_t logged(const std::string& text) const
    {
        // The position in the log decides what belongs to this test, which relies on the cached
        // messages only growing at the end while it runs.
        const auto& q = goxLog::it()->getCachedMessages();
        size_t n = 0;
        size_t i = 0;
        for (const auto& m : q) {
            if (i++ >= logMark && m.message.find(text) != std::string::npos)
                ++n;
        }
        return n;
    }
    size_t logMark = 0;
};

TEST_F(goxTableLayout, SpanningCellCoversBothColumns)
{
    goxTable t = table({10, 20}, {{cell(L"a", 1, 2)}, {cell(L"b"), cell(L"c")}});
    t.mergeEmpties();
    EXPECT_EQ(t.fColumns.size(), 2u);
    EXPECT_EQ(columnContents(t, 0), (Contents{L"a", L"a"}));
    EXPECT_EQ(columnContents(t, 1), (Contents{L"b", L"c"}));
    // Both columns must lead to the very same cell object inside the row, not to equal copies.
    EXPECT_EQ(t.getColumnCell(0, 0), t.getColumnCell(0, 1));
    EXPECT_EQ(t.getColumnCell(0, 0), &t.fRows[0].fCells[0]);
    EXPECT_EQ(logged("has no cell"), 0u);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(goxTableLayout, ColumnsWithoutStartingCellsMergeLeft)
{
    // Column 2 has no cell of its own: every cell in column 1 spans into it.
    goxTable t = table({10, 20, 30}, {{cell(L"a"), cell(L"b", 1, 2)}, {cell(L"c"), cell(L"d", 1, 2)}});
    t.mergeEmpties();
    ASSERT_EQ(t.fColumns.size(), 2u);
    // The widths 20 and 30 share a unit and add up to 50. The count of merged columns leaves out
    // the column that absorbs them, so it is 1, and the span of 2 shrinks to 1.
    EXPECT_EQ(t.fColumns[1].fWidth.fSize, 50.0);
    EXPECT_EQ(t.fColumns[1].fMergedColumns, 1);
    EXPECT_EQ(t.fColumns[0].fMergedColumns, 0);
    EXPECT_EQ(t.fRows[0].fCells[1].fColSpan, 1);
    EXPECT_EQ(t.fRows[1].fCells[1].fColSpan, 1);
    EXPECT_EQ(columnContents(t, 0), (Contents{L"a", L"b"}));
    EXPECT_EQ(columnContents(t, 1), (Contents{L"c", L"d"}));

    // Different units: the merged width is lost.
    goxTable u = table({10, 20, 30}, {{cell(L"a"), cell(L"b", 1, 2)}});
    u.fColumns[2].fWidth.fUnit = 0;
    u.mergeEmpties();
    ASSERT_EQ(u.fColumns.size(), 2u);
    // The column still disappears, but its 30 in another unit cannot be added, so the left column
    // keeps its own 20.
    EXPECT_EQ(u.fColumns[1].fWidth.fSize, 20.0);

    // Two merged columns in a row count 2; a row spanning rows counts once per column.
    goxTable v = table({10, 20, 30, 40}, {{cell(L"a"), cell(L"b", 2, 3)}, {cell(L"c")}});
    v.mergeEmpties();
    ASSERT_EQ(v.fColumns.size(), 2u);
    EXPECT_EQ(v.fColumns[1].fMergedColumns, 2);
    // Columns 2 and 3 both go into column 1: 20 + 30 + 40 = 90. The column span of b falls from 3
    // to 1, while its row span of 2 is untouched and still covers column 1 of the second row.
    EXPECT_EQ(v.fColumns[1].fWidth.fSize, 90.0);
    EXPECT_EQ(v.fRows[0].fCells[1].fColSpan, 1);
    EXPECT_EQ(v.fRows[0].fCells[1].fRowSpan, 2);
    EXPECT_EQ(columnContents(v, 1), (Contents{L"c", L"b"}));
}

TEST_F(goxTableLayout, EmptyRowsUnderASpanAreDroppedSilently)
{
    // The second row exists only through the span of a. Dropping it shortens that span from 2 to
    // 1, and the row before it records one ignored row.
    goxTable one = table({10}, {{cell(L"a", 2)}, {}});
    one.mergeEmpties();
    ASSERT_EQ(one.fRows.size(), 1u);
    EXPECT_EQ(one.fRows[0].fCells[0].fRowSpan, 1);
    EXPECT_EQ(one.fRows[0].fIgnoredRowsAfter, 1);

    // Two empty rows go, so the row span is 3 - 2 = 1 and the ignored count is 2. Both columns
    // survive because b and c start in them.
    goxTable two = table({10, 20}, {{cell(L"a", 3, 2)}, {}, {}, {cell(L"b"), cell(L"c")}});
    two.mergeEmpties();
    ASSERT_EQ(two.fRows.size(), 2u);
    EXPECT_EQ(two.fRows[0].fCells[0].fRowSpan, 1);
    EXPECT_EQ(two.fRows[0].fIgnoredRowsAfter, 2);
    EXPECT_EQ(columnContents(two, 1), (Contents{L"b", L"c"}));
    EXPECT_TRUE(alerts().empty());
}

TEST_F(goxTableLayout, RowsWhoseCellsFindNoPlaceAreDroppedWithOneAlert)
{
    // Cells a and b fill both columns for three rows, so x and y find columns 0 and 1 taken and
    // run to column 2 of 2. Each lost cell is logged with its content, but the user gets one alert
    // for the whole table.
    goxTable t = table({10, 20}, {{cell(L"a", 3), cell(L"b", 3)}, {cell(L"x")}, {cell(L"y")}, {cell(L"c"), cell(L"d")}});
    t.mergeEmpties();
    ASSERT_EQ(t.fRows.size(), 2u);
    EXPECT_EQ(t.fRows[0].fIgnoredRowsAfter, 2);
    EXPECT_EQ(t.fRows[0].fCells[0].fRowSpan, 1);
    EXPECT_EQ(t.fRows[0].fCells[1].fRowSpan, 1);
    EXPECT_EQ(logged("Cell column is invalid - is 2 of 2, content x"), 1u);
    EXPECT_EQ(logged("Cell column is invalid - is 2 of 2, content y"), 1u);
    EXPECT_EQ(alerts(), std::vector<std::u16string>{u"0xa7a00kKOVATableRowIgnored"});
}

TEST_F(goxTableLayout, SurplusCellsAreNotPlacedWithoutMessage)
{
    // The third cell lies beyond the two columns. It stays in the row's cells but no column
    // designates it. The row keeps its placed cells and is not dropped, unlike a row in which no
    // cell finds a place.
    goxTable t = table({10, 20}, {{cell(L"a"), cell(L"b"), cell(L"c")}});
    t.mergeEmpties();
    EXPECT_EQ(t.fRows[0].fCells.size(), 3u);
    EXPECT_EQ(columnContents(t, 0), (Contents{L"a", L"b"}));
    EXPECT_EQ(logged("Cell column is invalid"), 0u);
}

TEST_F(goxTableLayout, DroppingTheFirstRowAndOddSpansAreSafe)
{
    // The first row has no cells: nothing before it counts it.
    goxTable first = table({10}, {{}, {cell(L"a")}});
    first.mergeEmpties();
    ASSERT_EQ(first.fRows.size(), 1u);
    EXPECT_EQ(first.fRows[0].fIgnoredRowsAfter, 0);
    EXPECT_EQ(columnContents(first, 0), (Contents{L"a"}));

    // Spans of 0 and below cover only the cell's own position.
    goxTable odd = table({10, 20}, {{cell(L"a", 0, 0), cell(L"b", -3, -1)}, {cell(L"c", -1, 0), cell(L"d")}});
    odd.mergeEmpties();
    odd.removeBadHeaderRows();
    odd.removeBadFooterRows();
    ASSERT_EQ(odd.fRows.size(), 2u);
    EXPECT_EQ(columnContents(odd, 0), (Contents{L"a", L"b"}));
    EXPECT_EQ(columnContents(odd, 1), (Contents{L"c", L"d"}));
    // Layout treats the span as 1 without rewriting it, so the stored value is still the -3 given
    // above.
    EXPECT_EQ(odd.fRows[0].fCells[1].fRowSpan, -3);

    // Every row dropped: no crash, nothing left to lay out.
    goxTable none = table({10, 20}, {{}, {}});
    // With no cell in any row, both rows are dropped, and the merging has to cope with a table
    // that ends up without rows.
    none.mergeEmpties();
    EXPECT_TRUE(none.fRows.empty());
}

TEST_F(goxTableLayout, HeaderRowsSpanningIntoBodyRowsBecomeBodyRows)
{
    // Row type 1 is a header and 0 a body row. Cell a covers rows 0 to 2 and so reaches the body
    // row 2, which turns row 0 into a body row. Row 1 stays a header, since its own cell c spans
    // only itself.
    goxTable t = table({10, 20}, {{cell(L"a", 3), cell(L"b")}, {cell(L"c")}, {cell(L"d"), cell(L"e")}});
    t.fRows[0].fType = 1;
    t.fRows[1].fType = 1;
    t.removeBadHeaderRows();
    EXPECT_EQ(t.fRows[0].fType, 0);
    EXPECT_EQ(t.fRows[1].fType, 1);
    EXPECT_EQ(alerts(), std::vector<std::u16string>{u"0xa7a00kKOVATableHeaderReset"});

    // A header span staying within header rows, or beyond the table's end, is fine.
    goxTable ok = table({10}, {{cell(L"a", 5)}, {}});
    // The span of 5 is cut at the two rows that exist, and both are headers.
    ok.fRows[0].fType = 1;
    ok.fRows[1].fType = 1;
    host::Session::current().clearAlerts();
    ok.removeBadHeaderRows();
    EXPECT_EQ(ok.fRows[0].fType, 1);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(goxTableLayout, FooterRowsMustEndTheTable)
{
    // Row type 99 is a footer. Row 1 is followed by the body row 2 and loses its type, while rows
    // 3 and 4 close the table and keep theirs.
    goxTable t = table({10}, {{cell(L"a")}, {cell(L"f1")}, {cell(L"b")}, {cell(L"f2")}, {cell(L"f3")}});
    t.fRows[1].fType = 99;
    t.fRows[3].fType = 99;
    t.fRows[4].fType = 99;
    t.removeBadFooterRows();
    EXPECT_EQ(t.fRows[1].fType, 0);
    EXPECT_EQ(t.fRows[3].fType, 99);
    EXPECT_EQ(t.fRows[4].fType, 99);
    EXPECT_EQ(alerts(), std::vector<std::u16string>{u"0xa7a00kKOVATableFooterReset"});

    // A body cell reaching two footer rows turns only the first into a body row.
    goxTable s = table({10}, {{cell(L"a", 3)}, {}, {}});
    s.fRows[1].fType = 99;
    s.fRows[2].fType = 99;
    host::Session::current().clearAlerts();
    s.removeBadFooterRows();
    EXPECT_EQ(s.fRows[1].fType, 0);
    EXPECT_EQ(s.fRows[2].fType, 99);
    EXPECT_EQ(alerts().size(), 1u);

    goxTable fine = table({10}, {{cell(L"a")}, {cell(L"f")}});
    fine.fRows[1].fType = 99;
    host::Session::current().clearAlerts();
    fine.removeBadFooterRows();
    EXPECT_EQ(fine.fRows[1].fType, 99);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(goxTableLayout, CopiesDesignateTheirOwnCellsAndOutliveTheSource)
{
    // The source lives on the heap so that it can be destroyed before its copies are read.
    auto source = std::make_unique<goxTable>(
        table({10, 20}, {{cell(L"a", 2), cell(L"b")}, {cell(L"c")}, {cell(L"d"), cell(L"e")}}));
    source->mergeEmpties();
    goxTable copy(*source);
    goxTable assigned;
    assigned = *source;
    for (goxTable* t : {&copy, &assigned}) {
        // The span of a makes column 0 of row 1 lead to a cell in row 0. In a copy that must be
        // the copy's own row 0, which comparing addresses proves where comparing contents would
        // not.
        EXPECT_EQ(t->getColumnCell(1, 0), &t->fRows[0].fCells[0]);
        // Column cells are positions, not pointers, so they are equal between a table and its
        // copy.
        EXPECT_EQ(t->fRows[1].fColumnCells, source->fRows[1].fColumnCells);
    }
    // From here on, a copy that still led into the source would read destroyed cells.
    source.reset();
    EXPECT_EQ(columnContents(copy, 0), (Contents{L"a", L"b"}));
    EXPECT_EQ(columnContents(copy, 1), (Contents{L"a", L"c"}));
    EXPECT_EQ(columnContents(assigned, 2), (Contents{L"d", L"e"}));

    // Growth of the row and cell vectors moves every cell; positions still resolve.
    copy.getRow(200);
    for (int i = 0; i < 50; ++i)
        copy.fRows[1].fCells.push_back(cell(L"more"));
    EXPECT_EQ(columnContents(copy, 1), (Contents{L"a", L"c"}));
    std::vector<goxTable::Row> rows = copy.fRows;
    // A single row copied out of its table keeps its positions even after the vector it came from
    // is emptied.
    goxTable::Row moved = rows[2];
    rows.clear();
    EXPECT_EQ(moved.fColumnCells, copy.fRows[2].fColumnCells);
}

TEST_F(goxTableLayout, CopyWithoutRepointingLeavesNoColumnCells)
{
    goxTable source = table({10, 20}, {{cell(L"a"), cell(L"b")}});
    source.mergeEmpties();
    goxTable other;
    // With false the row still has one column cell per column, but none of them designates a cell,
    // hence "-" twice instead of an empty list.
    other.setTable(source, false);
    EXPECT_EQ(columnContents(other, 0), (Contents{L"-", L"-"}));
    goxTable same;
    same.setTable(source, true);
    EXPECT_EQ(columnContents(same, 0), (Contents{L"a", L"b"}));
    // Re-pointing a table from itself keeps its own cells.
    source.rebuildColumnCells(source);
    EXPECT_EQ(columnContents(source, 0), (Contents{L"a", L"b"}));
    const goxTable& self = source;  // a plain `source = source` draws a warning
    source = self;
    EXPECT_EQ(columnContents(source, 0), (Contents{L"a", L"b"}));
}

TEST_F(goxTableLayout, CopiesTakeEverythingButTheRulesCache)
{
    // The source gets a value in each field that is checked below, and both tables have their
    // rules computed before the assignment, so that a stale cache on either side would be noticed.
    goxTable source = table({10}, {{cell(L"a")}});
    source.fTableType = goxAttribID(L"tt", 0, goxTransformation::ID());
    source.fRuleWidthAdjustment = 2.5;
    source.fMountPlugin = L"p";
    source.fMountPluginData = L"d";
    source.fUseMountPlugin = true;
    source.fStrokeDrawingOrder = 4;
    source.fIncludeRulesInWidth = true;
    source.fRows[0].fCells[0].fRuleLeft = L"src";
    source.getRowColumnRules();

    goxTable target = table({10}, {{cell(L"z")}});
    target.fRows[0].fCells[0].fRuleLeft = L"old";
    EXPECT_EQ(target.getRowColumnRules().fColumnRules[0], L"old");
    target = source;
    EXPECT_EQ(target.fTableType.getID(), L"tt");
    // Unlike the other fields set above, the rule width adjustment is not taken over: 2.5 in the
    // source becomes 0 in the target, and the same holds for copy construction below.
    EXPECT_EQ(target.fRuleWidthAdjustment, 0.0);
    EXPECT_EQ(target.fMountPlugin, L"p");
    EXPECT_EQ(target.fMountPluginData, L"d");
    EXPECT_TRUE(target.fUseMountPlugin);
    EXPECT_EQ(target.fStrokeDrawingOrder, 4);
    EXPECT_TRUE(target.fIncludeRulesInWidth);
    // The rules come from the new cells, not from what the target had cached.
    EXPECT_EQ(target.getRowColumnRules().fColumnRules[0], L"src");
    goxTable copied(source);
    EXPECT_EQ(copied.fRuleWidthAdjustment, 0.0);
}

TEST_F(goxTableLayout, SubTableCutsRowsAndColumnsOnly)
{
    goxTable t = table({10, 20}, {{cell(L"a", 2), cell(L"b")}, {cell(L"c")}});
    t.fHeight.fSize = 99;
    t.mergeEmpties();
    // The arguments are the numbers of rows and columns to keep, counted from the start. Only the
    // row and column lists are shortened: the kept row still has both cells and both column cells,
    // a keeps its row span of 2, and the table height stays 99.
    goxTable sub = t.getSubTable(1, 1);
    ASSERT_EQ(sub.fRows.size(), 1u);
    ASSERT_EQ(sub.fColumns.size(), 1u);
    EXPECT_EQ(sub.fRows[0].fCells.size(), 2u);
    EXPECT_EQ(columnContents(sub, 0), (Contents{L"a", L"b"}));
    EXPECT_EQ(sub.fRows[0].fCells[0].fRowSpan, 2);
    EXPECT_EQ(sub.fHeight.fSize, 99.0);
    // Limits beyond the table's size keep everything, here both rows.
    EXPECT_EQ(t.getSubTable(5, 5).fRows.size(), 2u);

    // A cut row's cells are gone: positions that designated them resolve to nothing.
    goxTable below = table({10}, {{cell(L"a")}, {cell(L"b")}});
    below.mergeEmpties();
    // Column 0 of row 0 is pointed at cell 0 of row 1. That row is cut away, so the lookup must
    // check the position and return null.
    below.fRows[0].fColumnCells[0] = CellIndex{1, 0};
    EXPECT_EQ(below.getSubTable(1, 1).getColumnCell(0, 0), nullptr);
}

TEST_F(goxTableLayout, LoadColumnCellContentPairsRowsAndCells)
{
    // Content is paired by row number and cell number, not by grid column. The source below is
    // larger than this table, and its surplus cell and row must not be added.
    goxTable placed = table({10, 20}, {{cell(L"old1"), cell(L"old2")}, {cell(L"old3")}});
    goxReference assetRef;
    assetRef.refType = 2;
    assetRef.object = goxKOVAObjectRef(L"1", L"Asset");
    // The asset reference comes first and a default one second, to show that loading replaces only
    // the first.
    placed.fRows[0].fCells[1].addReference(assetRef);
    placed.fRows[0].fCells[1].addReference(goxReference());

    goxTable server = table({10}, {{cell(L"new1"), cell(L"new2"), cell(L"extra")}, {cell(L"new3")}, {cell(L"x")}});
    goxReference newRef;
    newRef.refType = 3;
    newRef.startPos = 1;
    newRef.endPos = 2;
    newRef.object = goxKOVAObjectRef(L"2", L"Asset");
    server.fRows[0].fCells[1].addReference(newRef);
    // The placed table keeps its own layout, so this span must not arrive with the content.
    server.fRows[0].fCells[0].fRowSpan = 5;

    placed.loadColumnCellContent(server);
    EXPECT_EQ(placed.fRows[0].fCells[0].fContent, L"new1");
    EXPECT_EQ(placed.fRows[0].fCells[0].fRowSpan, 1);
    // An asset cell takes the first reference and keeps its text and other references.
    EXPECT_EQ(placed.fRows[0].fCells[1].fContent, L"old2");
    EXPECT_TRUE(placed.fRows[0].fCells[1].fReferences[0] == newRef);
    EXPECT_EQ(placed.fRows[0].fCells[1].fReferences.size(), 2u);
    EXPECT_EQ(placed.fRows[1].fCells[0].fContent, L"new3");
    EXPECT_EQ(placed.fRows.size(), 2u);
    EXPECT_EQ(placed.fRows[0].fCells.size(), 2u);

    // A source cell without references leaves an asset cell as it was.
    Cell assetCell = cell(L"keep");
    assetCell.addReference(assetRef);
    // The source cell has neither a reference nor a claim on the text: an asset cell ignores text
    // from a source, so "keep" and the old reference both remain.
    assetCell.setValue(cell(L"text only"));
    EXPECT_EQ(assetCell.fContent, L"keep");
    EXPECT_TRUE(assetCell.fReferences[0] == assetRef);
}

TEST_F(goxTableLayout, SummedSizes)
{
    goxTable t = table({10, 20, 30}, {{cell(L"a")}, {cell(L"b")}});
    t.fColumns[1].fCalculated = true;
    t.fRows[0].fHeight.fSize = 5;
    t.fRows[1].fHeight.fSize = 7;
    t.fRows[1].fCalculated = true;
    // Starting with true shows that the call also writes false.
    bool flag = true;
    struct Case { int first, end; double total; bool calculated; };
    // The range runs from first up to but not including end. An end past the last column is cut,
    // so 2 to 9 gives 30. An empty, reversed or negative range gives 0. The flag is true when a
    // column inside the range has a calculated width, here column 1, so 0 to 1 gives 10 and false.
    const Case cases[] = {{0, 3, 60, true}, {1, 3, 50, true}, {2, 9, 30, false}, {2, 2, 0, false},
                          {3, 1, 0, false}, {-1, 2, 0, false}, {0, 1, 10, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(t.getTotalColWidth(c.first, c.end, &flag), c.total) << c.first << ".." << c.end;
        EXPECT_EQ(flag, c.calculated) << c.first << ".." << c.end;
    }
    // The flag pointer may be left out.
    EXPECT_EQ(t.getTotalColWidth(0, 3), 60.0);
    t.fColumns[2].fWidth.fUnit = 0;
    // Columns 1 and 2 now have different units, so there is no meaningful sum and the result is 0
    // rather than a partial one.
    EXPECT_EQ(t.getTotalColWidth(1, 3, &flag), 0.0);
    t.fColumns[1].fWidth.fSize = 0;
    // One column of width 0 makes the whole sum 0, although column 0 still has its 10.
    EXPECT_EQ(t.getTotalColWidth(0, 2), 0.0);

    // Rows follow the same pattern: the end is cut to 2, 5 + 7 = 12, and the calculated row 1 sets
    // the flag.
    EXPECT_EQ(t.getTotalRowHeight(0, 5, &flag), 12.0);
    EXPECT_TRUE(flag);
    t.fRows[0].fHeight.fUnit = 0;
    // A single row has no other unit to clash with, so its 5 is returned whatever its unit.
    EXPECT_EQ(t.getTotalRowHeight(0, 1), 5.0);
    t.fRows[0].fHeight.fSize = 0;
    // The height of 0 in row 0 makes the sum 0, even though row 1 has 7.
    EXPECT_EQ(t.getTotalRowHeight(0, 2), 0.0);

    EXPECT_TRUE(t.isColWidthCalculated(1));
    EXPECT_FALSE(t.isColWidthCalculated(0));
    // Indexes outside the table answer false instead of reading past the lists.
    EXPECT_FALSE(t.isColWidthCalculated(-1));
    EXPECT_FALSE(t.isColWidthCalculated(3));
    EXPECT_TRUE(t.isRowHeightCalculated(1));
    EXPECT_FALSE(t.isRowHeightCalculated(2));
    EXPECT_FALSE(t.isRowHeightCalculated(-5));
}

TEST_F(goxTableLayout, RulesPerGridLineAreCached)
{
    goxTable t = table({10, 20}, {{cell(L"a"), cell(L"b")}, {cell(L"c"), cell(L"d")}});
    t.fRows[1].fCells[1].fRuleRight = L"outer";
    const goxTable::RowColumnRules& rules = t.getRowColumnRules();
    // Two columns have three grid lines, numbered from the left edge, and two rows have three from
    // the top. The right rule of d therefore lands on the last column line, 2.
    EXPECT_EQ(rules.fColumnRules, (std::vector<std::wstring>{L"", L"", L"outer"}));
    EXPECT_EQ(rules.fRowRules, (std::vector<std::wstring>{L"", L"", L""}));
    t.fRows[0].fCells[0].fRuleAbove = L"top";
    // The rules were already computed, so a rule set on a cell afterwards is not seen. Rules have
    // to be in place before the first call.
    EXPECT_EQ(t.getRowColumnRules().fRowRules[0], L"");

    // Later cells overwrite earlier ones; spans place the far rules.
    goxTable s = table({10, 20, 30}, {{cell(L"a", 2, 2), cell(L"b")}, {cell(L"c")}});
    s.fRows[0].fCells[0].fRuleBelow = L"below-a";
    s.fRows[0].fCells[0].fRuleRight = L"right-a";
    s.fRows[0].fCells[1].fRuleLeft = L"left-b";
    s.fRows[0].fCells[1].fRuleAbove = L"above-b";
    s.fRows[1].fCells[0].fRuleBelow = L"below-c";
    s.fRows[1].fCells[0].fRuleRight = L"right-c";
    const auto& r2 = s.getRowColumnRules();
    EXPECT_EQ(r2.fRowRules, (std::vector<std::wstring>{L"above-b", L"", L"below-c"}));
    EXPECT_EQ(r2.fColumnRules, (std::vector<std::wstring>{L"", L"", L"left-b", L"right-c"}));
}

TEST_F(goxTableLayout, RulesOfCellsWithSpansOfZeroOrBelow)
{
    goxTable t = table({10, 20}, {{cell(L"a", 0, -2), cell(L"b", -1, 0)}, {cell(L"c"), cell(L"d")}});
    t.fRows[0].fCells[0].fRuleBelow = L"below";
    t.fRows[0].fCells[0].fRuleRight = L"right";
    t.fRows[0].fCells[1].fRuleRight = L"far";
    const auto& rules = t.getRowColumnRules();
    EXPECT_EQ(rules.fRowRules, (std::vector<std::wstring>{L"", L"below", L""}));
    EXPECT_EQ(rules.fColumnRules, (std::vector<std::wstring>{L"", L"right", L"far"}));
}

// A map with default insets 1 (left), 2 (right), 3 (above), 4 (below) and the given styles,
// each setting one property.
goxLineStyleMap styles(const std::vector<std::tuple<std::wstring, goxLineStyleMap::LineStyle::StyleDouble, double>>& props)
{
    // A name is inserted only the first time it appears, so repeating it in the list sets a
    // further property on the same style.
    goxLineStyleMap map;
    map.leftInset = 1;
    map.rightInset = 2;
    map.aboveInset = 3;
    map.belowInset = 4;
    for (const auto& [name, which, value] : props) {
        if (map.find(name) == map.styles.end())
            map.insert(name);
        map.set(name, which, value);
    }
    return map;
}

// A 3 x 3 grid of single cells with their column cells built; the centre is (1, 1).
goxTable grid3()
{
    goxTable t = table({10, 10, 10}, {{cell(L"a"), cell(L"b"), cell(L"c")},
                                      {cell(L"d"), cell(L"e"), cell(L"f")},
                                      {cell(L"g"), cell(L"h"), cell(L"i")}});
    // getInsets() finds a cell and its neighbours through the column cells, so they must be built
    // before the grid is used.
    t.mergeEmpties();
    return t;
}

using LS = goxLineStyleMap::LineStyle;

TEST_F(goxTableLayout, InsetsStartFromTheMapDefaults)
{
    // An inset of 0 in a style does not count as set, and a rule name missing from the map is
    // passed over. The right side thus keeps its default 2 and the left side its 1.
    const goxLineStyleMap map = styles({{L"zero", LS::LeftInset, 0}});
    goxTable t = grid3();
    t.fRows[1].fCells[1].fRuleRight = L"zero";
    t.fRows[1].fCells[1].fRuleLeft = L"unknown";
    // The start value -1 is no default, so each of the four results must have been written by the
    // call. They come in the order left, top, right, bottom.
    double l = -1, tp = -1, r = -1, b = -1;
    t.getInsets(1, 1, map, l, tp, r, b);
    EXPECT_EQ((std::vector<double>{l, tp, r, b}), (std::vector<double>{1, 3, 2, 4}));
    // Positions outside the table give the defaults too.
    t.getInsets(7, 9, map, l, tp, r, b);
    EXPECT_EQ((std::vector<double>{l, tp, r, b}), (std::vector<double>{1, 3, 2, 4}));
    EXPECT_EQ(logged("is too small"), 0u);
}

TEST_F(goxTableLayout, InsetsFromTheRulesAroundTheCell)
{
    // A style's insets are named from the rule's point of view: a cell lies to the right of its
    // left rule, so its left inset is that style's RightInset, and its top inset is the BelowInset
    // of the rule above. Each style has its own number, so a result tells which rule supplied it.
    const goxLineStyleMap map = styles({{L"ownL", LS::RightInset, 11}, {L"nbR", LS::RightInset, 12},
                                        {L"ownR", LS::LeftInset, 13}, {L"nbL", LS::LeftInset, 14},
                                        {L"ownA", LS::BelowInset, 15}, {L"upB", LS::BelowInset, 16},
                                        {L"ownB", LS::AboveInset, 17}, {L"loA", LS::AboveInset, 18}});
    struct Case { bool own; bool neighbours; std::vector<double> expected; const char* what; };
    const Case cases[] = {
        {true, true, {11, 15, 14, 18}, "own left and top win, neighbours' right and bottom win"},
        {true, false, {11, 15, 13, 17}, "own rules only"},
        {false, true, {12, 16, 14, 18}, "neighbours' rules only"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh grid, so rules set for one case cannot leak into the next.
        goxTable t = grid3();
        Cell& centre = t.fRows[1].fCells[1];
        if (c.own) {
            centre.fRuleLeft = L"ownL";
            centre.fRuleRight = L"ownR";
            centre.fRuleAbove = L"ownA";
            centre.fRuleBelow = L"ownB";
        }
        if (c.neighbours) {
            t.fRows[1].fCells[0].fRuleRight = L"nbR";
            t.fRows[1].fCells[2].fRuleLeft = L"nbL";
            t.fRows[0].fCells[1].fRuleBelow = L"upB";
            t.fRows[2].fCells[1].fRuleAbove = L"loA";
            // Rules of diagonal neighbours and of other sides take no part.
            t.fRows[0].fCells[0].fRuleRight = L"nbR";
            t.fRows[2].fCells[2].fRuleLeft = L"nbL";
            t.fRows[1].fCells[0].fRuleLeft = L"ownL";
        }
        double l = 0, tp = 0, r = 0, b = 0;
        t.getInsets(1, 1, map, l, tp, r, b);
        EXPECT_EQ((std::vector<double>{l, tp, r, b}), c.expected) << c.what;
    }
}

TEST_F(goxTableLayout, InsetsWithoutColumnCellsAreLoggedAndPassedOver)
{
    const goxLineStyleMap map = styles({{L"r", LS::LeftInset, 9}});
    // mergeEmpties() is left out on purpose, so the rows have no column cells. The rule on the
    // first cell is then not found, and the right inset stays at the default 2 instead of 9.
    goxTable t = table({10, 10}, {{cell(L"a"), cell(L"b")}});
    t.fRows[0].fCells[0].fRuleRight = L"r";
    double l = 0, tp = 0, r = 0, b = 0;
    t.getInsets(0, 0, map, l, tp, r, b);
    EXPECT_EQ(r, 2.0);
    EXPECT_EQ(logged("Row 0 fColumnCells.size() = 0, is too small.  Table has 2 columns?"), 2u);
}

TEST_F(goxTableLayout, OuterRuleWidths)
{
    const goxLineStyleMap map = styles({{L"thick", LS::Weight, 2}, {L"thin", LS::Weight, 0.5}});
    goxTable t = table({10, 10}, {{cell(L"a"), cell(L"b")}});
    t.fRows[0].fCells[0].fRuleLeft = L"thick";
    t.fRows[0].fCells[1].fRuleRight = L"thin";
    t.fRows[0].fCells[1].fRuleLeft = L"unknown";
    const goxTable::RowColumnRules& rules = t.getRowColumnRules();
    EXPECT_EQ(rules.getTableLeftRuleWidth(map, 0), 2.0);
    EXPECT_EQ(rules.getTableRightRuleWidth(map, 1), 0.5);
    EXPECT_EQ(rules.getTableLeftRuleWidth(map, 1), 0.0);
    EXPECT_EQ(rules.getTableRightRuleWidth(map, 2), 0.0);
    EXPECT_EQ(rules.getTableLeftRuleWidth(map, -1), 0.0);
    // Rules that were never filled have no lines, so even index 0 must give 0.
    EXPECT_EQ(goxTable::RowColumnRules().getTableLeftRuleWidth(map, 0), 0.0);
}

} // namespace

} // namespace goxTableLayoutTest
