// Frames moved to another page of their document and copied layer by layer onto a page of
// another one; the version data of a frame and its descendants rewritten; and the items of one
// page, with what earlier pages of its spread and its master show on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "PlaceTagDocs.h"
#include "host/DocumentData.h"
#include "host/LayoutEngine.h"
#include "host/TransformUtils.h"
#include "inKOVAPageItemIterator.h"
#include "support/CachedLog.h"

namespace inKOVAMoveItemsTest {

using namespace host;
using placetags::PlaceTagTest;
using Mapping = goxDocumentHelper::LayerMapping;

class MoveItemsTest : public PlaceTagTest {
protected:
    std::set<goxPageItem*> itemSet(const std::vector<UID>& frames)
    {
        const std::vector<goxPageItem*> list = items(frames);
        return std::set<goxPageItem*>(list.begin(), list.end());
    }
    PMRect bounds(const Database& d, UID item) const { return LayoutEngine::pasteboardBounds(d, item); }
    // The names of the layers the copies lie on, one per copy.
    static std::multiset<std::wstring> layersOf(const std::vector<goxPageItem*>& copies)
    {
        std::multiset<std::wstring> names;
        for (goxPageItem* copy : copies)
            names.insert(copy->getLayerName());
        return names;
    }
    void clear(std::vector<goxPageItem*>& copies)
    {
        for (goxPageItem* copy : copies)
            delete copy;
        copies.clear();
    }
};

TEST_F(MoveItemsTest, ItemsMoveToThePagesSpreadAndThenByTheOffsetsYFirst)
{
    addSpread(1);
    const UID item = frame(*db, layer, {100, 100, 150, 150});
    const PMRect start = bounds(*db, item);
    markCommands();
    EXPECT_TRUE(doc->moveItems(0, 0.0, 0.0, itemSet({item})));
    EXPECT_EQ(commandsSinceMark(), 0u) << "already there, no offsets";

    EXPECT_TRUE(doc->moveItems(1, 0.0, 0.0, itemSet({item})));
    EXPECT_EQ(LayoutEngine::spreadOfItem(*db, item), spreads(*db).GetNthSpreadUID(1));
    const PMRect moved = bounds(*db, item);
    markCommands();
    EXPECT_TRUE(doc->moveItems(1, 10.0, 2.0, itemSet({item})));
    EXPECT_EQ(commandsSinceMark(), 1u);
    EXPECT_DOUBLE_EQ(bounds(*db, item).top, moved.top + 10.0);
    EXPECT_DOUBLE_EQ(bounds(*db, item).left, moved.left + 2.0);
    EXPECT_FALSE(moved == start) << "its place on the new spread is the one it had on the old";

    // A NaN offset is no zero: the move runs, and the host refuses it.
    const PMRect before = bounds(*db, item);
    EXPECT_FALSE(doc->moveItems(1, std::numeric_limits<double>::quiet_NaN(), 0.0, itemSet({item})));
    EXPECT_EQ(bounds(*db, item), before);

    // Refused, moving nothing: a page index past the last page, an item without host.
    EXPECT_FALSE(doc->moveItems(doc->getNumPages(), 1.0, 1.0, itemSet({item})));
    goxPageItem hostless;
    EXPECT_FALSE(doc->moveItems(0, 1.0, 1.0, {&hostless}));
    EXPECT_TRUE(doc->moveItems(0, 1.0, 1.0, {}));
    EXPECT_EQ(bounds(*db, item), before);
}

TEST_F(MoveItemsTest, CopiesGoOntoTheMappedLayersOfTheDestination)
{
    ASSERT_NE(createLayer(UIDRef(db, db->GetRootUID()), L"Extra"), kInvalidUID);
    const UID plain = frame(*db, layer, {100, 100, 150, 150});
    const UID extra = frame(*db, spreadLayer(*db, 0, u"Extra"), {200, 100, 250, 150});
    Database* target = newDocument();
    inKOVADocumentHelper destination(target->GetRootRef());
    std::vector<goxPageItem*> copies;

    // An empty mapping keeps the layer names, making the missing layer.
    ASSERT_TRUE(doc->copyToDestination(0, 5.0, 0.0, itemSet({plain, extra}), &destination, {}, copies));
    EXPECT_EQ(layersOf(copies), (std::multiset<std::wstring>{L"Layer 1", L"Extra"}));
    EXPECT_NE(layers(*target).FindByName(u"Extra"), kInvalidUID);
    for (goxPageItem* copy : copies) {
        EXPECT_EQ(copy->getHelper()->getPageIndex(), 0);
    }
    clear(copies);

    // Two destinations copy twice; a layer the mapping leaves out is not copied at all.
    const Mapping twice{{L"Layer 1", {L"A", L"B"}}};
    ASSERT_TRUE(doc->copyToDestination(0, 0.0, 0.0, itemSet({plain, extra}), &destination, twice, copies));
    EXPECT_EQ(layersOf(copies), (std::multiset<std::wstring>{L"A", L"B"}));
    clear(copies);

    // A locked destination layer stops that item only.
    const UID locked = layers(*target).FindByName(u"Layer 1");
    change([&] { target->modify<DocumentLayer>(locked)->locked = true; });
    kovatest::CachedLog log;
    ASSERT_TRUE(doc->copyToDestination(0, 0.0, 0.0, itemSet({plain, extra}), &destination, {}, copies));
    EXPECT_EQ(layersOf(copies), (std::multiset<std::wstring>{L"Extra"}));
    EXPECT_EQ(log.count("Destination layer \"Layer 1\" is locked."), 1u);
    clear(copies);

    EXPECT_FALSE(doc->copyToDestination(destination.getNumPages(), 0.0, 0.0, itemSet({extra}), &destination, {}, copies));
    EXPECT_TRUE(copies.empty());
}

// The lefts of a spread layer's frames, in the layer's stacking order.
static std::vector<double> stackedLefts(const Database& d, UID spreadLayerUID)
{
    std::vector<double> lefts;
    const Hierarchy* hier = d.query<Hierarchy>(spreadLayerUID);
    for (int32_t i = 0; hier && i < hier->GetChildCount(); ++i)
        lefts.push_back(LayoutEngine::pasteboardBounds(d, hier->GetChildUID(i)).left);
    return lefts;
}

TEST_F(MoveItemsTest, MovedAndCopiedFramesKeepTheirStackingOrder)
{
    // The items come in a set ordered by address: handed over in both allocation orders, at least
    // one of the two differs from the stacking order on the page.
    addSpread(1);
    addSpread(1);
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "items made front to back" : "items made back to front");
        std::vector<UID> frames;
        for (int i = 0; i < 6; ++i)
            frames.push_back(frame(*db, layer, {100.0 + 10 * i, 100, 150.0 + 10 * i, 150}));
        const std::vector<double> source = stackedLefts(*db, layer);
        ASSERT_EQ(source.size(), 6u);
        std::vector<UID> made = frames;
        if (reversed)
            std::reverse(made.begin(), made.end());

