// The table as a script mount plug-in sees it: the "FilteredTable" XML written before and while a
// part is mounted, and scripts' answers applied: filters set and taken back, cells, the action,
// and answers that are not what they should be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "goxFilteredTable.h"
#include "goxKOVAStringUtils.h"
#include "goxXMLElement.h"

namespace goxFilteredTableTest {

// A table of `columns` columns (the first typed "Size", widths 10, 20, ...) and `rows` rows (the
// first typed "Head"); cell (r, c) holds "r.c", and cell (0, 0) has a rule below.
goxTable table(size_t columns, size_t rows)
{
    goxTable t;
    t.fTableType = goxAttribID(L"SizeChart", 0, goxTransformation::ID());
    for (size_t c = 0; c < columns; ++c) {
        goxTable::Column column;
        column.fWidth = {3, 10.0 * static_cast<double>(c + 1), false};
        column.fColumnTypeID = c == 0 ? L"Size" : L"";
        t.fColumns.push_back(column);
    }
    for (size_t r = 0; r < rows; ++r) {
        goxTable::Row row;
        row.fRowTypeID = r == 0 ? L"Head" : L"";
        for (size_t c = 0; c < columns; ++c) {
            goxTable::Row::Cell cell;
            cell.fContent = std::to_wstring(r) + L"." + std::to_wstring(c);
            row.fCells.push_back(cell);
            row.fColumnCells.push_back({static_cast<int32_t>(r), static_cast<int32_t>(c)});
        }
        t.fRows.push_back(row);
    }
    t.fRows[0].fCells[0].fRuleBelow = L"Thick";
    return t;
}

goxTableMount::Request measures(size_t widths, size_t heights)
{
    goxTableMount::Request request;
    request.colWidths.assign(widths, 25.0);
    request.rowHeights.assign(heights, 5.0);
    return request;
}

// The widths of the filtered table's columns, which tell which source columns it kept.
std::vector<double> widths(const goxFilteredTable& filtered)
{
    std::vector<double> out;
    for (const goxTable::Column& column : filtered.getTable().fColumns)
        out.push_back(column.fWidth.fSize);
    return out;
}

std::vector<long> indexes(const std::vector<goxFilteredTable::State>& states)
{
    std::vector<long> out;
    for (const goxFilteredTable::State& state : states)
        out.push_back(state.fIndex);
    return out;
}

// What holds after any answer: the filtered table has exactly the unfiltered rows and columns,
// numbered in order, and every row's column cells match the columns.
void expectConsistent(const goxFilteredTable& filtered)
{
    auto check = [](const std::vector<goxFilteredTable::State>& states, size_t kept) {
        long next = 0;
        for (const goxFilteredTable::State& state : states)
            EXPECT_EQ(state.fIndex, state.fFiltered ? -1 : next++);
        EXPECT_EQ(static_cast<size_t>(next), kept);
    };
    check(filtered.getRowStates(), filtered.getTable().fRows.size());
    check(filtered.getColumnStates(), filtered.getTable().fColumns.size());
    for (const goxTable::Row& row : filtered.getTable().fRows)
        EXPECT_EQ(row.fColumnCells.size(), filtered.getTable().fColumns.size());
}

const std::wstring kRows23 = L"<FilteredRow rowTypeID=\"Head\" ><Cell content=\"0.0\" ruleBelow=\"Thick\" />"
                             L"<Cell content=\"0.1\" /></FilteredRow>";

TEST(FilteredTable, XmlBeforeAndWhileAPartIsMounted)
{
    goxTable source = table(2, 3);
    source.fMountPlugin = L"Pager";
    goxFilteredTable filtered(source);
    // No measures yet: no part numbers; the empty type of the second column and of the body
    // rows, and the unset script flag, are left out.
    EXPECT_EQ(filtered.getPluginXMLString(),
              L"<FilteredTable mountPlugin=\"Pager\" tableType=\"SizeChart\" >"
              L"<FilteredColumn columnTypeID=\"Size\" /><FilteredColumn />" +
                  kRows23 +
                  L"<FilteredRow ><Cell content=\"1.0\" /><Cell content=\"1.1\" /></FilteredRow>"
                  L"<FilteredRow ><Cell content=\"2.0\" /><Cell content=\"2.1\" /></FilteredRow></FilteredTable>");

    goxTableMount::Response response;
    response.action = 3;
    filtered.setMountInfo(measures(2, 2), &response);
    EXPECT_EQ(response.action, 6);
    // Two widths and two heights measured: the second column and row carry number 1 (the first
    // ones 0, left out); the third row was not measured.
    EXPECT_EQ(filtered.getPluginXMLString(),
              L"<FilteredTable mountPlugin=\"Pager\" tableType=\"SizeChart\" >"
              L"<FilteredColumn columnTypeID=\"Size\" /><FilteredColumn partColumnNumber=\"1\" />" +
                  kRows23 +
                  L"<FilteredRow partRowNumber=\"1\" ><Cell content=\"1.0\" /><Cell content=\"1.1\" /></FilteredRow>"
                  L"<FilteredRow ><Cell content=\"2.0\" /><Cell content=\"2.1\" /></FilteredRow></FilteredTable>");
}

TEST(FilteredTable, AFilteredColumnIsLeftOutAndCanBeTakenBack)
{
    goxFilteredTable filtered(table(3, 1));
    goxTableMount::Response response;
    filtered.setMountInfo(measures(2, 1), &response);

    filtered.updateTablePluginXML(L"<FilteredTable useScriptMountPlugin=\"1\"><FilteredColumn />"
                                  L"<FilteredColumn isFiltered=\"1\" /><FilteredColumn /></FilteredTable>");
    EXPECT_EQ(widths(filtered), (std::vector<double>{10, 30}));
    EXPECT_EQ(indexes(filtered.getColumnStates()), (std::vector<long>{0, -1, 1}));
    expectConsistent(filtered);
    // The cells stay as they were; the response got the filtered table and kept its action.
    EXPECT_EQ(filtered.getTable().fRows[0].fCells.size(), 3u);
    EXPECT_EQ(response.table.fColumns.size(), 2u);
    EXPECT_EQ(response.action, 6);
    EXPECT_EQ(filtered.getPluginXMLString(),
              L"<FilteredTable tableType=\"SizeChart\" useScriptMountPlugin=\"1\" >"
              L"<FilteredColumn columnTypeID=\"Size\" /><FilteredColumn isFiltered=\"1\" />"
              L"<FilteredColumn partColumnNumber=\"1\" />"
              L"<FilteredRow rowTypeID=\"Head\" ><Cell content=\"0.0\" ruleBelow=\"Thick\" /><Cell content=\"0.1\" />"
              L"<Cell content=\"0.2\" /></FilteredRow></FilteredTable>");

    filtered.updateTablePluginXML(L"<FilteredTable useScriptMountPlugin=\"1\"><FilteredColumn />"
                                  L"<FilteredColumn /><FilteredColumn /></FilteredTable>");
    EXPECT_EQ(widths(filtered), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(indexes(filtered.getColumnStates()), (std::vector<long>{0, 1, 2}));
    expectConsistent(filtered);
}

TEST(FilteredTable, TwoColumnsAndARowAtOnce)
{
    goxFilteredTable filtered(table(4, 3));
    filtered.updateTablePluginXML(L"<FilteredTable useScriptMountPlugin=\"1\"><FilteredColumn isFiltered=\"1\" />"
                                  L"<FilteredColumn /><FilteredColumn isFiltered=\"1\" /><FilteredColumn />"
                                  L"<FilteredRow /><FilteredRow isFiltered=\"1\" /></FilteredTable>");
    EXPECT_EQ(widths(filtered), (std::vector<double>{20, 40}));
    ASSERT_EQ(filtered.getTable().fRows.size(), 2u);
    EXPECT_EQ(filtered.getTable().fRows[1].fCells[0].fContent, L"2.0");
    EXPECT_EQ(indexes(filtered.getRowStates()), (std::vector<long>{0, -1, 1}));
    expectConsistent(filtered);
}

// Elements beyond the table's rows, columns or cells, and children of other names, are passed
// over; "isFiltered" counts only as "1".
TEST(FilteredTable, ExtraElementsAreIgnored)
{
    goxFilteredTable filtered(table(2, 3));
    filtered.updateTablePluginXML(
        L"<FilteredTable useScriptMountPlugin=\"1\"><Note isFiltered=\"1\" /><FilteredColumn isFiltered=\"true\" />"
        L"<FilteredColumn /><FilteredColumn isFiltered=\"1\" />"
        L"<FilteredRow /><FilteredRow /><FilteredRow><Cell content=\"a\" /><Cell content=\"b\" /><Cell content=\"c\" />"
        L"</FilteredRow><FilteredRow isFiltered=\"1\" /><FilteredRow isFiltered=\"1\" /></FilteredTable>");
    EXPECT_EQ(filtered.getTable().fRows.size(), 3u);
    EXPECT_EQ(filtered.getTable().fColumns.size(), 2u);
    EXPECT_EQ(filtered.getTable().fRows[2].fCells.size(), 2u);
    EXPECT_EQ(filtered.getTable().fRows[2].fCells[1].fContent, L"b");
    expectConsistent(filtered);
}

TEST(FilteredTable, ACellTakesEveryValueOfItsAnswer)
{
    goxFilteredTable filtered(table(2, 1));
    filtered.updateTablePluginXML(
        L"<FilteredTable useScriptMountPlugin=\"1\"><FilteredRow><Cell ruleAbove=\"Thin\" /></FilteredRow></FilteredTable>");
    const goxTable::Row::Cell& cell = filtered.getTable().fRows[0].fCells[0];
    EXPECT_EQ(cell.fRuleAbove, L"Thin");
    EXPECT_EQ(cell.fContent, L"");
    EXPECT_EQ(cell.fRuleBelow, L"");
    // The second cell had no answer and keeps its content, in the XML too.
    EXPECT_EQ(filtered.getTable().fRows[0].fCells[1].fContent, L"0.1");
    EXPECT_EQ(filtered.getPluginXMLString(),
              L"<FilteredTable tableType=\"SizeChart\" useScriptMountPlugin=\"1\" >"
              L"<FilteredColumn columnTypeID=\"Size\" /><FilteredColumn />"
              L"<FilteredRow rowTypeID=\"Head\" ><Cell ruleAbove=\"Thin\" /><Cell content=\"0.1\" /></FilteredRow>"
              L"</FilteredTable>");
}

// The action is taken from a confirmed answer only, and only from 0 to 6; unreadable text reads 0.
TEST(FilteredTable, TheActionOfAnAnswer)
{
    const struct {
        const wchar_t* root;
        int action;
        bool applied;
    } cases[] = {
        {L"useScriptMountPlugin=\"1\" action=\"3\"", 3, true},
        {L"useScriptMountPlugin=\"1\" action=\"9\"", 6, true},
        {L"useScriptMountPlugin=\"1\" action=\"-1\"", 6, true},
        {L"useScriptMountPlugin=\"1\" action=\"three\"", 0, true},
        {L"useScriptMountPlugin=\"1\"", 6, true},
        {L"useScriptMountPlugin=\"true\" action=\"3\"", 6, false},
        {L"useScriptMountPlugin=\"0\" action=\"3\"", 6, false},
        {L"action=\"3\"", 6, false},
    };
    for (const auto& c : cases) {
        goxFilteredTable filtered(table(2, 1));
        const std::wstring before = filtered.getPluginXMLString();
        goxTableMount::Response response;
        filtered.setMountInfo(measures(0, 0), &response);
        filtered.updateTablePluginXML(std::wstring(L"<FilteredTable ") + c.root +
                                      L"><FilteredColumn isFiltered=\"1\" /></FilteredTable>");
        EXPECT_EQ(response.action, c.action) << c.root;
        EXPECT_EQ(filtered.getSourceTable().fUseMountPlugin, c.applied) << c.root;
        EXPECT_EQ(filtered.getTable().fColumns.size(), c.applied ? 1u : 2u) << c.root;
        if (!c.applied) {
            EXPECT_EQ(filtered.getPluginXMLString(), before) << c.root;
        }
    }
}

// Answers that are not what they should be: nothing crashes, and what is applied is consistent.
TEST(FilteredTable, HostileAnswers)
{
    std::wstring deep = L"<FilteredTable useScriptMountPlugin=\"1\" action=\"4\">";
    for (int i = 0; i < 10000; ++i)
        deep += L"<FilteredRow isFiltered=\"1\">";
    for (int i = 0; i < 10000; ++i)
        deep += L"</FilteredRow>";
    deep += L"</FilteredTable>";
    const struct {
        std::wstring answer;
        int action;        // the response's action afterwards
        size_t rows;       // rows of the filtered table afterwards
    } cases[] = {
        {L"", 6, 3},
        {L"not xml at all", 6, 3},
        // Unclosed: the root's attributes are read, its unclosed child is not.
        {L"<FilteredTable useScriptMountPlugin=\"1\" action=\"3\"><FilteredRow isFiltered=\"1\">", 3, 3},
        {L"<FilteredTable useScriptMountPlugin=\"1", 6, 3},
        {L"<Other useScriptMountPlugin=\"1\" action=\"5\"><FilteredRow isFiltered=\"1\" /></Other>", 5, 2},
        {L"<FilteredTable useScriptMountPlugin=\"1\" action=\"99999999999999999999\"><FilteredRow isFiltered=\"x\" />"
         L"</FilteredTable>",
         0, 3},
        // Only the outermost row is read: it is filtered; the depth of the rest stays unread.
        {deep, 4, 2},
    };
    for (const auto& c : cases) {
        goxFilteredTable filtered(table(2, 3));
        goxTableMount::Response response;
        filtered.setMountInfo(measures(2, 2), &response);
        filtered.updateTablePluginXML(c.answer);
        EXPECT_EQ(response.action, c.action) << c.answer.substr(0, 80).c_str();
        EXPECT_EQ(filtered.getTable().fRows.size(), c.rows) << c.answer.substr(0, 80).c_str();
        expectConsistent(filtered);
    }
}

// An answer is applied as the tree reader reads it, whatever its form: the filters of its rows and
// columns, in order, and its action, from the root only when it carries useScriptMountPlugin="1".
TEST(FilteredTable, EveryFormOfAnAnswerReadsAsTheTreeReaderReadsIt)
{
    const std::wstring root = L"<FilteredTable useScriptMountPlugin=\"1\" action=\"4\">";
    const std::wstring end = L"</FilteredTable>";
    const std::wstring row0 = L"<FilteredRow isFiltered=\"0\"/>", row1 = L"<FilteredRow isFiltered=\"1\"/>";
    const std::wstring cases[] = {
        // The form scripts write, and its close variants.
        root + row0 + row1 + row0 + end,
        root + row1 + row1 + row1 + row1 + row1 + end,  // more rows than the table has
        root + row1 + end,
        root + end,
        root + L"<FilteredColumn isFiltered=\"1\" /><FilteredColumn/><FilteredRow /><FilteredRow isFiltered=\"1\" />" + end,
        L"<FilteredTable action=\"3\" useScriptMountPlugin=\"1\" >" + row1 + row0 + row1 + end,
        root + L"\n\t" + row1 + L"\r\n " + row1 + L"\n" + end + L"\n",
        L"<FilteredTable useScriptMountPlugin=\"0\" action=\"4\">" + row1 + row1 + end,
        L"<FilteredTable useScriptMountPlugin=\"1\" action=\">\">" + row1 + end,
        // Forms the tree reader alone reads.
        root + L"<FilteredRow rowTypeID=\"Head\" isFiltered=\"1\"/><FilteredRow isFiltered=\"1\" partRowNumber=\"1\"/>" + end,
        root + L"<FilteredRow  isFiltered=\"1\"/><FilteredRow isFiltered = \"1\"/><FilteredRow isfiltered=\"1\"/>" + end,
        root + L"<FilteredRow isFiltered=\"01\"/><FilteredRow isFiltered=\" 1\"/><FilteredRow isFiltered=\"1x\"/>" + end,
        root + L"<FilteredRow isFiltered=\"2\"/><FilteredRow isFiltered=\"\"/><FilteredRow isFiltered=\"true\"/>" + end,
        root + L"<FilteredRow isFiltered=\"1&amp;\"/><FilteredRow isFiltered=\"&#49;\"/>" + row1 + end,
        root + L"<FilteredRow isFiltered=\u201c1\u201d/>" + row0 + L"<FilteredRow isFiltered=\u201c1\"/>" + end,
        root + L"<FilteredRow isFiltered=\"1\"></FilteredRow>" + row0 + row1 + end,
        root + L"<FilteredRow isFiltered=\"0\"><Cell content=\"x\"/></FilteredRow>" + row1 + end,
        root + row1 + L"text" + row1 + L"\u00a0" + row1 + end,
        root + L"<FilteredRowX isFiltered=\"1\"/><Other isFiltered=\"1\"/>" + row1 + end,
        root + row1 + end + row1 + end,
        root + row1 + end + L"x>",
        root + row1 + end + L"x",
        root + row1 + L"<FilteredRow isFiltered=\"1\">" + end,
        root + row1 + L"<FilteredRow isFiltered=\"1\"",
        root + row1 + L"<FilteredRow isFiltered=\"1\"/",
        root + row1 + L"<FilteredRow isFiltered=\"1\"/ >" + end,
        root + row1 + row1,
        L" " + root + row1 + end,
        L"<FilteredTable useScriptMountPlugin=\"1\" action=\"4\"/>",
        L"<FilteredTableX useScriptMountPlugin=\"1\" action=\"4\">" + row1 + L"</FilteredTableX>",
        L"<Other useScriptMountPlugin=\"1\" action=\"5\">" + row1 + L"</Other>",
    };
    for (const std::wstring& answer : cases) {
        // The answer through the tree reader.
        goxXMLElement read;
        read.parseHierarchy(answer);
        const bool applied = read.getAttrValue(L"useScriptMountPlugin") == L"1";
        std::vector<bool> rows(3, false), columns(2, false);
        size_t row = 0, column = 0;
        for (const goxXMLElement& child : read.getChildren()) {
            const bool isRow = child.getElementName() == L"FilteredRow";
            if (!applied || (!isRow && child.getElementName() != L"FilteredColumn"))
                continue;
            std::vector<bool>& flags = isRow ? rows : columns;
            size_t& next = isRow ? row : column;
            if (next < flags.size())
                flags[next] = child.getBoolValue(L"isFiltered");
            ++next;
        }
        const int action = read.getIntValue(L"action");
        const int expectedAction = applied && read.hasAttrKey(L"action") && action >= 0 && action <= 6 ? action : 6;

        goxFilteredTable filtered(table(2, 3));
        goxTableMount::Response response;
        filtered.setMountInfo(measures(2, 2), &response);
        filtered.updateTablePluginXML(answer);
        const std::string shown = goxKOVAStringUtils::toUTF8(answer);
        std::vector<bool> gotRows, gotColumns;
        for (const goxFilteredTable::State& state : filtered.getRowStates())
            gotRows.push_back(state.fFiltered);
        for (const goxFilteredTable::State& state : filtered.getColumnStates())
            gotColumns.push_back(state.fFiltered);
        EXPECT_EQ(gotRows, rows) << shown;
        EXPECT_EQ(gotColumns, columns) << shown;
        EXPECT_EQ(response.action, expectedAction) << shown;
        EXPECT_EQ(filtered.getSourceTable().fUseMountPlugin, applied) << shown;
        expectConsistent(filtered);
    }
}

}  // namespace goxFilteredTableTest
