/*
 * Runs a dialog that lists pairs of attribute and transformation and removes the ticked ones
 * through the document command. The pairs and the ticks are static state shared by the controller,
 * the observer and the row composite, so the pairs have to be set before the dialog opens. Opening
 * clears the ticks and rebuilds the tree; a row's check box or the select-all box then changes the
 * tick set, and applying the dialog hands that set to the command. Rows read their check state
 * when they are filled, so code that changes many ticks at once must also rebuild the tree.
 */
#include "inKOVAUIITDialog.h"

#include <functional>

#include "IinKOVALogicDocCmd.h"
#include "goxLogMessage.h"
#include "host/PlugInManager.h"
#include "host/ui/Layout.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIIDs.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAUIDiagnosticPanel.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUITreeHierarchyAdapterBridge.h"
#include "inKOVAUITreeNodeObserverBridge.h"
#include "inKOVAUITreeWidgetMgrBridge.h"
#include "inKOVAUIUtils.h"

namespace inKOVAUIITDialogLocal {

// Gives a factory in the form addWidgetInterface takes; it makes a new T at each call.
template <class T>
std::function<std::unique_ptr<host::ui::WidgetInterface>()> make()
{
    return [] { return std::make_unique<T>(); };
}

// The row index of an integer node with a one-element path inside the list; -1 otherwise.
int rowIndex(const inKOVAUIIntNodeID& node)
{
    // The current size is passed so that a node left over from a longer list gives -1 and not an
    // index past the end.
    return node.rowIndex(static_cast<size_t>(inKOVAUIITDialogController::size()));
}

} // namespace inKOVAUIITDialogLocal

namespace it = inKOVAUIITDialogLocal;

// The rows need an index, hence a vector. The ticks are stored as pairs and not as indices, so
// they keep their meaning when the list is replaced.
std::vector<AttributeTransformation> inKOVAUIITDialogController::fInvalidAttributeTransformations;
std::set<AttributeTransformation> inKOVAUIITDialogController::fAttributeTransformationsToDelete;

// ---- the pairs and the ticks ----

void inKOVAUIITDialogController::setInvalidAttributeTransformations(const std::set<AttributeTransformation>& pairs)
{
    // Coming from a set, the rows are in the set's order and without duplicates. The ticks are
    // left alone here; InitializeDialogFields clears them.
    fInvalidAttributeTransformations.assign(pairs.begin(), pairs.end());
}

int inKOVAUIITDialogController::size()
{
    return static_cast<int>(fInvalidAttributeTransformations.size());
}

const AttributeTransformation& inKOVAUIITDialogController::getAttributeTransformation(int index)
{
    // An index out of range gets this shared empty pair, so there is a valid object behind the
    // returned reference. A reference into the list holds until the list is next set.
    static const AttributeTransformation empty;
    if (index < 0 || index >= size())
        return empty;
    return fInvalidAttributeTransformations[static_cast<size_t>(index)];
}

bool inKOVAUIITDialogController::isAttributeTransformationToDelete(int index)
{
    return index >= 0 && index < size() && fAttributeTransformationsToDelete.count(getAttributeTransformation(index));
}

void inKOVAUIITDialogController::addAttributeTransformationToDelete(int index)
{
    // Without the range test a bad index would put the empty pair into the set, and
    // ApplyDialogFields would pass it to the document command.
    if (index >= 0 && index < size())
        fAttributeTransformationsToDelete.insert(getAttributeTransformation(index));
}

void inKOVAUIITDialogController::removeAttributeTransformationToDelete(int index)
{
    if (index >= 0 && index < size())
        fAttributeTransformationsToDelete.erase(getAttributeTransformation(index));
}

void inKOVAUIITDialogController::setAllAttributeTransformationsToDelete()
{
    // Adds to the ticks already there; a pair ticked before is not entered twice, as a set holds
    // it once.
    fAttributeTransformationsToDelete.insert(fInvalidAttributeTransformations.begin(), fInvalidAttributeTransformations.end());
}

void inKOVAUIITDialogController::clearAllAttributeTransformationsToDelete()
{
    fAttributeTransformationsToDelete.clear();
}

const std::set<AttributeTransformation>& inKOVAUIITDialogController::getAttributeTransformationsToDelete()
{
    return fAttributeTransformationsToDelete;
}

// ---- controller ----

void inKOVAUIITDialogController::InitializeDialogFields(host::ui::ActiveContext*)
{
    // The ticks are cleared before the tree is rebuilt, so that its rows read an empty set and
    // come up unticked.
    clearAllAttributeTransformationsToDelete();
    initTree();
}

void inKOVAUIITDialogController::initTree()
{
    inKOVATreeViewWidget tree(kinKOVAITTreeWidgetID, DialogControllerIPanelControlDataAdaptor(this));
    tree.changeRoot(true);
}

