#pragma once
// Drag and drop. A drag starts on any widget that carries a drag source: the source says whether a
// drag may start (WillDrag) and fills the drag (DoAddDragContent) through the drag-and-drop
// controller. The controller keeps one data exchange handler per flavour (a four-character code
// such as 'KOVA'): a host object that a module gives interfaces of its own (the payload), kept from
// drag to drag, so a source clears it when it is not empty. The source makes its handler the
// drag's source handler and adds drag items that promise flavours.
//
// A drop target is a widget (or a layout window's layout view) carrying a module's flavour helper.
// While the drag moves over it the helper answers CouldAcceptTypes from the data object iterator
// (does every drag item offer the flavour?); a drag it accepts is dropped with
// ProcessDragDropCommand, which internalises a flavour into the target's handler (each of its
// interfaces copies itself from the source handler's), reads the drag's mouse location and does
// the work. The driver (WidgetDriver::drag) plays the user and notes what happened.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "host/PMGeometry.h"
#include "host/ui/Widget.h"

namespace host {
class LayoutView;
class Presentation;
}

namespace host::ui {

using FlavorType = uint32_t;
// A flavour from its four characters: flavorOf("KOVA").
constexpr FlavorType flavorOf(const char (&code)[5])
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}
// "'KOVA'", for messages.
std::string flavorText(FlavorType flavor);

constexpr InterfaceID IID_IDRAGDROPSOURCE = 0x6a60;
constexpr InterfaceID IID_IDRAGDROPTARGET = 0x6a61;
constexpr InterfaceID IID_IDRAGDROPTARGETFLAVORHELPER = 0x6a62;
constexpr InterfaceID IID_ILAYOUTVIEWDATA = 0x6a63;
// The widget of a layout window's layout view.
constexpr ClassID kLayoutWidgetBoss = 0x6a64;

class DataExchangeHandler;
class DragDropController;

// ---- Data exchange handlers ----

// An interface a module puts on the handlers of a flavour: the payload a drag carries.
class DataExchangeData {
public:
    virtual ~DataExchangeData() = default;
    DataExchangeData() = default;
    DataExchangeData(const DataExchangeData&) = delete;
    DataExchangeData& operator=(const DataExchangeData&) = delete;
    virtual void Clear() = 0;
    virtual bool IsEmpty() const = 0;
    // Internalising: takes the content of the same interface on the source handler; false when it
    // cannot (the drop then fails).
    virtual bool CopyFrom(const DataExchangeData& source) = 0;
    DataExchangeHandler* GetHandler() const { return fHandler; }

private:
    friend class DataExchangeHandlers;
    DataExchangeHandler* fHandler = nullptr;
};
using DataExchangeFactory = std::function<std::unique_ptr<DataExchangeData>()>;

// The handler of one flavour, with the interfaces modules added for it.
class DataExchangeHandler {
public:
    explicit DataExchangeHandler(FlavorType flavor) : fFlavor(flavor) {}
    FlavorType GetFlavor() const { return fFlavor; }
    DataExchangeData* queryInterface(InterfaceID iid) const;
    template <class T>
    T* query() const
    {
        return dynamic_cast<T*>(queryInterface(T::kIID));
    }
    // Clears every interface; empty when every interface is.
    void Clear();
    bool IsEmpty() const;
    // Each interface copies itself from the source's of the same ID; false when the source lacks
    // one or a copy fails.
    bool copyFrom(const DataExchangeHandler& source);

private:
    friend class DataExchangeHandlers;
    FlavorType fFlavor;
    std::vector<std::pair<InterfaceID, std::unique_ptr<DataExchangeData>>> fInterfaces;
};

// The flavours modules define, with the interfaces their handlers carry.
class DataExchangeHandlers {
public:
    static DataExchangeHandlers& current();
    // Adds (or replaces) an interface on the flavour's handlers, defining the flavour on first use.
    void addInterface(FlavorType flavor, InterfaceID iid, DataExchangeFactory factory);
    bool hasFlavor(FlavorType flavor) const { return fFlavors.count(flavor) != 0; }
    // A new handler of the flavour; null for a flavour nobody defined.
    std::unique_ptr<DataExchangeHandler> create(FlavorType flavor) const;
    // Forgets the flavours (the modules that defined them are going).
    void forgetModuleFlavors() { fFlavors.clear(); }

private:
    DataExchangeHandlers() = default;
    std::map<FlavorType, std::vector<std::pair<InterfaceID, DataExchangeFactory>>> fFlavors;
};

