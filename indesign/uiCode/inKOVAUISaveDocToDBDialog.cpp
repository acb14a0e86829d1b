/*
 * Runs the dialog that gathers which data of a document to save to the database and under which
 * node. The controller fills the widgets at the start, checks the size ranges and hands the result
 * to the static data of the support class when the fields are applied. Meanwhile the observer
 * follows the data choice and the tree selection, showing or hiding the template sizes and the
 * list of page plan states. The composite draws that list from the shared sPagePlanStates and
 * handles the choose button of each row. Registration ties these classes to their widget classes
 * and lays out the dialog and the row.
 */
#include "inKOVAUISaveDocToDBDialog.h"

#include <functional>
#include <string>

#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxTreeModel.h"
#include "goxUIGOXAdaptor.h"
#include "host/PlugInManager.h"
#include "host/Session.h"
#include "host/ui/Layout.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIIDs.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAUIDiagnosticPanel.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUITreeHierarchyAdapterBridge.h"
#include "inKOVAUITreeNodeObserverBridge.h"
#include "inKOVAUITreeWidgetMgrBridge.h"

namespace inKOVAUISaveDocToDBDialogLocal {

using Support = goxSaveDocToDBWidgetSupport;

// Each call of the returned function builds a new T, owned by the caller. T needs a default
// constructor, so the controller and the observer set their widget IDs in their own constructors.
template <class T>
std::function<std::unique_ptr<host::ui::WidgetInterface>()> make()
{
    return [] { return std::make_unique<T>(); };
}

// Gives null for a state outside these four; applyNodeIDToWidget tests for that and then leaves
// the row's state text untouched.
const char16_t* stateKey(int32_t state)
{
    switch (state) {
    case goxPagePlanState::kPlanOK:
        return u"0xa7b00kinKOVADoc2DBPlanOKKey";
    case goxPagePlanState::kPlanBad:
        return u"0xa7b00kinKOVADoc2DBPlanBadKey";
    case goxPagePlanState::kPlanUser:
        return u"0xa7b00kinKOVADoc2DBPlanUserKey";
    case goxPagePlanState::kPlanServer:
        return u"0xa7b00kinKOVADoc2DBPlanServerKey";
    default:
        return nullptr;
    }
}

// The row index of a one-element path inside the shared plan states; -1 otherwise.
int rowIndex(const goxIntPath& path)
{
    // With three plan states {2} gives 2, while {3}, {-1}, {0, 1} and the empty root path give -1.
    // Callers must test the result before indexing the shared list.
    if (path.size() != 1 || path[0] < 0 || static_cast<size_t>(path[0]) >= Support::sPagePlanStates.size())
        return -1;
    return path[0];
}

// The widget with the ID in the dialog around the row, walking up from the row.
host::ui::Widget* rootPanelOf(host::ui::Widget* row)
{
    host::ui::Widget* root = nullptr;
    // The walk does not stop at the first match, so the outermost widget with a dialog controller
    // wins. The result is null for a null row or when no widget on the way up has one.
    for (host::ui::Widget* at = row; at; at = at->parent())
        if (at->query<host::ui::DialogController>())
            root = at;
    return root;
}

} // namespace inKOVAUISaveDocToDBDialogLocal

namespace sdd = inKOVAUISaveDocToDBDialogLocal;

// ---- controller ----

inKOVAUISaveDocToDBDialogController::inKOVAUISaveDocToDBDialogController()
    : fTree(kinKOVADoc2DBTreeWidgetID),
      fChoice(kinKOVADoc2DBChoiceWidgetID),
      fClose(kinKOVADoc2DBCloseWidgetID),
      fMinWidth(kinKOVADoc2DBMinWidthWidgetID),
      fMaxWidth(kinKOVADoc2DBMaxWidthWidgetID),
      fMinHeight(kinKOVADoc2DBMinHeightWidgetID),
      fMaxHeight(kinKOVADoc2DBMaxHeightWidgetID),
      fSupport(fChoice, fTree)
{
}

