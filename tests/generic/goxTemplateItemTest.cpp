// The template item tree of a module's copied frames: children in page order, applying place
// data, splitting, records, destroying frames, and the anchors and keep-together relations
// between siblings that let frames follow each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goxPageItemText.h"
#include "goxTemplateItem.h"
#include "support/CachedLog.h"
#include "support/LogicEventDoubles.h"
#include "support/PageItemDoubles.h"

namespace goxTemplateItemTest {

using kovatest::Frame;

namespace {

// Goes through the helper because the page item is asked for no ID of its own here; a null item,
// or one whose helper is not the test double, gives 0. 0 is also what frame() takes as "no
// parent", so it stands for no frame throughout these tests.
host::UID uidOf(const goxPageItem* item)
{
    const auto* helper = item ? dynamic_cast<const kovatest::PageItemHelperDouble*>(item->getHelper()) : nullptr;
    return helper ? helper->uid() : 0;
}

// An item whose page item is gone gives 0 as well, since getPageItem() then returns null and the
// overload above handles that.
host::UID uidOf(const goxTemplateItem* item)
{
    return item ? uidOf(item->getPageItem()) : 0;
}

// What the scripted frames do when the tree drives them.
struct Script {
    // Keyed by frame, so results can be set before the tree makes its page items. Besides
    // deleting, 2 is also returned to the tree, and 0 reports a failure.
    std::map<host::UID, int> applyResult;                  // 1 when absent; 2 also deletes the frame
    std::vector<host::UID> applied;                        // in order
    std::map<host::UID, host::UID> replacedBy;             // what a resync answers
    std::set<host::UID> splittable;                        // frames that split (the remainder below)
    std::map<host::UID, std::vector<host::UID>> sections;  // a section frame's copies
};

// A frame whose template application, resync and split follow the script.
class ScriptedItem : public goxPageItem {
public:
    // Keeps references to the store and the script, so both must outlive the item. The fixture's
    // member order sees to that.
    ScriptedItem(kovatest::FrameStore& store, Script& script, host::UID uid)
        : goxPageItem(new kovatest::PageItemHelperDouble(store, uid)), fStore(store), fScript(script), fUID(uid)
    {
    }
    // The uid is recorded before anything else, so a frame that fails or deletes itself still
    // shows in the applied list. An entry in sections takes precedence over applyResult: a section
    // frame returns 1 whatever result is scripted for it.
    int applyToTemplate(const goxPlaceData&, bool, ApplyCache&, unsigned long*, goxTemplateItem* item) override
    {
        fScript.applied.push_back(fUID);
        const auto copies = fScript.sections.find(fUID);
        if (copies != fScript.sections.end()) {
            // The section places one copy per object and hands them to the tree.
            item->clearChildren();
            // Each copy gets a tree item under the section's item, and the section's page item
            // lists the copy's page item as mounted. That list holds the same pointers as the
            // child items do, so destroying a part has to take it out of both places;
            // DestroyingAPartOfATemplateSection checks this.
            for (host::UID copy : copies->second) {
                auto* child = new goxTemplateItem(fStore.item(copy), item, false);
                fMountedItems.push_back(child->getPageItem());
                item->addChild(child);
            }
            return 1;
        }
        const auto found = fScript.applyResult.find(fUID);
        const int result = found == fScript.applyResult.end() ? 1 : found->second;
        // The frame has to be gone by the time the tree sees the 2, as the tree then only drops
        // its model object and falls back on stored bounds.
        if (result == 2)
            destroy();
        return result;
    }
    // Null means that no replacement is scripted and the tree keeps the page item it has.
    // Otherwise the answer is a new page item over a different frame, so the tree item ends up
    // with another uid.
    std::unique_ptr<goxPageItem> resyncPageItem(goxPageItem*) override
    {
        const auto found = fScript.replacedBy.find(fUID);
        return found == fScript.replacedBy.end() ? nullptr : fStore.item(found->second);
    }
    // The original frame keeps the upper part and the new frame gets the rest: 100 to 300 split at
    // 200 leaves 100 to 200 here and returns a page item for 200 to 300. Null means that the frame
    // does not split.
    std::unique_ptr<goxPageItem> split(double point) override
    {
        Frame* frame = fStore.find(fUID);
        if (!frame || !fScript.splittable.count(fUID))
            return nullptr;
        // The remainder takes the old bottom, so it must be added before the original frame is
        // shortened. The frame pointer is used again after the add, which relies on the store
        // keeping its frames in place as it grows.
        Frame& rest = fStore.add(frame->kind, frame->layer, frame->l, point, frame->r, frame->b);
        frame->b = point;
        return fStore.item(rest.uid);
    }

private:
    kovatest::FrameStore& fStore;
    Script& fScript;
    host::UID fUID;
};

// Shared base of the tests: frame() puts a frame into the store, top() builds a tree item over it,
// and the script decides how the frames answer. Children are made by the tree itself through the
// store, so they come out scripted too.
class TemplateTree : public ::testing::Test {
protected:
    TemplateTree()
    {
        // Installed in the constructor so that every page item the store makes from then on is a
        // ScriptedItem, unless a test puts in its own maker before building its tree.
        store.maker = [this](host::UID uid) { return std::make_unique<ScriptedItem>(store, script, uid); };
    }

    // Parent 0 makes a top-level frame. For a child, the parent's uid has to be passed here,
    // before top() is called on the parent, because the tree item collects its children when it is
    // built.
    Frame& frame(double l, double t, double r, double b, host::UID parent = 0, const std::wstring& layer = L"Layer 1",
                 Frame::Kind kind = Frame::Asset)
    {
        Frame& f = store.add(kind, layer, l, t, r, b);
        f.parent = parent;
        return f;
    }
    // A top-level item over the frame, owned by the test.
    goxTemplateItem* top(const Frame& f)
    {
        // The vector holds pointers, so the returned item stays where it is when further items are
        // added.
        owned.push_back(std::make_unique<goxTemplateItem>(store.item(f), nullptr));
        return owned.back().get();
    }
    // Keeps the order of the items and puts 0 for an item that has lost its frame, which lets
    // tests compare child lists by uid instead of by pointer.
    std::vector<host::UID> uids(const std::vector<goxTemplateItem*>& items)
    {
        std::vector<host::UID> out;
        for (const goxTemplateItem* item : items)
            out.push_back(uidOf(item));
        return out;
    }

