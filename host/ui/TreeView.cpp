/*
 * Shows a hierarchy supplied by an adapter as a flat, depth-first list of rows, and makes widgets
 * for rows as they come on screen or are asked for. ChangeRoot builds the rows, and expanding or
 * collapsing a node replaces the run of rows below it. The widget manager creates and fills row
 * widgets, while the controller holds the selection and its anchor. These parts find each other as
 * interfaces of one tree widget, so they work only once attached to it. The list box at the end
 * reuses the same machinery with string entries as a one-level tree.
 */
#include "host/ui/TreeView.h"

#include <algorithm>

#include "host/HostText.h"
#include "host/ui/Dialog.h"
#include "host/ui/Layout.h"
#include "host/ui/WidgetData.h"

namespace host::ui {

const NodeID kInvalidNodeID;

// Gives a total order, so that nodes can be keys of sets and maps. An invalid node sorts before a
// valid one (0 - 1 = -1) and two invalid ones are equal. Different node types are ordered by type
// number, so Compare is called here just for nodes of equal type.
int32_t NodeID::compare(const NodeID& other) const
{
    if (!fNode || !other.fNode)
        return (fNode ? 1 : 0) - (other.fNode ? 1 : 0);
    const uint32_t a = fNode->GetNodeType(), b = other.fNode->GetNodeType();
    if (a != b)
        return a < b ? -1 : 1;
    return fNode->Compare(other.fNode.get());
}

int32_t IntNodeID::Compare(const NodeIDClass* other) const
{
    // A node of another class counts as value 0. Comparing instead of subtracting avoids overflow
    // for values far apart.
    const auto* node = dynamic_cast<const IntNodeID*>(other);
    const int32_t value = node ? node->fValue : 0;
    return fValue < value ? -1 : fValue > value ? 1 : 0;
}

Widget* treeOf(Widget* widget)
{
    // The search starts at the widget itself, so a tree passed in returns itself; null gives null.
    for (Widget* at = widget; at; at = at->parent())
        if (at->hasInterface(IID_ITREEVIEWMGR))
            return at;
    return nullptr;
}

Widget* rowOf(Widget* widget)
{
    // The nearest holder of node ID data is the row; makeRow adds that data to a row whose layout
    // lacks it.
    for (Widget* at = widget; at; at = at->parent())
        if (at->hasInterface(IID_INODEIDDATA))
            return at;
    return nullptr;
}

// ---- The widget manager's base ----

WidgetID CTreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const
{
    return fResource;
}

// Null when no layout is found for the resource. makeRow then leaves the row without a widget, and
// the row still counts in the list.
std::unique_ptr<Widget> CTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const
{
    const LayoutResource* layout = Layouts::current().find(Layouts::resourceFor(fPlugin, fResource));
    if (!layout)
        return nullptr;
    std::string error;
    return Layouts::build(layout->root, error);
}

bool CTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, Widget* row, int32_t)
{
    if (!row)
        return false;
    auto* view = row->query<ControlView>();
    if (view) {
        PMRect frame = view->GetFrame();
        // Moving just the left edge indents the row and keeps the right edge that applyRow has set
        // to the tree's width.
        frame.left = GetIndentForNode(node);
        view->SetFrame(frame, true);
    }
    const Widget* tree = treeOf(row);
    const auto* mgr = tree ? tree->query<TreeViewMgr>() : nullptr;
    // The expander's selected state mirrors the manager's expanded set; without a tree above the
    // row it shows as closed.
    if (Widget* expander = row->findWidget(kTreeNodeExpanderWidgetID)) {
        if (auto* state = expander->query<BooleanControlData>()) {
            if (mgr && mgr->IsNodeExpanded(node))
                state->Select(true, false);
            else
                state->Deselect(true, false);
        }
    }
    return true;
}

// Ten units for each ancestor below the root. A child of the root meets the root at once and gets
// 0, its own child gets 10. The limit of 10000 ends the walk if the adapter's parents form a loop.
double CTreeViewWidgetMgr::GetIndentForNode(const NodeID& node) const
{
    const Widget* tree = treeOf(GetWidget());
    const auto* adapter = tree ? tree->query<TreeViewHierarchyAdapter>() : nullptr;
    if (!adapter)
        return 0;
    const NodeID root = adapter->GetRootNode();
    int32_t depth = 0;
    for (NodeID at = adapter->GetParentNode(node); at.IsValid() && at != root && depth < 10000;
         at = adapter->GetParentNode(at))
        ++depth;
    return 10.0 * depth;
}

// ---- The controller ----

bool TreeViewController::IsSelected(const NodeID& node) const
{
    return std::find(fSelected.begin(), fSelected.end(), node) != fSelected.end();
}

// Common end of each selection change made here. A message is counted when notification is asked
// for, even if the tree has no subject to send it through.
void TreeViewController::changed(bool invalidate, bool notify)
{
    Widget* tree = GetWidget();
    if (invalidate && tree)
        if (auto* view = tree->query<ControlView>())
            view->Invalidate();
    if (notify && tree) {
        ++fMessages;
        if (auto* subject = tree->query<Subject>())
            subject->Change(kPopupChangeStateMessage, IID_ITREEVIEWCONTROLLER, this);
    }
}

