/*
 * Lists the document's mounted cells and, on OK, unlocks the frames of the selected rows and, if
 * the dialog was opened for it, remounts their cells. The shared mounted items model links the two
 * halves: the controller fills it on opening, the observer copies the tree's selection into it,
 * and the controller reads that selection back on OK. Selecting a single row also selects its
 * frames in the layout and scrolls to them. The tree asks the controller for its rows, which come
 * from the same model.
 */
#include "inKOVAUIMIDialog.h"

#include "IinKOVALogicDocCmd.h"
#include "goxLogMessage.h"
#include "goxMountedItemsModel.h"
#include "host/PlugInManager.h"
#include "host/UIDList.h"
#include "host/ui/Layout.h"
#include "host/ui/Selection.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAUIDialogSupport.h"
#include "inKOVAUIDocumentSelection.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUILSDialog.h"
#include "inKOVAUIUtils.h"

namespace inKOVAUIMILocal {

goxMountedItemsModel& model()
{
    return goxMountedItemsModel::it();
}

// The model row of a one-element path; -1 for any other path or a row the model does not have.
int rowOf(const inKOVAUIIntNodeID& node)
{
    return node.rowIndex(model().size());
}

} // namespace inKOVAUIMILocal

namespace mi = inKOVAUIMILocal;

void activateLayoutManipulationTool()
{
    inKOVAUIDocumentSelection::activateLayoutSelectionTool();
}

// ---- controller ----

void inKOVAUIMIDialogController::InitializeDialogFields(host::ui::ActiveContext* context)
{
    const host::ui::Widget* panel = GetWidget();
    // The mode comes from the panel's bool data, which has to be set before the fields are
    // initialized; without that data the dialog only unlocks. ApplyDialogFields relies on the
    // value kept here.
    const auto* boolData = panel ? panel->query<host::ui::BoolData>() : nullptr;
    fRemount = boolData && boolData->Get();
    inKOVATreeViewWidget tree(kinKOVAMITreeWidgetID, DialogControllerIPanelControlDataAdaptor(this));
    IinKOVALogicDocCmd* logicDocCmd = inKOVAUIUtils::queryDocCommand(context);
    if (!logicDocCmd) {
        goxAssert::method(GOX_SITE, "logicDocCmd");
        return;
    }
    // The model is filled before the root is changed, because the tree's row count and contents
    // are read from it.
    mi::model().setData(logicDocCmd->getMountedCells());
    tree.changeRoot(true);
}

void inKOVAUIMIDialogController::ApplyDialogFields(host::ui::ActiveContext*, host::ui::WidgetID)
{
    IinKOVALogicDocCmd* logicDocCmd = inKOVAUIUtils::queryDocCommand();
    if (!logicDocCmd) {
        goxAssert::method(GOX_SITE, "logicDocCmd");
        return;
    }
    const goxMountedItemsModel& model = mi::model();
    // A set, so a frame shared by several rows is unlocked once: rows with frames A, B and B, C
    // give A, B, C.
    std::set<goxPageItemIDData> frames;
    IinKOVALogicDocCmd::MountedCells cells;
    for (size_t row = 0; row < model.size(); ++row) {
        if (!model.getItemSelected(row))
            continue;
        frames.insert(model.getPageItems(row).begin(), model.getPageItems(row).end());
        // Cells are gathered only in remount mode; otherwise the set of frames is all that OK acts
        // on.
        if (fRemount)
            cells.emplace(model.getCell(row), model.getMountedItems(row));
    }
    // Without frames neither command is called, so a selected cell that has no page items is not
    // remounted either.
    if (frames.empty())
        return;
    // Remounted cells start from unlocked frames.
    logicDocCmd->unlockItems(frames);
    if (fRemount && !cells.empty())
        logicDocCmd->remountItems(cells);
}

int32_t inKOVAUIMIDialogController::getNumChildren()
{
    return static_cast<int32_t>(mi::model().size());
}

