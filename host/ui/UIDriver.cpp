/*
 * Plays the user against the widget toolkit: it turns a click, typed text or a drag into events
 * for widget handlers, and answers dialogs, alerts and choosers from queues filled beforehand. A
 * WidgetDriver finds a widget below its root, notes the action in the shared transcript and
 * dispatches the event with its own Shift and Command flags set on the session meanwhile. When a
 * modal dialog opens, runModal takes the oldest Steps queued for its resource and runs them
 * through a new WidgetDriver. Queues must be filled before the code that asks runs, since an empty
 * one leads to a failure, a default or a cancel, not to a wait.
 */
#include "host/ui/UIDriver.h"

#include <cstdio>
#include <iostream>

#include "host/HostText.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "host/ui/EventCycles.h"
#include "host/ui/Menus.h"
#include "host/ui/Selection.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"

namespace host::ui {

std::string widgetIDText(WidgetID id)
{
    // A 32-bit ID needs at most 11 bytes here: "0x", eight hex digits and the terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%x", id);
    return buffer;
}

std::string utf8(const std::u16string& text)
{
    return HostText::toUTF8(text);
}

namespace {

std::string quotedUI(const std::u16string& text)
{
    return "'" + HostText::toUTF8(text) + "'";
}

// The innermost visible widget whose frame holds the point (window coordinates); later children
// lie on top of earlier ones.
Widget* widgetAtPoint(Widget* widget, const PMPoint& global)
{
    const auto* view = widget->query<ControlView>();
    // A hidden widget, or one without a view, takes its whole subtree out of the search.
    if (!view || !view->IsVisible(false))
        return nullptr;
    // Children are tried before this widget's own frame is tested, so a child that sticks out of
    // its parent can still be hit.
    const auto& children = widget->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Widget* found = widgetAtPoint(it->get(), global))
            return found;
    // Only the frame's size is used; its place in the window comes from globalTopLeft. The right
    // and bottom edges are excluded: with origin x 10 and width 20, x from 10 up to but not
    // including 30 is inside, so neighbours that share an edge do not both claim it.
    const PMPoint origin = view->globalTopLeft();
    const PMRect& frame = view->GetFrame();
    const bool inside = global.x >= origin.x && global.x < origin.x + frame.Width() && global.y >= origin.y &&
                        global.y < origin.y + frame.Height();
    return inside ? widget : nullptr;
}

// The centre in the widget's own coordinates, as send() expects: a frame of 80 by 20 gives (40,
// 10) wherever it stands. The widget must not be null; without a view the result is a default
// point.
PMPoint centreOf(const Widget* widget)
{
    const auto* view = widget->query<ControlView>();
    return view ? PMPoint{view->GetFrame().Width() / 2, view->GetFrame().Height() / 2} : PMPoint{};
}

} // namespace

// ---- Acting on a dialog or panel ----

WidgetDriver::WidgetDriver(Widget* root, std::string name) : fRoot(root), fName(std::move(name)) {}

// The resource number serves as the name, so the transcript lines of dialog 2350 start with "2350:
// ".
WidgetDriver::WidgetDriver(Dialog& dialog)
    : fRoot(dialog.GetWidget()), fName(std::to_string(dialog.resource().id))
{
}

// Gives null for a null root, for the invalid ID (which is never searched for) and for an ID that
// is not found. The actions below turn that null into a refusal.
Widget* WidgetDriver::widget(WidgetID id) const
{
    return fRoot && id != kInvalidWidgetID ? fRoot->findWidget(id) : nullptr;
}

Dialog* WidgetDriver::dialog() const
{
    return fRoot ? fRoot->query<Dialog>() : nullptr;
}

