// Column balancing over the stand-in host: a destination made from the sample publication
// template (page 0 a right page of three columns, 180-352, 364-536 and 548-720 wide, 36 to 756
// high; page 1 a left page of two), frames of mounted objects and the placed positions recorded
// for them put there by the tests. The search for the bottom, where a balance area begins, the
// width check, the fixed position rules and the removal of a balance area.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AutopageDocs.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "host/Session.h"
#include "host/TextFrames.h"
#include "support/LogicEventDoubles.h"

namespace goxAutoPlaceHandler2BalanceTest {

using namespace host;
using autopagedocs::AutopageTest;
using Engine = goxAutoPlaceHandler2;
using Position = goxPlaceData::PlacePositionData;

class Balance : public AutopageTest {
protected:
    // An engine whose destination, made from the template, has the pages (section start 3).
    std::unique_ptr<Engine> engine(int pages)
    {
        std::unique_ptr<Engine> e = sectionEngine(3);
        Session::current().setServerEdition(true);
        Peer::createDocFromPubTemplate(*e);
        Session::current().setServerEdition(false);
        if (pages > 1)
            Peer::insertPages(*e, 0, pages - 1);
        fDocument = &Peer::destination(*e);
        goxPlaceData& placeData = Peer::placeData(*e);
        placeData.columnBalancing.currentColumnModel = 3;
        placeData.initialiseColumnBalancing(0);
        for (int page = 0; page < pages; ++page) {
            placeData.setCurrentBalancePage(page);
            placeData.setCurrentPageDetails(model(page));
        }
        placeData.setCurrentBalancePage(0);
        return e;
    }
    goxPagePlaceData model(int page) const
    {
        goxPagePlaceData m;
        EXPECT_TRUE(fDocument->getHelper()->getColumnData(m, page, false, {}));
        return m;
    }
    Database* database() const
    {
        return static_cast<inKOVADocumentHelper*>(fDocument->getHelper())->getDocumentRef().GetDataBase();
    }
    // A mounted frame in the 0-based column of the page, from top to bottom (pasteboard y), of
    // the object mounted from the mount source; its placed position is recorded on the page.
    UID mount(Engine& e, int page, int column, double top, double bottom, const std::wstring& object,
              const std::wstring& mountSource = L"D10", bool splitPart = false)
    {
        Database* d = database();
        const goxPagePlaceData m = model(page);
        const goxColumnData& c = m.fColumns.at(static_cast<size_t>(column));
        const UID spread = d->query<SpreadList>(d->GetRootUID())->GetNthSpreadUID(m.fSpreadIndex);
        const PMRect pasteboard(c.fLeft, top, c.fRight, bottom);
        const PMRect inner = d->query<Geometry>(spread)->GetInnerToPasteboardMatrix().inverse().transform(pasteboard);
        const UID uid = TextFrames::CreateTextFrame(UIDRef(d, spreadLayer(*d, m.fSpreadIndex, u"Products EN")), inner, 1);
        EXPECT_NE(uid, kInvalidUID);
        mounted(d, uid, L"SEC1", 1, object);
        goxKOVAPlaceDataHolder place;
        place.object = goxKOVAObjectRef(object, L"Product");
        place.autopageMountObject = place.object;
        place.mountSource = mountSource;
        place.sectionObjectID = L"SEC1";
        place.sectionNth = 1;
        EXPECT_TRUE(inKOVAPageItemHelper::setPlaceDataHolder(UIDRef(d, uid), place));
        Position position;
        position.x = c.fLeft;
        position.y = top;
        position.extent = c.fRight - c.fLeft;
        position.limit = bottom;
        position.pageItems.insert(goxPageItemIDData(UIDRef(d, uid)));
        position.resetCount = splitPart;
        position.sectionObjectID = L"SEC1";
        position.object = place.object;
        position.mountObject = place.object;
        position.mountSource = mountSource;
        goxPlaceData& placeData = Peer::placeData(e);
        const int current = placeData.columnBalancing.currentBalancePage;
        placeData.addPlacePositionData(page, position);
        placeData.setCurrentBalancePage(current);
        return uid;
    }
    bool exists(UID uid) const { return database()->GetClass(uid) != kInvalidClass; }
    std::unique_ptr<goxPageItem> itemOf(UID uid) const
    {
        return inKOVALogicUtils::createPageItem(UIDRef(database(), uid));
    }
    // The frames grouped; the group is a page item of its own.
    UID groupOf(const std::vector<UID>& members) const
    {
        const UID made = group(*database(), members);
        inKOVAPageItemHelper(UIDRef(database(), made)).setKOVAPageItemData(goxKOVAPageItemDataHolder());
        return made;
    }
    static size_t positionsOn(Engine& e, int page)
    {
        goxPlaceData& placeData = Peer::placeData(e);
        const int current = placeData.columnBalancing.currentBalancePage;
        placeData.setCurrentBalancePage(page);
        const size_t n = placeData.getLastPlacedPositionDataSize();
        placeData.setCurrentBalancePage(current);
        return n;
    }
    static size_t alertsWith(const std::string& text)
    {
        size_t n = 0;
        for (const AlertRecord& alert : Session::current().alerts())
            n += goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(alert.text)).find(text) != std::string::npos;
        return n;
    }

