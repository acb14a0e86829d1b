#pragma once
// The type-ahead search dialog (251): a search text, the five object kinds or the five attribute
// kinds (by the search result model's `templateSearch`), and the list of matches, one row (view
// 4820) per match with its object-type icon and "name(ID)". The searches run in the dialog's
// observer (inKOVAUITypeaheadSearchDialogObserver); the controller prepares each opening and, on
// OK, hands the chosen match to the model's `selectedTypeAheadResult`: the only match whatever is
// selected, else the one selected row, else nothing.
#include "host/ui/Dialog.h"
#include "inKOVAUIID.h"
#include "inKOVAUIListTreeDialogController.h"

namespace host {
class PlugInRegistrar;
}

// The group split six tenths to four between the list (left) and the kind boxes (right).
inline constexpr host::ui::WidgetID kinKOVATypeaheadSplitWidgetID = kinKOVAUIPrefix + 0x39;
inline constexpr host::ui::WidgetID kinKOVATypeaheadLeftGroupWidgetID = kinKOVAUIPrefix + 0x3a;
inline constexpr host::ui::WidgetID kinKOVATypeaheadRightGroupWidgetID = kinKOVAUIPrefix + 0x3b;
// The dialog's widget class (the controller's own ID names the choose dialogs' class).
inline constexpr host::ClassID kinKOVATypeaheadDialogBoss = kinKOVAUIPrefix + 0xd5;

class inKOVAUITypeaheadSearchDialogController : public inKOVAUIListTreeDialogController {
public:
    // One group of kinds shown; the chosen match and the text emptied; without a
    // "typeaheadSearchLimit" setting every kind box unchecked; no matches.
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    void ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID widgetID) override;
    int32_t getNodeType() override { return kinKOVATypeaheadRowRsrcID; }
    int32_t getNumChildren() override;
    // The match's icon and "name(ID)"; false for a foreign node ("nodeID").
    bool applyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* rowWidget, int32_t message) override;

    // The dialog's class and layouts (251, 4820); false when one is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);
};

// The dialog's view: after resizing, the list's group takes the left six tenths of the split
// group and the kinds' group the rest, 5 points on either side of the divide.
class inKOVAUITypeaheadSearchDialogControlView : public host::ui::ControlView {
public:
    void Resize(const host::PMPoint& dimensions, bool invalidate = true) override;
};
