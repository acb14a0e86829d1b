/*
 * Starts at the outermost widget, so siblings and ancestors can be found too.
 */
#include "host/ui/WidgetUtils.h"

namespace host::ui {

Widget* WidgetUtils::QueryRelatedWidget(Widget* widget, WidgetID widgetID) const
{
    return widget ? widget->root()->findWidget(widgetID) : nullptr;
}

} // namespace host::ui
