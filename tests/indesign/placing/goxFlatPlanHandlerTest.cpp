// Planned pages over the stand-in host: the page that receives a planned page, the order of the
// cells, the plan events, notes, offers and text markers, and the pickup of a whole page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PickupDocs.h"
#include "goxCachedDoc.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxPagePickupPlaceHandler.h"
#include "inKOVACachedDocHelper.h"
#include "support/CachedLog.h"
#include "support/LogicEventDoubles.h"

namespace goxFlatPlanHandlerTest {

using namespace host;
using pickupdocs::PickupTest;
using Events = std::vector<std::wstring>;

goxPagePlan::CellArea cellAt(double l, double t, double r, double b, int mode, const std::wstring& id,
                             const std::wstring& text = L"")
{
    goxPagePlan::CellArea cell;
    cell.left = l;
    cell.top = t;
    cell.right = r;
    cell.bottom = b;
    cell.mode = mode;
    cell.cellID = id;
    cell.markerText = text;
    return cell;
}

goxObjectDetail plannedPage(const std::wstring& name, std::vector<goxPagePlan::CellArea> cells = {})
{
    goxObjectDetail page;
    page.object = goxKOVAObjectRef(L"PP1", L"Planned Page");
    page.name = name;
    page.pagePlan.cells = std::move(cells);
    return page;
}

class FlatPlan : public PickupTest {
protected:
    void TearDown() override
    {
        goxKOVAUtils::setKOVAAppDataHolder(fPreferences);
        PickupTest::TearDown();
    }
    // The target document with its pages numbered first .. last.
    void numberPages(int32_t first, int32_t last)
    {
        change([&] {
            const UID section = target->query<SectionList>(target->GetRootUID())->GetNthSectionUID(0);
            target->modify<Section>(section)->startNumber = first;
        });
        goxLocation discarded;
        ASSERT_TRUE(destination->getHelper()->getPageNCoordinates(last, discarded));
    }
    // A second section starting at the page index.
    void addSection(int32_t pageIndex, int32_t startNumber)
    {
        change([&] {
            const UID section = target->createObject(kSectionBoss);
            Section* s = target->modify<Section>(section);
            // Sections of another name than the first's are not counted as pages of the document.
            s->name = target->query<Section>(target->query<SectionList>(target->GetRootUID())->GetNthSectionUID(0))->name;
            s->startPage = target->query<PageList>(target->GetRootUID())->GetNthPageUID(pageIndex);
            s->startNumber = startNumber;
            target->modify<SectionList>(target->GetRootUID())->sections.push_back(section);
        });
    }
    // Frames of the target on the layer, with their frame data, in document order.
    std::vector<std::pair<UID, goxKOVAPageItemDataHolder>> framesOn(const std::u16string& layerName) const
    {
        std::vector<std::pair<UID, goxKOVAPageItemDataHolder>> found;
        for (UID frame : destinationFrames()) {
            inKOVAPageItemHelper helper(UIDRef(target, frame));
            if (helper.getLayerName() == goxKOVAStringUtils::fromUTF16(layerName))
                found.emplace_back(frame, helper.getKOVAPageItemData());
        }
        return found;
    }
    void excludeDoneNotes(bool exclude)
    {
        goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
        preferences.excludeDoneNotes = exclude;
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
    }

