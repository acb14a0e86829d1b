/*
 * Settles the window and the validity of the IDs once, at construction. Acquiring then only hands
 * out a pointer into the access object, which must outlive it.
 */
#include "host/ui/WindowPort.h"

namespace host::ui {

ViewPortAccess::ViewPortAccess(const WidgetInterface* from, InterfaceID iid, GraphicsPort*, ClassID portClass)
{
    Widget* widget = from ? from->GetWidget() : nullptr;
    fWindow = widget ? widget->root() : nullptr;
    fValid = fWindow && iid == IID_IWINDOWPORT && portClass == kWindowPortBoss;
    fPort = WindowPort(fWindow);
}

WindowPort* ViewPortAccess::AcquireViewPort()
{
    if (!fValid)
        return nullptr;
    return &fPort;
}

} // namespace host::ui
