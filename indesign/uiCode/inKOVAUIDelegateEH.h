#pragma once
// The base of the UI plug-in's event handlers for widgets that react to one or two events
// themselves: the widget's boss carries this handler as its event handler and the widget's own
// host handler (the delegate) under the plug-in's interface ID 0xa7b00. Every event operation is
// passed to the delegate, asked for anew each time, and its answer returned; subclasses override
// the events they care about and call the base for the ordinary handling. Without a delegate an
// event counts as not handled.
#include "host/ui/Widget.h"

class inKOVAUIDelegateEH : public host::ui::CEventHandler {
public:
    bool Activate(host::ui::Event* event) override;
    bool Deactivate(host::ui::Event* event) override;
    bool Suspend(host::ui::Event* event) override;
    bool Resume(host::ui::Event* event) override;
    bool MouseMove(host::ui::Event* event) override;
    bool MouseDrag(host::ui::Event* event) override;
    bool LButtonDn(host::ui::Event* event) override;
    bool RButtonDn(host::ui::Event* event) override;
    bool MButtonDn(host::ui::Event* event) override;
    bool LButtonUp(host::ui::Event* event) override;
    bool RButtonUp(host::ui::Event* event) override;
    bool MButtonUp(host::ui::Event* event) override;
    bool ButtonDblClk(host::ui::Event* event) override;
    bool ButtonTrplClk(host::ui::Event* event) override;
    bool ButtonQuadClk(host::ui::Event* event) override;
    bool ButtonQuintClk(host::ui::Event* event) override;
    bool MouseWheel(host::ui::Event* event) override;
    bool ControlCmd(host::ui::Event* event) override;
    bool KeyDown(host::ui::Event* event) override;
    bool KeyCmd(host::ui::Event* event) override;
    bool KeyUp(host::ui::Event* event) override;
    bool GetKeyFocus(host::ui::Event* event) override;
    bool GiveUpKeyFocus(host::ui::Event* event) override;
    bool WillingToGiveUpKeyFocus() override;
    bool SuspendKeyFocus() override;
    bool ResumeKeyFocus() override;
    bool CanHaveKeyFocus() override;
    bool WantsTabKeyFocus() override;
    bool Update(host::ui::Event* event) override;
    bool PlatformEvent(host::ui::Event* event) override;
    bool CallSysEventHandler(host::ui::Event* event) override;

protected:
    // The delegate on the own boss; null when the boss carries none.
    host::ui::EventHandler* queryDelegate() const;
};
