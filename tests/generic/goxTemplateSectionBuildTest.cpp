// Template sections over the frame doubles: placing a section frame (one part per reference
// object, the document's section counter), rebuilding it in an update (parts kept, rebuilt,
// added after the section and removed) and relinking it in a layer action. The reference objects
// come from the prefetch cache; an object that is not cached cannot be fetched here (no login),
// which is how a failed lookup looks.
#include <gtest/gtest.h>

#include <optional>

#include "goxObjectRetrievalInterface.h"
#include "goxPageItem.h"
#include "goxSectionPartIndex.h"
#include "goxTemplateItem.h"
#include "goxUpdateCounts.h"
#include "support/PageItemDoubles.h"
#include "support/RefObjectsCache.h"

namespace goxTemplateSectionBuildTest {

using kovatest::Frame;

namespace {

// Both the cached reference lists and the section parts are built with this one source; the two
// must agree for a part's lookup to find its served list.
const goxAttribID::SourceRefID kSource(L"ref.accessory");

// Relinking records the object and binds the frame to it, as the kinds do.
class RelinkItem : public goxPageItem {
public:
    // The log is held by reference and must outlive the item. Items made for different frames
    // share it, so its entries show the order of relinks across the whole section.
    RelinkItem(kovatest::FrameStore& store, host::UID uid, std::vector<std::wstring>& log)
        : goxPageItem(new kovatest::PageItemHelperDouble(store, uid)), fLog(log)
    {
    }
    bool changeKOVALinks(const goxKOVAObjectRef& object, const goxLayerMap& map, bool flag, DataUpdateRule rule) override
    {
        const auto* helper = static_cast<const kovatest::PageItemHelperDouble*>(getHelper());
        // An entry is the frame's uid, a colon and the object ID, so relinking to an empty object
        // leaves just the uid and colon, for example "7:" for uid 7.
        fLog.push_back(std::to_wstring(helper->uid()) + L":" + object.getObjectID());
        goxPageItem::changeKOVALinks(object, map, flag, rule);
        // The data is read only after the base call, so that whatever the base stored is kept and
        // just the object reference is replaced.
        goxKOVAPageItemDataHolder data = getKOVAPageItemData();
        data.objectRef = object;
        setKOVAPageItemData(data);
        return true;
    }
    // Filling a part counts as an update of its own, which a section rebuild must not count.
    void applyToTemplateSection(goxTemplateItem*, const goxPlaceData&, ApplyCache&) override
    {
        // Raising both counters makes a leak visible: a rebuild that let these through would show
        // a text count above zero and too many sections.
        goxUpdateCounts::it()->incrementCount(goxUpdateCounts::textType);
        goxUpdateCounts::it()->incrementCount(goxUpdateCounts::templateSectionType);
    }

private:
    std::vector<std::wstring>& fLog;
};

class SectionBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The retrieval interface and the counters are singletons, so lists and counts from an
        // earlier test would otherwise still be there and change the outcome of this one.
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        goxUpdateCounts::it()->reset();
        // Items the store makes for its frames are then RelinkItems writing to this fixture's log.
        // The lambda captures the fixture, so it must not be used after the fixture is gone.
        store.maker = [this](host::UID uid) { return std::make_unique<RelinkItem>(store, uid, relinks); };
    }
    void TearDown() override { goxObjectRetrievalInterface::it()->clearPrefetchCache(false); }

    static goxKOVAObjectRef product(const std::wstring& id) { return goxKOVAObjectRef(id, L"Product"); }

    // The reference objects of the parent as the server would have answered them.
    void serve(const std::vector<std::wstring>& ids, const std::wstring& parent = L"PARENT")
    {
        // Serving an empty list is a successful answer with no objects. A test that wants a failed
        // lookup must not call this at all.
        kovatest::cacheRefObjects(product(parent), kSource, ids);
    }
    // A frame of section 1 on "Products" showing the object (none for the template frame).
    Frame& part(const std::wstring& object, double top, bool deleteWhenEmpty = false)
    {
        // Frames are 10 by 10 at the left edge, so tops of 0, 20 and 40 give a column with gaps of
        // 10. The expected corners of added copies build on these numbers.
        Frame& f = store.add(Frame::Asset, L"Products", 0, top, 10, top + 10);
        goxKOVAPageItemDataHolder data = kovatest::sectionPartData(kSource, 1, product(L"PARENT"), object);
        data.deleteIfNoContent = deleteWhenEmpty;
        f.setData(data);
        return f;
    }
    std::vector<std::wstring> shown() const { return store.shownObjects(); }
    std::vector<std::pair<double, double>> corners() const
    {
        // Corners are listed as left and top in the order the store holds the frames, and removed
        // frames, which stay in the store, are skipped. An added copy therefore comes last.
        std::vector<std::pair<double, double>> out;
        for (const auto& f : store.frames())
            if (f->exists)
                out.emplace_back(f->l, f->t);
        return out;
    }
    static goxUpdateOptions sections(bool forced = false)
    {
        goxUpdateOptions options = goxUpdateOptions::everything(forced);
        options.templateSection = true;
        options.forced = forced;
        return options;
    }
    static int sectionCount() { return goxUpdateCounts::it()->templateSectionCount; }

