#include "host/LayoutModel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "host/Database.h"
#include "host/LayoutEngine.h"
#include "host/TransformUtils.h"

namespace host {

namespace {

UID nth(const std::vector<UID>& uids, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < uids.size() ? uids[static_cast<size_t>(index)] : kInvalidUID;
}

int32_t indexOf(const std::vector<UID>& uids, UID uid)
{
    auto it = std::find(uids.begin(), uids.end(), uid);
    return it == uids.end() ? -1 : static_cast<int32_t>(it - uids.begin());
}

const SpreadList* spreadListOf(const Database* db)
{
    return db ? db->query<SpreadList>(db->GetRootUID()) : nullptr;
}

// The pages layer of a spread: its first spread layer.
const Hierarchy* pagesLayer(const Database* db, UID spread)
{
    const Hierarchy* h = db ? db->query<Hierarchy>(spread) : nullptr;
    return h && !h->children.empty() ? db->query<Hierarchy>(h->children.front()) : nullptr;
}

// A hierarchy's children, none for a missing one; read in place, not copied.
const std::vector<UID>& childrenOf(const Hierarchy* h)
{
    static const std::vector<UID> none;
    return h ? h->children : none;
}

bool meets(const PMRect& a, const PMRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Where the document's pages lie, spread by spread: the spreads in order with the number of pages
// up to the end of each, read again from the spread list only when the layout's log names a
// spread, a page, a spread's pages layer, the document or a deleted object, or when the spread
// list changed; frames being made, moved or changed leave it as it is. So the n-th page or a
// page's index no longer walks every spread. It lives beside the item bounds index, in the
// document's layout cache.
class PageOrder {
public:
    int32_t count(const Database& db)
    {
        update(db);
        return fEnds.empty() ? 0 : fEnds.back();
    }
    UID nth(const Database& db, int32_t index)
    {
        update(db);
        if (index < 0 || fEnds.empty() || index >= fEnds.back())
            return kInvalidUID;
        const size_t s = static_cast<size_t>(std::upper_bound(fEnds.begin(), fEnds.end(), index) - fEnds.begin());
        const Hierarchy* layer = pagesLayer(&db, fSpreads[s]);
        const size_t at = static_cast<size_t>(index - before(s));
        return layer && at < layer->children.size() ? layer->children[at] : kInvalidUID;
    }
    int32_t indexOf(const Database& db, UID page)
    {
        update(db);
        // A page lies in its parent, the pages layer of its spread.
        const Hierarchy* h = db.query<Hierarchy>(page);
        const Hierarchy* layer = h ? db.query<Hierarchy>(h->parent) : nullptr;
        if (layer && fSpreadIndexes.empty())
            for (size_t s = 0; s < fSpreads.size(); ++s)
                fSpreadIndexes.emplace(fSpreads[s], s);  // the first place of a spread
        const auto found = layer ? fSpreadIndexes.find(layer->parent) : fSpreadIndexes.end();
        if (found != fSpreadIndexes.end() && pagesLayer(&db, layer->parent) == layer) {
            const int32_t at = layer->GetChildIndex(page);
            if (at >= 0)
                return before(found->second) + at;
        }
        // Anything else: every spread is looked at, in order.
        for (size_t s = 0; s < fSpreads.size(); ++s)
            if (const Hierarchy* pages = pagesLayer(&db, fSpreads[s]))
                if (const int32_t at = pages->GetChildIndex(page); at >= 0)
                    return before(s) + at;
        return -1;
    }

private:
    int32_t before(size_t spread) const { return spread == 0 ? 0 : fEnds[spread - 1]; }

    static bool touchesPages(const Database& db, UID uid)
    {
        if (uid == db.GetRootUID())
            return true;
        const ClassID cls = db.GetClass(uid);
        if (cls == kInvalidClass || cls == kSpreadBoss || cls == kPageBoss)
            return true;
        const Hierarchy* h = db.query<Hierarchy>(uid);
        const Hierarchy* parent = h ? db.query<Hierarchy>(h->parent) : nullptr;
        return parent && db.GetClass(h->parent) == kSpreadBoss && !parent->children.empty() &&
               parent->children.front() == uid;
    }

    void update(const Database& db)
    {
        const uint64_t serial = db.layoutChangesSerial(), lists = db.changeCount(IID_ISPREADLIST);
        const std::vector<UID>& log = db.layoutChanges();
        bool stale = !fBuilt || serial != fSerial || fRead > log.size() || lists != fLists;
        for (size_t i = fRead; !stale && i < log.size(); ++i)
            stale = touchesPages(db, log[i]);
        fRead = log.size();
        if (!stale)
            return;
        fBuilt = true;
        fSerial = serial;
        fLists = lists;
        fSpreads.clear();
        fEnds.clear();
        fSpreadIndexes.clear();
        const SpreadList* list = spreadListOf(&db);
        if (!list)
            return;
        fSpreads = list->spreads;
        int32_t pages = 0;
        for (UID spread : fSpreads) {
            const Hierarchy* layer = pagesLayer(&db, spread);
            pages += layer ? static_cast<int32_t>(layer->children.size()) : 0;
            fEnds.push_back(pages);
        }
    }

    bool fBuilt = false;
    uint64_t fSerial = 0;
    size_t fRead = 0;
    uint64_t fLists = 0;
    std::vector<UID> fSpreads;
    std::vector<int32_t> fEnds;
    std::unordered_map<UID, size_t> fSpreadIndexes;  // made when first asked
};

// Where the pages and the top-level items of the document's spreads lie: the pasteboard bounds of
// every object whose parent is a spread layer, kept in a grid of square cells on the pasteboard.
// An object is entered in every cell its bounds cover, so a page's items (or an item's pages) are
// found among those of the few cells around it, whatever the document's size and however its
// spreads are stacked. Objects too large (or too far out) for the grid are kept aside and tried
// with every question. It follows the database's log of layout changes, so a change costs the
// changed objects only. A spread or spread layer that moves makes it read every spread again.
class ItemBoundsIndex : public Database::Cache {
public:
    // The document's index, brought up to its changes.
    static const ItemBoundsIndex& of(const Database& db)
    {
        auto& index = db.layoutCache<ItemBoundsIndex>();
        index.update(db);
        return index;
    }

    // The document's pages in order, kept with the index (it brings itself up to the changes).
    static PageOrder& pageOrderOf(const Database& db) { return db.layoutCache<ItemBoundsIndex>().fPageOrder; }

    // Calls f with each indexed page (or item, pages aside) whose bounds meet the rectangle, once
    // each, in no particular order.
    template <class F>
    void forEachMeeting(const PMRect& rect, bool pages, F f) const
    {
        if (std::isnan(rect.left) || std::isnan(rect.right) || std::isnan(rect.top) || std::isnan(rect.bottom))
            return;
        const int kind = pages ? 1 : 0;
        for (UID uid : fAside[kind])
            if (meets(fEntries.at(uid).bounds, rect))
                f(uid);
        const std::unordered_map<uint64_t, Cell>& cells = fCells[kind];
        if (cells.empty())
            return;
        // An object in several cells is answered from the one holding the top left corner of
        // where it meets the rectangle.
        auto visit = [&](uint64_t key, const Cell& cell) {
            for (const CellEntry& entry : cell.entries) {
                const auto found = fEntries.find(entry.uid);
                if (found == fEntries.end() || found->second.serial != entry.serial)
                    continue;
                const PMRect& bounds = found->second.bounds;
                if (meets(bounds, rect) &&
                    keyOf(cellOf(std::max(bounds.left, rect.left)), cellOf(std::max(bounds.top, rect.top))) == key)
                    f(entry.uid);
            }
        };
        int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        const bool spanned = cellRange(rect, x0, y0, x1, y1);
        if (!spanned || static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1) > cells.size()) {
            // Fewer cells are filled than the rectangle covers: every filled cell is read.
            for (const auto& [key, cell] : cells)
                visit(key, cell);
            return;
        }
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t x = x0; x <= x1; ++x) {
                const uint64_t key = keyOf(x, y);
                if (auto it = cells.find(key); it != cells.end())
                    visit(key, it->second);
            }
    }

private:
    // The side of a cell in points: about a page, so that a page's question reads a few cells.
    static constexpr double kCellSide = 1024;
    // An object covering more cells than this is kept aside.
    static constexpr double kMostCells = 64;
    // Coordinates farther out than this do not go into the grid.
    static constexpr double kFarthest = 1e12;

