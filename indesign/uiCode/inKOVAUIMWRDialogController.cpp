/*
 * Presents the outcomes of a server write as a two-level tree and registers the widget classes and
 * layouts it needs. Opening the dialog resets the tree's root; the hierarchy adaptor answers how
 * many children a path has, and the widget manager makes a row and fills it for its node. Both
 * take their counts live from goxDBUpdateModel through the helpers below, so nothing is cached
 * here. A node path such as {1, 2} means the third result of the second group.
 */
#include "inKOVAUIMWRDialogController.h"

#include "goxDBUpdateModel.h"
#include "goxKOVAStringSupport.h"
#include "goxLogMessage.h"
#include "host/PlugInManager.h"
#include "host/ui/Layout.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAUIListTreeDialogController.h"

using host::ui::NodeID;
using host::ui::Widget;
using WriteResult = goxObjectWriteDetail::Attrib::WriteResult;

namespace inKOVAUIMWRLocal {

// Ties a result kind to the string key of its heading. The position in kGroups is the first
// element of a node path, so reordering the table reorders the groups on screen.
struct Group {
    WriteResult kind;
    const char* key;
};
constexpr Group kGroups[] = {
    {goxObjectWriteDetail::Attrib::WriteOK, "0xa7b00kinKOVAUIMWRWriteOKKey"},
    {goxObjectWriteDetail::Attrib::ValueError, "0xa7b00kinKOVAUIMWRValueErrorKey"},
    {goxObjectWriteDetail::Attrib::AttribError, "0xa7b00kinKOVAUIMWRAttribErrorKey"},
    {goxObjectWriteDetail::Attrib::ValidationError, "0xa7b00kinKOVAUIMWRValidationErrorKey"},
    {goxObjectWriteDetail::Attrib::PermissionError, "0xa7b00kinKOVAUIMWRPermissionErrorKey"},
    {goxObjectWriteDetail::Attrib::SystemError, "0xa7b00kinKOVAUIMWRSystemErrorKey"},
};
constexpr int kGroupCount = static_cast<int>(std::size(kGroups));

// Zero for an index outside the table, so an odd path gives a childless group instead of a read
// past kGroups.
unsigned long getCountForIndex(int index)
{
    if (index < 0 || index >= kGroupCount)
        return 0;
    return static_cast<unsigned long>(goxDBUpdateModel::getWriteResults().count(kGroups[index].kind));
}

std::wstring getStringForIndex(int index)
{
    if (index < 0 || index >= kGroupCount)
        return std::wstring();
    return goxKOVAStringSupport::getLocalisedString(kGroups[index].key);
}

// Wraps a class as a factory: each call of the returned function builds a new T, owned by the
// caller.
template <class T>
std::function<std::unique_ptr<host::ui::WidgetInterface>()> make()
{
    return [] { return std::make_unique<T>(); };
}

} // namespace inKOVAUIMWRLocal

void inKOVAUIMWRDialogController::InitializeDialogFields(host::ui::ActiveContext*)
{
    // The tree widget has to be bound to this dialog's panel before its root can be changed.
    fTree.activate(DialogControllerIPanelControlDataAdaptor(this));
    fTree.changeRoot(true);
}

unsigned long inKOVAUIMWRTreeViewHierarchyAdaptor::getNumChildren(const goxIntPath& path) const
{
    if (path.empty())
        return inKOVAUIMWRLocal::kGroupCount;
    // Results have no children: their rows show no expander and are never opened.
    return path.size() == 1 ? inKOVAUIMWRLocal::getCountForIndex(path[0]) : 0;
}

std::unique_ptr<Widget> inKOVAUIMWRTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const
{
    return inKOVAUIMakeRowWidget(kinKOVAWriteResultsRowRsrcID, __func__);
}

// Groups and results share one row type, so ApplyNodeIDToWidget has to set the expander's
// visibility for both levels.
host::ui::WidgetID inKOVAUIMWRTreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const
{
    return kinKOVAWriteResultsRowRsrcID;
}

double inKOVAUIMWRTreeViewWidgetMgr::GetIndentForNode(const NodeID& node) const
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id) {
        goxAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return 10.0;
    }
    // A group {0} gets 10, a result {0, 3} gets 20.
    return 10.0 * static_cast<double>(id->getPath().size());
}

