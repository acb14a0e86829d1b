// The asset frame: choosing the assets to mount, mounting from the caches, placing and template
// application, table cells; and relinking a frame's versions.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "goxVersionedRef.h"
#include "support/CachedLog.h"

namespace goxPageItemAssetTest {

using kovatest::Frame;
using kovatest::shownAsset;

namespace {

// Checks how asset frames choose, mount and clear their assets, and how a frame's versions, links
// and IDs change, without logging in to a server. Tests put asset answers into the shared
// retrieval cache through a holder object, build a frame linked to the same object, and call the
// page item. The outcome is read from three places: the return value, the frame's stored data, and
// the fake host's record of mounts and clears. The update counters and the retrieval cache are
// shared between tests, so the fixture resets the first before and clears the second after each
// test. The relink tests build on the same fixture but pass their version details in directly.
goxAttribID attr(const wchar_t* id, int32_t nth = 0)
{
    return goxAttribID(id, nth, goxTransformation::ID());
}

// The reference type records which attribute the asset was answered for. Choosing assets by
// attribute compares against it, so an asset without it would match none of the attributes used
// here.
goxAssetDetail answered(const wchar_t* id, const wchar_t* attribute)
{
    goxAssetDetail a = shownAsset(id, L"1");
    a.referenceType = attr(attribute);
    return a;
}

// Keeps order and duplicates, so a comparison also notices assets mounted in the wrong order or
// twice.
std::vector<std::wstring> ids(const std::vector<goxAssetDetail>& assets)
{
    std::vector<std::wstring> out;
    for (const goxAssetDetail& a : assets)
        out.push_back(a.object.getObjectID());
    return out;
}

class AssetFrame : public ::testing::Test, public kovatest::DocumentOfFrames {
protected:
    void SetUp() override { goxUpdateCounts::it()->reset(); }
    void TearDown() override { goxObjectRetrievalInterface::it()->clearPrefetchCache(false); }
    // The asset cache answers these assets for the object while the holder lives.
    std::unique_ptr<goxObjectRetrievalInterface::TempCachedAssets> cache(const std::wstring& object,
                                                                         const std::wstring& type,
                                                                         const std::vector<goxAssetDetail>& assets)
    {
        // Context 1 and workspace Main belong to the key, so only a frame linked with the same two
        // finds the answer. The caller has to store the returned pointer: a discarded one is
        // destroyed at the end of the statement, and the cached answer goes with it.
        return std::make_unique<goxObjectRetrievalInterface::TempCachedAssets>(
            goxContextID(L"1"), goxWorkspaceID(L"Main"), goxKOVAObjectRef(object, type), assets);
    }
    Frame& withNth(Frame& frame, int32_t nth)
    {
        // The Nth is part of the attribute ID, where it is held as the price number. The data is
        // changed in a local copy and takes effect only through setData.
        goxKOVAPageItemDataHolder data = frame.data();
        data.attribID.setPriceNumber(nth);
        frame.setData(data);
        return frame;
    }
};

// The Nth is a position counted from 1 in the full answer, not among the assets of the wanted
// attribute. The asset at that position must then also have the attribute.
TEST_F(AssetFrame, MountListCountsNthOverTheWholeAnswer)
{
    const std::vector<goxAssetDetail> answer = {answered(L"A1", L"ref.a"), answered(L"A2", L"ref.b"), answered(L"A3", L"ref.b")};
    struct Case {
        goxAttribID attribute;
        bool all;
        std::vector<std::wstring> mounted;
    };
    // For ref.b with 2 the second asset is A2, which matches, although it is the first of its
    // attribute. For ref.a with 2 it is again A2, which does not match, so nothing is mounted.
    // Without an Nth both ref.b assets are taken, and 5 lies beyond the three answers. With the
    // last flag set, attribute and Nth are both ignored.
    for (const Case& c : {Case{attr(L"ref.b", 2), false, {L"A2"}}, Case{attr(L"ref.a", 2), false, {}},
                          Case{attr(L"ref.b"), false, {L"A2", L"A3"}}, Case{attr(L"ref.b", 5), false, {}},
                          Case{attr(L"ref.x", 1), true, {L"A1", L"A2", L"A3"}}})
        EXPECT_EQ(ids(goxPageItemAsset::buildMountAssetList(answer, c.attribute, c.all)), c.mounted)
            << c.attribute.toString();
}

TEST_F(AssetFrame, ImportMountsClearsOrOnlyStores)
{
    const std::vector<goxAssetDetail> three = {answered(L"A1", L"ref.b"), answered(L"A2", L"ref.b"), answered(L"A3", L"ref.b")};
    const auto cached = cache(L"P100", L"Product", three);
    // The same three assets are also answered for an object of type Asset, so the difference in
    // the results below comes from the object type and not from the answer.
    const auto cachedAsset = cache(L"AS1", L"Asset", three);

    Frame& second = withNth(asset(L"P100", L"ref.b"), 2);
    EXPECT_EQ(assetItem(second)->importAssetData(false, false, false, goxPageItem::UpdateValue), 1);
    EXPECT_EQ(assets.mounts[second.uid], (std::vector<std::vector<std::wstring>>{{L"A2"}}));

    // Nth 5 of three assets: nothing to mount, the frame is cleared and counted once.
    Frame& fifth = withNth(asset(L"P100", L"ref.b"), 5);
    // The counter is shared, so the check uses the difference. Two clears of the frame must still
    // add only one to the count.
    const int32_t countBefore = goxUpdateCounts::it()->assetCount;
    EXPECT_EQ(assetItem(fifth)->importAssetData(true, false, false, goxPageItem::UpdateValue), 0);
    EXPECT_EQ(assets.clears[fifth.uid], 2);
    EXPECT_EQ(goxUpdateCounts::it()->assetCount, countBefore + 1);

    // An asset object mounts all its assets whatever the frame's Nth.
    Frame& object = withNth(asset(L"AS1", L"ref.b", L"Asset"), 1);
    EXPECT_EQ(assetItem(object)->importAssetData(false, false, false, goxPageItem::UpdateValue), 3);

    // DontUpdateValue writes the data back unchanged and fetches nothing; no object and no
    // attribute asks nothing of the host.
    Frame& kept = asset(L"P999", L"ref.b");
    const std::wstring before = kept.pageData();
    EXPECT_EQ(assetItem(kept)->importAssetData(true, true, true, goxPageItem::DontUpdateValue), 0);
    EXPECT_EQ(kept.pageData(), before);
    EXPECT_EQ(kept.dataStores, 1);
    EXPECT_EQ(assets.clears[kept.uid], 0);
    // With neither object nor attribute there is nothing to look up. The frame is also not
    // cleared, in contrast to the one above whose Nth found no asset.
    Frame& empty = asset(L"", L"");
    EXPECT_EQ(assetItem(empty)->importAssetData(true, false, false, goxPageItem::UpdateValue), 0);
    EXPECT_EQ(assets.clears[empty.uid], 0);

    // A failed host mount: -1, the data still stored.
    assets.mountFails = true;
    // The same frame gave 1 above. Only the host now refuses the mount, and that must be told
    // apart from 0 for nothing to mount.
    EXPECT_EQ(assetItem(second)->importAssetData(false, false, false, goxPageItem::UpdateValue), -1);
}

TEST_F(AssetFrame, PlaceSeeksTheAssetItemAndSetsSizeOption)
{
    const auto cached = cache(L"P100", L"Product", {answered(L"A1", L"ref.b")});
    struct Case {
        goxKOVAPageItemDataHolder::AssetSizeOption option;
        double value;
        double scale;
    };
    // A fixed scale of 250 is taken over, whereas 600 is not accepted and becomes 100. With
    // FIT_WIDTH the value has no meaning as a scale, so the 42 already in the frame stays, but the
    // option itself is stored.
    for (const Case& c : {Case{goxKOVAPageItemDataHolder::FIXED_SCALE_FIT_FRAME, 600, 100},
                          Case{goxKOVAPageItemDataHolder::FIXED_SCALE_FIT_FRAME, 250, 250},
                          Case{goxKOVAPageItemDataHolder::FIT_WIDTH, 250, 42}}) {
        Frame& frame = asset(L"", L"");
        goxKOVAPageItemDataHolder data = frame.data();
        // A start value that differs from the other expected scales, so that a kept scale can be
        // told from a written one.
        data.assetScale = 42;
        frame.setData(data);
        goxPlaceData request;
        // The text item comes first on purpose. Placing has to step over it, which moves
        // currentItem from 0 to the asset item at 1.
        request.appendItem(goxKOVAObjectRef(L"P100", L"Product"), attr(L"attr.name"), goxPlaceData::AttributeText);
        request.appendItem(goxKOVAObjectRef(L"P100", L"Product"), attr(L"ref.b"), goxPlaceData::Asset);
        request.assetSizeOption = c.option;
        request.assetSizeValue = c.value;
        EXPECT_EQ(assetItem(frame)->place(request), 1);
        EXPECT_EQ(request.currentItem, 1u);
        EXPECT_EQ(frame.data().assetSizeOption, c.option);
        EXPECT_EQ(frame.data().assetScale, c.scale) << c.value;
        EXPECT_EQ(frame.data().objectRef.getObjectID(), L"P100");
        EXPECT_EQ(assets.mounts[frame.uid].size(), 1u);
    }
    goxPlaceData texts;
    texts.appendItem(goxKOVAObjectRef(L"P100", L"Product"), attr(L"attr.name"), goxPlaceData::AttributeText);
    EXPECT_EQ(assetItem(asset(L"", L""))->place(texts), 0);
    // With no asset item in the request the search runs past its only entry, so currentItem ends
    // at 1, equal to the number of items.
    EXPECT_EQ(texts.currentItem, 1u);
}

TEST_F(AssetFrame, ApplyToTemplateCountsMountsAndDeletesEmptyFrames)
{
    const auto cached = cache(L"P100", L"Product", {answered(L"A1", L"ref.b"), answered(L"A2", L"ref.b"), answered(L"A3", L"ref.b")});
    goxPageItem::ApplyCache applied;
    // A value that the call could not produce by chance. It shows that the count is written and
    // not merely left as it was.
    unsigned long count = 99;
    Frame& frame = asset(L"P100", L"ref.b");
    EXPECT_EQ(assetItem(frame)->applyToTemplate(goxPlaceData(), false, applied, &count, nullptr), 1);
    EXPECT_EQ(count, 3u);

    // A failed mount counts 0 (not -1 in an unsigned count) and deletes a frame marked "D".
    assets.mountFails = true;
    Frame& marked = asset(L"P100", L"ref.b");
    goxKOVAPageItemDataHolder data = marked.data();
    data.deleteIfNoContent = true;
    marked.setData(data);
    // The item is kept in a variable because it is still needed after the frame is gone. Its
    // helper must then be null, so that it no longer points to the deleted frame.
    auto item = assetItem(marked);
    EXPECT_EQ(item->applyToTemplate(goxPlaceData(), false, applied, &count, nullptr), 2);
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(marked.exists);
    EXPECT_EQ(item->getHelper(), nullptr);
}

// The attribute name asset is not a real attribute of the object. The cell therefore replaces it
// by varlo.asset.content, both in the reference and in the assets below it, so the two agree.
TEST_F(AssetFrame, CellStampsThePseudoAttributeForAsset)
{
    Frame& frame = asset(L"P100", L"asset");
    // The cell is read from what the frame shows at the moment. Nothing is put into the retrieval
    // cache here.
    assets.shown[frame.uid] = {shownAsset(L"AS100", L"3")};
    const goxTable::Row::Cell cell = assetItem(frame)->getCell();
    ASSERT_EQ(cell.fReferences.size(), 1u);
    EXPECT_EQ(cell.fReferences[0].attribute.getID(), L"varlo.asset.content");
    ASSERT_EQ(cell.fReferences[0].assets.size(), 1u);
    EXPECT_EQ(cell.fReferences[0].assets[0].referenceType.getID(), L"varlo.asset.content");
    EXPECT_FALSE(cell.fTypedReferences);
}

TEST_F(AssetFrame, UpdateWithDontUpdateValueFetchesNothing)
{
    Frame& frame = asset(L"P100", L"ref.b");
    // Asks for everything first, so the test shows that dontUpdateValue wins over the other
    // options. The update still counts as a success.
    goxUpdateOptions options = goxUpdateOptions::everything(true);
    options.dontUpdateValue = true;
    EXPECT_TRUE(assetItem(frame)->update(options));
    EXPECT_EQ(assets.clears[frame.uid], 0);
    EXPECT_TRUE(assets.mounts[frame.uid].empty());
}

TEST_F(AssetFrame, TableCellTakesTheVersionOfTheTableTag)
{
    Frame& frame = asset(L"P100", L"ref.b");
    const auto cached = cache(L"P100", L"Product", {answered(L"A1", L"ref.b")});
    goxXMLElement element;
    // VO and VC become the master version and its context, and W the workspace. The expected
    // context 9 differs from the C value 1, so a mix-up of the two would be noticed.
    element.setString(L"<KOVATABLE TT=\"T\" C=\"1\" W=\"Main\" VO=\"V7\" VC=\"9\"/>");
    const goxVersionedRef tagRef(element, nullptr);
    goxReference reference;
    reference.refType = 2;
    reference.attribute = attr(L"ref.b");
    reference.object = goxKOVAObjectRef(L"P100", L"Product");
    reference.assets = {answered(L"A1", L"ref.b")};
    goxTable::Row::Cell cell;
    cell.addReference(reference);
    assetItem(frame)->updateTableCell(cell, tagRef, goxTable(), nullptr, goxUpdateOptions());
    const goxKOVAPageItemDataHolder data = frame.data();
    EXPECT_EQ(data.masterVersionObjectID, L"V7");
    EXPECT_EQ(data.masterVersionContextID, goxContextID(L"9"));
    EXPECT_EQ(data.getWorkspaceID(), goxWorkspaceID(L"Main"));
    EXPECT_EQ(data.appliedVersions, (goxKOVAPageItemDataHolder::VersionSet{L"V7"}));
}

// ---- relinking a frame's versions

class Relink : public AssetFrame {
protected:
    // Without a layer the detail has no layer mappings at all. That matters because a single such
    // detail is applied to versions which have no entry of their own.
    static goxVersionDetail version(const wchar_t* id, const wchar_t* context, const wchar_t* layer = nullptr)
    {
        goxVersionDetail detail;
        detail.versionID = id;
        detail.contextID = goxContextID(context);
        if (layer)
            detail.layerMappings[L"T"].documentLayer = layer;
        return detail;
    }
    // The frame is put on the layer Products, which the layer mapping case refers to. The context
    // MC occurs in no version detail, so finding it afterwards means that the context was not
    // replaced.
    Frame& versioned(const std::wstring& master, const std::set<std::wstring>& applied)
    {
        Frame& frame = text(L"P100", L"attr.name", L"Products");
        goxKOVAPageItemDataHolder data = frame.data();
        data.masterVersionObjectID = master;
        data.masterVersionContextID = goxContextID(L"MC");
        data.appliedVersions.clear();
        data.appliedVersions.insert(applied.begin(), applied.end());
        frame.setData(data);
        return frame;
    }
};

// A version change of 1 keeps versions that have no mapping, while 2 drops them and deletes the
// frame if none is left. The master's context is replaced only when the version used as master has
// its own entry; when it is found another way, MC remains.
TEST_F(Relink, VersionRules)
{
    using Versions = std::map<std::wstring, goxVersionDetail>;
    struct Case {
        const char* name;
        std::wstring master;
        std::set<std::wstring> applied;
        Versions versions;
        int change;
        std::wstring newMaster;  // "-" when the frame is deleted
        std::wstring newContext;
        std::set<std::wstring> newApplied;
        const char* logged;
    };
    // With two entries and no layer mappings, an unknown version such as V7 stays unmapped. A
    // single entry would be used for it as a fallback.
    const Versions own = {{L"V1", version(L"N1", L"C1")}, {L"V2", version(L"N2", L"C2")}};
    const std::vector<Case> cases = {
        {"nothing to relink", L"", {}, own, 1, L"", L"MC", {}, ""},
        {"no master: first applied", L"", {L"V2", L"V1"}, own, 1, L"N1", L"C1", {L"N1", L"N2"},
         "Item had no master version set using first in the applied list"},
        {"own entry", L"V1", {L"V1"}, own, 1, L"N1", L"C1", {L"N1"}, ""},
        {"master without entry takes first kept", L"V9", {L"V1"}, own, 1, L"N1", L"MC", {L"N1"}, ""},
        {"by layer mapping", L"V7", {L"V7"}, {{L"V5", version(L"N5", L"C5", L"Products")}}, 1, L"N5", L"MC", {L"N5"}, ""},
        {"single entry without mappings", L"V7", {L"V7", L"V8"}, {{L"V5", version(L"N5", L"C5")}}, 1, L"N5", L"MC",
         {L"N5"}, ""},
        {"unmapped kept", L"V7", {L"V7"}, own, 1, L"V7", L"MC", {L"V7"}, "relinkDocument is leaving 1 versions unmapped"},
        {"unmapped master emptied", L"V7", {}, own, 1, L"", L"MC", {},
         "relinkDocument is not mapping master version V7, will leave empty"},
        {"unmapped dropped", L"V1", {L"V1", L"V7"}, own, 2, L"N1", L"C1", {L"N1"}, ""},
        {"nothing kept deletes", L"V7", {L"V7"}, own, 2, L"-", L"", {}, ""},
        {"two onto one", L"V1", {L"V1", L"V3"}, {{L"V1", version(L"N1", L"C1")}, {L"V3", version(L"N1", L"C1")}}, 1,
         L"N1", L"C1", {L"N1"}, ""},
    };
    // For the case without a master, the applied versions are a sorted set, so the first is V1
    // even though V2 is written first. It gives N1 with context C1, and V2 follows as N2 in the
    // applied list.
    for (const Case& c : cases) {
        Frame& frame = versioned(c.master, c.applied);
        const int storesBefore = frame.dataStores;
        goxUpdateOptions options;
        options.versionChange = c.change;
        // Created anew for each case, so that a message from one case is not counted in the next.
        kovatest::CachedLog log;
        store.item(frame)->relinkDocument({}, c.versions, options);
        if (c.newMaster == L"-") {
            EXPECT_FALSE(frame.exists) << c.name;
            // A deleted frame has no data left to compare, so the remaining checks are skipped.
            continue;
        }
        const goxKOVAPageItemDataHolder data = frame.data();
        EXPECT_EQ(data.masterVersionObjectID, c.newMaster) << c.name;
        EXPECT_EQ(data.masterVersionContextID.getID(), c.newContext) << c.name;
        EXPECT_EQ(std::set<std::wstring>(data.appliedVersions.begin(), data.appliedVersions.end()), c.newApplied)
            << c.name;
        if (*c.logged) {
            EXPECT_EQ(log.count(c.logged), 1u) << c.name;
        }
        // Without any version there is nothing to relink, and the frame must not even be written
        // back unchanged.
        if (c.master.empty() && c.applied.empty()) {
            EXPECT_EQ(frame.dataStores, storesBefore) << c.name;
        }
    }
}

// X has no entry of its own. A lone entry is used for it, but with two the choice would be
// ambiguous and the result is null. Once C is mapped to the layer Any it decides for X, whereas B
// still finds NB, as its own entry comes before the layer mapping.
TEST_F(Relink, MappedVersionDetail)
{
    std::map<std::wstring, goxVersionDetail> one = {{L"A", version(L"NA", L"1")}};
    EXPECT_EQ(getMappedVersionDetail(one, L"X", L"Any")->versionID, L"NA");
    one[L"B"] = version(L"NB", L"1");
    EXPECT_EQ(getMappedVersionDetail(one, L"X", L"Any"), nullptr);
    one[L"C"] = version(L"NC", L"1", L"Any");
    EXPECT_EQ(getMappedVersionDetail(one, L"X", L"Any")->versionID, L"NC");
    EXPECT_EQ(getMappedVersionDetail(one, L"B", L"Any")->versionID, L"NB");
}

TEST_F(Relink, AssetChangeKOVALinks)
{
    goxLayerMap map;
    map[L"Layer 1"].versionObjectID = L"V-100";
    Frame& frame = asset(L"P100", L"ref.b");
    // An empty object removes the link: the frame loses its object and its shown asset is cleared
    // once.
    EXPECT_TRUE(assetItem(frame)->changeKOVALinks(goxKOVAObjectRef(), map, false, goxPageItem::UpdateValue));
    EXPECT_TRUE(frame.data().objectRef.empty());
    EXPECT_EQ(assets.clears[frame.uid], 1);
    // Without attribute only the base layer action runs: the object stays.
    Frame& plain = asset(L"AS1", L"", L"Asset");
    EXPECT_TRUE(assetItem(plain)->changeKOVALinks(goxKOVAObjectRef(L"P1", L"Product"), map, false,
                                                  goxPageItem::UpdateValue));
    EXPECT_EQ(plain.data().objectRef.getObjectID(), L"AS1");
}

// ---- frame IDs

TEST_F(AssetFrame, FrameIDsUniquePerPage)
{
    std::vector<Frame*> named;
    for (int i = 0; i < 3; ++i) {
        Frame& frame = text(L"P100");
        goxKOVAPageItemDataHolder data = frame.data();
        data.frameID = L"A";
        frame.setData(data);
        named.push_back(&frame);
    }
    Frame& unnamed = text(L"P100");
    Frame& elsewhere = text(L"P100");
    elsewhere.page = 1;
    goxKOVAPageItemDataHolder data = elsewhere.data();
    data.frameID = L"A";
    elsewhere.setData(data);
    // The document needs a second page for the frame placed on page index 1.
    store.document->pages.resize(2);

    EXPECT_FALSE(document.canSetFrameID(store.item(*named[0]).get(), L"A"));
    EXPECT_TRUE(document.ensureUniqueFrameIDs());
    EXPECT_TRUE(document.canSetFrameID(store.item(*named[0]).get(), L"A"));
    EXPECT_FALSE(document.canSetFrameID(store.item(*named[1]).get(), L"A"));
    // This only asks whether B is free and does not set it; the frame still has A-1 below.
    EXPECT_TRUE(document.canSetFrameID(store.item(*named[1]).get(), L"B"));
    EXPECT_EQ(named[0]->data().frameID, L"A");
    EXPECT_EQ(named[1]->data().frameID, L"A-1");
    EXPECT_EQ(named[2]->data().frameID, L"A-2");
    // A frame without an ID receives its own UID as text, which cannot collide with another
    // frame's UID.
    EXPECT_EQ(unnamed.data().frameID, std::to_wstring(unnamed.uid));
    EXPECT_EQ(elsewhere.data().frameID, L"A");
    // Only first IDs given: false.
    data = unnamed.data();
    data.frameID.clear();
    unnamed.setData(data);
    // An empty ID is filled in again, but that alone does not make the result true. The earlier
    // true came from a run that had duplicates to resolve.
    EXPECT_FALSE(document.ensureUniqueFrameIDs());
}

// Layers and objects are merged as sets, so the repeated L and P1 appear once. Frames are appended
// in call order, one for each call, even though both belong to the same version and layer.
TEST_F(AssetFrame, VersionPlaceMapEntriesMerge)
{
    goxDocument::PlaceMap map;
    goxSpaceUsageModel::FrameInfo first, second;
    first.fLayer = L"one";
    second.fLayer = L"two";
    document.setVersionPlaceMapEntry(L"V", map, {goxKOVAObjectRef(L"P1", L"Product")}, L"L", first);
    document.setVersionPlaceMapEntry(L"V", map,
                                     {goxKOVAObjectRef(L"P1", L"Product"), goxKOVAObjectRef(L"P2", L"Product")}, L"L",
                                     second);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map[L"V"].layers, std::set<std::wstring>{L"L"});
    EXPECT_EQ(map[L"V"].objects.size(), 2u);
    ASSERT_EQ(map[L"V"].frames.size(), 2u);
    EXPECT_EQ(map[L"V"].frames[1].fLayer, L"two");
}

}  // namespace

} // namespace goxPageItemAssetTest
