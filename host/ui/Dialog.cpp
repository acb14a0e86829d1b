/*
 * Runs dialogs and palette panels from layout to closing. DialogMgr builds a window widget around
 * the panel and owns it; Dialog::Open fills the fields, attaches the observers and, for a modal
 * dialog, hands control to the driver. A button press reaches CDialogObserver::Update, which
 * passes it to the Dialog, and the Dialog consults its controller and closes. Closed windows stay
 * in memory until purgeClosed runs with no dialog still inside Open. PanelMgr does the same
 * attaching and detaching for panels, but keeps a hidden panel for its next showing.
 */
#include "host/ui/Dialog.h"

#include <algorithm>
#include <cstdio>

#include "host/HostText.h"
#include "host/Session.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"

namespace host::ui {

// The observers of the widget and those below it. A tree's rows are left out: the tree attaches
// and detaches their observers itself as rows come and go, and a dialog observer that rebuilds a
// tree while attaching would otherwise leave rows behind that no longer exist.
void collectObservers(Widget* widget, std::vector<Observer*>& out)
{
    if (!widget)
        return;
    if (auto* observer = widget->query<Observer>())
        out.push_back(observer);
    // Tested after the tree's own observer has been added, so only what lies below the tree is
    // skipped.
    if (widget->query<TreeViewMgr>())
        return;
    for (const auto& child : widget->children())
        collectObservers(child.get(), out);
}

// ---- Controllers ----

void DialogController::SelectDialogWidget(WidgetID widgetID)
{
    // The controller sits on the panel and the Dialog on the window around it, so the search goes
    // up through the parents. Without a dialog above, the selection is dropped.
    auto* parent = query<WidgetParent>();
    Dialog* dialog = parent ? parent->QueryParentFor<Dialog>() : nullptr;
    if (dialog)
        dialog->setSelectedWidget(widgetID);
}

// Searches down from the controller's own widget, so it also works on a panel that has no dialog
// around it.
Widget* CDialogController::findDialogWidget(WidgetID id) const
{
    Widget* panel = GetWidget();
    return panel ? panel->findWidget(id) : nullptr;
}

// An ID that is not found, or a widget without text data, is passed over silently.
void CDialogController::SetTextControlData(WidgetID id, const std::u16string& text, bool invalidate, bool notify)
{
    Widget* widget = findDialogWidget(id);
    if (auto* data = widget ? widget->query<TextControlData>() : nullptr)
        data->SetString(text, invalidate, notify);
}

// An empty result can mean an empty field, a missing widget or one without text data.
std::u16string CDialogController::GetTextControlData(WidgetID id) const
{
    Widget* widget = findDialogWidget(id);
    const auto* data = widget ? widget->query<TextControlData>() : nullptr;
    return data ? data->GetString() : std::u16string();
}

void CDialogController::SetTriStateControlData(WidgetID id, bool selected, bool invalidate, bool notify)
{
    Widget* widget = findDialogWidget(id);
    if (auto* data = widget ? widget->query<TriStateControlData>() : nullptr)
        data->SetState(selected ? kSelected : kUnselected, invalidate, notify);
}

// A missing widget reads as not selected.
bool CDialogController::GetTriStateControlData(WidgetID id) const
{
    Widget* widget = findDialogWidget(id);
    const auto* data = widget ? widget->query<TriStateControlData>() : nullptr;
    return data && data->IsSelected();
}

// ---- The host's dialog observer ----

Dialog* CDialogObserver::GetDialog() const
{
    auto* parent = query<WidgetParent>();
    return parent ? parent->QueryParentFor<Dialog>() : nullptr;
}

// Starts at the dialog's panel, so an observer on a nested widget can reach widgets outside its
// own branch. Outside a dialog, as in a palette panel, it searches from its own widget.
Widget* CDialogObserver::findDialogWidget(WidgetID id) const
{
    Dialog* dialog = GetDialog();
    Widget* panel = dialog ? dialog->GetDialogPanel() : GetWidget();
    return panel ? panel->findWidget(id) : nullptr;
}

// False means that nothing was attached, because the widget is missing or has no subject.
bool CDialogObserver::AttachToWidget(WidgetID id, InterfaceID protocol)
{
    Widget* widget = findDialogWidget(id);
    auto* subject = widget ? widget->query<Subject>() : nullptr;
    if (!subject)
        return false;
    subject->AttachObserver(this, protocol);
    return true;
}

void CDialogObserver::DetachFromWidget(WidgetID id, InterfaceID protocol)
{
    Widget* widget = findDialogWidget(id);
    if (auto* subject = widget ? widget->query<Subject>() : nullptr)
        subject->DetachObserver(this, protocol);
}

// The results are ignored, so a dialog may lack either button. An override that doesn't call this
// base method leaves OK and Cancel unobserved.
void CDialogObserver::AutoAttach()
{
    AttachToWidget(kOKButtonWidgetID, IID_IBOOLEANCONTROLDATA);
    AttachToWidget(kCancelButton_WidgetID, IID_IBOOLEANCONTROLDATA);
}

void CDialogObserver::AutoDetach()
{
    DetachFromWidget(kOKButtonWidgetID, IID_IBOOLEANCONTROLDATA);
    DetachFromWidget(kCancelButton_WidgetID, IID_IBOOLEANCONTROLDATA);
}

// One observer serves both buttons, so the widget ID of the sender decides. Other messages and
// protocols fall through without effect, which lets derived observers pass on whatever they don't
// handle.
void CDialogObserver::Update(ClassID message, Subject* subject, InterfaceID protocol, void*)
{
    if (message != kTrueStateMessage || protocol != IID_IBOOLEANCONTROLDATA || !subject)
        return;
    const auto* view = subject->query<ControlView>();
    if (!view)
        return;
    if (view->GetWidgetID() == kOKButtonWidgetID)
        ProcessOK(kOKButtonWidgetID);
    else if (view->GetWidgetID() == kCancelButton_WidgetID)
        ProcessCancel();
}

// Also false when the observer is in no dialog or the dialog is no longer open.
bool CDialogObserver::ProcessOK(WidgetID widgetID)
{
    Dialog* dialog = GetDialog();
    return dialog && dialog->processOK(widgetID);
}

void CDialogObserver::ProcessCancel()
{
    if (Dialog* dialog = GetDialog())
        dialog->processCancel();
}

void CDialogObserver::CloseDialog()
{
    if (Dialog* dialog = GetDialog())
        dialog->closeByObserver();
}

// ---- Dialog ----

Widget* Dialog::GetDialogPanel() const
{
    // CreateNewDialog adds the panel as the window's first child, hence index 0.
    const auto* panel = query<PanelControlData>();
    return panel ? panel->GetWidget(0) : nullptr;
}

DialogController* Dialog::controller() const
{
    Widget* panel = GetDialogPanel();
    return panel ? panel->query<DialogController>() : nullptr;
}

std::string Dialog::describe() const
{
    const Window* window = GetWindow();
    std::string text = "dialog " + std::to_string(fResource.id);
    if (window && !window->GetTitle().empty())
        text += " '" + HostText::toUTF8(window->GetTitle()) + "'";
    return text;
}

// The list is complete before the first AutoAttach runs, so widgets added by an observer while
// attaching are not visited in this pass.
void Dialog::attachObservers()
{
    std::vector<Observer*> observers;
    collectObservers(GetDialogPanel(), observers);
    for (Observer* observer : observers)
        observer->AutoAttach();
}

// Runs in the reverse of the attaching order, children before their parents. The list is collected
// afresh, so it reflects the widgets present at closing.
void Dialog::detachObservers()
{
    std::vector<Observer*> observers;
    collectObservers(GetDialogPanel(), observers);
    for (auto it = observers.rbegin(); it != observers.rend(); ++it)
        (*it)->AutoDetach();
}

void Dialog::Open()
{
    // fOpened is never cleared, so a dialog opens once at most; showing it again takes a new one
    // from CreateNewDialog.
    if (fOpen || fOpened)
        return;
    DialogMgr& manager = DialogMgr::current();
    // Raises the busy count until leave(). A step of a modal run may create another dialog, which
    // calls purgeClosed, and this object must survive that even if it has closed by then.
    manager.enter();
    fOpen = true;
    fOpened = true;
    manager.fOrder.push_back(this);
    UIDriver& driver = UIDriver::current();
    driver.note("open " + describe() + (IsModal() ? " (modal)" : ""));
    // Fields are filled before the observers attach, so changes made here don't reach observers
    // that attach in the next step.
    if (DialogController* control = controller()) {
        ActiveContext context = ActiveContext::current();
        control->InitializeDialogFields(&context);
    }
    attachObservers();
    // After a modal run the closed dialog still exists, so the caller can read result().
    if (IsModal())
        driver.runModal(*this);
    manager.leave();
}

bool Dialog::processOK(WidgetID widgetID)
{
    if (!fOpen)
        return false;
    DialogController* control = controller();
    if (control) {
        // The context as it is when OK is pressed (the front window's, else the front document).
        ActiveContext context = ActiveContext::current();
        // Validation comes before anything is applied. On refusal the dialog stays open with its
        // observers attached, so the user can correct the field and press OK again.
        const WidgetID invalid = control->ValidateDialogFields(&context);
        if (invalid != kDefaultWidgetId) {
            control->SelectDialogWidget(invalid);
            UIDriver::current().note(describe() + ": OK refused, " + widgetIDText(invalid) + " selected");
            return false;
        }
        control->ApplyDialogFields(&context, widgetID);
        control->ClosingDialog();
    }
    // A dialog without a controller skips validation and applying, and closes with result 1.
    close(1);
    return true;
}

void Dialog::processCancel()
{
    if (!fOpen)
        return;
    // The controller hears of the cancel while the dialog is still open and its widgets can still
    // be read.
    if (DialogController* control = controller()) {
        control->UserCancelled();
        control->ClosingDialog();
    }
    close(2);
}

void Dialog::closeByObserver()
{
    if (!fOpen)
        return;
    if (DialogController* control = controller())
        control->ClosingDialog();
    close(3);
}

// Callers may come here twice: the first result stands, as a closed dialog returns at once.
void Dialog::close(int result)
{
    if (!fOpen)
        return;
    detachObservers();
    fOpen = false;
    fResult = result;
    auto& order = DialogMgr::current().fOrder;
    // Removed by pointer rather than popped, because a dialog behind the front one can close too.
    // The window itself stays in fWindows.
    order.erase(std::remove(order.begin(), order.end(), this), order.end());
    UIDriver::current().note("close " + describe() + (result == 1 ? " (OK)" : result == 2 ? " (cancelled)" : ""));
}

// ---- Dialog manager ----

DialogMgr& DialogMgr::current()
{
    Session::current();  // made first, so that it goes last
    static DialogMgr manager;
    return manager;
}

DialogMgr* DialogMgr::query()
{
    return Session::current().isUtilityAvailable(kIID) ? &current() : nullptr;
}

Dialog* DialogMgr::CreateNewDialog(const ResourceKey& resource, Dialog::Modality modality, int32_t, int32_t, int32_t)
{
    fError.clear();
    // Deletes earlier closed dialogs when none is busy, so a pointer to a closed dialog must not
    // be used after the next creation.
    purgeClosed();
    const LayoutResource* layout = Layouts::current().find(resource);
    if (!layout) {
        fError = "no layout for resource " + std::to_string(resource.id) + " of plug-in " + widgetIDText(resource.plugin);
        return nullptr;
    }
    // The panel is built before the window, so a failure leaves nothing half made; build() is
    // given fError for its message.
    std::unique_ptr<Widget> panel = Layouts::build(layout->root, fError);
    if (!panel)
        return nullptr;
    std::unique_ptr<Widget> window = WidgetClasses::current().create(kDialogWindowBoss, kInvalidWidgetID);
    // Window and Dialog go on the same widget, which is why Dialog::GetWindow can simply query for
    // its neighbour.
    window->setInterface(IID_IWINDOW, std::make_unique<Window>());
    window->setInterface(IID_IDIALOG, std::make_unique<Dialog>());
    auto* view = window->query<ControlView>();
    const PMRect& frame = layout->root.frame;
    // Only the size of the layout's frame is used. A panel laid out from 10 to 310 across gives a
    // window from 0 to 300.
    view->SetFrame({0, 0, frame.Width(), frame.Height()}, false);
    window->query<PanelControlData>()->AddWidget(std::move(panel));
    // The panel's text in its layout is the window's title.
    window->query<Window>()->SetTitle(Session::current().translate(layout->root.text));
    auto* dialog = window->query<Dialog>();
    dialog->fResource = resource;
    dialog->fModality = modality;
    // The manager keeps ownership. Moving the pointer into the vector doesn't move the widget, so
    // the returned Dialog stays valid.
    fWindows.push_back(std::move(window));
    return dialog;
}

Dialog* DialogMgr::GetFrontDialog() const
{
    return fOrder.empty() ? nullptr : fOrder.back();
}

std::u16string DialogMgr::frontTitle() const
{
    Dialog* front = GetFrontDialog();
    return front && front->GetWindow() ? front->GetWindow()->GetTitle() : std::u16string();
}

// Searches from the front, so the last opened wins when several share an ID. The plug-in part of
// the resource key is not compared.
Dialog* DialogMgr::findOpenDialog(ResourceID id) const
{
    for (auto it = fOrder.rbegin(); it != fOrder.rend(); ++it)
        if ((*it)->resource().id == id)
            return *it;
    return nullptr;
}

// Returns a copy, so a caller can close dialogs while going through it.
std::vector<Dialog*> DialogMgr::openDialogs() const
{
    return fOrder;
}

void DialogMgr::purgeClosed()
{
    if (fBusy > 0)
        return;
    // Dialogs that were created but not opened yet are kept, since their creator may still hold
    // the pointer and open them.
    std::erase_if(fWindows, [](const std::unique_ptr<Widget>& window) {
        const auto* dialog = window->query<Dialog>();
        return dialog && dialog->wasOpened() && !dialog->IsOpen();
    });
}

void DialogMgr::reset()
{
    // The front is looked up anew each round, because a controller's cancel code may open or close
    // other dialogs. The order must be empty before the windows go, as it holds plain pointers
    // into them.
    while (!fOrder.empty()) {
        Dialog* front = fOrder.back();
        front->processCancel();
        if (!fOrder.empty() && fOrder.back() == front)
            front->close(2);
    }
    fBusy = 0;
    fWindows.clear();
}

// ---- Palette panels ----

PanelMgr& PanelMgr::current()
{
    Session::current();  // made first, so that it goes last
    static PanelMgr manager;
    return manager;
}

// The pointer leads into the vector, so it must not be kept across a registerPanel call, which may
// move the entries.
PanelMgr::Entry* PanelMgr::entry(WidgetID id)
{
    for (auto& [panelID, held] : fPanels)
        if (panelID == id)
            return &held;
    return nullptr;
}

const PanelMgr::Entry* PanelMgr::entry(WidgetID id) const
{
    for (const auto& [panelID, held] : fPanels)
        if (panelID == id)
            return &held;
    return nullptr;
}

// The layout is not looked up here; a missing one shows as an error at the first
// ShowPanelByWidgetID.
bool PanelMgr::registerPanel(WidgetID panelID, const ResourceKey& resource)
{
    if (entry(panelID))
        return false;
    fPanels.emplace_back(panelID, Entry{resource, nullptr, false});
    return true;
}

bool PanelMgr::ShowPanelByWidgetID(WidgetID panelID)
{
    fError.clear();
    Entry* held = entry(panelID);
    if (!held) {
        fError = "no panel " + widgetIDText(panelID);
        return false;
    }
    // Returning early keeps the observers from being attached a second time.
    if (held->shown)
        return true;
    // Built once and kept while hidden. After a failure the panel stays null, so the next call
    // tries again.
    if (!held->panel) {
        const LayoutResource* layout = Layouts::current().find(held->resource);
        if (!layout) {
            fError = "no layout for panel " + widgetIDText(panelID);
            return false;
        }
        held->panel = Layouts::build(layout->root, fError);
        if (!held->panel)
            return false;
    }
    held->shown = true;
    held->panel->query<ControlView>()->Show();
    std::vector<Observer*> observers;
    collectObservers(held->panel.get(), observers);
    for (Observer* observer : observers)
        observer->AutoAttach();
    UIDriver::current().note("show panel " + widgetIDText(panelID));
    return true;
}

// Undoes the attaching in reverse order and leaves the panel built, so its widgets are reused when
// it is shown again.
void PanelMgr::HidePanelByWidgetID(WidgetID panelID)
{
    Entry* held = entry(panelID);
    if (!held || !held->shown)
        return;
    std::vector<Observer*> observers;
    collectObservers(held->panel.get(), observers);
    for (auto it = observers.rbegin(); it != observers.rend(); ++it)
        (*it)->AutoDetach();
    held->shown = false;
    held->panel->query<ControlView>()->Hide();
    UIDriver::current().note("hide panel " + widgetIDText(panelID));
}

bool PanelMgr::IsPanelWithWidgetIDShown(WidgetID panelID) const
{
    const Entry* held = entry(panelID);
    return held && held->shown;
}

// A hidden panel is returned too; use IsPanelWithWidgetIDShown to learn whether it is visible.
Widget* PanelMgr::GetPanelFromWidgetID(WidgetID panelID) const
{
    const Entry* held = entry(panelID);
    return held ? held->panel.get() : nullptr;
}

// Returns the size really applied, which may differ from the one asked for, or an empty point when
// the panel has not been built.
PMPoint PanelMgr::resizePanel(WidgetID panelID, const PMPoint& size)
{
    Widget* panel = GetPanelFromWidgetID(panelID);
    auto* view = panel ? panel->query<ControlView>() : nullptr;
    if (!view)
        return {};
    const PMPoint constrained = view->ConstrainDimensions(size);
    view->Resize(constrained);
    return constrained;
}

void PanelMgr::reset()
{
    // Shown panels are hidden first so that their observers detach before clear() destroys the
    // widgets. Registrations go as well, so panels must be registered again afterwards.
    for (auto& [panelID, held] : fPanels)
        if (held.shown)
            HidePanelByWidgetID(panelID);
    fPanels.clear();
}

} // namespace host::ui
