// The document command facade on page plans over stand-in documents mounted from the sample
// server: planned pages mounted and unmounted in their sequences, the plan maps, cells remounted
// from their own plans, and the variants of the market plan mounted, listed and shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "DocCmdFixture.h"
#include "goxObjectRetrievalInterface.h"
#include "goxKOVAUtils.h"
#include "goxVariantFlatPlanHandler.h"
#include "inKOVALogicDocCmd.h"
#include "inKOVALogicStrings.h"
#include "support/DataSetCopy.h"

namespace inKOVALogicDocCmdPlansTest {

using facadetest::DocCmdTest;

constexpr const char* kMountKey = "0xa7a00kKOVALogicMountPlanCmdKey";
constexpr const char* kUnmountKey = "0xa7a00kKOVALogicUnmountPlanCmdKey";
constexpr const char* kCheckKey = "0xa7a00kinKOVALogicStringKeyLayerActionCommand";
constexpr const char* kMountError = "0xa7a00kKOVAMountPageErrorStringKey";

class Plans : public DocCmdTest {
protected:
    void start(const std::string& data = KOVA_SOURCE_DIR "/samples/server")
    {
        startAndLogin(data);
        db = newDestination();
        host::Session::current().clearAlerts();
    }
    static goxObjectDetail plannedPage(const std::wstring& id)
    {
        goxObjectDetailRequest request(goxWorkspaceID(L"Main"), goxContextID(L"1"), goxKOVAObjectRef(id, L"Planned Page"),
                                       goxContextID(L"1"), L"", L"");
        goxObjectDetail page = goxObjectRetrievalInterface::it()->getObjectDetail(request, true);
        page.context = goxContextID(L"1");
        page.workspace = goxWorkspaceID(L"Main");
        return page;
    }
    IinKOVALogicDocCmd& cmd() const { return facade(db); }

    static size_t alertsOf(const char* key)
    {
        size_t count = 0;
        for (size_t i = 0; i < alertCount(); ++i)
            count += alertText(i).find(key) != std::string::npos;
        return count;
    }
    // The plan of the entry's first frame.
    static std::wstring planOf(const goxMountedItemsModel::MountedItems& items)
    {
        std::unique_ptr<goxPageItem> frame = goxPageFactory::getPageItem(*items.frames.begin(), -1);
        return frame ? frame->getPlaceDataHolder().planID : std::wstring();
    }
    // The mounted cells of the plan with the ID, as the document lists them.
    IinKOVALogicDocCmd::MountedCells cellsOf(const std::wstring& planID, const std::set<std::wstring>& cellIDs) const
    {
        IinKOVALogicDocCmd::MountedCells found;
        for (const auto& cell : cmd().getMountedCells())
            if (cellIDs.count(cell.first.cellID) && !cell.second.frames.empty() && planOf(cell.second) == planID)
                found.insert(cell);
        return found;
    }
    // How often a frame of the document shows exactly the text.
    size_t framesShowing(const std::string& text) const
    {
        const std::vector<std::string> shown = texts(db);
        return std::count(shown.begin(), shown.end(), text);
    }
    // The plan requests sent since the test began, one text each.
    std::vector<std::string> planRequests() const
    {
        std::vector<std::string> found;
        for (const std::string& request : server->requests())
            if (request.find("getObjectList>") != std::string::npos &&
                request.find("objectTypeID=\"Planned Page\"") != std::string::npos)
                found.push_back(request);
        return found;
    }

