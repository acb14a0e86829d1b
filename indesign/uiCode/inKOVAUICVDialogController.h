#pragma once
// The choose dialog over the publication tree: a publication, a version to make current, a page
// plan, or versions to mount with a drop. Each static opener records its purpose in the publication
// tree's dialog state for as long as the dialog is open, opens the dialog modally with the purpose's
// title and a depth limit that fits it, and lets the publication tree controller apply what the
// user confirmed. The dialog's observer keeps OK enabled only while the selected node suits the
// purpose. `getUserCancelled` tells whether the last dialog was confirmed and applied.
#include <vector>

#include "goxIntPath.h"
#include "goxKOVAObjectRef.h"
#include "goxObjectDetail.h"
#include "goxPagePlanState.h"
#include "goxPlaceData.h"
#include "host/ui/Dialog.h"
#include "inKOVAServerListWidgets.h"
#include "inKOVAUICloseableDialogObserver.h"
#include "inKOVAUIID.h"
#include "inKOVAWidget.h"

namespace host {
class PlugInRegistrar;
}

// Widget classes of the two dialogs' panel and of their publication tree.
inline constexpr host::ClassID kinKOVACVDialogBoss = kinKOVAUIPrefix + 0x98;
inline constexpr host::ClassID kinKOVACVTreeBoss = kinKOVAUIPrefix + 0x99;

class inKOVAUICVDialogController : public host::ui::CDialogController {
public:
    // What a chooser does for each purpose, as the openers below describe it: a stand-in for the
    // user that answers without the dialog (tests and demos install one).
    class Chooser {
    public:
        virtual ~Chooser() = default;
        virtual void openChooseVersion() = 0;
        virtual void openChoosePublication(goxObjectDetail* publication) = 0;
        virtual bool openChoosePlan(const goxKOVAObjectRef& object, goxPagePlanState& state) = 0;
        virtual bool openChooseMountVersion(goxPlaceData& placeData, const std::vector<goxIntPath>& paths) = 0;
        virtual bool getUserCancelled() = 0;
    };
    // Installs a chooser (borrowed; null: the dialogs again); the one installed before.
    static Chooser* install(Chooser* chooser);

    // Dialog 4320, preselecting the facade's current version; a confirmed choice becomes current
    // with the context of the drop-down.
    static void openChooseVersion();
    // Dialog 4320, preselecting the publication; a confirmed choice is copied into it.
    static void openChoosePublication(goxObjectDetail* publication);
    // Dialog 4320 showing the plans, preselecting the object; a confirmed plan is written into the
    // state. True when the state's plan ID changed.
    static bool openChoosePlan(const goxKOVAObjectRef& object, goxPagePlanState& state);
    // Dialog 4321, preselecting the paths; true when a choice was applied to the place data.
    static bool openChooseMountVersion(goxPlaceData& placeData, const std::vector<goxIntPath>& paths);
    // True when the last choose dialog was confirmed and applied, false after Cancel or a choice
    // that could not be applied (the name is kept for its callers: true means confirmed).
    static bool getUserCancelled();
    // Whether another choose dialog would be answered by someone: a chooser is installed, or the
    // user has the dialog's next opening in hand. Where nobody answers, asking again cannot end.
    static bool canApplyChoices();

    inKOVAUICVDialogController();
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    host::ui::WidgetID ValidateDialogFields(host::ui::ActiveContext* context) override;
    void ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID widgetID) override;
    void UserCancelled() override;
    void ClosingDialog() override;
    // The path of the first selected node; empty when none is selected (or, after the assertion
    // "nodeID", when it is not an integer-path node).
    goxIntPath getSelectionPath() const;

    // The dialogs' classes and layouts (4320, 4321); false when one is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    // Selects the further preselected paths that share the first one's parent.
    bool selectSiblings(const std::vector<goxIntPath>& paths);
    inKOVAButtonWidget fOK;
    inKOVATreeViewWidget fTree;
    inKOVAContextDropDownWidget fContext;
};

class inKOVAUICVDialogObserver : public inKOVAUICloseableDialogObserver {
public:
    inKOVAUICVDialogObserver();
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;

private:
    inKOVATreeViewWidget fTree;
    inKOVAButtonWidget fOK;
};
