#pragma once
// The tip of a tree node widget: the text the tree's widget manager put into the node widget's
// own string data when it filled the row.
#include "host/ui/Appearance.h"

class inKOVAUIPanelTreeViewNodeTip : public host::ui::Tip {
public:
    // Empty after the assertion "tipData" when the widget has no string data.
    std::u16string GetTipText(const host::PMPoint& window) override;
    // The tip does not change while the mouse moves over the same widget.
    bool UpdateToolTipOnMouseMove() const { return false; }
};