void inKOVAUIITDialogController::ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID)
{
    // With nothing ticked the command is not even looked up, so applying the dialog then logs no
    // assertion.
    if (fAttributeTransformationsToDelete.empty())
        return;
    IinKOVALogicDocCmd* logicDocCmd = inKOVAUIUtils::queryDocCommand(context);
    if (!logicDocCmd) {
        goxAssert::method(GOX_SITE, "logicDocCmd");
        return;
    }
    // The ticks stay in the set after the removal; the next InitializeDialogFields clears them.
    logicDocCmd->removeTransformations(fAttributeTransformationsToDelete);
}

// ---- observer ----

inKOVAUIITDialogObserver::inKOVAUIITDialogObserver() : fSelectAll(kinKOVAITSelectAllWidgetID), fTree(kinKOVAITTreeWidgetID) {}

void inKOVAUIITDialogObserver::AutoAttach()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    fSelectAll.attachObserver(adaptor);
    fTree.activate(adaptor);
    CDialogObserver::AutoAttach();
    // Reset without notifying, because the box is already observed: a notified change would reach
    // Update, which would clear the ticks and rebuild the tree.
    fSelectAll.setState(false, false);
}

void inKOVAUIITDialogObserver::AutoDetach()
{
    fSelectAll.detachObserver(ObserverIPanelControlDataAdaptor(this));
    CDialogObserver::AutoDetach();
}

void inKOVAUIITDialogObserver::Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol,
                                      void* changedBy)
{
    const auto* view = subject ? subject->query<host::ui::ControlView>() : nullptr;
    if (!view) {
        goxAssert::method(GOX_SITE, "controlView");
        return;
    }
    if (view->GetWidgetID() == kinKOVAITSelectAllWidgetID) {
        // The tick set is changed before the rebuild because the new rows take their check state
        // from it. Unticking the box also drops ticks the user set row by row.
        if (fSelectAll.getState())
            inKOVAUIITDialogController::setAllAttributeTransformationsToDelete();
        else
            inKOVAUIITDialogController::clearAllAttributeTransformationsToDelete();
        fTree.changeRoot(true);
        return;
    }
    // Changes from other widgets, such as OK and Cancel, are left to the base class.
    CDialogObserver::Update(change, subject, protocol, changedBy);
}

// ---- rows ----

std::unique_ptr<host::ui::Widget> inKOVAUIITComposite::createWidgetForNode(const host::ui::NodeID&) const
{
    // makeRow serves this dialog as well, since it searches by resource ID under the plug-in's
    // prefix; registerWith below supplies the layout.
    return inKOVAUIDiagnosticPanel::makeRow(kinKOVAInvalidTransformationRowRsrcID);
}

host::ui::WidgetID inKOVAUIITComposite::getWidgetTypeForNode(const host::ui::NodeID&) const
{
    return kinKOVAITRowWidgetType;
}

// False is returned just for a node that is no integer-path node. The root, or a row outside the
// list, leaves the widget as it is and still counts as handled.
bool inKOVAUIITComposite::applyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* widget, int32_t) const
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id) {
        goxAssert::method(GOX_SITE, "nodeID");
        return false;
    }
    const int index = it::rowIndex(*id);
    if (index < 0)
        return true;
    const IControlViewIPanelControlDataAdaptor row(widget ? widget->query<host::ui::ControlView>() : nullptr);
    const AttributeTransformation& pair = inKOVAUIITDialogController::getAttributeTransformation(index);
    // The widgets are filled without notifying; otherwise the check box would report to
    // nodeObserverUpdate as if the user had clicked it.
    inKOVATextWidget(kinKOVAITRowAttributeWidgetID, row).setString(pair.attribute, false);
    inKOVATextWidget(kinKOVAITRowTransformationWidgetID, row).setString(pair.transformation, false);
    inKOVACheckBoxWidget(kinKOVAITRowCheckWidgetID, row)
        .setState(inKOVAUIITDialogController::isAttributeTransformationToDelete(index), false);
    return true;
}

unsigned long inKOVAUIITComposite::getNumChildren(const goxIntPath& path) const
{
    // The list is flat: the root, with its empty path, has one child for each pair, and a row such
    // as {2} has none.
    return path.empty() ? static_cast<unsigned long>(inKOVAUIITDialogController::size()) : 0;
}

int32_t inKOVAUIITComposite::getNodeType() const
{
    return kinKOVAITTreeType;
}

void inKOVAUIITComposite::attachNodeObserver(host::ui::Observer* observer)
{
    // The attachment lasts beyond the wrapper: only detaching ends it.
    inKOVACheckBoxWidget(kinKOVAITRowCheckWidgetID).attachObserver(TreeViewNodeObserverIPanelControlDataAdaptor(observer));
}

void inKOVAUIITComposite::detachNodeObserver(host::ui::Observer* observer)
{
    const TreeViewNodeObserverIPanelControlDataAdaptor row(observer);
    inKOVACheckBoxWidget(kinKOVAITRowCheckWidgetID, row).detachObserver(row, host::ui::IID_ITRISTATECONTROLDATA);
}