    kovatest::FrameStore store;
    kovatest::PageFactoryDouble factory{store};
    Script script;
    // Declared last and therefore destroyed first, while the store and the script that the page
    // items refer to still exist.
    std::vector<std::unique_ptr<goxTemplateItem>> owned;
};

// The keys are top, then left, then layer name. upper comes first with top 5 although its left is
// 20; alpha, alphaToo and beta share top 10 and left 0 and are told apart by layer; right also has
// top 10 but left 30, so it follows beta in spite of its layer Alpha.
TEST_F(TemplateTree, ChildrenInTopLeftOrderThenByLayerName)
{
    Frame& g = frame(0, 0, 200, 200, 0, L"Layer 1", Frame::Group);
    const Frame& beta = frame(0, 10, 50, 20, g.uid, L"Beta");
    const Frame& alpha = frame(0, 10, 50, 20, g.uid, L"Alpha");
    const Frame& upper = frame(20, 5, 50, 20, g.uid, L"Zeta");
    const Frame& alphaToo = frame(0, 10, 50, 20, g.uid, L"Alpha");  // equal keys keep the host's order
    const Frame& right = frame(30, 10, 50, 20, g.uid, L"Alpha");
    frame(0, 0, 10, 10, g.uid, L"Layer 1", Frame::Table);           // tables are no children
    Frame& nested = frame(0, 100, 50, 150, g.uid, L"Layer 1", Frame::Group);
    const Frame& nestedMember = frame(0, 110, 50, 120, nested.uid);

    goxTemplateItem* tree = top(g);
    EXPECT_EQ(uids(tree->getChildren()),
              (std::vector<host::UID>{upper.uid, alpha.uid, alphaToo.uid, beta.uid, right.uid, nested.uid}));
    // The nested group's member hangs under the nested item and not under the outer group, so the
    // tree keeps the depth of the frames.
    EXPECT_EQ(uids(tree->getChildren().back()->getChildren()), std::vector<host::UID>{nestedMember.uid});
    EXPECT_EQ(tree->getChildren()[0]->getParent(), tree);
    // The stored bounds are taken when the item is built, with nothing applied yet.
    EXPECT_EQ(tree->storedTop(), 0);
    EXPECT_EQ(tree->storedRight(), 200);
}

// A failure (0) outranks everything and ends the walk; otherwise one surviving child is enough for
// 1, and 2 needs every child to be deleted. {1, 0, 2} gives 0 after two children: the third, which
// would have deleted itself, is not reached.
TEST_F(TemplateTree, ChildResultsDecideTheParentResult)
{
    struct Case {
        std::vector<int> children;
        int result;
        size_t applied;  // children applied
        bool parentKeepsItem;
    };
    const Case cases[] = {
        {{1, 1}, 1, 2, true},
        {{2, 2}, 2, 2, false},  // every child deleted: the parent drops its model object
        {{2, 1}, 1, 2, true},
        {{0, 1}, 0, 1, true},  // the first failure stops the application
        {{1, 0, 2}, 0, 2, true},
    };
    for (const Case& c : cases) {
        Frame& g = frame(0, 0, 200, 200, 0, L"Layer 1", Frame::Group);
        std::vector<host::UID> children;
        for (size_t i = 0; i < c.children.size(); ++i) {
            // Tops of 0, 10 and 20 make page order equal to index order, so c.children[i],
            // children[i] and getChildren()[i] all speak of the same child further down.
            const Frame& child = frame(0, 10.0 * static_cast<double>(i), 50, 5 + 10.0 * static_cast<double>(i), g.uid);
            script.applyResult[child.uid] = c.children[i];
            children.push_back(child.uid);
        }
        goxTemplateItem* tree = top(g);
        // Filled before applying, so that a deleted child has an entry that can disappear. Without
        // it the count of 0 below would hold for the wrong reason.
        goxPageItem::ApplyCache cache;
        tree->buildApplyCache(cache);
        script.applied.clear();
        kovatest::CachedLog log;
        EXPECT_EQ(tree->applyToTemplate(goxPlaceData(), true, cache), c.result);
        // The extra one is the group, whose own page item is a ScriptedItem and records itself as
        // well.
        EXPECT_EQ(script.applied.size(), c.applied + 1);
        EXPECT_EQ(tree->getPageItem() != nullptr, c.parentKeepsItem);
        EXPECT_TRUE(store.find(g.uid));  // the group frame itself stays
        // Deleted children leave the cache and report their stored bounds.
        size_t deleted = 0;
        // Stops at the number of children applied: a child behind the failure keeps its frame even
        // when its scripted result is 2.
        for (size_t i = 0; i < c.applied; ++i)
            if (c.children[i] == 2) {
                ++deleted;
                EXPECT_EQ(cache.count(store.idOf(children[i])), 0u);
                // The child item itself stays in the list and loses only its page item, so the
                // indexes of its siblings do not shift.
                EXPECT_EQ(tree->getChildren()[i]->getPageItem(), nullptr);
            }
        EXPECT_EQ(log.count("Page Item Deleted Top:"), deleted);
        // The bounds in the text are the group's; its children are at most 50 wide, so a line
        // about one of them cannot match.
        EXPECT_EQ(log.count("Calling applyToTemplate () Top:   0.00, Left:   0.00, Bottom: 200.00, Right: 200.00 Layer 1"),
                  1u);
    }
}

// A text frame whose filling adds an inline frame and removes one.
class FillingText : public goxPageItemText {
public:
    // The uid of the frame to remove is passed in because the filling acts on the store directly,
    // behind the back of the tree.
    FillingText(kovatest::FrameStore& store, host::UID uid, host::UID removed)
        : goxPageItemText(new kovatest::PageItemHelperDouble(store, uid), nullptr, nullptr), fStore(store),
          fUID(uid), fRemoved(removed)
    {
    }
    // Changes the inline frames without telling the tree item, which is passed in but left
    // untouched. The new frame starts at 5, above the kept one at 20, so a fresh child list has to
    // begin with it.
    int applyToTemplate(const goxPlaceData&, bool, ApplyCache&, unsigned long*, goxTemplateItem*) override
    {
        fStore.find(fRemoved)->exists = false;
        fStore.add(Frame::Asset, L"Layer 1", 0, 5, 10, 10).parent = fUID;
        return 1;
    }

private:
    kovatest::FrameStore& fStore;
    host::UID fUID;
    host::UID fRemoved;
};

// The children found when the item was built are out of date once the text is filled. The tree has
// to list them again after the text's own application and before it applies them.
TEST_F(TemplateTree, TextFrameFindsItsInlineFramesAgainAfterFilling)
{
    Frame& text = frame(0, 0, 100, 100, 0, L"Layer 1", Frame::Text);
    const Frame& kept = frame(0, 20, 10, 30, text.uid);
    const Frame& removed = frame(0, 40, 10, 50, text.uid);
    // Has to be in place before top(text) below, which makes the page item for the text frame. The
    // inline frames still get scripted items, so their application is recorded.
    store.maker = [&](host::UID uid) -> std::unique_ptr<goxPageItem> {
        if (uid == text.uid)
            return std::make_unique<FillingText>(store, uid, removed.uid);
        return std::make_unique<ScriptedItem>(store, script, uid);
    };
    goxTemplateItem* tree = top(text);
    ASSERT_EQ(uids(tree->getChildren()), (std::vector<host::UID>{kept.uid, removed.uid}));
    goxPageItem::ApplyCache cache;
    EXPECT_EQ(tree->applyToTemplate(goxPlaceData(), false, cache), 1);
    // Adding appends to the store's list, so the last frame is the one the filling added. Its uid
    // is not known before the application has run.
    const host::UID added = store.frames().back()->uid;
    EXPECT_EQ(uids(tree->getChildren()), (std::vector<host::UID>{added, kept.uid}));
    EXPECT_EQ(script.applied, (std::vector<host::UID>{added, kept.uid}));  // the new list is filled
}

// Once the frame is gone the item answers with the top, left and right it stored, less the offset
// passed in: left 10 with offset 2 gives 8. The bottom collapses onto the top, so getBottom(5) is
// 20 - 5 = 15 and not 80 - 5 = 75.
TEST_F(TemplateTree, ItemWithoutPageItemAnswersFromStoredBounds)
{
    const Frame& f = frame(10, 20, 60, 80);
    script.applyResult[f.uid] = 2;
    goxTemplateItem* item = top(f);
    goxPageItem::ApplyCache cache;
    EXPECT_EQ(item->applyToTemplate(goxPlaceData(), false, cache), 2);
    ASSERT_EQ(item->getPageItem(), nullptr);
    EXPECT_EQ(item->getBottom(0), 20);  // no height
    EXPECT_EQ(item->getTop(5), 15);
    EXPECT_EQ(item->getBottom(5), 15);
    EXPECT_EQ(item->getLeft(2), 8);
    EXPECT_EQ(item->getRight(2), 58);
    double splitPoint = 50;
    EXPECT_FALSE(item->canSplit(&splitPoint, false));
    EXPECT_EQ(item->split(50), nullptr);
    // The first application returned 2 for the deletion; a second one finds no page item to fill
    // and reports 0.
    EXPECT_EQ(item->applyToTemplate(goxPlaceData(), false, cache), 0);
    // The record carries a default ID, by which a parent's record or a rebuilt tree can tell that
    // there is no frame behind it.
    EXPECT_EQ(item->getRecord().pageItemID, goxPageItemIDData());
}

// After the split the existing item stands for the remainder and the returned new item for the
// part already placed. Whoever holds the old item pointer therefore goes on with what is still to
// be placed.
TEST_F(TemplateTree, SplitHandsThePlacedPartToANewItem)
{
    Frame& f = frame(0, 100, 100, 300);
    script.splittable.insert(f.uid);
    // Ends at 50, above the item's top of 100 and across its full width, so the item has an anchor
    // that the split can take away.
    const Frame& above = frame(0, 0, 100, 50);
    goxTemplateItem* anchor = top(above);
    goxTemplateItem* item = top(f);
    item->locateAnchorItems({anchor, item});
    ASSERT_EQ(item->getTopAnchors().size(), 1u);
    const Frame& early = frame(0, 110, 100, 140);  // ends above the split point
    // Starts at 190 but ends at 260, below the split point of 200, so it stays with the remainder.
    // The early one ends at 140 and is dropped from it.
    const Frame& late = frame(0, 190, 100, 260);
    EXPECT_TRUE(item->addAssociate(store.item(early).release()));
    EXPECT_TRUE(item->addAssociate(store.item(late).release()));
    // This is a new page item object over the same frame, so the refusal goes by the frame and not
    // by the pointer.
    EXPECT_FALSE(item->addAssociate(store.item(late).release()));  // already there
    EXPECT_FALSE(item->addAssociate(nullptr));

    kovatest::EventObserverDouble observer;
    std::vector<host::UID> eventItems;
    // Notes the frame at the moment of each event, because the item changes its page item in
    // between: the first event still sees the original frame, the second already the remainder.
    observer.action = [&](goxKOVALogicEvent& hub) { eventItems.push_back(uidOf(hub.getPageItem())); };
    kovatest::CachedLog log;
    goxTemplateItem* placed = item->split(200);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(observer.seen, (std::vector<std::wstring>{L"splitMountedItem", L"splitRemainderItem"}));
    const host::UID remainder = uidOf(item);
    EXPECT_EQ(eventItems, (std::vector<host::UID>{f.uid, remainder}));
    EXPECT_NE(remainder, f.uid);
    EXPECT_EQ(uidOf(placed), f.uid);
    // The remainder keeps a list of the parts split off from it, and the new item takes its place
    // beside it under the same parent.
    EXPECT_EQ(item->getSplitItems(), std::vector<goxTemplateItem*>{placed});
    EXPECT_EQ(placed->getParent(), item->getParent());
    EXPECT_TRUE(placed->getChildren().empty());
    ASSERT_EQ(item->getAssociates().size(), 1u);
    EXPECT_EQ(uidOf(item->getAssociates()[0].get()), late.uid);
    EXPECT_TRUE(item->getTopAnchors().empty());
    // The logged bounds are those before the split, with the bottom at 300 and not at the split
    // point.
    EXPECT_EQ(log.count("message Page Item Split Top: 100.00, Left:   0.00, Bottom: 300.00, Right: 100.00, Split point: 200.00"),
              1u);

    // A frame that cannot split there: nothing changes.
    script.splittable.clear();
    EXPECT_EQ(item->split(250), nullptr);
    EXPECT_EQ(uidOf(item), remainder);
    // Still the one entry from the successful split: a refused split leaves no trace in the list.
    EXPECT_EQ(item->getSplitItems().size(), 1u);
}

// A destroyed frame can empty its parents in turn: middle loses its model object with its only
// child, while root keeps its own because side is left.
TEST_F(TemplateTree, RecordsLeaveOutItemsThatLostTheirFrames)
{
    Frame& root = frame(0, 0, 200, 200, 0, L"Layer 1", Frame::Group);
    Frame& middle = frame(0, 0, 100, 100, root.uid, L"Layer 1", Frame::Group);
    const Frame& inner = frame(0, 0, 50, 50, middle.uid);
    const Frame& side = frame(0, 150, 100, 180, root.uid);
    goxTemplateItem* tree = top(root);
    ASSERT_EQ(tree->getChildren().size(), 2u);

    EXPECT_EQ(tree->getRecord().children.size(), 2u);
    EXPECT_EQ(tree->getRecord().children[0].children.size(), 1u);
    // The only child of the middle item is destroyed: the middle item drops its model object.
    EXPECT_TRUE(tree->destroyItem(store.item(inner).get()));
    EXPECT_FALSE(store.find(inner.uid));
    EXPECT_EQ(tree->getChildren()[0]->getPageItem(), nullptr);
    // Only the model object of the middle item was dropped. Its group frame is still in the store,
    // as in the case where all children delete themselves on applying.
    EXPECT_TRUE(store.find(middle.uid));
    // Items without a page item are skipped, so positions in the record no longer match positions
    // in the tree: side is child 1 of the tree but child 0 of the record.
    const goxPlaceHandler::TemplateItemRecord record = tree->getRecord();
    EXPECT_EQ(record.pageItemID, store.idOf(root.uid));
    ASSERT_EQ(record.children.size(), 1u);
    EXPECT_EQ(record.children[0].pageItemID, store.idOf(side.uid));
    EXPECT_FALSE(tree->destroyItem(store.item(inner).get()));  // nothing holds it any more
}

// Relations between items are pointers, and the records have to carry them in a form that finds
// the new items again. The layout covers an anchor between tops, an anchor between children of a
// group and a keep pair whose second frame disappears.
TEST_F(TemplateTree, TreeRebuiltFromRecordsRestoresItsAnchorsAndKeepItems)
{
    Frame& g = frame(0, 0, 100, 50, 0, L"Layer 1", Frame::Group);
    const Frame& first = frame(0, 0, 100, 20, g.uid);
    const Frame& second = frame(0, 30, 100, 40, g.uid);
    Frame& below = frame(0, 70, 100, 90);
    const Frame& gone = frame(0, 100, 100, 120);
    goxKOVAPageItemDataHolder keep;
    keep.keepWithNext = true;
    below.setData(keep);
    std::vector<goxTemplateItem*> tops{top(g), top(below), top(gone)};
    // Lets each top find its relations among all tops. below starts at 70 and the group ends at
    // 50, hence type 2 with a distance of 20; below also keeps gone, the next frame down.
    for (goxTemplateItem* item : tops)
        item->locateAnchorItems(tops);
    ASSERT_EQ(tops[1]->getTopAnchorType(), 2);
    ASSERT_EQ(tops[1]->getKeepItems(), std::vector<goxTemplateItem*>{tops[2]});
    // The records are taken while all frames exist; the last frame goes afterwards, so its record
    // names a frame that can no longer be found.
    std::vector<goxPlaceHandler::TemplateItemRecord> records;
    for (const goxTemplateItem* item : tops)
        records.push_back(item->getRecord());
    store.find(gone.uid)->exists = false;

    goxTemplateItem::ItemMap items;
    std::vector<std::unique_ptr<goxTemplateItem>> rebuilt;
    // First pass: builds every item and enters it in the map. Relations cannot be set yet, because
    // below keeps an item that comes after it in the records.
    for (const auto& record : records)
        rebuilt.push_back(std::make_unique<goxTemplateItem>(record, items, nullptr));
    // Second pass: looks up the relations in the map, which is complete by now. Finishing a top
    // does not stand in for its children here, so each child is finished with its own record; the
    // indexes match because no child had lost its frame when the records were taken.
    for (size_t i = 0; i < rebuilt.size(); ++i) {
        rebuilt[i]->finishCreateFromRecord(records[i], items);
        for (size_t c = 0; c < rebuilt[i]->getChildren().size(); ++c)
            rebuilt[i]->getChildren()[c]->finishCreateFromRecord(records[i].children[c], items);
    }
    // The group, its two children, below and gone. The item without a frame counts too, which is
    // why the keep relation to it can still be restored.
    EXPECT_EQ(items.size(), 5u);
    EXPECT_EQ(rebuilt[1]->getTopAnchors(), std::set<goxTemplateItem*>{rebuilt[0].get()});
    EXPECT_EQ(rebuilt[1]->getTopAnchorType(), 2);
    EXPECT_EQ(rebuilt[1]->getTopAnchorDistance(), 20);
    const goxTemplateItem* secondItem = rebuilt[0]->getChildren()[1];
    EXPECT_EQ(uidOf(secondItem), second.uid);
    EXPECT_EQ(secondItem->getTopAnchors(), std::set<goxTemplateItem*>{rebuilt[0]->getChildren()[0]});
    // From the bottom of the first child at 20 to the top of the second at 30.
    EXPECT_EQ(secondItem->getTopAnchorDistance(), 10);
    EXPECT_EQ(rebuilt[0]->getChildren()[1]->getParent(), rebuilt[0].get());
    // The keep-together partner is kept too (a rebuilt part used to tear a keep-with-next pair).
    EXPECT_EQ(rebuilt[1]->getKeepItems(), std::vector<goxTemplateItem*>{rebuilt[2].get()});
    // The frame that no longer exists gives an item without page item.
    EXPECT_EQ(rebuilt[2]->getPageItem(), nullptr);
    (void)first;
}

TEST_F(TemplateTree, DestroyingAPartOfATemplateSection)
{
    Frame& section = frame(0, 0, 100, 100, 0, L"Layer 1", Frame::Group);
    goxKOVAPageItemDataHolder data;
    data.attribID.setSourceRef(goxAttribID::SourceRefID(L"DS"), L"");
    section.setData(data);
    // The copies have no parent frame, so the tree cannot find them as children by itself. They
    // get into it when the section is applied and mounts them.
    const Frame& a = frame(0, 0, 100, 40);
    const Frame& b = frame(0, 50, 100, 90);
    script.sections[section.uid] = {a.uid, b.uid};
    goxTemplateItem* tree = top(section);
    goxPageItem::ApplyCache cache;
    EXPECT_EQ(tree->applyToTemplate(goxPlaceData(), true, cache), 1);
    EXPECT_TRUE(tree->isTemplateSection());
    EXPECT_EQ(script.applied, std::vector<host::UID>{section.uid});  // the parts are not visited
    ASSERT_EQ(tree->getChildren().size(), 2u);
    goxTemplateItem* partB = tree->getChildren()[1];
    // b starts at 50 and a ends at 40, so a becomes its anchor. This sets up the relation that has
    // to vanish when a is destroyed.
    partB->locateAnchorItems(tree->getChildren());
    ASSERT_EQ(partB->getTopAnchors().size(), 1u);
    std::set<goxPageItem*> frames;
    tree->addPageItem(frames);
    // The tree holds three page items at this point, the section's and those of its two parts, but
    // collects two.
    EXPECT_EQ(frames.size(), 2u);

    // The argument is a new page item over a's frame, so the tree finds the part by its frame and
    // not by the object passed in.
    EXPECT_TRUE(tree->destroyItem(store.item(a).get()));
    EXPECT_FALSE(store.find(a.uid));
    // The section's list of mounted page items is cut back along with the tree. An entry left
    // behind would point at a page item that has been deleted.
    EXPECT_EQ(tree->getPageItem()->getMountedItems(), std::vector<goxPageItem*>{partB->getPageItem()});
    EXPECT_TRUE(partB->getTopAnchors().empty());
    EXPECT_NE(tree->getPageItem(), nullptr);
    EXPECT_TRUE(tree->destroyItem(store.item(b).get()));
    EXPECT_EQ(tree->getPageItem(), nullptr);  // no part left
    EXPECT_TRUE(store.find(section.uid));
}

// The cache maps a frame's ID to its page item. When a page item is replaced, the entry under the
// old ID must go, as it would still refer to the object that was given up.
TEST_F(TemplateTree, ReplacedPageItemsArePrunedFromTheCache)
{
    Frame& g = frame(0, 0, 100, 100, 0, L"Layer 1", Frame::Group);
    const Frame& child = frame(0, 0, 50, 50, g.uid);
    const Frame& replacement = frame(0, 0, 50, 50);
    goxTemplateItem* tree = top(g);
    goxPageItem::ApplyCache cache;
    tree->buildApplyCache(cache);
    ASSERT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache[store.idOf(child.uid)].item, tree->getChildren()[0]->getPageItem());

