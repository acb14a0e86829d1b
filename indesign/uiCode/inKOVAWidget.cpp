/*
 * Carries out the wrappers' calls on the live view that activate finds in a panel. The other
 * methods work on that view, or on an interface asked of it, until deactivate drops it. Attaching
 * an observer binds first and detaching unbinds last, so that pair also brackets the time in which
 * a wrapper can reach its widget. Setters for check-box states, texts and numbers compare with the
 * present value before writing. Both drop-down classes share one set of free functions, and the ID
 * variant adds a parallel list of its own; the tree class combines the tree's manager, controller
 * and hierarchy adapter.
 */
#include "inKOVAWidget.h"

#include <cmath>

#include "inKOVAStringUtils.h"
#include "inKOVAUIIntNodeID.h"

namespace inKOVAWidgetLocal {

using host::ui::ControlView;
using host::ui::DropDownListController;
using host::ui::StringListControlData;

// Moves closer than this are no moves.
constexpr double kMoveTolerance = 1e-8;

std::wstring toWide(const std::u16string& text)
{
    return inKOVAStringUtils::toStdWstring(host::PMString(text), false);
}

std::u16string toHost(const std::wstring& text)
{
    return inKOVAStringUtils::toPMString(text).text();
}

} // namespace inKOVAWidgetLocal

// ---- inKOVAWidget ----

inKOVAWidget::inKOVAWidget(host::ui::WidgetID widgetID, const inKOVAPanelControlDataAdaptor& adaptor)
    : fWidgetID(widgetID)
{
    // Virtual dispatch in a constructor does not reach a derived override, so this binds the view
    // alone. A derived class that holds more has to bind it in its own constructor, as
    // inKOVADataWidget does.
    inKOVAWidget::activate(adaptor);
}

void inKOVAWidget::activate(const inKOVAPanelControlDataAdaptor& adaptor)
{
    // An invalid adaptor leaves an earlier binding as it was, whereas a failed search below
    // replaces it with null.
    if (!adaptor.isValid())
        return;
    host::ui::Widget* widget = adaptor.getPanelControlData()->FindWidget(fWidgetID, 9999);
    fControlView = widget ? widget->query<host::ui::ControlView>() : nullptr;
    if (!fControlView)
        goxAssert::method(GOX_SITE, "fControlView");
}

void inKOVAWidget::deactivate()
{
    // Drops the pointer and nothing else: an attached observer stays attached and its interest
    // stays remembered. That is why detachObserver talks to the subject before calling this.
    fControlView = nullptr;
}

void inKOVAWidget::attachObserver(const ObserverIPanelControlDataAdaptor& adaptor)
{
    // The interest comes from the wrapper's class through a virtual call: a button, for example,
    // passes IID_IBOOLEANCONTROLDATA and a plain wrapper 0x101.
    attachObserver(adaptor, defaultInterest());
}

void inKOVAWidget::attachObserver(const ObserverIPanelControlDataAdaptor& adaptor, host::InterfaceID interest)
{
    // Virtual, so a data wrapper also picks up its data interface here. The adaptor is tested
    // again afterwards because activate reports no result and an earlier binding may still be in
    // place.
    activate(adaptor);
    if (!adaptor.isValid())
        return;
    host::ui::Subject* subject = getSubject();
    if (!subject) {
        goxAssert::method(GOX_SITE, "subject");
        return;
    }
    subject->AttachObserver(adaptor.getObserver(), interest);
    // Only the latest interest is kept, and only once the observer has been attached;
    // detachObserver without an interest relies on it.
    fObserverInterest = interest;
}

