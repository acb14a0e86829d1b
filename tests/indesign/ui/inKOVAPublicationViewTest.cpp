// The publication view panel over the sample server as a user meets it: the publication tree at
// each depth limit, loaded a level at a time as nodes open, its rows ("name [ID] - status"), the
// widget's stored depth limit; the view utilities (caption, names, selection, objects shown from
// their server path, plans found in open documents and their windows scrolled, the grid given the
// front document); the planned-page grid's scaling, clicks, menu and tips.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "IinKOVALogicDocCmd.h"
#include "UIServerFixture.h"
#include "goxKOVAPublicationViewUtils.h"
#include "goxKOVAURL.h"
#include "goxPagePlanState.h"
#include "goxPublicationTreeController.h"
#include "goxPublicationTreeModel.h"
#include "goxUIDBFacade.h"
#include "host/DocumentCommands.h"
#include "host/CommandInterceptor.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/Presentation.h"
#include "host/MemoryXferBytes.h"
#include "host/PMString.h"
#include "host/Session.h"
#include "host/ui/Appearance.h"
#include "host/ui/Dialog.h"
#include "host/ui/Menus.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPlannedPageData.h"
#include "inKOVAPublicationTree.h"
#include "inKOVAPublicationViewPanel.h"
#include "inKOVAUIIntNodeID.h"

namespace inKOVAPublicationViewTest {

using host::ui::PanelMgr;
using host::ui::UIDriver;
using host::ui::WidgetDriver;
using Model = goxPublicationTreeModel;

// Shared ground for the tests that need the sample server. Each test starts with an emptied model,
// a reset UI driver and IDs hidden in the rows. The panel is not opened by SetUp: a test calls
// showPanel(), or lets gotoObject() open it and then fills panel and user itself. The helpers that
// look up widgets depend on panel being set.
class PublicationView : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        // The server fixture comes up first, because the notification and the preferences used
        // below belong to the application it prepares.
        UIServerFixture::SetUp();
        UIDriver::current().reset();
        // A gesture the driver cannot carry out is reported as a non-fatal test failure with the
        // driver's own text, so a test fails even where it does not check the gesture's result.
        UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        // A fresh tree: the controller empties the model on a connection change.
        DbConnectionChange::it.notify();
        // Kept before setShowIDs() changes the application-wide holder, so that TearDown can put
        // back exactly what was there.
        preferences = goxKOVAUtils::getKOVAAppDataHolder();
        setShowIDs(false);
    }
    void TearDown() override
    {
        // The panel goes while the server fixture is still up; the base TearDown comes last,
        // undoing SetUp in reverse order.
        PanelMgr::current().HidePanelByWidgetID(kinKOVAPublicationViewPanelWidgetID);
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler(nullptr);
        UIServerFixture::TearDown();
    }
    static void setShowIDs(bool on)
    {
        // The whole holder is read, one flag changed and the holder written back, so the other
        // preferences keep their values.
        goxKOVAAppDataHolder shown = goxKOVAUtils::getKOVAAppDataHolder();
        shown.showIDAfterName = on;
        goxKOVAUtils::setKOVAAppDataHolder(shown);
    }
    host::ui::Widget* showPanel()
    {
        // ADD_FAILURE does not leave the function, hence the explicit null return. Callers wrap
        // the call in ASSERT_NE, which ends the test before a helper dereferences the missing
        // panel.
        if (!PanelMgr::current().ShowPanelByWidgetID(kinKOVAPublicationViewPanelWidgetID)) {
            ADD_FAILURE() << PanelMgr::current().lastError();
            return nullptr;
        }
        // The pointer belongs to the panel manager; only the driver built from it is owned by the
        // fixture.
        panel = PanelMgr::current().GetPanelFromWidgetID(kinKOVAPublicationViewPanelWidgetID);
        user = std::make_unique<WidgetDriver>(panel, "publications");
        return panel;
    }
    // Dereferences panel without a check, so it may be called only once the panel has been opened
    // and stored. The helpers below that go through treeWidget() share this precondition.
    host::ui::Widget* widget(host::ui::WidgetID id) const { return panel->findWidget(id); }
    host::ui::Widget* treeWidget() const { return widget(kinKOVAPublicationTreeWidgetID); }
    host::ui::TreeViewMgr& tree() const { return *treeWidget()->query<host::ui::TreeViewMgr>(); }
    IinKOVAUIPublicationTreeData& depthData() const { return *treeWidget()->query<IinKOVAUIPublicationTreeData>(); }
    // One string per visible row, top to bottom. As the expected values show, a row is indented
    // two spaces per level, then has "[+] " when closed, "[-] " when open or four spaces when it
    // has no expander; a selected row ends in " *". A publication without an expander on the
    // second level therefore starts with 2 + 4 = 6 spaces.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        for (const host::ui::TreeRow& row : tree().rows())
            out.push_back(row.describe());
        return out;
    }
    // The index of the row whose first text starts with the name; -1 when none.
    int32_t rowOf(const std::u16string& name) const
    {
        const std::vector<host::ui::TreeRow> shown = tree().rows();
        // The first match from the top wins, and a prefix is enough, so the same name finds the
        // row with or without " [ID]" behind it. "Catalogues" and "Catalogue 2026" do not match
        // each other, since neither is a prefix of the other.
        for (size_t i = 0; i < shown.size(); ++i)
            if (!shown[i].texts.empty() && shown[i].texts.front().starts_with(name))
                return static_cast<int32_t>(i);
        return -1;
    }
    // Clicks the expander, which toggles: on a row that is already open the same call closes it.
    // The ASSERTs leave only this helper, so a caller carries on after a failure and its later row
    // checks fail too.
    void openByExpander(const std::u16string& name)
    {
        const int32_t row = rowOf(name);
        ASSERT_GE(row, 0) << host::ui::utf8(name);
        ASSERT_TRUE(user->clickExpander(kinKOVAPublicationTreeWidgetID, row));
    }
    std::u16string text(host::ui::WidgetID id) const
    {
        return widget(id)->query<host::ui::TextControlData>()->GetString();
    }
    // A running total for the whole test. Tests take the value before a step and compare
    // afterwards, so requests made while opening the panel do not count.
    int objectLists() const { return server->count("op getObjectList"); }
    // Selecting PP1 gives the pages panel its actual page, AP4, which the server knows (a page of
    // the laid-out document D23): no alert.
    static void expectNoActualPageAlert()
    {
        for (const auto& alert : host::Session::current().alerts())
            ADD_FAILURE() << host::ui::utf8(alert.text);
        // Cleared so that a later alertCount() in the same test counts only what happened after
        // this call.
        host::Session::current().clearAlerts();
    }
    // Alerts held by the session since they were last cleared.
    size_t alertCount() const { return host::Session::current().alerts().size(); }

    // The preferences as they were before the test; TearDown writes them back.
    goxKOVAAppDataHolder preferences;
    host::ui::Widget* panel = nullptr;
    // Bound to one panel instance, so it is built anew whenever panel is assigned.
    std::unique_ptr<WidgetDriver> user;
};

