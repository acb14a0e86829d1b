// The table tag: its keys, the form a server table takes in the document (units, asset sizes,
// column widths), the groups of rows that stay together, its queries and update data, and the
// host tables of a frame that belong to it.
#include <gtest/gtest.h>

#include "goxFrameUpdateDataManipulator.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLineStyleMap.h"
#include "goxPageFactory.h"
#include "goxPageItemTable.h"
#include "goxQueryHolder.h"
#include "goxTableRef.h"
#include "support/CachedLog.h"
#include "support/TableHelperDouble.h"

namespace goxTableRefTest {

using namespace kovatest;
using Strings = std::vector<std::string>;

// The keys go in as raw attribute text, so a value that holds markup must be escaped by the
// caller, as the PV values further down are.
goxXMLElement tag(const std::wstring& keys)
{
    goxXMLElement element;
    element.setString(L"<KOVATABLE " + keys + L"/>");
    return element;
}

// Unit 3 is points. Unit 0 makes the width a relative weight, and a width of 0 in unit 3 leaves
// the column automatic, to be sized by its content.
goxTable::Column column(double width, int32_t unit = 3)
{
    goxTable::Column c;
    c.fWidth = {unit, width, false};
    return c;
}

// A row of cells, each with its column and row span.
goxTable::Row row(std::vector<std::pair<int, int>> spans, int32_t type = 0)
{
    goxTable::Row r;
    r.fType = type;
    // 12 points by default; a test of unit conversion has to overwrite it.
    r.fHeight = {3, 12, false};
    for (const auto& [colSpan, rowSpan] : spans) {
        goxTable::Row::Cell cell;
        cell.fColSpan = colSpan;
        cell.fRowSpan = rowSpan;
        r.fCells.push_back(cell);
    }
    return r;
}

// Builds one single-cell row per entry of types, in the same order, so a row's index in a test is
// its position in the list (1 header, 0 body, 99 footer).
goxTable oneColumn(std::vector<int32_t> types)
{
    goxTable table;
    table.fColumns = {column(10)};
    for (int32_t type : types) {
        table.fRows.push_back(row({{1, 1}}, type));
        table.fRows.back().fCells[0].fContent = L"x";
    }
    return table;
}

// The application's table fit preference, put back afterwards.
class TableFit {
public:
    // The whole holder is saved before the change and written back by the destructor, so the
    // preference is restored even when a failed ASSERT leaves the test early. Any other change
    // made to the holder in between is undone as well.
    explicit TableFit(bool on) : fBefore(goxKOVAUtils::getKOVAAppDataHolder())
    {
        goxKOVAAppDataHolder changed = fBefore;
        changed.tableFit = on;
        goxKOVAUtils::setKOVAAppDataHolder(changed);
    }
    ~TableFit() { goxKOVAUtils::setKOVAAppDataHolder(fBefore); }

private:
    goxKOVAAppDataHolder fBefore;
};

// The order of the members matters: factory and tables are built on store, and frame is made by
// tables from story, so each must be declared after what it uses. Every test starts with one empty
// story in a frame 300 points wide and 400 high.
class TableRef : public ::testing::Test {
protected:
    std::unique_ptr<goxPageItemText> text() { return tables.text(frame); }

