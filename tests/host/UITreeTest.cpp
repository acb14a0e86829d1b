// Tree views and lists of the headless UI toolkit: the sample tree (its adapter and widget manager
// are written as a module writes them) driven as a user drives it, rows read after each step.
#include <gtest/gtest.h>

#include "host/IPMStream.h"
#include "host/MemoryXferBytes.h"
#include "host/Session.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "tools/ui-gallery/SampleTree.h"

namespace UITreeTest {

using namespace host;
using namespace host::ui;
using namespace uigallery;

// Counts the selection messages (0x76B) the tree sends; can rebuild the tree on each one, as a
// panel showing the selection elsewhere might.
class SelectionCounter : public CObserver {
public:
    void Update(ClassID message, Subject*, InterfaceID protocol, void*) override
    {
        if (message == kPopupChangeStateMessage && protocol == IID_ITREEVIEWCONTROLLER) {
            ++count;
            if (rebuild)
                rebuild();
        }
    }
    int count = 0;
    std::function<void()> rebuild;
};

class UITree : public ::testing::Test {
protected:
    void SetUp() override
    {
        UIDriver::current().setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        sampleTree() = SampleTreeModel::catalogue();
        std::string error;
        panel = makeSampleTreePanel(error);
        ASSERT_NE(panel, nullptr) << error;
        tree = panel->findWidget(kSampleTreeID);
        mgr = tree->query<TreeViewMgr>();
        controller = tree->query<TreeViewController>();
        tree->query<Subject>()->AttachObserver(&counter, IID_ITREEVIEWCONTROLLER);
        mgr->ChangeRoot(true);
        user = std::make_unique<WidgetDriver>(panel.get(), "tree");
    }
    void TearDown() override
    {
        user.reset();
        panel.reset();
        resetToolkit(false);
    }
    std::vector<std::string> shown() const
    {
        std::vector<std::string> out;
        for (const TreeRow& row : mgr->rows())
            out.push_back(row.describe());
        return out;
    }
    int32_t rowOf(const std::string& key) const { return mgr->indexOf(SampleNodeID::Create(key)); }
    std::vector<std::string> selectedKeys() const
    {
        std::vector<std::string> out;
        for (const NodeID& node : controller->selected())
            out.push_back(node.describe());
        return out;
    }

