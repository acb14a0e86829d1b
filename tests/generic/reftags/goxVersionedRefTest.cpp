// The versioned reference's keys, fall-backs and setters, and the layer map merged from references.
#include <gtest/gtest.h>

#include "goxDBInterface.h"
#include "goxLayerMap.h"
#include "goxPageItem.h"
#include "goxPageItemAsset.h"
#include "goxVersionedRef.h"
#include "support/CachedLog.h"
#include "support/PageItemDoubles.h"

namespace goxVersionedRefTest {

namespace {

goxVersionedRef tag(const std::wstring& text)
{
    goxXMLElement element;
    element.setString(text);
    return goxVersionedRef(element, nullptr);
}

const std::wstring kMain = goxDBInterface::getMainWorkspaceID().getID();

TEST(VersionedRef, ContextsFallBackAsTheKeysSay)
{
    // The fall-back runs from "C" to "VC" in getContextID alone: the template context stays empty,
    // and so does the place data's context, which follows the template context.
    goxVersionedRef onlyVC = tag(L"<KOVAREF VC=\"7\"/>");
    EXPECT_TRUE(onlyVC.getTemplateContextID().empty());
    EXPECT_EQ(onlyVC.getVersionContextID().getID(), L"7");
    EXPECT_EQ(onlyVC.getContextID().getID(), L"7");
    EXPECT_TRUE(onlyVC.getAsGoxPlaceData().context.empty());

    goxVersionedRef both = tag(L"<KOVAREF C=\"3\" VC=\"7\"/>");
    EXPECT_EQ(both.getContextID().getID(), L"3");
    EXPECT_EQ(both.getVersionContextID().getID(), L"7");
    EXPECT_EQ(both.getAsGoxPlaceData().context.getID(), L"3");

    // "C" stands in for "VC" only while "VC" is absent; the setter compares with the raw "VC".
    goxVersionedRef onlyC = tag(L"<KOVAREF C=\"3\"/>");
    EXPECT_EQ(onlyC.getVersionContextID().getID(), L"3");
    EXPECT_TRUE(onlyC.setVersionContextID(goxContextID(L"3")));
    EXPECT_EQ(onlyC.getAttrValue(L"VC"), L"3");
    EXPECT_FALSE(onlyC.setVersionContextID(goxContextID(L"3")));
}

TEST(VersionedRef, TheMainWorkspaceStandsInOnlyWithAVersionObject)
{
    goxVersionedRef versioned = tag(L"<KOVAREF VO=\"V1\"/>");
    EXPECT_EQ(versioned.getWorkspaceID().getID(), kMain);
    // The setter compares with what getWorkspaceID returns, here already the main workspace, so
    // nothing is written and "W" stays absent.
    EXPECT_FALSE(versioned.setWorkspaceID(goxWorkspaceID(kMain)));
    EXPECT_FALSE(versioned.hasAttrKey(L"W"));
    EXPECT_TRUE(versioned.setWorkspaceID(goxWorkspaceID(L"Other")));
    EXPECT_EQ(versioned.getAttrValue(L"W"), L"Other");

    goxVersionedRef plain = tag(L"<KOVAREF/>");
    EXPECT_TRUE(plain.getWorkspaceID().empty());
    // The same call as above now counts as a change: without "VO" the getter is empty, so the main
    // workspace differs from it.
    EXPECT_TRUE(plain.setWorkspaceID(goxWorkspaceID(kMain)));
}

TEST(VersionedRef, SettersWriteOnlyANewNonEmptyValue)
{
    goxVersionedRef ref = tag(L"<KOVAREF C=\"1\" W=\"2\" VO=\"3\" VC=\"4\"/>");
    EXPECT_FALSE(ref.setTemplateContextID(goxContextID()));
    EXPECT_FALSE(ref.setVersionContextID(goxContextID()));
    EXPECT_FALSE(ref.setWorkspaceID(goxWorkspaceID()));
    EXPECT_FALSE(ref.setVersionObjectID(L""));
    EXPECT_FALSE(ref.setTemplateContextID(goxContextID(L"1")));
    EXPECT_FALSE(ref.setVersionObjectID(L"3"));
    EXPECT_TRUE(ref.setVersionObjectID(L"33"));
    // Comparing the whole text with a freshly parsed tag shows that the refused calls left the
    // other keys alone and that "VO" was replaced in place, keeping the key order.
    EXPECT_EQ(ref.toString(goxXMLElement::EMPTY_ELEMENT), tag(L"<KOVAREF C=\"1\" W=\"2\" VO=\"33\" VC=\"4\"/>").toString(goxXMLElement::EMPTY_ELEMENT));
}

TEST(VersionedRef, ValidNeedsVersionWorkspaceAndContext)
{
    EXPECT_FALSE(tag(L"<KOVAREF C=\"1\" W=\"2\" VC=\"4\"/>").isValid());
    // The workspace comes from the main one because "VO" is set, and the context from "C", so two
    // keys are enough. The next tag has version and workspace but neither context key, and fails.
    EXPECT_TRUE(tag(L"<KOVAREF VO=\"3\" C=\"1\"/>").isValid());
    EXPECT_FALSE(tag(L"<KOVAREF VO=\"3\" W=\"2\"/>").isValid());
}

TEST(VersionedRef, CopyingTheDimensionTakesAndRemovesTheFourKeys)
{
    goxVersionedRef ref = tag(L"<KOVAREF C=\"1\" W=\"2\" VO=\"3\" VC=\"4\" O=\"9\"/>");
    // Keys absent from the source are removed, not kept: an empty source strips all four, and of
    // the five attributes just "O" is left.
    ref.copyKOVADimension(goxXMLElement());
    EXPECT_EQ(ref.getAttributes().size(), 1u);
    ref.copyKOVADimension(tag(L"<X W=\"5\"/>"));
    EXPECT_EQ(ref.getAttrValue(L"W"), L"5");
}

TEST(VersionedRef, AVersionThatCannotBeLookedUpIsToldApartFromNone)
{
    // The test process is not logged in: "VO"'s details cannot be asked for.
    goxKOVAPageItemDataHolder data;
    data.templateContextID = goxContextID(L"T");
    goxVersionedRef unversioned(data);
    // Called for its effect: versionFetched is read after the place data was asked for. With no
    // version there is nothing to look up, which counts as fetched.
    unversioned.getAsGoxPlaceData();
    EXPECT_TRUE(unversioned.versionFetched());
    data.masterVersionObjectID = L"V1";
    goxVersionedRef versioned(data);
    const goxPlaceData placeData = versioned.getAsGoxPlaceData();
    EXPECT_FALSE(versioned.versionFetched());
    // An empty version ID alone would look the same as an unversioned reference; versionFetched is
    // what tells a failed lookup from no version.
    EXPECT_TRUE(placeData.versionDetail.versionID.empty());
}

TEST(VersionedRef, FromFrameDataAndFromPlaceData)
{
    goxKOVAPageItemDataHolder data;
    data.templateContextID = goxContextID(L"T");
    data.masterVersionContextID = goxContextID(L"M");
    // Without a version object: no "VO"; the workspace falls back to the main one in the data.
    goxVersionedRef unversioned(data);
    EXPECT_FALSE(unversioned.hasAttrKey(L"VO"));
    EXPECT_EQ(unversioned.getAttrValue(L"W"), kMain);
    EXPECT_EQ(unversioned.getAttrValue(L"C"), L"T");
    EXPECT_EQ(unversioned.getAttrValue(L"VC"), L"M");
    // With one, "VO" comes first, so the main workspace writes no "W".
    data.masterVersionObjectID = L"V1";
    goxVersionedRef versioned(data);
    EXPECT_EQ(versioned.getAttrValue(L"VO"), L"V1");
    EXPECT_FALSE(versioned.hasAttrKey(L"W"));
    // Valid although "W" was not written, since the getter supplies the main workspace once "VO"
    // is there.
    EXPECT_TRUE(versioned.isValid());

    goxPlaceData placeData;
    placeData.context = goxContextID(L"P");
    placeData.setAttrDefaultText(L"none");
    placeData.setDeleteAfter(2);
    goxVersionedRef noVersion(placeData, nullptr);
    // The exact count matters: "C", "DA" and "TF" are all there is, so an empty version detail
    // adds no "VO", "W" or "VC".
    EXPECT_EQ(noVersion.getAttributes().size(), 3u);
    EXPECT_EQ(noVersion.getAttrValue(L"C"), L"P");
    EXPECT_EQ(noVersion.getAttrValue(L"DA"), L"2");
    EXPECT_EQ(noVersion.getAttrValue(L"TF"), L"none");
    placeData.versionDetail.versionID = L"V2";
    placeData.versionDetail.workspaceID = goxWorkspaceID(L"W2");
    placeData.versionDetail.contextID = goxContextID(L"C2");
    goxVersionedRef withVersion(placeData, nullptr);
    EXPECT_EQ(withVersion.getAttrValue(L"VO"), L"V2");
    EXPECT_EQ(withVersion.getAttrValue(L"W"), L"W2");
    EXPECT_EQ(withVersion.getAttrValue(L"VC"), L"C2");
}

TEST(LayerMap, ReferencesOnOneLayerBlankWhatTheyDisagreeOn)
{
    goxLayerMap map;
    kovatest::CachedLog log;
    goxPageItem::setLayerMap(tag(L"<KOVAREF VO=\"V1\" W=\"W1\" VC=\"C1\"/>"), map, L"L");
    goxPageItem::setLayerMap(tag(L"<KOVAREF VO=\"V1\" W=\"W1\" VC=\"C1\"/>"), map, L"L");
    EXPECT_EQ(map[L"L"].versionObjectID, L"V1");
    EXPECT_EQ(map[L"L"].contextID.getID(), L"C1");
    EXPECT_EQ(map[L"L"].workspaceID.getID(), L"W1");
    EXPECT_FALSE(map[L"L"].contextOverride);
    EXPECT_EQ(log.count("page item conflict"), 0u);

    // Another version empties only the version; a template context sets the override for good.
    goxPageItem::setLayerMap(tag(L"<KOVAREF VO=\"V2\" W=\"W1\" VC=\"C1\" C=\"T\"/>"), map, L"L");
    // The version is already blank from the V2 reference, and V1 arriving again must not refill
    // it: a blank left by a disagreement has to stay distinct from a value not yet set. This
    // reference also has no "C", yet the override set before it remains.
    goxPageItem::setLayerMap(tag(L"<KOVAREF VO=\"V1\" W=\"W2\" VC=\"C1\"/>"), map, L"L");
    EXPECT_EQ(map[L"L"].versionObjectID, L"");
    EXPECT_EQ(map[L"L"].contextID.getID(), L"C1");
    EXPECT_TRUE(map[L"L"].workspaceID.empty());
    EXPECT_TRUE(map[L"L"].contextOverride);
    // Two disagreeing references give two log lines, while the context C1, on which all four
    // agreed, is kept.
    EXPECT_EQ(log.count("page item conflict <KOVAREF"), 2u);

    // A first reference on another layer makes its own entry; "VC" falls back to "C".
    goxPageItem::setLayerMap(tag(L"<KOVAREF C=\"T\"/>"), map, L"M");
    // This reference has no version and would fail isValid, yet it still gets an entry:
    // setLayerMap does not demand validity. The asset frames in the next test are the ones skipped
    // for it.
    EXPECT_EQ(map[L"M"].contextID.getID(), L"T");
    EXPECT_TRUE(map[L"M"].contextOverride);
}

TEST(LayerMap, AnAssetFrameAddsItsVersionWhenItIsValid)
{
    kovatest::FrameStore store;
    kovatest::PageFactoryDouble factory(store);
    kovatest::Frame& valid = store.add(kovatest::Frame::Asset, L"Layer A", 0, 0, 10, 10);
    goxKOVAPageItemDataHolder data;
    data.masterVersionObjectID = L"V1";
    // The version context is enough to make this frame's reference valid: there is no template
    // context, and the workspace is left to the main one. The second frame gets no data at all, so
    // it has no version.
    data.masterVersionContextID = goxContextID(L"C1");
    valid.setData(data);
    kovatest::Frame& invalid = store.add(kovatest::Frame::Asset, L"Layer B", 0, 0, 10, 10);

    goxLayerMap map;
    kovatest::CachedLog log;
    goxPageItemAsset(new kovatest::PageItemHelperDouble(store, valid.uid), nullptr).getMountedLayerVersionData(map);
    goxPageItemAsset(new kovatest::PageItemHelperDouble(store, invalid.uid), nullptr).getMountedLayerVersionData(map);
    // An asset without a helper adds no entry and logs no skip either, which is why the count
    // below stays at 1, from "Layer B".
    goxPageItemAsset(nullptr, nullptr).getMountedLayerVersionData(map);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map[L"Layer A"].versionObjectID, L"V1");
    EXPECT_EQ(map[L"Layer A"].contextID.getID(), L"C1");
    EXPECT_EQ(map[L"Layer A"].workspaceID.getID(), kMain);
    EXPECT_EQ(log.count("asset skipped - invalid goxVersionedRef"), 1u);
}

}  // namespace

} // namespace goxVersionedRefTest
