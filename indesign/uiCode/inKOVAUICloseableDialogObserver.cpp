#include "inKOVAUICloseableDialogObserver.h"

#include "goxLogMessage.h"
#include "host/CmdUtils.h"

void inKOVAUICloseableDialogObserver::closeDialog(host::ui::WidgetID widgetID)
{
    host::ui::WidgetParent* parentHolder = query<host::ui::WidgetParent>();
    if (!parentHolder) {
        goxAssert::method(GOX_SITE, "parentHolder");
        return;
    }
    host::ui::Dialog* dialog = parentHolder->QueryParentFor<host::ui::Dialog>();
    if (!dialog) {
        goxAssert::method(GOX_SITE, "dialog");
        return;
    }
    host::ui::DialogController* dialogController = query<host::ui::DialogController>();
    if (!dialogController) {
        goxAssert::method(GOX_SITE, "dialogController");
        return;
    }
    // The fields are checked, applied and the dialog closed as its OK button does; what applying
    // changes is one step for the user, named by the dialog.
    host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
    if (sequence)
        sequence->SetName(dialogController->GetCommandName());
    ProcessOK(widgetID);
    if (sequence)
        host::CmdUtils::EndCommandSequence(sequence);
}