    SelectionCounter counter;
    std::unique_ptr<Widget> panel;
    Widget* tree = nullptr;
    TreeViewMgr* mgr = nullptr;
    TreeViewController* controller = nullptr;
    std::unique_ptr<WidgetDriver> user;
};

TEST(UITreeNodeIDs, CompareCloneAndStream)
{
    const NodeID a = SampleNodeID::Create("alpha");
    const NodeID b = SampleNodeID::Create("beta");
    NodeID copy = a;
    EXPECT_EQ(copy, a);
    EXPECT_NE(copy.Get(), a.Get());  // a clone, not a share
    EXPECT_LT(a, b);
    EXPECT_LT(kInvalidNodeID, a);
    EXPECT_NE(IntNodeID::Create(0), SampleNodeID::Create(""));  // types differ

    MemoryXferBytes bytes;
    IPMStream out(bytes, IPMStream::kWriting);
    b.Get()->Write(&out);
    bytes.Seek(0, IXferBytes::kSeekFromStart);
    IPMStream in(bytes, IPMStream::kReading);
    SampleNodeID read;
    read.Read(&in);
    EXPECT_EQ(read.key(), "beta");
}

TEST_F(UITree, TheUserExpandsSelectsAndTheModelChanges)
{
    EXPECT_EQ(shown(), (std::vector<std::string>{"[+] Garden (Group.png)", "[+] Kitchen (Group.png)",
                                                 "[+] Lights (Group.png)"}));
    // Each row carries its node; nothing is below a collapsed node.
    EXPECT_EQ(mgr->rowAt(1)->query<NodeIDData>()->Get(), SampleNodeID::Create("kitchen"));
    EXPECT_EQ(tree->children().size(), 3u);

    // The expander: the module's handler sees the click before the node opens.
    ASSERT_TRUE(user->clickExpander(kSampleTreeID, 1));
    EXPECT_EQ(sampleTree().log, std::vector<std::string>{"opening kitchen (was closed)"});
    EXPECT_EQ(shown(), (std::vector<std::string>{
                           "[+] Garden (Group.png)", "[-] Kitchen (Group.png)", "  [+] Knives (Group.png)",
                           "      Pans (Group.png)", "      Spoon 1 (Product.png) [ ]", "      Spoon 2 (Product.png) [ ]",
                           "      Spoon 3 (Product.png) [ ]", "      Spoon 4 (Product.png) [ ]",
                           "      Spoon 5 (Product.png) [ ]", "      Spoon 6 (Product.png) [ ]", "[+] Lights (Group.png)"}));
    // A row without children shows no expander: the user cannot click it.
    EXPECT_FALSE(user->clickExpander(kSampleTreeID, 3));
    // Rows are indented 10 points a level by the widget manager's base.
    EXPECT_EQ(mgr->rowAt(2)->query<ControlView>()->GetFrame().left, 10);

    // Select, then extend with Shift: the rows between join in order; one message each time.
    ASSERT_TRUE(user->clickRow(kSampleTreeID, 3));
    user->setShift(true);
    ASSERT_TRUE(user->clickRow(kSampleTreeID, 5));
    user->setShift(false);
    EXPECT_EQ(selectedKeys(), (std::vector<std::string>{"pans", "spoon-1", "spoon-2"}));
    EXPECT_EQ(counter.count, 2);
    EXPECT_TRUE(mgr->rows()[4].selected);
    // With Command, a click adds its row at the end of the selection, or takes it out.
    user->setCommand(true);
    ASSERT_TRUE(user->clickRow(kSampleTreeID, 8));
    ASSERT_TRUE(user->clickRow(kSampleTreeID, 4));
    user->setCommand(false);
    EXPECT_EQ(selectedKeys(), (std::vector<std::string>{"pans", "spoon-2", "spoon-5"}));
    EXPECT_EQ(counter.count, 4);
    EXPECT_NE(UIDriver::current().transcript().back().find("with Command"), std::string::npos);
    // Clicking the same single row again changes nothing and says nothing.
    ASSERT_TRUE(user->clickRow(kSampleTreeID, 3));
    EXPECT_EQ(counter.count, 5);
    ASSERT_TRUE(user->clickRow(kSampleTreeID, 3));
    EXPECT_EQ(counter.count, 5);

    // Code selects and deselects with or without notifying.
    controller->Select(SampleNodeID::Create("spoon-4"), true, false);
    controller->Select(SampleNodeID::Create("spoon-6"));
    controller->Deselect(SampleNodeID::Create("pans"));
    EXPECT_EQ(selectedKeys(), (std::vector<std::string>{"spoon-4", "spoon-6"}));
    EXPECT_EQ(counter.count, 7);

    // The model changes: a node renamed, one removed (selected), one added. ChangeRoot keeps what
    // compares equal expanded and selected and sends no selection message.
    sampleTree().nodes[static_cast<size_t>(sampleTree().byKey.at("pans"))].name = u"Pots and pans";
    sampleTree().detach("spoon-6");
    sampleTree().add(sampleTree().byKey.at("kitchen"), "kettle", u"Kettle", u"Product.png", kSelected);
    mgr->ChangeRoot(true);
    EXPECT_EQ(counter.count, 7);
    EXPECT_EQ(selectedKeys(), std::vector<std::string>{"spoon-4"});
    const std::vector<TreeRow> rows = mgr->rows();
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[3].texts, std::vector<std::u16string>{u"Pots and pans"});
    EXPECT_EQ(rows[9].describe(), "      Kettle (Product.png) [x]");
    EXPECT_TRUE(rows[7].selected);
    EXPECT_TRUE(rows[1].expanded);

