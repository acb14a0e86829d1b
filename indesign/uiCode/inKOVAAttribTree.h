#pragma once
// An attribute tree view: the attribute tree model shown in a host tree view through the tree's
// filter. Its persisted flags (may rows be dragged, do they show check boxes, is the table pseudo
// group shown), the hierarchy adaptor, the rows (expander, type icon, check box, name), the row
// observer that turns a click on a check box into the node's check state, the drag source that
// puts the selected rows into a 'KOVA' place request, and the widget wrapper through which panels
// and dialogs reach the tree.
//
// Every path the view and its node IDs carry is a filtered path; the model and the controller are
// always reached through the real path the tree's own filter maps it to.
#include <memory>
#include <vector>

#include "goxAttrTreeController.h"
#include "goxAttrTreeModel.h"
#include "goxIntPath.h"
#include "goxPlaceData.h"
#include "host/IPMStream.h"
#include "host/ui/DragDrop.h"
#include "host/ui/TreeView.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVAUIID.h"
#include "inKOVAUIIntNodeHierarchyAdaptor.h"
#include "inKOVAWidget.h"

namespace host {
class PlugInRegistrar;
}

// The node type of the attribute tree, the widget type of its rows and the row's widgets.
inline constexpr int32_t kinKOVAAttribTreeNodeType = kinKOVAUIPrefix + 0x1b;
inline constexpr host::ui::WidgetID kinKOVAAttribTreeRowWidgetType = kinKOVAUIPrefix + 0x4b;
inline constexpr host::ui::WidgetID kinKOVAAttribTreeRowIconWidgetID = kinKOVAUIPrefix + 0x07;
inline constexpr host::ui::WidgetID kinKOVAAttribTreeRowCheckWidgetID = kinKOVAUIPrefix + 0x4d;
inline constexpr host::ui::WidgetID kinKOVAAttribTreeRowNameWidgetID = kinKOVAUIPrefix + 0x4c;
// The row layout ('VIEW' resource).
inline constexpr uint32_t kinKOVAAttribTreeRowRsrcID = 3140;
// Widget classes: the tree view (its boss carries the adaptor, the rows' manager, the tree data and
// the source place data) and a row.
inline constexpr host::ClassID kinKOVAAttribTreeBoss = kinKOVAUIPrefix + 0xca;
inline constexpr host::ClassID kinKOVAAttribTreeRowBoss = kinKOVAUIPrefix + 0xcb;

class IinKOVAUIAttribTreeData : public host::ui::WidgetInterface {
public:
    static constexpr host::InterfaceID kIID = kinKOVAUIPrefix + 0x03;
    virtual void setCanDrag(bool value) = 0;
    virtual bool getCanDrag() const = 0;
    virtual void setHasCheck(bool value) = 0;
    virtual bool getHasCheck() const = 0;
    virtual void setShowTableGroup(bool value) = 0;
    virtual bool getShowTableGroup() const = 0;
};

// Persistent: canDrag, hasCheck, showTableGroup as 16-bit booleans (1 is true). A setter given
// the current value does nothing; otherwise it marks the data dirty first.
class inKOVAUIAttribTreeDataPersist : public IinKOVAUIAttribTreeData {
public:
    struct Values {
        bool canDrag = false;
        bool hasCheck = false;
        bool showTableGroup = false;
    };
    inKOVAUIAttribTreeDataPersist() = default;
    // The values of the tree view's resource data.
    explicit inKOVAUIAttribTreeDataPersist(const Values& values) : fValues(values) {}
    void setCanDrag(bool value) override { set(fValues.canDrag, value); }
    bool getCanDrag() const override { return fValues.canDrag; }
    void setHasCheck(bool value) override { set(fValues.hasCheck, value); }
    bool getHasCheck() const override { return fValues.hasCheck; }
    void setShowTableGroup(bool value) override { set(fValues.showTableGroup, value); }
    bool getShowTableGroup() const override { return fValues.showTableGroup; }
    void ReadWrite(host::IPMStream& stream);
    bool isDirty() const { return fDirty; }

private:
    void set(bool& field, bool value)
    {
        if (field == value)
            return;
        fDirty = true;
        field = value;
    }
    Values fValues;
    bool fDirty = false;
};