// Carries a click on one row's check box into the tick set. The index comes from the node the
// row's observer belongs to. The tree is not rebuilt, as the box already shows its new state, and
// the select-all box keeps the state it had.
void inKOVAUIITComposite::nodeObserverUpdate(host::ui::Observer* observer, host::ClassID, host::ui::Subject* subject,
                                             host::InterfaceID, void*)
{
    const auto* view = subject ? subject->query<host::ui::ControlView>() : nullptr;
    if (!view) {
        goxAssert::method(GOX_SITE, "controlView");
        return;
    }
    const inKOVAUIIntNodeID* node = inKOVAUITreeNodeObserverBridge::rowNode(observer);
    if (!node)
        return;
    const int index = it::rowIndex(*node);
    // Changes from the row's other widgets, and from a row that no longer lies in the list, must
    // not alter the ticks.
    if (index < 0 || view->GetWidgetID() != kinKOVAITRowCheckWidgetID)
        return;
    // The state is read from the check box itself, not from the change that was reported; a view
    // without tri-state data counts as unticked.
    const auto* state = view->query<host::ui::TriStateControlData>();
    if (state && state->IsSelected())
        inKOVAUIITDialogController::addAttributeTransformationToDelete(index);
    else
        inKOVAUIITDialogController::removeAttributeTransformationToDelete(index);
}

// ---- registration ----

bool inKOVAUIITDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    using it::make;
    // A new run of the plug-in starts with no pairs.
    fInvalidAttributeTransformations.clear();
    fAttributeTransformationsToDelete.clear();
    // Each class is defined before its interfaces are added. After the first refusal the later
    // calls are skipped, and neither layout is registered.
    bool ok = registrar.defineWidgetClass(kinKOVAITDialogBoss, kDialogPanelBoss, "inKOVAUIITDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVAITDialogBoss, IID_IDIALOGCONTROLLER, make<inKOVAUIITDialogController>());
    ok = ok && registrar.addWidgetInterface(kinKOVAITDialogBoss, IID_IOBSERVER, make<inKOVAUIITDialogObserver>());
    ok = ok && registrar.defineWidgetClass(kinKOVAITTreeBoss, kTreeViewWidgetBoss, "inKOVAUIITTree");
    ok = ok && registrar.addWidgetInterface(kinKOVAITTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER,
                                            make<inKOVAUITreeViewHierarchyAdapterBridge>());
    ok = ok && registrar.addWidgetInterface(kinKOVAITTreeBoss, IID_ITREEVIEWWIDGETMGR, make<inKOVAUITreeWidgetMgrBridge>());
    ok = ok && registrar.addWidgetInterface(kinKOVAITTreeBoss, IinKOVAUITreeComposite::kIID, make<inKOVAUIITComposite>());
    ok = ok && registrar.defineWidgetClass(kinKOVAITRowBoss, kGenericPanelWidgetBoss, "inKOVAUIITRow");
    ok = ok && registrar.addWidgetInterface(kinKOVAITRowBoss, IID_IOBSERVER, make<inKOVAUITreeNodeObserverBridge>());
    if (!ok)
        return false;

    // The dialog's root uses the layout's resource ID as its widget ID too.
    WidgetEntry dialog(kinKOVAITDialogBoss, kinKOVAInvalidTransformationsDialogRsrcID, {0, 0, 420, 300},
                       u"0xa7b00kinKOVAUIITDialogTitleKey");
    dialog.with({
        {kStaticTextWidgetBoss, kinKOVAITExplanationWidgetID, {10, 10, 410, 30}, u"0xa7b00kinKOVAUIITExplanationKey"},
        {kinKOVAITTreeBoss, kinKOVAITTreeWidgetID, {10, 35, 410, 230}},
        {kCheckBoxWidgetBoss, kinKOVAITSelectAllWidgetID, {10, 235, 200, 255}, u"0xa7b00kinKOVAUIITSelectAllKey"},
        {kButtonWidgetBoss, kCancelButton_WidgetID, {240, 265, 320, 290}, u"Cancel"},
        {kButtonWidgetBoss, kOKButtonWidgetID, {330, 265, 410, 290}, u"OK"},
    });
    // The row's root has the widget ID that getWidgetTypeForNode returns, and its width of 400
    // matches the tree, which spans 10 to 410 in the dialog.
    WidgetEntry row(kinKOVAITRowBoss, kinKOVAITRowWidgetType, {0, 0, 400, 20});
    row.with({
        {kStaticTextWidgetBoss, kinKOVAITRowAttributeWidgetID, {4, 0, 180, 20}},
        {kStaticTextWidgetBoss, kinKOVAITRowTransformationWidgetID, {185, 0, 370, 20}},
        {kCheckBoxWidgetBoss, kinKOVAITRowCheckWidgetID, {376, 2, 394, 18}},
    });
    ok = registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVAInvalidTransformationsDialogRsrcID}, std::move(dialog)});
    // The row layout is registered even when the dialog's was refused, because the call comes
    // before && ok; the result is true when both succeeded.
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVAInvalidTransformationRowRsrcID}, std::move(row)}) && ok;
}