    // Collapsing drops the rows below and their selection.
    ASSERT_TRUE(user->clickExpander(kSampleTreeID, 1));
    EXPECT_EQ(sampleTree().log.back(), "closing kitchen (was open)");
    EXPECT_EQ(tree->children().size(), 3u);
    EXPECT_TRUE(selectedKeys().empty());
}

TEST_F(UITree, ScrollingToADeepNodeOpensItsAncestorsAndShowsItsRow)
{
    const NodeID deep = SampleNodeID::Create("chef-24");  // kitchen / knives / chef / sizes / 24 cm
    mgr->ExpandNode(SampleNodeID::Create("kitchen"));
    mgr->ExpandNode(SampleNodeID::Create("lights"));
    EXPECT_EQ(mgr->QueryWidgetFromNode(deep), nullptr);
    mgr->ScrollToNode(deep, ScrollPosition::kMinimal);
    for (const char* key : {"kitchen", "knives", "chef", "chef-sizes"})
        EXPECT_TRUE(mgr->IsNodeExpanded(SampleNodeID::Create(key))) << key;
    const int32_t index = rowOf("chef-24");
    ASSERT_EQ(index, 6);
    EXPECT_EQ(mgr->rows()[6].depth, 4);
    ASSERT_NE(mgr->QueryWidgetFromNode(deep), nullptr);

    // Scrolling to the last row moves the first ones out of sight: they have no widget for the
    // caller (not on screen), though the tree still lists them.
    const NodeID last = SampleNodeID::Create("lamp");
    mgr->ScrollToNode(last);
    EXPECT_GT(mgr->scrollPosition(), 0);
    EXPECT_NE(mgr->QueryWidgetFromNode(last), nullptr);
    EXPECT_EQ(mgr->QueryWidgetFromNode(SampleNodeID::Create("garden")), nullptr);
    EXPECT_FALSE(mgr->rows()[0].onScreen);
    EXPECT_TRUE(mgr->rows().back().onScreen);

    // Expand all levels, collapse all levels.
    mgr->ExpandNode(SampleNodeID::Create("garden"), true);
    mgr->CollapseNode(SampleNodeID::Create("kitchen"), true);
    EXPECT_FALSE(mgr->IsNodeExpanded(SampleNodeID::Create("chef")));
    EXPECT_EQ(mgr->rowCount(), 3 + 3 + 1);
}

// A node of 10,000 children: only the rows within the tree's frame get widgets; scrolling makes the
// rows it brings into sight, a selected node far below keeps its selection and shows it once
// scrolled to, and reading every row makes every row.
TEST_F(UITree, OnlyTheRowsOnScreenAreMadeAndScrollingMakesTheNext)
{
    SampleTreeModel big;
    const int root = big.add(-1, "root", u"Catalogue");
    const int group = big.add(root, "big", u"Big group", u"Group.png");
    for (int i = 0; i < 10000; ++i) {
        std::u16string name = u"Product ";
        for (char digit : std::to_string(i))
            name += static_cast<char16_t>(digit);
        big.add(group, "p" + std::to_string(i), name, u"Product.png", kUnselected);
    }
    sampleTree() = std::move(big);
    mgr->ExpandNode(SampleNodeID::Create("big"));
    mgr->ChangeRoot(true);
    ASSERT_EQ(mgr->rowCount(), 10001);

    const std::vector<TreeRow> first = mgr->screenRows();
    ASSERT_GT(first.size(), 2u);
    EXPECT_LT(first.size(), 100u);
    EXPECT_EQ(mgr->madeRowCount(), static_cast<int32_t>(first.size()));
    EXPECT_EQ(first[0].texts, std::vector<std::u16string>{u"Big group"});
    EXPECT_EQ(first[1].texts, std::vector<std::u16string>{u"Product 0"});

    const NodeID far = SampleNodeID::Create("p5000");
    controller->Select(far);
    EXPECT_EQ(mgr->QueryWidgetFromNode(far), nullptr);
    mgr->ScrollToNode(far, ScrollPosition::kTop);
    EXPECT_TRUE(controller->IsSelected(far));
    ASSERT_NE(mgr->QueryWidgetFromNode(far), nullptr);
    const std::vector<TreeRow> there = mgr->screenRows();
    ASSERT_EQ(there.size(), first.size());
    EXPECT_EQ(there[0].texts, std::vector<std::u16string>{u"Product 5000"});
    EXPECT_TRUE(there[0].selected);
    EXPECT_EQ(mgr->madeRowCount(), static_cast<int32_t>(2 * first.size()));

    // A rebuild keeps the selected node and the scroll; the user clicks the node's row.
    mgr->ChangeRoot(true);
    EXPECT_TRUE(controller->IsSelected(far));
    EXPECT_EQ(mgr->madeRowCount(), static_cast<int32_t>(first.size()));
    ASSERT_NE(mgr->QueryWidgetFromNode(far), nullptr);
    EXPECT_EQ(mgr->rowAt(rowOf("p9999"))->query<NodeIDData>()->Get(), SampleNodeID::Create("p9999"));

    const std::vector<TreeRow> all = mgr->rows();
    EXPECT_EQ(all.size(), 10001u);
    EXPECT_EQ(mgr->madeRowCount(), 10001);
    EXPECT_EQ(all[5001].texts, std::vector<std::u16string>{u"Product 5000"});
    EXPECT_TRUE(all[5001].selected && all[5001].onScreen);
    EXPECT_FALSE(all[1].onScreen);
}

