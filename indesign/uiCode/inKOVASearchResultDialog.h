#pragma once
// The search result dialog: the search result model's results, one row (view 3160) each with the
// result's text, under a status line telling how many there are ("+" once the count reaches the
// product search's maximum). OK with exactly one row selected makes that row the model's selected
// result; otherwise the selection stays as it was.
#include <memory>

#include "host/ui/Dialog.h"
#include "host/ui/TreeView.h"
#include "inKOVAUIID.h"
#include "inKOVAUIIntNodeHierarchyAdaptor.h"
#include "inKOVAWidget.h"

namespace host {
class PlugInRegistrar;
}

inline constexpr uint32_t kinKOVASearchResultDialogRsrcID = 4810;
inline constexpr int32_t kinKOVASearchResultRowRsrcID = 3160;
inline constexpr host::ui::WidgetID kinKOVASearchResultTreeWidgetID = kinKOVAUIPrefix + 0x97;
inline constexpr host::ui::WidgetID kinKOVASearchResultStatusWidgetID = kinKOVAUIPrefix + 0x98;
inline constexpr host::ui::WidgetID kinKOVASearchResultRowTextWidgetID = kinKOVAUIPrefix + 0x99;
// The dialog's and the list's widget classes.
inline constexpr host::ClassID kinKOVASearchResultDialogBoss = kinKOVAUIPrefix + 0xd6;
inline constexpr host::ClassID kinKOVASearchResultTreeBoss = kinKOVAUIPrefix + 0xd7;

class inKOVASearchResultController : public host::ui::CDialogController {
public:
    inKOVASearchResultController();
    // The list rebuilt from the model; the status line made from its count.
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    void ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID widgetID) override;

    // The dialog's classes and layouts (4810, 3160); false when one is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    inKOVATreeViewWidget fResults;
};

// The list: the root holds one row per result; rows have none.
class inKOVAUISRTreeViewHierarchyAdaptor : public inKOVAUIIntNodeHierarchyAdaptor {
public:
    int32_t getNodeType() const override { return kinKOVASearchResultRowRsrcID; }
    unsigned long getNumChildren(const goxIntPath& path) const override;
};

class inKOVAUISRTreeViewWidgetMgr : public host::ui::CTreeViewWidgetMgr {
public:
    std::unique_ptr<host::ui::Widget> CreateWidgetForNode(const host::ui::NodeID& node) const override;
    host::ui::WidgetID GetWidgetTypeForNode(const host::ui::NodeID&) const override { return kinKOVASearchResultRowRsrcID; }
    // A one-element path {n}: the row's text is result n's; then the toolkit's base. False for a
    // foreign node ("nodeID").
    bool ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row, int32_t message) override;
    double GetIndentForNode(const host::ui::NodeID&) const override { return 0.0; }
};
