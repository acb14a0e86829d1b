#pragma once
// The layout commands and their data. Each is made by class ID with CmdUtils::CreateCommand, given
// its data and item list, and processed; a command that cannot do its work (a locked layer or
// position, the last user layer, a page out of range, bad data) fails with kFailure and a text and
// changes nothing. Items of the item list are the objects the command works on; after a command
// that makes objects, its item list holds what it made.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/ClassRegistry.h"
#include "host/Command.h"
#include "host/HostIDs.h"
#include "host/LayoutEngine.h"
#include "host/PMGeometry.h"
#include "host/Session.h"
#include "host/UIDList.h"

namespace host {

void registerLayoutCommands(ClassRegistry& registry);

// A plain host object made outside any document (such as the data exchange handler of copies);
// null when the class is unknown, lacks the interface, or was made unavailable.
template <class T>
std::unique_ptr<T> CreateObject(ClassID classID)
{
    const ClassRegistry& registry = Session::current().registry();
    const ClassInfo* cls = registry.findClass(classID);
    if (!cls || registry.isUnavailable(classID))
        return nullptr;
    for (InterfaceID iid : cls->interfaces)
        if (iid == T::kIID)
            return std::make_unique<T>();
    return nullptr;
}

// ---- Data of commands (not saved) ----

// ---- Page item change notices ----
// After a layout command that creates, deletes, moves, resizes or changes page items, the
// document's subject (its root object) hears kPageItemsChangedMessage under
// kPageItemsChangedProtocol, sent by a notice: a command object of class kPageItemChangeNoticeBoss
// (never processed) whose item list holds the items and whose data (IID_IPAGEITEMCHANGEDATA) says
// what happened to them.
constexpr ClassID kPageItemsChangedMessage = 0x1006;
constexpr InterfaceID kPageItemsChangedProtocol = 0x1012;
constexpr ClassID kPageItemChangeNoticeBoss = 0x2c01;
constexpr InterfaceID IID_IPAGEITEMCHANGEDATA = 0x2c0c;

class PageItemChangeData : public ComponentOf<PageItemChangeData, IID_IPAGEITEMCHANGEDATA> {
public:
    // What happened to the items.
    enum Mode : int32_t { kCreated = 0, kDeleted = 1, kMoved = 2, kResizedOrChanged = 3, kRestacked = 4 };
    int32_t mode = kCreated;
    int32_t GetMode() const { return mode; }
    friend bool operator==(const PageItemChangeData&, const PageItemChangeData&) = default;
};

// Tells the document of the items' change (nothing for an empty list).
void notifyPageItemChange(const UIDList& items, int32_t mode);

class BoolData : public ComponentOf<BoolData, IID_IBOOLDATA> {
public:
    bool value = true;
    void Set(bool v) { value = v; }
    bool Get() const { return value; }
    friend bool operator==(const BoolData&, const BoolData&) = default;
};

class UIDData : public ComponentOf<UIDData, IID_IUIDDATA> {
public:
    UIDRef ref;
    void Set(const UIDRef& r) { ref = r; }
    const UIDRef& GetRef() const { return ref; }
    friend bool operator==(const UIDData&, const UIDData&) = default;
};

class DataExchangeHandler : public ComponentOf<DataExchangeHandler, IID_IDATAEXCHANGEHANDLER> {
public:
    friend bool operator==(const DataExchangeHandler&, const DataExchangeHandler&) = default;
};

// The new-layer data: the layer list, the name, then visible, locked, guides visible, guides
// locked, the layer colour (kInvalidUID: the next colour), printable, and whether the layer is
// expanded in the layers panel.
class NewLayerCmdData : public ComponentOf<NewLayerCmdData, IID_INEWLAYERCMDDATA> {
public:
    void Set(const UIDRef& layerList, const std::u16string& name, bool visible = true, bool locked = false,
             bool guidesVisible = true, bool guidesLocked = false, const UID& colour = kInvalidUID,
             bool printable = true, bool expanded = true)
    {
        fLayerList = layerList;
        fName = name;
        fVisible = visible;
        fLocked = locked;
        fGuidesVisible = guidesVisible;
        fGuidesLocked = guidesLocked;
        fColour = colour;
        fPrintable = printable;
        fExpanded = expanded;
    }
    friend bool operator==(const NewLayerCmdData&, const NewLayerCmdData&) = default;

