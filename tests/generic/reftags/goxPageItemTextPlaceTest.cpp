// Placing into a text frame: items in list order, tag-only items, wrapping a range in a tag,
// copying applied content from another frame, replacing a selection, the action state for
// placing and splitting a frame into a new linked part, over the story double; what placing
// writes also over a host story.
#include <gtest/gtest.h>

#include <algorithm>

#include "TagValues.h"
#include "goxCondRef.h"
#include "goxPageFactory.h"
#include "goxRepeatRef.h"
#include "goxTextRef.h"
#include "support/HostStory.h"

namespace goxPageItemTextPlaceTest {

using namespace kovatest;

goxPlaceData placeData(std::vector<std::pair<std::wstring, std::wstring>> items,
                       goxPlaceData::TextType type = goxPlaceData::AttributeText)
{
    goxPlaceData data;
    data.init(goxContextID(L"1"));
    for (const auto& [object, attribute] : items)
        data.appendItem(object.empty() ? goxKOVAObjectRef() : goxKOVAObjectRef(object, L"Product"),
                        TagValues::attribute(attribute), type);
    return data;
}

class TextPlace : public ::testing::Test, public TagFixture {
protected:
};

// Over the story double and over a host story.
class TextPlaceStory : public ::testing::TestWithParam<StoryKind>, public TagFixture {
protected:
    TextPlaceStory() : TagFixture(storyOfKind(GetParam())) {}
};

TEST_P(TextPlaceStory, ItemsArePlacedInListOrderAtTheInsertionPoint)
{
    subject->set(L"Name: ");
    TagValues::set(L"P100", L"attr.a", {L"A1"});
    TagValues::set(L"P100", L"attr.b", {L"B1"});
    TagValues::set(L"P100", L"attr.c", {L"C1"});
    goxPlaceData data = placeData({{L"P100", L"attr.a"}, {L"P100", L"attr.b"}, {L"P100", L"attr.c"}});
    data.addVersionObjectID(L"V-7");
    data.setDestLocation(goxLocation(390, 390));  // below the text of the host's frame: its end
    EXPECT_EQ(text->place(data), 1);
    EXPECT_EQ(subject->plain(), L"Name: A1B1C1");
    EXPECT_EQ(subject->shown(), L"Name: [[<KOVAREF A=\"attr.a\" C=\"1\" O=\"P100\" OT=\"Product\" PV=\"A1\" >A1]]"
                                L"[[<KOVAREF A=\"attr.b\" C=\"1\" O=\"P100\" OT=\"Product\" PV=\"B1\" >B1]]"
                                L"[[<KOVAREF A=\"attr.c\" C=\"1\" O=\"P100\" OT=\"Product\" PV=\"C1\" >C1]]");
    ASSERT_EQ(subject->elements().size(), 3u);
    EXPECT_TRUE(frame.data().appliedVersions.count(L"V-7"));
    EXPECT_EQ(text->getActionState(), 0u);
}

// A point inside a placed value places behind the value, never inside it; a point at its start or
// behind it places there.
TEST_F(TextPlace, APointInsideAPlacedValuePlacesBehindIt)
{
    TagValues::set(L"P100", L"attr.a", {L"A1"});
    TagValues::set(L"P100", L"attr.b", {L"B1"});
    const std::pair<long, const wchar_t*> cases[] = {
        {4, L"abA1B1cd"},  // inside "A1": behind its closing marker
        {3, L"abA1B1cd"},
        {2, L"abB1A1cd"},  // on its opening marker: before it
        {6, L"abA1B1cd"},
        {7, L"abA1cB1d"},
    };
    for (const auto& [point, plain_] : cases) {
        subject->set(L"ab[[<KOVAREF A=\"attr.a\" C=\"1\" O=\"P100\" OT=\"Product\" PV=\"A1\">A1]]cd");
        story->insertPos = point;
        goxPlaceData data = placeData({{L"P100", L"attr.b"}});
        EXPECT_EQ(text->place(data), 1) << point;
        EXPECT_EQ(plain(), plain_) << point;
        // Two marked values, neither inside the other.
        std::vector<std::pair<long, long>> ranges;
        for (const Story::Element& e : story->elements)
            ranges.emplace_back(e.start, e.end);
        std::sort(ranges.begin(), ranges.end());
        ASSERT_EQ(ranges.size(), 2u) << point;
        EXPECT_LT(ranges[0].second, ranges[1].first) << point;
    }
}

TEST_P(TextPlaceStory, AnItemWithoutObjectWritesOnlyItsTag)
{
    subject->set(L"x");
    goxPlaceData data = placeData({{L"", L"attr.a"}});
    data.setDestLocation(goxLocation(390, 390));
    EXPECT_EQ(text->place(data), 1);
    EXPECT_EQ(subject->raw(), L"x" + goxTextRef(data, nullptr).getTag());
    if (subject->isDouble()) {
        EXPECT_EQ(takeCalls(), std::vector<std::string>{"insertText 1 plain"});
    }
    EXPECT_EQ(frame.dataStores, 0);  // no version applied, nothing stored

    // Placing at a position processes the reference all the same: the fail text is shown.
    data.setAttrDefaultText(L"none");
    subject->set(L"");
    EXPECT_TRUE(text->place(data, 0));
    EXPECT_EQ(subject->plain(), L"none");
    ASSERT_EQ(subject->elements().size(), 1u);

    // Items that make no reference place nothing.
    goxPlaceData none = placeData({{L"P100", L"attr.a"}}, goxPlaceData::Object);
    none.tagType = goxPlaceData::None;
    EXPECT_EQ(text->place(none), 0);
}

TEST_P(TextPlaceStory, CreateTagWrapsTheRange)
{
    subject->set(L"0123456789abcdef");
    goxPlaceData data = placeData({{L"P100", L""}}, goxPlaceData::Object);
    data.repeatOptions.setFirstLineStyle(L"First");
    goxRepeatRef repeat(data, nullptr);
    const std::wstring open = repeat.getTag();
    const std::wstring close = repeat.getTagEnd();
    EXPECT_EQ(text->createTag(5, 10, goxPlaceData::Repeat, data), 1);
    EXPECT_EQ(subject->raw(), L"01234" + open + L"56789" + close + L"abcdef");
    if (subject->isDouble()) {
        EXPECT_EQ(takeCalls(), (std::vector<std::string>{"insertText 10 plain", "insertText 5 plain"}));
    }

    data.setRequireAll(true);
    subject->set(L"0123456789abcdef");
    EXPECT_EQ(text->createTag(5, 10, goxPlaceData::Condition, data), 1);
    EXPECT_EQ(subject->raw(), L"01234" + goxCondRef(data).getTag() + L"56789</KOVACOND>abcdef");
    EXPECT_NE(subject->raw().find(L"RA=\"1\""), std::wstring::npos);

    subject->set(L"0123456789");
    EXPECT_EQ(text->createTag(5, 10, goxPlaceData::None, data), 1);
    EXPECT_EQ(subject->raw(), L"0123456789");
}

TEST_F(TextPlace, CreateTagThatCannotWriteItsOpenTagLeavesNoCloseTag)
{
    // The close tag used to stay behind, and the answer was true.
    story->append(L"0123456789abcdef");
    goxPlaceData data = placeData({{L"P100", L""}}, goxPlaceData::Object);
    story->insertsLeft = 1;
    EXPECT_EQ(text->createTag(5, 10, goxPlaceData::Repeat, data), 0);
    EXPECT_EQ(story->text, L"0123456789abcdef");
    story->insertsLeft = 0;
    EXPECT_EQ(text->createTag(5, 10, goxPlaceData::Condition, data), 0);
    EXPECT_EQ(story->text, L"0123456789abcdef");
}

TEST_F(TextPlace, AppendAppliedContentCopiesTheSourceFramesContentAndProcessesIt)
{
    // The copied tags are processed with the frame's workspace (the main one).
    goxAttributeValue alpha;
    alpha.attribute = TagValues::attribute(L"attr.a");
    alpha.values = {L"Alpha"};
    goxObjectRetrievalInterface::it()->addToAttrCache(
        goxObjectRetrievalInterface::AttrAssetKey(goxContextID(L"1"), goxWorkspaceID(L"Main"),
                                                  goxKOVAObjectRef(L"P100", L"Product"), alpha.attribute, L"", L""),
        alpha);
    auto source = std::make_shared<Story>();
    source->append(L"skip|");
    source->append(L"<KOVAREF A=\"attr.a\" C=\"1\" O=\"P100\" OT=\"Product\"/> end");
    source->capacities = {5, LONG_MAX / 4};
    auto sourceItem = std::make_unique<TestTextItem>(new PageItemHelperDouble(store, frame.uid),
                                                     new StoryTextHelper(source, 1), nullptr);
    story->append(L"Here: ");
    struct Case {
        long start, end;
        std::wstring expected;
    };
    const Case cases[] = {
        {-1, -1, L"Here: Alpha end"},   // the source frame's first position to the story's end
        {500, -1, L"Here: Alpha end"},  // a start beyond the source story: the frame's first position
        {-1, 7, L"Here: Alpha end"},    // one of them negative: no range
    };
    for (const Case& c : cases) {
        story->text = StoryText(L"Here: ");
        story->elements.clear();
        EXPECT_EQ(text->appendAppliedContentFrom(sourceItem.get(), placeData({{L"P100", L"attr.a"}}), c.start, c.end),
                  1);
        EXPECT_EQ(plain(), c.expected) << c.start << " " << c.end;
        EXPECT_EQ(text->getActionState(), 0u);
    }
    // A range inside the source story: " end" only.
    story->text = StoryText(L"Here: ");
    story->elements.clear();
    EXPECT_EQ(text->appendAppliedContentFrom(sourceItem.get(), placeData({}), source->length() - 4, source->length()),
              1);
    EXPECT_EQ(plain(), L"Here:  end");
    // No source text: false without change.
    EXPECT_EQ(text->appendAppliedContentFrom(nullptr, placeData({}), -1, -1), 0);
    EXPECT_EQ(plain(), L"Here:  end");
    // A copy that does not arrive: false.
    source->failing.insert("copyRangeInto");
    EXPECT_EQ(text->appendAppliedContentFrom(sourceItem.get(), placeData({{L"P100", L"attr.a"}}), -1, -1), 0);
    EXPECT_EQ(plain(), L"Here:  end");
}

TEST_F(TextPlace, ActionStatesForPlacing)
{
    goxKOVAPageItemDataHolder data;
    data.templateContextID = goxContextID(L"4");
    data.workspaceID = goxWorkspaceID(L"Frame");
    data.masterVersionObjectID = L"V-1";
    frame.setData(data);
    goxPlaceData place = placeData({{L"P100", L"attr.a"}});
    text->setActionStates(place);
    EXPECT_EQ(text->getActionState(), 0x17u);
    EXPECT_EQ(text->fContextID, goxContextID(L"4"));
    EXPECT_EQ(text->fWorkspaceID, goxWorkspaceID(L"Frame"));
    EXPECT_EQ(text->fObjectRef, goxKOVAObjectRef(L"P100", L"Product"));
    EXPECT_EQ(text->fVersionObjectID, L"V-1");

    place.workspace = goxWorkspaceID(L"Own");
    place.dontUpdateValue = true;
    text->setActionStates(place);
    EXPECT_EQ(text->getActionState(), 0x1017u);
    EXPECT_EQ(text->fWorkspaceID, goxWorkspaceID(L"Own"));
    place.forceUpdate = true;
    text->setActionStates(place);
    EXPECT_EQ(text->getActionState(), 0x37u);
}

TEST_F(TextPlace, ReferencesMadeFromPlaceData)
{
    struct Case {
        int textType;
        goxPlaceData::TagType tagType;
        const wchar_t* name;
    };
    const Case cases[] = {
        {1, goxPlaceData::None, L"KOVAREF"},        {6, goxPlaceData::None, L"KOVAREF"},
        {8, goxPlaceData::Repeat, L"KOVAREF"},      {7, goxPlaceData::None, L"KOVAGROUP"},
        {0, goxPlaceData::Repeat, L"KOVAREPEAT"},   {5, goxPlaceData::Condition, L"KOVACOND"},
        {2, goxPlaceData::None, nullptr},            {4, static_cast<goxPlaceData::TagType>(3), nullptr},
    };
    for (const Case& c : cases) {
        goxPlaceData data = placeData({{L"P100", L"attr.a"}}, static_cast<goxPlaceData::TextType>(c.textType));
        data.tagType = c.tagType;
        std::unique_ptr<goxRef> reference = text->createRefFromPlaceData(data);
        if (!c.name) {
            EXPECT_EQ(reference, nullptr) << c.textType;
            continue;
        }
        ASSERT_NE(reference, nullptr) << c.textType;
        EXPECT_EQ(reference->getElementName(), c.name) << c.textType;
        EXPECT_EQ(reference->getParent(), nullptr);
    }
}

TEST_P(TextPlaceStory, ReplaceSelectionAndTextRanges)
{
    subject->set(L"ab[[<KOVAREF A=\"attr.a\" C=\"1\">old]]cd");
    EXPECT_TRUE(text->mutateToTextRange(-1, -1));
    EXPECT_TRUE(text->mutateToTextRange(3, 4));
    EXPECT_FALSE(text->mutateToTextRange(50, 60));  // beyond the story and no child takes it

    // Tag type "none" with other than one item changes nothing.
    goxPlaceData two = placeData({{L"", L"attr.b"}, {L"", L"attr.c"}});
    const std::wstring before = subject->shown();
    text->replaceSelection(3, 4, two);
    EXPECT_EQ(subject->shown(), before);

    // One item without object: the selected tag is rewritten with the new keys.
    goxPlaceData one = placeData({{L"", L"attr.b"}});
    text->replaceSelection(3, 4, one);
    EXPECT_NE(subject->raw().find(L"A=\"attr.b\""), std::wstring::npos);
}

TEST_F(TextPlace, SplitHandsThePendingPlacementToTheNewPart)
{
    story->append(L"0123456789");
    story->capacities = {4};
    text->setProcessToIndex(4);
    text->setActionState(0x17);
    text->fContextID = goxContextID(L"3");
    text->fObjectRef = goxKOVAObjectRef(L"P100", L"Product");
    text->fForTemplateSection = true;
    text->fContinuingRef = std::make_unique<goxTextRef>(nullptr);
    goxRef* pending = text->getContinuingRef();
    goxKOVAPageItemDataHolder data;
    data.noteID = L"note";
    frame.setData(data);

    std::unique_ptr<goxPageItem> part = text->split(60);
    auto* next = dynamic_cast<goxPageItemText*>(part.get());
    ASSERT_NE(next, nullptr);
    EXPECT_DOUBLE_EQ(frame.b, 60);
    EXPECT_EQ(next->getContinuingRef(), pending);
    EXPECT_EQ(text->getContinuingRef(), nullptr);
    EXPECT_EQ(next->getProcessToIndex(), 4);
    EXPECT_EQ(next->getActionState(), 0x17u);
    EXPECT_TRUE(next->isForTemplateSection());
    EXPECT_EQ(next->getKOVAPageItemData().noteID, L"note");
    // The new part shows the story from where this frame ends.
    long first = 0, last = 0, storyLast = 0;
    next->getPageItemTextHelper()->getTextRange(first, last, storyLast, nullptr, nullptr);
    EXPECT_EQ(first, 4);

    // A host that makes no part: the frame gets its bottom back.
    story->failing.insert("createSplitPart");
    frame.b = 100;
    EXPECT_EQ(text->split(50), nullptr);
    EXPECT_DOUBLE_EQ(frame.b, 100);
}

TEST_F(TextPlace, SplitOfASourceReferenceFrameIsTheBaseSplit)
{
    goxKOVAPageItemDataHolder data;
    data.attribID.setSourceRef(goxAttribID::SourceRefID(L"Children"), L"");
    frame.setData(data);
    std::unique_ptr<goxPageItem> part = text->split(50);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(dynamic_cast<goxPageItemText*>(part.get()), nullptr);  // the page item the store makes
    EXPECT_DOUBLE_EQ(frame.b, 100);
    EXPECT_TRUE(takeCalls().empty());
}

INSTANTIATE_TEST_SUITE_P(Stories, TextPlaceStory, ::testing::Values(StoryKind::Double, StoryKind::Host),
                         ::testing::PrintToStringParamName());

}  // namespace goxPageItemTextPlaceTest
