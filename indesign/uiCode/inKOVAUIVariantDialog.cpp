/*
 * Runs two dialogs over one variant hierarchy model whose state is shared through static calls:
 * the controllers fill it, the tree draws its rows from it, and the rows' check boxes write back
 * to it. A controller has to build the model before it gives the tree its root, because the rows
 * take their child counts, labels and ticks from there. A tick then travels from the row's
 * observer into the model, back to the screen through a refresh, and on to the OK button. In the
 * source/target dialog a new source also takes back the ticks it rules out before the tree is
 * drawn again. The choice stays in the model when the dialog closes, where the opener reads it;
 * cancelling clears it.
 */
#include "inKOVAUIVariantDialog.h"

#include "IinKOVALogicDocCmd.h"
#include "goxKOVAPublicationViewUtils.h"
#include "goxLogMessage.h"
#include "goxVariantHierarchyModel.h"
#include "host/PlugInManager.h"
#include "host/Session.h"
#include "host/ui/Layout.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAUIDialogSupport.h"
#include "inKOVAUIITDialog.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUIListTreeDialogController.h"
#include "inKOVAUITreeHierarchyAdapterBridge.h"
#include "inKOVAUITreeNodeObserverBridge.h"
#include "inKOVAUITreeWidgetMgrBridge.h"
#include "inKOVAUIUtils.h"

namespace inKOVAUIVariantLocal {

using Model = goxVariantHierarchyModel;

// The first dialog controller above the widget; null when there is none.
host::ui::DialogController* controllerAbove(const host::ui::Widget* widget)
{
    // A null widget and a widget without parent data both give null, and the callers'
    // dynamic_casts accept that, so they need no test of their own before casting.
    const auto* parent = widget ? widget->query<host::ui::WidgetParent>() : nullptr;
    return parent ? parent->QueryParentFor<host::ui::DialogController>() : nullptr;
}

// The plan selected in the publication view, the model rebuilt from its variants: with the
// document's to-mount variants (those not in the list count as mounted), or without any list.
void rebuildFromSelectedPlan(IinKOVALogicDocCmd* logicDocCmd)
{
    const goxObjectDetail plan = goxKOVAPublicationViewUtils::getSelectionPlan();
    if (logicDocCmd) {
        // The list goes in by pointer so that an empty list and no list stay different: with an
        // empty one every variant counts as mounted, while null gives the model no mount
        // information at all.
        const std::vector<goxPagePlan::Variant> toMount = logicDocCmd->getToMountVariants(plan);
        Model::setVariantData(plan.pagePlan.variants, &toMount);
    } else {
        Model::setVariantData(plan.pagePlan.variants, nullptr);
    }
}

// The state a dialog starts in, before anything is ticked. From then on setDialogOKButton decides
// from the model. The adaptor takes a non-const controller, hence the cast.
void disableOK(const host::ui::DialogController& controller)
{
    inKOVAButtonWidget ok(host::ui::kOKButtonWidgetID, DialogControllerIPanelControlDataAdaptor(
                                                           const_cast<host::ui::DialogController*>(&controller)));
    ok.disable();
}

// Every tick the current rule forbids is taken back (the source itself among them).
void clearForbiddenTicks(const goxIntPath& path)
{
    // Walks depth first, and a node without children ends the recursion. The empty path stands for
    // the root, so calling with it covers the whole tree; the node of the given path itself is not
    // tested, only those below it.
    for (uint32_t i = 0; i < Model::getNumChildren(path); ++i) {
        const goxIntPath child = path.getChild(static_cast<int32_t>(i));
        // Taken by reference, because the tick is cleared in the model itself. The flag is written
        // directly and not through selectPath, which would also clear the ticks below, even those
        // the rule still permits.
        goxVariantHierarchyModel::goxVariantNodeElement& node = Model::getNodeItem(child);
        if (node.fSelected && !Model::isPathSelectable(child))
            node.fSelected = false;
        clearForbiddenTicks(child);
    }
}

} // namespace inKOVAUIVariantLocal

namespace var = inKOVAUIVariantLocal;

// ---- variant dialog ----