    const goxKOVAAppDataHolder fPreferences = goxKOVAUtils::getKOVAAppDataHolder();
};

TEST_F(FlatPlan, ThePlannedPagesNumberNamesTheTargetPage)
{
    struct Case {
        int32_t first, last;      // the document's numbering
        int32_t secondSection;    // a second section from page index 3 with this number, or 0
        const wchar_t* name;
        int expected;
        const char* error;
    };
    const Case cases[] = {
        {1, 4, 0, L"2", 2, ""},
        {1, 4, 0, L"6", 6, ""},  // beyond the last page: pages are added
        {3, 8, 0, L"2", -1, "Source page [2] occurs before the first target page [3]"},
        {1, 6, 10, L"5", -1, "Source page [5] does not occur in the target document"},
        {1, 6, 10, L"12", 12, ""},
        {1, 6, 10, L"13", 13, ""},
        {1, 4, 0, L"0", -1, "Invalid source page number [0], page is < 1"},
        {1, 4, 0, L"-3", -1, "Invalid source page number [-3], page is < 1"},
        {1, 4, 0, L"A4", -1, "Invalid source page number [-1], page is < 1"},
        {1, 4, 0, L" 4", 4, ""},
        // Past the host's 9,999 pages nothing is added (it used to add pages up to any number).
        {1, 4, 0, L"100000", -1, "Failed find mount location in document"},
        {1, 4, 0, L"10000", -1, "Failed find mount location in document"},
        {3, 8, 0, L"10002", -1, "Failed find mount location in document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(c.name));
        target = newDocument();
        destination = std::make_unique<goxDocument>(new inKOVADocumentHelper(target->GetRootRef()));
        numberPages(c.first, c.last);
        if (c.secondSection)
            addSection(3, c.secondSection);
        const int pagesBefore = destination->getHelper()->getNumPages();

        kovatest::CachedLog log;
        const goxObjectDetail page = plannedPage(c.name);
        goxLocation location(0, 0);
        MountPagePrep prep(*destination, page, location);
        EXPECT_EQ(prep.getTargetPage(), c.expected);
        if (*c.error) {
            EXPECT_EQ(log.count(c.error), 1u);
        }
        if (c.expected == 6) {
            EXPECT_EQ(destination->getHelper()->getNumPages(), 6);
        } else if (c.expected == -1) {
            EXPECT_EQ(destination->getHelper()->getNumPages(), pagesBefore) << "a refused page adds no pages";
        }
        if (c.expected > 0) {
            goxLocation corner;
            destination->getHelper()->getPageNCoordinates(c.expected, corner);
            EXPECT_EQ(location, corner);
        }
    }
}

TEST_F(FlatPlan, CellsAreOrderedByTheFramesTheyMatch)
{
    goxPagePlan plan;
    plan.cells = {cellAt(10, 10, 50, 50, 0, L"a"),      // matches order 3
                  cellAt(100, 10, 150, 50, 0, L"b"),    // matches nothing
                  cellAt(10.5, 10, 50, 50, 0, L"c"),    // 0.5 off frame 3: no match
                  cellAt(60, 10, 90.2, 50, 0, L"d"),    // matches order 1, within 0.5
                  cellAt(10, 60, 50, 90, 0, L"e"),      // matches the other frame of order 3
                  cellAt(200, 10, 210, 20, 0, L"f")};   // matches nothing
    goxPageTemplateFrameData frames;
    auto addFrame = [&](double x, double y, double w, double h, int32_t order) {
        goxPageTemplateFrameData frame;
        frame.fKind = goxPageTemplateFrameData::CONTAINER;
        frame.fX = x;
        frame.fY = y;
        frame.fWidth = w;
        frame.fHeight = h;
        frame.fFrameOrder = order;
        frames.fChildren.push_back(frame);
    };
    addFrame(10, 10, 40, 40, 3);
    addFrame(60, 10, 30, 40, 1);
    addFrame(10, 60, 40, 30, 3);

    // Unmatched cells first (last first), then by descending frame order, equal orders later
    // cell first.
    EXPECT_EQ(goxFlatPlanHandler::makeFrameOrder(plan, frames), (std::vector<unsigned long>{5, 2, 1, 4, 0, 3}));
    // Without a page template every cell is unmatched.
    goxFlatPlanHandler handler(*destination);
    EXPECT_EQ(handler.makeFrameOrder(plan), (std::vector<unsigned long>{5, 4, 3, 2, 1, 0}));
}

TEST_F(FlatPlan, NotesCarryTheirStatusAndDoneNotesCanBeLeftOut)
{
    const goxObjectDetail page = plannedPage(L"1", {cellAt(10, 20, 60, 40, 2, L"n1", L"Open note"),
                                                    cellAt(100, 20, 120, 30, 2, L"n2", L"Done note"),
                                                    cellAt(10, 100, 60, 140, 0, L"o1")});
    const_cast<goxPagePlan&>(page.pagePlan).cells[1].noteStatus = true;

    goxFlatPlanHandler handler(*destination);
    ASSERT_TRUE(handler.mountPlannedPageNotes(page, L"Notes"));
    const auto notes = framesOn(u"Notes");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].second.statusRecord, 1);
    EXPECT_EQ(notes[0].second.noteID, L"n1");
    EXPECT_EQ(notes[1].second.statusRecord, 2);
    EXPECT_EQ(notes[1].second.noteID, L"n2");
    for (const auto& note : notes)
        EXPECT_TRUE(note.second.fitHeightToContent);
    // The note's corner is the cell's corner; it is 150 points wide whatever the cell's size.
    const PMRect pageBounds = pageRect(target, 0);
    const PMRect first = boundsIn(target, notes[0].first);
    const double mm = destination->getHelper()->convertMillimetresToPoints(1.0);
    EXPECT_NEAR(first.left, pageBounds.left + 10 * mm, 1e-6);
    EXPECT_NEAR(first.top, pageBounds.top + 20 * mm, 1e-6);
    EXPECT_NEAR(first.right - first.left, 150.0, 1e-6);