// Adds to the selection rather than replacing it. The node becomes the anchor for a later range,
// but selecting one that is already selected leaves the anchor alone.
void TreeViewController::Select(const NodeID& node, bool invalidate, bool notify)
{
    if (!node.IsValid() || IsSelected(node))
        return;
    fSelected.push_back(node);
    fAnchor = node;
    changed(invalidate, notify);
}

void TreeViewController::Deselect(const NodeID& node, bool invalidate, bool notify)
{
    auto found = std::find(fSelected.begin(), fSelected.end(), node);
    if (found == fSelected.end())
        return;
    // The anchor stays, so a later range can still start from a node that is no longer selected.
    fSelected.erase(found);
    changed(invalidate, notify);
}

void TreeViewController::DeselectAll(bool invalidate, bool notify)
{
    if (fSelected.empty())
        return;
    fSelected.clear();
    changed(invalidate, notify);
}

// Works out the wanted selection first and then applies it in one step, so a click that changes
// many rows sends a single message. Toggle alone flips one node, extend adds the range from the
// anchor, and a plain click, or an extend without a usable anchor, selects just the node. When
// both flags are set, extend decides.
void TreeViewController::userSelect(const NodeID& node, bool extend, bool toggle)
{
    const Widget* tree = GetWidget();
    const auto* mgr = tree ? tree->query<TreeViewMgr>() : nullptr;
    NodeIDList wanted;
    if (toggle && !extend) {
        wanted = fSelected;
        if (auto found = std::find(wanted.begin(), wanted.end(), node); found != wanted.end())
            wanted.erase(found);
        else
            wanted.push_back(node);
        fAnchor = node;
    } else if (extend && mgr && fAnchor.IsValid() && mgr->indexOf(fAnchor) >= 0 && mgr->indexOf(node) >= 0) {
        // The range is added to what is selected already, and the anchor is not moved, so repeated
        // extending starts from the same row.
        wanted = fSelected;
        const int32_t from = mgr->indexOf(fAnchor), to = mgr->indexOf(node);
        const int32_t step = from <= to ? 1 : -1;
        // Both ends are included and the loop stops at the target. With the anchor at row 5 and a
        // click on row 3 the step is -1 and rows 5, 4 and 3 are visited.
        for (int32_t i = from;; i += step) {
            const NodeID& at = mgr->nodeAt(i);
            if (std::find(wanted.begin(), wanted.end(), at) == wanted.end())
                wanted.push_back(at);
            if (i == to)
                break;
        }
    } else {
        wanted.push_back(node);
        fAnchor = node;
    }
    // Clicking the one selected row again ends here without a message, though the anchor may have
    // been set above.
    if (wanted == fSelected)
        return;
    fSelected = std::move(wanted);
    changed(true, true);
}

// ---- The manager ----

TreeViewMgr::~TreeViewMgr() = default;

// Looked up on each call and null until the manager has a widget, so callers check the result or
// rely on a caller that did.
TreeViewHierarchyAdapter* TreeViewMgr::adapter() const
{
    return GetWidget() ? GetWidget()->query<TreeViewHierarchyAdapter>() : nullptr;
}

CTreeViewWidgetMgr* TreeViewMgr::widgetMgr() const
{
    return GetWidget() ? GetWidget()->query<CTreeViewWidgetMgr>() : nullptr;
}

// Fetches the row's node from the adapter on first use and keeps it in the row, which spares
// adapter calls for rows nobody looks at. The reference points into fRows, so it must not be held
// across a change to the rows.
const NodeID& TreeViewMgr::nodeOf(const Row& row) const
{
    if (!row.node.IsValid() && row.parent >= 0)
        if (const TreeViewHierarchyAdapter* tree = adapter())
            row.node = tree->GetNthChild(fParents[static_cast<size_t>(row.parent)], row.nth);
    return row.node;
}

const NodeID& TreeViewMgr::nodeAt(int32_t index) const
{
    return index >= 0 && index < rowCount() ? nodeOf(fRows[static_cast<size_t>(index)]) : kInvalidNodeID;
}

// Finds a node's row by its place among its siblings at each level, without comparing every row.
// Returns the row index, -1 when an ancestor is closed and the node has no row, or -2 when the
// adapter's answers do not match the rows. For rows A, A1, B with A1 below A, looking for A1 finds
// A at 0, narrows the range to row 1 and finds A1 there.
int32_t TreeViewMgr::locate(const NodeID& node) const
{
    const TreeViewHierarchyAdapter* tree = adapter();
    if (!tree)
        return -2;
    // The node and its ancestors below the root, the node first.
    const NodeID root = tree->GetRootNode();
    std::vector<NodeID> chain{node};
    for (NodeID at = tree->GetParentNode(node); at.IsValid() && at != root; at = tree->GetParentNode(at)) {
        // Ends the climb if the adapter's parents form a loop.
        if (chain.size() > 10000)
            return -2;
        chain.push_back(at);
    }
    // Down from the root's children: each ancestor's row among its siblings' rows, then the range
    // of rows below it.
    size_t begin = 0, end = fRows.size();
    const NodeID* parent = &root;
    for (size_t k = chain.size(); k-- > 0;) {
        const NodeID& target = chain[k];
        const int32_t depth = static_cast<int32_t>(chain.size() - 1 - k);
        const int32_t nth = tree->GetChildIndex(*parent, target);
        if (nth < 0)
            return -2;
        size_t at = begin;
        // Rows deeper than the wanted level belong to earlier siblings and are not counted. In A,
        // A1, B the second child of the root is found at row 2.
        for (int32_t seen = 0; at < end; ++at)
            if (fRows[at].depth == depth && seen++ == nth)
                break;
        // The rows may be older than the model, so the row at that place must really hold the
        // node.
        if (at >= end || nodeOf(fRows[at]) != target)
            return -2;
        if (k == 0)
            return static_cast<int32_t>(at);
        if (!IsNodeExpanded(target))
            return -1;
        // A row's descendants are the unbroken run of deeper rows right after it; the next level
        // is searched in that run.
        begin = at + 1;
        end = begin;
        while (end < fRows.size() && fRows[end].depth > depth)
            ++end;
        parent = &target;
    }
    return -1;
}

