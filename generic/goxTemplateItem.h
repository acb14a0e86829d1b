#pragma once
// The copied template frames of one module, as a tree: each item owns the page item of its frame
// and, as children, the items of the frame's members (the members of a group, the inline frames
// of a text frame). The item keeps the bounds its frame had when the item was made, so that a
// frame that was filled, moved or deleted can still be placed relative to where it began.
//
// Placement drives the tree: it builds it, locates the anchors between siblings, applies the
// place data to every frame (which may grow, shrink, replace or delete frames), re-finds frames
// whose page items were replaced, lets anchored frames follow the frames they hang from, splits
// an item that does not fit, and saves the tree as records to rebuild it for another attempt.
//
// Anchors and keep-together partners are siblings (children of one item, or the top-level items
// of one placement) and are never owned.
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "goxPageItem.h"
#include "goxPlaceHandler.h"

class goxPlaceData;

class goxTemplateItem {
public:
    using ApplyCache = goxPageItem::ApplyCache;
    using ItemMap = std::map<goxPageItemIDData, goxTemplateItem*>;
    using Record = goxPlaceHandler::TemplateItemRecord;

    // Takes the page item over (null allowed); with findChildren the children are the page item's
    // members, wrapped in turn.
    goxTemplateItem(std::unique_ptr<goxPageItem> pageItem, goxTemplateItem* parent, bool findChildren = true);
    // Rebuilds an item and its children from a record, entering each into items under its ID.
    // The anchors are resolved afterwards, by finishCreateFromRecord once the tree is complete.
    goxTemplateItem(const Record& record, ItemMap& items, goxTemplateItem* parent);
    goxTemplateItem(const goxTemplateItem&) = delete;
    goxTemplateItem& operator=(const goxTemplateItem&) = delete;
    // Deletes the children and split parts (last first), the associates and the page item.
    virtual ~goxTemplateItem();

    // Resolves this item's own anchors (not its children's) through the items of the tree.
    void finishCreateFromRecord(const Record& record, const ItemMap& items);
    // The saved form; empty when the item has no page item. Children without page item (and
    // their subtrees) are left out.
    Record getRecord() const;

    // New items for the page item's members (text frames, graphic frames and group-like items;
    // no tables; nested groups not entered), in topLeftCompare order; the caller owns them.
    std::vector<goxTemplateItem*> findChildren(goxPageItem* pageItem);
    // By stored top, then left, then the layer name of the page item (exact comparisons).
    static bool topLeftCompare(const goxTemplateItem* a, const goxTemplateItem* b);
    // Appends a child and takes it over; nothing for null.
    void addChild(goxTemplateItem* child);
    void clearChildren();

    // Associates another frame with the item: it belongs to the item's bounds and moves with it.
    // Takes the page item over either way; false (and deleted) when empty or already associated.
    bool addAssociate(goxPageItem* pageItem);
    // Adds the item's frames: a template section's mounted items, else the page item and the
    // associates.
    void addPageItem(std::set<goxPageItem*>& items) const;

    // The bounds of the page item (its whole section when it is part of one) widened by the
    // associates; the values stay as they are when the item has no page item.
    void getLocation(double& left, double& top, double& right, double& bottom) const;
    double getLeft(double offset) const;
    double getRight(double offset) const;
    double getTop(double offset) const;
    // Without page item the item has no height: the stored top less the offset.
    double getBottom(double offset) const;

    int getCanSplitOption() const;
    bool canSplit(double* splitPoint, bool flag) const;
    // Splits the frame at the point. The returned item (kept in this item's split parts) holds
    // the part that stays; this item goes on with the remainder, its children and keep items.
    // Null when the frame cannot split there or the item has no page item.
    goxTemplateItem* split(double splitPoint);

    // Enters the subtree's page items into the cache.
    void buildApplyCache(ApplyCache& cache);
    // Applies the place data to the frame and then to its children: 0 failed, 1 applied, 2 the
    // frame was deleted (or all its children were).
    int applyToTemplate(const goxPlaceData& placeData, bool flag, ApplyCache& cache);
    int applyToTemplateForChildren(const goxPlaceData& placeData, ApplyCache& cache);
    // Replaces page items whose host objects were replaced; the outermost call prunes the cache.
    void resyncPageItems(ApplyCache& cache);
    // Destroys the frame of the page item when it is this item's or a descendant's.
    bool destroyItem(goxPageItem* pageItem);

