#pragma once
// The task panel: a summary of the user's tasks ("free/total Tasks") over the task tree (groups by
// publication with their counts, tasks with their flow and description, overdue tasks red, free
// tasks bold). Its IDs, widget classes and layouts (the plug-in's resources, as C++ tables), the
// tree's hierarchy adaptor and widget manager, the panel's menu actions and its size limit, and
// its registration with the panel and action managers.
#include <cstdint>

#include "goxIntPath.h"
#include "host/ui/Menus.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widget.h"
#include "inKOVAUIID.h"
#include "inKOVAUIIntNodeHierarchyAdaptor.h"

namespace host {
class PlugInRegistrar;
}

// Widgets of the panel and of a row of its tree.
inline constexpr host::ui::WidgetID kinKOVATaskPanelWidgetID = kinKOVAUIPrefix + 0x87;
inline constexpr host::ui::WidgetID kinKOVATaskTreeWidgetID = kinKOVAUIPrefix + 0xe0;
inline constexpr host::ui::WidgetID kinKOVATaskSummaryWidgetID = kinKOVAUIPrefix + 0x2b;
inline constexpr host::ui::WidgetID kinKOVATaskRowWidgetType = kinKOVAUIPrefix + 0x2a;
inline constexpr host::ui::WidgetID kinKOVATaskRowNameWidgetID = kinKOVAUIPrefix + 0x20;
inline constexpr host::ui::WidgetID kinKOVATaskRowIconWidgetID = kinKOVAUIPrefix + 0x11;
// The node type of the task tree's nodes.
inline constexpr int32_t kinKOVATaskTreeNodeType = 4700;

// Layouts ('VIEW' resources): a row of the tree and the panel.
inline constexpr uint32_t kinKOVATaskRowRsrcID = 4700;
inline constexpr uint32_t kinKOVATaskPanelRsrcID = 4701;

// Widget classes: the panel carries its control view, the tree its adaptor and manager.
inline constexpr host::ClassID kinKOVATaskPanelBoss = kinKOVATaskPanelControlViewImpl;
inline constexpr host::ClassID kinKOVATaskTreeBoss = kinKOVATaskTreeViewWidgetMgrImpl;
inline constexpr host::ClassID kinKOVATaskRowBoss = kinKOVAUIPrefix + 0xc7;

// The panel's menu and its actions.
inline constexpr const char16_t* kinKOVATaskPanelMenuPath = u"KOVA Task Panel Menu";
inline constexpr host::ui::ActionID kinKOVAAcceptTaskActionID = kinKOVAUIPrefix + 0x2d;
inline constexpr host::ui::ActionID kinKOVAReturnTaskActionID = kinKOVAUIPrefix + 0x2e;
inline constexpr host::ui::ActionID kinKOVATaskCompletedActionID = kinKOVAUIPrefix + 0x2f;
inline constexpr host::ui::ActionID kinKOVATaskDetailsActionID = kinKOVAUIPrefix + 0x30;
inline constexpr host::ui::ActionID kinKOVARefreshTasksActionID = kinKOVAUIPrefix + 0x31;
inline constexpr host::ui::ActionID kinKOVAShowInStructureActionID = kinKOVAUIPrefix + 0x32;
inline constexpr host::ui::ActionID kinKOVAShowInPublicationActionID = kinKOVAUIPrefix + 0x33;
inline constexpr host::ui::ActionID kinKOVAOpenTaskDocumentActionID = kinKOVAUIPrefix + 0x37;
inline constexpr host::ui::ActionID kinKOVATaskFilterActionID = kinKOVAUIPrefix + 0x5a;
inline constexpr host::ui::ActionID kinKOVACurrentPublicationTasksActionID = kinKOVAUIPrefix + 0x6c;

// The shape of the task tree: the controller's root, each node's child count.
class inKOVATaskTreeHierarchyAdaptor : public inKOVAUIIntNodeHierarchyAdaptor {
public:
    // The root stored first when missing while connected.
    host::ui::NodeID GetRootNode() const override;
    int32_t getNodeType() const override { return kinKOVATaskTreeNodeType; }
    unsigned long getNumChildren(const goxIntPath& path) const override;
};

// The rows of the task tree: groups with their counts, tasks with their flow, overdue ones red,
// free ones bold, flow-specific ones with their object's icon.
class inKOVATaskTreeViewWidgetMgr : public host::ui::CTreeViewWidgetMgr {
public:
    inKOVATaskTreeViewWidgetMgr();
    host::ui::WidgetID GetWidgetTypeForNode(const host::ui::NodeID& node) const override;
    // 10 per element of the node's path: the root at 0, groups at 10, tasks at 20.
    double GetIndentForNode(const host::ui::NodeID& node) const override;
    bool ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row, int32_t message = 0) override;

    // Whether a task with that deadline is overdue at the time (seconds since 1970): a deadline
    // that converts to a calendar time and lies before it. The all-zero date of a task without
    // deadline never is.
    static bool isOverdue(const struct tm& deadline, int64_t now);
};

// The tree shows the task tree when it appears.
class inKOVATaskTreeViewObserver : public host::ui::CObserver {
public:
    void AutoAttach() override;
    void AutoDetach() override {}
};

class inKOVATaskPanelActionComponent : public host::ui::CActionComponent {
public:
    void DoAction(host::ActiveContext* context, host::ui::ActionID action, const host::PMPoint& where,
                  host::ui::Widget* widget) override;
    void UpdateActionStates(host::ActiveContext* context, host::ui::ActionStateList* list, const host::PMPoint& where,
                            host::ui::Widget* widget) override;
};

// Keeps the panel at least 207 wide and 200 high.
class inKOVATaskPanelControlView : public host::ui::ControlView {
public:
    host::PMPoint ConstrainDimensions(const host::PMPoint& desired) const override;
};

class inKOVATaskPanel {
public:
    // Defines the widget classes, registers the layouts, names the panel to the panel manager and
    // its actions to the action manager; false when a class, layout or action is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);
    // The task panel when it exists; null otherwise.
    static host::ui::Widget* find();
};
