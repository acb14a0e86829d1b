// Flat lists in dialogs: a list tree controller found above the tree (past plain controllers for
// the hierarchy, the first one only for the rows), the rows it counts and fills; a tree composite
// that keeps the defaults; the string list tree following its string list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IinKOVAUITreeComposite.h"
#include "UIPlugInFixture.h"
#include "host/ui/Layout.h"
#include "host/ui/WidgetData.h"
#include "inKOVAUIID.h"
#include "inKOVAUIListTreeDialogController.h"
#include "inKOVAUITreeHierarchyAdapterBridge.h"
#include "inKOVAUITreeWidgetMgrBridge.h"
#include "support/CachedLog.h"

namespace inKOVAUIListTreeTest {

using namespace host::ui;

constexpr host::ClassID kListDialogBoss = 0x7e2f0;
constexpr host::ClassID kPlainPanelBoss = 0x7e2f1;
constexpr host::ClassID kListTreeBoss = 0x7e2f2;
constexpr host::ClassID kStringTreeBoss = 0x7e2f3;
constexpr host::ClassID kDefaultCompositeTreeBoss = 0x7e2f4;
constexpr WidgetID kTreeID = 0x7e200;
constexpr WidgetID kRowTextID = 0x7e201;
// The test controller's row layout and node type (a plug-in 'VIEW' resource no dialog of the plug-in uses).
constexpr int32_t kRowRsrc = 4790;

// Widens byte by byte, which is right for ASCII only. The paths it is used on consist of digits
// and separators.
std::u16string u16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// A list controller the tests can steer: they set the number of rows, and the node type of each
// filled row is recorded. The same number serves as node type and as id of the row layout, so the
// tests can follow it from the controller to the nodes and to the widgets.
class TestListController : public inKOVAUIListTreeDialogController {
public:
    int32_t getNodeType() override { return kRowRsrc; }
    int32_t getNumChildren() override { return rows; }
    bool applyNodeIDToWidget(const NodeID& node, Widget* row, int32_t) override
    {
        const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
        types.push_back(id ? id->getTreeType() : -1);
        // The text is made from the node's path, so the node {1} gives "row 1" and a wrong or
        // repeated node shows in the list of texts.
        row->findWidget(kRowTextID)->query<TextControlData>()->SetString(u"row " + u16(id->getPath().toString()), false, false);
        return true;
    }
    // Has to be set before ChangeRoot, which asks for the count and builds the rows from it.
    int32_t rows = 0;
    std::vector<int32_t> types;
};

// Keeps every default of the composite interface.
class DefaultComposite : public IinKOVAUITreeComposite {
public:
    std::unique_ptr<Widget> createWidgetForNode(const NodeID&) const override
    {
        return inKOVAUIMakeRowWidget(kRowRsrc, "test");
    }
    WidgetID getWidgetTypeForNode(const NodeID&) const override { return kRowRsrc; }
    bool applyNodeIDToWidget(const NodeID&, Widget*, int32_t) const override { return true; }
    // The empty path is the root and has two children; a row has none, which makes a flat list of
    // two.
    unsigned long getNumChildren(const goxIntPath& path) const override { return path.empty() ? 2 : 0; }
    // Differs from the layout id on purpose of the interface: the widget comes from
    // getWidgetTypeForNode and createWidgetForNode, while this number just labels the node.
    int32_t getNodeType() const override { return 5; }
};

class UIListTree : public kovatest::UIPlugInFixture {
protected:
    void SetUp() override
    {
        UIPlugInFixture::SetUp();
        WidgetClasses& classes = WidgetClasses::current();
        // The class registry outlives a single test, so the classes are defined for the first test
        // and found by the later ones. One check is enough because all of them are defined
        // together.
        if (!classes.isRegistered(kListDialogBoss)) {
            classes.defineClass(kListDialogBoss, kDialogPanelBoss, "ListDialog");
            // The list controller and the plain controller below are registered under the same
            // interface id. A search upwards from the tree therefore meets both, and has to look
            // at the type to tell them apart.
            classes.addInterface(kListDialogBoss, IID_IDIALOGCONTROLLER, [] { return std::make_unique<TestListController>(); });
            classes.defineClass(kPlainPanelBoss, kGenericPanelWidgetBoss, "PlainControllerPanel");
            classes.addInterface(kPlainPanelBoss, IID_IDIALOGCONTROLLER, [] { return std::make_unique<CDialogController>(); });
            classes.defineClass(kListTreeBoss, kTreeViewWidgetBoss, "DialogListTree");
            classes.addInterface(kListTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER,
                                 [] { return std::make_unique<inKOVAUIDialogListTreeViewHierarchyAdaptor>(); });
            classes.addInterface(kListTreeBoss, IID_ITREEVIEWWIDGETMGR, [] { return std::make_unique<inKOVAUIDialogListTreeViewWidgetMgr>(); });
            // This tree carries its string list itself, so it needs no controller in a panel above
            // it.
            classes.defineClass(kStringTreeBoss, kTreeViewWidgetBoss, "StringListTree");
            classes.addInterface(kStringTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER,
                                 [] { return std::make_unique<inKOVAUIIATreeViewHierarchyAdaptor>(); });
            classes.addInterface(kStringTreeBoss, IID_ITREEVIEWWIDGETMGR, [] { return std::make_unique<inKOVAUIIATreeViewWidgetMgr>(); });
            classes.addInterface(kStringTreeBoss, IID_ISTRINGLISTDATA, [] { return std::make_unique<StringListData>(); });
            // The two bridges pass the tree's questions on to the composite, which sits on the
            // same widget as they do.
            classes.defineClass(kDefaultCompositeTreeBoss, kTreeViewWidgetBoss, "DefaultCompositeTree");
            classes.addInterface(kDefaultCompositeTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER,
                                 [] { return std::make_unique<inKOVAUITreeViewHierarchyAdapterBridge>(); });
            classes.addInterface(kDefaultCompositeTreeBoss, IID_ITREEVIEWWIDGETMGR, [] { return std::make_unique<inKOVAUITreeWidgetMgrBridge>(); });
            classes.addInterface(kDefaultCompositeTreeBoss, IinKOVAUITreeComposite::kIID, [] { return std::make_unique<DefaultComposite>(); });
        }
        // The test controller's row: one text.
        WidgetEntry row(kGenericPanelWidgetBoss, kRowRsrc, {0, 0, 200, 18});
        row.with({{kStaticTextWidgetBoss, kRowTextID, {0, 0, 200, 18}}});
        // Registered under the plug-in's prefix, where row widgets are looked up by their id. This
        // is done for each test, outside the check above, because TearDown removes it again.
        Layouts::current().registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kRowRsrc}, std::move(row)});
    }
    void TearDown() override
    {
        UIPlugInFixture::TearDown();
        Layouts::current().forgetPlugIn(kinKOVAUIPrefix);
    }
    // A dialog panel with the list controller around the tree, with or without a panel carrying a
    // plain controller between them.
    std::unique_ptr<Widget> makeDialog(host::ClassID treeClass, bool plainBetween)
    {
        // The list controller is always on the outermost panel and the tree innermost, so the
        // parent chain is tree, then the plain panel if wanted, then the dialog.
        WidgetEntry tree(treeClass, kTreeID, {0, 0, 200, 100});
        WidgetEntry dialog(kListDialogBoss, 0x7e2e0, {0, 0, 220, 120});
        if (plainBetween)
            dialog.with({WidgetEntry(kPlainPanelBoss, 0x7e2e1, {0, 0, 210, 110}).with({std::move(tree)})});
        else
            dialog.with({std::move(tree)});
        std::string error;
        auto panel = Layouts::build(dialog, error);
        // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and so do
        // not compile in a function that returns one.
        EXPECT_NE(panel, nullptr) << error;
        return panel;
    }
    static std::vector<std::u16string> texts(Widget* tree)
    {
        std::vector<std::u16string> out;
        for (const TreeRow& row : tree->query<TreeViewMgr>()->rows())
            out.push_back(row.texts.empty() ? u"" : row.texts.front());
        return out;
    }
};

