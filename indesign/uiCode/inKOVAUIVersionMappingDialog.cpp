/*
 * Lets the user assign a target version to each source version, in a flat tree with one drop-down
 * per row. The mappings live in a model reached through static calls: rows are filled from it, and
 * a row's observer writes each choice straight back. OK is accepted only when every version is
 * mapped, and then merely sets a flag saying that the mappings are to be applied; cancelling
 * resets that flag. Rows and targets are both identified by position, so the model's order must
 * stay the same while the dialog is open.
 */
#include "inKOVAUIVersionMappingDialog.h"

#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxVersionMappingModel.h"
#include "host/PlugInManager.h"
#include "host/ui/Layout.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAUIDialogSupport.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUIListTreeDialogController.h"

namespace inKOVAUIVersionMappingLocal {

using Model = goxVersionMappingModel;

// The row of a one-element path naming an existing row; -1 otherwise.
int rowOf(const inKOVAUIIntNodeID& node)
{
    // The bound is the model's size at this moment, so a node ID left from a longer table gives -1
    // instead of a row that no longer exists.
    return node.rowIndex(Model::size());
}

} // namespace inKOVAUIVersionMappingLocal

namespace vm = inKOVAUIVersionMappingLocal;

// ---- controller ----

void inKOVAUIVersionMappingDialogController::InitializeDialogFields(host::ui::ActiveContext*)
{
    initTree();
}

void inKOVAUIVersionMappingDialogController::initTree()
{
    // Without mappings there are no rows to show, and the tree is left without a root.
    if (vm::Model::size() == 0)
        return;
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    if (!adaptor.isValid())
        return;
    inKOVATreeViewWidget tree(kinKOVAVMTreeWidgetID, adaptor);
    // Unlike a missing panel, which is passed over quietly, a panel without the tree is reported,
    // as it means that the layout and the widget ID do not match.
    if (!tree.isBound()) {
        goxAssert::method(GOX_SITE, "treeView");
        return;
    }
    tree.changeRoot(true);
}

// The default ID tells the host that the fields are valid. Any other ID names the widget at fault
// and keeps the dialog open, so ApplyDialogFields is not reached while a version is unmapped.
host::ui::WidgetID inKOVAUIVersionMappingDialogController::ValidateDialogFields(host::ui::ActiveContext*)
{
    if (vm::Model::allVersionsMapped())
        return host::ui::kDefaultWidgetId;
    goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVAUIVersionMappingErrorKey", goxLog::error);
    return kinKOVAVMTreeWidgetID;
}

void inKOVAUIVersionMappingDialogController::ApplyDialogFields(host::ui::ActiveContext*, host::ui::WidgetID)
{
    // Nothing is gathered from the rows here, because each choice was stored when it was made.
    vm::Model::setApplyMappings(true);
}

void inKOVAUIVersionMappingDialogController::UserCancelled()
{
    // The choices made so far remain in the model; only this flag tells that they are not to be
    // used.
    vm::Model::setApplyMappings(false);
}

// ---- tree ----

unsigned long inKOVAUIVersionMappingTreeViewHierarchyAdaptor::getNumChildren(const goxIntPath& path) const
{
    // Only the root, the empty path, has children. A row such as {3} has none, which keeps the
    // tree flat.
    return path.empty() ? static_cast<unsigned long>(vm::Model::size()) : 0;
}

std::unique_ptr<host::ui::Widget> inKOVAUIVersionMappingTreeViewWidgetMgr::CreateWidgetForNode(const host::ui::NodeID&) const
{
    return inKOVAUIMakeRowWidget(kinKOVAVMRowRsrcID, "CreateWidgetForNode");
}

bool inKOVAUIVersionMappingTreeViewWidgetMgr::ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row,
                                                                  int32_t message)
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id) {
        goxAssert::method(GOX_SITE, "nodeID");
        return false;
    }
    const int index = vm::rowOf(*id);
    // A node that names no row, such as the root with its empty path, skips the filling but still
    // goes to the base class below.
    if (index >= 0) {
        // The pair holds the source version's ID first and its current target's ID second; the
        // names shown are looked up from these IDs.
        const auto mapping = vm::Model::getNthMapping(static_cast<uint32_t>(index));
        const IControlViewIPanelControlDataAdaptor adaptor(row ? row->query<host::ui::ControlView>() : nullptr);
        inKOVATextWidget(kinKOVAVMRowNameWidgetID, adaptor).setString(vm::Model::getVersionName(mapping->first), false);
        inKOVADropDownListWidget targets(kinKOVAVMRowTargetWidgetID, adaptor);
        host::ui::ControlView* view = targets.getControlView();
        if (auto* entries = view ? view->query<host::ui::StringListControlData>() : nullptr) {
            // Filled quietly: only the user's choice maps the row. The current target is selected
            // by its position, so that of two targets named alike the right one shows.
            entries->Clear(true, false);
            // Stays -1 when the row has no target yet or its target is not on offer, and the
            // drop-down then shows no selection.
            int32_t selected = -1;
            for (const std::wstring& target : vm::Model::getToVersions()) {
                // Tested before the entry is added, when the list's length is the position the
                // entry is about to get. With targets X, Y, Z and Y mapped, the list holds one
                // entry at Y, so position 1 is selected.
                if (target == mapping->second)
                    selected = entries->Length();
                entries->AddString(goxKOVAStringUtils::toUTF16(vm::Model::getVersionName(target)), -1, true, false);
            }
            // Selected without a notification, or drawing a row would reach Update as if the user
            // had chosen.
            targets.select(selected, false);
        }
    }
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
}

