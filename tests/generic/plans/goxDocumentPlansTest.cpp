// Plans on document pages over the frame doubles: frames and page markings counted per page and
// plan, the plan of a page, a page moved to another plan, the plans' cells and mounts as the
// frames hold them, and a template's size measured from its frames.
#include <gtest/gtest.h>

#include "PlanDocument.h"

namespace goxDocumentPlansTest {

using kovatest::Frame;

namespace {

// Exercises how a document derives plan information from its frames, without a server or login.
// Tests put frames into the inherited store through marked, mounted or add, then call the
// document, which reads those frames and, for page counts, the page markings too. Results are
// either returned maps and cell areas, changed place data in the frames, or a filled holder.
// Frames are placed by page index from 0, but the document answers with page numbers from 1.
class DocumentPlans : public ::testing::Test, public kovatest::PlanDocument {};

// Page 1 ties at three frames for A and B, and page 2 ties at one each, so A wins both as the
// smaller ID. The third page has only a frame without a plan and is missing from both maps.
TEST_F(DocumentPlans, APageBelongsToThePlanWithStrictlyMoreFramesTiesToTheSmallerID)
{
    for (int n = 0; n < 3; ++n) {
        marked(Frame::Text, 0, L"B");
        marked(Frame::Asset, 0, L"A");
    }
    marked(Frame::Asset, 1, L"A");
    // This frame gives B its one count on page 2. If group members were skipped B would be missing
    // there, and if the table below counted B would win 2 to 1.
    Frame& member = marked(Frame::Text, 1, L"B");
    member.parent = store.add(Frame::Group, L"Layer 1", 0, 0, 10, 10, 1).uid;  // group members count
    Frame& table = marked(Frame::Table, 1, L"B");                                // table items do not
    (void)table;
    marked(Frame::Asset, 2, L"");  // a frame without a plan

    EXPECT_EQ(document.getDocumentToPlanMap(),
              (goxDocumentNS::DocumentToPlanMap{{1, {{L"A", 3}, {L"B", 3}}}, {2, {{L"A", 1}, {L"B", 1}}}}));
    EXPECT_EQ(document.getPageToPlanMap(), (goxDocument::PageToPlanMap{{1, L"A"}, {2, L"A"}}));

    // A fourth frame for B breaks the tie on page 1, 4 to 3.
    marked(Frame::Text, 0, L"B");
    EXPECT_EQ(document.getPageToPlanMap().at(1), L"B");
}

TEST_F(DocumentPlans, PageMarkingsCountForTheDocumentButNotAtALocation)
{
    marked(Frame::Text, 1, L"B");
    // The mark counts like one more frame: page 2 has B from its frame and A from the mark, a tie
    // that goes to A. The empty mark on page 3 adds no entry.
    store.document->pageMarks[2] = L"A";
    store.document->pageMarks[3] = L"";

    EXPECT_EQ(document.getDocumentToPlanMap(), (goxDocumentNS::DocumentToPlanMap{{2, {{L"A", 1}, {L"B", 1}}}}));
    EXPECT_EQ(document.getPageToPlanMap(), (goxDocument::PageToPlanMap{{2, L"A"}}));
    // At a location only frames are counted, so the same page now answers B.
    EXPECT_EQ(document.getPageToPlanMap(goxLocation(700, 100)), (goxDocument::PageToPlanMap{{2, L"B"}}));
    // The pasteboard between the pages, and a page without marked frames.
    EXPECT_TRUE(document.getPageToPlanMap(goxLocation(597, 100)).empty());
    EXPECT_TRUE(document.getPageToPlanMap(goxLocation(100, 100)).empty());
    // A document object with nothing behind it answers an empty map.
    EXPECT_TRUE(goxDocument().getPageToPlanMap().empty());
}

TEST_F(DocumentPlans, ModifyingAPageMovesOnlyItsMarkedFrames)
{
    Frame& moved = marked(Frame::Text, 1, L"A");
    Frame& unmarked = marked(Frame::Asset, 1, L"");
    Frame& otherPage = marked(Frame::Asset, 2, L"A");
    Frame& section = marked(Frame::Text, 1, L"");
    // This frame belongs to the section passed to the call below but has no plan, which shows that
    // sharing the section is not enough to be moved.
    goxKOVAPageItemDataHolder data;
    data.objectRef = goxKOVAObjectRef::Factory::createPublicationSection(L"SEC1");
    section.setData(data);
    // Both copies are taken after setData, so the later comparisons see only what
    // modifyPlansOnPage changes.
    const std::wstring unmarkedBefore = unmarked.placeData;
    const std::wstring sectionBefore = section.placeData;

    // Page number 2 is page index 1, so the frame at index 2 has to keep plan A although it has
    // the same old plan.
    EXPECT_TRUE(document.modifyPlansOnPage(2, L"PP9", goxKOVAObjectRef(L"PP9", L"Planned Page"),
                                           goxKOVAObjectRef::Factory::createPublicationSection(L"SEC1")));
    EXPECT_EQ(goxKOVAPlaceDataHolder(moved.placeData).planID, L"PP9");
    EXPECT_EQ(goxKOVAPlaceDataHolder(otherPage.placeData).planID, L"A");
    EXPECT_EQ(unmarked.placeData, unmarkedBefore);
    EXPECT_EQ(section.placeData, sectionBefore);
    // A page number without a page changes nothing and still answers true.
    EXPECT_TRUE(document.modifyPlansOnPage(9, L"PPX", goxKOVAObjectRef(), goxKOVAObjectRef()));
    EXPECT_EQ(goxKOVAPlaceDataHolder(moved.placeData).planID, L"PP9");
}

// The frames of P yield four areas in the order they were mounted: c1 for P100, c1 for P101, c2
// for the notes and c3 for the text. P102 has no cell and adds none.
TEST_F(DocumentPlans, MountedPlanDataMergesVersionsOfOneObjectAndTemplateAndListsNotesOnce)
{
    const goxCell c1(10, 20, 100, 200, L"c1");
    mounted(L"P", c1, goxKOVAObjectRef(L"P100", L"Product"), L"D1", 1, {L"V2", L"V1"});
    // Same cell, object and template as the frame before, so only the versions are merged: V2, V1
    // and V1, V3 become V1, V2, V3, sorted and without the duplicate.
    mounted(L"P", c1, goxKOVAObjectRef(L"P100", L"Product"), L"D1", 1, {L"V1", L"V3"});
    mounted(L"P", c1, goxKOVAObjectRef(L"P101", L"Product"), L"D1", 3, {});
    const goxCell c2(100, 20, 200, 50, L"c2");
    mounted(L"P", c2, goxKOVAObjectRef(L"Check prices", L"PlanNote"), L"", 0, {});
    // A second note in the same cell opens no new area and does not replace the first note's
    // marker text.
    mounted(L"P", c2, goxKOVAObjectRef(L"Other note", L"PlanNote"), L"", 0, {});
    mounted(L"P", goxCell(100, 50, 200, 80, L"c3"), goxKOVAObjectRef(L"Sale", L"CellText"), L"", 0, {});
    mounted(L"P", goxCell(), goxKOVAObjectRef(L"P102", L"Product"), L"D1", 1, {});  // no cell
    mounted(L"Q", c1, goxKOVAObjectRef(L"P103", L"Product"), L"D1", 1, {});

    const auto plans = document.getMountedPlanData(L"P");
    ASSERT_EQ(plans.size(), 1u);
    const std::vector<goxPagePlan::CellArea>& cells = plans.at(L"P").cells;
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].mode, 0);
    EXPECT_EQ(cells[0].cellID, L"c1");
    EXPECT_EQ(cells[0].right, 100);
    ASSERT_EQ(cells[0].mounts.size(), 1u);
    const goxPagePlan::MountObject& mount = cells[0].mounts[0];
    EXPECT_EQ(mount.object, goxKOVAObjectRef(L"P100", L"Product"));
    EXPECT_EQ(mount.placeObject, goxKOVAObjectRef(L"D1", L"GOXDocument"));
    EXPECT_TRUE(mount.isTemplate);
    EXPECT_EQ(mount.filterVersionObjectIDs, (std::vector<std::wstring>{L"V1", L"V2", L"V3"}));
    // Another object in the same cell gets a cell area of its own; mount type 3 is no template.
    EXPECT_EQ(cells[1].cellID, L"c1");
    ASSERT_EQ(cells[1].mounts.size(), 1u);
    EXPECT_FALSE(cells[1].mounts[0].isTemplate);
    EXPECT_EQ(cells[2].mode, 2);
    EXPECT_EQ(cells[2].markerText, L"Check prices");
    EXPECT_TRUE(cells[2].mounts.empty());
    EXPECT_EQ(cells[3].mode, 1);
    EXPECT_EQ(cells[3].markerText, L"Sale");