    host::Database* db = nullptr;
};

// Mounting and unmounting run in plain sequences under the busy cursor; a refused planned page
// alerts once. The maps then show the mounted plan, and the page number is handed on as given.
TEST_F(Plans, PlannedPagesAreMountedAndUnmountedInPlainSequences)
{
    start();
    // Nothing mounted: every map and list is empty.
    EXPECT_TRUE(cmd().getPageToPlanMap().empty());
    EXPECT_TRUE(cmd().getDocumentToPlanMap().empty());
    EXPECT_TRUE(cmd().getItemsMountedFromPlan(L"PP1").empty());
    EXPECT_TRUE(cmd().getMountedCells().empty());
    EXPECT_TRUE(cmd().getMountedPlanData(L"").empty());
    EXPECT_TRUE(cmd().getPlacedObjects().empty());

    const uint64_t cursors = host::Session::current().waitCursorAcquisitions();
    EXPECT_FALSE(cmd().mountPlannedPage(plannedPage(L"PP0")));
    EXPECT_EQ(alertsOf(kMountError), 1u);
    EXPECT_EQ(sequences(kMountKey), 1u);
    EXPECT_EQ(host::Session::current().commands().openSequenceCount(), 0u);
    EXPECT_EQ(host::Session::current().waitCursorAcquisitions(), cursors + 1);

    host::Session::current().clearAlerts();
    ASSERT_TRUE(cmd().mountPlannedPage(plannedPage(L"PP1")));
    EXPECT_EQ(alertsOf(kMountError), 0u);
    EXPECT_EQ(sequences(kMountKey), 2u);
    EXPECT_EQ(cmd().getPageToPlanMap(), (IinKOVALogicDocCmd::PageToPlanMap{{4, L"PP1"}}));
    EXPECT_EQ(cmd().getDocumentToPlanMap().count(4), 1u);
    const std::vector<goxPlanMountRef> mounted = cmd().getItemsMountedFromPlan(L"PP1");
    ASSERT_FALSE(mounted.empty());
    for (const goxPlanMountRef& mount : mounted)
        EXPECT_EQ(mount.planID, L"PP1");
    EXPECT_TRUE(cmd().getItemsMountedFromPlan(L"PP9").empty());
    EXPECT_EQ(cmd().getMountedPlanData(L"PP1").count(L"PP1"), 1u);
    EXPECT_FALSE(cmd().getPlacedObjects().empty());

    cmd().unmountPlannedPage(plannedPage(L"PP1"));
    EXPECT_EQ(sequences(kUnmountKey), 1u);
    EXPECT_TRUE(cmd().getItemsMountedFromPlan(L"PP1").empty());
    EXPECT_TRUE(cmd().getPageToPlanMap().empty()) << "the page no longer belongs to the plan";

    // The page number 4 reaches the handler unchanged.
    ASSERT_TRUE(cmd().mountPlannedPage(plannedPage(L"PP1")));
    host::Session::current().clearAlerts();
    cmd().unmountPlanFromPage(4);
    EXPECT_EQ(sequences(kUnmountKey), 2u);
    EXPECT_EQ(alertsOf(kMountError), 0u);
    EXPECT_TRUE(cmd().getItemsMountedFromPlan(L"PP1").empty());
    EXPECT_TRUE(cmd().getPageToPlanMap().empty());
    EXPECT_EQ(host::Session::current().commands().openSequenceCount(), 0u);
}

// A planned page refused for its layers keeps what the mount did before the check: the plain
// sequence is ended, never rolled back.
TEST_F(Plans, ARefusedMountKeepsThePagesAddedBeforeTheCheck)
{
    kovatest::DataSetCopy data;
    data.edit("versions.xml", "<version id=\"V-300\"",
              "<version id=\"V-101\" name=\"Reprint\" context=\"1\" workspace=\"Main\">"
              "<mapping templateLayer=\"Products\" documentLayer=\"Products EN\"/></version>\n  <version id=\"V-300\"");
    data.edit("objects.xml", "<object id=\"PP12\"",
              "<object id=\"PP3\" type=\"Planned Page\" name=\"9\" userType=\"PlannedPage\"><pagePlan width=\"215.9\" "
              "height=\"279.4\" documentPageCount=\"1\" pubTemplateSpreadIndexForLeftPage=\"2\" "
              "pubTemplateSpreadIndexForRightPage=\"3\" useMarkets=\"false\"><status>OK</status>"
              "<versionObjectIDList>V-101</versionObjectIDList><cells l=\"15\" t=\"25\" r=\"105\" b=\"60\" mode=\"3\" "
              "cellId=\"c1\"><text>Reprint</text></cells><publicationTemplateObjectID>D4</publicationTemplateObjectID>"
              "</pagePlan></object>\n  <object id=\"PP12\"");
    start(data.path());
    ASSERT_TRUE(cmd().mountPlannedPage(plannedPage(L"PP1")));
    const int pages = destination->getHelper()->getNumPages();
    host::Session::current().clearAlerts();
    EXPECT_FALSE(cmd().mountPlannedPage(plannedPage(L"PP3")));
    EXPECT_EQ(alertsOf(kMountError), 1u);
    EXPECT_EQ(host::Session::current().commands().openSequenceCount(), 0u);
    EXPECT_GT(destination->getHelper()->getNumPages(), pages);
    EXPECT_EQ(framesShowing("Reprint"), 0u);
}

// The plan questions pass their arguments through; checking the plans opens and normally ends its
// abortable sequence also without a document. A cell action with nothing to do succeeds.
TEST_F(Plans, PlanQuestionsAndCellActionsPassTheirArgumentsOn)
{
    start();
    const goxKOVAObjectRef publication(L"PUB1", L"Publication");
    inKOVALogicDocCmd alone;
    EXPECT_TRUE(alone.checkPlansForPublication({L"PP1"}, publication).empty());
    EXPECT_EQ(sequences(kCheckKey), 1u);
    EXPECT_EQ(host::Session::current().commands().openSequenceCount(), 0u);
    EXPECT_EQ(cmd().checkPlansForPublication({L"PP3", L"PP1"}, publication),
              (std::vector<std::wstring>{L"PP1", L"PP3"}));
    EXPECT_EQ(sequences(kCheckKey), 2u);
    EXPECT_EQ(calls("checkPlansForPublication"), 1);

    ASSERT_TRUE(cmd().mountPlannedPage(plannedPage(L"PP1")));
    EXPECT_EQ(cmd().getPagePlanState(goxKOVAObjectRef::Factory::createPublicationSection(L"SEC1")).size(),
              destination->getPagePlanState(goxKOVAObjectRef::Factory::createPublicationSection(L"SEC1")).size());
    // The state's plan ID and both references go to the page's frames.
    goxPagePlanState state;
    state.planID = L"PP2";
    state.plan = goxKOVAObjectRef(L"PP2", L"Planned Page");
    EXPECT_TRUE(cmd().modifyPlansOnPage(4, state));
    EXPECT_EQ(cmd().getPageToPlanMap(), (IinKOVALogicDocCmd::PageToPlanMap{{4, L"PP2"}}));

    host::Session::current().clearAlerts();
    EXPECT_TRUE(cmd().cellAction(plannedPage(L"PP1"), {}, {}, L""));
    EXPECT_EQ(sequences(kMountKey), 2u);
    EXPECT_EQ(alertCount(), 0u);
}

// The source of a pickup is read through a model of its own; refused version details copy
// nothing and answer false.
TEST_F(Plans, APickupWithoutItsVersionDetailsCopiesNothing)
{
    start();
    const goxObjectDetail plan = plannedPage(L"PP1");
    ASSERT_TRUE(cmd().mountPlannedPage(plan));
    host::Database* target = newDestination();
    IinKOVALogicDocCmd& pickup = facade(target);
    ASSERT_TRUE(server->injectFault("getMapping", "kind=fault"));
    goxDBInterface::it()->clearCache();
    EXPECT_FALSE(pickup.pickupPlanItems(db->GetRootRef(), plan.object, {L"V-100"}, plan, 0));
    EXPECT_TRUE(frames(target).empty());
    server->control("clear-faults");
    EXPECT_TRUE(pickup.pickupPlanItems(db->GetRootRef(), plan.object, {L"V-100"}, plan, 0));
    EXPECT_FALSE(frames(target).empty());
}

class Remount : public Plans {
protected:
    void SetUp() override
    {
        Plans::SetUp();
        start();
        mountBoth();
    }
    void mountBoth()
    {
        ASSERT_TRUE(cmd().mountPlannedPage(plannedPage(L"PP1")));
        ASSERT_TRUE(cmd().mountPlannedPage(plannedPage(L"PP2")));
        server->reset();
        host::Session::current().clearAlerts();
    }
    static std::set<goxPageItemIDData> framesOf(const IinKOVALogicDocCmd::MountedCells& cells)
    {
        std::set<goxPageItemIDData> all;
        for (const auto& cell : cells)
            all.insert(cell.second.frames.begin(), cell.second.frames.end());
        return all;
    }
};

TEST_F(Remount, NothingListedAsksNothing)
{
    IinKOVALogicDocCmd::MountedCells none;
    cmd().remountItems(none);
    EXPECT_EQ(calls("getObjectList"), 0);
    inKOVALogicDocCmd alone;
    IinKOVALogicDocCmd::MountedCells cells = cmd().getMountedCells();
    alone.remountItems(cells);
}

// PP1 and PP2 share the cell IDs c1 to c3: each listed cell comes back from its own plan, both
// plans asked for in one request.
TEST_F(Remount, EachCellIsRemountedFromItsOwnPlan)
{
    const IinKOVALogicDocCmd::MountedCells pp1 = cellsOf(L"PP1", {L"c3"});
    const IinKOVALogicDocCmd::MountedCells pp2 = cellsOf(L"PP2", {L"c3"});
    ASSERT_EQ(pp1.size(), 1u);
    ASSERT_EQ(pp2.size(), 1u);
    ASSERT_EQ(framesShowing("Check prices"), 1u);
    ASSERT_EQ(framesShowing("Add the lens kit"), 1u);
    IinKOVALogicDocCmd::MountedCells both = pp1;
    both.insert(pp2.begin(), pp2.end());
    cmd().remountItems(both);

    const std::vector<std::string> requests = planRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find("<objectID>PP1</objectID>"), std::string::npos);
    EXPECT_NE(requests[0].find("<objectID>PP2</objectID>"), std::string::npos);
    EXPECT_EQ(framesShowing("Check prices"), 1u);
    EXPECT_EQ(framesShowing("Add the lens kit"), 1u);
    // Remounted: new frames in the same cells.
    const IinKOVALogicDocCmd::MountedCells pp1After = cellsOf(L"PP1", {L"c3"});
    const IinKOVALogicDocCmd::MountedCells pp2After = cellsOf(L"PP2", {L"c3"});
    ASSERT_EQ(pp1After.size(), 1u);
    ASSERT_EQ(pp2After.size(), 1u);
    EXPECT_EQ(pp1After.begin()->first, pp1.begin()->first);
    EXPECT_EQ(pp2After.begin()->first, pp2.begin()->first);
    EXPECT_NE(framesOf(pp1After), framesOf(pp1));
    EXPECT_NE(framesOf(pp2After), framesOf(pp2));
    EXPECT_EQ(alertCount(), 0u);
}

