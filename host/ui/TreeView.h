#pragma once
// Tree views and lists. A tree view walks a module's model through the module's hierarchy adapter
// (0x673: root, children, parent) and shows one row per visible node: the root's children and,
// under each expanded node, its children. The module's widget manager makes a row from its row
// layout and fills it for a node (ApplyNodeIDToWidget); each row carries the node it shows (node
// ID data, 0x671); the row's observers attach (AutoAttach) once the row is in the tree and detach
// before it leaves. The host's controller (0x66A) keeps the selected nodes in the order they were
// selected; its manager (0x66B) keeps which nodes are expanded and the rows in order.
//
// Nodes are identified by value: a module's node ID class compares and clones itself, so that a
// node found again after the model changed (ChangeRoot) keeps its expansion and selection.
// A list is a one-level tree; the host's list box shows its string list data (0x102B).
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/IPMStream.h"
#include "host/ui/Widget.h"

namespace host::ui {

constexpr InterfaceID IID_ITREEVIEWCONTROLLER = 0x66a;
constexpr InterfaceID IID_ITREEVIEWMGR = 0x66b;
constexpr InterfaceID IID_ITREEVIEWWIDGETMGR = 0x66c;
constexpr InterfaceID IID_INODEIDDATA = 0x671;
constexpr InterfaceID IID_ITREEVIEWHIERARCHYADAPTER = 0x673;
constexpr InterfaceID IID_ISTRINGLISTDATA = 0x102b;

// The expander of a tree row (a widget ID every row layout uses for it).
constexpr WidgetID kTreeNodeExpanderWidgetID = 0x61e;

constexpr ClassID kTreeViewWidgetBoss = 0x6a10;
constexpr ClassID kTreeExpanderWidgetBoss = 0x6a11;
constexpr ClassID kListBoxWidgetBoss = 0x6a12;

// Where ScrollToNode puts the node: the least scrolling that shows it, at the top, at the centre.
enum class ScrollPosition { kMinimal = 0, kTop = 1, kCentred = 2 };

// ---- Node IDs ----

// A module's node ID: its type (which tree family it belongs to), an order among nodes of one
// type, a copy, and a stream form.
class NodeIDClass {
public:
    virtual ~NodeIDClass() = default;
    virtual uint32_t GetNodeType() const = 0;
    // < 0, 0, > 0 as this node orders before, equal to or after the other (of the same type).
    virtual int32_t Compare(const NodeIDClass* other) const = 0;
    virtual NodeIDClass* Clone() const = 0;
    virtual void Read(IPMStream* stream) = 0;
    virtual void Write(IPMStream* stream) const = 0;
    // What a node shows in messages and test output.
    virtual std::string describe() const { return "node"; }
};

// A node ID held by value (a clone of the module's node); the invalid node holds nothing.
class NodeID {
public:
    NodeID() = default;
    // Takes the node (made with new).
    NodeID(NodeIDClass* node) : fNode(node) {}
    NodeID(const NodeID& other) : fNode(other.fNode ? other.fNode->Clone() : nullptr) {}
    NodeID& operator=(const NodeID& other)
    {
        if (this != &other)
            fNode.reset(other.fNode ? other.fNode->Clone() : nullptr);
        return *this;
    }
    NodeID(NodeID&&) noexcept = default;
    NodeID& operator=(NodeID&&) noexcept = default;

