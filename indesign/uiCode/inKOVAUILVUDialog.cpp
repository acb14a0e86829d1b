/*
 * Lets the user choose which version of a publication is applied to the layers and run the update
 * with a rule and two flags. The widgets keep no data of their own: the dialog controller, the
 * dialog observer and the row observers read one shared model and pass the user's choices to one
 * shared controller as they are made. Changes that can affect several rows, such as the workspace
 * override or another publication, go to the controller first and then rebuild the tree, while an
 * edit inside a row refreshes that row. OK adds the flags and the rule and starts the update.
 */
#include "inKOVAUILVUDialog.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "goxKOVAStringUtils.h"
#include "goxLayerVersionController.h"
#include "goxLayerVersionModel.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxUIDBInterface.h"
#include "goxUIGOXAdaptor.h"
#include "host/PlugInManager.h"
#include "host/ui/Layout.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAUIDialogSupport.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUILSDialog.h"

namespace inKOVAUILVULocal {

goxLayerVersionModel& model()
{
    return goxLayerVersionModel::it();
}

goxLayerVersionController& controller()
{
    return goxLayerVersionController::it();
}

// The model row of a one-element path; -1 for any other path or a row the model does not have.
int rowOf(const inKOVAUIIntNodeID& node)
{
    // The model's present size is the limit, so a node kept from a longer list gives -1 instead of
    // an index past the end.
    return node.rowIndex(model().size());
}

// The names of the offered versions put into a row's list without telling anyone, the entry equal
// to the name selected (nothing when none is).
void fillVersions(inKOVADropDownListWidget& list, const std::wstring& selected)
{
    host::ui::ControlView* view = list.getControlView();
    auto* entries = view ? view->query<host::ui::StringListControlData>() : nullptr;
    if (!entries)
        return;
    entries->Clear(true, false);
    int32_t index = -1;
    for (const std::wstring& name : model().getVersionList()) {
        // Length is read before the entry is added, so it is the position the entry is about to
        // take. The test on index keeps the first of equal names: with A, B, B offered and B
        // selected, index becomes 1 at the first B and stays 1. An empty name matches nothing and
        // leaves -1.
        if (index < 0 && !selected.empty() && name == selected)
            index = entries->Length();
        entries->AddString(goxKOVAStringUtils::toUTF16(name), -1, true, false);
    }
    list.select(index, false);
}

// The applied version's context and the applied workspace (the override's while it is on).
void showApplied(unsigned long row, inKOVATextWidget& context, inKOVATextWidget& workspace)
{
    context.setString(goxUIDBInterface::getContextName(model().getVersionContextID(row)), false);
    workspace.setString(goxUIDBInterface::getWorkspaceName(model().getAppliedWorkspaceID(row)), false);
}

} // namespace inKOVAUILVULocal

namespace lvu = inKOVAUILVULocal;

// ---- controller ----

inKOVAUILVUDialogController::inKOVAUILVUDialogController()
    : fTree(kinKOVALVUTreeWidgetID),
      fWorkspace(kinKOVALVUWorkspaceWidgetID, L""),
      fUpdateRule(kinKOVALVUUpdateRuleWidgetID),
      fUsedPublication(kinKOVALVUUsedPublicationWidgetID),
      fAppliedPublication(kinKOVALVUAppliedPublicationWidgetID),
      fFlag1(kinKOVALVUFlag1WidgetID),
      fFlag2(kinKOVALVUFlag2WidgetID)
{
}

