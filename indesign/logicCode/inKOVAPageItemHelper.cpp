/*
 * Answers questions about one host page item and changes it through host commands: bounds, locks,
 * page, colour, copies and placement tag. Many methods check for the null reference and then work
 * on fItem, some by handing it to a static counterpart that takes any reference. setPageItemIDData
 * replaces fItem and releaseForDestroy clears it, after which those methods return their empty
 * result. Locations are read in pasteboard coordinates. Placement data is found by going down the
 * page items to a structure reference and then up through the parent elements.
 */
#include "inKOVAPageItemHelper.h"

#include <cmath>
#include <vector>

#include "IinKOVASplitSettings.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/HostIDs.h"
#include "host/LayoutCommands.h"
#include "host/LayoutEngine.h"
#include "host/LayoutUtils.h"
#include "host/TableLayout.h"
#include "host/Structure.h"
#include "host/TextFrames.h"
#include "host/WideString.h"
#include "inKOVACompatUtils.h"
#include "inKOVALogicID.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemDataPersist.h"
#include "inKOVAPageItemTableIterator.h"
#include "inKOVAStringUtils.h"

namespace {

// Edges within this distance of a point still hold it.
constexpr double kEdgeTolerance = 1e-8;
// A copy this close to its source is left where the host pasted it.
constexpr double kDuplicateTolerance = 0.0001;

// The one empty page item data of the process, for frames that carry none.
const goxKOVAPageItemDataHolder& emptyPageItemData()
{
    // getKOVAPageItemData returns a reference, so its empty answer needs an object that outlives
    // the call.
    static const goxKOVAPageItemDataHolder empty;
    return empty;
}

const host::Hierarchy* queryHierarchy(const host::UIDRef& item)
{
    const host::Database* db = item.GetDataBase();
    return db ? db->query<host::Hierarchy>(item.GetUID()) : nullptr;
}

const host::PageItemTypeUtils* queryPageTypeUtils()
{
    const host::PageItemTypeUtils* utils = host::QueryUtils<host::PageItemTypeUtils>();
    if (!utils)
        goxAssert::method(GOX_SITE, "pageTypeUtils");
    return utils;
}

// A set-bounding-box command with its one rectangle in the space, as path bounds, on the item.
bool processSetBounds(const host::UIDRef& item, const host::PMRect& bounds, const host::CoordinateSpace& space)
{
    std::unique_ptr<host::Command> setBBCmd = host::CmdUtils::CreateCommand(host::kSetBoundingBoxCmdBoss);
    if (!setBBCmd) {
        goxAssert::method(GOX_SITE, "setBBCmd");
        return false;
    }
    host::BoundsCmdData* setBBCmdData = setBBCmd->query<host::BoundsCmdData>();
    if (!setBBCmdData) {
        goxAssert::method(GOX_SITE, "setBBCmdData");
        return false;
    }
    setBBCmdData->Set({bounds}, space, inKOVACompatUtils::getPathBoundsKind());
    setBBCmd->SetItemList(host::UIDList(item));
    return inKOVALogicUtils::processCommand(setBBCmd.get());
}

} // namespace

bool inKOVAPageItemHelper::isNull() const
{
    return fItem == host::UIDRef::gNull;
}

// Two helpers are equal when they refer to the same item, even as separate objects. The database
// is compared too, because a UID identifies an item only within its own database. A null pointer
// or another kind of helper compares unequal.
bool inKOVAPageItemHelper::equals(const goxPageItemHelper* other) const
{
    const auto* helper = dynamic_cast<const inKOVAPageItemHelper*>(other);
    return helper && helper->fItem.GetUID() == fItem.GetUID() && helper->fItem.GetDataBase() == fItem.GetDataBase();
}

// For a text frame, being inside the box is not enough: the point must also miss the tables and
// inline items in its text. Other items are decided by the box alone.
bool inKOVAPageItemHelper::isInItemBox(double x, double y) const
{
    if (isNull())
        return false;
    const host::PMRect r = getLocation();
    // With a right edge at 100, an x of 100.000000005 still counts as inside, which absorbs
    // rounding from coordinate conversions.
    if (!(r.left - kEdgeTolerance <= x && x <= r.right + kEdgeTolerance && r.top - kEdgeTolerance <= y &&
          y <= r.bottom + kEdgeTolerance))
        return false;
    if (!isTextItem())
        return true;
    // A point over one of the text frame's tables or inline items belongs to that item.
    const goxPageItemFilter filter(true, true, true, true, true, true, true, false, false, false);
    inKOVAPageItemTableIterator children(filter);
    children.setParentTextItem(fItem);
    while (children.hasNext()) {
        const host::UIDRef child = children.getCurrent();
        // A table is tested against its laid-out frames, while any other child is asked through
        // its own page item. A child for which no page item can be made does not claim the point.
        if (inKOVAPageItemHelper(child).isTableItem()) {
            if (tableContains(child, x, y))
                return false;
            continue;
        }
        std::unique_ptr<goxPageItem> item = children.get();
        if (item && item->isInItemBox(x, y))
            return false;
    }
    return true;
}

