// One turn of the table mount plug-in loop over the table and story doubles: the request built
// from the part in a frame, the script path through event 30, and the server's answers acted on
// in the story (breaks before the table, a state kept for the next request).
#include <gtest/gtest.h>

#include "goxKOVALogicEvent.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageItemTable.h"
#include "goxTableRef.h"
#include "support/CachedLog.h"
#include "support/LogicEventDoubles.h"
#include "support/SampleLogin.h"
#include "TableTestSupport.h"
#include "support/TableHelperDouble.h"

namespace goxTableRefLoopTest {

using namespace kovatest;

// A reference table of `columns` columns and `rows` rows.
goxTable table(size_t columns, size_t rows)
{
    goxTable t;
    t.fColumns.resize(columns);
    t.fRows.resize(rows);
    for (goxTable::Row& row : t.fRows)
        row.fCells.resize(columns);
    return t;
}

class MountLoop : public tabletest::SizeChartOnSampleServer {
protected:
    void SetUp() override
    {
        SizeChartOnSampleServer::SetUp();
        // The table's anchor is the one character of the first frame.
        *story = Story(L"X");
        story->capacities = {1, 100};
    }

    // The host table's part in the first frame: rows of the given heights, columns of the widths.
    void showPart(const std::vector<double>& heights, std::vector<double> widths)
    {
        host->setRows(heights);
        for (auto& cells : host->cells)
            cells.resize(widths.size());
        host->columnWidths = std::move(widths);
        part = &tables.addPart(host, first, 0, 0, 72, 144);
    }
    // The tag with the reference table and the part pending, rowsPlaced of its rows placed.
    std::unique_ptr<goxTableRef> tag(const goxTable& reference, unsigned long rowsPlaced)
    {
        auto ref = std::make_unique<goxTableRef>(host->tag, nullptr);
        ref->getFilteredTable() = goxFilteredTable(reference);
        ref->setPendingTableItem(tables.table(*part), rowsPlaced);
        return ref;
    }
    std::vector<std::unique_ptr<goxPageItemText>> frames()
    {
        std::vector<std::unique_ptr<goxPageItemText>> list;
        list.push_back(tables.text(first));
        list.push_back(tables.text(second));
        return list;
    }
    static goxTable serverPlugin(size_t columns, size_t rows)
    {
        goxTable t = table(columns, rows);
        t.fMountPlugin = L"Pager";
        return t;
    }