void inKOVAUIVariantDialogController::InitializeDialogFields(host::ui::ActiveContext* context)
{
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    inKOVATextWidget title(kinKOVAVariantTitleWidgetID, adaptor);
    // In this mode the opener has already put its own tree into the model, so only the title is
    // set; a rebuild from the selected plan would replace that tree.
    if (var::Model::getMode() == var::Model::kChooseMountedVariant) {
        title.setString(host::PMString(host::Session::current().translate(u"0xa7b00kinKOVAUIVariantDDTitleKey")), false);
    } else {
        title.setString(host::PMString(host::Session::current().translate(u"0xa7b00kinKOVAUIVariantTitleKey")), false);
        // Null has a meaning further down: no filtering, so the model is built without a list. A
        // command that is missing although filtering was asked for must therefore be caught here,
        // or the dialog would quietly show an unfiltered tree.
        IinKOVALogicDocCmd* logicDocCmd = nullptr;
        if (var::Model::getFilterMountedVariants()) {
            logicDocCmd = inKOVAUIUtils::queryDocCommand(context);
            if (!logicDocCmd) {
                goxAssert::method(GOX_SITE, "logicDocCmd");
                return;
            }
        }
        var::rebuildFromSelectedPlan(logicDocCmd);
    }
    // Has to follow the rebuild: the tree asks the model for its nodes, and a root set earlier
    // would show the variants of the previous use.
    inKOVATreeViewWidget(kinKOVAVariantTreeWidgetID, adaptor).changeRoot(true);
    var::disableOK(*this);
}

void inKOVAUIVariantDialogController::UserCancelled()
{
    // The opener looks at the ticked variants after the dialog, so emptying them is what makes a
    // cancelled dialog read as no choice.
    var::Model::clearSelectedVariants();
}

// ---- source/target dialog ----

void inKOVAUIVariantSourceTargetDialogController::InitializeDialogFields(host::ui::ActiveContext* context)
{
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    inKOVADropDownListWidget sources(kinKOVAVariantSourceWidgetID, adaptor);
    // The drop-down and fSourceIDs run in parallel, entry n of the one belonging to element n of
    // the other, so they are cleared together and filled together. Doing it before the command is
    // checked leaves no sources of an earlier plan behind when the command is missing.
    sources.clear();
    fSourceIDs.clear();
    IinKOVALogicDocCmd* logicDocCmd = inKOVAUIUtils::queryDocCommand(context);
    if (!logicDocCmd) {
        goxAssert::method(GOX_SITE, "logicDocCmd");
        return;
    }
    var::rebuildFromSelectedPlan(logicDocCmd);
    // Each entry keeps its variant's version object ID: the entries are the mounted variants the
    // tree shows, which need not be all the document has mounted.
    for (const goxPagePlan::Variant& variant : goxKOVAPublicationViewUtils::getSelectionPlan().pagePlan.variants) {
        const goxVariantHierarchyModel::goxVariantNodeElement* node = var::Model::getNodeItem(variant.versionObjectID);
        // Variants the tree does not hold or that are not mounted get no entry, so a position in
        // the list is not a position in the plan. With A mounted, B still to mount and C mounted,
        // entry 0 is A and entry 1 is C.
        if (!node || !node->fMounted)
            continue;
        // True only for the first mounted variant, since its ID is added further down in the same
        // pass. This keeps the model's source equal to entry 0, which is the one selected after
        // the loop.
        if (fSourceIDs.empty())
            var::Model::setSelectedSourceVariant(node->fVariant);
        sources.addString(node->getDisplayString());
        fSourceIDs.push_back(node->fVariant.versionObjectID);
    }
    // Selected without a notification; the model already has this source from the loop, so the
    // observer has nothing to do.
    sources.select(0, false);
    inKOVATreeViewWidget(kinKOVAVariantTreeWidgetID, adaptor).changeRoot(true);
    // Nothing is ticked as a target yet; the first tick turns the button on through
    // nodeObserverUpdate.
    var::disableOK(*this);
}

void inKOVAUIVariantSourceTargetDialogController::UserCancelled()
{
    var::Model::clearSelectedVariants();
}

