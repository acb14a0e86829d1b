// Column navigation of the placement base (used ranges skipped, columns and pages advanced,
// balancing bottoms, the give-up after too many moves), the column under the location, prefetch
// of template item trees and section resolution per layer.
#include <gtest/gtest.h>

#include "PlaceFixture.h"
#include "goxQueryHolder.h"
#include "goxTemplateItem.h"
#include "support/CachedLog.h"

namespace goxPlaceHandlerColumnsTest {

using kovatest::Frame;

// Hand-made columns with used ranges become the page model of a bare handler, which then moves the
// location past the ranges, on to the next column and, where allowed, to the next page. The
// outcome is split between the handler, which holds the current column and page, and the shared
// placeData, which receives the location and the balancing state. The return value alone does not
// say whether a column was found, so the tests read the column too. The later tests use the same
// fixture for item trees and for giving section references to frames.
goxColumnData column(double left, double right, double top, double bottom,
                     const std::vector<std::pair<double, double>>& ranges = {})
{
    goxColumnData data(left, right, top, bottom);
    for (const auto& [start, end] : ranges)
        data.fUsedRanges.emplace_back(start, end);
    return data;
}

class ColumnNavigation : public kovatest::PlaceFixture {
protected:
    ColumnNavigation()
    {
        // Page 0 as the handler's model; pages 1 and 2 are what the document gives next.
        goxPagePlaceData next;
        // The left edge 10 and top 40 differ from the columns the tests set up, so a location of
        // (10, 40) shows that a new page was reached.
        next.fColumns = {column(10, 100, 40, 700), column(120, 200, 40, 700)};
        store.document->pages.push_back(next);
        store.document->pages.push_back(next);
        // Every page is numbered by its place in the list, the one from the base fixture included,
        // so page 2 is the last.
        for (size_t index = 0; index < store.document->pages.size(); ++index)
            store.document->pages[index].fPageIndex = static_cast<int32_t>(index);
    }
    kovatest::BareHandler& handler(const std::vector<goxColumnData>& columns, uint32_t current = 0)
    {
        // Each call destroys the handler made before, so a reference returned earlier must not be
        // used again. placeData is not reset and carries its location and balancing over to the
        // new handler.
        fHandler = std::make_unique<kovatest::BareHandler>(&source, &destination, placeData);
        fHandler->pageModel().fColumns = columns;
        fHandler->setColumn(current);
        return *fHandler;
    }

    // The handler is given the address of source and works on placeData, so both are declared
    // before it and therefore destroyed after it.
    goxDocument source{new kovatest::DocumentHelperDouble()};
    goxPlaceData placeData;
    std::unique_ptr<kovatest::BareHandler> fHandler;
};

TEST_F(ColumnNavigation, TheUsedRangeUnderTheStartIsSkipped)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> ranges;
        double start, bottom;
        uint32_t column;
        double y;
    };
    // The start is moved to the end of the range holding it, and the column is kept only if room
    // remains there. In the second case 150 moves to 200, the 0.0005 left above the bottom is too
    // little, and column 1 is taken at its top 0. With ranges 100 to 450, 200 to 250 and 300 to
    // 320, a start of 220 ends at 450, because the shorter later ranges must not pull the location
    // back up.
    const Case cases[] = {
        {"inside a range", {{100, 200}}, 150, 300, 0, 200},
        {"too little room below it", {{100, 200}}, 150, 200.0005, 1, 0},
        // Touching ranges are skipped together (one per check used to leave the location on the
        // top of the lower frame, where the next frame was laid over it).
        {"touching ranges", {{100, 150}, {150, 300}}, 120, 150.002, 1, 0},
        {"touching ranges with room below", {{100, 150}, {150, 300}}, 120, 400, 0, 300},
        {"stacked frames", {{300, 400}, {400, 500}}, 350, 800, 0, 500},
        {"stacked frames from the top of the lower", {{300, 400}, {400, 500}}, 400, 800, 0, 500},
        {"three stacked", {{300, 400}, {400, 500}, {500, 520}}, 300, 800, 0, 520},
        {"above every range", {{100, 200}}, 60, 300, 0, 60},
        // A range widened past the ones after it holds the location through them.
        {"a range reaching past later ones", {{100, 450}, {200, 250}, {300, 320}}, 220, 800, 0, 450},
        {"an earlier range ending above it", {{100, 150}, {140, 300}}, 200, 800, 0, 300},
        {"between ranges", {{100, 150}, {400, 500}}, 200, 800, 0, 200},
    };
    for (const Case& c : cases) {
        kovatest::BareHandler& h = handler({column(0, 100, 50, c.bottom, c.ranges), column(120, 220, 0, 800)});
        // The call returns true both for staying and for changing column, so column and y are
        // compared separately.
        EXPECT_TRUE(h.getNextActiveColumnData(c.start, false, -1.0, false)) << c.what;
        EXPECT_EQ(h.getCurrentColumn(), c.column) << c.what;
        EXPECT_EQ(placeData.destLocation.y, c.y) << c.what;
        if (c.column == 1) {
            EXPECT_EQ(placeData.destLocation.x, 120) << c.what;
        }
    }
}

