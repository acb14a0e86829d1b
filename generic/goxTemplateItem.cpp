/*
 * Wraps page items in a tree that fills them from place data and keeps their layout together when
 * they grow, shrink or go. Building the tree stores the bounds the items start with;
 * locateAnchorItems turns these into distances to siblings, and adjust compares them with live
 * positions and moves what has drifted. Anchors must therefore be located, or restored from
 * records, before adjust can move an item by them. A clock shared by the file stamps adjusts and
 * edge reads, so that long anchor lists need not be read in full. An item that loses its page item
 * can stay in the tree with its stored bounds.
 */
#include "goxTemplateItem.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "goxDiagnosticInfo.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxPageItemText.h"
#include "goxPerformance.h"
#include "goxPlaceData.h"

namespace {

const char* const kTemplateItemCategory = "goxTemplateItem";

// A shift of at most this much in both directions is no move.
constexpr double kNoShift = 0.0001;

// The adjust clock (counts the adjusts begun and the reference edges read), the clock when the
// innermost open adjust run began (0: none is open), and whether covered anchors may go unread.
unsigned long long gTemplateItemClock = 0;
unsigned long long gTemplateItemRunStart = 0;
bool gTemplateItemSkipCovered = true;
// Counts the updateListAfterMove calls.
unsigned long long gTemplateItemMoveUpdates = 0;

struct Bounds {
    double l = 0, t = 0, r = 0, b = 0;
};

// Gives the live bounds, associates included; zeros for an item without a page item, because
// getLocation then leaves its arguments as they are.
Bounds locationOf(const goxTemplateItem& item)
{
    Bounds b;
    item.getLocation(b.l, b.t, b.r, b.b);
    return b;
}

bool hasDataSource(const goxPageItem& item)
{
    return !item.getKOVAPageItemData().attribID.getSourceRef().empty();
}

// Filling a text frame may create or remove its inline frames, so its children are found again.
bool isTextPageItem(const goxPageItem* item)
{
    return dynamic_cast<const goxPageItemText*>(item) != nullptr;
}

// Touching edges count as overlap: 0 to 100 and 100 to 200 overlap, 0 to 100 and 101 to 200 do
// not.
bool overlapsHorizontally(const goxTemplateItem& a, const goxTemplateItem& b)
{
    return a.storedRight() >= b.storedLeft() && b.storedRight() >= a.storedLeft();
}

bool sharesVersion(const goxKOVAPageItemDataHolder& a, const goxKOVAPageItemDataHolder& b)
{
    for (const std::wstring& version : a.appliedVersions)
        if (b.appliedVersions.count(version))
            return true;
    return false;
}

void deleteAll(std::vector<goxTemplateItem*>& items)
{
    while (!items.empty()) {
        delete items.back();
        items.pop_back();
    }
}

std::set<goxPageItemIDData> cacheKeys(const goxPageItem::ApplyCache& cache)
{
    std::set<goxPageItemIDData> keys;
    for (const auto& entry : cache)
        keys.insert(entry.first);
    return keys;
}

}  // namespace

// --- Construction, records and ownership. ---

goxTemplateItem::goxTemplateItem(std::unique_ptr<goxPageItem> pageItem, goxTemplateItem* parent, bool findChildren)
{
    init(std::move(pageItem), parent, findChildren);
}

// Rebuilds one item and, through its children, the subtree below it, entering each item in the map
// under its ID. Anchors and keep items are left out because they may name items that are built
// later; finishCreateFromRecord resolves them once the map is complete.
goxTemplateItem::goxTemplateItem(const Record& record, ItemMap& items, goxTemplateItem* parent)
{
    init(goxPageFactory::getPageItem(record.pageItemID, -1), parent, false);
    fTopAnchorDistance = record.topAnchorDistance;
    fHorizAnchorDistance = record.horizAnchorDistance;
    fTopAnchorType = record.topAnchorType;
    fHorizAnchorType = record.horizAnchorType;
    items[record.pageItemID] = this;
    for (const Record& child : record.children)
        if (child.pageItemID != goxPageItemIDData())
            fChildren.push_back(new goxTemplateItem(child, items, this));
}

// Undoes the covering links in both directions first: the covering anchor lists this item in
// fCoveredItems, and the items covered by this one point back to it. Left in place, those pointers
// would be followed after the delete.
goxTemplateItem::~goxTemplateItem()
{
    setCoveringAnchor(nullptr);
    for (goxTemplateItem* covered : fCoveredItems) {
        covered->fCoveringAnchor = nullptr;
        covered->fUncoveredAnchors = 0;
    }
    fCoveredItems.clear();
    deleteAll(fChildren);
    deleteAll(fSplitItems);
    fAssociates.clear();
    fPageItem.reset();
}

void goxTemplateItem::init(std::unique_ptr<goxPageItem> pageItem, goxTemplateItem* parent, bool findChildren)
{
    fLeft = fTop = fRight = fBottom = 0.0;
    fTopAnchorDistance = fHorizAnchorDistance = 0.0;
    fTopAnchorType = fHorizAnchorType = 0;
    fHorizAnchor = nullptr;
    fIsTemplateSection = false;
    fPageItem = std::move(pageItem);
    fParent = parent;
    if (!fPageItem)
        return;
    // These stored bounds are the baseline for the anchor distances. Moves made by
    // adjustForAnchors leave them alone until updateAfterMovedPageItems reads them again.
    fPageItem->getLocation(fLeft, fTop, fRight, fBottom, false, false);
    if (findChildren)
        fChildren = this->findChildren(fPageItem.get());
}

