/*
 * Edits the task filter through a working copy held by the goxTaskFilterModel singleton, which the
 * classes here share instead of passing data to each other. The list takes its row count, labels
 * and ticks from that model, and a row's observer writes a tick back under the same index. The
 * dialog controller frames this: opening begins the edit, OK commits it and then updates the task
 * tree and the stored settings, Cancel abandons it. Nothing may reach the list before the edit has
 * begun.
 */
#include "inKOVAUITaskFilterDialog.h"

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxTaskFilterModel.h"
#include "goxTaskTreeController.h"
#include "host/PlugInManager.h"
#include "host/ui/Layout.h"
#include "host/ui/UIIDs.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAUIDialogSupport.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUIListTreeDialogController.h"
#include "inKOVAUITreeNodeObserverBridge.h"

// ---- controller ----

void inKOVAUITaskFilterDialogController::InitializeDialogFields(host::ui::ActiveContext*)
{
    // The edit begins before the root is changed, because the rows are counted and filled from the
    // model's edit copy.
    goxTaskFilterModel::it().beginEdit();
    inKOVATreeViewWidget(kinKOVATFTreeWidgetID, DialogControllerIPanelControlDataAdaptor(this)).changeRoot(true);
}

void inKOVAUITaskFilterDialogController::ApplyDialogFields(host::ui::ActiveContext*, host::ui::WidgetID)
{
    goxTaskFilterModel& filter = goxTaskFilterModel::it();
    // The commit comes first, so that the tree update and the text stored below work from the
    // accepted ticks.
    filter.commitChanges();
    goxTaskTreeController::it().updateModel();
    // The whole holder is written back, so the current one is read first and one field is
    // replaced; starting from an empty holder would lose the other settings.
    goxKOVAAppDataHolder settings = goxKOVAUtils::getKOVAAppDataHolder();
    settings.taskFilter = filter.toString();
    goxKOVAUtils::setKOVAAppDataHolder(settings);
}

void inKOVAUITaskFilterDialogController::UserCancelled()
{
    goxTaskFilterModel::it().abandonChanges();
}

// ---- list ----

unsigned long inKOVAUITaskFilterTreeViewHierarchyAdaptor::getNumChildren(const goxIntPath& path) const
{
    // The root has the empty path and gets one child per filter item. A row's path, such as {2},
    // is not empty and gives 0, which keeps the list flat.
    return path.empty() ? static_cast<unsigned long>(goxTaskFilterModel::it().getNumberItems()) : 0;
}

std::unique_ptr<host::ui::Widget> inKOVAUITaskFilterTreeViewWidgetMgr::CreateWidgetForNode(const host::ui::NodeID&) const
{
    return inKOVAUIMakeRowWidget(kinKOVATaskFilterRowRsrcID, __func__);
}

bool inKOVAUITaskFilterTreeViewWidgetMgr::ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row,
                                                              int32_t message)
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id) {
        goxAssert::method(GOX_SITE, "nodeID");
        return false;
    }
    // A path of one element is a row, and the element is the item's index: {2} shows item 2. Nodes
    // of another depth, such as the root, go straight to the base class.
    if (id->getPath().size() == 1) {
        const size_t n = static_cast<size_t>(id->getPath()[0]);
        const goxTaskFilterModel& filter = goxTaskFilterModel::it();
        const IControlViewIPanelControlDataAdaptor adaptor(row ? row->query<host::ui::ControlView>() : nullptr);
        // Both wrappers address the same widget ID: the text wrapper sets the check box's label,
        // the check box wrapper its tick.
        inKOVATextWidget(kinKOVATFRowCheckWidgetID, adaptor).setString(filter.getNthItem(n), false);
        inKOVACheckBoxWidget(kinKOVATFRowCheckWidgetID, adaptor).setState(filter.isNthItemSelected(n), false);
    }
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
}

// ---- row observer ----

void inKOVAUITaskFilterTreeViewNodeObserver::AutoAttach()
{
    fCheck.attachObserver(TreeViewNodeObserverIPanelControlDataAdaptor(this));
}