        Database* target = newDocument();
        inKOVADocumentHelper destination(target->GetRootRef());
        std::vector<goxPageItem*> copies;
        ASSERT_TRUE(doc->copyToDestination(0, 0.0, 0.0, itemSet(made), &destination, {}, copies));
        EXPECT_EQ(stackedLefts(*target, spreadLayer(*target, 0, u"Layer 1")), source);
        clear(copies);

        // Each round moves its frames onto a spread of their own, leaving the first page empty.
        const int32_t spread = reversed ? 2 : 1;
        ASSERT_TRUE(doc->moveItems(spread, 0.0, 0.0, itemSet(made)));
        EXPECT_EQ(stackedLefts(*db, spreadLayer(*db, spread, u"Layer 1")), source);
        EXPECT_TRUE(stackedLefts(*db, layer).empty());
    }
}

TEST_F(MoveItemsTest, VersionDataIsRewrittenForEveryDescendantAndTheItem)
{
    const UID text = filledFrame({0, 0, 100, 50});
    const UID graphic = frame(*db, layer, {0, 60, 100, 110});
    const UID grouped = group(*db, {text, graphic});
    goxKOVAPageItemDataHolder start;
    start.overrideWorkspaceID = goxWorkspaceID(L"OW0");
    start.appliedVersions = {L"old"};
    start.frameID = L"kept";
    inKOVAPageItemHelper(UIDRef(db, graphic)).setKOVAPageItemData(start);

    goxDocumentNS::LayerData layerData;
    layerData.versionObjectID = L"V9";
    layerData.versionIDs = {L"V9", L"V10"};
    std::vector<goxPageItem*> list = items({grouped});
    setAllPageItemDataHolders(list[0], layerData, goxWorkspaceID());
    for (UID item : {text, graphic, grouped}) {
        const goxKOVAPageItemDataHolder& data = inKOVAPageItemHelper(UIDRef(db, item)).getKOVAPageItemData();
        EXPECT_EQ(data.masterVersionObjectID, L"V9") << "item " << item;
        EXPECT_EQ(data.appliedVersions, (goxKOVAPageItemDataHolder::VersionSet{L"V10", L"V9"}));
    }
    const goxKOVAPageItemDataHolder& kept = inKOVAPageItemHelper(UIDRef(db, graphic)).getKOVAPageItemData();
    EXPECT_EQ(kept.overrideWorkspaceID, goxWorkspaceID(L"OW0")) << "no workspace given";
    EXPECT_EQ(kept.frameID, L"kept");
    setPageItemDataHolder(list[0], layerData, goxWorkspaceID(L"OW1"));
    EXPECT_EQ(inKOVAPageItemHelper(UIDRef(db, grouped)).getKOVAPageItemData().overrideWorkspaceID, goxWorkspaceID(L"OW1"));
}