TEST(ColumnFreeArea, EndsAtTheFirstRangeStartingAtOrBelowTheLocation)
{
    const goxColumnData stacked = column(0, 100, 50, 800, {{300, 400}, {400, 500}});
    // Only range starts are looked at: from 100 the first start at or below is 300, and from 500
    // there is none, so the column's bottom 800 is the end.
    EXPECT_EQ(stacked.freeAreaEnd(100), 300);
    EXPECT_EQ(stacked.freeAreaEnd(400), 400) << "a range at the location leaves no room";
    EXPECT_EQ(stacked.freeAreaEnd(500), 800);
    // 450 lies inside the range from 400 to 500 and still gets 800, so a caller has to move the
    // location out of a used range before asking for the free area.
    EXPECT_EQ(stacked.freeAreaEnd(450), 800) << "a range above the location does not end the area";
}

TEST_F(ColumnNavigation, WithoutPageAdvanceTheLastColumnEndsPastTheEnd)
{
    // The handler starts in column 1, the last one, and its range covers the full height from 50
    // to 300, so there is nowhere to go without a new page.
    kovatest::BareHandler& h = handler({column(0, 100, 50, 300, {{50, 300}}), column(120, 220, 50, 300, {{50, 300}})}, 1);
    EXPECT_FALSE(h.getNextActiveColumnData(60, false, -1.0, false));
    // The index stands one past the last column here, not at NO_COLUMN; in both situations the
    // column data is null, which is the check that covers them together.
    EXPECT_EQ(h.getCurrentColumn(), 2u);
    EXPECT_EQ(h.getCurrentColumnData(), nullptr);
}

TEST_F(ColumnNavigation, AGivenTopHoldsOnThePageButANewPageStartsAtItsTop)
{
    kovatest::BareHandler& h = handler({column(0, 100, 50, 300, {{50, 300}}), column(120, 220, 50, 300)});
    // Column 0 is full, so the location goes to column 1 and takes the given 80 instead of the
    // column's own top of 50.
    EXPECT_TRUE(h.getNextActiveColumnData(60, true, 80, true));
    EXPECT_EQ(h.getCurrentColumn(), 1u);
    EXPECT_EQ(placeData.destLocation.y, 80);

    // Column 1 is now full as well, so the same call goes on to page 1, where the given 80 is
    // dropped for the page's top of 40.
    kovatest::BareHandler& full = handler({column(0, 100, 50, 300, {{50, 300}}), column(120, 220, 50, 300, {{0, 300}})});
    EXPECT_TRUE(full.getNextActiveColumnData(60, true, 80, true));
    EXPECT_EQ(full.getPageModel().fPageIndex, 1);
    EXPECT_EQ(full.getCurrentColumn(), 0u);
    EXPECT_EQ(std::make_pair(placeData.destLocation.x, placeData.destLocation.y), std::make_pair(10.0, 40.0));
    EXPECT_EQ(placeData.pageColumnModel.fPageIndex, 1);  // the page reached last
}

TEST_F(ColumnNavigation, BalancingCapsEveryColumnOfTheLastBalancePage)
{
    goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    balancing.currentColumnModel = 3;
    balancing.balancingActive = true;
    balancing.firstBalancePage = 0;
    balancing.lastBalancePage = 1;
    balancing.balancePageBottom = 400;
    // One entry stands for balance page 0, the page being left; the move is expected to add the
    // second.
    balancing.pages.resize(1);
    kovatest::BareHandler& h = handler({column(0, 100, 50, 300, {{50, 300}})});
    EXPECT_TRUE(h.getNextActiveColumnData(60, false, -1.0, true));
    // Advancing makes page 1 current, which is also the last balance page, so its column bottoms
    // drop from 700 to 400.
    EXPECT_EQ(balancing.currentBalancePage, 1);
    ASSERT_EQ(balancing.pages.size(), 2u);
    // The page left behind is stored with its single column; the new page has two, so a mix-up of
    // the models would show.
    EXPECT_EQ(balancing.pages[0].pageDetails.fColumns.size(), 1u);  // the page left behind
    for (const goxColumnData& c : h.getPageModel().fColumns)
        EXPECT_EQ(c.fBottom, 400);

    // Before the last balance page the bottoms stay.
    balancing.currentBalancePage = 0;
    // The first run moved the current balance page to 1, hence the reset. With the last page at 5,
    // the step from 0 to 1 stays before it and the bottom remains 700.
    balancing.pages.clear();
    balancing.lastBalancePage = 5;
    kovatest::BareHandler& early = handler({column(0, 100, 50, 300, {{50, 300}})});
    EXPECT_TRUE(early.getNextActiveColumnData(60, false, -1.0, true));
    EXPECT_EQ(early.getPageModel().fColumns[0].fBottom, 700);
}