    struct CellEntry {
        UID uid;
        uint64_t serial;
    };
    // A cell's objects; an object that was read again or removed leaves a stale entry behind
    // (its serial no longer the object's), swept out once they are half of the cell.
    struct Cell {
        std::vector<CellEntry> entries;
        size_t stale = 0;
    };
    struct Entry {
        PMRect bounds;
        uint64_t serial = 0;
        int kind = 0;
        bool aside = false;
    };

    static int64_t cellOf(double v) { return static_cast<int64_t>(std::floor(v / kCellSide)); }
    static uint64_t keyOf(int64_t x, int64_t y)
    {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
    }
    // The cells a rectangle covers; false when it reaches too far out for the grid.
    static bool cellRange(const PMRect& r, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1)
    {
        for (double v : {r.left, r.right, r.top, r.bottom})
            if (!(std::fabs(v) <= kFarthest))
                return false;
        x0 = cellOf(r.left);
        x1 = cellOf(std::max(r.left, r.right));
        y0 = cellOf(r.top);
        y1 = cellOf(std::max(r.top, r.bottom));
        return true;
    }

    void update(const Database& db)
    {
        const std::vector<UID>& log = db.layoutChanges();
        if (fSerial != db.layoutChangesSerial() || fRead > log.size()) {
            rebuild(db);
            return;
        }
        // A group's (a button's, a multi-state object's) bounds are its members', and a member
        // that moves or changes is logged alone: the spread layer's child it lies under is read
        // again too, once however many of its members changed.
        std::unordered_set<UID> above;
        for (; fRead < log.size(); ++fRead) {
            const UID uid = log[fRead];
            const ClassID cls = db.GetClass(uid);
            const bool container = uid == db.GetRootUID() || cls == kSpreadBoss || cls == kMasterSpreadBoss ||
                                   cls == kSpreadLayerBoss || fContainers.count(uid);
            if (!container) {
                refresh(db, uid);
                if (const UID top = layerChildAbove(db, uid); top != kInvalidUID)
                    above.insert(top);
            } else if (containerMoved(db, uid)) {
                rebuild(db);
                return;
            }
        }
        for (UID top : above)
            refresh(db, top);
    }