    // --- Anchors and keep-together. ---
    void locateAnchorItems(const std::vector<goxTemplateItem*>& siblings);
    void locateTopAnchorItem(const std::vector<goxTemplateItem*>& siblings);
    void locateHorizAnchorItem(const std::vector<goxTemplateItem*>& siblings);
    // Drops keep items that would close a loop back to this item.
    void checkKeepNextItems();
    bool keepItemsReferences(const goxTemplateItem* item) const;
    // This item, then the items it keeps with it, depth first.
    void getItemsToKeepTogether(std::vector<goxTemplateItem*>& out);
    // Lets the item follow its anchors, re-fits it and its children; true when anything changed.
    bool adjust(double limit);
    // An adjust run: passes of adjust over a list of items with nothing else changing the frames
    // between them. Within a run, a top-to-bottom item whose anchors all hang below one of them
    // (its covering anchor, the lowest) need not read the bottoms of the others: an anchor that
    // was adjusted in the run before the covering anchor read it ended at or above the covering
    // anchor's reference, so while the covering anchor's bottom is at least that reference the
    // anchor cannot decide the edge. Every other anchor is read; outside a run, every anchor is.
    // Frames may change in any way between runs (moves, scripts), so nothing from an earlier run
    // is relied on. Runs may nest.
    class AdjustRun {
    public:
        AdjustRun();
        ~AdjustRun();
        AdjustRun(const AdjustRun&) = delete;
        AdjustRun& operator=(const AdjustRun&) = delete;

    private:
        unsigned long long fOuterStart;
    };
    // Off: every anchor is read on every adjust, runs or not (to compare the two in tests and
    // benchmarks). On by default.
    static void setSkipCoveredAnchorReads(bool on);
    bool adjustForAnchors(double limit);
    // After a move: re-reads the bounds and drops anchors that did not move with the items.
    void updateAfterMove(const std::vector<goxTemplateItem*>& movedItems);
    // The same, with the moved items given by their page items (pageItemsOf), so that a list
    // moved as one block is looked up once rather than once per anchor.
    void updateAfterMovedPageItems(const std::set<const goxPageItem*>& movedPageItems);
    // updateAfterMovedPageItems for every item of a list that moved as one block. An item whose
    // covering anchor was updated before it in the same call takes over the anchors that one
    // dropped instead of testing each of its own again.
    static void updateListAfterMove(const std::vector<goxTemplateItem*>& items);
    void fixDeletedAnchor();
    // Drops every anchor and keep item among the given items, here and in the children, before
    // those items are deleted.
    void forgetItems(const std::set<const goxTemplateItem*>& items);
    // Moves the frame back when a new page pushed it to the right; true when anything changed.
    bool fixShiftByNewPage();