// Accepts a table model, which is tested through the parts of its layout, or a single table frame.
// The parts are tested one by one, so a point in the gap between two parts of a broken table is
// not over the table.
bool inKOVAPageItemHelper::tableContains(const host::UIDRef& table, double x, double y)
{
    const host::Database* db = table.GetDataBase();
    if (!db)
        return false;
    std::vector<const host::TableFrame*> frames;
    if (const host::TableLayout* layout = db->query<host::TableLayout>(table.GetUID())) {
        for (const host::TableLayoutPart& part : layout->GetParts())
            frames.push_back(part.frame());
    } else {
        frames.push_back(db->query<host::TableFrame>(table.GetUID()));
    }
    for (const host::TableFrame* frame : frames) {
        if (!frame)
            continue;
        // The frame's bounds are in its own inner coordinates and must be brought to the
        // pasteboard, where x and y are measured.
        const host::PMRect b = frame->GetInnerToPasteboardMatrix().transform(frame->GetBounds());
        if (b.left - kEdgeTolerance <= x && x <= b.right + kEdgeTolerance && b.top - kEdgeTolerance <= y &&
            y <= b.bottom + kEdgeTolerance)
            return true;
    }
    return false;
}

void inKOVAPageItemHelper::setPageItemIDData(const goxPageItemIDData& id)
{
    fItem = inKOVALogicUtils::getUIDRef(id);
}

std::wstring inKOVAPageItemHelper::getLayerName() const
{
    return getLayerName(fItem);
}

// Returns true even for a null item, whose four values come from a default rectangle; callers
// cannot use the result to detect a missing item.
bool inKOVAPageItemHelper::getLocation(double& left, double& top, double& right, double& bottom) const
{
    const host::PMRect r = getLocation();
    left = r.left;
    top = r.top;
    right = r.right;
    bottom = r.bottom;
    return true;
}

const goxKOVAPageItemDataHolder& inKOVAPageItemHelper::getKOVAPageItemData() const
{
    if (isNull())
        return emptyPageItemData();
    const host::Database* db = fItem.GetDataBase();
    const IinKOVAPageItemData* itemData = db ? db->query<IinKOVAPageItemData>(fItem.GetUID()) : nullptr;
    if (!itemData) {
        goxAssert::method(GOX_SITE, "itemData");
        return emptyPageItemData();
    }
    return itemData->getData();
}

void inKOVAPageItemHelper::setKOVAPageItemData(const goxKOVAPageItemDataHolder& data)
{
    // Compared through the virtual getter, so that derived helpers compare with their own data.
    if (isNull() || data == getKOVAPageItemData())
        return;
    std::unique_ptr<host::Command> setDataCmd = host::CmdUtils::CreateCommand(kinKOVASetPageItemDataCmdBoss);
    if (!setDataCmd) {
        goxAssert::method(GOX_SITE, "setDataCmd");
        return;
    }
    IinKOVAPageItemData* setData = setDataCmd->query<IinKOVAPageItemData>();
    if (!setData) {
        goxAssert::method(GOX_SITE, "setData");
        return;
    }
    // The data is placed in the command, and the item changes only when that command is processed.
    setData->setData(data);
    setDataCmd->SetItemList(host::UIDList(fItem));
    inKOVALogicUtils::processCommand(setDataCmd.get());
}

bool inKOVAPageItemHelper::move(double dx, double dy)
{
    return move(fItem, dx, dy, false);
}

// The reference is given up before the deletion, so a second call finds a null item and does
// nothing.
void inKOVAPageItemHelper::destroy()
{
    const host::UIDRef item = releaseForDestroy();
    if (item != host::UIDRef::gNull)
        deleteItems(host::UIDList(item));
}