    // The spread layer's child a nested object lies under; none for an object that is itself a
    // spread layer's child or lies under no spread layer.
    static UID layerChildAbove(const Database& db, UID uid)
    {
        const Hierarchy* h = db.query<Hierarchy>(uid);
        if (!h || db.GetClass(h->parent) == kSpreadLayerBoss)
            return kInvalidUID;
        for (size_t steps = 0; h && steps <= db.objectCount(); ++steps) {
            const UID parent = h->parent;
            const Hierarchy* up = db.query<Hierarchy>(parent);
            if (up && db.GetClass(up->parent) == kSpreadLayerBoss)
                return parent;
            h = up;
        }
        return kInvalidUID;
    }

    void rebuild(const Database& db)
    {
        fSerial = db.layoutChangesSerial();
        fRead = db.layoutChanges().size();
        fEntries.clear();
        for (int kind = 0; kind < 2; ++kind) {
            fCells[kind].clear();
            fAside[kind].clear();
        }
        fContainers.clear();
        for (UID spread : LayoutEngine::allSpreads(db)) {
            containerMoved(db, spread);
            const Hierarchy* h = db.query<Hierarchy>(spread);
            for (UID layer : childrenOf(h)) {
                const Hierarchy* layerHier = db.query<Hierarchy>(layer);
                for (UID item : childrenOf(layerHier))
                    refresh(db, item);
            }
        }
    }