// Turns the record's IDs into pointers through the map. It works on this item alone, so an item
// further down needs its own call with its own record, after the whole tree is built. IDs that are
// empty or not in the map are dropped silently. setTopAnchors leaves no covering anchor, so a
// restored item reads its anchors one by one in adjustForAnchors.
void goxTemplateItem::finishCreateFromRecord(const Record& record, const ItemMap& items)
{
    AnchorSet anchors = fTopAnchors;
    for (const goxPageItemIDData& id : record.topAnchors) {
        const auto found = items.find(id);
        if (id != goxPageItemIDData() && found != items.end())
            anchors.insert(found->second);
    }
    setTopAnchors(std::move(anchors));
    if (record.horizAnchor != goxPageItemIDData()) {
        const auto found = items.find(record.horizAnchor);
        if (found != items.end())
            fHorizAnchor = found->second;
    }
    for (const goxPageItemIDData& id : record.keepItems) {
        const auto found = items.find(id);
        if (id != goxPageItemIDData() && found != items.end() &&
            std::find(fKeepItems.begin(), fKeepItems.end(), found->second) == fKeepItems.end())
            fKeepItems.push_back(found->second);
    }
    if (!fKeepItems.empty())
        checkKeepNextItems();
}

// Saves relations as page item IDs, since pointers do not outlive the tree. Anchors, keep items
// and children without a page item have no ID and are left out; an item without one gives an empty
// record. Bounds, associates and split items are not saved.
goxTemplateItem::Record goxTemplateItem::getRecord() const
{
    Record record;
    if (!fPageItem)
        return record;
    record.pageItemID = goxPageFactory::getPageItemIDData(*fPageItem);
    record.topAnchorDistance = fTopAnchorDistance;
    record.horizAnchorDistance = fHorizAnchorDistance;
    record.topAnchorType = fTopAnchorType;
    record.horizAnchorType = fHorizAnchorType;
    for (const goxTemplateItem* anchor : fTopAnchors)
        if (anchor && anchor->fPageItem)
            record.topAnchors.insert(goxPageFactory::getPageItemIDData(*anchor->fPageItem));
    if (fHorizAnchor && fHorizAnchor->fPageItem)
        record.horizAnchor = goxPageFactory::getPageItemIDData(*fHorizAnchor->fPageItem);
    for (const goxTemplateItem* keep : fKeepItems)
        if (keep && keep->fPageItem)
            record.keepItems.push_back(goxPageFactory::getPageItemIDData(*keep->fPageItem));
    for (const goxTemplateItem* child : fChildren)
        if (child->fPageItem)
            record.children.push_back(child->getRecord());
    return record;
}

// Wraps the whole subtree below the page item, as the new items look for their own children.
// fChildren is not touched: the caller takes the vector and with it the duty to delete the items.
// The sort matters to locateTopAnchorItem, which stops at the first sibling that starts lower and
// expects the items above to have their anchors already.
std::vector<goxTemplateItem*> goxTemplateItem::findChildren(goxPageItem* pageItem)
{
    std::vector<goxTemplateItem*> children;
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, true);
    forEachPageItem(goxPageFactory::createChildIterator(filter, pageItem), [&](std::unique_ptr<goxPageItem>& child) {
        children.push_back(new goxTemplateItem(std::move(child), this, true));
    });
    // Stable: children that compare equal keep the order the host gave them.
    std::stable_sort(children.begin(), children.end(), topLeftCompare);
    return children;
}

// Orders by top, then left, then layer name. The coordinates are compared exactly: with a
// tolerance, a could equal b and b equal c while a still came before c, which breaks the strict
// weak ordering std::stable_sort requires.
bool goxTemplateItem::topLeftCompare(const goxTemplateItem* a, const goxTemplateItem* b)
{
    if (a->fTop != b->fTop)
        return b->fTop > a->fTop;
    if (a->fLeft != b->fLeft)
        return b->fLeft > a->fLeft;
    const std::wstring layerA = a->fPageItem ? a->fPageItem->getLayerName() : std::wstring();
    const std::wstring layerB = b->fPageItem ? b->fPageItem->getLayerName() : std::wstring();
    return layerA < layerB;
}

void goxTemplateItem::addChild(goxTemplateItem* child)
{
    if (child)
        fChildren.push_back(child);
}

void goxTemplateItem::clearChildren()
{
    deleteAll(fChildren);
}

// Takes ownership whatever the outcome: a refused duplicate is deleted on return, so the caller
// must not use the pointer after false.
bool goxTemplateItem::addAssociate(goxPageItem* pageItem)
{
    std::unique_ptr<goxPageItem> owned(pageItem);
    if (!owned)
        return false;
    for (const auto& associate : fAssociates)
        if (*associate == *owned)
            return false;
    fAssociates.push_back(std::move(owned));
    return true;
}

// A template section adds what its page item reports, not the page item itself, and leaves its
// associates out. The pointers stay owned by this item.
void goxTemplateItem::addPageItem(std::set<goxPageItem*>& items) const
{
    if (!fPageItem)
        return;
    if (fIsTemplateSection) {
        fPageItem->addPageItem(items);
        return;
    }
    items.insert(fPageItem.get());
    for (const auto& associate : fAssociates)
        items.insert(associate.get());
}

// --- Location. ---

void goxTemplateItem::getLocation(double& left, double& top, double& right, double& bottom) const
{
    if (!fPageItem)
        return;
    fPageItem->getLocation(left, top, right, bottom, true, false);
    // The result is the box around the item and its associates: an item from 100 to 200 with an
    // associate from 190 to 230 gets the bottom 230, and that is the edge items anchored below it
    // follow.
    for (const auto& associate : fAssociates) {
        Bounds b;
        if (!associate->getLocation(b.l, b.t, b.r, b.b, true, false))
            continue;
        left = std::min(left, b.l);
        top = std::min(top, b.t);
        right = std::max(right, b.r);
        bottom = std::max(bottom, b.b);
    }
}

// The offset is ignored while the page item exists. Once that is gone, the horizontal anchor
// stands in, link by link, and at the end of the chain the stored edge less the offset.
double goxTemplateItem::getLeft(double offset) const
{
    if (fPageItem)
        return locationOf(*this).l;
    return fHorizAnchor ? fHorizAnchor->getLeft(offset) : fLeft - offset;
}