    Frame& first = tables.addText(story, 0, 0, 0, 110, 144);
    Frame& second = tables.addText(story, 1, 110, 0, 210, 144);
    Frame* part = nullptr;
};

// The script path: the request goes into the filtered table (widths with zeros for merged
// columns, heights with zeros for dropped rows, the extra fourth row left out and, but for a
// first placement, deleted) and event 30 asks the scripts; no answer counts as an error.
TEST_F(MountLoop, TheScriptIsAskedWithThePartsMeasures)
{
    for (const auto state : {goxTableRef::kMounting, goxTableRef::kUpdating}) {
        EventPlatformDouble scripts;
        showPart({72, 72, 72, 72}, {72, 36});
        goxTable reference = table(2, 4);
        reference.fUseMountPlugin = true;
        reference.fColumns[0].fMergedColumns = 2;
        reference.fRows[0].fIgnoredRowsAfter = 1;
        auto ref = tag(reference, 3);
        auto list = frames();
        host->calls.clear();
        CachedLog log;
        EXPECT_TRUE(ref->callMountPlugin(list, 0, list[0].get(), state));
        EXPECT_EQ(scripts.raised, std::vector<std::wstring>{L"performTableMountPlugin"});
        const goxTableMount::Request& sent = ref->getFilteredTable().getRequest();
        EXPECT_EQ(sent.colWidths, (std::vector<double>{25.4, 0, 0, 12.7}));
        EXPECT_EQ(sent.rowHeights, (std::vector<double>{25.4, 0, 25.4, 25.4}));
        EXPECT_EQ(host->callsOf("deleteRows"),
                  state == goxTableRef::kMounting ? std::vector<std::string>{} : std::vector<std::string>{"deleteRows 3 4"});
        // The frame's right edge lies on the last column's left edge: the next part goes to the
        // other page.
        EXPECT_TRUE(sent.mountedOnLeftPage);
        EXPECT_FALSE(sent.nextMountIsLeftPage);
        EXPECT_EQ(ref->getMountResponse().action, goxTableRef::kError);
        EXPECT_EQ(ref->getPendingTableItem(), nullptr);
        EXPECT_EQ(log.count("Error state from server in call tableMounted"), 1u);
        EXPECT_EQ(calls("tableMount"), 0);
        host->parts.clear();
    }
}

// Retry in a new column: refused when the part already fills a page column; else, in a first
// placement, the state sent is kept for the next request and a break moves the table on.
TEST_F(MountLoop, RetryNextAgainstTheColumnHeight)
{
    const struct {
        double lastRow;
        bool refused;
    } cases[] = {{72, true}, {71.9, false}};
    for (const auto& c : cases) {
        *story = Story(L"X");
        story->capacities = {1, 100};
        host->anchor = 0;
        std::vector<double> heights(9, 72);
        heights.push_back(c.lastRow);
        showPart(heights, {72});
        auto ref = tag(serverPlugin(1, 10), 10);
        goxTableMount::Response previous;
        previous.state = L"retryNext";
        previous.action = goxTableRef::kContinueWithThis;
        ref->setMountResponse(previous);
        auto list = frames();
        const size_t alerts = alertCount();
        host->calls.clear();
        EXPECT_TRUE(ref->callMountPlugin(list, 0, list[0].get(), goxTableRef::kMounting));
        if (c.refused) {
            EXPECT_EQ(ref->getMountResponse().action, goxTableRef::kError);
            EXPECT_EQ(ref->getMountResponse().state, L"Server asked for next but table is full page height");
            EXPECT_EQ(alertCount(), alerts + 1);
            EXPECT_EQ(story->text, L"X");
        } else {
            EXPECT_EQ(ref->getMountResponse().action, goxTableRef::kTryInNewColumn);
            EXPECT_EQ(ref->getMountResponse().state, L"retryNext");
            EXPECT_EQ(story->text, L"\fX");
            EXPECT_EQ(host->callsOf("deleteToTableEnd").size(), 1u);
            EXPECT_EQ(ref->getAttrValue(L"PS"), L"retryNext");
        }
        host->parts.clear();
    }
}

// Where the break goes: at 0 for a table at the story's start; in place of a paragraph return
// just before the table; else right before the table.
TEST_F(MountLoop, TheBreakBeforeATableMovedOn)
{
    const struct {
        const wchar_t* text;
        long anchor;
        const wchar_t* after;
    } cases[] = {{L"X", 0, L"\fX"}, {L"ab\rX", 3, L"ab\fX"}, {L"abX", 2, L"ab\fX"}};
    for (const auto& c : cases) {
        *story = Story(c.text);
        story->capacities = {static_cast<long>(story->text.size()), 100};
        host->anchor = c.anchor;
        showPart({72}, {72});
        auto ref = tag(serverPlugin(1, 1), 1);
        goxTableMount::Response previous;
        previous.state = L"retryNext";
        previous.action = goxTableRef::kContinueWithThis;
        ref->setMountResponse(previous);
        auto list = frames();
        EXPECT_TRUE(ref->callMountPlugin(list, 0, list[0].get(), goxTableRef::kUpdating));
        EXPECT_EQ(story->text, c.after) << c.anchor;
        // Not a first placement: the state the server answered stands.
        EXPECT_EQ(ref->getMountResponse().state, L"retriedNext");
        host->parts.clear();
    }
}

TEST_F(MountLoop, ContinueNextWhileMountingRepeatsTheState)
{
    *story = Story(L"X");
    story->capacities = {1, 100};
    showPart({72}, {72});
    auto ref = tag(serverPlugin(1, 1), 1);
    goxTableMount::Response previous;
    previous.state = L"continueNext";
    previous.action = goxTableRef::kContinueWithThis;
    ref->setMountResponse(previous);
    auto list = frames();
    host->calls.clear();
    EXPECT_TRUE(ref->callMountPlugin(list, 0, list[0].get(), goxTableRef::kMounting));
    EXPECT_EQ(ref->getMountResponse().action, goxTableRef::kContinueInNewColumn);
    EXPECT_EQ(ref->getMountResponse().state, L"continueNext");
    EXPECT_EQ(story->text, L"X");
    EXPECT_NE(ref->getPendingTableItem(), nullptr);
    EXPECT_TRUE(host->callsOf("deleteToTableEnd").empty());
}

// A frame on no page, or on a page without columns, gives no measures to send: no turn (once
// measured through the first and last column of a page that has none).
TEST_F(MountLoop, NoTurnForAFrameOffThePageColumns)
{
    showPart({72}, {72});
    for (int setting = 0; setting < 2; ++setting) {
        if (setting == 0)
            first.page = -1;
        else {
            first.page = 0;
            store.document->pages[0].fColumns.clear();
        }
        auto ref = tag(serverPlugin(1, 1), 1);
        auto list = frames();
        CachedLog log;
        EXPECT_FALSE(ref->callMountPlugin(list, 0, list[0].get(), goxTableRef::kSplitting));
        EXPECT_EQ(log.count("no mount plug-in turn"), 1u);
        EXPECT_NE(ref->getPendingTableItem(), nullptr);
    }
    EXPECT_EQ(calls("tableMount"), 0);
}

// Without a plug-in, a group of rows taller than a whole column puts the rest of the table into
// the part at once, with an alert. Without readable limits there is no column to compare with
// (once every group counted as too large).
TEST_F(MountLoop, AGroupTallerThanAColumn)
{
    for (const bool readable : {true, false}) {
        showPart({}, {72});
        host->limitsReadable = readable;
        host->columnHeight = 100;
        host->frameBottom = 400;
        host->distanceToFrameEnd = 500;
        goxTable reference = table(1, 3);
        const double heights[] = {150, 10, 10};
        for (size_t r = 0; r < 3; ++r)
            reference.fRows[r].fHeight = {3, heights[r], false};
        auto ref = tag(reference, 0);
        auto text = tables.text(first);
        const size_t alerts = alertCount();
        factory.sequences.calls.clear();
        host->calls.clear();
        EXPECT_TRUE(ref->continuePlace(goxTableRef::kMounting, text.get()));
        EXPECT_EQ(host->callsOf("appendRows"), (std::vector<std::string>{"appendRows 0 2", "appendRows 2 3"}));
        EXPECT_EQ(alertCount(), alerts + (readable ? 1 : 0)) << readable;
        EXPECT_EQ(factory.sequences.calls.front(), "begin 0xa7a00kKOVALogicTableRefCmdKey abortable");
        EXPECT_EQ(factory.sequences.calls.back(), "close");
        host->parts.clear();
    }
}

// Parts laid into frames by the doubles: one frame of its own on the page, the table's parts
// inserted through the story.
class LaidMountLoop : public MountLoop {
protected:
    void SetUp() override
    {
        MountLoop::SetUp();
        tables.layTables(lone);
        tables.rollBackWith(factory.sequences);
    }
    // The first part of the table, rows of it placed, pending on a new tag.
    std::unique_ptr<goxTableRef> placeFirst(const goxTable& value, unsigned long rows)
    {
        auto ref = std::make_unique<goxTableRef>(host->tag, nullptr);
        ref->getFilteredTable() = goxFilteredTable(value);
        auto text = tables.text(only);
        ref->setPendingTableItem(
            text->getPageItemTextHelper()->insertTableFragment(value, host->tag, 1, rows, rows == value.fRows.size(), 1),
            rows);
        return ref;
    }
    // Takes the laid parts out of the frame.
    void clearFrame()
    {
        for (const auto& laid : tables.laid())
            for (host::UID uid : laid->parts)
                if (Frame* part = store.find(uid))
                    part->exists = false;
    }
    static goxTable rowsOf(const std::vector<double>& heights)
    {
        goxTable value = serverPlugin(1, heights.size());
        for (size_t r = 0; r < heights.size(); ++r)
            value.fRows[r].fHeight = {3, heights[r], false};
        return value;
    }