// The document's own list remounts every listed cell: each cell with an ID gets new frames.
TEST_F(Remount, TheListedCellsAreRemountedAsListed)
{
    IinKOVALogicDocCmd::MountedCells cells = cmd().getMountedCells();
    const std::set<goxPageItemIDData> before = framesOf(cells);
    cmd().remountItems(cells);
    EXPECT_EQ(planRequests().size(), 1u);
    const IinKOVALogicDocCmd::MountedCells after = cmd().getMountedCells();
    // PP1's and PP2's c1 lie in one cell; the furniture without a cell ID is not remounted.
    std::set<goxCell> listed, remounted;
    for (const auto& cell : cells)
        if (!cell.first.cellID.empty())
            listed.insert(cell.first);
    for (const auto& cell : after)
        for (const goxPageItemIDData& frame : cell.second.frames)
            if (!before.count(frame))
                remounted.insert(cell.first);
    EXPECT_EQ(listed.size(), 5u);
    EXPECT_EQ(remounted, listed);
}

// PP1's and PP2's c1 have the same ID and bounds, so the document lists them as one cell: each
// plan's frames of it are remounted from their own plan.
TEST_F(Remount, OneListedCellOfTwoPlansRemountsEachPlansFrames)
{
    const auto c1 = [this] {
        IinKOVALogicDocCmd::MountedCells cells;
        for (const auto& cell : cmd().getMountedCells())
            if (cell.first.cellID == L"c1")
                cells.insert(cell);
        return cells;
    };
    const auto plansOf = [](const std::set<goxPageItemIDData>& frames) {
        std::multiset<std::wstring> plans;
        for (const goxPageItemIDData& frame : frames)
            plans.insert(goxPageFactory::getPageItem(frame, -1)->getPlaceDataHolder().planID);
        return plans;
    };
    IinKOVALogicDocCmd::MountedCells cells = c1();
    ASSERT_EQ(cells.size(), 1u);
    const std::set<goxPageItemIDData> before = framesOf(cells);
    const std::multiset<std::wstring> plans = plansOf(before);
    ASSERT_EQ(std::set<std::wstring>(plans.begin(), plans.end()), (std::set<std::wstring>{L"PP1", L"PP2"}));

    cmd().remountItems(cells);
    for (const goxPageItemIDData& frame : before)
        EXPECT_FALSE(frame.existsInDatabase()) << "every frame of the cell was remounted";
    const IinKOVALogicDocCmd::MountedCells after = c1();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.begin()->first, cells.begin()->first);
    EXPECT_EQ(plansOf(framesOf(after)), plans) << "each plan's frames are back, once";
    EXPECT_EQ(planRequests().size(), 1u);
    EXPECT_EQ(alertCount(), 0u);
}