// Runs once with no rows and once with three. The empty list is a case of its own: the tree must
// cope with a controller that has nothing to show.
TEST_F(UIListTree, TheControllersRowsCarryItsNodeTypeAndHaveNoChildren)
{
    for (int32_t rows : {0, 3}) {
        auto dialog = makeDialog(kListTreeBoss, false);
        auto* controller = dialog->query<TestListController>();
        controller->rows = rows;
        Widget* tree = dialog->findWidget(kTreeID);
        // The tree does not notice a new count by itself; changing the root makes it ask the
        // controller and build the rows.
        tree->query<TreeViewMgr>()->ChangeRoot(true);
        const std::vector<TreeRow> shown = tree->query<TreeViewMgr>()->rows();
        ASSERT_EQ(shown.size(), static_cast<size_t>(rows));
        // The checks below read rows 0 and 2, which an empty list does not have.
        if (rows == 0)
            continue;
        EXPECT_EQ(texts(tree), (std::vector<std::u16string>{u"row 0", u"row 1", u"row 2"}));
        for (const TreeRow& row : shown)
            EXPECT_FALSE(row.expandable);
        // Three entries for three rows: each was filled exactly once, with a node that carries the
        // controller's type.
        EXPECT_EQ(controller->types, (std::vector<int32_t>{kRowRsrc, kRowRsrc, kRowRsrc}));
        const auto* adapter = tree->query<inKOVAUIDialogListTreeViewHierarchyAdaptor>();
        // The path {1} is a row and not the root, so it has no children whatever count the
        // controller returns.
        EXPECT_EQ(adapter->GetNumChildren(inKOVAUIIntNodeID::Create(goxIntPath{1}, kRowRsrc)), 0);
        // The generic node has the type 3160, not the controller's 4790, so it cannot be used to
        // learn which rows a list has.
        EXPECT_EQ(inKOVAUIIntNodeID::of(adapter->GetGenericNodeID())->getTreeType(), 3160);
        const auto* mgr = tree->query<inKOVAUIDialogListTreeViewWidgetMgr>();
        EXPECT_EQ(mgr->GetWidgetTypeForNode(tree->query<TreeViewMgr>()->nodeAt(0)), static_cast<WidgetID>(kRowRsrc));
        EXPECT_EQ(mgr->GetIndentForNode(tree->query<TreeViewMgr>()->nodeAt(2)), 0.0);
    }
}