    // An empty plan ID selects no single plan but returns both P and Q.
    const auto all = document.getMountedPlanData(L"");
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(all.at(L"Q").cells.size(), 1u);
}

// P100 and P101 first have areas of their own in cell g. The galley frame replaces them with one
// area at the end of the list, so "other" moves to the front. P103, mounted later, joins that
// area, while the galley frame's own object P102 is not listed as a mount.
TEST_F(DocumentPlans, AGalleyFrameTurnsTheCellIntoOneGalleyCellKeepingEarlierMounts)
{
    const goxCell cell(10, 20, 100, 200, L"g");
    mounted(L"P", cell, goxKOVAObjectRef(L"P100", L"Product"), L"D1", 1, {});
    mounted(L"P", goxCell(0, 0, 5, 5, L"other"), goxKOVAObjectRef(L"P105", L"Product"), L"D1", 1, {});
    mounted(L"P", cell, goxKOVAObjectRef(L"P101", L"Product"), L"D2", 1, {});
    Frame& galley = mounted(L"P", cell, goxKOVAObjectRef(L"P102", L"Product"), L"D1", 1, {});
    // The data is read, changed and written back whole, so the frame keeps the rest of its data.
    goxKOVAPageItemDataHolder data = galley.data();
    data.frameType = goxKOVAPageItemDataHolder::GALLEY_TEXT;
    galley.setData(data);
    mounted(L"P", cell, goxKOVAObjectRef(L"P103", L"Product"), L"D1", 1, {L"V1"});

    const auto cells = document.getMountedPlanData(L"P").at(L"P").cells;
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].cellID, L"other");
    EXPECT_EQ(cells[1].mode, 3);
    std::vector<std::wstring> objects;
    for (const goxPagePlan::MountObject& mount : cells[1].mounts)
        objects.push_back(mount.object.getObjectID());
    EXPECT_EQ(objects, (std::vector<std::wstring>{L"P100", L"P101", L"P103"}));
}

