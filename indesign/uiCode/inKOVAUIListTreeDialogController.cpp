/*
 * Feeds flat lists to tree views from two kinds of source: a dialog controller found by climbing
 * the widget parents, or the string list data on the tree view itself. The hierarchy adaptors
 * supply counts and nodes, the widget managers create and fill the rows, and both look up their
 * source at each call instead of keeping a pointer. The length of a node's path tells its level:
 * empty for the root, one element for a row. A missing controller or string list is reported by an
 * assertion and answered with an empty result.
 */
#include "inKOVAUIListTreeDialogController.h"

#include "goxLogMessage.h"
#include "host/PlugInManager.h"
#include "host/ui/Layout.h"
#include "host/ui/WidgetData.h"
#include "inKOVAUIID.h"

using host::ui::NodeID;
using host::ui::Widget;

namespace inKOVAUIListTreeLocal {

// Shared by the row layout registered at the end and by ApplyNodeIDToWidget, which finds the text
// through it.
constexpr host::ui::WidgetID kIATextWidgetID = kinKOVAUIPrefix + 0x32;

// The first dialog controller above the widget and the widget carrying it; null when none.
host::ui::DialogController* dialogControllerAbove(const Widget* widget)
{
    const auto* parent = widget ? widget->query<host::ui::WidgetParent>() : nullptr;
    return parent ? parent->QueryParentFor<host::ui::DialogController>() : nullptr;
}

// The tree view's string list, or null after the assertion "stringListData".
const host::ui::StringListData* stringList(const host::ui::WidgetInterface& on, const char* function)
{
    // Taking the common interface base lets the adaptor and the widget manager both pass
    // themselves; the function name makes the assertion point to the caller.
    const auto* list = on.query<host::ui::StringListData>();
    if (!list)
        goxAssert::method(__FILE__, __LINE__, function, "stringListData");
    return list;
}

} // namespace inKOVAUIListTreeLocal

// A resource that is not found and a layout that cannot be built both end in the same assertion
// and null, so callers need only one check.
std::unique_ptr<Widget> inKOVAUIMakeRowWidget(uint32_t rsrcID, const char* function)
{
    const host::ui::LayoutResource* layout =
        host::ui::Layouts::current().find(host::ui::Layouts::resourceFor(kinKOVAUIPrefix, rsrcID));
    std::string error;
    std::unique_ptr<Widget> row = layout ? host::ui::Layouts::build(layout->root, error) : nullptr;
    if (!row)
        goxAssert::method(__FILE__, __LINE__, function, "retval");
    return row;
}

// ---- Dialog list tree ----

inKOVAUIListTreeDialogController* inKOVAUIDialogListTreeViewHierarchyAdaptor::queryTreeViewDialogController() const
{
    // Plain dialog controllers on the way are passed by: the list may lie in a panel of its own
    // inside the dialog whose controller answers for it.
    const Widget* from = GetWidget();
    // Each pass continues from the widget that carries the controller just found, so the search
    // moves up. For a tree in a panel with a plain controller inside a list dialog, the first pass
    // fails the cast and the second returns the dialog's controller.
    while (host::ui::DialogController* controller = inKOVAUIListTreeLocal::dialogControllerAbove(from)) {
        if (auto* list = dynamic_cast<inKOVAUIListTreeDialogController*>(controller))
            return list;
        from = controller->GetWidget();
    }
    return nullptr;
}

NodeID inKOVAUIDialogListTreeViewHierarchyAdaptor::GetRootNode() const
{
    inKOVAUIListTreeDialogController* controller = queryTreeViewDialogController();
    if (!controller) {
        goxAssert::method(__FILE__, __LINE__, __func__, "dlgController");
        return host::ui::kInvalidNodeID;
    }
    // The type is also the row's resource number: the layer version dialog returns 3120, so its
    // root is an empty path of type 3120.
    return inKOVAUIIntNodeID::Create(controller->getNodeType());
}

unsigned long inKOVAUIDialogListTreeViewHierarchyAdaptor::getNumChildren(const goxIntPath& path) const
{
    inKOVAUIListTreeDialogController* controller = queryTreeViewDialogController();
    if (!controller) {
        goxAssert::method(__FILE__, __LINE__, __func__, "dlgController");
        return 0;
    }
    // Any path with an element is a row, and rows are leaves. The controller is looked up first,
    // so even a row's query asserts without one.
    if (!path.empty())
        return 0;
    const int32_t rows = controller->getNumChildren();
    // A negative count is taken as none; cast directly, -1 would become a huge unsigned number of
    // rows.
    return rows > 0 ? static_cast<unsigned long>(rows) : 0;
}