double goxTemplateItem::getRight(double offset) const
{
    if (fPageItem)
        return locationOf(*this).r;
    return fHorizAnchor ? fHorizAnchor->getRight(offset) : fRight - offset;
}

double goxTemplateItem::getTop(double offset) const
{
    return fPageItem ? locationOf(*this).t : fTop - offset;
}

// An item without its page item counts as having no height: its bottom is its stored top less the
// offset.
double goxTemplateItem::getBottom(double offset) const
{
    return fPageItem ? locationOf(*this).b : fTop - offset;
}

// --- Splitting. ---

int goxTemplateItem::getCanSplitOption() const
{
    return fPageItem ? fPageItem->getCanSplitOption() : 0;
}

bool goxTemplateItem::canSplit(double* splitPoint, bool flag) const
{
    goxPerformance::Item timing(goxPerformance::FUNCTION_STATE, std::string("canSplit"), std::wstring());
    return fPageItem && fPageItem->canSplit(splitPoint, flag);
}

// After a split this item stands for the remainder, and the placed part moves to a new item
// without children. That one is held in fSplitItems and deleted with this item, so the caller gets
// a pointer it does not own. Null means that there was no split and this item keeps its page item.
goxTemplateItem* goxTemplateItem::split(double splitPoint)
{
    if (!fPageItem)
        return nullptr;
    goxDiagnosticInfo scope(L"Split item");
    scope.message(L"Page Item Split Top: %6.2f, Left: %6.2f, Bottom: %6.2f, Right: %6.2f, Split point: %6.2f", fTop,
                  fLeft, fBottom, fRight, splitPoint);
    std::unique_ptr<goxPageItem> remainder = fPageItem->split(splitPoint);
    if (!remainder)
        return nullptr;
    std::unique_ptr<goxPageItem> placed = std::move(fPageItem);
    goxKOVALogicEvent::it().splitMountedItem(placed.get());
    goxKOVALogicEvent::it().splitRemainderItem(remainder.get());
    fPageItem = std::move(remainder);
    // Associates that end above the split point stay with the placed part: they are dropped here.
    for (auto it = fAssociates.begin(); it != fAssociates.end();) {
        // With a split at 300, an associate ending at 250 is dropped and one ending at 350 stays
        // with the remainder, as does one whose location cannot be read.
        Bounds b;
        if ((*it)->getLocation(b.l, b.t, b.r, b.b, true, false) && splitPoint > b.b)
            it = fAssociates.erase(it);
        else
            ++it;
    }
    auto* part = new goxTemplateItem(std::move(placed), fParent, false);
    fSplitItems.push_back(part);
    // The distance was measured for the top of the unsplit item. Without top anchors
    // adjustForAnchors gives the remainder no vertical shift.
    setTopAnchors({});
    return part;
}

// --- Applying place data. ---

void goxTemplateItem::buildApplyCache(ApplyCache& cache)
{
    if (!fPageItem)
        return;
    // The entry holds a bare pointer to the page item, so it goes stale when that object is
    // replaced or dropped.
    goxPageItem::CachedApplyToTemplateData& entry = cache[goxPageFactory::getPageItemIDData(*fPageItem)];
    entry.pending = true;
    entry.item = fPageItem.get();
    for (goxTemplateItem* child : fChildren)
        child->buildApplyCache(cache);
}

// Needs a page item. True means that the object was exchanged and the old one deleted, so cache
// entries pointing to it must go. A null answer keeps the present object.
bool goxTemplateItem::takeReplacement(goxPageItem* firstChild)
{
    std::unique_ptr<goxPageItem> replacement = fPageItem->resyncPageItem(firstChild);
    if (replacement.get() == fPageItem.get()) {
        // A kind that answers with the item itself hands over no second owner.
        replacement.release();
        return false;
    }
    if (!replacement)
        return false;
    fPageItem = std::move(replacement);
    return true;
}

// The result steers the parent: 1 means go on, 2 that this item is gone, and 0, also given without
// a page item, makes applyToTemplateForChildren stop before the remaining siblings.
int goxTemplateItem::applyToTemplate(const goxPlaceData& placeData, bool flag, ApplyCache& cache)
{
    ApplyCache subtree;
    // Taken before anything is applied: after a deletion the children are gone, and their IDs
    // could no longer be listed for erasing from the cache.
    buildApplyCache(subtree);
    if (!fPageItem)
        return 0;
    goxDiagnosticInfo scope;
    const std::wstring type = goxKOVAStringUtils::fromUTF8(fPageItem->getPageItemType());
    const std::wstring layer = fPageItem->getLayerName();
    scope.message(L"Calling applyToTemplate (%ls) Top: %6.2f, Left: %6.2f, Bottom: %6.2f, Right: %6.2f %ls",
                  type.c_str(), fTop, fLeft, fBottom, fRight, layer.c_str());
    unsigned long count = 0;
    const int result = fPageItem->applyToTemplate(placeData, flag, cache, &count, this);
    // The ID is read before takeReplacement, which may delete the object it comes from.
    const goxPageItemIDData before = goxPageFactory::getPageItemIDData(*fPageItem);
    if (takeReplacement(nullptr))
        cache.erase(before);
    if (result == 1) {
        if (hasDataSource(*fPageItem)) {
            // The flag changes later calls: adjustForAnchors then moves the mounted items instead
            // of the page item, and adjust also reflows it. An item with a data source but no
            // children goes on like a plain one.
            fIsTemplateSection = !fChildren.empty();
            // A template section has placed its own parts.
            if (fIsTemplateSection)
                return 1;
        }
        if (isTextPageItem(fPageItem.get())) {
            clearChildren();
            fChildren = findChildren(fPageItem.get());
        }
        return applyToTemplateForChildren(placeData, cache);
    }
    if (result == 2) {
        fPageItem.reset();
        clearChildren();
        scope.message(L"Page Item Deleted Top: %6.2f, Left: %6.2f, Bottom: %6.2f, Right: %6.2f", fTop, fLeft, fBottom,
                      fRight);
        for (const auto& entry : subtree)
            cache.erase(entry.first);
        return 2;
    }
    return result;
}