int32_t TreeViewMgr::indexOf(const NodeID& node) const
{
    if (!node.IsValid() || fRows.empty())
        return -1;
    const int32_t found = locate(node);
    // A -1 is a definite answer and is passed on; just -2 leads to the slow search, which may
    // fetch the node of each row from the adapter.
    if (found != -2)
        return found;
    // The adapter's places do not lead to the node (a node the model no longer holds, say): every
    // row is looked at.
    for (size_t i = 0; i < fRows.size(); ++i)
        if (nodeOf(fRows[i]) == node)
            return static_cast<int32_t>(i);
    return -1;
}

Widget* TreeViewMgr::rowAt(int32_t index) const
{
    if (index < 0 || index >= rowCount())
        return nullptr;
    const Row& row = fRows[static_cast<size_t>(index)];
    if (!row.widget) {
        // Asked for a row not yet made: made now and put in its place.
        auto* self = const_cast<TreeViewMgr*>(this);
        if (self->makeRow(static_cast<size_t>(index))) {
            // The new widget is filled first, then all rows are placed again, because its real
            // height can differ from the height assumed for it until now.
            self->applyRow(self->fRows[static_cast<size_t>(index)], 0);
            self->placeRows();
        }
    }
    return row.widget;
}

int32_t TreeViewMgr::madeRowCount() const
{
    return static_cast<int32_t>(std::count_if(fRows.begin(), fRows.end(), [](const Row& row) { return row.widget; }));
}

// Takes rows from up to, but not including, to out of the list. Their widgets move to fRetired
// instead of being destroyed, so code running inside such a row, for example a handler that
// collapses the tree, does not lose its widget midway. Callers empty fRetired before the next
// removal.
void TreeViewMgr::removeRows(size_t from, size_t to)
{
    auto* panel = GetWidget() ? GetWidget()->query<PanelControlData>() : nullptr;
    for (size_t i = from; i < to; ++i) {
        if (!panel)
            break;
        if (!fRows[i].widget)
            continue;
        // A row's observers let go of it before it leaves the tree, last attached first.
        std::vector<Observer*> observers;
        collectObservers(fRows[i].widget, observers);
        for (auto it = observers.rbegin(); it != observers.rend(); ++it)
            (*it)->AutoDetach();
        const int32_t at = panel->GetIndex(fRows[i].widget);
        if (at >= 0)
            fRetired.push_back(panel->RemoveWidget(at));
    }
    // Later rows move up, so indexes past the range and references into the rows no longer hold.
    fRows.erase(fRows.begin() + static_cast<std::ptrdiff_t>(from), fRows.begin() + static_cast<std::ptrdiff_t>(to));
}

// Makes the widget of one row and puts it in the tree, or returns the one already made. Null means
// that the tree lacks a widget manager or panel, or that no widget was created. The content is not
// filled in here: callers follow up with applyRow and placeRows.
Widget* TreeViewMgr::makeRow(size_t index)
{
    if (fRows[index].widget)
        return fRows[index].widget;
    CTreeViewWidgetMgr* mgr = widgetMgr();
    auto* panel = GetWidget() ? GetWidget()->query<PanelControlData>() : nullptr;
    if (!mgr || !panel)
        return nullptr;
    std::unique_ptr<Widget> made = mgr->CreateWidgetForNode(nodeOf(fRows[index]));
    if (!made)
        return nullptr;
    if (!made->hasInterface(IID_INODEIDDATA)) {
        auto data = std::make_unique<NodeIDData>();
        made->setInterface(IID_INODEIDDATA, std::move(data));
    }
    // Set before the row enters the tree, so that observers attaching below can already read their
    // node.
    made->query<NodeIDData>()->Set(nodeOf(fRows[index]));
    // Made rows lie in the tree in their order: after the nearest made row above. Once in the tree
    // (so that they find what lies above it), the row's observers attach; then it is filled.
    int32_t at = 0;
    // Made rows may have gaps between them, so the panel index differs from the row index. With
    // rows 0 and 3 made, row 5 follows row 3 at panel index 1 and goes in at 2. With none made
    // above, it goes in at 0.
    for (size_t i = index; i-- > 0;)
        if (fRows[i].widget) {
            at = panel->GetIndex(fRows[i].widget) + 1;
            break;
        }
    Widget* added = panel->AddWidget(std::move(made), at);
    std::vector<Observer*> observers;
    collectObservers(added, observers);
    for (Observer* observer : observers)
        observer->AutoAttach();
    fRows[index].widget = added;
    // The first made row with a view sets the height assumed for rows without a widget; 0 or less
    // means not known yet.
    if (fRowHeight <= 0)
        if (const auto* view = added->query<ControlView>())
            fRowHeight = view->GetFrame().Height();
    return added;
}

