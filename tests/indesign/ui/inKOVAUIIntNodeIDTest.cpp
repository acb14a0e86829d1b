// Integer-path tree nodes: parents, children and positions from paths alone, the stream form,
// the order, and the bridges through which a tree view shows any tree composite (and nothing, with
// one assertion per call, without one); the node tip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "IinKOVAUITreeComposite.h"
#include "host/IPMStream.h"
#include "host/MemoryXferBytes.h"
#include "host/ui/Layout.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAUIIntNodeHierarchyAdaptor.h"
#include "inKOVAUIPanelTreeViewNodeTip.h"
#include "inKOVAUITreeHierarchyAdapterBridge.h"
#include "inKOVAUITreeNodeObserverBridge.h"
#include "inKOVAUITreeWidgetMgrBridge.h"
#include "support/CachedLog.h"

namespace inKOVAUIIntNodeIDTest {

using namespace host::ui;
using host::ui::Observer;
using host::ui::Subject;

// The tree type SevenTree and TestComposite report, and the one node() gives unless told
// otherwise. Cases that pass 3 or 5 instead do so to show where the type is kept or compared.
constexpr int32_t kTreeType = 7;
constexpr host::ClassID kBridgedTreeBoss = 0x7e1f0;
constexpr host::ClassID kBridgedRowBoss = 0x7e1f1;
constexpr host::ClassID kCompositeTreeBoss = 0x7e1f2;
constexpr WidgetID kTreeID = 0x7e100;
constexpr WidgetID kRowID = 0x7e101;

NodeID node(const goxIntPath& path, int32_t treeType = kTreeType)
{
    return inKOVAUIIntNodeID::Create(path, treeType);
}

// A foreign node: the toolkit's own list entry.
const NodeID kForeign = IntNodeID::Create(3);

// The least an adaptor needs: a node type and a child count. The count depends on depth alone: the
// empty path and paths of one step have 4 children, paths of two steps or more have none.
class SevenTree : public inKOVAUIIntNodeHierarchyAdaptor {
public:
    int32_t getNodeType() const override { return kTreeType; }
    unsigned long getNumChildren(const goxIntPath& path) const override { return path.size() < 2 ? 4 : 0; }
};

// Makes a node readable in failures and expected values: {4, 1} gives "(4, 1)" and the root "()".
// A valid node that is not an inKOVAUIIntNodeID gives "foreign", so it can't be mistaken for
// "invalid".
std::string pathOf(const NodeID& id)
{
    const inKOVAUIIntNodeID* found = inKOVAUIIntNodeID::of(id);
    return found ? "(" + found->getPath().toString() + ")" : id.IsValid() ? "foreign" : "invalid";
}

TEST(UIIntNodeHierarchy, ParentsChildrenAndPositionsComeFromPathsAlone)
{
    const SevenTree tree;
    EXPECT_EQ(pathOf(tree.GetRootNode()), "()");
    EXPECT_EQ(pathOf(tree.GetGenericNodeID()), "()");
    // The parent is the path without its last step. The root has nothing to drop and a foreign
    // node has no path, so both give an invalid node.
    const std::vector<std::pair<NodeID, std::string>> parents = {
        {node({4, 1}), "(4)"}, {node({4}), "()"}, {node({}), "invalid"}, {kForeign, "invalid"}};
    for (const auto& [child, parent] : parents)
        EXPECT_EQ(pathOf(tree.GetParentNode(child)), parent) << pathOf(child);
    // The parent takes its tree type from the child, here 3, and not from the adaptor, which
    // reports 7.
    EXPECT_EQ(inKOVAUIIntNodeID::of(tree.GetParentNode(node({4, 1}, 3)))->getTreeType(), 3);

    struct Index {
        NodeID parent, child;
        int32_t index;
    };
    // The index is the child's last step, given only when the child's path is exactly one step
    // longer than the parent's. Steps before it are not matched: {5, 1} under {4} still gives 1,
    // while {4, 1, 0} is two levels down and gives -1.
    const std::vector<Index> indexes = {{node({4}), node({4, 1}), 1},   {node({4}), node({4, 1, 0}), -1},
                                        {node({4}), node({5, 1}), 1},   {node({}), node({3}), 3},
                                        {node({4}), node({}), -1},      {kForeign, node({3}), -1},
                                        {node({}), kForeign, -1}};
    for (const Index& c : indexes)
        EXPECT_EQ(tree.GetChildIndex(c.parent, c.child), c.index) << pathOf(c.parent) << " " << pathOf(c.child);

    // Children are made without asking the tree; counts are the tree's.
    EXPECT_EQ(pathOf(tree.GetNthChild(node({1}), 9)), "(1, 9)");
    // There is no upper bound on the index, as the 9 above shows with only 4 children, but a
    // negative one gives an invalid node.
    EXPECT_EQ(pathOf(tree.GetNthChild(node({1}), -1)), "invalid");
    EXPECT_EQ(pathOf(tree.GetNthChild(kForeign, 0)), "invalid");
    // The path {1} has one step, so SevenTree answers 4; {1, 2} has two and gets 0. A foreign node
    // has no path to ask about and counts as childless.
    EXPECT_EQ(tree.GetNumChildren(node({1})), 4);
    EXPECT_EQ(tree.GetNumChildren(node({1, 2})), 0);
    EXPECT_EQ(tree.GetNumChildren(kForeign), 0);
    EXPECT_FALSE(tree.nodeExpanded(node({1})));
}

// Reads the whole buffer from its start, whatever position the writer left it at. The end is found
// by a read that fails, so the state is tested before the value is kept; otherwise a stray 0 would
// end the list.
std::vector<int32_t> int32sOf(host::MemoryXferBytes& bytes)
{
    bytes.Seek(0, host::IXferBytes::kSeekFromStart);
    host::IPMStream in(bytes, host::IPMStream::kReading);
    std::vector<int32_t> out;
    for (;;) {
        int32_t value = 0;
        in.XferInt32(value);
        if (in.GetStreamState() != host::IPMStream::kStreamGood)
            return out;
        out.push_back(value);
    }
}

TEST(UIIntNodeID, TheStreamFormHoldsThePathAndNeverTheTreeType)
{
    host::MemoryXferBytes bytes;
    host::IPMStream out(bytes, host::IPMStream::kWriting);
    // Writes the number of steps, then each step. The leading 3 is that count; the tree type, also
    // 3 here, is not in the stream, which is why the node read back below keeps its own.
    inKOVAUIIntNodeID(goxIntPath{2, 0, 5}, 3).Write(&out);
    EXPECT_EQ(int32sOf(bytes), (std::vector<int32_t>{3, 2, 0, 5}));

    bytes.Seek(0, host::IXferBytes::kSeekFromStart);
    host::IPMStream in(bytes, host::IPMStream::kReading);
    // Starts with another path and another type, so that the read shows both effects: {9} is
    // replaced by {2, 0, 5}, and the 7 stays.
    inKOVAUIIntNodeID read(goxIntPath{9}, kTreeType);
    read.Read(&in);
    EXPECT_EQ(read.getPath(), (goxIntPath{2, 0, 5}));
    EXPECT_EQ(read.getTreeType(), kTreeType);

    // A stream cut short leaves the path empty, not cut; no stream, nothing.
    host::MemoryXferBytes cut;
    host::IPMStream cutOut(cut, host::IPMStream::kWriting);
    // Announces four steps but supplies two. The node still holds {2, 0, 5} from the read before,
    // so an empty path afterwards means the old steps were dropped as well as the partial ones.
    int32_t values[] = {4, 1, 2};
    for (int32_t& value : values)
        cutOut.XferInt32(value);
    cut.Seek(0, host::IXferBytes::kSeekFromStart);
    host::IPMStream cutIn(cut, host::IPMStream::kReading);
    read.ReadWrite(&cutIn);
    EXPECT_TRUE(read.getPath().empty());
    inKOVAUIIntNodeID untouched(goxIntPath{1}, kTreeType);
    untouched.ReadWrite(nullptr);
    EXPECT_EQ(untouched.getPath(), goxIntPath{1});
}

TEST(UIIntNodeID, OrderDescriptionAndSorting)
{
    const kovatest::CachedLog log;
    struct Case {
        goxIntPath a;
        int32_t typeA;
        goxIntPath b;
        int32_t typeB;
        int32_t compare;
    };
    // Tree type decides first: {2} of type 3 comes before {0} of type 5. Within a type the first
    // differing step decides, so {1} follows {0, 3} despite being shorter. When one path begins
    // the other, the shorter comes first, as {4} before {4, 1}.
    const std::vector<Case> cases = {{{1}, 7, {0, 3}, 7, 1},   {{0, 3}, 7, {1}, 7, -1}, {{2}, 3, {0}, 5, -1},
                                     {{0}, 5, {2}, 3, 1},      {{4, 1}, 7, {4, 1}, 7, 0}, {{4}, 7, {4, 1}, 7, -1}};
    const inKOVAUIIntNodeID::inKOVAUIIntNodeIDCompare less;
    for (const Case& c : cases) {
        const inKOVAUIIntNodeID a(c.a, c.typeA), b(c.b, c.typeB);
        EXPECT_EQ(a.Compare(&b), c.compare) << a.describe() << " / " << b.describe();
        // The functor works on NodeID holders, as a sorted container would use it, and must agree
        // with Compare: true exactly where Compare gives -1, so false for equal nodes.
        EXPECT_EQ(less(node(c.a, c.typeA), node(c.b, c.typeB)), c.compare < 0) << a.describe();
    }
    // Each compare traced with both descriptions (the log, not yet set up, keeps every level).
    EXPECT_EQ(log.count("Compare 'this': inKOVAUIIntNodeID - tree type: 7 Path: 1,  with: inKOVAUIIntNodeID - tree type: 7 "
                        "Path: 0, 3, \n"),
              1u);
    // Has to stand before the null and foreign arguments below, since each of those leaves an
    // entry in the log.
    EXPECT_EQ(log.count("software assert"), 0u);
    // A null argument counts as equal, giving 0, and is logged under the parameter's name.
    EXPECT_EQ(inKOVAUIIntNodeID(goxIntPath{}, 7).Compare(nullptr), 0);
    EXPECT_EQ(log.count("theNodeID"), 1u);
    // A foreign node on either side yields false. The log names the side at fault: nodeA for the
    // left argument, nodeB for the right.
    EXPECT_FALSE(less(kForeign, node({1})));
    EXPECT_FALSE(less(node({1}), kForeign));
    EXPECT_EQ(log.count("nodeA"), 1u);
    EXPECT_EQ(log.count("nodeB"), 1u);

    // Each step is followed by a comma and a space, the last one too, so the root's text ends
    // right after "Path: ".
    EXPECT_EQ(inKOVAUIIntNodeID(goxIntPath{}, 7).GetDescription().GetPlatformString(), "inKOVAUIIntNodeID - tree type: 7 Path: ");
    EXPECT_EQ(inKOVAUIIntNodeID(goxIntPath{2, 0, 5}, 7).describe(), "inKOVAUIIntNodeID - tree type: 7 Path: 2, 0, 5, ");
    const NodeID copy = node({2, 0}, 3);
    // Copying a NodeID must carry the tree type along with the path; type 3 differs from the usual
    // 7, so a default could not pass for it.
    const NodeID clone = copy;
    EXPECT_EQ(inKOVAUIIntNodeID::of(clone)->getTreeType(), 3);
    EXPECT_EQ(clone, copy);
}

// ---- Bridges ----

// A tree of two rows under the root; notes what the bridges and the row observers asked of it.
class TestComposite : public IinKOVAUITreeComposite {
public:
    std::unique_ptr<Widget> createWidgetForNode(const NodeID&) const override
    {
        calls.push_back("create");
        auto row = WidgetClasses::current().create(kBridgedRowBoss, kRowID);
        row->query<ControlView>()->SetFrame({0, 0, 100, 20}, false);
        return row;
    }
    WidgetID getWidgetTypeForNode(const NodeID&) const override { return kRowID; }
    // Stores the node's path in the row's string data, the same data the tip is read from later;
    // "tip of (1)" in the test below comes from here.
    bool applyNodeIDToWidget(const NodeID& id, Widget* row, int32_t) const override
    {
        calls.push_back("apply " + pathOf(id));
        const std::string path = pathOf(id);
        row->query<WidgetStringData>()->Set(u"tip of " + std::u16string(path.begin(), path.end()));
        return true;
    }
    double getIndentForNode(const NodeID&) const override { return 12.5; }
    // Only the root has children, two of them, so the view gets the rows (0) and (1) and no deeper
    // level.
    unsigned long getNumChildren(const goxIntPath& path) const override { return path.empty() ? 2 : 0; }
    int32_t getNodeType() const override { return kTreeType; }
    void attachNodeObserver(Observer* observer) override { calls.push_back("attach " + pathOf(rowNode(observer))); }
    void detachNodeObserver(Observer* observer) override { calls.push_back("detach " + pathOf(rowNode(observer))); }
    void nodeObserverUpdate(Observer* observer, host::ClassID change, Subject*, host::InterfaceID, void*) override
    {
        calls.push_back("update " + pathOf(rowNode(observer)) + " " + std::to_string(change));
    }
    // An observer sits on the row widget beside that row's node data, so the node is found by a
    // query on the observer itself. Without node data the note reads "invalid".
    static NodeID rowNode(const Observer* observer)
    {
        const auto* data = observer->query<NodeIDData>();
        return data ? data->Get() : kInvalidNodeID;
    }
    // Mutable because the const calls, such as creating and applying, must leave notes as well.
    mutable std::vector<std::string> calls;
};

// Runs before each bridge test, but the class registry is shared between them, so the first class
// defined serves as the mark that all are there.
void registerBridgedClasses()
{
    WidgetClasses& classes = WidgetClasses::current();
    if (classes.isRegistered(kBridgedTreeBoss))
        return;
    classes.defineClass(kBridgedTreeBoss, kTreeViewWidgetBoss, "BridgedTree");
    classes.addInterface(kBridgedTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER,
                         [] { return std::make_unique<inKOVAUITreeViewHierarchyAdapterBridge>(); });
    classes.addInterface(kBridgedTreeBoss, IID_ITREEVIEWWIDGETMGR, [] { return std::make_unique<inKOVAUITreeWidgetMgrBridge>(); });
    // Derives from the bridged tree and so has both its bridges; the composite is the only
    // difference between the two trees the tests compare.
    classes.defineClass(kCompositeTreeBoss, kBridgedTreeBoss, "BridgedTreeWithComposite");
    classes.addInterface(kCompositeTreeBoss, IinKOVAUITreeComposite::kIID, [] { return std::make_unique<TestComposite>(); });
    classes.defineClass(kBridgedRowBoss, kGenericPanelWidgetBoss, "BridgedRow");
    classes.addInterface(kBridgedRowBoss, IID_IOBSERVER, [] { return std::make_unique<inKOVAUITreeNodeObserverBridge>(); });
    classes.addInterface(kBridgedRowBoss, IID_ITIP, [] { return std::make_unique<inKOVAUIPanelTreeViewNodeTip>(); });
}

class UITreeBridges : public ::testing::Test {
protected:
    void SetUp() override { registerBridgedClasses(); }
    // The caller must keep the returned panel, since it owns the tree found inside it. The check
    // is a non-fatal one because gtest's fatal assertions can't be used in a function that returns
    // a value.
    std::unique_ptr<Widget> makeTree(host::ClassID treeClass)
    {
        std::string error;
        auto panel = Layouts::build(WidgetEntry(kPalettePanelBoss, 0x7e1e0, {0, 0, 200, 200})
                                        .with({{treeClass, kTreeID, {0, 0, 200, 200}}}),
                                    error);
        EXPECT_NE(panel, nullptr) << error;
        return panel;
    }
};

TEST_F(UITreeBridges, ATreeViewWithoutCompositeShowsNothingAndLogsOneAssertionPerCall)
{
    auto panel = makeTree(kBridgedTreeBoss);
    Widget* tree = panel->findWidget(kTreeID);
    const auto* adapter = tree->query<inKOVAUITreeViewHierarchyAdapterBridge>();
    auto* mgr = tree->query<inKOVAUITreeWidgetMgrBridge>();
    const kovatest::CachedLog log;
    // Each entry makes one bridge call and is true when the answer is the neutral one: zero, null
    // or false.
    const std::vector<std::function<bool()>> calls = {
        [&] { return adapter->getNodeType() == 0; },
        [&] { return adapter->getNumChildren({}) == 0; },
        [&] { return mgr->CreateWidgetForNode(node({0})) == nullptr; },
        [&] { return mgr->GetWidgetTypeForNode(node({0})) == 0; },
        [&] { return !mgr->ApplyNodeIDToWidget(node({0}), tree, 0); },
        [&] { return mgr->GetIndentForNode(node({0})) == 0.0; },
    };
    // The log is cumulative, so after call i it must hold i + 1 entries. This catches a call that
    // logs twice as well as one that logs nothing.
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_TRUE(calls[i]()) << i;
        EXPECT_EQ(log.count("treeComposite"), i + 1) << i;
    }
    // With a child count of 0 for the root the view has no rows, and the root itself is not shown
    // as one.
    tree->query<TreeViewMgr>()->ChangeRoot(true);
    EXPECT_EQ(tree->query<TreeViewMgr>()->rowCount(), 0);
}