// A text-marker cell remounted alone shows its marker once: the frame filled from the page
// template's text frame goes with the cell.
TEST_F(Remount, ATextMarkerCellRemountedAloneLeavesOneMarker)
{
    const IinKOVALogicDocCmd::MountedCells cells = cellsOf(L"PP1", {L"c2"});
    ASSERT_EQ(cells.size(), 1u);
    ASSERT_EQ(framesShowing("Summer sale"), 1u);
    IinKOVALogicDocCmd::MountedCells listed = cells;
    cmd().remountItems(listed);
    EXPECT_EQ(framesShowing("Summer sale"), 1u);
    EXPECT_EQ(cellsOf(L"PP1", {L"c2"}).size(), 1u);
    EXPECT_NE(framesOf(cellsOf(L"PP1", {L"c2"})), framesOf(cells));
}

// An entry whose frames were deleted is skipped; the others are still remounted.
TEST_F(Remount, AnEntryWithoutItsFramesIsSkipped)
{
    IinKOVALogicDocCmd::MountedCells cells = cellsOf(L"PP1", {L"c2", L"c3"});
    ASSERT_EQ(cells.size(), 2u);
    const goxPageItemIDData gone = *cells.begin()->second.frames.begin();
    const goxPageItemIDData kept = *std::next(cells.begin())->second.frames.begin();
    goxPageFactory::getPageItem(gone, -1)->getHelper()->destroy();
    ASSERT_FALSE(gone.existsInDatabase());
    cells.emplace(goxCell(1, 2, 3, 4, L"c9"), goxMountedItemsModel::MountedItems());  // no frames at all
    cmd().remountItems(cells);
    EXPECT_FALSE(kept.existsInDatabase()) << "c3 remounted";
    EXPECT_EQ(cellsOf(L"PP1", {L"c3"}).size(), 1u);
    EXPECT_TRUE(cellsOf(L"PP1", {L"c2"}).empty());
}