// With three children, two deleted ones still give 1 and three give 2, so an emptied item counts
// as deleted for its own parent in turn. An item without children gives 1. A 0 ends the loop at
// once and leaves the later children unfilled.
int goxTemplateItem::applyToTemplateForChildren(const goxPlaceData& placeData, ApplyCache& cache)
{
    size_t deleted = 0;
    for (goxTemplateItem* child : fChildren) {
        const int result = child->applyToTemplate(placeData, false, cache);
        if (result == 0)
            return 0;
        if (result == 2)
            ++deleted;
    }
    if (!fChildren.empty() && deleted == fChildren.size()) {
        // Only the model object goes: the frame itself is not destroyed.
        fPageItem.reset();
        return 2;
    }
    return 1;
}

// Children go first, so that takeReplacement gets the first child's current object. Their scratch
// cache is empty, which turns pruning off for them; the top call alone compares the subtree's IDs
// before and after and erases the vanished ones. A caller's empty cache skips that work.
void goxTemplateItem::resyncPageItems(ApplyCache& cache)
{
    if (!fPageItem)
        return;
    const bool prune = !cache.empty();
    std::set<goxPageItemIDData> before;
    if (prune) {
        ApplyCache subtree;
        buildApplyCache(subtree);
        before = cacheKeys(subtree);
    }
    for (goxTemplateItem* child : fChildren) {
        ApplyCache scratch;
        child->resyncPageItems(scratch);
    }
    takeReplacement(fChildren.empty() ? nullptr : fChildren.front()->fPageItem.get());
    if (!prune)
        return;
    ApplyCache subtree;
    buildApplyCache(subtree);
    for (const goxPageItemIDData& id : before)
        if (!subtree.count(id))
            cache.erase(id);
}

// Finds the item by page item equality, not by pointer, and destroys the object passed in. On the
// way back up, a parent whose children have all lost their page items gives up its own, so an
// emptied branch collapses level by level. False means that the item is not in this subtree.
bool goxTemplateItem::destroyItem(goxPageItem* pageItem)
{
    if (!fPageItem || !pageItem)
        return false;
    if (*pageItem == *fPageItem) {
        pageItem->destroy();
        fPageItem.reset();
        clearChildren();
        return true;
    }
    for (goxTemplateItem* child : fChildren) {
        // The child deletes its page item itself: only the pointer value is kept, never read.
        const goxPageItem* before = child->fPageItem.get();
        if (!child->destroyItem(pageItem))
            continue;
        if (fIsTemplateSection && !child->fPageItem)
            fPageItem->removeMountedItem(const_cast<goxPageItem*>(before));
        bool anyLeft = false;
        for (goxTemplateItem* sibling : fChildren)
            if (sibling->fPageItem) {
                // Drops the lost item from the sibling's anchors. An item with none but lost
                // anchors would otherwise be moved to a stored top by adjustForAnchors; with the
                // anchors erased it stays where it is.
                sibling->fixDeletedAnchor();
                anyLeft = true;
            }
        if (!anyLeft)
            fPageItem.reset();
        return true;
    }
    return false;
}

// --- Anchors and keep-together. ---

void goxTemplateItem::locateAnchorItems(const std::vector<goxTemplateItem*>& siblings)
{
    // The siblings must come in top-left order and be handled in that order, because the covering
    // anchor test reads the anchors of items higher up.
    locateTopAnchorItem(siblings);
    locateHorizAnchorItem(siblings);
    for (goxTemplateItem* child : fChildren)
        child->locateAnchorItems(fChildren);
}

// Sorts the overlapping siblings above into two sets: those that end at or above this item's top,
// and those that start above it but reach past it. The nearest edge decides which set counts. With
// the top at 100, one sibling ending at 80, one at 90 and one running from 60 to 200, the
// distances are 20, 10 and 40: the item gets type 2, distance 10 and the first two as anchors.
void goxTemplateItem::locateTopAnchorItem(const std::vector<goxTemplateItem*>& siblings)
{
    std::set<goxTemplateItem*> topToTop;
    std::set<goxTemplateItem*> topToBottom;
    if (fPageItem) {
        const goxKOVAPageItemDataHolder data = fPageItem->getKOVAPageItemData();
        const bool keepWithNext = data.keepWithNext;
        const bool alignBottom = data.alignMountBottom;
        const std::wstring layer = fPageItem->getLayerName();
        bool first = true;
        for (goxTemplateItem* s : siblings) {
            if (!s || s == this || !overlapsHorizontally(*s, *this))
                continue;
            if (fTop >= s->fTop) {
                if (alignBottom && !(s->fPageItem && sharesVersion(s->fPageItem->getKOVAPageItemData(), data)))
                    continue;
                const double diff = fTop - s->fTop;
                const double gap = fTop - s->fBottom;
                // A sibling that starts level with this item and reaches below its top lands in
                // neither set, so items side by side do not anchor each other.
                if (gap >= 0) {
                    if (first || fTopAnchorDistance > gap) {
                        fTopAnchorType = 2;
                        fTopAnchorDistance = gap;
                    }
                    topToBottom.insert(s);
                } else if (goxPageItem::significantlyGreater(diff, 0.0)) {
                    if (first || fTopAnchorDistance > diff) {
                        fTopAnchorType = 1;
                        fTopAnchorDistance = diff;
                    }
                    topToTop.insert(s);
                }
                first = false;
            } else if (s->fTop > fTop) {
                // The list is sorted by top, so no later sibling can be an anchor. The walk goes
                // on only to collect keep items.
                if (!keepWithNext)
                    break;
                if (!s->fPageItem || s->fPageItem->getLayerName() != layer)
                    continue;
                // One keep item per horizontal band, and as the list runs downwards it is the
                // nearest. With items below at 0 to 50, 60 to 100 and, further down, 10 to 40, the
                // first two are kept and the third is skipped because of the first.
                const bool bandTaken = std::any_of(fKeepItems.begin(), fKeepItems.end(), [&](goxTemplateItem* k) {
                    return k && overlapsHorizontally(*k, *s);
                });
                if (!bandTaken)
                    fKeepItems.push_back(s);
            }
        }
        if (!fKeepItems.empty())
            checkKeepNextItems();
        fSharesBounds = fParent || data.sectionID != 0;
        if (keepWithNext)
            goxTraceFlow::method(GOX_SITE, kTemplateItemCategory, "item at l: %f, t: %f, has %d keep items\n", fLeft, fTop,
                                 static_cast<int>(fKeepItems.size()));
    }
    setCoveringAnchor(nullptr);
    if (fTopAnchorType == 1) {
        setTopAnchors(std::move(topToTop));
        goxTraceFlow::method(GOX_SITE, kTemplateItemCategory, "item at l: %f, t: %f, TOP-TO-TOP anchored to %d items\n", fLeft,
                             fTop, static_cast<int>(fTopAnchors.size()));
    } else if (fTopAnchorType == 2) {
        setTopAnchors(std::move(topToBottom));
        goxTraceFlow::method(GOX_SITE, kTemplateItemCategory, "item at l: %f, t: %f, TOP-TO-BOTTOM anchored to %d items\n", fLeft,
                             fTop, static_cast<int>(fTopAnchors.size()));
    }
    // The covering anchor: the lowest anchor, when it hangs below all the others itself.
    if (fTopAnchorType == 2 && fTopAnchors.size() > 1) {
        // The choice stands only if the uncovered count is 0, that is, if the other anchors are
        // among the lowest one's own anchors. Its edge can then speak for theirs in
        // adjustForAnchors.
        goxTemplateItem* lowest = nullptr;
        for (goxTemplateItem* anchor : fTopAnchors)
            if (!lowest || anchor->fTop > lowest->fTop)
                lowest = anchor;
        if (lowest->fTopAnchorType == 2) {
            setCoveringAnchor(lowest);
            if (fUncoveredAnchors != 0)
                setCoveringAnchor(nullptr);
        }
    }
}