// Detaches the helper and returns the item still to be deleted, or the null reference if there was
// none. The deletion is left to the caller, who can gather several items into one deleteItems
// list.
host::UIDRef inKOVAPageItemHelper::releaseForDestroy()
{
    if (isNull())
        return host::UIDRef::gNull;
    // The split settings belong to the item, so they have to be reset while it still exists.
    if (const IinKOVASplitSettings* split = IinKOVASplitSettings::query(fItem))
        split->resetSplitSettings();
    // Copied first, because fItem is cleared before the reference is returned.
    const host::UIDRef item = fItem;
    fItem = host::UIDRef::gNull;
    return item;
}

bool inKOVAPageItemHelper::deleteItems(const host::UIDList& items)
{
    std::unique_ptr<host::Command> deleteCmd = host::CmdUtils::CreateCommand(host::kDeleteCmdBoss);
    if (!deleteCmd) {
        goxAssert::method(GOX_SITE, "deleteCmd");
        return false;
    }
    deleteCmd->SetItemList(items);
    return inKOVALogicUtils::processCommand(deleteCmd.get());
}

bool inKOVAPageItemHelper::existsInDatabase()
{
    const host::Database* db = fItem.GetDataBase();
    if (isNull() || !db || fItem.GetUID() == host::kInvalidUID)
        return false;
    // A helper can keep its reference after the item was deleted elsewhere; a UID without a class
    // shows that the item is gone.
    return db->GetClass(fItem.GetUID()) != host::kInvalidClass;
}

// Takes the new bottom in pasteboard coordinates and returns the previous one, or 0.0 when the
// item is null or has no geometry. The top stays in place, so the height changes.
double inKOVAPageItemHelper::setBottom(double bottom)
{
    if (isNull())
        return 0.0;
    const host::Database* db = fItem.GetDataBase();
    const host::Geometry* itemGeom = db ? db->query<host::Geometry>(fItem.GetUID()) : nullptr;
    if (!itemGeom) {
        goxAssert::method(GOX_SITE, "itemGeom");
        return 0.0;
    }
    const host::PMRect inner = itemGeom->GetBoundingBox();
    host::PMRect pasteboard = inner;
    inKOVACompatUtils::InnerToPasteboard(fItem, pasteboard);
    // An edge already in place issues no command.
    if (pasteboard.bottom == bottom)
        return bottom;
    // The two spaces are taken to differ by a translation only.
    const host::PMRect changed{inner.left, inner.top, inner.right, bottom + inner.top - pasteboard.top};
    // The difference between the two tops carries the requested bottom into inner space. With an
    // inner top of 0 and a pasteboard top of 100, a bottom of 250 becomes 150.
    processSetBounds(fItem, changed, inKOVACompatUtils::getInnerCoordinateSpace());
    return pasteboard.bottom;
}

// Returns the previous top, or 0.0 for a null item. Only the top edge is altered in the rectangle,
// so this asks for a new height, not a move: for an item from 100 to 300, setTop(150) requests 150
// to 300 and returns 100.
double inKOVAPageItemHelper::setTop(double top)
{
    if (isNull())
        return 0.0;
    host::PMRect r = getLocation(fItem);
    if (r.top == top)
        return top;
    const double previous = r.top;
    r.top = top;
    setLocation(r);
    return previous;
}

// The width is not changed here; the request is silently ignored.
void inKOVAPageItemHelper::setWidth(double) {}

// The clone refers to the same host item, so changes through either helper show in both. duplicate
// is the method that makes a second item.
std::unique_ptr<goxPageItemHelper> inKOVAPageItemHelper::clone() const
{
    return std::make_unique<inKOVAPageItemHelper>(fItem);
}

bool inKOVAPageItemHelper::isGroupItem(int flags) const
{
    if (isNull())
        return false;
    const host::PageItemTypeUtils* pageTypeUtils = queryPageTypeUtils();
    if (!pageTypeUtils)
        return false;
    if (pageTypeUtils->IsGroup(fItem))
        return true;
    // Bit 1 of flags limits the answer to real host groups: with flags 1 a frame around groups is
    // not a group, with flags 0 it can be.
    if (isTableItem() || (flags & 1))
        return false;
    // A frame all of whose children are groups counts as one.
    const host::Hierarchy* hier = queryHierarchy(fItem);
    if (!hier) {
        goxAssert::method(GOX_SITE, "hier");
        return false;
    }
    // A frame without children would pass the loop below untested, so it is refused here.
    if (hier->GetChildCount() == 0)
        return false;
    // The children are asked with flags 0 whatever the caller passed, so frames nested around
    // groups are accepted at any depth.
    for (int32_t i = 0; i < hier->GetChildCount(); ++i)
        if (!inKOVAPageItemHelper(host::UIDRef(fItem.GetDataBase(), hier->GetChildUID(i))).isGroupItem(0))
            return false;
    return true;
}

