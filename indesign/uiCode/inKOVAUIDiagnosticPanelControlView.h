#pragma once
// The diagnostic panel's view: kept at least 207 by 50 points while the user resizes it, its
// content area filling it above the continue button.
#include "host/ui/Widget.h"

class inKOVAUIDiagnosticPanelControlView : public host::ui::ControlView {
public:
    static constexpr double kMinimumWidth = 207;
    static constexpr double kMinimumHeight = 50;

    host::PMPoint ConstrainDimensions(const host::PMPoint& size) const override;
    // Resizes the panel, then the content area to the new width and the new height less the
    // continue button's height; the button stays at the bottom.
    void Resize(const host::PMPoint& size, bool invalidate = true) override;
};