// The old covering link must go before the set is replaced, because its count belongs to the old
// set. The items this one covers keep their link and are counted again against the new set.
void goxTemplateItem::setTopAnchors(AnchorSet anchors)
{
    setCoveringAnchor(nullptr);
    fTopAnchors = std::move(anchors);
    recountCoveredItems();
}

// Removes one anchor and keeps both counts right: this item's own, and those of the items it
// covers. Erasing from fTopAnchors directly would leave the counts wrong, and adjustForAnchors
// could then skip edges it has to read. Gives the iterator after the erased one.
goxTemplateItem::AnchorSet::iterator goxTemplateItem::eraseTopAnchor(AnchorSet::iterator it)
{
    goxTemplateItem* anchor = *it;
    if (anchor == fCoveringAnchor)
        setCoveringAnchor(nullptr);
    else if (fCoveringAnchor && !fCoveringAnchor->fTopAnchors.count(anchor))
        --fUncoveredAnchors;
    // The items this one covers may still hold the anchor, now no longer one of this item's.
    for (goxTemplateItem* covered : fCoveredItems)
        if (covered->fTopAnchors.count(anchor))
            ++covered->fUncoveredAnchors;
    return fTopAnchors.erase(it);
}

// Keeps fCoveringAnchor here and fCoveredItems there in step, so the search for this item must
// succeed. fUncoveredAnchors counts the anchors that are neither the covering one nor among its
// anchors: with anchors A, B and C, and C hanging below A alone, choosing C leaves B uncovered and
// the count is 1.
void goxTemplateItem::setCoveringAnchor(goxTemplateItem* anchor)
{
    if (fCoveringAnchor) {
        std::vector<goxTemplateItem*>& covered = fCoveringAnchor->fCoveredItems;
        covered.erase(std::find(covered.begin(), covered.end(), this));
    }
    fCoveringAnchor = anchor;
    fUncoveredAnchors = 0;
    if (!anchor)
        return;
    anchor->fCoveredItems.push_back(this);
    for (goxTemplateItem* other : fTopAnchors)
        if (other != anchor && !anchor->fTopAnchors.count(other))
            ++fUncoveredAnchors;
}

// The same count as in setCoveringAnchor, taken from the covering side after this item's anchors
// changed.
void goxTemplateItem::recountCoveredItems()
{
    for (goxTemplateItem* covered : fCoveredItems) {
        covered->fUncoveredAnchors = 0;
        for (goxTemplateItem* other : covered->fTopAnchors)
            if (other != this && !fTopAnchors.count(other))
                ++covered->fUncoveredAnchors;
    }
}

// The parent's alignment picks the rule, and the distance is signed. Type 1 takes the nearest
// right edge to the left: with the parent at 0, this item at 100 and a sibling ending at 80, the
// start value -100 gives way to -20. Type 2 takes the nearest right edge at or beyond its own: 200
// here and 230 there give 30. If no sibling fits, no anchor is set.
void goxTemplateItem::locateHorizAnchorItem(const std::vector<goxTemplateItem*>& siblings)
{
    if (!fParent || !fParent->fPageItem)
        return;
    fHorizAnchorType = fParent->fPageItem->getKOVAPageItemData().groupAlign;
    if (fHorizAnchorType == 0)
        return;
    bool first = true;
    for (goxTemplateItem* s : siblings) {
        if (!s || s == this)
            continue;
        if (fHorizAnchorType == 1) {
            if (first) {
                fHorizAnchorDistance = fParent->fLeft - fLeft;
                first = false;
            }
            if (fLeft >= s->fRight && s->fRight - fLeft > fHorizAnchorDistance) {
                fHorizAnchor = s;
                fHorizAnchorDistance = s->fRight - fLeft;
            }
        } else if (fHorizAnchorType == 2) {
            if (s->fRight >= fRight && (first || fHorizAnchorDistance > s->fRight - fRight)) {
                fHorizAnchor = s;
                fHorizAnchorDistance = s->fRight - fRight;
                first = false;
            }
        }
    }
}