// Runs the same steps under three limits: rebuild, open the group, open the publication, close it.
// Counting list requests around each click shows that a level is fetched when its parent opens,
// not earlier, and that closing fetches nothing.
TEST_F(PublicationView, EachDepthLimitShowsItsTreeLoadingALevelOnceAsItOpens)
{
    ASSERT_NE(showPanel(), nullptr);
    struct Case {
        Model::DepthLimit limit;
        std::vector<std::string> groupOpen;        // rows after opening "Catalogues"
        std::vector<std::string> publicationOpen;  // and "Catalogue 2026" (none: it has no expander)
    };
    const std::string group = "[-] Catalogues (PublicationGroup)";
    // Without a limit the sections follow directly under the publication, with no row for the
    // versions between them. The publication limit makes the publication a leaf, so its second
    // list is empty. The version limit lists the versions as leaves.
    const Case cases[] = {
        {Model::kNoDepthLimit,
         {group, "  [+] Catalogue 2026 (Publication)"},
         {group, "  [-] Catalogue 2026 (Publication)", "    [+] Cameras section (Section)",
          "    [+] Lenses and more (Section)", "    [+] Offers section (Section)", "    [+] Summer pages section (Section)"}},
        {Model::kPublicationDepthLimit, {group, "      Catalogue 2026 (Publication)"}, {}},
        {Model::kVersionDepthLimit,
         {group, "  [+] Catalogue 2026 (Publication)"},
         {group, "  [-] Catalogue 2026 (Publication)", "        Spring catalogue 2026 English (Version.gif)",
          "        Frühjahrskatalog 2026 Deutsch (Version.gif)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        // A fresh model and a closed tree for each limit.
        DbConnectionChange::it.notify();
        tree().CollapseNode(treeWidget()->query<host::ui::TreeViewHierarchyAdapter>()->GetRootNode(), true);
        // The limit has to be in the widget's data before createView(), which builds the tree that
        // the following checks read.
        depthData().setDepthLimit(c.limit);
        goxKOVAPublicationViewUtils::createView();
        EXPECT_EQ(rows(), (std::vector<std::string>{"[+] Catalogues (PublicationGroup)"}));
        // Taken after the rebuild, so the request for the top level is not counted against the
        // opening of the group.
        int before = objectLists();
        openByExpander(u"Catalogues");
        EXPECT_EQ(objectLists(), before + 1) << "one request when the group opens";
        EXPECT_EQ(rows(), c.groupOpen);
        // With the publication limit there is no expander to click, so the remaining steps do not
        // apply.
        if (c.publicationOpen.empty())
            continue;
        before = objectLists();
        openByExpander(u"Catalogue 2026");
        EXPECT_EQ(objectLists(), before + 1) << "one request when the publication opens";
        EXPECT_EQ(rows(), c.publicationOpen);
        // Closing asks for nothing.
        before = objectLists();
        // The publication is open at this point, so the same click now closes it.
        openByExpander(u"Catalogue 2026");
        EXPECT_EQ(objectLists(), before);
    }
}

TEST_F(PublicationView, RowsShowIDsAndStatusAndAPlannedPageNeverAnExpander)
{
    // Set before the panel is shown, so that the rows are built with IDs from the start.
    setShowIDs(true);
    ASSERT_NE(showPanel(), nullptr);
    openByExpander(u"Catalogues");
    openByExpander(u"Catalogue 2026");
    openByExpander(u"Cameras section");
    const std::vector<std::string> shown = rows();
    // Fatal on purpose: the four indexed reads below would run past the end of a shorter list.
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[0], "[-] Catalogues [PG1] (PublicationGroup)");
    EXPECT_EQ(shown[1], "  [-] Catalogue 2026 [PUB1] (Publication)");
    EXPECT_EQ(shown[2], "    [-] Cameras section [SEC1] (Section)");
    EXPECT_EQ(shown[3], "          4 [PP1] - OK (Planned Page)") << "a planned page: status, no expander";
    // Rows are indented 10 per element of their path: the root's children at 10.
    EXPECT_EQ(tree().rowAt(0)->query<host::ui::ControlView>()->GetFrame().left, 10);
    // The planned page's path has four elements, group, publication, section and page: 4 x 10 =
    // 40.
    EXPECT_EQ(tree().rowAt(3)->query<host::ui::ControlView>()->GetFrame().left, 40);
}

// Calls the tree's adapter and widget manager directly with nodes that clicks cannot produce:
// indexes out of range, paths the model does not hold and nodes of another type.
TEST_F(PublicationView, TheAdaptorAnswersNeutrallyAtItsEdges)
{
    ASSERT_NE(showPanel(), nullptr);
    openByExpander(u"Catalogues");
    const auto* adapter = treeWidget()->query<host::ui::TreeViewHierarchyAdapter>();
    const host::ui::NodeID root = adapter->GetRootNode();
    EXPECT_EQ(root.GetNodeType(), inKOVAUIIntNodeID::kNodeType);
    // The node ID carries two types: the node type shared by IDs of this kind, and the tree type
    // inside it, which names the tree's class. Nodes made by hand below need the second one to be
    // taken as this tree's own.
    const int32_t type = inKOVAUIIntNodeID::of(root)->getTreeType();
    EXPECT_EQ(type, static_cast<int32_t>(kinKOVAPublicationTreeBoss)) << "the node type is the tree's own class";
    const host::ui::NodeID group = adapter->GetNthChild(root, 0);
    ASSERT_TRUE(group.IsValid());
    // With exactly one child, index 0 is the only valid one; 1, 2 and -1 test just past the end,
    // further out and below zero.
    ASSERT_EQ(adapter->GetNumChildren(group), 1);
    for (const int32_t n : {1, 2, -1})
        EXPECT_FALSE(adapter->GetNthChild(group, n).IsValid()) << n;
    const host::ui::NodeID publication = adapter->GetNthChild(group, 0);
    EXPECT_EQ(adapter->GetChildIndex(group, publication), 0);
    // A parent the model no longer holds: 0, not -1; a child that is not the parent's: -1.
    const host::ui::NodeID gone = inKOVAUIIntNodeID::Create(goxIntPath{7}, type);
    EXPECT_EQ(adapter->GetChildIndex(gone, inKOVAUIIntNodeID::Create(goxIntPath{7, 3}, type)), 0);
    // The group is in the model but {7} is not one of its children, so the answer is -1, unlike
    // the case above, where the parent itself is unknown.
    EXPECT_EQ(adapter->GetChildIndex(group, gone), -1);

    // A node without data shows the missing-name text and keeps its icon.
    host::ui::Widget* row = tree().rowAt(1);
    // Remembered because the widget of row 1 is about to be filled with another node; the icon is
    // compared with this value afterwards.
    const std::u16string iconBefore = tree().rows()[1].icon;
    Model::it().getNodeData(goxIntPath{0, 5});
    auto* mgr = treeWidget()->query<host::ui::CTreeViewWidgetMgr>();
    // Path {0, 5} would be the sixth child of the group, which has only one, so no name can be
    // found for it. The call still succeeds, because the node is of the tree's own type.
    ASSERT_TRUE(mgr->ApplyNodeIDToWidget(inKOVAUIIntNodeID::Create(goxIntPath{0, 5}, type), row));
    // The expected text is made by translating the same key, so the check does not depend on the
    // wording or on the language in use.
    host::PMString missing("0xa7b00kinKOVAUINameNotFoundKey");
    missing.Translate();
    EXPECT_EQ(tree().rows()[1].texts.front(), missing.text());
    EXPECT_EQ(tree().rows()[1].icon, iconBefore);
    // A foreign node fills nothing.
    EXPECT_FALSE(mgr->ApplyNodeIDToWidget(host::ui::IntNodeID::Create(0), row));
    // For a node of another type the indent falls back to 10, the same as for a child of the root.
    EXPECT_EQ(mgr->GetIndentForNode(host::ui::IntNodeID::Create(0)), 10);
}

// Uses -1, which is none of the limits named in these tests, because a negative value shows
// whether the sign survives the 16-bit form in the stream.
TEST(PublicationTreeData, TheDepthLimitIsStoredSignedAndMarkedDirtyOnceForAChange)
{
    inKOVAUIPublicationTreeDataPersist data(Model::kNoDepthLimit);
    // The object starts at kNoDepthLimit, so this first call is a change and marks once; the
    // repeated call finds the value already set.
    data.setDepthLimit(static_cast<Model::DepthLimit>(-1));
    data.setDepthLimit(static_cast<Model::DepthLimit>(-1));
    EXPECT_EQ(data.dirtyMarks(), 1) << "the same limit again marks nothing";
    host::MemoryXferBytes bytes;
    host::IPMStream out(bytes, host::IPMStream::kWriting);
    data.ReadWrite(out);
    // -1 in 16 bits is 0xffff, the same in either byte order. Read back as unsigned it would
    // become 65535, which the check below would catch.
    EXPECT_EQ(bytes.bytes(), (std::vector<unsigned char>{0xff, 0xff})) << "one 16-bit value";
    // Writing left the position at the end, so it is moved back before the same bytes are read.
    bytes.Seek(0, host::IXferBytes::kSeekFromStart);
    host::IPMStream in(bytes, host::IPMStream::kReading);
    // Starts from a different limit, so the -1 found afterwards can only have come from the
    // stream.
    inKOVAUIPublicationTreeDataPersist read(Model::kVersionDepthLimit);
    read.ReadWrite(in);
    EXPECT_EQ(read.getDepthLimit(), -1) << "read back sign-extended";
    // Loading a stored value is not a change by the user, so the widget is not marked dirty.
    EXPECT_EQ(read.dirtyMarks(), 0);
}

// ---- the view utilities ----

goxObjectDetail detailOf(const goxKOVAObjectRef& object)
{
    // Only the reference is filled in; name and page plan stay at their defaults. That is enough
    // where an object is just to be located.
    goxObjectDetail detail;
    detail.object = object;
    return detail;
}

using Factory = goxKOVAObjectRef::Factory;

// PP1's server path from the top group down, through the version the view hides.
std::vector<goxObjectDetail> pathToPlannedPageOne()
{
    // Six steps, of which the tree has rows for four: PG0 lies above the tree's top row PG1, and
    // V-100 lies between the publication and its sections. Looking up the path therefore has to
    // step over entries without a node.
    return {detailOf(Factory::createPublicationGroup(L"PG0")), detailOf(Factory::createPublicationGroup(L"PG1")),
            detailOf(Factory::createPublication(L"PUB1")),     detailOf(Factory::createVersionObjectRef(L"V-100")),
            detailOf(Factory::createPublicationSection(L"SEC1")), detailOf(Factory::createPlannedPageObjectRef(L"PP1"))};
}

// Covers both texts taken from the server's data: the caption, made of the parent's and the
// version's names, and the cache of object names, which is filled by loadObjectNames() and read by
// getObjectName().
TEST_F(PublicationView, TheCaptionAndTheNameCacheLoadedInOneRequest)
{
    ASSERT_NE(showPanel(), nullptr);
    const goxUIDBFacade* facade = goxUIDBFacade::it();
    EXPECT_FALSE(facade->getVersionObjectName().empty());
    EXPECT_EQ(text(kinKOVAPublicationCaptionWidgetID),
              goxKOVAStringUtils::toUTF16(facade->getParentObjectName() + L" / " + facade->getVersionObjectName()));

    // The six references cover the different cases: two the server knows, one it does not, two
    // that carry their own text as ID, and one with an empty ID.
    const goxKOVAObjectRef camera(L"P100", L"Product");
    const goxKOVAObjectRef lens(L"P101", L"Product");
    const goxKOVAObjectRef unknown(L"P999", L"Product");
    const goxKOVAObjectRef note = Factory::createPlanNoteObjectRef(L"Check prices");
    const goxKOVAObjectRef cellText = Factory::createCellTextObjectRef(L"Summer sale");
    const goxKOVAObjectRef noID(L"", L"Product");
    int before = objectLists();
    goxKOVAPublicationViewUtils::loadObjectNames({camera, lens, unknown, note, cellText, noID});
    EXPECT_EQ(objectLists(), before + 1) << "one request for every reference not cached";
    // Compared with the ID rather than a fixed name: getObjectName() returns the ID when it has no
    // name, so any difference shows that a name was loaded.
    EXPECT_NE(goxKOVAPublicationViewUtils::getObjectName(camera), L"P100");
    EXPECT_NE(goxKOVAPublicationViewUtils::getObjectName(lens), L"P101");
    EXPECT_EQ(goxKOVAPublicationViewUtils::getObjectName(unknown), L"P999") << "no detail: the object ID stays";
    EXPECT_EQ(goxKOVAPublicationViewUtils::getObjectName(note), L"Check prices");
    EXPECT_EQ(goxKOVAPublicationViewUtils::getObjectName(cellText), L"Summer sale");
    // Counts requests of every kind, not only object lists, so a lookup by some other operation
    // would be noticed too.
    const size_t requests = server->requests().size();
    // P999 is among the names asked again: a reference the server had no detail for is remembered
    // as well and not requested a second time.
    goxKOVAPublicationViewUtils::loadObjectNames({camera, lens, unknown});
    goxKOVAPublicationViewUtils::loadObjectNames({Factory::createPlanNoteObjectRef(L"other"),
                                                  Factory::createCellTextObjectRef(L"more"), noID});
    EXPECT_EQ(server->requests().size(), requests) << "cached names, notes, cell texts and empty IDs ask nothing";

    // Every rebuild starts without names.
    goxKOVAPublicationViewUtils::createView();
    EXPECT_EQ(goxKOVAPublicationViewUtils::getObjectName(camera), L"P100");
}

// Follows one panel through a sequence: an empty path, a path to PP1, a click on the publication,
// a selection of two nodes and a path that ends in an unknown object. Each step starts from the
// selection the step before it left.
TEST_F(PublicationView, AnObjectIsShownThroughTheLevelsTheTreeHidesAndTheSelectionRead)
{
    // Nothing for an empty path: no panel, no alert.
    goxKOVAPublicationViewUtils::gotoObject({});
    EXPECT_FALSE(PanelMgr::current().IsPanelWithWidgetIDShown(kinKOVAPublicationViewPanelWidgetID));
    EXPECT_EQ(alertCount(), 0u);

    // Opens the panel by itself, then opens the nodes along the path and selects the last one.
    goxKOVAPublicationViewUtils::gotoObject(pathToPlannedPageOne());
    expectNoActualPageAlert();
    ASSERT_TRUE(PanelMgr::current().IsPanelWithWidgetIDShown(kinKOVAPublicationViewPanelWidgetID));
    // showPanel() was not used here, so the fixture's panel and driver are set by hand before
    // rows() can be called.
    panel = PanelMgr::current().GetPanelFromWidgetID(kinKOVAPublicationViewPanelWidgetID);
    user = std::make_unique<WidgetDriver>(panel, "publications");
    // Only the nodes on the path are open; the other three sections stay closed. The star marks
    // PP1 as selected, and its row shows the page name 4, not the ID.
    EXPECT_EQ(rows(), (std::vector<std::string>{"[-] Catalogues (PublicationGroup)", "  [-] Catalogue 2026 (Publication)",
                                                "    [-] Cameras section (Section)", "          4 - OK (Planned Page) *",
                                                "    [+] Lenses and more (Section)", "    [+] Offers section (Section)",
                                                "    [+] Summer pages section (Section)"}));
    EXPECT_EQ(goxKOVAPublicationViewUtils::getSelection(), Factory::createPlannedPageObjectRef(L"PP1"));
    EXPECT_TRUE(goxKOVAPublicationViewUtils::selectionIsPage());
    EXPECT_EQ(goxKOVAPublicationViewUtils::getSelectionPlan().object.getObjectID(), L"PP1");
    // The path given to gotoObject() had no page plan, so this width comes from the detail loaded
    // for the tree's node.
    EXPECT_EQ(goxKOVAPublicationViewUtils::getSelectionPlan().pagePlan.width, 595.3);
    EXPECT_EQ(getSelectionNodeValue().name, L"4");
    // The parent is the stored node's: under the hidden versions, the section, not the version.
    EXPECT_EQ(goxKOVAPublicationViewUtils::getSelectionParent().getObjectID(), L"SEC1");

    // A publication: its group above it, no plan.
    ASSERT_TRUE(user->clickRow(kinKOVAPublicationTreeWidgetID, 1));
    EXPECT_EQ(goxKOVAPublicationViewUtils::getSelection(), Factory::createPublication(L"PUB1"));
    // The parent is PG1, the group that has a row, not PG0 at the top of the server path.
    EXPECT_EQ(goxKOVAPublicationViewUtils::getSelectionParent(), Factory::createPublicationGroup(L"PG1"));
    EXPECT_FALSE(goxKOVAPublicationViewUtils::selectionIsPage());
    EXPECT_TRUE(goxKOVAPublicationViewUtils::getSelectionPlan().object.empty());
    EXPECT_TRUE(goxKOVAPublicationViewUtils::getSelectionActual().object.empty());
    // With the planned page selected too, the queries still describe the first node selected.
    auto* controller = treeWidget()->query<host::ui::TreeViewController>();
    // Adds to the selection instead of replacing it, as the size of 2 confirms.
    controller->Select(tree().nodeAt(3), true, true);
    ASSERT_EQ(controller->selected().size(), 2u);
    EXPECT_EQ(goxKOVAPublicationViewUtils::getSelection(), Factory::createPublication(L"PUB1"));
    // Brings the selection back to the publication alone, which the last check expects to find
    // unchanged.
    controller->Deselect(tree().nodeAt(3), true, true);

    // A last object the tree does not hold: the alert names it at info level; what opened stays.
    std::vector<goxObjectDetail> missing = pathToPlannedPageOne();
    // Everything down to SEC1 can still be found; only the last step fails.
    missing.back() = detailOf(Factory::createPlannedPageObjectRef(L"PPX"));
    goxKOVAPublicationViewUtils::gotoObject(missing);
    // Exactly one, since the alerts were cleared after the first gotoObject().
    ASSERT_EQ(alertCount(), 1u);
    const std::u16string alert = host::Session::current().alerts().back().text;
    EXPECT_NE(alert.find(u"PPX"), std::u16string::npos) << host::ui::utf8(alert);
    EXPECT_EQ(rows()[2], "    [-] Cameras section (Section)");
    EXPECT_EQ(goxKOVAPublicationViewUtils::getSelection(), Factory::createPublication(L"PUB1")) << "selection kept";
}

// A round trip: the selection is turned into a link's text, the selection is moved away, and a new
// URL object parsed from that text selects the planned page again.
TEST_F(PublicationView, ALinkToTheSelectedPlannedPageLeadsBackToIt)
{
    goxKOVAPublicationViewUtils::gotoObject(pathToPlannedPageOne());
    ASSERT_EQ(goxKOVAPublicationViewUtils::getSelection(), Factory::createPlannedPageObjectRef(L"PP1"));
    const goxVersionDetail& version = goxUIDBFacade::it()->getCurrentVersion();
    goxKOVAURL link;
    link.setGOXUrl(goxKOVAURL::PUBLICATION_EDITOR);
    // The parameters stand in alphabetical order: contextid, editor, id, versionid, workspaceid.
    // The context and workspace IDs are read from the current version, so the check does not
    // depend on the sample's values.
    EXPECT_EQ(link.toString(), L"kova://PlannedPage?contextid=" + version.contextID.getID() +
                                   L"&editor=GOXPublicationView&id=PP1&versionid=V-100&workspaceid=" +
                                   version.workspaceID.getID());

    // Elsewhere in the tree, the link brings the planned page back.
    panel = PanelMgr::current().GetPanelFromWidgetID(kinKOVAPublicationViewPanelWidgetID);
    user = std::make_unique<WidgetDriver>(panel, "publications");
    // Row 0 is the group. Without moving away first, the last check would pass even if applying
    // the link did nothing.
    ASSERT_TRUE(user->clickRow(kinKOVAPublicationTreeWidgetID, 0));
    ASSERT_EQ(goxKOVAPublicationViewUtils::getSelection(), Factory::createPublicationGroup(L"PG1"));
    goxKOVAURL(link.toString()).applyChanges(goxKOVAURL(), goxKOVAURL::STRUCTURE_EDITOR);
    EXPECT_EQ(goxKOVAPublicationViewUtils::getSelection(), Factory::createPlannedPageObjectRef(L"PP1"));
    expectNoActualPageAlert();
}

// Notes the window and the page of every set-spread command.
class SpreadWatcher : public host::ICommandInterceptor {
public:
    // Returns kNotHandled for every command, including the ones it records, so watching does not
    // take the place of the normal processing.
    InterceptResult InterceptProcessCommand(host::Command* command) override
    {
        if (command->GetClassID() != host::kSetSpreadCmdBoss)
            return kNotHandled;
        // A command may lack either interface. The window is then recorded as null and the page as
        // an empty text, so the entry still appears and fails the comparison instead of being
        // lost.
        const auto* layout = command->query<host::LayoutCmdData>();
        const auto* page = command->query<host::UIDData>();
        std::u16string text;
        // The page's number is not in the command, which has only a reference to the page; it is
        // looked up in the page list on the root of the same database.
        if (page && page->GetRef().GetDataBase())
            if (const auto* pages = page->GetRef().GetDataBase()->query<host::PageList>(page->GetRef().GetDataBase()->GetRootUID()))
                pages->GetPageString(page->GetRef().GetUID(), &text, true);
        shown.emplace_back(layout ? layout->control.GetLayoutView() : nullptr, host::ui::utf8(text));
        return kNotHandled;
    }
    // One entry per command, in the order processed: the layout view, which identifies the window,
    // and the page's text.
    std::vector<std::pair<const host::LayoutView*, std::string>> shown;
};

// Open documents with plans mounted through the document command facade.
class PublicationViewDocuments : public PublicationView {
protected:
    void SetUp() override
    {
        // The order matters to the tests that follow: server and preferences first, then the
        // plug-ins started, then the documents folder, whose path comes from the utilities.
        PublicationView::SetUp();
        plugIns().startup();
        std::filesystem::create_directories(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()));
    }
    // Fetches the full detail from the server. Unlike detailOf() it brings the page's name, which
    // holds the page number, and the cells that mounting needs.
    static goxObjectDetail plan(const std::wstring& id)
    {
        return goxPublicationTreeNodeValue::fetch(
            goxUIDBFacade::it()->createPublicationObjectDetailRequest(Factory::createPlannedPageObjectRef(id)));
    }
    // A new document with a window; the plans mounted in order.
    host::Database* document(const std::vector<goxObjectDetail>& plans)
    {
        // The new document ends up in front, so the one created last is the front document until a
        // test sets another.
        host::Session& session = host::Session::current();
        host::Database* db = session.newDocument();
        session.openLayoutWindow(db);
        IinKOVALogicDocCmd* commands = IinKOVALogicDocCmd::query(db->GetRootRef());
        EXPECT_NE(commands, nullptr);
        // A failed EXPECT does not stop the function, hence the test of commands again before each
        // mount.
        for (const goxObjectDetail& p : plans)
            EXPECT_TRUE(commands && commands->mountPlannedPage(p)) << goxKOVAStringUtils::toUTF8(p.object.getObjectID());
        return db;
    }
};