    std::shared_ptr<Story> lone = std::make_shared<Story>(L"X");
    Frame& only = tables.addText(lone, 0, 0, 0, 100, 120);
};

// Every turn answered "continue" with one more row places a part and asks again from within
// the turn: the 50th nested turn only logs, and the count of open turns goes back, so that the
// next turn runs.
TEST_F(LaidMountLoop, TheFiftiethNestedTurnLogsOnceAndPlacesNothing)
{
    auto ref = placeFirst(rowsOf({12}), 1);
    goxTableMount::Response previous;
    previous.state = L"again";
    previous.action = goxTableRef::kContinueWithThis;
    ref->setMountResponse(previous);
    auto text = tables.text(only);
    const int asked = calls("tableMount");
    CachedLog log;
    EXPECT_FALSE(ref->continuePlace(goxTableRef::kMounting, text.get()));
    EXPECT_EQ(log.count("Call count passed 50 - ignoring"), 1u);
    EXPECT_EQ(calls("tableMount") - asked, 50);
    EXPECT_EQ(tables.laid().size(), 1u + 49u);

    ref->setMountResponse(goxTableMount::Response());
    EXPECT_TRUE(ref->callMountPlugin(text.get(), goxTableRef::kMounting, false));
    EXPECT_EQ(log.count("Call count passed 50"), 1u);
    EXPECT_EQ(ref->getMountResponse().action, goxTableRef::kDone);
    EXPECT_EQ(ref->getPendingTableItem(), nullptr);
}

// Rows of 50 points added one group at a time below the first in a frame 120 (or 150) high: a
// group that leaves the space below negative is rolled back to its mark, unless an update has
// the table in its last frame, where the rest goes in as overset with its alert; a group that
// ends exactly at the frame's bottom stays.
TEST_F(LaidMountLoop, AGroupThatDoesNotFitIsRolledBackUnlessUpdatingTheLastFrame)
{
    const struct {
        goxTableRef::MountState state;
        double frameBottom;
        size_t rows;
        bool rolledBack;
        bool overset;
    } cases[] = {
        {goxTableRef::kMounting, 120, 2, true, false},
        {goxTableRef::kMounting, 150, 3, false, false},
        {goxTableRef::kUpdating, 120, 4, false, true},
    };
    for (const auto& c : cases) {
        auto ref = placeFirst(rowsOf({50, 50, 50, 50}), 1);
        const std::shared_ptr<TableHost> laid = tables.laid().back();
        laid->limitsReadable = true;
        laid->frameBottom = c.frameBottom;
        laid->columnHeight = 720;
        auto text = tables.text(only);
        factory.sequences.calls.clear();
        const size_t alerts = alertCount();
        EXPECT_EQ(ref->continuePlace(c.state, text.get()), c.overset) << c.frameBottom;
        EXPECT_EQ(laid->rows(), static_cast<int>(c.rows)) << c.state << " " << c.frameBottom;
        const auto& calls = factory.sequences.calls;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "rollback 1"), c.rolledBack ? 1 : 0);
        EXPECT_EQ(alertCount(), alerts + (c.overset ? 1 : 0));
        EXPECT_EQ(ref->getPendingTableItem() == nullptr, c.overset);
        if (!c.overset) {
            EXPECT_EQ(ref->getRowsPlaced(), c.rows);
        }
        // The frame is back at its own bottom.
        EXPECT_EQ(only.b, 120);
        clearFrame();
    }
}

// Retry in a new column over a laid part whose rows add up exactly to the page column (ten rows
// of 72 points, 254 mm): refused with the alert.
TEST_F(LaidMountLoop, RetryNextWithALaidPartAsHighAsTheColumn)
{
    only.b = 720;
    auto ref = placeFirst(rowsOf(std::vector<double>(10, 72)), 10);
    goxTableMount::Response previous;
    previous.state = L"retryNext";
    previous.action = goxTableRef::kContinueWithThis;
    ref->setMountResponse(previous);
    auto text = tables.text(only);
    const size_t alerts = alertCount();
    EXPECT_TRUE(ref->callMountPlugin(text.get(), goxTableRef::kMounting, false));
    EXPECT_EQ(ref->getMountResponse().state, L"Server asked for next but table is full page height");
    EXPECT_EQ(alertCount(), alerts + 1);
    EXPECT_EQ(ref->getPendingTableItem(), nullptr);
}

}  // namespace goxTableRefLoopTest