// Drops keep items that are this item or lead back to it: if B already keeps A, A cannot keep B.
// Entries without a page item are left in, since the walks do not follow them.
void goxTemplateItem::checkKeepNextItems()
{
    goxDiagnosticInfo scope(L"Check Keep Next Items");
    for (auto it = fKeepItems.begin(); it != fKeepItems.end();) {
        goxTemplateItem* k = *it;
        if (k && k->fPageItem && (k == this || k->keepItemsReferences(this))) {
            goxLogMessage::error(GOX_SITE, "setKeepNext - loop detected, set ignored");
            it = fKeepItems.erase(it);
        } else {
            ++it;
        }
    }
}

bool goxTemplateItem::keepItemsReferences(const goxTemplateItem* item) const
{
    std::set<const goxTemplateItem*> visited;
    return keepItemsReferences(item, visited);
}

// The walks remember the items they passed, so that keep relations that form a loop elsewhere
// (not through the item asked about) still end.
bool goxTemplateItem::keepItemsReferences(const goxTemplateItem* item, std::set<const goxTemplateItem*>& visited) const
{
    // False here means already walked; had that walk met the item, its true would have ended the
    // search.
    if (!visited.insert(this).second)
        return false;
    for (const goxTemplateItem* k : fKeepItems)
        if (k && k->fPageItem && (k == item || k->keepItemsReferences(item, visited)))
            return true;
    return false;
}

void goxTemplateItem::getItemsToKeepTogether(std::vector<goxTemplateItem*>& out)
{
    std::set<const goxTemplateItem*> visited;
    getItemsToKeepTogether(out, visited);
}

// Appends this item and then, depth first, what it keeps, each item once per call; the list passed
// in is not cleared. An item without a page item ends its branch, and items reachable only through
// it are left out.
void goxTemplateItem::getItemsToKeepTogether(std::vector<goxTemplateItem*>& out,
                                             std::set<const goxTemplateItem*>& visited)
{
    if (!fPageItem || !visited.insert(this).second)
        return;
    out.push_back(this);
    for (goxTemplateItem* k : fKeepItems)
        if (k)
            k->getItemsToKeepTogether(out, visited);
}

// The clock is advanced first, so stamps made inside the run are greater than its start and
// earlier ones are not. In a nested run the outer run's edge reads count as old until the
// destructor restores the outer start.
goxTemplateItem::AdjustRun::AdjustRun() : fOuterStart(gTemplateItemRunStart)
{
    gTemplateItemRunStart = ++gTemplateItemClock;
}

goxTemplateItem::AdjustRun::~AdjustRun()
{
    gTemplateItemRunStart = fOuterStart;
}

void goxTemplateItem::setSkipCoveredAnchorReads(bool on)
{
    gTemplateItemSkipCovered = on;
}

// Moves the item to its anchors first; the page item's own adjust, a section's reflow and the
// children follow, so that they work at the new position. Siblings need to be adjusted from top to
// bottom, as an item reads the edges its anchors have at this moment.
bool goxTemplateItem::adjust(double limit)
{
    if (!fPageItem)
        return false;
    fAdjustedAt = ++gTemplateItemClock;
    bool changed = adjustForAnchors(limit);
    if (fPageItem->adjust(limit, nullptr))
        changed = true;
    if (fIsTemplateSection && fPageItem->reflow(limit))
        changed = true;
    for (goxTemplateItem* child : fChildren)
        if (child->adjust(limit))
            changed = true;
    // Taken after the children, whose adjusts advance the clock too. A childless item that begins
    // at 10 and reads its edge at 11 ends at 11, and a sibling adjusted right after it begins at
    // 12.
    fAdjustEnd = gTemplateItemClock;
    return changed;
}