// Builds one event and hands it to the nearest handler at or above the target. True when the
// handler says so or when the event itself was marked handled; a null target is refused before any
// session state is touched.
bool WidgetDriver::send(Widget* target, EventType type, const PMPoint& local, const std::u16string& text,
                        int32_t index)
{
    if (!target)
        return false;
    Event event;
    event.fType = type;
    event.fLocal = local;
    // The event carries the point twice: local (1, 1) in a widget whose origin is (100, 50) gives
    // global (101, 51).
    const auto* view = target->query<ControlView>();
    const PMPoint origin = view ? view->globalTopLeft() : PMPoint{};
    event.fGlobal = {origin.x + local.x, origin.y + local.y};
    event.fText = text;
    event.fIndex = index;
    Session& session = Session::current();
    // The old flags are kept and put back rather than cleared, because sends can nest: a handler
    // may open a modal dialog whose steps send events with other flags, and the outer event must
    // find its own flags again afterwards.
    const bool shiftBefore = session.shiftKeyDown();
    const bool commandBefore = session.commandKeyDown();
    session.setShiftKeyDown(fShift);
    session.setCommandKeyDown(fCommand);
    DialogMgr::current().enter();
    bool handled = false;
    // The widget's own handler sees the event first; a widget without one leaves it to its parent.
    for (Widget* at = target; at; at = at->parent()) {
        // The search stops at the first handler even if it refuses the event, so a refusal does
        // not travel on to the parent. When a parent's handler is used, fLocal is still relative
        // to the original target.
        if (auto* handler = at->query<EventHandler>()) {
            handled = handler->dispatch(&event);
            break;
        }
    }
    DialogMgr::current().leave();
    session.setShiftKeyDown(shiftBefore);
    session.setCommandKeyDown(commandBefore);
    return handled || event.handled();
}

// A double click is four events: down, up, double-click, up. The click counts as taken if at least
// one of them was.
bool WidgetDriver::sendClick(Widget* target, const PMPoint& local, bool twice)
{
    bool taken = send(target, EventType::LButtonDn, local);
    // The send stands left of the || on purpose: the other way round, a press that was taken would
    // skip the release.
    taken = send(target, EventType::LButtonUp, local) || taken;
    if (twice) {
        taken = send(target, EventType::ButtonDblClk, local) || taken;
        taken = send(target, EventType::LButtonUp, local) || taken;
    }
    return taken;
}

namespace {

// Notes an action before it happens (what it sets off comes after it) and how it ended after.
class ActionNote {
public:
    // The index of the line is kept because the action may add more lines before it ends; the
    // refusal still has to land on this one.
    ActionNote(const std::string& name, const std::string& what)
        : fLine(UIDriver::current().note(name + ": " + what)) {}
    // Hands the result back unchanged so that callers can return it directly. A refused click
    // reads "2350: click 0xa7be0 (refused)".
    bool done(bool taken)
    {
        if (!taken)
            UIDriver::current().amend(fLine, " (refused)");
        return taken;
    }

private:
    size_t fLine;
};

} // namespace

bool WidgetDriver::type(WidgetID id, const std::u16string& text)
{
    // What is typed into a password box is masked, as the box shows it.
    ActionNote note(fName, "type " + quotedUI(shownText(widget(id), text)) + " into " + widgetIDText(id));
    // The whole text travels in a single KeyDown event, not one event per character.
    return note.done(send(widget(id), EventType::KeyDown, {}, text));
}

bool WidgetDriver::click(WidgetID id)
{
    Widget* target = widget(id);
    ActionNote note(fName, "click " + widgetIDText(id) + (fShift ? " with Shift" : ""));
    // The null test must come first, as centreOf dereferences the widget. A missing widget is
    // therefore still noted, and marked as refused.
    return note.done(target && sendClick(target, centreOf(target), false));
}

bool WidgetDriver::doubleClick(WidgetID id)
{
    Widget* target = widget(id);
    ActionNote note(fName, "double-click " + widgetIDText(id));
    return note.done(target && sendClick(target, centreOf(target), true));
}

// Sends the press alone, with no release after it.
bool WidgetDriver::rightButtonDown(WidgetID id)
{
    Widget* target = widget(id);
    ActionNote note(fName, "right button down on " + widgetIDText(id));
    return note.done(target && send(target, EventType::RButtonDn, centreOf(target)));
}