    script.replacedBy[child.uid] = replacement.uid;
    tree->resyncPageItems(cache);
    EXPECT_EQ(uidOf(tree->getChildren()[0]), replacement.uid);
    // The old ID is removed and the new one is not entered, so just the group's entry remains.
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.count(store.idOf(child.uid)), 0u);

    // Applying drops the ID of a page item that its kind replaced.
    const Frame& other = frame(0, 0, 50, 50);
    // The child now stands on the replacement frame, so the next step of the chain is scripted for
    // that uid. The cache is built anew to have an entry for it that applying can drop.
    script.replacedBy[replacement.uid] = other.uid;
    goxPageItem::ApplyCache applyCache;
    tree->buildApplyCache(applyCache);
    EXPECT_EQ(tree->applyToTemplate(goxPlaceData(), false, applyCache), 1);
    EXPECT_EQ(uidOf(tree->getChildren()[0]), other.uid);
    EXPECT_EQ(applyCache.count(store.idOf(replacement.uid)), 0u);
}

// --- Anchors and keep-together. ---

struct Sibling {
    // Edges in the order left, top, right, bottom, the same as for frame().
    double l, t, r, b;
    std::wstring layer = L"Layer 1";
    std::set<std::wstring> versions = {};
};

// One layout and what the subject should find in it. Anchors and keeps are indexes into siblings;
// the anchors are compared as a set, the keeps as a list whose order counts.
struct LayoutCase {
    const char* name;
    std::vector<Sibling> siblings;  // in walk order
    size_t subject;
    bool keepWithNext;
    bool alignBottom;
    // 0 means no anchor, 1 follows the top of a sibling that reaches past the subject's top, 2
    // follows the bottom of a sibling that ends at or above it.
    int type;
    double distance;
    std::set<size_t> anchors;
    std::vector<size_t> keeps;
};