    kovatest::FrameStore store;
    // The factory is built from the store, so it has to be declared after it; members are
    // initialized in order of declaration.
    kovatest::PageFactoryDouble factory{store};
    std::vector<std::wstring> relinks;
};

// --- Placing. ---

TEST_F(SectionBuild, PlacingMakesOnePartPerReferenceObjectAndTheTemplateFrameGoes)
{
    serve({L"P2", L"P3", L"P4"});
    Frame& frame = part(L"", 0);
    goxKOVAPageItemDataHolder data = frame.data();
    // The helper makes a finished part of section 1. Clearing the section ID and the parent turns
    // it back into a template frame that has not been placed yet.
    data.sectionID = 0;
    data.parentObjectRef = goxKOVAObjectRef();
    frame.setData(data);
    // The counter starts at 4 so that the new section must take 5, which is then checked both in
    // the document and in each part.
    store.document->docData.sectionID = 4;
    goxPlaceData placeData;
    placeData.appendItem(product(L"PARENT"));

    goxTemplateItem root(store.item(frame), nullptr);
    goxPageItem::ApplyCache cache;
    unsigned long count = 0;
    EXPECT_EQ(root.getPageItem()->processTemplateSection(placeData, cache, &count, &root), 1);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(store.document->docData.sectionID, 5);
    // The template frame does not become the first part: three new frames are made and this one is
    // removed.
    EXPECT_FALSE(frame.exists);
    ASSERT_EQ(root.getChildren().size(), 3u);
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"P2", L"P3", L"P4"}));
    for (const auto& f : store.frames())
        if (f->exists) {
            EXPECT_EQ(f->data().sectionID, 5);
            EXPECT_EQ(f->data().parentObjectRef, product(L"PARENT"));
        }
    // The item stands for the first part now, and mounts all three.
    EXPECT_EQ(root.getPageItem()->getMountedItems().size(), 3u);
    // The removed template frame still occupies index 0 of the store, so the first part is at
    // index 1.
    EXPECT_EQ(static_cast<const kovatest::PageItemHelperDouble*>(root.getPageItem()->getHelper())->uid(),
              store.frames()[1]->uid);
}

TEST_F(SectionBuild, PlacingResultsWithoutObjects)
{
    struct Case {
        const char* name;
        bool served;  // the lookup answered (an empty list); else it failed
        bool deleteWhenEmpty;
        // Among these cases 2 is returned just where the frame was deleted; 1 covers both an empty
        // answer with the frame kept and a failed lookup.
        int result;
        bool kept;
    };
    // Deleting takes both an answered empty list and the delete flag. A failed lookup with the
    // flag set keeps the frame, because it does not tell that there are no objects.
    const Case cases[] = {
        {"empty, kept", true, false, 1, true},
        {"empty, delete when empty", true, true, 2, false},
        {"lookup failed, delete when empty", false, true, 1, true},
        {"lookup failed", false, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is set up once for the whole table, so without this the empty list served in
        // an earlier case would still answer in the two cases where the lookup must fail.
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        if (c.served)
            serve({});
        Frame& frame = part(L"", 0, c.deleteWhenEmpty);
        goxPlaceData placeData;
        placeData.appendItem(product(L"PARENT"));
        goxTemplateItem root(store.item(frame), nullptr);
        goxPageItem::ApplyCache cache;
        // Starting from 7 proves that the call writes the count itself, also when no part is made
        // or the lookup fails.
        unsigned long count = 7;
        goxPageItem* item = root.getPageItem();
        EXPECT_EQ(item->processTemplateSection(placeData, cache, &count, &root), c.result);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(frame.exists, c.kept);
        // When the frame is deleted the item lives on without a helper and mounts nothing, so a
        // caller must check the helper before using it.
        EXPECT_EQ(item->getHelper() != nullptr, c.kept);
        EXPECT_EQ(item->getMountedItems().size(), c.kept ? 1u : 0u);
        // The store is shared by the cases too. Marking the frame as gone keeps it from being
        // found as another part of the same section in the next case.
        frame.exists = false;
    }
}

TEST_F(SectionBuild, AFrameWithoutSourceIsNoSection)
{
    // No data is set on this frame, so it has no source. The call then also has to cope with null
    // for the count and the template item.
    Frame& frame = store.add(Frame::Asset, L"Products", 0, 0, 10, 10);
    goxPlaceData placeData;
    placeData.appendItem(product(L"PARENT"));
    goxPageItem::ApplyCache cache;
    EXPECT_EQ(store.item(frame)->processTemplateSection(placeData, cache, nullptr, nullptr), 1);
    EXPECT_EQ(store.document->docData.sectionID, 0);
    // Beyond leaving the section counter alone, the call must not write the frame's data even
    // once.
    EXPECT_EQ(frame.dataStores, 0);
}

// --- Update. ---

TEST_F(SectionBuild, UpdateKeepsReferencedPartsAndRemovesTheRest)
{
    // The served order is the reverse of the page order. Kept parts stay where they are and are
    // not sorted to follow the list.
    serve({L"P3", L"P1"});
    part(L"P1", 0);
    part(L"P2", 20);
    part(L"P3", 40);
    Frame& last = part(L"P4", 60);
    // The update is started from the last part, as a rebuild runs from there and not from the
    // earlier parts.
    EXPECT_TRUE(store.item(last)->update(sections()));
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"P1", L"P3"}));
    EXPECT_EQ(sectionCount(), 2);
}