// Fills a made row from its node and does nothing for a row without a widget, so it can be called
// on any row. The frame is reset to full width first, because the indent applied at the end
// changes only the left edge.
void TreeViewMgr::applyRow(Row& row, int32_t message)
{
    CTreeViewWidgetMgr* mgr = widgetMgr();
    const TreeViewHierarchyAdapter* tree = adapter();
    if (!mgr || !row.widget)
        return;
    if (auto* view = row.widget->query<ControlView>(); view && GetWidget()) {
        // The row spans the tree; the widget manager indents it.
        PMRect frame = view->GetFrame();
        const double width = GetWidget()->query<ControlView>()->GetFrame().Width();
        frame.left = 0;
        frame.right = width;
        view->SetFrame(frame, false);
    }
    // With expanderByChildCount the expander is hidden on nodes without children, which
    // describeRow then reports as not expandable.
    Widget* expander = mgr->expanderByChildCount() ? row.widget->findWidget(kTreeNodeExpanderWidgetID) : nullptr;
    if (expander) {
        auto* view = expander->query<ControlView>();
        if (view && tree && tree->GetNumChildren(nodeOf(row)) > 0)
            view->Show(false);
        else if (view)
            view->Hide(false);
    }
    mgr->ApplyNodeIDToWidget(nodeOf(row), row.widget, message);
}