// Takes one subject per layout and checks which siblings it follows and which it keeps with it.
// The siblings locate nothing themselves, so the outcome depends on their bounds, layers and
// versions alone.
TEST_F(TemplateTree, TopAnchorsAndKeepItemsOfSiblingLayouts)
{
    // In "all of the winning type" the subject starts at 30. Siblings 0 and 1 end above it at 10
    // and 20, while sibling 2 runs from 5 to 40. Type 2 wins, both siblings of that type become
    // anchors, and the distance is 10, to the lower of the two bottoms. In "same top walked first"
    // a sibling at the same top leaves the subject without an anchor although another one ends 20
    // above it. Tops 0.000005 apart still count as equal; 0.00002 apart they do not.
    const LayoutCase cases[] = {
        {"same tops", {{0, 10, 50, 20}, {10, 10, 60, 30}}, 1, false, false, 0, 0, {}, {}},
        {"same top walked first", {{0, 30, 50, 40}, {0, 0, 50, 10}, {10, 30, 60, 50}}, 2, false, false, 0, 0, {}, {}},
        {"gap 0", {{0, 0, 50, 10}, {0, 10, 50, 20}}, 1, false, false, 2, 0, {0}, {}},
        {"0.000005 lower", {{0, 0, 50, 10}, {0, 0.000005, 50, 20}}, 1, false, false, 0, 0, {}, {}},
        {"0.00002 lower", {{0, 0, 50, 10}, {0, 0.00002, 50, 20}}, 1, false, false, 1, 0.00002, {0}, {}},
        {"all of the winning type",
         {{0, 0, 40, 10}, {50, 0, 100, 20}, {0, 5, 20, 40}, {0, 30, 100, 40}},
         3,
         false,
         false,
         2,
         10,
         {0, 1},
         {}},
        {"no horizontal overlap", {{60, 0, 100, 10}, {0, 20, 50, 30}}, 1, false, false, 0, 0, {}, {}},
        {"AMB without a shared version",
         {{0, 0, 50, 10, L"Layer 1", {L"V1"}}, {0, 20, 50, 30, L"Layer 1", {L"V2"}}},
         1,
         false,
         true,
         0,
         0,
         {},
         {}},
        {"AMB with a shared version",
         {{0, 0, 50, 10, L"Layer 1", {L"V1", L"V3"}}, {0, 20, 50, 30, L"Layer 1", {L"V2", L"V3"}}},
         1,
         false,
         true,
         2,
         10,
         {0},
         {}},
        {"keep bands without KWN",
         {{0, 0, 100, 10}, {0, 20, 40, 30}, {60, 20, 100, 30}},
         0,
         false,
         false,
         0,
         0,
         {},
         {}},
        {"keep bands with KWN",
         {{0, 0, 100, 10}, {0, 20, 40, 30}, {60, 20, 100, 30}, {0, 40, 40, 50}, {45, 25, 55, 35, L"Other"}},
         0,
         true,
         false,
         0,
         0,
         {},
         {1, 2}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<goxTemplateItem*> items;
        for (size_t i = 0; i < c.siblings.size(); ++i) {
            const Sibling& s = c.siblings[i];
            Frame& f = frame(s.l, s.t, s.r, s.b, 0, s.layer);
            goxKOVAPageItemDataHolder data;
            data.appliedVersions.insert(s.versions.begin(), s.versions.end());
            // The flags are set on the subject alone, so a relation found in a layout comes from
            // the subject's own settings.
            data.keepWithNext = i == c.subject && c.keepWithNext;
            data.alignMountBottom = i == c.subject && c.alignBottom;
            f.setData(data);
            items.push_back(top(f));
        }
        goxTemplateItem* subject = items[c.subject];
        // The frames of earlier layouts are still in the store, but the search looks at the list
        // it is given, so they do not get in the way.
        subject->locateTopAnchorItem(items);
        EXPECT_EQ(subject->getTopAnchorType(), c.type);
        EXPECT_DOUBLE_EQ(subject->getTopAnchorDistance(), c.distance);
        std::set<goxTemplateItem*> anchors;
        for (size_t i : c.anchors)
            anchors.insert(items[i]);
        EXPECT_EQ(subject->getTopAnchors(), anchors);
        std::vector<goxTemplateItem*> keeps;
        for (size_t i : c.keeps)
            keeps.push_back(items[i]);
        EXPECT_EQ(subject->getKeepItems(), keeps);
    }
}

// Keep relations form a chain that is followed from item to item, so a circle would have no end.
// The item that would close it must give up that one relation and still may keep others.
TEST_F(TemplateTree, KeepLoopIsRemovedWithItsError)
{
    goxKOVAPageItemDataHolder keep;
    keep.keepWithNext = true;
    Frame& x = frame(0, 0, 50, 10);
    Frame& y = frame(0, 20, 100, 30);
    Frame& w = frame(60, 35, 100, 45);
    x.setData(keep);
    y.setData(keep);
    std::vector<goxTemplateItem*> items{top(x), top(y), top(w)};
    items[0]->locateTopAnchorItem(items);
    ASSERT_EQ(items[0]->getKeepItems(), std::vector<goxTemplateItem*>{items[1]});

    // y moves above both: it would keep x, which keeps y.
    y.box(0, -20, 100, -10);
    // Brings the stored bounds of y in line with its new place before it looks for its relations
    // again.
    items[1]->updateAfterMove(items);
    kovatest::CachedLog log;
    // The list is given in the new page order, y first. y would now keep x, but x still keeps y
    // from before, so that relation is refused with the logged error and w is kept instead.
    items[1]->locateTopAnchorItem({items[1], items[0], items[2]});
    EXPECT_EQ(log.count("setKeepNext - loop detected, set ignored"), 1u);
    EXPECT_EQ(items[1]->getKeepItems(), std::vector<goxTemplateItem*>{items[2]});
    std::vector<goxTemplateItem*> together;
    // Starts with the item itself and follows the chain: x keeps y and y keeps w, so w is
    // collected although x does not keep it directly.
    items[0]->getItemsToKeepTogether(together);
    EXPECT_EQ(together, (std::vector<goxTemplateItem*>{items[0], items[1], items[2]}));
    // Follows the chain in one direction. x reaches w through y, while w keeps nothing and so
    // reaches nobody.
    EXPECT_TRUE(items[0]->keepItemsReferences(items[2]));
    EXPECT_FALSE(items[2]->keepItemsReferences(items[0]));
}

// Common start for the adjusting tests: the distance of 10 is learned here, and each test then
// changes the frames and looks at what adjust() makes of it.
class Adjusting : public TemplateTree {
protected:
    // An anchor frame and an item below it at a distance of 10, anchored top to bottom.
    void SetUp() override
    {
        anchorFrame = &frame(0, 0, 100, 50);
        itemFrame = &frame(0, 60, 100, 80);
        // The anchor is items[0] and the follower items[1]; the tests rely on these positions.
        items = {top(*anchorFrame), top(*itemFrame)};
        for (goxTemplateItem* item : items)
            item->locateAnchorItems(items);
        ASSERT_EQ(items[1]->getTopAnchorType(), 2);
    }

    Frame* anchorFrame = nullptr;
    Frame* itemFrame = nullptr;
    std::vector<goxTemplateItem*> items;
};

// The wanted top is the anchor's bottom plus the learned distance of 10, cut off at the limit.
// With the anchor ending at 70 that is 80; a limit of 75 stops the item at 75, and a limit of 50,
// above the present top of 60, keeps it from moving down at all.
TEST_F(Adjusting, TopToBottomFollowsItsAnchorUpToTheLimit)
{
    struct Case {
        double anchorBottom;
        double limit;
        double top;  // the item's top afterwards
        bool moved;
    };
    const Case cases[] = {
        {70, 1000, 80, true},
        {40, 1000, 50, true},      // pulled up when the anchor shrinks
        {70, 75, 75, true},        // stops at the limit
        {70, 50, 60, false},       // already below the limit: no vertical move
        {50.00009, 1000, 60, false},  // a shift of at most 0.0001 is no move
        {50.00011, 1000, 60.00011, true},
    };
    for (const Case& c : cases) {
        // Both frames are set again for each case, while the anchor relation and its distance of
        // 10 remain from SetUp. The cases therefore do not build on one another.
        anchorFrame->b = c.anchorBottom;
        itemFrame->box(0, 60, 100, 80);
        kovatest::CachedLog log;
        // The result says whether the item moved, which is what callers use to decide on a further
        // pass.
        EXPECT_EQ(items[1]->adjust(c.limit), c.moved) << c.anchorBottom << " " << c.limit;
        EXPECT_DOUBLE_EQ(itemFrame->t, c.top);
        EXPECT_EQ(log.count("Page Item Moved Top:"), c.moved ? 1u : 0u);
    }
}

// Destroying the anchor's frame leaves its tree item alive with its stored top of 0. The follower,
// still anchored to that item, moves up to that place and keeps its height of 20.
TEST_F(Adjusting, ItemTakesThePlaceOfItsLostAnchors)
{
    EXPECT_TRUE(items[0]->destroyItem(store.item(*anchorFrame).get()));
    EXPECT_TRUE(items[1]->adjust(1000));
    EXPECT_EQ(itemFrame->t, 0);  // where the highest removed anchor began
    EXPECT_EQ(itemFrame->b, 20);
    // fixDeletedAnchor drops the lost anchor; nothing moves any more.
    items[1]->fixDeletedAnchor();
    // With the anchor dropped the item has nothing to follow. Called before adjust(),
    // fixDeletedAnchor would have cost the item its move into the gap.
    EXPECT_TRUE(items[1]->getTopAnchors().empty());
    EXPECT_FALSE(items[1]->adjust(1000));
}

// The anchor asks for a shift of 20, but the frame is locked. The result has to be false, or a
// caller that repeats until nothing changes would go on without effect.
TEST_F(Adjusting, ItemThatCannotMoveReportsIt)
{
    anchorFrame->b = 70;
    itemFrame->frameLocked = true;
    kovatest::CachedLog log;
    EXPECT_FALSE(items[1]->adjust(1000));
    EXPECT_EQ(log.count("move required in adjust but item cannot be moved"), 1u);
    EXPECT_EQ(itemFrame->t, 60);
}

// The associate has no anchor of its own and is not in the item list; it is carried along by the
// same shift as the item: 60 to 65 and 85 to 90.
TEST_F(Adjusting, AssociatesMoveWithTheItem)
{
    const Frame& associate = frame(0, 85, 100, 95);
    items[1]->addAssociate(store.item(associate).release());
    anchorFrame->b = 55;
    EXPECT_TRUE(items[1]->adjust(1000));
    EXPECT_EQ(itemFrame->t, 65);
    EXPECT_EQ(store.find(associate.uid)->t, 90);
}

// An anchor left behind on another page or in another column no longer says where a moved item
// belongs. The list names what moved together: with items[0] in it that anchor stays and the other
// one goes; with the item alone in it none is left.
TEST_F(Adjusting, MovedItemsKeepOnlyAnchorsThatMovedWithThem)
{
    const Frame& other = frame(0, 0, 100, 40);
    items.push_back(top(other));
    // Both frames end above the item's top of 60, at 50 and 40, so both are anchors of type 2.
    items[1]->locateTopAnchorItem(items);
    ASSERT_EQ(items[1]->getTopAnchors().size(), 2u);
    itemFrame->box(0, 160, 100, 180);
    items[1]->updateAfterMove({items[0], items[1]});
    EXPECT_EQ(items[1]->storedTop(), 160);
    EXPECT_EQ(items[1]->getTopAnchors(), std::set<goxTemplateItem*>{items[0]});
    items[1]->updateAfterMove({items[1]});
    EXPECT_TRUE(items[1]->getTopAnchors().empty());
}

// Leaving covered anchors unread within an adjust run places every frame exactly where reading
// every anchor does: each layout is adjusted in two runs under both rules, and the frames are
// compared after every pass.
TEST_F(TemplateTree, CoveredAnchorsLeftUnreadPlaceFramesAsReadingEveryAnchor)
{
    // Bounds of one frame and what happens to it. The fit is applied by the host double when the
    // tree adjusts, which is how a frame grows or shrinks in these layouts.
    struct Box {
        double l, t, r, b;
        double fitBottom = -1;  // where the host's fit puts the bottom; -1: no fit
        bool locked = false;
        bool loses = false;  // the frame is deleted before the runs
    };
    // One layout with its variations; it is laid out afresh for each of the two rules.
    struct Case {
        const char* name;
        std::vector<Box> boxes;
        double limit = 1000;
        int movedBetweenRuns = -1;  // a frame a script moves down by 200 between the runs
        bool reversedSecondRun = false;
        bool fewerReads = false;  // the unread anchors must show in the reads
        std::vector<std::pair<size_t, size_t>> forgets{};  // item, anchor it drops after locating
    };
    // Equal frames one below the other across the same width. stack(8, 20, 10) gives tops 0, 30,
    // up to 210. Each frame has all the frames above it as anchors, and the nearest one covers
    // those further up, which gives anchors that can stay unread.
    auto stack = [](int n, double height, double gap) {
        std::vector<Box> boxes;
        for (int i = 0; i < n; ++i)
            boxes.push_back({0, i * (height + gap), 100, i * (height + gap) + height});
        return boxes;
    };
    std::vector<Case> cases;
    cases.push_back({"stack, the first frame grows", stack(8, 20, 10), 1000, -1, false, true});
    cases.back().boxes[0].fitBottom = 50;
    cases.push_back({"stack, the first frame shrinks", stack(8, 20, 10), 1000, -1, false, true});
    cases.back().boxes[0].fitBottom = 5;
    // Reading just the nearest anchor would go wrong here. With the first frame ending at 60,
    // frame 1 goes to 70 to 90 and frame 2 to 100 to 120, but frame 3 stays at 90 to 110. For
    // frame 4 the lowest edge is now that of frame 2, not of its neighbour.
    cases.push_back({"a locked frame in the middle", stack(8, 20, 10)});
    cases.back().boxes[0].fitBottom = 60;
    cases.back().boxes[3].locked = true;
    // The growth asks for a shift of 40, which would take frame 4 from 120 to 160; the limit stops
    // it at 150, where frame 5 already begins. The gaps below are therefore not those learned at
    // the start.
    cases.push_back({"the limit clamps the lower frames", stack(8, 20, 10), 150});
    cases.back().boxes[0].fitBottom = 60;
    cases.push_back({"an anchor loses its frame", stack(8, 20, 10)});
    cases.back().boxes[0].fitBottom = 50;
    cases.back().boxes[2].loses = true;
    // Frame 2 lies directly above the last frame and covers the others for it. With it gone, the
    // last frame has to look at its other anchors.
    cases.push_back({"the covering anchor loses its frame", stack(4, 20, 10)});
    cases.back().boxes[0].fitBottom = 50;
    cases.back().boxes[2].loses = true;
    // All six frames lie at 0 without height, and the growth of 0.00005 is below the 0.0001 that
    // counts as a move.
    cases.push_back({"zero heights, no gaps, a growth within the no-move tolerance", stack(6, 0, 0)});
    cases.back().boxes[0].fitBottom = 0.00005;
    cases.push_back({"side-by-side columns under a wide head, over a wide foot",
                     {{0, 0, 200, 20, 40}, {0, 30, 90, 50}, {0, 60, 90, 80, 100}, {0, 90, 90, 110}, {110, 30, 200, 50},
                      {110, 60, 200, 80}, {110, 90, 200, 110}, {0, 120, 200, 140}}});
    // Frames 1 and 2 drop the first frame as an anchor and no longer follow it, but frame 3 keeps
    // it. When the first frame grows to 200, frame 3 must still read that anchor, as its nearer
    // ones do not pass the growth on.
    cases.push_back({"the covering anchor no longer hangs below every anchor", stack(4, 20, 10)});
    cases.back().boxes[0].fitBottom = 200;
    cases.back().forgets = {{1, 0}, {2, 0}};
    cases.push_back({"a script moves an anchor between the runs", stack(8, 20, 10), 1000, 2});
    cases.back().boxes[0].fitBottom = 50;
    cases.push_back({"the second run goes bottom up", stack(8, 20, 10), 1000, 2, true});
    cases.back().boxes[0].fitBottom = 50;

    // Each layout runs twice, first reading every anchor, which gives the reference, then leaving
    // covered ones unread.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<double>> placed[2];
        int reads[2] = {0, 0};
        for (int skip = 0; skip < 2; ++skip) {
            // A static switch that holds for all items, so it is set before each run and turned on
            // again at the end of the case.
            goxTemplateItem::setSkipCoveredAnchorReads(skip == 1);
            std::vector<Frame*> frames;
            std::vector<goxTemplateItem*> items;
            for (const Box& b : c.boxes) {
                Frame& f = frame(b.l, b.t, b.r, b.b);
                if (b.fitBottom >= 0)
                    f.fitBottom = b.fitBottom;
                f.frameLocked = b.locked;
                frames.push_back(&f);
                items.push_back(top(f));
            }
            for (goxTemplateItem* item : items)
                item->locateAnchorItems(items);
            for (const auto& [item, anchor] : c.forgets)
                items[item]->forgetItems({items[anchor]});
            // Frames are lost after the anchors have been located, so the others are still
            // anchored to an item that no longer has a frame.
            for (size_t i = 0; i < items.size(); ++i)
                if (c.boxes[i].loses)
                    items[i]->destroyItem(items[i]->getPageItem());
            // Looks each frame up again, because a destroyed one is no longer found; it gives an
            // empty entry so that the positions stay comparable. Entries are appended on every
            // pass, so both rules must agree on the way to the final layout and on the number of
            // passes too.
            auto snapshot = [&] {
                for (const Frame* frame : frames) {
                    const Frame* f = store.find(frame->uid);
                    placed[skip].push_back(f ? std::vector<double>{f->l, f->t, f->r, f->b} : std::vector<double>{});
                }
            };
            auto run = [&](const std::vector<goxTemplateItem*>& list) {
                // Lives for all passes of one run. What is remembered about covered anchors is
                // limited to it, so the second run starts afresh after a frame was moved from
                // outside.
                const goxTemplateItem::AdjustRun adjustRun;
                // Repeats until a pass changes nothing; the bound of 100 ends the test if a layout
                // does not settle.
                for (int pass = 0; pass < 100; ++pass) {
                    bool changed = false;
                    // adjust() comes first in the condition, so each item is adjusted even after
                    // an earlier one has reported a change.
                    for (goxTemplateItem* item : list)
                        changed = item->adjust(c.limit) || changed;
                    snapshot();
                    if (!changed)
                        break;
                }
            };
            // Locating the anchors has read locations as well; the counters are cleared so that
            // they show the adjust runs alone.
            for (Frame* f : frames)
                f->locationReads = 0;
            run(items);
            // The fit is taken off along with the move, since its bottom is an absolute position
            // that would pull the moved frame back.
            if (c.movedBetweenRuns >= 0) {
                Frame& f = *frames[static_cast<size_t>(c.movedBetweenRuns)];
                f.box(f.l, f.t + 200, f.r, f.b + 200);
                f.fitBottom.reset();
            }
            run(c.reversedSecondRun ? std::vector<goxTemplateItem*>(items.rbegin(), items.rend()) : items);
            for (const Frame* f : frames)
                reads[skip] += f->locationReads;
        }
        goxTemplateItem::setSkipCoveredAnchorReads(true);
        EXPECT_EQ(placed[1], placed[0]);
        // The second rule may never cost more reads. A real saving is demanded just where the case
        // asks for it, as some layouts offer nothing to skip.
        EXPECT_LE(reads[1], reads[0]) << reads[1] << " " << reads[0];
        if (c.fewerReads) {
            EXPECT_LT(reads[1], reads[0]);
        }
    }
}