// Sends the release alone, with no press before it.
bool WidgetDriver::leftButtonUp(WidgetID id)
{
    Widget* target = widget(id);
    ActionNote note(fName, "left button up on " + widgetIDText(id));
    return note.done(target && send(target, EventType::LButtonUp, centreOf(target)));
}

bool WidgetDriver::clickAt(const PMPoint& global)
{
    Widget* target = fRoot ? widgetAtPoint(fRoot, global) : nullptr;
    char where[64];
    std::snprintf(where, sizeof where, "click at (%g, %g)", global.x, global.y);
    ActionNote note(fName, std::string(where) + (target ? " on " + widgetIDText(target->GetWidgetID()) : ""));
    // Needed before the lines below, which dereference the target; the miss is still noted as
    // refused.
    if (!target)
        return note.done(false);
    const auto* view = target->query<ControlView>();
    // Turns the window point into the widget's own: (105, 60) on a widget at (100, 50) becomes (5,
    // 10). send() adds the origin again for the global point.
    const PMPoint origin = view ? view->globalTopLeft() : PMPoint{};
    return note.done(sendClick(target, {global.x - origin.x, global.y - origin.y}, false));
}

// The point goes to the widget as given and is not compared with its frame, so a click outside the
// frame can be played too.
bool WidgetDriver::clickAtLocal(WidgetID id, const PMPoint& local)
{
    Widget* target = widget(id);
    char where[64];
    std::snprintf(where, sizeof where, " at (%g, %g)", local.x, local.y);
    ActionNote note(fName, "click " + widgetIDText(id) + where);
    return note.done(target && sendClick(target, local, false));
}

namespace {

// Null when the tree is missing or has no TreeViewMgr; the row actions then report a refusal.
Widget* treeRowWidget(Widget* tree, int32_t row)
{
    const auto* mgr = tree ? tree->query<TreeViewMgr>() : nullptr;
    return mgr ? mgr->rowAt(row) : nullptr;
}

// "no row" stands both for a missing row and for a row widget without node data.
std::string treeRowText(Widget* row)
{
    const auto* data = row ? row->query<NodeIDData>() : nullptr;
    return data ? data->Get().describe() : std::string("no row");
}

} // namespace

bool WidgetDriver::clickRow(WidgetID tree, int32_t row)
{
    Widget* target = treeRowWidget(widget(tree), row);
    // The row is described before the click, so the transcript names what stood there when it was
    // pressed, even if the click changes the tree.
    ActionNote note(fName, "click row " + std::to_string(row) + " (" + treeRowText(target) + ") of " +
                               widgetIDText(tree) + (fShift ? " with Shift" : "") + (fCommand ? " with Command" : ""));
    return note.done(target && sendClick(target, {1, 1}, false));
}

bool WidgetDriver::clickExpander(WidgetID tree, int32_t row)
{
    Widget* target = treeRowWidget(widget(tree), row);
    ActionNote note(fName, "click the expander of row " + std::to_string(row) + " (" + treeRowText(target) + ") of " +
                               widgetIDText(tree));
    // Searched below this row only, so the same expander ID in other rows does not interfere. A
    // row without an expander is refused.
    Widget* expander = target ? target->findWidget(kTreeNodeExpanderWidgetID) : nullptr;
    return note.done(expander && sendClick(expander, centreOf(expander), false));
}

bool WidgetDriver::rightClickRow(WidgetID tree, int32_t row)
{
    Widget* target = treeRowWidget(widget(tree), row);
    ActionNote note(fName, "right button down on row " + std::to_string(row) + " (" + treeRowText(target) + ") of " +
                               widgetIDText(tree));
    return note.done(target && send(target, EventType::RButtonDn, {1, 1}));
}

DragOutcome WidgetDriver::drag(WidgetID source, const DropPlace& to)
{
    return dragFrom(widget(source), to, "drag " + widgetIDText(source));
}