    UIDRef fLayerList;
    std::u16string fName;
    bool fVisible = true, fLocked = false, fGuidesVisible = true, fGuidesLocked = false;
    UID fColour = kInvalidUID;
    bool fPrintable = true, fExpanded = true;
};

class DuplicateLayerCmdData : public ComponentOf<DuplicateLayerCmdData, IID_IDUPLICATELAYERCMDDATA> {
public:
    void Set(const UIDRef& source, const UIDRef& target)
    {
        fSource = source;
        fTarget = target;
    }
    friend bool operator==(const DuplicateLayerCmdData&, const DuplicateLayerCmdData&) = default;
    UIDRef fSource, fTarget;
};

// New pages: the spread, how many, the position among its pages, two options (the host's) and the
// page size (kPMPageSizeNeighbor: the neighbouring page's).
class PageCmdData : public ComponentOf<PageCmdData, IID_IPAGECMDDATA> {
public:
    void Set(const UIDRef& spread, int32_t count, int32_t position, int32_t option1, int32_t option2,
             const PageSize& size)
    {
        fSpread = spread;
        fCount = count;
        fPosition = position;
        fOption1 = option1;
        fOption2 = option2;
        fSize = size;
    }
    friend bool operator==(const PageCmdData&, const PageCmdData&) = default;
    UIDRef fSpread;
    int32_t fCount = 1, fPosition = 0, fOption1 = 0, fOption2 = 0;
    PageSize fSize = kPMPageSizeNeighbor;
};

class ApplyMasterCmdData : public ComponentOf<ApplyMasterCmdData, IID_IAPPLYMASTERCMDDATA> {
public:
    void Set(const UIDRef& master, int32_t option)
    {
        fMaster = master;
        fOption = option;
    }
    friend bool operator==(const ApplyMasterCmdData&, const ApplyMasterCmdData&) = default;
    UIDRef fMaster;
    int32_t fOption = 0;
};

// New spreads: the document, how many, the position (-1: after the last), an option, the number of
// pages, three options and the page size.
class NewSpreadCmdData : public ComponentOf<NewSpreadCmdData, IID_INEWSPREADCMDDATA> {
public:
    void Set(const UIDRef& document, int32_t count, int32_t position, int32_t option, int32_t pages, int32_t o1,
             int32_t o2, int32_t o3, const PageSize& size)
    {
        fDocument = document;
        fCount = count;
        fPosition = position;
        fPages = pages;
        fSize = size;
        (void)option, (void)o1, (void)o2, (void)o3;
    }
    friend bool operator==(const NewSpreadCmdData&, const NewSpreadCmdData&) = default;
    UIDRef fDocument;
    int32_t fCount = 1, fPosition = -1, fPages = 1;
    PageSize fSize = kPMPageSizeNeighbor;
};

// The binding of new spreads: -1 for the default (half the pages, rounded down).
class BindingLocation : public ComponentOf<BindingLocation, IID_IBINDINGLOCATION> {
public:
    void Set(int32_t binding) { fBinding = binding; }
    friend bool operator==(const BindingLocation&, const BindingLocation&) = default;
    int32_t fBinding = -1;
};

class DuplicateSpreadCmdData : public ComponentOf<DuplicateSpreadCmdData, IID_IDUPLICATESPREADCMDDATA> {
public:
    // What to copy and where: the target spread's pages take the source's size, margins and columns,
    // and its spread layers copies of the source's items (layers matched by name, made when
    // missing). A null target makes a new spread after the source in the source's document.
    void Set(const UIDRef& source, const UIDRef& target)
    {
        fSource = source;
        fTarget = target;
    }
    friend bool operator==(const DuplicateSpreadCmdData&, const DuplicateSpreadCmdData&) = default;
    UIDRef fSource, fTarget;
};

// The document's page size and, when given (above 0), its pages per spread. The command's bool
// data says whether a new-document action runs it (the default): then the preferences change but
// the spreads there are stay as they are. Without it, one page per spread lays every spread of the
// document out one page wide.
class DocSetupCmdData : public ComponentOf<DocSetupCmdData, IID_IDOCSETUPCMDDATA> {
public:
    void Set(const UIDRef& document, const PageSize& size, int32_t pagesPerSpread = 0)
    {
        fDocument = document;
        fSize = size;
        fPagesPerSpread = pagesPerSpread;
    }
    friend bool operator==(const DocSetupCmdData&, const DocSetupCmdData&) = default;
    UIDRef fDocument;
    PageSize fSize;
    int32_t fPagesPerSpread = 0;  // 0: unchanged
};

class PageColumnsCmdData : public ComponentOf<PageColumnsCmdData, IID_IPAGECOLUMNSCMDDATA> {
public:
    void Set(const std::vector<double>& edges, bool stacked, int32_t option1, int32_t option2)
    {
        fEdges = edges;
        fStacked = stacked;
        (void)option1, (void)option2;
    }
    friend bool operator==(const PageColumnsCmdData&, const PageColumnsCmdData&) = default;
    std::vector<double> fEdges;
    bool fStacked = false;
};

// Section settings: the document, the start page, its number, the prefix, the marker, the
// numbering style, two options, and whether numbering continues from the section before.
class SectionCmdData : public ComponentOf<SectionCmdData, IID_ISECTIONCMDDATA> {
public:
    void Set(const UIDRef& document, UID startPage, int32_t startNumber, const std::u16string& prefix,
             const std::u16string& marker, int32_t style, int32_t option1, int32_t option2)
    {
        fDocument = document;
        fStartPage = startPage;
        fStartNumber = startNumber;
        fPrefix = prefix;
        fMarker = marker;
        fStyle = style;
        (void)option1, (void)option2;
    }
    void SetContinueNumbering(bool on) { fContinue = on; }
    friend bool operator==(const SectionCmdData&, const SectionCmdData&) = default;
    UIDRef fDocument;
    UID fStartPage = kInvalidUID;
    int32_t fStartNumber = 1;
    std::u16string fPrefix, fMarker;
    int32_t fStyle = 0;
    bool fContinue = false;
};

// Copies of the items of the list onto a target (a spread layer or a group), moved by the offset
// (pasteboard points). The copies keep their place relative to their spread.
class CopyCmdData : public ComponentOf<CopyCmdData, IID_ICOPYCMDDATA> {
public:
    void Set(Command* command, UIDList* items, const UIDRef& target, const DataExchangeHandler* handler)
    {
        (void)command;
        fItems = items ? *items : UIDList();
        delete items;  // the data takes the list over
        fTarget = target;
        fHandler = handler != nullptr;
    }
    void SetOffset(const PMPoint& offset) { fOffset = offset; }
    friend bool operator==(const CopyCmdData&, const CopyCmdData&) = default;
    UIDList fItems;
    UIDRef fTarget;
    bool fHandler = false;
    PMPoint fOffset;
};

// New bounds for the items (one rectangle for all, or one each), in a coordinate space, as path
// bounds (1) or outer stroke bounds (0).
class BoundsCmdData : public ComponentOf<BoundsCmdData, IID_IBOUNDSCMDDATA> {
public:
    void Set(const std::vector<PMRect>& rects, const CoordinateSpace& space, int32_t boundsKind)
    {
        fRects = rects;
        fSpace = space;
        fBoundsKind = boundsKind;
    }
    friend bool operator==(const BoundsCmdData&, const BoundsCmdData&) = default;
    std::vector<PMRect> fRects;
    CoordinateSpace fSpace;
    int32_t fBoundsKind = 1;
};

// A transform of the items: the matrix applied about the reference point, in pasteboard (kind 0)
// or parent (kind 1) coordinates. The last value is the host's.
class TransformCmdData : public ComponentOf<TransformCmdData, IID_ITRANSFORMCMDDATA> {
public:
    void Set(const CoordinateSpace& space, const PMPoint& referencePoint, const PMMatrix& matrix, int32_t mode = 2)
    {
        fSpace = space;
        fReference = referencePoint;
        fMatrix = matrix;
        fMode = mode;
    }
    friend bool operator==(const TransformCmdData&, const TransformCmdData&) = default;
    CoordinateSpace fSpace;
    PMPoint fReference;
    PMMatrix fMatrix;
    int32_t fMode = 2;
};

// A new page item: an empty frame (spline) with its bounds in the parent's coordinates, or a
// group, button or multi-state object made of the command's items (which share one parent).
class NewPageItemCmdData : public ComponentOf<NewPageItemCmdData, IID_INEWPAGEITEMCMDDATA> {
public:
    void Set(ClassID itemClass, const UIDRef& parent, const PMRect& bounds, int32_t pathKind = 2)
    {
        fClass = itemClass;
        fParent = parent;
        fBounds = bounds;
        fPathKind = pathKind;
    }
    friend bool operator==(const NewPageItemCmdData&, const NewPageItemCmdData&) = default;
    ClassID fClass = kSplineItemBoss;
    UIDRef fParent;
    PMRect fBounds;
    int32_t fPathKind = 2;
};

// ---- Page item operations, for commands (they run inside one) ----

class PageItemOps {
public:
    // An empty frame in the parent (at the front), its bounds in the parent's coordinates; without
    // a parent (kInvalidUID) a frame that belongs to nothing yet (an inline object takes it).
    static UID createSpline(Database& db, UID parent, const PMRect& bounds, int32_t pathKind = 2);
    // Deletes an item and everything below it; the delete hooks see every object before it goes.
    static void deleteItem(Database& db, UID item);
    using DeleteHook = std::function<void(Database& db, UID object)>;
    static void addDeleteHook(DeleteHook hook);
    // Whether the item may change: its layer is unlocked (and, for position changes, neither it
    // nor a group above it is position-locked). The text names the fault.
    static bool mayChange(const Database& db, UID item, bool position, std::u16string& why);
    // Copies of the items (in their stacking order) into the target parent of another or the same
    // document, with fresh UIDs, every component copied; swatches mapped by name (made when
    // missing); each copy keeps its place relative to its spread, then moves by the offset.
    static std::vector<UID> copyItems(Database& source, const std::vector<UID>& items, Database& target,
                                      UID targetParent, const PMPoint& offset);
    // Hooks run for every object copied (text engines copy what hangs below their frames).
    using CopyHook = std::function<void(Database& source, UID from, Database& target, UID to)>;
    static void addCopyHook(CopyHook hook);
    // Hooks run once the copies of one copyItems or copyTree are all made.
    using CopyDoneHook = std::function<void(Database& source, Database& target)>;
    static void addCopyDoneHook(CopyDoneHook hook);
    // A copy of an object and everything below it under a parent (kInvalidUID: none), components
    // copied, swatches mapped, the copy hooks run; the parent's children are not changed.
    static UID copyTree(Database& source, UID item, Database& target, UID parent);
    // The swatch of the target named like the source's swatch, made when missing.
    static UID mapSwatch(Database& source, UID swatch, Database& target);
};

} // namespace host
