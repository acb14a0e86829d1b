#pragma once
// Dialogs and palette panels. The dialog manager (0x11C) makes a dialog from its layout: a window
// (0x112, the title; 0x611, the dialog) holding the dialog's panel, which carries bool data
// (0x1003), a controller (0x62A) and an observer (0x11A) — the host's, or the module's that its
// panel's class carries.
//
// Opening: InitializeDialogFields, then AutoAttach of every observer in the dialog, then (modal)
// the user's steps queued with the driver; a modal open returns when the dialog has closed.
// OK: ValidateDialogFields (a widget ID other than 0 keeps the dialog open and selects that
// widget), ApplyDialogFields, ClosingDialog, AutoDetach. Cancel: UserCancelled, ClosingDialog,
// AutoDetach.
#include <memory>
#include <string>
#include <vector>

#include "host/ui/Layout.h"
#include "host/ui/Widget.h"

namespace host {
struct ActiveContext;
}

namespace host::ui {

using host::ActiveContext;  // the context a dialog works in: the front window's, else the front document
class Dialog;

class Window : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_IWINDOW;
    const std::u16string& GetTitle() const { return fTitle; }
    void SetTitle(const std::u16string& title) { fTitle = title; }

private:
    std::u16string fTitle;
};

// A dialog's controller: fills the fields when it opens, checks and applies them on OK.
class DialogController : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_IDIALOGCONTROLLER;
    virtual void InitializeDialogFields(ActiveContext* context) = 0;
    // kDefaultWidgetId when the fields are good, else the widget at fault.
    virtual WidgetID ValidateDialogFields(ActiveContext* context) = 0;
    virtual void ApplyDialogFields(ActiveContext* context, WidgetID widgetID) = 0;
    virtual void UserCancelled() {}
    virtual void ClosingDialog() {}
    // Selects the widget (the one validation found at fault): the dialog remembers it.
    virtual void SelectDialogWidget(WidgetID widgetID);
    // The name of the command sequence that applying the fields runs in.
    virtual std::u16string GetCommandName() const { return u"Dialog"; }
};

// The base of modules' controllers, with the host's helpers to reach the dialog's widgets.
class CDialogController : public DialogController {
public:
    void InitializeDialogFields(ActiveContext*) override {}
    WidgetID ValidateDialogFields(ActiveContext*) override { return kDefaultWidgetId; }
    void ApplyDialogFields(ActiveContext*, WidgetID) override {}

protected:
    // A widget of the dialog by ID (null when none has it).
    Widget* findDialogWidget(WidgetID id) const;
    void SetTextControlData(WidgetID id, const std::u16string& text, bool invalidate = true, bool notify = false);
    std::u16string GetTextControlData(WidgetID id) const;
    void SetTriStateControlData(WidgetID id, bool selected, bool invalidate = true, bool notify = false);
    bool GetTriStateControlData(WidgetID id) const;
};

// The host's dialog observer: OK and Cancel. A module's dialog observer derives from it, handles
// its own widgets and passes every other change to this Update.
class CDialogObserver : public Observer {
public:
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID message, Subject* subject, InterfaceID protocol, void* changedBy) override;

    // OK as the OK button does it, with `widgetID` as the widget that ended the dialog: false when
    // validation kept the dialog open.
    bool ProcessOK(WidgetID widgetID);
    void ProcessCancel();
    // Closes the dialog without validating or applying its fields (ClosingDialog, AutoDetach):
    // for a button of its own that ends the dialog.
    void CloseDialog();

protected:
    Dialog* GetDialog() const;
    Widget* findDialogWidget(WidgetID id) const;
    // Attaches (detaches) this observer to a widget's subject for the protocol.
    bool AttachToWidget(WidgetID id, InterfaceID protocol);
    void DetachFromWidget(WidgetID id, InterfaceID protocol);
};

// The host's controller of a dialog whose panel's class brings none: accepts everything.
class HostDialogController : public CDialogController {};

