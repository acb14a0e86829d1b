/*
 * Carries a drag's payload from source to target and builds the widgets and texts that go with it.
 * DataExchangeHandlers holds factories per flavour and builds handlers from them;
 * DragDropController keeps those handlers between drags and holds the current drag's items and
 * mouse location. A drag starts with beginDrag, the source then sets its handler and promises
 * flavours on items, and InternalizeDrag copies the payload into a target handler. The
 * controller's source and target pointers do not own what they point to.
 */
#include "host/ui/DragDrop.h"

#include <algorithm>
#include <cstdio>

#include "host/Presentation.h"

namespace host::ui {

std::string flavorText(FlavorType flavor)
{
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((flavor >> shift) & 0xff);
        text += c >= 0x20 && c < 0x7f ? c : '?';
    }
    return text + "'";
}

// ---- Data exchange handlers ----

DataExchangeData* DataExchangeHandler::queryInterface(InterfaceID iid) const
{
    for (const auto& [id, data] : fInterfaces)
        if (id == iid)
            return data.get();
    return nullptr;
}

void DataExchangeHandler::Clear()
{
    for (const auto& entry : fInterfaces)
        entry.second->Clear();
}

bool DataExchangeHandler::IsEmpty() const
{
    return std::all_of(fInterfaces.begin(), fInterfaces.end(),
                       [](const auto& entry) { return entry.second->IsEmpty(); });
}

bool DataExchangeHandler::copyFrom(const DataExchangeHandler& source)
{
    // This handler's own interfaces decide what is copied: extra ones on the source are ignored,
    // and a handler with none succeeds. The loop stops at the first failure with earlier
    // interfaces already filled, so the caller has to clear them.
    for (const auto& [id, data] : fInterfaces) {
        const DataExchangeData* from = source.queryInterface(id);
        if (!from || !data->CopyFrom(*from))
            return false;
    }
    return true;
}

DataExchangeHandlers& DataExchangeHandlers::current()
{
    static DataExchangeHandlers handlers;
    return handlers;
}

void DataExchangeHandlers::addInterface(FlavorType flavor, InterfaceID iid, DataExchangeFactory factory)
{
    auto& interfaces = fFlavors[flavor];
    for (auto& entry : interfaces) {
        if (entry.first == iid) {
            // Only handlers created later get the new factory's interface; those the controller
            // already keeps stay as they were built until its reset().
            entry.second = std::move(factory);
            return;
        }
    }
    interfaces.emplace_back(iid, std::move(factory));
}

std::unique_ptr<DataExchangeHandler> DataExchangeHandlers::create(FlavorType flavor) const
{
    const auto found = fFlavors.find(flavor);
    if (found == fFlavors.end())
        return nullptr;
    auto handler = std::make_unique<DataExchangeHandler>(flavor);
    for (const auto& [iid, factory] : found->second) {
        // An empty factory, or one that returns null, costs the handler just that interface; the
        // handler itself is still returned.
        std::unique_ptr<DataExchangeData> data = factory ? factory() : nullptr;
        if (!data)
            continue;
        // A plain back pointer is enough because the handler owns the data, and its heap address
        // stays the same when the unique_ptr is moved.
        data->fHandler = handler.get();
        handler->fInterfaces.emplace_back(iid, std::move(data));
    }
    return handler;
}

// ---- Drag items ----

void PMDataObject::PromiseFlavor(FlavorType flavor, uint32_t flags)
{
    for (auto& entry : fPromised) {
        if (entry.first == flavor) {
            entry.second = flags;
            return;
        }
    }
    fPromised.emplace_back(flavor, flags);
}

bool PMDataObject::HasFlavor(FlavorType flavor) const
{
    return std::any_of(fPromised.begin(), fPromised.end(), [flavor](const auto& entry) { return entry.first == flavor; });
}

DataExchangeResponse DataObjectIterator::FlavorExistsWithPriorityInAllObjects(FlavorType flavor) const
{
    // all_of is true for an empty range, so without the first test a drag with no items would seem
    // to offer every flavour.
    const bool all = !fItems.empty() && std::all_of(fItems.begin(), fItems.end(), [flavor](const auto& item) {
        return item->HasFlavor(flavor);
    });
    return {all, all ? flavor : 0};
}

// ---- The controller ----

DragDropController& DragDropController::current()
{
    static DragDropController controller;
    return controller;
}

DataExchangeHandler* DragDropController::QueryHandler(FlavorType flavor)
{
    std::unique_ptr<DataExchangeHandler>& handler = fHandlers[flavor];
    if (!handler)
        handler = DataExchangeHandlers::current().create(flavor);
    if (handler)
        return handler.get();
    // No handler for the flavour: the empty entry goes (the reference dies with it).
    fHandlers.erase(flavor);
    return nullptr;
}

