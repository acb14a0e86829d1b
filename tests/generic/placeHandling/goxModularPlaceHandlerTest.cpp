// The modular handler over the stand-in host: templates from the sample server copied into the
// columns of the modular sample catalogue, filled with the server's values, and carried on from
// column to column and page to page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "goxCachedDoc.h"
#include "goxCachedDocHelper.h"
#include "goxDocument.h"
#include "goxDocumentCache.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxModularPlaceHandler.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxPlaceData.h"
#include "goxPlaceHandler.h"
#include "goxVersionInterface.h"
#include "goxDocumentHelper.h"
#include "host/CmdUtils.h"
#include "host/HostIDs.h"
#include "host/FunctionCommand.h"
#include "host/HostText.h"
#include "host/LayoutCommands.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVACachedDocHelper.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicBosses.h"
#include "inKOVAPageFactory.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemTextHelper.h"
#include "support/FrameShownText.h"
#include "support/LogicEventDoubles.h"
#include "support/PlaceAdaptorDouble.h"
#include "support/SampleLogin.h"
#include "support/TempHome.h"

namespace goxModularPlaceHandlerTest {

// One frame of the destination as placing left it.
struct Placed {
    int page = -1;
    double left = 0, top = 0, right = 0, bottom = 0;
    std::wstring layer;
    std::string text;  // the text the frame shows; empty for a graphic frame
};

class ModularPlace : public kovatest::SampleLoginTest {
protected:
    void SetUp() override
    {
        SampleLoginTest::SetUp();
        inKOVALogicBosses::ensureRegistered();
        fPages = goxPageFactory::install(&inKOVAPageFactory::instance());
        fCached = goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
    }
    void TearDown() override
    {
        goxDocumentCache::it().flush(false);
        destination.reset();
        source.reset();
        for (host::Database* db : fOpened)
            host::Session::current().closeDocument(db);
        goxPageFactory::install(fPages);
        goxCachedDocHelper::Factory::install(fCached);
    }

