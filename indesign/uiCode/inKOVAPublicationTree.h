#pragma once
// A publication tree view over the publication tree model: the widget's stored depth limit, the
// hierarchy adaptor that shows the model cut at that limit, the expander that loads a node's
// children just before it opens, the observer that builds the view when the widget attaches, and
// the widget manager that fills each row (expander, icon, "name [ID] - status").
#include <cstdint>

#include "goxIntPath.h"
#include "goxPublicationTreeModel.h"
#include "host/IPMStream.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "inKOVAStructureTree.h"
#include "inKOVAUIID.h"
#include "inKOVAUIIntNodeHierarchyAdaptor.h"

// The depth limit of one publication tree widget.
class IinKOVAUIPublicationTreeData : public host::ui::PersistentWidgetData {
public:
    static constexpr host::InterfaceID kIID = kinKOVAUIPrefix + 0x0c;
    virtual void setDepthLimit(goxPublicationTreeModel::DepthLimit limit) = 0;
    virtual goxPublicationTreeModel::DepthLimit getDepthLimit() const = 0;
};

// Stored as one signed 16-bit number, read back sign-extended; a changed limit is marked dirty
// before it is stored, an equal one changes nothing.
class inKOVAUIPublicationTreeDataPersist : public IinKOVAUIPublicationTreeData {
public:
    // The limit of the widget's resource data.
    explicit inKOVAUIPublicationTreeDataPersist(int32_t stored) : fDepthLimit(stored) {}
    void setDepthLimit(goxPublicationTreeModel::DepthLimit limit) override;
    goxPublicationTreeModel::DepthLimit getDepthLimit() const override;
    void ReadWrite(host::IPMStream& stream);

private:
    int32_t fDepthLimit;
};

class inKOVAPublicationTreeViewHierarchyAdaptor : public inKOVAUIIntNodeHierarchyAdaptor {
public:
    // Loads the root level when needed.
    host::ui::NodeID GetRootNode() const override;
    host::ui::NodeID GetNthChild(const host::ui::NodeID& parent, int32_t nth) const override;
    int32_t GetChildIndex(const host::ui::NodeID& parent, const host::ui::NodeID& child) const override;
    // Loads the node's children; true when they changed.
    bool nodeExpanded(const host::ui::NodeID& node) const override;
    // The tree widget's class stands for the boss carrying the adaptor.
    int32_t getNodeType() const override;
    unsigned long getNumChildren(const goxIntPath& path) const override;
    // The widget's depth limit; 0 without the depth-limit data.
    goxPublicationTreeModel::DepthLimit getDepthLimit() const;
};

// The structure tree's expander: a click that opens the node first has the row's tree adaptor
// load its children and the row filled again; a closing click is only passed on.
class inKOVAPublicationTreeViewNodeExpanderEH : public inKOVATreeViewNodeExpanderEH {};

class inKOVAPublicationTreeViewObserver : public host::ui::CObserver {
public:
    void AutoAttach() override;
    void AutoDetach() override;
};

class inKOVAPublicationTreeViewWidgetMgr : public host::ui::CTreeViewWidgetMgr {
public:
    inKOVAPublicationTreeViewWidgetMgr();
    host::ui::WidgetID GetWidgetTypeForNode(const host::ui::NodeID& node) const override;
    bool ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row, int32_t message = 0) override;
    // 10 per element of the node's path: the root's children at 10.
    double GetIndentForNode(const host::ui::NodeID& node) const override;
    void indent(const host::ui::NodeID& node, host::ui::Widget* row, host::ui::Widget* text) const;
};