// The chain here is tree, plain controller, list controller. The hierarchy searches on until it
// finds a list controller, while the row manager takes the nearest controller and gives up if it
// is not one. Such a tree therefore counts its rows but cannot build them.
TEST_F(UIListTree, APlainControllerBetweenIsSkippedByTheHierarchyButStopsTheRows)
{
    auto dialog = makeDialog(kListTreeBoss, true);
    dialog->query<TestListController>()->rows = 2;
    Widget* tree = dialog->findWidget(kTreeID);
    const auto* adapter = tree->query<inKOVAUIDialogListTreeViewHierarchyAdaptor>();
    auto* mgr = tree->query<inKOVAUIDialogListTreeViewWidgetMgr>();
    EXPECT_EQ(adapter->queryTreeViewDialogController(), dialog->query<TestListController>());
    EXPECT_EQ(mgr->queryTreeViewDialogController(), nullptr);

    // The log is watched from here on, so the searches just made are not counted.
    const kovatest::CachedLog log;
    EXPECT_EQ(adapter->GetNumChildren(adapter->GetRootNode()), 2);
    // The hierarchy found its controller, so it has reported nothing so far.
    EXPECT_EQ(log.count("dlgController"), 0u);
    // Without a controller the three calls return null, 0 and false instead of failing, and each
    // logs the missing controller once. That makes the 3 counted below.
    EXPECT_EQ(mgr->CreateWidgetForNode(adapter->GetNthChild(adapter->GetRootNode(), 0)), nullptr);
    EXPECT_EQ(mgr->GetWidgetTypeForNode(adapter->GetRootNode()), 0u);
    EXPECT_FALSE(mgr->ApplyNodeIDToWidget(adapter->GetRootNode(), tree, 0));
    EXPECT_EQ(log.count("dlgController"), 3u);
}

TEST_F(UIListTree, WithoutAListControllerTheTreeIsEmpty)
{
    std::string error;
    // A palette panel has no dialog controller, so the search runs past the last parent without a
    // result.
    auto panel = Layouts::build(WidgetEntry(kPalettePanelBoss, 0x7e2e2, {0, 0, 200, 100}).with({{kListTreeBoss, kTreeID, {0, 0, 200, 100}}}),
                                error);
    ASSERT_NE(panel, nullptr) << error;
    Widget* tree = panel->findWidget(kTreeID);
    const kovatest::CachedLog log;
    // Each of these two calls searches anew and logs once, hence the 2. The root node is then
    // invalid, which is how the tree learns that there is nothing to show.
    EXPECT_FALSE(tree->query<inKOVAUIDialogListTreeViewHierarchyAdaptor>()->GetRootNode().IsValid());
    EXPECT_EQ(tree->query<inKOVAUIDialogListTreeViewHierarchyAdaptor>()->getNumChildren(goxIntPath()), 0u);
    EXPECT_EQ(log.count("dlgController"), 2u);
    // Done after the log is counted, because building the tree searches for the controller again
    // and would add entries.
    tree->query<TreeViewMgr>()->ChangeRoot(true);
    EXPECT_EQ(tree->query<TreeViewMgr>()->rowCount(), 0);
}