    bool IsValid() const { return fNode != nullptr; }
    const NodeIDClass* Get() const { return fNode.get(); }
    uint32_t GetNodeType() const { return fNode ? fNode->GetNodeType() : 0; }
    // Invalid nodes order first, then by type, then by the module's order.
    int32_t compare(const NodeID& other) const;
    bool operator==(const NodeID& other) const { return compare(other) == 0; }
    bool operator!=(const NodeID& other) const { return compare(other) != 0; }
    bool operator<(const NodeID& other) const { return compare(other) < 0; }
    std::string describe() const { return fNode ? fNode->describe() : "invalid node"; }

private:
    std::unique_ptr<NodeIDClass> fNode;
};
using NodeIDList = std::vector<NodeID>;
extern const NodeID kInvalidNodeID;

// The node of a module's node ID type when it is one (null otherwise).
template <class T>
const T* nodeAs(const NodeID& node)
{
    return dynamic_cast<const T*>(node.Get());
}

// The host's node of lists: an entry's index.
class IntNodeID : public NodeIDClass {
public:
    static constexpr uint32_t kNodeType = 0x6a20;
    explicit IntNodeID(int32_t value = 0) : fValue(value) {}
    static NodeID Create(int32_t value) { return NodeID(new IntNodeID(value)); }
    int32_t Get() const { return fValue; }
    uint32_t GetNodeType() const override { return kNodeType; }
    int32_t Compare(const NodeIDClass* other) const override;
    NodeIDClass* Clone() const override { return new IntNodeID(fValue); }
    void Read(IPMStream* stream) override { stream->XferInt32(fValue); }
    void Write(IPMStream* stream) const override
    {
        int32_t value = fValue;
        stream->XferInt32(value);
    }
    std::string describe() const override { return "entry " + std::to_string(fValue); }

private:
    int32_t fValue;
};

// Node ID data (0x671): the node a row shows.
class NodeIDData : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_INODEIDDATA;
    const NodeID& Get() const { return fNode; }
    void Set(const NodeID& node) { fNode = node; }

private:
    NodeID fNode;
};

// ---- What the module supplies ----

// The hierarchy adapter (0x673): the tree's model as nodes.
class TreeViewHierarchyAdapter : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_ITREEVIEWHIERARCHYADAPTER;
    virtual NodeID GetRootNode() const = 0;
    // The invalid node for the root.
    virtual NodeID GetParentNode(const NodeID& node) const = 0;
    virtual int32_t GetNumChildren(const NodeID& node) const = 0;
    // The invalid node when there is no such child.
    virtual NodeID GetNthChild(const NodeID& node, int32_t nth) const = 0;
    // -1 when the child is not the parent's.
    virtual int32_t GetChildIndex(const NodeID& parent, const NodeID& child) const = 0;
    // The generic node for a node of the module's type (the node itself by default).
    virtual NodeID GetGenericNodeID() const { return kInvalidNodeID; }
};

// The widget manager (0x66C): rows for nodes. The host's base makes a row from the row layout the
// module names and keeps the expander's state; a module overrides what it needs.
class CTreeViewWidgetMgr : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_ITREEVIEWWIDGETMGR;
    // The row layout the base makes rows from (the module's plug-in and resource ID).
    void setRowLayout(PluginID plugin, ResourceID resource)
    {
        fPlugin = plugin;
        fResource = resource;
    }
    virtual WidgetID GetWidgetTypeForNode(const NodeID& node) const;
    // A new row for the node: the base builds the row layout; null when it cannot.
    virtual std::unique_ptr<Widget> CreateWidgetForNode(const NodeID& node) const;
    // Fills the row for the node. The base indents the row and sets the expander's state (open or
    // not); it answers true.
    virtual bool ApplyNodeIDToWidget(const NodeID& node, Widget* row, int32_t message = 0);
    // Points from the tree's left edge to the row's left edge (the base: 10 per level below the
    // root's children, which are at 0).
    virtual double GetIndentForNode(const NodeID& node) const;
    // Whether the tree shows or hides a row's expander by its node's child count before the
    // manager fills the row (on by default). A manager that places its expanders itself turns it
    // off; the tree then never counts the children of a node that is not open, as a hierarchy
    // whose counting loads the children needs.
    void setExpanderByChildCount(bool on) { fExpanderByCount = on; }
    bool expanderByChildCount() const { return fExpanderByCount; }

private:
    PluginID fPlugin = 0;
    ResourceID fResource = 0;
    bool fExpanderByCount = true;
};

// ---- What the host supplies ----