    goxDocument* fDocument = nullptr;
};

// The search over one page: the first bottom is the average filled height below the first
// balance top; failures raise it a quarter, then halves of the way to the page bottom; a fit
// after a failure tries halfway back down; giving up is reported and raises no event.
TEST_F(Balance, TheBottomsTheSearchTries)
{
    std::unique_ptr<Engine> e = engine(1);
    Engine& engine = *e;
    goxPlaceData& placeData = Peer::placeData(engine);
    Engine::ColumnBalanceControl& control = Peer::balance(engine);
    goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    placeData.autopageMountObject = goxKOVAObjectRef(L"P3", L"Product");
    balancing.balanceStartY = 100;
    const UID a = mount(engine, 0, 0, 100, 130, L"P1");
    const UID b = mount(engine, 0, 1, 100, 130, L"P2");
    const UID c = mount(engine, 0, 2, 100, 110, L"P3");
    goxPagePlaceData page = model(0);
    page.fBottom = 700;

    // 30, 30 and 10 high from 100: ceil(70 / 3) + 100.
    EXPECT_FALSE(Peer::doColumnBalancing(engine, page));
    EXPECT_EQ(control.fBalanceBottom, 124);
    EXPECT_EQ(balancing.balancePageBottom, 124);
    EXPECT_TRUE(balancing.balancingActive);
    EXPECT_EQ(control.fAttempts, 1);
    EXPECT_EQ(control.fColumnToBalanceFrom, 1);
    for (const goxColumnData& column : page.fColumns)
        EXPECT_EQ(column.fBottom, 124);
    // The area went: its frames and placed positions; the remount starts at column 1's entry.
    EXPECT_FALSE(exists(a));
    EXPECT_FALSE(exists(b));
    EXPECT_FALSE(exists(c));
    EXPECT_EQ(positionsOn(engine, 0), 0u);
    EXPECT_TRUE(control.fRestartMount);
    EXPECT_EQ(control.fRestartLocation.x, page.fColumns[0].fLeft);
    EXPECT_EQ(control.fRestartLocation.y, 100);
    EXPECT_EQ(placeData.destLocation.x, page.fColumns[0].fLeft);
    EXPECT_EQ(placeData.destLocation.y, 100);

    // Failures: 268, 484, then by halves to the page bottom (snapped within 1.0), then give up.
    kovatest::EventObserverDouble events;
    std::vector<double> bottoms;
    for (int i = 0; i < 20; ++i) {
        balancing.outOfSpace = true;
        if (Peer::doColumnBalancing(engine, page))
            break;
        bottoms.push_back(control.fBalanceBottom);
        EXPECT_EQ(balancing.balancePageBottom, control.fBalanceBottom);
        EXPECT_TRUE(control.fRestartMount);
    }
    ASSERT_GE(bottoms.size(), 3u);
    EXPECT_EQ(bottoms[0], 268);
    EXPECT_EQ(bottoms[1], 484);
    EXPECT_EQ(bottoms.back(), 700);
    EXPECT_LT(bottoms[bottoms.size() - 2], 699);
    EXPECT_EQ(alertsWith("Reached the bottom of the page and unable to balance object P3, giving up."), 1u)
        << alertsText();
    EXPECT_FALSE(balancing.balancingActive);
    EXPECT_FALSE(control.fRestartMount);
    EXPECT_EQ(control.fAttempts, 0);
    EXPECT_EQ(control.fLowestBalanceBottom, 700);
    EXPECT_TRUE(events.seen.empty()) << "giving up raises no event";
}

