// The UI plug-in's half of goxKOVATaskPanelUtils. The task panel and the task detail dialog are
// not built yet: no task is selected, the dialog hands over and plays its script (confirming
// nothing without one), and there is no panel to refresh.
#include "goxKOVATaskPanelUtils.h"

goxIntPath goxKOVATaskPanelUtils::getSelectedTaskPath()
{
    return goxIntPath();
}

bool goxKOVATaskPanelUtils::showDetailsDialog(DetailsDialogMode mode, const goxTaskInfo& task)
{
    setDetailsDialogTask(task);
    setDetailsDialogMode(mode);
    setDialogResult(false);
    if (detailsDialogScript)
        detailsDialogScript();
    return getDialogResult();
}

void goxKOVATaskPanelUtils::updateTreeView() {}