bool goxTemplateItem::adjustForAnchors(double limit)
{
    if (!fPageItem)
        return false;
    // Cleared first: a reference from an earlier adjust must not let another item skip reads when
    // this call records none.
    fReferenceAt = 0;
    fReferenceOwnBounds = false;
    double v = 0.0;
    if (!fTopAnchors.empty() && (fTopAnchorType == 1 || fTopAnchorType == 2)) {
        const double currentTop = getTop(0.0);
        bool anyFrame = false;
        double reference = 0.0;
        double storedTop = 0.0;
        bool firstStored = true;
        // Within a run, the anchors the covering anchor covers need not be read (see AdjustRun)
        // while its bottom is still at least the reference it last read in this run.
        const goxTemplateItem* covering = nullptr;
        // The shortcut works because the greatest bottom wins. The covering anchor recorded the
        // greatest bottom among its own anchors; while its own bottom is at least that, they
        // cannot win. With anchors ending at 180 and 200 and the covering one at 260, reading it
        // alone gives 260. If it ended at 190, the others would be read too.
        if (gTemplateItemSkipCovered && gTemplateItemRunStart != 0 && fTopAnchorType == 2 && !sharesBounds()) {
            goxTemplateItem* candidate = fCoveringAnchor;
            if (candidate && candidate->fPageItem && !candidate->sharesBounds() && candidate->fTopAnchorType == 2 &&
                candidate->fReferenceAt > gTemplateItemRunStart && fTopAnchors.count(candidate)) {
                const double bottom = candidate->getBottom(0.0);
                reference = bottom;
                anyFrame = true;
                if (bottom >= candidate->fReference)
                    covering = candidate;
            }
        }
        // Every anchor covered at once: all of them are the covering anchor or its anchors, which
        // only their own adjusts move, and no adjust began since the covering anchor's ended (its
        // children's adjusts move none of its siblings). Then none of them was adjusted since the
        // covering anchor read its reference, and none of them can decide the edge.
        const bool allCovered = covering && fUncoveredAnchors == 0 && covering->fReferenceOwnBounds &&
                                fAdjustedAt == gTemplateItemClock && fAdjustedAt == covering->fAdjustEnd + 1;
        bool ownBounds = true;
        // The covering anchor's bottom is in the reference already, even when it turned out too
        // high to cover the others, so the loop does not read it again.
        const goxTemplateItem* read = anyFrame ? fCoveringAnchor : nullptr;
        auto coveredIt = covering ? covering->fTopAnchors.begin() : fTopAnchors.end();
        static const AnchorSet noAnchors;
        // With an empty set the loop's other results are not missed: storedTop is unused once an
        // edge was read, and ownBounds may stay true because the covering anchor found it so for
        // the same anchors.
        for (goxTemplateItem* anchor : allCovered ? noAnchors : fTopAnchors) {
            if (anchor->fPageItem && anchor->sharesBounds())
                ownBounds = false;
            if (anchor->fPageItem && anchor != read) {
                // Covered: adjusted in this run before the covering anchor read its reference,
                // and one of its anchors (both sets are ordered alike: walked side by side).
                bool covered = false;
                // An anchor adjusted after the covering anchor's read may have grown past the
                // recorded reference, so it is read here although it is one of the covering
                // anchor's own. The stamps tell the two cases apart.
                if (covering && !anchor->sharesBounds() && anchor->fAdjustedAt > gTemplateItemRunStart &&
                    anchor->fAdjustedAt < covering->fReferenceAt) {
                    while (coveredIt != covering->fTopAnchors.end() && covering->fTopAnchors.key_comp()(*coveredIt, anchor))
                        ++coveredIt;
                    covered = coveredIt != covering->fTopAnchors.end() && *coveredIt == anchor;
                }
                if (!covered) {
                    const double edge = fTopAnchorType == 2 ? anchor->getBottom(0.0) : anchor->getTop(0.0);
                    reference = anyFrame ? std::max(reference, edge) : edge;
                    anyFrame = true;
                }
            }
            // Every anchor lost its frame: a top-to-bottom item takes the place where the highest
            // of them began, a top-to-top item the place of the lowest.
            if (firstStored || (fTopAnchorType == 2 ? anchor->fTop < storedTop : anchor->fTop > storedTop))
                storedTop = anchor->fTop;
            firstStored = false;
        }
        // The shift that restores the measured distance: with distance 10, an anchor bottom now at
        // 150 and the current top at 140, 10 - (140 - 150) = 20 puts the item at 160. A shrunken
        // anchor gives a negative shift and pulls the item up.
        v = anyFrame ? fTopAnchorDistance - (currentTop - reference) : storedTop - currentTop;
        if (fTopAnchorType == 2 && anyFrame) {
            fReference = reference;
            // A new clock value, so that items adjusted later can tell which anchors were adjusted
            // before this read.
            fReferenceAt = ++gTemplateItemClock;
            fReferenceOwnBounds = ownBounds;
        }
        // A top-to-bottom item is never pushed below the limit, nor pulled up to reach it.
        if (fTopAnchorType == 2 && currentTop + v > limit) {
            // With the limit at 550 and the top at 500, a shift of 80 is cut to 50. With the top
            // already at 560 the result of -10 becomes 0 and the item stays.
            v = limit - currentTop;
            if (v < 0)
                v = 0.0;
        }
    }
    double h = 0.0;
    if (fHorizAnchor && (fHorizAnchorType == 1 || fHorizAnchorType == 2)) {
        double anchorRight = 0.0;
        if (fHorizAnchor->fPageItem)
            anchorRight = fHorizAnchor->getRight(0.0);
        else if (fHorizAnchor->fHorizAnchor)
            anchorRight = fHorizAnchor->fHorizAnchor->getRight(fHorizAnchorDistance);
        else
            anchorRight = fHorizAnchor->fRight - fHorizAnchorDistance;
        // Both types follow the anchor's right edge and differ in the own edge they hold to it.
        // Type 1 with distance -20, own left 100 and an anchor edge moved from 80 to 90 gives 90 -
        // 100 + 20 = 10 to the right.
        h = anchorRight - (fHorizAnchorType == 1 ? getLeft(0.0) : getRight(0.0)) - fHorizAnchorDistance;
    }
    if (std::fabs(v) <= kNoShift && std::fabs(h) <= kNoShift)
        return false;
    goxDiagnosticInfo scope;
    scope.message(L"Page Item Moved Top: %6.2f, Left: %6.2f, Bottom: %6.2f, Right: %6.2f - v Shift: %6.2f, h Shift %6.2f",
                  fTop, fLeft, fBottom, fRight, v, h);
    if (!fPageItem->canMove()) {
        goxLogMessage::error(GOX_SITE, "move required in adjust but item cannot be moved");
        return false;
    }
    if (fIsTemplateSection) {
        for (goxPageItem* mounted : fPageItem->getMountedItems())
            if (mounted)
                mounted->move(h, v);
        return true;
    }
    // The associates take the same shift, so that the box getLocation forms keeps its shape.
    fPageItem->move(h, v);
    for (const auto& associate : fAssociates)
        associate->move(h, v);
    return true;
}

void goxTemplateItem::updateAfterMove(const std::vector<goxTemplateItem*>& movedItems)
{
    updateAfterMovedPageItems(pageItemsOf(movedItems));
}

// Update number 0 marks a call on its own, which reuses nothing that other items dropped.
void goxTemplateItem::updateAfterMovedPageItems(const std::set<const goxPageItem*>& movedPageItems)
{
    updateAfterMovedPageItems(movedPageItems, 0);
}

// Gives the whole list one set and one update number, so that an item can reuse the drops its
// covering anchor made earlier in this call. An item that comes before its covering anchor tests
// its anchors one by one instead.
void goxTemplateItem::updateListAfterMove(const std::vector<goxTemplateItem*>& items)
{
    const std::set<const goxPageItem*> moved = pageItemsOf(items);
    const unsigned long long update = ++gTemplateItemMoveUpdates;
    for (goxTemplateItem* item : items)
        if (item)
            item->updateAfterMovedPageItems(moved, update);
}