// The widgets are tied to the panel through the adaptor before anything sets them. The choice and
// the tree come before fSupport, which was built on both and now sets their selections.
void inKOVAUISaveDocToDBDialogController::InitializeDialogFields(host::ui::ActiveContext* context)
{
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    fTree.activate(adaptor);
    fChoice.activate(adaptor);
    fClose.activate(adaptor);
    fTree.changeRoot(true);
    fSupport.setContext(context);
    fSupport.setDataChoiceSelection();
    fSupport.setStructureSelection();
    for (inKOVAWidget* field : {&fMinWidth, &fMaxWidth, &fMinHeight, &fMaxHeight})
        field->activate(adaptor);
    // The reset precedes getTemplateSizes so that nothing it clears can take the loaded sizes with
    // it.
    sdd::Support::resetSaveData();
    fSupport.getTemplateSizes(sdd::Support::sDocDataHolder);
    const goxKOVADocDataHolder& holder = sdd::Support::sDocDataHolder;
    fMinWidth.setValue(holder.templateMinWidth, false);
    fMaxWidth.setValue(holder.templateMaxWidth, false);
    fMinHeight.setValue(holder.templateMinHeight, false);
    fMaxHeight.setValue(holder.templateMaxHeight, false);
}

// Returns the field to correct, or kDefaultWidgetId when both ranges hold. Equal bounds pass: 100
// to 100 is accepted, while 120 to 100 names the maximum width field. Heights are compared only
// when the widths are in order, so one call reports one error.
host::ui::WidgetID inKOVAUISaveDocToDBDialogController::ValidateDialogFields(host::ui::ActiveContext*)
{
    host::ui::WidgetID wrong = host::ui::kDefaultWidgetId;
    if (fMinWidth.getValue() > fMaxWidth.getValue())
        wrong = kinKOVADoc2DBMaxWidthWidgetID;
    else if (fMinHeight.getValue() > fMaxHeight.getValue())
        wrong = kinKOVADoc2DBMaxHeightWidgetID;
    if (wrong != host::ui::kDefaultWidgetId)
        goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVADoc2DBInvalidRangeKey", goxLog::error);
    return wrong;
}

// A "no" to the question returns before the holder and the save data are touched. With no node or
// several selected, parent stays default-constructed and the data is stored all the same.
void inKOVAUISaveDocToDBDialogController::ApplyDialogFields(host::ui::ActiveContext*, host::ui::WidgetID)
{
    const std::vector<goxIntPath> selected = fTree.getSelectedNodes();
    const sdd::Support::DataChoice choice = fSupport.getDataChoice();
    goxKOVAObjectRef parent;
    if (selected.size() == 1) {
        const goxNodeValue& value = goxTreeModel::it().getNodeData(selected.front());
        const bool pageData =
            choice == goxKOVADocDataHolder::PAGE_DATA || choice == goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA;
        // The tests run left to right, so the question appears only for page data meant for a
        // single node that samePublication rejects.
        if (pageData && !fSupport.samePublication(selected.front()) &&
            !goxShowQuestion::method(GOX_SITE, "0xa7b00kinKOVAUIDoc2DBVersionMismatchKey"))
            return;
        parent = value.objectRef;
    }
    sdd::Support::sDocDataHolder.setTemplateSize(fMinWidth.getValue(), fMaxWidth.getValue(), fMinHeight.getValue(),
                                                 fMaxHeight.getValue());
    // The close flag can be taken as it stands, because canCloseAndDelete unticks the box when the
    // data choice does not allow it.
    sdd::Support::setSaveData(choice, parent, fClose.getState());
}

// ---- observer ----

inKOVAUISaveDocToDBDialogObserver::inKOVAUISaveDocToDBDialogObserver()
    : fChoice(kinKOVADoc2DBChoiceWidgetID), fTree(kinKOVADoc2DBTreeWidgetID)
{
}

// The two refreshes at the end match the dialog to the selections it starts with, for which Update
// has not been called. updatePlanPageState also rebuilds the plan list.
void inKOVAUISaveDocToDBDialogObserver::AutoAttach()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    fChoice.attachObserver(adaptor);
    fTree.attachObserver(adaptor);
    CDialogObserver::AutoAttach();
    applyEntryStates();
    updatePlanPageState();
}

void inKOVAUISaveDocToDBDialogObserver::AutoDetach()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    fChoice.detachObserver(adaptor);
    fTree.detachObserver(adaptor);
    CDialogObserver::AutoDetach();
}

