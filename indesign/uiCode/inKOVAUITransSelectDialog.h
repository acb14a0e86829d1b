#pragma once
// The transformation select dialog (2400): when the text typed into a transformation row matches
// several transformations, the row opens this dialog, which lists the row's specific matches and
// its generic matches as two groups. OK with one transformation selected copies it into the row;
// anything else (a group, no selection, Cancel) clears the row.
#include <memory>

#include "host/ui/Dialog.h"
#include "host/ui/TreeView.h"
#include "inKOVAUIID.h"
#include "inKOVAUIIntNodeHierarchyAdaptor.h"
#include "inKOVAWidget.h"

namespace host {
class PlugInRegistrar;
}
namespace KOVACTemplate {
class TransformationRow;
}

inline constexpr host::ui::WidgetID kinKOVATransSelectTreeWidgetID = kinKOVAUIPrefix + 0xd8;
inline constexpr host::ui::WidgetID kinKOVATransSelectRowTextWidgetID = kinKOVAUIPrefix + 0xdc;
inline constexpr uint32_t kinKOVATransSelectRowRsrcID = 2401;
inline constexpr int32_t kinKOVATransSelectNodeType = 3160;
// Widget classes of the dialog, its tree and its rows.
inline constexpr host::ClassID kinKOVATransSelectDialogBoss = kinKOVAUIPrefix + 0xe8;
inline constexpr host::ClassID kinKOVATransSelectTreeBoss = kinKOVAUIPrefix + 0xe9;
inline constexpr host::ClassID kinKOVATransSelectRowBoss = kinKOVAUIPrefix + 0xea;

class inKOVAUITransSelectDialogController : public host::ui::CDialogController {
public:
    // The row whose choice the dialog makes; set by the row before it opens the dialog and never
    // reset. Null: the dialog changes nothing.
    static KOVACTemplate::TransformationRow* sTransformationRow;

    inKOVAUITransSelectDialogController() : fTree(kinKOVATransSelectTreeWidgetID) {}
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    void ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID widgetID) override;
    void UserCancelled() override;

    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    inKOVATreeViewWidget fTree;
};

// Root: two groups, [0] the specific matches and any other the generic ones.
class inKOVAUITransSelectTreeViewHierarchyAdaptor : public inKOVAUIIntNodeHierarchyAdaptor {
public:
    int32_t getNodeType() const override { return kinKOVATransSelectNodeType; }
    unsigned long getNumChildren(const goxIntPath& path) const override;
};

class inKOVAUITransSelectTreeViewWidgetMgr : public host::ui::CTreeViewWidgetMgr {
public:
    std::unique_ptr<host::ui::Widget> CreateWidgetForNode(const host::ui::NodeID& node) const override;
    host::ui::WidgetID GetWidgetTypeForNode(const host::ui::NodeID& node) const override;
    double GetIndentForNode(const host::ui::NodeID&) const override { return 0; }
    bool ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row, int32_t message) override;
};
