#pragma once
// The pages panel of the publication view: its control view places the planned-page grid and the
// page preview by the user's layout preference ("PV"), below a strip for the variant choice while
// the selected planned page's plan uses markets.
#include "host/PMGeometry.h"
#include "host/ui/Widget.h"

class inKOVAPagesPanelControlView : public host::ui::ControlView {
public:
    // The strip left free at the top for the variant choice.
    static constexpr double kVariantStripHeight = 28.0;
    // Lays the grid and the preview out in the new frame, then takes the frame.
    void SetFrame(const host::PMRect& frame, bool invalidate = true) override;
};