void inKOVAUISaveDocToDBDialogObserver::applyEntryStates()
{
    const inKOVASaveDocToDBWidgetSupport* support = inKOVASaveDocToDBWidgetSupport::sInstance;
    if (!support)
        return;
    bool typeArea = false, closeAndDelete = false, planStates = false;
    support->getEntryStateFromDataChoice(typeArea, closeAndDelete, planStates);
    canCloseAndDelete(closeAndDelete);
    applyTypeAreaOption(typeArea, planStates);
}

// Choice and tree report through the same popup message, so the widget ID tells them apart. A new
// choice changes which entries apply; a new tree selection also needs the plan states refreshed.
// Both return without the base class, which gets the other changes.
void inKOVAUISaveDocToDBDialogObserver::Update(host::ClassID change, host::ui::Subject* subject,
                                               host::InterfaceID protocol, void* changedBy)
{
    const auto* view = subject ? subject->query<host::ui::ControlView>() : nullptr;
    if (!view) {
        goxAssert::method(GOX_SITE, "controlView");
        return;
    }
    const host::ui::WidgetID id = view->GetWidgetID();
    if (id == kinKOVADoc2DBChoiceWidgetID && change == host::ui::kPopupChangeStateMessage) {
        applyEntryStates();
        return;
    }
    if (id == kinKOVADoc2DBTreeWidgetID && change == host::ui::kPopupChangeStateMessage) {
        updatePlanPageState();
        return;
    }
    CDialogObserver::Update(change, subject, protocol, changedBy);
}

// The states must be refreshed before changeRoot, since the list takes its row count from them
// through getNumChildren. Without a support instance the dialog stays as it is.
void inKOVAUISaveDocToDBDialogObserver::updatePlanPageState()
{
    inKOVASaveDocToDBWidgetSupport* support = inKOVASaveDocToDBWidgetSupport::sInstance;
    if (!support)
        return;
    support->refreshPagePlanState();
    inKOVATreeViewWidget(kinKOVADoc2DBPlanListWidgetID, ObserverIPanelControlDataAdaptor(this)).changeRoot(true);
    applyEntryStates();
}

// Disabling also clears the tick, because ApplyDialogFields reads the state of the box without
// asking whether it is enabled.
void inKOVAUISaveDocToDBDialogObserver::canCloseAndDelete(bool enable)
{
    inKOVACheckBoxWidget close(kinKOVADoc2DBCloseWidgetID, ObserverIPanelControlDataAdaptor(this));
    close.setEnable(enable);
    if (!enable)
        close.setState(false, false);
}

void inKOVAUISaveDocToDBDialogObserver::applyTypeAreaOption(bool showSizes, bool showPlanStates)
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    for (host::ui::WidgetID id : {kinKOVADoc2DBMinWidthWidgetID, kinKOVADoc2DBMaxWidthWidgetID, kinKOVADoc2DBMinHeightWidgetID,
                                  kinKOVADoc2DBMaxHeightWidgetID})
        inKOVAWidget(id, adaptor).setVisible(showSizes);
    for (host::ui::WidgetID id : kinKOVADoc2DBSizeWidgetIDs)
        inKOVAWidget(id, adaptor).setVisible(showSizes);
    inKOVAWidget(kinKOVADoc2DBPlanListWidgetID, adaptor).setVisible(showPlanStates);
    for (host::ui::WidgetID id : kinKOVADoc2DBPlanWidgetIDs)
        inKOVAWidget(id, adaptor).setVisible(showPlanStates);
    // The tree ends above the group shown (as far above the rule as the group's top lies below
    // it), or at the bottom of the size fields when neither is.
    const inKOVAWidget rule(kinKOVADoc2DBSizeWidgetIDs[2], adaptor);
    const inKOVAWidget groupTop(kinKOVADoc2DBSizeWidgetIDs[0], adaptor);
    // With the registered frames the rule runs from 290 to 292 and the group's heading starts at
    // 300, so the tree ends at 290 + 292 - 300 = 282: 8 above the rule, as the heading lies 8
    // below it. With neither group shown it reaches 370, the bottom of the height fields.
    const double bottom = showSizes || showPlanStates
                              ? rule.getTop() + rule.getBottom() - groupTop.getTop()
                              : inKOVAWidget(kinKOVADoc2DBMaxHeightWidgetID, adaptor).getBottom();
    inKOVAWidget(kinKOVADoc2DBTreeWidgetID, adaptor).setBottom(bottom);
}

