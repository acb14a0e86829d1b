#pragma once
// The task filter dialog (4710): one check box per workflow flow known to the task filter, ticked
// for the flows whose tasks the task panel lists. Ticks change the filter's edit copy at once; OK
// makes it the filter, rebuilds the task tree and stores the filter in the settings ("TKF");
// Cancel drops the copy.
#include <cstdint>
#include <memory>

#include "host/ui/Dialog.h"
#include "host/ui/TreeView.h"
#include "inKOVAUIID.h"
#include "inKOVAUIIntNodeHierarchyAdaptor.h"
#include "inKOVAWidget.h"

namespace host {
class PlugInRegistrar;
}

// Widgets of the dialog and of a flow's row (4711).
inline constexpr host::ui::WidgetID kinKOVATFTreeWidgetID = kinKOVAUIPrefix + 0xe0;
inline constexpr host::ui::WidgetID kinKOVATFExplanationWidgetID = kinKOVAUIPrefix + 0x2e;
inline constexpr host::ui::WidgetID kinKOVATFRowWidgetType = kinKOVAUIPrefix + 0x2a;
inline constexpr host::ui::WidgetID kinKOVATFRowCheckWidgetID = kinKOVAUIPrefix + 0x2b;
// The node type of the list of flows.
inline constexpr int32_t kinKOVATFNodeType = kinKOVAUIPrefix + 0xb6;
// Widget classes: the dialog carries its controller, the list its adaptor and manager, a row its
// observer.
inline constexpr host::ClassID kinKOVATFDialogBoss = kinKOVAUITaskFilterDialogControllerImpl;
inline constexpr host::ClassID kinKOVATFTreeBoss = kinKOVAUITaskFilterTreeViewHierarchyAdapterImpl;
inline constexpr host::ClassID kinKOVATFRowBoss = kinKOVAUITaskFilterTreeViewNodeObserverImpl;

class inKOVAUITaskFilterDialogController : public host::ui::CDialogController {
public:
    // Starts an edit of the filter; the list shows its copy.
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    // Commits the copy, rebuilds the task tree and stores the filter.
    void ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID widgetID) override;
    void UserCancelled() override;

    // The dialog's classes and layouts (4710, 4711); false when one is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);
};

// One row per flow of the edit copy; rows have no children.
class inKOVAUITaskFilterTreeViewHierarchyAdaptor : public inKOVAUIIntNodeHierarchyAdaptor {
public:
    int32_t getNodeType() const override { return kinKOVATFNodeType; }
    unsigned long getNumChildren(const goxIntPath& path) const override;
};

class inKOVAUITaskFilterTreeViewWidgetMgr : public host::ui::CTreeViewWidgetMgr {
public:
    std::unique_ptr<host::ui::Widget> CreateWidgetForNode(const host::ui::NodeID& node) const override;
    host::ui::WidgetID GetWidgetTypeForNode(const host::ui::NodeID&) const override { return kinKOVATFRowWidgetType; }
    double GetIndentForNode(const host::ui::NodeID&) const override { return 0.0; }
    // The flow as the check box's label, its state as the tick.
    bool ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row, int32_t message = 0) override;
};

// A row's check box: a tick changes the edit copy at once.
class inKOVAUITaskFilterTreeViewNodeObserver : public host::ui::CObserver {
public:
    inKOVAUITaskFilterTreeViewNodeObserver() : fCheck(kinKOVATFRowCheckWidgetID) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;

private:
    inKOVACheckBoxWidget fCheck;
};