// The controller (0x66A): the selection, in the order nodes were selected. A change that notifies
// sends kPopupChangeStateMessage (0x76B, "list selection changed") for this interface's protocol.
class TreeViewController : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_ITREEVIEWCONTROLLER;
    void GetSelectedItems(NodeIDList& out) const { out = fSelected; }
    const NodeIDList& selected() const { return fSelected; }
    bool IsSelected(const NodeID& node) const;
    // Adds the node to the selection (nothing for a node selected already).
    void Select(const NodeID& node, bool invalidate = true, bool notify = true);
    void Deselect(const NodeID& node, bool invalidate = true, bool notify = true);
    void DeselectAll(bool invalidate = true, bool notify = true);
    // The user's click on a row: the node alone, or with Shift the rows from the last one clicked
    // to this one added; one message.
    // Extending (Shift) adds the rows from the anchor to the node; toggling (Command) adds the node
    // at the end of the selection or takes it out.
    void userSelect(const NodeID& node, bool extend, bool toggle = false);
    // Keeps only the nodes the predicate accepts, telling nobody (the manager dropping rows).
    template <class Keep>
    bool retain(Keep keep)
    {
        const size_t before = fSelected.size();
        std::erase_if(fSelected, [&keep](const NodeID& node) { return !keep(node); });
        return fSelected.size() != before;
    }
    int32_t selectionMessages() const { return fMessages; }

private:
    void changed(bool invalidate, bool notify);
    NodeIDList fSelected;
    NodeID fAnchor;
    int32_t fMessages = 0;
};

// One row as the user sees it.
struct TreeRow {
    int32_t depth = 0;                 // 0 for the root's children
    std::vector<std::u16string> texts; // the visible texts of the row, in order
    std::u16string icon;               // the visible icon's image name (or an icon view's name)
    bool expandable = false;           // the expander shows
    bool expanded = false;
    std::vector<int32_t> checks;       // the visible check boxes' states
    bool enabled = true;
    bool selected = false;
    bool onScreen = true;              // within the tree's frame at its scroll position
    std::string describe() const;      // "  [+] Name (icon) *" for test output
};

// The manager (0x66B): the rows of the visible nodes in order, and which nodes are expanded.
class TreeViewMgr : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_ITREEVIEWMGR;
    ~TreeViewMgr() override;
    // Removes every row (the root stays unknown until ChangeRoot).
    void ClearTree(bool invalidate = true);
    // Rebuilds every row from the adapter. Nodes that compare equal to ones expanded or selected
    // before stay so; selected nodes no longer shown leave the selection. Sends no selection
    // message (a panel rebuilding on that message would loop).
    void ChangeRoot(bool invalidate = true);
    // The node's row filled again; with its children, the rows below it made again from the adapter.
    void NodeChanged(const NodeID& node, bool childrenToo = false, int32_t message = 0);
    void ExpandNode(const NodeID& node, bool allLevels = false);
    void CollapseNode(const NodeID& node, bool allLevels = false);
    bool IsNodeExpanded(const NodeID& node) const { return fExpanded.count(node) != 0; }
    // The row showing the node; null when the node has no row or its row is scrolled out of sight.
    Widget* QueryWidgetFromNode(const NodeID& node) const;
    // Fills every row again from its node.
    void RefreshVisibleNodeWidgets();
    // Opens the node's ancestors and scrolls so that its row shows.
    void ScrollToNode(const NodeID& node, ScrollPosition where = ScrollPosition::kMinimal);
    double scrollPosition() const { return fScroll; }

    // What the tree shows, row by row (every row is made for it).
    std::vector<TreeRow> rows() const;
    // The rows within the tree's frame at its scroll position, in order (only those are made).
    std::vector<TreeRow> screenRows() const;
    // How many rows have a widget.
    int32_t madeRowCount() const;
    int32_t rowCount() const { return static_cast<int32_t>(fRows.size()); }
    const NodeID& nodeAt(int32_t index) const;
    int32_t indexOf(const NodeID& node) const;
    Widget* rowAt(int32_t index) const;

