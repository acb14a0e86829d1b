#pragma once
// The drop of a 'KOVA' drag on a layout view: takes the place request that travels with the drag,
// settles its versions (the active layer's mapped version, the versions remembered for drops into
// the document, the current version, or the user's choice) and its plan variants, sets the drop
// point as the destination and places it through the front document's logic commands, or later
// through the scheduled UI place command when the request asks for that.
#include <string>
#include <vector>

#include "goxPagePlan.h"
#include "goxPlaceData.h"
#include "host/ui/DragDrop.h"

namespace host {
class PlugInRegistrar;
}

class inKOVATreeDDLayoutFlavHlpr : public host::ui::CDragDropTargetFlavorHelper {
public:
    host::ui::DragDropTargetResponse CouldAcceptTypes(host::ui::DragDropTarget* target,
                                                      host::ui::DataObjectIterator* iterator,
                                                      const host::ui::DragDropSource* source,
                                                      const host::ui::DragDropController* controller) const override;
    // 0 when the drop was handled (placed, scheduled, or stopped by the user or for want of a
    // document), 1 on failure.
    host::ErrorCode ProcessDragDropCommand(host::ui::DragDropTarget* target, host::ui::DragDropController* controller,
                                           int32_t commandType) override;

    // The versions to place in; false stops the drop (no document data, nothing to place, or the
    // choose-version dialog cancelled).
    static bool openChooseMountDialogIfRequired(goxPlaceData& placeData);
    // The plan variants at the destination; false stops the drop.
    static bool openChooseVariantDialogIfRequired(const goxPlaceData& placeData,
                                                  std::vector<goxPagePlan::Variant>& chosen);
    static host::ErrorCode place(goxPlaceData& placeData);
    // Adds the flavour helper to the layout views.
    static bool registerWith(host::PlugInRegistrar& registrar);
};

// The name of the front window's active layer; empty when there is none.
std::wstring getActiveLayerName();