void inKOVAWidget::detachObserver(const ObserverIPanelControlDataAdaptor& adaptor, host::InterfaceID interest)
{
    // Uses the view bound when attaching and does not search the panel again, so the wrapper must
    // still be bound when this is called.
    if (adaptor.isValid() && fControlView) {
        if (host::ui::Subject* subject = getSubject())
            subject->DetachObserver(adaptor.getObserver(), interest);
        else
            goxAssert::method(GOX_SITE, "subject");
    }
    // Reached even when nothing could be detached, so the wrapper ends up unbound in every case.
    // Being virtual, it also clears the data pointer of a data wrapper.
    deactivate();
    fObserverInterest = kinKOVAInvalidInterest;
}

void inKOVAWidget::detachObserver(const ObserverIPanelControlDataAdaptor& adaptor)
{
    // After a detach the remembered interest is the invalid one, but a second call finds no view
    // and so never passes it to a subject.
    detachObserver(adaptor, fObserverInterest);
}

void inKOVAWidget::show()
{
    if (fControlView)
        fControlView->Show();
}

void inKOVAWidget::hide()
{
    if (fControlView)
        fControlView->Hide();
}

void inKOVAWidget::enable()
{
    if (fControlView)
        fControlView->Enable(true);
}

void inKOVAWidget::disable()
{
    if (fControlView)
        fControlView->Disable(true);
}

void inKOVAWidget::setEnable(bool on)
{
    if (on)
        enable();
    else
        disable();
}

bool inKOVAWidget::isEnabled() const
{
    return fControlView && fControlView->IsEnabled();
}

void inKOVAWidget::setVisible(bool visible)
{
    if (visible)
        show();
    else
        hide();
}

bool inKOVAWidget::isVisible() const
{
    return fControlView && fControlView->IsVisible(false);
}

void inKOVAWidget::invalidate()
{
    if (fControlView)
        fControlView->Invalidate();
}

double inKOVAWidget::getTop() const
{
    return fControlView ? fControlView->GetFrame().top : 0;
}

double inKOVAWidget::getLeft() const
{
    return fControlView ? fControlView->GetFrame().left : 0;
}

double inKOVAWidget::getBottom() const
{
    return fControlView ? fControlView->GetFrame().bottom : 0;
}

double inKOVAWidget::getRight() const
{
    return fControlView ? fControlView->GetFrame().right : 0;
}

double inKOVAWidget::getHeight() const
{
    return fControlView ? fControlView->GetFrame().bottom - fControlView->GetFrame().top : 0;
}

// The pointer to member picks the edge, so one body serves three setters. The opposite edge stays
// put and the size changes: with left 10 and right 110, setLeft(30) leaves a width of 80, while
// shiftLeftTo(30) keeps it at 100.
void inKOVAWidget::setEdge(double host::PMRect::*edge, double value)
{
    if (!fControlView)
        return;
    // A copy is edited; the view changes only when SetFrame hands it back.
    host::PMRect frame = fControlView->GetFrame();
    frame.*edge = value;
    fControlView->SetFrame(frame, true);
}

void inKOVAWidget::setBottom(double bottom)
{
    setEdge(&host::PMRect::bottom, bottom);
}

void inKOVAWidget::setLeft(double left)
{
    setEdge(&host::PMRect::left, left);
}

void inKOVAWidget::setRight(double right)
{
    setEdge(&host::PMRect::right, right);
}

// Needs a bound view and does not check for one; both shift methods do so before calling.
void inKOVAWidget::moveTo(double x, double y)
{
    // The user never sees the view half moved: a visible one is hidden while it moves.
    const bool visible = fControlView->IsVisible(false);
    if (visible)
        fControlView->Hide();
    fControlView->MoveTo({x, y}, true);
    if (visible)
        fControlView->Show();
}

void inKOVAWidget::shiftTopTo(double y)
{
    if (!fControlView)
        return;
    const host::PMRect& frame = fControlView->GetFrame();
    // The test is on the distance, so rounding noise causes no hide and show: from 100, a target
    // of 100.000000001 is ignored and one of 100.001 moves the view.
    if (std::fabs(frame.top - y) < inKOVAWidgetLocal::kMoveTolerance)
        return;
    moveTo(frame.left, y);
}

