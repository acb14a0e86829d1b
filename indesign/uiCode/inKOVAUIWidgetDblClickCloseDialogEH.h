#pragma once
// The event handler of list widgets in dialogs: a double click does what the widget's own handler
// does with it and then closes the dialog as its OK button would, through the dialog's closeable
// observer.
#include "inKOVAUIDelegateEH.h"

class inKOVAUIWidgetDblClickCloseDialogEH : public inKOVAUIDelegateEH {
public:
    // The delegate's answer; false (the delegate not asked) when no dialog with a controller
    // encloses the widget.
    bool ButtonDblClk(host::ui::Event* event) override;
};