// Needs an adapter, which insertChildren checks first.
TreeViewMgr::OpenChildren TreeViewMgr::openChildren() const
{
    // The expanded nodes grouped by parent, so that a parent's rows need no adapter call for the
    // children that are not open.
    OpenChildren open;
    const TreeViewHierarchyAdapter* tree = adapter();
    const NodeID root = tree->GetRootNode();
    for (const NodeID& node : fExpanded) {
        NodeID parent = tree->GetParentNode(node);
        // An expanded node without a parent is grouped under the root.
        if (!parent.IsValid())
            parent = root;
        const int32_t nth = tree->GetChildIndex(parent, node);
        // A node the adapter cannot place is left out here but stays in fExpanded, so it opens
        // again if the adapter places it later.
        if (nth >= 0)
            open[parent].emplace_back(nth, node);
    }
    // Sorted by place, so that collectChildren can pass through the list once alongside the
    // children.
    for (auto& [parent, children] : open)
        std::sort(children.begin(), children.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    return open;
}

// Appends the rows below parent in display order, each open child followed directly by its own
// rows. A row stores its parent's index in fParents and its place there, and leaves the node empty
// for nodeOf to fetch.
void TreeViewMgr::collectChildren(const NodeID& parent, int32_t depth, const OpenChildren& open, std::vector<Row>& out)
{
    const TreeViewHierarchyAdapter* tree = adapter();
    const int32_t count = tree->GetNumChildren(parent);
    if (count <= 0)
        return;
    // Parents are appended and stay until ClearTree, so the indexes kept in older rows remain
    // valid when a branch is rebuilt.
    const auto index = static_cast<int32_t>(fParents.size());
    fParents.push_back(parent);
    const size_t wanted = out.size() + static_cast<size_t>(count);
    // Growing to at least double keeps nested calls from moving the rows each time. With capacity
    // 100 and 101 rows needed, room is made for 200.
    if (out.capacity() < wanted)
        out.reserve(std::max(wanted, 2 * out.capacity()));
    const auto found = open.find(parent);
    const std::vector<std::pair<int32_t, NodeID>> none;
    const auto& opened = found == open.end() ? none : found->second;
    auto next = opened.begin();
    for (int32_t i = 0; i < count; ++i) {
        out.push_back(Row{NodeID(), index, i, depth, nullptr});
        // An open child brings its own rows; it is taken as open only when the adapter's child at
        // its place is the node itself.
        while (next != opened.end() && next->first < i)
            ++next;
        if (next == opened.end() || next->first != i)
            continue;
        const NodeID& child = nodeOf(out.back());
        bool isOpen = false;
        // Several expanded nodes can claim the same place, so each of them is compared with the
        // child.
        for (auto it = next; it != opened.end() && it->first == i; ++it)
            isOpen = isOpen || it->second == child;
        // The child is copied because the recursion grows the rows, and the reference into them
        // would then dangle.
        if (isOpen)
            collectChildren(NodeID(child), depth + 1, open, out);
    }
}

// Inserts the rows below node at position at and returns the position after the last one. Four
// rows inserted at 3 give 7, which NodeChanged uses as the end of the new range. Without an
// adapter nothing is inserted and at comes back.
size_t TreeViewMgr::insertChildren(const NodeID& node, int32_t depth, size_t at)
{
    if (!adapter())
        return at;
    // A copy: the caller's node may be a row's, which growing the rows would move.
    const NodeID parent = node;
    if (at == fRows.size()) {
        // At the end (a rebuild): straight into the rows, whose room the last build left.
        collectChildren(parent, depth, openChildren(), fRows);
        return fRows.size();
    }
    std::vector<Row> added;
    collectChildren(parent, depth, openChildren(), added);
    fRows.insert(fRows.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(added.begin()),
                 std::make_move_iterator(added.end()));
    return at + added.size();
}

double TreeViewMgr::frameHeight() const
{
    const auto* view = GetWidget() ? GetWidget()->query<ControlView>() : nullptr;
    return view ? view->GetFrame().Height() : 0;
}

// A row without a widget counts with the height of the first made row, so positions and scroll
// limits are estimates while rows of other heights are not yet made.
double TreeViewMgr::heightOf(const Row& row) const
{
    if (!row.widget)
        return fRowHeight;
    const auto* view = row.widget->query<ControlView>();
    return view ? view->GetFrame().Height() : 0;
}

// Stacks the rows from the scroll position down. With a scroll of 30 and rows 18 high the tops are
// -30, -12 and 6. Rows without a widget take up room too, and views already in place are not
// moved.
void TreeViewMgr::placeRows()
{
    double y = -fScroll;
    for (Row& row : fRows) {
        if (auto* view = row.widget ? row.widget->query<ControlView>() : nullptr) {
            const PMRect& frame = view->GetFrame();
            if (frame.top != y)
                view->MoveTo({frame.left, y}, false);
        }
        y += heightOf(row);
    }
    if (auto* view = GetWidget() ? GetWidget()->query<ControlView>() : nullptr)
        view->Invalidate();
}

// Makes and fills the missing rows that the visible area touches, then places all rows. The
// message reaches just the newly made rows from from up to to; other new rows get 0. Rows that
// already have a widget are not filled again.
void TreeViewMgr::showScreen(int32_t message, size_t from, size_t to)
{
    const double height = frameHeight();
    // Remembered so that catchUp can tell that the tree has been resized since.
    fShownHeight = height;
    // Rows are made (their observers attached) first, then filled in order.
    std::vector<size_t> made;
    // The first row made tells the height of the rows not yet made.
    if (fRowHeight <= 0 && !fRows.empty() && !fRows[0].widget && makeRow(0))
        made.push_back(0);
    double y = -fScroll;
    for (size_t i = 0; i < fRows.size() && y < height; ++i) {
        double h = heightOf(fRows[i]);
        // A row partly cut off at the top still counts as visible. With a scroll of 30 and a
        // height of 18, row 0 ends at -12 and is skipped, while row 1 ends at 6 and is made.
        if (!fRows[i].widget && y + h > 0 && makeRow(i)) {
            made.push_back(i);
            h = heightOf(fRows[i]);
        }
        y += h;
    }
    for (size_t i : made)
        applyRow(fRows[i], i >= from && i < to ? message : 0);
    placeRows();
}

// A taller tree can show rows that have no widget yet, so queries about the screen make them
// first. Before ChangeRoot has run there is nothing to show.
void TreeViewMgr::catchUp() const
{
    if (fRooted && frameHeight() != fShownHeight)
        const_cast<TreeViewMgr*>(this)->showScreen();
}

// Being scrolled out of view does not deselect a node; having no row does, as when an ancestor is
// closed.
void TreeViewMgr::dropHiddenSelection()
{
    Widget* tree = GetWidget();
    auto* controller = tree ? tree->query<TreeViewController>() : nullptr;
    if (controller && !controller->selected().empty())
        controller->retain([this](const NodeID& node) { return indexOf(node) >= 0; });
}

void TreeViewMgr::ClearTree(bool invalidate)
{
    // Emptied before the removal, so that the widgets removed now survive until the next change.
    fRetired.clear();
    removeRows(0, fRows.size());
    // The rows refer to fParents by index, so it is emptied after them. The expanded set and the
    // scroll position are kept, and a rebuild opens the same nodes again.
    fParents.clear();
    fRooted = false;
    if (auto* view = invalidate && GetWidget() ? GetWidget()->query<ControlView>() : nullptr)
        view->Invalidate();
}

// Rebuilds all rows from the adapter; without one the tree stays empty. The selection is checked
// last, because while there are no rows each selected node would seem hidden.
void TreeViewMgr::ChangeRoot(bool invalidate)
{
    ClearTree(invalidate);
    const TreeViewHierarchyAdapter* tree = adapter();
    if (!tree)
        return;
    fRooted = true;
    const NodeID root = tree->GetRootNode();
    insertChildren(root, 0, 0);
    showScreen();
    dropHiddenSelection();
}

// Updates the row of a changed node and, with childrenToo, rebuilds the rows below it. A node
// without a row is ignored, since its data is read when its row is made.
void TreeViewMgr::NodeChanged(const NodeID& node, bool childrenToo, int32_t message)
{
    const int32_t index = indexOf(node);
    if (index < 0)
        return;
    fRetired.clear();
    if (childrenToo) {
        const int32_t depth = fRows[static_cast<size_t>(index)].depth;
        size_t end = static_cast<size_t>(index) + 1;
        while (end < fRows.size() && fRows[end].depth > depth)
            ++end;
        removeRows(static_cast<size_t>(index) + 1, end);
        const size_t from = static_cast<size_t>(index) + 1;
        // For a closed node the range is empty, and the removal above is the whole change.
        const size_t to = fExpanded.count(node) ? insertChildren(node, depth + 1, from) : from;
            showScreen(message, from, to);
        dropHiddenSelection();
    }
    // The node's own index still holds, because only rows after it were replaced. Filling it again
    // also updates its expander; showScreen then corrects the places if its height changed.
    applyRow(fRows[static_cast<size_t>(index)], message);
    showScreen();
}

// Marks the node and every descendant that has children as expanded, without touching the rows, so
// that ExpandNode rebuilds them once. The node itself is marked even when it has no children.
void TreeViewMgr::expandAll(const NodeID& node)
{
    const TreeViewHierarchyAdapter* tree = adapter();
    fExpanded.insert(node);
    if (!tree)
        return;
    const int32_t count = tree->GetNumChildren(node);
    for (int32_t i = 0; i < count; ++i) {
        NodeID child = tree->GetNthChild(node, i);
        if (child.IsValid() && tree->GetNumChildren(child) > 0)
            expandAll(child);
    }
}

void TreeViewMgr::ExpandNode(const NodeID& node, bool allLevels)
{
    if (!node.IsValid())
        return;
    if (allLevels)
        expandAll(node);
    else if (!fExpanded.insert(node).second)
        return;
    // A node below a closed ancestor is just remembered as expanded; its children appear when the
    // ancestors open.
    if (indexOf(node) >= 0)
        NodeChanged(node, true);
}

// Without allLevels the nodes below keep their expanded state, so opening this node again shows
// them as they were.
void TreeViewMgr::CollapseNode(const NodeID& node, bool allLevels)
{
    if (!node.IsValid())
        return;
    if (allLevels) {
        // Every expanded node below it closes too: those whose parent chain reaches the node.
        const TreeViewHierarchyAdapter* tree = adapter();
        for (auto it = fExpanded.begin(); it != fExpanded.end();) {
            bool below = false;
            // The climb starts at the parent, so the node itself is not erased here; the erase
            // after the loop needs to find it.
            for (NodeID at = tree ? tree->GetParentNode(*it) : NodeID(); at.IsValid(); at = tree->GetParentNode(at))
                if (at == node) {
                    below = true;
                    break;
                }
            it = below ? fExpanded.erase(it) : std::next(it);
        }
    }
    // If the node was not expanded, nothing below it had a row, and there is nothing to redraw.
    if (!fExpanded.erase(node))
        return;
    if (indexOf(node) >= 0)
        NodeChanged(node, true);
}

// Null for a node that is off screen even if its widget exists, unlike rowAt, which makes the
// widget for any valid index.
Widget* TreeViewMgr::QueryWidgetFromNode(const NodeID& node) const
{
    catchUp();
    const int32_t index = indexOf(node);
    if (index < 0 || !GetWidget())
        return nullptr;
    Widget* row = fRows[static_cast<size_t>(index)].widget;
    const auto* view = row ? row->query<ControlView>() : nullptr;
    const double height = frameHeight();
    if (!view || view->GetFrame().bottom <= 0 || view->GetFrame().top >= height)
        return nullptr;
    return row;
}

void TreeViewMgr::RefreshVisibleNodeWidgets()
{
    // Rows made earlier but scrolled away are refreshed too, so they are up to date when they come
    // back.
    for (Row& row : fRows)
        applyRow(row, 0);
    showScreen();
}

// Opens the way to the node, then scrolls so that its row stands where asked. It does nothing more
// when the node still has no row after that.
void TreeViewMgr::ScrollToNode(const NodeID& node, ScrollPosition where)
{
    const TreeViewHierarchyAdapter* tree = adapter();
    if (!tree || !node.IsValid())
        return;
    if (!fRooted)
        ChangeRoot(true);
    // Open the ancestors from the top down, so that each opening finds its node's row.
    std::vector<NodeID> ancestors;
    const NodeID root = tree->GetRootNode();
    for (NodeID at = tree->GetParentNode(node); at.IsValid() && at != root; at = tree->GetParentNode(at))
        ancestors.push_back(at);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        ExpandNode(*it);
    const int32_t index = indexOf(node);
    if (index < 0 || !GetWidget())
        return;
    double top = 0, total = 0;
    for (int32_t i = 0; i < rowCount(); ++i) {
        if (i == index)
            top = total;
        total += heightOf(fRows[static_cast<size_t>(i)]);
    }
    const double rowHeight = heightOf(fRows[static_cast<size_t>(index)]);
    const double height = frameHeight();
    double scroll = fScroll;
    switch (where) {
    case ScrollPosition::kTop: scroll = top; break;
    // Puts the middle of the row at the middle of the tree: top 180, row height 18 and tree height
    // 90 give 180 + 9 - 45 = 144.
    case ScrollPosition::kCentred: scroll = top + rowHeight / 2 - height / 2; break;
    case ScrollPosition::kMinimal:
        // Scrolls just far enough and leaves a fully visible row alone. With scroll 0 and height
        // 90, a row from 90 to 108 gives a scroll of 18.
        if (top < fScroll)
            scroll = top;
        else if (top + rowHeight > fScroll + height)
            scroll = top + rowHeight - height;
        break;
    }
    // Held between 0 and the last full screen. The lower limit is applied last, so rows shorter
    // than the tree give 0 and not a negative scroll.
    scroll = std::max(0.0, std::min(scroll, total - height));
    if (scroll != fScroll) {
        fScroll = scroll;
        showScreen();
    }
}

TreeRow TreeViewMgr::describeRow(const Row& row) const
{
    TreeRow out;
    out.depth = row.depth;
    const NodeID& node = nodeOf(row);
    out.expanded = IsNodeExpanded(node);
    const Widget* tree = GetWidget();
    const auto* controller = tree ? tree->query<TreeViewController>() : nullptr;
    out.selected = controller && controller->IsSelected(node);
    // Without a widget just the depth and the expanded and selected flags are known; the other
    // fields keep their defaults.
    if (!row.widget) {
        out.onScreen = false;
        return out;
    }
    const auto* view = row.widget->query<ControlView>();
    out.enabled = view && view->IsEnabled(false);
    if (view && tree) {
        const double height = tree->query<ControlView>()->GetFrame().Height();
        out.onScreen = view->GetFrame().bottom > 0 && view->GetFrame().top < height;
    }
    // The row's visible widgets, depth-first.
    std::vector<const Widget*> stack{row.widget};
    std::vector<const Widget*> order;
    // A hidden widget is skipped together with all its children, so a hidden expander, icon or
    // text does not show up in the description. The lambda receives itself as self in order to
    // recurse.
    const auto walk = [&order](const auto& self, const Widget* at) -> void {
        const auto* atView = at->query<ControlView>();
        if (atView && !atView->IsVisible(false))
            return;
        order.push_back(at);
        for (const auto& child : at->children())
            self(self, child.get());
    };
    walk(walk, row.widget);
    for (const Widget* at : order) {
        switch (at->kind()) {
        case WidgetKind::Expander: out.expandable = true; break;
        case WidgetKind::Icon:
            // The first icon name that is not empty wins, whether it comes from an icon or from a
            // custom view's string.
            if (const auto* icon = at->query<IconData>(); icon && out.icon.empty())
                out.icon = icon->GetImageName();
            break;
        case WidgetKind::CustomView:
            if (const auto* data = at->query<WidgetStringData>(); data && out.icon.empty() && !data->Get().empty())
                out.icon = data->Get();
            break;
        case WidgetKind::CheckBox:
            if (const auto* state = at->query<TriStateControlData>())
                out.checks.push_back(state->GetState());
            break;
        case WidgetKind::StaticText:
        case WidgetKind::EditBox:
        case WidgetKind::NumberEdit:
            if (const auto* text = at->query<TextControlData>())
                out.texts.push_back(shownText(at, text->GetString()));
            break;
        default: break;
        }
    }
    return out;
}

std::vector<TreeRow> TreeViewMgr::rows() const
{
    // Every row is described, so every row is made (those off screen too).
    auto* self = const_cast<TreeViewMgr*>(this);
    std::vector<size_t> made;
    for (size_t i = 0; i < fRows.size(); ++i)
        if (!fRows[i].widget && self->makeRow(i))
            made.push_back(i);
    // Filled after all are made, as in showScreen, and placed once at the end.
    for (size_t i : made)
        self->applyRow(self->fRows[i], 0);
    if (!made.empty())
        self->placeRows();
    std::vector<TreeRow> out;
    out.reserve(fRows.size());
    for (const Row& row : fRows)
        out.push_back(describeRow(row));
    return out;
}

std::vector<TreeRow> TreeViewMgr::screenRows() const
{
    // Rows uncovered by a resize must be made first, as the loop below skips rows without a
    // widget.
    catchUp();
    std::vector<TreeRow> out;
    const double height = frameHeight();
    for (const Row& row : fRows) {
        const auto* view = row.widget ? row.widget->query<ControlView>() : nullptr;
        if (view && view->GetFrame().bottom > 0 && view->GetFrame().top < height)
            out.push_back(describeRow(row));
    }
    return out;
}

// Renders a row as one line of text. An expanded row at depth 1 with texts A and B and a ticked
// box gives two spaces and then "[-] A | B [x]". Rows that cannot expand get four spaces instead
// of the marker, so the texts line up.
std::string TreeRow::describe() const
{
    std::string out(static_cast<size_t>(depth) * 2, ' ');
    out += expandable ? (expanded ? "[-] " : "[+] ") : "    ";
    for (size_t i = 0; i < texts.size(); ++i)
        out += (i ? " | " : "") + HostText::toUTF8(texts[i]);
    if (!icon.empty())
        out += " (" + HostText::toUTF8(icon) + ")";
    for (int32_t check : checks)
        out += check == kSelected ? " [x]" : check == kUnknown ? " [-]" : " [ ]";
    if (!enabled)
        out += " disabled";
    if (selected)
        out += " *";
    return out;
}

// ---- Lists ----

namespace {

// The host's list box: its string list data as a one-level tree of entry indexes.
class StringListAdapter : public TreeViewHierarchyAdapter {
public:
    // Entries use their index from 0 up, so -1 is free to stand for the root.
    NodeID GetRootNode() const override { return IntNodeID::Create(-1); }
    NodeID GetParentNode(const NodeID& node) const override
    {
        const auto* entry = nodeAs<IntNodeID>(node);
        // The root has no parent, which ends the climbs through parents in the tree code.
        return entry && entry->Get() >= 0 ? GetRootNode() : kInvalidNodeID;
    }
    int32_t GetNumChildren(const NodeID& node) const override
    {
        const auto* entry = nodeAs<IntNodeID>(node);
        const auto* data = query<StringListData>();
        // Entries have no children of their own, and a list without string data counts as empty.
        return entry && entry->Get() < 0 && data ? static_cast<int32_t>(data->GetStringList().size()) : 0;
    }
    NodeID GetNthChild(const NodeID& node, int32_t nth) const override
    {
        return nth >= 0 && nth < GetNumChildren(node) ? IntNodeID::Create(nth) : kInvalidNodeID;
    }
    int32_t GetChildIndex(const NodeID& parent, const NodeID& child) const override
    {
        const auto* entry = nodeAs<IntNodeID>(child);
        // An entry's value is its place. If parent is itself an entry, its child count is 0 and
        // the result is -1; the root passed as child also yields -1, its own value.
        return entry && entry->Get() < GetNumChildren(parent) ? entry->Get() : -1;
    }
};

// Rows of a list box: one static text with the entry, as tall as a line and as wide as the list
// (100 for a list without a width).
class StringListWidgetMgr : public CTreeViewWidgetMgr {
public:
    std::unique_ptr<Widget> CreateWidgetForNode(const NodeID&) const override
    {
        auto row = WidgetClasses::current().create(kGenericPanelWidgetBoss, 0x6a30);
        auto text = WidgetClasses::current().create(kStaticTextWidgetBoss, 0x6a31);
        const auto* list = query<ControlView>();
        // The text is inset by 4 on both sides, so a width of 8 or less would leave it no room and
        // 100 is used. A width of 200 puts the text from 4 to 196.
        const double width = list && list->GetFrame().Width() > 8 ? list->GetFrame().Width() : 100;
        row->query<ControlView>()->SetFrame({0, 0, width, 18}, false);
        text->query<ControlView>()->SetFrame({4, 0, width - 4, 18}, false);
        row->query<PanelControlData>()->AddWidget(std::move(text));
        return row;
    }
    bool ApplyNodeIDToWidget(const NodeID& node, Widget* row, int32_t message) override
    {
        const auto* entry = nodeAs<IntNodeID>(node);
        const auto* data = query<StringListData>();
        Widget* text = row ? row->findWidget(0x6a31) : nullptr;
        // The index is checked against the current list, because a row can outlast the strings it
        // was made for.
        if (entry && data && text && entry->Get() >= 0 && entry->Get() < static_cast<int32_t>(data->GetStringList().size()))
            text->query<TextControlData>()->SetString(data->GetStringList()[static_cast<size_t>(entry->Get())], true, false);
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
    }
    // The list is flat, so the walk through parents in the base class is not needed.
    double GetIndentForNode(const NodeID&) const override { return 0; }
};

template <class T>
InterfaceFactory treeInterfaceOf()
{
    return [] { return std::make_unique<T>(); };
}

} // namespace

void StringListData::SetStringList(const std::vector<std::u16string>& strings)
{
    // Setting equal strings keeps the rows, the scroll position and the selection untouched.
    if (strings == fStrings)
        return;
    // Stored before the rebuild, because the adapter counts its children from these strings. The
    // selection goes by index: with entry 2 selected, a new list of three entries keeps it
    // selected, while a list of two drops it.
    fStrings = strings;
    if (auto* mgr = query<TreeViewMgr>())
        mgr->ChangeRoot(true);
}

// Fills three tables with factories that make a new object on each call. The list gets its own
// adapter and widget manager here, while the controller and the tree manager are entered just in
// the tree's table.
void defineTreeKinds(std::map<InterfaceID, InterfaceFactory>& tree, std::map<InterfaceID, InterfaceFactory>& expander,
                     std::map<InterfaceID, InterfaceFactory>& list)
{
    tree[IID_ITREEVIEWCONTROLLER] = treeInterfaceOf<TreeViewController>();
    tree[IID_ITREEVIEWMGR] = treeInterfaceOf<TreeViewMgr>();
    tree[IID_ITREEVIEWWIDGETMGR] = treeInterfaceOf<CTreeViewWidgetMgr>();
    expander[IID_IBOOLEANCONTROLDATA] = treeInterfaceOf<BooleanControlData>();
    expander[IID_IPANELCONTROLDATA] = nullptr;
    list[IID_ISTRINGLISTDATA] = treeInterfaceOf<StringListData>();
    list[IID_ITREEVIEWHIERARCHYADAPTER] = treeInterfaceOf<StringListAdapter>();
    list[IID_ITREEVIEWWIDGETMGR] = treeInterfaceOf<StringListWidgetMgr>();
}

} // namespace host::ui