DragOutcome WidgetDriver::dragRow(WidgetID tree, int32_t row, const DropPlace& to)
{
    Widget* treeWidget = widget(tree);
    Widget* target = treeRowWidget(treeWidget, row);
    const auto* controller = treeWidget ? treeWidget->query<TreeViewController>() : nullptr;
    const auto* node = target ? target->query<NodeIDData>() : nullptr;
    // A row that is already selected gets no press, which leaves a multiple selection as it is for
    // the drag. The press on an unselected row has no transcript line of its own, and its result
    // does not decide whether the drag goes on.
    if (controller && node && !controller->IsSelected(node->Get()))
        send(target, EventType::LButtonDn, {1, 1});
    return dragFrom(target, to, "drag row " + std::to_string(row) + " (" + treeRowText(target) + ") of " + widgetIDText(tree));
}

// Plays a whole drag in stages, each run only if the one before succeeded: the source agrees to
// start, adds content, the target accepts, the drop is processed. The outcome records how far it
// came.
DragOutcome WidgetDriver::dragFrom(Widget* from, const DropPlace& to, const std::string& what)
{
    std::string where;
    // A window takes precedence when the drop place names both a window and a widget.
    if (to.window) {
        const Database* document = to.window->document();
        where = "layout window of " + (document ? quotedUI(document->name()) : std::string("no document"));
    } else {
        where = to.widget ? widgetIDText(to.widget->GetWidgetID()) : std::string("nowhere");
    }
    char at[64];
    std::snprintf(at, sizeof at, " at (%g, %g)", to.point.x, to.point.y);
    const size_t line = UIDriver::current().note(fName + ": " + what + " to " + where + at + (fShift ? " with Shift" : ""));

    DragOutcome outcome;
    // A null, unreachable or source-less widget ends here with a default outcome, before any
    // session state is changed.
    auto* source = from && userCanReach(from) ? from->query<DragDropSource>() : nullptr;
    if (!source) {
        UIDriver::current().amend(line, ": no drag source");
        return outcome;
    }
    Session& session = Session::current();
    const bool shiftBefore = session.shiftKeyDown();
    session.setShiftKeyDown(fShift);

    Event event;
    event.fType = EventType::MouseDrag;
    event.fLocal = centreOf(from);
    const auto* fromView = from->query<ControlView>();
    const PMPoint fromOrigin = fromView ? fromView->globalTopLeft() : PMPoint{};
    event.fGlobal = {fromOrigin.x + event.fLocal.x, fromOrigin.y + event.fLocal.y};
    DragDropController& controller = DragDropController::current();
    DialogMgr::current().enter();
    outcome.started = source->WillDrag(&event);
    if (outcome.started) {
        // The drag is begun before the source adds its content, and the content is what the target
        // is asked about further down.
        controller.beginDrag();
        outcome.content = source->DoAddDragContent(&controller);
        // The outline is only recorded; a source without one can still drop.
        outcome.outline = source->DoMakeDragOutlineRegion() != nullptr;
    }
    if (outcome.content) {
        // The target: the window's layout view, made for the drag, or the widget.
        std::unique_ptr<Widget> layoutWidget = to.window ? makeLayoutWidget(to.window) : nullptr;
        // The layout widget is owned by this block, so the target pointer is valid for the
        // question and the drop but not after them.
        Widget* target = to.window ? layoutWidget.get() : to.widget;
        const auto* targetView = target ? target->query<ControlView>() : nullptr;
        // For a window the origin stays at zero and the drop point is used as it is; for a widget
        // the point is local and its origin is added.
        const PMPoint origin = targetView && !to.window ? targetView->globalTopLeft() : PMPoint{};
        outcome.mouse = {origin.x + to.point.x, origin.y + to.point.y};
        // Set before the helper is called, so that the controller already holds the drop point
        // when the target is asked.
        controller.setMouseLocation(outcome.mouse);
        auto* helper = target && userCanReach(target) ? target->query<DragDropTargetFlavorHelper>() : nullptr;
        auto* dropTarget = target ? target->query<DragDropTarget>() : nullptr;
        if (helper && dropTarget) {
            DataObjectIterator items(controller.dragItems());
            // With nothing to iterate, the helper gets null instead of an empty iterator.
            const DragDropTargetResponse response =
                helper->CouldAcceptTypes(dropTarget, items.size() ? &items : nullptr, source, &controller);
            outcome.accepted = response.CanDrop();
            outcome.dropBehavior = response.dropBehavior;
            if (outcome.accepted) {
                outcome.result = helper->ProcessDragDropCommand(dropTarget, &controller, kDragDropDropCommand);
                // Says that the drop was processed, not that it succeeded; that is in the result.
                outcome.dropped = true;
            }
        }
    }
    DialogMgr::current().leave();
    session.setShiftKeyDown(shiftBefore);
    UIDriver::current().amend(line, ": " + outcome.describe());
    return outcome;
}

