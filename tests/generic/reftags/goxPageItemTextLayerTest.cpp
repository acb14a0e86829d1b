// The text frame on the layer-version roads over the story double: the action state its tags are
// processed with, the template-section path, the queries of a layer action, relinking of
// publication sections, the mounted layer versions, erasing versions and invalid transformations.
#include <gtest/gtest.h>

#include "RefTestSupport.h"
#include "goxDBInterface.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxQueryHolder.h"
#include "support/CachedLog.h"

namespace goxPageItemTextLayerTest {

using namespace kovatest;

// A stand-in that records the keys that matter for a layer query when it is asked.
class QueryProbeRef : public ValueRef {
public:
    using ValueRef::ValueRef;
    // Notes the tag before handing on to the base class. N and C are read from the tag's
    // attributes, while VO and VC come from the version getters, so an entry shows the state the
    // query is built from even where the story text says otherwise.
    void addDBQueryTo(goxQueryHolder& query, const goxKOVATextIteratorPtr& iterator, goxPageItemText* item,
                      bool flag) override
    {
        asked.push_back(getAttrValue(L"N") + L" C=" + getAttrValue(L"C") + L" VO=" + getVersionObjectID() +
                        L" VC=" + getVersionContextID().getID());
        ValueRef::addDBQueryTo(query, iterator, item, flag);
    }
    // Static because the references are made inside the item and the tests never hold them. It
    // outlives a single test, so the fixture's constructor empties it.
    static inline std::vector<std::wstring> asked;
};

// Puts the probe in place of text references only; other kinds are made as in TestTextItem.
class QueryProbeItem : public TestTextItem {
public:
    using TestTextItem::TestTextItem;

protected:
    std::unique_ptr<goxRef> createRef(RefKind kind, const goxXMLElement& tag, goxRef* parent) const override
    {
        if (kind == kTextRef)
            return std::make_unique<QueryProbeRef>(tag, parent);
        return TestTextItem::createRef(kind, tag, parent);
    }
};

// Gives each test one layer entry, "Layer", with version object V1, context 9 and workspace W2.
// Layer actions look the entry up by the frame's layer name.
class TextLayer : public ::testing::Test, public StoryFixture {
protected:
    TextLayer()
    {
        // The recorders are static and would otherwise still hold the tags of an earlier test.
        ValueRef::reset();
        QueryProbeRef::asked.clear();
        details.versionObjectID = L"V1";
        details.contextID = goxContextID(L"9");
        details.workspaceID = goxWorkspaceID(L"W2");
        layers[L"Layer"] = details;
    }
    LayerVersionDetails details;
    goxLayerMap layers;
};

// Two tags: "a" then "b".
const wchar_t* const kTwo = L"[[<KOVAREF A=\"t\" N=\"a\" O=\"1\" OT=\"P\">x]]-[[<KOVAREF A=\"t\" N=\"b\" O=\"1\" OT=\"P\">y]]";
// A version object with a context and a workspace: version change, version object, override,
// context and workspace.
constexpr uint32_t kVersionState = 0x100 | 0x10 | 0x8 | 0x1 | 0x2;

TEST_F(TextLayer, LayerActionProcessesTheStoryFromItsEndInTheLayersVersionAndRule)
{
    story->append(kTwo);
    struct Case {
        goxPageItem::DataUpdateRule rule;
        bool repeatAreas;
        uint32_t state;
    };
    // Each row starts from kVersionState, 0x11b. KeepMatchingValue adds 0x80, DontUpdateValue adds
    // 0x1000 and repeated areas add 0x200, so the second row comes to 0x39b and the third to
    // 0x111b.
    const Case cases[] = {
        {goxPageItem::UpdateValue, false, kVersionState},
        {goxPageItem::KeepMatchingValue, true, kVersionState | 0x80 | 0x200},
        {goxPageItem::DontUpdateValue, false, kVersionState | 0x1000},
    };
    for (const Case& c : cases) {
        // Order and states accumulate over calls; without the reset the second row would see four
        // entries instead of two.
        ValueRef::reset();
        auto text = item();
        EXPECT_TRUE(text->layerAction(layers, false, false, c.rule, c.repeatAreas));
        // Working from the end means that a tag whose length changes does not shift the tags still
        // to be visited.
        EXPECT_EQ(ValueRef::order, (std::vector<std::wstring>{L"b", L"a"})) << c.rule;
        EXPECT_EQ(ValueRef::actionStates, (std::vector<uint32_t>{c.state, c.state})) << c.rule;
    }

    // A frame whose layer the map does not hold keeps its story.
    ValueRef::reset();
    frame.layer = L"Other";
    item()->layerAction(layers, false, false, goxPageItem::UpdateValue, false);
    EXPECT_EQ(ValueRef::processed, 0);
}

TEST_F(TextLayer, ATemplateSectionFrameTakesTheSectionPathInstead)
{
    story->append(kTwo);
    goxKOVAPageItemDataHolder data;
    // A source reference on the frame's own data is one half of the condition; the true passed as
    // second argument below is the other.
    data.attribID.setSourceRef(goxAttribID::SourceRefID(L"S1"), L"");
    frame.setData(data);
    item()->layerAction(layers, true, false, goxPageItem::UpdateValue, false);
    EXPECT_EQ(ValueRef::processed, 0);
    // Without the template-sections flag the story is processed after all.
    item()->layerAction(layers, false, false, goxPageItem::UpdateValue, false);
    // Same frame and same data, only the flag differs: the count goes from 0 to 2, one for each
    // tag in kTwo.
    EXPECT_EQ(ValueRef::processed, 2);
}

TEST_F(TextLayer, ChangedLinksProcessTheStoryForwardWithTheObject)
{
    story->append(kTwo);
    auto text = item();
    text->changeKOVALinks(goxKOVAObjectRef(L"7", L"P"), layers, false, goxPageItem::KeepMatchingValue);
    // The opposite order to layerAction, which visits "b" first.
    EXPECT_EQ(ValueRef::order, (std::vector<std::wstring>{L"a", L"b"}));
    // The object passed in adds 0x4 and the rule adds 0x80, which makes 0x19f. Using at() turns an
    // empty record into a failed test instead of an invalid read.
    EXPECT_EQ(ValueRef::actionStates.at(0), kVersionState | 0x4 | 0x80);
    EXPECT_EQ(text->fObjectRef, goxKOVAObjectRef(L"7", L"P"));
}

TEST_F(TextLayer, ErasingVersionsRunsTheStoryOnceAndResetsTheState)
{
    story->append(kTwo);
    auto text = item();
    text->eraseVersionInformation();
    // Two entries for two tags show a single pass. The state is 0x400 and 0x800 together, with
    // none of the bits of kVersionState.
    EXPECT_EQ(ValueRef::actionStates, (std::vector<uint32_t>{0xc00, 0xc00}));
    // The state is cleared afterwards, so a later action on this item does not inherit the erasing
    // bits.
    EXPECT_EQ(text->getActionState(), 0u);
}

TEST_F(TextLayer, TheLayerQueryTakesTheLayersVersionAndDropsTheTemplateContextInMemoryOnly)
{
    // Only the first tag carries a context, so the checks can tell a dropped context from one that
    // was never there.
    story->append(L"[[<KOVAREF A=\"t\" N=\"a\" C=\"5\" O=\"1\" OT=\"P\">x]]-[[<KOVAREF A=\"t\" N=\"b\" O=\"1\" OT=\"P\">y]]");
    details.clearContextOverride = true;
    // Built by hand because item() returns a plain TestTextItem, whose references do not record
    // what they are asked.
    QueryProbeItem text(new PageItemHelperDouble(store, frame.uid), new StoryTextHelper(story), nullptr);
    goxQueryHolder query;
    text.getLayerActionQuery(query, details, true);
    // The first tag has C="5" in the story but is asked with an empty C. Neither tag has a VO, so
    // V1 and 9 can only come from the layer details.
    EXPECT_EQ(QueryProbeRef::asked, (std::vector<std::wstring>{L"a C= VO=V1 VC=9", L"b C= VO=V1 VC=9"}));
    EXPECT_TRUE(text.isForTemplateSection());
    // The story still holds the 5: the context was dropped from the reference being asked, not
    // from the text.
    EXPECT_EQ(inStoryOrder(L"KOVAREF", L"C"), (std::vector<std::wstring>{L"5", L""}));
    EXPECT_EQ(inStoryOrder(L"KOVAREF", L"VO"), (std::vector<std::wstring>{L"", L""}));
}

TEST_F(TextLayer, RelinkingRewritesOnlySectionTagsMappedToAnotherID)
{
    // One tag for each case: a section mapped to another ID, one mapped to itself, the mapped ID
    // S1 on an object of another type, and a section the map does not know.
    story->append(L"[[<KOVAREF N=\"a\" O=\"S1\" OT=\"PublicationSection\">x]]"
                  L"[[<KOVAREF N=\"b\" O=\"S3\" OT=\"PublicationSection\">y]]"
                  L"[[<KOVAREF N=\"c\" O=\"S1\" OT=\"P\">z]]"
                  L"[[<KOVAREF N=\"d\" O=\"S4\" OT=\"PublicationSection\">w]]");
    const std::map<std::wstring, std::wstring> idMap = {{L"S1", L"S2"}, {L"S3", L"S3"}};
    item()->relinkDocument(idMap, {}, goxUpdateOptions());
    EXPECT_EQ(inStoryOrder(L"KOVAREF", L"O"), (std::vector<std::wstring>{L"S2", L"S3", L"S1", L"S4"}));
    // One rewritten tag gives one tagging call. S3, mapped to itself, causes no write.
    EXPECT_EQ(story->calls, (std::vector<std::string>{"updateTagging 0"}));
}

TEST_F(TextLayer, MountedVersionsComeFromVersionedTagsWithAVersion)
{
    story->append(L"[[<KOVAREF N=\"a\" VO=\"V5\" C=\"1\" W=\"Main\">x]][[<KOVAREF N=\"b\">y]]");
    goxLayerMap map;
    CachedLog log;
    item()->getMountedLayerVersionData(map);
    ASSERT_EQ(map.count(L"Layer"), 1u);
    EXPECT_EQ(map[L"Layer"].versionObjectID, L"V5");
    // The tag without a version adds nothing to the map; it is logged with the frame's layer name
    // and the tag's own text.
    EXPECT_EQ(log.count("reference skipped - invalid Layer/<KOVAREF N=\"b\" />"), 1u);
}

TEST_F(TextLayer, TwoTransformationsOfOneAttributeAreTwoPairsAndOnlyListedOnesAreRemoved)
{
    // Without a login no transformation is valid; tags without one always are.
    goxDBInterface::it()->clearUserDetailForTesting();
    story->append(L"[[<KOVAREF N=\"a\" A=\"t\" TN=\"x1\">x]][[<KOVAREF N=\"b\" A=\"t\" TN=\"x2\">y]]"
                  L"[[<KOVAREF N=\"c\" A=\"u\">z]]");
    std::set<AttributeTransformation> found;
    auto real = item();
    real->standIns = false;
    real->findInvalidTransformations(found);
    // Attribute and transformation name together form the key, so two tags of attribute "t" give
    // two entries. The third tag has no TN and gives none.
    EXPECT_EQ(found, (std::set<AttributeTransformation>{{L"t", L"x1"}, {L"t", L"x2"}}));

    EXPECT_TRUE(real->removeAttributeTransformations({{L"t", L"x2"}}));
    // Both parts of the pair must match: the first tag shares the attribute "t" but keeps x1. The
    // third entry is empty because that tag never had a TN.
    EXPECT_EQ(inStoryOrder(L"KOVAREF", L"TN"), (std::vector<std::wstring>{L"x1", L"", L""}));
    // Without a text helper there is nothing to remove, and the answer is still true.
    EXPECT_TRUE(goxPageItemText().removeAttributeTransformations({{L"t", L"x1"}}));
}

}  // namespace goxPageItemTextLayerTest