// The anchors an item keeps while items are forgotten, deleted and moved as lists are the ones it
// keeps when each item tests every anchor itself, and adjusting afterwards (covered anchors left
// unread) places every frame where reading every anchor does.
TEST_F(TemplateTree, AnchorsKeptUpToDateMatchAnchorsTestedOneByOne)
{
    // Delete destroys the tree item itself, Lose only its frame, which leaves an item without page
    // item. MoveList updates the items that moved together.
    enum Kind { Forget, Delete, Lose, MoveList };
    struct Op {
        Kind kind;
        std::vector<size_t> items;          // Forget: the items that forget; MoveList: the list in order
        std::set<size_t> targets = {};      // Forget: what they forget; Delete, Lose: the item
    };
    struct Case {
        const char* name;
        std::vector<std::vector<double>> boxes;
        std::vector<Op> ops;
        double growth = 25;  // how much the first frame left grows before adjusting
    };
    // Both ends are included and the direction follows from the arguments: range(2, 7) counts up,
    // range(7, 3) gives 7, 6, 5, 4, 3.
    auto range = [](size_t from, size_t to) {
        std::vector<size_t> out;
        for (size_t i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i)
            out.push_back(i);
        return out;
    };
    std::vector<std::vector<double>> stack;
    for (int i = 0; i < 8; ++i)
        stack.push_back({0, i * 30.0, 100, i * 30.0 + 20});
    // A wide head, a left column (1 to 3), a right column (4 to 6) and a wide foot (7). The foot
    // is anchored in both columns, and neither column covers the other.
    const std::vector<std::vector<double>> columns{{0, 0, 200, 20},    {0, 30, 90, 50},     {0, 60, 90, 80},
                                                   {0, 90, 90, 110},   {110, 30, 200, 50},  {110, 60, 200, 80},
                                                   {110, 90, 200, 110}, {0, 120, 200, 140}};
    // Before an item is deleted, the items below it forget it, as anchors are plain pointers, and
    // later lists leave it out. In the case with growth 300, items 1 and 2 forget item 0 while
    // item 3 keeps it: the first frame then ends at 320, far below the others, and has to decide
    // where item 3 goes.
    const std::vector<Case> cases{
        {"the first column is done, the rest moves on",
         stack,
         {{Forget, range(2, 7), {0, 1}}, {Delete, {}, {0}}, {Delete, {}, {1}}, {MoveList, range(2, 7)}}},
        {"a block of some items moves alone, then every item", stack, {{MoveList, {3, 5, 6}}, {MoveList, range(0, 7)}}},
        {"the list moves bottom up", stack, {{MoveList, range(7, 3)}}},
        {"an item forgets an anchor its covering anchor keeps", stack, {{Forget, {5}, {2}}, {MoveList, range(3, 7)}}},
        {"a covering anchor forgets an anchor the item keeps, which then decides the edge",
         stack,
         {{Forget, {1, 2}, {0}}, {MoveList, range(0, 7)}},
         300},
        {"the covering anchor is deleted, an anchor above stays",
         stack,
         {{Forget, {4, 5, 6, 7}, {3}}, {Delete, {}, {3}}, {MoveList, {0, 1, 2, 4, 5, 6, 7}}}},
        {"a frame is lost between moves", stack, {{MoveList, range(0, 7)}, {Lose, {}, {2}}, {MoveList, range(0, 7)}}},
        {"one column moves under a wide head", columns, {{MoveList, {4, 5, 6}}, {MoveList, range(0, 7)}}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<std::set<size_t>>> anchors[2];
        std::vector<std::vector<double>> placed[2];
        for (int kept = 0; kept < 2; ++kept) {
            goxTemplateItem::setSkipCoveredAnchorReads(kept == 1);
            std::vector<Frame*> frames;
            std::vector<goxTemplateItem*> items;
            // Owned here and not through top(), so that a Delete can destroy a single item in the
            // middle of the case.
            std::vector<std::unique_ptr<goxTemplateItem>> own;
            for (const std::vector<double>& b : c.boxes) {
                frames.push_back(&frame(b[0], b[1], b[2], b[3]));
                own.push_back(std::make_unique<goxTemplateItem>(store.item(*frames.back()), nullptr));
                items.push_back(own.back().get());
            }
            for (goxTemplateItem* item : items)
                item->locateAnchorItems(items);
            // Notes anchors as positions in the list, because the two runs work on different item
            // objects. A deleted item gives an empty set; an anchor no longer in the list would
            // show up as the position past the end.
            auto record = [&] {
                std::vector<std::set<size_t>> sets;
                for (const goxTemplateItem* item : items) {
                    std::set<size_t> indexes;
                    if (item)
                        for (const goxTemplateItem* anchor : item->getTopAnchors())
                            indexes.insert(static_cast<size_t>(
                                std::find(items.begin(), items.end(), anchor) - items.begin()));
                    sets.push_back(indexes);
                }
                anchors[kept].push_back(sets);
            };
            for (const Op& op : c.ops) {
                if (op.kind == Forget) {
                    std::set<const goxTemplateItem*> gone;
                    for (size_t target : op.targets)
                        gone.insert(items[target]);
                    for (size_t item : op.items)
                        items[item]->forgetItems(gone);
                } else if (op.kind == Delete) {
                    // The entry is set to null and not removed, so the indexes in later operations
                    // and in the recorded sets still fit.
                    own[*op.targets.begin()].reset();
                    items[*op.targets.begin()] = nullptr;
                } else if (op.kind == Lose) {
                    // The item stays in the list without a frame, and the other items then drop it
                    // as an anchor through fixDeletedAnchor.
                    items[*op.targets.begin()]->destroyItem(items[*op.targets.begin()]->getPageItem());
                    for (goxTemplateItem* item : items)
                        if (item)
                            item->fixDeletedAnchor();
                } else {
                    std::vector<goxTemplateItem*> list;
                    for (size_t item : op.items)
                        list.push_back(items[item]);
                    // The two ways under comparison: the list is updated in one call, or each item
                    // tests its own anchors against the full set of page items that moved.
                    if (kept == 1) {
                        goxTemplateItem::updateListAfterMove(list);
                    } else {
                        // Collected once for the whole list before any item is updated, so that
                        // each item is tested against the same set.
                        const std::set<const goxPageItem*> moved = pageItemsOf(list);
                        for (goxTemplateItem* item : list)
                            item->updateAfterMovedPageItems(moved);
                    }
                }
                // Recorded after every operation, so a difference shows at the step where it
                // arises and cannot be evened out by a later one.
                record();
            }
            // The first frame left grows; the others follow it where their anchors let them.
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i] && items[i]->getPageItem()) {
                    // The fit is set on the first item that still has a frame. Where items 0 and 1
                    // were deleted that is frame 2, which grows from 80 to 105 with the default
                    // growth.
                    frames[i]->fitBottom = frames[i]->b + c.growth;
                    break;
                }
            // Covers all passes up to the end of this round, so the rule of leaving covered
            // anchors unread is in force here as well.
            const goxTemplateItem::AdjustRun adjustRun;
            for (int pass = 0; pass < 100; ++pass) {
                bool changed = false;
                for (goxTemplateItem* item : items)
                    changed = (item && item->adjust(1000)) || changed;
                for (const Frame* frame : frames) {
                    const Frame* f = store.find(frame->uid);
                    placed[kept].push_back(f ? std::vector<double>{f->l, f->t, f->r, f->b} : std::vector<double>{});
                }
                if (!changed)
                    break;
            }
        }
        goxTemplateItem::setSkipCoveredAnchorReads(true);
        EXPECT_EQ(anchors[1], anchors[0]);
        EXPECT_EQ(placed[1], placed[0]);
    }
}