TEST_F(SectionBuild, UpdateRebuildsPartsForNewObjectsAndAddsCopiesAfterTheSection)
{
    serve({L"P1", L"N1", L"N2", L"N3"});
    part(L"P1", 0);
    part(L"P2", 20);
    Frame& last = part(L"P3", 40);
    EXPECT_TRUE(store.item(last)->update(sections()));
    // P2 and P3 are rebuilt for N1 and N2; N3 gets a copy below the last part, a gap apart.
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"P1", L"N1", L"N2", L"N3"}));
    // The last part ends at 50, and the gap of 10 puts the copy at 60.
    EXPECT_EQ(corners().back(), (std::pair<double, double>(0, 60)));
    // Two rebuilt, one added; the rebuilding itself is not counted.
    EXPECT_EQ(sectionCount(), 3);
    // Each filled part raises the text count in RelinkItem, so zero here means the rebuild took
    // those increments back.
    EXPECT_EQ(goxUpdateCounts::it()->textCount, 0);
}

TEST_F(SectionBuild, AddedCopiesWrapToANewColumnAtTheMaximumDistance)
{
    serve({L"P1", L"N1", L"N2", L"N3"});
    Frame& only = part(L"P1", 0);
    goxKOVAPageItemDataHolder data = only.data();
    // The first copy goes to top 20 and ends at 30, within 45. The next would end at 50, so it
    // opens a column at left 20, top 0, and the last copy goes below it at top 20.
    data.maxDistance = 45;
    only.setData(data);
    EXPECT_TRUE(store.item(only)->update(sections()));
    // Runs: 20+10, 40+10 fit; the third starts a new column right of the section.
    EXPECT_EQ(corners(), (std::vector<std::pair<double, double>>{{0, 0}, {0, 20}, {20, 0}, {20, 20}}));
}

TEST_F(SectionBuild, UpdateWithoutObjectsKeepsTheLastPartEmptied)
{
    serve({});
    part(L"P1", 0);
    part(L"P2", 20);
    Frame& last = part(L"P3", 40);
    // The item is kept in a variable because its helper is looked at after the update.
    auto item = store.item(last);
    EXPECT_TRUE(item->update(sections()));
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L""}));
    // The frame that survives is the one whose item runs the update, so that item still has its
    // helper afterwards.
    EXPECT_TRUE(last.exists);
    EXPECT_NE(item->getHelper(), nullptr);
}

TEST_F(SectionBuild, UpdateWhereThisFrameIsSurplusReleasesItsHelper)
{
    serve({L"P1"});
    part(L"P1", 0);
    Frame& last = part(L"P2", 20);
    auto item = store.item(last);
    EXPECT_TRUE(item->update(sections()));
    EXPECT_FALSE(last.exists);
    // The item's own frame was removed during its update, so it must not go on holding a helper
    // for it.
    EXPECT_EQ(item->getHelper(), nullptr);
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"P1"}));
}

