// The layer rules of versions: which layer a version owns, how template layers map onto document
// layers across the versions of a mount, who owns a document layer, and the single-layer map of a
// version the server gave no mappings.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "goxVersionDetail.h"
#include "goxVersionDetailList.h"

namespace goxVersionDetailTest {

// One mapping as written in a case: template layer, document layer, owner version.
struct Map {
    std::wstring templateLayer;
    std::wstring documentLayer;
    std::wstring owner;
};

// Derives the context and workspace IDs from the version ID, so V-1 gets C-V-1 and W-V-1, and
// gives each mapping the IDs of its own owner in the same way. A test can then tell from any ID
// which version it was taken from.
goxVersionDetail version(const std::wstring& id, const std::vector<Map>& maps = {})
{
    goxVersionDetail detail;
    detail.versionID = id;
    detail.contextID = goxContextID(L"C-" + id);
    detail.workspaceID = goxWorkspaceID(L"W-" + id);
    // Entries are assigned by key, so a second entry for the same template layer would replace the
    // first. The order of the list is lost: reading the mappings goes by template layer name.
    for (const Map& m : maps)
        detail.layerMappings[m.templateLayer] = {m.documentLayer, m.owner, goxContextID(L"C-" + m.owner),
                                                 goxWorkspaceID(L"W-" + m.owner)};
    return detail;
}

// The field firstOwned holds a document layer, not the template layer it is mapped from. The owns
// flag is checked separately, because a version can own a mapping whose document layer name is
// empty.
struct OwnedCase {
    const char* name;
    goxVersionDetail detail;
    bool owns;
    std::wstring firstOwned;
};

// A mapping counts as owned when its owner equals the version's own ID exactly, so neither v-1 nor
// an ID with a trailing space matches V-1. The first owned layer follows the key order of the
// template layers: with B to B2 and A to A2, both owned by V-1, the answer is A2 although B was
// inserted first.
TEST(goxVersionDetailOwnership, OwnsALayerAndFirstOwnedLayer)
{
    const std::vector<OwnedCase> cases = {
        {"no mappings", version(L"V-1"), false, L""},
        {"only mapping owned by another version", version(L"V-1", {{L"Text", L"Text", L"V-2"}}), false, L""},
        {"template layer order, not insertion order",
         version(L"V-1", {{L"B", L"B2", L"V-1"}, {L"A", L"A2", L"V-1"}}), true, L"A2"},
        {"first owned after one owned by another",
         version(L"V-1", {{L"A", L"A2", L"V-2"}, {L"B", L"B2", L"V-1"}}), true, L"B2"},
        {"upper case sorts before lower case", version(L"V-1", {{L"a", L"lower", L"V-1"}, {L"B", L"upper", L"V-1"}}),
         true, L"upper"},
        {"a prefix sorts before the longer name", version(L"V-1", {{L"Ab", L"long", L"V-1"}, {L"A", L"short", L"V-1"}}),
         true, L"short"},
        {"owned mapping onto an empty layer name", version(L"V-1", {{L"T", L"", L"V-1"}}), true, L""},
        {"owner ID differing in case only", version(L"V-1", {{L"T", L"Text", L"v-1"}}), false, L""},
        {"owner ID with a trailing space", version(L"V-1", {{L"T", L"Text", L"V-1 "}}), false, L""},
    };
    for (const OwnedCase& c : cases) {
        // The cases share the same assertions, so the trace is what names the failing one.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.detail.ownsALayer(), c.owns);
        EXPECT_EQ(c.detail.getFirstOwnedLayer(), c.firstOwned);
    }
}

using LayerMap = std::map<std::wstring, std::set<std::wstring>>;

// The templateLayers field is the argument of the call, and it affects the result just for a
// single version without mappings. The expected value is a map of sets, so a document layer
// reached through two versions appears once.
struct MappingCase {
    const char* name;
    goxVersionDetailList versions;
    std::set<std::wstring> templateLayers;
    LayerMap expected;
};

// With mappings present, the result is the union over the versions: Prices goes to Prices DE in
// V-1 and to Prices FR in V-2, which gives one key with two layers. Without mappings the number of
// versions decides: a single one maps the given names to themselves, while two yield nothing.
TEST(goxVersionDetailListMapping, TemplateToDocLayerMapping)
{
    const std::vector<MappingCase> cases = {
        {"empty list", {}, {L"Text"}, {}},
        {"one version without mappings maps names to themselves",
         {version(L"V-1")},
         {L"Text", L"Images"},
         {{L"Images", {L"Images"}}, {L"Text", {L"Text"}}}},
        {"two versions without mappings", {version(L"V-1"), version(L"V-2")}, {L"Text"}, {}},
        {"one version with mappings ignores the given names",
         {version(L"V-1", {{L"Text", L"Text DE", L"V-1"}})},
         {L"Text", L"Images"},
         {{L"Text", {L"Text DE"}}}},
        {"two versions onto different document layers",
         {version(L"V-1", {{L"Prices", L"Prices DE", L"V-1"}}),
          version(L"V-2", {{L"Prices", L"Prices FR", L"V-2"}, {L"Back", L"Back", L"V-1"}})},
         {},
         {{L"Back", {L"Back"}}, {L"Prices", {L"Prices DE", L"Prices FR"}}}},
        {"two versions onto the same document layer",
         {version(L"V-1", {{L"Text", L"Shared", L"V-1"}}), version(L"V-2", {{L"Text", L"Shared", L"V-1"}})},
         {},
         {{L"Text", {L"Shared"}}}},
        {"a version without mappings beside one with mappings",
         {version(L"V-1"), version(L"V-2", {{L"Text", L"Text FR", L"V-2"}})},
         {L"Images"},
         {{L"Text", {L"Text FR"}}}},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.versions.getTemplateToDocLayerMapping(c.templateLayers), c.expected);
    }
}