bool inKOVAPageItemHelper::isMultiStateObject() const
{
    if (isNull())
        return false;
    const host::PageItemTypeUtils* pageTypeUtils = queryPageTypeUtils();
    return pageTypeUtils && pageTypeUtils->IsMultiStateObject(fItem) == 1;
}

bool inKOVAPageItemHelper::isButton() const
{
    if (isNull())
        return false;
    const host::PageItemTypeUtils* pageTypeUtils = queryPageTypeUtils();
    return pageTypeUtils && pageTypeUtils->IsButton(fItem) == 1;
}

// Carries the split and fit-to-height choices stored in the item's data over to its split
// settings. Items that cannot be moved are left alone, so a locked item keeps its settings.
void inKOVAPageItemHelper::adjust()
{
    if (isNull())
        return;
    const IinKOVASplitSettings* split = IinKOVASplitSettings::query(fItem);
    if (!split || !canMove())
        return;
    const goxKOVAPageItemDataHolder& data = getKOVAPageItemData();
    split->setSplitSettings(data.getCanSplit() != 0, data.fitHeightToContent);
}

// Looks only at the lock of the layer; position locks are the concern of canMove. An item with no
// layer counts as not modifiable.
bool inKOVAPageItemHelper::canModify() const
{
    const host::SpreadLayer* layer = querySpreadLayer(fItem);
    return layer && !layer->IsLocked();
}

// The item may move when neither it nor any ancestor is locked in position. If the item's own lock
// data or hierarchy is missing, the answer is false.
bool inKOVAPageItemHelper::canMove() const
{
    if (isNull())
        return false;
    const host::Database* db = fItem.GetDataBase();
    const host::LockPosition* lockPosition = db ? db->query<host::LockPosition>(fItem.GetUID()) : nullptr;
    if (!lockPosition) {
        goxAssert::method(GOX_SITE, "lockPosition");
        return false;
    }
    if (lockPosition->IsLocked() == 1)
        return false;
    const host::Hierarchy* hier = queryHierarchy(fItem);
    if (!hier) {
        goxAssert::method(GOX_SITE, "hier");
        return false;
    }
    // Every ancestor's position lock counts; a damaged tree cannot make the walk run longer than
    // the database.
    for (size_t steps = 0; hier && hier->GetParentUID() != host::kInvalidUID && steps <= db->objectCount(); ++steps) {
        const host::UID parent = hier->GetParentUID();
        // Unlike the item itself, an ancestor without lock data does not prevent the move; the
        // walk just goes on to the next parent.
        const host::LockPosition* parentLock = db->query<host::LockPosition>(parent);
        if (parentLock && parentLock->IsLocked() != 0)
            return false;
        hier = db->query<host::Hierarchy>(parent);
    }
    return true;
}

// Returns the page's index in the document's page list, or -1 when the item is null, a needed host
// object is missing or no page owns the item.
int inKOVAPageItemHelper::getPageIndex() const
{
    if (isNull())
        return -1;
    const host::Hierarchy* hier = queryHierarchy(fItem);
    if (!hier) {
        goxAssert::method(GOX_SITE, "hier");
        return -1;
    }
    const host::LayoutUtils* layoutUtils = host::QueryUtils<host::LayoutUtils>();
    if (!layoutUtils) {
        goxAssert::method(GOX_SITE, "layoutUtils");
        return -1;
    }
    const host::UID page = layoutUtils->GetOwnerPageUID(hier, 1);
    if (page == host::kInvalidUID)
        return -1;
    const host::UIDRef document = inKOVALogicUtils::getDocumentUIDRef(fItem);
    const host::PageList* pageList =
        document.GetDataBase() ? document.GetDataBase()->query<host::PageList>(document.GetUID()) : nullptr;
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return -1;
    }
    return pageList->GetPageIndex(page);
}

int inKOVAPageItemHelper::getSpreadNumber() const
{
    if (isNull())
        return -1;
    // The hierarchy serves only as a check here; the spread itself is found from the item's UID.
    if (!queryHierarchy(fItem)) {
        goxAssert::method(GOX_SITE, "hier");
        return -1;
    }
    const host::DocumentData* doc = inKOVALogicUtils::queryDocument(fItem);
    if (!doc) {
        goxAssert::method(GOX_SITE, "doc");
        return -1;
    }
    const host::Database* db = fItem.GetDataBase();
    // The spread list is read from the root object of the database, not from the item.
    const host::SpreadList* spreadList = db->query<host::SpreadList>(db->GetRootUID());
    if (!spreadList) {
        goxAssert::method(GOX_SITE, "spreadList");
        return -1;
    }
    return spreadList->GetSpreadIndex(host::LayoutEngine::spreadOfItem(*db, fItem.GetUID()));
}