// Three documents with four windows between them separate the two lookups: getPagePlanMountedOn()
// looks only at the front document, while scrollDocumentsToPageForPlan() reaches every document
// that holds the plan.
TEST_F(PublicationViewDocuments, PlansAreFoundOnTheirLowestPageAndEveryWindowHoldingOneIsScrolled)
{
    const goxObjectDetail one = plan(L"PP1");
    const goxObjectDetail seven = plan(L"PP7");
    // The names are the page numbers, so these checks secure that the plans are mounted on pages 4
    // and 7, on which the rest of the test relies.
    ASSERT_EQ(one.name, L"4");
    ASSERT_EQ(seven.name, L"7");
    host::Session& session = host::Session::current();
    // The first document holds PP1 on pages 4 and 7 (page 7's frames taken over from PP7) and
    // has two windows; the second holds PP1 on page 4; the third holds nothing.
    host::Database* first = document({one, seven});
    goxPagePlanState state;
    state.planID = L"PP1";
    state.plan = one.object;
    // Page 7 was mounted from PP7; after this its entry in the map is PP1, which leaves PP7 on no
    // page at all.
    ASSERT_TRUE(IinKOVALogicDocCmd::query(first->GetRootRef())->modifyPlansOnPage(7, state));
    EXPECT_EQ(IinKOVALogicDocCmd::query(first->GetRootRef())->getPageToPlanMap(),
              (IinKOVALogicDocCmd::PageToPlanMap{{4, L"PP1"}, {7, L"PP1"}}));
    session.openLayoutWindow(first);
    host::Database* second = document({one});
    host::Database* third = document({});
    ASSERT_EQ(session.frontDocument(), third);
    EXPECT_EQ(goxKOVAPublicationViewUtils::getPagePlanMountedOn(one), -1) << "not in the front document";
    session.setFrontDocument(first);
    // PP1 is now on pages 4 and 7, and the lowest page is the answer.
    EXPECT_EQ(goxKOVAPublicationViewUtils::getPagePlanMountedOn(one), 4);
    EXPECT_EQ(goxKOVAPublicationViewUtils::getPagePlanMountedOn(seven), -1) << "its page went to PP1";
    (void)second;

    SpreadWatcher spreads;
    // The watcher lives on this function's stack and must be deinstalled before it returns. The
    // checks in between are EXPECTs, which do not leave the function, so the deinstallation is
    // reached even when one fails.
    session.commands().InstallInterceptor(&spreads);
    goxKOVAPublicationViewUtils::scrollDocumentsToPageForPlan(one.object);
    // The windows of the plan's documents are each asked to show page 4 (the stand-in's new
    // documents keep all pages on one spread, so the spread shown does not tell).
    std::vector<std::string> asked;
    // Turns each view into the index of its window, giving texts such as "0:4" that read well in a
    // failure; "?" stands for a view that belongs to no open window.
    for (const auto& [view, page] : spreads.shown) {
        std::string window = "?";
        for (size_t i = 0; i < session.presentations().size(); ++i)
            if (&session.presentations()[i]->layoutView() == view)
                window = std::to_string(i);
        asked.push_back(window + ":" + page);
    }
    // The order in which the windows are asked does not matter to this test. The expected list is
    // built by ascending index, which for these single digits is also the order of the sorted
    // texts.
    std::sort(asked.begin(), asked.end());
    std::vector<std::string> expected;
    for (size_t i = 0; i < session.presentations().size(); ++i)
        if (session.presentations()[i]->document() != third)
            expected.push_back(std::to_string(i) + ":4");
    // Two windows of the first document and one of the second; the third document's window is left
    // out. The count keeps the comparison from passing on two empty lists.
    EXPECT_EQ(expected.size(), 3u);
    EXPECT_EQ(asked, expected);
    session.commands().DeinstallInterceptor(&spreads);
}