private:
    // A shown node; its widget is made once the row comes within the tree's frame (or someone asks
    // for it) and stays until the row leaves the tree. A row of an open node's children knows its
    // parent (an entry of fParents) and its place among the parent's children; its node is asked of
    // the adapter only when someone needs it, so that opening a node of many children costs what
    // its rows on screen cost, not one adapter call per child.
    struct Row {
        mutable NodeID node;
        int32_t parent = -1; // into fParents; -1 when the node is known from the start
        int32_t nth = 0;
        int32_t depth = 0;
        Widget* widget = nullptr;
    };
    // Expanded nodes by their parent, each with its place among the parent's children.
    using OpenChildren = std::map<NodeID, std::vector<std::pair<int32_t, NodeID>>>;
    TreeViewHierarchyAdapter* adapter() const;
    CTreeViewWidgetMgr* widgetMgr() const;
    // The row's node, asked of the adapter the first time.
    const NodeID& nodeOf(const Row& row) const;
    // Inserts (at `at`) the rows of the node's children, and theirs when expanded, without widgets;
    // the index after them.
    size_t insertChildren(const NodeID& parent, int32_t depth, size_t at);
    OpenChildren openChildren() const;
    void collectChildren(const NodeID& parent, int32_t depth, const OpenChildren& open, std::vector<Row>& out);
    // The node's row found from its place in the hierarchy: its ancestors' child indexes walked
    // down the rows. -1 when the node is not shown; -2 when the adapter's answers do not match the
    // rows (the caller then looks at every row).
    int32_t locate(const NodeID& node) const;
    // Makes the row's widget and puts it into the tree (its observers attached); not yet filled.
    Widget* makeRow(size_t index);
    // Makes the rows within the frame; new rows in [from, to) are filled with the message, others
    // with 0. Then every made row is moved to its place.
    void showScreen(int32_t message = 0, size_t from = 0, size_t to = 0);
    double heightOf(const Row& row) const;
    void placeRows();
    void applyRow(Row& row, int32_t message);
    void removeRows(size_t from, size_t to);
    double frameHeight() const;
    // Makes the rows on screen again when the frame changed since they were last made.
    void catchUp() const;
    void dropHiddenSelection();
    void expandAll(const NodeID& node);
    TreeRow describeRow(const Row& row) const;

    std::vector<Row> fRows;
    // The open nodes whose children have rows (rows name them by index); emptied with the tree.
    std::vector<NodeID> fParents;
    // The frame height the rows on screen were last made for.
    double fShownHeight = -1;
    std::set<NodeID> fExpanded;
    // Rows taken out of the tree are freed at the next change, so that the handler of a row that
    // changed the tree (its expander, a row's click) never runs on a freed widget.
    std::vector<std::unique_ptr<Widget>> fRetired;
    double fScroll = 0;
    // The height a row without a widget takes in the layout (the first made row's).
    double fRowHeight = 0;
    bool fRooted = false;
};

// ---- Lists ----

// String list data (0x102B): the entries a host list box shows, one row each. Setting them
// rebuilds the list's rows.
class StringListData : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_ISTRINGLISTDATA;
    const std::vector<std::u16string>& GetStringList() const { return fStrings; }
    void SetStringList(const std::vector<std::u16string>& strings);

private:
    std::vector<std::u16string> fStrings;
};

// Helpers that find a tree's parts from any widget inside it.
Widget* treeOf(Widget* widget);
// The row (the widget carrying node ID data) a widget lies in; null outside a tree.
Widget* rowOf(Widget* widget);

// Defines the host's tree kinds (WidgetClasses calls it).
void defineTreeKinds(std::map<InterfaceID, InterfaceFactory>& tree, std::map<InterfaceID, InterfaceFactory>& expander,
                     std::map<InterfaceID, InterfaceFactory>& list);

} // namespace host::ui