    // Takes a spread, a spread layer or the root into account: true when it (or a layer of the
    // spread) moved on the pasteboard since it was last seen, which moves its items.
    bool containerMoved(const Database& db, UID uid)
    {
        if (uid == db.GetRootUID())
            return true;
        bool moved = false;
        auto check = [&](UID container) {
            if (!db.IsValidUID(container)) {
                fContainers.erase(container);
                return;
            }
            const PMMatrix now = TransformUtils::InnerToPasteboardMatrix(UIDRef(const_cast<Database*>(&db), container));
            auto [it, added] = fContainers.emplace(container, now);
            if (!added && it->second != now) {
                moved = true;
                it->second = now;
            }
        };
        check(uid);
        const ClassID cls = db.GetClass(uid);
        if (cls == kSpreadBoss || cls == kMasterSpreadBoss) {
            const Hierarchy* h = db.query<Hierarchy>(uid);
            for (UID layer : childrenOf(h))
                check(layer);
        }
        return moved;
    }

    // Takes an object out of the grid (or the objects aside).
    void remove(UID uid)
    {
        auto it = fEntries.find(uid);
        if (it == fEntries.end())
            return;
        const Entry& entry = it->second;
        if (entry.aside) {
            std::vector<UID>& aside = fAside[entry.kind];
            aside.erase(std::find(aside.begin(), aside.end(), uid));
        } else {
            // An entry in the grid was in range when it went in; an empty range should it not be.
            int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
            cellRange(entry.bounds, x0, y0, x1, y1);
            std::unordered_map<uint64_t, Cell>& cells = fCells[entry.kind];
            const uint64_t serial = entry.serial;
            for (int64_t y = y0; y <= y1; ++y)
                for (int64_t x = x0; x <= x1; ++x) {
                    auto found = cells.find(keyOf(x, y));
                    if (found == cells.end())
                        continue;
                    Cell& cell = found->second;
                    if (++cell.stale * 2 < cell.entries.size())
                        continue;
                    // Half the cell is stale: it keeps the live entries only.
                    std::erase_if(cell.entries, [&](const CellEntry& e) {
                        if (e.uid == uid && e.serial == serial)
                            return true;
                        const auto live = fEntries.find(e.uid);
                        return live == fEntries.end() || live->second.serial != e.serial;
                    });
                    cell.stale = 0;
                    if (cell.entries.empty())
                        cells.erase(found);
                }
        }
        fEntries.erase(it);
    }

    // Reads an object again: indexed when it is a spread layer's child.
    void refresh(const Database& db, UID uid)
    {
        remove(uid);
        const Hierarchy* h = db.query<Hierarchy>(uid);
        if (!h || db.GetClass(h->parent) != kSpreadLayerBoss)
            return;
        const PMRect bounds = LayoutEngine::pasteboardBounds(db, uid);
        // Bounds that are not numbers meet nothing.
        if (std::isnan(bounds.left) || std::isnan(bounds.right) || std::isnan(bounds.top) || std::isnan(bounds.bottom))
            return;
        Entry entry;
        entry.bounds = bounds;
        entry.serial = ++fNextSerial;
        entry.kind = db.GetClass(uid) == kPageBoss ? 1 : 0;
        int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        entry.aside = !cellRange(bounds, x0, y0, x1, y1) ||
                      static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1) > kMostCells;
        if (entry.aside)
            fAside[entry.kind].push_back(uid);
        else
            for (int64_t y = y0; y <= y1; ++y)
                for (int64_t x = x0; x <= x1; ++x)
                    fCells[entry.kind][keyOf(x, y)].entries.push_back({uid, entry.serial});
        fEntries.emplace(uid, entry);
    }

    uint64_t fSerial = ~uint64_t{0};
    size_t fRead = 0;
    uint64_t fNextSerial = 0;
    PageOrder fPageOrder;
    std::unordered_map<UID, Entry> fEntries;
    // Items, then pages, by the cells they cover, and those kept aside.
    std::unordered_map<uint64_t, Cell> fCells[2];
    std::vector<UID> fAside[2];
    // Spreads and spread layers, with their inner-to-pasteboard transforms when last seen.
    std::unordered_map<UID, PMMatrix> fContainers;
};

} // namespace

std::vector<UID> LayoutEngine::objectsMeeting(const Database& db, const PMRect& rect, bool pages)
{
    std::vector<UID> found;
    ItemBoundsIndex::of(db).forEachMeeting(rect, pages, [&](UID uid) { found.push_back(uid); });
    return found;
}

// ---- SpreadList ----

UID SpreadList::GetNthSpreadUID(int32_t index) const
{
    return nth(spreads, index);
}