// ---- Drag items and responses ----

// One item of a drag and the flavours it promises.
class PMDataObject {
public:
    explicit PMDataObject(uint32_t itemNumber) : fItem(itemNumber) {}
    uint32_t GetItemNumber() const { return fItem; }
    // Promising a flavour again replaces its flags.
    void PromiseFlavor(FlavorType flavor, uint32_t flags = 0);
    bool HasFlavor(FlavorType flavor) const;
    const std::vector<std::pair<FlavorType, uint32_t>>& promised() const { return fPromised; }

private:
    uint32_t fItem;
    std::vector<std::pair<FlavorType, uint32_t>> fPromised;
};

// Whether the dragged data offers a flavour.
struct DataExchangeResponse {
    bool canDo = false;
    FlavorType flavor = 0;
    bool CanDo() const { return canDo; }
};

// The drag items, as a target sees them.
class DataObjectIterator {
public:
    explicit DataObjectIterator(const std::vector<std::unique_ptr<PMDataObject>>& items) : fItems(items) {}
    // Can-do when every item promises the flavour (and there is at least one).
    DataExchangeResponse FlavorExistsWithPriorityInAllObjects(FlavorType flavor) const;
    size_t size() const { return fItems.size(); }

private:
    const std::vector<std::unique_ptr<PMDataObject>>& fItems;
};

// What a target answers while a drag moves over it.
constexpr int32_t kDropWillCopy = 1;
struct DragDropTargetResponse {
    bool accept = false;
    FlavorType flavor = 0;
    int32_t dropBehavior = 0;
    uint32_t options = 0;
    DragDropTargetResponse() = default;
    // Accepting what the response can do, with the drop behaviour.
    DragDropTargetResponse(const DataExchangeResponse& response, int32_t behavior, uint32_t targetOptions = 0)
        : accept(response.CanDo()), flavor(response.flavor), dropBehavior(response.CanDo() ? behavior : 0),
          options(targetOptions)
    {
    }
    bool CanDrop() const { return accept; }
};
inline const DragDropTargetResponse kWontAcceptTargetResponse{};
// The command type a drop is processed with.
constexpr int32_t kDragDropDropCommand = 1;

// ---- The controller ----

class DragDropController {
public:
    static DragDropController& current();

    // The handler of a flavour (kept from drag to drag); null for a flavour nobody defined.
    DataExchangeHandler* QueryHandler(FlavorType flavor);
    // The handler whose content the drag carries (null until the source sets one).
    void SetSourceHandler(DataExchangeHandler* handler) { fSourceHandler = handler; }
    DataExchangeHandler* QuerySourceHandler() const { return fSourceHandler; }
    // Adds the drag item of the number; null for number 0 or one added already.
    PMDataObject* AddDragItem(uint32_t itemNumber);
    const std::vector<std::unique_ptr<PMDataObject>>& dragItems() const { return fItems; }

    // Internalises the drag: the target handler of the second flavour takes the content of the
    // source handler (cleared first). False, with no target handler, when no drag item promises the
    // first flavour, the source handler is missing or of another flavour, the second flavour is
    // unknown, or a copy fails.
    bool InternalizeDrag(FlavorType fromFlavor, FlavorType toFlavor);
    DataExchangeHandler* QueryTargetHandler() const { return fTargetHandler; }
    // Where the mouse is: the target window's coordinates.
    PMPoint GetDragMouseLocation() const { return fMouse; }

    // The drag's course (the driver): a new drag forgets the last one's items, source and target
    // handlers and mouse location (the handlers' content stays).
    void beginDrag();
    void setMouseLocation(const PMPoint& point) { fMouse = point; }
    // Forgets the handlers too (the modules whose interfaces they carry are going).
    void reset();

private:
    DragDropController() = default;
    std::map<FlavorType, std::unique_ptr<DataExchangeHandler>> fHandlers;
    std::map<FlavorType, std::unique_ptr<DataExchangeHandler>> fTargetHandlers;
    DataExchangeHandler* fSourceHandler = nullptr;
    DataExchangeHandler* fTargetHandler = nullptr;
    std::vector<std::unique_ptr<PMDataObject>> fItems;
    PMPoint fMouse;
};

