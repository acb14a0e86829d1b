/*
 * Turns mouse actions on the result grid into calls on the grid's data: a click selects, a double
 * click on a classification browses it, and a drag offers the selected object for placing. The
 * handlers keep no state of their own and reach the data by querying their widget, so the
 * selection is what links a click to the drag after it.
 */
#include "inKOVAImageSearchWidgetEH.h"

#include "goxLogMessage.h"
#include "goxPlaceData.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"
#include "host/ui/WindowPort.h"
#include "inKOVAImageSearchWidgetData.h"
#include "inKOVATreeDDDataExHandler.h"
#include "inKOVATreeViewDragDropSource.h"

namespace {

constexpr int32_t kClassificationKind = 3;

} // namespace

host::PMPoint inKOVAImageSearchWidgetEH::getClickPoint(host::ui::Event* event) const
{
    const auto* view = query<host::ui::ControlView>();
    if (!view) {
        goxAssert::method(GOX_SITE, "myView");
        return {};
    }
    host::ui::ViewPortAccess access(this, host::ui::IID_IWINDOWPORT, nullptr, host::ui::kWindowPortBoss);
    const host::ui::WindowPort* port = access.AcquireViewPort();
    host::PMPoint where = event ? event->GlobalWhere() : host::PMPoint{};
    // Without a port the point stays in global coordinates.
    if (port)
        port->GlobalToWindow(&where);
    // Moves the origin to the view's top left corner: a window point (130, 80) in a box starting
    // at (20, 30) becomes (110, 50).
    const host::PMRect box = view->GetBBox();
    return {where.x - box.left, where.y - box.top};
}

bool inKOVAImageSearchWidgetEH::LButtonDn(host::ui::Event* event)
{
    const host::PMPoint point = getClickPoint(event);
    auto* data = query<IinKOVAImageSearchWidgetData>();
    if (!data) {
        goxAssert::method(GOX_SITE, "data");
        return false;
    }
    // Between thumbnails the selection is cleared.
    data->selectItem(data->itemAt(point));
    // Passed on after selecting, so the delegate's handling already finds the new selection.
    return inKOVAUIDelegateEH::LButtonDn(event);
}

bool inKOVAImageSearchWidgetEH::ButtonDblClk(host::ui::Event* event)
{
    const host::PMPoint point = getClickPoint(event);
    auto* data = query<IinKOVAImageSearchWidgetData>();
    if (!data) {
        goxAssert::method(GOX_SITE, "data");
        return false;
    }
    auto* view = query<host::ui::ControlView>();
    if (!view) {
        goxAssert::method(GOX_SITE, "cv");
        return false;
    }
    const int32_t index = data->itemAt(point);
    if (index != -1) {
        // A copy is needed, as showClassification replaces the items while still using the detail.
        const goxObjectDetail detail = data->getObject(index);
        if (goxUIDBInterface::getObjectTypeKind(detail.object) == kClassificationKind) {
            data->showClassification(detail);
            // The whole grid is redrawn, since the items as such have changed and not just the
            // selection.
            view->Invalidate();
        }
    }
    return inKOVAUIDelegateEH::ButtonDblClk(event);
}

bool inKOVAImageSearchWidgetDragDropSource::WillDrag(host::ui::Event*) const
{
    const auto* data = query<IinKOVAImageSearchWidgetData>();
    if (!data) {
        goxAssert::method(GOX_SITE, "data");
        return false;
    }
    return data->getSelection() != -1;
}

bool inKOVAImageSearchWidgetDragDropSource::DoAddDragContent(host::ui::DragDropController* controller)
{
    host::ui::DataExchangeHandler* handler = controller ? inKOVATreeDrag::clearedHandler(controller) : nullptr;
    if (!handler)
        return false;
    const auto* data = query<IinKOVAImageSearchWidgetData>();
    if (!data) {
        goxAssert::method(GOX_SITE, "data");
        return false;
    }
    // With nothing selected this would be an empty detail; WillDrag refuses the drag in that case.
    const goxObjectDetail detail = data->getObject(data->getSelection());
    auto* placeData = handler->query<inKOVATreeDDPlaceData>();
    if (!placeData) {
        goxAssert::method(GOX_SITE, "inKOVAPlaceData");
        return false;
    }
    goxPlaceData& request = placeData->getData();
    // Initialised before the item and the size settings go in, so that they are added to a
    // prepared request.
    goxUIDBFacade::it()->init(request);
    request.appendItem(detail.object, goxAttribID(), goxPlaceData::Asset);
    request.assetSizeOption = static_cast<goxKOVAPageItemDataHolder::AssetSizeOption>(kAssetSizeOption);
    request.assetSizeValue = kAssetSizeValue;
    // Set only once the request is filled; the failures above return before the controller is
    // given the handler as its source.
    controller->SetSourceHandler(handler);
    return inKOVATreeDrag::promiseFlavor(controller);
}
