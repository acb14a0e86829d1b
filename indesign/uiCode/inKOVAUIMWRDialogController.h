#pragma once
// The write results dialog (4310): after a write of document values to the server, one group row
// per result kind with its count, and below each the descriptions of its results. It only reads
// goxDBUpdateModel::getWriteResults() and changes nothing.
#include <memory>
#include <string>

#include "host/ui/Dialog.h"
#include "inKOVAUIID.h"
#include "inKOVAUIIntNodeHierarchyAdaptor.h"
#include "inKOVAWidget.h"

namespace host {
class PlugInRegistrar;
}

inline constexpr host::ui::WidgetID kinKOVAMWRTreeWidgetID = kinKOVAUIPrefix + 0xe1;
inline constexpr host::ui::WidgetID kinKOVAMWRRowTextWidgetID = kinKOVAUIPrefix + 0xe2;
inline constexpr uint32_t kinKOVAWriteResultsRowRsrcID = 4311;
// The tree type of the results tree's nodes.
inline constexpr int32_t kinKOVAMWRTreeType = kinKOVAUIPrefix + 0x7f;

// Widget classes of the dialog, its tree and its rows.
inline constexpr host::ClassID kinKOVAMWRDialogBoss = kinKOVAUIPrefix + 0xc0;
inline constexpr host::ClassID kinKOVAMWRTreeBoss = kinKOVAUIPrefix + 0xc1;
inline constexpr host::ClassID kinKOVAMWRRowBoss = kinKOVAUIPrefix + 0xc2;

class inKOVAUIMWRDialogController : public host::ui::CDialogController {
public:
    inKOVAUIMWRDialogController() : fTree(kinKOVAMWRTreeWidgetID) {}
    // Rebuilds the tree, so that every opening shows the latest results.
    void InitializeDialogFields(host::ui::ActiveContext* context) override;

    // The dialog's classes and layouts; false when one is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    inKOVATreeViewWidget fTree;
};

// Six groups under the root (always), the results of the group's kind below each.
class inKOVAUIMWRTreeViewHierarchyAdaptor : public inKOVAUIIntNodeHierarchyAdaptor {
public:
    int32_t getNodeType() const override { return kinKOVAMWRTreeType; }
    unsigned long getNumChildren(const goxIntPath& path) const override;
};

class inKOVAUIMWRTreeViewWidgetMgr : public host::ui::CTreeViewWidgetMgr {
public:
    std::unique_ptr<host::ui::Widget> CreateWidgetForNode(const host::ui::NodeID& node) const override;
    host::ui::WidgetID GetWidgetTypeForNode(const host::ui::NodeID& node) const override;
    // A group: its text, " - " and its count, behind an expander; a result: its description at the
    // indent, with no expander. A foreign node ("nodeID") leaves the row empty and answers false.
    bool ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row, int32_t message) override;
    // 10 per path element (10 after "nodeID" for a foreign node).
    double GetIndentForNode(const host::ui::NodeID& node) const override;
};