// Binds the widgets, warns about layers or a publication that restrict the dialog, then sets the
// starting values. The tree comes last because its rows read the model, which must know the
// override workspace by then.
void inKOVAUILVUDialogController::InitializeDialogFields(host::ui::ActiveContext*)
{
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    fTree.activate(adaptor);
    fUpdateRule.activate(adaptor);
    fUsedPublication.activate(adaptor);
    fAppliedPublication.activate(adaptor);

    goxLayerVersionModel& model = lvu::model();
    // One alert stands for all locked layers, hence the break. It does not keep the dialog from
    // opening; the row observer disables the version list of a locked layer.
    for (unsigned long row = 0; row < model.size(); ++row)
        if (model.isLayerLocked(row)) {
            goxShowAlert::method(GOX_SITE, "0xa7a00kKOVALayerIsLocked", goxLog::error);
            break;
        }
    if (model.isMarketPublication())
        goxShowAlert::method(GOX_SITE, "0xa7b00kKOVALVUMarketPubOnPage", goxLog::error);

    // Binding builds the list, which selects the current version's workspace.
    fWorkspace.activate(adaptor);
    // Hands over the workspace that binding has just selected, so this must follow the activate
    // call. Otherwise the controller would not know the workspace the list shows until the user
    // picked one.
    lvu::controller().setOverrideWorkspaceID(fWorkspace.getSelectedWorkspaceID(), false);
    fUpdateRule.select(0, false);
    fFlag1.activate(adaptor);
    fFlag2.activate(adaptor);
    // Both flags have a meaning under rule 0, selected above. They are enabled here directly,
    // since the observer adjusts them when the rule changes.
    fFlag1.enable();
    fFlag2.enable();
    fUsedPublication.setString(model.getUsedPublicationName(), false);
    fAppliedPublication.setString(model.getAppliedPublicationName(), false);
    fTree.changeRoot(true);
}

// Collects the settings that apply to the whole update. Versions, Apply ticks and cleared
// overrides are not gathered here, because the row observers have already given them to the
// controller.
void inKOVAUILVUDialogController::ApplyDialogFields(host::ui::ActiveContext*, host::ui::WidgetID)
{
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    const inKOVACheckBoxWidget flag1(kinKOVALVUFlag1WidgetID, adaptor);
    const inKOVACheckBoxWidget flag2(kinKOVALVUFlag2WidgetID, adaptor);
    const inKOVADropDownListWidget rule(kinKOVALVUUpdateRuleWidgetID, adaptor);
    // The position in the rule list is cast straight to the enum. The order of the entries in the
    // dialog layout is therefore part of the contract: moving one there changes which rule runs.
    lvu::controller().performUpdates(flag1.getState(), static_cast<goxPageItem::DataUpdateRule>(rule.getSelection()),
                                     flag2.getState());
}

void inKOVAUILVUDialogController::ClosingDialog()
{
    // The list stops following the connection.
    fWorkspace.deactivate();
}

int32_t inKOVAUILVUDialogController::getNumChildren()
{
    return static_cast<int32_t>(lvu::model().size());
}

// Fills the widgets of one row from the model, writing with false so that filling is not taken for
// a user's edit. False is returned for a node of another kind, which is a programming error.
bool inKOVAUILVUDialogController::applyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* rowWidget, int32_t)
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id) {
        goxAssert::method(GOX_SITE, "nodeID");
        return false;
    }
    const int index = lvu::rowOf(*id);
    // A path that is not one element long, or a row the model no longer has, is not an error here:
    // the widget is left untouched and the tree is told all went well.
    if (index < 0)
        return true;
    const auto row = static_cast<unsigned long>(index);
    const goxLayerVersionModel& model = lvu::model();
    const IControlViewIPanelControlDataAdaptor adaptor(rowWidget ? rowWidget->query<host::ui::ControlView>() : nullptr);
    inKOVATextWidget(kinKOVALVURowLayerWidgetID, adaptor).setString(model.getLayerName(row), false);
    inKOVATextWidget(kinKOVALVURowUsedVersionWidgetID, adaptor).setString(model.getUsedVersionName(row), false);
    inKOVATextWidget(kinKOVALVURowUsedContextWidgetID, adaptor)
        .setString(goxUIDBInterface::getContextName(model.getUsedContextID(row)), false);
    inKOVATextWidget(kinKOVALVURowUsedWorkspaceWidgetID, adaptor)
        .setString(goxUIDBInterface::getWorkspaceName(model.getUsedWorkspaceID(row)), false);
    inKOVADropDownListWidget versions(kinKOVALVURowVersionWidgetID, adaptor);
    // Each row has its own list, so the offered names are put in row by row. The row observer
    // later selects among them by name and adds none itself.
    lvu::fillVersions(versions, model.getAppliedVersionName(row));
    inKOVATextWidget context(kinKOVALVURowAppliedContextWidgetID, adaptor);
    inKOVATextWidget workspace(kinKOVALVURowAppliedWorkspaceWidgetID, adaptor);
    lvu::showApplied(row, context, workspace);
    inKOVACheckBoxWidget(kinKOVALVURowApplyWidgetID, adaptor).setState(model.getUpdateSetting(row), false);
    // Both widgets are set either way, not just switched on, so a row widget filled again for
    // another layer does not keep the former layer's marker.
    const bool hasOverride = model.getHasContextOverride(row);
    inKOVAWidget(kinKOVALVURowOverrideMarkerWidgetID, adaptor).setVisible(hasOverride);
    inKOVACheckBoxWidget(kinKOVALVURowClearOverrideWidgetID, adaptor).setEnable(hasOverride);
    return true;
}