void inKOVAWidget::shiftLeftTo(double x)
{
    if (!fControlView)
        return;
    const host::PMRect& frame = fControlView->GetFrame();
    if (std::fabs(frame.left - x) < inKOVAWidgetLocal::kMoveTolerance)
        return;
    moveTo(x, frame.top);
}

host::ui::Subject* inKOVAWidget::getSubject() const
{
    // Null stands both for an unbound wrapper and for a view without a subject. Nothing is logged
    // here; the attach and detach methods raise the assertion.
    return fControlView ? fControlView->query<host::ui::Subject>() : nullptr;
}

// ---- Buttons, check boxes, texts, numbers, scroll bars ----

bool inKOVACheckBoxWidget::getState() const
{
    return fData && fData->GetState() == host::ui::kSelected;
}

void inKOVACheckBoxWidget::setState(bool on, bool notify)
{
    // A mixed box reads as not selected, so setState(false) leaves it mixed. setTriState compares
    // the full state and can tell the three apart.
    if (!fData || getState() == on)
        return;
    fData->SetState(on ? host::ui::kSelected : host::ui::kUnselected, true, notify);
}

void inKOVACheckBoxWidget::setTriState(int32_t state, bool notify)
{
    // The fallback only avoids reading through a null pointer; without data the next test returns
    // whatever the state.
    const int32_t current = fData ? fData->GetState() : host::ui::kUnselected;
    if (!fData || state == current)
        return;
    fData->SetState(state, true, notify);
}

void inKOVACheckBoxWidget::setString(const host::PMString& label, bool notify)
{
    // The label lives in another interface than the tri-state data the wrapper holds, so it is
    // asked for here.
    auto* text = queryBound<host::ui::TextControlData>(GOX_SITE, "tcd");
    if (text && text->GetString() != label.text())
        text->SetString(label.text(), true, notify);
}

std::wstring inKOVATextWidget::getString() const
{
    return fData ? inKOVAWidgetLocal::toWide(fData->GetString()) : std::wstring();
}

void inKOVATextWidget::setString(const host::PMString& text, bool notify)
{
    if (fData && fData->GetString() != text.text())
        fData->SetString(text.text(), true, notify);
}

void inKOVATextWidget::setString(const std::wstring& text, bool notify)
{
    // Compares in wide form, the form getString returns, and converts to host text only when there
    // is something to write.
    if (!fData || getString() == text)
        return;
    fData->SetString(inKOVAWidgetLocal::toHost(text), true, notify);
}

double inKOVANumberEditWidget::getValue() const
{
    return fData ? fData->GetTextValue() : 0;
}

void inKOVANumberEditWidget::setValue(double value, bool notify)
{
    // The comparison is exact, so even a difference too small to show is written.
    if (!fData || getValue() == value)
        return;
    fData->SetTextValue(value, true, notify);
}

void inKOVANumberEditWidget::clearValue()
{
    // Blank is a state of the field and not a number, hence SetState and not SetTextValue.
    if (fData)
        fData->SetState(host::ui::kTextValueBlank, true, false);
}

void inKOVAScrollBarWidget::setValue(int32_t value)
{
    // No comparison with the current value: setting the same position again is still written and
    // notified.
    if (fData)
        fData->SetValue(value, true, true);
}

void inKOVAScrollBarWidget::setMinimum(int32_t minimum)
{
    if (fData)
        fData->SetMinimum(minimum, true);
}

void inKOVAScrollBarWidget::setMaximum(int32_t maximum)
{
    if (fData)
        fData->SetMaximum(maximum, true);
}

int32_t inKOVAScrollBarWidget::getValue() const
{
    return fData ? fData->GetValue() : 0;
}

// ---- Drop-down lists ----