// Makes the present position the new baseline and drops the anchors that did not move along. An
// anchor without a page item counts as not moved. The distances to the anchors that stay are not
// measured again.
void goxTemplateItem::updateAfterMovedPageItems(const std::set<const goxPageItem*>& movedPageItems,
                                                unsigned long long update)
{
    if (fPageItem)
        fPageItem->getLocation(fLeft, fTop, fRight, fBottom, false, false);
    if (update == 0 || fMoveUpdate != update)
        fDroppedInMove.clear();
    fMoveUpdate = update;
    const auto moved = [&movedPageItems](const goxTemplateItem* anchor) {
        return anchor->fPageItem && movedPageItems.count(anchor->fPageItem.get()) != 0;
    };
    const auto drop = [this](AnchorSet::iterator it) {
        fDroppedInMove.push_back(*it);
        return eraseTopAnchor(it);
    };
    // A covering anchor updated before in this call kept only anchors that moved. This item's
    // other anchors were among its anchors when every one of them is one of its anchors after
    // dropping what it dropped: then only the covering anchor itself is left to test.
    bool tested = false;
    goxTemplateItem* covering = fCoveringAnchor;
    // With anchors A, B and C, C covering the others and B left behind, C has dropped B already.
    // This item repeats that drop; A is still one of C's anchors and so has moved, which leaves C
    // to test.
    if (update != 0 && covering && covering->fMoveUpdate == update) {
        for (goxTemplateItem* dropped : covering->fDroppedInMove) {
            const auto it = fTopAnchors.find(dropped);
            if (it != fTopAnchors.end())
                drop(it);
        }
        if (fUncoveredAnchors == 0) {
            tested = moved(covering);
            if (!tested)
                drop(fTopAnchors.find(covering));
        }
    }
    if (!tested)
        for (auto it = fTopAnchors.begin(); it != fTopAnchors.end();)
            it = moved(*it) ? std::next(it) : drop(it);
    if (fHorizAnchor && (!fHorizAnchor->fPageItem || !movedPageItems.count(fHorizAnchor->fPageItem.get())))
        fHorizAnchor = nullptr;
    for (goxTemplateItem* child : fChildren)
        child->updateAfterMovedPageItems(movedPageItems, update);
}

// Compares page item pointers, so two items that hold the same object count as one. Entries
// without a page item are skipped together with their children.
bool isInItemList(const std::vector<goxTemplateItem*>& items, const goxTemplateItem* item)
{
    for (const goxTemplateItem* e : items) {
        if (!e || !e->getPageItem())
            continue;
        if (e->getPageItem() == item->getPageItem() || isInItemList(e->getChildren(), item))
            return true;
    }
    return false;
}

namespace {

// Skips the same entries as isInItemList, so a lookup in the set answers the same question without
// walking the tree for each anchor.
void collectPageItems(const std::vector<goxTemplateItem*>& items, std::set<const goxPageItem*>& out)
{
    for (const goxTemplateItem* e : items) {
        if (!e || !e->getPageItem())
            continue;
        out.insert(e->getPageItem());
        collectPageItems(e->getChildren(), out);
    }
}

}  // namespace

std::set<const goxPageItem*> pageItemsOf(const std::vector<goxTemplateItem*>& items)
{
    std::set<const goxPageItem*> out;
    collectPageItems(items, out);
    return out;
}

// Drops top anchors and keep items whose page item is gone. The horizontal anchor stays, since
// adjustForAnchors can work from the stored edge of a lost one.
void goxTemplateItem::fixDeletedAnchor()
{
    if (!fPageItem)
        return;
    for (auto it = fTopAnchors.begin(); it != fTopAnchors.end();) {
        if (!*it || !(*it)->fPageItem)
            it = eraseTopAnchor(it);
        else
            ++it;
    }
    for (auto it = fKeepItems.begin(); it != fKeepItems.end();) {
        if (*it && (*it)->fPageItem) {
            ++it;
            continue;
        }
        it = fKeepItems.erase(it);
        goxTraceFlow::method(GOX_SITE, kTemplateItemCategory, "removing a keep item for item at l: %f, t: %f, now has %d keep items\n",
                             fLeft, fTop, static_cast<int>(fKeepItems.size()));
    }
}

// Clears the given items as top anchors, horizontal anchors and keep items throughout this
// subtree. The destructor undoes covering links alone, so those pointers to an item about to go
// have to be cleared here.
void goxTemplateItem::forgetItems(const std::set<const goxTemplateItem*>& items)
{
    // Whichever of the two is smaller is walked: the forgotten items are usually few, the
    // anchors of an item low in a long list many.
    if (items.size() < fTopAnchors.size()) {
        for (const goxTemplateItem* item : items) {
            const auto it = fTopAnchors.find(const_cast<goxTemplateItem*>(item));
            if (it != fTopAnchors.end())
                eraseTopAnchor(it);
        }
    } else {
        for (auto it = fTopAnchors.begin(); it != fTopAnchors.end();)
            it = items.count(*it) ? eraseTopAnchor(it) : std::next(it);
    }
    if (items.count(fHorizAnchor))
        fHorizAnchor = nullptr;
    fKeepItems.erase(std::remove_if(fKeepItems.begin(), fKeepItems.end(),
                                    [&items](const goxTemplateItem* k) { return items.count(k) != 0; }),
                     fKeepItems.end());
    for (goxTemplateItem* child : fChildren)
        child->forgetItems(items);
}

// Moves the item back when it stands to the right of its stored left edge: stored 40 and live 652
// give a move of -612. A shift to the left is not corrected, and the vertical position is left
// alone.
bool goxTemplateItem::fixShiftByNewPage()
{
    if (!fPageItem)
        return false;
    bool moved = false;
    Bounds b;
    fPageItem->getLocation(b.l, b.t, b.r, b.b, true, false);
    const double d = b.l - fLeft;
    if (d > 0) {
        fPageItem->move(-d, 0.0);
        moved = true;
    }
    if (fIsTemplateSection)
        return fPageItem->reflow() || moved;
    return moved;
}
