#pragma once
// Dragging rows of the plug-in's trees onto a layout. The structure tree's drag source sits on each
// row: it fills the 'KOVA' handler's place request with the facade's context and version, the
// panel's asset options, the template and mount settings of the preferences and one item per
// selected node in tree order. The helpers are shared with the attribute tree's drag source.
#include "host/ui/DragDrop.h"
#include "host/ui/TreeView.h"

namespace host {
class PlugInRegistrar;
}
class inKOVATreeDDPlaceData;

namespace inKOVATreeDrag {
// The host tree view controller above the row; null after the assertion "widgetParent".
host::ui::TreeViewController* queryTreeController(const host::ui::WidgetInterface& row);
// Hands the row's widget ID to the panel above it, refreshing the row before the drag.
void triggerPanelUpdate(const host::ui::WidgetInterface& row);
// The drag's 'KOVA' handler, cleared when it holds anything; null after the assertion "handler".
host::ui::DataExchangeHandler* clearedHandler(host::ui::DragDropController* controller);
// The controller's selected nodes in tree order.
host::ui::NodeIDList sortedSelection(const host::ui::TreeViewController& tree);
// The start of every drag from a row: the row refreshed, the drag's 'KOVA' handler cleared and the
// tree's selection in tree order; the tree's controller, or null after the assertion naming what
// is missing.
const host::ui::TreeViewController* startDrag(const host::ui::WidgetInterface& row,
                                              host::ui::DragDropController* controller,
                                              host::ui::DataExchangeHandler*& handler, host::ui::NodeIDList& nodes);
// Drag item 1 promising 'KOVA'; false after the assertion "pmDataObject".
bool promiseFlavor(host::ui::DragDropController* controller);
}  // namespace inKOVATreeDrag

class inKOVATreeViewDragDropSource : public host::ui::CDragDropSource {
public:
    bool WillDrag(host::ui::Event* event) const override;
    bool DoAddDragContent(host::ui::DragDropController* controller) override;
    const host::PMRect* DoMakeDragOutlineRegion() const override { return nullptr; }
    host::ui::TreeViewController* queryTreeController() const;
    void triggerPanelUpdate() const;
    // The outermost panel above the row (the panel that holds the whole tree view).
    host::ui::PanelControlData* getRootPanelControlData() const;
    // Puts the source on the structure tree's rows.
    static bool registerWith(host::PlugInRegistrar& registrar);
};
