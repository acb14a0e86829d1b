/*
 * Builds, places, numbers and checks the page layout of a document kept as objects in a Database.
 * A spread holds one spread layer per document layer, in the same order; the first holds the
 * pages, the others the page items. createSpread, createPages and addSpreadLayers change that tree
 * without placing anything, so layoutSpread or layoutAll must follow them. Lookups climb the
 * Hierarchy parents, and page numbers come from SectionList combined with PageList. repairSections
 * restores the section order once pages have gone, setupNewDocument writes the smallest complete
 * layout, and checkStructure tests a document against these same rules.
 */
#include "host/LayoutEngine.h"

#include <algorithm>
#include <set>

#include "host/DocumentData.h"
#include "host/FunctionCommand.h"
#include "host/HostText.h"
#include "host/Interactive.h"
#include "host/LayoutCommands.h"
#include "host/TransformUtils.h"

namespace host {

namespace {

// Page numbers are written in decimal digits whatever the section; pageString adds the section's
// prefix separately.
std::u16string toText(int32_t n)
{
    return HostText::fromUTF8(std::to_string(n));
}

// Area shared by two rectangles, from the overlap of their sides. {0, 0, 10, 10} and {6, 0, 20,
// 10} overlap 4 wide and 10 high, giving 40. Both extents must be positive: rectangles apart in
// both directions would otherwise multiply two negative numbers into a positive area. Rectangles
// that only touch give 0.
double area(const PMRect& a, const PMRect& b)
{
    const double w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const double h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

} // namespace

// Declares the layout interfaces, then the classes as sets of interface IDs. The rest of the code
// leans on these sets: a master spread also carries IID_ISPREAD, so querying Spread works for both
// kinds of spread, and spread layers have a Hierarchy but no Geometry.
void LayoutEngine::registerLayout(ClassRegistry& r)
{
    r.registerInterface<SpreadList>("SpreadList", true);
    r.registerInterface<PageList>("PageList", false);
    r.registerInterface<LayerList>("LayerList", true);
    r.registerInterface<MasterSpreadList>("MasterSpreadList", true);
    r.registerInterface<SectionList>("SectionList", true);
    r.registerInterface<SwatchList>("SwatchList", true);
    r.registerInterface<PageSetupPrefs>("PageSetupPrefs", true);
    r.registerInterface<Spread>("Spread", true);
    r.registerInterface<SpreadLayer>("SpreadLayer", true);
    r.registerInterface<DocumentLayer>("DocumentLayer", true);
    r.registerInterface<Margins>("Margins", true);
    r.registerInterface<Columns>("Columns", true);
    r.registerInterface<MasterPage>("MasterPage", true);
    r.registerInterface<MasterSpread>("MasterSpread", true);
    r.registerInterface<Section>("Section", true);
    r.registerInterface<Swatch>("Swatch", true);
    r.registerInterface<GraphicFrameData>("GraphicFrameData", true);
    r.registerInterface<PathGeometry>("PathGeometry", true);
    r.registerInterface<GraphicStyle>("GraphicStyle", true);
    r.registerInterface<LockPosition>("LockPosition", true);

    // The document's lists are added to kDocBoss, which is why the methods below query them on the
    // root UID. The page setup goes on the workspace object instead and is reached through
    // DocumentData::workspace.
    r.addInterfaces(kDocBoss, {IID_ISPREADLIST, IID_IPAGELIST, IID_ILAYERLIST, IID_IMASTERSPREADLIST, IID_ISECTIONLIST,
                               IID_ISWATCHLIST});
    r.addInterfaces(kDocWorkspaceBoss, {IID_IPAGESETUPPREFS});
    r.registerClass(kSpreadBoss, "Spread", {IID_IHIERARCHY, IID_IGEOMETRY, IID_ISPREAD});
    r.registerClass(kMasterSpreadBoss, "MasterSpread", {IID_IHIERARCHY, IID_IGEOMETRY, IID_ISPREAD, IID_IMASTERSPREAD});
    r.registerClass(kSpreadLayerBoss, "SpreadLayer", {IID_IHIERARCHY, IID_ISPREADLAYER});
    r.registerClass(kDocumentLayerBoss, "DocumentLayer", {IID_IDOCUMENTLAYER});
    r.registerClass(kPageBoss, "Page", {IID_IHIERARCHY, IID_IGEOMETRY, IID_IMARGINS, IID_ICOLUMNS, IID_IMASTERPAGE});
    r.registerClass(kSectionBoss, "Section", {IID_ISECTION});
    r.registerClass(kSwatchBoss, "Swatch", {IID_ISWATCH});
    r.registerClass(kSplineItemBoss, "Spline", {IID_IHIERARCHY, IID_IGEOMETRY, IID_IGRAPHICFRAMEDATA, IID_IPATHGEOMETRY,
                                                IID_IGRAPHICSTYLE, IID_ILOCKPOSITION});
    r.registerClass(kGroupItemBoss, "Group", {IID_IHIERARCHY, IID_IGEOMETRY, IID_ILOCKPOSITION});
    r.registerClass(kButtonItemBoss, "Button", {IID_IHIERARCHY, IID_IGEOMETRY, IID_ILOCKPOSITION});
    r.registerClass(kMultiStateObjectBoss, "MultiStateObject", {IID_IHIERARCHY, IID_IGEOMETRY, IID_ILOCKPOSITION});
    registerLayoutCommands(r);
    Interactive::registerAll(r);
}

// Adds an empty spread or master spread to its list and gives it one spread layer for each
// document layer. A negative position, or one past the end, appends: with 3 spreads, 5 becomes 3.
// The spread has no pages and no computed bounds until createPages and layoutSpread have run.
UID LayoutEngine::createSpread(Database& db, int32_t position, bool master)
{
    const UID root = db.GetRootUID();
    const LayerList* layers = db.query<LayerList>(root);
    const UID spread = db.createObject(master ? kMasterSpreadBoss : kSpreadBoss);
    if (!layers || spread == kInvalidUID)
        return kInvalidUID;
    std::vector<UID>* list = master ? &db.modify<MasterSpreadList>(root)->masters : &db.modify<SpreadList>(root)->spreads;
    if (position < 0 || static_cast<size_t>(position) > list->size())
        position = static_cast<int32_t>(list->size());
    list->insert(list->begin() + position, spread);
    db.modify<Hierarchy>(spread)->parent = root;
    // Copied, so that the loop does not read the layer list out of the database while it creates
    // and changes objects there.
    const std::vector<UID> docLayers = layers->layers;
    for (UID layer : docLayers) {
        const UID spreadLayer = db.createObject(kSpreadLayerBoss);
        db.modify<SpreadLayer>(spreadLayer)->documentLayer = layer;
        db.modify<Hierarchy>(spreadLayer)->parent = spread;
        // Appending in layer order makes child i belong to document layer i. createPages relies on
        // this to find the pages layer at the front, and checkSpread rejects any other order.
        db.modify<Hierarchy>(spread)->children.push_back(spreadLayer);
    }
    return spread;
}

// Creates count pages of one size and inserts them together at the position, returning their UIDs
// in order. Margins and columns come from a neighbouring page, so new pages match those around
// them. An unknown spread, or one without layers, gives an empty result. The pages are not moved
// into place here; layoutSpread does that.
std::vector<UID> LayoutEngine::createPages(Database& db, UID spread, int32_t position, int32_t count,
                                           const PageSize& size)
{
    std::vector<UID> made;
    const Hierarchy* spreadHier = db.query<Hierarchy>(spread);
    if (!spreadHier || spreadHier->children.empty())
        return made;
    const UID pagesLayer = spreadHier->children.front();
    std::vector<UID> pages = db.query<Hierarchy>(pagesLayer)->children;
    // Clamping comes before the choice of neighbour, so an appended page takes after the last page
    // of the spread.
    if (position < 0 || static_cast<size_t>(position) > pages.size())
        position = static_cast<int32_t>(pages.size());
    // The neighbour: the page before the position, else the one after it, else the last page of
    // the document.
    UID neighbour = position > 0 ? pages[static_cast<size_t>(position - 1)]
                                 : (!pages.empty() ? pages.front() : kInvalidUID);
    if (neighbour == kInvalidUID) {
        const PageList* list = db.query<PageList>(db.GetRootUID());
        neighbour = list && list->GetPageCount() > 0 ? list->GetNthPageUID(list->GetPageCount() - 1) : kInvalidUID;
    }
    const DocumentData* document = db.query<DocumentData>(db.GetRootUID());
    const PageSetupPrefs* prefs = document ? db.query<PageSetupPrefs>(document->workspace) : nullptr;
    // The size is settled from weakest to strongest: 612 by 792, then the page setup, then the
    // neighbour's size, then the size asked for.
    PMRect bounds{0, 0, prefs ? prefs->width : 612, prefs ? prefs->height : 792};
    if (const Geometry* g = db.query<Geometry>(neighbour))
        bounds = {0, 0, g->bounds.Width(), g->bounds.Height()};
    // Both sides must be positive for the requested size to count; with a width of 500 and a
    // height of 0 the size found so far stays whole.
    if (size.width > 0 && size.height > 0)
        bounds = {0, 0, size.width, size.height};
    for (int32_t i = 0; i < count; ++i) {
        const UID page = db.createObject(kPageBoss);
        if (page == kInvalidUID)
            return made;
        db.modify<Geometry>(page)->bounds = bounds;
        db.modify<Hierarchy>(page)->parent = pagesLayer;
        if (const Margins* m = db.query<Margins>(neighbour))
            *db.modify<Margins>(page) = *m;
        if (const Columns* c = db.query<Columns>(neighbour))
            *db.modify<Columns>(page) = *c;
        else {
            // With no columns to copy, the page gets a single column spanning the space between
            // its margins. The edges count from the left margin, not the page edge: a 612 wide
            // page with margins of 36 on both sides gets {0, 540}.
            const Margins* m = db.query<Margins>(page);
            db.modify<Columns>(page)->edges = {0, bounds.Width() - m->left - m->right};
        }
        made.push_back(page);
    }
    // One insertion after the loop keeps the new pages together and in the order they were made.
    // Inserting 2 pages at position 1 of a 3 page spread puts them at 1 and 2 and moves the old
    // second page to 3.
    std::vector<UID>& children = db.modify<Hierarchy>(pagesLayer)->children;
    children.insert(children.begin() + position, made.begin(), made.end());
    return made;
}

// Gives every spread and master spread a spread layer for a document layer. The position should be
// that layer's index in LayerList, because spread layers are matched to document layers by index.
// LayerList itself is not touched here.
bool LayoutEngine::addSpreadLayers(Database& db, UID documentLayer, int32_t position)
{
    const UID root = db.GetRootUID();
    // A copy, because the masters are appended to it for the loop and must not end up in the
    // document's own spread list.
    std::vector<UID> spreads = db.query<SpreadList>(root)->spreads;
    const std::vector<UID>& masters = db.query<MasterSpreadList>(root)->masters;
    spreads.insert(spreads.end(), masters.begin(), masters.end());
    for (UID spread : spreads) {
        const UID spreadLayer = db.createObject(kSpreadLayerBoss);
        if (spreadLayer == kInvalidUID)
            return false;
        db.modify<SpreadLayer>(spreadLayer)->documentLayer = documentLayer;
        db.modify<Hierarchy>(spreadLayer)->parent = spread;
        std::vector<UID>& children = db.modify<Hierarchy>(spread)->children;
        // A position past the end appends. So does a negative one, since the cast to size_t turns
        // it into a huge number that std::min cuts back to the child count.
        children.insert(children.begin() + std::min<size_t>(static_cast<size_t>(position), children.size()), spreadLayer);
    }
    return true;
}

// Sets the pages of a spread side by side from x 0 with no gaps, then fits the spread's bounds
// around them plus the pasteboard margin. Two pages of 612 by 792 land at x 0 and 612, and the
// bounds run from -kPasteboardSide to 1224 + kPasteboardSide. The tallest page sets the height.
void LayoutEngine::layoutSpread(Database& db, UID spread)
{
    const Hierarchy* h = db.query<Hierarchy>(spread);
    if (!h || h->children.empty())
        return;
    const std::vector<UID> pages = db.query<Hierarchy>(h->children.front())->children;
    double x = 0, height = 0;
    for (UID page : pages) {
        const Geometry* g = db.query<Geometry>(page);
        const PMMatrix at{1, 0, 0, 1, x, 0};
        // Geometry is compared before it is modified, here and for the bounds below, so a layout
        // that is already right causes no writes.
        if (g->innerToParent != at)
            db.modify<Geometry>(page)->innerToParent = at;
        x += g->bounds.Width();
        height = std::max(height, g->bounds.Height());
    }
    const PMRect bounds{-kPasteboardSide, -kPasteboardTopBottom, x + kPasteboardSide, height + kPasteboardTopBottom};
    if (db.query<Geometry>(spread)->bounds != bounds)
        db.modify<Geometry>(spread)->bounds = bounds;
    // A change in this spread's height moves the spreads below it, so all of them are placed
    // again.
    arrangeSpreads(db);
}

// Document spreads come first and masters after them; arrangeSpreads stacks them in this order. A
// missing list counts as empty.
std::vector<UID> LayoutEngine::allSpreads(const Database& db)
{
    const UID root = db.GetRootUID();
    std::vector<UID> spreads;
    if (const SpreadList* list = db.query<SpreadList>(root))
        spreads = list->spreads;
    if (const MasterSpreadList* masters = db.query<MasterSpreadList>(root))
        spreads.insert(spreads.end(), masters->masters.begin(), masters->masters.end());
    return spreads;
}

void LayoutEngine::arrangeSpreads(Database& db)
{
    // The spreads, then the master spreads, one below the other: the first spread's pages have
    // their tops at 0, each spread's bounds begin where the bounds of the one above end, and
    // every spread's bounds begin at x 0.
    const std::vector<UID> spreads = allSpreads(db);
    bool first = true;
    double top = 0;
    for (UID spread : spreads) {
        const Geometry* g = db.query<Geometry>(spread);
        if (!g)
            continue;
        // Starting from the first spread's own top makes its vertical offset 0, which puts its
        // page tops at pasteboard y 0.
        if (first)
            top = g->bounds.top;
        first = false;
        // The offset cancels the spread's own left and top. For two spreads with 792 high pages,
        // the first has its top at -kPasteboardTopBottom and offset 0; the next begins at 792 +
        // kPasteboardTopBottom, so its offset is 792 + 2 * kPasteboardTopBottom.
        const PMMatrix at{1, 0, 0, 1, -g->bounds.left, top - g->bounds.top};
        if (g->innerToParent != at)
            db.modify<Geometry>(spread)->innerToParent = at;
        top += g->bounds.Height();
    }
}

// Each layoutSpread call also restacks all spreads, so the last one leaves positions based on the
// final bounds. Only Geometry is written, so the two lists stay unchanged while they are walked.
void LayoutEngine::layoutAll(Database& db)
{
    const UID root = db.GetRootUID();
    for (UID spread : db.query<SpreadList>(root)->spreads)
        layoutSpread(db, spread);
    for (UID spread : db.query<MasterSpreadList>(root)->masters)
        layoutSpread(db, spread);
}

// A page's parent is the pages layer and that layer's parent is the spread, so two steps up are
// enough. Anything but a page gives kInvalidUID.
UID LayoutEngine::spreadOfPage(const Database& db, UID page)
{
    const Hierarchy* h = db.GetClass(page) == kPageBoss ? db.query<Hierarchy>(page) : nullptr;
    const Hierarchy* layer = h ? db.query<Hierarchy>(h->parent) : nullptr;
    return layer ? layer->parent : kInvalidUID;
}

// Climbs the parents until it meets a spread or master spread; a spread passed in is its own
// answer.
UID LayoutEngine::spreadOfItem(const Database& db, UID item)
{
    // A chain of parents cannot be longer than the number of objects, so the step limit ends the
    // climb even if parents form a loop.
    for (size_t steps = 0; item != kInvalidUID && steps <= db.objectCount(); ++steps) {
        const ClassID cls = db.GetClass(item);
        if (cls == kSpreadBoss || cls == kMasterSpreadBoss)
            return item;
        const Hierarchy* h = db.query<Hierarchy>(item);
        item = h ? h->parent : kInvalidUID;
    }
    return kInvalidUID;
}

// The same bounded climb as spreadOfItem, stopping at the spread layer. A page gives the pages
// layer of its spread; a spread lies above its layers and gives kInvalidUID.
UID LayoutEngine::spreadLayerOfItem(const Database& db, UID item)
{
    for (size_t steps = 0; item != kInvalidUID && steps <= db.objectCount(); ++steps) {
        if (db.GetClass(item) == kSpreadLayerBoss)
            return item;
        const Hierarchy* h = db.query<Hierarchy>(item);
        item = h ? h->parent : kInvalidUID;
    }
    return kInvalidUID;
}

// Bounds of an object in the coordinates shared by all spreads, which allows objects under
// different parents to be compared. Without Geometry the result is a default rectangle.
PMRect LayoutEngine::pasteboardBounds(const Database& db, UID object)
{
    const Geometry* g = db.query<Geometry>(object);
    if (!g)
        return {};
    const Hierarchy* h = db.query<Hierarchy>(object);
    const PMMatrix parentToPasteboard =
        h ? TransformUtils::InnerToPasteboardMatrix(UIDRef(const_cast<Database*>(&db), h->parent)) : PMMatrix();
    // The object's own matrix applies first and the parent's path to the pasteboard second;
    // swapping them would give wrong bounds for rotated or scaled parents.
    return g->GetBoundingBox(parentToPasteboard.after(g->innerToParent));
}

// Finds the page that covers the largest part of an item, looking only at pages of the item's own
// spread. An item entirely off the pages gives kInvalidUID, as does a spread passed in as the
// item.
UID LayoutEngine::owningPage(const Database& db, UID item)
{
    const UID spreadUID = spreadOfItem(db, item);
    const Spread* spread = db.query<Spread>(spreadUID);
    if (!spread || spreadUID == item)
        return kInvalidUID;
    const PMRect bounds = pasteboardBounds(db, item);
    // Only the pages meeting the item share area with it; taken in the spread's order, so that the
    // first of equal areas wins.
    std::vector<std::pair<int32_t, UID>> meeting;
    for (UID page : objectsMeeting(db, bounds, true)) {
        // The pasteboard search can return pages of other spreads; those have no index in this one
        // and are dropped.
        const int32_t index = spread->GetPageIndex(page);
        if (index >= 0)
            meeting.emplace_back(index, page);
    }
    std::sort(meeting.begin(), meeting.end());
    UID best = kInvalidUID;
    double bestArea = 0;
    for (const auto& [index, page] : meeting) {
        const double a = area(bounds, pasteboardBounds(db, page));
        // The strict comparison lets the lower page index keep a tie. It also means that an item
        // whose bounds have no width or no height shares no area with a page and gets no owner.
        if (a > bestArea) {
            bestArea = a;
            best = page;
        }
    }
    return best;
}

// Returns 0 for a left page, 2 for a right page, and 1 where sides do not apply: without facing
// pages, or when the spread or the page setup cannot be found.
int32_t LayoutEngine::pageType(const Database& db, UID page)
{
    const UID spreadUID = spreadOfPage(db, page);
    const Spread* spread = db.query<Spread>(spreadUID);
    const DocumentData* document = db.query<DocumentData>(db.GetRootUID());
    const PageSetupPrefs* prefs = document ? db.query<PageSetupPrefs>(document->workspace) : nullptr;
    if (!spread || !prefs || !prefs->facingPages)
        return 1;
    // A document page alone in its spread has no binding to lie beside: its side follows its
    // number, even left and odd right. The pages of a larger spread lie either side of its binding.
    if (spread->GetNumPages() == 1) {
        const PageList* pages = db.query<PageList>(db.GetRootUID());
        const int32_t index = pages ? pages->GetPageIndex(page) : -1;
        // The side follows the printed number, not the index, so a section starting at an even
        // number can turn a lone page to the left. A page outside PageList falls through to the
        // binding rule.
        if (index >= 0)
            return pageNumber(db, index) % 2 == 0 ? 0 : 2;
    }
    // With a binding index of 1 in a two page spread, page 0 is left and page 1 is right.
    return spread->GetPageIndex(page) < spread->GetBindingIndex() ? 0 : 2;
}

// Page index at which each section starts, with one entry per section so that indexes match
// SectionList. A section that is missing, or whose start page is not in PageList, holds its place
// with a negative value that callers skip.
std::vector<int32_t> LayoutEngine::sectionStarts(const Database& db)
{
    std::vector<int32_t> starts;
    const SectionList* sections = db.query<SectionList>(db.GetRootUID());
    const PageList* pages = db.query<PageList>(db.GetRootUID());
    for (UID uid : sections ? sections->sections : std::vector<UID>()) {
        const Section* section = db.query<Section>(uid);
        starts.push_back(section && pages ? pages->GetPageIndex(section->startPage) : -1);
    }
    return starts;
}

// Picks the section with the greatest start not after the page. Starts of 0, 4 and 10 put page
// index 6 in section 1. Of two equal starts the later section wins, and -1 means that no section
// covers the page.
int32_t LayoutEngine::sectionIndexOfPage(const Database& db, int32_t pageIndex)
{
    const std::vector<int32_t> starts = sectionStarts(db);
    int32_t found = -1;
    for (size_t i = 0; i < starts.size(); ++i)
        if (starts[i] >= 0 && starts[i] <= pageIndex && (found < 0 || starts[i] >= starts[static_cast<size_t>(found)]))
            found = static_cast<int32_t>(i);
    return found;
}

// Number shown for a page index, which counts from 0. With starts 0 and 4, and a first section
// numbered from 1, page index 5 is number 6 if the second section continues, or 2 if that section
// restarts at 1. The walk expects starts in ascending order, as repairSections leaves them.
int32_t LayoutEngine::pageNumber(const Database& db, int32_t pageIndex)
{
    const SectionList* sections = db.query<SectionList>(db.GetRootUID());
    const std::vector<int32_t> starts = sectionStarts(db);
    // Walk the sections in page order, carrying the number on for sections that continue.
    int32_t number = pageIndex + 1;
    // A first section that continues has nothing before it and therefore begins at 1.
    int32_t nextNumber = 1;
    for (size_t i = 0; i < starts.size(); ++i) {
        if (starts[i] < 0 || starts[i] > pageIndex)
            continue;
        const Section* section = db.query<Section>(sections->sections[i]);
        const int32_t first = section->continueNumbering ? nextNumber : section->startNumber;
        // A section without a valid start cannot end this one, so the search moves on to the next
        // usable start. INT32_MAX stands for the open end of the last section.
        size_t next = i + 1;
        while (next < starts.size() && starts[next] < 0)
            ++next;
        const int32_t end = next < starts.size() ? starts[next] : INT32_MAX;
        if (pageIndex < end)
            return first + (pageIndex - starts[i]);
        // The number after this section's last page: 4 pages numbered from 1 hand 5 on to the next
        // section.
        nextNumber = first + (end - starts[i]);
    }
    return number;
}

// Page number as text, with the section's prefix in front if asked for: prefix "B-" and number 3
// give "B-3". A page that is not in PageList gives an empty string.
std::u16string LayoutEngine::pageString(const Database& db, UID page, bool includePrefix)
{
    const PageList* pages = db.query<PageList>(db.GetRootUID());
    const int32_t index = pages ? pages->GetPageIndex(page) : -1;
    if (index < 0)
        return {};
    std::u16string text = toText(pageNumber(db, index));
    const int32_t section = sectionIndexOfPage(db, index);
    if (includePrefix && section >= 0) {
        const Section* s = db.query<SectionList>(db.GetRootUID())->QuerySection(section);
        if (s)
            text = s->prefix + text;
    }
    return text;
}

// Brings the sections back to the rules checkStructure tests: the first starts on page 0 and each
// later one starts after the one before. Sections are taken in list order, and those that no
// longer fit are deleted. To be run after pages are removed or moved, with PageList already up to
// date.
void LayoutEngine::repairSections(Database& db)
{
    const UID root = db.GetRootUID();
    const PageList* pages = db.query<PageList>(root);
    const SectionList* list = db.query<SectionList>(root);
    if (!pages || !list)
        return;
    std::vector<UID> kept;
    int32_t last = -1;
    for (UID uid : list->sections) {
        const Section* section = db.query<Section>(uid);
        int32_t index = section ? pages->GetPageIndex(section->startPage) : -1;
        if (section && index < 0) {
            // The start page is gone: the section starts on the first page after the last kept start.
            index = last + 1;
        }
        // Whichever section is kept first is pulled back to page 0, so no pages are left in front
        // of it without a section.
        if (kept.empty())
            index = 0;
        // Drops a section that shares or precedes the last kept start, or that would start past
        // the end. In a document with no pages this removes all of them.
        if (!section || index <= last || index >= pages->GetPageCount()) {
            if (section)
                db.deleteObject(uid);
            continue;
        }
        const UID startPage = pages->GetNthPageUID(index);
        if (section->startPage != startPage)
            db.modify<Section>(uid)->startPage = startPage;
        kept.push_back(uid);
        last = index;
    }
    // The list is replaced only after the walk, since the loop above is still reading it, and only
    // if something was dropped.
    if (kept != list->sections)
        db.modify<SectionList>(root)->sections = kept;
}

// Wraps the work in a command under the given class ID and runs it through the session's command
// processor, so the change takes the same route as other commands. Any result but kSuccess counts
// as failure.
bool LayoutEngine::runInternal(ClassID classID, const std::function<void(Command&)>& work)
{
    FunctionCommand command(work, classID);
    return Session::current().commands().process(command) == kSuccess;
}

// Typed access to a component while a document is being set up. The cast is unchecked, so the
// interface ID must be the one that belongs to T.
template <class T>
T* LayoutEngine::setup(Database& db, UID uid, InterfaceID iid)
{
    return static_cast<T*>(db.setupComponent(uid, iid));
}

// Writes the first contents of a new document: two layers, three swatches, one master spread and
// one spread with a page each, and a section. Everything goes through the database's setup calls
// rather than modify. Positions are written directly and equal what layoutSpread and
// arrangeSpreads would compute for 612 by 792 pages.
void LayoutEngine::setupNewDocument(Database& db)
{
    const UID root = db.GetRootUID();
    const UID workspace = setup<DocumentData>(db, root, IID_IDOCUMENT)->workspace;
    setup<PageSetupPrefs>(db, workspace, IID_IPAGESETUPPREFS);
    const UID pagesLayer = db.setupObject(kDocumentLayerBoss);
    const UID layer1 = db.setupObject(kDocumentLayerBoss);
    *setup<DocumentLayer>(db, pagesLayer, IID_IDOCUMENTLAYER) = DocumentLayer();
    setup<DocumentLayer>(db, pagesLayer, IID_IDOCUMENTLAYER)->name = u"Pages";
    // The pages layer must come first and be the only one that is not a user layer; checkStructure
    // refuses a document that differs.
    setup<DocumentLayer>(db, pagesLayer, IID_IDOCUMENTLAYER)->userLayer = false;
    setup<DocumentLayer>(db, layer1, IID_IDOCUMENTLAYER)->name = u"Layer 1";
    setup<LayerList>(db, root, IID_ILAYERLIST)->layers = {pagesLayer, layer1};

    struct Swatch3 {
        const char16_t* name;
        std::vector<double> rgb;
    };
    // [None] and [Paper] hold the same colour values, so they can be told apart only by name or by
    // place in the list.
    for (const Swatch3& s : {Swatch3{u"[None]", {1, 1, 1}}, Swatch3{u"[Paper]", {1, 1, 1}}, Swatch3{u"[Black]", {0, 0, 0}}}) {
        const UID swatch = db.setupObject(kSwatchBoss);
        setup<Swatch>(db, swatch, IID_ISWATCH)->name = s.name;
        setup<Swatch>(db, swatch, IID_ISWATCH)->rgb = s.rgb;
        setup<SwatchList>(db, root, IID_ISWATCHLIST)->swatches.push_back(swatch);
    }

    // A spread (or master spread) with its spread layers and one page.
    auto makeSpread = [&](ClassID cls) {
        const UID spread = db.setupObject(cls);
        setup<Hierarchy>(db, spread, IID_IHIERARCHY)->parent = root;
        for (UID layer : {pagesLayer, layer1}) {
            const UID spreadLayer = db.setupObject(kSpreadLayerBoss);
            setup<SpreadLayer>(db, spreadLayer, IID_ISPREADLAYER)->documentLayer = layer;
            setup<Hierarchy>(db, spreadLayer, IID_IHIERARCHY)->parent = spread;
            setup<Hierarchy>(db, spread, IID_IHIERARCHY)->children.push_back(spreadLayer);
        }
        // The loop above puts pagesLayer first, so the front child is the one that takes the page.
        const UID pagesSpreadLayer = setup<Hierarchy>(db, spread, IID_IHIERARCHY)->children.front();
        const UID page = db.setupObject(kPageBoss);
        setup<Hierarchy>(db, page, IID_IHIERARCHY)->parent = pagesSpreadLayer;
        setup<Hierarchy>(db, pagesSpreadLayer, IID_IHIERARCHY)->children.push_back(page);
        setup<Geometry>(db, page, IID_IGEOMETRY)->bounds = {0, 0, 612, 792};
        Geometry* g = setup<Geometry>(db, spread, IID_IGEOMETRY);
        g->bounds = {-kPasteboardSide, -kPasteboardTopBottom, 612 + kPasteboardSide, 792 + kPasteboardTopBottom};
        // Cancels the negative left edge of the bounds so that they begin at pasteboard x 0. The y
        // offset of 0 is right for the spread; the master's is replaced further down.
        g->innerToParent = {1, 0, 0, 1, kPasteboardSide, 0};
        return std::make_pair(spread, page);
    };
    const auto [master, masterPage] = makeSpread(kMasterSpreadBoss);
    setup<MasterSpread>(db, master, IID_IMASTERSPREAD)->prefix = u"A";
    setup<MasterSpread>(db, master, IID_IMASTERSPREAD)->name = u"Master";
    setup<MasterSpreadList>(db, root, IID_IMASTERSPREADLIST)->masters = {master};
    (void)masterPage;
    const auto [spread, page] = makeSpread(kSpreadBoss);
    setup<SpreadList>(db, root, IID_ISPREADLIST)->spreads = {spread};
    // The master spread lies below the spread (see arrangeSpreads).
    setup<Geometry>(db, master, IID_IGEOMETRY)->innerToParent = {1, 0, 0, 1, kPasteboardSide,
                                                                 792 + 2 * kPasteboardTopBottom};
    // Only the document page is given a master.
    setup<MasterPage>(db, page, IID_IMASTERPAGE)->master = master;
    const UID section = db.setupObject(kSectionBoss);
    // The only section starts on the only page, which meets the rule that the first section begins
    // on the first page.
    setup<Section>(db, section, IID_ISECTION)->startPage = page;
    setup<SectionList>(db, root, IID_ISECTIONLIST)->sections = {section};
}

// ---- The structure check of loaded documents ----

namespace {

// Tests a document's layout without changing it and stops at the first broken rule. The check
// works in both directions: from the spreads down through their children, then from each object
// with a Hierarchy up to its parent. One instance serves one run, because fSeen gathers the
// objects already placed.
class StructureCheck {
public:
    StructureCheck(const Database& db, std::string& error) : fDb(db), fError(error) {}