// Two cells of a plan share an ID: the entry is remounted from the first of them.
TEST_F(Remount, OnlyTheFirstCellWithTheIDIsRemounted)
{
    kovatest::DataSetCopy data;
    data.edit("objects.xml", "<text>Check prices</text></cells>",
              "<text>Check prices</text></cells><cells l=\"110\" t=\"160\" r=\"201\" b=\"190\" mode=\"3\" "
              "noteStatus=\"true\" cellId=\"c3\"><text>Second note</text></cells>");
    start(data.path());
    ASSERT_TRUE(cmd().mountPlannedPage(plannedPage(L"PP1")));
    ASSERT_EQ(framesShowing("Second note"), 1u);
    IinKOVALogicDocCmd::MountedCells second;
    for (const auto& cell : cellsOf(L"PP1", {L"c3"}))
        if (cell.first.top > 100)
            second.insert(cell);
    ASSERT_EQ(second.size(), 1u);
    cmd().remountItems(second);
    EXPECT_EQ(framesShowing("Second note"), 0u);
    EXPECT_EQ(framesShowing("Check prices"), 2u);
}

// A reply other than "OK" ends the call quietly.
TEST_F(Remount, ARefusedPlanChangesNothing)
{
    kovatest::DataSetCopy data;
    data.edit("objects.xml", "<object id=\"PP2\" type=\"Planned Page\"", "<object id=\"PP2\" status=\"Locked\" type=\"Planned Page\"");
    start(data.path());
    mountBoth();
    IinKOVALogicDocCmd::MountedCells cells = cellsOf(L"PP2", {L"c2", L"c3"});
    ASSERT_EQ(cells.size(), 2u);
    const std::string before = dump(db);
    cmd().remountItems(cells);
    EXPECT_EQ(planRequests().size(), 1u);
    EXPECT_EQ(dump(db), before);
    EXPECT_EQ(alertCount(), 0u);
}