    // --- Reading the item. ---
    goxPageItem* getPageItem() const { return fPageItem.get(); }
    goxTemplateItem* getParent() const { return fParent; }
    const std::vector<goxTemplateItem*>& getChildren() const { return fChildren; }
    const std::vector<goxTemplateItem*>& getSplitItems() const { return fSplitItems; }
    const std::vector<std::unique_ptr<goxPageItem>>& getAssociates() const { return fAssociates; }
    bool isTemplateSection() const { return fIsTemplateSection; }
    const std::set<goxTemplateItem*>& getTopAnchors() const { return fTopAnchors; }
    goxTemplateItem* getHorizAnchor() const { return fHorizAnchor; }
    double getTopAnchorDistance() const { return fTopAnchorDistance; }
    double getHorizAnchorDistance() const { return fHorizAnchorDistance; }
    int getTopAnchorType() const { return fTopAnchorType; }
    int getHorizAnchorType() const { return fHorizAnchorType; }
    const std::vector<goxTemplateItem*>& getKeepItems() const { return fKeepItems; }
    // The bounds the frame had when the item was made (or last re-read after a move).
    double storedLeft() const { return fLeft; }
    double storedTop() const { return fTop; }
    double storedRight() const { return fRight; }
    double storedBottom() const { return fBottom; }

private:
    using AnchorSet = std::set<goxTemplateItem*>;
    void init(std::unique_ptr<goxPageItem> pageItem, goxTemplateItem* parent, bool findChildren);
    void updateAfterMovedPageItems(const std::set<const goxPageItem*>& movedPageItems, unsigned long long update);
    // Every change to the top anchors goes through these, so that the covering anchor and the
    // count of anchors it does not hold stay true (see fCoveringAnchor).
    void setTopAnchors(AnchorSet anchors);
    AnchorSet::iterator eraseTopAnchor(AnchorSet::iterator it);
    void setCoveringAnchor(goxTemplateItem* anchor);
    // Recounts the anchors the covering anchor does not hold, for the items it covers.
    void recountCoveredItems();
    // Holds the replacement the page item offers for itself, if any; true when it replaced.
    bool takeReplacement(goxPageItem* firstChild);
    bool keepItemsReferences(const goxTemplateItem* item, std::set<const goxTemplateItem*>& visited) const;
    void getItemsToKeepTogether(std::vector<goxTemplateItem*>& out, std::set<const goxTemplateItem*>& visited);

    std::unique_ptr<goxPageItem> fPageItem;
    goxTemplateItem* fParent = nullptr;
    std::vector<goxTemplateItem*> fChildren;    // owned
    std::vector<goxTemplateItem*> fSplitItems;  // owned
    std::vector<std::unique_ptr<goxPageItem>> fAssociates;
    double fLeft = 0.0;
    double fTop = 0.0;
    double fRight = 0.0;
    double fBottom = 0.0;
    bool fIsTemplateSection = false;
    AnchorSet fTopAnchors;
    goxTemplateItem* fHorizAnchor = nullptr;
    double fTopAnchorDistance = 0.0;
    double fHorizAnchorDistance = 0.0;
    int fTopAnchorType = 0;
    int fHorizAnchorType = 0;
    std::vector<goxTemplateItem*> fKeepItems;
    // The top-to-bottom anchor whose own anchors held every other anchor of this item when the
    // anchors were located (the lowest of them); null when there is none, and dropped with the
    // anchor (so it always is one of the top anchors). The covering anchor lists the items it
    // covers, and each of those counts its anchors (other than the covering one) that the
    // covering anchor no longer holds: while that count is 0, every anchor of the item is the
    // covering anchor or one of its anchors.
    goxTemplateItem* fCoveringAnchor = nullptr;
    std::vector<goxTemplateItem*> fCoveredItems;
    size_t fUncoveredAnchors = 0;
    // Whether the item's bounds may change other than through its own adjust within a run: a
    // template section, a part of one, an item inside a parent, or an item never located.
    bool sharesBounds() const { return fSharesBounds || fIsTemplateSection; }
    bool fSharesBounds = true;  // a part of a section, inside a parent, or never located
    // The adjust clock when the item's last adjust began, and when it last read its reference
    // edge from frames (0: its last adjust read none), with that edge.
    unsigned long long fAdjustedAt = 0;
    unsigned long long fReferenceAt = 0;
    double fReference = 0.0;
    // The adjust clock when the item's last adjust ended (its children's adjusts included), and
    // whether the reference read then stood for anchors that only their own adjusts move (none
    // with a frame shares its bounds).
    unsigned long long fAdjustEnd = 0;
    bool fReferenceOwnBounds = false;
    // The updateListAfterMove call that last updated the item, and the anchors it dropped there.
    unsigned long long fMoveUpdate = 0;
    std::vector<goxTemplateItem*> fDroppedInMove;
};

// Whether item's page item is the page item of one of the items or of their descendants.
bool isInItemList(const std::vector<goxTemplateItem*>& items, const goxTemplateItem* item);
// The page items that isInItemList matches: those of the items that have one and, below each of
// those, of their descendants.
std::set<const goxPageItem*> pageItemsOf(const std::vector<goxTemplateItem*>& items);
