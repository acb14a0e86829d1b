// The table page item's queries, update data and cell updates over the table doubles: which
// requests a table adds for an update, what it reports for the comparison, the table value the
// placed cells hold, the map from page cells to server cells and the two ways of updating cells.
#include <gtest/gtest.h>

#include "goxFrameUpdateData.h"
#include "goxPageFactory.h"
#include "goxPageItemTable.h"
#include "goxQueryHolder.h"
#include "goxTableRef.h"
#include "support/CachedLog.h"
#include "TableTestSupport.h"
#include "support/TableHelperDouble.h"

namespace goxPageItemTableUpdateTest {

using namespace kovatest;
using namespace tabletest;
using Strings = std::vector<std::string>;
using Position = goxPageItemTable::CellPosition;

// The table requests (by table type) of the holder's requests.
size_t tableRequests(const goxQueryHolder& query, const std::wstring& type = L"TechSpecs")
{
    size_t n = 0;
    for (const goxObjectDetailRequest& request : query.getQueryRequests()) {
        // The selector is null for a request that does not ask for object details, so it is tested
        // before its tables are read.
        const goxObjectDetailSelector* selector = request.setGetObjectDetails();
        if (selector && selector->tables.count(attr(type)))
            ++n;
    }
    return n;
}

// Places a table of given cells and hands out its page item. The base fixture supplies host, part,
// story and tables; as in make, they describe the table placed last.
class TableCells : public PlacedTableTest {
protected:
    // A placed table whose host cells hold the given cell values, one vector per row.
    std::unique_ptr<goxPageItemTable> make(const std::vector<std::vector<Cell>>& rows,
                                           const std::wstring& keys = L"TT=\"TechSpecs\" O=\"P100\" OT=\"Product\" C=\"1\"")
    {
        return tables.table(place(rows, keys));
    }
    // Calls are recorded in two places, on the host for the table and on each cell's story. Both
    // are emptied so that a second update in the same test can be checked alone.
    void clearCalls()
    {
        host->calls.clear();
        for (auto& row : host->cells)
            for (TableCell& c : row)
                c.story->calls.clear();
    }
};

TEST_F(TableCells, UpdateQueryAsksForTheTableOnlyWhenOptionsSelectItsTypeAndObject)
{
    // The object option is compared with the mount object in the frame's place data and not with
    // the O of the tag. In the last case the tag still names P100, but without a mount object in
    // the frame no request is added.
    goxKOVAPlaceDataHolder place;
    place.autopageMountObject = goxKOVAObjectRef(L"P100", L"Product");
    struct Case {
        const char* name;
        std::set<goxAttribID> tables;
        goxKOVAObjectRef object;
        bool frameHasMountObject;
        size_t requests;
    };
    const Case cases[] = {
        {"all tables", {}, {}, true, 1},
        {"its type", {attr(L"TechSpecs")}, {}, true, 1},
        {"another type", {attr(L"SizeChart")}, {}, true, 0},
        {"its object", {}, goxKOVAObjectRef(L"P100", L"Product"), true, 1},
        {"another object", {}, goxKOVAObjectRef(L"P200", L"Product"), true, 0},
        {"an object, frame without mount object", {}, goxKOVAObjectRef(L"P100", L"Product"), false, 0},
    };
    for (const Case& c : cases) {
        auto item = make({{cell(L"a")}, {cell(L"b")}});
        part->placeData = c.frameHasMountObject ? place.toString() : L"";
        goxUpdateOptions options;
        // An empty set stands for all tables, so the flag is derived from it; a case with a type
        // selects that type only.
        options.allTable = c.tables.empty();
        options.tables = c.tables;
        options.object = c.object;
        goxQueryHolder query;
        item->getUpdateQuery(query, options, false);
        EXPECT_EQ(tableRequests(query), c.requests) << c.name;
        // The cells are asked in every case.
        EXPECT_EQ(cellCalls(), (Strings{"0/0 getUpdateQuery", "1/0 getUpdateQuery"})) << c.name;
    }
}

TEST_F(TableCells, UpdateDataIsTheTagsEntryUnlessWrittenBackOrCellWise)
{
    // The value is written with entities here because it sits in an attribute. The entry must hand
    // it out decoded, as <table/>.
    auto item = make({{cell(L"a")}, {cell(L"b")}},
                     L"TT=\"TechSpecs\" O=\"P100\" OT=\"Product\" C=\"1\" W=\"Main\" PV=\"&lt;table/&gt;\"");
    goxQueryHolder query;
    const goxFrameUpdateData data = item->getUpdateData(query, false);
    size_t entries = 0;
    // The updates are grouped by object, so the entries are counted across all lists to prove
    // there is exactly one.
    for (const auto& [object, list] : data.updates)
        for (const goxFrameUpdateData::UpdateData& entry : list) {
            ++entries;
            EXPECT_EQ(entry.dataValue, L"<table/>");
            EXPECT_EQ(object.object, goxKOVAObjectRef(L"P100", L"Product"));
        }
    EXPECT_EQ(entries, 1u);
    EXPECT_EQ(tableRequests(query), 1u);
    // The table speaks for its cells here; asking them too would report the same content twice.
    EXPECT_TRUE(cellCalls().empty());

    // A write-back walks the cells, table-valued or not.
    goxQueryHolder writebackQuery;
    item->getUpdateData(writebackQuery, true);
    EXPECT_EQ(cellCalls(), (Strings{"0/0 getUpdateData", "1/0 getUpdateData"}));
    EXPECT_EQ(tableRequests(writebackQuery), 0u);

    // A tag without attributes gives no table value to report, so the cells are walked even though
    // this is not a write-back.
    auto cellWise = make({{cell(L"a")}}, L"");
    goxQueryHolder cellQuery;
    cellWise->getUpdateData(cellQuery, false);
    EXPECT_EQ(cellCalls(), (Strings{"0/0 getUpdateData"}));
}

TEST_F(TableCells, LaterPartsOfAPlugInTableAddNoUpdateData)
{
    // The placed value must name the plug-in, since only then are tables with the same tag in one
    // story taken as parts of one table.
    goxTable placed = table({{cell(L"a")}});
    goxTable::Column column;
    column.fWidth = {3, 10, false};
    placed.fColumns = {column};
    placed.fMountPlugin = L"SizeChartMounter";
    const std::wstring keys = L"TT=\"SizeChart\" O=\"P101\" OT=\"Product\" C=\"1\" W=\"Main\" PV=\"" +
                              goxXMLElement::toEntity(placed.toString()) + L"\"";
    Frame& second = tables.addText(story, 1, 0, 400, 300, 800);
    auto first = make({{cell(L"a")}}, keys);
    auto secondHost = tables.addTable(tag(keys), story);
    auto later = tables.table(tables.addPart(secondHost, second, 0, 400, 300, 450));

    // One query serves both parts, and the later part is asked first. Its count of 0 would be
    // hidden if the first part had already added its request.
    goxQueryHolder query;
    EXPECT_TRUE(later->getUpdateData(query, false).updates.empty());
    EXPECT_EQ(tableRequests(query, L"SizeChart"), 0u);
    EXPECT_EQ(first->getUpdateData(query, false).updates.size(), 1u);
    EXPECT_EQ(tableRequests(query, L"SizeChart"), 1u);
}

TEST_F(TableCells, CellsWithoutAttributeAreRequestedThroughThePseudoAttributes)
{
    // No rows are needed, because isUpdateRequested judges the cell it is given and not the cells
    // on the page.
    auto item = make({});
    goxReference image = reference(L"");
    // Reference type 2 makes this an image cell. Without an attribute name it is matched by the
    // asset pseudo attribute, while the text cell below is matched by the table text one.
    image.refType = 2;
    Cell imageCell = cell(L"", {image});
    Cell namedAsset = cell(L"", {reference(L"asset", L"P100", 2)});
    Cell textCell = cell(L"free", {reference(L"", L"")});
    struct Case {
        const char* name;
        Cell cell;
        goxUpdateOptions options;
        bool requested;
    };
    goxUpdateOptions tableText;
    // Each of these options selects a single attribute, so a true answer can only come from that
    // one.
    tableText.attributes = {goxAttribID::Factory::createTableText()};
    goxUpdateOptions assetContent;
    assetContent.assets = {goxAttribID::Factory::createAsset(goxAttribID::SourceRefID())};
    goxUpdateOptions otherAttribute;
    otherAttribute.attributes = {attr(L"attr.name")};
    // The two kinds do not mix: table text does not select an image, nor asset content a text. A
    // cell without references is not requested even under the widest options, and with several
    // references one selected is enough, wherever it stands.
    const Case cases[] = {
        {"text cell, table text selected", textCell, tableText, true},
        {"text cell, asset content selected", textCell, assetContent, false},
        {"image cell, asset content selected", imageCell, assetContent, true},
        {"image cell, table text selected", imageCell, tableText, false},
        {"image cell naming \"asset\"", namedAsset, assetContent, true},
        {"no references", cell(L"x"), goxUpdateOptions(true, true, true, -1, -1), false},
        {"second reference selected", cell(L"", {reference(L"attr.a"), reference(L"attr.name")}), otherAttribute,
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(item->isUpdateRequested(c.cell, c.options), c.requested) << c.name;
}

TEST_F(TableCells, TheTableFromThePageKeepsWalkOrderAndAppendsMissingRows)
{
    // Only the first cell refers to attr.a. That is enough to set requested for the table, but the
    // cells that were not selected, such as b, are still copied into the result.
    auto item = make({{cell(L"a", {reference(L"attr.a")}), cell(L"b")}, {cell(L"c")}});
    goxUpdateOptions options;
    options.attributes = {attr(L"attr.a")};
    bool requested = false;
    goxTable page = item->buildTableFromPage(options, requested);
    EXPECT_TRUE(requested);
    EXPECT_EQ(page.fTableType.getID(), L"TechSpecs");
    ASSERT_EQ(page.fRows.size(), 2u);
    ASSERT_EQ(page.fRows[0].fCells.size(), 2u);
    EXPECT_EQ(page.fRows[0].fCells[1].fContent, L"b");

    // requested is only ever set; nothing selected leaves it as the caller had it.
    goxUpdateOptions nothing;
    // Set beforehand to show that a call which selects nothing does not reset it. A caller can
    // thus gather the answer over several tables, but has to start it at false itself.
    requested = true;
    item->buildTableFromPage(nothing, requested);
    EXPECT_TRUE(requested);
    requested = false;
    item->buildTableFromPage(nothing, requested);
    EXPECT_FALSE(requested);
}

// The walk of a later part gives rows 2 and 3 only.
class PartCells : public TableHelperDouble {
public:
    using TableHelperDouble::TableHelperDouble;
    // Moves the walk of the host's two rows from 0 and 1 to 2 and 3, as if two rows lay in an
    // earlier part.
    int getIteratorRow() const override { return TableHelperDouble::getIteratorRow() + 2; }
};

TEST_F(TableCells, APartShowingRowsTwoAndThreeYieldsEmptyRowsBeforeThem)
{
    // Only the host and part that this call sets up are used; the item it returns is dropped, as
    // the test builds its own around the shifted walk.
    make({{cell(L"c")}, {cell(L"d")}});
    goxPageItemTable item(new PageItemHelperDouble(store, part->uid), new PartCells(store, host, part->uid));
    bool requested = false;
    const goxTable page = item.buildTableFromPage(goxUpdateOptions(), requested);
    // Two host rows give four table rows. The two empty ones in front keep the row index of the
    // table equal to the row number of the walk, so d is found at row 3.
    ASSERT_EQ(page.fRows.size(), 4u);
    EXPECT_TRUE(page.fRows[0].fCells.empty());
    EXPECT_TRUE(page.fRows[1].fCells.empty());
    EXPECT_EQ(page.fRows[3].fCells.at(0).fContent, L"d");
}

TEST_F(TableCells, PositionMapMatchesReferencesAndTheFirstServerCellWins)
{
    auto item = make({});
    // Each pair differs in one property only, value mode 2 against 3 and term property 4 against
    // 7, so a match that ignored the property would pick the wrong cell.
    goxReference byMode = reference(L"attr.price", L"P100", 1);
    byMode.attribute.setValueMode(2);
    goxReference otherMode = byMode;
    otherMode.attribute.setValueMode(3);
    goxReference byTerm = reference(L"attr.term", L"P100", 5);
    byTerm.attribute.setTermProperty(4);
    goxReference otherTerm = byTerm;
    otherTerm.attribute.setTermProperty(7);
    goxReference otherType = reference(L"attr.a", L"P100", 3);

    // The near misses stand before the right cells: the other mode at (1, 1) before (1, 2), the
    // other term at (2, 0) before (2, 1). The first cell's reference is repeated at (2, 2) to show
    // that the search stops at the first hit.
    const goxTable server = table({{cell(L"s00", {reference(L"attr.a")}), cell(L"s01")},
                                   {cell(L"s10"), cell(L"s11", {otherMode}), cell(L"s12", {byMode})},
                                   {cell(L"s20", {otherTerm}), cell(L"s21", {byTerm}), cell(L"s22", {reference(L"attr.a")})}});
    // Row 2 holds the cells that must stay unmatched: one differs in reference type, one in
    // object, and one has a second reference, so the whole list has to agree and not just its
    // start.
    const goxTable page = table({{cell(L"p00", {reference(L"attr.a")}, false), cell(L"p01")},
                                 {cell(L"p10", {byMode}), cell(L"p11", {byTerm}), cell(L"p12", {reference(L"attr.a")})},
                                 {cell(L"p20", {otherType}), cell(L"p21", {reference(L"attr.a", L"P200")}),
                                  cell(L"p22", {reference(L"attr.a"), reference(L"attr.b")})}});
    CachedLog log;
    const goxPageItemTable::CellPositionMap map = item->getCellPositionMap(page, server);
    const goxPageItemTable::CellPositionMap expected = {
        {Position{0, 0}, Position{0, 0}},  // without origin info, still searched
        {Position{0, 1}, Position{0, 1}},  // no references: the first cell without any
        {Position{1, 0}, Position{1, 2}},  // type 1: the value mode must match
        {Position{1, 1}, Position{2, 1}},  // type 5: the term property must match
        {Position{1, 2}, Position{0, 0}},  // the same references as (0, 0): the first cell
    };
    // A page cell without a counterpart has no entry in the map. Callers must expect a missing
    // key.
    EXPECT_EQ(map, expected);
    EXPECT_EQ(log.count("Page cell (0, 0) does not have origin info"), 1u);
    for (const char* missing : {"Page cell (2, 0) could not be found in db table.",
                                "Page cell (2, 1) could not be found in db table.",
                                "Page cell (2, 2) could not be found in db table."})
        EXPECT_EQ(log.count(missing), 1u) << missing;
}

TEST_F(TableCells, PerformTableUpdateTakesEachCellFromWhereTheModeSays)
{
    // With attr.a and attr.c selected, s01 with attr.b is the one server cell that is present but
    // not requested.
    const goxTable server = table({{cell(L"s00", {reference(L"attr.a")}), cell(L"s01", {reference(L"attr.b")})},
                                   {cell(L"s10", {reference(L"attr.c")})}});
    goxUpdateOptions options;
    options.attributes = {attr(L"attr.a"), attr(L"attr.c")};
    goxTableRef ref(tag(L"TT=\"TechSpecs\""), nullptr);

    // By content: the server cell at the same position, when requested and present.
    auto item = make({{cell(L"p00"), cell(L"p01"), cell(L"p02")}, {cell(L"p10")}});
    CachedLog log;
    EXPECT_TRUE(item->performTableUpdate(goxTable(), server, true, options, ref, false));
    EXPECT_EQ(cellCalls(), (Strings{"0/0 updateTableCell s00", "1/0 updateTableCell s10"}));
    EXPECT_EQ(log.count("Checking isUpdateRequested for row 0 : cell : 2, dbTable::Row has 2 cells"), 1u);

    // By position map: the matched server cell; unmatched cells update themselves.
    const goxTable page = table({{cell(L"p00", {reference(L"attr.c")}), cell(L"p01", {reference(L"attr.x")})},
                                 {cell(L"p10", {reference(L"attr.a")})}});
    auto mapped = make({{cell(L"p00"), cell(L"p01")}, {cell(L"p10")}});
    EXPECT_TRUE(mapped->performTableUpdate(page, server, false, options, ref, true));
    EXPECT_EQ(cellCalls(), (Strings{"0/0 updateTableCell s10", "0/1 update", "1/0 updateTableCell s00"}));

    // Neither: every cell updates itself; the first failure stops the walk.
    auto own = make({{cell(L"p00"), cell(L"p01")}, {cell(L"p10")}});
    // The second cell fails, so the cell in row 1 is never reached and the false answer is passed
    // on.
    host->cells[0][1].updateAnswer = false;
    EXPECT_FALSE(own->performTableUpdate(goxTable(), server, false, options, ref, false));
    EXPECT_EQ(cellCalls(), (Strings{"0/0 update", "0/1 update"}));
}

TEST_F(TableCells, DontUpdateValueRewritesCellsFromThePageAlone)
{
    // Starts from options that select everything, so that dontUpdateValue is what keeps the server
    // out of it.
    goxUpdateOptions options = goxUpdateOptions::everything(false);
    options.dontUpdateValue = true;
    goxTableRef ref(tag(L"TT=\"TechSpecs\""), nullptr);
    auto item = make({{cell(L"p00"), cell(L"p01")}, {cell(L"p10")}});
    // The server table is not read (it has no cells where the page has them); a placed cell the
    // page table lacks is left as it is.
    const goxTable page = table({{cell(L"own00"), cell(L"own01")}});
    CachedLog log;
    EXPECT_TRUE(item->performTableUpdate(page, goxTable(), false, options, ref, true));
    EXPECT_EQ(cellCalls(), (Strings{"0/0 updateTableCell own00", "0/1 updateTableCell own01"}));
    EXPECT_EQ(log.count("Page cell (1, 0) is not in the page table - left as it is"), 1u);
}

TEST_F(TableCells, UpdateByContentWritesTheTagThenEveryCellThenFinishes)
{
    const goxTable server = table({{cell(L"s00"), cell(L"s01")}});
    // The placed table has one row more than the server table, which checks that the walk follows
    // the placed cells and copes with a missing server row.
    auto item = make({{cell(L"p00"), cell(L"p01")}, {cell(L"p10")}});
    goxTableRef ref(tag(L"TT=\"TechSpecs\" O=\"P100\" OT=\"Product\""), nullptr);
    CachedLog log;
    item->updateTableByContent(ref, server, goxUpdateOptions(), true);
    // The host records the table's own calls only, so the tag comes first and tableDone last; the
    // cell updates between them are kept on the cell stories.
    EXPECT_EQ(host->calls, (Strings{"setXMLElement", "tableDone"}));
    EXPECT_EQ(host->tag.getAttrValue(goxTableRef::PLACEDVALUE_KEY), server.toString());
    // The row the server table lacks is left as it is, logged.
    EXPECT_EQ(cellCalls(), (Strings{"0/0 updateTableCell s00", "0/1 updateTableCell s01"}));
    EXPECT_EQ(log.count("Page cell (1, 0) is not in the server table - left as it is"), 1u);

    clearCalls();
    // With false as the last argument the placed value of the given tag is stored as it is, and
    // the server table does not replace old.
    goxTableRef keep(tag(L"TT=\"TechSpecs\" PV=\"old\""), nullptr);
    item->updateTableByContent(keep, server, goxUpdateOptions(), false);
    EXPECT_EQ(host->tag.getAttrValue(goxTableRef::PLACEDVALUE_KEY), L"old");
}

TEST_F(TableCells, WithoutHelperNothingHappens)
{
    // With both helpers null each call has to return early: queries stay empty, the built table
    // has no rows and requested keeps its false. The update answers true, since no cell failed.
    goxPageItemTable item(nullptr, nullptr);
    goxQueryHolder query;
    item.getUpdateQuery(query, goxUpdateOptions::everything(false), false);
    item.addDBQueryTo(query);
    EXPECT_TRUE(query.getQueryRequests().empty());
    bool requested = false;
    EXPECT_TRUE(item.buildTableFromPage(goxUpdateOptions::everything(false), requested).fRows.empty());
    EXPECT_FALSE(requested);
    goxTableRef ref(tag(L"TT=\"TechSpecs\""), nullptr);
    EXPECT_TRUE(item.performTableUpdate(goxTable(), goxTable(), false, goxUpdateOptions(), ref, false));
}

}  // namespace goxPageItemTableUpdateTest