    // With done notes excluded only the open note is added, and the mount still succeeds.
    excludeDoneNotes(true);
    ASSERT_TRUE(handler.mountPlannedPageNotes(page, L"Notes"));
    EXPECT_EQ(framesOn(u"Notes").size(), 3u);

    // A planned page without a target page mounts no notes.
    kovatest::CachedLog log;
    EXPECT_FALSE(handler.mountPlannedPageNotes(plannedPage(L"A4", page.pagePlan.cells), L"Notes"));
    EXPECT_EQ(framesOn(u"Notes").size(), 3u);

    // The user's decisions on mounted notes are found on their page and saved; clearing the
    // page's note layer removes the notes (both used to miss notes mounted here).
    {
        inKOVAPageItemHelper decided(UIDRef(target, notes[1].first));
        goxKOVAPageItemDataHolder data = decided.getKOVAPageItemData();
        data.statusRecord = 4;
        decided.setKOVAPageItemData(data);
        const std::vector<goxObjectWriteDetail::NoteSetting> changes = destination->getHelper()->getNoteChanges(0);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].noteID, L"n2");
        EXPECT_TRUE(changes[0].status);
        EXPECT_EQ(changes[0].left, 100);
    }
    goxDocumentHelper* helper = destination->getHelper();
    helper->clearNotesFromPageLayer(helper->getPageNumber(0), L"Notes");
    EXPECT_TRUE(framesOn(u"Notes").empty());
}

TEST_F(FlatPlan, APlannedPageRaisesThePlanEventsAndMountsItsCellsLastFirst)
{
    goxPagePlan::CellArea offered = cellAt(10, 200, 60, 240, 0, L"o1");
    offered.offer = L"Two for one";
    goxPagePlan::CellArea failing = cellAt(100, 200, 160, 240, 1, L"t1", L"Marker");
    failing.offer = L"Not shown";
    const goxObjectDetail page = plannedPage(L"1", {cellAt(10, 20, 60, 40, 2, L"n1", L"First"),
                                                    cellAt(100, 20, 120, 30, 2, L"n2", L"Second"), offered,
                                                    failing});
    kovatest::EventObserverDouble events;
    goxFlatPlanHandler handler(*destination);
    // The text marker has no version to go on: its cell fails, the others are still mounted.
    EXPECT_FALSE(handler.mountPlannedPage(page, nullptr, goxVersionDetailList(), false));

    Events expected{L"beforeMountPlan"};
    for (int cell = 0; cell < 4; ++cell) {
        expected.push_back(L"beforeMountPlanCell");
        expected.push_back(L"afterMountPlanCell");
    }
    expected.push_back(L"afterMountPlan");
    EXPECT_EQ(events.seen, expected);

    // The offer note of the mounted object cell only, then the notes from the last cell back.
    const auto notes = framesOn(goxKOVAStringUtils::toUTF16(fPreferences.getNoteLayer()));
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].second.noteID, L"") << "an offer note has no note ID";
    EXPECT_EQ(notes[0].second.statusRecord, 0);
    EXPECT_EQ(notes[1].second.noteID, L"n2");
    EXPECT_EQ(notes[2].second.noteID, L"n1");
}

