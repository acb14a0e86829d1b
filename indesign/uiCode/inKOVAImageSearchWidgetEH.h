#pragma once
// The mouse on the image search palette's result grid: a press selects the thumbnail under the
// pointer (between thumbnails, nothing), a double click on a classification opens it, and the
// selected thumbnail dragged onto a page carries a place request for its object in the 'KOVA'
// flavour, which the layout drop handler places. Every other event is the widget's own.
#include "host/PMGeometry.h"
#include "host/ui/DragDrop.h"
#include "inKOVAUIDelegateEH.h"

class inKOVAImageSearchWidgetEH : public inKOVAUIDelegateEH {
public:
    // The mouse in the grid's own coordinates (its top left at the origin).
    host::PMPoint getClickPoint(host::ui::Event* event) const;
    bool LButtonDn(host::ui::Event* event) override;
    bool ButtonDblClk(host::ui::Event* event) override;
};

class inKOVAImageSearchWidgetDragDropSource : public host::ui::CDragDropSource {
public:
    // Only with a selection.
    bool WillDrag(host::ui::Event* event) const override;
    // None of its own: the host's default feedback.
    const host::PMRect* DoMakeDragOutlineRegion() const override { return nullptr; }
    bool DoAddDragContent(host::ui::DragDropController* controller) override;

    // The place request's size option and value for a dragged image.
    static constexpr int32_t kAssetSizeOption = 5;
    static constexpr double kAssetSizeValue = 100.0;
};