bool inKOVAUIMWRTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, Widget* row, int32_t message)
{
    using namespace inKOVAUIMWRLocal;
    const bool applied = CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id) {
        goxAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return false;
    }
    // The row spans the tree; its widgets carry the indent.
    auto* rowView = row ? row->query<host::ui::ControlView>() : nullptr;
    if (rowView) {
        host::PMRect frame = rowView->GetFrame();
        frame.left = 0;
        rowView->SetFrame(frame, true);
    }
    const IControlViewIPanelControlDataAdaptor adaptor(rowView);
    inKOVAWidget expander(host::ui::kTreeNodeExpanderWidgetID, adaptor);
    inKOVATextWidget text(kinKOVAMWRRowTextWidgetID, adaptor);
    const goxIntPath& path = id->getPath();
    const double indent = GetIndentForNode(node);

    std::wstring shown;
    if (path.size() == 1) {
        shown = getStringForIndex(path[0]) + L" - " + std::to_wstring(getCountForIndex(path[0]));
    } else if (path.size() == 2 && path[1] >= 0 && static_cast<unsigned long>(path[1]) < getCountForIndex(path[0])) {
        // The results are ordered by kind, so lower_bound gives the first of this kind and path[1]
        // steps on from there. The count check above keeps the step inside the kind: with three
        // ValueError results, {1, 2} reaches the last one and {1, 3} leaves the text empty.
        auto result = goxDBUpdateModel::getWriteResults().lower_bound(kGroups[path[0]].kind);
        std::advance(result, path[1]);
        shown = result->second;
    }
    if (path.size() == 2) {
        expander.hide();
        text.setLeft(indent);
    } else {
        // The expander moves first because the text starts at its right edge.
        expander.show();
        expander.shiftLeftTo(indent);
        text.setLeft(expander.getRight());
    }
    text.setString(shown, false);
    return applied;
}

bool inKOVAUIMWRDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    using inKOVAUIMWRLocal::make;
    // The first refusal skips the rest of the chain, and no layout is attempted unless every class
    // is in place.
    bool ok = registrar.defineWidgetClass(kinKOVAMWRDialogBoss, kDialogPanelBoss, "inKOVAUIMWRDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVAMWRDialogBoss, IID_IDIALOGCONTROLLER, make<inKOVAUIMWRDialogController>());
    ok = ok && registrar.defineWidgetClass(kinKOVAMWRTreeBoss, kTreeViewWidgetBoss, "inKOVAUIMWRTree");
    ok = ok && registrar.addWidgetInterface(kinKOVAMWRTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER, make<inKOVAUIMWRTreeViewHierarchyAdaptor>());
    ok = ok && registrar.addWidgetInterface(kinKOVAMWRTreeBoss, IID_ITREEVIEWWIDGETMGR, make<inKOVAUIMWRTreeViewWidgetMgr>());
    ok = ok && registrar.defineWidgetClass(kinKOVAMWRRowBoss, kGenericPanelWidgetBoss, "inKOVAUIMWRRow");
    if (!ok)
        return false;

    WidgetEntry dialog(kinKOVAMWRDialogBoss, kinKOVAWriteResultsDialogRsrcID, {0, 0, 520, 300}, u"0xa7b00kinKOVAUIMWRDialogTitleKey");
    dialog.with({
        {kinKOVAMWRTreeBoss, kinKOVAMWRTreeWidgetID, {10, 10, 510, 250}},
        {kButtonWidgetBoss, kOKButtonWidgetID, {430, 265, 510, 290}, u"OK"},
    });
    WidgetEntry row(kinKOVAMWRRowBoss, kinKOVAWriteResultsRowRsrcID, {0, 0, 500, 18});
    row.with({
        {kTreeExpanderWidgetBoss, kTreeNodeExpanderWidgetID, {0, 2, 14, 16}},
        {kStaticTextWidgetBoss, kinKOVAMWRRowTextWidgetID, {16, 0, 500, 18}},
    });
    ok = registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVAWriteResultsDialogRsrcID}, std::move(dialog)});
    // The row layout is registered even when the dialog layout was refused; the trailing ok keeps
    // that refusal in the result.
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVAWriteResultsRowRsrcID}, std::move(row)}) && ok;
}