// The grid marks the cells whose contents are on the front document's page. The test changes the
// document, calls frontDocumentChanged() and checks both the marks and that exactly one redraw
// follows.
TEST_F(PublicationViewDocuments, TheGridFollowsTheFrontDocumentsMountedPlans)
{
    const goxObjectDetail one = plan(L"PP1");
    ASSERT_NE(showPanel(), nullptr);
    host::ui::Widget* grid = widget(kinKOVAPlannedPageViewWidgetID);
    auto* data = grid->query<IinKOVAPlannedPageData>();
    ASSERT_NE(data, nullptr);
    // Given to the grid directly, without a selection in the tree, so that only the plan and the
    // front document decide the result.
    data->setPlan(one);
    // Reads the model anew at each call, with one entry per cell. PP1 has five cells, as the
    // expected lists show.
    const auto onPage = [data] {
        std::vector<bool> out;
        const goxKOVAPlannedPageData* model = data->getPlannedPageData();
        for (unsigned long i = 0; i < model->getCellCount(); ++i)
            out.push_back(model->cellOnPage(i));
        return out;
    };
    document({one});
    // Taken after the document was opened, so redraws caused by the opening do not count.
    const int drawn = grid->query<host::ui::ControlView>()->invalidationCount();
    goxKOVAPublicationViewUtils::frontDocumentChanged();
    EXPECT_EQ(onPage(), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(grid->query<host::ui::ControlView>()->invalidationCount(), drawn + 1);
    // (The panel's observer follows the closing itself and redraws the grid too.)
    closeDocuments();
    // Taken again after closing, since the panel's own observer has already redrawn the grid by
    // then.
    const int closed = grid->query<host::ui::ControlView>()->invalidationCount();
    goxKOVAPublicationViewUtils::frontDocumentChanged();
    EXPECT_EQ(onPage(), (std::vector<bool>(5, false))) << "no front document: no plans mounted";
    EXPECT_EQ(grid->query<host::ui::ControlView>()->invalidationCount(), closed + 1);
}

} // namespace inKOVAPublicationViewTest