bool inKOVAUIMIDialogController::applyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* rowWidget, int32_t)
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id) {
        goxAssert::method(GOX_SITE, "nodeID");
        return false;
    }
    // The root and a row the model no longer has are valid nodes with nothing to fill, hence true;
    // only a foreign node gives false.
    const int index = mi::rowOf(*id);
    if (index < 0)
        return true;
    const auto row = static_cast<size_t>(index);
    // The adaptor is made from the row's own control view, so the IDs below are looked up inside
    // this row and not in the whole dialog, where each row repeats them.
    const IControlViewIPanelControlDataAdaptor adaptor(rowWidget ? rowWidget->query<host::ui::ControlView>() : nullptr);
    inKOVATextWidget(kinKOVAMIRowProduceNameWidgetID, adaptor).setString(mi::model().getProduceName(row), false);
    inKOVATextWidget(kinKOVAMIRowMountSourceWidgetID, adaptor).setString(mi::model().getMountSource(row), false);
    inKOVACheckBoxWidget locked(kinKOVAMIRowLockedWidgetID, adaptor);
    locked.setState(mi::model().isLocked(row), false);
    // The box only shows the lock state. It is disabled in the row layout too, so a click cannot
    // suggest that it changes anything.
    locked.disable();
    return true;
}

// ---- observer ----

inKOVAUIMIDialogObserver::inKOVAUIMIDialogObserver() : fTree(kinKOVAMITreeWidgetID), fOK(host::ui::kOKButtonWidgetID) {}

void inKOVAUIMIDialogObserver::AutoAttach()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    fTree.attachObserver(adaptor);
    // Activated here so that Update can enable and disable the button without an adaptor. It
    // starts disabled, since nothing is selected yet, and Update switches it on.
    fOK.activate(adaptor);
    fOK.disable();
    CDialogObserver::AutoAttach();
}

void inKOVAUIMIDialogObserver::AutoDetach()
{
    // Only the tree was attached by this class; the OK button was merely activated and needs no
    // counterpart here.
    fTree.detachObserver(ObserverIPanelControlDataAdaptor(this));
    CDialogObserver::AutoDetach();
}

void inKOVAUIMIDialogObserver::Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol,
                                      void* changedBy)
{
    const host::ui::WidgetID id = inKOVAUISubjectWidgetID(subject, GOX_SITE);
    if (id == host::ui::kInvalidWidgetID)
        return;
    // Messages from other widgets, such as OK and Cancel, belong to the base observer. Those from
    // the tree end here, and only a changed selection is acted on.
    if (id != kinKOVAMITreeWidgetID) {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        return;
    }
    if (change != host::ui::kPopupChangeStateMessage)
        return;
    host::ui::NodeIDList selected;
    fTree.getSelectedNodes(selected);
    // OK follows the tree's selection: enabled with at least one node, disabled again when the
    // last one is deselected.
    fOK.setEnable(!selected.empty());
    goxMountedItemsModel& model = mi::model();
    // Every mark is cleared before the present ones are set, so that deselected rows do not stay
    // marked. If rows 0 and 2 were selected and now only 2 is, row 0 would otherwise still be
    // unlocked on OK.
    for (size_t row = 0; row < model.size(); ++row)
        model.setItemSelected(row, false);
    // Foreign nodes, the root and rows outside the model are passed over, so the index given to
    // the model is valid.
    for (const host::ui::NodeID& node : selected)
        if (const inKOVAUIIntNodeID* row = inKOVAUIIntNodeID::of(node); row && mi::rowOf(*row) >= 0)
            model.setItemSelected(static_cast<size_t>(mi::rowOf(*row)), true);
    // With several rows selected the layout is left as it is; there is no single cell to show.
    if (selected.size() == 1)
        showCell(selected.front());
}

