/*
 * Answers page item questions for a table, given either as its model or as one of its frames.
 * setUIDType finds out which of the two it is, and getModelUIDRef leads from either to the model.
 * From there one path follows the text: queryFrameList reaches the story's frame list and
 * getAnchorFrame picks the column showing the anchor, from which layer name, item data, place data
 * and the layer lock are found. The other path reads the parts of the table layout, for hit tests,
 * position locks and the model's location. Calls to move, resize or destroy the table do nothing.
 */
#include "inKOVATablePageItemHelper.h"

#include "goxLogMessage.h"
#include "host/Database.h"
#include "host/HostIDs.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/TableLayout.h"
#include "host/TextModel.h"
#include "inKOVACompatUtils.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemDataPersist.h"

namespace inKOVATablePageItemHelperImpl {

// Edges within this distance of a point still hold it.
constexpr double kEdgeTolerance = 1e-8;
const char* const kCategory = "inKOVATablePageItemHelper";

// The one empty page item data of the process, for tables whose anchor frame cannot be reached.
const goxKOVAPageItemDataHolder& emptyItemData()
{
    // A function-local static outlives the call, so getKOVAPageItemData can return it by
    // reference.
    static const goxKOVAPageItemDataHolder empty;
    return empty;
}

bool holds(const host::PMRect& r, double x, double y)
{
    return r.left - kEdgeTolerance <= x && x <= r.right + kEdgeTolerance && r.top - kEdgeTolerance <= y &&
           y <= r.bottom + kEdgeTolerance;
}

// The multi-column item (the text frame) above a column of a frame list.
host::UIDRef textFrameOfColumn(const host::UIDRef& column)
{
    host::Database* db = column.GetDataBase();
    if (!db)
        return host::UIDRef::gNull;
    // The climb starts with the column itself, so a column that carries the interface is its own
    // answer. It ends with gNull when the parents run out or an object has no hierarchy.
    for (host::UID uid = column.GetUID(); uid != host::kInvalidUID;) {
        if (db->find(uid, host::IID_IMULTICOLUMNTEXTFRAME))
            return host::UIDRef(db, uid);
        const host::Hierarchy* hier = db->query<host::Hierarchy>(uid);
        if (!hier)
            break;
        uid = hier->GetParentUID();
    }
    return host::UIDRef::gNull;
}

} // namespace inKOVATablePageItemHelperImpl

inKOVATablePageItemHelper::inKOVATablePageItemHelper(const host::UIDRef& table) : inKOVAPageItemHelper(table)
{
    setUIDType();
}

inKOVATablePageItemHelper::inKOVATablePageItemHelper(const host::UIDRef& table, const host::GridAddress& cell)
    : inKOVAPageItemHelper(table), fCell(cell)
{
    setUIDType();
}

// Sets fKind to 1 for a table model and to 2 for a table frame, the values that getModelUIDRef and
// getLocation branch on. Another class, or a reference without a database, leaves fKind as it was.
void inKOVATablePageItemHelper::setUIDType()
{
    const host::Database* db = itemRef().GetDataBase();
    if (!db)
        return;
    const host::ClassID cls = db->GetClass(itemRef().GetUID());
    if (cls == host::kTableModelBoss)
        fKind = 1;
    else if (cls == host::kTableFrameBoss)
        fKind = 2;
}

host::UIDRef inKOVATablePageItemHelper::getModelUIDRef() const
{
    if (fKind == 1)
        return itemRef();
    if (fKind == 2) {
        const host::TableFrame* tableFrame = itemRef().GetDataBase()->query<host::TableFrame>(itemRef().GetUID());
        if (!tableFrame) {
            goxAssert::method(GOX_SITE, "tableFrame");
            return host::UIDRef::gNull;
        }
        return tableFrame->GetModelRef();
    }
    return host::UIDRef::gNull;
}

// Takes each frame's text span off the anchor index until the rest falls inside a frame. With
// spans 100, 50 and 80 and an anchor at 120, the first frame leaves 20, which is below 50, so the
// result is 1. An anchor at exactly 100 also gives 1, since the comparison is strict. A frame
// without a parcel counts as span 0. An empty list gives 0 as well, so callers must check the
// frame count themselves.
int32_t inKOVATablePageItemHelper::getFrameIndex(const host::TableTextContainer& container,
                                                 const host::FrameList& frameList)
{
    int32_t remaining = container.GetAnchorTextIndex();
    goxTraceFlow::method(GOX_SITE, inKOVATablePageItemHelperImpl::kCategory, "Anchor is %d", remaining);
    const int32_t count = frameList.GetFrameCount();
    const host::Database* db = frameList.GetDataBase();
    for (int32_t i = 0; i < count; ++i) {
        const host::TextParcel* parcel = db->query<host::TextParcel>(frameList.GetNthFrameUID(i));
        const int32_t span = parcel ? parcel->GetTextSpan() : 0;
        if (remaining < span)
            return i;
        remaining -= span;
    }
    // An anchor in overset text counts as shown in the last frame.
    return count > 0 ? count - 1 : 0;
}

