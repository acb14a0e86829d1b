#pragma once
// The variant dialogs: the variant dialog (4800), for mounting variants, making a document from a
// plan, copying or removing variant content and choosing a mounted variant on a drop; and the
// source/target dialog (4802) for the sibling-content functions, where a drop-down picks the
// source variant and the tree the targets. Both show the variant hierarchy model through one tree
// composite, each node an indented check box with a label (node view 4801). The dialogs only let
// the user choose: the opener sets the model's mode and filter first and reads the ticked
// variants (and the source) right after the modal dialog.
#include <memory>
#include <string>
#include <vector>

#include "IinKOVAUITreeComposite.h"
#include "host/ui/Dialog.h"
#include "inKOVAUIID.h"
#include "inKOVAWidget.h"

namespace host {
class PlugInRegistrar;
}

// The variant dialog: its title text; both dialogs: the tree. The source/target dialog: the source list.
inline constexpr host::ui::WidgetID kinKOVAVariantTreeWidgetID = kinKOVAUIPrefix + 0x2d;
inline constexpr host::ui::WidgetID kinKOVAVariantSourceWidgetID = kinKOVAUIPrefix + 0x2e;
// A node (4801): its label and tri-state check box; the expander is the host's.
inline constexpr uint32_t kinKOVAVariantNodeRsrcID = 4801;
inline constexpr host::ui::WidgetID kinKOVAVariantNodeLabelWidgetID = kinKOVAUIPrefix + 0x2a;
inline constexpr host::ui::WidgetID kinKOVAVariantNodeCheckWidgetID = kinKOVAUIPrefix + 0x2b;
// The node widget types: the variant dialog's and the source/target dialog's.
inline constexpr host::ui::WidgetID kinKOVAVariantNodeWidgetType = kinKOVAUIPrefix + 0xe0;
inline constexpr host::ui::WidgetID kinKOVAVariantSTNodeWidgetType = kinKOVAUIPrefix + 0x2d;
inline constexpr int32_t kinKOVAVariantTreeType = kinKOVAUIPrefix + 0x17;
// Widget classes of the two dialogs and the tree, under the IDs of the implementations they carry
// (a node is a composite tree's row: the invalid transformations dialog's row class).
inline constexpr host::ClassID kinKOVAVariantDialogBoss = kinKOVAUIVariantDialogControllerImpl;
inline constexpr host::ClassID kinKOVAVariantSTDialogBoss = kinKOVAUIVariantSourceTargetDialogControllerImpl;
inline constexpr host::ClassID kinKOVAVariantTreeBoss = kinKOVAUIVariantCompositeTreeImpl;

class inKOVAUIVariantDialogController : public host::ui::CDialogController {
public:
    // Mode 4 keeps the opener's tree; any other mode rebuilds it from the plan selected in the
    // publication view (with the document's to-mount variants when filtering). OK off until a tick.
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    // Nothing is chosen.
    void UserCancelled() override;

    // The dialogs' classes and layouts (4800, 4801, 4802); false when one is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);
};

class inKOVAUIVariantSourceTargetDialogController : public host::ui::CDialogController {
public:
    // The tree rebuilt from the selected plan with the document's to-mount variants; the mounted
    // variants shown in the tree listed as sources in plan order, the first the source.
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    void UserCancelled() override;
    // The version object ID of the source list's entry; empty past the list.
    std::wstring sourceVersionID(int32_t entry) const;

private:
    std::vector<std::wstring> fSourceIDs;
};

class inKOVAUIVariantSourceTargetDialogObserver : public host::ui::CDialogObserver {
public:
    inKOVAUIVariantSourceTargetDialogObserver() : fSource(kinKOVAVariantSourceWidgetID) {}
    void AutoAttach() override;
    void AutoDetach() override;
    // Another source: the ticks the new source forbids cleared, the tree drawn again (expanded
    // for a non-default source), OK following the ticks.
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;

private:
    inKOVADropDownListWidget fSource;
};

class inKOVAUIVariantCompositeTree : public IinKOVAUITreeComposite {
public:
    std::unique_ptr<host::ui::Widget> createWidgetForNode(const host::ui::NodeID& node) const override;
    // The source/target dialog's type when the tree lies in that dialog, else the variant dialog's.
    host::ui::WidgetID getWidgetTypeForNode(const host::ui::NodeID& node) const override;
    bool applyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* widget, int32_t message) const override;
    // 10 points per element of the node's path.
    double getIndentForNode(const host::ui::NodeID& node) const override;
    unsigned long getNumChildren(const goxIntPath& path) const override;
    int32_t getNodeType() const override { return kinKOVAVariantTreeType; }
    void attachNodeObserver(host::ui::Observer* observer) override;
    void detachNodeObserver(host::ui::Observer* observer) override;
    // A tick: the model's path ticked or cleared, every node drawn again, OK following the ticks.
    void nodeObserverUpdate(host::ui::Observer* observer, host::ClassID change, host::ui::Subject* subject,
                            host::InterfaceID protocol, void* changedBy) override;
    // OK (anywhere below the dialog's panel) enabled exactly when some variant is ticked.
    static void setDialogOKButton(host::ui::Widget* dialogPanel);
};