// Copies the item within its own parent and returns a page item for the copy, moved onto the
// source if the host pasted it elsewhere. A null result means that no single usable copy was
// obtained.
std::unique_ptr<goxPageItem> inKOVAPageItemHelper::duplicate() const
{
    if (isNull())
        return nullptr;
    const host::Hierarchy* hier = queryHierarchy(fItem);
    if (!hier) {
        goxAssert::method(GOX_SITE, "hier");
        return nullptr;
    }
    std::unique_ptr<host::DataExchangeHandler> dataExchangeHandler =
        host::CreateObject<host::DataExchangeHandler>(host::kDataExchangeHandlerBoss);
    if (!dataExchangeHandler) {
        goxAssert::method(GOX_SITE, "dataExchangeHandler");
        return nullptr;
    }
    std::unique_ptr<host::Command> copyCmd = host::CmdUtils::CreateCommand(host::kCopyCmdBoss);
    if (!copyCmd) {
        goxAssert::method(GOX_SITE, "copyCmd");
        return nullptr;
    }
    host::CopyCmdData* copyCmdData = copyCmd->query<host::CopyCmdData>();
    if (!copyCmdData) {
        goxAssert::method(GOX_SITE, "copyCmdData");
        return nullptr;
    }
    // The copy lands in the source's own parent (its spread layer or group); the data takes the
    // list over.
    copyCmdData->Set(copyCmd.get(), new host::UIDList(fItem),
                     host::UIDRef(fItem.GetDataBase(), hier->GetParentUID()), dataExchangeHandler.get());
    if (!inKOVALogicUtils::processCommand(copyCmd.get()))
        return nullptr;
    // After processing, the command's item list names the new items, not the source.
    const host::UIDList& copies = copyCmd->GetItemList();
    if (copies.size() != 1) {
        goxLogMessage::error(GOX_SITE, "Wrong number of items created for a duplicate %d", static_cast<int>(copies.size()));
        return nullptr;
    }
    std::unique_ptr<goxPageItem> copy = inKOVALogicUtils::createPageItem(copies.GetRef(0));
    if (!copy)
        return nullptr;
    double left = 0, top = 0, right = 0, bottom = 0;
    double copyLeft = 0, copyTop = 0, copyRight = 0, copyBottom = 0;
    // If either location cannot be read, the copy is still returned, at the place where the host
    // put it.
    if (getLocation(left, top, right, bottom) && copy->getLocation(copyLeft, copyTop, copyRight, copyBottom, false, false)) {
        // The offset leads from the copy back to the source: a source at left 50 and a copy at 62
        // give a dx of -12.
        const double dx = left - copyLeft;
        const double dy = top - copyTop;
        if (std::fabs(dx) > kDuplicateTolerance || std::fabs(dy) > kDuplicateTolerance)
            copy->move(dx, dy);
    }
    return copy;
}

bool inKOVAPageItemHelper::isRectangularBox() const
{
    if (isNull())
        return false;
    const host::Database* db = fItem.GetDataBase();
    if (!db || !db->query<host::PathGeometry>(fItem.GetUID())) {
        goxAssert::method(GOX_SITE, "pathGeo");
        return false;
    }
    const host::PathUtils* pathUtils = host::QueryUtils<host::PathUtils>();
    if (!pathUtils) {
        goxAssert::method(GOX_SITE, "pathUtils");
        return false;
    }
    const int32_t shape = pathUtils->GetPathShape(fItem);
    // Rounded corners still count as rectangular; every other path shape does not.
    return shape == host::PathGeometry::kRectangle || shape == host::PathGeometry::kRoundedRectangle;
}

goxKOVAPlaceDataHolder inKOVAPageItemHelper::getPlaceDataHolder() const
{
    return isNull() ? goxKOVAPlaceDataHolder() : getPlaceDataHolder(fItem);
}

// False means that the item is null or that no placement element was found for it.
bool inKOVAPageItemHelper::setPlaceDataHolder(const goxKOVAPlaceDataHolder& data)
{
    return !isNull() && setPlaceDataHolder(fItem, data);
}