std::wstring inKOVAUIVariantSourceTargetDialogController::sourceVersionID(int32_t entry) const
{
    // Both ends are checked, so a position from an empty or changed list is harmless: with two
    // sources, entries 0 and 1 give their IDs, while 2 and -1 give an empty string.
    return entry >= 0 && static_cast<size_t>(entry) < fSourceIDs.size() ? fSourceIDs[static_cast<size_t>(entry)]
                                                                         : std::wstring();
}

void inKOVAUIVariantSourceTargetDialogObserver::AutoAttach()
{
    // Needed for a change of source to reach Update; the base class is still called for the
    // dialog's own widgets.
    fSource.attachObserver(ObserverIPanelControlDataAdaptor(this));
    CDialogObserver::AutoAttach();
}

void inKOVAUIVariantSourceTargetDialogObserver::AutoDetach()
{
    // Mirrors AutoAttach: a widget attached there has to be detached here as well, or its link to
    // this observer would outlast the dialog.
    fSource.detachObserver(ObserverIPanelControlDataAdaptor(this));
    CDialogObserver::AutoDetach();
}

void inKOVAUIVariantSourceTargetDialogObserver::Update(host::ClassID change, host::ui::Subject* subject,
                                                       host::InterfaceID protocol, void* changedBy)
{
    const host::ui::WidgetID id = inKOVAUISubjectWidgetID(subject, GOX_SITE);
    // Other widgets and other messages fall through to the base class, and so does a list without
    // a selection, whose position is negative.
    if (id == kinKOVAVariantSourceWidgetID && change == host::ui::kPopupChangeStateMessage && fSource.getSelection() >= 0) {
        IinKOVALogicDocCmd* logicDocCmd = inKOVAUIUtils::queryDocCommand();
        if (!logicDocCmd) {
            goxAssert::method(GOX_SITE, "logicDocCmd");
            return;
        }
        // The query finds the controller because registerWith puts controller and observer on the
        // same panel class. Only the controller knows which version ID belongs to a list position.
        const auto* controller = dynamic_cast<const inKOVAUIVariantSourceTargetDialogController*>(
            query<host::ui::DialogController>());
        const std::wstring versionID = controller ? controller->sourceVersionID(fSource.getSelection()) : std::wstring();
        // The source taken by its version object ID, as the document reports it mounted.
        const goxObjectDetail plan = goxKOVAPublicationViewUtils::getSelectionPlan();
        // Points either into the vector declared next or into a node of the model, so that vector
        // must stay alive until the source has been handed over.
        const goxPagePlan::Variant* source = nullptr;
        const std::vector<goxPagePlan::Variant> mounted = logicDocCmd->getMountedVariants(plan);
        for (const goxPagePlan::Variant& variant : mounted)
            if (variant.versionObjectID == versionID) {
                source = &variant;
                break;
            }
        // The fallback when the document does not report the variant as mounted: the tree's own
        // entry is used. If neither knows the ID, the previous source and all ticks stay as they
        // are.
        const goxVariantHierarchyModel::goxVariantNodeElement* node = var::Model::getNodeItem(versionID);
        if (!source && node)
            source = &node->fVariant;
        if (source) {
            // The source is set first because the clearing asks isPathSelectable, which judges by
            // the source now in the model. In the reverse order the ticks would be measured
            // against the old one.
            var::Model::setSelectedSourceVariant(*source);
            var::clearForbiddenTicks(goxIntPath());
        }
        const ObserverIPanelControlDataAdaptor adaptor(this);
        if (!adaptor.isValid()) {
            goxAssert::method(GOX_SITE, "pcd");
        } else {
            inKOVATreeViewWidget tree(kinKOVAVariantTreeWidgetID, adaptor);
            // Comes after the ticks are cleared, so that the new rows show what the new source
            // allows.
            tree.emptyTree();
            tree.changeRoot(true);
            if (!var::Model::getSelectedSourceVariant().isDefault)
                tree.fullyExpandTree();
        }
        // The clearing may have removed the last tick. If B is the only ticked target and is then
        // chosen as the source, its tick goes and OK has to go off with it.
        inKOVAUIVariantCompositeTree::setDialogOKButton(GetWidget());
    }
    CDialogObserver::Update(change, subject, protocol, changedBy);
}