// What both drop-down wrappers do with the list and its controller, asked of the bound view at
// every call (null: unbound).
namespace inKOVAWidgetLocal::dropDown {

// The caller passes its own name so that the assertion names the operation that failed, not this
// shared helper. An unbound view returns null without an assertion, since that is an allowed
// state.
StringListControlData* list(const ControlView* view, const char* function)
{
    if (!view)
        return nullptr;
    auto* found = view->query<StringListControlData>();
    if (!found)
        goxAssert::method(__FILE__, __LINE__, function, "stringListControl");
    return found;
}

DropDownListController* controller(const ControlView* view, const char* function)
{
    if (!view)
        return nullptr;
    auto* found = view->query<DropDownListController>();
    if (!found)
        goxAssert::method(__FILE__, __LINE__, function, "control");
    return found;
}

bool addString(const ControlView* view, const std::wstring& text, bool notify)
{
    StringListControlData* entries = list(view, "addString");
    if (!entries)
        return false;
    entries->AddString(inKOVAWidgetLocal::toHost(text), -1, true, notify);
    // True means the host list was there to take the entry; the ID wrapper adds its pair only on
    // that answer.
    return true;
}

bool clear(const ControlView* view, bool notify)
{
    StringListControlData* entries = list(view, "clear");
    if (!entries)
        return false;
    entries->Clear(true, notify);
    return true;
}

int32_t getLength(const ControlView* view)
{
    const StringListControlData* entries = list(view, "getLength");
    // The 0 for a missing list also makes select treat every index as past the end.
    return entries ? entries->Length() : 0;
}

int32_t getSelection(const ControlView* view)
{
    const DropDownListController* control = controller(view, "getSelection");
    // The 0 given without a controller is also the first entry's index, so a caller that must tell
    // them apart checks the binding first, as getSelectionID does.
    return control ? control->GetSelected() : 0;
}

void select(const ControlView* view, int32_t index, bool notify)
{
    DropDownListController* control = controller(view, "select");
    if (!control)
        return;
    // Any negative index means "nothing": no entry below 0 is ever asked about.
    if (index < 0)
        index = -1;
    // With three entries, 2 stays and 3 becomes -1. This has to come before the comparison below,
    // so that an index out of range counts as the same request as "nothing".
    if (index >= getLength(view))
        index = -1;
    if (control->GetSelected() == index)
        return;
    // -1 names no entry and is not asked about. Refusing a disabled entry leaves the earlier
    // selection standing.
    if (index != -1 && !control->IsItemEnabled(index))
        return;
    control->Select(index, true, notify);
}

void enableItem(const ControlView* view, int32_t index, bool enable, bool notify)
{
    DropDownListController* control = controller(view, "enableItem");
    if (!control)
        return;
    // The index reaches the controller as given, without the range handling of select, so callers
    // pass the index of an existing entry.
    const bool enabled = control->IsItemEnabled(index);
    if (enable && !enabled)
        control->EnableItem(index, true, notify);
    else if (!enable && enabled)
        control->DisableItem(index, true, notify);
}

} // namespace inKOVAWidgetLocal::dropDown

void inKOVADropDownListWidget::addString(const std::wstring& text, bool notify)
{
    inKOVAWidgetLocal::dropDown::addString(fControlView, text, notify);
}

void inKOVADropDownListWidget::clear(bool notify)
{
    inKOVAWidgetLocal::dropDown::clear(fControlView, notify);
}

int32_t inKOVADropDownListWidget::getLength() const
{
    return inKOVAWidgetLocal::dropDown::getLength(fControlView);
}

int32_t inKOVADropDownListWidget::getSelection() const
{
    return inKOVAWidgetLocal::dropDown::getSelection(fControlView);
}

void inKOVADropDownListWidget::select(int32_t index, bool notify)
{
    inKOVAWidgetLocal::dropDown::select(fControlView, index, notify);
}

