// The space usage records: the page item filter, deep copies, rectangle geometry and the text
// form the server stores, compared whole.
#include <gtest/gtest.h>

#include <sstream>

#include "goxPagePlaceData.h"
#include "goxSpaceUsageModel.h"

namespace goxSpaceUsageModelTest {

using Rect = goxSpaceUsageModel::Rectangle;

TEST(SpaceUsageModel, PageItemFilterPassesFramesAndGroupsOnly)
{
    // Groups pass as items of their own and are not entered, so a group counts as one block.
    const goxPageItemFilter& filter = goxSpaceUsageModel::getPageItemFilter();
    EXPECT_TRUE(filter.textItems && filter.assetItems && filter.groupItems);
    EXPECT_FALSE(filter.tableItems || filter.enterGroups || filter.layerCheck || filter.wholeTables ||
                 filter.masterSpreads || filter.allInlineItems || filter.directChildren);
    EXPECT_EQ(&goxSpaceUsageModel::getPageItemFilter(), &filter);  // one process-wide filter

    // The reverse for groups: they are not passed themselves but entered, and tables are included.
    const goxPageItemFilter simple = goxPageItemFilter::allSimpleItems();
    EXPECT_TRUE(simple.textItems && simple.assetItems && !simple.groupItems && simple.tableItems &&
                simple.enterGroups && !simple.layerCheck && simple.wholeTables && !simple.masterSpreads);
}

TEST(SpaceUsageModel, RecordsAreDeepValues)
{
    goxSpaceUsageModel::PageInfo page;
    // An unset page number is -1 and not 0; the text form below treats the two differently.
    EXPECT_EQ(page.fPageNumber, -1);
    EXPECT_EQ(page.fMargin.fBottom, 0);

    goxSpaceUsageModel::FrameInfo frame;
    frame.fPlaceData.object = goxKOVAObjectRef(L"P1", L"Product");
    goxSpaceUsageModel::UsageInfo usage;
    usage.fRects.emplace_back(1, 2, 3, 4);
    frame.fUsages.push_back(usage);
    page.fFrames.push_back(frame);
    goxSpaceUsageModel::PageInfo copy = page;
    // Changes the original through three nested vectors after the copy was made. A level shared
    // between the two would let the 9 show up in the copy.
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
    // A column takes left, right, top, bottom, unlike Rectangle, which takes left, top, right,
    // bottom. Swapping the two orders would still compile, as all four values are numbers.
    page.fColumns.emplace_back(10, 100, 20, 700);
    page.fColumns[0].fUsedRanges.emplace_back(30, 40);
    const goxPagePlaceData copy(page);
    page.fColumns[0].fUsedRanges[0].fEnd = 99;
    EXPECT_EQ(copy.fColumns[0].fUsedRanges[0].fEnd, 40);
    EXPECT_EQ(copy.fColumns[0].fRight, 100);
}

TEST(SpaceUsageRectangle, ExpandAndIntersect)
{
    Rect r(10, 20, 30, 40);
    r.expand(15, 25, 20, 35);  // inside
    EXPECT_EQ(std::make_pair(r.fLeft, r.fBottom), std::make_pair(10.0, 40.0));
    EXPECT_EQ(std::make_pair(r.fTop, r.fRight), std::make_pair(20.0, 30.0));
    // Each edge moves outwards on its own: left becomes min(10, 5) = 5, while right stays at
    // max(30, 25) = 30. The zero height of the added area does no harm.
    r.expand(5, 30, 25, 30);  // left of it
    EXPECT_EQ(r.fLeft, 5);
    EXPECT_EQ(std::make_pair(r.fTop, r.fRight), std::make_pair(20.0, 30.0));
    EXPECT_EQ(r.fBottom, 40);

    const Rect a(0, 0, 10, 10);
    // Edges are compared strictly, so rectangles that merely touch do not intersect. Neighbouring
    // columns or frames can share an edge without counting as overlapping.
    EXPECT_FALSE(a.intersects(Rect(10, 0, 20, 10)));  // shared edge
    EXPECT_FALSE(a.intersects(Rect(0, 10, 10, 20)));
    EXPECT_TRUE(a.intersects(Rect(2, 2, 8, 8)));     // inside
    // Asked both ways round, because a test that looks just for corners of the other rectangle
    // inside this one would miss the enclosing case.
    EXPECT_TRUE(Rect(2, 2, 8, 8).intersects(a));
    EXPECT_TRUE(a.intersects(Rect(9, 9, 20, 20)));
}

TEST(SpaceUsageText, AnUntouchedPageAndPageZero)
{
    goxSpaceUsageModel::PageInfo page;
    // Both rectangles are written even when all their values are zero, and so is the page number
    // -1.
    EXPECT_EQ(page.toString(), L"<Page N=\"-1\" >\n"
                               L"\t<Rect L=\"0\" T=\"0\" R=\"0\" B=\"0\" />\n"
                               L"\t<Margin L=\"0\" T=\"0\" R=\"0\" B=\"0\" />\n"
                               L"</Page>\n");
    // Zero counts as unset in the text: the N attribute disappears, and the first eight characters
    // are the bare tag with its line break.
    page.fPageNumber = 0;
    EXPECT_EQ(page.toString().substr(0, 8), L"<Page >\n");

    std::ostringstream out;
    // Numbers keep six significant digits, so 595.2756 becomes 595.276. The tag name is passed in,
    // and dump adds neither indent nor line break.
    Rect(1.5, 2, 595.2756, -4).dump(out, "Col");
    EXPECT_EQ(out.str(), "<Col L=\"1.5\" T=\"2\" R=\"595.276\" B=\"-4\" />");
}

TEST(SpaceUsageText, AFilledPageWritesEveryRecordAtItsIndent)
{
    goxSpaceUsageModel::PageInfo page;
    page.fPageNumber = 3;
    page.fPage = Rect(0, 0, 595.2756, 841.89);
    page.fMargin = Rect(36, 36, 559.2756, 805.89);
    page.fColumns = {Rect(36, 36, 200, 805.89), Rect(212, 36, 559.2756, 805.89)};

    goxSpaceUsageModel::FrameInfo frame;
    // The short attribute names depend on the element: on Frame, FT is this type, MT the mount
    // type and T the mount source, while on Usage T is the usage type and on Rect the top.
    frame.fFrameType = 6;
    frame.fBounds = Rect(10, 20, 110, 220);
    frame.fLayer = L"Texts";
    frame.fPlaceData.object = goxKOVAObjectRef(L"P1", L"Product");
    frame.fPlaceData.mountSource = L"T1";
    frame.fPlaceData.mountType = 1;

    goxSpaceUsageModel::UsageInfo usage;
    usage.fType = 1;
    usage.fObject = goxKOVAObjectRef(L"P1", L"Product");
    // With index 0 and a default transformation, the ID is written as the bare name.
    usage.fAttribute = goxAttribID(L"Name", 0, goxTransformation::ID());
    // The ampersand has to be escaped in the attribute, as the expected TC value shows.
    usage.fText = L"A & B";
    usage.fRects = {Rect(10, 20, 110, 40)};
    goxAssetDetail first, second;
    first.object = goxKOVAObjectRef(L"A1", L"Asset");
    second.object = goxKOVAObjectRef(L"A2", L"Asset");
    // Put in with A2 first, yet A1 is expected first in the text, so the output does not follow
    // the order of insertion.
    usage.fAssets = {second, first};
    frame.fUsages.push_back(usage);

    goxSpaceUsageModel::UsageInfo plain;  // type 0, no object, no text: none of them written
    // A rectangle is written even if it is all zeros, unlike the zero type of the usage that holds
    // it.
    plain.fRects = {Rect(0, 0, 0, 0)};
    frame.fUsages.push_back(plain);

    goxSpaceUsageModel::OversetInfo overset;
    overset.fText = L"rest";
    overset.fAttribute = goxAttribID(L"Price", 2, goxTransformation::ID());  // not a simple ID
    frame.fOversets.push_back(overset);
    page.fFrames.push_back(frame);

    // Taken from the ID itself, so this test does not depend on how an ID with index 2 is spelled.
    const std::wstring priceID = overset.fAttribute.toString();
    // Compared as one string, so tabs, line breaks and attribute order all count. AssetDetail
    // lines stand at the indent of their Usage and the Rect one tab deeper. An Overset without
    // rectangles still gets separate opening and closing tags.
    EXPECT_EQ(page.toString(),
              L"<Page N=\"3\" >\n"
              L"\t<Rect L=\"0\" T=\"0\" R=\"595.276\" B=\"841.89\" />\n"
              L"\t<Margin L=\"36\" T=\"36\" R=\"559.276\" B=\"805.89\" />\n"
              L"\t<Col L=\"36\" T=\"36\" R=\"200\" B=\"805.89\" />\n"
              L"\t<Col L=\"212\" T=\"36\" R=\"559.276\" B=\"805.89\" />\n"
              L"\t<Frame FT=\"6\" MT=\"1\" O=\"P1\" OT=\"Product\" T=\"T1\" layer=\"Texts\" >\n"
              L"\t\t<Rect L=\"10\" T=\"20\" R=\"110\" B=\"220\" />\n"
              L"\t\t<Usage A=\"Name\" O=\"P1\" OT=\"Product\" T=\"1\" TC=\"A &amp; B\" >\n"
              L"\t\t<AssetDetail O=\"A1\" OT=\"Asset\" />\n"
              L"\t\t<AssetDetail O=\"A2\" OT=\"Asset\" />\n"
              L"\t\t\t<Rect L=\"10\" T=\"20\" R=\"110\" B=\"40\" />\n"
              L"\t\t</Usage>\n"
              L"\t\t<Usage >\n"
              L"\t\t\t<Rect L=\"0\" T=\"0\" R=\"0\" B=\"0\" />\n"
              L"\t\t</Usage>\n"
              L"\t\t<Overset A=\"" + priceID + L"\" TC=\"rest\" >\n"
              L"\t\t</Overset>\n"
              L"\t</Frame>\n"
              L"</Page>\n");
}

}  // namespace goxSpaceUsageModelTest
