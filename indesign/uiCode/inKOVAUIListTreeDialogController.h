#pragma once
// Flat lists shown in a dialog's tree view. A dialog whose controller derives from
// inKOVAUIListTreeDialogController lets the tree's hierarchy adaptor and widget manager below find
// it and ask it for the rows: their count, their row layout and their content. Every row node is
// an integer path of one element, the row index, carrying the controller's node type.
#include <memory>

#include "host/ui/Dialog.h"
#include "inKOVAUIIntNodeHierarchyAdaptor.h"

class inKOVAUIListTreeDialogController : public host::ui::CDialogController {
public:
    ~inKOVAUIListTreeDialogController() override = default;
    // The plug-in's 'VIEW' resource of one row; also the rows' widget type and the nodes' tree type.
    virtual int32_t getNodeType() = 0;
    // The number of rows.
    virtual int32_t getNumChildren() = 0;
    // Fills the row widget for the node (the row index is the path's single element).
    virtual bool applyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* rowWidget, int32_t message) = 0;
};

// The hierarchy of a dialog's list: the root has the controller's rows, rows have none.
class inKOVAUIDialogListTreeViewHierarchyAdaptor : public inKOVAUIIntNodeHierarchyAdaptor {
public:
    static constexpr int32_t kGenericNodeType = 3160;
    // The nearest enclosing list tree controller, walking up past plain dialog controllers; null
    // when there is none.
    inKOVAUIListTreeDialogController* queryTreeViewDialogController() const;
    // The empty path with the controller's node type; the invalid node ("dlgController") without one.
    host::ui::NodeID GetRootNode() const override;
    // The root: the controller's rows ("dlgController" and 0 without one); any other path: 0.
    unsigned long getNumChildren(const goxIntPath& path) const override;
    // The type of the generic node, the only node the base makes without a parent.
    int32_t getNodeType() const override { return kGenericNodeType; }
};

// The rows of a dialog's list: made from the controller's row layout and filled by it.
class inKOVAUIDialogListTreeViewWidgetMgr : public host::ui::CTreeViewWidgetMgr {
public:
    // The dialog controller of the tree's dialog when it is a list tree controller (the first
    // controller above the tree only); null otherwise.
    inKOVAUIListTreeDialogController* queryTreeViewDialogController() const;
    std::unique_ptr<host::ui::Widget> CreateWidgetForNode(const host::ui::NodeID& node) const override;
    host::ui::WidgetID GetWidgetTypeForNode(const host::ui::NodeID& node) const override;
    bool ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row, int32_t message) override;
    double GetIndentForNode(const host::ui::NodeID&) const override { return 0.0; }
};

// A list of the strings in the tree view's own string list data, one row per string.
class inKOVAUIIATreeViewHierarchyAdaptor : public inKOVAUIIntNodeHierarchyAdaptor {
public:
    static constexpr int32_t kNodeType = 3151;
    // The root: the number of strings ("stringListData" and 0 without the list); other nodes: 0.
    int32_t GetNumChildren(const host::ui::NodeID& node) const override;
    int32_t getNodeType() const override { return kNodeType; }
    unsigned long getNumChildren(const goxIntPath&) const override { return 0; }
};

class inKOVAUIIATreeViewWidgetMgr : public host::ui::CTreeViewWidgetMgr {
public:
    static constexpr uint32_t kRowRsrcID = 3151;
    static constexpr host::ui::WidgetID kRowWidgetType = 3160;
    std::unique_ptr<host::ui::Widget> CreateWidgetForNode(const host::ui::NodeID& node) const override;
    host::ui::WidgetID GetWidgetTypeForNode(const host::ui::NodeID&) const override { return kRowWidgetType; }
    // Row i shows string i in its text widget, then the toolkit's base fills the rest. False for a
    // foreign node ("nodeID") or without the string list ("stringListData").
    bool ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row, int32_t message) override;
    double GetIndentForNode(const host::ui::NodeID&) const override { return 0.0; }
};

// A row made from the plug-in's 'VIEW' resource for the session's language; null (after the
// assertion "retval") when there is none.
std::unique_ptr<host::ui::Widget> inKOVAUIMakeRowWidget(uint32_t rsrcID, const char* function);

namespace host {
class PlugInRegistrar;
}

class inKOVAUIListTrees {
public:
    // The string list tree's row layout (3151: a text 0xa7b32 across the row); false when taken.
    static bool registerWith(host::PlugInRegistrar& registrar);
};