// Goes from the model to its text container, from there to the story, and takes the frame list
// from the story. containerOut may be null; it is written only on success, so after a null return
// the caller's pointer is unchanged.
const host::FrameList* inKOVATablePageItemHelper::queryFrameList(const host::TableTextContainer** containerOut) const
{
    const host::UIDRef model = getModelUIDRef();
    const host::Database* db = model.GetDataBase();
    const host::TableTextContainer* container = db ? db->query<host::TableTextContainer>(model.GetUID()) : nullptr;
    if (!container) {
        goxAssert::method(GOX_SITE, "tableTextContainer");
        return nullptr;
    }
    const host::UIDRef story = container->GetTextModel();
    if (!story.GetDataBase() || !story.GetDataBase()->query<host::TextModel>(story.GetUID())) {
        goxAssert::method(GOX_SITE, "textModel");
        return nullptr;
    }
    const host::FrameList* frameList = story.GetDataBase()->query<host::FrameList>(story.GetUID());
    if (!frameList) {
        goxAssert::method(GOX_SITE, "frameList");
        return nullptr;
    }
    if (containerOut)
        *containerOut = container;
    return frameList;
}

host::UIDRef inKOVATablePageItemHelper::getAnchorFrame() const
{
    const host::TableTextContainer* container = nullptr;
    const host::FrameList* frameList = queryFrameList(&container);
    // A non-null frame list means that container was filled in too, which allows the dereference
    // below. An empty list must be turned away here, because getFrameIndex would answer 0 for it
    // and there is no frame 0.
    if (!frameList || frameList->GetFrameCount() == 0)
        return host::UIDRef::gNull;
    return host::UIDRef(frameList->GetDataBase(), frameList->GetNthFrameUID(getFrameIndex(*container, *frameList)));
}

host::UIDRef inKOVATablePageItemHelper::getFrameUIDRef() const
{
    return inKOVALogicUtils::getSplineItem(getAnchorFrame());
}

bool inKOVATablePageItemHelper::isInItemBox(double x, double y) const
{
    const host::UIDRef model = getModelUIDRef();
    const host::TableLayout* tableLayout =
        model.GetDataBase() ? model.GetDataBase()->query<host::TableLayout>(model.GetUID()) : nullptr;
    if (!tableLayout) {
        goxAssert::method(GOX_SITE, "tableLayout");
        return false;
    }
    // Each part's bounds go through that part's own transform before the comparison, so x and y
    // must be in the coordinates the transform leads to. A table split over several frames is hit
    // when one of its parts holds the point.
    for (const host::TableLayoutPart& part : tableLayout->GetParts())
        if (inKOVATablePageItemHelperImpl::holds(part.transform.transform(part.frameBounds), x, y))
            return true;
    return false;
}

void inKOVATablePageItemHelper::setPageItemIDData(const goxPageItemIDData& id)
{
    inKOVAPageItemHelper::setPageItemIDData(id);
    // The base call can point the helper at a different object, so the kind is worked out again;
    // with a stale fKind, getModelUIDRef would take the wrong branch.
    setUIDType();
}

std::wstring inKOVATablePageItemHelper::getLayerName() const
{
    const host::UIDRef frame = getAnchorFrame();
    // A table whose anchor column cannot be reached has an empty layer name.
    return frame == host::UIDRef::gNull ? std::wstring() : inKOVAPageItemHelper::getLayerName(frame);
}