TEST_F(Balance, AFitAfterAFailureTriesHalfwayBackDown)
{
    std::unique_ptr<Engine> e = engine(1);
    Engine& engine = *e;
    goxPlaceData& placeData = Peer::placeData(engine);
    Engine::ColumnBalanceControl& control = Peer::balance(engine);
    goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    goxPagePlaceData page = model(0);
    page.fBottom = 700;
    balancing.balanceStartY = 100;
    balancing.balancingActive = true;
    control.fColumnToBalanceFrom = 1;
    control.fBalanceBottom = 124;
    control.fAttempts = 1;

    balancing.outOfSpace = true;
    EXPECT_FALSE(Peer::doColumnBalancing(engine, page));
    EXPECT_EQ(control.fBalanceBottom, 268);
    // It fits at 268: 196, and on by halves towards 124 while a step exceeds 1.0.
    std::vector<double> bottoms;
    kovatest::EventObserverDouble events;
    bool finished = false;
    for (int i = 0; i < 20 && !finished; ++i) {
        finished = Peer::doColumnBalancing(engine, page);
        if (!finished)
            bottoms.push_back(control.fBalanceBottom);
    }
    ASSERT_TRUE(finished);
    EXPECT_EQ(bottoms, (std::vector<double>{196, 160, 142, 133, 128.5, 126.25, 125.125}));
    EXPECT_EQ(control.fFittingBottom, 126.25);
    EXPECT_EQ(control.fColumnToBalanceFrom, 2) << "the column is complete";
    EXPECT_FALSE(balancing.balancingActive);
    EXPECT_EQ(events.seen, (std::vector<std::wstring>{L"afterColumnBalancing"}));

    // The first attempt that fits without a failure completes the column at once.
    control.fColumnToBalanceFrom = 1;
    balancing.balancingActive = true;
    control.fBottomBracketed = false;
    EXPECT_TRUE(Peer::doColumnBalancing(engine, page));
    EXPECT_EQ(control.fBalanceBottom, 125.125);

    // The hundredth failure of a column gives up with its report.
    placeData.autopageMountObject = goxKOVAObjectRef(L"P9", L"Product");
    balancing.balancingActive = true;
    balancing.outOfSpace = true;
    control.fAttempts = 100;
    EXPECT_TRUE(Peer::doColumnBalancing(engine, page));
    EXPECT_EQ(alertsWith("Tried 100 times to balance object P9, giving up."), 1u) << alertsText();
}

