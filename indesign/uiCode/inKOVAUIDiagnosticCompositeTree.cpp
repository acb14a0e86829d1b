/*
 * Shows the nodes of the shared diagnostic display model as an indented tree and carries ticks of
 * the break point boxes back into it. Values flow from the model to a row in applyNodeIDToWidget;
 * a tick returns through nodeObserverUpdate, which passes the row's path and the new state to the
 * controller. That return path works only between attachNodeObserver and detachNodeObserver for
 * the row.
 */
#include "inKOVAUIDiagnosticCompositeTree.h"

#include "goxDiagnosticDisplay.h"
#include "goxLogMessage.h"
#include "inKOVAUIDiagnosticPanel.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUITreeNodeObserverBridge.h"
#include "inKOVAWidget.h"

namespace inKOVAUIDiagnosticCompositeTreeLocal {

// The row's break point check boxes, in the order of the break points.
constexpr host::ui::WidgetID kBreakBoxes[] = {kinKOVADiagnosticBreakOnEnterWidgetID, kinKOVADiagnosticBreakOnMessageWidgetID,
                                              kinKOVADiagnosticBreakOnExitWidgetID};

} // namespace inKOVAUIDiagnosticCompositeTreeLocal

std::unique_ptr<host::ui::Widget> inKOVAUIDiagnosticCompositeTree::createWidgetForNode(const host::ui::NodeID&) const
{
    return inKOVAUIDiagnosticPanel::makeRow(kinKOVADiagnosticScopeRowRsrcID);
}

host::ui::WidgetID inKOVAUIDiagnosticCompositeTree::getWidgetTypeForNode(const host::ui::NodeID&) const
{
    return kinKOVADiagnosticScopeTreeWidgetID;
}

// Ten units for each index in the path: the root {} gets 0, {2} gets 10 and {2, 0, 1} gets 30. A
// node of another kind is placed like a top-level row, at 10.
double inKOVAUIDiagnosticCompositeTree::getIndentForNode(const host::ui::NodeID& node) const
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id) {
        goxAssert::method(GOX_SITE, "nodeID");
        return 10.0;
    }
    return 10.0 * static_cast<double>(id->getPath().size());
}

bool inKOVAUIDiagnosticCompositeTree::applyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* widget,
                                                          int32_t) const
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id) {
        goxAssert::method(GOX_SITE, "nodeID");
        return false;
    }
    const IControlViewIPanelControlDataAdaptor row(widget ? widget->query<host::ui::ControlView>() : nullptr);
    inKOVAWidget expander(host::ui::kTreeNodeExpanderWidgetID, row);
    inKOVATextWidget name(kinKOVADiagnosticNodeNameWidgetID, row);
    inKOVACheckBoxWidget onEnter(kinKOVADiagnosticBreakOnEnterWidgetID, row);
    inKOVACheckBoxWidget onMessage(kinKOVADiagnosticBreakOnMessageWidgetID, row);
    inKOVACheckBoxWidget onExit(kinKOVADiagnosticBreakOnExitWidgetID, row);
    const goxDiagnosticDisplay::Model& model = goxDiagnosticDisplay::Model::it();
    // The path is checked before getNode is called. For a path the model does not hold, the row
    // keeps its name and ticks, yet it is still indented below and true is returned.
    if (model.hasNode(id->getPath())) {
        const goxDiagnosticDisplay::NodeValue& value = model.getNode(id->getPath());
        name.setString(value.name, false);
        onEnter.setState(value.breakOnEnter, false);
        onMessage.setState(value.breakOnMessage, false);
        onExit.setState(value.breakOnExit, false);
    } else {
        goxLogMessage::error(GOX_SITE, "Apply node to widget - node is not in model");
    }
    // The expander has to move first, because the name's left edge is taken from the expander's
    // right edge; in the other order the name would line up with the old position.
    expander.shiftLeftTo(getIndentForNode(node));
    name.setLeft(expander.getRight());
    return true;
}

unsigned long inKOVAUIDiagnosticCompositeTree::getNumChildren(const goxIntPath& path) const
{
    return static_cast<unsigned long>(goxDiagnosticDisplay::Model::it().getNumChildren(path));
}

int32_t inKOVAUIDiagnosticCompositeTree::getNodeType() const
{
    return kinKOVADiagnosticScopeTreeType;
}

void inKOVAUIDiagnosticCompositeTree::attachNodeObserver(host::ui::Observer* observer)
{
    const TreeViewNodeObserverIPanelControlDataAdaptor row(observer);
    for (host::ui::WidgetID box : inKOVAUIDiagnosticCompositeTreeLocal::kBreakBoxes) {
        // The attachment lasts beyond the wrapper: only detaching ends it.
        inKOVACheckBoxWidget check(box);
        check.attachObserver(row);
    }
}

// Walks the same box list as attachNodeObserver, so a box added to the list is both attached and
// detached.
void inKOVAUIDiagnosticCompositeTree::detachNodeObserver(host::ui::Observer* observer)
{
    const TreeViewNodeObserverIPanelControlDataAdaptor row(observer);
    for (host::ui::WidgetID box : inKOVAUIDiagnosticCompositeTreeLocal::kBreakBoxes) {
        inKOVACheckBoxWidget check(box, row);
        check.detachObserver(row, host::ui::IID_ITRISTATECONTROLDATA);
    }
}

// The kind of change and the protocol are ignored: the state is read from the box itself, so a
// repeated notification just writes the same value again.
void inKOVAUIDiagnosticCompositeTree::nodeObserverUpdate(host::ui::Observer* observer, host::ClassID, host::ui::Subject* subject,
                                                         host::InterfaceID, void*)
{
    const auto* view = subject ? subject->query<host::ui::ControlView>() : nullptr;
    if (!view) {
        goxAssert::method(GOX_SITE, "cv");
        return;
    }
    const inKOVAUIIntNodeID* node = inKOVAUITreeNodeObserverBridge::rowNode(observer);
    if (!node)
        return;
    const auto* state = view->query<host::ui::TriStateControlData>();
    // A box without tri-state data counts as not ticked.
    const bool on = state && state->IsSelected();
    // Counts the position in kBreakBoxes, which is then cast to BreakPoint: the exit box, third in
    // the list, gives 2. Reordering the list without the enumeration would set the wrong break
    // point. A widget that is not in the list changes nothing.
    int point = 0;
    for (host::ui::WidgetID box : inKOVAUIDiagnosticCompositeTreeLocal::kBreakBoxes) {
        if (view->GetWidgetID() == box) {
            goxDiagnosticDisplay::Controller::setBreak(static_cast<goxDiagnosticDisplay::BreakPoint>(point), node->getPath(), on);
            return;
        }
        ++point;
    }
}