// Searches depth first: the item's own valid reference wins, otherwise the first one found among
// its children. When none is valid the item's own data is returned, which may be null or hold an
// invalid reference, so callers must test both.
const host::XMLReferenceData* inKOVAPageItemHelper::queryXMLReferenceData(const host::UIDRef& item,
                                                                         std::set<host::UID>& visited)
{
    // An item already visited ends the search, so a hierarchy that loops back on itself cannot
    // recurse for ever.
    if (!visited.insert(item.GetUID()).second)
        return nullptr;
    const host::XMLUtils* xmlUtils = host::QueryUtils<host::XMLUtils>();
    const host::XMLReferenceData* own = xmlUtils ? xmlUtils->QueryXMLReferenceData(item, false) : nullptr;
    if (own && !(own->GetReference() == host::kInvalidXMLReference))
        return own;
    const host::Hierarchy* itemHier = queryHierarchy(item);
    if (!itemHier) {
        goxAssert::method(GOX_SITE, "itemHier");
        return own;
    }
    for (int32_t i = 0; i < itemHier->GetChildCount(); ++i) {
        const host::XMLReferenceData* child =
            queryXMLReferenceData(host::UIDRef(item.GetDataBase(), itemHier->GetChildUID(i)), visited);
        // The recursive call may return data whose reference is invalid, so a pointer that is not
        // null does not yet mean a match.
        if (child && !(child->GetReference() == host::kInvalidXMLReference))
            return child;
    }
    return own;
}

// Finds the placement element of an item. A tag on a child of the item is enough to start from,
// because the walk then climbs through the parent elements.
const host::XMLElement* inKOVAPageItemHelper::findXMLElement(const host::UIDRef& item)
{
    std::set<host::UID> visited;
    const host::XMLReferenceData* data = item.GetDataBase() ? queryXMLReferenceData(item, visited) : nullptr;
    if (!data || data->GetReference() == host::kInvalidXMLReference) {
        goxLogMessage::debug(GOX_SITE, "Can't find valid XML Reference on frame");
        return nullptr;
    }
    const host::XMLElement* elem = data->GetReference().Instantiate();
    if (!elem) {
        goxAssert::method(GOX_SITE, "elem");
        return nullptr;
    }
    // Members may carry the place tag too: the outermost one is the placement's.
    const std::wstring placeTag = goxKOVAPlaceDataHolder::getTagName();
    const host::XMLElement* found = nullptr;
    while (elem) {
        // The walk goes on after a match, so an outer match replaces an inner one: for a placement
        // element inside another, the outer element is returned.
        if (inKOVAStringUtils::toStdWstring(host::WideString(elem->GetTagString())) == placeTag)
            found = elem;
        const host::XMLReference parent = elem->GetParent();
        if (parent == host::kInvalidXMLReference)
            break;
        elem = parent.Instantiate();
        // A broken parent chain gives null even when a match was already found, since a further
        // one higher up could no longer be ruled out.
        if (!elem) {
            goxAssert::method(GOX_SITE, "elem");
            return nullptr;
        }
    }
    return found;
}

// An item without a placement element gives a default holder rather than an error.
goxKOVAPlaceDataHolder inKOVAPageItemHelper::getPlaceDataHolder(const host::UIDRef& item)
{
    const host::XMLElement* element = findXMLElement(item);
    return element ? goxKOVAPlaceDataHolder(inKOVALogicUtils::makeElement(*element)) : goxKOVAPlaceDataHolder();
}

// Updates the attributes of an element that already exists and never creates one. True tells that
// the element was found and handed over for writing.
bool inKOVAPageItemHelper::setPlaceDataHolder(const host::UIDRef& item, const goxKOVAPlaceDataHolder& data)
{
    const host::XMLElement* element = findXMLElement(item);
    if (!element)
        return false;
    inKOVALogicUtils::setElementAttributes(element, data.toXMLElement());
    return true;
}

