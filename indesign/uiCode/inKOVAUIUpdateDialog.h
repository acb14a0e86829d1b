#pragma once
// The update dialog (2140): before the front document is updated from the server, the user ticks
// in the attribute tree what is to be updated and sets five switches. The result is the attribute
// tree controller's update options with their confirmation flag, which the action that opened the
// dialog reads: only a confirmed dialog with something to update runs an update.
#include <memory>

#include "host/ui/Dialog.h"
#include "inKOVAAttribTree.h"
#include "inKOVAUIID.h"
#include "inKOVAWidget.h"

namespace host {
class PlugInRegistrar;
}

inline constexpr host::ui::WidgetID kinKOVAUpdateTreeWidgetID = kinKOVAUIPrefix + 0x2a;
inline constexpr host::ui::WidgetID kinKOVAUpdateForcedWidgetID = kinKOVAUIPrefix + 0xe0;
inline constexpr host::ui::WidgetID kinKOVAUpdateTemplateSectionWidgetID = kinKOVAUIPrefix + 0x2b;
inline constexpr host::ui::WidgetID kinKOVAUpdateRepeatAreaWidgetID = kinKOVAUIPrefix + 0x2c;
inline constexpr host::ui::WidgetID kinKOVAUpdateTableContentWidgetID = kinKOVAUIPrefix + 0x2d;
inline constexpr host::ui::WidgetID kinKOVAUpdateSelectAllWidgetID = kinKOVAUIPrefix + 0x2e;
inline constexpr host::ui::WidgetID kinKOVAUpdateCountWidgetID = kinKOVAUIPrefix + 0x2f;
inline constexpr host::ui::WidgetID kinKOVAUpdateAttributeGroupsWidgetID = kinKOVAUIPrefix + 0x30;
inline constexpr host::ClassID kinKOVAUpdateDialogBoss = kinKOVAUIPrefix + 0xeb;

class inKOVAUIUpdateDialogController : public host::ui::CDialogController {
public:
    inKOVAUIUpdateDialogController();
    ~inKOVAUIUpdateDialogController() override;
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    void ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID widgetID) override;
    void UserCancelled() override;
    void ClosingDialog() override;
    // The select-all box and the count text from the tree's ticks.
    virtual void selectionsUpdated();

    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    inKOVAAttribTreeWidget fTree;
    inKOVACheckBoxWidget fForced;
    inKOVACheckBoxWidget fTemplateSection;
    inKOVACheckBoxWidget fRepeatArea;
    inKOVACheckBoxWidget fTableContent;
    inKOVACheckBoxWidget fSelectAll;
    inKOVATextWidget fCount;
    inKOVACheckBoxWidget fAttributeGroups;
};

class inKOVAUIUpdateDialogObserver : public host::ui::CDialogObserver {
public:
    inKOVAUIUpdateDialogObserver();
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;

private:
    inKOVACheckBoxWidget fSelectAll;
    inKOVACheckBoxWidget fTableContent;
    inKOVAAttribTreeWidget fTree;
};