// ---- composite ----

std::unique_ptr<host::ui::Widget> inKOVAUIVariantCompositeTree::createWidgetForNode(const host::ui::NodeID&) const
{
    // One row layout serves both dialogs, although getWidgetTypeForNode tells their nodes apart by
    // type.
    return inKOVAUIMakeRowWidget(kinKOVAVariantNodeRsrcID, "createWidgetForNode");
}

// The cast also fails for a null controller, so a tree outside any dialog gets the variant
// dialog's type.
host::ui::WidgetID inKOVAUIVariantCompositeTree::getWidgetTypeForNode(const host::ui::NodeID&) const
{
    // Told apart by the dialog the tree lies in, whatever its (translated) title reads.
    return dynamic_cast<inKOVAUIVariantSourceTargetDialogController*>(var::controllerAbove(GetWidget()))
               ? kinKOVAVariantSTNodeWidgetType
               : kinKOVAVariantNodeWidgetType;
}

double inKOVAUIVariantCompositeTree::getIndentForNode(const host::ui::NodeID& node) const
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id) {
        goxAssert::method(GOX_SITE, "nodeID");
        return 0.0;
    }
    // A top-level node, with one path element, is indented by 10; a node at path {2, 0} by 20.
    return 10.0 * static_cast<double>(id->getPath().size());
}

// Fills one row from the model and changes nothing there. Each property is set both ways, enabled
// or not, visible or not, so that the refresh after a tick also corrects rows already on screen.
bool inKOVAUIVariantCompositeTree::applyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* widget, int32_t) const
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id) {
        goxAssert::method(GOX_SITE, "nodeID");
        return false;
    }
    const goxIntPath& path = id->getPath();
    const IControlViewIPanelControlDataAdaptor row(widget ? widget->query<host::ui::ControlView>() : nullptr);
    inKOVACheckBoxWidget check(kinKOVAVariantNodeCheckWidgetID, row);
    check.setEnable(var::Model::isPathSelectable(path));
    // 1 shows ticked, 2 mixed (the widget's own numbering: 2 ticked, 1 mixed).
    const int32_t state = var::Model::getSelectionState(path);
    check.setTriState(state == 1 ? 2 : state == 2 ? 1 : 0, false);
    inKOVAWidget expander(host::ui::kTreeNodeExpanderWidgetID, row);
    // A leaf only hides its expander. It is still moved to the indent below, so the boxes of
    // siblings line up whether or not they have children.
    expander.setVisible(var::Model::getNumChildren(path) > 0);
    inKOVATextWidget label(kinKOVAVariantNodeLabelWidgetID, row);
    label.setString(var::Model::getNodeItem(path).getDisplayString(), false);
    // The expander at the indent, the box right of it, the label after the box.
    expander.shiftLeftTo(getIndentForNode(node));
    // Each widget is placed from the right edge of the one before, so the order of these calls
    // matters. With the layout's sizes, a node at path {2, 0} has its expander from 20 to 34, its
    // box from 36 to 52 and its label from 54.
    check.shiftLeftTo(expander.getRight() + 2);
    label.setLeft(check.getRight() + 2);
    return true;
}

unsigned long inKOVAUIVariantCompositeTree::getNumChildren(const goxIntPath& path) const
{
    // The empty path gives the number of top-level variants, which is how the tree begins.
    return var::Model::getNumChildren(path);
}

void inKOVAUIVariantCompositeTree::attachNodeObserver(host::ui::Observer* observer)
{
    // The attachment lasts beyond the wrapper: only detaching ends it.
    inKOVACheckBoxWidget(kinKOVAVariantNodeCheckWidgetID).attachObserver(TreeViewNodeObserverIPanelControlDataAdaptor(observer));
}

void inKOVAUIVariantCompositeTree::detachNodeObserver(host::ui::Observer* observer)
{
    const TreeViewNodeObserverIPanelControlDataAdaptor row(observer);
    inKOVACheckBoxWidget(kinKOVAVariantNodeCheckWidgetID, row).detachObserver(row, host::ui::IID_ITRISTATECONTROLDATA);
}

