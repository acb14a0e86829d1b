#include "host/LayoutModel.h"

#include <algorithm>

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

bool meets(const PMRect& a, const PMRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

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
    const SpreadList* list = spreadListOf(db);
    int32_t count = 0;
    for (UID spread : list ? list->spreads : std::vector<UID>()) {
        const Hierarchy* pages = pagesLayer(db, spread);
        count += pages ? pages->GetChildCount() : 0;
    }
    return count;
}

UID PageList::GetNthPageUID(int32_t index) const
{
    const Database* db = GetDataBase();
    const SpreadList* list = spreadListOf(db);
    if (!list || index < 0)
        return kInvalidUID;
    for (UID spread : list->spreads) {
        const Hierarchy* pages = pagesLayer(db, spread);
        const int32_t count = pages ? pages->GetChildCount() : 0;
        if (index < count)
            return pages->children[static_cast<size_t>(index)];
        index -= count;
    }
    return kInvalidUID;
}

int32_t PageList::GetPageIndex(UID page) const
{
    const Database* db = GetDataBase();
    const SpreadList* list = spreadListOf(db);
    int32_t before = 0;
    for (UID spread : list ? list->spreads : std::vector<UID>()) {
        const Hierarchy* pages = pagesLayer(db, spread);
        if (!pages)
            continue;
        const int32_t at = pages->GetChildIndex(page);
        if (at >= 0)
            return before + at;
        before += pages->GetChildCount();
    }
    return -1;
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
    for (UID child : h ? h->children : std::vector<UID>()) {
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