TEST_F(UITree, AnObserverRebuildingOnEverySelectionDoesNotLoop)
{
    user->clickExpander(kSampleTreeID, 0);
    counter.rebuild = [this] { mgr->ChangeRoot(true); };
    ASSERT_TRUE(user->clickRow(kSampleTreeID, 2));
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(selectedKeys(), std::vector<std::string>{"hose"});
    EXPECT_TRUE(mgr->rows()[2].selected);
    // A click on a row's text, found by its point in the window, selects the row too.
    const PMPoint name = mgr->rowAt(3)->findWidget(kRowNameID)->query<ControlView>()->globalTopLeft();
    ASSERT_TRUE(user->clickAt({name.x + 5, name.y + 5}));
    EXPECT_EQ(selectedKeys(), std::vector<std::string>{"can"});
    EXPECT_EQ(counter.count, 2);
}

TEST_F(UITree, NodeChangedRefillsTheRowAndWithChildrenRereadsThem)
{
    mgr->ExpandNode(SampleNodeID::Create("garden"));
    auto& model = sampleTree();
    model.nodes[static_cast<size_t>(model.byKey.at("garden"))].name = u"Garden tools";
    model.nodes[static_cast<size_t>(model.byKey.at("rake"))].name = u"Leaf rake";
    mgr->NodeChanged(SampleNodeID::Create("garden"));
    EXPECT_EQ(mgr->rows()[0].texts[0], u"Garden tools");
    EXPECT_EQ(mgr->rows()[1].texts[0], u"Rake");
    model.add(model.byKey.at("garden"), "shears", u"Shears");
    mgr->NodeChanged(SampleNodeID::Create("garden"), true);
    EXPECT_EQ(mgr->rows()[1].texts[0], u"Leaf rake");
    EXPECT_EQ(mgr->rowCount(), 3 + 4);
    EXPECT_EQ(mgr->rows()[4].texts[0], u"Shears");
}

TEST_F(UITree, AListBoxShowsItsStringListAndSelectsByClick)
{
    auto list = WidgetClasses::current().create(kListBoxWidgetBoss, 0x7e900);
    list->query<ControlView>()->SetFrame({0, 0, 120, 100}, false);
    Widget* box = panel->query<PanelControlData>()->AddWidget(std::move(list));
    box->query<StringListData>()->SetStringList({u"Red", u"Green", u"Blue"});
    const auto* listMgr = box->query<TreeViewMgr>();
    ASSERT_EQ(listMgr->rowCount(), 3);
    EXPECT_EQ(listMgr->rows()[2].describe(), "    Blue");
    ASSERT_TRUE(user->clickRow(0x7e900, 1));
    EXPECT_TRUE(box->query<TreeViewController>()->IsSelected(IntNodeID::Create(1)));
    box->query<StringListData>()->SetStringList({u"Red", u"Green"});
    EXPECT_EQ(listMgr->rowCount(), 2);
    EXPECT_TRUE(listMgr->rows()[1].selected);
}