void inKOVADropDownListWidget::select(const std::wstring& text, bool notify)
{
    if (!fControlView || text == getString())
        return;
    const host::ui::StringListControlData* entries = inKOVAWidgetLocal::dropDown::list(fControlView, "select");
    if (!entries)
        return;
    // A text not in the list gives a negative index, which clears the selection; selectByID, by
    // contrast, keeps the selection for an unknown ID.
    select(entries->GetIndex(inKOVAWidgetLocal::toHost(text)), notify);
}

void inKOVADropDownListWidget::enableItem(int32_t index, bool enable, bool notify)
{
    inKOVAWidgetLocal::dropDown::enableItem(fControlView, index, enable, notify);
}

void inKOVADropDownListWithIDWidget::addString(const std::wstring& text, const std::wstring& id, bool notify)
{
    // The pair follows only an entry the host list took, so entry i stays the list's entry i.
    if (inKOVAWidgetLocal::dropDown::addString(fControlView, text, notify))
        fEntries.emplace_back(text, id);
}

void inKOVADropDownListWithIDWidget::clear(bool notify)
{
    // The pairs go only when the host list was cleared too; a clear on an unbound wrapper leaves
    // both as they are, still in step.
    if (inKOVAWidgetLocal::dropDown::clear(fControlView, notify))
        fEntries.clear();
}

int32_t inKOVADropDownListWithIDWidget::getLength() const
{
    return inKOVAWidgetLocal::dropDown::getLength(fControlView);
}

int32_t inKOVADropDownListWithIDWidget::getSelection() const
{
    return inKOVAWidgetLocal::dropDown::getSelection(fControlView);
}

void inKOVADropDownListWithIDWidget::select(int32_t index, bool notify)
{
    inKOVAWidgetLocal::dropDown::select(fControlView, index, notify);
}

void inKOVADropDownListWithIDWidget::enableItem(int32_t index, bool enable, bool notify)
{
    inKOVAWidgetLocal::dropDown::enableItem(fControlView, index, enable, notify);
}

std::wstring inKOVADropDownListWithIDWidget::getSelectionID() const
{
    // Unbound, nothing is selected: the entries kept from an earlier binding name no choice.
    if (!fControlView)
        return {};
    // Going through uint32_t turns a negative selection into a huge index: -1 becomes 4294967295,
    // so the one comparison below rejects both "nothing selected" and an index past the pairs.
    const auto selection = static_cast<size_t>(static_cast<uint32_t>(getSelection()));
    return selection < fEntries.size() ? fEntries[selection].second : std::wstring();
}

void inKOVADropDownListWithIDWidget::selectByID(const std::wstring& id, bool notify)
{
    // With nothing selected the current ID is empty, so asking for an empty ID then does nothing.
    if (!fControlView || id == getSelectionID())
        return;
    for (size_t i = 0; i < fEntries.size(); ++i) {
        if (fEntries[i].second == id) {
            // The pair's position is the host list's index, which is what makes this call right.
            // The search ends at the first match even if select refuses it as disabled; a later
            // entry with the same ID is not tried.
            select(static_cast<int32_t>(i), notify);
            return;
        }
    }
}

// ---- Tree views ----

void inKOVATreeViewWidget::getSelectedNodes(host::ui::NodeIDList& nodes) const
{
    // The list is also left as passed when the widget has no controller, so callers should hand in
    // an empty one.
    if (const auto* controller = queryBound<host::ui::TreeViewController>(GOX_SITE, "tvc"))
        controller->GetSelectedItems(nodes);
}

void inKOVATreeViewWidget::deselectAll(bool notify)
{
    if (auto* controller = queryBound<host::ui::TreeViewController>(GOX_SITE, "tvc"))
        controller->DeselectAll(true, notify);
}

void inKOVATreeViewWidget::emptyTree()
{
    if (auto* mgr = queryBound<host::ui::TreeViewMgr>(GOX_SITE, "treeViewMgr"))
        mgr->ClearTree(true);
}