    // A copy of the modular sample catalogue as the destination: page 0 alone on its spread with
    // two columns (x 180-440 and 460-720, y 36-756), then two spreads of a three- and a
    // two-column page.
    void openCatalogue()
    {
        std::string error;
        host::Database* db = host::Session::current().openDocument(
            KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json", error, true);
        ASSERT_NE(db, nullptr) << error;
        fOpened.push_back(db);
        wrap(db);
    }
    goxDocument* wrap(host::Database* db, bool keep = false)
    {
        auto document = std::make_unique<goxDocument>(new inKOVADocumentHelper(host::UIDRef(db, db->GetRootUID())));
        goxDocument* made = document.get();
        if (keep)
            fKept.push_back(std::move(document));
        else
            destination = std::move(document);
        return made;
    }
    static std::unique_ptr<goxDocument> wrapped(host::Database* db)
    {
        return std::make_unique<goxDocument>(new inKOVADocumentHelper(host::UIDRef(db, db->GetRootUID())));
    }
    // A new document of one page (612 x 792, margins 36) whose layer is named as given.
    host::Database* newDocument(const std::u16string& layer)
    {
        host::Database* db = host::Session::current().newDocument();
        fOpened.push_back(db);
        const host::UID l = db->query<host::LayerList>(db->GetRootUID())->FindByName(u"Layer 1");
        run([&] { db->modify<host::DocumentLayer>(l)->name = layer; });
        return db;
    }
    static void run(const std::function<void()>& work)
    {
        host::FunctionCommand command([&](host::Command&) { work(); });
        ASSERT_EQ(host::CmdUtils::ProcessCommand(&command), host::kSuccess);
    }
    static void setColumns(host::Database& db, int page, const std::vector<double>& edges)
    {
        auto command = host::CmdUtils::CreateCommand(host::kSetPageColumnsCmdBoss);
        command->query<host::PageColumnsCmdData>()->Set(edges, false, 1, 0);
        const host::UID uid = db.query<host::PageList>(db.GetRootUID())->GetNthPageUID(page);
        command->SetItemList(host::UIDList(host::UIDRef(&db, uid)));
        ASSERT_EQ(host::CmdUtils::ProcessCommand(command.get()), host::kSuccess);
    }
    // An empty frame on the first spread's layer, in spread coordinates.
    static host::UID frame(host::Database& db, const std::u16string& layer, const host::PMRect& bounds)
    {
        const host::Spread* spread =
            db.query<host::Spread>(db.query<host::SpreadList>(db.GetRootUID())->GetNthSpreadUID(0));
        const host::UID spreadLayer =
            spread->QueryLayer(db.query<host::LayerList>(db.GetRootUID())->FindByName(layer))->GetUID();
        auto command = host::CmdUtils::CreateCommand(host::kNewPageItemCmdBoss);
        command->query<host::NewPageItemCmdData>()->Set(host::kSplineItemBoss, host::UIDRef(&db, spreadLayer), bounds);
        EXPECT_EQ(host::CmdUtils::ProcessCommand(command.get()), host::kSuccess);
        return command->GetItemList().empty() ? host::kInvalidUID : command->GetItemList()[0];
    }
    static double pageHeight(host::Database& db, int page)
    {
        const host::UID uid = db.query<host::PageList>(db.GetRootUID())->GetNthPageUID(page);
        return host::LayoutEngine::pasteboardBounds(db, uid).Height();
    }

    // A request to mount the product through the template (a server document) at the location.
    static goxPlaceData request(const std::wstring& product, const std::wstring& templ, double x, double y,
                                const std::vector<std::wstring>& versions = {L"V-100"})
    {
        goxPlaceData placeData;
        placeData.appendItem(goxKOVAObjectRef(product, L"Product"));
        placeData.mountType = 2;
        placeData.mountSource = templ;
        placeData.overrideDefaultTemplate = true;
        placeData.context = goxContextID(L"1");
        placeData.workspace = goxWorkspaceID(L"Main");
        placeData.versionDetail.contextID = goxContextID(L"1");
        placeData.versionDetail.workspaceID = goxWorkspaceID(L"Main");
        for (const std::wstring& version : versions)
            placeData.addVersionObjectID(version);
        placeData.destLocation = goxLocation(x, y);
        return placeData;
    }
    // Every frame of the destination, in walk order.
    std::vector<Placed> frames()
    {
        std::vector<Placed> out;
        const goxPageItemFilter filter(true, true, true, false, false, false, false, false, false, false);
        std::unique_ptr<goxPageItemIterator> it = goxPageFactory::createPageItemIterator(filter, destination.get());
        while (it && it->hasNext()) {
            std::unique_ptr<goxPageItem> item = it->get();
            if (!item)
                continue;
            Placed p;
            p.page = it->getPageIndex();
            item->getLocation(p.left, p.top, p.right, p.bottom, false, false);
            p.layer = item->getLayerName();
            if (const auto* helper = dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper()))
                p.text = kovatest::frameShownText(helper->getFrameUIDRef());
            out.push_back(p);
        }
        return out;
    }
    static const Placed* find(const std::vector<Placed>& placed, const std::string& text)
    {
        for (const Placed& p : placed)
            if (p.text.find(text) != std::string::npos)
                return &p;
        return nullptr;
    }
    static size_t alertsWith(const std::string& key)
    {
        size_t n = 0;
        for (size_t i = 0; i < alertCount(); ++i)
            n += alertText(i).find(key) != std::string::npos;
        return n;
    }