// ---- row observer ----

void inKOVAUIVersionMappingTreeViewNodeObserver::AutoAttach()
{
    // Each row has its own observer, so the drop-down attached here is the one in this row.
    fTarget.attachObserver(TreeViewNodeObserverIPanelControlDataAdaptor(this));
}

void inKOVAUIVersionMappingTreeViewNodeObserver::AutoDetach()
{
    fTarget.detachObserver(TreeViewNodeObserverIPanelControlDataAdaptor(this));
}

void inKOVAUIVersionMappingTreeViewNodeObserver::Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID,
                                                        void*)
{
    // Only a new choice in the drop-down goes further; everything else the row reports is ignored.
    if (inKOVAUISubjectWidgetID(subject, GOX_SITE) != kinKOVAVMRowTargetWidgetID ||
        change != host::ui::kPopupChangeStateMessage)
        return;
    // The node ID stored on the row tells which mapping the drop-down belongs to.
    const auto* nodeData = query<host::ui::NodeIDData>();
    if (!nodeData) {
        goxAssert::method(GOX_SITE, "treeNodeData");
        return;
    }
    const inKOVAUIIntNodeID* node = inKOVAUIIntNodeID::of(nodeData->Get());
    if (!node) {
        goxAssert::method(GOX_SITE, "treeNode");
        return;
    }
    const int row = vm::rowOf(*node);
    // The drop-down was filled in the order of getToVersions, so its position can serve as the
    // index there: choosing the third entry in the row of path {1} calls mapVersionAtPosition(1,
    // 2).
    const int32_t position = fTarget.getSelection();
    // By position, not by the entry's text: targets may share a name.
    if (row >= 0 && position >= 0)
        vm::Model::mapVersionAtPosition(row, static_cast<uint32_t>(position));
}

// ---- registration ----

bool inKOVAUIVersionMappingDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    bool ok = registrar.defineWidgetClass(kinKOVAVMDialogBoss, kDialogPanelBoss, "inKOVAUIVersionMappingDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVAVMDialogBoss, IID_IDIALOGCONTROLLER,
                                            inKOVAUIMakeInterface<inKOVAUIVersionMappingDialogController>());
    ok = ok && registrar.defineWidgetClass(kinKOVAVMTreeBoss, kTreeViewWidgetBoss, "inKOVAUIVersionMappingTree");
    ok = ok && registrar.addWidgetInterface(kinKOVAVMTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER,
                                            inKOVAUIMakeInterface<inKOVAUIVersionMappingTreeViewHierarchyAdaptor>());
    ok = ok && registrar.addWidgetInterface(kinKOVAVMTreeBoss, IID_ITREEVIEWWIDGETMGR,
                                            inKOVAUIMakeInterface<inKOVAUIVersionMappingTreeViewWidgetMgr>());
    // The observer sits on the row class, not on the dialog, which gives each row one of its own.
    ok = ok && registrar.defineWidgetClass(kinKOVAVMRowBoss, kGenericPanelWidgetBoss, "inKOVAUIVersionMappingRow");
    ok = ok && registrar.addWidgetInterface(kinKOVAVMRowBoss, IID_IOBSERVER,
                                            inKOVAUIMakeInterface<inKOVAUIVersionMappingTreeViewNodeObserver>());
    if (!ok)
        return false;
    // The same ID serves as the panel's widget ID and, below, as the resource ID under which the
    // layout is opened.
    WidgetEntry dialog(kinKOVAVMDialogBoss, kinKOVAPagePickupDialogRsrcID, {0, 0, 460, 260}, u"0xa7b00kinKOVAUIVersionMappingTitleKey");
    dialog.with({
        {kStaticTextWidgetBoss, kInvalidWidgetID, {10, 10, 210, 30}, u"0xa7b00kinKOVAUIVersionMappingSourceKey"},
        {kStaticTextWidgetBoss, kInvalidWidgetID, {220, 10, 450, 30}, u"0xa7b00kinKOVAUIVersionMappingTargetKey"},
        {kinKOVAVMTreeBoss, kinKOVAVMTreeWidgetID, {5, 32, 455, 210}},
        {kButtonWidgetBoss, kCancelButton_WidgetID, {280, 223, 360, 248}, u"Cancel"},
        {kButtonWidgetBoss, kOKButtonWidgetID, {370, 223, 450, 248}, u"OK"},
    });
    WidgetEntry row(kinKOVAVMRowBoss, kinKOVAVMRowWidgetType, {0, 0, 450, 22});
    row.with({
        {kStaticTextWidgetBoss, kinKOVAVMRowNameWidgetID, {5, 1, 210, 21}},
        {kDropDownListWidgetBoss, kinKOVAVMRowTargetWidgetID, {215, 1, 445, 21}},
    });
    ok = registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVAPagePickupDialogRsrcID}, std::move(dialog)});
    // The row layout is registered even if the dialog's was refused; the result is true only when
    // both succeeded.
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVAVMRowRsrcID}, std::move(row)}) && ok;
}