// The market plan PP30 (Retail V-400, Outlet V-401, Handel V-402 with Handel Nord V-403 and Handel Süd
// V-404 below it) over new documents, the logic's
// strings registered and the documents folder empty.
class Variants : public Plans {
protected:
    void SetUp() override
    {
        Plans::SetUp();
        host::Session::current().setServerEdition(true);
        inKOVALogicStrings::registerWith(host::Session::current());
        const std::string documents = goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder());
        std::filesystem::remove_all(documents);
        std::filesystem::create_directories(documents);
        start();
        goxDBInterface::it()->notify();
        plan = plannedPage(L"PP30");
        ASSERT_EQ(plan.pagePlan.variants.size(), 5u);
    }
    void TearDown() override
    {
        host::Session::current().setServerEdition(false);
        Plans::TearDown();
    }
    static std::vector<std::wstring> ids(const std::vector<goxPagePlan::Variant>& variants)
    {
        std::vector<std::wstring> out;
        for (const goxPagePlan::Variant& variant : variants)
            out.push_back(variant.versionObjectID);
        return out;
    }
    std::vector<goxPagePlan::Variant> variants(const std::vector<std::wstring>& wanted) const
    {
        std::vector<goxPagePlan::Variant> out;
        for (const std::wstring& id : wanted) {
            goxPagePlan::Variant variant;
            for (const goxPagePlan::Variant& known : plan.pagePlan.variants)
                if (known.versionObjectID == id)
                    variant = known;
            variant.versionObjectID = id;
            out.push_back(variant);
        }
        return out;
    }
    // The layers of the document's layer map that show the version, in name order.
    std::vector<std::wstring> layersOf(const std::wstring& versionID) const
    {
        std::vector<std::wstring> out;
        for (const auto& layer : cmd().getMountedLayerVersionData())
            if (layer.second.versionObjectID == versionID)
                out.push_back(layer.first);
        return out;
    }

    goxObjectDetail plan;
};

// Variants are mounted one by one in one sequence: the first failing alerts once and the others
// are still mounted. What is mounted and what is still to mount follow, and the plan is complete
// once the last is in.
TEST_F(Variants, VariantsAreMountedOneByOneAndAFailureAlertsOnce)
{
    EXPECT_EQ(ids(cmd().getToMountVariants(plan)),
              (std::vector<std::wstring>{L"V-400", L"V-401", L"V-402", L"V-403", L"V-404"}));
    EXPECT_TRUE(cmd().getMountedVariants(plan).empty());

    EXPECT_FALSE(cmd().mountPlanVariants(plan, {}));
    EXPECT_EQ(sequences(kMountKey), 1u);
    EXPECT_TRUE(frames(db).empty());

    // The first variant fails, the server refusing its first request; the two after it are mounted.
    ASSERT_TRUE(server->injectFault("getObjectList", "kind=fault&times=1"));
    EXPECT_FALSE(cmd().mountPlanVariants(plan, variants({L"V-402", L"V-400", L"V-401"})));
    EXPECT_EQ(alertsOf("The page could not be placed."), 1u) << alertText();
    EXPECT_EQ(sequences(kMountKey), 2u);
    EXPECT_EQ(host::Session::current().commands().openSequenceCount(), 0u);
    EXPECT_EQ(ids(cmd().getToMountVariants(plan)), (std::vector<std::wstring>{L"V-402", L"V-403", L"V-404"}));
    const std::vector<goxPagePlan::Variant> mounted = cmd().getMountedVariants(plan);
    ASSERT_EQ(ids(mounted), (std::vector<std::wstring>{L"V-400", L"V-401"}));
    // Without mount layers of their own: the layers showing their versions, in name order.
    for (const goxPagePlan::Variant& variant : mounted) {
        EXPECT_FALSE(variant.mountLayers.empty());
        EXPECT_EQ(variant.mountLayers, layersOf(variant.versionObjectID));
    }
    // The frames carry more versions than the plan has variants (the price variants'), but the
    // Handel variant is missing.
    EXPECT_FALSE(cmd().allVariantsMounted());

    host::Session::current().clearAlerts();
    EXPECT_TRUE(cmd().mountPlanVariants(plan, variants({L"V-402"}))) << alertText();
    EXPECT_EQ(alertCount(), 0u);
    EXPECT_EQ(ids(cmd().getToMountVariants(plan)), (std::vector<std::wstring>{L"V-403", L"V-404"}));
    // Handel's two variants (Handel itself mounts no cell, so nothing of it is found to build on).
    EXPECT_TRUE(cmd().mountPlanVariants(plan, variants({L"V-403", L"V-404"}))) << alertText();
    EXPECT_TRUE(cmd().getToMountVariants(plan).empty());
    server->reset();
    EXPECT_TRUE(cmd().allVariantsMounted());
    EXPECT_EQ(planRequests().size(), 1u);
}