void inKOVAUIVariantCompositeTree::nodeObserverUpdate(host::ui::Observer* observer, host::ClassID, host::ui::Subject* subject,
                                                      host::InterfaceID, void*)
{
    const auto* view = subject ? subject->query<host::ui::ControlView>() : nullptr;
    if (!view) {
        goxAssert::method(GOX_SITE, "controlView");
        return;
    }
    // The row's other widgets do not touch the ticks.
    if (view->GetWidgetID() != kinKOVAVariantNodeCheckWidgetID)
        return;
    const inKOVAUIIntNodeID* node = inKOVAUITreeNodeObserverBridge::rowNode(observer);
    if (!node)
        return;
    const auto* state = view->query<host::ui::TriStateControlData>();
    // The box already shows its new state when the message arrives, so that state is copied into
    // the model rather than toggled there. A box without tri-state data counts as not ticked.
    var::Model::selectPath(node->getPath(), state && state->IsSelected());
    host::ui::Widget* row = observer->GetWidget();
    host::ui::Widget* tree = row ? host::ui::treeOf(row) : nullptr;
    auto* treeMgr = tree ? tree->query<host::ui::TreeViewMgr>() : nullptr;
    if (!treeMgr) {
        goxAssert::method(GOX_SITE, "treeViewMgr");
        return;
    }
    // Ticks carried up and cleared down, and what may be ticked now, show on every node.
    treeMgr->RefreshVisibleNodeWidgets();
    // The dialog the tree lies in, whichever of the two it is.
    host::ui::DialogController* controller = var::controllerAbove(tree);
    // A null controller fails both casts too, so one test covers a tree outside any dialog and a
    // tree in a dialog of another kind.
    if (!dynamic_cast<inKOVAUIVariantDialogController*>(controller) &&
        !dynamic_cast<inKOVAUIVariantSourceTargetDialogController*>(controller)) {
        goxAssert::method(GOX_SITE, "dialogController");
        return;
    }
    // The search for OK runs downwards, and the button lies beside the tree, not below it, so it
    // must start at the dialog's panel.
    setDialogOKButton(controller->GetWidget());
}

void inKOVAUIVariantCompositeTree::setDialogOKButton(host::ui::Widget* dialogPanel)
{
    host::ui::Widget* ok = dialogPanel ? dialogPanel->findWidget(host::ui::kOKButtonWidgetID) : nullptr;
    auto* okView = ok ? ok->query<host::ui::ControlView>() : nullptr;
    if (!okView) {
        goxAssert::method(GOX_SITE, "okButton");
        return;
    }
    // Asks the whole model and not the last tick: with two variants ticked, clearing one leaves OK
    // enabled.
    if (var::Model::getSelectedVariants().empty())
        okView->Disable();
    else
        okView->Enable();
}

// ---- registration ----