bool WidgetDriver::select(WidgetID id, int32_t index)
{
    Widget* target = widget(id);
    std::string what = "select " + std::to_string(index) + " in " + widgetIDText(id);
    // The entry's text makes a clearer transcript line, but -1 (none) has no text and a scroll bar
    // has no list, so those keep the bare number.
    if (const auto* list = target ? target->query<StringListControlData>() : nullptr; list && index >= 0)
        what = "select " + quotedUI(list->GetString(index)) + " in " + widgetIDText(id);
    ActionNote note(fName, what);
    return note.done(target && send(target, EventType::ControlCmd, centreOf(target), {}, index));
}

bool WidgetDriver::selectText(WidgetID id, const std::u16string& entry)
{
    Widget* target = widget(id);
    const auto* list = target ? target->query<StringListControlData>() : nullptr;
    const int32_t index = list ? list->GetIndex(entry) : -1;
    // Also reached when the widget is missing or has no list. In the other case select() writes
    // the note, so one choice gives one line.
    if (index < 0) {
        ActionNote note(fName, "select " + quotedUI(entry) + " in " + widgetIDText(id) + ": no such entry");
        return note.done(false);
    }
    return select(id, index);
}

bool WidgetDriver::pressOK()
{
    // Checked here only to give the reason in the transcript; click() would refuse a missing
    // button as well.
    if (!widget(kOKButtonWidgetID)) {
        ActionNote note(fName, "press OK: no OK button");
        return note.done(false);
    }
    return click(kOKButtonWidgetID);
}

bool WidgetDriver::cancel()
{
    if (widget(kCancelButton_WidgetID))
        return click(kCancelButton_WidgetID);
    Dialog* open = dialog();
    // Nothing is noted when there is no open dialog to close, for instance for a panel.
    if (!open || !open->IsOpen())
        return false;
    UIDriver::current().note(fName + ": close the window");
    DialogMgr::current().enter();
    open->processCancel();
    DialogMgr::current().leave();
    // True means that the cancel was passed on to the dialog, not that the dialog has closed.
    return true;
}

std::u16string WidgetDriver::text(WidgetID id) const
{
    Widget* target = widget(id);
    const auto* data = target ? target->query<TextControlData>() : nullptr;
    // Masked in the same way as in type(), so a password box does not give its content away here.
    return data ? shownText(target, data->GetString()) : std::u16string();
}

// A text value is preferred to a counter's. Zero is also the answer for a missing widget or one
// with neither, so check for the widget first where that matters.
double WidgetDriver::value(WidgetID id) const
{
    Widget* target = widget(id);
    if (const auto* number = target ? target->query<TextValue>() : nullptr)
        return number->GetTextValue();
    if (const auto* counter = target ? target->query<CounterControlData>() : nullptr)
        return counter->GetValue();
    return 0;
}

// The three-state data is asked first because it can hold more than on and off; a plain button is
// mapped to kSelected or kUnselected. A missing widget reads as unselected.
int32_t WidgetDriver::state(WidgetID id) const
{
    Widget* target = widget(id);
    if (const auto* box = target ? target->query<TriStateControlData>() : nullptr)
        return box->GetState();
    if (const auto* button = target ? target->query<BooleanControlData>() : nullptr)
        return button->IsSelected() ? kSelected : kUnselected;
    return kUnselected;
}

