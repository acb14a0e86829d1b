// The table page item over host table doubles: rows and columns sized in runs, header and
// footer runs, the parts of a plug-in table, space usage, template application, adjusting and
// version clearing.
#include <gtest/gtest.h>

#include "goxKOVALogicEvent.h"
#include "goxPageFactory.h"
#include "goxPageItemTable.h"
#include "goxTableRef.h"
#include "support/CachedLog.h"
#include "support/LogicEventDoubles.h"
#include "support/TableHelperDouble.h"

namespace goxPageItemTableTest {

using namespace kovatest;
using Strings = std::vector<std::string>;

// Wraps the attribute text unescaped, so a caller must escape quotes or markup inside a value
// first. Empty keys give a tag without attributes, which the tests below use for a cell-wise
// table.
goxXMLElement tag(const std::wstring& keys)
{
    goxXMLElement element;
    element.setString(L"<KOVATABLE " + keys + L"/>");
    return element;
}

// The height is in unit 3, like the column widths. Type 1 marks a header row and 99 a footer row;
// a height of 0 leaves the host's row height alone.
goxTable::Row row(double height, int32_t type = 0, int cells = 1, bool noGrow = false)
{
    goxTable::Row r;
    r.fHeight = {3, height, noGrow};
    r.fType = type;
    r.fCells.resize(static_cast<size_t>(cells));
    return r;
}

goxTable::Column column(double width)
{
    goxTable::Column c;
    c.fWidth = {3, width, false};
    return c;
}

// Each call to make adds another table to the same story and points host and part at it. A test
// that makes two items therefore reaches only the newer one's calls, alerts and box through these
// members.
class TableItem : public ::testing::Test {
protected:
    // A table of `rows` host rows (height 7 each) in one part of one frame.
    std::unique_ptr<goxPageItemTable> make(size_t rows, const std::wstring& keys = L"TT=\"TechSpecs\" O=\"P100\" OT=\"Product\"")
    {
        host = tables.addTable(tag(keys), story);
        host->setRows(std::vector<double>(rows, 7.0));
        for (auto& cells : host->cells)
            cells.resize(1);
        // The numbers are left, top, right and bottom. The bottom of 220 is what the adjust and
        // split tests expect to find again after a change is taken back.
        part = &tables.addPart(host, text, 10, 20, 110, 220);
        return tables.table(*part);
    }

