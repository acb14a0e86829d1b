#pragma once
// Small helpers the UI plug-in's dialogs share: the factory of an implementation they register on
// a widget class, the widget a change came from, and an integer read from a number field.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "goxLogMessage.h"
#include "host/ui/Widget.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAWidget.h"

// Makes a new T each time the host makes a widget of the class.
template <class T>
host::ui::InterfaceFactory inKOVAUIMakeInterface()
{
    return [] { return std::make_unique<T>(); };
}

// A number field's value as an int32: truncated toward zero and kept within the type (0 for NaN).
inline int32_t inKOVAUITruncatedInt32(double value)
{
    if (std::isnan(value))
        return 0;
    const double whole = std::trunc(value);
    if (whole <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (whole >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(whole);
}

// The widget ID of the subject's control view; the invalid widget ID, after the assertion
// "controlView" logged at the caller's site, when the subject has none.
inline host::ui::WidgetID inKOVAUISubjectWidgetID(host::ui::Subject* subject, const char* file, int line, const char* function)
{
    const auto* view = subject ? subject->query<host::ui::ControlView>() : nullptr;
    if (!view) {
        goxAssert::method(file, line, function, "controlView");
        return host::ui::kInvalidWidgetID;
    }
    return view->GetWidgetID();
}

// The path of the list's one selected row: false when not exactly one node is selected, and false
// after the assertion "nodeID" logged at the caller's site when that node is no integer-path node.
inline bool inKOVAUISingleSelectedPath(const inKOVATreeViewWidget& list, goxIntPath& path, const char* file, int line,
                                       const char* function)
{
    host::ui::NodeIDList selected;
    list.getSelectedNodes(selected);
    if (selected.size() != 1)
        return false;
    const inKOVAUIIntNodeID* node = inKOVAUIIntNodeID::of(selected.front());
    if (!node) {
        goxAssert::method(file, line, function, "nodeID");
        return false;
    }
    path = node->getPath();
    return true;
}