// After a column is complete the remaining columns of the first page are balanced again among
// themselves unless their heights agree as whole points.
TEST_F(Balance, TheInnerBalanceComparesWholePoints)
{
    struct Case {
        const char* name;
        double third;  // height of column 3's item
        bool inner;
    };
    for (const Case& c : {Case{"10.9 and 10.2 count as equal", 10.2, false}, Case{"10.9 and 11.2 differ", 11.2, true}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Engine> e = engine(1);
        Engine& engine = *e;
        goxPlaceData& placeData = Peer::placeData(engine);
        Engine::ColumnBalanceControl& control = Peer::balance(engine);
        goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
        mount(engine, 0, 0, 100, 200, L"P1");
        mount(engine, 0, 1, 100, 105, L"P2");
        mount(engine, 0, 1, 106, 110.9, L"P3");
        mount(engine, 0, 2, 100, 100 + c.third, L"P4");
        goxPagePlaceData page = model(0);
        balancing.balanceStartY = 100;
        balancing.balancingActive = true;
        control.fColumnToBalanceFrom = 1;
        control.fBalanceBottom = 200;
        kovatest::EventObserverDouble events;
        EXPECT_EQ(Peer::doColumnBalancing(engine, page), !c.inner);
        EXPECT_EQ(control.fColumnToBalanceFrom, 2);
        if (c.inner) {
            EXPECT_EQ(balancing.balanceObject.getObjectID(), L"P2");
            EXPECT_EQ(balancing.balanceStartX, page.fColumns[1].fLeft);
            EXPECT_TRUE(balancing.balancingActive);
            // ceil((10.9 + 11.2) / 2) + 100
            EXPECT_EQ(control.fBalanceBottom, 112);
            EXPECT_TRUE(events.seen.empty());
        } else {
            EXPECT_EQ(events.seen, (std::vector<std::wstring>{L"afterColumnBalancing"}));
        }
    }
}

// A run over two pages balances from where the object standing first on the last page began.
TEST_F(Balance, WhereARunOverTwoPagesBeginsToBalance)
{
    struct Case {
        const char* name;
        bool xInColumn2;     // X began low in column 2 (else W ends column 2)
        bool zEndsColumn3;   // another object below X ends column 3
        int page, column;
    };
    const std::vector<Case> cases = {
        {"X began inside column 2", true, false, 0, 2},
        {"X fills column 3 only", false, false, 0, 3},
        {"the last entry of the last column is another object's", false, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Engine> e = engine(2);
        Engine& engine = *e;
        goxPlaceData& placeData = Peer::placeData(engine);
        Engine::ColumnBalanceControl& control = Peer::balance(engine);
        mount(engine, 0, 0, 36, 700, L"V");
        mount(engine, 0, 1, 36, 300, L"W");
        if (c.xInColumn2)
            mount(engine, 0, 1, 400, 756, L"X");
        mount(engine, 0, 2, 36, 600, L"X");
        if (c.zEndsColumn3)
            mount(engine, 0, 2, 610, 700, L"Z");
        const double top1 = model(1).fColumns[0].fTop;
        mount(engine, 1, 0, top1, top1 + 100, L"X");
        mount(engine, 1, 0, top1 + 110, top1 + 200, L"Y");
        placeData.setCurrentBalancePage(1);
        goxPagePlaceData page = model(1);
        Peer::doColumnBalancing(engine, page);
        EXPECT_EQ(control.fFirstObjectID, L"X");
        EXPECT_EQ(control.fPageToBalanceFrom, c.page);
        EXPECT_EQ(control.fColumnToBalanceFrom, c.column);
        EXPECT_EQ(placeData.columnBalancing.lastBalancePage, 1);
        EXPECT_TRUE(placeData.columnBalancing.balancingActive);
    }
}

// A run on one page whose positions fit their columns, and one that is too wide.
TEST_F(Balance, AnObjectWiderThanAColumnSlotIsNotBalanced)
{
    std::unique_ptr<Engine> e = engine(1);
    Engine& engine = *e;
    goxPlaceData& placeData = Peer::placeData(engine);
    Peer::initialisePageData(engine);
    mount(engine, 0, 0, 100, 200, L"P1");
    EXPECT_TRUE(Peer::checkItemsPaginatedAreBalanceable(engine));
    // Left edge to the next column's left edge, half a point of play on either side.
    const goxPagePlaceData page = model(0);
    Position wide;
    wide.object = goxKOVAObjectRef(L"P2", L"Product");
    wide.x = page.fColumns[0].fLeft - 0.5;
    wide.extent = page.fColumns[1].fLeft - wide.x + 0.5;
    wide.y = 300;
    placeData.addPlacePositionData(0, wide);
    EXPECT_TRUE(Peer::checkItemsPaginatedAreBalanceable(engine)) << "within the play";
    placeData.deleteLastPlacedPositionDataIndexVal(1);
    wide.extent += 0.01;
    placeData.addPlacePositionData(0, wide);
    Session::current().clearAlerts();
    EXPECT_FALSE(Peer::checkItemsPaginatedAreBalanceable(engine));
    EXPECT_EQ(alertsWith("Object(P2) is too wide to column balance. Page 0/column count(3)"), 1u) << alertsText();
    EXPECT_EQ(alertsWith("Column(0) coordinates(180.000000/352.000000)"), 1u);
    EXPECT_EQ(alertsWith("Column(2) coordinates(548.000000/720.000000)"), 1u);
    EXPECT_EQ(alertsWith("Column("), 3u);

    // The pending balance is dropped and the run stays as it is.
    Peer::balance(engine).fPreMountBalance = true;
    placeData.setDestLocation(goxLocation(page.fColumns[0].fLeft, 400));
    EXPECT_TRUE(Peer::preMountBalance(engine));
    EXPECT_FALSE(Peer::balance(engine).fPreMountBalance);
    EXPECT_EQ(positionsOn(engine, 0), 2u);
}

TEST_F(Balance, TheColumnsOfPlacedPositions)
{
    std::unique_ptr<Engine> e = engine(1);
    Engine& engine = *e;
    const goxPlaceData& placeData = Peer::placeData(engine);
    mount(engine, 0, 1, 100, 200, L"P1");
    mount(engine, 0, 0, 100, 120, L"P2");
    mount(engine, 0, 1, 210, 250, L"P3");
    const goxPagePlaceData page = model(0);
    EXPECT_EQ(getItemsInColumn(1, placeData, page), (std::vector<unsigned long>{1}));
    EXPECT_EQ(getItemsInColumn(2, placeData, page), (std::vector<unsigned long>{0, 2}));
    EXPECT_TRUE(getItemsInColumn(3, placeData, page).empty());
    EXPECT_TRUE(getItemsInColumn(0, placeData, page).empty());
    EXPECT_TRUE(getItemsInColumn(4, placeData, page).empty());
    // Heights over the frames that still exist.
    EXPECT_EQ(getHeightOfItems({0, 2}, placeData), 150);
    EXPECT_EQ(getHeightOfItems({}, placeData), 0);
}

TEST_F(Balance, FixedPositionRules)
{
    std::unique_ptr<Engine> e = engine(2);
    const goxDocumentHelper& helper = *fDocument->getHelper();
    const goxColumnData first = model(0).fColumns.front();
    const goxColumnData last = model(0).fColumns.back();
    const goxColumnData left = model(1).fColumns.front();
    // The side rules read the page model's side flag (the stand-in host gives it by the page's
    // place in its spread); the two pages have different sides.
    const bool side0 = model(0).fLeftPage;
    ASSERT_NE(side0, model(1).fLeftPage);
    struct Case {
        const char* name;
        goxLocation at;
        int32_t position;
        bool match;
    };
    const std::vector<Case> cases = {
        {"position 0", goxLocation(first.fLeft, first.fTop), 0, false},
        {"position 8 is unknown", goxLocation(first.fLeft, first.fTop), 8, false},
        {"1 at the first column's top-left", goxLocation(first.fLeft, first.fTop), 1, true},
        {"1 a thousandth lower", goxLocation(first.fLeft, first.fTop + 0.001), 1, false},
        {"1 at the last column's right edge", goxLocation(last.fRight, first.fTop), 1, false},
        {"1 just left of it", goxLocation(last.fRight - 0.001, first.fTop), 1, true},
        {"3 on page 0", goxLocation(first.fLeft, first.fTop), 3, side0},
        {"4 on page 0", goxLocation(first.fLeft, first.fTop), 4, !side0},
        {"3 on page 1", goxLocation(left.fLeft, left.fTop), 3, !side0},
        {"4 on page 1", goxLocation(left.fLeft, left.fTop), 4, side0},
        {"5 on page index 0", goxLocation(first.fLeft, first.fTop), 5, true},
        {"5 on page index 1", goxLocation(left.fLeft, left.fTop), 5, false},
        {"6 on page 0", goxLocation(first.fLeft, first.fTop), 6, side0},
        {"7 on page 0", goxLocation(first.fLeft, first.fTop), 7, !side0},
        {"6 on page 1", goxLocation(left.fLeft, left.fTop), 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fixedPositionMatch(c.at, c.position, helper), c.match);
    }
}

// Before each mount: a run of model 3 begins at the location (the page taking the source
// template's columns when they differ), continues no higher than it began, and is balanced when
// it ends (a page of one column needs none); without a source document nothing is decided.
TEST_F(Balance, BeforeEachMount)
{
    std::unique_ptr<Engine> e = engine(1);
    Engine& engine = *e;
    goxPlaceData& placeData = Peer::placeData(engine);
    goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    Engine::ColumnBalanceControl& control = Peer::balance(engine);
    const goxPagePlaceData page = model(0);
    moduleRequest(placeData);
    placeData.autopageMountObject = goxKOVAObjectRef(L"P110", L"Product");
    placeData.sectionObjectID = L"SEC1";
    placeData.setDestLocation(goxLocation(page.fColumns[0].fLeft, 200));

    // A run begins; the empty page takes the template's single column.
    balancing.previousColumnModel = 1;
    balancing.currentColumnModel = 3;
    EXPECT_TRUE(Peer::checkForColumnBalancing(engine)) << alertsText();
    ASSERT_EQ(model(0).fColumns.size(), 1u);
    EXPECT_EQ(balancing.balanceStartX, model(0).fColumns[0].fLeft);
    EXPECT_EQ(balancing.balanceStartY, 200);
    EXPECT_EQ(balancing.balanceObject.getObjectID(), L"P110");
    EXPECT_EQ(balancing.balanceMountSource, L"D10");
    EXPECT_EQ(balancing.balanceSectionObjectID, L"SEC1");
    EXPECT_EQ(control.fBalanceStartPageIndex, 0);

    // It continues: never above where it began on its first page.
    mount(engine, 0, 0, 200, 400, L"P110");
    balancing.previousColumnModel = 3;
    placeData.setDestLocation(goxLocation(balancing.balanceStartX, 150));
    EXPECT_TRUE(Peer::checkForColumnBalancing(engine));
    EXPECT_EQ(placeData.destLocation.y, 200);

    // It ends on a page of one column: nothing to balance; the object goes below the run, the
    // balance gap further down.
    balancing.currentColumnModel = 1;
    balancing.balanceGapPoints = 6;
    placeData.setDestLocation(goxLocation(balancing.balanceStartX, 400));
    EXPECT_TRUE(Peer::checkForColumnBalancing(engine));
    EXPECT_FALSE(control.fPreMountBalance);
    EXPECT_FALSE(balancing.balancingActive);
    EXPECT_EQ(placeData.destLocation.y, 406);

    // Without a source document every mount is placed as it is.
    placeData.mountSource = L"NOSUCH";
    balancing.previousColumnModel = 1;
    balancing.currentColumnModel = 3;
    EXPECT_TRUE(Peer::checkForColumnBalancing(engine));
    EXPECT_EQ(placeData.destLocation.y, 406);
}

// A finished balance sets the next place point below the balanced block; with one column there
// is nothing to balance.
TEST_F(Balance, TheNextPlacePointAfterABalance)
{
    std::unique_ptr<Engine> e = engine(1);
    Engine& engine = *e;
    goxPlaceData& placeData = Peer::placeData(engine);
    Engine::ColumnBalanceControl& control = Peer::balance(engine);
    goxDocumentHelper* helper = fDocument->getHelper();
    const goxPagePlaceData page = model(0);
    mount(engine, 0, 0, 36, 300, L"P1");
    mount(engine, 0, 1, 36, 320, L"P2");
    mount(engine, 0, 2, 36, 280, L"P3");

    // Balanced: the block's lowest used bottom across the used columns.
    placeData.columnBalancing.balancingActive = true;
    control.fColumnToBalanceFrom = 3;
    control.fPreMountBalance = true;
    placeData.setDestLocation(goxLocation(page.fColumns[2].fLeft, 280));
    EXPECT_TRUE(Peer::preMountBalance(engine));
    EXPECT_EQ(placeData.destLocation.x, page.fColumns[0].fLeft);
    EXPECT_EQ(placeData.destLocation.y, 320);
    EXPECT_TRUE(control.fBalanceFinished);
    EXPECT_EQ(positionsOn(engine, 0), 0u);

    // After a mount: the first column's used end.
    mount(engine, 0, 0, 400, 500, L"P4");
    control.fPostMountBalance = true;
    placeData.columnBalancing.balancingActive = true;
    control.fColumnToBalanceFrom = 3;
    EXPECT_TRUE(Peer::postMountBalance(engine));
    EXPECT_EQ(placeData.destLocation.y, 500);

    // One column: nothing to balance, the point below what the column holds.
    goxPagePlaceData single = page;
    single.fColumns = {goxColumnData(page.fColumns[0].fLeft, page.fColumns[2].fRight, 36, 756)};
    ASSERT_TRUE(helper->setColumns(0, single));
    control.fPreMountBalance = true;
    placeData.setDestLocation(goxLocation(page.fColumns[0].fLeft, 100));
    EXPECT_TRUE(Peer::preMountBalance(engine));
    EXPECT_FALSE(control.fPreMountBalance);
    EXPECT_EQ(placeData.destLocation.y, 500);
}

// A balance asked for after a section whose rules never balanced has nothing recorded to balance:
// it stops without an error line and leaves the place location where it was.
TEST_F(Balance, ABalanceWithNothingRecordedStopsQuietly)
{
    std::unique_ptr<Engine> e = sectionEngine(3);
    Peer::createDocFromPubTemplate(*e);
    fDocument = &Peer::destination(*e);
    goxPlaceData& placeData = Peer::placeData(*e);
    const goxPagePlaceData page = model(0);
    const goxLocation at(page.fColumns.at(0).fLeft, 200);
    placeData.setDestLocation(at);
    Peer::balance(*e).fPostMountBalance = true;
    EXPECT_TRUE(Peer::postMountBalance(*e));
    EXPECT_FALSE(Peer::balance(*e).fPostMountBalance);
    EXPECT_EQ(placeData.destLocation.x, at.x);
    EXPECT_EQ(placeData.destLocation.y, at.y);
    const std::wstring result = Peer::params(*e).getResult();
    EXPECT_EQ(result.find(L"<Log error="), std::wstring::npos) << goxKOVAStringUtils::toUTF8(result);
}

// A run on one page that stands in its later columns only (the first held what came before
// it, as when a run begins low on a page of a reused document) is balanced from the first column
// that holds its placed positions, where its remount starts. An area whose start column holds
// nothing to remount from is not taken off: balancing gives up and the run stays as mounted.
TEST_F(Balance, ABalanceAreaIsTakenOffOnlyWhereItsRemountCanStart)
{
    {
        SCOPED_TRACE("the run in columns 2 and 3");
        std::unique_ptr<Engine> e = engine(1);
        Engine& engine = *e;
        goxPlaceData& placeData = Peer::placeData(engine);
        Engine::ColumnBalanceControl& control = Peer::balance(engine);
        placeData.columnBalancing.balanceStartY = 300;
        goxPagePlaceData page = model(0);
        const UID before = mount(engine, 0, 0, 36, 756, L"P0");
        placeData.clearLastPlacedPositionData();  // what came before the run has no position
        const UID b = mount(engine, 0, 1, 300, 500, L"P1");
        const UID c = mount(engine, 0, 2, 36, 200, L"P2");
        EXPECT_FALSE(Peer::doColumnBalancing(engine, page));
        EXPECT_EQ(control.fColumnToBalanceFrom, 2);
        EXPECT_TRUE(exists(before));
        EXPECT_FALSE(exists(b));
        EXPECT_FALSE(exists(c));
        EXPECT_TRUE(control.fRestartMount);
        EXPECT_EQ(control.fRestartLocation.x, page.fColumns[1].fLeft);
        EXPECT_EQ(control.fRestartLocation.y, 300);
        // 200 and 164 high, shared by the two columns, from the run's top.
        EXPECT_EQ(control.fBalanceBottom, 300 + 182);
    }
    {
        SCOPED_TRACE("nothing in the start column");
        std::unique_ptr<Engine> e = engine(1);
        Engine& engine = *e;
        goxPlaceData& placeData = Peer::placeData(engine);
        Engine::ColumnBalanceControl& control = Peer::balance(engine);
        goxPagePlaceData page = model(0);
        const UID b = mount(engine, 0, 1, 300, 500, L"P1");
        control.fColumnToBalanceFrom = 1;
        control.fPageToBalanceFrom = 0;
        EXPECT_FALSE(Peer::removePaginatedItemsFromPage(engine, page, L"", true, false));
        EXPECT_TRUE(exists(b));
        EXPECT_EQ(positionsOn(engine, 0), 1u);
        EXPECT_FALSE(control.fRestartMount);
        // The first attempt gives up on it.
        EXPECT_TRUE(Peer::makeInitialBalanceAttempt(engine, page, L""));
        EXPECT_TRUE(exists(b));
        EXPECT_FALSE(placeData.columnBalancing.balancingActive);
        EXPECT_FALSE(control.fRestartMount);
    }
}

// Removing a balance area: the entries of the area's columns, walking back from the last page to
// where it begins; the frames and record entries of their objects; their placed positions.
TEST_F(Balance, RemovingTheBalanceArea)
{
    {
        SCOPED_TRACE("from column 2, no stop object");
        std::unique_ptr<Engine> e = engine(1);
        Engine& engine = *e;
        Engine::ColumnBalanceControl& control = Peer::balance(engine);
        const UID a = mount(engine, 0, 0, 100, 300, L"A");
        const UID b = mount(engine, 0, 1, 150, 300, L"B");
        const UID b2 = mount(engine, 0, 1, 310, 400, L"C");
        const UID d = mount(engine, 0, 2, 100, 200, L"D");
        Peer::recordMountedItem(engine, itemOf(a).get());
        Peer::recordMountedItem(engine, itemOf(b).get());
        control.fColumnToBalanceFrom = 2;
        control.fPageToBalanceFrom = 0;
        Peer::removePaginatedItemsFromPage(engine, model(0), L"", true, false);
        EXPECT_TRUE(exists(a));
        EXPECT_FALSE(exists(b));
        EXPECT_FALSE(exists(b2));
        EXPECT_FALSE(exists(d));
        EXPECT_TRUE(control.fRestartMount);
        EXPECT_EQ(control.fRestartLocation.x, model(0).fColumns[1].fLeft);
        EXPECT_EQ(control.fRestartLocation.y, 150) << "the highest entry of the start column";
        EXPECT_EQ(Peer::placeData(engine).destLocation.y, 150);
        EXPECT_EQ(positionsOn(engine, 0), 0u) << "without a stop object all of the start page's";
        // The record keeps only what lies before the area.
        size_t entries = 0;
        for (const auto& [left, column] : Peer::record(engine).fPages[0])
            entries += column.size();
        EXPECT_EQ(entries, 1u);
    }
    {
        SCOPED_TRACE("a stop object in the start column");
        std::unique_ptr<Engine> e = engine(1);
        Engine& engine = *e;
        Engine::ColumnBalanceControl& control = Peer::balance(engine);
        const UID a = mount(engine, 0, 0, 100, 200, L"A");
        const UID elsewhere = mount(engine, 0, 0, 210, 300, L"X", L"D12");
        const UID w = mount(engine, 0, 1, 100, 200, L"W");
        const UID x1 = mount(engine, 0, 1, 210, 756, L"X");
        const UID x2 = mount(engine, 0, 2, 36, 100, L"X", L"D11");
        control.fColumnToBalanceFrom = 2;
        Peer::removePaginatedItemsFromPage(engine, model(0), L"X", true, false);
        EXPECT_TRUE(exists(a));
        EXPECT_TRUE(exists(w)) << "entries before the stop object's stay";
        EXPECT_FALSE(exists(x1));
        EXPECT_FALSE(exists(x2));
        EXPECT_TRUE(exists(elsewhere)) << "each mount source is its own key";
        EXPECT_EQ(control.fRestartLocation.y, 210) << "the highest entry of X in the start column";
        // On the start page only the stop object's trailing positions go.
        EXPECT_EQ(positionsOn(engine, 0), 3u);
    }
    {
        SCOPED_TRACE("over two pages, from the last column of the first");
        std::unique_ptr<Engine> e = engine(2);
        Engine& engine = *e;
        Engine::ColumnBalanceControl& control = Peer::balance(engine);
        goxPlaceData& placeData = Peer::placeData(engine);
        const UID a = mount(engine, 0, 1, 36, 700, L"A");
        const UID b = mount(engine, 0, 2, 36, 700, L"B");
        const double top1 = model(1).fColumns[0].fTop;
        const UID b2 = mount(engine, 1, 0, top1, top1 + 100, L"B");
        const UID c = mount(engine, 1, 1, top1, top1 + 50, L"C");
        control.fPageToBalanceFrom = 0;
        control.fColumnToBalanceFrom = 3;
        placeData.setCurrentBalancePage(1);
        Peer::removePaginatedItemsFromPage(engine, model(1), L"", true, false);
        EXPECT_TRUE(exists(a));
        EXPECT_FALSE(exists(b));
        EXPECT_FALSE(exists(b2));
        EXPECT_FALSE(exists(c));
        EXPECT_EQ(control.fRestartLocation.y, 36);
        EXPECT_EQ(control.fRestartLocation.x, model(0).fColumns[2].fLeft);
        EXPECT_EQ(positionsOn(engine, 1), 0u);
        EXPECT_EQ(positionsOn(engine, 0), 0u);
        EXPECT_EQ(placeData.columnBalancing.currentBalancePage, 0);
    }
    {
        SCOPED_TRACE("the failed mount and a group");
        std::unique_ptr<Engine> e = engine(1);
        Engine& engine = *e;
        Engine::ColumnBalanceControl& control = Peer::balance(engine);
        goxPlaceData& placeData = Peer::placeData(engine);
        placeData.autopageMountObject = goxKOVAObjectRef(L"F", L"Product");
        placeData.mountSource = L"D10";
        const UID kept = mount(engine, 0, 0, 100, 200, L"K");
        const UID failed = mount(engine, 0, 0, 600, 700, L"F");
        placeData.deleteLastPlacedPositionDataIndexVal(1);  // the failed mount has no position
        const UID member = mount(engine, 0, 1, 100, 150, L"G");
        const UID other = mount(engine, 0, 1, 160, 200, L"K2");
        const UID group = groupOf({member, other});
        control.fColumnToBalanceFrom = 2;
        Peer::removePaginatedItemsFromPage(engine, model(0), L"", false, true);
        EXPECT_TRUE(exists(kept));
        EXPECT_FALSE(exists(failed));
        EXPECT_FALSE(exists(group)) << "deleted whole when a member matches";
        EXPECT_FALSE(exists(other));
    }
}

}  // namespace goxAutoPlaceHandler2BalanceTest
