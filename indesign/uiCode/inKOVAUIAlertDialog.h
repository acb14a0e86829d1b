#pragma once
// Two small modal dialogs. The alert dialog (2350) shows the logic plug-in's alerts and questions:
// the message and up to three buttons, whose texts the UI services keep while the alert is up; the
// button pressed becomes the alert's result (1 for OK, 2 and 3 for the others), and a dialog closed
// any other way leaves the result the caller preset. The URL dialog (4724) shows the process-wide
// "kova://" link as text; OK makes the edited text the link.
#include "host/ui/Dialog.h"
#include "inKOVAUIID.h"

namespace host {
class PlugInRegistrar;
}

// The alert dialog's message and its second and third buttons (OK is the first).
inline constexpr host::ui::WidgetID kinKOVAAlertMessageWidgetID = kinKOVAUIPrefix + 0xe0;
inline constexpr host::ui::WidgetID kinKOVAAlertSecondButtonWidgetID = kinKOVAUIPrefix + 0x2a;
inline constexpr host::ui::WidgetID kinKOVAAlertThirdButtonWidgetID = kinKOVAUIPrefix + 0x2b;
// The URL dialog's text.
inline constexpr host::ui::WidgetID kinKOVAURLTextWidgetID = kinKOVAUIPrefix + 0xe0;
// The dialogs' panel classes.
inline constexpr host::ClassID kinKOVAAlertDialogBoss = kinKOVAUIPrefix + 0xe0;
inline constexpr host::ClassID kinKOVAURLDialogBoss = kinKOVAUIPrefix + 0xe1;

class inKOVAUIAlertDialogController : public host::ui::CDialogController {
public:
    // The message and the button titles from the UI services; a button without a text is hidden.
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    void ApplyDialogFields(host::ui::ActiveContext*, host::ui::WidgetID) override {}

    // Both dialogs' classes and layouts; false when one is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);
};

class inKOVAUIAlertDialogObserver : public host::ui::CDialogObserver {
public:
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;

private:
    // Records the result of a pressed button; the second and third close the dialog themselves.
    void buttonPressed(host::ClassID change, int result, host::ui::WidgetID widget);
};

class inKOVAUIURLDialogController : public host::ui::CDialogController {
public:
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    void ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID widgetID) override;
};