// ---- Sources and targets ----

// A drag source (a module's, on any widget).
class DragDropSource : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_IDRAGDROPSOURCE;
    // Whether a drag may start, for the mouse moving with the button down.
    virtual bool WillDrag(Event* event) const = 0;
    // Fills the drag; false: the drag has no content and ends.
    virtual bool DoAddDragContent(DragDropController* controller) = 0;
    // The outline to draw while dragging; null for none.
    virtual const PMRect* DoMakeDragOutlineRegion() const { return nullptr; }
};
// The base of modules' drag sources: no drag.
class CDragDropSource : public DragDropSource {
public:
    bool WillDrag(Event*) const override { return false; }
    bool DoAddDragContent(DragDropController*) override { return false; }
};

// The drop target every widget carries; it takes drops once a module adds a flavour helper.
class DragDropTarget : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_IDRAGDROPTARGET;
};

// A module's flavour helper on a drop target: answers whether it takes the drag, and drops it.
class DragDropTargetFlavorHelper : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_IDRAGDROPTARGETFLAVORHELPER;
    // The iterator is null when the drag has no items.
    virtual DragDropTargetResponse CouldAcceptTypes(DragDropTarget* target, DataObjectIterator* iterator,
                                                    const DragDropSource* source,
                                                    const DragDropController* controller) const = 0;
    // kSuccess or an error code.
    virtual ErrorCode ProcessDragDropCommand(DragDropTarget* target, DragDropController* controller,
                                             int32_t commandType) = 0;
};
// The base of modules' flavour helpers: takes nothing.
class CDragDropTargetFlavorHelper : public DragDropTargetFlavorHelper {
public:
    DragDropTargetResponse CouldAcceptTypes(DragDropTarget*, DataObjectIterator*, const DragDropSource*,
                                            const DragDropController*) const override
    {
        return kWontAcceptTargetResponse;
    }
    ErrorCode ProcessDragDropCommand(DragDropTarget*, DragDropController*, int32_t) override { return kFailure; }
};

// ---- Layout views as widgets ----

// The layout view a layout widget shows (and its window). The widget's frame is the window's
// content, so window coordinates are view coordinates.
class LayoutViewData : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_ILAYOUTVIEWDATA;
    Presentation* window = nullptr;
    LayoutView* GetLayoutView() const;
};
// The layout widget of a window, made for a drag over it (with the interfaces modules added to
// kLayoutWidgetBoss); null for no window.
std::unique_ptr<Widget> makeLayoutWidget(Presentation* window);

class LayoutUIUtils {
public:
    // A point in the window of a layout widget's control view on its view's pasteboard; false
    // when the view is no layout widget's.
    static bool WindowToPasteboard(const ControlView* view, const PMPoint& windowPoint, PMPoint& pasteboard);
};

// The interfaces of the host's drag-and-drop kinds (WidgetClasses calls it): what every widget
// carries, and the layout widget's own.
void defineDragDropKinds(std::map<InterfaceID, InterfaceFactory>& everyWidget,
                         std::map<InterfaceID, InterfaceFactory>& layoutWidget);

// ---- What a drag came to ----

// Where a drag ends: a layout window at a point in its coordinates, or a widget at a point in its
// own coordinates.
struct DropPlace {
    Presentation* window = nullptr;
    Widget* widget = nullptr;
    PMPoint point;
    static DropPlace onLayout(Presentation* target, const PMPoint& windowPoint) { return {target, nullptr, windowPoint}; }
    static DropPlace onWidget(Widget* target, const PMPoint& local) { return {nullptr, target, local}; }
};

struct DragOutcome {
    bool started = false;    // the source's WillDrag said yes
    bool content = false;    // its DoAddDragContent filled the drag
    bool outline = false;    // it gave an outline to draw
    bool accepted = false;   // the target's CouldAcceptTypes took it
    int32_t dropBehavior = 0;
    bool dropped = false;    // ProcessDragDropCommand ran
    ErrorCode result = kFailure;  // and answered
    PMPoint mouse;           // the drop point, in the target window's coordinates
    // "accepted (drop behaviour 1), dropped: 0", "refused by the target", ...
    std::string describe() const;
};

} // namespace host::ui