TEST_F(FlatPlan, ATextMarkerWithoutPageTemplateIsMadeOnEachVersionsLayer)
{
    const goxObjectDetail page = plannedPage(L"1", {cellAt(10, 20, 60, 40, 1, L"t1", L"Marker")});
    goxFlatPlanHandler handler(*destination);
    const goxLocation corner(pageRect(target, 0).left, pageRect(target, 0).top);

    // No version: nothing made, and that is no success.
    goxPlaceData none = handler.initPlaceData(page, 0, corner);
    EXPECT_FALSE(handler.mountTextMarker(L"Marker", goxVersionDetailList(), none));

    // One version without mappings goes onto the document's first layer.
    goxVersionDetail single;
    single.versionID = L"V-300";
    goxPlaceData one = handler.initPlaceData(page, 0, corner);
    EXPECT_TRUE(handler.mountTextMarker(L"Marker", goxVersionDetailList{single}, one));
    ASSERT_EQ(one.items.size(), 1u);
    EXPECT_EQ(one.items[0].textType, goxPlaceData::TextMarker);
    ASSERT_EQ(destinationFrames().size(), 1u);
    const PMRect made = boundsIn(target, destinationFrames()[0]);
    const double mm = destination->getHelper()->convertMillimetresToPoints(1.0);
    EXPECT_NEAR(made.right - made.left, 50 * mm, 1e-6);
    EXPECT_NEAR(made.bottom - made.top, 20 * mm, 1e-6);

    // Two versions of which none owns a layer: a warning each, no frame, false.
    goxVersionDetail other;
    other.versionID = L"V-301";
    kovatest::CachedLog log;
    goxPlaceData two = handler.initPlaceData(page, 0, corner);
    EXPECT_FALSE(handler.mountTextMarker(L"Marker", goxVersionDetailList{single, other}, two));
    EXPECT_EQ(log.count("Cannot add text marker for version"), 2u);
    EXPECT_EQ(destinationFrames().size(), 1u);
}

TEST_F(FlatPlan, APagePickupAnswersWhetherAnythingWasPickedUp)
{
    goxPagePlan::CellArea cell = cellAt(0, 0, 100, 100, 0, L"c1");
    goxPagePlan::MountObject mount;
    mount.object = goxKOVAObjectRef(L"P100", L"Product");
    cell.mounts.push_back(mount);
    goxObjectDetail page = plannedPage(L"1", {cell});
    page.pagePlan.pickupPage = goxKOVAObjectRef(L"PG7", L"Page");
    page.pagePlan.versionObjectIDs = {L"V-300"};
    goxFlatPlanHandler handler(*destination);
    const goxLocation corner(pageRect(target, 0).left, pageRect(target, 0).top);

    auto pickup = [&](goxPlaceData& data) {
        inKOVACachedDocHelper cached(db->GetRootRef());
        std::unique_ptr<goxCachedDoc> document = goxCachedDoc::Factory::getCachedDoc(&cached);
        goxPagePickupPlaceHandler pickupHandler(document, *destination, data, 1);
        EXPECT_FALSE(document) << "the handler takes the document over";
        return pickupHandler.placeUsingPickup(handler, page, corner);
    };

    // An empty pickup page is no mounted page.
    goxPlaceData empty = handler.initPlaceData(page, goxFlatPlanHandler::NO_CELL, corner);
    EXPECT_FALSE(pickup(empty));
    EXPECT_TRUE(destinationFrames().empty());

    setData(sourceFrame({100, 100, 200, 200}), productData(L"P100", {L"V-300"}));
    goxKOVAPageItemDataHolder furniture;
    furniture.frameType = goxKOVAPageItemDataHolder::FURNITURE;
    setData(sourceFrame({300, 100, 400, 200}), furniture);
    kovatest::EventObserverDouble events;
    goxPlaceData data = handler.initPlaceData(page, goxFlatPlanHandler::NO_CELL, corner);
    EXPECT_TRUE(pickup(data));
    EXPECT_EQ(events.seen, (Events{L"beforePagePickup", L"notifyItemPickup", L"notifyItemPickup",
                                   L"completedMountItems", L"afterPagePickup"}));
    ASSERT_EQ(destinationFrames().size(), 1u) << "furniture is not picked up";
    // The copy is marked with its cell's request, mounted from the pickup page.
    EXPECT_EQ(data.mountSource, L"PG7");
    EXPECT_EQ(data.mountType, 3);
    EXPECT_EQ(data.cell.cellID, L"c1");
}

}  // namespace goxFlatPlanHandlerTest