TEST_F(UITreeBridges, RowsAreMadeFilledAndObservedThroughTheComposite)
{
    // Opened before the tree is built, so the counts at the end also prove that building, filling
    // and clearing the rows logged no missing composite.
    const kovatest::CachedLog log;
    auto panel = makeTree(kCompositeTreeBoss);
    Widget* tree = panel->findWidget(kTreeID);
    auto* composite = tree->query<TestComposite>();
    auto* mgr = tree->query<TreeViewMgr>();
    // Works in two passes: each row is created and attached in turn, and only then are the rows
    // applied. The node is already on a row when it attaches, or the note would read "attach
    // (invalid)".
    mgr->ChangeRoot(true);
    ASSERT_EQ(mgr->rowCount(), 2);
    // Each row attaches its observer once it is in the tree, finding the composite above it.
    EXPECT_EQ(composite->calls, (std::vector<std::string>{"create", "attach (0)", "create", "attach (1)", "apply (0)", "apply (1)"}));
    EXPECT_EQ(pathOf(mgr->nodeAt(1)), "(1)");
    EXPECT_EQ(tree->query<inKOVAUITreeWidgetMgrBridge>()->GetIndentForNode(node({1})), 12.5);

    // A change the row's observer hears goes to the composite.
    composite->calls.clear();
    Widget* row = mgr->rowAt(1);
    // Calls the observer directly in place of a real click. The bridge passes the change on, and
    // the composite learns from the observer which row it concerns.
    row->query<Observer>()->Update(kTrueStateMessage, row->query<Subject>(), IID_ITRISTATECONTROLDATA, nullptr);
    EXPECT_EQ(composite->calls, std::vector<std::string>{"update (1) " + std::to_string(kTrueStateMessage)});

    // The tip: the row's string data.
    EXPECT_EQ(row->query<Tip>()->GetTipText({1, 1}), u"tip of (1)");
    EXPECT_FALSE(row->query<inKOVAUIPanelTreeViewNodeTip>()->UpdateToolTipOnMouseMove());
    EXPECT_EQ(tipOf(row, {1, 1}), u"tip of (1)");
    // Takes the string data away from the row: the tip then falls back to empty text and logs one
    // entry.
    row->setInterface(IID_IWIDGETSTRINGDATA, nullptr);
    EXPECT_EQ(row->query<Tip>()->GetTipText({1, 1}), u"");
    EXPECT_EQ(log.count("tipData"), 1u);

    // Rows leaving the tree detach first.
    composite->calls.clear();
    // The notes still name (0) and (1), so the rows keep their node data until after they have
    // detached.
    mgr->ClearTree(true);
    EXPECT_EQ(composite->calls, (std::vector<std::string>{"detach (0)", "detach (1)"}));

    // A row standing alone finds no composite above it.
    std::unique_ptr<Widget> alone = WidgetClasses::current().create(kBridgedRowBoss, kRowID);
    // The row was never put in a tree, so the search upwards ends without a composite; that is
    // logged once and nothing is attached.
    alone->query<Observer>()->AutoAttach();
    EXPECT_EQ(log.count("treeComposite"), 1u);
}

} // namespace inKOVAUIIntNodeIDTest