    std::unique_ptr<goxDocument> destination;
    std::unique_ptr<goxDocument> source;
    std::vector<host::Database*> fOpened;

private:
    goxPageFactory::Implementation* fPages = nullptr;
    goxCachedDocHelper::Factory::Implementation* fCached = nullptr;
    std::vector<std::unique_ptr<goxDocument>> fKept;
};

// Through the place entry point: the module template from the server, filled with the sample
// product's values on the catalogue's layer for V-100, its long description split where the
// column ends and carried on in the next column, the page given its height back.
TEST_F(ModularPlace, TheModuleTemplateFillsAColumnAndSplitsIntoTheNext)
{
    startAndLogin();
    openCatalogue();
    host::Database& db = *fOpened.front();

    // At the top: everything fits the first column in one pass.
    goxPlaceData top = request(L"P110", L"D10", 180, 36);
    auto events = std::make_unique<kovatest::EventObserverDouble>();
    EXPECT_TRUE(goxPlaceHandler::place(*destination, top, L""));
    EXPECT_EQ(std::count(events->seen.begin(), events->seen.end(), L"beforeRelocateMountItems"), 0);  // one pass
    events.reset();
    std::vector<Placed> placed = frames();
    ASSERT_EQ(placed.size(), 6u);
    double lowest = 0;
    for (const Placed& p : placed) {
        EXPECT_EQ(p.page, 0);
        EXPECT_EQ(p.layer, L"Products EN");
        EXPECT_GE(p.left, 180 - 1e-6);
        EXPECT_LE(p.right, 440 + 1e-6);
        lowest = std::max(lowest, p.bottom);
    }
    const Placed* name = find(placed, "M200 Camera");
    ASSERT_NE(name, nullptr);
    EXPECT_DOUBLE_EQ(name->top, 36);
    EXPECT_NE(find(placed, "Weight: 380 g"), nullptr);
    EXPECT_NE(find(placed, "Material: Magnesium alloy"), nullptr);
    EXPECT_NE(find(placed, "Keywords: Travel, Reportage"), nullptr);
    EXPECT_NE(find(placed, "compact mirrorless camera"), nullptr);
    EXPECT_DOUBLE_EQ(top.destLocation.y, lowest);  // the location ends below what was placed
    EXPECT_EQ(top.layerMismatchState, goxPlaceData::Match);
    EXPECT_EQ(alertCount(), 0u) << alertText();

    // Low in the second column: the description breaks onto the next page's first column.
    goxPlaceData low = request(L"P110", L"D10", 460, 560);
    EXPECT_TRUE(goxPlaceHandler::place(*destination, low, L""));
    placed = frames();
    ASSERT_EQ(placed.size(), 13u);
    std::vector<const Placed*> parts;
    for (const Placed& p : placed)
        if (p.text.find("mirrorless") != std::string::npos || p.text.find("viewfinder") != std::string::npos ||
            p.text.find("In the box") != std::string::npos)
            parts.push_back(&p);
    std::vector<int> partPages;
    for (const Placed* p : parts)
        partPages.push_back(p->page);
    EXPECT_NE(std::find(partPages.begin(), partPages.end(), 1), partPages.end());
    for (const Placed* p : parts) {
        if (p->page == 1) {
            EXPECT_DOUBLE_EQ(p->top, 864 + 36);  // the top of the next page's first column
        }
    }
    EXPECT_DOUBLE_EQ(pageHeight(db, 0), 792);
    EXPECT_DOUBLE_EQ(pageHeight(db, 1), 792);
    EXPECT_EQ(low.destLocation.x, 180);  // the location followed onto page 1's first column
    EXPECT_GT(low.destLocation.y, 864);
}

// A template over a two-page spread placed on an odd (right-hand) page goes to the next spread's
// left-hand page; the location moves by the change of page left and page top.
// A product that lacks values the template names (P101 has no material and no keywords): the
// template's tags for them go with their labels, and the frames they leave empty go (the
// template marks its frames so), so the placed frames show no tag markup.
TEST_F(ModularPlace, ValuesTheProductLacksLeaveNoTagMarkup)
{
    startAndLogin();
    openCatalogue();
    goxPlaceData top = request(L"P101", L"D10", 180, 36);
    EXPECT_TRUE(goxPlaceHandler::place(*destination, top, L""));
    const std::vector<Placed> placed = frames();
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_NE(find(placed, "X200 Camera"), nullptr);
    EXPECT_NE(find(placed, "Weight: 390 g"), nullptr);
    for (const Placed& p : placed) {
        EXPECT_EQ(p.text.find("KOVAREF"), std::string::npos) << p.text;
        EXPECT_EQ(p.text.find("Material:"), std::string::npos) << p.text;
        EXPECT_EQ(p.text.find("Keywords:"), std::string::npos) << p.text;
    }
    EXPECT_EQ(alertCount(), 0u) << alertText();
}

TEST_F(ModularPlace, ASpreadTemplateStartsOnALeftHandPage)
{
    startAndLogin();
    openCatalogue();
    goxPlaceData placeData = request(L"P110", L"D11", 180, 36);
    goxPlaceHandler::place(*destination, placeData, L"");
    const std::vector<Placed> placed = frames();
    ASSERT_EQ(placed.size(), 3u);
    const Placed* left = find(placed, "(left page)");
    const Placed* right = find(placed, "(right page)");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->page, 1);
    EXPECT_EQ(right->page, 2);
    EXPECT_DOUBLE_EQ(left->top, 864 + 36);
    EXPECT_DOUBLE_EQ(left->left, 180);
    EXPECT_EQ(alertCount(), 0u) << alertText();
}

