// A placed table part reported to the sample server's table mount plug-in: what is measured and
// sent (in millimetres), how the answer is kept as the tag's mount response, and which table the
// tag is to use next.
#include <gtest/gtest.h>

#include <regex>

#include "goxObjectRetrievalInterface.h"
#include "goxPageItemTable.h"
#include "goxTableRef.h"
#include "support/CachedLog.h"
#include "support/SampleLogin.h"
#include "TableTestSupport.h"
#include "support/TableHelperDouble.h"

namespace goxTableRefMountTest {

using namespace kovatest;

// The numbers of the last tableMount request as the server received it.
struct Sent {
    std::map<std::string, double> lengths;  // frameWidth, frameHeight, pageColumnHeight
    std::vector<double> colWidths, rowHeights;
    std::string state, wire;
};

Sent parse(const std::string& wire)
{
    Sent sent;
    sent.wire = wire;
    for (const char* name : {"frameWidth", "frameHeight", "pageColumnHeight"}) {
        std::smatch m;
        if (std::regex_search(wire, m, std::regex(std::string(name) + "=\"([^\"]*)\"")))
            sent.lengths[name] = std::stod(m[1]);
    }
    for (auto [name, list] : {std::pair{"colWidths", &sent.colWidths}, std::pair{"rowHeights", &sent.rowHeights}}) {
        const std::regex element(std::string("<") + name + ">([^<]*)</" + name + ">");
        for (std::sregex_iterator it(wire.begin(), wire.end(), element), end; it != end; ++it)
            list->push_back(std::stod((*it)[1]));
    }
    std::smatch m;
    if (std::regex_search(wire, m, std::regex("<state>([^<]*)</state>")))
        sent.state = m[1];
    return sent;
}

// A table of `columns` columns of width 10 and `rows` rows with one cell per column.
goxTable table(size_t columns, size_t rows)
{
    goxTable t;
    t.fColumns.resize(columns);
    for (goxTable::Column& column : t.fColumns)
        column.fWidth = {3, 10, false};
    t.fRows.resize(rows);
    for (goxTable::Row& row : t.fRows)
        row.fCells.resize(columns);
    return t;
}

// A state the plug-in answers from and the action and table it answered last.
goxTableMount::Response previous(const std::wstring& state, int action, const goxTable& last)
{
    goxTableMount::Response response;
    response.status = L"OK";
    response.state = state;
    response.action = action;
    response.table = last;
    return response;
}

class TableMountReport : public tabletest::SizeChartOnSampleServer {
protected:
    // A part in a frame 72 by 144 points showing all of the host table's rows: each 72 points
    // high, of `widths` columns.
    Frame& part(size_t rows, std::vector<double> widths, double right = 72)
    {
        host->setRows(std::vector<double>(rows, 72.0));
        for (auto& cells : host->cells)
            cells.resize(widths.size());
        host->columnWidths = std::move(widths);
        return tables.addPart(host, frame, 0, 0, right, 144);
    }
    goxTable report(goxTableRef& tag, const Frame& shown, const unsigned long* maxRows = nullptr)
    {
        return tag.getTableAdaptedToMountPlugin(tables.table(shown).get(), maxRows);
    }
    Sent lastSent() const
    {
        std::vector<std::string> all = server->requests();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->find("tableMount>") != std::string::npos)
                return parse(*it);
        return Sent();
    }
    goxTableRef tag() { return goxTableRef(host->tag, nullptr); }

    Frame& frame = tables.addText(story, 0, 0, 0, 300, 400);
};