// A row whose observer notes when it attaches and detaches, with the node its row shows.
std::vector<std::string>& rowObserverLog()
{
    static std::vector<std::string> log;
    return log;
}

class NotingRowObserver : public CObserver {
public:
    void AutoAttach() override { note("attach"); }
    void AutoDetach() override { note("detach"); }

private:
    void note(const std::string& what)
    {
        const auto* node = query<NodeIDData>();
        rowObserverLog().push_back(what + " " + (node ? node->Get().describe() : "?") + (treeOf(GetWidget()) ? "" : " (no tree)"));
    }
};

// Rows of the sample tree made of the row class with the noting observer.
class ObservedRowsMgr : public SampleTreeWidgetMgr {
public:
    std::unique_ptr<Widget> CreateWidgetForNode(const NodeID& node) const override
    {
        std::unique_ptr<Widget> row = SampleTreeWidgetMgr::CreateWidgetForNode(node);
        if (row)
            row->setInterface(IID_IOBSERVER, std::make_unique<NotingRowObserver>());
        return row;
    }
};

TEST_F(UITree, RowObserversAttachOnceInTheTreeAndDetachBeforeLeavingIt)
{
    tree->setInterface(IID_ITREEVIEWWIDGETMGR, std::make_unique<ObservedRowsMgr>());
    rowObserverLog().clear();
    mgr->ChangeRoot(true);
    // The old rows carried no observer; the new ones attach inside the tree.
    EXPECT_EQ(rowObserverLog(), (std::vector<std::string>{"attach garden", "attach kitchen", "attach lights"}));
    rowObserverLog().clear();
    mgr->CollapseNode(SampleNodeID::Create("garden"));
    mgr->ExpandNode(SampleNodeID::Create("lights"));
    mgr->CollapseNode(SampleNodeID::Create("lights"));
    EXPECT_EQ(rowObserverLog(), (std::vector<std::string>{"attach lamp", "detach lamp"}));
    rowObserverLog().clear();
    mgr->ClearTree(true);
    EXPECT_EQ(rowObserverLog(), (std::vector<std::string>{"detach garden", "detach kitchen", "detach lights"}));
}

} // namespace UITreeTest

