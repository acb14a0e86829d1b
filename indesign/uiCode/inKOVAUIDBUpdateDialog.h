#pragma once
// The write-back dialog (3200). It lists the front document's differences from the server, by
// frame or by object, from the process-wide write-back model and its object-list model; the user
// ticks entries and either writes the ticked document values to the server (write-back mode, then
// the write results dialog) or has the ticked frames updated from the server (update mode). While
// it is open, selecting a row shows its frame or text with only its layer visible, all inside an
// abortable command sequence that undoes that browsing when the dialog closes.
#include <memory>

#include "goxIntPath.h"
#include "host/ui/Dialog.h"
#include "inKOVAServerListWidgets.h"
#include "inKOVAUIID.h"
#include "inKOVAUIIntNodeHierarchyAdaptor.h"
#include "inKOVAWidget.h"

class inKOVABaseCommandSequence;
namespace host {
class PlugInRegistrar;
}

// Controls of the dialog.
inline constexpr host::ui::WidgetID kinKOVADBUTreeWidgetID = kinKOVAUIPrefix + 0xe0;
inline constexpr host::ui::WidgetID kinKOVADBUObjectListTreeWidgetID = kinKOVAUIPrefix + 0x31;
inline constexpr host::ui::WidgetID kinKOVADBUPerspectiveWidgetID = kinKOVAUIPrefix + 0x2d;
inline constexpr host::ui::WidgetID kinKOVADBUWorkspaceLabelWidgetID = kinKOVAUIPrefix + 0x2e;
inline constexpr host::ui::WidgetID kinKOVADBUWorkspaceWidgetID = kinKOVAUIPrefix + 0x2f;
inline constexpr host::ui::WidgetID kinKOVADBUObjectListBoxWidgetID = kinKOVAUIPrefix + 0x32;
inline constexpr host::ui::WidgetID kinKOVADBUHideTablesBoxWidgetID = kinKOVAUIPrefix + 0x33;
inline constexpr host::ui::WidgetID kinKOVADBUSelectAllWidgetID = kinKOVAUIPrefix + 0x34;
inline constexpr host::ui::WidgetID kinKOVADBUCountWidgetID = kinKOVAUIPrefix + 0x35;
inline constexpr host::ui::WidgetID kinKOVADBUInheritedBoxWidgetID = kinKOVAUIPrefix + 0x36;
// Controls of a row.
inline constexpr host::ui::WidgetID kinKOVADBURowTextWidgetID = kinKOVAUIPrefix + 0x2a;
inline constexpr host::ui::WidgetID kinKOVADBURowCheckWidgetID = kinKOVAUIPrefix + 0x2c;
inline constexpr host::ui::WidgetID kinKOVADBURowIconWidgetID = kinKOVAUIPrefix + 0x30;
inline constexpr uint32_t kinKOVADBUpdateRowRsrcID = 3220;
// Tree types of the two trees' nodes.
inline constexpr int32_t kinKOVADBUTreeType = kinKOVAUIPrefix + 0x26;
inline constexpr int32_t kinKOVADBUObjectListTreeType = kinKOVAUIPrefix + 0x29;
// Widget classes of the dialog, its trees and rows.
inline constexpr host::ClassID kinKOVADBUDialogBoss = kinKOVAUIPrefix + 0xc3;
inline constexpr host::ClassID kinKOVADBUTreeBoss = kinKOVAUIPrefix + 0xc4;
inline constexpr host::ClassID kinKOVADBUObjectListTreeBoss = kinKOVAUIPrefix + 0xc5;
inline constexpr host::ClassID kinKOVADBURowBoss = kinKOVAUIPrefix + 0xc6;

class inKOVAUIDBUpdateDialogController : public host::ui::CDialogController {
public:
    inKOVAUIDBUpdateDialogController();
    ~inKOVAUIDBUpdateDialogController() override;
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    void ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID widgetID) override;
    void UserCancelled() override;
    // The select-all box and the count text from both models.
    virtual void selectionsUpdated();

    // The dialog's classes and layouts; false when one is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    void bindWidgets();
    bool fWriteBack = false;
    std::unique_ptr<inKOVABaseCommandSequence> fSequence;
    inKOVATreeViewWidget fTree;
    inKOVATreeViewWidget fObjectListTree;
    inKOVADropDownListWidget fPerspective;
    inKOVAWidget fWorkspaceLabel;
    inKOVAWorkspaceDropDownWidget fWorkspace;
    inKOVACheckBoxWidget fObjectListBox;
    inKOVACheckBoxWidget fHideTablesBox;
    inKOVACheckBoxWidget fSelectAll;
    inKOVATextWidget fCount;
    inKOVACheckBoxWidget fInheritedBox;
};

// The dialog's panel view: lays the trees out again after every resize.
class inKOVAUIDBUpdateDialogControlView : public host::ui::ControlView {
public:
    void Resize(const host::PMPoint& size, bool invalidate = true) override;
};

class inKOVAUIDBUpdateDialogObserver : public host::ui::CDialogObserver {
public:
    inKOVAUIDBUpdateDialogObserver();
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;
    // Both trees emptied and rebuilt, the document's selection cleared, a shown structure view
    // closed and opened again.
    void refreshTree();
    // Shows the single selected write-back entry in the document.
    void handleSelectionChanged();

private:
    // Shows the single selected object-list entry; false when a selection suite was missing.
    bool handleObjectListSelectionChanged();
    inKOVADropDownListWidget fPerspective;
    inKOVACheckBoxWidget fObjectListBox;
    inKOVACheckBoxWidget fHideTablesBox;
    inKOVACheckBoxWidget fSelectAll;
    inKOVATreeViewWidget fTree;
    inKOVATreeViewWidget fObjectListTree;
};

// A row's observer: a tick of its check box ticks the entry in its tree's model.
class inKOVAUIDBUpdateTreeNodeWidgetObserver : public host::ui::Observer {
public:
    inKOVAUIDBUpdateTreeNodeWidgetObserver();
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;

private:
    inKOVACheckBoxWidget fCheck;
};

class inKOVAUIDBUpdateTreeViewHierarchyAdaptor : public inKOVAUIIntNodeHierarchyAdaptor {
public:
    int32_t getNodeType() const override { return kinKOVADBUTreeType; }
    unsigned long getNumChildren(const goxIntPath& path) const override;
};

class inKOVAUIObjectListDBUpdateTreeViewHierarchyAdaptor : public inKOVAUIIntNodeHierarchyAdaptor {
public:
    int32_t getNodeType() const override { return kinKOVADBUObjectListTreeType; }
    unsigned long getNumChildren(const goxIntPath& path) const override;
};

// Rows of either tree (3220): tick, expander, icon and text of the tree's model entry.
class inKOVAUIDBUpdateTreeViewWidgetMgr : public host::ui::CTreeViewWidgetMgr {
public:
    std::unique_ptr<host::ui::Widget> CreateWidgetForNode(const host::ui::NodeID& node) const override;
    host::ui::WidgetID GetWidgetTypeForNode(const host::ui::NodeID& node) const override;
    bool ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row, int32_t message) override;
    double GetIndentForNode(const host::ui::NodeID& node) const override;

protected:
    // True for the object-list tree's model.
    virtual bool objectList() const { return false; }
};

class inKOVAUIObjectListDBUpdateTreeViewWidgetMgr : public inKOVAUIDBUpdateTreeViewWidgetMgr {
protected:
    bool objectList() const override { return true; }
};