// The tall frame runs past the start of the one beside it, so there is no bottom above to follow
// and the tops are tied instead, with 20 between them. When the tall frame's top goes from 0 to 5,
// the other goes from 20 to 25.
TEST_F(TemplateTree, TopToTopFollowsTheLowestStartingAnchor)
{
    const Frame& tall = frame(0, 0, 50, 100);
    Frame& beside = frame(40, 20, 100, 40);
    std::vector<goxTemplateItem*> items{top(tall), top(beside)};
    items[1]->locateAnchorItems(items);
    ASSERT_EQ(items[1]->getTopAnchorType(), 1);
    EXPECT_EQ(items[1]->getTopAnchorDistance(), 20);
    store.find(tall.uid)->box(0, 5, 50, 100);
    EXPECT_TRUE(items[1]->adjust(0));  // no limit for top to top
    EXPECT_EQ(beside.t, 25);
}

// The distance is the anchor's right edge less the edge that follows it: 40 - 50 = -10 for the
// left edge in type 1, and 100 - 60 = 40 for the right edge in type 2.
TEST_F(TemplateTree, HorizontalAnchorsFollowTheRightEdge)
{
    for (int type : {1, 2}) {
        Frame& g = frame(0, 0, 200, 100, 0, L"Layer 1", Frame::Group);
        goxKOVAPageItemDataHolder data;
        // The alignment is set on the group and decides which of the two types its children use
        // among themselves.
        data.groupAlign = type;
        g.setData(data);
        // Type 1: the item's left follows the right of the frame to its left; type 2: its right
        // follows the right of the frame that reaches furthest right at or beyond it.
        Frame& anchor = type == 1 ? frame(0, 0, 40, 10, g.uid) : frame(0, 20, 100, 30, g.uid);
        Frame& follower = type == 1 ? frame(50, 0, 90, 10, g.uid) : frame(10, 0, 60, 10, g.uid);
        goxTemplateItem* tree = top(g);
        tree->locateAnchorItems({tree});
        // The children come in page order, not in the order of creation: in type 1 the follower
        // lies to the right and comes second, in type 2 it lies above its anchor and comes first.
        goxTemplateItem* item = uidOf(tree->getChildren()[0]) == follower.uid ? tree->getChildren()[0]
                                                                               : tree->getChildren()[1];
        ASSERT_EQ(item->getHorizAnchorType(), type);
        EXPECT_EQ(uidOf(item->getHorizAnchor()), anchor.uid);
        EXPECT_EQ(item->getHorizAnchorDistance(), type == 1 ? -10 : 40);
        anchor.r += 5;
        EXPECT_TRUE(tree->adjust(1000));
        // Type 1 puts the left at 45 + 10 = 55. Type 2 puts the right at 105 - 40 = 65, and as the
        // width of 50 is kept the left becomes 15.
        EXPECT_EQ(follower.l, type == 1 ? 55 : 15);
    }
}

// The item compares the frame with its stored bounds: without a shift it reports false and moves
// nothing. After a shift of 30 to the right the frame goes back to its stored left of 10, with its
// width of 40 unchanged.
TEST_F(TemplateTree, ShiftByANewPageIsTakenBack)
{
    Frame& f = frame(10, 10, 50, 50);
    goxTemplateItem* item = top(f);
    EXPECT_FALSE(item->fixShiftByNewPage());
    f.box(40, 10, 80, 50);
    EXPECT_TRUE(item->fixShiftByNewPage());
    EXPECT_EQ(f.l, 10);
    EXPECT_EQ(f.r, 50);
}

}  // namespace

} // namespace goxTemplateItemTest
