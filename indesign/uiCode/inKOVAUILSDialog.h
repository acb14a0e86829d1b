#pragma once
// The line style dialogs: the table line styles of the front document, one row per style with its
// properties in editable widgets, the map's own four insets, and New (the new line style dialog,
// 4300), Delete and Import (merging the styles of another document file). Every edit goes to a
// working copy that OK stores on the front document and Cancel drops.
#include <string>
#include <vector>

#include "goxLineStyleMap.h"
#include "host/ui/Dialog.h"
#include "inKOVAUIID.h"
#include "inKOVAUIListTreeDialogController.h"
#include "inKOVAWidget.h"

namespace host {
class PlugInRegistrar;
}

// The line styles dialog.
inline constexpr host::ui::WidgetID kinKOVALSNewWidgetID = kinKOVAUIPrefix + 0xe0;
inline constexpr host::ui::WidgetID kinKOVALSDeleteWidgetID = kinKOVAUIPrefix + 0x2a;
inline constexpr host::ui::WidgetID kinKOVALSImportWidgetID = kinKOVAUIPrefix + 0x31;
inline constexpr host::ui::WidgetID kinKOVALSTreeWidgetID = kinKOVAUIPrefix + 0x2b;
inline constexpr host::ui::WidgetID kinKOVALSLeftInsetWidgetID = kinKOVAUIPrefix + 0x32;
inline constexpr host::ui::WidgetID kinKOVALSAboveInsetWidgetID = kinKOVAUIPrefix + 0x33;
inline constexpr host::ui::WidgetID kinKOVALSRightInsetWidgetID = kinKOVAUIPrefix + 0x34;
inline constexpr host::ui::WidgetID kinKOVALSBelowInsetWidgetID = kinKOVAUIPrefix + 0x35;
// A row.
inline constexpr host::ui::WidgetID kinKOVALSRowNameWidgetID = kinKOVAUIPrefix + 0x2d;
inline constexpr host::ui::WidgetID kinKOVALSRowColourWidgetID = kinKOVAUIPrefix + 0x2e;
inline constexpr host::ui::WidgetID kinKOVALSRowGapColourWidgetID = kinKOVAUIPrefix + 0x43;
inline constexpr host::ui::WidgetID kinKOVALSRowWeightWidgetID = kinKOVAUIPrefix + 0x2f;
inline constexpr host::ui::WidgetID kinKOVALSRowLeftInsetWidgetID = kinKOVAUIPrefix + 0x36;
inline constexpr host::ui::WidgetID kinKOVALSRowAboveInsetWidgetID = kinKOVAUIPrefix + 0x37;
inline constexpr host::ui::WidgetID kinKOVALSRowRightInsetWidgetID = kinKOVAUIPrefix + 0x38;
inline constexpr host::ui::WidgetID kinKOVALSRowBelowInsetWidgetID = kinKOVAUIPrefix + 0x39;
inline constexpr host::ui::WidgetID kinKOVALSRowColourTintWidgetID = kinKOVAUIPrefix + 0x40;
inline constexpr host::ui::WidgetID kinKOVALSRowGapTintWidgetID = kinKOVAUIPrefix + 0x44;
inline constexpr host::ui::WidgetID kinKOVALSRowStrokeTypeWidgetID = kinKOVAUIPrefix + 0x42;
// The new line style dialog.
inline constexpr host::ui::WidgetID kinKOVANLSNameWidgetID = kinKOVAUIPrefix + 0xd2;
inline constexpr host::ui::WidgetID kinKOVANLSColourWidgetID = kinKOVAUIPrefix + 0xd3;
inline constexpr host::ui::WidgetID kinKOVANLSGapColourWidgetID = kinKOVAUIPrefix + 0x3d;
inline constexpr host::ui::WidgetID kinKOVANLSWeightWidgetID = kinKOVAUIPrefix + 0xd4;
inline constexpr host::ui::WidgetID kinKOVANLSLeftInsetWidgetID = kinKOVAUIPrefix + 0x32;
inline constexpr host::ui::WidgetID kinKOVANLSAboveInsetWidgetID = kinKOVAUIPrefix + 0x33;
inline constexpr host::ui::WidgetID kinKOVANLSRightInsetWidgetID = kinKOVAUIPrefix + 0x34;
inline constexpr host::ui::WidgetID kinKOVANLSBelowInsetWidgetID = kinKOVAUIPrefix + 0x35;
inline constexpr host::ui::WidgetID kinKOVANLSColourTintWidgetID = kinKOVAUIPrefix + 0x3a;
inline constexpr host::ui::WidgetID kinKOVANLSGapTintWidgetID = kinKOVAUIPrefix + 0x3e;
inline constexpr host::ui::WidgetID kinKOVANLSStrokeTypeWidgetID = kinKOVAUIPrefix + 0x3c;
// Widget classes of the dialogs, the list and its rows.
inline constexpr host::ClassID kinKOVALSDialogBoss = kinKOVAUIPrefix + 0xe4;
inline constexpr host::ClassID kinKOVALSTreeBoss = kinKOVAUIPrefix + 0xe5;
inline constexpr host::ClassID kinKOVALSRowBoss = kinKOVAUIPrefix + 0xe6;
inline constexpr host::ClassID kinKOVANLSDialogBoss = kinKOVAUIPrefix + 0xe7;

class inKOVAUILSDialogController : public inKOVAUIListTreeDialogController {
public:
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    void ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID widgetID) override;
    int32_t getNodeType() override { return kinKOVALineStyleRowRsrcID; }
    int32_t getNumChildren() override { return static_cast<int32_t>(fLineStyleMap.styles.size()); }
    // Each row fills itself through its observer.
    bool applyNodeIDToWidget(const host::ui::NodeID&, host::ui::Widget*, int32_t) override { return true; }
    // Merges the styles of the map; its insets are not taken.
    void importLineStyles(const goxLineStyleMap& map);
    void buildColourList();
    // The tree rebuilt from the root.
    void initTree();

    // The working copy and the colour names every colour drop-down offers.
    static goxLineStyleMap fLineStyleMap;
    static std::vector<std::wstring> fColourList;

    // The dialogs' classes and layouts; false when one is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);
};

class inKOVAUILSDialogObserver : public host::ui::CDialogObserver {
public:
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;

private:
    void deleteSelected();
    void importFromDocument();
    // Delete enabled exactly when a row is selected.
    void enableDelete();
};

// One row: shows the style at its position and stores the user's edits on the style of its name.
class inKOVAUILSTreeViewNodeObserver : public host::ui::CObserver {
public:
    inKOVAUILSTreeViewNodeObserver();
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;

private:
    void fill();
    inKOVANumberEditWidget fWeight, fLeft, fAbove, fRight, fBelow, fColourTint, fGapTint;
    inKOVADropDownListWidget fColour, fGapColour;
    inKOVAWidget fStrokeType;
};

class inKOVAUINewLineStyleDialogController : public host::ui::CDialogController {
public:
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    host::ui::WidgetID ValidateDialogFields(host::ui::ActiveContext* context) override;
    void ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID widgetID) override;
    void ClosingDialog() override;
};
