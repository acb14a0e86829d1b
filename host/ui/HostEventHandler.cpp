/*
 * Turns a user's clicks, typing and choices into changes of the widget's data or its tree. Each
 * event method first refuses a widget the user cannot reach, then goes by the widget's kind. One
 * that answers true has marked the event handled; one that answers false has not. Buttons, check
 * boxes and radio buttons take two calls: the press only highlights, and the release does the
 * work.
 */
#include "host/ui/HostEventHandler.h"

#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"

namespace host::ui {

namespace {

// A click on a row's expander opens or closes the row's node.
bool hostToggleTreeNode(Widget* expander, Event* event)
{
    // The expander carries no node itself: the row around it names the node, and the tree around
    // the row holds the manager that opens and closes it.
    Widget* row = rowOf(expander);
    Widget* tree = treeOf(row);
    const auto* data = row ? row->query<NodeIDData>() : nullptr;
    auto* mgr = tree ? tree->query<TreeViewMgr>() : nullptr;
    if (!data || !mgr)
        return false;
    event->SetHandled();
    // The node is copied: closing or opening may refill the row that holds it.
    const NodeID node = data->Get();
    if (mgr->IsNodeExpanded(node))
        mgr->CollapseNode(node);
    else
        mgr->ExpandNode(node);
    return true;
}

// A click anywhere else in a row selects its node (with Shift, the rows from the last one clicked).
bool hostSelectTreeRow(Widget* widget, Event* event)
{
    Widget* row = rowOf(widget);
    Widget* tree = treeOf(row);
    const auto* data = row ? row->query<NodeIDData>() : nullptr;
    auto* controller = tree ? tree->query<TreeViewController>() : nullptr;
    if (!data || !controller)
        return false;
    event->SetHandled();
    // Observers told of the change may rebuild the tree: nothing of the row is used after this.
    const NodeID node = data->Get();
    controller->userSelect(node, event->ShiftKeyDown(), event->CommandKeyDown());
    return true;
}

} // namespace

bool HostEventHandler::LButtonDn(Event* event)
{
    Widget* widget = GetWidget();
    if (!userCanReach(widget))
        return false;
    const WidgetKind kind = widget->kind();
    if (kind == WidgetKind::Expander)
        return hostToggleTreeNode(widget, event);
    // Any other kind, such as a static text, counts as part of a tree row. Outside a tree no row
    // data is found, and the event is left unhandled.
    if (kind != WidgetKind::Button && kind != WidgetKind::CheckBox && kind != WidgetKind::RadioButton)
        return hostSelectTreeRow(widget, event);
    widget->query<ControlView>()->SetHilite(true);
    event->SetHandled();
    return true;
}

bool HostEventHandler::LButtonUp(Event* event)
{
    Widget* widget = GetWidget();
    if (!userCanReach(widget))
        return false;
    auto* view = widget->query<ControlView>();
    switch (widget->kind()) {
    case WidgetKind::Button:
        // The highlight of the press goes even when the widget has no data to act on.
        view->SetHilite(false);
        if (auto* data = widget->query<BooleanControlData>()) {
            event->SetHandled();
            data->press();
            return true;
        }
        return false;
    case WidgetKind::CheckBox:
        view->SetHilite(false);
        if (auto* data = widget->query<TriStateControlData>()) {
            event->SetHandled();
            // A click moves between two states only: a selected box is cleared, and one in any
            // other state becomes selected.
            data->SetState(data->IsSelected() ? kUnselected : kSelected);
            return true;
        }
        return false;
    case WidgetKind::RadioButton:
        view->SetHilite(false);
        if (auto* data = widget->query<TriStateControlData>()) {
            event->SetHandled();
            // A click on a radio button can only select it, never clear it.
            data->Select();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool HostEventHandler::KeyDown(Event* event)
{
    Widget* widget = GetWidget();
    if (!userCanReach(widget) || (widget->kind() != WidgetKind::EditBox && widget->kind() != WidgetKind::NumberEdit))
        return false;
    const auto* attributes = widget->query<EditBoxAttributes>();
    auto* text = widget->query<TextControlData>();
    // Without edit box attributes the text counts as writable.
    if (!text || (attributes && attributes->GetReadOnlyAttr()))
        return false;
    event->SetHandled();
    text->userEdit(event->GetText());
    return true;
}

bool HostEventHandler::ControlCmd(Event* event)
{
    Widget* widget = GetWidget();
    if (!userCanReach(widget))
        return false;
    if (widget->kind() == WidgetKind::DropDown) {
        auto* controller = widget->query<DropDownListController>();
        const auto* list = widget->query<StringListControlData>();
        const int32_t index = event->GetIndex();
        // With 3 entries, -1 to 2 are accepted. -1 stands for no entry, so the test for a disabled
        // item below passes it over.
        if (!controller || !list || index < -1 || index >= list->Length())
            return false;
        if (index >= 0 && !controller->IsItemEnabled(index))
            return false;
        event->SetHandled();
        controller->Select(index);
        return true;
    }
    if (widget->kind() == WidgetKind::ScrollBar) {
        if (auto* counter = widget->query<CounterControlData>()) {
            event->SetHandled();
            // For a scroll bar the event's index is the new value itself.
            counter->SetValue(event->GetIndex());
            return true;
        }
    }
    return false;
}

bool HostEventHandler::CanHaveKeyFocus()
{
    const Widget* widget = GetWidget();
    // The kind alone decides here; whether the widget can be reached or is read-only is checked in
    // KeyDown.
    return widget && (widget->kind() == WidgetKind::EditBox || widget->kind() == WidgetKind::NumberEdit);
}

} // namespace host::ui