int32_t WidgetDriver::selection(WidgetID id) const
{
    Widget* target = widget(id);
    const auto* controller = target ? target->query<DropDownListController>() : nullptr;
    return controller ? controller->GetSelected() : -1;
}

// In list order, so a position in the result is the index that select() takes.
std::vector<std::u16string> WidgetDriver::entries(WidgetID id) const
{
    std::vector<std::u16string> out;
    Widget* target = widget(id);
    if (const auto* list = target ? target->query<StringListControlData>() : nullptr)
        for (int32_t i = 0; i < list->Length(); ++i)
            out.push_back(list->GetString(i));
    return out;
}

bool WidgetDriver::entryEnabled(WidgetID id, int32_t index) const
{
    Widget* target = widget(id);
    const auto* controller = target ? target->query<DropDownListController>() : nullptr;
    return controller && controller->IsItemEnabled(index);
}

// A missing widget counts as disabled, and in visible() as hidden.
bool WidgetDriver::enabled(WidgetID id) const
{
    Widget* target = widget(id);
    const auto* view = target ? target->query<ControlView>() : nullptr;
    return view && view->IsEnabled(true);
}

bool WidgetDriver::visible(WidgetID id) const
{
    Widget* target = widget(id);
    const auto* view = target ? target->query<ControlView>() : nullptr;
    return view && view->IsVisible(true);
}

// ---- Steps ----

Steps& Steps::type(WidgetID id, const std::u16string& text)
{
    // Captured by value, here and in the steps below, because the step runs only when the dialog
    // opens, long after the arguments are gone. The result is dropped: a refused step shows in the
    // transcript but does not stop the next ones.
    return run([id, text](WidgetDriver& user) { user.type(id, text); });
}

Steps& Steps::click(WidgetID id)
{
    return run([id](WidgetDriver& user) { user.click(id); });
}

Steps& Steps::doubleClick(WidgetID id)
{
    return run([id](WidgetDriver& user) { user.doubleClick(id); });
}

Steps& Steps::select(WidgetID id, int32_t index)
{
    return run([id, index](WidgetDriver& user) { user.select(id, index); });
}

Steps& Steps::selectText(WidgetID id, const std::u16string& entry)
{
    return run([id, entry](WidgetDriver& user) { user.selectText(id, entry); });
}

Steps& Steps::shift(bool down)
{
    // Takes effect at its place in the queue and holds until a later shift(false). Each opening
    // has its own WidgetDriver, so Shift starts up again in the next dialog.
    return run([down](WidgetDriver& user) { user.setShift(down); });
}

Steps& Steps::pressOK()
{
    return run([](WidgetDriver& user) { user.pressOK(); });
}

Steps& Steps::cancel()
{
    return run([](WidgetDriver& user) { user.cancel(); });
}

Steps& Steps::run(Step step)
{
    // The other builders all end here, so steps run in the order they were written.
    fSteps.push_back(std::move(step));
    return *this;
}

// ---- The driver ----

UIDriver& UIDriver::current()
{
    Session::current();  // made first, so that it goes last
    static UIDriver driver;
    return driver;
}

Steps& UIDriver::when(ResourceID id)
{
    // A deque, because adding at its end leaves references to earlier entries valid: the Steps
    // returned for one opening can still be extended after the next is queued, until runModal
    // takes it out.
    auto& queue = fQueued[id];
    queue.emplace_back(id);
    return queue.back();
}

bool UIDriver::hasStepsFor(ResourceID id) const
{
    auto found = fQueued.find(id);
    // The emptiness test matters: once its openings are used up, a resource keeps an empty queue
    // in the map.
    return found != fQueued.end() && !found->second.empty();
}