// A fresh tag: the starting table is the server's table, the plug-in's answer (Done) is kept,
// and the measures reach the server in millimetres (72 points are 25.4 mm).
TEST_F(TableMountReport, MeasuresReachTheServerInMillimetres)
{
    const Frame& shown = part(2, {72, 144});
    goxTableRef ref = tag();
    CachedLog log;
    const goxTable next = report(ref, shown);
    EXPECT_EQ(calls("tableMount"), 1);
    EXPECT_EQ(calls("getObjectList"), 1);  // the starting table
    const Sent sent = lastSent();
    EXPECT_NEAR(sent.lengths.at("frameWidth"), 25.4, 1e-9);
    EXPECT_NEAR(sent.lengths.at("frameHeight"), 50.8, 1e-9);
    EXPECT_NEAR(sent.lengths.at("pageColumnHeight"), 254, 1e-9);
    ASSERT_EQ(sent.colWidths.size(), 2u);
    EXPECT_NEAR(sent.colWidths[0], 25.4, 1e-9);
    EXPECT_NEAR(sent.colWidths[1], 50.8, 1e-9);
    ASSERT_EQ(sent.rowHeights.size(), 2u);
    EXPECT_NEAR(sent.rowHeights[1], 25.4, 1e-9);
    EXPECT_EQ(sent.state, "");
    EXPECT_NE(sent.wire.find("mountedOnLeftPage=\"true\" nextMountIsLeftPage=\"true\""), std::string::npos);
    EXPECT_NE(sent.wire.find("SizeChart"), std::string::npos) << sent.wire;

    EXPECT_EQ(ref.getMountResponse().state, L"finished");
    EXPECT_EQ(ref.getMountResponse().action, goxTableRef::kDone);
    // Done: the server's table as far as the part showed it.
    EXPECT_EQ(next.fRows.size(), 2u);
    EXPECT_EQ(next.fColumns.size(), 2u);
    EXPECT_EQ(log.count("adapting for page 0, mounted table has 2 rows\n"), 1u);
    EXPECT_EQ(log.count("fStartingTable is 2 / 2"), 1u);
    EXPECT_EQ(log.count("\nrowHeights = new Double[]{25.4,25.4};\ncolWidths = new Double[]{25.4,50.8};\nstateString = "
                        "checkState(getPaginationState(paginationPlugin, table, stateString, rowHeights, colWidths, "
                        "25.400000, 50.800000, 254.000000), PaginationReply.Done, 0, 0);"),
              1u);
    EXPECT_EQ(log.count("tableMount response finished (done) \n           response.fTable rows 0 / cols 0\n"
                        "           request rowCount 2, state \n"),
              1u);
}

// The rows sent: at most maxRows; in the table's last frame, zeros for the rows it does not show
// (an extra empty last row aside).
TEST_F(TableMountReport, RowHeightsSent)
{
    const struct {
        bool lastFrame;
        bool emptyLastRow;
        std::optional<unsigned long> maxRows;
        std::vector<double> heights;
    } cases[] = {
        {false, false, 3, {25.4, 25.4, 25.4}},
        {false, false, std::nullopt, {25.4, 25.4, 25.4, 25.4}},
        {true, true, std::nullopt, {25.4, 25.4, 25.4, 25.4, 0}},
        {true, false, std::nullopt, {25.4, 25.4, 25.4, 25.4, 0, 0}},
    };
    for (const auto& c : cases) {
        host->tag.setAttrValue(L"ER", c.emptyLastRow);
        const Frame& shown = part(6, {72});
        host->partRows[shown.uid] = {0, 4};
        if (!c.lastFrame)
            tables.addPart(host, frame, 0, 200, 72, 300);
        goxTableRef ref = tag();
        report(ref, shown, c.maxRows ? &*c.maxRows : nullptr);
        const Sent sent = lastSent();
        ASSERT_EQ(sent.rowHeights.size(), c.heights.size());
        for (size_t i = 0; i < c.heights.size(); ++i)
            EXPECT_NEAR(sent.rowHeights[i], c.heights[i], 1e-9) << i;
        host->parts.clear();
    }
}

// Page sides: a part whose right edge reaches the left of the page's last column sends the next
// part to the other page; a part on no page is measured with the first page's columns.
TEST_F(TableMountReport, PageSides)
{
    const Frame& reaching = part(2, {72}, 110);
    goxTableRef ref = tag();
    report(ref, reaching);
    EXPECT_NE(lastSent().wire.find("mountedOnLeftPage=\"true\" nextMountIsLeftPage=\"false\""), std::string::npos);

    Frame& nowhere = part(2, {72}, 109.5);
    nowhere.page = -1;
    CachedLog log;
    goxTableRef other = tag();
    report(other, nowhere);
    EXPECT_EQ(log.count("adapting for page -1, mounted table has 2 rows\n"), 1u);
    const Sent sent = lastSent();
    EXPECT_NEAR(sent.lengths.at("pageColumnHeight"), 254, 1e-9);
    EXPECT_NE(sent.wire.find("mountedOnLeftPage=\"true\" nextMountIsLeftPage=\"true\""), std::string::npos);
}