void inKOVAUITaskFilterTreeViewNodeObserver::AutoDetach()
{
    // An unbound check box is left alone, so there is nothing to undo for a row that has none.
    if (fCheck.isBound())
        fCheck.detachObserver(TreeViewNodeObserverIPanelControlDataAdaptor(this));
}

void inKOVAUITaskFilterTreeViewNodeObserver::Update(host::ClassID, host::ui::Subject* subject, host::InterfaceID, void*)
{
    if (!fCheck.isBound() || !fCheck.isVisible())
        return;
    // A change reported by another widget must not be taken for a tick.
    if (inKOVAUISubjectWidgetID(subject, GOX_SITE) != kinKOVATFRowCheckWidgetID)
        return;
    const inKOVAUIIntNodeID* node = inKOVAUITreeNodeObserverBridge::rowNode(this);
    if (!node)
        return;
    // The root's path is empty, and reading its element 0 below would run past the end.
    if (node->getPath().empty())
        return;
    // The index is the one ApplyNodeIDToWidget used to fill the row, so a tick lands on the right
    // item as long as the items keep their order during the edit.
    goxTaskFilterModel::it().selectNthItem(static_cast<size_t>(node->getPath()[0]), fCheck.getState());
}

// ---- registration ----

bool inKOVAUITaskFilterDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    // Each step runs only if those before it succeeded, and no layout is registered after a
    // failure.
    bool ok = registrar.defineWidgetClass(kinKOVATFDialogBoss, kDialogPanelBoss, "inKOVAUITaskFilterDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVATFDialogBoss, IID_IDIALOGCONTROLLER,
                                            inKOVAUIMakeInterface<inKOVAUITaskFilterDialogController>());
    ok = ok && registrar.defineWidgetClass(kinKOVATFTreeBoss, kTreeViewWidgetBoss, "inKOVAUITaskFilterTree");
    ok = ok && registrar.addWidgetInterface(kinKOVATFTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER,
                                            inKOVAUIMakeInterface<inKOVAUITaskFilterTreeViewHierarchyAdaptor>());
    ok = ok && registrar.addWidgetInterface(kinKOVATFTreeBoss, IID_ITREEVIEWWIDGETMGR,
                                            inKOVAUIMakeInterface<inKOVAUITaskFilterTreeViewWidgetMgr>());
    ok = ok && registrar.defineWidgetClass(kinKOVATFRowBoss, kGenericPanelWidgetBoss, "inKOVAUITaskFilterRow");
    ok = ok && registrar.addWidgetInterface(kinKOVATFRowBoss, IID_IOBSERVER,
                                            inKOVAUIMakeInterface<inKOVAUITaskFilterTreeViewNodeObserver>());
    if (!ok)
        return false;
    // The list spans 10 to 350, which gives the 340 units of width that the row layout below uses.
    WidgetEntry dialog(kinKOVATFDialogBoss, kinKOVATaskPanelDialogRsrcID, {0, 0, 360, 300},
                       u"0xa7b00kinKOVAUITaskFilterTitleKey");
    dialog.with({
        {kStaticTextWidgetBoss, kinKOVATFExplanationWidgetID, {10, 10, 350, 28}, u"0xa7b00kinKOVAUITaskFilterExplanationKey"},
        {kinKOVATFTreeBoss, kinKOVATFTreeWidgetID, {10, 32, 350, 250}},
        {kButtonWidgetBoss, kCancelButton_WidgetID, {180, 262, 260, 287}, u"Cancel"},
        {kButtonWidgetBoss, kOKButtonWidgetID, {270, 262, 350, 287}, u"OK"},
    });
    WidgetEntry row(kinKOVATFRowBoss, kinKOVATFRowWidgetType, {0, 0, 340, 20});
    row.with({{kCheckBoxWidgetBoss, kinKOVATFRowCheckWidgetID, {4, 1, 336, 19}}});
    // The row layout's call stands left of the && in the return, so it is made even if the
    // dialog's layout was refused; the result is true only if both succeeded.
    ok = registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVATaskPanelDialogRsrcID}, std::move(dialog)});
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVATaskFilterRowRsrcID}, std::move(row)}) && ok;
}