// Frames on a second spread of the template are left out, with one alert.
TEST_F(ModularPlace, FramesOnASecondTemplateSpreadAreLeftOut)
{
    startAndLogin();
    openCatalogue();
    goxPlaceData placeData = request(L"P110", L"D12", 180, 36);
    EXPECT_TRUE(goxPlaceHandler::place(*destination, placeData, L""));
    const std::vector<Placed> placed = frames();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].text, "M200 Camera");
    EXPECT_EQ(alertsWith("TemplateOneSpread"), 1u) << alertText();
}

// The template spans one page more only when a frame crosses the first page's outer edge by more
// than 1e-5; a single right-hand page's outer edge is its left one.
TEST_F(ModularPlace, AFrameAcrossThePageEdgeWidensTheTemplate)
{
    struct Case {
        double beyond;
        int pages;
    };
    for (const Case& c : {Case{0.5e-5, 1}, Case{2e-5, 2}, Case{30, 2}}) {
        host::Database* templ = newDocument(u"Layer 1");
        frame(*templ, u"Layer 1", {-c.beyond, 100, 100, 200});
        host::Database* dest = newDocument(u"Layer 1");
        source = wrapped(templ);
        wrap(dest);
        goxPlaceData placeData;
        placeData.destLocation = goxLocation(180, 36);
        goxModularPlaceHandler handler(source.get(), destination.get(), placeData);
        ASSERT_TRUE(handler.initPlaceColumnData());
        std::vector<goxPageItem*> copied;
        bool mismatch = true;
        goxVersionDetailList versions(1);
        versions.front().versionID = L"V-300";
        EXPECT_DOUBLE_EQ(handler.copyTemplateFramesToDestination(copied, versions, mismatch, false), 792);
        EXPECT_FALSE(mismatch);
        EXPECT_EQ(handler.getTemplatePageCount(), c.pages) << c.beyond;
        ASSERT_EQ(copied.size(), 1u);
        double l, t, r, b;
        copied.front()->getLocation(l, t, r, b, false, false);
        // The margin corner lands on the location; a two-page template from an odd page moves on
        // to the page added to the right.
        EXPECT_NEAR(l, 180 - 36 - c.beyond + (c.pages == 2 ? 612 : 0), 1e-9);
        EXPECT_DOUBLE_EQ(t, 100);
        for (goxPageItem* item : copied)
            delete item;
    }
}

// The layer check runs once per request: a stored outcome decides later mounts without a new
// check; a stored mismatch copies nothing and the mount counts as done.
TEST_F(ModularPlace, TheStoredLayerCheckDecides)
{
    host::Database* templ = newDocument(u"Layer 1");
    frame(*templ, u"Layer 1", {36, 36, 100, 100});
    source = wrapped(templ);
    wrap(newDocument(u"Layer 1"));
    for (const auto state : {goxPlaceData::Mismatch, goxPlaceData::Match}) {
        host::Session::current().clearAlerts();
        goxPlaceData placeData;
        placeData.destLocation = goxLocation(180, 36);
        placeData.layerMismatchState = state;
        goxModularPlaceHandler handler(source.get(), destination.get(), placeData);
        ASSERT_TRUE(handler.initPlaceColumnData());
        std::vector<goxPageItem*> copied;
        bool mismatch = state != goxPlaceData::Mismatch;
        // An empty version list would alert when checked.
        const double height = handler.copyTemplateFramesToDestination(copied, goxVersionDetailList(), mismatch, false);
        EXPECT_EQ(mismatch, state == goxPlaceData::Mismatch);
        EXPECT_EQ(copied.size(), state == goxPlaceData::Mismatch ? 0u : 1u);
        EXPECT_EQ(height, state == goxPlaceData::Mismatch ? 0.0 : 792.0);
        EXPECT_EQ(alertsWith("NoVersionMounted"), 0u);
        EXPECT_EQ(placeData.layerMismatchState, state);
        for (goxPageItem* item : copied)
            item->getHelper()->destroy(), delete item;
    }
    goxPlaceData mismatched;
    mismatched.destLocation = goxLocation(180, 36);
    mismatched.layerMismatchState = goxPlaceData::Mismatch;
    goxModularPlaceHandler handler(source.get(), destination.get(), mismatched);
    EXPECT_TRUE(handler.place());
    EXPECT_TRUE(frames().empty());
}