// The list order of the versions is part of a case, since two versions can map onto the same
// document layer with different owners.
struct OwnerCase {
    const char* name;
    goxVersionDetailList versions;
    std::wstring layer;
    std::wstring ownerID;  // empty for the empty detail
};

// The search goes through the versions in list order and through each version's mappings in
// template layer order, and the first mapping onto the layer wins. In the case where V-1 maps Z
// and V-2 maps A onto Shared, V-1 is the owner although A sorts before Z. Within one version, A
// owned by V-3 beats B owned by V-1.
TEST(goxVersionDetailListMapping, DocumentLayerOwner)
{
    const std::vector<OwnerCase> cases = {
        {"empty list", {}, L"Text", L""},
        {"two versions without mappings", {version(L"V-1"), version(L"V-2")}, L"Text", L""},
        {"the mapping names another version as owner", {version(L"V-2", {{L"Text", L"Text", L"V-1"}})}, L"Text",
         L"V-1"},
        {"list order wins over template layer order",
         {version(L"V-1", {{L"Z", L"Shared", L"V-1"}}), version(L"V-2", {{L"A", L"Shared", L"V-2"}})}, L"Shared",
         L"V-1"},
        {"template layer order within a version",
         {version(L"V-1", {{L"B", L"Shared", L"V-1"}, {L"A", L"Shared", L"V-3"}})}, L"Shared", L"V-3"},
        {"a layer name differing in case only", {version(L"V-1", {{L"Text", L"Text", L"V-1"}})}, L"text", L""},
        {"one version with mappings, layer not mapped", {version(L"V-1", {{L"Text", L"Text", L"V-1"}})}, L"Other",
         L""},
    };
    for (const OwnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const goxVersionDetail owner = c.versions.getDocumentLayerOwner(c.layer);
        EXPECT_EQ(owner.versionID, c.ownerID);
        // The answer identifies the owner but carries no mappings, and empty() looks at the
        // mappings alone. It is therefore true even when an owner was found, so callers have to
        // test the version ID to tell the two results apart.
        EXPECT_TRUE(owner.empty());
        if (c.ownerID.empty()) {
            EXPECT_TRUE(owner.contextID.empty());
            EXPECT_TRUE(owner.workspaceID.empty());
        } else {
            // Context and workspace come from the mapping's owner fields, not the matching version.
            EXPECT_EQ(owner.contextID.getID(), L"C-" + c.ownerID);
            EXPECT_EQ(owner.workspaceID.getID(), L"W-" + c.ownerID);
        }
    }
}