// The data is that of the page item owning the text frame around the anchor column, not of the
// table itself. A failed lookup gives the shared empty holder, so callers need no null check but
// cannot tell a failure from an item with empty data.
const goxKOVAPageItemDataHolder& inKOVATablePageItemHelper::getKOVAPageItemData() const
{
    const host::UIDRef column = getAnchorFrame();
    if (column == host::UIDRef::gNull)
        return inKOVATablePageItemHelperImpl::emptyItemData();
    const host::UIDRef textFrame = inKOVATablePageItemHelperImpl::textFrameOfColumn(column);
    if (textFrame == host::UIDRef::gNull) {
        goxAssert::method(GOX_SITE, "textFrame");
        return inKOVATablePageItemHelperImpl::emptyItemData();
    }
    const host::LayoutUtils* layoutUtils = host::QueryUtils<host::LayoutUtils>();
    const host::UIDRef owner = layoutUtils ? layoutUtils->GetOwnerPageItem(textFrame) : host::UIDRef::gNull;
    const IinKOVAPageItemData* itemData =
        owner.GetDataBase() ? owner.GetDataBase()->query<IinKOVAPageItemData>(owner.GetUID()) : nullptr;
    if (!itemData) {
        goxAssert::method(GOX_SITE, "itemData");
        return inKOVATablePageItemHelperImpl::emptyItemData();
    }
    return itemData->getData();
}

// What getKOVAPageItemData returns belongs to the owning frame; data passed in here is dropped and
// leaves that frame as it is.
void inKOVATablePageItemHelper::setKOVAPageItemData(const goxKOVAPageItemDataHolder&) {}

bool inKOVATablePageItemHelper::move(double, double)
{
    return false;
}

void inKOVATablePageItemHelper::destroy() {}

// As destroy does nothing, no object is handed over for deletion either.
host::UIDRef inKOVATablePageItemHelper::releaseForDestroy()
{
    return host::UIDRef::gNull;
}

double inKOVATablePageItemHelper::setBottom(double)
{
    return 0.0;
}

std::unique_ptr<goxPageItemHelper> inKOVATablePageItemHelper::clone() const
{
    return std::make_unique<inKOVATablePageItemHelper>(itemRef());
}

// The lock of the layer that holds the anchor's text frame decides. A lookup that fails on the way
// answers false, so a table that cannot be reached counts as not modifiable.
bool inKOVATablePageItemHelper::canModify() const
{
    const host::UIDRef column = getAnchorFrame();
    if (column == host::UIDRef::gNull)
        return false;
    const host::UIDRef textFrame = inKOVATablePageItemHelperImpl::textFrameOfColumn(column);
    if (textFrame == host::UIDRef::gNull) {
        goxAssert::method(GOX_SITE, "textFrame");
        return false;
    }
    host::Database* db = textFrame.GetDataBase();
    const host::Hierarchy* hier = db->query<host::Hierarchy>(textFrame.GetUID());
    if (!hier) {
        goxAssert::method(GOX_SITE, "hier");
        return false;
    }
    const host::LayerUtils* layerUtils = host::QueryUtils<host::LayerUtils>();
    const host::SpreadLayer* spreadLayer = layerUtils ? db->query<host::SpreadLayer>(layerUtils->GetLayerUID(hier)) : nullptr;
    if (!spreadLayer) {
        goxAssert::method(GOX_SITE, "spreadLayer");
        return false;
    }
    return !spreadLayer->IsLocked();
}

// Looks for position locks above the text frame of each laid-out part; a single locked ancestor
// anywhere makes the whole table immovable. Failed lookups also answer false, whereas a table
// without parts answers true.
bool inKOVATablePageItemHelper::canMove() const
{
    const host::UIDRef model = getModelUIDRef();
    host::Database* db = model.GetDataBase();
    const host::TableLayout* tableLayout = db ? db->query<host::TableLayout>(model.GetUID()) : nullptr;
    if (!tableLayout) {
        goxAssert::method(GOX_SITE, "tableLayout");
        return false;
    }
    for (const host::TableLayoutPart& part : tableLayout->GetParts()) {
        const host::TableFrame* tableFrame = part.frame();
        if (!tableFrame) {
            goxAssert::method(GOX_SITE, "tableFrame");
            return false;
        }
        // A part that is not validly laid out and composed is left out of the check and does not
        // block the move.
        if (!tableFrame->IsLayoutValid() || !tableFrame->IsComposed())
            continue;
        const host::UIDRef textFrame = tableFrame->GetFrameRef();
        if (textFrame == host::UIDRef::gNull) {
            goxAssert::method(GOX_SITE, "textFrame");
            return false;
        }
        const host::Hierarchy* hier = db->query<host::Hierarchy>(textFrame.GetUID());
        if (!hier) {
            goxAssert::method(GOX_SITE, "hier");
            return false;
        }
        // A damaged tree cannot make the walk run longer than the database.
        for (size_t steps = 0; hier && hier->GetParentUID() != host::kInvalidUID && steps <= db->objectCount(); ++steps) {
            // The test begins with the object directly above the text frame and goes on upwards. A
            // parent without a hierarchy sets hier to null, which ends the walk for this part.
            const host::UID parent = hier->GetParentUID();
            const host::LockPosition* lock = db->query<host::LockPosition>(parent);
            if (lock && lock->IsLocked() != 0)
                return false;
            hier = db->query<host::Hierarchy>(parent);
        }
    }
    return true;
}

