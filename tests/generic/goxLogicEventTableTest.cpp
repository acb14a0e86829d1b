// The hub's table values: scripts read a table as "FilteredTable" XML and answer through
// "tablePluginXML" while beforeTableMount or performTableMountPlugin runs, and nowhere else.
#include <gtest/gtest.h>

#include "goxFilteredTable.h"
#include "goxKOVALogicEvent.h"
#include "goxPageItem.h"
#include "support/CachedLog.h"
#include "support/LogicEventDoubles.h"

namespace goxLogicEventTableTest {

using kovatest::EventObserverDouble;
using kovatest::EventPlatformDouble;
using kovatest::ValueHandlerDouble;

goxKOVALogicEvent& hub()
{
    return goxKOVALogicEvent::it();
}

// Two columns and one row, with mount plug-in data.
goxTable sizeChart()
{
    goxTable table;
    table.fTableType = goxAttribID(L"SizeChart", 0, goxTransformation::ID());
    table.fColumns.resize(2);
    table.fRows.resize(1);
    table.fRows[0].fCells.resize(2);
    table.fRows[0].fCells[0].fContent = L"S";
    table.fMountPluginData = L"columns=2";
    return table;
}

const std::wstring kFilterSecond = L"<FilteredTable useScriptMountPlugin=\"1\" action=\"3\"><FilteredColumn />"
                                   L"<FilteredColumn isFiltered=\"1\" /></FilteredTable>";

TEST(LogicEventTable, BeforeTableMountHandsBackOnlyTheScriptFlag)
{
    EventPlatformDouble platform;
    std::wstring xml, data;
    bool taken = false;
    platform.script = [&](goxKOVALogicEvent& h) {
        xml = h.getValue(goxKOVALogicEvent::TABLE_PLUGIN_XML);
        data = h.getValue(goxKOVALogicEvent::TABLE_PLUGIN_DATA);
        taken = h.setValue(goxKOVALogicEvent::TABLE_PLUGIN_XML, kFilterSecond);
    };
    goxTable table = sizeChart();
    hub().beforeTableMount(table);
    EXPECT_EQ(xml, L"<FilteredTable tableType=\"SizeChart\" ><FilteredColumn /><FilteredColumn />"
                   L"<FilteredRow ><Cell content=\"S\" /><Cell /></FilteredRow></FilteredTable>");
    EXPECT_EQ(data, L"columns=2");
    EXPECT_TRUE(taken);
    // The flag came back; the filter applied to the copy only.
    EXPECT_TRUE(table.fUseMountPlugin);
    EXPECT_EQ(table.fColumns.size(), 2u);
    // After the event the values are no longer the table's.
    EXPECT_EQ(hub().getValue(goxKOVALogicEvent::TABLE_PLUGIN_XML), L"");
}

// The flag reaches the table only through an answer with "1"; without one it stays as it was.
TEST(LogicEventTable, TheScriptFlagNeedsOne)
{
    EventPlatformDouble platform;
    std::wstring answer;
    platform.script = [&](goxKOVALogicEvent& h) {
        if (!answer.empty())
            h.setValue(goxKOVALogicEvent::TABLE_PLUGIN_XML, answer);
    };
    const struct {
        bool before;
        const wchar_t* answer;
        bool after;
    } cases[] = {
        {false, L"", false},
        {true, L"", true},
        {false, L"<FilteredTable useScriptMountPlugin=\"true\" />", false},
        {false, L"<FilteredTable useScriptMountPlugin=\"1\" />", true},
        {true, L"<FilteredTable />", true},
    };
    for (const auto& c : cases) {
        answer = c.answer;
        goxTable table = sizeChart();
        table.fUseMountPlugin = c.before;
        hub().beforeTableMount(table);
        EXPECT_EQ(table.fUseMountPlugin, c.after) << c.answer;
    }
}

// During performTableMountPlugin the caller's filtered table takes the answer: its response gets
// the action and the filtered table. A value handler and the host come first and last as for
// any name.
TEST(LogicEventTable, PerformTableMountPluginAnswersIntoTheCallersTable)
{
    EventPlatformDouble platform;
    EventObserverDouble observer;
    ValueHandlerDouble handler;
    hub().addValueHandler(&handler);
    goxPageItem item(static_cast<goxPageItemHelper*>(nullptr));
    goxPageItem* seenItem = nullptr;
    std::wstring xmlSeenByObserver;
    observer.action = [&](goxKOVALogicEvent& h) {
        seenItem = h.getPageItem();
        xmlSeenByObserver = h.getValue(goxKOVALogicEvent::TABLE_PLUGIN_XML);
    };
    platform.script = [&](goxKOVALogicEvent& h) { h.setValue(goxKOVALogicEvent::TABLE_PLUGIN_XML, kFilterSecond); };

    goxFilteredTable filtered(sizeChart());
    goxTableMount::Response response;
    goxTableMount::Request request;
    request.colWidths = {10, 10};
    filtered.setMountInfo(request, &response);
    hub().performTableMountPlugin(&item, filtered);
    EXPECT_EQ(seenItem, &item);
    EXPECT_NE(xmlSeenByObserver.find(L"<FilteredColumn partColumnNumber=\"1\" />"), std::wstring::npos);
    EXPECT_EQ(response.action, 3);
    EXPECT_EQ(response.table.fColumns.size(), 1u);
    EXPECT_EQ(filtered.getTable().fColumns.size(), 1u);
    EXPECT_EQ(hub().getPageItem(), nullptr);

    // A value handler that takes the name keeps the answer from the table.
    handler.values[goxKOVALogicEvent::TABLE_PLUGIN_XML] = L"mine";
    goxFilteredTable other(sizeChart());
    hub().performTableMountPlugin(&item, other);
    EXPECT_EQ(other.getTable().fColumns.size(), 2u);
    EXPECT_EQ(handler.values[goxKOVALogicEvent::TABLE_PLUGIN_XML], kFilterSecond);
    hub().removeValueHandler(&handler);
}

// Outside a table event the names belong to nobody: the host may answer them, else they read
// empty and setting them changes nothing.
TEST(LogicEventTable, OutsideATableEventTheNamesGoOn)
{
    EventPlatformDouble platform;
    std::wstring inOtherEvent = L"unset";
    platform.script = [&](goxKOVALogicEvent& h) {
        inOtherEvent = h.getValue(goxKOVALogicEvent::TABLE_PLUGIN_XML);
        EXPECT_TRUE(h.setValue(goxKOVALogicEvent::TABLE_PLUGIN_XML, kFilterSecond));
    };
    hub().afterSetRowData(nullptr, 3);
    EXPECT_EQ(inOtherEvent, L"");
    EXPECT_EQ(hub().getValue(goxKOVALogicEvent::TABLE_PLUGIN_DATA), L"");
    platform.values[goxKOVALogicEvent::TABLE_PLUGIN_DATA] = L"host's";
    EXPECT_EQ(hub().getValue(goxKOVALogicEvent::TABLE_PLUGIN_DATA), L"host's");
    EXPECT_TRUE(hub().setValue(goxKOVALogicEvent::TABLE_PLUGIN_DATA, L"x"));
    EXPECT_EQ(platform.values[goxKOVALogicEvent::TABLE_PLUGIN_DATA], L"x");
}

}  // namespace goxLogicEventTableTest