// A place adaptor that cannot adapt what the copy made (it answers false) fails the place; with
// one that can, the same place succeeds.
TEST_F(ModularPlace, ACopyThePlaceAdaptorCannotAdaptFailsThePlace)
{
    struct Adaptor : kovatest::PlaceAdaptorDouble {
        bool adaptCopiedItems(goxPlaceHandler&, std::vector<goxPageItem*>& items) override
        {
            offered += items.size();
            return adapts;
        }
        bool adapts = false;
        size_t offered = 0;
    };
    host::Database* templ = newDocument(u"Layer 1");
    frame(*templ, u"Layer 1", {36, 36, 100, 100});
    source = wrapped(templ);
    wrap(newDocument(u"Layer 1"));
    for (const bool adapts : {false, true}) {
        SCOPED_TRACE(adapts ? "adapted" : "not adapted");
        Adaptor adaptor;
        adaptor.adapts = adapts;
        goxPlaceData placeData;
        placeData.destLocation = goxLocation(180, 36);
        placeData.layerMismatchState = goxPlaceData::Match;
        goxModularPlaceHandler handler(source.get(), destination.get(), placeData);
        EXPECT_EQ(handler.place(), adapts);
        EXPECT_EQ(adaptor.offered, 1u);
    }
}

// A version "without a layer" is one that owns none: with two versions that both own layers
// nothing is reported; one that owns none is reported when it is not the only version.
TEST_F(ModularPlace, OnlyAVersionOwningNoLayerIsReported)
{
    startAndLogin();
    struct Case {
        std::vector<std::wstring> versions;
        size_t alerts;
    };
    for (const Case& c : {Case{{L"V-100", L"V-200"}, 0}, Case{{L"V-100", L"V-300"}, 1}, Case{{L"V-300"}, 0}}) {
        host::Session::current().clearAlerts();
        host::Database* templ = newDocument(u"Products");
        frame(*templ, u"Products", {36, 36, 100, 100});
        source = wrapped(templ);
        wrap(newDocument(u"Layer 1"));
        goxPlaceData placeData;
        placeData.destLocation = goxLocation(180, 36);
        placeData.layerMismatchState = goxPlaceData::Match;
        goxModularPlaceHandler handler(source.get(), destination.get(), placeData);
        ASSERT_TRUE(handler.initPlaceColumnData());
        std::vector<goxPageItem*> copied;
        bool mismatch = false;
        handler.copyTemplateFramesToDestination(copied, goxVersionInterface::it()->getMapping(c.versions), mismatch,
                                                false);
        EXPECT_EQ(alertsWith("VersionWithoutLayer"), c.alerts) << c.versions.size() << " " << c.versions.back();
        for (goxPageItem* item : copied)
            delete item;
    }
}

// A template without frames: an alert, the mount counts as done, and the page keeps its height.
TEST_F(ModularPlace, AnEmptyTemplateAlertsAndKeepsThePage)
{
    source = wrapped(newDocument(u"Layer 1"));
    host::Database* dest = newDocument(u"Layer 1");
    wrap(dest);
    goxPlaceData placeData;
    placeData.destLocation = goxLocation(180, 36);
    placeData.layerMismatchState = goxPlaceData::Match;
    goxModularPlaceHandler handler(source.get(), destination.get(), placeData);
    EXPECT_TRUE(handler.place());
    EXPECT_EQ(alertsWith("NoDataMounted"), 1u) << alertText();
    EXPECT_DOUBLE_EQ(pageHeight(*dest, 0), 792);
}

// Without the keep-location flag the location first moves below the space already used; with it
// the location stays where the caller fixed it.
TEST_F(ModularPlace, TheKeepLocationFlagSkipsTheColumnSearch)
{
    host::Database* templ = newDocument(u"Layer 1");
    frame(*templ, u"Layer 1", {36, 36, 100, 60});
    source = wrapped(templ);
    host::Database* dest = newDocument(u"Layer 1");
    frame(*dest, u"Layer 1", {36, 30, 200, 80});  // used space under the location
    wrap(dest);
    for (bool keep : {false, true}) {
        goxPlaceData placeData;
        placeData.destLocation = goxLocation(180, 50);
        placeData.layerMismatchState = goxPlaceData::Match;
        placeData.useFreeSpace = true;
        placeData.fixedLocation = keep;
        goxModularPlaceHandler handler(source.get(), destination.get(), placeData);
        ASSERT_TRUE(handler.initPlaceColumnData());
        handler.prepareToPlace();
        EXPECT_DOUBLE_EQ(placeData.destLocation.y, keep ? 50 : 80) << keep;
    }
}

