// Table cells filled from server cells: merges over spans cut to the table, rules side by side in
// passes of equal line styles, insets, fill, rotation, vertical justification and text direction,
// the references recorded on the cell's element and read back, sizes from asset transformations,
// inline graphics that grow their row, and cells brought up to date.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SwatchNameCache.h"
#include "TableDocs.h"
#include "dbInterface/goxAuthenticateInterface.h"
#include "dbInterface/goxReference.h"
#include "goxBase64Utils.h"
#include "goxDBInterface.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVADocDataHolder.h"
#include "goxTableRef.h"
#include "goxUpdateCounts.h"
#include "goxUpdateOptions.h"
#include "host/TextUtilities.h"
#include "inKOVALogicDocPersistData.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemTableHelper.h"
#include "inKOVAPageItemTextTableCellHelper.h"
#include "support/CachedLog.h"
#include "support/DataSetCopy.h"
#include "support/PngFile.h"
#include "support/SampleServerProcess.h"
#include "support/TempHome.h"

namespace inKOVATableCellDataTest {

using namespace tabledocs;
using Cell = inKOVAPageItemTextTableCellHelper;
using Style = goxLineStyleMap::LineStyle;

namespace {

goxReference reference(int32_t start, int32_t end, const std::wstring& attribute = L"attr.name")
{
    goxReference ref;
    ref.refType = 1;
    ref.startPos = start;
    ref.endPos = end;
    ref.attribute = goxAttribID(attribute, 0, goxTransformation::ID());
    ref.object = goxKOVAObjectRef(L"P1", L"Product");
    return ref;
}

class CellDataTest : public TableDocTest {
protected:
    // One frame with "ab" and a rows x cols table after it, and a server table value of the same size.
    UID makeTable(int32_t rows, int32_t cols)
    {
        first = frameAt(50, 50);
        story = storyOf(first);
        insert(story, 0, u"ab");
        tableUID = table(story, 2, rows, cols);
        value.fColumns.resize(static_cast<size_t>(cols));
        for (goxTable::Column& c : value.fColumns)
            c.fWidth = {3, 72, false};
        value.fRows.resize(static_cast<size_t>(rows));
        for (goxTable::Row& r : value.fRows) {
            r.fHeight = {3, 20, false};
            r.fCells.resize(static_cast<size_t>(cols));
        }
        return tableUID;
    }
    goxXMLElement tag() const
    {
        goxXMLElement element;
        element.setString(L"<KOVATABLE C=\"1\" O=\"P1\" OT=\"Product\" TT=\"Specs\"/>");
        return element;
    }
    // Fills the cell at the address from the server cell.
    void fill(GridAddress at, const goxTable::Row::Cell& serverCell)
    {
        inKOVAPageItemTableHelper helper(UIDRef(db, tableUID));
        Cell(UIDRef(db, tableUID), at).setTableCellData(serverCell, tag(), value, &helper);
        compose(story);
    }
    void setLineStyles(const goxLineStyleMap& styles)
    {
        change([&] {
            auto* data = db->modify<IinKOVALogicDocPersistData>(db->GetRootUID());
            goxKOVADocDataHolder holder = data->getData();
            holder.lineStyles = styles;
            data->setData(holder);
        });
    }
    static void addStyle(goxLineStyleMap& map, const std::wstring& name, double weight, const std::wstring& colour)
    {
        map.insert(name);
        map.set(name, Style::Weight, weight);
        map.set(name, Style::Colour, colour);
        map.set(name, Style::ColourTint, 100.0);
    }
    CellStroke stroke(GridAddress at, int32_t side) const
    {
        return *db->query<TableAttrAccessor>(tableUID)->GetCellStroke(at, side);
    }
    std::u16string cellText(GridAddress at) const
    {
        const CellThread t = *db->query<TableTextContainer>(tableUID)->GetCellThread(at);
        std::u16string out;
        for (int32_t i = t.start; i < t.start + t.span - 1; ++i)
            if (char32_t c = db->query<TextModel>(story)->charAt(i); c != kTextChar_ZeroWidthNoBreak)
                out += static_cast<char16_t>(c);
        return out;
    }
    size_t strokeCommands() const
    {
        const std::vector<ClassID>& log = session.commands().processedLog();
        return static_cast<size_t>(std::count(log.begin() + static_cast<std::ptrdiff_t>(fMark), log.end(), kApplyCellStrokesCmdBoss));
    }
    UID none() const { return QueryUtils<SwatchUtils>()->GetNoneSwatchUID(db); }
    UID black() const { return QueryUtils<SwatchUtils>()->FindSwatch(db, u"[Black]"); }