namespace inKOVAPublicationViewTest {

// The UI plug-in without a server: nobody logged in, no version, no document.
class PublicationViewAlone : public kovatest::UIPlugInFixture {};

// Goes through the utilities twice: first without a panel, when each call must return quietly with
// an empty result, then with the panel shown but no version to describe.
TEST_F(PublicationViewAlone, WithoutVersionDocumentOrPanelTheUtilitiesAnswerNeutrally)
{
    // No panel: nothing to read or rebuild.
    goxKOVAPublicationViewUtils::createView();
    goxKOVAPublicationViewUtils::emptyTree();
    goxKOVAPublicationViewUtils::frontDocumentChanged();
    EXPECT_TRUE(goxKOVAPublicationViewUtils::getSelection().empty());
    EXPECT_TRUE(goxKOVAPublicationViewUtils::getSelectionParent().empty());
    EXPECT_EQ(getSelectionNodeValue().type, goxPublicationTreeNodeValue::kUnsetNode);

    ASSERT_TRUE(PanelMgr::current().ShowPanelByWidgetID(kinKOVAPublicationViewPanelWidgetID));
    host::ui::Widget* panel = PanelMgr::current().GetPanelFromWidgetID(kinKOVAPublicationViewPanelWidgetID);
    goxKOVAPublicationViewUtils::createView();
    // Both names are empty without a version, which leaves only the separator between them.
    EXPECT_EQ(panel->findWidget(kinKOVAPublicationCaptionWidgetID)->query<host::ui::TextControlData>()->GetString(),
              u" / ");
    EXPECT_EQ(goxKOVAPublicationViewUtils::getPagePlanMountedOn(detailOf(Factory::createPlannedPageObjectRef(L"PP1"))),
              -1);

    struct Name {
        const wchar_t* name;
        int page;
    };
    // The number is read from the start of the name: leading blanks are skipped, a sign is
    // accepted and the text behind the digits is ignored, so "12 left" gives 12. A name that does
    // not start with a number, such as "A4" or an empty one, gives -1.
    for (const Name& c : {Name{L"12", 12}, Name{L"12 left", 12}, Name{L" 7", 7}, Name{L"-3", -3}, Name{L"A4", -1},
                          Name{L"", -1}}) {
        goxObjectDetail page;
        page.name = c.name;
        EXPECT_EQ(goxKOVAPublicationViewUtils::getPageNumberForPlannedPage(page), c.page) << host::ui::utf8(
            goxKOVAStringUtils::toUTF16(c.name));
    }
}

} // namespace inKOVAPublicationViewTest