void inKOVAUIMIDialogObserver::showCell(const host::ui::NodeID& node)
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id) {
        goxAssert::method(GOX_SITE, "nodeID");
        return;
    }
    host::ui::SelectionManager* selection = inKOVAUIDocumentSelection::activeSelection();
    if (!selection)
        return;
    // The old selection is dropped and the selection tool made active before the suite is asked
    // for, so the frames are chosen with that tool in place.
    selection->DeselectAll();
    activateLayoutManipulationTool();
    auto* layoutSelectionSuite = selection->QueryIntegratorSuite<host::ui::LayoutSelectionSuite>();
    if (!layoutSelectionSuite) {
        goxAssert::method(GOX_SITE, "layoutSelectionSuite");
        return;
    }
    const int row = mi::rowOf(*id);
    if (row < 0)
        return;
    // The first frame names the list's document; the others join it by UID.
    host::UIDList frames;
    // Frames without a reference are skipped, so the first one that has a reference starts the
    // list. With none, UID 5 and UID 9, the list is made from 5 and then gets 9. Append takes a
    // bare UID, so a cell's frames must all lie in one document.
    for (const goxPageItemIDData& frame : mi::model().getPageItems(static_cast<size_t>(row))) {
        const host::UIDRef* ref = frame.getReference();
        if (!ref)
            continue;
        if (frames.empty())
            frames = host::UIDList(*ref);
        else
            frames.Append(ref->GetUID());
    }
    // An empty list is not passed on; the layout then stays without a selection after the
    // DeselectAll above.
    if (!frames.empty())
        layoutSelectionSuite->SelectPageItems(frames, host::ui::LayoutSelectionSuite::kReplace,
                                              host::ui::LayoutSelectionSuite::kScrollIntoView);
}

// ---- registration ----

bool inKOVAUIMIDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    // The class has to exist before interfaces are added to it, so this chain stops at the first
    // failure, and no layout is registered for an incomplete class.
    bool ok = registrar.defineWidgetClass(kinKOVAMIDialogBoss, kDialogPanelBoss, "inKOVAUIMIDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVAMIDialogBoss, IID_IDIALOGCONTROLLER, inKOVAUIMakeInterface<inKOVAUIMIDialogController>());
    ok = ok && registrar.addWidgetInterface(kinKOVAMIDialogBoss, IID_IOBSERVER, inKOVAUIMakeInterface<inKOVAUIMIDialogObserver>());
    if (!ok)
        return false;
    // Column headings get no ID of their own because no code looks them up. The tree starts at 5,
    // so a row's columns at 5 and 210 appear at 10 and 215, exactly below their headings.
    const auto label = [](double left, double width, const char16_t* key) {
        return WidgetEntry(kStaticTextWidgetBoss, kInvalidWidgetID, {left, 10, left + width, 30}, key);
    };
    WidgetEntry dialog(kinKOVAMIDialogBoss, kinKOVAMountedItemsDialogRsrcID, {0, 0, 480, 320}, u"0xa7b00kinKOVAUIMIUnlockItemsDlgTitleKey");
    // The tree's class is not defined in this function; kinKOVALSTreeBoss must be registered
    // elsewhere before the dialog is built.
    dialog.with({
        label(10, 200, u"0xa7b00kinKOVAMIProduceKey"),
        label(215, 180, u"0xa7b00kinKOVAMISourceKey"),
        label(400, 70, u"0xa7b00kinKOVAMILockedKey"),
        {kinKOVALSTreeBoss, kinKOVAMITreeWidgetID, {5, 32, 475, 270}},
        {kButtonWidgetBoss, kCancelButton_WidgetID, {300, 283, 380, 308}, u"Cancel"},
        {kButtonWidgetBoss, kOKButtonWidgetID, {390, 283, 470, 308}, u"OK"},
    });
    WidgetEntry row(kGenericPanelWidgetBoss, kinKOVAMIRowRsrcID, {0, 0, 470, 22});
    row.with({
        {kStaticTextWidgetBoss, kinKOVAMIRowProduceNameWidgetID, {5, 1, 205, 21}},
        {kStaticTextWidgetBoss, kinKOVAMIRowMountSourceWidgetID, {210, 1, 390, 21}},
        WidgetEntry(kCheckBoxWidgetBoss, kinKOVAMIRowLockedWidgetID, {410, 2, 428, 20}).disabled(),
    });
    ok = registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVAMountedItemsDialogRsrcID}, std::move(dialog)});
    // Registered even if the dialog's layout failed, as the call stands before "&& ok"; the result
    // is true only when both succeed.
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVAMIRowRsrcID}, std::move(row)}) && ok;
}