int32_t SpreadList::GetSpreadIndex(UID spread) const
{
    return indexOf(spreads, spread);
}

const Geometry* SpreadList::QueryNthSpreadGeom(int32_t index) const
{
    return GetDataBase() ? GetDataBase()->query<Geometry>(GetNthSpreadUID(index)) : nullptr;
}

const Spread* SpreadList::QueryNthSpread(int32_t index) const
{
    return GetDataBase() ? GetDataBase()->query<Spread>(GetNthSpreadUID(index)) : nullptr;
}

// ---- PageList ----

int32_t PageList::GetPageCount() const
{
    const Database* db = GetDataBase();
    return db ? ItemBoundsIndex::pageOrderOf(*db).count(*db) : 0;
}

UID PageList::GetNthPageUID(int32_t index) const
{
    const Database* db = GetDataBase();
    return db ? ItemBoundsIndex::pageOrderOf(*db).nth(*db, index) : kInvalidUID;
}

int32_t PageList::GetPageIndex(UID page) const
{
    const Database* db = GetDataBase();
    return db ? ItemBoundsIndex::pageOrderOf(*db).indexOf(*db, page) : -1;
}

std::vector<int32_t> PageList::GetPageIndexesMeeting(const PMRect& pasteboardRect) const
{
    std::vector<int32_t> found;
    const Database* db = GetDataBase();
    if (!db)
        return found;
    // Master pages are indexed too: they have no index in the list.
    for (UID page : LayoutEngine::objectsMeeting(*db, pasteboardRect, true)) {
        const int32_t index = GetPageIndex(page);
        if (index >= 0)
            found.push_back(index);
    }
    std::sort(found.begin(), found.end());
    return found;
}

void PageList::GetPageString(UID page, std::u16string* out, bool includePrefix, bool, bool, bool) const
{
    if (out)
        *out = GetDataBase() ? LayoutEngine::pageString(*GetDataBase(), page, includePrefix) : std::u16string();
}

int32_t PageList::GetSectionIndex(UID page) const
{
    const int32_t index = GetPageIndex(page);
    return GetDataBase() && index >= 0 ? LayoutEngine::sectionIndexOfPage(*GetDataBase(), index) : -1;
}

// ---- LayerList ----

UID LayerList::GetNthLayerUID(int32_t index) const
{
    return nth(layers, index);
}

const DocumentLayer* LayerList::QueryLayer(int32_t index) const
{
    return GetDataBase() ? GetDataBase()->query<DocumentLayer>(GetNthLayerUID(index)) : nullptr;
}

int32_t LayerList::GetLayerIndex(UID layer) const
{
    return indexOf(layers, layer);
}

UID LayerList::FindByName(const std::u16string& name) const
{
    for (int32_t i = 0; i < GetCount(); ++i) {
        const DocumentLayer* layer = QueryLayer(i);
        if (layer && layer->name == name)
            return layers[static_cast<size_t>(i)];
    }
    return kInvalidUID;
}

// ---- MasterSpreadList, SectionList, SwatchList ----

UID MasterSpreadList::GetNthMasterSpreadUID(int32_t index) const
{
    return nth(masters, index);
}

UID MasterSpreadList::FindByFullName(const std::u16string& fullName) const
{
    for (UID uid : masters) {
        const MasterSpread* master = GetDataBase() ? GetDataBase()->query<MasterSpread>(uid) : nullptr;
        if (master && master->GetName() == fullName)
            return uid;
    }
    return kInvalidUID;
}

UID SectionList::GetNthSectionUID(int32_t index) const
{
    return nth(sections, index);
}

const Section* SectionList::QuerySection(int32_t index) const
{
    return GetDataBase() ? GetDataBase()->query<Section>(GetNthSectionUID(index)) : nullptr;
}

UID SwatchList::GetNthSwatchUID(int32_t index) const
{
    return nth(swatches, index);
}

UID SwatchList::FindSwatch(const std::u16string& name) const
{
    for (UID uid : swatches) {
        const Swatch* swatch = GetDataBase() ? GetDataBase()->query<Swatch>(uid) : nullptr;
        if (swatch && swatch->name == name)
            return uid;
    }
    return kInvalidUID;
}

