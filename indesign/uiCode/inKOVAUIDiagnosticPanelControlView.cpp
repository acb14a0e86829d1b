/*
 * Keeps the diagnostic panel from shrinking below its minimum and, on each resize, stretches the
 * content area while the continue button keeps its height and moves.
 */
#include "inKOVAUIDiagnosticPanelControlView.h"

#include "inKOVAUIDiagnosticPanel.h"
#include "inKOVAWidget.h"

host::PMPoint inKOVAUIDiagnosticPanelControlView::ConstrainDimensions(const host::PMPoint& size) const
{
    // A width of 206.999999999, a rounding error below 207, passes unchanged instead of being
    // raised.
    constexpr double kTolerance = 1e-8;
    host::PMPoint constrained = size;
    if (constrained.x < kMinimumWidth - kTolerance)
        constrained.x = kMinimumWidth;
    if (constrained.y < kMinimumHeight - kTolerance)
        constrained.y = kMinimumHeight;
    return constrained;
}

void inKOVAUIDiagnosticPanelControlView::Resize(const host::PMPoint& size, bool invalidate)
{
    host::ui::ControlView::Resize(size, invalidate);
    const IControlViewIPanelControlDataAdaptor panel(this);
    inKOVAButtonWidget continueButton(kinKOVADiagnosticContinueWidgetID, panel);
    inKOVAWidget content(kinKOVADiagnosticContentWidgetID, panel);
    // At 260 by 300 with a button 22 high, the content ends at 278, where the button starts.
    const double buttonHeight = continueButton.getHeight();
    content.setRight(content.getLeft() + size.x);
    content.setBottom(content.getTop() + size.y - buttonHeight);
    continueButton.shiftTopTo(size.y - buttonHeight);
}
