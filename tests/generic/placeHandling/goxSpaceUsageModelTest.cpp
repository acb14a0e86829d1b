#include <gtest/gtest.h>

#include "goxPagePlaceData.h"
#include "goxSpaceUsageModel.h"

namespace goxSpaceUsageModelTest {

namespace {

TEST(SpaceUsageModel, PageItemFilterPassesFramesAndGroupsOnly)
{
    const goxPageItemFilter& filter = goxSpaceUsageModel::getPageItemFilter();
    EXPECT_TRUE(filter.textItems && filter.assetItems && filter.groupItems);
    EXPECT_FALSE(filter.tableItems || filter.enterGroups || filter.hostCheck || filter.wholeTables ||
                 filter.masterSpreads || filter.inlineOption || filter.groupOption);
    EXPECT_EQ(&goxSpaceUsageModel::getPageItemFilter(), &filter);  // one process-wide filter

    const goxPageItemFilter simple = goxPageItemFilter::allSimpleItems();
    EXPECT_TRUE(simple.textItems && simple.assetItems && !simple.groupItems && simple.tableItems &&
                simple.enterGroups && !simple.hostCheck && simple.wholeTables && !simple.masterSpreads);
}

TEST(SpaceUsageModel, RecordsAreDeepValues)
{
    goxSpaceUsageModel::PageInfo page;
    EXPECT_EQ(page.fPageNumber, -1);
    EXPECT_EQ(page.fMargin.fBottom, 0);

    goxSpaceUsageModel::FrameInfo frame;
    frame.fPlaceData.object = goxKOVAObjectRef(L"P1", L"Product");
    goxSpaceUsageModel::UsageInfo usage;
    usage.fRects.emplace_back(1, 2, 3, 4);
    frame.fUsages.push_back(usage);
    page.fFrames.push_back(frame);
    goxSpaceUsageModel::PageInfo copy = page;
    page.fFrames[0].fUsages[0].fRects[0].fLeft = 9;
    EXPECT_EQ(copy.fFrames[0].fUsages[0].fRects[0].fLeft, 1);
    EXPECT_EQ(copy.fFrames[0].fPlaceData.object.getObjectID(), L"P1");
}

TEST(PagePlaceData, DefaultsAndDeepCopies)
{
    goxPagePlaceData page;
    EXPECT_TRUE(page.fLeftPage);
    EXPECT_EQ(page.fBottom, 0);
    EXPECT_TRUE(page.fColumns.empty());
    page.fColumns.emplace_back(10, 100, 20, 700);
    page.fColumns[0].fUsedRanges.emplace_back(30, 40);
    const goxPagePlaceData copy(page);
    page.fColumns[0].fUsedRanges[0].fEnd = 99;
    EXPECT_EQ(copy.fColumns[0].fUsedRanges[0].fEnd, 40);
    EXPECT_EQ(copy.fColumns[0].fRight, 100);
}

}  // namespace

} // namespace goxSpaceUsageModelTest
