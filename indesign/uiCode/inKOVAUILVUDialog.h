#pragma once
// The layer version dialog (2200): one row per layer of the front document that carries server
// layer version data (row view 3120), with the version, context and workspace the layer uses and
// a choice of the publication's version to apply; dialog-wide the publication the pages use, the
// publication whose versions are offered (another can be chosen), a workspace that overrides every
// version's, an update rule and two flags for the document's layer action. Everything it shows and
// changes lives in the layer version model, driven through the layer version controller; OK has
// the controller apply the marked rows to the front document.
#include "host/ui/Dialog.h"
#include "inKOVAServerListWidgets.h"
#include "inKOVAUIID.h"
#include "inKOVAUIListTreeDialogController.h"
#include "inKOVAWidget.h"

namespace host {
class PlugInRegistrar;
}

// The dialog.
inline constexpr host::ui::WidgetID kinKOVALVUUsedPublicationWidgetID = kinKOVAUIPrefix + 0xe0;
inline constexpr host::ui::WidgetID kinKOVALVUAppliedPublicationWidgetID = kinKOVAUIPrefix + 0x2a;
inline constexpr host::ui::WidgetID kinKOVALVUChoosePublicationWidgetID = kinKOVAUIPrefix + 0x2b;
inline constexpr host::ui::WidgetID kinKOVALVUTreeWidgetID = kinKOVAUIPrefix + 0x2c;
inline constexpr host::ui::WidgetID kinKOVALVUOverrideWidgetID = kinKOVAUIPrefix + 0x2e;
inline constexpr host::ui::WidgetID kinKOVALVUWorkspaceWidgetID = kinKOVAUIPrefix + 0x2f;
inline constexpr host::ui::WidgetID kinKOVALVUUpdateRuleWidgetID = kinKOVAUIPrefix + 0x3b;
inline constexpr host::ui::WidgetID kinKOVALVUFlag1WidgetID = kinKOVAUIPrefix + 0x2d;
inline constexpr host::ui::WidgetID kinKOVALVUFlag2WidgetID = kinKOVAUIPrefix + 0x3c;
// A row (3120).
inline constexpr int32_t kinKOVALVURowRsrcID = 3120;
inline constexpr host::ui::WidgetID kinKOVALVURowLayerWidgetID = kinKOVAUIPrefix + 0x30;
inline constexpr host::ui::WidgetID kinKOVALVURowUsedVersionWidgetID = kinKOVAUIPrefix + 0x31;
inline constexpr host::ui::WidgetID kinKOVALVURowUsedContextWidgetID = kinKOVAUIPrefix + 0x32;
inline constexpr host::ui::WidgetID kinKOVALVURowUsedWorkspaceWidgetID = kinKOVAUIPrefix + 0x33;
inline constexpr host::ui::WidgetID kinKOVALVURowVersionWidgetID = kinKOVAUIPrefix + 0x34;
inline constexpr host::ui::WidgetID kinKOVALVURowAppliedContextWidgetID = kinKOVAUIPrefix + 0x35;
inline constexpr host::ui::WidgetID kinKOVALVURowAppliedWorkspaceWidgetID = kinKOVAUIPrefix + 0x2f;
inline constexpr host::ui::WidgetID kinKOVALVURowApplyWidgetID = kinKOVAUIPrefix + 0x36;
inline constexpr host::ui::WidgetID kinKOVALVURowOverrideMarkerWidgetID = kinKOVAUIPrefix + 0x3a;
inline constexpr host::ui::WidgetID kinKOVALVURowClearOverrideWidgetID = kinKOVAUIPrefix + 0x39;
// Widget classes: the dialog and a row, under the IDs of the implementations they carry.
inline constexpr host::ClassID kinKOVALVUDialogBoss = kinKOVAUILVUDialogControllerImpl;
inline constexpr host::ClassID kinKOVALVURowBoss = kinKOVAUILVUTreeViewNodeObserverImpl;

class inKOVAUILVUDialogController : public inKOVAUIListTreeDialogController {
public:
    inKOVAUILVUDialogController();
    // The alerts for locked layers and a market publication, the override workspace taken from the
    // list, update rule 0, the publication names, the rows.
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    // The controller applies the marked rows with the two flags and the rule.
    void ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID widgetID) override;
    void ClosingDialog() override;
    int32_t getNodeType() override { return kinKOVALVURowRsrcID; }
    int32_t getNumChildren() override;
    bool applyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* rowWidget, int32_t message) override;

    // The dialog's classes and layouts (2200, 3120); false when one is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    inKOVATreeViewWidget fTree;
    inKOVAWorkspaceDropDownWidget fWorkspace;
    inKOVADropDownListWidget fUpdateRule;
    inKOVATextWidget fUsedPublication;
    inKOVATextWidget fAppliedPublication;
    inKOVACheckBoxWidget fFlag1;
    inKOVACheckBoxWidget fFlag2;
};

class inKOVAUILVUDialogObserver : public host::ui::CDialogObserver {
public:
    inKOVAUILVUDialogObserver();
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;

private:
    void choosePublication();
    inKOVACheckBoxWidget fOverride;
    inKOVAWorkspaceDropDownWidget fWorkspace;
    inKOVAButtonWidget fChoosePublication;
    inKOVADropDownListWidget fUpdateRule;
    inKOVATextWidget fAppliedPublication;
    inKOVATreeViewWidget fTree;
};

// One row: the version chosen, apply, clear context override.
class inKOVAUILVUTreeViewNodeObserver : public host::ui::CObserver {
public:
    inKOVAUILVUTreeViewNodeObserver();
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;

private:
    // The row's index in the model; -1 after the assertion "treeNodeData" or "treeNode".
    int rowIndex(const char* function) const;
    // Apply set to the row's update setting; apply and clear enabled exactly when it can be updated.
    void showUpdateState(unsigned long row);
    inKOVADropDownListWidget fVersion;
    inKOVACheckBoxWidget fApply;
    inKOVACheckBoxWidget fClearOverride;
    inKOVATextWidget fAppliedContext;
    inKOVATextWidget fAppliedWorkspace;
};
