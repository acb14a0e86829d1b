// The reference base (delete ranges, hiding and restoring, text conversions, the nested walk)
// and the conditional reference, each case over the story double and over a host story.
#include <gtest/gtest.h>

#include "RefTestSupport.h"
#include "goxFrameUpdateDataManipulator.h"
#include "goxPageFactory.h"
#include "goxQueryHolder.h"
#include "support/CachedLog.h"
#include "support/HostStory.h"

namespace goxRefTest {

using kovatest::CountingCondRef;
using kovatest::StoryKind;
using kovatest::element;
using kovatest::ValueRef;

namespace {

class RefBase : public ::testing::TestWithParam<StoryKind>, public kovatest::StoryFixture {
protected:
    RefBase() : StoryFixture(kovatest::storyOfKind(GetParam())) {}

    // An iterator over the story standing on its first tag.
    goxKOVATextIteratorPtr atFirstTag()
    {
        goxKOVATextIteratorPtr it = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
        EXPECT_NE(it->next(), 0);
        return it;
    }
    std::unique_ptr<goxRef> refAt(const goxKOVATextIteratorPtr& it)
    {
        bool skip = false;
        return text->getRefHandler(it, skip, nullptr);
    }
    // Processes the story's first tag.
    std::unique_ptr<goxRef> processFirst()
    {
        goxKOVATextIteratorPtr it = atFirstTag();
        std::unique_ptr<goxRef> ref = refAt(it);
        ref->process(it, text.get(), false);
        return ref;
    }
    std::wstring deleted(size_t index = 0) const { return subject->attribute(index, L"DELT"); }
    size_t marked() const { return subject->elements().size(); }