// Sets the colour and the tint with separate commands, so either can take effect without the
// other. An unknown colour name leaves the present colour in place.
void inKOVAPageItemHelper::setFillColour(const std::wstring& colourName, double tint)
{
    if (isNull())
        return;
    const host::SwatchUtils* swatchUtils = host::QueryUtils<host::SwatchUtils>();
    const host::GraphicAttrUtils* graphicAttrUtils = host::QueryUtils<host::GraphicAttrUtils>();
    if (!swatchUtils || !graphicAttrUtils) {
        goxAssert::method(GOX_SITE, swatchUtils ? "graphicAttrUtils" : "swatchUtils");
        return;
    }
    // Both commands are created with a pointer to this list, so it is kept alive until they have
    // been processed.
    const host::UIDList items(fItem);
    const host::UID swatch = swatchUtils->FindSwatch(fItem.GetDataBase(), inKOVAStringUtils::toPMString(colourName).text());
    if (swatch != host::kInvalidUID) {
        std::unique_ptr<host::Command> colourCmd = graphicAttrUtils->CreateFillColorCommand(swatch, &items, true, true);
        inKOVALogicUtils::processCommand(colourCmd.get());
    }
    // A tint of exactly 100 changes nothing; a name without a swatch still gets the tint.
    if (tint != 100.0) {
        std::unique_ptr<host::Command> tintCmd = graphicAttrUtils->CreateFillTintCommand(tint, &items, true, true);
        inKOVALogicUtils::processCommand(tintCmd.get());
    }
}

host::PMRect inKOVAPageItemHelper::getLocation() const
{
    return getLocation(fItem);
}

host::UIDRef inKOVAPageItemHelper::getFrameUIDRef() const
{
    return fItem;
}

// The host's own text frame test is not sufficient: a child must also hold a multi-column text
// frame. As a first child any such frame is accepted, while later ones must meet the column
// condition below.
bool inKOVAPageItemHelper::isTextItem() const
{
    if (isNull())
        return false;
    const host::PageItemTypeUtils* pageTypeUtils = queryPageTypeUtils();
    if (!pageTypeUtils || !pageTypeUtils->IsTextFrame(fItem))
        return false;
    const host::Hierarchy* itemHier = queryHierarchy(fItem);
    if (!itemHier) {
        goxAssert::method(GOX_SITE, "itemHier");
        return false;
    }
    const host::Database* db = fItem.GetDataBase();
    for (int32_t i = 0; i < itemHier->GetChildCount(); ++i) {
        const host::Hierarchy* multiHier = itemHier->QueryChild(i);
        if (!multiHier) {
            goxAssert::method(GOX_SITE, "multiHier");
            return false;
        }
        const host::MultiColumnTextFrame* textFrame = db->query<host::MultiColumnTextFrame>(multiHier->GetUID());
        if (i == 0 && textFrame)
            return true;
        if (textFrame) {
            // A later text child counts when it reports more than one column frame.
            const int32_t first = textFrame->GetFirstFrameIndex();
            // The indexes are inclusive: first 2 and last 3 make two columns and count, while
            // first 2 and last 2 make one and do not. A negative first index means the frame is
            // not counted.
            if (first >= 0 && textFrame->GetLastFrameIndex() - first + 1 > 1)
                return true;
        } else if (i == 0) {
            // Only a warning, because a later child may still prove to be text.
            goxLogMessage::warning(GOX_SITE, "IsTextFrame, but doesn't have the correct child type");
        }
    }
    return false;
}

bool inKOVAPageItemHelper::isAssetItem() const
{
    const host::Database* db = fItem.GetDataBase();
    // The presence of graphic frame data alone decides; its contents are not read.
    return !isNull() && db && db->find(fItem.GetUID(), host::IID_IGRAPHICFRAMEDATA);
}

// True both for a whole table, known by its model, and for a single frame of a table, so callers
// that need one of the two must tell them apart themselves.
bool inKOVAPageItemHelper::isTableItem() const
{
    const host::Database* db = fItem.GetDataBase();
    return !isNull() && db &&
           (db->find(fItem.GetUID(), host::IID_ITABLEMODEL) || db->find(fItem.GetUID(), host::IID_ITABLEFRAME));
}

// Takes the rectangle in pasteboard coordinates. The result is false for a null item or when the
// command could not be created or processed.
bool inKOVAPageItemHelper::setLocation(const host::PMRect& bounds)
{
    if (isNull())
        return false;
    return processSetBounds(fItem, bounds, inKOVACompatUtils::getPasteboardCoordinateSpace());
}

// The bounds reach to the outer edge of the stroke, so a stroked item reports a larger box than
// its path. A null item gives a default rectangle.
host::PMRect inKOVAPageItemHelper::getLocation(const host::UIDRef& item)
{
    if (item == host::UIDRef::gNull)
        return host::PMRect();
    const host::BoundsUtils* boundsUtils = host::QueryUtils<host::BoundsUtils>();
    if (!boundsUtils) {
        goxAssert::method(GOX_SITE, "boundsUtils");
        return host::PMRect();
    }
    return boundsUtils->GetBounds(item, inKOVACompatUtils::getPasteboardCoordinateSpace(),
                                  host::BoundsUtils::kOuterStrokeBounds);
}