void inKOVATreeViewWidget::changeRoot(bool rebuild)
{
    if (auto* mgr = queryBound<host::ui::TreeViewMgr>(GOX_SITE, "treeViewMgr"))
        mgr->ChangeRoot(rebuild);
}

void inKOVATreeViewWidget::refreshNode(const host::ui::NodeID& node)
{
    if (auto* mgr = queryBound<host::ui::TreeViewMgr>(GOX_SITE, "treeViewMgr"))
        mgr->NodeChanged(node, true);
}

void inKOVATreeViewWidget::showNode(const host::ui::NodeID& node)
{
    if (auto* mgr = queryBound<host::ui::TreeViewMgr>(GOX_SITE, "treeViewMgr"))
        mgr->ScrollToNode(node, host::ui::ScrollPosition::kCentred);
}

void inKOVATreeViewWidget::fullyExpandTree()
{
    // Rebuilds the rows from the hierarchy adapter first, so that the expansion starts from the
    // present nodes. This has already happened if the check below returns early.
    changeRoot(true);
    auto* mgr = queryBound<host::ui::TreeViewMgr>(GOX_SITE, "treeViewMgr");
    const auto* adapter = queryBound<host::ui::TreeViewHierarchyAdapter>(GOX_SITE, "tvha");
    if (!mgr || !adapter)
        return;
    mgr->ExpandNode(adapter->GetRootNode(), true);
    // The root has no row of its own: the levels it opened show once the rows are made again.
    mgr->ChangeRoot(true);
}

// The path holds child indexes counted from the root. For {2, 0, 4} the loop opens the root's
// child 2 and then that node's child 0; child 4 of the latter is shown but not expanded itself.
// For {3} the loop does not run.
void inKOVATreeViewWidget::showObject(const goxIntPath& path, bool notify, bool select)
{
    // An empty path would mean the root, which has no row to show, and path.back() below needs at
    // least one element.
    if (path.empty() || !fControlView)
        return;
    auto* controller = queryBound<host::ui::TreeViewController>(GOX_SITE, "treeViewController");
    if (!controller)
        return;
    auto* mgr = queryBound<host::ui::TreeViewMgr>(GOX_SITE, "treeViewMgr");
    const auto* adapter = queryBound<host::ui::TreeViewHierarchyAdapter>(GOX_SITE, "hierAdaptor");
    if (!mgr || !adapter)
        return;
    host::ui::NodeID node = adapter->GetRootNode();
    if (!node.IsValid()) {
        goxAssert::method(GOX_SITE, "(theNode != 0)");
        return;
    }
    // Written as depth + 1 < size to leave out the last index, which is the target and not an
    // ancestor.
    for (size_t depth = 0; depth + 1 < path.size(); ++depth) {
        host::ui::NodeID child = adapter->GetNthChild(node, path[depth]);
        if (!child.IsValid()) {
            goxAssert::method(GOX_SITE, "(theChild != 0)");
            return;
        }
        if (!inKOVAUIIntNodeID::of(child)) {
            goxAssert::method(GOX_SITE, "(childNode != 0)");
            return;
        }
        if (!mgr->IsNodeExpanded(child))
            mgr->ExpandNode(child, false);
        // Done at each level before going down, whether or not the node had to be expanded just
        // now.
        mgr->RefreshVisibleNodeWidgets();
        node = std::move(child);
    }
    node = adapter->GetNthChild(node, path.back());
    if (!node.IsValid()) {
        goxAssert::method(GOX_SITE, "(theNode != 0)");
        return;
    }
    // A node that already has a row widget is not scrolled, so the tree does not jump when the
    // target is on screen.
    if (!mgr->QueryWidgetFromNode(node))
        mgr->ScrollToNode(node, host::ui::ScrollPosition::kCentred);
    if (select && !controller->IsSelected(node)) {
        // The old selection is cleared without notifying, so observers hear at most of the new
        // one, and of that only when notify is set.
        controller->DeselectAll(true, false);
        controller->Select(node, true, notify);
    }
}