// ---- dialog observer ----

inKOVAUILVUDialogObserver::inKOVAUILVUDialogObserver()
    : fOverride(kinKOVALVUOverrideWidgetID),
      fWorkspace(kinKOVALVUWorkspaceWidgetID, L""),
      fChoosePublication(kinKOVALVUChoosePublicationWidgetID),
      fUpdateRule(kinKOVALVUUpdateRuleWidgetID),
      fAppliedPublication(kinKOVALVUAppliedPublicationWidgetID),
      fTree(kinKOVALVUTreeWidgetID)
{
}

// Observes the four widgets the user can operate. The publication name and the tree are just
// activated, as this observer writes to them but does not listen to them.
void inKOVAUILVUDialogObserver::AutoAttach()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    fOverride.attachObserver(adaptor);
    fWorkspace.attachObserver(adaptor);
    fChoosePublication.attachObserver(adaptor);
    fUpdateRule.attachObserver(adaptor);
    fAppliedPublication.activate(adaptor);
    fTree.activate(adaptor);
    const goxLayerVersionModel& model = lvu::model();
    // The override state must reach the controller before the tree is rebuilt, because the rows
    // show the override's workspace while it is on.
    lvu::controller().setOverrideWorkspaceState(fOverride.getState());
    fTree.changeRoot(true);
    // Another publication can be chosen only when the present one is not a market publication and
    // there is at least one layer to apply it to.
    fChoosePublication.setEnable(!model.isMarketPublication() && model.size() > 0);
    fWorkspace.setEnable(fOverride.getState());
    CDialogObserver::AutoAttach();
}

void inKOVAUILVUDialogObserver::AutoDetach()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    // These are exactly the widgets attached in AutoAttach. A widget attached there in future has
    // to be added here too, or it stays observed after the detach.
    for (inKOVAWidget* widget : std::initializer_list<inKOVAWidget*>{&fOverride, &fWorkspace, &fChoosePublication, &fUpdateRule})
        widget->detachObserver(adaptor);
    CDialogObserver::AutoDetach();
}

// Sorts notifications by the widget they come from. Widgets not handled here go on to the base
// class, which the dialog's standard buttons depend on.
void inKOVAUILVUDialogObserver::Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol,
                                       void* changedBy)
{
    const host::ui::WidgetID id = inKOVAUISubjectWidgetID(subject, GOX_SITE);
    if (id == host::ui::kInvalidWidgetID)
        return;
    goxLayerVersionController& controller = lvu::controller();
    switch (id) {
    case kinKOVALVUChoosePublicationWidgetID:
        if (change == host::ui::kTrueStateMessage)
            choosePublication();
        return;
    case kinKOVALVUOverrideWidgetID:
        // The controller is told first, then the rows are rebuilt to show the workspace now in
        // force, and the workspace list becomes usable only while the override is on.
        controller.setOverrideWorkspaceState(fOverride.getState());
        fTree.changeRoot(true);
        fWorkspace.setEnable(fOverride.getState());
        return;
    case kinKOVALVUWorkspaceWidgetID:
        // A drop-down can send other messages as well; acting on those would set the same
        // workspace again and rebuild the tree for nothing.
        if (change != host::ui::kPopupChangeStateMessage)
            return;
        controller.setOverrideWorkspaceID(fWorkspace.getSelectedWorkspaceID(), true);
        fTree.changeRoot(true);
        // The tick is read back from the model, since the new workspace may alter whether an
        // override is in force. It is set with false so that this does not come back here as a
        // click.
        fOverride.setState(lvu::model().isVersionWorkspaceOverridden(), false);
        return;
    case kinKOVALVUUpdateRuleWidgetID: {
        const ObserverIPanelControlDataAdaptor adaptor(this);
        if (!adaptor.isValid()) {
            goxAssert::method(GOX_SITE, "pcd");
            return;
        }
        // Rule 2 leaves values as they are, so neither flag means anything under it.
        const bool flagsApply = fUpdateRule.getSelection() != 2;
        // Positions 0 and 1 enable both flags and position 2 disables them. ApplyDialogFields
        // passes both states along with the rule in either case.
        inKOVACheckBoxWidget(kinKOVALVUFlag1WidgetID, adaptor).setEnable(flagsApply);
        inKOVACheckBoxWidget(kinKOVALVUFlag2WidgetID, adaptor).setEnable(flagsApply);
        return;
    }
    default:
        CDialogObserver::Update(change, subject, protocol, changedBy);
    }
}