void UIDriver::runModal(Dialog& dialog)
{
    const ResourceID id = dialog.resource().id;
    if (!hasStepsFor(id)) {
        fail("modal " + dialog.describe() + " opened with no steps queued for resource " + std::to_string(id) +
             "; cancelled");
        dialog.processCancel();
        return;
    }
    // Taken out of the queue before the steps run, so that a step which opens the same resource
    // again gets the next set and not this one.
    const Steps steps = std::move(fQueued[id].front());
    fQueued[id].pop_front();
    WidgetDriver user(dialog);
    for (const Step& step : steps.steps()) {
        // A step such as OK may close the dialog; the steps after it are then dropped without a
        // failure.
        if (!dialog.IsOpen())
            break;
        step(user);
    }
    if (dialog.IsOpen()) {
        fail("modal " + dialog.describe() + " still open after its steps; cancelled");
        dialog.processCancel();
    }
}

void UIDriver::answerAlert(int button)
{
    // Kept in the session's queue, not here, so reset() below does not drop it.
    Session::current().queueAnswer(button);
}

void UIDriver::answerChooser(std::optional<std::string> path)
{
    fChoices.push_back(std::move(path));
}

// False both for an empty queue and for a queued cancel, and neither is a failure. The path is
// written only when the answer is true.
bool UIDriver::takeChooserAnswer(std::string& path)
{
    if (fChoices.empty())
        return false;
    std::optional<std::string> choice = std::move(fChoices.front());
    fChoices.pop_front();
    if (!choice)
        return false;
    path = *choice;
    return true;
}

void UIDriver::fail(const std::string& message)
{
    // Recorded and noted before the handler is called, so the failure is kept even if the handler
    // throws.
    fFailures.push_back(message);
    note("FAILED: " + message);
    if (fOnFailure)
        fOnFailure(message);
    else
        std::cerr << "UI driver: " << message << "\n";
}

void UIDriver::queueEvent(const std::string& what, std::function<void()> step)
{
    fEvents.emplace_back(what, std::move(step));
}

bool UIDriver::runEventCycle()
{
    if (fEvents.empty()) {
        fail("an event cycle ran with no event step queued: the waiting loop ends");
        return false;
    }
    // Moved out and removed before it runs, so the step may itself queue events or run another
    // cycle.
    auto [what, step] = std::move(fEvents.front());
    fEvents.pop_front();
    note("event cycle: " + what);
    // An empty function is allowed: the cycle is noted and counts as run.
    if (step)
        step();
    return true;
}

// Line indexes given out by note() lose their meaning here; amend() ignores those past the end.
void UIDriver::reset()
{
    fQueued.clear();
    fChoices.clear();
    fEvents.clear();
    fFailures.clear();
    fTranscript.clear();
}

// ---- Alerts, questions, choosers ----

namespace {

AlertKind kindOfIcon(AlertIcon icon)
{
    switch (icon) {
    case AlertIcon::Stop: return AlertKind::Error;
    case AlertIcon::Caution: return AlertKind::Warning;
    case AlertIcon::Question: return AlertKind::Question;
    case AlertIcon::Note:
    case AlertIcon::None: return AlertKind::Information;
    }
    // Reached only by a number outside the enumerators that was cast to AlertIcon.
    return AlertKind::Information;
}

// Two buttons give "[OK|Cancel]", none gives "[]". The choosers use it for their details too.
std::string buttonList(const std::vector<std::u16string>& buttons)
{
    std::string out = "[";
    for (size_t i = 0; i < buttons.size(); ++i)
        out += (i ? "|" : "") + HostText::toUTF8(buttons[i]);
    return out + "]";
}

// Answers are 1-based: 3 for two buttons is a failure and yields the default. The default is
// returned unchecked, so the caller must have brought it into range.
int answerWithin(int answer, int count, int defaultButton, const std::string& what)
{
    if (answer >= 1 && answer <= count)
        return answer;
    UIDriver::current().fail("answer " + std::to_string(answer) + " for " + what + " with " + std::to_string(count) +
                             " buttons; the default taken");
    return defaultButton;
}

} // namespace

