#pragma once
// A dialog observer that can end its dialog as the OK button would, for any widget: a double click
// on a list entry of a dialog closes the dialog through it. The choose dialogs' observer derives
// from it.
#include "host/ui/Dialog.h"

class inKOVAUICloseableDialogObserver : public host::ui::CDialogObserver {
public:
    // Validates the dialog's fields (an invalid widget is selected and the dialog stays open), else
    // applies them, with `widgetID` as the widget that ended the dialog, inside a command sequence
    // named by the dialog's controller, and closes the dialog.
    void closeDialog(host::ui::WidgetID widgetID);
};