// Lets the user pick a publication and applies it to the model. All the refusals come before the
// controller is called, so a rejected choice leaves the applied publication as it was.
void inKOVAUILVUDialogObserver::choosePublication()
{
    const goxObjectDetail applied = lvu::model().getAppliedPublication();
    // The chooser starts from the applied publication, so if it leaves the value alone the
    // comparison below finds no change and nothing is rebuilt.
    goxObjectDetail chosen = applied;
    goxUIGOXAdaptor::choosePublication(&chosen);
    if (chosen.object.getObjectID().empty() || chosen.object == applied.object)
        return;
    if (chosen.isMarketPublication) {
        goxShowAlert::method(GOX_SITE, "0xa7b00kKOVALVUMarketPubAssign", goxLog::error);
        return;
    }
    lvu::controller().setRequiredPublication(chosen);
    // The name is read back from the model after the controller has taken the choice, and the rows
    // are rebuilt because their versions belong to the publication.
    fAppliedPublication.setString(lvu::model().getAppliedPublicationName(), false);
    fTree.changeRoot(true);
}

// ---- row observer ----

inKOVAUILVUTreeViewNodeObserver::inKOVAUILVUTreeViewNodeObserver()
    : fVersion(kinKOVALVURowVersionWidgetID),
      fApply(kinKOVALVURowApplyWidgetID),
      fClearOverride(kinKOVALVURowClearOverrideWidgetID),
      fAppliedContext(kinKOVALVURowAppliedContextWidgetID),
      fAppliedWorkspace(kinKOVALVURowAppliedWorkspaceWidgetID)
{
}

// Finds the model row through the node stored on the row widget. The caller passes its own name so
// that the assert tells which of them failed. Unlike applyNodeIDToWidget, a path without a model
// row is asserted here; callers must stop on -1 before converting to unsigned.
int inKOVAUILVUTreeViewNodeObserver::rowIndex(const char* function) const
{
    const auto* nodeData = query<host::ui::NodeIDData>();
    if (!nodeData) {
        goxAssert::method(__FILE__, __LINE__, function, "treeNodeData");
        return -1;
    }
    const inKOVAUIIntNodeID* node = inKOVAUIIntNodeID::of(nodeData->Get());
    const int row = node ? lvu::rowOf(*node) : -1;
    if (row < 0)
        goxAssert::method(__FILE__, __LINE__, function, "treeNode");
    return row;
}

// Shared by AutoAttach and the version change, because another version can alter whether the layer
// can be updated and so whether these boxes may be used.
void inKOVAUILVUTreeViewNodeObserver::showUpdateState(unsigned long row)
{
    const bool canUpdate = lvu::model().canUpdateLayer(row);
    fApply.setState(lvu::model().getUpdateSetting(row), false);
    fApply.setEnable(canUpdate);
    fClearOverride.setEnable(canUpdate);
}

void inKOVAUILVUTreeViewNodeObserver::AutoAttach()
{
    const TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
    fVersion.attachObserver(adaptor);
    fApply.attachObserver(adaptor);
    fClearOverride.attachObserver(adaptor);
    fAppliedContext.activate(adaptor);
    fAppliedWorkspace.activate(adaptor);
    // The lookup comes after the attaching, so a row without a model entry is still attached and
    // AutoDetach can detach without asking.
    const int index = rowIndex("AutoAttach");
    if (index < 0)
        return;
    const auto row = static_cast<unsigned long>(index);
    const goxLayerVersionModel& model = lvu::model();
    fVersion.select(model.getAppliedVersionName(row), false);
    // A locked layer blocks its own list, while a market publication blocks the list in every row.
    fVersion.setEnable(!model.isLayerLocked(row) && !model.isMarketPublication());
    fClearOverride.setState(model.getClearContextOverride(row), false);
    showUpdateState(row);
}