    UID tableUID = kInvalidUID;
    goxTable value;
};

TEST_F(CellDataTest, RulesGoInPassesOfEqualLineStyles)
{
    makeTable(3, 3);
    goxLineStyleMap styles;
    addStyle(styles, L"Thick", 2, L"[Black]");
    styles.set(L"Thick", Style::LineType, static_cast<unsigned long>(kDashedPathStrokerBoss));
    addStyle(styles, L"Thin", 0.5, L"[Paper]");
    setLineStyles(styles);

    // Above and left one style, below and right another: two passes, sides 5 then 10.
    goxTable::Row::Cell cell;
    cell.fRuleAbove = cell.fRuleLeft = L"Thick";
    cell.fRuleBelow = cell.fRuleRight = L"Thin";
    markCommands();
    fill({0, 0}, cell);
    EXPECT_EQ(strokeCommands(), 2u);
    EXPECT_EQ(stroke({0, 0}, kCellSideTop).weight, 2);
    EXPECT_EQ(stroke({0, 0}, kCellSideTop).color, black());
    EXPECT_EQ(stroke({0, 0}, kCellSideTop).type, kDashedPathStrokerBoss);
    EXPECT_EQ(stroke({0, 0}, kCellSideBottom).type, kSolidPathStrokerBoss) << "a style without line type";
    EXPECT_EQ(stroke({0, 0}, kCellSideLeft).weight, 2);
    EXPECT_EQ(stroke({0, 0}, kCellSideBottom).weight, 0.5);
    EXPECT_EQ(stroke({0, 0}, kCellSideRight).weight, 0.5);

    // Four equal rules: one pass of all sides.
    goxTable::Row::Cell same;
    same.fRuleAbove = same.fRuleBelow = same.fRuleLeft = same.fRuleRight = L"Thin";
    markCommands();
    fill({1, 1}, same);
    EXPECT_EQ(strokeCommands(), 1u);
    for (int32_t side : {kCellSideLeft, kCellSideTop, kCellSideRight, kCellSideBottom})
        EXPECT_EQ(stroke({1, 1}, side).weight, 0.5) << side;

    // Empty rules keep the host's strokes (the server's setting is not "N" here).
    const CellStroke before = stroke({2, 2}, kCellSideTop);
    markCommands();
    fill({2, 2}, goxTable::Row::Cell());
    EXPECT_EQ(strokeCommands(), 0u);
    EXPECT_EQ(stroke({2, 2}, kCellSideTop), before);
}

// Cells filled while logged in to a sample server on a data set of its own.
class CellDataOnServerTest : public CellDataTest {
protected:
    void SetUp() override
    {
        CellDataTest::SetUp();
        std::filesystem::create_directories(home.processFolder());
    }
    // Starts the server on the data folder and logs in as "demo".
    bool login(const std::string& dataDir)
    {
        kovatest::SampleServerProcess::Options options;
        options.dataDir = dataDir;
        server = std::make_unique<kovatest::SampleServerProcess>(options);
        const std::string password = goxBase64Utils::encode(reinterpret_cast<const unsigned char*>("demo"), 4);
        return server->running() && goxDBInterface::it()->authenticate(goxKOVAStringUtils::fromUTF8(server->httpServer()),
                                                                       L"demo", password, L"", 0, L"", "");
    }
    TempHome home;
    std::unique_ptr<kovatest::SampleServerProcess> server;
};

// With the server's setting "GOXSettingsTableSkipEmptyCellEntry" exactly "N", the sides without a
// rule are stroked too (with nothing: no style has an empty name), in a pass of their own.
TEST_F(CellDataOnServerTest, EmptyRulesAreStrokedWhenTheServerSaysN)
{
    kovatest::DataSetCopy data;
    data.edit("server.xml", "name=\"GOXSettingsTableSkipEmptyCellEntry\" value=\"true\"",
              "name=\"GOXSettingsTableSkipEmptyCellEntry\" value=\"N\"");
    ASSERT_TRUE(login(data.path()));
    ASSERT_EQ(goxAuthenticateInterface::it()->getConfigValue(L"GOXSettingsTableSkipEmptyCellEntry"), L"N");
    makeTable(2, 2);
    goxLineStyleMap styles;
    addStyle(styles, L"Thin", 0.5, L"[Black]");
    setLineStyles(styles);

    markCommands();
    fill({0, 0}, goxTable::Row::Cell());
    EXPECT_EQ(strokeCommands(), 1u) << "four empty sides: one pass";
    for (int32_t side : {kCellSideLeft, kCellSideTop, kCellSideRight, kCellSideBottom}) {
        EXPECT_EQ(stroke({0, 0}, side).weight, 0) << side;
        EXPECT_EQ(stroke({0, 0}, side).color, none()) << side;
    }
    goxTable::Row::Cell above;
    above.fRuleAbove = L"Thin";
    markCommands();
    fill({1, 1}, above);
    EXPECT_EQ(strokeCommands(), 2u) << "the rule, then the three empty sides";
    EXPECT_EQ(stroke({1, 1}, kCellSideTop).weight, 0.5);
    EXPECT_EQ(stroke({1, 1}, kCellSideBottom).weight, 0);

    // The shared sample data set says otherwise: the settings of the next login replace these.
    ASSERT_TRUE(login(KOVA_SOURCE_DIR "/samples/server"));
    EXPECT_NE(goxAuthenticateInterface::it()->getConfigValue(L"GOXSettingsTableSkipEmptyCellEntry"), L"N");
}

TEST_F(CellDataTest, MissingLineStylesAndDocumentDataStrokeNothing)
{
    makeTable(2, 2);
    session.clearAlerts();
    goxTable::Row::Cell cell;
    cell.fRuleAbove = cell.fRuleBelow = cell.fRuleLeft = cell.fRuleRight = L"Unknown rule";
    fill({0, 0}, cell);
    fill({1, 1}, cell);
    size_t reports = 0;
    for (const AlertRecord& alert : session.alerts())
        reports += alert.text.find(u"Line style not found Unknown rule") != std::u16string::npos;
    EXPECT_EQ(reports, 1u) << "reported once however many cells use it";
    EXPECT_EQ(stroke({1, 1}, kCellSideTop).weight, 0);
    EXPECT_EQ(stroke({1, 1}, kCellSideTop).color, none());

    // A document without document data has no line styles: a known name is not found either,
    // where the missing data used to be read.
    goxLineStyleMap styles;
    addStyle(styles, L"Thick", 2, L"[Black]");
    setLineStyles(styles);
    db->hideComponent(db->GetRootUID(), IinKOVALogicDocPersistData::kIID);
    goxTable::Row::Cell thick;
    thick.fRuleAbove = L"Thick";
    fill({0, 1}, thick);
    EXPECT_EQ(stroke({0, 1}, kCellSideTop).weight, 0);
    EXPECT_EQ(stroke({0, 1}, kCellSideTop).color, none());
}

TEST_F(CellDataTest, OnlyNonZeroInsetsAreAppliedInOneGo)
{
    makeTable(1, 2);
    goxLineStyleMap styles;
    styles.leftInset = 0;
    styles.aboveInset = 2;
    styles.rightInset = 0;
    styles.belowInset = 2;
    setLineStyles(styles);
    fill({0, 0}, goxTable::Row::Cell());
    const TableCell& cell = db->query<TableModel>(tableUID)->cellAt({0, 0});
    EXPECT_EQ(cell.attrs.Find(kCellAttrLeftInsetBoss), nullptr);
    EXPECT_EQ(cell.attrs.Find(kCellAttrRightInsetBoss), nullptr);
    ASSERT_NE(cell.attrs.Find(kCellAttrTopInsetBoss), nullptr);
    EXPECT_EQ(cell.attrs.Find(kCellAttrTopInsetBoss)->real, 2);
    EXPECT_EQ(cell.attrs.Find(kCellAttrBottomInsetBoss)->real, 2);
}

TEST_F(CellDataTest, SpansAreCutToTheTableAndRefusedMergesWarned)
{
    makeTable(4, 4);
    kovatest::CachedLog log;
    goxTable::Row::Cell tall;
    tall.fRowSpan = 3;
    fill({2, 0}, tall);  // rows 2 and 3 only
    EXPECT_EQ(db->query<TableModel>(tableUID)->GetCellSpan({2, 0}), (GridSpan{2, 1}));

    goxTable::Row::Cell none;
    none.fRowSpan = 0;
    fill({0, 3}, none);
    EXPECT_EQ(log.count("Table cell had invalid rowSpan 0/3"), 1u);

    // A 2 x 2 span at (1, 2) over the merged cell's column is refused: (1, 1) merged first.
    goxTable::Row::Cell wide;
    wide.fColSpan = 2;
    fill({1, 1}, wide);
    goxTable::Row::Cell square;
    square.fRowSpan = square.fColSpan = 2;
    fill({1, 2}, square);
    EXPECT_EQ(log.count("Cell merge is invalid, ignored top-left row 1/col 2, bottom-right row 2/col 3"), 1u);
}

TEST_F(CellDataTest, FillRotationJustificationAndDirectionGoInOneApply)
{
    makeTable(1, 3);
    session.clearAlerts();
    goxTable::Row::Cell a;
    a.fBackgroundColour = L"No such colour";
    a.fRotation = 90;
    a.fStoryDirection = 1;
    markCommands();
    fill({0, 0}, a);
    fill({0, 1}, a);
    size_t reports = 0;
    for (const AlertRecord& alert : session.alerts())
        reports += alert.text.find(u"Color not found No such colour") != std::u16string::npos;
    EXPECT_EQ(reports, 1u);
    const TableModel& model = *db->query<TableModel>(tableUID);
    EXPECT_EQ(model.cellAt({0, 0}).attrs.Find(kCellAttrFillColorBoss), nullptr);
    EXPECT_EQ(model.cellAt({0, 0}).attrs.Find(kCellAttrRotationBoss)->real, 90);
    EXPECT_EQ(model.cellAt({0, 0}).attrs.Find(kCellAttrTextDirectionBoss)->integer, 2);
    EXPECT_EQ(model.cellAt({0, 0}).attrs.Find(kCellAttrVertJustificationBoss), nullptr) << "VJ -1 sets nothing";

    goxTable::Row::Cell b;
    b.fBackgroundColour = L"[Black]";
    b.fVJust = 1;
    b.fStoryDirection = 3;
    fill({0, 2}, b);
    EXPECT_EQ(model.cellAt({0, 2}).attrs.Find(kCellAttrFillColorBoss)->uid, black());
    EXPECT_EQ(model.cellAt({0, 2}).attrs.Find(kCellAttrVertJustificationBoss)->integer, 1);
    EXPECT_EQ(model.cellAt({0, 2}).attrs.Find(kCellAttrRotationBoss), nullptr);
    EXPECT_EQ(model.cellAt({0, 2}).attrs.Find(kCellAttrTextDirectionBoss), nullptr);
}

TEST_F(CellDataTest, TextCellsAndTheirRecordedOrigins)
{
    makeTable(2, 2);
    // One reference over the whole text: the cell is that reference.
    goxTable::Row::Cell whole;
    whole.fContent = L"Camera";
    whole.fReferences.push_back(reference(0, 6));
    fill({0, 0}, whole);
    EXPECT_EQ(cellText({0, 0}), u"Camera");
    // A reference inside the text, the rest plain.
    goxTable::Row::Cell inside;
    inside.fContent = L"ab cd ef";
    inside.fReferences.push_back(reference(3, 5, L"attr.code"));
    fill({0, 1}, inside);
    EXPECT_EQ(cellText({0, 1}), u"ab cd ef");
    // Neither references nor assets: the text goes in plainly.
    goxTable::Row::Cell plain;
    plain.fContent = L"just text";
    fill({1, 0}, plain);
    EXPECT_EQ(cellText({1, 0}), u"just text");

    // The origins read back: type, attribute and object, positions 0, no assets.
    const std::vector<goxReference> origins = Cell(UIDRef(db, tableUID), {0, 1}).getTableCellOrigins();
    ASSERT_EQ(origins.size(), 1u);
    EXPECT_EQ(origins[0].refType, 1);
    EXPECT_EQ(origins[0].attribute.getID(), L"attr.code");
    EXPECT_EQ(origins[0].object, goxKOVAObjectRef(L"P1", L"Product"));
    EXPECT_EQ(origins[0].startPos, 0);
    EXPECT_EQ(origins[0].endPos, 0);
    EXPECT_TRUE(Cell(UIDRef(db, tableUID), {1, 1}).getTableCellOrigins().empty());
}

TEST_F(CellDataTest, SizesFromAssetTransformations)
{
    struct Case {
        const wchar_t* url;
        bool found;
        double width, height;
    } cases[] = {
        {L"kova://asset/AS1?width=120&height=80", true, 120, 80},
        {L"kova://asset/AS1?size=120", false, 1, 2},
        {L"kova://asset/AS1", false, 1, 2},
        {L"http://asset/AS1?width=120", false, 1, 2},
        {L"kova://a?b=c&width=30&x=y=z&height+=9", true, 30, 2},  // other names, "height " is none
        {L"", false, 1, 2},
    };
    for (const Case& c : cases) {
        double width = 1, height = 2;
        EXPECT_EQ(Cell::useTransformation(width, height, c.url), c.found) << c.url;
        EXPECT_EQ(width, c.width) << c.url;
        EXPECT_EQ(height, c.height) << c.url;
    }
}

TEST_F(CellDataTest, AnInlineGraphicGrowsItsRowToTheFrameAndInsets)
{
    makeTable(1, 2);
    goxLineStyleMap styles;
    styles.aboveInset = styles.belowInset = 2;
    setLineStyles(styles);
    value.fRows[0].fHeight = {3, 20, false};
    goxTable::Row::Cell image;
    goxReference ref = reference(0, 0, L"varlo.asset.content");
    ref.refType = 2;
    goxAssetDetail asset;
    asset.object = goxKOVAObjectRef(L"AS1", L"Asset");
    asset.transformation = L"kova://asset/AS1?height=50";
    ref.assets.push_back(asset);
    image.fReferences.push_back(ref);
    fill({0, 0}, image);
    const CellThread thread = *db->query<TableTextContainer>(tableUID)->GetCellThread({0, 0});
    auto inlines = QueryUtils<TextObjectUtils>()->GetInlineObjects(UIDRef(db, story), thread.start, thread.start + thread.span);
    ASSERT_NE(inlines, nullptr);
    ASSERT_EQ(inlines->size(), 1u);
    EXPECT_NEAR(inKOVAPageItemTableHelper(UIDRef(db, tableUID)).getRowHeight(0), 54, 1e-8);
}

// The server's asset details of a cell name their own reference type; placing the cell's asset
// item asks the asset cache for the asset content all the same, and finds them there: the image
// goes in without a server call (none is logged in here). How the image is sized follows the
// cell: a size from the transformation scales it to the frame (4), an image scale fixes the scale
// (5), else a column of a set width fits the image to it (6).
TEST_F(CellDataTest, AnAssetCellPlacesItsImageFromTheCellsDetailsSizedAsTheCellSays)
{
    const struct {
        const wchar_t* transformation;
        int32_t imageScale;
        int32_t option;
    } cases[] = {{L"kova://asset/AS1?width=40&height=30", 0, 4}, {L"", 50, 5}, {L"", 0, 6}};
    makeTable(3, 2);
    for (int32_t row = 0; row < 3; ++row) {
        const auto& c = cases[row];
        SCOPED_TRACE(row);
        goxTable::Row::Cell image;
        goxReference ref = reference(0, 0, L"varlo.asset.content");
        ref.refType = 2;
        goxAssetDetail asset;
        asset.object = goxKOVAObjectRef(L"AS1", L"Asset");
        asset.name = L"front.png";
        asset.referenceType = goxAttribID(L"ref.mainImage", 0, goxTransformation::ID());
        asset.transformation = c.transformation;
        const std::string bytes = kovatest::pngBytes(30, 20);
        asset.content.assign(bytes.begin(), bytes.end());
        ref.assets.push_back(asset);
        image.fReferences.push_back(ref);
        image.fImageScale = c.imageScale;
        fill({row, 0}, image);
        const CellThread thread = *db->query<TableTextContainer>(tableUID)->GetCellThread({row, 0});
        auto inlines = QueryUtils<TextObjectUtils>()->GetInlineObjects(UIDRef(db, story), thread.start, thread.start + thread.span);
        ASSERT_NE(inlines, nullptr);
        ASSERT_EQ(inlines->size(), 1u);
        const Hierarchy* inlineItem = db->query<Hierarchy>((*inlines)[0]);
        ASSERT_NE(inlineItem, nullptr);
        ASSERT_EQ(inlineItem->children.size(), 1u);
        const UID frameUID = inlineItem->children[0];
        EXPECT_EQ(db->query<Hierarchy>(frameUID)->children.size(), 1u) << "the frame holds the image";
        EXPECT_EQ(inKOVAPageItemHelper(UIDRef(db, frameUID)).getKOVAPageItemData().getAssetSizeOption(), c.option);
    }
}

TEST_F(CellDataTest, UpdatesRewriteChangedOrForcedTextAndCountIt)
{
    makeTable(2, 2);
    goxTable::Row::Cell cell;
    cell.fContent = L"old";
    cell.fReferences.push_back(reference(0, 3));
    fill({0, 0}, cell);
    inKOVAPageItemTableHelper helper(UIDRef(db, tableUID));
    goxXMLElement element = tag();
    const goxTableRef ref(element, nullptr);
    Cell target(UIDRef(db, tableUID), {0, 0});
    auto textUpdates = [] { return goxUpdateCounts::it()->textCount; };

    const int32_t before = textUpdates();
    target.updateTableCell(cell, ref, value, &helper, goxUpdateOptions());
    EXPECT_EQ(textUpdates(), before) << "unchanged";
    goxUpdateOptions forced;
    forced.forced = true;
    target.updateTableCell(cell, ref, value, &helper, forced);
    EXPECT_EQ(textUpdates(), before + 1);
    cell.fContent = L"new";
    target.updateTableCell(cell, ref, value, &helper, goxUpdateOptions());
    EXPECT_EQ(textUpdates(), before + 2);
    EXPECT_EQ(cellText({0, 0}), u"new");

    // A reference with attribute that ends before the text's end: nothing happens.
    goxTable::Row::Cell shortRef = cell;
    shortRef.fContent = L"newer";
    shortRef.fReferences.front().endPos = 2;
    target.updateTableCell(shortRef, ref, value, &helper, forced);
    EXPECT_EQ(cellText({0, 0}), u"new");

    // More than one reference: reported, unchanged.
    session.clearAlerts();
    goxTable::Row::Cell two = cell;
    two.fReferences.push_back(reference(0, 1));
    target.updateTableCell(two, ref, value, &helper, forced);
    ASSERT_FALSE(session.alerts().empty());
    EXPECT_NE(session.alerts().back().text.find(u"each cell should have 1 reference"), std::u16string::npos);

    // A cell read from the server's table without references is rewritten plainly.
    goxTable::Row::Cell read;
    read.fReadFromXML = true;
    read.fContent = L"plain";
    Cell(UIDRef(db, tableUID), {1, 1}).updateTableCell(read, ref, value, &helper, forced);
    EXPECT_EQ(cellText({1, 1}), u"plain");
    EXPECT_EQ(textUpdates(), before + 3);
}

} // namespace

} // namespace inKOVATableCellDataTest