// ---- Spread ----

int32_t Spread::GetNumPages() const
{
    const Hierarchy* pages = pagesLayer(GetDataBase(), GetUID());
    return pages ? pages->GetChildCount() : 0;
}

UID Spread::GetNthPageUID(int32_t index) const
{
    const Hierarchy* pages = pagesLayer(GetDataBase(), GetUID());
    return pages ? pages->GetChildUID(index) : kInvalidUID;
}

int32_t Spread::GetPageIndex(UID page) const
{
    const Hierarchy* pages = pagesLayer(GetDataBase(), GetUID());
    return pages ? pages->GetChildIndex(page) : -1;
}

const Geometry* Spread::QueryNthPageGeometry(int32_t index) const
{
    return GetDataBase() ? GetDataBase()->query<Geometry>(GetNthPageUID(index)) : nullptr;
}

int32_t Spread::GetBindingIndex() const
{
    const int32_t pages = GetNumPages();
    return binding >= 0 && binding <= pages ? binding : pages / 2;
}

const SpreadLayer* Spread::QueryLayer(UID documentLayer, int32_t, bool) const
{
    const Database* db = GetDataBase();
    const Hierarchy* h = db ? db->query<Hierarchy>(GetUID()) : nullptr;
    for (UID child : childrenOf(h)) {
        const SpreadLayer* layer = db->query<SpreadLayer>(child);
        if (layer && layer->documentLayer == documentLayer)
            return layer;
    }
    return nullptr;
}

void Spread::VisitItems(ItemManipulator& manipulator, int32_t) const
{
    const Database* db = GetDataBase();
    const Hierarchy* h = db ? db->query<Hierarchy>(GetUID()) : nullptr;
    if (!h)
        return;
    for (size_t layer = 1; layer < h->children.size(); ++layer) {
        const Hierarchy* spreadLayer = db->query<Hierarchy>(h->children[layer]);
        // A copy: the manipulator may change the layer.
        for (UID item : spreadLayer ? spreadLayer->children : std::vector<UID>())
            if (!manipulator.ManipulateItem(db->query<Hierarchy>(item)))
                return;
    }
}

void Spread::GetItemsOnPage(int32_t pageIndex, UIDList* items, bool includePage, bool includePasteboard,
                            bool topLevelOnly) const
{
    Database* db = GetDataBase();
    const UID page = GetNthPageUID(pageIndex);
    if (!items || !db || page == kInvalidUID)
        return;
    if (items->GetDataBase() == nullptr)
        *items = UIDList(db);
    if (includePage)
        items->Append(page);
    const PMRect pageBounds = LayoutEngine::pasteboardBounds(*db, page);
    if (!includePasteboard) {
        // The items meeting the page come from the index; their order is the spread's: layers in
        // order, children in stacking order. The layers holding none of them are passed over, and
        // the others are read as lists of UIDs against a bit per item.
        std::vector<UID> meeting = LayoutEngine::objectsMeeting(*db, pageBounds, false);
        if (meeting.empty())
            return;
        std::vector<bool> wanted(*std::max_element(meeting.begin(), meeting.end()) + size_t{1});
        std::unordered_set<UID> layers;
        for (UID item : meeting) {
            wanted[item] = true;
            if (const Hierarchy* itemHier = db->query<Hierarchy>(item))
                layers.insert(itemHier->parent);
        }
        const Hierarchy* h = db->query<Hierarchy>(GetUID());
        for (size_t layer = 1; h && layer < h->children.size(); ++layer) {
            if (!layers.count(h->children[layer]))
                continue;
            const Hierarchy* spreadLayer = db->query<Hierarchy>(h->children[layer]);
            for (UID item : childrenOf(spreadLayer)) {
                if (item >= wanted.size() || !wanted[item])
                    continue;
                const Hierarchy* itemHier = db->query<Hierarchy>(item);
                if (!itemHier)
                    continue;
                items->Append(item);
                if (!topLevelOnly)
                    itemHier->GetDescendents(items, IID_IGEOMETRY);
            }
        }
        return;
    }
    std::vector<PMRect> allPages;
    if (includePasteboard)
        for (int32_t i = 0; i < GetNumPages(); ++i)
            allPages.push_back(LayoutEngine::pasteboardBounds(*db, GetNthPageUID(i)));
    struct Collector : ItemManipulator {
        std::vector<UID> found;
        bool ManipulateItem(const Hierarchy* item) override
        {
            if (item)
                found.push_back(item->GetUID());
            return true;
        }
    } collector;
    VisitItems(collector);
    for (UID item : collector.found) {
        const PMRect bounds = LayoutEngine::pasteboardBounds(*db, item);
        bool wanted = meets(bounds, pageBounds);
        if (!wanted && includePasteboard)
            wanted = std::none_of(allPages.begin(), allPages.end(), [&](const PMRect& p) { return meets(bounds, p); });
        if (!wanted)
            continue;
        items->Append(item);
        if (!topLevelOnly) {
            if (const Hierarchy* h = db->query<Hierarchy>(item))
                h->GetDescendents(items, IID_IGEOMETRY);
        }
    }
}