void inKOVAUILVUTreeViewNodeObserver::AutoDetach()
{
    const TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
    // The two applied texts were only activated, so there is nothing to detach for them.
    fVersion.detachObserver(adaptor);
    fApply.detachObserver(adaptor);
    fClearOverride.detachObserver(adaptor);
}

// Passes an edit in this row to the controller and refreshes what depends on it in the same row,
// without rebuilding the tree.
void inKOVAUILVUTreeViewNodeObserver::Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID, void*)
{
    const host::ui::WidgetID id = inKOVAUISubjectWidgetID(subject, GOX_SITE);
    if (id == host::ui::kInvalidWidgetID)
        return;
    const int index = rowIndex("Update");
    if (index < 0)
        return;
    const auto row = static_cast<unsigned long>(index);
    goxLayerVersionController& controller = lvu::controller();
    if (id == kinKOVALVURowApplyWidgetID) {
        controller.setApply(index, fApply.getState());
    } else if (id == kinKOVALVURowClearOverrideWidgetID) {
        controller.setClearContextOverride(index, fClearOverride.getState());
        // Clearing the override may change the layer's update setting, so the Apply tick is taken
        // from the model again.
        fApply.setState(lvu::model().getUpdateSetting(row), false);
    } else if (id == kinKOVALVURowVersionWidgetID && change == host::ui::kPopupChangeStateMessage) {
        // The version is identified by its name. The controller must have it before the next two
        // calls, which read the resulting context, workspace and update state from the model.
        controller.setAppliedVersion(row, fVersion.getString());
        lvu::showApplied(row, fAppliedContext, fAppliedWorkspace);
        showUpdateState(row);
    }
}

// ---- registration ----

