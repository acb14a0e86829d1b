/*
 * Answers questions about page items, layers, bounds, swatches, sections and units by reading
 * components out of the database that a reference, list or hierarchy node carries. The helper
 * objects declare no state here: each call finds its database first and falls back to a neutral
 * answer when there is none. Layout rules such as page sides and the spread layer of an item come
 * from LayoutEngine, while bounds and scale share one matrix helper. Only CreateRectangleSpline
 * adds to the document, and it does so through a command.
 */
#include "host/LayoutUtils.h"

#include <algorithm>
#include <cmath>

#include "host/CmdUtils.h"
#include "host/LayoutCommands.h"
#include "host/LayoutEngine.h"
#include "host/TextFrames.h"
#include "host/TransformUtils.h"

namespace host {

// Without a database the answer is 1, the same value a page can have, so a caller cannot tell a
// missing page from it.
int32_t LayoutUtils::GetPageType(const UIDRef& page) const
{
    const Database* db = page.GetDataBase();
    return db ? LayoutEngine::pageType(*db, page.GetUID()) : 1;
}

UID LayoutUtils::GetOwnerPageUID(const Hierarchy* item, int32_t) const
{
    return item && item->GetDataBase() ? LayoutEngine::owningPage(*item->GetDataBase(), item->GetUID()) : kInvalidUID;
}

// Accepts either a multi-column item or one of its columns, and climbs from there to the spline
// around the text.
UIDRef LayoutUtils::GetOwnerPageItem(const UIDRef& textFrame) const
{
    Database* db = textFrame.GetDataBase();
    if (!db)
        return UIDRef::gNull;
    UID frame = textFrame.GetUID();
    // A column's parent is its multi-column item.
    if (!db->find(frame, IID_IMULTICOLUMNTEXTFRAME)) {
        const Hierarchy* column = db->query<Hierarchy>(frame);
        frame = column ? column->parent : kInvalidUID;
    }
    // Tested again because the step to the parent may have led nowhere, or to something other than
    // a multi-column item.
    if (frame == kInvalidUID || !db->find(frame, IID_IMULTICOLUMNTEXTFRAME))
        return UIDRef::gNull;
    const UID spline = TextFrames::splineOf(*db, frame);
    return spline == kInvalidUID ? UIDRef::gNull : UIDRef(db, spline);
}

UID LayerUtils::GetLayerUID(const Hierarchy* item) const
{
    const Database* db = item ? item->GetDataBase() : nullptr;
    if (!db)
        return kInvalidUID;
    // An item anchored in text (below an inline object, which has no parent) lies on the layer of
    // the story frame that shows its anchor, or of the story's last frame while it is not shown.
    // Anchors in anchored text frames are followed the same way; a damaged tree cannot make the
    // walk run longer than the database.
    UID uid = item->GetUID();
    // One pass handles one level of anchoring. The climb to the top below shares the same step
    // counter, so a cycle in the parents or among the anchors uses up a single budget and ends in
    // kInvalidUID.
    for (size_t steps = 0; uid != kInvalidUID && steps <= db->objectCount(); ++steps) {
        const UID layer = LayoutEngine::spreadLayerOfItem(*db, uid);
        if (layer != kInvalidUID)
            return layer;
        UID top = uid;
        for (const Hierarchy* h = db->query<Hierarchy>(top); h && h->parent != kInvalidUID && steps <= db->objectCount();
             h = db->query<Hierarchy>(top), ++steps)
            top = h->parent;
        // The topmost ancestor is either an inline object, whose text model leads to the story's
        // frames, or the end of the search.
        const InlineData* anchored = db->query<InlineData>(top);
        const FrameList* frames = anchored ? db->query<FrameList>(anchored->GetTextModelUID()) : nullptr;
        if (!frames || frames->GetFrameCount() == 0)
            return kInvalidUID;
        // The frame becomes the next item to look up, so a frame that is itself anchored takes
        // another pass.
        uid = frames->QueryFrameContaining(anchored->GetAnchorIndex());
        if (uid == kInvalidUID)
            uid = frames->GetNthFrameUID(frames->GetFrameCount() - 1);
    }
    return kInvalidUID;
}

// All or nothing: one item on a hidden or locked layer, or with no spread layer found, makes the
// answer 0 for the whole list. An empty list gives 0 as well.
int32_t LayerUtils::IsOkToModify(const UIDList& items) const
{
    const Database* db = items.GetDataBase();
    if (!db || items.empty())
        return 0;
    for (UID item : items.uids()) {
        const SpreadLayer* layer = db->query<SpreadLayer>(LayoutEngine::spreadLayerOfItem(*db, item));
        if (!layer || !layer->IsVisible() || layer->IsLocked())
            return 0;
    }
    return 1;
}

// Goes by the structure, a spline whose first child is a multi-column item, and not by the text
// content named in GraphicFrameData.
bool PageItemTypeUtils::IsTextFrame(const UIDRef& item) const
{
    const Database* db = item.GetDataBase();
    if (!db || db->GetClass(item.GetUID()) != kSplineItemBoss)
        return false;
    const Hierarchy* h = db->query<Hierarchy>(item.GetUID());
    return h && !h->children.empty() && db->find(h->children.front(), IID_IMULTICOLUMNTEXTFRAME);
}

bool PageItemTypeUtils::IsGraphicFrame(const UIDRef& item) const
{
    const Database* db = item.GetDataBase();
    return db && db->find(item.GetUID(), IID_IGRAPHICFRAMEDATA) && !IsTextFrame(item);
}

// An image counts, and so does a group with an image at any depth of nested groups. The search
// stops at the first one found.
bool PageItemTypeUtils::IsGraphic(const UIDRef& item) const
{
    const Database* db = item.GetDataBase();
    if (!db)
        return false;
    if (db->GetClass(item.GetUID()) == kImageItemBoss)
        return true;
    if (!IsGroup(item))
        return false;
    const Hierarchy* h = db->query<Hierarchy>(item.GetUID());
    for (UID child : h ? h->children : std::vector<UID>())
        if (IsGraphic(UIDRef(item.GetDataBase(), child)))
            return true;
    return false;
}

bool PageItemTypeUtils::IsGroup(const UIDRef& item) const
{
    const Database* db = item.GetDataBase();
    return db && Geometry::isGroupClass(db->GetClass(item.GetUID()));
}

// An item with no spread layer is not excluded, whereas IsOkToModify refuses such an item.
bool PageItemTypeUtils::IsExcludedFromPreview(const UIDRef& item) const
{
    const Database* db = item.GetDataBase();
    const SpreadLayer* layer = db ? db->query<SpreadLayer>(LayoutEngine::spreadLayerOfItem(*db, item.GetUID())) : nullptr;
    return layer && !layer->IsVisible();
}

int32_t PageItemTypeUtils::IsButton(const UIDRef& item) const
{
    const Database* db = item.GetDataBase();
    return db && db->GetClass(item.GetUID()) == kButtonItemBoss ? 1 : 0;
}

int32_t PageItemTypeUtils::IsMultiStateObject(const UIDRef& item) const
{
    const Database* db = item.GetDataBase();
    return db && db->GetClass(item.GetUID()) == kMultiStateObjectBoss ? 1 : 0;
}

bool PageItemTypeUtils::IsInteractiveItem(const UIDRef& item) const
{
    return IsButton(item) || IsMultiStateObject(item);
}

int32_t PathUtils::GetPathShape(const UIDRef& item) const
{
    const Database* db = item.GetDataBase();
    const PathGeometry* path = db ? db->query<PathGeometry>(item.GetUID()) : nullptr;
    return path ? path->kind : -1;
}

// With a parent, the spline is made by a processed command and its UID is read from the command's
// item list. With a database but no parent UID, an internal command makes a spline outside the
// hierarchy. The three unnamed numbers have no effect.
UIDRef PathUtils::CreateRectangleSpline(const UIDRef& parent, const PMRect& bounds, int32_t, int32_t, int32_t) const
{
    Database* db = parent.GetDataBase();
    if (!db)
        return {};
    if (parent.GetUID() != kInvalidUID) {
        auto command = CmdUtils::CreateCommand(kNewPageItemCmdBoss);
        command->query<NewPageItemCmdData>()->Set(kSplineItemBoss, parent, bounds);
        if (CmdUtils::ProcessCommand(command.get()) != kSuccess)
            return {};
        return UIDRef(db, command->GetItemList()[0]);
    }
    UID made = kInvalidUID;
    // Written as a negated test so that a NaN width or height is refused along with negative ones;
    // zero is allowed.
    if (!(bounds.Width() >= 0 && bounds.Height() >= 0))
        return {};
    LayoutEngine::runInternal(kNewPageItemCmdBoss, [&](Command&) { made = PageItemOps::createSpline(*db, kInvalidUID, bounds); });
    return made == kInvalidUID ? UIDRef() : UIDRef(db, made);
}

namespace {

PMRect unite(const PMRect& a, const PMRect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The bounds of an item under a matrix from its inner coordinates.
PMRect boundsUnder(const Database& db, UID item, const PMMatrix& matrix, int32_t selector)
{
    const Geometry* g = db.query<Geometry>(item);
    if (!g)
        return {};
    if (Geometry::isGroupClass(db.GetClass(item))) {
        const Hierarchy* h = db.query<Hierarchy>(item);
        bool first = true;
        // The group's own stored bounds serve only when no child has a geometry. The first such
        // child replaces them, and later ones are united with it.
        PMRect out = matrix.transform(g->bounds);
        for (UID child : h ? h->children : std::vector<UID>()) {
            const Geometry* cg = db.query<Geometry>(child);
            if (!cg)
                continue;
            // The child's matrix applies first, then the group's, so nested groups build up one
            // matrix from the innermost item to the target space.
            const PMRect r = boundsUnder(db, child, matrix.after(cg->innerToParent), selector);
            out = first ? r : unite(out, r);
            first = false;
        }
        return out;
    }
    PMRect r = matrix.transform(g->bounds);
    const GraphicStyle* style = db.query<GraphicStyle>(item);
    if (selector == BoundsUtils::kOuterStrokeBounds && style) {
        // Half the stroke lies outside the path: a weight of 4 turns 10, 10, 50, 30 into 8, 8, 52,
        // 32. It is added after the transform, in units of the target space. Groups get it through
        // their children.
        const double half = style->strokeWeight / 2;
        r = {r.left - half, r.top - half, r.right + half, r.bottom + half};
    }
    return r;
}

// Kind 0 leads to the pasteboard and kind 1 to the parent; otherwise the item stays in its inner
// coordinates. The space's own matrix is applied last in each case.
PMMatrix toSpace(const UIDRef& item, const CoordinateSpace& space)
{
    const Database* db = item.GetDataBase();
    PMMatrix m;
    if (space.kind == 0)
        m = TransformUtils::InnerToPasteboardMatrix(item);
    else if (space.kind == 1 && db && db->query<Geometry>(item.GetUID()))
        m = db->query<Geometry>(item.GetUID())->innerToParent;
    return space.matrix.after(m);
}

} // namespace

PMRect BoundsUtils::GetBounds(const UIDRef& item, const CoordinateSpace& space, int32_t selector) const
{
    const Database* db = item.GetDataBase();
    return db ? boundsUnder(*db, item.GetUID(), toSpace(item, space), selector) : PMRect();
}

PMRect BoundsUtils::GetBounds(const UIDList& items, const CoordinateSpace& space, int32_t selector) const
{
    PMRect out;
    // The first item's bounds start the union, since starting from the default rectangle would
    // draw that rectangle into the result.
    for (size_t i = 0; i < items.size(); ++i)
        out = i == 0 ? GetBounds(items.GetRef(i), space, selector) : unite(out, GetBounds(items.GetRef(i), space, selector));
    return out;
}

bool TransformFacade::GetItemScale(const UIDRef& item, const CoordinateSpace& space, double* sx, double* sy) const
{
    const Database* db = item.GetDataBase();
    if (!db || !db->query<Geometry>(item.GetUID()))
        return false;
    // The scales are the lengths of the matrix rows, so rotation does not disturb them: a=0, b=2,
    // c=-3, d=0 gives 2 and 3. A flip does not show, as lengths are never negative. Either output
    // may be null.
    const PMMatrix m = toSpace(item, space);
    if (sx)
        *sx = std::sqrt(m.a * m.a + m.b * m.b);
    if (sy)
        *sy = std::sqrt(m.c * m.c + m.d * m.d);
    return true;
}

UID SwatchUtils::FindSwatch(const Database* db, const std::u16string& name) const
{
    const SwatchList* list = db ? db->query<SwatchList>(db->GetRootUID()) : nullptr;
    return list ? list->FindSwatch(name) : kInvalidUID;
}

std::vector<std::u16string> SwatchUtils::GetUIColorNames() const
{
    return {u"Light Blue", u"Red",       u"Green",     u"Blue",        u"Yellow",      u"Magenta",
            u"Cyan",       u"Gray",      u"Black",     u"Orange",      u"Dark Green",  u"Teal",
            u"Tan",        u"Brown",     u"Violet",    u"Gold",        u"Dark Blue",   u"Pink",
            u"Lavender",   u"Brick Red", u"Olive Green", u"Peach",     u"Burgundy",    u"Grass Green",
            u"Ochre",      u"Purple",    u"Light Gray", u"Charcoal",   u"Grid Blue",   u"Grid Orange",
            u"Fiesta",     u"Light Olive", u"Lipstick", u"Cute Teal",  u"Sulphur",     u"Grid Green",
            u"White"};
}

UID SwatchUtils::GetNoneSwatchUID(const Database* db) const
{
    return FindSwatch(db, u"[None]");
}

// Leaves the list untouched when the page has no master spread or the master has no pages. The
// unnamed arguments, the rectangle among them, do not narrow the result.
void MasterItemUtils::GetMasterItemsOnPage(Database* db, UID, UID page, const PMRect&, UIDList* out, int32_t,
                                           int32_t) const
{
    const MasterPage* master = db ? db->query<MasterPage>(page) : nullptr;
    const Spread* masterSpread = master ? db->query<Spread>(master->master) : nullptr;
    if (!out || !masterSpread || masterSpread->GetNumPages() == 0)
        return;
    // A stored index within the master is used as it is. Otherwise page type 0 takes the first
    // master page and other types the last: with -1 stored and a master of two pages, type 1 gives
    // index 1.
    int32_t index = master->masterPageIndex;
    if (index < 0 || index >= masterSpread->GetNumPages())
        index = LayoutEngine::pageType(*db, page) == 0 || masterSpread->GetNumPages() == 1 ? 0 : masterSpread->GetNumPages() - 1;
    // A list not yet tied to a database is replaced by one on this database, so that the UIDs
    // added to it can be resolved.
    if (out->GetDataBase() == nullptr)
        *out = UIDList(db);
    masterSpread->GetItemsOnPage(index, out, false, false, true);
}

void SectionUtils::GetSectionNames(const Database* db, std::vector<std::u16string>* names, int32_t) const
{
    const SectionList* list = db ? db->query<SectionList>(db->GetRootUID()) : nullptr;
    if (!names || !list)
        return;
    for (int32_t i = 0; i < list->GetSectionCount(); ++i) {
        // Names come out in section order, each once. Names already in the caller's list count as
        // duplicates too, so calls can add to one list.
        const Section* section = list->QuerySection(i);
        if (section && std::find(names->begin(), names->end(), section->name) == names->end())
            names->push_back(section->name);
    }
}

const UnitOfMeasure* MeasurementSystem::QueryUnitOfMeasure(ClassID unitClass) const
{
    // Each factor is the number of points in one unit, so 10 millimetres are about 28.35 points.
    // The objects are static: the returned pointers stay valid and must not be deleted by the
    // caller.
    static const UnitOfMeasure points(1), picas(12), inches(72), millimetres(72.0 / 25.4);
    // Checked before the switch, so even a unit listed there gives null while its class is
    // unavailable.
    if (Session::current().registry().isUnavailable(unitClass))
        return nullptr;
    switch (unitClass) {
    case kPointsBoss:
        return &points;
    case kPicasBoss:
        return &picas;
    case kInchesBoss:
        return &inches;
    case kMillimetersBoss:
        return &millimetres;
    default:
        return nullptr;
    }
}

} // namespace host