// ---- Spread layers, margins, columns ----

const DocumentLayer* SpreadLayer::QueryDocLayer() const
{
    return GetDataBase() ? GetDataBase()->query<DocumentLayer>(documentLayer) : nullptr;
}

std::u16string SpreadLayer::GetName() const
{
    const DocumentLayer* layer = QueryDocLayer();
    return layer ? layer->name : std::u16string();
}

bool SpreadLayer::IsLocked() const
{
    const DocumentLayer* layer = QueryDocLayer();
    return layer && layer->locked;
}

bool SpreadLayer::IsVisible() const
{
    const DocumentLayer* layer = QueryDocLayer();
    return layer && layer->visible;
}

void Margins::GetMargins(double* l, double* t, double* r, double* b, bool) const
{
    if (l)
        *l = left;
    if (t)
        *t = top;
    if (r)
        *r = right;
    if (b)
        *b = bottom;
}

void Columns::GetColumns(std::vector<double>* out, bool) const
{
    if (out)
        *out = edges;
}

// ---- Masters and sections ----

int32_t MasterPage::GetState() const
{
    const Database* db = GetDataBase();
    const UID spread = db ? LayoutEngine::spreadOfPage(*db, GetUID()) : kInvalidUID;
    return spread != kInvalidUID && db->GetClass(spread) == kSpreadBoss ? 1 : 0;
}

bool MasterPage::SetMasterSpreadUID(UID masterSpread, int16_t index) const
{
    Database* db = GetDataBase();
    const UID page = GetUID();
    if (!db || (masterSpread != kInvalidUID && db->GetClass(masterSpread) != kMasterSpreadBoss))
        return false;
    return LayoutEngine::runInternal(kSetMasterPageCmdBoss, [=](Command&) {
        if (MasterPage* data = db->modify<MasterPage>(page)) {
            data->master = masterSpread;
            data->masterPageIndex = index;
        }
    });
}

int32_t Section::GetStartPageNumber() const
{
    const Database* db = GetDataBase();
    const PageList* pages = db ? db->query<PageList>(db->GetRootUID()) : nullptr;
    const int32_t index = pages ? pages->GetPageIndex(startPage) : -1;
    return index >= 0 ? LayoutEngine::pageNumber(*db, index) : startNumber;
}

int32_t Section::GetPageCount(int32_t) const
{
    const Database* db = GetDataBase();
    const SectionList* list = db ? db->query<SectionList>(db->GetRootUID()) : nullptr;
    const PageList* pages = db ? db->query<PageList>(db->GetRootUID()) : nullptr;
    if (!list || !pages)
        return 0;
    const int32_t mine = list->GetSectionCount() ? indexOf(list->sections, GetUID()) : -1;
    const std::vector<int32_t> starts = LayoutEngine::sectionStarts(*db);
    if (mine < 0 || starts[static_cast<size_t>(mine)] < 0)
        return 0;
    int32_t end = pages->GetPageCount();
    for (size_t i = static_cast<size_t>(mine) + 1; i < starts.size(); ++i)
        if (starts[i] > starts[static_cast<size_t>(mine)]) {
            end = starts[i];
            break;
        }
    return end - starts[static_cast<size_t>(mine)];
}

} // namespace host