PMDataObject* DragDropController::AddDragItem(uint32_t itemNumber)
{
    if (itemNumber == 0)
        return nullptr;
    for (const auto& item : fItems)
        if (item->GetItemNumber() == itemNumber)
            return nullptr;
    fItems.push_back(std::make_unique<PMDataObject>(itemNumber));
    return fItems.back().get();
}

bool DragDropController::InternalizeDrag(FlavorType fromFlavor, FlavorType toFlavor)
{
    // Cleared before any check, so that a failed call cannot leave the target handler of an
    // earlier one in place.
    fTargetHandler = nullptr;
    const bool promised = std::any_of(fItems.begin(), fItems.end(),
                                      [fromFlavor](const auto& item) { return item->HasFlavor(fromFlavor); });
    if (!promised || !fSourceHandler || fSourceHandler->GetFlavor() != fromFlavor)
        return false;
    // Target handlers live in a map apart from the one QueryHandler fills. When both flavours are
    // the same, the Clear below would otherwise empty the very source that is about to be copied.
    std::unique_ptr<DataExchangeHandler>& target = fTargetHandlers[toFlavor];
    if (!target)
        target = DataExchangeHandlers::current().create(toFlavor);
    if (!target) {
        fTargetHandlers.erase(toFlavor);
        return false;
    }
    target->Clear();
    if (!target->copyFrom(*fSourceHandler)) {
        // A copy that failed part way may have filled some interfaces; the handler is kept for
        // later drags, so the remains go now.
        target->Clear();
        return false;
    }
    fTargetHandler = target.get();
    return true;
}

void DragDropController::beginDrag()
{
    fItems.clear();
    fSourceHandler = nullptr;
    fTargetHandler = nullptr;
    fMouse = {};
}

void DragDropController::reset()
{
    // Drops the plain source and target pointers before the handlers they may point to are
    // destroyed.
    beginDrag();
    fHandlers.clear();
    fTargetHandlers.clear();
}

// ---- Layout views as widgets ----

LayoutView* LayoutViewData::GetLayoutView() const
{
    return window ? &window->layoutView() : nullptr;
}

std::unique_ptr<Widget> makeLayoutWidget(Presentation* window)
{
    if (!window)
        return nullptr;
    std::unique_ptr<Widget> widget = WidgetClasses::current().create(kLayoutWidgetBoss, kInvalidWidgetID);
    if (auto* data = widget ? widget->query<LayoutViewData>() : nullptr)
        data->window = window;
    return widget;
}

bool LayoutUIUtils::WindowToPasteboard(const ControlView* view, const PMPoint& windowPoint, PMPoint& pasteboard)
{
    const auto* data = view ? view->query<LayoutViewData>() : nullptr;
    const LayoutView* layout = data ? data->GetLayoutView() : nullptr;
    if (!layout)
        return false;
    const PMPoint origin = view->globalTopLeft();
    // The view's global top left is taken off first: with the view at (10, 20), window point (110,
    // 70) becomes view point (100, 50), which the layout view then converts.
    pasteboard = layout->viewToPasteboard({windowPoint.x - origin.x, windowPoint.y - origin.y});
    return true;
}

namespace {

template <class T>
InterfaceFactory dragDropInterfaceOf()
{
    return [] { return std::make_unique<T>(); };
}

std::string dragPointText(const PMPoint& point)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%g, %g)", point.x, point.y);
    return buffer;
}

} // namespace

void defineDragDropKinds(std::map<InterfaceID, InterfaceFactory>& everyWidget,
                         std::map<InterfaceID, InterfaceFactory>& layoutWidget)
{
    everyWidget[IID_IDRAGDROPTARGET] = dragDropInterfaceOf<DragDropTarget>();
    layoutWidget[IID_ILAYOUTVIEWDATA] = dragDropInterfaceOf<LayoutViewData>();
}

// Tests the stages in the order a drag passes them, so the text names the first one that failed.
// Behaviour 1 at (100, 50) with result 0 gives "accepted (drop behaviour 1) at (100, 50), dropped:
// 0".
std::string DragOutcome::describe() const
{
    if (!started)
        return "no drag";
    if (!content)
        return "a drag without content";
    if (!accepted)
        return "refused by the target at " + dragPointText(mouse);
    std::string text = "accepted (drop behaviour " + std::to_string(dropBehavior) + ") at " + dragPointText(mouse);
    if (dropped)
        text += ", dropped: " + std::to_string(result);
    return text;
}

} // namespace host::ui
