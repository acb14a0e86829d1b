/*
 * Feeds a one-level list with the report lines of the shared diagnostic display model.
 * getNumChildren gives the tree its row count, and applyNodeIDToWidget uses the single index in a
 * node's path to fetch that row's text. No line is cached here, so both read the model as it is at
 * the time of the call.
 */
#include "inKOVAUIDiagnosticCompositeLog.h"

#include "goxDiagnosticDisplay.h"
#include "goxLogMessage.h"
#include "inKOVAUIDiagnosticPanel.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAWidget.h"

std::unique_ptr<host::ui::Widget> inKOVAUIDiagnosticDisplayCompositeLog::createWidgetForNode(const host::ui::NodeID&) const
{
    return inKOVAUIDiagnosticPanel::makeRow(kinKOVADiagnosticLogRowRsrcID);
}

host::ui::WidgetID inKOVAUIDiagnosticDisplayCompositeLog::getWidgetTypeForNode(const host::ui::NodeID&) const
{
    return kinKOVADiagnosticLogTreeWidgetID;
}

bool inKOVAUIDiagnosticDisplayCompositeLog::applyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* widget,
                                                                int32_t) const
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id) {
        goxAssert::method(GOX_SITE, "nodeID");
        return false;
    }
    inKOVATextWidget line(kinKOVADiagnosticLogLineWidgetID,
                          IControlViewIPanelControlDataAdaptor(widget ? widget->query<host::ui::ControlView>() : nullptr));
    const std::vector<std::wstring>& lines = goxDiagnosticDisplay::Model::it().logLines;
    const goxIntPath& path = id->getPath();
    // With 3 lines, path {2} shows the last one, while {3}, {-1} and {0, 0} are logged as errors
    // and leave the row's text untouched. The result is true even then; false is kept for a node
    // of another kind.
    if (path.size() == 1 && path[0] >= 0 && static_cast<size_t>(path[0]) < lines.size())
        line.setString(lines[static_cast<size_t>(path[0])], false);
    else
        goxLogMessage::error(GOX_SITE, "Apply node to widget - node is not in model");
    return true;
}

unsigned long inKOVAUIDiagnosticDisplayCompositeLog::getNumChildren(const goxIntPath& path) const
{
    return path.empty() ? static_cast<unsigned long>(goxDiagnosticDisplay::Model::it().logLines.size()) : 0;
}

int32_t inKOVAUIDiagnosticDisplayCompositeLog::getNodeType() const
{
    return kinKOVADiagnosticLogTreeType;
}