// The first frame of the story decides, wherever the anchor lies: in a story running from page
// index 2 to 3, the answer comes from the frame on 2. It is -1 when no frame can be found.
int inKOVATablePageItemHelper::getPageIndex() const
{
    const host::FrameList* frameList = queryFrameList();
    if (!frameList || frameList->GetFrameCount() == 0)
        return -1;
    const host::UIDRef first = inKOVALogicUtils::getSplineItem(
        host::UIDRef(frameList->GetDataBase(), frameList->GetNthFrameUID(0)));
    return inKOVAPageItemHelper(first).getPageIndex();
}

// Uses the same frame as getPageIndex and the same -1, so both answers refer to one place.
int inKOVATablePageItemHelper::getSpreadNumber() const
{
    const host::FrameList* frameList = queryFrameList();
    if (!frameList || frameList->GetFrameCount() == 0)
        return -1;
    const host::UIDRef first = inKOVALogicUtils::getSplineItem(
        host::UIDRef(frameList->GetDataBase(), frameList->GetNthFrameUID(0)));
    return inKOVAPageItemHelper(first).getSpreadNumber();
}

// Goes by the frame showing the anchor, unlike getPageIndex; a default holder means that there is
// no such frame.
goxKOVAPlaceDataHolder inKOVATablePageItemHelper::getPlaceDataHolder() const
{
    const host::UIDRef frame = getFrameUIDRef();
    if (frame == host::UIDRef::gNull)
        return goxKOVAPlaceDataHolder();
    return inKOVAPageItemHelper(frame).getPlaceDataHolder();
}

// Gives pasteboard coordinates, or a default rectangle when no location can be determined. A model
// answers with the bounds of its first layout part alone, even if the table continues in further
// frames. A table frame answers with its own bounds or, when a cell was given, with the bounds of
// that cell.
host::PMRect inKOVATablePageItemHelper::getLocation() const
{
    host::Database* db = itemRef().GetDataBase();
    if (fKind == 1) {
        const host::TableLayout* tableLayout = db->query<host::TableLayout>(itemRef().GetUID());
        if (!tableLayout) {
            goxAssert::method(GOX_SITE, "tableLayout");
            return host::PMRect();
        }
        const std::vector<host::TableLayoutPart> parts = tableLayout->GetParts();
        if (parts.empty())
            return host::PMRect();
        const host::TableFrame* tableFrame = parts.front().frame();
        if (!tableFrame) {
            goxAssert::method(GOX_SITE, "tableFrame");
            return host::PMRect();
        }
        if (!tableFrame->IsComposed())
            return host::PMRect();
        return tableFrame->GetInnerToPasteboardMatrix().transform(tableFrame->GetBounds());
    }
    const host::TableFrame* tableFrame = db ? db->query<host::TableFrame>(itemRef().GetUID()) : nullptr;
    if (!tableFrame) {
        goxAssert::method(GOX_SITE, "tableFrame");
        return host::PMRect();
    }
    if (!tableFrame->IsLayoutValid() || !tableFrame->IsComposed())
        return host::PMRect();
    if (!hasCell())
        return tableFrame->GetInnerToPasteboardMatrix().transform(tableFrame->GetBounds());
    // One frame may show only some of the table's rows and columns. If this one shows rows 0 to 4,
    // a cell in row 7 has no location here and gives the default rectangle.
    if (!tableFrame->ShowsRow(fCell.row) || !tableFrame->ShowsCol(fCell.col))
        return host::PMRect();
    if (!db->query<host::Geometry>(itemRef().GetUID())) {
        goxAssert::method(GOX_SITE, "itemGeom");
        return host::PMRect();
    }
    // InnerToPasteboard converts the cell's bounds in place, which puts them in the same
    // coordinates as the whole-frame result above.
    host::PMRect bounds = tableFrame->GetCellBounds(fCell, 2);
    inKOVACompatUtils::InnerToPasteboard(itemRef(), bounds);
    return bounds;
}

void inKOVATablePageItemHelper::setSplitLinkageInfo(goxPageItemHelper*) {}