TEST_F(SectionBuild, AFailedLookupLeavesTheSectionAsItWas)
{
    Frame& first = part(L"P1", 0);
    Frame& last = part(L"P2", 20);
    const std::wstring before = first.pageData() + last.pageData();
    // Nothing was served, so the lookup fails. An update reports this as false, while the layer
    // action below returns true although it changes nothing either.
    EXPECT_FALSE(store.item(last)->update(sections()));
    goxLayerMap map;
    map[L"Products"].versionObjectID = L"V2";
    EXPECT_TRUE(store.item(last)->processTemplateSectionLayerAction(map, false, goxPageItem::UpdateValue));
    EXPECT_EQ(first.pageData() + last.pageData(), before);
    EXPECT_TRUE(first.exists && last.exists);
    // The store also keeps removed frames, so a size of two shows that no copy was made, not even
    // one deleted again.
    EXPECT_EQ(store.frames().size(), 2u);
    EXPECT_TRUE(relinks.empty());
}

TEST_F(SectionBuild, OnlyTheLastPartRebuilds)
{
    // An empty list would empty the section if the rebuild ran, so unchanged parts prove that the
    // first part skipped it. Skipping still counts as success.
    serve({});
    Frame& first = part(L"P1", 0);
    part(L"P2", 20);
    EXPECT_TRUE(store.item(first)->update(sections()));
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"P1", L"P2"}));
}

// A pass over every frame, as the document's update and layer action walk them, over four
// sections: one gets new objects (two rebuilt or relinked, one added), one is kept, one loses two
// parts, one is kept. With the pass's index of section parts the sections come out as when every
// search walks the document; the index walks it once at the start and once after each rebuilt
// section.
TEST_F(SectionBuild, PassesWithThePartIndexRebuildAsWithout)
{
    struct Outcome {
        std::vector<std::wstring> shown;
        std::vector<std::pair<double, double>> corners;
        unsigned long walks = 0;
    };
    const auto run = [](bool indexed, bool layerAction) {
        // Each run starts with an empty cache and its own store and log, so the indexed and the
        // walking run begin from the same state.
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        kovatest::FrameStore frames;
        kovatest::PageFactoryDouble pages{frames};
        std::vector<std::wstring> log;
        frames.maker = [&](host::UID uid) { return std::make_unique<RelinkItem>(frames, uid, log); };
        const auto section = [&](int id, const std::wstring& parent, const std::vector<std::wstring>& objects,
                                 const std::vector<std::wstring>& served) {
            for (size_t k = 0; k < objects.size(); ++k) {
                // Each section gets its own column, at left 100 for section 1 and 200 for section
                // 2, with parts 20 apart from the top down.
                const double left = 100.0 * id, top = 20.0 * static_cast<double>(k);
                frames.add(Frame::Asset, L"Products", left, top, left + 10, top + 10)
                    .setData(kovatest::sectionPartData(kSource, id, product(parent), objects[k]));
            }
            // Lists are cached per parent, which is why each section has a parent of its own.
            kovatest::cacheRefObjects(product(parent), kSource, served);
        };
        section(1, L"PA", {L"A1", L"A2", L"A3"}, {L"A1", L"N1", L"N2", L"N3"});
        section(2, L"PB", {L"B1", L"B2"}, {L"B1", L"B2"});
        section(3, L"PC", {L"C1", L"C2", L"C3"}, {L"C2"});
        section(4, L"PD", {L"D1", L"D2"}, {L"D1", L"D2"});
        // The walk counter runs on across runs, so only the difference from this value belongs to
        // the current one.
        const unsigned long before = goxSectionPartIndex::walks();
        {
            // The optional lets the same loop run with or without a pass. The enclosing block ends
            // the pass before the results are gathered.
            std::optional<goxSectionPartIndex::Pass> pass;
            if (indexed)
                pass.emplace();
            for (host::UID uid : frames.uids()) {
                // Rebuilding a section can remove frames, and a uid whose frame is gone has no
                // item to process.
                if (!frames.find(uid))
                    continue;
                if (layerAction) {
                    EXPECT_TRUE(frames.item(uid)->processTemplateSectionLayerAction(goxLayerMap(), false,
                                                                                    goxPageItem::UpdateValue));
                } else {
                    EXPECT_TRUE(frames.item(uid)->update(sections()));
                }
            }
        }
        Outcome outcome;
        outcome.shown = frames.shownObjects();
        for (const auto& f : frames.frames())
            if (f->exists)
                outcome.corners.emplace_back(f->l, f->t);
        outcome.walks = goxSectionPartIndex::walks() - before;
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        return outcome;
    };
    for (bool layerAction : {false, true}) {
        const Outcome walking = run(false, layerAction);
        const Outcome indexed = run(true, layerAction);
        // N1 and N2 appear in the places of A2 and A3 because those frames are reused, while N3 is
        // a new frame and so comes after the frames of all four sections.
        EXPECT_EQ(walking.shown,
                  (std::vector<std::wstring>{L"A1", L"N1", L"N2", L"B1", L"B2", L"C2", L"D1", L"D2", L"N3"}))
            << layerAction;
        EXPECT_EQ(indexed.shown, walking.shown) << layerAction;
        EXPECT_EQ(indexed.corners, walking.corners) << layerAction;
        // The counter covers walks made by the index, so it stays at zero when each search goes
        // through the document by itself.
        EXPECT_EQ(walking.walks, 0u);
        // One walk comes at the start, one after section 1 has changed and one after section 3.
        // Section 2 is kept as it is and costs no further walk.
        EXPECT_EQ(indexed.walks, 3u) << layerAction;
    }
}