bool inKOVAUIVariantDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    // A class is defined before interfaces are added to it, and the chain stops at the first
    // failure, so nothing is added to a class that could not be defined.
    bool ok = registrar.defineWidgetClass(kinKOVAVariantDialogBoss, kDialogPanelBoss, "inKOVAUIVariantDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVAVariantDialogBoss, IID_IDIALOGCONTROLLER,
                                            inKOVAUIMakeInterface<inKOVAUIVariantDialogController>());
    ok = ok && registrar.defineWidgetClass(kinKOVAVariantSTDialogBoss, kDialogPanelBoss, "inKOVAUIVariantSourceTargetDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVAVariantSTDialogBoss, IID_IDIALOGCONTROLLER,
                                            inKOVAUIMakeInterface<inKOVAUIVariantSourceTargetDialogController>());
    ok = ok && registrar.addWidgetInterface(kinKOVAVariantSTDialogBoss, IID_IOBSERVER,
                                            inKOVAUIMakeInterface<inKOVAUIVariantSourceTargetDialogObserver>());
    // This one class stands in both layouts below, which is why the composite has to ask the
    // controller above it which dialog it is in.
    ok = ok && registrar.defineWidgetClass(kinKOVAVariantTreeBoss, kTreeViewWidgetBoss, "inKOVAUIVariantTree");
    ok = ok && registrar.addWidgetInterface(kinKOVAVariantTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER,
                                            inKOVAUIMakeInterface<inKOVAUITreeViewHierarchyAdapterBridge>());
    ok = ok && registrar.addWidgetInterface(kinKOVAVariantTreeBoss, IID_ITREEVIEWWIDGETMGR,
                                            inKOVAUIMakeInterface<inKOVAUITreeWidgetMgrBridge>());
    ok = ok && registrar.addWidgetInterface(kinKOVAVariantTreeBoss, IinKOVAUITreeComposite::kIID,
                                            inKOVAUIMakeInterface<inKOVAUIVariantCompositeTree>());
    // The layouts name these classes, so none is registered unless all the classes are in place.
    if (!ok)
        return false;
    // Measured from the dialog's lower right corner: for 360 by 300, Cancel runs from 190 to 270
    // and OK from 280 to 350, both from 265 to 290 downwards.
    const auto buttons = [](double right, double bottom) {
        return std::vector<WidgetEntry>{{kButtonWidgetBoss, kCancelButton_WidgetID, {right - 170, bottom - 35, right - 90, bottom - 10}, u"Cancel"},
                                        {kButtonWidgetBoss, kOKButtonWidgetID, {right - 80, bottom - 35, right - 10, bottom - 10}, u"OK"}};
    };
    WidgetEntry variants(kinKOVAVariantDialogBoss, kinKOVAVariantDialogWidgetID, {0, 0, 360, 300}, u"0xa7b00kinKOVAUIVariantTitleKey");
    std::vector<WidgetEntry> widgets{
        {kStaticTextWidgetBoss, kinKOVAVariantTitleWidgetID, {10, 10, 350, 30}, u"0xa7b00kinKOVAUIVariantTitleKey"},
        {kinKOVAVariantTreeBoss, kinKOVAVariantTreeWidgetID, {10, 35, 350, 255}},
    };
    for (WidgetEntry& button : buttons(360, 300))
        widgets.push_back(std::move(button));
    variants.with(std::move(widgets));
    WidgetEntry sourceTarget(kinKOVAVariantSTDialogBoss, kinKOVAVariantSourceTargetDialogRsrcID, {0, 0, 360, 330},
                             u"0xa7b00kinKOVAUISiblingVariantDialogTitleKey");
    // The vector was moved from above; assigning a fresh list makes it usable again whatever the
    // move left in it.
    widgets = {
        {kStaticTextWidgetBoss, kInvalidWidgetID, {10, 10, 90, 30}, u"0xa7b00kinKOVAUIVariantSourceKey"},
        {kDropDownListWidgetBoss, kinKOVAVariantSourceWidgetID, {95, 10, 350, 30}},
        {kStaticTextWidgetBoss, kInvalidWidgetID, {10, 40, 350, 60}, u"0xa7b00kinKOVAUIVariantTargetsKey"},
        {kinKOVAVariantTreeBoss, kinKOVAVariantTreeWidgetID, {10, 65, 350, 285}},
    };
    for (WidgetEntry& button : buttons(360, 330))
        widgets.push_back(std::move(button));
    sourceTarget.with(std::move(widgets));
    // The left edges here are only starting values, since applyNodeIDToWidget moves the widgets by
    // indent; the widths of expander and box do count there.
    WidgetEntry node(kinKOVAITRowBoss, kinKOVAVariantNodeWidgetType, {0, 0, 330, 20});
    node.with({
        {kTreeExpanderWidgetBoss, kTreeNodeExpanderWidgetID, {0, 3, 14, 17}},
        {kCheckBoxWidgetBoss, kinKOVAVariantNodeCheckWidgetID, {16, 2, 32, 18}},
        {kStaticTextWidgetBoss, kinKOVAVariantNodeLabelWidgetID, {34, 0, 330, 20}},
    });
    ok = registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVAVariantDialogRsrcID}, std::move(variants)});
    // The earlier result stands after the call, so a layout that is refused does not keep the
    // following ones from being registered, yet the final answer is still false.
    ok = registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVAVariantSourceTargetDialogRsrcID},
                                   std::move(sourceTarget)}) && ok;
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVAVariantNodeRsrcID}, std::move(node)}) && ok;
}