namespace UITreeTest {

// The sample adapter noting every node whose children are counted.
class CountingAdapter : public SampleTreeAdapter {
public:
    int32_t GetNumChildren(const NodeID& node) const override
    {
        counted.push_back(node.describe());
        return SampleTreeAdapter::GetNumChildren(node);
    }
    NodeID GetNthChild(const NodeID& node, int32_t nth) const override
    {
        ++children;
        return SampleTreeAdapter::GetNthChild(node, nth);
    }
    mutable std::vector<std::string> counted;
    mutable int32_t children = 0;
};

TEST_F(UITree, AManagerPlacingItsOwnExpandersLetsTheTreeCountOnlyOpenNodes)
{
    tree->query<CTreeViewWidgetMgr>()->setExpanderByChildCount(false);
    tree->setInterface(IID_ITREEVIEWHIERARCHYADAPTER, std::make_unique<CountingAdapter>());
    auto* adapter = dynamic_cast<CountingAdapter*>(tree->query<TreeViewHierarchyAdapter>());
    mgr->ChangeRoot(true);
    EXPECT_EQ(adapter->counted, (std::vector<std::string>{SampleNodeID::Create("root").describe()}));
    // The rows keep the expanders their layout gives them, whatever the nodes hold.
    EXPECT_EQ(shown(), (std::vector<std::string>{"[+] Garden (Group.png)", "[+] Kitchen (Group.png)",
                                                 "[+] Lights (Group.png)"}));
    adapter->counted.clear();
    ASSERT_TRUE(user->clickExpander(kSampleTreeID, 1));
    EXPECT_EQ(adapter->counted, (std::vector<std::string>{SampleNodeID::Create("kitchen").describe()}));
}

// An open node of 10,000 children, one of them open too: the tree asks the adapter for the
// children it shows, not for every child; the rows of the open child sit at its place, are found by
// node, scrolled to and selected in a range, and a node the model no longer holds is found nowhere.
TEST_F(UITree, AnOpenNodeOfManyChildrenAsksOnlyForTheChildrenItShows)
{
    SampleTreeModel big;
    const int root = big.add(-1, "root", u"Catalogue");
    const int group = big.add(root, "big", u"Big group", u"Group.png");
    for (int i = 0; i < 10000; ++i) {
        const int at = big.add(group, "p" + std::to_string(i), u"Product", u"Product.png", kUnselected);
        if (i == 7000) {
            big.add(at, "p7000-a", u"Variant A", u"Product.png", kUnselected);
            big.add(at, "p7000-b", u"Variant B", u"Product.png", kUnselected);
        }
    }
    sampleTree() = std::move(big);
    tree->setInterface(IID_ITREEVIEWHIERARCHYADAPTER, std::make_unique<CountingAdapter>());
    auto* adapter = dynamic_cast<CountingAdapter*>(tree->query<TreeViewHierarchyAdapter>());
    // Opened by its own row's node, which the growing rows move.
    mgr->ChangeRoot(true);
    ASSERT_EQ(mgr->rowCount(), 1);
    mgr->ExpandNode(mgr->nodeAt(0));
    EXPECT_EQ(mgr->rowCount(), 1 + 10000);
    mgr->ExpandNode(SampleNodeID::Create("p7000"));
    adapter->children = 0;
    mgr->ChangeRoot(true);
    ASSERT_EQ(mgr->rowCount(), 1 + 10000 + 2);
    const std::vector<TreeRow> first = mgr->screenRows();
    ASSERT_GT(first.size(), 2u);
    // The rows on screen, and the open child checked at its place.
    EXPECT_LE(adapter->children, static_cast<int32_t>(first.size()) + 1);

    EXPECT_EQ(rowOf("p7000"), 7001);
    EXPECT_EQ(rowOf("p7000-b"), 7003);
    EXPECT_EQ(rowOf("p7001"), 7004);
    EXPECT_EQ(rowOf("p9999"), 10002);
    EXPECT_EQ(mgr->nodeAt(7002), SampleNodeID::Create("p7000-a"));
    EXPECT_LT(adapter->children, 100);

    mgr->ScrollToNode(SampleNodeID::Create("p7000-a"), ScrollPosition::kTop);
    const std::vector<TreeRow> there = mgr->screenRows();
    ASSERT_GE(there.size(), 3u);
    EXPECT_EQ(there[0].texts, std::vector<std::u16string>{u"Variant A"});
    EXPECT_EQ(there[0].depth, 2);
    EXPECT_EQ(there[2].depth, 1);

    controller->userSelect(SampleNodeID::Create("p6999"), false);
    controller->userSelect(SampleNodeID::Create("p7001"), true);
    EXPECT_EQ(selectedKeys(), (std::vector<std::string>{"p6999", "p7000", "p7000-a", "p7000-b", "p7001"}));

    // The open child leaves the model: the rebuild shows the others without it, and its rows and
    // selection are gone.
    sampleTree().detach("p7000");
    mgr->ChangeRoot(true);
    EXPECT_EQ(mgr->rowCount(), 1 + 9999);
    EXPECT_EQ(rowOf("p7000"), -1);
    EXPECT_EQ(rowOf("p7000-a"), -1);
    EXPECT_EQ(rowOf("p7001"), 7001);
    EXPECT_EQ(selectedKeys(), (std::vector<std::string>{"p6999", "p7001"}));
}

} // namespace UITreeTest