// Unlike the adaptor, this does not climb past a plain controller, so the list tree controller has
// to be the nearest one above the tree. The two assertions tell an incomplete tree widget from a
// wrong parent; callers add "dlgController" whenever they get null.
inKOVAUIListTreeDialogController* inKOVAUIDialogListTreeViewWidgetMgr::queryTreeViewDialogController() const
{
    const Widget* tree = GetWidget();
    if (!tree || !tree->query<host::ui::ControlView>()) {
        goxAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return nullptr;
    }
    if (!tree->query<host::ui::WidgetParent>()) {
        goxAssert::method(__FILE__, __LINE__, __func__, "widgetParent");
        return nullptr;
    }
    return dynamic_cast<inKOVAUIListTreeDialogController*>(inKOVAUIListTreeLocal::dialogControllerAbove(tree));
}

// The node is ignored because all rows of a list share the controller's one layout.
std::unique_ptr<Widget> inKOVAUIDialogListTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const
{
    inKOVAUIListTreeDialogController* controller = queryTreeViewDialogController();
    if (!controller) {
        goxAssert::method(__FILE__, __LINE__, __func__, "dlgController");
        return nullptr;
    }
    return inKOVAUIMakeRowWidget(static_cast<uint32_t>(controller->getNodeType()), __func__);
}

host::ui::WidgetID inKOVAUIDialogListTreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const
{
    inKOVAUIListTreeDialogController* controller = queryTreeViewDialogController();
    if (!controller) {
        goxAssert::method(__FILE__, __LINE__, __func__, "dlgController");
        return 0;
    }
    return static_cast<host::ui::WidgetID>(controller->getNodeType());
}

bool inKOVAUIDialogListTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, Widget* row, int32_t message)
{
    inKOVAUIListTreeDialogController* controller = queryTreeViewDialogController();
    if (!controller) {
        goxAssert::method(__FILE__, __LINE__, __func__, "dlgController");
        return false;
    }
    // The controller fills the row alone and its result is passed on; the toolkit's base method is
    // not called, unlike in the string list manager below.
    return controller->applyNodeIDToWidget(node, row, message);
}

// ---- String list tree ----

int32_t inKOVAUIIATreeViewHierarchyAdaptor::GetNumChildren(const NodeID& node) const
{
    // Row counts come from this override only: the path form of getNumChildren in this class
    // returns 0. A foreign node counts as childless without an assertion.
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id || !id->getPath().empty())
        return 0;
    const host::ui::StringListData* list = inKOVAUIListTreeLocal::stringList(*this, __func__);
    return list ? static_cast<int32_t>(list->GetStringList().size()) : 0;
}

std::unique_ptr<Widget> inKOVAUIIATreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const
{
    return inKOVAUIMakeRowWidget(kRowRsrcID, __func__);
}

bool inKOVAUIIATreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, Widget* row, int32_t message)
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id) {
        goxAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return false;
    }
    const host::ui::StringListData* list = inKOVAUIListTreeLocal::stringList(*this, __func__);
    if (!list)
        return false;
    // The root's empty path skips the filling but still goes on to the base method.
    if (id->getPath().size() == 1) {
        // A negative element turns into a huge index here and then fails the range test below, as
        // does a row past the end of the list.
        const size_t index = static_cast<size_t>(id->getPath()[0]);
        Widget* text = row ? row->findWidget(inKOVAUIListTreeLocal::kIATextWidgetID) : nullptr;
        auto* data = text ? text->query<host::ui::TextControlData>() : nullptr;
        if (data && index < list->GetStringList().size())
            data->SetString(list->GetStringList()[index], true, false);
    }
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
}

bool inKOVAUIListTrees::registerWith(host::PlugInRegistrar& registrar)
{
    // The root widget's ID is the row widget type, 3160, the same value GetWidgetTypeForNode
    // returns; the resource itself is numbered 3151.
    host::ui::WidgetEntry row(host::ui::kGenericPanelWidgetBoss, inKOVAUIIATreeViewWidgetMgr::kRowWidgetType, {0, 0, 240, 18});
    row.with({{host::ui::kStaticTextWidgetBoss, inKOVAUIListTreeLocal::kIATextWidgetID, {4, 0, 236, 18}}});
    return registrar.registerLayout(
        {{"", kinKOVAUIPrefix, host::ui::kViewRsrcType, inKOVAUIIATreeViewWidgetMgr::kRowRsrcID}, std::move(row)});
}
