#pragma once
// The host's event handler of each widget kind: what a user's click, typing or choice does to a
// widget that is visible and enabled (with its parents). A module's handler may keep this one
// under an ID of its own and pass events on to it.
#include "host/ui/Widget.h"

namespace host::ui {

class HostEventHandler : public EventHandler {
public:
    bool LButtonDn(Event* event) override;
    bool LButtonUp(Event* event) override;
    bool KeyDown(Event* event) override;
    bool ControlCmd(Event* event) override;
    bool CanHaveKeyFocus() override;
};

} // namespace host::ui