// The dialog (0x611), on its window.
class Dialog : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_IDIALOG;
    enum class Modality { Modal, Modeless };

    // Opens the dialog; a modal one runs the user's queued steps and returns closed.
    void Open();
    bool IsOpen() const { return fOpen; }
    bool IsModal() const { return fModality == Modality::Modal; }
    bool wasOpened() const { return fOpened; }
    Widget* GetDialogPanel() const;
    Window* GetWindow() const { return query<Window>(); }
    const ResourceKey& resource() const { return fResource; }
    DialogController* controller() const;
    // OK and Cancel as the dialog's observer runs them.
    bool processOK(WidgetID widgetID);
    void processCancel();
    void closeByObserver();
    // How the dialog ended: 1 OK, 2 cancelled, 3 closed by its observer, 0 still open or never
    // opened.
    int result() const { return fResult; }
    // The widget the controller selected last (validation's widget at fault).
    WidgetID selectedWidget() const { return fSelectedWidget; }
    void setSelectedWidget(WidgetID id) { fSelectedWidget = id; }
    // A name for messages: "dialog 2350 'Title'".
    std::string describe() const;

private:
    friend class DialogMgr;
    void close(int result);
    void attachObservers();
    void detachObservers();
    ResourceKey fResource;
    Modality fModality = Modality::Modal;
    bool fOpen = false;
    bool fOpened = false;
    int fResult = 0;
    WidgetID fSelectedWidget = kInvalidWidgetID;
};

// The dialog manager (0x11C).
class DialogMgr {
public:
    static constexpr InterfaceID kIID = IID_IDIALOGMGR;
    static DialogMgr& current();
    // The dialog manager as a module finds it: null when a test made it unavailable.
    static DialogMgr* query();

    // Makes a dialog from its layout, not yet open; null (with lastError) when there is no layout
    // or a widget cannot be made. The dialog type and the further flags are the host's.
    Dialog* CreateNewDialog(const ResourceKey& resource, Dialog::Modality modality = Dialog::Modality::Modal,
                            int32_t dialogType = 1, int32_t flag1 = 1, int32_t flag2 = 1);
    const std::string& lastError() const { return fError; }
    // The open dialog in front (the last opened), null when none is open.
    Dialog* GetFrontDialog() const;
    std::u16string frontTitle() const;
    // The open dialog made from the resource, null when none is open.
    Dialog* findOpenDialog(ResourceID id) const;
    std::vector<Dialog*> openDialogs() const;
    // Forgets closed dialogs (the driver does it when no event is being handled).
    void purgeClosed();
    // Closes (cancels) every open dialog and forgets them all.
    void reset();
    // The driver's nesting: dialogs are only forgotten at depth 0.
    void enter() { ++fBusy; }
    void leave() { --fBusy; }

private:
    DialogMgr() = default;
    std::vector<std::unique_ptr<Widget>> fWindows;  // in order of creation
    std::vector<Dialog*> fOrder;                      // open dialogs, the front last
    std::string fError;
    int fBusy = 0;
    friend class Dialog;
};

// Palette panels, found by their panel's widget ID; made from their layout when first shown.
class PanelMgr {
public:
    static constexpr InterfaceID kIID = IID_IPANELMGR;
    static PanelMgr& current();
    // Names the layout of the panel with the widget ID. False when one is registered already.
    bool registerPanel(WidgetID panelID, const ResourceKey& resource);
    // Shows the panel, making it first when needed (its observers attach when it shows); false
    // when it cannot be made.
    bool ShowPanelByWidgetID(WidgetID panelID);
    void HidePanelByWidgetID(WidgetID panelID);
    bool IsPanelWithWidgetIDShown(WidgetID panelID) const;
    // The panel; null when it was never shown.
    Widget* GetPanelFromWidgetID(WidgetID panelID) const;
    // The user resizes the panel: the panel's view constrains the size, then resizes.
    PMPoint resizePanel(WidgetID panelID, const PMPoint& size);
    const std::string& lastError() const { return fError; }
    void reset();

private:
    PanelMgr() = default;
    struct Entry {
        ResourceKey resource;
        std::unique_ptr<Widget> panel;
        bool shown = false;
    };
    std::vector<std::pair<WidgetID, Entry>> fPanels;
    std::string fError;
    Entry* entry(WidgetID id);
    const Entry* entry(WidgetID id) const;
};

// Every observer in the tree, parents first.
void collectObservers(Widget* widget, std::vector<Observer*>& out);

} // namespace host::ui
