// Planned pages of the sample server mounted into documents of the stand-in host: the served
// publication and page templates, furniture, markers, notes, and module, layout and pickup cells,
// with the events they raise.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "goxFlatPlanHandler.h"
#include "goxKOVALogicEvent.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItemIterator.h"
#include "goxPageItemText.h"
#include "goxPageItemTextHelper.h"
#include "host/FunctionCommand.h"
#include "host/HostIDs.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "inKOVAPageItemHelper.h"
#include "support/CachedLog.h"
#include "support/DataSetCopy.h"
#include "support/HostPlacing.h"
#include "support/LogicEventDoubles.h"

namespace goxFlatPlanServerTest {

// A frame of the document as the tests look at it.
struct Frame {
    std::wstring layer;
    goxKOVAPageItemDataHolder data;
    std::wstring text;
    double left = 0, top = 0, right = 0, bottom = 0;
};

class FlatPlanServer : public kovatest::HostPlacingTest {
protected:
    void SetUp() override
    {
        HostPlacingTest::SetUp();
        startAndLogin();
        newDestination();
    }

    static goxObjectDetail plannedPage(const std::wstring& id)
    {
        goxObjectDetailRequest request(goxWorkspaceID(L"Main"), goxContextID(L"1"),
                                       goxKOVAObjectRef(id, L"Planned Page"), goxContextID(L"1"), L"", L"");
        goxObjectDetail page = goxObjectRetrievalInterface::it()->getObjectDetail(request, std::vector<goxAssetDetail>(), true);
        page.context = goxContextID(L"1");
        page.workspace = goxWorkspaceID(L"Main");
        return page;
    }

    std::vector<Frame> frames() const
    {
        std::vector<Frame> found;
        const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
        std::unique_ptr<goxPageItemIterator> it = goxPageFactory::createPageItemIterator(filter, destination.get());
        while (it && it->hasNext())
            if (std::unique_ptr<goxPageItem> item = it->get()) {
                Frame f;
                f.data = item->getKOVAPageItemData();
                if (item->getHelper())
                    f.layer = item->getHelper()->getLayerName();
                if (auto* text = dynamic_cast<goxPageItemText*>(item.get()))
                    if (goxPageItemTextHelper* helper = text->getPageItemTextHelper()) {
                        long first = 0, last = 0, storyLast = 0;
                        helper->getTextRange(first, last, storyLast, nullptr, nullptr);
                        f.text = helper->getText(0, storyLast, false);
                    }
                item->getLocation(f.left, f.top, f.right, f.bottom, false, false);
                found.push_back(f);
            }
        return found;
    }