// A single version without mappings answers for whatever layer is asked, the empty name included,
// and returns its own context and workspace. Two such versions give no owner, as the case table
// above shows, so this rule depends on the list holding exactly one version.
TEST(goxVersionDetailListMapping, LoneVersionWithoutMappingsOwnsEveryLayer)
{
    const goxVersionDetailList versions = {version(L"V-1")};
    // The braces hold wide character pointers, and the loop variable turns each into the string
    // that the lookup takes.
    for (const std::wstring layer : {L"Text", L"", L"anything"}) {
        const goxVersionDetail owner = versions.getDocumentLayerOwner(layer);
        EXPECT_EQ(owner.versionID, L"V-1");
        EXPECT_EQ(owner.contextID.getID(), L"C-V-1");
        EXPECT_EQ(owner.workspaceID.getID(), L"W-V-1");
    }
}

// A bare version gets one mapping from the given layer to itself, owned by the version with its
// own context and workspace. The argument stays as it was and the result is a new detail. A
// version that already has mappings comes back unchanged, and the layer name is ignored.
TEST(goxVersionDetailOwnership, CreateSimpleMap)
{
    const goxVersionDetail bare = version(L"V-1");
    const goxVersionDetail simple = goxVersionDetail::createSimpleMap(bare, L"Products");
    EXPECT_TRUE(bare.empty());
    EXPECT_EQ(simple.versionID, L"V-1");
    EXPECT_TRUE(simple.ownsALayer());
    EXPECT_EQ(simple.getFirstOwnedLayer(), L"Products");
    // Stops the test here if the mapping is missing, because at() below would throw for an absent
    // key.
    ASSERT_EQ(simple.layerMappings.size(), 1u);
    const goxVersionDetail::Mapping& m = simple.layerMappings.at(L"Products");
    EXPECT_EQ(m.documentLayer, L"Products");
    EXPECT_EQ(m.ownerContextID.getID(), L"C-V-1");
    EXPECT_EQ(m.ownerWorkspaceID.getID(), L"W-V-1");
    // The simple map is what a lone version without mappings acts as.
    EXPECT_EQ(goxVersionDetailList{simple}.getTemplateToDocLayerMapping({}),
              (LayerMap{{L"Products", {L"Products"}}}));

    // The single mapping belongs to V-2, so V-1 owns nothing. Had a Products mapping been added
    // here, V-1 would own it and ownsALayer() would turn true.
    const goxVersionDetail mapped = version(L"V-1", {{L"Text", L"Text DE", L"V-2"}});
    const goxVersionDetail unchanged = goxVersionDetail::createSimpleMap(mapped, L"Products");
    EXPECT_EQ(unchanged.toString(), mapped.toString());
    EXPECT_FALSE(unchanged.ownsALayer());
}

// The target starts with layers A and B and the source has just C, so an assignment that merged
// the maps would leave A and B in the printed text.
TEST(goxVersionDetailOwnership, AssignmentReplacesEverything)
{
    goxVersionDetail target = version(L"V-1", {{L"A", L"A", L"V-1"}, {L"B", L"B", L"V-1"}});
    const goxVersionDetail source = version(L"V-2", {{L"C", L"C2", L"V-2"}});
    target = source;
    EXPECT_EQ(target.toString(), source.toString());
    // Assigning a default detail has to clear the IDs as well as the mappings. The empty() check
    // alone would miss a stale ID, as it does not look at them.
    target = goxVersionDetail();
    EXPECT_TRUE(target.versionID.empty());
    EXPECT_TRUE(target.contextID.empty());
    EXPECT_TRUE(target.workspaceID.empty());
    EXPECT_TRUE(target.empty());
}

}  // namespace goxVersionDetailTest
