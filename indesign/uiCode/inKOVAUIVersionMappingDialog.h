#pragma once
// The version mapping dialog (4500): one row per source version (row view 4501) with its name and
// a drop-down of the target versions' names, editing the version mapping model in place. OK
// closes only on a complete mapping (every row mapped, no target twice) and marks the mapping to
// be applied; Cancel marks it not to be.
#include <memory>

#include "host/ui/Dialog.h"
#include "inKOVAUIID.h"
#include "inKOVAUIIntNodeHierarchyAdaptor.h"
#include "inKOVAWidget.h"

namespace host {
class PlugInRegistrar;
}

inline constexpr host::ui::WidgetID kinKOVAVMTreeWidgetID = kinKOVAUIPrefix + 0xf0;
inline constexpr uint32_t kinKOVAVMRowRsrcID = 4501;
inline constexpr host::ui::WidgetID kinKOVAVMRowWidgetType = kinKOVAUIPrefix + 0xf1;
inline constexpr host::ui::WidgetID kinKOVAVMRowNameWidgetID = kinKOVAUIPrefix + 0xf2;
inline constexpr host::ui::WidgetID kinKOVAVMRowTargetWidgetID = kinKOVAUIPrefix + 0xf3;
inline constexpr int32_t kinKOVAVMNodeType = kinKOVAUIPrefix + 0xa2;
// Widget classes of the dialog, its tree and its rows, under the IDs of the implementations they carry.
inline constexpr host::ClassID kinKOVAVMDialogBoss = kinKOVAUIVersionMappingDialogControllerImpl;
inline constexpr host::ClassID kinKOVAVMTreeBoss = kinKOVAUIVersionMappingTreeViewHierarchyAdapterImpl;
inline constexpr host::ClassID kinKOVAVMRowBoss = kinKOVAUIVersionMappingTreeViewNodeObserverImpl;

class inKOVAUIVersionMappingDialogController : public host::ui::CDialogController {
public:
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    // The tree when the mapping is incomplete, after the alert; the default widget otherwise.
    host::ui::WidgetID ValidateDialogFields(host::ui::ActiveContext* context) override;
    void ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID widgetID) override;
    void UserCancelled() override;
    // The tree rebuilt from the root when there is a row.
    void initTree();

    // The dialog's classes and layouts (4500, 4501); false when one is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);
};

class inKOVAUIVersionMappingTreeViewHierarchyAdaptor : public inKOVAUIIntNodeHierarchyAdaptor {
public:
    int32_t getNodeType() const override { return kinKOVAVMNodeType; }
    unsigned long getNumChildren(const goxIntPath& path) const override;
};

class inKOVAUIVersionMappingTreeViewWidgetMgr : public host::ui::CTreeViewWidgetMgr {
public:
    std::unique_ptr<host::ui::Widget> CreateWidgetForNode(const host::ui::NodeID& node) const override;
    host::ui::WidgetID GetWidgetTypeForNode(const host::ui::NodeID&) const override { return kinKOVAVMRowWidgetType; }
    // The source's name and the targets' names, the current target's entry selected.
    bool ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row, int32_t message) override;
    double GetIndentForNode(const host::ui::NodeID&) const override { return 0.0; }
};

// A row's drop-down: the chosen entry maps the row.
class inKOVAUIVersionMappingTreeViewNodeObserver : public host::ui::CObserver {
public:
    inKOVAUIVersionMappingTreeViewNodeObserver() : fTarget(kinKOVAVMRowTargetWidgetID) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;

private:
    inKOVADropDownListWidget fTarget;
};