    FrameStore store;
    StoryFactoryDouble factory{store};
    Tables tables{store};
    std::shared_ptr<Story> story = std::make_shared<Story>();
    Frame& frame = tables.addText(story, 0, 0, 0, 300, 400);
};

TEST_F(TableRef, KeysOfATag)
{
    goxPlaceData data;
    data.appendItem(goxKOVAObjectRef(L"P100", L"Product"), goxAttribID(L"TechSpecs", 0, goxTransformation::ID()),
                    goxPlaceData::Table);
    // The reference takes its keys from the table item: the object fills O and OT, the attribute
    // ID the table type. It counts as fully placed before anything was processed, and as not read
    // from a tag.
    goxTableRef made(data, nullptr);
    EXPECT_EQ(made.getElementName(), L"KOVATABLE");
    EXPECT_EQ(made.getAttrValue(L"O"), L"P100");
    EXPECT_EQ(made.getAttrValue(L"OT"), L"Product");
    EXPECT_EQ(made.getAttribID().getID(), L"TechSpecs");
    EXPECT_FALSE(made.isFromTag());
    EXPECT_TRUE(made.isValid());
    EXPECT_TRUE(made.isFullyPlaced());

    goxTableRef read(tag(L"TT=\"TechSpecs\" O=\"P100\" OT=\"Product\""), nullptr);
    EXPECT_TRUE(read.isFromTag());
    EXPECT_FALSE(read.hasEmptyLastRow());
    read.setHasEmptyLastRow(true);
    EXPECT_TRUE(read.hasEmptyLastRow());
    // False removes the ER key instead of storing a false value, so a tag without an empty last
    // row looks the same as one never asked.
    read.setHasEmptyLastRow(false);
    EXPECT_FALSE(read.hasAttrKey(L"ER"));
    // The tag's own object, or none, changes nothing.
    EXPECT_FALSE(read.setObjectInfo(goxKOVAObjectRef(L"P100", L"Product")));
    EXPECT_FALSE(read.setObjectInfo(goxKOVAObjectRef()));
    // True reports a real change of object, after which the reference answers with P101.
    EXPECT_TRUE(read.setObjectInfo(goxKOVAObjectRef(L"P101", L"Product")));
    EXPECT_EQ(read.getObjectRef(), goxKOVAObjectRef(L"P101", L"Product"));
    read.setPlacedValue(L"<table/>");
    EXPECT_EQ(read.getPlacedTableValue(), L"<table/>");
    // The base's placed value stays empty: a table's text form is not what its tag shows.
    EXPECT_EQ(read.getPlacedValue(), L"");

    // An object alone does not make a table tag valid; the table type is missing here.
    EXPECT_FALSE(goxTableRef(tag(L"O=\"P100\""), nullptr).isValid());
    // This tag carries no placed table, so there is no plug-in name to find in it.
    EXPECT_FALSE(goxTableRef::usesMountPlugin(goxTableRef(tag(L"TT=\"SizeChart\""), nullptr)));
}

TEST_F(TableRef, GroupsOfRowsThatStayTogether)
{
    struct Case {
        const char* name;
        goxTable table;
        unsigned long start;
        unsigned long end;
    };
    goxTable spanning;
    spanning.fColumns = {column(10), column(10)};
    // Row 1 opens a cell two rows high in the first column, which is why row 2 lists one cell: its
    // other column is already covered from above.
    spanning.fRows = {row({{1, 1}, {1, 1}}), row({{1, 2}, {1, 1}}), row({{1, 1}}), row({{1, 1}, {1, 1}})};
    goxTable footer = oneColumn({0, 0, 0, 99});
    // A range includes its start and excludes its end. In the first case the header keeps row 1,
    // and row 1, coming right after a header, cannot end the group either, so row 2 joins and the
    // end is 3. In the last case row 2 follows the header in row 1, so the footer in row 3 joins
    // it and the end is 4.
    const Case cases[] = {
        {"header and two body rows", oneColumn({1, 0, 0, 0}), 0, 3},
        {"then one", oneColumn({1, 0, 0, 0}), 3, 4},
        // Row 1 reaches below, row 2 does not cover both columns: the group runs to row 3.
        {"row span", spanning, 1, 4},
        {"from the top two cells first", spanning, 0, 1},
        {"a footer row ends no group", footer, 3, 4},
        {"nor the row after a header", oneColumn({0, 1, 0, 99}), 2, 4},
    };
    for (const Case& c : cases) {
        // 99 is no expected end, so a call that leaves the value untouched fails the check.
        unsigned long end = 99;
        getMountRange(c.table, c.start, end, 0);
        EXPECT_EQ(end, c.end) << c.name;
    }
    CachedLog log;
    unsigned long end = 0;
    // Starting at the row count is one past the last row. The end comes back equal to the start,
    // an empty group, so a loop over the groups has to stop by itself at the row count.
    getMountRange(footer, 4, end, 0);
    EXPECT_EQ(end, 4u);
    EXPECT_EQ(log.count("getMountRange started at invalid row 4 with table row count 4"), 1u);
}

TEST_F(TableRef, RelativeColumnsShareTheTableWidth)
{
    story->frameWidth = 300;
    struct Case {
        const char* name;
        goxTable::Dimension tableWidth;
        std::vector<goxTable::Column> columns;
        std::vector<double> widths;
    };
    // About 56.69 points, the width a relative column gets when nothing is left to share.
    const double twentyMillimetres = 20 * 72.0 / 25.4;
    // The fixed columns are taken off first and the weights share the rest. Without a table width
    // the frame's 300 points split 2 to 1 into 200 and 100. With 200 points, 200 - 40 = 160 splits
    // 3 to 1 into 120 and 40. In the last case 100 - 150 is negative, so the fallback width
    // applies.
    const Case cases[] = {
        // W 50 with unit 0 reads as frame width / 50 * 100: 600 points, less the fixed 100.
        {"unit 0", {0, 50, false}, {column(1, 0), column(100), column(1, 0)}, {250, 100, 250}},
        {"no table width", {3, 0, false}, {column(2, 0), column(1, 0)}, {200, 100}},
        {"points", {3, 200, false}, {column(3, 0), column(1, 0), column(40)}, {120, 40, 40}},
        {"a share at or below 0", {3, 100, false}, {column(150), column(1, 0)}, {150, twentyMillimetres}},
    };
    for (const Case& c : cases) {
        goxTable table;
        table.fWidth = c.tableWidth;
        table.fColumns = c.columns;
        auto item = text();
        goxTableRef::setVariableSizes(table, item.get());
        for (size_t j = 0; j < c.widths.size(); ++j) {
            EXPECT_NEAR(table.fColumns[j].fWidth.fSize, c.widths[j], 1e-9) << c.name << " " << j;
            EXPECT_EQ(table.fColumns[j].fWidth.fUnit, 3) << c.name;
            // The unit is read from the case, because the call has already turned the table's own
            // units into 3.
            EXPECT_EQ(table.fColumns[j].fCalculated, c.columns[j].fWidth.fUnit == 0) << c.name;
        }
    }
}

TEST_F(TableRef, TheTableFitPreferenceSharesTheSurplusAmongAutomaticColumns)
{
    story->frameWidth = 300;
    for (const bool fit : {true, false}) {
        // Lives for one pass of the loop, so the next pass starts from the application's own
        // setting.
        TableFit preference(fit);
        goxTable table;
        table.fColumns = {column(0), column(100), column(0)};
        auto item = text();
        goxTableRef::setVariableSizes(table, item.get());
        // Empty automatic columns measure 5 points; with the preference they share the rest.
        const double automatic = fit ? 5 + (300 - 110) / 2.0 : 5;
        // With the preference on, the columns first take 5 + 100 + 5 = 110 points; the surplus of
        // 190 is halved, so an automatic column ends at 5 + 95 = 100. Without it they stay at 5
        // and the table stays narrower than the frame.
        EXPECT_DOUBLE_EQ(table.fColumns[0].fWidth.fSize, automatic) << fit;
        EXPECT_DOUBLE_EQ(table.fColumns[2].fWidth.fSize, automatic) << fit;
        EXPECT_EQ(table.fColumns[0].fWidth.fUnit, 3);
        EXPECT_TRUE(table.fColumns[0].fCalculated);
        EXPECT_DOUBLE_EQ(table.fColumns[1].fWidth.fSize, 100);
        // A column that came with a fixed width is never marked as calculated, and it gets no part
        // of the surplus.
        EXPECT_FALSE(table.fColumns[1].fCalculated);
    }
}

TEST_F(TableRef, TransformConvertsLengthsAndMeasuresAssetsWithoutSize)
{
    // A length in unit 1 is doubled and one in unit 2 is multiplied by ten, so a result shows
    // which unit was applied.
    story->pointsPerUnit = {{1, 2.0}, {2, 10.0}};
    // The top comes first and the left second, as the position of the measuring frame shows below.
    store.document->pasteboard = std::array<double, 4>{-100, -500, 1500, 900};
    factory.assets.graphicSizes[L"AS100"] = {64, 48};
    goxTable table;
    table.fWidth = {1, 100, false};
    table.fColumns = {column(10, 1), column(3, 0)};
    table.fRows.push_back(row({{1, 1}, {1, 1}}));
    // 6 in unit 1 replaces the 12 points from row(). The converted result is 12 again, so the unit
    // is what tells the two apart.
    table.fRows[0].fHeight = {1, 6, false};
    goxReference reference;
    goxAssetDetail sized, unsized;
    sized.object = goxKOVAObjectRef(L"AS200", L"Asset");
    sized.width = 3;
    sized.height = 2;
    unsized.object = goxKOVAObjectRef(L"AS100", L"Asset");
    reference.assets = {sized, unsized};
    table.fRows[0].fCells[1].addReference(reference);

    auto item = text();
    goxTableRef::transformTableForGOX(table, item.get());
    EXPECT_EQ(table.fWidth.fSize, 200);
    EXPECT_EQ(table.fColumns[0].fWidth.fSize, 20);
    EXPECT_EQ(table.fColumns[1].fWidth.fSize, 3);  // relative weights stay
    EXPECT_EQ(table.fColumns[1].fWidth.fUnit, 0);
    EXPECT_EQ(table.fRows[0].fHeight.fSize, 12);
    const auto& assets = table.fRows[0].fCells[1].fReferences[0].assets;
    EXPECT_EQ(assets[0].width, 30);  // asset sizes are in unit 2
    EXPECT_EQ(assets[0].height, 20);
    EXPECT_EQ(assets[1].width, 64);  // measured in points
    // Measured sizes are already in points and must not go through the asset unit, which would
    // make this 480.
    EXPECT_EQ(assets[1].height, 48);

    // One frame on the pasteboard's top left, as large as the text frame, placed at 100 percent
    // and gone afterwards.
    ASSERT_EQ(factory.images.made.size(), 1u);
    // The search goes through all frames the store keeps, removed ones included, because
    // store.find gives null for a frame that no longer exists.
    const Frame* measuring = nullptr;
    for (const auto& f : store.frames())
        if (f->uid == factory.images.made[0])
            measuring = f.get();
    ASSERT_NE(measuring, nullptr);
    EXPECT_FALSE(measuring->exists);
    EXPECT_EQ(measuring->l, -500);
    EXPECT_EQ(measuring->t, -100);
    EXPECT_EQ(measuring->data().getAssetSizeOption(), goxKOVAPageItemDataHolder::FIXED_SCALE_FIT_FRAME);
    EXPECT_EQ(measuring->data().assetScale, 100);
}

TEST_F(TableRef, AnAssetThatCannotBeMeasuredKeepsItsSize)
{
    factory.images.refuse = true;
    goxTable table;
    table.fColumns = {column(10)};
    table.fRows.push_back(row({{1, 1}}));
    goxReference reference;
    goxAssetDetail unsized;
    // One missing side is enough to have the asset measured, even though a height is given.
    unsized.width = 0;
    unsized.height = 7;
    reference.assets = {unsized, unsized};
    table.fRows[0].fCells[0].addReference(reference);
    CachedLog log;
    auto item = text();
    goxTableRef::transformTableForGOX(table, item.get());
    // Each asset tries again; neither changes.
    EXPECT_EQ(log.count("Failed to create asset for table asset size measuring"), 2u);
    // A refused frame leaves nothing to remove, so no other call follows either attempt.
    EXPECT_EQ(factory.images.calls, (Strings{"create", "create"}));
    EXPECT_EQ(table.fRows[0].fCells[0].fReferences[0].assets[1].height, 7);
}

TEST_F(TableRef, AHeaderRowThatCannotBeKeptIsReset)
{
    // A header cell reaching into a body row: the row becomes a body row, also without a frame.
    goxTable table;
    table.fColumns = {column(10), column(10)};
    // The first cell of the header row is two rows high and so covers the first column of row 1, a
    // body row.
    table.fRows = {row({{1, 2}, {1, 1}}, 1), row({{1, 1}}), row({{1, 1}, {1, 1}})};
    for (goxTable::Row& r : table.fRows)
        for (goxTable::Row::Cell& cell : r.fCells)
            cell.fContent = L"x";
    goxTableRef::transformTableForGOX(table, nullptr);
    EXPECT_EQ(table.fRows[0].fType, 0);
}

TEST_F(TableRef, QueriesAndUpdateData)
{
    goxKOVAPlaceDataHolder place;
    place.planID = L"PP1";
    frame.placeData = place.toString();
    auto item = text();
    // PV is escaped to fit into the attribute; the update data below returns it unescaped.
    goxTableRef ref(tag(L"TT=\"TechSpecs\" O=\"P100\" OT=\"Product\" C=\"1\" W=\"Main\" PV=\"&lt;table/&gt;\""), nullptr);

    for (const bool section : {false, true}) {
        goxQueryHolder query;
        if (section)
            query.setRootQuery(goxContextID(L"1"), goxWorkspaceID(), goxKOVAObjectRef(L"S", L"Product"), L"", L"PP1");
        // Without a section the table is asked of the tag's own object, P100. With one, the
        // request goes to the root query's object S instead.
        ref.addDBQueryTo(query, L"PP1", section);
        // The query may hold requests that do not name the table, so those that do are counted:
        // exactly one is expected.
        size_t carrying = 0;
        for (const goxObjectDetailRequest& request : query.getQueryRequests()) {
            const goxObjectDetailSelector* selector = request.setGetObjectDetails();
            if (selector && selector->tables.count(goxAttribID(L"TechSpecs", 0, goxTransformation::ID()))) {
                ++carrying;
                EXPECT_EQ(request.object.getObjectID(), section ? L"S" : L"P100");
                EXPECT_EQ(request.plan, L"PP1");
            }
        }
        EXPECT_EQ(carrying, 1u) << section;
    }

    // Update data: one table entry (end 0 without an iterator) and the request; none for write-back.
    goxFrameUpdateDataManipulator collector(goxContextID(L"1"), L"");
    goxQueryHolder query;
    ref.getUpdateData(collector, query, nullptr, item.get(), 5, false);
    ASSERT_EQ(collector.frameData.updates.size(), 1u);
    const goxFrameUpdateData::UpdateData& entry = collector.frameData.updates.begin()->second.at(0);
    EXPECT_EQ(entry.start, 5);
    EXPECT_EQ(entry.end, 0);
    EXPECT_EQ(entry.dataValue, L"<table/>");
    EXPECT_FALSE(query.getQueryRequests().empty());

    goxFrameUpdateDataManipulator writeback(goxContextID(L"1"), L"");
    goxQueryHolder none;
    // The last argument asks for write-back, which adds neither an entry nor a request, although
    // the tag and frame are the same as before.
    ref.getUpdateData(writeback, none, nullptr, item.get(), 5, true);
    EXPECT_TRUE(writeback.frameData.updates.empty());
    EXPECT_TRUE(none.getQueryRequests().empty());

    std::set<goxKOVAObjectRef> placed;
    ref.addPlacedObjects(placed, nullptr, item.get());
    EXPECT_EQ(placed, std::set<goxKOVAObjectRef>{goxKOVAObjectRef(L"P100", L"Product")});
}

TEST_F(TableRef, TheTablesOfAFrame)
{
    const std::wstring ownKeys = L"TT=\"TechSpecs\" O=\"P100\" OT=\"Product\"";
    auto own = tables.addTable(tag(ownKeys), story);
    auto other = tables.addTable(tag(L"TT=\"TechSpecs\" O=\"P103\" OT=\"Product\""), story);
    auto unrelated = tables.addTable(tag(L"TT=\"SizeChart\" O=\"P100\" OT=\"Product\""), story);
    Frame& ownPart = tables.addPart(own, frame, 0, 0, 300, 50);
    tables.addPart(unrelated, frame, 0, 60, 300, 80);
    Frame& otherPart = tables.addPart(other, frame, 0, 100, 300, 150);
    auto item = text();
    goxTableRef ref(tag(ownKeys), nullptr);

    // Two tables of the type for different objects: both are found.
    auto found = ref.getTablesFromFrame(item.get(), false, false);
    // The type decides, not the object: P103's table is found, P100's SizeChart is not. The tables
    // come in the order of their parts in the frame.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(goxPageFactory::getPageItemIDData(*found[1]), store.idOf(otherPart.uid));
    EXPECT_EQ(ref.getTablesFromFrame(item.get(), true, false).size(), 1u);
    EXPECT_TRUE(ref.getTablesFromFrame(nullptr, false, false).empty());

    // The last part with an extent; a part squeezed to a point does not replace it.
    EXPECT_EQ(goxPageFactory::getPageItemIDData(*ref.getTableFromFrame(item.get())), store.idOf(otherPart.uid));
    otherPart.box(5, 5, 5, 5);
    EXPECT_EQ(goxPageFactory::getPageItemIDData(*ref.getTableFromFrame(item.get())), store.idOf(ownPart.uid));
    // When no part has an extent left, the first one found is returned rather than null.
    ownPart.box(5, 5, 5, 5);
    EXPECT_EQ(goxPageFactory::getPageItemIDData(*ref.getTableFromFrame(item.get())), store.idOf(ownPart.uid));
}

TEST_F(TableRef, DeletingTouchesOnlyTheTagsOwnTables)
{
    const std::wstring keys = L"TT=\"TechSpecs\" O=\"P100\" OT=\"Product\"";
    // A repeat placed one table per child: P103's table of the same type shares the frame.
    auto own = tables.addTable(tag(keys), story);
    auto sibling = tables.addTable(tag(L"TT=\"TechSpecs\" O=\"P103\" OT=\"Product\""), story);
    Frame& first = tables.addPart(own, frame, 0, 0, 300, 50);
    tables.addPart(sibling, frame, 0, 60, 300, 90);
    Frame& later = tables.addPart(own, frame, 0, 100, 300, 150);
    auto item = text();

    // The tag was relinked during the operation: the tables it owned are still its own.
    goxTableRef ref(tag(keys), nullptr);
    // From here the tag names P104, while its tables in the frame still carry P100.
    ref.setObjectInfo(goxKOVAObjectRef(L"P104", L"Product"));
    ref.deleteTableInFrame(item.get());
    // The parts go from the last to the first, and P103's part lying between them is left alone.
    EXPECT_EQ(own->callsOf("deleteToTableEnd"),
              (Strings{"deleteToTableEnd " + std::to_string(later.uid), "deleteToTableEnd " + std::to_string(first.uid)}));
    EXPECT_TRUE(sibling->callsOf("deleteToTableEnd").empty());

    // A tag without object matches by type.
    goxTableRef typeOnly(tag(L"TT=\"TechSpecs\""), nullptr);
    typeOnly.deleteTableInFrame(item.get());
    EXPECT_EQ(sibling->callsOf("deleteToTableEnd").size(), 1u);
    ref.deleteTableInFrame(nullptr);
}

TEST_F(TableRef, PlugInTablesOfTheTagAcrossTheStory)
{
    goxTable placed = oneColumn({0});
    placed.fMountPlugin = L"SizeChartMounter";
    // The table's text holds markup and the plug-in's name, so it is escaped before it becomes an
    // attribute value.
    const std::wstring pv = L" PV=\"" + goxXMLElement::toEntity(placed.toString()) + L"\"";
    const std::wstring keys = L"TT=\"SizeChart\" O=\"P101\" OT=\"Product\"" + pv;
    story->append(L"[[<KOVATABLE " + keys + L">x]] [[<KOVATABLE TT=\"SizeChart\">y]] [[<KOVATABLE " + keys + L">z]]");
    Frame& second = tables.addText(story, 1, 0, 400, 300, 800);
    auto first = tables.addTable(tag(keys), story);
    auto foreign = tables.addTable(tag(L"TT=\"SizeChart\" O=\"P102\" OT=\"Product\"" + pv), story);
    auto last = tables.addTable(tag(keys), story);
    // The anchors are set by hand because they identify the tables below: the calls log them, and
    // the deletion returns the first one.
    first->anchor = 0;
    foreign->anchor = 4;
    last->anchor = 8;
    tables.addPart(first, frame, 0, 0, 300, 50);
    tables.addPart(foreign, frame, 0, 60, 300, 90);
    tables.addPart(last, second, 0, 400, 300, 450);
    auto item = text();
    goxTableRef ref(tag(keys), nullptr);

    // Writing the tag back re-tags the anchors of its own tables in the frame only.
    ref.setAttrValue(L"PS", L"state");
    ref.tagChange(placed, item.get(), 0);
    EXPECT_EQ(story->elements[0].element.getAttrValue(L"PS"), L"state");
    EXPECT_FALSE(story->elements[1].element.hasAttrKey(L"PS"));
    EXPECT_EQ(std::count(story->calls.begin(), story->calls.end(), "updateTagging 0"), 1);
    EXPECT_EQ(std::count(story->calls.begin(), story->calls.end(), "updateTagging 4"), 0);

    // Deleting the tag's tables across the story: two of them, where the first stood.
    story->calls.clear();
    // P102's table has the same type and plug-in but is not counted among the two, while the tag's
    // table in the second frame is.
    EXPECT_EQ(ref.deleteRelatedMountPluginTables(item.get()), 0);
    EXPECT_EQ(story->calls, Strings{"deleteTables 2"});
    // 0 is also the answer without a frame, so a different anchor shows that the position really
    // comes from the first table.
    first->anchor = 3;
    EXPECT_EQ(ref.deleteRelatedMountPluginTables(item.get()), 3);
    EXPECT_EQ(ref.deleteRelatedMountPluginTables(nullptr), 0);
}

}  // namespace goxTableRefTest
