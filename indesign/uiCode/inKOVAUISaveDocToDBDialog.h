#pragma once
// The save to server dialog (3240): what to save (the data choice), under which structure object,
// within which template sizes, whether to close the document afterwards, and for page data which
// plan each conflicting plan state uses (rows 4803). Applying it only records the request in the
// shared save settings; the save itself is `inKOVASaveDocToDBWidgetSupport::performGOXSave`.
#include <memory>

#include "IinKOVAUITreeComposite.h"
#include "host/ui/Dialog.h"
#include "inKOVASaveDocToDBWidgetSupport.h"
#include "inKOVAStructurePanel.h"
#include "inKOVAUIID.h"
#include "inKOVAWidget.h"

namespace host {
class PlugInRegistrar;
}

// Controls of the dialog.
inline constexpr host::ui::WidgetID kinKOVADoc2DBTreeWidgetID = kinKOVAUIPrefix + 0xe0;
inline constexpr host::ui::WidgetID kinKOVADoc2DBChoiceWidgetID = kinKOVAUIPrefix + 0x2a;
inline constexpr host::ui::WidgetID kinKOVADoc2DBCloseWidgetID = kinKOVAUIPrefix + 0x2b;
inline constexpr host::ui::WidgetID kinKOVADoc2DBMinWidthWidgetID = kinKOVAUIPrefix + 0x2c;
inline constexpr host::ui::WidgetID kinKOVADoc2DBMaxWidthWidgetID = kinKOVAUIPrefix + 0x2d;
inline constexpr host::ui::WidgetID kinKOVADoc2DBMinHeightWidgetID = kinKOVAUIPrefix + 0x2e;
inline constexpr host::ui::WidgetID kinKOVADoc2DBMaxHeightWidgetID = kinKOVAUIPrefix + 0x2f;
// The size group's other widgets (0x30 its top, 0x32 the rule above it).
inline constexpr host::ui::WidgetID kinKOVADoc2DBSizeWidgetIDs[] = {kinKOVAUIPrefix + 0x30, kinKOVAUIPrefix + 0x31,
                                                                    kinKOVAUIPrefix + 0x32, kinKOVAUIPrefix + 0x33};
inline constexpr host::ui::WidgetID kinKOVADoc2DBPlanListWidgetID = kinKOVAUIPrefix + 0x34;
inline constexpr host::ui::WidgetID kinKOVADoc2DBPlanWidgetIDs[] = {kinKOVAUIPrefix + 0x39, kinKOVAUIPrefix + 0x3a,
                                                                    kinKOVAUIPrefix + 0x3b};
// A plan state row (4803).
inline constexpr host::ui::WidgetID kinKOVADoc2DBRowPageWidgetID = kinKOVAUIPrefix + 0x35;
inline constexpr host::ui::WidgetID kinKOVADoc2DBRowPathWidgetID = kinKOVAUIPrefix + 0x36;
inline constexpr host::ui::WidgetID kinKOVADoc2DBRowStateWidgetID = kinKOVAUIPrefix + 0x37;
inline constexpr host::ui::WidgetID kinKOVADoc2DBRowChooseWidgetID = kinKOVAUIPrefix + 0x38;
inline constexpr uint32_t kinKOVAPlanStateRowRsrcID = 4803;
inline constexpr int32_t kinKOVADoc2DBPlanTreeType = kinKOVAUIPrefix + 0x9b;
// Widget classes of the dialog, its plan state list and rows.
inline constexpr host::ClassID kinKOVADoc2DBDialogBoss = kinKOVAUIPrefix + 0x9d;
inline constexpr host::ClassID kinKOVADoc2DBPlanTreeBoss = kinKOVAUIPrefix + 0x9e;
inline constexpr host::ClassID kinKOVADoc2DBPlanRowBoss = kinKOVAUIPrefix + 0x9f;

class inKOVAUISaveDocToDBDialogController : public host::ui::CDialogController {
public:
    inKOVAUISaveDocToDBDialogController();
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    // A minimum above its maximum: the maximum's field (width first), after the range alert.
    host::ui::WidgetID ValidateDialogFields(host::ui::ActiveContext* context) override;
    void ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID widgetID) override;

    // The dialog's classes and layouts (3240, 4803); false when one is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    inKOVAStructureTreeWidget fTree;
    inKOVADropDownListWidget fChoice;
    inKOVACheckBoxWidget fClose;
    inKOVANumberEditWidget fMinWidth;
    inKOVANumberEditWidget fMaxWidth;
    inKOVANumberEditWidget fMinHeight;
    inKOVANumberEditWidget fMaxHeight;
    inKOVASaveDocToDBWidgetSupport fSupport;
};

class inKOVAUISaveDocToDBDialogObserver : public host::ui::CDialogObserver {
public:
    inKOVAUISaveDocToDBDialogObserver();
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;
    // Enables the close box; a disabled box is also cleared.
    void canCloseAndDelete(bool enable);
    void applyTypeAreaOption(bool showSizes, bool showPlanStates);
    // The plan states of the structure object now selected, the list rebuilt, the states applied.
    void updatePlanPageState();

private:
    void applyEntryStates();
    inKOVADropDownListWidget fChoice;
    inKOVAStructureTreeWidget fTree;
};

// The plan state list: one row per shared plan state, flat.
class inKOVAUIPagePlanStateComposite : public IinKOVAUITreeComposite {
public:
    std::unique_ptr<host::ui::Widget> createWidgetForNode(const host::ui::NodeID& node) const override;
    host::ui::WidgetID getWidgetTypeForNode(const host::ui::NodeID& node) const override;
    bool applyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* widget, int32_t message) const override;
    unsigned long getNumChildren(const goxIntPath& path) const override;
    int32_t getNodeType() const override;
    void attachNodeObserver(host::ui::Observer* observer) override;
    void detachNodeObserver(host::ui::Observer* observer) override;
    void nodeObserverUpdate(host::ui::Observer* observer, host::ClassID change, host::ui::Subject* subject,
                            host::InterfaceID protocol, void* changedBy) override;
    // Lets the user choose the plan of the row's plan state (the shared state changed in place).
    void choosePlan(host::ui::Observer* rowObserver);
};
