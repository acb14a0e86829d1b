/*
 * Lets the user pick one of a transformation row's matches from a two-level tree and writes the
 * choice back into that row. The adaptor, the widget manager and the controller all reach the row
 * through the static sTransformationRow, so it has to be set before the dialog opens. Nodes are
 * integer paths: {0} and {1} are the specific and generic groups, and {g, i} is match i of group
 * g. The tree gets its child counts and row texts from the row's lists, and ApplyDialogFields
 * turns the selected path back into an index into the same lists.
 */
#include "inKOVAUITransSelectDialog.h"

#include "goxKOVAStringSupport.h"
#include "goxLogError.h"
#include "goxLogMessage.h"
#include "host/PlugInManager.h"
#include "host/ui/Layout.h"
#include "inKOVACTemplateRows.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUIListTreeDialogController.h"

using host::ui::NodeID;
using host::ui::Widget;

KOVACTemplate::TransformationRow* inKOVAUITransSelectDialogController::sTransformationRow = nullptr;

namespace inKOVAUITransSelectLocal {

// Gives a pointer to the row's own list, not a copy, and null while no row is set. Group 0 is the
// specific list; every other number means the generic one.
const std::vector<goxTransformation>* listOf(int32_t group)
{
    const KOVACTemplate::TransformationRow* row = inKOVAUITransSelectDialogController::sTransformationRow;
    if (!row)
        return nullptr;
    return group == 0 ? &row->getSpecificMatches() : &row->getGenericMatches();
}

// Wraps the default construction of T in the factory form that addWidgetInterface is given in
// registerWith.
template <class T>
std::function<std::unique_ptr<host::ui::WidgetInterface>()> make()
{
    return [] { return std::make_unique<T>(); };
}

} // namespace inKOVAUITransSelectLocal

unsigned long inKOVAUITransSelectTreeViewHierarchyAdaptor::getNumChildren(const goxIntPath& path) const
{
    // Both groups exist even without a row or with empty lists; they just have no children then.
    if (path.empty())
        return 2;
    // Matches are leaves: {1, 3} has size 2 and ends here.
    if (path.size() > 1)
        return 0;
    const std::vector<goxTransformation>* list = inKOVAUITransSelectLocal::listOf(path[0]);
    return list ? static_cast<unsigned long>(list->size()) : 0;
}

std::unique_ptr<Widget> inKOVAUITransSelectTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const
{
    return inKOVAUIMakeRowWidget(kinKOVATransSelectRowRsrcID, __func__);
}

host::ui::WidgetID inKOVAUITransSelectTreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const
{
    return kinKOVATransSelectRowRsrcID;
}

bool inKOVAUITransSelectTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, Widget* row, int32_t message)
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    auto* rowView = row ? row->query<host::ui::ControlView>() : nullptr;
    // Nodes that fail this test are not filled here and go straight to the base class.
    if (id && rowView && inKOVAUITransSelectDialogController::sTransformationRow && !id->getPath().empty() &&
        id->getPath().size() <= 2) {
        const goxIntPath& path = id->getPath();
        const IControlViewIPanelControlDataAdaptor adaptor(rowView);
        inKOVAWidget expander(host::ui::kTreeNodeExpanderWidgetID, adaptor);
        inKOVATextWidget text(kinKOVATransSelectRowTextWidgetID, adaptor);
        // Only group rows can be opened, so a match row hides its expander.
        expander.setVisible(path.size() == 1);
        if (path.size() == 1) {
            text.setString(goxKOVAStringSupport::getLocalisedString(path[0] == 0 ? "0xa7b00kinKOVATransSelectSpecificKey"
                                                                                  : "0xa7b00kinKOVATransSelectGenericKey"),
                           false);
        } else {
            const std::vector<goxTransformation>* list = inKOVAUITransSelectLocal::listOf(path[0]);
            // The list is read afresh for each row, so the index is checked again; one that does
            // not fit leaves the row's text as it was.
            if (list && path[1] >= 0 && static_cast<size_t>(path[1]) < list->size())
                text.setString((*list)[static_cast<size_t>(path[1])].getName(), false);
        }
    }
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
}

void inKOVAUITransSelectDialogController::InitializeDialogFields(host::ui::ActiveContext*)
{
    // fTree was built from a widget ID alone; it is given this dialog's panel data before it is
    // used.
    fTree.activate(DialogControllerIPanelControlDataAdaptor(this));
    fTree.changeRoot(true);
}