    bool run()
    {
        const UID root = fDb.GetRootUID();
        const LayerList* layers = fDb.query<LayerList>(root);
        const SpreadList* spreads = fDb.query<SpreadList>(root);
        const MasterSpreadList* masters = fDb.query<MasterSpreadList>(root);
        const SectionList* sections = fDb.query<SectionList>(root);
        const SwatchList* swatches = fDb.query<SwatchList>(root);
        // A document without layers and spreads has no layout (such as a file of styles only).
        if (!layers || !spreads || !masters || !sections || !swatches || (layers->layers.empty() && spreads->spreads.empty()))
            return true;
        if (layers->layers.empty())
            return fail(root, "LayerList", "layers", "must hold the pages layer");
        for (size_t i = 0; i < layers->layers.size(); ++i) {
            const DocumentLayer* layer = fDb.query<DocumentLayer>(layers->layers[i]);
            if (!layer)
                return fail(root, "LayerList", "layers", "names " + std::to_string(layers->layers[i]) + ", no layer");
            // Index 0 must have userLayer false and the others true, since the code finds pages by
            // taking the first spread layer.
            if (layer->userLayer != (i != 0))
                return fail(layers->layers[i], "DocumentLayer", "userLayer",
                            i == 0 ? "must be false for the first layer (the pages layer)" : "must be true");
        }
        for (UID spread : spreads->spreads)
            if (!checkSpread(spread, kSpreadBoss, *layers))
                return false;
        for (UID spread : masters->masters)
            if (!checkSpread(spread, kMasterSpreadBoss, *layers))
                return false;
        for (UID swatch : swatches->swatches)
            if (!fDb.query<Swatch>(swatch))
                return fail(root, "SwatchList", "swatches", "names " + std::to_string(swatch) + ", no swatch");
        const PageList* pages = fDb.query<PageList>(root);
        int32_t last = -1;
        for (UID uid : sections->sections) {
            const Section* section = fDb.query<Section>(uid);
            if (!section)
                return fail(root, "SectionList", "sections", "names " + std::to_string(uid) + ", no section");
            const int32_t index = pages->GetPageIndex(section->startPage);
            if (index < 0)
                return fail(uid, "Section", "startPage", "must be a page of the document");
            // Starts must rise strictly from 0: indexes 0, 4, 8 pass, while 0, 4, 4 fails at the
            // third section. last stays negative only until the first section has been accepted.
            if (index <= last || (last < 0 && index != 0))
                return fail(uid, "Section", "startPage",
                            last < 0 ? "of the first section must be the first page" : "must come after the section before");
            last = index;
        }
        // Every object with a hierarchy is where its parent says it is.
        for (UID uid : fDb.liveUIDs()) {
            const Hierarchy* h = fDb.query<Hierarchy>(uid);
            if (!h)
                continue;
            if (h->parent != kInvalidUID) {
                const Hierarchy* parent = fDb.query<Hierarchy>(h->parent);
                // Spreads name the root as their parent but are held in SpreadList or
                // MasterSpreadList, not among the root's children, so they are exempt from the
                // child test.
                const bool topLevel = h->parent == root && fDb.query<Spread>(uid);
                // Catches objects that checkChildren never reaches: ones that name a parent which
                // does not list them.
                if (!topLevel && (!parent || parent->GetChildIndex(uid) < 0))
                    return fail(uid, "Hierarchy", "parent",
                                "names " + std::to_string(h->parent) + ", which does not hold it as a child");
            }
            if (const GraphicStyle* style = fDb.query<GraphicStyle>(uid)) {
                for (UID swatch : {style->fillSwatch, style->strokeSwatch})
                    if (swatch != kInvalidUID && !fDb.query<Swatch>(swatch))
                        return fail(uid, "GraphicStyle", swatch == style->fillSwatch ? "fillSwatch" : "strokeSwatch",
                                    "names " + std::to_string(swatch) + ", no swatch");
            }
        }
        return true;
    }

private:
    // Writes the message and returns false, so a caller can report and leave in one statement. The
    // error string is untouched when the check passes.
    bool fail(UID uid, const char* component, const char* field, const std::string& what)
    {
        fError = "object " + std::to_string(uid) + ", " + component + ": \"" + field + "\" " + what;
        return false;
    }

