// The "plansUpdate" XML action over a document holding the sample planned page PP2: cells taken
// out and mounted again, a picked-up document standing in for a cell's object, malformed
// children and unknown plans logged and passed over.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "goxDocumentHelper.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVALogicEvent.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxXMLActionHandler.h"
#include "support/CachedLog.h"
#include "support/HostPlacing.h"
#include "support/LogicEventDoubles.h"

namespace goxPlansUpdateActionTest {

// Each test starts with PP2 mounted in a new destination document, sends XML through act() and
// then compares the mounted cells and the recorded mounts.
class PlansUpdate : public kovatest::HostPlacingTest {
protected:
    void SetUp() override
    {
        HostPlacingTest::SetUp();
        startAndLogin();
        newDestination();
        const goxObjectDetailRequest request(goxWorkspaceID(L"Main"), goxContextID(L"1"),
                                             goxKOVAObjectRef(L"PP2", L"Planned Page"), goxContextID(L"1"), L"", L"");
        goxObjectDetail page = goxObjectRetrievalInterface::it()->getObjectDetail(request, true);
        // The page detail gets the same context and workspace as the request before the handler
        // mounts it.
        page.context = goxContextID(L"1");
        page.workspace = goxWorkspaceID(L"Main");
        goxFlatPlanHandler handler(*destination);
        ASSERT_TRUE(handler.mountPlannedPage(page));
        before = mountedCells();
        // The tests take out or change c1 and c2, so both must be there from the start. A fatal
        // failure in SetUp keeps gtest from running the test body.
        ASSERT_TRUE(before.count(L"c1") && before.count(L"c2"));
        // Hooked in after the plan has been mounted, so the list holds just the mounts that a
        // test's own actions cause. Events without place data are passed over, as there is no cell
        // to record.
        events.action = [this](goxKOVALogicEvent& hub) {
            if (hub.getEvent() == goxKOVALogicEvent::kAfterMount && hub.getPlaceData())
                mounts.emplace_back(hub.getPlaceData()->cell.cellID, hub.getPlaceData()->mountSource);
        };
    }
    // The cells of PP2 that items of the document are mounted from.
    std::set<std::wstring> mountedCells() const
    {
        // A set, so a cell from which several items are mounted counts once.
        std::set<std::wstring> cells;
        for (const goxPlanMountRef& mount : destination->getHelper()->getItemsMountedFromPlan(L"PP2"))
            cells.insert(mount.cell.cellID);
        return cells;
    }
    std::wstring act(const std::wstring& xml) { return goxXMLActionHandler::perform(*destination, xml); }

    kovatest::EventObserverDouble events;
    // Pairs of cell ID and mount source in the order the events arrive; the list is not reset
    // between two actions of one test.
    std::vector<std::pair<std::wstring, std::wstring>> mounts;
    std::set<std::wstring> before;  // the cells mounted by the plan  // cell and mount source at afterMount
};

TEST_F(PlansUpdate, CellsAreTakenOutAndMountedAgainInChildOrder)
{
    // The unknown cell c9 is both deleted and changed here: neither alters the result, and the c2
    // deletion beside them still takes effect.
    EXPECT_EQ(act(L"<plansUpdate><planUpdate planID=\"PP2\" contextID=\"1\"><pageDelete cellID=\"c2\"/>"
                  L"<pageDelete cellID=\"c9\"/><planChangeCell cellID=\"c9\"/></planUpdate></plansUpdate>"),
              L"OK");
    std::set<std::wstring> withoutC2 = before;
    withoutC2.erase(L"c2");
    EXPECT_EQ(mountedCells(), withoutC2);
    // Taking a cell out raises no mount, and neither does a change to a cell that the plan lacks.
    EXPECT_TRUE(mounts.empty());

    // At this point c2 has no items in the document, so the change has to mount it anew. The
    // single recorded pair shows that the other cells were left alone.
    EXPECT_EQ(act(L"<plansUpdate><planUpdate planID=\"PP2\" contextID=\"1\"><planChangeCell cellID=\"c2\"/>"
                  L"</planUpdate></plansUpdate>"),
              L"OK");
    EXPECT_EQ(mountedCells(), before);
    EXPECT_EQ(mounts, (std::vector<std::pair<std::wstring, std::wstring>>{{L"c2", L"D20"}}));
}

TEST_F(PlansUpdate, APickupBeforeTheCellMountsThePickedUpDocument)
{
    // Without the pickup the cell mounts its module template; with it, the picked-up document.
    EXPECT_EQ(act(L"<plansUpdate><planUpdate planID=\"PP2\" contextID=\"1\"><planChangeCell cellID=\"c1\"/>"
                  L"</planUpdate></plansUpdate>"),
              L"OK");
    // The pickup stands before the cell change within the same planUpdate, and c1 is still mounted
    // from the action above, so this is a second mount of the same cell.
    EXPECT_EQ(act(L"<plansUpdate><planUpdate planID=\"PP2\" contextID=\"1\"><nodePickup nodeID=\"P110\" "
                  L"nodeType=\"Product\" pickupDocumentID=\"D20\" pickupType=\"GOXDocument\" pickupRevision=\"2\"/>"
                  L"<planChangeCell cellID=\"c1\"/></planUpdate></plansUpdate>"),
              L"OK");
    // One entry from each action: D10 from the plain change, then D20 from the one with the
    // pickup.
    EXPECT_EQ(mounts, (std::vector<std::pair<std::wstring, std::wstring>>{{L"c1", L"D10"}, {L"c1", L"D20"}}));
}

TEST_F(PlansUpdate, MalformedChildrenAndUnknownPlansAreLoggedAndPassedOver)
{
    // Takes c2 out first, so that the valid last child of the next action has a visible effect.
    ASSERT_TRUE(act(L"<plansUpdate><planUpdate planID=\"PP2\" contextID=\"1\"><pageDelete cellID=\"c2\"/>"
                    L"</planUpdate></plansUpdate>") == L"OK");
    kovatest::CachedLog messages;
    // Four children in turn: a wrong element name, a missing planID, an unknown plan and a valid
    // change. The valid one comes last to show that the earlier ones do not stop the run. The
    // result is OK all the same, so the problems show up in the log alone.
    EXPECT_EQ(act(L"<plansUpdate><other planID=\"PP2\"/><planUpdate contextID=\"1\"/>"
                  L"<planUpdate planID=\"PP-NONE\" contextID=\"1\"><planChangeCell cellID=\"c2\"/></planUpdate>"
                  L"<planUpdate planID=\"PP2\" contextID=\"1\"><planChangeCell cellID=\"c2\"/></planUpdate>"
                  L"</plansUpdate>"),
              L"OK");
    EXPECT_EQ(messages.count("Invalid element other/PP2"), 1u);
    // The message joins element name and plan ID with a slash, so nothing follows the slash when
    // the ID is missing.
    EXPECT_EQ(messages.count("Invalid element planUpdate/"), 1u);
    EXPECT_EQ(messages.count("Unable to find plan for ID: PP-NONE"), 1u);
    // Both planUpdates with a planID name c2, but just the one for PP2 mounts it.
    EXPECT_EQ(mounts.size(), 1u);
    EXPECT_EQ(mountedCells(), before);
}

} // namespace goxPlansUpdateActionTest