// Column balancing on its last balance page with no room left: the stop flag is set and nothing
// is placed.
TEST_F(ModularPlace, BalancingOutOfPagesStops)
{
    host::Database* templ = newDocument(u"Layer 1");
    frame(*templ, u"Layer 1", {36, 36, 100, 60});
    source = wrapped(templ);
    wrap(newDocument(u"Layer 1"));
    goxPlaceData placeData;
    placeData.destLocation = goxLocation(180, 756);  // the bottom of the page's only column
    placeData.layerMismatchState = goxPlaceData::Match;
    placeData.columnBalancing.balancingActive = true;
    goxModularPlaceHandler handler(source.get(), destination.get(), placeData);
    EXPECT_FALSE(handler.place());
    EXPECT_TRUE(placeData.columnBalancing.outOfSpace);
    EXPECT_TRUE(frames().empty());
}

// While balancing needs the template's columns, a page whose columns differ by more than a point
// takes the template's; columns within a point (10.0 against 10.8) stay.
TEST_F(ModularPlace, ColumnsFollowTheTemplateBeyondAPoint)
{
    struct Case {
        double width;
        bool changed;
    };
    for (const Case& c : {Case{10.8, false}, Case{9.0, false}, Case{11.5, true}}) {
        host::Database* templ = newDocument(u"Layer 1");
        setColumns(*templ, 0, {0, 10, 20, 30});
        source = wrapped(templ);
        host::Database* dest = newDocument(u"Layer 1");
        setColumns(*dest, 0, {0, c.width, 20, 20 + c.width});
        wrap(dest);
        goxPlaceData placeData;
        placeData.destLocation = goxLocation(180, 36);
        placeData.columnBalancing.currentColumnModel = 2;
        goxModularPlaceHandler handler(source.get(), destination.get(), placeData);
        ASSERT_TRUE(handler.initPlaceColumnData());
        handler.checkColumns();
        const std::vector<double> edges =
            dest->query<host::Columns>(dest->query<host::PageList>(dest->GetRootUID())->GetNthPageUID(0))->edges;
        EXPECT_EQ(edges, c.changed ? std::vector<double>({0, 10, 20, 30})
                                   : std::vector<double>({0, c.width, 20, 20 + c.width}))
            << c.width;
    }
}

// The look at the next page leaves no page behind: a page the probe added is deleted again.
TEST_F(ModularPlace, TheLastColumnLookAheadDeletesTheProbedPage)
{
    source = wrapped(newDocument(u"Layer 1"));
    host::Database* dest = newDocument(u"Layer 1");
    setColumns(*dest, 0, {0, 260, 280, 540});
    wrap(dest);
    goxPlaceData placeData;
    placeData.destLocation = goxLocation(180, 36);
    goxModularPlaceHandler handler(source.get(), destination.get(), placeData);
    ASSERT_TRUE(handler.initPlaceColumnData());
    EXPECT_FALSE(handler.isLastColumnInSpread());  // the first of two columns: no look
    EXPECT_EQ(destination->getHelper()->getNumPages(), 1);
    placeData.destLocation = goxLocation(460, 36);
    ASSERT_TRUE(handler.initPlaceColumnData());
    EXPECT_FALSE(handler.isLastColumnInSpread());  // the host adds the page to the same spread
    EXPECT_EQ(destination->getHelper()->getNumPages(), 1);

    // In the catalogue the page after page 0 lies on the next spread.
    openCatalogue();
    goxModularPlaceHandler catalogue(source.get(), destination.get(), placeData);
    ASSERT_TRUE(catalogue.initPlaceColumnData());
    EXPECT_TRUE(catalogue.isLastColumnInSpread());
    EXPECT_EQ(destination->getHelper()->getNumPages(), 5);
}

}  // namespace goxModularPlaceHandlerTest