void inKOVAUITransSelectDialogController::ApplyDialogFields(host::ui::ActiveContext*, host::ui::WidgetID)
{
    fTree.activate(DialogControllerIPanelControlDataAdaptor(this));
    host::ui::NodeIDList selected;
    fTree.getSelectedNodes(selected);
    KOVACTemplate::TransformationRow* row = sTransformationRow;
    // Only a single selected node can name a match. With none or several, the row is cleared by
    // the call without arguments.
    if (selected.size() != 1) {
        if (row)
            row->setTransformation();
        return;
    }
    if (!row)
        return;
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(selected.front());
    // A node of another kind leaves the row unchanged, unlike a group node below, which clears it.
    if (!id) {
        goxAssert::method(GOX_SITE, "nodeID");
        return;
    }
    const goxIntPath& path = id->getPath();
    // A path of size 1, such as {0}, is a group heading and not a match.
    if (path.size() != 2) {
        row->setTransformation();
        return;
    }
    // Must choose the list as listOf does, or the index would point into the wrong group. For path
    // {1, 2} the generic list is checked for a third entry, and the row then receives index 2 and
    // true.
    const std::vector<goxTransformation>& list = path[0] != 0 ? row->getGenericMatches() : row->getSpecificMatches();
    if (path[1] < 0 || static_cast<size_t>(path[1]) >= list.size())
        return;
    row->setTransformation(static_cast<unsigned long>(path[1]), path[0] != 0);
}

// Cancelling does not keep the row's earlier choice: the row is cleared, as it is after OK without
// a match.
void inKOVAUITransSelectDialogController::UserCancelled()
{
    if (sTransformationRow)
        sTransformationRow->setTransformation();
}

bool inKOVAUITransSelectDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    using inKOVAUITransSelectLocal::make;
    // The chain stops at the first failure, and each class is defined before interfaces are added
    // to it.
    bool ok = registrar.defineWidgetClass(kinKOVATransSelectDialogBoss, kDialogPanelBoss, "inKOVAUITransSelectDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVATransSelectDialogBoss, IID_IDIALOGCONTROLLER, make<inKOVAUITransSelectDialogController>());
    ok = ok && registrar.defineWidgetClass(kinKOVATransSelectTreeBoss, kTreeViewWidgetBoss, "inKOVAUITransSelectTree");
    ok = ok && registrar.addWidgetInterface(kinKOVATransSelectTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER,
                                            make<inKOVAUITransSelectTreeViewHierarchyAdaptor>());
    ok = ok && registrar.addWidgetInterface(kinKOVATransSelectTreeBoss, IID_ITREEVIEWWIDGETMGR, make<inKOVAUITransSelectTreeViewWidgetMgr>());
    ok = ok && registrar.defineWidgetClass(kinKOVATransSelectRowBoss, kGenericPanelWidgetBoss, "inKOVAUITransSelectRow");
    if (!ok)
        return false;

    WidgetEntry dialog(kinKOVATransSelectDialogBoss, kinKOVATransformationSelectDialogRsrcID, {0, 0, 300, 300},
                       u"0xa7b00kinKOVATransSelectDialogTitleKey");
    dialog.with({
        {kinKOVATransSelectTreeBoss, kinKOVATransSelectTreeWidgetID, {10, 10, 290, 250}},
        {kButtonWidgetBoss, kCancelButton_WidgetID, {120, 265, 200, 290}, u"Cancel"},
        {kButtonWidgetBoss, kOKButtonWidgetID, {210, 265, 290, 290}, u"OK"},
    });
    // Group rows and match rows share this layout: CreateWidgetForNode asks for the same resource
    // ID, and GetWidgetTypeForNode returns it for every node.
    WidgetEntry row(kinKOVATransSelectRowBoss, kinKOVATransSelectRowRsrcID, {0, 0, 280, 18});
    row.with({
        {kTreeExpanderWidgetBoss, kTreeNodeExpanderWidgetID, {0, 2, 14, 16}},
        {kStaticTextWidgetBoss, kinKOVATransSelectRowTextWidgetID, {16, 0, 280, 18}},
    });
    ok = registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVATransformationSelectDialogRsrcID}, std::move(dialog)});
    // The call stands before "&& ok", so the row layout is registered even if the dialog's
    // registration failed; the result is true only when both succeeded.
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVATransSelectRowRsrcID}, std::move(row)}) && ok;
}
