#pragma once
// The observer of a dialog whose controller handles its own widgets: attaching, detaching and each
// change of a widget go to the controller (doAutoAttach, doAutoDetach, doUpdate with the change and
// the widget's control view), then to the host's handling of OK and Cancel. Without the controller
// the assertion "controller" is logged and the call ends there.
#include "goxLogMessage.h"
#include "host/ui/Dialog.h"
#include "inKOVAPanelControlDataAdaptor.h"

template <class Controller>
class inKOVAUIControllerDialogObserver : public host::ui::CDialogObserver {
public:
    void AutoAttach() override
    {
        if (Controller* found = controller()) {
            found->doAutoAttach(ObserverIPanelControlDataAdaptor(this));
            CDialogObserver::AutoAttach();
        }
    }
    void AutoDetach() override
    {
        if (Controller* found = controller()) {
            found->doAutoDetach(ObserverIPanelControlDataAdaptor(this));
            CDialogObserver::AutoDetach();
        }
    }
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override
    {
        Controller* found = controller();
        if (!found)
            return;
        if (auto* view = subject ? subject->query<host::ui::ControlView>() : nullptr)
            found->doUpdate(change, view);
        CDialogObserver::Update(change, subject, protocol, changedBy);
    }

private:
    Controller* controller()
    {
        auto* found = dynamic_cast<Controller*>(query<host::ui::DialogController>());
        if (!found)
            goxAssert::method(__FILE__, __LINE__, "controller", "controller");
        return found;
    }
};