// ---- plan state rows ----

std::unique_ptr<host::ui::Widget> inKOVAUIPagePlanStateComposite::createWidgetForNode(const host::ui::NodeID&) const
{
    return inKOVAUIDiagnosticPanel::makeRow(kinKOVAPlanStateRowRsrcID);
}

host::ui::WidgetID inKOVAUIPagePlanStateComposite::getWidgetTypeForNode(const host::ui::NodeID&) const
{
    // Rows carry the same widget ID as the list itself. The row layout in registerWith uses it
    // too, and the two must agree.
    return kinKOVADoc2DBPlanListWidgetID;
}

// False is returned only when the node is not an integer-path node. A path outside the plan states
// is logged and answered with true, leaving the row's texts alone. Page number 0 is shown as an
// empty cell.
bool inKOVAUIPagePlanStateComposite::applyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* widget,
                                                         int32_t) const
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id) {
        goxAssert::method(GOX_SITE, "nodeID");
        return false;
    }
    const int index = sdd::rowIndex(id->getPath());
    if (index < 0) {
        goxLogMessage::error(GOX_SITE, "Apply node to widget - node is not in model");
        return true;
    }
    const goxPagePlanState& state = sdd::Support::sPagePlanStates[static_cast<size_t>(index)];
    const IControlViewIPanelControlDataAdaptor row(widget ? widget->query<host::ui::ControlView>() : nullptr);
    inKOVATextWidget(kinKOVADoc2DBRowPageWidgetID, row)
        .setString(state.pageNumber == 0 ? std::wstring() : std::to_wstring(state.pageNumber), false);
    inKOVATextWidget(kinKOVADoc2DBRowPathWidgetID, row).setString(state.planPath, false);
    if (const char16_t* key = sdd::stateKey(state.state))
        inKOVATextWidget(kinKOVADoc2DBRowStateWidgetID, row).setString(host::PMString(host::Session::current().translate(key)), false);
    return true;
}

// The list is flat: with three plan states the root path gives 3 and a row's path gives 0.
unsigned long inKOVAUIPagePlanStateComposite::getNumChildren(const goxIntPath& path) const
{
    return path.empty() ? static_cast<unsigned long>(sdd::Support::sPagePlanStates.size()) : 0;
}

int32_t inKOVAUIPagePlanStateComposite::getNodeType() const
{
    return kinKOVADoc2DBPlanTreeType;
}

void inKOVAUIPagePlanStateComposite::attachNodeObserver(host::ui::Observer* observer)
{
    // The attachment lasts beyond the wrapper: only detaching ends it.
    inKOVAButtonWidget(kinKOVADoc2DBRowChooseWidgetID).attachObserver(TreeViewNodeObserverIPanelControlDataAdaptor(observer));
}

void inKOVAUIPagePlanStateComposite::detachNodeObserver(host::ui::Observer* observer)
{
    const TreeViewNodeObserverIPanelControlDataAdaptor row(observer);
    inKOVAButtonWidget(kinKOVADoc2DBRowChooseWidgetID, row).detachObserver(row, host::ui::IID_IBOOLEANCONTROLDATA);
}

void inKOVAUIPagePlanStateComposite::nodeObserverUpdate(host::ui::Observer* observer, host::ClassID change,
                                                        host::ui::Subject* subject, host::InterfaceID, void*)
{
    const auto* view = subject ? subject->query<host::ui::ControlView>() : nullptr;
    if (!view) {
        goxAssert::method(GOX_SITE, "cv");
        return;
    }
    if (view->GetWidgetID() == kinKOVADoc2DBRowChooseWidgetID && change == host::ui::kTrueStateMessage)
        choosePlan(observer);
}

