// Automatic column widths measured in scratch text frames: spans, images, fitting to the table's
// width, and a host that makes no scratch frame.
#include <gtest/gtest.h>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLineStyleMap.h"
#include "goxPageItemTextNew.h"
#include "goxTableRef.h"
#include "support/TableHelperDouble.h"

namespace goxTableColumnWidthTest {

using namespace kovatest;

goxTable::Row::Cell cell(const std::wstring& content, int colSpan = 1, int rowSpan = 1)
{
    goxTable::Row::Cell c;
    c.fContent = content;
    c.fColSpan = colSpan;
    c.fRowSpan = rowSpan;
    return c;
}

goxTable::Row row(std::vector<goxTable::Row::Cell> cells, double height = 12)
{
    goxTable::Row r;
    r.fHeight = {3, height, false};
    r.fCells = std::move(cells);
    return r;
}

goxTable automaticColumns(size_t n)
{
    goxTable table;
    table.fColumns.resize(n);
    return table;
}

class ColumnWidths : public ::testing::Test {
protected:
    ColumnWidths()
    {
        story->frameWidth = 300;
        factory.textFrames.usedWidthPerCharacter = 1;  // one point per character, insets 4 + 4
    }
    std::unique_ptr<goxPageItemText> text() { return tables.text(frame); }

    FrameStore store;
    StoryFactoryDouble factory{store};
    Tables tables{store};
    std::shared_ptr<Story> story = std::make_shared<Story>();
    Frame& frame = tables.addText(story, 0, 0, 0, 300, 400);
    goxLineStyleMap styles;
};

TEST_F(ColumnWidths, CellsThatSpanCountForNoColumnAndShiftTheCellsBesideThem)
{
    goxTable table = automaticColumns(3);
    table.fRows = {row({cell(L"spans two columns", 2), cell(L"abc")}),
                   row({cell(L"spans down", 1, 2), cell(L"d"), cell(L"eeeeeeeeee")}),
                   row({cell(L"ffffffffffffffffffff"), cell(L"g")})};
    auto item = text();
    std::unique_ptr<goxPageItemText> scratch;
    EXPECT_DOUBLE_EQ(calculateColumnWidth(scratch, table, 0, item.get(), styles), 10 + 8);
    EXPECT_DOUBLE_EQ(calculateColumnWidth(scratch, table, 1, item.get(), styles), 20 + 8);
    EXPECT_DOUBLE_EQ(calculateColumnWidth(scratch, table, 2, item.get(), styles), 10 + 8);
    // One scratch frame per column, each deleted before the next is made.
    ASSERT_EQ(factory.textFrames.made.size(), 3u);
    EXPECT_EQ(store.find(factory.textFrames.made[0]), nullptr);
    EXPECT_EQ(store.find(factory.textFrames.made[1]), nullptr);
    EXPECT_NE(scratch, nullptr);
}

TEST_F(ColumnWidths, ImagesAreScaledToTheRowsTheyStandIn)
{
    goxTable table = automaticColumns(1);
    goxReference reference;
    goxAssetDetail asset;
    asset.width = 16;
    asset.height = 16;
    reference.assets = {asset, asset};
    goxTable::Row::Cell image;
    image.addReference(reference);
    image.fReferences[0].refType = 2;
    table.fRows = {row({image}, 30)};
    auto item = text();
    std::unique_ptr<goxPageItemText> scratch;
    // 30 points of rows less the insets leave 22: each 16 x 16 image is 22 wide, 0.5 between them.
    EXPECT_DOUBLE_EQ(calculateColumnWidth(scratch, table, 0, item.get(), styles), 8 + 22 + 0.5 + 22);
    // A row without height: the images keep their widths.
    table.fRows[0].fHeight.fSize = 0;
    EXPECT_DOUBLE_EQ(calculateColumnWidth(scratch, table, 0, item.get(), styles), 8 + 16 + 0.5 + 16);
}

TEST_F(ColumnWidths, AutomaticColumnsShrinkFromTheWidestToFitTheTable)
{
    goxTable table = automaticColumns(3);
    table.fWidth = {3, 20, false};
    // Measured 30, 20 and 10 points: 40 points too wide.
    table.fRows = {row({cell(std::wstring(22, L'x')), cell(std::wstring(12, L'y')), cell(L"zz")})};
    auto item = text();
    goxTableRef::setVariableSizes(table, item.get());
    EXPECT_DOUBLE_EQ(table.fColumns[0].fWidth.fSize, 5);
    EXPECT_DOUBLE_EQ(table.fColumns[1].fWidth.fSize, 5);
    EXPECT_DOUBLE_EQ(table.fColumns[2].fWidth.fSize, 10);
    for (const goxTable::Column& column : table.fColumns) {
        EXPECT_TRUE(column.fCalculated);
        EXPECT_EQ(column.fWidth.fUnit, 3);
    }
    // Every scratch frame is gone afterwards.
    for (host::UID uid : factory.textFrames.made)
        EXPECT_EQ(store.find(uid), nullptr);
}

TEST_F(ColumnWidths, WithoutTableWidthOrFitTheMeasuredWidthsStay)
{
    goxKOVAAppDataHolder before = goxKOVAUtils::getKOVAAppDataHolder();
    goxKOVAAppDataHolder noFit = before;
    noFit.tableFit = false;
    goxKOVAUtils::setKOVAAppDataHolder(noFit);
    goxTable table = automaticColumns(2);
    table.fRows = {row({cell(std::wstring(12, L'x')), cell(L"")})};
    auto item = text();
    goxTableRef::setVariableSizes(table, item.get());
    goxKOVAUtils::setKOVAAppDataHolder(before);
    EXPECT_DOUBLE_EQ(table.fColumns[0].fWidth.fSize, 20);
    EXPECT_DOUBLE_EQ(table.fColumns[1].fWidth.fSize, 5);  // an empty column gets the minimum
}

TEST_F(ColumnWidths, WithoutScratchFrameAnAutomaticColumnGetsTheMinimum)
{
    factory.textFrames.refusals = 2;
    goxTable table = automaticColumns(1);
    table.fWidth = {3, 300, false};
    table.fRows = {row({cell(L"some text")})};
    auto item = text();
    goxTableRef::setVariableSizes(table, item.get());
    // Measured 0, so 5; the fit preference (on by default) then gives it the table's width.
    EXPECT_DOUBLE_EQ(table.fColumns[0].fWidth.fSize, goxKOVAUtils::getKOVAAppDataHolder().tableFit ? 300 : 5);
}

}  // namespace goxTableColumnWidthTest