// IinKOVAPlaceData on the tree view's boss: the request a drag from the tree starts from (its
// context and settings).
class inKOVAAttribTreePlaceData : public host::ui::WidgetInterface {
public:
    static constexpr host::InterfaceID kIID = IID_IINKOVAPLACEDATA;
    goxPlaceData& getData() { return fData; }
    const goxPlaceData& getData() const { return fData; }

private:
    goxPlaceData fData;
};

// The filter of the tree that carries the interface (showTableGroup of its tree data); with no
// tree data, the assertion "treeData" and the filter (false, false).
goxAttrTreeFilter attribTreeFilter(const host::ui::WidgetInterface& onTree);

class inKOVAAttribTreeHierarchyAdaptor : public inKOVAUIIntNodeHierarchyAdaptor {
public:
    host::ui::NodeID GetRootNode() const override;
    int32_t getNodeType() const override { return kinKOVAAttribTreeNodeType; }
    unsigned long getNumChildren(const goxIntPath& path) const override;
    // Loads the node's children; whether the model changed.
    bool nodeExpanded(const host::ui::NodeID& node) const override;
    goxAttrTreeFilter getFilter() const { return attribTreeFilter(*this); }
};

class inKOVAAttribTreeViewWidgetMgr : public host::ui::CTreeViewWidgetMgr {
public:
    inKOVAAttribTreeViewWidgetMgr();
    host::ui::WidgetID GetWidgetTypeForNode(const host::ui::NodeID& node) const override;
    double GetIndentForNode(const host::ui::NodeID& node) const override;
    bool ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row, int32_t message = 0) override;
};

// On each row: a click on the row's check box checks or unchecks its node and everything below.
class inKOVAAttribTreeViewObserver : public host::ui::Observer {
public:
    inKOVAAttribTreeViewObserver();
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;

private:
    inKOVACheckBoxWidget fCheck;
};

// On each row: drags the selected rows as place items.
class inKOVAAttribTreeViewDragDropSource : public host::ui::CDragDropSource {
public:
    bool WillDrag(host::ui::Event* event) const override;
    bool DoAddDragContent(host::ui::DragDropController* controller) override;
    const host::PMRect* DoMakeDragOutlineRegion() const override { return nullptr; }
    host::ui::TreeViewController* queryTreeController() const;
    void triggerPanelUpdate() const;
};

// The wrapper through which a panel or dialog reaches its attribute tree.
class inKOVAAttribTreeWidget : public inKOVATreeViewWidget {
public:
    // Empties and rebuilds the widget's tree when the controller throws its tree away.
    class ViewAdaptor : public goxTreeView {
    public:
        explicit ViewAdaptor(inKOVAAttribTreeWidget* widget) : fWidget(widget) {}
        void emptyTree() override { fWidget->emptyTree(); }
        void buildTree() override { fWidget->changeRoot(true); }

    private:
        inKOVAAttribTreeWidget* fWidget;
    };

    explicit inKOVAAttribTreeWidget(host::ui::WidgetID widgetID) : inKOVATreeViewWidget(widgetID) {}
    ~inKOVAAttribTreeWidget() override;
    void activate(const inKOVAPanelControlDataAdaptor& adaptor) override;
    void deactivate() override;
    // The hosting code's view adaptor (owned), registered while the widget is active.
    void setViewAdaptor(std::unique_ptr<ViewAdaptor> adaptor) { fViewAdaptor = std::move(adaptor); }
    ViewAdaptor* getViewAdaptor() const { return fViewAdaptor.get(); }
    inKOVAAttribTreePlaceData* getSourcePlaceData() const { return fSourcePlaceData; }

    goxAttrTreeFilter getFilter() const;
    // The real paths of the selected rows that the model holds, in selection order; none at all
    // when a selected node is not an integer-path node.
    std::vector<goxIntPath> getSelectedNodes() const;
    using inKOVATreeViewWidget::getSelectedNodes;
    bool isReferenceSourceAllowed() const;
    bool isPriceNumberNeeded() const;

private:
    inKOVAAttribTreePlaceData* fSourcePlaceData = nullptr;
    std::unique_ptr<ViewAdaptor> fViewAdaptor;
};

class inKOVAAttribTree {
public:
    // Defines the tree view and row classes (drags allowed, no check boxes, no table group by
    // default) and registers the row layout; false when a class or the layout is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);
};
