// The UI plug-in's half of goxKOVATaskPanelUtils: the task selected in the task panel, the task
// detail dialog opened with its title by mode (and the front document saved to the server after a
// confirmed dialog that asked for it), and the panel's summary and tree rebuilt.
#include "goxKOVATaskPanelUtils.h"

#include "IinKOVALogicDocCmd.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxSaveDocToDBWidgetSupport.h"
#include "goxTaskTreeController.h"
#include "goxTaskTreeModel.h"
#include "goxUIDBInterface.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "host/ui/Dialog.h"
#include "host/ui/Layout.h"
#include "inKOVACompatUtils.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVASaveDocToDBWidgetSupport.h"
#include "inKOVATaskPanel.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUIUtils.h"
#include "inKOVAWidget.h"

namespace inKOVATaskPanelUtilsLocal {

// The panel's controls through the panel's control data; an unbound adaptor when the panel is
// missing.
inKOVAPanelControlDataAdaptor panelAdaptor(host::ui::Widget* panel)
{
    return inKOVAPanelControlDataAdaptor(panel ? panel->query<host::ui::PanelControlData>() : nullptr);
}

// Accepting, returning and completing use the same string keys as their menu entries, so the
// dialog carries the name of the command that opened it. Any other mode gets the general title.
const char16_t* titleKey(goxKOVATaskPanelUtils::DetailsDialogMode mode)
{
    switch (mode) {
    case goxKOVATaskPanelUtils::ACCEPT:
        return u"0xa7b00kinKOVAUITaskPanelAcceptTaskKey";
    case goxKOVATaskPanelUtils::RETURN:
        return u"0xa7b00kinKOVAUITaskPanelReturnTaskKey";
    case goxKOVATaskPanelUtils::COMPLETED:
        return u"0xa7b00kinKOVAUITaskPanelTaskCompletedKey";
    default:
        return u"0xa7b00kinKOVAUITDDialogTitleKey";
    }
}

} // namespace inKOVATaskPanelUtilsLocal

namespace tpu = inKOVATaskPanelUtilsLocal;

// Gives the path of the selected node, or an empty path when there is no panel, no selection, a
// node of another type or a node that the model doesn't hold. Callers have to be ready for the
// empty path.
goxIntPath goxKOVATaskPanelUtils::getSelectedTaskPath()
{
    host::ui::Widget* panel = inKOVATaskPanel::find();
    if (!panel)
        return goxIntPath();
    const inKOVATreeViewWidget tree(kinKOVATaskTreeWidgetID, tpu::panelAdaptor(panel));
    host::ui::NodeIDList selected;
    tree.getSelectedNodes(selected);
    if (selected.empty())
        return goxIntPath();
    // Only the first selected node counts, even if the list holds more.
    const inKOVAUIIntNodeID* node = inKOVAUIIntNodeID::of(selected.front());
    if (!node) {
        goxAssert::method(GOX_SITE, "nodeID");
        return goxIntPath();
    }
    // The tree widget can still have a node selected that has since left the model, so its path is
    // checked before it is handed out.
    if (!goxTaskTreeController::it().getTaskTreeModel()->hasNode(node->getPath()))
        return goxIntPath();
    return node->getPath();
}

// Runs the task dialog and returns whether it was confirmed. Task and mode are stored in shared
// state before anything opens, and the result comes back the same way, through setDialogResult and
// getDialogResult. A missing session, dialog manager, dialog or window gives false.
bool goxKOVATaskPanelUtils::showDetailsDialog(DetailsDialogMode mode, const goxTaskInfo& task)
{
    setDetailsDialogTask(task);
    setDetailsDialogMode(mode);
    // A script that has been set takes the place of the dialog, with the same reset of the result
    // before it runs. This path returns before the host's dialog manager is needed and doesn't
    // reach the save below.
    if (detailsDialogScript) {
        // Played in place of the dialog.
        setDialogResult(false);
        detailsDialogScript();
        return getDialogResult();
    }
    if (!inKOVACompatUtils::getCurrentISession()) {
        goxAssert::method(GOX_SITE, "application");
        return false;
    }
    host::ui::DialogMgr* dialogMgr = host::ui::DialogMgr::query();
    if (!dialogMgr) {
        goxAssert::method(GOX_SITE, "dialogMgr");
        return false;
    }
    host::ui::Dialog* dialog =
        dialogMgr->CreateNewDialog(host::ui::Layouts::resourceFor(kinKOVAUIPrefix, kinKOVATaskDetailDialogRsrcID),
                                   host::ui::Dialog::Modality::Modal);
    if (!dialog) {
        goxAssert::method(GOX_SITE, "dialog");
        return false;
    }
    host::ui::Window* window = dialog->GetWindow();
    if (!window) {
        goxAssert::method(GOX_SITE, "window");
        return false;
    }
    window->SetTitle(host::Session::current().translate(tpu::titleKey(mode)));
    // The result is shared between calls, so an earlier true has to be cleared before the dialog
    // opens. Otherwise a dialog closed without an answer would count as confirmed.
    setDialogResult(false);
    dialog->Open();
    // The dialog is modal, so its answer is read after Open(). A save needs both the confirmation
    // and sDoSave.
    if (getDialogResult() && goxSaveDocToDBWidgetSupport::sDoSave) {
        // The document's current data is put in the shared holder ahead of the save. Without a
        // document command the holder keeps what it had.
        if (IinKOVALogicDocCmd* logic = inKOVAUIUtils::queryDocCommand())
            goxSaveDocToDBWidgetSupport::sDocDataHolder = logic->getDocData();
        // A failed save is told by the save; the dialog was confirmed all the same.
        inKOVASaveDocToDBWidgetSupport::performGOXSave(host::ActiveContext::current().GetContextDocument());
    }
    return getDialogResult();
}

// Rebuilds the summary text and the tree from the controller. Does nothing while the panel doesn't
// exist.
void goxKOVATaskPanelUtils::updateTreeView()
{
    host::ui::Widget* panel = inKOVATaskPanel::find();
    if (!panel)
        return;
    const inKOVAPanelControlDataAdaptor adaptor = tpu::panelAdaptor(panel);
    inKOVATreeViewWidget tree(kinKOVATaskTreeWidgetID, adaptor);
    inKOVATextWidget summary(kinKOVATaskSummaryWidgetID, adaptor);
    std::wstring text;
    // Without a connection the text stays empty, which clears a summary left from before.
    if (goxUIDBInterface::isConnected()) {
        goxTaskTreeController& controller = goxTaskTreeController::it();
        text = controller.getSummaryText(controller.getRoot());
        const std::u16string key = u"0xa7b00kinKOVAUITaskPanelTasksKey";
        const std::u16string tasks = host::Session::current().translate(key);
        // A translation equal to its key means that none was found, and the English word is used.
        // A summary of "3/8" then reads "3/8 Tasks".
        text += tasks != key ? goxKOVAStringUtils::fromUTF16(tasks) : std::wstring(L" Tasks");
    }
    summary.setString(text, false);
    // The root is changed before the tree is expanded, so that the expansion works on the new
    // nodes.
    tree.changeRoot(true);
    if (goxKOVAUtils::getKOVAAppDataHolder().showTasksForCurrentPub)
        tree.fullyExpandTree();
}