    // The frames whose top-left corner lies on the page (pages numbered from 1).
    std::vector<Frame> framesOnPage(int pageNumber) const
    {
        goxLocation corner;
        destination->getHelper()->getPageNCoordinates(pageNumber, corner);
        std::vector<Frame> found;
        for (const Frame& f : frames())
            if (f.left >= corner.x - 0.01 && f.left < corner.x + 612 && f.top >= corner.y - 0.01 && f.top < corner.y + 792)
                found.push_back(f);
        return found;
    }
    static const Frame* withText(const std::vector<Frame>& frames, const std::wstring& text)
    {
        for (const Frame& f : frames)
            if (f.text == text)
                return &f;
        return nullptr;
    }
    // A cell's top-left corner on the page, in points.
    goxLocation cellCorner(int pageNumber, double leftMm, double topMm) const
    {
        goxLocation corner;
        destination->getHelper()->getPageNCoordinates(pageNumber, corner);
        return goxLocation(corner.x + leftMm * 72 / 25.4, corner.y + topMm * 72 / 25.4);
    }
};

constexpr double kTolerance = 0.01;

// The planned page "4" with its served page template (furniture of frame orders 1, 3 and 1, an
// object frame under c1 and c5, a text frame under c2) and publication template (a folio frame
// without frame type on each page), mounted into a new one-page document.
TEST_F(FlatPlanServer, APlannedPageGetsItsTemplatesFurnitureMarkerNotesAndModule)
{
    const goxObjectDetail page = plannedPage(L"PP1");
    ASSERT_EQ(page.status, L"OK");
    ASSERT_EQ(page.name, L"4");
    kovatest::EventObserverDouble events;
    std::vector<std::pair<std::wstring, std::wstring>> mounts;  // cell and mount source at beforeMount
    events.action = [&](goxKOVALogicEvent& hub) {
        if (hub.getEvent() == goxKOVALogicEvent::kBeforeMount && hub.getPlaceData())
            mounts.emplace_back(hub.getPlaceData()->cell.cellID, hub.getPlaceData()->mountSource);
    };
    goxFlatPlanHandler handler(*destination);
    handler.mountPlannedPage(page);

    // Unmatched cells first (last first), then the text frame's cell (order 4), then the two cells
    // over object frames of order 2, the later first.
    EXPECT_EQ(handler.makeFrameOrder(page.pagePlan), (std::vector<unsigned long>{3, 2, 1, 4, 0}));
    EXPECT_EQ(std::count(events.seen.begin(), events.seen.end(), L"beforeMountPlanCell"), 5);
    ASSERT_FALSE(mounts.empty());
    EXPECT_EQ(mounts.back(), (std::pair<std::wstring, std::wstring>{L"c1", L"D10"}));
    const auto planStart = std::find(events.seen.begin(), events.seen.end(), L"beforeMountPlan");
    ASSERT_NE(planStart, events.seen.end());
    EXPECT_EQ(events.seen.back(), L"afterMountPlan");

    const std::vector<Frame> onPage = framesOnPage(4);
    // Furniture of the page template and the publication template's left page, on the versions'
    // background layers, all marked as furniture.
    for (const wchar_t* text : {L"Catalogue 2026 \u00b7 Cameras", L"Spring 2026", L"Left folio 2"}) {
        const Frame* furniture = withText(onPage, text);
        ASSERT_NE(furniture, nullptr) << goxKOVAStringUtils::toUTF8(text);
        EXPECT_EQ(furniture->data.frameType, goxKOVAPageItemDataHolder::FURNITURE);
        EXPECT_TRUE(furniture->layer == L"Background" || furniture->layer == L"Hintergrund");
    }
    EXPECT_EQ(withText(onPage, L"Right folio 5"), nullptr);

    // The marker copies the template's text frame over c2.
    const Frame* marker = withText(onPage, L"Summer sale");
    ASSERT_NE(marker, nullptr);
    const goxLocation c2 = cellCorner(4, 110, 25);
    EXPECT_NEAR(marker->left, c2.x, kTolerance);
    EXPECT_NEAR(marker->top, c2.y, kTolerance);

    // The done note and the offer note of the mounted module cell.
    const Frame* note = withText(onPage, L"Check prices");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->layer, L"Notes");
    EXPECT_EQ(note->data.statusRecord, 2);
    EXPECT_EQ(note->data.noteID, L"c3");
    const Frame* offer = withText(onPage, L"Offer A");
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->data.noteID, L"");

    // The module of P100 starts at c1's corner, once per version on its product layer.
    const goxLocation c1 = cellCorner(4, 15, 25);
    for (const wchar_t* layer : {L"Products EN", L"Produkte DE"}) {
        double left = 1e9, top = 1e9;
        for (const Frame& f : onPage)
            if (f.layer == layer && f.data.objectRef.getObjectID() == L"P100") {
                left = std::min(left, f.left);
                top = std::min(top, f.top);
            }
        EXPECT_NEAR(left, c1.x, kTolerance) << goxKOVAStringUtils::toUTF8(layer);
        EXPECT_NEAR(top, c1.y, kTolerance) << goxKOVAStringUtils::toUTF8(layer);
    }
}