TEST_F(ColumnNavigation, TooManyMovesGiveUpWithNoColumn)
{
    // 150 full columns are more than the limit of moves, so the limit ends the search and not the
    // end of the column list.
    std::vector<goxColumnData> full(150, column(0, 100, 50, 300, {{0, 300}}));
    kovatest::BareHandler& h = handler(full);
    const kovatest::CachedLog log;
    // Giving up still returns true, so a caller has to test for NO_COLUMN or for null column data
    // before using the column.
    EXPECT_TRUE(h.getNextActiveColumnData(60, false, -1.0, false));
    EXPECT_EQ(h.getCurrentColumn(), goxPlaceHandler::NO_COLUMN);
    EXPECT_EQ(log.count("took > 100 loops....  Something is wrong here."), 1u);
    // A later read of the current column finds none instead of indexing with -1.
    EXPECT_EQ(h.getCurrentColumnData(), nullptr);

    // Running out of pages ends the same way.
    kovatest::BareHandler& last = handler({column(0, 100, 50, 300, {{0, 300}})});
    // Page 2 is the last one the document has, so the advance asked for below finds no further
    // page.
    last.pageModel().fPageIndex = 2;
    EXPECT_TRUE(last.getNextActiveColumnData(60, false, -1.0, true));
    EXPECT_EQ(last.getCurrentColumn(), goxPlaceHandler::NO_COLUMN);
    EXPECT_EQ(last.getCurrentColumnData(), nullptr);
}

TEST_F(ColumnNavigation, TheColumnUnderTheLocation)
{
    kovatest::BareHandler& h = handler({column(50, 200, 0, 800), column(220, 370, 0, 800)});
    double x = 10;
    // The column chosen is the first whose right edge is not left of x: 10 lies before column 0
    // and gets it, 210 in the gap between 200 and 220 gets column 1, and 400 is past both and gets
    // -1.
    EXPECT_EQ(h.getPlaceCol(x), 0);
    EXPECT_EQ(x, 10);
    x = 210;
    EXPECT_EQ(h.getPlaceCol(x), 1);
    x = 400;
    EXPECT_EQ(h.getPlaceCol(x), -1);

    placeData.snapToColumn = true;
    kovatest::BareHandler& snapping = handler({column(50, 200, 0, 800)});
    x = 10;
    // x is passed by reference, and with snapping on it is set to the column's left edge, 10
    // becoming 50.
    EXPECT_EQ(snapping.getPlaceCol(x), 0);
    EXPECT_EQ(x, 50);

    // The destination page under (250, 100): its second column; x snaps to 220.
    placeData.destLocation = goxLocation(250, 100);
    // The handler starts without columns, so the ones found must be loaded from the page under the
    // location. Snapping is still on from above, which is why 250 becomes 220.
    kovatest::BareHandler& start = handler({});
    EXPECT_TRUE(start.initPlaceColumnData());
    EXPECT_EQ(start.getCurrentColumn(), 1u);
    EXPECT_EQ(placeData.destLocation.x, 220);
    goxDocument none;
    // A handler whose source has no helper cannot set up its columns and reports false.
    kovatest::BareHandler withoutSource(&none, &destination, placeData);
    EXPECT_FALSE(withoutSource.initPlaceColumnData());
}

// A frame that records the queries it was asked for.
class QueriedFrame : public goxPageItem {
public:
    // All frames write to one log held by reference, so it has to outlive them; it keeps the order
    // of calls across frames, with a leading slash for the call made after the children.
    QueriedFrame(std::vector<std::string>& log, std::string name) : fLog(log), fName(std::move(name)) {}
    void addDBQueryTo(goxQueryHolder&) override { fLog.push_back(fName); }
    void doneChildren(goxQueryHolder&) override { fLog.push_back("/" + fName); }

private:
    std::vector<std::string>& fLog;
    std::string fName;
};

TEST_F(ColumnNavigation, PrefetchWalksTheTreeAndAnItemWithoutFrameHidesItsSubtree)
{
    std::vector<std::string> log;
    goxTemplateItem root(std::make_unique<QueriedFrame>(log, "a"), nullptr, false);
    auto* child = new goxTemplateItem(std::make_unique<QueriedFrame>(log, "b"), &root, false);
    root.addChild(child);
    // This item has no frame, while its child has one; the child's name must still not appear in
    // the log.
    goxTemplateItem hidden(nullptr, nullptr, false);
    hidden.addChild(new goxTemplateItem(std::make_unique<QueriedFrame>(log, "c"), &hidden, false));

    kovatest::BareHandler& h = handler({});
    goxQueryHolder query(placeData);
    h.prefetchData(query, {&root, &hidden});
    // A parent adds its query before its children and is closed after them, so b is nested within
    // a.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "/b", "/a"}));
}

