// The publication tree over the sample server through the UI facade: the model's queries, trace,
// deletion, root and cached plan and actual page; the dialog state's slots; the controller's
// loading under the three depth limits, view paths, filtered children, re-expansion, paths to
// objects and the choices of plan, mount versions and version; and what it does when the server
// fails.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "IinKOVALogicDocCmd.h"
#include "Observer.h"
#include "UIServerFixture.h"
#include "support/DataSetCopy.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAPlannedPageData.h"
#include "goxPagePlanState.h"
#include "goxPlaceData.h"
#include "goxPublicationTreeController.h"
#include "goxPublicationTreeModel.h"
#include "goxUIDBInterface.h"
#include "host/Session.h"
#include "support/CachedLog.h"

// The tests' look at both trees' maps.
class goxPublicationTreeModelTestAccess {
public:
    // Empties the map directly and so raises no alert, whereas deleteChild reports a path that is
    // not in the tree.
    static void clear(goxPublicationTreeModel& model) { model.nodes.clear(); }
    static size_t size(const goxPublicationTreeModel& model) { return model.nodes.size(); }
    // Hands out a copy of the keys, so a test can go on calling the controller while it loops over
    // them.
    static std::vector<goxIntPath> paths(const goxPublicationTreeModel& model)
    {
        std::vector<goxIntPath> out;
        for (const auto& entry : model.nodes)
            out.push_back(entry.first);
        return out;
    }
};

namespace goxPublicationTreeTest {

using Access = goxPublicationTreeModelTestAccess;
using Model = goxPublicationTreeModel;
using Node = goxPublicationTreeNodeValue;
using State = goxPublicationTreeModel::DialogState;

// Counts the notifications of one subject.
class Counter : public Observer {
public:
    // Counting starts with the registration; notifications sent before it are not seen.
    explicit Counter(Subject* subject) { addSubject(subject); }
    void update(Subject*) override { ++count; }
    int count = 0;
};

// Paths in the sample server's publication tree (model paths).
const goxIntPath kGroup{0};
const goxIntPath kPublication{0, 0};
// A publication's versions and sections share one row of child indexes: 0 and 1 are the versions,
// 2 to 5 the sections. Where a view hides the versions, a section's view index is therefore two
// less than its index here, so that Cameras is 2 in the model and 0 in the view.
const goxIntPath kVersionA{0, 0, 0};
const goxIntPath kVersionB{0, 0, 1};
const goxIntPath kCameras{0, 0, 2};
const goxIntPath kOffers{0, 0, 4};

class PublicationTreeTest : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        // Both trees are shared objects that outlive a test, so nodes left by an earlier one would
        // save requests that this one counts.
        clearBoth();
    }
    void TearDown() override
    {
        // A test's hook may capture its local variables by reference, so it must not outlive the
        // test body.
        goxPublicationTreeController::viewCallHook = nullptr;
        clearBoth();
        UIServerFixture::TearDown();
    }
    // Model::it() answers with one of two trees, depending on the dialog state in force. The first
    // clear takes the publication tree; the second needs a version-select state, which lasts until
    // the end of the inner block.
    static void clearBoth()
    {
        Access::clear(Model::it());
        {
            // The state's destructor empties the static slots whoever set them, so clearBoth must
            // not be called while a test holds a state of its own.
            const State version(true, goxIntPath(), nullptr);
            Access::clear(Model::it());
        }
    }
    // The tree loaded down to the publication's sections.
    void loadToSections()
    {
        // Works from the top down, as each step stores the children that the next one names:
        // getRoot brings the group, the group brings the publication, and the publication brings
        // its versions and sections.
        controller.getRoot();
        ASSERT_TRUE(controller.nodeExpanded(kGroup, Model::kNoDepthLimit));
        ASSERT_TRUE(controller.nodeExpanded(kPublication, Model::kNoDepthLimit));
    }
    // Walks the child count of the stored node and looks each child up in the map. A child that is
    // counted but not stored comes out as "?", so a count and a map that disagree fail the
    // comparison; a path that is not stored gives an empty list.
    std::vector<std::wstring> childNames(const goxIntPath& path) const
    {
        std::vector<std::wstring> out;
        const Model& model = Model::it();
        for (int32_t k = 0; model.isValid(path) && k < model.getNodeData(path).numChildren; ++k)
            out.push_back(model.isValid(path.getChild(k)) ? model.getNodeData(path.getChild(k)).name : L"?");
        return out;
    }
    // Taken from the server's side, so it counts requests that really arrived. The number runs on
    // from the start of the server, which is why the tests compare it with a value noted before.
    int objectLists() const { return server->count("op getObjectList"); }
    // Counts the requests that contain the text, not its occurrences: a request holding it twice
    // adds one.
    size_t requestsWith(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& request : server->requests())
            n += request.find(text) != std::string::npos;
        return n;
    }
    // Reads the alerts without removing them, so the number grows until a test clears the
    // session's alerts.
    size_t alertCount() const { return host::Session::current().alerts().size(); }

    goxPublicationTreeController& controller = goxPublicationTreeController::it();
};

