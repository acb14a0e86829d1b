// The host table helper: its binding, structure element, rows and sizes, header and footer rows,
// the story's lock, the walk over its cells and the cell at a point, and the text helper and tag
// iterator over the table's story.
#include <gtest/gtest.h>

#include "TableDocs.h"
#include "goxPageItemText.h"
#include "goxTableRef.h"
#include "host/Structure.h"
#include "inKOVAPageItemTableHelper.h"
#include "inKOVAPageItemTextTableCellHelper.h"
#include "inKOVATablePageItemHelper.h"
#include "inKOVATextIterator.h"
#include "inKOVATextIteratorTextHelperAdaptor.h"
#include "support/CachedLog.h"

namespace inKOVAPageItemTableHelperTest {

using namespace tabledocs;

// The cells a walk gives, with the helper's row, column and nth answers.
struct Walked {
    // Each test builds a small host document, drives the helper on a table or frame in it and then
    // reads the host's own models, alerts, log or command count to see what really happened.
    // simpleTable sets the frame and story that merge and the story checks use later, so it must
    // run before them. Cell walks are flattened into Walked triples, which lets one assertion
    // compare a whole traversal. Items that the helper hands out are turned back into grid
    // addresses, with a bad address standing for no cell.
    int row, col, nth;
    friend bool operator==(const Walked&, const Walked&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Walked's namespace for
// failures to show readable triples.
void PrintTo(const Walked& w, std::ostream* os)
{
    *os << "{" << w.row << ", " << w.col << ", " << w.nth << "}";
}

class TableHelperTest : public TableDocTest {
protected:
    // One frame with "ab" and a table anchored after it.
    UID simpleTable(int32_t rows, int32_t cols)
    {
        first = frameAt(50, 50);
        story = storyOf(first);
        insert(story, 0, u"ab");
        // Index 2 is just behind the two characters of "ab". Each call makes a new frame and
        // overwrites first and story, so loops get a fresh table on every pass.
        return table(story, 2, rows, cols);
    }
    // Composes the story kept by the last simpleTable call, so the table must be anchored there. A
    // failed ASSERT only leaves this function; the calling test runs on.
    void merge(UID tableUID, const GridArea& area)
    {
        ASSERT_EQ(db->query<TableCommands>(tableUID)->MergeCells(area), kSuccess);
        compose(story);
    }
    const TableModel& model(UID tableUID) const { return *db->query<TableModel>(tableUID); }
    // The position lives in the helper, not in the item, so row, column and nth must be read
    // before the next nextItem call. A null item ends the loop.
    static std::vector<Walked> walk(const inKOVAPageItemTableHelper& helper)
    {
        std::vector<Walked> out;
        for (std::unique_ptr<goxPageItem> item = helper.firstItem(); item; item = helper.nextItem()) {
            // GoogleTest's fatal assertions need a void function, so a wrong item type is recorded
            // here and the walk goes on.
            EXPECT_NE(dynamic_cast<goxPageItemText*>(item.get()), nullptr);
            out.push_back({helper.getIteratorRow(), helper.getIteratorCol(), helper.getIteratorNthCell()});
        }
        return out;
    }
    // A null item or another kind of helper gives the bad address, so a comparison fails with a
    // message instead of crashing. The address is returned by value and outlives a temporary item.
    static GridAddress cellOf(const goxPageItem* item)
    {
        const auto* helper = item ? dynamic_cast<const inKOVATablePageItemHelper*>(item->getHelper()) : nullptr;
        return helper ? helper->getCell() : GridAddress{kBadCoord, kBadCoord};
    }
    goxXMLElement tag(bool emptyLastRow)
    {
        goxXMLElement element;
        element.setElement(L"KOVATABLE");
        element.setAttrValue(L"TT", L"Specs");
        // Without an empty last row the attribute is left out, not written as false.
        if (emptyLastRow)
            element.setAttrValue(L"ER", true);
        return element;
    }
};

TEST_F(TableHelperTest, AnythingButATableAnswersNeutrallyAndChangesNothing)
{
    const UID spline = frameAt(50, 50);
    inKOVAPageItemTableHelper helper(UIDRef(db, spline));
    EXPECT_EQ(helper.getBindingKind(), 0);
    // Taken after the frame exists, so the comparison at the end covers the helper's calls alone.
    const std::string before = text(*db);
    EXPECT_EQ(helper.getNumRows(), 0);
    EXPECT_EQ(helper.getRowHeight(0), 0.0);
    EXPECT_EQ(helper.getColWidth(0), 0.0);
    EXPECT_TRUE(helper.getXMLElement().getElementName().empty());
    EXPECT_FALSE(helper.canModify());
    EXPECT_EQ(helper.firstItem(), nullptr);
    EXPECT_EQ(helper.nextItem(), nullptr);
    EXPECT_EQ(helper.getIteratorNthCell(), -1);
    EXPECT_EQ(helper.getItemAt(0, 0), nullptr);
    EXPECT_EQ(helper.createTextHelper(), nullptr);
    EXPECT_EQ(helper.createKOVATextIterator(), nullptr);
    // These calls give no result to check; only the unchanged document shows that they did
    // nothing.
    helper.resize(false, 0, 1, 50, true);
    helper.appendRows(goxTable(), 0, 3);
    helper.setHeader(0, 0);
    EXPECT_TRUE(sameAs(*db, before));
}

TEST_F(TableHelperTest, RowsAndColumnsOutsideTheTableAnswerZero)
{
    const UID table = simpleTable(3, 2);
    inKOVAPageItemTableHelper helper(UIDRef(db, table));
    EXPECT_EQ(helper.getNumRows(), 3);
    EXPECT_EQ(helper.getRowHeight(1), kDefaultRowHeight);
    EXPECT_EQ(helper.getColWidth(1), kDefaultColumnWidth);
    // Opened after the valid reads, so the counts belong to the bad indices. With three rows, 3 is
    // the first index past the end and -1 the last before the start.
    kovatest::CachedLog log;
    EXPECT_EQ(helper.getRowHeight(3), 0.0);
    EXPECT_EQ(helper.getRowHeight(-1), 0.0);
    EXPECT_EQ(log.count("Requested row not in table range 3 vs 0:3"), 1u);
    EXPECT_EQ(helper.getColWidth(2), 0.0);
    EXPECT_EQ(log.count("invalid column 2 vs 2"), 1u);
}

TEST_F(TableHelperTest, ResizingRowsSetsAutoGrowAndIncreasingAddsToTheHeight)
{
    const UID table = simpleTable(3, 2);
    inKOVAPageItemTableHelper helper(UIDRef(db, table));
    // The first argument false means rows, and the final false turns auto-grow off, which the
    // attribute 0 below confirms.
    helper.resize(false, 0, 2, 30, false);
    EXPECT_EQ(model(table).rowHeights[0], 30);
    EXPECT_EQ(model(table).rowHeights[1], 30);
    EXPECT_EQ(model(table).rowAttr(1, kRowAttrAutoGrowBoss).integer, 0);
    // Adds to the 30 set above, giving 35, and turns auto-grow on again.
    helper.increaseSize(false, 1, 5);
    EXPECT_EQ(model(table).rowHeights[1], 35);
    EXPECT_EQ(model(table).rowAttr(1, kRowAttrAutoGrowBoss).integer, 1);
    helper.increaseSize(true, 0, 8);
    EXPECT_EQ(model(table).colWidths[0], kDefaultColumnWidth + 8);
    helper.setKeepNext(2);
    EXPECT_EQ(model(table).rowAttr(2, kRowAttrKeepWithNextBoss).integer, 1);
}

TEST_F(TableHelperTest, HeaderAndFooterRunsTheHostCannotTakeAreAlerted)
{
    struct Case {
        const char* what;
        bool header;
        int first, last;
        int headerRows, footerRows;
        size_t alerts;
    };
    // Rows run from 0 to 3 and both ends are inclusive, so a footer from 3 to 3 counts one row. A
    // refused run leaves the count at 0 and raises one alert.
    const Case cases[] = {
        {"header of the first two rows", true, 0, 1, 2, 0, 0},
        {"header of every row", true, 0, 3, 0, 0, 1},
        {"header not from the first row", true, 1, 2, 0, 0, 1},
        {"footer of the last row", false, 3, 3, 0, 1, 0},
        {"footer not ending with the table", false, 2, 2, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The session outlives each pass, so alerts of an earlier case would otherwise be counted
        // again.
        session.clearAlerts();
        const UID table = simpleTable(4, 2);
        inKOVAPageItemTableHelper helper(UIDRef(db, table));
        if (c.header)
            helper.setHeader(c.first, c.last);
        else
            helper.setFooter(c.first, c.last);
        EXPECT_EQ(model(table).headerRows, c.headerRows);
        EXPECT_EQ(model(table).footerRows, c.footerRows);
        EXPECT_EQ(session.alerts().size(), c.alerts);
    }
    // A footer must start beyond the header rows' count.
    session.clearAlerts();
    const UID table = simpleTable(5, 2);
    inKOVAPageItemTableHelper helper(UIDRef(db, table));
    helper.setHeader(0, 1);
    // Two header rows make 2 the count to exceed: a footer from row 2 is refused, while one from 3
    // to 4 is taken with two rows and leaves row 2 as body.
    helper.setFooter(2, 4);
    EXPECT_EQ(model(table).footerRows, 0);
    EXPECT_EQ(session.alerts().size(), 1u);
    helper.setFooter(3, 4);
    EXPECT_EQ(model(table).footerRows, 2);
    EXPECT_EQ(session.alerts().size(), 1u);
}

TEST_F(TableHelperTest, AppendedRowsJoinTheBodyAndTheValuesEndClearsTheEmptyLastRow)
{
    struct Case {
        const char* what;
        unsigned long from, to;
        int32_t rows;  // the host table's rows afterwards (three before)
        bool emptyLastRow;
        bool noRows = false;  // a value without rows
    };
    // The value has five rows; the host table its first two and the empty last row.
    const Case cases[] = {
        {"rows before the value's end", 2, 4, 5, true},
        {"rows to the value's end", 2, 5, 5, false},
        {"nothing to append, but the end", 4, 5, 3, false},
        {"nothing before the end", 0, 0, 3, true},
        {"an end of 0 in a value without rows", 0, 0, 3, false, true},
    };
    goxTable value;
    value.getRow(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UID table = simpleTable(3, 2);
        inKOVAPageItemTableHelper helper(UIDRef(db, table));
        // The flag must be on the table before rows are appended, or there would be nothing to
        // clear. The title attribute is there to show that the rest of the element survives.
        inKOVAPageItemTextTableCellHelper(UIDRef(db, table), {0, 0}).tagTable(tag(true));
        helper.appendRows(c.noRows ? goxTable() : value, c.from, c.to);
        EXPECT_EQ(model(table).rows, c.rows);
        // New rows of 1 pt come after the last body row, the host's empty last row.
        EXPECT_EQ(model(table).rowHeights[2], kDefaultRowHeight);
        // Row 3 exists only if rows were added; without this check the read would go past the end.
        if (c.rows > 3)
            EXPECT_EQ(model(table).rowHeights[3], 1.0);
        EXPECT_EQ(goxTableRef(helper.getXMLElement(), nullptr).hasEmptyLastRow(), c.emptyLastRow);
        EXPECT_EQ(helper.getXMLElement().getAttrValue(L"TT"), L"Specs");
    }
}

TEST_F(TableHelperTest, DeletingRowsAndTheStorysLock)
{
    const UID table = simpleTable(4, 2);
    inKOVAPageItemTableHelper helper(UIDRef(db, table));
    markCommands();
    kovatest::CachedLog log;
    // The end is exclusive, so 2 to 2 is empty and must send no command, while 1 to 3 removes rows
    // 1 and 2 and leaves two of four.
    helper.deleteRows(2, 2);
    EXPECT_EQ(commandsSinceMark(), 0u);
    EXPECT_TRUE(log.empty());
    helper.deleteRows(1, 3);
    EXPECT_EQ(model(table).rows, 2);

    EXPECT_TRUE(helper.canModify());
    // The lock is set while the helper already exists, so its answer has to come from the story's
    // current state.
    change([&] { db->modify<TextModel>(story)->locked = true; });
    EXPECT_FALSE(helper.canModify());
}

TEST_F(TableHelperTest, AColumnTakesTheWidestUsedWidthOfItsOwnCells)
{
    const UID table = simpleTable(3, 3);
    merge(table, GridArea(0, 0, 1, 2));  // across columns 0 and 1: not counted for either
    cellText(table, {0, 0}, u"a very long merged text");
    cellText(table, {1, 1}, u"mid");
    cellText(table, {2, 1}, u"middle");
    inKOVAPageItemTableHelper helper(UIDRef(db, table));
    EXPECT_EQ(helper.setColumnWidthToUsed(2), 0.0);  // empty cells only
    EXPECT_EQ(model(table).colWidths[2], kDefaultColumnWidth);

    // Column 1 has "mid" with 3 glyphs and "middle" with 6, at 6 points each: 18 against 36, so 36
    // wins. The longer merged text would change the result if it were counted.
    const double used = helper.setColumnWidthToUsed(1);
    EXPECT_EQ(used, 6 * 6.0);  // "middle" at half the default point size
    EXPECT_EQ(model(table).colWidths[1], used);
}

TEST_F(TableHelperTest, AMergedCellIsWalkedOnceAtItsAnchor)
{
    const UID table = simpleTable(3, 3);
    merge(table, GridArea(0, 0, 2, 2));
    inKOVAPageItemTableHelper helper(UIDRef(db, table));
    // The merge covers rows 0 and 1 of columns 0 and 1. Row 1 therefore has only the cell in
    // column 2, and its nth is 0 because nth counts the cells walked in a row, not columns.
    const std::vector<Walked> expected = {{0, 0, 0}, {0, 2, 1}, {1, 2, 0}, {2, 0, 0}, {2, 1, 1}, {2, 2, 2}};
    EXPECT_EQ(walk(helper), expected);
    EXPECT_EQ(helper.nextItem(), nullptr);
    EXPECT_EQ(helper.nextItem(), nullptr);
    EXPECT_EQ(helper.getIteratorRow(), -1);
    EXPECT_EQ(helper.getIteratorNthCell(), -1);

    // The n-th cell from a row's start runs on into later rows, and past the last none.
    EXPECT_EQ(cellOf(helper.getItemAt(0, 1).get()), (GridAddress{0, 2}));
    // Row 1 has a single cell, so its cell number 1 is the first one of row 2.
    EXPECT_EQ(cellOf(helper.getItemAt(1, 1).get()), (GridAddress{2, 0}));
    EXPECT_EQ(cellOf(helper.getItemAt(2, 2).get()), (GridAddress{2, 2}));
    EXPECT_EQ(helper.getItemAt(2, 3), nullptr);
}

TEST_F(TableHelperTest, APartWalksItsRowsAndTheLastPartTheRowsNoFrameShows)
{
    // Eight rows after two lines: three in the first frame, four in the second, one overset.
    const UID table = threadedTable(2, 8, 1);
    const std::vector<TableLayoutPart> split = parts(table);
    ASSERT_EQ(split.size(), 2u);
    // A RowRange holds a start and a count: {3, 4} means rows 3 to 6, which leaves row 7 without a
    // frame.
    ASSERT_EQ(split[0].bodyRows, (RowRange{0, 3}));
    ASSERT_EQ(split[1].bodyRows, (RowRange{3, 4}));
    auto rows = [&](const UIDRef& ref) {
        inKOVAPageItemTableHelper helper(ref);
        std::vector<int> out;
        for (const Walked& w : walk(helper))
            out.push_back(w.row);
        return out;
    };
    EXPECT_EQ(rows(split[0].frameRef), (std::vector<int>{0, 1, 2}));
    // Row 7 is added to the four rows the layout gives this part, so walking both parts reaches
    // all eight rows once.
    EXPECT_EQ(rows(split[1].frameRef), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(rows(UIDRef(db, table)).size(), 8u);

    // The cell at a point: in either part, within 1e-8 of its edges; none elsewhere.
    inKOVAPageItemTableHelper helper(UIDRef(db, table));
    const PMRect second = board(split[1]);
    // 1e-9 outside the left edge still hits and 1e-6 below does not. The row is the table's own,
    // 3, not the part's first.
    EXPECT_EQ(cellOf(helper.getItemForTableLocation(second.left - 1e-9, second.top + 1).get()), (GridAddress{3, 0}));
    EXPECT_EQ(cellOf(helper.getItemForTableLocation(board(split[0]).left + 1, board(split[0]).top + 1).get()),
              (GridAddress{0, 0}));
    EXPECT_EQ(helper.getItemForTableLocation(second.left - 1e-6, second.top + 1), nullptr);
    EXPECT_EQ(helper.getItemForTableLocation(second.right + 50, second.top + 1), nullptr);
}

TEST_F(TableHelperTest, TheStorysTextHelperAndTagIteratorStandAtTheTable)
{
    const UID table = simpleTable(2, 2);
    inKOVAPageItemTableHelper helper(UIDRef(db, table));
    const TableTextContainer& container = *db->query<TableTextContainer>(table);

    std::unique_ptr<goxPageItemTextHelper> text = helper.createTextHelper();
    ASSERT_NE(text, nullptr);
    // Starting at -1 shows that the zero for the start was really written.
    long start = -1, end = -1, storyEnd = -1;
    text->getTextRange(start, end, storyEnd, nullptr, nullptr);
    EXPECT_EQ(start, 0);
    // The story's final paragraph end is left out of the range.
    EXPECT_EQ(end, length(story) - 1);
    EXPECT_EQ(storyEnd, end);
    const auto& adaptor = static_cast<const inKOVATextIteratorTextHelperAdaptor&>(*text);
    EXPECT_EQ(adaptor.getTableModelUIDRef(), UIDRef(db, table));
    EXPECT_EQ(adaptor.getFrameUIDRef().GetUID(), db->query<FrameList>(story)->GetNthFrameUID(0));
    EXPECT_EQ(text->getParts().size(), 1u);

    // A clone is independent; rebinding an adaptor by ID is refused.
    std::unique_ptr<goxPageItemTextHelper> copy = text->clone();
    // The original goes before the clone is read, so a clone leaning on it could not pass.
    text.reset();
    copy->getTextRange(start, end, storyEnd, nullptr, nullptr);
    EXPECT_EQ(end, length(story) - 1);
    kovatest::CachedLog log;
    copy->setPageItemIDData(goxPageItemIDData(UIDRef(db, first)));
    EXPECT_EQ(log.count("Unsupported - setPageItemIDData on an adaptor"), 1u);
    EXPECT_EQ(static_cast<inKOVATextIteratorTextHelperAdaptor&>(*copy).getStory(), UIDRef(db, story));

    std::unique_ptr<goxKOVATextIterator> it = helper.createKOVATextIterator();
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->getEndLocation(), container.GetAnchorTextIndex() + container.GetSpan());
    EXPECT_EQ(it->getLocation(), container.GetAnchorTextIndex());
    std::unique_ptr<goxKOVATextIterator> again = helper.createKOVATextIterator();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getLocation(), container.GetAnchorTextIndex());

    // Without a story, an adaptor reads nothing.
    inKOVATextIteratorTextHelperAdaptor orphan(UIDRef::gNull, UIDRef(db, table));
    // The end still holds the story's length from above, so the 0 expected next must come from
    // this call.
    orphan.getTextRange(start, end, storyEnd, nullptr, nullptr);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(orphan.getFrameUIDRef(), UIDRef::gNull);
}

} // namespace inKOVAPageItemTableHelperTest