    std::unique_ptr<kovatest::TestTextItem> text = item();
};

TEST(RefConversions, RepeatTextEscapesAndGoxText)
{
    goxCondRef ref(element(L"<KOVACOND>"), nullptr);
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"a\\nb", L"a\rb"}, {L"a\\rb", L"a\rb"}, {L"\\t", L"\t"}, {L"\\x\\\\", L"x\\"},
        {L"end\\", L"end"},  {L"n r t", L"n r t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ref.getConvertedRepeatText(c.first), c.second) << c.first;
    EXPECT_EQ(goxRef::getTextForGOX(L"a<b>c\\"), L"a\\<b\\>c\\");
}

TEST_P(RefBase, TheDeleteRangeIsBoundedByWhatTheIteratorAllows)
{
    struct Case {
        const wchar_t* keys;
        bool result;
        long before, after;  // characters taken before and after the tag
    };
    // One character before the tag, three after it.
    const Case cases[] = {
        {L"DB=\"2\"", true, 1, 0},          // only one character before
        {L"DA=\"2\"", true, 0, 2},          // only after
        {L"DB=\"1\" DA=\"9\"", true, 1, 3},  // all three after
        {L"", false, 0, 0},                  // outputs untouched
        {L"DB=\"-4\"", false, 0, 0},       // a negative count removes nothing
    };
    for (const Case& c : cases) {
        subject->set(L"a<KOVACOND " + std::wstring(c.keys) + L">x</KOVACOND>xyz");
        goxKOVATextIteratorPtr it = atFirstTag();
        const long tagEnd = it->getEndLocation();
        std::unique_ptr<goxRef> ref = refAt(it);
        long start = -5, end = -5;
        EXPECT_EQ(ref->getDeleteRange(it, start, end), c.result) << c.keys;
        if (c.result) {
            EXPECT_EQ(start, 1 - c.before) << c.keys;
            EXPECT_EQ(end, tagEnd + c.after) << c.keys;
            EXPECT_EQ(it->getEndLocation(), tagEnd) << c.keys;
        } else {
            EXPECT_EQ(start, -5) << c.keys;
            EXPECT_EQ(end, -5) << c.keys;
        }
    }
}

TEST_P(RefBase, AVersionedReferenceHidesExactlyItsRange)
{
    subject->set(L"ab[[<KOVAREF DB=\"1\" DA=\"1\">val]]cd");
    goxKOVATextIteratorPtr it = atFirstTag();
    std::unique_ptr<goxRef> ref = refAt(it);
    EXPECT_FALSE(ref->handleDeleteAction(it->getLocation(), it, nullptr));
    ref->setHasValue(true);
    EXPECT_FALSE(ref->handleDeleteAction(it->getLocation(), it, text->getPageItemTextHelper()));
    ref->setHasValue(false);
    ASSERT_TRUE(ref->handleDeleteAction(it->getLocation(), it, text->getPageItemTextHelper()));
    EXPECT_EQ(ref->getTextDeleted(), L"bvalc");
    EXPECT_EQ(subject->raw(), std::wstring(L"a") + kovatest::kMarker + kovatest::kMarker + L"d");
    ASSERT_EQ(marked(), 1u);
    EXPECT_EQ(deleted(), L"bvalc");
    // Hidden already: true, and nothing changes.
    const size_t edits = subject->edits();
    EXPECT_TRUE(ref->handleDeleteAction(1, it, text->getPageItemTextHelper()));
    EXPECT_EQ(subject->edits(), edits);
}

TEST_P(RefBase, AFailTextOrNoCountsKeepTheRange)
{
    for (const wchar_t* tag : {L"a[[<KOVAREF DB=\"1\" TF=\"-\">v]]", L"a[[<KOVAREF>v]]"}) {
        subject->set(tag);
        goxKOVATextIteratorPtr it = atFirstTag();
        EXPECT_FALSE(refAt(it)->handleDeleteAction(it->getLocation(), it, text->getPageItemTextHelper())) << tag;
        EXPECT_EQ(subject->edits(), 0u) << tag;
    }
}

TEST_P(RefBase, RestoringNothingTouchesNothingAndARangeNeedsAnItem)
{
    subject->set(L"[[<KOVAREF>v]]");
    goxKOVATextIteratorPtr it = atFirstTag();
    std::unique_ptr<goxRef> ref = refAt(it);
    EXPECT_FALSE(ref->replaceDeletedContent(0, it, text.get(), true));
    EXPECT_EQ(subject->edits(), 0u);
    EXPECT_EQ(it->getEndLocation(), 3);

    kovatest::CachedLog log;
    EXPECT_FALSE(ref->processRange(0, 3, nullptr));
    EXPECT_EQ(log.count("goxRef::processRange - invalid argument(s)"), 1u);
}

TEST_P(RefBase, NestedReferencesAreDispatchedByTheTopLevelReference)
{
    // A condition inside a condition inside a condition, and a value inside the innermost.
    subject->set(L"[[<KOVACOND N=\"1\">[[<KOVACOND N=\"2\">[[<KOVACOND N=\"3\">[[<KOVAREF V=\"x\">x]]]]]]]]");
    goxKOVATextIteratorPtr it = atFirstTag();
    std::unique_ptr<goxRef> top = refAt(it);
    CountingCondRef::dispatched = 0;
    ValueRef::queried = 0;
    goxQueryHolder query;
    top->addDBQueryTo(query, it, text.get(), false);
    // The top: 1; the middle: once; the inner: during the middle's walk and when the top
    // dispatches the middle; the value: once under each of those three walks... of the inner,
    // and once more for each walk of the middle.
    EXPECT_EQ(CountingCondRef::dispatched, 1 + 1 + 2);
    EXPECT_EQ(ValueRef::queried, 4);

    // A tag with no content makes no walker (the double counts them).
    subject->set(L"[[<KOVACOND>]]");
    it = atFirstTag();
    top = refAt(it);
    const int before = story->iteratorsCreated;
    CountingCondRef::dispatched = 0;
    top->addDBQueryTo(query, it, text.get(), false);
    EXPECT_EQ(story->iteratorsCreated, before);
    EXPECT_EQ(CountingCondRef::dispatched, 1);
}

// ---- the conditional reference ----

class CondRef : public RefBase {};

TEST_P(CondRef, TheContentDecidesWhetherTheConditionShows)
{
    struct Case {
        const wchar_t* content;
        bool requireAll;
        bool shown;
    };
    const Case cases[] = {
        {L"[[<KOVAREF>a]][[<KOVAREF>b]]", false, false},
        {L"[[<KOVAREF>a]][[<KOVAREF V=\"b\">b]]", false, true},
        {L"[[<KOVAREF V=\"a\">a]][[<KOVAREF>b]]", true, false},
        {L"[[<KOVAREF V=\"a\">a]][[<KOVAREF V=\"b\">b]]", true, true},
        // A tag that yields no reference and is not skipped fails a require-all condition.
        {L"[[<KOVAREF V=\"a\">a]][[<KOVAZZZ>b]]", true, false},
        {L"plain", true, true},
        {L"plain", false, false},
    };
    for (const Case& c : cases) {
        const std::wstring open = c.requireAll ? L"<KOVACOND RA=\"1\">" : L"<KOVACOND>";
        subject->set(L"<" + open.substr(1) + c.content + L"</KOVACOND>");
        std::unique_ptr<goxRef> ref = processFirst();
        EXPECT_EQ(ref->hasValue(), c.shown) << c.content << c.requireAll;
        const std::vector<kovatest::StoryUnderTest::Marked> elements = subject->elements();
        ASSERT_FALSE(elements.empty()) << c.content;
        const kovatest::StoryUnderTest::Marked& cond = elements.front();
        EXPECT_EQ(cond.element.getElementName(), L"KOVACOND");
        EXPECT_EQ(cond.element.hasAttrKey(L"DELT"), !c.shown) << c.content << c.requireAll;
    }
}

TEST_P(CondRef, ASkippedTagCountsAsAValueForRequireAll)
{
    goxUpdateOptions options;  // leaves every attribute out: the text references are dropped
    text = item(0, &options);
    subject->set(L"<KOVACOND RA=\"1\">[[<KOVAREF A=\"x\">a]]</KOVACOND>");
    EXPECT_TRUE(processFirst()->hasValue());
    EXPECT_EQ(subject->shown(), L"[[<KOVACOND RA=\"1\" >[[<KOVAREF A=\"x\" >a]]]]");
}

TEST_P(CondRef, HidingATextualConditionSavesTheCharactersAroundIt)
{
    subject->set(L"xa<KOVACOND DB=\"1\" DA=\"1\">content</KOVACOND>bz");
    const std::unique_ptr<goxRef> ref = processFirst();
    EXPECT_FALSE(ref->hasValue());
    const std::wstring openTag = element(L"<KOVACOND DB=\"1\" DA=\"1\">").toString(goxXMLElement::START_TAG);
    EXPECT_EQ(deleted(), L"a" + openTag + L"content</KOVACOND>b");
    // An empty resolved attribute stands where the character before stood.
    EXPECT_EQ(subject->raw(), std::wstring(L"x") + kovatest::kMarker + kovatest::kMarker + L"z");
    ASSERT_EQ(marked(), 1u);
    EXPECT_EQ(subject->elements()[0].start, 1);
}

TEST_P(CondRef, WithoutACountTheFailTextStaysAsAResolvedAttribute)
{
    subject->set(L"x<KOVACOND TF=\"none\">content</KOVACOND>z");
    processFirst();
    EXPECT_EQ(subject->plain(), L"xnonez");
    ASSERT_EQ(marked(), 1u);
    EXPECT_EQ(subject->attribute(0, L"TF"), L"none");
    const std::wstring openTag = element(L"<KOVACOND TF=\"none\">").toString(goxXMLElement::START_TAG);
    EXPECT_EQ(deleted(), openTag + L"content</KOVACOND>");

    // A marked condition without a count keeps its range, now showing the fail text.
    subject->set(L"x[[<KOVACOND TF=\"-\">content]]z");
    processFirst();
    EXPECT_EQ(subject->plain(), L"x-z");
    if (subject->isDouble()) {
        EXPECT_EQ(story->calls.back(), "modifyResolvedAttrib 1 10");
    }
}

TEST_P(CondRef, AHiddenMarkedConditionComesBackWhenItsReferencesHaveValues)
{
    goxXMLElement hidden = element(L"<KOVACOND>");
    hidden.setAttrValue(L"DELT", L"<KOVACOND><KOVAREF V=\"x\">x</KOVAREF></KOVACOND>");
    subject->set(L"a");
    subject->mark(hidden, 1, 1);
    subject->append(L"b");
    const std::unique_ptr<goxRef> ref = processFirst();
    EXPECT_TRUE(ref->hasValue());
    EXPECT_EQ(subject->shown(), L"a[[<KOVACOND >" L"<KOVAREF V=\"x\">x</KOVAREF>]]b");
}

TEST_P(CondRef, HiddenReferencesKeepTheirTagsAndComeBackLinked)
{
    subject->set(L"x<KOVACOND RA=\"1\">[[<KOVAREF N=\"1\" V=\"a\">a]][[<KOVAREF N=\"2\">b]]</KOVACOND>z");
    EXPECT_FALSE(processFirst()->hasValue());
    const auto tag = [](const wchar_t* open, const wchar_t* content) {
        const goxXMLElement e = element(open);
        return e.toString(goxXMLElement::START_TAG) + content + e.toString(goxXMLElement::END_TAG);
    };
    const std::wstring first = tag(L"<KOVAREF N=\"1\" V=\"a\">", L"a");
    ASSERT_EQ(marked(), 1u);
    EXPECT_EQ(deleted(), tag(L"<KOVACOND RA=\"1\">", (first + tag(L"<KOVAREF N=\"2\">", L"b")).c_str()));

    // The server has a value for the second reference now: both come back and are processed.
    const std::wstring second = tag(L"<KOVAREF N=\"2\" V=\"b\">", L"b");
    subject->setAttribute(0, L"DELT", tag(L"<KOVACOND RA=\"1\">", (first + second).c_str()));
    ValueRef::reset();
    EXPECT_TRUE(processFirst()->hasValue());
    EXPECT_EQ(ValueRef::order, (std::vector<std::wstring>{L"1", L"2"}));
    EXPECT_EQ(subject->shown(), L"x[[<KOVACOND RA=\"1\" >" + first + second + L"]]z");

    // A text saved without its references' tags, as earlier versions saved it, reads as before.
    subject->set(L"x");
    goxXMLElement hidden = element(L"<KOVACOND RA=\"1\">");
    hidden.setAttrValue(L"DELT", L"<KOVACOND RA=\"1\" >ab</KOVACOND>");
    subject->mark(hidden, 1, 1);
    subject->append(L"z");
    EXPECT_TRUE(processFirst()->hasValue());
    EXPECT_EQ(subject->shown(), L"x[[<KOVACOND RA=\"1\" >ab]]z");
}

TEST_P(CondRef, ASlashInAValueIsData)
{
    ValueRef::reset();
    // A fail text with "/": the whole condition is hidden, the fail text shown in its place.
    subject->set(L"x<KOVACOND TF=\"n/a\">content</KOVACOND>z");
    processFirst();
    EXPECT_EQ(subject->plain(), L"xn/az");
    ASSERT_EQ(marked(), 1u);
    EXPECT_EQ(subject->attribute(0, L"TF"), L"n/a");
    EXPECT_EQ(deleted(), element(L"<KOVACOND TF=\"n/a\">").toString(goxXMLElement::START_TAG) + L"content</KOVACOND>");

    // A server value with "/" inside the condition: the reference is found and has its value.
    subject->set(L"x<KOVACOND RA=\"1\"><KOVAREF N=\"1\" V=\"1/2\">1/2</KOVAREF></KOVACOND>z");
    EXPECT_TRUE(processFirst()->hasValue());
    EXPECT_EQ(ValueRef::order, std::vector<std::wstring>{L"1"});
    EXPECT_EQ(subject->shown(), L"x[[<KOVACOND RA=\"1\" ><KOVAREF N=\"1\" V=\"1/2\">1/2</KOVAREF>]]z");
}

TEST_P(CondRef, InnerHiddenTextIsRestoredBeforeTheOuterConditionHides)
{
    subject->set(L"<KOVACOND>a<KOVACOND>in</KOVACOND>b</KOVACOND>");
    const std::unique_ptr<goxRef> ref = processFirst();
    EXPECT_FALSE(ref->hasValue());
    ASSERT_EQ(marked(), 1u);
    EXPECT_EQ(deleted(), L"<KOVACOND >a<KOVACOND >in</KOVACOND>b</KOVACOND>");
}

TEST_P(CondRef, TheUpdateDataOfAHiddenConditionKeepsWhatItsReferencesShare)
{
    struct Case {
        const wchar_t* second;
        const wchar_t* object;
        const wchar_t* context;
    };
    const Case cases[] = {
        {L"<KOVAREF O=\"1\" OT=\"P\" C=\"c\"/>", L"1", L"c"},
        {L"<KOVAREF O=\"2\" OT=\"P\" C=\"c\"/>", L"", L"c"},
        {L"<KOVAREF O=\"1\" OT=\"P\" C=\"d\"/>", L"1", L"frame"},
    };
    for (const Case& c : cases) {
        goxXMLElement hidden = element(L"<KOVACOND>");
        // Saved with one character before the tag ("DB"): the content is read from the tag's place.
        hidden.setAttrValue(L"DELT", L"z<KOVACOND><KOVAREF O=\"1\" OT=\"P\" C=\"c\"/>" + std::wstring(c.second) +
                                         L"</KOVACOND>");
        subject->set(L"ab");
        subject->mark(hidden, 1, 1);
        goxKOVATextIteratorPtr it = atFirstTag();
        std::unique_ptr<goxRef> ref = refAt(it);
        goxFrameUpdateDataManipulator manipulator(goxContextID(L"frame"), L"");
        goxQueryHolder query;
        ValueRef::queried = 0;
        ref->getUpdateData(manipulator, query, it, text.get(), it->getLocation(), false);
        EXPECT_EQ(ValueRef::queried, 2) << c.second;
        ASSERT_EQ(manipulator.frameData.updates.size(), 1u) << c.second;
        const auto& entry = *manipulator.frameData.updates.begin();
        EXPECT_EQ(entry.first.object.getObjectID(), c.object) << c.second;
        EXPECT_EQ(entry.first.context.getID(), c.context) << c.second;
        ASSERT_EQ(entry.second.size(), 1u);
        EXPECT_EQ(entry.second[0].start, 1);
        EXPECT_EQ(entry.second[0].end, 3);
    }
}

TEST_P(CondRef, WhenTheHostFailsTheStoryLosesNothing)
{
    const std::wstring source = L"xa<KOVACOND DB=\"1\" DA=\"1\">content</KOVACOND>bz";
    // Hiding: a refused delete leaves the story; a refused insert puts the saved text back.
    for (const char* failing : {"deleteText", "insertResolvedAttrib"}) {
        subject->set(source);
        subject->fail(failing);
        processFirst();
        EXPECT_EQ(subject->plain().substr(0, 11), L"xa<KOVACOND") << failing;
        EXPECT_NE(subject->raw().find(L">content</KOVACOND>bz"), std::wstring::npos) << failing;
        for (const kovatest::StoryUnderTest::Marked& e : subject->elements())
            EXPECT_FALSE(e.element.hasAttrKey(L"DELT")) << failing;
    }
    // Marking a shown condition: a refused mark leaves the tag as text.
    subject->set(L"a<KOVACOND RA=\"1\">in</KOVACOND>b");
    subject->fail("markRange");
    processFirst();
    EXPECT_EQ(subject->raw(), L"a<KOVACOND RA=\"1\">in</KOVACOND>b");
    // Restoring: a refused delete or insert keeps the hidden text in its placeholder.
    for (const char* failing : {"deleteText", "insertText"}) {
        goxXMLElement hidden = element(L"<KOVACOND>");
        hidden.setAttrValue(L"DELT", L"<KOVACOND RA=\"1\">kept</KOVACOND>");
        subject->set(L"ab");
        subject->mark(hidden, 1, 1);
        subject->fail(failing);
        processFirst();
        EXPECT_EQ(subject->plain(), L"ab") << failing;
        ASSERT_EQ(marked(), 1u) << failing;
        EXPECT_EQ(deleted(), L"<KOVACOND RA=\"1\">kept</KOVACOND>") << failing;
    }
}

TEST(CondRefPlaceData, PlaceDataMakesTheTagAndComesBack)
{
    goxPlaceData placeData;
    placeData.setRequireAll(true);
    placeData.setDeleteBefore(1);
    goxCondRef ref(placeData);
    EXPECT_EQ(ref.getTag(), element(L"<KOVACOND DB=\"1\" RA=\"1\">").toString(goxXMLElement::START_TAG));
    const goxPlaceData back = ref.getAsGoxPlaceData();
    EXPECT_EQ(back.tagType, goxPlaceData::Condition);
    EXPECT_TRUE(back.getRequireAll());
    EXPECT_EQ(back.getDeleteBefore(), 1);
    EXPECT_FALSE(goxCondRef(goxPlaceData()).hasAttrKey(L"RA"));
}

INSTANTIATE_TEST_SUITE_P(Stories, RefBase, ::testing::Values(StoryKind::Double, StoryKind::Host),
                         ::testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Stories, CondRef, ::testing::Values(StoryKind::Double, StoryKind::Host),
                         ::testing::PrintToStringParamName());

}  // namespace

} // namespace goxRefTest