    // Children agree with their parent, and every object is reached once.
    bool checkChildren(UID uid)
    {
        const Hierarchy* h = fDb.query<Hierarchy>(uid);
        for (UID child : h ? h->children : std::vector<UID>()) {
            const Hierarchy* ch = fDb.query<Hierarchy>(child);
            if (!ch)
                return fail(uid, "Hierarchy", "children", "names " + std::to_string(child) + ", which has no hierarchy");
            if (ch->parent != uid)
                return fail(child, "Hierarchy", "parent",
                            "is " + std::to_string(ch->parent) + " but object " + std::to_string(uid) + " holds it as a child");
            // Recording the child before descending finds an object held in two places and also
            // ends the recursion if children form a loop.
            if (!fSeen.insert(child).second)
                return fail(uid, "Hierarchy", "children", "names " + std::to_string(child) + ", which has a place already");
            if (!checkChildren(child))
                return false;
        }
        return true;
    }

    // Checks one spread against the layer list. The class, the parent and the number of children
    // are tested before the loop, which indexes both lists with the same i.
    bool checkSpread(UID spread, ClassID cls, const LayerList& layers)
    {
        const std::string kind = cls == kSpreadBoss ? "SpreadList" : "MasterSpreadList";
        if (fDb.GetClass(spread) != cls || !fDb.query<Spread>(spread))
            return fail(fDb.GetRootUID(), kind.c_str(), cls == kSpreadBoss ? "spreads" : "masters",
                        "names " + std::to_string(spread) + ", no " + (cls == kSpreadBoss ? "spread" : "master spread"));
        const Hierarchy* h = fDb.query<Hierarchy>(spread);
        if (h->parent != fDb.GetRootUID())
            return fail(spread, "Hierarchy", "parent", "must be the document");
        // fSeen is shared by all spreads of the run, so a repeat is found across both lists.
        if (!fSeen.insert(spread).second)
            return fail(fDb.GetRootUID(), kind.c_str(), "spreads", "names " + std::to_string(spread) + " twice");
        if (h->children.size() != layers.layers.size())
            return fail(spread, "Hierarchy", "children", "must be one spread layer per document layer");
        for (size_t i = 0; i < h->children.size(); ++i) {
            const SpreadLayer* layer = fDb.query<SpreadLayer>(h->children[i]);
            if (!layer || layer->documentLayer != layers.layers[i])
                return fail(spread, "Hierarchy", "children",
                            "must be the spread layers of the document layers in order (child " + std::to_string(i) + ")");
            const Hierarchy* lh = fDb.query<Hierarchy>(h->children[i]);
            for (UID child : lh->children) {
                const bool isPage = fDb.GetClass(child) == kPageBoss;
                // Pages must be in layer 0 and nowhere else: the test fails for a page in a later
                // layer and for another kind of item in the first.
                if (isPage != (i == 0))
                    return fail(h->children[i], "Hierarchy", "children",
                                "names " + std::to_string(child) +
                                    (i == 0 ? ": the pages layer holds only pages" : ": pages belong to the pages layer"));
                if (!fDb.query<Geometry>(child))
                    return fail(child, "Geometry", "bounds", "is missing: a page item needs geometry");
            }
        }
        // The loop above looks only at direct children of the spread layers; this descends through
        // the whole tree, groups included.
        return checkChildren(spread);
    }

    // Both references belong to the caller and must outlive the check.
    const Database& fDb;
    std::string& fError;
    std::set<UID> fSeen;
};

} // namespace

// Returns true if the layout keeps its rules or the document has none; otherwise error names the
// object, component and field at fault. A new checker is made per call, so nothing carries over
// between documents.
bool LayoutEngine::checkStructure(const Database& db, std::string& error)
{
    return StructureCheck(db, error).run();
}

} // namespace host