bool inKOVAUILVUDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    // Each step runs only if those before it succeeded, so the first class or interface that is
    // refused ends the chain and no layout is registered.
    bool ok = registrar.defineWidgetClass(kinKOVALVUDialogBoss, kDialogPanelBoss, "inKOVAUILVUDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVALVUDialogBoss, IID_IDIALOGCONTROLLER, inKOVAUIMakeInterface<inKOVAUILVUDialogController>());
    ok = ok && registrar.addWidgetInterface(kinKOVALVUDialogBoss, IID_IOBSERVER, inKOVAUIMakeInterface<inKOVAUILVUDialogObserver>());
    ok = ok && registrar.defineWidgetClass(kinKOVALVURowBoss, kGenericPanelWidgetBoss, "inKOVAUILVURow");
    ok = ok && registrar.addWidgetInterface(kinKOVALVURowBoss, IID_IOBSERVER, inKOVAUIMakeInterface<inKOVAUILVUTreeViewNodeObserver>());
    if (!ok)
        return false;

    // Takes a width and makes a frame 20 high: left 10, top 35, width 150 becomes {10, 35, 160,
    // 55}. Captions get the invalid widget ID because no code looks them up.
    const auto label = [](double left, double top, double width, const char16_t* key) {
        return WidgetEntry(kStaticTextWidgetBoss, kInvalidWidgetID, {left, top, left + width, top + 20}, key);
    };
    const auto text = [](WidgetID id, double left, double top, double width) {
        return WidgetEntry(kStaticTextWidgetBoss, id, {left, top, left + width, top + 20});
    };
    WidgetEntry dialog(kinKOVALVUDialogBoss, kinKOVALayerVersionUpdateDialogRsrcID, {0, 0, 1040, 400},
                       u"0xa7b00kinKOVAUILVUDialogTitleKey");
    // The tree uses kinKOVALSTreeBoss from the line style dialog. It is not defined in this
    // function, so it has to be registered elsewhere for the list to work.
    dialog.with({
        label(10, 10, 150, u"0xa7b00kinKOVALVUPagePublicationKey"),
        text(kinKOVALVUUsedPublicationWidgetID, 165, 10, 250),
        label(10, 35, 150, u"0xa7b00kinKOVALVUAppliedPublicationKey"),
        text(kinKOVALVUAppliedPublicationWidgetID, 165, 35, 250),
        {kButtonWidgetBoss, kinKOVALVUChoosePublicationWidgetID, {420, 35, 520, 55}, u"0xa7b00kinKOVALVUChooseKey"},
        label(10, 65, 90, u"0xa7b00kinKOVALVULayerKey"),
        label(105, 65, 380, u"0xa7b00kinKOVALVUUsedKey"),
        label(500, 65, 200, u"0xa7b00kinKOVALVUVersionKey"),
        label(705, 65, 210, u"0xa7b00kinKOVALVUAppliedKey"),
        label(915, 65, 110, u"0xa7b00kinKOVALVUApplyKey"),
        {kinKOVALSTreeBoss, kinKOVALVUTreeWidgetID, {5, 88, 1035, 278}},
        {kCheckBoxWidgetBoss, kinKOVALVUOverrideWidgetID, {10, 288, 240, 308}, u"0xa7b00kinKOVALVUOverrideKey"},
        WidgetEntry(kDropDownListWidgetBoss, kinKOVALVUWorkspaceWidgetID, {245, 288, 445, 308}).disabled(),
        label(10, 315, 100, u"0xa7b00kinKOVALVUUpdateRuleKey"),
        WidgetEntry(kDropDownListWidgetBoss, kinKOVALVUUpdateRuleWidgetID, {115, 315, 320, 335})
            .withEntries({u"0xa7b00kinKOVALVURuleUpdateKey", u"0xa7b00kinKOVALVURuleKeepMatchingKey",
                          u"0xa7b00kinKOVALVURuleKeepValuesKey"}),
        {kCheckBoxWidgetBoss, kinKOVALVUFlag1WidgetID, {335, 315, 560, 335}, u"0xa7b00kinKOVALVUFlag1Key"},
        {kCheckBoxWidgetBoss, kinKOVALVUFlag2WidgetID, {565, 315, 800, 335}, u"0xa7b00kinKOVALVUFlag2Key"},
        {kButtonWidgetBoss, kCancelButton_WidgetID, {860, 360, 940, 385}, u"Cancel"},
        {kButtonWidgetBoss, kOKButtonWidgetID, {950, 360, 1030, 385}, u"OK"},
    });
    // The row is 1030 wide to match the tree's frame, which runs from 5 to 1035. Its boss carries
    // the row observer, and the widget IDs here are the ones applyNodeIDToWidget and that observer
    // look up.
    WidgetEntry row(kinKOVALVURowBoss, kinKOVALVURowRsrcID, {0, 0, 1030, 22});
    row.with({
        text(kinKOVALVURowLayerWidgetID, 5, 1, 95),
        text(kinKOVALVURowUsedVersionWidgetID, 105, 1, 170),
        text(kinKOVALVURowUsedContextWidgetID, 280, 1, 70),
        text(kinKOVALVURowUsedWorkspaceWidgetID, 355, 1, 140),
        {kDropDownListWidgetBoss, kinKOVALVURowVersionWidgetID, {500, 1, 700, 21}},
        text(kinKOVALVURowAppliedContextWidgetID, 705, 1, 70),
        text(kinKOVALVURowAppliedWorkspaceWidgetID, 780, 1, 130),
        {kCheckBoxWidgetBoss, kinKOVALVURowApplyWidgetID, {915, 2, 933, 20}},
        WidgetEntry(kStaticTextWidgetBoss, kinKOVALVURowOverrideMarkerWidgetID, {938, 1, 950, 21}, u"0xa7b00kinKOVALVUOverrideMarkerKey")
            .hidden(),
        WidgetEntry(kCheckBoxWidgetBoss, kinKOVALVURowClearOverrideWidgetID, {955, 2, 1025, 20}, u"0xa7b00kinKOVALVUClearKey")
            .disabled(),
    });
    ok = registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVALayerVersionUpdateDialogRsrcID}, std::move(dialog)});
    // The call stands before the && so that the row layout is registered even when the dialog
    // layout was refused; the result is still false if either fails.
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVALVURowRsrcID}, std::move(row)}) && ok;
}
