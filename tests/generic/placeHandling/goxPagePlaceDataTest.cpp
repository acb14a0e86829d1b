// The column model of a page: which column a frame lies in, whether two pages share a layout,
// and how placed frames and groups are recorded as used ranges and emptied again.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "goxPagePlaceData.h"
#include "support/CachedLog.h"
#include "support/PageItemDoubles.h"

namespace goxPagePlaceDataTest {

using kovatest::Frame;
using Ranges = std::vector<std::pair<double, double>>;

// Columns 100 wide with a gutter of 20, from x 0, tops 50 and bottoms 800.
goxPagePlaceData page(int columns)
{
    goxPagePlaceData data;
    data.fSpreadIndex = 2;
    data.fPageIndex = 3;
    data.fLeft = 0;
    data.fRight = 400;
    data.fTop = 0;
    data.fBottom = 842;
    data.fLeftPage = false;
    for (int i = 0; i < columns; ++i)
        data.fColumns.emplace_back(i * 120.0, i * 120.0 + 100.0, 50.0, 800.0);
    return data;
}

Ranges ranges(const goxColumnData& column)
{
    Ranges out;
    for (const goxColumnData::UsedRange& range : column.fUsedRanges)
        out.emplace_back(range.fStart, range.fEnd);
    return out;
}

void setRanges(goxColumnData& column, const Ranges& values)
{
    column.fUsedRanges.clear();
    for (const auto& [start, end] : values)
        column.fUsedRanges.emplace_back(start, end);
}

class PagePlaceDataColumns : public ::testing::Test {
protected:
    std::unique_ptr<goxPageItem> frame(double l, double t, double r, double b)
    {
        return store.item(store.add(Frame::Text, L"Layer 1", l, t, r, b));
    }

