/*
 * Lets the inherited handler deal with the double click, then asks the enclosing dialog's observer
 * to close the dialog, naming the clicked widget. Everything the closing needs is looked up first,
 * so a widget outside such a dialog gets false before the inherited handler has run.
 */
#include "inKOVAUIWidgetDblClickCloseDialogEH.h"

#include "goxLogMessage.h"
#include "inKOVAUICloseableDialogObserver.h"

bool inKOVAUIWidgetDblClickCloseDialogEH::ButtonDblClk(host::ui::Event* event)
{
    host::ui::ControlView* controlView = query<host::ui::ControlView>();
    if (!controlView) {
        goxAssert::method(GOX_SITE, "controlView");
        return false;
    }
    host::ui::WidgetParent* widgetParent = query<host::ui::WidgetParent>();
    if (!widgetParent) {
        goxAssert::method(GOX_SITE, "widgetParent");
        return false;
    }
    // The enclosing object with a dialog controller: the dialog's panel.
    host::ui::WidgetInterface* controller = widgetParent->QueryParentFor(host::ui::IID_IDIALOGCONTROLLER);
    host::ui::Widget* panel = controller ? controller->GetWidget() : nullptr;
    if (!panel)
        return false;
    auto* observer = dynamic_cast<inKOVAUICloseableDialogObserver*>(panel->queryInterface(host::ui::IID_IOBSERVER));
    if (!observer) {
        goxAssert::method(GOX_SITE, "observer");
        return false;
    }
    const bool handled = inKOVAUIDelegateEH::ButtonDblClk(event);
    // Called whatever the handler answered; that answer is kept above and returned unchanged.
    observer->closeDialog(controlView->GetWidgetID());
    return handled;
}