// Goes from the row's observer to its node and plan state, then outwards to the dialog, because
// the structure tree and the plan list lie outside the row.
void inKOVAUIPagePlanStateComposite::choosePlan(host::ui::Observer* rowObserver)
{
    const inKOVAUIIntNodeID* node = inKOVAUITreeNodeObserverBridge::rowNode(rowObserver);
    if (!node)
        return;
    const int index = sdd::rowIndex(node->getPath());
    if (index < 0) {
        goxLogMessage::error(GOX_SITE, "Key is invalid %s with data size %d\n",
                             node->getPath().toString().c_str(),
                             static_cast<int>(sdd::Support::sPagePlanStates.size()));
        return;
    }
    host::ui::Widget* root = sdd::rootPanelOf(rowObserver->GetWidget());
    if (!root) {
        goxAssert::method(GOX_SITE, "rootPanel");
        return;
    }
    // A reference, not a copy: a change the adaptor makes to the state lands in the shared list,
    // from which the row is redrawn below.
    goxPagePlanState& state = sdd::Support::sPagePlanStates[static_cast<size_t>(index)];
    goxKOVAObjectRef object;
    // For kPlanBad the object comes from the dialog's structure tree, and with no node or several
    // selected it stays default-constructed. In the other states it is built from the state's own
    // planID.
    if (state.state == goxPagePlanState::kPlanBad) {
        inKOVAStructureTreeWidget tree(kinKOVADoc2DBTreeWidgetID,
                                       inKOVAPanelControlDataAdaptor(root->query<host::ui::PanelControlData>()));
        const std::vector<goxIntPath> selected = tree.getSelectedNodes();
        if (selected.size() == 1)
            object = goxTreeModel::it().getNodeData(selected.front()).objectRef;
    } else {
        object = goxKOVAObjectRef::Factory::createPlannedPageObjectRef(state.planID);
    }
    goxUIGOXAdaptor::choosePlan(object, state);
    inKOVATreeViewWidget(kinKOVADoc2DBPlanListWidgetID, inKOVAPanelControlDataAdaptor(root->query<host::ui::PanelControlData>()))
        .refreshNode(inKOVAUIIntNodeID::Create(node->getPath(), node->getTreeType()));
}

// ---- registration ----

bool inKOVAUISaveDocToDBDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    using sdd::make;
    // Each step runs only if those before it succeeded, and a class is defined before its
    // interfaces are added. The plan tree gets two bridges plus the composite that supplies its
    // content; the row class gets the observer bridge through which choosePlan finds its node.
    bool ok = registrar.defineWidgetClass(kinKOVADoc2DBDialogBoss, kDialogPanelBoss, "inKOVAUISaveDocToDBDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVADoc2DBDialogBoss, IID_IDIALOGCONTROLLER,
                                            make<inKOVAUISaveDocToDBDialogController>());
    ok = ok && registrar.addWidgetInterface(kinKOVADoc2DBDialogBoss, IID_IOBSERVER, make<inKOVAUISaveDocToDBDialogObserver>());
    ok = ok && registrar.defineWidgetClass(kinKOVADoc2DBPlanTreeBoss, kTreeViewWidgetBoss, "inKOVAUIPagePlanStateTree");
    ok = ok && registrar.addWidgetInterface(kinKOVADoc2DBPlanTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER,
                                            make<inKOVAUITreeViewHierarchyAdapterBridge>());
    ok = ok && registrar.addWidgetInterface(kinKOVADoc2DBPlanTreeBoss, IID_ITREEVIEWWIDGETMGR, make<inKOVAUITreeWidgetMgrBridge>());
    ok = ok && registrar.addWidgetInterface(kinKOVADoc2DBPlanTreeBoss, IinKOVAUITreeComposite::kIID,
                                            make<inKOVAUIPagePlanStateComposite>());
    ok = ok && registrar.defineWidgetClass(kinKOVADoc2DBPlanRowBoss, kGenericPanelWidgetBoss, "inKOVAUIPagePlanStateRow");
    ok = ok && registrar.addWidgetInterface(kinKOVADoc2DBPlanRowBoss, IID_IOBSERVER, make<inKOVAUITreeNodeObserverBridge>());
    if (!ok)
        return false;

    const auto label = [](WidgetID id, const host::PMRect& frame, const char16_t* key) {
        return WidgetEntry(kStaticTextWidgetBoss, id, frame, key);
    };
    const auto number = [](WidgetID id, const host::PMRect& frame) { return WidgetEntry(kNumberEditBoxWidgetBoss, id, frame); };
    WidgetEntry dialog(kinKOVADoc2DBDialogBoss, kinKOVASaveDocToDBDialogRsrcID, {0, 0, 480, 490},
                       u"0xa7b00kinKOVAUIDoc2DBDialogTitleKey");
    // Frames are left, top, right, bottom. The size and plan headings share one frame, and
    // applyTypeAreaOption decides which group is seen. The tree's bottom of 282 equals what that
    // method works out from rule and heading, so these frames must be moved together.
    dialog.with({
        {kDropDownListWidgetBoss, kinKOVADoc2DBChoiceWidgetID, {10, 10, 260, 30}},
        {kCheckBoxWidgetBoss, kinKOVADoc2DBCloseWidgetID, {270, 10, 470, 30}, u"0xa7b00kinKOVADoc2DBCloseKey"},
        {kinKOVAStructureTreeBoss, kinKOVADoc2DBTreeWidgetID, {10, 40, 470, 282}},
        // The size group under its rule.
        label(kinKOVADoc2DBSizeWidgetIDs[2], {10, 290, 470, 292}, u""),
        label(kinKOVADoc2DBSizeWidgetIDs[0], {10, 300, 470, 318}, u"0xa7b00kinKOVADoc2DBTemplateSizeKey"),
        label(kinKOVADoc2DBSizeWidgetIDs[1], {10, 325, 70, 345}, u"0xa7b00kinKOVADoc2DBWidthKey"),
        number(kinKOVADoc2DBMinWidthWidgetID, {75, 325, 155, 345}),
        number(kinKOVADoc2DBMaxWidthWidgetID, {165, 325, 245, 345}),
        label(kinKOVADoc2DBSizeWidgetIDs[3], {10, 350, 70, 370}, u"0xa7b00kinKOVADoc2DBHeightKey"),
        number(kinKOVADoc2DBMinHeightWidgetID, {75, 350, 155, 370}),
        number(kinKOVADoc2DBMaxHeightWidgetID, {165, 350, 245, 370}),
        // The plan state group in the same place.
        label(kinKOVADoc2DBPlanWidgetIDs[0], {10, 300, 470, 318}, u"0xa7b00kinKOVADoc2DBPlansKey"),
        label(kinKOVADoc2DBPlanWidgetIDs[1], {10, 320, 50, 338}, u"0xa7b00kinKOVADoc2DBPageKey"),
        label(kinKOVADoc2DBPlanWidgetIDs[2], {55, 320, 290, 338}, u"0xa7b00kinKOVADoc2DBPlanKey"),
        {kinKOVADoc2DBPlanTreeBoss, kinKOVADoc2DBPlanListWidgetID, {10, 340, 470, 445}},
        {kButtonWidgetBoss, kCancelButton_WidgetID, {300, 455, 380, 480}, u"Cancel"},
        {kButtonWidgetBoss, kOKButtonWidgetID, {390, 455, 470, 480}, u"OK"},
    });
    // Positions count from the row's own corner. applyNodeIDToWidget fills the three texts by
    // these IDs, and attachNodeObserver looks up the button by its ID.
    WidgetEntry row(kinKOVADoc2DBPlanRowBoss, kinKOVADoc2DBPlanListWidgetID, {0, 0, 450, 20});
    row.with({
        {kStaticTextWidgetBoss, kinKOVADoc2DBRowPageWidgetID, {4, 0, 40, 20}},
        {kStaticTextWidgetBoss, kinKOVADoc2DBRowPathWidgetID, {45, 0, 280, 20}},
        {kStaticTextWidgetBoss, kinKOVADoc2DBRowStateWidgetID, {285, 0, 375, 20}},
        {kButtonWidgetBoss, kinKOVADoc2DBRowChooseWidgetID, {380, 0, 446, 20}, u"0xa7b00kinKOVADoc2DBChooseKey"},
    });
    ok = registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVASaveDocToDBDialogRsrcID}, std::move(dialog)});
    // The call stands left of "&& ok", so the row layout is registered even when the dialog's was
    // refused; the result is false if either failed.
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVAPlanStateRowRsrcID}, std::move(row)}) && ok;
}