TEST_F(ColumnNavigation, SectionFramesResolvePerLayerWithTheirChildren)
{
    const Frame& group = store.add(Frame::Group, L"Texts", 0, 0, 100, 100);
    Frame& member = store.add(Frame::Text, L"Texts", 0, 0, 50, 50);
    // The member is tied to the group by the parent UID and is not among the items passed, so it
    // can only be reached through its group.
    member.parent = group.uid;
    const Frame& text = store.add(Frame::Text, L"Texts", 200, 0, 300, 100);
    const Frame& image = store.add(Frame::Asset, L"Images", 400, 0, 500, 100);
    std::vector<std::unique_ptr<goxPageItem>> owned;
    std::set<goxPageItem*> items;
    for (const Frame* frame : {&group, &text, &image}) {
        owned.push_back(store.item(*frame));
        items.insert(owned.back().get());
    }
    goxVersionDetail mapping;
    mapping.versionID = L"V";
    // The layer Texts is owned by VT, and that is the version expected on its frames, not the
    // detail's own V.
    mapping.layerMappings[L"t"] = {L"Texts", L"VT", goxContextID(L"1"), goxWorkspaceID(L"Main")};
    goxVersionDetail other;
    other.versionID = L"W";

    const goxKOVAObjectRef section(L"S1", L"PublicationSection");
    goxPlaceData request = placeData;
    request.appendItem(goxKOVAObjectRef(L"P1", L"Product"));
    request.addVersionObjectID(L"V");
    // The request names product P1 and version V, but the frames get section S1 and the version
    // found for their layer.
    goxPlaceHandler::resolveToSection(items, request, section, {mapping, other});

    // The items are in a set ordered by pointer, so the order of the results can change from run
    // to run; collecting them by frame UID makes the checks independent of it.
    std::map<host::UID, std::pair<std::wstring, bool>> seen;  // frame to (version, flag)
    for (const auto& a : applied) {
        EXPECT_EQ(a.object, L"S1");
        seen[a.uid] = {a.version, a.flag};
    }
    // Three items give four results because the group's member is included.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[group.uid], std::make_pair(std::wstring(L"VT"), true));
    EXPECT_EQ(seen[member.uid], std::make_pair(std::wstring(L"VT"), false));  // a child, after its parent
    EXPECT_EQ(seen[text.uid], std::make_pair(std::wstring(L"VT"), true));
    EXPECT_EQ(seen[image.uid], std::make_pair(std::wstring(L""), true));  // no mapping, two details

    // A single detail without mappings gives its own version to every layer.
    applied.clear();
    // This is the image frame, which got an empty version above because two details left the
    // choice open; with one detail it gets W.
    std::set<goxPageItem*> one = {owned[2].get()};
    goxPlaceHandler::resolveToSection(one, request, section, {other});
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].version, L"W");
}

TEST_F(ColumnNavigation, PlansOnAPageResolveTheirSectionFrames)
{
    Frame& sectionFrame = store.add(Frame::Text, L"Texts", 0, 0, 100, 100, 0);
    goxKOVAPageItemDataHolder data;
    // The type PublicationSection in the object reference is what marks a section frame; the
    // second frame has no such reference and must be left alone.
    data.objectRef = goxKOVAObjectRef(L"S0", L"PublicationSection");
    sectionFrame.setData(data);
    store.add(Frame::Text, L"Texts", 200, 0, 300, 100, 0);  // not a section frame

    EXPECT_TRUE(destination.modifyPlansOnPage(1, L"PL2", goxKOVAObjectRef(L"PL2", L"Planned Page"),
                                              goxKOVAObjectRef(L"S9", L"PublicationSection")));
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].uid, sectionFrame.uid);
    // The section passed in replaces the frame's former S0, while the plan PL2 is not applied to
    // any frame.
    EXPECT_EQ(applied[0].object, L"S9");
}

TEST(PlaceHandlerLists, DeletingAListEmptiesIt)
{
    // The null entry in the middle must be tolerated, and the list is emptied so that no pointer
    // to a deleted item remains in it.
    std::vector<goxTemplateItem*> items = {new goxTemplateItem(nullptr, nullptr, false), nullptr,
                                           new goxTemplateItem(nullptr, nullptr, false)};
    goxPlaceHandler::deleteItemList(items);
    EXPECT_TRUE(items.empty());
}

}  // namespace goxPlaceHandlerColumnsTest