namespace inKOVAPublicationViewTest {

// ---- the planned-page grid ----

goxPagePlan::CellArea textCell(const std::wstring& id, double left, double top, double right, double bottom)
{
    // The ID doubles as the marker's text. The edges are in the plan's own units, not the
    // widget's; getCellRect() does the scaling.
    goxPagePlan::CellArea cell;
    cell.cellID = id;
    cell.mode = goxPagePlan::CellArea::kTextMarkerCell;
    cell.markerText = id;
    cell.left = left;
    cell.top = top;
    cell.right = right;
    cell.bottom = bottom;
    return cell;
}

// A detail made without a server, with only what the grid needs. A width or height of 0 means that
// the plan has none, which makes the grid use its default.
goxObjectDetail planOf(double width, double height, const std::vector<goxPagePlan::CellArea>& cells = {})
{
    goxObjectDetail plan;
    plan.object = Factory::createPlannedPageObjectRef(L"PPX");
    plan.pagePlan.width = width;
    plan.pagePlan.height = height;
    plan.pagePlan.cells = cells;
    return plan;
}

// The page keeps its proportions and a margin of 5 on each side. For 200 x 100 in 110 x 400, the
// factors are 100 / 200 = 0.5 and 390 / 100 = 3.9; the smaller one gives 100 x 50, and (400 - 50)
// / 2 = 175 is the top edge.
TEST_F(PublicationViewAlone, APageIsFittedIntoTheWidgetWithItsMarginAndCentred)
{
    struct Case {
        double width, height;  // the plan's (0: the default)
        host::PMPoint size;    // the widget's
        host::PMRect page;
    };
    const Case cases[] = {
        {210, 297, {220, 307}, {5, 5, 215, 302}},         // equal factors take the vertical one
        {200, 100, {110, 400}, {5, 175, 105, 225}},       // the horizontal factor is smaller
        {100, 200, {400, 110}, {175, 5, 225, 105}},       // the vertical factor is smaller
        {0, 500, {220, 510}, {5, 5, 215, 505}},           // no width: 210
        {0, 0, {220, 307}, {5, 5, 215, 302}},             // neither: 210 x 297
    };
    for (const Case& c : cases) {
        inKOVAPlannedPageData data;
        data.setPlan(planOf(c.width, c.height));
        EXPECT_EQ(data.getPageRect(c.size), c.page) << c.width << " x " << c.height;
    }
    inKOVAPlannedPageData data;
    // With the factor 0.5 the 100 x 100 cell becomes 50 x 50, placed at the page's corner (5,
    // 175).
    data.setPlan(planOf(200, 100, {textCell(L"a", 0, 0, 100, 100)}));
    EXPECT_EQ(data.pageWidth(), 200);
    EXPECT_EQ(data.getCellRect(0, {110, 400}), (host::PMRect{5, 175, 55, 225})) << "cells sit on the page outline";
    EXPECT_EQ(data.getCellRect(1, {110, 400}), (host::PMRect{0, 0, 0, 0})) << "no such cell";
}

// The grid in the shown panel, which lies below the tree: its points are not the window's.
class PlannedPageGrid : public PublicationViewAlone {
protected:
    void SetUp() override
    {
        PublicationViewAlone::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointers set below without checking them.
        ASSERT_TRUE(PanelMgr::current().ShowPanelByWidgetID(kinKOVAPublicationViewPanelWidgetID));
        panel = PanelMgr::current().GetPanelFromWidgetID(kinKOVAPublicationViewPanelWidgetID);
        grid = panel->findWidget(kinKOVAPlannedPageViewWidgetID);
        view = grid->query<host::ui::ControlView>();
        data = grid->query<IinKOVAPlannedPageData>();
        ASSERT_NE(data, nullptr);
        // a and b overlap; c stands alone.
        data->setPlan(planOf(200, 100, {textCell(L"a", 0, 0, 100, 100), textCell(L"b", 50, 0, 150, 100),
                                        textCell(L"c", 160, 0, 200, 50)}));
        user = std::make_unique<WidgetDriver>(panel, "publications");
    }
    // The frame's extent, which is the size the page is fitted into.
    host::PMPoint size() const { return {view->GetFrame().Width(), view->GetFrame().Height()}; }
    // In the grid's own coordinates, as are the rectangles it invalidates, so the two can be
    // compared directly.
    host::PMRect cell(unsigned long index) const { return data->getCellRect(index, size()); }
    // A point of the grid's own as the window has it.
    host::PMPoint window(double x, double y) const { return {view->GetBBox().left + x, view->GetBBox().top + y}; }
    // A copy taken at the time of the call, so each comparison sees the state after the latest
    // click.
    std::set<int> selected() const { return data->getPlannedPageData()->getSelectedCells(); }

