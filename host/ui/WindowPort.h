#pragma once
// The port of the window a widget lies in (IWindowPort, 0x160E, on the window port class 0x1607),
// as an event handler acquires it to turn the event's global mouse position into window
// coordinates. The toolkit's windows sit at the screen's origin, so global points and window
// points are the same: the conversions are the identity. A widget's window is its outermost
// widget (a dialog's window, a palette panel).
#include "host/PMGeometry.h"
#include "host/ui/Widget.h"

namespace host::ui {

constexpr InterfaceID IID_IWINDOWPORT = 0x160e;
constexpr ClassID kWindowPortBoss = 0x1607;

class GraphicsPort;

class WindowPort {
public:
    explicit WindowPort(Widget* window) : fWindow(window) {}
    // The outermost widget the port belongs to.
    Widget* window() const { return fWindow; }
    void GlobalToWindow(PMPoint* point) const { (void)point; }
    void WindowToGlobal(PMPoint* point) const { (void)point; }

private:
    Widget* fWindow;
};

// Access to the window port of the widget carrying an interface, made as the host's
// ViewPortAccess is: from the interface, the window port's interface ID, a graphics port (none
// here) and the port's class. AcquireViewPort answers the port; null for a widget in no window
// or IDs that do not name the window port.
class ViewPortAccess {
public:
    ViewPortAccess(const WidgetInterface* from, InterfaceID iid, GraphicsPort* graphicsPort, ClassID portClass);
    ViewPortAccess(const ViewPortAccess&) = delete;
    ViewPortAccess& operator=(const ViewPortAccess&) = delete;
    WindowPort* AcquireViewPort();

private:
    Widget* fWindow = nullptr;
    bool fValid = false;
    WindowPort fPort{nullptr};
};

} // namespace host::ui