struct SizeCase {
    const char* name;
    std::vector<double> right;  // one frame per entry, from left 0 top 0 to (right, 40.4)
    double minWidth, maxWidth, minHeight, maxHeight;
    bool keeps;
    double width, height;  // the new size when it is not kept
};

TEST_F(DocumentPlans, TemplateSizeIsMeasuredWhenTheStoredOneNoLongerFits)
{
    // The cases pin the tolerance at one unit. Above the maximum of 120, 120.7 is kept but 121.0
    // is not; below the minimum, a size of 0 is kept against 1 but not against 1.5.
    const SizeCase cases[] = {
        {"120.7 fits 100 to 120", {50, 120.7}, 100, 120, 40, 41, true, 0, 0},
        {"121.0 does not", {121.0}, 100, 120, 40, 41, false, 121.0, 40.4},
        {"no frames against a minimum of 1.5", {}, 1.5, 10, 0, 10, false, 0, 0},
        {"no frames against a minimum of 1", {}, 1, 10, 1, 10, true, 0, 0},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case keeps the frames of earlier cases out of the measurement.
        kovatest::PlanDocument local;
        local.store.document->docData.dataLevel = goxKOVADocDataHolder::PRODUCT_TEMPLATE;
        local.store.document->docData.setTemplateSize(c.minWidth, c.maxWidth, c.minHeight, c.maxHeight);
        for (double right : c.right)
            local.store.add(Frame::Asset, L"Layer 1", 0, 0, right, 40.4);
        goxKOVADocDataHolder holder;
        local.document.getTemplateSizes(holder);
        goxKOVADocDataHolder expected = local.store.document->docData;
        // A size that no longer fits becomes both minimum and maximum, for example 121.0 by 40.4.
        // The other expected fields stay as stored, so the comparison also checks that they reach
        // the holder.
        if (!c.keeps)
            expected.setTemplateSize(c.width, c.width, c.height, c.height);
        EXPECT_EQ(holder, expected);
    }
}

// The measured box spans the group and the free text frame: left 10 to right 60 gives width 50,
// top 0 to bottom 30 gives height 30. Entering the group would stretch it to 500.
TEST_F(DocumentPlans, TemplateSizeTakesGroupsWholeAndIsSetForADocumentWithoutOne)
{
    const Frame& group = store.add(Frame::Group, L"Layer 1", 10, 5, 60, 30);
    store.add(Frame::Text, L"Layer 1", 0, 0, 500, 500).parent = group.uid;  // inside the group: not entered
    store.add(Frame::Text, L"Layer 1", 20, 0, 30, 10);
    goxKOVADocDataHolder holder;
    document.getTemplateSizes(holder);
    EXPECT_TRUE(holder.templateSizeSet);
    EXPECT_EQ(holder.templateMinWidth, 50);
    EXPECT_EQ(holder.templateMaxHeight, 30);
    EXPECT_EQ(store.document->calls, std::vector<std::string>());  // the document is not changed
}

}  // namespace

} // namespace goxDocumentPlansTest
