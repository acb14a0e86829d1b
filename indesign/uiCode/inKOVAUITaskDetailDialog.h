#pragma once
// The task detail dialog (4150): one workflow task's name, description and visible variables,
// shown to look at it, or to accept, return or complete it. Accepting may open the task's document
// and show its object; returning and completing let the user fill in the variables (written into
// the hand-over task as they are typed); completing offers a note and a save of the document to
// the server, which the dialog arms and the caller carries out after the dialog has closed.
#include <cstdint>

#include "host/ui/Dialog.h"
#include "host/ui/TreeView.h"
#include "inKOVASaveDocToDBWidgetSupport.h"
#include "inKOVAStructurePanel.h"
#include "inKOVAUIID.h"
#include "inKOVAUIIntNodeHierarchyAdaptor.h"
#include "inKOVAWidget.h"

namespace host {
class PlugInRegistrar;
}

// Widgets of the dialog and of a variable's row (4151).
inline constexpr host::ui::WidgetID kinKOVATDNameWidgetID = kinKOVAUIPrefix + 0x2d;
inline constexpr host::ui::WidgetID kinKOVATDDescriptionWidgetID = kinKOVAUIPrefix + 0x2e;
inline constexpr host::ui::WidgetID kinKOVATDOption1WidgetID = kinKOVAUIPrefix + 0x2f;
inline constexpr host::ui::WidgetID kinKOVATDOption2WidgetID = kinKOVAUIPrefix + 0x32;
inline constexpr host::ui::WidgetID kinKOVATDStructureTreeWidgetID = kinKOVAUIPrefix + 0x30;
inline constexpr host::ui::WidgetID kinKOVATDDataChoiceWidgetID = kinKOVAUIPrefix + 0x31;
inline constexpr host::ui::WidgetID kinKOVATDVariablesWidgetID = kinKOVAUIPrefix + 0xe0;
inline constexpr host::ui::WidgetID kinKOVATDNoteLabelWidgetID = kinKOVAUIPrefix + 0x33;
inline constexpr host::ui::WidgetID kinKOVATDNoteWidgetID = kinKOVAUIPrefix + 0x34;
inline constexpr host::ui::WidgetID kinKOVATDRowWidgetType = kinKOVAUIPrefix + 0x2a;
inline constexpr host::ui::WidgetID kinKOVATDRowLabelWidgetID = kinKOVAUIPrefix + 0x2b;
inline constexpr host::ui::WidgetID kinKOVATDRowValueWidgetID = kinKOVAUIPrefix + 0x2c;
// The node type of the variables tree.
inline constexpr int32_t kinKOVATDNodeType = kinKOVAUIPrefix + 0x35;
// Widget classes: the dialog carries its controller, observer and view; the variables tree its
// adaptor and manager; a row its observer.
inline constexpr host::ClassID kinKOVATDDialogBoss = kinKOVAUITaskDetailDialogControllerImpl;
inline constexpr host::ClassID kinKOVATDTreeBoss = kinKOVAUITDTreeViewHierarchyAdapterImpl;
inline constexpr host::ClassID kinKOVATDRowBoss = kinKOVAUITDTreeViewNodeObserverImpl;

class inKOVAUITaskDetailDialogController : public host::ui::CDialogController {
public:
    inKOVAUITaskDetailDialogController();
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    void ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID widgetID) override;
    void UserCancelled() override;

    // The dialog's classes and layouts (4150, 4151); false when one is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    void initializeAcceptTask();
    void initializeReturnTask();
    void initializeTaskCompleted(host::ui::ActiveContext* context);
    // Arms the save of the context's document under the structure object chosen; false without a
    // document or when the user does not save an unsaved one first.
    bool saveDocToDB(host::ui::ActiveContext* context);

    inKOVATextWidget fName;
    inKOVATextWidget fDescription;
    inKOVATextWidget fOK;
    inKOVATextWidget fCancel;
    inKOVACheckBoxWidget fOption1;
    inKOVACheckBoxWidget fOption2;
    inKOVAStructureTreeWidget fTree;
    inKOVADropDownListWidget fChoice;
    inKOVATreeViewWidget fVariables;
    inKOVAWidget fNoteLabel;
    inKOVATextWidget fNote;
    inKOVASaveDocToDBWidgetSupport fSupport;
};

class inKOVAUITaskDetailDialogObserver : public host::ui::CDialogObserver {
public:
    inKOVAUITaskDetailDialogObserver();
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;

private:
    inKOVACheckBoxWidget fOption1;
    inKOVACheckBoxWidget fOption2;
    inKOVAStructureTreeWidget fTree;
    inKOVADropDownListWidget fChoice;
    bool fAttached = false;
};

// Lays the two columns out again when the dialog is resized.
class inKOVAUITaskDetailDialogControlView : public host::ui::ControlView {
public:
    void Resize(const host::PMPoint& size, bool invalidate = true) override;
};

// One row per visible variable of the dialog's task.
class inKOVAUITDTreeViewHierarchyAdapter : public inKOVAUIIntNodeHierarchyAdaptor {
public:
    int32_t getNodeType() const override { return kinKOVATDNodeType; }
    unsigned long getNumChildren(const goxIntPath& path) const override;
};

class inKOVATaskDetailTreeViewWidgetMgr : public host::ui::CTreeViewWidgetMgr {
public:
    inKOVATaskDetailTreeViewWidgetMgr();
    std::unique_ptr<host::ui::Widget> CreateWidgetForNode(const host::ui::NodeID& node) const override;
    host::ui::WidgetID GetWidgetTypeForNode(const host::ui::NodeID& node) const override;
    double GetIndentForNode(const host::ui::NodeID&) const override { return 0.0; }
    // The variable's description and value; the value read-only unless the task is being returned
    // or completed and the variable is not display-only ('D').
    bool ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row, int32_t message = 0) override;
};

// A row's value box: what is typed goes into the dialog's task at once.
class inKOVAUITDTreeViewNodeObserver : public host::ui::CObserver {
public:
    inKOVAUITDTreeViewNodeObserver() : fValue(kinKOVATDRowValueWidgetID) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;

private:
    inKOVATextWidget fValue;
};