    host::ui::Widget* panel = nullptr;
    host::ui::Widget* grid = nullptr;
    host::ui::ControlView* view = nullptr;
    IinKOVAPlannedPageData* data = nullptr;
    std::unique_ptr<WidgetDriver> user;
};

// The steps build on one another: each starts with the selection the one before left. A click
// invalidates the boxes selected before it, then those selected after it, so a cell that stays
// selected appears twice.
TEST_F(PlannedPageGrid, ClicksSelectCellsAndRedrawTheBoxesSelectedBeforeAndAfter)
{
    ASSERT_GT(view->GetBBox().top, 300) << "the grid lies well below the window's top";
    // In the grid's 130 x 228 the 200 x 100 page is scaled by 0.6 and starts at (5, 84).
    ASSERT_EQ(cell(0), (host::PMRect{5, 84, 65, 144}));
    ASSERT_EQ(cell(1), (host::PMRect{35, 84, 95, 144}));
    // The view's list only grows, so the rectangles added by one click are the tail that starts at
    // the size noted before it.
    const auto rectsSince = [this](size_t from) {
        return std::vector<host::PMRect>(view->invalidatedRects().begin() + static_cast<std::ptrdiff_t>(from),
                                         view->invalidatedRects().end());
    };
    struct Step {
        const char* what;
        host::PMPoint at;  // in the grid
        bool shift;
        std::set<int> selected;
        std::vector<unsigned long> redrawn;  // the boxes invalidated, before then after
    };
    // Nothing is selected at first, so the first step redraws only b. A plain click replaces the
    // selection and Shift toggles a single cell. In the step "Shift takes a away", a and c are
    // redrawn for the state before and c for the state after: {0, 2, 2}.
    const Step steps[] = {
        {"where a and b overlap: the higher index", {50, 100}, false, {1}, {1}},
        {"a alone", {20, 100}, false, {0}, {1, 0}},
        {"on a's edge", {5, 84}, false, {0}, {0, 0}},
        {"Shift adds c", {110, 90}, true, {0, 2}, {0, 0, 2}},
        {"Shift takes a away", {20, 100}, true, {2}, {0, 2, 2}},
        {"outside every cell: no change", {3, 10}, false, {2}, {2, 2}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const size_t before = view->invalidatedRects().size();
        user->setShift(step.shift);
        // True even for the point outside every cell: the grid handles the click although the
        // selection does not change.
        EXPECT_TRUE(user->clickAt(window(step.at.x, step.at.y))) << "handled";
        EXPECT_EQ(selected(), step.selected);
        std::vector<host::PMRect> expected;
        for (unsigned long index : step.redrawn)
            expected.push_back(cell(index));
        EXPECT_EQ(rectsSince(before), expected);
    }
}

TEST_F(PlannedPageGrid, TheRightButtonPopsThePanelsMenuAtTheMouse)
{
    // An entry for the panel's menu, so that it has something to show.
    class Nothing : public host::ui::CActionComponent {
    public:
        void DoAction(host::ActiveContext*, host::ui::ActionID, const host::PMPoint&, host::ui::Widget*) override {}
    };
    host::ui::ActionManager& actions = host::ui::ActionManager::current();
    constexpr host::ClassID kComponent = 0x7e9f0;
    constexpr host::ui::ActionID kAction = 0x7e9f1;
    ASSERT_TRUE(actions.AddComponent(kComponent, std::make_unique<Nothing>()));
    ASSERT_TRUE(actions.RegisterAction(kAction, kComponent, u"Mount"));
    host::ui::MenuManager& menus = actions.GetMenuManager();
    menus.AddMenuItem(kAction, kinKOVAPublicationViewPanelMenuPath, 1.0);
    // The right click below falls on cell a, while c is selected, so a right button that also
    // selected would be noticed.
    data->getPlannedPageData()->setSelectedCell(2);

    auto* handler = grid->query<host::ui::EventHandler>();
    host::ui::Event event;
    event.fType = host::ui::EventType::RButtonDn;
    // The event has its point in window coordinates, so the menu is expected at that same point
    // and not at the grid's own (20, 100).
    event.fGlobal = window(20, 100);
    EXPECT_TRUE(handler->RButtonDn(&event));
    ASSERT_TRUE(menus.isMenuOpen());
    EXPECT_EQ(menus.openMenuPath(), kinKOVAPublicationViewPanelMenuPath);
    EXPECT_EQ(menus.openMenuPoint(), window(20, 100));
    EXPECT_EQ(selected(), (std::set<int>{2})) << "the selection stays";
    // Closed before the second half, where an open menu would otherwise be mistaken for one popped
    // up by the second click.
    menus.dismiss();

    // A panel without a menu: handled, nothing pops up.
    panel->query<host::ui::PanelMenuData>()->SetMenuPath(u"");
    EXPECT_TRUE(handler->RButtonDn(&event));
    EXPECT_FALSE(menus.isMenuOpen());
    menus.RemoveMenuItem(kinKOVAPublicationViewPanelMenuPath, kAction);
}

// Entries are searched so that the one added later wins where two overlap, while an entry with an
// empty text hides nothing. Each point is asked twice: of the data in the grid's coordinates, and
// of the widget at the corresponding window point.
TEST_F(PlannedPageGrid, TipsShowTheLastEntryUnderTheMouseAtWindowPoints)
{
    data->addTooltip({10, 10, 60, 60}, host::PMString(u"first"));
    data->addTooltip({40, 40, 90, 90}, host::PMString(u"second"));
    // Covers every point tested and is added last, so it would blank all the other tips if empty
    // texts counted.
    data->addTooltip({0, 0, 200, 200}, host::PMString(u""));
    struct Case {
        host::PMPoint at;  // in the grid
        std::u16string tip;
    };
    // (50, 50) lies in both rectangles and gets the later one. (10, 10) and (90, 90) are corners
    // and still count as inside. (100, 20) is covered only by the empty entry, so there is no tip.
    for (const Case& c : {Case{{20, 20}, u"first"}, Case{{50, 50}, u"second"}, Case{{10, 10}, u"first"},
                          Case{{90, 90}, u"second"}, Case{{100, 20}, u""}}) {
        EXPECT_EQ(data->getTooltip(c.at).text(), c.tip) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(host::ui::tipOf(grid, window(c.at.x, c.at.y)), c.tip) << "asked at the window's point";
    }
    data->clearTooltips();
    EXPECT_EQ(host::ui::tipOf(grid, window(20, 20)), u"");
}

} // namespace inKOVAPublicationViewTest