    // The member order matters: factory and tables take the store in their initialisers, and text
    // is built from tables and story, so each must come after what it uses.
    FrameStore store;
    PageFactoryDouble factory{store};
    Tables tables{store};
    std::shared_ptr<Story> story = std::make_shared<Story>();
    Frame& text = tables.addText(story, 0, 0, 0, 300, 400);
    std::shared_ptr<TableHost> host;
    Frame* part = nullptr;
};

TEST_F(TableItem, RowsAreResizedInRunsOfEqualHeight)
{
    // Run ends are exclusive. Rows 0 and 1 share height 10 and become "0 2"; row 2 asks for 0,
    // which closes the run without a resize, and row 3 starts a new one as "3 4".
    auto item = make(4);
    host->contentHeights = {0, 14, 0, 0};  // row 1's content grows it by 4
    host->rowHeights[2] = 9;               // row 2 keeps the host's height
    goxTable table;
    table.fRows = {row(10), row(10), row(0), row(10)};
    // The sum takes what the host ends up with: 10 and 10, the kept 9, another 10, and the 4 by
    // which row 1's content of 14 exceeds its 10, so 43.
    const double height = item->setRowData(table, host->tag, 0, 4);
    EXPECT_EQ(host->callsOf("resize"), (Strings{"resize rows 0 2 10 grow", "resize rows 3 4 10 grow"}));
    EXPECT_DOUBLE_EQ(height, 10 + 10 + 9 + 10 + 4);

    // A change of unit or of the no-grow flag closes a run; fixed rows measure no growth.
    auto other = make(3);
    // All three contents want 30. The two fixed rows still count 10 each, while row 2 may grow and
    // adds 20 to its 10, giving 50.
    host->contentHeights = {30, 30, 30};
    table.fRows = {row(10, 0, 1, true), row(10, 0, 1, true), row(10)};
    table.fRows[2].fHeight.fUnit = 1;
    EXPECT_DOUBLE_EQ(other->setRowData(table, host->tag, 0, 3), 10 + 10 + 10 + 20);
    EXPECT_EQ(host->callsOf("resize"), (Strings{"resize rows 0 2 10 fixed", "resize rows 2 3 10 grow"}));
}

TEST_F(TableItem, HeaderAndFooterRuns)
{
    // The calls are listed by kind, headers before footers, and not in the order in which they
    // were made. The alerts are those the host raises for refused runs.
    struct Case {
        std::vector<int32_t> types;
        Strings calls;
        Strings alerts;
    };
    // What ends the header decides about later header rows. After the plain row 2 in the first
    // case, row 3 is dropped; after the footer row 1 in the third case, row 2 becomes a run of its
    // own, which is refused because it does not start at row 0.
    const Case cases[] = {
        // Rows 0, 1 and 3 typed as headers: the header is rows 0-1, row 3 is ignored.
        {{1, 1, 0, 1, 0}, {"setHeader 0 1"}, {}},
        // A header that does not start at row 0 is refused by the host.
        {{0, 0, 1, 1, 0}, {"setHeader 2 3"}, {"0xa7a00kKOVATableHeaderInvalid"}},
        // A footer after header rows sets the header at once; a later header row starts a second run.
        {{1, 99, 1, 0}, {"setHeader 0 0", "setHeader 2 2", "setFooter 1 1"},
         {"0xa7a00kKOVATableHeaderInvalid", "0xa7a00kKOVATableFooterInvalid"}},
        {{0, 0, 99, 99}, {"setFooter 2 3"}, {}},
        {{0, 0, 0}, {}, {}},
    };
    for (const Case& c : cases) {
        // A fresh table for each case keeps the recorded calls and alerts of the case before out
        // of the comparison.
        auto item = make(c.types.size());
        goxTable table;
        for (int32_t type : c.types)
            table.fRows.push_back(row(10, type));
        item->setRowData(table, host->tag, 0, c.types.size());
        // Collects the header calls first and appends the footer calls, matching the grouping of
        // the expected lists.
        Strings runs = host->callsOf("setHeader");
        for (const std::string& footer : host->callsOf("setFooter"))
            runs.push_back(footer);
        EXPECT_EQ(runs, c.calls);
        EXPECT_EQ(host->alerts, c.alerts);
    }
}

TEST_F(TableItem, EachRowRaisesItsEventAfterItsCellsAndKeepsWithNext)
{
    auto item = make(2);
    // Row 0 of the host needs two cells to match the two cells of the table's first row.
    host->cells[0].resize(2);
    EventObserverDouble observer;
    std::vector<size_t> cellsFilledAtEvent;
    // Counts over the whole table at each event, so the numbers are running totals: 2 once row 0
    // is filled, then 3 with the single cell of row 1. An event raised before its row was filled
    // would show a smaller number.
    observer.action = [&](goxKOVALogicEvent&) {
        size_t filled = 0;
        for (const auto& cells : host->cells)
            for (const TableCell& cell : cells)
                filled += std::count(cell.story->calls.begin(), cell.story->calls.end(), "setTableCellData");
        cellsFilledAtEvent.push_back(filled);
    };
    goxTable table;
    table.fRows = {row(10, 0, 2), row(10)};
    // Only row 0 has the flag, and the single expected setKeepNext call shows that a row without
    // it causes no call.
    table.fRows[0].fKeepWithNext = true;
    item->setRowData(table, host->tag, 0, 2);
    EXPECT_EQ(cellsFilledAtEvent, (std::vector<size_t>{2, 3}));
    EXPECT_EQ(host->callsOf("setKeepNext"), Strings{"setKeepNext 0"});

    // A fragment appends its rows first and finishes the table when done.
    host->calls.clear();
    // The calls were cleared just before, so the first entry belongs to this fragment. The rows
    // have to be appended before their data can be set, and tableDone must come after everything
    // else.
    item->addToTableFragment(table, host->tag, 0, 1, true);
    EXPECT_EQ(host->calls.front(), "appendRows 0 1");
    EXPECT_EQ(host->calls.back(), "tableDone");
}

TEST_F(TableItem, ColumnsAreResizedInRunsAndOnlyTheLastRunLosesTheRuleAllowance)
{
    struct Case {
        std::vector<double> widths;
        Strings calls;
    };
    // The allowance of 1 comes off the run still open at the last column: 30 becomes 29. In the
    // second case a column of width 0 ends the table, its run is already closed, and 20 stays. In
    // the third the run of two columns gets one reduced width, 19.
    const Case cases[] = {
        {{20, 20, 0, 30}, {"resize columns 0 2 20 grow", "resize columns 3 4 29 grow"}},
        {{20, 20, 0}, {"resize columns 0 2 20 grow"}},
        {{10, 20, 20}, {"resize columns 0 1 10 grow", "resize columns 1 3 19 grow"}},
        {{0, 0}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        auto item = make(1);
        goxTable table;
        for (double w : c.widths)
            table.fColumns.push_back(column(w));
        // The same allowance applies to every case, also to those without any width to set, where
        // no resize may be made at all.
        table.fRuleWidthAdjustment = 1;
        item->setColumnSizes(table);
        EXPECT_EQ(host->callsOf("resize"), c.calls);
    }
}

TEST_F(TableItem, MinimumHeightIsTheTallestRow)
{
    // No rows and no helpers both give 0. With rows the answer is the maximum, 12 of 4, 12 and 8,
    // and not their sum of 24.
    auto empty = make(0);
    EXPECT_EQ(empty->getMinHeight(), 0.0);
    auto item = make(3);
    host->rowHeights = {4, 12, 8};
    EXPECT_EQ(item->getMinHeight(), 12.0);
    EXPECT_EQ(goxPageItemTable(nullptr, nullptr).getMinHeight(), 0.0);
}

TEST_F(TableItem, APlugInTableListsItsPartsInStoryOrder)
{
    // The plug-in name travels inside the placed table value, so the item has to read it back from
    // the PV attribute of the tag. The value is escaped because it sits in a quoted attribute.
    goxTable placed;
    placed.fColumns = {column(10)};
    placed.fRows = {row(10)};
    placed.fMountPlugin = L"SizeChartMounter";
    const std::wstring keys = L"TT=\"SizeChart\" O=\"P101\" OT=\"Product\" PV=\"" +
                              goxXMLElement::toEntity(placed.toString()) + L"\"";
    // Three frames of the story, each holding one table anchored with the tag.
    Frame& second = tables.addText(story, 1, 0, 400, 300, 800);
    Frame& third = tables.addText(story, 2, 0, 800, 300, 1200);
    std::vector<Frame*> parts;
    // Each frame gets a host table of its own with the same tag. The parts are linked only by that
    // tag and the story, which is what the item must search.
    for (Frame* frame : {&text, &second, &third}) {
        auto table = tables.addTable(tag(keys), story);
        parts.push_back(&tables.addPart(table, *frame, frame->l, frame->t, frame->r, frame->t + 50));
    }
    std::vector<goxPageItemIDData> expected;
    for (Frame* p : parts)
        expected.push_back(store.idOf(p->uid));
    // Every part reports the same full list, whichever one is asked, but only the first says it is
    // to be processed. This way a table spread over three frames is handled once.
    for (size_t i = 0; i < parts.size(); ++i) {
        auto item = tables.table(*parts[i]);
        EXPECT_EQ(item->getPageItemDataList(), expected);
        EXPECT_EQ(item->isTableToProcess(goxTableRef(tag(keys), nullptr)), i == 0) << i;
    }

    // A one-part plug-in table, and a table without plug-in, process themselves.
    auto single = std::make_shared<Story>();
    // The table goes into a separate story, since in the shared one it would be found as a further
    // part of the three above.
    Frame& only = tables.addText(single, 0, 400, 0, 700, 400);
    Frame& onlyPart = tables.addPart(tables.addTable(tag(keys), single), only, 400, 0, 700, 50);
    EXPECT_TRUE(tables.table(onlyPart)->isTableToProcess(goxTableRef(tag(keys), nullptr)));
    // This table lies in the same story as the plug-in parts and still processes itself, because
    // its tag names no plug-in.
    EXPECT_TRUE(make(1)->isTableToProcess(goxTableRef(tag(L"TT=\"TechSpecs\""), nullptr)));

    // Without the story the list is the part itself, with an error.
    auto lonely = make(1, keys);
    // Taking the story away from the host makes the search fail, and the item falls back on its
    // own id.
    host->story = nullptr;
    CachedLog log;
    EXPECT_EQ(lonely->getPageItemDataList(), std::vector<goxPageItemIDData>{store.idOf(part->uid)});
    EXPECT_EQ(log.count("Table not found in frame list - how did this happen???"), 1u);
}

TEST_F(TableItem, SpaceUsageOfATableAndTheObjectItsCellsShare)
{
    auto item = make(1);
    goxSpaceUsageModel::FrameInfo frame;
    // The object comes from O and OT and the attribute from TT of the tag that make uses by
    // default.
    item->getSpaceUsage(frame);
    ASSERT_EQ(frame.fUsages.size(), 1u);
    EXPECT_EQ(frame.fUsages[0].fType, 4);
    EXPECT_EQ(frame.fUsages[0].fObject, goxKOVAObjectRef(L"P100", L"Product"));
    EXPECT_EQ(frame.fUsages[0].fAttribute.getID(), L"TechSpecs");
    EXPECT_EQ(frame.fUsages[0].fRects.size(), 1u);

    // A table squeezed to a point did not fit: an overset entry instead.
    part->box(50, 60, 50, 60);
    goxSpaceUsageModel::FrameInfo squeezed;
    item->getSpaceUsage(squeezed);
    EXPECT_TRUE(squeezed.fUsages.empty());
    ASSERT_EQ(squeezed.fOversets.size(), 1u);
    EXPECT_EQ(squeezed.fOversets[0].fType, 4);
    EXPECT_EQ(squeezed.fOversets[0].fObject, goxKOVAObjectRef(L"P100", L"Product"));

    // A cell's usage takes the object all its references name.
    struct Case {
        std::vector<std::wstring> objects;
        std::wstring common;
    };
    // The order of the references counts. A first reference without object gives way to the A
    // after it, but an empty one after A clears the result, as B does. A single reference yields
    // no common object.
    const Case cases[] = {
        {{L"A", L"A"}, L"A"}, {{L"A", L"B"}, L""}, {{L"", L"A"}, L"A"}, {{L"A", L""}, L""}, {{L"A"}, L""},
    };
    for (const Case& c : cases) {
        auto table = make(1);
        TableCell& cell = host->cells[0][0];
        cell.reportsUsage = true;
        for (const std::wstring& object : c.objects) {
            goxReference reference;
            if (!object.empty())
                reference.object = goxKOVAObjectRef(object, L"Product");
            cell.content.addReference(reference);
        }
        goxSpaceUsageModel::FrameInfo info;
        table->getSpaceUsage(info);
        // Entry 0 is the table's own usage and entry 1 the one from the cell.
        ASSERT_EQ(info.fUsages.size(), 2u);
        EXPECT_EQ(info.fUsages[1].fObject.getObjectID(), c.common) << c.objects.size();
    }

    // A cell-wise table records nothing, and its cells are not asked.
    auto cellWise = make(1, L"");
    host->cells[0][0].reportsUsage = true;
    goxSpaceUsageModel::FrameInfo none;
    cellWise->getSpaceUsage(none);
    EXPECT_TRUE(none.fUsages.empty() && none.fOversets.empty());
}

TEST_F(TableItem, ACellWiseTemplateStopsAtTheFirstCellThatDoesNotAnswerOne)
{
    // Both 0 and 2 stop the walk and become the answer of the table. The cell of row 1 is still
    // asked, the cell of row 2 is not.
    for (const int answer : {0, 2}) {
        auto item = make(3, L"");
        host->cells[1][0].applyAnswer = answer;
        goxPageItem::ApplyCache cache;
        // Starts at 9 so that the 0 checked below can only come from the call itself.
        unsigned long count = 9;
        EXPECT_EQ(item->applyToTemplate(goxPlaceData(), false, cache, &count, nullptr), answer);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(host->cells[0][0].story->calls, Strings{"applyToTemplate"});
        EXPECT_EQ(host->cells[1][0].story->calls, Strings{"applyToTemplate"});
        EXPECT_TRUE(host->cells[2][0].story->calls.empty());
    }
    goxPageItem::ApplyCache cache;
    // When every cell answers 1 the table does too, and the count pointer may be null.
    EXPECT_EQ(make(2, L"")->applyToTemplate(goxPlaceData(), false, cache, nullptr, nullptr), 1);
}

TEST_F(TableItem, AdjustingNeedsTheFitHeightFlag)
{
    auto item = make(1);
    // Without the flag the host is not even asked to fit the table.
    EXPECT_FALSE(item->adjust(50, nullptr));
    EXPECT_TRUE(host->callsOf("adjust").empty());

    goxKOVAPageItemDataHolder data;
    data.fitHeightToContent = true;
    part->setData(data);
    // The flag is now set, so the lock alone is what keeps the host from being called.
    part->frameLocked = true;
    CachedLog log;
    item->adjust(50, nullptr);
    EXPECT_EQ(log.count("goxPageItemTable::adjust ignored - frame cannot move"), 1u);
    EXPECT_TRUE(host->callsOf("adjust").empty());

    // Nothing overset: the host's fitting is taken back.
    part->frameLocked = false;
    host->oversetState = 0;
    // The host is called with 50 this time, yet the answer is false and the bottom is 220 again,
    // as nothing had been overset.
    EXPECT_FALSE(item->adjust(50, nullptr));
    EXPECT_EQ(host->callsOf("adjust"), Strings{"adjust 50"});
    EXPECT_EQ(part->b, 220);
}

TEST_F(TableItem, ErasingTheVersionRemovesOnlyVO)
{
    auto item = make(1, L"TT=\"TechSpecs\" VO=\"V-100\" W=\"Main\" C=\"1\"");
    // The cells are told as well, since they can carry versions of their own. W and TT must
    // survive in the tag.
    item->eraseVersionInformation();
    EXPECT_FALSE(host->tag.hasAttrKey(L"VO"));
    EXPECT_EQ(host->tag.getAttrValue(L"W"), L"Main");
    EXPECT_EQ(host->tag.getAttrValue(L"TT"), L"TechSpecs");
    EXPECT_EQ(host->cells[0][0].story->calls, Strings{"eraseVersionInformation"});
    // Without a version the stored tag is not written.
    host->calls.clear();
    // The first call already removed VO, so this second one finds nothing to erase and must not
    // store the tag again.
    item->eraseVersionInformation();
    EXPECT_TRUE(host->callsOf("setXMLElement").empty());
}

TEST_F(TableItem, ATrialSplitPutsTheBottomBack)
{
    auto item = make(2);
    goxKOVAPageItemDataHolder data;
    // Splitting has to be allowed in the part's data before canSplit can answer true.
    data.setCanSplit(1);
    part->setData(data);
    double at = 100;
    EXPECT_TRUE(item->canSplit(&at, false));
    host->splitRefused = true;
    EXPECT_FALSE(item->canSplit(&at, false));
    // The second trial again records 100, so the first one left the caller's position unchanged.
    EXPECT_EQ(host->callsOf("createSplitPart"), (Strings{"createSplitPart 100 trial", "createSplitPart 100 trial"}));
    EXPECT_EQ(part->b, 220);
    // No part from the host: no split, the bottom back where it was.
    EXPECT_EQ(item->split(100), nullptr);
    EXPECT_EQ(part->b, 220);
}

TEST_F(TableItem, TheCellThatTakesTheRangeGivesItsHelpers)
{
    // The cells are tried in turn; the one in row 1 accepts and fills both helpers, and the text
    // read through them shows that they belong to that cell.
    auto item = make(3, L"");
    host->cells[1][0].takesRange = true;
    host->cells[1][0].story->append(L"second");
    std::unique_ptr<goxPageItemHelper> helper;
    std::unique_ptr<goxPageItemTextHelper> textHelper;
    ASSERT_TRUE(item->mutateToTextRangeInline(0, 3, helper, textHelper));
    ASSERT_NE(textHelper, nullptr);
    EXPECT_NE(helper, nullptr);
    EXPECT_EQ(textHelper->getText(0, 6, false), L"second");
    // With no cell taking the range the call answers false, so a caller must check the answer
    // before using the helpers.
    host->cells[1][0].takesRange = false;
    EXPECT_FALSE(item->mutateToTextRangeInline(0, 3, helper, textHelper));
}

}  // namespace goxPageItemTableTest