TEST_F(MoveItemsTest, MarkingStampsEachItemWithItsLayersVersion)
{
    const UID item = frame(*db, layer, {0, 0, 50, 50});
    goxDocumentNS::LayerDataMap layerData;
    layerData[L"Layer 1"].versionObjectID = L"L1";
    std::vector<goxPageItem*> list = items({item});
    goxPlaceData data = request(L"1");
    doc->markPlacedItems(data, list, layerData);
    EXPECT_EQ(inKOVAPageItemHelper(UIDRef(db, item)).getKOVAPageItemData().masterVersionObjectID, L"L1");
    // Without the layer in the map, the request's version when it maps layers.
    data.versionDetail.versionID = L"V";
    data.versionDetail.layerMappings[L"T"].documentLayer = L"Other";
    doc->markPlacedItems(data, list, {});
    EXPECT_EQ(inKOVAPageItemHelper(UIDRef(db, item)).getKOVAPageItemData().masterVersionObjectID, L"V");
}

TEST_F(MoveItemsTest, APagesItemsIncludeWhatEarlierPagesAndItsMasterShowOnIt)
{
    namespace cat = layout_test::cat;
    Database* catDb = catalogue();
    inKOVADocumentHelper catDoc(catDb->GetRootRef());
    // A frame on page 1 reaching into page 2 (spread 2's two pages, master A on both).
    const PMRect right = LayoutEngine::pasteboardBounds(*catDb, cat::kPage2);
    const PMMatrix toSpread = TransformUtils::InnerToPasteboardMatrix(UIDRef(catDb, cat::kSpread2)).inverse();
    const PMPoint boundary = toSpread.transform(PMPoint{right.left, right.top});
    const UID straddling = frame(*catDb, cat::kSpread2Layer1, {boundary.x - 50, 300, boundary.x + 50, 350});
    auto walk = [&](bool masters) {
        const goxPageItemFilter filter(true, true, true, true, false, false, true, masters, false, false);
        std::unique_ptr<goxPageItemIterator> it = catDoc.createPageItemIteratorForNthPage(filter, 2);
        std::vector<UID> found;
        while (it && it->hasNext())
            found.push_back(static_cast<inKOVAPageItemIterator*>(it.get())->getCurrent().GetUID());
        return found;
    };
    const std::vector<UID> plain = walk(false);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain.front(), straddling) << "from the earlier page, once";
    EXPECT_EQ(std::count(plain.begin(), plain.end(), straddling), 1);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), cat::kButton), 1);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), cat::kGroup), 0) << "all on the earlier page";
    const std::vector<UID> withMasters = walk(true);
    ASSERT_EQ(withMasters.size(), plain.size() + 1);
    EXPECT_EQ(withMasters.back(), cat::kMasterRight);

    kovatest::CachedLog log;
    EXPECT_EQ(catDoc.createPageItemIteratorForNthPage(goxPageItemFilter(), 5), nullptr) << "past the last page";
    EXPECT_EQ(log.count("theSpread"), 1u);
}

} // namespace inKOVAMoveItemsTest
