#pragma once
// The mounted items dialog (4725): the plan cells of the front document that have mounted frames,
// one row per cell (row view 4726) with the mounted object's name, where the cell was filled from
// and whether its frames are locked. The user selects cells; selecting one shows its frames as
// the layout selection. OK unlocks the selected cells' frames and, in remount mode (the dialog's
// bool data), mounts those cells again from the server.
#include "host/ui/Dialog.h"
#include "inKOVAUIID.h"
#include "inKOVAUIListTreeDialogController.h"
#include "inKOVAWidget.h"

namespace host {
class PlugInRegistrar;
}

inline constexpr host::ui::WidgetID kinKOVAMITreeWidgetID = kinKOVAUIPrefix + 0xe0;
inline constexpr int32_t kinKOVAMIRowRsrcID = 4726;
inline constexpr host::ui::WidgetID kinKOVAMIRowProduceNameWidgetID = kinKOVAUIPrefix + 0x2a;
inline constexpr host::ui::WidgetID kinKOVAMIRowMountSourceWidgetID = kinKOVAUIPrefix + 0x2b;
inline constexpr host::ui::WidgetID kinKOVAMIRowLockedWidgetID = kinKOVAUIPrefix + 0x2c;
// The dialog's widget class, under the ID of the controller it carries.
inline constexpr host::ClassID kinKOVAMIDialogBoss = kinKOVAUIMIDialogControllerImpl;

class inKOVAUIMIDialogController : public inKOVAUIListTreeDialogController {
public:
    // The mode from the bool data; the rows from the document's mounted cells.
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    // One unlock of every selected row's frames; in remount mode then one remount of their cells.
    void ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID widgetID) override;
    int32_t getNodeType() override { return kinKOVAMIRowRsrcID; }
    int32_t getNumChildren() override;
    bool applyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* rowWidget, int32_t message) override;
    bool isRemount() const { return fRemount; }

    // The dialog's class and layouts (4725, 4726); false when one is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    bool fRemount = false;
};

class inKOVAUIMIDialogObserver : public host::ui::CDialogObserver {
public:
    inKOVAUIMIDialogObserver();
    void AutoAttach() override;
    void AutoDetach() override;
    // A selection of rows: OK enabled with one at least, the model's selected flags set, and for a
    // single row its frames made the layout selection with the selection tool.
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;

private:
    void showCell(const host::ui::NodeID& node);
    inKOVATreeViewWidget fTree;
    inKOVAButtonWidget fOK;
};

// The active layout tool when it manipulates layout items, else the selection tool ("tool" when
// the host has none).
void activateLayoutManipulationTool();