// --- Layer actions. ---

TEST_F(SectionBuild, LayerActionOverFourPartsWithTwoObjects)
{
    serve({L"P3", L"P1"});
    const Frame& a = part(L"P1", 0);
    part(L"P2", 20);
    const Frame& c = part(L"P3", 40);
    Frame& last = part(L"P4", 60);
    goxLayerMap map;
    EXPECT_TRUE(store.item(last)->processTemplateSectionLayerAction(map, false, goxPageItem::UpdateValue));
    // The relinks follow the order of the parts, not of the served list, and the two parts about
    // to be removed are not relinked first.
    EXPECT_EQ(relinks, (std::vector<std::wstring>{std::to_wstring(a.uid) + L":P1", std::to_wstring(c.uid) + L":P3"}));
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"P1", L"P3"}));
}

TEST_F(SectionBuild, LayerActionOverFourPartsWithSixObjectsAddsTwo)
{
    serve({L"P1", L"P2", L"N1", L"P3", L"P4", L"N2"});
    part(L"P1", 0);
    part(L"P2", 20);
    part(L"P3", 40);
    Frame& last = part(L"P4", 60);
    goxLayerMap map;
    EXPECT_TRUE(store.item(last)->processTemplateSectionLayerAction(map, false, goxPageItem::UpdateValue));
    // Only the four existing parts are relinked. The copies for N1 and N2 get their objects
    // without going through changeKOVALinks.
    EXPECT_EQ(relinks.size(), 4u);
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"P1", L"P2", L"P3", L"P4", L"N1", L"N2"}));
    // The last part ends at 70, so the two copies start at 80 and 100.
    EXPECT_EQ(corners().back(), (std::pair<double, double>(0, 100)));
}

TEST_F(SectionBuild, LayerActionPairsUnmatchedPartsWithObjectsOneEach)
{
    serve({L"N1", L"N2"});
    const Frame& a = part(L"P1", 0);
    const Frame& b = part(L"P2", 20);
    Frame& last = part(L"P3", 40);
    goxLayerMap map;
    EXPECT_TRUE(store.item(last)->processTemplateSectionLayerAction(map, false, goxPageItem::UpdateValue));
    // Neither object matches a part, so they are handed out in order: P1 takes N1, P2 takes N2,
    // and P3, left without an object, is removed.
    EXPECT_EQ(relinks, (std::vector<std::wstring>{std::to_wstring(a.uid) + L":N1", std::to_wstring(b.uid) + L":N2"}));
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"N1", L"N2"}));
}

TEST_F(SectionBuild, LayerActionWithoutObjectsUnbindsTheLastPart)
{
    serve({});
    part(L"P1", 0);
    Frame& last = part(L"P2", 20);
    goxLayerMap map;
    EXPECT_TRUE(store.item(last)->processTemplateSectionLayerAction(map, false, goxPageItem::UpdateValue));
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L""}));
    // The last part is relinked to an empty reference, hence nothing after the colon, and the
    // other part is removed without a relink.
    EXPECT_EQ(relinks, (std::vector<std::wstring>{std::to_wstring(last.uid) + L":"}));
}

TEST_F(SectionBuild, LayerActionKeepingValuesRelinksEveryPartToItsOwnObject)
{
    serve({L"N1"});
    const Frame& a = part(L"P1", 0);
    Frame& last = part(L"P2", 20);
    goxLayerMap map;
    // With this rule the served N1 plays no part: no part is rebound to it, and none is added or
    // removed.
    EXPECT_TRUE(store.item(last)->processTemplateSectionLayerAction(map, false, goxPageItem::DontUpdateValue));
    EXPECT_EQ(relinks, (std::vector<std::wstring>{std::to_wstring(a.uid) + L":P1", std::to_wstring(last.uid) + L":P2"}));
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"P1", L"P2"}));
}

}  // namespace

} // namespace goxTemplateSectionBuildTest
