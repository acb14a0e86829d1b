// Plan states of a document's pages and plan IDs checked for a publication, against the sample
// server's publication "PUB1" and its section "SEC1"; a plan picked up with the server's versions.
#include <gtest/gtest.h>

#include "PlanDocument.h"
#include "goxDBInterface.h"
#include "goxObjectRetrievalInterface.h"
#include "support/SampleLogin.h"

namespace goxDocumentPlanStatesTest {

using kovatest::Frame;

namespace {

// Runs page-plan queries, plan checks and plan pickup on a test document against the sample
// server, then compares answers, request counts and what the document store received. SetUp logs
// in before a test body runs, so the document's calls reach a server on which faults can be
// injected. PickupFromServer builds on the same fixture and adds a second document as the source,
// so a pickup runs from source to the inherited document and both stores can be inspected.
class DocumentPlanStates : public kovatest::SampleLoginTest, public kovatest::PlanDocument {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, as the login works on what it prepares.
        SampleLoginTest::SetUp();
        startAndLogin();
    }
    // The database interface is one shared instance, so a user detail left behind would be seen by
    // the next test.
    void TearDown() override { goxDBInterface::it()->clearUserDetailForTesting(); }
};

TEST_F(DocumentPlanStates, EveryPageNumberIsAskedOnceInOrderWithItsPlan)
{
    // Frames are marked by page index from 0, while states carry page numbers from 1. Index 3 is
    // therefore page 4 with PP1, and index 1 is page 2, where PPX wins with two frames against one
    // for PP1.
    store.document->pages.resize(5);
    store.document->docData.objectRef = goxKOVAObjectRef(L"DOC1", L"GOXDocument");
    marked(Frame::Text, 3, L"PP1");
    marked(Frame::Asset, 1, L"PPX");
    marked(Frame::Asset, 1, L"PPX");
    marked(Frame::Asset, 1, L"PP1");

    const std::vector<goxPagePlanState> states =
        document.getPagePlanState(goxKOVAObjectRef::Factory::createPublicationSection(L"SEC1"));
    // One request has to cover the five pages; a call per page would count 5 here.
    EXPECT_EQ(calls("getPlanState"), 1);
    const std::string request = lastRequest();
    EXPECT_NE(request.find(">DOC1<"), std::string::npos) << request;
    EXPECT_NE(request.find(">SEC1<"), std::string::npos) << request;
    std::vector<std::pair<int, std::wstring>> answered;
    for (const goxPagePlanState& state : states)
        answered.emplace_back(state.pageNumber, state.planID);
    // Pages without a plan are asked by number; the server names the plan it keeps for page 5.
    EXPECT_EQ(answered, (std::vector<std::pair<int, std::wstring>>{
                            {1, L""}, {2, L"PPX"}, {3, L""}, {4, L"PP1"}, {5, L"PP2"}}));
}

TEST_F(DocumentPlanStates, AFailedCallAnswersNoStates)
{
    // The fault is set for five calls, so a repeated request would fail as well.
    ASSERT_TRUE(server->injectFault("getPlanState", "kind=fault&string=busy&times=5"));
    EXPECT_TRUE(document.getPagePlanState(goxKOVAObjectRef::Factory::createPublicationSection(L"SEC1")).empty());
}

TEST_F(DocumentPlanStates, PlansAreCheckedInSetOrderAndNoPlansSendNothing)
{
    const goxKOVAObjectRef publication(L"PUB1", L"Publication");
    // An empty set of plans is answered without a request, which the count of 0 below proves.
    EXPECT_TRUE(document.checkPlansForPublication({}, publication).empty());
    EXPECT_EQ(calls("checkPlansForPublication"), 0);

    // The plans are passed out of order and come back sorted by ID: PP1, PP3, PPX.
    EXPECT_EQ(document.checkPlansForPublication({L"PP3", L"PP1", L"PPX"}, publication),
              (std::vector<std::wstring>{L"PP1", L"PP3", L"PPX"}));
    EXPECT_EQ(calls("checkPlansForPublication"), 1);
}

// Plan "PP1" mounted into one cell of the source's first page: P100 on the layer "Products EN".
class PickupFromServer : public DocumentPlanStates {
protected:
    PickupFromServer()
    {
        goxKOVAPlaceDataHolder holder;
        holder.planID = L"PP1";
        holder.cell = goxCell(10, 20, 50, 60, L"c1");
        holder.object = goxKOVAObjectRef(L"P100", L"Product");
        source.store.add(Frame::Text, L"Products EN", 10, 50, 40, 90).placeData = holder.toString();
        goxPlanMountRef mount;
        // The mount repeats the object, plan and cell of the frame's place data, so the host and
        // the frame describe the same item.
        mount.objects = {holder.object};
        mount.planID = L"PP1";
        mount.cell = holder.cell;
        source.host->mounts = {mount};
        plan.object = goxKOVAObjectRef(L"PP1", L"Planned Page");
    }
    kovatest::PlanDocument source;
    goxObjectDetail plan;
};

TEST_F(PickupFromServer, AFailedVersionLookupPicksUpNothing)
{
    // The layers' versions, or only the plan's versions, cannot be fetched.
    struct Case {
        std::vector<std::wstring> layerVersions;
        std::vector<std::wstring> planVersions;
    };
    // With V-100 for the layers the first lookup already fails. With no layer versions, the plan's
    // own V-200 is what leads to the failing lookup.
    for (const Case& c : {Case{{L"V-100"}, {L"V-100"}}, Case{{}, {L"V-200"}}}) {
        for (const char* kind : {"fault", "drop", "malformed"}) {
            SCOPED_TRACE(kind);
            // Without an empty cache a mapping fetched earlier could answer the lookup, and the
            // injected fault would never be met.
            goxDBInterface::it()->clearCache();
            // Alerts add up in the session, so they are cleared to let the count of 1 below hold
            // for this round alone.
            host::Session::current().clearAlerts();
            ASSERT_TRUE(server->injectFault("getMapping", std::string("kind=") + kind));
            plan.pagePlan.versionObjectIDs = c.planVersions;
            EXPECT_FALSE(document.pickupPlanItems(source.document, plan.object, c.layerVersions, plan, 0));
            EXPECT_TRUE(store.frames().empty());
            EXPECT_TRUE(store.document->calls.empty());
            EXPECT_TRUE(source.store.document->calls.empty());  // nothing copied
            EXPECT_EQ(alertCount(), 1u);
            server->control("clear-faults");
        }
    }
    // The same pickup succeeds once the fault is gone, so the refusals above came from the lookup
    // and not from the set-up. The plan still carries V-200 from the last round.
    EXPECT_TRUE(document.pickupPlanItems(source.document, plan.object, {L"V-100"}, plan, 0));
    EXPECT_EQ(store.frames().size(), 1u);
}

TEST_F(DocumentPlanStates, APickedUpPlanIsMarkedWithTheLayersOfItsVersions)
{
    kovatest::PlanDocument source;
    goxKOVAPlaceDataHolder holder;
    holder.planID = L"PP1";
    holder.cell = goxCell(10, 20, 50, 60, L"c1");
    holder.object = goxKOVAObjectRef(L"P100", L"Product");
    source.store.add(Frame::Text, L"Products EN", 10, 50, 40, 90).placeData = holder.toString();
    goxPlanMountRef mount;
    mount.objects = {holder.object};
    mount.planID = L"PP1";
    mount.cell = holder.cell;
    source.host->mounts = {mount};
    goxObjectDetail plan;
    plan.object = goxKOVAObjectRef(L"PP1", L"Planned Page");
    plan.pagePlan.versionObjectIDs = {L"V-100"};

    EXPECT_TRUE(document.pickupPlanItems(source.document, plan.object, {L"V-100"}, plan, 0));
    ASSERT_EQ(store.frames().size(), 1u);
    EXPECT_EQ(store.frames()[0]->layer, L"Products EN");
    const goxDocumentNS::LayerDataMap& layers = store.document->markedLayers;
    // The single copied frame lies on "Products EN", yet three layers are marked, "Prices" with
    // V-110 among them. The marks thus follow the server's mapping for V-100 and not just the
    // layers of the copied frames.
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers.at(L"Products EN").versionObjectID, L"V-100");
    EXPECT_EQ(layers.at(L"Prices").versionObjectID, L"V-110");
}

}  // namespace

} // namespace goxDocumentPlanStatesTest