TEST_F(UIListTree, ACompositeKeepingTheDefaultsIndentsNothingAndObservesNothing)
{
    std::string error;
    auto panel = Layouts::build(
        WidgetEntry(kPalettePanelBoss, 0x7e2e3, {0, 0, 200, 100}).with({{kDefaultCompositeTreeBoss, kTreeID, {0, 0, 200, 100}}}), error);
    ASSERT_NE(panel, nullptr) << error;
    Widget* tree = panel->findWidget(kTreeID);
    tree->query<TreeViewMgr>()->ChangeRoot(true);
    ASSERT_EQ(tree->query<TreeViewMgr>()->rowCount(), 2);
    EXPECT_EQ(tree->query<inKOVAUITreeWidgetMgrBridge>()->GetIndentForNode(tree->query<TreeViewMgr>()->nodeAt(1)), 0.0);
    // The rows carry no observer bridge; the composite's observer hooks do nothing when called.
    auto* composite = tree->query<DefaultComposite>();
    // Null arguments are enough here because the default hooks do not touch them. A composite that
    // wants to observe its rows has to override them.
    composite->attachNodeObserver(nullptr);
    composite->nodeObserverUpdate(nullptr, 0, nullptr, 0, nullptr);
    composite->detachNodeObserver(nullptr);
    EXPECT_TRUE(tree->query<TreeViewMgr>()->rowAt(0)->query<host::ui::Observer>() == nullptr);
}

TEST_F(UIListTree, TheStringListTreeFollowsItsListWhenTheRootChanges)
{
    std::string error;
    auto panel = Layouts::build(WidgetEntry(kPalettePanelBoss, 0x7e2e4, {0, 0, 240, 100}).with({{kStringTreeBoss, kTreeID, {0, 0, 240, 100}}}),
                                error);
    ASSERT_NE(panel, nullptr) << error;
    Widget* tree = panel->findWidget(kTreeID);
    // The list is on the tree's own widget; this pointer is used to change it while the tree is
    // showing.
    auto* list = tree->query<StringListData>();
    list->SetStringList({u"Name: Camera", u"Colour: Red", u"Size: 10"});
    // Setting the strings does not rebuild the rows; the root has to be changed after it.
    tree->query<TreeViewMgr>()->ChangeRoot(true);
    EXPECT_EQ(texts(tree), (std::vector<std::u16string>{u"Name: Camera", u"Colour: Red", u"Size: 10"}));
    // Two different numbers: 3160 picks the layout of the row widget and 3151 is the type its node
    // carries. They are not interchangeable, unlike in the test controller above, where both are
    // the same.
    EXPECT_EQ(tree->query<inKOVAUIIATreeViewWidgetMgr>()->GetWidgetTypeForNode(tree->query<TreeViewMgr>()->nodeAt(0)), 3160u);
    EXPECT_EQ(inKOVAUIIntNodeID::of(tree->query<TreeViewMgr>()->nodeAt(0))->getTreeType(), 3151);

    // From three strings to one: the two surplus rows must disappear and the first must show the
    // new text.
    list->SetStringList({u"Width: 4"});
    tree->query<TreeViewMgr>()->ChangeRoot(true);
    EXPECT_EQ(texts(tree), std::vector<std::u16string>{u"Width: 4"});

    // A foreign node, and a tree without its string list.
    const kovatest::CachedLog log;
    auto* mgr = tree->query<inKOVAUIIATreeViewWidgetMgr>();
    // A plain IntNodeID is not the node class this tree uses. The manager reports it and refuses
    // it instead of reading a path from it.
    EXPECT_FALSE(mgr->ApplyNodeIDToWidget(IntNodeID::Create(0), tree->query<TreeViewMgr>()->rowAt(0), 0));
    EXPECT_EQ(log.count("nodeID"), 1u);
    // From here the tree has no string list. The hierarchy then counts no children, and the
    // manager refuses even a proper node, since there is no string to put in the row.
    tree->setInterface(IID_ISTRINGLISTDATA, nullptr);
    EXPECT_EQ(tree->query<inKOVAUIIATreeViewHierarchyAdaptor>()->GetNumChildren(inKOVAUIIntNodeID::Create(3151)), 0);
    EXPECT_FALSE(mgr->ApplyNodeIDToWidget(inKOVAUIIntNodeID::Create(goxIntPath{0}, 3151), tree->query<TreeViewMgr>()->rowAt(0), 0));
    // One entry from the hierarchy and one from the row manager, as each looks for the list on its
    // own.
    EXPECT_EQ(log.count("stringListData"), 2u);
}

} // namespace inKOVAUIListTreeTest