// A second planned page into the same document: "2" takes the left page of the two-page page
// template, mounts a module and a layout cell (P100 picked up from the laid-out document) and an
// open note; the page "4" mounted before keeps its frames.
TEST_F(FlatPlanServer, ASecondPlannedPageGoesIntoTheSameDocument)
{
    {
        goxFlatPlanHandler handler(*destination);
        handler.mountPlannedPage(plannedPage(L"PP1"));
    }
    const size_t onPage4 = framesOnPage(4).size();
    ASSERT_GT(onPage4, 0u);

    const goxObjectDetail page = plannedPage(L"PP2");
    kovatest::EventObserverDouble events;
    std::vector<std::wstring> mounts;
    events.action = [&](goxKOVALogicEvent& hub) {
        if (hub.getEvent() == goxKOVALogicEvent::kBeforeMount && hub.getPlaceData())
            mounts.push_back(hub.getPlaceData()->cell.cellID);
    };
    goxFlatPlanHandler handler(*destination);
    EXPECT_TRUE(handler.mountPlannedPage(page)) << alertText();
    // The layout cell over no frame first, then the module cell over the object frame.
    EXPECT_EQ(mounts, (std::vector<std::wstring>{L"c2", L"c1"}));
    EXPECT_EQ(std::count(events.seen.begin(), events.seen.end(), L"beforeLayoutPickup"), 1);

    const std::vector<Frame> onPage = framesOnPage(2);
    ASSERT_NE(withText(onPage, L"Left page \u00b7 Catalogue 2026"), nullptr);
    EXPECT_EQ(withText(onPage, L"Right page \u00b7 Cameras"), nullptr);
    EXPECT_NE(withText(onPage, L"Left folio 2"), nullptr);
    const Frame* note = withText(onPage, L"Add the lens kit");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->data.statusRecord, 1);
    EXPECT_NE(withText(onPage, L"Bundle offer"), nullptr);
    EXPECT_NE(withText(onPage, L"M200 Camera"), nullptr);
    // The laid-out frames of P100 arrive at the layout cell's corner.
    const goxLocation c2 = cellCorner(2, 110, 160);
    double left = 1e9, top = 1e9;
    for (const Frame& f : onPage)
        if (f.data.objectRef.getObjectID() == L"P100") {
            left = std::min(left, f.left);
            top = std::min(top, f.top);
        }
    EXPECT_NEAR(left, c2.x, kTolerance);
    EXPECT_NEAR(top, c2.y, kTolerance);
    EXPECT_EQ(framesOnPage(4).size(), onPage4);
}

// A planned page that names a page to pick up mounts no cells: the laid-out document's page 2
// (X200 Camera) is copied onto page 5, and the plan's note is mounted all the same.
TEST_F(FlatPlanServer, APickupPageIsCopiedWholeWithoutCellEvents)
{
    kovatest::EventObserverDouble events;
    goxFlatPlanHandler handler(*destination);
    EXPECT_TRUE(handler.mountPlannedPage(plannedPage(L"PP5"))) << alertText();
    EXPECT_EQ(std::count(events.seen.begin(), events.seen.end(), L"beforeMountPlanCell"), 0);
    EXPECT_EQ(std::count(events.seen.begin(), events.seen.end(), L"beforePagePickup"), 1);
    const std::vector<Frame> onPage = framesOnPage(5);
    const Frame* picked = withText(onPage, L"Name: X200 Camera");
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->data.objectRef.getObjectID(), L"P101");
    EXPECT_NE(withText(onPage, L"Picked up from the laid-out catalogue"), nullptr);
    EXPECT_NE(withText(onPage, L"Right folio 5"), nullptr);
}

// "6": a cell 0.5 mm off the object frame counts as unmatched, and a module cell filtered to a
// version the plan does not use is done without a mount.
TEST_F(FlatPlanServer, TheHalfMillimetreEdgeAndAFilterOutsideThePlansVersions)
{
    const goxObjectDetail page = plannedPage(L"PP6");
    kovatest::EventObserverDouble events;
    std::vector<std::wstring> mounted;
    events.action = [&](goxKOVALogicEvent& hub) {
        if (hub.getEvent() == goxKOVALogicEvent::kBeforeMount && hub.getPlaceData())
            mounted.push_back(hub.getPlaceData()->cell.cellID);
    };
    goxFlatPlanHandler handler(*destination);
    EXPECT_TRUE(handler.mountPlannedPage(page)) << alertText();
    EXPECT_EQ(handler.makeFrameOrder(page.pagePlan), (std::vector<unsigned long>{2, 0, 1, 3}));
    EXPECT_EQ(mounted, std::vector<std::wstring>{L"c1"});
    const std::vector<Frame> onPage = framesOnPage(6);
    EXPECT_NE(withText(onPage, L"New in spring"), nullptr);
    const Frame* note = withText(onPage, L"Prices checked");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->data.statusRecord, 2);
}