TEST_F(PublicationTreeTest, TheTreeUnderTheThreeDepthLimits)
{
    const int before = objectLists();
    EXPECT_TRUE(controller.getRoot().empty());
    EXPECT_EQ(objectLists(), before + 1);
    Model& model = Model::it();
    EXPECT_EQ(model.getNodeData({}).name, L"Publications") << "the top group stands for the root";
    EXPECT_EQ(childNames({}), (std::vector<std::wstring>{L"Catalogues"}));
    EXPECT_EQ(alertCount(), 0u) << "a filtered top-level child leaves nothing to delete";

    // Counting children expands the group and the publication as needed.
    EXPECT_EQ(controller.getNumChildren(kGroup, Model::kNoDepthLimit), 1);
    // The count is the view's: without a depth limit the two versions are left out and the four
    // sections remain, while the model below holds all six children.
    EXPECT_EQ(controller.getNumChildren(kPublication, Model::kNoDepthLimit), 4);
    EXPECT_EQ(childNames(kPublication),
              (std::vector<std::wstring>{L"Spring catalogue 2026 English", L"Frühjahrskatalog 2026 Deutsch",
                                         L"Cameras section", L"Lenses and more", L"Offers section",
                                         L"Summer pages section"}));
    EXPECT_TRUE(model.isPublication(kPublication));
    EXPECT_TRUE(model.isVersion(kVersionA));
    EXPECT_FALSE(model.isVersion(kCameras));

    // shown is the child count a view gets under the limit, view a path as the view numbers it,
    // real the model path it must turn into, and expander whether the publication can be opened.
    struct Case {
        Model::DepthLimit limit;
        int32_t shown;
        goxIntPath view, real;
        bool expander;
    };
    // Without a limit the versions are hidden, so view index 0 is model index 2. Under the version
    // limit just the two versions show, so index 1 stays 1. Under the publication limit nothing
    // shows below the publication, yet adaptPath still skips the versions and turns 0 into 2.
    const Case cases[] = {
        {Model::kNoDepthLimit, 4, {0, 0, 0}, kCameras, true},
        {Model::kVersionDepthLimit, 2, {0, 0, 1}, kVersionB, true},
        {Model::kPublicationDepthLimit, 0, {0, 0, 0}, kCameras, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(controller.getNumChildren(kPublication, c.limit), c.shown) << c.limit;
        EXPECT_EQ(model.hasOpenClose(kPublication, c.limit), c.expander) << c.limit;
        // adaptPath rewrites its argument in place, hence the copy.
        goxIntPath path = c.view;
        EXPECT_TRUE(controller.adaptPath(path, c.limit)) << c.limit;
        EXPECT_EQ(path, c.real) << c.limit;
    }
    // Versions are leaves when versions are chosen.
    EXPECT_FALSE(model.hasOpenClose(kVersionA, Model::kVersionDepthLimit));
    EXPECT_TRUE(model.hasOpenClose(kVersionA, Model::kNoDepthLimit));
}

TEST_F(PublicationTreeTest, ViewPathsLeadBackToEveryNonVersionPath)
{
    // Stores the nodes down to the sections and then the planned pages of three of them, so the
    // round trip below meets paths of every length from zero to four.
    loadToSections();
    for (const goxIntPath& section : {kCameras, goxIntPath{0, 0, 3}, kOffers})
        controller.nodeExpanded(section, Model::kNoDepthLimit);
    const Model& model = Model::it();
    size_t checked = 0;
    for (const goxIntPath& stored : Access::paths(model)) {
        // Tests each leading part of the path, from its first index to its full length, so that a
        // node below a version would be skipped as well as the version itself. Such paths have no
        // counterpart in a view that hides versions.
        bool throughVersion = false;
        for (size_t depth = 1; depth <= stored.size(); ++depth)
            throughVersion |= model.isVersion(goxIntPath(stored.begin(), stored.begin() + static_cast<long>(depth)));
        if (throughVersion)
            continue;
        // The version limit is left out because it hides the sections, so their paths have no view
        // path there.
        for (const Model::DepthLimit limit : {Model::kNoDepthLimit, Model::kPublicationDepthLimit}) {
            // The round trip: makeViewPath takes the hidden versions out of the indexes and
            // adaptPath puts them back, which must end at the stored path.
            goxIntPath path = stored;
            controller.makeViewPath(path, limit);
            EXPECT_TRUE(controller.adaptPath(path, limit)) << stored.toString();
            EXPECT_EQ(path, stored) << limit;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 2u * 11) << "root, group, publication, four sections, four planned pages";
    goxIntPath plan{0, 0, 4, 1};
    // The third index loses the two versions that stand before the section, 4 - 2 = 2. The last
    // one stays 1, as no version stands among the section's children.
    controller.makeViewPath(plan, Model::kNoDepthLimit);
    EXPECT_EQ(plan, (goxIntPath{0, 0, 2, 1}));
}

TEST_F(PublicationTreeTest, DocumentsProductsAndAssetsAreNeverStored)
{
    loadToSections();
    EXPECT_TRUE(controller.nodeExpanded(kOffers, Model::kNoDepthLimit));
    // Only the planned pages of the section stay, numbered 0 to 2 without gaps, so index 3 below
    // must name nothing.
    EXPECT_EQ(childNames(kOffers), (std::vector<std::wstring>{L"2", L"40", L"6"}));
    EXPECT_TRUE(controller.nodeExpanded(kCameras, Model::kNoDepthLimit));
    EXPECT_EQ(childNames(kCameras), (std::vector<std::wstring>{L"4"}));
    const Model& model = Model::it();
    EXPECT_FALSE(model.isValid({0, 0, 4, 3}));
    EXPECT_EQ(model.getNodeData({0, 0, 4, 1}).type, Node::kPlannedPageNode);
    EXPECT_TRUE(model.isPlan({0, 0, 4, 1}));
    // A planned page is a leaf of the tree even without a depth limit.
    EXPECT_FALSE(model.hasOpenClose({0, 0, 4, 1}, Model::kNoDepthLimit));
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(PublicationTreeTest, AReExpansionKeepsUnchangedChildrenAndFetchesALoadedActualPageAgain)
{
    // A server that does not know PP1's actual page AP4.
    kovatest::DataSetCopy data;
    // Takes the actual page out of the copied data while PP1's plan goes on naming it, so the
    // reference can be read but the page cannot be fetched.
    data.edit("objects.xml", "<object id=\"AP4\" type=\"Actual Page\" name=\"4\" userType=\"ActualPage\"/>", "");
    kovatest::SampleServerProcess::Options options;
    options.dataDir = data.path();
    // The assignment ends the fixture's first server. The login and the nodes belonged to that
    // one, so the test logs in again and empties both trees before it loads anything.
    server = std::make_unique<kovatest::SampleServerProcess>(options);
    ASSERT_TRUE(server->running());
    logIn();
    clearBoth();
    loadToSections();
    controller.nodeExpanded(kCameras, Model::kNoDepthLimit);
    Model& model = Model::it();
    const goxIntPath pp1{0, 0, 2, 0};
    // The planned page's own detail is its plan: no request.
    int before = objectLists();
    EXPECT_TRUE(model.getNodeData(pp1).pagePlanLoaded);
    EXPECT_EQ(model.getNodeData(pp1).getPagePlan().pagePlan.actualPage.getObjectID(), L"AP4");
    EXPECT_EQ(objectLists(), before);
    // Its actual page is unknown: asked each time, never kept, reported.
    EXPECT_EQ(model.getNodeData(pp1).getActualPage().object.getObjectID(), L"");
    EXPECT_EQ(model.getNodeData(pp1).getActualPage().object.getObjectID(), L"");
    // Two calls, two requests: a failed fetch leaves actualPageLoaded false, so the next call
    // tries again and reports again.
    EXPECT_EQ(objectLists(), before + 2);
    EXPECT_FALSE(model.getNodeData(pp1).actualPageLoaded);
    EXPECT_EQ(alertCount(), 2u);
    const std::vector<std::string> requests = server->requests();
    EXPECT_NE(requests.back().find("assetForm=\"3\""), std::string::npos);
    EXPECT_NE(requests.back().find("getAllAsset=\"true\""), std::string::npos);

    // Unchanged: the value stays (a mark set on it survives), the actual page is asked again.
    model.getNodeData(pp1).actualPageLoaded = true;
    model.getNodeData(pp1).userTypeID = L"kept";
    model.getNodeData(pp1).numChildren = 0;
    before = objectLists();
    EXPECT_TRUE(controller.nodeExpanded(kCameras, Model::kNoDepthLimit));
    EXPECT_EQ(objectLists(), before + 1) << "one request per expansion";
    EXPECT_EQ(model.getNodeData(pp1).userTypeID, L"kept");
    EXPECT_TRUE(model.getNodeData(pp1).pagePlanLoaded);
    // Dropping this flag makes the next getActualPage ask the server again, while the plan, which
    // came with the unchanged detail, stays loaded.
    EXPECT_FALSE(model.getNodeData(pp1).actualPageLoaded);

    // A stored name the server no longer gives: the value is replaced.
    model.getNodeData(pp1).name = L"old";
    EXPECT_TRUE(controller.nodeExpanded(kCameras, Model::kNoDepthLimit));
    EXPECT_EQ(model.getNodeData(pp1).userTypeID, L"Planned Page");
    EXPECT_EQ(model.getNodeData(pp1).name, L"4");
}

TEST_F(PublicationTreeTest, ThePlanChoiceReadsPublicationSectionAndPlan)
{
    loadToSections();
    controller.nodeExpanded(kCameras, Model::kNoDepthLimit);
    const goxIntPath pp1{0, 0, 2, 0};
    // The kind of request decides which nodes may be chosen: a planned page answers a plan request
    // but not a publication request, and a path that is not in the tree answers none.
    EXPECT_TRUE(controller.canApplyDialogSelection(pp1, goxPublicationTreeController::kPlanRequest));
    EXPECT_FALSE(controller.canApplyDialogSelection(pp1, goxPublicationTreeController::kPublicationRequest));
    EXPECT_TRUE(controller.canApplyDialogSelection(kPublication, goxPublicationTreeController::kPublicationRequest));
    EXPECT_TRUE(controller.canApplyDialogSelection(kVersionB, goxPublicationTreeController::kVersionRequest));
    EXPECT_FALSE(controller.canApplyDialogSelection({9}, goxPublicationTreeController::kPlanRequest));

    goxPagePlanState state;
    // Both an empty selection and a path the tree does not hold are refused before the state is
    // written, so the caller's earlier choice stays.
    EXPECT_FALSE(controller.applyDialogSelection(std::vector<goxIntPath>{}, state));
    EXPECT_FALSE(controller.applyDialogSelection({goxIntPath{7, 7}}, state));
    EXPECT_EQ(state.state, goxPagePlanState::kPlanBad) << "nothing changed";
    ASSERT_TRUE(controller.applyDialogSelection({pp1}, state));
    EXPECT_EQ(state.planID, L"PP1");
    EXPECT_EQ(state.plan, goxKOVAObjectRef(L"PP1", L"Planned Page"));
    EXPECT_EQ(state.planParent, goxKOVAObjectRef(L"SEC1", L"PublicationSection"));
    // The path joins the names from the publication down to the plan with slashes; the root and
    // the group above the publication are left out.
    EXPECT_EQ(state.planPath, L"Catalogue 2026/Cameras section/4");
    EXPECT_EQ(state.state, 2);

    goxObjectDetail publication;
    goxContextID context;
    // A null place data is accepted when a publication is chosen; the answer then goes into the
    // detail passed in.
    EXPECT_TRUE(controller.applyDialogSelection({kPublication}, context, &publication, nullptr));
    EXPECT_EQ(publication.object.getObjectID(), L"PUB1");
    // The two versions and the four sections: the detail holds the server's children, not those a
    // view would show.
    EXPECT_EQ(publication.getChildren().size(), 6u);
}

TEST_F(PublicationTreeTest, PathsToObjectsLoadTheNodesOnTheWay)
{
    const int before = objectLists();
    // The server is first asked for the path and the nodes are loaded afterwards, so an empty
    // reference or an unknown object costs no object list request and leaves the tree empty.
    EXPECT_TRUE(controller.getPathToObject(goxKOVAObjectRef()).empty());
    EXPECT_TRUE(controller.getPathToObject(goxKOVAObjectRef(L"NOPE", L"Publication")).empty());
    EXPECT_EQ(objectLists(), before);
    EXPECT_EQ(Access::size(Model::it()), 0u) << "nothing loaded";
    // The unknown object may have been reported; clearing here lets the last check speak for the
    // successful searches alone.
    host::Session::current().clearAlerts();

    // Starts from an empty tree: the search itself has to load the root, the group and the
    // publication before it can find the version's index.
    EXPECT_EQ(controller.getPathToVersion(L"V-200"), kVersionB);
    EXPECT_EQ(controller.getPathToObject(goxKOVAObjectRef(L"PP40", L"Planned Page")), (goxIntPath{0, 0, 4, 1}));
    goxIntPath view = controller.getPathToObject(goxKOVAObjectRef(L"PP1", L"Planned Page"));
    controller.makeViewPath(view, Model::kNoDepthLimit);
    // The model path is 0, 0, 2, 0; taking away the two hidden versions turns the section's 2 into
    // 0.
    EXPECT_EQ(view, (goxIntPath{0, 0, 0, 0}));
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(PublicationTreeTest, MountVersionsGoIntoThePlaceDataAndTheFrontDocument)
{
    loadToSections();
    host::Session& session = host::Session::current();
    // The chosen versions are also written into the front document's data, so a document with an
    // open window has to be there.
    host::Database* db = session.newDocument();
    session.openLayoutWindow(db);
    goxKOVADocDataHolder holder;
    holder.objectRef = goxKOVAObjectRef(L"DOC1", L"GOXDocument");
    // An old entry here, like V-400 in the place data, shows whether the choice replaces the lists
    // or adds to them.
    holder.dropVersions = {L"V-300"};
    ASSERT_TRUE(goxKOVAUtils::setKOVADocDataHolder(holder));

    goxPlaceData placeData;
    placeData.addVersionObjectID(L"V-400");
    const std::vector<goxIntPath> both{kVersionA, kVersionB};
    goxContextID context;
    {
        // The state keeps a pointer to the list, not a copy, so the selection has to outlive it.
        const State state(placeData, both);
        EXPECT_EQ(State::sSelList, &both);
        ASSERT_TRUE(controller.applyDialogSelection(both, context, nullptr, &placeData));
    }
    // V-400 is gone and both chosen versions stand in the order of the selection. The detail is
    // that of the first one, V-100 with its context 1.
    EXPECT_EQ(placeData.versionObjectIDs, (std::vector<std::wstring>{L"V-100", L"V-200"}));
    EXPECT_EQ(placeData.versionDetail.versionID, L"V-100");
    EXPECT_EQ(placeData.versionDetail.contextID.getID(), L"1");
    goxKOVADocDataHolder stored;
    ASSERT_TRUE(goxKOVAUtils::getKOVADocDataHolder(stored));
    EXPECT_EQ(stored.dropVersions, (std::vector<std::wstring>{L"V-100", L"V-200"}));

    // A first version whose detail cannot be had: the drop is cancelled, nothing written.
    Model::it().getNodeData(kVersionA).objectRef = goxKOVAObjectRef(L"V-999", L"Version");
    goxPlaceData untouched;
    untouched.addVersionObjectID(L"V-400");
    EXPECT_FALSE(controller.applyDialogSelection(both, context, nullptr, &untouched));
    EXPECT_EQ(untouched.versionObjectIDs, (std::vector<std::wstring>{L"V-400"}));
    ASSERT_TRUE(goxKOVAUtils::getKOVADocDataHolder(stored));
    EXPECT_EQ(stored.dropVersions, (std::vector<std::wstring>{L"V-100", L"V-200"}));
}

TEST_F(PublicationTreeTest, AChosenVersionBecomesCurrentAndEmptiesTheVersionTree)
{
    Counter changes(&DbContextWorkspaceChange::it);
    std::vector<std::string> viewCalls;
    // Records the calls meant for the tree view, so their order can be checked without a view.
    goxPublicationTreeController::viewCallHook = [&](const char* call) { viewCalls.push_back(call); };
    controller.getRoot();  // the publication tree, kept while the version tree goes
    {
        // While this state lives, Model::it() is the version tree, so the controller's calls in
        // this block load, search and empty that tree and leave the publication tree alone.
        const State state(true, goxIntPath(), nullptr);
        EXPECT_EQ(State::sSelList, nullptr);
        EXPECT_TRUE(State::sIsVersionSelect);
        EXPECT_EQ(controller.getPathToVersion(L"V-200"), kVersionB);
        // The version tree asks for its nodes with list request 3, the publication tree with 1, as
        // TheRootQueryAndItsFailures shows.
        EXPECT_NE(requestsWith("versionListRequest=\"3\""), 0u);
        goxContextID context(L"2");
        ASSERT_TRUE(controller.applyDialogSelection({kVersionB}, context, nullptr, nullptr));
        EXPECT_EQ(changes.count, 1);
        // Has to be checked inside the block: once the state ends, Model::it() is the publication
        // tree again.
        EXPECT_FALSE(Model::it().isValid({})) << "the version tree is emptied";
    }
    EXPECT_EQ(goxUIDBFacade::it()->getCurrentVersion().versionID, L"V-200");
    EXPECT_EQ(goxKOVAUtils::getKOVAAppDataHolder().displayVersion, L"V-200");
    EXPECT_EQ(goxKOVAUtils::getKOVAAppDataHolder().displayContext, L"2");
    // The old tree is emptied before the new view is built.
    EXPECT_EQ(viewCalls, (std::vector<std::string>{"emptyTree", "createView"}));
    EXPECT_TRUE(Model::it().isValid({})) << "the publication tree keeps its nodes";
}

TEST_F(PublicationTreeTest, TheRootQueryAndItsFailures)
{
    const int before = objectLists();
    controller.getRoot();
    const std::vector<std::string> requests = server->requests();
    ASSERT_FALSE(requests.empty());
    const std::string& root = requests.back();
    EXPECT_NE(root.find("objectTypeID=\"PublicationGroup\""), std::string::npos) << root;
    EXPECT_NE(root.find("getPriceTemplate=\"true\""), std::string::npos) << root;
    EXPECT_NE(root.find("versionListRequest=\"1\""), std::string::npos) << root;
    EXPECT_EQ(objectLists(), before + 1);

    // A failed node request leaves the node and its children as they were.
    controller.nodeExpanded(kGroup, Model::kNoDepthLimit);
    // The fault strikes once. The group is loaded already, so a failure that wrote anything would
    // show in its name or in its stored child.
    ASSERT_TRUE(server->injectFault("getObjectList", "kind=fault&string=busy&times=1"));
    EXPECT_FALSE(controller.nodeExpanded(kGroup, Model::kNoDepthLimit));
    EXPECT_EQ(Model::it().getNodeData(kGroup).name, L"Catalogues");
    EXPECT_TRUE(Model::it().isValid(kPublication));

    // A failed root request stores no root.
    Access::clear(Model::it());
    ASSERT_TRUE(server->injectFault("getObjectList", "kind=fault&string=busy&times=1"));
    controller.getRoot();
    EXPECT_FALSE(Model::it().isValid({}));
    controller.getRoot();
    EXPECT_TRUE(Model::it().isValid({})) << "the next call builds it";
}

TEST_F(PublicationTreeTest, ARootReplyWithOtherThanOneChildIsUsedItself)
{
    // Where the reply has a single child, that child stands for the root. Here it has two, G1 and
    // G2, so the reply's own object becomes the root and both groups its children.
    const std::string reply =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
        "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
        "<ns1:getObjectListResponse xmlns:ns1=\"urn:ObjectRetrievalWS\"><getObjectListReturn>"
        "<value objectType=\"PublicationGroup\"><status>OK</status><name>Top</name>"
        "<objectDetail objectType=\"PublicationGroup\"><status>OK</status><name>G1</name><objectID>G1</objectID></objectDetail>"
        "<objectDetail objectType=\"PublicationGroup\"><status>OK</status><name>G2</name><objectID>G2</objectID></objectDetail>"
        "<objectID></objectID></value></getObjectListReturn></ns1:getObjectListResponse></soapenv:Body></soapenv:Envelope>";
    ASSERT_TRUE(server->cannedReply("getObjectList", reply));
    // Has to exist before the call, as it counts the messages logged during its life.
    const kovatest::CachedLog log;
    controller.getRoot();
    EXPECT_EQ(log.count("wrong number of children 2 - should be 1"), 1u);
    EXPECT_EQ(childNames({}), (std::vector<std::wstring>{L"G1", L"G2"}));
}

TEST_F(PublicationTreeTest, ANilServerPathLeadsNowhere)
{
    // A list of paths whose one entry is nil: it must be read as no path, and not as a path to the
    // root that would set off the loading of nodes.
    const std::string reply =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
        "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soapenv:Body>"
        "<ns1:getPathsToObjectResponse xmlns:ns1=\"urn:ObjectRetrievalWS\"><getPathsToObjectReturn>"
        "<value xsi:nil=\"true\"/></getPathsToObjectReturn></ns1:getPathsToObjectResponse></soapenv:Body>"
        "</soapenv:Envelope>";
    ASSERT_TRUE(server->cannedReply("getPathsToObject", reply));
    const int before = objectLists();
    EXPECT_TRUE(controller.getPathToObject(goxKOVAObjectRef(L"PP1", L"Planned Page")).empty());
    EXPECT_EQ(objectLists(), before);
}

TEST_F(PublicationTreeTest, PlannedPageOneAgainstADocumentThatMountedIt)
{
    plugIns().startup();
    std::filesystem::create_directories(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()));
    loadToSections();
    controller.nodeExpanded(kCameras, Model::kNoDepthLimit);
    // A reference into the stored node, not a copy: the tree must not be cleared or the node
    // replaced while the plan is in use below.
    const goxObjectDetail& plan = Model::it().getNodeData({0, 0, 2, 0}).getPagePlan();
    host::Session& session = host::Session::current();
    host::Database* db = session.newDocument();
    session.openLayoutWindow(db);
    IinKOVALogicDocCmd* document = IinKOVALogicDocCmd::query(db->GetRootRef());
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->mountPlannedPage(plan));

    goxKOVAPlannedPageData data;
    goxKOVADocDataHolder holder;
    goxKOVAUtils::getKOVADocDataHolder(holder);
    // Three sources are put together before a cell is read: the document's data, the plan from the
    // server and what the document has mounted. Each cell's state is then worked out from the last
    // two.
    data.setDocData(holder);
    data.setPlan(plan);
    data.setMountedPlans(document->getMountedPlanData(L""));
    std::vector<std::wstring> cells;
    for (unsigned long i = 0; i < data.getCellCount(); ++i) {
        // Writes a cell as one line: its ID, its type, then plan, page and diff where they apply,
        // and its texts in quotes. A failure thus shows the whole state of the cell at once.
        std::wstring line = data.getCellInfo(i).cellID + L" " + std::to_wstring(data.getCellType(i));
        line += data.cellOnPlan(i) ? L" plan" : L"";
        line += data.cellOnPage(i) ? L" page" : L"";
        line += data.getCellIsDiff(i) ? L" diff" : L"";
        for (unsigned long t = 0; t < data.getCellTextCount(i); ++t)
            line += L" '" + data.getCellText(i, t) + L"'";
        cells.push_back(line);
    }
    // c3 is a note and c4 an object cell (the wire's modes 3 and 2); c4 and c5 mount nothing. The
    // document's plan data carries no version filters, so the market plan's c1 differs while no
    // variant is chosen.
    // The objects show their names, fetched by the publication view's name cache.
    EXPECT_EQ(cells, (std::vector<std::wstring>{L"c1 3 plan page diff 'X100 Camera' 'X200 Camera'", L"c2 1 plan page 'Summer sale'",
                                                L"c3 4 plan page 'Check prices'", L"c4 0 plan diff", L"c5 0 plan diff"}));
    // Index 0 is c1, the cell with the product; the entry shows where the mounted object came from
    // as well as what it is.
    const std::vector<goxPlanMountRef> mounted = data.getMounted(0);
    ASSERT_EQ(mounted.size(), 1u) << "the document's plan data keeps no offer";
    EXPECT_EQ(mounted[0].objects, (std::vector<goxKOVAObjectRef>{{L"P100", L"Product"}}));
    EXPECT_EQ(mounted[0].planID, L"PP1");
    EXPECT_EQ(mounted[0].cell.cellID, L"c1");
    EXPECT_EQ(mounted[0].mountType, 2) << "mounted through its template";
    EXPECT_EQ(mounted[0].mountSource, L"D10");
    EXPECT_TRUE(data.getMounted(3).empty()) << "c4 holds nothing";
}

TEST_F(PublicationTreeTest, AKnownChildMetAgainComparesItsPlan)
{
    Model& model = Model::it();
    // Gives the tree a root with one child, so the node at index 0 has a parent.
    model.setRootNode(1);
    goxObjectDetail stored;
    // This user type makes a detail count as the page's own plan, so setNode can compare it
    // without another request.
    stored.userTypeID = L"Planned Page";
    stored.pagePlan.width = 100;
    goxPagePlan::CellArea cell;
    cell.cellID = L"c1";
    cell.mounts.resize(1);
    stored.pagePlan.cells = {cell};
    const goxKOVAObjectRef page(L"PPX", L"Planned Page");
    struct Case {
        const char* name;
        std::function<void(goxPagePlan&)> change;
        bool changed;
        // Without it the change is made to the incoming detail alone and the two plans differ;
        // with it both sides carry the same change, so a comparison by value has to find them
        // equal.
        bool onBothSides = false;  // the change made to the stored plan as well
    };
    // NaN is not equal to itself, so a plan with a NaN width counts as changed even when both
    // sides hold the same one.
    const double nan = std::nan("");
    const Case cases[] = {
        {"the same plan", [](goxPagePlan&) {}, false},
        {"its page, page version and section take no part",
         [](goxPagePlan& p) {
             p.pubPage = goxKOVAObjectRef(L"AP9", L"Page");
             p.pubPageVersionID = L"V-9";
             p.pubSection = goxKOVAObjectRef(L"S9", L"PublicationSection");
         },
         false},
        {"the width", [](goxPagePlan& p) { p.width = 101; }, true},
        {"the same width on both sides", [](goxPagePlan& p) { p.width = 5; }, false, true},
        {"a NaN width on both sides: never equal", [nan](goxPagePlan& p) { p.width = nan; }, true, true},
        {"a mount's filter", [](goxPagePlan& p) { p.cells[0].mounts[0].filterVersionObjectIDs = {L"V-1"}; }, true},
        {"a price variant",
         [](goxPagePlan& p) {
             p.variants.resize(1);
             p.variants[0].priceVariants.resize(1);
         },
         true},
        {"the actual page", [](goxPagePlan& p) { p.actualPage = goxKOVAObjectRef(L"AP1", L"Page"); }, true},
    };
    for (const Case& c : cases) {
        // True stands for a node stored or altered. Here the node is new in the first case, and in
        // the later ones its name differs from "7", so it is stored with the unchanged plan.
        ASSERT_TRUE(controller.setNode({0}, page, L"7", L"Planned Page", stored, -1));
        goxObjectDetail again = stored;
        c.change(again.pagePlan);
        // Reaches past setNode into the stored detail, so both plans carry the change before they
        // are compared.
        if (c.onBothSides)
            c.change(model.getNodeData({0}).pagePlanDetail.pagePlan);
        // Same object, name and type, so the plan alone decides the answer: a width of 101 against
        // 100 gives true, while a new page, page version or section reference gives false.
        EXPECT_EQ(controller.setNode({0}, page, L"7", L"Planned Page", again, -1), c.changed) << c.name;
        // A loaded actual page is a second reason to answer true: even with an equal plan the flag
        // is taken back, so that the page is fetched again.
        model.getNodeData({0}).actualPageLoaded = true;
        EXPECT_TRUE(controller.setNode({0}, page, L"7", L"Planned Page", again, -1)) << c.name << ": a revisit";
        EXPECT_FALSE(model.getNodeData({0}).actualPageLoaded) << c.name;
        EXPECT_TRUE(model.getNodeData({0}).pagePlanLoaded) << c.name;
        // Without the false name the next case would find this case's changed plan still stored
        // and compare against that.
        model.getNodeData({0}).name = L"gone";  // the next case stores the node anew
    }
}

// The model alone, on nodes set by hand.
TEST_F(PublicationTreeTest, ModelTraceDeletionAndSecondRoot)
{
    Model& model = Model::it();
    {
        // On an empty tree a failed lookup leaves a trace with the path's indexes; once the tree
        // has nodes, as further below, the same question is answered silently.
        const kovatest::CachedLog log;
        EXPECT_FALSE(model.isValid({1, 22, 3}));
        EXPECT_EQ(log.count("Path 1, 22, 3 invalid - tree is empty"), 1u);
    }
    model.setRootNode(1);
    // getNodeData makes the entry when the path is not stored yet, so nodes can be set by
    // assignment. The last argument is the child count, which has to match the children set by
    // hand.
    model.getNodeData({0}) = Node({L"G", L"PublicationGroup"}, L"G", L"", Node::kObjectNode, goxObjectDetail(), 3);
    for (int32_t k = 0; k < 3; ++k)
        model.getNodeData({0, k}) = Node({L"S" + std::to_wstring(k), L"PublicationSection"}, L"S", L"",
                                         Node::kObjectNode, goxObjectDetail(), 0);
    {
        const kovatest::CachedLog log;
        EXPECT_FALSE(model.isValid({5}));
        EXPECT_TRUE(log.empty()) << "no trace on a filled tree";
    }
    EXPECT_TRUE(model.isRoot({}));
    EXPECT_FALSE(model.isRoot({0}));

    // A second root reports and resets the root's value; the nodes under it stay.
    model.getNodeData({}).name = L"old";
    model.setRootNode(4);
    EXPECT_EQ(alertCount(), 1u);
    EXPECT_EQ(model.getNodeData({}).name, L"");
    EXPECT_EQ(model.getNodeData({}).numChildren, 4);
    EXPECT_EQ(model.getNodeData({}).type, Node::kObjectNode);
    // Back to the one child that is really there, as the deletion below counts down from this
    // number.
    model.getNodeData({}).numChildren = 1;

    const size_t before = Access::size(model);
    // Takes the node with all that lies below it, 1 + 3 = 4 entries, and lowers the parent's child
    // count from 1 to 0.
    model.deleteChild({0});
    EXPECT_EQ(Access::size(model), before - 4) << "the group and its three leaves";
    EXPECT_EQ(model.getNodeData({}).numChildren, 0);
    EXPECT_EQ(alertCount(), 1u) << "nothing more reported";
    host::Session::current().clearAlerts();
    model.deleteChild({9});
    EXPECT_EQ(alertCount(), 1u) << "delete called for invalid key";
    model.setRootNode(1);
    model.getNodeData({0}) = Node({L"G", L"PublicationGroup"}, L"G", L"", Node::kObjectNode, goxObjectDetail(), 0);
    model.deleteChild({});
    EXPECT_EQ(Access::size(model), 0u) << "deleting the root empties the tree";
}

TEST_F(PublicationTreeTest, NodeValuesFetchTheirPlanAndActualPageOnce)
{
    goxObjectDetail own;
    own.userTypeID = L"Planned Page";
    // With no actual page named in the plan there is nothing to fetch, so getActualPage sends no
    // request and its flag stays false.
    own.pagePlan.actualPage = goxKOVAObjectRef();
    goxObjectDetail other;
    other.userTypeID = L"Section";
    struct Case {
        const char* name;
        Node node;
        // Both counts cover two calls, which tells a value fetched once and kept (1) from one
        // asked for again each time.
        int planRequests;  // over two calls of each getter
        int pageRequests;
        bool planLoaded;
    };
    // The detail's user type decides the first two cases: "Planned Page" makes it the plan itself,
    // "Section" leaves the plan to be fetched once. For the unknown object nothing is kept, and as
    // getActualPage needs the plan first, its two calls add two failed plan requests to the two of
    // getPagePlan, 4 in all.
    const Case cases[] = {
        {"a planned page of its own detail", Node({L"PP2", L"Planned Page"}, L"2", L"", Node::kPlannedPageNode, own, 0), 0, 0,
         true},
        {"a planned page of another detail asks once", Node({L"PP2", L"Planned Page"}, L"2", L"", Node::kPlannedPageNode, other, 0),
         1, 0, true},
        {"no object: nothing asked", Node(goxKOVAObjectRef(), L"", L"", Node::kObjectNode, other, 0), 0, 0, false},
        {"an unknown object asks every time", Node({L"NOPE", L"Planned Page"}, L"", L"", Node::kPlannedPageNode, other, 0), 4, 0,
         false},
    };
    for (const Case& c : cases) {
        const int before = objectLists();
        // The nodes are const here: the getters store what they fetch, and set the loaded flags,
        // in an object the caller may not otherwise change.
        c.node.getPagePlan();
        c.node.getPagePlan();
        c.node.getActualPage();
        c.node.getActualPage();
        EXPECT_EQ(objectLists() - before, c.planRequests + c.pageRequests) << c.name;
        EXPECT_EQ(c.node.pagePlanLoaded, c.planLoaded) << c.name;
        EXPECT_FALSE(c.node.actualPageLoaded) << c.name << ": no actual page";
    }
    EXPECT_EQ(Node().type, Node::kUnsetNode);
}

TEST_F(PublicationTreeTest, HasOpenCloseInItsOrder)
{
    Model& model = Model::it();
    model.setRootNode(0);
    const goxKOVAObjectRef publication(L"PUB1", L"Publication"), version(L"V-100", L"Version"),
        section(L"SEC1", L"PublicationSection");
    struct Case {
        goxKOVAObjectRef ref;
        Node::Type type;
        bool known;
        int32_t children;
        // The expected answers in the order of the checks below: no limit, publication limit,
        // version limit.
        bool none, publications, versions;  // per limit
    };
    // While the children are unknown, a publication or version can be opened unless the limit
    // makes it a leaf. A known count decides for the section: 0 gives no expander, 2 gives one
    // under all three limits. A planned page or an unset node has none in any case.
    const Case cases[] = {
        {publication, Node::kObjectNode, false, 0, true, false, true},
        {version, Node::kObjectNode, false, 0, true, true, false},
        {section, Node::kObjectNode, true, 0, false, false, false},
        {section, Node::kObjectNode, true, 2, true, true, true},
        {section, Node::kPlannedPageNode, false, 0, false, false, false},
        {section, Node::kUnsetNode, false, 0, false, false, false},
    };
    for (const Case& c : cases) {
        Node node(c.ref, L"", L"", c.type, goxObjectDetail(), c.children);
        // Set apart from the count because 0 alone is ambiguous: it may mean an empty node or one
        // whose children have not been asked for yet.
        node.childrenKnown = c.known;
        model.getNodeData({0}) = node;
        const std::string what = goxKOVAStringUtils::toUTF8(c.ref.toString()) + " " + std::to_string(c.type);
        EXPECT_EQ(model.hasOpenClose({0}, Model::kNoDepthLimit), c.none) << what;
        EXPECT_EQ(model.hasOpenClose({0}, Model::kPublicationDepthLimit), c.publications) << what;
        EXPECT_EQ(model.hasOpenClose({0}, Model::kVersionDepthLimit), c.versions) << what;
    }
}

// Without a connection the root is not asked for and nothing leads anywhere.
class PublicationTreeOffline : public kovatest::UIServerProcessFixture {};

TEST_F(PublicationTreeOffline, NoConnectionNoTree)
{
    goxPublicationTreeController& controller = goxPublicationTreeController::it();
    // The shared tree may still hold a root from an earlier test, which would hide that none can
    // be fetched here.
    Access::clear(Model::it());
    EXPECT_TRUE(controller.getRoot().empty());
    EXPECT_FALSE(Model::it().isValid({}));
    goxObjectDetail group;
    group.object = goxKOVAObjectRef(L"PG1", L"PublicationGroup");
    // The path is handed in ready-made, so no path request is needed; it still leads nowhere,
    // because there is no root to start from.
    EXPECT_TRUE(controller.getPathTo({group}, group.object).empty());
    // The server process is running, so the zero means that no request was sent, not that one
    // failed on the way.
    EXPECT_EQ(server->count("op getObjectList"), 0);
}

TEST(PublicationTreeDialogState, EachConstructorSetsItsSlotsAndTheDestructorClearsAll)
{
    goxPlaceData placeData;
    goxPagePlanState planState;
    goxObjectDetail publication;
    const std::vector<goxIntPath> selection{{0, 1}};
    // Looks at all five static slots. They are shared by all states and emptied when one ends, so
    // two states must not overlap: the end of the inner one would take the outer one's slots away.
    const auto cleared = [] {
        return !State::sPlaceData && !State::sSelList && !State::sChosenPublication && !State::sPagePlanState &&
               !State::sIsVersionSelect;
    };
    // Remembers which tree is in force without a state, to compare by address below.
    Model& publications = Model::it();
    {
        const State state(placeData, selection);
        // The slots point at the caller's own objects, so these have to outlive the state.
        EXPECT_EQ(State::sPlaceData, &placeData);
        EXPECT_EQ(State::sSelList, &selection);
        EXPECT_FALSE(State::sChosenPublication || State::sPagePlanState || State::sIsVersionSelect);
    }
    EXPECT_TRUE(cleared());
    {
        const State state(false, goxIntPath{2, 3}, &publication);
        EXPECT_EQ(State::sChosenPublication, &publication);
        ASSERT_NE(State::sSelList, nullptr);
        // This constructor takes a single path, yet the slot is a list: the path arrives as its
        // one entry, so the readers need no second form.
        EXPECT_EQ(*State::sSelList, (std::vector<goxIntPath>{{2, 3}}));
        EXPECT_FALSE(State::sPlaceData || State::sPagePlanState || State::sIsVersionSelect);
        EXPECT_EQ(&Model::it(), &publications);
    }
    EXPECT_TRUE(cleared());
    {
        const State state(true, goxIntPath(), nullptr);
        EXPECT_TRUE(State::sIsVersionSelect);
        // An empty path means no selection: the slot stays null instead of pointing at a list with
        // an empty path, which would name the root.
        EXPECT_FALSE(State::sSelList || State::sChosenPublication);
        // The version-select flag alone switches the tree; the state before it passed false and
        // kept the publication tree.
        EXPECT_NE(&Model::it(), &publications) << "the version tree";
    }
    EXPECT_TRUE(cleared());
    {
        const State state(goxIntPath{4}, planState);
        EXPECT_EQ(State::sPagePlanState, &planState);
        ASSERT_NE(State::sSelList, nullptr);
        EXPECT_EQ(*State::sSelList, (std::vector<goxIntPath>{{4}}));
        EXPECT_FALSE(State::sPlaceData || State::sChosenPublication || State::sIsVersionSelect);
    }
    EXPECT_TRUE(cleared());
    {
        const State state(goxIntPath(), planState);
        // The plan constructor treats an empty path in the same way.
        EXPECT_EQ(State::sSelList, nullptr);
    }
    // The version tree was in force during one block above; with that state gone, the publication
    // tree is back.
    EXPECT_EQ(&Model::it(), &publications);
}

}  // namespace goxPublicationTreeTest