int Alerts::ModalAlert(const std::u16string& text, const std::vector<std::u16string>& buttons, int defaultButton,
                       AlertIcon icon)
{
    std::vector<std::u16string> shown = buttons;
    if (shown.empty())
        shown.push_back(u"OK");
    if (shown.size() > 3)
        shown.resize(3);
    const int count = static_cast<int>(shown.size());
    // Must follow the cut to three buttons: four buttons with default 4 leave a count of 3, and
    // the default becomes 1.
    if (defaultButton < 1 || defaultButton > count)
        defaultButton = 1;
    Session& session = Session::current();
    const std::string what = "alert " + quotedUI(text);
    const int answer = answerWithin(session.answerFor(kindOfIcon(icon), text, shown, defaultButton), count, defaultButton, what);
    // The record and the transcript hold the buttons as shown, after the cut, and the answer after
    // its range check.
    session.recordAlert({kindOfIcon(icon), text, shown, answer});
    UIDriver::current().note(what + " " + buttonList(shown) + " -> " + std::to_string(answer));
    return answer;
}

int Alerts::ModalQuestion(const std::u16string& text, const std::vector<std::u16string>& buttons, int defaultButton)
{
    // Buttons and default go to the session as given, without the limits ModalAlert applies; only
    // the transcript line is added here.
    const int answer = Session::current().askQuestion(text, buttons, defaultButton);
    UIDriver::current().note("question " + quotedUI(text) + " " + buttonList(buttons) + " -> " + std::to_string(answer));
    return answer;
}

namespace {

// The common path of the three choosers. The record reuses the alert's fields: the details stand
// in place of the buttons, and the answer is 1 for a chosen path and 0 for a cancel.
bool runChooser(const std::string& kind, const std::u16string& title, const std::vector<std::u16string>& details,
                std::string& path)
{
    const bool chosen = UIDriver::current().takeChooserAnswer(path);
    Session::current().recordAlert({AlertKind::Chooser, title, details, chosen ? 1 : 0});
    UIDriver::current().note(kind + " chooser " + quotedUI(title) + " " + buttonList(details) + " -> " +
                             (chosen ? path : std::string("cancelled")));
    return chosen;
}

std::vector<std::u16string> filterTexts(const std::vector<FileFilter>& filters)
{
    std::vector<std::u16string> out;
    // The extension comes without its dot: "txt" with the description "Text" gives "Text (*.txt)".
    for (const auto& filter : filters)
        out.push_back(filter.description + u" (*." + filter.extension + u")");
    return out;
}

} // namespace

bool Alerts::ChooseSaveFile(const std::u16string& title, const std::u16string& defaultName,
                            const std::vector<FileFilter>& filters, std::string& path)
{
    // The default name comes first, then the filters. It is only shown and recorded; the path
    // comes from the queued answer alone.
    std::vector<std::u16string> details{defaultName};
    for (const auto& text : filterTexts(filters))
        details.push_back(text);
    return runChooser("save file", title, details, path);
}

bool Alerts::ChooseFolder(const std::u16string& title, std::string& path)
{
    return runChooser("folder", title, {}, path);
}

bool Alerts::ChooseDocument(const std::u16string& title, const std::vector<FileFilter>& filters, std::string& path)
{
    return runChooser("document", title, filterTexts(filters), path);
}

void resetToolkit(bool forgetModules)
{
    // Dialogs and panels go first, ahead of the widget classes and layouts that modules
    // registered.
    DialogMgr::current().reset();
    PanelMgr::current().reset();
    UIDriver::current().reset();
    ActionManager::current().GetMenuManager().dismiss();
    DragDropController::current().beginDrag();
    // Needed before modules unload, since what they registered must not outlive their code.
    // Without it these registrations stay and only the state of the running session is dropped.
    if (forgetModules) {
        ActionManager::current().reset();
        WidgetClasses::current().forgetModuleClasses();
        SelectionBosses::current().forgetModuleInterfaces();
        EventCycles::current().reset();
        DragDropController::current().reset();
        DataExchangeHandlers::current().forgetModuleFlavors();
        Layouts::current().clear();
    }
}

} // namespace host::ui