bool inKOVAPageItemHelper::move(const host::UIDRef& item, double dx, double dy, bool inParentSpace)
{
    if (item == host::UIDRef::gNull)
        return false;
    std::unique_ptr<host::Command> moveRelCmd = createMoveCommand(host::UIDList(item), dx, dy, inParentSpace);
    return moveRelCmd && inKOVALogicUtils::processCommand(moveRelCmd.get());
}

// Builds the move for a whole list of items but does not process it; the caller does that and must
// allow for null.
std::unique_ptr<host::Command> inKOVAPageItemHelper::createMoveCommand(const host::UIDList& items, double dx, double dy,
                                                                       bool inParentSpace)
{
    std::unique_ptr<host::Command> moveRelCmd = host::CmdUtils::CreateCommand(host::kTransformPageItemsCmdBoss);
    if (!moveRelCmd) {
        goxAssert::method(GOX_SITE, "moveRelCmd");
        return nullptr;
    }
    host::TransformCmdData* moveRelCmdData = moveRelCmd->query<host::TransformCmdData>();
    if (!moveRelCmdData) {
        goxAssert::method(GOX_SITE, "moveRelCmdData");
        return nullptr;
    }
    const host::CoordinateSpace space{inParentSpace ? 1 : 0, host::PMMatrix()};
    // The matrix is a pure translation: with dx 5 and dy -3, the point (10, 20) goes to (15, 17).
    // Nothing is scaled or turned, so the origin passed as reference point does not affect the
    // outcome.
    moveRelCmdData->Set(space, host::PMPoint(), host::PMMatrix{1, 0, 0, 1, dx, dy}, 2);
    moveRelCmd->SetItemList(items);
    return moveRelCmd;
}

// Finds the spread layer that decides an item's layer name and lock. The direct lookup is tried
// first; items in text are followed to the frames of their story. Null when neither way leads to a
// layer.
const host::SpreadLayer* inKOVAPageItemHelper::querySpreadLayer(const host::UIDRef& item)
{
    if (item == host::UIDRef::gNull)
        return nullptr;
    host::Database* db = item.GetDataBase();
    const host::Hierarchy* hier = queryHierarchy(item);
    if (!hier) {
        goxAssert::method(GOX_SITE, "hier");
        return nullptr;
    }
    const host::LayerUtils* layerUtils = host::QueryUtils<host::LayerUtils>();
    if (!layerUtils) {
        goxAssert::method(GOX_SITE, "layerUtils");
        return nullptr;
    }
    if (const host::SpreadLayer* layer = db->query<host::SpreadLayer>(layerUtils->GetLayerUID(hier)))
        return layer;
    // Items that hang below text rather than below a spread layer: the layer of the text's last
    // frame. With several owned items, the last one decides.
    host::UIDList owned(db);
    hier->GetDescendents(&owned, host::IID_IOWNEDITEM, true);
    const host::SpreadLayer* candidate = nullptr;
    for (size_t i = 0; i < owned.size(); ++i) {
        const host::OwnedItem* ownedItem = db->query<host::OwnedItem>(owned[i]);
        if (!ownedItem) {
            goxAssert::method(GOX_SITE, "ownedItem");
            return nullptr;
        }
        const host::UID story = ownedItem->GetOwnerStoryUID();
        // The owner must be a real story before its frame list is read; otherwise the search is
        // abandoned without a layer.
        if (!db->find(story, host::IID_ITEXTMODEL)) {
            goxAssert::method(GOX_SITE, "textModel");
            return nullptr;
        }
        const host::FrameList* frameList = db->query<host::FrameList>(story);
        if (!frameList) {
            goxAssert::method(GOX_SITE, "frameList");
            return nullptr;
        }
        const int32_t count = frameList->GetFrameCount();
        // The last of 3 frames has index 2. The recursive call handles a frame that itself sits
        // inside other text, climbing one story at a time. A story without frames sets the
        // candidate back to null.
        candidate = count > 0 ? querySpreadLayer(host::UIDRef(db, frameList->GetNthFrameUID(count - 1))) : nullptr;
    }
    if (!candidate)
        goxAssert::method(GOX_SITE, "spreadLayer");
    return candidate;
}

// The name is empty when no layer can be found, for instance for a null item.
std::wstring inKOVAPageItemHelper::getLayerName(const host::UIDRef& item)
{
    const host::SpreadLayer* layer = querySpreadLayer(item);
    return layer ? inKOVAStringUtils::toStdWstring(host::PMString(layer->GetName()), false) : std::wstring();
}
