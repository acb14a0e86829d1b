// The attribute group "KOVAGROUP" and its parts "KOVAAGOBJ": expansion of a group written as
// text, updates that keep the parts in step with the group's attributes, groups without values,
// and how a part rewrites the tags inside it. Over a story double with values in the caches; what
// expanding and updating write also over a host story.
#include <gtest/gtest.h>

#include "TagValues.h"
#include "goxAttributeGroupAttributeRef.h"
#include "goxAttributeGroupRef.h"
#include "goxPageFactory.h"
#include "goxQueryHolder.h"
#include "goxTextRef.h"
#include "support/CachedLog.h"
#include "support/HostStory.h"

namespace goxAttributeGroupRefTest {

using kovatest::Story;
using kovatest::StoryKind;
using kovatest::element;
using kovatest::TagValues;

namespace {

const std::wstring GROUP_OPEN = L"<KOVAGROUP AG=\"grp\" C=\"1\" O=\"P1\" OT=\"Product\" RS=\", \">";
const std::wstring VALUE_TAG = L"<KOVAREF A=\"varlo.pseudoAttrValue\" C=\"1\"/>";

// Over the story double (Base a plain test), or over the story of the test's parameter.
template <class Base>
class AttributeGroupBase : public Base, public kovatest::TagFixture {
protected:
    AttributeGroupBase() : TagFixture(storyUnderTest()) {}
    std::unique_ptr<kovatest::StoryUnderTest> storyUnderTest()
    {
        if constexpr (std::is_base_of_v<::testing::WithParamInterface<StoryKind>, Base>)
            return kovatest::storyOfKind(this->GetParam());
        else
            return nullptr;
    }
    // The story "x" + a literal group with the template + "y", processed with the attributes.
    void expand(const std::vector<std::wstring>& ids, const std::wstring& templ = VALUE_TAG)
    {
        TagValues::group(L"P1", L"grp", ids);
        subject->set(L"x" + GROUP_OPEN + templ + L"</KOVAGROUP>y");
        processAll();
    }
    // Processes the story again after the group changed to these attributes, as an attribute
    // group update (forced or not).
    void update(const std::vector<std::wstring>& ids, bool forced = false)
    {
        TagValues::clear();
        TagValues::group(L"P1", L"grp", ids);
        goxUpdateCounts::it()->reset();
        options = goxUpdateOptions::everything(forced);
        auto updating = item(0, &options);
        updating->standIns = false;
        processAll(updating.get());
    }
    // The attributes of the parts, in story order.
    std::vector<std::wstring> parts() const
    {
        std::vector<std::wstring> out;
        for (const kovatest::StoryUnderTest::Marked& m : subject->elements())
            if (m.element.getElementName() == L"KOVAAGOBJ")
                out.push_back(m.element.getAttrValue(L"A"));
        return out;
    }
    int32_t groupCount() const { return goxUpdateCounts::it()->attributeGroupCount; }