// Planned pages that cannot be mounted: names that are no page number, and a right page whose
// page template has a single left page. Nothing is mounted and no plan event is raised.
TEST_F(FlatPlanServer, RefusedPlannedPagesMountNothing)
{
    struct Case {
        const wchar_t* id;
        const char* error;
    };
    const Case cases[] = {
        {L"PP0", "Invalid source page number [0], page is < 1"},
        {L"PPA4", "Invalid source page number [-1], page is < 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        kovatest::EventObserverDouble events;
        goxFlatPlanHandler handler(*destination);
        EXPECT_FALSE(handler.mountPlannedPage(plannedPage(c.id)));
        EXPECT_EQ(std::count(events.seen.begin(), events.seen.end(), L"beforeMountPlan"), 0);
        EXPECT_TRUE(frames().empty());
    }

    // The right page 7 with the single left page template: the page template is refused, the
    // page is mounted without its furniture.
    goxFlatPlanHandler handler(*destination);
    handler.mountPlannedPage(plannedPage(L"PP7"));
    EXPECT_EQ(handler.getPageTemplate(), nullptr);
    const std::vector<Frame> onPage = framesOnPage(7);
    EXPECT_EQ(withText(onPage, L"Left page only"), nullptr);
    EXPECT_NE(withText(onPage, L"Right page"), nullptr);
}

// Within one planned page a template is asked for once; the next planned page asks again.
TEST_F(FlatPlanServer, EachPlannedPageOpensItsTemplatesOnce)
{
    const auto templateRequests = [this] {
        int count = 0;
        for (const std::string& request : server->requests())
            count += request.find("getObjectList>") != std::string::npos &&
                     request.find("<objectID>D10</objectID><selector") != std::string::npos;
        return count;
    };
    goxObjectDetail page = plannedPage(L"PP2");
    // Three more module cells of the same template, over no frame.
    for (int i = 0; i < 3; ++i) {
        goxPagePlan::CellArea cell = page.pagePlan.cells.front();
        cell.cellID = L"m" + std::to_wstring(i);
        cell.offer.clear();
        cell.left = 110;
        cell.right = 201;
        cell.top = 20 + 40 * i;
        cell.bottom = cell.top + 35;
        page.pagePlan.cells.push_back(cell);
    }
    server->reset();
    {
        goxFlatPlanHandler handler(*destination);
        handler.mountPlannedPage(page);
    }
    EXPECT_EQ(templateRequests(), 1);
    {
        goxFlatPlanHandler handler(*destination);
        handler.mountPlannedPage(plannedPage(L"PP6"));
    }
    EXPECT_EQ(templateRequests(), 2);
}

// A planned page whose version owns two layers that already show other versions (the English and
// the German product layers of the page "4"): each layer is reported, and the page is refused
// before any plan event.
// A document numbered 1 to 3 and 10 to 12: the planned page "12" goes onto the page numbered 12,
// not onto a page added at the twelfth position.
TEST_F(FlatPlanServer, APlannedPageNumberIsFoundOnAPageOfThatNumber)
{
    host::Database* db = newDestination();
    goxDocumentHelper& helper = *destination->getHelper();
    ASSERT_TRUE(helper.insertPages(5, 0));
    ASSERT_EQ(helper.getNumPages(), 6);
    host::FunctionCommand second([&](host::Command&) {
        const host::UID section = db->createObject(host::kSectionBoss);
        const auto* pages = db->query<host::PageList>(db->GetRootUID());
        host::Section* settings = db->modify<host::Section>(section);
        settings->startPage = pages->GetNthPageUID(3);
        settings->startNumber = 10;
        db->modify<host::SectionList>(db->GetRootUID())->sections.push_back(section);
    });
    ASSERT_EQ(host::Session::current().commands().process(second), host::kSuccess);
    std::vector<int> numbers;
    for (int index = 0; index < helper.getNumPages(); ++index)
        numbers.push_back(helper.getPageNumber(index));
    ASSERT_EQ(numbers, (std::vector<int>{1, 2, 3, 10, 11, 12}));
    EXPECT_EQ(helper.getPageIndex(12), 5);
    EXPECT_EQ(helper.getPageIndex(2), 1) << "within the first section as before";
    EXPECT_EQ(helper.getPageIndex(14), 7) << "past the last page, numbered on from it";

    goxFlatPlanHandler handler(*destination);
    ASSERT_TRUE(handler.mountPlannedPage(plannedPage(L"PP12")));
    EXPECT_EQ(helper.getNumPages(), 6) << "no page added";
    const std::vector<Frame> frames = framesOnPage(12);  // kept: the note points into it
    const Frame* note = withText(frames, L"Planned page 12");
    ASSERT_NE(note, nullptr);
    const goxLocation corner = cellCorner(12, 15, 25);
    EXPECT_NEAR(note->left, corner.x, kTolerance);
    EXPECT_NEAR(note->top, corner.y, kTolerance);
    EXPECT_EQ(destination->getPageToPlanMap(), (std::map<int, std::wstring>{{12, L"PP12"}}));
}

TEST_F(FlatPlanServer, EveryLayerShowingAnotherVersionIsReported)
{
    kovatest::DataSetCopy data;
    data.edit("versions.xml", "<version id=\"V-300\"",
              "<version id=\"V-101\" name=\"Spring catalogue 2026 English reprint\" context=\"1\" workspace=\"Main\">"
              "<mapping templateLayer=\"Products\" documentLayer=\"Products EN\"/>"
              "<mapping templateLayer=\"Produkte\" documentLayer=\"Produkte DE\"/></version>\n  <version id=\"V-300\"");
    data.edit("objects.xml", "<object id=\"PP12\"",
              "<object id=\"PP3\" type=\"Planned Page\" name=\"3\" userType=\"PlannedPage\"><pagePlan width=\"215.9\" "
              "height=\"279.4\" documentPageCount=\"1\" pubTemplateSpreadIndexForLeftPage=\"2\" "
              "pubTemplateSpreadIndexForRightPage=\"3\" useMarkets=\"false\"><status>OK</status>"
              "<versionObjectIDList>V-101</versionObjectIDList><cells l=\"15\" t=\"25\" r=\"105\" b=\"60\" mode=\"3\" "
              "cellId=\"c1\"><text>Reprint</text></cells><publicationTemplateObjectID>D4</publicationTemplateObjectID>"
              "</pagePlan></object>\n  <object id=\"PP12\"");
    startAndLogin(data.path());
    {
        goxFlatPlanHandler handler(*destination);
        handler.mountPlannedPage(plannedPage(L"PP1"));
    }
    const size_t before = frames().size();

    kovatest::CachedLog log;
    kovatest::EventObserverDouble events;
    goxFlatPlanHandler handler(*destination);
    EXPECT_FALSE(handler.mountPlannedPage(plannedPage(L"PP3")));
    EXPECT_EQ(std::count(events.seen.begin(), events.seen.end(), L"beforeMountPlan"), 0);
    EXPECT_EQ(frames().size(), before);
    size_t reported = 0;
    for (const std::string& message : log.messages())
        if (message.find("V-101") != std::string::npos)
            reported += (message.find(" Products EN ") != std::string::npos && message.find(" V-100 ") != std::string::npos) +
                        (message.find(" Produkte DE ") != std::string::npos && message.find(" V-200 ") != std::string::npos);
    EXPECT_EQ(reported, 2u);
}

}  // namespace goxFlatPlanServerTest