// A middle column without width is not sent, yet the part's last column is kept: the table is
// cut after the highest column measured, not after as many columns as widths were sent.
TEST_F(TableMountReport, AColumnWithoutWidthKeepsTheLastColumn)
{
    const Frame& shown = part(2, {72, 0, 36});
    goxTableRef ref = tag();
    ref.setMountResponse(previous(L"continue", goxTableRef::kContinueWithThis, table(3, 4)));
    const goxTable next = report(ref, shown);
    const Sent sent = lastSent();
    EXPECT_EQ(sent.state, "continue");
    ASSERT_EQ(sent.colWidths.size(), 2u);
    EXPECT_NEAR(sent.colWidths[1], 12.7, 1e-9);
    EXPECT_EQ(calls("getObjectList"), 0);  // the last answer's table, not the server's
    EXPECT_EQ(ref.getMountResponse().action, goxTableRef::kContinueWithThis);
    EXPECT_EQ(ref.getMountResponse().state, L"continued");
    EXPECT_EQ(ref.getMountResponse().table.fColumns.size(), 2u);
    EXPECT_EQ(next.fRows.size(), 2u);
    EXPECT_EQ(next.fColumns.size(), 3u);
}

TEST_F(TableMountReport, TryThisAsksTwiceAndUsesTheFirstAnswer)
{
    const Frame& shown = part(1, {72});
    goxTableRef ref = tag();
    ref.setMountResponse(previous(L"retry", goxTableRef::kContinueWithThis, table(1, 1)));
    const goxTable next = report(ref, shown);
    EXPECT_EQ(calls("tableMount"), 2);
    EXPECT_EQ(lastSent().state, "retried");
    ASSERT_EQ(next.fRows.size(), 1u);
    EXPECT_EQ(next.fRows[0].fCells[0].fContent, L"first answer");
    EXPECT_EQ(ref.getMountResponse().action, goxTableRef::kContinueWithThis);
    EXPECT_EQ(ref.getMountResponse().state, L"afterRetry");
    EXPECT_EQ(ref.getMountResponse().table.fRows.size(), 2u);
}

// Answers that end the report without a table: an empty table to continue with, and a server
// call that failed (once Done with an empty status, which passed for the plug-in's verdict),
// also in the second call of TryThis.
TEST_F(TableMountReport, AnswersThatGiveNoTable)
{
    const Frame& shown = part(1, {72});
    {
        goxTableRef ref = tag();
        ref.setMountResponse(previous(L"nextEmpty", goxTableRef::kContinueWithThis, table(1, 1)));
        CachedLog log;
        EXPECT_TRUE(report(ref, shown).fRows.empty());
        EXPECT_EQ(ref.getMountResponse().action, goxTableRef::kError);
        EXPECT_EQ(ref.getMountResponse().state, L"Invalid table supplied from server");
        EXPECT_EQ(log.count("table pagination plugin didn't return a good value (6) - why?\n"), 1u);
    }
    {
        ASSERT_TRUE(server->injectFault("tableMount", "kind=fault&string=down&times=1"));
        goxTableRef ref = tag();
        EXPECT_TRUE(report(ref, shown).fRows.empty());
        EXPECT_EQ(ref.getMountResponse().action, goxTableRef::kError);
        EXPECT_EQ(ref.getMountResponse().status, L"");
    }
    {
        goxTableRef ref = tag();
        ref.setMountResponse(previous(L"retryIntoNothing", goxTableRef::kContinueWithThis, table(1, 1)));
        const goxTable next = report(ref, shown);
        EXPECT_EQ(calls("tableMount"), 4);
        ASSERT_EQ(next.fRows.size(), 1u);  // the first answer's table, as for any TryThis
        EXPECT_EQ(ref.getMountResponse().action, goxTableRef::kError);
    }
    // Restart, or an action the client does not know, gives no table either.
    for (const wchar_t* state : {L"fits", L"confused"}) {
        goxTableRef ref = tag();
        ref.setMountResponse(previous(state, goxTableRef::kContinueWithThis, table(1, 1)));
        EXPECT_TRUE(report(ref, shown).fRows.empty()) << state;
    }
}

TEST_F(TableMountReport, NoReportWithoutTableOrDocument)
{
    goxTableRef ref = tag();
    CachedLog log;
    EXPECT_TRUE(ref.getTableAdaptedToMountPlugin(nullptr, nullptr).fRows.empty());
    EXPECT_EQ(log.count("Invalid argument\n"), 1u);
    const Frame& shown = part(1, {72});
    store.documentAvailable = false;
    EXPECT_TRUE(report(ref, shown).fRows.empty());
    EXPECT_EQ(log.count("Invalid objects derived - should never happen!\n"), 1u);
    EXPECT_EQ(calls("tableMount"), 0);
}

}  // namespace goxTableRefMountTest