    goxUpdateOptions options;
};

class AttributeGroup : public AttributeGroupBase<::testing::Test> {};
class AttributeGroupStory : public AttributeGroupBase<::testing::TestWithParam<StoryKind>> {};

TEST_P(AttributeGroupStory, ALiteralGroupExpandsIntoOnePartPerAttribute)
{
    expand({L"a", L"b", L"c"});
    EXPECT_EQ(subject->plain(), L"xa-value, b-value, c-valuey");
    EXPECT_EQ(parts(), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    // Every part's value tag shows the part's attribute of the group's object.
    size_t values = 0;
    const std::vector<kovatest::StoryUnderTest::Marked> elements = subject->elements();
    for (const kovatest::StoryUnderTest::Marked& e : elements)
        if (e.element.getElementName() == L"KOVAREF") {
            ++values;
            EXPECT_EQ(e.element.getAttrValue(L"O"), L"P1");
            EXPECT_EQ(e.element.getAttrValue(L"PV"), e.element.getAttrValue(L"A") + L"-value");
        }
    EXPECT_EQ(values, 3u);
    // The group is one marked range from behind "x" to before "y".
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements[0].start, 1);
    EXPECT_EQ(elements[0].element.getElementName(), L"KOVAGROUP");
    EXPECT_EQ(elements[0].end, subject->length() - 2);
}

TEST_P(AttributeGroupStory, TemplatesWithoutTagsAndWithoutSeparator)
{
    // Plain text: a value tag goes in front of it (it names no context: the values are there too).
    TagValues::group(L"P1", L"grp", {L"a", L"b"}, L"");
    expand({L"a", L"b"}, L" cm; ");
    EXPECT_EQ(subject->plain(), L"xa-value cm; , b-value cm; y");
    // No separator.
    TagValues::clear();
    TagValues::group(L"P1", L"grp", {L"a", L"b"});
    subject->set(L"x<KOVAGROUP AG=\"grp\" C=\"1\" O=\"P1\" OT=\"Product\">" + VALUE_TAG + L"</KOVAGROUP>y");
    processAll();
    EXPECT_EQ(subject->plain(), L"xa-valueb-valuey");
}

TEST_F(AttributeGroup, ARefusedEditLeavesTheLiteralGroupAsItWas)
{
    for (const char* refused : {"duplicateText", "markRange"}) {
        TagValues::clear();
        TagValues::group(L"P1", L"grp", {L"a", L"b"});
        *story = Story(L"x" + GROUP_OPEN + VALUE_TAG + L"</KOVAGROUP>y");
        const std::wstring before = story->text;
        story->failing = {refused};
        kovatest::CachedLog log;
        processAll();
        EXPECT_EQ(story->text, before) << refused;
        EXPECT_TRUE(story->elements.empty()) << refused;
        EXPECT_EQ(log.count("refused"), 1u) << refused;
    }
}

TEST_P(AttributeGroupStory, UpdatesReuseRemoveAndAddParts)
{
    struct Case {
        std::vector<std::wstring> before, after;
        bool forced;
        std::wstring text;
        std::vector<std::wstring> parts;
        int32_t counted;
    };
    const Case cases[] = {
        // x is gone: it takes b; nothing deleted or added.
        {{L"a", L"x", L"c"}, {L"a", L"b", L"c"}, false, L"xa-value, b-value, c-valuey", {L"a", L"b", L"c"}, 1},
        // x and y go with the separators before them.
        {{L"a", L"x", L"y"}, {L"a"}, false, L"xa-valuey", {L"a"}, 2},
        // Copies of the first part for b, then c.
        {{L"a"}, {L"a", L"b", L"c"}, false, L"xa-value, b-value, c-valuey", {L"a", L"b", L"c"}, 2},
        {{L"a"}, {L"b", L"c"}, false, L"xb-value, c-valuey", {L"b", L"c"}, 2},
        // Forced: every part is reused, in order (it used to give c, b, a).
        {{L"a", L"b", L"c"}, {L"a", L"b", L"c"}, true, L"xa-value, b-value, c-valuey", {L"a", L"b", L"c"}, 3},
        {{L"a", L"b", L"c"}, {L"c", L"a"}, true, L"xc-value, a-valuey", {L"c", L"a"}, 3},
        // A spare first part goes with the separator behind it (a blank used to stay).
        {{L"x", L"b", L"c"}, {L"b", L"c"}, false, L"xb-value, c-valuey", {L"b", L"c"}, 1},
        {{L"x", L"y", L"c"}, {L"c"}, false, L"xc-valuey", {L"c"}, 2},
    };
    for (const Case& c : cases) {
        // New parts are copies of the first, tags and all, over both stories.
        TagValues::clear();
        expand(c.before);
        update(c.after, c.forced);
        EXPECT_EQ(subject->plain(), c.text) << c.text;
        EXPECT_EQ(parts(), c.parts) << c.text;
        EXPECT_EQ(groupCount(), c.counted) << c.text;
    }
}

TEST_P(AttributeGroupStory, ProcessingWithoutAnUpdateRefreshesThePartsAsTheyStand)
{
    expand({L"a", L"b"});
    TagValues::clear();
    TagValues::set(L"P1", L"a", {L"a-value"});
    TagValues::set(L"P1", L"b", {L"B!"});
    TagValues::group(L"P1", L"grp", {L"a", L"b", L"c"}, L"1", false);
    processAll();
    EXPECT_EQ(subject->plain(), L"xa-value, B!y");
}

TEST_F(AttributeGroup, NoValues)
{
    // A literal group stays as it is.
    *story = Story(L"x" + GROUP_OPEN + VALUE_TAG + L"</KOVAGROUP>y");
    const std::wstring literal = story->text;
    processAll();
    EXPECT_EQ(story->text, literal);

    // An expanded group without values and without a delete range becomes literal text again.
    expand({L"a"});
    TagValues::clear();
    TagValues::group(L"P1", L"grp", {});
    processAll();
    EXPECT_TRUE(story->elements.empty());
    const std::wstring open = L"x<KOVAGROUP AG=\"grp\" C=\"1\" O=\"P1\" OT=\"Product\" RS=\", \" >";
    EXPECT_EQ(story->text.substr(0, open.size()), open);
    EXPECT_EQ(story->text.substr(story->length() - 13), L"</KOVAGROUP>y");

    // With a delete range it leaves with its surroundings, and comes back expanded.
    TagValues::clear();
    *story = Story(L"xx<KOVAGROUP AG=\"grp\" C=\"1\" DA=\"1\" DB=\"1\" O=\"P1\" OT=\"Product\" RS=\", \">" + VALUE_TAG +
                   L"</KOVAGROUP>yy");
    TagValues::group(L"P1", L"grp", {L"a", L"b"});
    processAll();
    ASSERT_EQ(plain(), L"xxa-value, b-valueyy");
    TagValues::clear();
    TagValues::group(L"P1", L"grp", {});
    processAll();
    EXPECT_EQ(plain(), L"xy");
    // Still without values it stays hidden as it is (it used to take a character on each side
    // with every update).
    const std::wstring saved = story->elements.at(0).element.getAttrValue(L"DELT");
    processAll();
    EXPECT_EQ(plain(), L"xy");
    EXPECT_EQ(story->elements.at(0).element.getAttrValue(L"DELT"), saved);
    TagValues::group(L"P1", L"grp", {L"c"});
    processAll();
    EXPECT_EQ(plain(), L"xxc-valueyy");
}

TEST_F(AttributeGroup, ValuesThatCannotBeFetchedLeaveTheGroupAsItIs)
{
    // The test process is not logged in: a group whose values are not at hand cannot be asked
    // for, which is no group without values.
    expand({L"a", L"b"});
    const std::wstring expanded = story->text;
    TagValues::clear();
    processAll();
    EXPECT_EQ(story->text, expanded);
    EXPECT_EQ(groupCount(), 0);
}

TEST_F(AttributeGroup, NestedAttributesAreRecordedForQueriesAndUpdateData)
{
    TagValues::group(L"P1", L"grp", {L"a"});
    story->append(L"x" + GROUP_OPEN + VALUE_TAG +
                  L"<KOVAREF A=\"name\" C=\"1\" O=\"attr.w\" OT=\"Attribute\"/><KOVAREF C=\"1\"/></KOVAGROUP>");
    goxKOVATextIteratorPtr it = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
    ASSERT_NE(it->next(), 0);
    goxAttributeGroupRef group(*it, nullptr);
    group.readMetaAttributes(it, text.get());
    const std::set<goxAttribID> meta{TagValues::attribute(L"name"), TagValues::attribute(L"varlo.pseudoAttrValue")};
    EXPECT_EQ(group.getMetaAttribIDs(), meta);
    EXPECT_EQ(group.getValueAttribIDs(), std::set<goxAttribID>{TagValues::attribute(L"varlo.pseudoAttrValue")});
    // A second walk refills the one set and adds to the other.
    story->erase(story->text.find(L"<KOVAREF A=\"name\""), story->text.find(L"<KOVAREF C="));
    story->insert(story->text.find(L"<KOVAREF A=\"varlo"), L"<KOVAREF A=\"z\" C=\"1\"/>");
    it = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
    ASSERT_NE(it->next(), 0);
    goxAttributeGroupRef again(*it, nullptr);
    group.readMetaAttributes(it, text.get());
    EXPECT_EQ(group.getMetaAttribIDs(),
              (std::set<goxAttribID>{TagValues::attribute(L"z"), TagValues::attribute(L"varlo.pseudoAttrValue")}));
    EXPECT_EQ(group.getValueAttribIDs().size(), 2u);
}

TEST_F(AttributeGroup, PartsOfAGivenAttributeAreProcessedWithoutCountingInsideAnOuterSuspension)
{
    expand({L"a"});
    TagValues::group(L"P1", L"grp", {L"b"});
    goxAttributeGroupRef group(element(GROUP_OPEN), nullptr);
    goxKOVATextIteratorPtr it = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
    goxUpdateCounts::it()->reset();
    {
        const goxUpdateCounts::Suspension outer;
        group.setAttribOnRange(it, 2, story->length() - 2, *text, L"b");
        // Counting stays suspended until the outer suspension ends (it used to be switched on).
        EXPECT_TRUE(goxUpdateCounts::it()->suspended);
    }
    EXPECT_FALSE(goxUpdateCounts::it()->suspended);
    EXPECT_EQ(parts(), std::vector<std::wstring>{L"b"});
    EXPECT_EQ(plain(), L"xb-valuey");
    EXPECT_EQ(goxUpdateCounts::it()->textCount, 0);
}

TEST_F(AttributeGroup, SimpleOperations)
{
    goxAttributeGroupRef group(element(L"<KOVAGROUP AG=\"grp\">"), nullptr);
    EXPECT_EQ(group.getTag(), L"<KOVAGROUP AG=\"grp\" ></KOVAGROUP>");
    EXPECT_TRUE(group.isValid());
    EXPECT_FALSE(goxAttributeGroupRef(element(L"<KOVAGROUP C=\"1\" O=\"P\" OT=\"T\" VO=\"V\">"), nullptr).isValid());
    EXPECT_FALSE(group.setObjectInfo(goxKOVAObjectRef(L"P1", L"")));
    EXPECT_TRUE(group.setObjectInfo(goxKOVAObjectRef(L"P1", L"Product")));
    EXPECT_FALSE(group.setObjectInfo(goxKOVAObjectRef(L"P1", L"Product")));
    goxPlaceData place;
    place.appendItem(goxKOVAObjectRef(L"P1", L"Product"), TagValues::attribute(L"grp"), goxPlaceData::AttributeGroup);
    const goxAttributeGroupRef placed(place, nullptr);
    EXPECT_FALSE(placed.hasAttrKey(L"RS"));
    EXPECT_EQ(const_cast<goxAttributeGroupRef&>(placed).getAsGoxPlaceData().getRepeatSeparator(), L"");
    // Without "AG" the value is left alone; without an object it is emptied.
    goxAttributeGroupValue value;
    value.values.resize(2);
    goxAttributeGroupRef(element(L"<KOVAGROUP O=\"P1\" OT=\"Product\">"), nullptr).getValue(value, nullptr);
    EXPECT_EQ(value.values.size(), 2u);
    goxAttributeGroupRef(element(L"<KOVAGROUP AG=\"grp\">"), nullptr).getValue(value, nullptr);
    EXPECT_TRUE(value.values.empty());
}

TEST(AttributeGroupPart, RewritesTheTagsThatAskThroughIt)
{
    struct Case {
        const wchar_t* nested;  // keys of the nested tag
        bool result;
        const wchar_t* attribute;  // its "A" afterwards
        const wchar_t* object;     // its "O" and "OT" afterwards
    };
    const Case cases[] = {
        {L"A=\"varlo.pseudoAttrValue\"", true, L"X", L"P/Product"},
        {L"", true, L"X", L"P/Product"},
        {L"A=\"Y\"", true, L"Y", L"X/Attribute"},
        {L"A=\"Y\" O=\"Z\" OT=\"Attribute\"", true, L"Y", L"X/Attribute"},
        {L"A=\"X\" O=\"P\" OT=\"Product\"", false, L"X", L"P/Product"},
    };
    goxAttributeGroupAttributeRef part(goxKOVAObjectRef(L"P", L"Product"), TagValues::attribute(L"X"), nullptr);
    for (const Case& c : cases) {
        goxTextRef nested(element(L"<KOVAREF " + std::wstring(c.nested) + L">"), &part);
        goxPageItemText item;
        EXPECT_EQ(part.performAction(&item, &nested, false), c.result) << c.nested;
        EXPECT_EQ(nested.getAttrValue(L"A"), c.attribute) << c.nested;
        EXPECT_EQ(nested.getAttrValue(L"O") + L"/" + nested.getAttrValue(L"OT"), c.object) << c.nested;
    }
    // A part's own object: an attribute object is never replaced.
    goxAttributeGroupAttributeRef ofAttribute(element(L"<KOVAAGOBJ A=\"X\" O=\"Q\" OT=\"Attribute\">"), nullptr);
    EXPECT_FALSE(ofAttribute.setObjectInfo(goxKOVAObjectRef(L"P", L"Product")));
    EXPECT_EQ(ofAttribute.getAttrValue(L"O"), L"Q");
    // A part without object processing itself takes its attribute's object.
    goxAttributeGroupAttributeRef bare(element(L"<KOVAAGOBJ A=\"X\">"), nullptr);
    goxPageItemText item;
    EXPECT_TRUE(bare.performAction(&item, &bare, false));
    EXPECT_EQ(bare.getObjectRef(), goxKOVAObjectRef(L"X", L"Attribute"));
    EXPECT_FALSE(bare.setObjectInfo(goxAttribID()));
    EXPECT_TRUE(bare.setObjectInfo(TagValues::attribute(L"X")));
    goxAttributeGroupAttributeRef empty(element(L"<KOVAAGOBJ>"), nullptr);
    EXPECT_EQ(empty.getTag(), L"<KOVAAGOBJ >");
    EXPECT_TRUE(empty.isValid());
    EXPECT_EQ(bare.getTag(), L"<KOVAAGOBJ A=\"X\" O=\"X\" OT=\"Attribute\" >");
}

TEST_F(AttributeGroup, APartFoundAsTextIsReportedAndMarked)
{
    TagValues::set(L"P1", L"a", {L"A!"});
    story->append(L"x<KOVAAGOBJ A=\"a\" O=\"P1\" OT=\"Product\">(" + VALUE_TAG + L")</KOVAAGOBJ>y");
    kovatest::CachedLog log;
    processAll();
    EXPECT_EQ(log.count("goxAttributeGroupAttributeRef should be in ref form"), 1u);
    EXPECT_EQ(plain(), L"x(A!)y");
    EXPECT_EQ(parts(), std::vector<std::wstring>{L"a"});
    const Story::Element* part = story->elementAt(1);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(story->read(part->start + 1, part->end, false), L"(A!)");
}

INSTANTIATE_TEST_SUITE_P(Stories, AttributeGroupStory, ::testing::Values(StoryKind::Double, StoryKind::Host),
                         ::testing::PrintToStringParamName());

}  // namespace

} // namespace goxAttributeGroupRefTest