// A variant with mount layers of its own lists first the layer named for it in this document, then
// the layers that show its version.
TEST_F(Variants, AMountedVariantListsItsNamedLayerFirst)
{
    ASSERT_TRUE(cmd().mountPlanVariants(plan, variants({L"V-400", L"V-401"})));
    goxObjectDetail layered = plan;
    layered.pagePlan.variants[1].mountLayers = {L"Products", L"Extra"};
    const std::vector<goxPagePlan::Variant> mounted = cmd().getMountedVariants(layered);
    ASSERT_EQ(mounted.size(), 2u);
    goxVariantFlatPlanHandler handler(layered, L"V-401");
    std::vector<std::wstring> expected{
        handler.getDestMountVariantLayerName(*destination, L"Products", L"Outlet", handler.getMountVariantName()), L"Extra"};
    for (const std::wstring& layer : layersOf(L"V-401"))
        expected.push_back(layer);
    EXPECT_EQ(mounted[1].mountLayers, expected);
}

// A plan without markets first in reply order no longer ends the check: the market plan after it
// lacks variants. Frames placed from no plan ask for no plan.
TEST_F(Variants, EveryMarketPlanIsCheckedInOneRequest)
{
    ASSERT_TRUE(cmd().mountPlannedPage(plannedPage(L"PP2")));
    ASSERT_TRUE(cmd().mountPlanVariants(plan, variants({L"V-400"})));
    goxPlaceData placeData = request({L"P110"});
    ASSERT_TRUE(cmd().place(placeData));
    server->reset();
    EXPECT_FALSE(cmd().allVariantsMounted());
    const std::vector<std::string> requests = planRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_LT(requests[0].find("<objectID>PP2</objectID>"), requests[0].find("<objectID>PP30</objectID>"));
    EXPECT_EQ(requests[0].find("<objectID/>"), std::string::npos);
    EXPECT_EQ(requests[0].find("<objectID></objectID>"), std::string::npos);

    // A document of the plan without markets only is complete.
    db = newDestination();
    ASSERT_TRUE(cmd().mountPlannedPage(plannedPage(L"PP2")));
    EXPECT_TRUE(cmd().allVariantsMounted());
}

// Showing a variant shows exactly the layers of its frames; an empty ID shows every layer.
TEST_F(Variants, ShowingAVariantShowsItsLayersOnly)
{
    ASSERT_TRUE(cmd().mountPlanVariants(plan, variants({L"V-400", L"V-401"})));
    goxDocumentHelper& helper = *destination->getHelper();
    cmd().showVariant(L"V-401");
    std::set<std::wstring> expected;
    for (const host::UIDRef& frame : frames(db)) {
        std::unique_ptr<goxPageItem> item = goxPageFactory::getPageItem(goxPageItemIDData(frame), -1);
        if (item->getKOVAPageItemData().appliedVersions.count(L"V-401"))
            expected.insert(item->getLayerName());
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(helper.getLayers(true), expected);
    cmd().showVariant(L"");
    EXPECT_EQ(helper.getLayers(true), helper.getLayers(false));
    cmd().showVariant(L"V-499");
    EXPECT_TRUE(helper.getLayers(true).empty());
}

}  // namespace inKOVALogicDocCmdPlansTest