    kovatest::FrameStore store;
    kovatest::PageFactoryDouble factory{store};
};

TEST_F(PagePlaceDataColumns, IsInColumnByHorizontalBandsWithAGutterOfPlay)
{
    const goxPagePlaceData one = page(1);
    const auto anywhere = frame(500, 0, 900, 10);
    EXPECT_TRUE(one.isInColumn(anywhere.get(), 0));
    EXPECT_TRUE(one.isInColumn(anywhere.get(), 7));

    const goxPagePlaceData two = page(2);  // columns 0-100 and 120-220, gutter 20
    struct Case {
        double left, right;
        int column;  // -1: no column
    };
    const Case cases[] = {
        {10, 120, 0},    // right passes the first column by exactly one gutter
        {10, 121, -1},   // by more, and the left lies left of the second column's band
        {100, 121, 1},   // left at the second column's left less one gutter
        {130, 900, 1},   // the last column takes anything that starts inside its band
        {-50, 30, 0},    // the first column takes anything that ends inside its band
    };
    for (const Case& c : cases) {
        const auto item = frame(c.left, 500, c.right, 600);  // the vertical position plays no part
        EXPECT_EQ(two.isInColumn(item.get(), 0), c.column == 0) << c.left << "-" << c.right;
        EXPECT_EQ(two.isInColumn(item.get(), 1), c.column == 1) << c.left << "-" << c.right;
        EXPECT_FALSE(two.isInColumn(item.get(), 2));
    }
}

TEST(PagePlaceData, ColumnModelsMatchByCountAndWidthWithinAPoint)
{
    goxPagePlaceData a = page(2);
    goxPagePlaceData b = page(2);
    for (goxColumnData& column : b.fColumns) {  // shifted sideways and cut shorter
        column.fLeft += 40;
        column.fRight += 41;
        column.fBottom = 300;
    }
    EXPECT_TRUE(a.columnModelMatches(b));
    b.fColumns[1].fRight += 0.01;
    EXPECT_FALSE(a.columnModelMatches(b));
    EXPECT_FALSE(a.columnModelMatches(page(3)));
    EXPECT_TRUE(goxPagePlaceData().columnModelMatches(goxPagePlaceData()));
}

TEST(PagePlaceData, EmptyUsageBelowPointTakesAOneBasedColumn)
{
    goxPagePlaceData data = page(2);
    const Ranges before = {{100, 200}, {200, 300}, {250, 350}, {300, 400}, {320, 380}};
    setRanges(data.fColumns[1], before);
    setRanges(data.fColumns[0], before);
    data.emptyUsageBelowPoint(300, 2);
    // Ranges holding the point or starting below it go; one starting at it or ending at it stays.
    EXPECT_EQ(ranges(data.fColumns[1]), (Ranges{{100, 200}, {200, 300}, {300, 400}}));
    EXPECT_EQ(ranges(data.fColumns[0]), before);

    for (uint32_t outside : {0u, 3u}) {
        data.emptyUsageBelowPoint(0, outside);
        EXPECT_EQ(ranges(data.fColumns[0]), before) << outside;
        EXPECT_EQ(ranges(data.fColumns[1]).size(), 3u) << outside;
    }
}

TEST(PagePlaceData, ColumnEditsAndClearKeepThePage)
{
    goxPagePlaceData data = page(2);
    data.setColumnTop(1, 70);
    data.setColumnBottom(0, 500);
    EXPECT_EQ(data.fColumns[1].fTop, 70);
    EXPECT_EQ(data.fColumns[0].fBottom, 500);
    {
        const kovatest::CachedLog log;
        data.setColumnBottom(2, 1);
        data.setColumnTop(9, 1);
        EXPECT_EQ(log.count("setColumnBottom illegal column index"), 1u);
    }
    EXPECT_EQ(data.fColumns[1].fBottom, 800);

    data.clear();
    EXPECT_TRUE(data.fColumns.empty());
    EXPECT_EQ(std::make_pair(data.fSpreadIndex, data.fPageIndex), std::make_pair(2, 3));
    EXPECT_EQ(data.fRight, 400);
    EXPECT_EQ(data.fBottom, 842);
    EXPECT_FALSE(data.fLeftPage);
}

TEST_F(PagePlaceDataColumns, AddToUsageWidensOneRangeAndNeverJoinsTheNext)
{
    struct Case {
        const char* what;
        double top, bottom;
        Ranges after;
    };
    const Ranges start = {{100, 200}, {250, 350}};
    const Case cases[] = {
        {"overlapping two", 150, 260, {{100, 260}, {250, 350}}},
        {"above every range", 60, 70, {{60, 70}, {100, 200}, {250, 350}}},
        {"below every range", 400, 500, {{100, 200}, {250, 350}, {400, 500}}},
        {"between", 210, 240, {{100, 200}, {210, 240}, {250, 350}}},
        {"touching the end", 200, 220, {{100, 220}, {250, 350}}},
    };
    for (const Case& c : cases) {
        goxPagePlaceData data = page(2);
        setRanges(data.fColumns[0], start);
        const auto item = frame(10, c.top, 90, c.bottom);
        data.addToUsage(item.get());
        EXPECT_EQ(ranges(data.fColumns[0]), c.after) << c.what;
        EXPECT_TRUE(data.fColumns[1].fUsedRanges.empty()) << c.what;
    }
}

// A widened range may reach past the ranges after it: a later frame that meets only the widened
// one goes into it; an edit made in place through the ranges is seen by the next frame.
TEST_F(PagePlaceDataColumns, AddToUsageFollowsRangesWidenedPastTheNextAndEditsInPlace)
{
    goxPagePlaceData data = page(1);
    setRanges(data.fColumns[0], {{100, 110}, {200, 210}, {300, 310}});
    struct Step {
        double top, bottom;
        Ranges after;
    };
    const Step steps[] = {
        {105, 305, {{100, 305}, {200, 210}, {300, 310}}},
        {304, 400, {{100, 400}, {200, 210}, {300, 310}}},
        {390, 420, {{100, 420}, {200, 210}, {300, 310}}},
        {500, 510, {{100, 420}, {200, 210}, {300, 310}, {500, 510}}},
    };
    for (const Step& step : steps) {
        const auto item = frame(10, step.top, 90, step.bottom);
        data.addToUsage(item.get());
        EXPECT_EQ(ranges(data.fColumns[0]), step.after) << step.top;
    }
    data.fColumns[0].fUsedRanges[0].fEnd = 150;
    const auto between = frame(10, 250, 90, 260);
    data.addToUsage(between.get());
    EXPECT_EQ(ranges(data.fColumns[0]), (Ranges{{100, 150}, {200, 210}, {250, 260}, {300, 310}, {500, 510}}));
}

TEST_F(PagePlaceDataColumns, AddToUsageCountsTouchingEdgesAndSkipsWhatItCannotMeasure)
{
    goxPagePlaceData data = page(3);
    // Its right edge touches the second column's left; it reaches above the column tops.
    const auto touching = frame(50, 10, 120, 60);
    data.addToUsage(touching.get());
    EXPECT_EQ(ranges(data.fColumns[0]), (Ranges{{10, 60}}));
    EXPECT_EQ(ranges(data.fColumns[1]), (Ranges{{10, 60}}));
    EXPECT_TRUE(data.fColumns[2].fUsedRanges.empty());

    auto gone = frame(250, 100, 300, 200);
    store.find(store.uids().back())->exists = false;
    data.addToUsage(gone.get());
    data.addToUsage(static_cast<const goxPageItem*>(nullptr));
    EXPECT_TRUE(data.fColumns[2].fUsedRanges.empty());

    goxPagePlaceData none;
    none.addToUsage(touching.get());
    EXPECT_TRUE(none.fColumns.empty());
}

TEST_F(PagePlaceDataColumns, AGroupIsRecordedAsOneBlockPerColumn)
{
    goxPagePlaceData data = page(3);
    setRanges(data.fColumns[1], {{500, 600}});
    const auto upper = frame(10, 100, 130, 150);   // first and second column
    const auto lower = frame(20, 300, 90, 350);    // first column only
    const auto away = frame(1000, 0, 1100, 900);   // no column
    const std::vector<goxPageItem*> group = {upper.get(), nullptr, lower.get(), away.get()};

    const std::vector<goxColumnData::UsedRange> merged = data.mergeItemsIntoUsedRange(group);
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(std::make_pair(merged[0].fStart, merged[0].fEnd), std::make_pair(100.0, 350.0));
    EXPECT_EQ(std::make_pair(merged[2].fStart, merged[2].fEnd), std::make_pair(0.0, 0.0));

    data.addToUsage(group);
    EXPECT_EQ(ranges(data.fColumns[0]), (Ranges{{100, 350}}));
    EXPECT_EQ(ranges(data.fColumns[1]), (Ranges{{100, 150}, {500, 600}}));
    EXPECT_TRUE(data.fColumns[2].fUsedRanges.empty());
}

}  // namespace goxPagePlaceDataTest
