#pragma once
// The widget utilities (0x680), through QueryUtils<WidgetUtils>(): finding a widget by its ID
// among the widgets of the window or panel that holds another widget.
#include "host/ui/UIIDs.h"
#include "host/ui/Widget.h"

namespace host::ui {

class WidgetUtils {
public:
    static constexpr InterfaceID kIID = IID_IWIDGETUTILS;
    // The widget with the ID in the same window or panel as the given one: the outermost widget
    // above it (itself when it has no parent) when it has the ID, else the first one below that
    // with it, depth first. Null for no widget, or when none there has the ID.
    Widget* QueryRelatedWidget(Widget* widget, WidgetID widgetID) const;
};

} // namespace host::ui
